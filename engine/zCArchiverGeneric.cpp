// The generic archiver: BINARY, ASCII and ASCII_PROPS archives.
#include "zCArchiverGeneric.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ErrorBox.h"
#include "LittleEndian.h"
#include "ResourceIds.h"
#include "ResString.h"
#include "zCClassDef.h"
#include "zERROR.h"
#include "zFILE.h"

// Reads and writes archives in three layouts: binary, where values are little-endian fields in the
// order they were written and each chunk begins with a size patched in at its end, and the two
// text modes, where each chunk is a bracketed marker line and values are found by name through
// FindEntry. Writing starts with a header whose object count is patched in on Close. Each object
// written goes into objectList and writeObjectMap, so a later write of the same pointer becomes a
// reference chunk holding its index. Reading parses the header, pushes one record per
// ReadChunkStart onto chunkStack, and stores each object read by its index so that references
// resolve. Damage found while reading is reported through Fatal, which throws.
zCLASS_DEFINITION(zCArchiverGeneric, zCArchiver, 0, 0);

namespace {

// Class text of a chunk for a null object; text chunk markers also use it in place of an empty
// object name or class name.
constexpr char kNullClassText[] = "%";
// Class text of a reference chunk, whose object index names an object written earlier in the same
// archive.
constexpr char kReferenceClassText[] = "\xA7";
// Indentation of ASCII chunk markers; deeper chunks are not indented further.
constexpr int kMaxIndent = 66;
// Every object of an archive takes at least this many bytes (a chunk start and its
// end), which bounds the object indexes and counts an archive of a given size can hold.
constexpr std::int64_t kMinObjectBytes = 8;

// strtod yields 0 for text that is not a number and ignores anything after the number.
float ParseFloat(const zSTRING& text)
{
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

// One tab per chunk depth, capped: depth 3 gives three tabs, depth 100 gives kMaxIndent (66).
zSTRING Indentation(int depth)
{
    return zSTRING(std::string(static_cast<std::size_t>(depth < kMaxIndent ? depth : kMaxIndent), '\t'));
}

// Reports a message the job cannot go past. The default fatal handler throws; this
// also stops when another handler returns.
[[noreturn]] void Fatal(const zSTRING& text)
{
    g_errorReporter.Report(zERR_FATAL, text);
    throw zTFatalAbort{};
}

} // namespace

// The map of written objects is built once here and only cleared by Close, so it serves every
// archive opened with this instance.
zCArchiverGeneric::zCArchiverGeneric() : writeObjectMap(kWriteObjectMapSize) {}

// An archive still open is closed here, so a written count gets patched in and an owned file is
// released.
zCArchiverGeneric::~zCArchiverGeneric()
{
    if (openState != zARC_STATE_CLOSED)
        Close();
}

// ---- Damage reports -------------------------------------------------------------

void zCArchiverGeneric::ReportTruncated()
{
    // Reports the archive name and the current position; Fatal never returns.
    Fatal(FormatResString(IDS_ARCHIVE_ENDS_EARLY, ArchiveName(), GetPos()));
}

// The size is shown as the unsigned value read from the chunk header.
void zCArchiverGeneric::ReportBadChunkSize(int position, std::uint32_t size)
{
    Fatal(FormatResString(IDS_BAD_CHUNK_SIZE, ArchiveName(), position, static_cast<unsigned>(size)));
}

void zCArchiverGeneric::ReportBadObjectIndex(int position, int index)
{
    Fatal(FormatResString(IDS_BAD_OBJECT_INDEX, ArchiveName(), position, index));
}

void zCArchiverGeneric::ReportBadObjectCount(int position, const zSTRING& count)
{
    Fatal(FormatResString(IDS_BAD_OBJECT_COUNT, ArchiveName(), position, count));
}

void zCArchiverGeneric::ReportTooDeep(int position)
{
    Fatal(FormatResString(IDS_CHUNKS_TOO_DEEP, ArchiveName(), position, kMaxChunkDepth));
}

// ---- Raw access ------------------------------------------------------------------

int zCArchiverGeneric::GetPos()
{
    // knownPos caches the position, with -1 meaning unknown; the file is asked once, and ReadBytes
    // then keeps the cache current.
    if (knownPos < 0)
        knownPos = zCArchiver::GetPos();
    return knownPos;
}

void zCArchiverGeneric::SetPos(int position)
{
    zCArchiver::SetPos(position);
    // Any seek drops the cache, so the next GetPos asks the file.
    knownPos = -1;
}

int zCArchiverGeneric::ReadBytes(void* data, int count)
{
    const int got = zCArchiver::ReadBytes(data, count);
    // The cache advances by the bytes actually read, so a short read keeps it in step with the
    // file.
    if (knownPos >= 0)
        knownPos += got;
    return got;
}

void zCArchiverGeneric::WriteBytes(const void* data, int count)
{
    zCArchiver::WriteBytes(data, count);
    // A failed write would leave the file elsewhere: the next GetPos asks the file.
    knownPos = -1;
}

std::int64_t zCArchiverGeneric::ArchiveSize()
{
    // The size is asked from the file once per open. Without a file it counts as 0, so every read
    // is past the limit.
    if (readSize < 0)
        readSize = file ? file->Size() : 0;
    return readSize;
}

std::int64_t zCArchiverGeneric::ReadLimit()
{
    // Reads inside a binary chunk end at that chunk's end, its start plus the size from its
    // header: a chunk at 100 with size 40 allows reads up to position 140. Text chunks and the top
    // level use the archive's size.
    if (IsBinary() && chunkStack.GetNum() > 0) {
        const zTChunkRecord& chunk = chunkStack[chunkStack.GetNum() - 1];
        return std::int64_t(chunk.startPos) + chunk.size;
    }
    return ArchiveSize();
}

void zCArchiverGeneric::ReadExact(void* data, int count)
{
    // The limit is checked before reading, so a count that crosses the chunk's end is reported
    // even when the file has more bytes; a short read is reported too. The sum is 64-bit so it
    // cannot overflow.
    if (GetPos() + std::int64_t(count) > ReadLimit() || ReadBytes(data, count) != count)
        ReportTruncated();
}

std::uint8_t zCArchiverGeneric::ReadU8()
{
    std::uint8_t byte;
    ReadExact(&byte, 1);
    return byte;
}

std::uint16_t zCArchiverGeneric::ReadU16()
{
    unsigned char bytes[2];
    ReadExact(bytes, 2);
    // Little-endian, the same order WriteU16 uses.
    return zGetLE16(bytes);
}

std::uint32_t zCArchiverGeneric::ReadU32()
{
    unsigned char bytes[4];
    ReadExact(bytes, 4);
    return zGetLE32(bytes);
}

void zCArchiverGeneric::WriteU8(std::uint8_t value)
{
    WriteBytes(&value, 1);
}

void zCArchiverGeneric::WriteU16(std::uint16_t value)
{
    unsigned char bytes[2];
    zPutLE16(bytes, value);
    WriteBytes(bytes, 2);
}

void zCArchiverGeneric::WriteU32(std::uint32_t value)
{
    unsigned char bytes[4];
    zPutLE32(bytes, value);
    WriteBytes(bytes, 4);
}

void zCArchiverGeneric::ReadZeroTerminated(zSTRING& text)
{
    text.clear();
    // Only the zero byte ends it: a text may hold line feeds.
    std::int64_t left = ReadLimit() - GetPos();
    char c;
    for (;;) {
        if (left-- <= 0 || ReadBytes(&c, 1) != 1)
            ReportTruncated();
        if (c == '\0')
            return;
        text += c;
    }
}

// ---- Lines -----------------------------------------------------------------------

void zCArchiverGeneric::WriteText(const zSTRING& text)
{
    // Only the bytes of the text: no terminator and no line end.
    WriteBytes(text.data(), static_cast<int>(text.size()));
}

void zCArchiverGeneric::WriteLine(const zSTRING& text)
{
    WriteText(text);
    WriteBytes("\n", 1);
}

void zCArchiverGeneric::ReadLine(zSTRING& line)
{
    // Binary lines end at a zero byte or a line feed. Text lines end at a line feed or a carriage
    // return, and tabs are dropped, so marker indentation vanishes; a CR LF pair therefore reads
    // as the text followed by an empty line.
    line.clear();
    lineEnded = true;
    char c;
    while (ReadBytes(&c, 1) == 1) {
        if (IsBinary()) {
            if (c == '\0' || c == '\n')
                return;
        } else {
            if (c == '\n' || c == '\r')
                return;
            if (c == '\t')
                continue;
        }
        line += c;
    }
    // A last line without its end ends with the archive.
    lineEnded = false;
}

// ---- Opening and closing ---------------------------------------------------------

void zCArchiverGeneric::OpenWrite(zFILE* newFile, int mode, int newSaveGame, int newFlags, int newOwnsFile)
{
    // Close comes first, so a previous archive is patched and released before its fields are
    // replaced.
    Close();
    file = newFile;
    arcMode = mode;
    saveGame = newSaveGame;
    flags = newFlags;
    ownsFile = newOwnsFile;
    bufferInUse = 0;
    buffer = nullptr;
    binaryMode = mode == zARC_MODE_BINARY;
    // propertiesMode is set for every mode except ASCII_PROPS.
    propertiesMode = mode != zARC_MODE_ASCII_PROPS;
    readSize = -1;
    knownPos = -1;
    openState = zARC_STATE_WRITE;
    WriteHeader(flags);
}

void zCArchiverGeneric::WriteHeader(int /*flags*/)
{
    // The count is a placeholder of nine characters that PatchObjectCount overwrites in place,
    // leaving room for up to nine digits. "END" and an empty line follow, and the entries start
    // behind them.
    WriteText("objects ");
    objectCountPos = GetPos();
    WriteLine("0        ");
    WriteLine("END");
    WriteLine("");
    entriesStartPos = GetPos();
}

void zCArchiverGeneric::PatchObjectCount()
{
    // Patching happens only while writing, and only with a buffer or an open file to seek in.
    if (openState != zARC_STATE_WRITE || !(bufferInUse || (file && file->IsOpened())))
        return;
    const int position = GetPos();
    SetPos(objectCountPos);
    // Only the digits are written over the placeholder: 42 leaves "42" followed by the
    // placeholder's remaining spaces. The position then returns to the end.
    WriteText(zSTRING(objectList.GetNum()));
    SetPos(position);
}

void zCArchiverGeneric::OpenRead(zFILE* newFile, int mode, int newSaveGame, int /*flags*/, int newOwnsFile)
{
    Close();
    file = newFile;
    arcMode = mode;
    saveGame = newSaveGame;
    ownsFile = newOwnsFile;
    bufferInUse = 0;
    buffer = nullptr;
    binaryMode = mode == zARC_MODE_BINARY;
    readSize = -1;
    knownPos = -1;
    openState = zARC_STATE_READ;
    // The header is read at once, so the position stands at the first entry when OpenRead returns.
    ReadHeader();
    propertiesMode = mode != zARC_MODE_ASCII_PROPS;
}

void zCArchiverGeneric::ReadHeader()
{
    const int position = GetPos();
    zSTRING line;
    ReadLine(line);
    // A first line whose first word is not "objects" is fatal.
    if (line.PickWord(1, "", " ") != "objects")
        Fatal(LoadResString(IDS_OBJECTS_EXPECTED));
    if (!lineEnded)
        ReportTruncated();
    const zSTRING countText = line.PickWord(2, "", " ");
    const long long count = std::strtoll(countText.c_str(), nullptr, 10);
    // strtoll yields 0 for text without digits. Bounding the count by size/8 keeps a damaged count
    // from sizing a huge table: an 800-byte archive allows at most 100 objects.
    if (count < 0 || count > ArchiveSize() / kMinObjectBytes)
        ReportBadObjectCount(position, countText);
    const int num = static_cast<int>(count);
    if (num >= objectList.GetNum()) {
        // AllocAbs may reserve more than num, and every allocated slot is filled with null, so
        // each index below the allocation is a valid empty slot.
        objectList.AllocAbs(num);
        while (objectList.GetNum() < objectList.GetNumAlloc())
            objectList.InsertEnd(nullptr);
    }
    // The "END" line and an empty one; an archive cut inside them holds no entries.
    for (int i = 0; i < 2; ++i) {
        ReadLine(line);
        if (!lineEnded)
            ReportTruncated();
    }
    entriesStartPos = GetPos();
}

void zCArchiverGeneric::Close()
{
    // The count is patched while the file is still set; owned storage is deleted only after that.
    if (openState == zARC_STATE_WRITE)
        PatchObjectCount();
    if (ownsFile) {
        // The closing message needs propertiesMode and the absence of zARC_FLAG_NO_CLOSE_MESSAGE.
        if (propertiesMode && !(flags & zARC_FLAG_NO_CLOSE_MESSAGE))
            g_errorReporter.Report(zERR_MESSAGE, FormatResString(IDS_CLOSING, objectList.GetNum()));
        DeleteOwnedArchive();
        ownsFile = 0;
    }
    file = nullptr;
    // Drops the references that writing and reading took on objects in the table.
    ReleaseObjects();
    writeObjectMap.Clear();
    chunkStack.EmptyList();
    readSize = -1;
    knownPos = -1;
    openState = zARC_STATE_CLOSED;
}

void zCArchiverGeneric::ReleaseObjects()
{
    for (int i = 0; i < objectList.GetNum(); ++i) {
        zCObject* object = objectList[i];
        // Each slot is nulled before its object is released, so the table never points at an
        // object in the middle of being released.
        objectList[i] = nullptr;
        if (object)
            object->Release();
    }
    objectList.EmptyList();
}

// ---- Writing values --------------------------------------------------------------

// ASCII archives are never written with values, nor any archive of this kind with integers:
// reaching either ends the process through the "not found" box.
void zCArchiverGeneric::WriteASCIILine(const char*, const char*, const zSTRING&)
{
    zNotFound("zCArchiverGeneric::WriteASCIILine");
}

void zCArchiverGeneric::WriteInt(const char*, int)
{
    zNotFound("zCArchiverGeneric::WriteInt");
}

void zCArchiverGeneric::WriteByte(const char* name, std::uint8_t value)
{
    // Binary form is the single byte; text form is a decimal "int" line.
    if (IsBinary())
        WriteU8(value);
    else
        WriteASCIILine(name, "int", zSTRING(int(value)));
}

void zCArchiverGeneric::WriteFloat(const char* name, float value)
{
    if (IsBinary())
        WriteU32(zFloatBits(value));
    else
        WriteASCIILine(name, "float", zSTRING(value, 20));
}

void zCArchiverGeneric::WriteBool(const char* name, int value)
{
    if (IsBinary())
        WriteU8(static_cast<std::uint8_t>(value));
    else
        WriteASCIILine(name, "bool", zSTRING(value));
}

void zCArchiverGeneric::WriteString(const char* name, const zSTRING& value)
{
    if (IsBinary()) {
        // Up to an embedded zero byte: the reader stops there, and the stream must stay in step.
        WriteBytes(value.c_str(), static_cast<int>(std::strlen(value.c_str())) + 1);
    } else {
        WriteASCIILine(name, "string", value);
    }
}

void zCArchiverGeneric::WriteColor(const char* name, const zCOLOR& value)
{
    if (IsBinary()) {
        // Byte order blue, green, red, alpha; binary ReadColor takes them back in the same order.
        const std::uint8_t bytes[4] = {value.b, value.g, value.r, value.a};
        WriteBytes(bytes, 4);
    } else {
        WriteASCIILine(name, "color",
                       zSTRING(int(value.r)) + " " + zSTRING(int(value.g)) + " " + zSTRING(int(value.b)) + " " +
                           zSTRING(int(value.a)));
    }
}

void zCArchiverGeneric::WriteRawFloat(const char* name, const float* data, int byteSize)
{
    // The size must be a whole number of 4-byte floats: 12 gives three values, and 10 is fatal.
    if (byteSize < 0 || byteSize % 4 != 0)
        Fatal(FormatResString(IDS_RAW_FLOAT_SIZE, byteSize));
    const int count = byteSize / 4;
    if (IsBinary()) {
        for (int i = 0; i < count; ++i)
            WriteU32(zFloatBits(data[i]));
    } else {
        zSTRING text;
        for (int i = 0; i < count; ++i)
            text += zSTRING(data[i], 20) + " ";
        WriteASCIILine(name, "rawFloat", text);
    }
}

void zCArchiverGeneric::WriteEnum(const char* name, const char* valueNames, int value)
{
    if (IsBinary()) {
        // Binary enums take one byte, so only the low byte survives, and binary ReadEnum reads
        // that byte back.
        WriteByte(name, static_cast<std::uint8_t>(value));
    } else {
        // When propertiesMode is false, the type text carries the value names after "enum;".
        const zSTRING type = propertiesMode ? zSTRING("enum") : zSTRING("enum;") + (valueNames ? valueNames : "");
        WriteASCIILine(name, type.c_str(), zSTRING(value));
    }
}

void zCArchiverGeneric::WriteGroupBegin(const char* name)
{
    // Only ASCII_PROPS writes group lines; every other mode writes nothing for them.
    if (arcMode == zARC_MODE_ASCII_PROPS)
        WriteASCIILine(name, "groupBegin", zSTRING());
}

void zCArchiverGeneric::WriteGroupEnd(const char* name)
{
    if (arcMode == zARC_MODE_ASCII_PROPS)
        WriteASCIILine(name, "groupEnd", zSTRING());
}

// ---- Writing chunks and objects --------------------------------------------------

void zCArchiverGeneric::WriteChunkStart(const char* objectName, const char* className, std::uint16_t classVersion,
                                        int objectIndex)
{
    zTChunkRecord record;
    record.objectName = objectName && *objectName ? objectName : kNullClassText;
    record.className = className ? className : "";
    record.version = classVersion;
    record.objectIndex = objectIndex;
    // The start position is kept so that WriteChunkEnd can patch the binary size, and so that it
    // marks the chunk in text mode.
    record.startPos = GetPos();
    if (IsBinary()) {
        // Binary header: a 4-byte size placeholder, the 2-byte version, the 4-byte index, then the
        // object and class names, each zero-terminated.
        WriteU32(0);
        WriteU16(classVersion);
        WriteU32(static_cast<std::uint32_t>(objectIndex));
        WriteString("", record.objectName);
        WriteString("", record.className);
    } else {
        // Text marker "[name class version index]", with "%" for an empty class. The index is
        // printed unsigned, so -1 appears as 4294967295.
        const zSTRING classText = record.className.empty() ? zSTRING(kNullClassText) : record.className;
        WriteLine(Indentation(chunkStack.GetNum()) + "[" + record.objectName + " " + classText + " " +
                  zSTRING(int(classVersion)) + " " + zSTRING(static_cast<unsigned long>(std::uint32_t(objectIndex))) +
                  "]");
    }
    chunkStack.InsertEnd(record);
}

void zCArchiverGeneric::WriteChunkEnd()
{
    // An end without a matching start is fatal.
    if (chunkStack.GetNum() == 0)
        Fatal(LoadResString(IDS_CHUNK_END_WITHOUT_CHUNK));
    // The record is copied, since removing it from the stack would leave a reference pointing at
    // nothing.
    const zTChunkRecord record = chunkStack[chunkStack.GetNum() - 1];
    chunkStack.RemoveIndex(chunkStack.GetNum() - 1);
    if (IsBinary()) {
        const int end = GetPos();
        SetPos(record.startPos);
        // The size runs from the chunk's start to its end and includes the header: a chunk begun
        // at 100 and ended at 164 gets 64, the value ReadLimit later relies on.
        WriteU32(static_cast<std::uint32_t>(end - record.startPos));
        SetPos(end);
    } else {
        // After the pop the depth is the start marker's again, so the end marker gets the same
        // indentation.
        WriteLine(Indentation(chunkStack.GetNum()) + "[]");
    }
}

void zCArchiverGeneric::WriteObject(const char* name, zCObject* object)
{
    // Objects archived as null get a null chunk. An object already written gets an empty reference
    // chunk with its first index. Any other object is written in full.
    if (IsArchivedAsNull(object)) {
        WriteNullObject(name);
        return;
    }
    const zTWriteObjectEntry* entry = writeObjectMap.Lookup(object);
    if (entry && entry->objectIndex >= 0) {
        WriteChunkStart(name, kReferenceClassText, 0, entry->objectIndex);
        WriteChunkEnd();
        return;
    }
    WriteObject(name, *object);
}

void zCArchiverGeneric::WriteObject(const char* name, zCObject& object)
{
    const zCClassDef* classDef = object.GetClassDef();
    if (!classDef)
        Fatal(LoadResString(IDS_NO_CLASS_DEF));
    if (IsArchivedAsNull(&object)) {
        WriteNullObject(name);
        return;
    }
    const zSTRING classText = ClassTextOf(classDef);
    // The table holds its own reference until Close releases it.
    object.AddRef();
    // Objects are indexed in the order they are first written; readers rely on the same indexes to
    // resolve references.
    const int index = objectList.GetNum();
    objectList.InsertEnd(&object);
    zTWriteObjectEntry* entry = writeObjectMap.Insert(&object);
    entry->object = &object;
    entry->objectIndex = index;
    // The class's version sum becomes the chunk version, which binary ReadObject compares before
    // reading.
    WriteChunkStart(name, classText.c_str(), classDef->GetArchiveVersionSum(), index);
    object.Archive(*this);
    WriteChunkEnd();
}

// ---- Reading values --------------------------------------------------------------

int zCArchiverGeneric::FindEntry(const char* name, zSTRING& value)
{
    // Binary entries carry no names and are read strictly in order, so the search succeeds at
    // once.
    if (IsBinary())
        return 1;
    const zSTRING wanted = name ? name : "";
    const int start = GetPos();
    // The search may wrap once to the start of the current chunk. With noWrap it begins at 1, so
    // the first end marker ends the search.
    int cycles = noWrap ? 1 : 0;
    zSTRING line;
    for (;;) {
        if (GetPos() >= ArchiveSize()) {
            // An open chunk without its end: the archive is cut short.
            if (chunkStack.GetNum() > 0)
                ReportTruncated();
            SetPos(start);
            break;
        }
        ReadLine(line);
        if (IsChunkEndLine(line)) {
            if (chunkStack.GetNum() == 0) {
                SetPos(start);
                break;
            }
            if (cycles == 1) {
                // A miss leaves the reader where it was: the next read must not take
                // the chunk's first entries again.
                SetPos(start);
                break;
            }
            // startPos of a text chunk is the position just behind its marker, so the wrap
            // searches that chunk's entries again from their start.
            SetPos(chunkStack[chunkStack.GetNum() - 1].startPos);
            ++cycles;
        } else if (IsChunkStartLine(line)) {
            // A nested chunk is passed over whole, so its entries never match a name in the
            // current chunk.
            SkipChunk(0);
        } else if (line.PickWord(1, "", " =\t") == wanted) {
            // The name is the first word split at space, "=" or tab; the value is everything after
            // the first colon: "health=int:100" yields "100".
            const std::size_t colon = line.find(':');
            value = colon == std::string::npos ? zSTRING() : zSTRING(line.substr(colon + 1));
            return 1;
        }
    }
    // Each read method assigns only on success, so after a miss the caller's value stays as it
    // was.
    ReportEntryNotFound(wanted.c_str());
    return 0;
}

void zCArchiverGeneric::ReadInt(const char* name, int& value)
{
    if (IsBinary())
        value = static_cast<std::int32_t>(ReadU32());
    else if (FindEntry(name, valueText))
        value = zArchiveDecimal(valueText);
}

void zCArchiverGeneric::ReadByte(const char* name, std::uint8_t& value)
{
    if (IsBinary())
        value = ReadU8();
    else if (FindEntry(name, valueText))
        value = static_cast<std::uint8_t>(zArchiveDecimal(valueText));
}

void zCArchiverGeneric::ReadFloat(const char* name, float& value)
{
    if (IsBinary())
        value = zBitsFloat(ReadU32());
    else if (FindEntry(name, valueText))
        value = ParseFloat(valueText);
}

void zCArchiverGeneric::ReadBool(const char* name, int& value)
{
    if (IsBinary())
        value = ReadU8();
    else if (FindEntry(name, valueText))
        value = zArchiveDecimal(valueText);
}

void zCArchiverGeneric::ReadString(const char* name, zSTRING& value)
{
    if (IsBinary())
        ReadZeroTerminated(value);
    else if (FindEntry(name, valueText))
        value = valueText;
}

void zCArchiverGeneric::ReadColor(const char* name, zCOLOR& value)
{
    if (IsBinary()) {
        std::uint8_t bytes[4];
        ReadExact(bytes, 4);
        value.b = bytes[0];
        value.g = bytes[1];
        value.r = bytes[2];
        value.a = bytes[3];
    } else if (FindEntry(name, valueText)) {
        int red = 0;
        int green = 0;
        int blue = 0;
        int alpha = 0;
        // Numbers that are missing stay 0: "255 0 0" gives opaque-less red with alpha 0. The text
        // order is red, green, blue, alpha.
        std::sscanf(valueText.c_str(), "%d %d %d %d", &red, &green, &blue, &alpha);
        value = zCOLOR(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                       static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(alpha));
    }
}

void zCArchiverGeneric::ReadEnum(const char* name, int& value)
{
    if (IsBinary()) {
        std::uint8_t byte = 0;
        // Binary enums are one byte, matching WriteEnum.
        ReadByte(name, byte);
        value = byte;
    } else if (FindEntry(name, valueText)) {
        value = zArchiveDecimal(valueText);
    }
}

void zCArchiverGeneric::ReadRawFloat(const char* name, float* data, int byteSize)
{
    // A null array or a size of zero or less reads nothing and leaves the position as it is.
    if (!data || byteSize <= 0)
        return;
    if (IsBinary()) {
        // The raw bytes land in the array first; each 4-byte group is then converted in place from
        // little-endian.
        ReadExact(data, byteSize);
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
        for (int i = 0; i < byteSize / 4; ++i)
            data[i] = zBitsFloat(zGetLE32(bytes + 4 * i));
    } else if (FindEntry(name, valueText)) {
        for (int i = 0; i < byteSize / 4; ++i)
            data[i] = ParseFloat(valueText.PickWord(unsigned(i) + 1, "", " "));
    }
}

// ---- Reading chunks and objects --------------------------------------------------

void zCArchiverGeneric::PushChunk(const zTChunkRecord& record)
{
    // The depth cap keeps damaged nesting from growing the stack without bound.
    if (chunkStack.GetNum() >= kMaxChunkDepth)
        ReportTooDeep(record.startPos);
    chunkStack.InsertEnd(record);
}

void zCArchiverGeneric::PeekChunk(const char* objectName, zSTRING& line)
{
    line.clear();
    if (IsBinary())
        return;
    // Text only: searches forward for a chunk marker with the wanted name and wraps like
    // FindEntry; an empty name accepts the first marker found. Other markers are skipped whole.
    const zSTRING wanted = objectName ? objectName : "";
    const int start = GetPos();
    int cycles = noWrap ? 1 : 0;
    for (;;) {
        ReadLine(line);
        if (IsChunkStartLine(line)) {
            if (wanted.empty() || line.PickWord(1, "", " [") == wanted)
                return;
            SkipChunk(0);
        } else if (IsChunkEndLine(line)) {
            if (cycles == 1 || chunkStack.GetNum() == 0) {
                SetPos(start);
                line.clear();
                return;
            }
            SetPos(chunkStack[chunkStack.GetNum() - 1].startPos);
            ++cycles;
        }
        // At the end of the archive the line comes back empty and the position stays at the end.
        if (GetPos() >= ArchiveSize()) {
            line.clear();
            return;
        }
    }
}

int zCArchiverGeneric::ReadChunkStart(const char* objectName)
{
    const zSTRING wanted = objectName ? objectName : "";
    zTChunkRecord record;
    if (IsBinary()) {
        const int start = GetPos();
        const std::int64_t limit = ReadLimit();
        // Nothing left in the current chunk: no chunk starts here.
        if (start >= limit)
            return 0;
        // The header fields are read in the order WriteChunkStart wrote them.
        const std::uint32_t size = ReadU32();
        record.version = ReadU16();
        record.objectIndex = static_cast<std::int32_t>(ReadU32());
        ReadZeroTerminated(record.objectName);
        ReadZeroTerminated(record.className);
        // The size must cover the header just read and stay inside the enclosing limit. With start
        // 100, a 20-byte header and limit 200, sizes 10 and 120 are both damage.
        if (size < std::uint32_t(GetPos() - start) || start + std::int64_t(size) > limit)
            ReportBadChunkSize(start, size);
        if (!wanted.empty() && record.objectName != wanted) {
            // On a name mismatch the position goes back, so the same chunk can still be read under
            // another name.
            SetPos(start);
            return 0;
        }
        record.startPos = start;
        record.size = static_cast<std::int32_t>(size);
    } else {
        zSTRING line;
        PeekChunk(wanted.c_str(), line);
        if (line.empty())
            return 0;
        // In text mode the chunk starts behind its marker line, where FindEntry wraps to.
        record.startPos = GetPos();
        // The marker words are the name after "[", the class, the version, and the index before
        // "]".
        record.objectName = line.PickWord(1, "", " [");
        record.className = line.PickWord(2, "", " ");
        record.version = static_cast<std::uint16_t>(zArchiveDecimal(line.PickWord(3, "", " ")));
        record.objectIndex = zArchiveDecimal(line.PickWord(4, "", " ]"));
        record.size = 0;
    }
    PushChunk(record);
    return 1;
}

void zCArchiverGeneric::SkipChunk(int pop)
{
    if (chunkStack.GetNum() == 0)
        return;
    if (IsBinary()) {
        const zTChunkRecord& chunk = chunkStack[chunkStack.GetNum() - 1];
        // Usually the reader stands there already; a seek would drop the file's read buffer.
        SetPosChecked(chunk.startPos + chunk.size);
    } else {
        zSTRING line;
        for (int depth = 1; depth > 0;) {
            if (GetPos() >= ArchiveSize())
                ReportTruncated();
            ReadLine(line);
            if (IsChunkEndLine(line))
                --depth;
            else if (IsChunkStartLine(line))
                ++depth;
        }
    }
    if (pop)
        chunkStack.RemoveIndex(chunkStack.GetNum() - 1);
}

void zCArchiverGeneric::ReserveObjectIndex(int index)
{
    const int needed = index + 1;
    if (needed <= objectList.GetNum())
        return;
    // The table grows to one and a half times the need: index 9 gives an allocation of 15, with
    // every new slot filled with null.
    objectList.AllocAbs(needed + needed / 2);
    while (objectList.GetNum() < objectList.GetNumAlloc())
        objectList.InsertEnd(nullptr);
}

void zCArchiverGeneric::StoreReadObject(int index, zCObject* object)
{
    ReserveObjectIndex(index);
    // The new reference first: the object may already be held here.
    object->AddRef();
    zCObject* old = objectList[index];
    objectList[index] = object;
    if (old)
        old->Release();
}

zCObject* zCArchiverGeneric::ReadObject(const char* name, zCObject* useThis)
{
    // Without a matching chunk, useThis comes back untouched.
    if (!ReadChunkStart(name))
        return useThis;
    const zTChunkRecord chunk = chunkStack[chunkStack.GetNum() - 1];
    const zSTRING& classText = chunk.className;
    const int index = chunk.objectIndex;

    // A null chunk: its contents are passed over and null is returned.
    if (!classText.empty() && classText[0u] == '%') {
        SkipOpenChunk();
        return nullptr;
    }
    if (!classText.empty() && classText[0u] == kReferenceClassText[0]) {
        // A reference must name a slot already filled by an earlier read; what comes back is
        // decided by TakeReference from the held object and useThis.
        if (index < 0 || index >= objectList.GetNum())
            Fatal(FormatResString(IDS_ILLEGAL_OBJECT_INDEX, index));
        zCObject* held = objectList[index];
        if (!held)
            Fatal(FormatResString(IDS_REFERENCE_NOT_READ, index));
        return TakeReference(held, useThis);
    }

    // Checked before anything is made, so a damaged index leaves nothing behind.
    if (index < 0 || index >= ArchiveSize() / kMinObjectBytes)
        ReportBadObjectIndex(chunk.startPos, index);

    zCObject* object = useThis;
    zCObject* created = nullptr;
    // Without useThis an object is made from the class text; with it, the file's class must match
    // useThis's class.
    if (!useThis) {
        created = CreateObject(classText);
        object = created;
    } else {
        const zCClassDef* fileClass = GetClassDefFromText(classText);
        if (fileClass != useThis->GetClassDef()) {
            const zSTRING fileName = fileClass ? fileClass->GetClassName() : zSTRING(kNullClassText);
            const zSTRING objectClass = useThis->GetClassDef()->GetClassName();
            // In text mode a mismatch only warns and the object is read anyway. In binary it is an
            // error: useThis is still stored at the index, so later references find it, and the
            // chunk is skipped.
            if (!IsBinary()) {
                g_errorReporter.Report(zERR_WARNING, FormatResString(IDS_CLASS_MISMATCH, fileName, objectClass));
            } else {
                g_errorReporter.Report(zERR_ERROR,
                                       FormatResString(IDS_CLASS_MISMATCH_SKIPPED, fileName, objectClass));
                StoreReadObject(index, useThis);
                SkipOpenChunk();
                return nullptr;
            }
        }
    }
    // No object could be made: the chunk is skipped and null returned.
    if (!object) {
        SkipOpenChunk();
        return nullptr;
    }
    // Binary layout depends on the version, so a chunk of another version is skipped and any newly
    // made object released; useThis is returned unchanged.
    if (IsBinary() && chunk.version != object->GetClassDef()->GetArchiveVersionSum()) {
        g_errorReporter.Report(zERR_WARNING, FormatResString(IDS_OUTDATED_VERSION, classText));
        SkipOpenChunk();
        if (created)
            created->Release();
        return useThis;
    }
    // The object is stored before Unarchive runs, so a reference to its own index inside its chunk
    // resolves.
    StoreReadObject(index, object);
    try {
        object->Unarchive(*this);
        // The chunk is left through SkipOpenChunk only after Unarchive returns.
        SkipOpenChunk();
    } catch (...) {
        // The table keeps its reference; the caller's is dropped with the job.
        if (created)
            created->Release();
        throw;
    }
    return object;
}

int zCArchiverGeneric::IsStringValid(const char* /*text*/)
{
    zNotFound("zCArchiverGeneric::IsStringValid");
}
