// Auto-hide panels and slide-out windows on a real manager: hiding from the pane menu's call,
// two rows per side, hover against click, the slide back reversed by a return, the limits of
// the resized edge, the ghost resize, a quit message taken during a live resize, OLE data
// dragged over tabs, docking a slid-out group back by real clicks (not one whose pane may not
// hide), one pane of it docked back, the slide-out's size, also after the user resized it, and
// the group's pin docked, floating and slid out.
#include "CXTPDockingPaneAutoHidePanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COleDropTarget.h"
#include "CXTPDockingPaneAutoHideWnd.h"
#include "CXTPDockingPaneLayout.h"
#include "CXTPDockingPanePaintManager.h"
#include "CXTPTabAppearance.h"
#include "CXTPTabManagerItem.h"
#include "CXTPTabPaintManager.h"
#include "ManagerSite.h"

namespace {

CXTPDockingPaneAutoHidePanel* PanelOf(ManagerSite& site, int nDirection)
{
    return static_cast<CXTPDockingPaneAutoHidePanel*>(site.manager.m_pLayout->m_pAutoHidePanels[nDirection]);
}

// The middle of a pane's tab in its panel (panel client coordinates).
CPoint TabOf(CXTPDockingPaneAutoHidePanel* pPanel, CXTPDockingPane* pPane)
{
    for (CXTPDockingPaneAutoHideTabGroup* pRow : pPanel->m_arrTabGroups)
        for (int i = 0; i < pRow->GetItemCount(); ++i)
            if (pRow->GetItem(i)->GetData() == reinterpret_cast<DWORD_PTR>(pPane))
                return pRow->GetItem(i)->GetRect().CenterPoint();
    return CPoint(-1, -1);
}

// Counts the slide-out windows among the children of a frame.
BOOL CALLBACK CountSlideOut(HWND hWnd, LPARAM lParam)
{
    auto* pWnd = dynamic_cast<CXTPDockingPaneAutoHideWnd*>(CWnd::FromHandlePermanent(hWnd));
    *reinterpret_cast<int*>(lParam) += pWnd != nullptr;
    return TRUE;
}

// The class view's group and a third pane's group hidden at the left.
struct HiddenSite : ManagerSite {
    HiddenSite()
    {
        tools = manager.CreatePane(300, CRect(0, 0, 180, 140), DPD_LEFT);
        tools->SetTitle("Tools\nTools");
        Layout();
        manager.ToggleAutoHide(classView);
        manager.ToggleAutoHide(tools);
        Layout();
        panel = PanelOf(*this, DPD_LEFT);
    }
    LPARAM At(CPoint pt) { return MAKELPARAM(pt.x, pt.y); }
    CXTPDockingPaneAutoHideWnd* Open(CXTPDockingPane* pPane)
    {
        panel->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(TabOf(panel, pPane)));
        return panel->m_pActiveWnd;
    }
    CXTPDockingPane* tools = nullptr;
    CXTPDockingPaneAutoHidePanel* panel = nullptr;
};

}  // namespace

TEST(DockingPaneAutoHidePanel, TheMenusAutoHideMovesTheGroupToItsSide)
{
    ManagerSite site;
    CXTPDockingPaneTabbedContainer* pGroup = ManagerSite::GroupOf(site.classView);
    site.manager.ToggleAutoHide(site.classView);
    site.Layout();
    CXTPDockingPaneAutoHidePanel* pPanel = PanelOf(site, DPD_LEFT);
    ASSERT_NE(pPanel, nullptr);
    EXPECT_TRUE(site.classView->IsHidden());
    EXPECT_TRUE(site.explorer->IsHidden()) << "the whole group hides";
    EXPECT_FALSE(site.output->IsHidden());
    EXPECT_NE(ManagerSite::GroupOf(site.classView), pGroup);
    EXPECT_FALSE(site.manager.GetTopContainer()->ContainsPane(site.classView));
    EXPECT_TRUE(pPanel->IsWindowVisible());
    CRect rcPanel;
    pPanel->GetWindowRect(&rcPanel);
    EXPECT_EQ(rcPanel.Width(), pPanel->GetPanelThickness());
    CRect rcClient = site.ClientRect();
    EXPECT_EQ(rcClient.left, rcPanel.right) << "the docked tree starts beside the strip";

    site.manager.ToggleAutoHide(site.output);
    site.Layout();
    ASSERT_NE(PanelOf(site, DPD_BOTTOM), nullptr);
    EXPECT_TRUE(site.output->IsHidden());
}

TEST(DockingPaneAutoHidePanel, TwoGroupsGiveTwoRowsEightAndTheMarginsApart)
{
    HiddenSite site;
    ASSERT_NE(site.panel, nullptr);
    ASSERT_EQ(site.panel->m_arrTabGroups.size(), 2u);
    CXTPDockingPaneAutoHideTabGroup* pFirst = site.panel->m_arrTabGroups[0];
    CXTPDockingPaneAutoHideTabGroup* pSecond = site.panel->m_arrTabGroups[1];
    EXPECT_EQ(pFirst->GetItemCount(), 2);
    EXPECT_EQ(pSecond->GetItemCount(), 1);
    const CRect m = site.manager.GetPaintManager()->GetAutoHidePanelPaintManager()->GetAppearanceSet()->GetHeaderMargin();
    EXPECT_EQ(pSecond->m_rcGroup.top, pFirst->m_rcGroup.top + pFirst->GetItemsLength() + m.left + m.right + 8);
    EXPECT_EQ(pFirst->GetPosition(), 3) << "a left panel's tabs stand on their right";
    for (CXTPDockingPaneAutoHideTabGroup* pRow : site.panel->m_arrTabGroups)
        EXPECT_EQ(pRow->FindNavigateButton(0)->GetFlags(), xtpTabNavigateButtonNone);
}

TEST(DockingPaneAutoHidePanel, WithATopPanelShowingTabsTheSideRowsStartBelowIt)
{
    HiddenSite site;
    ASSERT_FALSE(site.panel->m_arrTabGroups.empty());
    const int nTop = site.panel->m_arrTabGroups[0]->m_rcGroup.top;
    CXTPDockingPane* pTop = site.manager.CreatePane(301, CRect(0, 0, 100, 80), DPD_TOP);
    pTop->SetTitle("Top\nTop");
    site.Layout();
    site.manager.ToggleAutoHide(pTop);
    site.Layout();
    ASSERT_NE(PanelOf(site, DPD_TOP), nullptr);
    ASSERT_FALSE(site.panel->m_arrTabGroups.empty());
    EXPECT_EQ(site.panel->m_arrTabGroups[0]->m_rcGroup.top, nTop + site.panel->GetPanelThickness());
}

// The slid-out window's 4-pixel edge on its open side: lines in the paint manager's colours,
// counted from that side, over the window's own fill.
TEST(DockingPaneAutoHidePanel, TheSlideOutsOpenEdgeHasItsLines)
{
    struct Case {
        XTPDockingPaneDirection nDirection;
        int colours[4];  // the line at the open side first, then inwards
    };
    const Case cases[] = {
        {DPD_LEFT, {18, 16, 51, 51}},
        {DPD_RIGHT, {51, 20, 51, 51}},
        {DPD_TOP, {18, 16, 51, 51}},
        {DPD_BOTTOM, {51, 20, 51, 51}},
    };
    for (const Case& c : cases) {
        ManagerSite site;
        CXTPDockingPane* pPane = site.manager.CreatePane(300, CRect(0, 0, 160, 120), c.nDirection);
        pPane->SetTitle("Tools\nTools");
        site.Layout();
        site.manager.ToggleAutoHide(pPane);
        site.Layout();
        CXTPDockingPaneAutoHidePanel* pPanel = PanelOf(site, c.nDirection);
        ASSERT_NE(pPanel, nullptr) << c.nDirection;
        const CPoint ptTab = TabOf(pPanel, pPane);
        pPanel->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptTab.x, ptTab.y));
        CXTPDockingPaneAutoHideWnd* pWnd = pPanel->m_pActiveWnd;
        ASSERT_NE(pWnd, nullptr) << c.nDirection;
        for (int i = 0; i < pWnd->m_nStepCount; ++i)
            pWnd->SendMessage(WM_TIMER, CXTPDockingPaneAutoHideWnd::kTimerSlideOut, 0);
        pWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump();

        CRect rc;
        pWnd->GetClientRect(&rc);
        const CPoint ptMiddle = rc.CenterPoint();
        const HDC hDC = ::GetDC(pWnd->GetSafeHwnd());
        for (int i = 0; i < 4; i++) {
            CPoint pt = ptMiddle;
            switch (c.nDirection) {
            case DPD_LEFT: pt.x = rc.right - 1 - i; break;
            case DPD_RIGHT: pt.x = rc.left + i; break;
            case DPD_TOP: pt.y = rc.bottom - 1 - i; break;
            default: pt.y = rc.top + i; break;
            }
            EXPECT_EQ(site.manager.GetPaintManager()->GetColor(c.colours[i]), ::GetPixel(hDC, pt.x, pt.y))
                << "side " << c.nDirection << ", line " << i << " from the open side";
        }
        ::ReleaseDC(pWnd->GetSafeHwnd(), hDC);
    }
}

TEST(DockingPaneAutoHidePanel, ClickingTheShownPanesTabOnlyFocusesIt)
{
    HiddenSite site;
    CXTPDockingPaneAutoHideWnd* pWnd = site.Open(site.tools);
    ASSERT_NE(pWnd, nullptr);
    const HWND hWnd = pWnd->GetSafeHwnd();
    ASSERT_EQ(site.frame.Count(DPA_EXPANDING), 1);
    CXTPDockingPaneAutoHideWnd* pAgain = site.Open(site.tools);
    ASSERT_NE(pAgain, nullptr);
    EXPECT_EQ(pAgain->GetSafeHwnd(), hWnd);
    EXPECT_EQ(site.frame.Count(DPA_EXPANDING), 1) << "no second slide-out";
}

TEST(DockingPaneAutoHidePanel, HoverOpensNothingWhileTheFrameIsInactiveAClickDoes)
{
    HiddenSite site;
    HWND hOther = ::CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 900, 100, 100, 100, nullptr, nullptr,
                                    nullptr, nullptr);
    ::SetActiveWindow(hOther);
    ::SetForegroundWindow(hOther);
    Pump();
    ASSERT_NE(::GetActiveWindow(), site.frame.GetSafeHwnd());
    site.panel->SendMessage(WM_MOUSEHOVER, 0, site.At(TabOf(site.panel, site.classView)));
    EXPECT_EQ(site.panel->m_pActiveWnd, nullptr);
    CXTPDockingPaneAutoHideWnd* pWnd = site.Open(site.classView);
    ASSERT_NE(pWnd, nullptr);
    EXPECT_EQ(pWnd->m_pGroup, ManagerSite::GroupOf(site.classView));
    EXPECT_EQ(site.frame.Count(DPA_EXPANDING), 1);
    ::DestroyWindow(hOther);

    // Active, pointing at the other row's tab slides that group out instead.
    ::SetActiveWindow(site.frame.GetSafeHwnd());
    site.panel->SendMessage(WM_MOUSEHOVER, 0, site.At(TabOf(site.panel, site.tools)));
    ASSERT_NE(site.panel->m_pActiveWnd, nullptr);
    EXPECT_EQ(site.panel->m_pActiveWnd->m_pGroup, ManagerSite::GroupOf(site.tools));
    Pump();
}

// The panel's row picks the pane of a slid-out group: the group shows no tab row of its own,
// and its pane takes the room the row would have had. Docked, the same group shows its row.
TEST(DockingPaneAutoHidePanel, ASlidOutGroupOfTwoShowsNoTabRow)
{
    ManagerSite site;
    CXTPDockingPaneTabbedContainer* pDocked = ManagerSite::GroupOf(site.classView);
    ASSERT_EQ(pDocked->m_lstPanes.size(), 2u);
    EXPECT_TRUE(pDocked->IsTabsVisible()) << "docked";
    site.manager.ToggleAutoHide(site.classView);
    site.Layout();
    CXTPDockingPaneAutoHidePanel* pPanel = PanelOf(site, DPD_LEFT);
    ASSERT_NE(pPanel, nullptr);
    const CPoint ptTab = TabOf(pPanel, site.classView);
    pPanel->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptTab.x, ptTab.y));
    CXTPDockingPaneAutoHideWnd* pWnd = pPanel->m_pActiveWnd;
    ASSERT_NE(pWnd, nullptr);
    pWnd->RecalcLayout();
    CXTPDockingPaneTabbedContainer* pHidden = ManagerSite::GroupOf(site.classView);
    ASSERT_EQ(pHidden->m_lstPanes.size(), 2u);
    EXPECT_FALSE(pHidden->IsTabsVisible()) << "slid out";

    CRect rcGroup;
    ::GetClientRect(pHidden->GetPaneHwnd(), &rcGroup);
    CRect rcPane;
    ::GetWindowRect(site.classView->GetChild(), &rcPane);
    ::MapWindowPoints(nullptr, pHidden->GetPaneHwnd(), reinterpret_cast<POINT*>(&rcPane), 2);
    EXPECT_GT(rcPane.bottom, rcGroup.bottom - site.manager.GetPaintManager()->GetTabsHeight())
        << "the pane reaches into where the row would be";
    EXPECT_EQ(pHidden->HitTest(CPoint(rcPane.left + 4, rcPane.bottom - 2)), -1);
    Pump();
}

// With one group's window open, showing the selected pane of the other row opens that row.
TEST(DockingPaneAutoHidePanel, ShowPaneOpensAPaneOfAnotherRow)
{
    HiddenSite site;
    ASSERT_NE(site.Open(site.classView), nullptr);
    ASSERT_EQ(ManagerSite::GroupOf(site.tools)->GetSelectedPane(), site.tools);
    site.manager.ShowPane(site.tools);
    ASSERT_NE(site.panel->m_pActiveWnd, nullptr);
    EXPECT_EQ(site.panel->m_pActiveWnd->m_pGroup, ManagerSite::GroupOf(site.tools));
    EXPECT_TRUE(site.tools->IsFocus());
    Pump();
}

TEST(DockingPaneAutoHidePanel, PointerReturnReversesTheSlideBack)
{
    HiddenSite site;
    CXTPDockingPaneAutoHideWnd* pWnd = site.Open(site.tools);
    ASSERT_NE(pWnd, nullptr);
    const HWND hWnd = pWnd->GetSafeHwnd();
    for (int i = 0; i < 8; ++i)
        pWnd->SendMessage(WM_TIMER, CXTPDockingPaneAutoHideWnd::kTimerSlideOut, 0);
    EXPECT_EQ(pWnd->m_nStep, pWnd->m_nStepCount - 1);
    EXPECT_EQ(site.frame.Count(DPA_EXPANDED), 1);
    CRect rcFull;
    pWnd->GetWindowRect(&rcFull);

    // Pointed at once, then away from it with the focus elsewhere: six checks, then it
    // slides back.
    ::SetCursorPos(rcFull.left + 5, rcFull.top + 5);
    pWnd->SendMessage(WM_TIMER, CXTPDockingPaneAutoHideWnd::kTimerCheck, 0);
    ::SetCursorPos(rcFull.right + 200, rcFull.bottom - 5);
    ::SetFocus(site.frame.GetSafeHwnd());
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(pWnd->m_bSlidingBack) << i;
        pWnd->SendMessage(WM_TIMER, CXTPDockingPaneAutoHideWnd::kTimerCheck, 0);
    }
    ASSERT_TRUE(pWnd->m_bSlidingBack);
    pWnd->SendMessage(WM_TIMER, CXTPDockingPaneAutoHideWnd::kTimerSlideBack, 0);
    pWnd->SendMessage(WM_TIMER, CXTPDockingPaneAutoHideWnd::kTimerSlideBack, 0);
    const int nStep = pWnd->m_nStep;
    EXPECT_EQ(nStep, pWnd->m_nStepCount - 3);

    // Back on it: the slide reverses and goes out again.
    ::SetCursorPos(rcFull.left + 5, rcFull.top + 5);
    pWnd->SendMessage(WM_TIMER, CXTPDockingPaneAutoHideWnd::kTimerCheck, 0);
    EXPECT_FALSE(pWnd->m_bSlidingBack);
    pWnd->SendMessage(WM_TIMER, CXTPDockingPaneAutoHideWnd::kTimerSlideOut, 0);
    EXPECT_EQ(pWnd->m_nStep, nStep + 1);

    // Away again until it has slid all the way back: it closes.
    ::SetCursorPos(rcFull.right + 200, rcFull.bottom - 5);
    for (int i = 0; i < 6; ++i)
        pWnd->SendMessage(WM_TIMER, CXTPDockingPaneAutoHideWnd::kTimerCheck, 0);
    ASSERT_TRUE(pWnd->m_bSlidingBack);
    for (int i = 0; i <= nStep + 1 && ::IsWindow(hWnd) && site.panel->m_pActiveWnd; ++i)
        pWnd->SendMessage(WM_TIMER, CXTPDockingPaneAutoHideWnd::kTimerSlideBack, 0);
    EXPECT_EQ(site.panel->m_pActiveWnd, nullptr);
    EXPECT_EQ(site.frame.Count(DPA_COLLAPSED), 1);
    Pump();
    EXPECT_FALSE(::IsWindow(hWnd));
}

TEST(DockingPaneAutoHidePanel, ResizedEdgeStaysTwentySixPixelsOrTheMinimumFromEitherSide)
{
    for (LONG nMinWidth : {0L, 150L}) {
        HiddenSite site;
        site.tools->SetMinTrackSize({nMinWidth, 0});
        CXTPDockingPaneAutoHideWnd* pWnd = site.Open(site.tools);
        ASSERT_NE(pWnd, nullptr);
        const CRect T = site.manager.GetTopContainer()->GetScreenRect();
        MINMAXINFO mmi;
        pWnd->GetMinMaxInfo(&mmi, FALSE);
        CRect rcLimit, rcEdge;
        ASSERT_TRUE(pWnd->GetResizeRects(rcLimit, rcEdge));
        EXPECT_EQ(rcLimit.left, T.left + std::max<LONG>(mmi.ptMinTrackSize.x, 26)) << nMinWidth;
        EXPECT_EQ(rcLimit.right, T.right - 26) << nMinWidth;
        EXPECT_EQ(rcEdge.Width(), 4);
        if (nMinWidth)
            EXPECT_GE(rcLimit.left, T.left + 150);
        else
            EXPECT_EQ(rcLimit.left, T.left + 26);
    }
}

// The live resize loop takes the application's quit message: it must go back to the queue.
TEST(DockingPaneAutoHidePanel, QuitDuringALiveResizeIsPostedAgain)
{
    HiddenSite site;
    site.manager.m_bGhostSplitter = FALSE;
    CXTPDockingPaneAutoHideWnd* pWnd = site.Open(site.tools);
    ASSERT_NE(pWnd, nullptr);
    for (int i = 0; i < 8; ++i)
        pWnd->SendMessage(WM_TIMER, CXTPDockingPaneAutoHideWnd::kTimerSlideOut, 0);
    CRect rcClient;
    pWnd->GetClientRect(&rcClient);
    Pump();
    ::PostQuitMessage(7);
    pWnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rcClient.right - 2, rcClient.top + 20));
    EXPECT_FALSE(pWnd->m_bResizing);
    EXPECT_EQ(::GetCapture(), nullptr);
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

// The ghost bar of a resize follows the pointer, wherever the window lies on the screen.
TEST(DockingPaneAutoHidePanel, TheGhostResizeFollowsThePointer)
{
    HiddenSite site;
    ASSERT_TRUE(site.manager.IsGhostSplitter());
    CXTPDockingPaneAutoHideWnd* pWnd = site.Open(site.tools);
    ASSERT_NE(pWnd, nullptr);
    for (int i = 0; i < 8; ++i)
        pWnd->SendMessage(WM_TIMER, CXTPDockingPaneAutoHideWnd::kTimerSlideOut, 0);
    CPoint origin(0, 0);
    pWnd->ClientToScreen(&origin);
    ASSERT_GT(origin.x, 10) << "the window must lie away from the screen's edge for the check";
    CRect rcBefore, rcClient;
    pWnd->GetWindowRect(&rcBefore);
    pWnd->GetClientRect(&rcClient);
    Pump();
    const CPoint press(rcClient.right - 2, rcClient.top + 20);
    ::PostMessageA(pWnd->GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(press.x + 30, press.y));
    ::PostMessageA(pWnd->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(press.x + 30, press.y));
    pWnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    CRect rcAfter;
    pWnd->GetWindowRect(&rcAfter);
    EXPECT_NEAR(rcBefore.Width() + 30, rcAfter.Width(), 2);
}

// OLE data dragged over a tab opens its pane without the focus, also while the frame is
// inactive; the panel never takes the data.
TEST(DockingPaneAutoHidePanel, DataDraggedOverATabOpensItsPaneAndIsNeverTaken)
{
    HiddenSite site;
    ::SetFocus(site.frame.GetSafeHwnd());
    HWND hOther = ::CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 900, 100, 100, 100, nullptr, nullptr,
                                    nullptr, nullptr);
    ::SetActiveWindow(hOther);
    Pump();
    const HWND hFocus = ::GetFocus();
    IDropTarget* pTarget = site.panel->m_pDropTarget->GetDropTarget();
    auto screen = [&](CXTPDockingPane* pPane) {
        CPoint pt = TabOf(site.panel, pPane);
        site.panel->ClientToScreen(&pt);
        return POINTL{pt.x, pt.y};
    };
    const DWORD kOffered = DROPEFFECT_COPY | DROPEFFECT_MOVE;

    DWORD dwEffect = kOffered;
    ASSERT_EQ(pTarget->DragEnter(nullptr, MK_LBUTTON, screen(site.classView), &dwEffect), S_OK)
        << "the panel is registered";
    EXPECT_EQ(dwEffect, static_cast<DWORD>(DROPEFFECT_NONE));
    CXTPDockingPaneAutoHideWnd* pFirst = site.panel->m_pActiveWnd;
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->m_pGroup->GetSelectedPane(), site.classView);
    EXPECT_EQ(::GetFocus(), hFocus);

    struct Step {
        CXTPDockingPane* pPane;  // whose tab the data is over; null: beside the tabs
        CXTPDockingPane* pShown;
        int nExpanding, nCollapsed;
    } steps[] = {
        {site.classView, site.classView, 1, 0},  // already shown: left open
        {site.explorer, site.explorer, 2, 1},    // its group's other pane
        {site.tools, site.tools, 3, 2},          // the other row
        {nullptr, site.tools, 3, 2},
    };
    for (const Step& step : steps) {
        dwEffect = kOffered;
        POINTL pt = {0, 0};
        if (step.pPane) {
            pt = screen(step.pPane);
        } else {
            CRect rc;
            site.panel->GetWindowRect(&rc);
            pt = {rc.left + 2, rc.bottom - 2};
        }
        EXPECT_EQ(pTarget->DragOver(MK_LBUTTON, pt, &dwEffect), S_OK);
        EXPECT_EQ(dwEffect, static_cast<DWORD>(DROPEFFECT_NONE));
        ASSERT_NE(site.panel->m_pActiveWnd, nullptr);
        EXPECT_EQ(site.panel->m_pActiveWnd->m_pGroup->GetSelectedPane(), step.pShown);
        EXPECT_EQ(site.frame.Count(DPA_EXPANDING), step.nExpanding);
        EXPECT_EQ(site.frame.Count(DPA_COLLAPSED), step.nCollapsed);
        EXPECT_EQ(::GetFocus(), hFocus);
    }
    dwEffect = kOffered;
    EXPECT_EQ(pTarget->Drop(nullptr, MK_LBUTTON, screen(site.classView), &dwEffect), S_OK);
    EXPECT_EQ(dwEffect, static_cast<DWORD>(DROPEFFECT_NONE));
    ::DestroyWindow(hOther);
    Pump();
}

// An emptied panel loses its window; the window it makes when a pane returns is a target again.
TEST(DockingPaneAutoHidePanel, ThePanelsNextWindowIsADropTargetAgain)
{
    HiddenSite site;
    auto registered = [](HWND hWnd) {
        COleDropTarget probe;
        return ::RegisterDragDrop(hWnd, probe.GetDropTarget()) == DRAGDROP_E_ALREADYREGISTERED;
    };
    ASSERT_TRUE(registered(site.panel->GetSafeHwnd()));
    for (CXTPDockingPane* pPane : {site.classView, site.explorer, site.tools})
        site.manager.ClosePane(pPane);
    site.Layout();
    ASSERT_EQ(site.panel->GetSafeHwnd(), nullptr);
    site.manager.ShowPane(site.tools);
    site.Layout();
    ASSERT_EQ(ManagerSite::GroupOf(site.tools)->m_pParentContainer, site.panel);
    ASSERT_NE(site.panel->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(registered(site.panel->GetSafeHwnd()));
    Pump();
}

// A slid-out group docks back where it was, by its pin or by a double click on its caption, as
// the user does it: in its place at its size, with its tabs in their order. Layouts saved by
// earlier versions name the hidden group as the panes' docking place: the group docks at the
// edge of its side then, which is where it was here.
TEST(DockingPaneAutoHidePanel, ThePinOrACaptionDoubleClickDocksTheSlidOutGroupBack)
{
    for (const char* how : {"pin", "caption", "pin, no place recorded"}) {
        ManagerSite site;
        CXTPDockingPaneTabbedContainer* pDocked = ManagerSite::GroupOf(site.classView);
        const CRect rcDocked = pDocked->GetScreenRect();
        const std::vector<CXTPDockingPane*> tabs = pDocked->m_lstPanes;
        ASSERT_EQ(tabs.size(), 2u);
        site.manager.ToggleAutoHide(site.classView);
        site.Layout();
        CXTPDockingPaneAutoHidePanel* pPanel = PanelOf(site, DPD_LEFT);
        ASSERT_NE(pPanel, nullptr);
        ASSERT_TRUE(site.explorer->IsHidden());

        CPoint ptTab = TabOf(pPanel, site.classView);
        pPanel->ClientToScreen(&ptTab);
        ::SetForegroundWindow(site.frame.GetSafeHwnd());
        ASSERT_TRUE(ClickAndWait(ptTab, 1, [&] {
            CXTPDockingPaneAutoHideWnd* pWnd = pPanel->m_pActiveWnd;
            return pWnd && pWnd->m_nStep == pWnd->m_nStepCount - 1;
        })) << how << ": slid out";
        CXTPDockingPaneTabbedContainer* pHidden = ManagerSite::GroupOf(site.classView);
        if (std::string(how) == "pin, no place recorded")
            for (DockingPaneInfo& info : *site.manager.GetPaneList())
                if (info.pPane->IsHidden())
                    info.pDockingHolder = pHidden;
        CPoint pt;
        if (std::string(how) != "caption") {
            pt = pHidden->FindCaptionButton(XTP_IDS_DOCKINGPANE_AUTOHIDE)->GetRect().CenterPoint();
        } else {
            pt = CPoint(8, site.manager.GetPaintManager()->GetCaptionHeight() / 2);
            ASSERT_EQ(pHidden->HitTest(pt), -2) << "on the caption";
        }
        ::ClientToScreen(pHidden->GetPaneHwnd(), &pt);
        const int nClicks = how == std::string("caption") ? 2 : 1;
        EXPECT_TRUE(ClickAndWait(pt, nClicks, [&] { return !site.classView->IsHidden(); })) << how;
        site.Layout();

        EXPECT_FALSE(site.explorer->IsHidden()) << how;
        CXTPDockingPaneTabbedContainer* pBack = ManagerSite::GroupOf(site.classView);
        ASSERT_NE(pBack, nullptr) << how;
        EXPECT_EQ(pBack->m_lstPanes, tabs) << how;
        EXPECT_EQ(pBack->GetSelectedPane(), site.classView) << how;
        EXPECT_EQ(pBack->GetScreenRect(), rcDocked) << how;
        EXPECT_EQ(pPanel->m_pActiveWnd, nullptr) << how;
        EXPECT_EQ(pPanel->GetSafeHwnd(), nullptr) << how << ": the emptied strip goes";
        EXPECT_EQ(site.frame.Count(DPA_DOCKED), 2) << how;
    }
}

// One pane docked back from a slid-out group leaves the others of the group as they were: the
// slide-out window goes with everything it still holds, so the group is back in the frame first,
// and its panes keep their windows, which show when it slides out again.
TEST(DockingPaneAutoHidePanel, APaneDockedBackLeavesTheOthersOfItsGroupTheirWindows)
{
    HiddenSite site;
    ASSERT_NE(site.Open(site.classView), nullptr);
    site.manager.ShowPane(site.explorer);  // the other tab of the slid-out group
    Pump();
    const HWND hClassView = site.classView->GetChild();
    ASSERT_TRUE(::IsWindow(hClassView));
    CXTPDockingPaneTabbedContainer* pGroup = ManagerSite::GroupOf(site.classView);

    site.manager.ToggleDocking(site.explorer);
    ASSERT_FALSE(site.explorer->IsHidden());
    ASSERT_TRUE(site.classView->IsHidden());
    auto slideOuts = [&] {
        int n = 0;
        ::EnumChildWindows(site.frame.GetSafeHwnd(), CountSlideOut, reinterpret_cast<LPARAM>(&n));
        return n;
    };
    for (const DWORD start = ::GetTickCount(); slideOuts() != 0 && ::GetTickCount() - start < 5000; ::Sleep(10))
        Pump();
    ASSERT_EQ(slideOuts(), 0) << "the slide-out window has gone";
    EXPECT_TRUE(::IsWindow(hClassView));
    EXPECT_EQ(pGroup->GetDockingSiteWnd(), &site.frame);
    EXPECT_EQ(site.classView->GetDockingSiteWnd(), &site.frame);

    site.Layout();
    CXTPDockingPaneAutoHideWnd* pWnd = site.Open(site.classView);
    ASSERT_NE(pWnd, nullptr);
    for (const DWORD start = ::GetTickCount();
         site.panel->m_pActiveWnd == pWnd && pWnd->m_nStep != pWnd->m_nStepCount - 1 && ::GetTickCount() - start < 5000;
         ::Sleep(10))
        Pump();
    ASSERT_EQ(site.panel->m_pActiveWnd, pWnd) << "slid out";
    EXPECT_EQ(site.classView->GetChild(), hClassView);
    EXPECT_TRUE(::IsWindowVisible(hClassView));
}

// A double click on the caption of a slid-out group docks it back, unless its selected pane may
// not hide: that one stays in its slide-out.
TEST(DockingPaneAutoHidePanel, ACaptionDoubleClickLeavesASlidOutNoHidePaneHidden)
{
    for (DWORD dwOptions : {DWORD(0), DWORD(DPO_NOHIDE)}) {
        HiddenSite site;
        CXTPDockingPaneAutoHideWnd* pWnd = site.Open(site.tools);
        ASSERT_NE(pWnd, nullptr);
        for (int i = 0; i < pWnd->m_nStepCount; ++i)
            pWnd->SendMessage(WM_TIMER, CXTPDockingPaneAutoHideWnd::kTimerSlideOut, 0);
        site.tools->SetOptions(dwOptions);
        CXTPDockingPaneTabbedContainer* pGroup = ManagerSite::GroupOf(site.tools);
        const CPoint pt(8, site.manager.GetPaintManager()->GetCaptionHeight() / 2);
        ASSERT_EQ(pGroup->HitTest(pt), -2) << "on the caption";
        pGroup->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        Pump();
        EXPECT_EQ(site.tools->IsHidden() != FALSE, dwOptions == DPO_NOHIDE) << dwOptions;
        EXPECT_EQ(site.frame.Count(DPA_DOCKED), dwOptions == DPO_NOHIDE ? 0 : 1) << dwOptions;
    }
}

// Pressed and dragged, the caption of a slid-out group moves nothing: the group stays hidden.
TEST(DockingPaneAutoHidePanel, ASlidOutGroupsCaptionDragsNothing)
{
    HiddenSite site;
    CXTPDockingPaneAutoHideWnd* pWnd = site.Open(site.tools);
    ASSERT_NE(pWnd, nullptr);
    for (int i = 0; i < pWnd->m_nStepCount; ++i)
        pWnd->SendMessage(WM_TIMER, CXTPDockingPaneAutoHideWnd::kTimerSlideOut, 0);
    CXTPDockingPaneTabbedContainer* pGroup = ManagerSite::GroupOf(site.tools);
    CPoint pt(8, site.manager.GetPaintManager()->GetCaptionHeight() / 2);
    ASSERT_EQ(pGroup->HitTest(pt), -2);
    ::ClientToScreen(pGroup->GetPaneHwnd(), &pt);
    ::SetForegroundWindow(site.frame.GetSafeHwnd());
    std::vector<INPUT> inputs = {MouseInput(pt, MOUSEEVENTF_LEFTDOWN)};
    for (int i = 1; i <= 10; ++i)
        inputs.push_back(MouseInput(CPoint(pt.x + 30 * i, pt.y + 20 * i)));
    const CPoint ptEnd(pt.x + 300, pt.y + 200);
    inputs.push_back(MouseInput(ptEnd, MOUSEEVENTF_LEFTUP));
    SendAndWait(inputs, [&] {
        CPoint ptNow;
        ::GetCursorPos(&ptNow);
        return ptNow == ptEnd && ::GetAsyncKeyState(VK_LBUTTON) >= 0 && ::GetCapture() == nullptr;
    });
    Pump();
    EXPECT_TRUE(site.tools->IsHidden());
    EXPECT_EQ(site.frame.Count(DPA_FLOATED) + site.frame.Count(DPA_DOCKED), 0);
}

// A group slides out at the size it docked at across its side, not at the size its panes were
// made with (120 high, 230 wide); the group's size is what dragging its splitter sets.
TEST(DockingPaneAutoHidePanel, AGroupSlidesOutAtItsDockedSize)
{
    for (int nDirection : {DPD_BOTTOM, DPD_LEFT}) {
        ManagerSite site;
        const BOOL bHoriz = nDirection == DPD_BOTTOM;
        CXTPDockingPane* pPane = bHoriz ? site.output : site.classView;
        CXTPDockingPaneTabbedContainer* pGroup = ManagerSite::GroupOf(pPane);
        (bHoriz ? pGroup->m_szDocking.cy : pGroup->m_szDocking.cx) = bHoriz ? 210 : 320;
        site.Layout();
        const CRect rcDocked = pGroup->GetScreenRect();
        const int nDocked = bHoriz ? rcDocked.Height() : rcDocked.Width();
        ASSERT_EQ(nDocked, bHoriz ? 210 : 320);

        site.manager.ToggleAutoHide(pPane);
        site.Layout();
        CXTPDockingPaneAutoHidePanel* pPanel = PanelOf(site, nDirection);
        ASSERT_NE(pPanel, nullptr);
        pPanel->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(TabOf(pPanel, pPane).x, TabOf(pPanel, pPane).y));
        CXTPDockingPaneAutoHideWnd* pWnd = pPanel->m_pActiveWnd;
        ASSERT_NE(pWnd, nullptr);
        for (int i = 0; i < pWnd->m_nStepCount; ++i)
            pWnd->SendMessage(WM_TIMER, CXTPDockingPaneAutoHideWnd::kTimerSlideOut, 0);
        CRect rcOut;
        pWnd->GetWindowRect(&rcOut);
        EXPECT_NEAR(bHoriz ? rcOut.Height() : rcOut.Width(), nDocked, 4) << nDirection;
        Pump();
    }
}

namespace {

// Clicks the pane's tab at the left and lets its window slide all the way out.
CXTPDockingPaneAutoHideWnd* SlideOutLeft(ManagerSite& site, CXTPDockingPane* pPane)
{
    CXTPDockingPaneAutoHidePanel* pPanel = PanelOf(site, DPD_LEFT);
    if (!pPanel)
        return nullptr;
    const CPoint pt = TabOf(pPanel, pPane);
    pPanel->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    CXTPDockingPaneAutoHideWnd* pWnd = pPanel->m_pActiveWnd;
    for (int i = 0; pWnd && i < pWnd->m_nStepCount; ++i)
        pWnd->SendMessage(WM_TIMER, CXTPDockingPaneAutoHideWnd::kTimerSlideOut, 0);
    Pump();
    return pWnd;
}

int WidthOf(CXTPDockingPaneAutoHideWnd* pWnd)
{
    CRect rc;
    pWnd->GetWindowRect(&rc);
    return rc.Width();
}

// A real click on the pin of the pane's slid-out group; whether the pane docked.
bool ClickPin(ManagerSite& site, CXTPDockingPane* pPane)
{
    CXTPDockingPaneTabbedContainer* pHidden = ManagerSite::GroupOf(pPane);
    CPoint pt = pHidden->FindCaptionButton(XTP_IDS_DOCKINGPANE_AUTOHIDE)->GetRect().CenterPoint();
    ::ClientToScreen(pHidden->GetPaneHwnd(), &pt);
    ::SetForegroundWindow(site.frame.GetSafeHwnd());
    const bool bDocked = ClickAndWait(pt, 1, [&] { return !pPane->IsHidden(); });
    site.Layout();
    return bDocked;
}

}  // namespace

// The user drags a slid-out group's edge 110 pixels wider and clicks its pin: the group docks at
// the width dragged, and slides out at it again, each of its panes, also after the layout was
// saved and loaded.
TEST(DockingPaneAutoHidePanel, AResizedSlideOutDocksAndSlidesOutAgainAtItsNewWidth)
{
    CMemFile file;
    int nResized = 0;
    {
        ManagerSite site;
        ASSERT_TRUE(site.manager.IsGhostSplitter());
        const int nDocked = ManagerSite::GroupOf(site.explorer)->GetScreenRect().Width();
        site.manager.ToggleAutoHide(site.explorer);
        site.Layout();
        CXTPDockingPaneAutoHideWnd* pWnd = SlideOutLeft(site, site.explorer);
        ASSERT_NE(pWnd, nullptr);
        ASSERT_EQ(WidthOf(pWnd), nDocked);
        CRect rcClient;
        pWnd->GetClientRect(&rcClient);
        const CPoint press(rcClient.right - 2, rcClient.top + 20);
        ::PostMessageA(pWnd->GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(press.x + 110, press.y));
        ::PostMessageA(pWnd->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(press.x + 110, press.y));
        pWnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
        nResized = WidthOf(pWnd);
        ASSERT_NEAR(nResized, nDocked + 110, 2);

        SaveLayout(site.manager, file);
        ASSERT_TRUE(ClickPin(site, site.explorer));
        EXPECT_EQ(ManagerSite::GroupOf(site.explorer)->GetScreenRect().Width(), nResized) << "docked";
        site.manager.ToggleAutoHide(site.explorer);
        site.Layout();
        for (CXTPDockingPane* pPane : {site.classView, site.explorer}) {
            pWnd = SlideOutLeft(site, pPane);
            ASSERT_NE(pWnd, nullptr);
            EXPECT_EQ(WidthOf(pWnd), nResized) << "slid out again: " << pPane->GetID();
        }
    }
    ManagerSite site;
    ASSERT_TRUE(LoadLayout(site.manager, file));
    site.Layout();
    CXTPDockingPane* pExplorer = site.manager.FindPane(200);
    ASSERT_NE(pExplorer, nullptr);
    ASSERT_TRUE(pExplorer->IsHidden());
    CXTPDockingPaneAutoHideWnd* pWnd = SlideOutLeft(site, pExplorer);
    ASSERT_NE(pWnd, nullptr);
    EXPECT_EQ(WidthOf(pWnd), nResized) << "slid out after a reload";
    ASSERT_TRUE(ClickPin(site, pExplorer));
    EXPECT_EQ(ManagerSite::GroupOf(pExplorer)->GetScreenRect().Width(), nResized) << "docked after a reload";
}

// Where a group is laid out decides its pin: upright when docked, none in a floating frame, lying
// on its side when slid out of its panel.
TEST(DockingPaneAutoHidePanel, TheLayoutPassSetsTheGroupsPinForWhereItIs)
{
    struct Case {
        const char* where;
        void (*place)(ManagerSite& site);
        DWORD dwState;
        BOOL bVisible;
    } const cases[] = {
        {"docked", [](ManagerSite&) {}, 1, TRUE},
        {"floating",
         [](ManagerSite& s) {
             s.manager.FloatPane(ManagerSite::GroupOf(s.classView), CRect(300, 300, 500, 500));
             // The floating frame's idle step lays it out.
             ManagerSite::GroupOf(s.classView)->m_pDockingSite->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
         },
         0, FALSE},
        {"slid out",
         [](ManagerSite& s) {
             s.manager.ToggleAutoHide(s.classView);
             s.Layout();
             SlideOutLeft(s, s.classView);
         },
         1 | xtpPaneStateAutoHidden, TRUE},
    };
    for (const Case& c : cases) {
        ManagerSite site;
        c.place(site);
        CXTPDockingPaneCaptionButton* pPin =
            ManagerSite::GroupOf(site.classView)->FindCaptionButton(XTP_IDS_DOCKINGPANE_AUTOHIDE);
        EXPECT_EQ(pPin->GetState(), c.dwState) << c.where;
        EXPECT_EQ(pPin->IsVisible(), c.bVisible) << c.where;
    }
}
