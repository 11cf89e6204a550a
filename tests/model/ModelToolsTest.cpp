// The model tools' routines: mesh format version, batch driver, progress step, insert record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "ModelTools.h"
#include "zCBinChunkFile.h"
#include "zCModelPrototype.h"
#include "zCModelToolFrame.h"
#include "zFILE_VDFS.h"

namespace {

std::vector<std::string> g_toolCalls;

// Matches the callback signature ForEachFileInDir takes, a non-const zSTRING reference, and
// appends each name in the order the driver visits files.
void RecordCall(zSTRING& name)
{
    g_toolCalls.push_back(name);
}

class ModelToolsTest : public ModelFixture {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // Cleared after the fixture's own setup so names recorded by an earlier test never reach
        // this one's expectations.
        g_toolCalls.clear();
    }
};

// Counts the cache-outs of every class.
class CountingResourceManager : public zCResourceManager {
public:
    // Adds one only for a null class definition, the call that caches out every class; a cache-out
    // of a single class adds nothing.
    void CacheOutAll(zCClassDef* classDef) override { cacheOuts += classDef == nullptr; }
    int cacheOuts = 0;
};

// What an entry's frame found and left: a recorded stamp, a file to insert, a
// filter level of 3.
class ModelToolFrameTest : public ModelToolsTest {
protected:
    void SetUp() override
    {
        ModelToolsTest::SetUp();
        // Level 3 is the value a frame's End and abort path must restore after the frame has
        // raised it to 8.
        g_errorReporter.SetFilterLevel(3);
        // A stamp left from before the entry lets the tests see that a frame's constructor empties
        // both stamp lists.
        g_recordedStampDates.InsertEnd(zTFileDate());
        g_recordedStampPaths.InsertEnd("\\_WORK\\DATA\\ANIMS\\HERO.ASC");
        host.GetSettings().InsertInGame = 1;
        // Kept in the list unless an End with zTOOL_END_INSERT, while InsertInGame is on, empties
        // it.
        host.GetInsertFileList().push_back("_compiled\\HERO.MDL");
        // Routes every cache-out through the counter for the length of the test.
        g_resourceManager = &counting;
    }
    void TearDown() override
    {
        // Empties the stamp lists so they do not carry into the next test.
        ClearRecordedSourceStamps();
        ModelToolsTest::TearDown();
    }

    CountingResourceManager counting;
};

} // namespace

TEST_F(ModelToolsTest, TheToolchainInstallsItsServices)
{
    EXPECT_NE(dynamic_cast<zCModelToolServices*>(zGetModelServices()), nullptr);
}

TEST_F(ModelToolsTest, MeshFormatVersionFollowsThePlatform)
{
    // Any value but the first game's is the second game.
    const struct {
        int platform;
        int version;
    } cases[] = {{zPLATFORM_FIRST_GAME, 3}, {zPLATFORM_SECOND_GAME, 9}, {zPLATFORM_SECOND_GAME + 1, 9}};
    for (const auto& c : cases) {
        g_platform = c.platform;
        SetMeshFormatVersion();
        EXPECT_EQ(g_meshFileVersion, c.version) << c.platform;
    }
}

TEST_F(ModelToolsTest, InsertRecordStartsAfterTheAnimsFolderAsSpelt)
{
    struct Case {
        const char* path;
        const char* recorded;
    };
    // The cut after the folder matches only the spelling "Anims": the upper-case path and the path
    // without that folder are recorded whole.
    const Case cases[] = {
        {"C:\\Game\\_work\\data\\Anims\\_compiled\\HERO.MDL", "_compiled\\HERO.MDL"},
        {"C:\\GAME\\_WORK\\DATA\\ANIMS\\_COMPILED\\HERO.MDL", "C:\\GAME\\_WORK\\DATA\\ANIMS\\_COMPILED\\HERO.MDL"},
        {"C:\\Game\\Meshes\\TREE.MDM", "C:\\Game\\Meshes\\TREE.MDM"},
    };
    host.GetSettings().InsertInGame = 1;
    for (const Case& c : cases)
        RecordInsertFile(c.path);
    ASSERT_EQ(host.GetInsertFileList().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(host.GetInsertFileList()[i], cases[i].recorded);

    // With InsertInGame off, RecordInsertFile adds nothing, so the size stays 3.
    host.GetSettings().InsertInGame = 0;
    RecordInsertFile("C:\\Anims\\X.MAN");
    EXPECT_EQ(host.GetInsertFileList().size(), 3u);
}

TEST_F(ModelToolsTest, BatchRunsTheToolOnEveryMatchingName)
{
    box.Write("DATA/ANIMS/_compiled/HERO.MDL", "x");
    box.Write("DATA/ANIMS/_compiled/chest.mdl", "x");
    box.Write("DATA/ANIMS/_compiled/HERO.MSB", "x");
    box.Write("DATA/ANIMS/HUMANS.MDS", "x");
    // "chest.mdl" matches "*.MDL", so the name match ignores case; the MSB and MDS files do not
    // match.
    zGetModelServices()->ForEachFileInDir(DIR_COMPILED_ANIMS, "*.MDL", &RecordCall);
    EXPECT_EQ(g_toolCalls, (std::vector<std::string>{"chest.mdl", "HERO.MDL"}));
    g_toolCalls.clear();
    // No MMB file exists, so the callback never runs, and the empty host lines show that no
    // message was written.
    zGetModelServices()->ForEachFileInDir(DIR_ANIMS, "*.MMB", &RecordCall);
    EXPECT_TRUE(g_toolCalls.empty());
    EXPECT_TRUE(host.GetLines().empty());
}

TEST_F(ModelToolsTest, ProgressStepCountsTheScriptsAscFiles)
{
    struct Case {
        const char* what;
        std::string script;
        int progressAfterOneStep;
    };
    // After one step the first case reads 25000, a quarter of 100000; a script with no ASC
    // reference leaves progress at 100000 without any step.
    const Case cases[] = {
        {"four ASC lines, one commented out",
         "Model (\"HUMANS\")\r\n{\r\n\tmeshAndTree (\"HUM_BODY.asc\")\r\n\t// registerMesh (\"OLD.ASC\")\r\n"
         "\tregisterMesh (\"A.ASC\") // later\r\n\tani (\"S_RUN\" 1 \"\" 0 0 M. \"Hum_Run.asc\" F 0 10)\r\n"
         "\tani (\"T_WALK\" 1 \"\" 0 0 M. \"HUM_WALK.ASC\" F 0 10)\r\n\tani (\"T_JUMP\" 1 \"\" 0 0 M. \"J.ASC\" F 0 1)\r\n}\r\n",
         25000},
        {"no ASC file", "Model (\"EMPTY\")\r\n{\r\n}\r\n", 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box.Write("script.mds", c.script);
        zFILE_VDFS file("\\script.mds");
        ASSERT_EQ(file.Open(false), 0);
        g_mdsFile = &file;
        SetProgressStepFromScript();
        g_mdsFile = nullptr;
        // The scan must leave the file back at position 0 so the later parse reads the script from
        // its start.
        EXPECT_EQ(file.Pos(), 0);
        if (c.progressAfterOneStep == 25000)
            host.StepProgress();
        EXPECT_EQ(host.GetProgress(), c.progressAfterOneStep);
        file.Close();
    }
}

TEST_F(ModelToolsTest, AScriptThatCannotBeReadEndsTheCount)
{
    // A folder opened as a file: each read fails without reaching an end.
    std::filesystem::create_directories(box.Root() + "/folder.mds");
    zFILE_VDFS file("\\folder.mds");
    // RunJob returns false when the open cannot complete, and the test is skipped in that case.
    if (!RunJob([&file] { file.Open(false); }))
        GTEST_SKIP() << "this host opens no folder as a file";
    g_mdsFile = &file;
    SetProgressStepFromScript();
    g_mdsFile = nullptr;
    // A failed read ends the count and leaves progress at the same 100000 as a script with no ASC
    // file.
    EXPECT_EQ(host.GetProgress(), 100000);
    file.Close();
}

TEST_F(ModelToolFrameTest, AnEntryRunsWithOnePrototypeAtFilterLevelEight)
{
    const struct {
        int platform;
        int endFlags;
    } cases[] = {
        {zPLATFORM_FIRST_GAME, zTOOL_END_PROGRESS | zTOOL_END_EMPTY_STAMPS | zTOOL_END_INSERT},
        {zPLATFORM_SECOND_GAME, zTOOL_END_CACHE_OUT | zTOOL_END_INSERT},
        {zPLATFORM_FIRST_GAME, 0},  // an entry's early end: nothing but the release and the filter level
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endFlags);
        g_platform = c.platform;
        host.SetProgressPos(0);
        counting.cacheOuts = 0;
        {
            // The constructor caches out every class once, raises the filter level to 8, sets the
            // mesh version for the platform, empties both stamp lists and puts a prototype with
            // refCtr 1 at the head of g_modelProtoList.
            zCModelToolFrame frame;
            // Nothing an earlier entry cached stays cached for this one.
            EXPECT_EQ(counting.cacheOuts, 1);
            // Reset so that only a cache-out made by End is counted below.
            counting.cacheOuts = 0;
            EXPECT_EQ(g_errorReporter.GetFilterLevel(), 8);
            EXPECT_EQ(g_meshFileVersion, c.platform == zPLATFORM_FIRST_GAME ? 3 : 9);
            // What an earlier entry read is no source of this entry's files.
            EXPECT_EQ(g_recordedStampDates.GetNum(), 0);
            EXPECT_EQ(g_recordedStampPaths.GetNum(), 0);
            ASSERT_NE(frame.GetPrototype(), nullptr);
            EXPECT_EQ(g_modelProtoList, frame.GetPrototype());
            EXPECT_EQ(frame.GetPrototype()->refCtr, 1);

            // This entry's own reads, left to its end.
            g_recordedStampPaths.InsertEnd("\\_WORK\\DATA\\ANIMS\\HERO.ASC");
            // Whatever the flags, End releases the prototype and restores filter level 3; each
            // flag adds exactly one effect, as checked after the scope.
            frame.End(c.endFlags);
            EXPECT_EQ(g_modelProtoList, nullptr);
            EXPECT_EQ(g_errorReporter.GetFilterLevel(), 3);
        }
        EXPECT_EQ(host.GetProgress(), c.endFlags & zTOOL_END_PROGRESS ? 100000 : 0);
        EXPECT_EQ(g_recordedStampPaths.GetNum(), c.endFlags & zTOOL_END_EMPTY_STAMPS ? 0 : 1);
        EXPECT_EQ(counting.cacheOuts, c.endFlags & zTOOL_END_CACHE_OUT ? 1 : 0);
        EXPECT_EQ(host.GetInsertFileList().empty(), (c.endFlags & zTOOL_END_INSERT) != 0);
        // Refills the insert list so the next case starts with the same single entry.
        if (host.GetInsertFileList().empty())
            host.GetInsertFileList().push_back("_compiled\\HERO.MDL");
    }

    // Without the insert option nothing is inserted.
    host.GetSettings().InsertInGame = 0;
    // A temporary frame ended with the insert flag, while InsertInGame is off, leaves the single
    // entry in place.
    zCModelToolFrame().End(zTOOL_END_INSERT);
    EXPECT_EQ(host.GetInsertFileList().size(), 1u);
}

TEST_F(ModelToolFrameTest, AFatalReportInsideAnEntryLeavesNoPrototypeBehind)
{
    // The fatal report ends the job and RunJob returns false, yet the frame's prototype must still
    // be released.
    EXPECT_FALSE(RunJob([] {
        zCModelToolFrame frame;
        frame.GetPrototype()->SetModelProtoName("HUMANS");
        g_errorReporter.Report(zERR_FATAL, "damaged");
    }));
    // The next job's load by name must not find the half-built prototype.
    EXPECT_EQ(zCModelPrototype::SearchName("HUMANS.MDS"), nullptr);
    // The abort path only releases the prototype and restores the filter level: the insert list
    // and progress stay as the setup left them.
    EXPECT_EQ(g_modelProtoList, nullptr);
    EXPECT_EQ(g_errorReporter.GetFilterLevel(), 3);
    EXPECT_EQ(host.GetInsertFileList().size(), 1u);
    EXPECT_EQ(host.GetProgress(), 0);
}
