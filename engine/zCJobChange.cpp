// A job's changes to the disk, made as one at its end.
#include "zCJobChange.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "IdeServices.h"
#include "ResourceIds.h"
#include "ResString.h"
#include "zERROR.h"
#include "zFileSystem.h"

namespace {

thread_local zCJobChange* t_change = nullptr;

// The small folder of an end's own in each folder whose older files it replaces or removes:
// the older files keep a name there until the mark. Under Wine a name made in a folder of two
// thousand files costs a look through all of them; one made in this folder costs nothing.
const char kEndFolderStem[] = "end";
const char kEndFolderEnding[] = ".job";
const std::size_t kEndFolderFiles = 64;
#ifdef _WIN32
// Under Wine a link or a rename waits mostly on the emulation: a large end makes several at once.
const std::size_t kEndStepsPerThread = 32;
#else
// Natively they wait on the folder's lock, and side by side only spin on it: one at a time.
const std::size_t kEndStepsPerThread = 0;
#endif
// A whole new file kept for the user beside a target it could not be copied into.
const char kKeptEnding[] = ".new";

std::mutex g_settingsLock;
std::string g_recordFolder;
std::function<bool()> g_endStepHook;

std::string RecordFolder()
{
    std::lock_guard<std::mutex> guard(g_settingsLock);
    return g_recordFolder;
}

// Before each step of an end that touches the disk.
bool Step()
{
    std::function<bool()> hook;
    {
        std::lock_guard<std::mutex> guard(g_settingsLock);
        hook = g_endStepHook;
    }
    return !hook || hook();
}

bool IsSeparator(char c)
{
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

char FoldUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string FoldedUpper(const std::string& text)
{
    std::string folded = text;
    for (char& c : folded)
        c = FoldUpper(c);
    return folded;
}

// One spelling per place: one separator, none at the end; on Windows any letter case, folded
// as the file system folds it.
std::string PathKey(const std::string& hostPath)
{
    std::string key;
    key.reserve(hostPath.size());
    for (std::size_t i = 0; i < hostPath.size(); ++i) {
        char c = hostPath[i];
        if (IsSeparator(c)) {
            // "\\server" keeps both of its separators.
            if (!key.empty() && key.back() == '/' && i != 1)
                continue;
            c = '/';
        }
        key += c;
    }
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
#ifdef _WIN32
    key = HostFoldName(key);
#endif
    return key;
}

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

bool Exists(const std::string& hostPath)
{
    zTHostFileInfo info;
    return HostGetInfo(hostPath, info) || (errno != ENOENT && errno != ENOTDIR);
}

// Runs a rename that never replaces until it is made. On Windows a reader that has the file open
// for a moment (the IDE's watcher, a scanner) refuses it; such a reader lets go within
// milliseconds.
template <typename Rename>
bool WaitingForAReader(Rename rename)
{
#ifdef _WIN32
    const auto start = std::chrono::steady_clock::now();
    while (!rename()) {
        if ((errno != EACCES && errno != HOST_ERRNO_IN_USE) ||
            std::chrono::steady_clock::now() - start >= std::chrono::seconds(1))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
#else
    return rename();
#endif
}

// A rename that never replaces.
bool Move(const std::string& fromHostPath, const std::string& toHostPath)
{
    return WaitingForAReader([&] { return HostRename(fromHostPath, toHostPath); });
}

// The file's bytes put on the disk and the file in its place through one open (the program's
// way): onto the name, replacing, or as Move to a new name.
bool FlushAndMove(const std::string& fromHostPath, const std::string& toHostPath, bool replace)
{
    if (replace)
        return HostFlushAndRename(fromHostPath, toHostPath, true);
    return WaitingForAReader([&] { return HostFlushAndRename(fromHostPath, toHostPath, false); });
}

// Removes an older file, one made read-only included; gone already is fine.
bool RemoveOlder(const std::string& hostPath)
{
    if (HostRemoveFile(hostPath) || errno == ENOENT)
        return true;
    const int error = errno;
    if ((error == EACCES || error == EPERM) && HostMakeWritable(hostPath) && HostRemoveFile(hostPath))
        return true;
    errno = error;
    return false;
}

std::string FolderOf(const std::string& hostPath)
{
    std::size_t cut = hostPath.size();
    while (cut > 0 && !IsSeparator(hostPath[cut - 1]))
        --cut;
    while (cut > 1 && IsSeparator(hostPath[cut - 1]))
        --cut;
    return hostPath.substr(0, cut);
}

std::string NameOf(const std::string& hostPath)
{
    std::size_t start = hostPath.size();
    while (start > 0 && !IsSeparator(hostPath[start - 1]))
        --start;
    return hostPath.substr(start);
}

// Whether the folder is one an end made for its older files.
bool IsEndFolder(const std::string& hostPath)
{
    std::string stem;
    return HostNameBesideOf(NameOf(hostPath), kEndFolderEnding, stem) && stem == kEndFolderStem;
}

// Whether two names hold one unchanged file (an older file and its second name, say).
bool SameFile(const std::string& a, const std::string& b)
{
    zTHostFileStamp first, second;
    return HostReadStamp(a, first) && HostReadStamp(b, second) && first.exists && HostSameStamp(first, second);
}

// Removes the end's own folders of the older files, once empty; true when none stays.
bool RemoveEndFolders(const zTJobEnd& end)
{
    std::vector<std::string> made;
    const auto note = [&made](const std::string& aside) {
        const std::string folder = FolderOf(aside);
        if (!aside.empty() && IsEndFolder(folder) && std::find(made.begin(), made.end(), folder) == made.end())
            made.push_back(folder);
    };
    for (const zTJobEndFile& file : end.files)
        note(file.aside);
    for (const zTJobEndRemoval& removal : end.removed)
        note(removal.aside);
    bool whole = true;
    for (const std::string& folder : made) {
        if (!HostRemoveDir(folder) && errno != ENOENT)
            whole = false;
    }
    return whole;
}

// The deepest folder that holds every path.
std::string CommonFolder(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return std::string();
    std::string common = FolderOf(paths.front());
    for (const std::string& path : paths) {
        const std::string key = PathKey(path);
        while (!common.empty()) {
            const std::string folderKey = PathKey(common);
            if (key.size() > folderKey.size() && key.compare(0, folderKey.size(), folderKey) == 0 &&
                (folderKey.back() == '/' || key[folderKey.size()] == '/'))
                break;
            const std::string up = FolderOf(common);
            common = up.size() < common.size() ? up : std::string();
        }
    }
    return common;
}

std::string (*g_speller)(const std::string&) = nullptr;

// As the disk spells it: a script job's paths may come upper-cased.
std::string SpelledOnDisk(const std::string& hostPath)
{
    std::string (*speller)(const std::string&) = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_settingsLock);
        speller = g_speller;
    }
    return speller && !hostPath.empty() ? speller(hostPath) : hostPath;
}

// A leftover that could not go, named as the disk spells it: a warning, as the job's files are
// where the job left them.
void ReportLeftoverStays(int operation, const std::string& hostPath)
{
    const int error = errno;
    const std::string named = SpelledOnDisk(hostPath);
    errno = error;
    ReportFileError(operation, named, zERR_WARNING, LoadResString(IDS_JOB_LEFTOVER_STAYS));
}

void ReportOlderKept(int operation, const std::string& hostPath, const std::string& aside)
{
    const int error = errno;
    const std::string named = SpelledOnDisk(hostPath);
    const zSTRING where = FormatResString(IDS_JOB_OLDER_KEPT, zSTRING(SpelledOnDisk(aside).c_str()));
    errno = error;
    ReportFileError(operation, named, zERR_ERROR, where);
}

// What an undo could not bring back: each file left for the user and where, and the file it
// left damaged, if any.
struct zTJobUndo {
    std::vector<zTJobWaiting> waiting;
    std::string damaged;
    // Second names of older files that stand unchanged, which another program's hold keeps.
    std::vector<std::string> leftovers;
};

// Whether the target still holds what the end left there; unknown (a record of the first
// version, a target copied into) counts as so.
bool StillLeft(const zTJobEndFile& file)
{
    zTHostFileStamp now;
    return !file.stamped || file.inPlace || !HostReadStamp(file.target, now) || HostSameStamp(now, file.left);
}

// A target changed since the job left it: left as it is, and said.
void ReportChangedSince(const std::string& target)
{
    g_errorReporter.Report(zERR_WARNING, FormatResString(IDS_JOB_CHANGED_SINCE, zSTRING(SpelledOnDisk(target).c_str())));
}

// Brings every older file of an end back, whatever part of it was made, in the reverse order
// of the end: the files put in go back out to their scratch names, the targets copied into in
// place get their older bytes again, then the older files return. What was not made is left
// alone, so it may run again after a kill, and so is a target changed since the end left it.
// False when something could not be brought back (each said, and noted in undo).
bool UndoEnd(const zTJobEnd& end, zTJobUndo& undo)
{
    const auto keep = [&undo](int operation, const std::string& target, const std::string& where) {
        ReportOlderKept(operation, target, where);
        undo.waiting.push_back({target, where});
        return false;
    };
    bool whole = true;
    std::vector<bool> handled(end.files.size(), false);
    for (std::size_t i = end.files.size(); i-- > 0;) {
        const zTJobEndFile& file = end.files[i];
        if (file.inPlace)
            continue;
        // Put in, the new file no longer waits under its scratch name, whatever became of its
        // older file (one another program took away had none to set aside).
        if (Exists(file.scratch) || !Exists(file.target))
            continue;
        handled[i] = true;
        const bool olderAside = !file.aside.empty() && Exists(file.aside);
        if (!StillLeft(file)) {
            ReportChangedSince(file.target);
            if (olderAside)
                undo.waiting.push_back({file.target, file.aside});
            whole = whole && !olderAside;
            continue;
        }
        // The older file takes its name back in one replacing rename, the new one going with it.
        if (olderAside && HostRenameReplacing(file.aside, file.target))
            continue;
        if (Move(file.target, file.scratch) || HostRemoveFile(file.target) || errno == ENOENT) {
            if (olderAside && !Move(file.aside, file.target))
                whole = keep(zFILE_OP_WRITE, file.target, file.aside);
            continue;
        }
        if (olderAside)
            whole = keep(zFILE_OP_WRITE, file.target, file.aside);
        else
            ReportFileError(zFILE_OP_REMOVE_FILE, file.target, zERR_ERROR);
        whole = false;
    }
    for (std::size_t i = end.files.size(); i-- > 0;) {
        const zTJobEndFile& file = end.files[i];
        if (!file.inPlace || !Exists(file.aside))
            continue;
        if (HostCopyInPlace(file.aside, file.target)) {
            HostRemoveFile(file.aside);
            continue;
        }
        const int error = errno;
        // Both stay, and are the user's: the scratch file goes under a name of its own.
        const std::string kept = HostNameBeside(file.target, kKeptEnding);
        errno = error;
        if (Move(file.scratch, kept)) {
            ReportFileError(zFILE_OP_WRITE, file.target, zERR_ERROR,
                            FormatResString(IDS_FILE_ERROR_DAMAGED, zSTRING(file.aside.c_str()), zSTRING(kept.c_str())));
            undo.waiting.push_back({file.target, file.aside});
            undo.waiting.push_back({file.target, kept});
            undo.damaged = file.target;
        } else {
            keep(zFILE_OP_WRITE, file.target, file.aside);
        }
        whole = false;
    }
    // The new file still waits: the older one kept its name too (a second name), or was moved
    // aside and comes back.
    for (std::size_t i = end.files.size(); i-- > 0;) {
        const zTJobEndFile& file = end.files[i];
        if (file.inPlace || handled[i] || file.aside.empty() || !Exists(file.aside))
            continue;
        if (Exists(file.target) && SameFile(file.aside, file.target)) {
            if (!HostRemoveFile(file.aside) && errno != ENOENT) {
                ReportLeftoverStays(zFILE_OP_REMOVE_FILE, file.aside);
                undo.leftovers.push_back(file.aside);
            }
            continue;
        }
        if (!Exists(file.target) && Move(file.aside, file.target))
            continue;
        whole = keep(zFILE_OP_WRITE, file.target, file.aside);
    }
    for (auto removal = end.removed.rbegin(); removal != end.removed.rend(); ++removal) {
        if (Exists(removal->aside) && !Move(removal->aside, removal->path))
            whole = keep(zFILE_OP_REMOVE_FILE, removal->path, removal->aside);
    }
    RemoveEndFolders(end);
    for (const std::string& leftover : std::vector<std::string>(undo.leftovers)) {
        const std::string folder = FolderOf(leftover);
        if (std::find(undo.leftovers.begin(), undo.leftovers.end(), folder) == undo.leftovers.end())
            undo.leftovers.push_back(folder);
    }
    return whole;
}

// Removes an end's leftover, a file or a folder; gone already is fine.
bool RemoveLeftover(const std::string& hostPath)
{
    zTHostFileInfo info;
    if (!HostGetInfo(hostPath, info))
        return errno == ENOENT || errno == ENOTDIR;
    if (!info.isDirectory)
        return RemoveOlder(hostPath);
    if (HostRemoveDir(hostPath))
        return true;
    const int error = errno;
    if ((error == EACCES || error == EPERM) && HostMakeWritable(hostPath) && HostRemoveDir(hostPath))
        return true;
    // One the new tree fills stays.
    return error == ENOTEMPTY || error == EEXIST;
}

// The rest of an end whose files are all in place: the older files go, then the folders.
// What could not be removed is said as a warning (the job's files are in place) and listed in
// leftovers, the end's own folders that keep them included.
void FinishEnd(const zTJobEnd& end, std::vector<std::string>& leftovers)
{
    const auto leave = [&leftovers](const std::string& path) {
        ReportLeftoverStays(zFILE_OP_REMOVE_FILE, path);
        leftovers.push_back(path);
    };
    for (const zTJobEndRemoval& removal : end.removed) {
        if (!(Step() && RemoveOlder(removal.aside)))
            leave(removal.aside);
    }
    for (const zTJobEndFile& file : end.files) {
        if (!file.aside.empty() && !(Step() && RemoveOlder(file.aside)))
            leave(file.aside);
        if (file.inPlace && !HostRemoveFile(file.scratch) && errno != ENOENT)
            leftovers.push_back(file.scratch);
    }
    if (!leftovers.empty()) {
        for (const std::string& aside : std::vector<std::string>(leftovers)) {
            const std::string folder = FolderOf(aside);
            if (IsEndFolder(folder) && std::find(leftovers.begin(), leftovers.end(), folder) == leftovers.end())
                leftovers.push_back(folder);
        }
    }
    RemoveEndFolders(end);
    for (const std::string& folder : end.folders) {
        if (Step() && !RemoveLeftover(folder)) {
            ReportLeftoverStays(zFILE_OP_REMOVE_DIR, folder);
            leftovers.push_back(folder);
        }
    }
}

// The rest of a committed end whose item cannot be read: the older files in its own folders go.
void FinishByEndFolders(const std::vector<std::string>& madeFolders, std::vector<std::string>& leftovers)
{
    for (const std::string& endFolder : madeFolders) {
        std::vector<zTHostDirEntry> entries;
        if (!IsEndFolder(endFolder) || !HostListDirectory(endFolder, entries))
            continue;
        const std::size_t before = leftovers.size();
        for (const zTHostDirEntry& entry : entries) {
            const std::string older = HostJoinPath(endFolder, entry.name);
            if (!RemoveLeftover(older)) {
                ReportLeftoverStays(zFILE_OP_REMOVE_FILE, older);
                leftovers.push_back(older);
            }
        }
        if (leftovers.size() != before || !RemoveLeftover(endFolder))
            leftovers.push_back(endFolder);
    }
}

// Removes what a job made beside its files and that did not take a place: its scratch files,
// then the folders it made while they are empty.
void RemoveMade(const std::vector<std::string>& files, const std::vector<std::string>& madeFolders)
{
    for (const std::string& file : files)
        HostRemoveFile(file);
    for (auto made = madeFolders.rbegin(); made != madeFolders.rend(); ++made)
        HostRemoveDir(*made);
}

void Say(const zSTRING& line)
{
    if (zCIdeServices* host = zGetIdeServices())
        host->AddBuildMessage(zMSG_PLAIN, nullptr, line, -1, false);
}

// The scratch file the record lists as made for a target, if any.
const std::string* ScratchOf(const std::vector<std::string>& madeFiles, const std::string& target)
{
    const std::string key = PathKey(target);
    for (const std::string& made : madeFiles) {
        std::string stem;
        if (HostNameBesideOf(NameOf(made), ".tmp", stem) && PathKey(HostJoinPath(FolderOf(made), stem)) == key)
            return &made;
    }
    return nullptr;
}

// An end whose item cannot be read may have begun its renames: each file in the end's own
// folders the record lists is the older file of the one of its name in the folder above. It
// goes back where its new file went in (its scratch no longer waits) or its place is empty;
// one of no new file was removed, and goes back unless something stands there. putBack says
// whether anything went back.
bool UndoByEndFolders(const zTJobRecordContents& contents, zTJobUndo& undo, bool& putBack)
{
    bool whole = true;
    std::unordered_set<std::string> withOlder;
    for (const std::string& endFolder : contents.madeFolders) {
        std::vector<zTHostDirEntry> entries;
        if (!IsEndFolder(endFolder) || !HostListDirectory(endFolder, entries))
            continue;
        for (const zTHostDirEntry& entry : entries) {
            if (entry.isDirectory)
                continue;
            const std::string older = HostJoinPath(endFolder, entry.name);
            const std::string target = HostJoinPath(FolderOf(endFolder), entry.name);
            const std::string* scratch = ScratchOf(contents.madeFiles, target);
            const bool standing = Exists(target);
            withOlder.insert(PathKey(target));
            bool done = false;
            if (!standing) {
                done = Move(older, target);
                putBack = putBack || done;
            } else if (!contents.endDamaged || (scratch && Exists(*scratch) && SameFile(older, target))) {
                // A copy made before the end began, or a second name of the file that still stands.
                done = RemoveOlder(older);
            } else if (!scratch) {
                // Something stands where the job removed a file: it stays, and so does the older one.
                done = false;
            } else if (!Exists(*scratch)) {
                done = HostRenameReplacing(older, target);
                putBack = putBack || done;
            } else {
                // Copied aside for a copy into the target, which may have begun.
                done = HostCopyInPlace(older, target) && RemoveOlder(older);
                putBack = putBack || done;
            }
            if (!done) {
                ReportOlderKept(zFILE_OP_WRITE, target, older);
                undo.waiting.push_back({target, older});
                whole = false;
            }
        }
    }
    // A new file that went in where there was none (its last scratch no longer waits) goes back
    // out to its scratch name.
    std::unordered_map<std::string, std::string> lastScratch;
    for (const std::string& made : contents.madeFiles) {
        std::string stem;
        if (contents.endDamaged && HostNameBesideOf(NameOf(made), ".tmp", stem))
            lastScratch[PathKey(HostJoinPath(FolderOf(made), stem))] = made;
    }
    for (const auto& last : lastScratch) {
        std::string stem;
        HostNameBesideOf(NameOf(last.second), ".tmp", stem);
        const std::string target = HostJoinPath(FolderOf(last.second), stem);
        zTHostFileInfo info;
        if (withOlder.count(last.first) == 0 && !Exists(last.second) && HostGetInfo(target, info) &&
            !info.isDirectory && Move(target, last.second))
            putBack = true;
    }
    return whole;
}

} // namespace

zCJobChange::zCJobChange()
    : errorsAtStart(g_errorReporter.GetErrorCount()), outer(t_change), outerView(zCHostJobView::Install(this))
{
    t_change = this;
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
        t_change->atCommit.push_back(std::move(action));
    else
        action();
}

void zCJobChange::NoteStopped()
{
    if (t_change)
        t_change->stopped = true;
}

void zCJobChange::SetRecordFolder(const std::string& hostDir)
{
    std::lock_guard<std::mutex> guard(g_settingsLock);
    g_recordFolder = hostDir;
}

bool zCJobChange::IsEndFolderName(const std::string& name)
{
    return IsEndFolder(name);
}

void zCJobChange::SetSpeller(std::string (*speller)(const std::string& hostPath))
{
    std::lock_guard<std::mutex> guard(g_settingsLock);
    g_speller = speller;
}

void zCJobChange::SetEndStepHook(std::function<bool()> hook)
{
    std::lock_guard<std::mutex> guard(g_settingsLock);
    g_endStepHook = std::move(hook);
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
    if (stopped || std::uncaught_exceptions() > 0 || g_errorReporter.GetErrorCount() != errorsAtStart)
        return false;
    Leave();
    if (!Commit()) {
        endRefused = true;
        return false;
    }
    finished = true;
    std::vector<std::function<void()>> actions;
    actions.swap(atCommit);
    for (const std::function<void()>& action : actions)
        action();
    return true;
}

void zCJobChange::Tidy()
{
    if (!tidyWaits)
        return;
    tidyWaits = false;
    const Bypass bypass;
    std::vector<std::string> leftovers;
    FinishEnd(placed, leftovers);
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
    if (finished)
        return;
    finished = true;
    Leave();
    // Also when it failed before anything was written, on a fatal error or a file it could not
    // write (a read-only list): the user reads that the older files are as they were.
    const bool failed = g_errorReporter.GetErrorCount() != errorsAtStart && (!finishTried || writeRefused);
    const bool say = HasPending() || stopped || endRefused || failed;
    Rollback(false);
    atCommit.clear();
    if (say && !damagedFile.empty())
        g_errorReporter.Report(zERR_MESSAGE,
                               FormatResString(IDS_JOB_DAMAGED_OTHERS_UNCHANGED, zSTRING(damagedFile.c_str())));
    else if (say)
        g_errorReporter.Report(zERR_MESSAGE, LoadResString(IDS_JOB_NOTHING_WRITTEN));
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

void zCJobChange::Split(const std::string& hostPath, std::string& folderKey, std::string& nameKey, std::string& name)
{
    const std::string key = PathKey(hostPath);
    const std::size_t cut = key.find_last_of('/');
    folderKey = cut == std::string::npos ? std::string() : key.substr(0, cut == 0 ? 1 : cut);
    nameKey = cut == std::string::npos ? key : key.substr(cut + 1);
    std::size_t end = hostPath.size();
    while (end > 1 && IsSeparator(hostPath[end - 1]))
        --end;
    std::size_t start = end;
    while (start > 0 && !IsSeparator(hostPath[start - 1]))
        --start;
    name = hostPath.substr(start, end - start);
}

zCJobChange::Written* zCJobChange::FindWritten(const std::string& hostPath)
{
    return const_cast<Written*>(static_cast<const zCJobChange*>(this)->FindWritten(hostPath));
}

const zCJobChange::Written* zCJobChange::FindWritten(const std::string& hostPath) const
{
    std::string folderKey, nameKey, name;
    Split(hostPath, folderKey, nameKey, name);
    const auto folder = folders.find(folderKey);
    if (folder == folders.end())
        return nullptr;
    const auto written = folder->second.written.find(nameKey);
    return written == folder->second.written.end() ? nullptr : &written->second;
}

bool zCJobChange::IsPending(const std::string& hostPath) const
{
    return FindWritten(hostPath) != nullptr;
}

bool zCJobChange::IsRemoved(const std::string& hostPath) const
{
    std::string folderKey, nameKey, name;
    Split(hostPath, folderKey, nameKey, name);
    const auto folder = folders.find(folderKey);
    return folder != folders.end() && folder->second.removed.count(nameKey) != 0;
}

bool zCJobChange::IsFolderRemoved(const std::string& hostPath) const
{
    std::string folderKey, nameKey, name;
    Split(hostPath, folderKey, nameKey, name);
    std::string parentKey, parentName, parentSpelled;
    Split(folderKey, parentKey, parentName, parentSpelled);
    const auto parent = folders.find(parentKey);
    return parent != folders.end() && parent->second.removed.count(parentName) != 0;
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
    std::string folderKey, nameKey, name;
    Split(scratchHostPath, folderKey, nameKey, name);
    const auto folder = folders.find(folderKey);
    return folder != folders.end() && folder->second.scratches.count(nameKey) != 0;
}

bool zCJobChange::MadeWritable(const std::string& hostPath) const
{
    return writableAsked.count(PathKey(hostPath)) != 0;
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
    } else {
        const Bypass bypass;
        if (!HostInspectTarget(targetHostPath, looked))
            return false;
    }
    const bool removed = IsRemoved(targetHostPath);
    if (!before && !removed && looked.exists) {
        if (looked.isDirectory) {
            writeRefused = true;
            errno = EISDIR;
            return false;
        }
        // As without the job, whatever it opened before.
        if (looked.isReadOnly && !MadeWritable(targetHostPath)) {
            writeRefused = true;
            errno = EACCES;
            return false;
        }
    }
    if (before && PathKey(before->scratch) != PathKey(scratchHostPath))
        DropWritten(folderKey, nameKey, true);
    else if (before)
        DropWritten(folderKey, nameKey, false);
    Folder& folder = folders[folderKey];
    // Written over, a removed file is replaced instead.
    folder.removed.erase(nameKey);
    Written& written = folder.written[nameKey];
    written.target = targetHostPath;
    written.name = name;
    written.scratch = scratchHostPath;
    written.final = looked.finalPath.empty() ? targetHostPath : looked.finalPath;
    written.existed = looked.exists;
    written.inPlace = looked.exists && looked.names > 1;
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
        record.Create(folder);
}

void zCJobChange::NoteScratchMade(const std::string& scratchHostPath)
{
    OpenRecord();
    // A record that cannot be written goes: the end makes a new one, or warns and is made without.
    if (record.IsOpen() && !record.NoteFile(scratchHostPath))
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

void zCJobChange::RecordRemoved(const std::string& hostPath, bool isDirectory)
{
    std::string folderKey, nameKey, name;
    Split(hostPath, folderKey, nameKey, name);
    Removed& removed = folders[folderKey].removed[nameKey];
    removed.path = hostPath;
    removed.isDirectory = isDirectory;
    if (!isDirectory) {
        const Bypass bypass;
        HostReadStamp(hostPath, removed.seen);
    }
}

std::FILE* zCJobChange::OpenFile(const std::string& hostPath, const char* mode)
{
    const Bypass bypass;
    if (const Written* written = FindWritten(hostPath))
        return HostOpenFile(written->scratch, mode);
    const bool removed = IsRemoved(hostPath);
    const bool writes = mode[0] != 'r' || std::string(mode).find('+') != std::string::npos;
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
    if (!HostInspectTarget(hostPath, target))
        return nullptr;
    if (!removed && target.exists && (target.isDirectory || (target.isReadOnly && !MadeWritable(hostPath)))) {
        writeRefused = true;
        errno = target.isDirectory ? EISDIR : EACCES;
        return nullptr;
    }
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
    std::FILE* copy = HostCreateBeside(target.finalPath, scratch);
    if (copy)
        NoteScratchMade(scratch);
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
    if (FindWritten(hostPath)) {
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
    {
        const Bypass bypass;
        if (!HostInspectTarget(toHostPath, target))
            return false;
    }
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
    if (!HostMakeDir(hostPath))
        return false;
    madeFolders.push_back(hostPath);
    OpenRecord();
    if (record.IsOpen() && !record.NoteFolder(hostPath))
        record.Remove();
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
        const Bypass bypass;
        return HostMakeWritable(written->scratch);
    }
    // The attribute changes with the removal it prepares, if the job ends well.
    if (!ExistsInView(hostPath))
        return false;
    writableAsked.insert(PathKey(hostPath));
    return true;
}

bool zCJobChange::AdjustListing(const std::string& hostDir, std::vector<zTHostDirEntry>& entries) const
{
    if (IsRemoved(hostDir)) {
        entries.clear();
        errno = ENOENT;
        return false;
    }
    const auto found = folders.find(PathKey(hostDir));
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
    const auto folder = folders.find(PathKey(hostDir));
    if (folder == folders.end())
        return false;
    const auto spelled = folder->second.byFolded.find(FoldedUpper(name));
    if (spelled == folder->second.byFolded.end() || spelled->second.empty())
        return false;
    found = *std::min_element(spelled->second.begin(), spelled->second.end());
    return true;
}

bool zCJobChange::Commit()
{
    std::vector<const Written*> written;
    std::vector<const Removed*> removedFiles;
    std::vector<const Removed*> removedFolders;
    for (const auto& folder : folders) {
        for (const auto& entry : folder.second.written)
            written.push_back(&entry.second);
        for (const auto& entry : folder.second.removed)
            (entry.second.isDirectory ? removedFolders : removedFiles).push_back(&entry.second);
    }
    const Bypass bypass;
    if (written.empty() && removedFiles.empty() && removedFolders.empty()) {
        // The folders it made stay, empty as they are.
        record.Remove();
        folders.clear();
        madeFolders.clear();
        return true;
    }
    std::sort(written.begin(), written.end(), [](const Written* a, const Written* b) { return a->order < b->order; });
    // Two names of one file (a link and what it points to): the last written wins.
    std::unordered_map<std::string, std::size_t> byFinal;
    std::vector<const Written*> files;
    for (const Written* file : written) {
        const auto found = byFinal.emplace(PathKey(file->final), files.size());
        if (found.second)
            files.push_back(file);
        else
            files[found.first->second] = file;
    }
    std::sort(removedFolders.begin(), removedFolders.end(), [](const Removed* a, const Removed* b) {
        return Depth(PathKey(a->path)) > Depth(PathKey(b->path));
    });

    zTJobEnd end;
    std::vector<std::string> paths;
    // The end's own folders in each folder it replaces or removes files in, in the order needed.
    // Each holds a few older files: under Wine every new name in a folder costs a look through
    // all of its names, and one folder for two thousand older files cost a second.
    std::vector<std::string> endFolders;
    std::unordered_map<std::string, std::pair<std::string, std::size_t>> endFolderOf;  // folder key -> end folder, files
    const auto asideOf = [&](const std::string& hostPath) {
        const std::string folder = FolderOf(hostPath);
        auto& made = endFolderOf[PathKey(folder)];
        if (made.first.empty() || made.second == kEndFolderFiles) {
            do
                made.first = HostNameBeside(HostJoinPath(folder, kEndFolderStem), kEndFolderEnding);
            while (std::find(endFolders.begin(), endFolders.end(), made.first) != endFolders.end());
            made.second = 0;
            endFolders.push_back(made.first);
        }
        ++made.second;
        return HostJoinPath(made.first, NameOf(hostPath));
    };
    for (const Written* file : files) {
        zTJobEndFile entry;
        entry.target = file->final;
        entry.scratch = file->scratch;
        entry.inPlace = file->inPlace;
        if (file->existed)
            entry.aside = asideOf(file->final);
        entry.stamped = true;
        entry.older = file->seen;
        end.files.push_back(entry);
        paths.push_back(file->final);
    }
    for (const Removed* file : removedFiles) {
        end.removed.push_back({file->path, asideOf(file->path)});
        paths.push_back(file->path);
    }
    for (const Removed* folder : removedFolders) {
        end.folders.push_back(folder->path);
        paths.push_back(folder->path);
    }
    end.folder = CommonFolder(paths);

    // The step refused: its file, its operation and why.
    std::string refusedFile;
    zSTRING refusedNote;
    int refusedOperation = zFILE_OP_WRITE;
    int refusedError = 0;
    const auto refuse = [&](const std::string& file, int operation) {
        // A step of a job without a record names no file of its own: the job's folder stands in.
        refusedFile = file.empty() ? end.folder : file;
        refusedOperation = operation;
        refusedError = errno != 0 ? errno : EIO;
        return false;
    };
    // A copy that stopped may carry a stale reason where the disk is full (Wine's runtime).
    const auto refuseWrite = [&](const std::string& file, const std::string& written) {
        errno = WriteFailureErrno(errno, zSTRING(written.c_str()));
        return refuse(file, zFILE_OP_WRITE);
    };
    // The end acts only on the older files the job saw: one changed, removed or put there
    // meanwhile is another program's, and refuses the end before anything moves.
    const auto changedMeanwhile = [&](const std::string& file) {
        refusedNote = FormatResString(IDS_JOB_CHANGED_WHILE_RUNNING, zSTRING(SpelledOnDisk(file).c_str()));
        errno = EEXIST;
        return refuse(file, zFILE_OP_WRITE);
    };
    for (std::size_t i = 0; i < files.size() && refusedFile.empty(); ++i) {
        zTHostFileStamp now;
        if (files[i]->existed && HostReadStamp(files[i]->final, now) && !HostSameStamp(now, files[i]->seen))
            changedMeanwhile(files[i]->target);
    }
    for (std::size_t i = 0; i < removedFiles.size() && refusedFile.empty(); ++i) {
        zTHostFileStamp now;
        if (HostReadStamp(removedFiles[i]->path, now) && !HostSameStamp(now, removedFiles[i]->seen))
            changedMeanwhile(removedFiles[i]->path);
    }
    // A folder that takes no record (read-only, or a full disk) must not stop every job: the end
    // is made as well as it can be without, and the user is told once what a kill during it
    // could leave.
    const std::string recordFolder = RecordFolder();
    bool toldNoRecord = false;
    const auto noRecord = [&](int operation) {
        if (!toldNoRecord)
            ReportFileError(operation, recordFolder, zERR_WARNING, LoadResString(IDS_JOB_NO_RECORD));
        toldNoRecord = true;
    };
    if (!recordFolder.empty() && !record.IsOpen() && !record.Create(recordFolder))
        noRecord(zFILE_OP_CREATE);
    // A record only partly written goes, so that no start acts on it; false when it stays. One
    // that stays with an end would undo a finished end at the next start: that refuses the end.
    const auto recordFailed = [&] {
        const int error = errno;
        const bool removed = record.Remove();
        errno = error;
        noRecord(zFILE_OP_WRITE);
        return removed;
    };
    // Listed before they are made, so that a kill leaves none the next start does not know.
    for (std::size_t i = 0; i < endFolders.size() && refusedFile.empty(); ++i) {
        if (record.IsOpen() && !record.NoteFolder(endFolders[i]))
            recordFailed();
        if (!(Step() && HostMakeDir(endFolders[i])))
            refuse(endFolders[i], zFILE_OP_CREATE);
    }
    // A target with other names keeps them: its older bytes are copied aside, not moved.
    for (std::size_t i = 0; i < files.size() && refusedFile.empty(); ++i) {
        const zTJobEndFile& entry = end.files[i];
        if (!entry.inPlace)
            continue;
        if (record.IsOpen() && !record.NoteFile(entry.aside))
            recordFailed();
        if (!Step() || !HostCopyToNewFile(entry.target, entry.aside))
            refuseWrite(files[i]->target, entry.aside);
    }
    // The new bytes are on the disk before any of them takes a place: a rename carries none of
    // them on most file systems, and a power cut would leave the record over empty files, whose
    // stamps no longer say what the job left. Where the renames flush each file as they move it,
    // in the same open, that is theirs to do.
    const bool renamesFlush = HostRenamesFlush();
    std::vector<std::string> waiting;
    for (const zTJobEndFile& entry : end.files) {
        if (!entry.inPlace)
            waiting.push_back(entry.scratch);
    }
    std::string unflushed;
    if (refusedFile.empty() && !waiting.empty() && !renamesFlush && !(Step() && HostFlushFiles(waiting, unflushed))) {
        std::string target = end.files.front().target;
        for (const zTJobEndFile& entry : end.files) {
            if (entry.scratch == unflushed)
                target = entry.target;
        }
        refuseWrite(target, unflushed.empty() ? target : unflushed);
    }
    // What the job leaves at each target: its new file, whose rename keeps size, time and id.
    for (std::size_t i = 0; i < files.size() && refusedFile.empty(); ++i) {
        zTJobEndFile& entry = end.files[i];
        if (!entry.inPlace && !HostReadStamp(entry.scratch, entry.left))
            refuse(files[i]->target, zFILE_OP_WRITE);
    }
    // From here on a kill leaves what the record says.
    if (refusedFile.empty() && (!Step() || (record.IsOpen() && !record.WriteEnd(end) && !recordFailed())))
        refuse(record.GetPath(), zFILE_OP_WRITE);
    // Everything older aside first, so that nothing new is ever reached by a removal,
    // whatever letter case the file system takes for the same.
    for (std::size_t i = 0; i < end.removed.size() && refusedFile.empty(); ++i) {
        if (!(Step() && Move(end.removed[i].path, end.removed[i].aside)) && errno != ENOENT)
            refuse(end.removed[i].path, zFILE_OP_REMOVE_FILE);
    }
    // A rename refused (a file another program holds, say): the file could not take its place.
    const auto notInPlace = [&](const std::string& file) {
        const zSTRING why = FileErrorMessage(errno);
        refusedNote = FormatResString(IDS_JOB_NOT_IN_PLACE, zSTRING(SpelledOnDisk(file).c_str()), why);
        return refuse(file, zFILE_OP_WRITE);
    };
    // An older file keeps its name and gets a second one, so that the new file goes in by one
    // rename onto a name that exists (cheap under Wine, where a new name costs a look through
    // the folder); where the file system has no hard links it moves aside instead. A file's two
    // steps go together: under Wine one file's flush then waits on the disk while another's
    // link waits on the emulation, where all links first and all renames after waited on each
    // in turn (51 files: 45 ms against 34).
    std::vector<char> linked(files.size(), 0);
    std::vector<char> asideRefused(files.size(), 0);
    if (refusedFile.empty()) {
        int stepError = 0;
        const std::size_t failed = HostEachAtOnce(files.size(), kEndStepsPerThread, [&](std::size_t i) {
            const zTJobEndFile& entry = end.files[i];
            if (entry.inPlace)
                return true;
            if (!entry.aside.empty()) {
                if (!Step()) {
                    asideRefused[i] = 1;
                    return false;
                }
                linked[i] = HostLinkFile(entry.target, entry.aside);
                if (!linked[i] && !Move(entry.target, entry.aside) && errno != ENOENT)
                    return false;
            }
            if (!Step())
                return false;
            if (renamesFlush)
                return FlushAndMove(entry.scratch, entry.target, linked[i]);
            return linked[i] ? HostRenameReplacing(entry.scratch, entry.target) : Move(entry.scratch, entry.target);
        }, stepError);
        errno = stepError;
        if (failed < files.size() && asideRefused[failed])
            refuse(files[failed]->target, zFILE_OP_WRITE);
        // Absent when the job first wrote it, the target was put there meanwhile.
        else if (failed < files.size() && stepError == EEXIST && !files[failed]->existed)
            changedMeanwhile(files[failed]->target);
        else if (failed < files.size())
            notInPlace(files[failed]->target);
    }
    for (std::size_t i = 0; i < files.size() && refusedFile.empty(); ++i) {
        const zTJobEndFile& entry = end.files[i];
        if (entry.inPlace && !(Step() && HostCopyInPlace(entry.scratch, entry.target)))
            refuseWrite(files[i]->target, entry.target);
    }
    if (refusedFile.empty() && (!Step() || (record.IsOpen() && !record.MarkCommitted() && !recordFailed())))
        refuse(record.GetPath(), zFILE_OP_WRITE);

    if (!refusedFile.empty()) {
        const std::string named = SpelledOnDisk(refusedFile);
        errno = refusedError;
        if (!refusedNote.empty())
            g_errorReporter.Report(zERR_ERROR, refusedNote);
        else
            ReportFileError(refusedOperation, named, zERR_ERROR);
        zTJobUndo undo;
        const bool whole = UndoEnd(end, undo);
        // Kept, the record says what waits and is not replayed.
        if (!whole && record.IsOpen())
            record.NoteWaiting(undo.waiting);
        else if (!undo.leftovers.empty() && record.IsOpen())
            record.NoteLeftovers(undo.leftovers);
        damagedFile = undo.damaged;
        Rollback(!whole || !undo.leftovers.empty());
        return false;
    }
    for (const Written* file : written)
        HostReleaseBeside(file->scratch);
    // The scratch files of names that lost to another name of their file.
    for (const Written* file : written) {
        if (std::find(files.begin(), files.end(), file) == files.end())
            HostRemoveFile(file->scratch);
    }
    placed = std::move(end);
    tidyWaits = true;
    folders.clear();
    madeFolders.clear();
    return true;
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
    RemoveMade(scratches, madeFolders);
    folders.clear();
    madeFolders.clear();
    if (keepRecord)
        record.Close();
    else
        record.Remove();
}

int zCJobChange::RecoverInterrupted()
{
    const std::string folder = RecordFolder();
    if (folder.empty())
        return 0;
    const Bypass bypass;
    std::vector<zTHostDirEntry> entries;
    if (!HostListDirectory(folder, entries))
        return 0;
    int handled = 0;
    for (const zTHostDirEntry& entry : entries) {
        if (entry.isDirectory || !zCJobRecord::IsRecordName(entry.name))
            continue;
        zCJobRecord record;
        zTJobRecordContents contents;
        // Held: a job of another instance still runs.
        if (!record.TakeOver(HostJoinPath(folder, entry.name), contents))
            continue;
        if (RecoverOne(record, contents))
            ++handled;
    }
    return handled;
}

bool zCJobChange::RecoverOne(zCJobRecord& record, const zTJobRecordContents& contents)
{
    std::vector<std::string> paths = contents.madeFiles;
    paths.insert(paths.end(), contents.madeFolders.begin(), contents.madeFolders.end());
    for (const zTJobWaiting& thing : contents.waiting)
        paths.push_back(thing.target);
    const std::string jobFolder = SpelledOnDisk(contents.hasEnd ? contents.end.folder : CommonFolder(paths));
    const auto sayWaiting = [&jobFolder](const std::vector<zTJobWaiting>& waiting) {
        for (const zTJobWaiting& thing : waiting)
            Say(FormatResString(IDS_JOB_STILL_WAITING, zSTRING(jobFolder.c_str()),
                                zSTRING(SpelledOnDisk(thing.target).c_str()), zSTRING(SpelledOnDisk(thing.where).c_str())));
    };
    // An undo that was not whole is not replayed over what came later: it says what still waits.
    if (contents.hasWaiting) {
        std::vector<zTJobWaiting> still;
        for (const zTJobWaiting& thing : contents.waiting) {
            if (Exists(thing.where))
                still.push_back(thing);
            else if (IsEndFolder(FolderOf(thing.where)))
                HostRemoveDir(FolderOf(thing.where));
        }
        if (still.empty()) {
            record.Remove();
            return false;
        }
        sayWaiting(still);
        return true;
    }
    if (contents.hasLeftovers) {
        bool whole = true;
        for (const std::string& leftover : contents.leftovers) {
            const bool stood = Exists(leftover);
            // Spelled while it is there to be looked at.
            const std::string named = stood ? SpelledOnDisk(leftover) : leftover;
            if (!RemoveLeftover(leftover))
                whole = false;
            else if (stood)
                Say(FormatResString(IDS_JOB_LEFTOVER_REMOVED, zSTRING(named.c_str())));
        }
        if (whole)
            record.Remove();
        return true;
    }
    if (paths.empty() && !contents.hasEnd) {
        record.Remove();
        return false;
    }
    zTJobUndo undo;
    bool whole = true;
    int said = IDS_JOB_RECOVERED_WAITING;
    if (contents.committed) {
        std::vector<std::string> leftovers;
        if (contents.hasEnd)
            FinishEnd(contents.end, leftovers);
        else
            FinishByEndFolders(contents.madeFolders, leftovers);
        // Its new files fill the folders it made.
        RemoveMade(contents.madeFiles, std::vector<std::string>());
        if (leftovers.empty())
            record.Remove();
        else
            record.NoteLeftovers(leftovers);
        Say(FormatResString(IDS_JOB_RECOVERED_NEW, zSTRING(jobFolder.c_str())));
        return true;
    }
    if (contents.hasEnd) {
        whole = UndoEnd(contents.end, undo);
        said = IDS_JOB_RECOVERED_OLD;
    } else {
        // Without a whole end, its renames may still have begun: the end's folders tell.
        bool putBack = false;
        whole = UndoByEndFolders(contents, undo, putBack);
        if (putBack || contents.endDamaged)
            said = IDS_JOB_RECOVERED_OLD;
    }
    if (!whole) {
        // Kept, and never replayed: an end item that cannot be read takes no more items.
        if (!contents.endDamaged) {
            record.NoteWaiting(undo.waiting);
        } else {
            zCJobRecord kept;
            if (kept.Create(RecordFolder()) && kept.NoteWaiting(undo.waiting))
                record.Remove();
        }
        sayWaiting(undo.waiting);
        return true;
    }
    RemoveMade(contents.madeFiles, contents.madeFolders);
    if (undo.leftovers.empty())
        record.Remove();
    else
        record.NoteLeftovers(undo.leftovers);
    Say(FormatResString(said, zSTRING(jobFolder.c_str())));
    return true;
}
