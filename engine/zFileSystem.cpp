// The file layer's globals and its disk-error report.
#include "zFileSystem.h"

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>

#ifdef _WIN32
#include <direct.h>
#endif

#include "HostFileSystem.h"
#include "JobEndFiles.h"
#include "ResourceIds.h"
#include "ResString.h"
#include "zCBuffer.h"
#include "zERROR.h"

namespace {

// Pairs a code with a string-table id; s_errorTexts keys it by file-error code, s_unknownTexts by
// errno value.
struct zTErrorText {
    int code;
    int messageId;
};

// One entry for each code FileErrorCode can return, so MessageIdOf finds a text for any of them.
const zTErrorText s_errorTexts[] = {
    {zERR_FILE_UNKNOWN, IDS_FILE_ERR_UNKNOWN},
    {zERR_FILE_ACCESS, IDS_FILE_ERR_ACCESS},
    {zERR_FILE_EXISTS, IDS_FILE_ERR_EXISTS},
    {zERR_FILE_INVALID, IDS_FILE_ERR_INVALID},
    {zERR_FILE_BAD_HANDLE, IDS_FILE_ERR_BAD_HANDLE},
    {zERR_FILE_TOO_MANY, IDS_FILE_ERR_TOO_MANY},
    {zERR_FILE_NOT_FOUND, IDS_FILE_ERR_NOT_FOUND},
    {zERR_FILE_NOT_EXEC, IDS_FILE_ERR_NOT_EXEC},
    {zERR_FILE_NO_SPACE, IDS_FILE_ERR_NO_SPACE},
    {zERR_FILE_CROSS_DEVICE, IDS_FILE_ERR_CROSS_DEVICE},
    {zERR_FILE_OPENED, IDS_FILE_ERR_OPENED},
    {zERR_FILE_BROKEN_LINK, IDS_FILE_ERR_BROKEN_LINK},
    {zERR_FILE_IN_USE, IDS_FILE_ERR_IN_USE},
};

// Linear search of s_errorTexts; a code not listed gets the generic unknown text.
int MessageIdOf(int code)
{
    for (const zTErrorText& entry : s_errorTexts) {
        if (entry.code == code)
            return entry.messageId;
    }
    return IDS_FILE_ERR_UNKNOWN;
}

// Reasons the codes do not tell apart, each with a text of its own; a rarer one is given by
// its number.
const zTErrorText s_unknownTexts[] = {
    {EPERM, IDS_FILE_ERR_NOT_PERMITTED}, {EIO, IDS_FILE_ERR_IO},     {EROFS, IDS_FILE_ERR_READ_ONLY_FS},
    {ELOOP, IDS_FILE_ERR_LINK_LOOP},     {EFBIG, IDS_FILE_ERR_TOO_LARGE},
};

// A known code gets its table text. Only zERR_FILE_UNKNOWN looks at errorNumber: EROFS, for
// instance, is not in FileErrorCode's switch, so it maps to unknown and then finds
// IDS_FILE_ERR_READ_ONLY_FS here.
zSTRING MessageOf(int code, int errorNumber)
{
    if (code != zERR_FILE_UNKNOWN)
        return LoadResString(MessageIdOf(code));
    for (const zTErrorText& entry : s_unknownTexts) {
        if (entry.code == errorNumber)
            return LoadResString(entry.messageId);
    }
    // Zero means no reason was recorded, so the plain unknown text is used instead of a text
    // quoting the number 0.
    if (errorNumber == 0)
        return LoadResString(IDS_FILE_ERR_UNKNOWN);
    return FormatResString(IDS_FILE_ERR_UNKNOWN_NUMBER, errorNumber);
}

#ifdef _WIN32
// Less than this left on a disk is no room for a write.
const unsigned long long kNoRoom = 1024 * 1024;

// 1 when the disk of path has room, 0 when it has next to none, -1 when it cannot be asked.
int RoomOf(const zSTRING& path)
{
    // Only a drive-letter path such as "c:\x" can be asked; a relative, UNC or one-character path
    // gives -1.
    if (path.size() < 2 || path[1] != ':')
        return -1;
    // Clearing bit 0x20 upper-cases an ASCII letter ('c' 0x63 becomes 'C' 0x43), so one range
    // check covers both cases.
    const char letter = static_cast<char>(path[0] & ~0x20);
    if (letter < 'A' || letter > 'Z')
        return -1;
    _diskfree_t room = {};
    // _getdiskfree numbers drives from 1 for A:, so 'C' becomes 3; a nonzero return means the
    // drive could not be queried.
    if (_getdiskfree(static_cast<unsigned>(letter - 'A' + 1), &room) != 0)
        return -1;
    // Widened to 64 bits before multiplying so large disks do not overflow: 100 clusters × 8
    // sectors × 512 bytes is 409600 bytes, below kNoRoom, so the result is 0.
    const unsigned long long free = static_cast<unsigned long long>(room.avail_clusters) *
                                    room.sectors_per_cluster * room.bytes_per_sector;
    return free < kNoRoom ? 0 : 1;
}
#endif

// The mutex guards both arrays. inUse[i] is true while buffers[i] is handed out, and a released
// buffer stays allocated in its slot.
struct zTWriteBufferTable {
    std::mutex lock;
    std::unique_ptr<zCBuffer> buffers[zFILE_WRITE_BUFFER_COUNT];
    bool inUse[zFILE_WRITE_BUFFER_COUNT] = {};
};

// A function-local static is built on first use, and C++ makes that construction thread-safe, so
// callers need no set-up step.
zTWriteBufferTable& WriteBuffers()
{
    static zTWriteBufferTable table;
    return table;
}

// Atomic so the open and close notes need no lock; InitFileSystem resets it to 0.
std::atomic<int> s_openFiles{0};
std::atomic<bool> s_initialised{false};

} // namespace

zSTRING g_rootDirectory;
// Starts as "\", so a relative name given to MakeFullPath before any job is set becomes root + "\"
// + name.
zSTRING g_currentDirectory("\\");

// zERR_FILE_OPENED and the two host errno values are passed as errno and come back as their own
// codes; any value not listed here is zERR_FILE_UNKNOWN.
int FileErrorCode(int errorNumber)
{
    switch (errorNumber) {
    case EACCES:
        return zERR_FILE_ACCESS;
    case EEXIST:
        return zERR_FILE_EXISTS;
    case EINVAL:
        return zERR_FILE_INVALID;
    case EBADF:
        return zERR_FILE_BAD_HANDLE;
    case EMFILE:
        return zERR_FILE_TOO_MANY;
    case ENOENT:
        return zERR_FILE_NOT_FOUND;
    case ENOEXEC:
        return zERR_FILE_NOT_EXEC;
    case ENOSPC:
        return zERR_FILE_NO_SPACE;
    case EXDEV:
        return zERR_FILE_CROSS_DEVICE;
    case zERR_FILE_OPENED:
        return zERR_FILE_OPENED;
    case HOST_ERRNO_BROKEN_LINK:
        return zERR_FILE_BROKEN_LINK;
    case HOST_ERRNO_IN_USE:
        return zERR_FILE_IN_USE;
    default:
        return zERR_FILE_UNKNOWN;
    }
}

// Zero, too, counts as a stale reason and becomes ENOSPC. On Windows, EACCES on a drive with 512
// KB free becomes ENOSPC, while EACCES on a UNC path (room -1) stays EACCES.
int WriteFailureErrno(int errorNumber, const zSTRING& path)
{
    switch (errorNumber) {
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
        return ENOSPC;
    default:
        break;
    }
#ifdef _WIN32
    // RoomOf reads only the first two characters, so a path without a drive letter gives -1 here.
    const int room = RoomOf(path);
    if (room == 0 || (room < 0 && errorNumber == EINVAL))
        return ENOSPC;
#else
    (void)path;
#endif
    return errorNumber;
}

zSTRING FileErrorMessage(int errorNumber)
{
    return MessageOf(FileErrorCode(errorNumber), errorNumber);
}

namespace {

// Absolute means a drive with a separator ("C:\x"), two leading separators ("\\server"), or a host
// path; the drive-relative "C:x" does not count.
bool IsAbsolute(const std::string& path)
{
    return (path.size() > 2 && path[1] == ':' && zJobEnd::IsSeparator(path[2])) ||
           (path.size() > 1 && zJobEnd::IsSeparator(path[0]) && zJobEnd::IsSeparator(path[1])) ||
           IsHostPath(zSTRING(path.c_str()));
}

// The same place in another letter case, not another place (a link's target names another).
bool SamePlace(const std::string& a, const std::string& b)
{
    // Equal length is required first, so a target reached through a link, whose spelling differs
    // in more than case, is rejected. The engine's fold and the host's fold are both tried.
    return a.size() == b.size() &&
           (zJobEnd::FoldedUpper(a) == zJobEnd::FoldedUpper(b) || HostFoldName(a) == HostFoldName(b));
}

// The root directory is kept upper-cased, so a full path made from it names its folders in
// capitals the user never typed: a line names them as the disk spells them, the file's own
// name as given when it is not there (a write that failed).
zSTRING SpelledForLine(const zSTRING& name)
{
    // Relative names stay as given, because no root was prefixed to them.
    const std::string path(name.c_str());
    if (!IsAbsolute(path))
        return name;
    // The whole path's disk spelling is used when the file exists and only the case differs.
    const std::string spelled = zJobEnd::SpelledOnDisk(path);
    if (spelled != path && SamePlace(spelled, path))
        return zSTRING(spelled.c_str());
    const std::string folder = zJobEnd::FolderOf(path);
    // With no folder part, or none shorter than the path, there is no file-name tail to keep as
    // typed.
    if (folder.empty() || folder.size() >= path.size())
        return name;
    const std::string spelledFolder = zJobEnd::SpelledOnDisk(folder);
    if (spelledFolder == folder || !SamePlace(spelledFolder, folder))
        return name;
    // The folder as the disk spells it, then the rest of the path as the caller wrote it.
    return zSTRING((spelledFolder + path.substr(folder.size())).c_str());
}

}  // namespace

int ReportFileError(int operationWordId, const zSTRING& name, int level, const zSTRING& note)
{
    // Captured first because the resource and formatting calls below may change errno.
    const int errorNumber = errno;
    const int code = FileErrorCode(errorNumber);
    // Message-level reports are dropped below filter level 8, but the caller still gets the code.
    if (level == zERR_MESSAGE && g_errorReporter.GetFilterLevel() < 8)
        return code;
    zSTRING word = LoadResString(operationWordId);
    // Trailing spaces are trimmed so the word ends the formatted text cleanly.
    while (!word.empty() && word.back() == ' ')
        word.pop_back();
    zSTRING text = FormatResString(IDS_DISK_ERROR_FORMAT, FileErrorMessage(errorNumber), word);
    // The table's line break would split the line from the name that follows it.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!name.empty()) {
        text += zSTRING(" \"") + SpelledForLine(name) + "\"";
        // SpelledForLine looks up the disk and may change errno, so the captured value is put
        // back.
        errno = errorNumber;  // the caller may still read it
    }
    // A note is a sentence of its own.
    if (!note.empty())
        text += zSTRING(". ") + note;
    g_errorReporter.Report(level, text);
    return code;
}

bool IsHostPath(const zSTRING& path)
{
#ifdef _WIN32
    (void)path;
    return false;
#else
    return !path.empty() && path[0] == '/';
#endif
}

// The host-path test comes first; otherwise "/tmp/x" off Windows would take the leading-'/' branch
// and become root + "/tmp/x". With root "C:\GAME" and the initial current directory, "map.txt"
// gives "C:\GAME\map.txt".
zSTRING MakeFullPath(const zSTRING& path)
{
    if (IsHostPath(path))
        return path;
    if (!path.empty() && (path[0] == '\\' || path[0] == '/'))
        return g_rootDirectory + path;
    if (path.size() >= 2 && path[1] == ':')
        return path;
    return g_rootDirectory + g_currentDirectory + path;
}

// Announces itself only above filter level 2, and starts the open-files count at zero.
bool InitFileSystem()
{
    if (g_errorReporter.GetFilterLevel() > 2)
        g_errorReporter.Report(zERR_MESSAGE, LoadResString(IDS_INIT_FILE_SYSTEM));
    s_openFiles = 0;
    s_initialised = true;
    return true;
}

void DeinitFileSystem()
{
    // The count is only read here; the next InitFileSystem resets it.
    const int open = s_openFiles.load();
    if (open > 0)
        g_errorReporter.Report(zERR_WARNING, FormatResString(IDS_FILES_STILL_OPEN, open));
    s_initialised = false;
}

bool IsFileSystemInitialised()
{
    return s_initialised;
}

int GetOpenFileCount()
{
    return s_openFiles;
}

void NoteFileOpened()
{
    ++s_openFiles;
}

void NoteFileClosed()
{
    --s_openFiles;
}

// Takes the lowest free slot, resetting a reused buffer or allocating a new one of
// zFILE_WRITE_BUFFER_SIZE bytes. Reports are made after the lock is released, so the reporter
// never runs while the table is locked.
zCBuffer* AcquireWriteBuffer()
{
    zTWriteBufferTable& table = WriteBuffers();
    int slot = -1;
    bool made = false;
    zCBuffer* buffer = nullptr;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        for (int i = 0; i < zFILE_WRITE_BUFFER_COUNT && slot < 0; ++i) {
            if (table.inUse[i])
                continue;
            slot = i;
            table.inUse[i] = true;
            if (table.buffers[i]) {
                table.buffers[i]->Reset();
            } else {
                table.buffers[i] = std::make_unique<zCBuffer>();
                table.buffers[i]->Allocate(zFILE_WRITE_BUFFER_SIZE);
                made = true;
            }
            buffer = table.buffers[i].get();
        }
    }
    if (slot < 0) {
        // The writer goes on unbuffered: a warning, not the fatal level that would end the job.
        g_errorReporter.Report(zERR_WARNING, LoadResString(IDS_TOO_MANY_BUFFERS));
        return nullptr;
    }
    // Creation is logged only at filter level 4 or above, naming the slot index.
    if (made && g_errorReporter.GetFilterLevel() >= 4)
        g_errorReporter.Report(zERR_MESSAGE, FormatResString(IDS_CREATE_BUFFER, slot));
    return buffer;
}

// Null, or a pointer that is not one of the table's buffers, changes nothing; a matching buffer is
// emptied before its slot is freed.
void ReleaseWriteBuffer(zCBuffer* buffer)
{
    if (!buffer)
        return;
    zTWriteBufferTable& table = WriteBuffers();
    std::lock_guard<std::mutex> guard(table.lock);
    for (int i = 0; i < zFILE_WRITE_BUFFER_COUNT; ++i) {
        if (table.buffers[i].get() == buffer) {
            buffer->Reset();
            table.inUse[i] = false;
        }
    }
}

// Counts the slots handed out, under the lock so the count agrees with a single moment.
int GetWriteBuffersInUse()
{
    zTWriteBufferTable& table = WriteBuffers();
    std::lock_guard<std::mutex> guard(table.lock);
    int count = 0;
    for (bool used : table.inUse)
        count += used ? 1 : 0;
    return count;
}
