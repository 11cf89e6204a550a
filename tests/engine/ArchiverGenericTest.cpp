// The generic archiver: BINARY archives written and read back byte for byte, object
// references, chunks, ASCII archives read, and damaged archives refused cleanly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ArchiverFixture.h"
#include "ErrorBoxCatcher.h"
#include "FileLayerRoot.h"
#include "FileSandbox.h"
#include "ReporterCapture.h"
#include "zCArchiverFactory.h"
#include "zCArchiverGeneric.h"
#include "zCClassDef.h"
#include "zCObject.h"
#include "zERROR.h"
#include "zFILE_VDFS.h"
#include "zFileSystem.h"

namespace {

// ---- Test classes ----------------------------------------------------------------

class zCTestArcLeaf : public zCObject {
    zCLASS_DECLARATION(zCTestArcLeaf)

public:
    // In BINARY the string goes out null-terminated with no key, as "leaf\0" after the class name
    // in GoldenBody shows.
    void Archive(zCArchiver& arc) override { arc.WriteString("text", text); }
    void Unarchive(zCArchiver& arc) override { arc.ReadString("text", text); }

    zSTRING text;
};

// Every kind of value, a child object and a second pointer that may repeat it.
class zCTestArcItem : public zCObject {
    zCLASS_DECLARATION(zCTestArcItem)

public:
    // Drops the references that SetChild and SetSecond took, or that ReadObject handed over in
    // Unarchive.
    ~zCTestArcItem() override
    {
        if (child)
            child->Release();
        if (second)
            second->Release();
    }
    // BINARY values carry no key names (GoldenBody's 23 value bytes hold none), so Unarchive must
    // read them in this exact order; ASCII entries are found by key instead, in any order.
    void Archive(zCArchiver& arc) override
    {
        arc.WriteByte("byte", byteValue);
        arc.WriteFloat("ratio", ratio);
        arc.WriteBool("flag", flag);
        arc.WriteString("text", text);
        arc.WriteColor("color", color);
        arc.WriteEnum("kind", "A;B;C", kind);
        // sizeof raw is 8 here: two floats written as one raw block.
        arc.WriteRawFloat("raw", raw, sizeof raw);
        arc.WriteObject("child", child);
        arc.WriteObject("second", second);
    }
    void Unarchive(zCArchiver& arc) override
    {
        arc.ReadByte("byte", byteValue);
        arc.ReadFloat("ratio", ratio);
        arc.ReadBool("flag", flag);
        arc.ReadString("text", text);
        arc.ReadColor("color", color);
        arc.ReadEnum("kind", kind);
        arc.ReadRawFloat("raw", raw, sizeof raw);
        // ReadObject returns a reference that the item keeps in child and second; DropSelf gives
        // it back only when the object is this item itself.
        child = DropSelf(arc.ReadObject("child", nullptr));
        second = DropSelf(arc.ReadObject("second", nullptr));
    }
    // A damaged archive may point an object at itself; such a cycle would never be freed.
    zCObject* DropSelf(zCObject* object)
    {
        if (object != this)
            return object;
        // The reference ReadObject took on this object is returned here, so the object's own count
        // is unchanged by the self-pointer.
        object->Release();
        return nullptr;
    }
    // Takes a reference of its own; the caller keeps its reference, and the destructor drops this
    // one.
    void SetChild(zCObject* object)
    {
        if (object)
            object->AddRef();
        child = object;
    }
    void SetSecond(zCObject* object)
    {
        if (object)
            object->AddRef();
        second = object;
    }

    std::uint8_t byteValue = 0;
    float ratio = 0.0f;
    int flag = 0;
    zSTRING text;
    zCOLOR color;
    int kind = 0;
    float raw[2] = {0.0f, 0.0f};
    // Never written by Archive; only zCTestArcCounted reads it, and only from ASCII input.
    int number = 0;
    zCObject* child = nullptr;
    zCObject* second = nullptr;
};

// Reads an int too, which only ASCII archives can hold (BINARY ones are never given ints).
class zCTestArcCounted : public zCTestArcItem {
    zCLASS_DECLARATION(zCTestArcCounted)

public:
    // In kAsciiBody the number entry comes before byte, so this read after the base class's reads
    // relies on ASCII lookup by key.
    void Unarchive(zCArchiver& arc) override
    {
        zCTestArcItem::Unarchive(arc);
        number = arc.ReadInt("number");
    }
};

// Writes a nested chunk that no reader knows, then a value its reader takes.
class zCTestArcPadded : public zCObject {
    zCLASS_DECLARATION(zCTestArcPadded)

public:
    void Archive(zCArchiver& arc) override
    {
        arc.WriteString("name", name);
        // The chunk has version 7 and 99 in its index field, and it stays open until the matching
        // WriteChunkEnd.
        arc.WriteChunkStart("extra", "zCTestArcUnknown", 7, 99);
        arc.WriteString("junk", "not for you");
        arc.WriteChunkEnd();
        arc.WriteString("tail", "tail");
    }
    // Reads only name, leaving the extra chunk and the tail value unread;
    // NestedObjectsAndAnUnknownChunkSkipped checks that the archiver skips the rest of this
    // object's chunk.
    void Unarchive(zCArchiver& arc) override { arc.ReadString("name", name); }

    zSTRING name;
};

// Objects of this class are never archived (class flag bit 1).
class zCTestArcTransient : public zCObject {
    // Has no Archive or Unarchive of its own; NullAndTransientObjectsAreNullChunks shows it
    // written as a null chunk.
    zCLASS_DECLARATION(zCTestArcTransient)
};

zCLASS_DEFINITION(zCTestArcLeaf, zCObject, 0, 1);
// The last argument is the class's own archive version; the sums in kItemVersion and kLeafVersion
// are computed from it and the base class's.
zCLASS_DEFINITION(zCTestArcItem, zCObject, 0, 2);
zCLASS_DEFINITION(zCTestArcCounted, zCTestArcItem, 0, 0);
zCLASS_DEFINITION(zCTestArcPadded, zCObject, 0, 0);
// The third argument holds the class flags, here bit 1.
zCLASS_DEFINITION(zCTestArcTransient, zCObject, 1u << 1, 0);

// Holds one reference and drops it at the end of the scope.
struct Ref {
    // Deleter for Held: gives back one reference in place of delete, and does nothing on null.
    void operator()(zCObject* object) const
    {
        if (object)
            object->Release();
    }
};
template <class T>
using Held = std::unique_ptr<T, Ref>;

template <class T>
Held<T> Make()
{
    // A fresh instance starts with a count of 1 (BinaryGoldenArchive sees 1 after writing), and
    // that reference is the one Held owns.
    return Held<T>(static_cast<T*>(T::classDef.CreateNewInstance()));
}

// The header the fixture's fixed clock and user give.
const std::string kCommonHeader =
    "Tolvan Archive\nver 1\nzCArchiverGeneric\nBINARY\nsaveGame 0\ndate 3.2.2006 9:7:5\nuser tester\nEND\n";

class ArchiverGeneric : public ArchiverFixture {
protected:
    // Installs the default fatal handler for every test; the tests below expect a fatal error to
    // throw zTFatalAbort, which Read catches and ChunkEndWithoutChunkIsFatal checks for.
    void SetUp() override
    {
        ArchiverFixture::SetUp();
        g_errorReporter.SetFatalHandler(&zERROR::DefaultFatalHandler);
    }

    // Writes an archive through the factory; the body is written by `body`.
    std::string Write(const std::function<void(zCArchiver&)>& body, int mode = zARC_MODE_BINARY, int flags = 0)
    {
        {
            // The file lives in an inner scope so that it is destroyed before the sandbox reads
            // out.arc back as bytes.
            zFILE_VDFS file("\\out.arc");
            EXPECT_EQ(file.Create(), 0);
            // Arguments are the file, the mode, 0 and the caller's flags; tests pass
            // zARC_FLAG_NO_DATE when the header must not hold a date or user line.
            zCArchiver* arc = g_archiverFactory.CreateArchiverWrite(&file, mode, 0, flags);
            EXPECT_NE(arc, nullptr);
            // If the body throws, for example ErrorBoxShown from a stubbed method or zTFatalAbort,
            // the archiver is only released and the exception goes on to the test; Close is
            // skipped.
            try {
                body(*arc);
            } catch (...) {
                arc->Release();
                throw;
            }
            // The archiver is closed and released before its file is closed.
            arc->Close();
            arc->Release();
            file.Close();
        }
        return box.Read("out.arc");
    }

    // Reads the bytes as an archive through the factory; true unless a fatal message ended it.
    bool Read(const std::string& bytes, const std::function<void(zCArchiver&)>& body)
    {
        // The bytes are first put into the sandbox as in.arc, then opened through the VDFS layer
        // under a rooted path.
        box.Write("in.arc", bytes);
        zFILE_VDFS file("\\in.arc");
        EXPECT_EQ(file.Open(false), 0);
        zCArchiver* arc = nullptr;
        bool finished = false;
        try {
            // Creating the reader can itself end in a fatal error on a damaged header; in that
            // case arc stays null and finished stays false.
            arc = g_archiverFactory.CreateArchiverRead(&file, 0);
            if (arc)
                body(*arc);
            finished = true;
        } catch (const zTFatalAbort&) {
        }
        // Runs on both paths, so an archiver cut short by a fatal error is still closed and
        // released.
        if (arc) {
            arc->Close();
            arc->Release();
        }
        file.Close();
        return finished;
    }

    // The last error line (a fatal one is followed by the job's summary).
    std::string LastError() const
    {
        const std::vector<std::string> texts = Texts();
        for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
            // rfind with position 0 only matches at the start, so this is a prefix test for
            // "Error: ".
            if (it->rfind("Error: ", 0) == 0)
                return *it;
        }
        return std::string();
    }
};

// The item of the golden archive: every value kind, a child, and the child again.
Held<zCTestArcItem> GoldenItem()
{
    // Reference counts traced: the leaf starts at 1, SetChild and SetSecond raise it to 3, and the
    // local Held drops it to 2 on return, so only the item holds it.
    Held<zCTestArcItem> item = Make<zCTestArcItem>();
    Held<zCTestArcLeaf> leaf = Make<zCTestArcLeaf>();
    leaf->text = "leaf";
    item->byteValue = 0x2A;
    item->ratio = 1.5f;
    item->flag = 1;
    item->text = "a\nb";
    item->color = zCOLOR(1, 2, 3, 4);
    item->kind = 5;
    item->raw[0] = 0.25f;
    item->raw[1] = -2.0f;
    item->SetChild(leaf.get());
    item->SetSecond(leaf.get());
    return item;
}

// Versions are the class's archive-version checksums (2 and 1 over zCObject's 0).
const std::uint16_t kItemVersion = 0xB801;
const std::uint16_t kLeafVersion = 0xFC01;

std::string GoldenBody()
{
    // The item: 26 bytes of chunk start, 23 of values, a 35-byte child and a 19-byte reference.
    return "objects 2        \nEND\n\n" + U32(103) + U16(kItemVersion) + U32(0) +
           std::string("%\0zCTestArcItem\0", 16) +
           std::string("\x2A" "\x00\x00\xC0\x3F" "\x01" "a\nb\0" "\x03\x02\x01\x04" "\x05"
                       "\x00\x00\x80\x3E\x00\x00\x00\xC0",
                       23) +
           U32(35) + U16(kLeafVersion) + U32(1) + std::string("child\0zCTestArcLeaf\0leaf\0", 25) + U32(19) +
           U16(0) + U32(1) + std::string("second\0\xA7\0", 9);
}

// ---- BINARY ----------------------------------------------------------------------

TEST_F(ArchiverGeneric, BinaryGoldenArchive)
{
    Held<zCTestArcItem> item = GoldenItem();
    // WriteObject with no name writes "%" as the chunk name, as the bytes after the item's version
    // and index show.
    const std::string bytes = Write([&](zCArchiver& arc) { arc.WriteObject(item.get()); });
    ASSERT_EQ(zCTestArcItem::classDef.GetArchiveVersionSum(), kItemVersion);
    ASSERT_EQ(zCTestArcLeaf::classDef.GetArchiveVersionSum(), kLeafVersion);
    EXPECT_EQ(bytes, kCommonHeader + GoldenBody());
    // Writing keeps no references behind.
    EXPECT_EQ(item->GetRefCtr(), 1);
    // Two references: the item's child and second fields each hold one, as traced in GoldenItem.
    EXPECT_EQ(item->child->GetRefCtr(), 2);
}

TEST_F(ArchiverGeneric, BinaryReadsTheGoldenArchiveBack)
{
    Held<zCObject> read;
    // Read takes ownership of the returned object through Held, so it is released when the test
    // ends.
    EXPECT_TRUE(Read(kCommonHeader + GoldenBody(), [&](zCArchiver& arc) { read.reset(arc.ReadObject(nullptr)); }));
    auto* item = dynamic_cast<zCTestArcItem*>(read.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->byteValue, 0x2A);
    EXPECT_EQ(item->ratio, 1.5f);
    EXPECT_EQ(item->flag, 1);
    EXPECT_EQ(item->text, "a\nb");  // a line feed inside a string reads back whole
    EXPECT_EQ(item->color, zCOLOR(1, 2, 3, 4));
    EXPECT_EQ(item->kind, 5);
    EXPECT_EQ(item->raw[0], 0.25f);
    EXPECT_EQ(item->raw[1], -2.0f);
    auto* leaf = dynamic_cast<zCTestArcLeaf*>(item->child);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->text, "leaf");
    // The reference yields the same object; each read raised its count, the archiver's went at Close.
    EXPECT_EQ(item->second, item->child);
    EXPECT_EQ(leaf->GetRefCtr(), 2);
    EXPECT_EQ(item->GetRefCtr(), 1);
    // Nothing was logged: no warning and no error came from a well-formed archive.
    EXPECT_TRUE(Texts().empty());
}

TEST_F(ArchiverGeneric, ObjectWrittenTwiceThroughAPointerIsAReference)
{
    Held<zCTestArcLeaf> leaf = Make<zCTestArcLeaf>();
    const std::string bytes = Write([&](zCArchiver& arc) {
        arc.WriteObject("a", leaf.get());
        arc.WriteObject("b", leaf.get());
        arc.WriteObject("c", *leaf);  // through a reference: always in full, under a new index
        arc.WriteObject("d", leaf.get());
    });
    const std::uint16_t version = kLeafVersion;
    // Worked layout: "a" is full at index 0, "b" refers to index 0, "c" is full again at index 1
    // and "d" refers to index 1, so two objects are counted; full chunks are 27 = 10 + 17 bytes
    // and references 14 = 10 + 4.
    const std::string body = "objects 2        \nEND\n\n" + U32(27) + U16(version) + U32(0) +
                             std::string("a\0zCTestArcLeaf\0\0", 17) + U32(14) + U16(0) + U32(0) +
                             std::string("b\0\xA7\0", 4) + U32(27) + U16(version) + U32(1) +
                             std::string("c\0zCTestArcLeaf\0\0", 17) + U32(14) + U16(0) + U32(1) +
                             std::string("d\0\xA7\0", 4);
    EXPECT_EQ(bytes, kCommonHeader + body);

    std::vector<zCObject*> read;
    EXPECT_TRUE(Read(bytes, [&](zCArchiver& arc) {
        for (int i = 0; i < 4; ++i)
            read.push_back(arc.ReadObject(nullptr));
    }));
    ASSERT_EQ(read.size(), 4u);
    EXPECT_NE(read[0], read[2]);
    // Each reference yields the object read under its index, not a new one.
    EXPECT_EQ(read[1], read[0]);
    EXPECT_EQ(read[3], read[2]);
    // Two references: the first read's own and the one handed out for "b"; the loop below returns
    // both.
    EXPECT_EQ(read[0]->GetRefCtr(), 2);
    for (zCObject* object : read)
        object->Release();

    // Closing forgets what was written: opened again, the archiver writes the object in full.
    Write([&](zCArchiver& arc) {
        arc.WriteObject("a", leaf.get());
        arc.Close();
        zFILE_VDFS second("\\second.arc");
        ASSERT_EQ(second.Create(), 0);
        // The archiver is reused without being recreated, so anything it remembered from the first
        // file would show in the second.
        arc.OpenWrite(&second, zARC_MODE_BINARY, 0, 0, 0);
        arc.WriteObject("a", leaf.get());
        arc.Close();
        second.Close();
    });
    EXPECT_NE(box.Read("second.arc").find(std::string("a\0zCTestArcLeaf\0", 16)), std::string::npos);
}

TEST_F(ArchiverGeneric, NullAndTransientObjectsAreNullChunks)
{
    Held<zCTestArcTransient> transient = Make<zCTestArcTransient>();
    const std::string bytes = Write([&](zCArchiver& arc) {
        // An empty name is written as "%", and a null object also has "%" as its class.
        arc.WriteObject("", static_cast<zCObject*>(nullptr));
        arc.WriteObject("t", transient.get());
    });
    // Neither chunk counts as an object, so the header says 0; each is 14 = 10 + 4 bytes.
    const std::string body = "objects 0        \nEND\n\n" + U32(14) + U16(0) + U32(0) + std::string("%\0%\0", 4) +
                             U32(14) + U16(0) + U32(0) + std::string("t\0%\0", 4);
    EXPECT_EQ(bytes, kCommonHeader + body);
    EXPECT_TRUE(Read(bytes, [&](zCArchiver& arc) {
        EXPECT_EQ(arc.ReadObject(nullptr), nullptr);
        EXPECT_EQ(arc.ReadObject(nullptr), nullptr);
        EXPECT_EQ(arc.ReadObject(nullptr), nullptr);  // the archive's end
    }));
}

// Outer holds inner as child and padded as second, while inner holds padded as child, so padded is
// first written fully inside inner and then only referenced from outer's later field.
TEST_F(ArchiverGeneric, NestedObjectsAndAnUnknownChunkSkipped)
{
    Held<zCTestArcItem> outer = Make<zCTestArcItem>();
    Held<zCTestArcItem> inner = Make<zCTestArcItem>();
    Held<zCTestArcPadded> padded = Make<zCTestArcPadded>();
    padded->name = "padded";
    inner->text = "inner";
    inner->SetChild(padded.get());
    outer->text = "outer";
    outer->SetChild(inner.get());
    outer->SetSecond(padded.get());
    Held<zCTestArcLeaf> after = Make<zCTestArcLeaf>();
    after->text = "after";
    const std::string bytes = Write([&](zCArchiver& arc) {
        arc.WriteObject(outer.get());
        arc.WriteObject(after.get());
    });
    Held<zCObject> first;
    Held<zCObject> second;
    EXPECT_TRUE(Read(bytes, [&](zCArchiver& arc) {
        first.reset(arc.ReadObject(nullptr));
        // The second object can only come out right if the reader skipped the rest of padded's
        // chunk and all of outer's chunk.
        second.reset(arc.ReadObject(nullptr));
    }));
    auto* readOuter = dynamic_cast<zCTestArcItem*>(first.get());
    ASSERT_NE(readOuter, nullptr);
    auto* readInner = dynamic_cast<zCTestArcItem*>(readOuter->child);
    ASSERT_NE(readInner, nullptr);
    EXPECT_EQ(readInner->text, "inner");
    auto* readPadded = dynamic_cast<zCTestArcPadded*>(readInner->child);
    ASSERT_NE(readPadded, nullptr);
    EXPECT_EQ(readPadded->name, "padded");
    EXPECT_EQ(readOuter->second, readPadded);  // a reference to an object nested deeper
    auto* readAfter = dynamic_cast<zCTestArcLeaf*>(second.get());
    ASSERT_NE(readAfter, nullptr);
    EXPECT_EQ(readAfter->text, "after");
    EXPECT_TRUE(Texts().empty());
}

TEST_F(ArchiverGeneric, BinaryChunkSizesAndWrongChunkRewinds)
{
    const std::string bytes = Write([&](zCArchiver& arc) {
        // Version 3 and index 4 go into the fixed fields; the empty class name stays empty, so the
        // names are "y\0\0".
        arc.WriteChunkStart("y", "", 3, 4);
        arc.WriteChunkEnd();
        arc.WriteChunkStart("", "zCFoo", 0, 0);
        arc.WriteChunkEnd();
    });
    // Worked sizes: 13 = 10 fixed bytes + 3 name bytes ("y\0\0"), and 18 = 10 + 8 ("%\0zCFoo\0"),
    // where the empty chunk name became "%".
    const std::string body = "objects 0        \nEND\n\n" + U32(4 + 2 + 4 + 2 + 1) + U16(3) + U32(4) +
                             std::string("y\0\0", 3) + U32(4 + 2 + 4 + 2 + 6) + U16(0) + U32(0) +
                             std::string("%\0zCFoo\0", 8);
    EXPECT_EQ(bytes, kCommonHeader + body);
    EXPECT_TRUE(Read(bytes, [&](zCArchiver& arc) {
        const int start = arc.GetPos();
        // A chunk named other than "x" is not taken, and the read position goes back to where it
        // was.
        EXPECT_EQ(arc.ReadChunkStart("x"), 0);
        EXPECT_EQ(arc.GetPos(), start);
        zSTRING name;
        std::uint16_t version = 0;
        // This overload takes any chunk and returns its name and version.
        EXPECT_EQ(arc.ReadChunkStart(name, version), 1);
        EXPECT_EQ(name, "y");
        EXPECT_EQ(version, 3);
        arc.SkipOpenChunk();
        // The chunk written with an empty name is found under "%", the name it was stored as.
        EXPECT_EQ(arc.ReadChunkStart("%"), 1);
        arc.SkipOpenChunk();
        EXPECT_EQ(arc.ReadChunkStart(""), 0);  // nothing left
    }));
}

TEST_F(ArchiverGeneric, BinaryOutdatedVersionAndForeignClassAreSkipped)
{
    // Object 0 carries version 0x1234, which differs from kLeafVersion, so it is out of date for
    // zCTestArcLeaf.
    const std::string body = "objects 2        \nEND\n\n" +
                             // object 0: a leaf of another version
                             U32(27) + U16(0x1234) + U32(0) + std::string("%\0zCTestArcLeaf\0\0", 17) +
                             // object 1: a leaf, read into an item
                             U32(27) + U16(kLeafVersion) + U32(1) + std::string("%\0zCTestArcLeaf\0\0", 17) +
                             // a reference to object 1
                             U32(14) + U16(0) + U32(1) + std::string("%\0\xA7\0", 4) + std::string("tail\0", 5);
    Held<zCTestArcItem> item = Make<zCTestArcItem>();
    EXPECT_TRUE(Read(kCommonHeader + body, [&](zCArchiver& arc) {
        // Skipped with a warning, and null is returned.
        EXPECT_EQ(arc.ReadObject(nullptr), nullptr);
        // In BINARY a file class that differs from the given object's class is an error, and null
        // comes back.
        EXPECT_EQ(arc.ReadObject(item.get()), nullptr);
        // The item was kept under the index all the same.
        zCObject* again = arc.ReadObject(nullptr);
        // The reference yields the given item with one more reference, which is dropped right
        // below.
        EXPECT_EQ(again, item.get());
        if (again)
            again->Release();
        zSTRING tail;
        arc.ReadString("", tail);
        EXPECT_EQ(tail, "tail");  // every skipped chunk was left at its end
    }));
    // Back to 1: the archiver kept no reference past Close.
    EXPECT_EQ(item->GetRefCtr(), 1);
    const std::vector<std::string> expected = {
        "Warning: zARC: Skipping object-chunk, tried to read object-chunk with out-of-date version: zCTestArcLeaf",
        "Error: zARC: Skipping object-chunk, class from file does not match class from 'objectUseThis' (file: "
        "zCTestArcLeaf, obj: zCTestArcItem)"};
    EXPECT_EQ(Texts(), expected);
}

TEST_F(ArchiverGeneric, ClassTextsNameTheFirstRegisteredClass)
{
    zCArchiverGeneric arc;
    // The text lists class names after ':'; an unknown first name falls through to the next one.
    EXPECT_EQ(arc.GetClassDefFromText("zCNoSuchClass:zCArchiverGeneric"), &zCArchiverGeneric::classDef);
    EXPECT_EQ(arc.GetClassDefFromText("zCTestArcCounted:zCTestArcItem"), &zCTestArcCounted::classDef);
    // An empty first name gives null, even though the next name is registered.
    EXPECT_EQ(arc.GetClassDefFromText(":zCArchiverGeneric"), nullptr);
}

TEST_F(ArchiverGeneric, IntegersAndAsciiValuesEndInTheNotFoundBox)
{
    // Integers are never written to these archives, nor values to ASCII ones: reaching either
    // shows the box, which ends the process.
    ErrorBoxCatcher catcher;
    // Each case names the message the error box is expected to carry, the mode to open in and the
    // write that should reach a stub.
    const struct {
        const char* shown;
        int mode;
        std::function<void(zCArchiver&)> write;
    } cases[] = {
        {"zCArchiverGeneric::WriteInt not found", zARC_MODE_BINARY, [](zCArchiver& a) { a.WriteInt("count", 7); }},
        {"zCArchiverGeneric::WriteInt not found", zARC_MODE_ASCII, [](zCArchiver& a) { a.WriteInt("count", 7); }},
        {"zCArchiverGeneric::WriteASCIILine not found", zARC_MODE_ASCII,
         [](zCArchiver& a) { a.WriteString("name", "x"); }},
        {"zCArchiverGeneric::WriteASCIILine not found", zARC_MODE_ASCII_PROPS,
         [](zCArchiver& a) { a.WriteBool("on", 1); }},
    };
    for (const auto& c : cases) {
        try {
            // ErrorBoxCatcher turns the box into an ErrorBoxShown exception; reaching the next
            // line means the call returned normally.
            Write(c.write, c.mode, zARC_FLAG_NO_DATE);
            ADD_FAILURE() << c.shown << ": the stub returned";
        } catch (const ErrorBoxShown& e) {
            EXPECT_STREQ(e.what(), c.shown);
        }
    }
}

TEST_F(ArchiverGeneric, AsciiWritesChunksUntilItsFirstValue)
{
    const std::string bytes = Write([&](zCArchiver& arc) { arc.WriteObject("none", nullptr); }, zARC_MODE_ASCII,
                                    zARC_FLAG_NO_DATE);
    const std::string header = "Tolvan Archive\nver 1\nzCArchiverGeneric\nASCII\nsaveGame 0\nEND\n";
    // With zARC_FLAG_NO_DATE the header lacks both the date and the user line; a null object comes
    // out as "[none % 0 0]" followed by "[]".
    EXPECT_EQ(bytes, header + "objects 0        \nEND\n\n[none % 0 0]\n[]\n");

    ErrorBoxCatcher catcher;
    Held<zCTestArcLeaf> leaf = Make<zCTestArcLeaf>();
    Held<zCTestArcItem> item = Make<zCTestArcItem>();
    item->SetChild(leaf.get());
    try {
        // The item's chunk start is written, but its first value (WriteByte) reaches the stub.
        Write([&](zCArchiver& arc) { arc.WriteObject("lib", item.get()); }, zARC_MODE_ASCII, zARC_FLAG_NO_DATE);
        ADD_FAILURE() << "the first value of an ASCII archive went by";
    } catch (const ErrorBoxShown& e) {
        EXPECT_STREQ(e.what(), "zCArchiverGeneric::WriteASCIILine not found");
    }
}

TEST_F(ArchiverGeneric, ChunkEndWithoutChunkIsFatal)
{
    // The fatal error ends the write through the rethrow in Write, and its message stays in the
    // captured texts.
    EXPECT_THROW(Write([&](zCArchiver& arc) { arc.WriteChunkEnd(); }), zTFatalAbort);
    EXPECT_EQ(LastError(), "Error: zARC: Write chunk end with no open chunk!");
}

// Objects the map must tell apart at a size the first table cannot hold.
TEST_F(ArchiverGeneric, HundredThousandObjectsRoundTrip)
{
    const int count = 100000;
    std::vector<Held<zCTestArcLeaf>> leaves;
    leaves.reserve(count);
    for (int i = 0; i < count; ++i)
        leaves.push_back(Make<zCTestArcLeaf>());
    const std::string bytes = Write([&](zCArchiver& arc) {
        // The first pass writes each leaf in full; the second writes only references to them.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < count; ++i)
                arc.WriteObject(leaves[i].get());
        }
    });
    // The count field stays 17 characters wide, whether the count is 2 or 100000.
    EXPECT_EQ(bytes.substr(kCommonHeader.size(), 17), "objects 100000   ");
    std::vector<zCObject*> read(count, nullptr);
    int references = 0;
    EXPECT_TRUE(Read(bytes, [&](zCArchiver& arc) {
        for (int i = 0; i < count; ++i)
            read[i] = arc.ReadObject(nullptr);
        for (int i = 0; i < count; ++i) {
            zCObject* again = arc.ReadObject(nullptr);
            // The bool adds 1 for each reference that yields the object read in the first pass.
            references += again == read[i];
            if (again)
                again->Release();
        }
        // After all 200000 chunks the archive has ended, so null comes back.
        EXPECT_EQ(arc.ReadObject(nullptr), nullptr);
    }));
    EXPECT_EQ(references, count);
    for (zCObject* object : read) {
        ASSERT_NE(object, nullptr);
        object->Release();
    }
}

// ---- ASCII -----------------------------------------------------------------------

const std::string kAsciiHeader = "Tolvan Archive\r\nver 1\r\nzCArchiverGeneric\r\nASCII\r\nsaveGame 0\r\nEND\r\n";

// Entries out of order, tabs, carriage returns, a nested chunk nobody asks for.
const std::string kAsciiBody =
    "objects 2\r\nEND\r\n\r\n"
    "[lib zCTestArcCounted:zCTestArcItem 0 0]\r\n"
    "\ttext=string:two words: and more\r\n"
    "\t[extra zCTestArcUnknown 0 7]\r\n"
    "\t\tnumber=int:999\r\n"
    "\t[]\r\n"
    "\tnumber=int:-17\r\n"
    "\tbyte=int:300\r\n"
    "\tratio=float:0.5\r\n"
    "\tflag=bool:1\r\n"
    "\tcolor=color:10 20 30 40\r\n"
    "\tkind=enum:2\r\n"
    "\traw=rawFloat:1.5 -3 \r\n"
    "\t[child zCTestArcLeaf 0 1]\r\n"
    "\t\ttext=string:leaf\r\n"
    "\t[]\r\n"
    "\t[second \xA7 0 1]\r\n"
    "\t[]\r\n"
    "[]\r\n";

TEST_F(ArchiverGeneric, AsciiReadWithTabsAndCarriageReturns)
{
    Held<zCObject> read;
    // The ASCII lines end with "\r\n" and the entries are indented with tabs; the reader must
    // accept both.
    EXPECT_TRUE(Read(kAsciiHeader + kAsciiBody, [&](zCArchiver& arc) { read.reset(arc.ReadObject(nullptr)); }));
    auto* item = dynamic_cast<zCTestArcCounted*>(read.get());
    ASSERT_NE(item, nullptr);
    // Everything after the first ':' of the line is the value, so the later ": " stays in the
    // string.
    EXPECT_EQ(item->text, "two words: and more");
    EXPECT_EQ(item->number, -17);  // the nested chunk's entry is not taken
    // 300 does not fit a byte; only its low 8 bits are kept, 300 & 0xFF = 44.
    EXPECT_EQ(item->byteValue, 300 & 0xFF);
    EXPECT_EQ(item->ratio, 0.5f);
    EXPECT_EQ(item->flag, 1);
    EXPECT_EQ(item->color, zCOLOR(10, 20, 30, 40));
    EXPECT_EQ(item->kind, 2);
    EXPECT_EQ(item->raw[0], 1.5f);
    EXPECT_EQ(item->raw[1], -3.0f);
    auto* leaf = dynamic_cast<zCTestArcLeaf*>(item->child);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->text, "leaf");
    // "[second \xA7 0 1]" refers to index 1, the child read just before, so both fields point at
    // the same leaf.
    EXPECT_EQ(item->second, item->child);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(ArchiverGeneric, AsciiSearchesWrapOnceThenFail)
{
    // This body ends its lines with "\n" alone while kAsciiHeader uses "\r\n", so the reader sees
    // both kinds in one file.
    const std::string body = "objects 0\nEND\n\n"
                             "[a zCTestArcLeaf 0 0]\n"
                             "\tfirst=int:1\n"
                             "\tsecond=int:2\n"
                             "\t[inner % 0 0]\n"
                             "\t[]\n"
                             "[]\n";
    EXPECT_TRUE(Read(kAsciiHeader + body, [&](zCArchiver& arc) {
        ASSERT_EQ(arc.ReadChunkStart("a"), 1);
        // "second" comes after "first" in the chunk, so this search leaves the position past
        // "first".
        EXPECT_EQ(arc.ReadInt("second"), 2);
        EXPECT_EQ(arc.ReadInt("first"), 1);  // found after wrapping to the chunk's start
        int value = 55;
        // When the key is missing, the passed value is left as it was and a warning is logged.
        arc.ReadInt("missing", value);
        EXPECT_EQ(value, 55);
        const int before = arc.GetPos();
        zSTRING line;
        // An absent chunk gives an empty line, and the read position stays where it was.
        arc.PeekChunk("nothing", line);
        EXPECT_EQ(line, "");
        EXPECT_EQ(arc.GetPos(), before);
        arc.PeekChunk("inner", line);
        EXPECT_EQ(line, "[inner % 0 0]");
    }));
    const std::vector<std::string> expected = {"Warning: zARC: Expected entry not found: missing"};
    EXPECT_EQ(Texts(), expected);
}

// The hundredth miss of the process warns that the archive is outdated, once; misses of
// "pack" are not counted. In a process of its own, where no miss came before.
TEST_F(ArchiverGeneric, TheHundredthCountedMissWarnsOnce)
{
    // The threadsafe style runs the child in a fresh process, so the process-wide miss count
    // starts at zero.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string body = "objects 0\nEND\n\n[a zCTestArcLeaf 0 0]\n[]\n";
    EXPECT_EXIT(
        {
            int warnedAt = 0;
            int warnings = 0;
            Read(kAsciiHeader + body, [&](zCArchiver& arc) {
                arc.ReadChunkStart("a");
                // 120 rounds go past the hundredth counted miss, so a second warning would show if
                // it were not given only once.
                for (int miss = 1; miss <= 120; ++miss) {
                    // Clearing each round leaves only this round's messages in Texts.
                    host.Clear();
                    // Misses of "pack" are read every round but do not raise the count.
                    arc.ReadInt("pack");
                    arc.ReadInt("missing");
                    for (const std::string& text : Texts()) {
                        if (text.find("Really many entries") != std::string::npos) {
                            warnedAt = miss;
                            ++warnings;
                        }
                    }
                }
            });
            std::exit(warnedAt == 100 && warnings == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Objects read into a given one, of classes not registered, and references that
// name nothing read yet.
TEST_F(ArchiverGeneric, AsciiObjectsIntoUseThisUnknownClassesAndBadReferences)
{
    const std::string body = "objects 3\nEND\n\n"
                             "[a zCTestArcItem 0 0]\n\ttext=string:into the leaf\n[]\n"
                             "[b zCTestArcNoSuchClass 0 1]\n\ttext=string:lost\n[]\n"
                             "[c \xA7 0 0]\n[]\n"
                             "[d \xA7 0 2]\n[]\n";
    Held<zCTestArcLeaf> leaf = Make<zCTestArcLeaf>();
    Held<zCTestArcLeaf> other = Make<zCTestArcLeaf>();
    // Read returns false because the reference to index 2 ends the reading with a fatal error.
    EXPECT_FALSE(Read(kAsciiHeader + body, [&](zCArchiver& arc) {
        // ASCII: the mismatch is only a warning, and the values go into the given object.
        EXPECT_EQ(arc.ReadObject(leaf.get()), leaf.get());
        EXPECT_EQ(leaf->text, "into the leaf");
        // Nothing is logged for an unknown class, as the expected texts below show.
        EXPECT_EQ(arc.ReadObject(nullptr), nullptr);  // no class of that name: silently null
        // A reference read into a given object returns that object with a warning, but copies no
        // values into it.
        EXPECT_EQ(arc.ReadObject(other.get()), other.get());  // a reference into another object
        arc.ReadObject(nullptr);  // index 2 was never read
    }));
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Warning: zARC: Class from file does not match class from 'objectUseThis' (file: "
                           "zCTestArcItem, obj: zCTestArcLeaf)",
                           "Warning: zARC: Found an objectPtr in file, tried to write this to an 'objectUseThis'",
                           "Error: zARC: objRef, referenced object has not been read, object index: 2",
                           "1 error(s), 2 warning(s)",
                       }));
    // Still empty: the reference in "c" did not take the first object's text.
    EXPECT_EQ(other->text, "");

    host.Clear();
    // The header counts 0 objects, so index 4 is beyond any that can exist.
    EXPECT_FALSE(Read(kAsciiHeader + "objects 0\nEND\n\n[c \xA7 0 4]\n[]\n",
                      [](zCArchiver& arc) { arc.ReadObject(nullptr); }));
    EXPECT_EQ(LastError(), "Error: zARC: objRef, illegal object index: 4");
}

// An archiver that owns its file says how many objects it held when it closes it,
// unless the caller's flags ask for silence.
TEST_F(ArchiverGeneric, ClosingAnOwnedFileCountsItsObjects)
{
    Held<zCTestArcLeaf> leaf = Make<zCTestArcLeaf>();
    // Flags 1 log the closing line, and 3 keep it silent.
    for (const int flags : {1, 3}) {
        SCOPED_TRACE(flags);
        host.Clear();
        // Opened by name, the archiver owns its file and closes it itself.
        zCArchiver* arc = g_archiverFactory.CreateArchiverWriteByName("owned.arc", zARC_MODE_BINARY, 0, flags);
        ASSERT_NE(arc, nullptr);
        arc->WriteObject("a", leaf.get());
        arc->Close();
        arc->Release();
        EXPECT_EQ(Texts(), flags == 1 ? std::vector<std::string>{"zARC: Closing (1 objects)"}
                                      : std::vector<std::string>{});
        // The file is complete on disk, with the common header at its start.
        EXPECT_EQ(box.Read("owned.arc").substr(0, 15), "Tolvan Archive\n");
    }
    // Properties archives close without it.
    for (const int mode : {zARC_MODE_ASCII, zARC_MODE_ASCII_PROPS}) {
        host.Clear();
        zCArchiver* arc = g_archiverFactory.CreateArchiverWriteByName("owned.arc", mode, 0, 1);
        ASSERT_NE(arc, nullptr);
        arc->Close();
        arc->Release();
        // The ASCII archiver reports its count, while the properties mode logs nothing.
        EXPECT_EQ(Texts(), mode == zARC_MODE_ASCII ? std::vector<std::string>{"zARC: Closing (0 objects)"}
                                                   : std::vector<std::string>{})
            << mode;
    }
}

// ---- Damaged archives ------------------------------------------------------------

// Reads everything there is; what a reader would do with any archive.
void ReadAll(zCArchiver& arc)
{
    // Eight reads are more than any archive in these tests holds; a null with EndOfArchive false
    // is a null chunk, and reading goes on.
    for (int i = 0; i < 8; ++i) {
        zCObject* object = arc.ReadObject(nullptr);
        if (!object && arc.EndOfArchive())
            return;
        if (object)
            object->Release();
    }
}

TEST_F(ArchiverGeneric, TruncatedBinaryArchivesAreRefused)
{
    const std::string whole = kCommonHeader + GoldenBody();
    // 23 is the length of "objects 2        \nEND\n\n": 17 + 1 + 4 + 1.
    const std::size_t entriesStart = kCommonHeader.size() + 23;
    for (std::size_t length = 0; length < whole.size(); ++length) {
        host.Clear();
        // Every prefix of the golden archive, including the empty one and those ending inside the
        // header, is read as a whole archive.
        const bool finished = Read(whole.substr(0, length), ReadAll);
        // Only a cut right before the first entry leaves a whole archive (with no objects).
        EXPECT_EQ(finished, length == entriesStart) << length;
        if (!finished) {
            // Any refused prefix must end with an error from the archiver, not from somewhere
            // else.
            EXPECT_EQ(LastError().rfind("Error: zARC: ", 0), 0u) << length << ": " << LastError();
        }
    }
}

TEST_F(ArchiverGeneric, TruncatedAsciiArchivesAreRefused)
{
    const std::string whole = kAsciiHeader + kAsciiBody;
    // 18 is the length of "objects 2\r\nEND\r\n\r\n": 9 + 2 + 3 + 2 + 2.
    const std::size_t entriesStart = kAsciiHeader.size() + 18;
    // Up to the first character of the last "[]".
    for (std::size_t length = entriesStart + 1; length < whole.size() - 3; ++length) {
        host.Clear();
        // Every cut from just after the header to the last "[]" must fail, and the error must name
        // the archive.
        EXPECT_FALSE(Read(whole.substr(0, length), ReadAll)) << length;
        EXPECT_EQ(LastError().rfind("Error: zARC: Archive ", 0), 0u) << length << ": " << LastError();
    }
}

// An archive that ends inside a reference leaves nothing behind: the reference taken
// for the caller is dropped with the fault.
TEST_F(ArchiverGeneric, AReferenceCutShortIsReleased)
{
    const std::string whole = kAsciiHeader + "objects 1\nEND\n\n[a zCTestArcLeaf 0 0]\n\ttext=string:x\n[]\n"
                                             "[b \xA7 0 0]\n[]\n";
    // The archive ends with "[b \xA7 0 0]\n[]\n"; cutting 3 bytes removes "[]\n", and cutting 4
    // also removes the line feed before it, so the reference chunk never closes in either case.
    for (const std::size_t cut : {whole.size() - 3, whole.size() - 4}) {
        SCOPED_TRACE(cut);
        host.Clear();
        EXPECT_FALSE(Read(whole.substr(0, cut), ReadAll));
        EXPECT_EQ(LastError().rfind("Error: zARC: Archive ", 0), 0u) << LastError();
        // Zero living leaves shows that both the leaf from "a" and the reference to it were given
        // back despite the fault.
        EXPECT_EQ(zCTestArcLeaf::classDef.GetNumLivingObjects(), 0);
    }
    // Whole, the same archive reads to its end, and ReadAll releases everything it got.
    EXPECT_TRUE(Read(whole, ReadAll));
    EXPECT_EQ(zCTestArcLeaf::classDef.GetNumLivingObjects(), 0);
}

// The archiver's own part (the common header is the factory's).
TEST_F(ArchiverGeneric, BitFlipsNeverCrash)
{
    const std::string archives[] = {kCommonHeader + GoldenBody(), kAsciiHeader + kAsciiBody};
    // Damage starts after the factory's header, so only bytes the archiver parses are changed.
    const std::size_t ownStart[] = {kCommonHeader.size(), kAsciiHeader.size()};
    for (int a = 0; a < 2; ++a) {
        const std::string& whole = archives[a];
        for (std::size_t byte = ownStart[a]; byte < whole.size(); ++byte) {
            // Digits, brackets and blanks, and the high bit of sizes and indexes.
            for (const int mask : {0x01, 0x04, 0x20, 0x80}) {
                // Each byte is flipped by one mask at a time on a fresh copy, so each read sees
                // exactly one damaged bit.
                std::string damaged = whole;
                damaged[byte] = static_cast<char>(damaged[byte] ^ mask);
                host.Clear();
                // Reading a damaged archive may still succeed; if it fails, the last error must
                // come from the archiver.
                if (!Read(damaged, ReadAll)) {
                    EXPECT_EQ(LastError().rfind("Error: zARC: ", 0), 0u) << byte << "/" << mask << ": " << LastError();
                }
            }
        }
    }
}

TEST_F(ArchiverGeneric, DamagedSizesAndIndexesAreNamed)
{
    // The header promises one object; each case supplies a broken first chunk after it.
    const std::string head = kCommonHeader + "objects 1        \nEND\n\n";
    const int at = static_cast<int>(head.size());
    const std::string path = box.Root() + "\\in.arc";
    struct Case {
        std::string body;
        int at;
        std::string message;
    };
    // The byte offsets traced: 9 is fewer than the 10 bytes that size, version and index take up
    // alone; 0xFFFFFFF0 is 4294967280; 0x7FFFFFFF is 2147483647, beyond one object; the last chunk
    // says 14 bytes but supplies 10 + 3, so the data ends at at + 13.
    const Case cases[] = {
        {U32(9) + U16(0) + U32(0) + std::string("%\0%\0", 4),
         at, "chunk size 9 does not fit"},
        {U32(0xFFFFFFF0u) + U16(0) + U32(0) + std::string("%\0%\0", 4),
         at, "chunk size 4294967280 does not fit"},
        {U32(27) + U16(0) + U32(0x7FFFFFFF) + std::string("%\0zCTestArcLeaf\0\0", 17),
         at, "object index 2147483647 is out of range"},
        {U32(14) + U16(0) + U32(0) + std::string("%\0%", 3),
         at + 13, "the data ends too early"},
    };
    for (const Case& c : cases) {
        host.Clear();
        EXPECT_FALSE(Read(head + c.body, ReadAll));
        EXPECT_EQ(LastError(), "Error: zARC: Archive '" + path + "' is damaged at byte " +
                                  std::to_string(c.at) + ": " + c.message);
    }
    host.Clear();
    // 99999999999 is larger than any 32-bit value, and the error points at the first byte after
    // the common header.
    EXPECT_FALSE(Read(kCommonHeader + "objects 99999999999\nEND\n\n", ReadAll));
    EXPECT_EQ(LastError(), "Error: zARC: Archive '" + path + "' is damaged at byte " +
                              std::to_string(kCommonHeader.size()) + ": object count 99999999999 is out of range");
}

TEST_F(ArchiverGeneric, DeepNestingIsRefused)
{
    std::string body = "objects 0\nEND\n\n";
    // 300 chunks opened one inside the next, more than the depth of 256 that the error names.
    for (int i = 0; i < 300; ++i)
        body += "[c" + std::to_string(i) + " % 0 0]\n";
    for (int i = 0; i < 300; ++i)
        body += "[]\n";
    EXPECT_FALSE(Read(kAsciiHeader + body, [](zCArchiver& arc) {
        // The ASSERT stops the loop at the first refused chunk; that failure comes through the
        // fatal error, so Read returns false.
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(arc.ReadChunkStart(""), 1);
    }));
    EXPECT_NE(LastError().find("chunks nested deeper than 256"), std::string::npos) << LastError();
}

} // namespace
