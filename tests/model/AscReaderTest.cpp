// The ASC reader: word rules on the exporter's layout, a hierarchy with meshes,
// materials and a soft skin, a mesh re-read, and every input it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AscFixture.h"
#include "zCAscFile.h"
#include "ResourceIds.h"
#include "zCMaterial.h"
#include "zCMesh.h"
#include "zCObjectFactory.h"
#include "zCMeshSoftSkin.h"
#include "zCProgMeshProto.h"
#include "zCTexture.h"

namespace {

using namespace asc;

// In Tabs mode each tab is a word of its own, while spaces only separate. In "\t*SCENE_FIRSTFRAME
// 10", word 1 is the tab, 2 the keyword and 3 "10"; with a tab before "10", word 3 is that tab and
// the result is empty. Blank, White, Vector and Angle count only visible words, and a word past
// the end gives an empty view.
TEST(AscWords, PickedAsTheExporterLaysThemOut)
{
    struct Case {
        const char* line;
        int word;
        zTAscWords mode;
        const char* expected;
    };
    // In MESH_VERTEX, Tabs mode counts three tabs, the keyword, "5" and a tab, so "1.0" is word 7
    // and "3.0" word 11. A fourth leading tab moves "1.0" to word 8 and leaves a tab at word 7.
    const Case cases[] = {
        {"\t*SCENE_FIRSTFRAME 10", 3, zTAscWords::Tabs, "10"},
        {"\t*SCENE_FIRSTFRAME\t10", 3, zTAscWords::Tabs, ""},  // word 3 is the tab
        {"\t\t\t*MESH_VERTEX    5\t1.0\t2.0\t3.0", 7, zTAscWords::Tabs, "1.0"},
        {"\t\t\t*MESH_VERTEX    5\t1.0\t2.0\t3.0", 11, zTAscWords::Tabs, "3.0"},
        {"\t\t\t\t*MESH_VERTEX    5\t1.0\t2.0\t3.0", 7, zTAscWords::Tabs, ""},  // one tab too many
        {"\t\t\t*MESH_FACE    3:    A:    7 B:    8 C:    9 AB:    1 BC:    1 CA:    1\t *MESH_SMOOTHING 1 \t*MESH_MTLID 2",
         6, zTAscWords::Corners, "7"},
        {"\t\t\t*MESH_FACE    3:    A:    7 B:    8 C:    9 AB:    1 BC:    1 CA:    1\t *MESH_SMOOTHING 1 \t*MESH_MTLID 2",
         12, zTAscWords::Corners, "9"},
        {"\t\t\t*MESH_FACE    3:    A:    7 B:    8 C:    9 AB:    1 BC:    1 CA:    1\t *MESH_SMOOTHING 1 \t*MESH_MTLID 2",
         18, zTAscWords::FaceMaterial, "2"},
        {"\t\t*MESH_NUMVERTEX 8", 2, zTAscWords::Blank, "8"},
        {"*3DSMAX_ASCIIEXPORT\t200", 2, zTAscWords::White, "200"},
        {"\t\t*TM_ROW3 1.5\t-2\t3", 3, zTAscWords::Vector, "-2"},
        {"\t\t*TM_ROTANGLE 1.5708", 2, zTAscWords::Angle, "1.5708"},
        {"\t*WIREFRAME_COLOR 0.5\t0.6\t0.7", 7, zTAscWords::Tabs, "0.7"},
        {"\t\t\t*CONTROL_ROT_SAMPLE 160\t0.0\t0.0\t1.0\t0.5", 13, zTAscWords::Tabs, "0.5"},
        {"\t*MATERIAL_REF 3", 4, zTAscWords::White, ""},
    };
    // AscPickWords asked for one word with 1 as its third argument must give the same view as
    // AscPickWord.
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(AscPickWord(c.line, c.word, c.mode)), c.expected) << c.line << " word " << c.word;
        std::string_view picked;
        AscPickWords(c.line, c.word, 1, 1, c.mode, &picked);
        EXPECT_EQ(std::string(picked), c.expected) << c.line << " word " << c.word;
    }
    // From word 7, taking every second word four times gives words 7, 9, 11 and 13, the four
    // numbers between the tabs.
    std::string_view words[4];
    AscPickWords("\t\t\t*CONTROL_ROT_SAMPLE 160\t0.1\t0.2\t1.0\t0.5", 7, 2, 4, zTAscWords::Tabs, words);
    EXPECT_EQ(std::string(words[0]) + std::string(words[1]) + std::string(words[2]) + std::string(words[3]),
              "0.10.21.00.5");
}

// AscInt reads an optional sign and the leading digits, stopping at the first other character. An
// empty text gives 0, and values outside int are clamped to its limits.
TEST(AscWords, NumbersAreTheirLeadingDigits)
{
    EXPECT_EQ(AscInt("-12abc"), -12);
    EXPECT_EQ(AscInt("+7"), 7);
    EXPECT_EQ(AscInt("9B:"), 9);
    EXPECT_EQ(AscInt(""), 0);
    EXPECT_EQ(AscInt("99999999999"), 2147483647);
    EXPECT_EQ(AscInt("-99999999999"), -2147483647 - 1);
    // AscFloat reads a leading decimal number with an exponent, and gives 0 for inf, nan and
    // anything past the float range.
    EXPECT_FLOAT_EQ(AscFloat("-1.5e2x"), -150.0f);
    EXPECT_FLOAT_EQ(AscFloat(".25"), 0.25f);
    EXPECT_FLOAT_EQ(AscFloat("inf"), 0.0f);
    EXPECT_FLOAT_EQ(AscFloat("nan"), 0.0f);
    EXPECT_FLOAT_EQ(AscFloat("1e999"), 0.0f);  // beyond the float range
    // Returns the text between the quotes, or an empty view when the closing quote is missing.
    EXPECT_EQ(std::string(AscQuoted("\t*NODE_NAME \"Bip01 Head\"")), "Bip01 Head");
    EXPECT_EQ(std::string(AscQuoted("\t*NODE_NAME \"open")), "");
}

// Relies on AscFixture for the text builders (Header, Scene, Materials, Object, BoxMesh), Load,
// the report host and the prototype proto used below.
class AscReaderTest : public AscFixture {
protected:
    // A bone tree, a helmet hung on the head, a right-hand slot, a body with a
    // material group, a colour-only object and the objects the name rules skip.
    std::string StaticModel() const
    {
        // HierarchyMeshesAndMaterials finds only BIP01, BIP01 HEAD, ZS_RIGHTHAND, ZM_BODY and
        // ZM_WIRE as nodes. ZM_Helmet becomes the head's visual, while Bip01 Footsteps, Bip01
        // Schritte, Box01 and 1ZM_Head leave no node.
        return Header() + Scene() + Materials() + Object("Bip01", "", 0, 0, 50, "", "*HELPEROBJECT") +
               Object("Bip01 Head", "Bip01", 0, 0, 80) +
               Object("ZM_Helmet", "Bip01 Head", 0, 0, 85, "\t*MATERIAL_REF 0\r\n" + BoxMesh(0, 0, 85)) +
               Object("ZS_RightHand", "Bip01", 10, 0, 60, BoxMesh(10, 0, 60)) +
               Object("Bip01 Footsteps", "Bip01", 0, 0, 0) + Object("Bip01 Schritte", "", 0, 0, 0) +
               Object("Box01", "", 0, 0, 0, BoxMesh(0, 0, 0)) + Object("1ZM_Head", "", 0, 0, 0, BoxMesh(0, 0, 0)) +
               Object("ZM_Body", "", 0, 0, 0, "\t*MATERIAL_REF 1\r\n" + BoxMesh(0, 0, 40, 2.0f)) +
               Object("ZM_Wire", "", 5, 0, 0,
                      "\t*WIREFRAME_COLOR 0.5000\t0.6000\t0.7000\r\n\t*MATERIAL_REF 0\r\n" + BoxMesh(5, 0, 0));
    }

    // Node names are looked up in upper case, as the tests pass them. Gives null when the node is
    // missing or its visual is not a progressive mesh, as with morph frames, which stay zCMesh.
    zCProgMeshProto* ProgMeshOf(const char* name) const
    {
        zCModelNodeRec* node = proto->SearchNode(name);
        return node ? dynamic_cast<zCProgMeshProto*>(node->visual) : nullptr;
    }
};

TEST_F(AscReaderTest, HierarchyMeshesAndMaterials)
{
    ASSERT_TRUE(Load("HERO.ASC", StaticModel(), 6));
    EXPECT_EQ(NodeNames(), (std::vector<std::string>{"BIP01", "BIP01 HEAD", "ZS_RIGHTHAND", "ZM_BODY", "ZM_WIRE"}));
    EXPECT_EQ(proto->SearchNode("BIP01 HEAD")->parent, proto->SearchNode("BIP01"));
    EXPECT_EQ(proto->SearchNode("ZS_RIGHTHAND")->parent, proto->SearchNode("BIP01"));
    EXPECT_EQ(proto->SearchNode("ZM_BODY")->parent, nullptr);
    // The checksum stored by the load must equal a fresh CalcNodeListChecksum over the same node
    // list.
    const std::uint32_t checksum = proto->nodeChecksum;
    EXPECT_NE(checksum, 0u);
    EXPECT_EQ(proto->CalcNodeListChecksum(), checksum);

    // The helmet became the head's visual, in the head's space (5 above it).
    zCProgMeshProto* helmet = ProgMeshOf("BIP01 HEAD");
    ASSERT_NE(helmet, nullptr);
    // Twelve triangles, two for each side of the box.
    EXPECT_EQ(helmet->GetNumTriangles(), 12);
    const zTBBox3D box = helmet->bbox3D;
    EXPECT_NEAR((box.mins.y + box.maxs.y) / 2, 5.0f, 1e-4f);
    EXPECT_NEAR((box.mins.x + box.maxs.x) / 2, 0.0f, 1e-4f);
    ASSERT_EQ(helmet->GetNumSubMeshes(), 1);
    const zCMaterial* skin = helmet->GetSubMesh(0).material;
    // The material's name is the file's base name, a dash and the material name, all in upper
    // case.
    EXPECT_EQ(std::string(skin->GetObjectName()), "HERO-SKIN");
    EXPECT_EQ(std::string(skin->GetTextureName()), "SKIN.TGA");
    EXPECT_EQ(skin->color.r, 127);
    EXPECT_EQ(skin->color.g, 63);
    EXPECT_EQ(skin->color.b, 255);

    // Ids 0 and 1 of a one-entry group both take its entry 0.
    zCProgMeshProto* body = ProgMeshOf("ZM_BODY");
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->GetNumSubMeshes(), 1);
    EXPECT_EQ(std::string(body->GetSubMesh(0).material->GetObjectName()), "HERO-PLAIN");
    EXPECT_TRUE(body->GetSubMesh(0).material->GetTextureName().empty());

    // A wireframe colour wins over the material reference.
    zCProgMeshProto* wire = ProgMeshOf("ZM_WIRE");
    ASSERT_NE(wire, nullptr);
    const zCMaterial* colour = wire->GetSubMesh(0).material;
    EXPECT_TRUE(colour->GetObjectName().empty());
    EXPECT_EQ(colour->color.r, 127);
    EXPECT_EQ(colour->color.g, 153);
    EXPECT_EQ(colour->color.b, 178);

    EXPECT_EQ(proto->SearchNode("BIP01")->visual, nullptr);
    EXPECT_EQ(proto->SearchNode("ZS_RIGHTHAND")->visual, nullptr);
    // Exactly three auxiliary objects are kept from this file.
    EXPECT_EQ(proto->auxObjectList.GetNum(), 3);
    EXPECT_LT(proto->bbox3D.mins.y, proto->bbox3D.maxs.y);
    // The collision box is the model box scaled per side: 0.8 of the top, 0.5 of the minimum x and
    // 0.7 of the minimum y.
    EXPECT_FLOAT_EQ(proto->collisionBox.maxs.y, proto->bbox3D.maxs.y * 0.8f);
    EXPECT_FLOAT_EQ(proto->collisionBox.mins.x, proto->bbox3D.mins.x * 0.5f);
    EXPECT_FLOAT_EQ(proto->collisionBox.mins.y, proto->bbox3D.mins.y * 0.7f);
    EXPECT_NE(proto->collisionBox.mins.y, 0.0f);
    // The top-level node's place is the model's, not its own.
    const zMAT4& root = proto->SearchNode("BIP01")->localMatrix;
    EXPECT_EQ(zVEC3(root.m[0][3], root.m[1][3], root.m[2][3]), zVEC3(0, 0, 0));
    EXPECT_EQ(proto->SearchNode("BIP01")->translation, zVEC3(0, 0, 0));
}

TEST_F(AscReaderTest, AFaceMaterialIdPastItsGroupTakesTheGroupsFirstEntry)
{
    const std::string multi = "*MATERIAL_LIST {\r\n\t*MATERIAL_COUNT 1\r\n\t*MATERIAL 0 {\r\n\t\t*MATERIAL_NAME \"Multi\"\r\n"
                              "\t\t*NUMSUBMTLS 2\r\n\t\t*SUBMATERIAL 0 {\r\n\t\t\t*MATERIAL_NAME \"A\"\r\n\t\t}\r\n"
                              "\t\t*SUBMATERIAL 1 {\r\n\t\t\t*MATERIAL_NAME \"B\"\r\n\t\t}\r\n\t}\r\n}\r\n";
    std::string box = BoxMesh(0, 0, 0);
    // Every face with material id 1 gets id 5, past the two sub-materials. The 13 characters
    // replaced are the length of "*MESH_MTLID 1".
    for (std::size_t at = 0; (at = box.find("*MESH_MTLID 1", at)) != std::string::npos;)
        box.replace(at, 13, "*MESH_MTLID 5");
    ASSERT_TRUE(Load("MULTI.ASC", Header() + Scene() + multi + Object("ZM_Box", "", 0, 0, 0, "\t*MATERIAL_REF 0\r\n" + box), 6))
        << ::testing::PrintToString(Texts());
    zCProgMeshProto* mesh = ProgMeshOf("ZM_BOX");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetNumSubMeshes(), 1);
    // The out-of-range id takes entry 0, sub-material A, named after the file as "MULTI-A".
    EXPECT_EQ(std::string(mesh->GetSubMesh(0).material->GetObjectName()), "MULTI-A");
}

// What the format leaves open is read: a zero scale has a sign, and a mesh needs no scene.
TEST_F(AscReaderTest, AZeroScaleAndAMeshFileWithoutASceneAreRead)
{
    const std::string mesh = Materials() + Object("Bip01", "", 0, 0, 40) +
                             Object("ZM_Body", "Bip01", 0, 0, 0, "\t*MATERIAL_REF 0\r\n" + BoxMesh(0, 0, 40));
    // The plain load is the reference each case below is compared against. ZM_Body is parented to
    // Bip01, so it becomes Bip01's visual.
    ASSERT_TRUE(Load("HERO.ASC", Header() + Scene() + mesh, 6));
    const zMAT4 plain = proto->SearchNode("BIP01")->worldMatrix;
    const int triangles = ProgMeshOf("BIP01")->GetNumTriangles();
    // Replaces only the first TM_SCALE in the text with one whose y scale is zero.
    auto ZeroScale = [](std::string text) {
        const std::string one = "*TM_SCALE 1.0000\t1.0000\t1.0000";
        return text.replace(text.find(one), one.size(), "*TM_SCALE 1.0000\t0.0000\t1.0000");
    };
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"zero scale", Header() + Scene() + ZeroScale(mesh)},
        {"no scene", Header() + mesh},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reports and nodes are cleared, so each case loads into an empty prototype and counts
        // only its own errors.
        host.Clear();
        proto->Clear();
        ASSERT_TRUE(Load("HERO.ASC", c.text, 6)) << ::testing::PrintToString(Texts());
        EXPECT_EQ(host.GetErrorCount(), 0);
        const zMAT4& world = proto->SearchNode("BIP01")->worldMatrix;
        // Compared exactly: the changed input must give the very matrix of the plain file.
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(world.m[r][k], plain.m[r][k]) << r << k;
        ASSERT_NE(ProgMeshOf("BIP01"), nullptr);
        EXPECT_EQ(ProgMeshOf("BIP01")->GetNumTriangles(), triangles);
    }
}

TEST_F(AscReaderTest, ASecondNameInABlockIsTheNameRead)
{
    std::string materials = Materials();
    // The extra name goes in before MATERIAL_CLASS, after the block's own name, so it is the
    // second one.
    materials.insert(materials.find("\t\t*MATERIAL_CLASS"), "\t\t*MATERIAL_NAME \"Hide\"\r\n");
    std::string body = Object("ZM_Body", "", 0, 0, 0, "\t*MATERIAL_REF 0\r\n" + BoxMesh(0, 0, 40));
    // The extra node name goes right after the object's opening line, before its own name. In both
    // blocks the later name is kept, which gives "HERO-HIDE" and "ZM_BODY".
    body.insert(body.find("\r\n") + 2, "\t*NODE_NAME \"ZM_First\"\r\n");
    ASSERT_TRUE(Load("HERO.ASC", Header() + Scene() + materials + body, 6)) << ::testing::PrintToString(Texts());
    EXPECT_EQ(NodeNames(), (std::vector<std::string>{"ZM_BODY"}));
    zCProgMeshProto* mesh = ProgMeshOf("ZM_BODY");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(std::string(mesh->GetSubMesh(0).material->GetObjectName()), "HERO-HIDE");
    EXPECT_EQ(std::string(mesh->GetSubMesh(0).material->GetTextureName()), "SKIN.TGA");
}

TEST(AscLines, EndAtALineFeedWithoutTheirCarriageReturnsAndNulBytes)
{
    zCAscFile file;
    // The NUL inside the name and the carriage returns are dropped, and the line feed ends the
    // line. The last line counts even without a line feed after it.
    file.SetText(std::string("\t*NODE_NAME \"Bip") + '\0' + "01\"\r\r\nlast", "A.ASC");
    ASSERT_TRUE(file.ReadLine());
    EXPECT_EQ(file.Line(), "\t*NODE_NAME \"Bip01\"");
    ASSERT_TRUE(file.ReadLine());
    EXPECT_EQ(file.Line(), "last");
    // Returns false once the text is used up.
    EXPECT_FALSE(file.ReadLine());
}

TEST_F(AscReaderTest, MeshReadReplacesMeshesOfKnownNodesOnly)
{
    ASSERT_TRUE(Load("HERO.ASC", StaticModel(), 6));
    // Held, so that the new mesh cannot take the old one's address.
    zCVisual* before = proto->SearchNode("ZM_BODY")->visual;
    before->AddRef();
    const std::string meshes = Header() + Scene() + Materials() +
                               Object("ZM_Body", "", 0, 0, 0, "\t*MATERIAL_REF 0\r\n" + BoxMesh(0, 0, 40, 3.0f)) +
                               Object("ZM_New", "", 0, 0, 0, "\t*MATERIAL_REF 0\r\n" + BoxMesh(0, 0, 0));
    // Flags 2 re-read meshes only. ZM_BODY gets a new mesh whose materials are named after the new
    // file, ZM_New adds no node, and the node list is unchanged.
    ASSERT_TRUE(Load("HERO_BODY.ASC", meshes, 2)) << ::testing::PrintToString(Texts());
    EXPECT_EQ(NodeNames(), (std::vector<std::string>{"BIP01", "BIP01 HEAD", "ZS_RIGHTHAND", "ZM_BODY", "ZM_WIRE"}));
    zCProgMeshProto* body = ProgMeshOf("ZM_BODY");
    ASSERT_NE(body, nullptr);
    EXPECT_NE(static_cast<const zCVisual*>(body), before);
    EXPECT_EQ(std::string(body->GetSubMesh(0).material->GetObjectName()), "HERO_BODY-SKIN");
    // Release returning 0 shows the prototype dropped its own reference when the mesh was
    // replaced.
    EXPECT_EQ(before->Release(), 0);
}

TEST_F(AscReaderTest, MissingFileIsFatal)
{
    // A missing file fails the job, and the report names only the file name, in upper case.
    EXPECT_FALSE(RunJob([&] { proto->LoadAsc(nullptr, "\\ELSEWHERE\\NOBODY.ASC", "", 0, 0, 6, -1.0f); }));
    EXPECT_TRUE(HasLine("ASC not found: NOBODY.ASC"));
}

TEST_F(AscReaderTest, AMissingSourceNamesTheFolderSearched)
{
    // The animations folder is the program's (its start folder's); here the sandbox's "\DATA".
    // A source is looked for where the script names it first: both places are named.
    zCOption::SetStartDirectory("\\DATA");
    // Init is called after setting the start folder, so the animations folder below is taken from
    // "\DATA".
    options.Init("", 0);
    const std::string searched = "(looked for in '\\DATA\\ANIMS\\' and its subfolders)";
    EXPECT_FALSE(RunJob([&] { proto->LoadAsc(nullptr, "\\ELSEWHERE\\NOBODY.ASC", "", 0, 0, 6, -1.0f); }));
    // The path the script gives is looked at first, and the message names it before the folder.
    const std::string first = zMakeFile("\\ELSEWHERE\\NOBODY.ASC")->GetFullPath();
    EXPECT_TRUE(HasLine("ASC not found: NOBODY.ASC (looked for as '" + first +
                        "', then in '\\DATA\\ANIMS\\' and its subfolders)"))
        << ::testing::PrintToString(Texts());

    // Loading a static model by name searches the same folder.
    host.Clear();
    zSTRING name = "Nobody.ASC";
    // LoadMdl by name has no given path, so only the folder is named; it returns 0 when nothing is
    // found.
    EXPECT_EQ(proto->LoadMdl(name), 0);
    EXPECT_TRUE(HasLine("ASC not found: NOBODY.ASC " + searched)) << ::testing::PrintToString(Texts());
    // Reset so later tests do not inherit "\DATA".
    zCOption::SetStartDirectory("");
}

TEST_F(AscReaderTest, AJobOutsideASolutionAlsoLooksBelowItsWorkingFolder)
{
    zCOption::SetStartDirectory("\\DATA");
    options.Init("", 0);
    // The global search folder is saved here and set back at the end.
    const zSTRING savedSearch = g_jobSearchDir;
    g_jobSearchDir = "\\WORK\\Anims\\";
    const std::string first = zMakeFile("\\ELSEWHERE\\NOBODY.ASC")->GetFullPath();

    // Neither there nor below either folder: both are named, the working folder first.
    EXPECT_FALSE(RunJob([&] { proto->LoadAsc(nullptr, "\\ELSEWHERE\\NOBODY.ASC", "", 0, 0, 6, -1.0f); }));
    // The working folder is named before the program's animations folder.
    EXPECT_TRUE(HasLine("ASC not found: NOBODY.ASC (looked for as '" + first +
                        "', then in '\\WORK\\Anims\\' and in '\\DATA\\ANIMS\\' with their subfolders)"))
        << ::testing::PrintToString(Texts());
    host.Clear();
    zSTRING name = "Nobody.ASC";
    EXPECT_EQ(proto->LoadMdl(name), 0);
    EXPECT_TRUE(HasLine("ASC not found: NOBODY.ASC (looked for in '\\WORK\\Anims\\' and in '\\DATA\\ANIMS\\' with "
                        "their subfolders)"))
        << ::testing::PrintToString(Texts());

    // One below the working folder, where a decompile puts its sources, is read.
    box.Write("WORK/Anims/asc_static/NOBODY.ASC", StaticModel());
    host.Clear();
    // The copy in a subfolder of the working folder, asc_static, is found and read.
    EXPECT_TRUE(RunJob([&] { proto->LoadAsc(nullptr, "\\ELSEWHERE\\NOBODY.ASC", "", 0, 0, 6, -1.0f); }))
        << ::testing::PrintToString(Texts());
    EXPECT_FALSE(NodeNames().empty());

    // The program's own animations folder as the working folder is looked through once.
    g_jobSearchDir = "\\data\\anims\\";
    host.Clear();
    EXPECT_FALSE(RunJob([&] { proto->LoadAsc(nullptr, "\\ELSEWHERE\\OTHER.ASC", "", 0, 0, 6, -1.0f); }));
    // This working folder differs from the program's only in case and is named once, so the two
    // are compared without regard to case.
    EXPECT_TRUE(HasLine("ASC not found: OTHER.ASC (looked for as '" + zMakeFile("\\ELSEWHERE\\OTHER.ASC")->GetFullPath() +
                        "', then in '\\data\\anims\\' and its subfolders)"))
        << ::testing::PrintToString(Texts());
    g_jobSearchDir = savedSearch;
    zCOption::SetStartDirectory("");
}

TEST_F(AscReaderTest, MorphFramesStayPlainMeshesInAChain)
{
    // Three frames of a mesh animation, offset by 0, 1 and 2.
    const std::string frames = "\t*MATERIAL_REF 0\r\n\t*MESH_ANIMATION {\r\n" + BoxMesh(0, 0, 0) + BoxMesh(0, 0, 1) +
                               BoxMesh(0, 0, 2) + "\t}\r\n";
    ASSERT_TRUE(Load("MORPH.ASC", Header() + Scene(0, 2) + Materials() + Object("ZM_Morph", "", 0, 0, 0, frames), 14, 1, 2));
    zCModelNodeRec* node = proto->SearchNode("ZM_MORPH");
    ASSERT_NE(node, nullptr);
    auto* first = dynamic_cast<zCMesh*>(node->visual);
    ASSERT_NE(first, nullptr);
    auto* second = dynamic_cast<zCMesh*>(first->GetNextVisual());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetNextVisual(), nullptr);
    // Frames 1 and 2, each moved into the node's space.
    first->CalcBBox3D(1);
    second->CalcBBox3D(1);
    EXPECT_NEAR(second->bbox3D.maxs.y - first->bbox3D.maxs.y, 1.0f, 1e-4f);
    EXPECT_NEAR(first->bbox3D.maxs.y, 2.0f, 1e-4f);
}

TEST_F(AscReaderTest, VersionWarning)
{
    struct Case {
        int version;
        bool warned;
        const char* shown;
    };
    // Version 103 warns and shows its number, 110 gives no warning, and 200 warns showing 0.
    for (const Case c : {Case{200, true, "export 0,"}, Case{103, true, "export 103,"}, Case{110, false, ""}}) {
        host.Clear();
        ASSERT_TRUE(Load("V.ASC", Header(c.version) + Scene() + Object("Bip01", "", 0, 0, 0), 6));
        EXPECT_EQ(HasLine(".asc file export"), c.warned) << c.version;
        if (c.warned) {
            EXPECT_TRUE(HasLine(c.shown)) << c.version;
        }
        // Cleared so the next version's load starts from an empty prototype.
        proto->Clear();
    }
}

TEST_F(AscReaderTest, SoftSkinWeightsAreCutAndTopped)
{
    // The first three lines give four, four and three weights, and name the two nodes more than
    // once.
    std::string weights = "*MESH_SOFTSKINVERTS {\r\nZM_Skin\r\n8\r\n"
                          "4\t\"Bip01\"\t0.6\t\"Bip01 Head\"\t0.005\t\"Bip01\"\t0.3\t\"Bip01 Head\"\t0.095\r\n"
                          "4\t\"Bip01\"\t0.5\t\"Bip01 Head\"\t0.3\t\"Bip01\"\t0.1\t\"Bip01 Head\"\t0.1\r\n"
                          "3\t\"Bip01\"\t0.9\t\"Bip01 Head\"\t0.05\t\"Bip01\"\t0.05\r\n";
    // The three lines above, these four single head weights and the Tail line make 3 + 4 + 1 = 8
    // lines, the count the block declares and the box's eight vertices.
    for (int v = 3; v < 7; ++v)
        weights += "1\t\"Bip01 Head\"\t1.0\r\n";
    // A node the hierarchy lacks: node 0 stands in.
    weights += "1\t\"Bip01 Tail\"\t1.0\r\n}\r\n";
    const std::string text = Header() + Scene() + Materials() + Object("Bip01", "", 0, 0, 50) +
                             Object("Bip01 Head", "Bip01", 0, 0, 80) +
                             Object("ZM_Skin", "", 0, 0, 0,
                                    "\t*MATERIAL_REF 1\r\n" + BoxMesh(0, 0, 60, 2.0f, "*MESH_SOFTSKIN")) +
                             weights;
    ASSERT_TRUE(Load("SKIN.ASC", text, 6));
    EXPECT_EQ(NodeNames(), (std::vector<std::string>{"BIP01", "BIP01 HEAD"}));
    // No auxiliary indices, so the skinned mesh adds no auxiliary object.
    EXPECT_EQ(proto->auxIndexList.GetNum(), 0);
    ASSERT_EQ(proto->softSkinList.GetNum(), 1);
    zCMeshSoftSkin* skin = proto->softSkinList[0];
    EXPECT_FLOAT_EQ(skin->lodParams[2], 0.03f);
    std::vector<std::vector<zTSoftSkinWeightEntry>> entries;
    ASSERT_TRUE(skin->GetWeights(entries));
    std::vector<std::vector<float>> found;
    for (const auto& position : entries) {
        std::vector<float> w;
        for (const auto& e : position)
            w.push_back(e.weight);
        found.push_back(w);
    }
    auto has = [&found](std::vector<float> wanted) {
        return std::any_of(found.begin(), found.end(), [&](const std::vector<float>& w) {
            if (w.size() != wanted.size())
                return false;
            for (std::size_t i = 0; i < w.size(); ++i)
                if (std::fabs(w[i] - wanted[i]) > 1e-5f)
                    return false;
            return true;
        });
    };
    EXPECT_TRUE(has({0.7975f, 0.2025f}));
    // Of the four weights 0.5, 0.3, 0.1 and 0.1, three are kept unchanged, so they are not scaled
    // to sum to 1.
    EXPECT_TRUE(has({0.5f, 0.3f, 0.1f}));
    EXPECT_TRUE(has({0.9f, 0.05f, 0.05f}));  // none below 0.01: nothing topped
    EXPECT_TRUE(has({1.0f}));
    // The unknown node is reported as a warning, and its weight goes to node 0.
    EXPECT_TRUE(HasLine("Warning: zCModelPrototype: vertex is linked to non-existant node: BIP01 TAIL"));
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [](const auto& position) { return position.size() == 1 && position[0].node == 0; }));
    // Offsets are in the weight's node space: the head lies at engine y 80.
    for (const auto& position : entries) {
        for (const auto& e : position) {
            if (e.node == 1) {
                EXPECT_NEAR(std::fabs(e.offset.y), 20.0f, 2.0f + 1e-3f);
            }
        }
    }
    // So are the node boxes: the skin lies at engine y 60, Bip01 at 50.
    const zCArray<int>& nodes = skin->GetNodeIndexList();
    ASSERT_EQ(nodes.GetNum(), skin->GetNumNodeBoxes());
    for (int j = 0; j < nodes.GetNum(); ++j)
        EXPECT_NEAR(skin->GetNodeBox(j).center.y, nodes[j] == 1 ? -20.0f : 10.0f, 2.0f) << j;

    // Normals are in the space of each position's first node: a head turned a
    // quarter round the vertical turns the normals of its positions a quarter back.
    std::vector<zVEC3> straight;
    for (int i = 0; i < skin->GetNumPositions(); ++i)
        straight.push_back(skin->GetNormal(i));
    proto->Clear();
    std::string turned = text;
    const std::string still = "*TM_ROTAXIS 0.0000\t0.0000\t0.0000\r\n\t\t*TM_ROTANGLE 0.0000";
    // The search starts at the head's NODE_NAME because Bip01's block holds the same rotation text
    // earlier. The head then turns 1.5708 radians about the vertical axis.
    const std::size_t head = turned.find(still, turned.find("*NODE_NAME \"Bip01 Head\""));
    ASSERT_NE(head, std::string::npos);
    turned.replace(head, still.size(), "*TM_ROTAXIS 0.0000\t0.0000\t1.0000\r\n\t\t*TM_ROTANGLE 1.5708");
    ASSERT_TRUE(Load("SKIN.ASC", turned, 6));
    ASSERT_EQ(proto->softSkinList.GetNum(), 1);
    skin = proto->softSkinList[0];
    ASSERT_EQ(static_cast<std::size_t>(skin->GetNumPositions()), straight.size());
    ASSERT_EQ(entries.size(), straight.size());
    // Height and horizontal length stay the same. The horizontal dot product is 0 for positions
    // whose first node is the head (a quarter turn) and the full length for Bip01 (unturned).
    for (std::size_t i = 0; i < straight.size(); ++i) {
        SCOPED_TRACE(i);
        const zVEC3 n = skin->GetNormal(static_cast<int>(i));
        const zVEC3& s = straight[i];
        EXPECT_NEAR(n.y, s.y, 1e-4f);
        const float level = s.x * s.x + s.z * s.z;
        EXPECT_GT(level, 0.01f);
        EXPECT_NEAR(n.x * n.x + n.z * n.z, level, 1e-4f);
        EXPECT_NEAR(n.x * s.x + n.z * s.z, entries[i][0].node == 1 ? 0.0f : level, 1e-4f);
    }
}

// Every refused input: a fatal report naming the file and the line marked "@".
TEST_F(AscReaderTest, RefusedInputsNameFileAndLine)
{
    const std::string start = Header() + Scene();
    // Records a failure and returns the text unchanged when the pattern is missing, so a changed
    // builder shows up instead of quietly making a different case.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string box = BoxMesh(0, 0, 0);
    // 257 objects with tracks, one more than the 256 the reader allows. The '@' goes before the
    // last "}\r\n", the last object's closing line.
    std::string manyAnimated = start;
    for (int i = 0; i < 257; ++i)
        manyAnimated += Object("Bip01 N" + std::to_string(i), "", 0, 0, 0, Tracks({0.0f, 1.0f}));
    manyAnimated.insert(manyAnimated.rfind("}\r\n"), "@");
    struct Case {
        const char* what;
        std::string text;
        int flags;
        int message;
    };
    const Case cases[] = {
        {"tracks without a scene", Header() + "@" + Object("Bip01", "", 0, 0, 0), 5, IDS_ASC_NO_SCENE},
        {"no export at all", "@not an export\r\n", 6, IDS_ASC_NO_SCENE},
        {"mesh before its node", start + "*GEOMOBJECT {\r\n@" + box + "}\r\n", 6, IDS_ASC_BEFORE_NODE_NAME},
        {"node matrix before its node", start + "*GEOMOBJECT {\r\n@" + NodeTM("ZM_A", 0, 0, 0) + "}\r\n", 6,
         IDS_NO_MODEL_NODE},
        {"object without a name", start + "*GEOMOBJECT {\r\n\t*MATERIAL_REF 0\r\n@}\r\n", 6,
         IDS_ASC_OBJECT_WITHOUT_NAME},
        {"map before its material name",
         start + "*MATERIAL_LIST {\r\n\t*MATERIAL 0 {\r\n@\t\t*MAP_DIFFUSE {\r\n\t\t\t*BITMAP \"a.tga\"\r\n\t\t}\r\n"
                 "\t\t*MATERIAL_NAME \"M\"\r\n\t}\r\n}\r\n",
         6, IDS_ASC_MAP_BEFORE_NAME},
        {"corner past the vertices",
         start + Object("ZM_A", "", 0, 0, 0,
                        replaced(box, "\t\t\t*MESH_FACE    0:    A:    0", "@\t\t\t*MESH_FACE    0:    A:    8")),
         6, IDS_ASC_INDEX_OUT_OF_RANGE},
        {"texture corner past the texture vertices",
         start + Object("ZM_A", "", 0, 0, 0, replaced(box, "\t\t\t*MESH_TFACE 0\t0\t1\t3", "\t\t\t*MESH_TFACE 0\t0\t1\t4@")),
         6, IDS_ASC_INDEX_OUT_OF_RANGE},
        {"more texture faces than faces",
         start + Object("ZM_A", "", 0, 0, 0,
                        replaced(replaced(box, "*MESH_NUMTVFACES 12", "*MESH_NUMTVFACES 13"), "\t\t*MESH_TFACELIST",
                                 "@\t\t*MESH_TFACELIST")),
         6, IDS_ASC_COUNT_OUT_OF_RANGE},
        {"negative count",
         start + Object("ZM_A", "", 0, 0, 0, replaced(box, "\t\t*MESH_NUMVERTEX 8", "@\t\t*MESH_NUMVERTEX -8")), 6,
         IDS_ASC_COUNT_OUT_OF_RANGE},
        {"huge count",
         start + Object("ZM_A", "", 0, 0, 0, replaced(box, "\t\t*MESH_NUMFACES 12", "@\t\t*MESH_NUMFACES 2000000000")),
         6, IDS_ASC_COUNT_OUT_OF_RANGE},
        {"material reference past the groups",
         start + Materials() +
             Object("ZM_A", "", 0, 0, 0, "\t*MATERIAL_REF 2\r\n" + replaced(box, "\t\t}\r\n\t}\r\n", "\t\t}\r\n@\t}\r\n")),
         6, IDS_ASC_MATERIAL_REF_PAST_GROUPS},
        {"soft-skin weights without their mesh",
         start + Object("Bip01", "", 0, 0, 0) + "*MESH_SOFTSKINVERTS {\r\n@ZM_None\r\n1\r\n1\t\"Bip01\"\t1.0\r\n}\r\n", 6,
         IDS_ASC_SKIN_WITHOUT_MESH},
        {"soft-skin weights for another vertex count",
         start + Materials() + Object("Bip01", "", 0, 0, 0) +
             Object("ZM_S", "", 0, 0, 0, "\t*MATERIAL_REF 0\r\n" + BoxMesh(0, 0, 0, 1.0f, "*MESH_SOFTSKIN")) +
             "*MESH_SOFTSKINVERTS {\r\nZM_S\r\n@9\r\n}\r\n",
         6, IDS_ASC_SKIN_VERTEX_COUNT},
        {"more than 256 animated objects", manyAnimated, 5, IDS_ASC_TOO_MANY_ANI_OBJECTS},
        {"a node name twice", start + Object("Bip01", "", 0, 0, 0) + "*GEOMOBJECT {\r\n@\t*NODE_NAME \"Bip01\"\r\n}\r\n", 6,
         IDS_SAME_NODE_NAME_USED},
        {"frames before the scene's first", Header() + replaced(Scene(10, 20), "}", "@}"), 6,
         IDS_ILLEGAL_FRAME_RANGE_MDS},
    };
    for (const Case& c : cases) {
        host.Clear();
        proto->Clear();
        // The '@' stays in the text as an extra character on the faulty line.
        const std::size_t marker = c.text.find('@');
        ASSERT_NE(marker, std::string::npos) << c.what;
        const int line = 1 + static_cast<int>(std::count(c.text.begin(), c.text.begin() + static_cast<long>(marker), '\n'));
        EXPECT_FALSE(Load("BAD.ASC", c.text, c.flags)) << c.what;
        const std::string text = LoadResString(c.message);
        // Only the resource text before its first '%' is compared, so the arguments filled into
        // the message need not be known.
        const std::string reason = text.substr(0, text.find('%'));
        bool named = false;
        // Some shown text must hold both "BAD.ASC(<line>):" and that reason.
        for (const std::string& shown : Texts()) {
            if (shown.find("BAD.ASC(" + std::to_string(line) + "):") != std::string::npos &&
                shown.find(reason) != std::string::npos)
                named = true;
        }
        EXPECT_TRUE(named) << c.what << ": expected line " << line << " and '" << reason << "' in\n"
                           << ::testing::PrintToString(Texts());
    }
}

} // namespace
