// The main frame's MDI tabs: a tab per script window without its frame, in the colour the window
// names; a middle click closes, and so does Close in a tab's menu.
#include <gtest/gtest.h>

#include <vector>

#include "AfxIds.h"
#include "AppFixture.h"
#include "CChildFrame.h"
#include "CDocument.h"
#include "CView.h"
#include "CSolutionConfig.h"
#include "CXTPCommandBar.h"
#include "CXTPControl.h"
#include "CXTPHookManager.h"
#include "CXTPTabClientWnd.h"
#include "CXTPTabManagerItem.h"
#include "CXTPTabPaintManager.h"
#include "EditorSettings.h"
#include "OpenDocuments.h"

namespace {

TEST_F(AppTest, EachScriptWindowHasATabInItsColourAndAMiddleClickOnOneClosesIt)
{
    Start();
    // The window's frame style bits are checked on the first tab's window only; the second window
    // is used for the colour steps below.
    CXTPTabClientWnd* tabs = NewScriptAndTabs();  // a second script beside the first start's
    ASSERT_NE(nullptr, tabs);
    CMainFrame* frame = app->Frame();
    EXPECT_FALSE(tabs->IsAutomaticAppearance());
    EXPECT_EQ(xtpTabAppearanceSlanted, tabs->GetPaintManager()->GetAppearance());
    ASSERT_EQ(1, tabs->GetGroupCount());
    CXTPTabClientWnd::CWorkspace* group = tabs->GetGroup(0);
    ASSERT_EQ(2, group->GetItemCount());
    const HWND first = reinterpret_cast<HWND>(group->GetItem(0)->GetData());
    EXPECT_EQ(0, ::GetWindowLongA(first, GWL_STYLE) & 0xC70000);

    // The frames name their colours; the tabs paint them (settling after one paint).
    for (int i = 0; i < 2; ++i) {
        // Each tab's data holds its child frame's window handle, and FromHandlePermanent with
        // dynamic_cast gives null unless that handle belongs to a CChildFrame object.
        auto* child = dynamic_cast<CChildFrame*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(group->GetItem(i)->GetData())));
        ASSERT_NE(nullptr, child);
        // The two tabs get different colours, kTabColorFirst + 4 and + 5, so each stored colour
        // can be matched to its own frame.
        child->SetTabColor(kTabColorFirst + 4 + i);
    }
    ::RedrawWindow(tabs->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ::UpdateWindow(tabs->m_hWnd);
    EXPECT_EQ(kTabColorFirst + 4, group->GetItem(0)->GetStoredColor());
    EXPECT_EQ(kTabColorFirst + 5, group->GetItem(1)->GetStoredColor());
    // No update region left after the forced paint means the colour change did not make the tabs
    // invalidate themselves again.
    EXPECT_FALSE(::GetUpdateRect(tabs->m_hWnd, nullptr, FALSE));

    // A tab chosen changes which window the solution reopens in front.
    g_solutionConfig.ViewStateModified = 0;
    // The centre of the first tab is packed into the lParam by MAKELPARAM as the point the tab
    // client's mouse message carries.
    const CPoint at = group->GetItem(0)->GetRect().CenterPoint();
    // A result of 0 means the frame leaves the left click to the tabs, yet choosing the tab still
    // marks the view state.
    EXPECT_EQ(0, frame->SendMessage(kMsgTabClientMouse, WM_LBUTTONDOWN, MAKELPARAM(at.x, at.y))) << "the tabs go on";
    EXPECT_EQ(1, g_solutionConfig.ViewStateModified);
    g_solutionConfig.ViewStateModified = 0;
    // A result of 1 means the frame took the middle click; Pump runs the close that follows before
    // the window is tested.
    EXPECT_EQ(1, frame->SendMessage(kMsgTabClientMouse, WM_MBUTTONDOWN, MAKELPARAM(at.x, at.y)));
    Pump();
    EXPECT_FALSE(::IsWindow(first)) << "the document under the tab is closed";
    EXPECT_EQ(1, g_solutionConfig.ViewStateModified);
    // The group is refreshed before its items are counted, so the closed window's tab is no longer
    // among them.
    tabs->UpdateContents();
    EXPECT_EQ(1, tabs->GetGroup(0)->GetItemCount());
    // Here -50, -50 lies outside every tab's rectangle, so the frame returns 0.
    EXPECT_EQ(0, frame->SendMessage(kMsgTabClientMouse, WM_MBUTTONDOWN, MAKELPARAM(-50, -50))) << "no tab, not taken";
}


TEST_F(SolutionAppTest, ANewTabColourShowsOnTheTabAtOnce)
{
    StartWithSolution("A.d\r\n");
    CDocument* own = app->OpenDocumentFile((folder + "A.d").c_str());
    ASSERT_NE(nullptr, own);
    CXTPTabClientWnd* tabs = NewScriptAndTabs();  // untitled: no file of the project
    ASSERT_NE(nullptr, tabs);
    CXTPTabClientWnd::CWorkspace* group = tabs->GetGroup(0);
    POSITION v = own->GetFirstViewPosition();
    auto* ownFrame = dynamic_cast<CChildFrame*>(own->GetNextView(v)->GetParentFrame());
    ASSERT_NE(nullptr, ownFrame);
    CXTPTabManagerItem* ownTab = group->FindItem(ownFrame->m_hWnd);
    CXTPTabManagerItem* foreignTab = nullptr;
    // With two tabs, the loop leaves foreignTab on the one tab that is not the project file's.
    for (int i = 0; i < group->GetItemCount(); ++i)
        if (group->GetItem(i) != ownTab)
            foreignTab = group->GetItem(i);
    ASSERT_NE(nullptr, ownTab);
    ASSERT_NE(nullptr, foreignTab);
    ::RedrawWindow(tabs->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    // g_tabColors is global, so the foreign colour is kept here and put back at the end.
    const DWORD foreign = g_tabColors.foreign;
    EXPECT_EQ(foreign, foreignTab->GetStoredColor());

    // The tabs paint with no other cause: a colour from the tab's menu, then one from Options.
    const struct {
        UINT command;
        DWORD color;
    } picks[] = {{ID_TAB_COLOR_FIRST + 1, kTabColorFirst + 1}, {ID_TAB_COLOR_NONE, kTabColorNone}};
    for (const auto& pick : picks) {
        // Only Pump follows the command, with no forced redraw, so the stored colour proves the
        // tab repainted on its own.
        ownFrame->SendMessage(WM_COMMAND, pick.command);
        Pump();
        EXPECT_EQ(pick.color, ownFrame->GetTabColor());
        EXPECT_EQ(pick.color, ownTab->GetStoredColor());
    }
    // The new foreign colour is whichever of + 4 and + 5 differs from the current one, so the
    // change can be seen.
    g_tabColors.foreign = foreign == kTabColorFirst + 4 ? kTabColorFirst + 5 : kTabColorFirst + 4;
    ApplyTabColorsToAll();
    Pump();
    EXPECT_EQ(g_tabColors.foreign, foreignTab->GetStoredColor());
    g_tabColors.foreign = foreign;
}

}  // namespace

namespace {

// The tab menu as it opened (its items' ids), then its first item chosen by the keyboard.
std::vector<int> g_tabMenuIds;
// Runs as a timer callback inside the popup's own message loop; until a visible tracked bar exists
// it returns and waits for the next tick. The last tracked bar is the one opened most recently.
void CALLBACK ChooseFirstTabMenuItem(HWND, UINT, UINT_PTR timer, DWORD)
{
    CXTPHookManager* hooks = XTPHookManager();
    CXTPCommandBar* bar = hooks->GetTrackedCount() > 0 ? hooks->GetTrackedAt(hooks->GetTrackedCount() - 1) : nullptr;
    if (!bar || !bar->IsWindowVisible())
        return;
    ::KillTimer(nullptr, timer);
    for (int i = 0; i < bar->GetControlCount(); ++i)
        g_tabMenuIds.push_back(bar->GetControl(i)->GetID());
    bar->SetSelected(0, TRUE);
    bar->OnKeyDown(VK_RETURN);
}

TEST_F(AppTest, CloseInATabsMenuClosesItsDocumentAndMarksTheViewState)
{
    Start();
    CXTPTabClientWnd* tabs = NewScriptAndTabs();
    ASSERT_NE(nullptr, tabs);
    CMainFrame* frame = app->Frame();
    CXTPTabClientWnd::CWorkspace* group = tabs->GetGroup(0);
    ASSERT_EQ(2, group->GetItemCount());
    const HWND second = reinterpret_cast<HWND>(group->GetItem(1)->GetData());

    g_solutionConfig.ViewStateModified = 0;
    g_tabMenuIds.clear();
    // The timer is set before the right click because SendMessage does not return while the menu
    // is tracked.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, ChooseFirstTabMenuItem);
    const CPoint at = group->GetItem(1)->GetRect().CenterPoint();
    EXPECT_EQ(1, frame->SendMessage(kMsgTabClientMouse, WM_RBUTTONDOWN, MAKELPARAM(at.x, at.y)));
    ::KillTimer(nullptr, timer);
    Pump();
    ASSERT_FALSE(g_tabMenuIds.empty()) << "no menu opened";
    // The callback chose item 0, so a closed window together with ID_FILE_CLOSE first shows that
    // Close closes the tab's document.
    EXPECT_EQ(static_cast<int>(ID_FILE_CLOSE), g_tabMenuIds.front()) << "Close comes first";
    EXPECT_FALSE(::IsWindow(second)) << "the document under the tab is closed";
    EXPECT_EQ(1, g_solutionConfig.ViewStateModified);
    tabs->UpdateContents();
    EXPECT_EQ(1, tabs->GetGroup(0)->GetItemCount());
}

}  // namespace
