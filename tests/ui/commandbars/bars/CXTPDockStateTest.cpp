// The dock state: the rows of the dock bars as written and read (separators, unknown and
// repeated ids, counts beyond reason), the bar records by version, client sizes of dialog bars,
// floating bars saved off every monitor, docked records of bars in no dock bar, and a saved layout
// put back.
#include "CXTPDockState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../CommandBarsFixture.h"
#include "CXTPDialogBar.h"
#include "CXTPDockBar.h"
#include "CXTPPropExchangeXMLNode.h"
#include "CXTPToolBar.h"
#include "ExchangeFixture.h"

namespace {

// A frame with dock bars and toolbars 101 "A", 102 "B" and dialog bar 103 "C", all floating.
// A dock bar closes each row with a separator: one row is {0, id, 0}.
class DockState : public ::testing::Test {
protected:
    // Each test starts from a new frame whose bars are all floating, so the top dock bar holds
    // only its leading separator, {0}, until a test docks something. The ids are set right after
    // each Add, so 101, 102 and 103 name the same bars in every test.
    void SetUp() override
    {
        m_pFrame = new CXTPFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 500)));
        ASSERT_TRUE(m_pFrame->InitCommandBars());
        // Docking is enabled before any bar is added. The tests depend on dock bar 0 being the top
        // one: SetPosition(xtpBarTop) puts a bar there and the file stores it as DockBar0.
        Bars()->EnableDocking();
        const char* names[] = {"A", "B"};
        for (int i = 0; i < 2; i++) {
            CXTPToolBar* pBar = Bars()->Add(names[i], xtpBarFloating);
            ASSERT_NE(nullptr, pBar);
            pBar->SetBarID(101 + static_cast<UINT>(i));
        }
        // The runtime class makes bar 103 a CXTPDialogBar, which the load test relies on when it
        // casts Bar(103).
        CXTPToolBar* pDialog = Bars()->Add("C", xtpBarFloating, RUNTIME_CLASS(CXTPDialogBar));
        ASSERT_NE(nullptr, pDialog);
        pDialog->SetBarID(103);
    }
    void TearDown() override { m_pFrame->DestroyWindow(); }

    CXTPCommandBars* Bars() const { return m_pFrame->GetCommandBars(); }
    CXTPToolBar* Bar(UINT nId) const { return static_cast<CXTPToolBar*>(Bars()->GetToolBar(nId)); }
    // A null entry is a separator and is recorded as 0. A top row holding bar 101 therefore reads
    // {0, 101, 0}.
    std::vector<UINT> TopIds() const
    {
        std::vector<UINT> ids;
        CXTPDockBar* pTop = Bars()->GetDockBar(0);
        for (int i = 0; i < pTop->GetCount(); i++)
            ids.push_back(pTop->GetAt(i) ? pTop->GetAt(i)->GetBarID() : 0);
        return ids;
    }

    CXTPFrameWnd* m_pFrame = nullptr;
};

// The entries of a saved top dock bar, read back from the file.
std::vector<long> SavedTopIds(const std::string& path)
{
    // Opened for loading. Every key is read with a default of 0, so a missing key gives 0.
    CXTPPropExchangeXMLNode px(TRUE, nullptr, "Layout");
    EXPECT_TRUE(px.LoadFromFile(path.c_str()));
    CXTPPropExchangeSection dockBars(px.GetSection("DockBars"));
    CXTPPropExchangeSection top(dockBars->GetSection("DockBar0"));
    long nCount = -1;
    PX_LongDefault(top, "Count", nCount, 0);
    // Braces with one long make a vector of one element, the count, not nCount elements. The
    // result is the count followed by the entries: {2, 0, 101} means two entries.
    std::vector<long> ids{nCount};
    for (long i = 0; i < nCount; i++) {
        long nId = -1;
        PX_LongDefault(top, ("Id" + std::to_string(i)).c_str(), nId, 0);
        ids.push_back(nId);
    }
    return ids;
}

TEST_F(DockState, RowsAreWrittenWithOneSeparatorBetweenThem)
{
    const std::string path = TempFilePath("dockbars.xml");
    Bar(101)->SetPosition(xtpBarTop);
    // Each save rewrites the same file, so every read sees only the layout saved last.
    auto save = [&] {
        CXTPPropExchangeXMLNode px(FALSE, nullptr, "Layout");
        CXTPPropExchangeSection dockBars(px.GetSection("DockBars"));
        CXTPDockState::ExchangeDockBars(dockBars, Bars());
        EXPECT_EQ(S_OK, px.SaveToFile(path.c_str()));
    };
    save();
    EXPECT_EQ((std::vector<long>{2, 0, 101}), SavedTopIds(path)) << "count, then the entries";

    CXTPDockBar* pTop = Bars()->GetDockBar(0);
    // Placing at GetCount() appends. Two separators in a row and then bar 102 are added, giving
    // the entries 0, 101, 0, 0, 102 before saving.
    pTop->PlaceBarAt(pTop->GetCount(), nullptr);
    pTop->PlaceBarAt(pTop->GetCount(), nullptr);
    pTop->PlaceBarAt(pTop->GetCount(), Bar(102));
    save();
    EXPECT_EQ((std::vector<long>{4, 0, 101, 0, 102}), SavedTopIds(path)) << "two separators as one";
    ::DeleteFileA(path.c_str());
}

// Read back, a run of separators becomes one, an id with no bar (999) is dropped, a repeated id is
// placed once, and a Count far above the keys present reads only the keys there. A bar with no
// separator before it is not placed, so the last case leaves {0}.
TEST_F(DockState, RowsReadBackPlaceEachKnownBarOnceBetweenSingleSeparators)
{
    const struct {
        const wchar_t* xml;
        std::vector<UINT> top;
    } cases[] = {
        {L"<L CompactMode='1'><DockBar0 Count='4' Id0='0' Id1='101' Id2='0' Id3='102'/></L>", {0, 101, 0, 102, 0}},
        {L"<L CompactMode='1'><DockBar0 Count='5' Id0='0' Id1='101' Id2='0' Id3='0' Id4='102'/></L>", {0, 101, 0, 102, 0}},
        {L"<L CompactMode='1'><DockBar0 Count='3' Id0='0' Id1='999' Id2='101'/></L>", {0, 101, 0}},
        {L"<L CompactMode='1'><DockBar0 Count='5' Id0='0' Id1='101' Id2='0' Id3='101' Id4='102'/></L>", {0, 101, 0, 102, 0}},
        {L"<L CompactMode='1'><DockBar0 Count='2000000000' Id0='0' Id1='102'/></L>", {0, 102, 0}},
        {L"<L CompactMode='1'><DockBar0 Count='1' Id0='101'/></L>", {0}},
    };
    for (const auto& c : cases) {
        // Floating both bars puts the top dock bar back to {0} before each case, so the cases
        // don't affect one another.
        Bars()->FloatCommandBar(Bar(101));
        Bars()->FloatCommandBar(Bar(102));
        ASSERT_EQ(std::vector<UINT>{0}, TopIds());
        CXmlPtr<IXMLDOMDocument> document = ParseXml(c.xml);
        CXTPPropExchangeXMLNode px(TRUE, document.Get(), "L");
        CXTPDockState::ExchangeDockBars(&px, Bars());
        // The pointer difference gives the index of the failing case.
        EXPECT_EQ(c.top, TopIds()) << &c - cases;
        for (UINT nId : c.top) {
            if (nId)
                EXPECT_EQ(xtpBarTop, Bar(nId)->GetPosition()) << nId;
        }
    }
}

// A version-6 record ignores the DialogBar keys and keeps the defaults, FALSE and 200 by 200.
// Version 7 reads them. After loading, m_nVersion is kVersion whichever version the file held.
TEST(DockStateRecords, DialogBarKeysAreReadFromVersionSevenOn)
{
    const struct {
        const wchar_t* xml;
        BOOL bDialogBar;
        CSize docking;
    } cases[] = {
        {L"<S CompactMode='1' Version='6' Count='1'><BarInfo0 BarId='5' MRUWidth='40' DialogBar='1' "
         L"DialogBarDockingClientSize='300, 120'/></S>",
         FALSE, {200, 200}},
        {L"<S CompactMode='1' Version='7' Count='1'><BarInfo0 BarId='5' MRUWidth='40' DialogBar='1' "
         L"DialogBarDockingClientSize='300, 120'/></S>",
         TRUE, {300, 120}},
    };
    for (const auto& c : cases) {
        CXmlPtr<IXMLDOMDocument> document = ParseXml(c.xml);
        CXTPPropExchangeXMLNode px(TRUE, document.Get(), "S");
        CXTPDockState state;
        state.DoPropExchange(&px);
        ASSERT_EQ(1, state.GetCount());
        EXPECT_EQ(5u, state.GetAt(0)->m_nBarID);
        EXPECT_EQ(40, state.GetAt(0)->m_nMRUWidth);
        EXPECT_TRUE(state.GetAt(0)->m_bVisible) << "missing keys take their defaults";
        EXPECT_EQ(c.bDialogBar, state.GetAt(0)->m_bDialogBar);
        EXPECT_EQ(c.docking, state.GetAt(0)->m_szDialogBarDockingClient);
        EXPECT_EQ(CXTPDockState::kVersion, state.m_nVersion);
    }
}

TEST_F(DockState, ALayoutSavedComesBackWithDialogBarSizesKeptToTheMinimum)
{
    // The cast holds because bar 103 was added with the CXTPDialogBar runtime class.
    auto* pDialog = static_cast<CXTPDialogBar*>(Bar(103));
    pDialog->SetFloatingClientSize(CSize(240, 130));
    Bar(101)->SetPosition(xtpBarTop);
    Bar(102)->SetVisible(FALSE);
    Bar(103)->SetVisible(TRUE);
    // SWP_NOSIZE moves the window without changing its size. The saved record should hold the new
    // top-left, 300,260.
    Bar(103)->SetWindowPos(nullptr, 300, 260, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    CXTPDockState saved;
    saved.SaveState(Bars());
    // The records are in the order the bars were added, so GetAt(2) is bar 103.
    ASSERT_EQ(3, saved.GetCount());
    EXPECT_EQ(CPoint(300, 260), saved.GetAt(2)->m_pointPos);
    EXPECT_TRUE(saved.GetAt(2)->m_bDialogBar);

    // Changed since, then put back.
    pDialog->SetFloatingClientSize(CSize(400, 400));
    Bar(103)->SetWindowPos(nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Bar(102)->SetVisible(TRUE);
    // Loading puts back the position, the floating client size and each bar's visibility. Bar 102
    // was made visible after the save and is hidden again.
    saved.LoadState(Bars());
    CRect rc;
    Bar(103)->GetWindowRect(&rc);
    EXPECT_EQ(CPoint(300, 260), rc.TopLeft());
    EXPECT_EQ(CSize(240, 130), pDialog->GetFloatingClientSize());
    EXPECT_FALSE(Bar(102)->IsVisible());
    EXPECT_TRUE(Bar(103)->IsVisible());

    // Client sizes from a file below the minimum are raised to it.
    saved.GetAt(2)->m_szDialogBarFloatingClient = CSize(10, 0);
    saved.GetAt(2)->m_szDialogBarDockingClient = CSize(-3, 70);
    saved.LoadState(Bars());
    EXPECT_EQ(CSize(50, 50), pDialog->GetFloatingClientSize());
    EXPECT_EQ(CSize(50, 70), pDialog->GetDockingClientSize());

    // A floating bar saved on a monitor that is gone comes back onto the screen.
    saved.GetAt(2)->m_pointPos = CPoint(5000, 4000);
    saved.LoadState(Bars());
    Bar(103)->GetWindowRect(&rc);
    CRect rcScreen(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    CRect rcBoth;
    EXPECT_TRUE(rcBoth.IntersectRect(&rc, &rcScreen)) << rc.left << "," << rc.top;
    EXPECT_EQ(CRect(40, 50, 140, 90), CXTPDockState::KeepOnScreen(CRect(40, 50, 140, 90))) << "visible: as saved";
}

// The places the toolbars' windows are moved to, watched during a load.
std::map<HWND, std::vector<CPoint>> g_moves;
// WH_CALLWNDPROCRET passes a CWPRETSTRUCT after the window has handled the message. A WINDOWPOS
// carrying SWP_NOMOVE changes no position and is skipped, so only real moves are recorded.
LRESULT CALLBACK WatchMoves(int nCode, WPARAM wParam, LPARAM lParam)
{
    const auto* pMsg = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (nCode == HC_ACTION && pMsg->message == WM_WINDOWPOSCHANGED && g_moves.count(pMsg->hwnd)) {
        const auto* pPos = reinterpret_cast<const WINDOWPOS*>(pMsg->lParam);
        if (!(pPos->flags & SWP_NOMOVE))
            g_moves[pMsg->hwnd].push_back(CPoint(pPos->x, pPos->y));
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// A docked record moves a bar that sits in a dock bar to the saved place; a bar in no dock bar
// keeps its own (the frame's layout places it afterwards).
TEST_F(DockState, ADockedRecordMovesOnlyABarThatIsInADockBar)
{
    Bar(101)->SetPosition(xtpBarTop);
    ASSERT_NE(nullptr, Bar(101)->GetDockBar());
    // Bar 102 gets a floating window with no dock bar, which the next assertion confirms.
    ASSERT_TRUE(Bar(102)->SetFloatingWindow(Bars()->GetSite(), FALSE));
    ASSERT_EQ(nullptr, Bar(102)->GetDockBar());
    CXTPDockState saved;
    saved.SaveState(Bars());
    ASSERT_EQ(3, saved.GetCount());
    const struct {
        UINT nId;
        bool bMoved;
    } cases[] = {{101, true}, {102, false}};
    g_moves.clear();
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(cases[i].nId, saved.GetAt(i)->m_nBarID);
        // Both records are turned into docked records at the same point, so only the bar's own
        // situation decides whether it moves there.
        saved.GetAt(i)->m_bFloating = FALSE;
        saved.GetAt(i)->m_pointPos = CPoint(37, 3);
        // Indexing creates an empty entry, which is what makes WatchMoves record this window.
        g_moves[Bar(cases[i].nId)->GetSafeHwnd()];
    }
    // The hook is installed for this thread only and just around LoadState, so it sees only the
    // moves the load makes.
    HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, WatchMoves, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    saved.LoadState(Bars());
    ::UnhookWindowsHookEx(hook);
    for (const auto& c : cases) {
        const std::vector<CPoint>& moves = g_moves[Bar(c.nId)->GetSafeHwnd()];
        // Bar 101 must have been at (37,3) at some point during the load. Bar 102 must never have
        // been there, whatever other moves it made.
        EXPECT_EQ(c.bMoved, std::find(moves.begin(), moves.end(), CPoint(37, 3)) != moves.end()) << c.nId;
    }
    // The map is global, so it is emptied to leave no window handles behind for other tests.
    g_moves.clear();
}

}  // namespace
