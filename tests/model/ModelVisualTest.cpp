// Model visuals: node states from a prototype, scale and boxes, mesh libraries
// applied and detached, and the textures a library brings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ErrorBoxCatcher.h"
#include "ModelTools.h"
#include "StaticModelFixture.h"
#include "zCModel.h"
#include "zCModelTexAniState.h"

namespace {

class ModelVisualTest : public StaticModelFixture {
protected:
    // A model of the prototype, holding the reference the caller adds.
    static zCModel* ModelOf(zCModelPrototype* proto)
    {
        ++proto->refCtr;
        return new zCModel(proto);
    }

    static void ExpectBox(const zTBBox3D& box, const zVEC3& mins, const zVEC3& maxs)
    {
        EXPECT_FLOAT_EQ(box.mins.x, mins.x);
        EXPECT_FLOAT_EQ(box.mins.y, mins.y);
        EXPECT_FLOAT_EQ(box.mins.z, mins.z);
        EXPECT_FLOAT_EQ(box.maxs.x, maxs.x);
        EXPECT_FLOAT_EQ(box.maxs.y, maxs.y);
        EXPECT_FLOAT_EQ(box.maxs.z, maxs.z);
    }
};

} // namespace

// MakeModel leaves HERO's prototype holding one reference. The block below then checks what a
// model built from it copies and holds, and what it gives back.
TEST_F(ModelVisualTest, NodeStatesFollowThePrototypeAndDestructionReturnsTheReferences)
{
    zCModelPrototype* proto = MakeModel("HERO");
    zCMeshSoftSkin* skin = proto->softSkinList[0];
    zCVisual* head = proto->nodeList[2]->visual;
    {
        // Building the model raises the prototype's count from 1 to 2. It gives the model one
        // state per prototype node, five for HERO, and adds one hold to each node visual and each
        // soft skin. Releasing the model at the end of the block gives all of these back.
        zCModel* model = ModelOf(proto);
        EXPECT_EQ(proto->refCtr, 2);
        ASSERT_EQ(model->nodeList.GetNum(), 5);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const zCModelNodeState* state = model->nodeList[i];
            EXPECT_EQ(state->protoNode, proto->nodeList[i]);
            EXPECT_EQ(state->visual, proto->nodeList[i]->visual);
            // Only the [1][3] element of the transform is compared, as a sample showing that each
            // state starts from its node's local matrix.
            EXPECT_FLOAT_EQ(state->trafo.m[1][3], proto->nodeList[i]->localMatrix.m[1][3]);
            EXPECT_EQ(state->lastAniIndex, -1);
        }
        // Each state is linked to its parent's.
        EXPECT_EQ(model->nodeList[0]->parentState, nullptr);
        EXPECT_EQ(model->nodeList[2]->parentState, model->nodeList[1]);
        EXPECT_EQ(model->SearchNode("ZM_ARMOR"), model->nodeList[4]);
        // SearchNode matches case for case. The upper-case name finds node 4, and the lower-case
        // spelling finds nothing.
        EXPECT_EQ(model->SearchNode("zm_armor"), nullptr);
        EXPECT_EQ(head->GetRefCtr(), 2);
        ASSERT_EQ(model->softSkinList.GetNum(), 1);
        EXPECT_EQ(skin->GetRefCtr(), 2);
        EXPECT_EQ(model->flags, 0x0D);
        // Unscaled, the model's box equals the prototype's: -1..1 on x, -2..2 on y and -3..3 on z.
        ExpectBox(model->GetBBox3D(), zVEC3(-1, -2, -3), zVEC3(1, 2, 3));
        model->Release();
    }
    // After the model's Release, the prototype, the head visual and the skin are each back at the
    // single reference that MakeModel left.
    EXPECT_EQ(proto->refCtr, 1);
    EXPECT_EQ(head->GetRefCtr(), 1);
    EXPECT_EQ(skin->GetRefCtr(), 1);
    proto->Release();

    // A model of no prototype has an empty box.
    auto* empty = new zCModel();
    // A default-built model has no prototype, so both corners of its box are the origin and it has
    // no node states.
    ExpectBox(empty->GetBBox3D(), zVEC3(0, 0, 0), zVEC3(0, 0, 0));
    EXPECT_EQ(empty->nodeList.GetNum(), 0);
    empty->Release();
}

TEST_F(ModelVisualTest, ScaleMultipliesAllThreeBoxes)
{
    zCModelPrototype* proto = MakeModel("HERO");
    zCModel* model = ModelOf(proto);
    // A scale of 2 on x only sets kFlagScaled and doubles the x extents: x goes from -1..1 to
    // -2..2, while y and z keep -2..2 and -3..3.
    model->SetScale(zVEC3(2, 1, 1));
    EXPECT_TRUE(model->flags & zCModel::kFlagScaled);
    ExpectBox(model->GetBBox3D(), zVEC3(-2, -2, -3), zVEC3(2, 2, 3));
    // scaledProtoBox is checked apart from GetBBox3D and gives the same corners. The collision box
    // is scaled as a box of its own.
    ExpectBox(model->scaledProtoBox, zVEC3(-2, -2, -3), zVEC3(2, 2, 3));
    ExpectBox(model->scaledCollisionBox, zVEC3(-1, 0, -0.5f), zVEC3(1, 1, 0.5f));

    // Setting the unit scale clears the flag and puts both boxes back to the prototype's own. So
    // each SetScale starts from the prototype and does not build on the previous scale.
    model->SetScale(zVEC3(1, 1, 1));
    EXPECT_FALSE(model->flags & zCModel::kFlagScaled);
    ExpectBox(model->GetBBox3D(), proto->bbox3D.mins, proto->bbox3D.maxs);
    ExpectBox(model->scaledCollisionBox, proto->collisionBox.mins, proto->collisionBox.maxs);
    model->Release();
    proto->Release();
}

TEST_F(ModelVisualTest, AppliedLibraryDressesTheModelAndDetachingUndressesIt)
{
    // The library of the full model, compiled; the model itself is bare.
    zCModelPrototype* full = MakeModel("HERO");
    {
        // The chunk file lives only inside this scope, so it is closed before anything reads it.
        // The full prototype's meshes become HERO.MDM in the compiled folder.
        zCBinChunkFile file;
        box.MakeDir("DATA/ANIMS/_compiled");
        ASSERT_EQ(file.Create("\\DATA\\ANIMS\\_compiled\\HERO.MDM"), 0);
        zCModelMeshLib* lib = zCModelMeshLib::Create();
        lib->BuildFromPrototype(full);
        lib->WriteMdmChunks(file, full);
        lib->Release();
    }
    full->Release();
    // This second HERO prototype has its meshes released. Anything the model shows after
    // ApplyMeshLib must therefore come from the library file.
    zCModelPrototype* bare = MakeModel("HERO");
    bare->ReleaseMeshes();
    zCModel* model = ModelOf(bare);

    g_jobMode = zJOB_DECOMPILE_MODELS;
    // The folder and extension of the given name are dropped, so "\\ANYWHERE\\hero.asc" is found
    // as library HERO in the compiled folder. Applying it writes no report lines.
    ASSERT_EQ(model->ApplyMeshLib("\\ANYWHERE\\hero.asc"), 1);
    EXPECT_EQ(host.GetLines().size(), 0u);
    ASSERT_EQ(model->meshLibList.GetNum(), 1);
    zCModelMeshLib* lib = model->meshLibList[0]->meshLib;
    EXPECT_EQ(lib->GetObjectName(), "HERO");
    // The library's second node mesh belongs to node 4, the armor node found by SearchNode above.
    // Its first node mesh goes to node 2, the head.
    EXPECT_EQ(lib->nodeMeshList[1].nodeIndex, 4);
    EXPECT_EQ(model->nodeList[2]->visual, lib->nodeMeshList[0].mesh);
    EXPECT_EQ(model->nodeList[4]->visual, lib->nodeMeshList[1].mesh);
    EXPECT_EQ(bare->nodeList[2]->visual, nullptr);  // the prototype stays bare
    ASSERT_EQ(model->softSkinList.GetNum(), 1);
    EXPECT_EQ(model->softSkinList[0], lib->softSkinList[0]);
    // Skin and metal, each once.
    EXPECT_EQ(model->meshLibList[0]->texAniState.GetNumTex(), 2);

    // Detaching a name that is not applied returns 0 and leaves the list as it was.
    EXPECT_EQ(model->DetachMeshLib("OTHER"), 0);
    EXPECT_EQ(model->meshLibList.GetNum(), 1);
    // A library that exists but is applied to another model only.
    zCModel* undressed = ModelOf(bare);
    EXPECT_EQ(undressed->DetachMeshLib("HERO"), 0);
    undressed->Release();
    EXPECT_EQ(model->meshLibList.GetNum(), 1);
    // Detaching matches the name without folder or extension and in any case, so "C:\\x\\Hero.MDM"
    // finds HERO and returns 1. It also takes back off the model the node visuals and soft skins
    // the library gave it.
    EXPECT_EQ(model->DetachMeshLib("C:\\x\\Hero.MDM"), 1);
    EXPECT_EQ(model->meshLibList.GetNum(), 0);
    EXPECT_EQ(model->nodeList[2]->visual, nullptr);
    EXPECT_EQ(model->softSkinList.GetNum(), 0);
    // The model's reference was the library's last.
    EXPECT_EQ(zCModelMeshLib::classDef.SearchHashTable("HERO"), nullptr);
    // A second detach finds nothing and returns 0.
    EXPECT_EQ(model->DetachMeshLib("HERO"), 0);

    // Destroying a model detaches what is still applied. Converting writes the
    // library again, in the other game's format.
    g_jobMode = zJOB_CONVERT_MODELS;
    ASSERT_EQ(model->ApplyMeshLib("HERO"), 1);
    // Takes the four bytes after the first 6-byte chunk header of the rewritten file and compares
    // them with the value the other format is expected to carry there.
    EXPECT_EQ(box.Read("OUT/_compiled/HERO.MDM").substr(6, 4), U32(0x04090506));
    // The converting apply sets g_platform back to the first game before returning.
    EXPECT_EQ(g_platform, zPLATFORM_FIRST_GAME);
    model->Release();
    // Releasing the model detached the library, and with it the library's last reference went
    // away.
    EXPECT_EQ(zCModelMeshLib::classDef.SearchHashTable("HERO"), nullptr);
    bare->Release();
}

TEST_F(ModelVisualTest, ConvertingWithoutTheLibraryRemembersTheFirstMissingFile)
{
    zCModelPrototype* bare = MakeModel("HERO");
    zCModel* model = ModelOf(bare);
    g_jobMode = zJOB_CONVERT_MODELS;
    // Both globals keep their values between calls, so they are cleared before the first apply.
    g_modelLoadError = 0;
    g_lastModelFile = "";
    // Each missing library makes ApplyMeshLib return 0, but only the first miss is recorded. It is
    // upper-cased with the MDM extension: "hum_body.asc" becomes "HUM_BODY.MDM". The later "OTHER"
    // and the empty name leave it as it is.
    EXPECT_EQ(model->ApplyMeshLib("hum_body.asc"), 0);
    EXPECT_EQ(model->ApplyMeshLib("OTHER"), 0);
    EXPECT_EQ(model->ApplyMeshLib(""), 0);
    EXPECT_EQ(g_modelLoadError, 1);
    EXPECT_EQ(g_lastModelFile, "HUM_BODY.MDM");
    // Cleared again so that later tests start with no recorded error.
    g_modelLoadError = 0;
    g_lastModelFile = "";
    model->Release();
    bare->Release();
}

TEST_F(ModelVisualTest, TextureListKeepsFirstAppearancesAndWarnsPastFour)
{
    // Each case lists one texture name per material. The expected count is what remains once
    // repeats and untextured materials are dropped.
    struct Case {
        const char* what;
        std::vector<const char*> textures;  // one material per entry; null: untextured
        int expected;
        bool warned;
    };
    const Case cases[] = {
        {"one shared texture", {"SKIN", "SKIN", nullptr}, 1, false},
        {"four", {"A", "B", "C", "D"}, 4, false},
        {"five", {"A", "B", "C", "D", "E"}, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.Clear();
        zCModelMeshLib* lib = zCModelMeshLib::Create();
        for (std::size_t i = 0; i < c.textures.size(); ++i) {
            // The material name joins the index and the case text, so no two materials in the
            // whole run share a name.
            auto* material = new zCMaterial(zSTRING("M") + zSTRING(static_cast<int>(i)) + c.what);
            if (c.textures[i]) {
                // An 8x8 compiled texture is written under the name plus -C.TEX, so that
                // BindTexture finds the texture it names.
                WriteTex(std::string(c.textures[i]) + "-C.TEX", zTEX_FORMAT_RGB_565, 8, 8, 1, 8, 8);
                zSTRING name = c.textures[i];
                material->BindTexture(name);
            }
            // One node mesh per material, placed on node index i.
            zCProgMeshProto* mesh = MakeMesh({material});
            lib->AddNodeMesh(static_cast<int>(i), mesh);
            mesh->Release();
            material->Release();
        }
        zCModelTexAniState state;
        state.BuildTexListFromMeshLib(lib);
        // For "SKIN, SKIN, null" the repeat and the untextured material are skipped, giving 1.
        // "five" keeps all five textures and only warns.
        EXPECT_EQ(state.GetNumTex(), c.expected);
        for (int i = 0; i < c.expected; ++i)
            EXPECT_EQ(state.GetTex(i)->GetObjectName(), zSTRING(c.textures[static_cast<std::size_t>(i)]) + ".TGA");
        const bool warned = host.GetWarningCount() > 0;
        EXPECT_EQ(warned, c.warned);
        if (c.warned) {
            EXPECT_EQ(host.GetLines().back().text, "Warning: zModel: Too many textures in meshLib: 5");
        }
        lib->Release();
    }

    // The soft skins' textures follow the node meshes'.
    zCModelMeshLib* lib = zCModelMeshLib::Create();
    zCProgMeshProto* mesh = MakeMesh({metal});
    lib->AddNodeMesh(0, mesh);
    mesh->Release();
    lib->softSkinList.InsertEnd(MakeSkin(0));
    zCModelTexAniState state;
    state.BuildTexListFromMeshLib(lib);
    ASSERT_EQ(state.GetNumTex(), 2);
    // The node mesh's metal texture takes index 0, and the soft skin's texture comes after it.
    EXPECT_EQ(state.GetTex(0), metal->GetTexture());
    EXPECT_EQ(state.GetTex(1), skin->GetTexture());
    lib->Release();
}

TEST_F(ModelVisualTest, NodeVisualsOfMeshesWithoutTextureListsReachTheStubs)
{
    ErrorBoxCatcher catcher;
    zCModelNodeState state;
    auto* mesh = new zCMesh();
    zCMeshSoftSkin* skin = MakeSkin(0);
    zCProgMeshProto* progMesh = MakeMesh({metal});
    const struct {
        zCVisual* visual;
        int buildTexList;
        const char* shown;  // null: no list and no box
    } cases[] = {
        {progMesh, 1, nullptr},
        {mesh, 0, nullptr},
        {mesh, 1, "zCModelTexAniState::BuildTexListFromMesh not found"},
        {skin, 1, "zCModelTexAniState::BuildTexListFromProgMesh not found"},
        {nullptr, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown ? c.shown : "none");
        // Resetting to no visual before each case makes every case start from an empty state.
        state.SetNodeVisual(nullptr, 0);
        std::string shown;
        try {
            state.SetNodeVisual(c.visual, c.buildTexList);
        } catch (const ErrorBoxShown& error) {
            shown = error.what();
        }
        EXPECT_EQ(shown, c.shown ? c.shown : "");
        EXPECT_EQ(state.visual, c.visual);
        // In every case the visual is stored and no texture is listed. This holds whether the list
        // build was skipped, ended in an error box, or found nothing.
        EXPECT_EQ(state.texAniState.GetNumTex(), 0);
    }
    // Each Release returning 0 shows the state no longer held any of the three visuals after its
    // last case set it to null.
    for (zCVisual* v : {static_cast<zCVisual*>(mesh), static_cast<zCVisual*>(skin), static_cast<zCVisual*>(progMesh)})
        EXPECT_EQ(v->Release(), 0);
}
