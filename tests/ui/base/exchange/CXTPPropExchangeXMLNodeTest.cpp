// The XML medium: the text form of each value, the file layout, lists, and what a
// damaged or missing file leaves the caller with.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CArchive.h"
#include "COleDateTime.h"
#include "COleVariant.h"
#include "DiskFlushFault.h"
#include "CXTPPropExchangeXMLNode.h"
#include "ExchangeFixture.h"  // COM on the test thread, and documents made by the tests
#include "XmlDom.h"

namespace {

// Hands the document to an exchange as its parent node. The CXmlPtr keeps ownership, so the
// document has to outlive any exchange built on the returned pointer.
IXMLDOMNode* AsParent(const CXmlPtr<IXMLDOMDocument>& document)
{
    return document.Get();
}

// The text of an attribute of the root element, or "<none>".
CString RootAttribute(const CXmlPtr<IXMLDOMDocument>& document, const wchar_t* name)
{
    CXmlPtr<IXMLDOMNode> root = XmlDom::GetRootElement(document.Get());
    CXmlPtr<IXMLDOMNode> attribute = root ? XmlDom::FindAttribute(root.Get(), name) : CXmlPtr<IXMLDOMNode>();
    return attribute ? XmlWideToString(XmlDom::GetText(attribute.Get())) : CString("<none>");
}

// The values under key of a loading list's items, in order; at most limit items are visited.
std::vector<long> ItemValues(CXTPPropExchange& px, const char* prefix, const char* key, size_t limit = 10)
{
    // Each visited item appends one value. -1 is kept for an item whose key could not be read, and
    // the failed PX_Long is also reported.
    std::vector<long> values;
    CXTPPropExchangeOwner<CXTPPropExchangeEnumerator> items(px.GetEnumerator(prefix));
    // The limit stops the walk even if the enumerator never returns a null POSITION, so a broken
    // list fails the comparison instead of hanging the test.
    for (POSITION pos = items->GetPosition(); pos && values.size() < limit;) {
        CXTPPropExchangeSection item(items->GetNext(pos));
        long value = -1;
        EXPECT_TRUE(PX_Long(item, key, value)) << prefix;
        values.push_back(value);
    }
    return values;
}

// Gives each test an empty folder of its own under the temp path. Tests write their files into
// that folder with Path and WriteFile, and TearDown removes the folder again.
class XmlExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        // The process id keeps separate test runs apart, and the serial keeps the tests within one
        // run apart. For example, the third test of process 412 gets "xmlexchange-412-3".
        static int serial = 0;
        char name[64];
        std::snprintf(name, sizeof name, "xmlexchange-%lu-%d", GetCurrentProcessId(), ++serial);
        m_dir = std::string(temp) + name + "\\";
        // A folder left over from an earlier run with the same name is accepted as it is.
        ASSERT_TRUE(CreateDirectoryA(m_dir.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    }
    void TearDown() override
    {
        WIN32_FIND_DATAA found;
        // The search also returns "." and "..". DeleteFileA fails on those, and the loop just goes
        // on to the next entry.
        HANDLE search = FindFirstFileA((m_dir + "*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                DeleteFileA((m_dir + found.cFileName).c_str());
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        // RemoveDirectoryA only succeeds on an empty folder, so every file has to be deleted
        // first. Subfolders are not removed.
        RemoveDirectoryA(m_dir.c_str());
    }
    std::string Path(const char* name) const { return m_dir + name; }
    std::string WriteFile(const char* name, const std::string& data)
    {
        // Returns the full path so a case table can name the file and create it in one expression.
        WriteFileBytes(Path(name), data);
        return Path(name);
    }

    std::string m_dir;
};

} // namespace

// An object saved through CArchive, so that PX_Serialize can be tested. Loading reads the width
// first and then the title, in the same order they are stored; swapping the order on one side
// would break the round trip.
class XmlPaneState : public CObject {
    DECLARE_SERIAL(XmlPaneState)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << width << title;
        else
            ar >> width >> title;
    }
    int width = 0;
    CString title;
};
// The schema number is 1. IMPLEMENT_SERIAL registers the class so that DECLARE_SERIAL's runtime
// class lookup works.
IMPLEMENT_SERIAL(XmlPaneState, CObject, 1)

TEST_F(XmlExchange, SavedSectionMatchesTheGoldenFile)
{
    std::string path = Path("CommandBars.xml");
    {
        // FALSE makes this a storing exchange. With a null parent it builds its own document,
        // whose root element is named "Config".
        CXTPPropExchangeXMLNode px(FALSE, nullptr, "Config");
        // The golden file was made with this encoding, so the declaration it writes has to match
        // byte for byte.
        px.SetEncoding("windows-1251");
        CXTPPropExchangeSection bars(px.GetSection("CommandBars"));
        BOOL visible = FALSE;
        // Visible is FALSE while its default is TRUE. The value therefore differs from the
        // default, and it is written to the file.
        EXPECT_TRUE(PX_Bool(bars, "Visible", visible, TRUE));
        // The second argument TRUE asks for the laid-out form, one element per line, which the
        // golden file holds.
        EXPECT_EQ(px.SaveToFile(path.c_str(), TRUE), S_OK);
        EXPECT_EQ(px.GetErrorText(), "");
    }
    // The saved bytes must equal the data file stored beside this source file, so any change to
    // spacing, escaping or the declaration fails here.
    EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(DataFileBeside(__FILE__, "CommandBars.xml")));

    CXTPPropExchangeXMLNode px(TRUE, nullptr, "Config");
    // Builds a new loading exchange on the saved file, separate from the exchange that stored it.
    ASSERT_TRUE(px.LoadFromFile(path.c_str()));
    CXTPPropExchangeSection bars(px.GetSection("CommandBars"));
    BOOL visible = TRUE;
    EXPECT_TRUE(PX_Bool(bars, "Visible", visible, TRUE));
    EXPECT_FALSE(visible);
    // The mode is read from the file's own CompactMode attribute, not left at whatever the
    // constructor set.
    EXPECT_TRUE(px.m_bCompactMode);
}

// The layout the main frame writes: nested sections, a list, escapes in attributes.
TEST_F(XmlExchange, LayoutPutsEachElementOnItsOwnLine)
{
    std::string path = Path("Layout.xml");
    const char* titles[] = {"Standard", "Build\tTools"};
    RECT empty = {0, 0, 0, 0};
    {
        CXTPPropExchangeXMLNode px(FALSE, nullptr, "Config");
        px.SetEncoding("windows-1251");
        {
            CXTPPropExchangeSection bars(px.GetSection("CommandBars"));
            BOOL customizable = TRUE;
            PX_Bool(bars, "Customizable", customizable, FALSE);
            CXTPPropExchangeOwner<CXTPPropExchangeEnumerator> items(bars->GetEnumerator("Bar"));
            // A storing enumerator is told how many items it will hand out; here two Bar elements
            // are created.
            POSITION pos = items->GetPosition(2);
            long id = 1;
            while (pos) {
                CXTPPropExchangeSection item(items->GetNext(pos));
                // The title is picked before PX_Long runs and before id is incremented, so item 1
                // gets "Standard" and item 2 gets "Build\tTools", whose tab has to be escaped
                // inside the attribute.
                CString title = titles[id - 1];
                EXPECT_TRUE(PX_Long(item, "Id", id));
                EXPECT_TRUE(PX_String(item, "Title", title));
                ++id;
            }
        }
        CXTPPropExchangeSection panes(px.GetSection("DockingPane"));
        RECT rect = {0, 0, 200, 100};
        // With an empty default, the 200 by 100 rectangle differs from it and is written.
        PX_Rect(panes, "Rect", rect, empty);
        EXPECT_EQ(px.SaveToFile(path.c_str()), S_OK);
    }
    EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(DataFileBeside(__FILE__, "Layout.xml")));

    // Saving the loaded file again leaves it as it was.
    CXTPPropExchangeXMLNode px(TRUE, nullptr, "Config");
    ASSERT_TRUE(px.LoadFromFile(path.c_str()));
    {
        CXTPPropExchangeSection bars(px.GetSection("CommandBars"));
        CXTPPropExchangeOwner<CXTPPropExchangeEnumerator> items(bars->GetEnumerator("Bar"));
        // A loading enumerator takes no count and walks the Bar elements it finds.
        POSITION pos = items->GetPosition();
        long expectedId = 1;
        while (pos) {
            CXTPPropExchangeSection item(items->GetNext(pos));
            long id = 0;
            CString title;
            EXPECT_TRUE(PX_Long(item, "Id", id));
            EXPECT_TRUE(PX_String(item, "Title", title));
            EXPECT_EQ(id, expectedId);
            // Stops the test before titles is indexed past its two entries if the file holds extra
            // Bar elements.
            ASSERT_LE(expectedId, 2);
            EXPECT_EQ(title, titles[expectedId - 1]);
            ++expectedId;
        }
        // Exactly two items were visited: expectedId starts at 1 and ends one past the last id.
        EXPECT_EQ(expectedId, 3);
    }
    std::string again = Path("Again.xml");
    EXPECT_EQ(px.SaveToFile(again.c_str()), S_OK);
    // Saving the loaded document must reproduce the first file byte for byte. This shows that
    // loading and saving again neither adds nor loses whitespace.
    EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(path));
}

// Element mode, where a text-only element keeps its text whole, blanks included.
TEST_F(XmlExchange, ElementModeKeepsTextOnlyElementsOnOneLine)
{
    std::string path = Path("Elements.xml");
    {
        CXTPPropExchangeXMLNode px(FALSE, nullptr, "Config");
        // Switches to element mode, where each value becomes a child element with text content
        // instead of an attribute.
        px.m_bCompactMode = FALSE;
        CXTPPropExchangeSection editor(px.GetSection("Editor"));
        CString font = "Courier New";
        CString blank = "   ";
        long size = 12;
        long back = 255;
        PX_String(editor, "Font", font);
        PX_String(editor, "Blank", blank);
        PX_Long(editor, "Size", size);
        // A nested section inside Editor. Its element sits among the text-only value elements,
        // which is why the file layout has to treat the two kinds of element differently.
        CXTPPropExchangeSection colors(editor->GetSection("Colors"));
        PX_Long(colors, "Back", back);
        EXPECT_EQ(px.SaveToFile(path.c_str()), S_OK);
    }
    EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(DataFileBeside(__FILE__, "Elements.xml")));

    CXTPPropExchangeXMLNode px(TRUE, nullptr, "Config");
    ASSERT_TRUE(px.LoadFromFile(path.c_str()));
    CXTPPropExchangeSection editor(px.GetSection("Editor"));
    CString font, blank;
    long size = 0;
    EXPECT_TRUE(PX_String(editor, "Font", font));
    EXPECT_TRUE(PX_String(editor, "Blank", blank));
    EXPECT_TRUE(PX_Long(editor, "Size", size));
    EXPECT_EQ(font, "Courier New");
    // The three spaces come back unchanged; the layout did not strip them from the element's text.
    EXPECT_EQ(blank, "   ");
    EXPECT_EQ(size, 12);
    EXPECT_FALSE(px.m_bCompactMode);
}

// Blanks of every kind survive the document and the layout: tabs and line ends
// reach a text-only element raw through a variant.
TEST_F(XmlExchange, BlankOnlyValuesSurviveAFormattedSave)
{
    std::string path = Path("Blank.xml");
    // Spaces alone, a tab, a line end with a tab, and text padded by spaces. These are the cases a
    // formatter that trims or re-indents text would change.
    const wchar_t* blanks[] = {L" ", L"\t", L"\n\t", L"  x  "};
    {
        CXTPPropExchangeXMLNode px(FALSE, nullptr, "Config");
        px.m_bCompactMode = FALSE;
        CString spaces = "   ";
        // Passing &px uses the root exchange itself as the section.
        EXPECT_TRUE(PX_String(&px, "Spaces", spaces));
        for (int i = 0; i < 4; ++i) {
            COleVariant var;
            // The variant takes ownership of the allocated string and frees it when it goes out of
            // scope at the end of each pass.
            var.vt = VT_BSTR;
            var.bstrVal = SysAllocString(blanks[i]);
            CString name;
            name.Format("Variant%d", i);
            EXPECT_TRUE(px.ExchangeProp(name, VT_VARIANT, &var));
        }
        EXPECT_EQ(px.SaveToFile(path.c_str()), S_OK);
    }
    CXTPPropExchangeXMLNode px(TRUE, nullptr, "Config");
    ASSERT_TRUE(px.LoadFromFile(path.c_str()));
    CString spaces;
    EXPECT_TRUE(PX_String(&px, "Spaces", spaces));
    EXPECT_EQ(spaces, "   ");
    for (int i = 0; i < 4; ++i) {
        COleVariant var;
        CString name;
        name.Format("Variant%d", i);
        ASSERT_TRUE(px.ExchangeProp(name, VT_VARIANT, &var));
        // Read back through a variant, the value arrives as a BSTR. A text that was not a date
        // keeps that type.
        ASSERT_EQ(var.vt, VT_BSTR);
        // Compares the wide strings exactly, so one lost or changed blank character fails the case
        // for that index.
        EXPECT_STREQ(var.bstrVal, blanks[i]) << i;
    }
}

TEST(XmlExchangeValues, EachTypeCodeHasItsTextForm)
{
    CXmlPtr<IXMLDOMDocument> document = XmlDom::CreateDocument();
    ASSERT_TRUE(document);
    short shortValue = -1;
    long longValue = -5;
    BOOL boolValue = TRUE;
    BYTE byteValue = 200;
    double tenth = 0.1;
    double tiny = 1e-7;
    COleDateTime day(2005, 3, 2, 0, 0, 0);
    COleDateTime moment(2005, 3, 2, 13, 4, 5);
    // 0.5 is half a day with no date part, and it is written as a time alone.
    COleDateTime noon(0.5);
    COleVariant number(42L);
    COleVariant dateVariant(COleDateTime(2005, 3, 2, 0, 0, 0));
    // VT_NULL has no text form, so the exchange below returns FALSE and writes nothing for it.
    COleVariant nullVariant;
    nullVariant.vt = VT_NULL;
    CString text = "a\tb\\c\r\n";
    BSTR wide = SysAllocString(L"x\ny\\");
    RECT rect = {1, 2, -3, 4};
    SIZE size = {5, -6};
    float single = 1.5f;
    CY currency = {};
    {
        // Writes into a document the test built itself, so attributes can be read straight from
        // the DOM without going through a file.
        CXTPPropExchangeXMLNode px(FALSE, AsParent(document), "Config");
        EXPECT_TRUE(px.ExchangeProp("Short", VT_I2, &shortValue));
        EXPECT_TRUE(px.ExchangeProp("Long", VT_I4, &longValue));
        EXPECT_TRUE(px.ExchangeProp("Bool", VT_BOOL, &boolValue));
        EXPECT_TRUE(px.ExchangeProp("Byte", VT_UI1, &byteValue));
        EXPECT_TRUE(px.ExchangeProp("Tenth", VT_R8, &tenth));
        EXPECT_TRUE(px.ExchangeProp("Tiny", VT_R8, &tiny));
        EXPECT_TRUE(px.ExchangeProp("Day", VT_DATE, &day));
        EXPECT_TRUE(px.ExchangeProp("Moment", VT_DATE, &moment));
        EXPECT_TRUE(px.ExchangeProp("Noon", VT_DATE, &noon));
        EXPECT_TRUE(px.ExchangeProp("Number", VT_VARIANT, &number));
        EXPECT_TRUE(px.ExchangeProp("DateVariant", VT_VARIANT, &dateVariant));
        EXPECT_FALSE(px.ExchangeProp("NullVariant", VT_VARIANT, &nullVariant));
        EXPECT_TRUE(px.ExchangeProp("Text", VT_LPSTR, &text));
        EXPECT_TRUE(px.ExchangeProp("Wide", VT_BSTR, &wide));
        EXPECT_TRUE(px.ExchangeProp("Rect", VT_EX_RECT, &rect));
        EXPECT_TRUE(px.ExchangeProp("Size", VT_EX_SIZE, &size));
        // VT_R4 and VT_CY are not handled by this exchange. Both calls return FALSE, and the table
        // below checks that neither left an attribute.
        EXPECT_FALSE(px.ExchangeProp("Single", VT_R4, &single));
        EXPECT_FALSE(px.ExchangeProp("Currency", VT_CY, &currency));
        // Refusing a type is not treated as an error, so the error text stays empty.
        EXPECT_EQ(px.GetErrorText(), "");
    }
    // The expected attribute text for each name. CompactMode is written by the exchange itself,
    // and a short is stored as its unsigned 16-bit form, so -1 appears as "65535".
    const struct {
        const wchar_t* name;
        const char* text;
    } forms[] = {
        {L"CompactMode", "1"},
        {L"Short", "65535"},
        {L"Long", "-5"},
        {L"Bool", "1"},
        {L"Byte", "200"},
        {L"Tenth", "0.1"},
        {L"Day", "2005-02-03"},
        {L"Moment", "2005-02-03T13:04:05"},
        {L"Noon", "12:00:00"},
        {L"Number", "42"},
        {L"DateVariant", "2005-02-03"},
        {L"Text", "a\\tb\\\\c\\r\\n"},
        {L"Wide", "x\\ny\\\\"},
        {L"Rect", "1, 2, -3, 4"},
        {L"Size", "5, -6"},
        // Types without a text form leave nothing behind.
        {L"NullVariant", "<none>"},
        {L"Single", "<none>"},
        {L"Currency", "<none>"},
    };
    for (const auto& form : forms)
        EXPECT_EQ(RootAttribute(document, form.name), form.text) << static_cast<const char*>(XmlWideToString(form.name));

    // A loading exchange over the same document reads back every value written above.
    CXTPPropExchangeXMLNode px(TRUE, AsParent(document), "Config");
    short shortBack = 0;
    long longBack = 0;
    BOOL boolBack = FALSE;
    BYTE byteBack = 0;
    double tenthBack = 0, tinyBack = 0;
    COleDateTime dayBack, momentBack, noonBack;
    COleVariant numberBack, dateVariantBack;
    CString textBack;
    BSTR wideBack = nullptr;
    RECT rectBack = {};
    SIZE sizeBack = {};
    EXPECT_TRUE(px.ExchangeProp("Short", VT_I2, &shortBack));
    EXPECT_TRUE(px.ExchangeProp("Long", VT_I4, &longBack));
    EXPECT_TRUE(px.ExchangeProp("Bool", VT_BOOL, &boolBack));
    EXPECT_TRUE(px.ExchangeProp("Byte", VT_UI1, &byteBack));
    EXPECT_TRUE(px.ExchangeProp("Tenth", VT_R8, &tenthBack));
    EXPECT_TRUE(px.ExchangeProp("Tiny", VT_R8, &tinyBack));
    EXPECT_TRUE(px.ExchangeProp("Day", VT_DATE, &dayBack));
    EXPECT_TRUE(px.ExchangeProp("Moment", VT_DATE, &momentBack));
    EXPECT_TRUE(px.ExchangeProp("Noon", VT_DATE, &noonBack));
    EXPECT_TRUE(px.ExchangeProp("Number", VT_VARIANT, &numberBack));
    EXPECT_TRUE(px.ExchangeProp("DateVariant", VT_VARIANT, &dateVariantBack));
    EXPECT_TRUE(px.ExchangeProp("Text", VT_LPSTR, &textBack));
    EXPECT_TRUE(px.ExchangeProp("Wide", VT_BSTR, &wideBack));
    EXPECT_TRUE(px.ExchangeProp("Rect", VT_EX_RECT, &rectBack));
    EXPECT_TRUE(px.ExchangeProp("Size", VT_EX_SIZE, &sizeBack));
    EXPECT_FALSE(px.ExchangeProp("Single", VT_R4, &single));
    // "65535" read as VT_I2 returns to -1, so the unsigned text form round-trips.
    EXPECT_EQ(shortBack, -1);
    EXPECT_EQ(longBack, -5);
    EXPECT_EQ(boolBack, TRUE);
    EXPECT_EQ(byteBack, 200);
    // memcmp demands the same bits, which is stricter than ==. The short text "0.1" must still
    // parse to exactly the stored double, and 1e-7 must survive whatever form it was given.
    EXPECT_EQ(std::memcmp(&tenthBack, &tenth, sizeof tenth), 0);
    EXPECT_EQ(std::memcmp(&tinyBack, &tiny, sizeof tiny), 0);
    EXPECT_EQ(dayBack.m_dt, day.m_dt);
    EXPECT_EQ(momentBack.m_dt, moment.m_dt);
    EXPECT_EQ(noonBack.m_dt, 0.5);
    // A variant comes back as text, or as a date when the text is one.
    ASSERT_EQ(numberBack.vt, VT_BSTR);
    // A number stored from a variant comes back as the text "42", not as an integer.
    EXPECT_STREQ(numberBack.bstrVal, L"42");
    ASSERT_EQ(dateVariantBack.vt, VT_DATE);
    // The day read back as a variant is recognized as a date and returned as VT_DATE with the same
    // serial value.
    EXPECT_EQ(dateVariantBack.date, day.m_dt);
    EXPECT_EQ(textBack, text);
    ASSERT_NE(wideBack, nullptr);
    EXPECT_STREQ(wideBack, L"x\ny\\");
    EXPECT_EQ(rectBack.left, 1);
    EXPECT_EQ(rectBack.right, -3);
    EXPECT_EQ(rectBack.bottom, 4);
    EXPECT_EQ(sizeBack.cx, 5);
    EXPECT_EQ(sizeBack.cy, -6);
    // Both strings are released with SysFreeString: wide was allocated by the test, and wideBack
    // was filled in by the load.
    SysFreeString(wide);
    SysFreeString(wideBack);
}

TEST(XmlExchangeValues, StoredTextsThatDoNotParse)
{
    CXmlPtr<IXMLDOMDocument> document =
        ParseXml(L"<Config CompactMode='1' Short='70000' Long='12abc' BadDay='2005-31-02' Partial='2005-02-03T10:20' "
                 L"Clock='10:20' BadClock='99:99' Junk='soon' Rect='1, 2, 3' Size='7' Plain='C:x'/>");
    CXTPPropExchangeXMLNode px(TRUE, AsParent(document), "Config");
    short shortValue = 0;
    long longValue = 0;
    EXPECT_TRUE(px.ExchangeProp("Short", VT_I2, &shortValue));
    // Only the low 16 bits are kept: 70000 is 0x11170, and masking gives 0x1170, which is 4464.
    // The call still returns TRUE.
    EXPECT_EQ(shortValue, static_cast<short>(70000 & 0xFFFF));
    EXPECT_TRUE(px.ExchangeProp("Long", VT_I4, &longValue));
    // Parsing stops at the first character that is not a digit, so "12abc" gives 12 and counts as
    // success.
    EXPECT_EQ(longValue, 12);

    COleDateTime keep(2001, 1, 1, 0, 0, 0);
    COleDateTime date = keep;
    // A month of 31, a word, and a clock of 99:99 all fail. After all three, the date still holds
    // its earlier value.
    EXPECT_FALSE(px.ExchangeProp("BadDay", VT_DATE, &date));
    EXPECT_FALSE(px.ExchangeProp("Junk", VT_DATE, &date));
    EXPECT_FALSE(px.ExchangeProp("BadClock", VT_DATE, &date));
    EXPECT_EQ(date.m_dt, keep.m_dt);
    // A date and time without seconds is accepted, and the seconds are taken as zero.
    EXPECT_TRUE(px.ExchangeProp("Partial", VT_DATE, &date));
    EXPECT_EQ(date.m_dt, COleDateTime(2005, 3, 2, 10, 20, 0).m_dt);
    EXPECT_TRUE(px.ExchangeProp("Clock", VT_DATE, &date));
    // A time alone becomes a fraction of a day: 10:20 is 37200 seconds, and 37200 / 86400 is about
    // 0.4306.
    EXPECT_DOUBLE_EQ(date.m_dt, (10 * 3600 + 20 * 60) / 86400.0);

    RECT fallback = {9, 8, 7, 6};
    RECT rect = {};
    // "1, 2, 3" has only three fields, so the fallback rectangle is used. PX_Rect still returns
    // TRUE.
    EXPECT_TRUE(PX_Rect(&px, "Rect", rect, fallback));
    EXPECT_EQ(rect.left, 9);
    EXPECT_EQ(rect.bottom, 6);
    SIZE sizeFallback = {3, 4};
    SIZE size = {};
    // A single number does not make a size, so both fields come from the fallback.
    EXPECT_TRUE(PX_Size(&px, "Size", size, sizeFallback));
    EXPECT_EQ(size.cx, 3);
    EXPECT_EQ(size.cy, 4);

    CString plain;
    EXPECT_TRUE(PX_String(&px, "Plain", plain));
    // The text has no backslash escape, so it comes back exactly as stored.
    EXPECT_EQ(plain, "C:x");

    // Missing values: the default when there is one, else the variable is kept.
    long missing = 77;
    // With no value stored and no default given, the call returns FALSE and leaves the variable at
    // 77.
    EXPECT_FALSE(px.ExchangeProp("Missing", VT_I4, &missing));
    EXPECT_EQ(missing, 77);
    EXPECT_TRUE(PX_LongDefault(&px, "Missing", missing, 5));
    EXPECT_EQ(missing, 5);
    // Applying a default on load does not create the value, so HasValue still finds nothing.
    EXPECT_FALSE(px.HasValue("Missing"));
    EXPECT_TRUE(px.HasValue("Plain"));
}

TEST(XmlExchangeValues, FileWithoutCompactModeIsReadFromChildElements)
{
    CXmlPtr<IXMLDOMDocument> document =
        ParseXml(L"<Config Size='1'><Editor><Size>12</Size><Name>Consolas</Name></Editor><Size>3</Size></Config>");
    // The element Editor also holds a <Size>. Only a direct child of Config is taken for the
    // root's Size, which is why the result below is 3 and not 12.
    CXTPPropExchangeXMLNode px(TRUE, AsParent(document), "Config");
    long size = 0;
    EXPECT_TRUE(PX_Long(&px, "Size", size));
    EXPECT_EQ(size, 3);
    EXPECT_FALSE(px.m_bCompactMode);
    CXTPPropExchangeSection editor(px.GetSection("Editor"));
    CString name;
    EXPECT_TRUE(PX_Long(editor, "Size", size));
    EXPECT_TRUE(PX_String(editor, "Name", name));
    EXPECT_EQ(size, 12);
    EXPECT_EQ(name, "Consolas");

    // The mode comes from the file even when defaults are off or the exchange read
    // another file before.
    CXmlPtr<IXMLDOMDocument> compact = ParseXml(L"<Config CompactMode='1' Size='4'/>");
    CXTPPropExchangeXMLNode strict(TRUE, AsParent(document), "Config");
    // Turning off defaults on load changes nothing here: the mode is still taken from the
    // document, and the child element is still read.
    strict.m_bUseDefaultOnLoad = FALSE;
    EXPECT_TRUE(PX_Long(&strict, "Size", size));
    EXPECT_EQ(size, 3);
    CXTPPropExchangeXMLNode again(TRUE, AsParent(compact), "Config");
    // This exchange is set to element mode by hand, but the file's CompactMode='1' wins, so the
    // attribute value 4 is read.
    again.m_bCompactMode = FALSE;
    EXPECT_TRUE(PX_Long(&again, "Size", size));
    EXPECT_EQ(size, 4);
}

TEST(XmlExchangeValues, DefaultsAreNotWritten)
{
    CXmlPtr<IXMLDOMDocument> document = XmlDom::CreateDocument();
    ASSERT_TRUE(document);
    {
        CXTPPropExchangeXMLNode px(FALSE, AsParent(document), "Config");
        long same = 4;
        CString text = "x";
        // Both values equal their defaults, so nothing is written for them, and both calls still
        // report success.
        EXPECT_TRUE(PX_LongDefault(&px, "Same", same, 4));
        EXPECT_TRUE(PX_StringDefault(&px, "Text", text, "x"));
        // With defaults off on save, a value equal to its default is written anyway, which is why
        // Forced appears as "4".
        px.m_bUseDefaultOnSave = FALSE;
        EXPECT_TRUE(PX_LongDefault(&px, "Forced", same, 4));
    }
    EXPECT_EQ(RootAttribute(document, L"Same"), "<none>");
    EXPECT_EQ(RootAttribute(document, L"Text"), "<none>");
    EXPECT_EQ(RootAttribute(document, L"Forced"), "4");
}

TEST(XmlExchangeValues, BlobsAndSerializedObjectsAsLetters)
{
    CXmlPtr<IXMLDOMDocument> document = XmlDom::CreateDocument();
    ASSERT_TRUE(document);
    {
        CXTPPropExchangeXMLNode px(FALSE, AsParent(document), "Config");
        // A single byte, so the stored text below is the whole encoding of one byte.
        BYTE bytes[] = {0x3C};
        BYTE* data = bytes;
        DWORD size = 1;
        EXPECT_TRUE(PX_Blob(&px, "Blob", data, size));
        XmlPaneState state;
        state.width = 300;
        state.title = "Output";
        // The object is written through a CArchive into one attribute of letters.
        EXPECT_TRUE(PX_Serialize(&px, "Pane", &state));
    }
    EXPECT_EQ(RootAttribute(document, L"Blob"), "MD");
    // 300 as four bytes, then the counted title.
    EXPECT_EQ(RootAttribute(document, L"Pane"), "MCBAAAAAGAPEFHEHAHFHEH");

    CXTPPropExchangeXMLNode px(TRUE, AsParent(document), "Config");
    BYTE* data = nullptr;
    DWORD size = 0;
    // On load the blob receives a newly allocated buffer of the stored length, which the test
    // releases with std::free.
    EXPECT_TRUE(PX_Blob(&px, "Blob", data, size));
    ASSERT_EQ(size, 1u);
    EXPECT_EQ(data[0], 0x3C);
    std::free(data);
    XmlPaneState state;
    // Reading the state back calls XmlPaneState::Serialize with a loading archive, which restores
    // both fields.
    EXPECT_TRUE(PX_Serialize(&px, "Pane", &state));
    EXPECT_EQ(state.width, 300);
    EXPECT_EQ(state.title, "Output");
}

TEST(XmlExchangeValues, EmptySectionStartsAFreshElement)
{
    CXmlPtr<IXMLDOMDocument> document = ParseXml(L"<Config CompactMode='1'><Bars Old='1'/></Config>");
    CXTPPropExchangeXMLNode px(FALSE, AsParent(document), "Config");
    CXTPPropExchangeSection bars(px.GetSection("Bars"));
    // Removes what the loaded element held, so the old attribute is gone and only the values
    // written afterwards remain.
    bars->EmptySection();
    long fresh = 2;
    EXPECT_TRUE(PX_Long(bars, "New", fresh));
    CXmlPtr<IXMLDOMNode> root = XmlDom::GetRootElement(document.Get());
    ASSERT_TRUE(root);
    // The element is emptied in place, not added a second time, so Config still has exactly one
    // child.
    EXPECT_EQ(XmlDom::CountChildElements(root.Get()), 1u);
    CXmlPtr<IXMLDOMNode> element = XmlDom::FindChildElement(root.Get(), L"Bars");
    ASSERT_TRUE(element);
    EXPECT_FALSE(XmlDom::FindAttribute(element.Get(), L"Old"));
    EXPECT_TRUE(XmlDom::FindAttribute(element.Get(), L"New"));
}

TEST(XmlExchangeLists, EmptyingAnItemKeepsTheOtherItems)
{
    CXmlPtr<IXMLDOMDocument> document = XmlDom::CreateDocument();
    ASSERT_TRUE(document);
    CXTPPropExchangeXMLNode px(FALSE, AsParent(document), "Config");
    CXTPPropExchangeOwner<CXTPPropExchangeEnumerator> items(px.GetEnumerator("Item"));
    long value = 10;
    // The enumerator hands out two items, and value advances after each one, so the items get 10
    // and 11.
    for (POSITION pos = items->GetPosition(2); pos; ++value) {
        CXTPPropExchangeSection item(items->GetNext(pos));
        // Emptying a new item clears only that item. It must not drop the earlier sibling with the
        // same name.
        item->EmptySection();
        EXPECT_TRUE(PX_Long(item, "V", value));
    }
    CXmlPtr<IXMLDOMNode> root = XmlDom::GetRootElement(document.Get());
    ASSERT_TRUE(root);
    EXPECT_EQ(XmlDom::CountChildElements(root.Get()), 2u);
    CXmlPtr<IXMLDOMNode> first = XmlDom::FindChildElement(root.Get(), L"Item");
    ASSERT_TRUE(first);
    CXmlPtr<IXMLDOMNode> firstValue = XmlDom::FindAttribute(first.Get(), L"V");
    ASSERT_TRUE(firstValue);
    EXPECT_EQ(XmlDom::GetText(firstValue.Get()), L"10");
}

TEST(XmlExchangeLists, ItemsAreSiblingElementsOfThePrefix)
{
    // Runs the same checks once with an empty list and once with three items.
    for (DWORD count : {0u, 3u}) {
        CXmlPtr<IXMLDOMDocument> document = XmlDom::CreateDocument();
        ASSERT_TRUE(document);
        {
            CXTPPropExchangeXMLNode px(FALSE, AsParent(document), "Config");
            CXTPPropExchangeOwner<CXTPPropExchangeEnumerator> items(px.GetEnumerator("Item"));
            POSITION pos = items->GetPosition(count);
            long index = 0;
            while (pos) {
                CXTPPropExchangeSection item(items->GetNext(pos));
                EXPECT_TRUE(PX_Long(item, "Index", index));
                ++index;
            }
            EXPECT_EQ(index, static_cast<long>(count));
        }
        // An empty list does not even make the section's element.
        CXmlPtr<IXMLDOMNode> root = XmlDom::GetRootElement(document.Get());
        // A missing root counts as zero children, so the empty list passes when the document has
        // no root at all.
        EXPECT_EQ(root ? XmlDom::CountChildElements(root.Get()) : 0u, count);
        // No Count attribute is written, so a later load finds the items by walking sibling
        // elements.
        EXPECT_EQ(RootAttribute(document, L"Count"), "<none>");

        CXTPPropExchangeXMLNode px(TRUE, AsParent(document), "Config");
        std::vector<long> expected;
        for (long i = 0; i < static_cast<long>(count); ++i)
            expected.push_back(i);
        // The items come back as 0, 1, 2, in document order.
        EXPECT_EQ(ItemValues(px, "Item", "Index"), expected);
    }
}

TEST(XmlExchangeLists, OtherElementsAndOddPrefixesAreNotItems)
{
    CXmlPtr<IXMLDOMDocument> document =
        ParseXml(L"<Config CompactMode='1'><Item N='1'/><Other/><Item N='2'/><Items/><Item N='3'/></Config>");
    const struct {
        const char* prefix;
        long items;
    } cases[] = {{"Item", 3}, {"Item[1]", 0}, {"Item' or '1'='1", 0}, {"*", 0}, {"", 0}};
    for (const auto& c : cases) {
        CXTPPropExchangeXMLNode px(TRUE, AsParent(document), "Config");
        std::vector<long> expected;
        for (long n = 1; n <= c.items; ++n)
            expected.push_back(n);
        EXPECT_EQ(ItemValues(px, c.prefix, "N"), expected) << c.prefix;
        EXPECT_EQ(px.GetErrorText(), "") << c.prefix;
    }
}

TEST(XmlExchangeLists, CountedListsAreReadTheNumberedWay)
{
    CXmlPtr<IXMLDOMDocument> document =
        ParseXml(L"<Config CompactMode='1' Count='2'><Item0 N='10'/><Item1 N='11'/></Config>");
    CXTPPropExchangeXMLNode px(TRUE, AsParent(document), "Config");
    EXPECT_EQ(ItemValues(px, "Item", "N"), (std::vector<long>{10, 11}));
    EXPECT_EQ(px.GetErrorText(), "");
}

TEST(XmlExchangeLists, ADamagedCountIsCutToTheElementsThere)
{
    CXmlPtr<IXMLDOMDocument> document =
        ParseXml(L"<Config CompactMode='1' Count='4000000000'><Item0 N='10'/><Item1 N='11'/></Config>");
    CXTPPropExchangeXMLNode px(TRUE, AsParent(document), "Config");
    EXPECT_EQ(ItemValues(px, "Item", "N"), (std::vector<long>{10, 11}));
    // The walk stops after the two elements that exist, and the mismatch is recorded as error
    // text, not treated as a failure of the load.
    EXPECT_EQ(px.GetErrorText(), "XML section \"Config\" holds 2 elements but claims 4000000000 items.");
}

TEST(XmlExchangeLists, ACauseRecordedInASectionIsTheWholeTreesFirst)
{
    CXmlPtr<IXMLDOMDocument> document = ParseXml(L"<Config CompactMode='1'><Bars/></Config>");
    CXTPPropExchangeXMLNode px(TRUE, AsParent(document), "Config");
    {
        CXTPPropExchangeSection section(px.GetSection("Bars"));
        CXTPPropExchange* pReader = section;
        // The section converts to a CXTPPropExchange pointer. An error recorded through it reaches
        // the root exchange.
        pReader->RecordError("a bar of an unknown class");
    }
    // A second error does not replace the first; GetErrorText keeps the first cause recorded
    // anywhere in the tree.
    px.RecordError("later");
    EXPECT_EQ(px.GetErrorText(), "a bar of an unknown class");
}

TEST_F(XmlExchange, UnreadableFilesLeaveTheDefaultsAndSayWhy)
{
    const struct {
        std::string path;
        // The expected text after the path. Each error starts with the path of the file that was
        // being loaded.
        const char* error;  // the start of the error text after the path
    } cases[] = {
        {Path("Missing.xml"), ": the file does not exist."},
        {m_dir, ": this is a folder, not a file."},
        // Whether or not the platform's reader names them, the line and the cause are told.
        {WriteFile("Cut.xml", "<?xml version=\"1.0\"?>\r\n<Config>\r\n\t<Bars Visible=\"0\">\r\n"),
         ", line 3: the file ends before the element <Bars> of line 3 is closed; it may have been cut short."},
        {WriteFile("Empty.xml", ""), ", line 1: the file is empty."},
    };
    for (const auto& c : cases) {
        CXTPPropExchangeXMLNode px(TRUE, nullptr, "Config");
        EXPECT_FALSE(px.LoadFromFile(c.path.c_str())) << c.path;
        CString error = px.GetErrorText();
        EXPECT_EQ(error.Left(static_cast<int>(c.path.size())), c.path.c_str());
        // Checks the rest of the message, after the path, against the expected text for each case.
        EXPECT_EQ(error.Mid(static_cast<int>(c.path.size())), c.error);
        // The exchange goes on over an empty document: every value takes its default.
        CXTPPropExchangeSection bars(px.GetSection("Bars"));
        BOOL visible = TRUE;
        EXPECT_TRUE(PX_Bool(bars, "Visible", visible, TRUE));
        EXPECT_TRUE(visible);
    }
}

TEST_F(XmlExchange, AFileOfAnotherRootGivesDefaults)
{
    std::string path = WriteFile("Other.xml", "<Other Visible=\"0\"/>");
    CXTPPropExchangeXMLNode px(TRUE, nullptr, "Config");
    // A well-formed file with the wrong root element still loads, so the call returns TRUE. The
    // wrong root is reported only in the error text.
    EXPECT_TRUE(px.LoadFromFile(path.c_str()));
    BOOL visible = TRUE;
    EXPECT_TRUE(PX_Bool(&px, "Visible", visible, TRUE));
    EXPECT_TRUE(visible);
    CXTPPropExchangeSection bars(px.GetSection("Bars"));
    // Sections under the wrong root give defaults as well; the 0 stored on Other is never read.
    EXPECT_TRUE(PX_Bool(bars, "Visible", visible, TRUE));
    EXPECT_EQ(px.GetErrorText(), "The XML document's root element is \"Other\", not \"Config\".");
}

// A name or text no reader would take is refused, so the file stays readable.
TEST_F(XmlExchange, WhatXmlCannotCarryIsRefused)
{
    std::string path = Path("Names.xml");
    {
        CXTPPropExchangeXMLNode px(FALSE, nullptr, "Config");
        long value = 1;
        // A name with a space, or with a colon, is refused and nothing is written. A valid name
        // right after them still works.
        EXPECT_FALSE(PX_Long(&px, "two words", value));
        EXPECT_FALSE(PX_Long(&px, "x:y", value));
        EXPECT_TRUE(PX_Long(&px, "Good", value));
        CString control = "a\x01z";
        EXPECT_FALSE(PX_String(&px, "Control", control));
        // The character 0xFFFF cannot appear in an XML document, so this value is refused as well.
        BSTR noCharacter = SysAllocString(L"\xFFFF");
        EXPECT_FALSE(px.ExchangeProp("NoCharacter", VT_BSTR, &noCharacter));
        SysFreeString(noCharacter);
        // An element name cannot start with a digit, so the section cannot be made, and its values
        // fail.
        CXTPPropExchangeSection bad(px.GetSection("3rd"));
        EXPECT_FALSE(PX_Long(bad, "Value", value));
        CXTPPropExchangeOwner<CXTPPropExchangeEnumerator> items(px.GetEnumerator("Item[0]"));
        // The storing enumerator is asked for three items, but because the prefix is not a valid
        // name, it ends after the first item.
        POSITION pos = items->GetPosition(3);
        int calls = 0;
        while (pos && calls < 5) {
            CXTPPropExchangeSection item(items->GetNext(pos));
            // Even with the bad name, the item is an object and not null, so callers need no null
            // check; only its values fail.
            ASSERT_NE(item.Get(), nullptr);
            EXPECT_FALSE(PX_Long(item, "Value", value));
            ++calls;
        }
        EXPECT_EQ(calls, 1);
        // The first cause recorded is the one for the first refused name, with the HRESULT it
        // gave.
        EXPECT_EQ(px.GetErrorText(), "XML section \"Config\": naming a node: not a valid XML name (0x80070057)");
        EXPECT_EQ(px.SaveToFile(path.c_str()), S_OK);
    }
    CXTPPropExchangeXMLNode px(TRUE, nullptr, "Config");
    ASSERT_TRUE(px.LoadFromFile(path.c_str()));
    long good = 0;
    EXPECT_TRUE(PX_Long(&px, "Good", good));
    EXPECT_EQ(good, 1);
    // The refused values were never written, and the file holds only Good.
    EXPECT_FALSE(px.HasValue("Control"));
    EXPECT_FALSE(px.HasValue("NoCharacter"));
}

TEST_F(XmlExchange, SaveToAFolderFails)
{
    CXTPPropExchangeXMLNode px(FALSE, nullptr, "Config");
    long value = 1;
    EXPECT_TRUE(PX_Long(&px, "Value", value));
    // The folder path exists but is not a file, so the save fails, and the error text begins with
    // that path.
    HRESULT hr = px.SaveToFile(m_dir.c_str());
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(px.GetErrorText().Find(m_dir.c_str()), 0) << static_cast<const char*>(px.GetErrorText());
}

// Text travels in the ANSI code page; a file declared in that code page brings it back.
TEST_F(XmlExchange, TextOfTheCodePageRoundTrips)
{
    std::string path = Path("CodePage.xml");
    CString encoding;
    // The declared encoding is the process's ANSI code page, so narrow text needs no conversion on
    // either side.
    encoding.Format("windows-%u", GetACP());
    // The upper half of the code page, less the bytes it leaves unassigned.
    CString text;
    for (int ch = 0xC0; ch <= 0xFF; ++ch) {
        char byte = static_cast<char>(ch);
        wchar_t wide = 0;
        // With MB_ERR_INVALID_CHARS, a byte the code page leaves unassigned makes the conversion
        // fail, and that byte is left out of the text.
        if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &byte, 1, &wide, 1) == 1)
            text += byte;
    }
    // More than 32 of the 64 bytes from 0xC0 to 0xFF must survive, or the round trip would prove
    // too little.
    ASSERT_GT(text.GetLength(), 32);
    {
        CXTPPropExchangeXMLNode px(FALSE, nullptr, "Config");
        px.SetEncoding(encoding);
        EXPECT_TRUE(PX_String(&px, "Text", text));
        EXPECT_EQ(px.SaveToFile(path.c_str()), S_OK);
    }
    std::string bytes = ReadFileBytes(path);
    // The upper bytes appear unchanged in the file, not as character references.
    EXPECT_NE(bytes.find(static_cast<const char*>(text)), std::string::npos) << "stored in the code page's bytes";
    CXTPPropExchangeXMLNode px(TRUE, nullptr, "Config");
    ASSERT_TRUE(px.LoadFromFile(path.c_str()));
    CString back;
    EXPECT_TRUE(PX_String(&px, "Text", back));
    EXPECT_EQ(back, text);
}

TEST_F(XmlExchange, AFailedSaveLeavesTheOldFile)
{
    const std::string old = "<?xml version=\"1.0\"?>\r\n<Config Value=\"1\"/>\r\n";
    std::string path = WriteFile("Old.xml", old);
    // An encoding the platform cannot write, and a disk that cannot take the bytes of a file
    // laid out here or written by the platform.
    struct Case {
        const char* what;
        const char* encoding;
        BOOL formatted;
        bool diskRefuses;
    };
    const Case cases[] = {
        {"unknown encoding", "no-such-encoding", TRUE, false},
        {"laid out, the disk refuses", "windows-1252", TRUE, true},
        {"the platform's, the disk refuses", "windows-1252", FALSE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CXTPPropExchangeXMLNode px(FALSE, nullptr, "Config");
        px.SetEncoding(c.encoding);
        long value = 2;
        EXPECT_TRUE(PX_Long(&px, "Value", value));
        {
            // The DiskFlushFault, when one is made, exists only for the duration of this save and
            // is destroyed before the file is checked.
            std::unique_ptr<DiskFlushFault> disk(c.diskRefuses ? new DiskFlushFault : nullptr);
            EXPECT_TRUE(FAILED(px.SaveToFile(path.c_str(), c.formatted)));
        }
        // A failed save must leave the old file byte for byte.
        EXPECT_EQ(ReadFileBytes(path), old);
        EXPECT_EQ(px.GetErrorText().Find(path.c_str()), 0) << static_cast<const char*>(px.GetErrorText());
        WIN32_FIND_DATAA found = {};
        const HANDLE search = FindFirstFileA((m_dir + "*.tmp").c_str(), &found);
        // found was zeroed, so when the search finds nothing, the message shows an empty name.
        EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "left beside: " << found.cFileName;
        if (search != INVALID_HANDLE_VALUE)
            FindClose(search);
    }
}

// A save killed half way leaves its scratch copy beside the file, named after it: the next save
// of the file takes it away. A user's file beside it stays.
TEST_F(XmlExchange, WhatASaveKilledHalfWayLeftGoesWithTheNextSave)
{
    const std::string path = Path("Layout.xml");
    // A cut scratch copy named after the file with a .tmp ending, the kind an interrupted save
    // leaves behind.
    WriteFile("Layout.xml.~0123abcd.tmp", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<Con");
    // A file of the user's that only shares the start of the name. The save must not touch it.
    WriteFile("Layout.xml.new", "the user's");
    CXTPPropExchangeXMLNode px(FALSE, nullptr, "Config");
    long value = 1;
    EXPECT_TRUE(PX_Long(&px, "Value", value));
    EXPECT_EQ(px.SaveToFile(path.c_str()), S_OK);
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((m_dir + "*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.insert(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // The set must hold exactly the saved file and the user's file, so the scratch copy is gone
    // and nothing new was added.
    EXPECT_EQ(names, (std::set<std::string>{"Layout.xml", "Layout.xml.new"}));
    EXPECT_EQ(ReadFileBytes(Path("Layout.xml.new")), "the user's");
}

// The layout works on bytes, so it leaves a file of 16-bit characters as saved.
TEST_F(XmlExchange, SixteenBitFilesLoadBack)
{
    std::string path = Path("Wide.xml");
    CString text = "Tab\there";
    {
        CXTPPropExchangeXMLNode px(FALSE, nullptr, "Config");
        // UTF-16 gives a file of 16-bit characters, and the layout still has to leave its bytes
        // readable.
        px.SetEncoding("UTF-16");
        CXTPPropExchangeSection bars(px.GetSection("Bars"));
        EXPECT_TRUE(PX_String(bars, "Text", text));
        EXPECT_EQ(px.SaveToFile(path.c_str()), S_OK);
    }
    CXTPPropExchangeXMLNode px(TRUE, nullptr, "Config");
    ASSERT_TRUE(px.LoadFromFile(path.c_str()));
    CXTPPropExchangeSection bars(px.GetSection("Bars"));
    CString back;
    EXPECT_TRUE(PX_String(bars, "Text", back));
    EXPECT_EQ(back, text);
}

namespace {

// A letter of the name as a numeric character reference, in either of its forms.
bool HasReference(const std::string& bytes, unsigned long code)
{
    // The same reference can be written in decimal, in lowercase hex, or in uppercase hex. For
    // 0xE4, for example, the forms are "&#228;", "&#xe4;" and "&#xE4;".
    char decimal[16], hex[16], upper[16];
    std::snprintf(decimal, sizeof decimal, "&#%lu;", code);
    std::snprintf(hex, sizeof hex, "&#x%lx;", code);
    std::snprintf(upper, sizeof upper, "&#x%lX;", code);
    return bytes.find(decimal) != std::string::npos || bytes.find(hex) != std::string::npos ||
           bytes.find(upper) != std::string::npos;
}

// Each letter of the text above ASCII stands in a file declared "windows-1251" as its byte
// there, or as a reference where the code page lacks it.
void ExpectLettersIn1251(const std::string& bytes, const wchar_t* text)
{
    for (const wchar_t* p = text; *p; ++p) {
        if (*p < 0x80)
            continue;
        // A high surrogate starts a pair whose two units together make one character above U+FFFF.
        const bool pair = *p >= 0xD800 && *p <= 0xDBFF;
        // Combines the pair. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is 0x1F600.
        const unsigned long code = pair ? 0x10000UL + ((p[0] - 0xD800UL) << 10) + (p[1] - 0xDC00UL) : *p;
        char byte = 0;
        BOOL missing = FALSE;
        // WC_NO_BEST_FIT_CHARS together with the missing flag counts only an exact mapping as
        // held, never a look-alike substitute.
        const bool held =
            ::WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, p, pair ? 2 : 1, &byte, 1, nullptr, &missing) == 1 &&
            !missing;
        if (held) {
            EXPECT_NE(bytes.find(byte), std::string::npos) << "U+" << std::hex << code << " as its byte";
        } else {
            EXPECT_TRUE(HasReference(bytes, code)) << "U+" << std::hex << code << " as a reference\n" << bytes;
        }
        // Skips the low surrogate of a pair, so it is not checked as a character of its own.
        p += pair;
    }
}

}  // namespace

// Names given to bars and controls, saved as the layout is: declared "windows-1251", which lacks
// the German letters. A letter the encoding lacks is a character reference in the file, one it
// holds its own byte, and every name comes back exactly: as narrow text where the process's code
// page holds it (the program's own names; the tests run once more with a Cyrillic code page),
// and as wide text, which carries any mix.
TEST_F(XmlExchange, NamesKeepLettersTheDeclaredEncodingLacks)
{
    // Prints the active code page, so a failure shows which of the runs it came from.
    SCOPED_TRACE(testing::Message() << "code page " << ::GetACP());
    const wchar_t* names[] = {
        L"B\u00E4r & \u00FCni",
        L"Stra\u00DFe",
        L"\u041F\u0430\u043D\u0435\u043B\u044C \u0438\u043D\u0441\u0442\u0440\u0443\u043C\u0435\u043D\u0442\u043E\u0432",
        L"\u00AB\u00C4rger\u00BB \u20AC 5",
        L"\u00AB\u041F\u0430\u043D\u0435\u043B\u044C\u00BB \u2116 2",
        L"\u00C4rger \u0441 \u00AB\u043F\u0430\u043D\u0435\u043B\u044C\u044E\u00BB \U0001F600",
    };
    int narrowNames = 0;
    for (const wchar_t* name : names) {
        SCOPED_TRACE(static_cast<const char*>(XmlWideToString(name)));
        BOOL lossy = FALSE;
        char narrow[256] = {};
        // The name is tested as narrow text only if the ANSI code page converts every letter
        // exactly.
        const int length =
            ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name, -1, narrow, sizeof narrow, nullptr, &lossy);
        const bool asNarrow = length > 0 && !lossy;
        // Counts the names the code page holds whole, so that the final check can require at least
        // two narrow round trips.
        narrowNames += asNarrow;
        CString text = narrow;
        BSTR wide = SysAllocString(name);
        {
            CXTPPropExchangeXMLNode px(FALSE, nullptr, "Config");
            px.SetEncoding("windows-1251");
            CXTPPropExchangeSection bar(px.GetSection("Bar"));
            if (asNarrow) {
                EXPECT_TRUE(PX_String(bar, "Title", text));
            }
            // The wide form is stored for every name, whatever the code page can hold.
            EXPECT_TRUE(bar->ExchangeProp("Wide", VT_BSTR, &wide));
            // The same document is saved twice, laid out and plain, and each file is checked
            // below.
            EXPECT_EQ(px.SaveToFile(Path("Laid out.xml").c_str(), TRUE), S_OK);
            EXPECT_EQ(px.SaveToFile(Path("Plain.xml").c_str(), FALSE), S_OK);
            EXPECT_EQ(px.GetErrorText(), "");
        }
        SysFreeString(wide);
        for (const char* file : {"Laid out.xml", "Plain.xml"}) {
            SCOPED_TRACE(file);
            const std::string bytes = ReadFileBytes(Path(file));
            // rfind with position 0 tests whether the file starts with the declaration.
            EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"windows-1251\"?>", 0), 0u) << bytes;
            ExpectLettersIn1251(bytes, name);
            CXTPPropExchangeXMLNode px(TRUE, nullptr, "Config");
            ASSERT_TRUE(px.LoadFromFile(Path(file).c_str()));
            CXTPPropExchangeSection bar(px.GetSection("Bar"));
            if (asNarrow) {
                CString back;
                EXPECT_TRUE(PX_String(bar, "Title", back));
                EXPECT_EQ(back, text);
            }
            BSTR wideBack = nullptr;
            EXPECT_TRUE(bar->ExchangeProp("Wide", VT_BSTR, &wideBack));
            // The wide text must come back exactly, including the letters that the file held only
            // as references.
            EXPECT_STREQ(wideBack, name);
            SysFreeString(wideBack);
        }
    }
    EXPECT_GE(narrowNames, 2) << "the code page holds too few of the names";
}

// Every letter comes back, whichever way it entered the document: a value of a section of
// attributes or of elements, an item of a list, a file read and saved again, a document handed to
// the exchange. Saved as the layout is, declared "windows-1251", laid out and plain: a text the
// code page holds whole, and one with letters it lacks.
TEST_F(XmlExchange, EveryLetterComesBackWhicheverWayItEnteredTheDocument)
{
    const wchar_t* texts[] = {
        L"\u00AB\u041F\u0430\u043D\u0435\u043B\u044C\u00BB \u2116 2",
        L"B\u00E4r \u00AB\u041F\u0430\u043D\u0435\u043B\u044C\u00BB \U0001F600",
    };
    // The five ways a text can enter the saved document. Each one is saved laid out and plain, and
    // then read back.
    enum Way { kAttribute, kElement, kListItem, kFileSavedAgain, kDocumentHandedIn };
    const std::pair<Way, const char*> ways[] = {
        {kAttribute, "a value of a section of attributes"},
        {kElement, "a value of a section of elements"},
        {kListItem, "an item of a list"},
        {kFileSavedAgain, "a file read and saved again"},
        {kDocumentHandedIn, "a document handed in"},
    };
    auto writeTitle = [](CXTPPropExchange* section, const wchar_t* text) {
        BSTR wide = SysAllocString(text);
        EXPECT_TRUE(section->ExchangeProp("Title", VT_BSTR, &wide));
        SysFreeString(wide);
    };
    // The exchange that saves, the text put in its document the given way.
    auto fill = [&](Way way, const wchar_t* text) {
        std::unique_ptr<CXTPPropExchangeXMLNode> px;
        if (way == kDocumentHandedIn) {
            // The text is placed in XML source as it is, so it reaches the document through the
            // parser and not through ExchangeProp.
            const std::wstring xml = std::wstring(L"<Config CompactMode=\"1\"><Bar Title=\"") + text + L"\"/></Config>";
            px.reset(new CXTPPropExchangeXMLNode(FALSE, AsParent(ParseXml(xml.c_str())), "Config"));
        } else if (way == kFileSavedAgain) {
            // The first exchange writes and saves the title; a second, loading exchange then reads
            // that file, and that second exchange is what the loop saves.
            CXTPPropExchangeXMLNode first(FALSE, nullptr, "Config");
            first.SetEncoding("windows-1251");
            writeTitle(CXTPPropExchangeSection(first.GetSection("Bar")), text);
            EXPECT_EQ(first.SaveToFile(Path("First.xml").c_str()), S_OK);
            px.reset(new CXTPPropExchangeXMLNode(TRUE, nullptr, "Config"));
            EXPECT_TRUE(px->LoadFromFile(Path("First.xml").c_str()));
        } else {
            px.reset(new CXTPPropExchangeXMLNode(FALSE, nullptr, "Config"));
            // Every way except kElement uses attributes.
            px->m_bCompactMode = way != kElement;
            if (way == kListItem) {
                CXTPPropExchangeSection bars(px->GetSection("Bars"));
                CXTPPropExchangeOwner<CXTPPropExchangeEnumerator> items(bars->GetEnumerator("Bar"));
                // A list of one item, so the reader only needs the first position.
                POSITION pos = items->GetPosition(1);
                writeTitle(CXTPPropExchangeSection(items->GetNext(pos)), text);
            } else {
                writeTitle(CXTPPropExchangeSection(px->GetSection("Bar")), text);
            }
        }
        // Each way ends with the same declared encoding, including the loaded and handed-in
        // documents, so every saved file starts with the same declaration.
        px->SetEncoding("windows-1251");
        return px;
    };
    auto readTitle = [](Way way, const std::string& path) {
        CXTPPropExchangeXMLNode px(TRUE, nullptr, "Config");
        EXPECT_TRUE(px.LoadFromFile(path.c_str()));
        std::wstring back = L"<none>";
        auto take = [&](CXTPPropExchange* bar) {
            BSTR wide = nullptr;
            if (bar->ExchangeProp("Title", VT_BSTR, &wide) && wide)
                back = wide;
            SysFreeString(wide);
        };
        if (way == kListItem) {
            CXTPPropExchangeSection bars(px.GetSection("Bars"));
            CXTPPropExchangeOwner<CXTPPropExchangeEnumerator> items(bars->GetEnumerator("Bar"));
            POSITION pos = items->GetPosition();
            if (pos)
                take(CXTPPropExchangeSection(items->GetNext(pos)));
        } else {
            take(CXTPPropExchangeSection(px.GetSection("Bar")));
        }
        return back;
    };
    for (const wchar_t* text : texts) {
        SCOPED_TRACE(static_cast<const char*>(XmlWideToString(text)));
        for (const auto& [way, what] : ways) {
            SCOPED_TRACE(what);
            for (BOOL formatted : {TRUE, FALSE}) {
                SCOPED_TRACE(formatted ? "laid out" : "plain");
                // All passes reuse one path, and each save overwrites the file of the previous
                // pass.
                const std::string path = Path("Saved.xml");
                {
                    std::unique_ptr<CXTPPropExchangeXMLNode> px = fill(way, text);
                    EXPECT_EQ(px->SaveToFile(path.c_str(), formatted), S_OK);
                    EXPECT_EQ(px->GetErrorText(), "");
                }
                const std::string bytes = ReadFileBytes(path);
                EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"windows-1251\"?>", 0), 0u) << bytes;
                ExpectLettersIn1251(bytes, text);
                EXPECT_EQ(readTitle(way, path), text);
            }
        }
    }
}

// A name cannot be a character reference: one the encoding lacks, of a value, a section or a
// list's items, fails the save, saying so, and the older file stays. (The letter 0xE4 of either
// code page is missing in the other one.)
TEST_F(XmlExchange, ANameTheEncodingLacksFailsTheSave)
{
    const std::string old = "<?xml version=\"1.0\"?>\r\n<Config Value=\"1\"/>\r\n";
    const std::string path = WriteFile("Names.xml", old);
    // The name is narrow bytes in the process's code page.
    const char* const name = "W\xE4rt";
    const char* const named[] = {"a value", "a section", "a list's items"};
    for (const char* what : named) {
        for (BOOL formatted : {TRUE, FALSE}) {
            SCOPED_TRACE(testing::Message() << what << (formatted ? ", laid out" : ", plain"));
            CXTPPropExchangeXMLNode px(FALSE, nullptr, "Config");
            // Picks the encoding that is not the process's code page, so the name holds a letter
            // the declared encoding lacks.
            px.SetEncoding(::GetACP() == 1251 ? "windows-1252" : "windows-1251");
            long value = 2;
            // The pointers are compared, not the strings. This works because what takes each
            // element of named in turn.
            if (what == named[0]) {
                EXPECT_TRUE(PX_Long(&px, name, value));
            } else if (what == named[1]) {
                EXPECT_TRUE(PX_Long(CXTPPropExchangeSection(px.GetSection(name)), "Value", value));
            } else {
                CXTPPropExchangeOwner<CXTPPropExchangeEnumerator> items(px.GetEnumerator(name));
                POSITION pos = items->GetPosition(1);
                EXPECT_TRUE(PX_Long(CXTPPropExchangeSection(items->GetNext(pos)), "Value", value));
            }
            // A name cannot be written as a reference, so both forms of save fail.
            EXPECT_TRUE(FAILED(px.SaveToFile(path.c_str(), formatted)));
            EXPECT_EQ(ReadFileBytes(path), old);
            EXPECT_EQ(px.GetErrorText().Find(path.c_str()), 0) << static_cast<const char*>(px.GetErrorText());
            // The error text must say that the encoding lacks the letter, so the user is told the
            // cause and not only the path.
            EXPECT_NE(px.GetErrorText().Find("lacks"), -1) << static_cast<const char*>(px.GetErrorText());
        }
    }
}
