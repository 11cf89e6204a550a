// The model-script loader: what each job of each platform reads and writes, and the
// round trip text -> binary -> text -> binary that keeps every value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AscFixture.h"
#include "BuildStop.h"
#include "DirectoryTools.h"
#include "DiskRoom.h"
#include "JobGlobals.h"
#include "ModelServices.h"
#include "ModelTools.h"
#include "zCBinChunkFile.h"
#include "zCModelMeshLib.h"
#include "zCMsbChunks.h"
#include "zCJobChange.h"
#include "zCObjectFactory.h"
#include "zFileSystem.h"

namespace {

using namespace asc;

// Everything a script can say, in the spellings of hand-written scripts.
const char* const kScript =
    "// a model of our own\r\n"
    "Model (\"Hero\")\r\n"
    "{\r\n"
    "  meshAndTree (\"Hero.asc\")\r\n"
    "  registerMesh (\"Helmet.ASC\")\r\n"
    "  startMesh (\"Hero.asc\")\r\n"
    "  aniEnum\r\n"
    "  {\r\n"
    "    aniMaxFps (30)\r\n"
    "    ani (\"t_Walk\" 1 \"t_Walk\" 0.1 0.2 M. \"Walk.asc\" F 10 20 FPS:25 CVS:12)\r\n"
    "    {\r\n"
    "      *eventSFX (12 \"Step\" R:5000 EMPTY_SLOT)\r\n"
    "      *eventSFXGrnd (13 \"Grnd\")\r\n"
    "      *eventTag (14 \"DEF_HIT\" \"\" \"Bip01 R Hand\" \"\" \"Last\")\r\n"
    "      *eventPFX (-1 1 \"Fx\" \"Bip01\" ATTACH)\r\n"
    "      *eventPFXStop (15 2)\r\n"
    "      *eventPFXGrnd (16)\r\n"
    "      *eventSetMesh (17 \"Mesh\")\r\n"
    "      *eventSwapMesh (18 \"A\" \"B\")\r\n"
    "      *eventMMStartAni (19 \"T_Dance\" \"Head\" I:0.5 H:3)\r\n"
    "      *eventCamTremor (20 0.5 2 3 0.1234567)\r\n"
    "    }\r\n"
    "    ani (\"t_Run\" 2 \"\" 0 0 . \"Walk.asc\" R 10 12 SPD:2)\r\n"
    "    aniAlias (\"s_Walk\" 1 \"s_Walk\" 0.0 0.0 M. \"t_Walk\" R)\r\n"
    "    aniBlend (\"t_Walk_2_Run\" \"t_Run\" 0.1 0.00001)\r\n"
    "    aniSync (\"t_Sync\" \"t_Run\")\r\n"
    "    ani (\"t_Look1\" 9 \"\" 0 0 . \"Walk.asc\" F 10 11 FPS:24)\r\n"
    "    aniComb (\"t_Look\" 9 \"t_Look\" 0.3 0.3 M. \"t_Look\" 1)\r\n"
    "    aniDisable (\"t_Off\")\r\n"
    "    modelTag (\"DEF_HIT_LIMB\" \"\" \"Bip01 Head\")\r\n"
    "  }\r\n"
    "}\r\n";

class ModelScriptLoaderTest : public ModelScriptFixture {
protected:
    void SetUp() override
    {
        ModelScriptFixture::SetUp();
        box.Write("DATA/ANIMS/HERO.ASC",
                  Header() + Scene() + Materials() + Object("Bip01", "", 0, 0, 40) +
                      Object("Bip01 Head", "Bip01", 0, 0, 80) +
                      Object("ZM_Body", "Bip01", 0, 0, 50, "\t*MATERIAL_REF 1\r\n" + BoxMesh(0, 0, 50, 3.0f)));
        box.Write("DATA/ANIMS/HELMET.ASC",
                  Header() + Scene() + Materials() + Object("Bip01", "", 0, 0, 40) +
                      Object("Bip01 Head", "Bip01", 0, 0, 80) +
                      Object("ZM_Helmet", "Bip01 Head", 0, 0, 85, "\t*MATERIAL_REF 1\r\n" + BoxMesh(0, 0, 85)));
        std::vector<float> xs;
        for (int k = 0; k < 26; ++k)
            xs.push_back(static_cast<float>(k));
        box.Write("DATA/ANIMS/WALK.ASC", Header() + Scene(5, 30) + Object("Bip01", "", 0, 0, 40, Tracks(xs)) +
                                             Object("Bip01 Head", "Bip01", 0, 0, 80));
    }

    // Loads the script in a job of that mode and platform; false when a fatal report
    // ended it. The prototype is left for the test.
    bool Load(const std::string& name, int jobMode, int platform)
    {
        g_jobMode = jobMode;
        g_platform = platform;
        SetMeshFormatVersion();
        proto->Release();
        proto = new zCModelPrototype();
        ClearRecordedSourceStamps();
        result = -1;
        const bool ran = RunJob([&] {
            zSTRING script(name.c_str());
            result = proto->LoadModelScript(script);
        });
        if (!ran)
            ADD_FAILURE() << ::testing::PrintToString(Texts());
        return ran;
    }

    // The chunks from the model body (F200) on.
    static std::string Body(const std::string& msb)
    {
        const std::size_t at = msb.find(U16(zMSB_MODEL) + U32(0));
        return at == std::string::npos ? std::string() : msb.substr(at);
    }

    enum End { kEndsWell, kStopped, kInputMissing, kDiskFull };

    // Runs the code as the build worker runs a job: what it writes takes its place only when
    // it ends well.
    bool RunAsBuildJob(const std::function<void()>& job)
    {
        zCJobChange change;
        const bool ran = RunJob([&] {
            job();
            if (!CheckBuildStop(1))
                change.Finish();
        });
        change.Drop();
        return ran;
    }

    // Runs the job as the build worker does, from the sandbox as it stands, to the end given:
    // stopped at that progress step, with that input removed, or with files of that many bytes
    // at most. Ended well it leaves what the job leaves run without the worker (each file in
    // its place as it is closed); otherwise every file as it was, nothing beside, and a line
    // that says so.
    void ExpectJobLeaves(int end, const std::function<void()>& job, int stopAt, const std::string& input,
                         unsigned room)
    {
        std::map<std::string, std::string> expected = box.Tree();
        if (end == kEndsWell) {
            const std::map<std::string, std::string> older = expected;
            ASSERT_TRUE(RunJob(job));
            expected = box.Tree();
            ASSERT_TRUE(expected != older);
            box.Restore(older);
        } else if (end == kInputMissing) {
            std::filesystem::remove(box.Path(input));
            expected.erase(input);
        }
        host.Clear();
        if (end == kStopped) {
            StopAtStep stop(host, stopAt);
            RunAsBuildJob(job);
        } else if (end == kDiskFull) {
#ifndef _WIN32
            DiskRoom disk(room);
            RunAsBuildJob(job);
#endif
        } else {
            RunAsBuildJob(job);
        }
        EXPECT_TRUE(box.Tree() == expected) << FileSandbox::Differences(expected, box.Tree())
                                            << ::testing::PrintToString(Texts());
        EXPECT_EQ(HasLine("none of its files took their places"), end != kEndsWell)
            << ::testing::PrintToString(Texts());
    }

    int result = -1;
};

TEST_F(ModelScriptLoaderTest, CompiledBinaryConvertsToTextThatCompilesToTheSameChunks)
{
    box.Write("DATA/ANIMS/HERO.MDS", kScript);
    ASSERT_TRUE(Load("\\DATA\\ANIMS\\Hero.mds", zJOB_COMPILE_MODELS, zPLATFORM_SECOND_GAME));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(host.GetErrorCount(), 0) << ::testing::PrintToString(Texts());
    for (const char* file : {"HERO.MSB", "HERO.MDH", "HERO.MDM", "HERO-T_WALK.MAN", "HERO-T_RUN.MAN", "HERO-T_LOOK1.MAN",
                             "HELMET.MDM"})
        EXPECT_TRUE(box.Exists(std::string("DATA/ANIMS/_compiled/") + file)) << file;
    EXPECT_FALSE(box.Exists("DATA/ANIMS/_compiled/HERO.MDS"));  // the second game gets no copy
    const std::string first = box.Read("DATA/ANIMS/_compiled/HERO.MSB");
    ASSERT_NE(Body(first), "");
    EXPECT_EQ(first.substr(first.size() - 6), U16(zMSB_END) + U32(0));
    EXPECT_NE(first.find("\\_WORK\\DATA\\ANIMS\\\n"), std::string::npos);  // no "\_WORK" in the path
    ASSERT_NE(proto->SearchAni("T_LOOK"), nullptr);
    EXPECT_EQ(proto->SearchAni("T_LOOK")->combList.size(), 1u);

    // Converting the binary form writes the text into the job's folder.
    g_jobDestDir = "\\OUT\\";
    ASSERT_TRUE(Load("Hero", zJOB_CONVERT_MODELS, zPLATFORM_SECOND_GAME));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(g_modelLoadError, 0) << std::string(g_lastModelFile);
    const std::string text = box.Read("OUT/HERO.MDS");
    ASSERT_NE(text.find("Model (\"Hero\")\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Last\")"), std::string::npos) << text;  // the fourth tag argument too
    ASSERT_NE(proto->SearchAni("T_WALK"), nullptr);
    EXPECT_EQ(proto->SearchAni("T_WALK")->GetNumEvents(), 10);

    // Compiled again, the text gives the same chunks.
    g_jobDestDir = "\\DATA\\ANIMS\\";
    box.Write("DATA/ANIMS/HERO.MDS", text);
    ASSERT_TRUE(Load("\\DATA\\ANIMS\\HERO.MDS", zJOB_COMPILE_MODELS, zPLATFORM_SECOND_GAME));
    EXPECT_EQ(Body(box.Read("DATA/ANIMS/_compiled/HERO.MSB")), Body(first)) << text;
}

TEST_F(ModelScriptLoaderTest, AConvertedScriptTakesTheMeshesOfItsHierarchyAlong)
{
    // Hero's own meshes stand in its mesh-and-tree line only: no registered mesh writes them.
    box.Write("DATA/ANIMS/HERO.MDS", kScript);
    ASSERT_TRUE(Load("\\DATA\\ANIMS\\Hero.mds", zJOB_COMPILE_MODELS, zPLATFORM_SECOND_GAME));
    box.MakeDir("OUT/ANIMS/_compiled");
    g_jobDestDir = "\\OUT\\ANIMS\\";
    ASSERT_TRUE(Load("Hero", zJOB_CONVERT_MODELS, zPLATFORM_SECOND_GAME));
    ASSERT_EQ(g_modelLoadError, 0) << std::string(g_lastModelFile);
    ASSERT_TRUE(box.Exists("OUT/ANIMS/_compiled/HERO.MDM"));

    // Read as the first game reads it.
    g_jobSourceDir = "\\OUT\\ANIMS\\";
    g_jobMode = zJOB_DECOMPILE_MODELS;
    g_platform = zPLATFORM_FIRST_GAME;
    SetMeshFormatVersion();
    proto->Release();
    proto = new zCModelPrototype();
    ASSERT_TRUE(proto->LoadMdh("HERO.MDH"));
    EXPECT_EQ(zCModelMeshLib::LoadMdmFile("HERO.MDM", proto, nullptr, nullptr), 1);
    g_platform = zPLATFORM_SECOND_GAME;
    SetMeshFormatVersion();
    EXPECT_EQ(zCModelMeshLib::LoadMdmFile("HERO.MDM", proto, nullptr, nullptr), 0);
}

TEST_F(ModelScriptLoaderTest, AConvertedAniCompilesToTheRateOfTheBinary)
{
    // An "FPS:" cell for a rate other than 25 over more than one frame step, and
    // wherever the text would otherwise compile to another rate: 25 or the aniMaxFPS
    // before the ani.
    const struct {
        float fps;
        int cap;  // 0: no aniMaxFPS
        int first, last;
        const char* cell;  // empty: none
    } cases[] = {
        {25.0f, 0, 10, 20, ""},
        {24.0f, 0, 10, 20, "FPS:24"},
        {30.0f, 30, 10, 20, "FPS:30"},
        {30.0f, 30, 10, 11, ""},
        {25.0f, 0, 10, 11, ""},
        {25.0f, 30, 10, 20, "FPS:25"},
        {30.0f, 0, 10, 11, "FPS:30"},
        {25.0f, 30, 10, 11, "FPS:25"},
        {12.5f, 30, 10, 10, "FPS:12.5"},
        {24.0f, 0, 10, -1, "FPS:24"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fps << " under " << c.cap << " over " << c.first << ".." << c.last);
        const std::string cap = c.cap ? "    aniMaxFps (" + std::to_string(c.cap) + ")\r\n" : "";
        std::ostringstream script;
        script << "Model (\"Hero\")\r\n{\r\n  meshAndTree (\"Hero.asc\")\r\n  aniEnum\r\n  {\r\n"
               << cap << "    ani (\"t_Walk\" 1 \"t_Walk\" 0.1 0.2 M. \"Walk.asc\" F " << c.first << ' ' << c.last
               << " FPS:" << c.fps << ")\r\n  }\r\n}\r\n";
        g_jobDestDir = "\\DATA\\ANIMS\\";
        box.Write("DATA/ANIMS/HERO.MDS", script.str());
        ASSERT_TRUE(Load("\\DATA\\ANIMS\\HERO.MDS", zJOB_COMPILE_MODELS, zPLATFORM_SECOND_GAME));
        const std::string binary = Body(box.Read("DATA/ANIMS/_compiled/HERO.MSB"));
        ASSERT_NE(binary, "");

        g_jobDestDir = "\\OUT\\";
        ASSERT_TRUE(Load("Hero", zJOB_CONVERT_MODELS, zPLATFORM_SECOND_GAME));
        ASSERT_EQ(result, 1);
        const std::string text = box.Read("OUT/HERO.MDS");
        const std::size_t at = text.find("FPS:");
        EXPECT_EQ(at == std::string::npos ? "" : text.substr(at, text.find(')', at) - at), c.cell) << text;

        g_jobDestDir = "\\DATA\\ANIMS\\";
        box.Write("DATA/ANIMS/HERO.MDS", text);
        ASSERT_TRUE(Load("\\DATA\\ANIMS\\HERO.MDS", zJOB_COMPILE_MODELS, zPLATFORM_SECOND_GAME));
        EXPECT_EQ(Body(box.Read("DATA/ANIMS/_compiled/HERO.MSB")), binary) << text;
    }
}

TEST_F(ModelScriptLoaderTest, EveryFileMadeWaitsForTheGameNamedFromTheAnimsFolderOn)
{
    // The tool entries hand the list to the game at their end; here it is kept.
    struct KeepInserts : StopAtStep {
        using StopAtStep::StopAtStep;
        bool InsertFilesInGame(int) override { return true; }
    } keep(host, 0);
    using Names = std::vector<std::string>;
    auto taken = [&] {
        auto& list = host.GetInsertFileList();
        const Names names(list.begin(), list.end());
        list.clear();
        return names;
    };

    // The second game's binary script for the convert job below.
    box.Write("DATA/ANIMS/HERO.MDS", kScript);
    ASSERT_TRUE(Load("\\DATA\\ANIMS\\HERO.MDS", zJOB_COMPILE_MODELS, zPLATFORM_SECOND_GAME));

    // The destination as the projects folder spells it; the copies of the script and
    // of the hierarchy, recorded by their full paths, keep that spelling.
    box.MakeDir("Proj/Anims/_compiled");
    g_jobDestDir = "\\Proj\\Anims\\";
    host.GetSettings().InsertInGame = 1;
    ASSERT_TRUE(Load("\\DATA\\ANIMS\\HERO.MDS", zJOB_COMPILE_MODELS, zPLATFORM_FIRST_GAME));
    EXPECT_EQ(taken(), (Names{"_compiled\\HERO.MDH", "_compiled\\HERO.MDM", "_compiled\\HERO-T_WALK.MAN",
                              "_compiled\\HERO-T_RUN.MAN", "_compiled\\HERO-T_LOOK1.MAN", "HERO.MDS",
                              "_compiled\\HELMET.MDM"}));
    ASSERT_TRUE(Load("Hero", zJOB_CONVERT_MODELS, zPLATFORM_SECOND_GAME));
    EXPECT_EQ(taken(), (Names{"_compiled\\HERO.MDH", "_compiled\\HERO.MDM", "_compiled\\HERO-T_WALK.MAN", "_compiled\\HERO-T_RUN.MAN",
                              "_compiled\\HERO-T_LOOK1.MAN", "HERO.MDS", "_compiled\\HELMET.MDM"}));
    zSTRING asc("\\DATA\\ANIMS\\HERO.ASC");
    ASSERT_TRUE(RunJob([&] { zGetModelServices()->CompileMdl(asc); }));
    EXPECT_EQ(taken(), (Names{"_compiled\\HERO.mdl"}));
    // Compiled while the job mode said convert: in the first game's format.
    g_platform = zPLATFORM_FIRST_GAME;
    zSTRING mdl("\\Proj\\Anims\\_compiled\\HERO.mdl");
    ASSERT_TRUE(RunJob([&] { zGetModelServices()->ConvertMdl(mdl); }));
    EXPECT_EQ(taken(), (Names{"_compiled\\HERO.MDL"}));
    host.GetSettings().InsertInGame = 0;
}

TEST_F(ModelScriptLoaderTest, ABatchConvertOfTheFirstGameReadsEachScriptOfTheAnimationsFolder)
{
    // The batch passes the bare names it found; no file was chosen.
    g_jobSourceDir = "";
    g_jobMode = zJOB_CONVERT_MODELS;
    g_platform = zPLATFORM_FIRST_GAME;
    for (const char* name : {"HERO", "CHEST"})
        box.Write(std::string("DATA/ANIMS/") + name + ".MDS", std::string("Model (\"") + name + "\")\r\n{\r\n}\r\n");
    ASSERT_TRUE(RunJob([] { ForEachFileInDir(DIR_ANIMS, "*.MDS", &ConvertModelScript); }));
    EXPECT_EQ(host.GetErrorCount(), 0) << ::testing::PrintToString(Texts());
    for (const char* name : {"HERO", "CHEST"}) {
        EXPECT_TRUE(HasLine(std::string("Model '") + name + "' converted OK.")) << name;
        EXPECT_TRUE(box.Exists(std::string("DATA/ANIMS/_compiled/") + name + ".MSB")) << name;
    }
}

TEST_F(ModelScriptLoaderTest, EachModelBlockIsAGroupOfTheBinaryScriptAndOnlyTheLastRegistersMeshes)
{
    box.Write("DATA/ANIMS/TWO.MDS", "Model (\"A\")\r\n{\r\n  registerMesh (\"One.asc\")\r\n}\r\n"
                                    "Model (\"B\")\r\n{\r\n  registerMesh (\"Two.asc\")\r\n}\r\n");
    ASSERT_TRUE(Load("\\DATA\\ANIMS\\TWO.MDS", zJOB_CONVERT_MODELS, zPLATFORM_FIRST_GAME));
    const std::string msb = box.Read("DATA/ANIMS/_compiled/TWO.MSB");
    auto count = [&msb](const std::string& bytes) {
        int n = 0;
        for (std::size_t at = msb.find(bytes); at != std::string::npos; at = msb.find(bytes, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(U16(zMSB_MODEL) + U32(0)), 2);
    EXPECT_EQ(count(U16(zMSB_MODEL_END) + U32(0)), 2);
    EXPECT_NE(msb.find("ONE.ASC\n"), std::string::npos);
    EXPECT_NE(msb.find("TWO.ASC\n"), std::string::npos);
    // Only the second block's mesh is made; a convert finds no library of it.
    ASSERT_EQ(g_registeredMeshNames.GetNum(), 1);
    EXPECT_EQ(g_registeredMeshNames[0], "TWO.ASC");
    EXPECT_EQ(g_modelLoadError, 1);
    EXPECT_EQ(g_lastModelFile, "TWO.MDM");
}

TEST_F(ModelScriptLoaderTest, EachJobOfTheFirstGameReadsTheText)
{
    box.Write("PROJ/_work/Data/Anims/HERO.MDS", kScript);
    const struct {
        int mode;
        bool binary;
        bool copy;
    } cases[] = {
        {zJOB_CONVERT_MODELS, true, false},
        {zJOB_DECOMPILE_MODELS, false, true},
        {zJOB_COMPILE_MODELS, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        std::filesystem::remove(box.Path("DATA/ANIMS/_compiled/HERO.MSB"));
        std::filesystem::remove(box.Path("DATA/ANIMS/HERO.MDS"));
        // Convert and decompile jobs need the compiled files of a compile job.
        if (c.mode != zJOB_COMPILE_MODELS) {
            ASSERT_TRUE(Load("\\PROJ\\_work\\Data\\Anims\\HERO.MDS", zJOB_COMPILE_MODELS, zPLATFORM_FIRST_GAME));
            std::filesystem::remove(box.Path("DATA/ANIMS/HERO.MDS"));
        }
        ASSERT_TRUE(Load("\\PROJ\\_work\\Data\\Anims\\HERO.MDS", c.mode, zPLATFORM_FIRST_GAME));
        EXPECT_EQ(result, 1);
        EXPECT_EQ(g_modelLoadError, 0) << std::string(g_lastModelFile);
        EXPECT_EQ(box.Exists("DATA/ANIMS/_compiled/HERO.MSB"), c.binary);
        EXPECT_EQ(box.Exists("DATA/ANIMS/HERO.MDS"), c.copy);
        if (c.binary) {
            EXPECT_NE(box.Read("DATA/ANIMS/_compiled/HERO.MSB").find("\\_WORK\\DATA\\ANIMS\\\n"), std::string::npos);
        }
        EXPECT_NE(proto->SearchAni("T_WALK"), nullptr);
    }
}

// The script that a convert from the second game writes reads back on the first, as the
// game reads it: each .MAN is used only beside the very line it was made from, and the
// converted text lays its rows out anew.
TEST_F(ModelScriptLoaderTest, AScriptConvertedFromTheBinaryFormReadsBack)
{
    box.Write("DATA/ANIMS/HERO.MDS", kScript);
    g_jobMode = zJOB_COMPILE_MODELS;
    g_platform = zPLATFORM_SECOND_GAME;
    zSTRING script("\\DATA\\ANIMS\\HERO.MDS");
    ASSERT_TRUE(RunJob([&] { zGetModelServices()->CompileModelScript(script); }));
    std::filesystem::remove(box.Path("DATA/ANIMS/HERO.MDS"));
    const char* const anis[] = {"T_WALK", "T_RUN", "T_LOOK1"};
    std::map<std::string, std::string> compiled;
    for (const std::string ani : anis)
        compiled[ani] = box.Read("DATA/ANIMS/_compiled/HERO-" + ani + ".MAN");

    g_jobMode = zJOB_CONVERT_MODELS;
    g_jobDestDir = "\\OUT\\";
    zSTRING binary("HERO");
    ASSERT_TRUE(RunAsBuildJob([&] { zGetModelServices()->ConvertModelScript(binary); }));
    ASSERT_TRUE(HasLine("Model 'HERO' converted OK.")) << ::testing::PrintToString(Texts());
    const std::string converted = box.Read("OUT/HERO.MDS");
    for (const std::string ani : anis) {
        SCOPED_TRACE(ani);
        const std::string file = "_compiled/HERO-" + ani + ".MAN";
        EXPECT_EQ(box.Read("DATA/ANIMS/" + file), compiled[ani]);
        // The ani's line as the text reader takes it: upper-cased, indent and padding kept.
        const std::size_t at = converted.find("(\"" + ani + "\"");
        ASSERT_NE(at, std::string::npos) << converted;
        const std::size_t begin = converted.rfind('\n', at) + 1;
        std::string line = converted.substr(begin, converted.find("\r\n", at) - begin);
        std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::toupper(c); });
        const std::string copy = box.Read("OUT/" + file);
        const std::size_t own = copy.find(line + "\n");
        ASSERT_NE(own, std::string::npos) << line;
        // Everything around the line stays: date, path line, events and samples; the
        // chunk's length alone follows the line.
        const std::string& input = compiled[ani];
        ASSERT_EQ(own, input.rfind('\n', input.find("(\"" + ani + "\"")) + 1);
        const std::size_t lengthAt = copy.rfind(U16(zMAN_CHUNK_SOURCE), own) + 2;
        std::string unchanged = copy.substr(0, own);
        unchanged.replace(lengthAt, 4, input.substr(lengthAt, 4));
        EXPECT_EQ(unchanged, input.substr(0, own));
        EXPECT_EQ(copy.substr(own + line.size() + 1), input.substr(input.find('\n', own) + 1));
    }
    // Into the game, as the insert puts them.
    box.Write("DATA/ANIMS/HERO.MDS", converted);
    for (const auto& entry : std::filesystem::directory_iterator(box.Path("OUT/_compiled")))
        box.Write("DATA/ANIMS/_compiled/" + entry.path().filename().string(),
                  box.Read("OUT/_compiled/" + entry.path().filename().string()));

    g_platform = zPLATFORM_FIRST_GAME;
    g_jobDestDir = "\\BACK\\";
    box.MakeDir("BACK/_compiled");
    for (const int mode : {zJOB_CONVERT_MODELS, zJOB_DECOMPILE_MODELS}) {
        SCOPED_TRACE(mode);
        host.Clear();
        g_jobMode = mode;
        ASSERT_TRUE(RunJob([&] {
            if (mode == zJOB_CONVERT_MODELS)
                zGetModelServices()->ConvertModelScript(script);
            else
                zGetModelServices()->DecompileModelScript(script);
        }));
        EXPECT_FALSE(HasLine("not found or corrupted")) << ::testing::PrintToString(Texts());
    }
    EXPECT_TRUE(HasLine("decompiled OK")) << ::testing::PrintToString(Texts());
}

TEST_F(ModelScriptLoaderTest, AScriptThatCannotBeReadIsNamed)
{
    ASSERT_TRUE(Load("\\DATA\\ANIMS\\NONE.MDS", zJOB_COMPILE_MODELS, zPLATFORM_FIRST_GAME));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(HasLine("File 'NONE.MDS' not found."));
    EXPECT_FALSE(box.Exists("DATA/ANIMS/_compiled/NONE.MSB"));
    host.Clear();
    g_modelLoadError = 0;
    ASSERT_TRUE(Load("none", zJOB_CONVERT_MODELS, zPLATFORM_SECOND_GAME));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_modelLoadError, 0);
    EXPECT_TRUE(HasLine("File 'NONE.MSB' not found."));

    // The entries name the file instead of failing silently or reporting success.
    host.Clear();
    g_jobMode = zJOB_CONVERT_MODELS;
    zSTRING binaryName("NONE");
    ASSERT_TRUE(RunJob([&] { zGetModelServices()->ConvertModelScript(binaryName); }));
    EXPECT_TRUE(HasLine("File 'NONE.MSB' not found."));
    EXPECT_FALSE(HasLine("converted OK"));
    g_jobMode = zJOB_COMPILE_MODELS;
    g_platform = zPLATFORM_FIRST_GAME;
    zSTRING textName("\\DATA\\ANIMS\\NONE.MDS");
    ASSERT_TRUE(RunJob([&] { zGetModelServices()->CompileModelScript(textName); }));
    EXPECT_TRUE(HasLine("File 'NONE.MDS' not found."));
    EXPECT_FALSE(HasLine("Compiling Model"));
}

TEST_F(ModelScriptLoaderTest, AStoppedCompileLeavesTheOlderBinaryScriptAsItWas)
{
    box.Write("DATA/ANIMS/HERO.MDS", kScript);
    ASSERT_TRUE(Load("\\DATA\\ANIMS\\HERO.MDS", zJOB_COMPILE_MODELS, zPLATFORM_SECOND_GAME));
    const std::string older = box.Read("DATA/ANIMS/_compiled/HERO.MSB");
    ASSERT_NE(Body(older), "");

    // Stop Build chosen while the first of the script's sources is compiled.
    host.Clear();
    {
        StopAtStep stop(host, 1);
        zSTRING script("\\DATA\\ANIMS\\HERO.MDS");
        ASSERT_TRUE(RunJob([&] { zGetModelServices()->CompileModelScript(script); }));
    }
    ASSERT_TRUE(HasLine("Break building")) << ::testing::PrintToString(Texts());
    EXPECT_EQ(box.Read("DATA/ANIMS/_compiled/HERO.MSB"), older);
    EXPECT_TRUE(box.Beside("DATA/ANIMS/_compiled/HERO.MSB").empty());
}

TEST_F(ModelScriptLoaderTest, ACompileEndedByAFatalReportLeavesNothingToTheNextCompile)
{
    // A folder where the mesh library goes: its file cannot be made, and the report is fatal.
    box.Write("DATA/ANIMS/HERO.MDS", kScript);
    box.MakeDir("DATA/ANIMS/_compiled/HERO.MDM");
    g_jobMode = zJOB_COMPILE_MODELS;
    g_platform = zPLATFORM_SECOND_GAME;
    zSTRING script("\\DATA\\ANIMS\\HERO.MDS");
    ASSERT_FALSE(RunJob([&] { zGetModelServices()->CompileModelScript(script); }));
    ASSERT_TRUE(HasLine("HERO.MDM")) << ::testing::PrintToString(Texts());

    std::filesystem::remove(box.Path("DATA/ANIMS/_compiled/HERO.MDM"));
    host.Clear();
    ASSERT_TRUE(RunJob([&] { zGetModelServices()->CompileModelScript(script); }));
    EXPECT_TRUE(HasLine("Compiling Model 'HERO.MDS' OK.")) << ::testing::PrintToString(Texts());
    EXPECT_FALSE(HasLine("already exists")) << ::testing::PrintToString(Texts());
    EXPECT_NE(box.Read("DATA/ANIMS/_compiled/HERO.MDM"), "");
    EXPECT_FALSE(box.Exists("DATA/ANIMS/_compiled/.MDM"));
}

// The OK line claims the compiled files: it comes once they have taken their places at the job's
// end, before the summary, and never for an end that was refused.
TEST_F(ModelScriptLoaderTest, TheCompiledLineComesOnlyOnceTheEndHasPutTheFilesInPlace)
{
    box.Write("DATA/ANIMS/HERO.MDS", kScript);
    g_jobMode = zJOB_COMPILE_MODELS;
    g_platform = zPLATFORM_SECOND_GAME;
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "end refused" : "end made");
        host.Clear();
        if (refused) {
            zCJobChange::SetEndStepHook([] {
                errno = EACCES;
                return false;
            });
        }
        {
            zCJobChange change;
            ASSERT_TRUE(RunJob([&] {
                zSTRING script("\\DATA\\ANIMS\\HERO.MDS");
                zGetModelServices()->CompileModelScript(script);
                change.Finish();
                host.ReportBuildSummary(0);
            }));
            change.Drop();
        }
        zCJobChange::SetEndStepHook(nullptr);
        const std::vector<std::string> lines = Texts();
        const auto ok = std::find(lines.begin(), lines.end(), "Compiling Model 'HERO.MDS' OK.");
        const auto summary = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("error(s), ") != std::string::npos;
        });
        ASSERT_NE(summary, lines.end()) << ::testing::PrintToString(lines);
        if (refused) {
            EXPECT_EQ(ok, lines.end()) << ::testing::PrintToString(lines);
            EXPECT_EQ(summary->rfind("1 error(s), ", 0), 0u) << *summary;
        } else {
            EXPECT_EQ(ok + 1, summary) << ::testing::PrintToString(lines);
            EXPECT_TRUE(box.Exists("DATA/ANIMS/_compiled/HERO.MSB"));
        }
    }
}

TEST_F(ModelScriptLoaderTest, AScriptWhoseReadingReportsAnErrorLeavesTheOlderBinaryScript)
{
    // An alias may have no events: the line is reported, its events are not written,
    // and the rest of the script (here changed) is.
    std::string faulty = kScript;
    const std::string alias = "    aniAlias (\"s_Walk\" 1 \"s_Walk\" 0.0 0.0 M. \"t_Walk\" R)\r\n";
    const std::size_t at = faulty.find(alias);
    ASSERT_NE(at, std::string::npos);
    faulty.insert(at + alias.size(), "    {\r\n      *eventTag (0 \"DEF_X\")\r\n    }\r\n");
    faulty.replace(faulty.find("t_Off"), 5, "t_Gone");
    const struct {
        int mode;
        int platform;
        const char* ok;
    } cases[] = {
        {zJOB_COMPILE_MODELS, zPLATFORM_SECOND_GAME, "Compiling Model 'HERO.MDS' OK."},
        {zJOB_CONVERT_MODELS, zPLATFORM_FIRST_GAME, "converted OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        box.Write("DATA/ANIMS/HERO.MDS", kScript);
        // A convert of the first game reads the files its compile made.
        if (c.mode == zJOB_CONVERT_MODELS) {
            ASSERT_TRUE(Load("\\DATA\\ANIMS\\HERO.MDS", zJOB_COMPILE_MODELS, c.platform));
        }
        ASSERT_TRUE(Load("\\DATA\\ANIMS\\HERO.MDS", c.mode, c.platform));
        ASSERT_EQ(g_modelLoadError, 0) << std::string(g_lastModelFile);
        const std::string older = box.Read("DATA/ANIMS/_compiled/HERO.MSB");
        ASSERT_NE(Body(older), "");

        box.Write("DATA/ANIMS/HERO.MDS", faulty);
        host.Clear();
        g_jobMode = c.mode;
        g_platform = c.platform;
        zSTRING script("\\DATA\\ANIMS\\HERO.MDS");
        ASSERT_TRUE(RunJob([&] {
            if (c.mode == zJOB_COMPILE_MODELS)
                zGetModelServices()->CompileModelScript(script);
            else
                zGetModelServices()->ConvertModelScript(script);
        }));
        ASSERT_TRUE(HasLine("aniAlias are not allowed")) << ::testing::PrintToString(Texts());
        EXPECT_FALSE(HasLine(c.ok));
        EXPECT_EQ(box.Read("DATA/ANIMS/_compiled/HERO.MSB"), older);
        EXPECT_TRUE(box.Beside("DATA/ANIMS/_compiled/HERO.MSB").empty());
    }
}

TEST_F(ModelScriptLoaderTest, TheBinaryScriptIsStampedWithTheDateOfTheScriptThatWasRead)
{
    // The script compiled, and an older one of its name below the animations folder.
    box.Write("PROJ/_work/Data/Anims/HERO.MDS", kScript);
    box.Write("DATA/ANIMS/HERO.MDS", kScript);
    const auto readTime = std::filesystem::last_write_time(box.Path("PROJ/_work/Data/Anims/HERO.MDS"));
    std::filesystem::last_write_time(box.Path("DATA/ANIMS/HERO.MDS"), readTime - std::chrono::hours(24 * 400));
    zTFileStats read;
    ASSERT_EQ(zMakeFile("\\PROJ\\_work\\Data\\Anims\\HERO.MDS")->GetStats(read), 0);

    // Both jobs that write the binary script: a convert job takes no recorded date either.
    const struct {
        int mode;
        int platform;
    } cases[] = {{zJOB_COMPILE_MODELS, zPLATFORM_SECOND_GAME}, {zJOB_CONVERT_MODELS, zPLATFORM_FIRST_GAME}};
    for (const auto& c : cases) {
        std::filesystem::remove(box.Path("DATA/ANIMS/_compiled/HERO.MSB"));
        ASSERT_TRUE(Load("\\PROJ\\_work\\Data\\Anims\\HERO.MDS", c.mode, c.platform));
        zCBinChunkFile file;
        ASSERT_EQ(file.Open("\\DATA\\ANIMS\\_compiled\\HERO.MSB"), 0) << c.mode;
        std::uint16_t id = 0;
        std::uint32_t length = 0;
        ASSERT_EQ(file.ReadChunkHeader(id, length), 1);
        file.SkipToNextChunk();
        ASSERT_EQ(file.ReadChunkHeader(id, length), 1);
        ASSERT_EQ(id, zMSB_SOURCE);
        zTFileDate date;
        ASSERT_TRUE(ReadFileDate(file, date));
        EXPECT_EQ(CompareFileDates(date, read.modifyDate), 0) << c.mode;
    }
}

// The model dialogs hand the job the chosen script and the working folder as absolute
// paths (with a drive on Windows); the job works below the folder that holds the
// script's ANIMS, or below the project folder for a script outside one.
TEST_F(ModelScriptLoaderTest, TheScriptChosenInTheDialogIsTheOneRead)
{
    const std::string script =
        "Model (\"Bench\")\r\n{\r\n  aniEnum\r\n  {\r\n    aniDisable (\"t_Chosen\")\r\n  }\r\n}\r\n";
    box.Write("Game/_work/data/Anims/BENCH.MDS", script);
    box.Write("Mods/BENCH.MDS", script);
    box.MakeDir("Work/Anims/_compiled");
    const std::string destination =
        box.Native("Work/Anims") + static_cast<char>(std::filesystem::path::preferred_separator);
    const struct {
        const char* source;
        const char* root;
        const char* current;
        int mode;
        int platform;
        const char* done;
    } cases[] = {
        {"Game/_work/data/Anims/BENCH.MDS", "Game/_work/data", "\\ANIMS\\", zJOB_COMPILE_MODELS, zPLATFORM_SECOND_GAME,
         "Compiling Model 'BENCH.MDS' OK."},
        {"Game/_work/data/Anims/BENCH.MDS", "Game/_work/data", "\\ANIMS\\", zJOB_CONVERT_MODELS, zPLATFORM_FIRST_GAME,
         "Model 'BENCH' converted OK."},
        {"Mods/BENCH.MDS", "", "\\", zJOB_COMPILE_MODELS, zPLATFORM_SECOND_GAME, "Compiling Model 'BENCH.MDS' OK."},
        {"Mods/BENCH.MDS", "", "\\", zJOB_CONVERT_MODELS, zPLATFORM_FIRST_GAME, "Model 'BENCH' converted OK."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " mode " + std::to_string(c.mode));
        std::filesystem::remove(box.Path("Work/Anims/_compiled/BENCH.MSB"));
        host.Clear();
        g_jobMode = c.mode;
        g_platform = c.platform;
        g_jobDestDir = destination.c_str();
        SetRootDirectory((*c.root ? box.Native(c.root) : box.Root()).c_str());
        g_currentDirectory = c.current;
        zSTRING chosen(box.Native(c.source).c_str());
        ASSERT_TRUE(RunJob([&] {
            if (c.mode == zJOB_COMPILE_MODELS)
                zGetModelServices()->CompileModelScript(chosen);
            else
                zGetModelServices()->ConvertModelScript(chosen);
        }));
        EXPECT_TRUE(HasLine(c.done)) << ::testing::PrintToString(Texts());
        EXPECT_FALSE(HasLine("not found")) << ::testing::PrintToString(Texts());
        EXPECT_NE(box.Read("Work/Anims/_compiled/BENCH.MSB").find("T_CHOSEN"), std::string::npos);
    }
}

// A compile changes the model as one: the hierarchy and meshes made from a changed mesh take
// their places with the binary script and the animations, or none of them does.
TEST_F(ModelScriptLoaderTest, ACompileChangesTheCompiledModelOnlyWhenItEndsWell)
{
    const struct {
        const char* what;
        int end;
        int stopAt;
        const char* input;
        unsigned room;
    } cases[] = {
        {"ends well", kEndsWell, 0, "", 0},
        {"stopped after the meshes", kStopped, 2, "", 0},
        {"an animation's source missing", kInputMissing, 0, "DATA/ANIMS/WALK.ASC", 0},
#ifndef _WIN32
        {"a full disk", kDiskFull, 0, "", 1200},
#endif
    };
    const std::string mesh = box.Read("DATA/ANIMS/HERO.ASC");
    const std::string walk = box.Read("DATA/ANIMS/WALK.ASC");
    box.Write("DATA/ANIMS/HERO.MDS", kScript);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        box.Write("DATA/ANIMS/HERO.ASC", mesh);
        box.Write("DATA/ANIMS/WALK.ASC", walk);
        ASSERT_TRUE(Load("\\DATA\\ANIMS\\HERO.MDS", zJOB_COMPILE_MODELS, zPLATFORM_SECOND_GAME));
        // Another node and a larger body: the next compile makes another hierarchy and library.
        box.Write("DATA/ANIMS/HERO.ASC",
                  Header() + Scene() + Materials() + Object("Bip01", "", 0, 0, 40) +
                      Object("Bip01 Head", "Bip01", 0, 0, 80) + Object("Bip01 Neck", "Bip01", 0, 0, 70) +
                      Object("ZM_Body", "Bip01", 0, 0, 50, "\t*MATERIAL_REF 1\r\n" + BoxMesh(0, 0, 50, 5.0f)));
        ExpectJobLeaves(
            c.end,
            [] {
                zSTRING script("\\DATA\\ANIMS\\HERO.MDS");
                zGetModelServices()->CompileModelScript(script);
            },
            c.stopAt, c.input, c.room);
    }
}

#ifndef _WIN32
TEST_F(ModelScriptLoaderTest, ACompileTheDiskRefusesNamesNoFileAsMadeAndKeepsTheOlderOnes)
{
    box.Write("DATA/ANIMS/HERO.MDS", kScript);
    ASSERT_TRUE(Load("\\DATA\\ANIMS\\HERO.MDS", zJOB_COMPILE_MODELS, zPLATFORM_SECOND_GAME));
    const std::vector<std::string> files = {"HERO.MSB", "HERO.MDH", "HERO.MDM", "HERO-T_WALK.MAN", "HELMET.MDM"};
    std::vector<std::string> older;
    for (const std::string& name : files)
        older.push_back(box.Read("DATA/ANIMS/_compiled/" + name));

    host.Clear();
    zSTRING script("\\DATA\\ANIMS\\HERO.MDS");
    {
        DiskRoom room(64);
        ASSERT_TRUE(RunJob([&] { zGetModelServices()->CompileModelScript(script); }));
    }
    EXPECT_TRUE(HasLine("Error: zDISK:"));
    EXPECT_TRUE(HasLine("Compiling Model 'HERO.MDS' failed.")) << ::testing::PrintToString(Texts());
    const std::vector<std::string> texts = Texts();
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_EQ(box.Read("DATA/ANIMS/_compiled/" + files[i]), older[i]);
        EXPECT_TRUE(box.Beside("DATA/ANIMS/_compiled/" + files[i]).empty());
        // The line that names a file as made: its name, or (an ani's) its path.
        for (const std::string& text : texts)
            EXPECT_FALSE(text == files[i] || text == "\\DATA\\ANIMS\\_compiled\\" + files[i]) << text;
    }
}
#else
TEST_F(ModelScriptLoaderTest, EachFileAFullDiskRefusesNamesTheFullDisk)
{
    box.Write("DATA/ANIMS/HERO.MDS", kScript);
    g_jobMode = zJOB_COMPILE_MODELS;
    g_platform = zPLATFORM_SECOND_GAME;
    zSTRING script("\\DATA\\ANIMS\\HERO.MDS");
    {
        DiskRoom room(0);
        ASSERT_TRUE(RunJob([&] { zGetModelServices()->CompileModelScript(script); }));
    }
    const std::vector<std::string> texts = Texts();
    for (const std::string file : {"HERO.MDH", "HERO.MDM", "HERO-T_WALK.MAN", "HELMET.MDM"}) {
        const auto line = std::find_if(texts.begin(), texts.end(), [&](const std::string& text) {
            return text.find("\\" + file + "\"") != std::string::npos;
        });
        ASSERT_NE(line, texts.end()) << file << ::testing::PrintToString(texts);
        EXPECT_NE(line->find("(ENOSPC) in Write"), std::string::npos) << *line;
    }
}
#endif

} // namespace

TEST_F(ModelScriptLoaderTest, EachCompileWritesWhatItWouldWriteInAFreshProgram)
{
    // The body's faces take the textured "Skin"; without its compiled texture and the
    // default's, caching the texture in ends the compile fatally.
    const auto hero = [](const std::string& materials) {
        return Header() + Scene() + materials + Object("Bip01", "", 0, 0, 40) +
               Object("ZM_Body", "Bip01", 0, 0, 50, "\t*MATERIAL_REF 0\r\n" + BoxMesh(0, 0, 50, 3.0f));
    };
    const std::string textured = hero(Materials());
    std::string materials = Materials();
    const std::size_t map = materials.find("\t\t*MAP_DIFFUSE");
    materials.erase(map, materials.find("\t}\r\n", map) - map);
    const std::string untextured = hero(materials);
    // Twice its reference size: only the first texture a program loads keeps that.
    const auto writeSkin = [&] { WriteTex("SKIN-C.TEX", zTEX_FORMAT_RGB_565, 32, 32, 2, 16, 16); };
    box.Write("DATA/ANIMS/HERO.MDS", "Model (\"Hero\")\r\n{\r\n  meshAndTree (\"Hero.asc\")\r\n}\r\n");
    const auto when = std::filesystem::file_time_type::clock::now();
    zSTRING script("\\DATA\\ANIMS\\HERO.MDS");
    const auto compile = [&](const std::string& asc) {
        box.Write("DATA/ANIMS/HERO.ASC", asc);
        std::filesystem::last_write_time(box.Path("DATA/ANIMS/HERO.ASC"), when);
        host.Clear();
        return RunJob([&] { zGetModelServices()->CompileModelScript(script); });
    };
    const auto written = [&] {
        return box.Read("DATA/ANIMS/_compiled/HERO.MDH") + "|" + box.Read("DATA/ANIMS/_compiled/HERO.MDM");
    };
    g_jobMode = zJOB_COMPILE_MODELS;
    g_platform = zPLATFORM_SECOND_GAME;

    ASSERT_TRUE(compile(untextured)) << ::testing::PrintToString(Texts());
    const std::string plain = written();
    ASSERT_EQ(plain.find("SKIN.TGA"), std::string::npos);
    writeSkin();
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(compile(textured)) << ::testing::PrintToString(Texts());
        EXPECT_NE(written().find(std::string("SKIN.TGA\0", 9) + "32 32"), std::string::npos) << run;
    }
    const std::string skinned = written();

    std::filesystem::remove(box.Path("DATA/Textures/_compiled/SKIN-C.TEX"));
    ASSERT_FALSE(compile(textured));
    ASSERT_TRUE(HasLine("Error: Default Texture 'DEFAULT.TGA' not found!")) << ::testing::PrintToString(Texts());

    // The texture the failed compile could not load is read afresh once it is there;
    // the material it was bound to is not kept with it.
    writeSkin();
    ASSERT_TRUE(compile(textured)) << ::testing::PrintToString(Texts());
    EXPECT_EQ(written(), skinned);
    std::filesystem::remove(box.Path("DATA/Textures/_compiled/SKIN-C.TEX"));
    ASSERT_FALSE(compile(textured));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(compile(untextured)) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(HasLine("Compiling Model 'HERO.MDS' OK.")) << ::testing::PrintToString(Texts());
        EXPECT_EQ(written(), plain);
    }
}

// The binary form names the script's folder from its "\_work" on, whatever its case; a
// commented-out model block gives no group; the animations read are numbered and linked.
// A convert that misses a compiled animation names it.
TEST_F(ModelScriptLoaderTest, AConvertedScriptNamesItsWorkFolderAndLinksItsAnis)
{
    box.Write("PROJ/_work/Data/Mine/HERO.MDS",
              "Model (\"Hero\")\r\n{\r\n  aniEnum\r\n  {\r\n    aniBlend (\"t_B\" \"t_A\" 0 0)\r\n"
              "    aniSync (\"t_A\" \"t_B\")\r\n  }\r\n}\r\n// Model (\"Old\")\r\n// {\r\n// }\r\n");
    ASSERT_TRUE(Load("\\PROJ\\_work\\Data\\Mine\\HERO.MDS", zJOB_CONVERT_MODELS, zPLATFORM_FIRST_GAME));
    ASSERT_EQ(result, 1) << ::testing::PrintToString(Texts());
    const std::string msb = box.Read("DATA/ANIMS/_compiled/HERO.MSB");
    EXPECT_NE(msb.find(U32(zMSB_VERSION) + "\\_WORK\\DATA\\MINE\\\n"), std::string::npos);
    const std::string group = U16(zMSB_MODEL) + U32(0);
    ASSERT_NE(msb.find(group), std::string::npos);
    EXPECT_EQ(msb.find(group, msb.find(group) + 1), std::string::npos);
    zCModelAni* a = proto->SearchAni("T_A");
    zCModelAni* b = proto->SearchAni("T_B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->aniID, 0);
    EXPECT_EQ(b->aniID, 1);
    EXPECT_EQ(a->nextAni, b);
    EXPECT_EQ(b->nextAni, a);

    box.Write("PROJ/_work/Data/Mine/RUN.MDS",
              "Model (\"Run\")\r\n{\r\n  aniEnum\r\n  {\r\n    ani (\"t_Run\" 1 \"\" 0 0 . \"Run.asc\" F 0 1)\r\n  }\r\n}\r\n");
    host.Clear();
    zSTRING run("\\PROJ\\_work\\Data\\Mine\\RUN.MDS");
    ASSERT_TRUE(RunJob([&] { zGetModelServices()->ConvertModelScript(run); }));
    EXPECT_TRUE(HasLine("File 'T_RUN.MAN' not found or corrupted")) << ::testing::PrintToString(Texts());
}

TEST_F(ModelScriptLoaderTest, AScriptWithoutAModelBlockCompilesNoMeshOfTheScriptBeforeIt)
{
    box.Write("DATA/ANIMS/HERO.MDS", kScript);
    ASSERT_TRUE(Load("\\DATA\\ANIMS\\HERO.MDS", zJOB_COMPILE_MODELS, zPLATFORM_SECOND_GAME));
    std::filesystem::remove(box.Path("DATA/ANIMS/_compiled/HELMET.MDM"));
    box.Write("DATA/ANIMS/EMPTY.MDS", "// nothing yet\r\n");
    host.Clear();
    zSTRING script("\\DATA\\ANIMS\\EMPTY.MDS");
    ASSERT_TRUE(RunJob([&] { zGetModelServices()->CompileModelScript(script); }));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Loading Model-Script 'EMPTY.MDS'...", "Compiling Model 'EMPTY.MDS' OK."}));
    EXPECT_FALSE(box.Exists("DATA/ANIMS/_compiled/HELMET.MDM"));
}
