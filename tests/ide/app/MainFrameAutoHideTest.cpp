// Auto-hidden panes of the program across restarts: hidden by Window > Auto Hide All, kept in the
// layout file, the Output slid out at the height it had docked, and the Solution Explorer's
// group docked back in its place by a real click on its pin, docked at the next start too.
#include <gtest/gtest.h>

#include <vector>

#include "AppFixture.h"
#include "CXTPDockingPane.h"
#include "CXTPDockingPaneAutoHideWnd.h"
#include "CXTPDockingPaneCaptionButton.h"
#include "CXTPDockingPaneManager.h"
#include "CXTPDockingPaneTabbedContainer.h"
#include "ResourceIds.h"
#include "UiTestProbes.h"

namespace {

CXTPDockingPaneTabbedContainer* GroupOf(CXTPDockingPane* pPane)
{
    return pPane ? dynamic_cast<CXTPDockingPaneTabbedContainer*>(pPane->GetContainer()) : nullptr;
}

// The slide-out window a hidden pane's group shows in, fully out; null when it does not come
// within 30 s (its steps come from a timer, late on a loaded machine).
CXTPDockingPaneAutoHideWnd* SlideOut(CXTPDockingPaneManager* pManager, CXTPDockingPane* pPane)
{
    pManager->ShowPane(pPane);
    CXTPDockingPaneAutoHideWnd* pWnd = nullptr;
    for (const DWORD start = ::GetTickCount(); ::GetTickCount() - start < 30000; ::Sleep(10)) {
        PumpMessages();
        CXTPDockingPaneTabbedContainer* pGroup = GroupOf(pPane);
        HWND hGroup = pGroup ? pGroup->GetPaneHwnd() : nullptr;
        pWnd = hGroup ? dynamic_cast<CXTPDockingPaneAutoHideWnd*>(CWnd::FromHandle(::GetParent(hGroup))) : nullptr;
        if (pWnd && pWnd->m_nStep == pWnd->m_nStepCount - 1)
            return pWnd;
    }
    return nullptr;
}

// A real click at a screen point; pumps until the pane is docked, 30 s at the most.
void ClickUntilDocked(CPoint pt, CXTPDockingPane* pPane)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3] = {};
    const DWORD flags[3] = {MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (int i = 0; i < 3; i++) {
        inputs[i].type = INPUT_MOUSE;
        inputs[i].mi = {(pt.x * 65536 + cx / 2) / cx, (pt.y * 65536 + cy / 2) / cy, 0,
                        MOUSEEVENTF_ABSOLUTE | flags[i], 0, 0};
    }
    ::SendInput(3, inputs, sizeof(INPUT));
    for (const DWORD start = ::GetTickCount(); pPane->IsHidden() && ::GetTickCount() - start < 30000; ::Sleep(10))
        PumpMessages();
    PumpMessages();
}

// Where a group lies at the left; its height is what the Output's strip at the bottom leaves.
std::vector<LONG> LeftTopWidth(CXTPDockingPaneTabbedContainer* pGroup)
{
    const CRect rc = pGroup->GetScreenRect();
    return {rc.left, rc.top, rc.Width()};
}

std::vector<UINT> TabIds(CXTPDockingPaneTabbedContainer* pGroup)
{
    std::vector<UINT> ids;
    for (CXTPDockingPane* pPane : pGroup->m_lstPanes)
        ids.push_back(pPane->GetID());
    return ids;
}

}  // namespace

TEST_F(AppTest, AutoHiddenPanesComeBackHiddenSlideOutAtTheirDockedSizeAndDockBackByThePin)
{
    Start();
    CXTPDockingPaneManager* pManager = app->Frame()->GetDockingPaneManager();
    // The Output made 260 high, as dragging its splitter does.
    CXTPDockingPaneTabbedContainer* pOutputGroup = GroupOf(pManager->FindPane(ID_PANE_OUTPUT));
    ASSERT_NE(pOutputGroup, nullptr);
    pOutputGroup->m_szDocking.cy = 260;
    app->Frame()->RecalcLayout();
    Pump();
    ASSERT_EQ(pOutputGroup->GetScreenRect().Height(), 260);
    CXTPDockingPaneTabbedContainer* pExplorerGroup = GroupOf(pManager->FindPane(ID_PANE_SOLUTION_EXPLORER));
    ASSERT_NE(pExplorerGroup, nullptr);
    const std::vector<LONG> explorerPlace = LeftTopWidth(pExplorerGroup);
    const std::vector<UINT> tabs = TabIds(pExplorerGroup);
    ASSERT_EQ(tabs.size(), 2u);
    app->Frame()->SendMessage(WM_COMMAND, ID_WINDOW_AUTO_HIDE_ALL);
    Pump();

    ASSERT_EQ(CloseAndRun(), 0);
    app.reset();
    Start();
    pManager = app->Frame()->GetDockingPaneManager();
    CXTPDockingPane* pOutput = pManager->FindPane(ID_PANE_OUTPUT);
    CXTPDockingPane* pExplorer = pManager->FindPane(ID_PANE_SOLUTION_EXPLORER);
    ASSERT_TRUE(pOutput && pExplorer);
    ASSERT_TRUE(pOutput->IsHidden());
    ASSERT_TRUE(pExplorer->IsHidden());

    CXTPDockingPaneAutoHideWnd* pWnd = SlideOut(pManager, pOutput);
    ASSERT_NE(pWnd, nullptr);
    CRect rcOut;
    pWnd->GetWindowRect(&rcOut);
    EXPECT_NEAR(rcOut.Height(), 260, 4) << "the Output slides out at its docked height";
    app->Frame()->RecalcLayout();  // closes it
    Pump();

    ASSERT_NE(SlideOut(pManager, pExplorer), nullptr);
    CXTPDockingPaneTabbedContainer* pHidden = GroupOf(pExplorer);
    CPoint ptPin = pHidden->FindCaptionButton(XTP_IDS_DOCKINGPANE_AUTOHIDE)->GetRect().CenterPoint();
    ::ClientToScreen(pHidden->GetPaneHwnd(), &ptPin);
    ::SetForegroundWindow(app->Frame()->GetSafeHwnd());
    ClickUntilDocked(ptPin, pExplorer);
    ASSERT_FALSE(pExplorer->IsHidden()) << "the pin docks the group back";
    app->Frame()->RecalcLayout();
    Pump();
    EXPECT_FALSE(pManager->FindPane(ID_PANE_CLASS_VIEW)->IsHidden());
    EXPECT_EQ(LeftTopWidth(GroupOf(pExplorer)), explorerPlace);
    EXPECT_EQ(TabIds(GroupOf(pExplorer)), tabs);

    // Docked, it starts docked.
    ASSERT_EQ(CloseAndRun(), 0);
    app.reset();
    Start();
    pExplorer = app->Frame()->GetDockingPaneManager()->FindPane(ID_PANE_SOLUTION_EXPLORER);
    ASSERT_NE(pExplorer, nullptr);
    EXPECT_FALSE(pExplorer->IsHidden());
    EXPECT_EQ(LeftTopWidth(GroupOf(pExplorer)), explorerPlace);
}
