// A job's changes to the disk, made as one at its end.
#include "zCJobChange.h"

#include <algorithm>
#include <cerrno>
#include <exception>

#include "ResourceIds.h"
#include "ResString.h"
#include "zERROR.h"
#include "zFileSystem.h"

namespace {

thread_local zCJobChange* t_change = nullptr;
thread_local int t_bypass = 0;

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

// One spelling per place: one separator, none at the end; on Windows any ASCII case.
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
#ifdef _WIN32
        c = FoldUpper(c);
#endif
        key += c;
    }
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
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

} // namespace

zCJobChange::Bypass::Bypass()
{
    ++t_bypass;
}

zCJobChange::Bypass::~Bypass()
{
    --t_bypass;
}

zCJobChange::zCJobChange() : errorsAtStart(g_errorReporter.GetErrorCount()), outer(t_change)
{
    t_change = this;
}

zCJobChange::~zCJobChange()
{
    try {
        Drop();
    } catch (...) {
        // Nothing may leave a destructor; the scratch files left are removed as leftovers later.
    }
}

zCJobChange* zCJobChange::Active()
{
    return t_bypass == 0 ? t_change : nullptr;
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

bool zCJobChange::Finish()
{
    if (finished)
        return false;
    // Left to Drop, so that the note follows the job's summary as it does after a stop.
    if (stopped || std::uncaught_exceptions() > 0 || g_errorReporter.GetErrorCount() != errorsAtStart)
        return false;
    finished = true;
    t_change = outer;
    Commit();
    std::vector<std::function<void()>> actions;
    actions.swap(atCommit);
    for (const std::function<void()>& action : actions)
        action();
    return true;
}

void zCJobChange::Drop()
{
    if (finished)
        return;
    finished = true;
    t_change = outer;
    const bool had = HasPending();
    Rollback();
    atCommit.clear();
    if (had)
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

void zCJobChange::Record(const std::string& targetHostPath, const std::string& scratchHostPath)
{
    std::string folderKey, nameKey, name;
    Split(targetHostPath, folderKey, nameKey, name);
    const Written* before = FindWritten(targetHostPath);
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
    written.order = nextOrder++;
    folder.byFolded[FoldedUpper(name)].push_back(name);
    std::string scratchFolder, scratchKey, scratchName;
    Split(scratchHostPath, scratchFolder, scratchKey, scratchName);
    folders[scratchFolder].scratches[scratchKey] = scratchName;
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
    removed.makeWritable = writableAsked.count(PathKey(hostPath)) != 0;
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
    // Written in place, the file would change before the job's end: its scratch file takes
    // the writes, starting from the older content where the mode keeps it.
    std::FILE* source = nullptr;
    if (mode[0] != 'w' && !removed) {
        source = HostOpenFile(hostPath, "rb");
        if (!source && (mode[0] == 'r' || errno != ENOENT))
            return nullptr;
    }
    std::string scratch;
    std::FILE* copy = HostCreateBeside(hostPath, scratch);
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
    const int error = errno;
    if (source)
        std::fclose(source);
    if (copy && std::fclose(copy) != 0)
        copied = false;
    if (!copied) {
        if (copy) {
            HostRemoveFile(scratch);
            HostReleaseBeside(scratch);
        }
        errno = error != 0 ? error : EIO;
        return nullptr;
    }
    Record(hostPath, scratch);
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
    return HostGetInfo(hostPath, info);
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
        const Bypass bypass;
        return HostRename(fromHostPath, toHostPath);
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
    std::string folderKey, nameKey, name;
    Split(fromHostPath, folderKey, nameKey, name);
    DropWritten(folderKey, nameKey, false);
    Record(toHostPath, scratch);
    const Bypass bypass;
    if (HostExists(fromHostPath))
        RecordRemoved(fromHostPath, false);
    return true;
}

bool zCJobChange::ReplaceFile(const std::string& writtenHostPath, const std::string& targetHostPath)
{
    Record(targetHostPath, writtenHostPath);
    return true;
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
        nameKey = FoldedUpper(nameKey);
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

void zCJobChange::Commit()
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
    std::sort(written.begin(), written.end(), [](const Written* a, const Written* b) { return a->order < b->order; });
    struct Refused {
        const Written* file;
        int error;
        bool kept;
    };
    std::vector<Refused> refused;
    const Bypass bypass;
    // Nothing else in between: a kill now is the only way to leave a mixture.
    for (const Written* file : written) {
        bool kept = false;
        if (!HostReplaceFile(file->scratch, file->target, kept))
            refused.push_back({file, errno, kept});
    }
    for (const Refused& refusal : refused) {
        // A target with other names may be cut: the whole new file stays for the user.
        zSTRING note;
        if (refusal.kept)
            note = FormatResString(IDS_FILE_KEPT_BESIDE, zSTRING(refusal.file->scratch.c_str()));
        else
            HostRemoveFile(refusal.file->scratch);
        errno = refusal.error;
        ReportFileError(zFILE_OP_WRITE, refusal.file->target, zERR_ERROR, note);
    }
    for (const Written* file : written)
        HostReleaseBeside(file->scratch);

    for (const Removed* file : removedFiles) {
        if (file->makeWritable)
            HostMakeWritable(file->path);
        if (!HostRemoveFile(file->path) && errno != ENOENT)
            ReportFileError(zFILE_OP_REMOVE_FILE, file->path, zERR_ERROR);
    }
    std::sort(removedFolders.begin(), removedFolders.end(), [](const Removed* a, const Removed* b) {
        return Depth(PathKey(a->path)) > Depth(PathKey(b->path));
    });
    for (const Removed* folder : removedFolders) {
        if (folder->makeWritable)
            HostMakeWritable(folder->path);
        // One the new tree fills stays.
        if (!HostRemoveDir(folder->path) && errno != ENOTEMPTY && errno != EEXIST && errno != ENOENT)
            ReportFileError(zFILE_OP_REMOVE_DIR, folder->path, zERR_ERROR);
    }
    folders.clear();
    madeFolders.clear();
}

void zCJobChange::Rollback()
{
    const Bypass bypass;
    for (const auto& folder : folders) {
        for (const auto& entry : folder.second.written) {
            HostRemoveFile(entry.second.scratch);
            HostReleaseBeside(entry.second.scratch);
        }
    }
    // Those the job made go again, unless something else filled them meanwhile.
    for (auto made = madeFolders.rbegin(); made != madeFolders.rend(); ++made)
        HostRemoveDir(*made);
    folders.clear();
    madeFolders.clear();
}
