// The output pane: the sink's rows, colours, counts and records; the context menus and their
// rules; navigation; renaming; following and holding; the find results; opening a line.
#include <Scintilla.h>

#include <map>
#include <thread>
#include <tuple>
#include <vector>

#include "CSolutionConfig.h"
#include "CXTFlatTabCtrl.h"
#include "IdeServices.h"
#include "InterfaceTexts.h"
#include "OutputPaneFixture.h"
#include "UiTestProbes.h"

namespace {

constexpr long long kNone = -1;
constexpr long long kBlue = 0xFF0000;
constexpr long long kRed = 0x0000FF;
constexpr long long kGreen = 0x008000;

bool Enabled(CListCtrlForFlatTab& list, UINT id)
{
    CommandStateProbe probe;
    probe.m_nID = id;
    return probe.DoUpdate(&list, TRUE) && probe.enabled;
}

// A host with settings and a project folder, for the run flag and the path rules.
class HostScope {
public:
    HostScope() { zSetIdeServices(&host); }
    ~HostScope() { zSetIdeServices(nullptr); }
    zCHeadlessIde host;
};

}  // namespace

TEST_F(OutputPaneTest, EachSinkCallMakesItsRowColourCountAndRecord)
{
    const std::string longPath = "C:\\" + std::string(300, 'p') + "\\deep.d";
    struct Case {
        int kind;
        const char* file;
        const char* text;
        int line;
        int fatal;
        std::string row;
        long long color;
        int recordLine;  // -2: no record
        std::string recordPath;
    };
    const Case cases[] = {
        {0, "a.d", "plain", -1, 0, "plain", kNone, -2, ""},
        {0, "a.d", "plain with a line", 5, 0, "plain with a line", kNone, -2, ""},
        {1, "a.d", "x", 12, 0, "a.d(12):   x", kBlue, 11, "a.d"},
        {2, "b.d", "no line", -1, 0, "no line", kRed, -1, ""},
        {2, nullptr, "a line but no file", 7, 0, "a line but no file", kRed, -1, ""},
        {1, longPath.c_str(), "long", 3, 0, longPath + "(3):   long", kBlue, 2, longPath},
        {2, "c.d", "fatal", 4, 1, "c.d(4):   fatal", kRed, 3, "c.d"},
    };
    pane->ClearBuild();
    for (const Case& c : cases)
        pane->AddBuildMessage(c.kind, c.file, c.text, c.line, c.fatal);

    ASSERT_EQ(Build().GetItemCount(), 8);
    for (int row = 0; row < 7; ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.row);
        EXPECT_EQ(Row(Build(), row), c.row);
        EXPECT_EQ(TextColor(Build(), row), c.color);
        const OutputLineItem* item = Build().GetLineItem(row);
        ASSERT_EQ(item != nullptr, c.recordLine != -2);
        if (item) {
            EXPECT_EQ(item->line, c.recordLine);
            EXPECT_EQ(item->kind, c.kind);
            EXPECT_EQ(std::string(item->path), c.recordPath);
        }
    }
    // The fatal message ends the output with the normal summary, counting itself.
    EXPECT_EQ(Row(Build(), 7), "3 error(s), 2 warning(s)");
    EXPECT_EQ(TextColor(Build(), 7), kNone);
    int errors = 0, warnings = 0;
    EXPECT_TRUE(pane->GetBuildResult(&errors, &warnings));
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(warnings, 2);

    pane->ReportBuildSummary(1);
    EXPECT_EQ(Row(Build(), 8), "Break building: 3 error(s), 2 warning(s)");

    pane->ClearBuild();
    EXPECT_EQ(Build().GetItemCount(), 0);
    EXPECT_EQ(TextColor(Build(), 2), kNone);
    EXPECT_FALSE(pane->GetBuildResult(&errors, &warnings));
    EXPECT_EQ(errors + warnings, 0);
}

TEST_F(OutputPaneTest, TheContextMenuAndItsRulesFollowTheRowAndTheResult)
{
    struct Case {
        const char* name;
        int errors, warnings;
        bool summary;
        int row;  // -1: the last row
        UINT menu;
        bool findError, findWarning, nextError, nextWarning;
    };
    const Case cases[] = {
        {"end row, one error", 1, 0, true, -1, IDR_OUTPUT_POPUP_END, true, false, false, false},
        {"end row, warnings only", 0, 2, true, -1, IDR_OUTPUT_POPUP_END, false, true, false, true},
        {"end row of a clean build", 0, 0, true, -1, 0, false, false, false, false},
        {"the one error", 1, 0, true, 1, IDR_OUTPUT_POPUP_ERROR, true, false, false, false},
        {"one of two errors", 2, 1, true, 1, IDR_OUTPUT_POPUP_ERROR, true, true, true, false},
        {"one of two warnings", 1, 2, true, 3, IDR_OUTPUT_POPUP_WARNING, true, true, false, true},
        {"plain row", 1, 1, true, 0, 0, true, true, false, false},
        // Before the summary the counts so far decide.
        {"last error before the summary", 1, 0, false, -1, IDR_OUTPUT_POPUP_ERROR, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pane->ClearBuild();
        pane->AddBuildMessage(0, nullptr, "Compiling", -1, 0);
        for (int i = 0; i < c.errors; ++i)
            pane->AddBuildMessage(2, "e.d", "error", i + 1, 0);
        for (int i = 0; i < c.warnings; ++i)
            pane->AddBuildMessage(1, "w.d", "warning", i + 1, 0);
        if (c.summary)
            pane->ReportBuildSummary(0);
        const int row = c.row == -1 ? Build().GetItemCount() - 1 : c.row;
        EXPECT_EQ(Build().ContextMenuFor(row), c.menu);
        EXPECT_EQ(Enabled(Build(), ID_OUTPUT_FIND_ERROR), c.findError);
        EXPECT_EQ(Enabled(Build(), ID_OUTPUT_FIND_WARNING), c.findWarning);
        EXPECT_EQ(Enabled(Build(), ID_OUTPUT_NEXT_ERROR), c.nextError);
        EXPECT_EQ(Enabled(Build(), ID_OUTPUT_NEXT_WARNING), c.nextWarning);
    }
    // The Find list has no such menu.
    Find().m_nErrors = Find().m_nWarnings = 5;
    EXPECT_FALSE(Enabled(Find(), ID_OUTPUT_FIND_ERROR));
    EXPECT_FALSE(Enabled(Find(), ID_OUTPUT_NEXT_WARNING));
}

TEST_F(OutputPaneTest, NavigationPaintsTheTargetGreenAndThePreviousOneRedAgain)
{
    pane->ClearBuild();
    pane->AddBuildMessage(0, nullptr, "Compiling", -1, 0);
    pane->AddBuildMessage(2, "a.d", "first", 1, 0);
    pane->AddBuildMessage(1, "a.d", "warning", 2, 0);
    pane->AddBuildMessage(2, "a.d", "second", 3, 0);
    pane->ReportBuildSummary(0);

    // As the menu on the summary line runs it.
    ASSERT_EQ(Build().ContextMenuFor(4), IDR_OUTPUT_POPUP_END);
    Build().SendMessage(WM_COMMAND, ID_OUTPUT_FIND_ERROR);
    EXPECT_EQ(TextColor(Build(), 1), kGreen);
    EXPECT_EQ(Build().m_nHighlighted, 1);

    Build().FindNext(1, 2);
    EXPECT_EQ(TextColor(Build(), 1), kRed);
    EXPECT_EQ(TextColor(Build(), 3), kGreen);
    EXPECT_EQ(TextColor(Build(), 2), kBlue);

    Build().FindNext(3, 2);  // from the last error: no wrap, nothing changes
    EXPECT_EQ(TextColor(Build(), 3), kGreen);
    EXPECT_EQ(Build().m_nHighlighted, 3);

    Build().FindFirst(1);
    EXPECT_EQ(TextColor(Build(), 3), kRed);
    EXPECT_EQ(TextColor(Build(), 2), kGreen);
    EXPECT_EQ(Build().GetSelectedCount(), 0u);  // highlighting is not selecting
}

TEST_F(OutputPaneTest, RenamingChangesTheTrailingRunOfTheOldFileOnly)
{
    pane->ClearBuild();
    pane->AddBuildMessage(1, "old.d", "in the first row", 1, 0);
    pane->AddBuildMessage(1, "other.d", "another file", 2, 0);
    pane->AddBuildMessage(1, "old.d", "third", 3, 0);
    pane->AddBuildMessage(2, "old.d", "mentions old.d too", 4, 0);
    pane->ReplaceFileInLastMessages("old.d", "new.d");

    EXPECT_EQ(Row(Build(), 0), "old.d(1):   in the first row");
    EXPECT_EQ(Row(Build(), 1), "other.d(2):   another file");
    EXPECT_EQ(Row(Build(), 2), "new.d(3):   third");
    EXPECT_EQ(Row(Build(), 3), "new.d(4):   mentions new.d too");
    EXPECT_EQ(std::string(Build().GetLineItem(2)->path), "new.d");
    EXPECT_EQ(std::string(Build().GetLineItem(0)->path), "old.d");
}

TEST_F(OutputPaneTest, WorkerLinesArriveThroughThePaneAndAHeldListShowsItsEndAtIdle)
{
    // Clicking into a list while a build or a find job runs holds it.
    for (auto* flag : {&g_solutionConfig.FindThread, &g_solutionConfig.BuildJobThread}) {
        frame->SetFocus();
        pane->ClearBuild();
        *flag = 1;
        Build().SetFocus();
        EXPECT_EQ(Build().m_bHold, 1);
        *flag = 0;
    }
    frame->SetFocus();
    pane->ClearBuild();
    g_solutionConfig.BuildJobThread = 1;
    Build().SetFocus();

    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 1; i <= 100; ++i)
            pane->AddBuildMessage(1, "w.d", "warning", i, 0);
        pane->ReportBuildSummary(0);
        done = true;
    });
    while (!done)
        Pump();
    worker.join();
    Pump();  // what the worker queued last
    g_solutionConfig.BuildJobThread = 0;

    ASSERT_EQ(Build().GetItemCount(), 101);
    EXPECT_EQ(Row(Build(), 99), "w.d(100):   warning");
    EXPECT_EQ(TextColor(Build(), 99), kBlue);
    EXPECT_EQ(Row(Build(), 100), "0 error(s), 100 warning(s)");
    EXPECT_EQ(Build().GetTopIndex(), 0);  // held: it did not follow

    EXPECT_TRUE(pane->RefreshIfRequested());
    EXPECT_GE(Build().GetTopIndex() + Build().GetCountPerPage(), 101);
    EXPECT_FALSE(pane->RefreshIfRequested());

    // Without a job the focus does not hold the list; a new build lets it follow again.
    pane->ClearBuild();
    EXPECT_EQ(Build().m_bHold, 0);
    frame->SetFocus();
    Build().SetFocus();
    EXPECT_EQ(Build().m_bHold, 0);
}

TEST_F(OutputPaneTest, AWorkerNeverWaitsForThePanesThread)
{
    // The window's thread waits for the job without serving its window, as closing the
    // program may: the worker must still get to its end.
    pane->ClearBuild();
    std::thread worker([&] {
        pane->AddBuildMessage(0, nullptr, "Compiling...", -1, 0);
        pane->AddBuildMessage(2, "a.d", "bad", 3, 0);
        pane->ReplaceFileInLastMessages("a.d", "b.d");
        pane->ReportBuildSummary(0);
    });
    worker.join();
    EXPECT_EQ(Build().GetItemCount(), 0);
    Pump();
    ASSERT_EQ(Build().GetItemCount(), 3);
    EXPECT_EQ(Row(Build(), 1), "b.d(3):   bad");
    EXPECT_EQ(Row(Build(), 2), "1 error(s), 0 warning(s)");
}

TEST_F(OutputPaneTest, BuildRowsReadBackWholeAndATypedCharacterSelectsTheRowItStarts)
{
    // The Build list keeps its rows itself; the window asks for their texts.
    const std::string longText(700, 'w');
    pane->ClearBuild();
    pane->AddBuildMessage(0, nullptr, "Compiling...", -1, 0);
    pane->AddBuildMessage(1, "a.d", longText.c_str(), 3, 0);
    pane->AddBuildMessage(2, "b.d", "short", 4, 0);
    pane->ReportBuildSummary(0);
    ASSERT_EQ(Build().GetItemCount(), 4);
    EXPECT_EQ(Row(Build(), 1), "a.d(3):   " + longText);
    EXPECT_EQ(Row(Build(), 2), "b.d(4):   short");
    EXPECT_EQ(Row(Build(), 3), "1 error(s), 1 warning(s)");
    EXPECT_EQ(Row(Build(), 4), "") << "no row beyond the last";
    EXPECT_EQ(Build().GetLineItem(4), nullptr);

    Build().SendMessage(WM_CHAR, 'B', 1);  // letter case aside
    EXPECT_EQ(Build().GetNextItem(-1, LVNI_SELECTED), 2);
}

TEST_F(OutputPaneTest, FindResultsHaveTheirHeadingRowsAndEndLine)
{
    pane->BeginFindInFiles("Npc", "", 0);
    EXPECT_EQ(pane->GetTabCtrl()->GetCurSel(), 1);
    pane->AddFindResult("C:\\p\\a.d", "var C_Npc self;", 3);
    pane->AddFindResult("C:\\p\\b.d", "Npc_x", 10);
    pane->EndFindInFiles(1);
    ASSERT_EQ(Find().GetItemCount(), 4);
    EXPECT_EQ(Row(Find(), 0), "Searching for 'Npc'...");
    EXPECT_EQ(Row(Find(), 1), "C:\\p\\a.d(3):   var C_Npc self;");
    EXPECT_EQ(Find().GetLineItem(2)->line, 9);
    EXPECT_EQ(Row(Find(), 3), "2 occurrence(s) have been found.");

    pane->BeginFindInFiles("a", "b", 1);
    pane->EndFindInFiles(0);
    EXPECT_EQ(Row(Find(), 0), "Replacing 'a' with 'b'...");
    EXPECT_EQ(Row(Find(), 1), "Break searching... 0 occurrence(s) have been found.");
    EXPECT_EQ(Find().GetLineItem(0), nullptr);
}

TEST_F(OutputPaneTest, TheColumnKeepsItsWidthAsTheScrollBarComesAndGoesWithTheRows)
{
    // Shown, as a search shows it; the column fills the list beside a scroll bar.
    pane->BeginFindInFiles("Npc", "", 0);
    Pump();
    CRect client;
    Find().GetClientRect(&client);
    ASSERT_FALSE(Find().GetStyle() & WS_VSCROLL);
    const int width = Find().GetColumnWidth(0);
    EXPECT_EQ(width, client.Width() - ::GetSystemMetrics(SM_CXVSCROLL));

    // Enough rows for the bar: it takes the room the column left it.
    for (int line = 1; line <= 200; ++line)
        pane->AddFindResult("C:\\p\\a.d", "var C_Npc self;", line);
    pane->EndFindInFiles(1);
    Pump();
    ASSERT_TRUE(Find().GetStyle() & WS_VSCROLL);
    Find().GetClientRect(&client);
    EXPECT_EQ(width, client.Width());
    EXPECT_EQ(width, Find().GetColumnWidth(0));

    // The next search takes the rows and the bar away again.
    pane->BeginFindInFiles("Npc", "", 0);
    Pump();
    EXPECT_FALSE(Find().GetStyle() & WS_VSCROLL);
    EXPECT_EQ(width, Find().GetColumnWidth(0));
}

TEST_F(OutputPaneTest, ARowLongerThanThePaneCanBeScrolledToItsEndAndTheNextBuildNarrowsTheColumnAgain)
{
    pane->ClearBuild();
    Pump();
    const int fill = Build().GetColumnWidth(0);
    CRect client;
    Build().GetClientRect(&client);
    const std::string longText = "a model's name must start with its kind: " + std::string(300, 'x') + " END";
    pane->AddBuildMessage(1, "a.d", longText.c_str(), 3, 0);
    pane->AddBuildMessage(2, "b.d", "short", 4, 0);
    pane->ReportBuildSummary(0);
    Pump();

    // The column holds the whole text, and the list scrolls sideways to it.
    const HDC dc = ::GetDC(Build().m_hWnd);
    const HGDIOBJ old = ::SelectObject(dc, Build().GetFont());
    const std::string row = Row(Build(), 0);
    SIZE text = {};
    ::GetTextExtentPoint32A(dc, row.c_str(), static_cast<int>(row.size()), &text);
    ::SelectObject(dc, old);
    ::ReleaseDC(Build().m_hWnd, dc);
    ASSERT_GT(text.cx, client.Width()) << "the row is longer than the pane";
    EXPECT_GT(Build().GetColumnWidth(0), text.cx);
    SCROLLINFO bar = {sizeof bar, SIF_ALL};
    ASSERT_TRUE(::GetScrollInfo(Build().m_hWnd, SB_HORZ, &bar)) << "a horizontal scroll bar";
    EXPECT_GE(bar.nMax + 1, Build().GetColumnWidth(0));
    Build().SendMessage(LVM_SCROLL, static_cast<WPARAM>(Build().GetColumnWidth(0)), 0);
    Pump();
    CRect label;
    Build().GetItemRect(0, &label, LVIR_BOUNDS);
    EXPECT_LE(label.right, client.right + 1) << "scrolled to the row's end";

    // A new build without long rows fills the pane again, with no bar beneath.
    pane->ClearBuild();
    pane->AddBuildMessage(0, nullptr, "Compiling...", -1, 0);
    Pump();
    EXPECT_EQ(fill, Build().GetColumnWidth(0));
    EXPECT_FALSE(Build().GetStyle() & WS_HSCROLL);
}

TEST_F(OutputPaneTest, ASidewaysArrowClickMovesALongRowByAboutACharacter)
{
    pane->ClearBuild();
    pane->AddBuildMessage(1, "a.d", ("wide " + std::string(300, 'x')).c_str(), 3, 0);
    pane->ReportBuildSummary(0);
    Pump();
    const HDC dc = ::GetDC(Build().m_hWnd);
    const HGDIOBJ old = ::SelectObject(dc, Build().GetFont());
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(Build().m_hWnd, dc);
    ASSERT_GT(metrics.tmAveCharWidth, 3) << "a step of a few pixels would not tell";

    // Through the window's own handling, as the arrow of its scroll bar sends it.
    const int start = ::GetScrollPos(Build().m_hWnd, SB_HORZ);
    Build().SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    Build().SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    const int twice = ::GetScrollPos(Build().m_hWnd, SB_HORZ) - start;
    EXPECT_NEAR(twice, 2 * metrics.tmAveCharWidth, 2);
    Build().SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
    EXPECT_NEAR(::GetScrollPos(Build().m_hWnd, SB_HORZ) - start, metrics.tmAveCharWidth, 2);
}

TEST_F(OutputPaneTest, ClearingAnEmptyListLeavesItsPaintAlone)
{
    frame->ShowWindow(SW_SHOWNA);
    pane->GetTabCtrl()->SetCurSel(0);
    Pump();
    Build().UpdateWindow();
    ASSERT_TRUE(Build().IsWindowVisible());
    ASSERT_FALSE(::GetUpdateRect(Build().m_hWnd, nullptr, FALSE));
    pane->ClearBuild();
    EXPECT_FALSE(::GetUpdateRect(Build().m_hWnd, nullptr, FALSE)) << "an empty list was painted again";
    EXPECT_EQ(0, Build().GetItemCount());
}

TEST_F(OutputPaneTest, FindRowsReadBackWholeAndATypedCharacterSelectsTheRowItStarts)
{
    // The Find list keeps its rows itself; the window asks for their texts.
    const std::string longText(700, 'n');
    pane->BeginFindInFiles("n", "", 0);
    pane->AddFindResult("C:\\p\\a.d", longText.c_str(), 1);
    pane->AddFindResult("C:\\p\\b.d", "short", 2);
    pane->AddFindNote("C:\\p\\c.d: unreadable");
    pane->EndFindInFiles(1);
    ASSERT_EQ(Find().GetItemCount(), 5);
    EXPECT_EQ(Row(Find(), 1), "C:\\p\\a.d(1):   " + longText);
    EXPECT_EQ(Row(Find(), 2), "C:\\p\\b.d(2):   short");
    EXPECT_EQ(TextColor(Find(), 3), kRed);
    EXPECT_EQ(Row(Find(), 4), "2 occurrence(s) have been found.");
    EXPECT_EQ(Row(Find(), 5), "") << "no row beyond the last";
    EXPECT_EQ(Find().GetLineItem(3), nullptr);
    EXPECT_EQ(Find().GetLineItem(5), nullptr);

    Find().SendMessage(WM_CHAR, '2', 1);  // a repeat count of 1, as a key press has
    EXPECT_EQ(Find().GetNextItem(-1, LVNI_SELECTED), 4);

    // A new search starts from an empty list.
    pane->BeginFindInFiles("n", "", 0);
    EXPECT_EQ(Find().GetItemCount(), 1);
    EXPECT_EQ(Find().GetLineItem(1), nullptr);
}

namespace {

// The right end of the ink in the row's band of the list as it paints itself now, in client
// coordinates; -1 when the band holds only its background (its most frequent colour).
int RightEndOfInk(CListCtrlForFlatTab& list, int row)
{
    CRect client;
    list.GetClientRect(&client);
    CRect band;
    if (!list.GetItemRect(row, &band, LVIR_BOUNDS))
        return -1;
    const HDC screen = ::GetDC(list.m_hWnd);
    const HDC dc = ::CreateCompatibleDC(screen);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.Width(), client.Height());
    const HGDIOBJ old = ::SelectObject(dc, bitmap);
    list.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    std::map<COLORREF, int> counts;
    for (int y = std::max(0, int(band.top)); y < std::min(band.bottom, client.bottom); ++y)
        for (int x = 0; x < client.right; ++x)
            ++counts[::GetPixel(dc, x, y)];
    COLORREF background = 0;
    int most = 0;
    for (const auto& [color, count] : counts) {
        if (count > most) {
            most = count;
            background = color;
        }
    }
    int right = -1;
    for (int y = std::max(0, int(band.top)); y < std::min(band.bottom, client.bottom); ++y)
        for (int x = client.right - 1; x > right; --x)
            if (::GetPixel(dc, x, y) != background)
                right = x;
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(list.m_hWnd, screen);
    return right;
}

int TextWidth(CListCtrlForFlatTab& list, const std::string& text)
{
    const HDC dc = ::GetDC(list.m_hWnd);
    const HGDIOBJ old = ::SelectObject(dc, list.GetFont());
    SIZE size = {};
    ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(list.m_hWnd, dc);
    return size.cx;
}

// The row's text as Ctrl+C in the list puts it on the clipboard.
std::string CopiedByCtrlC(CListCtrlForFlatTab& list, int row)
{
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    const BYTE control = keys[VK_CONTROL];
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    MSG msg = {list.m_hWnd, WM_KEYDOWN, 'C', 1, 0, {0, 0}};
    const BOOL taken = list.PreTranslateMessage(&msg);
    keys[VK_CONTROL] = control;
    ::SetKeyboardState(keys);
    if (!taken || !::OpenClipboard(nullptr))
        return "<not copied>";
    std::string text = "<no text>";
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(::GlobalLock(data));
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
}

}  // namespace

// The list control draws no more than 259 characters of a row: a message about a file deep in
// folders lost its line number and text. Every row shows to its last character in both tabs,
// and Ctrl+C copies it whole.
TEST_F(OutputPaneTest, EveryRowIsShownAndCopiedWholeWhateverItsLength)
{
    frame->ShowWindow(SW_SHOWNA);
    for (const int length : {250, 259, 300, 1000}) {
        SCOPED_TRACE(length);
        // A Build row of a warning with a short file and a long text; a Find row of a long path.
        const std::string message = "Warning: " + std::string(std::size_t(length - 22), 'x') + "END";
        const std::string buildRow = "a.d(3):   " + message;
        const std::string path = "C:\\" + std::string(std::size_t(length - 17), 'd') + "\\a.d";
        const std::string findRow = path + "(3):   " + "END";
        ASSERT_EQ(buildRow.size(), std::size_t(length));
        ASSERT_EQ(findRow.size(), std::size_t(length));
        pane->ClearBuild();
        pane->AddBuildMessage(1, "a.d", message.c_str(), 3, 0);
        pane->BeginFindInFiles("END", "", 0);
        pane->AddFindResult(path.c_str(), "END", 3);
        for (const auto& [list, row, text, tab] :
             {std::make_tuple(&Build(), 0, buildRow, 0), std::make_tuple(&Find(), 1, findRow, 1)}) {
            SCOPED_TRACE(tab);
            pane->GetTabCtrl()->SetCurSel(tab);
            list->ShowRow(row);  // the burst drawn: the column is as wide as the row
            Pump();
            // Scrolled sideways to the row's end, as a user reads it.
            list->SendMessage(LVM_SCROLL, static_cast<WPARAM>(list->GetColumnWidth(0)), 0);
            Pump();
            CRect label;
            ASSERT_TRUE(list->GetItemRect(row, &label, LVIR_LABEL));
            const int end = label.left + CListCtrlForFlatTab::kTextMargin + TextWidth(*list, text);
            CRect client;
            list->GetClientRect(&client);
            ASSERT_LT(end, client.right) << "the row's end is in sight";
            const int ink = RightEndOfInk(*list, row);
            // The last letter's ink ends within its advance, give or take a pixel of overhang.
            EXPECT_GE(ink, end - TextWidth(*list, "D")) << "the row is drawn to its last letter";
            EXPECT_LE(ink, end + 1);
            EXPECT_EQ(CopiedByCtrlC(*list, row), text);
            list->SendMessage(LVM_SCROLL, static_cast<WPARAM>(-list->GetColumnWidth(0)), 0);
        }
    }
}

// A file whose path fills most of what a path may hold: its rows, longer than 259 characters,
// still open it at its line, the Build row's path taken from the project's folder.
TEST_F(OutputPaneTest, ARowOfAFileDeepInFoldersOpensItsLine)
{
    HostScope scope;
    scope.host.projectFolder = folder + "\\";
    std::string relative;
    while (folder.size() + 1 + relative.size() + 16 < 232) {
        relative += "deep_folder_" + std::to_string(relative.size() % 10) + "\\";
        ASSERT_TRUE(::CreateDirectoryA(Path(relative).c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
    }
    relative += "Error_in_a_deep_folder.d";
    std::string lines;
    for (int i = 1; i <= 40; ++i)
        lines += "// line " + std::to_string(i) + "\r\n";
    WriteFile(Path(relative), lines);

    pane->ClearBuild();
    pane->AddBuildMessage(2, relative.c_str(), "Error: Unknown identifier: COUNT_OF_ITEMS_IN_THE_TRADERS_INVENTORY", 8, 0);
    ASSERT_GT(Build().GetLineText(0).GetLength(), 259);
    DoubleClick(Build(), 0);
    CDocument* doc = OpenDocument(relative);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(CaretLine(doc), 7);

    pane->BeginFindInFiles("line", "", 0);
    pane->AddFindResult(Path(relative).c_str(), "// line 12 of the script with the identifier not known", 12);
    ASSERT_GT(Find().GetLineText(1).GetLength(), 259);
    DoubleClick(Find(), 1);
    EXPECT_EQ(CaretLine(doc), 11);
}

TEST_F(OutputPaneTest, DoubleClickOpensTheLineInAScriptViewWithTheFocus)
{
    HostScope scope;
    scope.host.projectFolder = folder + "\\";
    WriteLineScripts();

    pane->ClearBuild();
    pane->AddBuildMessage(1, Path("a.d").c_str(), "x", 12, 0);
    pane->AddBuildMessage(2, "\\b.d", "from the project's root", 30, 0);
    pane->AddBuildMessage(2, Path("nothing.d").c_str(), "no line", -1, 0);

    DoubleClick(Build(), 0);
    CDocument* doc = OpenDocument("a.d");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(CaretLine(doc), 11);
    const HWND focus = ::GetFocus();
    const HWND view = ViewOf(doc)->m_hWnd;
    EXPECT_TRUE(focus == view || ::IsChild(view, focus));

    DoubleClick(Build(), 1);
    CDocument* b = OpenDocument("b.d");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(CaretLine(b), 29);

    // A find result opens its own path, whatever the last build job was.
    g_solutionConfig.BuildMode = zJOB_DECOMPILE_MODELS;
    g_solutionConfig.Destination = "C:\\elsewhere\\";
    pane->BeginFindInFiles("line", "", 0);
    pane->AddFindResult(Path("c.d").c_str(), "// line 5", 5);
    DoubleClick(Find(), 1);
    CDocument* c = OpenDocument("c.d");
    g_solutionConfig.BuildMode = zJOB_DECOMPILE_DAT;
    g_solutionConfig.Destination.clear();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(CaretLine(c), 4);
}

// After a model job a build row names the file as that job does: the converter's rows stand for
// the model it was given, the decompiler's are relative to its working folder.
TEST_F(OutputPaneTest, AfterAModelJobABuildRowOpensTheFileTheJobNamed)
{
    HostScope scope;
    scope.host.projectFolder = folder + "\\";
    WriteLineScripts();
    ASSERT_TRUE(::CreateDirectoryA(Path("Models").c_str(), nullptr));
    WriteFile(Path("Models\\m.d"), "// line 1\r\n// line 2\r\n// line 3\r\n");
    struct Case {
        int mode;
        std::string source, destination, reported, opened;
    };
    const Case cases[] = {
        {zJOB_CONVERT_MODELS, Path("a.d"), "", "HERO.ASC", "a.d"},
        {zJOB_DECOMPILE_MODELS, "", Path("Models") + "\\", "m.d", "Models\\m.d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        g_solutionConfig.BuildMode = c.mode;
        g_solutionConfig.Source = c.source;
        g_solutionConfig.Destination = c.destination;
        pane->ClearBuild();
        pane->AddBuildMessage(2, c.reported.c_str(), "x", 3, 0);
        DoubleClick(Build(), 0);
        CDocument* doc = OpenDocument(c.opened);
        EXPECT_NE(doc, nullptr);
        if (doc)
            EXPECT_EQ(CaretLine(doc), 2);
    }
    g_solutionConfig.BuildMode = zJOB_DECOMPILE_DAT;
    g_solutionConfig.Source.clear();
    g_solutionConfig.Destination.clear();
}

// The mark an opened row placed goes with the rows: every view's, and safely where the view
// was closed meanwhile; a mark the user set by going to a line is no row's and stays.
TEST_F(OutputPaneTest, TheMarkOfAnOpenedRowGoesWhenItsListIsCleared)
{
    HostScope scope;
    scope.host.projectFolder = folder + "\\";
    WriteLineScripts();
    const auto view = [this](const char* name) { return static_cast<CTavrelinView*>(ViewOf(OpenDocument(name))); };
    // The lines of the file's view that carry marker 0.
    using Lines = std::vector<int>;
    const auto marks = [&view](const char* name) {
        Lines marked;
        CTavrelinView* shown = view(name);
        for (LRESULT line = shown->Sci(SCI_MARKERNEXT, 0, 1); line >= 0;
             line = shown->Sci(SCI_MARKERNEXT, WPARAM(line + 1), 1))
            marked.push_back(static_cast<int>(line));
        return marked;
    };

    // Errors in two files, both opened: each view carries its mark until the next build.
    pane->ClearBuild();
    pane->AddBuildMessage(2, Path("a.d").c_str(), "x", 12, 0);
    pane->AddBuildMessage(2, Path("b.d").c_str(), "y", 5, 0);
    pane->ReportBuildSummary(0);
    DoubleClick(Build(), 0);
    DoubleClick(Build(), 1);
    ASSERT_EQ(marks("a.d"), Lines{11});
    ASSERT_EQ(marks("b.d"), Lines{4});
    pane->ClearBuild();
    EXPECT_EQ(marks("a.d"), Lines{});
    EXPECT_EQ(marks("b.d"), Lines{});

    // A go to line after the row replaces its mark, and a new build leaves that one.
    pane->AddBuildMessage(2, Path("a.d").c_str(), "x", 12, 0);
    DoubleClick(Build(), 0);
    view("a.d")->GoToLine(7);
    pane->ClearBuild();
    EXPECT_EQ(marks("a.d"), Lines{7});

    // A view closed after its row was opened: the file opened again carries only its own mark.
    pane->AddBuildMessage(2, Path("b.d").c_str(), "y", 5, 0);
    DoubleClick(Build(), 0);
    OpenDocument("b.d")->OnCloseDocument();
    Pump();
    ASSERT_EQ(OpenDocument("b.d"), nullptr);
    ASSERT_NE(app.OpenDocumentFile(Path("b.d").c_str()), nullptr);
    view("b.d")->GoToLine(9);
    pane->ClearBuild();
    EXPECT_EQ(marks("b.d"), Lines{9});

    // The find list's rows take their marks as the build list's do, each list its own.
    pane->AddBuildMessage(2, Path("a.d").c_str(), "x", 12, 0);
    DoubleClick(Build(), 0);
    pane->BeginFindInFiles("line", "", 0);
    pane->AddFindResult(Path("c.d").c_str(), "// line 5", 5);
    DoubleClick(Find(), 1);
    ASSERT_EQ(marks("c.d"), Lines{4});
    pane->BeginFindInFiles("line", "", 0);
    EXPECT_EQ(marks("c.d"), Lines{});
    EXPECT_EQ(marks("a.d"), Lines{11});

    // Opening a project empties both lists, and their marks go.
    pane->AddFindResult(Path("c.d").c_str(), "// line 5", 5);
    DoubleClick(Find(), 1);
    pane->ClearLists();
    EXPECT_EQ(marks("a.d"), Lines{});
    EXPECT_EQ(marks("c.d"), Lines{});
}

TEST_F(OutputPaneTest, DoubleClickOnALineWithoutAPositionOpensNothing)
{
    pane->ClearBuild();
    pane->AddBuildMessage(2, Path("a.d").c_str(), "no line", -1, 0);
    pane->AddBuildMessage(0, Path("a.d").c_str(), "plain", 3, 0);
    pane->ReportBuildSummary(0);
    WriteFile(Path("a.d"), "x\r\n");
    for (int row = 0; row < 3; ++row)
        DoubleClick(Build(), row);
    EXPECT_EQ(scripts->GetFirstDocPosition(), nullptr);
}

TEST_F(OutputPaneTest, TabTitlesFollowTheInterfaceLanguage)
{
    EXPECT_EQ(std::string(pane->GetTabCtrl()->GetItemText(0)), "Build");
    EXPECT_EQ(std::string(pane->GetTabCtrl()->GetItemText(1)), "Find in Files");
    SetInterfaceLanguage(1049);
    pane->UpdateTabTitles();
    SetInterfaceLanguage(1033);
    EXPECT_NE(std::string(pane->GetTabCtrl()->GetItemText(0)), "Build");
    pane->UpdateTabTitles();
    EXPECT_EQ(std::string(pane->GetTabCtrl()->GetItemText(0)), "Build");
}
