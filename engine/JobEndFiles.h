// The file steps and the names that a job's end and its recovery at the next start share, the
// settings both go by, and the fields of the files that keep what jobs did.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "HostFileSystem.h"
#include "LittleEndian.h"
#include "zSTRING.h"

namespace zJobEnd {

// The small folder of an end's own in each folder whose older files it replaces or removes:
// the older files keep a name there until the mark.
extern const char kEndFolderStem[];
extern const char kEndFolderEnding[];

// Where jobs keep their records; empty keeps none.
void SetRecordFolder(const std::string& hostDir);
std::string RecordFolder();
// For tests: called before each step of an end that touches the disk; false refuses it. The
// second is told the file the step is for (empty: a step for many files).
void SetStepHook(std::function<bool()> hook);
void SetStepPathHook(std::function<bool(const std::string& hostPath)> hook);
bool Step(const std::string& hostPath = std::string());
// A step of an undo: only the second hook is asked, so that a hook that refuses the end's
// steps while a condition holds does not refuse its way back too.
bool UndoStep(const std::string& hostPath);
// How far the settling of an end has come, for a host that shows it (the start's progress bar):
// the files it settles, told to the hook as each is settled (FileSettled, on the thread of the
// innermost one living) and once more as it ends.
class Progress {
public:
    explicit Progress(std::size_t files);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

private:
    friend void FileSettled();
    std::size_t files;
    std::size_t settled = 0;
    Progress* outer;
};
void FileSettled();
void SetProgressHook(std::function<void(std::size_t settled, std::size_t files)> hook);
// Spells a path as the disk does, for messages (null: as given); errno stays.
void SetSpeller(std::string (*speller)(const std::string& hostPath));
std::string SpelledOnDisk(const std::string& hostPath);

bool IsSeparator(char c);
std::string FoldedUpper(const std::string& text);
// One spelling per place: one separator, none at the end; on Windows any letter case, folded as
// the file system folds it.
std::string PathKey(const std::string& hostPath);
// One key per folder, however it is spelled (a link to it, "sub/..", on Windows another drive
// letter or a short name): what the disk says it is, else its PathKey. Asks the disk each time.
std::string FolderKey(const std::string& hostPath);
// Paths by what the folder they lie in is, and their names: one key for a file or folder however
// its folder is spelled. Each spelling of a folder is asked of the disk once for as long as the
// keys live (a start); an end's own folder, made by a job and never a link, goes by the folder it
// lies in and its name, at no look of its own.
class FileKeys {
public:
    std::string Of(const std::string& hostPath);
    // The folder itself (FolderKey).
    std::string Folder(const std::string& hostDir);
    // Each folder once, under the first of its spellings met.
    std::vector<std::string> Unique(const std::vector<std::string>& hostDirs);
    // Asks the disk again for the spelling: a folder made since it was asked (its key was its
    // spelling while nothing stood there).
    void Forget(const std::string& hostDir);

private:
    std::unordered_map<std::string, std::string> folders;  // PathKey -> FolderKey
};
std::string FolderOf(const std::string& hostPath);
std::string NameOf(const std::string& hostPath);
// Whether the folder is one an end made for its older files.
bool IsEndFolder(const std::string& hostPath);
// The deepest folder that holds every path.
std::string CommonFolder(const std::vector<std::string>& paths);

// Whether anything stands at the path (a path that cannot be looked at counts as so).
bool Exists(const std::string& hostPath);
// A rename that never replaces, waiting a moment for a reader that holds the file.
bool Move(const std::string& fromHostPath, const std::string& toHostPath);
// The file's bytes put on the disk and the file in its place through one open.
bool FlushAndMove(const std::string& fromHostPath, const std::string& toHostPath, bool replace);
// Removes an older file, one made read-only included; gone already is fine.
bool RemoveOlder(const std::string& hostPath);
// Removes an end's leftover, a file or an empty folder; gone already is fine.
bool RemoveLeftover(const std::string& hostPath);
// Whether two names hold one unchanged file (an older file and its second name, say).
bool SameFile(const std::string& a, const std::string& b);
// Whether two files hold the same bytes: their sizes first, then the bytes. False when either
// cannot be read.
bool SameBytes(const std::string& a, const std::string& b);
// Whether the bytes of part are the first bytes of whole (all of them, or a copy cut short).
bool BeginsTheBytesOf(const std::string& part, const std::string& whole);

// A line of the Build pane.
void Say(const zSTRING& line);
// A leftover that could not go: a warning, as the job's files are where the job left them. That a
// later start removes it is said only where a record keeps it.
void ReportLeftoverStays(int operation, const std::string& hostPath, bool recorded = true);
// Older files that could not go, said in one warning once all are tried: the first named with why
// (errno as it was added), the rest counted. A read-only or held folder keeps every one in it, two
// thousand of a model's animations among them.
class LeftoversStaying {
public:
    void Add(const std::string& hostPath);
    void Say(int operation, bool recorded = true) const;

private:
    std::size_t count = 0;
    std::string first;
    int error = 0;
};
// A target whose older file waits elsewhere: an error naming where.
void ReportOlderKept(int operation, const std::string& hostPath, const std::string& aside);
// A target changed since the job left it: left as it is, and said.
void ReportChangedSince(const std::string& target);

// The fields of a job's record, its file of places and the program's list of places, little-endian.
inline void PutU32(std::string& out, std::uint32_t value)
{
    unsigned char bytes[4];
    zPutLE32(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

inline void PutU64(std::string& out, std::uint64_t value)
{
    PutU32(out, static_cast<std::uint32_t>(value));
    PutU32(out, static_cast<std::uint32_t>(value >> 32));
}

inline void PutString(std::string& out, const std::string& text)
{
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// A count and that many paths, as FieldReader::Paths reads them.
inline void PutPaths(std::string& out, const std::vector<std::string>& paths)
{
    PutU32(out, static_cast<std::uint32_t>(paths.size()));
    for (const std::string& path : paths)
        PutString(out, path);
}

inline void PutStamp(std::string& out, const zTHostFileStamp& stamp)
{
    out += static_cast<char>((stamp.exists ? 1 : 0) | (stamp.isDirectory ? 2 : 0) | (stamp.hasId ? 4 : 0));
    PutU64(out, static_cast<std::uint64_t>(stamp.size));
    PutU64(out, static_cast<std::uint64_t>(stamp.modified));
    PutU64(out, stamp.device);
    PutU64(out, stamp.index);
}

// A path is never empty and holds no zero byte.
inline bool IsPath(const std::string& text)
{
    return !text.empty() && text.find('\0') == std::string::npos;
}

// Reads fields off a span, each checked against the bytes left.
class FieldReader {
public:
    FieldReader(const unsigned char* data, std::size_t size) : at(data), left(size) {}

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
        if (!U32(length) || length > left)
            return false;
        text.assign(reinterpret_cast<const char*>(at), length);
        at += length;
        left -= length;
        return true;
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
    // A count of items that each take at least itemSize bytes (never more than fit), and that many,
    // each read by read.
    template <typename T, typename Read>
    bool List(std::size_t itemSize, std::vector<T>& list, Read read)
    {
        std::uint32_t count = 0;
        if (!U32(count) || count > left / itemSize)
            return false;
        list.assign(count, T());
        return std::all_of(list.begin(), list.end(), read);
    }
    bool Path(std::string& text) { return String(text) && IsPath(text); }
    bool Paths(std::vector<std::string>& list)
    {
        return List(4, list, [this](std::string& text) { return Path(text); });
    }
    std::size_t Left() const { return left; }

private:
    const unsigned char* at;
    std::size_t left;
};

} // namespace zJobEnd
