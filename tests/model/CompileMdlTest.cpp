// Compiling a static model from a hand-written ASC export into an .mdl, and reading
// that file back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AscFixture.h"
#include "DiskRoom.h"
#include "StaticModelFixture.h"
#include "ModelServices.h"
#include "zCBinChunkFile.h"
#include "zCMaterial.h"
#include "zCModel.h"
#include "zCMeshSoftSkin.h"
#include "zCModelMeshLib.h"
#include "zCProgMeshProto.h"

namespace {

using namespace asc;

// Entry 0 a multi-material of a textured and an untextured standard material.
std::string MultiMaterial()
{
    // Material entry 0 of the ASC text is a Multi/Sub-Object. Sub 0 is textured by Skin.tga and
    // sub 1 has only a diffuse colour. The ZM_ objects below refer to it by MATERIAL_REF 0.
    return "*MATERIAL_LIST {\r\n\t*MATERIAL_COUNT 1\r\n"
           "\t*MATERIAL 0 {\r\n\t\t*MATERIAL_NAME \"Body\"\r\n\t\t*MATERIAL_CLASS \"Multi/Sub-Object\"\r\n"
           "\t\t*NUMSUBMTLS 2\r\n"
           "\t\t*SUBMATERIAL 0 {\r\n\t\t\t*MATERIAL_NAME \"Skin\"\r\n\t\t\t*MATERIAL_CLASS \"Standard\"\r\n"
           "\t\t\t*MATERIAL_DIFFUSE 0.5000\t0.2500\t1.0000\r\n"
           "\t\t\t*MAP_DIFFUSE {\r\n\t\t\t\t*MAP_NAME \"Map #1\"\r\n\t\t\t\t*MAP_CLASS \"Bitmap\"\r\n"
           "\t\t\t\t*BITMAP \"c:\\maps\\Skin.tga\"\r\n\t\t\t\t*BITMAP_FILTER Pyramidal\r\n\t\t\t}\r\n\t\t}\r\n"
           "\t\t*SUBMATERIAL 1 {\r\n\t\t\t*MATERIAL_NAME \"Plain\"\r\n\t\t\t*MATERIAL_CLASS \"Standard\"\r\n"
           "\t\t\t*MATERIAL_DIFFUSE 0.1000\t0.2000\t0.3000\r\n\t\t}\r\n\t}\r\n}\r\n";
}

std::string HeroAsc()
{
    // The soft-skin block for ZM_Skin's 8 vertices: the first 4 are split 0.75 / 0.25 between the
    // pelvis and the root, and the last 4 follow the head alone.
    std::string weights = "*MESH_SOFTSKINVERTS {\r\nZM_Skin\r\n8\r\n";
    for (int v = 0; v < 8; ++v)
        weights += v < 4 ? "2\t\"Bip01 Pelvis\"\t0.75\t\"Bip01\"\t0.25\r\n" : "1\t\"Bip01 Head\"\t1.0\r\n";
    weights += "}\r\n";
    // Three bones, a ZM_Body box below the pelvis and a root-level ZM_Skin box marked as a soft
    // skin, followed by its weights.
    return Header() + Scene() + MultiMaterial() + Object("Bip01", "", 0, 0, 40) +
           Object("Bip01 Pelvis", "Bip01", 0, 0, 45) + Object("Bip01 Head", "Bip01 Pelvis", 0, 0, 80) +
           Object("ZM_Body", "Bip01 Pelvis", 0, 0, 50, "\t*MATERIAL_REF 0\r\n" + BoxMesh(0, 0, 50, 3.0f)) +
           Object("ZM_Skin", "", 0, 0, 0, "\t*MATERIAL_REF 0\r\n" + BoxMesh(0, 0, 60, 2.0f, "*MESH_SOFTSKIN")) +
           weights;
}

// One untextured box, named as the given object.
std::string BoxAsc(const std::string& object)
{
    // Header, scene, the shared material list and one object at the origin.
    return Header() + Scene() + Materials() + Object(object, "", 0, 0, 0, "\t*MATERIAL_REF 1\r\n" + BoxMesh(0, 0, 0));
}

class CompileMdlTest : public StaticModelFixture {
protected:
    void SetUp() override
    {
        StaticModelFixture::SetUp();
        zCOption::SetStartDirectory("\\DATA");
        options.Init("", 0);
        g_jobDestDir = "\\DATA\\ANIMS\\";
        // Compiled output is written into this folder, so it must exist before any compile.
        box.MakeDir("DATA/ANIMS/_compiled");
    }
    void TearDown() override
    {
        // Resets the start directory so it does not carry into later tests.
        zCOption::SetStartDirectory("");
        StaticModelFixture::TearDown();
    }


    // Node name and triangle count of every node mesh, then of every soft skin.
    static std::vector<std::string> Meshes(const zCModelPrototype* proto)
    {
        std::vector<std::string> meshes;
        for (int i = 0; i < proto->nodeList.GetNum(); ++i) {
            // Only nodes whose visual is a progressive mesh are listed; bones without one are
            // skipped.
            if (auto* mesh = dynamic_cast<zCProgMeshProto*>(proto->nodeList[i]->visual))
                meshes.push_back(static_cast<const std::string&>(proto->nodeList[i]->nodeName) + " " + std::to_string(mesh->GetNumTriangles()) + " " +
                                 std::to_string(mesh->GetNumSubMeshes()));
        }
        for (int i = 0; i < proto->softSkinList.GetNum(); ++i)
            meshes.push_back("skin " + std::to_string(proto->softSkinList[i]->GetNumTriangles()));
        return meshes;
    }
};

} // namespace

TEST_F(CompileMdlTest, CompiledModelReadsBackAsTheAscDescribesIt)
{
    box.Write("DATA/ANIMS/HERO.ASC", HeroAsc());

    // What the export itself gives.
    auto* expected = new zCModelPrototype();
    // Loaded as a static model, to serve as the reference for what the compile must give.
    expected->isStaticModel = 1;
    ASSERT_TRUE(RunJob([expected] { expected->LoadAsc(nullptr, "\\DATA\\ANIMS\\HERO.ASC", "", 0, 0, 6, -1.0f); }));
    EXPECT_TRUE(host.GetLines().empty());
    // The body mesh dresses the pelvis; the skin is no node.
    ASSERT_EQ(Parents(expected),
              (std::vector<std::string>{"BIP01 < -", "BIP01 PELVIS < BIP01", "BIP01 HEAD < BIP01 PELVIS"}));
    // Each box has 12 triangles. The body's 2 submeshes come from the multi-material's two
    // entries.
    ASSERT_EQ(Meshes(expected), (std::vector<std::string>{"BIP01 PELVIS 12 2", "skin 12"}));
    const std::uint32_t checksum = expected->nodeChecksum;
    // The stored checksum matches a fresh one, so comparing it with the read-back model checks the
    // node list.
    EXPECT_EQ(expected->CalcNodeListChecksum(), checksum);

    host.Clear();
    zSTRING source = "\\DATA\\ANIMS\\hero.asc";
    // The source name is in lower case; the report keeps the base name as given and upper-cases
    // the extension: 'hero.ASC'.
    ASSERT_TRUE(RunJob([&source] { CompileMdl(source); }));
    EXPECT_EQ(host.GetErrorCount(), 0);
    EXPECT_TRUE(HasLine("Compiling Model-ASC 'hero.ASC' OK."));
    EXPECT_EQ(g_modelProtoList, expected);  // the entry's own prototype is gone

    // The output keeps the source's base-name case: hero.mdl.
    const std::string written = box.Read("DATA/ANIMS/_compiled/hero.mdl");
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.substr(6, 4), U32(3));  // hierarchy version
    // These chunk values are only checked to be present somewhere in the file.
    EXPECT_NE(written.find(U16(0xD000) + U32(4) + U32(0x04030506)), std::string::npos);
    EXPECT_NE(written.find(U16(0x0305)), std::string::npos);

    auto* read = new zCModelPrototype();
    {
        // Read in the same order as written, first the hierarchy and then the mesh chunks from the
        // same open file. The scope closes the file before the checks.
        zCBinChunkFile file;
        ASSERT_EQ(file.Open("\\DATA\\ANIMS\\_compiled\\hero.mdl"), 0);
        ASSERT_EQ(read->ReadHierarchy(file), 1);
        ASSERT_EQ(zCModelMeshLib::ReadMdmChunks(file, read, nullptr, nullptr), 1);
    }
    EXPECT_EQ(read->modelProtoName, "HERO");
    EXPECT_EQ(Parents(read), Parents(expected));
    EXPECT_EQ(read->nodeChecksum, checksum);
    EXPECT_EQ(Meshes(read), Meshes(expected));
    // static_cast is enough here because Meshes already showed this visual to be a progressive
    // mesh.
    auto* body = static_cast<zCProgMeshProto*>(read->SearchNode("BIP01 PELVIS")->visual);
    ASSERT_EQ(body->GetNumSubMeshes(), 2);
    // Sub 0 keeps the Skin texture and sub 1 has none, as in the ASC.
    EXPECT_NE(body->GetSubMesh(0).material->GetTexture(), nullptr);
    EXPECT_EQ(body->GetSubMesh(1).material->GetTexture(), nullptr);
    read->Release();
    expected->Release();
}

TEST_F(CompileMdlTest, StopBuildEndsTheCompileAfterTheAscFileWithNoModelWritten)
{
    box.Write("DATA/ANIMS/HERO.ASC", HeroAsc());
    host.GetSettings().BuildJobThread = 0;  // chosen while the source is read
    zSTRING source = "\\DATA\\ANIMS\\HERO.ASC";
    ASSERT_TRUE(RunJob([&source] { CompileMdl(source); }));
    // The last line is the break summary with zero counts.
    EXPECT_EQ(Texts().back(), "Break building: 0 error(s), 0 warning(s)");
    EXPECT_FALSE(HasLine("Compiling Model-ASC"));
    EXPECT_FALSE(box.Exists("DATA/ANIMS/_compiled/HERO.mdl"));
    // No prototype is left registered.
    EXPECT_EQ(g_modelProtoList, nullptr);
}

TEST_F(CompileMdlTest, LoadingByNameRebuildsAnUnreadableCompiledModelFromItsSource)
{
    // While converting too, the rebuilt file is in this platform's format.
    g_jobMode = zJOB_CONVERT_MODELS;
    box.Write("DATA/ANIMS/CHEST.ASC", HeroAsc());
    // A compiled file that cannot be read as chunks.
    box.Write("DATA/ANIMS/_compiled/Chest.MDL", "damaged");
    zSTRING name = "Chest.ASC";
    zCModelPrototype* loaded = nullptr;
    ASSERT_TRUE(RunJob([&] { loaded = zCModelPrototype::Load(name, nullptr); }));
    ASSERT_NE(loaded, nullptr);
    // The name is stored upper-cased.
    EXPECT_EQ(loaded->fileName, "CHEST.ASC");
    EXPECT_EQ(loaded->nodeList.GetNum(), 3);
    // The damage is named; the model is made from its source all the same.
    EXPECT_TRUE(HasLine("Chunk file"));
    // The damaged file is the only error.
    EXPECT_EQ(host.GetErrorCount(), 1);

    // The new compiled model is read the next time, without the source.
    std::filesystem::remove(box.Path("DATA/ANIMS/CHEST.ASC"));
    const std::string rebuilt = box.Read("DATA/ANIMS/_compiled/Chest.MDL");
    // Only the first two bytes are checked.
    EXPECT_EQ(rebuilt.substr(0, 2), U16(0xD100));
    loaded->Release();
    ASSERT_TRUE(RunJob([&] { loaded = zCModelPrototype::Load(name, nullptr); }));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Meshes(loaded), (std::vector<std::string>{"BIP01 PELVIS 12 2", "skin 12"}));
    loaded->Release();
}

TEST_F(CompileMdlTest, ARegisteredMeshIsBuiltFromItsAscWhileCompiling)
{
    box.Write("DATA/ANIMS/HERO.ASC", HeroAsc());
    // The helmet ASC has the same material list, a root, a head and a ZM_Helmet box below the
    // head.
    box.Write("DATA/ANIMS/HELMET.ASC", Header() + Scene() + MultiMaterial() + Object("Bip01", "", 0, 0, 40) +
                                           Object("Bip01 Head", "Bip01", 0, 0, 80) +
                                           Object("ZM_Helmet", "Bip01 Head", 0, 0, 85,
                                                  "\t*MATERIAL_REF 0\r\n" + BoxMesh(0, 0, 85)));
    // In compile mode, ApplyMeshLib builds the mesh library from its ASC.
    g_jobMode = zJOB_COMPILE_MODELS;
    auto* proto = new zCModelPrototype();
    ASSERT_TRUE(RunJob([proto] { proto->LoadAsc(nullptr, "\\DATA\\ANIMS\\HERO.ASC", "", 0, 0, 6, -1.0f); }));
    auto* model = new zCModel(proto);  // takes the creation reference
    // The name is given in lower case; the file written is HELMET.MDM in upper case.
    ASSERT_TRUE(RunJob([model] { EXPECT_EQ(model->ApplyMeshLib("helmet.asc"), 1); }));
    EXPECT_EQ(host.GetErrorCount(), 0);
    // Written into the job's compiled folder and read back from there.
    const std::string mdm = box.Read("DATA/ANIMS/_compiled/HELMET.MDM");
    ASSERT_FALSE(mdm.empty());
    // The node name is followed by a newline in the written file.
    EXPECT_NE(mdm.find("BIP01 HEAD\n"), std::string::npos);
    ASSERT_EQ(model->meshLibList.GetNum(), 1);
    zCModelNodeState* head = model->SearchNode("BIP01 HEAD");
    ASSERT_NE(head, nullptr);
    ASSERT_NE(head->visual, nullptr);
    // The head shows the library's first node mesh itself.
    EXPECT_EQ(head->visual, model->meshLibList[0]->meshLib->nodeMeshList[0].mesh);
    EXPECT_EQ(static_cast<zCProgMeshProto*>(head->visual)->GetNumTriangles(), 12);
    model->Release();
}

TEST_F(CompileMdlTest, AModelChosenOutsideTheAnimationsFolderIsStampedFromItselfWithNoWarning)
{
    // As the job sets it: the chosen file's folder, the project folder the root. An
    // older file of its name below the animations folder is what a search by name finds.
    box.Write("MODELS/BOX.ASC", BoxAsc("ZM_Box"));
    box.Write("DATA/ANIMS/OLD/BOX.ASC", BoxAsc("ZM_Box"));
    const auto chosenTime = std::filesystem::last_write_time(box.Path("MODELS/BOX.ASC"));
    // The older file is dated 400 days back, so a stamp taken from it would differ from the chosen
    // file's date.
    std::filesystem::last_write_time(box.Path("DATA/ANIMS/OLD/BOX.ASC"), chosenTime - std::chrono::hours(24 * 400));
    zTFileStats chosen;
    // GetStats gives 0 on success and keeps the chosen file's modify date for the comparison
    // below.
    ASSERT_EQ(zMakeFile("\\MODELS\\BOX.ASC")->GetStats(chosen), 0);
    g_jobSourceDir = "\\MODELS\\";
    zSTRING source = "\\MODELS\\Box.ASC";
    // On failure, prints every host line.
    ASSERT_TRUE(RunJob([&source] { CompileMdl(source); })) << ::testing::PrintToString(Texts());
    EXPECT_EQ(host.GetWarningCount(), 0) << ::testing::PrintToString(Texts());
    // No line quotes BOX.ASC, so the older file is never named.
    EXPECT_FALSE(HasLine("BOX.ASC\""));
    EXPECT_TRUE(HasLine("Compiling Model-ASC 'Box.ASC' OK."));

    // The stamps carry the date of the file that was read (the hierarchy's names no source).
    g_jobMode = zJOB_CONVERT_MODELS;
    auto* read = new zCModelPrototype();
    {
        zCBinChunkFile file;
        ASSERT_EQ(file.Open("\\DATA\\ANIMS\\_compiled\\Box.mdl"), 0);
        ASSERT_EQ(read->ReadHierarchy(file), 1);
        ASSERT_EQ(zCModelMeshLib::ReadMdmChunks(file, read, nullptr, nullptr), 1);
    }
    read->Release();
    // Reading records one date per stamp: 2 here, and the second must be the chosen file's.
    ASSERT_EQ(g_recordedStampDates.GetNum(), 2);
    // A year of at least 2000 shows that a real date was recorded.
    EXPECT_GE(g_recordedStampDates[1].year, 2000u);
    EXPECT_EQ(CompareFileDates(g_recordedStampDates[1], chosen.modifyDate), 0);
}

TEST_F(CompileMdlTest, GeometryThatGivesNoMeshIsAnErrorAndNoModelIsWritten)
{
    const std::string mesh = "\t*MATERIAL_REF 1\r\n" + BoxMesh(0, 0, 0);
    struct Case {
        const char* what;
        std::string objects;
        bool compiles;
    };
    // The first three cases give no ZM_ mesh and must fail; the last two compile.
    const Case cases[] = {
        {"a modelling program's own names", Object("Box01", "", 0, 0, 0, mesh) + Object("Sphere01", "", 0, 0, 5, mesh),
         false},
        {"bones holding the meshes",
         Object("Bip01", "", 0, 0, 0, mesh) + Object("Bip01 Pelvis", "Bip01", 0, 0, 1, mesh), false},
        {"a slot alone", Object("ZS_RightHand", "", 0, 0, 0, mesh), false},
        {"no geometry at all", Object("Bip01", "", 0, 0, 0, "", "*HELPEROBJECT"), true},
        {"a mesh beside the bones", Object("Bip01", "", 0, 0, 0, mesh) + Object("ZM_Box", "Bip01", 0, 0, 1, mesh),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.Clear();
        // Removed first, so Exists reflects this case alone.
        std::filesystem::remove(box.Path("DATA/ANIMS/_compiled/Box.mdl"));
        box.Write("DATA/ANIMS/BOX.ASC", Header() + Scene() + Materials() + c.objects);
        zSTRING source = "\\DATA\\ANIMS\\Box.ASC";
        ASSERT_TRUE(RunJob([&source] { CompileMdl(source); }));
        EXPECT_EQ(box.Exists("DATA/ANIMS/_compiled/Box.mdl"), c.compiles);
        EXPECT_EQ(HasLine("Compiling Model-ASC 'Box.ASC' OK."), c.compiles);
        EXPECT_EQ(HasLine("Error: 'Box.ASC' has geometry objects but no mesh: mesh objects are named with \"ZM_\"; "
                          "\"BIP01\" bones and \"ZS_\" slots carry none."),
                  !c.compiles)
            << ::testing::PrintToString(Texts());
        // Each failing case counts 2 errors.
        EXPECT_EQ(host.GetErrorCount(), c.compiles ? 0 : 2);
    }
}

#ifndef _WIN32
TEST_F(CompileMdlTest, AModelTheDiskRefusesIsNotReportedMadeAndTheOlderFileStays)
{
    box.Write("DATA/ANIMS/BOX.ASC", BoxAsc("ZM_Box"));
    zSTRING source = "\\DATA\\ANIMS\\BOX.ASC";
    // The compiled model the convert reads.
    ASSERT_TRUE(RunJob([&source] { CompileMdl(source); }));
    ASSERT_TRUE(box.Exists("DATA/ANIMS/_compiled/BOX.mdl"));
    zSTRING compiled = "BOX.mdl";
    const struct {
        const char* what;
        int mode;
        const char* destination;
        const char* older;
        std::function<void()> run;
        const char* ok;
        const char* failed;  // the entry's own failure line, where it has one
    } cases[] = {
        // First: the compile row replaces the file the convert reads.
        {"convert", zJOB_CONVERT_MODELS, "\\CONVERTED\\", "CONVERTED/_compiled/BOX.MDL", [&] { ConvertMdl(compiled); },
         "Converting Model 'BOX.MDL' OK", nullptr},
        {"compile", zJOB_COMPILE_MODELS, "\\DATA\\ANIMS\\", "DATA/ANIMS/_compiled/BOX.mdl", [&] { CompileMdl(source); },
         "Compiling Model-ASC 'BOX.ASC' OK.", "Compiling Model-ASC 'BOX.ASC' failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An older file is planted where the run would write.
        box.Write(c.older, "older");
        g_jobMode = c.mode;
        g_jobDestDir = c.destination;
        host.Clear();
        {
            // Only the run happens while room is alive; the checks after it see the box as the run
            // left it.
            DiskRoom room(64);
            ASSERT_TRUE(RunJob(c.run));
        }
        // The older file is unchanged and no other file was left beside it.
        EXPECT_EQ(box.Read(c.older), "older");
        EXPECT_TRUE(box.Beside(c.older).empty());
        EXPECT_TRUE(HasLine("Error: zDISK:")) << ::testing::PrintToString(Texts());
        EXPECT_FALSE(HasLine(c.ok));
        // Only the compile case has a failure line of its own.
        if (c.failed) {
            EXPECT_TRUE(HasLine(c.failed));
        }
    }
}
#endif
