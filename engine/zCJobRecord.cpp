// The record of a job's changes, for the recovery after a kill.
#include "zCJobRecord.h"

#include <cerrno>
#include <cstdio>

#include "HostFileSystem.h"
#include "HostListingKeeper.h"
#include "LittleEndian.h"
#include "zCCrc.h"
#include "zFileSystem.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

const unsigned char kMagic[4] = {'T', 'V', 'J', 'R'};
// The first version kept no stamps in its end; it is still read.
const std::uint32_t kFirstVersion = 1;
const std::uint32_t kVersion = 2;
const std::size_t kHeaderSize = sizeof kMagic + 4;
const std::size_t kItemHead = 5;

const unsigned char kMadeFile = 'S';
const unsigned char kMadeFolder = 'D';
const unsigned char kEnd = 'E';
const unsigned char kCommitted = 'C';
const unsigned char kWaiting = 'W';
const unsigned char kLeftovers = 'L';
const std::size_t kStampSize = 1 + 4 * 8;

const char kRecordStem[] = "job";
const char kRecordEnding[] = ".rec";

void PutU32(std::string& out, std::uint32_t value)
{
    unsigned char bytes[4];
    zPutLE32(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void PutU64(std::string& out, std::uint64_t value)
{
    PutU32(out, static_cast<std::uint32_t>(value));
    PutU32(out, static_cast<std::uint32_t>(value >> 32));
}

void PutString(std::string& out, const std::string& text)
{
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

void PutStamp(std::string& out, const zTHostFileStamp& stamp)
{
    out += static_cast<char>((stamp.exists ? 1 : 0) | (stamp.isDirectory ? 2 : 0) | (stamp.hasId ? 4 : 0));
    PutU64(out, static_cast<std::uint64_t>(stamp.size));
    PutU64(out, static_cast<std::uint64_t>(stamp.modified));
    PutU64(out, stamp.device);
    PutU64(out, stamp.index);
}

// Reads fields off a span, each checked against the bytes left.
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : at(data), left(size) {}

    bool U8(unsigned char& value)
    {
        if (left < 1)
            return false;
        value = *at++;
        --left;
        return true;
    }
    bool U32(std::uint32_t& value)
    {
        if (left < 4)
            return false;
        value = zGetLE32(at);
        at += 4;
        left -= 4;
        return true;
    }
    bool Bytes(std::size_t count, std::string& text)
    {
        if (count > left)
            return false;
        text.assign(reinterpret_cast<const char*>(at), count);
        at += count;
        left -= count;
        return true;
    }
    bool U64(std::uint64_t& value)
    {
        std::uint32_t low = 0, high = 0;
        if (!U32(low) || !U32(high))
            return false;
        value = static_cast<std::uint64_t>(high) << 32 | low;
        return true;
    }
    bool String(std::string& text)
    {
        std::uint32_t length = 0;
        return U32(length) && Bytes(length, text);
    }
    bool Stamp(zTHostFileStamp& stamp)
    {
        unsigned char flags = 0;
        std::uint64_t size = 0, modified = 0;
        if (!U8(flags) || flags > 7 || !U64(size) || !U64(modified) || !U64(stamp.device) || !U64(stamp.index))
            return false;
        stamp.exists = (flags & 1) != 0;
        stamp.isDirectory = (flags & 2) != 0;
        stamp.hasId = (flags & 4) != 0;
        stamp.size = static_cast<std::int64_t>(size);
        stamp.modified = static_cast<std::int64_t>(modified);
        return true;
    }
    // A count of items that each take at least itemSize bytes: never more than fit.
    bool Count(std::size_t itemSize, std::uint32_t& count) { return U32(count) && count <= left / itemSize; }
    std::size_t Left() const { return left; }

private:
    const unsigned char* at;
    std::size_t left;
};

// A path is never empty and holds no zero byte.
bool IsPath(const std::string& text)
{
    return !text.empty() && text.find('\0') == std::string::npos;
}

bool ParseEnd(const unsigned char* data, std::size_t size, std::uint32_t version, zTJobEnd& end)
{
    if (size < 4 || zGetLE32(data + size - 4) != Crc32Buffer(data, size - 4, 0))
        return false;
    Reader in(data, size - 4);
    std::uint32_t count = 0;
    const bool stamped = version != kFirstVersion;
    if (!in.String(end.folder) || !in.Count(13 + (stamped ? 2 * kStampSize : 0), count))
        return false;
    end.files.resize(count);
    for (zTJobEndFile& file : end.files) {
        unsigned char inPlace = 0;
        if (!in.String(file.target) || !in.String(file.scratch) || !in.String(file.aside) || !in.U8(inPlace) ||
            !IsPath(file.target) || !IsPath(file.scratch) || inPlace > 1 || (inPlace && file.aside.empty()))
            return false;
        file.inPlace = inPlace != 0;
        file.stamped = stamped;
        if (stamped && !(in.Stamp(file.older) && in.Stamp(file.left)))
            return false;
    }
    if (!in.Count(8, count))
        return false;
    end.removed.resize(count);
    for (zTJobEndRemoval& removal : end.removed) {
        if (!in.String(removal.path) || !in.String(removal.aside) || !IsPath(removal.path) || !IsPath(removal.aside))
            return false;
    }
    if (!in.Count(4, count))
        return false;
    end.folders.resize(count);
    for (std::string& folder : end.folders) {
        if (!in.String(folder) || !IsPath(folder))
            return false;
    }
    return in.Left() == 0;
}

bool ParseWaiting(const unsigned char* data, std::size_t size, std::vector<zTJobWaiting>& waiting)
{
    Reader in(data, size);
    std::uint32_t count = 0;
    if (!in.Count(8, count))
        return false;
    waiting.assign(count, zTJobWaiting());
    for (zTJobWaiting& thing : waiting) {
        if (!in.String(thing.target) || !in.String(thing.where) || !IsPath(thing.target) || !IsPath(thing.where))
            return false;
    }
    return in.Left() == 0;
}

bool ParseLeftovers(const unsigned char* data, std::size_t size, std::vector<std::string>& paths)
{
    Reader in(data, size);
    std::uint32_t count = 0;
    if (!in.Count(4, count))
        return false;
    paths.assign(count, std::string());
    for (std::string& path : paths) {
        if (!in.String(path) || !IsPath(path))
            return false;
    }
    return in.Left() == 0;
}

// A write the disk cut short may carry a stale reason (Wine's runtime): path's disk says.
bool WriteAll(int handle, const std::string& bytes, const std::string& hostPath)
{
    for (std::size_t done = 0; done < bytes.size();) {
#ifdef _WIN32
        const int put = _write(handle, bytes.data() + done, static_cast<unsigned>(bytes.size() - done));
#else
        const ssize_t put = write(handle, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
#endif
        if (put <= 0) {
            errno = WriteFailureErrno(put == 0 ? ENOSPC : errno, zSTRING(hostPath.c_str()));
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool ToDisk(int handle)
{
#ifdef _WIN32
    return _commit(handle) == 0;
#else
    return fsync(handle) == 0;
#endif
}

void CloseRecordFile(int handle)
{
#ifdef _WIN32
    _close(handle);
#else
    close(handle);
#endif
}

// Opens (or makes) the file held for this process alone: another program that holds it
// makes this fail, and a record held so belongs to a job still running.
int OpenHeld(const std::string& hostPath, bool create)
{
#ifdef _WIN32
    int handle = -1;
    const int flags = _O_RDWR | _O_BINARY | (create ? _O_CREAT | _O_EXCL : 0);
    const errno_t failed = _sopen_s(&handle, hostPath.c_str(), flags, _SH_DENYRW, _S_IREAD | _S_IWRITE);
    if (failed != 0) {
        errno = failed;
        return -1;
    }
    return handle;
#else
    const int handle = open(hostPath.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT | O_EXCL : 0), 0666);
    if (handle == -1)
        return -1;
    if (flock(handle, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(handle);
        errno = error == EWOULDBLOCK ? EACCES : error;
        return -1;
    }
    return handle;
#endif
}

bool ReadAll(int handle, std::string& bytes)
{
    bytes.clear();
    char block[16384];
    for (;;) {
#ifdef _WIN32
        const int got = _read(handle, block, sizeof block);
#else
        const ssize_t got = read(handle, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
#endif
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes.append(block, static_cast<std::size_t>(got));
    }
}

} // namespace

zCJobRecord::~zCJobRecord()
{
    Close();
}

bool zCJobRecord::Create(const std::string& hostDir)
{
    Close();
    const std::string stem = HostJoinPath(hostDir, kRecordStem);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = HostNameBeside(stem, kRecordEnding);
        handle = OpenHeld(candidate, true);
        if (handle != -1) {
            path = candidate;
            break;
        }
        if (errno != EEXIST)
            return false;
    }
    if (handle == -1)
        return false;
    HostForgetListingOf(path);
    std::string header(reinterpret_cast<const char*>(kMagic), sizeof kMagic);
    PutU32(header, kVersion);
    if (!WriteAll(handle, header, path)) {
        const int error = errno;
        Remove();
        errno = error;
        return false;
    }
    return true;
}

bool zCJobRecord::TakeOver(const std::string& hostPath, zTJobRecordContents& contents)
{
    Close();
    contents = zTJobRecordContents();
    handle = OpenHeld(hostPath, false);
    if (handle == -1)
        return false;
    path = hostPath;
    std::string bytes;
    if (!ReadAll(handle, bytes)) {
        Close();
        return false;
    }
    // A record cut before its header was whole lists nothing: it is simply removed.
    Parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), contents);
    return true;
}

bool zCJobRecord::Append(unsigned char tag, const std::string& payload, bool toDisk)
{
    if (handle == -1) {
        errno = EBADF;
        return false;
    }
    std::string item(1, static_cast<char>(tag));
    PutU32(item, static_cast<std::uint32_t>(payload.size()));
    item += payload;
    return WriteAll(handle, item, path) && (!toDisk || ToDisk(handle));
}

bool zCJobRecord::NoteFile(const std::string& hostPath)
{
    return Append(kMadeFile, hostPath, false);
}

bool zCJobRecord::NoteFolder(const std::string& hostPath)
{
    return Append(kMadeFolder, hostPath, false);
}

bool zCJobRecord::WriteEnd(const zTJobEnd& end)
{
    std::string payload;
    PutString(payload, end.folder);
    PutU32(payload, static_cast<std::uint32_t>(end.files.size()));
    for (const zTJobEndFile& file : end.files) {
        PutString(payload, file.target);
        PutString(payload, file.scratch);
        PutString(payload, file.aside);
        payload += static_cast<char>(file.inPlace ? 1 : 0);
        PutStamp(payload, file.older);
        PutStamp(payload, file.left);
    }
    PutU32(payload, static_cast<std::uint32_t>(end.removed.size()));
    for (const zTJobEndRemoval& removal : end.removed) {
        PutString(payload, removal.path);
        PutString(payload, removal.aside);
    }
    PutU32(payload, static_cast<std::uint32_t>(end.folders.size()));
    for (const std::string& folder : end.folders)
        PutString(payload, folder);
    PutU32(payload, Crc32Buffer(payload.data(), payload.size(), 0));
    return Append(kEnd, payload, true);
}

bool zCJobRecord::MarkCommitted()
{
    return Append(kCommitted, std::string(), true);
}

bool zCJobRecord::NoteWaiting(const std::vector<zTJobWaiting>& waiting)
{
    std::string payload;
    PutU32(payload, static_cast<std::uint32_t>(waiting.size()));
    for (const zTJobWaiting& thing : waiting) {
        PutString(payload, thing.target);
        PutString(payload, thing.where);
    }
    return Append(kWaiting, payload, true);
}

bool zCJobRecord::NoteLeftovers(const std::vector<std::string>& paths)
{
    std::string payload;
    PutU32(payload, static_cast<std::uint32_t>(paths.size()));
    for (const std::string& path : paths)
        PutString(payload, path);
    return Append(kLeftovers, payload, true);
}

bool zCJobRecord::Remove()
{
    if (handle == -1)
        return true;
#ifdef _WIN32
    // Held without sharing, the file cannot be removed before it is let go.
    Close();
    const bool removed = std::remove(path.c_str()) == 0 || errno == ENOENT;
#else
    // Removed while still held, so that no other start takes it in between.
    const bool removed = unlink(path.c_str()) == 0 || errno == ENOENT;
    Close();
#endif
    HostForgetListingOf(path);
    return removed;
}

void zCJobRecord::Close()
{
    if (handle != -1)
        CloseRecordFile(handle);
    handle = -1;
}

bool zCJobRecord::Parse(const unsigned char* data, std::size_t size, zTJobRecordContents& contents)
{
    contents = zTJobRecordContents();
    Reader in(data, size);
    std::string magic;
    std::uint32_t version = 0;
    if (!in.Bytes(sizeof kMagic, magic) || magic.compare(0, sizeof kMagic, reinterpret_cast<const char*>(kMagic),
                                                         sizeof kMagic) != 0 ||
        !in.U32(version) || (version != kVersion && version != kFirstVersion))
        return false;
    const unsigned char* at = data + kHeaderSize;
    // Items as far as they are whole: a kill cuts only the last.
    while (in.Left() >= 1) {
        unsigned char tag = 0;
        std::uint32_t length = 0;
        in.U8(tag);
        std::string payload;
        if (!in.U32(length) || !in.Bytes(length, payload)) {
            // An end begun but cut: its renames may have begun, as a whole one says.
            contents.endDamaged = contents.endDamaged || (tag == kEnd && !contents.hasEnd);
            break;
        }
        const unsigned char* bytes = at + kItemHead;
        at = bytes + length;
        if ((tag == kMadeFile || tag == kMadeFolder) && IsPath(payload)) {
            (tag == kMadeFile ? contents.madeFiles : contents.madeFolders).push_back(payload);
        } else if (tag == kEnd && !contents.hasEnd && !contents.endDamaged) {
            // Whole but damaged, it is skipped: a committed mark may still follow.
            zTJobEnd end;
            contents.hasEnd = ParseEnd(bytes, length, version, end);
            contents.endDamaged = !contents.hasEnd;
            if (contents.hasEnd)
                contents.end = std::move(end);
        } else if (tag == kCommitted && (contents.hasEnd || contents.endDamaged) && !contents.committed &&
                   length == 0) {
            contents.committed = true;
        } else if (tag == kWaiting) {
            if (!ParseWaiting(bytes, length, contents.waiting))
                break;
            contents.hasWaiting = true;
        } else if (tag == kLeftovers) {
            if (!ParseLeftovers(bytes, length, contents.leftovers))
                break;
            contents.hasLeftovers = true;
        } else {
            break;
        }
    }
    return true;
}

bool zCJobRecord::IsRecordName(const std::string& name)
{
    std::string stem;
    return HostNameBesideOf(name, kRecordEnding, stem) && stem == kRecordStem;
}
