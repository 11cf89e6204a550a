// XML text put into an ANSI code page: which encoding names are such a code page, and where a
// letter the code page lacks may become a character reference.
#include <gtest/gtest.h>

#include <windows.h>

#include <cwchar>
#include <string>

#include "XmlCodePageText.h"

TEST(XmlCodePageText, EncodingNamesOfTheSystemsCodePages)
{
    const struct {
        const wchar_t* name;
        UINT codePage;
    } cases[] = {
        {L"windows-1251", 1251}, {L"Windows-1252", 1252}, {L"WINDOWS-1250", 1250},
        // The platform's writer holds every letter in these, or knows the name alone.
        {L"UTF-8", 0}, {L"UTF-16", 0}, {L"windows-65001", 0}, {L"iso-8859-1", 0},
        // Not a code page at all.
        {L"windows-", 0}, {L"windows-99999", 0}, {L"windows-12x1", 0}, {L"windows-1251 ", 0}, {L"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlCodePageOfEncoding(c.name), c.codePage) << std::string(c.name, c.name + std::wcslen(c.name));

    EXPECT_EQ(XmlDeclaredEncoding(L"version=\"1.0\" encoding=\"windows-1251\""), L"windows-1251");
    EXPECT_EQ(XmlDeclaredEncoding(L"version='1.0' encoding = 'UTF-8' standalone='yes'"), L"UTF-8");
    EXPECT_EQ(XmlDeclaredEncoding(L"version=\"1.0\""), L"");
}

// Text and attribute values take references; names, comments, processing instructions and CDATA
// sections cannot, and a letter the code page lacks there is refused. What the code page holds is
// written as its bytes wherever it stands.
TEST(XmlCodePageText, ReferencesOnlyWhereXmlAllowsThem)
{
    const struct {
        const wchar_t* xml;
        const char* bytes;     // nullptr: refused
        wchar_t lacking;
    } cases[] = {
        {L"<a>B\u00E4r \u0416</a>", "<a>B&#228;r \xC6</a>", 0},
        {L"<a t=\"\u00E4>\" u='\"\u00DF'/>", "<a t=\"&#228;>\" u='\"&#223;'/>", 0},
        {L"<a>\U0001F600</a>", "<a>&#128512;</a>", 0},
        {L"<a \u0416=\"\u00E4\"/>", "<a \xC6=\"&#228;\"/>", 0},
        {L"<?xml version=\"1.0\"?>\n<a>\u00FC</a>\n", "<?xml version=\"1.0\"?>\n<a>&#252;</a>\n", 0},
        {L"<!-- \u0416 --><a>\u00E4</a>", "<!-- \xC6 --><a>&#228;</a>", 0},
        {L"<a \u00E4=\"1\"/>", nullptr, 0x00E4},
        {L"<\u00E4/>", nullptr, 0x00E4},
        {L"<a/><!-- \u00E4 -->", nullptr, 0x00E4},
        {L"<a><![CDATA[\u00E4]]></a>", nullptr, 0x00E4},
        {L"<?pi \u00E4?><a/>", nullptr, 0x00E4},
        // A lone half of a pair has no number.
        {L"<a>\xD83D</a>", nullptr, 0xD83D},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes ? c.bytes : "refused");
        std::string bytes;
        wchar_t lacking = L'?';
        const bool encoded = XmlEncodeInCodePage(c.xml, 1251, bytes, lacking);
        EXPECT_EQ(encoded, c.bytes != nullptr);
        EXPECT_EQ(lacking, c.lacking);
        if (encoded && c.bytes) {
            EXPECT_EQ(bytes, c.bytes);
        }
    }
}
