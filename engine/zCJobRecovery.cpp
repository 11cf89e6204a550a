// A job's end finished or undone: at once when one of its steps is refused, and at the next
// start for an end a kill cut short (RecoverOne, a look by names: LookByNames, an undo: UndoEnd).
//
// A name is the job's own where its record names it or it carries the job's tag (zCJobRecord::TagOf)
// and is none its record says the job found there before it wrote there (a tag is drawn at random and
// wide, and never one whose names stand where the job writes, so no other job's name carries it);
// a name another record names or tags is that record's, and one of nobody's known is said, once
// (its tag is kept as said in the program's list of places, zCJobKnownPlaces), and left. Nothing
// but the job's own is ever touched, and no older file goes back over anything but nothing or
// the job's own bytes.
#include "zCJobRecovery.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "HostFileSystem.h"
#include "HostJobView.h"
#include "IdeServices.h"
#include "JobEndFiles.h"
#include "zCJobKnownPlaces.h"
#include "ResourceIds.h"
#include "ResString.h"
#include "zERROR.h"
#include "zFileSystem.h"

using namespace zJobEnd;

namespace {

// A whole new file kept for the user beside a target it could not be copied into.
const char kKeptEnding[] = ".new";

// Removes the end's own folders of the older files, once empty; true when none stays. Those that
// stay go into stay, when given.
bool RemoveEndFolders(const zTJobEnd& end, std::vector<std::string>* stay = nullptr)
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
        if (!HostRemoveDir(folder) && errno != ENOENT) {
            whole = false;
            if (stay)
                stay->push_back(folder);
        }
    }
    return whole;
}


// Lists the end's own folder of each leftover with them: it goes when they do. Only an end's own
// folder: the folder above it is the user's (the project's, the program's current one, which no
// removal may touch).
void ListEndFoldersOf(std::vector<std::string>& leftovers)
{
    for (const std::string& leftover : std::vector<std::string>(leftovers)) {
        const std::string folder = FolderOf(leftover);
        if (IsEndFolder(folder) && std::find(leftovers.begin(), leftovers.end(), folder) == leftovers.end())
            leftovers.push_back(folder);
    }
}

// The rest of a committed end whose item cannot be read: the older files in its own folders go.
void FinishByEndFolders(const std::vector<std::string>& madeFolders, std::vector<std::string>& leftovers)
{
    LeftoversStaying stay;
    for (const std::string& endFolder : madeFolders) {
        std::vector<zTHostDirEntry> entries;
        if (!IsEndFolder(endFolder) || !HostListDirectory(endFolder, entries))
            continue;
        const std::size_t before = leftovers.size();
        for (const zTHostDirEntry& entry : entries) {
            const std::string older = HostJoinPath(endFolder, entry.name);
            if (!(Step(older) && RemoveLeftover(older))) {
                stay.Add(older);
                leftovers.push_back(older);
            }
        }
        if (leftovers.size() != before || !RemoveLeftover(endFolder))
            leftovers.push_back(endFolder);
    }
    stay.Say(zFILE_OP_REMOVE_FILE);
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
// one of no new file was removed, and goes back unless something stands there.
bool UndoByEndFolders(const zTJobRecordContents& contents, zTJobUndo& undo)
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
            } else if (scratch && Exists(*scratch) && SameFile(older, target)) {
                // A second name of the file that still stands.
                done = RemoveOlder(older);
            } else if (!scratch) {
                // Something stands where the job removed a file: it stays, and so does the older one.
                done = false;
            } else if (!Exists(*scratch)) {
                done = HostRenameReplacing(older, target);
            } else {
                // Copied aside for a copy into the target, which may have begun.
                done = HostCopyInPlace(older, target) && RemoveOlder(older);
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
        if (HostNameBesideOf(NameOf(made), ".tmp", stem))
            lastScratch[PathKey(HostJoinPath(FolderOf(made), stem))] = made;
    }
    for (const auto& last : lastScratch) {
        std::string stem;
        HostNameBesideOf(NameOf(last.second), ".tmp", stem);
        const std::string target = HostJoinPath(FolderOf(last.second), stem);
        zTHostFileInfo info;
        if (withOlder.count(last.first) == 0 && !Exists(last.second) && HostGetInfo(target, info) &&
            !info.isDirectory)
            Move(target, last.second);
    }
    return whole;
}

// Lists a path once, under the first of its spellings met: a start that could not remove a
// leftover meets it again in the undo it retries, and a place holds many names.
void AddOnce(std::vector<std::string>& paths, const std::string& path)
{
    const std::string key = PathKey(path);
    if (std::none_of(paths.begin(), paths.end(), [&key](const std::string& listed) { return PathKey(listed) == key; }))
        paths.push_back(path);
}

// What an undo not whole leaves to do of an end: its files and removals the undo could not bring
// back, and the folders the job made that still stand. What it did goes from the end kept.
zTJobEnd StillToDo(const zTJobEnd& end, const zTJobUndo& undo)
{
    std::unordered_set<std::string> left;
    for (const std::vector<zTJobWaiting>* things : {&undo.waiting, &undo.holdingNew}) {
        for (const zTJobWaiting& thing : *things) {
            left.insert(PathKey(thing.target));
            if (!thing.where.empty())
                left.insert(PathKey(thing.where));
        }
    }
    for (const std::string& made : undo.madeNew)
        left.insert(PathKey(made));
    zTJobEnd still;
    still.folder = end.folder;
    for (const zTJobEndFile& file : end.files) {
        if (left.count(PathKey(file.target)) == 0)
            continue;
        still.files.push_back(file);
        // A target left damaged: its new bytes are the whole file kept beside it, and what the
        // broken copy left there is the job's.
        for (const zTJobKeptNew& kept : undo.keptNew) {
            if (PathKey(kept.target) == PathKey(file.target)) {
                still.files.back().scratch = kept.newFile;
                still.files.back().placed = kept.stamped;
                still.files.back().left = kept.left;
            }
        }
    }
    for (const zTJobEndRemoval& removal : end.removed) {
        if (left.count(PathKey(removal.aside)) != 0)
            still.removed.push_back(removal);
    }
    still.folders = end.folders;
    for (const std::string& folder : end.madeFolders) {
        if (Exists(folder))
            still.madeFolders.push_back(folder);
    }
    return still;
}

// The paths a record names the job's files by: its end's (its targets, the files it removes and its
// folders), or else what it noted as made and what waits.
std::vector<std::string> JobPaths(const zTJobRecordContents& contents)
{
    std::vector<std::string> paths;
    if (contents.hasEnd) {
        for (const zTJobEndFile& file : contents.end.files)
            paths.push_back(file.target);
        for (const zTJobEndRemoval& removal : contents.end.removed)
            paths.push_back(removal.path);
        paths.insert(paths.end(), contents.end.folders.begin(), contents.end.folders.end());
        return paths;
    }
    paths = contents.madeFiles;
    paths.insert(paths.end(), contents.madeFolders.begin(), contents.madeFolders.end());
    for (const zTJobWaiting& thing : contents.waiting)
        paths.push_back(thing.target);
    return paths;
}

// Every file and every folder a record names, in the record's order.
void PathsNamed(const zTJobRecordContents& contents, std::vector<std::string>& files, std::vector<std::string>& folders)
{
    files = contents.madeFiles;
    files.insert(files.end(), contents.leftovers.begin(), contents.leftovers.end());
    for (const zTJobEndFile& file : contents.end.files)
        files.insert(files.end(), {file.target, file.scratch, file.aside});
    for (const zTJobEndRemoval& removal : contents.end.removed)
        files.insert(files.end(), {removal.path, removal.aside});
    for (const zTJobNotedTarget& target : contents.notedTargets)
        files.push_back(target.target);
    for (const zTJobWaiting& thing : contents.waiting)
        files.insert(files.end(), {thing.target, thing.where});
    for (const std::vector<std::string>* made :
         {&contents.madeFolders, &contents.notedFolders, &contents.end.folders, &contents.end.madeFolders})
        folders.insert(folders.end(), made->begin(), made->end());
}

// What the names a record covers hold, its end's own folders too: a try that leaves every one as it
// was changed nothing.
std::vector<zTHostFileStamp> StampsOf(const zTJobRecordContents& contents)
{
    std::vector<std::string> paths, folders;
    PathsNamed(contents, paths, folders);
    paths.insert(paths.end(), folders.begin(), folders.end());
    for (const zTJobEndFile& file : contents.end.files)
        paths.push_back(FolderOf(file.aside));
    std::vector<zTHostFileStamp> stamps(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        HostReadStamp(paths[i], stamps[i]);
    return stamps;
}

// The folders a record's end covers: those it wrote in, made or removed, and those they lie in (an
// end's own folder standing for the folder it lies in). None where the record tells nothing and
// its file of places is lost.
std::vector<std::string> FoldersCovered(const zTJobRecordContents& contents)
{
    std::vector<std::string> folders;
    const auto liesIn = [&folders](const std::string& path) {
        std::string folder = FolderOf(path);
        if (IsEndFolder(folder))
            folder = FolderOf(folder);
        if (!folder.empty() && !path.empty())
            AddOnce(folders, folder);
    };
    for (const std::string& place : contents.places)
        AddOnce(folders, place);
    std::vector<std::string> files, made;
    PathsNamed(contents, files, made);
    for (const std::string& folder : made) {
        if (!folder.empty() && !IsEndFolder(folder))
            AddOnce(folders, folder);
        liesIn(folder);
    }
    for (const std::string& file : files)
        liesIn(file);
    return folders;
}

// The record folder's entries. A copy or places whose record is gone (removed by hand, say) get an
// empty record again, which reads as cut: the copy then says what the end did, the places where to
// look.
bool ListRecords(const std::string& folder, std::vector<zTHostDirEntry>& entries)
{
    if (!HostListDirectory(folder, entries))
        return false;
    for (const zTHostDirEntry& entry : std::vector<zTHostDirEntry>(entries)) {
        std::string recordName;
        if (entry.isDirectory ||
            !(zCJobRecord::IsCopyName(entry.name, recordName) || zCJobRecord::IsPlacesName(entry.name, recordName)) ||
            std::any_of(entries.begin(), entries.end(),
                        [&recordName](const zTHostDirEntry& other) { return other.name == recordName; }))
            continue;
        std::FILE* made = HostOpenFile(HostJoinPath(folder, recordName), "wb");
        if (made && std::fclose(made) == 0) {
            zTHostDirEntry record;
            record.name = recordName;
            entries.push_back(record);
        }
    }
    return true;
}

// Takes over every record in the record folder that no job that runs, nor another start, holds,
// with what it holds; the tags of all of them, held ones too. False when the folder lists none.
bool TakeOverRecords(std::vector<std::unique_ptr<zCJobRecord>>& taken, std::vector<zTJobRecordContents>& contents,
                     std::unordered_set<std::string>& tags)
{
    const std::string folder = zJobEnd::RecordFolder();
    std::vector<zTHostDirEntry> entries;
    if (folder.empty() || !ListRecords(folder, entries))
        return false;
    for (const zTHostDirEntry& entry : entries) {
        if (entry.isDirectory || !zCJobRecord::IsRecordName(entry.name))
            continue;
        tags.insert(zCJobRecord::TagOf(entry.name));
        auto record = std::make_unique<zCJobRecord>();
        zTJobRecordContents read;
        if (record->TakeOver(HostJoinPath(folder, entry.name), read)) {
            taken.push_back(std::move(record));
            contents.push_back(std::move(read));
        }
    }
    return true;
}

// Emptied, cut to its header, or gone: the record tells nothing of what the job wrote.
bool NothingReadable(const zTJobRecordContents& contents)
{
    return !contents.hasEnd && !contents.hasWaiting && !contents.hasLeftovers && contents.madeFiles.empty() &&
           contents.madeFolders.empty();
}

// Whether one folder holds the other, or is it.
bool Holds(const std::string& folder, const std::string& other)
{
    const std::string key = PathKey(folder);
    const std::string otherKey = PathKey(other);
    return otherKey.compare(0, key.size(), key) == 0 &&
           (otherKey.size() == key.size() || key.back() == '/' || otherKey[key.size()] == '/');
}

// Whether a folder the job wrote in is not there, nor any folder it wrote in that holds it: a drive
// not mounted, a share away. Every file of the job there is missing alike, which no row can tell
// from a rename not made or a file gone, so nothing found says what the end left: the record waits,
// as it is, for a start that reaches the folder. One in a folder that is there was made or removed
// by the job, or by the user since, which the rows tell. The folders out of reach; none: the record
// is settled.
std::vector<std::string> OutOfReach(const zTJobRecordContents& contents)
{
    const std::vector<std::string> folders = FoldersCovered(contents);
    std::vector<std::string> there;
    std::vector<std::string> missing;
    for (const std::string& folder : folders)
        (Exists(folder) ? there : missing).push_back(folder);
    missing.erase(std::remove_if(missing.begin(), missing.end(),
                                 [&there](const std::string& folder) {
                                     return std::any_of(there.begin(), there.end(), [&folder](const std::string& holder) {
                                         return Holds(holder, folder);
                                     });
                                 }),
                  missing.end());
    return missing;
}

// The places a job's files lie in, each quoted and spelled as on the disk: "'C:\\Varnok
// Projects\\Anims\\_compiled', 'C:\\Game\\_work\\anims'". A folder inside another is part of
// it; two side by side are two places, however deep the folder that holds both (a project and
// the game's folder below one user's folder). Only a job spread over many folders of one tree
// (killed before its end, the folder above them all not written yet) is named by that tree.
std::string NamedFolders(const std::vector<std::string>& paths)
{
    const std::size_t kMostPlaces = 3;
    std::vector<std::string> places;
    // One folder under two spellings (a link to it, say) is one place, named as first met.
    FileKeys keys;
    for (const std::string& path : paths) {
        const std::string folder = FolderOf(path);
        if (folder.empty() || std::any_of(places.begin(), places.end(), [&](const std::string& place) {
                return Holds(place, folder) || keys.Folder(place) == keys.Folder(folder);
            }))
            continue;
        places.erase(std::remove_if(places.begin(), places.end(),
                                    [&folder](const std::string& place) { return Holds(folder, place); }),
                     places.end());
        places.push_back(folder);
    }
    // The two that meet deepest join first: folders of one project before the project and the game.
    while (places.size() > kMostPlaces) {
        std::size_t first = 0, second = 0, deepest = 0;
        std::string joined;
        for (std::size_t i = 0; i < places.size(); ++i) {
            for (std::size_t j = i + 1; j < places.size(); ++j) {
                const std::string common = CommonFolder({HostJoinPath(places[i], "x"), HostJoinPath(places[j], "x")});
                const std::string key = PathKey(common);
                const auto depth = static_cast<std::size_t>(std::count(key.begin(), key.end(), '/'));
                if (!common.empty() && (joined.empty() || depth > deepest)) {
                    first = i;
                    second = j;
                    deepest = depth;
                    joined = common;
                }
            }
        }
        if (joined.empty())
            break;
        places[first] = joined;
        places.erase(places.begin() + static_cast<std::ptrdiff_t>(second));
    }
    std::string named;
    for (const std::string& place : places)
        named += (named.empty() ? "'" : ", '") + SpelledOnDisk(place) + "'";
    return named;
}

// The places given named as NamedFolders names the folders files lie in.
std::string NamedPlaces(const std::vector<std::string>& places)
{
    std::vector<std::string> inPlaces;
    for (const std::string& place : places)
        inPlaces.push_back(HostJoinPath(place, "x"));
    return NamedFolders(inPlaces);
}

// What a target written into in place holds. Its bytes tell: the copy keeps the file's number,
// and a save right after it may keep its size and, on some platforms, its time, so a stamp
// cannot tell the copy's write from a save made since. The stamps stand in only where the file
// to compare with is gone.
enum class InPlace { Older, New, Other };

// Whether the new bytes an end names for a target are the whole new file an undo kept beside it,
// the target left damaged.
bool IsKeptNew(const zTJobEndFile& file)
{
    std::string stem;
    return HostNameBesideOf(NameOf(file.scratch), kKeptEnding, stem) &&
           PathKey(HostJoinPath(FolderOf(file.scratch), stem)) == PathKey(file.target);
}

InPlace InPlaceHolds(const zTJobEndFile& file)
{
    zTHostFileStamp now;
    if (!HostReadStamp(file.target, now) || !now.exists || now.isDirectory)
        return InPlace::Other;
    const bool newThere = Exists(file.scratch);
    if (newThere && SameBytes(file.target, file.scratch))
        return InPlace::New;
    if (Exists(file.aside) && SameBytes(file.target, file.aside))
        return InPlace::Older;
    // The copy aside may have been cut short by a kill, the copy into the target not begun.
    if (file.stamped && HostSameStamp(now, file.older))
        return InPlace::Older;
    // What the copy left stands in for the new file only where that is gone, or where the target
    // was left damaged: then it is what the broken copy left, the job's own bytes.
    return (!newThere || IsKeptNew(file)) && file.placed && HostSameStamp(now, file.left) ? InPlace::New
                                                                                            : InPlace::Other;
}

// Whether the target still holds what the end left there; unknown (a record of the first
// version) counts as so.
bool HoldsNew(const zTJobEndFile& file)
{
    if (file.inPlace)
        return InPlaceHolds(file) == InPlace::New;
    zTHostFileStamp now;
    return !file.stamped || !HostReadStamp(file.target, now) || HostSameStamp(now, file.left);
}

// Whether a target the end renamed into holds its older file again, as before the end. Only where
// the stamp tells the two apart: a new file of the same size written in the same tick of the
// clock, without a file number, looks like the older one.
bool HoldsOlder(const zTJobEndFile& file)
{
    zTHostFileStamp now;
    return file.stamped && !file.inPlace && HostReadStamp(file.target, now) && now.exists &&
           HostSameStamp(now, file.older) && !HostSameStamp(now, file.left);
}

// Whether an older file the end set aside is gone while its new file stands, every new file in
// its place: the older files go only after the mark.
bool OlderFileGone(const zTJobEnd& end)
{
    // Every new file had taken its place before the mark, the copies into targets with other
    // names included.
    for (const zTJobEndFile& file : end.files) {
        if (file.inPlace ? !HoldsNew(file) : Exists(file.scratch))
            return false;
    }
    for (const zTJobEndFile& file : end.files) {
        if (file.aside.empty() || Exists(file.aside))
            continue;
        if (file.stamped && Exists(file.target) && HoldsNew(file))
            return true;
    }
    for (const zTJobEndRemoval& removal : end.removed) {
        if (!Exists(removal.aside) && !Exists(removal.path))
            return true;
    }
    return false;
}

// The tag a job's name carries: its own, or for a file in an end's own folder, the folder's.
std::string TagOfName(const std::string& path)
{
    const std::string folder = FolderOf(path);
    return zCJobRecord::TagOf(IsEndFolder(folder) ? folder : path);
}

// What waits for the user under names whose record goes is said once: never again by the look
// for names whose record is gone.
void NoteSaid(const std::vector<std::string>& paths)
{
    std::vector<std::string> tags;
    std::unordered_set<std::string> places;
    for (const std::string& path : paths) {
        tags.push_back(TagOfName(path));
        // Where they wait stays known with them: a later look finds them said.
        std::string folder = FolderOf(path);
        if (IsEndFolder(folder))
            folder = FolderOf(folder);
        if (places.insert(PathKey(folder)).second)
            zCJobKnownPlaces::Learn(folder);
    }
    zCJobKnownPlaces::NoteSaid(tags);
}

// Names of a job whose record is gone that a start already said.
bool WasSaid(const std::string& path)
{
    return zCJobKnownPlaces::WasSaid(TagOfName(path));
}

// What each end folder holds, a line a folder.
void SayEndFolders(int said, const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders) {
        std::vector<zTHostDirEntry> entries;
        if (IsEndFolder(folder) && HostListDirectory(folder, entries))
            Say(FormatResString(said, zSTRING(SpelledOnDisk(folder).c_str()),
                                zSTRING(std::to_string(entries.size()).c_str())));
    }
}

// Waiting files no record names, said a line a folder: a thousand of them are one line.
void SayUnnamed(const std::vector<std::string>& paths)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> byFolder;
    for (const std::string& path : paths) {
        const std::string folder = FolderOf(path);
        auto found = std::find_if(byFolder.begin(), byFolder.end(),
                                  [&folder](const auto& known) { return PathKey(known.first) == PathKey(folder); });
        if (found == byFolder.end())
            found = byFolder.insert(byFolder.end(), {folder, {}});
        found->second.push_back(path);
    }
    for (const auto& folder : byFolder)
        Say(FormatResString(IDS_JOB_FOUND_UNNAMED, zSTRING(SpelledOnDisk(folder.first).c_str()),
                            zSTRING(std::to_string(folder.second.size()).c_str()),
                            zSTRING(SpelledOnDisk(folder.second.front()).c_str())));
    NoteSaid(paths);
}

// Every file a record names and the folder each lies in, and the folders it made, as keys: a
// look by names leaves them to that record, under whatever spelling of their folder it meets them.
std::unordered_set<std::string> NamesOf(const zTJobRecordContents& contents, FileKeys& paths)
{
    std::vector<std::string> files = contents.madeFiles;
    files.insert(files.end(), contents.leftovers.begin(), contents.leftovers.end());
    for (const zTJobWaiting& thing : contents.waiting)
        files.push_back(thing.where);
    for (const zTJobEndFile& file : contents.end.files) {
        files.push_back(file.aside);
        files.push_back(file.scratch);
    }
    for (const zTJobEndRemoval& removal : contents.end.removed)
        files.push_back(removal.aside);
    std::unordered_set<std::string> keys;
    for (const std::string& file : files) {
        if (!file.empty()) {
            keys.insert(paths.Of(file));
            keys.insert(paths.Of(FolderOf(file)));
        }
    }
    for (const std::string& folder : contents.madeFolders)
        keys.insert(paths.Of(folder));
    return keys;
}

// Own second names of older files that a hold kept, by the name of their target (an end's folder
// keeps a file's name): a later job takes none of them for another name of its target, however it
// spells the target's folder, as what tells that they are names of it is the file they name.
std::mutex g_ownNamesLock;
std::unordered_map<std::string, std::vector<std::string>> g_ownNames;

// An older file that waits for the user where it is, said.
bool KeepWaiting(zTJobUndo& undo, int operation, const std::string& target, const std::string& where)
{
    ReportOlderKept(operation, target, where);
    undo.waiting.push_back({target, where});
    return false;
}

// A target written into in place that holds its older bytes again: its older copy goes, and the
// whole new file an earlier undo kept beside it.
void InPlaceDone(const zTJobEndFile& file)
{
    HostRemoveFile(file.aside);
    if (IsKeptNew(file))
        HostRemoveFile(file.scratch);
}

// A target the end renamed its new file onto. Whether it is whole; handled when the rename had
// been made (the older file then needs no other step).
bool UndoRename(const zTJobEndFile& file, zTJobUndo& undo, bool& handled)
{
    // Put in, the new file no longer waits under its scratch name, whatever became of its
    // older file (one another program took away had none to set aside).
    if (Exists(file.scratch) || !Exists(file.target))
        return true;
    // Its older file has its name again (an undo before this one brought it back).
    if (HoldsOlder(file))
        return true;
    handled = true;
    const bool olderAside = !file.aside.empty() && Exists(file.aside);
    if (!HoldsNew(file)) {
        ReportChangedSince(file.target);
        if (olderAside)
            undo.waiting.push_back({file.target, file.aside});
        return !olderAside;
    }
    // The older file takes its name back in one replacing rename, the new one going with it.
    if (olderAside && UndoStep(file.target) && HostRenameReplacing(file.aside, file.target))
        return true;
    if (UndoStep(file.target) && (Move(file.target, file.scratch) || HostRemoveFile(file.target) || errno == ENOENT))
        return !olderAside || Move(file.aside, file.target) ||
               KeepWaiting(undo, zFILE_OP_RENAME, file.target, file.aside);
    if (olderAside) {
        KeepWaiting(undo, zFILE_OP_RENAME, file.target, file.aside);
        undo.holdingNew.push_back({file.target, file.aside});
    } else {
        ReportFileError(zFILE_OP_REMOVE_FILE, file.target, zERR_ERROR);
        if (file.aside.empty())
            undo.madeNew.push_back(file.target);
        else
            undo.holdingNew.push_back({file.target, std::string()});
    }
    return false;
}

// A target the end copied its new bytes into in place, its older bytes set aside (torn, record: as
// UndoEnd's). Whether it is whole.
bool UndoCopyInto(const zTJobEndFile& file, zTJobUndo& undo, const std::string& torn, zCJobRecord* record)
{
    if (!Exists(file.aside))
        return true;
    InPlace holds = InPlaceHolds(file);
    // A copy that broke off left bytes of both: the job's own, to take back.
    if (holds == InPlace::Other && !torn.empty() && PathKey(torn) == PathKey(file.target))
        holds = InPlace::New;
    // New bytes the same as the older ones: the older ones are there.
    if (holds == InPlace::New && SameBytes(file.target, file.aside))
        holds = InPlace::Older;
    // The copy into it never began, or its older bytes are back: nothing to undo.
    if (holds == InPlace::Older) {
        InPlaceDone(file);
        return true;
    }
    // A save since, or a later job's: its older bytes wait, and the whole new file an earlier undo
    // kept beside it, if any.
    if (holds == InPlace::Other) {
        ReportChangedSince(file.target);
        undo.waiting.push_back({file.target, file.aside});
        if (IsKeptNew(file) && Exists(file.scratch))
            undo.waiting.push_back({file.target, file.scratch});
        return false;
    }
    if (UndoStep(file.target) && HostCopyInPlace(file.aside, file.target)) {
        InPlaceDone(file);
        return true;
    }
    // A copy that stopped may carry a stale reason where the disk is full (Wine's runtime).
    const int error = WriteFailureErrno(errno, zSTRING(file.target.c_str()));
    // Damaged only where its bytes are neither: a copy refused before it wrote (the file held by
    // another program) leaves the new bytes whole, one that failed at its last call the older.
    const InPlace now = InPlaceHolds(file);
    if (now == InPlace::Older) {
        InPlaceDone(file);
        return true;
    }
    errno = error;
    if (now == InPlace::New) {
        KeepWaiting(undo, zFILE_OP_WRITE, file.target, file.aside);
        undo.holdingNew.push_back({file.target, file.aside});
        return false;
    }
    // Both stay, and are the user's: the scratch file goes under a name of its own, which the
    // record names before it is made (an earlier undo's is kept as it is). On a disk too full for
    // the note it is kept all the same: the line names it.
    zTJobKeptNew kept;
    kept.target = file.target;
    kept.newFile = file.scratch;
    if (!IsKeptNew(file)) {
        kept.newFile =
            HostNameBeside(file.target, kKeptEnding, record ? zCJobRecord::TagOf(record->GetPath()) : std::string());
        const bool noted = record && record->IsOpen() && record->NoteFile(kept.newFile);
        if (!Move(file.scratch, kept.newFile)) {
            if (noted)
                record->NoteFileNotMade(kept.newFile);
            kept.newFile.clear();
        }
    }
    errno = error;
    if (kept.newFile.empty() || !Exists(kept.newFile))
        return KeepWaiting(undo, zFILE_OP_WRITE, file.target, file.aside);
    ReportFileError(zFILE_OP_WRITE, file.target, zERR_ERROR,
                    FormatResString(IDS_FILE_ERROR_DAMAGED, zSTRING(file.aside.c_str()),
                                    zSTRING(kept.newFile.c_str())));
    undo.waiting.push_back({file.target, file.aside});
    undo.waiting.push_back({file.target, kept.newFile});
    undo.damaged = file.target;
    // What the broken copy left, so that a later try tells the job's bytes from a save.
    kept.stamped = HostReadStamp(file.target, kept.left) && kept.left.exists;
    undo.keptNew.push_back(kept);
    return false;
}

// An older file set aside whose new file still waits: the older one kept its name too (a second
// name), or was moved aside and comes back. Whether it is whole.
bool ReturnSetAside(const zTJobEndFile& file, zTJobUndo& undo, LeftoversStaying& stay)
{
    if (file.aside.empty() || !Exists(file.aside))
        return true;
    if (Exists(file.target) && SameFile(file.aside, file.target)) {
        if (!(UndoStep(file.aside) && HostRemoveFile(file.aside)) && errno != ENOENT) {
            stay.Add(file.aside);
            undo.leftovers.push_back(file.aside);
        }
        return true;
    }
    return (!Exists(file.target) && Move(file.aside, file.target)) ||
           KeepWaiting(undo, zFILE_OP_RENAME, file.target, file.aside);
}

// The end's own folders once empty. A folder whose last file another program holds open, though
// removed, cannot go before it lets go (Windows removes such a file only then): the next start
// removes it. The folders of the leftovers stay listed with them.
void RemoveUndoneEndFolders(const zTJobEnd& end, zTJobUndo& undo)
{
    std::vector<std::string> endFoldersStay;
    RemoveEndFolders(end, &endFoldersStay);
    for (const std::string& folder : endFoldersStay) {
        const auto holds = [&folder](const zTJobWaiting& thing) {
            return PathKey(FolderOf(thing.where)) == PathKey(folder);
        };
        if (Exists(folder) && std::none_of(undo.waiting.begin(), undo.waiting.end(), holds) &&
            std::find(undo.leftovers.begin(), undo.leftovers.end(), folder) == undo.leftovers.end())
            undo.leftovers.push_back(folder);
    }
    ListEndFoldersOf(undo.leftovers);
}

// The line of a look by names that finished a job: it claims the new files only where it can tell
// them, and all of them only where nothing was seen changed and its file of places checked them.
int FinishedLine(const zTJobSettled& settled)
{
    if (settled.changed)
        return settled.unchecked ? IDS_JOB_RECOVERED_NEW_UNCHECKED_CHANGED : IDS_JOB_RECOVERED_NEW_CHANGED;
    if (settled.sameBytes)
        return settled.unchecked ? IDS_JOB_RECOVERED_SAME_BYTES_UNCHECKED : IDS_JOB_RECOVERED_SAME_BYTES;
    return settled.unchecked ? IDS_JOB_RECOVERED_NEW_UNCHECKED : IDS_JOB_RECOVERED_NEW;
}

// A look by names, where no end can be read, for one job's own end folders and waiting files in the
// folders given. It decides for the job whole by its own waiting files (Decide), each judged on the
// disk as found:
//
//  a waiting file of the job's                                   | the job is
//  --------------------------------------------------------------+-----------------------------------
//  its target does not hold its bytes, and was not written into   | undone (its renames were not all
//   in place and saved since (see below)                          |  made), a file it removed back too
//  its target, renamed onto, stands as before that rename: its    | undone
//   older file its second name, or none set aside and the target  |
//   noted as renamed onto (its places lost: of one name)          |
//  none of the above, for every one                               | finished where older files wait in
//                                                                 |  its end folders, or where none of
//                                                                 |  its names is left and a noted target
//                                                                 |  holds what the end left
//
// A target written into in place was saved since where it holds neither its waiting file's bytes
// nor those its older copy begins (a kill may cut the copy), and is not noted as renamed onto (its
// places lost: it has several names, apart from its older copy). Then each older file in its own
// end folder:
//
//  the job is      | its target holds                               | the look does
//  ----------------+------------------------------------------------+------------------------------------------
//  finished        | anything, or nothing                           | the older file goes
//  undone          | nothing                                        | the older file goes back
//  undone          | the older file under a second name, or its     | the older file goes
//                  |  bytes                                         |
//  undone          | bytes the older file, a copy the record notes  | the older file goes (a copy the kill
//                  |  and holding no end, begins                    |  may have cut: nothing was copied in)
//  undone          | what the end left, by the file of places; no   | the new file goes out under a waiting
//                  |  waiting file of it                            |  name of the job's, then the older file
//                  |                                                |  goes back (a kill between or after
//                  |                                                |  leaves the job undone by that name)
//  undone          | the bytes of its own waiting file              | the older file goes back (copied into a
//                  |                                                |  file of several names)
//  undone          | anything else (a save since, a user's file     | it stays; its older file waits, said
//                  |  moved in: no time or name proves whose bytes  |  (its places lost: one line for the job,
//                  |  a file holds)                                 |  "…nothing left tells whether …")
//
// Then each target the file of places notes, and one written into in place saved since:
//
//  the job is | the target holds                                   | the look does
//  -----------+----------------------------------------------------+---------------------------------
//  finished   | what the end left, or its own waiting file's bytes | nothing
//  finished   | anything else, where it had an older file          | names it as changed since
//  finished   | a save since, written into in place                | names it as changed since
//  undone     | what the end left, a new file of the job's         | takes it out (held: said new)
//  undone     | anything else, a new file's target                 | names it as changed since
//
// Its own waiting files go (with no record left, only those whose bytes stand in their targets: the
// others may be a user's named alike, and stay, said as nobody's known), its own end folders once
// empty, and, unless it was finished, the folders it made while empty. Names of nobody's known are
// said once and left; its line is SaySettled's.
class LookByNames {
public:
    LookByNames(const zTJobRecordContents& notes, const zTJobNames& names, zTJobSettled& settled)
        : notes(notes), names(names), settled(settled), noted(!notes.notedTargets.empty())
    {
    }

    // The job's own names, and those of nobody's known, in each folder once.
    void Look(const std::vector<std::string>& folders)
    {
        std::unordered_set<std::string> looked;
        for (const std::string& folder : folders) {
            std::vector<zTHostDirEntry> entries;
            if (!looked.insert(keys.Folder(folder)).second || !HostListDirectory(folder, entries))
                continue;
            for (const zTHostDirEntry& entry : entries) {
                const std::string path = HostJoinPath(folder, entry.name);
                std::string stem;
                if (entry.isDirectory && IsEndFolder(entry.name)) {
                    const zTJobNames::Whose whose = names.Of(path);
                    std::vector<zTHostDirEntry> inside;
                    if (whose == zTJobNames::Own && HostListDirectory(path, inside)) {
                        endFolders.push_back(path);
                        for (const zTHostDirEntry& file : inside) {
                            if (!file.isDirectory)
                                older.push_back({HostJoinPath(path, file.name), HostJoinPath(folder, file.name)});
                        }
                    } else if (whose == zTJobNames::Nobody && !WasSaid(path)) {
                        strangeEndFolders.push_back(path);
                    }
                } else if (!entry.isDirectory && HostNameBesideOf(entry.name, ".tmp", stem)) {
                    const zTJobNames::Whose whose = names.Of(path);
                    if (whose == zTJobNames::Own)
                        scratches.emplace_back(path, HostJoinPath(folder, stem));
                    else if (whose == zTJobNames::Nobody && !WasSaid(path))
                        unnamed.push_back(path);
                }
            }
        }
    }

    // Whether the job is undone or finished (the first table), or its end was made.
    void Decide()
    {
        // Told of the disk as found, before anything of it changes.
        for (const auto& scratch : scratches) {
            if (InPlaceSaved(scratch))
                savedInPlace.insert(scratch.first);
        }
        settled.ownFound = !older.empty() || !endFolders.empty() || !scratches.empty();
        settled.endBegun = !older.empty();
        settled.undone = std::any_of(scratches.begin(), scratches.end(), [this](const auto& scratch) {
            return (!SameBytes(scratch.first, scratch.second) && !savedInPlace.count(scratch.first)) ||
                   NotRenamedOnto(scratch);
        });
        // Nothing of its end waits by its names, yet a target holds what the end left: every rename
        // was made (an undo takes them out first), and its older files had gone.
        settled.endMade =
            !settled.ownFound && std::any_of(notes.notedTargets.begin(), notes.notedTargets.end(), HoldsLeft);
        finished = !settled.undone && (settled.endBegun || settled.endMade);
        // The job wrote what was there (a copy made into a target of several names leaves its older
        // copy other bytes).
        settled.sameBytes = finished && std::any_of(scratches.begin(), scratches.end(), [this](const auto& scratch) {
            const std::string* olderCopy = OlderOf(scratch.second);
            return SameBytes(scratch.first, scratch.second) && (!olderCopy || SameBytes(*olderCopy, scratch.second));
        });
    }

    // Each older file in the job's own end folders, a row of the second table.
    void SettleOlderFiles()
    {
        // Undone, a file the job removed goes back only once the new files have gone out under
        // waiting names of the job's: put back first, it left a start after a kill nothing but the
        // waiting files the look found to tell the undo by, which a save since may silence.
        if (settled.undone)
            std::stable_partition(older.begin(), older.end(), [](const Older& file) { return Exists(file.target); });
        const Progress progress(older.size());
        for (const Older& file : older) {
            FileSettled();
            bool done = false;
            if (!Exists(file.target)) {
                done = settled.undone ? Move(file.path, file.target) : RemoveOlder(file.path);
                settled.putBack = settled.putBack || (settled.undone && done);
            } else if (SameFile(file.path, file.target) || SameBytes(file.path, file.target) ||
                       !settled.undone || CopiedBeforeTheEnd(file)) {
                done = RemoveOlder(file.path);
            } else if (NotedHoldsLeft(file.target) && !ScratchOf(file.target)) {
                done = PutBackOverNew(file);
                settled.putBack = settled.putBack || done;
            } else if (const std::string* scratch = ScratchOf(file.target)) {
                // Put back only over the job's own bytes: the waiting file they were copied from. What
                // the target holds else may be a save of the user's, and stays.
                zTHostTarget target;
                if (SameBytes(*scratch, file.target) && HostInspectTarget(file.target, target)) {
                    done = target.names > 1 ? HostCopyInPlace(file.path, file.target) && RemoveOlder(file.path)
                                            : HostRenameReplacing(file.path, file.target);
                    settled.putBack = settled.putBack || done;
                }
            }
            if (!done)
                settled.waiting.push_back({file.target, file.path});
        }
    }

    // The third table.
    void SettleNotedTargets()
    {
        // With the file of places lost too: its new bytes may never have landed, the save is there.
        if (finished) {
            for (const auto& scratch : scratches) {
                if (savedInPlace.count(scratch.first)) {
                    ReportChangedSince(scratch.second);
                    settled.changed = true;
                }
            }
        }
        for (const zTJobNotedTarget& target : notes.notedTargets) {
            if (!Exists(target.target) || (settled.undone && !target.isNew) || (!settled.undone && !finished))
                continue;
            // Its rename not made, its waiting file of the bytes it holds: nothing changed it.
            const std::string* waiting = ScratchOf(target.target);
            if (finished && waiting && SameBytes(*waiting, target.target))
                continue;
            if (!HoldsLeft(target)) {
                // A save since, or a later job's: not the job's to take away or to call its own.
                if (!target.isNew || settled.undone) {
                    ReportChangedSince(target.target);
                    settled.changed = true;
                }
            } else if (settled.undone) {
                if (UndoStep(target.target) && RemoveOlder(target.target))
                    settled.putBack = true;
                else
                    settled.newStays.push_back(target.target);
            }
        }
    }

    // The job's own names, as the third table's paragraph says; its made folders deepest first.
    void RemoveOwnNames()
    {
        for (const auto& scratch : scratches) {
            if (settled.recordless && !SameBytes(scratch.first, scratch.second))
                settled.unproven.push_back(scratch.first);
            else if (!HostRemoveFile(scratch.first) && errno != ENOENT)
                settled.stays.push_back(scratch.first);
        }
        for (const std::string& folder : endFolders)
            HostRemoveDir(folder);
        if (!finished) {
            for (auto made = notes.notedFolders.rbegin(); made != notes.notedFolders.rend(); ++made) {
                if (names.Of(*made) != zTJobNames::Another && Exists(*made) && HostRemoveDir(*made))
                    settled.ownFound = true;
            }
        }
    }

    // Another program's, an earlier job's that waits for the user, or a job's whose record is gone:
    // not this start's to touch. At the program's start the look through the known places that
    // follows the records says those there, or settles as one job what a tag ties: said here, they
    // would be taken as said, and a job's names elsewhere left unsaid.
    void SayNobodys()
    {
        if (!names.beforeJob) {
            std::unordered_set<std::string> known;
            for (const std::string& place : zCJobKnownPlaces::Places())
                known.insert(keys.Folder(place));
            const auto looked = [this, &known](const std::string& path) {
                return known.count(keys.Folder(FolderOf(path))) != 0;
            };
            unnamed.erase(std::remove_if(unnamed.begin(), unnamed.end(), looked), unnamed.end());
            strangeEndFolders.erase(std::remove_if(strangeEndFolders.begin(), strangeEndFolders.end(), looked),
                                    strangeEndFolders.end());
        }
        SayUnnamed(unnamed);
        // Said, never touched: nothing tells which of their files took their places.
        SayEndFolders(IDS_JOB_LOST_END_FOLDER, strangeEndFolders);
        NoteSaid(strangeEndFolders);
        settled.saidForeign = !unnamed.empty() || !strangeEndFolders.empty();
    }

private:
    struct Older {
        std::string path;    // in an end's own folder
        std::string target;  // the file it was set aside from
    };

    // Not by one replacing rename: the new file gone, the undo's only evidence could be the waiting
    // file of a target written into in place, which a save since leaves telling nothing, and a start
    // after a kill would finish the job over the older files already back.
    bool PutBackOverNew(const Older& file)
    {
        if (names.tag.empty())
            return UndoStep(file.target) && HostRenameReplacing(file.path, file.target);
        const std::string scratch = HostNameBeside(file.target, ".tmp", names.tag);
        if (!(UndoStep(file.target) && Move(file.target, scratch)))
            return false;
        scratches.emplace_back(scratch, file.target);
        if (UndoStep(file.target) && Move(file.path, file.target))
            return true;
        // Refused: the new file back in its place, its older file waiting, as before.
        const int error = errno;
        Move(scratch, file.target);
        errno = error;
        return false;
    }
    const std::string* OlderOf(const std::string& target)
    {
        for (const Older& file : older) {
            if (keys.Of(file.target) == keys.Of(target))
                return &file.path;
        }
        return nullptr;
    }
    const std::string* ScratchOf(const std::string& target)
    {
        for (const auto& scratch : scratches) {
            if (keys.Of(scratch.second) == keys.Of(target))
                return &scratch.first;
        }
        return nullptr;
    }
    bool RenamedOnto(const std::string& target)
    {
        return std::any_of(notes.notedTargets.begin(), notes.notedTargets.end(), [&](const zTJobNotedTarget& known) {
            return keys.Of(known.target) == keys.Of(target);
        });
    }
    bool InPlaceSaved(const std::pair<std::string, std::string>& scratch)
    {
        // Its older copy whole or cut short by a kill, the target holds its older bytes still.
        const std::string* olderCopy = OlderOf(scratch.second);
        if (!olderCopy || BeginsTheBytesOf(*olderCopy, scratch.second) || SameBytes(scratch.first, scratch.second))
            return false;
        if (noted)
            return !RenamedOnto(scratch.second);
        // Nothing notes the targets: one of several names, whose older bytes wait as a file of their
        // own, was written into in place (a target renamed onto has one name once its rename is
        // made, and is its older file's second name until then).
        zTHostTarget target;
        return HostInspectTarget(scratch.second, target) && target.exists && !target.isDirectory &&
               target.names > 1 && !SameFile(*olderCopy, scratch.second);
    }
    // An older file the record notes as a copy the end made, where the record holds no end: the end
    // copies into a target only once it is recorded, so the target still holds the copy's bytes.
    bool CopiedBeforeTheEnd(const Older& file)
    {
        if (notes.hasEnd || notes.endDamaged || notes.record.damaged || notes.copy.damaged ||
            std::none_of(notes.madeFiles.begin(), notes.madeFiles.end(),
                         [&](const std::string& made) { return keys.Of(made) == keys.Of(file.path); }))
            return false;
        return BeginsTheBytesOf(file.path, file.target);
    }
    // A waiting file whose target the end renames onto still stands as before that rename (the
    // first table's second row; a target written into in place has several names).
    bool NotRenamedOnto(const std::pair<std::string, std::string>& scratch)
    {
        if (!Exists(scratch.second))
            return false;
        if (const std::string* olderCopy = OlderOf(scratch.second))
            return SameFile(*olderCopy, scratch.second);
        if (noted)
            return RenamedOnto(scratch.second);
        zTHostTarget target;
        return HostInspectTarget(scratch.second, target) && target.exists && !target.isDirectory && target.names == 1;
    }
    // A target the file of places notes, renamed onto: it holds the job's own bytes where it holds
    // what the end left there (a rename keeps size, time and file number).
    static bool HoldsLeft(const zTJobNotedTarget& target)
    {
        zTHostFileStamp now;
        return HostReadStamp(target.target, now) && now.exists && !now.isDirectory && HostSameStamp(now, target.left);
    }
    bool NotedHoldsLeft(const std::string& target)
    {
        return std::any_of(notes.notedTargets.begin(), notes.notedTargets.end(), [&](const zTJobNotedTarget& known) {
            return keys.Of(known.target) == keys.Of(target) && HoldsLeft(known);
        });
    }
    const zTJobRecordContents& notes;
    const zTJobNames& names;
    zTJobSettled& settled;
    const bool noted;
    bool finished = false;
    // The record's notes may spell a folder otherwise than the look does.
    FileKeys keys;
    std::vector<Older> older;
    std::vector<std::string> endFolders;
    std::vector<std::pair<std::string, std::string>> scratches;  // a waiting file and its target
    std::unordered_set<std::string> savedInPlace;                // of those, written into in place and saved since
    std::vector<std::string> unnamed;
    std::vector<std::string> strangeEndFolders;
};

} // namespace

// An undo of an end, in the reverse order of the end, a target at a time; what was not made is left
// alone, so that it may run again after a kill:
//
//  the end made the target  | and the target now                             | the undo does
//  -------------------------+------------------------------------------------+-------------------------------------
//  by a rename              | its new file still under its scratch name, or  | nothing: that rename was not made,
//                           |  no file, or its older file again              |  or is undone
//                           | what the end left                              | the older file takes its name back
//                           |                                                |  in one replacing rename (none: the
//                           |                                                |  new file goes out to its scratch)
//                           | something else (a save since, a later job's)   | it stays, named as changed since;
//                           |                                                |  its older file waits, said
//                           | what the end left, but held                    | it stays; its older file waits, said;
//                           |                                                |  tried again at the next start
//  by a copy into it        | its older bytes (the copy not begun, or undone)| nothing: the older copy goes
//                           | the new bytes, or what a copy into it that     | its older bytes copied back; held:
//                           |  broke off left                                |  tried again at the next start
//                           | something else (a save since)                  | it stays, named as changed since; its
//                           |                                                |  older bytes wait, said
//                           | neither, the copy back broken off              | the whole new file kept beside it,
//                           |                                                |  the target said damaged
//  not yet (its older file  | the older file under a second name             | the second name goes (held: a
//   set aside)              |                                                |  leftover)
//                           | nothing                                        | the older file comes back
//                           | something else                                 | its older file waits, said
//  removed it               | nothing, or something (its older file aside)   | its older file comes back to its
//                           |                                                |  name, or waits, said
bool zCJobRecovery::UndoEnd(const zTJobEnd& end, zTJobUndo& undo, const std::string& torn, zCJobRecord* record)
{
    bool whole = true;
    std::vector<bool> handled(end.files.size(), false);
    const Progress progress(end.files.size());
    for (std::size_t i = end.files.size(); i-- > 0;) {
        bool renamed = false;
        if (!end.files[i].inPlace)
            whole = UndoRename(end.files[i], undo, renamed) && whole;
        handled[i] = renamed;
        FileSettled();
    }
    for (std::size_t i = end.files.size(); i-- > 0;) {
        if (end.files[i].inPlace)
            whole = UndoCopyInto(end.files[i], undo, torn, record) && whole;
    }
    // Kept by the record, the second names that stay go at a later start.
    LeftoversStaying stay;
    for (std::size_t i = end.files.size(); i-- > 0;) {
        if (!end.files[i].inPlace && !handled[i])
            whole = ReturnSetAside(end.files[i], undo, stay) && whole;
    }
    stay.Say(zFILE_OP_REMOVE_FILE, record != nullptr);
    for (auto removal = end.removed.rbegin(); removal != end.removed.rend(); ++removal) {
        if (Exists(removal->aside) && !Move(removal->aside, removal->path))
            whole = KeepWaiting(undo, zFILE_OP_RENAME, removal->path, removal->aside);
    }
    RemoveUndoneEndFolders(end, undo);
    return whole;
}

void zCJobRecovery::FinishEnd(const zTJobEnd& end, std::vector<std::string>& leftovers, bool recorded)
{
    // Said once for all: a folder read-only or held keeps every older file in it, two thousand of a
    // model's animations among them.
    LeftoversStaying stay;
    const auto leave = [&](const std::string& path) {
        stay.Add(path);
        leftovers.push_back(path);
    };
    const Progress progress(end.removed.size() + end.files.size());
    for (const zTJobEndRemoval& removal : end.removed) {
        if (!(Step(removal.aside) && RemoveOlder(removal.aside)))
            leave(removal.aside);
        FileSettled();
    }
    for (const zTJobEndFile& file : end.files) {
        FileSettled();
        if (!file.aside.empty() && !(Step(file.aside) && RemoveOlder(file.aside)))
            leave(file.aside);
        if (file.inPlace && !HostRemoveFile(file.scratch) && errno != ENOENT)
            leftovers.push_back(file.scratch);
    }
    stay.Say(zFILE_OP_REMOVE_FILE, recorded);
    ListEndFoldersOf(leftovers);
    RemoveEndFolders(end);
    for (const std::string& folder : end.folders) {
        if (Step(folder) && !RemoveLeftover(folder)) {
            ReportLeftoverStays(zFILE_OP_REMOVE_DIR, folder, recorded);
            leftovers.push_back(folder);
        }
    }
}

void zCJobRecovery::RemoveMade(const std::vector<std::string>& files, const std::vector<std::string>& madeFolders)
{
    for (const std::string& file : files)
        HostRemoveFile(file);
    for (auto made = madeFolders.rbegin(); made != madeFolders.rend(); ++made)
        HostRemoveDir(*made);
}

bool zCJobRecovery::KeepLeftoversApart(const std::vector<std::string>& leftovers)
{
    zCJobRecord kept;
    if (kept.Create(zJobEnd::RecordFolder()) && kept.NoteLeftovers(leftovers)) {
        kept.Close();
        return true;
    }
    kept.Remove();
    return false;
}

bool zCJobRecovery::KeepLeftToDo(zTJobRecordContents notes, const zTJobEnd& end, const zTJobUndo& undo,
                                 const std::vector<std::string>& leftovers, std::optional<std::uintmax_t> room)
{
    const zTJobEnd still = StillToDo(end, undo);
    notes.notedTargets.erase(std::remove_if(notes.notedTargets.begin(), notes.notedTargets.end(),
                                            [&still](const zTJobNotedTarget& noted) {
                                                return std::none_of(still.files.begin(), still.files.end(),
                                                                    [&noted](const zTJobEndFile& file) {
                                                                        return PathKey(file.target) ==
                                                                               PathKey(noted.target);
                                                                    });
                                            }),
                             notes.notedTargets.end());
    zCJobRecord kept;
    bool written = kept.Create(zJobEnd::RecordFolder());
    if (written)
        kept.AddPlaces(notes);
    written = written && kept.WriteEnd(still, !room);
    for (std::size_t i = 0; written && i < still.files.size(); ++i) {
        if (still.files[i].placed)
            written = kept.NotePlaced(i, still.files[i].left);
    }
    written = written && kept.NoteRefused() && (leftovers.empty() || kept.NoteLeftovers(leftovers));
    if (written && room) {
        zTHostFileStamp keptPlaces;
        HostReadStamp(zCJobRecord::PlacesPathOf(kept.GetPath()), keptPlaces);
        if (2 * kept.Size() + static_cast<std::uintmax_t>(keptPlaces.size) <= *room)
            written = kept.WriteCopy();
    }
    if (written)
        kept.Close();
    else
        kept.Remove();
    return written;
}

void zCJobRecovery::NoteOwnSecondNames(const std::vector<std::string>& leftovers)
{
    std::lock_guard<std::mutex> guard(g_ownNamesLock);
    for (const std::string& leftover : leftovers) {
        const std::string endFolder = FolderOf(leftover);
        if (!IsEndFolder(endFolder))
            continue;
        std::vector<std::string>& names = g_ownNames[PathKey(NameOf(leftover))];
        if (std::find(names.begin(), names.end(), leftover) == names.end())
            names.push_back(leftover);
    }
}

int zCJobRecovery::OwnSecondNamesOf(const std::string& target)
{
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> guard(g_ownNamesLock);
        const auto found = g_ownNames.find(PathKey(NameOf(target)));
        if (found == g_ownNames.end())
            return 0;
        names = found->second;
    }
    return static_cast<int>(std::count_if(names.begin(), names.end(),
                                          [&target](const std::string& name) { return SameFile(name, target); }));
}

std::vector<zTJobEarlierEnd> zCJobRecovery::EarlierEnds()
{
    std::vector<zTJobEarlierEnd> found;
    const zCHostJobView::Bypass bypass;
    std::vector<std::unique_ptr<zCJobRecord>> taken;
    std::vector<zTJobRecordContents> contents;
    std::unordered_set<std::string> tags;
    TakeOverRecords(taken, contents, tags);
    for (std::size_t i = 0; i < taken.size(); ++i) {
        zTJobEarlierEnd end{taken[i]->GetPath(), FoldersCovered(contents[i])};
        if (!end.folders.empty())
            found.push_back(std::move(end));
    }
    return found;
}

zTJobNames::Whose zTJobNames::Of(const std::string& hostPath) const
{
    // Without paths to go by (a tag alone ties the names), the folder is not asked of the disk.
    const std::string key =
        own.empty() && byOthers.empty() && disowned.empty() ? std::string() : keys->Of(hostPath);
    if (byOthers.count(key) != 0)
        return Another;
    if (disowned.count(key) != 0)
        return Nobody;
    if (own.count(key) != 0 || zCJobRecord::IsTagged(NameOf(hostPath), tag))
        return Own;
    const std::string name = NameOf(hostPath);
    return std::any_of(tags.begin(), tags.end(),
                       [&name](const std::string& other) { return zCJobRecord::IsTagged(name, other); })
               ? Another
               : Nobody;
}

namespace {

void SayWaiting(const std::string& jobFolders, const std::vector<zTJobWaiting>& waiting)
{
    for (const zTJobWaiting& thing : waiting) {
        const std::string target = SpelledOnDisk(thing.target);
        const std::string where = SpelledOnDisk(thing.where);
        // Something else stands there now: moving the older file there would replace it.
        if (Exists(thing.target))
            Say(FormatResString(IDS_JOB_OLDER_WAITS, zSTRING(jobFolders.c_str()), zSTRING(target.c_str()),
                                zSTRING(where.c_str())));
        else
            Say(FormatResString(IDS_JOB_STILL_WAITING, zSTRING(jobFolders.c_str()), zSTRING(target.c_str()),
                                zSTRING(where.c_str()), zSTRING(target.c_str())));
    }
    std::vector<std::string> where;
    for (const zTJobWaiting& thing : waiting)
        where.push_back(thing.where);
    NoteSaid(where);
}

// What waits of a look by names, as SaySettled's table's first row says, with more said in the
// one line for the job. Whether that line was said.
bool SayWaitingOf(const std::string& jobFolders, const zTJobSettled& settled, const zSTRING& more = zSTRING())
{
    std::vector<zTJobWaiting> waiting, undecided;
    for (const zTJobWaiting& thing : settled.waiting)
        (settled.unchecked && Exists(thing.target) ? undecided : waiting).push_back(thing);
    SayWaiting(jobFolders, waiting);
    if (undecided.empty())
        return false;
    Say(FormatResString(IDS_JOB_LOST_RECORD_MIXED, zSTRING(jobFolders.c_str()),
                        zSTRING(std::to_string(undecided.size()).c_str()),
                        zSTRING(SpelledOnDisk(undecided.front().target).c_str()),
                        zSTRING(SpelledOnDisk(FolderOf(undecided.front().where)).c_str())) +
        more);
    std::vector<std::string> where;
    for (const zTJobWaiting& thing : undecided)
        where.push_back(thing.where);
    NoteSaid(where);
    return true;
}

void SayDamage(const zCJobRecord& record, const zTJobRecordContents& contents)
{
    const auto say = [](const std::string& path, const zTJobRecordFile& file) {
        if (!file.damaged)
            return;
        Say(FormatResString(IDS_JOB_RECORD_DAMAGED, zSTRING(SpelledOnDisk(path).c_str()),
                            zSTRING(std::to_string(file.damagedAt).c_str()), zSTRING(std::to_string(file.size).c_str())));
    };
    say(record.GetPath(), contents.record);
    say(zCJobRecord::CopyPathOf(record.GetPath()), contents.copy);
}

void RemoveLeftovers(const std::vector<std::string>& paths, std::vector<std::string>& stay)
{
    // A record kept before may list one twice.
    std::unordered_set<std::string> met;
    std::vector<std::string> removed;
    for (const std::string& leftover : paths) {
        if (!met.insert(PathKey(leftover)).second)
            continue;
        const bool stood = Exists(leftover);
        // Spelled while it is there to be looked at.
        const std::string named = stood ? SpelledOnDisk(leftover) : leftover;
        if (!RemoveLeftover(leftover))
            stay.push_back(leftover);
        // An end's folder that still holds an older file that waits stays, and is not said gone.
        else if (stood && !Exists(leftover)) {
            removed.push_back(named);
            // The end's own folder it was in goes with its last file, listed or not (its name as
            // the disk spells it: a script job's paths come upper-cased).
            if (IsEndFolder(SpelledOnDisk(FolderOf(leftover))))
                HostRemoveDir(FolderOf(leftover));
        }
        // One that still holds a leftover that stays (held) stays listed with it: it goes when that does.
        else if (stood && std::any_of(stay.begin(), stay.end(), [&leftover](const std::string& kept) {
                     return PathKey(FolderOf(kept)) == PathKey(leftover);
                 }))
            stay.push_back(leftover);
    }
    // One line a record, however many there were: a failed job may leave hundreds.
    if (removed.size() == 1)
        Say(FormatResString(IDS_JOB_LEFTOVER_REMOVED, zSTRING(removed.front().c_str())));
    else if (!removed.empty())
        Say(FormatResString(IDS_JOB_LEFTOVERS_REMOVED, zSTRING(std::to_string(removed.size()).c_str()),
                            zSTRING(removed.front().c_str())));
    // What still cannot go is said too: the line that said the next start removes it is no longer
    // true. A folder listed only because a leftover that stays is in it is not counted apart.
    std::vector<std::string> still;
    for (const std::string& leftover : stay) {
        if (std::none_of(stay.begin(), stay.end(), [&leftover](const std::string& inside) {
                return PathKey(FolderOf(inside)) == PathKey(leftover);
            }))
            still.push_back(leftover);
    }
    if (!still.empty())
        Say(FormatResString(IDS_JOB_LEFTOVERS_STAY, zSTRING(std::to_string(still.size()).c_str()),
                            zSTRING(SpelledOnDisk(still.front()).c_str())));
}

// Keeps only what could not be removed, in a record of its own, or removes the record when
// nothing is left. Whether the record stays as it was.
bool KeepLeftovers(zCJobRecord& record, const zTJobRecordContents& contents,
                   const std::vector<std::string>& leftovers)
{
    if (leftovers.empty()) {
        record.Remove();
        return false;
    }
    zCJobRecovery::NoteOwnSecondNames(leftovers);
    // The same leftovers as before: the record stays as it is, so that it never grows at a start.
    // Else a new record that holds only what still has to go takes the place of this one.
    if ((contents.hasLeftovers && contents.leftovers == leftovers && !contents.hasEnd && !contents.hasWaiting &&
         !contents.record.damaged && !contents.copy.damaged) ||
        !zCJobRecovery::KeepLeftoversApart(leftovers)) {
        record.Close();
        return true;
    }
    record.Remove();
    return false;
}

// Keeps what the undo could not do of the end for the next start to try again (KeepLeftToDo).
zTJobRecovered KeepForAnotherTry(zCJobRecord& record, const zTJobRecordContents& contents,
                                 const zTJobUndo& undo, const std::vector<std::string>& leftovers)
{
    zCJobRecovery::NoteOwnSecondNames(leftovers);
    // Rewritten rather than added to, its copy only where the two are no more than the start read (a
    // record that lost its end was read from its copy alone).
    if (!(leftovers == contents.leftovers && contents.refused && !contents.record.damaged && !contents.copy.damaged)) {
        zTHostFileStamp places;
        HostReadStamp(zCJobRecord::PlacesPathOf(record.GetPath()), places);
        if (zCJobRecovery::KeepLeftToDo(contents, contents.end, undo, leftovers,
                         contents.record.size + contents.copy.size + static_cast<std::uintmax_t>(places.size))) {
            record.Remove();
            return {true, false};
        }
    }
    record.Close();
    return {true, true};
}

// A look by names (LookByNames) in the folders, with what the record's file of places notes.
void SettleByNames(const std::vector<std::string>& folders, const zTJobRecordContents& notes,
                   const zTJobNames& names, zTJobSettled& settled)
{
    // In the order of its tables.
    LookByNames look(notes, names, settled);
    look.Look(folders);
    look.Decide();
    look.SettleOlderFiles();
    look.SettleNotedTargets();
    look.RemoveOwnNames();
    look.SayNobodys();
}

// The line of a look by names, by what it did:
//
//  what the look did                                  | the line
//  ---------------------------------------------------+---------------------------------------------
//  an older file waits                                | a line each ("…waits as '…'"); its places lost,
//                                                     |  one line for the job ("…nothing left tells
//                                                     |  whether …")
//  put back, its places lost                          | "…its record is gone: it has been undone by
//                                                     |  the names it left"
//  put back                                           | "…has been undone"
//  finished, a target changed (named)                 | "…but for those named as changed" (its places
//                                                     |  lost: "…Whether another of its files changed
//                                                     |  … cannot be told without its record")
//  finished, a waiting file of its target's bytes and | "…whether those are its new files or the
//   its older copy's                                  |  older ones cannot be told …"
//  finished, its places lost                          | "…once all of its files had taken their
//                                                     |  places …"
//  finished                                           | "…all of its files are the new ones"
//  its own names found, nothing else                  | "…before its end: the files it left waiting
//                                                     |  were removed"
void SaySettled(const std::string& jobFolders, const zTJobSettled& settled)
{
    for (const std::string& made : settled.newStays)
        Say(FormatResString(IDS_JOB_NEW_FILE_STAYS, zSTRING(SpelledOnDisk(made).c_str())));
    // With no record left, its waiting files that stay (nothing but their names ties them to it)
    // are said in its line, which then may not call them removed.
    zSTRING kept;
    if (!settled.unproven.empty()) {
        std::vector<std::string> folders;
        for (const std::string& path : settled.unproven)
            AddOnce(folders, FolderOf(path));
        std::string in;
        for (const std::string& folder : folders)
            in += (in.empty() ? "'" : ", '") + SpelledOnDisk(folder) + "'";
        kept = " " + FormatResString(IDS_JOB_LOST_RECORD_WAITING_KEPT,
                                     zSTRING(std::to_string(settled.unproven.size()).c_str()), zSTRING(in.c_str()),
                                     zSTRING(SpelledOnDisk(settled.unproven.front()).c_str()));
        NoteSaid(settled.unproven);
    }
    const auto sayJob = [&kept, &jobFolders](int id) {
        Say(FormatResString(id, zSTRING(jobFolders.c_str())) + kept);
        kept = zSTRING();
    };
    // What was said changed, or stays new, is no older file.
    const bool mixed = !settled.newStays.empty() || (settled.undone && settled.changed);
    // Undone by its names alone, with its places lost (the table's second row); with no record left,
    // that line, or the one of a job killed before its end, says it all.
    const bool undoneUnchecked = settled.waiting.empty() && settled.unchecked &&
                                 ((settled.putBack && !mixed) || (settled.recordless && settled.undone));
    const bool recordlessBefore = settled.waiting.empty() && settled.recordless && !settled.endBegun;
    bool undecidedSaid = false;
    if (!settled.waiting.empty()) {
        undecidedSaid = SayWaitingOf(jobFolders, settled, kept);
        if (undecidedSaid)
            kept = zSTRING();
    } else if (recordlessBefore)
        sayJob(kept.empty() ? IDS_JOB_LOST_RECORD_WAITING : IDS_JOB_MADE_UNKNOWN);
    else if (undoneUnchecked)
        sayJob(IDS_JOB_LOST_RECORD_UNDONE);
    else if (settled.putBack && !mixed)
        sayJob(IDS_JOB_RECOVERED_OLD);
    else if (settled.endBegun && !settled.undone)
        sayJob(FinishedLine(settled));
    else if (settled.ownFound && settled.stays.empty() && !mixed)
        sayJob(IDS_JOB_RECOVERED_WAITING);
    for (const std::string& stays : settled.stays)
        Say(FormatResString(IDS_JOB_WAITING_STAYS, zSTRING(jobFolders.c_str()), zSTRING(SpelledOnDisk(stays).c_str())));
    // Undone by its names alone: no name tells its new files where there were none, nor its folders.
    if (settled.unchecked && settled.ownFound && (settled.undone || !settled.endBegun) && !undoneUnchecked &&
        !undecidedSaid && !recordlessBefore)
        sayJob(IDS_JOB_MADE_UNKNOWN);
    if (!kept.empty())
        SayUnnamed(settled.unproven);
}

// What a start does with the record of a job that did not end (RecoverOne, after the steps that
// follow), a step a row in the table's order. Before any row, a damaged part of the record is said,
// and what an earlier start could not remove goes (RemoveLeftovers). A row's step says its lines in
// the job's output, one start a record.
//
//  the record holds                       | on the disk                    | the step
//  ---------------------------------------+--------------------------------+---------------------------------
//  nothing readable (emptied, cut to its  | its own names in its places;   | SettleWithoutRecord: a look by
//   header, gone)                         |  its file of places lost too:  |  names (LookByNames) there
//                                         |  the places jobs write in that |
//                                         |  hold its own names            |
//  what waits (an earlier version's undo  | each older file where it waits | SayStillWaiting
//   not whole)                            |                                |
//  what an earlier start could not remove | each leftover                  | KeepLeftovers
//  no end, none damaged (killed before    | its own names in the folders   | SettleBeforeEnd: a look by names,
//   its end, or in it before it was noted)|  it wrote in                   |  then what it noted as made goes
//  the mark; or the end, not refused, no  | its targets; its end damaged:  | FinishCommitted: the older files
//   mark, every new file in place and an  |  its own end folders           |  go, a target changed since named
//   older file gone                       |                                |
//  a damaged end, its mark unknown        | what its end folders hold      | LeaveUndecided: nothing touched,
//                                         |                                |  the record stays for the user
//  the end, no mark (refused, or a new    | each target (the undo's table  | UndoUnfinished: UndoEnd (damaged:
//   file not in place or no older file    |  below)                        |  UndoByEndFolders), then what the
//   gone); or a damaged end, no mark      |                                |  job made goes; not whole, the
//                                         |                                |  record kept for another try with
//                                         |                                |  only what is left to do
//  no record at all (lost with its file   | names whose tag no record      | SettleLostRecordsNames, at the
//   of places)                            |  carries, in the places jobs   |  program's start only: a tag that
//                                         |  write in                      |  a waiting file and an end folder
//                                         |                                |  carry ties them to one job, a look
//                                         |                                |  by names with its places lost; the
//                                         |                                |  rest said once, a line a place

zTJobRecovered SayStillWaiting(zCJobRecord& record, const zTJobRecordContents& contents,
                               const std::string& jobFolders, const std::vector<std::string>& leftovers)
{
    // Kept by an earlier version after an undo that was not whole: never replayed over what came
    // later. What still waits is said once, as it stands now.
    std::vector<zTJobWaiting> still;
    for (const zTJobWaiting& thing : contents.waiting) {
        if (Exists(thing.where))
            still.push_back(thing);
        else if (IsEndFolder(FolderOf(thing.where)))
            HostRemoveDir(FolderOf(thing.where));
    }
    SayWaiting(jobFolders, still);
    KeepLeftovers(record, contents, leftovers);
    return {contents.record.damaged || contents.copy.damaged || contents.hasLeftovers || !still.empty()};
}

zTJobRecovered LeaveUndecided(zCJobRecord& record, const zTJobRecordContents& contents,
                              const std::string& jobFolders)
{
    // The older files may have begun to go.
    Say(FormatResString(IDS_JOB_RECORD_UNDECIDED, zSTRING(jobFolders.c_str())));
    SayEndFolders(IDS_JOB_END_FOLDER_HOLDS, contents.madeFolders);
    record.Close();
    return {true, true};
}

zTJobRecovered SettleWithoutRecord(zCJobRecord& record, const zTJobRecordContents& contents,
                                   const zTJobNames& names)
{
    const bool damaged = contents.record.damaged || contents.copy.damaged;
    // Its file of places lost too: the places the program's jobs write in that hold its names.
    FileKeys keys;
    std::vector<std::string> places = keys.Unique(contents.places);
    if (places.empty()) {
        for (const std::string& place : zCJobKnownPlaces::Places()) {
            std::vector<zTHostDirEntry> entries;
            // Its record's own files carry its tag too: they tell nothing of where it wrote.
            std::string recordName;
            if (HostListDirectory(place, entries) &&
                std::any_of(entries.begin(), entries.end(), [&](const zTHostDirEntry& entry) {
                    return !zCJobRecord::IsRecordName(entry.name) && !zCJobRecord::IsCopyName(entry.name, recordName) &&
                           !zCJobRecord::IsPlacesName(entry.name, recordName) &&
                           names.Of(HostJoinPath(place, entry.name)) == zTJobNames::Own;
                }))
                places.push_back(place);
        }
    }
    const std::string where = NamedPlaces(places);
    // An emptied or lost record is said as a damaged one is: what follows is what was found.
    if (!damaged)
        Say(places.empty()
                ? FormatResString(IDS_JOB_RECORD_UNREADABLE_NOWHERE, zSTRING(SpelledOnDisk(record.GetPath()).c_str()))
                : FormatResString(IDS_JOB_RECORD_UNREADABLE, zSTRING(SpelledOnDisk(record.GetPath()).c_str()),
                                  zSTRING(where.c_str())));
    zTJobSettled settled;
    settled.unchecked = contents.places.empty();
    SettleByNames(places, contents, names, settled);
    record.Remove();
    if (!places.empty() && !settled.ownFound && !settled.saidForeign)
        Say(FormatResString(IDS_JOB_NOTHING_FOUND, zSTRING(where.c_str())));
    SaySettled(where, settled);
    return {true};
}

zTJobRecovered SettleBeforeEnd(zCJobRecord& record, const zTJobRecordContents& contents,
                               const zTJobNames& names, const std::string& jobFolders)
{
    const bool damaged = contents.record.damaged || contents.copy.damaged;
    // Every folder the job wrote in, its end's own folders' too: a note the kill or the damage
    // lost is found by its name. The older files in the end's own folders go first, while the
    // waiting files they are compared with are still there.
    std::vector<std::string> where;
    const auto add = [&where](const std::string& folder) {
        if (!folder.empty())
            where.push_back(folder);
    };
    for (const std::string& made : contents.madeFiles)
        add(FolderOf(IsEndFolder(FolderOf(made)) ? FolderOf(made) : made));
    for (const std::string& made : contents.madeFolders)
        add(FolderOf(made));
    for (const std::string& place : contents.places)
        add(place);
    FileKeys keys;
    where = keys.Unique(where);
    zTJobSettled settled;
    SettleByNames(where, contents, names, settled);
    // What else the job noted as made goes: its other files, then its folders while empty.
    std::vector<std::string> made;
    for (const std::string& file : contents.madeFiles) {
        if (!IsEndFolder(FolderOf(file)))
            made.push_back(file);
    }
    zCJobRecovery::RemoveMade(made, contents.madeFolders);
    record.Remove();
    for (const std::string& file : made) {
        if (Exists(file))
            settled.stays.push_back(file);
    }
    const std::string named = jobFolders.empty() ? NamedFolders(where) : jobFolders;
    // Its end was made, and nothing of it waits: nothing is left to do.
    if (!settled.ownFound && settled.endMade && settled.stays.empty()) {
        Say(FormatResString(IDS_JOB_NOTHING_FOUND, zSTRING(named.c_str())));
        return {true};
    }
    if (!settled.ownFound && (!contents.madeFiles.empty() || !contents.madeFolders.empty() || damaged))
        settled.ownFound = true;
    SaySettled(named, settled);
    return {settled.ownFound || settled.saidForeign || !settled.stays.empty()};
}

zTJobRecovered FinishCommitted(zCJobRecord& record, const zTJobRecordContents& contents,
                               const std::string& jobFolders, std::vector<std::string>& leftovers)
{
    bool changed = false;
    for (const zTJobEndFile& file : contents.end.files) {
        if (contents.hasEnd && Exists(file.target) && !HoldsNew(file)) {
            ReportChangedSince(file.target);
            changed = true;
        }
    }
    if (contents.hasEnd)
        zCJobRecovery::FinishEnd(contents.end, leftovers, true);
    else
        FinishByEndFolders(contents.madeFolders, leftovers);
    // Its new files fill the folders it made.
    zCJobRecovery::RemoveMade(contents.madeFiles, std::vector<std::string>());
    KeepLeftovers(record, contents, leftovers);
    Say(FormatResString(changed ? IDS_JOB_RECOVERED_NEW_CHANGED : IDS_JOB_RECOVERED_NEW, zSTRING(jobFolders.c_str())));
    return {true};
}

zTJobRecovered UndoUnfinished(zCJobRecord& record, const zTJobRecordContents& contents,
                              const std::string& jobFolders, std::vector<std::string>& leftovers)
{
    // Its end damaged, its renames may still have begun: the end's own folders tell.
    zTJobUndo undo;
    const bool whole = contents.hasEnd ? zCJobRecovery::UndoEnd(contents.end, undo, std::string(), &record)
                                       : UndoByEndFolders(contents, undo);
    // One the job itself refused had said so: it was not interrupted.
    const int said = contents.hasEnd && contents.refused ? IDS_JOB_REFUSED_UNDONE : IDS_JOB_RECOVERED_OLD;
    for (const std::string& leftover : undo.leftovers)
        AddOnce(leftovers, leftover);
    if (!whole) {
        // What waits for the user stays; the rest the job made goes as after any undo.
        std::vector<std::string> made;
        for (const std::string& file : contents.madeFiles) {
            if (std::none_of(undo.waiting.begin(), undo.waiting.end(),
                             [&file](const zTJobWaiting& thing) { return PathKey(thing.where) == PathKey(file); }))
                made.push_back(file);
        }
        // A target that still holds the job's new bytes (held by another program), or whose older
        // file could not take its name back, is tried again; what only waits for the user is said.
        const bool again = contents.hasEnd && (!undo.holdingNew.empty() || !undo.madeNew.empty() ||
                                               std::any_of(undo.waiting.begin(), undo.waiting.end(),
                                                           [](const zTJobWaiting& thing) { return !Exists(thing.target); }));
        zCJobRecovery::RemoveMade(made, again ? std::vector<std::string>() : contents.madeFolders);
        // A target that still holds the job's bytes was said as such by the undo.
        std::vector<zTJobWaiting> advice;
        for (const zTJobWaiting& thing : undo.waiting) {
            if (std::none_of(undo.holdingNew.begin(), undo.holdingNew.end(), [&thing](const zTJobWaiting& held) {
                    return PathKey(held.target) == PathKey(thing.target);
                }))
                advice.push_back(thing);
        }
        SayWaiting(jobFolders, advice);
        if (again)
            return KeepForAnotherTry(record, contents, undo, leftovers);
        KeepLeftovers(record, contents, leftovers);
        return {true};
    }
    zCJobRecovery::RemoveMade(contents.madeFiles, contents.madeFolders);
    KeepLeftovers(record, contents, leftovers);
    Say(FormatResString(said, zSTRING(jobFolders.c_str())));
    return {true};
}

// The rows of the table before the steps, in its order and words.
zTJobRecovered RecoverOne(zCJobRecord& record, const zTJobRecordContents& contents,
                          const zTJobNames& names)
{
    SayDamage(record, contents);
    const std::string jobFolders = NamedFolders(JobPaths(contents));
    std::vector<std::string> leftovers;
    if (contents.hasLeftovers)
        RemoveLeftovers(contents.leftovers, leftovers);

    // Nothing readable.
    if (NothingReadable(contents))
        return SettleWithoutRecord(record, contents, names);
    // What waits.
    if (contents.hasWaiting)
        return SayStillWaiting(record, contents, jobFolders, leftovers);
    // What an earlier start could not remove, the mark or no end.
    if (contents.hasLeftovers && (contents.committed || !contents.hasEnd))
        return {true, KeepLeftovers(record, contents, leftovers)};
    // No end, none damaged.
    if (!contents.hasEnd && !contents.endDamaged)
        return SettleBeforeEnd(record, contents, names, jobFolders);
    // The mark.
    if (contents.committed)
        return FinishCommitted(record, contents, jobFolders, leftovers);
    // The end, no mark, not refused; every new file in place, and an older file gone.
    if (contents.hasEnd && !contents.refused && OlderFileGone(contents.end))
        return FinishCommitted(record, contents, jobFolders, leftovers);
    // A damaged end, its mark unknown.
    if (!contents.hasEnd && contents.markUnknown)
        return LeaveUndecided(record, contents, jobFolders);
    // The end, no mark; or its end damaged, no mark.
    return UndoUnfinished(record, contents, jobFolders, leftovers);
}

// The records taken over and settled, of those named alone (null: all of them).
int Recover(const std::unordered_set<std::string>* only)
{
    const zCHostJobView::Bypass bypass;
    // All taken over first: a file one of them names is no stranger to the look by names of another,
    // and a name one of their tags carries (held ones too) is that job's.
    std::vector<std::unique_ptr<zCJobRecord>> taken;
    std::vector<zTJobRecordContents> contents;
    std::unordered_set<std::string> tags;
    if (!TakeOverRecords(taken, contents, tags))
        return 0;
    std::unordered_map<std::string, int> named;
    const auto keys = std::make_shared<FileKeys>();
    // Held records are jobs that run, or another start's: what they waited for stays said.
    std::unordered_set<std::string> held = tags;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        held.erase(zCJobRecord::TagOf(taken[i]->GetPath()));
        for (const std::string& key : NamesOf(contents[i], *keys))
            ++named[key];
    }
    int handled = 0;
    // The program's start says once what waits out of reach, not each start after it.
    const bool looksAtAll = !only;
    std::vector<std::string> waitingTags;
    std::unordered_map<std::string, std::string> waitingFor;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        // Another job's to reach, or where it wrote out of reach: left as it is.
        if (only && only->count(PathKey(taken[i]->GetPath())) == 0) {
            taken[i].reset();
            continue;
        }
        const std::vector<std::string> away = OutOfReach(contents[i]);
        if (!away.empty()) {
            const std::string tag = zCJobRecord::TagOf(taken[i]->GetPath());
            if (looksAtAll && waitingFor.emplace(tag, NamedPlaces(away)).second)
                waitingTags.push_back(tag);
            taken[i].reset();
            continue;
        }
        // What the other records name.
        std::unordered_map<std::string, int> others = named;
        zTJobNames names;
        names.keys = keys;
        names.own = NamesOf(contents[i], *keys);
        for (const std::string& key : names.own) {
            if (--others[key] == 0)
                others.erase(key);
        }
        names.tag = zCJobRecord::TagOf(taken[i]->GetPath());
        for (const auto& name : others)
            names.byOthers.insert(name.first);
        names.tags = tags;
        names.tags.erase(names.tag);
        // Names of its tag the job found where it wrote, before it wrote there, are not its own.
        for (const std::string& path : contents[i].disowned)
            names.disowned.insert(keys->Of(path));
        names.beforeJob = only != nullptr;
        const std::vector<zTHostFileStamp> before =
            names.beforeJob ? StampsOf(contents[i]) : std::vector<zTHostFileStamp>();
        zCBuildMessageHold hold;
        const zTJobRecovered recovered = RecoverOne(*taken[i], contents[i], names);
        if (recovered.said)
            ++handled;
        taken[i].reset();
        // The program's start tells a new session again what still waits. A job's start says a
        // record's lines only where its try changed something; of a record kept after a refusal or
        // an undo that was not whole, only what its try did: what still could not be done (its
        // warnings and errors) was said when the record was kept, and the program's start says it
        // again.
        const std::vector<zCBuildMessageHold::Line> lines = hold.Take();
        const std::vector<zTHostFileStamp> after = names.beforeJob ? StampsOf(contents[i]) : before;
        const bool quiet = names.beforeJob && recovered.unchanged &&
                           std::equal(before.begin(), before.end(), after.begin(), after.end(), HostSameStamp);
        const bool saidWhenKept =
            names.beforeJob && (contents[i].refused || contents[i].hasWaiting || contents[i].hasLeftovers);
        for (std::size_t line = 0; !quiet && line < lines.size(); ++line) {
            if (!saidWhenKept || lines[line].kind == zMSG_PLAIN)
                zCBuildMessageHold::PassOn(lines[line]);
        }
    }
    if (looksAtAll) {
        for (const std::string& tag : zCJobKnownPlaces::WaitingNotSaid(waitingTags, held)) {
            Say(FormatResString(IDS_JOB_RECORD_WAITS_FOR_FOLDER, zSTRING(waitingFor[tag].c_str())));
            ++handled;
        }
    }
    return handled;
}

// Names of jobs whose record is gone, as the last row of the table of the steps says.
void SettleLostRecordsNames(std::vector<std::string>& endFolders, std::vector<std::string>& waiting,
                            const std::unordered_set<std::string>& recorded)
{
    // Every tag met: in a place where another job's names lie too, each is that job's to settle.
    std::unordered_set<std::string> met = recorded;
    std::vector<std::string> tied;
    for (const std::vector<std::string>* list : {&endFolders, &waiting}) {
        for (const std::string& path : *list)
            met.insert(zCJobRecord::TagOf(path));
    }
    const auto scratchOf = [](const std::string& path, const std::string& tag) {
        std::string stem;
        return HostNameBesideOf(NameOf(path), ".tmp", stem) && zCJobRecord::TagOf(path) == tag;
    };
    // Only a tag drawn at random ties (an earlier version's five digits may begin a user's name),
    // and only where a waiting file of it is left: every start that settles a job removes its
    // waiting files, so its end folders alone may be what an earlier start said waits for the user.
    // And only with an end folder of it: a name alone is no job's end, and may be the user's own
    // file named so, which no start removes.
    const auto hasEndFolder = [&endFolders](const std::string& tag) {
        return std::any_of(endFolders.begin(), endFolders.end(),
                           [&tag](const std::string& folder) { return zCJobRecord::TagOf(folder) == tag; });
    };
    for (const std::string& path : waiting) {
        const std::string tag = zCJobRecord::TagOf(path);
        if (zCJobRecord::IsWideTag(tag) && scratchOf(path, tag) && std::find(tied.begin(), tied.end(), tag) == tied.end() &&
            hasEndFolder(tag))
            tied.push_back(tag);
    }
    for (const std::string& tag : tied) {
        std::vector<std::string> places;
        for (const std::string& folder : endFolders) {
            if (zCJobRecord::TagOf(folder) == tag)
                AddOnce(places, FolderOf(folder));
        }
        for (const std::string& path : waiting) {
            if (scratchOf(path, tag))
                AddOnce(places, FolderOf(path));
        }
        zTJobNames names;
        names.tag = tag;
        names.tags = met;
        names.tags.erase(tag);
        zTJobSettled settled;
        settled.unchecked = true;
        settled.recordless = true;
        SettleByNames(places, zTJobRecordContents(), names, settled);
        SaySettled(NamedPlaces(places), settled);
        NoteSaid(settled.stays);
    }
    const auto isTied = [&](const std::string& path) {
        const std::string tag = zCJobRecord::TagOf(path);
        return std::find(tied.begin(), tied.end(), tag) != tied.end() && (IsEndFolder(path) || scratchOf(path, tag));
    };
    endFolders.erase(std::remove_if(endFolders.begin(), endFolders.end(), isTied), endFolders.end());
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(), isTied), waiting.end());
    // What nothing ties: a line a place, said once and left.
    std::vector<std::string> places;
    for (const std::vector<std::string>* list : {&endFolders, &waiting}) {
        for (const std::string& path : *list)
            AddOnce(places, FolderOf(path));
    }
    for (const std::string& place : places) {
        const auto in = [&place](const std::string& path) { return PathKey(FolderOf(path)) == PathKey(place); };
        std::vector<std::string> folders, files;
        std::copy_if(endFolders.begin(), endFolders.end(), std::back_inserter(folders), in);
        std::copy_if(waiting.begin(), waiting.end(), std::back_inserter(files), in);
        if (folders.empty()) {
            SayUnnamed(files);
            continue;
        }
        std::size_t older = 0;
        for (const std::string& folder : folders) {
            std::vector<zTHostDirEntry> entries;
            if (HostListDirectory(folder, entries))
                older += entries.size();
        }
        Say(FormatResString(IDS_JOB_LOST_NAMES_STAY, zSTRING(SpelledOnDisk(place).c_str()),
                            zSTRING(std::to_string(older).c_str()), zSTRING(std::to_string(folders.size()).c_str()),
                            zSTRING(SpelledOnDisk(folders.front()).c_str()),
                            zSTRING(std::to_string(files.size()).c_str())));
        NoteSaid(folders);
        NoteSaid(files);
    }
}

// Names of jobs whose record is gone, in the places the program's jobs write in (settled or said
// by SettleLostRecordsNames). Whether there were any.
bool SayLostRecordsNames(const std::string& recordFolder)
{
    std::vector<std::string> endFolders, waiting;
    std::vector<zTKnownPlaceLook> looks;
    for (const std::string& place : zCJobKnownPlaces::Places()) {
        looks.emplace_back();
        zTKnownPlaceLook& look = looks.back();
        look.place = place;
        std::vector<zTHostDirEntry> entries;
        look.seen = HostListDirectory(place, entries);
        if (!look.seen)
            continue;
        for (const zTHostDirEntry& entry : entries) {
            const std::string path = HostJoinPath(place, entry.name);
            std::string stem;
            const bool endFolder = entry.isDirectory && IsEndFolder(entry.name);
            if (!endFolder && (entry.isDirectory || !(HostNameBesideOf(entry.name, ".tmp", stem) ||
                                                      HostNameBesideOf(entry.name, kKeptEnding, stem))))
                continue;
            look.tags.insert(zCJobRecord::TagOf(path));
            (endFolder ? endFolders : waiting).push_back(path);
        }
    }
    // The records there after the look, held ones too: a job that began since made its record
    // before its first name.
    std::vector<zTHostDirEntry> records;
    if (!HostListDirectory(recordFolder, records))
        return false;
    // A record kept after an undo takes a tag of its own: what it names is its own too.
    std::unordered_set<std::string> recorded, named, recordedPlaces;
    FileKeys keys;
    for (const zTHostDirEntry& entry : records) {
        if (entry.isDirectory || !zCJobRecord::IsRecordName(entry.name))
            continue;
        recorded.insert(zCJobRecord::TagOf(entry.name));
        zCJobRecord record;
        zTJobRecordContents contents;
        if (record.TakeOver(HostJoinPath(recordFolder, entry.name), contents)) {
            const std::unordered_set<std::string> paths = NamesOf(contents, keys);
            named.insert(paths.begin(), paths.end());
            for (const std::string& folder : FoldersCovered(contents))
                recordedPlaces.insert(PathKey(folder));
        }
    }
    for (zTKnownPlaceLook& look : looks)
        look.recorded = recordedPlaces.count(PathKey(look.place)) != 0;
    // Nobody's whose names are gone, or that were said. A record's names under another spelling of
    // their folder are that record's: its place is asked of the disk only where a record names any.
    const auto notLost = [&recorded, &named, &keys](const std::string& path) {
        return recorded.count(zCJobRecord::TagOf(path)) != 0 || (!named.empty() && named.count(keys.Of(path)) != 0) ||
               WasSaid(path) || !Exists(path);
    };
    endFolders.erase(std::remove_if(endFolders.begin(), endFolders.end(), notLost), endFolders.end());
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(), notLost), waiting.end());
    const bool found = !endFolders.empty() || !waiting.empty();
    SettleLostRecordsNames(endFolders, waiting, recorded);
    zCJobKnownPlaces::Keep(looks);
    return found;
}

} // namespace

int zCJobRecovery::RecoverInterrupted()
{
    const int handled = Recover(nullptr);
    zCJobKnownPlaces::RemoveLeftWrites();
    // Once, at the program's start: a look through every place the program's jobs write in costs
    // a look at every file there, which no job's start pays. What a job writes over are the records
    // of killed jobs, settled before it reaches their folders.
    if (SayLostRecordsNames(zJobEnd::RecordFolder()))
        return handled + 1;
    return handled;
}

int zCJobRecovery::RecoverBeforeJob(const std::vector<std::string>& records)
{
    std::unordered_set<std::string> only;
    for (const std::string& record : records)
        only.insert(PathKey(record));
    return Recover(&only);
}
