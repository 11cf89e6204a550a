// Disk access: the C runtime's narrow functions on Windows, the POSIX calls elsewhere.
#include "HostFileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "HostListingKeeper.h"
#include "HostJobView.h"

#ifdef _WIN32
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

thread_local std::uint64_t t_diskAsks = 0;

// The runtime gives a file another program holds as EACCES, as it gives a refused right; the
// system's own reason, which the call sets with it, tells them apart. That reason is the
// thread's and stays from call to call: cleared before each call (ClearSystemReason) and read
// on the thread that made it.
int RefusalOfRuntime()
{
#ifdef _WIN32
    const unsigned long kSharingViolation = 32;
    const unsigned long kLockViolation = 33;
    if (errno == EACCES && (_doserrno == kSharingViolation || _doserrno == kLockViolation))
        return HOST_ERRNO_IN_USE;
#endif
    return errno;
}

void ClearSystemReason()
{
#ifdef _WIN32
    _doserrno = 0;
#endif
}

// The listings a change may have made stale are read again (none given: every one); the
// change's errno stays.
bool ForgettingListings(bool done, const std::string& hostPath = std::string(),
                        const std::string& other = std::string())
{
    const int error = errno;
    if (hostPath.empty())
        HostForgetListings();
    else
        HostForgetListingOf(hostPath);
    if (!other.empty())
        HostForgetListingOf(other);
    errno = error;
    return done;
}

// What the C runtime on Windows cannot do without a hook the program installs.
bool Unsupported()
{
    errno = ENOSYS;
    return false;
}

char FoldAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool IsDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool HasDrive(const std::string& path)
{
    return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':';
}

// Greedy with one remembered star: linear back-tracking, so no pattern can make it crawl.
bool MatchWildcard(const char* p, const char* n)
{
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*n) {
        if (*p == '*') {
            starPattern = ++p;
            starName = n;
        } else if (*p && (*p == '?' || FoldAscii(*p) == FoldAscii(*n))) {
            ++p;
            ++n;
        } else if (starPattern) {
            p = starPattern;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (*p == '*')
        ++p;
    return *p == '\0';
}

#ifndef _WIN32
int CompareIgnoringCase(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(FoldAscii(a[i]));
        const unsigned char y = static_cast<unsigned char>(FoldAscii(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A name the thread's job removed is gone for it, as it would be without the job.
bool FindIgnoringCase(const std::string& dir, const std::string& name, const zCHostJobView* view, std::string& found)
{
    DIR* handle = opendir(dir.empty() ? "." : dir.c_str());
    if (!handle)
        return false;
    bool any = false;
    while (const dirent* entry = readdir(handle)) {
        const std::string candidate = entry->d_name;
        if (CompareIgnoringCase(candidate, name) == 0 && (!any || candidate < found) &&
            !(view && view->IsRemoved(HostJoinPath(dir, candidate)))) {
            found = candidate;
            any = true;
        }
    }
    closedir(handle);
    return any;
}
#endif

bool RenameNoReplace(const std::string& fromHostPath, const std::string& toHostPath)
{
#ifdef _WIN32
    // The runtime's rename never replaces an existing target.
    _doserrno = 0;
    if (std::rename(fromHostPath.c_str(), toHostPath.c_str()) == 0)
        return true;
    errno = RefusalOfRuntime();
    return false;
#else
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, fromHostPath.c_str(), AT_FDCWD, toHostPath.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
#endif
    struct stat st;
    if (lstat(toHostPath.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(fromHostPath.c_str(), toHostPath.c_str()) == 0;
#endif
}

// The runtime's stat on Windows gives whole seconds and no file's id.
template <typename Stat>
void StampOf(const Stat& st, zTHostFileStamp& stamp)
{
    stamp.exists = true;
    stamp.size = st.st_size;
#ifdef _WIN32
    stamp.isDirectory = (st.st_mode & _S_IFDIR) != 0;
    stamp.modified = static_cast<std::int64_t>(st.st_mtime);
#else
    stamp.isDirectory = S_ISDIR(st.st_mode);
#ifdef __APPLE__
    stamp.modified = static_cast<std::int64_t>(st.st_mtimespec.tv_sec) * 1000000000 + st.st_mtimespec.tv_nsec;
#else
    stamp.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#endif
    stamp.hasId = true;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.index = static_cast<std::uint64_t>(st.st_ino);
#endif
}

std::atomic<zTHostReplaceHandler> g_replaceHandler{nullptr};
std::atomic<zTHostLinkResolver> g_linkResolver{nullptr};
std::atomic<zTHostTargetInspector> g_targetInspector{nullptr};
std::atomic<zTHostStampReader> g_stampReader{nullptr};
std::atomic<zTHostStampsReader> g_stampsReader{nullptr};
std::atomic<zTHostLinkMaker> g_linkMaker{nullptr};
std::atomic<zTHostNameFolder> g_nameFolder{nullptr};
std::atomic<zTHostFolderIdReader> g_folderIdReader{nullptr};
std::atomic<zTHostReplacingRename> g_replacingRename{nullptr};
std::atomic<zTHostFlushObserver> g_flushObserver{nullptr};
std::atomic<zTHostFlushObserver> g_folderFlushObserver{nullptr};
std::atomic<zTHostFlushingRename> g_flushingRename{nullptr};

// Guards the names of the files beside their targets that this process holds, from the
// moment one is made to the moment it is let go, and every removal of a leftover.
std::mutex g_besideLock;
std::set<std::string> g_heldBeside;  // file names, ASCII case folded

const char kBesideMark[] = ".~";
const char kBesideEnd[] = ".tmp";
const std::size_t kBesideDigits = 8;
const std::size_t kBesideTail = sizeof kBesideMark - 1 + kBesideDigits + sizeof kBesideEnd - 1;
const std::size_t kOwnDigits = 3;
const std::size_t kTaggedDigits = 16 + kOwnDigits;
const std::size_t kTaggedTail = kBesideTail - kBesideDigits + kTaggedDigits;
const int kBesideAttempts = 100;
// The longest name a folder takes, and on Windows the longest path the runtime's narrow
// functions take (MAX_PATH less its terminating zero).
const std::size_t kLongestName = 255;
#ifdef _WIN32
const std::size_t kLongestPath = 259;
#endif

std::string FoldedName(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        c = FoldAscii(c);
    return folded;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (FoldAscii(c) >= 'A' && FoldAscii(c) <= 'F');
}

// "<target name>.~<digits><ending>", of the digits given: the target's name, or false.
bool BesideNameTargetOf(const std::string& name, std::string& targetName, const char* ending, std::size_t digits)
{
    const std::size_t tail = kBesideTail - kBesideDigits + digits;
    if (name.size() <= tail || std::strlen(ending) != sizeof kBesideEnd - 1)
        return false;
    const std::size_t markAt = name.size() - tail;
    const std::size_t digitsAt = markAt + sizeof kBesideMark - 1;
    const std::size_t endAt = digitsAt + digits;
    if (name.compare(markAt, sizeof kBesideMark - 1, kBesideMark) != 0 ||
        FoldedName(name.substr(endAt)) != FoldedName(ending))
        return false;
    for (std::size_t i = digitsAt; i < endAt; ++i) {
        if (!IsHexDigit(name[i]))
            return false;
    }
    targetName = name.substr(0, markAt);
    return true;
}

// A name of the pattern no earlier call of this process gave (a counter through a mixing
// bijection), and unlike another process's (seeded by the clock, the process folded into every
// draw: a process forked from this one goes on with a copy of the counter). With a tag (a job's),
// the digits begin with it, so that whatever the job leaves is known as its own.
std::string NewBesideName(const std::string& targetName, const char* ending = kBesideEnd,
                          const std::string& tag = std::string())
{
    static std::atomic<std::uint32_t> counter{[] {
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        return static_cast<std::uint32_t>(ticks) ^ static_cast<std::uint32_t>(ticks >> 32);
    }()};
#ifdef _WIN32
    const auto process = _getpid();
#else
    const auto process = getpid();
#endif
    std::uint32_t x = counter.fetch_add(0x9E3779B9u) ^ (static_cast<std::uint32_t>(process) * 0x9E3779B9u);
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    x *= 0xC2B2AE35u;
    x ^= x >> 16;
    char digits[kBesideDigits + 1];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(x));
    if (!tag.empty() && tag.size() + kOwnDigits <= kTaggedDigits)
        return targetName + kBesideMark + tag + (digits + kBesideDigits - kOwnDigits) + ending;
    return targetName + kBesideMark + digits + ending;
}

// The folder part (with its separator) and the name of a host path.
void SplitHostPath(const std::string& hostPath, std::string& dir, std::string& name)
{
#ifdef _WIN32
    std::size_t cut = hostPath.find_last_of("\\/");
    if (cut == std::string::npos && HasDrive(hostPath))
        cut = 1;
#else
    const std::size_t cut = hostPath.find_last_of('/');
#endif
    dir = cut == std::string::npos ? std::string() : hostPath.substr(0, cut + 1);
    name = cut == std::string::npos ? hostPath : hostPath.substr(cut + 1);
}

bool IsHeldBeside(const std::string& hostPath)
{
    std::string dir;
    std::string name;
    SplitHostPath(hostPath, dir, name);
    std::lock_guard<std::mutex> guard(g_besideLock);
    return g_heldBeside.count(FoldedName(name)) != 0;
}

// What a name beside the target begins with: the target's name, cut where the whole would pass
// the limits (the same cut for every write of the target, so its clean-up finds the leftovers).
// A folder too deep for even one letter keeps the name, and the create says why it fails.
// A job's (tagged) name has a longer tail.
std::string BesidePrefix(const std::string& dir, const std::string& name, std::size_t tail = kBesideTail)
{
    std::size_t room = kLongestName - tail;
#ifdef _WIN32
    char full[2 * kLongestPath + 2];
    const std::string path = HostJoinPath(dir, name);
    if (_fullpath(full, path.c_str(), sizeof full) && std::strlen(full) >= name.size()) {
        const std::size_t folder = std::strlen(full) - name.size();
        room = std::min(room, kLongestPath > folder + tail ? kLongestPath - folder - tail : 0);
    }
#endif
    return room == 0 || name.size() <= room ? name : name.substr(0, room);
}

// The writable files of the pattern in a folder: what a process killed while writing left.
std::vector<std::string> ListLeftovers(const std::string& dir)
{
    std::vector<std::string> leftovers;
    std::vector<zTHostDirEntry> entries;
    if (!HostListDirectory(dir, entries))
        return leftovers;
    for (const zTHostDirEntry& entry : entries) {
        std::string targetName;
        zTHostFileInfo info;
        if (!entry.isDirectory && !entry.isLink &&
            BesideNameTargetOf(entry.name, targetName, kBesideEnd, kBesideDigits) &&
            HostGetInfo(HostJoinPath(dir, entry.name), info) && !info.isReadOnly)
            leftovers.push_back(entry.name);
    }
    return leftovers;
}

// A folder is looked through at its first file written beside: under Wine a look through a large
// folder costs as much as the rest of a write. With g_besideLock held.
void RemoveLeftoversBeside(const std::string& dir, const std::string& targetName)
{
    static std::map<std::string, std::vector<std::string>> leftoversOfFolder;
    auto folder = leftoversOfFolder.find(FoldedName(dir));
    if (folder == leftoversOfFolder.end())
        folder = leftoversOfFolder.emplace(FoldedName(dir), ListLeftovers(dir)).first;
    std::vector<std::string>& leftovers = folder->second;
    for (auto it = leftovers.begin(); it != leftovers.end();) {
        std::string of;
        // One that is held by another process stays for the next write.
        if (BesideNameTargetOf(*it, of, kBesideEnd, kBesideDigits) && FoldedName(of) == FoldedName(targetName) &&
            g_heldBeside.count(FoldedName(*it)) == 0 &&
            (HostRemoveFile(HostJoinPath(dir, *it)) || errno == ENOENT))
            it = leftovers.erase(it);
        else
            ++it;
    }
}

bool LengthOf(std::FILE* file, std::int64_t& length)
{
#ifdef _WIN32
    struct _stat64 st;
    if (_fstat64(_fileno(file), &st) != 0)
        return false;
#else
    struct stat st;
    if (fstat(fileno(file), &st) != 0)
        return false;
#endif
    length = st.st_size;
    return true;
}

bool SetLength(std::FILE* file, std::int64_t length)
{
#ifdef _WIN32
    const errno_t error = _chsize_s(_fileno(file), length);
    errno = error;
    return error == 0;
#else
    return ftruncate(fileno(file), static_cast<off_t>(length)) == 0;
#endif
}

// A file grown by its length alone may have a hole where its new bytes go, which a full disk
// refuses later: its blocks are taken now where the file system can (Windows gives them at once).
bool Reserve(std::FILE* file, std::int64_t length)
{
#ifndef _WIN32
    const int error = posix_fallocate(fileno(file), 0, static_cast<off_t>(length));
    if (error == 0)
        return true;
    if (error != EOPNOTSUPP && error != EINVAL && error != ENOSYS) {
        errno = error;
        return false;
    }
#endif
    return SetLength(file, length);
}

bool SyncToDisk(std::FILE* file)
{
#ifdef _WIN32
    return std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
#else
    return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
#endif
}

bool CopyBytes(std::FILE* from, std::FILE* to)
{
    std::vector<char> block(1 << 16);
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), from);
        if (got == 0) {
            if (std::ferror(from)) {
                errno = errno != 0 ? errno : EIO;
                return false;
            }
            return true;
        }
        if (std::fwrite(block.data(), 1, got, to) != got) {
            errno = errno != 0 ? errno : ENOSPC;
            return false;
        }
    }
}

#ifdef _WIN32
bool ReplaceThroughAside(const std::string& writtenHostPath, const std::string& targetHostPath)
{
    ClearSystemReason();
    if (_access(targetHostPath.c_str(), 0) != 0) {
        if (std::rename(writtenHostPath.c_str(), targetHostPath.c_str()) == 0)
            return true;
        errno = RefusalOfRuntime();
        return false;
    }
    std::string dir;
    std::string name;
    SplitHostPath(targetHostPath, dir, name);
    std::lock_guard<std::mutex> guard(g_besideLock);
    std::string aside;
    const std::string prefix = BesidePrefix(dir, name);
    for (int attempt = 0;; ++attempt) {
        aside = NewBesideName(prefix);
        if (std::rename(targetHostPath.c_str(), HostJoinPath(dir, aside).c_str()) == 0)
            break;
        if (errno != EEXIST || attempt + 1 == kBesideAttempts) {
            errno = RefusalOfRuntime();
            return false;
        }
    }
    const std::string asidePath = HostJoinPath(dir, aside);
    ClearSystemReason();
    if (std::rename(writtenHostPath.c_str(), targetHostPath.c_str()) == 0) {
        std::remove(asidePath.c_str());
        return true;
    }
    const int error = RefusalOfRuntime();
    std::rename(asidePath.c_str(), targetHostPath.c_str());
    errno = error;
    return false;
}

// A name its folder holds that cannot be looked at: a link whose target is missing, or that
// leads to itself. Windows lists such a link; Wine lists nothing for it, and a search for
// the name ends with "no more files" where one for a name that is not there says "not found".
bool IsBrokenLink(const std::string& hostPath)
{
    const unsigned long kNoMoreFiles = 18;
    if (hostPath.find_first_of("*?") != std::string::npos)
        return false;
    _finddata_t data;
    _doserrno = 0;
    const intptr_t handle = _findfirst(hostPath.c_str(), &data);
    if (handle == -1)
        return _doserrno == kNoMoreFiles;
    _findclose(handle);
    return (data.attrib & _A_SUBDIR) == 0;
}

// Of such a link: ELOOP when it leads back to itself (alone or through another), which the
// system tells by "the name cannot be resolved" where a missing target says "not found".
int BrokenLinkError(const std::string& hostPath)
{
    const unsigned long kCannotResolve = 1921;
    _doserrno = 0;
    const int descriptor = _open(hostPath.c_str(), _O_RDONLY | _O_BINARY);
    if (descriptor != -1) {
        _close(descriptor);
        return HOST_ERRNO_BROKEN_LINK;
    }
    return _doserrno == kCannotResolve ? ELOOP : HOST_ERRNO_BROKEN_LINK;
}
#else
bool ReplaceInPlace(const std::string& writtenHostPath, const std::string& targetHostPath, zTHostKeptFiles& kept)
{
    const std::string aside = HostNameBeside(targetHostPath, ".old");
    if (!HostCopyToNewFile(targetHostPath, aside))
        return false;
    if (HostCopyInPlace(writtenHostPath, targetHostPath)) {
        unlink(aside.c_str());
        unlink(writtenHostPath.c_str());
        return true;
    }
    const int error = errno;
    if (HostCopyInPlace(aside, targetHostPath)) {
        unlink(aside.c_str());
    } else {
        const std::string newFile = HostNameBeside(targetHostPath, ".new");
        kept.olderFile = aside;
        kept.newFile = RenameNoReplace(writtenHostPath, newFile) ? newFile : writtenHostPath;
    }
    errno = error;
    return false;
}

// The link's text, as it stands.
bool ReadLink(const std::string& hostPath, std::string& text)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink(hostPath.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return false;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            text.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool FollowLinksOfLastComponent(const std::string& hostPath, std::string& finalHostPath)
{
    // As many as the system itself follows in one path.
    const int kMostLinks = 40;
    std::string path = hostPath;
    for (int followed = 0;; ++followed) {
        struct stat st;
        // Anything else that stands in the way is for the open to report.
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        if (followed == kMostLinks) {
            errno = ELOOP;
            return false;
        }
        std::string text;
        if (!ReadLink(path, text))
            return false;
        if (!text.empty() && text[0] == '/') {
            path = text;
        } else {
            const std::size_t cut = path.find_last_of('/');
            path = cut == std::string::npos ? text : path.substr(0, cut + 1) + text;
        }
    }
    finalHostPath = path;
    return true;
}
#endif

#ifdef _WIN32
// The code page of the narrow functions, as a locale of the runtime's.
_locale_t AnsiCodePage()
{
    static const _locale_t locale = _create_locale(LC_CTYPE, ".ACP");
    return locale;
}

// Every narrow spelling stands for one name in the system's own (wide) characters.
bool WideOf(const char* narrow, std::wstring& wide)
{
    const _locale_t locale = AnsiCodePage();
    const std::size_t none = static_cast<std::size_t>(-1);
    const std::size_t length = locale ? _mbstowcs_l(nullptr, narrow, 0, locale) : none;
    if (length == none)
        return false;
    wide.assign(length + 1, L'\0');
    _mbstowcs_l(&wide[0], narrow, length + 1, locale);
    wide.resize(length);
    return true;
}

bool SpellsExactly(const char* narrow, const wchar_t* wide)
{
    std::wstring back;
    return WideOf(narrow, back) && back == wide;
}

// A listed name as the narrow functions take it. Where the code page cannot hold a character,
// the narrow listing puts '?' or a letter like it (best fit: A with a macron as "A"), and the
// name passes for another file's: here each such character is '?', which no file's name holds.
std::string NarrowOf(const wchar_t* wide)
{
    const _locale_t locale = AnsiCodePage();
    char whole[4 * 260 + 1];
    const std::size_t length = _wcstombs_l(whole, wide, sizeof whole, locale);
    if (length < sizeof whole && SpellsExactly(whole, wide))
        return std::string(whole, length);
    std::string name;
    for (; *wide; ++wide) {
        const wchar_t one[2] = {*wide, L'\0'};
        char bytes[8];
        const std::size_t got = _wcstombs_l(bytes, one, sizeof bytes, locale);
        name += got > 0 && got < sizeof bytes && SpellsExactly(bytes, one) ? std::string(bytes, got) : std::string("?");
    }
    return name;
}
#endif

bool ListDirectory(const std::string& hostDir, std::vector<zTHostDirEntry>& entries)
{
    if (HostFindKeptListing(hostDir, entries))
        return true;
    entries.clear();
    ++t_diskAsks;
#ifdef _WIN32
    // Reparse points (symbolic links, junctions) carry this attribute bit.
    const unsigned kReparsePoint = 0x400;
    // Listed in the system's own characters: the narrow listing's names may not be the files'.
    std::wstring pattern;
    if (!WideOf(HostJoinPath(hostDir, "*").c_str(), pattern)) {
        errno = EINVAL;
        return false;
    }
    _wfinddata_t data;
    const intptr_t handle = _wfindfirst(pattern.c_str(), &data);
    if (handle == -1)
        return false;
    do {
        if (std::wcscmp(data.name, L".") == 0 || std::wcscmp(data.name, L"..") == 0)
            continue;
        zTHostDirEntry entry;
        entry.name = NarrowOf(data.name);
        entry.isDirectory = (data.attrib & _A_SUBDIR) != 0;
        entry.isLink = (data.attrib & kReparsePoint) != 0;
        entries.push_back(entry);
    } while (_wfindnext(handle, &data) == 0);
    _findclose(handle);
#else
    DIR* handle = opendir(hostDir.empty() ? "." : hostDir.c_str());
    if (!handle)
        return false;
    while (const dirent* found = readdir(handle)) {
        if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0)
            continue;
        zTHostDirEntry entry;
        entry.name = found->d_name;
        // The listing tells most kinds itself: a look at each name would cost a call a name.
#ifdef DT_UNKNOWN
        if (found->d_type != DT_UNKNOWN) {
            entry.isLink = found->d_type == DT_LNK;
            entry.isDirectory = found->d_type == DT_DIR;
            entries.push_back(entry);
            continue;
        }
#endif
        struct stat st;
        ++t_diskAsks;
        if (lstat(HostJoinPath(hostDir, entry.name).c_str(), &st) == 0) {
            entry.isLink = S_ISLNK(st.st_mode);
            entry.isDirectory = S_ISDIR(st.st_mode);
        }
        entries.push_back(entry);
    }
    closedir(handle);
    std::sort(entries.begin(), entries.end(), [](const zTHostDirEntry& a, const zTHostDirEntry& b) {
        const int order = CompareIgnoringCase(a.name, b.name);
        return order != 0 ? order < 0 : a.name < b.name;
    });
#endif
    t_diskAsks += entries.size();
    HostKeepListing(hostDir, entries);
    return true;
}

} // namespace

bool WildcardMatch(const char* pattern, const char* name)
{
    if (!pattern || !name)
        return false;
    if (MatchWildcard(pattern, name))
        return true;
    const std::size_t length = std::strlen(pattern);
    if (length >= 2 && pattern[length - 2] == '.' && pattern[length - 1] == '*') {
        const std::string stem(pattern, length - 2);
        return std::strchr(name, '.') == nullptr && MatchWildcard(stem.c_str(), name);
    }
    return false;
}

std::string HostJoinPath(const std::string& hostDir, const std::string& name)
{
    if (hostDir.empty())
        return name;
#ifdef _WIN32
    const char separator = '\\';
    if (IsSeparator(hostDir.back()) || (hostDir.size() == 2 && hostDir[1] == ':'))
        return hostDir + name;
#else
    const char separator = '/';
    if (hostDir.back() == '/')
        return hostDir + name;
#endif
    return hostDir + separator + name;
}

bool HostIsAbsolutePath(const std::string& enginePath)
{
#ifdef _WIN32
    if (enginePath.size() >= 3 && HasDrive(enginePath) && IsSeparator(enginePath[2]))
        return true;
    return enginePath.size() >= 2 && IsSeparator(enginePath[0]) && IsSeparator(enginePath[1]);
#else
    return !enginePath.empty() && IsSeparator(enginePath[0]);
#endif
}

bool HostIsRootPath(const std::string& enginePath)
{
    std::string path = enginePath;
    while (!path.empty() && IsSeparator(path.back()))
        path.pop_back();
    if (path.empty())
        return !enginePath.empty();
#ifdef _WIN32
    if (path.size() == 2 && HasDrive(path))
        return true;
    if (enginePath.size() >= 2 && IsSeparator(enginePath[0]) && IsSeparator(enginePath[1])) {
        // \\server\share is the root of a network drive.
        int parts = 0;
        bool inPart = false;
        for (std::size_t i = 2; i < path.size(); ++i) {
            if (IsSeparator(path[i])) {
                inPart = false;
            } else if (!inPart) {
                inPart = true;
                ++parts;
            }
        }
        return parts <= 2;
    }
#endif
    return false;
}

#ifdef _WIN32

bool HostResolvePath(const std::string& enginePath, std::string& hostPath)
{
    hostPath = enginePath;
    return true;
}

#else

bool HostResolvePath(const std::string& enginePath, std::string& hostPath)
{
    if (enginePath.empty() || HasDrive(enginePath)) {
        errno = ENOENT;
        return false;
    }
    const bool absolute = IsSeparator(enginePath[0]);
    std::string resolved = absolute ? "/" : "";
    bool missing = false;
    std::size_t start = 0;
    while (start < enginePath.size()) {
        std::size_t end = start;
        while (end < enginePath.size() && !IsSeparator(enginePath[end]))
            ++end;
        std::string part = enginePath.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        if (!missing && part != "." && part != "..") {
            struct stat st;
            const std::string exact = HostJoinPath(resolved, part);
            const zCHostJobView* change = zCHostJobView::Active();
            if ((change && change->IsRemoved(exact)) || lstat(exact.c_str(), &st) != 0) {
                std::string found;
                std::string pending;
                const bool onDisk = FindIgnoringCase(resolved, part, change, found);
                // A file the running job wrote is found by any spelling too.
                if (change && change->FindPendingIgnoringCase(resolved, part, pending) &&
                    (pending == part || !onDisk || pending < found))
                    part = pending;
                else if (onDisk)
                    part = found;
                else
                    missing = true;
            }
        }
        resolved = HostJoinPath(resolved, part);
    }
    if (resolved.empty())
        resolved = ".";
    hostPath = resolved;
    return true;
}

#endif

std::FILE* HostOpenFile(const std::string& hostPath, const char* mode)
{
    if (zCHostJobView* change = zCHostJobView::Active())
        return change->OpenFile(hostPath, mode);
    ClearSystemReason();
    ++t_diskAsks;
    std::FILE* opened = std::fopen(hostPath.c_str(), mode);
    const int error = RefusalOfRuntime();
    if (mode[0] != 'r')
        HostForgetListingOf(hostPath);
    errno = error;
    return opened;
}

bool HostGetInfo(const std::string& hostPath, zTHostFileInfo& info)
{
    if (zCHostJobView* change = zCHostJobView::Active())
        return change->GetInfo(hostPath, info);
    ++t_diskAsks;
#ifdef _WIN32
    // The runtime's stat refuses a trailing separator, except on a drive's root.
    std::string path = hostPath;
    while (path.size() > 1 && IsSeparator(path.back()) && !(path.size() == 3 && path[1] == ':'))
        path.pop_back();
    struct _stat64 st;
    if (_stat64(path.c_str(), &st) != 0)
        return false;
    info.isDirectory = (st.st_mode & _S_IFDIR) != 0;
    info.isReadOnly = (st.st_mode & _S_IWRITE) == 0;
#else
    struct stat st;
    if (stat(hostPath.c_str(), &st) != 0)
        return false;
    info.isDirectory = S_ISDIR(st.st_mode);
    info.isReadOnly = (st.st_mode & S_IWUSR) == 0;
#endif
    info.size = st.st_size;
    info.modified = st.st_mtime;
    return true;
}

bool HostExists(const std::string& hostPath)
{
    zTHostFileInfo info;
    return HostGetInfo(hostPath, info);
}

bool HostRename(const std::string& fromHostPath, const std::string& toHostPath)
{
    if (zCHostJobView* change = zCHostJobView::Active())
        return change->Rename(fromHostPath, toHostPath);
    // A folder renamed takes every listing below it along.
    return ForgettingListings(RenameNoReplace(fromHostPath, toHostPath));
}

zTHostReplaceHandler HostSetReplaceHandler(zTHostReplaceHandler handler)
{
    return g_replaceHandler.exchange(handler);
}

zTHostLinkResolver HostSetLinkResolver(zTHostLinkResolver resolver)
{
    return g_linkResolver.exchange(resolver);
}

zTHostTargetInspector HostSetTargetInspector(zTHostTargetInspector inspector)
{
    return g_targetInspector.exchange(inspector);
}

bool HostSameStamp(const zTHostFileStamp& a, const zTHostFileStamp& b)
{
    if (a.exists != b.exists)
        return false;
    if (!a.exists)
        return true;
    if (a.hasId && b.hasId && (a.device != b.device || a.index != b.index))
        return false;
    return a.isDirectory == b.isDirectory && a.size == b.size && a.modified == b.modified;
}

zTHostStampReader HostSetStampReader(zTHostStampReader reader)
{
    return g_stampReader.exchange(reader);
}

zTHostStampsReader HostSetStampsReader(zTHostStampsReader reader)
{
    return g_stampsReader.exchange(reader);
}

bool HostReadStamps(const std::vector<std::string>& hostPaths, std::vector<zTHostFileStamp>& stamps)
{
    stamps.assign(hostPaths.size(), zTHostFileStamp());
    if (const zTHostStampsReader reader = g_stampsReader.load())
        return reader(hostPaths, stamps);
    for (std::size_t i = 0; i < hostPaths.size(); ++i) {
        if (!HostReadStamp(hostPaths[i], stamps[i]))
            return false;
    }
    return true;
}

bool HostReadStamp(const std::string& hostPath, zTHostFileStamp& stamp)
{
    stamp = zTHostFileStamp();
    if (const zTHostStampReader reader = g_stampReader.load())
        return reader(hostPath, stamp);
    ++t_diskAsks;
#ifdef _WIN32
    struct _stat64 st;
    if (_stat64(hostPath.c_str(), &st) != 0)
#else
    struct stat st;
    if (stat(hostPath.c_str(), &st) != 0)
#endif
        return errno == ENOENT || errno == ENOTDIR;
    StampOf(st, stamp);
    return true;
}

bool HostFolderIdOf(const std::string& hostPath, zTHostFolderId& id)
{
    id = zTHostFolderId();
    if (const zTHostFolderIdReader reader = g_folderIdReader.load())
        return reader(hostPath, id);
#ifdef _WIN32
    // The runtime's stat numbers no file, and tells a drive by its letter, not by its volume.
    (void)hostPath;
    return Unsupported();
#else
    struct stat st;
    if (stat(hostPath.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    id.volume = static_cast<std::uint64_t>(st.st_dev);
    id.index = static_cast<std::uint64_t>(st.st_ino);
    return true;
#endif
}

bool HostSameFolder(const std::string& a, const std::string& b)
{
    zTHostFolderId first, second;
    return HostFolderIdOf(a, first) && HostFolderIdOf(b, second) && first.volume == second.volume &&
           first.index == second.index;
}

zTHostFolderIdReader HostSetFolderIdReader(zTHostFolderIdReader reader)
{
    return g_folderIdReader.exchange(reader);
}

std::string HostFoldName(const std::string& name)
{
    if (const zTHostNameFolder folder = g_nameFolder.load())
        return folder(name);
    return FoldedName(name);
}

zTHostNameFolder HostSetNameFolder(zTHostNameFolder folder)
{
    return g_nameFolder.exchange(folder);
}

zTHostLinkMaker HostSetLinkMaker(zTHostLinkMaker maker)
{
    return g_linkMaker.exchange(maker);
}

zTHostReplacingRename HostSetReplacingRename(zTHostReplacingRename rename)
{
    return g_replacingRename.exchange(rename);
}

bool HostLinkFile(const std::string& existingHostPath, const std::string& newHostPath)
{
    const zTHostLinkMaker maker = g_linkMaker.load();
#ifdef _WIN32
    const bool linked = maker ? maker(existingHostPath, newHostPath) : Unsupported();
#else
    const bool linked = maker ? maker(existingHostPath, newHostPath)
                              : link(existingHostPath.c_str(), newHostPath.c_str()) == 0;
#endif
    return ForgettingListings(linked, newHostPath);
}

bool HostRenameReplacing(const std::string& fromHostPath, const std::string& toHostPath)
{
    const zTHostReplacingRename rename = g_replacingRename.load();
#ifdef _WIN32
    const bool renamed = rename ? rename(fromHostPath, toHostPath) : Unsupported();
#else
    const bool renamed = rename ? rename(fromHostPath, toHostPath)
                                : std::rename(fromHostPath.c_str(), toHostPath.c_str()) == 0;
#endif
    return ForgettingListings(renamed, fromHostPath, toHostPath);
}

zTHostFlushObserver HostSetFlushObserver(zTHostFlushObserver observer)
{
    return g_flushObserver.exchange(observer);
}

zTHostFlushObserver HostSetFolderFlushObserver(zTHostFlushObserver observer)
{
    return g_folderFlushObserver.exchange(observer);
}

bool HostFlushesFolders()
{
#ifdef _WIN32
    return false;
#else
    return true;
#endif
}

bool HostFlushFolders(const std::vector<std::string>& hostDirs, std::string& failed)
{
#ifdef _WIN32
    (void)hostDirs;
    (void)failed;
    return true;
#else
    const zTHostFlushObserver observer = g_folderFlushObserver.load();
    std::set<std::string> done;
    for (const std::string& dir : hostDirs) {
        if (!done.insert(dir).second)
            continue;
        const int folder = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        bool synced = folder != -1 && fsync(folder) == 0;
        int error = errno;
        // A file system that offers no flush of a folder (some network ones) has nothing to wait for.
        if (folder != -1 && !synced && (error == EINVAL || error == ENOTSUP)) {
            synced = true;
            error = 0;
        }
        if (folder != -1)
            close(folder);
        if (!synced) {
            failed = dir;
            errno = error;
            return false;
        }
        if (observer)
            observer(dir);
    }
    return true;
#endif
}

bool HostFlushAndRename(const std::string& fromHostPath, const std::string& toHostPath, bool replace)
{
    const zTHostFlushingRename rename = g_flushingRename.load();
    if (!rename)
        return Unsupported();
    return ForgettingListings(rename(fromHostPath, toHostPath, replace, g_flushObserver.load()), fromHostPath,
                              toHostPath);
}

bool HostRenamesFlush()
{
    return g_flushingRename.load() != nullptr;
}

zTHostFlushingRename HostSetFlushingRename(zTHostFlushingRename rename)
{
    return g_flushingRename.exchange(rename);
}

std::size_t HostEachAtOnce(std::size_t count, std::size_t perThread, const std::function<bool(std::size_t)>& step,
                           int& error)
{
    // Four threads at most: under Wine more wait on each other in its server, and flushes made side
    // by side share the disk's commits by four as well as by eight (measured on a 2,000-file end).
    const std::size_t kMostHelpers = 3;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::size_t failed = count;
    const auto work = [&] {
        for (std::size_t i = next++; i < count && !stop; i = next++) {
            if (step(i))
                continue;
            const int stepError = errno;
            std::lock_guard<std::mutex> guard(lock);
            if (i < failed) {
                failed = i;
                error = stepError;
            }
            stop = true;
        }
    };
    const std::size_t helpers = perThread == 0 ? 0 : std::min<std::size_t>(count / perThread, kMostHelpers);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < helpers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    return failed;
}

bool HostFlushFiles(const std::vector<std::string>& hostPaths, std::string& failed)
{
    // Each file on its own, never the whole file system (syncfs): that would wait for every
    // byte other programs wrote there too, minutes while builds write to the same disk.
    const zTHostFlushObserver observer = g_flushObserver.load();
    const auto flushed = [&](std::size_t i, bool synced) {
        const int flushError = errno;
        if (synced && observer)
            observer(hostPaths[i]);
        errno = flushError;
        return synced;
    };
#ifdef __linux__
    // The writeback of a batch started at once, then waited for file by file: the disk takes
    // them as one stream, and each wait finds its bytes on their way. Side by side on threads
    // the same flushes cost several times the processor time (fifty files: 9 ms against 2) and
    // waited longer. A batch keeps the files open under the limit of open files.
    const std::size_t kBatch = 128;
    for (std::size_t first = 0; first < hostPaths.size(); first += kBatch) {
        const std::size_t last = std::min(hostPaths.size(), first + kBatch);
        std::vector<std::pair<int, int>> files;  // handle, or -1 and why
        for (std::size_t i = first; i < last; ++i) {
            const int file = open(hostPaths[i].c_str(), O_RDWR | O_CLOEXEC);
            const int openError = errno;
            // Only a hint: the flush below says whether the bytes got there.
            if (file != -1)
                sync_file_range(file, 0, 0, SYNC_FILE_RANGE_WRITE);
            files.emplace_back(file, openError);
        }
        std::size_t refused = last;
        int error = 0;
        for (std::size_t i = first; i < last; ++i) {
            const int file = files[i - first].first;
            errno = files[i - first].second;
            // The bytes and what reading them back needs (size, blocks), not the times.
            if (refused == last && !flushed(i, file != -1 && fdatasync(file) == 0)) {
                refused = i;
                error = errno;
            }
            if (file != -1)
                close(file);
        }
        if (refused != last) {
            failed = hostPaths[refused];
            errno = error;
            return false;
        }
    }
    return true;
#else
    int error = 0;
    const std::size_t refused = HostEachAtOnce(hostPaths.size(), 16, [&](std::size_t i) {
        const std::string& path = hostPaths[i];
#ifdef _WIN32
        // The runtime's commit is the system's flush, which wants the file open for writing.
        ClearSystemReason();
        const int file = _open(path.c_str(), _O_RDWR | _O_BINARY);
        const bool synced = file != -1 && _commit(file) == 0;
        const int flushError = RefusalOfRuntime();
        if (file != -1)
            _close(file);
#else
        const int file = open(path.c_str(), O_RDWR | O_CLOEXEC);
        const bool synced = file != -1 && fsync(file) == 0;
        const int flushError = errno;
        if (file != -1)
            close(file);
#endif
        errno = flushError;
        return flushed(i, synced);
    }, error);
    if (refused == hostPaths.size())
        return true;
    failed = hostPaths[refused];
    errno = error;
    return false;
#endif
}

bool HostInspectTarget(const std::string& hostPath, zTHostTarget& target)
{
    target = zTHostTarget();
    if (const zTHostTargetInspector inspector = g_targetInspector.load())
        return inspector(hostPath, target);
    ++t_diskAsks;
#ifdef _WIN32
    target.finalPath = hostPath;
    struct _stat64 st;
    if (_stat64(hostPath.c_str(), &st) != 0)
        return true;
    target.isReadOnly = (st.st_mode & _S_IWRITE) == 0;
#else
    if (!FollowLinksOfLastComponent(hostPath, target.finalPath))
        return false;
    struct stat st;
    if (stat(target.finalPath.c_str(), &st) != 0)
        return errno == ENOENT;
    target.isReadOnly = (st.st_mode & S_IWUSR) == 0;
    target.names = S_ISREG(st.st_mode) ? static_cast<unsigned>(st.st_nlink) : 1;
#endif
    StampOf(st, target.stamp);
    target.isDirectory = target.stamp.isDirectory;
    target.exists = true;
    return true;
}

std::string HostNameBeside(const std::string& hostPath, const char* ending, const std::string& tag)
{
    std::string dir;
    std::string name;
    SplitHostPath(hostPath, dir, name);
    return HostJoinPath(dir, NewBesideName(BesidePrefix(dir, name, tag.empty() ? kBesideTail : kTaggedTail), ending, tag));
}

// A name is of one width alone: the mark stands where the other width has digits.
bool HostNameBesideOf(const std::string& name, const char* ending, std::string& stem)
{
    return BesideNameTargetOf(name, stem, ending, kBesideDigits) ||
           BesideNameTargetOf(name, stem, ending, kTaggedDigits);
}

std::string HostBesideDigits(const std::string& name)
{
    std::string stem;
    if (name.size() <= kBesideTail)
        return std::string();
    const std::string ending = name.substr(name.size() - (sizeof kBesideEnd - 1));
    for (const std::size_t width : {kBesideDigits, kTaggedDigits}) {
        if (!BesideNameTargetOf(name, stem, ending.c_str(), width))
            continue;
        std::string digits = name.substr(name.size() - ending.size() - width, width);
        for (char& c : digits)
            c = c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
        return digits;
    }
    return std::string();
}

std::FILE* HostCreateNewFile(const std::string& hostPath)
{
#ifdef _WIN32
    const int descriptor = _open(hostPath.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY, _S_IREAD | _S_IWRITE);
    std::FILE* opened = descriptor == -1 ? nullptr : _fdopen(descriptor, "w+b");
#else
    const int descriptor = open(hostPath.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
    std::FILE* opened = descriptor == -1 ? nullptr : fdopen(descriptor, "w+b");
#endif
    if (!opened && descriptor != -1) {
        const int error = errno;
#ifdef _WIN32
        _close(descriptor);
#else
        close(descriptor);
#endif
        std::remove(hostPath.c_str());
        errno = error;
    }
    ForgettingListings(true, hostPath);
    return opened;
}

bool HostCopyToNewFile(const std::string& fromHostPath, const std::string& toHostPath)
{
    ClearSystemReason();
    std::FILE* from = std::fopen(fromHostPath.c_str(), "rb");
    if (!from) {
        errno = RefusalOfRuntime();
        return false;
    }
    std::FILE* to = HostCreateNewFile(toHostPath);
    bool copied = to && CopyBytes(from, to) && SyncToDisk(to);
    int error = RefusalOfRuntime();
    if (to && std::fclose(to) != 0 && copied) {
        copied = false;
        error = errno;
    }
    std::fclose(from);
    if (to && !copied)
        std::remove(toHostPath.c_str());
    errno = error;
    return ForgettingListings(copied, toHostPath);
}

bool HostCopyInPlace(const std::string& fromHostPath, const std::string& targetHostPath)
{
    ClearSystemReason();
    std::FILE* from = std::fopen(fromHostPath.c_str(), "rb");
    if (!from) {
        errno = RefusalOfRuntime();
        return false;
    }
    std::FILE* to = std::fopen(targetHostPath.c_str(), "r+b");
    std::int64_t length = 0;
    std::int64_t older = 0;
    bool copied = to && LengthOf(from, length) && LengthOf(to, older);
    // Refused room leaves the target as it was: only its length may have grown.
    if (copied && length > older && !Reserve(to, length)) {
        const int error = errno;
        SetLength(to, older);
        errno = error;
        copied = false;
    }
    copied = copied && CopyBytes(from, to) && std::fflush(to) == 0 && SetLength(to, length) && SyncToDisk(to);
    int error = RefusalOfRuntime();
    if (to && std::fclose(to) != 0 && copied) {
        copied = false;
        error = errno;
    }
    std::fclose(from);
    errno = error;
    return copied;
}

bool HostFollowLinks(const std::string& hostPath, bool exists, std::string& finalHostPath)
{
    zCHostJobView* change = zCHostJobView::Active();
    if (change && change->IsPending(hostPath)) {
        finalHostPath = hostPath;
        return true;
    }
#ifdef _WIN32
    // A file the job removed is still listed, but is no link.
    if (!exists && !(change && change->IsRemoved(hostPath)) && IsBrokenLink(hostPath)) {
        errno = BrokenLinkError(hostPath);
        return false;
    }
#endif
    // Under Wine each look at a file is an open: the job's record takes what this one learns.
    if (change && exists)
        return change->FollowLinks(hostPath, finalHostPath);
    const zTHostLinkResolver resolver = g_linkResolver.load();
    if (resolver && exists)
        return resolver(hostPath, finalHostPath);
#ifndef _WIN32
    if (!resolver)
        return FollowLinksOfLastComponent(hostPath, finalHostPath);
#endif
    finalHostPath = hostPath;
    return true;
}

std::FILE* HostCreateBeside(const std::string& targetHostPath, std::string& besideHostPath)
{
    return HostCreateBeside(targetHostPath, besideHostPath, zCHostJobView::Active());
}

std::FILE* HostCreateBeside(const std::string& targetHostPath, std::string& besideHostPath, zCHostJobView* noteTo)
{
    if (noteTo && noteTo->IsFolderRemoved(targetHostPath)) {
        errno = ENOENT;
        return nullptr;
    }
    std::string dir;
    std::string name;
    SplitHostPath(targetHostPath, dir, name);
    // Asked before the name is made: a job's tag is never one whose names stand in the folder.
    const std::string tag = noteTo ? noteTo->NameTagIn(dir) : std::string();
    const std::string prefix = BesidePrefix(dir, name, tag.empty() ? kBesideTail : kTaggedTail);
    // Leftovers go at once, and the new file is made where it will be written. A job removes none:
    // what carries another tag, or none, may be the only copy of a job's new bytes whose record is
    // gone, or the user's, and a start may have said it stays.
    const zCHostJobView::Bypass bypass;
    std::lock_guard<std::mutex> guard(g_besideLock);
    if (!noteTo)
        RemoveLeftoversBeside(dir, prefix);
    for (int attempt = 0; attempt < kBesideAttempts; ++attempt) {
        const std::string beside = NewBesideName(prefix, kBesideEnd, tag);
        const std::string path = HostJoinPath(dir, beside);
        // Listed before it is made, so that a kill leaves nothing the next start misses.
        if (noteTo)
            noteTo->NoteScratchMade(path);
        std::FILE* opened = HostCreateNewFile(path);
        const int error = errno;
        if (opened) {
            g_heldBeside.insert(FoldedName(beside));
            besideHostPath = path;
            return opened;
        }
        // Another file's name: the next start must not take it for the job's.
        if (noteTo && error == EEXIST)
            noteTo->NoteScratchNotMade(path);
        errno = error;
        if (error != EEXIST)
            return nullptr;
    }
    return nullptr;
}

void HostReleaseBeside(const std::string& besideHostPath)
{
    // Pending in the running job, it is held until the job's end.
    const zCHostJobView* change = zCHostJobView::Active();
    if (change && change->HoldsScratch(besideHostPath))
        return;
    std::string dir;
    std::string name;
    SplitHostPath(besideHostPath, dir, name);
    std::lock_guard<std::mutex> guard(g_besideLock);
    g_heldBeside.erase(FoldedName(name));
}

bool HostRemoveFile(const std::string& hostPath)
{
    // A file being written beside its target was never in the job's view.
    zCHostJobView* change = zCHostJobView::Active();
    if (change && !IsHeldBeside(hostPath))
        return change->RemoveFile(hostPath);
    ClearSystemReason();
#ifdef _WIN32
    const bool removed = std::remove(hostPath.c_str()) == 0;
#else
    const bool removed = unlink(hostPath.c_str()) == 0;
#endif
    errno = RefusalOfRuntime();
    return ForgettingListings(removed, hostPath);
}

bool HostReplaceFile(const std::string& writtenHostPath, const std::string& targetHostPath, zTHostKeptFiles& kept)
{
    kept = zTHostKeptFiles();
    if (zCHostJobView* change = zCHostJobView::Active())
        return change->ReplaceFile(writtenHostPath, targetHostPath);
    bool replaced = false;
    if (const zTHostReplaceHandler handler = g_replaceHandler.load()) {
        replaced = handler(writtenHostPath, targetHostPath, kept);
    } else {
#ifdef _WIN32
        replaced = ReplaceThroughAside(writtenHostPath, targetHostPath);
#else
        struct stat st;
        if (stat(targetHostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1) {
            replaced = ReplaceInPlace(writtenHostPath, targetHostPath, kept);
        } else {
            replaced = std::rename(writtenHostPath.c_str(), targetHostPath.c_str()) == 0;
        }
#endif
    }
    return ForgettingListings(replaced, writtenHostPath, targetHostPath);
}

bool HostMakeDir(const std::string& hostPath)
{
    if (zCHostJobView* change = zCHostJobView::Active())
        return change->MakeDir(hostPath);
#ifdef _WIN32
    const bool made = _mkdir(hostPath.c_str()) == 0;
#else
    const bool made = mkdir(hostPath.c_str(), 0777) == 0;
#endif
    return ForgettingListings(made, hostPath);
}

bool HostRemoveDir(const std::string& hostPath)
{
    if (zCHostJobView* change = zCHostJobView::Active())
        return change->RemoveDir(hostPath);
    ClearSystemReason();
#ifdef _WIN32
    const bool removed = _rmdir(hostPath.c_str()) == 0;
#else
    const bool removed = rmdir(hostPath.c_str()) == 0;
#endif
    errno = RefusalOfRuntime();
    return ForgettingListings(removed);
}

bool HostChangeDir(const std::string& hostPath)
{
#ifdef _WIN32
    const bool changed = _chdir(hostPath.c_str()) == 0;
#else
    const bool changed = chdir(hostPath.c_str()) == 0;
#endif
    // A folder spelled from the root lies on the current drive.
    return ForgettingListings(changed);
}

std::string HostGetCurrentDir()
{
    std::vector<char> buffer(512);
    for (;;) {
#ifdef _WIN32
        if (_getcwd(buffer.data(), static_cast<int>(buffer.size())))
            return buffer.data();
#else
        if (getcwd(buffer.data(), buffer.size()))
            return buffer.data();
#endif
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

bool HostMakeWritable(const std::string& hostPath)
{
    if (zCHostJobView* change = zCHostJobView::Active())
        return change->MakeWritable(hostPath);
#ifdef _WIN32
    return _chmod(hostPath.c_str(), _S_IREAD | _S_IWRITE) == 0;
#else
    struct stat st;
    if (lstat(hostPath.c_str(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode))
        return true;  // the mode of a link is its target's: leave it alone
    mode_t mode = st.st_mode | S_IWUSR;
    if (S_ISDIR(st.st_mode))
        mode |= S_IXUSR;
    return chmod(hostPath.c_str(), mode & 07777) == 0;
#endif
}

bool HostListDirectory(const std::string& hostDir, std::vector<zTHostDirEntry>& entries)
{
    if (!ListDirectory(hostDir, entries))
        return false;
    const zCHostJobView* change = zCHostJobView::Active();
    return !change || change->AdjustListing(hostDir, entries);
}

std::uint64_t HostDiskAsksOfThread()
{
    return t_diskAsks;
}

bool HostFindFiles(const std::string& enginePattern, std::vector<zTHostDirEntry>& found)
{
    found.clear();
    const std::size_t cut = enginePattern.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? std::string() : enginePattern.substr(0, cut + 1);
    const std::string mask = cut == std::string::npos ? enginePattern : enginePattern.substr(cut + 1);
    std::string hostDir;
    if (!folder.empty() && !HostResolvePath(folder, hostDir))
        return false;
    std::vector<zTHostDirEntry> entries;
    if (!HostListDirectory(hostDir, entries))
        return false;
    for (const zTHostDirEntry& entry : entries) {
        if (WildcardMatch(mask.c_str(), entry.name.c_str()))
            found.push_back(entry);
    }
    return !found.empty();
}

bool HostLocalTime(std::time_t time, std::tm& local)
{
    // std::localtime shares one result among all callers.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    const std::tm* result = std::localtime(&time);
    if (!result)
        return false;
    local = *result;
    return true;
}
