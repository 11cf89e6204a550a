// The one place where the engine touches the disk.
//
// Engine paths are the game's Windows paths: backslashes, drive letters, names in
// any letter case. On Windows they go to the C runtime's narrow functions as they
// are, so names in the ANSI code page (Cyrillic folders, say) reach the system
// unchanged. Elsewhere HostResolvePath maps them onto the real file system first.
//
// Every operation but HostResolvePath and HostFindFiles takes a host path, one that
// HostResolvePath made or that HostJoinPath built from a listed name. Failures
// return false (or null) and leave errno set, for the file layer's error report.
// Each HostSet... installs a hook (null restores the default) and returns the previous one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// The errno of a name that is a link whose target is missing (HostFollowLinks); no runtime
// error number is that large.
enum { HOST_ERRNO_BROKEN_LINK = 5111 };
// The errno of a file another program holds so that it cannot be changed, removed or replaced
// now, where the platform tells that apart from a refused right (Windows: a sharing or lock
// violation, which the C runtime gives as EACCES). Whatever waits for a reader that holds a
// file a moment waits on it as on EACCES.
enum { HOST_ERRNO_IN_USE = 5112 };

class zCHostJobView;

struct zTHostFileInfo {
    bool isDirectory = false;
    bool isReadOnly = false;
    std::int64_t size = 0;
    std::time_t modified = 0;
};

struct zTHostDirEntry {
    std::string name;
    // On Windows a link to a directory is both; elsewhere a link is never a directory.
    bool isDirectory = false;
    bool isLink = false;  // symbolic link, junction or other reparse point
};

// Engine path to host path. On Windows the path as it stands. Elsewhere '\' becomes
// '/' and each existing component is looked up in its directory: the exact name
// first, else a name equal but for ASCII letter case; of several such names the
// first in byte order wins (upper case before lower case), so the choice never
// depends on the order of the directory. From the first component that does not
// exist on, the rest keep their spelling (names about to be created). A path with
// a drive letter has no place off Windows: false with errno ENOENT.
bool HostResolvePath(const std::string& enginePath, std::string& hostPath);

// dir + separator + name; the name is taken as one component.
std::string HostJoinPath(const std::string& hostDir, const std::string& name);

// Absolute: "X:\..." or "\\server\share\..." on Windows; '/' or '\' first elsewhere.
bool HostIsAbsolutePath(const std::string& enginePath);
// A drive or file-system root: "\", "/", "C:", "C:\", "\\server\share".
bool HostIsRootPath(const std::string& enginePath);

std::FILE* HostOpenFile(const std::string& hostPath, const char* mode);
// Follows links.
bool HostGetInfo(const std::string& hostPath, zTHostFileInfo& info);
bool HostExists(const std::string& hostPath);
// Files only; a link is removed as a link.
bool HostRemoveFile(const std::string& hostPath);
// Never replaces: an existing target makes it fail with EEXIST, as on Windows. Off
// Windows the no-replace rename is atomic where the system offers one; on file
// systems without it the target is tested first.
bool HostRename(const std::string& fromHostPath, const std::string& toHostPath);
// Puts a file written beside the target in the target's place, replacing it: one rename
// off Windows, so the target is at every moment the old file or the new one. The C
// runtime on Windows has no replacing rename: the program installs one through the
// system's; without it the target steps aside under a scratch name first and comes back
// when the written file cannot take its place, so a failure never loses both.
// A target with other names (hard links) would lose them to a rename: the written file is
// copied into it in place (HostCopyInPlace) and then removed. Its older bytes wait beside it
// meanwhile and come back when the copy fails; only when even that fails is the target
// damaged, and kept names where its older bytes and the whole new file stay, under names no
// clean-up takes: they are the user's. Off Windows the names are counted by the system; the
// C runtime on Windows cannot count them, the program's handler does.
struct zTHostKeptFiles {
    std::string newFile;    // empty unless the target was left damaged
    std::string olderFile;
};
bool HostReplaceFile(const std::string& writtenHostPath, const std::string& targetHostPath, zTHostKeptFiles& kept);
// Returns false with errno set on failure; the written file is then left for the caller,
// who removes it unless kept names a new file.
using zTHostReplaceHandler = bool (*)(const std::string& writtenHostPath, const std::string& targetHostPath,
                                      zTHostKeptFiles& kept);
zTHostReplaceHandler HostSetReplaceHandler(zTHostReplaceHandler handler);

// The file a path stands for once the links of its last component are followed, so that
// a file written in its place replaces what a link points to and the link stays a link.
// A link that points nowhere gives the file it names; a path that is no link comes back as
// it is. False with errno set (ELOOP for a chain of links that never ends).
// The C runtime on Windows sees no links: there the program installs a resolver through
// the system, asked only when the path names a file (exists, as HostGetInfo says): it
// could not follow a link that points nowhere, and under Wine every look for a missing
// name goes through its whole folder. Without a resolver the path stays as it is. On
// Windows a name its folder holds that is no file (as HostGetInfo says) is a link whose
// target is missing, or that leads to itself: nobody can tell where it points, and a file
// put in its place would replace the link, so it is refused with errno
// HOST_ERRNO_BROKEN_LINK, or ELOOP when the link leads back to itself.
bool HostFollowLinks(const std::string& hostPath, bool exists, std::string& finalHostPath);
// Gets only paths that name a file.
using zTHostLinkResolver = bool (*)(const std::string& hostPath, std::string& finalHostPath);
zTHostLinkResolver HostSetLinkResolver(zTHostLinkResolver resolver);

// Which file a name holds: enough to tell later whether it still holds that one. Size and
// modification time at the platform's full resolution; the file's id where it is cheap.
struct zTHostFileStamp {
    bool exists = false;
    bool isDirectory = false;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // in the platform's finest unit
    bool hasId = false;
    std::uint64_t device = 0;
    std::uint64_t index = 0;
};
// Whether two stamps are of one unchanged file; the ids count only when both have one.
bool HostSameStamp(const zTHostFileStamp& a, const zTHostFileStamp& b);
// The stamp of what the name holds now, links followed; a missing name is a stamp of nothing.
// False with errno set when the name cannot be looked at.
bool HostReadStamp(const std::string& hostPath, zTHostFileStamp& stamp);
// The C runtime on Windows gives whole seconds: the program installs a reader through the
// system.
using zTHostStampReader = bool (*)(const std::string& hostPath, zTHostFileStamp& stamp);
zTHostStampReader HostSetStampReader(zTHostStampReader reader);
// The stamps of many files at once (a job's end looks at every older file), each as
// HostReadStamp gives it; false with errno set when one cannot be looked at. Each on its own
// unless the program installs a reader that lists a folder once.
bool HostReadStamps(const std::vector<std::string>& hostPaths, std::vector<zTHostFileStamp>& stamps);
using zTHostStampsReader = bool (*)(const std::vector<std::string>& hostPaths, std::vector<zTHostFileStamp>& stamps);
zTHostStampsReader HostSetStampsReader(zTHostStampsReader reader);

// Gives the file a second name (a hard link); never replaces. Fails with errno set: EPERM,
// ENOTSUP, EXDEV, ENOSYS and the like where the file system or the platform has no hard links
// (on Windows the C runtime has none: the program installs a handler through the system).
bool HostLinkFile(const std::string& existingHostPath, const std::string& newHostPath);
using zTHostLinkMaker = bool (*)(const std::string& existingHostPath, const std::string& newHostPath);
zTHostLinkMaker HostSetLinkMaker(zTHostLinkMaker maker);
// One rename onto an existing name, replacing the file there (only that name: other names of
// it keep its bytes). Without a handler on Windows it fails with ENOSYS.
bool HostRenameReplacing(const std::string& fromHostPath, const std::string& toHostPath);
using zTHostReplacingRename = bool (*)(const std::string& fromHostPath, const std::string& toHostPath);
zTHostReplacingRename HostSetReplacingRename(zTHostReplacingRename rename);

// What a folder is, whatever its spelling (a link to it, "sub\..", on Windows another drive
// letter, a short name or another letter case): its volume and its number there. False with errno
// set where it cannot be looked at, or where the platform cannot tell: the C runtime on Windows
// knows no file numbers (the program installs a reader through the system; without one, ENOSYS).
struct zTHostFolderId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
};
bool HostFolderIdOf(const std::string& hostPath, zTHostFolderId& id);
// Whether two spellings name one folder, as far as the disk tells; false where either cannot be told.
bool HostSameFolder(const std::string& a, const std::string& b);
using zTHostFolderIdReader = bool (*)(const std::string& hostPath, zTHostFolderId& id);
zTHostFolderIdReader HostSetFolderIdReader(zTHostFolderIdReader reader);

// A name as the file system folds its letter case, to tell whether two names are one: ASCII
// letters upper-cased, unless the program installs the system's folding (Windows, where
// "café" and "CAFÉ" are one name).
std::string HostFoldName(const std::string& name);
using zTHostNameFolder = std::string (*)(const std::string& name);
zTHostNameFolder HostSetNameFolder(zTHostNameFolder folder);

// Runs step(i) for each index below count, on up to four threads (one more for each perThread
// indices; 0: on this thread alone), handing out no more after the first that fails. The
// lowest index that failed, with its errno in error; count when none did.
std::size_t HostEachAtOnce(std::size_t count, std::size_t perThread, const std::function<bool(std::size_t)>& step,
                           int& error);
// Puts the bytes of each file on the disk; on failure the file refused in failed.
bool HostFlushFiles(const std::vector<std::string>& hostPaths, std::string& failed);
// Told of each file flushed, on the thread that flushed it (tests; null: none).
using zTHostFlushObserver = void (*)(const std::string& hostPath);
zTHostFlushObserver HostSetFlushObserver(zTHostFlushObserver observer);
// The same for each folder HostFlushFolders flushed.
zTHostFlushObserver HostSetFolderFlushObserver(zTHostFlushObserver observer);
// Puts on the disk the entries of each folder (the names made, linked, renamed or removed in it),
// once each, so that a later step may rely on them: a file system without a journal of its entries
// keeps them after a power cut in no order of their making. Under Windows the file system journals
// its entries in their order, and this does nothing. On failure the folder refused in failed.
bool HostFlushFolders(const std::vector<std::string>& hostDirs, std::string& failed);
// Whether HostFlushFolders puts anything on the disk here.
bool HostFlushesFolders();
// A written file's bytes put on the disk and the file put in its place, through one open: onto
// the name, replacing the file there, or else to a name that must be new (EEXIST when taken).
// The observer is told between the flush and the rename. Only the program has a handler (under
// Wine each open is a round trip to its server, and a flush of its own would open every file a
// second time); without one this fails with ENOSYS, and HostRenamesFlush says so beforehand.
bool HostFlushAndRename(const std::string& fromHostPath, const std::string& toHostPath, bool replace);
bool HostRenamesFlush();
using zTHostFlushingRename = bool (*)(const std::string& fromHostPath, const std::string& toHostPath, bool replace,
                                      zTHostFlushObserver observer);
zTHostFlushingRename HostSetFlushingRename(zTHostFlushingRename rename);

// What a file about to be replaced is, found in one look: the file it stands for once the
// links of its last component are followed (as HostFollowLinks), whether something is there,
// a folder, read-only, and how many names the file has (hard links; 1 where they cannot be
// counted). False with errno set when the links cannot be followed.
struct zTHostTarget {
    std::string finalPath;
    bool exists = false;
    bool isDirectory = false;
    bool isReadOnly = false;
    unsigned names = 1;
    zTHostFileStamp stamp;  // of the file it stands for
};
bool HostInspectTarget(const std::string& hostPath, zTHostTarget& target);
// The C runtime on Windows sees no links and cannot count names: the program installs an
// inspector through the system. Without one there the path stays as it is, with one name.
using zTHostTargetInspector = bool (*)(const std::string& hostPath, zTHostTarget& target);
zTHostTargetInspector HostSetTargetInspector(zTHostTargetInspector inspector);

// A new name beside the path, "<name>.~<8 hex digits><ending>" (ending of four characters,
// ".old" say), cut to the system's limits as HostCreateBeside cuts; nothing is made. Names
// of an ending other than ".tmp" are never cleaned up as leftovers. A tag (a job's) begins the
// digits, followed by three of the name's own: a job's name of a tag of sixteen digits has
// nineteen (of one of five, as an earlier version's jobs took, eight).
std::string HostNameBeside(const std::string& hostPath, const char* ending, const std::string& tag = std::string());
// Whether the name is one HostNameBeside gives for that ending, and the name it was given for.
bool HostNameBesideOf(const std::string& name, const char* ending, std::string& stem);
// The digits of a name HostNameBeside gives (any ending of four characters; eight, or a job's
// nineteen), in lower case; empty for any other name.
std::string HostBesideDigits(const std::string& name);

// Makes a new file, open to write and read, created exclusively: EEXIST where the name is taken.
// Null with errno set on failure, and nothing left at the name.
std::FILE* HostCreateNewFile(const std::string& hostPath);
// Copies a file to a new one, made exclusively and on the disk before this returns; on
// failure nothing is left at the new name.
bool HostCopyToNewFile(const std::string& fromHostPath, const std::string& toHostPath);
// Writes the bytes of a file into the target in place, so that every name of the target sees
// them: the target grows to the new length first, so that a full disk refuses before any of its
// bytes changes (it is then as it was), and is cut to the length and on the disk at the end.
// A failure after the first byte leaves the target neither old nor new.
bool HostCopyInPlace(const std::string& fromHostPath, const std::string& targetHostPath);

// Makes a new, empty file beside the target to be written and then put in the target's
// place, named "<target's name>.~<8 hex digits>.tmp" and created exclusively, so that no
// file that exists is ever opened. Where that name would pass the system's limits (a name's
// length, on Windows a path's), the target's name is cut to fit, alike for every write. Outside a
// job, leftovers of that pattern of the same target (a program killed while writing) are removed
// first, but neither a job's (of nineteen digits: its record's to remove), read-only ones nor
// those that another writer of this process still holds; a folder is looked through for them once
// in a process. The name in besideHostPath is held until HostReleaseBeside.
// The thread's job view, if any, gives the tag (NameTagIn) and notes the name before the file
// is made.
std::FILE* HostCreateBeside(const std::string& targetHostPath, std::string& besideHostPath);
// As above, noted in the view given (null: none), as a job's view does that makes its own.
std::FILE* HostCreateBeside(const std::string& targetHostPath, std::string& besideHostPath, zCHostJobView* noteTo);
// The file beside is done with: replaced, removed or given up.
void HostReleaseBeside(const std::string& besideHostPath);
bool HostMakeDir(const std::string& hostPath);
bool HostRemoveDir(const std::string& hostPath);
bool HostChangeDir(const std::string& hostPath);
std::string HostGetCurrentDir();
// Gives the owner write access, so the entry can be removed (and a directory's entries with it).
bool HostMakeWritable(const std::string& hostPath);

// Every entry but "." and ".."; false when the directory cannot be read. Off Windows
// sorted as a Windows listing reads (ignoring ASCII case), on Windows in its own order.
bool HostListDirectory(const std::string& hostDir, std::vector<zTHostDirEntry>& entries);

// What this thread has asked of the disk: each file opened, each look at a path, each folder
// listed and each name a listing gave (Wine looks at every one). Only to hold a step's cost.
std::uint64_t HostDiskAsksOfThread();

// Directory search for an engine pattern: a folder, then a name with wildcards
// ("C:\GAME\*.MDL"); no folder means the process's directory. Fills the matching
// entries of that folder and answers whether there was any.
bool HostFindFiles(const std::string& enginePattern, std::vector<zTHostDirEntry>& found);

// Windows-style match of one name, ignoring ASCII case: '*' any run of characters,
// '?' one character, and a pattern ending in ".*" also matches a name without that
// extension ("*.*" matches every name).
bool WildcardMatch(const char* pattern, const char* name);

bool HostLocalTime(std::time_t time, std::tm& local);
