// The source list: its file form, read and written in the project folder, and the lookups
// that tell whether a file belongs to the project.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CException.h"
#include "CSolutionConfig.h"
#include "CSrcManager.h"
#include "DiskFlushFault.h"
#include "FolderNames.h"
#include "HeldFile.h"

namespace {

class SrcManagerTest : public ::testing::Test {
protected:
    std::string root, solution, project;
    CSrcManager& src = *GetSrcManager();

    void SetUp() override
    {
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        root = std::string(temp) + "tavrelin-src-" + std::to_string(::GetCurrentProcessId()) + "\\";
        solution = root + "SolMod\\";
        project = solution + "PrjMenu\\";
        for (const std::string& folder : {root, solution, project})
            ::CreateDirectoryA(folder.c_str(), nullptr);
        g_solutionConfig.ProjectsRoot = root.c_str();
        g_solutionConfig.SolutionName = "Mod";
        g_solutionConfig.ProjectName = "Menu";
        src.RemoveAll();
    }
    void TearDown() override
    {
        src.RemoveAll();
        for (const std::string& name : NamesIn(project))
            ::DeleteFileA((project + name).c_str());
        for (const std::string& folder : {project, solution, root})
            ::RemoveDirectoryA(folder.c_str());
        g_solutionConfig.ProjectsRoot.Empty();
        g_solutionConfig.SolutionName.Empty();
        g_solutionConfig.ProjectName.clear();
    }
    void WriteList(const std::string& bytes)
    {
        std::ofstream(project + "Menu.src", std::ios::binary) << bytes;
    }
    std::string ListBytes()
    {
        std::ifstream in(project + "Menu.src", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    std::vector<std::string> Entries()
    {
        std::vector<std::string> entries;
        for (int i = 0; i < src.GetCount(); ++i)
            entries.push_back(std::string(src.GetAt(i)));
        return entries;
    }
};

const char kHeader[] = "// Tavrelin workspace file\r\n// WARNING: DO NOT EDIT OR DELETE THIS FILE!\r\n\r\n";

TEST_F(SrcManagerTest, ReadingSkipsCommentsAndEmptyLinesAndKeepsTheRestAsItStands)
{
    struct Case {
        const char* bytes;
        std::vector<std::string> entries;
    } cases[] = {
        {"//comment\r\n\r\nA.d\r\n  B.d\r\n", {"A.d", "  B.d"}},
        {"// Tavrelin workspace file\nStory\\Main.d\n*.d\nFight.src", {"Story\\Main.d", "*.d", "Fight.src"}},
        {"/ one slash\r\n/\r\nx //y\r\n", {"/ one slash", "/", "x //y"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        WriteList(c.bytes);
        src.ReadSrcList();
        EXPECT_EQ(Entries(), c.entries) << c.bytes;
    }
}

TEST_F(SrcManagerTest, TheListIsFoundInTheProjectFolderWhateverTheCurrentDirectory)
{
    WriteList("A.d\r\n");
    char current[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, current);
    ::SetCurrentDirectoryA(root.c_str());
    src.ReadSrcList();
    ::SetCurrentDirectoryA(current);
    EXPECT_EQ(Entries(), std::vector<std::string>{"A.d"});
    EXPECT_EQ(std::string(src.GetPath()), project + "Menu.src");
}

TEST_F(SrcManagerTest, WritingPutsTheHeaderFirstAndSurvivesRoundsUnchanged)
{
    WriteList("//x\r\nA.d\r\n");
    src.ReadSrcList();
    src.InsertAt(1, CString("B.d"));
    ASSERT_TRUE(src.WriteSrcList());
    const std::string golden = std::string(kHeader) + "A.d\r\nB.d\r\n";
    EXPECT_EQ(ListBytes(), golden);
    src.ReadSrcList();
    ASSERT_TRUE(src.WriteSrcList());
    EXPECT_EQ(ListBytes(), golden);
}

// A damaged list goes back as it was read: no line is cut short, none runs into the next.
TEST_F(SrcManagerTest, EveryEntryIsWrittenBackByteForByteWhateverItHolds)
{
    const std::string entries[] = {
        std::string("\0junk\x9f\xff", 7),             // binary, NUL first
        std::string("Story\\Bad\0Name.d", 16),        // NUL inside
        "Story\\Missing.d",                           // the entry after it
        "Items\\Gr\xf6\xdf" "e.d",                    // code page 1252
        "Old\rMac.d",                                 // a lone CR
        "Long\\" + std::string(5000, 'y') + ".d",
    };
    std::string lines;
    for (const std::string& entry : entries)
        lines += entry + "\r\n";
    WriteList(kHeader + lines);
    src.ReadSrcList();
    ASSERT_EQ(src.GetCount(), 6);
    ASSERT_TRUE(src.WriteSrcList());
    EXPECT_EQ(ListBytes(), kHeader + lines);
}

TEST_F(SrcManagerTest, AMissingListReadsEmptyAndIsMadeByTheNextWrite)
{
    src.ReadSrcList();
    EXPECT_EQ(src.GetCount(), 0);
    src.InsertAt(0, CString("A.d"));
    ASSERT_TRUE(src.WriteSrcList());
    EXPECT_EQ(ListBytes(), std::string(kHeader) + "A.d\r\n");
}

TEST_F(SrcManagerTest, AListThatCannotBeWrittenStaysAsItWasOnDisk)
{
    GetSrcManager()->RemoveAll();
    CSrcManager fresh;
    EXPECT_FALSE(fresh.WriteSrcList());  // never read: no path to write to

    WriteList("A.d\r\n");
    src.ReadSrcList();
    src.RemoveAll();
    {
        // Held open without leave to delete it, the list cannot be replaced.
        HeldFile held(project + "Menu.src", FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
        ASSERT_TRUE(held.IsOpen());
        EXPECT_FALSE(src.WriteSrcList());
    }
    EXPECT_EQ(ListBytes(), "A.d\r\n");
    EXPECT_EQ(NamesIn(project), std::set<std::string>{"Menu.src"}) << "nothing is left beside";

    // Made, but the disk cannot take its bytes: nothing is left beside.
    {
        DiskFlushFault disk;
        ASSERT_TRUE(disk.IsSet());
        EXPECT_FALSE(src.WriteSrcList());
    }
    EXPECT_EQ(ListBytes(), "A.d\r\n");
    EXPECT_EQ(NamesIn(project), std::set<std::string>{"Menu.src"}) << "nothing is left beside";
}

TEST_F(SrcManagerTest, AListThatWasThereButNotReadIsNotWrittenOverByTheEmptyOne)
{
    WriteList("A.d\r\nB.d\r\n");
    {
        // Another program has it open without sharing while the project is read.
        HeldFile held(project + "Menu.src", 0, 0);
        ASSERT_TRUE(held.IsOpen());
        src.ReadSrcList();
    }
    EXPECT_EQ(src.GetCount(), 0);
    src.InsertAt(0, CString("C.d"));
    CFileException error;
    EXPECT_FALSE(src.WriteSrcList(&error));
    EXPECT_EQ(std::string(error.m_strFileName), project + "Menu.src");
    // The other program has let go: the reason is the read's, which a write's reason would hide.
    EXPECT_EQ(std::string(error.GetErrorText()),
              "'" + project + "Menu.src' could not be read when it was opened, so it is left as it is on the disk.");
    EXPECT_EQ(ListBytes(), "A.d\r\nB.d\r\n");

    // Read again once it is free, it is the project's list once more.
    src.ReadSrcList();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"A.d", "B.d"}));
    EXPECT_TRUE(src.WriteSrcList());
    EXPECT_EQ(ListBytes(), std::string(kHeader) + "A.d\r\nB.d\r\n");
}

// The list file is the user's too: what an editor or another program put there since the project
// read or wrote it is taken, or left on the disk, never written over without a word.
TEST_F(SrcManagerTest, AListChangedOnTheDiskIsTakenOrLeftNeverWrittenOver)
{
    const struct {
        const char* what;
        const char* outside;  // the file's bytes, changed outside after the read; null: deleted
        bool ownChange;       // the project adds C.d to its list meanwhile
        CSrcManager::OutsideChange change;
        std::vector<std::string> entries;  // the project's list after TakeOutsideChange
        bool writes;                      // WriteSrcList then replaces the file (else it keeps its bytes)
    } cases[] = {
        {"unchanged", "A.d\r\n", false, CSrcManager::kNoOutsideChange, {"A.d"}, true},
        {"an entry added outside", "A.d\r\nB.d\r\n", false, CSrcManager::kTaken, {"A.d", "B.d"}, true},
        {"emptied outside", "// nothing\r\n", false, CSrcManager::kTaken, {}, true},
        {"a comment added outside", "// keep A first\r\nA.d\r\n", false, CSrcManager::kNoOutsideChange, {"A.d"},
         true},
        {"deleted outside", nullptr, false, CSrcManager::kNoOutsideChange, {"A.d"}, true},
        {"changed outside to what the project now holds", "A.d\r\nC.d\r\n", true, CSrcManager::kNoOutsideChange,
         {"A.d", "C.d"}, true},
        {"changed on both sides", "A.d\r\nB.d\r\n", true, CSrcManager::kBothChanged, {"A.d", "C.d"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteList("A.d\r\n");
        src.ReadSrcList();
        if (c.ownChange)
            src.InsertAt(1, CString("C.d"));
        if (c.outside)
            WriteList(c.outside);
        else
            ::DeleteFileA((project + "Menu.src").c_str());
        EXPECT_EQ(src.TakeOutsideChange(), c.change);
        EXPECT_EQ(Entries(), c.entries);
        CFileException error;
        EXPECT_EQ(src.WriteSrcList(&error) != FALSE, c.writes);
        if (c.writes) {
            std::string golden = kHeader;
            for (const std::string& entry : c.entries)
                golden += entry + "\r\n";
            EXPECT_EQ(ListBytes(), golden);
        } else {
            EXPECT_EQ(ListBytes(), c.outside);
            EXPECT_EQ(std::string(error.GetErrorText()),
                      "'" + project + "Menu.src' was changed on the disk since the program read it, so it is left as it is.");
        }
    }
}

TEST_F(SrcManagerTest, ChangedOnBothSidesTheUserChoosesWhichListStays)
{
    for (const bool takeDisk : {true, false}) {
        SCOPED_TRACE(takeDisk ? "the disk's" : "the project's");
        WriteList("A.d\r\n");
        src.ReadSrcList();
        src.InsertAt(1, CString("C.d"));
        WriteList("A.d\r\nB.d\r\n");
        ASSERT_EQ(src.TakeOutsideChange(), CSrcManager::kBothChanged);
        if (takeDisk)
            src.TakeDiskList();
        else
            src.KeepOwnList();
        const std::vector<std::string> kept = takeDisk ? std::vector<std::string>{"A.d", "B.d"}
                                                       : std::vector<std::string>{"A.d", "C.d"};
        EXPECT_EQ(Entries(), kept);
        ASSERT_TRUE(src.WriteSrcList());
        EXPECT_EQ(ListBytes(), std::string(kHeader) + kept[0] + "\r\n" + kept[1] + "\r\n");
        // What it wrote is what it knows: the next write asks nothing.
        EXPECT_EQ(src.TakeOutsideChange(), CSrcManager::kNoOutsideChange);
    }
}

TEST_F(SrcManagerTest, LookupsMatchWholeRelativePathsInAnyCase)
{
    src.InsertAt(0, CString("BA.d"));
    src.InsertAt(1, CString("A.d"));
    src.InsertAt(2, CString("Story\\B.d"));
    struct Case {
        const char* path;
        int index;
    } cases[] = {
        {"D:\\P\\Story\\B.d", 2}, {"d:\\p\\STORY\\b.D", 2}, {"D:\\P\\A.d", 1},   {"A.d", 1},
        {"D:\\P\\BA.d", 0},       {"D:\\P\\C.d", -1},       {"D:\\P\\XA.d", -1}, {"D:\\P\\Story\\B.dx", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(src.FindFile(c.path), c.index) << c.path;
        EXPECT_EQ(src.IsAbsent(c.path), c.index < 0) << c.path;
    }
}

TEST_F(SrcManagerTest, RemoveAndReplaceTakeTheEntryThatIsTheGivenPath)
{
    src.InsertAt(0, CString("BA.d"));
    src.InsertAt(1, CString("A.d"));
    src.InsertAt(2, CString("C.d"));
    src.RemoveFile("a.D");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"BA.d", "C.d"}));
    src.RemoveFile("Z.d");
    src.ReplaceFile("Z.d", "Y.d");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"BA.d", "C.d"}));
    src.ReplaceFile("BA.d", "Story\\BA.d");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Story\\BA.d", "C.d"}));
    src.RemoveFile("story\\ba.d");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"C.d"}));
}

}  // namespace
