// The mesh library: building, applying, and its chunks written and read.
#include "zCModelMeshLib.h"

#include <memory>
#include <vector>

#include "IdeServices.h"
#include "JobGlobals.h"
#include "ModelTools.h"
#include "ResourceIds.h"
#include "ResString.h"
#include "zCBinChunkFile.h"
#include "zCMeshSoftSkin.h"
#include "zCModel.h"
#include "zCModelAni.h"
#include "zCModelPrototype.h"
#include "zCModelTexAniState.h"
#include "zCObjectFactory.h"
#include "zCOption.h"
#include "zCProgMeshProto.h"
#include "zERROR.h"
#include "zPATH.h"

// Libraries are found by name through this class's hash table: LoadMeshLib looks up the
// upper-cased base name of a file and reuses a library still alive under it instead of reading the
// file again.
zCLASS_DEFINITION(zCModelMeshLib, zCObject, zCLASS_FLAG_SHARED_OBJECTS, 0);

namespace {

// Node meshes in slots whose names start so are not part of the library.
const char* const kSlotPrefix = "ZS_";

zSTRING BaseNameOf(const zSTRING& path)
{
    return zPATH(path).GetFilename();
}

// The base name of the file a chunk file reads.
zSTRING ReadingBaseName(zCBinChunkFile& file)
{
    // A chunk file with no file open gives an empty name.
    return file.GetFile() ? BaseNameOf(file.GetFile()->GetFullPath()) : zSTRING();
}

// The hierarchy the library is read for: the model's own prototype, else the one given.
zCModelPrototype* TargetPrototype(zCModelPrototype* proto, zCModel* model)
{
    // With a model, proto is ignored: a model whose prototype list is empty yields null, not the
    // proto passed in.
    if (model)
        return model->modelProtoList.GetNum() > 0 ? model->modelProtoList[0] : nullptr;
    return proto;
}

// A skin whose weights or node list name a node past the hierarchy would be indexed
// out of its node list by whoever shows or writes it.
bool SkinFitsNodes(const zCMeshSoftSkin& skin, int numNodes, int& badNode)
{
    // The first index below 0 or at or past numNodes is reported through badNode. For example,
    // with numNodes 10 an entry 10 fails and badNode is 10. With numNodes 0 any listed node fails.
    const zCArray<int>& nodes = skin.GetNodeIndexList();
    for (int i = 0; i < nodes.GetNum(); ++i) {
        if (nodes[i] < 0 || nodes[i] >= numNodes) {
            badNode = nodes[i];
            return false;
        }
    }
    // Weight entries are walked list by list, and the first node index at or past numNodes ends
    // the check.
    std::vector<std::vector<zTSoftSkinWeightEntry>> weights;
    skin.GetWeights(weights);
    for (const auto& entries : weights) {
        for (const zTSoftSkinWeightEntry& entry : entries) {
            if (entry.node >= numNodes) {
                badNode = entry.node;
                return false;
            }
        }
    }
    return true;
}

// Reads the node-mesh chunk after its header; false on failure (reported).
bool ReadNodeMeshes(zCBinChunkFile& file, zCModelPrototype* proto, zCModel* model, zCModelMeshLib* lib,
                    const zSTRING& baseName)
{
    std::uint16_t count = 0;
    if (!file.ReadU16(count))
        return false;
    // Every name takes at least its line feed.
    const long namesRoom = file.GetNextChunkPos() - file.GetFile()->Pos();
    // The check runs before the vector below is sized. A count of 60000 with 300 bytes left in the
    // chunk is rejected rather than allocating 60000 strings and reading into the next chunk.
    if (static_cast<long>(count) > namesRoom) {
        file.ReportDamage(FormatResString(IDS_MESH_LIB_NAMES_DAMAGED, static_cast<int>(count)));
        return false;
    }
    std::vector<zSTRING> names(count);
    for (zSTRING& name : names) {
        if (!file.ReadLine(name))
            return false;
    }
    // Mesh data starts at the next chunk boundary, after any bytes of this chunk that the names
    // did not use.
    file.SkipToNextChunk();

    // Only one of these two is filled: node states when reading for a model, prototype node
    // records otherwise.
    std::vector<zCModelNodeState*> states(count, nullptr);
    std::vector<zCModelNodeRec*> nodes(count, nullptr);
    bool anyFound = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        bool found = false;
        if (model) {
            states[i] = model->SearchNode(names[i]);
            found = states[i] != nullptr;
        } else if (proto) {
            nodes[i] = proto->SearchNode(names[i]);
            found = nodes[i] != nullptr;
        }
        // Only misses before the first hit abort the read. With names A and B, a missing A fails.
        // If A is found and B is missing, reading goes on, and B's mesh is still read so the file
        // stays in step, then dropped.
        if (!found && !anyFound) {
            g_errorReporter.Report(zERR_ERROR, FormatResString(IDS_MESH_ASC_APPLIED_WRONG, baseName, names[i]));
            return false;
        }
        anyFound = anyFound || found;
    }
    // Reserves room for every name, though unmatched names add no entry.
    if (lib)
        lib->nodeMeshList.AllocAbs(count);

    for (std::size_t i = 0; i < names.size(); ++i) {
        // A mesh reader at the end of the file would give an empty mesh.
        if (file.GetBytesLeft() == 0) {
            file.ReportDamage(LoadResString(IDS_DATA_ENDS_EARLY));
            return false;
        }
        // AddNodeMesh takes its own reference, so the one held here can go at the end of each
        // pass. For a name that matched nothing, this is the only reference, and the mesh is freed
        // with it.
        zTObjectRef<zCProgMeshProto> held(static_cast<zCProgMeshProto*>(zCProgMeshProto::classDef.CreateNewInstance()));
        zCProgMeshProto* mesh = held.get();
        if (!mesh->ReadFromChunkFile(file))
            return false;
        // With a library to fill, the meshes go there, whatever the hierarchy is: a
        // library handed over empty would lose them.
        if (model && states[i]) {
            // A node state missing from the model's node list is stored against node 0.
            const int index = model->nodeList.Search(states[i]);
            if (lib)
                lib->AddNodeMesh(index < 0 ? 0 : index, mesh);
            else
                model->SetNodeVisual(states[i], mesh);
        } else if (!model && nodes[i]) {
            if (lib)
                lib->AddNodeMesh(proto->SearchNodeIndex(names[i]), mesh);
            else if (nodes[i]->visual != mesh)
                nodes[i]->SetNodeVisual(mesh);
        }
    }
    return true;
}

// Reads the soft-skin chunk after its header; false on failure (reported).
bool ReadSoftSkins(zCBinChunkFile& file, zCModelPrototype* proto, zCModel* model, zCModelMeshLib* lib,
                   const zSTRING& baseName)
{
    // The checksum comes first and is compared with the target hierarchy's before the count is
    // read.
    std::uint32_t checksum = 0;
    if (!file.ReadU32(checksum))
        return false;
    // Checked for a prototype too: skins made for another hierarchy name other nodes.
    zCModelPrototype* target = TargetPrototype(proto, model);
    // A mismatch is reported but does not end the read. Returning true lets ReadMdmChunks go on
    // with the chunks that follow.
    if (target && checksum != target->nodeChecksum) {
        g_errorReporter.Report(zERR_ERROR, LoadResString(IDS_FILE_NODE_HIERARCHY_INCOMPATIBLE));
        file.SkipToNextChunk();
        return true;
    }
    std::uint16_t count = 0;
    if (!file.ReadU16(count))
        return false;
    file.SkipToNextChunk();
    // Without a target hierarchy numNodes is 0, so any skin naming a node is rejected as damaged.
    const int numNodes = target ? target->nodeList.GetNum() : 0;
    for (int i = 0; i < count; ++i) {
        if (file.GetBytesLeft() == 0) {
            file.ReportDamage(LoadResString(IDS_DATA_ENDS_EARLY));
            return false;
        }
        zTObjectRef<zCMeshSoftSkin> skin(static_cast<zCMeshSoftSkin*>(zCMeshSoftSkin::classDef.CreateNewInstance()));
        if (!skin->ReadFromChunkFile(file))
            return false;
        int badNode = 0;
        if (!SkinFitsNodes(*skin, numNodes, badNode)) {
            file.ReportDamage(FormatResString(IDS_MESH_LIB_SKIN_NODE_DAMAGED, badNode, numNodes));
            return false;
        }
        // Every skin read from this file is named after the file's base name.
        skin->SetObjectName(baseName);
        // The library takes its own reference and the held one is dropped. The model or prototype
        // lists instead take over the held reference through release().
        if (lib)
            lib->AddMeshSoftSkin(skin.get());
        else if (model)
            model->softSkinList.InsertEnd(skin.release());
        else
            proto->softSkinList.InsertEnd(skin.release());
    }
    return true;
}

// The insert list names a file whose path contains the name: it was made in this build.
bool MadeInThisBuild(const zSTRING& fileName)
{
    // Without IDE services no file counts as made in this build.
    zCIdeServices* ide = zGetIdeServices();
    if (!ide)
        return false;
    for (const zSTRING& path : ide->GetInsertFileList()) {
        // This is a substring match, so "HUM.MDM" matches a listed "C:\\OUT\\HUM.MDM", and also
        // "C:\\OUT\\XHUM.MDM".
        if (path.find(fileName) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

zCModelMeshLib::~zCModelMeshLib()
{
    // References are given back first, then the lists' storage is freed.
    ReleaseMeshes();
    nodeMeshList.DeleteList();
    softSkinList.DeleteList();
}

zCModelMeshLib* zCModelMeshLib::Create()
{
    return static_cast<zCModelMeshLib*>(classDef.CreateNewInstance());
}

void zCModelMeshLib::ReleaseMeshes()
{
    // This gives back the references taken in AddNodeMesh and AddMeshSoftSkin, and leaves both
    // lists empty for a rebuild.
    for (int i = 0; i < nodeMeshList.GetNum(); ++i) {
        if (nodeMeshList[i].mesh)
            nodeMeshList[i].mesh->Release();
    }
    nodeMeshList.EmptyList();
    for (int i = 0; i < softSkinList.GetNum(); ++i) {
        if (softSkinList[i])
            softSkinList[i]->Release();
    }
    softSkinList.EmptyList();
}

void zCModelMeshLib::AddNodeMesh(int nodeIndex, zCProgMeshProto* mesh)
{
    // A null mesh is still stored as an entry, without a reference.
    if (mesh)
        mesh->AddRef();
    zTNodeMesh entry;
    entry.mesh = mesh;
    entry.nodeIndex = nodeIndex;
    nodeMeshList.InsertEnd(entry);
}

void zCModelMeshLib::AddMeshSoftSkin(zCMeshSoftSkin* skin)
{
    if (skin)
        skin->AddRef();
    softSkinList.InsertEnd(skin);
}

void zCModelMeshLib::BuildFromPrototype(zCModelPrototype* proto)
{
    // A rebuild starts from empty, giving back whatever the library held before.
    ReleaseMeshes();
    if (!proto)
        return;
    SetObjectName(proto->modelProtoName);
    for (int i = 0; i < proto->nodeList.GetNum(); ++i) {
        const zCModelNodeRec* node = proto->nodeList[i];
        // Node indices stay those of the prototype's node list. Skipped slots leave gaps, and
        // ApplyToPrototype, ApplyToModel and WriteMdmChunks look nodes up by these same indices.
        if (node->nodeName.size() >= 3 && node->nodeName.compare(0, 3, kSlotPrefix) == 0)
            continue;
        // Only progressive meshes are stored; the ASC reader makes nothing else here.
        if (auto* mesh = dynamic_cast<zCProgMeshProto*>(node->visual))
            AddNodeMesh(i, mesh);
    }
    // Space is reserved up front. Each skin is shared with the prototype, and the library takes
    // its own reference.
    softSkinList.AllocAbs(proto->softSkinList.GetNum());
    for (int i = 0; i < proto->softSkinList.GetNum(); ++i)
        AddMeshSoftSkin(proto->softSkinList[i]);
}

void zCModelMeshLib::ApplyToPrototype(zCModelPrototype* proto)
{
    if (!proto)
        return;
    for (int i = 0; i < nodeMeshList.GetNum(); ++i) {
        const zTNodeMesh& entry = nodeMeshList[i];
        // Indices outside this prototype's node list are skipped without a report.
        if (entry.nodeIndex >= 0 && entry.nodeIndex < proto->nodeList.GetNum())
            proto->nodeList[entry.nodeIndex]->SetNodeVisual(entry.mesh);
    }
    for (int i = 0; i < softSkinList.GetNum(); ++i) {
        // The prototype's list gets its own reference, so the library's entry stays valid until
        // ReleaseMeshes.
        softSkinList[i]->AddRef();
        proto->softSkinList.InsertEnd(softSkinList[i]);
    }
}

void zCModelMeshLib::ApplyToModel(zCModel* model)
{
    if (!model)
        return;
    for (int i = 0; i < nodeMeshList.GetNum(); ++i) {
        const zTNodeMesh& entry = nodeMeshList[i];
        // Out-of-range indices are skipped, as in ApplyToPrototype.
        if (entry.nodeIndex >= 0 && entry.nodeIndex < model->nodeList.GetNum())
            model->SetNodeVisual(model->nodeList[entry.nodeIndex], entry.mesh);
    }
    for (int i = 0; i < softSkinList.GetNum(); ++i) {
        // The reference taken here is the one RemoveFromModel gives back.
        softSkinList[i]->AddRef();
        model->softSkinList.InsertEnd(softSkinList[i]);
    }
}

void zCModelMeshLib::RemoveFromModel(zCModel* model)
{
    if (!model)
        return;
    for (int i = 0; i < nodeMeshList.GetNum(); ++i) {
        const zTNodeMesh& entry = nodeMeshList[i];
        if (entry.nodeIndex < 0 || entry.nodeIndex >= model->nodeList.GetNum())
            continue;
        zCModelNodeState* state = model->nodeList[entry.nodeIndex];
        // A node whose visual has been replaced since ApplyToModel keeps the new one.
        if (state->visual == entry.mesh)
            model->SetNodeVisual(state, nullptr);
    }
    for (int i = 0; i < softSkinList.GetNum(); ++i) {
        // Only the first occurrence is removed for each library skin, releasing the reference
        // ApplyToModel added for it.
        const int at = model->softSkinList.Search(softSkinList[i]);
        if (at >= 0) {
            model->softSkinList.RemoveIndex(at);
            softSkinList[i]->Release();
        }
    }
}

std::uint32_t zCModelMeshLib::GetMdmFileVersion()
{
    // Mesh version sits in bits 8 to 23 and 6 in the low byte. The final shift leaves only the
    // skin version's low 8 bits, in bits 24 to 31. For skin 3 and mesh 9 the result is 0x03000906.
    const std::uint32_t skin = static_cast<std::uint32_t>(GetSoftSkinFileVersion()) & 0xFFFF;
    const std::uint32_t mesh = GetMeshFileVersion() & 0xFFFFu;
    return ((skin << 16) | mesh) << 8 | 6;
}

void zCModelMeshLib::WriteMdmChunks(zCBinChunkFile& file, zCModelPrototype* proto, bool thisPlatform)
{
    // Only a convert job switches: files written while decompiling or loading are
    // read again on this platform.
    const bool converting = g_jobMode == zJOB_CONVERT_MODELS && !thisPlatform;
    // The second call after the end chunk switches back. The two calls must stay paired, with no
    // return between them.
    if (converting)
        SwitchPlatform();
    file.StartChunk(zMDM_CHUNK_HEADER);
    file.WriteU32(GetMdmFileVersion());
    file.StartChunk(zMDM_CHUNK_SOURCE);
    // The source stamp names the library's object name with ".ASC".
    WriteSourceStamp(file, GetObjectName() + ".ASC", 0);
    if (nodeMeshList.GetNum() > 0) {
        file.StartChunk(zMDM_CHUNK_NODE_MESHES);
        // The count is stored in 16 bits, as ReadNodeMeshes reads it.
        file.WriteU16(static_cast<std::uint16_t>(nodeMeshList.GetNum()));
        for (int i = 0; i < nodeMeshList.GetNum(); ++i) {
            const int index = nodeMeshList[i].nodeIndex;
            const bool named = proto && index >= 0 && index < proto->nodeList.GetNum();
            // All names are written before any mesh, the order ReadNodeMeshes reads them in. A
            // node index not in proto is written as an empty name.
            file.WriteLine(named ? proto->nodeList[index]->nodeName : zSTRING());
        }
        for (int i = 0; i < nodeMeshList.GetNum(); ++i)
            nodeMeshList[i].mesh->WriteToChunkFile(file);
    }
    if (softSkinList.GetNum() > 0) {
        file.StartChunk(zMDM_CHUNK_SOFT_SKINS);
        // Without a prototype the checksum is written as 0.
        file.WriteU32(proto ? proto->nodeChecksum : 0);
        file.WriteU16(static_cast<std::uint16_t>(softSkinList.GetNum()));
        for (int i = 0; i < softSkinList.GetNum(); ++i)
            softSkinList[i]->WriteToChunkFile(file);
    }
    file.StartChunk(zMDM_CHUNK_END);
    if (converting)
        SwitchPlatform();
}

void zCModelMeshLib::SaveMdm(zCModelPrototype* proto)
{
    const zSTRING name = GetObjectName() + ".MDM";
    const zSTRING path = g_jobDestDir + "_compiled\\" + name;
    zCBinChunkFile file;
    // A non-zero result means the file was not created, and nothing is written.
    if (file.Create(path) != 0)
        return;
    WriteMdmChunks(file, proto);
    // A file that could not be written is not named as made; the file layer said why.
    if (file.Close() != 0)
        return;
    // Only a file closed without error is recorded as made, which is what MadeInThisBuild later
    // looks for.
    RecordInsertFile(path);
    g_errorReporter.Report(zERR_MESSAGE, name);
}

int zCModelMeshLib::ReadMdmChunks(zCBinChunkFile& file, zCModelPrototype* proto, zCModel* model, zCModelMeshLib** out)
{
    zFILE* stream = file.GetFile();
    // The read needs an open file and at least one of proto or model to put the data into.
    if (!stream || !stream->IsOpened() || (!proto && !model))
        return 0;
    const zSTRING baseName = ReadingBaseName(file);
    // Handed over only when the whole file was read.
    zTObjectRef<zCModelMeshLib> held(out ? Create() : nullptr);
    zCModelMeshLib* lib = held.get();
    if (out) {
        *out = nullptr;
        lib->SetObjectName(baseName);
    }
    // On failure the held library, with whatever was read so far, is dropped, and *out stays null.
    auto fail = [] { return 0; };
    auto succeed = [&] {
        if (out)
            *out = held.release();
        return 1;
    };

    // A file that ends without an end chunk still counts as read.
    while (file.GetNextChunkPos() < stream->Size()) {
        std::uint16_t id = 0;
        std::uint32_t length = 0;
        if (!file.ReadChunkHeader(id, length))
            return file.IsDamaged() ? fail() : succeed();
        switch (id) {
        case zMDM_CHUNK_HEADER: {
            std::uint32_t version = 0;
            // Any version other than the one this build writes rejects the whole file.
            if (!file.ReadU32(version) || version != GetMdmFileVersion())
                return fail();
            file.SkipToNextChunk();
            break;
        }
        case zMDM_CHUNK_SOURCE:
            if (!ReadSourceStamp(file))
                return fail();
            file.SkipToNextChunk();
            break;
        case zMDM_CHUNK_NODE_MESHES:
            if (!ReadNodeMeshes(file, proto, model, lib, baseName))
                return fail();
            break;
        case zMDM_CHUNK_SOFT_SKINS:
            if (!ReadSoftSkins(file, proto, model, lib, baseName))
                return fail();
            break;
        case zMDM_CHUNK_END:
            return succeed();
        default:
            // Unknown chunks are skipped, so chunks added later do not stop older readers.
            file.SkipToNextChunk();
            break;
        }
    }
    return succeed();
}

int zCModelMeshLib::LoadMdmFile(const zSTRING& fileName, zCModelPrototype* proto, zCModel* model, zCModelMeshLib** out)
{
    if (!g_options)
        return 0;
    // Compiling reads from the converted-model folder's _compiled subfolder; any other mode reads
    // compiled animations.
    const zSTRING folder = g_jobMode == zJOB_COMPILE_MODELS
                               ? g_options->GetDirString(DIR_CONVERTED_MDL) + "_compiled\\"
                               : g_options->GetDirString(DIR_COMPILED_ANIMS);
    // Checked first so a missing file returns 0 without an open attempt.
    std::unique_ptr<zFILE> probe = zMakeFile(folder + fileName);
    if (!probe->Exists())
        return 0;
    zCBinChunkFile file;
    if (file.Open(folder + fileName) != 0)
        return 0;
    return ReadMdmChunks(file, proto, model, out);
}

int zCModelMeshLib::LoadMeshLib(const zSTRING& fileName, zCModelPrototype* proto, zCModel* model, zCModelMeshLib** out)
{
    // Neither target given means nothing to load into.
    if (!proto && !model)
        return 0;
    const zSTRING base = BaseNameOf(fileName);
    // The lookup uses the upper-cased base name, so "Hum.mdm" and "HUM.MDM" find the same library.
    if (auto* living = static_cast<zCModelMeshLib*>(classDef.SearchHashTable(UpperCopy(base)))) {
        // Only a caller that takes the library takes a reference: applied, its meshes
        // are held by the nodes, and a reference nobody releases would keep the library
        // alive under its name, every later load taking its meshes instead of the file.
        if (out) {
            living->AddRef();
            *out = living;
        } else if (model) {
            living->ApplyToModel(model);
        } else {
            living->ApplyToPrototype(proto);
        }
        return 1;
    }
    // Taken before loading, so a rebuild uses the same hierarchy the file would be checked
    // against.
    zCModelPrototype* rebuildFrom = TargetPrototype(proto, model);
    const bool compiling = g_jobMode == zJOB_COMPILE_MODELS;
    int read = 0;
    // When compiling outside a partial compile, only a file made in this build is read. Any other
    // file is rebuilt from its ASC below.
    if (!compiling || g_partialCompile || MadeInThisBuild(fileName))
        read = LoadMdmFile(fileName, proto, model, out);
    // In a partial compile a file that was read is used as it stands and never rebuilt.
    if (compiling && g_partialCompile && read) {
        // Handed over once the stop poll lets the job go on.
        zTObjectRef<zCModelMeshLib> handed(out ? *out : nullptr);
        FinishFileStep();
        handed.release();
        return 1;
    }
    if (compiling && !read) {
        // After a rebuild the new file is loaded from disk, so the result takes the same path as
        // any read. If that second load fails, 0 is returned.
        if (BuildMdmFromAsc(fileName, rebuildFrom))
            return LoadMdmFile(fileName, proto, model, out);
    }
    return read;
}

int zCModelMeshLib::BuildMdmFromAsc(const zSTRING& fileName, zCModelPrototype* proto)
{
    if (!proto)
        return 0;
    const zSTRING base = UpperCopy(BaseNameOf(fileName));
    // The prototype's meshes are released before LoadAsc fills its nodes again, and
    // BuildFromPrototype then collects them.
    proto->ReleaseMeshes();
    zCModelAni* ani = nullptr;
    proto->LoadAsc(&ani, base + ".asc", fileName, 0, 0, 2, -1.0f);
    // The animation LoadAsc may have made is released when this function returns.
    zTObjectRef<zCModelAni> heldAni(ani);
    zTObjectRef<zCModelMeshLib> lib(Create());
    lib->BuildFromPrototype(proto);
    lib->SetObjectName(base);
    lib->SaveMdm(proto);
    // Returns 1 whatever SaveMdm did. A failed save shows up as the LoadMdmFile after it finding
    // no file.
    return 1;
}
