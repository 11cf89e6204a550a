// Binary disk files over the C runtime: opening, reading, writing, seeking and their faults.
#include "CFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

#ifdef _WIN32
#include <io.h>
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
    case ENAMETOOLONG:
    case EINVAL:
        return CFileException::badPath;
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
        int err = errno ? errno : ENOSPC;
        std::clearerr(m_pStream);
        ThrowErrno(err);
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
        ThrowErrno(errno ? errno : EIO);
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
        ThrowErrno(flushError ? flushError : EIO);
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
BOOL CFile::ReplaceWithWritten(const char* written, const char* path, DWORD flags)
{
    const CString target = FinalPathOf(path);
    constexpr ULONGLONG kRetryMilliseconds = 1000;
    constexpr DWORD kPauseMilliseconds = 20;
    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
        if (::MoveFileExA(written, target, flags | MOVEFILE_REPLACE_EXISTING))
            return TRUE;
        const DWORD error = ::GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
            ::GetTickCount64() - start >= kRetryMilliseconds) {
            ::SetLastError(error);
            return FALSE;
        }
        ::Sleep(kPauseMilliseconds);
    }
}

namespace {

// A scratch file as GetTempFileNameA names it: "tav", one to four hex digits, ".tmp".
bool IsScratchName(const char* name)
{
    if (_strnicmp(name, "tav", 3) != 0)
        return false;
    const char* p = name + 3;
    int digits = 0;
    while (std::isxdigit(static_cast<unsigned char>(*p)) && digits < 5) {
        ++p;
        ++digits;
    }
    return digits >= 1 && digits <= 4 && _stricmp(p, ".tmp") == 0;
}

// A write ended half way (the program killed) leaves its scratch file in the folder for good;
// the next write there takes such files away. One that another writer is still writing is held
// open without leave to delete it, and stays; a read-only one is the user's.
void RemoveLeftoverScratchFiles(const CString& folder)
{
    CString prefix = folder;
    if (prefix.Right(1) != "\\" && prefix.Right(1) != "/")
        prefix += "\\";
    WIN32_FIND_DATAA found;
    const HANDLE search = ::FindFirstFileA(prefix + "tav*.tmp", &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) &&
            IsScratchName(found.cFileName))
            ::DeleteFileA(prefix + found.cFileName);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
}

}  // namespace

BOOL CFile::CreateScratchBeside(const char* path, CString& scratch)
{
    scratch.Empty();
    // Beside the file a link points to, so that the move over it stays on its volume.
    CString folder = FinalPathOf(path);
    const int slash = std::max(folder.ReverseFind('\\'), folder.ReverseFind('/'));
    folder = slash < 0 ? CString(".") : folder.Left(slash + 1);
    RemoveLeftoverScratchFiles(folder);
    char temp[MAX_PATH] = {};
    if (!::GetTempFileNameA(folder, "tav", 0, temp))
        return FALSE;
    scratch = temp;
    return TRUE;
}

namespace {

void SetFileError(CFileException* error, int cause, LONG osError, const char* path)
{
    if (!error)
        return;
    error->m_cause = cause;
    error->m_lOsError = osError;
    error->m_strFileName = path;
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
    const DWORD fileAttributes = ::GetFileAttributesA(path);
    if (folderAttributes == INVALID_FILE_ATTRIBUTES || !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return CFileException::badPath;
    if (fileAttributes != INVALID_FILE_ATTRIBUTES &&
        (fileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return CFileException::accessDenied;
    return CFileException::none;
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
        ::DeleteFileA(scratch);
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
        ::DeleteFileA(scratch);
        return FALSE;
    }
    if (!ReplaceWithWritten(scratch, path, moveFlags)) {
        SetLastFileError(error, path);
        ::DeleteFileA(scratch);
        return FALSE;
    }
    return TRUE;
}

namespace {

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

}  // namespace

CString CFile::FinalPathOf(const char* path)
{
    const HANDLE file = ::CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return path;
    char found[MAX_PATH] = {};
    const DWORD length = ::GetFinalPathNameByHandleA(file, found, MAX_PATH, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    ::CloseHandle(file);
    if (length == 0 || length >= MAX_PATH)
        return path;
    CString resolved(found);
    if (StartsWith(resolved, "\\\\?\\UNC\\"))
        resolved = CString("\\\\") + resolved.Mid(8);
    else if (StartsWith(resolved, "\\\\?\\"))
        resolved = resolved.Mid(4);
    // A plain file gives its own path, maybe spelled otherwise: the caller's spelling stays.
    return resolved.CompareNoCase(FullPathName(path)) == 0 ? CString(path) : resolved;
}
#endif
