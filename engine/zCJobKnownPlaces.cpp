// The program's list of the places its jobs write in.
#include "zCJobKnownPlaces.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "HostFileSystem.h"
#include "HostJobView.h"
#include "HostListingKeeper.h"
#include "JobEndFiles.h"
#include "LittleEndian.h"
#include "zCCrc.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using zJobEnd::PutPaths;
using zJobEnd::PutU32;

const unsigned char kKnownPlacesMagic[4] = {'T', 'V', 'J', 'K'};
// A list being written, beside it: neither a job's scratch file nor one it keeps for the user.
const char kKnownWritingEnding[] = ".lst";
// The program's start looks through them all.
const std::size_t kMostKnownPlaces = 1024;
// Before a record's tag among the tags said: its record waits for a folder out of reach, and that
// was said. No tag begins so.
const char kWaitingMark[] = "waits:";

bool IsWaitingMark(const std::string& tag)
{
    return tag.compare(0, sizeof kWaitingMark - 1, kWaitingMark) == 0;
}

// Guards what is known: jobs learn their places on their own threads.
std::mutex g_knownLock;

struct KnownPlaces {
    std::string path;
    bool loaded = false;
    std::vector<std::string> places;
    std::unordered_set<std::string> keys;
    std::vector<std::string> tags;
    // What the folder of each place's PathKey was when last looked at (FolderKey).
    std::unordered_map<std::string, std::string> folders;
    // The places the last look at the program's start found nothing ties (PathKey).
    std::unordered_set<std::string> free;
    // What is known holds more than the list on the disk (its write was refused, or another
    // instance kept the lock): written again with the next place learned, even one known already.
    bool unwritten = false;
};

KnownPlaces& Known()
{
    static KnownPlaces known;
    return known;
}

void AddKnownPlace(KnownPlaces& known, const std::string& place)
{
    if (known.keys.insert(zJobEnd::PathKey(place)).second)
        known.places.push_back(place);
}

// Beyond the most, the oldest places the program's start found nothing ties go first (a job's
// start looks at no place): one still used is learned again by its next job.
bool KeepWithinMost(KnownPlaces& known)
{
    if (known.places.size() <= kMostKnownPlaces)
        return false;
    std::size_t over = known.places.size() - kMostKnownPlaces;
    std::vector<std::string> kept;
    for (const std::string& place : known.places) {
        if (over > 0 && known.free.erase(zJobEnd::PathKey(place)) != 0) {
            --over;
            continue;
        }
        kept.push_back(place);
    }
    if (kept.size() == known.places.size())
        return false;
    known.places.swap(kept);
    known.keys.clear();
    for (const std::string& place : known.places)
        known.keys.insert(zJobEnd::PathKey(place));
    return true;
}

// Whether a place not known by its spelling is a known folder spelled otherwise. What each known
// place is was looked at once, by the look through them or here, and is looked at again only where
// it matches, as that spelling may name another folder since.
bool SpellsKnown(KnownPlaces& known, const std::string& place)
{
    const std::string folder = zJobEnd::FolderKey(place);
    if (folder == zJobEnd::PathKey(place))
        return false;
    for (const std::string& other : known.places) {
        const std::string otherKey = zJobEnd::PathKey(other);
        auto was = known.folders.find(otherKey);
        if (was == known.folders.end())
            was = known.folders.emplace(otherKey, zJobEnd::FolderKey(other)).first;
        if (was->second != folder)
            continue;
        was->second = zJobEnd::FolderKey(other);
        if (was->second == folder)
            return true;
    }
    return false;
}

// Held while the list is read, changed and written: two instances that change it at once would
// each write what it read, without the other's change. A file beside the list opened for this
// process alone, gone again once let go: on Windows the system removes it as it is closed (at a
// kill too); elsewhere the holder removes it, and a file taken after it was removed is no lock.
class ListLock {
public:
    explicit ListLock(const std::string& listPath) : path(listPath + ".lock")
    {
        // Another instance holds it for one read and write of a small file; one that keeps it
        // longer costs a change of the list, never a job.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        bool busy = false;
        while ((handle = TryOpen(busy)) == -1 && busy && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~ListLock() { Release(); }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;
    bool Held() const { return handle != -1; }
    void Release()
    {
        if (handle == -1)
            return;
#ifdef _WIN32
        _close(handle);
#else
        unlink(path.c_str());
        close(handle);
#endif
        handle = -1;
    }

private:
    int TryOpen(bool& busy) const
    {
#ifdef _WIN32
        int opened = -1;
        _doserrno = 0;
        const errno_t failed = _sopen_s(&opened, path.c_str(), _O_CREAT | _O_RDWR | _O_BINARY | _O_NOINHERIT | _O_TEMPORARY,
                                        _SH_DENYRW, _S_IREAD | _S_IWRITE);
        const unsigned long kSharingViolation = 32;
        busy = failed == EACCES && _doserrno == kSharingViolation;
        return failed == 0 ? opened : -1;
#else
        busy = false;
        const int opened = open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
        if (opened == -1)
            return -1;
        if (flock(opened, LOCK_EX | LOCK_NB) != 0) {
            busy = errno == EWOULDBLOCK;
            close(opened);
            return -1;
        }
        struct stat held, named;
        if (fstat(opened, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return opened;
        busy = true;
        close(opened);
        return -1;
#endif
    }

    std::string path;
    int handle = -1;
};

// Reads the list into what is known, with the lock held: what another instance changed since
// stands, and what this one could not write yet is added to it.
void ReadKnown(KnownPlaces& known)
{
    known.loaded = true;
    std::ifstream in(known.path, std::ios::binary);
    if (!in)
        return;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> places, tags;
    if (!zCJobKnownPlaces::Parse(bytes, places, tags))
        return;
    if (!known.unwritten) {
        known.places.clear();
        known.keys.clear();
        known.tags.clear();
    }
    for (const std::string& place : places)
        AddKnownPlace(known, place);
    for (const std::string& tag : tags) {
        if (std::find(known.tags.begin(), known.tags.end(), tag) == known.tags.end())
            known.tags.push_back(tag);
    }
}

// A list written beside the one there, put in its place by one rename. The C runtime on Windows
// has none that replaces (the program installs one): there the one there steps aside first, and
// comes back when the new one cannot take its place.
bool PutInPlace(const std::string& written, const std::string& target)
{
    if (HostRenameReplacing(written, target))
        return true;
#ifdef _WIN32
    if (errno != ENOSYS)
        return false;
    if (HostRename(written, target))
        return true;
    if (errno != EEXIST)
        return false;
    const std::string aside = HostNameBeside(target, kKnownWritingEnding);
    if (!HostRename(target, aside))
        return false;
    if (HostRename(written, target)) {
        HostRemoveFile(aside);
        return true;
    }
    const int error = errno;
    HostRename(aside, target);
    errno = error;
#endif
    return false;
}

// A kill leaves the one list or the other.
bool WriteKnown(KnownPlaces& known, ListLock& held)
{
    if (!held.Held()) {
        known.unwritten = true;
        return false;
    }
    std::string bytes(reinterpret_cast<const char*>(kKnownPlacesMagic), sizeof kKnownPlacesMagic);
    PutPaths(bytes, known.places);
    PutPaths(bytes, known.tags);
    PutU32(bytes, Crc32Buffer(bytes.data(), bytes.size(), 0));
    // The program's own file, never a job's, though a job's thread learns its places: under a
    // name no look takes for a job's, made anew, and no file made beside a job's target.
    const zCHostJobView::Bypass bypass;
    const std::string beside = HostNameBeside(known.path, kKnownWritingEnding);
    std::FILE* file = HostCreateNewFile(beside);
    if (!file)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    written = std::fclose(file) == 0 && written;
    std::string failed;
    written = written && HostFlushFiles({beside}, failed) && PutInPlace(beside, known.path);
    // Let go before the folder is flushed: the flush puts the lock's removal on the disk too.
    held.Release();
    written = written && HostFlushFolders({zJobEnd::FolderOf(known.path)}, failed);
    if (!written)
        HostRemoveFile(beside);
    HostForgetListingOf(known.path);
    known.unwritten = !written;
    return written;
}

} // namespace

void zCJobKnownPlaces::SetPath(const std::string& hostPath)
{
    KnownPlaces& known = Known();
    std::lock_guard<std::mutex> guard(g_knownLock);
    known = KnownPlaces();
    known.path = hostPath;
}

void zCJobKnownPlaces::Learn(const std::string& place)
{
    KnownPlaces& known = Known();
    std::lock_guard<std::mutex> guard(g_knownLock);
    if (known.path.empty() || (known.loaded && !known.unwritten && known.keys.count(zJobEnd::PathKey(place)) != 0))
        return;
    ListLock locked(known.path);
    ReadKnown(known);
    const bool isNew = known.keys.count(zJobEnd::PathKey(place)) == 0 && !SpellsKnown(known, place);
    if (isNew) {
        AddKnownPlace(known, place);
        KeepWithinMost(known);
    }
    if (isNew || known.unwritten)
        WriteKnown(known, locked);
}

std::vector<std::string> zCJobKnownPlaces::Places()
{
    KnownPlaces& known = Known();
    std::lock_guard<std::mutex> guard(g_knownLock);
    if (known.path.empty())
        return {};
    ListLock locked(known.path);
    ReadKnown(known);
    // Each folder once, however many spellings of it a list learned (one written by an earlier
    // build, or before a link was made): a look through it twice would settle its names twice.
    std::vector<std::string> places;
    std::unordered_set<std::string> folders;
    for (const std::string& place : known.places) {
        const std::string folder = zJobEnd::FolderKey(place);
        known.folders[zJobEnd::PathKey(place)] = folder;
        if (folders.insert(folder).second)
            places.push_back(place);
    }
    return places;
}

bool zCJobKnownPlaces::WasSaid(const std::string& tag)
{
    KnownPlaces& known = Known();
    std::lock_guard<std::mutex> guard(g_knownLock);
    if (!known.loaded && !known.path.empty()) {
        ListLock locked(known.path);
        ReadKnown(known);
    }
    return std::find(known.tags.begin(), known.tags.end(), tag) != known.tags.end();
}

void zCJobKnownPlaces::NoteSaid(const std::vector<std::string>& tags)
{
    KnownPlaces& known = Known();
    std::lock_guard<std::mutex> guard(g_knownLock);
    if (known.path.empty())
        return;
    ListLock locked(known.path);
    ReadKnown(known);
    const std::size_t said = known.tags.size();
    for (const std::string& tag : tags) {
        if (!tag.empty() && std::find(known.tags.begin(), known.tags.end(), tag) == known.tags.end())
            known.tags.push_back(tag);
    }
    if (known.tags.size() != said)
        WriteKnown(known, locked);
}

std::vector<std::string> zCJobKnownPlaces::WaitingNotSaid(const std::vector<std::string>& waiting,
                                                          const std::unordered_set<std::string>& held)
{
    KnownPlaces& known = Known();
    std::lock_guard<std::mutex> guard(g_knownLock);
    if (known.path.empty())
        return waiting;
    ListLock locked(known.path);
    ReadKnown(known);
    std::unordered_set<std::string> marks;
    for (const std::string& tag : waiting)
        marks.insert(kWaitingMark + tag);
    for (const std::string& tag : held)
        marks.insert(kWaitingMark + tag);
    const std::size_t tags = known.tags.size();
    known.tags.erase(std::remove_if(known.tags.begin(), known.tags.end(),
                                    [&marks](const std::string& tag) {
                                        return IsWaitingMark(tag) && marks.count(tag) == 0;
                                    }),
                     known.tags.end());
    const bool forgotten = known.tags.size() != tags;
    std::vector<std::string> unsaid;
    for (const std::string& tag : waiting) {
        const std::string mark = kWaitingMark + tag;
        if (std::find(known.tags.begin(), known.tags.end(), mark) != known.tags.end())
            continue;
        known.tags.push_back(mark);
        unsaid.push_back(tag);
    }
    if (forgotten || !unsaid.empty())
        WriteKnown(known, locked);
    return unsaid;
}

void zCJobKnownPlaces::Keep(const std::vector<zTKnownPlaceLook>& looks)
{
    KnownPlaces& known = Known();
    std::lock_guard<std::mutex> guard(g_knownLock);
    if (known.path.empty())
        return;
    ListLock locked(known.path);
    ReadKnown(known);
    // One out of reach no record names is not tied: a folder removed is not told from a drive away,
    // and the list would keep every folder ever removed.
    std::unordered_set<std::string> seen;
    known.free.clear();
    for (const zTKnownPlaceLook& look : looks) {
        const std::string key = zJobEnd::PathKey(look.place);
        if (look.seen)
            seen.insert(key);
        const bool namesWait = look.seen && std::any_of(known.tags.begin(), known.tags.end(), [&look](const std::string& tag) {
                                   return look.tags.count(tag) != 0;
                               });
        if (!look.recorded && !namesWait)
            known.free.insert(key);
    }
    const bool placesGone = KeepWithinMost(known);
    // What a place out of reach that stays holds nobody can tell (a drive away for one start):
    // while one does, every tag said stays. A record's mark that it waits is its own: no name
    // carries it.
    const bool allSeen = std::all_of(known.places.begin(), known.places.end(),
                                     [&seen](const std::string& place) { return seen.count(zJobEnd::PathKey(place)) != 0; });
    const auto foundAnywhere = [&looks](const std::string& tag) {
        return std::any_of(looks.begin(), looks.end(),
                           [&tag](const zTKnownPlaceLook& look) { return look.tags.count(tag) != 0; });
    };
    const std::size_t tags = known.tags.size();
    if (allSeen)
        known.tags.erase(std::remove_if(known.tags.begin(), known.tags.end(),
                                        [&](const std::string& tag) {
                                            return !IsWaitingMark(tag) && !foundAnywhere(tag);
                                        }),
                         known.tags.end());
    if (placesGone || known.tags.size() != tags)
        WriteKnown(known, locked);
}

void zCJobKnownPlaces::RemoveLeftWrites()
{
    KnownPlaces& known = Known();
    std::lock_guard<std::mutex> guard(g_knownLock);
    if (known.path.empty())
        return;
    // Under the lock no other instance writes one now.
    ListLock locked(known.path);
    if (!locked.Held())
        return;
    const zCHostJobView::Bypass bypass;
    // Of the shape WriteKnown gives alone ("<list>.~<8 hex digits>.lst", the list's name cut as
    // for any name beside, the ending as written): a file of the user's named alike stays.
    const std::string sample = zJobEnd::NameOf(HostNameBeside(known.path, kKnownWritingEnding));
    std::string listStem;
    if (!HostNameBesideOf(sample, kKnownWritingEnding, listStem))
        return;
    const auto leftWrite = [&](const std::string& name) {
        std::string stem;
        return name.size() == sample.size() && HostNameBesideOf(name, kKnownWritingEnding, stem) &&
               stem == listStem &&
               name.compare(name.size() - (sizeof kKnownWritingEnding - 1), std::string::npos, kKnownWritingEnding) == 0;
    };
    const std::string folder = zJobEnd::FolderOf(known.path);
    std::vector<zTHostDirEntry> entries;
    if (!HostListDirectory(folder, entries))
        return;
    // Killed between the list stepping aside and the new one taking its place (where the system
    // has no rename that replaces), the list is one of these: a whole one takes its place.
    bool listThere = HostExists(known.path);
    for (const zTHostDirEntry& entry : entries) {
        if (entry.isDirectory || !leftWrite(entry.name))
            continue;
        const std::string path = HostJoinPath(folder, entry.name);
        if (!listThere) {
            std::string bytes;
            {
                // Closed before the rename: Windows renames no file open.
                std::ifstream in(path, std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            std::vector<std::string> places, tags;
            listThere = Parse(bytes, places, tags) && HostRename(path, known.path);
            if (listThere)
                continue;
        }
        HostRemoveFile(path);
    }
    HostForgetListingOf(known.path);
}

bool zCJobKnownPlaces::Parse(const std::string& bytes, std::vector<std::string>& places, std::vector<std::string>& tags)
{
    places.clear();
    tags.clear();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < sizeof kKnownPlacesMagic + 12 ||
        !std::equal(kKnownPlacesMagic, kKnownPlacesMagic + sizeof kKnownPlacesMagic, data) ||
        zGetLE32(data + bytes.size() - 4) != Crc32Buffer(data, bytes.size() - 4, 0))
        return false;
    zJobEnd::FieldReader in(data + sizeof kKnownPlacesMagic, bytes.size() - sizeof kKnownPlacesMagic - 4);
    if (in.Paths(places) && in.Paths(tags) && in.Left() == 0)
        return true;
    places.clear();
    tags.clear();
    return false;
}
