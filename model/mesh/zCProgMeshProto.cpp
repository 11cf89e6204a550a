// The progressive mesh prototype: its data block, accessors and chunk reader and writer.
#include "zCProgMeshProto.h"

#include <cstring>
#include <unordered_map>
#include <utility>

#include "ErrorBox.h"
#include "JobGlobals.h"
#include "LittleEndian.h"
#include "ModelTools.h"
#include "ResourceIds.h"
#include "ResString.h"
#include "zCArchiver.h"
#include "zCArchiverFactory.h"
#include "zCBinChunkFile.h"
#include "zCFPUControl.h"
#include "zCMaterial.h"
#include "zCMesh.h"
#include "zCPolygon.h"
#include "zCProgMeshBuilder.h"
#include "zERROR.h"

zCLASS_DEFINITION(zCProgMeshProto, zCVisual, zCLASS_FLAG_SHARED_OBJECTS, 0);

// Bytes per element for each sub-mesh array kind, indexed by zTProgMeshArrayKind. Fits and Element
// bound every array with these sizes, and GetIndex uses them to limit which 16-bit parts of an
// element can be read.
const int zPM_ELEMENT_SIZE[zPM_NUM_ARRAY_KINDS] = {6, 24, 4, 2, 16, 2, 4, 6, 4, 4};

namespace {

// Size of one packed position or normal: three 32-bit floats. Positions and normals are not
// sub-mesh arrays, so Element is passed zPM_NUM_ARRAY_KINDS to select this size instead of a table
// entry.
constexpr int kVec3Size = 12;
// Each sub-mesh's array table in the chunk takes 8 bytes per array (a 32-bit offset and a 32-bit
// count, as WriteArray writes them), so 80 bytes covers ten arrays.
constexpr long kSubMeshTableSize = 80;

std::uint32_t s_serialCounter = 0;

// The caller must guarantee 12 readable bytes at the address; Element's bounds check provides this
// for every caller here.
zVEC3 GetVec3(const unsigned char* at)
{
    return zVEC3(zBitsFloat(zGetLE32(at)), zBitsFloat(zGetLE32(at + 4)), zBitsFloat(zGetLE32(at + 8)));
}

// An array fits the block when all its elements lie inside it.
bool Fits(const zTProgMeshArray& array, int elementSize, std::size_t blockSize)
{
    // The sum is widened to 64 bits so it cannot wrap. For example, offset 0xFFFFFFF0 with two
    // 12-byte elements sums to 4294967304, which no block reaches, instead of wrapping round to 8.
    // A zero count fits whenever its offset is at most the block size.
    return array.count >= 0 && static_cast<std::uint64_t>(array.offset) +
                                       static_cast<std::uint64_t>(array.count) * static_cast<std::uint64_t>(elementSize) <=
                                   blockSize;
}

// A count beyond any block comes back as -1, which no block fits.
bool ReadArray(zCBinChunkFile& file, zTProgMeshArray& array)
{
    // The offset is read before the count, the same order WriteArray writes them.
    std::uint32_t count = 0;
    if (!file.ReadU32(array.offset) || !file.ReadU32(count))
        return false;
    array.count = count > 0x7FFFFFFFu ? -1 : static_cast<int>(count);
    return true;
}

void WriteArray(zCBinChunkFile& file, const zTProgMeshArray& array)
{
    // Mirrors ReadArray field for field, so a written table reads back unchanged.
    file.WriteU32(array.offset);
    file.WriteU32(static_cast<std::uint32_t>(array.count));
}

// Releases an archiver however its reading ends.
struct ArchiverHold {
    // May be null, in which case the destructor does nothing.
    zCArchiver* archiver;
    ~ArchiverHold()
    {
        if (archiver)
            archiver->Release();
    }
};

} // namespace

// Each sub-mesh owns one reference to its material. ReadMeshChunk and BuildFrom give the record
// that reference before storing the pointer, and this destructor gives it back.
zTProgMeshSubMesh::~zTProgMeshSubMesh()
{
    if (material)
        material->Release();
}

std::uint16_t GetMeshFileVersion()
{
    // The low byte of g_meshFileVersion goes into the high byte, and the low byte is always 5. For
    // example, g_meshFileVersion 3 gives 0x0305, or 773. ReadFromChunkFile refuses any mesh chunk
    // whose stored version differs from this value.
    return static_cast<std::uint16_t>(((g_meshFileVersion & 0xFF) << 8) | 5);
}

zCProgMeshProto::zCProgMeshProto()
{
    // Serial numbers follow construction order from 0. renderKey keeps the serial in its low bits
    // with the top four bits set, so keys differ as long as serials differ below 2^28.
    serialNumber = s_serialCounter++;
    renderKey = serialNumber | 0xF0000000u;
}

zCProgMeshProto::~zCProgMeshProto() = default;

zCVisual* zCProgMeshProto::LoadVisual(const zSTRING&)
{
    zNotFound("zCProgMeshProto::Load");
}

int zCProgMeshProto::GetNumTriangles() const
{
    // Adds up the stored triangle count of every sub-mesh; with no sub-meshes the result is 0.
    int sum = 0;
    for (const auto& sub : subMeshes)
        sum += sub->arrays[zPM_TRIANGLES].count;
    return sum;
}

void zCProgMeshProto::SetData(std::vector<unsigned char> block, const zTProgMeshArray& positionArray,
                              const zTProgMeshArray& normalArray,
                              std::vector<std::unique_ptr<zTProgMeshSubMesh>> records)
{
    // All four members are replaced together, because array offsets only mean something relative
    // to their own block. Reassigning subMeshes destroys the old records, which releases their
    // materials.
    dataBlock = std::move(block);
    positions = positionArray;
    normals = normalArray;
    subMeshes = std::move(records);
}

const unsigned char* zCProgMeshProto::Element(const zTProgMeshArray& array, zTProgMeshArrayKind kind, int index) const
{
    // The kind zPM_NUM_ARRAY_KINDS selects the 12-byte position and normal element; every other
    // kind takes its size from the table.
    const int size = kind == zPM_NUM_ARRAY_KINDS ? kVec3Size : zPM_ELEMENT_SIZE[kind];
    // The whole array is checked against the block on every lookup, so an array that overruns the
    // block yields null for every index. For example, with count 5, index 5 gives null.
    if (index < 0 || index >= array.count || !Fits(array, size, dataBlock.size()))
        return nullptr;
    return dataBlock.data() + array.offset + static_cast<std::size_t>(index) * static_cast<std::size_t>(size);
}

const unsigned char* zCProgMeshProto::Element(int subMesh, zTProgMeshArrayKind kind, int index) const
{
    // An out-of-range sub-mesh gives null, which the typed getters below turn into
    // default-constructed results.
    if (subMesh < 0 || subMesh >= GetNumSubMeshes())
        return nullptr;
    return Element(subMeshes[static_cast<std::size_t>(subMesh)]->arrays[kind], kind, index);
}

zVEC3 zCProgMeshProto::GetPosition(int index) const
{
    const unsigned char* at = Element(positions, zPM_NUM_ARRAY_KINDS, index);
    // An index outside the position array gives a default zVEC3 rather than failing.
    return at ? GetVec3(at) : zVEC3();
}

zVEC3 zCProgMeshProto::GetNormal(int index) const
{
    const unsigned char* at = Element(normals, zPM_NUM_ARRAY_KINDS, index);
    return at ? GetVec3(at) : zVEC3();
}

void zCProgMeshProto::SetNormal(int index, const zVEC3& normal)
{
    if (!Element(normals, zPM_NUM_ARRAY_KINDS, index))
        return;
    // Element has already bounds-checked this index; the address is worked out the same way
    // Element does, and each component is stored little-endian whatever the host's byte order.
    unsigned char* at = dataBlock.data() + normals.offset + static_cast<std::size_t>(index) * kVec3Size;
    zPutLE32(at, zFloatBits(normal.x));
    zPutLE32(at + 4, zFloatBits(normal.y));
    zPutLE32(at + 8, zFloatBits(normal.z));
}

int zCProgMeshProto::GetCount(int subMesh, zTProgMeshArrayKind kind) const
{
    if (subMesh < 0 || subMesh >= GetNumSubMeshes())
        return 0;
    // Returns the stored count without checking it against the block; an invalid sub-mesh index
    // gives 0.
    return subMeshes[static_cast<std::size_t>(subMesh)]->arrays[kind].count;
}

std::uint16_t zCProgMeshProto::GetIndex(int subMesh, zTProgMeshArrayKind kind, int element, int part) const
{
    const unsigned char* at = Element(subMesh, kind, element);
    // part picks one 16-bit field inside the element, and (part + 1) * 2 must not exceed the
    // element size. A 6-byte element therefore allows parts 0 to 2; any other part gives 0.
    if (!at || part < 0 || (part + 1) * 2 > zPM_ELEMENT_SIZE[kind])
        return 0;
    return zGetLE16(at + part * 2);
}

zTProgMeshWedge zCProgMeshProto::GetWedge(int subMesh, int index) const
{
    zTProgMeshWedge wedge;
    // Reads the layout PackSubMesh writes: normal at byte 0, texture coordinates at 12 and 16, and
    // position index at 20. The last two bytes are written as 0 and are not read back.
    if (const unsigned char* at = Element(subMesh, zPM_WEDGES, index)) {
        wedge.normal = GetVec3(at);
        wedge.texCoord = zVEC2(zBitsFloat(zGetLE32(at + 12)), zBitsFloat(zGetLE32(at + 16)));
        wedge.position = zGetLE16(at + 20);
    }
    return wedge;
}

zTProgMeshLODStep zCProgMeshProto::GetLODStep(int subMesh, int index) const
{
    zTProgMeshLODStep step;
    if (const unsigned char* at = Element(subMesh, zPM_LOD_STEPS, index)) {
        // Two 16-bit counts, read in the order PackSubMesh writes step[0] and step[1].
        step.numTriangles = zGetLE16(at);
        step.numWedges = zGetLE16(at + 2);
    }
    return step;
}

zTPlane3D zCProgMeshProto::GetPlane(int subMesh, int index) const
{
    zTPlane3D plane;
    if (const unsigned char* at = Element(subMesh, zPM_PLANES, index)) {
        // The distance comes before the normal, matching the order PackSubMesh writes a plane.
        plane.distance = zBitsFloat(zGetLE32(at));
        plane.normal = GetVec3(at + 4);
    }
    return plane;
}

float zCProgMeshProto::GetEdgeScore(int subMesh, int index) const
{
    const unsigned char* at = Element(subMesh, zPM_EDGE_SCORES, index);
    // A missing score reads as 0.
    return at ? zBitsFloat(zGetLE32(at)) : 0.0f;
}

bool zCProgMeshProto::ReadFromChunkFile(zCBinChunkFile& file)
{
    zFILE* stream = file.GetFile();
    // Without an open stream the read fails before any chunk is examined.
    if (!stream || !stream->IsOpened())
        return false;
    // Chunks are walked until the next chunk position reaches the stream size, so a stream that
    // ends without an end chunk still returns true.
    while (file.GetNextChunkPos() < stream->Size()) {
        std::uint16_t id = 0;
        std::uint32_t length = 0;
        // A header that cannot be read ends the walk; the result is success unless the chunk file
        // reports damage.
        if (!file.ReadChunkHeader(id, length))
            return !file.IsDamaged();
        if (id == zPM_CHUNK_MESH) {
            std::uint16_t version = 0;
            if (!file.ReadU16(version))
                return false;
            // A version mismatch is reported with the expected value first and the found value
            // second, and the read stops before anything from the chunk is applied.
            if (version != GetMeshFileVersion()) {
                g_errorReporter.Report(zERR_WARNING,
                                       FormatResString(IDS_PROG_MESH_WRONG_VERSION,
                                                       static_cast<int>(GetMeshFileVersion()), static_cast<int>(version)));
                return false;
            }
            // The next chunk's position marks the end of this mesh chunk, and ReadMeshChunk checks
            // its sizes against it.
            if (!ReadMeshChunk(file, file.GetNextChunkPos()))
                return false;
            // Skipping to the next chunk after a successful read also passes over any bytes the
            // reader did not consume.
            file.SkipToNextChunk();
        } else if (id == zPM_CHUNK_END) {
            return true;
        } else {
            // Chunks with an unknown id are skipped over rather than failing the read.
            file.SkipToNextChunk();
        }
    }
    return true;
}

bool zCProgMeshProto::ReadMeshChunk(zCBinChunkFile& file, long chunkEnd)
{
    zFILE* stream = file.GetFile();
    // Reports the damage message through the chunk file and yields false, so each check can fail
    // in a single return.
    auto damaged = [&file](int reason) {
        file.ReportDamage(LoadResString(reason));
        return false;
    };
    // Bytes left in the chunk; this goes negative once the reads have run past its end.
    auto left = [stream, chunkEnd] { return chunkEnd - stream->Pos(); };

    // Everything is read into locals first: a chunk that fails leaves the
    // prototype as it was.
    std::uint32_t size = 0;
    if (!file.ReadU32(size))
        return false;
    // The size is checked against the rest of the chunk before the block is allocated, so a
    // corrupt size cannot request more than the chunk holds. Clamping the remainder to 0 keeps a
    // negative value from becoming a huge unsigned one.
    if (static_cast<std::uint64_t>(size) > static_cast<std::uint64_t>(std::max(0L, left())))
        return damaged(IDS_PROG_MESH_DATA_SIZE_DAMAGED);
    std::vector<unsigned char> block(size);
    if (size > 0 && !file.ReadBytes(block.data(), static_cast<long>(size)))
        return false;

    std::uint8_t count = 0;
    zTProgMeshArray positionArray;
    zTProgMeshArray normalArray;
    // The one-byte sub-mesh count comes first, then the position and normal descriptors; the count
    // is only checked once all three have been read.
    if (!file.ReadU8(count) || !ReadArray(file, positionArray) || !ReadArray(file, normalArray))
        return false;
    if (count > zPM_MAX_SUBMESHES)
        return damaged(IDS_PROG_MESH_SUB_MESH_COUNT_DAMAGED);
    if (!Fits(positionArray, kVec3Size, block.size()) || !Fits(normalArray, kVec3Size, block.size()))
        return damaged(IDS_PROG_MESH_ARRAY_DAMAGED);
    // Each sub-mesh needs 80 bytes of table. For example, 3 sub-meshes need at least 240 bytes
    // left in the chunk before any table is read.
    if (count * kSubMeshTableSize > left())
        return damaged(IDS_PROG_MESH_FIELDS_DAMAGED);
    std::vector<std::unique_ptr<zTProgMeshSubMesh>> records;
    for (int s = 0; s < count; ++s) {
        records.push_back(std::make_unique<zTProgMeshSubMesh>());
        for (int kind = 0; kind < zPM_NUM_ARRAY_KINDS; ++kind) {
            zTProgMeshArray& array = records.back()->arrays[kind];
            if (!ReadArray(file, array))
                return false;
            // Every array of every sub-mesh is validated against the block, so a prototype loaded
            // by this reader never holds an array that reaches past its block.
            if (!Fits(array, zPM_ELEMENT_SIZE[kind], block.size()))
                return damaged(IDS_PROG_MESH_ARRAY_DAMAGED);
        }
    }

    // Starts from the current value, so on zPLATFORM_FIRST_GAME, whose stream holds no flag, the
    // value stays as it was.
    int stored = storedFlag;
    {
        // The archiver reads from the same stream straight after the array tables; hold releases
        // it on every return path in this block.
        ArchiverHold hold{g_archiverFactory.CreateArchiverRead(stream, 2)};
        if (!hold.archiver)
            return damaged(IDS_PROG_MESH_FIELDS_DAMAGED);
        for (auto& record : records) {
            zSTRING name = hold.archiver->ReadString("");
            // A material already known by this name is shared: its reference count is raised, and
            // the serialized copy that follows is skipped if a chunk starts there.
            record->material = zCMaterial::FindByName(name);
            if (record->material) {
                record->material->AddRef();
                if (hold.archiver->ReadChunkStart(""))
                    hold.archiver->SkipOpenChunk();
            } else {
                // Otherwise the serialized object in the stream becomes the record's material, and
                // the record's destructor later releases it.
                zCObject* object = hold.archiver->ReadObject(nullptr);
                record->material = dynamic_cast<zCMaterial*>(object);
                if (!record->material) {
                    // An object of any other class is released and the whole read fails, naming
                    // the material. Records already filled release their materials when the vector
                    // goes out of scope.
                    if (object)
                        object->Release();
                    g_errorReporter.Report(zERR_ERROR, FormatResString(IDS_PROG_MESH_MATERIAL_MISSING, name));
                    return false;
                }
            }
        }
        // The flag is present in the stream only off zPLATFORM_FIRST_GAME, the same condition
        // WriteToChunkFile uses when writing it.
        if (g_platform != zPLATFORM_FIRST_GAME)
            stored = hold.archiver->ReadBool("");
        hold.archiver->Close();
    }
    // The archiver's reads are not bounded one by one, so the chunk end is checked once after it
    // closes.
    if (left() < 0)
        return damaged(IDS_PROG_MESH_FIELDS_DAMAGED);

    zTBBox3D box;
    zTOrientedBox3D tree;
    std::uint32_t lod[4] = {0, 0, 0, 0};
    // The bounding box comes first, then the oriented box, then four LOD parameters stored as raw
    // 32-bit words.
    if (!box.ReadFromChunkFile(file) || !tree.ReadFromChunkFile(file))
        return false;
    for (std::uint32_t& word : lod) {
        if (!file.ReadU32(word))
            return false;
    }
    if (left() < 0)
        return damaged(IDS_PROG_MESH_FIELDS_DAMAGED);

    // The prototype is changed only here, after every part has been read and checked; any earlier
    // return leaves it as it was.
    SetData(std::move(block), positionArray, normalArray, std::move(records));
    storedFlag = stored;
    bbox3D = box;
    obbox3D = std::move(tree);
    // Each stored word is turned back into the float whose bits WriteFloat wrote.
    for (int i = 0; i < 4; ++i)
        lodParams[i] = zBitsFloat(lod[i]);
    return true;
}

bool zCProgMeshProto::WriteToChunkFile(zCBinChunkFile& file)
{
    // Writes fields in the order ReadFromChunkFile and ReadMeshChunk read them: version, block
    // size and bytes, sub-mesh count, position and normal descriptors, the array tables, then the
    // archived materials and flag, the boxes, the LOD values, and finally an empty end chunk.
    file.StartChunk(zPM_CHUNK_MESH);
    file.WriteU16(GetMeshFileVersion());
    file.WriteU32(static_cast<std::uint32_t>(dataBlock.size()));
    file.WriteBytes(dataBlock.data(), static_cast<long>(dataBlock.size()));
    // The count is stored in one byte; the reader refuses counts above zPM_MAX_SUBMESHES.
    file.WriteU8(static_cast<std::uint8_t>(subMeshes.size()));
    WriteArray(file, positions);
    WriteArray(file, normals);
    for (const auto& sub : subMeshes) {
        for (const zTProgMeshArray& array : sub->arrays)
            WriteArray(file, array);
    }

    // Released however the write ends: it holds the materials written.
    zTObjectRef<zCArchiver> archiver(g_archiverFactory.CreateArchiverWrite(file.GetFile(), 0, 0, 3));
    // Without an archiver the material names, material objects and flag are not written, but the
    // boxes and LOD values still follow.
    if (archiver) {
        for (const auto& sub : subMeshes) {
            // Each name is written before its object, so the reader can find a loaded material by
            // name and skip over the object.
            archiver->WriteString("", sub->material ? sub->material->GetObjectName() : zSTRING());
            archiver->WriteObject(sub->material);
        }
        if (g_platform != zPLATFORM_FIRST_GAME) {
            storedFlag = 0;
            archiver->WriteBool("", storedFlag);
        }
        archiver->Close();
    }

    bbox3D.WriteToChunkFile(file);
    obbox3D.WriteToChunkFile(file);
    // The reader reads these back as 32-bit words and reinterprets their bits as floats.
    for (float value : lodParams)
        file.WriteFloat(value);
    // The end chunk is empty; ReadFromChunkFile returns true as soon as it reaches it.
    file.StartChunk(zPM_CHUNK_END);
    file.EndChunk();
    return true;
}

// Building from a mesh.

namespace {

// The 8-bit sub-mesh count and the 16-bit indices and counts of the format.
bool WithinLimit(const zCMesh& mesh, std::size_t count, int limit, int message)
{
    // The count is compared as a size_t, so a large count is not truncated before the check; the
    // report gives the mesh name and the actual count.
    if (count <= static_cast<std::size_t>(limit))
        return true;
    g_errorReporter.Report(zERR_ERROR, FormatResString(message, mesh.meshName, static_cast<int>(count)));
    return false;
}

// The data block, byte-packed little-endian in the order the format keeps.
class BlockWriter {
public:
    // Records the current end of the buffer as the array's offset. The caller must then append
    // exactly count elements of that kind before the next Begin, because each array starts where
    // the previous one ends.
    zTProgMeshArray Begin(int count)
    {
        zTProgMeshArray array;
        array.offset = static_cast<std::uint32_t>(bytes.size());
        array.count = count;
        return array;
    }
    // Negative values are written as zPM_WEDGE_NONE; all other values keep only their low 16 bits.
    void U16(int value) { Put16(static_cast<std::uint16_t>(value < 0 ? zPM_WEDGE_NONE : value)); }
    void F32(float value) { Put32(zFloatBits(value)); }
    void Vec3(const zVEC3& v)
    {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    std::vector<unsigned char> bytes;

private:
    // Byte by byte: a range insert per field costs more than the field.
    void Put16(std::uint16_t value)
    {
        unsigned char b[2];
        zPutLE16(b, value);
        bytes.push_back(b[0]);
        bytes.push_back(b[1]);
    }
    void Put32(std::uint32_t value)
    {
        unsigned char b[4];
        zPutLE32(b, value);
        for (unsigned char c : b)
            bytes.push_back(c);
    }
};

// Appends one sub-mesh's arrays in a fixed kind order, filling each descriptor with Begin just
// before its elements. The spare array is always empty.
void PackSubMesh(BlockWriter& block, const zTProgMeshBuiltSubMesh& sub, zTProgMeshSubMesh& record)
{
    zTProgMeshArray* arrays = record.arrays;
    arrays[zPM_TRIANGLES] = block.Begin(static_cast<int>(sub.triangles.size()));
    for (const auto& tri : sub.triangles)
        for (int w : tri)
            block.U16(w);
    arrays[zPM_WEDGES] = block.Begin(static_cast<int>(sub.wedges.size()));
    for (const auto& wedge : sub.wedges) {
        block.Vec3(wedge.normal);
        block.F32(wedge.texCoord.x);
        block.F32(wedge.texCoord.y);
        block.U16(wedge.position);
        // Pads each wedge to 24 bytes; GetWedge never reads these two bytes.
        block.U16(0);
    }
    arrays[zPM_WEDGE_MAP] = block.Begin(static_cast<int>(sub.wedgeMap.size()));
    for (int w : sub.wedgeMap)
        block.U16(w);
    arrays[zPM_SPARE] = block.Begin(0);
    arrays[zPM_LOD_STEPS] = block.Begin(static_cast<int>(sub.lodSteps.size()));
    for (const auto& step : sub.lodSteps) {
        block.U16(step[0]);
        block.U16(step[1]);
    }
    arrays[zPM_TRIANGLE_PLANES] = block.Begin(static_cast<int>(sub.trianglePlanes.size()));
    for (int p : sub.trianglePlanes)
        block.U16(p);
    arrays[zPM_PLANES] = block.Begin(static_cast<int>(sub.planes.size()));
    for (const auto& plane : sub.planes) {
        block.F32(plane.distance);
        block.Vec3(plane.normal);
    }
    arrays[zPM_TRIANGLE_EDGES] = block.Begin(static_cast<int>(sub.triangleEdges.size()));
    for (const auto& edges : sub.triangleEdges)
        for (int e : edges)
            block.U16(e);
    arrays[zPM_EDGES] = block.Begin(static_cast<int>(sub.edges.size()));
    for (const auto& edge : sub.edges) {
        block.U16(edge[0]);
        block.U16(edge[1]);
    }
    arrays[zPM_EDGE_SCORES] = block.Begin(static_cast<int>(sub.edgeScores.size()));
    for (float score : sub.edgeScores)
        block.F32(score);
}

} // namespace

namespace {

// The mesh's triangles as the builder's input (the first three corners of each
// polygon; texture coordinates (0, 0) where the material has no texture), with the
// distinct materials in first-use order. The vertices' slots hold their indices.
void CollectSource(zCMesh& mesh, zTProgMeshSource& source, std::vector<zCMaterial*>& materials)
{
    // Both outputs are reset first, so nothing from an earlier call survives.
    source = zTProgMeshSource();
    materials.clear();
    mesh.PrepareForEditing();
    source.positions.reserve(static_cast<std::size_t>(mesh.numVert));
    for (int i = 0; i < mesh.numVert; ++i)
        source.positions.push_back(mesh.vertList[i]->position);
    std::unordered_map<zCMaterial*, int> materialIndex;
    source.triangles.reserve(static_cast<std::size_t>(mesh.numPoly));
    for (int j = 0; j < mesh.numPoly; ++j) {
        const zCPolygon* poly = mesh.polyList[j];
        // Polygons with fewer than three corners are dropped; larger polygons contribute only
        // their corners 0 to 2.
        if (poly->numVert < 3)
            continue;
        zCMaterial* material = poly->GetMaterial();
        // emplace inserts only the first time a material is seen, so the mapped value is that
        // material's position in materials. For example, polygons using A, B, A get indices 0, 1,
        // 0. A null material also counts as a key.
        const auto known = materialIndex.emplace(material, static_cast<int>(materials.size()));
        if (known.second)
            materials.push_back(material);
        const bool textured = material && material->GetTexture();
        zTProgMeshSourceTriangle tri;
        tri.material = known.first->second;
        for (int k = 0; k < 3; ++k) {
            // transformSlot holds the index BuildFrom assigned, which ties each corner to an entry
            // in source.positions.
            tri.vertex[k] = poly->vertex[k]->transformSlot;
            // Without feature data the normal and texture coordinate keep their
            // default-constructed values.
            const zCVertexFeature* feature = poly->feature ? poly->feature[k] : nullptr;
            if (feature) {
                tri.normal[k] = feature->normal;
                if (textured)
                    tri.texCoord[k] = feature->texCoord;
            }
        }
        source.triangles.push_back(tri);
    }
    source.numMaterials = static_cast<int>(materials.size());
}

} // namespace

int zCProgMeshProto::BuildFromMesh(zCMesh* source, zCProgMeshProto* target, zCArray<std::uint32_t>* order, int flags)
{
    // A null source or target returns 0 without building anything.
    if (!source || !target)
        return 0;
    return target->BuildFrom(*source, order, flags);
}

int zCProgMeshProto::BuildFrom(zCMesh& mesh, zCArray<std::uint32_t>* order, int flags)
{
    // The whole build runs in double precision; every return below restores the saved control
    // word.
    const std::uint32_t savedWord = g_fpuControl.SaveControlWord();
    g_fpuControl.SetDoublePrecision();

    if (!(flags & zPM_BUILD_KEEP_DEGENERATE))
        mesh.DeleteDegeneratePolys();
    mesh.CalcVertexNormals((flags >> 3) & 1, 0);
    // The boxes are copied after degenerate polygons were deleted and normals recalculated, so
    // they describe the mesh as it is built.
    bbox3D = mesh.bbox3D;
    obbox3D = mesh.obbox3D;
    // The vertices' slots hold their indices while the polygons are read.
    for (int i = 0; i < mesh.numVert; ++i) {
        // Each vertex's transform is released before its slot is reused to hold its own index.
        mesh.vertList[i]->ReleaseTransform();
        mesh.vertList[i]->transformSlot = i;
    }
    zTProgMeshSource source;
    std::vector<zCMaterial*> materials;
    CollectSource(mesh, source, materials);
    // The slots are reset to 0 once the collection is done, so the index values do not linger on
    // the mesh.
    for (int i = 0; i < mesh.numVert; ++i)
        mesh.vertList[i]->transformSlot = 0;

    // The checks short-circuit, so only the first limit exceeded is reported.
    bool fits = WithinLimit(mesh, materials.size(), zPM_MAX_SUBMESHES, IDS_PROG_MESH_TOO_MANY_MATERIALS) &&
                WithinLimit(mesh, source.triangles.size(), zPM_MAX_INDEXED, IDS_PROG_MESH_TOO_MANY_TRIANGLES) &&
                WithinLimit(mesh, source.positions.size(), zPM_MAX_ADDRESSED, IDS_PROG_MESH_TOO_MANY_VERTICES);
    zTProgMeshBuildResult result;
    if (fits) {
        zCProgMeshBuilder::Build(source, flags, result);
        // Once fits is false the remaining checks are skipped, so only one oversized sub-mesh is
        // reported.
        for (const auto& sub : result.subMeshes) {
            fits = fits && WithinLimit(mesh, sub.wedges.size(), zPM_MAX_INDEXED, IDS_PROG_MESH_TOO_MANY_WEDGES) &&
                   WithinLimit(mesh, sub.planes.size(), zPM_MAX_ADDRESSED, IDS_PROG_MESH_TOO_MANY_PLANES) &&
                   WithinLimit(mesh, sub.edges.size(), zPM_MAX_ADDRESSED, IDS_PROG_MESH_TOO_MANY_EDGES);
        }
    }
    // On failure the block and sub-meshes are untouched, but bbox3D and obbox3D already hold the
    // mesh's boxes.
    if (!fits) {
        zCFPUControl::RestoreControlWord(savedWord);
        return 0;
    }

    int numTriangles = 0;
    for (const auto& sub : result.subMeshes)
        numTriangles += static_cast<int>(sub.triangles.size());
    const zTBBox3D& box = bbox3D;
    // The volume is computed in double. For example, a 2 by 3 by 4 box with 48 triangles gives a
    // density of 2; a flat box gives 0 instead of dividing by zero.
    const double volume = (static_cast<double>(box.maxs.z) - box.mins.z) * (static_cast<double>(box.maxs.y) - box.mins.y) *
                          (static_cast<double>(box.maxs.x) - box.mins.x);
    triangleDensity = volume == 0.0 ? 0.0f : static_cast<float>(numTriangles / volume);

    BlockWriter block;
    // Positions and then normals start the block, followed by each sub-mesh's arrays in builder
    // order.
    const zTProgMeshArray positionArray = block.Begin(static_cast<int>(result.positions.size()));
    for (const zVEC3& p : result.positions)
        block.Vec3(p);
    const zTProgMeshArray normalArray = block.Begin(static_cast<int>(result.normals.size()));
    for (const zVEC3& n : result.normals)
        block.Vec3(n);
    std::vector<std::unique_ptr<zTProgMeshSubMesh>> records;
    for (const auto& sub : result.subMeshes) {
        records.push_back(std::make_unique<zTProgMeshSubMesh>());
        PackSubMesh(block, sub, *records.back());
        // sub.material indexes materials in the order CollectSource numbered them; each record
        // takes its own reference, which its destructor releases.
        zCMaterial* material = materials[static_cast<std::size_t>(sub.material)];
        if (material)
            material->AddRef();
        records.back()->material = material;
    }
    SetData(std::move(block.bytes), positionArray, normalArray, std::move(records));

    // The optional order list is emptied and then filled with the builder's vertex order.
    if (order) {
        order->EmptyList();
        for (int vertex : result.order)
            order->InsertEnd(static_cast<std::uint32_t>(vertex));
    }
    zCFPUControl::RestoreControlWord(savedWord);
    return 1;
}
