// A job's changes to the disk, made as one at its end.
#include "zCJobChange.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <functional>
#include <mutex>
#include <unordered_set>

#include "HostListingKeeper.h"
#include "IdeServices.h"
#include "JobEndFiles.h"
#include "ResourceIds.h"
#include "ResString.h"
#include "zCJobKnownPlaces.h"
#include "zCJobRecovery.h"
#include "zERROR.h"
#include "zFileSystem.h"

using namespace zJobEnd;

namespace {

thread_local zCJobChange* t_change = nullptr;

// Older files an end's own folder takes. Under Wine a name made in a folder of two thousand
// files costs a look through all of them; one made in a small folder costs nothing.
const std::size_t kEndFolderFiles = 64;
#ifdef _WIN32
// Under Wine a link or a rename waits mostly on the emulation, a flush on the disk: an end of a
// few dozen files already makes several at once (a 51-script decompile's end: 55 ms on four
// threads against 63 on two).
const std::size_t kEndStepsPerThread = 16;
#else
// Natively they wait on the folder's lock, and side by side only spin on it: one at a time.
const std::size_t kEndStepsPerThread = 0;
#endif

std::size_t Depth(const std::string& key)
{
    return static_cast<std::size_t>(std::count(key.begin(), key.end(), '/'));
}

#ifndef _WIN32
int CompareIgnoringCase(const std::string& a, const std::string& b)
{
    const std::string x = FoldedUpper(a);
    const std::string y = FoldedUpper(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}
#endif

} // namespace

zCJobChange::zCJobChange() : outer(t_change), outerView(zCHostJobView::Install(this))
{
    t_change = this;
    // An earlier job's end that is not settled yet (undone in part, its notes lost on a full disk, or
    // another instance's killed job) is settled before this one writes anything where it lies, as
    // the job first reaches a folder it covers (SettleEarlierEndsIn): only read here.
    if (!outer) {
        for (zTJobEarlierEnd& end : zCJobRecovery::EarlierEnds())
            earlierEnds.push_back({std::move(end.record), std::move(end.folders), {}, false});
    }
    errorsAtStart = g_errorReporter.GetErrorCount();
}

zCJobChange::~zCJobChange()
{
    try {
        Drop();
        Tidy();
    } catch (...) {
        // Nothing may leave a destructor; the record lets the next start remove what is left.
    }
}

void zCJobChange::Leave()
{
    // The job reaches no folder more: what it did not reach waits for another.
    earlierEnds.clear();
    t_change = outer;
    zCHostJobView::Install(outerView);
}

zCJobChange* zCJobChange::Active()
{
    return zCHostJobView::Active() ? t_change : nullptr;
}

void zCJobChange::AtCommit(std::function<void()> action)
{
    if (t_change)
        t_change->atCommit.push_back({std::move(action), t_change->batch.number});
    else
        action();
}

void zCJobChange::NoteStopped()
{
    if (t_change)
        t_change->stopped = true;
}

void zCJobChange::NoteWritingJob()
{
    if (t_change)
        t_change->writingJob = true;
}

bool zCJobChange::EndsWell() const
{
    if (finished || stopped || std::uncaught_exceptions() > 0)
        return false;
    const int errors = g_errorReporter.GetErrorCount() - errorsAtStart - errorsGoneOn;
    // The errors of batch files dropped alone keep only their files out, while others' wait.
    return errors == 0 || (errors == errorsKeptOut && HasPending());
}

zCJobChange::GoesOn::GoesOn() : change(t_change), errorsAtStart(g_errorReporter.GetErrorCount())
{
}

zCJobChange::GoesOn::~GoesOn()
{
    if (change)
        change->errorsGoneOn += g_errorReporter.GetErrorCount() - errorsAtStart;
}

zCJobChange::BatchFile::BatchFile(const std::string& name) : change(t_change), uncaught(std::uncaught_exceptions())
{
    if (change)
        change->BeginBatchFile(name);
}

zCJobChange::BatchFile::~BatchFile()
{
    if (!change)
        return;
    // Unwound by a fatal error or a stop, the file ends the whole job: its end drops everything.
    if (std::uncaught_exceptions() > uncaught) {
        change->batch = Batch();
        return;
    }
    try {
        change->EndBatchFile();
    } catch (...) {
        // Nothing may leave a destructor; the job's end then drops everything.
        change->batch = Batch();
        change->errorsKeptOut = -1;
    }
}

void zCJobChange::BeginBatchFile(const std::string& name)
{
    batch = Batch();
    batch.name = name;
    batch.number = ++batchFiles;
    batch.errorsAtStart = g_errorReporter.GetErrorCount();
    batch.firstOrder = nextOrder;
    batch.madeFolders = madeFolders.size();
    batch.inserts = TakeInsertSnapshot();
}

void zCJobChange::EndBatchFile()
{
    const int errors = g_errorReporter.GetErrorCount() - batch.errorsAtStart;
    if (batch.number != 0 && errors > 0 && !stopped && errorsKeptOut >= 0 && DropBatchFile()) {
        errorsKeptOut += errors;
        keptOut.push_back(batch.name);
    }
    batch = Batch();
}

void zCJobChange::Touch(std::uint64_t order)
{
    if (batch.number != 0 && order < batch.firstOrder)
        batch.touchedEarlier = true;
}

bool zCJobChange::DropBatchFile()
{
    // Its files are no longer its own alone: the job's end keeps the whole job out.
    if (batch.touchedEarlier)
        return false;
    std::vector<std::pair<std::string, std::string>> written;  // folder key, name key
    std::vector<std::string> scratches;
    for (auto& folder : folders) {
        for (const auto& entry : folder.second.written) {
            if (entry.second.order >= batch.firstOrder) {
                written.emplace_back(folder.first, entry.first);
                scratches.push_back(entry.second.scratch);
            }
        }
        auto& removed = folder.second.removed;
        for (auto entry = removed.begin(); entry != removed.end();) {
            if (entry->second.order >= batch.firstOrder)
                entry = removed.erase(entry);
            else
                ++entry;
        }
    }
    for (const auto& entry : written)
        DropWritten(entry.first, entry.second, true);
    {
        const Bypass bypass;
        for (const std::string& scratch : scratches) {
            if (Exists(scratch))
                droppedStays.push_back(scratch);
        }
        // The folders it made, while empty; one that is not stays the job's.
        for (std::size_t i = madeFolders.size(); i > batch.madeFolders; --i) {
            const std::string folder = madeFolders[i - 1];
            if (HostRemoveDir(folder)) {
                keys.Forget(folder);
                madeFolders.erase(madeFolders.begin() + static_cast<std::ptrdiff_t>(i - 1));
            }
        }
    }
    for (const std::string& key : batch.writableAsked)
        writableAsked.erase(key);
    atCommit.erase(std::remove_if(atCommit.begin(), atCommit.end(),
                                  [this](const Deferred& deferred) { return deferred.batchFile == batch.number; }),
                   atCommit.end());
    RestoreInsertSnapshot(batch.inserts);
    return true;
}

bool zCJobChange::Finish()
{
    const bool done = FinishBeforeTidy();
    Tidy();
    return done;
}

bool zCJobChange::FinishBeforeTidy()
{
    if (finished)
        return false;
    finishTried = true;
    // Left to Drop, so that the note follows the job's summary as it does after a stop.
    if (!EndsWell())
        return false;
    Leave();
    if (!Commit()) {
        endRefused = true;
        return false;
    }
    finished = true;
    std::vector<Deferred> actions;
    actions.swap(atCommit);
    for (const Deferred& deferred : actions)
        deferred.action();
    return true;
}

void zCJobChange::Tidy()
{
    if (!tidyWaits)
        return;
    tidyWaits = false;
    const Bypass bypass;
    std::vector<std::string> leftovers;
    zCJobRecovery::FinishEnd(placed, leftovers, record.IsOpen());
    // What a batch file that stayed out wrote and could not remove: the next start removes it.
    leftovers.insert(leftovers.end(), droppedStays.begin(), droppedStays.end());
    droppedStays.clear();
    if (!leftovers.empty() && record.IsOpen())
        record.NoteLeftovers(leftovers);
    if (leftovers.empty() && Step())
        record.Remove();
    else
        record.Close();
    placed = zTJobEnd();
}

void zCJobChange::Drop()
{
    if (finished) {
        SayKeptOut();
        return;
    }
    finished = true;
    // Batch files that stayed out wrote files too: none takes a place now.
    const bool keptOutAlone = !keptOut.empty();
    keptOut.clear();
    droppedStays.clear();
    Leave();
    // Also when it failed before anything was written, on a fatal error, a file it could not write
    // (a read-only list) or any error of a job that writes: the user reads that the older files are
    // as they were.
    const bool failed =
        g_errorReporter.GetErrorCount() != errorsAtStart && (!finishTried || writeRefused || writingJob);
    const bool say = HasPending() || stopped || endRefused || failed || keptOutAlone;
    Rollback(false);
    atCommit.clear();
    if (!say)
        return;
    // The closing line says "unchanged" only of the files that are.
    for (const std::string& file : madeNew)
        g_errorReporter.Report(zERR_MESSAGE, FormatResString(IDS_JOB_NEW_FILE_STAYS, zSTRING(SpelledOnDisk(file).c_str())));
    for (const zTJobWaiting& file : holdingNew) {
        const std::string target = SpelledOnDisk(file.target);
        g_errorReporter.Report(zERR_MESSAGE,
                               file.where.empty()
                                   ? FormatResString(IDS_JOB_NEW_BYTES_ONLY, zSTRING(target.c_str()))
                                   : FormatResString(IDS_JOB_NEW_BYTES_KEPT, zSTRING(target.c_str()),
                                                     zSTRING(SpelledOnDisk(file.where).c_str())));
    }
    if (!scratchStays.empty())
        g_errorReporter.Report(zERR_MESSAGE,
                               FormatResString(scratchRecorded ? IDS_JOB_SCRATCH_STAYS : IDS_JOB_SCRATCH_STAYS_UNRECORDED,
                                               static_cast<int>(scratchStays.size()),
                                               zSTRING(SpelledOnDisk(scratchStays.front()).c_str())));
    if (!damagedFile.empty())
        g_errorReporter.Report(zERR_MESSAGE,
                               FormatResString(IDS_JOB_DAMAGED_OTHERS_UNCHANGED, zSTRING(damagedFile.c_str())));
    else if (!holdingNew.empty() || !madeNew.empty())
        g_errorReporter.Report(zERR_MESSAGE, LoadResString(IDS_JOB_OTHERS_UNCHANGED));
    else
        g_errorReporter.Report(zERR_MESSAGE, LoadResString(IDS_JOB_NOTHING_WRITTEN));
}

void zCJobChange::SayKeptOut()
{
    if (keptOut.empty())
        return;
    for (const std::string& name : keptOut)
        g_errorReporter.Report(zERR_MESSAGE, FormatResString(IDS_JOB_BATCH_FILE_OUT, zSTRING(name.c_str())));
    keptOut.clear();
    if (!droppedStays.empty())
        g_errorReporter.Report(zERR_MESSAGE,
                               FormatResString(record.IsOpen() ? IDS_JOB_SCRATCH_STAYS : IDS_JOB_SCRATCH_STAYS_UNRECORDED,
                                               static_cast<int>(droppedStays.size()),
                                               zSTRING(SpelledOnDisk(droppedStays.front()).c_str())));
    g_errorReporter.Report(zERR_MESSAGE, LoadResString(IDS_JOB_BATCH_OTHERS_PLACED));
}

bool zCJobChange::HasPending() const
{
    if (!madeFolders.empty())
        return true;
    for (const auto& folder : folders) {
        if (!folder.second.written.empty() || !folder.second.removed.empty())
            return true;
    }
    return false;
}

void zCJobChange::Split(const std::string& hostPath, std::string& folderKey, std::string& nameKey,
                        std::string& name) const
{
    std::size_t end = hostPath.size();
    while (end > 1 && IsSeparator(hostPath[end - 1]))
        --end;
    const std::string path = hostPath.substr(0, end);
    name = NameOf(path);
    nameKey = PathKey(name);
    folderKey = FolderKeyOf(FolderOf(path));
}

bool zCJobChange::NothingToAsk() const
{
    return folders.empty() && earlierEnds.empty();
}

std::string zCJobChange::FolderKeyOf(const std::string& hostDir) const
{
    SettleEarlierEndsIn(hostDir);
    const Bypass bypass;
    return keys.Folder(hostDir);
}

std::string zCJobChange::FileKeyOf(const std::string& hostPath) const
{
    std::string folderKey, nameKey, name;
    Split(hostPath, folderKey, nameKey, name);
    return folderKey + '/' + nameKey;
}

bool zCJobChange::SettleEarlierEndsIn(const std::string& hostDir) const
{
    if (earlierEnds.empty() || !settleLooked.insert(PathKey(hostDir)).second)
        return false;
    const Bypass bypass;
    // An end that made or removed a folder covers that folder too (zTJobEarlierEnd).
    const std::string reached = keys.Folder(hostDir);
    std::vector<std::string> records;
    for (auto end = earlierEnds.begin(); end != earlierEnds.end();) {
        if (!end->keyed) {
            for (const std::string& folder : end->folders)
                end->keys.insert(keys.Folder(folder));
            end->keyed = true;
        }
        if (end->keys.count(reached) != 0) {
            records.push_back(end->record);
            end = earlierEnds.erase(end);
        } else {
            ++end;
        }
    }
    if (records.empty())
        return false;
    // One that still waits (a file another program holds) is that job's, not this one's: what it
    // says fails no step of this job, and it says only what its try changed.
    {
        const zCUncountedReports uncounted;
        zCJobRecovery::RecoverBeforeJob(records);
    }
    // A folder it brought back or removed is what it is now: asked again.
    keys = FileKeys();
    for (EarlierEnd& end : earlierEnds) {
        end.keys.clear();
        end.keyed = false;
    }
    return true;
}

template <typename Entry>
const Entry* zCJobChange::FindIn(std::unordered_map<std::string, Entry> Folder::*entries,
                                 const std::string& hostPath) const
{
    if (NothingToAsk())
        return nullptr;
    std::string folderKey, nameKey, name;
    Split(hostPath, folderKey, nameKey, name);
    const auto folder = folders.find(folderKey);
    if (folder == folders.end())
        return nullptr;
    const auto found = (folder->second.*entries).find(nameKey);
    return found == (folder->second.*entries).end() ? nullptr : &found->second;
}

const zCJobChange::Written* zCJobChange::FindWritten(const std::string& hostPath) const
{
    return FindIn(&Folder::written, hostPath);
}

bool zCJobChange::IsPending(const std::string& hostPath) const
{
    return FindWritten(hostPath) != nullptr;
}

bool zCJobChange::IsRemoved(const std::string& hostPath) const
{
    return FindIn(&Folder::removed, hostPath) != nullptr;
}

bool zCJobChange::IsFolderRemoved(const std::string& hostPath) const
{
    std::size_t end = hostPath.size();
    while (end > 1 && IsSeparator(hostPath[end - 1]))
        --end;
    const std::string folder = FolderOf(hostPath.substr(0, end));
    return !folder.empty() && IsRemoved(folder);
}

bool zCJobChange::ExistsInView(const std::string& hostPath) const
{
    if (IsPending(hostPath))
        return true;
    if (IsRemoved(hostPath))
        return false;
    const Bypass bypass;
    return HostExists(hostPath);
}

bool zCJobChange::HoldsScratch(const std::string& scratchHostPath) const
{
    return FindIn(&Folder::scratches, scratchHostPath) != nullptr;
}

bool zCJobChange::MadeWritable(const std::string& hostPath) const
{
    return !writableAsked.empty() && writableAsked.count(FileKeyOf(hostPath)) != 0;
}

bool zCJobChange::RefusedAsWithout(const std::string& hostPath, const zTHostTarget& target)
{
    // As without the job, whatever it opened before.
    if (!target.exists || IsRemoved(hostPath) ||
        !(target.isDirectory || (target.isReadOnly && !MadeWritable(hostPath))))
        return false;
    writeRefused = true;
    errno = target.isDirectory ? EISDIR : EACCES;
    return true;
}

bool zCJobChange::Record(const std::string& targetHostPath, const std::string& scratchHostPath,
                         const zTHostTarget* target)
{
    std::string folderKey, nameKey, name;
    Split(targetHostPath, folderKey, nameKey, name);
    const Written* before = FindWritten(targetHostPath);
    // What the target stands for and how many names it has are found once, not at the end.
    zTHostTarget looked;
    if (before) {
        looked.finalPath = before->final;
        looked.exists = before->existed;
        looked.names = before->inPlace ? 2 : 1;
        looked.stamp = before->seen;
    } else if (target) {
        looked = *target;
    } else if (!TakeLookedAt(targetHostPath, looked) && !InspectTarget(targetHostPath, looked)) {
        return false;
    }
    if (!before && RefusedAsWithout(targetHostPath, looked))
        return false;
    if (before)
        Touch(before->order);
    if (before)
        DropWritten(folderKey, nameKey, PathKey(before->scratch) != PathKey(scratchHostPath));
    Folder& folder = folders[folderKey];
    // Written over, a removed file is replaced instead.
    const auto overRemoved = folder.removed.find(nameKey);
    if (overRemoved != folder.removed.end()) {
        Touch(overRemoved->second.order);
        folder.removed.erase(overRemoved);
    }
    Written& written = folder.written[nameKey];
    written.target = targetHostPath;
    written.name = name;
    written.scratch = scratchHostPath;
    written.final = looked.finalPath.empty() ? targetHostPath : looked.finalPath;
    written.existed = looked.exists;
    // A second name of the program's own (an older file a hold kept in an end's folder) is no
    // other name of the target's: the new file goes in by a rename, and that name keeps the older.
    const std::string& final = looked.finalPath.empty() ? targetHostPath : looked.finalPath;
    written.inPlace = looked.exists && looked.names > 1 &&
                      static_cast<int>(looked.names) - zCJobRecovery::OwnSecondNamesOf(final) > 1;
    written.seen = looked.stamp;
    written.order = nextOrder++;
    folder.byFolded[FoldedUpper(name)].push_back(name);
    std::string scratchFolder, scratchKey, scratchName;
    Split(scratchHostPath, scratchFolder, scratchKey, scratchName);
    folders[scratchFolder].scratches[scratchKey] = scratchName;
    return true;
}

void zCJobChange::OpenRecord()
{
    if (record.IsOpen() || recordTried)
        return;
    recordTried = true;
    const std::string folder = RecordFolder();
    // Without a record the end is made all the same; Commit tries once more and warns.
    if (!folder.empty())
        record.Create(folder, NameTag());
    NoteNotOwn();
}

std::string zCJobChange::NameTag() const
{
    // Asked by every thread that makes a name for the job.
    std::lock_guard<std::mutex> guard(nameTagLock);
    if (nameTag.empty() && !RecordFolder().empty()) {
        const Bypass bypass;
        nameTag = zCJobRecord::NewTag(RecordFolder());
    }
    return nameTag;
}

void zCJobChange::NoteNotOwn()
{
    // Noted with the next name the record takes, from the thread that writes it.
    std::vector<std::string> found;
    {
        std::lock_guard<std::mutex> guard(nameTagLock);
        if (!record.IsOpen())
            return;
        found.assign(notOwn.begin() + static_cast<std::ptrdiff_t>(notOwnNoted), notOwn.end());
        notOwnNoted = notOwn.size();
    }
    for (const std::string& path : found) {
        if (record.IsOpen() && !record.NoteNotOwn(path))
            record.Remove();
    }
}

std::string zCJobChange::NameTagIn(const std::string& hostDir)
{
    std::lock_guard<std::mutex> guard(nameTagLock);
    if (RecordFolder().empty())
        return nameTag;
    const Bypass bypass;
    if (hostDir.empty() || !tagLooked.insert(PathKey(hostDir)).second) {
        if (nameTag.empty())
            nameTag = zCJobRecord::NewTag(RecordFolder());
        return nameTag;
    }
    // Its first names: a tag none of the names there carries.
    if (nameTag.empty()) {
        nameTag = zCJobRecord::NewTag(RecordFolder(), {hostDir});
        return nameTag;
    }
    // A later place: by the listing kept of it, if any, else one look. A name of the tag there is
    // another's (made by hand, or copied): the record says it is not the job's.
    std::vector<zTHostDirEntry> entries;
    if (!HostFindKeptListing(hostDir, entries))
        HostListDirectory(hostDir, entries);
    for (const zTHostDirEntry& entry : entries) {
        std::string recordName;
        if (zCJobRecord::IsTagged(entry.name, nameTag) && ownNames.count(FoldedUpper(entry.name)) == 0 &&
            !zCJobRecord::IsRecordName(entry.name) && !zCJobRecord::IsCopyName(entry.name, recordName) &&
            !zCJobRecord::IsPlacesName(entry.name, recordName))
            notOwn.push_back(HostJoinPath(hostDir, entry.name));
    }
    return nameTag;
}

void zCJobChange::NoteScratchMade(const std::string& scratchHostPath)
{
    {
        std::lock_guard<std::mutex> guard(nameTagLock);
        ownNames.insert(FoldedUpper(NameOf(scratchHostPath)));
        scratchesMade.push_back(scratchHostPath);
    }
    OpenRecord();
    NoteNotOwn();
    // A record that cannot be written goes: the end makes a new one, or warns and is made without.
    if (record.IsOpen() && !record.NoteFile(scratchHostPath))
        record.Remove();
}

void zCJobChange::NoteScratchNotMade(const std::string& scratchHostPath)
{
    if (record.IsOpen() && !record.NoteFileNotMade(scratchHostPath))
        record.Remove();
}

void zCJobChange::DropWritten(const std::string& folderKey, const std::string& nameKey, bool removeScratch)
{
    Folder& folder = folders[folderKey];
    const auto written = folder.written.find(nameKey);
    if (written == folder.written.end())
        return;
    const std::string scratch = written->second.scratch;
    std::vector<std::string>& spelled = folder.byFolded[FoldedUpper(written->second.name)];
    spelled.erase(std::find(spelled.begin(), spelled.end(), written->second.name));
    if (spelled.empty())
        folder.byFolded.erase(FoldedUpper(written->second.name));
    folder.written.erase(written);
    std::string scratchFolder, scratchKey, scratchName;
    Split(scratch, scratchFolder, scratchKey, scratchName);
    folders[scratchFolder].scratches.erase(scratchKey);
    if (removeScratch) {
        const Bypass bypass;
        HostRemoveFile(scratch);
        HostReleaseBeside(scratch);
    }
}

bool zCJobChange::InspectTarget(const std::string& hostPath, zTHostTarget& target) const
{
    if (const Removed* removed = FindIn(&Folder::removed, hostPath)) {
        if (removed->inspected) {
            target = removed->looked;
            return true;
        }
    }
    const Bypass bypass;
    if (!HostInspectTarget(hostPath, target))
        return false;
    // A link into another folder: an earlier end over that folder is settled before the job reads or
    // writes there, and the target looked at as it then is.
    return target.finalPath.empty() || !SettleEarlierEndsIn(FolderOf(target.finalPath)) ||
           HostInspectTarget(hostPath, target);
}

bool zCJobChange::FollowLinks(const std::string& hostPath, std::string& finalHostPath)
{
    zTHostTarget target;
    if (!InspectTarget(hostPath, target))
        return false;
    finalHostPath = target.finalPath.empty() ? hostPath : target.finalPath;
    lookedAt[PathKey(finalHostPath)] = target;
    return true;
}

bool zCJobChange::TakeLookedAt(const std::string& finalHostPath, zTHostTarget& target)
{
    const auto found = lookedAt.find(PathKey(finalHostPath));
    if (found == lookedAt.end())
        return false;
    target = found->second;
    lookedAt.erase(found);
    // Removed since, the name is looked at as the removal saw it.
    return !IsRemoved(finalHostPath);
}

void zCJobChange::RecordRemoved(const std::string& hostPath, bool isDirectory)
{
    std::string folderKey, nameKey, name;
    Split(hostPath, folderKey, nameKey, name);
    auto& inFolder = folders[folderKey].removed;
    const auto before = inFolder.find(nameKey);
    if (before != inFolder.end())
        Touch(before->second.order);
    Removed& removed = inFolder[nameKey];
    removed.path = hostPath;
    removed.isDirectory = isDirectory;
    removed.order = nextOrder++;
    if (!isDirectory) {
        const Bypass bypass;
        removed.inspected = HostInspectTarget(hostPath, removed.looked) && removed.looked.exists;
        if (removed.inspected)
            removed.seen = removed.looked.stamp;
        else
            HostReadStamp(hostPath, removed.seen);
    }
}

std::FILE* zCJobChange::OpenFile(const std::string& hostPath, const char* mode)
{
    const Bypass bypass;
    const bool writes = mode[0] != 'r' || std::string(mode).find('+') != std::string::npos;
    if (const Written* written = FindWritten(hostPath)) {
        if (writes)
            Touch(written->order);
        return HostOpenFile(written->scratch, mode);
    }
    const bool removed = IsRemoved(hostPath);
    if (removed && mode[0] == 'r') {
        errno = ENOENT;
        return nullptr;
    }
    if (!writes)
        return HostOpenFile(hostPath, mode);
    if (IsFolderRemoved(hostPath)) {
        errno = ENOENT;
        return nullptr;
    }
    zTHostTarget target;
    if (!InspectTarget(hostPath, target))
        return nullptr;
    if (RefusedAsWithout(hostPath, target))
        return nullptr;
    // Written in place, the file would change before the job's end: its scratch file takes
    // the writes, starting from the older content where the mode keeps it.
    std::FILE* source = nullptr;
    if (mode[0] != 'w' && !removed && target.exists) {
        source = HostOpenFile(target.finalPath, "rb");
        if (!source)
            return nullptr;
    } else if (mode[0] == 'r') {
        errno = ENOENT;
        return nullptr;
    }
    std::string scratch;
    std::FILE* copy = HostCreateBeside(target.finalPath, scratch, this);
    bool copied = copy != nullptr;
    char block[16384];
    while (copied && source) {
        const std::size_t got = std::fread(block, 1, sizeof block, source);
        if (got == 0) {
            copied = !std::ferror(source);
            break;
        }
        copied = std::fwrite(block, 1, got, copy) == got;
    }
    // Wine's runtime answers fclose with success when the last block it holds does not fit the
    // disk: the older bytes would go on cut short.
    if (copied && source && std::fflush(copy) != 0)
        copied = false;
    int error = errno;
    if (source)
        std::fclose(source);
    if (copy && std::fclose(copy) != 0)
        copied = false;
    if (copied && !Record(hostPath, scratch, &target)) {
        error = errno;
        copied = false;
    }
    if (!copied) {
        if (copy) {
            HostRemoveFile(scratch);
            HostReleaseBeside(scratch);
        }
        errno = error != 0 ? error : EIO;
        return nullptr;
    }
    return HostOpenFile(scratch, mode);
}

bool zCJobChange::GetInfo(const std::string& hostPath, zTHostFileInfo& info)
{
    const Bypass bypass;
    if (const Written* written = FindWritten(hostPath))
        return HostGetInfo(written->scratch, info);
    if (IsRemoved(hostPath)) {
        errno = ENOENT;
        return false;
    }
    if (!HostGetInfo(hostPath, info))
        return false;
    // The attribute changes at the end, with the removal it prepares.
    if (info.isReadOnly && MadeWritable(hostPath))
        info.isReadOnly = false;
    return true;
}

bool zCJobChange::RemoveFile(const std::string& hostPath)
{
    std::string folderKey, nameKey, name;
    Split(hostPath, folderKey, nameKey, name);
    if (const Written* written = FindWritten(hostPath)) {
        Touch(written->order);
        DropWritten(folderKey, nameKey, true);
        const Bypass bypass;
        if (HostExists(hostPath))
            RecordRemoved(hostPath, false);
        return true;
    }
    if (IsRemoved(hostPath)) {
        errno = ENOENT;
        return false;
    }
    zTHostFileInfo info;
    {
        const Bypass bypass;
        if (!HostGetInfo(hostPath, info))
            return false;
    }
    if (info.isDirectory) {
        errno = EISDIR;
        return false;
    }
    RecordRemoved(hostPath, false);
    return true;
}

bool zCJobChange::Rename(const std::string& fromHostPath, const std::string& toHostPath)
{
    const Written* written = FindWritten(fromHostPath);
    if (!written) {
        errno = EXDEV;
        return false;
    }
    Touch(written->order);
    if (ExistsInView(toHostPath)) {
        errno = EEXIST;
        return false;
    }
    // As the rename would, into a folder that exists for the job.
    std::size_t cut = toHostPath.size();
    while (cut > 0 && !IsSeparator(toHostPath[cut - 1]))
        --cut;
    zTHostFileInfo folder;
    if (IsFolderRemoved(toHostPath) ||
        (cut > 0 && !(GetInfo(toHostPath.substr(0, cut), folder) && folder.isDirectory))) {
        errno = ENOENT;
        return false;
    }
    // The scratch file stays where it is: the end moves it to its last name at once.
    const std::string scratch = written->scratch;
    zTHostTarget target;
    if (!InspectTarget(toHostPath, target))
        return false;
    std::string folderKey, nameKey, name;
    Split(fromHostPath, folderKey, nameKey, name);
    DropWritten(folderKey, nameKey, false);
    if (!Record(toHostPath, scratch, &target)) {
        const int error = errno;
        const Bypass bypass;
        HostRemoveFile(scratch);
        HostReleaseBeside(scratch);
        errno = error;
        return false;
    }
    const Bypass bypass;
    if (HostExists(fromHostPath))
        RecordRemoved(fromHostPath, false);
    return true;
}

bool zCJobChange::ReplaceFile(const std::string& writtenHostPath, const std::string& targetHostPath)
{
    return Record(targetHostPath, writtenHostPath, nullptr);
}

bool zCJobChange::MakeDir(const std::string& hostPath)
{
    std::string folderKey, nameKey, name;
    Split(hostPath, folderKey, nameKey, name);
    const auto folder = folders.find(folderKey);
    if (folder != folders.end()) {
        const auto removed = folder->second.removed.find(nameKey);
        if (removed != folder->second.removed.end() && removed->second.isDirectory) {
            Touch(removed->second.order);
            folder->second.removed.erase(removed);
            return true;
        }
    }
    if (FindWritten(hostPath)) {
        errno = EEXIST;
        return false;
    }
    if (IsFolderRemoved(hostPath)) {
        errno = ENOENT;
        return false;
    }
    const Bypass bypass;
    // The job's tag drawn with the folder looked at, where its first names may follow.
    NameTagIn(FolderOf(hostPath));
    // Noted before it is made, so that a kill in between leaves nothing the record does not name.
    OpenRecord();
    if (record.IsOpen() && !record.NoteFolder(hostPath))
        record.Remove();
    if (!HostMakeDir(hostPath)) {
        const int error = errno;
        // Not the job's to remove at the next start.
        if (record.IsOpen() && !record.NoteFileNotMade(hostPath))
            record.Remove();
        errno = error;
        return false;
    }
    // Its key was its spelling while nothing stood there.
    keys.Forget(hostPath);
    madeFolders.push_back(hostPath);
    return true;
}

bool zCJobChange::RemoveDir(const std::string& hostPath)
{
    if (FindWritten(hostPath)) {
        errno = ENOTDIR;
        return false;
    }
    if (IsRemoved(hostPath)) {
        errno = ENOENT;
        return false;
    }
    std::vector<zTHostDirEntry> entries;
    zTHostFileInfo info;
    {
        const Bypass bypass;
        if (!HostGetInfo(hostPath, info))
            return false;
        if (!info.isDirectory) {
            errno = ENOTDIR;
            return false;
        }
        if (!HostListDirectory(hostPath, entries))
            return false;
    }
    if (!AdjustListing(hostPath, entries))
        return false;
    if (!entries.empty()) {
        errno = ENOTEMPTY;
        return false;
    }
    RecordRemoved(hostPath, true);
    return true;
}

bool zCJobChange::MakeWritable(const std::string& hostPath)
{
    if (const Written* written = FindWritten(hostPath)) {
        Touch(written->order);
        const Bypass bypass;
        return HostMakeWritable(written->scratch);
    }
    // The attribute changes with the removal it prepares, if the job ends well.
    if (!ExistsInView(hostPath))
        return false;
    const std::string key = FileKeyOf(hostPath);
    if (writableAsked.insert(key).second && batch.number != 0)
        batch.writableAsked.push_back(key);
    return true;
}

bool zCJobChange::AdjustListing(const std::string& hostDir, std::vector<zTHostDirEntry>& entries) const
{
    const std::size_t unsettled = earlierEnds.size();
    if (IsRemoved(hostDir)) {
        entries.clear();
        errno = ENOENT;
        return false;
    }
    const auto found = NothingToAsk() ? folders.end() : folders.find(FolderKeyOf(hostDir));
    // An earlier end settled as the job first reached the folder: the listing was of the disk before.
    if (earlierEnds.size() != unsettled) {
        const Bypass bypass;
        entries.clear();
        if (!HostListDirectory(hostDir, entries))
            return false;
    }
    if (found == folders.end())
        return true;
    const Folder& folder = found->second;
    std::unordered_set<std::string> listed;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string nameKey = entries[i].name;
#ifdef _WIN32
        nameKey = HostFoldName(nameKey);
#endif
        if (folder.removed.count(nameKey) != 0 || folder.scratches.count(nameKey) != 0)
            continue;
        listed.insert(nameKey);
        if (kept != i)
            entries[kept] = std::move(entries[i]);
        ++kept;
    }
    entries.resize(kept);
    bool added = false;
    for (const auto& written : folder.written) {
        if (listed.count(written.first) != 0)
            continue;
        zTHostDirEntry entry;
        entry.name = written.second.name;
        entries.push_back(entry);
        added = true;
    }
#ifndef _WIN32
    if (added) {
        std::sort(entries.begin(), entries.end(), [](const zTHostDirEntry& a, const zTHostDirEntry& b) {
            const int order = CompareIgnoringCase(a.name, b.name);
            return order != 0 ? order < 0 : a.name < b.name;
        });
    }
#else
    (void)added;
#endif
    return true;
}

bool zCJobChange::FindPendingIgnoringCase(const std::string& hostDir, const std::string& name,
                                          std::string& found) const
{
    if (NothingToAsk())
        return false;
    const auto folder = folders.find(FolderKeyOf(hostDir));
    if (folder == folders.end())
        return false;
    const auto spelled = folder->second.byFolded.find(FoldedUpper(name));
    if (spelled == folder->second.byFolded.end() || spelled->second.empty())
        return false;
    found = *std::min_element(spelled->second.begin(), spelled->second.end());
    return true;
}

// The end being made: the job's files in their order, what its record says, and the step
// refused, if any.
struct zCJobChange::End {
    std::vector<const Written*> written;  // every name the job wrote, in the order written
    std::vector<const Written*> files;    // one per file: of two names of one file, the last written
    std::vector<const Removed*> removedFiles;
    std::vector<const Removed*> removedFolders;  // deepest first
    zTJobEnd plan;                          // as the record keeps it: plan.files[i] is files[i]
    std::vector<std::string> endFolders;    // the end's own folders, in the order made
    bool renamesFlush = false;
    std::string torn;  // the target a copy in place broke off in
    bool recorded = false;  // the record holds the end
    bool leftStamped = false;  // what the end leaves at each target, read with the targets

    // The step refused: its file, its operation and why.
    std::string refusedFile;
    zSTRING refusedNote;
    int refusedOperation = zFILE_OP_WRITE;
    int refusedError = 0;
    bool toldNoRecord = false;

    bool Refused() const { return !refusedFile.empty(); }
    bool Refuse(const std::string& file, int operation)
    {
        // A step of a job without a record names no file of its own: the job's folder stands in.
        refusedFile = file.empty() ? plan.folder : file;
        refusedOperation = operation;
        refusedError = errno != 0 ? errno : EIO;
        return false;
    }
    // A copy that stopped may carry a stale reason where the disk is full (Wine's runtime).
    bool RefuseWrite(const std::string& file, const std::string& written)
    {
        errno = WriteFailureErrno(errno, zSTRING(written.c_str()));
        return Refuse(file, zFILE_OP_WRITE);
    }
    // Folders flushed, or the end refused as a write of the first that was not.
    bool Flush(const std::vector<std::string>& folders)
    {
        std::string unflushed;
        return HostFlushFolders(folders, unflushed) || RefuseWrite(unflushed, unflushed);
    }
    // The end acts only on the older files the job saw: one changed, removed or put there
    // meanwhile is another program's, and refuses the end before anything moves.
    bool ChangedMeanwhile(const std::string& file)
    {
        refusedNote = FormatResString(IDS_JOB_CHANGED_WHILE_RUNNING, zSTRING(SpelledOnDisk(file).c_str()));
        errno = EEXIST;
        return Refuse(file, zFILE_OP_WRITE);
    }
    // A rename refused (a file another program holds, say): the file could not take its place.
    bool NotInPlace(const std::string& file)
    {
        const zSTRING why = FileErrorMessage(errno);
        refusedNote = FormatResString(IDS_JOB_NOT_IN_PLACE, zSTRING(SpelledOnDisk(file).c_str()), why);
        return Refuse(file, zFILE_OP_WRITE);
    }
};

bool zCJobChange::Commit()
{
    const Bypass bypass;
    End end;
    if (!PlanEnd(end)) {
        // Nothing to put in place: the folders it made stay, empty as they are.
        record.Remove();
        folders.clear();
        madeFolders.clear();
        return true;
    }
    // A name that lost to another name of its file (the file written under two spellings, say)
    // waits for nothing: its scratch file goes before the end begins, so that a start that goes by
    // the names on the disk meets only the new file that takes the place.
    if (end.files.size() != end.written.size()) {
        const std::unordered_set<const Written*> taking(end.files.begin(), end.files.end());
        for (const Written* file : end.written) {
            if (taking.count(file) == 0)
                HostRemoveFile(file->scratch);
        }
    }
    // Each step runs only while none was refused; from the record of the end on, a kill
    // leaves what the record says.
    if (CheckTargets(end)) {
        OpenRecordForEnd(end);
        // The stamps first: the file of places, written before the end folders are made, notes them.
        StampWhatIsLeft(end) && MakeEndFolders(end) && CopyAsideInPlace(end) && FlushNewFiles(end) &&
            RecordEnd(end) && SetRemovedAside(end) && LinkAndRename(end) && CopyInPlace(end) &&
            FlushPlacedFolders(end) && MarkEnd(end);
    }
    if (end.Refused()) {
        UndoRefused(end);
        return false;
    }
    Placed(end);
    return true;
}

bool zCJobChange::PlanEnd(End& end)
{
    for (const auto& folder : folders) {
        for (const auto& entry : folder.second.written)
            end.written.push_back(&entry.second);
        for (const auto& entry : folder.second.removed)
            (entry.second.isDirectory ? end.removedFolders : end.removedFiles).push_back(&entry.second);
    }
    if (end.written.empty() && end.removedFiles.empty() && end.removedFolders.empty())
        return false;
    std::sort(end.written.begin(), end.written.end(),
              [](const Written* a, const Written* b) { return a->order < b->order; });
    // One folder under several spellings (a link to it, "sub/..", under Windows a short name or
    // another drive) is one folder to the end: its files go by the first spelling met, so that the
    // end makes one end folder there, takes a file written under two spellings for one target, and
    // names the folder once. What a folder is costs a look at the disk (under Wine an open): asked
    // once a spelling, and only of an end whose folders are spelled more than one way.
    std::unordered_map<std::string, std::string> spelledAs;  // PathKey of a folder -> the folder as the end spells it
    {
        std::vector<std::string> spellings;
        const auto meet = [&](const std::string& path) {
            const std::string folder = FolderOf(path);
            if (spelledAs.emplace(PathKey(folder), folder).second)
                spellings.push_back(folder);
        };
        for (const Written* file : end.written)
            meet(file->final);
        for (const Removed* file : end.removedFiles)
            meet(file->path);
        if (spellings.size() > 1) {
            std::unordered_map<std::string, std::string> byWhat;
            for (const std::string& folder : spellings)
                spelledAs[PathKey(folder)] = byWhat.emplace(FolderKey(folder), folder).first->second;
        }
    }
    const auto spelled = [&spelledAs](const std::string& path) {
        const std::string folder = FolderOf(path);
        const std::string& as = spelledAs.at(PathKey(folder));
        return as == folder ? path : HostJoinPath(as, NameOf(path));
    };
    // Two names of one file (a link and what it points to, or two names of a file with several)
    // are one target to the end and its undo: the last written wins.
    std::unordered_map<std::string, std::size_t> byFinal;
    for (const Written* file : end.written) {
        const zTHostFileStamp& seen = file->seen;
        const std::string key = file->inPlace && seen.exists && seen.hasId
                                    ? "#" + std::to_string(seen.device) + ":" + std::to_string(seen.index)
                                    : PathKey(spelled(file->final));
        const auto found = byFinal.emplace(key, end.files.size());
        if (found.second)
            end.files.push_back(file);
        else
            end.files[found.first->second] = file;
    }
    // A file removed under one spelling and written under another: the end writes it, as it does
    // where the job wrote it again under the spelling it removed it by.
    end.removedFiles.erase(std::remove_if(end.removedFiles.begin(), end.removedFiles.end(),
                                          [&](const Removed* file) {
                                              return byFinal.count(PathKey(spelled(file->path))) != 0;
                                          }),
                           end.removedFiles.end());
    std::sort(end.removedFolders.begin(), end.removedFolders.end(), [](const Removed* a, const Removed* b) {
        return Depth(PathKey(a->path)) > Depth(PathKey(b->path));
    });

    // The end's own folders in each folder it replaces or removes files in, in the order needed.
    // Each holds a few older files: one folder for two thousand older files cost a second.
    std::unordered_map<std::string, std::pair<std::string, std::size_t>> endFolderOf;  // folder key -> end folder, files
    const auto asideOf = [&](const std::string& hostPath) {
        const std::string folder = FolderOf(hostPath);
        auto& made = endFolderOf[PathKey(folder)];
        if (made.first.empty() || made.second == kEndFolderFiles) {
            do
                made.first =
                    HostNameBeside(HostJoinPath(folder, kEndFolderStem), kEndFolderEnding, NameTagIn(folder));
            while (std::find(end.endFolders.begin(), end.endFolders.end(), made.first) != end.endFolders.end());
            {
                std::lock_guard<std::mutex> guard(nameTagLock);
                ownNames.insert(FoldedUpper(NameOf(made.first)));
            }
            made.second = 0;
            end.endFolders.push_back(made.first);
        }
        ++made.second;
        return HostJoinPath(made.first, NameOf(hostPath));
    };
    std::vector<std::string> paths;
    for (const Written* file : end.files) {
        zTJobEndFile entry;
        entry.target = spelled(file->final);
        entry.scratch = file->scratch;
        entry.inPlace = file->inPlace;
        if (file->existed)
            entry.aside = asideOf(entry.target);
        entry.stamped = true;
        entry.older = file->seen;
        end.plan.files.push_back(entry);
        paths.push_back(entry.target);
    }
    for (const Removed* file : end.removedFiles) {
        const std::string path = spelled(file->path);
        end.plan.removed.push_back({path, asideOf(path)});
        paths.push_back(path);
    }
    for (const Removed* folder : end.removedFolders) {
        end.plan.folders.push_back(folder->path);
        paths.push_back(folder->path);
    }
    end.plan.folder = CommonFolder(paths);
    end.plan.madeFolders = madeFolders;
    end.renamesFlush = HostRenamesFlush();
    return true;
}

bool zCJobChange::CheckTargets(End& end) const
{
    // Looked at together: under Windows each file's number on its volume would cost an open,
    // where one listing of a folder tells every file in it.
    std::vector<std::string> paths;
    std::vector<std::pair<std::string, const zTHostFileStamp*>> seen;  // target, as the job saw it
    for (const Written* file : end.files) {
        if (file->existed) {
            paths.push_back(file->final);
            seen.emplace_back(file->target, &file->seen);
        }
    }
    for (const Removed* file : end.removedFiles) {
        paths.push_back(file->path);
        seen.emplace_back(file->path, &file->seen);
    }
    // The new files beside them in the same look: what the end leaves at each target (StampWhatIsLeft).
    const std::size_t targets = paths.size();
    for (const zTJobEndFile& entry : end.plan.files) {
        if (!entry.inPlace)
            paths.push_back(entry.scratch);
    }
    std::vector<zTHostFileStamp> now;
    const bool allRead = HostReadStamps(paths, now);
    for (std::size_t i = 0; i < targets; ++i) {
        // One that cannot be looked at is for the step that reaches it to report.
        if ((allRead || HostReadStamp(paths[i], now[i])) && !HostSameStamp(now[i], *seen[i].second))
            return end.ChangedMeanwhile(seen[i].first);
    }
    if (allRead) {
        std::size_t next = targets;
        for (zTJobEndFile& entry : end.plan.files) {
            if (!entry.inPlace)
                entry.left = now[next++];
        }
        end.leftStamped = true;
    }
    return true;
}

void zCJobChange::OpenRecordForEnd(End& end)
{
    // A folder that takes no record (read-only, or a full disk) must not stop every job: the end
    // is made as well as it can be without, and the user is told once what a kill during it
    // could leave.
    if (!RecordFolder().empty() && !record.IsOpen() && !record.Create(RecordFolder(), NameTag()))
        NoRecord(end, zFILE_OP_CREATE);
    NoteNotOwn();
}

void zCJobChange::NoRecord(End& end, int operation)
{
    if (!end.toldNoRecord)
        ReportFileError(operation, RecordFolder(), zERR_WARNING, LoadResString(IDS_JOB_NO_RECORD));
    end.toldNoRecord = true;
}

bool zCJobChange::RecordFailed(End& end)
{
    // A record only partly written goes, so that no start acts on it; false when it stays. One
    // that stays with an end would undo a finished end at the next start: that refuses the end.
    const int error = errno;
    const bool removed = record.Remove();
    errno = error;
    NoRecord(end, zFILE_OP_WRITE);
    return removed;
}

bool zCJobChange::MakeEndFolders(End& end)
{
    // Listed before they are made, with the older bytes copied into them, and the places they lie in
    // written: no kill leaves one the next start cannot find.
    for (const std::string& folder : end.endFolders) {
        if (record.IsOpen() && !record.NoteFolder(folder))
            RecordFailed(end);
    }
    std::vector<zTJobNotedTarget> renamed;
    for (const zTJobEndFile& entry : end.plan.files) {
        if (entry.inPlace && record.IsOpen() && !record.NoteFile(entry.aside))
            RecordFailed(end);
        if (!entry.inPlace)
            renamed.push_back({entry.target, entry.aside.empty(), entry.left});
    }
    if (record.IsOpen())
        record.NoteTargets(renamed);
    // On the disk before any end begins, one of new files alone too: a power cut may come at its
    // first rename.
    if (record.IsOpen() && !record.WritePlacesNoted())
        RecordFailed(end);
    for (const std::string& folder : end.endFolders) {
        if (!(Step() && HostMakeDir(folder)))
            return end.Refuse(folder, zFILE_OP_CREATE);
    }
    return true;
}

bool zCJobChange::CopyAsideInPlace(End& end)
{
    // A target with other names keeps them: its older bytes are copied aside, not moved.
    for (std::size_t i = 0; i < end.files.size(); ++i) {
        const zTJobEndFile& entry = end.plan.files[i];
        if (!entry.inPlace)
            continue;
        if (!Step() || !HostCopyToNewFile(entry.target, entry.aside))
            return end.RefuseWrite(end.files[i]->target, entry.aside);
    }
    return true;
}

bool zCJobChange::FlushNewFiles(End& end)
{
    // The new bytes are on the disk before any of them takes a place: a rename carries none of
    // them on most file systems, and a power cut would leave the record over empty files, whose
    // stamps no longer say what the job left. Where the renames flush each file as they move it,
    // in the same open, that is theirs to do.
    if (end.renamesFlush)
        return true;
    std::vector<std::string> waiting;
    for (const zTJobEndFile& entry : end.plan.files) {
        if (!entry.inPlace)
            waiting.push_back(entry.scratch);
    }
    std::string unflushed;
    if (waiting.empty() || (Step() && HostFlushFiles(waiting, unflushed)))
        return true;
    std::string target = end.plan.files.front().target;
    for (const zTJobEndFile& entry : end.plan.files) {
        if (entry.scratch == unflushed)
            target = entry.target;
    }
    return end.RefuseWrite(target, unflushed.empty() ? target : unflushed);
}

bool zCJobChange::StampWhatIsLeft(End& end)
{
    // What the job leaves at each target: its new file, whose rename keeps size, time and id.
    if (end.leftStamped)
        return true;
    for (std::size_t i = 0; i < end.files.size(); ++i) {
        zTJobEndFile& entry = end.plan.files[i];
        if (!entry.inPlace && !HostReadStamp(entry.scratch, entry.left))
            return end.Refuse(end.files[i]->target, zFILE_OP_WRITE);
    }
    return true;
}

bool zCJobChange::RecordEnd(End& end)
{
    if (!Step() || (record.IsOpen() && !record.WriteEnd(end.plan) && !RecordFailed(end)))
        return end.Refuse(record.GetPath(), zFILE_OP_WRITE);
    end.recorded = record.IsOpen();
    return true;
}

bool zCJobChange::SetRemovedAside(End& end)
{
    // Everything older aside first, so that nothing new is ever reached by a removal,
    // whatever letter case the file system takes for the same.
    for (const zTJobEndRemoval& removal : end.plan.removed) {
        if (!(Step() && Move(removal.path, removal.aside)) && errno != ENOENT)
            return end.Refuse(removal.path, zFILE_OP_REMOVE_FILE);
    }
    return true;
}

bool zCJobChange::LinkAndRename(End& end)
{
    // An older file keeps its name and gets a second one, so that the new file goes in by one
    // rename onto a name that exists (cheap under Wine, where a new name costs a look through
    // the folder); where the file system has no hard links it moves aside instead. Where folders
    // are flushed, every second name is on the disk before the first rename: a power cut that
    // kept a rename and lost its target's second name would leave the older file with none. Under
    // Windows (no folder to flush) a file's two steps go together: under Wine one file's flush
    // then waits on the disk while another's link waits on the emulation, where all links first
    // and all renames after waited on each in turn (51 files: 45 ms against 34).
    const std::size_t count = end.files.size();
    std::vector<char> asideRefused(count, 0);
    std::vector<char> linked(count, 0);
    const auto setAside = [&](std::size_t i) {
        const zTJobEndFile& entry = end.plan.files[i];
        if (entry.inPlace || entry.aside.empty())
            return true;
        if (!Step(entry.aside)) {
            asideRefused[i] = 1;
            return false;
        }
        linked[i] = HostLinkFile(entry.target, entry.aside) ? 1 : 0;
        return linked[i] != 0 || Move(entry.target, entry.aside) || errno == ENOENT;
    };
    const auto rename = [&](std::size_t i) {
        const zTJobEndFile& entry = end.plan.files[i];
        if (entry.inPlace)
            return true;
        if (!Step(entry.target))
            return false;
        if (end.renamesFlush)
            return FlushAndMove(entry.scratch, entry.target, linked[i] != 0);
        return linked[i] ? HostRenameReplacing(entry.scratch, entry.target) : Move(entry.scratch, entry.target);
    };
    int stepError = 0;
    std::size_t failed = count;
    if (HostFlushesFolders()) {
        failed = HostEachAtOnce(count, kEndStepsPerThread, setAside, stepError);
        if (failed >= count && !FlushEndFolders(end))
            return false;
        if (failed >= count)
            failed = HostEachAtOnce(count, kEndStepsPerThread, rename, stepError);
    } else {
        failed = HostEachAtOnce(count, kEndStepsPerThread, [&](std::size_t i) { return setAside(i) && rename(i); },
                                stepError);
    }
    if (failed >= count)
        return true;
    errno = stepError;
    if (asideRefused[failed])
        return end.Refuse(end.files[failed]->target, zFILE_OP_WRITE);
    // Absent when the job first wrote it, the target was put there meanwhile.
    if (stepError == EEXIST && !end.files[failed]->existed)
        return end.ChangedMeanwhile(end.files[failed]->target);
    return end.NotInPlace(end.files[failed]->target);
}

bool zCJobChange::FlushEndFolders(End& end)
{
    // The end folders' entries (the second names, the older files moved aside, the copies of
    // those written in place) and the folders they lie in, before anything takes a target's
    // place. Refused as a flush of the new files is.
    std::vector<std::string> folders;
    for (const std::string& folder : end.endFolders) {
        folders.push_back(folder);
        folders.push_back(FolderOf(folder));
    }
    return end.Flush(folders);
}

bool zCJobChange::FlushPlacedFolders(End& end)
{
    // The renames and removals on the disk before the mark vouches for them: a power cut that
    // kept the mark and lost a rename would have the next start take that target for one
    // changed after the job left it.
    std::vector<std::string> folders;
    for (const zTJobEndFile& entry : end.plan.files) {
        if (!entry.inPlace)
            folders.push_back(FolderOf(entry.target));
    }
    for (const zTJobEndRemoval& removal : end.plan.removed)
        folders.push_back(FolderOf(removal.path));
    return end.Flush(folders);
}

bool zCJobChange::CopyInPlace(End& end)
{
    for (std::size_t i = 0; i < end.files.size(); ++i) {
        zTJobEndFile& entry = end.plan.files[i];
        if (!entry.inPlace)
            continue;
        if (!Step())
            return end.RefuseWrite(end.files[i]->target, entry.target);
        if (!HostCopyInPlace(entry.scratch, entry.target)) {
            end.torn = entry.target;
            return end.RefuseWrite(end.files[i]->target, entry.target);
        }
        // What the copy left, so that an undo tells it from a save made after a kill.
        entry.placed = HostReadStamp(entry.target, entry.left);
        if (entry.placed && record.IsOpen() && !record.NotePlaced(i, entry.left) && !RecordFailed(end))
            return end.Refuse(record.GetPath(), zFILE_OP_WRITE);
    }
    return true;
}

bool zCJobChange::MarkEnd(End& end)
{
    if (!Step() || (record.IsOpen() && !record.MarkCommitted() && !RecordFailed(end)))
        return end.Refuse(record.GetPath(), zFILE_OP_WRITE);
    return true;
}

void zCJobChange::UndoRefused(End& end)
{
    const std::string named = SpelledOnDisk(end.refusedFile);
    errno = end.refusedError;
    if (!end.refusedNote.empty())
        g_errorReporter.Report(zERR_ERROR, end.refusedNote);
    else
        ReportFileError(end.refusedOperation, named, zERR_ERROR);
    // Marked first: a start that finds the record never takes the undo's state for a made end.
    if (end.recorded && record.IsOpen())
        record.NoteRefused();
    zTJobUndo undo;
    const bool whole = zCJobRecovery::UndoEnd(end.plan, undo, end.torn, record.IsOpen() ? &record : nullptr);
    // Kept, the record lets the next start (or the next job, before it writes) finish the undo where
    // the files still stand as this one left them, and remove what could not be removed.
    const bool keep = !whole || !undo.leftovers.empty();
    zCJobRecovery::NoteOwnSecondNames(undo.leftovers);
    damagedFile = undo.damaged;
    holdingNew = undo.holdingNew;
    madeNew = undo.madeNew;
    // Kept apart, as a start keeps it, and written before the job's record goes (a kill between
    // leaves both, and the undo replays as a no-op): every file back, only the second names a hold
    // kept, so that a later start removes them and neither undoes again nor says again what is done;
    // else what is left to do of the end.
    bool apart = false;
    if (keep && end.recorded && record.IsOpen()) {
        zTJobRecordContents notes;
        record.GetPlaces(notes);
        apart = whole ? zCJobRecovery::KeepLeftoversApart(undo.leftovers)
                      : zCJobRecovery::KeepLeftToDo(notes, end.plan, undo, undo.leftovers);
    }
    if (keep && !apart && record.IsOpen() && !undo.leftovers.empty())
        record.NoteLeftovers(undo.leftovers);
    Rollback(keep && !apart);
}

void zCJobChange::Placed(End& end)
{
    for (const Written* file : end.written)
        HostReleaseBeside(file->scratch);
    placed = std::move(end.plan);
    tidyWaits = true;
    folders.clear();
    madeFolders.clear();
}

void zCJobChange::Rollback(bool keepRecord)
{
    const Bypass bypass;
    std::vector<std::string> scratches;
    for (const auto& folder : folders) {
        for (const auto& entry : folder.second.written) {
            scratches.push_back(entry.second.scratch);
            HostReleaseBeside(entry.second.scratch);
        }
    }
    // Those the job made go again, unless something else filled them meanwhile.
    // A file the job was still writing when it failed is dropped by the file layer as the failure
    // unwinds, before the job's end sees it: one that could not go is the job's all the same.
    std::vector<std::string> unplaced;
    {
        std::lock_guard<std::mutex> guard(nameTagLock);
        unplaced.swap(scratchesMade);
    }
    std::unordered_set<std::string> known;
    for (const std::string& scratch : scratches)
        known.insert(PathKey(scratch));
    for (const std::string& scratch : unplaced) {
        if (known.insert(PathKey(scratch)).second && Exists(scratch)) {
            scratches.push_back(scratch);
            HostReleaseBeside(scratch);
        }
    }
    zCJobRecovery::RemoveMade(scratches, madeFolders);
    folders.clear();
    madeFolders.clear();
    // One that could not go (its folder made read-only meanwhile, say) stays in the record as a
    // leftover, so that the next start removes it; the closing lines name it, and promise that only
    // where a record stays. The close rolls back once more after the undo of a refused end, with
    // nothing left to remove: what stayed then is still said.
    std::vector<std::string> stays;
    for (const std::string& scratch : scratches) {
        if (Exists(scratch))
            stays.push_back(scratch);
    }
    const bool noted = record.IsOpen() && (keepRecord || (!stays.empty() && record.NoteLeftovers(stays)));
    if (keepRecord || noted)
        record.Close();
    else
        record.Remove();
    if (!stays.empty()) {
        scratchRecorded = (scratchStays.empty() || scratchRecorded) && noted;
        scratchStays.insert(scratchStays.end(), stays.begin(), stays.end());
    }
}
