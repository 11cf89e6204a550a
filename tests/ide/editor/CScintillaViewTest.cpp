// The editor view and the script document in a plain MDI frame: lexers by extension, folding,
// byte-exact loading and saving, read-only files, failed saves, replace all and printing.
#include <gtest/gtest.h>

#include <SciLexer.h>

#include <functional>

#include "AfxIds.h"
#include "CDC.h"
#include "CPrintDialog.h"
#include "CPrintInfo.h"
#include "CScintillaFindReplaceDlg.h"
#include "EditorFixture.h"
#include "UiTestProbes.h"

namespace {

using ScriptEditorTest = EditorTest;

// Each extension picks a lexer number whatever its letter case; an empty extension, and "dd",
// which only begins with a known one, get the same number as "txt".
TEST(LexerTable, ExtensionsChooseTheirRowsNumberAnyCase)
{
    const struct {
        const char* extension;
        int lexer;
    } cases[] = {{"d", 35}, {"D", 35}, {"cpp", 3}, {"H", 3}, {"mak", 3}, {"e", 23}, {"txt", 1}, {"", 1}, {"dd", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CScintillaView::LexerForExtension(c.extension), c.lexer) << c.extension;
}

// The script is opened, given the "d" lexer and styled, and its fold levels are read; later the
// lexer follows the name the document is saved under.
TEST_F(ScriptEditorTest, ScriptsGetTheCaseBlindLexerWithFoldingOtherFilesNone)
{
    const std::string script = "func void A()\r\n{\r\n\tvar int x; // note\r\n\tx = 12;\r\n};\r\n";
    CTavrelinDoc* doc = Open("A.d", &script);
    ASSERT_NE(doc, nullptr);
    CScintillaView* view = ViewOf(doc);
    CScintillaCtrl& ctrl = view->GetCtrl();
    // SetLexerForExtension answers true only when the lexer changes, so the upper-case "D" that
    // follows, mapping to the same lexer, answers false.
    ASSERT_TRUE(view->SetLexerForExtension("d"));
    EXPECT_FALSE(view->SetLexerForExtension("D"));  // the same lexer stays
    EXPECT_EQ(ctrl.GetLexer(), SCLEX_CPPNOCASE);
    ::SendMessageA(ctrl, SCI_COLOURISE, 0, -1);
    const struct {
        const char* text;
        int style;
    } styles[] = {{"func", SCE_C_IDENTIFIER},  // no keyword lists are set here
                  {"// note", SCE_C_COMMENTLINE}, {"12", SCE_C_NUMBER}, {"=", SCE_C_OPERATOR}, {"{", SCE_C_OPERATOR}};
    // find gives each text's first place in the script, for example "{" at 15, just past "func
    // void A()\r\n"; "func" keeps the plain identifier style because no keyword lists are set.
    for (const auto& s : styles)
        EXPECT_EQ(ctrl.GetStyleAt(script.find(s.text)), s.style) << s.text;
    // Folding: the brace opens a level, its body lies one deeper.
    EXPECT_TRUE(ctrl.GetFoldLevel(1) & SC_FOLDLEVELHEADERFLAG);
    EXPECT_EQ(ctrl.GetFoldLevel(2) & SC_FOLDLEVELNUMBERMASK, SC_FOLDLEVELBASE + 1);

    // "cpp" maps to another lexer than the script's, so this call changes it and answers true.
    EXPECT_TRUE(view->SetLexerForExtension("cpp"));
    EXPECT_EQ(ctrl.GetLexer(), SCLEX_CPP);
    // Saved under another name, the script takes that name's lexer: none for text files.
    ASSERT_TRUE(doc->OnSaveDocument(Path("A.txt").c_str()));
    // Saving under a ".txt" name takes that name's lexer, which leaves the control with no lexer
    // object.
    EXPECT_EQ(ctrl.GetLexer(), SCLEX_CONTAINER);  // no lexer object
    // The upper-case "D" of the new name still chooses the script lexer.
    ASSERT_TRUE(doc->OnSaveDocument(Path("X.D").c_str()));
    EXPECT_EQ(ctrl.GetLexer(), SCLEX_CPPNOCASE);
}

TEST_F(ScriptEditorTest, AMarginClickFoldsAndFoldingSurvivesASave)
{
    const std::string script = "func void A()\r\n{\r\n\tB();\r\n};\r\n";
    CTavrelinDoc* doc = Open("A.d", &script);
    ASSERT_NE(doc, nullptr);
    CScintillaView* view = ViewOf(doc);
    CScintillaCtrl& ctrl = view->GetCtrl();
    view->SetLexerForExtension("d");
    view->ShowFoldMargin(TRUE);
    ::SendMessageA(ctrl, SCI_COLOURISE, 0, -1);

    // The control's own notification, as a click in the fold margin sends it.
    SCNotification click{};
    // The header carries the control's window and kEditId, so the view handles it as its own
    // control's notification.
    click.nmhdr = {ctrl.m_hWnd, CScintillaView::kEditId, SCN_MARGINCLICK};
    // The click lands on the start of the header line.
    click.position = ctrl.PositionFromLine(1);
    // Margin 2 is the fold margin, the one ShowFoldMargin sizes in the margin test below.
    click.margin = 2;
    // The second round runs after the first round's save, showing that a click still folds then.
    for (int round = 0; round < 2; ++round) {
        view->SendMessage(WM_NOTIFY, CScintillaView::kEditId, reinterpret_cast<LPARAM>(&click));
        EXPECT_FALSE(ctrl.GetLineVisible(2)) << round;
        view->SendMessage(WM_NOTIFY, CScintillaView::kEditId, reinterpret_cast<LPARAM>(&click));
        EXPECT_TRUE(ctrl.GetLineVisible(2)) << round;
        // Saving keeps the lexer and with it the folding.
        ASSERT_TRUE(doc->OnSaveDocument(Path("A.d").c_str()));
        ::SendMessageA(ctrl, SCI_COLOURISE, 0, -1);
        // A header flag after the save and a new styling pass means the lexer was kept.
        EXPECT_TRUE(ctrl.GetFoldLevel(1) & SC_FOLDLEVELHEADERFLAG) << round;
    }
}

// Line numbers take the width of their digits in the line-number style and 4 pixels; the
// selection and fold margins 16 pixels each; a hidden margin none.
TEST_F(ScriptEditorTest, EachMarginIsAsWideAsItsContent)
{
    std::string script;
    for (int line = 0; line < 120; ++line)
        script += "x = 1;\r\n";  // 121 lines: three digits
    CTavrelinDoc* doc = Open("M.d", &script);
    ASSERT_NE(doc, nullptr);
    CScintillaView* view = ViewOf(doc);
    CScintillaCtrl& ctrl = view->GetCtrl();
    // The width of one digit in the line-number style; with three digits and 8-pixel digits the
    // expected margin is 3 * 8 + 4 = 28.
    const int nine = static_cast<int>(ctrl.TextWidth(STYLE_LINENUMBER, reinterpret_cast<LPARAM>("9")));
    const struct {
        // A member-function pointer, so each row shows and hides its own margin through the view.
        void (CScintillaView::*show)(BOOL);
        int margin;
        int width;
    } margins[] = {
        {&CScintillaView::ShowLineNumbers, 0, 3 * nine + 4},
        {&CScintillaView::ShowSelectionMargin, 1, 16},
        {&CScintillaView::ShowFoldMargin, 2, 16},
    };
    for (const auto& m : margins) {
        (view->*m.show)(TRUE);
        // Shown, the margin has the width its content needs; hidden, it reads 0.
        EXPECT_EQ(ctrl.Call(SCI_GETMARGINWIDTHN, m.margin, 0), m.width) << m.margin;
        (view->*m.show)(FALSE);
        EXPECT_EQ(ctrl.Call(SCI_GETMARGINWIDTHN, m.margin, 0), 0) << m.margin;
    }
}

// Repeats the pattern until count is reached and cuts the surplus, so the last copy may be
// partial: Bytes(5, "ab\r") gives "ab\rab".
std::string Bytes(size_t count, const char* pattern)
{
    std::string text;
    while (text.size() < count)
        text += pattern;
    text.resize(count);
    return text;
}

TEST_F(ScriptEditorTest, SavingGivesBackTheBytesReadAndAnEditChangesOnlyItsOwn)
{
    // Every byte from 0x80 to 0xFF once, 128 in all.
    std::string high;
    for (int c = 0x80; c < 0x100; ++c)
        high += static_cast<char>(c);  // Cyrillic in 1251, Western letters in 1252
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"crlf", "var int a;\r\nvar int b;\r\n"},
        {"lone line feeds and returns", "a\nb\rc\r\n\n\rd"},
        {"no last line end", "func void A() {};"},
        {"high bytes", "// " + high + "\r\n"},
        {"over a piece", Bytes(4095 * 2 + 17, "x = y + 1;\r\n// \xE6\xC4\n")},
        {"one byte past a piece", Bytes(4096, "ab\r")},
        // The first piece read ends between a carriage return and its line feed.
        {"over a load piece", Bytes(4096 + 7, "\nab\r")},
        {"NUL bytes", std::string("a\0b\r\n\0", 6)},
        {"empty", ""},
    };
    // Each case is opened and saved unchanged, and the file must equal the bytes written, line
    // ends and NUL bytes included.
    for (const auto& c : cases) {
        CTavrelinDoc* doc = Open("S.d", &c.bytes);
        ASSERT_NE(doc, nullptr) << c.name;
        ASSERT_TRUE(doc->OnSaveDocument(Path("S.d").c_str())) << c.name;
        EXPECT_EQ(ReadFile(Path("S.d")), c.bytes) << c.name;

        // One character typed in the middle: the file differs by that byte alone.
        if (!c.bytes.empty()) {
            CScintillaCtrl& ctrl = ViewOf(doc)->GetCtrl();
            // The middle index: for "crlf", 24 bytes, it is 12, the start of the second line.
            const size_t at = c.bytes.size() / 2;
            ctrl.GotoPos(at);
            // With no selection ReplaceSel inserts at the caret, so one byte is added and none
            // replaced.
            ctrl.ReplaceSel(reinterpret_cast<LPARAM>("\xE6"));
            EXPECT_TRUE(doc->IsModified()) << c.name;
            ASSERT_TRUE(doc->OnSaveDocument(Path("S.d").c_str())) << c.name;
            // The expected file is the bytes before the insertion point, the typed byte, then the
            // rest unchanged.
            EXPECT_EQ(ReadFile(Path("S.d")), c.bytes.substr(0, at) + "\xE6" + c.bytes.substr(at)) << c.name;
            EXPECT_FALSE(doc->IsModified()) << c.name;
        }
        // Closed so that the next case opens S.d afresh from its own bytes.
        doc->OnCloseDocument();
    }
}

TEST_F(ScriptEditorTest, LoadingAReadOnlyFileMakesItWritableAndASaveOverAReadOnlyOneIsReportedWithTheFileKept)
{
    const std::string bytes = "const int MAX = 4;\r\n";
    WriteFile(Path("R.d"), bytes);
    // Read-only before the open, to show that loading clears the attribute.
    ASSERT_TRUE(::SetFileAttributesA(Path("R.d").c_str(), FILE_ATTRIBUTE_READONLY));
    CTavrelinDoc* doc = Open("R.d");
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(::GetFileAttributesA(Path("R.d").c_str()) & FILE_ATTRIBUTE_READONLY);
    CScintillaCtrl& ctrl = ViewOf(doc)->GetCtrl();
    ctrl.GotoPos(0);
    ctrl.ReplaceSel(reinterpret_cast<LPARAM>("// "));
    ASSERT_TRUE(doc->OnSaveDocument(Path("R.d").c_str()));
    EXPECT_EQ(ReadFile(Path("R.d")), "// " + bytes);

    // Made read-only again behind the editor's back: the save is refused, said, and the file kept.
    ASSERT_TRUE(::SetFileAttributesA(Path("R.d").c_str(), FILE_ATTRIBUTE_READONLY));
    ctrl.GotoPos(0);
    ctrl.ReplaceSel(reinterpret_cast<LPARAM>("// "));
    // The answer queued for the prompt the refused save raises.
    app.answers.push_back(IDOK);
    EXPECT_FALSE(doc->OnSaveDocument(Path("R.d").c_str()));
    // Exactly one prompt, and it names the file.
    ASSERT_EQ(app.prompts.size(), 1u);
    EXPECT_NE(app.prompts[0].find("R.d"), std::string::npos) << app.prompts[0];
    EXPECT_EQ(ReadFile(Path("R.d")), "// " + bytes);
    // The document stays modified because nothing was written.
    EXPECT_TRUE(doc->IsModified());
    ::SetFileAttributesA(Path("R.d").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(ScriptEditorTest, TheTitleCarriesAMarkWhileModifiedAndReloadingDropsIt)
{
    const std::string bytes = "var int a;\r\n";
    CTavrelinDoc* doc = Open("A.d", &bytes);
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(doc->GetTitle(), "A.d");
    // Set twice, the flag still adds a single mark, "A.d *" and not two.
    doc->SetModifiedFlag(TRUE);
    doc->SetModifiedFlag(TRUE);
    EXPECT_STREQ(doc->GetTitle(), "A.d *");
    ViewOf(doc)->GetCtrl().ReplaceSel(reinterpret_cast<LPARAM>("typed "));
    // The file changes on disk while the typed text is unsaved; the reload drops the typed text
    // and the mark.
    WriteFile(Path("A.d"), "var int b;\r\n");
    ASSERT_TRUE(doc->ReloadFromDisk());
    EXPECT_STREQ(doc->GetTitle(), "A.d");
    EXPECT_FALSE(doc->IsModified());
    // Position 8 of "var int b;" is the 'b', so the view shows the new file.
    EXPECT_EQ(ViewOf(doc)->GetCtrl().GetCharAt(8), 'b');
}

TEST_F(ScriptEditorTest, ReplaceAllEndsAlsoOnEmptyHitsAndOnReplacementsThatContainTheFindText)
{
    const std::string bytes = "aa\r\nb\r\n";
    CTavrelinDoc* doc = Open("A.d", &bytes);
    ASSERT_NE(doc, nullptr);
    CScintillaView* view = ViewOf(doc);
    CScintillaCtrl& ctrl = view->GetCtrl();
    const struct {
        const char* find;
        const char* replace;
        BOOL regExp;
        const char* result;
    } cases[] = {
        {"^", "> ", TRUE, "> aa\r\n> b\r\n> "},
        {"x*", "-", TRUE, "-a-a\r\n-b\r\n"},  // the component finds no empty hit at a line's end
        {"a", "aa", FALSE, "aaaa\r\nb\r\n"},
        {"b", "", FALSE, "aa\r\n\r\n"},
    };
    for (const auto& c : cases) {
        // Each case starts from the same two lines.
        ctrl.SetText(reinterpret_cast<LPARAM>(bytes.c_str()));
        g_scintillaFind.mode = 0;
        view->OnReplaceAll(c.find, c.replace, FALSE, FALSE, c.regExp);
        // One byte more than the length, room for the terminating NUL that SCI_GETTEXT writes.
        std::vector<char> text(static_cast<size_t>(ctrl.GetLength()) + 1);
        ::SendMessageA(ctrl, SCI_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
        EXPECT_STREQ(text.data(), c.result) << c.find;
    }
    // No replacement, not even the ones on empty hits, raised a prompt.
    EXPECT_TRUE(app.prompts.empty());
}

TEST_F(ScriptEditorTest, EditCommandsAreEnabledByTextSelectionUndoAndTheStoredSearch)
{
    const std::string bytes = "abc";
    CTavrelinDoc* doc = Open("U.d", &bytes);
    ASSERT_NE(doc, nullptr);
    CScintillaView* view = ViewOf(doc);
    CScintillaCtrl& ctrl = view->GetCtrl();
    // Runs the view's update handler through a probe and answers whether it enabled the command.
    auto enabled = [&](UINT id) {
        CommandStateProbe probe;
        probe.m_nID = id;
        probe.DoUpdate(view, TRUE);
        return probe.enabled;
    };
    // A fresh find state, so ID_EDIT_REPEAT starts with no stored search.
    g_scintillaFind = CScintillaFindState();
    const struct {
        const char* state;
        std::function<void()> make;
        UINT id;
        BOOL on;
    } cases[] = {
        {"caret at the start", [&] { ctrl.SetSel(0, 0); }, ID_EDIT_CLEAR, TRUE},
        {"caret at the end", [&] { ctrl.SetSel(3, 3); }, ID_EDIT_CLEAR, FALSE},
        {"no selection", [] {}, ID_EDIT_COPY, FALSE},
        {"no selection", [] {}, ID_EDIT_CUT, FALSE},
        {"a selection", [&] { ctrl.SetSel(0, 2); }, ID_EDIT_COPY, TRUE},
        {"text", [] {}, ID_EDIT_FIND, TRUE},
        {"text", [] {}, ID_EDIT_SELECT_ALL, TRUE},
        {"nothing searched yet", [] {}, ID_EDIT_REPEAT, FALSE},
        {"a search stored", [] { g_scintillaFind.findText = "b"; }, ID_EDIT_REPEAT, TRUE},
        {"nothing done", [] {}, ID_EDIT_UNDO, FALSE},
        {"typed", [&] { ctrl.ReplaceSel(reinterpret_cast<LPARAM>("x")); }, ID_EDIT_UNDO, TRUE},
        {"typed", [] {}, ID_EDIT_REDO, FALSE},
        {"undone", [&] { ctrl.Undo(); }, ID_EDIT_REDO, TRUE},
        {"no text", [&] { ctrl.ClearAll(); }, ID_EDIT_FIND, FALSE},
        {"no text", [] {}, ID_EDIT_REPLACE, FALSE},
        {"no text", [] {}, ID_EDIT_CLEAR, FALSE},
    };
    // The rows run in order and build on each other: "a selection" selects "ab", "typed" replaces
    // it with "x", "undone" undoes that, and the "no text" rows follow ClearAll.
    for (const auto& c : cases) {
        c.make();
        EXPECT_EQ(enabled(c.id), c.on) << c.state << ", command " << c.id;
    }
}

// The header's text two thirds of its height below the page's top and its rule 5 pixels above
// twice that height; the footer the same way up from the page's bottom. The text area starts and
// ends at twice the height.
TEST_F(ScriptEditorTest, HeaderAndFooterSitAtTheirOffsetsFromThePageEdges)
{
    const std::string script = "var int x;\r\n";
    CTavrelinDoc* doc = Open("H.d", &script);
    ASSERT_NE(doc, nullptr);
    CScintillaView* view = ViewOf(doc);
    HDC screen = ::GetDC(nullptr);
    // A metafile based on the screen's device context records the header's and footer's drawing
    // calls for reading back.
    HDC meta = ::CreateEnhMetaFileA(screen, nullptr, nullptr, nullptr);
    ::ReleaseDC(nullptr, screen);
    CDC dc;
    dc.Attach(meta);
    CPrintInfo info;
    info.m_nCurPage = 2;
    Sci_RangeToFormat range{};
    // A page of 2000 by 3000 units; the text area starts as the whole page.
    range.rcPage = {0, 0, 2000, 3000};
    range.rc = range.rcPage;
    view->PrintHeader(&dc, &info, range);
    // PrintHeader moves the text area's top down to twice the header's height, so half the top is
    // that height: a top of 60 gives 30, with text at 20 and the rule at 55.
    const int header = range.rc.top / 2;  // the header's text height
    view->PrintFooter(&dc, &info, range);
    // The footer likewise lifts the bottom by twice its height.
    const int footer = (3000 - range.rc.bottom) / 2;
    ASSERT_GT(header, 0);
    ASSERT_GT(footer, 0);

    struct Drawn {
        std::vector<POINT> texts, moves, lines;
    } drawn;
    // Closing the metafile hands back its records, which are then walked one by one.
    HENHMETAFILE records = ::CloseEnhMetaFile(dc.Detach());
    ::EnumEnhMetaFile(nullptr, records, [](HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM to) -> int {
        auto& d = *reinterpret_cast<Drawn*>(to);
        // Text records in either character width carry a reference point where the text was drawn.
        if (record->iType == EMR_EXTTEXTOUTA || record->iType == EMR_EXTTEXTOUTW) {
            const auto* text = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
            d.texts.push_back({text->emrtext.ptlReference.x, text->emrtext.ptlReference.y});
        } else if (record->iType == EMR_MOVETOEX) {
            const auto* move = reinterpret_cast<const EMRMOVETOEX*>(record);
            d.moves.push_back({move->ptl.x, move->ptl.y});
        } else if (record->iType == EMR_LINETO) {
            const auto* line = reinterpret_cast<const EMRLINETO*>(record);
            d.lines.push_back({line->ptl.x, line->ptl.y});
        }
        // A nonzero result keeps the walk going to the last record.
        return 1;
    }, &drawn, nullptr);
    ::DeleteEnhMetaFile(records);
    // Compares the points in the order they were drawn.
    auto same = [](const std::vector<POINT>& points, std::vector<std::pair<int, int>> expected) {
        std::vector<std::pair<int, int>> got;
        for (const POINT& p : points)
            got.emplace_back(p.x, p.y);
        return got == expected;
    };
    EXPECT_TRUE(same(drawn.texts, {{0, 2 * header / 3}, {0, 3000 - 4 * footer / 3}}));
    // Each rule runs from x 0 to the page's width, 2000.
    EXPECT_TRUE(same(drawn.moves, {{0, 2 * header - 5}, {0, 3000 - 2 * footer + 5}}));
    EXPECT_TRUE(same(drawn.lines, {{2000, 2 * header - 5}, {2000, 3000 - 2 * footer + 5}}));
}

TEST_F(ScriptEditorTest, PrintingOnAMetafileLaysOutPagesWithHeaderAndFooterAndASelection)
{
    std::string bytes;
    for (int i = 0; i < 600; ++i)
        bytes += "var int line" + std::to_string(i) + ";\r\n";
    CTavrelinDoc* doc = Open("P.d", &bytes);
    ASSERT_NE(doc, nullptr);
    CScintillaView* view = ViewOf(doc);
    CScintillaCtrl& ctrl = view->GetCtrl();

    // Prints the pages from `first` on one metafile; the page starts it found.
    auto print = [&](bool selection, UINT first = 1) {
        HDC screen = ::GetDC(nullptr);
        HDC meta = ::CreateEnhMetaFileA(screen, nullptr, nullptr, nullptr);
        ::ReleaseDC(nullptr, screen);
        CDC dc;
        dc.Attach(meta);
        CPrintInfo info;
        if (selection)
            info.m_pPD->m_pd.Flags = (info.m_pPD->m_pd.Flags & ~PD_NOSELECTION) | PD_SELECTION;
        view->OnBeginPrinting(&dc, &info);
        std::vector<int> starts;
        // At most 99 pages; OnPrepareDC clears m_bContinuePrinting once the page lies past the
        // last one.
        for (info.m_nCurPage = first; info.m_nCurPage < 100; ++info.m_nCurPage) {
            view->OnPrepareDC(&dc, &info);
            if (!info.m_bContinuePrinting)
                break;
            info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));  // as the print run sets it
            // The start the view computed for this page, kept at index page - 1.
            starts.push_back(view->m_aPageStart[static_cast<int>(info.m_nCurPage) - 1]);
            view->OnPrint(&dc, &info);
        }
        view->OnEndPrinting(&dc, &info);
        ::DeleteEnhMetaFile(::CloseEnhMetaFile(dc.Detach()));
        return starts;
    };
    const std::vector<int> all = print(false);
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[0], 0);
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_GT(all[i], all[i - 1]);
    // Printing from page 3 lays out the pages before it unseen, to the same starts.
    const std::vector<int> fromThird = print(false, 3);
    // Pages 3 onwards start where they did when printing began at page 1.
    EXPECT_EQ(fromThird, std::vector<int>(all.begin() + 2, all.end()));
    // Past the last page nothing is printed.
    EXPECT_TRUE(print(false, static_cast<UINT>(all.size()) + 1).empty());
    // Header and footer take room: without them a page holds more.
    view->m_bPrintHeader = view->m_bPrintFooter = FALSE;
    const std::vector<int> bare = print(false);
    // Without header and footer there are no more pages than with them.
    EXPECT_LT(bare.size(), all.size() + 1);
    // The second page starts later because the first holds more lines.
    EXPECT_GT(bare[1], all[1]);

    // Margins of an inch all round (thousandths of inches) leave less room again.
    view->m_bUsingMetric = FALSE;
    // 1000 on each side, an inch when the numbers are read as thousandths of inches.
    view->m_rMargin.SetRect(1000, 1000, 1000, 1000);
    const std::vector<int> inch = print(false);
    // Inch margins push the second page's start earlier than the bare page's.
    EXPECT_LT(inch[1], bare[1]);
    // The same numbers in hundredths of millimetres are 10 mm, not an inch: more text fits.
    view->m_bUsingMetric = TRUE;
    const std::vector<int> tenMillimetres = print(false);
    // Read as hundredths of millimetres, the same margins are 10 mm, less than an inch, so the
    // start lies between the other two.
    EXPECT_GT(tenMillimetres[1], inch[1]);
    EXPECT_LT(tenMillimetres[1], bare[1]);
    // Emptied so that the selection print uses no margins.
    view->m_rMargin.SetRectEmpty();

    const int from = static_cast<int>(ctrl.PositionFromLine(300)) + 3;
    const int to = static_cast<int>(ctrl.PositionFromLine(320));
    ctrl.SetSel(from, to);
    const std::vector<int> selected = print(true);
    // The twenty selected lines fit one page, which starts at the selection itself and not at its
    // line's start.
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], from);
}

}  // namespace
