// A job's end finished or undone: at once when one of its steps is refused, after the job's
// summary for the older files it set aside, and at the next start for an end a kill cut short
// (from the job's record, zCJobRecord).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "JobEndFiles.h"
#include "zCJobRecord.h"

// A target an undo left damaged (its bytes neither the older nor the new ones): the whole new file
// kept beside it, and what the broken copy left in it.
struct zTJobKeptNew {
    std::string target;
    std::string newFile;
    zTHostFileStamp left;
    bool stamped = false;
};

// What an undo could not bring back: each file left for the user and where, and the file it
// left damaged, if any.
struct zTJobUndo {
    std::vector<zTJobWaiting> waiting;
    std::string damaged;
    std::vector<zTJobKeptNew> keptNew;
    // Second names of older files that stand unchanged, which another program's hold keeps.
    std::vector<std::string> leftovers;
    // Targets left holding the job's new bytes, with where their older file waits (empty: gone).
    std::vector<zTJobWaiting> holdingNew;
    // New files of the job (no older file) that could not be taken away.
    std::vector<std::string> madeNew;
};

// Whose a name beside a file is, for a start that looks for a job's names: the job's own (its
// record names it, or it carries the job's tag), another record's, or nobody's known. Paths go by
// keys (zJobEnd::FileKeys): a record that spells a folder otherwise than the look names the same.
struct zTJobNames {
    enum Whose { Own, Another, Nobody };
    std::string tag;
    std::unordered_set<std::string> own;       // keys of the paths the record names
    std::unordered_set<std::string> byOthers;  // keys of the paths the other records name
    std::unordered_set<std::string> tags;      // the other records' tags, held ones too
    std::unordered_set<std::string> disowned;  // keys of paths of its tag the record says are not its own
    // Who looks: a job's start, before it writes, or the program's start, whose look through the
    // known places after the records says the names of nobody's known there.
    bool beforeJob = false;
    // Those the sets above were made with: each folder asked of the disk once a start.
    std::shared_ptr<zJobEnd::FileKeys> keys = std::make_shared<zJobEnd::FileKeys>();
    Whose Of(const std::string& hostPath) const;
};

// The record of an earlier job's end that a job's start found unsettled, and the folders it covers.
struct zTJobEarlierEnd {
    std::string record;
    std::vector<std::string> folders;
};

// What a look by names found of a job's own and did with it.
struct zTJobSettled {
    bool ownFound = false;  // an end's own folder or a waiting file of the job's
    bool endBegun = false;  // older files in the end's own folders
    bool endMade = false;   // none, nor a waiting file, but a target holds what the end left
    bool undone = false;    // a waiting file not in its place: the end is undone
    bool putBack = false;   // an older file took its place again
    // Finished, where a waiting file held the same bytes as its target and that target's older file:
    // whether the new file or the older one stands there cannot be told.
    bool sameBytes = false;
    // The file of places was lost: nothing notes what the end left in its targets, nor the folders
    // the job made.
    bool unchecked = false;
    // No record of the job is left: its names are its by their shape alone.
    bool recordless = false;
    std::vector<std::string> unproven;  // its waiting files that stay so, said as nobody's known
    std::vector<zTJobWaiting> waiting;  // older files beside a target that holds something else
    std::vector<std::string> stays;     // waiting files that could not be removed
    bool saidForeign = false;           // names of nobody's known were said
    // Noted targets that hold other than what the end left (said), and new files of the job's
    // that could not be taken away.
    bool changed = false;
    std::vector<std::string> newStays;
};

// What a start did with one record, as the step of its row returns it: whether it said anything,
// and whether the record stays as it was read with nothing moved, removed or settled (a job's start
// then says none of its lines: the job that kept it, or the program's start, said them).
struct zTJobRecovered {
    bool said = false;
    bool unchanged = false;
};

class zCJobRecovery {
public:
    // Brings every older file of an end back, whatever part of it was made; false when
    // something could not be brought back (each said, and noted in undo).
    // torn: a target the end's copy into broke off in (its bytes neither older nor new, yet the job's).
    // record: the job's, which names a whole new file kept beside a damaged target before it is made.
    static bool UndoEnd(const zTJobEnd& end, zTJobUndo& undo, const std::string& torn = std::string(),
                        zCJobRecord* record = nullptr);
    // Keeps in a record of a new tag (so that a start that finds it lost never takes the names the
    // job gave for its own), for another try, what an undo not whole left to do of an end, and what
    // could not be removed. Of the targets notes holds, only those still to do (the others hold what
    // they held before the job); marked refused, as an undo in part can look like a made end. Its
    // copy is made with the end, or, given room, only where the record files do not grow. False when
    // it could not be written.
    static bool KeepLeftToDo(zTJobRecordContents notes, const zTJobEnd& end, const zTJobUndo& undo,
                             const std::vector<std::string>& leftovers,
                             std::optional<std::uintmax_t> room = std::nullopt);
    // Keeps only leftovers, in a record of their own; false when it could not be written.
    static bool KeepLeftoversApart(const std::vector<std::string>& leftovers);
    // The rest of an end whose files are all in place: the older files go, then the folders.
    // What could not be removed is said as a warning (the job's files are in place) and listed in
    // leftovers, the end's own folders that keep them included; recorded: a record keeps them for
    // a later start to remove.
    static void FinishEnd(const zTJobEnd& end, std::vector<std::string>& leftovers, bool recorded);
    // Removes what a job made beside its files and that did not take a place: its scratch files,
    // then the folders it made while they are empty.
    static void RemoveMade(const std::vector<std::string>& files, const std::vector<std::string>& madeFolders);

    // Finishes or undoes what every job a killed program left in the record folder made, one
    // line a job in the output; records of jobs still running stay. The records handled. A record
    // over a folder out of reach waits for a start that reaches it, said once. Names of jobs whose
    // record is gone, in the places the program's jobs write in, are settled or said once.
    static int RecoverInterrupted();
    // The records of jobs not running, read as a job begins and left as they are: each with the
    // folders its end covers. One with nothing readable whose file of places is lost too names no
    // folder: only a look through every place the program's jobs write in could tell where it lies,
    // which is the program's start's, not a job's.
    static std::vector<zTJobEarlierEnd> EarlierEnds();
    // As RecoverInterrupted, for the records named alone (of EarlierEnds), before a job reaches their
    // folders. Names of jobs whose record is gone are the program's start's to say.
    static int RecoverBeforeJob(const std::vector<std::string>& records);

    // Second names of older files in an end's folder that another program's hold kept: noted
    // when they could not go, and counted for a later job, which writes a target in place only
    // for names that are not the program's own.
    static void NoteOwnSecondNames(const std::vector<std::string>& leftovers);
    static int OwnSecondNamesOf(const std::string& target);
};
