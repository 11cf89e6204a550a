// Binary model scripts: the bytes of every chunk kind, and the reader with the
// model-script text it writes while converting.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "JobGlobals.h"
#include "ModelFixture.h"
#include "ModelTools.h"
#include "zCBinChunkFile.h"
#include "zCMdsTextWriter.h"
#include "zCModelAni.h"
#include "zCModelPrototype.h"
#include "zCMsbChunks.h"

namespace {

std::string T(const std::string& text)
{
    return text + "\n";
}

// Six bytes: the two-byte chunk id, then the body length as four bytes. Every expected chunk below
// is this header followed by its body, so a body of "N\n" gets length 2.
std::string Header(std::uint16_t id, std::size_t length)
{
    return U16(id) + U32(static_cast<std::uint32_t>(length));
}

// Each test builds binary scripts with Written, converts them with Convert, and checks both the
// text that is written and the state that Convert copies into lastAnis, lastTags and lastEvents
// before the prototype is released.
class MsbTest : public ModelFixture {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // The converted text is written under this directory, so Convert reads it back from
        // OUT/HUMANS.MDS.
        g_jobDestDir = "\\OUT\\";
        box.MakeDir("OUT/_compiled");
        // The load error and the last model file are globals, so they are reset here and each test
        // sees only what its own load reports.
        g_modelLoadError = 0;
        g_lastModelFile = "";
        // The loader reads HUMANS.MSB and the .MAN files from this directory.
        box.MakeDir("DATA/ANIMS/_compiled");
    }
    void TearDown() override
    {
        // The load fills this global list, and TextsAreReadWholeToTheirLineFeed counts its
        // entries, so names from one test must not carry over into the next.
        g_registeredMeshNames.DeleteList();
        ModelFixture::TearDown();
    }

    // The bytes that writing does leaves in a file.
    template <class Write>
    std::string Written(Write write)
    {
        // Written works on a scratch file: it creates it, lets the callback write chunks, and
        // closes it before reading, so the returned bytes are complete.
        zCBinChunkFile file;
        EXPECT_EQ(file.Create("\\OUT.BIN"), 0);
        write(file);
        file.Close();
        return box.Read("OUT.BIN");
    }

    // A script of one ani and one group of its events, each of a kind at a frame.
    std::string OneAniWithEvents(const zTMsbEntry& ani, const std::vector<std::pair<std::uint16_t, int>>& events)
    {
        // The events group announces exactly as many events as follow it. A count below the number
        // written ends the job (see the end of DamagedScriptsFailWithTheirReason).
        return Written([&](zCBinChunkFile& f) {
            f.StartChunk(zMSB_MODEL);
            f.StartChunk(zMSB_ANI_ENUM);
            WriteMsbEntry(f, zMSB_ANI, ani);
            zTMsbEntry group;
            group.count = static_cast<std::uint32_t>(events.size());
            WriteMsbEntry(f, zMSB_EVENTS, group);
            for (const auto& [id, frame] : events) {
                zTMsbEvent e;
                e.frame = frame;
                WriteMsbEvent(f, id, e);
            }
            f.StartChunk(zMSB_EVENTS_END);
            f.StartChunk(zMSB_ANI_ENUM_END);
            f.StartChunk(zMSB_MODEL_END);
        });
    }

    // A .MAN of 11 frames at 25 fps (or at fps from a 25 fps source) for an ani of HUMANS.
    void WriteMan(const char* name, float fps = 25.0f)
    {
        // SaveMAN writes into g_jobDestDir. That directory is switched to the animation folder
        // only for this call, so the loader finds HUMANS-T_WALK.MAN there. It is then restored so
        // that the converted text still goes to OUT.
        auto* proto = new zCModelPrototype();
        proto->SetModelProtoName("HUMANS");
        auto* ani = new zCModelAni();
        ani->aniName = name;
        // Eleven frames give the frames 0 to 10. This is why clamped and -1 event frames land on
        // 10 in the tests.
        ani->numFrames = 11;
        ani->fps = fps;
        ani->sourceFps = 25.0f;
        g_jobDestDir = "\\DATA\\ANIMS\\";
        ani->SaveMAN(*proto, "");
        g_jobDestDir = "\\OUT\\";
        ani->Release();
        proto->Release();
    }

    // A model with every entry and event kind; unknown and group chunks at the places
    // marked.
    std::string Script(bool extras = false)
    {
        // Chunk order: header, source, model, enumeration, then the end markers. With extras, an
        // unknown chunk goes before the model, a group marker with an unknown chunk goes after the
        // ani, and an unknown chunk goes inside the event group. The output must not change
        // because of them.
        return Written([&](zCBinChunkFile& f) {
            f.StartChunk(zMSB_HEADER);
            // The version is a four-byte value right after the six-byte header.
            // DamagedScriptsFailWithTheirReason patches offset 6 to make it 2.
            f.WriteU32(1);
            f.WriteLine("\\_WORK\\DATA\\ANIMS\\");
            f.StartChunk(zMSB_SOURCE);
            WriteFileDate(f, zTFileDate{});
            f.WriteLine("\\_WORK\\DATA\\ANIMS\\HUMANS.MDS");
            if (extras) {
                f.StartChunk(0x1234);
                f.WriteU32(77);
            }
            f.StartChunk(zMSB_MODEL);
            f.StartChunk(zMSB_MESH_AND_TREE);
            // The text expected in ConvertsToAlignedText shows this chunk as DONT_USE_MESH.
            // DamagedScriptsFailWithTheirReason breaks this chunk's id so that no hierarchy is
            // looked for.
            f.WriteU32(1);
            f.WriteLine("HUM_BODY");
            f.StartChunk(zMSB_REGISTER_MESH);
            f.WriteLine("HUM_HEAD.ASC");
            f.StartChunk(zMSB_ANI_ENUM);
            zTMsbEntry cap;
            // This cap sets the rate that later ani rows are compared against. T_WALK's 25 differs
            // from it, so its row gets an "FPS:25" cell.
            cap.fps = 30.0f;
            WriteMsbEntry(f, zMSB_ANI_MAX_FPS, cap);
            zTMsbEntry walk;
            walk.name = "T_WALK";
            walk.layer = 1;
            walk.next = "T_WALK";
            walk.blendIn = 0.25f;
            walk.flags = "M.";
            walk.source = "HUM_WALK.ASC";
            walk.direction = "F";
            walk.firstFrame = 10;
            walk.lastFrame = 20;
            walk.fps = 25.0f;  // below the cap in force: must be written
            walk.cvs = 12.0f;
            WriteMsbEntry(f, zMSB_ANI, walk);
            if (extras) {
                f.StartChunk(zMSB_ANI_GROUP);
                f.StartChunk(0x7777);
                f.WriteLine("SKIP ME");
            }
            f.StartChunk(zMSB_EVENTS);
            // Eleven events are announced but only ten follow, one of each kind. The eleventh
            // record stays at its default, which ConvertsToAlignedText checks as kind 0.
            f.WriteU32(11);
            zTMsbEvent e;
            e.frame = 12;
            e.texts[0] = "STEP";
            e.values[0] = 3500.0f;
            e.values[1] = 0.0f;
            WriteMsbEvent(f, zMSB_EVENT_SFX, e);
            // The same record is reused for the ground sound at frame 0. Its text row shows only
            // the frame and the name, so the changed values are not written there.
            e.values[0] = 1000.0f;
            e.values[1] = 1.0f;
            e.frame = 0;
            WriteMsbEvent(f, zMSB_EVENT_SFX_GRND, e);
            zTMsbEvent tag;
            tag.frame = 30;  // beyond the last frame: clamped
            tag.texts[0] = "DEF_HIT";
            tag.texts[1] = "BIP01 R HAND";
            tag.texts[3] = "X";
            WriteMsbEvent(f, zMSB_EVENT_TAG, tag);
            if (extras) {
                f.StartChunk(0xF5AE);
                f.WriteLine("NOT AN EVENT");
            }
            zTMsbEvent pfx;
            // A frame of -1 stands for the animation's last frame. Written as a 32-bit value it is
            // 0xFFFFFFFF.
            pfx.frame = -1;
            pfx.values[0] = 1.0f;
            pfx.texts[0] = "FX_DUST";
            pfx.texts[1] = "BIP01";
            pfx.values[1] = 1.0f;
            WriteMsbEvent(f, zMSB_EVENT_PFX, pfx);
            // The same record is written as the stop and ground kinds. Each kind stores only its
            // own fields: the stop keeps the frame and the first value, and the ground kind keeps
            // just the frame.
            WriteMsbEvent(f, zMSB_EVENT_PFX_STOP, pfx);
            WriteMsbEvent(f, zMSB_EVENT_PFX_GRND, pfx);
            zTMsbEvent mesh;
            mesh.frame = 15;
            mesh.texts[0] = "HEAD_A";
            mesh.texts[1] = "HEAD_B";
            WriteMsbEvent(f, zMSB_EVENT_SET_MESH, mesh);
            mesh.frame = 10;
            WriteMsbEvent(f, zMSB_EVENT_SWAP_MESH, mesh);
            zTMsbEvent morph;
            morph.frame = 11;
            morph.texts[0] = "S_EYES";
            morph.values[0] = 1.0f;
            morph.values[1] = 0.5f;
            WriteMsbEvent(f, zMSB_EVENT_MM_START_ANI, morph);
            zTMsbEvent tremor;
            tremor.frame = 14;
            // The tremor's first value is stored as 1.0, but the text shows 0.5. The record keeps
            // 1.0, as ConvertsToAlignedText checks on event 9.
            tremor.values[0] = 1.0f;
            tremor.values[1] = 200.0f;
            // These extreme magnitudes check the exponent forms 1e-05 and 1.5e+06 in the text.
            tremor.values[2] = 0.00001f;
            tremor.values[3] = 1500000.0f;
            WriteMsbEvent(f, zMSB_EVENT_CAM_TREMOR, tremor);
            f.StartChunk(zMSB_EVENTS_END);
            // The alias starts as a copy of walk. Only the kind's own fields are written, so the
            // frames, rate and curve of the copy do not appear in its row.
            zTMsbEntry alias = walk;
            alias.name = "T_WALKL";
            alias.source = "T_WALK";
            alias.direction = "R";
            WriteMsbEntry(f, zMSB_ANI_ALIAS, alias);
            zTMsbEntry blend;
            blend.name = "T_WALK_2_RUN";
            blend.next = "T_WALK";
            blend.blendOut = 0.1f;
            WriteMsbEntry(f, zMSB_ANI_BLEND, blend);
            blend.name = "T_SYNC";
            WriteMsbEntry(f, zMSB_ANI_SYNC, blend);
            // The comb entry stores the common fields plus this count. The 9 appears at the end of
            // its row.
            zTMsbEntry comb = walk;
            comb.name = "T_LOOK";
            comb.source = "T_LOOKAT";
            comb.count = 9;
            WriteMsbEntry(f, zMSB_ANI_COMB, comb);
            zTMsbEntry disable;
            disable.name = "T_JUMP";
            WriteMsbEntry(f, zMSB_ANI_DISABLE, disable);
            zTMsbEntry modelTag;
            modelTag.name = "DEF_HIT_LIMB";
            modelTag.args[0] = "ZS_RIGHTHAND";
            WriteMsbEntry(f, zMSB_MODEL_TAG, modelTag);
            f.StartChunk(zMSB_ANI_ENUM_END);
            f.StartChunk(zMSB_MODEL_END);
            f.StartChunk(zMSB_END);
        });
    }

    // Converts HUMANS.MSB on the second platform; the result and the text written.
    int Convert(std::string& text)
    {
        // LoadModelScriptMsb depends on the job mode and platform globals. The recorded source
        // stamps are cleared first, so each Convert starts the way a new job would.
        g_jobMode = zJOB_CONVERT_MODELS;
        g_platform = zPLATFORM_SECOND_GAME;
        ClearRecordedSourceStamps();  // as the tool entry does after each job
        // Released also when a fatal report ends the load.
        struct Hold {
            zCModelPrototype* proto = new zCModelPrototype();
            ~Hold() { proto->Release(); }
        } hold;
        zCModelPrototype* proto = hold.proto;
        text.clear();
        // The result is 1 for a successful load and 0 for a damaged or missing script, as the
        // tests check.
        const int result = proto->LoadModelScriptMsb("HUMANS");
        // The counts and T_WALK's events are copied out before Hold releases the prototype at the
        // end of this scope.
        lastAnis = proto->aniList.GetNum();
        lastTags = proto->modelTagList.GetNum();
        lastEvents.clear();
        if (zCModelAni* walk = proto->SearchAni("T_WALK"))
            if (walk->aniEvents)
                lastEvents = *walk->aniEvents;
        // The text is read back from disk whether or not the load succeeded. The failure tests use
        // this to check that an earlier text stays unchanged.
        text = box.Read("OUT/HUMANS.MDS");
        return result;
    }

    int lastAnis = 0;
    int lastTags = 0;
    std::vector<zTAniEventRec> lastEvents;
};

// For each chunk kind this test checks the exact bytes written, and for entries also that reading
// and writing again gives the same bytes.
TEST_F(MsbTest, EveryChunkKindHasItsBytes)
{
    zTMsbEntry e;
    e.name = "N";
    e.layer = -2;
    e.next = "X";
    e.blendIn = 0.5f;
    e.blendOut = 1.0f;
    e.flags = "M";
    e.source = "S";
    e.direction = "R";
    e.firstFrame = 3;
    e.lastFrame = -1;
    e.fps = 30.0f;
    e.speed = 2.0f;
    e.cvs = 0.0f;
    e.count = 9;
    e.args[0] = "A";
    e.args[2] = "C";
    // The prefix shared by the ani, alias and comb bodies: name, layer, next, blend in, blend out,
    // flags and source. The layer -2 is stored as 0xFFFFFFFE.
    const std::string common = T("N") + U32(0xFFFFFFFEu) + T("X") + F32(0.5f) + F32(1.0f) + T("M") + T("S");
    const struct {
        std::uint16_t id;
        std::string body;
    } entries[] = {
        {zMSB_ANI_MAX_FPS, F32(30.0f)},
        {zMSB_ANI, common + T("R") + U32(3) + U32(0xFFFFFFFFu) + F32(30.0f) + F32(2.0f) + F32(0.0f)},
        {zMSB_ANI_ALIAS, common + T("R")},
        {zMSB_ANI_BLEND, T("N") + T("X") + F32(0.5f) + F32(1.0f)},
        {zMSB_ANI_SYNC, T("N") + T("X")},
        {zMSB_ANI_COMB, common + U32(9)},
        {zMSB_ANI_DISABLE, T("N")},
        {zMSB_MODEL_TAG, T("N") + T("A") + T("") + T("C") + T("")},
    };
    for (const auto& c : entries) {
        // Each entry kind writes only a subset of the fully set record e, so the expected bodies
        // differ in length even though the record is the same.
        const std::string bytes = Written([&](zCBinChunkFile& f) { WriteMsbEntry(f, c.id, e); });
        EXPECT_EQ(bytes, Header(c.id, c.body.size()) + c.body) << std::hex << c.id;
        // Read back, the fields write the same bytes again.
        box.Write("IN.BIN", bytes);
        zCBinChunkFile in;
        ASSERT_EQ(in.Open("\\IN.BIN"), 0);
        std::uint16_t id = 0;
        std::uint32_t length = 0;
        ASSERT_TRUE(in.ReadChunkHeader(id, length));
        zTMsbEntry back;
        // The entry is read into a fresh record, so rewriting it reproduces the bytes only if the
        // reader fills every field that the kind stores.
        ASSERT_TRUE(ReadMsbEntry(in, id, back));
        EXPECT_EQ(Written([&](zCBinChunkFile& f) { WriteMsbEntry(f, c.id, back); }), bytes) << std::hex << c.id;
    }

    // The header and meshAndTree chunks store a number and a text; registerMesh stores the text
    // alone.
    const zTMsbModelChunk model{7, "F"};
    const struct {
        std::uint16_t id;
        std::string body;
    } modelChunks[] = {
        {zMSB_HEADER, U32(7) + T("F")},
        {zMSB_MESH_AND_TREE, U32(7) + T("F")},
        {zMSB_REGISTER_MESH, T("F")},
    };
    for (const auto& c : modelChunks) {
        const std::string bytes = Written([&](zCBinChunkFile& f) { WriteMsbModelChunk(f, c.id, model); });
        EXPECT_EQ(bytes, Header(c.id, c.body.size()) + c.body) << std::hex << c.id;
    }

    // One event record with every field set. Each kind's expected body shows which of these fields
    // it keeps and in which order. For example, PFX puts a value before its texts.
    zTMsbEvent v;
    v.frame = -1;
    v.texts[0] = "A";
    v.texts[1] = "B";
    v.texts[2] = "";
    v.texts[3] = "D";
    v.texts[4] = "E";
    v.values[0] = 1.5f;
    v.values[1] = 2.0f;
    v.values[2] = 3.0f;
    v.values[3] = 4.0f;
    const std::string frame = U32(0xFFFFFFFFu);
    const struct {
        std::uint16_t id;
        int kind;
        std::string body;
    } events[] = {
        {zMSB_EVENT_SFX, 1, frame + T("A") + F32(1.5f) + F32(2.0f)},
        {zMSB_EVENT_SFX_GRND, 2, frame + T("A") + F32(1.5f) + F32(2.0f)},
        {zMSB_EVENT_TAG, 0, frame + T("A") + T("B") + T("") + T("D") + T("E")},  // the tag and four arguments
        {zMSB_EVENT_PFX, 6, frame + F32(1.5f) + T("A") + T("B") + F32(2.0f)},
        {zMSB_EVENT_PFX_STOP, 8, frame + F32(1.5f)},
        {zMSB_EVENT_PFX_GRND, 7, frame},
        {zMSB_EVENT_SET_MESH, 9, frame + T("A")},
        {zMSB_EVENT_SWAP_MESH, 4, frame + T("A") + T("B")},
        {zMSB_EVENT_MM_START_ANI, 10, frame + T("A") + T("B") + F32(1.5f) + F32(2.0f)},
        {zMSB_EVENT_CAM_TREMOR, 11, frame + F32(1.5f) + F32(2.0f) + F32(3.0f) + F32(4.0f)},
    };
    for (const auto& c : events) {
        EXPECT_EQ(Written([&](zCBinChunkFile& f) { WriteMsbEvent(f, c.id, v); }), Header(c.id, c.body.size()) + c.body)
            << std::hex << c.id;
        // The kind column is the number that MsbEventKind maps each event id to. The group start
        // and end ids are not events, so they map to -1.
        EXPECT_EQ(MsbEventKind(c.id), c.kind);
    }
    EXPECT_EQ(MsbEventKind(zMSB_EVENTS), -1);
    EXPECT_EQ(MsbEventKind(zMSB_EVENTS_END), -1);
}

// MdsFloatText writes short forms where they keep the value, and switches to exponent form for the
// very small and very large cases.
TEST(MdsText, NumberForms)
{
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.25f, "0.25"}, {0.00001f, "1e-05"}, {25.0f, "25"}, {1500000.0f, "1.5e+06"}, {-2.0f, "-2"},
        {3500.0f, "3500"}, {0.1f, "0.1"},
        // Six digits would lose this value: it gets the digits that keep it.
        {0.1234567f, "0.123456702"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(MdsFloatText(c.value)), c.text) << c.value;
    // Unlike MdsFloatText, which gives "25" for 25, MdsBlendText keeps one decimal for a whole
    // number, so 0 is written as "0.0".
    EXPECT_EQ(std::string(MdsBlendText(0.0f)), "0.0");
    EXPECT_EQ(std::string(MdsBlendText(0.25f)), "0.25");
}

TEST_F(MsbTest, ConvertsToAlignedText)
{
    WriteMan("T_WALK");
    box.Write("DATA/ANIMS/_compiled/HUMANS.MSB", Script());
    std::string text;
    // Convert returns 1 here, yet g_modelLoadError is also set below. The script itself loads
    // fully; only the uncompiled hierarchy is reported missing.
    ASSERT_EQ(Convert(text), 1);
    // Every row of a block padded to its columns; each event block aligned on its own;
    // the empty tag argument kept in its place; the tremor's first value halved back; the
    // "FPS:" cell for the rate 25 under another aniMaxFPS.
    const std::string expected =
        "//++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\r\n"
        "// Last Changes:\r\n"
        "//++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\r\n"
        "\r\n"
        "Model (\"Humans\")\r\n"
        "{\r\n"
        "\tmeshAndTree (\"HUM_BODY.ASC\" DONT_USE_MESH)\r\n"
        "\tregisterMesh (\"HUM_HEAD.ASC\")\r\n"
        "\taniEnum\r\n"
        "\t{\r\n"
        "\t\taniMaxFPS  (30)                                                                                        \r\n"
        "\t\tani        (\"T_WALK\"       1               \"T_WALK\" 0.25 0.0  M. \"HUM_WALK.ASC\" F  10 20 FPS:25 CVS:12)\r\n"
        "\t\t{\r\n"
        "\t\t\t*eventSFX        (12  \"STEP\"    R:3500         EMPTY_SLOT)         \r\n"
        "\t\t\t*eventSFXGrnd    (0   \"STEP\")                                      \r\n"
        "\t\t\t*eventTag        (30  \"DEF_HIT\" \"Bip01 R Hand\" \"\"          \"X\")    \r\n"
        "\t\t\t*eventPFX        (-1  1         \"FX_DUST\"      \"BIP01\"     ATTACH) \r\n"
        "\t\t\t*eventPFXStop    (-1  1)                                           \r\n"
        "\t\t\t*eventPFXGrnd    (-1)                                              \r\n"
        "\t\t\t*eventSetMesh    (15  \"HEAD_A\")                                    \r\n"
        "\t\t\t*eventSwapMesh   (10  \"HEAD_A\"  \"HEAD_B\")                          \r\n"
        "\t\t\t*eventMMStartAni (11  \"S_EYES\"  H:0.5)                             \r\n"
        "\t\t\t*eventCamTremor  (14  0.5       200            1e-05       1.5e+06)\r\n"
        "\t\t}\r\n"
        "\t\taniAlias   (\"T_WALKL\"      1               \"T_WALK\" 0.25 0.0  M. \"T_WALK\"       R)                     \r\n"
        "\t\taniBlend   (\"T_WALK_2_RUN\"                 \"T_WALK\" 0.0  0.1)                                          \r\n"
        "\t\taniSync    (\"T_SYNC\"       \"T_WALK\")                                                                   \r\n"
        "\t\taniComb    (\"T_LOOK\"       1               \"T_WALK\" 0.25 0.0  M. \"T_LOOKAT\"     9)                     \r\n"
        "\t\taniDisable (\"T_JUMP\")                                                                                  \r\n"
        "\t\tmodelTag   (\"DEF_HIT_LIMB\" \"ZS_RIGHTHAND\")                                                             \r\n"
        "\t}\r\n"
        "}\r\n";
    EXPECT_EQ(text, expected);
    // Six ani-list entries: ani, alias, blend, sync, comb and disable. The model tag is counted
    // separately.
    EXPECT_EQ(lastAnis, 6);
    EXPECT_EQ(lastTags, 1);
    ASSERT_EQ(lastEvents.size(), 11u);
    EXPECT_EQ(lastEvents[0].eventKind, 1);
    // Event frames become offsets from the ani's first frame: 12 minus 10 gives 2.
    EXPECT_EQ(lastEvents[0].frameNumber, 2);
    EXPECT_EQ(lastEvents[1].frameNumber, 0);
    EXPECT_EQ(lastEvents[2].frameNumber, 10);  // 20 beyond the first frame, clamped
    EXPECT_EQ(lastEvents[3].frameNumber, 10);  // -1: the last frame
    EXPECT_FLOAT_EQ(lastEvents[9].floatValues[0], 1.0f);  // the record keeps the stored value
    EXPECT_EQ(lastEvents[10].eventKind, 0);  // announced but never sent
    EXPECT_TRUE(HasLine("Frame-Number is out of bounds, ani: T_WALK"));
    // No hierarchy was compiled for the test: the load names it.
    EXPECT_EQ(g_modelLoadError, 1);
    EXPECT_EQ(std::string(g_lastModelFile), "HUMANS.MDH");
}

} // namespace

namespace {

// The script with extras must give the same text and the same event count as the plain script.
// This shows that unknown chunks and the group marker change nothing.
TEST_F(MsbTest, UnknownChunksAreSkippedAndAGroupMarkerIsReadThrough)
{
    WriteMan("T_WALK");
    box.Write("DATA/ANIMS/_compiled/HUMANS.MSB", Script());
    std::string plain;
    ASSERT_EQ(Convert(plain), 1);
    box.Write("DATA/ANIMS/_compiled/HUMANS.MSB", Script(true));
    std::string withExtras;
    ASSERT_EQ(Convert(withExtras), 1) << withExtras;
    EXPECT_EQ(withExtras, plain);
    EXPECT_EQ(lastEvents.size(), 11u);
}

TEST_F(MsbTest, UnknownChunksAnywhereAreSkippedAndACutFileIsDamaged)
{
    WriteMan("T_WALK");
    // The callback turns each variant of the bytes into one string: empty when the load fails,
    // otherwise the text followed by the ani, tag and event counts. Variants can then be compared
    // with one equality.
    ExpectUnknownChunksSkipped(Script(), "HUMANS.MSB", [&](const std::string& bytes) {
        box.Write("DATA/ANIMS/_compiled/HUMANS.MSB", bytes);
        std::string text;
        if (!Convert(text))
            return std::string();
        return text + std::to_string(lastAnis) + " " + std::to_string(lastTags) + " " +
               std::to_string(lastEvents.size());
    });
}

TEST_F(MsbTest, EventFramesFarOutsideTheIntRangeLandOnTheNearestFrame)
{
    WriteMan("T_WALK");
    zTMsbEntry walk;
    walk.name = "T_WALK";
    walk.firstFrame = -10;  // the distance to the largest frame exceeds the int range
    box.Write("DATA/ANIMS/_compiled/HUMANS.MSB",
              OneAniWithEvents(walk, {{zMSB_EVENT_SFX, INT_MAX}, {zMSB_EVENT_PFX, INT_MAX}}));
    std::string text;
    ASSERT_EQ(Convert(text), 1) << text;
    ASSERT_EQ(lastEvents.size(), 2u);
    for (const zTAniEventRec& rec : lastEvents)
        EXPECT_EQ(rec.frameNumber, 10);  // the last frame, with a warning
    EXPECT_TRUE(HasLine("Frame-Number is out of bounds, ani: T_WALK"));
}

TEST_F(MsbTest, TheEnumerationIsWrittenAsItsChunksSay)
{
    WriteMan("T_WALK");
    zTMsbEntry walk;
    walk.name = "T_WALK";
    walk.firstFrame = 10;
    walk.lastFrame = 20;
    walk.source = "HUM_WALK.ASC";
    zTMsbEntry tag;
    tag.name = "DEF_FIRST";
    const std::string tagChunk = Written([&](zCBinChunkFile& f) { WriteMsbEntry(f, zMSB_MODEL_TAG, tag); });
    // Zero-length headers for the model start and for the end markers give the smallest script
    // that a case can wrap its middle chunks in.
    const std::string head = Header(zMSB_MODEL, 0);
    const std::string tail = Header(zMSB_MODEL_END, 0) + Header(zMSB_END, 0);
    const struct {
        const char* what;
        std::string bytes;
        const char* body;  // the text after the model's "{" line
    } cases[] = {
        {"no enumeration", head + tail, "}\r\n"},
        {"an empty enumeration", head + Header(zMSB_ANI_ENUM, 0) + Header(zMSB_ANI_ENUM_END, 0) + tail,
         "\taniEnum\r\n\t{\r\n\t}\r\n}\r\n"},
        // A group marker's body is read as chunks of the enumeration.
        {"a group marker with a length", head + Header(zMSB_ANI_ENUM, 0) + Header(zMSB_ANI_GROUP, tagChunk.size()) +
                                             tagChunk + Header(zMSB_ANI_ENUM_END, 0) + tail,
         "\taniEnum\r\n\t{\r\n\t\tmodelTag (\"DEF_FIRST\")\r\n\t}\r\n}\r\n"},
        {"an ani at the rate, speed and curve unsaid",
         head + Header(zMSB_ANI_ENUM, 0) +
             Written([&](zCBinChunkFile& f) { WriteMsbEntry(f, zMSB_ANI, walk); }) + Header(zMSB_ANI_ENUM_END, 0) +
             tail,
         "\taniEnum\r\n\t{\r\n\t\tani (\"T_WALK\" 0 \"\" 0.0 0.0  \"HUM_WALK.ASC\"  10 20)\r\n\t}\r\n}\r\n"},
    };
    // One after the other: each text holds only its own script's rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        box.Write("DATA/ANIMS/_compiled/HUMANS.MSB", c.bytes);
        std::string text;
        ASSERT_EQ(Convert(text), 1) << text;
        // The search string is 14 characters long, so body + 14 is the first character after the
        // model's "{" line.
        const std::size_t body = text.find("\"Humans\")\r\n{\r\n");
        ASSERT_NE(body, std::string::npos) << text;
        EXPECT_EQ(text.substr(body + 14), c.body);
    }
}

TEST_F(MsbTest, TextsAreReadWholeToTheirLineFeed)
{
    // A long text with a NUL inside and a carriage return before its line feed, then
    // an empty text: one line-feed byte.
    const std::string longName(2000, 'A');
    box.Write("DATA/ANIMS/_compiled/HUMANS.MSB",
              Header(zMSB_MODEL, 0) + Header(zMSB_REGISTER_MESH, 2004) + longName + std::string(1, '\0') + "B\r\n" +
                  Header(zMSB_REGISTER_MESH, 1) + "\n" + Header(zMSB_MODEL_END, 0) + Header(zMSB_END, 0));
    std::string text;
    ASSERT_EQ(Convert(text), 1) << text;
    ASSERT_EQ(g_registeredMeshNames.GetNum(), 2);
    EXPECT_EQ(std::string(g_registeredMeshNames[0]), longName + "B");
    EXPECT_EQ(std::string(g_registeredMeshNames[1]), "");
    EXPECT_NE(text.find("\tregisterMesh (\"" + longName + "B\")\r\n\tregisterMesh (\"\")\r\n}\r\n"),
              std::string::npos)
        << text;
}

TEST_F(MsbTest, EventFramesFollowTheRateOfTheAnimationAndMinusOneIsItsLastFrame)
{
    // Half the source's rate: a frame counts half, but -1 is the last frame of the
    // animation's own frames whatever the rate.
    WriteMan("T_WALK", 12.5f);
    zTMsbEntry walk;
    walk.name = "T_WALK";
    walk.firstFrame = 10;
    walk.lastFrame = 30;
    walk.fps = 12.5f;
    box.Write("DATA/ANIMS/_compiled/HUMANS.MSB",
              OneAniWithEvents(walk, {{zMSB_EVENT_SFX, 14},
                                      {zMSB_EVENT_PFX, -1},
                                      {zMSB_EVENT_SWAP_MESH, -1},
                                      {zMSB_EVENT_PFX_STOP, 16},
                                      {zMSB_EVENT_SFX, 0}}));
    std::string text;
    ASSERT_EQ(Convert(text), 1) << text;
    ASSERT_EQ(lastEvents.size(), 5u);
    EXPECT_EQ(lastEvents[0].frameNumber, 2);
    EXPECT_EQ(lastEvents[1].frameNumber, 10);
    EXPECT_EQ(lastEvents[2].frameNumber, 10);
    EXPECT_EQ(lastEvents[3].frameNumber, 3);
    // A sound at 0 is at 0, not before the first frame.
    EXPECT_EQ(lastEvents[4].frameNumber, 0);
    EXPECT_FALSE(HasLine("Frame-Number is out of bounds"));
}

TEST_F(MsbTest, DamagedScriptsFailWithTheirReason)
{
    // No hierarchy chunk, so that each case names its own missing file.
    std::string whole = Script();
    // This changes a byte of the meshAndTree id so that the chunk is no longer read as a
    // hierarchy. The failing cases then report their own missing file instead of the hierarchy's.
    whole[whole.find(U16(zMSB_MESH_AND_TREE)) + 1] = 0x13;
    // The events group's body is only its four-byte count; the events follow as chunks of their
    // own. So events + 6 is the offset of that count.
    const std::size_t events = whole.find(Header(zMSB_EVENTS, 4));
    const std::size_t secondEvent = whole.find(U16(zMSB_EVENT_SFX_GRND), events);
    // The search starts after the max-fps chunk, so it finds the first ani chunk's id. Replacing
    // that id leaves the event group with no ani before it.
    const std::size_t ani = whole.find(U16(zMSB_ANI), whole.find(U16(zMSB_ANI_MAX_FPS)));
    ASSERT_NE(events, std::string::npos);
    ASSERT_NE(secondEvent, std::string::npos);
    ASSERT_NE(ani, std::string::npos);
    // Each case overwrites a few bytes of a fresh copy, so the cases do not affect one another.
    auto patched = [&](std::size_t at, const std::string& bytes) {
        std::string s = whole;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    const struct {
        const char* what;
        std::string bytes;
        bool man;
        const char* message;  // a fragment of the reported line, or empty
        const char* missing;  // g_lastModelFile
    } cases[] = {
        {"version", patched(6, U32(2)), true, "has version 2", "HUMANS.MSB"},
        {"cut in an event group", whole.substr(0, secondEvent), true, "", "HUMANS.MSB"},
        {"events before any ani", patched(ani, U16(0x1111)), true, "before any animation", "HUMANS.MSB"},
        {"count beyond the field", patched(events + 6, U32(40)), true, "announces 40 events", "HUMANS.MSB"},
        {"chunk longer than the file", patched(whole.find(U16(zMSB_REGISTER_MESH)) + 2, U32(100000)), true, "", "HUMANS.MSB"},
        {"missing .MAN", whole, false, "", "T_WALK.MAN"},
    };
    // Half a script would later be read as the whole: the text of an earlier convert stays.
    const std::string older = "// converted before\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.Clear();
        // An empty .MAN is written on every pass, so a valid one from an earlier case cannot
        // remain. Only the cases marked man write a valid one again.
        box.Write("DATA/ANIMS/_compiled/HUMANS-T_WALK.MAN", "");
        if (c.man)
            WriteMan("T_WALK");
        box.Write("DATA/ANIMS/_compiled/HUMANS.MSB", c.bytes);
        // The older text lets the test see that a failed convert leaves the text it found, instead
        // of a partial one.
        box.Write("OUT/HUMANS.MDS", older);
        g_modelLoadError = 0;
        g_lastModelFile = "";
        std::string text;
        EXPECT_EQ(Convert(text), 0);
        EXPECT_EQ(g_modelLoadError, 1);
        EXPECT_EQ(std::string(g_lastModelFile), c.missing);
        if (*c.message) {
            EXPECT_TRUE(HasLine(c.message));
        }
        EXPECT_EQ(text, older);
        EXPECT_TRUE(box.Beside("OUT/HUMANS.MDS").empty());
    }

    // Without an earlier text none is left.
    WriteMan("T_WALK");
    // A cut script with no earlier text must not create the output file.
    box.Write("DATA/ANIMS/_compiled/HUMANS.MSB", whole.substr(0, secondEvent));
    std::filesystem::remove(box.Path("OUT/HUMANS.MDS"));
    std::string text;
    EXPECT_EQ(Convert(text), 0);
    EXPECT_FALSE(box.Exists("OUT/HUMANS.MDS"));
    EXPECT_TRUE(box.Beside("OUT/HUMANS.MDS").empty());

    // More events than the group announced end the job, and the earlier text stays.
    host.Clear();
    // The count is set to 2 while ten events follow. RunJob returns false because the job ends,
    // and the earlier text is still unchanged.
    box.Write("DATA/ANIMS/_compiled/HUMANS.MSB", patched(events + 6, U32(2)));
    box.Write("OUT/HUMANS.MDS", older);
    EXPECT_FALSE(RunJob([&] { Convert(text); }));
    EXPECT_TRUE(HasLine("Error: More effects in animation than specified in header!"));
    EXPECT_EQ(box.Read("OUT/HUMANS.MDS"), older);

    // No file at all: nothing said, nothing missing named, no text.
    host.Clear();
    // With no script at all, Convert returns 0 but sets no load error, names no file, reports no
    // line and leaves no text. This differs from every damaged case above.
    std::filesystem::remove(box.Path("DATA/ANIMS/_compiled/HUMANS.MSB"));
    std::filesystem::remove(box.Path("OUT/HUMANS.MDS"));
    g_modelLoadError = 0;
    g_lastModelFile = "";
    EXPECT_EQ(Convert(text), 0);
    EXPECT_EQ(g_modelLoadError, 0);
    EXPECT_TRUE(host.GetLines().empty());
    EXPECT_EQ(text, "");
}

} // namespace
