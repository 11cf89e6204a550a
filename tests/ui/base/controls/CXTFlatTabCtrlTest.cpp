// The flat tab strip: selection and its veto, the scroll buttons, scrolling a tab into view, the
// gripper's limits and the scroll bar it shares with a list.
#include "CXTFlatTabCtrl.h"

#include <string>

#include "ControlHost.h"
#include "CListCtrl.h"

namespace {

// Each test makes its own strip through Make, because style and width vary between tests. TearDown
// destroys it only if it exists, since a failed Make or a test using its own strip leaves none.
class FlatTabTest : public ControlHost {
protected:
    void TearDown() override
    {
        if (tabs.GetSafeHwnd())
            tabs.DestroyWindow();
        ControlHost::TearDown();
    }
    void Make(DWORD style, int width = 400)
    {
        // An ASSERT inside a void helper returns only from the helper, so the calling test goes
        // on.
        ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE | style, CRect(0, 0, width, 200), host, 701));
    }
    void AddTabs(int count)
    {
        // Tabs are appended, so the tab at index i is named "Sheet i".
        for (int i = 0; i < count; ++i)
            tabs.InsertItem(i, ("Sheet " + std::to_string(i)).c_str());
    }
    CPoint TabCentre(int nItem)
    {
        CRect rc;
        tabs.GetItemRect(nItem, &rc);
        return rc.CenterPoint();
    }
    void Click(CPoint pt)
    {
        // Down and up are sent straight to the window at the same point, with no mouse movement
        // between them.
        tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        tabs.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    }

    CXTFlatTabCtrl tabs;
};

TEST_F(FlatTabTest, ClickSelectsUnlessTheOwnerVetoes)
{
    Make(FTS_XT_HASARROWS);
    AddTabs(3);
    tabs.SetCurSel(0);
    Click(TabCentre(1));
    EXPECT_EQ(tabs.GetCurSel(), 1);
    // A permitted change sends TCN_SELCHANGING and then TCN_SELCHANGE, both from control id 701.
    ASSERT_EQ(host->notifies.size(), 2u);
    EXPECT_EQ((int)host->notifies[0].code, TCN_SELCHANGING);
    EXPECT_EQ((int)host->notifies[1].code, TCN_SELCHANGE);
    EXPECT_EQ(host->notifies[0].idFrom, 701u);

    host->notifies.clear();
    // A nonzero answer to TCN_SELCHANGING vetoes the change. The selection stays on tab 1 and no
    // TCN_SELCHANGE follows.
    host->notifyAnswer = 1;
    Click(TabCentre(2));
    EXPECT_EQ(tabs.GetCurSel(), 1);
    ASSERT_EQ(host->notifies.size(), 1u);
    EXPECT_EQ((int)host->notifies[0].code, TCN_SELCHANGING);
}

TEST_F(FlatTabTest, ItemsOutOfRangeAreRefused)
{
    Make(FTS_XT_HASARROWS);
    AddTabs(2);
    // With two tabs, indexes 2 and -1 are refused, and the existing text is left alone. An insert
    // far past the end returns -1, as does selecting past the end.
    EXPECT_FALSE(tabs.SetItemText(2, "x"));
    EXPECT_FALSE(tabs.SetItemText(-1, "x"));
    EXPECT_STREQ(tabs.GetItemText(1), "Sheet 1");
    EXPECT_EQ(tabs.InsertItem(5, "far"), -1);
    EXPECT_EQ(tabs.SetCurSel(2), -1);
    EXPECT_EQ(tabs.HitTest(CPoint(2, 190)), -1);  // on the buttons
}

TEST_F(FlatTabTest, DeletingTheSelectedTabSelectsANeighbour)
{
    Make(FTS_XT_HASARROWS);
    AddTabs(4);
    struct Case {
        int select, remove, selected;
    } cases[] = {{3, 3, 2}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
    for (const Case& c : cases) {
        tabs.SetCurSel(c.select);
        ASSERT_TRUE(tabs.DeleteItem(c.remove));
        EXPECT_EQ(tabs.GetCurSel(), c.selected) << c.select << " " << c.remove;
    }
    EXPECT_EQ(tabs.GetItemCount(), 0);
    // Once the strip is empty, deleting index 0 fails.
    EXPECT_FALSE(tabs.DeleteItem(0));
}

TEST_F(FlatTabTest, ArrowsAreOffWithoutTabsAndFollowTheScrolling)
{
    Make(FTS_XT_HASHOMEEND, 200);
    // In a 200-wide strip with no tabs, every scroll button is off. Ten tabs overflow, so only
    // Right is on until End scrolls to the end.
    EXPECT_FALSE(tabs.IsButtonEnabled(XT_IDC_BTN_LEFT));
    EXPECT_FALSE(tabs.IsButtonEnabled(XT_IDC_BTN_RIGHT));
    EXPECT_FALSE(tabs.IsButtonEnabled(XT_IDC_BTN_END));
    AddTabs(10);
    EXPECT_FALSE(tabs.IsButtonEnabled(XT_IDC_BTN_LEFT));
    EXPECT_TRUE(tabs.IsButtonEnabled(XT_IDC_BTN_RIGHT));
    tabs.SendMessage(WM_COMMAND, XT_IDC_BTN_END);
    EXPECT_TRUE(tabs.IsButtonEnabled(XT_IDC_BTN_LEFT));
    EXPECT_FALSE(tabs.IsButtonEnabled(XT_IDC_BTN_RIGHT));
    tabs.SendMessage(WM_COMMAND, XT_IDC_BTN_HOME);
    EXPECT_EQ(tabs.GetScrollOffset(), 0);
    tabs.SendMessage(WM_COMMAND, XT_IDC_BTN_RIGHT);
    // One Right step scrolls by the first tab's width less the overlap, because neighbouring tabs
    // share that overlap.
    EXPECT_EQ(tabs.GetScrollOffset(), tabs.GetTabWidth(0) - tabs.GetOverlap());
    tabs.SendMessage(WM_COMMAND, XT_IDC_BTN_LEFT);
    EXPECT_EQ(tabs.GetScrollOffset(), 0);
}

TEST_F(FlatTabTest, LastButtonNeverScrollsBelowZero)
{
    Make(FTS_XT_HASHOMEEND, 400);
    // With a single tab that fits, End would need a negative offset, and the offset is held at 0
    // instead.
    AddTabs(1);  // fits easily
    tabs.SendMessage(WM_COMMAND, XT_IDC_BTN_END);
    EXPECT_EQ(tabs.GetScrollOffset(), 0);
}

TEST_F(FlatTabTest, SelectingAHiddenTabScrollsItIn)
{
    Make(FTS_XT_HASARROWS, 200);
    AddTabs(12);
    // Selecting the last of 12 tabs scrolls it fully into the room right of the buttons. Selecting
    // the first scrolls back to 0.
    tabs.SetCurSel(11);
    CRect rc;
    tabs.GetItemRect(11, &rc);
    EXPECT_GE(rc.left, tabs.GetButtonsWidth());
    EXPECT_LE(rc.right, tabs.GetButtonsWidth() + tabs.GetRoomForTabs());
    EXPECT_GT(tabs.GetScrollOffset(), 0);
    tabs.SetCurSel(0);
    EXPECT_EQ(tabs.GetScrollOffset(), 0);
}

TEST_F(FlatTabTest, GripperIsHeldBetweenZeroAndTheScrollBarsMinimum)
{
    Make(FTS_XT_HASARROWS | FTS_XT_HSCROLL, 400);
    AddTabs(3);
    const int cxButton = ::GetSystemMetrics(SM_CXHSCROLL) - 1;
    // The gripper's largest position is the width less four buttons of SM_CXHSCROLL - 1 and a
    // scroll-bar height. The tab area starts at 60% of the width: 400 * 60 / 100 = 240.
    const int limit = 400 - 4 * cxButton - ::GetSystemMetrics(SM_CYHSCROLL);
    EXPECT_EQ(tabs.GetTabAreaWidth(), 400 * 60 / 100);
    const CPoint grip = tabs.GetGripperRect().CenterPoint();
    struct Case {
        int toX;
        int width;
    } cases[] = {{390, limit}, {-50, 0}, {100, 100 + (tabs.GetTabAreaWidth() - grip.x)}};
    for (const Case& c : cases) {
        // The share is reset to 60% before each case, so every drag starts from the same spot.
        tabs.SetTabsWidth(60, TRUE);
        const CPoint from = tabs.GetGripperRect().CenterPoint();
        tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        ASSERT_TRUE(tabs.IsTracking());
        // The (WORD)(short) cast packs -50 as a 16-bit value that the window reads back as
        // negative.
        tabs.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((WORD)(short)c.toX, from.y));
        tabs.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM((WORD)(short)c.toX, from.y));
        EXPECT_FALSE(tabs.IsTracking());
        EXPECT_EQ(tabs.GetTabAreaWidth(), c.width) << c.toX;
    }
    // Too narrow for a scroll bar: the area stays at 0 rather than going negative.
    tabs.SetWindowPos(nullptr, 0, 0, 40, 200, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(tabs.GetTabAreaWidth(), 0);
    EXPECT_EQ(tabs.GetRoomForTabs(), 0);
}

// A pane dragged narrower pixel by pixel and back: the share of the tabs is the one chosen.
TEST_F(FlatTabTest, ResizingKeepsTheTabsShareOfTheStrip)
{
    Make(FTS_XT_HASARROWS | FTS_XT_HSCROLL, 1000);
    AddTabs(3);
    ASSERT_EQ(tabs.GetTabAreaWidth(), 600);
    // The area is recomputed from the stored 60% at each step, so 50 one-pixel shrinks give 950 *
    // 60 / 100 = 570 rather than accumulated rounding. Growing back gives exactly 600.
    for (int width = 999; width >= 950; --width)
        tabs.SetWindowPos(nullptr, 0, 0, width, 200, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(tabs.GetTabAreaWidth(), 950 * 60 / 100);
    tabs.SetWindowPos(nullptr, 0, 0, 1000, 200, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(tabs.GetTabAreaWidth(), 600);
}

TEST_F(FlatTabTest, ListScrollBarMovesIntoTheStripAndDrivesTheList)
{
    Make(FTS_XT_HASARROWS | FTS_XT_HSCROLL | FTS_XT_TOOLTIPS | FTS_XT_TOP, 400);
    // The list is made by the test and handed to the strip with its tab.
    CListCtrl* list = new CListCtrl;
    ASSERT_TRUE(list->Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 100, 100), host, 702));
    // Four 300-wide columns make the list 1200 wide, so the strip's bar range reaches at least
    // 1100.
    for (int c = 0; c < 4; ++c)
        list->InsertColumn(c, "Column", LVCFMT_LEFT, 300);
    list->InsertItem(0, "row");
    tabs.InsertItem(0, "Output", list);
    // Inserting the tab reparents the list to the strip. Once the tab is selected, the list shows
    // no scroll bar of its own; the strip's bar stands in for it.
    EXPECT_EQ(list->GetParent(), &tabs);
    tabs.SetCurSel(0);
    EXPECT_TRUE(list->IsWindowVisible());
    EXPECT_FALSE(list->GetStyle() & WS_HSCROLL);
    CScrollBar* bar = tabs.GetScrollBarCtrl(SB_HORZ);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsWindowEnabled());
    int low = 0, high = 0;
    bar->GetScrollRange(&low, &high);
    EXPECT_GE(high, 1100);

    // A thumb position sent through the strip moves both the list and the strip's bar to 120.
    tabs.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 120), (LPARAM)bar->GetSafeHwnd());
    EXPECT_EQ(::GetScrollPos(list->GetSafeHwnd(), SB_HORZ), 120);
    EXPECT_EQ(bar->GetScrollPos(), 120);

    // A later scroll of the list itself reaches the strip's bar.
    list->SendMessage(LVM_SCROLL, 300, 0);
    // LVM_SCROLL moves the list by 300 pixels on its own. UpdateScrollBar then copies the list's
    // new position back to the strip's bar.
    tabs.UpdateScrollBar();
    EXPECT_EQ(bar->GetScrollPos(), ::GetScrollPos(list->GetSafeHwnd(), SB_HORZ));
    EXPECT_GT(bar->GetScrollPos(), 120);

    // Emptying the strip gives the list another parent and hides it. The test then destroys and
    // deletes the list itself.
    tabs.DeleteAllItems();
    EXPECT_NE(::GetParent(list->GetSafeHwnd()), tabs.GetSafeHwnd());
    EXPECT_FALSE(list->IsWindowVisible());
    list->DestroyWindow();
    delete list;
}

// The strip's bar takes the tab window's scroll information and is enabled only while the page
// is nonzero and smaller than the range; a window whose page shows the whole range has nothing to
// scroll.
TEST_F(FlatTabTest, StripScrollBarIsEnabledOnlyWhileThePageIsSmallerThanTheRange)
{
    Make(FTS_XT_HASARROWS | FTS_XT_HSCROLL, 400);
    CWnd pane;
    // The pane has WS_HSCROLL, so it carries scroll information for the strip to copy.
    ASSERT_TRUE(pane.CreateEx(0, "STATIC", "", WS_CHILD | WS_HSCROLL, CRect(0, 0, 100, 100), host, 720));
    tabs.InsertItem(0, "Build", &pane);
    tabs.SetCurSel(0);
    CScrollBar* bar = tabs.GetScrollBarCtrl(SB_HORZ);
    ASSERT_NE(bar, nullptr);
    const struct {
        UINT page;
        bool enabled;
    } cases[] = {{50, true}, {100, false}, {99, true}, {0, false}};  // the range is 0..99: 100
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // SIF_DISABLENOSCROLL makes the pane disable its bar instead of hiding it when there is
        // nothing to scroll. Either way, its information stays readable.
        SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 99, c.page, 0, 0};
        ::SetScrollInfo(pane, SB_HORZ, &info, FALSE);
        // The strip's bar is refreshed by hand after each change to the pane.
        tabs.UpdateScrollBar();
        SCROLLINFO shown = {sizeof(shown), SIF_ALL};
        ASSERT_TRUE(bar->GetScrollInfo(&shown, SIF_ALL));
        EXPECT_EQ(c.page, shown.nPage);
        EXPECT_EQ(99, shown.nMax);
        EXPECT_EQ(c.enabled, bar->IsWindowEnabled() != FALSE);
    }
    tabs.DeleteAllItems();
}

TEST_F(FlatTabTest, MovingOverATabGivesTheTooltipItsText)
{
    class TipStrip : public CXTFlatTabCtrl {
    public:
        // The subclass only gives the test reach to m_toolTip.
        CToolTipCtrl& ToolTip() { return m_toolTip; }
    } strip;
    ASSERT_TRUE(strip.Create(WS_CHILD | WS_VISIBLE | FTS_XT_TOOLTIPS, CRect(0, 0, 400, 200), host, 703));
    strip.InsertItem(0, "Sheet 0");
    strip.InsertItem(1, "Sheet 1");
    strip.SetTipText(1, "Second sheet");
    // A tab without a tip of its own, first of all, must not leave the tool's placeholder.
    struct Case {
        int tab;
        const char* text;
    } cases[] = {{0, ""}, {1, "Second sheet"}, {0, ""}};
    for (const Case& c : cases) {
        CRect rc;
        strip.GetItemRect(c.tab, &rc);
        MSG msg = {};
        msg.hwnd = strip.GetSafeHwnd();
        msg.message = WM_MOUSEMOVE;
        msg.lParam = MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y);
        // The hand-built mouse move goes through PreTranslateMessage, which relays it to the
        // tooltip.
        strip.PreTranslateMessage(&msg);
        CString text;
        strip.ToolTip().GetText(text, &strip);
        EXPECT_STREQ(text, c.text) << c.tab;
    }
    // This strip is not the fixture's, so TearDown won't destroy it.
    strip.DestroyWindow();
}

TEST_F(FlatTabTest, TabsAndButtonsAreDrawn)
{
    Make(FTS_XT_HASARROWS, 300);
    AddTabs(2);
    tabs.SetCurSel(0);
    PrintedWindow printed(&tabs);
    const int stripTop = tabs.GetStripRect().top;
    // A raised button frame, and the selected tab's window-coloured face.
    EXPECT_EQ(printed.At(0, stripTop), GetSysColor(COLOR_BTNHIGHLIGHT));
    CRect rc;
    tabs.GetItemRect(0, &rc);
    EXPECT_EQ(printed.At(rc.CenterPoint().x, rc.top + 3), GetSysColor(COLOR_WINDOW));
    tabs.GetItemRect(1, &rc);
    // The unselected tab's face is sampled half the tab height plus 4 in from its right edge, away
    // from the end, and reads as button face.
    EXPECT_EQ(printed.At(rc.right - rc.Height() / 2 - 4, rc.top + 3), GetSysColor(COLOR_BTNFACE));
}

// Tabs overlap by half the strip plus 2; the last tab is hit to its right end; the 6-pixel
// gripper sits between the tab area and the scroll bar.
TEST_F(FlatTabTest, TabsOverlapAndTheGripperSeparatesTheScrollBar)
{
    Make(FTS_XT_HASARROWS | FTS_XT_HSCROLL, 600);
    AddTabs(3);
    // With a scroll-bar height of 17, the overlap is 17 / 2 + 2 = 10.
    const int overlap = ::GetSystemMetrics(SM_CYHSCROLL) / 2 + 2;
    CRect first, second, last;
    tabs.GetItemRect(0, &first);
    tabs.GetItemRect(1, &second);
    tabs.GetItemRect(2, &last);
    EXPECT_EQ(second.left, first.right - overlap);
    const int y = last.CenterPoint().y;
    // The last tab hits up to and including its right edge, and one pixel further misses.
    EXPECT_EQ(tabs.HitTest(CPoint(last.right, y)), 2);
    EXPECT_EQ(tabs.HitTest(CPoint(last.right + 1, y)), -1);
    // The point where the last tab begins still counts for the middle tab.
    EXPECT_EQ(tabs.HitTest(CPoint(second.right - overlap, y)), 1);
    const CRect gripper = tabs.GetGripperRect();
    EXPECT_EQ(gripper.left, tabs.GetTabAreaWidth());
    EXPECT_EQ(gripper.Width(), 6);
    CRect bar;
    tabs.GetScrollBarCtrl(SB_HORZ)->GetWindowRect(&bar);
    tabs.ScreenToClient(&bar);
    // The scroll bar starts exactly where the 6-pixel gripper ends.
    EXPECT_EQ(bar.left, gripper.right);
}

TEST_F(FlatTabTest, SelectingATabShowsItsWindowAndHidesThePrevious)
{
    Make(FTS_XT_HASARROWS, 400);
    CWnd panes[2];
    for (int i = 0; i < 2; ++i) {
        // The panes are created without WS_VISIBLE, so only selection shows them. Switching 0, 1
        // and back to 0 checks hiding in both directions.
        ASSERT_TRUE(panes[i].CreateEx(0, "STATIC", "", WS_CHILD, CRect(0, 0, 50, 50), host, 710 + i));
        tabs.InsertItem(i, i ? "Find in Files" : "Build", &panes[i]);
    }
    for (int selected : {0, 1, 0}) {
        tabs.SetCurSel(selected);
        EXPECT_TRUE(panes[selected].IsWindowVisible()) << selected;
        EXPECT_FALSE(panes[1 - selected].IsWindowVisible()) << selected;
    }
    // The strip is emptied before the panes, which are local to the test, are destroyed at its
    // end.
    tabs.DeleteAllItems();
}

}  // namespace
