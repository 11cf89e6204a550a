// Morph meshes: compiling a morph script from hand-written ASC exports, the .MMB file
// and its reader's checks, sharing by name, converting, decompiling and compiling back,
// and the morph-mesh visual.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "AscFixture.h"
#include "DiskRoom.h"
#include "ErrorBoxCatcher.h"
#include "LittleEndian.h"
#include "ModelTools.h"
#include "ModelServices.h"
#include "zCBinChunkFile.h"
#include "zCMesh.h"
#include "zCMorphMesh.h"
#include "zCMorphMeshProto.h"
#include "zCProgMeshProto.h"
#include "zFileSystem.h"

namespace {

using namespace asc;

// BoxMesh around the origin with some vertices moved (exporter's axes).
std::string MovedBox(const std::map<int, zVEC3>& moves)
{
    // The corner is rebuilt from the index bits: bit 0 gives x, bit 1 gives y and bit 2 gives z,
    // each -1 or +1. So vertex 7 sits at (1,1,1) and vertex 0 at (-1,-1,-1). The named vertex line
    // is replaced up to its CRLF by that corner plus the move.
    std::string s = BoxMesh(0, 0, 0);
    for (const auto& [index, by] : moves) {
        // The key ends in a tab, so index 1 cannot match the start of a line for vertex 10 or
        // higher.
        const std::string key = "*MESH_VERTEX    " + std::to_string(index) + "\t";
        const std::size_t at = s.find(key);
        const std::size_t end = s.find("\r\n", at);
        const float x = ((index & 1) ? 1.0f : -1.0f) + by.x;
        const float y = ((index & 2) ? 1.0f : -1.0f) + by.y;
        const float z = ((index & 4) ? 1.0f : -1.0f) + by.z;
        s.replace(at, end - at, key + Num(x) + "\t" + Num(y) + "\t" + Num(z));
    }
    return s;
}

std::string MeshNode(const std::string& body)
{
    // Every ASC file in these tests has one object, ZM_Head, whose mesh uses material 0.
    return Object("ZM_Head", "", 0, 0, 0, "\t*MATERIAL_REF 0\r\n" + body);
}

std::string RefAsc()
{
    // The reference shape is the unmoved box, with a scene of frame 0 only.
    return Header() + Scene(0, 0) + Materials() + MeshNode(BoxMesh(0, 0, 0));
}

// Frames 0-5: 0-2 lift vertex 7, 3 moves vertex 0 and vertex 1 (by 0.005 only, which
// still counts), 4-5 move nothing.
std::string AniAsc()
{
    // The six frames are consecutive meshes inside one MESH_ANIMATION block, under a scene from 0
    // to 5 written with 30.
    std::string frames = "\t*MESH_ANIMATION {\r\n";
    for (float lift : {0.5f, 1.0f, 1.5f})
        frames += MovedBox({{7, zVEC3(0, 0, lift)}});
    frames += MovedBox({{0, zVEC3(0.25f, 0, 0)}, {1, zVEC3(0, -0.005f, 0)}});
    frames += MovedBox({}) + MovedBox({});
    frames += "\t}\r\n";
    return Header() + Scene(0, 5, 30) + Materials() + MeshNode(frames);
}

// Written in mixed case with comments: every keyword is found upper-cased.
const char* const kScript =
    "morphMesh (\"Head\")\n"
    "{\n"
    "\tmorphRef (\"HEAD.ASC\")\n"
    "\tmorphAni (\"R_Lift\" 1 0.1 2 0.2 . \"head_ani.asc\" 0 2 SPD:25)\n"
    "\tMORPHANI (\"S_Shift\" 0 0 -1 0 . \"HEAD_ANI.ASC\" 3 3)\n"
    "\tmorphani (\"T_Shape\" 3 0.5 2 0.5 SRL \"HEAD.ASC\" 0 0)\n"
    "//\tmorphAni (\"T_Gone\" 0 0 0 0 . \"HEAD_ANI.ASC\" 0 0)\n"
    "\tmorphAni (\"T_Also\" 0 0 0 0 . \"HEAD_ANI.ASC\" 0 0) // left out\n"
    "\tmorphAni (\"T_Still\" 0 0 0 0 . \"HEAD_ANI.ASC\" 4 5)\n"
    "}\n";

// Per frame, the reference position and the moved position of each animated vertex,
// sorted: what a morph ani does, whatever order the reference mesh keeps.
using zTMoves = std::vector<std::vector<std::pair<zVEC3, zVEC3>>>;

// Ordered on a grid of 0.001, so that rounding noise does not reorder.
bool Less(const zVEC3& a, const zVEC3& b)
{
    for (int c = 0; c < 3; ++c) {
        // Each coordinate is rounded to thousandths before comparing. So 0.0004 and -0.0004 both
        // become 0 and count as equal, instead of being ordered by noise.
        const long p = std::lround(a[c] * 1000.0f);
        const long q = std::lround(b[c] * 1000.0f);
        if (p != q)
            return p < q;
    }
    return false;
}

zTMoves Moves(const zCMorphMeshProto& proto, const zCMorphMeshAni& ani)
{
    // One list per frame. Each entry pairs a vertex's reference position with its moved position.
    zTMoves moves(ani.numMorphFrames);
    for (std::uint32_t f = 0; f < ani.numMorphFrames; ++f) {
        for (std::uint32_t j = 0; j < ani.numVerts; ++j) {
            const zVEC3 ref = proto.GetRefPositions()[ani.vertIndexList[j]];
            const zVEC3 value = ani.morphPositions[f * ani.numVerts + j];
            // With the reference-shape flag the stored value is already absolute. Otherwise it is
            // an offset added to the reference position.
            moves[f].emplace_back(ref, (ani.morphFlags & zMORPH_FLAG_REF_SHAPE) ? value : ref + value);
        }
        // Sorting by reference position makes two anis comparable even when their vertIndexList
        // orders differ.
        std::sort(moves[f].begin(), moves[f].end(), [](const auto& a, const auto& b) { return Less(a.first, b.first); });
    }
    return moves;
}

void ExpectSameMoves(const zTMoves& a, const zTMoves& b, const std::string& ani)
{
    // The frame and vertex counts are asserted first, so the element loop never reads past the end
    // of the shorter list.
    ASSERT_EQ(a.size(), b.size()) << ani;
    for (std::size_t f = 0; f < a.size(); ++f) {
        ASSERT_EQ(a[f].size(), b[f].size()) << ani << " frame " << f;
        for (std::size_t j = 0; j < a[f].size(); ++j) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(a[f][j].first[c], b[f][j].first[c], 1e-3f) << ani << " frame " << f;
                EXPECT_NEAR(a[f][j].second[c], b[f][j].second[c], 1e-3f) << ani << " frame " << f;
            }
        }
    }
}

// The chunk ids and body lengths of a chunk file's bytes, in order.
std::vector<std::pair<int, std::uint32_t>> Chunks(const std::string& bytes)
{
    std::vector<std::pair<int, std::uint32_t>> chunks;
    std::size_t at = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // Each chunk is a 6-byte header, a little-endian 16-bit id followed by a 32-bit body length,
    // and then the body. The loop stops once fewer than 6 bytes remain, so a partial trailing
    // header is ignored.
    while (at + 6 <= bytes.size()) {
        const std::uint32_t length = zGetLE32(data + at + 2);
        chunks.emplace_back(zGetLE16(data + at), length);
        at += 6 + length;
    }
    return chunks;
}

class MorphMeshTest : public ModelFixture {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // The start directory and options are set for every test, and the three source files plus
        // a compiled SKIN texture are written fresh into the box.
        zCOption::SetStartDirectory("\\DATA");
        options.Init("", 0);
        g_jobDestDir = "\\DATA\\ANIMS\\";
        // g_modelKind and g_currentDirectory are saved here because tests change them, and
        // TearDown restores them.
        savedKind = g_modelKind;
        savedCurrent = g_currentDirectory;
        g_modelKind = zMODEL_MORPH_MESH;
        box.MakeDir("DATA/ANIMS/_compiled");
        WriteTex("SKIN-C.TEX", 5, 8, 8, 1, 8, 8);
        box.Write("DATA/ANIMS/HEAD.ASC", RefAsc());
        box.Write("DATA/ANIMS/HEAD_ANI.ASC", AniAsc());
        box.Write("DATA/ANIMS/HEAD.MMS", kScript);
    }
    void TearDown() override
    {
        // Stamps recorded during a test are cleared before the base fixture tears down, so none
        // carry over into the next test.
        ClearRecordedSourceStamps();
        g_modelKind = savedKind;
        g_currentDirectory = savedCurrent;
        zCOption::SetStartDirectory("");
        ModelFixture::TearDown();
    }

    // Runs an entry as a build job in the mode; false when a fatal report ended it.
    bool Run(int mode, void (*entry)(zSTRING&), const char* fileName)
    {
        g_jobMode = mode;
        zSTRING name = fileName;
        // The name is a local zSTRING because the entry takes it by non-const reference. RunJob's
        // result is returned as it is.
        return RunJob([&] { entry(name); });
    }
    bool Compile() { return Run(zJOB_COMPILE_MODELS, &CompileMorphMesh, "\\DATA\\ANIMS\\HEAD.MMS"); }

    // A prototype read from the compiled folder; the caller releases it.
    zCMorphMeshProto* Read(const char* name)
    {
        auto* proto = new zCMorphMeshProto();
        // The name is looked up in the compiled folder: Read("HEAD.MMB") finds
        // DATA/ANIMS/_compiled/HEAD.MMB.
        EXPECT_TRUE(proto->LoadMMB(name)) << name;
        return proto;
    }

    int savedKind = 0;
    zSTRING savedCurrent;
};

TEST_F(MorphMeshTest, CompileReadsTheScriptIntoAnMmb)
{
    ASSERT_TRUE(Compile());
    EXPECT_TRUE(HasLine("Compiling MorphMesh '\\DATA\\ANIMS\\HEAD.MMS' OK."));
    ASSERT_TRUE(box.Exists("DATA/ANIMS/_compiled/HEAD.MMB"));
    EXPECT_EQ(host.GetProgress(), 100000);  // five ASC lines not commented out, five read

    zCMorphMeshProto* proto = Read("HEAD.MMB");
    EXPECT_EQ(static_cast<const std::string&>(proto->GetName()), "HEAD");
    ASSERT_NE(proto->GetRefMesh(), nullptr);
    EXPECT_EQ(proto->GetRefPositions().size(), 8u);
    EXPECT_EQ(proto->GetRefMesh()->GetNumTriangles(), 12);
    EXPECT_FLOAT_EQ(proto->GetRefMesh()->lodParams[0], 0.35f);
    EXPECT_FLOAT_EQ(proto->GetRefMesh()->lodParams[2], 0.03f);

    struct Expected {
        const char* name;
        const char* file;
        int layer;
        float blendIn, hold, blendOut, speed;
        const char* flags;
        unsigned verts, frames;
    };
    // T_STILL never moves a vertex in two frames and is dropped; T_ALSO carries a
    // comment and is skipped whole.
    const Expected expected[] = {
        {"R_LIFT", "HEAD_ANI.ASC", 1, 0.001f / 0.1f, 2000.0f, -0.001f / 0.2f, 0.025f, ".", 1, 3},
        {"S_SHIFT", "HEAD_ANI.ASC", 0, 0.001f * FLT_MAX, -1000.0f, -0.001f * FLT_MAX, 0.030f, "L", 2, 1},
        {"T_SHAPE", "HEAD.ASC", 999, 0.001f / 0.5f, 2000.0f, -0.001f / 0.5f, 0.025f, "SR", 8, 1},
    };
    // Script times are seconds and become per-millisecond values. A blend of 0.1 gives 0.001/0.1 =
    // 0.01 per ms, a blend of 0 gives FLT_MAX scaled by 0.001, hold 2 gives 2000 ms and hold -1
    // gives -1000. SPD:25 gives 0.025. S_SHIFT names no SPD and is expected at 0.030; its source
    // scene was written with 30.
    ASSERT_EQ(proto->GetNumAnis(), 3);
    // The flags read back differently from how they were written. S_SHIFT, written with "." and
    // hold -1, reads back with L. T_SHAPE, written SRL with hold 2, reads back SR, and its layer 3
    // reads back as 999.
    for (int i = 0; i < 3; ++i) {
        const Expected& e = expected[i];
        const zCMorphMeshAni& ani = proto->GetAni(i);
        SCOPED_TRACE(e.name);
        EXPECT_EQ(static_cast<const std::string&>(ani.morphAniName), e.name);
        EXPECT_EQ(ani.layer, e.layer);
        EXPECT_FLOAT_EQ(ani.blendInPerMs, e.blendIn);
        EXPECT_FLOAT_EQ(ani.holdTimeMs, e.hold);
        EXPECT_FLOAT_EQ(ani.blendOutPerMs, e.blendOut);
        EXPECT_FLOAT_EQ(ani.speedPerMs, e.speed);
        EXPECT_EQ(static_cast<const std::string&>(MorphFlagLetters(ani.morphFlags)), e.flags);
        EXPECT_EQ(ani.numVerts, e.verts);
        EXPECT_EQ(ani.numMorphFrames, e.frames);
        EXPECT_EQ(ani.vertIndexList.size(), e.verts);
        // morphPositions holds verts times frames entries, frame-major, matching Moves' index
        // f*numVerts+j.
        EXPECT_EQ(ani.morphPositions.size(), e.verts * e.frames);
    }
    // R_LIFT lifts one corner by 0.5 a frame: the exporter's z is the engine's y.
    const zTMoves lift = Moves(*proto, proto->GetAni(0));
    for (int f = 0; f < 3; ++f) {
        const auto& [ref, moved] = lift[static_cast<std::size_t>(f)][0];
        // Frames 0-2 of HEAD_ANI.ASC lift vertex 7 by 0.5, 1.0 and 1.5, so frame f is raised by
        // (f+1) times 0.5.
        EXPECT_NEAR(moved.y - ref.y, 0.5f * static_cast<float>(f + 1), 1e-4f);
        EXPECT_NEAR(moved.x - ref.x, 0.0f, 1e-4f);
    }
    // The reference shape holds the absolute positions of every vertex.
    const zTMoves shape = Moves(*proto, proto->GetAni(2));
    // T_SHAPE is frame 0 of the reference's own ASC, so each absolute position equals its
    // reference position and every distance is 0.
    for (const auto& [ref, moved] : shape[0])
        EXPECT_NEAR((moved - ref).Length(), 0.0f, 1e-4f);
    proto->Release();
}

TEST_F(MorphMeshTest, AScriptThatGivesNoMorphMeshWritesNothing)
{
    struct Case {
        const char* what;
        const char* script;  // null: no script at all
        const char* reason;
    };
    const Case cases[] = {
        {"missing script", nullptr, "Morph script '\\DATA\\ANIMS\\HEAD.MMS' not found."},
        {"no morphRef", "morphMesh (\"Head\")\n{\n}\n", "names no reference mesh"},
        {"missing reference ASC", "morphMesh (\"Head\")\n{\n\tmorphRef (\"NOBODY.ASC\")\n}\n",
         "Morph source 'NOBODY.ASC' not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.Clear();
        // The script is deleted each round and written back only when the case has one, so the
        // null case runs with none.
        std::filesystem::remove(box.Path("DATA/ANIMS/HEAD.MMS"));
        if (c.script)
            box.Write("DATA/ANIMS/HEAD.MMS", c.script);
        // A file an earlier run left behind stays as it was.
        box.Write("DATA/ANIMS/_compiled/OLD.MMB", "old");
        // Compile still returns true: these failures are reported without a fatal report. No
        // prototype stays registered afterwards.
        EXPECT_TRUE(Compile());
        EXPECT_FALSE(box.Exists("DATA/ANIMS/_compiled/HEAD.MMB"));
        EXPECT_TRUE(HasLine(c.reason));
        EXPECT_TRUE(HasLine("Compiling MorphMesh '\\DATA\\ANIMS\\HEAD.MMS' failed; no .MMB is written."));
        EXPECT_FALSE(HasLine("OK"));
        EXPECT_EQ(g_morphProtoList, nullptr);
    }
}

TEST_F(MorphMeshTest, MismatchedFramesEndTheJob)
{
    // The box with eight more vertices that no face uses.
    std::string sixteen = BoxMesh(0, 0, 0);
    std::string more;
    for (int i = 8; i < 16; ++i)
        more += "\t\t\t*MESH_VERTEX    " + std::to_string(i) + "\t5.0000\t0.0000\t0.0000\r\n";
    // The eight new vertex lines go just before the vertex list's closing brace. The count line,
    // the 17 characters of "*MESH_NUMVERTEX 8", becomes 16.
    sixteen.insert(sixteen.find("\t\t}\r\n\t\t*MESH_FACE_LIST"), more);
    sixteen.replace(sixteen.find("*MESH_NUMVERTEX 8"), 17, "*MESH_NUMVERTEX 16");
    box.Write("DATA/ANIMS/BAD.ASC", Header() + Scene(0, 0) + Materials() + MeshNode(sixteen));
    struct Case {
        const char* flags;
        const char* message;
    };
    const Case cases[] = {
        {".", "animated mesh has more verts/polys than morphRef-mesh"},
        {"R", "verts/polys of refShapeAni differ from morphRef-mesh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        host.Clear();
        box.Write("DATA/ANIMS/HEAD.MMS", std::string("morphMesh (\"Head\")\n{\n\tmorphRef (\"HEAD.ASC\")\n"
                                                     "\tmorphAni (\"T_BAD\" 0 0 0 0 ") +
                                             c.flags + " \"BAD.ASC\" 0 0)\n}\n");
        // With flag "." BAD.ASC is a frame source with more vertices than the reference. With "R"
        // it is a reference shape whose counts must equal the reference's. Either way the report
        // is fatal, so Compile returns false.
        EXPECT_FALSE(Compile());
        EXPECT_TRUE(HasLine(c.message));
        EXPECT_FALSE(box.Exists("DATA/ANIMS/_compiled/HEAD.MMB"));
        EXPECT_EQ(g_morphProtoList, nullptr);
    }
}

TEST_F(MorphMeshTest, StopBuildEndsTheJobAfterTheAscFileInWork)
{
    {
        // Chosen once the first morph ani's source is read: the second's, then in work, is the last.
        StopAtStep stop(host, 2);
        // Stopping the build is not a fatal report, so Compile still returns true.
        ASSERT_TRUE(Compile());
    }
    // The script comes first, then the reference ASC, then HEAD_ANI.ASC once for R_Lift and once
    // for S_Shift, then the break line. No MMB is written.
    std::vector<std::string> expected = {"Loading Morph-Script: HEAD.MMS", "HEAD.ASC", "HEAD_ANI.ASC", "HEAD_ANI.ASC",
                                         "Break building: 0 error(s), 0 warning(s)"};
    EXPECT_EQ(Texts(), expected);
    EXPECT_FALSE(box.Exists("DATA/ANIMS/_compiled/HEAD.MMB"));
    EXPECT_EQ(g_morphProtoList, nullptr);

    // Decompiling: the script and the ASC file in work are written whole, then the job ends.
    ASSERT_TRUE(Compile());
    host.Clear();
    box.MakeDir("DATA/ANIMS/BACK/_compiled");
    g_jobDestDir = "\\DATA\\ANIMS\\BACK\\";
    host.GetSettings().BuildJobThread = 0;
    ASSERT_TRUE(Run(zJOB_DECOMPILE_MODELS, &DecompileMorphMesh, "HEAD"));
    EXPECT_EQ(Texts().back(), "Break building: 0 error(s), 0 warning(s)");
    EXPECT_FALSE(HasLine("decompiled OK"));
    // The ASC file written before the break is whole, beginning with its *3DS header, and the
    // script ends with its closing brace.
    EXPECT_EQ(box.Read("DATA/ANIMS/BACK/HEAD_ANI.ASC").substr(0, 4), "*3DS");
    EXPECT_NE(box.Read("DATA/ANIMS/BACK/HEAD.MMS").find("}\n"), std::string::npos);
}

TEST_F(MorphMeshTest, FileLayout)
{
    ASSERT_TRUE(Compile());
    zCMorphMeshProto* proto = Read("HEAD.MMB");
    // Two anis of 12 frames of 5 vertices and none: the record sizes and the empty lists.
    auto ani = std::make_unique<zCMorphMeshAni>();
    ani->morphAniName = "T_TWELVE";
    ani->numVerts = 5;
    ani->numMorphFrames = 12;
    ani->vertIndexList = {0, 1, 2, 3, 4};
    ani->morphPositions.assign(60, zVEC3(1, 2, 3));
    const zSTRING name = proto->GetName();
    std::vector<std::pair<int, std::uint32_t>> chunks;
    {
        zCMorphMeshProto empty;
        empty.SetName("EMPTY");
        // A reference is added for the empty prototype before the shared reference mesh is handed
        // to it.
        proto->GetRefMesh()->AddRef();
        empty.SetRefMesh(proto->GetRefMesh());
        // The file written waits for the insert into the game; its folder is spelt ANIMS,
        // not Anims, so the path is kept whole.
        host.GetSettings().InsertInGame = 1;
        // With InsertInGame set, SaveMMB records the written path in the insert list. It is set
        // back to 0 before TWELVE.MMB is saved, so that file is not listed.
        ASSERT_TRUE(empty.SaveMMB("EMPTY.MMB"));
        host.GetSettings().InsertInGame = 0;
        EXPECT_EQ(host.GetInsertFileList(), std::vector<zSTRING>{"\\DATA\\ANIMS\\_compiled\\EMPTY.MMB"});
        // EMPTY.MMB's chunks are read while the prototype still has no ani, before AddAni changes
        // it.
        chunks = Chunks(box.Read("DATA/ANIMS/_compiled/EMPTY.MMB"));
        empty.AddAni(std::move(ani));
        ASSERT_TRUE(empty.SaveMMB("TWELVE.MMB"));
    }
    const std::vector<int> ids = {0xE000, 0xE020, 0xB100, 0xB1FF, 0xE010, 0xE030};
    ASSERT_EQ(chunks.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(chunks[i].first, ids[i]);
    EXPECT_EQ(chunks[0].second, 0u);
    EXPECT_EQ(chunks[1].second, 4u + 6u);  // version and "EMPTY\n"
    EXPECT_EQ(chunks[3].second, 8u * 12u);  // the reference positions
    // Both 0xE010 and 0xE030 hold 2 bytes when empty. The record test below shows that the 0xE030
    // body starts with a 16-bit ani count.
    EXPECT_EQ(chunks[4].second, 2u);
    EXPECT_EQ(chunks[5].second, 2u);
    const auto twelve = Chunks(box.Read("DATA/ANIMS/_compiled/TWELVE.MMB"));
    ASSERT_EQ(twelve.size(), 6u);
    // For one ani: 2 count bytes, 9 for "T_TWELVE\n", 29 for the five 4-byte fields, the flag byte
    // and the two 4-byte counts, 20 for five 4-byte indices, and 720 for 60 positions of 12 bytes.
    EXPECT_EQ(twelve[5].second, 2u + 9u + 29u + 20u + 720u);

    // Read back whole.
    zCMorphMeshProto* back = Read("TWELVE.MMB");
    ASSERT_EQ(back->GetNumAnis(), 1);
    EXPECT_EQ(back->GetAni(0).morphPositions[59], zVEC3(1, 2, 3));
    // The reference positions survive unchanged through the shared mesh and the file.
    EXPECT_EQ(back->GetRefPositions(), proto->GetRefPositions());
    back->Release();
    proto->Release();
}

TEST_F(MorphMeshTest, DamagedFilesAreRefusedAndChangeNothing)
{
    ASSERT_TRUE(Compile());
    const std::string good = box.Read("DATA/ANIMS/_compiled/HEAD.MMB");
    const auto chunks = Chunks(good);
    // Where the anis' chunk starts and its first record's counts lie.
    std::size_t anisAt = 0;
    // anisAt adds 6 plus the body length for each chunk before 0xE030, ending at that chunk's
    // header.
    for (const auto& chunk : chunks) {
        if (chunk.first == 0xE030)
            break;
        anisAt += 6 + chunk.second;
    }
    // The search starts at anisAt. "R_LIFT\n" is 7 bytes, and the next 21 are the five 4-byte
    // fields and the flag byte, so countsAt points at numVerts. countsAt+4 is numMorphFrames and
    // countsAt+8 is the first vertex index.
    const std::size_t countsAt = good.find("R_LIFT\n", anisAt) + 7 + 21;
    // Each patch writes a little-endian 32-bit value into a copy, so good stays intact for the
    // later cases.
    auto patched = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = good;
        zPutLE32(reinterpret_cast<unsigned char*>(&bytes[at]), value);
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Offset 12 is the start of chunk 1's body, after chunk 0's bare 6-byte header and chunk 1's
    // header. Index 8 is one past the last of the 8 reference positions. 0x40000000 indices of 4
    // bytes each make 2^32 bytes, which wraps to 0 in 32-bit arithmetic.
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() - 5)},
        {"cut in the mesh", good.substr(0, 40)},
        {"version 2", patched(12, 2)},
        {"vertex count beyond the file", patched(countsAt, 0x40000000u)},
        {"frame count beyond the file", patched(countsAt + 4, 0xFFFFFFFFu)},
        {"frames without vertices", patched(countsAt, 0)},
        {"vertex index past the reference", patched(countsAt + 8, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.Clear();
        box.Write("DATA/ANIMS/_compiled/HEAD.MMB", c.bytes);
        std::filesystem::remove(box.Path("DATA/ANIMS/HEAD.MMS"));
        auto* proto = new zCMorphMeshProto();
        proto->SetName("KEPT");
        // A refused file makes LoadMMB return 0 without a fatal report. The name, reference mesh
        // and anis stay as they were before the call.
        EXPECT_TRUE(RunJob([&] { EXPECT_EQ(proto->LoadMMB("HEAD.MMB"), 0); }));
        EXPECT_EQ(static_cast<const std::string&>(proto->GetName()), "KEPT");
        EXPECT_EQ(proto->GetRefMesh(), nullptr);
        EXPECT_EQ(proto->GetNumAnis(), 0);
        proto->Release();
        // The decompiler says so and writes nothing.
        EXPECT_TRUE(Run(zJOB_DECOMPILE_MODELS, &DecompileMorphMesh, "HEAD.MMB"));
        EXPECT_TRUE(HasLine("File 'HEAD.MMB' have incompatible version or corrupted"));
        EXPECT_FALSE(HasLine("decompiled OK"));
        EXPECT_FALSE(box.Exists("DATA/ANIMS/HEAD.MMS"));
    }
}

TEST_F(MorphMeshTest, UnknownChunksAreSkippedAndACutFileIsDamaged)
{
    ASSERT_TRUE(Compile());
    // The lambda writes each variant and loads it. It returns a line with the name, the vertex and
    // triangle counts and each ani's counts, or an empty string when LoadMMB refuses the file.
    ExpectUnknownChunksSkipped(box.Read("DATA/ANIMS/_compiled/HEAD.MMB"), "HEAD.MMB", [&](const std::string& bytes) {
        box.Write("DATA/ANIMS/_compiled/HEAD.MMB", bytes);
        zCMorphMeshProto proto;
        std::string text;
        EXPECT_TRUE(RunJob([&] {
            if (!proto.LoadMMB("HEAD.MMB"))
                return;
            text = std::string(proto.GetName()) + " " + std::to_string(proto.GetRefPositions().size()) + " " +
                   std::to_string(proto.GetRefMesh()->GetNumTriangles());
            for (int i = 0; i < proto.GetNumAnis(); ++i) {
                const zCMorphMeshAni& ani = proto.GetAni(i);
                text += " " + std::string(ani.morphAniName) + " " + std::to_string(ani.numVerts) + "x" +
                        std::to_string(ani.numMorphFrames);
            }
        }));
        return text;
    });
}

// A record of chunk 0xE030 as its fields follow each other, each with a value of its own.
TEST_F(MorphMeshTest, AniRecordFieldsLieInTheirOrder)
{
    // The reference mesh from the script, so that no .MMB is read before this one.
    g_currentDirectory = "\\DATA\\ANIMS\\";
    zCMorphMeshProto source;
    // LoadMMS finds HEAD.MMS through g_currentDirectory, set just above.
    ASSERT_TRUE(RunJob([&] { ASSERT_TRUE(source.LoadMMS("HEAD.MMS")); }));
    ASSERT_NE(source.GetRefMesh(), nullptr);
    const std::vector<zVEC3> positions = {zVEC3(1, 2, 3), zVEC3(4, 5, 6), zVEC3(7, 8, 9),
                                          zVEC3(10, 11, 12), zVEC3(13, 14, 15), zVEC3(16, 17, 18)};
    // The expected record, field by field: the name line, blend-in, blend-out, hold, layer, speed,
    // one flag byte, the vertex and frame counts, the indices 5 and 1, then 3 frames of 2
    // positions. Each field has its own value, so swapping any two of them shows.
    std::string record = "T_ORDER\n" + F32(0.5f) + F32(-0.25f) + F32(1500.0f) + U32(7) + F32(0.03f) +
                         std::string(1, '\x06') + U32(2) + U32(3) + U32(5) + U32(1);
    for (const zVEC3& p : positions)
        record += F32(p.x) + F32(p.y) + F32(p.z);
    {
        zCMorphMeshProto order;
        order.SetName("ORDER");
        source.GetRefMesh()->AddRef();
        order.SetRefMesh(source.GetRefMesh());
        auto ani = std::make_unique<zCMorphMeshAni>();
        ani->morphAniName = "T_ORDER";
        ani->blendInPerMs = 0.5f;
        ani->blendOutPerMs = -0.25f;
        ani->holdTimeMs = 1500.0f;
        ani->layer = 7;
        ani->speedPerMs = 0.03f;
        ani->morphFlags = 0x06;
        ani->numVerts = 2;
        ani->numMorphFrames = 3;
        ani->vertIndexList = {5, 1};
        ani->morphPositions = positions;
        order.AddAni(std::move(ani));
        ASSERT_TRUE(order.SaveMMB("ORDER.MMB"));
    }
    const std::string bytes = box.Read("DATA/ANIMS/_compiled/ORDER.MMB");
    // The anis chunk ends the file: its 16-bit count of 1 and the record are the file's last 2 +
    // record.size() bytes.
    EXPECT_EQ(bytes.substr(bytes.size() - 2 - record.size()), U16(1) + record);

    zCMorphMeshProto* back = Read("ORDER.MMB");
    ASSERT_EQ(back->GetNumAnis(), 1);
    const zCMorphMeshAni& ani = back->GetAni(0);
    EXPECT_EQ(static_cast<const std::string&>(ani.morphAniName), "T_ORDER");
    EXPECT_EQ(ani.blendInPerMs, 0.5f);
    EXPECT_EQ(ani.blendOutPerMs, -0.25f);
    EXPECT_EQ(ani.holdTimeMs, 1500.0f);
    EXPECT_EQ(ani.layer, 7);
    EXPECT_EQ(ani.speedPerMs, 0.03f);
    EXPECT_EQ(ani.morphFlags, 0x06);
    EXPECT_EQ(ani.numVerts, 2u);
    EXPECT_EQ(ani.numMorphFrames, 3u);
    EXPECT_EQ(ani.vertIndexList, (std::vector<std::uint32_t>{5, 1}));
    EXPECT_EQ(ani.morphPositions, positions);
    back->Release();
}

TEST_F(MorphMeshTest, LoadSharesByUpperCaseName)
{
    ASSERT_TRUE(Compile());
    // The lower-case name without folder or extension loads HEAD.MMB from the compiled folder and
    // registers it as HEAD.
    zCMorphMeshProto* first = zCMorphMeshProto::Load("head");
    ASSERT_NE(first, nullptr);
    // Folder, case and extension are dropped, so this call finds the registered prototype and
    // raises its count to 2 instead of loading the file again.
    zCMorphMeshProto* second = zCMorphMeshProto::Load("\\ELSEWHERE\\Head.mmb");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->refCtr, 2);
    EXPECT_EQ(zCMorphMeshProto::SearchName("head"), nullptr);  // byte for byte
    // Release returns the count that is left. The second release reaches 0 and empties
    // g_morphProtoList.
    EXPECT_EQ(first->Release(), 1);
    EXPECT_EQ(second->Release(), 0);
    EXPECT_EQ(g_morphProtoList, nullptr);
}

TEST_F(MorphMeshTest, DestroyingAHeldPrototypeIsFatal)
{
    auto* proto = new zCMorphMeshProto();
    proto->AddRef();
    // Deleting while the count is 1 gives a fatal report, so RunJob returns false. The prototype
    // is still off g_morphProtoList afterwards.
    EXPECT_FALSE(RunJob([&] { delete proto; }));
    EXPECT_TRUE(HasLine("zMorphMeshProto: Reference-Ctr not zero!"));
    EXPECT_EQ(g_morphProtoList, nullptr);
}

TEST_F(MorphMeshTest, AFileThatCannotBeMadeEndsTheEntryWithoutOk)
{
    ASSERT_TRUE(Compile());
    const std::string compiled = box.Read("DATA/ANIMS/_compiled/HEAD.MMB");
    struct Case {
        int mode;
        void (*entry)(zSTRING&);
        const char* file;
    };
    const Case cases[] = {
        {zJOB_COMPILE_MODELS, &CompileMorphMesh, "\\DATA\\ANIMS\\HEAD.MMS"},
        {zJOB_CONVERT_MODELS, &ConvertMorphMesh, "HEAD.MMB"},
        {zJOB_DECOMPILE_MODELS, &DecompileMorphMesh, "HEAD.MMB"},
    };
    // A destination folder that does not exist: the file layer's report is fatal.
    g_jobDestDir = "\\NOWHERE\\";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        host.Clear();
        // Each entry ends with a fatal report that names the folder, and the compiled HEAD.MMB in
        // the source folder keeps its bytes.
        EXPECT_FALSE(Run(c.mode, c.entry, c.file));
        EXPECT_TRUE(HasLine("NOWHERE"));
        EXPECT_FALSE(HasLine("OK"));
        EXPECT_EQ(box.Read("DATA/ANIMS/_compiled/HEAD.MMB"), compiled);
        // Whatever ended the entry, it gives back what it took.
        EXPECT_EQ(g_platform, zPLATFORM_FIRST_GAME);
        EXPECT_EQ(g_meshFileVersion, 3);
        EXPECT_EQ(g_morphProtoList, nullptr);
        // Besides the platform and the mesh file version going back to their values, no prototype
        // stays registered and no stamp path stays recorded.
        EXPECT_EQ(g_recordedStampPaths.GetNum(), 0);
    }
}

#ifndef _WIN32
TEST_F(MorphMeshTest, AFileTheDiskRefusesEndsTheEntryWithoutOkAndTheOlderFileStays)
{
    ASSERT_TRUE(Compile());
    box.MakeDir("DATA/ANIMS/BACK/_compiled");
    g_jobDestDir = "\\DATA\\ANIMS\\BACK\\";
    struct Case {
        const char* what;
        int mode;
        void (*entry)(zSTRING&);
        const char* file;
        long room;
        const char* older;
    };
    const Case cases[] = {
        {"compile", zJOB_COMPILE_MODELS, &CompileMorphMesh, "\\DATA\\ANIMS\\HEAD.MMS", 64, "DATA/ANIMS/BACK/_compiled/HEAD.MMB"},
        {"convert", zJOB_CONVERT_MODELS, &ConvertMorphMesh, "HEAD.MMB", 64, "DATA/ANIMS/BACK/_compiled/HEAD.MMB"},
        {"decompile, the script", zJOB_DECOMPILE_MODELS, &DecompileMorphMesh, "HEAD", 64, "DATA/ANIMS/BACK/HEAD.MMS"},
        // Room for the script, not for the reference mesh's ASC file.
        {"decompile, an ASC file", zJOB_DECOMPILE_MODELS, &DecompileMorphMesh, "HEAD", 400, "DATA/ANIMS/BACK/HEAD.ASC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The older file is written first so that each case can check whether a failed write left
        // it alone.
        box.Write(c.older, "older");
        host.Clear();
        {
            DiskRoom room(static_cast<rlim_t>(c.room));
            // Unlike the missing folder, a refused write is not fatal, so Run returns true. The
            // entry reports a zDISK error and a failed line, and the older file keeps its bytes
            // with nothing left beside it.
            EXPECT_TRUE(Run(c.mode, c.entry, c.file));
        }
        EXPECT_TRUE(HasLine("Error: zDISK:")) << ::testing::PrintToString(Texts());
        EXPECT_FALSE(HasLine("OK"));
        EXPECT_TRUE(HasLine("failed"));
        EXPECT_EQ(box.Read(c.older), "older");
        EXPECT_TRUE(box.Beside(c.older).empty());
        EXPECT_EQ(g_platform, zPLATFORM_FIRST_GAME);
    }
}
#endif

TEST_F(MorphMeshTest, LoadCompilesAMissingMmbOnlyWhenTheScriptGivesOne)
{
    // Found from the current folder, as the name is given.
    g_currentDirectory = "\\DATA\\ANIMS\\";
    zCMorphMeshProto* proto = nullptr;
    // With no MMB, Load compiles HEAD.MMS found through g_currentDirectory and writes the MMB into
    // the compiled folder.
    ASSERT_TRUE(RunJob([&] { proto = zCMorphMeshProto::Load("HEAD"); }));
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->GetNumAnis(), 3);
    EXPECT_TRUE(box.Exists("DATA/ANIMS/_compiled/HEAD.MMB"));
    proto->Release();

    // NOBODY has neither an MMB nor a script. Load returns null without a fatal report and
    // registers nothing.
    ASSERT_TRUE(RunJob([&] { proto = zCMorphMeshProto::Load("NOBODY"); }));
    EXPECT_EQ(proto, nullptr);
    EXPECT_FALSE(box.Exists("DATA/ANIMS/_compiled/NOBODY.MMB"));
    EXPECT_EQ(g_morphProtoList, nullptr);
}

TEST_F(MorphMeshTest, LoadKeepsACompiledPrototypeWhoseMmbCannotBeWritten)
{
    g_currentDirectory = "\\DATA\\ANIMS\\";
    zCMorphMeshProto* proto = nullptr;
    {
        DiskRoom room(64);
        ASSERT_TRUE(RunJob([&] { proto = zCMorphMeshProto::Load("HEAD"); }));
    }
    EXPECT_TRUE(HasLine("Error: zDISK:")) << ::testing::PrintToString(Texts());
    EXPECT_FALSE(box.Exists("DATA/ANIMS/_compiled/HEAD.MMB"));
    // The compiled prototype is still returned and registered under HEAD although its file could
    // not be written. It is the only holder, so its Release returns 0.
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->GetNumAnis(), 3);
    EXPECT_EQ(zCMorphMeshProto::SearchName("HEAD"), proto);
    EXPECT_EQ(proto->Release(), 0);
    EXPECT_EQ(g_morphProtoList, nullptr);
}

TEST_F(MorphMeshTest, ConvertingTwiceGivesTheSameBytes)
{
    ASSERT_TRUE(Compile());
    const std::string compiled = box.Read("DATA/ANIMS/_compiled/HEAD.MMB");
    // Stamps an earlier run left recorded do not reach this run's file.
    g_recordedStampDates.InsertEnd(zTFileDate{2001, 1, 1, 0, 0, 0, 0});
    g_recordedStampPaths.InsertEnd("\\_WORK\\DATA\\ANIMS\\ELSEWHERE.ASC");

    // Converting the first game's file writes different bytes. It leaves g_platform at the first
    // game and no stamp path recorded.
    ASSERT_TRUE(Run(zJOB_CONVERT_MODELS, &ConvertMorphMesh, "HEAD.MMB"));
    EXPECT_TRUE(HasLine("Model 'HEAD.MMB' converted OK."));
    EXPECT_EQ(g_platform, zPLATFORM_FIRST_GAME);
    const std::string converted = box.Read("DATA/ANIMS/_compiled/HEAD.MMB");
    EXPECT_NE(converted, compiled);
    EXPECT_EQ(converted.find("ELSEWHERE"), std::string::npos);
    EXPECT_EQ(g_recordedStampPaths.GetNum(), 0);

    // The second game's file converts back to the first game's.
    g_platform = zPLATFORM_SECOND_GAME;
    ASSERT_TRUE(Run(zJOB_CONVERT_MODELS, &ConvertMorphMesh, "HEAD.MMB"));
    // Converting back gives exactly the bytes the compile wrote.
    EXPECT_EQ(box.Read("DATA/ANIMS/_compiled/HEAD.MMB"), compiled);

    host.Clear();
    // A missing file gets the same report as a damaged one, and no converted line.
    ASSERT_TRUE(Run(zJOB_CONVERT_MODELS, &ConvertMorphMesh, "NOBODY.MMB"));
    EXPECT_TRUE(HasLine("File 'NOBODY.MMB' have incompatible version or corrupted"));
    EXPECT_FALSE(HasLine("converted OK"));
}

TEST_F(MorphMeshTest, DecompiledScriptAndAscFilesCompileBackToTheSameAnis)
{
    ASSERT_TRUE(Compile());
    box.MakeDir("DATA/ANIMS/BACK/_compiled");
    g_jobDestDir = "\\DATA\\ANIMS\\BACK\\";
    ASSERT_TRUE(Run(zJOB_DECOMPILE_MODELS, &DecompileMorphMesh, "HEAD"));
    EXPECT_TRUE(HasLine("Model file 'HEAD.MMB' decompiled OK"));

    const std::string script = box.Read("DATA/ANIMS/BACK/HEAD.MMS");
    // The script upper-cases the ani names but keeps the reference as "Head.ASC", and writes SPD
    // for every ani. T_STILL and T_ALSO are absent, and S_SHIFT's hold of -1 shows up as the L
    // flag.
    EXPECT_EQ(script,
              "morphMesh (\"Head\")\n{\n\tmorphRef (\"Head.ASC\")\n"
              "\tmorphAni (\"R_LIFT\" 1 0.1 2 0.2 . \"HEAD_ANI.ASC\" 0 2 SPD:25)\n"
              "\tmorphAni (\"S_SHIFT\" 0 0 -1 0 L \"HEAD_ANI.ASC\" 3 3 SPD:30)\n"
              "\tmorphAni (\"T_SHAPE\" 999 0.5 2 0.5 SR \"HEAD.ASC\" 0 0 SPD:25)\n"
              "}\n");
    // The reference's own ASC is not a group: it is written once, as the reference mesh.
    const std::string frames = box.Read("DATA/ANIMS/BACK/HEAD_ANI.ASC");
    EXPECT_NE(frames.find("*MESH_ANIMATION"), std::string::npos);
    // HEAD_ANI.ASC holds R_LIFT's frames 0-2 and S_SHIFT's frame 3, so its last frame is 3.
    EXPECT_NE(frames.find("*SCENE_LASTFRAME 3"), std::string::npos);
    EXPECT_NE(frames.find("*SCENE_FRAMESPEED 25"), std::string::npos);
    EXPECT_EQ(box.Read("DATA/ANIMS/BACK/HEAD.ASC").find("*MESH_ANIMATION"), std::string::npos);

    // Compiled back from the decompiled files alone.
    box.Write("DATA/ANIMS/HEAD_ANI.ASC", "");
    g_jobDestDir = "\\DATA\\ANIMS\\AGAIN\\";
    box.MakeDir("DATA/ANIMS/AGAIN/_compiled");
    ASSERT_TRUE(Run(zJOB_COMPILE_MODELS, &CompileMorphMesh, "\\DATA\\ANIMS\\BACK\\HEAD.MMS"));
    // Copied into the compiled folder because Read looks there.
    box.Write("DATA/ANIMS/_compiled/AGAIN.MMB", box.Read("DATA/ANIMS/AGAIN/_compiled/HEAD.MMB"));
    zCMorphMeshProto* original = Read("HEAD.MMB");
    zCMorphMeshProto* again = Read("AGAIN.MMB");
    ASSERT_EQ(again->GetNumAnis(), original->GetNumAnis());
    for (int i = 0; i < original->GetNumAnis(); ++i) {
        const zCMorphMeshAni& a = original->GetAni(i);
        const zCMorphMeshAni& b = again->GetAni(i);
        const std::string name = a.morphAniName;
        EXPECT_EQ(static_cast<const std::string&>(b.morphAniName), name);
        EXPECT_EQ(b.layer, a.layer) << name;
        EXPECT_EQ(b.morphFlags, a.morphFlags) << name;
        EXPECT_FLOAT_EQ(b.blendInPerMs, a.blendInPerMs) << name;
        EXPECT_FLOAT_EQ(b.blendOutPerMs, a.blendOutPerMs) << name;
        EXPECT_FLOAT_EQ(b.holdTimeMs, a.holdTimeMs) << name;
        EXPECT_FLOAT_EQ(b.speedPerMs, a.speedPerMs) << name;
        // Moves are compared sorted by reference position, so renumbered vertices still match.
        ExpectSameMoves(Moves(*again, b), Moves(*original, a), name);
    }
    original->Release();
    again->Release();
}

// The ASC files of a decompiled morph mesh take the names its stamps give, also from
// lines that glue a bare name onto the data folder, as files written earlier hold.
TEST_F(MorphMeshTest, DecompiledAscFilesAreNamedAfterTheFileTheirStampNames)
{
    ASSERT_TRUE(Compile());
    const std::string compiled = box.Read("DATA/ANIMS/_compiled/HEAD.MMB");
    const std::string stamped = "\\_WORK\\DATA\\DATA\\ANIMS\\HEAD_ANI.ASC\n";
    // The compiled sources chunk holds this stamp line for HEAD_ANI.ASC, with DATA doubled.
    ASSERT_NE(compiled.find(stamped), std::string::npos);
    box.MakeDir("DATA/ANIMS/BACK/_compiled");
    g_jobDestDir = "\\DATA\\ANIMS\\BACK\\";
    // The variants are: the data folder with a separator, the name glued on without one, the same
    // glued form in lower case, and a bare name.
    for (const char* line : {"\\_WORK\\DATA\\HEAD_ANI.ASC", "\\_WORK\\DATAHEAD_ANI.ASC", "\\_work\\dataHEAD_ANI.ASC",
                             "HEAD_ANI.ASC"}) {
        // The sources chunk rebuilt with the line in place of the one compiled.
        std::string bytes;
        std::size_t at = 0;
        // Every chunk is copied, but only the sources chunk has the line replaced. Each header is
        // rebuilt because the body length changes with the line.
        for (const auto& [id, length] : Chunks(compiled)) {
            std::string body = compiled.substr(at + 6, length);
            at += 6 + length;
            if (id == zMMB_CHUNK_SOURCES)
                for (std::size_t p; (p = body.find(stamped)) != std::string::npos;)
                    body.replace(p, stamped.size(), std::string(line) + "\n");
            std::string header(6, '\0');
            zPutLE16(reinterpret_cast<unsigned char*>(header.data()), static_cast<std::uint16_t>(id));
            zPutLE32(reinterpret_cast<unsigned char*>(header.data()) + 2, static_cast<std::uint32_t>(body.size()));
            bytes += header + body;
        }
        box.Write("DATA/ANIMS/_compiled/HEAD.MMB", bytes);
        // Deleted so that the Exists check below only sees this round's output.
        std::filesystem::remove(box.Path("DATA/ANIMS/BACK/HEAD_ANI.ASC"));
        ASSERT_TRUE(Run(zJOB_DECOMPILE_MODELS, &DecompileMorphMesh, "HEAD")) << line;
        // Every variant still names HEAD_ANI.ASC in the script and writes a file of that name.
        EXPECT_NE(box.Read("DATA/ANIMS/BACK/HEAD.MMS").find("\"HEAD_ANI.ASC\" 0 2"), std::string::npos) << line;
        EXPECT_TRUE(box.Exists("DATA/ANIMS/BACK/HEAD_ANI.ASC")) << line;
    }
}

TEST_F(MorphMeshTest, Visual)
{
    {
        zCMorphMesh plain;
        // A morph mesh with no prototype has a zero box and no proto.
        const zTBBox3D box3D = plain.GetBBox3D();
        EXPECT_EQ(box3D.mins, zVEC3(0, 0, 0));
        EXPECT_EQ(box3D.maxs, zVEC3(0, 0, 0));
        EXPECT_EQ(plain.GetProto(), nullptr);
    }
    // A missing name returns null and leaves nothing registered.
    EXPECT_EQ(zCMorphMesh().LoadVisual("NOBODY"), nullptr);
    EXPECT_EQ(g_morphProtoList, nullptr);

    // An existing morph mesh ends in the texture list's stub; nothing stays held.
    ASSERT_TRUE(Compile());
    ErrorBoxCatcher catcher;
    try {
        // The catcher makes the error box throw ErrorBoxShown, so this call never returns
        // normally. Reaching ADD_FAILURE means no box was shown.
        zCMorphMesh().LoadVisual("HEAD");
        ADD_FAILURE() << "no error box";
    } catch (const ErrorBoxShown& shown) {
        EXPECT_STREQ(shown.what(), "zCModelTexAniState::BuildTexListFromProgMesh not found");
    }
    EXPECT_EQ(g_morphProtoList, nullptr);
}

} // namespace
