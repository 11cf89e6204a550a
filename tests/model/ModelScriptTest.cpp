// Model scripts read from their text: the model block, the animation block with its
// events and batches, the binary script written alongside, the limits and their
// messages, animation boxes and the resolution of the animation list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AscFixture.h"
#include "JobGlobals.h"
#include "MdsText.h"
#include "ModelTools.h"
#include "zCBinChunkFile.h"
#include "zCObjectFactory.h"
#include "zCProgMeshProto.h"

namespace {

using namespace asc;

// Builds a chunk as the binary script lays it out: the 16-bit id, then the body's length as 32
// bits, then the body. Block markers such as 0xF200 and 0xF2FF have an empty body and so a zero
// length.
std::string Chunk(std::uint16_t id, const std::string& body = "")
{
    return U16(id) + U32(static_cast<std::uint32_t>(body.size())) + body;
}

// Writes a signed value through the unsigned 32-bit encoding, so a frame of -1 produces the same
// bytes as 0xFFFFFFFF.
std::string I32(int value)
{
    return U32(static_cast<std::uint32_t>(value));
}

// Each string in the binary script ends in a newline, so T("") is a lone newline standing for an
// empty field.
std::string T(const std::string& text)
{
    return text + "\n";
}

// Gives every test a sandbox whose animations folder holds HUMANS.MDS and a _compiled folder for
// the outputs.
class ModelScriptTest : public AscFixture {
protected:
    // Resets the shared globals: the job's destination, the load error, the last missing file and
    // the partial-compile flag. This lets each test start with no missing file recorded and no
    // partial compile.
    void SetUp() override
    {
        AscFixture::SetUp();
        // The destination is a global, so it is kept here and put back in TearDown.
        savedDest = g_jobDestDir;
        g_jobDestDir = "\\DATA\\ANIMS\\";
        // Writes a placeholder under _compiled so that the folder receiving HUMANS.MSB, the MDH,
        // MDM and MAN files is present before any job runs.
        box.Write("DATA/ANIMS/_compiled/keep", "");
        // Sources named without a folder are found below the animations folder.
        zCOption::SetStartDirectory("\\DATA");
        options.Init("", 0);
        g_modelLoadError = 0;
        g_lastModelFile = "";
        g_partialCompile = 0;
    }
    // Undoes the globals that would otherwise carry from one test into the next.
    void TearDown() override
    {
        g_jobDestDir = savedDest;
        zCOption::SetStartDirectory("");
        // registerMesh appends to this global list; without clearing it, one test's meshes would
        // be counted in the next test's GetNum checks.
        g_registeredMeshNames.DeleteList();
        ClearRecordedSourceStamps();
        AscFixture::TearDown();
    }

    // Reads the script as HUMANS.MDS the way the loader does, the binary form going
    // to MSB; false when a fatal report ended the job.
    bool ReadScript(const std::string& text, int jobMode, int platform = zPLATFORM_FIRST_GAME)
    {
        // Job mode and platform are globals the loader reads. They stay set after ReadScript
        // returns, which later steps in the same test depend on.
        g_jobMode = jobMode;
        g_platform = platform;
        box.Write("DATA/ANIMS/HUMANS.MDS", text);
        // The prototype's name drives the names of the files it looks for, such as HUMANS.MDH and
        // HUMANS-T_WALK.MAN in the tests below.
        proto->SetModelProtoName("HUMANS");
        // Restarting the count makes messages such as HUMANS.MDS(10) refer to the tenth line of
        // the text written here.
        g_mdsLineNumber = 0;
        std::unique_ptr<zFILE> script = zMakeFile("\\DATA\\ANIMS\\HUMANS.MDS");
        // A zero result means the file opened; the rest of the read depends on that.
        EXPECT_EQ(script->Open(false), 0);
        // ReadMdsLine and ReadModelBlock read from this global. It is cleared at the end, before
        // the unique_ptr frees the file, so no stale pointer remains.
        g_mdsFile = script.get();
        zCBinChunkFile binary;
        // Only when MdsWritesBinary says so is HUMANS.MSB created. Otherwise the chunk file is
        // closed without ever having been created, and the compile job of the first game leaves no
        // MSB.
        if (MdsWritesBinary())
            binary.Create("\\DATA\\ANIMS\\_compiled\\HUMANS.MSB");
        // RunJob returns false when a fatal report cut the job short. Inside it, lines are skipped
        // until one holds MODEL and no "//", and ReadModelBlock then takes the following lines
        // from the same global file. A remark line that mentions MODEL therefore never starts a
        // block.
        const bool ran = RunJob([&] {
            while (ReadMdsLine(g_mdsLine)) {
                if (g_mdsLine.find("//") == std::string::npos && g_mdsLine.find("MODEL") != std::string::npos)
                    proto->ReadModelBlock(binary);
            }
        });
        // Closing after the job flushes the chunks even when a fatal report ended the read
        // part-way.
        binary.Close();
        g_mdsFile = nullptr;
        return ran;
    }

    // Returns the raw bytes of the binary script, so that tests can compare it byte for byte with
    // chunks built by Chunk.
    std::string Msb() const { return box.Read("DATA/ANIMS/_compiled/HUMANS.MSB"); }

    // Names are looked up as stored. The expectations show them upper-cased ("t_Walk" becomes
    // T_WALK), so tests search with upper-case names.
    zCModelAni* Ani(const char* name) const { return proto->SearchAni(name); }

    zSTRING savedDest;
};

// Every statement and event kind, in a convert job of the first game, which writes
// the binary script; no compiled file exists, so plain anis are dropped.
const char* const kEveryStatement =
    "Model (\"Other\")\r\n"
    "{\r\n"
    "  meshAndTree (\"Hum_Body.asc\" DONT_USE_MESH)\r\n"
    "  registerMesh (\"Hum_Head.ASC\")\r\n"
    "  startMesh (\"Hum_Body.asc\")\r\n"
    "  aniEnum\r\n"
    "  {\r\n"
    "    aniMaxFps (30)\r\n"
    "    ani (\"t_Walk\" 1 \"t_Walk\" 0.1 0.2 M. \"Walk.asc\" F 10 20 CVS:12 SPD:2 FPS:12)\r\n"
    "    ani\t(\"t_Run\" 1 \"\" 0.0 0.0 . \"Run.asc\" R 2 -1 CVS:-1)\r\n"
    "    aniAlias (\"s_Walk\" 1 \"s_Walk\" 0.0 0.0 M. \"t_Walk\" R)\r\n"
    "    {\r\n"
    "      *eventTag (0 \"DEF_X\")\r\n"
    "    }\r\n"
    "    aniBlend (\"t_Walk_2_Run\" \"t_Run\" 0.1 0.2)\r\n"
    "    {\r\n"
    "      *eventSFXGrnd (5 \"Grnd\")\r\n"
    "      *eventSwapMesh (6 \"A\" \"B\")\r\n"
    "      // a remark inside the block\r\n"
    "      *eventTag (7 \"DEF_HIT\" \"\" \"ARG2\")\r\n"
    "      *eventPFXStop (8 2)\r\n"
    "      *eventPFXGrnd (9)\r\n"
    "      *eventPFX (-1 1 \"Fx\" \"Bip01\" ATTACH)\r\n"
    "      *eventSetMesh (10 \"Mesh\")\r\n"
    "      *eventMMStartAni (12 \"T_Dance\" I:0.5)\r\n"
    "      *eventCamTremor (13 0.5 2 3 4)\r\n"
    "      *eventUnknown (14)\r\n"
    "    }\r\n"
    "    aniSync (\"t_Sync\" \"t_Run\")\r\n"
    "    {\r\n"
    "      *eventSFX (12 \"Step\" R:5000 EMPTY_SLOT)\r\n"
    "    }\r\n"
    "    aniComb (\"t_Comb\" 9 \"t_Comb\" 0.3 0.3 M. \"t_Walk\" 9)\r\n"
    "    aniDisable (\"t_Off\")\r\n"
    "    modelTag (\"DEF_HIT_LIMB\" \"Bip01\")\r\n"
    "    aniBatch (\"t_Batch\")\r\n"
    "    {\r\n"
    "      *aniBatch (\"t_Walk\")\r\n"
    "      *aniBatch (\"t_Run\")\r\n"
    "    }\r\n"
    "    ani (\"t_Skip\" 1 \"\" 0 0 . \"x.asc\" F 0 0) // remark\r\n"
    "    ani(\"t_NoBlank\" 1 \"\" 0 0 . \"x.asc\" F 0 0)\r\n"
    "  }\r\n"
    "}\r\n";

// In the expected stream, meshAndTree with DONT_USE_MESH writes 1 and the name without its
// extension, while registerMesh keeps the extension. The ani chunks show the rate falling back to
// the aniMaxFps of 30 for t_Run. The blend's count is 10, yet only nine event chunks follow before
// the 0xF5AF end marker, because the eventUnknown line is counted but writes nothing. No chunk
// appears for the alias's event, the aniBatch block, t_Skip (a remark on its line) or t_NoBlank
// (no blank before the parenthesis).
TEST_F(ModelScriptTest, EveryStatementWritesItsChunk)
{
    ASSERT_TRUE(ReadScript(kEveryStatement, zJOB_CONVERT_MODELS));
    // A sound's range of R:5000 is written as 3500. The eventSFXGrnd without a range gets 1000 and
    // 1.
    const std::string expected =
        Chunk(0xF200) + Chunk(0xF300, U32(1) + T("HUM_BODY")) + Chunk(0xF400, T("HUM_HEAD.ASC")) + Chunk(0xF500) +
        Chunk(0xF510, F32(30.0f)) +
        Chunk(0xF520, T("T_WALK") + I32(1) + T("T_WALK") + F32(0.1f) + F32(0.2f) + T("M.") + T("WALK.ASC") + T("F") +
                          I32(10) + I32(20) + F32(12.0f) + F32(2.0f) + F32(10.0f)) +
        Chunk(0xF520, T("T_RUN") + I32(1) + T("") + F32(0.0f) + F32(0.0f) + T(".") + T("RUN.ASC") + T("R") + I32(2) +
                          I32(-1) + F32(30.0f) + F32(0.0f) + F32(0.0f)) +
        Chunk(0xF530, T("S_WALK") + I32(1) + T("S_WALK") + F32(0.0f) + F32(0.0f) + T("M.") + T("T_WALK") + T("R")) +
        Chunk(0xF540, T("T_WALK_2_RUN") + T("T_RUN") + F32(0.1f) + F32(0.2f)) + Chunk(0xF5A0, U32(10)) +
        Chunk(0xF5A2, I32(5) + T("GRND") + F32(1000.0f) + F32(1.0f)) + Chunk(0xF5A8, I32(6) + T("A") + T("B")) +
        Chunk(0xF5A3, I32(7) + T("DEF_HIT") + T("") + T("ARG2") + T("") + T("")) + Chunk(0xF5A5, I32(8) + F32(2.0f)) +
        Chunk(0xF5A6, I32(9)) + Chunk(0xF5A4, I32(-1) + F32(1.0f) + T("FX") + T("BIP01") + F32(1.0f)) +
        Chunk(0xF5A7, I32(10) + T("MESH")) + Chunk(0xF5A9, I32(12) + T("T_DANCE") + T("") + F32(0.5f) + F32(-2.0f)) +
        Chunk(0xF5AA, I32(13) + F32(1.0f) + F32(2.0f) + F32(3.0f) + F32(4.0f)) + Chunk(0xF5AF) +
        Chunk(0xF550, T("T_SYNC") + T("T_RUN")) + Chunk(0xF5A0, U32(1)) +
        Chunk(0xF5A1, I32(12) + T("STEP") + F32(3500.0f) + F32(0.0f)) + Chunk(0xF5AF) +
        Chunk(0xF570, T("T_COMB") + I32(9) + T("T_COMB") + F32(0.3f) + F32(0.3f) + T("M.") + T("T_WALK") + U32(9)) +
        Chunk(0xF580, T("T_OFF")) + Chunk(0xF590, T("DEF_HIT_LIMB") + T("BIP01") + T("") + T("") + T("")) +
        Chunk(0xF5FF) + Chunk(0xF2FF);
    EXPECT_EQ(Msb(), expected);
}

// Six anis remain: S_WALK, T_WALK_2_RUN, T_SYNC, T_COMB, T_OFF and T_BATCH. The four plain anis
// found no compiled file and were dropped.
TEST_F(ModelScriptTest, EveryStatementBuildsThePrototype)
{
    ASSERT_TRUE(ReadScript(kEveryStatement, zJOB_CONVERT_MODELS));
    EXPECT_EQ(std::string(proto->meshAndTreeFile), "HUM_BODY.ASC");
    ASSERT_EQ(g_registeredMeshNames.GetNum(), 1);
    EXPECT_EQ(std::string(g_registeredMeshNames[0]), "HUM_HEAD.ASC");
    // The first missing file: the hierarchy, named after the script's file.
    EXPECT_EQ(g_modelLoadError, 1);
    EXPECT_EQ(std::string(g_lastModelFile), "HUMANS.MDH");
    EXPECT_EQ(proto->aniList.GetNum(), 6);
    for (const char* dropped : {"T_WALK", "T_RUN", "T_SKIP", "T_NOBLANK"})
        EXPECT_EQ(Ani(dropped), nullptr) << dropped;

    const zCModelAni* alias = Ani("S_WALK");
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->aniType, zANI_TYPE_ALIAS);
    EXPECT_EQ(std::string(alias->aliasName), "T_WALK");
    EXPECT_TRUE(alias->aniDirReverse);
    EXPECT_EQ(alias->GetNumEvents(), 0);
    EXPECT_TRUE(HasLine("aniAlias are not allowed to have *aniEvents: S_WALK"));

    ASSERT_NE(Ani("T_COMB"), nullptr);
    // The combined ani's alias name is its source name with its number appended: "t_Walk" and 9
    // give T_WALK9.
    EXPECT_EQ(std::string(Ani("T_COMB")->aliasName), "T_WALK9");
    EXPECT_EQ(Ani("T_SYNC")->aniType, zANI_TYPE_SYNC);
    ASSERT_EQ(Ani("T_SYNC")->GetNumEvents(), 1);
    EXPECT_EQ((*Ani("T_SYNC")->aniEvents)[0].eventKind, 1);
    EXPECT_EQ((*Ani("T_SYNC")->aniEvents)[0].frameNumber, 12);
    EXPECT_EQ(Ani("T_OFF")->aniType, zANI_TYPE_DISABLED);
    const zCModelAni* batch = Ani("T_BATCH");
    ASSERT_NE(batch, nullptr);
    // The two *aniBatch lines become a single event on the batch, with frameNumber 2 and T_RUN as
    // its second value.
    ASSERT_EQ(batch->GetNumEvents(), 1);
    EXPECT_EQ((*batch->aniEvents)[0].frameNumber, 2);
    EXPECT_EQ(std::string((*batch->aniEvents)[0].values[1]), "T_RUN");
    ASSERT_EQ(proto->modelTagList.GetNum(), 1);
    EXPECT_EQ(std::string(proto->modelTagList[0]->tagString), "DEF_HIT_LIMB");

    const zCModelAni* blend = Ani("T_WALK_2_RUN");
    ASSERT_NE(blend, nullptr);
    ASSERT_EQ(blend->GetNumEvents(), 10);
    const std::vector<zTAniEventRec>& events = *blend->aniEvents;
    const struct {
        int kind;
        int frame;
        const char* value;
    } expected[] = {{2, 5, "GRND"}, {4, 6, "A"}, {0, 7, ""}, {8, 8, ""}, {7, 9, ""},
                    {6, -1, "BIP01"}, {9, 10, "MESH"}, {10, 12, "T_DANCE"}, {11, 13, ""}, {0, 0, ""}};
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(events[i].eventKind, expected[i].kind) << i;
        EXPECT_EQ(events[i].frameNumber, expected[i].frame) << i;
        EXPECT_EQ(std::string(events[i].values[0]), expected[i].value) << i;
    }
    EXPECT_EQ(std::string(events[2].tagString), "DEF_HIT");
    EXPECT_EQ(std::string(events[2].values[1]), "ARG2");
    EXPECT_EQ(std::string(events[7].values[1]), "");  // the option stood in the node's place
    EXPECT_FLOAT_EQ(events[7].floatValues[0], 0.5f);
    EXPECT_FLOAT_EQ(events[8].floatValues[0], 1.0f);  // twice the camera tremor's first value
}

// The plain T_WALK finds no T_WALK.MAN and is dropped. Its event block has no owner, so the sound
// is not kept and no event chunks are written. The "}" that closed T_WALK's event block is then
// taken as the end of aniEnum, and the blend line after it is never read as an animation.
TEST_F(ModelScriptTest, ADroppedAniLeavesNoAniForItsEventsAndItsBlockEndsTheAnimationBlock)
{
    ASSERT_TRUE(ReadScript("MODEL\n{\naniEnum\n{\naniSync (\"T_SYNC\" \"\")\n"
                           "ani (\"T_WALK\" 1 \"\" 0 0 . \"WALK.ASC\" F 0 10)\n{\n*eventSFX (3 \"STEP\")\n}\n"
                           "aniBlend (\"T_BLEND\" \"\" 0 0)\n}\n}\n",
                           zJOB_CONVERT_MODELS));
    EXPECT_EQ(std::string(g_lastModelFile), "T_WALK.MAN");
    // The sound is nobody's, not the sync's before the dropped ani.
    ASSERT_NE(Ani("T_SYNC"), nullptr);
    EXPECT_EQ(Ani("T_SYNC")->GetNumEvents(), 0);
    EXPECT_FALSE(HasLine("Warning")) << "its event lines are ignored without a word";
    // The blend stood behind the end of the animation block.
    EXPECT_EQ(Ani("T_BLEND"), nullptr);
    // The sync's empty next-ani name is written as a lone newline. With no options, the dropped
    // ani's record holds a rate of 25.
    EXPECT_EQ(Msb(), Chunk(0xF200) + Chunk(0xF500) + Chunk(0xF550, T("T_SYNC") + T("")) +
                         Chunk(0xF520, T("T_WALK") + I32(1) + T("") + F32(0.0f) + F32(0.0f) + T(".") + T("WALK.ASC") +
                                           T("F") + I32(0) + I32(10) + F32(25.0f) + F32(0.0f) + F32(1.0f)) +
                         Chunk(0xF5FF) + Chunk(0xF2FF));
}

// "MODEL" in lower case still opens the block. A later meshAndTree replaces the earlier one. The
// registerMesh after the closing "}" lies outside the block and is not read.
TEST_F(ModelScriptTest, BlockEndsAndKeywordCase)
{
    // "{" and "}" on one line do not end the model block; keywords in any case.
    ASSERT_TRUE(ReadScript("model\n{\nMESHANDTREE (\"hum.body.old.asc\")\n{ }\nmeshandtree (\"Hum_Body.asc\")\n}\n"
                           "registerMesh (\"late.asc\")\n",
                           zJOB_DECOMPILE_MODELS));
    EXPECT_EQ(std::string(proto->meshAndTreeFile), "HUM_BODY.ASC");
    EXPECT_EQ(g_registeredMeshNames.GetNum(), 0);
    // A file name is cut at its first dot and given .ASC, so "hum.body.old.asc" becomes HUM.ASC.
    ASSERT_TRUE(ReadScript("MODEL\n{\nmeshAndTree (\"hum.body.old.asc\")\n}\n", zJOB_DECOMPILE_MODELS));
    EXPECT_EQ(std::string(proto->meshAndTreeFile), "HUM.ASC");
}

// The same name rule applies to registerMesh: "hum.head.old.mds" becomes HUM.ASC, and "Helmet"
// with no dot becomes HELMET.ASC. A sound without a range takes 2500 for eventSFX and 1000 for
// eventSFXGrnd.
TEST_F(ModelScriptTest, ARegisteredMeshIsNamedAsAnAscFileAndASoundTakesItsKindsRange)
{
    ASSERT_TRUE(ReadScript("MODEL\n{\nregisterMesh (\"hum.head.old.mds\")\nregisterMesh (\"Helmet\")\naniEnum\n{\n"
                           "aniBlend (\"B\" \"\" 0 0)\n{\n*eventSFX (1 \"S\")\n*eventSFXGrnd (2 \"S\")\n}\n}\n}\n",
                           zJOB_CONVERT_MODELS));
    ASSERT_EQ(g_registeredMeshNames.GetNum(), 2);
    EXPECT_EQ(std::string(g_registeredMeshNames[0]), "HUM.ASC");
    EXPECT_EQ(std::string(g_registeredMeshNames[1]), "HELMET.ASC");
    ASSERT_NE(Ani("B"), nullptr);
    ASSERT_EQ(Ani("B")->GetNumEvents(), 2);
    EXPECT_EQ((*Ani("B")->aniEvents)[0].floatValues[0], 2500.0f);
    EXPECT_EQ((*Ani("B")->aniEvents)[1].floatValues[0], 1000.0f);
}

TEST_F(ModelScriptTest, LimitsEndTheJobWithTheirLine)
{
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"aniBatch (\"B\")\n{\n*aniBatch (\"A1\")\n*aniBatch (\"A2\")\n*aniBatch (\"A3\")\n*aniBatch (\"A4\")\n"
         "*aniBatch (\"A5\")\n}\n",
         "HUMANS.MDS(10):   Error: zCModelPrototype: more than 4 anis in aniBatch!"},
        {"aniBatch (\"B\")\n{\n}\n", "HUMANS.MDS(6):   Error: zCModelPrototype: aniBatch without anis !"},
        {"ani (\"A\" 1 \"\" 0 0 . \"A.ASC\" F 10 5)\n", "HUMANS.MDS(4):   Error: lastFrame is less than firstFrame"},
        {"aniSync (\"A\" \"\")\naniDisable (\"a\")\n", "zCModelPrototype: ani already defined: A"},
    };
    for (const auto& c : cases) {
        // Clears the recorded messages and resets the prototype, so that an ani from one case
        // cannot clash with the next case or leave its messages behind.
        host.Clear();
        proto->Clear();
        proto->Init();
        const std::string script = std::string("MODEL\n{\naniEnum\n") + c.body + "}\n}\n";
        EXPECT_FALSE(ReadScript(script, zJOB_CONVERT_MODELS)) << c.message;
        EXPECT_TRUE(HasLine(c.message)) << c.message;
    }
}

// Lines are text as the file gives them: a byte below blank, a last line without its break or
// a model block without its closing line read on without an error, and a remark line is
// skipped whole, whatever it holds, in every block.
TEST_F(ModelScriptTest, StrayBytesAndAnUnclosedBlockReadOn)
{
    const std::string head = "MODEL\r\n{\r\naniEnum\r\n{\r\n\taniBlend (\"A\" \"\" 0 0)\r\n";
    const struct {
        const char* what;
        std::string script;
        const char* otherAni;  // nullptr: none
    } cases[] = {
        {"sound", head + "\taniBlend (\"B\" \"\" 0 0)\r\n}\r\n}\r\n\x1a", "B"},
        {"remarks", "// note \x07\r\nMODEL\r\n{\r\n\t// } \x07 the block goes on\r\naniEnum\r\n{\r\n\t// \x01\r\n"
                    "\taniBlend (\"A\" \"\" 0 0)\r\n\t{\r\n\t\t// \x02 *eventSFX (1 \"S\")\r\n\t}\r\n}\r\n}\r\n",
         nullptr},
        // No keyword left on the line: it is ignored, as any line that names none.
        {"garbage", head + "\t\x01\x7f\xc3(\x02niBlend (\"B\" \"\" 0 0)\r\n}\r\n}\r\n", nullptr},
        {"a control byte in a name", head + "\taniBlend (\"B\x01\" \"\" 0 0)\r\n}\r\n}\r\n", "B\x01"},
        {"no closing line", head + "}\r\n", nullptr},
    };
    for (const auto& c : cases) {
        host.Clear();
        proto->Clear();
        proto->Init();
        ASSERT_TRUE(ReadScript(c.script, zJOB_DECOMPILE_MODELS)) << c.what;
        EXPECT_FALSE(HasLine("Error")) << c.what << ::testing::PrintToString(Texts());
        EXPECT_NE(Ani("A"), nullptr) << c.what;
        if (c.otherAni)
            EXPECT_NE(Ani(c.otherAni), nullptr) << c.what;
        else
            EXPECT_EQ(Ani("B"), nullptr) << c.what;
    }

    // Compiling, a plain ani cut before its source ends the job on its line, not on an
    // ASC file without a name.
    host.Clear();
    proto->Clear();
    proto->Init();
    EXPECT_FALSE(ReadScript(head + "\tani (\"T_WALK\" 1 \"T_WALK\" 0.1 0.1 M.", zJOB_COMPILE_MODELS));
    EXPECT_TRUE(HasLine("HUMANS.MDS(6):   Error: the animation 'T_WALK' names no ASC file"))
        << ::testing::PrintToString(Texts());
}

TEST_F(ModelScriptTest, EventBlocksAreBoundedAndNeedAnAni)
{
    std::string script = "MODEL\n{\naniEnum\n{\n*eventSFX (1 \"X\")\naniBlend (\"B\" \"\" 0 0)\nmodelTag (\"T\")\n{\n";
    for (int i = 0; i < 17; ++i)
        script += "*eventTag (" + std::to_string(i) + " \"DEF\")\n";
    script += "}\naniSync (\"S\" \"\")\n}\n}\n";
    ASSERT_TRUE(ReadScript(script, zJOB_CONVERT_MODELS));
    EXPECT_FALSE(HasLine("Warning")) << "an event line before any animation is ignored without a word";
    EXPECT_TRUE(HasLine("HUMANS.MDS(25):   Error: more than 16 event lines in the event block of 'B'; the rest are dropped"));
    // After the model tag the block still belongs to the blend.
    ASSERT_NE(Ani("B"), nullptr);
    EXPECT_EQ(Ani("B")->GetNumEvents(), 16);
    EXPECT_EQ((*Ani("B")->aniEvents)[15].frameNumber, 15);
    EXPECT_NE(Ani("S"), nullptr);
    // The binary event block states the kept count, 16, not the seventeen lines written.
    EXPECT_NE(Msb().find(Chunk(0xF5A0, U32(16))), std::string::npos);
}

TEST_F(ModelScriptTest, AnEventsOptionsAreFoundInEitherOrder)
{
    const struct {
        const char* args;
        const char* node;
        float i;
        float h;
    } cases[] = {
        {"12 \"T_DANCE\" \"NODE\" H:2 I:0.5", "NODE", 0.5f, 2.0f},
        {"12 \"T_DANCE\" \"NODE\" I:0.5 H:2", "NODE", 0.5f, 2.0f},
        {"12 \"T_DANCE\" H:2 I: 0.5", "", 0.5f, 2.0f},
        {"12 \"T_DANCE\" H:3", "", 1.0f, 3.0f},
        {"12 \"T_DANCE\"", "", 1.0f, -2.0f},
    };
    for (const auto& c : cases) {
        proto->Clear();
        proto->Init();
        const std::string script =
            std::string("MODEL\n{\naniEnum\n{\naniBlend (\"B\" \"\" 0 0)\n{\n*eventMMStartAni (") + c.args +
            ")\n}\n}\n}\n";
        ASSERT_TRUE(ReadScript(script, zJOB_CONVERT_MODELS)) << c.args;
        ASSERT_NE(Ani("B"), nullptr);
        ASSERT_EQ(Ani("B")->GetNumEvents(), 1) << c.args;
        const zTAniEventRec& event = (*Ani("B")->aniEvents)[0];
        EXPECT_EQ(std::string(event.values[1]), c.node) << c.args;
        EXPECT_FLOAT_EQ(event.floatValues[0], c.i) << c.args;
        EXPECT_FLOAT_EQ(event.floatValues[1], c.h) << c.args;
        // The binary script holds what the text says.
        const std::string chunk = Chunk(0xF5A9, I32(12) + T("T_DANCE") + T(c.node) + F32(c.i) + F32(c.h));
        EXPECT_NE(Msb().find(chunk), std::string::npos) << c.args;
    }
}

// Filter level 9 lets the statistics lines through. With no plain ani the minimum and maximum
// rates keep their starting values of 999 and -999.
TEST_F(ModelScriptTest, ABlockWithoutPlainAnisAveragesNoRate)
{
    g_errorReporter.SetFilterLevel(9);
    ASSERT_TRUE(ReadScript("MODEL\n{\naniEnum\n{\naniBlend (\"B\" \"\" 0 0)\n}\n}\n", zJOB_CONVERT_MODELS));
    EXPECT_TRUE(HasLine("numAnis: 1, numMAN: 0")) << ::testing::PrintToString(Texts());
    // The average of no rate is 0/0, whatever the runtime prints for it.
    const std::vector<std::string> texts = Texts();
    const std::string rates = "fpsRates min, max, avg: 999.000000, -999.000000, ";
    const auto line = std::find_if(texts.begin(), texts.end(),
                                   [&](const std::string& t) { return t.compare(0, rates.size(), rates) == 0; });
    ASSERT_NE(line, texts.end()) << ::testing::PrintToString(texts);
    std::string average = line->substr(rates.size());
    // Lower-cases the average so the "nan" or "ind" check does not depend on how the runtime
    // capitalises it.
    std::transform(average.begin(), average.end(), average.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_TRUE(average.find("nan") != std::string::npos || average.find("ind") != std::string::npos) << *line;
}

// The hierarchy with a mesh, and an animation of frames 5 to 30 whose root travels.
void WriteHumansAsc(FileSandbox& box)
{
    // HUMANS.ASC holds the hierarchy Bip01 > Bip01 Spine > ZM_Body, with a box mesh on ZM_Body.
    box.Write("DATA/ANIMS/HUMANS.ASC", Header() + Scene() + Materials() +
                                           Object("Bip01", "", 0, 0, 50) + Object("Bip01 Spine", "Bip01", 0, 0, 60) +
                                           Object("ZM_Body", "Bip01 Spine", 0, 0, 60,
                                                  "\t*MATERIAL_REF 1\r\n" + BoxMesh(0, 0, 60, 5.0f)));
    std::vector<float> rootX;
    // There are twenty-six keys, one for each frame from 5 to 30, with the root at x = 10 per key.
    // Over frames 10 to 20 the root therefore moves from 50 to 150, a travel of 100.
    for (int k = 0; k < 26; ++k)
        rootX.push_back(static_cast<float>(k * 10));
    box.Write("DATA/ANIMS/WALK.ASC", Header() + Scene(5, 30) + Object("Bip01", "", 0, 0, 50, Tracks(rootX)) +
                                         Object("Bip01 Spine", "Bip01", 0, 0, 60, Tracks(rootX)));
}

// The modelTag sits between T_WALK and its event block, yet the events still count from T_WALK's
// first frame of 10. Frame 12 gives 2 and frame 13 gives 3, with no out-of-bounds warning. This
// runs as a second-game compile job, and its MSB is read back below.
TEST_F(ModelScriptTest, AModelTagLeavesTheNextEventsOnTheFramesOfTheirAni)
{
    WriteHumansAsc(box);
    ASSERT_TRUE(ReadScript("MODEL (\"HUMANS\")\n{\nmeshAndTree (\"HUMANS.ASC\")\naniEnum\n{\n"
                           "ani (\"T_WALK\" 1 \"\" 0.1 0.1 M. \"WALK.ASC\" F 10 20)\nmodelTag (\"DEF_X\")\n{\n"
                           "*eventSFX (12 \"S\")\n*eventSwapMesh (13 \"A\" \"B\")\n}\n}\n}\n",
                           zJOB_COMPILE_MODELS, zPLATFORM_SECOND_GAME))
        << ::testing::PrintToString(Texts());
    EXPECT_FALSE(HasLine("Frame-Number is out of bounds")) << ::testing::PrintToString(Texts());
    const int expected[] = {2, 3};
    ASSERT_NE(Ani("T_WALK"), nullptr);
    ASSERT_EQ(Ani("T_WALK")->GetNumEvents(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ((*Ani("T_WALK")->aniEvents)[static_cast<std::size_t>(i)].frameNumber, expected[i]) << i;

    // The same model read back from the binary script the compile job wrote.
    proto->Clear();
    proto->Init();
    // The second read sends its output to a fresh destination so it does not overwrite what the
    // compile job wrote. The read-back must give the same frames 2 and 3.
    box.MakeDir("DATA/OUT/_compiled");
    g_jobDestDir = "\\DATA\\OUT\\";
    g_jobMode = zJOB_CONVERT_MODELS;
    // LoadModelScriptMsb must return 1 and the job must end without a fatal report.
    ASSERT_TRUE(RunJob([&] { EXPECT_EQ(proto->LoadModelScriptMsb("HUMANS"), 1); }))
        << ::testing::PrintToString(Texts());
    ASSERT_NE(Ani("T_WALK"), nullptr);
    ASSERT_EQ(Ani("T_WALK")->GetNumEvents(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ((*Ani("T_WALK")->aniEvents)[static_cast<std::size_t>(i)].frameNumber, expected[i]) << i;
}

TEST_F(ModelScriptTest, CompileJobBuildsFromAsc)
{
    WriteHumansAsc(box);
    ASSERT_TRUE(ReadScript("MODEL (\"HUMANS\")\n{\nmeshAndTree (\"HUMANS.ASC\")\naniEnum\n{\n"
                           "ani (\"T_WALK\" 1 \"T_WALK\" 0.1 0.1 M. \"WALK.ASC\" F 10 20 SPD:2 CVS:3)\n{\n"
                           "*eventSFX (-1 \"S\")\n*eventPFX (-1 1 \"FX\" \"BIP01\")\n*eventSwapMesh (0 \"A\" \"B\")\n"
                           "*eventSFX (15 \"S\")\n*eventSFX (0 \"S\")\n"
                           "*eventSFX (99999999999 \"S\" R:1e300)\n*eventPFX (-2147483648 1e99 \"FX\")\n*eventPFXGrnd (-1)\n}\n}\n}\n",
                           zJOB_COMPILE_MODELS)) << ::testing::PrintToString(Texts());
    EXPECT_TRUE(box.Exists("DATA/ANIMS/_compiled/HUMANS.MDH"));
    EXPECT_TRUE(box.Exists("DATA/ANIMS/_compiled/HUMANS-T_WALK.MAN"));
    EXPECT_FALSE(box.Exists("DATA/ANIMS/_compiled/HUMANS.MSB"));  // the first game's compile job writes none
    zCModelAni* walk = Ani("T_WALK");
    ASSERT_NE(walk, nullptr);
    // Frames 10 to 20 inclusive give 20 - 10 + 1 = 11 frames.
    EXPECT_EQ(walk->numFrames, 11);
    EXPECT_FLOAT_EQ(walk->fps, 2.0f);  // rate x speed / source rate
    // auxValue carries the CVS:3 option.
    EXPECT_FLOAT_EQ(walk->auxValue, 3.0f);
    // The box holds the mesh but not the root's travel of 100 units.
    EXPECT_FALSE(HasLine("In order to calculate ani-bbox"));
    EXPECT_GE(walk->aniBBox.maxs.x - walk->aniBBox.mins.x, 10.0f);
    EXPECT_LT(walk->aniBBox.maxs.x - walk->aniBBox.mins.x, 50.0f);
    ASSERT_EQ(walk->GetNumEvents(), 8);
    const std::vector<zTAniEventRec>& events = *walk->aniEvents;
    // Sounds at -1 and 0 stay at 0; the effects at -1 are on the last frame; the swap
    // at 0 lies before the first frame 10 and is clamped; so are frames beyond any range.
    const int frames[] = {0, 10, 0, 5, 0, 10, 0, 10};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(events[static_cast<std::size_t>(i)].frameNumber, frames[i]) << i;
    EXPECT_TRUE(HasLine("HUMANS.MDS(10):   Warning: Frame-Number is out of bounds, ani: T_WALK"));
    // A range of 1e300 is written as 3500, the same value R:5000 became earlier.
    EXPECT_FLOAT_EQ(events[5].floatValues[0], 3500.0f);
    EXPECT_TRUE(HasLine("HUMANS.MDS(14):   Warning: Frame-Number is out of bounds, ani: T_WALK"));
    // The sounds at -1 and 0 are not before the first frame: they stay at 0 unreported.
    for (const char* line : {"HUMANS.MDS(8):", "HUMANS.MDS(12):"})
        EXPECT_FALSE(HasLine(std::string(line) + "   Warning: Frame-Number is out of bounds, ani: T_WALK")) << line;

    // A convert job finds what the compile job made and reads it back.
    proto->Clear();
    proto->Init();
    g_registeredMeshNames.DeleteList();
    ASSERT_TRUE(ReadScript("MODEL\n{\nmeshAndTree (\"HUMANS.ASC\")\naniEnum\n{\n"
                           "ani (\"T_WALK\" 1 \"T_WALK\" 0.1 0.1 M. \"WALK.ASC\" F 10 20 SPD:2 CVS:3)\n}\n}\n",
                           zJOB_DECOMPILE_MODELS));
    EXPECT_EQ(g_modelLoadError, 0) << std::string(g_lastModelFile);
    ASSERT_NE(Ani("T_WALK"), nullptr);
    EXPECT_EQ(Ani("T_WALK")->numFrames, 11);

    // Without the mesh library the statement names it as the missing file.
    proto->Clear();
    proto->Init();
    // Removing only the mesh library leaves the hierarchy in place, so the one file reported
    // missing is HUMANS.MDM.
    std::filesystem::remove(box.Path("DATA/ANIMS/_compiled/HUMANS.MDM"));
    ASSERT_TRUE(ReadScript("MODEL\n{\nmeshAndTree (\"HUMANS.ASC\")\n}\n", zJOB_DECOMPILE_MODELS));
    EXPECT_EQ(g_modelLoadError, 1);
    EXPECT_EQ(std::string(g_lastModelFile), "HUMANS.MDM");
}

// A hierarchy used without its mesh still boxes the animations compiled from ASC with the
// mesh, which it drops again at the end of the block: in a full compile, and in a partial
// one that finds the hierarchy compiled and only the animation missing.
TEST_F(ModelScriptTest, AHierarchyWithoutItsMeshBoxesItsAnisWithTheMesh)
{
    WriteHumansAsc(box);
    // The MAN is removed on each pass so that the animation is compiled from WALK.ASC both times.
    // On the second pass, the hierarchy compiled on the first pass is already present.
    for (const int partial : {0, 1}) {
        SCOPED_TRACE(partial);
        proto->Clear();
        proto->Init();
        g_partialCompile = partial;
        std::filesystem::remove(box.Path("DATA/ANIMS/_compiled/HUMANS-T_WALK.MAN"));
        ASSERT_TRUE(ReadScript("MODEL (\"HUMANS\")\n{\nmeshAndTree (\"HUMANS.ASC\" DONT_USE_MESH)\naniEnum\n{\n"
                               "ani (\"T_WALK\" 1 \"T_WALK\" 0.1 0.1 M. \"WALK.ASC\" F 10 20)\n}\n}\n",
                               zJOB_COMPILE_MODELS))
            << ::testing::PrintToString(Texts());
        EXPECT_FALSE(HasLine("In order to calculate ani-bbox")) << ::testing::PrintToString(Texts());
        ASSERT_NE(Ani("T_WALK"), nullptr);
        // A width of at least 10 shows that the mesh was included in the box even though
        // DONT_USE_MESH was given.
        EXPECT_GE(Ani("T_WALK")->aniBBox.maxs.x - Ani("T_WALK")->aniBBox.mins.x, 10.0f);
        // After the block, every node is left without a visual and no soft skin remains.
        for (int i = 0; i < proto->nodeList.GetNum(); ++i)
            EXPECT_EQ(proto->nodeList[i]->visual, nullptr) << std::string(proto->nodeList[i]->nodeName);
        EXPECT_EQ(proto->softSkinList.GetNum(), 0);
    }
    g_partialCompile = 0;
}

// Where the hierarchy and its mesh library come from: compiled from the ASC, or the
// compiled files, and which missing file is named.
TEST_F(ModelScriptTest, TheHierarchyIsCompiledOrLoadedAsTheJobAndItsLineSay)
{
    WriteHumansAsc(box);
    // This compile produces HUMANS.MDH for the cases below. Removing the MDM right after means
    // only a statement that needs the mesh reports a missing file.
    ASSERT_TRUE(ReadScript("MODEL\n{\nmeshAndTree (\"HUMANS.ASC\")\n}\n", zJOB_COMPILE_MODELS));
    ASSERT_TRUE(box.Exists("DATA/ANIMS/_compiled/HUMANS.MDH"));
    std::filesystem::remove(box.Path("DATA/ANIMS/_compiled/HUMANS.MDM"));
    const std::string parsing = "Parsing Model Hierarchy  'HUMANS.ASC'";
    const struct {
        const char* what;
        const char* statements;
        int jobMode;
        int partialCompile;
        int filterLevel;
        bool parsed;  // compiled from the ASC, said at level 1
        const char* missing;
    } cases[] = {
        {"compile", "meshAndTree (\"HUMANS.ASC\")", zJOB_COMPILE_MODELS, 0, 9, true, ""},
        {"compile, quiet", "meshAndTree (\"HUMANS.ASC\")", zJOB_COMPILE_MODELS, 0, 8, false, ""},
        {"partial compile", "meshAndTree (\"HUMANS.ASC\")", zJOB_COMPILE_MODELS, 1, 9, false, ""},
        {"no mesh", "meshAndTree (\"HUMANS.ASC\" DONT_USE_MESH)", zJOB_DECOMPILE_MODELS, 0, 8, false, ""},
        {"no mesh, then a mesh", "meshAndTree (\"HUMANS.ASC\" DONT_USE_MESH)\nmeshAndTree (\"HUMANS.ASC\")",
         zJOB_DECOMPILE_MODELS, 0, 8, false, "HUMANS.MDM"},
        {"two missing", "meshAndTree (\"A.ASC\")\nmeshAndTree (\"B.ASC\")", zJOB_DECOMPILE_MODELS, 0, 8, false, "A.MDM"},
    };
    // Each case resets the missing-file globals and sets its own filter level. At level 8 the
    // parsing line stays silent even when the ASC is compiled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.Clear();
        proto->Clear();
        proto->Init();
        g_modelLoadError = 0;
        g_lastModelFile = "";
        g_partialCompile = c.partialCompile;
        g_errorReporter.SetFilterLevel(c.filterLevel);
        ASSERT_TRUE(ReadScript(std::string("MODEL\n{\n") + c.statements + "\n}\n", c.jobMode));
        const std::vector<std::string> texts = Texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), parsing), c.parsed ? 1 : 0) << ::testing::PrintToString(texts);
        EXPECT_EQ(HasLine("Parsing Model Hierarchy"), c.parsed);
        // In the last case both A.MDM and B.MDM are missing, but only the first, A.MDM, is
        // recorded.
        EXPECT_EQ(std::string(g_lastModelFile), c.missing);
        EXPECT_EQ(g_modelLoadError, *c.missing ? 1 : 0);
        // The compile with the mesh made the library again.
        std::filesystem::remove(box.Path("DATA/ANIMS/_compiled/HUMANS.MDM"));
    }
    g_partialCompile = 0;
}

// Builds an ani directly, without a script, giving it only a name, a next-ani name and a type, for
// the resolve tests.
zCModelAni* NewAni(const char* name, const char* next, int type = zANI_TYPE_NORMAL)
{
    auto* ani = new zCModelAni();
    ani->aniName = name;
    ani->nextAniName = next;
    ani->aniType = type;
    return ani;
}

// Frames 10 to 30 of the source, taken at half its rate, give 11 frames. So the sound at source
// frame 14 lands on (14 - 10) / 2 = 2, and both events at -1 land on frame 10, the last of the 11.
TEST_F(ModelScriptTest, AnEffectAtMinusOneIsOnTheLastFrameOfAnAniBelowItsSourcesRate)
{
    // Half the source's rate: a frame of the source counts half, but -1 is the last frame
    // of the animation's own frames.
    WriteHumansAsc(box);
    ASSERT_TRUE(ReadScript("MODEL (\"HUMANS\")\n{\nmeshAndTree (\"HUMANS.ASC\")\naniEnum\n{\n"
                           "ani (\"T_WALK\" 1 \"T_WALK\" 0.1 0.1 M. \"WALK.ASC\" F 10 30 FPS:12.5)\n{\n"
                           "*eventSFX (14 \"S\")\n*eventPFX (-1 1 \"FX\" \"BIP01\")\n*eventSwapMesh (-1 \"A\" \"B\")\n}\n}\n}\n",
                           zJOB_COMPILE_MODELS)) << ::testing::PrintToString(Texts());
    zCModelAni* walk = Ani("T_WALK");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->numFrames, 11);
    ASSERT_EQ(walk->GetNumEvents(), 3);
    const std::vector<zTAniEventRec>& events = *walk->aniEvents;
    EXPECT_EQ(events[0].frameNumber, 2);
    EXPECT_EQ(events[1].frameNumber, 10);
    EXPECT_EQ(events[2].frameNumber, 10);
    EXPECT_FALSE(HasLine("Frame-Number is out of bounds"));
}

// C, A and B go in with next anis C, MISSING and A. Resolving sorts them by name and numbers them
// 0 to 2. A missing next ani is reported and left null, B links to A, and C links to itself.
TEST_F(ModelScriptTest, ResolveSortsNumbersAndLinks)
{
    proto->ResolveAnis();  // no anis: nothing to say
    EXPECT_TRUE(Texts().empty());
    for (const char* name : {"C", "A", "B"})
        proto->aniList.InsertEnd(NewAni(name, name[0] == 'A' ? "MISSING" : name[0] == 'B' ? "A" : "C"));
    ASSERT_TRUE(RunJob([&] { proto->ResolveAnis(); }));
    ASSERT_EQ(proto->aniList.GetNum(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::string(proto->aniList[i]->aniName), std::string(1, static_cast<char>('A' + i)));
        EXPECT_EQ(proto->aniList[i]->aniID, i);
    }
    EXPECT_EQ(proto->aniList[0]->nextAni, nullptr);
    EXPECT_EQ(proto->aniList[1]->nextAni, proto->aniList[0]);
    EXPECT_EQ(proto->aniList[2]->nextAni, proto->aniList[2]);
    EXPECT_TRUE(HasLine("zCModelAni: Could not find nextAni: MISSING, this: A"));

    // An alias whose source is not found ends the job with a fatal report, so RunJob returns
    // false.
    zCModelAni* alias = NewAni("D", "", zANI_TYPE_ALIAS);
    alias->aliasName = "NOWHERE";
    proto->AddAni(alias);
    EXPECT_FALSE(RunJob([&] { proto->ResolveAnis(); }));
    EXPECT_TRUE(HasLine("FATAL! .. goodbye !!"));
}

// Without nodes or a mesh, the box is the prototype's box, (-1, -2, -3) to (1, 2, 3). This holds
// both for an ani with zero frames and for one with three frames, each with its own message.
TEST_F(ModelScriptTest, BoxWithoutMeshIsThePrototypes)
{
    proto->bbox3D.mins = zVEC3(-1, -2, -3);
    proto->bbox3D.maxs = zVEC3(1, 2, 3);
    const struct {
        int frames;
        const char* message;
    } cases[] = {{0, "Ani has zero frames of animation"}, {3, "In order to calculate ani-bbox"}};
    for (const auto& c : cases) {
        host.Clear();
        zCModelAni ani;
        ani.numFrames = static_cast<std::int16_t>(c.frames);
        proto->CalcAniBBox(&ani);
        EXPECT_TRUE(HasLine(c.message)) << c.frames;
        EXPECT_EQ(ani.aniBBox.maxs.z, 3.0f);
        EXPECT_EQ(ani.aniBBox.mins.y, -2.0f);
    }
    // A null ani must simply return. The test fails if this call does not come back.
    proto->CalcAniBBox(nullptr);
}

} // namespace

namespace {

// Starts from identity and puts x, y and z in the last column. This is the place the turn matrix
// below also uses for the root's travel of 100.
zMAT4 Translation(float x, float y, float z)
{
    zMAT4 m = MakeIdentityMatrix();
    m.m[0][3] = x;
    m.m[1][3] = y;
    m.m[2][3] = z;
    return m;
}

} // namespace

// A frame's box: the meshes where the frame puts them through the hierarchy, the root's
// travel left out; the nodes keep their own matrices.
TEST_F(ModelScriptTest, AFramesBoxFollowsTheHierarchyWithoutTheRootsTravel)
{
    auto* root = new zCModelNodeRec();
    root->nodeName = "ROOT";
    auto* child = new zCModelNodeRec();
    child->nodeName = "CHILD";
    child->parent = root;
    // Two nodes, ROOT and CHILD, go into both the tree and the flat list. The child's parent
    // pointer lets its frame matrix be placed under the root's.
    proto->nodeTree.AddChild(root)->AddChild(child);
    proto->nodeList.InsertEnd(root);
    proto->nodeList.InsertEnd(child);
    // These local matrices must not feed into the frame's box. The last lines check that they come
    // through unchanged.
    root->localMatrix = Translation(1, 2, 3);
    child->localMatrix = Translation(4, 5, 6);
    auto* mesh = static_cast<zCProgMeshProto*>(zCProgMeshProto::classDef.CreateNewInstance());
    mesh->bbox3D.mins = zVEC3(-1, -1, -1);
    mesh->bbox3D.maxs = zVEC3(1, 1, 1);
    child->SetNodeVisual(mesh);
    mesh->Release();

    // The root turned a quarter about z and moved away; the child 5, 6, 7 from it.
    zMAT4 turned = Translation(100, 0, 0);
    turned.m[0][0] = 0;
    turned.m[0][1] = -1;
    turned.m[1][0] = 1;
    turned.m[1][1] = 0;
    const zMAT4 moved = Translation(5, 6, 7);
    zCModelAni ani;
    ani.numFrames = 1;
    ani.numNodes = 2;
    ani.fps = 25.0f;
    // The node list and the samples are given in the same order, root then child, so each sample
    // goes with its node.
    ani.nodeList = std::make_shared<std::vector<zCModelNodeRec*>>(std::vector<zCModelNodeRec*>{root, child});
    ani.SetSamples({&turned, &moved});
    proto->CalcAniBBox(&ani);

    // The child at the root's turn of (5, 6, 7): (-6, 5, 7).
    const zVEC3 mins(-7, 4, 6);
    const zVEC3 maxs(-5, 6, 8);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(ani.aniBBox.mins[axis], mins[axis], 0.05f) << axis;
        EXPECT_NEAR(ani.aniBBox.maxs[axis], maxs[axis], 0.05f) << axis;
    }
    // Computing a box from real nodes and a mesh records no message, unlike the fallback cases
    // above.
    EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
    EXPECT_FLOAT_EQ(root->localMatrix.m[0][3], 1.0f);
    EXPECT_FLOAT_EQ(child->localMatrix.m[2][3], 6.0f);
}
