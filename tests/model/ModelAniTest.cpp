// Model animations: sample packing and its bounds, resampling, alias and
// combination resolution, animations read from ASC, and the .MAN file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "AscFixture.h"
#include "JobGlobals.h"
#include "ResourceIds.h"
#include "zCBinChunkFile.h"

namespace {

using namespace asc;

// Packs a rotation and a position into one sample and returns it by value.
zTAniSample Packed(const zQUAT& q, const zVEC3& p)
{
    zTAniSample s;
    zCModelAni::PackSample(q, p, s);
    return s;
}

TEST(AniSamples, RotationsKeepWNonNegative)
{
    // The position settings are fixed first; this test only checks the rotation parts.
    zCModelAni::SetPosConfig(0.0f, 1.0f);
    // A negative w is stored as the negated quaternion.
    zQUAT q(0.3f, -0.2f, 0.1f, -std::sqrt(1.0f - 0.14f));
    const zQUAT back = zCModelAni::UnpackRotation(Packed(q, zVEC3(0, 0, 0)));
    EXPECT_GE(back.w, 0.0f);
    EXPECT_NEAR(back.x, -0.3f, 1e-4f);
    EXPECT_NEAR(back.y, 0.2f, 1e-4f);
    EXPECT_NEAR(back.w, -q.w, 1e-3f);
    // The negation is 65534 less the stored value: 0 stays 32767 either way.
    const zTAniSample turned = Packed(zQUAT(0.0f, 0.0f, 0.0f, -1.0f), zVEC3(0, 0, 0));
    // Parts 0 and 2 hold x and z here, both zero in the turned quaternion.
    EXPECT_EQ(turned.rotation[0], 32767);
    EXPECT_EQ(turned.rotation[2], 32767);
    // Stored parts whose squares add to more than 1 come back normalised with w 0.
    zTAniSample big;
    // Three near-maximal stored parts square to more than 1 in sum, which triggers the normalising
    // path.
    big.rotation[0] = big.rotation[1] = big.rotation[2] = 65000;
    const zQUAT unit = zCModelAni::UnpackRotation(big);
    EXPECT_FLOAT_EQ(unit.w, 0.0f);
    EXPECT_NEAR(unit.x * unit.x + unit.y * unit.y + unit.z * unit.z, 1.0f, 1e-5f);
}

TEST(AniSamples, PositionsStayWithinOneStepOfTheirRange)
{
    const float min = -37.5f;
    const float range = 912.25f;
    zCModelAni::SetPosRange(min, range);
    // One quantisation step is the range over 65535, about 0.0139 here.
    const float step = range / 65535.0f;
    // 1001 values spread evenly from the minimum to the maximum, each unpacking within one step
    // plus 1% slack.
    for (int i = 0; i <= 1000; ++i) {
        const float v = min + range * static_cast<float>(i) / 1000.0f;
        const zVEC3 back = zCModelAni::UnpackPosition(Packed(zQUAT(0, 0, 0, 1), zVEC3(v, min, min + range)));
        EXPECT_LE(std::fabs(back.x - v), step * 1.01f) << v;
        EXPECT_LE(back.x, min + range + step * 0.01f);
        // The minimum packs to exactly the minimum, while the maximum is allowed one step of
        // error.
        EXPECT_FLOAT_EQ(back.y, min);
        EXPECT_NEAR(back.z, min + range, step * 1.01f);
    }
}

TEST(AniSamples, EqualPositionsPackExactly)
{
    // Every position equal: the range is 0, each stores 0 and unpacks to the minimum.
    zCModelAni ani;
    ani.numFrames = 3;
    ani.numNodes = 1;
    ani.fps = 25.0f;
    std::vector<zMAT4> keys(3, MakeTranslationMatrix(zVEC3(4.25f, 4.25f, 4.25f)));
    // One pointer to key matrices per node; with one node, a single array of three frames.
    ani.SetSamples({keys.data()});
    EXPECT_FLOAT_EQ(ani.posStep, 0.0f);
    ASSERT_TRUE(ani.samples);
    for (const zTAniSample& s : *ani.samples)
        EXPECT_EQ(s.position[0] | s.position[1] | s.position[2], 0);
    const zVEC3 p = ani.GetRootPosition(2, 0);
    // Exact equality: with a zero range, no quantisation error is added to the minimum.
    EXPECT_EQ(p.x, 4.25f);
    EXPECT_EQ(p.z, 4.25f);
}

// One node's keys at a rate, sampled under a frame-rate limit.
void SampleUnderLimit(zCModelAni& ani, const std::vector<zMAT4>& keys, float fps, float maxFps)
{
    ani.numFrames = static_cast<int>(keys.size());
    ani.numNodes = 1;
    ani.fps = fps;
    // The frame-rate limit is a global, so it is saved and put back once SetSamples has read it,
    // leaving other tests at their usual limit.
    const float saved = g_aniMaxFps;
    g_aniMaxFps = maxFps;
    ani.SetSamples({keys.data()});
    g_aniMaxFps = saved;
}

TEST(AniSamples, ResampledToTheFrameRateLimit)
{
    zCModelAni ani;
    std::vector<zMAT4> keys;
    for (int f = 0; f < 30; ++f)
        keys.push_back(MakeTranslationMatrix(zVEC3(static_cast<float>(f), 0, 0)));
    // 30 frames at 30 fps under a 25 fps limit step 30 / 25 = 1.2 source frames per kept frame.
    SampleUnderLimit(ani, keys, 30.0f, 25.0f);
    EXPECT_EQ(ani.numFrames, 25);  // ceil(30 / 1.2)
    EXPECT_FLOAT_EQ(ani.fps, 25.0f);
    EXPECT_FLOAT_EQ(ani.sourceFps, 30.0f);
    EXPECT_NEAR(ani.GetRootPosition(5, 0).x, 6.0f, 0.01f);  // frame floor(5 * 1.2)
    // Frame 24 maps to floor(24 × 1.2) = floor(28.8) = 28 in the source.
    EXPECT_NEAR(ani.GetRootPosition(24, 0).x, 28.0f, 0.01f);
}

TEST(AniSamples, ResamplingKeepsTheFramesItCanHold)
{
    const struct {
        int frames;
        float fps;
        float maxFps;
        const char* what;
    } cases[] = {
        {4, 0.9f, 0.5f, "a rate that truncates to zero keeps its frames"},
        // 30.9 fps under a limit of 30.5 steps by 30 / 30.5 < 1: more frames than the
        // source, which the 16-bit frame count cannot hold past 32767.
        {32767, 30.9f, 30.5f, "resampling stops at the largest frame count"},
    };
    for (const auto& c : cases) {
        zCModelAni ani;
        // Identity keys are enough, since only the frame counts and the sample count are checked.
        SampleUnderLimit(ani, std::vector<zMAT4>(static_cast<std::size_t>(c.frames), MakeIdentityMatrix()), c.fps,
                         c.maxFps);
        EXPECT_EQ(ani.numFrames, c.frames) << c.what;
        ASSERT_TRUE(ani.samples) << c.what;
        // With one node, the number of stored samples equals the number of frames.
        EXPECT_EQ(ani.samples->size(), static_cast<std::size_t>(c.frames)) << c.what;
    }
}

class ModelAniTest : public AscFixture {
protected:
    void SetUp() override
    {
        // Each test starts from a prototype named HUMANS whose hierarchy has Bip01 as root, then
        // Bip01 Spine, then Bip01 Head.
        AscFixture::SetUp();
        proto->SetModelProtoName("HUMANS");
        // The destination directory is a global, saved here and restored in TearDown.
        savedDest = g_jobDestDir;
        g_jobDestDir = "\\DATA\\ANIMS\\";
        // Writes an empty file under DATA/ANIMS/_compiled, the folder where ManPath expects the
        // saved .MAN.
        box.Write("DATA/ANIMS/_compiled/keep", "");
        ASSERT_TRUE(Load("HUMANS.ASC", Header() + Scene() + Object("Bip01", "", 0, 0, 50) +
                                           Object("Bip01 Spine", "Bip01", 0, 0, 60) +
                                           Object("Bip01 Head", "Bip01 Spine", 0, 0, 80),
                         6));
    }
    void TearDown() override
    {
        g_jobDestDir = savedDest;
        // Source stamps recorded during a test are cleared so they do not reach the next test.
        ClearRecordedSourceStamps();
        AscFixture::TearDown();
    }

    // The walk: scene frames 5..30; the root's x is the sample line number, the
    // spine stays at the origin, the head's animation block holds neither a position
    // nor a rotation track and so leaves it out.
    std::string Walk() const
    {
        std::vector<float> rootX;
        // Scene frames 5 through 30 are 30 - 5 + 1 = 26 sample lines.
        for (int k = 0; k < 26; ++k)
            rootX.push_back(static_cast<float>(k));
        return Header() + Scene(5, 30) + Object("Bip01", "", 0, 0, 50, Tracks(rootX, std::vector<float>(26, 0.0f))) +
               Object("Bip01 Spine", "Bip01", 0, 0, 60, Tracks(std::vector<float>(26, 0.0f))) +
               Object("Bip01 Head", "Bip01 Spine", 0, 0, 80,
                      "\t*TM_ANIMATION {\r\n\t\t*CONTROL_SCALE_TRACK {\r\n\t\t}\r\n\t}\r\n") +
               Object("Bip01 Tail", "Bip01", 0, 0, 10, Tracks({1.0f}));
    }

    // Reads frames 10..20 of the walk as T_WALK. EXPECT_TRUE is used because gtest ASSERT macros
    // only work in functions returning void.
    zCModelAni* ReadWalk()
    {
        zCModelAni* ani = nullptr;
        EXPECT_TRUE(Load("WALK.ASC", Walk(), 1, 10, 20, &ani, "T_WALK"));
        return ani;
    }

    // The compiled name joins the prototype name and the animation name with a dash.
    std::string ManPath() const { return "DATA/ANIMS/_compiled/HUMANS-T_WALK.MAN"; }

    zSTRING savedDest;
};

TEST_F(ModelAniTest, ReadFromAscRelativeToParents)
{
    zCModelAni* ani = ReadWalk();
    ASSERT_NE(ani, nullptr);
    EXPECT_EQ(proto->SearchAni("T_WALK"), ani);
    // Frames 10 to 20 make 20 - 10 + 1 = 11 frames; only root and spine carry tracks, so there are
    // 2 nodes.
    EXPECT_EQ(ani->numFrames, 11);
    EXPECT_EQ(ani->numNodes, 2);
    EXPECT_FLOAT_EQ(ani->fps, 25.0f);
    EXPECT_EQ(std::string(ani->aniDefinition), "WALK.ASC");
    ASSERT_EQ(ani->nodeIndexList.GetNum(), 2);
    // Animation node 0 maps to prototype node 0 (Bip01) and node 1 to prototype node 1 (Bip01
    // Spine).
    EXPECT_EQ(ani->nodeIndexList[0], 0);
    EXPECT_EQ(ani->nodeIndexList[1], 1);
    EXPECT_EQ(ani->rootNodeIndex, 0);
    // The tolerance is one position step plus 1%, the quantisation error that GetRootPosition can
    // show.
    const float step = ani->posStep * 1.01f;
    for (int f = 0; f < 11; ++f) {
        // Frames 10..20 of a scene starting at 5 are sample lines 5..15.
        EXPECT_NEAR(ani->GetRootPosition(f, 0).x, -(5.0f + f), step) << f;
        // The spine stays at the origin: relative to the moving root (whose sign
        // vector turns it half round the vertical) it moves along x as well.
        const zVEC3 spine = ani->GetRootPosition(f, 1);
        EXPECT_NEAR(spine.x, -(5.0f + f), step) << f;
        EXPECT_NEAR(spine.y, 0.0f, step) << f;
    }
    // Reading an animation leaves the prototype nodes without key frames.
    for (int i = 0; i < proto->nodeList.GetNum(); ++i)
        EXPECT_EQ(proto->nodeList[i]->keyFrames, nullptr);
    // An animation-only read skips what the hierarchy lacks.
    EXPECT_TRUE(HasLine("BIP01 TAIL"));
}

TEST_F(ModelAniTest, ARotationAboutNoAxisIsNone)
{
    // Frame 0 turns by one radian about (0, 0, 0), frame 1 by nothing about x, frame 2
    // by one radian about z.
    const std::string track = "\t*TM_ANIMATION {\r\n\t\t*CONTROL_ROT_TRACK {\r\n"
                              "\t\t\t*CONTROL_ROT_SAMPLE 0\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
                              "\t\t\t*CONTROL_ROT_SAMPLE 160\t1.0000\t0.0000\t0.0000\t0.0000\r\n"
                              "\t\t\t*CONTROL_ROT_SAMPLE 320\t0.0000\t0.0000\t1.0000\t1.0000\r\n"
                              "\t\t}\r\n\t}\r\n";
    zCModelAni* ani = nullptr;
    ASSERT_TRUE(Load("TURN.ASC", Header() + Scene(0, 2) + Object("Bip01", "", 0, 0, 50, track), 1, 0, 2, &ani,
                     "T_TURN"));
    ASSERT_NE(ani, nullptr);
    ASSERT_EQ(ani->numFrames, 3);
    zQUAT turned, still, about;
    zVEC3 position;
    // Frame 0's axis is all zeros and frame 1 turns by zero, so both should give the same,
    // non-rotating quaternion.
    ani->GetSample(0, 0, turned, position);
    ani->GetSample(1, 0, still, position);
    ani->GetSample(2, 0, about, position);
    // One radian between frames 1 and 2: their quaternions' dot product is cos 0.5.
    const float dot = about.x * still.x + about.y * still.y + about.z * still.z + about.w * still.w;
    // A turn of one radian has half-angle 0.5, so its dot product with the identity quaternion is
    // cos 0.5, about 0.878; the absolute value is taken because q and -q describe the same
    // rotation.
    EXPECT_NEAR(std::fabs(dot), std::cos(0.5f), 5e-3f);
    EXPECT_NEAR(turned.x, still.x, 1e-3f);
    EXPECT_NEAR(turned.y, still.y, 1e-3f);
    EXPECT_NEAR(turned.z, still.z, 1e-3f);
    EXPECT_NEAR(turned.w, still.w, 1e-3f);
}

TEST_F(ModelAniTest, ManFileReadsBackAndWritesTheSameBytes)
{
    zCModelAni* ani = ReadWalk();
    ASSERT_NE(ani, nullptr);
    // Two events: the first carries a kind, a frame, a tag and one string value, the second only
    // one float value; SaveMAN must write both.
    ani->aniEvents = std::make_shared<std::vector<zTAniEventRec>>(2);
    (*ani->aniEvents)[0].eventKind = 1;
    (*ani->aniEvents)[0].frameNumber = 3;
    (*ani->aniEvents)[0].tagString = "DEF_STEP";
    (*ani->aniEvents)[0].values[1] = "STEP_L";
    (*ani->aniEvents)[1].floatValues[2] = 0.5f;
    ani->nextAniName = "T_WALK";
    // The last argument is the source definition text saved with the file; later loads compare
    // against it.
    ani->SaveMAN(*proto, "(\"T_WALK\" 1 \"T_WALK\" 0.1 0.1 M. \"WALK.ASC\" F 10 20)");
    const std::string first = box.Read(ManPath());
    ASSERT_FALSE(first.empty());

    // A partial compile job uses the files it finds.
    const int savedPartial = g_partialCompile;
    // Partial compile mode is a global, restored after this block.
    g_partialCompile = 1;
    auto* again = new zCModelAni();
    ASSERT_EQ(again->LoadMAN("T_WALK.MAN", *proto, "(\"T_WALK\" 1 \"T_WALK\" 0.1 0.1 M. \"WALK.ASC\" F 10 20)"), 1);
    EXPECT_EQ(again->numFrames, 11);
    EXPECT_EQ(again->GetNumEvents(), 2);
    EXPECT_EQ(std::string((*again->aniEvents)[0].values[1]), "STEP_L");
    // The ASC name and the first and last frames (10 and 20) come back from the file.
    EXPECT_EQ(again->GetAscName(), zSTRING("WALK.ASC"));
    EXPECT_EQ(again->GetFirstFrame(), 10);
    EXPECT_EQ(again->GetLastFrame(), 20);
    // Loaded node pointers map to the prototype's own node records.
    EXPECT_EQ((*again->nodeList)[1], proto->nodeList[1]);
    EXPECT_EQ(again->rootNodeIndex, 0);
    // The file is emptied before saving again, so the comparison below checks bytes that were
    // freshly written.
    box.Write(ManPath(), "");
    again->SaveMAN(*proto, "(\"T_WALK\" 1 \"T_WALK\" 0.1 0.1 M. \"WALK.ASC\" F 10 20)");
    EXPECT_EQ(box.Read(ManPath()), first);
    again->Release();
    g_partialCompile = savedPartial;

    // Another source text, a version 11 header: the ani is built from its ASC again.
    g_jobMode = zJOB_DECOMPILE_MODELS;
    auto* other = new zCModelAni();
    EXPECT_EQ(other->LoadMAN("T_WALK.MAN", *proto, ""), 1);
    EXPECT_EQ(other->LoadMAN("T_WALK.MAN", *proto, "(\"T_RUN\")"), 0);
    std::string old = first;
    const std::size_t header = old.find(U16(0xA020));
    ASSERT_NE(header, std::string::npos);
    // Offset 6 is the first byte after the 6-byte chunk header (2-byte id, 4-byte length), patched
    // to 11; a file with that header is refused.
    old[header + 6] = 11;
    box.Write(ManPath(), old);
    EXPECT_EQ(other->LoadMAN("T_WALK.MAN", *proto, ""), 0);
    other->Release();
}

TEST_F(ModelAniTest, ManUnknownChunksAreSkippedAndACutFileIsDamaged)
{
    zCModelAni* ani = ReadWalk();
    ASSERT_NE(ani, nullptr);
    ani->aniEvents = std::make_shared<std::vector<zTAniEventRec>>(1);
    (*ani->aniEvents)[0].tagString = "DEF_STEP";
    ani->SaveMAN(*proto, "(\"T_WALK\")");
    g_jobMode = zJOB_DECOMPILE_MODELS;
    // The helper gets the saved bytes and a loader that writes whatever bytes it is given and
    // summarises the result: name, frames by nodes, event count and ASC name, or an empty string
    // when LoadMAN refuses the file.
    ExpectUnknownChunksSkipped(box.Read(ManPath()), "HUMANS-T_WALK.MAN", [&](const std::string& bytes) {
        box.Write(ManPath(), bytes);
        zCModelAni loaded;
        if (!loaded.LoadMAN("T_WALK.MAN", *proto, "(\"T_WALK\")"))
            return std::string();
        return std::string(loaded.aniName) + " " + std::to_string(loaded.numFrames) + "x" +
               std::to_string(loaded.numNodes) + " " + std::to_string(loaded.GetNumEvents()) + " " +
               std::string(loaded.GetAscName());
    });
}

TEST_F(ModelAniTest, ManNodeIndexesOutsideTheHierarchy)
{
    zCModelAni* ani = ReadWalk();
    ASSERT_NE(ani, nullptr);
    // Saved with no events, so no events chunk is written.
    ani->SaveMAN(*proto, "");
    const std::string bytes = box.Read(ManPath());
    // The chunks in their order; an ani without events writes no events chunk.
    std::vector<unsigned> ids;
    // Each chunk starts with a little-endian 2-byte id and a 4-byte body length; the next chunk
    // begins 6 + length bytes later.
    for (std::size_t at = 0; at + 6 <= bytes.size();) {
        auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[at + i])); };
        ids.push_back(byte(0) | byte(1) << 8);
        at += 6 + (byte(2) | byte(3) << 8 | byte(4) << 16 | byte(5) << 24);
    }
    EXPECT_EQ(ids, (std::vector<unsigned>{0xA000, 0xA020, 0xA010, 0xA090}));
    // The data chunk: id, length, checksum, then the node indexes.
    const std::size_t data = bytes.find(U16(0xA090) + U32(4 + 2 * 4 + 11 * 2 * 12));
    ASSERT_NE(data, std::string::npos);
    g_jobMode = zJOB_DECOMPILE_MODELS;
    struct Case {
        int entry;
        int result;
        const char* message;
    };
    for (const Case c : {Case{1, 1, "Node not found"}, Case{0, 0, "first node 77"}}) {
        std::string patched = bytes;
        // Node index n sits 10 bytes into the chunk, after the 6-byte header and the 4-byte
        // checksum, plus 4 × n.
        patched.replace(data + 10 + 4 * static_cast<std::size_t>(c.entry), 4, U32(77));
        box.Write(ManPath(), patched);
        host.Clear();
        auto* loaded = new zCModelAni();
        // An unknown second node is reported, but the load still succeeds; an unknown first node
        // makes it fail.
        EXPECT_EQ(loaded->LoadMAN("T_WALK.MAN", *proto, ""), c.result) << c.entry;
        EXPECT_TRUE(HasLine(c.message)) << c.entry;
        if (c.result == 1) {
            // The missing node's slot takes the first node's entry.
            EXPECT_EQ((*loaded->nodeList)[1], (*loaded->nodeList)[0]);
        }
        loaded->Release();
    }
}

TEST_F(ModelAniTest, SavingSetsRootMoveOnlyForARootThatMoves)
{
    struct Case {
        float distance;
        bool moves;
    };
    // A root moved by 0.5 does not set the flag and one moved by 5 does; the threshold lies
    // somewhere between them.
    for (const Case c : {Case{0.5f, false}, Case{5.0f, true}}) {
        zCModelAni ani;
        ani.aniName = "T_MOVE";
        ani.numFrames = 2;
        ani.numNodes = 1;
        ani.fps = 25.0f;
        ani.nodeList = std::make_shared<std::vector<zCModelNodeRec*>>(1, proto->nodeList[0]);
        ani.nodeIndexList.InsertEnd(0);
        std::vector<zMAT4> keys = {MakeTranslationMatrix(zVEC3(0, 0, 0)), MakeTranslationMatrix(zVEC3(c.distance, 0, 0))};
        ani.SetSamples({keys.data()});
        ani.rootNodeIndex = 0;
        ani.SaveMAN(*proto, "");
        // SaveMAN sets the root-move flag on the animation itself, so it is read after the save.
        EXPECT_EQ((ani.aniFlags & zANI_FLAG_ROOT_MOVES) != 0, c.moves) << c.distance;
    }
}

TEST_F(ModelAniTest, AliasSharesItsSource)
{
    zCModelAni* walk = ReadWalk();
    ASSERT_NE(walk, nullptr);
    struct Case {
        const char* alias;
        int sourceType;
        int result;
    };
    // An alias resolves only when its named animation exists in the prototype and has the normal
    // type.
    for (const Case c : {Case{"T_WALK", zANI_TYPE_NORMAL, 1}, Case{"T_NONE", zANI_TYPE_NORMAL, 0},
                         Case{"T_WALK", zANI_TYPE_BLEND, 0}}) {
        walk->SetAniType(c.sourceType);
        zCModelAni alias;
        alias.aniName = "T_WALKALIAS";
        alias.SetAniType(zANI_TYPE_ALIAS);
        alias.aliasName = c.alias;
        EXPECT_EQ(alias.ResolveAliasAni(*proto), c.result) << c.alias;
        // A resolved alias holds the same sample storage as its source, not a copy.
        EXPECT_EQ(alias.samples == walk->samples, c.result == 1);
    }
    // Puts the walk back to its usual type after the blend case.
    walk->SetAniType(zANI_TYPE_NORMAL);
}

TEST_F(ModelAniTest, CombinationCountIsTheLastCharacterAndItsSamplesComeFromSourceOne)
{
    for (const char* stem : {"T_AIM", "S_RUN2"}) {
        for (int i = 1; i <= 3; ++i) {
            auto* source = new zCModelAni();
            source->aniName = stem + std::to_string(i);
            source->numFrames = 2;
            source->numNodes = 1;
            source->fps = 25.0f;
            source->nodeList = std::make_shared<std::vector<zCModelNodeRec*>>(1, proto->nodeList[0]);
            source->nodeIndexList.InsertEnd(0);
            std::vector<zMAT4> keys = {MakeTranslationMatrix(zVEC3(0, 0, 0)),
                                       MakeTranslationMatrix(zVEC3(1000.0f + static_cast<float>(i), 0, -900.0f))};
            source->SetSamples({keys.data()});
            proto->AddAni(source);
        }
    }
    struct Case {
        const char* aliasName;
        const char* firstSource;  // empty: not resolved
    };
    const Case cases[] = {
        {"T_AIM3", "T_AIM1"},
        // A stem that ends in a digit: the count is the last character alone.
        {"S_RUN23", "S_RUN21"},
        {"T_AIM", ""},
        {"T_AIM0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aliasName);
        zCModelAni comb;
        comb.aniName = "T_COMB";
        comb.SetAniType(zANI_TYPE_COMB);
        comb.aliasName = c.aliasName;
        // An empty firstSource marks a case that must not resolve.
        const bool resolves = *c.firstSource != 0;
        ASSERT_EQ(comb.ResolveCombAni(*proto), resolves ? 1 : 0);
        if (!resolves) {
            EXPECT_TRUE(HasLine("does not end in a number"));
            continue;
        }
        // A final digit of 3 gives three sources: the stem (T_AIM or S_RUN2) followed by 1, 2 and
        // 3.
        ASSERT_EQ(comb.combList.size(), 3u);
        EXPECT_EQ(std::string(comb.combList[0]->aniName), c.firstSource);
        // The samples are source 1's, in a range wide enough for them.
        const zVEC3 p = comb.GetRootPosition(1, 0);
        EXPECT_NEAR(p.x, 1001.0f, comb.posStep * 1.01f);
        EXPECT_NEAR(p.z, -900.0f, comb.posStep * 1.01f);
        // The position range must reach down to -900 for source 1's z to be stored.
        EXPECT_LE(comb.posRangeMin, -900.0f);
    }
}

} // namespace
