// The binary-safe archiver: entries, string table, chunks and objects, written and
// read back, and archives that are damaged.
#include <gtest/gtest.h>

#include <climits>

#include "ArchiverFixture.h"
#include "ErrorBoxCatcher.h"
#include "zCArchiverBinSafe.h"

// Two values, read back in the other order.
class zCBinSafeTestNote : public zCObject {
    // Writes value before text but reads text first, so reading back works only because the
    // archiver finds entries by name rather than in stored order.
    zCLASS_DECLARATION(zCBinSafeTestNote)

public:
    void Archive(zCArchiver& archiver) override
    {
        archiver.WriteInt("value", value);
        archiver.WriteString("text", text);
    }
    void Unarchive(zCArchiver& archiver) override
    {
        archiver.ReadString("text", text);
        archiver.ReadInt("value", value);
    }

    // Both fields start with known values, so a field the reader does not find keeps a predictable
    // default.
    int value = 0;
    zSTRING text;
};

// The 3 here is the version that appears in this class's chunk lines, as in "[obj
// zCBinSafeTestNote 3 0]" in kGolden.
zCLASS_DEFINITION(zCBinSafeTestNote, zCObject, 0, 3);

// One value of every kind the archiver writes, and a child; read back in reverse.
class zCBinSafeTestNode : public zCObject {
    // Covers every value kind the writer emits, plus a nested object, and reads them back in the
    // opposite order to the writes.
    zCLASS_DECLARATION(zCBinSafeTestNode)

public:
    // Drops the held child reference when the node is destroyed.
    ~zCBinSafeTestNode() override { SetChild(nullptr); }
    // Takes over the caller's reference to object without adding one, after releasing the previous
    // child; passing nullptr only releases.
    void SetChild(zCObject* object)
    {
        if (child)
            child->Release();
        child = object;
    }
    void Archive(zCArchiver& archiver) override
    {
        archiver.WriteInt("number", number);
        archiver.WriteFloat("weight", weight);
        // Only truth survives the round trip: a flag of 7 reads back as 1 in
        // EveryWrittenTypeReadsBack, while 0 stays 0.
        archiver.WriteBool("flag", flag);
        archiver.WriteString("label", label);
        // The list of choices is empty; values such as -7 and INT_MAX still read back unchanged.
        archiver.WriteEnum("kind", "", kind);
        // A null child is written as a null chunk, so the child's own child slot reads back as
        // nullptr.
        archiver.WriteObject("child", child);
    }
    void Unarchive(zCArchiver& archiver) override
    {
        // The child is read first although it was written last; the reference ReadObject returns
        // goes straight to SetChild, which adopts it.
        SetChild(archiver.ReadObject("child", nullptr));
        archiver.ReadEnum("kind", kind);
        archiver.ReadString("label", label);
        archiver.ReadBool("flag", flag);
        archiver.ReadFloat("weight", weight);
        archiver.ReadInt("number", number);
    }

    int number = 0;
    float weight = 0.0f;
    int flag = 0;
    zSTRING label;
    int kind = 0;
    // Owned reference; it is released by SetChild and by the destructor.
    zCObject* child = nullptr;
};

// Version 1 matches the "[child zCBinSafeTestNode 1 i]" lines that NestingBeyondTheLimitIsDamage
// builds by hand.
zCLASS_DEFINITION(zCBinSafeTestNode, zCObject, 0, 1);

namespace {

using Strings = std::vector<std::string>;

// The builder's text header has no date or user lines. It is 63 bytes long, against 95 for
// kGolden's header, and the binary part follows it directly.
const std::string kTextHeader = "Tolvan Archive\nver 1\nzCArchiverBinSafe\nBIN_SAFE\nsaveGame 0\nEND\n";

// The archive of GoldenArchiveIsWrittenByteForByte: an int, a string and an object.
const std::string kGolden =
    std::string("Tolvan Archive\nver 1\nzCArchiverBinSafe\nBIN_SAFE\nsaveGame 0\ndate 3.2.2006 9:7:5\n"
                "user tester\nEND\n") +                              // 95 bytes
    Bytes({0x02, 0x00, 0x00, 0x00}) +                                // format version 2
    Bytes({0x01, 0x00, 0x00, 0x00}) +                                // 1 object
    Bytes({0xB4, 0x00, 0x00, 0x00}) +                                // string table at 180
    Bytes({0x12, 0x00, 0x00, 0x00, 0x00, 0x02, 0x05, 0x00, 0x00, 0x00}) +  // key 0 "abc", int 5
    Bytes({0x12, 0x01, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00}) + "hi" +       // key 1 "s", string
    Bytes({0x01, 0x1B, 0x00}) + "[obj zCBinSafeTestNote 3 0]" +            // chunk start
    Bytes({0x12, 0x02, 0x00, 0x00, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0xFF}) +  // key 2 "value", int -1
    Bytes({0x12, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}) +              // key 3 "text", ""
    Bytes({0x01, 0x02, 0x00}) + "[]" +                                     // chunk end
    Bytes({0x04, 0x00, 0x00, 0x00}) +                                      // 4 strings, by bucket:
    Bytes({0x05, 0x00, 0x02, 0x00, 0x0C, 0x00, 0x00, 0x00}) + "value" +    // bucket 12
    Bytes({0x04, 0x00, 0x03, 0x00, 0x0D, 0x00, 0x00, 0x00}) + "text" +     // bucket 13
    Bytes({0x01, 0x00, 0x01, 0x00, 0x12, 0x00, 0x00, 0x00}) + "s" +        // bucket 18
    Bytes({0x03, 0x00, 0x00, 0x00, 0x23, 0x00, 0x00, 0x00}) + "abc";       // bucket 35

// A BIN_SAFE archive put together entry by entry, for what the archiver never writes.
class ArchiveBuilder {
public:
    // Build defaults to 2, the lowest version the reader accepts; lower values are set only to
    // test refusal.
    ArchiveBuilder& Version(std::uint32_t value)
    {
        version = value;
        return *this;
    }
    // Only the header count is set here; nothing checks it against the chunks added, so tests can
    // give counts that disagree with the entries.
    ArchiveBuilder& Objects(std::uint32_t count)
    {
        objects = count;
        return *this;
    }
    // Appends a key entry: the key tag followed by a 32-bit index into names.
    ArchiveBuilder& Key(const std::string& name)
    {
        std::size_t index = 0;
        // A name seen before reuses its first index, so each name is stored once, as the writer
        // does (see ANameIsStoredOnceAndEmptyTextsNotAtAll).
        while (index < names.size() && names[index] != name)
            ++index;
        if (index == names.size())
            names.push_back(name);
        entries += Bytes({zBINSAFE_KEY}) + U32(static_cast<std::uint32_t>(index));
        return *this;
    }
    // The 16-bit length goes before the data of strings and raw entries.
    ArchiveBuilder& Entry(int type, const std::string& data)
    {
        // The type byte comes first, with no key in front of it; callers add Key themselves, or
        // leave it out to get a keyless entry.
        entries += Bytes({type});
        // Only these three types carry a length. Any other type's data is appended as given, so
        // callers must supply exactly the fixed size the type expects, such as U32 for an int or
        // three F32 for a vec3.
        if (type == zBINSAFE_STRING || type == zBINSAFE_RAW || type == zBINSAFE_RAW_FLOAT)
            entries += U16(static_cast<std::uint32_t>(data.size()));
        entries += data;
        return *this;
    }
    // A keyless string entry; chunk lines such as "[obj zCBinSafeTestNote 3 0]" and "[]" are
    // stored this way, as kGolden shows.
    ArchiveBuilder& Text(const std::string& text) { return Entry(zBINSAFE_STRING, text); }
    // Appends bytes with no type or length, for typeless entries and deliberately malformed data.
    ArchiveBuilder& Raw(const std::string& bytes)
    {
        entries += bytes;
        return *this;
    }

    // 75 = the 63-byte kTextHeader plus three 32-bit fields: version, object count and
    // string-table position.
    static int EntriesStart() { return static_cast<int>(kTextHeader.size()) + 12; }
    // The string table starts right after the last entry, so this position moves with each call
    // that adds entries.
    int TablePos() const { return EntriesStart() + static_cast<int>(entries.size()); }

    // Each table row holds a 16-bit length, a 16-bit index, a 32-bit bucket and the name bytes.
    // Rows go out in index order, whereas the writer orders them by bucket (see kGolden); the
    // tests expect the reader to accept this.
    std::string Build() const
    {
        std::string table = U32(static_cast<std::uint32_t>(names.size()));
        for (std::size_t i = 0; i < names.size(); ++i) {
            // The bucket is the name hash modulo 97, matching zNUM_BUCKETS in
            // NamesHashOverSignedCharacters; for "abc", 108966 % 97 = 35, the 0x23 stored in
            // kGolden.
            table += U16(static_cast<std::uint32_t>(names[i].size())) + U16(static_cast<std::uint32_t>(i)) +
                     U32(zCArchiverBinSafe::HashName(names[i]) % 97) + names[i];
        }
        // Layout: text header, version, object count, table position, entries, then the table.
        return kTextHeader + U32(version) + U32(objects) + U32(static_cast<std::uint32_t>(TablePos())) + entries +
               table;
    }

private:
    std::uint32_t version = 2;
    std::uint32_t objects = 0;
    // Encoded entries in the order they were added.
    std::string entries;
    // Position i holds the name that Key writes as index i.
    std::vector<std::string> names;
};

// Wraps writing and reading in helpers that go through the factory and return the file's bytes or
// whether the job survived.
class ArchiverBinSafeTest : public ArchiverFixture {
protected:
    // Writes through the factory with the program's flags and gives the file's bytes.
    std::string Write(const std::function<void(zCArchiver&)>& body, int flags = 2)
    {
        {
            // The inner block ends the holder's life before the file is read back, so the returned
            // bytes are whatever the archiver left after closing.
            ArchiverHold archiver(
                g_archiverFactory.CreateArchiverWriteByName("\\w.bin", zARC_MODE_BIN_SAFE, 0, flags));
            // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
            // returning void, and this one returns a string.
            EXPECT_NE(archiver.get(), nullptr);
            if (archiver.get()) {
                body(*archiver.get());
                archiver->Close();
            }
        }
        return box.Read("w.bin");
    }

    // Reads the bytes as an archive; false when a fatal message ended the job.
    bool Read(const std::string& bytes, const std::function<void(zCArchiverBinSafe&)>& body)
    {
        // The same file name is overwritten on every call, so each Read sees only the bytes passed
        // to it.
        box.Write("r.bin", bytes);
        auto file = OpenForReading("r.bin");
        if (!file)
            return false;
        // Returns false only when a fatal message stopped the job; expectations failing inside
        // body do not change the result.
        return RunJob([&] {
            ArchiverHold archiver(g_archiverFactory.CreateArchiverRead(file.get(), 2));
            // body runs only when the factory produced a zCArchiverBinSafe; if the header is
            // rejected, the job ends without calling it.
            if (auto* binSafe = dynamic_cast<zCArchiverBinSafe*>(archiver.get()))
                body(*binSafe);
        });
    }

    // The line of a damage report: file, position and reason.
    static std::string DamageLine(int position, const std::string& reason)
    {
        // Gives "<full path>(<position>):   Error: <reason>"; position is the byte offset the
        // reader reports.
        const std::string path = zFILE_VDFS("\\r.bin").GetFullPath();
        return path + "(" + std::to_string(position) + "):   Error: " + reason;
    }
    static std::string Corrupted()
    {
        // Used both as the reason inside DamageLine and on its own, for damage found while
        // checking the header and string table.
        return "File '" + zFILE_VDFS("\\r.bin").GetFullPath() + "' not found or corrupted";
    }
};

// The writer is checked against a fixed byte image; any change to field order, table ordering or
// bucket numbers shows up here.
TEST_F(ArchiverBinSafeTest, GoldenArchiveIsWrittenByteForByte)
{
    auto* note = new zCBinSafeTestNote;
    note->value = -1;
    const std::string bytes = Write([note](zCArchiver& archiver) {
        archiver.WriteInt("abc", 5);
        archiver.WriteString("s", "hi");
        archiver.WriteObject("obj", note);
    });
    // Releases only the test's own reference, after writing has finished with the note.
    note->Release();
    EXPECT_EQ(bytes, kGolden);
    EXPECT_EQ(Texts(), Strings{});
}

// Reads the golden archive in a different order from the writes: "s" first, then "abc", which lies
// before it.
TEST_F(ArchiverBinSafeTest, GoldenArchiveReadsBackInAnyOrder)
{
    zSTRING text;
    int number = 0;
    zCObject* object = nullptr;
    EXPECT_TRUE(Read(kGolden, [&](zCArchiverBinSafe& archiver) {
        archiver.ReadString("s", text);
        number = archiver.ReadInt("abc");  // behind the one read before
        object = archiver.ReadObject("obj", nullptr);
        // A second search for "obj" must return null once the single chunk has been used.
        EXPECT_EQ(archiver.ReadObject("obj", nullptr), nullptr);  // there is only one
    }));
    EXPECT_EQ(text, "hi");
    EXPECT_EQ(number, 5);
    auto* note = dynamic_cast<zCBinSafeTestNote*>(object);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->value, -1);
    EXPECT_EQ(note->text, "");
    EXPECT_EQ(note->GetRefCtr(), 1);  // the archiver's reference went with it
    note->Release();
    EXPECT_EQ(Texts(), Strings{});
}

// Bytes above 0x7F count as negative characters, so "\xFF" alone hashes to 0xFFFFFFFF (that is,
// -1) rather than 255; its bucket is 4294967295 % 97 = 34. The empty name hashes to 0 and lands in
// bucket 0.
TEST_F(ArchiverBinSafeTest, NamesHashOverSignedCharacters)
{
    struct Case {
        std::string name;
        std::uint32_t hash;
        std::uint32_t bucket;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"abc", 108966, 35},
        {"\xFF", 0xFFFFFFFFu, 34},
        {"Ab\x80", 73891, 74},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zCArchiverBinSafe::HashName(c.name), c.hash) << c.name;
        EXPECT_EQ(zCArchiverBinSafe::HashName(c.name) % zCArchiverBinSafe::zNUM_BUCKETS, c.bucket) << c.name;
    }
}

TEST_F(ArchiverBinSafeTest, EveryWrittenTypeReadsBack)
{
    struct Case {
        int number;
        float weight;
        int flag;
        std::string label;
        int kind;
        int readFlag;
    };
    // Covers extreme ints, a float of 1e30, the longest label a 16-bit length allows (65535), and
    // labels shaped like chunk lines, which must stay ordinary string values.
    const Case cases[] = {
        {INT_MIN, -0.5f, 1, "", 0, 1},
        {INT_MAX, 1e30f, 7, "with blanks", -7, 1},
        {0, 0.0f, 0, std::string(65535, 'x'), INT_MAX, 0},
        {42, 3.25f, 0, "[laughs", 1, 0},  // a text value that looks like a chunk start
        {43, 3.5f, 1, "[]", 2, 1},        // ... and one like a chunk end
    };
    for (const Case& c : cases) {
        // Only the first 20 characters go into the trace, so the 65535-character case does not
        // flood failure output.
        SCOPED_TRACE(c.label.substr(0, 20));
        auto* node = new zCBinSafeTestNode;
        node->number = c.number;
        node->weight = c.weight;
        node->flag = c.flag;
        node->label = c.label;
        node->kind = c.kind;
        auto* child = new zCBinSafeTestNode;
        child->label = "child of " + c.label.substr(0, 5);
        // SetChild adopts child's single reference, so releasing node later also frees child.
        node->SetChild(child);
        const std::string bytes = Write([node](zCArchiver& archiver) {
            archiver.WriteObject(node);
            // The second write of the same object must come out as a reference to the first chunk,
            // not a copy.
            archiver.WriteObject("second", node);  // a reference behind the values
        });
        // After this the archive bytes hold the only record of node; the reads below build fresh
        // objects.
        node->Release();

        zCObject* first = nullptr;
        zCObject* second = nullptr;
        EXPECT_TRUE(Read(bytes, [&](zCArchiverBinSafe& archiver) {
            first = archiver.ReadObject(nullptr);
            second = archiver.ReadObject("second", nullptr);
        }));
        auto* read = dynamic_cast<zCBinSafeTestNode*>(first);
        ASSERT_NE(read, nullptr);
        // The reference read resolves to the same pointer as the first read.
        EXPECT_EQ(second, first);
        EXPECT_EQ(read->number, c.number);
        EXPECT_EQ(read->weight, c.weight);
        EXPECT_EQ(read->flag, c.readFlag);
        EXPECT_EQ(read->label, c.label);
        EXPECT_EQ(read->kind, c.kind);
        auto* readChild = dynamic_cast<zCBinSafeTestNode*>(read->child);
        ASSERT_NE(readChild, nullptr);
        EXPECT_EQ(readChild->label, "child of " + c.label.substr(0, 5));
        EXPECT_EQ(readChild->child, nullptr);
        // Each of the two reads hands out one reference, and both are released below.
        EXPECT_EQ(read->GetRefCtr(), 2);  // one per read
        first->Release();
        second->Release();
    }
    EXPECT_EQ(Texts(), Strings{});
}

// Builds, by hand, entry types this writer never emits, and checks that the reader decodes or
// skips each one using the size its type implies.
TEST_F(ArchiverBinSafeTest, EntriesItNeverWritesAreReadOrSkippedByType)
{
    const std::string bytes = ArchiveBuilder()
                                  .Key("word")
                                  .Entry(zBINSAFE_WORD, U16(7))
                                  .Raw(Bytes({10, 11, 12, 13, 14, 15}))  // types without data
                                  .Key("vec")
                                  .Entry(zBINSAFE_VEC3, F32(1) + F32(2) + F32(3))
                                  .Key("raw")
                                  .Entry(zBINSAFE_RAW, "abc")
                                  .Key("byte")
                                  .Entry(zBINSAFE_BYTE, Bytes({0xFE}))
                                  .Key("color")
                                  .Entry(zBINSAFE_COLOR, Bytes({1, 2, 3, 4}))
                                  .Key("floats")
                                  .Entry(zBINSAFE_RAW_FLOAT, F32(1.5f) + F32(-2.0f))
                                  .Text("a line without key")
                                  .Build();
    EXPECT_TRUE(Read(bytes, [](zCArchiverBinSafe& archiver) {
        // Stored bytes 1, 2, 3, 4 come out as zCOLOR(3, 2, 1, 4): the first three bytes appear in
        // reverse order and the fourth stays last.
        EXPECT_EQ(archiver.ReadColor("color"), zCOLOR(3, 2, 1, 4));
        EXPECT_EQ(archiver.ReadByte("byte"), 0xFE);
        float two[2] = {};
        // The buffer exactly matches the eight stored bytes, so both floats are filled.
        archiver.ReadRawFloat("floats", two, sizeof two);
        EXPECT_EQ(two[0], 1.5f);
        EXPECT_EQ(two[1], -2.0f);
        float one = 9.0f;  // the stored bytes beyond the buffer are skipped
        archiver.ReadRawFloat("floats", &one, sizeof one);
        EXPECT_EQ(one, 1.5f);
        float three[3] = {0.0f, 0.0f, 9.0f};  // ... and the buffer beyond the stored bytes is kept
        archiver.ReadRawFloat("floats", three, sizeof three);
        EXPECT_EQ(three[1], -2.0f);
        EXPECT_EQ(three[2], 9.0f);
        int wrongType = 42;  // a word is no int: skipped, the target keeps its value
        archiver.ReadInt("word", wrongType);
        EXPECT_EQ(wrongType, 42);
        // A vec3 is not an int, so the reader returns 0 without reading the twelve bytes.
        EXPECT_EQ(archiver.ReadInt("vec"), 0);
        zSTRING line;
        archiver.ReadLine(line);  // behind "vec": the raw entry with its key
        EXPECT_EQ(line, "");
    }));
    // Skipping unknown or mismatched types produces no messages.
    EXPECT_EQ(Texts(), Strings{});
}

// Checks that a search inside an open chunk stays within the chunk, wraps around once, and leaves
// the read position where it was when it fails.
TEST_F(ArchiverBinSafeTest, SearchWrapsOnceThenFailsAndKeepsThePosition)
{
    auto* note = new zCBinSafeTestNote;
    note->value = 12;
    const std::string bytes = Write([note](zCArchiver& archiver) {
        archiver.WriteObject("obj", note);
        archiver.WriteInt("outside", 1);
    });
    note->Release();
    EXPECT_TRUE(Read(bytes, [](zCArchiverBinSafe& archiver) {
        ASSERT_EQ(archiver.ReadChunkStart("obj"), 1);
        int value = 9;
        // "outside" lies after the chunk, so the search fails, warns and leaves value at 9.
        archiver.ReadInt("outside", value);
        EXPECT_EQ(value, 9);
        // After the failed search, the counter reads 1.
        EXPECT_EQ(archiver.GetSearchedThrough(), 1);
        archiver.ReadInt("nowhere", value);
        // The failed searches left the position inside the chunk, so "value" is still found.
        EXPECT_EQ(archiver.ReadInt("value"), 12);
        // Leaving the chunk is what makes "outside" reachable again.
        archiver.SkipOpenChunk();
        EXPECT_EQ(archiver.ReadInt("outside"), 1);
    }));
    // Both failed searches warn, each with its own wording, in call order.
    EXPECT_EQ(Texts(), (Strings{"Warning: zARC: SkippChunk - (numCycles==1) expected entry not found: outside",
                                "Warning: zARC: Expected entry not found: nowhere"}));
}

// Checks that peeking for an absent chunk name leaves the read position unchanged.
TEST_F(ArchiverBinSafeTest, PeekChunkWithAnAbsentNameFindsNothingAndStays)
{
    auto* note = new zCBinSafeTestNote;
    const std::string bytes = Write([note](zCArchiver& archiver) {
        archiver.WriteChunkStart("outer", "x", 0, 0);
        archiver.WriteObject("inner", note);
        archiver.WriteChunkEnd();
    });
    note->Release();
    EXPECT_TRUE(Read(bytes, [](zCArchiverBinSafe& archiver) {
        zSTRING name;
        std::uint16_t version = 9;
        // WriteChunkStart gave version 0 with class "x"; the 9 in version must be overwritten.
        ASSERT_EQ(archiver.ReadChunkStart(name, version), 1);
        EXPECT_EQ(name, "outer");
        EXPECT_EQ(version, 0);
        const int position = archiver.GetPos();
        zSTRING line = "old";
        // An absent name clears line to empty rather than leaving "old".
        archiver.PeekChunk("absent", line);
        EXPECT_EQ(line, "");
        EXPECT_EQ(archiver.GetPos(), position);
        archiver.PeekChunk("inner", line);
        // Peeking hands back the whole chunk line: name, class, version, object index.
        EXPECT_EQ(line, "[inner zCBinSafeTestNote 3 0]");
    }));
}

TEST_F(ArchiverBinSafeTest, VersionsBelowTwoAreRefused)
{
    // 0xFFFFFFFF is included to show the version is printed as a signed number, giving "V-1".
    for (const std::uint32_t version : {0u, 1u, 0xFFFFFFFFu}) {
        host.Clear();
        // Refusal is fatal, so Read returns false.
        EXPECT_FALSE(Read(ArchiveBuilder().Version(version).Build(), [](zCArchiverBinSafe&) {}));
        EXPECT_EQ(Texts().front(), "Error: zARC: ReadHeader - old and defect version of ArchiverBinSafe found. "
                                   "This version is no longer supported. V" +
                                       std::to_string(static_cast<std::int32_t>(version)));
    }
}

TEST_F(ArchiverBinSafeTest, FlagsBelowTwoStillWriteAReadableVersion)
{
    // Flag values below two still produce version 2 after the text header, which the reader
    // accepts.
    for (const int flags : {0, 1}) {
        const std::string bytes = Write([](zCArchiver& archiver) { archiver.WriteInt("n", 3); }, flags);
        const std::size_t body = bytes.find("END\n") + 4;
        EXPECT_EQ(bytes.substr(body, 4), U32(2));
        EXPECT_TRUE(Read(bytes, [](zCArchiverBinSafe& archiver) { EXPECT_EQ(archiver.ReadInt("n"), 3); }));
    }
}

TEST_F(ArchiverBinSafeTest, NamesWithChunkCharactersAreReportedAndStillWritten)
{
    struct Case {
        const char* text;
        int valid;
    };
    // '%', '[' and ']' are rejected, along with at least one byte above 0x7F; the empty string
    // passes.
    const Case cases[] = {{"plain name", 1}, {"", 1}, {"a%b", 0}, {"[a", 0}, {"a]", 0}, {"x\xA7", 0}};
    zCArchiverBinSafe archiver;
    for (const Case& c : cases)
        EXPECT_EQ(archiver.IsStringValid(c.text), c.valid) << c.text;

    const std::string bytes = Write([](zCArchiver& writer) { writer.WriteInt("a[b", 7); });
    // The report shows the name and the value being written, yet the entry is still stored and
    // reads back.
    EXPECT_EQ(Texts(), Strings{"Error: zARC: String contains illegal characters: a[b /  7"});
    EXPECT_TRUE(Read(bytes, [](zCArchiverBinSafe& reader) { EXPECT_EQ(reader.ReadInt("a[b"), 7); }));
}

// Checks that names are stored once and that empty texts leave no trace in the file.
TEST_F(ArchiverBinSafeTest, ANameIsStoredOnceAndEmptyTextsNotAtAll)
{
    const std::string bytes = Write([](zCArchiver& archiver) {
        archiver.WriteInt("n", 1);
        archiver.WriteText("");
        archiver.WriteLine("");
        archiver.WriteInt("n", 2);
    });
    const std::string body = bytes.substr(bytes.find("END\n") + 4);
    // The table holds a 4-byte count, one 8-byte row header and the single byte "n", so it starts
    // 13 bytes before the end.
    const int tablePos = static_cast<int>(bytes.size()) - 4 - 8 - 1;
    // No entry appears for either empty text. Both ints share key index 0, and the one row's
    // bucket is 'n' % 97 = 110 % 97 = 13.
    EXPECT_EQ(body, U32(2) + U32(0) + U32(static_cast<std::uint32_t>(tablePos)) +  //
                        Bytes({0x12, 0, 0, 0, 0, 0x02, 1, 0, 0, 0}) +                   // key 0, 1
                        Bytes({0x12, 0, 0, 0, 0, 0x02, 2, 0, 0, 0}) +                   // key 0, 2
                        U32(1) + U16(1) + U16(0) + U32('n' % 97) + "n");
}

// A 70000-character string is cut to 65535 with one message, and the entry after it still reads
// back, so the stored length and data stay consistent.
TEST_F(ArchiverBinSafeTest, TextsBeyondSixteenBitLengthsAreCutAndReported)
{
    const std::string bytes = Write([](zCArchiver& archiver) {
        archiver.WriteString("long", std::string(70000, 'y'));
        archiver.WriteInt("after", 5);
    });
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts().front().find("not found or corrupted"), std::string::npos);
    EXPECT_TRUE(Read(bytes, [](zCArchiverBinSafe& archiver) {
        EXPECT_EQ(archiver.ReadString("long"), std::string(65535, 'y'));
        EXPECT_EQ(archiver.ReadInt("after"), 5);
    }));
}

TEST_F(ArchiverBinSafeTest, NullObjectsReadAsNull)
{
    const std::string bytes = Write([](zCArchiver& archiver) { archiver.WriteObject("none", nullptr); });
    // A null object is written as a chunk whose class is '%', with version and index 0.
    EXPECT_NE(bytes.find("[none % 0 0]"), std::string::npos);
    EXPECT_TRUE(Read(bytes, [](zCArchiverBinSafe& archiver) {
        auto* keep = new zCBinSafeTestNote;
        // Even with an object offered for reuse, a null chunk reads back as null, and the offered
        // object is left for the test to release.
        EXPECT_EQ(archiver.ReadObject("none", keep), nullptr);
        keep->Release();
    }));
}

// Checks that an object offered for reuse is filled only when its class matches the chunk's class.
TEST_F(ArchiverBinSafeTest, UseThisIsFilledOrKeptWhenItsClassDiffers)
{
    auto* right = new zCBinSafeTestNote;
    auto* wrong = new zCBinSafeTestNode;
    EXPECT_TRUE(Read(kGolden, [&](zCArchiverBinSafe& archiver) {
        // The class does not match, so the chunk is skipped with an error; the offered object is
        // still returned and stays in the archiver's object table.
        EXPECT_EQ(archiver.ReadObject("obj", wrong), wrong);
        EXPECT_EQ(wrong->GetRefCtr(), 2);  // held by the archiver's table
        // 95 bytes of text header plus 12 bytes of version, count and table position.
        archiver.SetPos(95 + 12);  // the golden archive's first entry
        EXPECT_EQ(archiver.ReadObject("obj", right), right);
    }));
    EXPECT_EQ(right->value, -1);
    // Once the archiver is gone, both objects are back to just the test's own reference.
    EXPECT_EQ(right->GetRefCtr(), 1);
    EXPECT_EQ(wrong->GetRefCtr(), 1);
    EXPECT_EQ(Texts(), Strings{"Error: zARC: Skipping object-chunk, class from file does not match class from "
                               "'objectUseThis' (file: zCBinSafeTestNote, obj: zCBinSafeTestNode)"});
    right->Release();
    wrong->Release();
}

// Checks that a second chunk claiming an object index already in use replaces the earlier object
// at that index.
TEST_F(ArchiverBinSafeTest, AnObjectReplacedAtItsIndexIsReleased)
{
    auto* note = new zCBinSafeTestNote;
    note->value = 1;
    const std::string bytes = Write([note](zCArchiver& archiver) {
        archiver.WriteObject("first", note);
        // Version 3 and object index 0 match the chunk that WriteObject wrote just before.
        archiver.WriteChunkStart("again", "zCBinSafeTestNote", 3, 0);  // the same object index
        archiver.WriteInt("value", 2);
        archiver.WriteChunkEnd();
    });
    note->Release();
    zCObject* first = nullptr;
    zCObject* again = nullptr;
    EXPECT_TRUE(Read(bytes, [&](zCArchiverBinSafe& archiver) {
        first = archiver.ReadObject(nullptr);
        // One reference for the caller and one held by the archiver's object table.
        EXPECT_EQ(first->GetRefCtr(), 2);
        again = archiver.ReadObject(nullptr);
        // The table's reference moved to the new object, so the first object keeps only the
        // caller's.
        EXPECT_EQ(first->GetRefCtr(), 1);
    }));
    EXPECT_EQ(static_cast<zCBinSafeTestNote*>(again)->value, 2);
    EXPECT_EQ(again->GetRefCtr(), 1);
    first->Release();
    again->Release();
}

// Every object written again, in any order and however many were written, refers to
// its first chunk and reads back as the same object.
TEST_F(ArchiverBinSafeTest, AnObjectWrittenAgainRefersToItsFirstChunk)
{
    const int count = 3000;
    std::vector<zCBinSafeTestNote*> notes;
    for (int i = 0; i < count; ++i) {
        notes.push_back(new zCBinSafeTestNote);
        notes.back()->value = i;
    }
    const std::string bytes = Write([&](zCArchiver& archiver) {
        for (zCBinSafeTestNote* note : notes)
            archiver.WriteObject(note);
        for (int i = count - 1; i >= 0; i -= 7)
            archiver.WriteObject(notes[static_cast<std::size_t>(i)]);
    });
    for (zCBinSafeTestNote* note : notes)
        note->Release();
    std::vector<zCObject*> read;
    EXPECT_TRUE(Read(bytes, [&](zCArchiverBinSafe& archiver) {
        for (int i = 0; i < count; ++i)
            read.push_back(archiver.ReadObject(nullptr));
        for (int i = count - 1; i >= 0; i -= 7) {
            zCObject* again = archiver.ReadObject(nullptr);
            EXPECT_EQ(again, read[static_cast<std::size_t>(i)]) << i;
            // Each repeat read adds one reference to an object already held in read, so it is
            // released straight away.
            if (again)
                again->Release();
        }
    }));
    for (int i = 0; i < count; ++i) {
        auto* note = static_cast<zCBinSafeTestNote*>(read[static_cast<std::size_t>(i)]);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->value, i);
        note->Release();
    }
    // Resolving thousands of references produces no messages.
    EXPECT_TRUE(Texts().empty());
}

TEST_F(ArchiverBinSafeTest, OperationsItLacksShowTheirNames)
{
    // With the catcher in place, each stub is expected to throw ErrorBoxShown whose text names the
    // missing operation.
    ErrorBoxCatcher catcher;
    const std::pair<const char*, std::function<void(zCArchiver&)>> cases[] = {
        {"zCArchiverBinSafe::WriteByte not found", [](zCArchiver& a) { a.WriteByte("b", 1); }},
        {"zCArchiverBinSafe::WriteColor not found", [](zCArchiver& a) { a.WriteColor("c", zCOLOR()); }},
        {"zCArchiverBinSafe::WriteRawFloat not found", [](zCArchiver& a) { a.WriteRawFloat("r", nullptr, 0); }},
        {"zCArchiverBinSafe::WriteGroupBegin not found", [](zCArchiver& a) { a.WriteGroupBegin("g"); }},
        {"zCArchiverBinSafe::WriteGroupEnd not found", [](zCArchiver& a) { a.WriteGroupEnd("g"); }},
    };
    zCArchiverBinSafe archiver;
    for (const auto& c : cases) {
        try {
            c.second(archiver);
            // Reaching this line means the stub returned instead of throwing.
            ADD_FAILURE() << c.first << ": the stub returned";
        } catch (const ErrorBoxShown& e) {
            EXPECT_STREQ(e.what(), c.first);
        }
    }
}

TEST_F(ArchiverBinSafeTest, ChunkEndWithoutChunkIsFatal)
{
    // An unmatched chunk end is fatal, so the job reports failure.
    EXPECT_FALSE(RunJob([this] { Write([](zCArchiver& archiver) { archiver.WriteChunkEnd(); }); }));
    EXPECT_EQ(Texts().front(), "Error: zARC: Write chunk end with no open chunk!");
}

// What another writer may do and the format allows: strings numbered with gaps, and
// object indexes past the count the header gives.
TEST_F(ArchiverBinSafeTest, StringNumbersWithGapsAndObjectIndexesPastTheCountAreRead)
{
    // 75, where the first entry begins.
    const int start = ArchiveBuilder::EntriesStart();
    std::string numbered = ArchiveBuilder().Key("v").Entry(zBINSAFE_INT, U32(5)).Build();
    // Offset start + 1 is the key's 32-bit string index, just after its tag byte.
    numbered.replace(static_cast<std::size_t>(start + 1), 4, U32(7));       // the key's string index
    // The table begins at start + 10, after the 5-byte key and the 5-byte int. Its 4-byte count
    // and the row's 2-byte length put the row's index at + 6.
    numbered.replace(static_cast<std::size_t>(start + 10 + 6), 2, U16(7));  // the string's own
    EXPECT_TRUE(Read(numbered, [](zCArchiverBinSafe& archiver) { EXPECT_EQ(archiver.ReadInt("v"), 5); }));

    // The header claims a single object, but the chunk gives index 4; this is expected to read
    // without any message.
    const std::string past = ArchiveBuilder()
                                 .Objects(1)
                                 .Text("[obj zCBinSafeTestNote 3 4]")
                                 .Key("text")
                                 .Text("t")
                                 .Key("value")
                                 .Entry(zBINSAFE_INT, U32(6))
                                 .Text("[]")
                                 .Build();
    EXPECT_TRUE(Read(past, [](zCArchiverBinSafe& archiver) {
        zCObject* object = archiver.ReadObject("obj", nullptr);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(static_cast<zCBinSafeTestNote*>(object)->value, 6);
        object->Release();
    }));
    EXPECT_EQ(Texts(), Strings{});
}

TEST_F(ArchiverBinSafeTest, DamageIsReportedOnceWithFileAndPosition)
{
    const int start = ArchiveBuilder::EntriesStart();
    // The one-key archive holds a 5-byte key and a 5-byte int, so its table begins at start + 10.
    const int table = start + 10;  // of the archive holding just the int "v"
    const std::string note = "[obj zCBinSafeTestNote 3 0]";
    // Builds that archive and overwrites bytes at one offset to plant a single fault.
    const auto patched = [](int at, const std::string& bytes) {
        std::string archive = ArchiveBuilder().Key("v").Entry(zBINSAFE_INT, U32(1)).Build();
        return archive.replace(static_cast<std::size_t>(at), bytes.size(), bytes);
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::string line;
    };
    const Case cases[] = {
        {"unknown type",
         ArchiveBuilder().Key("a").Entry(zBINSAFE_INT, U32(1)).Raw(Bytes({40})).Key("v").Build(),
         DamageLine(start + 10, "Found unhandled type = 40;")},
        {"length into the string table",
         ArchiveBuilder().Key("a").Raw(Bytes({zBINSAFE_STRING}) + U16(500) + "x").Key("v").Build(),
         DamageLine(start + 8, "Unexpected end of file.")},
        {"table beyond the end", patched(start - 4, U32(5000)), DamageLine(start - 4, Corrupted())},
        {"more objects than bytes", patched(start - 8, U32(0x40000000)), DamageLine(start - 8, Corrupted())},
        {"more strings than bytes", patched(table, U32(0xFFFFFFF0)), DamageLine(table, Corrupted())},
        {"string index met twice",
         ArchiveBuilder().Key("a").Entry(zBINSAFE_INT, U32(1)).Key("v").Entry(zBINSAFE_INT, U32(2)).Build().replace(
             static_cast<std::size_t>(start + 20 + 4 + 8 + 1 + 2), 2, U16(0)),
         DamageLine(start + 20 + 4 + 8 + 1, Corrupted())},
        {"string in a bucket past the table", patched(table + 8, U32(97)), DamageLine(table + 4, Corrupted())},
        {"chunk without end",
         ArchiveBuilder().Objects(1).Text(note).Key("text").Text("t").Key("value").Entry(zBINSAFE_INT, U32(1)).Build(),
         DamageLine(start + 3 + static_cast<int>(note.size()) + 5 + 4 + 10, "Unexpected end of file.")},
        {"object index beyond what the entries hold",
         ArchiveBuilder().Objects(1).Text("[obj zCBinSafeTestNote 3 9]").Text("[]").Key("v").Build(),
         DamageLine(start + 3 + static_cast<int>(note.size()), "zARC: objRef, illegal object index: 9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.Clear();
        // None of these faults is fatal. Each must be reported once, and after it the reader must
        // stand at the end of the archive.
        EXPECT_TRUE(Read(c.bytes, [](zCArchiverBinSafe& archiver) {
            if (zCObject* object = archiver.ReadObject("obj", nullptr))
                object->Release();
            int value = 99;
            archiver.ReadInt("v", value);
            archiver.ReadInt("v", value);
            EXPECT_TRUE(archiver.EndOfArchive());
        }));
        EXPECT_EQ(Texts(), Strings{c.line});
    }
}

TEST_F(ArchiverBinSafeTest, NestingBeyondTheLimitIsDamage)
{
    ArchiveBuilder builder;
    // Each nested node's Unarchive reads its own "child", so the chunks below nest depth levels
    // deep, 10 beyond the limit.
    const int depth = zCArchiverBinSafe::zMAX_CHUNK_DEPTH + 10;
    builder.Objects(static_cast<std::uint32_t>(depth));
    for (int i = 0; i < depth; ++i)
        builder.Text("[child zCBinSafeTestNode 1 " + std::to_string(i) + "]");
    for (int i = 0; i < depth; ++i)
        builder.Text("[]");
    zCObject* object = nullptr;
    EXPECT_TRUE(Read(builder.Objects(static_cast<std::uint32_t>(depth)).Build(),
                     [&](zCArchiverBinSafe& archiver) { object = archiver.ReadObject("child", nullptr); }));
    ASSERT_NE(object, nullptr);
    object->Release();
    ASSERT_EQ(Texts().size(), 1u);
    // Going past the limit is reported once as corruption, and the outermost object is still
    // returned.
    EXPECT_NE(Texts().front().find(Corrupted()), std::string::npos);
}

// Every cut of the golden archive, and every byte of it flipped: reading never
// crashes or hangs, and a cut archive is always reported.
TEST_F(ArchiverBinSafeTest, TruncatedAndFlippedArchivesAreReadSafely)
{
    // Touches every part of the golden archive, and keeps reading objects until the end or a null
    // result, so damage anywhere gets reached.
    const auto readAll = [](zCArchiverBinSafe& archiver) {
        zSTRING text;
        archiver.ReadString("s", text);
        archiver.ReadInt("abc");
        zCObject* object = archiver.ReadObject("obj", nullptr);
        if (object)
            object->Release();
        // Stopping on a null result keeps the loop from repeating forever if the end is never
        // reported.
        while (!archiver.EndOfArchive()) {
            zCObject* more = archiver.ReadObject(nullptr);
            if (!more)
                break;
            more->Release();
        }
    };
    for (std::size_t length = 0; length < kGolden.size(); ++length) {
        host.Clear();
        Read(kGolden.substr(0, length), readAll);
        // Every prefix shorter than the full archive must produce at least one error line.
        EXPECT_TRUE(HasLine("Error: ")) << "cut at " << length;
    }
    for (std::size_t at = 0; at < kGolden.size(); ++at) {
        // Flipping the lowest bit, the highest bit, or the whole byte gives three different kinds
        // of damage per byte; only completion is required, not any particular message.
        for (const int mask : {0x01, 0x80, 0xFF}) {
            std::string flipped = kGolden;
            flipped[at] = static_cast<char>(flipped[at] ^ mask);
            host.Clear();
            Read(flipped, readAll);
        }
    }
}

} // namespace
