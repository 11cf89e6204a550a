// The window layout's files beside the program and the clean-up of their leftovers.
#include "LayoutFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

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

// The text in the code page of the program's file calls; false when a letter is lacking there
// (the text is then what the code page makes of it).
bool ToCodePage(const std::wstring& text, CString& out)
{
    out = CString();
    if (text.empty())
        return true;
    BOOL lacking = FALSE;
    const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, &lacking);
    if (size <= 0)
        return false;
    std::string bytes(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()), &bytes[0], size,
                          nullptr, nullptr);
    out = CString(bytes.c_str(), size);
    return !lacking;
}

std::wstring ShortForm(const std::wstring& path)
{
    const DWORD size = ::GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size == 0)
        return path;
    std::wstring shortPath(size, L'\0');
    const DWORD length = ::GetShortPathNameW(path.c_str(), &shortPath[0], size);
    if (length == 0 || length >= size)
        return path;
    shortPath.resize(length);
    return shortPath;
}

}  // namespace

CString ProgramBase(const wchar_t* modulePath)
{
    std::wstring path = modulePath ? modulePath : L"";
    const size_t slash = path.find_last_of(L"\\/");
    const size_t dot = path.find_last_of(L'.');
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash))
        path.erase(dot);
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    const std::wstring name = path.substr(folder.size());
    // Room for the longest layout file's ending and the scratch file a save writes beside it.
    const size_t room = MAX_PATH - std::strlen("_en.xml.~00000000.tmp");
    CString base;
    if (ToCodePage(path, base) && static_cast<size_t>(base.GetLength()) < room)
        return base;
    CString shortFolder, ansiName;
    if (ToCodePage(ShortForm(folder), shortFolder) && ToCodePage(name, ansiName))
        return shortFolder + ansiName;
    return base;  // a save to it fails and says so
}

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
