// How the engine's files take the place of older ones in the Windows program.
#include "EngineFileReplace.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "CFile.h"
#include "HostFileSystem.h"

namespace {

int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    default:
        return EIO;
    }
}

bool ReplaceEngineFile(const std::string& written, const std::string& target)
{
    if (CFile::ReplaceWithWritten(written.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    errno = ErrnoOf(::GetLastError());
    return false;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string FullPathOf(const std::string& path)
{
    std::string full(MAX_PATH, '\0');
    DWORD length = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    }
    full.resize(length < full.size() ? length : 0);
    return full;
}

// Under Wine a link looks like a plain file, and the replacing move would replace the link
// itself; the handle of the file opened through it knows where the file lies. A path that
// names nothing yet (or a link that points nowhere) is written where it is named.
bool FollowEngineFileLinks(const std::string& path, std::string& finalPath)
{
    finalPath = path;
    const HANDLE file = ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return true;
    const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    std::string found(MAX_PATH, '\0');
    DWORD length = ::GetFinalPathNameByHandleA(file, &found[0], static_cast<DWORD>(found.size()), flags);
    if (length >= found.size()) {
        found.resize(length);
        length = ::GetFinalPathNameByHandleA(file, &found[0], static_cast<DWORD>(found.size()), flags);
    }
    ::CloseHandle(file);
    if (length == 0 || length >= found.size())
        return true;
    found.resize(length);
    if (StartsWith(found, "\\\\?\\UNC\\"))
        found = "\\\\" + found.substr(8);
    else if (StartsWith(found, "\\\\?\\"))
        found = found.substr(4);
    // A plain file gives its own path, maybe spelled otherwise: the engine's spelling stays.
    if (_stricmp(found.c_str(), FullPathOf(path).c_str()) != 0)
        finalPath = found;
    return true;
}

}  // namespace

void InstallEngineFileReplace()
{
    HostSetReplaceHandler(&ReplaceEngineFile);
    HostSetLinkResolver(&FollowEngineFileLinks);
}
