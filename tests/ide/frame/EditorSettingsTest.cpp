// The shared editor settings: the record of each lexer style, font sizes, the defaults of an empty registry, the
// first frame loading and the last one saving them, and changes reaching every open view.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CChildFrame.h"
#include "EditorSettings.h"
#include "Scintilla.h"
#include "SettingsFixture.h"

namespace {

TEST(TextStyleRecord, LexerStylesMapToTheirRecords)
{
    // Twenty lexer styles share ten records, e.g. style 5 uses record 3 and styles 1, 2, 3, 15, 17
    // and 18 share record 1.
    const int expected[kEditableLexerStyles] = {0, 1, 1, 1, 2, 3, 4, 0, 0, 5, 6, 7, 0, 0, 0, 1, 8, 1, 1, 9};
    for (int style = 0; style < kEditableLexerStyles; ++style)
        EXPECT_EQ(TextStyleRecordOf(style), expected[style]) << style;
    // Styles 20 to 39 are not edited but are drawn with the common text record 0; only values
    // outside 0..39 give -1.
    for (int style : {20, 32, 39})
        EXPECT_EQ(TextStyleRecordOf(style), 0) << style;  // drawn as common text
    for (int style : {-1, 40})
        EXPECT_EQ(TextStyleRecordOf(style), -1) << style;
}

TEST(FontSize, PointsSurviveTheFontDialogsHeightAtCommonResolutions)
{
    for (int pixelsPerInch : {72, 96, 120, 144, 192})
        for (int points = 6; points <= 72; ++points) {
            // A negative height, as the font dialog gives it; it must convert back to the same
            // points at each resolution.
            const int height = FontHeightOfPoints(points, pixelsPerInch);
            EXPECT_LT(height, 0);
            EXPECT_EQ(PointsOfFontHeight(height, pixelsPerInch), points) << points << " pt at " << pixelsPerInch;
        }
    EXPECT_EQ(PointsOfFontHeight(13, 96), 10);  // a positive cell height still gives a positive size
}

using EditorSettingsTest = SettingsAppTest;

TEST_F(EditorSettingsTest, AnEmptyRegistryGivesTheDefaults)
{
    // No style table exists before a frame opens; the first NewScript loads it.
    EXPECT_EQ(g_pTextStyles, nullptr);
    ASSERT_NE(NewScript(app), nullptr);
    ASSERT_NE(g_pTextStyles, nullptr);
    const struct {
        uint32_t fore;
        int caseMode;
    } records[kTextStyleCount] = {
        {0x000000, 0}, {0x008000, 0}, {0x808000, 0}, {0xDC0000, 2}, {0x000080, 0},
        {0x00C400, 0}, {0x008080, 0}, {0x000000, 0}, {0x00C4C4, 0}, {0x800080, 1},
    };
    for (int i = 0; i < kTextStyleCount; ++i) {
        SCOPED_TRACE(i);
        const TextStyle& style = g_pTextStyles[i];
        // The whole 32-byte name is compared, so the bytes after "Courier" must be zero.
        EXPECT_EQ(std::string(style.fontName, sizeof style.fontName), "Courier" + std::string(25, '\0'));
        EXPECT_EQ(style.size, 10);
        EXPECT_EQ(style.bold, 0);
        EXPECT_EQ(style.italic, 0);
        EXPECT_EQ(style.underline, 0);
        EXPECT_EQ(style.fore, records[i].fore);
        EXPECT_EQ(style.back, 0xFFFFFFu);
        EXPECT_EQ(style.caseMode, records[i].caseMode);
    }
    const struct {
        const char* name;
        int value;
        int expected;
    } options[] = {
        {"IndentGuide", g_editorOptions.indentGuide, 1}, {"LineNumber", g_editorOptions.lineNumber, 0},
        {"Selection", g_editorOptions.selection, 1},     {"Folding", g_editorOptions.folding, 1},
        {"Indent", g_editorOptions.indent, 4},           {"Tab", g_editorOptions.tab, 4},
        {"DwellTime", g_editorOptions.dwellTime, 300},   {"CallTip", g_editorOptions.callTip, 1},
        {"AutoComplete", g_editorOptions.autoComplete, 1}, {"AutoIndent", g_editorOptions.autoIndent, 1},
        {"DeclareTip", g_editorOptions.declareTip, 1},   {"AutoSave", g_editorOptions.autoSave, 0},
        {"SavePeriod", g_editorOptions.savePeriod, 15},  {"WrapLines", g_editorOptions.wrapLines, 0},
        {"CheckBraces", g_editorOptions.checkBraces, 1},
    };
    for (const auto& o : options)
        EXPECT_EQ(o.value, o.expected) << o.name;
    // The defaults when the registry holds nothing for tab colours.
    EXPECT_EQ(g_tabColors.foreign, 0x1000003u);
    EXPECT_EQ(g_tabColors.defaultColor, 0xC8C8C8u);
    EXPECT_EQ(g_tabColors.cycle, 0);
}

TEST_F(EditorSettingsTest, TheLastFrameClosedWritesEverythingAndTheNextFirstFrameReadsItBack)
{
    ASSERT_NE(NewScript(app), nullptr);
    ASSERT_NE(NewScript(app), nullptr);
    EXPECT_EQ(CChildFrame::GetOpenFrameCount(), 2);
    g_pTextStyles[1].fore = 0x123456;
    std::strcpy(g_pTextStyles[7].fontName, "Lucida Console");
    g_editorOptions.tab = 8;
    g_editorOptions.wrapLines = 1;
    g_tabColors.cycle = 1;

    // One frame of two closed: nothing written yet.
    app.m_pMainWnd->SendMessage(WM_COMMAND, 0xE102);  // File Close on the active one
    // Lets the close messages run before the count is checked.
    Pump();
    EXPECT_EQ(CChildFrame::GetOpenFrameCount(), 1);
    // The Comment record is absent: nothing is written while a frame is still open.
    EXPECT_TRUE(StoredBytes("Comment").empty());
    app.CloseAllDocuments(TRUE);
    Pump();
    EXPECT_EQ(CChildFrame::GetOpenFrameCount(), 0);
    // The style table is freed together with the last frame.
    EXPECT_EQ(g_pTextStyles, nullptr);

    for (int i = 0; i < kTextStyleCount; ++i)
        EXPECT_EQ(StoredBytes(TextStyleValueName(i)).size(), kTextStyleBytes) << TextStyleValueName(i);
    EXPECT_EQ(Stored("Margins", "Tab"), 8);
    EXPECT_EQ(Stored("Margins", "Selection"), 1);
    EXPECT_EQ(Stored("Automatic", "WrapLines"), 1);
    EXPECT_EQ(Stored("Automatic", "CheckBraces"), 1);
    EXPECT_EQ(Stored("Tab Colors", "Cycle Color"), 1);
    EXPECT_EQ(Stored("Tab Colors", "Foreign Color"), 0x1000003);

    // Forget the values in memory; the next frame takes them from the registry.
    g_editorOptions = EditorOptions();
    g_tabColors = TabColors();
    ASSERT_NE(NewScript(app), nullptr);
    EXPECT_EQ(g_pTextStyles[1].fore, 0x123456u);
    EXPECT_STREQ(g_pTextStyles[7].fontName, "Lucida Console");
    // Record 3 was not changed and keeps its default.
    EXPECT_EQ(g_pTextStyles[3].fore, 0xDC0000u);
    EXPECT_EQ(g_editorOptions.tab, 8);
    EXPECT_EQ(g_editorOptions.wrapLines, 1);
    EXPECT_EQ(g_tabColors.cycle, 1);
}

TEST_F(EditorSettingsTest, AStoredStyleOfAnotherLengthGivesTheDefaultAndOneOfSixtyBytesIsTaken)
{
    TextStyle stored = DefaultTextStyle(4);
    stored.fore = 0x0000FF;
    BYTE bytes[kTextStyleBytes];
    EncodeTextStyle(stored, bytes);
    // The String, Number and Operator values are read back as records 4, 2 and 6, as the
    // expectations show.
    app.WriteProfileBinary("Text Styles", "String", bytes, kTextStyleBytes);
    app.WriteProfileBinary("Text Styles", "Number", bytes, 59);  // cut short
    // A longer value is turned down like a shorter one: only the exact length is taken.
    BYTE longer[64] = {};
    std::memcpy(longer, bytes, kTextStyleBytes);
    app.WriteProfileBinary("Text Styles", "Operator", longer, sizeof longer);

    ASSERT_NE(NewScript(app), nullptr);
    EXPECT_EQ(g_pTextStyles[4].fore, 0x0000FFu);
    EXPECT_EQ(g_pTextStyles[2].fore, DefaultTextStyle(2).fore);
    EXPECT_EQ(g_pTextStyles[6].fore, DefaultTextStyle(6).fore);
}

// Counted by the autosave restarter set in the next test, which captures nothing and so reaches
// them as globals.
int g_restarts = 0;
int g_restartedPeriod = 0;

TEST_F(EditorSettingsTest, AChangedStyleOrOptionsReachEveryOpenViewAndAreStoredAtOnce)
{
    g_restarts = 0;
    SetAutosaveRestarter([](int, int period) {
        ++g_restarts;
        g_restartedPeriod = period;
    });
    CTavrelinView* first = NewScript(app);
    CTavrelinView* second = NewScript(app);
    ASSERT_TRUE(first && second);
    // Two frames but one restart, made when the first frame loaded the settings.
    EXPECT_EQ(g_restarts, 1);  // the first frame's load

    // Keywords (lexer style 5, record 3) turn red and bold.
    g_pTextStyles[3].fore = 0x0000FF;
    g_pTextStyles[3].bold = 1;
    // wParam names the lexer style and lParam the record; 1 means the change was applied to every
    // view and stored.
    EXPECT_EQ(second->GetParentFrame()->SendMessage(kMsgTextStyleChanged, 5, 3), 1);
    for (CTavrelinView* view : {first, second}) {
        EXPECT_EQ(view->Sci(SCI_STYLEGETFORE, 5), 0x0000FF);
        EXPECT_EQ(view->Sci(SCI_STYLEGETBOLD, 5), 1);
        // The case mode stays as record 3's default, 2, which Scintilla reads as SC_CASE_LOWER.
        EXPECT_EQ(view->Sci(SCI_STYLEGETCASE, 5), SC_CASE_LOWER);
    }
    std::vector<BYTE> keyword = StoredBytes("KeyWord1");
    ASSERT_EQ(keyword.size(), kTextStyleBytes);
    // The stored bytes of the record: byte 48 holds 0xFF from the new colour 0x0000FF and byte 36
    // the bold flag.
    EXPECT_EQ(keyword[48], 0xFF);
    EXPECT_EQ(keyword[36], 1);
    EXPECT_TRUE(StoredBytes("Comment").empty());  // only the changed record

    // Out of range: nothing applied or written.
    for (auto [style, record] : {std::pair{40, 3}, {5, 10}, {-1, 0}, {5, -1}})
        EXPECT_EQ(first->GetParentFrame()->SendMessage(kMsgTextStyleChanged, WPARAM(style), LPARAM(record)), 0);

    g_editorOptions.tab = 2;
    g_editorOptions.dwellTime = 700;
    g_editorOptions.savePeriod = 5;
    // Applies the options to every open view, restarts the autosave with the new period and stores
    // them.
    EXPECT_EQ(first->GetParentFrame()->SendMessage(kMsgEditorOptionsChanged), 1);
    for (CTavrelinView* view : {first, second}) {
        EXPECT_EQ(view->Sci(SCI_GETTABWIDTH), 2);
        EXPECT_EQ(view->Sci(SCI_GETMOUSEDWELLTIME), 700);
    }
    EXPECT_EQ(g_restarts, 2);
    EXPECT_EQ(g_restartedPeriod, 5);
    EXPECT_EQ(Stored("Margins", "Tab"), 2);
    EXPECT_EQ(Stored("Automatic", "DwellTime"), 700);
    EXPECT_EQ(Stored("Automatic", "SavePeriod"), 5);
    // Removed so that later tests do not reach the counters.
    SetAutosaveRestarter(nullptr);
}

}  // namespace
