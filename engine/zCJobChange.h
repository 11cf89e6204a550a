// A job's changes to the disk, made as one at its end.
//
// While a change lives on a thread, the host functions of that thread write nothing in
// place: a file written stays beside its target, a file or folder removed stays, and the
// thread sees the disk as the job left it (pending files readable and listed, removed
// ones gone). Finish makes the end when the job counted no error (but in batch files that
// stayed out on their own, BatchFile) and was not stopped: it
// writes the end's record, sets every older file aside, puts the new ones in their places,
// marks the record committed, runs the actions deferred to the end, and only then removes
// the older files and the folders. A step refused brings every older file back and
// counts as an error; any other end, or a change destroyed unfinished, drops it all. The
// record lets the next start finish or undo an end a kill cut short (RecoverInterrupted).
// Other threads see the disk as it is.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "HostFileSystem.h"
#include "HostJobView.h"
#include "IdeServices.h"
#include "JobEndFiles.h"
#include "zCJobKnownPlaces.h"
#include "zCJobRecord.h"
#include "zCJobRecovery.h"

class zCJobChange : public zCHostJobView {
public:
    zCJobChange();
    // Drops what Finish did not make, and tidies what it made.
    ~zCJobChange() override;
    zCJobChange(const zCJobChange&) = delete;
    zCJobChange& operator=(const zCJobChange&) = delete;

    // Commits when the job ended well, once; true then. Else Drop (or the end of the
    // change) drops it.
    bool Finish();
    // As Finish, but the older files set aside stay until Tidy or Drop: the job's summary need
    // not wait for their removal, which the record covers until it is done.
    bool FinishBeforeTidy();
    // Removes what a finished end set aside, and its record.
    void Tidy();
    // Drops everything pending; says so in the output when anything was, when the job was
    // stopped or cut short by a fatal error, or when its end was refused.
    void Drop();

    // The thread's change, null when there is none or while the change itself works on
    // the disk.
    static zCJobChange* Active();
    // After the commit when the thread has a change (never when it is dropped), else now.
    static void AtCommit(std::function<void()> action);
    // A stop that lets the job run on to its end still drops the change.
    static void NoteStopped();
    // The job sets out to write files: an error it counts ends it on the line that the older files
    // are unchanged, also when it wrote none before it failed.
    static void NoteWritingJob();
    // Whether Finish would make the end now (not whether a step of it would be refused).
    bool EndsWell() const;

    // One file of a batch (a tool run over every matching file) while it lives: its run is its own
    // result. One that counts an error drops what it wrote, removed and handed to the game, and its
    // deferred actions; the job's end then puts the other files in their places, as one end, and
    // says after the summary which files stayed out. A fatal error or a stop still ends the whole
    // job, and so does a failed file that changed what an earlier one of the batch left (they can
    // no longer be told apart). Without a change on the thread it does nothing.
    class BatchFile {
    public:
        explicit BatchFile(const std::string& name);
        ~BatchFile();
        BatchFile(const BatchFile&) = delete;
        BatchFile& operator=(const BatchFile&) = delete;

    private:
        zCJobChange* change;
        int uncaught;
    };

    // A step the job goes on without while it lives: the errors it reports are said and counted, yet
    // keep none of the job's files out (a decompile's dialogue library that is missing or cannot
    // be read leaves only the texts out). Without a change on the thread it does nothing.
    class GoesOn {
    public:
        GoesOn();
        ~GoesOn();
        GoesOn(const GoesOn&) = delete;
        GoesOn& operator=(const GoesOn&) = delete;

    private:
        zCJobChange* change;
        int errorsAtStart;
    };

    using Bypass = zCHostJobView::Bypass;

    // The folder where jobs keep the records of their changes; empty (the default) keeps none.
    static constexpr auto SetRecordFolder = &zJobEnd::SetRecordFolder;
    // The program's list of the places its jobs write in (zCJobKnownPlaces); empty: none.
    static constexpr auto SetKnownPlacesFile = &zCJobKnownPlaces::SetPath;
    // At the program's start: each job a killed program left, all new or all old (zCJobRecovery).
    static constexpr auto RecoverInterrupted = &zCJobRecovery::RecoverInterrupted;
    // The program's start shows how far its recovery is (zJobEnd::SetProgressHook).
    static constexpr auto SetRecoveryProgressHook = &zJobEnd::SetProgressHook;
    // Where the older files of an end keep a name until the next start finishes or undoes it: no
    // clean-up may touch them.
    static constexpr auto IsEndFolderName = &zJobEnd::IsEndFolder;
    // For the recovery's lines (zJobEnd::SetSpeller).
    static constexpr auto SetSpeller = &zJobEnd::SetSpeller;
    // For tests: refuse the steps of an end (zJobEnd::SetStepHook, SetStepPathHook).
    static constexpr auto SetEndStepHook = &zJobEnd::SetStepHook;
    static constexpr auto SetEndStepPathHook = &zJobEnd::SetStepPathHook;

    // The host functions' view while active (HostFileSystem.h says what each does).
    std::FILE* OpenFile(const std::string& hostPath, const char* mode) override;
    bool GetInfo(const std::string& hostPath, zTHostFileInfo& info) override;
    bool RemoveFile(const std::string& hostPath) override;
    // Only a file the job wrote moves; anything else is refused with EXDEV, as a move
    // across devices: a caller copies and removes, which the job takes.
    bool Rename(const std::string& fromHostPath, const std::string& toHostPath) override;
    bool ReplaceFile(const std::string& writtenHostPath, const std::string& targetHostPath) override;
    bool FollowLinks(const std::string& hostPath, std::string& finalHostPath) override;
    bool MakeDir(const std::string& hostPath) override;
    bool RemoveDir(const std::string& hostPath) override;
    bool MakeWritable(const std::string& hostPath) override;
    void NoteScratchMade(const std::string& scratchHostPath) override;
    void NoteScratchNotMade(const std::string& scratchHostPath) override;
    std::string NameTag() const override;
    // Drawn with the folder looked at, or the folder looked at for names of the tag drawn (the names
    // found noted as not the job's).
    std::string NameTagIn(const std::string& hostDir) override;
    bool HoldsScratch(const std::string& scratchHostPath) const override;
    bool IsPending(const std::string& hostPath) const override;
    bool IsRemoved(const std::string& hostPath) const override;
    bool IsFolderRemoved(const std::string& hostPath) const override;
    bool AdjustListing(const std::string& hostDir, std::vector<zTHostDirEntry>& entries) const override;
    bool FindPendingIgnoringCase(const std::string& hostDir, const std::string& name,
                                 std::string& found) const override;

private:
    struct Written {
        std::string target;   // host path as first spelled
        std::string name;     // its last component, for listings
        std::string scratch;  // host path of the file holding its content
        std::string final;    // the file the target stands for, when it was recorded
        bool existed = false;  // something was there then
        bool inPlace = false;  // a file with other names
        zTHostFileStamp seen;  // of the file it stands for, when the job first wrote it
        std::uint64_t order = 0;
    };
    struct Removed {
        std::string path;
        bool isDirectory = false;
        std::uint64_t order = 0;
        zTHostFileStamp seen;  // of a file, when the job removed it
        // What the file stood for when the job removed it: a job that writes the name again
        // (a decompile over its older scripts) needs no second look, under Wine an open.
        zTHostTarget looked;
        bool inspected = false;
    };
    struct Folder {
        std::unordered_map<std::string, Written> written;  // by name key
        std::unordered_map<std::string, Removed> removed;  // by name key
        std::unordered_map<std::string, std::string> scratches;  // name key -> name, of pending scratch files here
        // Off Windows, by name folded to upper case: the written names so spelled.
        std::unordered_map<std::string, std::vector<std::string>> byFolded;
    };

    // Folder key and name key of a host path: the folder by what it is (a link to it, "sub/..", under
    // Windows another drive letter are one folder), asked of the disk once a spelling.
    void Split(const std::string& hostPath, std::string& folderKey, std::string& nameKey, std::string& name) const;
    std::string FolderKeyOf(const std::string& hostDir) const;
    // Nothing written or removed yet and no earlier end to settle: a path needs no key (a read-only
    // phase of a job asks the disk nothing of its folders).
    bool NothingToAsk() const;
    std::string FileKeyOf(const std::string& hostPath) const;
    // Settles, before the job reaches the folder, the earlier jobs' ends its start found over it;
    // whether it settled any.
    bool SettleEarlierEndsIn(const std::string& hostDir) const;
    // A path's entry in one of its folder's maps, if any.
    template <typename Entry>
    const Entry* FindIn(std::unordered_map<std::string, Entry> Folder::*entries, const std::string& hostPath) const;
    const Written* FindWritten(const std::string& hostPath) const;
    // What a name the job writes stands for: as it was looked at when the job removed it, if so.
    bool InspectTarget(const std::string& hostPath, zTHostTarget& target) const;
    // What the file a write began over was found to be (FollowLinks), taken by its record: false
    // when none waits, or the job removed the name since.
    bool TakeLookedAt(const std::string& finalHostPath, zTHostTarget& target);
    // Whether the path names something in the job's view.
    bool ExistsInView(const std::string& hostPath) const;
    bool MadeWritable(const std::string& hostPath) const;
    // A write over a folder, or over a read-only file the job did not make writable: refused.
    bool RefusedAsWithout(const std::string& hostPath, const zTHostTarget& target);
    // target as inspected when known, else looked at now.
    bool Record(const std::string& targetHostPath, const std::string& scratchHostPath, const zTHostTarget* target);
    void DropWritten(const std::string& folderKey, const std::string& nameKey, bool removeScratch);
    void RecordRemoved(const std::string& hostPath, bool isDirectory);
    bool HasPending() const;
    // Opens the record at the job's first file, where records are kept.
    void OpenRecord();
    // False when a step was refused: everything is old again then, and said so.
    bool Commit();
    // The end's steps, in order; each false when it refused the end.
    struct End;
    // False when there is nothing to put in place.
    bool PlanEnd(End& end);
    bool CheckTargets(End& end) const;
    void OpenRecordForEnd(End& end);
    bool MakeEndFolders(End& end);
    bool CopyAsideInPlace(End& end);
    bool FlushNewFiles(End& end);
    bool StampWhatIsLeft(End& end);
    bool RecordEnd(End& end);
    bool SetRemovedAside(End& end);
    bool LinkAndRename(End& end);
    bool FlushEndFolders(End& end);
    bool FlushPlacedFolders(End& end);
    bool CopyInPlace(End& end);
    bool MarkEnd(End& end);
    void UndoRefused(End& end);
    void Placed(End& end);
    // The record could not be kept: warns once; RecordFailed removes what was written of it.
    void NoRecord(End& end, int operation);
    bool RecordFailed(End& end);
    void Rollback(bool keepRecord);
    // Leaves the thread to the change that was there before.
    void Leave();

    // The batch's file in work, from its start.
    struct Batch {
        std::string name;
        std::size_t number = 0;  // from 1; 0 outside a batch file
        int errorsAtStart = 0;
        std::uint64_t firstOrder = 0;
        std::size_t madeFolders = 0;
        std::vector<std::string> writableAsked;
        bool touchedEarlier = false;  // it changed what an earlier file of the job left
        zTInsertSnapshot inserts;
    };
    void BeginBatchFile(const std::string& name);
    void EndBatchFile();
    // After the summary of an end that was made: the batch files that stayed out, and that the
    // others took their places.
    void SayKeptOut();
    // Drops what the batch's file in work left; false when it cannot be told from the files before it.
    bool DropBatchFile();
    // Notes a change of an entry the job recorded as order: one of a file before the batch's in
    // work ties the two together.
    void Touch(std::uint64_t order);
    // Errors counted by batch files dropped alone, and the files; -1 once a batch file's end failed
    // itself, so that no later one is told from the rest either.
    int errorsKeptOut = 0;
    int errorsGoneOn = 0;  // of steps the job went on without (GoesOn)
    std::vector<std::string> keptOut;
    Batch batch;
    std::size_t batchFiles = 0;
    // Scratch files of dropped batch files that could not be removed: removed, or kept as leftovers, at Tidy.
    std::vector<std::string> droppedStays;

    // By folder key (Split).
    std::unordered_map<std::string, Folder> folders;
    mutable zJobEnd::FileKeys keys;
    // The records of earlier jobs' ends the job's start found unsettled (SettleEarlierEndsIn).
    struct EarlierEnd {
        std::string record;
        std::vector<std::string> folders;
        std::unordered_set<std::string> keys;  // of the folders, once looked at
        bool keyed = false;
    };
    mutable std::vector<EarlierEnd> earlierEnds;
    mutable std::unordered_set<std::string> settleLooked;  // spellings of folders looked at for them
    std::vector<std::string> madeFolders;  // host paths, in the order made
    std::unordered_set<std::string> writableAsked;  // file keys (FileKeyOf) of what the job made writable
    std::unordered_map<std::string, zTHostTarget> lookedAt;  // by path key of the file a write began over
    struct Deferred {
        std::function<void()> action;
        std::size_t batchFile = 0;  // the batch file that deferred it, 0 for the job
    };
    std::vector<Deferred> atCommit;
    zCJobRecord record;
    // A finished end whose older files still wait for Tidy.
    zTJobEnd placed;
    bool tidyWaits = false;
    std::uint64_t nextOrder = 0;
    int errorsAtStart = 0;
    bool stopped = false;
    bool finishTried = false;
    bool writeRefused = false;  // a file the job may not write, refused as outside a job
    bool writingJob = false;
    bool endRefused = false;
    std::string damagedFile;  // left so by an undo that was not whole
    std::vector<zTJobWaiting> holdingNew;  // targets an undo left with the new bytes
    std::vector<std::string> madeNew;  // new files of the job an undo could not take away
    std::vector<std::string> scratchStays;  // files written beside targets that a rollback could not remove
    bool scratchRecorded = false;           // ...and a record kept for a start to remove them
    bool finished = false;
    bool recordTried = false;
    // Notes in the record the names found so far that are not the job's.
    void NoteNotOwn();
    mutable std::mutex nameTagLock;
    mutable std::string nameTag;  // the job's, kept by every record it makes: chosen at its first need
    // Folders looked at for names of the job's tag (by key), and the names found there.
    mutable std::unordered_set<std::string> tagLooked;
    // The names (ASCII case folded) the job gave beside its files: its own however a folder is spelled.
    mutable std::unordered_set<std::string> ownNames;
    // Every file the job made beside a target, also one it had not yet closed when it failed.
    std::vector<std::string> scratchesMade;
    mutable std::vector<std::string> notOwn;
    mutable std::size_t notOwnNoted = 0;
    zCJobChange* outer = nullptr;
    zCHostJobView* outerView = nullptr;
};
