// Kept folder listings.
#include "HostListingKeeper.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>

#ifdef _WIN32
#include <direct.h>
#endif

namespace {

std::mutex g_lock;
int g_keepers = 0;
std::map<std::string, std::vector<zTHostDirEntry>> g_listings;
thread_local int t_keepers = 0;

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

#ifdef _WIN32
// The letter case of a name beyond ASCII is the code page's, unknown here; in a
// double-byte code page a character's second byte may even look like an ASCII letter.
bool BeyondAscii(const std::string& part)
{
    return std::any_of(part.begin(), part.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}
#endif

// The folder as the host resolved it, spelled from the root: separators made one, no
// trailing separator. Off Windows HostResolvePath gave the real spelling of every
// existing name, and folders differing only in case are two folders. Windows takes
// any letter case: ASCII letters are folded, a name beyond ASCII stays as it was spelled
// (another spelling of it is listed once more, and dropped with it: MayBeOneFolder).
// False for a path that is not spelled from the root or goes through "." or "..".
bool FolderKey(const std::string& path, std::string& key)
{
    key.clear();
    const bool rooted = !path.empty() && IsSeparator(path[0]);
#ifdef _WIN32
    const bool drive = path.size() >= 3 && path[1] == ':' && IsSeparator(path[2]);
#else
    const bool drive = false;
#endif
    if (!rooted && !drive)
        return false;
#ifdef _WIN32
    // "\x" is "C:\x" while C: is the current drive (a change of folder drops every listing).
    if (rooted && !(path.size() >= 2 && IsSeparator(path[1]))) {
        const int current = _getdrive();
        if (current > 0) {
            key += static_cast<char>('a' + current - 1);
            key += ':';
        }
    }
#endif
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        std::string part = path.substr(start, end - start);
        if (part == "." || part == "..")
            return false;
#ifdef _WIN32
        // "\\server\share" is not "\server\share" on the current drive.
        const bool unc = start == 1 && rooted;
        if (!BeyondAscii(part))
            std::transform(part.begin(), part.end(), part.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
#else
        const bool unc = false;
#endif
        if (!part.empty() || start == 0 || unc) {
            key += part;
            if (end < path.size())
                key += '/';
        }
        start = end + 1;
    }
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    return true;
}

#ifdef _WIN32
// Whether two keys may name one folder: name by name equal, or one of them beyond ASCII.
bool MayBeOneFolder(const std::string& a, const std::string& b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    for (;;) {
        const std::size_t aEnd = std::min(a.find('/', i), a.size());
        const std::size_t bEnd = std::min(b.find('/', j), b.size());
        const std::string aPart = a.substr(i, aEnd - i);
        const std::string bPart = b.substr(j, bEnd - j);
        if (aPart != bPart && !BeyondAscii(aPart) && !BeyondAscii(bPart))
            return false;
        if (aEnd == a.size() || bEnd == b.size())
            return aEnd == a.size() && bEnd == b.size();
        i = aEnd + 1;
        j = bEnd + 1;
    }
}
#endif

} // namespace

zCHostListingKeeper::zCHostListingKeeper()
{
    std::lock_guard<std::mutex> guard(g_lock);
    ++g_keepers;
    ++t_keepers;
}

zCHostListingKeeper::~zCHostListingKeeper()
{
    std::lock_guard<std::mutex> guard(g_lock);
    --t_keepers;
    if (--g_keepers == 0)
        g_listings.clear();
}

bool HostFindKeptListing(const std::string& hostDir, std::vector<zTHostDirEntry>& entries)
{
    std::string key;
    if (t_keepers == 0 || !FolderKey(hostDir, key))
        return false;
    std::lock_guard<std::mutex> guard(g_lock);
    const auto found = g_listings.find(key);
    if (found == g_listings.end())
        return false;
    entries = found->second;
    return true;
}

void HostKeepListing(const std::string& hostDir, const std::vector<zTHostDirEntry>& entries)
{
    std::string key;
    if (t_keepers == 0 || !FolderKey(hostDir, key))
        return;
    std::lock_guard<std::mutex> guard(g_lock);
    g_listings[key] = entries;
}

void HostForgetListingOf(const std::string& changedHostPath)
{
    std::string key;
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_listings.empty())
        return;
    const std::size_t cut = FolderKey(changedHostPath, key) ? key.find_last_of('/') : std::string::npos;
    if (cut == std::string::npos || key.size() == 1) {
        g_listings.clear();
        return;
    }
    // The root's own key is its separator.
    const std::string folder = cut == 0 ? key.substr(0, 1) : key.substr(0, cut);
#ifdef _WIN32
    for (auto kept = g_listings.begin(); kept != g_listings.end();)
        kept = MayBeOneFolder(kept->first, folder) ? g_listings.erase(kept) : std::next(kept);
#else
    g_listings.erase(folder);
#endif
}

void HostForgetListings()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_listings.clear();
}
