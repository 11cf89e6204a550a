// The record a job keeps of what it made on the disk, so that a program killed at any
// moment leaves nothing the next start cannot finish or undo.
//
// One file per running job, held locked by it: every scratch file and folder the job makes
// is appended as it is made; before the first rename of its end the whole end follows
// (each target, its new file, its older file set aside), flushed to the disk, and after the
// last rename a committed mark, flushed too. The file goes when the end is done with.
// Little-endian: the magic and version, then items of a tag byte, a 32-bit length and that
// many bytes; the end item closes with a checksum of its bytes, so a cut or damaged end
// reads as damaged, and the next start goes by the end's folders listed before it. An end
// not undone whole adds what still waits and where; one that left files it could not remove
// (after the mark, or held by another program) adds what is left over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "HostFileSystem.h"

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
};

struct zTJobRecordContents {
    std::vector<std::string> madeFiles;    // in the order made
    std::vector<std::string> madeFolders;  // in the order made
    bool hasEnd = false;
    bool endDamaged = false;  // an end item cut or failing its checksum
    zTJobEnd end;
    bool committed = false;
    // Kept after an undo that was not whole: not to be replayed.
    bool hasWaiting = false;
    std::vector<zTJobWaiting> waiting;
    // Only what the end or its undo could not remove (a second name another program's hold
    // kept, an older file after the mark) is left to do.
    bool hasLeftovers = false;
    std::vector<std::string> leftovers;
};

class zCJobRecord {
public:
    zCJobRecord() = default;
    // Closes the file and leaves it: an end not done with is for the next start.
    ~zCJobRecord();
    zCJobRecord(const zCJobRecord&) = delete;
    zCJobRecord& operator=(const zCJobRecord&) = delete;

    // Makes a new record in the folder and holds it; false with errno set.
    bool Create(const std::string& hostDir);
    // Holds a record left in the folder and reads it; false when another program holds it
    // (or it cannot be read).
    bool TakeOver(const std::string& hostPath, zTJobRecordContents& contents);
    bool IsOpen() const { return handle != -1; }
    const std::string& GetPath() const { return path; }

    // Appended as each is made; a kill loses at most the one being written.
    bool NoteFile(const std::string& hostPath);
    bool NoteFolder(const std::string& hostPath);
    // Both on the disk before they return.
    bool WriteEnd(const zTJobEnd& end);
    bool MarkCommitted();
    // Kept after an undo that was not whole, or with what could not be removed: on the disk
    // before they return, too.
    bool NoteWaiting(const std::vector<zTJobWaiting>& waiting);
    bool NoteLeftovers(const std::vector<std::string>& paths);

    // Lets go of the file and removes it.
    bool Remove();
    void Close();

    // Reads what the bytes hold, as far as they are whole; false when they are no record.
    static bool Parse(const unsigned char* data, std::size_t size, zTJobRecordContents& contents);
    // Whether a name is one a record is made under.
    static bool IsRecordName(const std::string& name);

private:
    bool Append(unsigned char tag, const std::string& payload, bool toDisk);

    int handle = -1;
    std::string path;
};
