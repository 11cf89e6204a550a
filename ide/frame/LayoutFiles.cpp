// The window layout's files beside the program and the clean-up of their leftovers.
#include "LayoutFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "CFile.h"

namespace {

const LANGID kLayoutLanguages[] = {MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT),
                                   MAKELANGID(LANG_GERMAN, SUBLANG_DEFAULT)};

// What every layout file begins with: the declaration its save writes, then the root section.
const char kLayoutStart[] = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";
const char kLayoutRoot[] = "<Config";

// "txl", one to four hex digits, ".tmp": the name the platform gave earlier versions' copies.
bool IsOldCopyName(const char* name)
{
    if (_strnicmp(name, "txl", 3) != 0)
        return false;
    const char* digits = name + 3;
    int count = 0;
    while (std::isxdigit(static_cast<unsigned char>(digits[count])))
        ++count;
    return count >= 1 && count <= 4 && _stricmp(digits + count, ".tmp") == 0;
}

// Only a copy that begins as a layout file is known to be ours; an empty one (a save killed
// before it wrote) cannot be told from anyone else's and stays.
bool BeginsAsLayout(const CString& path)
{
    const HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char head[128] = {};
    DWORD got = 0;
    const BOOL read = ::ReadFile(file, head, sizeof head - 1, &got, nullptr);
    ::CloseHandle(file);
    const size_t start = std::strlen(kLayoutStart);
    if (!read || got < start || std::strncmp(head, kLayoutStart, start) != 0)
        return false;
    const char* rest = head + start;
    while (*rest == '\r' || *rest == '\n' || *rest == ' ' || *rest == '\t')
        ++rest;
    return std::strncmp(rest, kLayoutRoot, std::strlen(kLayoutRoot)) == 0 ||
           static_cast<DWORD>(rest - head) == got;
}

void RemoveOldCopies(const CString& folder)
{
    WIN32_FIND_DATAA found;
    const HANDLE search = ::FindFirstFileA(folder + "txl*.tmp", &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const CString path = folder + found.cFileName;
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) &&
            IsOldCopyName(found.cFileName) && BeginsAsLayout(path))
            ::DeleteFileA(path);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
}

}  // namespace

CString LayoutPath(const CString& exeBase, LANGID language)
{
    const char* suffix = "";
    switch (PRIMARYLANGID(language)) {
    case LANG_ENGLISH:
        suffix = "_en";
        break;
    case LANG_RUSSIAN:
        suffix = "_ru";
        break;
    case LANG_GERMAN:
        suffix = "_de";
        break;
    }
    return exeBase + suffix + ".xml";
}

void RemoveLayoutLeftovers(const CString& exeBase)
{
    for (const LANGID language : kLayoutLanguages)
        CFile::RemoveLeftoversOf(LayoutPath(exeBase, language));
    const int slash = std::max(exeBase.ReverseFind('\\'), exeBase.ReverseFind('/'));
    RemoveOldCopies(slash < 0 ? CString() : exeBase.Left(slash + 1));
}

CString KeepUnreadLayout(const CString& path)
{
    const int dot = path.ReverseFind('.');
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    const CString stem = dot > slash ? path.Left(dot) : path;
    for (int number = 1; number < 100; ++number) {
        CString kept = stem + ".unread.xml";
        if (number > 1)
            kept.Format("%s.unread-%d.xml", static_cast<const char*>(stem), number);
        // An older copy is one the user was told of: it stays.
        if (::CopyFileA(path, kept, TRUE))
            return kept;
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    return CString();
}
