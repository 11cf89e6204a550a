// The solution and project files: their bytes, the tree's expansion state, damaged and old
// files that change nothing, the write beside and replace, and the recent-solutions list.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CRecentProjectList.h"
#include "CSolutionConfig.h"
#include "CSolutionFile.h"
#include "FolderNames.h"
#include "HeldFile.h"
#include "CWinApp.h"
#include "CXTPPropExchange.h"
#include "DiskFlushFault.h"

namespace {

// A tree of named items; handles are the items' addresses.
struct Item {
    // Children are held by unique_ptr, so each Item keeps its address as the vector grows;
    // FakeTree hands those addresses out as handles.
    bool expanded = false;
    std::vector<std::unique_ptr<Item>> children;
    Item* Add(bool open = false)
    {
        children.push_back(std::make_unique<Item>());
        children.back()->expanded = open;
        return children.back().get();
    }
};

// Implements ITreeExpansion over Items as first-child and next-sibling walks, with each item's
// expanded flag read and set directly.
class FakeTree : public ITreeExpansion {
public:
    std::vector<std::unique_ptr<Item>> roots;
    Item* AddRoot(bool open = false)
    {
        roots.push_back(std::make_unique<Item>());
        roots.back()->expanded = open;
        return roots.back().get();
    }
    // Only the first root is ever reported; the tests build a single root, the project item.
    void* GetRoot() override { return roots.empty() ? nullptr : roots[0].get(); }
    void* GetChild(void* item) override
    {
        auto* it = static_cast<Item*>(item);
        return it->children.empty() ? nullptr : it->children[0].get();
    }
    void* GetNextSibling(void* item) override
    {
        auto* it = static_cast<Item*>(item);
        // An item with no parent is a root, so its siblings are found in roots.
        const auto& list = Parent(it) ? Parent(it)->children : roots;
        for (size_t i = 0; i + 1 < list.size(); ++i)
            if (list[i].get() == it)
                return list[i + 1].get();
        return nullptr;
    }
    bool IsExpanded(void* item) override { return static_cast<Item*>(item)->expanded; }
    void Expand(void* item) override { static_cast<Item*>(item)->expanded = true; }

private:
    // This is a recursive depth-first search. It returns nullptr both for a top-level item and for
    // an item not in the tree; in either case GetNextSibling searches roots.
    Item* Parent(Item* child, Item* in = nullptr)
    {
        const auto& list = in ? in->children : roots;
        for (const auto& c : list) {
            if (c.get() == child)
                return in;
            if (Item* p = Parent(child, c.get()))
                return p;
        }
        return nullptr;
    }
};

// Copies the int's four bytes in memory order, which is little-endian on Windows x86. For example,
// -1 becomes FF FF FF FF.
std::string Long(int v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file in binary; a missing file yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteAll(const std::string& path, const std::string& bytes)
{
    // Writes through a temporary binary stream that truncates any earlier content.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each test works in a tvsfile_test folder under the temp path. TearDown deletes every file that
// NamesIn lists there and then removes the folder itself.
class SolutionFileTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        dir = std::string(temp) + "tvsfile_test\\";
        ::CreateDirectoryA(dir.c_str(), nullptr);
    }
    void TearDown() override
    {
        for (const std::string& name : NamesIn(dir))
            ::DeleteFileA((dir + name).c_str());
        ::RemoveDirectoryA(dir.c_str());
    }
};

// "Version" "V1" then the nine SolutionInfo values in key order; platform 0 stays 0.
const std::string kSolutionFile = std::string("\x02" "V1") + std::string("\x02\x00", 2) + "\x01" "A" "\x02" "Bc" +
                                  "\x03" "Mod" + "\x02" "Bc" + Long(0) + Long(5) + Long(1) + Long(0) + Long(1) +
                                  Long(0);

TEST_F(SolutionFileTest, SolutionFileIsVersionThenSolutionInfo)
{
    CSolutionConfig config;
    config.Projects.Add("A");
    config.Projects.Add("Bc");
    config.SolutionName = "Mod";
    config.ProjectName = "Bc";
    config.Platform = zPLATFORM_FIRST_GAME;
    config.LevelMessage = 5;
    config.InsertSpace = 1;
    config.WarningUpperCase = 1;
    const std::string path = dir + "Mod.tvs";
    ASSERT_EQ(WriteExchangeFile(path.c_str(), [&](CXTPPropExchange* px) { ExchangeSolutionFile(px, config); }),
              SolutionFileResult::ok);
    EXPECT_EQ(ReadAll(path), kSolutionFile);
    // Only Mod.tvs remains after the write, so whatever is written beside it during the replace
    // must be gone by the time the call returns.
    EXPECT_EQ(NamesIn(dir), std::set<std::string>{"Mod.tvs"}) << "nothing is left beside";

    CSolutionConfig loaded;
    // The preset second platform must be overwritten by the stored 0, which loads back as
    // zPLATFORM_FIRST_GAME.
    loaded.Platform = zPLATFORM_SECOND_GAME;
    ASSERT_EQ(LoadSolutionInto(path.c_str(), loaded), SolutionFileResult::ok);
    EXPECT_EQ(loaded.Platform, zPLATFORM_FIRST_GAME);
    EXPECT_EQ(loaded.SolutionName, CString("Mod"));
    ASSERT_EQ(loaded.Projects.GetSize(), 2);
    EXPECT_EQ(loaded.Projects[0], CString("A"));
}

// Damaged or old files are refused whole: the record keeps every value it had.
TEST_F(SolutionFileTest, DamagedOrOldSolutionFilesChangeNothing)
{
    // The cases are a cut at 20 bytes (3 for the version, 2 for the count, 2, 3, 4 and 3 for the
    // strings, then 3 bytes into the platform value), a count of 0xFFFF followed by a single name,
    // an empty file, and the header "V0" in place of "V1".
    struct Case {
        const char* what;
        std::string bytes;
        SolutionFileResult result;
    } cases[] = {
        {"cut short", kSolutionFile.substr(0, 20), SolutionFileResult::damaged},
        {"huge project count", std::string("\x02" "V1") + std::string("\xFF\xFF", 2) + "\x01" "A",
         SolutionFileResult::damaged},
        {"empty", std::string(), SolutionFileResult::damaged},
        {"old version", std::string("\x02" "V0") + kSolutionFile.substr(3), SolutionFileResult::oldVersion},
    };
    const std::string path = dir + "Mod.tvs";
    for (const Case& c : cases) {
        WriteAll(path, c.bytes);
        // Every case starts from the same prefilled record, so any value the refused load changed
        // would show up.
        CSolutionConfig config;
        config.Projects.Add("Keep");
        config.SolutionName = "Old";
        config.ProjectName = "Keep";
        config.LevelMessage = 3;
        EXPECT_EQ(LoadSolutionInto(path.c_str(), config), c.result) << c.what;
        EXPECT_EQ(config.SolutionName, CString("Old")) << c.what;
        EXPECT_EQ(config.ProjectName, "Keep") << c.what;
        ASSERT_EQ(config.Projects.GetSize(), 1) << c.what;
        EXPECT_EQ(config.LevelMessage, 3) << c.what;
    }
    CSolutionConfig config;
    // A missing file is reported as damaged, the same result as an empty one.
    EXPECT_EQ(LoadSolutionInto((dir + "Missing.tvs").c_str(), config), SolutionFileResult::damaged);
}

TEST_F(SolutionFileTest, AFailedWriteKeepsTheOldFileAndIsReported)
{
    const std::string path = dir + "Mod.tvs";
    WriteAll(path, kSolutionFile);
    CSolutionConfig config;
    const auto write = [&] {
        return WriteExchangeFile(path.c_str(), [&](CXTPPropExchange* px) { ExchangeSolutionFile(px, config); });
    };
    {
        // Held open without leave to delete it, the file cannot be replaced.
        HeldFile held(path, FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
        ASSERT_TRUE(held.IsOpen());
        EXPECT_EQ(write(), SolutionFileResult::writeFailed);
    }
    EXPECT_EQ(ReadAll(path), kSolutionFile);
    EXPECT_EQ(NamesIn(dir), std::set<std::string>{"Mod.tvs"}) << "nothing is left beside";
    // So does a disk that cannot take the bytes, and nothing is left beside.
    {
        DiskFlushFault disk;
        ASSERT_TRUE(disk.IsSet());
        // While the disk fault is set, the write reports writeFailed, and the checks below show
        // the old bytes and the lone file name stay unchanged.
        EXPECT_EQ(write(), SolutionFileResult::writeFailed);
    }
    EXPECT_EQ(ReadAll(path), kSolutionFile);
    EXPECT_EQ(NamesIn(dir), std::set<std::string>{"Mod.tvs"}) << "nothing is left beside";
}

// Expansion numbering: an expanded item takes two numbers; collapsed children still count.
TEST_F(SolutionFileTest, ProjectFileCarriesInfoTreeStateAndDocuments)
{
    // The state is a list of numbers ended by -1. Items are counted project 0, Story 1, B.d 2,
    // Tools 3 and A.d 4; B.d under a collapsed Story still takes 2, so Tools is 3.
    struct Case {
        const char* what;
        bool project, story, tools;
        std::string state;
    } cases[] = {
        {"nothing open", false, false, false, Long(-1)},
        {"project", true, false, false, Long(0) + Long(-1)},
        {"project and first folder", true, true, false, Long(0) + Long(1) + Long(-1)},
        {"second folder after a collapsed one with a file", true, false, true, Long(0) + Long(3) + Long(-1)},
    };
    const std::string path = dir + "Music.tvp";
    for (const Case& c : cases) {
        FakeTree tree;
        // Every case builds the same shape: a project holding Story (with one file), Tools (empty)
        // and A.d, where only the case's flags mark items as expanded.
        Item* project = tree.AddRoot(c.project);
        project->Add(c.story)->Add();  // Story with B.d
        project->Add(c.tools);         // Tools, empty
        project->Add();                // A.d
        CSolutionConfig config;
        config.ProjectName = "Music";
        config.Decompilate = 1;
        config.TypeProject = 7;
        ASSERT_EQ(WriteExchangeFile(path.c_str(),
                                    [&](CXTPPropExchange* px) {
                                        // The documents callback writes one OpenFile string after
                                        // the tree state, and that string ends the file.
                                        ExchangeProjectFile(px, config, &tree, [](CXTPPropExchange* docs) {
                                            CString name = "a.d";
                                            PX_String(docs, "OpenFile", name);
                                        });
                                    }),
                  SolutionFileResult::ok);
        const std::string expected = std::string("\x02" "V1") + "\x05" "Music" + Long(1) + Long(7) + c.state +
                                     "\x03" "a.d";
        EXPECT_EQ(ReadAll(path), expected) << c.what;

        // The tree being loaded has the same shape but starts fully collapsed, so any item
        // expanded afterwards was expanded by the file.
        FakeTree fresh;
        Item* p = fresh.AddRoot();
        Item* story = p->Add();
        story->Add();
        Item* tools = p->Add();
        p->Add();
        CSolutionConfig loaded;
        CString opened;
        EXPECT_EQ(ReadExchangeFile(path.c_str(),
                                   [&](CXTPPropExchange* px) {
                                       return ExchangeProjectFile(px, loaded, &fresh, [&](CXTPPropExchange* docs) {
                                           PX_String(docs, "OpenFile", opened);
                                       });
                                   }),
                  SolutionFileResult::ok)
            << c.what;
        EXPECT_EQ(p->expanded, c.project) << c.what;
        EXPECT_EQ(story->expanded, c.story) << c.what;
        EXPECT_EQ(tools->expanded, c.tools) << c.what;
        EXPECT_EQ(loaded.TypeProject, 7) << c.what;
        EXPECT_EQ(opened, CString("a.d")) << c.what;
    }
}

TEST_F(SolutionFileTest, TreeStateOfALargerTreeIsReadToItsEndMark)
{
    // Stored for a tree with more items than the one loading it: values beyond are skipped, so
    // the "Documents" section after it stays in step; a state without its end mark is damaged.
    const std::string head = std::string("\x02" "V1") + "\x05" "Music" + Long(0) + Long(0);
    const std::string path = dir + "Music.tvp";
    // The first state expands the root (0), skips 9 and 12 for items the one-item tree lacks, and
    // stops at -1, so "b.d" is still read as the document. The second state has no -1, and the
    // load reports it as damaged.
    for (const auto& [state, result] : {std::pair{Long(0) + Long(9) + Long(12) + Long(-1), SolutionFileResult::ok},
                                        std::pair{Long(0) + Long(9), SolutionFileResult::damaged}}) {
        WriteAll(path, head + state + "\x03" "b.d");
        FakeTree tree;
        Item* p = tree.AddRoot();
        CSolutionConfig loaded;
        CString opened;
        EXPECT_EQ(ReadExchangeFile(path.c_str(),
                                   [&](CXTPPropExchange* px) {
                                       return ExchangeProjectFile(px, loaded, &tree, [&](CXTPPropExchange* docs) {
                                           PX_String(docs, "OpenFile", opened);
                                       });
                                   }),
                  result);
        if (result == SolutionFileResult::ok) {
            EXPECT_TRUE(p->expanded);
            EXPECT_EQ(opened, CString("b.d"));
        }
    }
}

TEST(SolutionPaths, ProjectsRootDropsFileAndSolutionFolder)
{
    // The result drops both the file name and the folder that holds it, and keeps the trailing
    // backslash; a bare file name gives an empty string.
    EXPECT_EQ(ProjectsRootFromSolutionPath("X:\\Root\\SolMod\\Mod.tvs"), CString("X:\\Root\\"));
    EXPECT_EQ(ProjectsRootFromSolutionPath("Mod.tvs"), CString());
}

TEST(RecentProjectList, MostRecentFirstWithoutDuplicatesAndFourInTheRegistry)
{
    std::unique_ptr<CWinApp> own;
    // A CWinApp is created only if none exists. SetRegistryKey points the profile calls below at a
    // registry key used only by this test.
    if (!AfxGetApp())
        own = std::make_unique<CWinApp>("RecentListTest");
    AfxGetApp()->SetRegistryKey("TavrelinRecentTest");
    CRecentProjectList list;
    for (const char* path : {"C:\\S\\a.tvs", "C:\\S\\b.tvs", "C:\\S\\c.tvs", "C:\\S\\d.tvs"})
        list.Add(path);
    // Before this call the list is d, c, b, a. The new path matches b when case is ignored, so the
    // old b entry is dropped and the new text goes on top, giving B, d, c, a.
    list.Add("c:\\s\\B.TVS");  // third, another case: moves to the top, the old one goes
    EXPECT_EQ(list[0], CString("c:\\s\\B.TVS"));
    EXPECT_EQ(list[1], CString("C:\\S\\d.tvs"));
    EXPECT_EQ(list[2], CString("C:\\S\\c.tvs"));
    EXPECT_EQ(list[3], CString("C:\\S\\a.tvs"));
    // Adding a new path gives e, B, d, c, and a is pushed off the end.
    list.Add("C:\\S\\e.tvs");  // a new one drops the oldest
    EXPECT_EQ(list[3], CString("C:\\S\\c.tvs"));
    // Removing index 1 drops B, leaving e, d, c and an empty last entry.
    list.Remove(1);
    EXPECT_EQ(list[1], CString("C:\\S\\d.tvs"));
    EXPECT_EQ(list[3], CString());
    list.WriteList();

    CRecentProjectList again;
    again.ReadList();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(again[i], list[i]) << i;
    // No Project4 value is written, and the test's key is deleted afterwards so later runs start
    // from an empty list.
    EXPECT_EQ(AfxGetApp()->GetProfileString("Recent Project List", "Project4", "none"), CString("none"));
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\TavrelinRecentTest");
}

}  // namespace
