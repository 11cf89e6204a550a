// The host path layer: name matching, the mapping of engine paths, renames and searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#else
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "FileSandbox.h"
#include "HostFileSystem.h"

namespace {

// Copies each entry's name and sorts the copies in byte order, so the checks do not depend on the
// order in which the host lists a folder. Uppercase letters sort before lowercase, which is why
// "B.D" comes before "a.d" in the expected lists.
std::vector<std::string> Names(const std::vector<zTHostDirEntry>& entries)
{
    std::vector<std::string> names;
    for (const zTHostDirEntry& entry : entries)
        names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

using Strings = std::vector<std::string>;

// Letter case is ignored on both sides. "*.*" also matches a name with no dot, a trailing ".*"
// matches the bare name ("ABC.*" matches "abc"), "*" matches the empty name, and an empty pattern
// matches nothing.
TEST(HostWildcard, MatchesWindowsStyleIgnoringCase)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.*", "README", true},     {"*.*", "a.b", true},        {"*.d", "MAIN.D", true},
        {"*.D", "main.d", true},     {"*.MDL", "hum.mdl", true},  {"*.d", "x.dat", false},
        {"*.d", "x.d.bak", false},   {"?", "a", true},            {"?", "ab", false},
        {"?", "", false},            {"A?C", "abc", true},        {"*", "", true},
        {"*a*b", "xaybab", true},    {"ABC.*", "abc", true},      {"ABC.*", "abcd", false},
        {"b_*.d", "B_Story.d", true}, {"*.src", "Varnok.src", true}, {"", "x", false},
    };
    // The streamed pattern and name label whichever case fails.
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

// A back-tracking matcher would not finish this in any time a test run allows.
TEST(HostWildcard, ManyStarsDoNotCrawl)
{
    // The name holds no 'b', so the match must fail. Ten stars spread over 5000 characters give
    // far too many splits to try one by one.
    const std::string name(5000, 'a');
    EXPECT_FALSE(WildcardMatch("*a*a*a*a*a*a*a*a*a*a*b", name.c_str()));
}

TEST(HostPathKinds, AbsoluteAndRootPaths)
{
    struct Case {
        const char* path;
        bool absolute;
        bool root;
    };
#ifdef _WIN32
    // A drive letter with a separator, or a "\\server\share" prefix with or without a trailing
    // backslash, is both absolute and a root. A bare "C:" or a lone separator is a root but not
    // absolute.
    const Case cases[] = {
        {"C:\\GAME", true, false}, {"C:\\", true, true},          {"C:", false, true},
        {"c:/", true, true},       {"\\", false, true},           {"/", false, true},
        {"\\GAME", false, false},  {"GAME\\X", false, false},     {"\\\\server\\share", true, true},
        {"\\\\server\\share\\", true, true}, {"\\\\server\\share\\x", true, false}, {"", false, false},
    };
#else
    // Here both '/' and '\\' start an absolute path, and "//" is still the root. A drive prefix
    // such as "C:\\" is neither absolute nor a root.
    const Case cases[] = {
        {"/tmp/x", true, false}, {"/", true, true},        {"//", true, true},  {"\\", true, true},
        {"\\TMP\\X", true, false}, {"tmp/x", false, false}, {"C:\\", false, false}, {"", false, false},
    };
#endif
    for (const Case& c : cases) {
        EXPECT_EQ(HostIsAbsolutePath(c.path), c.absolute) << c.path;
        EXPECT_EQ(HostIsRootPath(c.path), c.root) << c.path;
    }
}

TEST(HostFiles, RenameNeverReplacesAnExistingFile)
{
    FileSandbox box;
    box.Write("a.txt", "first");
    box.Write("b.txt", "second");

    // errno is cleared first so that the EEXIST check sees only what HostRename set.
    errno = 0;
    EXPECT_FALSE(HostRename(box.Native("a.txt"), box.Native("b.txt")));
    EXPECT_EQ(errno, EEXIST);
    // Both files keep their contents: the refused rename touched neither.
    EXPECT_EQ(box.Read("a.txt"), "first");
    EXPECT_EQ(box.Read("b.txt"), "second");

    // A free target name succeeds and carries the contents over.
    EXPECT_TRUE(HostRename(box.Native("a.txt"), box.Native("c.txt")));
    EXPECT_FALSE(box.Exists("a.txt"));
    EXPECT_EQ(box.Read("c.txt"), "first");
}

TEST(HostFiles, FindFilesMatchesTheMaskIgnoringCase)
{
    FileSandbox box;
    for (const char* name : {"a.d", "B.D", "c.dat", "README"})
        box.Write(std::string("ai/") + name, "x");
    box.MakeDir("ai/Sub");
    // The mask is joined to the folder with a backslash on every platform, so the layer must take
    // '\\' as a separator on POSIX too.
    const std::string folder = box.Native("ai") + "\\";

    std::vector<zTHostDirEntry> found;
    // "*.d" matches "a.d" and "B.D" but not "c.dat", and the folder "Sub" fails the mask as well.
    EXPECT_TRUE(HostFindFiles(folder + "*.d", found));
    EXPECT_EQ(Names(found), (Strings{"B.D", "a.d"}));
    EXPECT_TRUE(HostFindFiles(folder + "*.*", found));
    // "*.*" takes every entry, the subfolder among them, and the expected list holds no "." or
    // "..".
    EXPECT_EQ(Names(found), (Strings{"B.D", "README", "Sub", "a.d", "c.dat"}));
    const auto sub = std::find_if(found.begin(), found.end(), [](const zTHostDirEntry& e) { return e.name == "Sub"; });
    ASSERT_NE(sub, found.end());
    EXPECT_TRUE(sub->isDirectory);
    // A mask that matches nothing returns false and leaves the vector empty, so the previous
    // call's results are not kept.
    EXPECT_FALSE(HostFindFiles(folder + "*.MDL", found));
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(HostFindFiles(box.Native("missing") + "\\*.*", found));
}

// Checks that HostGetInfo reports the size and the read-only flag of a file, sees a folder as a
// directory, and fails with ENOENT on a missing name. HostMakeWritable must clear the read-only
// flag.
TEST(HostFiles, InfoTellsDirectoriesAndReadOnlyFiles)
{
    FileSandbox box;
    box.Write("r.txt", "12345");
    box.MakeReadOnly("r.txt");
    zTHostFileInfo info;
    ASSERT_TRUE(HostGetInfo(box.Native("r.txt"), info));
    EXPECT_FALSE(info.isDirectory);
    EXPECT_TRUE(info.isReadOnly);
    EXPECT_EQ(info.size, 5);
    ASSERT_TRUE(HostMakeWritable(box.Native("r.txt")));
    ASSERT_TRUE(HostGetInfo(box.Native("r.txt"), info));
    EXPECT_FALSE(info.isReadOnly);
    ASSERT_TRUE(HostGetInfo(box.Root(), info));
    EXPECT_TRUE(info.isDirectory);
    errno = 0;
    EXPECT_FALSE(HostGetInfo(box.Native("none.txt"), info));
    EXPECT_EQ(errno, ENOENT);
}

#ifndef _WIN32

// Uppercases byte by byte through unsigned char, since a negative char passed to std::toupper is
// undefined.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(HostResolve, ComponentsAreFoundIgnoringCase)
{
    FileSandbox box;
    box.Write("scripts/Ai/main.src", "x");
    std::string host;

    // The engine path uses backslashes and capitals. Each component is matched to its spelling on
    // disk, giving "scripts/Ai/main.src".
    ASSERT_TRUE(HostResolvePath(box.Root() + "\\SCRIPTS\\AI\\MAIN.SRC", host));
    EXPECT_EQ(host, box.Native("scripts/Ai/main.src"));
    // An upper-cased root, as SetRootDirectory makes it, still finds the folder.
    ASSERT_TRUE(HostResolvePath(Upper(box.Root()) + "\\Scripts", host));
    EXPECT_EQ(host, box.Native("scripts"));
    // What does not exist yet keeps its spelling, below the part that does.
    ASSERT_TRUE(HostResolvePath(box.Root() + "\\SCRIPTS\\NewDir\\New.TXT", host));
    EXPECT_EQ(host, box.Native("scripts/NewDir/New.TXT"));
    // "." and ".." stay in the result as components rather than being folded, and "AI" after ".."
    // is still matched to "Ai".
    ASSERT_TRUE(HostResolvePath(box.Root() + "\\scripts\\.\\AI\\..\\Ai\\MAIN.src", host));
    EXPECT_EQ(host, box.Native("scripts/./Ai/../Ai/main.src"));
}

TEST(HostResolve, OfSeveralSpellingsTheFirstInByteOrderWins)
{
    FileSandbox box;
    box.Write("Data/x.txt", "lower");
    box.Write("DATA/x.txt", "upper");
    std::string host;
    // On a case-sensitive disk "Data" and "DATA" can both exist. "DATA" sorts first because 'A'
    // (0x41) is below 'a' (0x61), so "data" resolves there.
    ASSERT_TRUE(HostResolvePath(box.Root() + "\\data\\X.TXT", host));
    EXPECT_EQ(host, box.Native("DATA/x.txt"));
    // The exact spelling always comes first.
    ASSERT_TRUE(HostResolvePath(box.Root() + "\\Data\\x.txt", host));
    EXPECT_EQ(host, box.Native("Data/x.txt"));
}

TEST(HostResolve, DriveLettersHaveNoPlaceHere)
{
    std::string host;
    errno = 0;
    // A drive-letter path fails with ENOENT on this platform, and an empty path fails too.
    EXPECT_FALSE(HostResolvePath("C:\\GAME\\A.TXT", host));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(HostResolvePath("", host));
}

TEST(HostFiles, ListingMarksLinksAndNeverCallsThemDirectories)
{
    FileSandbox box;
    box.MakeDir("real");
    ASSERT_TRUE(box.Link("link", box.Path("real"), true));
    std::vector<zTHostDirEntry> entries;
    ASSERT_TRUE(HostListDirectory(box.Root(), entries));
    ASSERT_EQ(Names(entries), (Strings{"link", "real"}));
    // entries is indexed directly, so this relies on HostListDirectory returning entries already
    // in name order. The link to "real" is marked isLink and not isDirectory, while the folder
    // itself is the reverse.
    EXPECT_TRUE(entries[0].isLink);
    EXPECT_FALSE(entries[0].isDirectory);
    EXPECT_FALSE(entries[1].isLink);
    EXPECT_TRUE(entries[1].isDirectory);
}

#else

TEST(HostResolve, WindowsPathsPassAsTheyAre)
{
    std::string host;
    ASSERT_TRUE(HostResolvePath("C:\\Game\\Scripts\\MAIN.SRC", host));
    // The path comes back unchanged, drive letter and letter case included.
    EXPECT_EQ(host, "C:\\Game\\Scripts\\MAIN.SRC");
}

// The code page (1252) holds none of A with a macron or a breve, Omega, omicron with a tonos or
// a CJK sign: the narrow listing gives the first four as "A" or "O" (best fit). Listed, each
// neighbour holds '?' where the code page has no letter, so that none passes for A.MAN or O.MAN.
TEST(HostFiles, ANameTheCodePageCannotHoldNeverPassesForAnother)
{
    FileSandbox box;
    box.Write("d/A.MAN", "a");
    box.Write("d/O.MAN", "o");
    for (const wchar_t* name : {L"\u0100.MAN", L"\u0102.MAN", L"\u03A9.MAN", L"\u038C.MAN", L"x\u4E2D.MAN"})
        std::ofstream(box.Path("d") / name) << "neighbour";
    std::vector<zTHostDirEntry> entries;
    ASSERT_TRUE(HostListDirectory(box.Native("d"), entries));
    EXPECT_EQ(Names(entries), (Strings{"?.MAN", "?.MAN", "?.MAN", "?.MAN", "A.MAN", "O.MAN", "x?.MAN"}));
    std::vector<zTHostDirEntry> found;
    // The mask finds only the real A.MAN, even though the neighbours' best-fit narrow forms would
    // read "A.MAN".
    EXPECT_TRUE(HostFindFiles(box.Native("d") + "\\A.*", found));
    EXPECT_EQ(Names(found), (Strings{"A.MAN"}));
}

// A file another program holds (opened without sharing) is in use for every step that meets it,
// on a helper thread of a flush too; a name the system refuses for what it is (a folder) is not.
TEST(HostFiles, EveryStepThatMeetsAHeldFileSaysItIsInUse)
{
    FileSandbox box;
    box.Write("held.d", "older");
    box.Write("new.d", "new");
    box.MakeDir("folder.d");
    const std::string written = box.Native("new.d");
    const std::string fresh = box.Native("fresh.d");
    // Opens and at once closes the file, reporting only whether HostOpenFile succeeded.
    const auto opens = [](const std::string& path, const char* mode) {
        std::FILE* file = HostOpenFile(path, mode);
        if (file)
            std::fclose(file);
        return file != nullptr;
    };
    struct Case {
        const char* step;
        std::function<bool(const std::string& target)> run;
    };
    // Each case runs one file-layer step on the target path and returns whether it succeeded. The
    // same table is reused below on a folder.
    const Case cases[] = {
        {"open to read", [&](const std::string& target) { return opens(target, "rb"); }},
        {"open to write", [&](const std::string& target) { return opens(target, "r+b"); }},
        {"copy into", [&](const std::string& target) { return HostCopyInPlace(written, target); }},
        {"copy from", [&](const std::string& target) { return HostCopyToNewFile(target, fresh); }},
        {"remove", [&](const std::string& target) { return HostRemoveFile(target); }},
        {"rename", [&](const std::string& target) { return HostRename(target, fresh); }},
        {"replace",
         [&](const std::string& target) {
             zTHostKeptFiles kept;
             return HostReplaceFile(written, target, kept);
         }},
        {"flush among many",
         [&](const std::string& target) {
             // The held file is the last of 40 paths; the other 39 name the same free file.
             std::vector<std::string> paths(40, written);
             paths.back() = target;
             std::string failed;
             return HostFlushFiles(paths, failed);
         }},
    };
    // _SH_DENYRW refuses both reading and writing to every other open while this handle lives, so
    // each step below meets a sharing refusal.
    const int held = _sopen(box.Native("held.d").c_str(), _O_RDONLY | _O_BINARY, _SH_DENYRW);
    ASSERT_NE(held, -1);
    for (const Case& c : cases) {
        errno = 0;
        // Every step must fail and set errno to HOST_ERRNO_IN_USE.
        EXPECT_FALSE(c.run(box.Native("held.d"))) << c.step;
        EXPECT_EQ(errno, HOST_ERRNO_IN_USE) << c.step;
    }
    _close(held);
    // With the handle closed, a folder is refused with EACCES, not the in-use code.
    for (const char* step : {"open to write", "copy into"}) {
        const auto c = std::find_if(std::begin(cases), std::end(cases), [&](const Case& each) { return each.step == step; });
        errno = 0;
        EXPECT_FALSE(c->run(box.Native("folder.d"))) << step;
        EXPECT_EQ(errno, EACCES) << step;
    }
    // Nothing changed the held file, and the failed copy and rename left no "fresh.d".
    EXPECT_EQ(box.Read("held.d"), "older");
    EXPECT_FALSE(box.Exists("fresh.d"));
}

#endif

#ifndef _WIN32
// A process forked from this one (one way a portable program starts another) goes on with a copy
// of its state: the names it draws next are still its own, none of them one this process draws.
TEST(HostNames, AForkedProcessDrawsNamesOfItsOwn)
{
    // Each entry is the drawn digits plus a newline, 9 bytes in all, which the loops below step
    // through as 8 digits at a time.
    const auto draw = [](int count) {
        std::string digits;
        for (int i = 0; i < count; ++i)
            digits += HostBesideDigits(HostNameBeside("a.d", ".tmp")) + "\n";
        return digits;
    };
    // The first draw happens before the fork, so whatever state the names come from is set up in
    // the parent and copied into the child.
    draw(1);
    int fromChild[2];
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const std::string digits = draw(64);
        // The child exits with 0 only if the whole string went into the pipe. _exit skips the
        // copied test framework's exit handlers.
        _exit(write(fromChild[1], digits.data(), digits.size()) == static_cast<ssize_t>(digits.size()) ? 0 : 1);
    }
    // The parent closes its write end, so read reports end of file once the child's end closes.
    close(fromChild[1]);
    std::string childDigits;
    char buffer[512];
    for (ssize_t got; (got = read(fromChild[0], buffer, sizeof buffer)) > 0;)
        childDigits.append(buffer, static_cast<std::size_t>(got));
    close(fromChild[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A nonzero exit or a signal means the child's names did not arrive complete.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::set<std::string> ours;
    const std::string digits = draw(64);
    for (std::size_t at = 0; at < digits.size(); at += 9)
        ours.insert(digits.substr(at, 8));
    // The parent's next 64 names must differ among themselves.
    ASSERT_EQ(ours.size(), 64u);
    ASSERT_EQ(childDigits.size(), digits.size());
    // No name the child drew may appear among the parent's next 64.
    for (std::size_t at = 0; at < childDigits.size(); at += 9)
        EXPECT_EQ(ours.count(childDigits.substr(at, 8)), 0u) << childDigits.substr(at, 8);
}
#endif

} // namespace
