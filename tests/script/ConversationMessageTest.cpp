// Conversation messages: which entries each sub type archives, in which order, what
// reading restores, and the texts a message gives and takes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "oCMsgConversation.h"
#include "zCArchiver.h"

namespace {

using Strings = std::vector<std::string>;

// Records every named value written as "name:type=value" and serves reads from a
// table of value texts; objects, chunks and files are not needed for messages.
class RecordingArchiver : public zCArchiver {
public:
    using zCArchiver::ReadBool;
    using zCArchiver::ReadByte;
    using zCArchiver::ReadChunkStart;
    using zCArchiver::ReadColor;
    using zCArchiver::ReadEnum;
    using zCArchiver::ReadFloat;
    using zCArchiver::ReadInt;
    using zCArchiver::ReadObject;
    using zCArchiver::WriteObject;

    // The flag picks the mode the message sees: true gives the properties mode, where the tests
    // below expect the three flag entries to be written and read; false gives the binary mode,
    // where they are not.
    explicit RecordingArchiver(bool properties) { arcMode = properties ? zARC_MODE_ASCII_PROPS : zARC_MODE_BIN_SAFE; }

    // Entries in call order, each "name:type=value" or a bare "object"; the tests compare the
    // whole list, so order and count both matter.
    Strings written;
    std::map<std::string, std::string> values;  // for reading, by name
    // Every read name is recorded, found or not, so a test can check which entries a sub type asks
    // for and in which order.
    Strings asked;                              // names read, in order

    // Numbers become text through std::to_string, so a bool is stored as its int, such as
    // "highPriority:bool=1", and a float gets six decimals, such as 1.5 giving "1.500000".
    void WriteInt(const char* name, int value) override { Put(name, "int", std::to_string(value)); }
    void WriteByte(const char* name, std::uint8_t value) override { Put(name, "byte", std::to_string(value)); }
    void WriteFloat(const char* name, float value) override { Put(name, "float", std::to_string(value)); }
    void WriteBool(const char* name, int value) override { Put(name, "bool", std::to_string(value)); }
    void WriteString(const char* name, const zSTRING& value) override { Put(name, "string", value); }
    // Colors and raw floats keep only their name and type; their value part stays empty.
    void WriteColor(const char* name, const zCOLOR&) override { Put(name, "color", ""); }
    void WriteRawFloat(const char* name, const float*, int) override { Put(name, "rawFloat", ""); }
    // The value-name list is appended to the type, so the empty list a message passes gives just
    // "enum", as in "subType:enum=4".
    void WriteEnum(const char* name, const char* valueNames, int value) override
    {
        Put(name, std::string("enum") + valueNames, std::to_string(value));
    }
    // Objects are recorded without a name, so only their count and position show in the list.
    void WriteObject(zCObject*) override { written.push_back("object"); }
    void WriteObject(const char*, zCObject*) override { written.push_back("object"); }
    void WriteObject(const char*, zCObject&) override { written.push_back("object"); }
    // Chunks and groups leave no entry, so the list holds only named values and objects.
    void WriteChunkStart(const char*, const char*, std::uint16_t, int) override {}
    void WriteChunkEnd() override {}
    void WriteGroupBegin(const char*) override {}
    void WriteGroupEnd(const char*) override {}

    // std::stoi throws std::invalid_argument on text that is not a number, so the values table
    // must hold digits for every int, bool, byte and enum that is read.
    void ReadInt(const char* name, int& value) override { Get(name, [&](const std::string& v) { value = std::stoi(v); }); }
    void ReadByte(const char* name, std::uint8_t& value) override
    {
        Get(name, [&](const std::string& v) { value = static_cast<std::uint8_t>(std::stoi(v)); });
    }
    void ReadFloat(const char* name, float& value) override { Get(name, [&](const std::string& v) { value = std::stof(v); }); }
    void ReadBool(const char* name, int& value) override { Get(name, [&](const std::string& v) { value = std::stoi(v); }); }
    void ReadString(const char* name, zSTRING& value) override { Get(name, [&](const std::string& v) { value = v; }); }
    // Goes through the reference overload, so the name is still recorded in asked, and a missing
    // entry returns an empty zSTRING.
    zSTRING ReadString(const char* name) override
    {
        zSTRING value;
        ReadString(name, value);
        return value;
    }
    // Color and raw-float reads are neither recorded in asked nor change their targets.
    void ReadColor(const char*, zCOLOR&) override {}
    void ReadEnum(const char* name, int& value) override { Get(name, [&](const std::string& v) { value = std::stoi(v); }); }
    void ReadRawFloat(const char*, float*, int) override {}

    // Hands back the object it was given, and chunk starts report 0, so reading never creates
    // objects or enters chunks.
    zCObject* ReadObject(const char*, zCObject* useThis) override { return useThis; }
    int ReadChunkStart(zSTRING&, std::uint16_t&) override { return 0; }
    int ReadChunkStart(const char*) override { return 0; }
    void Close() override {}
    // Any entry name is accepted.
    int IsStringValid(const char*) override { return 1; }
    void OpenWrite(zFILE*, int, int, int, int) override {}
    void WriteHeader(int) override {}
    void PatchObjectCount() override {}
    void WriteASCIILine(const char*, const char*, const zSTRING&) override {}
    void WriteText(const zSTRING&) override {}
    void WriteLine(const zSTRING&) override {}
    void OpenRead(zFILE*, int, int, int, int) override {}
    zCClassDef* GetClassDefFromText(const zSTRING&) override { return nullptr; }
    void SkipChunk(int) override {}
    // Peeks and line reads always give an empty line.
    void PeekChunk(const char*, zSTRING& line) override { line = ""; }
    int FindEntry(const char*, zSTRING&) override { return 0; }
    void ReadHeader() override {}
    void ReadLine(zSTRING& line) override { line = ""; }

private:
    // Builds the "name:type=value" text that the expectation tables spell out, such as
    // "number:int=7".
    void Put(const char* name, const std::string& type, const std::string& value)
    {
        written.push_back(std::string(name) + ":" + type + "=" + value);
    }
    // Records the name first, then assigns only when the table holds it, so a missing entry leaves
    // the caller's field unchanged.
    template <class Assign>
    void Get(const char* name, Assign assign)
    {
        asked.push_back(name);
        const auto it = values.find(name);
        if (it != values.end())
            assign(it->second);
    }
};

// A message with every field set, so that the entries show which ones a sub type carries.
oCMsgConversation* FilledMessage(std::uint16_t subType)
{
    // The caller owns the message and ends it with Release.
    auto* message = new oCMsgConversation(subType);
    // Each field gets a distinct value, whatever the sub type, so every archived entry shows which
    // field it came from.
    message->SetText("Hello.");
    message->SetName("DIA_A.WAV");
    message->SetTargetVobName("PC_HERO");
    message->SetNumber(7);
    return message;
}

// One row per sub type: the entries expected after the leading "subType" entry, in write order.
struct SubTypeCase {
    std::uint16_t subType;
    Strings entries;  // after "subType"
};

// Sub types 8, 11, 14, 16 and 0xFFFF are expected to write nothing beyond their sub type; 0, 2 and
// 6 write text then name.
const SubTypeCase kSubTypeCases[] = {
    {0, {"text:string=Hello.", "name:string=DIA_A.WAV"}},
    {1, {"name:string=DIA_A.WAV"}},
    {2, {"text:string=Hello.", "name:string=DIA_A.WAV"}},
    {3, {"targetVobName:string=PC_HERO"}},
    {4, {"number:int=7"}},
    {5, {"name:string=DIA_A.WAV"}},
    {6, {"text:string=Hello.", "name:string=DIA_A.WAV"}},
    {7, {"targetVobName:string=PC_HERO"}},
    {8, {}},
    {11, {}},
    {12, {"targetVobName:string=PC_HERO"}},
    {13, {"targetVobName:string=PC_HERO"}},
    {14, {}},
    {15, {"name:string=DIA_A.WAV"}},
    {16, {}},
    {0xFFFF, {}},
};

// Each case uses a fresh binary-mode archiver, so no flag entries appear; the expected list is
// "subType:enum=N" followed by the row's entries.
TEST(ConversationMessageTest, ArchivesTheFieldsOfItsSubType)
{
    for (const SubTypeCase& c : kSubTypeCases) {
        oCMsgConversation* message = FilledMessage(c.subType);
        RecordingArchiver archiver(false);
        message->Archive(archiver);
        Strings expected = {"subType:enum=" + std::to_string(c.subType)};
        expected.insert(expected.end(), c.entries.begin(), c.entries.end());
        EXPECT_EQ(archiver.written, expected) << "sub type " << c.subType;
        // Release is expected to return 0 for every sub type after archiving.
        EXPECT_EQ(message->Release(), 0);
    }
}

TEST(ConversationMessageTest, PropertiesArchivesAddTheFlagsAfterTheSubType)
{
    oCMsgConversation* message = FilledMessage(4);
    // High priority and deleted are set and in-use is not, so the entries must read 1, 0, 1 and
    // sit between the sub type and the number.
    message->SetFlags(oCNpcMessage::zFLAG_HIGH_PRIORITY | oCNpcMessage::zFLAG_DELETED);
    RecordingArchiver archiver(true);
    message->Archive(archiver);
    // No class names its sub types: the enum's name list is empty.
    EXPECT_EQ(archiver.written, (Strings{"subType:enum=4", "highPriority:bool=1", "inUse:bool=0", "deleted:bool=1",
                                         "number:int=7"}));
    message->Release();
}

TEST(ConversationMessageTest, ReadingRestoresTheFieldsAndUpperCasesTheName)
{
    auto* message = new oCMsgConversation();
    RecordingArchiver archiver(false);
    // Sub type 0 reads only subType, text and name, so the table's "9" for number is never asked
    // for and the number stays at 0.
    archiver.values = {{"subType", "0"}, {"text", "Hello."}, {"name", "dia_a.wav"}, {"number", "9"}};
    message->Unarchive(archiver);
    EXPECT_EQ(archiver.asked, (Strings{"subType", "text", "name"}));
    EXPECT_EQ(message->GetSubType(), 0);
    EXPECT_EQ(message->GetText(), "Hello.");
    // The name comes back upper-cased: "dia_a.wav" becomes "DIA_A.WAV".
    EXPECT_EQ(message->GetName(), "DIA_A.WAV");
    EXPECT_EQ(message->GetNumber(), 0);
    // For sub type 0 the info text is the text.
    EXPECT_EQ(message->GetInfoText(), "Hello.");
    message->Release();
}

// Binary mode skips the flags, so they stay 0. Properties mode reads highPriority 0, inUse 1 and
// deleted 1 before the target, giving IN_USE | DELETED.
TEST(ConversationMessageTest, ReadingTakesTheSubTypeFirstAndTheFlagsOnlyFromProperties)
{
    struct Case {
        bool properties;
        Strings asked;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {false, {"subType", "targetVobName"}, 0},
        {true, {"subType", "highPriority", "inUse", "deleted", "targetVobName"},
         oCNpcMessage::zFLAG_IN_USE | oCNpcMessage::zFLAG_DELETED},
    };
    for (const Case& c : cases) {
        auto* message = new oCMsgConversation();
        RecordingArchiver archiver(c.properties);
        // The same table serves both cases, so only the archiver mode differs between them.
        archiver.values = {{"subType", "3"}, {"highPriority", "0"}, {"inUse", "1"}, {"deleted", "1"},
                           {"targetVobName", "PC_Hero"}};
        message->Unarchive(archiver);
        EXPECT_EQ(archiver.asked, c.asked);
        EXPECT_EQ(message->GetFlags(), c.flags);
        // Unlike the name, the target is kept in the case it was read in.
        EXPECT_EQ(message->GetTargetVobName(), "PC_Hero");  // not upper-cased
        EXPECT_EQ(message->GetInfoText(), "PC_Hero");
        message->Release();
    }
}

// The archiver's table is empty, so every read misses and each field keeps its value from
// FilledMessage.
TEST(ConversationMessageTest, MissingEntriesKeepTheFields)
{
    oCMsgConversation* message = FilledMessage(0);
    RecordingArchiver archiver(false);
    message->Unarchive(archiver);
    EXPECT_EQ(message->GetSubType(), 0);
    EXPECT_EQ(message->GetText(), "Hello.");
    EXPECT_EQ(message->GetName(), "DIA_A.WAV");
    message->Release();
}

TEST(ConversationMessageTest, InfoTextDependsOnTheSubType)
{
    const struct {
        std::uint16_t subType;
        const char* info;
    } cases[] = {{0, "Hello."}, {1, "DIA_A.WAV"}, {2, "Hello."}, {3, "PC_HERO"}, {4, ""}, {6, ""}, {15, ""}};
    for (const auto& c : cases) {
        oCMsgConversation* message = FilledMessage(c.subType);
        EXPECT_EQ(message->GetInfoText(), c.info) << "sub type " << c.subType;
        message->Release();
    }
}

// For sub type 0 the line splits at its first "#": the part before it plus ".WAV" is the name,
// with its case kept, and the rest is the text. A line without "#" is all name with an empty text.
// Sub types 1, 2 and 3 take the whole line as name, text or target, and 4 takes nothing.
TEST(ConversationMessageTest, ScriptLineFillsTheFieldsOfTheSubType)
{
    struct Case {
        std::uint16_t subType;
        const char* line;
        const char* name;
        const char* text;
        const char* target;
    };
    // A trace: "DIA_X##Hello#" splits at its first "#", so the name is "DIA_X.WAV" and the text
    // "#Hello#"; "#Hello" gives the bare name ".WAV".
    const Case cases[] = {
        {0, "DIA_HELLO_01#Hello.", "DIA_HELLO_01.WAV", "Hello.", "old target"},
        // Only the first "#" parts name and text.
        {0, "DIA_X#Yes # no", "DIA_X.WAV", "Yes # no", "old target"},
        {0, "DIA_X##Hello#", "DIA_X.WAV", "#Hello#", "old target"},
        {0, "#Hello", ".WAV", "Hello", "old target"},
        {0, "DIA_X#", "DIA_X.WAV", "", "old target"},
        {0, "DIA_X", "DIA_X.WAV", "", "old target"},
        {0, "dia_x#Mixed Case", "dia_x.WAV", "Mixed Case", "old target"},
        {1, "A#B", "A#B", "old text", "old target"},
        {2, "A#B", "old name", "A#B", "old target"},
        {3, "A#B", "old name", "old text", "A#B"},
        {4, "A#B", "old name", "old text", "old target"},
    };
    for (const Case& c : cases) {
        // On the stack, so no Release is needed.
        oCMsgConversation message(c.subType);
        message.SetName("old name");
        message.SetText("old text");
        // The old values make any field the script line leaves alone visible in the checks.
        message.SetTargetVobName("old target");
        message.SetByScriptLine(c.line);
        EXPECT_EQ(message.GetName(), c.name) << c.subType << " " << c.line;
        EXPECT_EQ(message.GetText(), c.text) << c.subType << " " << c.line;
        EXPECT_EQ(message.GetTargetVobName(), c.target) << c.subType << " " << c.line;
    }
}

} // namespace
