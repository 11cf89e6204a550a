// The blocks of the output-unit library.
#include "zCCSBlock.h"

#include <charconv>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "zCArchiver.h"
#include "zCEventMessage.h"

zCLASS_DEFINITION_ABSTRACT(zCCSBlockBase, zCObject, 0, 0);
zCLASS_DEFINITION(zCCSAtomicBlock, zCCSBlockBase, 0, 0);
zCLASS_DEFINITION(zCCSBlock, zCCSBlockBase, 0, 0);

// Succeeds only when the archive position moved past the read, and the caller then owns the
// returned reference. An entry that moves nothing has any returned object released and gives null
// and false, so the loops that call this stop instead of reading the same place again.
bool ReadCountedObject(zCArchiver& archiver, zCObject*& object)
{
    const int start = archiver.GetPos();
    object = archiver.ReadObject(nullptr);
    if (archiver.GetPos() > start)
        return true;
    if (object)
        object->Release();
    object = nullptr;
    return false;
}

// zCCSBlockBase

zCCSBlockBase::~zCCSBlockBase() = default;

void zCCSBlockBase::Archive(zCArchiver&)
{
}

void zCCSBlockBase::Unarchive(zCArchiver&)
{
}

zCCSBlockBase* zCCSBlockBase::GetChild(int)
{
    // A block with no children stands as its own child for every index.
    return this;
}

zSTRING zCCSBlockBase::GetName()
{
    return zSTRING();
}

void zCCSBlockBase::InsertBlock(zCCSBlockBase*, float)
{
}

// zCCSAtomicBlock

zCCSAtomicBlock::~zCCSAtomicBlock()
{
    // Gives up the message reference through the same path as any replacement.
    SetMessage(nullptr);
}

void zCCSAtomicBlock::SetMessage(zCEventMessage* value)
{
    // AddRef comes before the old Release, so setting the message that is already held never drops
    // its count to zero in between.
    if (value)
        value->AddRef();
    zCEventMessage* old = message;
    message = value;
    if (old)
        old->Release();
}

void zCCSAtomicBlock::Archive(zCArchiver& archiver)
{
    archiver.WriteObject(message);
}

void zCCSAtomicBlock::Unarchive(zCArchiver& archiver)
{
    zCObject* object = archiver.ReadObject(nullptr);
    // Whatever else a damaged archive holds here is dropped.
    SetMessage(dynamic_cast<zCEventMessage*>(object));
    // SetMessage took its own reference, so the read's reference is released here, also when the
    // cast gave null.
    if (object)
        object->Release();
}

// zCCSBlock

zCCSBlock::~zCCSBlock()
{
    ReleaseBlocks();
}

void zCCSBlock::ReleaseBlocks()
{
    // The blocks are moved out before any Release runs, so the member is no longer walked while
    // the children are being released.
    zCArray<zCCSBlockPosition> old(std::move(blocks));
    for (int i = 0; i < old.GetNum(); ++i)
        old[i].block->Release();
}

zCCSBlockBase* zCCSBlock::GetChild(int index)
{
    if (index < 0 || index >= blocks.GetNum())
        return nullptr;
    return blocks[index].block;
}

zSTRING zCCSBlock::GetName()
{
    return blockName;
}

void zCCSBlock::SetName(const zSTRING& value)
{
    blockName = value;
}

bool zCCSBlock::IsWithin(zCCSBlockBase* block) const
{
    // Without recursion and visiting each block once: the blocks of a damaged library
    // may be shared many times over and nested deep.
    std::vector<const zCCSBlock*> open;
    std::unordered_set<const zCCSBlock*> seen;
    if (const auto* first = dynamic_cast<const zCCSBlock*>(block))
        open.push_back(first);
    while (!open.empty()) {
        const zCCSBlock* current = open.back();
        open.pop_back();
        // Reaching this block from the one to be inserted means the insert would close a ring. For
        // example, if A holds B, then B->InsertBlock(A) walks from A, finds its child B, and
        // refuses. Inserting a block into itself is refused the same way.
        if (current == this)
            return true;
        // A block shared by several parents has its children expanded only the first time it is
        // seen.
        if (!seen.insert(current).second)
            continue;
        for (int i = 0; i < current->blocks.GetNum(); ++i) {
            // Only zCCSBlocks are followed, since an atomic block holds no children.
            if (const auto* child = dynamic_cast<const zCCSBlock*>(current->blocks[i].block))
                open.push_back(child);
        }
    }
    return false;
}

void zCCSBlock::InsertBlock(zCCSBlockBase* block, float position)
{
    if (!block || IsWithin(block))
        return;
    blocks.InsertEnd(zCCSBlockPosition(position, block));
    // The list takes a reference of its own, and the caller keeps its reference.
    block->AddRef();
}

void zCCSBlock::Archive(zCArchiver& archiver)
{
    archiver.WriteString("blockName", blockName);
    archiver.WriteInt("numOfBlocks", blocks.GetNum());
    // "subBlock0", "subBlock1", ...: made in place, as ou.bin holds one for every unit.
    char key[32] = "subBlock";
    const std::size_t stem = std::strlen(key);
    for (int i = 0; i < blocks.GetNum(); ++i) {
        *std::to_chars(key + stem, key + sizeof key - 1, i).ptr = '\0';
        archiver.WriteFloat(key, blocks[i].position);
        // The object follows its position with no key, and Unarchive reads the pair in the same
        // order.
        archiver.WriteObject(blocks[i].block);
    }
}

void zCCSBlock::Unarchive(zCArchiver& archiver)
{
    // Releasing first makes a read replace the children instead of appending to them.
    ReleaseBlocks();
    archiver.ReadString("blockName", blockName);
    int count = 0;
    archiver.ReadInt("numOfBlocks", count);
    for (int i = 0; i < count; ++i) {
        float position = 0.0f;
        archiver.ReadFloat(("subBlock" + zSTRING(i)).c_str(), position);
        zCObject* object = nullptr;
        // The read stops at the first entry that does not move the archive, and the children read
        // before it are kept.
        if (!ReadCountedObject(archiver, object))
            break;
        // A damaged archive can refer a block to itself or to one that holds it;
        // InsertBlock refuses such a ring.
        InsertBlock(dynamic_cast<zCCSBlockBase*>(object), position);
        // InsertBlock took its own reference or refused the block; the read's reference is
        // released in either case.
        if (object)
            object->Release();
    }
}
