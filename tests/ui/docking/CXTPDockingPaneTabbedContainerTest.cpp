// Tab groups: tab row visibility, size limits, selection after a close, the close button's
// notifications, caption-button presses, reordering and tearing out tabs, hit tests, attach
// points, double and right clicks, and windows only in the manager's own layout.
#include "CXTPDockingPaneTabbedContainer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "COleDropTarget.h"
#include "CXTPTabManagerItem.h"
#include "DockingFixture.h"

namespace {

// A group of panes 1..n laid out at 300 x 200 in the frame, painted once so that the
// caption buttons have their rectangles.
struct Group {
    // Each pane gets id i; pane 1 is titled "First\nOne" and every other pane "Other\nTwo", so
    // tests can tell the first tab apart by its caption "One" or its tooltip "First". Layout runs
    // last so that tab and button rectangles exist before any test asks for them.
    Group(TestOwner& owner, int nPanes) : owner(owner)
    {
        group = new CXTPDockingPaneTabbedContainer(&owner);
        for (int i = 1; i <= nPanes; ++i) {
            CXTPDockingPane* pPane = owner.NewPane(i, i == 1 ? "First\nOne" : "Other\nTwo");
            panes.push_back(pPane);
            group->AddPane(pPane);
        }
        Layout();
    }
    void Layout()
    {
        // Passing no size-parent parameters lays the group out directly at 300 x 200. The
        // deferred-batch test below passes a deferred-position handle instead.
        group->OnSizeParent(&owner.frame, CRect(0, 0, 300, 200), nullptr);
        // The pane is drawn into a 300 x 200, 32-bit memory bitmap because drawing is what gives
        // the caption buttons their rectangles. The old bitmap is selected back before the bitmap
        // and DC are deleted, since a bitmap still selected into a DC should not be deleted.
        HDC hdc = ::CreateCompatibleDC(nullptr);
        HBITMAP hbm = ::CreateBitmap(300, 200, 1, 32, nullptr);
        HGDIOBJ old = ::SelectObject(hdc, hbm);
        owner.paint->DrawPane(CDC::FromHandle(hdc), group, CRect(0, 0, 300, 200));
        ::SelectObject(hdc, old);
        ::DeleteObject(hbm);
        ::DeleteDC(hdc);
    }
    HWND Hwnd() const { return group->GetSafeHwnd(); }
    // Expects the button to exist and to have been drawn once by Layout. Otherwise its rectangle,
    // and so the point returned, is not meaningful.
    CPoint Button(int nID) const { return group->FindCaptionButton(nID)->GetRect().CenterPoint(); }
    CPoint Tab(int i) const { return group->GetItem(i)->GetRect().CenterPoint(); }
    // The point is in the group's client coordinates, packed into lParam as mouse messages expect.
    // SendMessage runs the handler synchronously, so a press handler returns only after handling
    // whatever it waits for.
    void Send(UINT msg, CPoint pt, WPARAM wParam = 0) const
    {
        ::SendMessageA(Hwnd(), msg, wParam, MAKELPARAM(pt.x, pt.y));
    }
    // Posted messages wait in the queue. A later Send of WM_LBUTTONDOWN finds them there, for
    // example a button-up queued ahead of the press so that the press completes as a click.
    void Post(UINT msg, CPoint pt, WPARAM wParam = 0) const
    {
        ::PostMessageA(Hwnd(), msg, wParam, MAKELPARAM(pt.x, pt.y));
    }
    // A copy of the group's panes in tab order, for comparing whole orders in one assertion.
    std::vector<CXTPDockingPane*> Order() const { return group->GetPanes(); }

    TestOwner& owner;
    CXTPDockingPaneTabbedContainer* group;
    std::vector<CXTPDockingPane*> panes;
};

// A single pane shows no tab row unless the paint manager's always-show flag is set. Two panes
// always show one.
TEST(TabbedContainer, TabRowOnlyForTwoPanesUnlessForced)
{
    TestOwner owner;
    Group one(owner, 1);
    EXPECT_FALSE(one.group->IsTabsVisible());
    owner.paint->m_bShowTabsAlways = TRUE;
    EXPECT_TRUE(one.group->IsTabsVisible());
    // The flag lives on the shared owner's paint manager, so it is reset before the second group
    // is built.
    owner.paint->m_bShowTabsAlways = FALSE;

    Group two(owner, 2);
    EXPECT_TRUE(two.group->IsTabsVisible());
    EXPECT_EQ(two.group->GetItemCount(), 2);
    // The tab shows the title's part after the line feed; its tooltip shows the part before it.
    EXPECT_STREQ(two.group->GetItem(0)->GetCaption(), "One");
    EXPECT_STREQ(two.group->GetItem(0)->GetTooltip(), "First");
}

TEST(TabbedContainer, ShowsOnlyTheSelectedPanesWindowAndAsksForIt)
{
    TestOwner owner;
    Group g(owner, 2);
    // The last added pane is selected; only its window was asked for and shown.
    EXPECT_EQ(g.group->GetSelectedPane(), g.panes[1]);
    EXPECT_TRUE(g.panes[1]->IsSelected());
    ASSERT_TRUE(g.panes[1]->IsAttached());
    EXPECT_FALSE(g.panes[0]->IsAttached());
    EXPECT_EQ(::GetParent(g.panes[1]->GetChild()), g.Hwnd());
    CRect rc;
    ::GetWindowRect(g.panes[1]->GetChild(), &rc);
    EXPECT_GT(rc.Width(), 0);
    // The pane window is shorter than the 200-pixel group because the caption and the tab row sit
    // above it.
    EXPECT_LT(rc.Height(), 200) << "caption and tabs take their part";
}

// The group's window and its pane's window are positioned in one deferred batch, with room for
// both. The pane must end up placed relative to the group's new rectangle, not its old one. It
// fills the group's width and reaches its bottom; only the caption sits above it.
TEST(TabbedContainer, PaneWindowLandsInsideAGroupMovedInTheSameDeferredBatch)
{
    TestOwner owner;
    Group g(owner, 1);
    AFX_SIZEPARENTPARAMS layout = {};
    layout.hDWP = ::BeginDeferWindowPos(2);
    g.group->OnSizeParent(&owner.frame, CRect(200, 150, 500, 350), &layout);
    ::EndDeferWindowPos(layout.hDWP);
    CRect rcGroup, rcPane;
    ::GetWindowRect(g.Hwnd(), &rcGroup);
    ::GetWindowRect(g.panes[0]->GetChild(), &rcPane);
    EXPECT_EQ(rcPane.left, rcGroup.left);
    EXPECT_EQ(rcPane.right, rcGroup.right);
    EXPECT_GT(rcPane.top, rcGroup.top);
    EXPECT_EQ(rcPane.bottom, rcGroup.bottom);
}

// The group can be no smaller than its largest pane's minimum and no larger than its smallest
// pane's maximum, each with what its caption and tabs take beside the pane.
TEST(TabbedContainer, LimitsAreItsPanesTightestPlusCaptionAndTabs)
{
    TestOwner owner;
    // Worked numbers: the minimums 30 x 40 and 50 x 20 give a tightest minimum of 50 x 40, and the
    // maximums 300 x 400 and 200 x 500 give 200 x 400. The third pane's limits are left as they
    // are, and the expected values show that they neither raise the minimum nor lower the maximum.
    Group g(owner, 3);
    g.panes[0]->SetMinTrackSize({30, 40});
    g.panes[0]->SetMaxTrackSize({300, 400});
    g.panes[1]->SetMinTrackSize({50, 20});
    g.panes[1]->SetMaxTrackSize({200, 500});
    CRect rcPane;
    ::GetWindowRect(g.group->GetSelectedPane()->GetChild(), &rcPane);
    // The space the group uses beyond its selected pane's window. For example, a 300 x 150 pane
    // window gives 0 x 50, so the expected minimum becomes 50 x 90.
    const CSize szAround(300 - rcPane.Width(), 200 - rcPane.Height());
    ASSERT_GT(szAround.cy, 0) << "caption and tabs";
    MINMAXINFO mmi = {};
    g.group->GetMinMaxInfo(&mmi);
    EXPECT_EQ(mmi.ptMinTrackSize.x, 50 + szAround.cx);
    EXPECT_EQ(mmi.ptMinTrackSize.y, 40 + szAround.cy);
    EXPECT_EQ(mmi.ptMaxTrackSize.x, 200 + szAround.cx);
    EXPECT_EQ(mmi.ptMaxTrackSize.y, 400 + szAround.cy);
}

// Closing the selected tab selects the last pane in the group rather than a neighbouring tab.
// Closing an unselected pane leaves the selection alone.
TEST(TabbedContainer, ClosingTheSelectedPaneSelectsTheLast)
{
    TestOwner owner;
    Group g(owner, 4);
    g.group->SelectPane(g.panes[1]);
    owner.ClosePane(g.panes[1]);
    EXPECT_EQ(g.group->GetSelectedPane(), g.panes[3]) << "the last, not the neighbour tab";
    EXPECT_TRUE(g.panes[1]->IsClosed());

    owner.ClosePane(g.panes[0]);
    EXPECT_EQ(g.group->GetSelectedPane(), g.panes[3]) << "an unselected close keeps the selection";
}

// The group's window is destroyed with its last pane, but the group object survives and makes a
// new window when a pane is added again.
TEST(TabbedContainer, EmptiedGroupLosesItsWindowButStays)
{
    TestOwner owner;
    Group g(owner, 1);
    ASSERT_NE(g.Hwnd(), nullptr);
    owner.ClosePane(g.panes[0]);
    EXPECT_EQ(g.Hwnd(), nullptr);
    EXPECT_TRUE(g.group->IsEmpty());
    EXPECT_EQ(g.group->GetSelectedPane(), nullptr);
    g.group->AddPane(g.panes[0]);
    EXPECT_NE(g.Hwnd(), nullptr);
}

// closeGroup makes the close button close every pane, starting from the last. A pane with
// DPO_NOCLOSE is skipped and gets no closing notice. A veto of DPA_CLOSING stops every close.
TEST(TabbedContainer, CloseButtonClosesWithNotifications)
{
    struct Case {
        const char* what;
        BOOL closeGroup;
        DWORD secondOptions;
        std::vector<int> vetoes;
        std::vector<int> closedIds;  // in closing order
    } cases[] = {
        {"selected pane alone", FALSE, 0, {}, {3}},
        {"whole group from the last", TRUE, 0, {}, {3, 2, 1}},
        {"group skips a pane that may not close", TRUE, DPO_NOCLOSE, {}, {3, 1}},
        {"a vetoed closing closes nothing", TRUE, 0, {DPA_CLOSING}, {}},
    };
    for (const Case& c : cases) {
        TestOwner owner;
        owner.closeGroup = c.closeGroup;
        owner.vetoes = c.vetoes;
        Group g(owner, 3);
        g.panes[1]->m_dwOptions = c.secondOptions;
        // The release is queued before the press is sent, so the press handler finds it over the
        // same button and completes the click before Send returns.
        g.Post(WM_LBUTTONUP, g.Button(XTP_IDS_DOCKINGPANE_CLOSE));
        g.Send(WM_LBUTTONDOWN, g.Button(XTP_IDS_DOCKINGPANE_CLOSE));
        std::vector<int> closedIds;
        for (CXTPDockingPane* pPane : owner.closed)
            closedIds.push_back(static_cast<int>(pPane->m_nID));
        EXPECT_EQ(closedIds, c.closedIds) << c.what;
        // Without a veto there is one DPA_CLOSING notice per closed pane; with a veto all three
        // panes are asked and none closes. DPA_CLOSED notices always equal the number of panes
        // that closed.
        EXPECT_EQ(owner.Count(DPN_ACTION, DPA_CLOSING), c.vetoes.empty() ? static_cast<int>(c.closedIds.size()) : 3)
            << c.what;
        EXPECT_EQ(owner.Count(DPN_ACTION, DPA_CLOSED), static_cast<int>(c.closedIds.size())) << c.what;
        // However the press ends, mouse capture must be released.
        EXPECT_EQ(::GetCapture(), nullptr) << c.what;
    }
}

TEST(TabbedContainer, ClosingTheLastPaneByItsButtonDestroysTheWindowBeingClicked)
{
    TestOwner owner;
    Group g(owner, 1);
    // The handle is kept because g.Hwnd() turns null once the group empties. The message is sent
    // to the saved handle so that the window is destroyed while it is still handling the click.
    const HWND hWnd = g.Hwnd();
    g.Post(WM_LBUTTONUP, g.Button(XTP_IDS_DOCKINGPANE_CLOSE));
    ::SendMessageA(hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(g.Button(XTP_IDS_DOCKINGPANE_CLOSE).x,
                                                      g.Button(XTP_IDS_DOCKINGPANE_CLOSE).y));
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_TRUE(g.group->IsEmpty());
    EXPECT_TRUE(g.panes[0]->IsClosed());
    // A closed pane's window is moved under the owner's parking window.
    EXPECT_EQ(::GetParent(g.panes[0]->GetChild()), owner.park);
}

// Each case ends a press on the close button without a click: release outside the button, Escape,
// cancel mode, or the right button. In every case no pane closes and the button is left unpressed.
TEST(TabbedContainer, ButtonPressEndsWithoutClickOutsideOrOnEscape)
{
    struct Case {
        const char* what;
        UINT msg;
        WPARAM wParam;
        bool moveAway;
    } cases[] = {
        {"released outside", WM_LBUTTONUP, 0, true},
        {"Escape", WM_KEYDOWN, VK_ESCAPE, false},
        {"cancel mode", WM_CANCELMODE, 0, false},
        {"right button", WM_RBUTTONDOWN, 0, false},
    };
    for (const Case& c : cases) {
        TestOwner owner;
        Group g(owner, 2);
        CPoint pt = g.Button(XTP_IDS_DOCKINGPANE_CLOSE);
        // The mouse leaves the button first, so the release at (5, 100) falls outside it.
        if (c.moveAway)
            g.Post(WM_MOUSEMOVE, CPoint(5, 100));
        g.Post(c.msg, c.moveAway ? CPoint(5, 100) : pt, c.wParam);
        if (!c.moveAway && c.msg != WM_LBUTTONUP)
            g.Post(WM_LBUTTONUP, pt);  // stays queued when the loop ended on the message before
        g.Send(WM_LBUTTONDOWN, pt);
        // Leftover messages, such as the button-up queued after the ending message, are dispatched
        // after the press has ended. They must not close anything either.
        TestOwner::Pump();
        EXPECT_TRUE(owner.closed.empty()) << c.what;
        EXPECT_FALSE(g.group->FindCaptionButton(XTP_IDS_DOCKINGPANE_CLOSE)->IsPressed()) << c.what;
    }
}

TEST(TabbedContainer, ButtonPressKeepsTheQuitMessage)
{
    TestOwner owner;
    Group g(owner, 2);
    ::PostQuitMessage(5);
    g.Send(WM_LBUTTONDOWN, g.Button(XTP_IDS_DOCKINGPANE_CLOSE));
    EXPECT_TRUE(owner.closed.empty());
    EXPECT_EQ(::GetCapture(), nullptr);
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 5u);
}

// The pin button asks the manager to auto-hide the whole group. A veto of DPA_HIDING stops it, and
// then no DPA_HIDDEN notice is sent.
TEST(TabbedContainer, AutoHideButtonHidesTheGroupUnlessVetoed)
{
    for (bool veto : {false, true}) {
        TestOwner owner;
        if (veto)
            owner.vetoes = {DPA_HIDING};
        Group g(owner, 2);
        g.Post(WM_LBUTTONUP, g.Button(XTP_IDS_DOCKINGPANE_AUTOHIDE));
        g.Send(WM_LBUTTONDOWN, g.Button(XTP_IDS_DOCKINGPANE_AUTOHIDE));
        EXPECT_EQ(owner.autoHidden.size(), veto ? 0u : 1u);
        EXPECT_EQ(owner.Count(DPN_ACTION, DPA_HIDDEN), veto ? 0 : 1);
        if (!veto) {
            EXPECT_EQ(owner.autoHidden[0], g.group) << "the manager hides whole groups";
        }
    }
}

TEST(TabbedContainer, CaptionButtonsFollowTheSelectedPanesOptions)
{
    TestOwner owner;
    Group g(owner, 1);
    CXTPDockingPaneCaptionButton* pClose = g.group->FindCaptionButton(XTP_IDS_DOCKINGPANE_CLOSE);
    CXTPDockingPaneCaptionButton* pPin = g.group->FindCaptionButton(XTP_IDS_DOCKINGPANE_AUTOHIDE);
    EXPECT_TRUE(pClose->IsVisible());
    EXPECT_TRUE(pPin->IsVisible());
    // The buttons' visibility is read from the selected pane's options each time they are asked.
    // DPO_NOCLOSE hides Close and DPO_NOHIDE hides the pin.
    g.panes[0]->m_dwOptions = DPO_NOCLOSE | DPO_NOHIDE;
    EXPECT_FALSE(pClose->IsVisible());
    EXPECT_FALSE(pPin->IsVisible());
    g.panes[0]->m_dwOptions = 0;
    // Clearing the pin button's own state hides it even when the pane's options allow hiding.
    pPin->m_dwState = 0;  // as in a floating group
    EXPECT_FALSE(pPin->IsVisible());
    g.panes[0]->m_dwOptions = DPO_NOCAPTION;
    EXPECT_FALSE(g.group->IsCaptionVisible());
}

// OnToolHitTest returns a caption button's id or a tab's index, with the tip text in ti.lpszText.
// A point in the pane area returns -1.
TEST(TabbedContainer, TipsNameTheCaptionButtonsAndTheTabs)
{
    TestOwner owner;
    Group g(owner, 2);
    struct Case {
        CPoint pt;
        INT_PTR id;
        const char* text;
    } cases[] = {
        {g.Button(XTP_IDS_DOCKINGPANE_CLOSE), XTP_IDS_DOCKINGPANE_CLOSE, "Close"},
        {g.Button(XTP_IDS_DOCKINGPANE_AUTOHIDE), XTP_IDS_DOCKINGPANE_AUTOHIDE, "AutoHide"},
        {g.Tab(0), 0, "First"},
    };
    for (const Case& c : cases) {
        TOOLINFOA_T ti = {};
        ti.cbSize = sizeof(ti);
        EXPECT_EQ(g.group->OnToolHitTest(c.pt, &ti), c.id);
        ASSERT_NE(ti.lpszText, nullptr);
        // A tab's tip is the title's part before the line feed, here "First" for pane 1.
        EXPECT_STREQ(ti.lpszText, c.text);
        // The text is released with free, matching how the tested code hands it back.
        std::free(ti.lpszText);
    }
    TOOLINFOA_T ti = {};
    ti.cbSize = sizeof(ti);
    EXPECT_EQ(g.group->OnToolHitTest(CPoint(150, 100), &ti), -1);
}

TEST(TabbedContainer, DraggedTabSwapsWithItsNeighbourAndTearsOutOffTheRow)
{
    TestOwner owner;
    Group g(owner, 3);
    // Where the tabs were when the drag began: the row is only laid out again by the frame.
    const CPoint ptFirst = g.Tab(0), ptSecond = g.Tab(1), ptOff(ptSecond.x, 40);
    // Pressing a tab selects it and captures the mouse, so later moves reach the group.
    g.Send(WM_LBUTTONDOWN, ptFirst);
    EXPECT_EQ(g.group->GetSelectedPane(), g.panes[0]);
    EXPECT_EQ(::GetCapture(), g.Hwnd());

    // Moving over the neighbour's tab swaps the two panes. Pane 1's tip "First" is now at index 1.
    g.Send(WM_MOUSEMOVE, ptSecond);
    std::vector<CXTPDockingPane*> swapped = {g.panes[1], g.panes[0], g.panes[2]};
    EXPECT_EQ(g.Order(), swapped);
    EXPECT_STREQ(g.group->GetItem(1)->GetTooltip(), "First");
    // The dragged tab now occupies ptSecond, so the same point finds its own tab and no second
    // swap happens.
    g.Send(WM_MOUSEMOVE, ptSecond);
    EXPECT_EQ(g.Order(), swapped) << "over its own new place nothing moves";

    // Leaving the row releases capture and starts a drag of the dragged pane alone, not the group.
    // The drag point is converted to screen coordinates.
    g.Send(WM_MOUSEMOVE, ptOff);  // off the row
    EXPECT_EQ(::GetCapture(), nullptr);
    ASSERT_EQ(owner.drag->m_arrDrags.size(), 1u);
    EXPECT_EQ(owner.drag->m_arrDrags[0].pElement, g.panes[0]) << "the dragged pane alone";
    CPoint ptScreen = ptOff;
    ::ClientToScreen(g.Hwnd(), &ptScreen);
    EXPECT_EQ(owner.drag->m_arrDrags[0].pt, ptScreen);
    EXPECT_EQ(g.Order(), swapped) << "tearing out leaves the order";
}

TEST(TabbedContainer, CaptionDragMovesTheWholeGroup)
{
    TestOwner owner;
    Group g(owner, 2);
    // A press on the caption at (10, 8) starts a drag of the whole group at once, without needing
    // a move.
    g.Send(WM_LBUTTONDOWN, CPoint(10, 8));
    ASSERT_EQ(owner.drag->m_arrDrags.size(), 1u);
    EXPECT_EQ(owner.drag->m_arrDrags[0].pElement, g.group);
}

TEST(TabbedContainer, HitTestAnswersCaptionTabOrNothing)
{
    TestOwner owner;
    Group g(owner, 2);
    // HitTest returns -2 on the caption, a tab's index on the tab row, and -1 elsewhere. With the
    // caption turned off, the same point returns -1.
    EXPECT_EQ(g.group->HitTest(CPoint(10, 8)), -2);
    EXPECT_EQ(g.group->HitTest(g.Tab(0)), 0);
    EXPECT_EQ(g.group->HitTest(g.Tab(1)), 1);
    EXPECT_EQ(g.group->HitTest(CPoint(150, 100)), -1);
    g.group->m_bShowCaption = FALSE;
    EXPECT_EQ(g.group->HitTest(CPoint(10, 8)), -1);
}

// Points are in screen coordinates. The attach strip runs from the window top for the caption
// height plus 3; with a caption height of 18, the strip is 21 high and window top + 20 is its last
// row. The tab row near the bottom also attaches, but the pane area between does not.
TEST(TabbedContainer, AttachPointIsTheCaptionStripPlusThreeOrTheTabRow)
{
    TestOwner owner;
    Group g(owner, 2);
    CRect rcWindow;
    ::GetWindowRect(g.Hwnd(), &rcWindow);
    const int nStrip = owner.paint->GetCaptionHeight() + 3;
    CRect rc;
    EXPECT_TRUE(g.group->IsAttachPoint(rc, CPoint(rcWindow.left + 5, rcWindow.top + nStrip - 1)));
    EXPECT_EQ(rc.Height(), nStrip);
    EXPECT_FALSE(g.group->IsAttachPoint(rc, CPoint(rcWindow.left + 5, rcWindow.top + 100)));
    EXPECT_TRUE(g.group->IsAttachPoint(rc, CPoint(rcWindow.left + 5, rcWindow.bottom - 2)));
}

// A double click on the caption toggles docking for the group, and one on a tab toggles only that
// tab's pane. Double clicks on a caption button or in the pane area toggle nothing, so only two
// entries are recorded.
TEST(TabbedContainer, DoubleClicksToggleDockingOfGroupOrPane)
{
    TestOwner owner;
    Group g(owner, 2);
    g.Send(WM_LBUTTONDBLCLK, CPoint(10, 8));
    g.Send(WM_LBUTTONDBLCLK, g.Tab(0));
    g.Send(WM_LBUTTONDBLCLK, g.Button(XTP_IDS_DOCKINGPANE_CLOSE));
    g.Send(WM_LBUTTONDBLCLK, CPoint(150, 100));
    std::vector<CXTPDockingPaneBase*> expected = {g.group, g.panes[0]};
    EXPECT_EQ(owner.toggled, expected);
}

// A right click on a tab selects that tab's pane and sends exactly one DPN_CONTEXTMENU notice. Its
// parameter is the group's address as a CXTPDockingPaneBase pointer, which is why the expected
// value is cast to the base class first.
TEST(TabbedContainer, RightClickSelectsTheTabAndAsksForTheMenu)
{
    TestOwner owner;
    Group g(owner, 2);
    g.Send(WM_RBUTTONDOWN, g.Tab(0));
    EXPECT_EQ(g.group->GetSelectedPane(), g.panes[0]);
    ASSERT_EQ(owner.Count(DPN_CONTEXTMENU), 1);
    EXPECT_EQ(owner.notices.back().param,
              reinterpret_cast<LPARAM>(static_cast<CXTPDockingPaneBase*>(g.group)));
}

TEST(TabbedContainer, DataDraggedOverATabSelectsItWithoutFocus)
{
    TestOwner owner;
    // The frame is shown so that SetFocus can give the focus to its windows.
    owner.frame.ShowWindow(SW_SHOW);
    Group g(owner, 2);
    // The tab dragged over names a pane with a window, one that could take the focus.
    g.group->SelectPane(g.panes[0], FALSE);
    g.Layout();
    g.group->SelectPane(g.panes[1], FALSE);
    g.Layout();
    ASSERT_NE(g.panes[0]->GetChild(), nullptr);
    ::SetFocus(owner.frame.GetSafeHwnd());
    // Dragging data over tab 0 selects that tab's pane without moving the focus out of the frame.
    // The drop itself is refused.
    g.group->m_pDropTarget->OnDragOver(CWnd::FromHandle(g.Hwnd()), nullptr, 0, g.Tab(0));
    EXPECT_EQ(g.group->GetSelectedPane(), g.panes[0]);
    EXPECT_EQ(::GetFocus(), owner.frame.GetSafeHwnd());
    EXPECT_FALSE(g.group->m_pDropTarget->OnDrop(nullptr, nullptr, DROPEFFECT_COPY, g.Tab(0)));
}

// A group that lost its window with its last pane makes a new one that is a target again.
TEST(TabbedContainer, ItsNextWindowIsADropTargetAgain)
{
    // OLE must be initialized for RegisterDragDrop. The inner block ends the owner and its windows
    // before OleUninitialize.
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    {
        TestOwner owner;
        Group g(owner, 1);
        // Registering a fresh target fails with DRAGDROP_E_ALREADYREGISTERED only when the window
        // already has a drop target, so the failure proves the group registered one.
        auto registered = [](HWND hWnd) {
            COleDropTarget probe;
            return ::RegisterDragDrop(hWnd, probe.GetDropTarget()) == DRAGDROP_E_ALREADYREGISTERED;
        };
        ASSERT_TRUE(registered(g.Hwnd()));
        g.group->RemovePane(g.panes[0]);
        ASSERT_EQ(g.Hwnd(), nullptr);
        g.group->AddPane(g.panes[0]);
        ASSERT_NE(g.Hwnd(), nullptr);
        EXPECT_TRUE(registered(g.Hwnd()));
    }
    ::OleUninitialize();
}

TEST(TabbedContainer, CaptionIsActiveWhileTheFocusIsInside)
{
    TestOwner owner;
    owner.frame.ShowWindow(SW_SHOW);
    Group g(owner, 2);
    ::SetFocus(g.panes[1]->GetChild());
    // The caption is active while the focus is inside the group's window. The group notices this
    // only when OnFocusChanged is called.
    g.group->OnFocusChanged();
    EXPECT_TRUE(g.group->IsCaptionActive());
    ::SetFocus(owner.frame.GetSafeHwnd());
    // Calling OnFocusChanged on the pane has the same effect, because the pane forwards the change
    // to its group.
    g.panes[1]->OnFocusChanged();  // a pane passes it to its group
    EXPECT_FALSE(g.group->IsCaptionActive());
}

// A clone made for a user layout has no window. It holds clones of all three panes, found through
// the map, and selects the clone of the pane that was selected. The source keeps its panes.
TEST(TabbedContainer, ClonesInAFreeStandingLayoutHaveNoWindow)
{
    TestOwner owner;
    Group g(owner, 3);
    g.group->SelectPane(g.panes[1]);
    TestOwner saved;
    saved.userLayout = TRUE;
    CXTPDockingPaneCloneMap map;
    auto* pClone = dynamic_cast<CXTPDockingPaneTabbedContainer*>(g.group->Clone(&saved, &map));
    ASSERT_NE(pClone, nullptr);
    EXPECT_EQ(pClone->GetSafeHwnd(), nullptr);
    ASSERT_EQ(pClone->GetPanes().size(), 3u);
    EXPECT_EQ(pClone->GetSelectedPane(), map[g.panes[1]]);
    EXPECT_EQ(g.group->GetPanes().size(), 3u) << "cloning with a map leaves the source";
}

TEST(TabbedContainer, CopyWithoutMapMovesThePanesNotIgnored)
{
    TestOwner owner;
    Group g(owner, 3);
    g.group->SelectPane(g.panes[0]);
    g.panes[2]->m_dwOptions = DPO_NOFLOAT;
    // Without a map, Clone moves panes instead of copying them. Panes whose options include the
    // ignored DPO_NOFLOAT stay behind. The copy keeps the selection and becomes the moved panes'
    // parent container.
    auto* pCopy = dynamic_cast<CXTPDockingPaneTabbedContainer*>(g.group->Clone(&owner, nullptr, DPO_NOFLOAT));
    ASSERT_NE(pCopy, nullptr);
    std::vector<CXTPDockingPane*> moved = {g.panes[0], g.panes[1]};
    EXPECT_EQ(pCopy->GetPanes(), moved);
    EXPECT_EQ(pCopy->GetSelectedPane(), g.panes[0]);
    std::vector<CXTPDockingPane*> left = {g.panes[2]};
    EXPECT_EQ(g.group->GetPanes(), left);
    EXPECT_EQ(g.panes[0]->m_pParentContainer, pCopy);
}

}  // namespace
