// Root directory, direct access, emptying a folder and making the decompiler's folders.
#include <gtest/gtest.h>

#include <cstdio>

#include "DirectoryTools.h"
#include "FileSandbox.h"
#include "HostFileSystem.h"
#include "ImmutableFlag.h"
#include "ReporterCapture.h"
#include "zERROR.h"
#include "zFILE_VDFS.h"
#include "zFileSystem.h"

namespace {

using Strings = std::vector<std::string>;

// Keeps a file from being deleted while it lives: held open as another program holds it
// under Windows; elsewhere made immutable, which only a privileged process may do.
class UndeletableFile {
public:
    // On Windows an open handle stops deletion; elsewhere SetImmutableFlag reports whether the
    // flag could be set, and that result is what the bool conversion gives.
    explicit UndeletableFile(const std::string& path) : path(path)
    {
#ifdef _WIN32
        held = std::fopen(path.c_str(), "rb");
#else
        held = SetImmutableFlag(path, true);
#endif
    }
    // Undoes only what the constructor achieved, so a failed setup leaves the file untouched.
    ~UndeletableFile()
    {
#ifdef _WIN32
        if (held)
            std::fclose(held);
#else
        if (held)
            SetImmutableFlag(path, false);
#endif
    }
    // Copying is forbidden so the handle is closed, or the flag cleared, exactly once.
    UndeletableFile(const UndeletableFile&) = delete;
    UndeletableFile& operator=(const UndeletableFile&) = delete;
    explicit operator bool() const { return held; }

private:
#ifdef _WIN32
    std::FILE* held = nullptr;
#else
    bool held = false;
#endif
    // Kept to clear the immutable flag in the destructor.
    std::string path;
};

// The globals touched here outlive a test, so SetUp saves the root and working directory and
// TearDown restores or clears them all.
class DirectoryTools : public ReporterCapture {
protected:
    void SetUp() override
    {
        ReporterCapture::SetUp();
        savedRoot = g_rootDirectory;
        processDir = HostGetCurrentDir();
    }
    void TearDown() override
    {
        // DirectFileAccess can change the working directory, so it is restored before the globals
        // are reset.
        HostChangeDir(processDir);
        g_rootDirectory = savedRoot;
        g_directFileAccessDir.clear();
        g_directFileAccessCount = 0;
        // Tests point this at arrays local to the test body, which are gone once the test returns.
        g_decompileFolders = nullptr;
        ReporterCapture::TearDown();
    }

    // A folder with the build's outputs at the top and more of the same below.
    void FillProject() const
    {
        // The tests expect the upper-level .dat, .tvp, .BIN and .csl files kept with keep set,
        // while .d, .txt and .src go, and so does AI although it holds b.dat.
        for (const char* name : {"Varnok.dat", "Proj.tvp", "OU.BIN", "ou.csl", "a.d", "notes.txt", "Varnok.src"})
            box.Write(name, name);
        box.Write("AI/b.dat", "nested output");
        box.Write("AI/Deeper/c.d", "c");
        box.Write("data.dat.old/inside.d", "kept with its folder");
    }

    FileSandbox box;
    zSTRING savedRoot;
    std::string processDir;
};

// The root is upper-cased and one trailing backslash dropped: "C:\Game\\" keeps its second; bytes
// above 0x7F pass unchanged and the empty root stays empty.
TEST_F(DirectoryTools, RootIsStoredInCapitalsWithoutItsLastBackslash)
{
    struct Case {
        const char* given;
        const char* stored;
    };
    const Case cases[] = {
        {"c:\\game\\", "C:\\GAME"},
        {"C:\\Game\\\\", "C:\\GAME\\"},
        {"d:\\Mods", "D:\\MODS"},
        // Cyrillic "Моды" in the ANSI code page stays as it is; the engine's case table would make it "Моеы".
        {"c:\\\xCC\xEE\xE4\xFB\\", "C:\\\xCC\xEE\xE4\xFB"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetRootDirectory(c.given), c.stored) << c.given;
        EXPECT_EQ(g_rootDirectory, c.stored) << c.given;
    }
}

#ifndef _WIN32
// Only on case-sensitive hosts: the upper-cased root and path must still open the lower- and
// mixed-case file on disk.
TEST_F(DirectoryTools, CapitalisedRootStillFindsTheProject)
{
    box.Write("scripts/Main.src", "list");
    SetRootDirectory(box.Root() + "\\");
    zFILE_VDFS list("\\SCRIPTS\\MAIN.SRC");
    ASSERT_EQ(list.Open(false), 0);
    zSTRING line;
    list.ReadLine(line);
    EXPECT_EQ(line, "list");
}
#endif

TEST_F(DirectoryTools, DirectAccessWithoutAFolderStaysWhereItIs)
{
    // With no folder set, the count rises and the working directory stays put.
    DirectFileAccess(true);
    EXPECT_EQ(g_directFileAccessCount, 1);
    EXPECT_EQ(HostGetCurrentDir(), processDir);
    DirectFileAccess(false);
    EXPECT_EQ(g_directFileAccessCount, 0);
    EXPECT_TRUE(Texts().empty());

    // Every call in excess warns and leaves the count at 0.
    DirectFileAccess(false);
    DirectFileAccess(false);
    EXPECT_EQ(g_directFileAccessCount, 0);
    EXPECT_EQ(Texts(), (Strings{"Warning: Unexpected DirectFileAccess(false)", "Warning: Unexpected DirectFileAccess(false)"}));

    g_rootDirectory = "C:\\PROJ";
    zSTRING pattern = "\\AI\\*.d";
    // A pattern starting with a backslash gets the root in front; a relative pattern is left as it
    // is; both calls raise the count.
    DirectFileAccessIn(true, pattern);
    EXPECT_EQ(pattern, "C:\\PROJ\\AI\\*.d");
    zSTRING relative = "AI\\*.d";
    DirectFileAccessIn(true, relative);
    EXPECT_EQ(relative, "AI\\*.d");
    EXPECT_EQ(g_directFileAccessCount, 2);
}

TEST_F(DirectoryTools, DirectAccessChangesIntoItsFolderOrEndsTheJob)
{
    box.MakeDir("direct");
    g_directFileAccessDir = box.Native("direct");
    DirectFileAccess(true);
    EXPECT_TRUE(std::filesystem::equivalent(HostGetCurrentDir(), box.Path("direct")));
    HostChangeDir(processDir);

    g_directFileAccessDir = box.Native("missing");
    // The count is raised before the change fails, then the error is reported and zTFatalAbort
    // thrown, leaving the working directory where it was.
    EXPECT_THROW(DirectFileAccess(true), zTFatalAbort);
    EXPECT_EQ(g_directFileAccessCount, 2);
    EXPECT_EQ(HostGetCurrentDir(), processDir);
    EXPECT_EQ(Texts()[0], "Error: Couldn't change to directory: " + box.Native("missing"));
}

TEST_F(DirectoryTools, KeepSparesTheBuildOutputsAtTheTopOnly)
{
    FillProject();
    // Returns 0 and leaves the working directory as it found it.
    EXPECT_EQ(RemoveDirTree(box.Root(), true), 0);
    for (const char* kept : {"Varnok.dat", "Proj.tvp", "OU.BIN", "ou.csl", "data.dat.old/inside.d"})
        EXPECT_TRUE(box.Exists(kept)) << kept;
    for (const char* gone : {"a.d", "notes.txt", "Varnok.src", "AI"})
        EXPECT_FALSE(box.Exists(gone)) << gone;
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(HostGetCurrentDir(), processDir);
}

TEST_F(DirectoryTools, WithoutKeepEverythingGoesButTheFolder)
{
    FillProject();
    box.MakeReadOnly("a.d");
    box.MakeReadOnly("AI/Deeper/c.d");
    // Read-only files at any depth are removed too; only the folder itself remains and the call
    // returns true.
    EXPECT_TRUE(ClearDirectory(box.Root() + "\\", false));
    std::vector<zTHostDirEntry> left;
    ASSERT_TRUE(HostListDirectory(box.Root(), left));
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(box.Exists(""));
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(HostGetCurrentDir(), processDir);
}

// A file that cannot be deleted keeps its folder: both failures are told, naming what
// stayed, and the walk goes on with the entries after them.
TEST_F(DirectoryTools, AFolderThatCannotBeRemovedIsToldAndTheWalkGoesOn)
{
    box.Write("AI/held.d", "held");
    box.Write("AI/other.d", "other");
    box.Write("Story/b.d", "b");
    box.Write("z.d", "z");
    UndeletableFile held(box.Native("AI/held.d"));
    // On Unix only a privileged process can set the immutable flag, so the test is skipped
    // otherwise.
    if (!held)
        GTEST_SKIP() << "this process cannot keep a file from being deleted";

    // Still returns 0 although a file and its folder remain.
    EXPECT_EQ(RemoveDirTree(box.Root(), false), 0);
    EXPECT_EQ(box.Read("AI/held.d"), "held");
    for (const char* gone : {"AI/other.d", "Story", "z.d"})
        EXPECT_FALSE(box.Exists(gone)) << gone;
    const Strings texts = Texts();
    ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);
    // The part between the prefix and the quoted native path depends on the host's error text, so
    // only the start and end of each message are compared.
    const struct {
        const char* word;
        std::string name;
    } told[] = {{" in Remove file \"", box.Native("AI/held.d")}, {" in Remove directory \"", box.Native("AI")}};
    for (int i = 0; i < 2; ++i) {
        const std::string& text = texts[static_cast<std::size_t>(i)];
        EXPECT_EQ(text.rfind("Error: zDISK: ", 0), 0u) << text;
        const std::string end = told[i].word + told[i].name + "\"";
        EXPECT_TRUE(text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0) << text;
    }
}

// A link to a folder and a link to a file are removed as links; the targets outside the tree keep
// their contents.
TEST_F(DirectoryTools, LinksAreRemovedAndTheirTargetsLeftAlone)
{
    FileSandbox outside;
    outside.Write("precious/keep.txt", "mine");
    outside.Write("single.txt", "also mine");
    box.MakeDir("project/sub");
    box.Write("project/a.d", "a");
    if (!box.Link("project/linkdir", outside.Path("precious"), true) ||
        !box.Link("project/sub/linkfile", outside.Path("single.txt"), false))
        GTEST_SKIP() << "this system makes no symbolic links";

    EXPECT_EQ(RemoveDirTree(box.Native("project"), false), 0);
    EXPECT_FALSE(box.Exists("project/linkdir"));
    EXPECT_FALSE(box.Exists("project/sub"));
    EXPECT_FALSE(box.Exists("project/a.d"));
    EXPECT_EQ(outside.Read("precious/keep.txt"), "mine");
    EXPECT_EQ(outside.Read("single.txt"), "also mine");
    EXPECT_TRUE(Texts().empty());
}

// Each host's root forms are refused, while the sandbox folder is accepted with or without its
// trailing backslash.
TEST_F(DirectoryTools, RootsRelativeAndDottedPathsAreRefused)
{
    // Roots are only ever asked about: handing one over would, with a broken check, wipe a disk.
#ifdef _WIN32
    const Strings roots = {"\\", "/", "C:\\", "C:", "c:/", "Z:\\\\", "\\\\server\\share", "\\\\server\\share\\"};
#else
    const Strings roots = {"\\", "/", "//", "/\\"};
#endif
    for (const std::string& root : roots)
        EXPECT_FALSE(CanRemoveDirTree(root)) << root;
    EXPECT_TRUE(CanRemoveDirTree(box.Root()));
    EXPECT_TRUE(CanRemoveDirTree(box.Root() + "\\"));

    box.Write("sub/x.d", "x");
    box.Write("y.d", "y");
    const Strings refused = {"", box.Root() + "\\sub\\..", box.Native("sub") + "\\.", "tavrelin-missing", "tavrelin-missing\\folder"};
    // Empty, dotted and missing relative paths are refused by all three calls, which together
    // leave exactly two messages; the first quotes the path unless it is empty.
    for (const std::string& path : refused) {
        host.Clear();
        EXPECT_FALSE(CanRemoveDirTree(path)) << path;
        EXPECT_EQ(RemoveDirTree(path, false), zERR_FILE_INVALID) << path;
        EXPECT_FALSE(ClearDirectory(path, false)) << path;
        ASSERT_EQ(Texts().size(), 2u) << path;
        const std::string named = path.empty() ? "" : " \"" + path + "\"";
        EXPECT_EQ(Texts()[0], "Error: zDISK: Invalid flag or pmode argument. (EINVAL) in Remove directory" + named);
    }
    // Nothing inside the sandbox was touched by the refused calls.
    EXPECT_EQ(box.Read("sub/x.d"), "x");
    EXPECT_EQ(box.Read("y.d"), "y");
    EXPECT_EQ(HostGetCurrentDir(), processDir);
}

TEST_F(DirectoryTools, DirectoryListIsMadeInOrderUpToAHundred)
{
    const char* const folders[] = {"_Intern", "AI", "AI\\FAI", "Story\\B", nullptr};
    g_decompileFolders = folders;
    // Folders are made in list order, so "Story\B" fails quietly because its parent is not listed,
    // and the call still returns true.
    EXPECT_TRUE(CreateDirList(box.Root()));
    for (const char* made : {"_Intern", "AI", "AI/FAI"})
        EXPECT_TRUE(box.Exists(made)) << made;
    EXPECT_FALSE(box.Exists("Story"));  // its parent is not in the list
    EXPECT_TRUE(CreateDirList(box.Root() + "\\"));  // again: existing folders are passed over

    std::vector<std::string> names;
    // The pointers taken below stay valid because names is not changed after they are taken.
    for (int i = 0; i < 101; ++i)
        names.push_back("d" + std::to_string(i));
    std::vector<const char*> many;
    for (const std::string& name : names)
        many.push_back(name.c_str());
    many.push_back(nullptr);
    g_decompileFolders = many.data();
    // The first call, on a folder that does not exist yet, still returns true; after the folder is
    // made, only the first hundred entries are created.
    EXPECT_TRUE(CreateDirList(box.Native("many")));
    box.MakeDir("many");
    EXPECT_TRUE(CreateDirList(box.Native("many")));
    EXPECT_TRUE(box.Exists("many/d99"));
    EXPECT_FALSE(box.Exists("many/d100"));
    EXPECT_TRUE(Texts().empty());
}

} // namespace
