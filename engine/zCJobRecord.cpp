// The record of a job's changes, for the recovery after a kill.
#include "zCJobRecord.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "HostFileSystem.h"
#include "HostListingKeeper.h"
#include "JobEndFiles.h"
#include "LittleEndian.h"
#include "zCCrc.h"
#include "zCJobKnownPlaces.h"
#include "zFileSystem.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

const unsigned char kMagic[4] = {'T', 'V', 'J', 'R'};
// The first version kept no stamps in its end, and the first two no checksum but the end's;
// both are still read.
const std::uint32_t kFirstVersion = 1;
const std::uint32_t kSecondVersion = 2;
const std::uint32_t kVersion = 3;
const std::size_t kOlderHeaderSize = sizeof kMagic + 4;
const std::size_t kHeaderSize = kOlderHeaderSize + 4;
const std::size_t kItemHead = 5;
const std::size_t kItemCheck = 4;

const unsigned char kMadeFile = 'S';
const unsigned char kMadeFolder = 'D';
const unsigned char kEnd = 'E';
const unsigned char kCommitted = 'C';
const unsigned char kWaiting = 'W';
const unsigned char kLeftovers = 'L';
const unsigned char kNotMade = 'U';
const unsigned char kPlaced = 'P';
const unsigned char kRefused = 'R';
const std::size_t kStampSize = 1 + 4 * 8;

const char kRecordStem[] = "job";
// The first digits of a record's name: every name its job makes beside a file begins with them.
const std::size_t kTagDigits = 16;
const std::size_t kOlderTagDigits = 5;
// Each name of a job has digits of its own after the tag.
const std::size_t kNameDigits = 3;
const char kRecordEnding[] = ".rec";
const char kCopyEnding[] = ".end";
const char kPlacesEnding[] = ".fld";  // four letters, as every name beside another
const unsigned char kFirstPlacesMagic[4] = {'T', 'V', 'J', 'A'};
const unsigned char kPlacesMagic[4] = {'T', 'V', 'J', 'B'};

using zJobEnd::IsPath;
using zJobEnd::PutPaths;
using zJobEnd::PutStamp;
using zJobEnd::PutString;
using zJobEnd::PutU32;
using Reader = zJobEnd::FieldReader;

bool ParseEnd(const unsigned char* data, std::size_t size, std::uint32_t version, zTJobEnd& end)
{
    if (size < 4 || zGetLE32(data + size - 4) != Crc32Buffer(data, size - 4, 0))
        return false;
    Reader in(data, size - 4);
    const bool stamped = version != kFirstVersion;
    const auto readFile = [&in, stamped](zTJobEndFile& file) {
        unsigned char inPlace = 0;
        if (!in.Path(file.target) || !in.Path(file.scratch) || !in.String(file.aside) || !in.U8(inPlace) ||
            inPlace > 1 || (inPlace && file.aside.empty()))
            return false;
        file.inPlace = inPlace != 0;
        file.stamped = stamped;
        return !stamped || (in.Stamp(file.older) && in.Stamp(file.left));
    };
    const auto readRemoval = [&in](zTJobEndRemoval& removal) {
        return in.Path(removal.path) && in.Path(removal.aside);
    };
    return in.String(end.folder) && in.List(13 + (stamped ? 2 * kStampSize : 0), end.files, readFile) &&
           in.List(8, end.removed, readRemoval) && in.Paths(end.folders) &&
           (version != kVersion || in.Paths(end.madeFolders)) && in.Left() == 0;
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
    _doserrno = 0;
    const errno_t failed = _sopen_s(&handle, hostPath.c_str(), flags, _SH_DENYRW, _S_IREAD | _S_IWRITE);
    if (failed != 0) {
        // Held by another program: said as in use, not as a refused right.
        const unsigned long kSharingViolation = 32;
        const unsigned long kLockViolation = 33;
        errno = failed == EACCES && (_doserrno == kSharingViolation || _doserrno == kLockViolation) ? HOST_ERRNO_IN_USE
                                                                                                 : failed;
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

// What one of the two files holds, read item by item as far as it is whole.
struct FileItems : zTJobRecordContents {
    std::vector<std::string> notMade;
    bool endUnreadable = false;  // an end item whole in its length but failing its own check
    std::vector<std::pair<std::uint32_t, zTHostFileStamp>> placed;
};

// One item's payload taken into what the file holds; false when it does not read as its tag says.
bool TakeItem(unsigned char tag, const unsigned char* bytes, std::uint32_t length, std::uint32_t version,
              FileItems& items)
{
    if (tag == kMadeFile || tag == kMadeFolder || tag == kNotMade) {
        const std::string payload(reinterpret_cast<const char*>(bytes), length);
        if (!IsPath(payload))
            return false;
        (tag == kMadeFile ? items.madeFiles : tag == kMadeFolder ? items.madeFolders : items.notMade).push_back(payload);
        return true;
    }
    if (tag == kEnd && !items.hasEnd && !items.endUnreadable) {
        zTJobEnd end;
        items.hasEnd = ParseEnd(bytes, length, version, end);
        items.endUnreadable = !items.hasEnd;
        if (items.hasEnd)
            items.end = std::move(end);
        // Whole but unreadable in an older version, it is skipped: a committed mark may still follow.
        return items.hasEnd || version != kVersion;
    }
    // A mark follows an end, once, and none follows the committed one.
    if (tag == kCommitted || tag == kRefused) {
        bool& mark = tag == kCommitted ? items.committed : items.refused;
        if (length != 0 || !(items.hasEnd || items.endUnreadable) || items.committed || mark)
            return false;
        mark = true;
        return true;
    }
    Reader in(bytes, length);
    if (tag == kWaiting) {
        items.hasWaiting = in.List(8, items.waiting, [&in](zTJobWaiting& thing) {
            return in.Path(thing.target) && in.Path(thing.where);
        }) && in.Left() == 0;
        return items.hasWaiting;
    }
    if (tag == kLeftovers) {
        items.hasLeftovers = in.Paths(items.leftovers) && in.Left() == 0;
        return items.hasLeftovers;
    }
    if (tag == kPlaced && version == kVersion) {
        std::uint32_t index = 0;
        zTHostFileStamp stamp;
        if (!in.U32(index) || !in.Stamp(stamp) || in.Left() != 0)
            return false;
        items.placed.emplace_back(index, stamp);
        return true;
    }
    return false;
}

// Whether an item of this version starts at the offset and checks out.
bool ItemChecksOut(const unsigned char* data, std::size_t size, std::size_t at)
{
    if (size < at || size - at < kItemHead + kItemCheck)
        return false;
    const std::uint32_t length = zGetLE32(data + at + 1);
    return length <= size - at - kItemHead - kItemCheck &&
           zGetLE32(data + at + kItemHead + length) == Crc32Buffer(data + at, kItemHead + length, 0);
}

// Reads one file: its header, then its items as far as each checks out. False when the bytes
// are no record at all (another file under a record's name).
bool ReadFile(const unsigned char* data, std::size_t size, FileItems& items)
{
    zTJobRecordFile& state = items.record;
    state.exists = true;
    state.size = size;
    const auto damagedAt = [&state](std::size_t at) {
        if (!state.damaged) {
            state.damaged = true;
            state.damagedAt = at;
        }
    };
    // Made but killed before its first item: nothing was noted, so nothing was made.
    if (size == 0)
        return true;
    const bool magic = size >= sizeof kMagic && std::equal(kMagic, kMagic + sizeof kMagic, data);
    const std::uint32_t stated = size >= kOlderHeaderSize ? zGetLE32(data + sizeof kMagic) : 0;
    std::uint32_t version = kVersion;
    std::size_t at = kHeaderSize;
    if (magic && (stated == kFirstVersion || stated == kSecondVersion) && !ItemChecksOut(data, size, kHeaderSize)) {
        version = stated;
        at = kOlderHeaderSize;
    } else if (size < kHeaderSize || !magic || stated != kVersion ||
               zGetLE32(data + kOlderHeaderSize) != Crc32Buffer(data, kOlderHeaderSize, 0)) {
        // A damaged header: the items may still check out, each on its own.
        damagedAt(0);
        if (size < kHeaderSize)
            return true;
    }
    const bool check = version == kVersion;
    // The first item goes with the header: a header alone was cut.
    if (at == size && version == kVersion)
        damagedAt(at);
    while (at < size) {
        const unsigned char tag = data[at];
        const std::uint32_t length = size - at >= kItemHead ? zGetLE32(data + at + 1) : 0;
        const bool whole = check ? ItemChecksOut(data, size, at) : size - at >= kItemHead && length <= size - at - kItemHead;
        if (!whole || !TakeItem(tag, data + at + kItemHead, length, version, items)) {
            // In an older version a cut end meant its renames may have begun.
            if (version != kVersion && tag == kEnd && !items.hasEnd)
                items.endUnreadable = true;
            if (version == kVersion)
                damagedAt(at);
            break;
        }
        at += kItemHead + length + (check ? kItemCheck : 0);
    }
    return magic || !items.madeFiles.empty() || !items.madeFolders.empty() || items.hasEnd;
}

// The record and its copy read together: the end, the mark and the notes after them may stand in
// either, and the copy exists only from the end on.
void Combine(FileItems& record, FileItems& copy, bool older, zTJobRecordContents& contents)
{
    contents.record = record.record;
    contents.copy = copy.record;
    // The record's end is written before its copy is made: a record without it beside a copy
    // with bytes was cut, though it may end where an item did.
    if (!older && copy.record.exists && copy.record.size > 0 && !record.hasEnd && !record.endUnreadable &&
        !contents.record.damaged) {
        contents.record.damaged = true;
        contents.record.damagedAt = record.record.size;
    }
    // A name taken back is a file's or a folder's; one of neither is a name the job found of its
    // tag and did not make.
    for (const std::string& gone : record.notMade) {
        bool taken = false;
        for (std::vector<std::string>* made : {&record.madeFiles, &record.madeFolders}) {
            const auto found = std::find(made->rbegin(), made->rend(), gone);
            if (found != made->rend()) {
                made->erase(std::next(found).base());
                taken = true;
                break;
            }
        }
        if (!taken)
            contents.disowned.push_back(gone);
    }
    contents.madeFiles = std::move(record.madeFiles);
    contents.madeFolders = std::move(record.madeFolders);
    contents.hasEnd = record.hasEnd || copy.hasEnd;
    if (record.hasEnd)
        contents.end = std::move(record.end);
    else if (copy.hasEnd)
        contents.end = std::move(copy.end);
    contents.committed = record.committed || copy.committed;
    contents.refused = record.refused || copy.refused;
    // What the end names as made stands in for notes a damaged record lost.
    if (contents.hasEnd) {
        const auto add = [](std::vector<std::string>& list, const std::string& path) {
            if (!path.empty() && std::find(list.begin(), list.end(), path) == list.end())
                list.push_back(path);
        };
        for (const zTJobEndFile& file : contents.end.files) {
            add(contents.madeFiles, file.scratch);
            if (file.inPlace)
                add(contents.madeFiles, file.aside);
        }
        for (const std::string& folder : contents.end.madeFolders)
            add(contents.madeFolders, folder);
    }
    if (older) {
        contents.endDamaged = !contents.hasEnd && record.endUnreadable;
    } else {
        // The copy is written, whole and on the disk, before the first rename: without it the
        // renames had not begun, whatever became of the record.
        contents.endDamaged = !contents.hasEnd && copy.record.exists && copy.record.size > 0;
        contents.markUnknown =
            !contents.committed && (contents.hasEnd || contents.endDamaged) && contents.record.damaged;
    }
    FileItems& notes = record.hasWaiting || record.hasLeftovers ? record : copy;
    contents.hasWaiting = notes.hasWaiting;
    contents.waiting = std::move(notes.waiting);
    contents.hasLeftovers = notes.hasLeftovers;
    contents.leftovers = std::move(notes.leftovers);
    for (const FileItems* items : {&record, &copy}) {
        for (const auto& placed : items->placed) {
            if (contents.hasEnd && placed.first < contents.end.files.size() &&
                contents.end.files[placed.first].inPlace) {
                contents.end.files[placed.first].placed = true;
                contents.end.files[placed.first].left = placed.second;
            }
        }
    }
}

void RemoveFileAt(const std::string& hostPath)
{
    std::remove(hostPath.c_str());
    HostForgetListingOf(hostPath);
}

// A file beside a record: its name with the ending given in place of the record's.
std::string BesideRecord(const std::string& recordHostPath, const char* ending)
{
    const std::size_t recordEnding = sizeof kRecordEnding - 1;
    if (recordHostPath.size() >= recordEnding &&
        recordHostPath.compare(recordHostPath.size() - recordEnding, recordEnding, kRecordEnding) == 0)
        return recordHostPath.substr(0, recordHostPath.size() - recordEnding) + ending;
    return recordHostPath + ending;
}

// Whether a name is one made beside a record under the ending given, and the record's name for it.
bool IsBesideRecord(const std::string& name, const char* ending, std::string& recordName)
{
    std::string stem;
    if (!HostNameBesideOf(name, ending, stem) || stem != kRecordStem)
        return false;
    recordName = name.substr(0, name.size() - std::strlen(ending)) + kRecordEnding;
    return true;
}

std::atomic<zCJobRecord::zTTagDrawer> g_tagDrawer{nullptr};

// Sixteen hex digits from the system's source of randomness, mixed with the clock, the process
// and a count of the process's draws: two draws, of one process or of two, are never alike.
std::string DrawTag()
{
    static std::atomic<std::uint64_t> drawn{0};
    std::uint64_t x = 0;
    try {
        std::random_device device;
        x = static_cast<std::uint64_t>(device()) << 32 ^ device();
    } catch (...) {
        // No source of randomness: the clock, the process and the count still differ.
    }
#ifdef _WIN32
    const auto process = static_cast<std::uint64_t>(_getpid());
#else
    const auto process = static_cast<std::uint64_t>(getpid());
#endif
    const auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (const std::uint64_t part : {now, ticks, process, drawn.fetch_add(1)}) {
        // One round of a 64-bit mixer a part: every bit of each moves every bit of the tag.
        x += part + 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        x ^= x >> 31;
    }
    char digits[kTagDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(x));
    return digits;
}

bool IsTagText(const std::string& tag)
{
    return tag.size() == kTagDigits && std::all_of(tag.begin(), tag.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace

zCJobRecord::~zCJobRecord()
{
    Close();
}

zCJobRecord::zTTagDrawer zCJobRecord::SetTagDrawer(zTTagDrawer drawer)
{
    return g_tagDrawer.exchange(drawer);
}

std::string zCJobRecord::NewTag(const std::string& hostDir, const std::vector<std::string>& places)
{
    std::vector<zTHostDirEntry> entries;
    if (!hostDir.empty())
        HostListDirectory(hostDir, entries);
    std::vector<std::vector<zTHostDirEntry>> inPlaces(places.size());
    for (std::size_t i = 0; i < places.size(); ++i)
        HostListDirectory(places[i], inPlaces[i]);
    const auto carried = [](const std::vector<zTHostDirEntry>& listed, const std::string& tag) {
        return std::any_of(listed.begin(), listed.end(),
                           [&tag](const zTHostDirEntry& entry) { return IsTagged(entry.name, tag); });
    };
    std::string tag;
    for (int attempt = 0;; ++attempt) {
        const zTTagDrawer drawer = g_tagDrawer.load();
        // A drawer that keeps drawing the same gives way to the draw of the system's.
        tag = drawer && attempt < 100 ? drawer() : DrawTag();
        // One the records, copies and places there carry would make two jobs' names one; so would
        // one of names a start said and left, which may still wait, or one of names in a place
        // the job writes in.
        if (IsTagText(tag) && !carried(entries, tag) && !zCJobKnownPlaces::WasSaid(tag) &&
            std::none_of(inPlaces.begin(), inPlaces.end(),
                         [&](const std::vector<zTHostDirEntry>& listed) { return carried(listed, tag); }))
            return tag;
    }
}

std::string zCJobRecord::TagOf(const std::string& recordHostPath)
{
    const std::string digits = HostBesideDigits(zJobEnd::NameOf(recordHostPath));
    return digits.substr(0, digits.size() > kNameDigits ? digits.size() - kNameDigits : 0);
}

bool zCJobRecord::IsTagged(const std::string& name, const std::string& tag)
{
    // Of one width: a tag of five digits is never the first five of a wider one.
    const std::string digits = HostBesideDigits(name);
    return (tag.size() == kTagDigits || tag.size() == kOlderTagDigits) && digits.size() == tag.size() + kNameDigits &&
           digits.compare(0, tag.size(), tag) == 0;
}

bool zCJobRecord::IsWideTag(const std::string& tag)
{
    return tag.size() == kTagDigits;
}

bool zCJobRecord::Create(const std::string& hostDir, const std::string& tag)
{
    Close();
    headerWritten = false;
    size = 0;
    places.clear();
    notedFolders.clear();
    notedTargets.clear();
    placesWritten = 0;
    placesOnDisk = false;
    const std::string stem = HostJoinPath(hostDir, kRecordStem);
    // Without one given, a tag of its own: the names an end gave are no record's once it is kept.
    // Drawn at random it is no other's; a record that makes no names needs no look for them.
    const std::string own = tag.empty() ? DrawTag() : tag;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = HostNameBeside(stem, kRecordEnding, own);
        handle = OpenHeld(candidate, true);
        if (handle != -1) {
            path = candidate;
            HostForgetListingOf(path);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool zCJobRecord::TakeOver(const std::string& hostPath, zTJobRecordContents& contents)
{
    Close();
    contents = zTJobRecordContents();
    handle = OpenHeld(hostPath, false);
    if (handle == -1)
        return false;
    path = hostPath;
    headerWritten = true;
    std::string bytes;
    std::string copyBytes;
    const bool read = ReadAll(handle, bytes);
    copyHandle = read ? OpenHeld(CopyPathOf(hostPath), false) : -1;
    if (!read || (copyHandle != -1 && !ReadAll(copyHandle, copyBytes))) {
        Close();
        return false;
    }
    size = bytes.size();
    Parse(bytes, copyHandle != -1 ? &copyBytes : nullptr, contents);
    std::ifstream placesFile(PlacesPathOf(hostPath), std::ios::binary);
    const std::string placesBytes((std::istreambuf_iterator<char>(placesFile)), std::istreambuf_iterator<char>());
    if (ParsePlaces(placesBytes, contents.places, contents.notedFolders, contents.notedTargets)) {
        places = contents.places;
        notedFolders = contents.notedFolders;
        notedTargets = contents.notedTargets;
        placesWritten = PlacesNoted();
        placesOnDisk = true;
    }
    return true;
}

bool zCJobRecord::Append(unsigned char tag, const std::string& payload, bool toDisk, bool toCopy)
{
    if (handle == -1) {
        errno = EBADF;
        return false;
    }
    std::string item(1, static_cast<char>(tag));
    PutU32(item, static_cast<std::uint32_t>(payload.size()));
    item += payload;
    PutU32(item, Crc32Buffer(item.data(), item.size(), 0));
    std::string header(reinterpret_cast<const char*>(kMagic), sizeof kMagic);
    PutU32(header, kVersion);
    PutU32(header, Crc32Buffer(header.data(), header.size(), 0));
    const std::string& bytes = headerWritten ? item : header + item;
    if (!WriteAll(handle, bytes, path))
        return false;
    size += bytes.size();
    headerWritten = true;
    if (toDisk && !ToDisk(handle))
        return false;
    if (!toCopy)
        return true;
    if (copyHandle == -1)
        return MakeCopy(header + item, toDisk);
    return WriteAll(copyHandle, item, CopyPathOf(path)) && (!toDisk || ToDisk(copyHandle));
}

bool zCJobRecord::MakeCopy(const std::string& bytes, bool toDisk)
{
    const std::string copyPath = CopyPathOf(path);
    copyHandle = OpenHeld(copyPath, true);
    // One left by a program killed before its record was removed is of no job that runs.
    if (copyHandle == -1 && errno == EEXIST) {
        RemoveFileAt(copyPath);
        copyHandle = OpenHeld(copyPath, true);
    }
    if (copyHandle == -1)
        return false;
    HostForgetListingOf(copyPath);
    return WriteAll(copyHandle, bytes, copyPath) && (!toDisk || ToDisk(copyHandle));
}

bool zCJobRecord::WriteCopy()
{
    if (handle == -1 || copyHandle != -1) {
        errno = EBADF;
        return false;
    }
    std::string bytes;
#ifdef _WIN32
    const bool read = _lseek(handle, 0, SEEK_SET) == 0 && ReadAll(handle, bytes) && _lseek(handle, 0, SEEK_END) != -1;
#else
    const bool read = lseek(handle, 0, SEEK_SET) == 0 && ReadAll(handle, bytes) && lseek(handle, 0, SEEK_END) != -1;
#endif
    return read && bytes.size() == size && MakeCopy(bytes, true);
}

bool zCJobRecord::NoteFile(const std::string& hostPath)
{
    return NotePlaceOf(hostPath) && Append(kMadeFile, hostPath, false);
}

bool zCJobRecord::NoteFileNotMade(const std::string& hostPath)
{
    // A folder that stood already is the user's: its note among the places goes too.
    const std::string key = zJobEnd::PathKey(hostPath);
    const auto noted = std::find_if(notedFolders.begin(), notedFolders.end(),
                                    [&key](const std::string& folder) { return zJobEnd::PathKey(folder) == key; });
    if (noted != notedFolders.end()) {
        notedFolders.erase(noted);
        if (!WritePlaces())
            return false;
    }
    return Append(kNotMade, hostPath, false);
}

bool zCJobRecord::NoteNotOwn(const std::string& hostPath)
{
    return Append(kNotMade, hostPath, false);
}

bool zCJobRecord::NoteFolder(const std::string& hostPath)
{
    if (handle == -1) {
        errno = EBADF;
        return false;
    }
    const bool newPlace = AddPlaceOf(hostPath);
    // An end's own folder carries the tag; any other folder the job makes carries nothing of it
    // but this note, written before it is made.
    const bool made = !zJobEnd::IsEndFolder(hostPath);
    if (made)
        notedFolders.push_back(hostPath);
    return (!(newPlace || made) || WritePlaces()) && Append(kMadeFolder, hostPath, false);
}

bool zCJobRecord::AddPlaceOf(const std::string& hostPath)
{
    // An end's own folder stands for the folder it lies in.
    std::string folder = zJobEnd::FolderOf(hostPath);
    if (zJobEnd::IsEndFolder(folder))
        folder = zJobEnd::FolderOf(folder);
    // One folder under two spellings (a link to it, "sub/..") is one place.
    if (folder.empty())
        return false;
    const std::string key = placeKeys.Folder(folder);
    if (std::any_of(places.begin(), places.end(),
                    [this, &key](const std::string& place) { return placeKeys.Folder(place) == key; }))
        return false;
    places.push_back(folder);
    // The program's own list keeps it past this record: where both record files and the file of
    // places are lost, a start still looks there.
    zCJobKnownPlaces::Learn(folder);
    return true;
}

bool zCJobRecord::NotePlaceOf(const std::string& hostPath)
{
    if (handle == -1) {
        errno = EBADF;
        return false;
    }
    // Each as it comes, before what it is noted for is made: a start that cannot read the record
    // looks for the job's names in every folder it wrote in. Not flushed until the end begins: a
    // kill loses no byte written.
    return !AddPlaceOf(hostPath) || WritePlaces();
}

void zCJobRecord::NoteTargets(const std::vector<zTJobNotedTarget>& targets)
{
    for (const zTJobNotedTarget& target : targets)
        AddPlaceOf(target.target);
    notedTargets.insert(notedTargets.end(), targets.begin(), targets.end());
}

bool zCJobRecord::WritePlaces(bool toDisk)
{
    std::string bytes(reinterpret_cast<const char*>(kPlacesMagic), sizeof kPlacesMagic);
    PutPaths(bytes, places);
    PutPaths(bytes, notedFolders);
    PutU32(bytes, static_cast<std::uint32_t>(notedTargets.size()));
    for (const zTJobNotedTarget& target : notedTargets) {
        PutString(bytes, target.target);
        bytes += static_cast<char>(target.isNew ? 1 : 0);
        PutStamp(bytes, target.left);
    }
    PutU32(bytes, Crc32Buffer(bytes.data(), bytes.size(), 0));
    const std::string placesPath = PlacesPathOf(path);
    std::FILE* file = std::fopen(placesPath.c_str(), "wb");
    bool written =
        file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    int error = errno;
    if (file && std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    HostForgetListingOf(placesPath);
    std::string failed;
    if (written && toDisk && !HostFlushFiles({placesPath}, failed)) {
        written = false;
        error = errno;
    }
    placesWritten = written ? PlacesNoted() : 0;
    placesOnDisk = written && toDisk;
    errno = error != 0 ? error : EIO;
    return written;
}

void zCJobRecord::AddPlaces(const zTJobRecordContents& contents)
{
    for (const std::string& folder : contents.places)
        AddPlaceOf(HostJoinPath(folder, "x"));
    notedFolders.insert(notedFolders.end(), contents.notedFolders.begin(), contents.notedFolders.end());
    notedTargets.insert(notedTargets.end(), contents.notedTargets.begin(), contents.notedTargets.end());
    if (handle != -1)
        WritePlaces();
}

void zCJobRecord::GetPlaces(zTJobRecordContents& contents) const
{
    contents.places = places;
    contents.notedFolders = notedFolders;
    contents.notedTargets = notedTargets;
}

bool zCJobRecord::WritePlacesNoted()
{
    if (handle == -1) {
        errno = EBADF;
        return false;
    }
    // On the disk before the end begins: where both record files are lost, it and the program's
    // list of places (on the disk whenever written) are all that tells where the end's own names lie.
    return (placesWritten == PlacesNoted() && placesOnDisk) || WritePlaces(true);
}

bool zCJobRecord::WriteEnd(const zTJobEnd& end, bool withCopy)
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
    PutPaths(payload, end.folders);
    PutPaths(payload, end.madeFolders);
    PutU32(payload, Crc32Buffer(payload.data(), payload.size(), 0));
    // The record's folder too: the record, its copy and the file of places made there are on the
    // disk by name before the end relies on them.
    std::string unflushed;
    return WritePlacesNoted() && Append(kEnd, payload, true, withCopy) &&
           HostFlushFolders({zJobEnd::FolderOf(path)}, unflushed);
}

bool zCJobRecord::MarkCommitted()
{
    return Append(kCommitted, std::string(), true, true);
}

bool zCJobRecord::NoteRefused()
{
    return Append(kRefused, std::string(), true, copyHandle != -1);
}

bool zCJobRecord::NotePlaced(std::size_t index, const zTHostFileStamp& left)
{
    std::string payload;
    PutU32(payload, static_cast<std::uint32_t>(index));
    PutStamp(payload, left);
    return Append(kPlaced, payload, false, copyHandle != -1);
}

bool zCJobRecord::NoteLeftovers(const std::vector<std::string>& paths)
{
    std::string payload;
    PutPaths(payload, paths);
    return Append(kLeftovers, payload, true, copyHandle != -1);
}

bool zCJobRecord::Remove()
{
    if (handle == -1)
        return true;
    const std::string copyPath = CopyPathOf(path);
    // The copy goes first: a record never leaves a copy without it.
#ifdef _WIN32
    // Held without sharing, a file cannot be removed before it is let go.
    if (copyHandle != -1)
        CloseRecordFile(copyHandle);
    copyHandle = -1;
    const bool copyRemoved = std::remove(copyPath.c_str()) == 0 || errno == ENOENT;
    Close();
    const bool removed = copyRemoved && (std::remove(path.c_str()) == 0 || errno == ENOENT);
#else
    // Removed while still held, so that no other start takes them in between.
    const bool copyRemoved = unlink(copyPath.c_str()) == 0 || errno == ENOENT;
    const bool removed = copyRemoved && (unlink(path.c_str()) == 0 || errno == ENOENT);
    Close();
#endif
    // The places go last: a record is never left without them.
    const std::string placesPath = PlacesPathOf(path);
    if (removed && (std::remove(placesPath.c_str()) == 0 || errno == ENOENT)) {
        places.clear();
        notedFolders.clear();
        notedTargets.clear();
    }
    HostForgetListingOf(copyPath);
    HostForgetListingOf(path);
    HostForgetListingOf(placesPath);
    return removed;
}

void zCJobRecord::Close()
{
    if (copyHandle != -1)
        CloseRecordFile(copyHandle);
    copyHandle = -1;
    if (handle != -1)
        CloseRecordFile(handle);
    handle = -1;
}

bool zCJobRecord::Parse(const unsigned char* data, std::size_t size, zTJobRecordContents& contents)
{
    return Parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, contents);
}

bool zCJobRecord::Parse(const std::string& recordBytes, const std::string* copyBytes, zTJobRecordContents& contents)
{
    contents = zTJobRecordContents();
    FileItems record, copy;
    const auto* data = reinterpret_cast<const unsigned char*>(recordBytes.data());
    const bool isRecord = ReadFile(data, recordBytes.size(), record);
    const bool older = recordBytes.size() >= kOlderHeaderSize && !record.record.damaged &&
                       zGetLE32(data + sizeof kMagic) != kVersion;
    if (copyBytes)
        ReadFile(reinterpret_cast<const unsigned char*>(copyBytes->data()), copyBytes->size(), copy);
    Combine(record, copy, older, contents);
    return isRecord;
}

bool zCJobRecord::IsRecordName(const std::string& name)
{
    std::string stem;
    return HostNameBesideOf(name, kRecordEnding, stem) && stem == kRecordStem;
}

bool zCJobRecord::IsCopyName(const std::string& name, std::string& recordName)
{
    return IsBesideRecord(name, kCopyEnding, recordName);
}

std::string zCJobRecord::PlacesPathOf(const std::string& recordHostPath)
{
    return BesideRecord(recordHostPath, kPlacesEnding);
}

bool zCJobRecord::IsPlacesName(const std::string& name, std::string& recordName)
{
    return IsBesideRecord(name, kPlacesEnding, recordName);
}

bool zCJobRecord::ParsePlaces(const std::string& bytes, std::vector<std::string>& places)
{
    std::vector<std::string> folders;
    std::vector<zTJobNotedTarget> targets;
    return ParsePlaces(bytes, places, folders, targets);
}

bool zCJobRecord::ParsePlaces(const std::string& bytes, std::vector<std::string>& places,
                              std::vector<std::string>& folders, std::vector<zTJobNotedTarget>& targets)
{
    places.clear();
    folders.clear();
    targets.clear();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < sizeof kPlacesMagic + 8 || zGetLE32(data + bytes.size() - 4) != Crc32Buffer(data, bytes.size() - 4, 0))
        return false;
    const bool first = std::equal(kFirstPlacesMagic, kFirstPlacesMagic + sizeof kFirstPlacesMagic, data);
    if (!first && !std::equal(kPlacesMagic, kPlacesMagic + sizeof kPlacesMagic, data))
        return false;
    Reader in(data + sizeof kPlacesMagic, bytes.size() - sizeof kPlacesMagic - 4);
    const auto readTarget = [&in](zTJobNotedTarget& target) {
        unsigned char isNew = 0;
        const bool read = in.Path(target.target) && in.U8(isNew) && isNew <= 1 && in.Stamp(target.left);
        target.isNew = isNew != 0;
        return read;
    };
    if (in.Paths(places) && (first || (in.Paths(folders) && in.List(4 + 1 + kStampSize, targets, readTarget))) &&
        in.Left() == 0)
        return true;
    places.clear();
    folders.clear();
    targets.clear();
    return false;
}

std::string zCJobRecord::CopyPathOf(const std::string& recordHostPath)
{
    return BesideRecord(recordHostPath, kCopyEnding);
}
