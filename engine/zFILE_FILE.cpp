// A file on the runtime library's buffered streams.
#include "zFILE_FILE.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "ErrorBox.h"
#include "HostFileSystem.h"
#include "ResourceIds.h"
#include "ResString.h"
#include "zCBuffer.h"
#include "zERROR.h"
#include "zFILE_VDFS.h"
#include "zFileSystem.h"

namespace {

// FileCopy's chunk size in bytes; its buffer is one byte longer.
const long kCopyBlock = 100000;

// Large enough that an archive's fields are mostly taken from memory; a read at
// least this long goes straight into the caller's memory.
const std::size_t kReadBlock = 64 * 1024;
// A write at least this long goes straight to the stream.
const std::size_t kWriteBlock = 64 * 1024;

// ASCII case is ignored and nothing else: "abc.TXT" and "ABC.txt" match, characters outside a–z
// are compared as they are, and names of different lengths never match.
bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// Every '/' becomes '\', but for the mark of a host path.
std::string EngineSeparators(const zSTRING& path)
{
    // The replace also turns a host path's leading '/' into '\', so that first character is set
    // back.
    std::string text = path;
    std::replace(text.begin(), text.end(), '/', '\\');
    if (IsHostPath(path))
        text[0] = '/';
    return text;
}

// The loop runs until start passes the size, so the part after a final '\' (empty) is looked at
// too: "A\..\" is split into "A", ".." and "".
bool HasDotFolder(const std::string& dir)
{
    std::size_t start = 0;
    while (start <= dir.size()) {
        std::size_t end = dir.find('\\', start);
        if (end == std::string::npos)
            end = dir.size();
        const std::string part = dir.substr(start, end - start);
        if (part == "." || part == "..")
            return true;
        start = end + 1;
    }
    return false;
}

// "\A\B\..\C\" becomes "\A\C\". Above the top of an absolute path there is nothing
// to go to; a relative path keeps its leading "..".
std::string FoldDotFolders(const std::string& dir)
{
    // Paths with no "." or ".." part come back as they were, doubled separators included.
    if (!HasDotFolder(dir))
        return dir;
    // The leading run of separators is kept as it is and tells an absolute path (non-empty prefix)
    // from a relative one.
    std::size_t prefixEnd = 0;
    while (prefixEnd < dir.size() && (dir[prefixEnd] == '\\' || dir[prefixEnd] == '/'))
        ++prefixEnd;
    const std::string prefix = dir.substr(0, prefixEnd);
    std::vector<std::string> parts;
    std::size_t start = prefixEnd;
    while (start < dir.size()) {
        std::size_t end = dir.find('\\', start);
        if (end == std::string::npos)
            end = dir.size();
        const std::string part = dir.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        // ".." takes back the last real part; with none to take back, a relative path keeps it
        // ("..\..\A\" stays) and an absolute one drops it ("\..\A\" becomes "\A\").
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (prefix.empty())
                parts.push_back(part);
            continue;
        }
        parts.push_back(part);
    }
    // Each kept part gets a trailing '\': "\A\B\..\C" gives "\A\C\", and "A\..\" gives the empty
    // string.
    std::string result = prefix;
    for (const std::string& part : parts)
        result += part + "\\";
    return result;
}

// The relative path (real spelling, '\'-separated) of the file called wanted in
// hostDir or, when recursive, below it.
bool SearchBelow(const std::string& hostDir, const std::string& wanted, bool recursive, std::string& relative)
{
    // A folder that cannot be listed counts as not holding the file.
    std::vector<zTHostDirEntry> entries;
    if (!HostListDirectory(hostDir, entries))
        return false;
    // Files directly in hostDir are tried before any subfolder, so the shallowest match wins, and
    // relative takes the name as the listing spells it.
    for (const zTHostDirEntry& entry : entries) {
        if (!entry.isDirectory && SameName(entry.name, wanted)) {
            relative = entry.name;
            return true;
        }
    }
    if (!recursive)
        return false;
    for (const zTHostDirEntry& entry : entries) {
        // Links stay unfollowed: a link back up the tree would never end.
        if (!entry.isDirectory || entry.isLink)
            continue;
        std::string below;
        // A match below gives the path through each subfolder, e.g. "Sub\Deeper\name.ext".
        if (SearchBelow(HostJoinPath(hostDir, entry.name), wanted, true, below)) {
            relative = entry.name + "\\" + below;
            return true;
        }
    }
    return false;
}

} // namespace

zFILE_FILE::zFILE_FILE() = default;

zFILE_FILE::zFILE_FILE(const zSTRING& path)
{
    SetPath(path);
}

zFILE_FILE::~zFILE_FILE()
{
    // Closing here settles a file still open: a created file takes its target's place, or is
    // dropped when destruction happens while an exception unwinds (see Close).
    Close();
}

// The path setters refuse this way while a stream is open, so the name cannot change under an open
// file; errno and the return value carry the same code.
int zFILE_FILE::RefuseWhileOpen()
{
    errno = zERR_FILE_OPENED;
    g_errorReporter.Report(zERR_WARNING, LoadResString(IDS_FILE_ERR_OPENED));
    return zERR_FILE_OPENED;
}

// Reported as an error, so the reporter's error count grows.
int zFILE_FILE::ReportNotOpen()
{
    g_errorReporter.Report(zERR_ERROR, FormatResString(IDS_NOT_OPEN, GetFullPath()));
    return zERR_FILE_BAD_HANDLE;
}

void zFILE_FILE::SetMode(long newMode)
{
    mode = newMode;
}

int zFILE_FILE::SetPath(const zSTRING& path)
{
    if (stream)
        return RefuseWhileOpen();
    const std::string text = EngineSeparators(path);
    // A colon marks a drive only when no '\' comes before it: "C:\A\b.txt" gives drive "C" and
    // rest "\A\b.txt", while "\A\x:y" keeps its colon in the path.
    const std::size_t colon = text.find(':');
    std::string rest = text;
    drive.clear();
    if (colon != std::string::npos && text.find('\\') > colon) {
        drive = text.substr(0, colon);
        rest = text.substr(colon + 1);
    }
    // The split is at the last separator, '/' included for a host path's leading mark; a last part
    // of "." or ".." is a folder, so "A\.." gives folder "A\..\" and no name, which RebuildPath
    // folds to "".
    const std::size_t slash = rest.find_last_of("\\/");
    std::string folder = slash == std::string::npos ? std::string() : rest.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? rest : rest.substr(slash + 1);
    if (name == "." || name == "..") {
        folder += name + "\\";
        name.clear();
    }
    dir = folder;
    SplitFile(name);
    RebuildPath();
    return 0;
}

int zFILE_FILE::SetDrive(const zSTRING&)
{
    zNotFound("zFILE_FILE::SetDrive");
}

// The folder is kept ending in '\' (a lone "/" stays as it is) so that GetDirPath() + file forms
// the path; an empty folder stays empty.
int zFILE_FILE::SetDir(const zSTRING& newDir)
{
    if (stream)
        return RefuseWhileOpen();
    std::string text = EngineSeparators(newDir);
    if (!text.empty() && text.back() != '\\' && text != "/")
        text += '\\';
    dir = text;
    RebuildPath();
    return 0;
}

// The split is at the last dot: "a.b.txt" gives filename "a.b" and ext "txt"; "a." gives an empty
// ext, so RebuildPath writes "a" with no dot.
void zFILE_FILE::SplitFile(const zSTRING& text)
{
    const std::size_t dot = text.find_last_of('.');
    if (dot == std::string::npos) {
        filename = text;
        ext.clear();
    } else {
        filename = text.substr(0, dot);
        ext = text.substr(dot + 1);
    }
}

int zFILE_FILE::SetFile(const zSTRING& newFile)
{
    if (stream)
        return RefuseWhileOpen();
    SplitFile(newFile);
    RebuildPath();
    return 0;
}

int zFILE_FILE::SetFilename(const zSTRING& name)
{
    if (stream)
        return RefuseWhileOpen();
    filename = name;
    RebuildPath();
    return 0;
}

int zFILE_FILE::SetExt(const zSTRING& newExt)
{
    if (stream)
        return RefuseWhileOpen();
    ext = newExt;
    // A leading dot is dropped, so ".bak" and "bak" set the same extension.
    if (!ext.empty() && ext[0] == '.')
        ext.erase(0, 1);
    RebuildPath();
    return 0;
}

// Every setter ends here so that dir, file and completePath agree; drive "C", dir "\A\B\..\", file
// "b.txt" give "C:\A\b.txt".
void zFILE_FILE::RebuildPath()
{
    dir = FoldDotFolders(dir);
    file = filename;
    if (!ext.empty())
        file += zSTRING(".") + ext;
    completePath = GetDirPath() + file;
}

zSTRING zFILE_FILE::GetFullPath() const
{
    return MakeFullPath(GetPath());
}

zSTRING zFILE_FILE::GetPath() const
{
    return completePath;
}

zSTRING zFILE_FILE::GetDirPath() const
{
    return drive.empty() ? dir : drive + ":" + dir;
}

zSTRING zFILE_FILE::GetDrive() const
{
    return drive;
}

zSTRING zFILE_FILE::GetDir() const
{
    return dir;
}

zSTRING zFILE_FILE::GetFile() const
{
    return file;
}

zSTRING zFILE_FILE::GetFilename() const
{
    return filename;
}

zSTRING zFILE_FILE::GetExt() const
{
    return ext;
}

void zFILE_FILE::SetCurrentDir()
{
    // A path on another drive cannot lie below the root.
    if (dir.empty() || !drive.empty())
        return;
    // An absolute folder replaces the current directory; a relative one is appended after a '\' is
    // made sure of: current "\G" and dir "W\" give "\G\W\".
    if (dir[0] == '\\') {
        g_currentDirectory = dir;
        return;
    }
    zSTRING current = g_currentDirectory;
    if (current.empty() || current.back() != '\\')
        current += '\\';
    g_currentDirectory = current + dir;
}

// Only the last part of name is searched for; on success the object's path becomes the folder plus
// the relative path found, so its spelling follows the disk's.
int zFILE_FILE::SearchFile(const zSTRING& name, const zSTRING& directory, bool recursive)
{
    std::string wanted = name;
    const std::size_t cut = wanted.find_last_of("\\/");
    if (cut != std::string::npos)
        wanted.erase(0, cut + 1);
    std::string folder = directory;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    std::string hostDir;
    std::string relative;
    // An empty name, a folder that cannot be resolved and a file not found all end with errno
    // ENOENT and zERR_FILE_NOT_FOUND.
    if (wanted.empty() || !HostResolvePath(MakeFullPath(folder), hostDir) ||
        !SearchBelow(hostDir, wanted, recursive, relative)) {
        errno = ENOENT;
        return zERR_FILE_NOT_FOUND;
    }
    return SetPath(folder + relative);
}

// These three act on the folder part of the path (drive and dir), not on the file, and fail when
// it cannot be resolved to a host path.
bool zFILE_FILE::DirCreate()
{
    std::string host;
    return HostResolvePath(MakeFullPath(GetDirPath()), host) && HostMakeDir(host);
}

bool zFILE_FILE::DirRemove()
{
    std::string host;
    return HostResolvePath(MakeFullPath(GetDirPath()), host) && HostRemoveDir(host);
}

bool zFILE_FILE::ChangeDir()
{
    std::string host;
    return HostResolvePath(MakeFullPath(GetDirPath()), host) && HostChangeDir(host);
}

bool zFILE_FILE::FileMove(const zSTRING& destination)
{
    zFILE_VDFS target(destination);
    // A destination with no file part names a folder, and the file keeps its own name there; on
    // success this object's path follows the file.
    if (target.GetFile().empty())
        target.SetFile(GetFile());
    if (!FileRename(&target))
        return false;
    SetPath(target.GetPath());
    return true;
}

bool zFILE_FILE::FileRename(zFILE* target)
{
    if (!target)
        return false;
    // Pending writes of this file are settled by the close before the host rename.
    Close();
    target->Close();
    std::string from;
    std::string to;
    return HostResolvePath(GetFullPath(), from) && HostResolvePath(target->GetFullPath(), to) && HostRename(from, to);
}

bool zFILE_FILE::FileCopy(zFILE* target)
{
    if (!target)
        return false;
    // Creating the target would empty a file copied onto itself before it is read.
    zSTRING from = GetFullPath();
    zSTRING to = target->GetFullPath();
    // Names that differ only in case count as the same file, so the copy succeeds without touching
    // either.
    if (from.Upper() == to.Upper())
        return true;
    if (Open(false) != 0)
        return false;
    if (target->Create() != 0)
        return false;
    std::vector<char> block(kCopyBlock + 1);
    Reset();
    target->Reset();
    bool complete = true;
    // The copy runs in chunks of at most kCopyBlock: a 250000-byte file takes reads of 100000,
    // 100000 and 50000.
    long remaining = Size();
    while (remaining > 0) {
        const long got = Read(block.data(), std::min(remaining, kCopyBlock));
        // A file that gives out early would otherwise be asked for the rest forever.
        if (got <= 0) {
            complete = false;
            break;
        }
        // A refused write marks the copy incomplete, but the reading goes on to the end of the
        // source.
        if (target->Write(block.data(), got) != 0)
            complete = false;
        remaining -= got;
    }
    // Part of the source must not take the place of an older whole copy.
    if (!complete)
        target->FileDelete();
    else if (target->Close() != 0)
        complete = false;
    // The target was deleted or closed just above, and a failed close fails the copy too, since
    // closing is where a created target takes its place; the source is closed last in every case.
    Close();
    return complete;
}

bool zFILE_FILE::FileDelete()
{
    // A file being created has no name of its own yet: dropping it deletes it, and an
    // older file of its name stays as it was.
    if (stream && !besideHost.empty()) {
        Discard();
        return true;
    }
    // No file is being created here, so closing only writes out what is pending before the host
    // removes the named file.
    Close();
    std::string host;
    if (!HostResolvePath(GetFullPath(), host))
        return false;
    return HostRemoveFile(host);
}

int zFILE_FILE::Create()
{
    if (file.empty()) {
        g_errorReporter.Report(zERR_WARNING, LoadResString(IDS_NO_FILENAME));
        return zERR_FILE_NO_NAME;
    }
    // Re-creating an open file must not leave its old stream behind.
    Close();
    // The new bytes go to a file beside the target (HostCreateBeside), and only a Close with no
    // error puts it in the target's place, so a failed write leaves the older file whole.
    const zSTRING full = GetFullPath();
    std::string host;
    std::string target;
    std::string beside;
    std::FILE* opened = nullptr;
    if (HostResolvePath(full, host)) {
        // Of the file a link points to.
        zTHostFileInfo info;
        const bool exists = HostGetInfo(host, info);
        // Renamed over, a read-only file would be replaced where opening it refuses.
        if (exists && (info.isReadOnly || info.isDirectory))
            errno = info.isDirectory ? EISDIR : EACCES;
        // A link is written through: the file it points to is replaced, and the link stays.
        else if (HostFollowLinks(host, exists, target))
            opened = HostCreateBeside(target, beside);
    }
    // An unresolved path, a read-only or folder target, a link not followed and a beside file not
    // made all end here, with nothing held yet.
    if (!opened)
        return ReportFileError(zFILE_OP_CREATE, full, zERR_FATAL);
    // targetHost is where Close will put the beside file; both are cleared again only by Close or
    // Discard.
    stream = opened;
    targetHost = target;
    besideHost = beside;
    writeError = 0;
    lastAccess = zACCESS_NONE;
    NoteFileOpened();
    // Each created file is reported only at a filter level above 9.
    if (g_errorReporter.GetFilterLevel() > 9)
        g_errorReporter.Report(zERR_MESSAGE, FormatResString(IDS_CREATED_FILE, file));
    // A created file is always open for writing; the buffer is taken only when useBuffer is set,
    // and the write block starts at 0 because the beside file starts empty.
    writeMode = true;
    if (useBuffer)
        buffer = AcquireWriteBuffer();
    StartWriteBlock(0);
    return 0;
}

int zFILE_FILE::Create(const zSTRING& path)
{
    const int result = SetPath(path);
    return result != 0 ? result : Create();
}

int zFILE_FILE::Open(bool write)
{
    // Opening an open file warns but returns 0, keeping the stream and mode it has, so write is
    // not looked at then.
    if (stream) {
        g_errorReporter.Report(zERR_WARNING, LoadResString(IDS_STILL_OPENED));
        return 0;
    }
    if (file.empty()) {
        g_errorReporter.Report(zERR_WARNING, LoadResString(IDS_NOTHING_TO_OPEN));
        return zERR_FILE_NO_NAME;
    }
    const zSTRING full = GetFullPath();
    std::string host;
    // "r+b" updates in place and never creates or truncates, so opening a missing file for writing
    // fails too.
    std::FILE* opened = HostResolvePath(full, host) ? HostOpenFile(host, write ? "r+b" : "rb") : nullptr;
    // Nothing is held yet, so a fatal report leaves the object closed and whole.
    if (!opened)
        return ReportFileError(zFILE_OP_OPEN, full, zERR_FATAL);
    stream = opened;
    lastAccess = zACCESS_NONE;
    writeMode = write;
    writeError = 0;
    // The read block starts empty at 0, so the first read fills it from the file's start.
    DropReadBlock(0);
    NoteFileOpened();
    if (write && useBuffer)
        buffer = AcquireWriteBuffer();
    if (write)
        StartWriteBlock(0);
    if (g_errorReporter.GetFilterLevel() > 9)
        g_errorReporter.Report(zERR_MESSAGE, FormatResString(IDS_OPENED_FILE, file));
    return 0;
}

int zFILE_FILE::Open(const zSTRING& path, bool write)
{
    const int result = SetPath(path);
    return result != 0 ? result : Open(write);
}

// An open stream counts as existing without asking the host.
bool zFILE_FILE::Exists()
{
    if (stream)
        return true;
    std::string host;
    return HostResolvePath(GetFullPath(), host) && HostExists(host);
}

int zFILE_FILE::Close()
{
    if (!stream)
        return 0;
    // A close while an exception unwinds drops a created file instead of putting it in its
    // target's place, so a job cut short never leaves a half-written target.
    if (!besideHost.empty() && std::uncaught_exceptions() > 0) {
        Discard();
        return zERR_FILE_UNKNOWN;
    }
    // The write block goes out before the buffer is flushed, so the stream is back at the logical
    // position first.
    SettleWriteBlock();
    // Some C runtimes (Wine's among them) answer fclose with success when its own last
    // flush failed: the flush is made and checked here. After a failed write the file is
    // lost already, and the flush would only say so again.
    if (writeError == 0 && (buffer || (writeMode && lastAccess != zACCESS_READ)))
        Flush();
    // A seek writes out what the stream holds, and says nothing of a failure but this. A
    // reader's error is its read's, said by the read already.
    if (writeMode && writeError == 0 && std::ferror(stream)) {
        const zSTRING full = GetFullPath();
        errno = EIO;
        writeError = ReportFileError(zFILE_OP_WRITE, full, zERR_ERROR);
    }
    if (buffer) {
        ReleaseWriteBuffer(buffer);
        buffer = nullptr;
    }
    // The result starts as the first write error, so a close after a failed write returns that
    // error and never puts a created file in place.
    int result = writeError;
    const int closed = std::fclose(stream);
    // errno is taken at once, since GetFullPath and the report below may change it.
    const int error = errno;
    // The stream is gone whether or not fclose succeeded.
    stream = nullptr;
    writeMode = false;
    lastAccess = zACCESS_NONE;
    writeError = 0;
    // Block positions are reset and the vectors swapped with empty ones, so a closed object holds
    // no block memory.
    DropReadBlock(0);
    std::vector<char>().swap(readBlock);
    writeBlockUsed = writeBlockNext = 0;
    writePosKnown = false;
    std::vector<char>().swap(writeBlock);
    NoteFileClosed();
    // A failed fclose is reported only when nothing went wrong before it.
    if (closed != 0 && result == 0) {
        const zSTRING full = GetFullPath();
        errno = error;
        result = ReportFileError(zFILE_OP_CLOSE, full, zERR_ERROR);
    }
    // The host paths are copied and cleared first, so the object is closed with nothing beside
    // pending whatever the replace does.
    const std::string beside = besideHost;
    const std::string target = targetHost;
    besideHost.clear();
    targetHost.clear();
    if (!beside.empty()) {
        zTHostKeptFiles kept;
        // If the replace fails, kept says where the older bytes and the whole new file were left,
        // and the error report points the user to them.
        if (result == 0 && !HostReplaceFile(beside, target, kept)) {
            const int refused = errno;
            const zSTRING full = GetFullPath();
            // A damaged target: where its older bytes and the whole new file are, the user's to take.
            const zSTRING note = kept.newFile.empty() ? zSTRING()
                                                      : FormatResString(IDS_FILE_ERROR_DAMAGED,
                                                                        zSTRING(kept.olderFile.c_str()),
                                                                        zSTRING(kept.newFile.c_str()));
            errno = refused;
            result = ReportFileError(zFILE_OP_WRITE, full, zERR_ERROR, note);
        }
        // After any failure the beside file is removed, unless the replace kept it as the new file
        // named in the report; it is released in every case.
        if (result != 0 && kept.newFile.empty())
            HostRemoveFile(beside);
        HostReleaseBeside(beside);
    }
    if (result == 0 && g_errorReporter.GetFilterLevel() > 9)
        g_errorReporter.Report(zERR_MESSAGE, FormatResString(IDS_CLOSED_FILE, file));
    return result;
}

// Drops a file being created: the buffered bytes are thrown away before the buffer goes back, the
// stream is closed with no flush and the beside file is removed, so the target stays as it was and
// nothing is reported.
void zFILE_FILE::Discard()
{
    if (buffer) {
        buffer->Reset();
        ReleaseWriteBuffer(buffer);
        buffer = nullptr;
    }
    std::fclose(stream);
    stream = nullptr;
    writeMode = false;
    lastAccess = zACCESS_NONE;
    writeError = 0;
    writeBlockUsed = writeBlockNext = 0;
    writePosKnown = false;
    std::vector<char>().swap(writeBlock);
    NoteFileClosed();
    HostRemoveFile(besideHost);
    HostReleaseBeside(besideHost);
    besideHost.clear();
    targetHost.clear();
}

void zFILE_FILE::FlushPending()
{
    // Positions and reads must see what still waits in the write buffer.
    if (buffer && buffer->GetSize() > 0)
        Flush();
}

void zFILE_FILE::BeforeRead()
{
    // A stream switching from writing to reading must be flushed in between.
    if (lastAccess == zACCESS_WRITE && std::fflush(stream) != 0 && writeError == 0)
        ReportWriteError(errno);
    // lastAccess holds the stream's direction; Flush, Size and a successful Seek set it to none,
    // after which no switch is needed.
    lastAccess = zACCESS_READ;
}

void zFILE_FILE::BeforeWrite()
{
    // ... and from reading to writing be positioned.
    if (lastAccess == zACCESS_READ)
        std::fseek(stream, 0, SEEK_CUR);
    lastAccess = zACCESS_WRITE;
}

// Goes through Seek, so a position inside the read or write block moves no stream.
int zFILE_FILE::Reset()
{
    return Seek(0);
}

long zFILE_FILE::Size()
{
    if (!stream) {
        ReportNotOpen();
        return 0;
    }
    // What is pending is written out first, so the end seen counts it; the position is restored
    // afterwards, and the seeks count as positioning.
    FlushPending();
    SettleWriteBlock();
    const long current = std::ftell(stream);
    std::fseek(stream, 0, SEEK_END);
    const long size = std::ftell(stream);
    std::fseek(stream, current, SEEK_SET);
    lastAccess = zACCESS_NONE;
    return size;
}

long zFILE_FILE::Pos()
{
    if (!stream) {
        ReportNotOpen();
        return 0;
    }
    // While reading through the block, the position comes from the block alone: start 65536 with
    // 100 bytes taken gives 65636, with no stream call.
    if (ReadsThroughBlock())
        return readBlockStart + static_cast<long>(readBlockNext);
    if (WritesThroughBlock()) {
        // With the write position unknown (after a settle or a failed write), ftell starts a new
        // empty block there; a negative ftell is returned as it is.
        if (!writePosKnown) {
            const long position = std::ftell(stream);
            if (position < 0)
                return position;
            StartWriteBlock(position);
            streamPos = position;
        }
        return writeBlockStart + static_cast<long>(writeBlockNext);
    }
    FlushPending();
    return std::ftell(stream);
}

int zFILE_FILE::Seek(long position)
{
    if (!stream)
        return ReportNotOpen();
    if (ReadsThroughBlock()) {
        // A target inside the bytes read, their end included, only moves the offset: with start 0
        // and 65536 used, Seek(65536) stays in the block and the next read refills it from 65536.
        if (position >= readBlockStart && position - readBlockStart <= static_cast<long>(readBlockUsed)) {
            readBlockNext = static_cast<std::size_t>(position - readBlockStart);
            readAtEnd = false;
            return 0;
        }
        // Any other target moves the stream, and the block starts over there empty.
        if (std::fseek(stream, position, SEEK_SET) != 0)
            return FileErrorCode(errno);
        DropReadBlock(position);
        return 0;
    }
    if (WritesThroughBlock()) {
        // Inside the part of the block already written only the offset moves, so a later write
        // overwrites those bytes in memory.
        if (writePosKnown && position >= writeBlockStart &&
            position - writeBlockStart <= static_cast<long>(writeBlockUsed)) {
            writeBlockNext = static_cast<std::size_t>(position - writeBlockStart);
            return 0;
        }
        // The block's start is then the caller's place, which a refused seek leaves as it was.
        const int flushed = FlushWriteBlock();
        streamPos = -1;
        if (flushed != 0) {
            writePosKnown = false;
            return flushed;
        }
    }
    FlushPending();
    if (std::fseek(stream, position, SEEK_SET) != 0) {
        const int error = errno;
        // The seek wrote out what the stream held, and the disk refused it.
        if (std::ferror(stream) && writeError == 0) {
            const zSTRING full = GetFullPath();
            errno = WriteFailureErrno(error, full);
            writeError = ReportFileError(zFILE_OP_WRITE, full, zERR_ERROR);
            return writeError;
        }
        return FileErrorCode(error);
    }
    lastAccess = zACCESS_NONE;
    // After a stream seek the write block starts empty at the new position, which the stream now
    // stands at.
    if (WritesThroughBlock()) {
        StartWriteBlock(position);
        streamPos = position;
    }
    return 0;
}

// The stream's end flag can be set while the block still holds bytes, so reading through the block
// keeps an end flag of its own.
bool zFILE_FILE::Eof()
{
    if (ReadsThroughBlock())
        return readAtEnd;
    return !stream || std::feof(stream) != 0;
}

// An empty block anchored at position: the next read fills it from there.
void zFILE_FILE::DropReadBlock(long position)
{
    readBlockStart = position;
    readBlockUsed = 0;
    readBlockNext = 0;
    readAtEnd = false;
}

void zFILE_FILE::ReportReadError()
{
    // errno is saved around GetFullPath so the report gives the read's own cause; a read failure
    // is only a warning.
    const int error = errno;
    const zSTRING full = GetFullPath();
    errno = error;
    ReportFileError(zFILE_OP_READ, full, zERR_WARNING);
}

bool zFILE_FILE::FillReadBlock()
{
    // The new block starts where the last one ended, which is where the stream stands after the
    // last fread.
    readBlockStart += static_cast<long>(readBlockUsed);
    readBlockUsed = 0;
    readBlockNext = 0;
    // The block memory is made on first use and kept until Close.
    if (readBlock.empty())
        readBlock.resize(kReadBlock);
    // A short block still counts as data; only zero bytes read means the end or an error.
    readBlockUsed = std::fread(readBlock.data(), 1, readBlock.size(), stream);
    if (readBlockUsed > 0)
        return true;
    if (std::ferror(stream))
        ReportReadError();
    // An error ends the reading as the end does: nothing more is to be had.
    readAtEnd = true;
    return false;
}

int zFILE_FILE::GetStats(zTFileStats& stats)
{
    // Pending bytes are written out to the stream before the host is asked.
    if (stream) {
        FlushPending();
        SettleWriteBlock();
    }
    const zSTRING full = GetFullPath();
    std::string host;
    zTHostFileInfo info;
    if (!HostResolvePath(full, host) || !HostGetInfo(host, info))
        return ReportFileError(zFILE_OP_READ, full, zERR_WARNING);
    stats.size = static_cast<long>(info.size);
    std::tm local{};
    // The date is filled only when the local-time conversion succeeds, else left as the caller had
    // it; tm_year counts from 1900 and tm_mon from 0.
    if (HostLocalTime(info.modified, local)) {
        stats.modifyDate.year = static_cast<std::uint32_t>(local.tm_year + 1900);
        stats.modifyDate.month = static_cast<std::uint16_t>(local.tm_mon + 1);
        stats.modifyDate.day = static_cast<std::uint16_t>(local.tm_mday);
        stats.modifyDate.hour = static_cast<std::uint16_t>(local.tm_hour);
        stats.modifyDate.minute = static_cast<std::uint16_t>(local.tm_min);
        stats.modifyDate.second = static_cast<std::uint16_t>(local.tm_sec);
    }
    return 0;
}

int zFILE_FILE::Write(const char* text)
{
    // A null or empty string writes nothing and returns 0, without the warning an empty write of
    // bytes gives; the zSTRING overload below does the same.
    if (!text || !*text)
        return 0;
    return Write(static_cast<const void*>(text), static_cast<long>(std::strlen(text)));
}

int zFILE_FILE::Write(const zSTRING& text)
{
    if (text.empty())
        return 0;
    return Write(static_cast<const void*>(text.data()), static_cast<long>(text.size()));
}

int zFILE_FILE::Write(const void* data, long count)
{
    // A zero-byte write warns and returns success, even with no stream open.
    if (count == 0) {
        g_errorReporter.Report(zERR_WARNING, LoadResString(IDS_WRITE_NOTHING));
        return 0;
    }
    if (!stream)
        return ReportNotOpen();
    // A negative count or null data is an error with errno EINVAL.
    if (count < 0 || !data) {
        errno = EINVAL;
        return ReportFileError(zFILE_OP_WRITE, GetFullPath(), zERR_ERROR);
    }
    if (buffer) {
        // Written out when full, so a long writer holds no more than the buffer's size.
        if (buffer->GetSize() + static_cast<unsigned long>(count) > zFILE_WRITE_BUFFER_SIZE) {
            const int result = Flush();
            if (result != 0)
                return result;
        }
        // A write longer than the whole buffer skips it after the flush and goes through the block
        // or to the stream.
        if (count <= zFILE_WRITE_BUFFER_SIZE) {
            buffer->Write(data, static_cast<std::uint32_t>(count));
            return 0;
        }
    }
    if (WritesThroughBlock())
        return WriteThroughBlock(data, count);
    return WriteToStream(data, count);
}

int zFILE_FILE::WriteToStream(const void* data, long count)
{
    BeforeWrite();
    // A short fwrite is reported through ReportWriteError, so only the first failure is said.
    if (std::fwrite(data, 1, static_cast<std::size_t>(count), stream) != static_cast<std::size_t>(count))
        return ReportWriteError(errno);
    return 0;
}

long zFILE_FILE::Read(void* data, long count)
{
    if (!stream) {
        ReportNotOpen();
        return 0;
    }
    // A non-positive count or null data reads nothing and reports nothing.
    if (count <= 0 || !data)
        return 0;
    if (ReadsThroughBlock()) {
        char* out = static_cast<char*>(data);
        const std::size_t wanted = static_cast<std::size_t>(count);
        std::size_t got = 0;
        while (got < wanted) {
            // With the block used up, a rest under kReadBlock refills it; a longer rest is read
            // straight into the caller's memory and the empty block moved past it, so a
            // 100000-byte read at a block's end is one fread of 100000.
            if (readBlockNext == readBlockUsed) {
                const std::size_t rest = wanted - got;
                if (rest < kReadBlock) {
                    if (!FillReadBlock())
                        break;
                } else {
                    const std::size_t direct = std::fread(out + got, 1, rest, stream);
                    DropReadBlock(readBlockStart + static_cast<long>(readBlockUsed + direct));
                    got += direct;
                    // A short direct read ends the reading as an empty refill does.
                    if (direct < rest) {
                        if (std::ferror(stream))
                            ReportReadError();
                        readAtEnd = true;
                    }
                    break;
                }
            }
            const std::size_t take = std::min(readBlockUsed - readBlockNext, wanted - got);
            std::memcpy(out + got, readBlock.data() + readBlockNext, take);
            readBlockNext += take;
            got += take;
        }
        return static_cast<long>(got);
    }
    // Outside the block, pending writes are settled and the stream switched to reading before the
    // fread.
    FlushPending();
    SettleWriteBlock();
    BeforeRead();
    const std::size_t got = std::fread(data, 1, static_cast<std::size_t>(count), stream);
    if (got < static_cast<std::size_t>(count) && std::ferror(stream))
        ReportReadError();
    return static_cast<long>(got);
}

// Gathers bytes up to the next '\n' across refills, drops NUL bytes and takes the '\n' too; it
// returns whether any byte was seen, so a lone "\n" is a line and a block at its end gives false.
bool zFILE_FILE::ReadLineFromBlock(std::string& text)
{
    bool any = false;
    for (;;) {
        if (readBlockNext == readBlockUsed && !FillReadBlock())
            return any;
        any = true;
        const char* begin = readBlock.data() + readBlockNext;
        const std::size_t available = readBlockUsed - readBlockNext;
        const char* end = static_cast<const char*>(std::memchr(begin, '\n', available));
        const std::size_t length = end ? static_cast<std::size_t>(end - begin) : available;
        // The NUL test runs first, so the byte-by-byte copy is done only for a piece that holds
        // one.
        if (std::memchr(begin, '\0', length)) {
            for (std::size_t i = 0; i < length; ++i) {
                if (begin[i] != '\0')
                    text += begin[i];
            }
        } else {
            text.append(begin, length);
        }
        if (end) {
            readBlockNext += length + 1;
            return true;
        }
        readBlockNext += length;
    }
}

// Returns 0 with a line and 1 at the end or with no stream; line is emptied in every case.
int zFILE_FILE::ReadLine(zSTRING& line)
{
    line.clear();
    if (!stream) {
        ReportNotOpen();
        return 1;
    }
    std::string text;
    bool any = false;
    if (ReadsThroughBlock()) {
        any = ReadLineFromBlock(text);
    } else {
        FlushPending();
        SettleWriteBlock();
        BeforeRead();
        int c;
        while ((c = std::getc(stream)) != EOF) {
            any = true;
            if (c == '\n')
                break;
            if (c != '\0')
                text += static_cast<char>(c);
        }
        // A read error is reported only when nothing at all was read.
        if (!any && std::ferror(stream))
            ReportReadError();
    }
    if (!any)
        return 1;
    // All trailing CR and LF bytes go: "abc\r\n" and "abc\r\r" both give "abc".
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    line = text;
    return 0;
}

zSTRING zFILE_FILE::ReadLineContaining(const zSTRING& text)
{
    zSTRING line;
    while (ReadLine(line) == 0) {
        if (line.find(text) != std::string::npos)
            return line;
    }
    return zSTRING();
}

long zFILE_FILE::ReadBlock(zSTRING& block, long count)
{
    block.clear();
    if (count <= 0)
        return 0;
    std::string bytes(static_cast<std::size_t>(count), '\0');
    const long got = Read(&bytes[0], count);
    // A short read shrinks block to the bytes read; a negative result leaves it empty.
    bytes.resize(static_cast<std::size_t>(std::max(got, 0L)));
    block = bytes;
    return got;
}

zSTRING zFILE_FILE::ReadNextLine()
{
    zSTRING line;
    ReadLine(line);
    return line;
}

// Copies the file to a ".bak" beside it, creates the file again and writes the backup's first
// bytes, then text, then the backup's bytes after the replaced ones; a 100-byte file with position
// 10, replacedLength 5 and text "xyz" gives bytes 0–9, "xyz", bytes 15–99: 98 bytes.
int zFILE_FILE::UpdateThroughBackup(long position, const zSTRING& text, long replacedLength)
{
    zFILE_VDFS backup(GetPath());
    backup.SetExt("bak");
    if (!FileCopy(&backup))
        return zERR_FILE_UNKNOWN;
    int result = backup.Open(false);
    if (result != 0)
        return result;
    result = Create();
    if (result != 0)
        return result;
    const long size = backup.Size();
    if (g_errorReporter.GetFilterLevel() > 3) {
        char kilobytes[64];
        std::snprintf(kilobytes, sizeof kilobytes, "%.3f", (size + 1) / 1024.0);
        g_errorReporter.Report(zERR_MESSAGE, FormatResString(IDS_UPDATING_SOURCE, kilobytes));
    }
    std::vector<char> block(static_cast<std::size_t>(size) + 1);
    // Positions past the end are taken as the end: nothing is read beyond the backup.
    const long head = std::clamp(position, 0L, size);
    // The skip is capped at what follows head: position 95 and replacedLength 20 in a 100-byte
    // file give head 95 and skip 5.
    const long skip = std::clamp(replacedLength, 0L, size - head);
    // Only the first write error is kept, but the backup is still read, so its position moves past
    // the bytes copied.
    auto copy = [&](long count) {
        const long got = count > 0 ? backup.Read(block.data(), count) : 0;
        if (got > 0 && result == 0)
            result = Write(block.data(), got);
    };
    copy(head);
    const int written = Write(text);
    if (result == 0)
        result = written;
    zSTRING skipped;
    // Reading the replaced bytes moves the backup past them.
    backup.ReadBlock(skipped, skip);
    // The rest is measured from the backup's real position, so the copy ends at its end even after
    // a short read.
    copy(size - backup.Pos());
    // The close is where the rebuilt file takes the original's place, so its failure is the result
    // too.
    const int closed = Close();
    if (result == 0)
        result = closed;
    backup.Close();
    return result;
}

int zFILE_FILE::Flush()
{
    if (!stream)
        return 0;
    // The write block is settled first, so the stream stands at the logical position before the
    // buffer's bytes go there.
    int result = SettleWriteBlock();
    if (result != 0)
        return result;
    if (buffer && buffer->GetSize() > 0) {
        const std::size_t size = buffer->GetSize();
        BeforeWrite();
        const std::size_t written = std::fwrite(buffer->GetBuffer(), 1, size, stream);
        // The buffer is emptied even after a short fwrite, so no byte is written twice.
        buffer->Reset();
        if (written != size)
            result = ReportWriteError(errno);
    }
    // A failed fflush is reported only when nothing failed before it.
    if (std::fflush(stream) != 0 && result == 0)
        result = ReportWriteError(errno);
    lastAccess = zACCESS_NONE;
    return result;
}

// The stream is taken to stand at position, which streamPos records.
void zFILE_FILE::StartWriteBlock(long position)
{
    writeBlockStart = position;
    writeBlockUsed = 0;
    writeBlockNext = 0;
    writePosKnown = true;
    streamPos = position;
}

int zFILE_FILE::ReportWriteError(int error)
{
    // The first refusal lost the file; every write after it would only say so again.
    if (writeError != 0)
        return writeError;
    const zSTRING full = GetFullPath();
    errno = WriteFailureErrno(error, full);
    writeError = ReportFileError(zFILE_OP_WRITE, full, zERR_ERROR);
    return writeError;
}

int zFILE_FILE::WriteThroughBlock(const void* data, long count)
{
    // With the position unknown, Pos() starts a block at ftell; if ftell fails, the bytes go
    // straight to the stream.
    if (!writePosKnown && Pos() < 0)
        return WriteToStream(data, count);
    const std::size_t size = static_cast<std::size_t>(count);
    // A write of a block or more, or one that would run past the block's end from the current
    // offset, sends the block out first.
    if (size >= kWriteBlock || writeBlockNext + size > kWriteBlock) {
        const int result = FlushWriteBlock();
        if (result != 0)
            return result;
    }
    // The large write goes to writeBlockStart, where the flush left the logical position, and a
    // new empty block follows it: at 1000, a 70000-byte write leaves the block at 71000.
    if (size >= kWriteBlock) {
        const long position = writeBlockStart;
        // The seek is skipped when the stream already stands there.
        if (streamPos != position && std::fseek(stream, position, SEEK_SET) != 0) {
            writePosKnown = false;
            return ReportWriteError(errno);
        }
        const int result = WriteToStream(data, count);
        if (result != 0) {
            writePosKnown = false;
            streamPos = -1;
            return result;
        }
        StartWriteBlock(position + count);
        return 0;
    }
    if (writeBlock.empty())
        writeBlock.resize(kWriteBlock);
    std::memcpy(writeBlock.data() + writeBlockNext, data, size);
    writeBlockNext += size;
    // Used keeps the furthest byte written, so a short write after a seek back inside the block
    // does not shorten it.
    writeBlockUsed = std::max(writeBlockUsed, writeBlockNext);
    return 0;
}

int zFILE_FILE::FlushWriteBlock()
{
    // Writes bytes start to start+used, then moves the block's start to the logical position
    // start+next, which lies before the written end after a seek back; streamPos then records
    // start+used so the next write seeks.
    if (writeBlockUsed == 0)
        return 0;
    const long start = writeBlockStart;
    const std::size_t size = writeBlockUsed;
    writeBlockStart += static_cast<long>(writeBlockNext);
    writeBlockUsed = 0;
    writeBlockNext = 0;
    // After a failed write the file is lost already: the rest would only say so again.
    if (writeError != 0)
        return writeError;
    if (streamPos != start) {
        if (std::fseek(stream, start, SEEK_SET) != 0) {
            streamPos = -1;
            return ReportWriteError(errno);
        }
        // A seek is a positioning, so no direction switch is needed after it.
        lastAccess = zACCESS_NONE;
    }
    BeforeWrite();
    if (std::fwrite(writeBlock.data(), 1, size, stream) != size) {
        streamPos = -1;
        return ReportWriteError(errno);
    }
    streamPos = start + static_cast<long>(size);
    return 0;
}

int zFILE_FILE::SettleWriteBlock()
{
    if (!WritesThroughBlock() || !writePosKnown)
        return 0;
    // After writing the block out, the stream is moved back to the logical position and the block
    // given up, so plain stream reads and writes follow on: bytes 0–99 written and a seek back to
    // 40 send 100 bytes, then seek to 40.
    const long position = writeBlockStart + static_cast<long>(writeBlockNext);
    const int result = FlushWriteBlock();
    writePosKnown = false;
    if (result == 0 && streamPos != position) {
        // Whether or not the seek succeeds, streamPos becomes unknown and the next block write
        // asks Pos for a new start.
        if (std::fseek(stream, position, SEEK_SET) == 0)
            lastAccess = zACCESS_NONE;
    }
    streamPos = -1;
    return result;
}
