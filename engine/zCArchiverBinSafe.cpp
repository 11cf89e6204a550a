// The binary-safe archiver.
#include "zCArchiverBinSafe.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <string_view>

#include "ErrorBox.h"
#include "LittleEndian.h"
#include "ResourceIds.h"
#include "ResString.h"
#include "zCClassDef.h"
#include "zERROR.h"
#include "zFILE.h"

namespace {

// The oldest format version that can be read.
const std::uint32_t kMinVersion = 2;
// The most a 16-bit length field can hold. Strings, keys and raw data carry their length in 16
// bits, so longer text is cut to this many bytes by Storable.
const std::size_t kMaxStoredLength = 0xFFFF;
// Per string of the table: length, index and bucket.
const int kStringRecordHead = 8;
// Every object takes at least this many bytes of entries (its chunk's two markers are
// more), which bounds the object indexes an archive of a given size can hold.
const int kMinObjectBytes = 8;
// The class word of a chunk that points back at an object already written, not at a new one.
// IsStringValid rejects it in keys.
const char kReferenceMark = static_cast<char>(0xA7);

// The first words of a marker "[object class version index]", blank-separated, the
// closing bracket dropped; they point into the marker's text.
struct zTMarkerWords {
    // A marker has four words: object name, class, version and object index. Any further word is
    // not kept.
    static constexpr std::size_t kMost = 4;
    std::string_view word[kMost];
    std::size_t count = 0;
};

// Drops the first character (the '[') and a closing ']', then splits the rest at runs of blanks.
// For example "[obj cls 3 7]" gives "obj", "cls", "3" and "7". An empty line gives no words,
// because remove_prefix takes at most what is there.
zTMarkerWords MarkerWords(const zSTRING& line)
{
    std::string_view inner(line);
    inner.remove_prefix(std::min<std::size_t>(1, inner.size()));
    if (!inner.empty() && inner.back() == ']')
        inner.remove_suffix(1);
    zTMarkerWords words;
    std::size_t pos = 0;
    // find_first_not_of skips any number of blanks, so "[a  b]" still gives two words. The loop
    // stops after the fourth word or when only blanks are left.
    while (words.count < zTMarkerWords::kMost && (pos = inner.find_first_not_of(' ', pos)) != std::string_view::npos) {
        const std::size_t end = inner.find(' ', pos);
        // A word with no blank after it runs to the end of the inner text.
        words.word[words.count++] = inner.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end;
    }
    return words;
}

// Copies the word out, since the view points into a line that may go away before the record that
// keeps the word.
zSTRING Word(std::string_view word)
{
    return zSTRING(std::string(word));
}

// A null or empty name becomes "%", so a marker always has its four words. ReadObject reads a
// class of "%" as a null object.
void AppendOrPercent(std::string& text, const char* part)
{
    text += part && *part ? part : "%";
}

// A number in decimal, without the C library's formatting.
void AppendNumber(std::string& text, long long value)
{
    // 24 bytes hold any long long in decimal: at most 19 digits and a sign.
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

} // namespace

zCLASS_DEFINITION(zCArchiverBinSafe, zCArchiver, 0, 0);

zCArchiverBinSafe::zCArchiverBinSafe() = default;

// Close finishes a written archive (string table and object count) and releases every object the
// list holds.
zCArchiverBinSafe::~zCArchiverBinSafe()
{
    Close();
}

// Multiplies by 33 and adds each byte sign-extended, so bytes above 0x7F add negative amounts
// modulo 2^32. For example "ab" gives 97, then 97*33+98 = 3299. Read archives link each name into
// the bucket the file stores for it, while LookupName searches the bucket this hash picks.
// Changing the hash would therefore make keys of existing archives go unfound.
std::uint32_t zCArchiverBinSafe::HashName(const zSTRING& name)
{
    std::uint32_t hash = 0;
    for (const char c : name)
        hash = hash * 33u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    return hash;
}

// ---- Writing --------------------------------------------------------------

void zCArchiverBinSafe::WriteU32(std::uint32_t value)
{
    // A bare little-endian word with no type byte in front. It is used for the header fields and
    // the table count.
    unsigned char bytes[4];
    zPutLE32(bytes, value);
    WriteBytes(bytes, 4);
}

// Text up to 0xFFFF bytes comes back whole. Longer text is reported as an error naming the archive
// and the current position, and only its first 0xFFFF bytes are kept.
zSTRING zCArchiverBinSafe::Storable(const zSTRING& text)
{
    if (text.size() <= kMaxStoredLength)
        return text;
    const zSTRING path = ArchiveName();
    g_errorReporter.Report(zERR_ERROR, FormatResString(IDS_FILE_NOT_FOUND_OR_CORRUPTED, path), path.c_str(), GetPos());
    return zSTRING(text.substr(0, kMaxStoredLength));
}

// An entry is one type byte, then the data. Strings and raw data put a 16-bit length between the
// two, so "ab" as a string takes five bytes: type, 2, 0, 'a', 'b'. SkipData and ReadEntry depend
// on this layout.
void zCArchiverBinSafe::WriteEntry(int type, const void* data, int size)
{
    // While reading, or while closed, nothing is written.
    if (openState != zARC_STATE_WRITE)
        return;
    unsigned char head[3] = {static_cast<unsigned char>(type), 0, 0};
    int headSize = 1;
    if (type == zBINSAFE_STRING || type == zBINSAFE_RAW || type == zBINSAFE_RAW_FLOAT) {
        zPutLE16(head + 1, static_cast<std::uint16_t>(size));
        headSize = 3;
    }
    WriteBytes(head, headSize);
    WriteBytes(data, size);
}

void zCArchiverBinSafe::WriteWordEntry(int type, std::uint32_t value)
{
    unsigned char bytes[4];
    zPutLE32(bytes, value);
    WriteEntry(type, bytes, 4);
}

// Only checked while writing. A null name counts as empty, and empty is legal. A name is illegal
// when it holds any character that markers give a meaning to.
bool zCArchiverBinSafe::KeyIsIllegal(const char* name)
{
    return openState == zARC_STATE_WRITE && !IsStringValid(name ? name : "");
}

// Only reports the problem. Every caller still goes on to write the key and its value.
void zCArchiverBinSafe::ReportIllegalKey(const char* name, const zSTRING& value)
{
    g_errorReporter.Report(zERR_ERROR, FormatResString(IDS_ILLEGAL_CHARACTERS, zSTRING(name ? name : ""), value));
}

// Writes the name as a key entry holding its index in the string table. The first use of a name
// inserts it, so names are numbered 0, 1, 2… in the order they are first used. A name over 0xFFFF
// bytes is cut first, because the table stores its length in 16 bits.
void zCArchiverBinSafe::WriteKey(const char* name)
{
    if (openState != zARC_STATE_WRITE)
        return;
    zSTRING key = name ? name : "";
    if (key.size() > kMaxStoredLength)
        key = Storable(key);
    int index = LookupName(key);
    if (index < 0)
        index = InsertName(key);
    WriteWordEntry(zBINSAFE_KEY, static_cast<std::uint32_t>(index));
}

// Writes the key entry only. The type text is unused, and the value is only put in the message;
// WriteString writes the value itself afterwards.
void zCArchiverBinSafe::WriteASCIILine(const char* name, const char*, const zSTRING& value)
{
    if (KeyIsIllegal(name))
        ReportIllegalKey(name, value);
    WriteKey(name);
}

// A key entry, then an INT entry holding the value's bits. A negative number is kept as its
// two's-complement word, and ReadInt casts it back.
void zCArchiverBinSafe::WriteInt(const char* name, int value)
{
    if (KeyIsIllegal(name))
        ReportIllegalKey(name, zSTRING(value));
    WriteKey(name);
    WriteWordEntry(zBINSAFE_INT, static_cast<std::uint32_t>(value));
}

void zCArchiverBinSafe::WriteByte(const char*, std::uint8_t)
{
    zNotFound("zCArchiverBinSafe::WriteByte");
}

// The message shows nine digits. The entry stores the float's raw bits, so it reads back exactly.
void zCArchiverBinSafe::WriteFloat(const char* name, float value)
{
    if (KeyIsIllegal(name))
        ReportIllegalKey(name, zSTRING(value, 9));
    WriteKey(name);
    WriteWordEntry(zBINSAFE_FLOAT, zFloatBits(value));
}

// Any nonzero value is stored as 1.
void zCArchiverBinSafe::WriteBool(const char* name, int value)
{
    if (KeyIsIllegal(name))
        ReportIllegalKey(name, zSTRING(value ? 1 : 0));
    WriteKey(name);
    WriteWordEntry(zBINSAFE_BOOL, value ? 1u : 0u);
}

// Two entries: the key, then the value as a string entry.
void zCArchiverBinSafe::WriteString(const char* name, const zSTRING& value)
{
    WriteASCIILine(name, "string", value);
    WriteStoredText(value);
}

void zCArchiverBinSafe::WriteColor(const char*, const zCOLOR&)
{
    zNotFound("zCArchiverBinSafe::WriteColor");
}

void zCArchiverBinSafe::WriteRawFloat(const char*, const float*, int)
{
    zNotFound("zCArchiverBinSafe::WriteRawFloat");
}

// The enum's type name is not stored, only its numeric value.
void zCArchiverBinSafe::WriteEnum(const char* name, const char*, int value)
{
    if (KeyIsIllegal(name))
        ReportIllegalKey(name, zSTRING(value));
    WriteKey(name);
    WriteWordEntry(zBINSAFE_ENUM, static_cast<std::uint32_t>(value));
}

// Empty text writes no entry at all, so an empty string entry is never produced here.
void zCArchiverBinSafe::WriteText(const zSTRING& text)
{
    if (!text.empty())
        WriteStoredText(text);
}

// Text within the limit goes out as it is, without a copy. Only longer text goes through Storable,
// which reports it and cuts it.
void zCArchiverBinSafe::WriteStoredText(const std::string& text)
{
    if (text.size() <= kMaxStoredLength) {
        WriteEntry(zBINSAFE_STRING, text.data(), static_cast<int>(text.size()));
        return;
    }
    const zSTRING stored = Storable(text);
    WriteEntry(zBINSAFE_STRING, stored.data(), static_cast<int>(stored.size()));
}

void zCArchiverBinSafe::WriteLine(const zSTRING& text)
{
    WriteText(text);
}

// Writes "[name class version index]" as a string entry. For example ("obj", "cls", 3, 7) gives
// "[obj cls 3 7]". The record pushed here is popped by WriteChunkEnd, so starts and ends must pair
// up.
void zCArchiverBinSafe::WriteChunkStart(const char* objectName, const char* className, std::uint16_t classVersion,
                                        int objectIndex)
{
    if (openState != zARC_STATE_WRITE)
        return;
    // Written chunks keep no names: nothing reads them back from the stack.
    zTChunkRecord record;
    record.version = classVersion;
    record.objectIndex = objectIndex;
    // A buffer reused for every marker, so each chunk does not build a new string.
    std::string& marker = markerScratch;
    marker.assign(1, '[');
    AppendOrPercent(marker, objectName);
    marker += ' ';
    AppendOrPercent(marker, className);
    marker += ' ';
    AppendNumber(marker, classVersion);
    marker += ' ';
    AppendNumber(marker, objectIndex);
    marker += ']';
    WriteStoredText(marker);
    // The position after the marker, where the chunk's own entries begin.
    record.startPos = GetPos();
    chunkStack.InsertEnd(record);
}

// The end marker is the string "[]". An end with no open chunk is reported as fatal and writes
// nothing. Any other end writes "[]" through WriteText, which only writes while the archive is
// open for writing.
void zCArchiverBinSafe::WriteChunkEnd()
{
    if (chunkStack.GetNum() == 0) {
        g_errorReporter.Report(zERR_FATAL, LoadResString(IDS_CHUNK_END_WITHOUT_CHUNK));
        return;
    }
    chunkStack.RemoveIndex(chunkStack.GetNum() - 1);
    WriteText("[]");
}

void zCArchiverBinSafe::WriteGroupBegin(const char*)
{
    zNotFound("zCArchiverBinSafe::WriteGroupBegin");
}

void zCArchiverBinSafe::WriteGroupEnd(const char*)
{
    zNotFound("zCArchiverBinSafe::WriteGroupEnd");
}

// An object already written once becomes a reference chunk with no body: the reference mark as its
// class, version 0, and the first index. For example, an object stored at index 4 that is met
// again gives "[name <mark> 0 4]" followed by "[]". ReadObject resolves it to the object read at
// index 4.
void zCArchiverBinSafe::WriteObject(const char* name, zCObject* object)
{
    if (IsArchivedAsNull(object)) {
        WriteNullObject(name);
        return;
    }
    const int written = FindWritten(object);
    if (written >= 0) {
        const char reference[2] = {kReferenceMark, '\0'};
        WriteChunkStart(name, reference, 0, written);
        WriteChunkEnd();
        return;
    }
    WriteObject(name, *object);
}

// The object's index is its place in objectList. AddRef keeps it alive until ReleaseObjects.
// NoteWritten runs before Archive, so if the object reaches itself while archiving (directly or
// through others), a reference is written instead of the object being written again without end.
void zCArchiverBinSafe::WriteObject(const char* name, zCObject& object)
{
    const zCClassDef* classDef = object.GetClassDef();
    if (!classDef) {
        g_errorReporter.Report(zERR_FATAL, LoadResString(IDS_NO_CLASS_DEF));
        return;
    }
    if (IsArchivedAsNull(&object)) {
        WriteNullObject(name);
        return;
    }
    // Kept per class: an archive holds many objects of few classes.
    auto known = classTexts.find(classDef);
    // Each class's text is computed once and then reused.
    if (known == classTexts.end())
        known = classTexts.emplace(classDef, ClassTextOf(classDef)).first;
    const zSTRING& classText = known->second;
    objectList.InsertEnd(&object);
    object.AddRef();
    const int index = objectList.GetNum() - 1;
    NoteWritten(&object, index);
    WriteChunkStart(name, classText.c_str(), classDef->GetArchiveVersion(), index);
    object.Archive(*this);
    WriteChunkEnd();
}

// The slot count is a power of two (64, then doubling), so the mask takes the hash modulo the
// table size.
std::size_t zCArchiverBinSafe::WrittenSlotOf(const zCObject* object) const
{
    // Fibonacci hashing of the address; the low bits of an allocation are alike.
    const std::uint64_t bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (writtenSlots.size() - 1);
}

// Linear probing. The table is never more than half full, so an empty slot is always reached and
// ends a search for an object not in it. It returns -1 before the first object is noted, and for
// null.
int zCArchiverBinSafe::FindWritten(const zCObject* object) const
{
    if (writtenSlots.empty() || !object)
        return -1;
    for (std::size_t slot = WrittenSlotOf(object);; slot = (slot + 1) & (writtenSlots.size() - 1)) {
        if (writtenSlots[slot].object == object)
            return writtenSlots[slot].index;
        if (!writtenSlots[slot].object)
            return -1;
    }
}

// A duplicate keeps its first index. The table grows when this insert would fill more than half of
// it. For example, with 64 slots and 32 used, 33*2 = 66 > 64, so it rebuilds at 128 slots and
// places each entry again. The first call, with no slots, makes 64.
void zCArchiverBinSafe::NoteWritten(const zCObject* object, int index)
{
    if (!object || FindWritten(object) >= 0)
        return;
    if ((writtenCount + 1) * 2 > writtenSlots.size()) {
        std::vector<zTWrittenSlot> old(std::max<std::size_t>(64, writtenSlots.size() * 2));
        old.swap(writtenSlots);
        for (const zTWrittenSlot& entry : old) {
            if (!entry.object)
                continue;
            std::size_t slot = WrittenSlotOf(entry.object);
            while (writtenSlots[slot].object)
                slot = (slot + 1) & (writtenSlots.size() - 1);
            writtenSlots[slot] = entry;
        }
    }
    std::size_t slot = WrittenSlotOf(object);
    while (writtenSlots[slot].object)
        slot = (slot + 1) & (writtenSlots.size() - 1);
    writtenSlots[slot] = {object, index};
    ++writtenCount;
}

// An archive still open is closed first, which finishes it if it was being written. The header is
// written at once, so entries follow it.
void zCArchiverBinSafe::OpenWrite(zFILE* target, int mode, int saveGameFlag, int openFlags, int ownsTarget)
{
    if (openState != zARC_STATE_CLOSED)
        Close();
    file = target;
    arcMode = mode;
    saveGame = saveGameFlag;
    flags = openFlags;
    ownsFile = ownsTarget;
    openState = zARC_STATE_WRITE;
    WriteHeader(openFlags);
}

// Three words: version, object count and string table position. The last two are written as zero
// here and filled in by Close and PatchObjectCount. The open flags double as the version, raised
// to 2 at least, so flags of 0 write version 2.
void zCArchiverBinSafe::WriteHeader(int headerFlags)
{
    // An archive below the oldest readable version could never be read back.
    formatVersion = headerFlags < static_cast<int>(kMinVersion) ? kMinVersion : static_cast<std::uint32_t>(headerFlags);
    WriteU32(formatVersion);
    objectCountPos = GetPos();
    WriteU32(0);
    stringTablePosPos = GetPos();
    WriteU32(0);
    entriesStart = GetPos();
}

// Seeks back to the count word, writes how many objects the list holds, and returns to where
// writing was. It does nothing unless writing to a buffer or an open file.
void zCArchiverBinSafe::PatchObjectCount()
{
    if (openState != zARC_STATE_WRITE)
        return;
    if (!bufferInUse && !(file && file->IsOpened()))
        return;
    const int position = GetPos();
    SetPos(objectCountPos);
    WriteU32(static_cast<std::uint32_t>(objectList.GetNum()));
    SetPos(position);
}

// Null counts as valid. Text is invalid when it holds '%', '[', ']' or the reference mark, the
// characters markers use.
int zCArchiverBinSafe::IsStringValid(const char* text)
{
    if (!text)
        return 1;
    return std::strpbrk(text, "%[]\xA7") == nullptr;
}

// ---- String table -----------------------------------------------------------

int zCArchiverBinSafe::LookupName(const zSTRING& name) const
{
    // No bucket exists before the first name is linked. The index returned is the one the node
    // keeps, not its place in stringNodes, since read archives bring their own indexes.
    if (bucketHeads.empty())
        return -1;
    for (int node = bucketHeads[HashName(name) % zNUM_BUCKETS]; node >= 0; node = stringNodes[node].next) {
        if (stringNodes[node].name == name)
            return static_cast<int>(stringNodes[node].index);
    }
    return -1;
}

int zCArchiverBinSafe::InsertName(const zSTRING& name)
{
    // Indexes count up from 0 in the order names are inserted. It never checks for duplicates, so
    // callers look the name up first.
    const std::uint32_t index = static_cast<std::uint32_t>(stringNodes.size());
    LinkName(name, index);
    return static_cast<int>(index);
}

void zCArchiverBinSafe::LinkName(const zSTRING& name, std::uint32_t index)
{
    LinkName(name, index, HashName(name) % zNUM_BUCKETS);
}

// The bucket is passed in when reading, where it comes from the file. The node goes to the front
// of its chain, and its place in stringNodes serves as its link, so chains run newest first.
void zCArchiverBinSafe::LinkName(const zSTRING& name, std::uint32_t index, std::uint32_t bucket)
{
    if (bucketHeads.empty())
        bucketHeads.assign(zNUM_BUCKETS, -1);
    zTStringNode node;
    node.bucket = bucket;
    node.index = index;
    node.name = name;
    node.next = bucketHeads[node.bucket];
    bucketHeads[node.bucket] = static_cast<int>(stringNodes.size());
    stringNodes.push_back(node);
}

void zCArchiverBinSafe::ClearStringTable()
{
    stringNodes.clear();
    bucketHeads.clear();
}

// ---- Closing ------------------------------------------------------------------

void zCArchiverBinSafe::Close()
{
    // The table goes after the last entry. Its position is patched into the header, then the
    // count, then one record per name, bucket by bucket with each chain newest first. The table's
    // order therefore differs from index order, which is why each record keeps its index: 16-bit
    // length, 16-bit index, 32-bit bucket, then the name's bytes.
    if (openState == zARC_STATE_WRITE && (bufferInUse || (file && file->IsOpened()))) {
        const int tablePos = GetPos();
        SetPos(stringTablePosPos);
        WriteU32(static_cast<std::uint32_t>(tablePos));
        SetPos(tablePos);
        WriteU32(static_cast<std::uint32_t>(stringNodes.size()));
        if (!bucketHeads.empty()) {
            for (int bucket = 0; bucket < zNUM_BUCKETS; ++bucket) {
                for (int node = bucketHeads[bucket]; node >= 0; node = stringNodes[node].next) {
                    const zTStringNode& string = stringNodes[node];
                    unsigned char head[kStringRecordHead];
                    zPutLE16(head, static_cast<std::uint16_t>(string.name.size()));
                    zPutLE16(head + 2, static_cast<std::uint16_t>(string.index));
                    zPutLE32(head + 4, string.bucket);
                    WriteBytes(head, kStringRecordHead);
                    WriteBytes(string.name.data(), static_cast<int>(string.name.size()));
                }
            }
        }
        PatchObjectCount();
    }
    ClearStringTable();
    classTexts.clear();

    // Only an archiver that owns its file closes it. The closing message, with the object count,
    // shows when writing an archive not in ASCII-properties mode or reading one in it, unless the
    // open flags suppress it.
    if (openState != zARC_STATE_CLOSED && ownsFile) {
        const bool writing = openState == zARC_STATE_WRITE;
        const bool properties = arcMode == zARC_MODE_ASCII_PROPS;
        if (!(flags & zARC_FLAG_NO_CLOSE_MESSAGE) && writing != properties)
            g_errorReporter.Report(zERR_MESSAGE, FormatResString(IDS_CLOSING, objectList.GetNum()));
        DeleteOwnedArchive();
    }
    // Everything is reset, so the same archiver can be opened again for reading or writing.
    file = nullptr;
    ownsFile = 0;
    ReleaseObjects();
    chunkStack.DeleteList();
    openState = zARC_STATE_CLOSED;
    damaged = 0;
    searchedThrough = 0;
    entriesStart = entriesEnd = archiveSize = 0;
}

// Objects are released last to first. Empty slots, which reading pads the list with, are skipped.
// Swapping with an empty vector gives back the written table's memory too.
void zCArchiverBinSafe::ReleaseObjects()
{
    for (int i = objectList.GetNum() - 1; i >= 0; --i) {
        if (zCObject* object = objectList[i])
            object->Release();
    }
    objectList.DeleteList();
    std::vector<zTWrittenSlot>().swap(writtenSlots);
    writtenCount = 0;
}

// ---- Reading: checked input ---------------------------------------------------

void zCArchiverBinSafe::Damage(int position, const zSTRING& reason)
{
    if (damaged)
        return;
    damaged = 1;
    const zSTRING path = ArchiveName();
    g_errorReporter.Report(zERR_ERROR, reason, path.c_str(), position);
    // From here on the archive is at its end.
    SetPos(archiveSize);
}

void zCArchiverBinSafe::Truncated(int position)
{
    Damage(position, LoadResString(IDS_UNEXPECTED_END));
}

// The bounds check is written as count > limit - position, so position + count cannot overflow.
// For example, at position 90 with limit 100, taking 12 fails. A short read is reported at the
// byte where it stopped.
bool zCArchiverBinSafe::Take(void* data, int count, int limit)
{
    if (damaged || openState != zARC_STATE_READ)
        return false;
    const int position = GetPos();
    if (count < 0 || position < 0 || position > limit || count > limit - position) {
        Truncated(position);
        return false;
    }
    const int got = ReadBytes(data, count);
    if (got != count) {
        Truncated(position + got);
        return false;
    }
    return true;
}

bool zCArchiverBinSafe::TakeU16(std::uint16_t& value, int limit)
{
    unsigned char bytes[2];
    if (!Take(bytes, 2, limit))
        return false;
    value = zGetLE16(bytes);
    return true;
}

bool zCArchiverBinSafe::TakeU32(std::uint32_t& value, int limit)
{
    unsigned char bytes[4];
    if (!Take(bytes, 4, limit))
        return false;
    value = zGetLE32(bytes);
    return true;
}

// Moves past data without reading it, within the entries only. It does not check whether the
// archive is open for reading.
bool zCArchiverBinSafe::Skip(int count)
{
    if (damaged)
        return false;
    const int position = GetPos();
    if (count < 0 || position > entriesEnd || count > entriesEnd - position) {
        Truncated(position);
        return false;
    }
    SetPos(position + count);
    return true;
}

// Returning false at the end of the entries is the normal end and sets no damage. Callers tell the
// two apart by checking damaged.
bool zCArchiverBinSafe::NextType(int& type, int& typePos)
{
    if (damaged || openState != zARC_STATE_READ)
        return false;
    typePos = GetPos();
    if (typePos >= entriesEnd)
        return false;
    unsigned char byte = 0;
    if (!Take(&byte, 1, entriesEnd))
        return false;
    type = byte;
    return true;
}

// A 16-bit length, then that many bytes. If they cannot be taken, the text is left empty.
bool zCArchiverBinSafe::ReadStringData(zSTRING& text)
{
    std::uint16_t length = 0;
    if (!TakeU16(length, entriesEnd))
        return false;
    text.assign(length, '\0');
    if (!Take(&static_cast<std::string&>(text)[0], length, entriesEnd)) {
        text.clear();
        return false;
    }
    return true;
}

// Each type's data size: 4 for words, 1 for a byte, 2 for a word, 12 for a vector, and a length
// prefix for strings and raw data. Types 10 to 15 have no data. Any other type damages the
// archive. With withValue set, a key takes its value entry along, so the value is passed over as
// part of the key.
bool zCArchiverBinSafe::SkipData(int type, int typePos, bool withValue)
{
    switch (type) {
    case zBINSAFE_INT:
    case zBINSAFE_FLOAT:
    case zBINSAFE_BOOL:
    case zBINSAFE_COLOR:
    case zBINSAFE_ENUM:
        return Skip(4);
    case zBINSAFE_BYTE:
        return Skip(1);
    case zBINSAFE_WORD:
        return Skip(2);
    case zBINSAFE_VEC3:
        return Skip(12);
    case zBINSAFE_STRING:
    case zBINSAFE_RAW:
    case zBINSAFE_RAW_FLOAT: {
        std::uint16_t length = 0;
        return TakeU16(length, entriesEnd) && Skip(length);
    }
    case zBINSAFE_KEY: {
        if (!Skip(4))
            return false;
        if (!withValue)
            return true;
        // The value belongs to the key: a text value is never taken for a chunk marker.
        int valueType = 0;
        int valuePos = 0;
        if (!NextType(valueType, valuePos)) {
            if (!damaged)
                Truncated(valuePos);
            return false;
        }
        return SkipData(valueType, valuePos, false);
    }
    default:
        if (type >= 10 && type <= 15)
            return true;  // types without data
        Damage(typePos, FormatResString(IDS_UNHANDLED_TYPE, type));
        return false;
    }
}

// Gives the text of a string entry. Any other entry is skipped and the line stays empty, so true
// with an empty line means a non-string entry was passed.
bool zCArchiverBinSafe::NextLine(zSTRING& line)
{
    line.clear();
    int type = 0;
    int typePos = 0;
    if (!NextType(type, typePos))
        return false;
    if (type == zBINSAFE_STRING)
        return ReadStringData(line);
    return SkipData(type, typePos, true);
}

// Called just after a start marker has been read. Depth counts nested starts against "[]" ends,
// and the loop returns once the matching end has been passed.
bool zCArchiverBinSafe::SkipNestedChunk()
{
    zSTRING line;
    for (int depth = 1; depth > 0;) {
        if (!NextLine(line)) {
            // A chunk without its end marker.
            if (!damaged)
                Truncated(GetPos());
            return false;
        }
        if (IsChunkEndLine(line))
            --depth;
        else if (IsChunkStartLine(line))
            ++depth;
    }
    return true;
}

// ---- Reading: header, entries, chunks and objects -------------------------------

void zCArchiverBinSafe::OpenRead(zFILE* source, int mode, int saveGameFlag, int openFlags, int ownsSource)
{
    if (openState != zARC_STATE_CLOSED)
        Close();
    if (!source)
        return;
    file = source;
    arcMode = mode;
    saveGame = saveGameFlag;
    flags = openFlags;
    ownsFile = ownsSource;
    openState = zARC_STATE_READ;
    ReadHeader();
}

void zCArchiverBinSafe::ReadHeader()
{
    if (openState != zARC_STATE_READ)
        return;
    const long size = bufferInUse || !file ? 0 : file->Size();
    // Sizes beyond an int are capped, because positions are ints throughout.
    archiveSize = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    entriesEnd = archiveSize;
    ClearStringTable();

    if (!TakeU32(formatVersion, archiveSize))
        return;
    // Compared as signed, so a word of 0x80000000 or more counts as negative and is rejected along
    // with versions 0 and 1.
    if (static_cast<std::int32_t>(formatVersion) < static_cast<std::int32_t>(kMinVersion)) {
        damaged = 1;  // nothing is read from it
        g_errorReporter.Report(zERR_FATAL, FormatResString(IDS_OLD_VERSION, static_cast<int>(formatVersion)));
        return;
    }

    const int countPos = GetPos();
    std::uint32_t objectCount = 0;
    std::uint32_t tablePos = 0;
    if (!TakeU32(objectCount, archiveSize))
        return;
    const int tablePosPos = GetPos();
    if (!TakeU32(tablePos, archiveSize))
        return;
    entriesStart = GetPos();
    const zSTRING path = ArchiveName();
    // The table must start after the header and leave room for its own count word. For example, in
    // a 100-byte archive it must lie between 12 and 96.
    if (tablePos < static_cast<std::uint32_t>(entriesStart) || tablePos > static_cast<std::uint32_t>(archiveSize) - 4) {
        Damage(tablePosPos, FormatResString(IDS_FILE_NOT_FOUND_OR_CORRUPTED, path));
        return;
    }
    entriesEnd = static_cast<int>(tablePos);
    // No archive holds more objects than its entries have bytes.
    if (objectCount > static_cast<std::uint32_t>(entriesEnd - entriesStart)) {
        Damage(countPos, FormatResString(IDS_FILE_NOT_FOUND_OR_CORRUPTED, path));
        return;
    }
    const int numObjects = static_cast<int>(objectCount);
    // The list is padded with nulls to one and a half times the count (10 objects give 15 slots).
    // StoreObject fills the slots as objects are read.
    if (numObjects > objectList.GetNum()) {
        const int wanted = numObjects + numObjects / 2;
        objectList.AllocAbs(wanted);
        while (objectList.GetNum() < wanted)
            objectList.InsertEnd(nullptr);
    }

    SetPos(entriesEnd);
    std::uint32_t numStrings = 0;
    if (!TakeU32(numStrings, archiveSize))
        return;
    // Every record has an 8-byte head, so the count cannot exceed what remains after the count
    // word divided by 8. For example, with archiveSize 200 and table at 100, at most (200-100-4)/8
    // = 12 names.
    if (numStrings > static_cast<std::uint32_t>((archiveSize - entriesEnd - 4) / kStringRecordHead)) {
        Damage(entriesEnd, FormatResString(IDS_FILE_NOT_FOUND_OR_CORRUPTED, path));
        return;
    }
    // One flag for each possible 16-bit index.
    std::vector<bool> indexSeen(0x10000, false);
    for (std::uint32_t i = 0; i < numStrings; ++i) {
        const int recordPos = GetPos();
        unsigned char head[kStringRecordHead];
        if (!Take(head, kStringRecordHead, archiveSize))
            return;
        const std::uint32_t length = zGetLE16(head);
        const std::uint32_t index = zGetLE16(head + 2);
        const std::uint32_t bucket = zGetLE32(head + 4);
        std::string characters(length, '\0');
        if (!Take(&characters[0], static_cast<int>(length), archiveSize))
            return;
        const zSTRING name = characters;
        // An index met twice would make keys find the wrong name; a bucket past the
        // table has no chain to go in. A name in another bucket than its own goes there
        // all the same, where no search for it looks.
        if (indexSeen[index] || bucket >= zNUM_BUCKETS) {
            Damage(recordPos, FormatResString(IDS_FILE_NOT_FOUND_OR_CORRUPTED, path));
            return;
        }
        indexSeen[index] = true;
        LinkName(name, index, bucket);
    }
    // Reading starts at the first entry once the table is loaded.
    SetPos(entriesStart);
}

// Warns that the name was looked for through the whole chunk, marks searchedThrough, and goes back
// to where the search began, so a missing entry leaves the position unchanged.
int zCArchiverBinSafe::EndSearch(const char* name, int start)
{
    g_errorReporter.Report(zERR_WARNING, FormatResString(IDS_SEARCHED_THROUGH, name ? name : ""));
    searchedThrough = 1;
    SetPos(start);
    return 0;
}

// Walks forward from the current position, comparing key indexes, not texts. Nested chunks are
// skipped whole. When it reaches the current chunk's end (or the end of the entries), it starts
// once more from the chunk's start, which finds keys read out of order. For example, a chunk
// holding a, b, c, read as c then a, finds a after one restart. On success it stops at the value's
// type byte.
int zCArchiverBinSafe::FindEntry(const char* name, zSTRING&)
{
    if (openState != zARC_STATE_READ || damaged)
        return 0;
    const int index = LookupName(name ? name : "");
    if (index < 0) {
        ReportEntryNotFound(name);
        return 0;
    }
    const int start = GetPos();
    int cycles = 0;
    for (;;) {
        int type = 0;
        int typePos = 0;
        bool atEnd = false;
        if (!NextType(type, typePos)) {
            if (damaged)
                return 0;
            atEnd = true;
        } else if (type == zBINSAFE_STRING) {
            zSTRING line;
            if (!ReadStringData(line))
                return 0;
            if (IsChunkStartLine(line)) {
                if (!SkipNestedChunk())
                    return 0;
            } else if (IsChunkEndLine(line)) {
                atEnd = true;
            }
        } else if (type == zBINSAFE_KEY) {
            std::uint32_t found = 0;
            if (!TakeU32(found, entriesEnd))
                return 0;
            if (found == static_cast<std::uint32_t>(index))
                return 1;
            int valueType = 0;
            int valuePos = 0;
            if (!NextType(valueType, valuePos)) {
                if (!damaged)
                    Truncated(valuePos);
                return 0;
            }
            if (!SkipData(valueType, valuePos, false))
                return 0;
        } else if (!SkipData(type, typePos, true)) {
            return 0;
        }
        if (atEnd) {
            // The end of the current chunk, or of the entries outside all chunks:
            // once more from its start.
            if (cycles == 1)
                return EndSearch(name, start);
            // The open chunk's start is after its marker, so the restart stays within that chunk's
            // entries.
            SetPos(chunkStack.GetNum() > 0 ? chunkStack[chunkStack.GetNum() - 1].startPos : entriesStart);
            cycles = 1;
        }
    }
}

// A value of another type is skipped and false is returned, leaving the caller's value as it was.
// Raw data takes at most size bytes and skips the rest. For example, a 12-byte entry read into 8
// bytes takes 8 and skips 4. A shorter entry leaves the rest of data unwritten.
bool zCArchiverBinSafe::ReadEntry(int type, void* data, int size, zSTRING* text)
{
    int found = 0;
    int typePos = 0;
    if (!NextType(found, typePos)) {
        if (!damaged)
            Truncated(typePos);  // a key without its value
        return false;
    }
    if (found != type) {
        SkipData(found, typePos, true);
        return false;
    }
    if (type == zBINSAFE_STRING) {
        zSTRING read;
        if (!ReadStringData(read))
            return false;
        if (text)
            *text = read;
        return true;
    }
    if (type == zBINSAFE_RAW || type == zBINSAFE_RAW_FLOAT) {
        std::uint16_t length = 0;
        if (!TakeU16(length, entriesEnd))
            return false;
        const int taken = length < size ? length : size;
        return Take(data, taken, entriesEnd) && Skip(length - taken);
    }
    return Take(data, size, entriesEnd);
}

bool zCArchiverBinSafe::ReadFixed(const char* name, int type, unsigned char* bytes, int size)
{
    zSTRING unused;
    return FindEntry(name, unused) && ReadEntry(type, bytes, size, nullptr);
}

bool zCArchiverBinSafe::ReadWord(const char* name, int type, std::uint32_t& value)
{
    unsigned char bytes[4];
    if (!ReadFixed(name, type, bytes, 4))
        return false;
    value = zGetLE32(bytes);
    return true;
}

// When the key is missing or its type differs, value keeps what the caller put in it, so that
// serves as the default.
void zCArchiverBinSafe::ReadInt(const char* name, int& value)
{
    std::uint32_t word = 0;
    if (ReadWord(name, zBINSAFE_INT, word))
        value = static_cast<int>(word);
}

void zCArchiverBinSafe::ReadByte(const char* name, std::uint8_t& value)
{
    unsigned char byte = 0;
    if (ReadFixed(name, zBINSAFE_BYTE, &byte, 1))
        value = byte;
}

void zCArchiverBinSafe::ReadFloat(const char* name, float& value)
{
    std::uint32_t word = 0;
    if (ReadWord(name, zBINSAFE_FLOAT, word))
        value = zBitsFloat(word);
}

void zCArchiverBinSafe::ReadBool(const char* name, int& value)
{
    std::uint32_t word = 0;
    if (ReadWord(name, zBINSAFE_BOOL, word))
        value = static_cast<int>(word);
}

void zCArchiverBinSafe::ReadString(const char* name, zSTRING& value)
{
    zSTRING unused;
    if (FindEntry(name, unused))
        ReadEntry(zBINSAFE_STRING, nullptr, 0, &value);
}

// The four bytes are stored in the order blue, green, red, alpha.
void zCArchiverBinSafe::ReadColor(const char* name, zCOLOR& value)
{
    unsigned char bytes[4];
    if (ReadFixed(name, zBINSAFE_COLOR, bytes, 4)) {
        value.b = bytes[0];
        value.g = bytes[1];
        value.r = bytes[2];
        value.a = bytes[3];
    }
}

void zCArchiverBinSafe::ReadEnum(const char* name, int& value)
{
    std::uint32_t word = 0;
    if (ReadWord(name, zBINSAFE_ENUM, word))
        value = static_cast<int>(word);
}

// Only whole floats are converted. For example, byteSize 10 fills data[0] and data[1] and leaves
// the last two bytes as they were.
void zCArchiverBinSafe::ReadRawFloat(const char* name, float* data, int byteSize)
{
    if (!data || byteSize <= 0)
        return;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(byteSize));
    std::memcpy(bytes.data(), data, bytes.size());  // bytes the entry lacks stay as they were
    if (!ReadFixed(name, zBINSAFE_RAW_FLOAT, bytes.data(), byteSize))
        return;
    const int whole = byteSize / 4;
    for (int i = 0; i < whole; ++i)
        data[i] = zBitsFloat(zGetLE32(&bytes[static_cast<std::size_t>(4 * i)]));
}

void zCArchiverBinSafe::ReadLine(zSTRING& line)
{
    NextLine(line);
}

// Finds the next chunk whose object name matches (an empty name matches any) and leaves the
// position after its marker. Chunks with other names are skipped whole. At the open chunk's end it
// starts once more from that chunk's start. A second end, or an end outside all chunks, puts the
// position back where the search began and leaves the line empty.
void zCArchiverBinSafe::PeekChunk(const char* objectName, zSTRING& line)
{
    line.clear();
    if (openState != zARC_STATE_READ || damaged)
        return;
    const zSTRING wanted = objectName ? objectName : "";
    const int start = GetPos();
    int cycles = 0;
    zSTRING read;
    while (NextLine(read)) {
        if (IsChunkStartLine(read)) {
            const zTMarkerWords words = MarkerWords(read);
            if (wanted.empty() || (words.count > 0 && words.word[0] == wanted)) {
                line.swap(read);
                return;
            }
            if (!SkipNestedChunk())
                return;
        } else if (IsChunkEndLine(read)) {
            if (cycles == 1 || chunkStack.GetNum() == 0) {
                SetPos(start);
                return;
            }
            SetPos(chunkStack[chunkStack.GetNum() - 1].startPos);
            ++cycles;
        }
    }
}

// Pushes a record for the chunk found, from its marker's words. Beyond zMAX_CHUNK_DEPTH open
// chunks the archive counts as damaged. The version is clamped to 0..65535, so "-5" gives 0 and
// "70000" gives 65535.
int zCArchiverBinSafe::ReadChunkStart(const char* objectName)
{
    zSTRING line;
    PeekChunk(objectName, line);
    if (line.empty())
        return 0;
    if (chunkStack.GetNum() >= zMAX_CHUNK_DEPTH) {
        const zSTRING path = ArchiveName();
        Damage(GetPos(), FormatResString(IDS_FILE_NOT_FOUND_OR_CORRUPTED, path));
        return 0;
    }
    const zTMarkerWords words = MarkerWords(line);
    zTChunkRecord record;
    if (words.count > 0)
        record.objectName = Word(words.word[0]);
    if (words.count > 1)
        record.className = Word(words.word[1]);
    if (words.count > 2)
        record.version = static_cast<std::uint16_t>(std::min(std::max(zArchiveDecimal(Word(words.word[2])), 0), 0xFFFF));
    if (words.count > 3)
        record.objectIndex = zArchiveDecimal(Word(words.word[3]));
    record.startPos = GetPos();
    chunkStack.InsertEnd(record);
    return 1;
}

// When reading an undamaged archive, this reads on past the current chunk's matching "[]". Popping
// is left to the caller's flag.
void zCArchiverBinSafe::SkipChunk(int pop)
{
    if (chunkStack.GetNum() == 0)
        return;
    if (openState == zARC_STATE_READ && !damaged)
        SkipNestedChunk();
    if (pop)
        chunkStack.RemoveIndex(chunkStack.GetNum() - 1);
}

// The index must be below the entry bytes divided by 8. For example, 800 bytes of entries allow
// indexes 0 to 99. The list grows to one and a half times the slots needed, padded with nulls.
// AddRef comes before releasing the previous holder, so storing the same object twice does not
// free it.
bool zCArchiverBinSafe::StoreObject(int index, zCObject* object)
{
    // No archive holds more objects than its entries have bytes.
    if (index < 0 || index >= (entriesEnd - entriesStart) / kMinObjectBytes) {
        Damage(GetPos(), FormatResString(IDS_ILLEGAL_OBJECT_INDEX, index));
        return false;
    }
    if (index >= objectList.GetNum()) {
        const int needed = index + 1;
        objectList.AllocAbs(needed + needed / 2);
        while (objectList.GetNum() < objectList.GetNumAlloc())
            objectList.InsertEnd(nullptr);
    }
    object->AddRef();
    // The object held before is let go, not leaked.
    if (zCObject* previous = objectList[index])
        previous->Release();
    objectList[index] = object;
    return true;
}

// No matching chunk returns useThis unchanged. A class of "%" or an empty class is a null object.
// A reference returns the object already read at that index. Otherwise a new object is created, or
// useThis is filled if its class matches. After Unarchive the rest of the chunk is skipped, so the
// position always ends past its "[]".
zCObject* zCArchiverBinSafe::ReadObject(const char* name, zCObject* useThis)
{
    if (!ReadChunkStart(name))
        return useThis;
    // Nothing changes the stack before the last use of the record (skipping or reading the chunk comes after).
    const zTChunkRecord& record = chunkStack[chunkStack.GetNum() - 1];
    const zSTRING& classText = record.className;
    const int index = record.objectIndex;

    if (classText.empty() || classText[0] == '%') {
        SkipOpenChunk();
        return nullptr;
    }
    if (classText[0] == kReferenceMark) {
        // An index never filled by an earlier object chunk (including the null padding) cannot be
        // resolved, so the chunk is skipped.
        if (index < 0 || index >= objectList.GetNum()) {
            g_errorReporter.Report(zERR_FATAL, FormatResString(IDS_ILLEGAL_OBJECT_INDEX, index));
            SkipOpenChunk();
            return useThis;
        }
        zCObject* held = objectList[index];
        if (!held) {
            g_errorReporter.Report(zERR_FATAL, FormatResString(IDS_REFERENCE_NOT_READ, index));
            SkipOpenChunk();
            return useThis;
        }
        return TakeReference(held, useThis);
    }

    zCObject* object = useThis;
    if (!useThis) {
        object = CreateObject(classText);
    } else {
        zCClassDef* fileClass = GetClassDefFromText(classText);
        zCClassDef* ownClass = useThis->GetClassDef();
        // On a class mismatch useThis is still stored at the index, so later references to it
        // resolve, but nothing is read into it.
        if (fileClass != ownClass) {
            g_errorReporter.Report(zERR_ERROR,
                                   FormatResString(IDS_CLASS_MISMATCH_SKIPPED,
                                                   fileClass ? fileClass->GetClassName() : zSTRING("%"),
                                                   ownClass ? ownClass->GetClassName() : zSTRING("%")));
            StoreObject(index, useThis);
            SkipOpenChunk();
            return useThis;
        }
    }
    if (!object) {
        SkipOpenChunk();
        return nullptr;
    }
    // The created object gets no slot, so the reference CreateObject gave is released. useThis
    // stays with the caller.
    if (!StoreObject(index, object)) {
        if (object != useThis)
            object->Release();
        SkipOpenChunk();
        return useThis;
    }
    try {
        object->Unarchive(*this);
        SkipOpenChunk();
    } catch (...) {
        // The caller never receives it; the table keeps its own reference.
        if (object != useThis)
            object->Release();
        throw;
    }
    return object;
}
