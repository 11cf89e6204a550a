// The ASC reader's file, scene, material, object and mesh parts, and LoadAsc.
#include "zCAscModelReader.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "ModelTools.h"
#include "ResourceIds.h"
#include "ResString.h"
#include "zCBinChunkFile.h"
#include "zCMaterial.h"
#include "zCMesh.h"
#include "zCModelAni.h"
#include "zCModelPrototype.h"
#include "zCObjectFactory.h"
#include "zCPolygon.h"
#include "zCProgMeshProto.h"
#include "zFILE.h"
#include "zPATH.h"

// Per-axis sign of the last *TM_SCALE read: each component is +1 or -1. ReadNodeTM puts it through
// AscVecFromMax and into every node matrix it builds, so a node with no *TM_SCALE line uses the
// value an earlier node left.
zVEC3 g_ascScale(1.0f, 1.0f, 1.0f);
// Counts the *GEOMOBJECT blocks of the current read (helper objects are not counted); each
// reader's constructor sets it back to 0.
int g_ascGeomObjects = 0;

namespace {

// Deeper *SUBMATERIAL nesting than any exporter writes is refused, not recursed into.
constexpr int kMaxMaterialDepth = 32;
// The build flags of an ordinary node mesh's progressive mesh.
constexpr int kNodeMeshBuildFlags = 4;

// Holds a new object's one reference until it is handed on.
template <class T>
struct zTRefHold {
    // The held object, or null once Take has handed it on.
    T* object;
    explicit zTRefHold(T* held) : object(held) {}
    // Releases the one reference only while it is still held, so an early exit between creating an
    // object and handing it on loses nothing.
    ~zTRefHold()
    {
        if (object)
            object->Release();
    }
    // Copying is refused so that one reference can never be released twice.
    zTRefHold(const zTRefHold&) = delete;
    zTRefHold& operator=(const zTRefHold&) = delete;
    // Hands over the reference: the caller now owns it, and the holder's destructor does nothing.
    T* Take()
    {
        T* taken = object;
        object = nullptr;
        return taken;
    }
};

// Takes the three words AscPickWords selects from the start word, the stride and the word mode,
// and parses them as floats for x, y and z in that order.
zVEC3 PickVector(std::string_view line, int first, int stride, zTAscWords mode)
{
    std::string_view words[3];
    AscPickWords(line, first, stride, 3, mode, words);
    return zVEC3(AscFloat(words[0]), AscFloat(words[1]), AscFloat(words[2]));
}

// Worked values: 0.5 gives 127.5, which truncates to 127; 1.2 gives 255; -0.1 gives 0. A NaN also
// gives 0, because !(scaled > 0) holds for it.
std::uint8_t ColorByte(float value)
{
    // Values outside 0..1 are clamped rather than wrapped round the byte.
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : static_cast<std::uint8_t>(static_cast<int>(scaled));
}

// Strips trailing spaces only; tabs and leading spaces stay, so "BIP01 HEAD  " becomes "BIP01
// HEAD".
zSTRING TrimmedRight(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return zSTRING(std::string(text));
}

// Every mesh of a node's chain (morph frames follow the first).
// The first mesh's vertex normals are left alone when a progressive mesh is built
// from it: the build sets its own.
void TransformMeshChain(zCVisual* first, const zMAT4& matrix, bool firstNormals)
{
    // Walks the chain through GetNextVisual; a visual in the chain that is not a zCMesh is passed
    // over untouched.
    for (zCVisual* v = first; v; v = v->GetNextVisual()) {
        auto* mesh = dynamic_cast<zCMesh*>(v);
        if (!mesh)
            continue;
        mesh->TransformVertices(matrix, 1);
        // Chained meshes (morph frames) always get their normals recomputed; the first mesh gets
        // them only when firstNormals is set.
        if (v != first || firstNormals)
            mesh->CalcVertexNormals(zMESH_VERTNORMAL_AVERAGE, 0);
    }
}

} // namespace

// A last frame of -1 is stored as 999999, which ReadScene replaces with the scene's last frame.
// numFrames here is only provisional (first 0 and last -1 give 0); ReadScene sets it again from
// the rebased range.
zCAscModelReader::zCAscModelReader(zCModelPrototype& prototype, zCAscFile& ascFile, int flags, int first, int last)
    : proto(prototype),
      file(ascFile),
      readAni((flags & zASC_READ_ANI) != 0),
      readMesh((flags & zASC_READ_MESH) != 0),
      readTree((flags & zASC_READ_TREE) != 0),
      morph((flags & zASC_READ_MORPH) != 0),
      firstFrame(first),
      lastFrame(last == -1 ? 999999 : last),
      // In 64 bits: a script may name any int as its frames (the scene's range is checked later).
      numFrames(static_cast<int>(std::clamp(static_cast<long long>(last) - first + 1,
                                            static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX))))
{
    // sceneName is the upper-cased file name from zPATH; it prefixes every material name (with
    // "-") and every mesh name (directly) that this reader makes.
    zPATH path(file.Name());
    sceneName = path.GetFilename();
    sceneName.Upper();
    g_ascGeomObjects = 0;
}

zCAscModelReader::~zCAscModelReader()
{
    // Node records keep keyFrames pointers into buffers that keyBuffers owns and that die with
    // this reader, so they are cleared first.
    for (zCNodeTreeEntry* entry : objectEntries) {
        if (entry && entry->data)
            entry->data->keyFrames = nullptr;
    }
    // Skin meshes still waiting for their weights belong to this read alone.
    const int count = proto.auxIndexList.GetNum();
    // Skin meshes still waiting sit at the end of auxIndexList, and each carries a reference
    // FinishMesh added. They are released first and then removed from the end, waitingSkins times.
    for (int i = count - waitingSkins; i < count; ++i)
        proto.auxIndexList[i]->Release();
    for (int i = 0; i < waitingSkins; ++i)
        proto.auxIndexList.RemoveIndex(proto.auxIndexList.GetNum() - 1);
    if (wireMaterial)
        wireMaterial->Release();
    ReleaseMaterialGroups();
}

// Every material in the groups carries one reference from ReadMaterial, either a new object or an
// AddRef on a shared one; each is released once and the groups are emptied.
void zCAscModelReader::ReleaseMaterialGroups()
{
    for (const std::vector<zCMaterial*>& group : materialGroups) {
        for (zCMaterial* material : group)
            material->Release();
    }
    materialGroups.clear();
}

// Reads word 2 of the current line as the count. Callers pass the lines left in the file as max,
// so a count that the file cannot hold fails before anything is reserved or grown from it.
int zCAscModelReader::ReadCount(const char* keyword, zTAscWords mode, int max)
{
    const int count = AscInt(AscPickWord(file.Line(), 2, mode));
    if (count < 0 || count > max)
        file.Fail(IDS_ASC_COUNT_OUT_OF_RANGE, keyword, count, max);
    return count;
}

// Reads the whole file one upper-cased line at a time, sends each top-level block to its reader,
// then builds the ani and finishes the prototype's boxes.
zCModelAni* zCAscModelReader::Read(const zSTRING& aniName)
{
    // A mesh read starts the box inverted at +FLT_MAX/-FLT_MAX so that the first Merge sets it. If
    // nothing is merged, mins.x stays FLT_MAX, and that is caught after the loop.
    if (readMesh) {
        proto.ReleaseSoftSkinList();
        proto.bbox3D.mins = zVEC3(FLT_MAX);
        proto.bbox3D.maxs = zVEC3(-FLT_MAX);
    }
    while (file.ReadUpperLine()) {
        if (file.Has("*3DSMAX_ASCIIEXPORT")) {
            int version = AscInt(AscPickWord(file.Line(), 2, zTAscWords::White));
            // An export version of 200 is treated as 0; any version below 104 gives a warning, and
            // reading still goes on.
            if (version == 200)
                version = 0;
            if (version < 104)
                file.Report(zERR_WARNING, FormatResString(IDS_ASC_FILE_EXPORT_ENGINE, version));
        } else if (file.Has("*COMMENT")) {
            continue;
        }
        if (file.Has("*SCENE")) {
            // A second *SCENE block fails the read, so a frame range that was already rebased is
            // never rebased again.
            if (sceneRead)
                file.Fail(IDS_ASC_REPEATED_KEYWORD, "*SCENE");
            ReadScene();
        } else if (file.Has("*MATERIAL_LIST")) {
            ReadMaterialList();
        } else if (file.Has("*MESH_SOFTSKINVERTS")) {
            ReadSoftSkinVerts();
        } else if (file.Has("*GEOMOBJECT") || file.Has("*HELPEROBJECT")) {
            if (file.Has("*GEOMOBJECT"))
                ++g_ascGeomObjects;
            objectSeen = true;
            // Key tracks and morph frames are counted from the scene's first frame.
            if (!sceneRead && (readAni || morph))
                file.Fail(IDS_ASC_NO_SCENE);
            // Only an object that was kept and had a *TM_ANIMATION block hands back both keys and
            // an entry; anything else plays no part in the ani.
            std::unique_ptr<zTKeys> keys;
            zCNodeTreeEntry* entry = nullptr;
            ReadObject(keys, entry);
            if (!keys || !entry)
                continue;
            // The limit is checked before adding, so at most zASC_MAX_ANI_OBJECTS animated objects
            // are accepted.
            if (static_cast<int>(keyBuffers.size()) == zASC_MAX_ANI_OBJECTS)
                file.Fail(IDS_ASC_TOO_MANY_ANI_OBJECTS, zASC_MAX_ANI_OBJECTS);
            // Each new animated object is compared by node name with every earlier one; a repeated
            // name fails.
            for (const zCNodeTreeEntry* earlier : objectEntries) {
                if (earlier->data->nodeName == entry->data->nodeName)
                    file.Fail(IDS_SAME_NODE_NAME_USED, entry->data->nodeName);
            }
            // The pointer stays valid after the move, because moving the unique_ptr does not move
            // the zTKeys it owns.
            entry->data->keyFrames = keys->data();
            keyBuffers.push_back(std::move(keys));
            objectEntries.push_back(entry);
        }
    }
    // Neither scene nor object: no export at all, and no empty model is to replace an older one.
    if (!sceneRead && (readAni || morph || !objectSeen))
        file.Fail(IDS_ASC_NO_SCENE);
    // A skin mesh whose weights never came cannot become a soft skin.
    while (waitingSkins > 0) {
        // Waiting skins are taken from the end of auxIndexList, newest first, the order in which
        // FinishMesh appended them.
        zCMesh* mesh = proto.auxIndexList[proto.auxIndexList.GetNum() - 1];
        g_errorReporter.Report(zERR_ERROR, FormatResString(IDS_ASC_SKIN_WITHOUT_WEIGHTS, mesh->meshName),
                               file.Name().c_str(), file.LineNumber());
        // The entry is removed before the reader's reference is released, so the list never holds
        // a released mesh.
        proto.auxIndexList.RemoveIndex(proto.auxIndexList.GetNum() - 1);
        --waitingSkins;
        mesh->Release();
    }
    // The material groups are used only while meshes are read, so their references go here, before
    // the ani is built.
    ReleaseMaterialGroups();

    // Key tracks are made relative to their parents before BuildAni samples them.
    MakeKeysParentRelative(&proto.nodeTree, nullptr);
    zCModelAni* ani = readAni ? BuildAni(aniName, sceneFps) : nullptr;
    objectEntries.clear();
    keyBuffers.clear();

    // No mesh was merged (mins.x still FLT_MAX), so the box becomes zero rather than staying
    // inverted.
    if (readMesh && proto.bbox3D.mins.x == FLT_MAX)
        proto.bbox3D.SetZero();
    if (readTree) {
        proto.CalcNodeListChecksum();
        // The boxes are moved so that the root's world position, taken from its *NODE_TM, becomes
        // the origin.
        proto.bbox3D.mins -= proto.rootTranslation;
        proto.bbox3D.maxs -= proto.rootTranslation;
        // Worked example: a box from x -40..40 and y -10..180 gives a collision box of x -20..20,
        // y -7..144 (0.7 times -10, 0.8 times 180), with z halved like x.
        proto.collisionBox = proto.bbox3D;
        proto.collisionBox.mins.x *= 0.5f;
        proto.collisionBox.maxs.x *= 0.5f;
        proto.collisionBox.mins.z *= 0.5f;
        proto.collisionBox.maxs.z *= 0.5f;
        proto.collisionBox.mins.y *= 0.7f;
        proto.collisionBox.maxs.y *= 0.8f;
    }
    return ani;
}

void zCAscModelReader::ReadScene()
{
    sceneRead = true;
    // A frame keyword that is missing leaves its value at -1; a missing first frame therefore
    // shifts every rebased frame up by one.
    int first = -1;
    int last = -1;
    while (file.ReadUpperLine()) {
        const std::string& line = file.Line();
        if (file.Has("*SCENE_FIRSTFRAME"))
            first = AscInt(AscPickWord(line, 3, zTAscWords::Tabs));
        else if (file.Has("*SCENE_LASTFRAME"))
            last = AscInt(AscPickWord(line, 3, zTAscWords::Tabs));
        else if (file.Has("*SCENE_FRAMESPEED"))
            sceneFps = AscFloat(AscPickWord(line, 3, zTAscWords::Tabs));
        else if (file.Has("*SCENE_TICKSPERFRAME"))
            continue;
        else if (file.Has("*SCENE_ENVMAP"))
            file.SkipBlock();
        else if (file.Has("}"))
            break;
    }
    // 999999 is the constructor's mark for "to the scene's end", so the scene's last frame takes
    // its place.
    if (lastFrame == 999999)
        lastFrame = last;
    // In 64 bits: frame numbers near the int limits must not wrap into a valid range.
    const long long rebasedLast = static_cast<long long>(lastFrame) - first;
    const long long rebasedFirst = static_cast<long long>(firstFrame) - first;
    if (rebasedFirst < 0 || rebasedLast < 0 || rebasedLast < rebasedFirst || rebasedLast > 999999)
        file.Fail(IDS_ILLEGAL_FRAME_RANGE_MDS);
    lastFrame = static_cast<int>(rebasedLast);
    firstFrame = static_cast<int>(rebasedFirst);
    numFrames = lastFrame - firstFrame + 1;
    // An animation counts its frames in 16 bits.
    if (readAni && numFrames > 32767)
        file.Fail(IDS_ASC_FRAME_RANGE_TOO_LONG, numFrames);
}

void zCAscModelReader::ReadMaterialList()
{
    // A second material list replaces the first instead of adding to it.
    ReleaseMaterialGroups();
    while (file.ReadUpperLine()) {
        if (file.Has("*MATERIAL_COUNT")) {
            // Only a capacity hint; it is bounded by the lines left in the file, through
            // ReadCount.
            materialGroups.reserve(static_cast<std::size_t>(ReadCount("*MATERIAL_COUNT", zTAscWords::White, file.LinesLeft())));
        } else if (file.Has("*MATERIAL")) {
            // The group is in the list before it fills, so a broken-off read releases it.
            materialGroups.emplace_back();
            // Each *MATERIAL block is one group, whose index is what *MATERIAL_REF names. The
            // group holds the material itself, or, for a multi-material, its sub-materials in the
            // order they are read.
            ReadMaterial(materialGroups.back(), 0);
        } else if (file.Has("}")) {
            break;
        }
    }
}

zCMaterial* zCAscModelReader::ReadMaterial(std::vector<zCMaterial*>& collected, int depth)
{
    // The depth is checked before any line is read, so a deeply nested file fails instead of
    // exhausting the stack.
    if (depth > kMaxMaterialDepth)
        file.Fail(IDS_ASC_NESTED_TOO_DEEP);
    zTRefHold<zCMaterial> mat(nullptr);
    bool found = false;
    bool hasColor = false;
    zVEC3 color;
    // The loop also ends once a shared material is found, because its block has already been
    // skipped.
    while (!found && file.ReadUpperLine()) {
        const std::string& line = file.Line();
        if (file.Has("*MATERIAL_NAME")) {
            // A second name makes the material anew under that name.
            if (mat.object)
                mat.Take()->Release();
            // Example: scene "HUMAN" and name "SKIN" give "HUMAN-SKIN". The scene prefix keeps
            // materials from different files apart.
            zSTRING fullName = sceneName + "-" + zSTRING(std::string(AscQuoted(line)));
            // An existing material of that name is reused with one more reference. Its block is
            // skipped, so this file's colour and maps never overwrite it.
            if (zCMaterial* shared = zCMaterial::FindByName(fullName)) {
                shared->AddRef();
                mat.object = shared;
                found = true;
                file.SkipBlock();
            } else {
                mat.object = new zCMaterial(fullName);
            }
        } else if (file.Has("*MATERIAL_DIFFUSE")) {
            // The colour is only kept here; it is applied at the end, and only to a material made
            // by this read.
            color = PickVector(line, 2, 1, zTAscWords::Vector);
            hasColor = true;
        } else if (file.Has("*MAP_DIFFUSE")) {
            // A map needs a material to bind to, so it must come after *MATERIAL_NAME.
            if (!mat.object)
                file.Fail(IDS_ASC_MAP_BEFORE_NAME);
            ReadMapDiffuse(mat.object);
        } else if (file.Has("*MAP_")) {
            file.SkipBlock();
        } else if (file.Has("*NUMSUBMTLS")) {
            // A multi-material gives only its sub-materials.
            if (mat.object)
                mat.Take()->Release();
        } else if (file.Has("*SUBMATERIAL")) {
            // Sub-materials go straight into the same group, one level deeper; the returned
            // pointer is not needed.
            ReadMaterial(collected, depth + 1);
        } else if (file.Has("{")) {
            file.SkipBlock();
        } else if (file.Has("}")) {
            break;
        }
    }
    // A multi-material, or a block without a name, adds nothing to the group.
    if (!mat.object)
        return nullptr;
    if (!found && hasColor) {
        mat.object->color.r = ColorByte(color.x);
        mat.object->color.g = ColorByte(color.y);
        mat.object->color.b = ColorByte(color.z);
    }
    if (mat.object->GetObjectName().empty())
        file.Fail(IDS_MATERIAL_WITHOUT_NAME);
    // Set on every material added to a group, shared ones included.
    mat.object->SetFlag(zMAT_FLAG_SMOOTH, true);
    // The group now owns the material's reference.
    collected.push_back(mat.Take());
    return collected.back();
}

void zCAscModelReader::ReadMapDiffuse(zCMaterial* material)
{
    while (file.ReadUpperLine()) {
        // *BITMAP_FILTER is tested before *BITMAP; each longer keyword in these readers is tested
        // before the shorter one it begins with.
        if (file.Has("*BITMAP_FILTER"))
            continue;
        if (file.Has("*BITMAP")) {
            std::string_view path = AscQuoted(file.Line());
            // Folders are cut at the last slash of either kind, so "C:\MAPS\SKIN.TGA" binds the
            // texture "SKIN.TGA".
            const std::size_t cut = path.find_last_of("\\/");
            if (cut != std::string_view::npos)
                path.remove_prefix(cut + 1);
            zSTRING textureName{std::string(path)};
            material->BindTexture(textureName);
        } else if (file.Has("}")) {
            break;
        }
    }
}

void zCAscModelReader::ReadObject(std::unique_ptr<zTKeys>& outKeys, zCNodeTreeEntry*& outEntry)
{
    zCModelNodeRec* node = nullptr;
    // Deleted at the end of the call unless it is handed to the prototype's nodeList once the node
    // joins the tree.
    std::unique_ptr<zCModelNodeRec> ownNode;  // a node this object made
    zCNodeTreeEntry* foundEntry = nullptr;
    zCNodeTreeEntry* parentEntry = nullptr;
    zSTRING parentName;
    int materialRef = -1;
    bool skip = false;
    bool skipMesh = !readMesh;
    bool noAni = !readAni;
    bool isSoftSkin = false;
    outKeys.reset();
    outEntry = nullptr;
    // Each object starts without a wire material, so one object's wireframe colour cannot reach
    // the next object's faces.
    if (wireMaterial) {
        wireMaterial->Release();
        wireMaterial = nullptr;
    }
    // Mesh blocks need the object's node, so they fail when they come before *NODE_NAME.
    auto needNode = [&](const char* keyword) -> zCModelNodeRec& {
        if (!node)
            file.Fail(IDS_ASC_BEFORE_NODE_NAME, keyword);
        return *node;
    };

    while (!skip && file.ReadUpperLine()) {
        const std::string& line = file.Line();
        if (file.Has("*NODE_NAME")) {
            // A second name stands for the object's node from then on.
            std::string_view quoted = AscQuoted(line);
            // When the quoted name holds single quotes, only the text between the first pair is
            // used: A'BIP01 HEAD'B gives BIP01 HEAD.
            const std::size_t quote = quoted.find('\'');
            if (quote != std::string_view::npos) {
                quoted.remove_prefix(quote + 1);
                quoted = quoted.substr(0, quoted.find('\''));
            }
            const zSTRING name = TrimmedRight(quoted);
            // A known node takes this object's data, for a mesh or an ani read against an existing
            // hierarchy; in a tree read the same name fails.
            foundEntry = proto.FindNodeListEntry(name, nullptr);
            if (foundEntry) {
                if (readTree)
                    file.Fail(IDS_SAME_NODE_NAME_USED, name);
                ownNode.reset();
                node = foundEntry->data;
                if (foundEntry->parent && foundEntry->parent->data) {
                    parentEntry = foundEntry->parent;
                    parentName = parentEntry->data->nodeName;
                }
            } else {
                ownNode = std::make_unique<zCModelNodeRec>();
                ownNode->nodeName = name;
                node = ownNode.get();
            }
            // BIP01 nodes never take meshes, and their footstep nodes are skipped. ZM_ nodes never
            // take keys, and are skipped when the name starts with '1' or meshes are off. ZS_
            // nodes are kept without meshes. Any other name is skipped, with a warning only above
            // filter level 8.
            const bool bip = name.find("BIP01") != std::string::npos;
            const bool mesh = name.find("ZM_") != std::string::npos;
            if (bip) {
                skipMesh = true;
                if (name.find(" FOOTSTEPS") != std::string::npos || name.find("SCHRITTE") != std::string::npos)
                    skip = true;
            }
            if (mesh) {
                noAni = true;
                if (name[0] == '1' || skipMesh)
                    skip = true;
            }
            if (name.find("ZS_") != std::string::npos) {
                skipMesh = true;
            } else if (!bip && !mesh) {
                skip = true;
                if (g_errorReporter.GetFilterLevel() > 8)
                    file.Report(zERR_WARNING, FormatResString(IDS_SKIPPING_NODE_ILLEGAL_NODE, name));
            }
            // In a read with neither tree nor mesh (keys only), a node the prototype does not have
            // is dropped with a warning.
            if (!skip && !foundEntry && !readTree && !readMesh) {
                file.Report(zERR_WARNING, FormatResString(IDS_SKIPPING_NODE_NODE_CONTAINED, name));
                skip = true;
            }
            // The rest of the object's block is skipped, and the loop ends because skip is now
            // set.
            if (skip)
                file.SkipBlock();
        } else if (file.Has("*NODE_PARENT")) {
            std::string_view quoted = AscQuoted(line);
            quoted = quoted.substr(0, quoted.find('\''));
            parentName = TrimmedRight(quoted);
            // An empty parent name means a root node. A name that is not found leaves parentEntry
            // null but the name set, and that error is reported after the loop.
            parentEntry = parentName.empty() ? nullptr : proto.FindNodeListEntry(parentName, nullptr);
        } else if (file.Has("*NODE_TM")) {
            if (!node)
                file.Fail(IDS_NO_MODEL_NODE);
            const zMAT4 world = ReadNodeTM(*node);
            // The parent's world matrix must already be known, so a parent must come before its
            // children in the file.
            zMAT4 local = parentEntry ? parentEntry->data->worldMatrix.Inverse() * world : world;
            // For a root the world position moves into rootTranslation and the local matrix keeps
            // no translation: a root at (0, 90, 0) gives rootTranslation (0, 90, 0) and a zero
            // local offset.
            if (!parentEntry) {
                proto.rootTranslation = zVEC3(world.m[0][3], world.m[1][3], world.m[2][3]);
                local.m[0][3] = local.m[1][3] = local.m[2][3] = 0.0f;
            }
            node->localMatrix = local;
            node->translation = zVEC3(local.m[0][3], local.m[1][3], local.m[2][3]);
        } else if (file.Has("*MESH_ANIMATION")) {
            if (skipMesh)
                file.SkipBlock();
            else
                ReadMeshAnimation(needNode("*MESH_ANIMATION"), materialRef);
        } else if (file.Has("*MESH_SOFTSKIN") || file.Has("*MESH")) {
            // Once any *MESH_SOFTSKIN block is seen, the object stays a soft skin.
            isSoftSkin = isSoftSkin || file.Has("*MESH_SOFTSKIN");
            if (skipMesh) {
                file.SkipBlock();
                continue;
            }
            zCModelNodeRec& target = needNode("*MESH");
            // The holder drops the reference ReadMesh returned once the mesh has been set as the
            // node's visual.
            zTRefHold<zCMesh> mesh(ReadMesh(target, materialRef));
            target.SetNodeVisual(mesh.object);
        } else if (file.Has("*WIREFRAME_COLOR")) {
            // Only the first wireframe colour of an object is used.
            if (!wireMaterial) {
                wireMaterial = new zCMaterial();
                const zVEC3 color = PickVector(line, 3, 2, zTAscWords::Tabs);
                wireMaterial->color.r = ColorByte(color.x);
                wireMaterial->color.g = ColorByte(color.y);
                wireMaterial->color.b = ColorByte(color.z);
            }
        } else if (file.Has("*TM_ANIMATION")) {
            // ZM_ nodes, and reads without ani, skip their key tracks.
            if (noAni)
                file.SkipBlock();
            else
                outKeys = ReadTmAnimation(node);
        } else if (file.Has("*MATERIAL_REF")) {
            materialRef = AscInt(AscPickWord(line, 2, zTAscWords::White));
        } else if (file.Has("*IK_JOINT") || file.Has("{")) {
            file.SkipBlock();
        } else if (file.Has("}")) {
            break;
        }
    }
    if (!node)
        file.Fail(IDS_ASC_OBJECT_WITHOUT_NAME);

    // FinishMesh gives true when the mesh left the node, either as a waiting skin or moved onto
    // its bone, and the object then drops out like any skipped one.
    if (!skip && !skipMesh)
        skip = FinishMesh(*node, parentEntry, isSoftSkin, outKeys != nullptr);
    // Without the hierarchy, a node the prototype lacks has nowhere to go; ownNode deletes it on
    // return.
    if (!skip && !readTree && ownNode) {
        // Without the hierarchy a node the prototype lacks has nowhere to go.
        skip = true;
    }
    if (skip) {
        outKeys.reset();
        outEntry = nullptr;
    } else if (readTree) {
        // A *NODE_NAME read after a mesh can turn meshes off; a visual set before that is dropped
        // here.
        if (skipMesh && node->visual)
            node->SetNodeVisual(nullptr);
        if (parentEntry) {
            // The node hangs under the parent entry, and its parent field points at the parent's
            // record.
            outEntry = parentEntry->AddChild(node);
            node->parent = parentEntry->data;
        } else if (!parentName.empty()) {
            file.Report(zERR_ERROR, FormatResString(IDS_SKIPPING_NODE_NO_PARENT, node->nodeName));
            outKeys.reset();
        } else {
            outEntry = proto.nodeTree.AddChild(node);
        }
        if (outEntry) {
            // The prototype's node list takes ownership of the new node.
            proto.nodeList.InsertEnd(ownNode.release());
        }
    } else {
        // A read without a tree hands back the existing entry whose node this object filled.
        outEntry = foundEntry;
    }
    if (wireMaterial) {
        wireMaterial->Release();
        wireMaterial = nullptr;
    }
}

zMAT4 zCAscModelReader::ReadNodeTM(zCModelNodeRec& node)
{
    zVEC3 t(0.0f, 0.0f, 0.0f);
    zVEC3 axis(0.0f, 0.0f, 0.0f);
    float angle = 0.0f;
    while (file.ReadUpperLine()) {
        const std::string& line = file.Line();
        // Rows 0 to 2 are ignored; the matrix is rebuilt from the rotation axis and angle, the
        // scale signs and row 3.
        if (file.Has("*TM_ROW0") || file.Has("*TM_ROW1") || file.Has("*TM_ROW2")) {
            continue;
        } else if (file.Has("*TM_ROW3")) {
            t = PickVector(line, 2, 1, zTAscWords::Vector);
        } else if (file.Has("*TM_SCALEAXIS")) {
            continue;
        } else if (file.Has("*TM_SCALE")) {
            const zVEC3 scale = PickVector(line, 2, 1, zTAscWords::Vector);
            // Only the signs count; a zero takes its own sign bit, so 0 does not mirror.
            g_ascScale = zVEC3(std::copysign(1.0f, scale.x), std::copysign(1.0f, scale.y), std::copysign(1.0f, scale.z));
        } else if (file.Has("*TM_ROTAXIS")) {
            axis = PickVector(line, 2, 1, zTAscWords::Vector);
        } else if (file.Has("*TM_ROTANGLE")) {
            angle = AscFloat(AscPickWord(line, 2, zTAscWords::Angle));
        } else if (file.Has("}")) {
            break;
        }
    }
    // A zero axis defines no rotation, so it is replaced by the x axis with angle 0, which gives
    // the identity rotation.
    if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f) {
        axis = zVEC3(1.0f, 0.0f, 0.0f);
        angle = 0.0f;
    }
    axis = AscVecFromMax(axis);
    g_ascScale = AscVecFromMax(g_ascScale);
    t = AscVecFromMax(t);
    // The world matrix is the rotation times the sign scaling, with row 3's translation in the
    // last column, all in the axes AscVecFromMax gives.
    zMAT4 world = MakeRotationMatrix(axis, angle) * MakeScalingMatrix(g_ascScale);
    world.m[0][3] = t.x;
    world.m[1][3] = t.y;
    world.m[2][3] = t.z;
    node.rotAxis = axis;
    node.rotAngle = angle;
    node.worldMatrix = world;
    return world;
}

zCMesh* zCAscModelReader::ReadMesh(zCModelNodeRec& node, int materialRef)
{
    // The mesh is returned with one reference, which the caller owns.
    zTRefHold<zCMesh> mesh(new zCMesh());
    mesh.object->meshName = sceneName + node.nodeName;
    int numVertex = 0;
    int numFaces = 0;
    int numTVertex = 0;
    int numTVFaces = 0;
    std::vector<zTFace> faces;
    std::vector<zVEC2> texVerts;
    while (file.ReadUpperLine()) {
        if (file.Has("*MESH_NUMVERTEX")) {
            numVertex = ReadCount("*MESH_NUMVERTEX", zTAscWords::Blank, file.LinesLeft());
        } else if (file.Has("*MESH_NUMFACES")) {
            numFaces = ReadCount("*MESH_NUMFACES", zTAscWords::Blank, file.LinesLeft());
        } else if (file.Has("*MESH_VERTEX_LIST")) {
            zCMesh& m = *mesh.object;
            // The counts come from the *MESH_NUMVERTEX and *MESH_NUMFACES lines before the lists.
            // Reading stops early at the end of the file, and SkipToBlockEnd consumes any lines
            // the count left over.
            m.GrowVertList(numVertex);
            for (int i = 0; i < numVertex && file.ReadLine(); ++i)
                m.AddVertex(AscVecFromMax(PickVector(file.Line(), 7, 2, zTAscWords::Tabs)));
            file.SkipToBlockEnd();
        } else if (file.Has("*MESH_FACE_LIST")) {
            zCMesh& m = *mesh.object;
            m.GrowPolyList(numFaces);
            faces.reserve(faces.size() + static_cast<std::size_t>(numFaces));
            for (int i = 0; i < numFaces && file.ReadLine(); ++i) {
                const std::string& line = file.Line();
                std::string_view words[3];
                AscPickWords(line, 6, 3, 3, zTAscWords::Corners, words);
                int corner[3];
                for (int k = 0; k < 3; ++k) {
                    corner[k] = AscInt(words[k]);
                    // Corners are checked against the vertices actually added, not against the
                    // declared count.
                    if (corner[k] < 0 || corner[k] >= m.numVert)
                        file.Fail(IDS_ASC_INDEX_OUT_OF_RANGE, "*MESH_FACE", corner[k], m.numVert);
                }
                zCPolygon* poly = m.AddPoly(m.vertList[corner[0]], m.vertList[corner[1]], m.vertList[corner[2]]);
                // Each face keeps its polygon and its material id, for the texture faces and
                // AssignMaterials.
                faces.push_back({poly, AscInt(AscPickWord(line, 18, zTAscWords::FaceMaterial))});
            }
            file.SkipToBlockEnd();
        } else if (file.Has("*MESH_NUMTVERTEX")) {
            numTVertex = ReadCount("*MESH_NUMTVERTEX", zTAscWords::Blank, file.LinesLeft());
        } else if (file.Has("*MESH_NUMTVFACES")) {
            numTVFaces = ReadCount("*MESH_NUMTVFACES", zTAscWords::Blank, file.LinesLeft());
        } else if (file.Has("*MESH_TVERTLIST")) {
            texVerts.reserve(texVerts.size() + static_cast<std::size_t>(numTVertex));
            for (int i = 0; i < numTVertex && file.ReadLine(); ++i) {
                const zVEC3 uvw = PickVector(file.Line(), 7, 2, zTAscWords::Tabs);
                // V is flipped: (0.25, 0.1) becomes (0.25, 0.9).
                texVerts.emplace_back(uvw.x, 1.0f - uvw.y);
            }
            file.SkipToBlockEnd();
        } else if (file.Has("*MESH_TFACELIST")) {
            // Texture faces belong to the faces read before them, one each.
            if (numTVFaces > static_cast<int>(faces.size()))
                file.Fail(IDS_ASC_COUNT_OUT_OF_RANGE, "*MESH_NUMTVFACES", numTVFaces, static_cast<int>(faces.size()));
            const int numTex = static_cast<int>(texVerts.size());
            for (int i = 0; i < numTVFaces && file.ReadLine(); ++i) {
                std::string_view words[3];
                AscPickWords(file.Line(), 7, 2, 3, zTAscWords::Tabs, words);
                int corner[3];
                for (int k = 0; k < 3; ++k) {
                    corner[k] = AscInt(words[k]);
                    // Texture corners are checked against the texture vertices actually read.
                    if (corner[k] < 0 || corner[k] >= numTex)
                        file.Fail(IDS_ASC_INDEX_OUT_OF_RANGE, "*MESH_TFACE", corner[k], numTex);
                }
                faces[static_cast<std::size_t>(i)].poly->SetTexCoords(texVerts[static_cast<std::size_t>(corner[0])],
                                                                      texVerts[static_cast<std::size_t>(corner[1])],
                                                                      texVerts[static_cast<std::size_t>(corner[2])]);
            }
            file.SkipToBlockEnd();
        } else if (file.Has("}")) {
            break;
        }
    }
    AssignMaterials(faces, materialRef);
    mesh.object->ResetLightColors();
    return mesh.Take();
}

void zCAscModelReader::AssignMaterials(std::vector<zTFace>& faces, int materialRef)
{
    const std::vector<zCMaterial*>* group = nullptr;
    // A wire colour takes priority: with a wire material set, no group is used and every face gets
    // that material. A ref of -1, or no groups at all, also leaves the wire material or none.
    if (!wireMaterial && materialRef != -1 && !materialGroups.empty()) {
        if (materialRef < 0 || materialRef >= static_cast<int>(materialGroups.size()))
            file.Fail(IDS_ASC_MATERIAL_REF_PAST_GROUPS, materialRef, static_cast<int>(materialGroups.size()));
        group = &materialGroups[static_cast<std::size_t>(materialRef)];
    }
    for (zTFace& face : faces) {
        zCMaterial* material = wireMaterial;
        if (group && !group->empty()) {
            const int size = static_cast<int>(group->size());
            // An id outside the group falls back to its first material: in a group of 3, id 5
            // takes material 0.
            material = (*group)[static_cast<std::size_t>(face.materialId >= 0 && face.materialId < size ? face.materialId : 0)];
        }
        if (material && face.poly->GetMaterial() != material)
            face.poly->SetMaterial(material);
    }
}

bool zCAscModelReader::FinishMesh(zCModelNodeRec& node, zCNodeTreeEntry* parentEntry, bool isSoftSkin, bool hasKeys)
{
    // A node with no mesh visual has nothing to finish and stays in the tree.
    auto* mesh = dynamic_cast<zCMesh*>(node.visual);
    if (!mesh)
        return false;
    // Only a mesh with polygons and vertices widens the prototype's box.
    if (mesh->numPoly > 0 && mesh->numVert > 0) {
        if (isSoftSkin) {
            // The skin keeps its world-space tree.
            mesh->CalcBBox3D(0);
            proto.bbox3D.Merge(mesh->bbox3D);
        } else {
            // Only the outer box counts here: the tree is built once the mesh is moved
            // into its node's space below.
            zTOrientedBox3D outer;
            outer.BuildTree(*mesh, 1);
            proto.bbox3D.Merge(outer.GetBBox3D());
        }
    }
    mesh->CheckPolyMaterials();
    if (isSoftSkin) {
        // A skin with its own keys is not set aside; it stays on its node in world space.
        if (hasKeys)
            return false;
        // Waits, in world space, for its *MESH_SOFTSKINVERTS block; the node's
        // reference goes with it.
        mesh->AddRef();
        node.SetNodeVisual(nullptr);
        proto.auxIndexList.InsertEnd(mesh);
        ++waitingSkins;
        return true;
    }
    // The mesh is moved from world space into its node's space.
    TransformMeshChain(mesh, node.worldMatrix.Inverse(), morph);
    zCModelNodeRec* parent = parentEntry ? parentEntry->data : nullptr;
    bool consumed = false;
    zCModelNodeRec* owner = &node;
    // A ZM_ mesh without keys under a BIP01 parent that has no visual is moved on into the
    // parent's space by the local matrix, and becomes the parent's visual.
    if (parent && !parent->visual && !hasKeys && node.nodeName.find("ZM_") != std::string::npos &&
        node.nodeName.find("ZS_") == std::string::npos && parent->nodeName.find("BIP01") != std::string::npos) {
        // A mesh hung on a bone becomes the bone's own visual.
        TransformMeshChain(mesh, node.localMatrix, morph);
        owner = parent;
        consumed = true;
    }
    // The prototype's auxObjectList keeps the source mesh alive, whether the mesh itself or a
    // progressive mesh built from it becomes the visual.
    mesh->AddRef();
    proto.auxObjectList.InsertEnd(mesh);
    // A morph read keeps the plain mesh, because its frames are chained to it; any other read uses
    // a progressive mesh built from it.
    if (morph) {
        owner->SetNodeVisual(mesh);
    } else {
        zTRefHold<zCProgMeshProto> pm(new zCProgMeshProto());
        zCProgMeshProto::BuildFromMesh(mesh, pm.object, nullptr, kNodeMeshBuildFlags);
        owner->SetNodeVisual(pm.object);
        if (!consumed)
            return false;
    }
    // The ZM_ node gives up its visual; the true result makes ReadObject drop the node itself.
    if (consumed)
        node.SetNodeVisual(nullptr);
    return consumed;
}

void zCAscModelReader::ReadMeshAnimation(zCModelNodeRec& node, int materialRef)
{
    // The node starts with no visual, so the first frame kept becomes the visual.
    node.SetNodeVisual(nullptr);
    int frame = -1;
    while (file.ReadUpperLine()) {
        if (file.Has("*MESH")) {
            ++frame;
            // Frames count from 0 and are kept only inside the rebased range: with firstFrame 2
            // and lastFrame 4, blocks 0 and 1 are skipped, 2 becomes the visual, 3 and 4 are
            // chained to it, and 5 on are skipped.
            if (frame < firstFrame || frame > lastFrame) {
                file.SkipBlock();
                continue;
            }
            zTRefHold<zCMesh> mesh(ReadMesh(node, materialRef));
            if (!node.visual) {
                node.SetNodeVisual(mesh.object);
            } else {
                // The chain only links its frames; the prototype keeps them alive.
                node.visual->AppendChainedVisual(mesh.object);
                proto.auxObjectList.InsertEnd(mesh.Take());
            }
        } else if (file.Has("}")) {
            break;
        }
    }
}

void zCModelPrototype::LoadAsc(zCModelAni** outAni, const zSTRING& fileName, const zSTRING& aniName, int firstFrame,
                               int lastFrame, int flags, float aniMaxFps)
{
    // The out pointer is null on every early return.
    if (outAni)
        *outAni = nullptr;
    std::unique_ptr<zFILE> input = zMakeFile(fileName);
    if (!input->Exists()) {
        zPATH path(fileName);
        const zSTRING part = path.GetFile();
        // Named where it was looked for: beside the job's folders first, then below the
        // folders a source may lie in.
        const zSTRING first = input->GetFullPath();
        std::vector<zSTRING> folders;
        // When the search gives nonzero, the fatal report names the path tried first and up to two
        // of the folders searched.
        if (SearchModelSource(*input, part, folders) != 0) {
            if (folders.empty())
                g_errorReporter.Report(zERR_FATAL, FormatResString(IDS_ASC_NOT_FOUND, part));
            else if (folders.size() == 1)
                g_errorReporter.Report(zERR_FATAL, FormatResString(IDS_ASC_NOT_FOUND_AT, part, first, folders[0]));
            else
                g_errorReporter.Report(zERR_FATAL, FormatResString(IDS_ASC_NOT_FOUND_AT_EITHER, part, first,
                                                                   folders[0], folders[1]));
        }
    }
    zCAscFile ascFile;
    // When opening or loading fails, the call returns with no ani.
    if (input->Open(false) != 0 || !ascFile.Load(*input, input->GetFullPath())) {
        g_errorReporter.Report(zERR_FATAL, FormatResString(IDS_ASC_NOT_FOUND, fileName));
        return;
    }
    // The source is recorded and closed before parsing; the reader works on ascFile alone.
    RecordSourceRead(*input);
    input->Close();
    input.reset();
    // Set before reading, so that SetSamples resamples this ani to this call's frame-rate limit.
    g_aniMaxFps = aniMaxFps;
    // The reader is destroyed at the end of the call and releases whatever it still holds.
    zCAscModelReader reader(*this, ascFile, flags, firstFrame, lastFrame);
    zCModelAni* ani = reader.Read(aniName);
    if (outAni)
        *outAni = ani;
    // The prototype holds the ani: a stop here leaves nothing to release.
    FinishFileStep();
}
