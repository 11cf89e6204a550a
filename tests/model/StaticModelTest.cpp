// Node hierarchies and static models: the hierarchy chunks written and read, parent
// links of odd files, .MDH files, the static-model loader and the convert entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IdeServices.h"
#include "ModelServices.h"
#include "StaticModelFixture.h"
#include "zCModel.h"
#include "zCModelAni.h"

namespace {

// Fixture that writes and reads hierarchy files through the test's file box and builds hierarchy
// bytes by hand, so a test can feed the reader records that no writer would make.
class StaticModelTest : public StaticModelFixture {
protected:
    // Writes the prototype's hierarchy to "\HERO.MDH" and returns the file's bytes; the caller
    // still owns the prototype.
    std::string WriteMdh(zCModelPrototype* proto)
    {
        {
            // The chunk file is scoped to the inner block, so it has gone out of scope before the
            // bytes are read back from the box.
            zCBinChunkFile file;
            EXPECT_EQ(file.Create("\\HERO.MDH"), 0);
            proto->WriteHierarchy(file);
        }
        return box.Read("HERO.MDH");
    }

    // Reads the bytes as a hierarchy file into a new prototype; null when that fails.
    zCModelPrototype* ReadMdh(const std::string& bytes)
    {
        box.Write("HERO.MDH", bytes);
        zCBinChunkFile file;
        EXPECT_EQ(file.Open("\\HERO.MDH"), 0);
        auto* proto = new zCModelPrototype();
        if (proto->ReadHierarchy(file))
            return proto;
        // On a failed read the half-filled prototype is released here, so the caller gets either a
        // prototype it must Release or null, and never has to clean up.
        proto->Release();
        return nullptr;
    }

    // A node record is the name, a newline, the 16-bit parent index and 16 floats; i % 5 == 0
    // holds for i = 0, 5, 10, 15, the diagonal of a 4x4 matrix stored row by row, so the matrix is
    // the identity. For "A" the record is 1 + 1 + 2 + 64 = 68 bytes.
    static std::string NodeRecord(const std::string& name, std::uint16_t parent)
    {
        std::string record = name + "\n" + U16(parent);
        for (int i = 0; i < 16; ++i)
            record += F32(i % 5 == 0 ? 1.0f : 0.0f);
        return record;
    }

    // A hierarchy chunk of the records with zero boxes, root and checksum 7, and an end chunk.
    static std::string Hierarchy(const std::vector<std::string>& records, std::uint32_t version = 3)
    {
        // The body starts with the 32-bit version and a 16-bit node count, which the reader checks
        // against what the chunk actually holds.
        std::string body = U32(version) + U16(static_cast<std::uint32_t>(records.size()));
        for (const std::string& r : records)
            body += r;
        body += std::string(60, '\0') + U32(7);
        // The chunk header is the 16-bit id 0xD100 and the 32-bit body length; one record "A"
        // gives a body of 4 + 2 + 68 + 60 + 4 = 138 bytes.
        return U16(0xD100) + U32(static_cast<std::uint32_t>(body.size())) + body;
    }

};

} // namespace

TEST_F(StaticModelTest, HierarchyReadsBackWithItsNamesParentsMatricesAndBoxes)
{
    zCModelPrototype* proto = MakeModel("HERO");
    const std::string written = WriteMdh(proto);
    const std::uint32_t checksum = proto->nodeChecksum;
    proto->Release();

    // The first record: name line, no parent, the matrix row by row.
    EXPECT_EQ(written.substr(0, 2), U16(0xD100));
    // Offset 6 skips the 2-byte chunk id and 4-byte length; the next 14 bytes are version 3, count
    // 5, the first name line and 0xFFFF, the parent index of a node without a parent.
    EXPECT_EQ(written.substr(6, 6 + 6 + 2), U32(3) + U16(5) + "BIP01\n" + U16(0xFFFF));
    // Parents are written as indices into the node list: the head's parent index 1 is the second
    // node, the pelvis.
    EXPECT_NE(written.find("BIP01 HEAD\n" + U16(1)), std::string::npos);

    zCModelPrototype* read = ReadMdh(written);
    ASSERT_NE(read, nullptr);
    // A clean read logs nothing at all.
    EXPECT_TRUE(host.GetLines().empty());
    EXPECT_EQ(read->modelProtoName, "HERO");
    EXPECT_EQ(Parents(read), (std::vector<std::string>{"BIP01 < -", "BIP01 PELVIS < BIP01",
                                                       "BIP01 HEAD < BIP01 PELVIS", "ZS_RIGHTHAND < BIP01",
                                                       "ZM_ARMOR < BIP01"}));
    EXPECT_EQ(read->nodeList[4]->nodeName, "ZM_ARMOR");
    EXPECT_FLOAT_EQ(read->nodeList[4]->localMatrix.m[1][3], 8.0f);
    EXPECT_EQ(read->nodeChecksum, checksum);
    // The checksum survives two ways: it is read back as stored, and recomputing it from the read
    // nodes gives the same value.
    EXPECT_EQ(read->CalcNodeListChecksum(), checksum);
    EXPECT_FLOAT_EQ(read->bbox3D.mins.z, -3.0f);
    EXPECT_FLOAT_EQ(read->collisionBox.maxs.y, 1.0f);
    EXPECT_FLOAT_EQ(read->rootTranslation.y, 0.75f);
    // The tree follows the parents.
    zCNodeTreeEntry* head = read->FindNodeListEntry("BIP01 HEAD", nullptr);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->parent->data->nodeName, "BIP01 PELVIS");
    EXPECT_EQ(read->nodeTree.firstChild->data->nodeName, "BIP01");
    // Only BIP01 hangs at the top of the tree; everything else is linked below it.
    EXPECT_EQ(read->nodeTree.firstChild->next, nullptr);
    read->Release();
}

TEST_F(StaticModelTest, UnknownChunksAreSkippedAndACutFileIsDamaged)
{
    zCModelPrototype* proto = MakeModel("HERO");
    const std::string mdh = WriteMdh(proto);
    const std::string mdl = WriteMdl(proto);
    proto->Release();
    // The nodes with their parents and meshes, and the skins.
    auto described = [](zCModelPrototype* read) {
        std::string text;
        for (const std::string& node : Parents(read))
            text += node + ", ";
        for (int i = 0; i < read->nodeList.GetNum(); ++i)
            text += read->nodeList[i]->visual ? "M" : "-";
        return text + " " + std::to_string(read->softSkinList.GetNum()) + " " + std::to_string(read->nodeChecksum);
    };
    ExpectUnknownChunksSkipped(mdh, "HERO.MDH", [&](const std::string& bytes) {
        zCModelPrototype* read = ReadMdh(bytes);
        // An empty text stands for a failed read.
        if (!read)
            return std::string();
        const std::string text = described(read);
        read->Release();
        return text;
    });
    // Hierarchy and library in one file, read as a compiled static model is.
    ExpectUnknownChunksSkipped(mdl, "HERO.MDL", [&](const std::string& bytes) {
        box.Write("HERO.MDL", bytes);
        zCBinChunkFile file;
        EXPECT_EQ(file.Open("\\HERO.MDL"), 0);
        auto* read = new zCModelPrototype();
        std::string text;
        // The mesh chunks are read only after the hierarchy succeeded; on any failure the text
        // stays empty while the prototype is still released.
        if (read->ReadHierarchy(file) && zCModelMeshLib::ReadMdmChunks(file, read, nullptr, nullptr))
            text = described(read);
        read->Release();
        return text;
    });
}

TEST_F(StaticModelTest, ParentsThatCannotBeLinkedMakeTopLevelNodes)
{
    // Of these five parents only B's index 0 names an earlier node: SELF points at itself (index
    // 1), LATER at a node after it (index 3), FAR at index 900, past the five nodes. Each of those
    // is made a top-level node instead.
    const std::string bytes = Hierarchy({NodeRecord("A", 0xFFFF), NodeRecord("SELF", 1), NodeRecord("LATER", 3),
                                         NodeRecord("B", 0), NodeRecord("FAR", 900)}) +
                              U16(0xD120) + U32(0);
    zCModelPrototype* read = ReadMdh(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Parents(read), (std::vector<std::string>{"A < -", "SELF < -", "LATER < -", "B < A", "FAR < -"}));
    int topLevel = 0;
    for (zCNodeTreeEntry* e = read->nodeTree.firstChild; e; e = e->next)
        ++topLevel;
    // A, SELF, LATER and FAR are top-level; B sits under A.
    EXPECT_EQ(topLevel, 4);
    // The checksum is taken from the file as it stands, the 7 written by Hierarchy, not recomputed
    // from the odd links.
    EXPECT_EQ(read->nodeChecksum, 7u);
    read->Release();

    // Of two nodes of one name, the writer names the first as parent.
    auto* twins = new zCModelPrototype();
    AddNode(twins, "X", nullptr, 0);
    zCModelNodeRec* second = AddNode(twins, "X", nullptr, 0);
    AddNode(twins, "CHILD", nullptr, 0)->parent = second;
    const std::string written = WriteMdh(twins);
    twins->Release();
    // CHILD's parent is the second X, yet index 0 is written, because the writer looks the parent
    // up by its name.
    EXPECT_NE(written.find("CHILD\n" + U16(0)), std::string::npos);
}

TEST_F(StaticModelTest, OddAndDamagedHierarchies)
{
    const std::string good = Hierarchy({NodeRecord("A", 0xFFFF), NodeRecord("B", 0)});
    struct Case {
        const char* what;
        std::string bytes;
        bool reads;
        const char* message;
    };
    const Case cases[] = {
        {"no end chunk: the end of the file ends it", good, true, nullptr},
        {"an unknown chunk is skipped", U16(0x1234) + U32(2) + "xx" + good + U16(0xD120) + U32(0), true, nullptr},
        {"another version", Hierarchy({NodeRecord("A", 0xFFFF)}, 2), false, nullptr},
        {"more nodes than the chunk holds", Patched(good, 10, 1000, 2), false,
         "the hierarchy names 1000 nodes, more than its chunk holds"},
        {"cut inside a node", good.substr(0, 40), false, "claims"},
        {"a stamp cut short", good + U16(0xD110) + U32(3) + "abc", false, "ends too early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.Clear();
        zCModelPrototype* read = ReadMdh(c.bytes);
        EXPECT_EQ(read != nullptr, c.reads);
        if (read) {
            // Each case that reads is built from the two-node hierarchy, so two nodes come back.
            EXPECT_EQ(read->nodeList.GetNum(), 2);
            read->Release();
        }
        if (c.message) {
            EXPECT_TRUE(HasLine(c.message));
        }
    }
    // Every cut of a real file: a clean failure or a partial read.
    zCModelPrototype* proto = MakeModel("HERO");
    const std::string written = WriteMdh(proto);
    proto->Release();
    // Every fifth cut length is tried; the test accepts any outcome as long as a prototype that
    // does come back can be released.
    for (std::size_t cut = 0; cut < written.size(); cut += 5) {
        if (zCModelPrototype* read = ReadMdh(written.substr(0, cut)))
            read->Release();
    }
}

TEST_F(StaticModelTest, MdhIsSavedUnderTheModelsNameAndCopiedAsItIsWhenConverting)
{
    zCModelPrototype* proto = MakeModel("humans");
    // With InsertInGame set, the file lands under "OUT/_compiled/" and its name is written to the
    // log; the model name "humans" becomes "HUMANS.MDH".
    host.GetSettings().InsertInGame = 1;
    proto->SaveMdh();
    proto->Release();
    ASSERT_TRUE(box.Exists("OUT/_compiled/HUMANS.MDH"));
    EXPECT_TRUE(HasLine("HUMANS.MDH"));
    const std::string saved = box.Read("OUT/_compiled/HUMANS.MDH");

    // Converting reads it from the compiled folder and copies it byte for byte.
    box.Write("DATA/ANIMS/_compiled/HUMANS.MDH", saved);
    // In the convert job mode, LoadMdh also copies the file it read into "_compiled" under
    // g_jobDestDir and adds it to the host's insert list.
    g_jobMode = zJOB_CONVERT_MODELS;
    g_jobDestDir = "\\CONVERTED\\";
    host.GetInsertFileList().clear();
    auto* loaded = new zCModelPrototype();
    EXPECT_EQ(loaded->LoadMdh("HUMANS.MDH"), 1);
    EXPECT_EQ(loaded->nodeList.GetNum(), 5);
    loaded->Release();
    EXPECT_EQ(box.Read("CONVERTED/_compiled/HUMANS.MDH"), saved);
    ASSERT_EQ(host.GetInsertFileList().size(), 1u);
    EXPECT_NE(host.GetInsertFileList()[0].find("HUMANS.MDH"), std::string::npos);

    // A missing file: 0 and no message.
    host.Clear();
    auto* missing = new zCModelPrototype();
    // A missing file returns 0 and logs nothing, so callers can simply probe for an .MDH.
    EXPECT_EQ(missing->LoadMdh("NONE.MDH"), 0);
    missing->Release();
    EXPECT_TRUE(host.GetLines().empty());
}

TEST_F(StaticModelTest, ConvertingToTheOtherGameAndBackGivesTheOriginalBytes)
{
    zCModelPrototype* proto = MakeModel("HERO");
    const std::string original = WriteMdl(proto);
    proto->Release();
    box.Write("DATA/ANIMS/_compiled/HERO.MDL", original);
    host.GetSettings().InsertInGame = 1;

    g_jobMode = zJOB_CONVERT_MODELS;
    zSTRING input = "\\DATA\\ANIMS\\_compiled\\HERO.MDL";
    ConvertMdl(input);
    EXPECT_TRUE(HasLine("Converting Model 'HERO.MDL'..."));
    EXPECT_TRUE(HasLine("Converting Model 'HERO.MDL' OK"));
    EXPECT_EQ(host.GetErrorCount(), 0);
    const std::string second = box.Read("OUT/_compiled/HERO.MDL");
    // The first conversion changes the bytes; on the first game's platform the model is written in
    // the second game's form.
    EXPECT_NE(second, original);
    EXPECT_NE(second.find(U32(0x04090506)), std::string::npos);
    // The platform global is left as the test set it, and the prototype list is empty again
    // afterwards.
    EXPECT_EQ(g_platform, zPLATFORM_FIRST_GAME);
    EXPECT_EQ(g_modelProtoList, nullptr);

    // The second game's file on the first game's platform is of another version.
    host.Clear();
    zSTRING secondPath = "\\OUT\\_compiled\\HERO.MDL";
    ConvertMdl(secondPath);
    // A converted file is refused while the platform is still the first game's.
    EXPECT_TRUE(HasLine("File 'HERO.MDL' not compatible version."));
    EXPECT_EQ(g_modelProtoList, nullptr);

    host.Clear();
    // Switching the platform to the second game lets the same file convert back to exactly the
    // original bytes.
    g_platform = zPLATFORM_SECOND_GAME;
    g_jobDestDir = "\\BACK\\";
    ConvertMdl(secondPath);
    EXPECT_EQ(host.GetErrorCount(), 0);
    EXPECT_EQ(box.Read("BACK/_compiled/HERO.MDL"), original);
    EXPECT_EQ(g_platform, zPLATFORM_SECOND_GAME);

    host.Clear();
    zSTRING missing = "\\DATA\\ANIMS\\_compiled\\NONE.mdl";
    ConvertMdl(missing);
    // Names in messages are upper-cased, ".mdl" included.
    EXPECT_TRUE(HasLine("File 'NONE.MDL' not found."));
    EXPECT_FALSE(box.Exists("BACK/_compiled/NONE.MDL"));
}

TEST_F(StaticModelTest, LoadingByNamePrefersTheCompiledModel)
{
    zCModelPrototype* proto = MakeModel("CHEST");
    box.Write("DATA/ANIMS/_compiled/Chest.MDL", WriteMdl(proto));
    proto->Release();

    zSTRING name = "Chest.ASC";
    // Loading by an ".ASC" name looks for the compiled ".MDL" of the same base name first; the
    // stored file name is upper-cased.
    zCModelPrototype* loaded = zCModelPrototype::Load(name, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->fileName, "CHEST.ASC");
    EXPECT_EQ(loaded->isStaticModel, 1);
    ASSERT_EQ(loaded->nodeList.GetNum(), 5);
    EXPECT_NE(loaded->nodeList[2]->visual, nullptr);
    EXPECT_EQ(loaded->softSkinList.GetNum(), 1);
    // Shared by name from now on, also by the model visuals made of it.
    EXPECT_EQ(zCModelPrototype::Load(name, nullptr), loaded);
    zCModel loader;
    auto* model = dynamic_cast<zCModel*>(loader.LoadVisual("Chest.ASC"));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->modelProtoList[0], loaded);
    EXPECT_EQ(model->nodeList.GetNum(), 5);
    // Three references: the two Load calls and the model built from the prototype.
    EXPECT_EQ(loaded->refCtr, 3);
    // Releasing the last model reference destroys it, which drops its hold on the prototype; the
    // two Load references remain.
    EXPECT_EQ(model->Release(), 0);
    EXPECT_EQ(loaded->Release(), 1);
    EXPECT_EQ(loaded->Release(), 0);
    EXPECT_EQ(loader.LoadVisual("NOWHERE.ASC"), nullptr);

    // A damaged compiled model falls back to the source, which is missing here.
    box.Write("DATA/ANIMS/_compiled/Chest.MDL", "damaged");
    host.Clear();
    // With the compiled file unreadable, Load tries the ".ASC" source, finds nothing and leaves no
    // prototype in the shared list.
    EXPECT_EQ(zCModelPrototype::Load(name, nullptr), nullptr);
    EXPECT_TRUE(HasLine("zCModelProto: ASC not found: CHEST.ASC"));
    EXPECT_EQ(g_modelProtoList, nullptr);
}

// A model dressed by its soft skin alone is boxed by the skin's node boxes.
TEST_F(StaticModelTest, AFramesBoxTakesTheSoftSkinsNodeBoxes)
{
    zCModelPrototype* proto = MakeModel("HERO");
    for (int i = 0; i < proto->nodeList.GetNum(); ++i)
        proto->nodeList[i]->SetNodeVisual(nullptr);
    zCModelAni ani;
    ani.numFrames = 1;
    proto->CalcAniBBox(&ani);
    EXPECT_FALSE(HasLine("In order to calculate ani-bbox, model should have a mesh at this stage, but has not.."));
    // The frame box comes from the skin's node boxes, not from the model's bounding box.
    EXPECT_NE(ani.aniBBox.maxs.x, proto->bbox3D.maxs.x);
    EXPECT_LT(ani.aniBBox.mins.x, ani.aniBBox.maxs.x);

    // A node box counts when its first extent is at least 0.01, whatever the others are.
    const struct {
        zVEC3 extent;
        bool counts;
    } cases[] = {
        {zVEC3(0.01f, 5, 5), true},
        {zVEC3(0.0099f, 5, 5), false},
        {zVEC3(0.5f, 0.001f, 0.001f), true},
    };
    zCMeshSoftSkin* skin = proto->softSkinList[0];
    for (const auto& c : cases) {
        // Each node box becomes an axis-aligned box at its node's origin with the case's extent
        // and no children, so only the extent decides whether it counts.
        for (int k = 0; k < skin->GetNumNodeBoxes(); ++k) {
            zTOrientedBox3D& nodeBox = skin->GetNodeBox(k);
            nodeBox.DeleteChildren();
            nodeBox.center = zVEC3(0, 0, 0);
            nodeBox.axis[0] = zVEC3(1, 0, 0);
            nodeBox.axis[1] = zVEC3(0, 1, 0);
            nodeBox.axis[2] = zVEC3(0, 0, 1);
            nodeBox.extent = c.extent;
        }
        host.Clear();
        proto->CalcAniBBox(&ani);
        EXPECT_EQ(HasLine("In order to calculate ani-bbox"), !c.counts) << c.extent.x;
        // The nodes lie in the plane z = 0: the box is as deep as a node box.
        const float depth = c.counts ? 2 * c.extent.z : proto->bbox3D.maxs.z - proto->bbox3D.mins.z;
        EXPECT_NEAR(ani.aniBBox.maxs.z - ani.aniBBox.mins.z, depth, 1e-4f) << c.extent.x;
    }
    proto->Release();
}
