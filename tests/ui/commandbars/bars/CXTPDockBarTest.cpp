// Dock bars in a frame: their ids in the frame's layout, rows after docking and removing,
// wrapping, docking near a dock bar, and the drag context's loops with posted input.
#include "CXTPDockBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../CommandBarsFixture.h"
#include "CXTPCommandBarsOptions.h"
#include "CXTPPopupBar.h"
#include "CXTPReBar.h"
#include "CXTPToolBar.h"
#include "CXTPToolBarDragContext.h"

namespace {

// A toolbar of a fixed size: it shrinks (hide-wrap) down to its least length, and a floating
// one takes the length it is given.
class FixedToolBar : public CXTPToolBar {
    DECLARE_DYNCREATE(FixedToolBar)

public:
    int m_cx = 100;
    int m_nLeast = 40;

    // Both layout paths share one size rule, so docked and floating bars measure alike.
    CSize CalcDockingLayout(int nLength, DWORD dwMode, int /*nWidth*/) override { return Size(nLength, dwMode); }
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override { return Size(nLength, dwMode); }

    // The size along the bar is m_cx, and 26 across. With LM_HIDEWRAP and a length under m_cx, it
    // shrinks but never below m_nLeast. When not docked and not asked for height, any positive
    // length is taken as is. For example, with m_cx 100 and m_nLeast 40, a hide-wrap length of 30
    // gives 40.
    CSize Size(int nLength, DWORD dwMode) const
    {
        int cx = m_cx;
        if ((dwMode & LM_HIDEWRAP) && nLength < cx)
            cx = std::max(nLength, m_nLeast);
        if (!(dwMode & (LM_HORZDOCK | LM_VERTDOCK)) && !(dwMode & LM_LENGTHY) && nLength > 0)
            cx = nLength;
        // A vertical dock turns the size, giving 26 wide and cx tall.
        return (dwMode & LM_VERTDOCK) ? CSize(26, cx) : CSize(cx, 26);
    }
};
IMPLEMENT_DYNCREATE(FixedToolBar, CXTPToolBar)

// A toolbar of the real layout that counts its paints.
class CountingToolBar : public CXTPToolBar {
    DECLARE_DYNCREATE(CountingToolBar)

public:
    int m_nPaints = 0;
    // Counting paints lets tests tell which bars a layout repainted.
    void DrawCommandBar(CDC* pDC) override
    {
        m_nPaints++;
        CXTPToolBar::DrawCommandBar(pDC);
    }
};
IMPLEMENT_DYNCREATE(CountingToolBar, CXTPToolBar)

class MenuLikeBar : public FixedToolBar {
    DECLARE_DYNCREATE(MenuLikeBar)

public:
    // The menu-bar type makes the command bars treat this bar as their menu bar.
    MenuLikeBar() { m_barType = xtpBarTypeMenuBar; }
};
IMPLEMENT_DYNCREATE(MenuLikeBar, FixedToolBar)

class DockBars : public ::testing::Test {
protected:
    // One frame serves the whole suite. It is created once with docking enabled, plus a pane child
    // with the first pane id that the frame lays out in the client area the docks leave.
    static void SetUpTestSuite()
    {
        frame = new TestFrame;
        ASSERT_TRUE(frame->Create(nullptr, "Dock bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 660, 480)));
        frame->InitCommandBars(RUNTIME_CLASS(TestCommandBars));
        frame->Bars()->EnableDocking();
        pane = new CWnd;
        ASSERT_TRUE(pane->Create(CWnd::DefaultClassName(), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame,
                                 AFX_IDW_PANE_FIRST));
        PumpFor(50);
    }
    static void TearDownTestSuite()
    {
        frame->DestroyWindow();
        // The pane's window dies with the frame, and the CWnd object is deleted afterwards.
        delete pane;
        frame = nullptr;
        PumpFor(20);
    }
    void SetUp() override
    {
        // Tests change the width and the double-click option, so each test starts again from a
        // 600-pixel client with double-click floating on.
        SetClientWidth(600);
        ASSERT_TRUE(BringToFront(frame)) << "real keys go to the window in front";
        frame->Bars()->GetOptions()->m_bDblClickFloat = TRUE;
    }
    void TearDown() override
    {
        // Removing every bar leaves the dock bars empty for the next test.
        while (Bars()->GetCount() > 0)
            Bars()->Remove(Bars()->GetAt(0));
        PumpFor(10);
    }

    static CXTPCommandBars* Bars() { return frame->Bars(); }
    static CXTPDockBar* Dock(int nPosition) { return Bars()->GetDockBar(nPosition); }

    // The frame's non-client width is added to cx, so that the client, not the window, is cx wide.
    // The frame is then laid out again.
    static void SetClientWidth(int cx)
    {
        CRect rcWindow;
        CRect rcClient;
        frame->GetWindowRect(&rcWindow);
        frame->GetClientRect(&rcClient);
        frame->SetWindowPos(nullptr, 0, 0, cx + rcWindow.Width() - rcClient.Width(), rcWindow.Height(),
                            SWP_NOMOVE | SWP_NOZORDER);
        frame->RecalcLayout();
    }

    // The bar gets length cx and the frame is laid out, so the bar's place is settled on return.
    static FixedToolBar* AddBar(const char* lpszName, XTPBarPosition position, int cx = 100)
    {
        auto* pBar = static_cast<FixedToolBar*>(Bars()->Add(lpszName, position, RUNTIME_CLASS(FixedToolBar)));
        pBar->m_cx = cx;
        frame->RecalcLayout();
        return pBar;
    }

    // The rows of a dock bar by bar titles: "A B|C".
    static std::string Rows(CXTPDockBar* pDock)
    {
        std::string text;
        // Entry 0 is skipped, and a null entry ends a row with a '|' unless it is the last entry.
        // So [null, A, null, C, null] gives "A|C".
        for (int i = 1; i < pDock->GetCount(); i++) {
            CXTPToolBar* pBar = pDock->GetAt(i);
            if (!pBar)
                text += i + 1 < pDock->GetCount() ? "|" : "";
            else
                text += std::string(text.empty() || text.back() == '|' ? "" : " ") + static_cast<const char*>(pBar->GetTitle());
        }
        return text;
    }

    // A window's rectangle in the frame's client coordinates.
    static CRect InFrame(CWnd* pWnd)
    {
        CRect rc;
        pWnd->GetWindowRect(&rc);
        frame->ScreenToClient(&rc);
        return rc;
    }

    static CPoint ScreenOf(CPoint ptClient)
    {
        frame->ClientToScreen(&ptClient);
        return ptClient;
    }

    // Input for a modal loop: cursor moves over the frame (client coordinates), then the key or
    // the button release that ends it.
    static void PostMoves(std::initializer_list<CPoint> points, UINT nEnd = WM_LBUTTONUP, WPARAM wEnd = 0)
    {
        // The moves are posted, not sent, so they wait in the queue until the drag or resize loop
        // started next reads them.
        for (CPoint pt : points)
            frame->PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        frame->PostMessage(nEnd, wEnd, 0);
    }

    static TestFrame* frame;
    static CWnd* pane;
};
TestFrame* DockBars::frame = nullptr;
CWnd* DockBars::pane = nullptr;

TEST_F(DockBars, TheFrameLaysOutTheDockBarsAndAnEmptyOneHasNoThickness)
{
    // The expected control ids of dock bars 0 to 3. Docks 0 and 1 lie along the top and bottom,
    // and docks 2 and 3 along the left and right.
    const int ids[4] = {59419, 59422, 59420, 59421};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(ids[i], Dock(i)->GetDlgCtrlID());
        const CRect rc = InFrame(Dock(i));
        // An empty dock has no thickness: no height for the two horizontal docks, and no width for
        // the vertical ones.
        EXPECT_EQ(0, i < 2 ? rc.Height() : rc.Width()) << "dock " << i;
    }
    CRect rcClient;
    frame->GetClientRect(&rcClient);
    // With every dock empty, the pane fills the whole client.
    EXPECT_EQ(rcClient, InFrame(pane));

    AddBar("A", xtpBarTop);
    AddBar("B", xtpBarLeft);
    // One bar makes its dock as thick as the bar, 26 pixels.
    EXPECT_EQ(26, InFrame(Dock(0)).Height());
    EXPECT_EQ(26, InFrame(Dock(2)).Width());
    EXPECT_EQ(CPoint(26, 26), InFrame(pane).TopLeft()) << "the client starts after both docks";
}

TEST_F(DockBars, TheBottomAndRightDocksLieAlongTheirEdges)
{
    AddBar("A", xtpBarBottom);
    AddBar("B", xtpBarRight);
    CRect rcClient;
    frame->GetClientRect(&rcClient);
    // The bottom dock spans the full width, and the right dock stops above it, so the bottom dock
    // takes the corner.
    EXPECT_EQ(CRect(0, rcClient.bottom - 26, rcClient.right, rcClient.bottom), InFrame(Dock(1)));
    EXPECT_EQ(CRect(rcClient.right - 26, 0, rcClient.right, rcClient.bottom - 26), InFrame(Dock(3)));
    EXPECT_EQ(CRect(0, 0, rcClient.right - 26, rcClient.bottom - 26), InFrame(pane));
}

TEST_F(DockBars, ABarMayShrinkByHidingButtonsExceptWhileCustomized)
{
    FixedToolBar* pBar = AddBar("A", xtpBarTop);
    pBar->SetFlags(xtpFlagHideWrap);
    struct Case {
        BOOL bCustomize;
        BOOL bQuick;
        DWORD dwMode;
    };
    // With hide-wrap set, the mode carries the extra 128 bit, except in full customize mode; quick
    // customize keeps the bit.
    const Case cases[] = {{FALSE, FALSE, LM_HORZ | LM_HORZDOCK | 128},
                          {TRUE, FALSE, LM_HORZ | LM_HORZDOCK},
                          {TRUE, TRUE, LM_HORZ | LM_HORZDOCK | 128}};
    for (const Case& c : cases) {
        Bars()->SetQuickCustomizeMode(c.bQuick);
        Bars()->SetCustomizeMode(c.bCustomize);
        EXPECT_EQ(c.dwMode, Dock(0)->GetDockMode(pBar)) << c.bCustomize << c.bQuick;
        // The left dock gives the vertical mode with the same extra bit.
        EXPECT_EQ(LM_VERTDOCK | (c.dwMode & 128), Dock(2)->GetDockMode(pBar)) << c.bCustomize << c.bQuick;
    }
    // The suite shares the frame, so both customize modes are switched off again.
    Bars()->SetCustomizeMode(FALSE);
    Bars()->SetQuickCustomizeMode(FALSE);
}

TEST_F(DockBars, RowsKeepNoEmptyRowAndAStretchedBarHasOneOfItsOwn)
{
    AddBar("A", xtpBarTop);
    FixedToolBar* pB = AddBar("B", xtpBarTop);
    AddBar("C", xtpBarTop);
    // Each bar added to a side starts a row of its own.
    EXPECT_EQ("A|B|C", Rows(Dock(0)));
    // Removing B also drops its empty row. Five entries remain, with a null before, between and
    // after the two rows.
    Bars()->Remove(pB);
    EXPECT_EQ("A|C", Rows(Dock(0)));
    EXPECT_EQ(5, Dock(0)->GetCount()) << "separator, A, separator, C, separator";

    auto* pMenu = static_cast<FixedToolBar*>(Bars()->Add("M", xtpBarLeft, RUNTIME_CLASS(MenuLikeBar)));
    // The stretched menu bar is docked onto A's rectangle moved 40 pixels right. It still takes a
    // row of its own, placed first.
    pMenu->SetFlags(xtpFlagStretched);
    CRect rcA;
    Dock(0)->GetAt(1)->GetWindowRect(&rcA);
    rcA.OffsetRect(40, 0);
    Bars()->DockCommandBar(pMenu, rcA, Dock(0));
    EXPECT_EQ("M|A|C", Rows(Dock(0)));
    // Moving the menu bar off the left dock leaves that dock with no rows.
    EXPECT_EQ("", Rows(Dock(2)));
}

TEST_F(DockBars, RemovingTheMenuBarLeavesTheManagerWithout)
{
    CXTPCommandBar* pMenu = Bars()->Add("Menu", xtpBarTop, RUNTIME_CLASS(MenuLikeBar));
    ASSERT_EQ(pMenu, Bars()->GetMenuBar());
    // Removing the menu bar also clears the manager's menu bar and the bar's row.
    Bars()->Remove(pMenu);
    EXPECT_EQ(nullptr, Bars()->GetMenuBar());
    EXPECT_EQ(0, Bars()->GetCount());
    EXPECT_EQ("", Rows(Dock(0)));
}

TEST_F(DockBars, BarsDockedIntoOneRowStandSideBySideAndTheRightmostWrapsWhenShort)
{
    FixedToolBar* pA = AddBar("A", xtpBarTop);
    auto* pB = static_cast<FixedToolBar*>(Bars()->Add("B", xtpBarLeft, RUNTIME_CLASS(FixedToolBar)));
    auto* pC = static_cast<FixedToolBar*>(Bars()->Add("C", xtpBarLeft, RUNTIME_CLASS(FixedToolBar)));
    CRect rc;
    // B is docked at A's rectangle moved 30 pixels right, then C 30 pixels further, so both join
    // A's row. The row is stored as C B A, while on screen A, B and C stand left to right, each
    // 100 pixels wide.
    pA->GetWindowRect(&rc);
    rc.OffsetRect(30, 0);
    Bars()->DockCommandBar(pB, rc, Dock(0));
    rc.OffsetRect(30, 0);
    Bars()->DockCommandBar(pC, rc, Dock(0));
    frame->RecalcLayout();
    EXPECT_EQ("C B A", Rows(Dock(0)));
    EXPECT_EQ(CRect(0, 0, 100, 26), InFrame(pA));
    EXPECT_EQ(CRect(100, 0, 200, 26), InFrame(pB));
    EXPECT_EQ(CRect(200, 0, 300, 26), InFrame(pC));

    SetClientWidth(250);
    // At 250 pixels, C shrinks to 50, which is still above its 40-pixel least, so the row holds.
    EXPECT_EQ(CRect(200, 0, 250, 26), InFrame(pC)) << "shrinks while the row holds every bar's least";
    SetClientWidth(100);
    // At 100 pixels, three bars at 40 each need 120, so C moves to a new row and the dock becomes
    // two rows, 52 pixels, tall.
    EXPECT_EQ("B A|C", Rows(Dock(0)));
    EXPECT_EQ(26, InFrame(pC).top) << "the new row comes after the old one";
    EXPECT_EQ(52, InFrame(Dock(0)).Height());

    // A lone bar that may not shrink keeps its row however short.
    Bars()->Remove(pA);
    Bars()->Remove(pB);
    // Clearing hide-wrap means C may not shrink, yet as the only bar in its row it stays there at
    // a width of 60.
    pC->SetFlags(0, xtpFlagHideWrap);
    SetClientWidth(60);
    EXPECT_EQ("C", Rows(Dock(0)));
}

TEST_F(DockBars, ABarDocksNearADockBarWithinTwentyPixelsOnly)
{
    const CRect rc(100, 100, 300, 120);
    struct Case {
        CPoint pt;
        BOOL bNear;
    };
    // The near zone is the dock rectangle grown by 20 on each side, with its outer edges excluded.
    // So x from 81 to 319 and y from 81 to 139 count, while 80, 320, 80 and 140 do not.
    const Case cases[] = {{{80, 110}, FALSE}, {{81, 110}, TRUE},  {{319, 110}, TRUE}, {{320, 110}, FALSE},
                          {{200, 80}, FALSE}, {{200, 81}, TRUE},  {{200, 139}, TRUE}, {{200, 140}, FALSE}};
    for (const Case& c : cases)
        EXPECT_EQ(c.bNear, CXTPCommandBars::IsNearDockBar(rc, c.pt)) << c.pt.x << ", " << c.pt.y;

    // Near the top and the left dock at once: the current dock wins, else the top.
    const CPoint ptCorner = ScreenOf(CPoint(5, 5));
    // The point (5,5) is near both the top and the left dock.
    EXPECT_EQ(Dock(0), Bars()->CanDock(ptCorner));
    EXPECT_EQ(Dock(2), Bars()->CanDock(ptCorner, Dock(2)));
    // A point far from every dock gives no dock.
    EXPECT_EQ(nullptr, Bars()->CanDock(ScreenOf(CPoint(300, 200))));
}

TEST_F(DockBars, ADraggedBarDocksAtTheSideUnderTheCursorOrFloats)
{
    CRect rcClient;
    frame->GetClientRect(&rcClient);
    struct Case {
        const char* name;
        CPoint ptTarget;
        DWORD dwRemove;
        XTPBarPosition expected;
    };
    // Each case drags a new top bar from (50,13), through (60,200), to the target. Clearing the
    // floating flag keeps the bar from floating, and clearing a side's flag keeps it off that
    // side, so such drags leave the bar on top.
    const Case cases[] = {
        {"left", {5, 200}, 0, xtpBarLeft},
        {"right", {rcClient.right - 5, 200}, 0, xtpBarRight},
        {"bottom", {300, rcClient.bottom - 5}, 0, xtpBarBottom},
        {"off the docks", {300, 200}, 0, xtpBarFloating},
        {"off the docks, may not float", {300, 200}, xtpFlagFloating, xtpBarTop},
        {"left, may not dock there", {5, 200}, xtpFlagAlignLeft | xtpFlagFloating, xtpBarTop},
    };
    for (const Case& c : cases) {
        FixedToolBar* pBar = AddBar("A", xtpBarTop);
        pBar->SetFlags(0, c.dwRemove);
        // The moves are queued before StartDrag, whose loop reads them and ends on the posted
        // button release.
        PostMoves({CPoint(60, 200), c.ptTarget});
        pBar->GetDragContext()->StartDrag(ScreenOf(CPoint(50, 13)));
        EXPECT_EQ(c.expected, pBar->GetPosition()) << c.name;
        // Only a floating bar has no dock bar.
        EXPECT_EQ(c.expected == xtpBarFloating, pBar->GetDockBar() == nullptr) << c.name;
        Bars()->Remove(pBar);
    }
}

TEST_F(DockBars, EscapeLeavesTheBarWhereTheLastMoveTookIt)
{
    FixedToolBar* pBar = AddBar("A", xtpBarTop);
    CXTPToolBarDragContext* pContext = pBar->GetDragContext();
    // This is the docked place recorded before the drag, kept to compare afterwards.
    const CRect rcDocked = pContext->m_rcMRUDockPos;
    // Escape, not a button release, ends this drag.
    PostMoves({CPoint(300, 200)}, WM_KEYDOWN, VK_ESCAPE);
    pContext->StartDrag(ScreenOf(CPoint(50, 13)));
    EXPECT_EQ(xtpBarFloating, pBar->GetPosition());
    CRect rcWindow;
    pBar->GetWindowRect(&rcWindow);
    // The floating window must hold the last cursor point, or the point one pixel above it.
    EXPECT_TRUE(rcWindow.PtInRect(ScreenOf(CPoint(300, 200)) + CSize(0, -1)) || rcWindow.PtInRect(ScreenOf(CPoint(300, 200))));
    // The floating place recorded is the window's top-left corner.
    EXPECT_EQ(rcWindow.TopLeft(), pContext->m_ptMRUFloatPos);
    EXPECT_EQ(rcDocked, pContext->m_rcMRUDockPos) << "the docked place is the one before the drag";
}

TEST_F(DockBars, ADragEndingFloatingKeepsTheDockedPlaceFromBeforeItNotThosePassed)
{
    FixedToolBar* pBar = AddBar("A", xtpBarTop);
    CXTPToolBarDragContext* pContext = pBar->GetDragContext();
    const CRect rcDocked = pContext->m_rcMRUDockPos;
    // The drag passes over the left dock before it ends off the docks.
    PostMoves({CPoint(5, 200), CPoint(300, 200)});
    pContext->StartDrag(ScreenOf(CPoint(50, 13)));
    ASSERT_EQ(xtpBarFloating, pBar->GetPosition());
    // Passing the left dock overwrote neither the recorded dock position nor its rectangle.
    EXPECT_EQ(static_cast<int>(xtpBarTop), pContext->m_nMRUDockPosition);
    EXPECT_EQ(rcDocked, pContext->m_rcMRUDockPos);
}

TEST_F(DockBars, ADragDoesNothingWhileAnotherWindowHasTheCapture)
{
    FixedToolBar* pBar = AddBar("A", xtpBarTop);
    // With the frame holding the capture, StartDrag must leave the bar where it is, despite the
    // queued move.
    frame->SetCapture();
    PostMoves({CPoint(300, 200)});
    pBar->GetDragContext()->StartDrag(ScreenOf(CPoint(50, 13)));
    ::ReleaseCapture();
    EXPECT_EQ(xtpBarTop, pBar->GetPosition());
}

TEST_F(DockBars, DoubleClickFloatsAtTheDockedPlaceAndDocksBackWhereTheBarWas)
{
    FixedToolBar* pBar = AddBar("A", xtpBarTop);
    CXTPToolBarDragContext* pContext = pBar->GetDragContext();
    PostMoves({CPoint(5, 200)});
    // The bar is first docked on the left, so the docked place differs from the top.
    pContext->StartDrag(ScreenOf(CPoint(50, 13)));
    frame->RecalcLayout();
    ASSERT_EQ(xtpBarLeft, pBar->GetPosition());
    const CRect rcDocked = InFrame(pBar);

    Bars()->GetOptions()->m_bDblClickFloat = FALSE;
    // With double-click floating off, ToggleDocking returns FALSE and the bar stays docked.
    EXPECT_FALSE(pContext->ToggleDocking());
    EXPECT_EQ(xtpBarLeft, pBar->GetPosition());

    Bars()->GetOptions()->m_bDblClickFloat = TRUE;
    EXPECT_TRUE(pContext->ToggleDocking());
    EXPECT_EQ(xtpBarFloating, pBar->GetPosition());
    CRect rcFloating;
    pBar->GetWindowRect(&rcFloating);
    // A bar that has never floated floats at its docked place on screen.
    EXPECT_EQ(ScreenOf(rcDocked.TopLeft()), rcFloating.TopLeft()) << "never floated: at the docked place";

    // Toggling again docks the bar back at the same place on the left.
    EXPECT_TRUE(pContext->ToggleDocking());
    EXPECT_EQ(xtpBarLeft, pBar->GetPosition());
    EXPECT_EQ(rcDocked, InFrame(pBar));
}

TEST_F(DockBars, ResizingAFloatingBarFromItsLeftBorderKeepsItsRightEdge)
{
    FixedToolBar* pBar = AddBar("A", xtpBarTop);
    // The bar is floated, and its window is then fixed at 100 x 26 at (200,200) in frame client
    // terms.
    Bars()->FloatCommandBar(pBar);
    const CRect rcStart(ScreenOf(CPoint(200, 200)), CSize(100, 26));
    pBar->SetWindowPos(nullptr, rcStart.left, rcStart.top, rcStart.Width(), rcStart.Height(), SWP_NOZORDER);
    PostMoves({CPoint(190, 210), CPoint(170, 210)});
    // Moves to x 190, then 170, drag the left border 30 pixels left of 200. The left edge moves
    // 30, the right edge stays, and the new width of 130 becomes the MRU width.
    pBar->GetDragContext()->StartResize(HTLEFT, ScreenOf(CPoint(200, 210)));
    CRect rc;
    pBar->GetWindowRect(&rc);
    EXPECT_EQ(rcStart.right, rc.right);
    EXPECT_EQ(rcStart.left - 30, rc.left);
    EXPECT_EQ(130, pBar->GetMRUWidth());
}

TEST_F(DockBars, ALayoutRepaintsOnlyTheBarsItResizedOrRearranged)
{
    // Each bar gets eight buttons, so a narrow frame forces them to hide some.
    const UINT ids[] = {2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008};
    std::vector<CountingToolBar*> bars;
    for (const char* lpszName : {"A", "B"}) {
        auto* pBar = static_cast<CountingToolBar*>(Bars()->Add(lpszName, xtpBarTop, RUNTIME_CLASS(CountingToolBar)));
        pBar->SetButtons(ids, 8);
        bars.push_back(pBar);
    }
    // Paints at once and returns each bar's paint count since the last call, resetting the counts.
    auto paintNow = [&] {
        frame->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        std::vector<int> paints;
        for (CountingToolBar* pBar : bars) {
            paints.push_back(pBar->m_nPaints);
            pBar->m_nPaints = 0;
        }
        return paints;
    };
    frame->RecalcLayout();
    // The first paint after adding the bars is not checked; it only resets the counters.
    paintNow();

    // The same layout again: nothing moved, nothing paints.
    frame->RecalcLayout();
    EXPECT_EQ(std::vector<int>({0, 0}), paintNow());
    // Too narrow: both bars hide buttons behind their expand buttons and paint again.
    SetClientWidth(120);
    // At 120 pixels, each bar hides buttons, and A's last button, index 7, is marked hide-wrap.
    EXPECT_EQ(std::vector<int>({1, 1}), paintNow());
    EXPECT_EQ(static_cast<DWORD>(xtpHideWrap), bars[0]->GetControl(7)->GetHideFlags());
}

TEST_F(DockBars, ARebarOfTheFrameTakesItsCustomToolbarsAsBands)
{
    CXTPReBar rebar;
    ASSERT_TRUE(rebar.Create(frame));
    CXTPToolBar* pBar = Bars()->AddCustomBar("Custom", 601);
    ASSERT_NE(nullptr, pBar);
    ASSERT_EQ(1, rebar.GetBandCount());
    EXPECT_EQ(pBar, rebar.GetToolBar(0));
    EXPECT_EQ(0, rebar.FindBand(pBar));
    EXPECT_EQ(nullptr, pBar->GetDockBar()) << "out of its dock bar";
    EXPECT_EQ(rebar.GetSafeHwnd(), ::GetParent(pBar->GetSafeHwnd()));
    REBARBANDINFOA band = {};
    band.cbSize = sizeof(band);
    band.fMask = RBBIM_ID;
    // RBBIM_ID reads the band's id, which must be the custom bar's id, 601.
    rebar.SendMessage(RB_GETBANDINFOA, 0, reinterpret_cast<LPARAM>(&band));
    EXPECT_EQ(601u, band.wID);

    // Removing the bar also removes its band, so FindBand then returns -1.
    Bars()->Remove(pBar);
    EXPECT_EQ(0, rebar.GetBandCount());
    EXPECT_EQ(-1, rebar.FindBand(pBar));
    rebar.DestroyWindow();
}

TEST_F(DockBars, AToolbarFollowsTheLengthItsBandGivesIt)
{
    CXTPReBar rebar;
    ASSERT_TRUE(rebar.Create(frame));
    CXTPToolBar* pBar = Bars()->Add("Banded", xtpBarTop);
    const UINT ids[] = {2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008};
    pBar->SetButtons(ids, 8);
    // RBBS_BREAK puts the band on a line of its own, and RBBS_GRIPPERALWAYS always shows its
    // gripper.
    ASSERT_TRUE(rebar.AddToolBar(pBar, RBBS_BREAK | RBBS_GRIPPERALWAYS));
    // The band may shrink below its toolbar's length.
    REBARBANDINFOA band = {};
    band.cbSize = sizeof(band);
    band.fMask = RBBIM_CHILDSIZE;
    rebar.SendMessage(RB_GETBANDINFOA, 0, reinterpret_cast<LPARAM>(&band));
    // A minimum child size of 30 lets the band, and so the toolbar, grow shorter than its buttons.
    band.cxMinChild = 30;
    rebar.SendMessage(RB_SETBANDINFOA, 0, reinterpret_cast<LPARAM>(&band));
    // Counts the buttons marked hide-wrap.
    auto hidden = [&] {
        int n = 0;
        for (int i = 0; i < 8; i++)
            n += pBar->GetControl(i)->GetHideFlags() == xtpHideWrap;
        return n;
    };

    SetClientWidth(120);
    // The band's new length reaches the toolbar through messages, so the test waits until the
    // counted state changes.
    PumpUntil([&] { return hidden() > 0; });
    EXPECT_GT(hidden(), 0) << "the buttons past the band's end wait in the expand popup";
    EXPECT_EQ(static_cast<DWORD>(xtpHideWrap), pBar->GetControl(7)->GetHideFlags());
    SetClientWidth(600);
    PumpUntil([&] { return hidden() == 0; });
    EXPECT_EQ(0, hidden()) << "with room again they come back";
    Bars()->Remove(pBar);
    rebar.DestroyWindow();
}

TEST_F(DockBars, TheExpandPopupGathersTheHiddenButtonsAndTheBarsOfItsRow)
{
    const UINT idsA[] = {2001, 2002, 2003};
    const UINT idsB[] = {2101, 2102};
    CXTPToolBar* pA = Bars()->Add("A", xtpBarTop);
    CXTPToolBar* pB = Bars()->Add("B", xtpBarLeft);
    CXTPToolBar* pC = Bars()->Add("C", xtpBarTop);  // a row of its own
    pA->SetButtons(idsA, 3);
    pB->SetButtons(idsB, 2);
    pC->SetButtons(idsA, 3);
    frame->RecalcLayout();
    CRect rc;
    pA->GetWindowRect(&rc);
    rc.OffsetRect(30, 0);
    // B joins A's row, while C keeps its own row.
    Bars()->DockCommandBar(pB, rc, Dock(0));
    frame->RecalcLayout();
    ASSERT_EQ("B A|C", Rows(Dock(0)));
    // One button of each bar is marked hidden.
    for (CXTPControl* pControl : {pA->GetControl(2), pB->GetControl(1), pC->GetControl(0)})
        pControl->SetHideFlags(xtpHideWrap);

    CXTPPopupBar* pPopup = CXTPPopupBar::CreatePopupBar(Bars());
    // A's expand popup lists its own hidden button 2003, then B's 2102 from the same row, and last
    // an entry with id 0 that carries the row's bars. C's hidden button, on another row, is not
    // listed.
    pA->FillExpandPopup(pPopup);
    std::vector<int> ids;
    for (int i = 0; i < pPopup->GetControlCount(); i++)
        ids.push_back(pPopup->GetControl(i)->GetID());
    EXPECT_EQ(std::vector<int>({2003, 2102, 0}), ids) << "its own hidden button first, then its row's";
    // That last entry's command bar holds one control per bar in the row, captioned B and then A.
    CXTPCommandBar* pBars = pPopup->GetControl(2)->GetCommandBar();
    ASSERT_NE(nullptr, pBars);
    std::vector<std::string> captions;
    for (int i = 0; i < pBars->GetControlCount(); i++)
        captions.push_back(static_cast<const char*>(pBars->GetControl(i)->GetCaption()));
    EXPECT_EQ(std::vector<std::string>({"B", "A"}), captions);
    // The popup was created here, so it is released here.
    pPopup->InternalRelease();
}

// The captions of the popups the frame hears opening.
std::vector<std::string> g_openedMenu;
// A WH_CALLWNDPROC hook. Each WM_CMDBARS_INITPOPUP sent in the thread carries the popup in lParam,
// and the hook records the popup's control captions.
LRESULT CALLBACK RecordOpenedMenu(int nCode, WPARAM wParam, LPARAM lParam)
{
    const auto* pInfo = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && pInfo->message == WM_CMDBARS_INITPOPUP) {
        auto* pPopup = reinterpret_cast<CXTPCommandBar*>(pInfo->lParam);
        for (int i = 0; i < pPopup->GetControlCount(); i++)
            g_openedMenu.push_back(static_cast<const char*>(pPopup->GetControl(i)->GetCaption()));
    }
    // Passes each message on to any other hooks.
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

TEST_F(DockBars, ARightClickBesideTheBarsShowsTheToolbarsMenu)
{
    AddBar("Standard", xtpBarTop);
    AddBar("Format", xtpBarBottom);
    g_openedMenu.clear();
    // The hook covers messages sent in this thread only, which is where the popup's init message
    // is sent.
    HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, RecordOpenedMenu, nullptr, ::GetCurrentThreadId());
    // The menu runs until the Escape waiting for it.
    SendKey(VK_ESCAPE);
    SendKey(VK_ESCAPE, TRUE);
    const CRect rcTop = InFrame(Dock(0));
    // A right click 5 pixels from the top dock's right end, past the bar, opens the toolbars menu.
    // The menu lists both bars, the top one and the bottom one.
    Dock(0)->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(rcTop.Width() - 5, 5));
    ::UnhookWindowsHookEx(hHook);
    EXPECT_EQ(std::vector<std::string>({"Standard", "Format"}), g_openedMenu);
}

TEST(ToolBarDragContext, ResizedWindowsKeepTheBorderOppositeTheDraggedOne)
{
    const CRect rc(100, 100, 200, 130);
    // ResizeFromBorder gives the rectangle its new size and keeps the border opposite the dragged
    // one. Dragging the left border to a width of 130 keeps the right edge at 200, so the left
    // edge becomes 70.
    EXPECT_EQ(CRect(70, 100, 200, 130), CXTPToolBarDragContext::ResizeFromBorder(rc, HTLEFT, CSize(130, 30)));
    EXPECT_EQ(CRect(100, 100, 230, 130), CXTPToolBarDragContext::ResizeFromBorder(rc, HTRIGHT, CSize(130, 30)));
    EXPECT_EQ(CRect(100, 80, 200, 130), CXTPToolBarDragContext::ResizeFromBorder(rc, HTTOP, CSize(100, 50)));
    EXPECT_EQ(CRect(100, 100, 200, 150), CXTPToolBarDragContext::ResizeFromBorder(rc, HTBOTTOM, CSize(100, 50)));

    // MoveToContain keeps the size and shifts the rectangle only for a point outside it. The point
    // (90,110) puts the left edge at 90, and (210,135) puts the right edge at 210 and the bottom
    // at 135.
    EXPECT_EQ(CRect(100, 100, 200, 130), CXTPToolBarDragContext::MoveToContain(rc, CPoint(150, 110)));
    EXPECT_EQ(CRect(90, 100, 190, 130), CXTPToolBarDragContext::MoveToContain(rc, CPoint(90, 110)));
    EXPECT_EQ(CRect(110, 105, 210, 135), CXTPToolBarDragContext::MoveToContain(rc, CPoint(210, 135)));
}

}  // namespace
