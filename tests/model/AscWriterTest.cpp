// The ASC writer: golden text of a small model, scene values, helper names, the
// mirrored node matrix, the existing-file check and reading the text back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "StaticModelFixture.h"
#include "zCAscWriter.h"
#include "zCMeshSoftSkin.h"

// Each test builds nodes on proto with the fixture's AddNode and Dress, writes the model through
// Write and checks the text line by line or against a golden file. wood and proto are made fresh
// for each test and released in TearDown.
class AscWriterTest : public StaticModelFixture {
protected:
    void SetUp() override
    {
        StaticModelFixture::SetUp();
        // In files named BODY.ASC or body.asc this material is written as "WOOD", and the
        // read-back test finds this same object under that name.
        wood = new zCMaterial("BODY-WOOD");
        zSTRING texture = "SKIN.TGA";
        wood->BindTexture(texture);
        wood->color = zCOLOR(150, 0, 255, 255);
        proto = new zCModelPrototype();
        proto->rootTranslation = zVEC3(0, 1, 0);
    }
    void TearDown() override
    {
        // proto goes before wood, and the fixture's own TearDown runs last, after both.
        proto->Release();
        wood->Release();
        StaticModelFixture::TearDown();
    }

    // One triangle per material, side by side, texture coordinates (0.25, 0.75) and so on.
    static zCProgMeshProto* Triangles(const std::vector<zCMaterial*>& materials)
    {
        zCMesh mesh;
        float x = 0;
        for (zCMaterial* material : materials) {
            zCPolygon* poly = mesh.AddPoly(mesh.AddVertex(zVEC3(x, 0, 0)), mesh.AddVertex(zVEC3(x, 0, 1)),
                                           mesh.AddVertex(zVEC3(x + 1, 0, 0)));
            poly->SetMaterial(material);
            poly->SetTexCoords(zVEC2(0.25f, 0.75f), zVEC2(0, 0), zVEC2(1, 1));
            // x steps by 2 so the unit-wide triangles never share a corner: with two materials the
            // corners span x 0 to 1 and x 2 to 3.
            x += 2;
        }
        mesh.CalcBBox3D(1);
        auto* result = static_cast<zCProgMeshProto*>(zCProgMeshProto::classDef.CreateNewInstance());
        // BuildFromMesh gives 1 on success. EXPECT is used rather than ASSERT because gtest's
        // ASSERT cannot return from a function that returns a value.
        EXPECT_EQ(zCProgMeshProto::BuildFromMesh(&mesh, result, nullptr, 0), 1);
        return result;
    }

    // One triangle whose corners follow node 1 (all of the first, half of the
    // second; the other half node 0) and no node at all (the third).
    static zCMeshSoftSkin* Skin(zCMaterial* material)
    {
        zCMesh mesh;
        zCPolygon* poly = mesh.AddPoly(mesh.AddVertex(zVEC3(0, 0, 0)), mesh.AddVertex(zVEC3(0, 0, 1)),
                                       mesh.AddVertex(zVEC3(1, 0, 0)));
        poly->SetMaterial(material);
        poly->SetTexCoords(zVEC2(0, 0), zVEC2(0, 1), zVEC2(1, 0));
        mesh.CalcBBox3D(1);
        auto* result = static_cast<zCMeshSoftSkin*>(zCMeshSoftSkin::classDef.CreateNewInstance());
        zCArray<std::uint32_t> order;
        // order gives, for each vertex of the built skin, the index of the source corner it came
        // from, so the switch below picks weights by corner and not by built position.
        EXPECT_EQ(zCProgMeshProto::BuildFromMesh(&mesh, result, &order, 0), 1);
        // Room for 3 weight entries in all: 1 for corner 0, 2 for corner 1 and none for corner 2.
        result->AllocWeightStream(order.GetNum(), 3);
        for (int k = 0; k < order.GetNum(); ++k) {
            switch (order[k]) {
            case 0:
                // Each vertex gets its entry count first and then that many entries, in the order
                // of k.
                result->AddNumWeights(1);
                result->AddWeightEntry({1.0f, zVEC3(0, 1, 0), 1});
                break;
            case 1:
                result->AddNumWeights(2);
                result->AddWeightEntry({0.5f, zVEC3(0, 0, 1), 1});
                result->AddWeightEntry({0.5f, zVEC3(0, 0, 1), 0});
                break;
            default:
                result->AddNumWeights(0);
            }
        }
        // Runs only after every vertex has its weights.
        result->BuildNodeIndexList();
        return result;
    }

    // Writes proto to a string without touching the disk. The defaults span frames 0 to 100 at 25
    // fps with no animation frames. The program text is fixed so the golden text does not vary
    // from run to run.
    std::string Write(const char* fileName, int first = 0, int last = 100, int fps = 25,
                      std::vector<zTAscFrame> frames = {})
    {
        zCAscWriter writer;
        writer.SetProgramText("9.99", "Test Day");
        zTAscExportInfo info;
        info.fileName = fileName;
        info.firstFrame = first;
        info.lastFrame = last;
        info.fps = fps;
        info.frames = std::move(frames);
        return writer.WriteText(*proto, info);
    }

    // The lines holding the text, CR LF removed.
    static std::vector<std::string> Lines(const std::string& text, const std::string& part)
    {
        std::vector<std::string> found;
        std::size_t start = 0;
        // Splits at CR LF and keeps, in order, every line that holds part anywhere in it.
        while (start < text.size()) {
            std::size_t end = text.find("\r\n", start);
            std::string line = text.substr(start, end - start);
            if (line.find(part) != std::string::npos)
                found.push_back(line);
            // Steps past the two characters of CR LF.
            start = end + 2;
        }
        return found;
    }

    zCMaterial* wood = nullptr;
    zCModelPrototype* proto = nullptr;
};

// A root, a head bone dressed with triangles of two materials, a ZM_ mesh with one plain triangle,
// and one soft skin. The whole text must match byte for byte.
TEST_F(AscWriterTest, GoldenSmallModel)
{
    AddNode(proto, "BIP01", nullptr, 0.0f);
    Dress(AddNode(proto, "BIP01 HEAD", "BIP01", 1.0f), Triangles({wood, metal}));
    Dress(AddNode(proto, "ZM_BOX", "BIP01", 0.0f), Triangles({plain}));
    proto->softSkinList.InsertEnd(Skin(wood));
    const std::string text = Write("BODY.ASC");
    std::string expected;
#include "AscWriterGolden.inc"
    // The included text fills expected.
    EXPECT_EQ(text, expected);
}

TEST_F(AscWriterTest, GoldenAnimation)
{
    // Three poses from frame 10: the root stands, the arm turns a quarter about the
    // engine's y axis in the second pose and moves up in the third.
    AddNode(proto, "BIP01", nullptr, 0.0f);
    AddNode(proto, "BIP01 ARM", "BIP01", 1.0f);
    // half is √0.5 ≈ 0.7071, so (0, half, 0, half) is the unit quaternion of a 90° turn.
    const float half = std::sqrt(0.5f);
    std::vector<zTAscFrame> frames(3);
    for (int f = 0; f < 3; ++f) {
        // Frames 10, 11 and 12 match the range 10 to 12 passed to Write below.
        frames[f].frame = 10 + f;
        frames[f].animated = {0, 1};
        frames[f].positions = {zVEC3(0, 1, 0), zVEC3(1, 2.0f + (f == 2 ? 1.0f : 0.0f), 0)};
        frames[f].rotations = {zQUAT(0, 0, 0, 1), f == 1 ? zQUAT(0, half, 0, half) : zQUAT(0, 0, 0, 1)};
    }
    const std::string text = Write("ARM.ASC", 10, 12, 25, frames);
    std::string expected;
#include "AscWriterGoldenAni.inc"
    EXPECT_EQ(text, expected);
}

TEST_F(AscWriterTest, AnAnimatedNodeMovesWithItsAnimatedParent)
{
    AddNode(proto, "BIP01", nullptr, 0.0f);
    AddNode(proto, "BIP01 ARM", "BIP01", 1.0f);
    std::vector<zTAscFrame> frames(2);
    for (int f = 0; f < 2; ++f) {
        frames[f].frame = f;
        // Both nodes are animated here, and the root jumps from y 1 to y 5 between the two frames.
        frames[f].animated = {1, 1};
        frames[f].positions = {zVEC3(0, f == 0 ? 1.0f : 5.0f, 0), zVEC3(1, 2, 0)};
        frames[f].rotations = {zQUAT(0, 0, 0, 1), zQUAT(0, 0, 0, 1)};
    }
    const std::vector<std::string> samples = Lines(Write("ARM.ASC", 0, 1, 25, frames), "*CONTROL_POS_SAMPLE");
    // 4 samples: 2 nodes times 2 frames, with the root's samples first.
    ASSERT_EQ(samples.size(), 4u);
    // The arm's world position is its local (1, 2, 0) plus the root's (0, 1, 0), which gives (1,
    // 3, 0). It is written as (-x, -z, y) = (-1, -0, 3) at tick 0.
    EXPECT_EQ(samples[2], "\t\t\t*CONTROL_POS_SAMPLE 0\t-1\t-0\t3");
    // In frame 1 the root is at y 5, so the arm is at (1, 7, 0). Its tick is 1 × 192, the ticks
    // per frame at 25 fps.
    EXPECT_EQ(samples[3], "\t\t\t*CONTROL_POS_SAMPLE 192\t-1\t-0\t7");
}

TEST_F(AscWriterTest, SceneValues)
{
    AddNode(proto, "BIP01", nullptr, 0.0f);
    struct Case {
        int first, last, fps;
        const char* last_line;
        const char* speed;
        const char* ticks;
    };
    // The ticks per frame fit 4800 / fps rounded down: 4800 / 25 = 192, 4800 / 30 = 160, and 4800
    // / 7 = 685.7 gives 685. fps 0 gives 1 instead of a division by zero. A last frame before the
    // first (5, then 2) is written as 106.
    const Case cases[] = {
        {0, 100, 0, "\t*SCENE_LASTFRAME 100", "\t*SCENE_FRAMESPEED 0", "\t*SCENE_TICKSPERFRAME 1"},
        {0, 100, 25, "\t*SCENE_LASTFRAME 100", "\t*SCENE_FRAMESPEED 25", "\t*SCENE_TICKSPERFRAME 192"},
        {0, 100, 30, "\t*SCENE_LASTFRAME 100", "\t*SCENE_FRAMESPEED 30", "\t*SCENE_TICKSPERFRAME 160"},
        {0, 100, 7, "\t*SCENE_LASTFRAME 100", "\t*SCENE_FRAMESPEED 7", "\t*SCENE_TICKSPERFRAME 685"},
        {5, 2, 25, "\t*SCENE_LASTFRAME 106", "\t*SCENE_FRAMESPEED 25", "\t*SCENE_TICKSPERFRAME 192"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        const std::string text = Write("X.ASC", c.first, c.last, c.fps);
        // Each key must appear on exactly one line.
        EXPECT_EQ(Lines(text, "LASTFRAME"), std::vector<std::string>{c.last_line});
        EXPECT_EQ(Lines(text, "FRAMESPEED"), std::vector<std::string>{c.speed});
        EXPECT_EQ(Lines(text, "TICKSPERFRAME"), std::vector<std::string>{c.ticks});
    }
    // Without a textured material there is no material list at all.
    EXPECT_EQ(Lines(Write("X.ASC"), "*MATERIAL").size(), 0u);
}

TEST_F(AscWriterTest, HelperNamesAvoidTakenNamesAndSharedMaterialsMeetInOneGroup)
{
    AddNode(proto, "BIP01", nullptr, 0.0f);
    AddNode(proto, "DUMMY", "BIP01", 0.0f);
    AddNode(proto, "BIP01 L HAND", "BIP01", 1.0f);
    AddNode(proto, "BIP01 R HAND", "BIP01", 2.0f);
    // metal alone, then wood alone, then all three materials together in ZM_C.
    Dress(AddNode(proto, "ZM_A", "BIP01", 0.0f), Triangles({metal}));
    Dress(AddNode(proto, "ZM_B", "BIP01", 0.0f), Triangles({wood}));
    Dress(AddNode(proto, "ZM_C", "BIP01", 0.0f), Triangles({wood, metal, skin}));
    const std::string text = Write("BODY.ASC");
    // Six lines: each helper name appears at two indent depths, and the three names differ as
    // "Dummy", "Dummy1" and "Dummy2".
    EXPECT_EQ(Lines(text, "*NODE_NAME \"Dummy"),
              (std::vector<std::string>{"\t*NODE_NAME \"Dummy\"", "\t\t*NODE_NAME \"Dummy\"", "\t*NODE_NAME \"Dummy1\"",
                                        "\t\t*NODE_NAME \"Dummy1\"", "\t*NODE_NAME \"Dummy2\"", "\t\t*NODE_NAME \"Dummy2\""}));
    // The third mesh joins the groups of the first two into the first: metal, then
    // wood, then skin.
    EXPECT_EQ(Lines(text, "*MATERIAL_COUNT"), std::vector<std::string>{"\t*MATERIAL_COUNT 1"});
    // One compound material holds the three materials, in the order in which their groups joined.
    EXPECT_EQ(Lines(text, "*MATERIAL_NAME"),
              (std::vector<std::string>{"\t\t*MATERIAL_NAME \"Compound Material #1\"", "\t\t\t*MATERIAL_NAME \"HERO_METAL\"",
                                        "\t\t\t*MATERIAL_NAME \"WOOD\"", "\t\t\t*MATERIAL_NAME \"HERO_SKIN\""}));
    // Map names are numbered by compound index and then by place within it, both counting from 1.
    EXPECT_EQ(Lines(text, "*MAP_NAME"),
              (std::vector<std::string>{"\t\t\t\t*MAP_NAME \"Map #1-1\"", "\t\t\t\t*MAP_NAME \"Map #1-2\"",
                                        "\t\t\t\t*MAP_NAME \"Map #1-3\""}));
}

// The scene name is the file's name upper-cased, as the reader forms it: a material
// written from a file named in lower case reads back under its own name.
TEST_F(AscWriterTest, SceneNameIsUpperCaseAndMaterialsReadBackUnderTheirNames)
{
    AddNode(proto, "BIP01", nullptr, 0.0f);
    Dress(AddNode(proto, "ZM_BODY", "BIP01", 0.0f), Triangles({wood}));
    const std::string text = Write("body.asc");
    EXPECT_EQ(Lines(text, "*SCENE_FILENAME"), std::vector<std::string>{"\t*SCENE_FILENAME \"BODY.MAX\""});
    EXPECT_EQ(Lines(text, "*MATERIAL_NAME"), std::vector<std::string>{"\t\t*MATERIAL_NAME \"WOOD\""});
    // The text goes under DATA/ANIMS so that LoadAsc finds it by the backslash path below.
    box.Write("DATA/ANIMS/body.asc", text);
    auto* back = new zCModelPrototype();
    ASSERT_TRUE(RunJob([&] { back->LoadAsc(nullptr, "\\DATA\\ANIMS\\body.asc", "", 0, 0, 6, -1.0f); }));
    const zCModelNodeRec* node = back->SearchNode("BIP01");
    ASSERT_NE(node, nullptr);
    auto* mesh = dynamic_cast<zCProgMeshProto*>(node->visual);
    ASSERT_NE(mesh, nullptr);
    // The reader resolves "WOOD" to the very same material object.
    EXPECT_EQ(mesh->GetSubMesh(0).material, wood);
    back->Release();
}

TEST_F(AscWriterTest, MeshStartingUntexturedKeepsItsTextures)
{
    AddNode(proto, "BIP01", nullptr, 0.0f);
    // plain comes first, so the mesh's first material has no texture.
    Dress(AddNode(proto, "ZM_MIXED", "BIP01", 0.0f), Triangles({plain, wood}));
    const std::string text = Write("X.ASC");
    // No wireframe colour line is written even though the first material is plain, and the node
    // refers to material list entry 0.
    EXPECT_EQ(Lines(text, "*WIREFRAME_COLOR").size(), 0u);
    EXPECT_EQ(Lines(text, "*MATERIAL_REF"), std::vector<std::string>{"\t*MATERIAL_REF 0"});
    // The textured face names its material, the plain one finds none in the group.
    std::vector<std::string> ids;
    for (const std::string& line : Lines(text, "*MESH_MTLID"))
        ids.push_back(line.substr(line.rfind(' ') + 1));
    // Sorted, so the order in which the faces are written does not matter.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"-1", "0"}));
}

TEST_F(AscWriterTest, MirroredNodeGetsNegativeScale)
{
    zCModelNodeRec* node = AddNode(proto, "BIP01", nullptr, 0.0f);
    // A negative x in the node matrix shows up as -1 in the third TM_SCALE component. Setting it
    // back to 1 restores an all-positive scale.
    node->localMatrix.m[0][0] = -1.0f;
    EXPECT_EQ(Lines(Write("X.ASC"), "*TM_SCALE "), std::vector<std::string>{"\t\t*TM_SCALE 1\t1\t-1"});
    node->localMatrix.m[0][0] = 1.0f;
    EXPECT_EQ(Lines(Write("X.ASC"), "*TM_SCALE "), std::vector<std::string>{"\t\t*TM_SCALE 1\t1\t1"});
}

TEST_F(AscWriterTest, ExistingFileWithOtherFramesIsReportedAndOverwritten)
{
    AddNode(proto, "BIP01", nullptr, 0.0f);
    struct Case {
        const char* old;
        const char* message;
    };
    const Case cases[] = {
        {"*SCENE {\r\n\t*scene_firstframe 3\r\n\t*SCENE_LASTFRAME 100\r\n", "other index of the first frame"},
        {"*SCENE {\r\n\t*SCENE_FIRSTFRAME 0\r\n\t*SCENE_LASTFRAME 50\r\n", "other index of the last frame"},
        {"*SCENE {\r\n\t*SCENE_FIRSTFRAME 0\r\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.old);
        // Clears the host's lines so that HasLine sees only this case.
        host.Clear();
        box.Write("OUT/X.ASC", c.old);
        zCAscWriter writer;
        zTAscExportInfo info;
        info.fileName = "X.ASC";
        // WriteFile succeeds in every case: a difference is reported, not refused.
        EXPECT_TRUE(writer.WriteFile(*proto, info));
        EXPECT_EQ(HasLine("other index of the"), c.message != nullptr);
        if (c.message) {
            EXPECT_TRUE(HasLine(c.message));
        }
        // The file now starts with the writer's header, so the old text was replaced.
        EXPECT_EQ(box.Read("OUT/X.ASC").rfind("*3DSMAX_ASCIIEXPORT\t110\r\n*COMMENT \"[ Tavrelin v3.10 ] - August 2006\"\r\n", 0), 0u);
    }
}

TEST_F(AscWriterTest, WrittenTextReadsBack)
{
    AddNode(proto, "BIP01", nullptr, 0.0f);
    AddNode(proto, "BIP01 SPINE", "BIP01", 1.0f);
    Dress(AddNode(proto, "ZM_BODY", "BIP01 SPINE", 0.0f), Triangles({wood, metal}));
    proto->softSkinList.InsertEnd(Skin(wood));
    const std::string text = Write("BODY.ASC");
    box.Write("DATA/ANIMS/BODY.ASC", text);
    auto* back = new zCModelPrototype();
    const bool ok = RunJob([&] { back->LoadAsc(nullptr, "\\DATA\\ANIMS\\BODY.ASC", "T_ANI", 0, 0, 6, -1.0f); });
    ASSERT_TRUE(ok);
    std::vector<std::string> parents = Parents(back);
    // The reader hands a ZM_ mesh below a bone to that bone.
    EXPECT_EQ(parents, (std::vector<std::string>{"BIP01 < -", "BIP01 SPINE < BIP01"}));
    const zCModelNodeRec* spine = back->SearchNode("BIP01 SPINE");
    ASSERT_NE(spine, nullptr);
    // The spine's translation reads back as x 1 and y 2.
    EXPECT_NEAR(spine->localMatrix.m[0][3], 1.0f, 1e-4f);
    EXPECT_NEAR(spine->localMatrix.m[1][3], 2.0f, 1e-4f);
    auto* body = dynamic_cast<zCProgMeshProto*>(spine->visual);
    ASSERT_NE(body, nullptr);
    // One triangle per material: 2 triangles in 2 submeshes.
    EXPECT_EQ(body->GetNumTriangles(), 2);
    ASSERT_EQ(body->GetNumSubMeshes(), 2);
    EXPECT_EQ(std::string(body->GetSubMesh(0).material->GetTextureName()), "SKIN.TGA");
    ASSERT_EQ(back->softSkinList.GetNum(), 1);
    std::vector<std::vector<zTSoftSkinWeightEntry>> weights;
    ASSERT_TRUE(back->softSkinList[0]->GetWeights(weights));
    int entries = 0;
    for (const auto& position : weights)
        entries += static_cast<int>(position.size());
    // 1 + 2 + 0 entries, as Skin gave them; the weightless corner adds none.
    EXPECT_EQ(entries, 3);
    back->Release();
}
