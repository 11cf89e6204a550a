// The ASC writer: header, scene, material groups, objects, node matrices, meshes,
// soft skins and animation tracks.
#include "zCAscWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "JobGlobals.h"
#include "ResourceIds.h"
#include "ResString.h"
#include "zCMaterial.h"
#include "zCMeshSoftSkin.h"
#include "zCModelPrototype.h"
#include "zCObjectFactory.h"
#include "zCProgMeshProto.h"
#include "zCTexture.h"
#include "zERROR.h"
#include "zFILE.h"
#include "zPATH.h"
#include "zQUAT.h"

namespace {

// Scales an 8-bit colour channel to the exporter's colour range: a channel of 255 becomes about
// 1.0 and 0 stays 0.
const float kColourScale = 0.003921569f;

// Case-sensitive substring test. Node names are matched with it against "BIP01" and "ZM_", so a
// name in another case does not match.
bool Contains(const zSTRING& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

std::string Int(int n)
{
    return zSTRING(n);
}

std::string Num(float f)
{
    return zSTRING(f, 6);
}

// Only the RGB channels are scaled. The same colour serves as a material's ambient and diffuse
// colour and as an untextured mesh's wireframe colour.
zVEC3 Colour(const zCMaterial& m)
{
    return zVEC3(m.color.r * kColourScale, m.color.g * kColourScale, m.color.b * kColourScale);
}

// Equal coordinates give equal keys; 0.0 and -0.0 are equal.
std::uint64_t TexCoordKey(const zVEC2& uv)
{
    // Adding +0.0f turns -0.0 into +0.0, so both give the same bit pattern. Any other two floats
    // give the same key only if their bits match, with x in the high 32 bits and y in the low 32
    // bits.
    const float x = uv.x + 0.0f;
    const float y = uv.y + 0.0f;
    std::uint32_t bx = 0, by = 0;
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    return static_cast<std::uint64_t>(bx) << 32 | by;
}

// Works on a copy, so node names in the prototype and helper nodes keep their stored case while
// the file gets the mixed-case form.
zSTRING MixedCase(const zSTRING& name)
{
    zSTRING copy = name;
    copy.ToMixedCase();
    return copy;
}

}  // namespace

// Undoes AscVecFromMax from the reader's header. Example: (1, 2, 3) becomes (-1, -3, 2), and
// AscVecFromMax turns that back into (1, 2, 3).
void AscVecToMax(zVEC3& v)
{
    v = zVEC3(-v.x, -v.z, v.y);
}

// Builds the exporter's row layout from an engine matrix that keeps translation in its last
// column. Output row r is input column 0, 2 or 1, passed through the same axis change as
// AscVecToMax. Row 3 takes the converted translation column, and the fourth column of rows 0 to 2
// is zeroed.
void AscMatToMax(zMAT4& m)
{
    zMAT4 a = m;
    const int column[3] = {0, 2, 1};
    for (int r = 0; r < 3; ++r) {
        m.m[r][0] = -a.m[0][column[r]];
        m.m[r][1] = -a.m[2][column[r]];
        m.m[r][2] = a.m[1][column[r]];
        m.m[r][3] = 0.0f;
    }
    // The translation column goes through the same (-x, -z, y) change as positions, so *TM_ROW3
    // matches *TM_POS.
    m.m[3][0] = -a.m[0][3];
    m.m[3][1] = -a.m[2][3];
    m.m[3][2] = a.m[1][3];
    m.m[3][3] = a.m[3][3];
}

zCAscWriter::zCAscWriter() = default;

// The writer owns the helper nodes it creates, so deleting it also deletes any that remain.
zCAscWriter::~zCAscWriter()
{
    Clear();
}

void zCAscWriter::SetProgramText(const zSTRING& newVersion, const zSTRING& newReleaseDate)
{
    version = newVersion;
    releaseDate = newReleaseDate;
}

// Every output line starts with one tab per open block and ends with CRLF.
void zCAscWriter::Line(const std::string& text)
{
    out.append(static_cast<std::size_t>(indent), '\t');
    out += text;
    out += "\r\n";
}

// Open and Close must pair up. Close lowers the indent before it writes "}", so the brace lines up
// with its header line.
void zCAscWriter::Open(const std::string& text)
{
    Line(text);
    ++indent;
}

void zCAscWriter::Close()
{
    --indent;
    Line("}");
}

void zCAscWriter::KeyInt(const char* key, int n)
{
    Line(std::string(key) + " " + Int(n));
}

void zCAscWriter::KeyFloat(const char* key, float f)
{
    Line(std::string(key) + " " + Num(f));
}

void zCAscWriter::KeyVec3(const char* key, const zVEC3& v)
{
    Line(std::string(key) + " " + Num(v.x) + "\t" + Num(v.y) + "\t" + Num(v.z));
}

void zCAscWriter::KeyIndexVec3(const char* key, int i, const zVEC3& v)
{
    Line(std::string(key) + " " + Int(i) + "\t" + Num(v.x) + "\t" + Num(v.y) + "\t" + Num(v.z));
}

void zCAscWriter::KeyString(const char* key, const std::string& s)
{
    Line(std::string(key) + " \"" + s + "\"");
}

// Any existing file is read only to compare its frame range. A differing range is reported as an
// error, but the file is still overwritten with the new text.
bool zCAscWriter::WriteFile(zCModelPrototype& proto, const zTAscExportInfo& info)
{
    const zSTRING path = g_jobDestDir + info.fileName;
    std::unique_ptr<zFILE> file(g_objectFactory->CreateZFile(path));
    if (file->Exists() && file->Open(false) == 0) {
        // Only a value the old file states is compared.
        bool haveFirst = false, haveLast = false;
        int oldFirst = 0, oldLast = 0;
        zSTRING line;
        // The scan ends as soon as both values are found, at end of file, or on the first failed
        // read.
        while (!(haveFirst && haveLast) && !file->Eof() && file->ReadLine(line) == 0) {
            line.Upper();
            // The line is upper-cased first, so the keywords match in any case. The number is the
            // word PickWord takes at position 3.
            const zSTRING word = line.PickWord(3, " \t");
            if (Contains(line, "*SCENE_FIRSTFRAME")) {
                oldFirst = std::atoi(word.c_str());
                haveFirst = true;
            } else if (Contains(line, "*SCENE_LASTFRAME")) {
                oldLast = std::atoi(word.c_str());
                haveLast = true;
            }
        }
        file->Close();
        // At most one mismatch is reported; a different first frame hides a different last frame.
        if (haveFirst && oldFirst != info.firstFrame)
            g_errorReporter.Report(zERR_ERROR, FormatResString(IDS_MODEL_FILE_OTHER_FIRST_FRAME, info.fileName));
        else if (haveLast && oldLast != info.lastFrame)
            g_errorReporter.Report(zERR_ERROR, FormatResString(IDS_MODEL_FILE_OTHER_LAST_FRAME, info.fileName));
    }
    // The whole text is built in memory before the file is created, so an existing file is
    // replaced only once the text is complete.
    const std::string text = WriteText(proto, info);
    // The file layer reports its own create and write failures.
    if (file->Create() != 0)
        return false;
    const bool written = file->Write(static_cast<const void*>(text.data()), static_cast<long>(text.size())) == 0;
    // A short text is written out only by the close.
    if (file->Close() != 0 || !written)
        return false;
    // A success message carrying just the file name is reported only after the write and the close
    // both succeed.
    g_errorReporter.Report(zERR_MESSAGE, info.fileName);
    return true;
}

// The info has no frames, so WriteText treats this as a mesh export with materials, helper nodes
// and soft skins, using the info's default frame range and fps.
bool zCAscWriter::WritePrototype(zCModelPrototype& proto, const zSTRING& fileName)
{
    zTAscExportInfo info;
    info.fileName = fileName;
    return WriteFile(proto, info);
}

// The order of steps matters. World matrices come before helper nodes, because helpers copy or
// extend them. CalcWorldMatrix and CalcAniMatrices read a parent's results, so parents must come
// before their children in nodeList. Objects are written as prototype nodes, then frills, then
// dummies, then skins.
std::string zCAscWriter::WriteText(zCModelPrototype& proto, const zTAscExportInfo& info)
{
    out.clear();
    indent = 0;
    // Upper case, as the reader forms it: a material's prefix must be taken off in
    // whatever case the file is named, or the name reads back with it twice.
    sceneName = zPATH(info.fileName).GetFilename();
    sceneName.Upper();
    Line("*3DSMAX_ASCIIEXPORT\t110");
    Line("*COMMENT \"[ Tavrelin v" + version + " ] - " + releaseDate + "\"");
    firstFrame = info.firstFrame;
    lastFrame = info.lastFrame;
    // Inclusive count: frames 0 to 9 give 10.
    numFrames = lastFrame - firstFrame + 1;
    // Integer division. An fps of 25 gives 192 ticks per frame, and an fps of 0 gives 1 instead of
    // dividing by zero.
    ticksPerFrame = info.fps != 0 ? 4800 / info.fps : 1;
    WriteScene(static_cast<float>(info.fps));
    // An export with frames writes no material list and no helper nodes or soft skins, only the
    // nodes and their tracks.
    const bool meshExport = info.frames.empty();
    if (meshExport) {
        CollectMaterials(proto);
        WriteMaterialList();
    }
    for (int i = 0; i < proto.nodeList.GetNum(); ++i)
        CalcWorldMatrix(proto, *proto.nodeList[i]);
    if (meshExport) {
        for (int i = 0; i < proto.nodeList.GetNum(); ++i)
            AddDummyNode(proto, *proto.nodeList[i]);
        for (int i = 0; i < proto.nodeList.GetNum(); ++i)
            AddFrillNode(proto, *proto.nodeList[i]);
        for (int i = 0; i < proto.softSkinList.GetNum(); ++i)
            AddSkinNode(proto, *proto.softSkinList[i]);
    }
    // Runs for mesh exports too. There frames is empty, so no node is animated and no
    // *TM_ANIMATION block is written.
    CalcAniMatrices(proto, info.frames);
    for (int i = 0; i < proto.nodeList.GetNum(); ++i)
        WriteObject(proto, *proto.nodeList[i], false);
    for (zCModelNodeRec* node : frillNodes)
        WriteObject(proto, *node, false);
    for (zCModelNodeRec* node : dummyNodes)
        WriteObject(proto, *node, false);
    for (zCModelNodeRec* node : skinNodes)
        WriteObject(proto, *node, true);
    if (meshExport)
        for (int i = 0; i < proto.softSkinList.GetNum(); ++i)
            WriteSoftSkinVerts(proto, *proto.softSkinList[i]);
    // Deletes this write's helper nodes. The text is then moved out, so out must be cleared again
    // by the next call, which it is at the top of this method.
    Clear();
    return std::move(out);
}

// Clears per-write state only; version and releaseDate stay set for the next write.
void zCAscWriter::Clear()
{
    for (zCModelNodeRec* node : frillNodes)
        delete node;
    for (zCModelNodeRec* node : dummyNodes)
        delete node;
    for (zCModelNodeRec* node : skinNodes)
        delete node;
    frillNodes.clear();
    dummyNodes.clear();
    skinNodes.clear();
    aniMatrices.clear();
    materialGroups.clear();
}

void zCAscWriter::WriteScene(float fps)
{
    Open("*SCENE {");
    KeyString("*SCENE_FILENAME", sceneName + ".MAX");
    KeyInt("*SCENE_FIRSTFRAME", firstFrame);
    // An empty or reversed range is written as firstFrame + 101. Example: first 0 and last -1 give
    // *SCENE_LASTFRAME 101.
    KeyInt("*SCENE_LASTFRAME", lastFrame < firstFrame ? firstFrame + 101 : lastFrame);
    KeyFloat("*SCENE_FRAMESPEED", fps);
    KeyInt("*SCENE_TICKSPERFRAME", ticksPerFrame);
    KeyVec3("*SCENE_BACKGROUND_STATIC", zVEC3(0, 0, 0));
    KeyVec3("*SCENE_AMBIENT_STATIC", zVEC3(0.2f, 0.2f, 0.2f));
    Close();
}

// Every mesh, whether a node visual or a soft skin, opens a new group, even one with no textured
// material, and that group then stays empty. Each textured material ends up in at most one group.
// If a mesh uses a material already in another group, the two groups merge. A group's position in
// materialGroups becomes its *MATERIAL number and *MATERIAL_REF.
void zCAscWriter::CollectMaterials(zCModelPrototype& proto)
{
    std::vector<const zCProgMeshProto*> meshes;
    for (int i = 0; i < proto.nodeList.GetNum(); ++i)
        if (auto* mesh = dynamic_cast<const zCProgMeshProto*>(proto.nodeList[i]->visual))
            meshes.push_back(mesh);
    for (int i = 0; i < proto.softSkinList.GetNum(); ++i)
        meshes.push_back(proto.softSkinList[i]);
    materialGroups.clear();
    for (const zCProgMeshProto* mesh : meshes) {
        materialGroups.emplace_back();
        std::size_t current = materialGroups.size() - 1;
        for (int s = 0; s < mesh->GetNumSubMeshes(); ++s) {
            zCMaterial* m = mesh->GetSubMesh(s).material;
            // Untextured materials are never grouped. Their faces get material id -1 in WriteMesh,
            // or the object falls back to a wireframe colour.
            if (!m || !m->GetTexture())
                continue;
            // The group is fetched again on each pass, because an erase in the previous pass may
            // have moved it to another index.
            auto& group = materialGroups[current];
            if (std::find(group.begin(), group.end(), m) != group.end())
                continue;
            // The current group was ruled out just above, so any group found here is a different
            // one.
            std::size_t other = 0;
            while (other < materialGroups.size() &&
                   std::find(materialGroups[other].begin(), materialGroups[other].end(), m) == materialGroups[other].end())
                ++other;
            if (other == materialGroups.size()) {
                group.push_back(m);
                continue;
            }
            // Both groups' materials meet in one mesh: they become one group.
            auto& target = materialGroups[other];
            target.insert(target.end(), group.begin(), group.end());
            materialGroups.erase(materialGroups.begin() + static_cast<long>(current));
            // Erasing the current group shifts later groups down by one. Example: current 3 and
            // other 1 keep 1, while current 1 and other 3 become 2.
            current = other < current ? other : other - 1;
        }
    }
}

// The count includes empty groups, so the indices stay equal to the *MATERIAL_REF values. An empty
// group writes no *MATERIAL block.
void zCAscWriter::WriteMaterialList()
{
    if (materialGroups.empty())
        return;
    Open("*MATERIAL_LIST {");
    KeyInt("*MATERIAL_COUNT", static_cast<int>(materialGroups.size()));
    for (std::size_t i = 0; i < materialGroups.size(); ++i) {
        const int group = static_cast<int>(i);
        const std::size_t n = materialGroups[i].size();
        // A single material is written as a Standard material. Two or more become a
        // Multi/Sub-Object whose sub-material number k is the face id WriteMesh looks up by
        // position in the group.
        if (n == 1) {
            WriteStandardMaterial("*MATERIAL " + Int(group) + " {", group, 0, false);
        } else if (n >= 2) {
            Open("*MATERIAL " + Int(group) + " {");
            KeyString("*MATERIAL_NAME", "Compound Material #" + Int(group + 1));
            KeyString("*MATERIAL_CLASS", "Multi/Sub-Object");
            KeyInt("*NUMSUBMTLS", static_cast<int>(n));
            for (std::size_t k = 0; k < n; ++k)
                WriteStandardMaterial("*SUBMATERIAL " + Int(static_cast<int>(k)) + " {", group,
                                      static_cast<int>(k), true);
            Close();
        }
    }
    Close();
}

// Writes the material at position k of group group. multi only changes the map name. Every value
// except the name, colour and bitmap is fixed.
void zCAscWriter::WriteStandardMaterial(const std::string& header, int group, int k, bool multi)
{
    const zCMaterial& m = *materialGroups[static_cast<std::size_t>(group)][static_cast<std::size_t>(k)];
    std::string name = m.GetObjectName();
    // The match is case-sensitive against the upper-cased scene name. Example: scene HUM_BODY and
    // material HUM_BODY-SKIN give the name SKIN.
    const std::string prefix = sceneName + "-";
    if (name.compare(0, prefix.size(), prefix) == 0)
        name.erase(0, prefix.size());
    const zVEC3 c = Colour(m);
    Open(header);
    KeyString("*MATERIAL_NAME", name);
    KeyString("*MATERIAL_CLASS", "Standard");
    KeyVec3("*MATERIAL_AMBIENT", c);
    KeyVec3("*MATERIAL_DIFFUSE", c);
    KeyVec3("*MATERIAL_SPECULAR", zVEC3(0.9f, 0.9f, 0.9f));
    KeyFloat("*MATERIAL_SHINE", 0.1f);
    KeyFloat("*MATERIAL_SHINESTRENGTH", 0.0f);
    KeyFloat("*MATERIAL_TRANSPARENCY", 0.0f);
    KeyFloat("*MATERIAL_WIRESIZE", 1.0f);
    Line("*MATERIAL_SHADING Blinn");
    KeyFloat("*MATERIAL_XP_FALLOFF", 0.0f);
    KeyFloat("*MATERIAL_SELFILLUM", 0.0f);
    Line("*MATERIAL_FALLOFF In");
    Line("*MATERIAL_XP_TYPE Filter");
    Open("*MAP_DIFFUSE {");
    // Numbers start at 1. Group 2, sub-material 0 gives "Map #3-1", and a single material in group
    // 2 gives "Map #3".
    std::string mapName = "Map #" + Int(group + 1);
    if (multi)
        mapName += "-" + Int(k + 1);
    KeyString("*MAP_NAME", mapName);
    KeyString("*MAP_CLASS", "Bitmap");
    KeyInt("*MAP_SUBNO", 1);
    KeyFloat("*MAP_AMOUNT", 1.0f);
    KeyString("*BITMAP", m.GetTexture() ? std::string(m.GetTexture()->GetObjectName()) : std::string());
    Line("*MAP_TYPE Screen");
    KeyFloat("*UVW_U_OFFSET", 0.0f);
    KeyFloat("*UVW_V_OFFSET", 0.0f);
    KeyFloat("*UVW_U_TILING", 1.0f);
    KeyFloat("*UVW_V_TILING", 1.0f);
    KeyFloat("*UVW_ANGLE", 0.0f);
    KeyFloat("*UVW_BLUR", 1.0f);
    KeyFloat("*UVW_BLUR_OFFSET", 0.0f);
    KeyFloat("*UVW_NOUSE_AMT", 1.0f);
    KeyFloat("*UVW_NOISE_SIZE", 1.0f);
    KeyInt("*UVW_NOISE_LEVEL", 1);
    KeyFloat("*UVW_NOISE_PHASE", 0.0f);
    Line("*BITMAP_FILTER Pyramidal");
    Close();
    Close();
}

// Tries base, base1, base2 and so on, and returns the first name that is used neither by a
// prototype node nor by a helper made earlier in this write. Example: DUMMY taken and DUMMY1 free
// gives DUMMY1. The comparison is exact, including case.
zSTRING zCAscWriter::MakeUniqueHelperNodeName(zCModelPrototype& proto, const char* base) const
{
    for (int n = 0;; ++n) {
        const zSTRING candidate = n == 0 ? zSTRING(base) : zSTRING(std::string(base) + Int(n));
        bool taken = false;
        for (int i = 0; i < proto.nodeList.GetNum() && !taken; ++i)
            taken = proto.nodeList[i]->nodeName == candidate;
        // Helpers made earlier in the same write count too, so two helpers never share a name.
        for (const auto* list : {&skinNodes, &dummyNodes, &frillNodes})
            for (const zCModelNodeRec* node : *list)
                taken = taken || node->nodeName == candidate;
        if (!taken)
            return candidate;
    }
}

// For a child, the world matrix is the parent's world matrix times the local matrix. The parent's
// world matrix must already be set. A root ignores its local translation and takes the prototype's
// rootTranslation instead.
void zCAscWriter::CalcWorldMatrix(zCModelPrototype& proto, zCModelNodeRec& node)
{
    zMAT4 local = node.localMatrix;
    if (node.parent) {
        node.translation = zVEC3(local.m[0][3], local.m[1][3], local.m[2][3]);
        node.worldMatrix = node.parent->worldMatrix * local;
    } else {
        node.translation = proto.rootTranslation;
        local.m[0][3] = node.translation.x;
        local.m[1][3] = node.translation.y;
        local.m[2][3] = node.translation.z;
        node.worldMatrix = local;
    }
}

// Only a leaf node, one with a parent, a name containing BIP01 and no child in nodeList, gets a
// dummy.
void zCAscWriter::AddDummyNode(zCModelPrototype& proto, zCModelNodeRec& node)
{
    if (!node.parent || !Contains(node.nodeName, "BIP01"))
        return;
    for (int i = 0; i < proto.nodeList.GetNum(); ++i)
        if (proto.nodeList[i]->parent == &node)
            return;
    auto* dummy = new zCModelNodeRec();
    dummy->nodeName = MakeUniqueHelperNodeName(proto, "DUMMY");
    dummy->parent = &node;
    const zMAT4& w = node.worldMatrix;
    const zMAT4& pw = node.parent->worldMatrix;
    dummy->worldMatrix = MakeIdentityMatrix();
    // The dummy sits half a bone length beyond the leaf, with no rotation. Example: parent at (0,
    // 0, 0) and node at (0, 10, 0) put the dummy at (0, 15, 0).
    for (int r = 0; r < 3; ++r)
        dummy->worldMatrix.m[r][3] = w.m[r][3] + 0.5f * (w.m[r][3] - pw.m[r][3]);
    dummyNodes.push_back(dummy);
}

// WriteObject writes geometry only for names containing ZM_. A node with a visual but no such name
// therefore gets a ZM_FRILL child that carries the same visual at the node's own world matrix,
// since its local matrix is the identity.
void zCAscWriter::AddFrillNode(zCModelPrototype& proto, zCModelNodeRec& node)
{
    if (!node.visual || Contains(node.nodeName, "ZM_"))
        return;
    auto* frill = new zCModelNodeRec();
    frill->parent = &node;
    frill->SetNodeVisual(node.visual);
    frill->nodeName = MakeUniqueHelperNodeName(proto, "ZM_FRILL");
    frill->localMatrix = MakeIdentityMatrix();
    CalcWorldMatrix(proto, *frill);
    frillNodes.push_back(frill);
}

// The skin's vertex positions are placed in world space by ApplySoftSkin, so the node's identity
// matrices leave them where the weights put them.
void zCAscWriter::AddSkinNode(zCModelPrototype& proto, zCMeshSoftSkin& skin)
{
    auto* node = new zCModelNodeRec();
    node->nodeName = MakeUniqueHelperNodeName(proto, "ZM_SKIN");
    node->parent = proto.SearchNode("BIP01");
    node->SetNodeVisual(&skin);
    node->localMatrix = MakeIdentityMatrix();
    node->worldMatrix = MakeIdentityMatrix();
    node->rotAxis = zVEC3(0, 0, 1);
    skinNodes.push_back(node);
}

// Strips translation, then tries each sign pattern as a scaling on the world matrix. Each result
// goes to a normalized quaternion and back, and the error is the sum of absolute differences over
// all 16 entries. The pattern with the smaller error is kept in scale, which WriteNodeTM and
// WriteTmAnimation use for the same node.
void zCAscWriter::CalcRotAxisAngle(zCModelNodeRec& node)
{
    zMAT4 w = node.worldMatrix;
    for (int r = 0; r < 3; ++r)
        w.m[r][3] = 0.0f;
    // The first pattern keeps the sign of the determinant and the second flips it, so a mirrored
    // matrix can only turn into a rotation with the second.
    const zVEC3 patterns[2] = {zVEC3(-1, 1, -1), zVEC3(-1, -1, -1)};
    float error[2];
    zQUAT q[2];
    for (int s = 0; s < 2; ++s) {
        const zMAT4 m = w * MakeScalingMatrix(patterns[s]);
        q[s].FromMatrix4(m);
        q[s].Normalize();
        zMAT4 rotation = MakeIdentityMatrix();
        q[s].ToMatrix4(rotation);
        error[s] = 0.0f;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                error[s] += std::fabs(m.m[r][c] - rotation.m[r][c]);
    }
    // A tie picks the second pattern.
    const int chosen = error[0] >= error[1] ? 1 : 0;
    scale = patterns[chosen];
    q[chosen].ToAxisAngle(node.rotAxis, node.rotAngle);
}

// TM_ROW0 to TM_ROW3 come from the world matrix turned into the exporter's layout by AscMatToMax.
// The rotation and scale come from CalcRotAxisAngle, which must have run for this node first.
void zCAscWriter::WriteNodeTM(zCModelNodeRec& node)
{
    zMAT4 b = node.worldMatrix;
    AscMatToMax(b);
    zVEC3 pos(node.worldMatrix.m[0][3], node.worldMatrix.m[1][3], node.worldMatrix.m[2][3]);
    AscVecToMax(pos);
    zVEC3 axis = node.rotAxis;
    AscVecToMax(axis);
    // A zero angle has no meaningful axis, so the axis is written as zeros.
    if (node.rotAngle == 0.0f)
        axis = zVEC3(0, 0, 0);
    // In exporter axes the first pattern (-1, 1, -1) is written as (1, 1, 1), and the second (-1,
    // -1, -1) as (1, 1, -1).
    zVEC3 s = scale;
    AscVecToMax(s);
    Open("*NODE_TM {");
    KeyString("*NODE_NAME", MixedCase(node.nodeName));
    const char* rows[4] = {"*TM_ROW0", "*TM_ROW1", "*TM_ROW2", "*TM_ROW3"};
    for (int r = 0; r < 4; ++r)
        KeyVec3(rows[r], zVEC3(b.m[r][0], b.m[r][1], b.m[r][2]));
    KeyVec3("*TM_POS", pos);
    KeyVec3("*TM_ROTAXIS", axis);
    KeyFloat("*TM_ROTANGLE", node.rotAngle);
    KeyVec3("*TM_SCALE", s);
    KeyVec3("*TM_SCALEAXIS", zVEC3(0, 0, 0));
    KeyVec3("*TM_SCALEAXISANG", zVEC3(0, 0, 0));
    Close();
}

// Writes nothing and returns -1 if there is no mesh, no sub-mesh, or no material on sub-mesh 0.
// Otherwise the first textured sub-mesh picks the group, or sub-mesh 0's colour is written as a
// wireframe colour. The result tells WriteMesh which group gives face ids.
int zCAscWriter::WriteMaterialRef(zCModelNodeRec& node)
{
    auto* mesh = dynamic_cast<const zCProgMeshProto*>(node.visual);
    if (!mesh || mesh->GetNumSubMeshes() == 0 || !mesh->GetSubMesh(0).material)
        return -1;
    // Any textured sub-mesh decides the group: going by the first one alone would
    // write a mesh that starts untextured with a plain colour and lose its textures.
    for (int s = 0; s < mesh->GetNumSubMeshes(); ++s) {
        const zCMaterial* m = mesh->GetSubMesh(s).material;
        if (!m || !m->GetTexture())
            continue;
        for (std::size_t g = 0; g < materialGroups.size(); ++g)
            if (std::find(materialGroups[g].begin(), materialGroups[g].end(), m) != materialGroups[g].end()) {
                KeyInt("*MATERIAL_REF", static_cast<int>(g));
                return static_cast<int>(g);
            }
    }
    KeyVec3("*WIREFRAME_COLOR", Colour(*mesh->GetSubMesh(0).material));
    return -1;
}

// Geometry is written only for names containing ZM_; every other node becomes a helper with just
// its matrix and tracks. Each zCProgMeshProto along the visual's chain is one mesh frame. Its
// positions are taken into world space, or rebuilt from bone weights for a skin node.
void zCAscWriter::WriteObject(zCModelPrototype& proto, zCModelNodeRec& node, bool softSkin)
{
    const bool geometry = Contains(node.nodeName, "ZM_");
    Open(geometry ? "*GEOMOBJECT {" : "*HELPEROBJECT {");
    KeyString("*NODE_NAME", MixedCase(node.nodeName));
    if (node.parent)
        KeyString("*NODE_PARENT", MixedCase(node.parent->nodeName));
    CalcRotAxisAngle(node);
    WriteNodeTM(node);
    if (geometry && node.visual) {
        const int group = WriteMaterialRef(node);
        std::vector<const zCProgMeshProto*> chain;
        for (const zCVisual* v = node.visual; v; v = v->GetNextVisual())
            if (auto* mesh = dynamic_cast<const zCProgMeshProto*>(v))
                chain.push_back(mesh);
        std::vector<std::vector<zVEC3>> positions(chain.size());
        for (std::size_t k = 0; k < chain.size(); ++k) {
            for (int i = 0; i < chain[k]->GetNumPositions(); ++i)
                positions[k].push_back(node.worldMatrix * chain[k]->GetPosition(i));
            if (auto* skin = softSkin ? dynamic_cast<const zCMeshSoftSkin*>(chain[k]) : nullptr)
                ApplySoftSkin(proto, *skin, positions[k]);
        }
        // A single mesh is written with texture vertices, and as *MESH_SOFTSKIN when softSkin is
        // set. Several meshes become a mesh animation whose frames carry neither.
        if (chain.size() == 1) {
            WriteMesh(*chain[0], positions[0], group, firstFrame, true, softSkin);
        } else if (chain.size() > 1) {
            // Line is used rather than Open, so the inner meshes keep the object's indent. Frame k
            // is stamped firstFrame + k * ticksPerFrame: first 0 and 192 ticks give 0, 192, 384.
            Line("*MESH_ANIMATION {");
            for (std::size_t k = 0; k < chain.size(); ++k)
                WriteMesh(*chain[k], positions[k], group, firstFrame + static_cast<int>(k) * ticksPerFrame, false,
                          false);
            Line("}");
        }
    }
    WriteTmAnimation(node);
    Close();
}

// Each triangle of each sub-mesh becomes one face whose corners are position indices. A face's
// material id is its material's position in the group: -1 if the material is not in the group, and
// 0 for every face when group is -1.
void zCAscWriter::WriteMesh(const zCProgMeshProto& mesh, const std::vector<zVEC3>& positions, int group, int time,
                            bool withTexVerts, bool softSkin)
{
    struct Face {
        int corner[3];
        zVEC2 uv[3];
        const zCMaterial* material;
    };
    std::vector<Face> faces;
    for (int s = 0; s < mesh.GetNumSubMeshes(); ++s) {
        for (int t = 0; t < mesh.GetCount(s, zPM_TRIANGLES); ++t) {
            Face face{};
            face.material = mesh.GetSubMesh(s).material;
            for (int c = 0; c < 3; ++c) {
                // The triangle index picks a wedge, and the wedge gives both the position index
                // and the texture coordinate of that corner.
                const zTProgMeshWedge wedge = mesh.GetWedge(s, mesh.GetIndex(s, zPM_TRIANGLES, t, c));
                // A corner whose position is not in the list has no vertex.
                face.corner[c] = wedge.position < mesh.GetNumPositions() ? wedge.position : -1;
                face.uv[c] = wedge.texCoord;
            }
            faces.push_back(face);
        }
    }
    const int numVert = static_cast<int>(positions.size());
    const int numFaces = static_cast<int>(faces.size());
    Open(softSkin ? "*MESH_SOFTSKIN {" : "*MESH {");
    KeyInt("*TIMEVALUE", time);
    KeyInt("*MESH_NUMVERTEX", numVert);
    KeyInt("*MESH_NUMFACES", numFaces);
    Open("*MESH_VERTEX_LIST {");
    for (int i = 0; i < numVert; ++i) {
        zVEC3 p = positions[static_cast<std::size_t>(i)];
        AscVecToMax(p);
        KeyIndexVec3("*MESH_VERTEX", i, p);
    }
    Close();
    const std::vector<zCMaterial*>* materials =
        group >= 0 ? &materialGroups[static_cast<std::size_t>(group)] : nullptr;
    Open("*MESH_FACE_LIST {");
    for (int i = 0; i < numFaces; ++i) {
        const Face& f = faces[static_cast<std::size_t>(i)];
        int id = 0;
        if (materials) {
            auto it = std::find(materials->begin(), materials->end(), f.material);
            id = it == materials->end() ? -1 : static_cast<int>(it - materials->begin());
        }
        Line("*MESH_FACE    " + Int(i) + ":    A:    " + Int(f.corner[0]) + " B:    " + Int(f.corner[1]) +
             " C:    " + Int(f.corner[2]) + " AB:    1 BC:    1 CA:    1\t *MESH_SMOOTHING 1 \t*MESH_MTLID " +
             Int(id));
    }
    Close();
    if (withTexVerts) {
        std::vector<zVEC2> tverts;
        std::vector<int> tfaces;
        // Equal coordinates share one entry, found by value: a search through the list
        // would make a large textured mesh take quadratic time.
        std::unordered_map<std::uint64_t, int> known;
        for (const Face& f : faces)
            for (const zVEC2& uv : f.uv) {
                // The key of the first occurrence maps to the next free index. Later equal
                // coordinates reuse it, so tfaces holds three indices per face in face order.
                const auto [at, added] = known.emplace(TexCoordKey(uv), static_cast<int>(tverts.size()));
                if (added)
                    tverts.push_back(uv);
                tfaces.push_back(at->second);
            }
        KeyInt("*MESH_NUMTVERTEX", static_cast<int>(tverts.size()));
        Open("*MESH_TVERTLIST {");
        for (std::size_t j = 0; j < tverts.size(); ++j)
            KeyIndexVec3("*MESH_TVERT", static_cast<int>(j), zVEC3(tverts[j].x, 1.0f - tverts[j].y, 0.0f));
        Close();
        KeyInt("*MESH_NUMTVFACES", numFaces);
        Open("*MESH_TFACELIST {");
        // Face i's corners are entries 3i, 3i+1 and 3i+2 of tfaces.
        for (int i = 0; i < numFaces; ++i)
            Line("*MESH_TFACE " + Int(i) + "\t" + Int(tfaces[3 * i]) + "\t" + Int(tfaces[3 * i + 1]) + "\t" +
                 Int(tfaces[3 * i + 2]));
        Close();
    }
    Close();
}

// Each vertex that has a weight list becomes the sum of weight times the bone's world matrix
// applied to the entry's offset. Example: weights 0.5 and 0.5 with offsets landing at (0, 0, 0)
// and (2, 0, 0) give (1, 0, 0).
void zCAscWriter::ApplySoftSkin(zCModelPrototype& proto, const zCMeshSoftSkin& skin, std::vector<zVEC3>& positions)
{
    std::vector<std::vector<zTSoftSkinWeightEntry>> weights;
    if (!skin.GetWeights(weights))
        return;  // a broken stream leaves the mesh where it stands
    // Vertices beyond the weight list keep their world-transformed mesh position.
    for (std::size_t i = 0; i < positions.size() && i < weights.size(); ++i) {
        zVEC3 p(0, 0, 0);
        // A vertex with an empty list, or whose entries all name no node, ends up at the origin,
        // since p starts at zero. A skipped entry leaves the remaining weights summing to less
        // than their total.
        for (const zTSoftSkinWeightEntry& entry : weights[i]) {
            if (entry.node >= proto.nodeList.GetNum())
                continue;  // no such node: the entry cannot place the vertex
            const zVEC3 q = proto.nodeList[entry.node]->worldMatrix * entry.offset;
            p = zVEC3(p.x + entry.weight * q.x, p.y + entry.weight * q.y, p.z + entry.weight * q.z);
        }
        positions[i] = p;
    }
}

// Writes the skin's node name, the vertex count and then one line per vertex. Each line holds the
// number of entries followed by quoted node name and weight pairs.
void zCAscWriter::WriteSoftSkinVerts(zCModelPrototype& proto, const zCMeshSoftSkin& skin)
{
    const zCModelNodeRec* skinNode = nullptr;
    // The skin node found is the one in skinNodes carrying this skin as its visual. With none, an
    // empty line stands for the name.
    for (const zCModelNodeRec* node : skinNodes)
        if (node->visual == &skin)
            skinNode = node;
    std::vector<std::vector<zTSoftSkinWeightEntry>> weights;
    // Failed weights leave every vertex with a count of 0, so the block still lists each vertex.
    if (!skin.GetWeights(weights))
        weights.clear();
    Line("*MESH_SOFTSKINVERTS {");
    Line(skinNode ? std::string(MixedCase(skinNode->nodeName)) : std::string());
    Line(Int(skin.GetNumPositions()));
    for (int i = 0; i < skin.GetNumPositions(); ++i) {
        std::string entries;
        int count = 0;
        if (static_cast<std::size_t>(i) < weights.size())
            for (const zTSoftSkinWeightEntry& entry : weights[static_cast<std::size_t>(i)]) {
                // An entry naming no node of the model would not read back; it is left out.
                if (entry.node >= proto.nodeList.GetNum())
                    continue;
                entries += "\t\"" + std::string(MixedCase(proto.nodeList[entry.node]->nodeName)) + "\"\t" + Num(entry.weight);
                ++count;
            }
        Line(Int(count) + entries);
    }
    Line("}");
}

// Builds per-frame world matrices only for nodes flagged as animated in at least one frame.
// Parents must come earlier in nodeList, or a child falls back to the parent's static world
// matrix.
void zCAscWriter::CalcAniMatrices(zCModelPrototype& proto, const std::vector<zTAscFrame>& frames)
{
    aniMatrices.clear();
    const int numNodes = proto.nodeList.GetNum();
    for (int i = 0; i < numNodes; ++i) {
        const auto at = static_cast<std::size_t>(i);
        bool animated = false;
        // A frame whose flag list is shorter than the node list counts those nodes as not
        // animated.
        for (const zTAscFrame& frame : frames)
            animated = animated || (at < frame.animated.size() && frame.animated[at] != 0);
        if (!animated)
            continue;
        const zCModelNodeRec* node = proto.nodeList[i];
        // Taken before this node's entry is created. An animated parent supplies one matrix per
        // frame, the same count as this loop.
        auto parentFrames = node->parent ? aniMatrices.find(node->parent) : aniMatrices.end();
        std::vector<zMAT4>& world = aniMatrices[node];
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const zTAscFrame& frame = frames[f];
            // A pose without values for this node holds the bind pose.
            zMAT4 r = node->localMatrix;
            if (at < frame.rotations.size() && at < frame.positions.size()) {
                r = zMAT4();
                frame.rotations[at].ToMatrix4(r);
                r.m[0][3] = frame.positions[at].x;
                r.m[1][3] = frame.positions[at].y;
                r.m[2][3] = frame.positions[at].z;
                r.m[3][3] = 1.0f;
            }
            // A root uses the frame's own matrix directly; unlike CalcWorldMatrix, rootTranslation
            // is not applied.
            if (!node->parent)
                world.push_back(r);
            else if (parentFrames != aniMatrices.end())
                world.push_back(parentFrames->second[f] * r);
            else
                world.push_back(node->parent->worldMatrix * r);
        }
    }
}

// Helper nodes are never in aniMatrices, so only prototype nodes flagged as animated get a
// *TM_ANIMATION block.
void zCAscWriter::WriteTmAnimation(zCModelNodeRec& node)
{
    const auto found = aniMatrices.find(&node);
    if (found == aniMatrices.end())
        return;
    const std::vector<zMAT4>& world = found->second;
    Open("*TM_ANIMATION {");
    KeyString("*NODE_NAME ", MixedCase(node.nodeName));
    // No more samples than the scene's frame count are written, even if more frames were given.
    const int samples = std::min(numFrames, static_cast<int>(world.size()));
    Open("*CONTROL_POS_TRACK {");
    for (int f = 0; f < samples; ++f) {
        const zMAT4& m = world[static_cast<std::size_t>(f)];
        zVEC3 pos(m.m[0][3], m.m[1][3], m.m[2][3]);
        AscVecToMax(pos);
        // The time is ticksPerFrame times the frame index, plus firstFrame. Example: first 10 with
        // 192 ticks gives 394 at f = 2.
        KeyIndexVec3("*CONTROL_POS_SAMPLE", ticksPerFrame * f + firstFrame, pos);
    }
    Close();
    Open("*CONTROL_ROT_TRACK {");
    for (int f = 0; f < samples; ++f) {
        zQUAT q;
        // The sign pattern chosen for the bind pose is applied to every frame before the
        // quaternion is taken, so mirrored poses keep matching it.
        q.FromMatrix4(world[static_cast<std::size_t>(f)] * MakeScalingMatrix(scale));
        q.Normalize();
        zVEC3 axis;
        float angle = 0.0f;
        q.ToAxisAngle(axis, angle);
        AscVecToMax(axis);
        Line("*CONTROL_ROT_SAMPLE " + Int(ticksPerFrame * f + firstFrame) + "\t" + Num(axis.x) + "\t" + Num(axis.y) +
             "\t" + Num(axis.z) + "\t" + Num(angle));
    }
    Close();
    Open("*CONTROL_SCALE_TRACK {");
    zVEC3 s = scale;
    AscVecToMax(s);
    // A single sample at firstFrame holds the converted sign vector, followed by four zeros.
    Line("*CONTROL_SCALE_SAMPLE\t" + Int(firstFrame) + "\t" + Num(s.x) + "\t" + Num(s.y) + "\t" + Num(s.z) +
         "\t0\t0\t0\t0");
    Close();
    Close();
}
