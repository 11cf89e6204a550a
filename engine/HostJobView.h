// What a job running on a thread makes of the disk, as that thread's host functions see it.
//
// While a view is installed on a thread, the host functions of that thread ask it instead of
// reaching the disk (HostFileSystem.h says what each does); the file layer knows nothing else
// of the job. A bypass lets the view itself, and the host functions it calls, reach the disk.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct zTHostFileInfo;
struct zTHostDirEntry;

class zCHostJobView {
public:
    virtual ~zCHostJobView() = default;

    virtual std::FILE* OpenFile(const std::string& hostPath, const char* mode) = 0;
    virtual bool GetInfo(const std::string& hostPath, zTHostFileInfo& info) = 0;
    virtual bool RemoveFile(const std::string& hostPath) = 0;
    virtual bool Rename(const std::string& fromHostPath, const std::string& toHostPath) = 0;
    virtual bool ReplaceFile(const std::string& writtenHostPath, const std::string& targetHostPath) = 0;
    // The file that a name the job is about to write over stands for (HostFollowLinks): what is
    // learnt of it here is what the job saw of it, and its record need not ask the disk again.
    virtual bool FollowLinks(const std::string& hostPath, std::string& finalHostPath) = 0;
    virtual bool MakeDir(const std::string& hostPath) = 0;
    virtual bool RemoveDir(const std::string& hostPath) = 0;
    virtual bool MakeWritable(const std::string& hostPath) = 0;
    // A file is about to be made beside its target (HostCreateBeside): noted first, so that a
    // kill between the two leaves nothing the next start does not know. NoteScratchNotMade
    // takes the name back when another file had it.
    virtual void NoteScratchMade(const std::string& scratchHostPath) = 0;
    virtual void NoteScratchNotMade(const std::string& scratchHostPath) = 0;
    // What begins the digits of every name the job makes beside its files (HostNameBeside): the
    // tag of its record, so that a start that cannot read the record still knows them as its own.
    virtual std::string NameTag() const = 0;
    // The same, for a name about to be made in the folder: a job whose names have not stood there
    // before makes sure no name of its tag does.
    virtual std::string NameTagIn(const std::string& hostDir) { (void)hostDir; return NameTag(); }
    // Whether the scratch file is pending: it stays held until the end.
    virtual bool HoldsScratch(const std::string& scratchHostPath) const = 0;
    virtual bool IsPending(const std::string& hostPath) const = 0;
    // Whether the job removed the file or folder: gone for it, though still on the disk.
    virtual bool IsRemoved(const std::string& hostPath) const = 0;
    // Whether the folder that holds the path is gone for the job.
    virtual bool IsFolderRemoved(const std::string& hostPath) const = 0;
    // The raw listing of the folder made the job's: false when the job removed the folder.
    virtual bool AdjustListing(const std::string& hostDir, std::vector<zTHostDirEntry>& entries) const = 0;
    // A pending name of the folder equal to name but for ASCII case: the first in byte order.
    virtual bool FindPendingIgnoringCase(const std::string& hostDir, const std::string& name,
                                         std::string& found) const = 0;

    // The calling thread's view, null when there is none or while a bypass lives.
    static zCHostJobView* Active();
    // Installs the view for the calling thread (null for none) and returns the one before.
    static zCHostJobView* Install(zCHostJobView* view);

    // While one lives, the thread's host functions reach the disk itself.
    class Bypass {
    public:
        Bypass();
        ~Bypass();
        Bypass(const Bypass&) = delete;
        Bypass& operator=(const Bypass&) = delete;
    };
};
