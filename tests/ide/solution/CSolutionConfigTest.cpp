// The solution record: its folder rules, its project lookup and the byte form of its two
// sections in solution and project files.
#include <gtest/gtest.h>

#include <string>

#include "CArchive.h"
#include "CMemFile.h"
#include "CSolutionConfig.h"
#include "CTavrelinIdeServices.h"
#include "CXTPPropExchangeArchive.h"
#include "CXTPPropExchangeXMLNode.h"

namespace {

// Each test gets its own fresh CSolutionConfig, kept apart from the global g_solutionConfig that
// the folder test changes. Store and Load route a section through the archive-backed property
// exchange, so a test can compare the section's exact bytes.
class SolutionConfigTest : public ::testing::Test {
protected:
    CSolutionConfig config;

    // Stores a section into bytes, or loads it from them, through the archive exchange.
    template <class Exchange>
    std::string Store(Exchange exchange)
    {
        // The archive writes into this memory file. It is closed inside the inner scope so that
        // its buffered bytes reach the file before the length is read below; without Close the
        // copy could come out short.
        CMemFile file;
        {
            CArchive archive(&file, CArchive::store);
            CXTPPropExchangeArchive px(archive);
            exchange(&px);
            archive.Close();
        }
        // The file's whole length is copied out from its start, so the returned string holds every
        // byte the section stored and nothing else.
        const auto size = static_cast<UINT>(file.GetLength());
        std::string bytes(size, '\0');
        file.SeekToBegin();
        file.Read(&bytes[0], size);
        return bytes;
    }
    template <class Exchange>
    void Load(std::string bytes, Exchange exchange)
    {
        // The memory file reads straight from the string's buffer. The string is taken by value,
        // so it outlives the exchange. Reading past its end makes the archive throw, which the
        // cut-file test depends on.
        CMemFile file(reinterpret_cast<BYTE*>(&bytes[0]), static_cast<UINT>(bytes.size()));
        CArchive archive(&file, CArchive::load);
        CXTPPropExchangeArchive px(archive);
        exchange(&px);
    }
};

// Strings carry a one-byte length prefix and the project count is a two-byte little-endian 2. Then
// come "A", "Bc", the solution name "Mod" and the active project "Bc". Six four-byte values
// follow: platform 0 (zPLATFORM_FIRST_GAME), level 5, InsertSpace 1, WarningReturnValue 0,
// WarningUpperCase 1 and CorrectUpperCase 0.
const std::string kSolutionBytes = std::string("\x02\x00", 2) + "\x01" "A" "\x02" "Bc"  // projects
                                   + "\x03" "Mod" + "\x02" "Bc"                           // names
                                   + std::string("\x00\x00\x00\x00", 4)                   // platform 0
                                   + std::string("\x05\x00\x00\x00", 4)                   // level
                                   + std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8)   // spaces, return value
                                   + std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8);  // upper case, correct

// A fresh record: no solution, no project, no job, every number 0 and every text empty; the
// engine side's own defaults (level 8, language 1033) are not the record's.
TEST_F(SolutionConfigTest, AFreshRecordHoldsZerosAndEmptyTexts)
{
    // Each field is paired with its name, so a failing row reports which field it was. The atomic
    // members are read through load().
    const struct {
        const char* field;
        long long value;
    } numbers[] = {
        {"Platform", config.Platform},
        {"Decompilate", config.Decompilate},
        {"TypeProject", config.TypeProject},
        {"WarningReturnValue", config.WarningReturnValue},
        {"WarningUpperCase", config.WarningUpperCase},
        {"CorrectUpperCase", config.CorrectUpperCase},
        {"FindThread", static_cast<long long>(config.FindThread.load())},
        {"FindOutput", config.FindOutput},
        {"BuildJobThread", static_cast<long long>(config.BuildJobThread.load())},
        {"BuildOutput", config.BuildOutput},
        {"LevelMessage", config.LevelMessage},
        {"BuildMode", config.BuildMode},
        {"DumpOnBuild", config.DumpOnBuild},
        {"InsertSpace", config.InsertSpace},
        {"SolutionModified", config.SolutionModified},
        {"ProjectModified", config.ProjectModified},
        {"ViewStateModified", config.ViewStateModified},
        {"ModelKind", config.ModelKind},
        {"PartialCompile", config.PartialCompile},
        {"Language", config.Language},
        {"Ready", config.Ready.load()},
        {"TestScript", config.TestScript},
        {"InsertInGame", config.InsertInGame},
        {"RemoveFromDisk", config.RemoveFromDisk},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(n.value, 0) << n.field;
    // The text fields are turned into std::string so they can be compared uniformly; the CString
    // ones go through their const char* conversion.
    const struct {
        const char* field;
        std::string value;
    } texts[] = {
        {"StartDirectory", static_cast<const char*>(config.StartDirectory)},
        {"ProjectsRoot", static_cast<const char*>(config.ProjectsRoot)},
        {"SolutionName", static_cast<const char*>(config.SolutionName)},
        {"ProjectName", config.ProjectName},
        {"Destination", config.Destination},
        {"Source", config.Source},
        {"TestFile", config.TestFile},
        {"PathVarnok", static_cast<const char*>(config.PathVarnok)},
        {"PathVarnok2", static_cast<const char*>(config.PathVarnok2)},
    };
    for (const auto& t : texts)
        EXPECT_EQ(t.value, "") << t.field;
    EXPECT_EQ(config.Projects.GetSize(), 0);
}

TEST_F(SolutionConfigTest, SolutionSectionStoresItsValuesInKeyOrderAndLoadsThemBack)
{
    config.Projects.Add("A");
    config.Projects.Add("Bc");
    config.SolutionName = "Mod";
    config.ProjectName = "Bc";
    config.Platform = zPLATFORM_FIRST_GAME;
    config.LevelMessage = 5;
    config.InsertSpace = 1;
    config.WarningUpperCase = 1;
    // The stored bytes must match kSolutionBytes exactly, which fixes both the key order and the
    // width of each value.
    EXPECT_EQ(Store([&](CXTPPropExchange* px) { config.ExchangeSolutionSettings(px); }), kSolutionBytes);

    // Platform 0 stays 0: the table's defaults never apply to the files.
    CSolutionConfig loaded;
    // The loaded record starts out with a different platform and one stale project. After the load
    // the list size is 2, not 3, which shows the load replaces the list instead of appending to
    // it.
    loaded.Platform = zPLATFORM_SECOND_GAME;
    loaded.Projects.Add("Old");
    Load(kSolutionBytes, [&](CXTPPropExchange* px) { loaded.ExchangeSolutionSettings(px); });
    ASSERT_EQ(loaded.Projects.GetSize(), 2);
    EXPECT_EQ(loaded.Projects[1], CString("Bc"));
    EXPECT_EQ(loaded.SolutionName, CString("Mod"));
    EXPECT_EQ(loaded.ProjectName, "Bc");
    EXPECT_EQ(loaded.Platform, zPLATFORM_FIRST_GAME);
    EXPECT_EQ(loaded.LevelMessage, 5);
    EXPECT_EQ(loaded.InsertSpace, 1);
    // These two are 0 in the bytes, so they must come back as 0 and not keep any earlier value.
    EXPECT_EQ(loaded.WarningReturnValue, 0);
    EXPECT_EQ(loaded.WarningUpperCase, 1);
    EXPECT_EQ(loaded.CorrectUpperCase, 0);
}

TEST_F(SolutionConfigTest, ProjectSectionIsNameDecompileFlagAndType)
{
    config.ProjectName = "Music";
    config.Decompilate = 1;
    config.TypeProject = 7;
    const std::string bytes = Store([&](CXTPPropExchange* px) { config.ExchangeProjectSettings(px); });
    EXPECT_EQ(bytes, std::string("\x05" "Music") + std::string("\x01\x00\x00\x00\x07\x00\x00\x00", 8));

    CSolutionConfig loaded;
    Load(bytes, [&](CXTPPropExchange* px) { loaded.ExchangeProjectSettings(px); });
    EXPECT_EQ(loaded.ProjectName, "Music");
    EXPECT_EQ(loaded.Decompilate, 1);
    EXPECT_EQ(loaded.TypeProject, 7);
}

// An exchange that can leave values out (not the solution and project files) gives the
// sections' defaults for the missing ones.
TEST_F(SolutionConfigTest, AnExchangeWithoutTheValuesGivesTheSectionsDefaults)
{
    // The XML exchange needs OLE to be initialized. The exchange objects live in the inner scope,
    // so they are destroyed before OleUninitialize runs.
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    {
        CXTPPropExchangeXMLNode px(TRUE, nullptr, "Config");
        ASSERT_TRUE(px.CreateDocument());
        CXTPPropExchangeSection solution(px.GetSection("SolutionInfo"));
        config.ExchangeSolutionSettings(solution);
        CXTPPropExchangeSection project(px.GetSection("ProjectInfo"));
        // These are set to nonzero values before the exchange, so the 0 read back afterwards
        // proves the exchange wrote its default over them.
        config.Decompilate = 1;
        config.TypeProject = 7;
        config.ExchangeProjectSettings(project);
    }
    ::OleUninitialize();
    // The expected defaults differ from those of a fresh record: Platform 1 and LevelMessage 8
    // here, against 0 in a new CSolutionConfig.
    const struct {
        const char* key;
        int value, expected;
    } rows[] = {
        {"Platform", config.Platform, 1},
        {"LevelMessage", config.LevelMessage, 8},
        {"InsertSpace", config.InsertSpace, 0},
        {"Decompilate", config.Decompilate, 0},
        {"TypeProject", config.TypeProject, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.value, row.expected) << row.key;
}

TEST_F(SolutionConfigTest, ACutSolutionFileThrowsInsteadOfLoadingHalf)
{
    bool thrown = false;
    try {
        // The first 9 bytes are the count (2), "\x01A" (2), "\x02Bc" (3) and "\x03Mo" (2). The
        // read stops inside the solution name, and the archive throws a CException pointer, which
        // is released with Delete.
        Load(kSolutionBytes.substr(0, 9), [&](CXTPPropExchange* px) { config.ExchangeSolutionSettings(px); });
    } catch (CException* e) {
        e->Delete();
        thrown = true;
    }
    EXPECT_TRUE(thrown);
}

TEST_F(SolutionConfigTest, FindProjectComparesExactly)
{
    config.Projects.Add("Varnok");
    config.Projects.Add("Menu");
    // FindProject returns the index of a whole, case-sensitive match, and -1 when there is none,
    // including for a prefix or a different case.
    EXPECT_EQ(config.FindProject("Menu"), 1);
    EXPECT_EQ(config.FindProject("menu"), -1);
    EXPECT_EQ(config.FindProject("Men"), -1);
}

TEST(SolutionFolders, FollowRootSolutionAndActiveProject)
{
    // The test changes the global record, so these three values are saved here and put back at the
    // end. EXPECT failures do not abort the test, so the restore still runs.
    const CString root = g_solutionConfig.ProjectsRoot, solution = g_solutionConfig.SolutionName;
    const std::string project = g_solutionConfig.ProjectName;
    g_solutionConfig.ProjectsRoot = "C:\\Tools\\Varnok Projects\\";
    g_solutionConfig.SolutionName = "Mod";
    g_solutionConfig.ProjectName = "Varnok";
    CString folder;
    GetSolutionFolder(folder);
    // The solution folder is the root (which already ends in a backslash) followed by "Sol", the
    // solution name and a backslash. The project folder adds "Prj", the project name and a
    // backslash on top of that.
    EXPECT_EQ(folder, CString("C:\\Tools\\Varnok Projects\\SolMod\\"));
    GetProjectFolder(folder);
    EXPECT_EQ(folder, CString("C:\\Tools\\Varnok Projects\\SolMod\\PrjVarnok\\"));
    // The engine side asks the host for the same folder.
    EXPECT_EQ(std::string(GetTavrelinIdeServices().GetProjectFolder().c_str()), std::string(folder));
    g_solutionConfig.ProjectName.clear();
    GetProjectFolder(folder);
    // With no project name, GetProjectFolder still yields a folder ending in "Prj\", while the
    // engine-side service returns an empty string.
    EXPECT_EQ(folder, CString("C:\\Tools\\Varnok Projects\\SolMod\\Prj\\"));
    // No project, no folder for the engine side: jobs and relative names would land in a
    // closed solution's folder otherwise.
    EXPECT_EQ(std::string(GetTavrelinIdeServices().GetProjectFolder().c_str()), "");
    g_solutionConfig.ProjectsRoot = root;
    g_solutionConfig.SolutionName = solution;
    g_solutionConfig.ProjectName = project;
}

}  // namespace
