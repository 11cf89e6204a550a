// The floating mini frame on a real manager: its title and the groups' captions, Close greyed when
// nothing may close, a vetoed close, a rectangle off the work area moved in, the themed caption's
// hit test and client area, its size kept within its contents' limits, a cancelled press on a
// caption button, double clicks that dock back or unroll, the roll-up in eight heights, a drop that
// moves it and a drop above the screen, its saved form, a group floated whole and docked back by
// double clicks, and frames kept above the site frame.
#include "CXTPDockingPaneMiniWnd.h"

#include <gtest/gtest.h>

#include <vector>

#include "CMemFile.h"
#include "CXTPDockingPaneDragContext.h"
#include "CXTPDockingPanePaintManager.h"
#include "ManagerSite.h"
#include "ZOrderProbe.h"

namespace {

CXTPDockingPaneMiniWnd* FloatingFrameOf(CXTPDockingPane* pPane)
{
    return pPane->m_pParentContainer ? dynamic_cast<CXTPDockingPaneMiniWnd*>(pPane->m_pParentContainer->m_pDockingSite)
                                     : nullptr;
}

// The Output pane floated over the rectangle in the themed look; its frame.
CXTPDockingPaneMiniWnd* FloatOutputThemed(ManagerSite& site, const CRect& rc)
{
    site.manager.SetThemedMiniFrames(TRUE);
    site.manager.FloatPane(site.output, rc);
    return FloatingFrameOf(site.output);
}

CString TextOf(HWND hWnd)
{
    char text[256] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    return CString(text);
}

}  // namespace

TEST(DockingPaneMiniWnd, OneGroupGivesItsTitleTwoGiveTheFloatingCaption)
{
    ManagerSite site;
    site.manager.m_strFloatingCaption = "Panes";
    CXTPDockingPaneTabbedContainer* pDocked = ManagerSite::GroupOf(site.output);
    site.manager.FloatPane(site.output, CRect(300, 300, 500, 420));
    CXTPDockingPaneMiniWnd* pFrame = FloatingFrameOf(site.output);
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(site.output->IsFloating());
    EXPECT_TRUE(pFrame->IsWindowVisible());
    EXPECT_EQ(pFrame->GetStyle() & 0xFFFFFFFF, 0x80CC1100u | WS_VISIBLE | WS_CLIPSIBLINGS)
        << std::hex << pFrame->GetStyle();
    EXPECT_STREQ(TextOf(pFrame->GetSafeHwnd()), "Message window");
    CXTPDockingPaneTabbedContainer* pFloating = ManagerSite::GroupOf(site.output);
    EXPECT_NE(pFloating, pDocked);
    EXPECT_FALSE(pFloating->m_bShowCaption) << "the frame's caption is the group's";
    EXPECT_EQ(::GetParent(pFloating->GetSafeHwnd()), pFrame->GetSafeHwnd());
    site.manager.SyncPaneHolders();
    EXPECT_EQ(site.manager.GetPaneHolder(site.output, TRUE), pFloating);
    EXPECT_EQ(site.manager.GetPaneHolder(site.output, FALSE), pDocked);

    // The class view's group docked below it in the frame: two groups.
    site.manager.DockPane(ManagerSite::GroupOf(site.classView), DPD_BOTTOM, pFloating);
    EXPECT_EQ(FloatingFrameOf(site.classView), pFrame);
    EXPECT_STREQ(TextOf(pFrame->GetSafeHwnd()), "Panes");
    EXPECT_TRUE(ManagerSite::GroupOf(site.output)->m_bShowCaption);
    EXPECT_TRUE(ManagerSite::GroupOf(site.classView)->m_bShowCaption);
}

// A pane's new title is the frame's caption at once: no layout pass sets the window text.
TEST(DockingPaneMiniWnd, ANewTitleOfItsPaneIsTheFramesCaptionAtOnce)
{
    ManagerSite site;
    site.manager.FloatPane(site.output, CRect(300, 300, 500, 420));
    CXTPDockingPaneMiniWnd* pFrame = FloatingFrameOf(site.output);
    ASSERT_NE(pFrame, nullptr);
    ASSERT_STREQ(TextOf(pFrame->GetSafeHwnd()), "Message window");
    site.output->SetTitle("Build log\nOutput");
    EXPECT_STREQ(TextOf(pFrame->GetSafeHwnd()), "Build log");
}

TEST(DockingPaneMiniWnd, CloseIsGreyedWhenNoPaneMayClose)
{
    for (DWORD dwOptions : {DWORD(0), DWORD(DPO_NOCLOSE)}) {
        ManagerSite site;
        site.output->SetOptions(dwOptions);
        site.manager.FloatPane(site.output, CRect(300, 300, 500, 420));
        CXTPDockingPaneMiniWnd* pFrame = FloatingFrameOf(site.output);
        ASSERT_NE(pFrame, nullptr);
        HMENU hMenu = ::GetSystemMenu(pFrame->GetSafeHwnd(), FALSE);
        const UINT nState = ::GetMenuState(hMenu, SC_CLOSE, MF_BYCOMMAND);
        ASSERT_NE(nState, static_cast<UINT>(-1)) << "without string 61457 the system's Close stays";
        EXPECT_EQ((nState & MF_GRAYED) != 0, dwOptions != 0) << dwOptions;
        EXPECT_EQ(pFrame->m_bCloseEnabled, dwOptions == 0);
        EXPECT_EQ(pFrame->FindCaptionButton(XTP_IDS_DOCKINGPANE_CLOSE)->IsVisible(), dwOptions == 0);
        EXPECT_EQ(::GetMenuState(hMenu, SC_MAXIMIZE, MF_BYCOMMAND), static_cast<UINT>(-1));
        EXPECT_EQ(::GetMenuState(hMenu, SC_MINIMIZE, MF_BYCOMMAND), static_cast<UINT>(-1));

        // The system menu's Close closes what may close; the frame stays the layout's.
        site.frame.notices.clear();
        pFrame->SendMessage(WM_CLOSE, 0, 0);
        EXPECT_TRUE(::IsWindow(pFrame->GetSafeHwnd()));
        EXPECT_EQ(site.output->IsClosed(), dwOptions == 0) << dwOptions;
        EXPECT_EQ(site.frame.Count(DPA_CLOSED), dwOptions == 0 ? 1 : 0);
    }
}

// The close button closes every pane that may close; a pane whose closing is vetoed stays, and
// the panes after it still close.
TEST(DockingPaneMiniWnd, AVetoedCloseKeepsThatPaneAndClosesTheOthers)
{
    ManagerSite site;
    site.manager.FloatPane(ManagerSite::GroupOf(site.classView), CRect(300, 300, 500, 500));
    CXTPDockingPaneMiniWnd* pFrame = FloatingFrameOf(site.classView);
    ASSERT_NE(pFrame, nullptr);
    ASSERT_EQ(ManagerSite::GroupOf(site.classView)->m_lstPanes.front(), site.classView) << "the first in order";
    site.frame.kept = {site.classView};
    site.frame.notices.clear();
    pFrame->OnCaptionButtonClick(pFrame->FindCaptionButton(XTP_IDS_DOCKINGPANE_CLOSE));
    EXPECT_FALSE(site.classView->IsClosed());
    EXPECT_TRUE(site.explorer->IsClosed());
    EXPECT_EQ(site.frame.Count(DPA_CLOSING), 2);
    ASSERT_EQ(site.frame.Count(DPA_CLOSED), 1);
    for (const Notice& notice : site.frame.notices) {
        if (notice.action == DPA_CLOSED) {
            EXPECT_EQ(notice.pPane, site.explorer);
        }
    }
    EXPECT_EQ(FloatingFrameOf(site.classView), pFrame) << "the kept pane floats on";
}

// A frame given a rectangle wholly off the work area is moved just into it, at its size; one
// that touches the area stays where it was put.
TEST(DockingPaneMiniWnd, AFrameWhollyOffTheWorkAreaIsMovedIntoIt)
{
    CRect rcWork;
    ASSERT_TRUE(::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0));
    const int l = rcWork.left, t = rcWork.top, r = rcWork.right, b = rcWork.bottom;
    struct Case {
        const char* where;
        CRect rc;
        CPoint ptExpected;
    } const cases[] = {
        {"left of it", CRect(l - 400, 300, l - 200, 420), CPoint(l, 300)},
        {"ending at its left edge", CRect(l - 200, 300, l, 420), CPoint(l, 300)},
        {"right of it", CRect(r + 100, 300, r + 300, 420), CPoint(r - 200, 300)},
        {"above it", CRect(300, t - 500, 500, t - 380), CPoint(300, t)},
        {"below it", CRect(300, b + 50, 500, b + 170), CPoint(300, b - 120)},
        {"above and left of it", CRect(l - 400, t - 500, l - 200, t - 380), CPoint(l, t)},
        {"partly on it", CRect(l - 100, 300, l + 100, 420), CPoint(l - 100, 300)},
    };
    ManagerSite site;
    for (const Case& c : cases) {
        auto* pFrame = dynamic_cast<CXTPDockingPaneMiniWnd*>(
            site.manager.CreatePaneOfType(DPT_MINIWND, site.manager.m_pLayout));
        ASSERT_NE(pFrame, nullptr);
        ASSERT_TRUE(pFrame->Create(c.rc)) << c.where;
        CRect rc;
        pFrame->GetWindowRect(&rc);
        EXPECT_EQ(rc.left, c.ptExpected.x) << c.where;
        EXPECT_EQ(rc.top, c.ptExpected.y) << c.where;
        EXPECT_EQ(rc.Size(), c.rc.Size()) << c.where;
    }
}

// Drawing its own caption, the frame answers the band its caption takes as the caption, so that
// it is dragged and double-clicked from there.
TEST(DockingPaneMiniWnd, TheThemedCaptionBandHitsAsTheCaption)
{
    ManagerSite site;
    CXTPDockingPaneMiniWnd* pFrame = FloatOutputThemed(site, CRect(300, 300, 500, 420));
    ASSERT_NE(pFrame, nullptr);
    const int nCaption = site.manager.GetPaintManager()->GetCaptionHeight();
    CRect rc;
    pFrame->GetWindowRect(&rc);
    struct Row {
        const char* what;
        int dy;  // below the window's top
        LRESULT nHit;
    } const rows[] = {
        {"the caption's middle", nCaption / 2, HTCAPTION},
        {"the band's last row", nCaption + 3, HTCAPTION},
        {"below the band", nCaption + 4, HTNOWHERE},
        {"the client area", 60, HTCLIENT},
    };
    for (const Row& row : rows) {
        const LRESULT nHit = pFrame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rc.CenterPoint().x, rc.top + row.dy));
        EXPECT_EQ(nHit, row.nHit) << row.what;
    }
}

// The themed frame's client area is what the system leaves of the window grown by a pixel on
// every side with its top moved below the caption band.
TEST(DockingPaneMiniWnd, TheThemedClientAreaStartsBelowItsCaptionBand)
{
    ManagerSite site;
    CXTPDockingPaneMiniWnd* pFrame = FloatOutputThemed(site, CRect(300, 300, 500, 420));
    ASSERT_NE(pFrame, nullptr);
    const int nCaption = site.manager.GetPaintManager()->GetCaptionHeight();
    CRect rcActual;
    pFrame->GetWindowRect(&rcActual);
    CRect rcExpected = rcActual;
    rcExpected.InflateRect(1, 1);
    rcExpected.top += nCaption + 2;
    ::DefWindowProcA(pFrame->GetSafeHwnd(), WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rcExpected));
    pFrame->SendMessage(WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rcActual));
    EXPECT_EQ(rcActual, rcExpected);
}

// Sized by the user or the program, the frame stays within what its contents allow, with its
// borders and caption around them, in either look.
TEST(DockingPaneMiniWnd, ItsSizeStaysWithinItsContentsLimitsPlusItsFrame)
{
    ManagerSite site;
    site.output->SetMinTrackSize({260, 180});
    site.output->SetMaxTrackSize({400, 300});
    site.manager.FloatPane(site.output, CRect(300, 300, 600, 560));
    CXTPDockingPaneMiniWnd* pFrame = FloatingFrameOf(site.output);
    ASSERT_NE(pFrame, nullptr);
    for (BOOL bThemed : {FALSE, TRUE}) {
        site.manager.SetThemedMiniFrames(bThemed);
        MINMAXINFO content = {};
        pFrame->GetTopContainer()->GetMinMaxInfo(&content);
        CRect rcWindow, rcClient;
        pFrame->GetWindowRect(&rcWindow);
        pFrame->GetClientRect(&rcClient);
        const CSize szFrame = rcWindow.Size() - rcClient.Size();
        ASSERT_GE(content.ptMinTrackSize.x, 260) << bThemed;

        CRect rc;
        pFrame->SetWindowPos(nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        pFrame->GetWindowRect(&rc);
        EXPECT_EQ(rc.Width(), content.ptMinTrackSize.x + szFrame.cx) << bThemed;
        EXPECT_EQ(rc.Height(), content.ptMinTrackSize.y + szFrame.cy) << bThemed;
        pFrame->SetWindowPos(nullptr, 0, 0, 900, 800, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        pFrame->GetWindowRect(&rc);
        EXPECT_EQ(rc.Width(), content.ptMaxTrackSize.x + szFrame.cx) << bThemed;
        EXPECT_EQ(rc.Height(), content.ptMaxTrackSize.y + szFrame.cy) << bThemed;
    }
}

// A press on a caption button that ends without a click (released elsewhere, Escape, the right
// button) leaves the button as the pointer now finds it: not hot once the pointer is off it.
TEST(DockingPaneMiniWnd, ACancelledPressOnACaptionButtonTestsItsHotStateAgain)
{
    struct Case {
        const char* how;
        UINT msg;
        WPARAM wParam;
    } const cases[] = {
        {"released elsewhere", WM_LBUTTONUP, 0},
        {"Escape", WM_KEYDOWN, VK_ESCAPE},
        {"right button", WM_RBUTTONDOWN, 0},
    };
    ManagerSite site;
    CXTPDockingPaneMiniWnd* pFrame = FloatOutputThemed(site, CRect(300, 300, 500, 460));
    ASSERT_NE(pFrame, nullptr);
    CXTPDockingPaneCaptionButton* pClose = pFrame->FindCaptionButton(XTP_IDS_DOCKINGPANE_CLOSE);
    ASSERT_FALSE(pClose->GetRect().IsRectEmpty());
    CRect rcWindow;
    pFrame->GetWindowRect(&rcWindow);
    const CPoint ptButton = pClose->GetRect().CenterPoint() + rcWindow.TopLeft();
    const CPoint ptAway = rcWindow.CenterPoint() + CSize(0, 40);
    for (const Case& c : cases) {
        pFrame->SendMessage(WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(ptButton.x, ptButton.y));
        pFrame->KillTimer(CXTPDockingPaneMiniWnd::kTimerHot);  // no late clearing by the timer
        ASSERT_TRUE(pClose->IsSelected()) << c.how << ": hot under the pointer";
        // Pressed there, then off the button, then the end of the press.
        ::SetCursorPos(ptAway.x, ptAway.y);
        pFrame->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, 0);
        pFrame->PostMessage(c.msg, c.wParam, 0);
        pFrame->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptButton.x, ptButton.y));
        EXPECT_FALSE(pClose->IsPressed()) << c.how;
        EXPECT_FALSE(pClose->IsSelected()) << c.how;
        EXPECT_EQ(::GetCapture(), nullptr) << c.how;
        Pump();
        EXPECT_FALSE(site.output->IsClosed()) << c.how;
    }
}

TEST(DockingPaneMiniWnd, DoubleClickDocksBackOrOnlyUnrolls)
{
    ManagerSite site;
    CXTPDockingPaneTabbedContainer* pDocked = ManagerSite::GroupOf(site.output);
    site.manager.FloatPane(site.output, CRect(300, 300, 500, 420));
    CXTPDockingPaneMiniWnd* pFrame = FloatingFrameOf(site.output);
    ASSERT_NE(pFrame, nullptr);
    site.manager.SyncPaneHolders();

    pFrame->Collapse();
    pFrame->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(320, 305));
    EXPECT_FALSE(pFrame->m_bCollapsed);
    EXPECT_EQ(FloatingFrameOf(site.output), pFrame) << "a collapsed frame only unrolls";

    pFrame->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(320, 305));
    EXPECT_EQ(site.output->m_pParentContainer, pDocked);
    EXPECT_FALSE(site.output->IsFloating());
    EXPECT_EQ(site.frame.Count(DPA_DOCKED), 1);
    pFrame->RecalcLayout();
    EXPECT_FALSE(pFrame->IsWindowVisible()) << "emptied, the frame hides";
}

// A frame that draws its own caption has no border bit, so the system draws no caption of its
// own beside it; the framework look gets the bit back, and loses it again, with the theme.
TEST(DockingPaneMiniWnd, TheThemedLookDropsTheBorderBitAndTheFrameworkLookTakesItBack)
{
    ManagerSite site;
    CXTPDockingPaneMiniWnd* pFrame = FloatOutputThemed(site, CRect(300, 300, 500, 420));
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->GetStyle() & WS_BORDER, 0u) << "made themed";
    site.manager.SetThemedMiniFrames(FALSE);
    EXPECT_EQ(pFrame->GetStyle() & WS_CAPTION, static_cast<DWORD>(WS_CAPTION)) << "framework look";
    site.manager.SetThemedMiniFrames(TRUE);
    EXPECT_EQ(pFrame->GetStyle() & WS_BORDER, 0u) << "themed again";
}

TEST(DockingPaneMiniWnd, RollsUpAfterSixTicksInEightHeights)
{
    ManagerSite site;
    CXTPDockingPaneMiniWnd* pFrame = FloatOutputThemed(site, CRect(300, 300, 500, 500));
    ASSERT_NE(pFrame, nullptr);
    ::SetCursorPos(5, 1000);
    ::SetFocus(site.frame.GetSafeHwnd());
    CRect rc;
    pFrame->GetWindowRect(&rc);
    const int nHeight = rc.Height();
    const int nCaption = site.manager.GetPaintManager()->GetCaptionHeight();

    pFrame->OnCaptionButtonClick(pFrame->FindCaptionButton(XTP_IDS_DOCKINGPANE_AUTOHIDE));
    ASSERT_TRUE(pFrame->m_bCollapsed);
    EXPECT_EQ(pFrame->m_nExpandedHeight, nHeight);
    for (int i = 0; i < 5; ++i)
        pFrame->SendMessage(WM_TIMER, CXTPDockingPaneMiniWnd::kTimerCollapse, 0);
    EXPECT_FALSE(pFrame->m_bAnimating) << "five ticks are not enough";
    pFrame->SendMessage(WM_TIMER, CXTPDockingPaneMiniWnd::kTimerCollapse, 0);
    ASSERT_TRUE(pFrame->m_bAnimating);
    for (int k = 7; k >= 0; --k) {
        pFrame->SendMessage(WM_TIMER, CXTPDockingPaneMiniWnd::kTimerAnimate, 0);
        pFrame->GetWindowRect(&rc);
        EXPECT_EQ(rc.Height(), std::max(k * nHeight / 8, nCaption + 8)) << k;
    }
    pFrame->SendMessage(WM_TIMER, CXTPDockingPaneMiniWnd::kTimerAnimate, 0);
    EXPECT_FALSE(pFrame->m_bAnimating);

    // Pointing at the caption unrolls it at once, for eight ticks.
    pFrame->SendMessage(WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(rc.left + 5, rc.top + 5));
    pFrame->GetWindowRect(&rc);
    EXPECT_EQ(rc.Height(), nHeight);
    EXPECT_EQ(pFrame->m_nCollapseDelay, 8);
}

// Showing a pane of a rolled-up frame unrolls it at once, for eight ticks; a frame still
// unrolled keeps its count.
TEST(DockingPaneMiniWnd, ShowingAPaneUnrollsItsRolledUpFrame)
{
    ManagerSite site;
    site.manager.SetThemedMiniFrames(TRUE);
    site.manager.FloatPane(ManagerSite::GroupOf(site.classView), CRect(300, 300, 500, 500));
    CXTPDockingPaneMiniWnd* pFrame = FloatingFrameOf(site.classView);
    ASSERT_NE(pFrame, nullptr);
    ASSERT_EQ(FloatingFrameOf(site.explorer), pFrame);
    ::SetCursorPos(5, 1000);
    ::SetFocus(site.frame.GetSafeHwnd());
    CRect rc;
    pFrame->GetWindowRect(&rc);
    const int nHeight = rc.Height();

    pFrame->OnCaptionButtonClick(pFrame->FindCaptionButton(XTP_IDS_DOCKINGPANE_AUTOHIDE));
    for (int i = 0; i < 2; ++i)
        pFrame->SendMessage(WM_TIMER, CXTPDockingPaneMiniWnd::kTimerCollapse, 0);
    site.manager.ShowPane(site.classView);
    EXPECT_EQ(pFrame->m_nCollapseDelay, 4) << "not rolled up yet";

    ::SetFocus(site.frame.GetSafeHwnd());
    for (int i = 0; i < 4; ++i)
        pFrame->SendMessage(WM_TIMER, CXTPDockingPaneMiniWnd::kTimerCollapse, 0);
    for (int i = 0; i < 9; ++i)
        pFrame->SendMessage(WM_TIMER, CXTPDockingPaneMiniWnd::kTimerAnimate, 0);
    pFrame->GetWindowRect(&rc);
    ASSERT_LT(rc.Height(), nHeight);
    // The group's other pane, not selected: the group selects it and the frame unrolls.
    ASSERT_NE(ManagerSite::GroupOf(site.explorer)->GetSelectedPane(), site.explorer);
    site.manager.ShowPane(site.explorer);
    EXPECT_EQ(ManagerSite::GroupOf(site.explorer)->GetSelectedPane(), site.explorer);
    pFrame->GetWindowRect(&rc);
    EXPECT_EQ(rc.Height(), nHeight);
    EXPECT_TRUE(pFrame->m_bCollapsed) << "it rolls up again later";
    EXPECT_EQ(pFrame->m_nStep, pFrame->m_nStepCount);
    EXPECT_EQ(pFrame->m_nCollapseDelay, 8);
}

TEST(DockingPaneMiniWnd, DropsMoveTheFrameAndNeverAboveTheScreen)
{
    ManagerSite site;
    site.manager.FloatPane(site.output, CRect(300, 300, 500, 420));
    CXTPDockingPaneMiniWnd* pFrame = FloatingFrameOf(site.output);
    ASSERT_NE(pFrame, nullptr);
    CRect rcBefore;
    pFrame->GetWindowRect(&rcBefore);
    const CPoint ptStart(rcBefore.left + 30, rcBefore.top + 8);
    // Up far beyond the screen's top edge, at a point no target takes.
    PostDrag(site.frame.GetSafeHwnd(), {CPoint(ptStart.x + 500, ptStart.y + 40), CPoint(ptStart.x + 500, 2)});
    site.manager.m_pDragContext->Drag(pFrame->GetTopContainer(), ptStart.x, ptStart.y);
    CRect rcAfter;
    pFrame->GetWindowRect(&rcAfter);
    EXPECT_EQ(rcAfter.top, 0);
    EXPECT_EQ(rcAfter.left, rcBefore.left + 500);
    EXPECT_EQ(rcAfter.Size(), rcBefore.Size());
    EXPECT_EQ(FloatingFrameOf(site.output), pFrame);
    EXPECT_EQ(site.frame.Count(DPA_FLOATED), 1);
}

TEST(DockingPaneMiniWnd, SavedRectangleCollapsedStateAndHeightReload)
{
    CMemFile file;
    CRect rcSaved;
    {
        ManagerSite site;
        CXTPDockingPaneMiniWnd* pFrame = FloatOutputThemed(site, CRect(300, 300, 520, 460));
        ASSERT_NE(pFrame, nullptr);
        pFrame->GetWindowRect(&rcSaved);
        pFrame->Collapse();
        SaveLayout(site.manager, file);
    }
    ManagerSite site;
    site.manager.SetThemedMiniFrames(TRUE);
    ASSERT_TRUE(LoadLayout(site.manager, file));
    CXTPDockingPane* pOutput = site.manager.FindPane(202);
    ASSERT_NE(pOutput, nullptr);
    CXTPDockingPaneMiniWnd* pFrame = FloatingFrameOf(pOutput);
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(pFrame->m_bCollapsed);
    EXPECT_EQ(pFrame->m_nExpandedHeight, rcSaved.Height());
    CRect rc;
    pFrame->GetWindowRect(&rc);
    EXPECT_EQ(rc.TopLeft(), rcSaved.TopLeft());
    EXPECT_EQ(rc.Width(), rcSaved.Width());
    EXPECT_EQ(rc.Height(), site.manager.GetPaintManager()->GetCaptionHeight() + 8) << "rolled up";
}

namespace {

POINT CaptionPoint(CXTPDockingPaneTabbedContainer* pGroup)
{
    CRect rc;
    pGroup->GetClientRect(&rc);
    return {rc.left + 20, rc.top + 5};
}

}  // namespace

// A double click on a docked group's caption floats the group whole, in one frame with both
// tabs; a double click on that frame's caption docks both back into the group they left.
TEST(DockingPaneMiniWnd, DoubleClickFloatsAGroupWholeAndDocksItBackTogether)
{
    ManagerSite site;
    CXTPDockingPaneTabbedContainer* pDocked = ManagerSite::GroupOf(site.classView);
    ASSERT_EQ(ManagerSite::GroupOf(site.explorer), pDocked);
    const CRect rcDocked = pDocked->GetScreenRect();
    ASSERT_EQ(pDocked->HitTest(CaptionPoint(pDocked)), -2);

    for (int round = 0; round < 2; ++round) {
        const POINT pt = CaptionPoint(pDocked);
        pDocked->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(pt.x, pt.y));
        site.Layout();
        CXTPDockingPaneMiniWnd* pFrame = FloatingFrameOf(site.classView);
        ASSERT_NE(pFrame, nullptr) << round;
        EXPECT_EQ(FloatingFrameOf(site.explorer), pFrame) << "one frame for the group, round " << round;
        CXTPDockingPaneTabbedContainer* pFloating = ManagerSite::GroupOf(site.classView);
        EXPECT_EQ(ManagerSite::GroupOf(site.explorer), pFloating) << "both tabs in one group";
        EXPECT_EQ(pFloating->GetItemCount(), 2);
        EXPECT_TRUE(pFrame->IsWindowVisible());
        EXPECT_FALSE(::IsWindow(pDocked->GetSafeHwnd())) << "the emptied docked group has no window";

        pFrame->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
        pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);  // the application's idle step
        site.Layout();
        EXPECT_EQ(ManagerSite::GroupOf(site.classView), pDocked) << round;
        EXPECT_EQ(ManagerSite::GroupOf(site.explorer), pDocked) << round;
        EXPECT_FALSE(pFrame->IsWindowVisible()) << "no empty frame is left";
        EXPECT_TRUE(pDocked->IsWindowVisible());
        EXPECT_EQ(pDocked->GetScreenRect(), rcDocked) << "back where the group was, round " << round;
    }
}

// Floating frames stay above the site frame they belong to, in their order: when the site
// frame is activated (a click, a dialog over it gone, a pane docked back into it) and when an
// idle moment finds them beneath it.
TEST(DockingPaneMiniWnd, FloatingFramesStayAboveTheSiteFrame)
{
    ManagerSite site;
    site.manager.FloatPane(site.output, CRect(300, 500, 500, 620));
    site.manager.FloatPane(site.classView, CRect(400, 300, 600, 560));
    site.manager.FloatPane(site.explorer, CRect(700, 300, 800, 400));
    site.Layout();
    const HWND hSite = site.frame.GetSafeHwnd();
    const HWND hOutput = FloatingFrameOf(site.output)->GetSafeHwnd();
    const HWND hClass = FloatingFrameOf(site.classView)->GetSafeHwnd();
    ASSERT_EQ(::GetWindow(hOutput, GW_OWNER), hSite);
    ASSERT_TRUE(IsAbove(hClass, hOutput));

    struct Step {
        const char* name;
        void (*run)(ManagerSite&);
    } const steps[] = {
        {"the site frame activated", [](ManagerSite& s) { ::SetActiveWindow(s.frame.GetSafeHwnd()); }},
        {"a dialog over it closed",
         [](ManagerSite& s) {
             HWND hBox = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50,
                                           s.frame.GetSafeHwnd(), nullptr, nullptr, nullptr);
             ::SetActiveWindow(hBox);
             ::DestroyWindow(hBox);
         }},
        {"the frame's idle moment", [](ManagerSite& s) { s.frame.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0); }},
        {"another pane docked back", [](ManagerSite& s) { s.manager.ToggleDocking(s.explorer); }},
    };
    for (const Step& step : steps) {
        // The class view's pane has the focus, as after a click into its frame.
        ::SetActiveWindow(hClass);
        RaiseAboveOwned(hSite, {hOutput, hClass, FloatingFrameOf(site.explorer)->GetSafeHwnd()});
        ASSERT_TRUE(IsAbove(hSite, hOutput));
        ASSERT_EQ(::GetWindow(hOutput, GW_OWNER), hSite);
        step.run(site);
        Pump();
        EXPECT_TRUE(IsAbove(hOutput, hSite)) << step.name;
        EXPECT_TRUE(IsAbove(hClass, hOutput)) << "their order, " << step.name;
    }
}

namespace {

// What the window shows of its client area, pixel by pixel.
std::vector<DWORD> PictureOf(HWND hWnd)
{
    CRect rc;
    ::GetClientRect(hWnd, &rc);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), rc.Width(), -rc.Height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HDC hWindowDC = ::GetDC(hWnd);
    HDC hMemDC = ::CreateCompatibleDC(hWindowDC);
    HGDIOBJ hOld = ::SelectObject(hMemDC, hBitmap);
    ::BitBlt(hMemDC, 0, 0, rc.Width(), rc.Height(), hWindowDC, 0, 0, SRCCOPY);
    ::GdiFlush();
    std::vector<DWORD> picture(static_cast<const DWORD*>(pBits), static_cast<const DWORD*>(pBits) + rc.Width() * rc.Height());
    ::SelectObject(hMemDC, hOld);
    ::DeleteDC(hMemDC);
    ::ReleaseDC(hWnd, hWindowDC);
    ::DeleteObject(hBitmap);
    return picture;
}

// The program's idle moment after the messages it was given: paints come first, then every
// frame's delayed layout pass, then the paints that pass asked for.
void PaintThenIdle(ManagerSite& site)
{
    Pump();
    site.frame.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    Pump();
}

}  // namespace

// A docked group that comes to hold more panes than one shows its tab row as soon as the
// program has been idle once, with no other layout pass: what it shows then is what it shows
// when painted anew.
TEST(DockingPaneMiniWnd, AGroupThatComesToHoldMorePanesShowsItsTabsAtOnce)
{
    struct Case {
        const char* name;
        void (*make)(ManagerSite& site);
    } const cases[] = {
        {"the group's frame and the pane's frame docked back by double clicks on their titles",
         [](ManagerSite& s) {
             FloatingFrameOf(s.classView)->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
             PaintThenIdle(s);
             FloatingFrameOf(s.output)->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
         }},
        {"a closed pane shown again, then another selected, from the View menu",
         [](ManagerSite& s) {
             FloatingFrameOf(s.classView)->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
             FloatingFrameOf(s.output)->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
             PaintThenIdle(s);
             s.manager.ClosePane(s.output);
             PaintThenIdle(s);
             s.manager.ShowPane(s.output);
             PaintThenIdle(s);
             s.manager.ShowPane(s.explorer);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManagerSite site;
        CXTPDockingPaneTabbedContainer* pLeft = ManagerSite::GroupOf(site.classView);
        // The output docks into the left group when it docks back; both float, each in a frame.
        site.manager.AttachPane(site.output, site.classView);
        site.Layout();
        site.manager.ToggleDocking(site.output);
        site.manager.ToggleDocking(pLeft);
        site.Layout();
        ASSERT_TRUE(FloatingFrameOf(site.output) && FloatingFrameOf(site.classView) &&
                    FloatingFrameOf(site.output) != FloatingFrameOf(site.classView));

        c.make(site);
        PaintThenIdle(site);
        ASSERT_EQ(ManagerSite::GroupOf(site.output), pLeft);
        ASSERT_EQ(pLeft->GetItemCount(), 3);
        ASSERT_TRUE(pLeft->IsTabsVisible());
        const std::vector<DWORD> shown = PictureOf(pLeft->GetSafeHwnd());
        ::RedrawWindow(pLeft->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_TRUE(shown == PictureOf(pLeft->GetSafeHwnd())) << "the tab row shows as a new paint draws it";
    }
}
