// The file steps and names an end and its recovery share.
#include "JobEndFiles.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "HostFileSystem.h"
#include "IdeServices.h"
#include "ResourceIds.h"
#include "ResString.h"
#include "zERROR.h"
#include "zFileSystem.h"

namespace {

// Guards the settings below. t_progress is per thread and needs no lock.
std::mutex g_settingsLock;
std::string g_recordFolder;
std::function<bool()> g_endStepHook;
std::function<bool(const std::string&)> g_endStepPathHook;
std::string (*g_speller)(const std::string&) = nullptr;
std::function<void(std::size_t, std::size_t)> g_progressHook;
// The innermost Progress on this thread. Progress objects nest through outer.
thread_local zJobEnd::Progress* t_progress = nullptr;

// A setting as it stands, and its change: the host sets them while an end's threads read them.
template <typename T>
T Current(const T& setting)
{
    // A copy is returned, so a hook is called after the lock is released; a hook that changes a
    // setting does not deadlock.
    std::lock_guard<std::mutex> guard(g_settingsLock);
    return setting;
}

template <typename T>
void Change(T& setting, T value)
{
    std::lock_guard<std::mutex> guard(g_settingsLock);
    setting = std::move(value);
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
        // Only a refusal from a reader is retried, every 20 ms for up to about a second. Any other
        // error ends at once, with errno as the rename left it.
        if ((errno != EACCES && errno != HOST_ERRNO_IN_USE) ||
            std::chrono::steady_clock::now() - start >= std::chrono::seconds(1))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
#else
    // Off Windows there is only one try.
    return rename();
#endif
}

void TellProgress(std::size_t settled, std::size_t files)
{
    if (const auto hook = Current(g_progressHook))
        hook(settled, files);
}

// A removal refused for want of a right is tried once more with the owner's right to write given;
// errno as the first try left it.
bool RemoveMadeWritable(const std::string& hostPath, bool (*remove)(const std::string&))
{
    if (remove(hostPath))
        return true;
    // HostMakeWritable and the second try may change errno, so the first try's errno is what the
    // caller sees.
    const int error = errno;
    if ((error == EACCES || error == EPERM) && HostMakeWritable(hostPath) && remove(hostPath))
        return true;
    errno = error;
    return false;
}

// Whether a's bytes are b's, or, with prefixOnly, the first of b's.
bool BytesBegin(const std::string& a, const std::string& b, bool prefixOnly)
{
    zTHostFileInfo first, second;
    // Sizes are compared first: the part may be no longer than the whole, and two files must match
    // in length.
    if (!HostGetInfo(a, first) || !HostGetInfo(b, second) || first.isDirectory || second.isDirectory ||
        (prefixOnly ? first.size > second.size : first.size != second.size))
        return false;
    std::FILE* one = HostOpenFile(a, "rb");
    // The second file is opened only when the first was opened.
    std::FILE* other = one ? HostOpenFile(b, "rb") : nullptr;
    bool same = one && other;
    char x[16384], y[16384];
    while (same) {
        const std::size_t got = std::fread(x, 1, sizeof x, one);
        // Only as many of b's bytes are read as came from a. A read error on a, which also
        // shortens got, counts as a difference.
        same = std::fread(y, 1, got, other) == got && std::equal(x, x + got, y) && !std::ferror(one);
        // A short read means the end of a, or an error, which the loop has already checked.
        if (got < sizeof x)
            break;
    }
    // Read to its end: a file that grew meanwhile is not the same.
    same = same && std::fgetc(one) == EOF && (prefixOnly || std::fgetc(other) == EOF);
    if (one)
        std::fclose(one);
    if (other)
        std::fclose(other);
    return same;
}

} // namespace

namespace zJobEnd {

// An end folder's name is this stem with this ending (see IsEndFolder).
const char kEndFolderStem[] = "end";
const char kEndFolderEnding[] = ".job";

void SetRecordFolder(const std::string& hostDir)
{
    Change(g_recordFolder, hostDir);
}

void SetStepHook(std::function<bool()> hook)
{
    Change(g_endStepHook, std::move(hook));
}

void SetStepPathHook(std::function<bool(const std::string& hostPath)> hook)
{
    Change(g_endStepPathHook, std::move(hook));
}

void SetSpeller(std::string (*speller)(const std::string& hostPath))
{
    Change(g_speller, speller);
}

std::string RecordFolder()
{
    return Current(g_recordFolder);
}

bool Step(const std::string& hostPath)
{
    const auto hook = Current(g_endStepHook);
    const auto pathHook = Current(g_endStepPathHook);
    // The plain hook is asked first; when it refuses, the path hook is not asked.
    return (!hook || hook()) && (!pathHook || pathHook(hostPath));
}

bool UndoStep(const std::string& hostPath)
{
    const auto pathHook = Current(g_endStepPathHook);
    // An undo asks only the path hook.
    return !pathHook || pathHook(hostPath);
}

Progress::Progress(std::size_t files) : files(files), outer(t_progress)
{
    t_progress = this;
    // Each progress starts at zero settled of its files.
    TellProgress(0, files);
}

Progress::~Progress()
{
    t_progress = outer;
    // On the way out, the full count is reported, even if fewer files settled.
    TellProgress(files, files);
}

void FileSettled()
{
    if (Progress* progress = t_progress)
        TellProgress(progress->settled = std::min(progress->settled + 1, progress->files), progress->files);
}

void SetProgressHook(std::function<void(std::size_t settled, std::size_t files)> hook)
{
    Change(g_progressHook, std::move(hook));
}

bool IsSeparator(char c)
{
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

std::string FoldedUpper(const std::string& text)
{
    std::string folded = text;
    for (char& c : folded)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return folded;
}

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
    // Trailing separators go, but a lone root "/" stays.
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
#ifdef _WIN32
    key = HostFoldName(key);
#endif
    return key;
}

std::string FolderKey(const std::string& hostPath)
{
    zTHostFolderId id;
    // A failed id lookup leaves the caller's errno as it was.
    const int error = errno;
    const bool told = HostFolderIdOf(hostPath, id);
    errno = error;
    if (!told)
        return PathKey(hostPath);
    // No path begins with a character below a blank.
    return '\x01' + std::to_string(id.volume) + ':' + std::to_string(id.index);
}

std::string FileKeys::Of(const std::string& hostPath)
{
    // A file's key is its folder's key joined to its name's key.
    return Folder(FolderOf(hostPath)) + '/' + PathKey(NameOf(hostPath));
}

std::string FileKeys::Folder(const std::string& hostDir)
{
    // Keys are cached by spelling, so each spelling's folder is looked up once per FileKeys.
    const std::string spelling = PathKey(hostDir);
    const auto found = folders.find(spelling);
    if (found != folders.end())
        return found->second;
    const std::string key =
        IsEndFolder(hostDir) && !FolderOf(hostDir).empty() ? Of(hostDir) : FolderKey(hostDir);
    folders.emplace(spelling, key);
    return key;
}

std::vector<std::string> FileKeys::Unique(const std::vector<std::string>& hostDirs)
{
    std::vector<std::string> unique;
    std::unordered_set<std::string> met;
    for (const std::string& folder : hostDirs) {
        // The first spelling of each folder is kept, in the order given.
        if (met.insert(Folder(folder)).second)
            unique.push_back(folder);
    }
    return unique;
}

void FileKeys::Forget(const std::string& hostDir)
{
    // Drops the cached key, so the next Folder call looks again.
    folders.erase(PathKey(hostDir));
}

bool Exists(const std::string& hostPath)
{
    zTHostFileInfo info;
    // Only a lookup that says "absent" counts as missing; any other failure, such as a refused
    // access, counts as existing.
    return HostGetInfo(hostPath, info) || (errno != ENOENT && errno != ENOTDIR);
}

bool Move(const std::string& fromHostPath, const std::string& toHostPath)
{
    return WaitingForAReader([&] { return HostRename(fromHostPath, toHostPath); });
}

// Onto the name, replacing, or as Move to a new name.
bool FlushAndMove(const std::string& fromHostPath, const std::string& toHostPath, bool replace)
{
    // Replacing is a single try; only a move to a new name waits for a reader.
    if (replace)
        return HostFlushAndRename(fromHostPath, toHostPath, true);
    return WaitingForAReader([&] { return HostFlushAndRename(fromHostPath, toHostPath, false); });
}

bool RemoveOlder(const std::string& hostPath)
{
    // A file that is already gone counts as removed.
    return RemoveMadeWritable(hostPath, HostRemoveFile) || errno == ENOENT;
}

std::string FolderOf(const std::string& hostPath)
{
    std::size_t cut = hostPath.size();
    while (cut > 0 && !IsSeparator(hostPath[cut - 1]))
        --cut;
    // Separator runs before the name go too, but a lone root stays. Example: "/x" gives "/",
    // "C:\a\\b" gives "C:\a", and "name" gives "".
    while (cut > 1 && IsSeparator(hostPath[cut - 1]))
        --cut;
    return hostPath.substr(0, cut);
}

std::string NameOf(const std::string& hostPath)
{
    std::size_t start = hostPath.size();
    while (start > 0 && !IsSeparator(hostPath[start - 1]))
        --start;
    // Everything after the last separator; empty when the path ends in one.
    return hostPath.substr(start);
}

bool IsEndFolder(const std::string& hostPath)
{
    std::string stem;
    return HostNameBesideOf(NameOf(hostPath), kEndFolderEnding, stem) && stem == kEndFolderStem;
}

bool SameFile(const std::string& a, const std::string& b)
{
    zTHostFileStamp first, second;
    // Both must exist, so two missing files are never the same file.
    return HostReadStamp(a, first) && HostReadStamp(b, second) && first.exists && HostSameStamp(first, second);
}

bool SameBytes(const std::string& a, const std::string& b)
{
    return BytesBegin(a, b, false);
}

bool BeginsTheBytesOf(const std::string& part, const std::string& whole)
{
    return BytesBegin(part, whole, true);
}

std::string CommonFolder(const std::vector<std::string>& paths)
{
    // No paths means no common folder.
    if (paths.empty())
        return std::string();
    std::string common = FolderOf(paths.front());
    for (const std::string& path : paths) {
        const std::string key = PathKey(path);
        while (!common.empty()) {
            const std::string folderKey = PathKey(common);
            // The path must go below the folder at a separator boundary, so "/ab" is not under
            // "/a". The root "/" ends in '/' and so matches any rooted path.
            if (key.size() > folderKey.size() && key.compare(0, folderKey.size(), folderKey) == 0 &&
                (folderKey.back() == '/' || key[folderKey.size()] == '/'))
                break;
            const std::string up = FolderOf(common);
            // When FolderOf stops shrinking, at a root or a bare name, there is no shared folder.
            // Example: "/a/b/x" and "/a/c/y" give "/a".
            common = up.size() < common.size() ? up : std::string();
        }
    }
    return common;
}

// As the disk spells it: a script job's paths may come upper-cased.
std::string SpelledOnDisk(const std::string& hostPath)
{
    const auto speller = Current(g_speller);
    const int error = errno;
    // Without a speller, or for an empty path, the path is used as given.
    const std::string spelled = speller && !hostPath.empty() ? speller(hostPath) : hostPath;
    errno = error;
    return spelled;
}

void ReportLeftoverStays(int operation, const std::string& hostPath, bool recorded)
{
    ReportFileError(operation, SpelledOnDisk(hostPath), zERR_WARNING,
                    LoadResString(recorded ? IDS_JOB_LEFTOVER_STAYS : IDS_JOB_LEFTOVER_STAYS_UNRECORDED));
}

void LeftoversStaying::Add(const std::string& hostPath)
{
    // The first leftover and its errno are kept; the rest are only counted.
    if (count++ == 0) {
        first = hostPath;
        error = errno;
    }
}

void LeftoversStaying::Say(int operation, bool recorded) const
{
    if (count == 0)
        return;
    // The first leftover's errno is set back before reporting, and again after formatting, which
    // may change it.
    errno = error;
    if (count == 1) {
        ReportLeftoverStays(operation, first, recorded);
        return;
    }
    const zSTRING more = FormatResString(recorded ? IDS_JOB_OLDER_FILES_STAY : IDS_JOB_OLDER_FILES_STAY_UNRECORDED,
                                         zSTRING(std::to_string(count - 1).c_str()));
    errno = error;
    ReportFileError(operation, SpelledOnDisk(first), zERR_WARNING, more);
}

void ReportOlderKept(int operation, const std::string& hostPath, const std::string& aside)
{
    // errno is kept across the formatting, for the report of hostPath.
    const int error = errno;
    const zSTRING where = FormatResString(IDS_JOB_OLDER_KEPT, zSTRING(SpelledOnDisk(aside).c_str()));
    errno = error;
    ReportFileError(operation, SpelledOnDisk(hostPath), zERR_ERROR, where);
}

void ReportChangedSince(const std::string& target)
{
    g_errorReporter.Report(zERR_WARNING, FormatResString(IDS_JOB_CHANGED_SINCE, zSTRING(SpelledOnDisk(target).c_str())));
}

bool RemoveLeftover(const std::string& hostPath)
{
    zTHostFileInfo info;
    if (!HostGetInfo(hostPath, info))
        return errno == ENOENT || errno == ENOTDIR;
    if (!info.isDirectory)
        return RemoveOlder(hostPath);
    // One the new tree fills stays.
    return RemoveMadeWritable(hostPath, HostRemoveDir) || errno == ENOTEMPTY || errno == EEXIST;
}

void Say(const zSTRING& line)
{
    // A plain line with no file and no position, held like any other while a hold lives.
    zAddBuildMessage(zMSG_PLAIN, nullptr, line, -1, false);
}
} // namespace zJobEnd
