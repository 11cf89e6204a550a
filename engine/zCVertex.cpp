// The vertex and vertex-feature pools, and the transformed-vertex records.
#include "zCVertex.h"

// Puts a vertex's transform slot back when its per-frame record is reset, and draws zCVertex and
// zCVertexFeature memory from one block pool per type, each made on first use with the size
// zPoolBlockSize gives.
template <>
void zCVolatileMemory<zCVertexTransform>::ResetElement(void* element)
{
    auto* record = static_cast<zCVertexTransform*>(element);
    // A record never bound to a vertex is skipped, and clearing the pointer keeps a second reset
    // from touching the vertex again.
    if (record->vertex)
        record->vertex->ReleaseTransform();
    record->vertex = nullptr;
}

// Its elements are reset through the specialization above.
zCVolatileMemory<zCVertexTransform> g_vertexTransforms(10000);

zCBlockPool& zCVertex::GetPool()
{
    static zCBlockPool pool(static_cast<std::uint32_t>(zPoolBlockSize(sizeof(zCVertex))));
    return pool;
}

void* zCVertex::operator new(std::size_t)
{
    return GetPool().Alloc();
}

void zCVertex::operator delete(void* block) noexcept
{
    GetPool().Free(block);
}

zCBlockPool& zCVertexFeature::GetPool()
{
    static zCBlockPool pool(static_cast<std::uint32_t>(zPoolBlockSize(sizeof(zCVertexFeature))));
    return pool;
}

void* zCVertexFeature::operator new(std::size_t)
{
    return GetPool().Alloc();
}

void zCVertexFeature::operator delete(void* block) noexcept
{
    GetPool().Free(block);
}
