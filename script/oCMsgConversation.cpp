// One step of a conversation.
#include "oCMsgConversation.h"

#include "zCArchiver.h"

// Each sub type has its own fields, and Archive and Unarchive handle only the fields that the sub
// type's bit mask says it carries. Unarchive also upper-cases the name and keeps a copy of the
// target vob name. SetByScriptLine fills the fields from one script line.
zCLASS_DEFINITION(oCMsgConversation, oCNpcMessage, 0, 0);

namespace {

// Which sub types (0 to 15) carry a field: bit n for sub type n.
constexpr std::uint32_t Bits(std::initializer_list<int> subTypes)
{
    std::uint32_t bits = 0;
    for (int subType : subTypes)
        bits |= 1u << subType;
    return bits;
}
// Worked example: Bits({0, 2, 6}) sets bits 0, 2 and 6, which gives 1 + 4 + 64 = 69. So only sub
// types 0, 2 and 6 archive a text.
constexpr std::uint32_t kWithText = Bits({0, 2, 6});
constexpr std::uint32_t kWithName = Bits({0, 1, 2, 5, 6, 15});
constexpr std::uint32_t kWithTargetVobName = Bits({3, 7, 12, 13});
constexpr std::uint32_t kWithNumber = Bits({4});

bool Carries(std::uint32_t bits, std::uint16_t subType)
{
    // Shifting a 32-bit value by 32 or more is undefined, so a sub type of 32 or above is taken to
    // carry nothing before the shift is made.
    return subType < 32 && (bits & (1u << subType)) != 0;
}

} // namespace

oCMsgConversation::oCMsgConversation(std::uint16_t subType) : oCNpcMessage(subType)
{
}

oCMsgConversation::~oCMsgConversation() = default;

void oCMsgConversation::Archive(zCArchiver& archiver)
{
    oCNpcMessage::Archive(archiver);
    if (Carries(kWithText, subType))
        archiver.WriteString("text", text);
    if (Carries(kWithName, subType))
        archiver.WriteString("name", name);
    if (Carries(kWithTargetVobName, subType))
        archiver.WriteString("targetVobName", targetVobName);
    if (Carries(kWithNumber, subType))
        archiver.WriteInt("number", number);
}

void oCMsgConversation::Unarchive(zCArchiver& archiver)
{
    oCNpcMessage::Unarchive(archiver);
    if (Carries(kWithText, subType))
        archiver.ReadString("text", text);
    if (Carries(kWithName, subType)) {
        archiver.ReadString("name", name);
        // Archive writes the name as stored, but a name read back is upper-cased, so lookups by
        // name see one case.
        name.Upper();
    }
    if (Carries(kWithTargetVobName, subType)) {
        archiver.ReadString("targetVobName", targetVobName);
        // After a read, targetVobNameCopy is set to the value just read.
        targetVobNameCopy = targetVobName;
    }
    if (Carries(kWithNumber, subType)) {
        // The read goes through an int that starts as the current number, and whatever ReadInt
        // leaves in it is stored back.
        int value = number;
        archiver.ReadInt("number", value);
        number = value;
    }
}

zSTRING oCMsgConversation::GetInfoText()
{
    // Sub types 0 and 2 give the text, 1 the name and 3 the target vob name. Every other sub type
    // gives GetSubTypeName(0).
    switch (subType) {
    case 0:
    case 2: return text;
    case 1: return name;
    case 3: return targetVobName;
    default: return GetSubTypeName(0);
    }
}

void oCMsgConversation::SetByScriptLine(const zSTRING& line)
{
    switch (subType) {
    case zSUBTYPE_OUTPUT_UNIT: {
        // Only the first "#" parts name and text: the dialogue text is the user's own
        // words and may hold "#" itself, at any place.
        const auto hash = line.find('#');
        // Worked example: "GREET#Hi # there" gives the name "GREET.WAV" and the text "Hi # there".
        // A line without "#" makes substr take the whole line, so "GREET" becomes "GREET.WAV" with
        // an empty text.
        name = zSTRING(line.substr(0, hash)) + ".WAV";
        text = hash == std::string::npos ? zSTRING() : zSTRING(line.substr(hash + 1));
        break;
    }
    case 1: name = line; break;
    case 2: text = line; break;
    case 3: targetVobName = line; break;
    default: break;
    }
}
