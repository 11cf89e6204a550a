// A job's changes to the disk, made as one at its end.
//
// While a change lives on a thread, the host functions of that thread write nothing in
// place: a file written stays beside its target, a file or folder removed stays, and the
// thread sees the disk as the job left it (pending files readable and listed, removed
// ones gone). Finish puts every written file in its place in one tight loop, then makes
// the removals and runs the actions deferred to the end, when the job counted no error
// and was not stopped; any other end, or a change destroyed unfinished, drops it all
// and leaves the older files as they were. Other threads see the disk as it is.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "HostFileSystem.h"

class zCJobChange {
public:
    zCJobChange();
    // Drops what Finish did not make.
    ~zCJobChange();
    zCJobChange(const zCJobChange&) = delete;
    zCJobChange& operator=(const zCJobChange&) = delete;

    // Commits when the job ended well, once; true then. Else Drop (or the end of the
    // change) drops it.
    bool Finish();
    // Drops everything pending, and says so in the output when anything was.
    void Drop();

    // The thread's change, null when there is none or while the change itself works on
    // the disk.
    static zCJobChange* Active();
    // After the commit when the thread has a change (never when it is dropped), else now.
    static void AtCommit(std::function<void()> action);
    // A stop that lets the job run on to its end still drops the change.
    static void NoteStopped();

    // While one lives, the thread's host functions reach the disk itself.
    class Bypass {
    public:
        Bypass();
        ~Bypass();
        Bypass(const Bypass&) = delete;
        Bypass& operator=(const Bypass&) = delete;
    };

    // The host functions' view while active (HostFileSystem.h says what each does).
    std::FILE* OpenFile(const std::string& hostPath, const char* mode);
    bool GetInfo(const std::string& hostPath, zTHostFileInfo& info);
    bool RemoveFile(const std::string& hostPath);
    bool Rename(const std::string& fromHostPath, const std::string& toHostPath);
    bool ReplaceFile(const std::string& writtenHostPath, const std::string& targetHostPath);
    // Whether the scratch file is pending: it stays held until the end.
    bool HoldsScratch(const std::string& scratchHostPath) const;
    bool IsPending(const std::string& hostPath) const;
    // Whether the job removed the file or folder: gone for it, though still on the disk.
    bool IsRemoved(const std::string& hostPath) const;
    // Whether the folder that holds the path is gone for the job.
    bool IsFolderRemoved(const std::string& hostPath) const;
    bool MakeDir(const std::string& hostPath);
    bool RemoveDir(const std::string& hostPath);
    bool MakeWritable(const std::string& hostPath);
    // The raw listing of the folder made the job's: false when the job removed the folder.
    bool AdjustListing(const std::string& hostDir, std::vector<zTHostDirEntry>& entries) const;
    // A pending name of the folder equal to name but for ASCII case: the first in byte order.
    bool FindPendingIgnoringCase(const std::string& hostDir, const std::string& name, std::string& found) const;

private:
    struct Written {
        std::string target;   // host path as first spelled
        std::string name;     // its last component, for listings
        std::string scratch;  // host path of the file holding its content
        std::uint64_t order = 0;
    };
    struct Removed {
        std::string path;
        bool isDirectory = false;
        bool makeWritable = false;
    };
    struct Folder {
        std::unordered_map<std::string, Written> written;  // by name key
        std::unordered_map<std::string, Removed> removed;  // by name key
        std::unordered_map<std::string, std::string> scratches;  // name key -> name, of pending scratch files here
        // Off Windows, by name folded to upper case: the written names so spelled.
        std::unordered_map<std::string, std::vector<std::string>> byFolded;
    };

    // Folder key and name key of a host path.
    static void Split(const std::string& hostPath, std::string& folderKey, std::string& nameKey, std::string& name);
    Written* FindWritten(const std::string& hostPath);
    const Written* FindWritten(const std::string& hostPath) const;
    // Whether the path names something in the job's view.
    bool ExistsInView(const std::string& hostPath) const;
    void Record(const std::string& targetHostPath, const std::string& scratchHostPath);
    void DropWritten(const std::string& folderKey, const std::string& nameKey, bool removeScratch);
    void RecordRemoved(const std::string& hostPath, bool isDirectory);
    bool HasPending() const;
    void Commit();
    void Rollback();

    std::unordered_map<std::string, Folder> folders;
    std::vector<std::string> madeFolders;  // host paths, in the order made
    std::unordered_set<std::string> writableAsked;  // path keys the job made writable
    std::vector<std::function<void()>> atCommit;
    std::uint64_t nextOrder = 0;
    int errorsAtStart = 0;
    bool stopped = false;
    bool finished = false;
    zCJobChange* outer = nullptr;
};
