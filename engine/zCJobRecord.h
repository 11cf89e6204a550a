// The record a job keeps of what it made on the disk, so that a program killed at any
// moment leaves nothing the next start cannot finish or undo.
//
// One file per running job, held locked by it: every scratch file and folder the job makes
// is noted before it is made; before the first rename of its end the whole end follows
// (each target, its new file, its older file set aside), flushed to the disk, and after the
// last rename a committed mark, flushed too. The end and everything after it also go to a
// copy beside the record, so that a record damaged or cut later still tells what the end did.
// The files go when the end is done with. A record a start keeps for another try is written anew
// with what the undo could not do, its copy made after it where both are no more than were read;
// a job whose refused end it could not undo whole writes its end anew too. Either takes a new tag,
// so that the names the end gave are no record's own once it is kept.
// Little-endian: the magic, the version and a checksum of both, written with the first item;
// then items of a tag byte, a 32-bit length, that many bytes and a checksum of the three, so
// that every byte is checked and a damaged or cut file reads as far as it is whole. An end
// not undone whole adds what still waits and where; one that left files it could not remove
// (after the mark, or held by another program) adds what is left over.
// Beside the two, a small file names the places the job wrote in (each folder it made a file or a
// folder in), written as each comes and on the disk before the end: where neither of the two can be
// read, the next start still knows where to look. It notes too, before they are made, the folders
// the job makes, and, before the renames of the end, each target renamed into with what the end
// leaves there: its name carries the job's tag, so these are provably the job's own where nothing
// on the disk tells. Little-endian: the magic, a count and that many places (strings: a 32-bit
// length and the bytes), a count and that many folders made, a count and that many targets (a
// string, a byte: 1 where there was no file, the stamp), and a checksum of all before it. The
// first version ('TVJA') holds the places alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "HostFileSystem.h"
#include "JobEndFiles.h"

struct zTJobEndFile {
    std::string target;   // the file the job's target stands for (links followed)
    std::string scratch;  // the new file beside it
    std::string aside;    // the older file's name while set aside; empty: there was none
    bool inPlace = false;  // a target with other names: the new bytes are copied into it
    // What stood at the target when the job first wrote it, and what the job leaves there
    // (the new file, which its rename keeps); unknown in a record of the first version.
    bool stamped = false;
    zTHostFileStamp older;
    zTHostFileStamp left;
    // Copied into in place, with what the copy left there (a later item of the record).
    bool placed = false;
};

struct zTJobEndRemoval {
    std::string path;
    std::string aside;
};

// A file an end that was not undone whole left for the user: what it is of, and where it is.
struct zTJobWaiting {
    std::string target;
    std::string where;
};

struct zTJobEnd {
    std::string folder;  // the folder that holds all of the job's files, for messages
    std::vector<zTJobEndFile> files;
    std::vector<zTJobEndRemoval> removed;
    std::vector<std::string> folders;  // to remove, deepest first
    // The folders the job made, in the order made: its record's notes of them may be lost.
    std::vector<std::string> madeFolders;
};

// A target the end renames its new file onto, from the file of places: what the end leaves there.
struct zTJobNotedTarget {
    std::string target;
    bool isNew = false;  // there was no file
    zTHostFileStamp left;
};

// How far one of the record's two files could be read.
struct zTJobRecordFile {
    bool exists = false;
    std::size_t size = 0;
    bool damaged = false;  // a byte that does not check out, or a cut: what follows is unknown
    std::size_t damagedAt = 0;
};

struct zTJobRecordContents {
    std::vector<std::string> madeFiles;    // in the order noted (each before it was made)
    std::vector<std::string> madeFolders;  // in the order noted
    bool hasEnd = false;
    bool endDamaged = false;  // an end that may have been written cannot be read
    zTJobEnd end;
    bool committed = false;
    bool refused = false;
    // Whether the mark may stand in a part that cannot be read (the end is there).
    bool markUnknown = false;
    // The record and its copy, as far as each was read.
    zTJobRecordFile record;
    zTJobRecordFile copy;
    // The folders the job wrote in, from the file of places beside the record.
    std::vector<std::string> places;
    // From the file of places too: the folders the job made, and its end's renamed targets.
    std::vector<std::string> notedFolders;
    std::vector<zTJobNotedTarget> notedTargets;
    // Kept after an undo that was not whole: not to be replayed.
    bool hasWaiting = false;
    std::vector<zTJobWaiting> waiting;
    // Only what the end or its undo could not remove (a second name another program's hold
    // kept, an older file after the mark) is left to do.
    bool hasLeftovers = false;
    std::vector<std::string> leftovers;
    // Names of the job's tag it found where it wrote, and did not make: never its own.
    std::vector<std::string> disowned;
};

class zCJobRecord {
public:
    zCJobRecord() = default;
    // Closes the file and leaves it: an end not done with is for the next start.
    ~zCJobRecord();
    zCJobRecord(const zCJobRecord&) = delete;
    zCJobRecord& operator=(const zCJobRecord&) = delete;

    // Makes a new record in the folder and holds it; false with errno set. Its name carries the
    // tag given (NewTag), which a job's names beside its files carry too.
    bool Create(const std::string& hostDir, const std::string& tag = std::string());
    // A tag drawn at random, sixteen hex digits, that no record in the folder carries, no name a
    // start said and left, and no name in the places given (one look each).
    static std::string NewTag(const std::string& hostDir, const std::vector<std::string>& places = {});
    // For tests: what draws a tag before NewTag checks it (null: the system's randomness).
    using zTTagDrawer = std::string (*)();
    static zTTagDrawer SetTagDrawer(zTTagDrawer drawer);
    // The tag a record's name carries, and whether a name beside a file (a job's scratch file or
    // end folder) carries it. An earlier version's tags (five digits) are read alike.
    static std::string TagOf(const std::string& recordHostPath);
    static bool IsTagged(const std::string& name, const std::string& tag);
    // Whether a tag is of the width tags are drawn in now: never drawn twice.
    static bool IsWideTag(const std::string& tag);
    // Holds a record left in the folder, and its copy, and reads them; false when another program
    // holds it (or it cannot be read).
    bool TakeOver(const std::string& hostPath, zTJobRecordContents& contents);
    bool IsOpen() const { return handle != -1; }
    const std::string& GetPath() const { return path; }

    // Appended before each is made; a kill loses at most the one being written. A name noted
    // that could not be made (another file had it) is taken back.
    bool NoteFile(const std::string& hostPath);
    bool NoteFileNotMade(const std::string& hostPath);
    // A name of the job's tag that stood where it writes before it wrote there: not its own.
    bool NoteNotOwn(const std::string& hostPath);
    bool NoteFolder(const std::string& hostPath);
    // The places of what was noted so far, written and on the disk.
    bool WritePlacesNoted();
    // The targets the end renames onto, with what it leaves there: written with the places before
    // the end begins (WritePlacesNoted).
    void NoteTargets(const std::vector<zTJobNotedTarget>& targets);
    // A record that takes another's place takes its places and their notes too.
    void AddPlaces(const zTJobRecordContents& contents);
    // The places noted so far and their notes, into those of contents.
    void GetPlaces(zTJobRecordContents& contents) const;
    // In the record and its copy (withCopy: else in the record alone), on the disk before they
    // return.
    bool WriteEnd(const zTJobEnd& end, bool withCopy = true);
    bool MarkCommitted();
    // The end was refused and its undo begins: never to be taken for a committed end.
    bool NoteRefused();
    // What the copy into the end's file at index left there.
    bool NotePlaced(std::size_t index, const zTHostFileStamp& left);
    // Kept with what could not be removed: on the disk before it returns, too.
    bool NoteLeftovers(const std::vector<std::string>& paths);

    // The bytes written to the record.
    std::size_t Size() const { return size; }
    // A copy of the record as it stands, on the disk: for one that holds its end from its first
    // item on, written without its copy.
    bool WriteCopy();

    // Lets go of the file and removes it.
    bool Remove();
    void Close();

    // Reads what the bytes of a record hold, as far as they are whole; false when they are no
    // record. With the copy's bytes (null: there is none), the two are read together.
    static bool Parse(const unsigned char* data, std::size_t size, zTJobRecordContents& contents);
    static bool Parse(const std::string& recordBytes, const std::string* copyBytes, zTJobRecordContents& contents);
    // Whether a name is one a record is made under.
    static bool IsRecordName(const std::string& name);
    // The copy's path beside a record's.
    static std::string CopyPathOf(const std::string& recordHostPath);
    // The path of the file of places beside a record's, and whether a name is one.
    static std::string PlacesPathOf(const std::string& recordHostPath);
    static bool IsPlacesName(const std::string& name, std::string& recordName);
    // The places a file of places holds; false when its bytes are no such file or are damaged.
    static bool ParsePlaces(const std::string& bytes, std::vector<std::string>& places);
    static bool ParsePlaces(const std::string& bytes, std::vector<std::string>& places,
                            std::vector<std::string>& folders, std::vector<zTJobNotedTarget>& targets);
    // Whether a name is one a record's copy is made under, and the record's name for it.
    static bool IsCopyName(const std::string& name, std::string& recordName);

private:
    // toCopy: the item goes to the copy too (made at the end's item).
    bool Append(unsigned char tag, const std::string& payload, bool toDisk, bool toCopy = false);
    // Makes the copy with its first bytes.
    bool MakeCopy(const std::string& bytes, bool toDisk);

    // Adds the folder of a path noted to the places.
    bool NotePlaceOf(const std::string& hostPath);
    // Whether the place is new to the list.
    bool AddPlaceOf(const std::string& hostPath);
    bool WritePlaces(bool toDisk = false);
    std::size_t PlacesNoted() const { return places.size() + notedFolders.size() + notedTargets.size(); }

    int handle = -1;
    int copyHandle = -1;
    bool headerWritten = false;
    std::size_t size = 0;
    std::string path;
    std::vector<std::string> places;
    zJobEnd::FileKeys placeKeys;  // of the places, each spelling asked of the disk once
    std::vector<std::string> notedFolders;
    std::vector<zTJobNotedTarget> notedTargets;
    std::size_t placesWritten = 0;  // how many notes the file of places holds
    bool placesOnDisk = false;
};

