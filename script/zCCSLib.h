// The output-unit library: the units (named zCCSBlocks) in name order.
#pragma once

#include "zCArray.h"
#include "zCObject.h"

class zCCSBlock;

// Order of the units: byte-wise on the names, a prefix before the longer name; a null
// unit after any other. The arguments point to zCCSBlock pointers.
int CompareOutputUnits(const void* a, const void* b);

class zCCSLib : public zCObject {
    zCLASS_DECLARATION(zCCSLib)

public:
    zCCSLib();
    void Archive(zCArchiver& archiver) override;
    void Unarchive(zCArchiver& archiver) override;
    ~zCCSLib() override;

    // Appends the unit (null is ignored), takes a reference of its own and marks the
    // library changed; the new count.
    int Add(zCCSBlock* unit);
    // Null outside 0..GetNum()-1.
    zCCSBlock* GetItem(int index) const;
    int GetNum() const { return units.GetNum(); }
    // Binary search by name: the index of the first unit of that name, or -1.
    int Find(const zSTRING& name);
    // Releases every unit; the library is unchanged afterwards and holds no damaged read.
    void DeleteAll();

    // A library that is to be written though no unit changed (a compile's, even empty).
    void MarkChanged() { changed = 1; }
    // True when a store has something to write.
    bool NeedsStore() const { return forceStore != 0 || changed != 0; }
    // True when a read since the library was emptied found as many units as its count
    // gave; false for a damaged archive.
    bool WasReadComplete() const { return readComplete; }
    // Units read from a damaged archive, which a store must not put in its place.
    void MarkReadDamaged() { readDamaged = true; }
    bool HoldsDamagedRead() const { return readDamaged; }

private:
    bool readComplete = false;
    bool readDamaged = false;
    // Never set by the toolchain; a store writes when it is set.
    int forceStore = 0;
    int changed = 0;
    zCArraySort<zCCSBlock*> units;
    zCCSBlock* searchKey;
};
