// Binary disk files over the C runtime: opening, reading, writing, seeking and their faults.
#include "CFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <winternl.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#else
#include <sys/types.h>
#include <unistd.h>
#endif

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

int CauseOf(int err)
{
    switch (err) {
    case ENOENT:
        return CFileException::fileNotFound;
    case ENOTDIR:
    case EINVAL:
        return CFileException::badPath;
    case ENAMETOOLONG:
        return CFileException::tooLong;
    case EMFILE:
    case ENFILE:
        return CFileException::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return CFileException::accessDenied;
    case EBADF:
        return CFileException::invalidFile;
    case ENOSPC:
        return CFileException::diskFull;
    case EIO:
        return CFileException::hardIO;
    default:
        return CFileException::genericException;
    }
}

#ifdef _WIN32
// Less than this left on a disk is no room for a write.
const ULONGLONG kNoRoom = 1024 * 1024;

// 1 when the disk of path has room, 0 when it has next to none, -1 when it cannot be asked.
int RoomOf(const char* path)
{
    char full[MAX_PATH] = {};
    char* name = nullptr;
    const DWORD length = ::GetFullPathNameA(path, MAX_PATH, full, &name);
    if (length == 0 || length >= MAX_PATH)
        return -1;
    if (name)
        *name = '\0';
    ULARGE_INTEGER available = {};
    if (!::GetDiskFreeSpaceExA(full, &available, nullptr, nullptr))
        return -1;
    return available.QuadPart < kNoRoom ? 0 : 1;
}
#endif

// Why a write of path stopped. Wine's C runtime gives a write the disk cut short no reason of
// its own: one made from the thread's last failed system call (ENOENT after a look for a file
// that is not there, EBADF after a refused access), or EINVAL where that call had none. A
// reason no write can have is such a stale one: the disk ran out of room. Any other reason is
// that too where the disk has next to no room left, and EINVAL where its room cannot be asked.
// Otherwise a write's own reasons stay as they are.
int WriteCauseOf(int err, const char* path)
{
    switch (err) {
    case 0:
    case ENOENT:
    case EEXIST:
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG:
    case ENOTEMPTY:
    case EXDEV:
    case EMFILE:
    case ENFILE:
    case ENOEXEC:
    case E2BIG:
    case ECHILD:
    case ESRCH:
    case ENOTTY:
    case ENOSPC:
    case EFBIG:
        return CFileException::diskFull;
    default:
        break;
    }
#ifdef _WIN32
    const int room = RoomOf(path);
    if (room == 0 || (room < 0 && err == EINVAL))
        return CFileException::diskFull;
#else
    (void)path;
#endif
    // Not a bad path here: the file is open.
    return err == EINVAL ? CFileException::genericException : CauseOf(err);
}

int SeekTo(std::FILE* stream, LONGLONG off, int whence)
{
#ifdef _WIN32
    return _fseeki64(stream, off, whence);
#else
    return fseeko(stream, static_cast<off_t>(off), whence);
#endif
}

LONGLONG Tell(std::FILE* stream)
{
#ifdef _WIN32
    return _ftelli64(stream);
#else
    return static_cast<LONGLONG>(ftello(stream));
#endif
}

} // namespace

CFile::CFile() = default;

CFile::CFile(const char* fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    if (m_pStream) {
        std::fclose(m_pStream);
        m_pStream = nullptr;
    }
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error)
{
    if (m_bOpen)
        Abort();
    m_strFileName = fileName;
    m_lastOp = opNone;
    UINT access = openFlags & 3;
    int err = 0;
    if (!fileName || !*fileName || access == 3) {
        err = EINVAL;
    } else {
        const char* mode;
        if (openFlags & modeCreate)
            mode = (openFlags & modeNoTruncate) ? "r+b" : "w+b";
        else
            mode = access == modeRead ? "rb" : "r+b";
        errno = 0;
        m_pStream = std::fopen(fileName, mode);
        // modeNoTruncate opens an existing file and creates a missing one.
        if (!m_pStream && (openFlags & modeCreate) && (openFlags & modeNoTruncate) && errno == ENOENT) {
            errno = 0;
            m_pStream = std::fopen(fileName, "w+b");
        }
        if (!m_pStream)
            err = errno ? errno : EINVAL;
    }
    if (err) {
        if (error) {
            error->m_cause = CauseOf(err);
            error->m_lOsError = err;
            error->m_strFileName = fileName;
        }
        return FALSE;
    }
    m_bOpen = TRUE;
    return TRUE;
}

void CFile::ThrowErrno(int err) const
{
    AfxThrowFileException(CauseOf(err), err, m_strFileName);
}

void CFile::ThrowWriteErrno(int err) const
{
    AfxThrowFileException(WriteCauseOf(err, m_strFileName), err ? err : ENOSPC, m_strFileName);
}

void CFile::PrepareRead()
{
    if (!m_pStream)
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
    if (m_lastOp == opWrite)
        SeekTo(m_pStream, 0, SEEK_CUR);
    m_lastOp = opRead;
}

void CFile::PrepareWrite()
{
    if (!m_pStream)
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
    if (m_lastOp == opRead)
        SeekTo(m_pStream, 0, SEEK_CUR);
    m_lastOp = opWrite;
}

UINT CFile::Read(void* buf, UINT count)
{
    PrepareRead();
    if (count == 0)
        return 0;
    errno = 0;
    size_t n = std::fread(buf, 1, count, m_pStream);
    if (n < count && std::ferror(m_pStream)) {
        int err = errno ? errno : EIO;
        std::clearerr(m_pStream);
        ThrowErrno(err);
    }
    return static_cast<UINT>(n);
}

void CFile::Write(const void* buf, UINT count)
{
    PrepareWrite();
    if (count == 0)
        return;
    errno = 0;
    size_t n = std::fwrite(buf, 1, count, m_pStream);
    if (n < count) {
        const int err = errno;
        std::clearerr(m_pStream);
        ThrowWriteErrno(err);
    }
}

ULONGLONG CFile::Seek(LONGLONG off, UINT from)
{
    if (!m_pStream)
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : from == end ? SEEK_END : -1;
    if (whence < 0)
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    errno = 0;
    if (SeekTo(m_pStream, off, whence) != 0)
        AfxThrowFileException(CFileException::badSeek, errno ? errno : EINVAL, m_strFileName);
    m_lastOp = opNone;
    LONGLONG pos = Tell(m_pStream);
    if (pos < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetPosition() const
{
    if (!m_pStream)
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
    LONGLONG pos = Tell(m_pStream);
    if (pos < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const
{
    if (!m_pStream)
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
    // Seeking keeps the stream's data; the position goes back where it was.
    LONGLONG pos = Tell(m_pStream);
    if (pos < 0 || SeekTo(m_pStream, 0, SEEK_END) != 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    LONGLONG length = Tell(m_pStream);
    if (SeekTo(m_pStream, pos, SEEK_SET) != 0 || length < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(length);
}

void CFile::SetLength(ULONGLONG newLength)
{
    if (!m_pStream)
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
    if (newLength > static_cast<ULONGLONG>(LLONG_MAX))
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    if (std::fflush(m_pStream) != 0)
        ThrowErrno(errno);
    errno = 0;
#ifdef _WIN32
    int rc = _chsize_s(_fileno(m_pStream), static_cast<__int64>(newLength));
    if (rc != 0)
        ThrowErrno(rc);
#else
    if (ftruncate(fileno(m_pStream), static_cast<off_t>(newLength)) != 0)
        ThrowErrno(errno);
#endif
    m_lastOp = opNone;
}

ULONGLONG CFile::SeekToEnd()
{
    return Seek(0, end);
}

void CFile::SeekToBegin()
{
    Seek(0, begin);
}

void CFile::Flush()
{
    if (!m_pStream)
        return;
    errno = 0;
    if (std::fflush(m_pStream) != 0)
        ThrowWriteErrno(errno);
#ifdef _WIN32
    if (!::FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(m_pStream))))) {
        const LONG error = static_cast<LONG>(::GetLastError());
        AfxThrowFileException(CFileException::OsErrorToException(error), error, m_strFileName);
    }
#else
    if (fsync(fileno(m_pStream)) != 0)
        ThrowErrno(errno);
#endif
}

void CFile::Close()
{
    std::FILE* stream = m_pStream;
    m_pStream = nullptr;
    m_bOpen = FALSE;
    m_lastOp = opNone;
    if (!stream)
        return;
    // Some C runtimes (Wine's among them) answer fclose with success when its own last flush
    // failed, and a seek that wrote the buffer out says so only through the error flag: a full
    // disk would pass for a whole file. The flush is made and checked here.
    errno = 0;
    const bool flushed = std::fflush(stream) == 0 && !std::ferror(stream);
    const int flushError = errno;
    errno = 0;
    const bool closed = std::fclose(stream) == 0;
    if (!flushed)
        ThrowWriteErrno(flushError);
    if (!closed)
        ThrowErrno(errno ? errno : EIO);
}

void CFile::Abort()
{
    if (m_pStream)
        std::fclose(m_pStream);
    m_pStream = nullptr;
    m_bOpen = FALSE;
    m_lastOp = opNone;
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

CString CFile::GetFileName() const
{
    const char* path = m_strFileName;
    const char* name = path;
    for (const char* p = path; *p; ++p) {
#ifdef _WIN32
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
#else
        if (*p == '/')
            name = p + 1;
#endif
    }
    return name;
}

BOOL CFile::IsOpen() const
{
    return m_bOpen;
}

#ifdef _WIN32
namespace {

// A scratch file is "<target name>.~<8 hex digits>.tmp", made beside its target.
const char kScratchMark[] = ".~";
const char kScratchEnd[] = ".tmp";
const int kScratchDigits = 8;
const int kScratchTail = 14;
const int kScratchAttempts = 100;
// The longest name a folder takes, and the longest path the system's narrow calls take.
const int kLongestName = 255;
const int kLongestPath = MAX_PATH - 1;

// The scratch files this process has made and not yet put in place (full paths, ASCII case
// folded): another writer's clean-up leaves them. The lock guards every clean-up too. Made on
// first use and never destroyed: a writer may still run while the process ends.
std::mutex& ScratchLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}
std::set<std::string>& HeldScratch()
{
    static auto* held = new std::set<std::string>;
    return *held;
}

std::string Folded(const char* text)
{
    std::string folded(text);
    for (char& c : folded)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return folded;
}

void SplitPath(const CString& path, CString& folder, CString& name)
{
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    folder = slash < 0 ? CString() : path.Left(slash + 1);
    name = slash < 0 ? path : path.Mid(slash + 1);
}

// What a scratch name begins with: the target's name, cut where the whole would pass the
// limits, the same cut for every write of the target so that its clean-up finds the
// leftovers. A folder too deep for even one letter keeps the name; the create says why.
CString ScratchPrefix(const CString& folder, const CString& name)
{
    int room = kLongestName - kScratchTail;
    char full[2 * MAX_PATH] = {};
    const DWORD length = ::GetFullPathNameA(folder + name, sizeof full, full, nullptr);
    if (length > 0 && length < sizeof full && static_cast<int>(length) >= name.GetLength()) {
        const int folderLength = static_cast<int>(length) - name.GetLength();
        room = std::min(room, std::max(kLongestPath - folderLength - kScratchTail, 0));
    }
    return room == 0 || name.GetLength() <= room ? name : name.Left(room);
}

bool IsScratchOf(const char* name, const CString& prefix)
{
    const int length = static_cast<int>(std::strlen(name));
    if (length != prefix.GetLength() + kScratchTail || _strnicmp(name, prefix, prefix.GetLength()) != 0)
        return false;
    const char* mark = name + prefix.GetLength();
    if (std::strncmp(mark, kScratchMark, 2) != 0)
        return false;
    for (int i = 0; i < kScratchDigits; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(mark[2 + i])))
            return false;
    }
    return _stricmp(mark + 2 + kScratchDigits, kScratchEnd) == 0;
}

// A name no earlier call of this process gave (a counter through a mixing bijection), and
// unlike another process's (seeded by the clock and the process).
CString NewScratchName(const CString& prefix)
{
    static std::atomic<std::uint32_t> counter{static_cast<std::uint32_t>(::GetTickCount64()) ^
                                              (::GetCurrentProcessId() * 0x9E3779B9u)};
    std::uint32_t x = counter.fetch_add(0x9E3779B9u);
    x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
    x = (x ^ (x >> 13)) * 0xC2B2AE35u;
    x ^= x >> 16;
    CString name;
    name.Format("%s%s%08x%s", static_cast<const char*>(prefix), kScratchMark, static_cast<unsigned>(x), kScratchEnd);
    return name;
}

// A write ended half way (the program killed) leaves its scratch file for good; the next
// write of that target takes it away. One that a writer of this process holds stays, and so
// does a read-only one: the user's. With ScratchLock() held.
void RemoveLeftoverScratchFiles(const CString& folder, const CString& prefix)
{
    WIN32_FIND_DATAA found;
    const HANDLE search = ::FindFirstFileA(folder + prefix + kScratchMark + "*" + kScratchEnd, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const CString path = folder + found.cFileName;
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) &&
            IsScratchOf(found.cFileName, prefix) && HeldScratch().count(Folded(path)) == 0)
            ::DeleteFileA(path);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
}

// The folder a scratch file of path goes to (beside the file a link points to, so that the move
// over it stays on its volume) and what its name begins with.
void ScratchPlaceOf(const char* path, CString& folder, CString& prefix)
{
    CString name;
    SplitPath(CFile::FinalPathOf(path), folder, name);
    prefix = ScratchPrefix(folder, name);
}

std::atomic<CFile::ScratchObserver*> g_scratchObserver{nullptr};

// done: the file is in place, gone or the user's, and the observer is told so.
void ReleaseScratch(const char* scratch, bool done)
{
    {
        std::lock_guard<std::mutex> guard(ScratchLock());
        HeldScratch().erase(Folded(scratch));
    }
    if (CFile::ScratchObserver* observer = done ? g_scratchObserver.load() : nullptr)
        observer->ScratchDone(scratch);
}

// A name that cannot be opened although its folder holds it: a link whose target is missing
// (brokenLink), or one that leads back to itself (linkLoop), which the system refuses to
// resolve (Wine: the host's "too many levels of links"). Nobody can tell where it points, and
// a move would replace the link. Windows lists a missing target's link; Wine lists nothing for
// it, and a search for the name ends with "no more files" where one for a name that is not
// there says "not found". none for anything else.
int LinkFault(const char* path)
{
    const HANDLE file = ::CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
        return CFileException::none;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_CANT_RESOLVE_FILENAME)
        return CFileException::linkLoop;
    if (error != ERROR_FILE_NOT_FOUND || std::strpbrk(path, "*?"))
        return CFileException::none;
    WIN32_FIND_DATAA found;
    const HANDLE search = ::FindFirstFileA(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_NO_MORE_FILES ? CFileException::brokenLink : CFileException::none;
    ::FindClose(search);
    return CFileException::brokenLink;
}

bool StartsWith(const CString& text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

CString FullPathName(const char* path)
{
    char full[MAX_PATH] = {};
    const DWORD length = ::GetFullPathNameA(path, MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? CString(full) : CString(path);
}

HANDLE OpenToLook(const char* path)
{
    return ::CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The basic, standard and internal information of an open file: the whole (by handle) and the
// id information ask for the volume's serial number too, which under Wine is a request to a
// service process, most of a millisecond a file; the internal information (the file's number
// on its volume) asks the file alone.
bool LookAtOpen(HANDLE file, CFile::DiskIdentity& identity)
{
    FILE_BASIC_INFO basic = {};
    FILE_STANDARD_INFO standard = {};
    if (!::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) ||
        !::GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard))
        return false;
    identity.attributes = basic.FileAttributes;
    identity.lastWrite = static_cast<ULONGLONG>(basic.LastWriteTime.QuadPart);
    identity.size = standard.Directory ? 0 : static_cast<ULONGLONG>(standard.EndOfFile.QuadPart);
    identity.names = standard.Directory ? 0 : standard.NumberOfLinks;
    IO_STATUS_BLOCK io = {};
    FILE_INTERNAL_INFORMATION internal = {};
    identity.hasIndex = NT_SUCCESS(::NtQueryInformationFile(file, &io, &internal, sizeof internal,
                                                            FileInternalInformation));
    identity.index = identity.hasIndex ? static_cast<ULONGLONG>(internal.IndexNumber.QuadPart) : 0;
    return true;
}

// The text in the code page of the file calls; false when it lacks a letter of it.
bool InCodePage(const std::wstring& text, CString& out)
{
    BOOL lacking = FALSE;
    const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, &lacking);
    if (size <= 0 || lacking)
        return false;
    std::string bytes(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()), &bytes[0], size,
                          nullptr, nullptr);
    out = CString(bytes.c_str(), size);
    return true;
}

// The path a file or folder has on the disk, links followed and spelled as the disk spells it,
// and how many names (hard links) a file has (0 when it cannot be asked); empty when the path
// cannot be asked. identity, when given, gets what the same open tells, and known whether it
// told it.
CString PathOnDisk(const char* path, DWORD* names, CFile::DiskIdentity* identity = nullptr, BOOL* known = nullptr)
{
    if (names)
        *names = 0;
    if (identity)
        *identity = CFile::DiskIdentity();
    if (known)
        *known = FALSE;
    const HANDLE file = OpenToLook(path);
    if (file == INVALID_HANDLE_VALUE)
        return CString();
    if (identity) {
        const bool told = LookAtOpen(file, *identity);
        if (known)
            *known = told ? TRUE : FALSE;
        if (names)
            *names = identity->names;
    } else if (names) {
        // The standard information alone: see LookAtOpen.
        FILE_STANDARD_INFO info = {};
        if (::GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info) && !info.Directory)
            *names = info.NumberOfLinks;
    }
    wchar_t found[MAX_PATH] = {};
    const DWORD length = ::GetFinalPathNameByHandleW(file, found, MAX_PATH, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    ::CloseHandle(file);
    if (length == 0 || length >= MAX_PATH)
        return CString();
    std::wstring wide(found, length);
    if (wide.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        wide = L"\\\\" + wide.substr(8);
    else if (wide.compare(0, 4, L"\\\\?\\") == 0)
        wide = wide.substr(4);
    CString resolved;
    if (InCodePage(wide, resolved))
        return resolved;
    // A letter the code page lacks would stand as a question mark, naming no file: the short
    // form names the same one in letters it holds, and the caller's own spelling stays when it
    // is that file's.
    wchar_t shortForm[MAX_PATH] = {};
    const DWORD shortLength = ::GetShortPathNameW(wide.c_str(), shortForm, MAX_PATH);
    if (shortLength == 0 || shortLength >= MAX_PATH || !InCodePage(std::wstring(shortForm, shortLength), resolved))
        return CString();
    char callers[MAX_PATH] = {};
    const DWORD callersLength = ::GetShortPathNameA(path, callers, MAX_PATH);
    if (callersLength > 0 && callersLength < MAX_PATH && resolved.CompareNoCase(callers) == 0)
        return FullPathName(path);
    return resolved;
}

// A plain file gives its own path, maybe spelled otherwise: the caller's spelling stays.
CString CallersSpelling(const char* path, const CString& resolved)
{
    return resolved.IsEmpty() || resolved.CompareNoCase(FullPathName(path)) == 0 ? CString(path) : resolved;
}

// The file a path names once its links are followed, and how many names it has: a replace
// needs both, and under Wine each look costs an open.
CString ResolvedTarget(const char* path, DWORD* names)
{
    return CallersSpelling(path, PathOnDisk(path, names));
}

// Blocks from one file into another at the given places; a write the disk cut short fails as
// a full disk.
BOOL CopyBytes(HANDLE from, ULONGLONG fromAt, HANDLE to, ULONGLONG toAt, ULONGLONG count)
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(fromAt);
    if (!::SetFilePointerEx(from, at, nullptr, FILE_BEGIN))
        return FALSE;
    at.QuadPart = static_cast<LONGLONG>(toAt);
    if (!::SetFilePointerEx(to, at, nullptr, FILE_BEGIN))
        return FALSE;
    std::vector<char> block(1 << 16);
    while (count > 0) {
        const DWORD wanted = static_cast<DWORD>(std::min<ULONGLONG>(count, block.size()));
        DWORD got = 0;
        if (!::ReadFile(from, block.data(), wanted, &got, nullptr))
            return FALSE;
        if (got != wanted) {
            ::SetLastError(ERROR_HANDLE_EOF);
            return FALSE;
        }
        DWORD put = 0;
        ::SetLastError(ERROR_SUCCESS);
        if (!::WriteFile(to, block.data(), got, &put, nullptr) || put != got) {
            if (::GetLastError() == ERROR_SUCCESS)
                ::SetLastError(ERROR_DISK_FULL);
            return FALSE;
        }
        count -= got;
    }
    return TRUE;
}

BOOL SetLength(HANDLE file, ULONGLONG length)
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(length);
    return ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
}

BOOL LengthOf(HANDLE file, ULONGLONG& length)
{
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(file, &size))
        return FALSE;
    length = static_cast<ULONGLONG>(size.QuadPart);
    return TRUE;
}

// A name beside target for a file kept for the user: "<target><ending>", else
// "<target>.<n><ending>". Unlike a scratch file's, no clean-up ever takes it.
CString KeptName(const CString& target, const char* ending, int attempt)
{
    CString name;
    if (attempt == 0)
        name.Format("%s%s", static_cast<const char*>(target), ending);
    else
        name.Format("%s.%d%s", static_cast<const char*>(target), attempt + 1, ending);
    return name;
}

const int kKeptAttempts = 100;

// A new, empty file kept beside target, open for reading and writing; nothing that exists is
// written over.
HANDLE CreateKept(const CString& target, const char* ending, CString& kept)
{
    for (int attempt = 0; attempt < kKeptAttempts; ++attempt) {
        kept = KeptName(target, ending, attempt);
        const HANDLE made = ::CreateFileA(kept, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (made != INVALID_HANDLE_VALUE)
            return made;
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    kept.Empty();
    return INVALID_HANDLE_VALUE;
}

// The whole new file, given a kept name of its own; where none can be had it stays as it is.
CString KeepWritten(const char* written, const CString& target)
{
    for (int attempt = 0; attempt < kKeptAttempts; ++attempt) {
        const CString kept = KeptName(target, ".new", attempt);
        if (::MoveFileExA(written, kept, 0))
            return kept;
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    return written;
}

// Every name of the target sees a change made in place: the written file, on the disk first,
// is copied into it, and removed. The target is never left neither old nor new: its older
// bytes are first copied beside it and put on the disk, and it grows to the new length (a
// full disk refuses there, before any older byte changes; Wine grows a file without taking
// room, so the part past the older length is written first too). A copy that fails anyway
// puts the older bytes back. Only when even that fails is the target left damaged: keptOlder
// and keptNew then name its older bytes and the whole new file beside it. FALSE with the
// first failure's GetLastError() when the copy was not made.
BOOL CopyIntoPlace(const char* written, const CString& target, CString& keptNew, CString& keptOlder)
{
    keptNew.Empty();
    keptOlder.Empty();
    const HANDLE from = ::CreateFileA(written, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (from == INVALID_HANDLE_VALUE)
        return FALSE;
    HANDLE to = INVALID_HANDLE_VALUE;
    HANDLE aside = INVALID_HANDLE_VALUE;
    CString older;
    ULONGLONG newLength = 0;
    ULONGLONG oldLength = 0;
    BOOL prepared = ::FlushFileBuffers(from) && LengthOf(from, newLength) &&
                    (to = ::CreateFileA(target, GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        0, nullptr)) != INVALID_HANDLE_VALUE &&
                    LengthOf(to, oldLength) && (aside = CreateKept(target, ".old", older)) != INVALID_HANDLE_VALUE &&
                    CopyBytes(to, 0, aside, 0, oldLength) && ::FlushFileBuffers(aside);
    // From here on the target changes: growing it touches no older byte.
    BOOL grown = prepared;
    if (grown && newLength > oldLength) {
        grown = SetLength(to, newLength) && CopyBytes(from, oldLength, to, oldLength, newLength - oldLength) &&
                ::FlushFileBuffers(to);
    }
    const BOOL copied = grown && CopyBytes(from, 0, to, 0, std::min(oldLength, newLength)) &&
                        SetLength(to, newLength) && ::FlushFileBuffers(to);
    const DWORD error = ::GetLastError();
    BOOL whole = copied || !prepared;
    if (!copied && prepared) {
        // Only the length has changed when the growth failed; else the older bytes go back.
        whole = (!grown && SetLength(to, oldLength) && ::FlushFileBuffers(to)) ||
                (CopyBytes(aside, 0, to, 0, oldLength) && SetLength(to, oldLength) && ::FlushFileBuffers(to));
    }
    if (to != INVALID_HANDLE_VALUE)
        ::CloseHandle(to);
    if (aside != INVALID_HANDLE_VALUE)
        ::CloseHandle(aside);
    ::CloseHandle(from);
    if (whole && !older.IsEmpty())
        ::DeleteFileA(older);
    if (copied)
        ::DeleteFileA(written);
    if (!whole) {
        keptOlder = older;
        keptNew = KeepWritten(written, target);
    }
    ::SetLastError(error);
    return copied;
}

// A file that another program keeps open without letting it be replaced: the system says only
// that the replacing was denied, which reads as the user's own rights.
bool HeldByAnother(const CString& path)
{
    const HANDLE file = ::CreateFileA(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
        return false;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace

BOOL CFile::ReplaceWithWritten(const char* written, const char* path, DWORD flags, BOOL* writtenKept,
                               CFileException* damage)
{
    if (writtenKept)
        *writtenKept = FALSE;
    DWORD names = 0;
    const CString target = ResolvedTarget(path, &names);
    if (names > 1) {
        CString keptNew;
        CString keptOlder;
        const BOOL copied = CopyIntoPlace(written, target, keptNew, keptOlder);
        const DWORD error = ::GetLastError();
        ReleaseScratch(written, copied || !keptNew.IsEmpty());
        if (!keptNew.IsEmpty()) {
            if (writtenKept)
                *writtenKept = TRUE;
            if (damage) {
                damage->m_strKeptFileName = keptNew;
                damage->m_strKeptOlderFileName = keptOlder;
            }
        }
        ::SetLastError(error);
        return copied;
    }
    constexpr ULONGLONG kRetryMilliseconds = 1000;
    constexpr DWORD kPauseMilliseconds = 20;
    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
        if (::MoveFileExA(written, target, flags | MOVEFILE_REPLACE_EXISTING)) {
            ReleaseScratch(written, true);
            return TRUE;
        }
        const DWORD error = ::GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
            ::GetTickCount64() - start >= kRetryMilliseconds) {
            // Still there: done with once the caller has removed it.
            ReleaseScratch(written, false);
            ::SetLastError(HeldByAnother(target) ? ERROR_SHARING_VIOLATION : error);
            return FALSE;
        }
        ::Sleep(kPauseMilliseconds);
    }
}

BOOL CFile::CreateScratchBeside(const char* path, CString& scratch)
{
    scratch.Empty();
    CString folder;
    CString prefix;
    ScratchPlaceOf(path, folder, prefix);
    {
        std::lock_guard<std::mutex> guard(ScratchLock());
        RemoveLeftoverScratchFiles(folder, prefix);
        for (int attempt = 0; attempt < kScratchAttempts && scratch.IsEmpty(); ++attempt) {
            const CString candidate = folder + NewScratchName(prefix);
            const HANDLE made =
                ::CreateFileA(candidate, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (made != INVALID_HANDLE_VALUE) {
                ::CloseHandle(made);
                HeldScratch().insert(Folded(candidate));
                scratch = candidate;
            } else if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) {
                return FALSE;
            }
        }
    }
    if (scratch.IsEmpty())
        return FALSE;
    if (ScratchObserver* observer = g_scratchObserver.load())
        observer->ScratchMade(scratch);
    return TRUE;
}

BOOL CFile::RemoveScratch(const char* scratch)
{
    const BOOL removed = ::DeleteFileA(scratch) || ::GetLastError() == ERROR_FILE_NOT_FOUND;
    // One that stays is left to the observer's record, for the next start to remove.
    ReleaseScratch(scratch, removed != FALSE);
    return removed;
}

CFile::ScratchObserver* CFile::SetScratchObserver(ScratchObserver* observer)
{
    return g_scratchObserver.exchange(observer);
}

void CFile::RemoveLeftoversOf(const char* path)
{
    CString folder;
    CString prefix;
    ScratchPlaceOf(path, folder, prefix);
    std::lock_guard<std::mutex> guard(ScratchLock());
    RemoveLeftoverScratchFiles(folder, prefix);
}

namespace {

void SetFileError(CFileException* error, int cause, LONG osError, const char* path)
{
    if (!error)
        return;
    error->m_cause = cause;
    error->m_lOsError = osError;
    error->m_strFileName = path;
    error->m_strKeptFileName.Empty();
    error->m_strKeptOlderFileName.Empty();
}

void SetLastFileError(CFileException* error, const char* path)
{
    const LONG code = static_cast<LONG>(::GetLastError());
    SetFileError(error, CFileException::OsErrorToException(code), code, path);
}

}  // namespace

int CFile::RefusedTarget(const char* path)
{
    CString folder(path);
    const int slash = std::max(folder.ReverseFind('\\'), folder.ReverseFind('/'));
    folder = slash < 0 ? CString(".") : folder.Left(slash + 1);
    const DWORD folderAttributes = ::GetFileAttributesA(folder);
    const DWORD folderError = ::GetLastError();
    const DWORD fileAttributes = ::GetFileAttributesA(path);
    const DWORD fileError = ::GetLastError();
    if (fileAttributes == INVALID_FILE_ATTRIBUTES && fileError == ERROR_FILENAME_EXCED_RANGE)
        return CFileException::tooLong;
    if (folderAttributes == INVALID_FILE_ATTRIBUTES || !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return folderError == ERROR_FILENAME_EXCED_RANGE ? CFileException::tooLong : CFileException::badPath;
    if (fileAttributes != INVALID_FILE_ATTRIBUTES &&
        (fileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return CFileException::accessDenied;
    return LinkFault(path);
}

BOOL CFile::WriteReplacing(CFile& file, const char* path, UINT openFlags, DWORD moveFlags,
                           const std::function<void(CFile&)>& write, CFileException* error)
{
    const int refused = RefusedTarget(path);
    if (refused != CFileException::none) {
        SetFileError(error, refused, 0, path);
        return FALSE;
    }
    CString scratch;
    if (!CreateScratchBeside(path, scratch)) {
        SetLastFileError(error, path);
        return FALSE;
    }
    CFileException opening;
    if (!file.Open(scratch, openFlags, &opening)) {
        RemoveScratch(scratch);
        SetFileError(error, opening.m_cause, opening.m_lOsError, path);
        return FALSE;
    }
    try {
        write(file);
        file.Close();
    } catch (CException* e) {
        // The user knows the file by its own name, not the scratch file's.
        const auto* fileError = dynamic_cast<CFileException*>(e);
        SetFileError(error, fileError ? fileError->m_cause : CFileException::genericException,
                     fileError ? fileError->m_lOsError : -1, path);
        e->Delete();
        file.Abort();
        RemoveScratch(scratch);
        return FALSE;
    }
    BOOL kept = FALSE;
    CFileException damage;
    if (!ReplaceWithWritten(scratch, path, moveFlags, &kept, &damage)) {
        SetLastFileError(error, path);
        if (error) {
            error->m_strKeptFileName = damage.m_strKeptFileName;
            error->m_strKeptOlderFileName = damage.m_strKeptOlderFileName;
        }
        if (!kept)
            RemoveScratch(scratch);
        return FALSE;
    }
    return TRUE;
}

CString CFile::FinalPathOf(const char* path, DWORD* names)
{
    return ResolvedTarget(path, names);
}

CString CFile::FinalPathOf(const char* path, DiskIdentity& identity, BOOL& known)
{
    return CallersSpelling(path, PathOnDisk(path, nullptr, &identity, &known));
}

BOOL CFile::IdentityOf(const char* path, DiskIdentity& identity)
{
    identity = DiskIdentity();
    const HANDLE file = OpenToLook(path);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    const bool told = LookAtOpen(file, identity);
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    ::SetLastError(error);
    return told ? TRUE : FALSE;
}

BOOL CFile::VolumeIdentityOf(const char* path, ULONGLONG& volume, ULONGLONG& index, BOOL& isFolder)
{
    volume = index = 0;
    isFolder = FALSE;
    const HANDLE file = OpenToLook(path);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    BY_HANDLE_FILE_INFORMATION info = {};
    const BOOL told = ::GetFileInformationByHandle(file, &info);
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    ::SetLastError(error);
    if (!told)
        return FALSE;
    volume = info.dwVolumeSerialNumber;
    index = (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    isFolder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TRUE : FALSE;
    return TRUE;
}

BOOL CFile::IdentitiesIn(const char* folder, std::function<void(const CString& name, const DiskIdentity&)> each)
{
    const HANDLE listing = ::CreateFileA(folder, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (listing == INVALID_HANDLE_VALUE)
        return FALSE;
    // Some hundred entries a call.
    std::vector<ULONGLONG> block(8192);
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    DWORD error = ERROR_SUCCESS;
    for (;;) {
        if (!::GetFileInformationByHandleEx(listing, kind, block.data(),
                                            static_cast<DWORD>(block.size() * sizeof(ULONGLONG)))) {
            error = ::GetLastError();
            break;
        }
        kind = FileIdBothDirectoryInfo;
        const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
        for (DWORD at = 0;;) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes + at);
            const int wide = static_cast<int>(entry->FileNameLength / sizeof(WCHAR));
            char name[MAX_PATH * 4];
            int length = ::WideCharToMultiByte(CP_ACP, 0, entry->FileName, wide, name, sizeof name - 1, nullptr, nullptr);
            // A name the code page cannot hold whole comes out as another's ("?", or best fit: A
            // with a macron as "A"): no narrow name stands for that file.
            WCHAR back[MAX_PATH * 2];
            if (length <= 0 || ::MultiByteToWideChar(CP_ACP, 0, name, length, back, MAX_PATH * 2) != wide ||
                std::wmemcmp(back, entry->FileName, static_cast<std::size_t>(wide)) != 0)
                length = 0;
            name[length] = '\0';
            DiskIdentity identity;
            identity.attributes = entry->FileAttributes;
            identity.lastWrite = static_cast<ULONGLONG>(entry->LastWriteTime.QuadPart);
            const bool isFolder = (entry->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            identity.size = isFolder ? 0 : static_cast<ULONGLONG>(entry->EndOfFile.QuadPart);
            identity.hasIndex = TRUE;
            identity.index = static_cast<ULONGLONG>(entry->FileId.QuadPart);
            if (length > 0)
                each(CString(name), identity);
            if (entry->NextEntryOffset == 0)
                break;
            at += entry->NextEntryOffset;
        }
    }
    ::CloseHandle(listing);
    ::SetLastError(error);
    return error == ERROR_NO_MORE_FILES ? TRUE : FALSE;
}

CString CFile::SpelledOnDisk(const char* path)
{
    const CString spelled = PathOnDisk(path, nullptr);
    return spelled.IsEmpty() ? CString(path) : spelled;
}
#endif
