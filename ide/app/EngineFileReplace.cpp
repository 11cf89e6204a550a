// How the engine's files take the place of older ones in the Windows program.
#include "EngineFileReplace.h"

#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "CFile.h"
#include "HostFileSystem.h"
#include "SystemErrno.h"
#include "zCJobChange.h"

namespace {

// The system refuses a rename onto a file another program holds as it refuses a right: the
// file is in use when an open to remove it is refused for its sharing. Asked only then, and
// sharing nothing: Wine refuses to replace any file another program has open, even one opened
// to let it be removed, which an open that shares everything would pass for a right refused.
int ReplaceRefusal(DWORD error, const std::string& target)
{
    if (error != ERROR_ACCESS_DENIED)
        return ErrnoOfSystemError(error);
    const HANDLE file = ::CreateFileA(target.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                      nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
        return EACCES;
    }
    const DWORD held = ::GetLastError();
    return held == ERROR_SHARING_VIOLATION || held == ERROR_LOCK_VIOLATION ? HOST_ERRNO_IN_USE : EACCES;
}

bool ReplaceEngineFile(const std::string& written, const std::string& target, zTHostKeptFiles& kept)
{
    BOOL damaged = FALSE;
    CFileException damage;
    if (CFile::ReplaceWithWritten(written.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH, &damaged, &damage))
        return true;
    const DWORD error = ::GetLastError();
    if (damaged) {
        kept.newFile = static_cast<const char*>(damage.m_strKeptFileName);
        kept.olderFile = static_cast<const char*>(damage.m_strKeptOlderFileName);
    }
    errno = ReplaceRefusal(error, target);
    return false;
}

// The file system folds letter case beyond ASCII: "café.d" and "CAFÉ.d" are one file, and one
// entry of a job.
std::string FoldEngineFileName(const std::string& name)
{
    const int size = static_cast<int>(name.size());
    const int wide = size > 0 ? ::MultiByteToWideChar(CP_ACP, 0, name.data(), size, nullptr, 0) : 0;
    if (wide <= 0)
        return name;
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, name.data(), size, &text[0], wide);
    ::CharUpperBuffW(&text[0], static_cast<DWORD>(wide));
    const int bytes = ::WideCharToMultiByte(CP_ACP, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return name;
    std::string folded(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), wide, &folded[0], bytes, nullptr, nullptr);
    return folded;
}

// A job's end gives each older file a second name in a small folder of its own until its mark.
bool LinkEngineFile(const std::string& existing, const std::string& link)
{
    if (::CreateHardLinkA(link.c_str(), existing.c_str(), nullptr))
        return true;
    const DWORD error = ::GetLastError();
    errno = error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ? ENOTSUP : ErrnoOfSystemError(error);
    return false;
}

// Onto a name that exists, where the system looks for no new name; the end flushes the bytes
// itself, so nothing writes through here.
bool RenameEngineFileReplacing(const std::string& from, const std::string& to)
{
    if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    errno = ReplaceRefusal(::GetLastError(), to);
    return false;
}

// The full path of the system's own kind ("\??\C:\..."), as a rename by handle takes it;
// empty when there is none.
std::wstring SystemPathOf(const std::string& path)
{
    const int size = ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (size <= 1)
        return std::wstring();
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], size);
    const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return std::wstring();
    std::wstring full(length, L'\0');
    const DWORD written = ::GetFullPathNameW(wide.c_str(), length, &full[0], nullptr);
    if (written == 0 || written >= length)
        return std::wstring();
    full.resize(written);
    if (full.compare(0, 4, L"\\\\?\\") == 0)
        return L"\\??\\" + full.substr(4);
    if (full.compare(0, 2, L"\\\\") == 0)
        return L"\\??\\UNC\\" + full.substr(2);
    return L"\\??\\" + full;
}

// A job's end puts each new file's bytes on the disk and the file in its place through one open:
// under Wine every open is a round trip to its server, and a flush apart would open each file a
// second time. The rename by handle takes a path of the system's own kind.
bool FlushAndRenameEngineFile(const std::string& from, const std::string& to, bool replace,
                              zTHostFlushObserver flushed)
{
    const std::wstring full = SystemPathOf(to);
    if (full.empty()) {
        errno = ENOENT;
        return false;
    }
    const HANDLE file = ::CreateFileA(from.c_str(), GENERIC_WRITE | DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = ErrnoOfSystemError(::GetLastError());
        return false;
    }
    bool done = ::FlushFileBuffers(file) != FALSE;
    if (done && flushed)
        flushed(from);
    if (done) {
        const std::size_t nameBytes = full.size() * sizeof(WCHAR);
        std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
        auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
        info->ReplaceIfExists = replace ? TRUE : FALSE;
        info->RootDirectory = nullptr;
        info->FileNameLength = static_cast<DWORD>(nameBytes);
        std::memcpy(info->FileName, full.c_str(), nameBytes + sizeof(WCHAR));
        done = ::SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != FALSE;
    }
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    if (!done)
        errno = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? EEXIST : ReplaceRefusal(error, to);
    return done;
}

// Under Wine a link looks like a plain file, and the replacing move would replace the link
// itself; the file is written beside, and in place of, the one the link points to.
bool FollowEngineFileLinks(const std::string& path, std::string& finalPath)
{
    finalPath = static_cast<const char*>(CFile::FinalPathOf(path.c_str()));
    return true;
}

// What an open tells of a file, as a stamp: size and last write time at the system's 100 ns
// (the runtime's stat gives whole seconds, and a file rewritten within one would pass for
// unchanged), and the file's number on its volume: a copy that kept its time, or a second
// name of another file of the same size and time, put in place of the file is another file.
// The volume's serial number stays out (device 0): it costs a request to Wine's mount manager
// a file, and the stamps compared are of one name, or of a name and its second name beside it,
// on one volume.
void StampOf(const CFile::DiskIdentity& identity, zTHostFileStamp& stamp)
{
    stamp.exists = true;
    stamp.isDirectory = (identity.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    stamp.size = static_cast<std::int64_t>(identity.size);
    stamp.modified = static_cast<std::int64_t>(identity.lastWrite);
    stamp.hasId = identity.hasIndex != FALSE;
    stamp.device = 0;
    stamp.index = identity.index;
}

bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Whether the path names a file a job writes beside its target ("<name>.~<8 hex digits>.tmp").
bool IsWrittenBeside(const std::string& path)
{
    const std::size_t slash = path.find_last_of("\\/");
    std::string stem;
    return HostNameBesideOf(slash == std::string::npos ? path : path.substr(slash + 1), ".tmp", stem);
}

// A file a job writes beside its target is no other program's until it takes the target's
// place: its size and time say what the end leaves there, as they did, and an open for its
// number would lengthen every end under Wine by a round trip to its server a file. So is a name
// that cannot be opened otherwise (a file whose rights let no one look): the attributes' stamp,
// without the file's number.
bool ReadEngineFileStamp(const std::string& path, zTHostFileStamp& stamp)
{
    if (!IsWrittenBeside(path)) {
        CFile::DiskIdentity identity;
        if (CFile::IdentityOf(path.c_str(), identity)) {
            StampOf(identity, stamp);
            return true;
        }
        // Under Wine every look for a missing name goes through its whole folder: once is enough.
        if (IsMissing(::GetLastError()))
            return true;
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = ::GetLastError();
        if (IsMissing(error))
            return true;
        errno = ErrnoOfSystemError(error);
        return false;
    }
    stamp.exists = true;
    stamp.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.size = stamp.isDirectory ? 0 : static_cast<std::int64_t>(size);
    stamp.modified = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime);
    return true;
}

// Many older files at once (a job's end checks every one): a folder of several is listed once,
// which tells each file's size, time and number on its volume, where an open a file would cost
// a round trip to Wine's server each. A link, or a name the listing does not show, is looked at
// on its own.
bool ReadEngineFileStamps(const std::vector<std::string>& paths, std::vector<zTHostFileStamp>& stamps)
{
    const std::size_t kListedFrom = 4;
    std::map<std::string, std::vector<std::size_t>> byFolder;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::size_t cut = paths[i].find_last_of("\\/");
        byFolder[cut == std::string::npos ? std::string() : paths[i].substr(0, cut)].push_back(i);
    }
    for (const auto& folder : byFolder) {
        std::unordered_map<std::string, CFile::DiskIdentity> listed;
        const bool whole = folder.second.size() >= kListedFrom && !folder.first.empty() &&
                           CFile::IdentitiesIn(folder.first.c_str(), [&listed](const CString& name,
                                                                               const CFile::DiskIdentity& identity) {
                               if ((identity.attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
                                   listed[HostFoldName(static_cast<const char*>(name))] = identity;
                           });
        for (const std::size_t i : folder.second) {
            const auto found = whole ? listed.find(HostFoldName(paths[i].substr(folder.first.size() + 1)))
                                     : listed.end();
            if (found != listed.end())
                StampOf(found->second, stamps[i]);
            else if (!ReadEngineFileStamp(paths[i], stamps[i]))
                return false;
        }
    }
    return true;
}

// A job's end replaces many files in a row: what each target stands for, how many names it
// has and its stamp are asked once, when the job records the file, in one open.
bool InspectEngineFileTarget(const std::string& path, zTHostTarget& target)
{
    // Most files a job makes are new: under Wine every look for a missing name goes through its
    // whole folder, so a missing one is looked for once, not by the open that follows links too.
    target.finalPath = path;
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    CFile::DiskIdentity identity;
    BOOL known = FALSE;
    target.finalPath = static_cast<const char*>(CFile::FinalPathOf(path.c_str(), identity, known));
    if (target.finalPath != path)
        attributes = ::GetFileAttributesA(target.finalPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    target.exists = true;
    target.isDirectory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    target.isReadOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    target.names = identity.names > 1 ? static_cast<unsigned>(identity.names) : 1;
    if (!known)
        return ReadEngineFileStamp(target.finalPath, target.stamp);
    StampOf(identity, target.stamp);
    return true;
}

// What a folder is, however it is spelled: a drive letter and Z: under Wine, a short name, another
// letter case, a link. Asked of a place when it is new to the program's list, when the places are
// looked through, and of each spelling of a folder a job meets, once, not at every file: the
// volume's serial number costs a request of its own.
bool ReadEngineFolderId(const std::string& path, zTHostFolderId& id)
{
    ULONGLONG volume = 0, index = 0;
    BOOL isFolder = FALSE;
    if (!CFile::VolumeIdentityOf(path.c_str(), volume, index, isFolder)) {
        errno = ErrnoOfSystemError(::GetLastError());
        return false;
    }
    if (!isFolder) {
        errno = ENOTDIR;
        return false;
    }
    id.volume = volume;
    id.index = index;
    return true;
}

// A script job's paths come upper-cased: the recovery's lines name folders as the disk does.
std::string SpellEngineFolder(const std::string& path)
{
    return static_cast<const char*>(CFile::SpelledOnDisk(path.c_str()));
}

}  // namespace

void InstallEngineFileReplace()
{
    zCJobChange::SetSpeller(&SpellEngineFolder);
    HostSetReplaceHandler(&ReplaceEngineFile);
    HostSetLinkResolver(&FollowEngineFileLinks);
    HostSetTargetInspector(&InspectEngineFileTarget);
    HostSetStampReader(&ReadEngineFileStamp);
    HostSetStampsReader(&ReadEngineFileStamps);
    HostSetLinkMaker(&LinkEngineFile);
    HostSetReplacingRename(&RenameEngineFileReplacing);
    HostSetFlushingRename(&FlushAndRenameEngineFile);
    HostSetNameFolder(&FoldEngineFileName);
    HostSetFolderIdReader(&ReadEngineFolderId);
}
