// The docking pane manager in a frame that answers DPN_NEEDWINDOW with STATIC windows and
// records every notification: installing, themes, docking, attaching, closing, showing,
// layouts and the frame's layout pass.
#include "CXTPDockingPaneManager.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "CFrameWnd.h"
#include "CXTPDockingPane.h"
#include "CXTPDockingPaneAutoHidePanel.h"
#include "CXTPDockingPanePaintManager.h"
#include "CXTPDockingPaneSplitterContainer.h"
#include "CXTPDockingPaneSplitterWnd.h"
#include "CXTPDockingPaneTabbedContainer.h"
#include "CXTPBufferDC.h"
#include "CXTPImageManager.h"
#include "CXTPTabColorSet.h"
#include "CXTPTabManagerItem.h"
#include "CXTPTabPaintManager.h"
#include "CXTPPropExchangeXMLNode.h"
#include "ExchangeFixture.h"
#include "../base/colors/SystemColorScope.h"

namespace {

// One recorded WM_DOCKPANE_NOTIFY. For DPN_ACTION, action holds the nAction read from the
// DockingPaneAction that lParam points to; for every other code it is -1, so Count can match on
// both code and action.
struct Notice {
    WPARAM code;
    LPARAM param;
    int action;
};

// The site frame: records notifications, answers window requests, can veto.
class TestFrame : public CFrameWnd {
public:
    // Messages other than docking notifications go to the frame unchanged. A docking notification
    // is recorded first and then answered: DPN_NEEDWINDOW gets a 10 by 10 STATIC child,
    // DPN_CLOSEPANE gets closeAnswer, and every other code gets 0.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_DOCKPANE_NOTIFY)
            return CFrameWnd::WindowProc(message, wParam, lParam);
        // Only the action number is read here, while lParam still points at the structure, so the
        // record does not depend on that structure outliving the call.
        int action = wParam == DPN_ACTION ? reinterpret_cast<DockingPaneAction*>(lParam)->nAction : -1;
        notices.push_back({wParam, lParam, action});
        if (wParam == DPN_NEEDWINDOW) {
            auto* pPane = reinterpret_cast<CXTPDockingPane*>(lParam);
            // A pane that already has a window keeps it. A request repeated for the same pane, as
            // after SetLayout, therefore does not create a second STATIC window.
            if (!pPane->IsAttached())
                pPane->Attach(CWnd::FromHandle(::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10,
                                                                 GetSafeHwnd(), nullptr, nullptr, nullptr)));
        }
        // A nonzero answer refuses the close: VetoedCloseKeepsThePaneSelected sets -1 and expects
        // the pane to stay open.
        if (wParam == DPN_CLOSEPANE)
            return closeAnswer;
        return 0;
    }
    // Counts the recorded notices whose code and action both match. With the default action of -1
    // only non-action notices match, so counting DPN_ACTION notices needs the action named, as
    // with DPA_FLOATING.
    int Count(WPARAM code, int action = -1) const
    {
        int n = 0;
        for (const Notice& notice : notices)
            n += notice.code == code && notice.action == action;
        return n;
    }
    // Made on the stack: its window going must not delete it.
    void PostNcDestroy() override {}
    // Notices in the order they arrived; tests clear this list to count only what a later step
    // sends.
    std::vector<Notice> notices;
    // Returned only for DPN_CLOSEPANE; 0 lets the close go ahead.
    LRESULT closeAnswer = 0;
};

// Dispatches each message already in this thread's queue and returns once the queue is empty, so
// posted work has run before the test checks its results.
void Pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// A frame 800 by 600 with the manager installed in it. Members are destroyed in reverse order of
// declaration, so the manager goes before the frame it was installed in.
struct Site {
    Site()
    {
        frame.Create(nullptr, "Docking manager test", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(0, 0, 800, 600));
        // The frame's window must exist before this call, since the manager is installed into it.
        manager.InstallInFrame(&frame);
    }
    // The main frame's start-up arrangement.
    void StartUp()
    {
        // Output goes in first, at the bottom, so the top container is vertical. Adding the class
        // view on the left crosses that orientation, so a new horizontal top is made with the left
        // group first and the output's container second. That is why the left group spans the
        // frame's full height and the output sits only under the client.
        output = manager.CreatePane(202, CRect(0, 0, 150, 120), DPD_BOTTOM);
        classView = manager.CreatePane(201, CRect(0, 0, 230, 140), DPD_LEFT);
        explorer = manager.CreatePane(200, CRect(0, 0, 230, 140), DPD_LEFT);
        // The explorer leaves the group it was created in and joins the class view's group. The
        // IDs 200, 201 and 202 are what FindPane and the icon test look up later.
        manager.AttachPane(explorer, classView);
        // The application's titles; this test program has no string resources for them.
        output->SetTitle("Message window\nOutput");
        classView->SetTitle("Class View\nClass View");
        explorer->SetTitle("Solution Explorer\nSolution Explorer");
    }
    TestFrame frame;
    CXTPDockingPaneManager manager;
    // These stay null until StartUp runs; tests that skip StartUp must not use them.
    CXTPDockingPane* output = nullptr;
    CXTPDockingPane* classView = nullptr;
    CXTPDockingPane* explorer = nullptr;
};

TEST(DockingPaneManager, SecondInstallChangesNothing)
{
    Site site;
    // The layout and window made by the first install are kept, to be compared after the second
    // install.
    CXTPDockingPaneLayout* pLayout = site.manager.m_pLayout;
    HWND hWnd = site.manager.GetSafeHwnd();
    ASSERT_NE(pLayout, nullptr);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_FALSE(pLayout->m_bUserLayout);
    EXPECT_FALSE(::IsWindowVisible(hWnd));
    // GetClassNameA returns the class as the system registered it, so the expected text is
    // "Static", not the "STATIC" used to create windows.
    char className[16] = {};
    ::GetClassNameA(hWnd, className, sizeof className);
    EXPECT_STREQ(className, "Static");

    // A second TestFrame; its empty PostNcDestroy lets it live on the stack like the first one.
    TestFrame other;
    other.Create(nullptr, "Other", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100));
    site.manager.InstallInFrame(&other);
    EXPECT_EQ(site.manager.m_pLayout, pLayout);
    EXPECT_EQ(site.manager.GetSafeHwnd(), hWnd);
    EXPECT_EQ(site.manager.GetSite(), &site.frame);
}

TEST(DockingPaneManager, UnlistedThemesDrawAsTheDefault)
{
    Site site;
    // Theme 0, the unlisted 4 and the out-of-range 42 all give the default painter, yet GetTheme
    // still reports the number that was asked for.
    for (int nTheme : {0, 4, 42}) {
        site.manager.SetTheme(nTheme);
        EXPECT_TRUE(typeid(*site.manager.GetPaintManager()) == typeid(CXTPDockingPaneDefaultTheme)) << nTheme;
        EXPECT_EQ(site.manager.GetPaintManager()->GetTheme(), nTheme);
    }
    site.manager.SetTheme(7);
    EXPECT_FALSE(typeid(*site.manager.GetPaintManager()) == typeid(CXTPDockingPaneDefaultTheme));
}

// A change of the system's colours alone (no settings change) reaches the painter's own copy
// of the colour table and its tab sets.
TEST(DockingPaneManager, AChangeOfSystemColoursAloneReachesThePaintersColours)
{
    Site site;
    CXTPDockingPanePaintManager* pPaint = site.manager.GetPaintManager();
    // A map from system colour index to a colour unlike any other in the map.
    const std::map<int, COLORREF> colours = SystemColorScope::Distinct();
    const COLORREF face = colours.at(COLOR_BTNFACE), caption = colours.at(COLOR_ACTIVECAPTION);
    // With false, the scope changes the colours without announcing a settings change.
    SystemColorScope changed(colours, false);
    // This shows the painter's copy is still the old one, so the expectations after the message
    // come from WM_SYSCOLORCHANGE alone.
    ASSERT_NE(pPaint->GetColor(COLOR_BTNFACE), face);
    ::SendMessageA(site.manager.GetSafeHwnd(), WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(face, GetManagedColor(COLOR_BTNFACE));
    EXPECT_EQ(face, pPaint->GetColor(COLOR_BTNFACE));
    EXPECT_EQ(caption, pPaint->GetColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(face, static_cast<COLORREF>(pPaint->GetTabPaintManager()->GetColorSet()->m_clrNormalFace));
}

TEST(DockingPaneManager, StartUpArrangementSavesAsTheGoldenXml)
{
    Site site;
    site.StartUp();
    // A separate layout filled by GetLayout; it is what gets written out, not the manager's live
    // layout.
    CXTPDockingPaneLayout saved(&site.manager);
    site.manager.GetLayout(&saved);

    const std::string path = TempFilePath("DockingPaneManagerTest.xml");
    {
        // The XML is written under a Config root in a DockingPane section with an explicit
        // encoding. A change of element order, attribute or encoding changes the bytes, and so
        // fails the comparison.
        CXTPPropExchangeXMLNode px(FALSE, nullptr, "Config");
        px.SetEncoding("windows-1251");
        CXTPPropExchangeSection section(px.GetSection("DockingPane"));
        EXPECT_TRUE(saved.DoPropExchange(section));
        EXPECT_EQ(px.SaveToFile(path.c_str(), TRUE), S_OK);
    }
    // A byte-for-byte comparison with the golden file stored beside this source file.
    EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(DataFileBeside(__FILE__, "StartUpLayout.xml")));
    ::DeleteFileA(path.c_str());
}

TEST(DockingPaneManager, DockPaneByDirectionAndOrientation)
{
    // Each case starts from a new Site with no panes yet.
    struct Case {
        XTPDockingPaneDirection dir;
        BOOL bNewTop;    // crossing the top container's orientation makes a new one
        int nPosition;   // of the new group among the top container's children
    } cases[] = {
        {DPD_LEFT, FALSE, 0},
        {DPD_RIGHT, FALSE, 1},
        {DPD_TOP, TRUE, 0},
        {DPD_BOTTOM, TRUE, 1},
    };
    for (const Case& c : cases) {
        Site site;
        CXTPDockingPaneSplitterContainer* pOldTop = site.manager.GetTopContainer();
        CXTPDockingPane* pPane = site.manager.CreatePane(1, CRect(0, 0, 100, 100), c.dir);
        CXTPDockingPaneSplitterContainer* pTop = site.manager.GetTopContainer();
        // For example, DPD_TOP: the first top container is horizontal, so a vertical one replaces
        // it and the old one becomes child 1, after the new group at 0.
        EXPECT_EQ(pTop != pOldTop, c.bNewTop) << c.dir;
        // Left and right need a horizontal top container; top and bottom need a vertical one.
        EXPECT_EQ(pTop->IsHoriz(), c.dir == DPD_LEFT || c.dir == DPD_RIGHT) << c.dir;
        ASSERT_EQ(pTop->GetChildren().size(), 2u) << c.dir;
        EXPECT_EQ(pTop->GetChildren()[c.nPosition], pPane->m_pParentContainer) << c.dir;
        if (c.bNewTop)
            EXPECT_EQ(pTop->GetChildren()[1 - c.nPosition], pOldTop) << c.dir;
    }
}

TEST(DockingPaneManager, DockingBesideAPaneSplitsItsPlace)
{
    Site site;
    site.StartUp();
    // Below the class view's group, whose parent is side by side: a new vertical splitter
    // takes the group's place and holds it and the new group.
    CXTPDockingPaneBase* pGroup = site.classView->m_pParentContainer;
    CXTPDockingPaneBase* pParent = pGroup->m_pParentContainer;
    // The fourth argument is the pane to dock beside, so only the class view's group is split, not
    // the whole left side.
    CXTPDockingPane* pPane = site.manager.CreatePane(5, CRect(0, 0, 50, 50), DPD_BOTTOM, site.classView);
    auto* pSplit = dynamic_cast<CXTPDockingPaneSplitterContainer*>(pGroup->m_pParentContainer);
    ASSERT_NE(pSplit, nullptr);
    EXPECT_NE(pSplit, pParent);
    EXPECT_FALSE(pSplit->IsHoriz());
    // The existing group comes first and the new group follows it, below.
    EXPECT_EQ(pSplit->GetChildren(), (std::vector<CXTPDockingPaneBase*>{pGroup, pPane->m_pParentContainer}));
    // The new splitter sits in the old parent, in the place the group had.
    EXPECT_EQ(pSplit->m_pParentContainer, pParent);
}

TEST(DockingPaneManager, AttachedPaneJoinsTheGroupSelected)
{
    Site site;
    site.StartUp();
    EXPECT_EQ(site.explorer->m_pParentContainer, site.classView->m_pParentContainer);
    EXPECT_TRUE(site.explorer->IsSelected());
    // With FALSE the holder returned is the tabbed group itself, the same object both panes have
    // as parent.
    EXPECT_EQ(site.manager.GetPaneHolder(site.explorer, FALSE), site.classView->m_pParentContainer);
}

TEST(DockingPaneManager, VetoedCloseKeepsThePaneSelected)
{
    Site site;
    site.StartUp();
    // The first close is refused; the frame is asked exactly once.
    site.frame.closeAnswer = -1;
    site.manager.ClosePane(site.explorer);
    EXPECT_EQ(site.frame.Count(DPN_CLOSEPANE), 1);
    EXPECT_FALSE(site.explorer->IsClosed());
    EXPECT_TRUE(site.explorer->IsSelected());

    site.frame.closeAnswer = 0;
    // With the answer at 0 the same call closes the pane.
    site.manager.ClosePane(site.explorer);
    EXPECT_TRUE(site.explorer->IsClosed());
    EXPECT_TRUE(site.classView->IsSelected()) << "the last remaining pane is selected";
}

TEST(DockingPaneManager, ShowingAClosedPaneRestoresItsEmptiedGroupInPlace)
{
    Site site;
    site.StartUp();
    // The group and its parent are taken before the close, to check that ShowPane reuses both.
    CXTPDockingPaneBase* pGroup = site.output->m_pParentContainer;
    CXTPDockingPaneBase* pParent = pGroup->m_pParentContainer;
    site.manager.ClosePane(site.output);
    ASSERT_TRUE(site.output->IsClosed());
    // Closing empties the group but leaves it in the tree.
    EXPECT_TRUE(pGroup->IsEmpty());

    site.manager.ShowPane(site.output);
    EXPECT_EQ(site.output->m_pParentContainer, pGroup);
    EXPECT_EQ(pGroup->m_pParentContainer, pParent);
    EXPECT_TRUE(site.output->IsSelected());
    EXPECT_NE(pGroup->GetPaneHwnd(), nullptr) << "the group's window is made again";
}

TEST(DockingPaneManager, NoFloatPaneRefusesWithoutAsking)
{
    Site site;
    site.StartUp();
    // Only the no-float option is set, replacing any options the pane had.
    site.output->m_dwOptions = DPO_NOFLOAT;
    EXPECT_FALSE(site.manager.TogglePaneDocking(site.output, nullptr));
    // The refusal comes before any DPA_FLOATING notice would be sent, so the frame is never asked.
    EXPECT_EQ(site.frame.Count(DPN_ACTION, DPA_FLOATING), 0);
}

// Auto-hide takes the pane's whole group (or the pane alone when the manager says so) to the
// panel of the side it is docked at; a pane that may not hide stays in the docked group.
TEST(DockingPaneManager, AutoHideTakesTheGroupToTheSideItIsDockedAt)
{
    // A hidden pane's group has the auto-hide panel as its parent; sideOf gives that panel's
    // direction. It gives -1 for a docked pane, or for a hidden one whose grandparent is not a
    // panel.
    auto sideOf = [](CXTPDockingPane* pPane) {
        auto* pPanel = pPane->IsHidden()
                           ? dynamic_cast<CXTPDockingPaneAutoHidePanel*>(pPane->m_pParentContainer->m_pParentContainer)
                           : nullptr;
        return pPanel ? static_cast<int>(pPanel->GetDirection()) : -1;
    };
    struct Case {
        const char* name;
        BOOL bHideGroup;
        DWORD dwExplorerOptions;
        int nClassViewSide, nExplorerSide;  // -1: still docked
    } cases[] = {
        {"group", TRUE, 0, DPD_LEFT, DPD_LEFT},
        {"pane alone", FALSE, 0, DPD_LEFT, -1},
        {"a pane that may not hide stays", TRUE, DPO_NOHIDE, DPD_LEFT, -1},
    };
    for (const Case& c : cases) {
        Site site;
        site.StartUp();
        // TRUE moves the whole group on one toggle; FALSE moves only the pane toggled.
        site.manager.m_bHideGroupOnButton = c.bHideGroup;
        // 0 clears any options; DPO_NOHIDE keeps the explorer out of the move even when its group
        // goes.
        site.explorer->m_dwOptions = c.dwExplorerOptions;
        site.manager.ToggleAutoHide(site.classView);
        EXPECT_EQ(sideOf(site.classView), c.nClassViewSide) << c.name;
        EXPECT_EQ(sideOf(site.explorer), c.nExplorerSide) << c.name;
    }
    // A fresh site, so the first part leaves nothing hidden here.
    Site site;
    site.StartUp();
    // A pane on the right, to check a second side besides the output's bottom.
    CXTPDockingPane* pRight = site.manager.CreatePane(7, CRect(0, 0, 100, 100), DPD_RIGHT);
    for (CXTPDockingPane* pPane : {site.output, pRight})
        site.manager.ToggleAutoHide(pPane);
    EXPECT_EQ(sideOf(site.output), DPD_BOTTOM);
    EXPECT_EQ(sideOf(pRight), DPD_RIGHT);
}

TEST(DockingPaneManager, UnknownIdIsNullAndShowingNullDoesNothing)
{
    Site site;
    site.StartUp();
    EXPECT_EQ(site.manager.FindPane(999), nullptr);
    EXPECT_EQ(site.manager.FindPane(201), site.classView);
    // The number of notices so far; showing null must add none.
    size_t notices = site.frame.notices.size();
    site.manager.ShowPane(site.manager.FindPane(999));
    EXPECT_EQ(site.frame.notices.size(), notices);
}

// An icon of one colour, 16 pixels square.
HICON SolidIcon(COLORREF clr)
{
    // The bitmap takes the screen's colour format, so the icon draws in the colour given.
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hColor = ::CreateCompatibleBitmap(hScreen, 16, 16);
    // A one-bit mask. Filled with BLACKNESS, every mask pixel is 0, so each icon pixel is drawn
    // from the colour bitmap.
    HBITMAP hMask = ::CreateBitmap(16, 16, 1, 1, nullptr);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    // The original bitmap is selected back before the DC is deleted, so neither bitmap is selected
    // into it at that point.
    HGDIOBJ hOld = ::SelectObject(hMem, hColor);
    RECT rc = {0, 0, 16, 16};
    HBRUSH hBrush = ::CreateSolidBrush(clr);
    ::FillRect(hMem, &rc, hBrush);
    ::SelectObject(hMem, hMask);
    ::PatBlt(hMem, 0, 0, 16, 16, BLACKNESS);
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBrush);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
    // TRUE makes an icon, not a cursor, so the hotspot fields of 0 are ignored.
    ICONINFO info = {TRUE, 0, 0, hMask, hColor};
    // The icon keeps its own copies of the bitmaps, so they are deleted right after this call.
    HICON hIcon = ::CreateIconIndirect(&info);
    ::DeleteObject(hColor);
    ::DeleteObject(hMask);
    return hIcon;
}

// The colour a tab's icon is drawn in.
COLORREF DrawnIconColor(CXTPTabManager* pTabs, CXTPTabManagerItem* pItem)
{
    HDC hScreen = ::GetDC(nullptr);
    // A blank bitmap of the tab icon's size to draw into.
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 16, 16);
    ::ReleaseDC(nullptr, hScreen);
    COLORREF clr;
    {
        // The DC is ended by the inner scope, so the bitmap is no longer selected into it when it
        // is deleted.
        CXTPCompatibleDC dc(nullptr, hBitmap);
        CSize szIcon(16, 16);
        EXPECT_TRUE(pTabs->DrawIcon(&dc, CPoint(0, 0), pItem, TRUE, szIcon));
        // The centre pixel; the whole icon is one colour, so any inside pixel would show it.
        clr = ::GetPixel(dc.GetSafeHdc(), 8, 8);
    }
    ::DeleteObject(hBitmap);
    return clr;
}

// A pane's tab shows its icon in the tab's state: hot, selected, or plain.
TEST(DockingPaneManager, PaneTabsDrawTheirIconInTheTabsState)
{
    Site site;
    site.StartUp();
    const COLORREF clrNormal = RGB(255, 0, 0), clrHot = RGB(0, 255, 0), clrChecked = RGB(0, 0, 255);
    // Icons for the class view (201) and the explorer (200), in three states each.
    for (UINT nID : {200u, 201u}) {
        HICON hNormal = SolidIcon(clrNormal), hHot = SolidIcon(clrHot), hChecked = SolidIcon(clrChecked);
        site.manager.m_pImageManager->SetIcon(CXTPImageManagerIconHandle(hNormal), nID, CSize(16, 16));
        site.manager.m_pImageManager->SetIcon(CXTPImageManagerIconHandle(hHot), nID, CSize(16, 16),
                                              CXTPImageManager::stateHot);
        site.manager.m_pImageManager->SetIcon(CXTPImageManagerIconHandle(hChecked), nID, CSize(16, 16),
                                              CXTPImageManager::stateChecked);
        // The icons are destroyed right after SetIcon. The drawing below can only pass if the
        // image manager holds icons of its own.
        for (HICON hIcon : {hNormal, hHot, hChecked})
            ::DestroyIcon(hIcon);
    }
    // The layout pass gives the tab items their rectangles, which OnMouseMove below relies on.
    site.frame.RecalcLayout();
    CXTPDockingPaneTabbedContainer* pGroup = static_cast<CXTPDockingPaneTabbedContainer*>(site.classView->m_pParentContainer);
    // Item 0 is the class view and item 1 the explorer, in the order they joined the group; the
    // attached explorer is the selected one.
    ASSERT_EQ(pGroup->GetItemCount(), 2);
    CXTPTabManagerItem* pClassView = pGroup->GetItem(0);
    CXTPTabManagerItem* pExplorer = pGroup->GetItem(1);
    ASSERT_EQ(pGroup->GetSelectedItem(), pExplorer);
    // An unselected, untracked tab draws its normal icon, and the selected one draws its checked
    // icon.
    EXPECT_EQ(DrawnIconColor(pGroup, pClassView), clrNormal);
    EXPECT_EQ(DrawnIconColor(pGroup, pExplorer), clrChecked);

    pGroup->GetPaintManager()->m_bHotTracking = TRUE;
    // A move to the centre of the class view's tab makes that tab the highlighted one, so its icon
    // switches to the hot state.
    pGroup->CXTPTabManager::OnMouseMove(nullptr, pClassView->GetRect().CenterPoint());
    ASSERT_EQ(pGroup->GetHighlightedItem(), pClassView);
    EXPECT_EQ(DrawnIconColor(pGroup, pClassView), clrHot);
}

TEST(DockingPaneManager, SetLayoutAsksForEveryShownPanesWindow)
{
    Site site;
    site.StartUp();
    CXTPDockingPaneLayout saved(&site.manager);
    site.manager.GetLayout(&saved);

    // Cleared so that only notices sent by SetLayout and what follows are counted.
    site.frame.notices.clear();
    site.manager.SetLayout(&saved);
    site.frame.SendMessage(WM_IDLEUPDATECMDUI);  // the idle step runs the layout pass SetLayout asked for
    Pump();
    // Shown: the output and the selected solution explorer; the class view stays hidden.
    std::vector<UINT> asked;
    for (const Notice& notice : site.frame.notices)
        if (notice.code == DPN_NEEDWINDOW)
            asked.push_back(reinterpret_cast<CXTPDockingPane*>(notice.param)->GetID());
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    EXPECT_EQ(asked, (std::vector<UINT>{200, 202}));
    // The hidden class view is still in the layout and can be found by its ID.
    EXPECT_EQ(site.manager.FindPane(201)->GetID(), 201u);
    // The current layout holds copies: none of its panes is one of the saved layout's, which still lives
    // (the panes it replaced are gone, so their addresses may come back).
    for (const DockingPaneInfo& info : saved.GetPaneList())
        EXPECT_NE(site.manager.FindPane(201), info.pPane) << "the current layout holds copies";
}

TEST(DockingPaneManager, ResizingTheFrameLaysOutThePanesAndGivesTheMdiClientThePlaceholder)
{
    Site site;
    // A child with the ID AFX_IDW_PANE_FIRST, made before StartUp, that stands in for the MDI
    // client.
    HWND hMdi = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, site.frame.GetSafeHwnd(),
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(AFX_IDW_PANE_FIRST)), nullptr, nullptr);
    site.StartUp();
    // The window's rectangle in the frame's client coordinates, so it can be compared with the
    // layout's own rectangles.
    auto placeOf = [&](HWND hWnd) {
        CRect rc;
        ::GetWindowRect(hWnd, &rc);
        site.frame.ScreenToClient(&rc);
        return rc;
    };
    // Only the frame's own layout pass, run by its size change, places the windows.
    for (CSize size : {CSize(700, 500), CSize(1000, 720), CSize(420, 300)}) {
        // Only the size changes; the position is ignored because of SWP_NOMOVE-free zero
        // coordinates and no z-order change is made.
        site.frame.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        CRect rcFrame;
        site.frame.GetClientRect(&rcFrame);
        CRect rcPlaceholder = site.manager.GetClientPane()->m_rcWindow;
        EXPECT_EQ(placeOf(hMdi), rcPlaceholder) << size.cx;
        EXPECT_EQ(rcPlaceholder.right, rcFrame.right) << size.cx;
        EXPECT_EQ(rcPlaceholder.top, rcFrame.top) << size.cx;

        CRect rcLeft = placeOf(site.explorer->m_pParentContainer->GetPaneHwnd());
        CRect rcBottom = placeOf(site.output->m_pParentContainer->GetPaneHwnd());
        // The left group spans the frame's full height, with the output and client to its right
        // (see StartUp), so the output reaches the frame's right edge but not its left.
        EXPECT_EQ(rcLeft.left, rcFrame.left) << size.cx;
        EXPECT_EQ(rcLeft.Height(), rcFrame.Height()) << size.cx;
        EXPECT_LE(rcLeft.right, rcPlaceholder.left) << size.cx;
        EXPECT_EQ(rcBottom.bottom, rcFrame.bottom) << size.cx;
        EXPECT_EQ(rcBottom.right, rcFrame.right) << size.cx;
        EXPECT_GE(rcBottom.top, rcPlaceholder.bottom) << size.cx;
    }
}

TEST(DockingPaneManager, LayoutPassRepaintsOnlyWhatChanged)
{
    Site site;
    site.StartUp();
    // The frame must be visible, since hidden windows collect no update regions and nothing would
    // ever show as waiting.
    site.frame.ShowWindow(SW_SHOWNOACTIVATE);
    site.frame.SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    auto idle = [&] { site.frame.SendMessage(WM_IDLEUPDATECMDUI); };
    // Both tabs of the left group have shown their windows once.
    site.manager.ShowPane(site.classView);
    idle();
    site.manager.ShowPane(site.explorer);
    idle();
    // Which docking windows wait for a paint: the left group, the output's group, the splitters.
    auto waiting = [&] {
        auto dirty = [](HWND hWnd) {
            RECT rc;
            // FALSE reads the pending region without erasing anything. A null handle counts as not
            // waiting.
            return hWnd && ::GetUpdateRect(hWnd, &rc, FALSE) != FALSE;
        };
        auto group = [](CXTPDockingPane* pPane) {
            return pPane->m_pParentContainer ? pPane->m_pParentContainer->GetPaneHwnd() : nullptr;
        };
        // Names are added in a fixed order (left, output, splitter), so each case's expected
        // string depends only on which windows wait.
        std::string s;
        s += dirty(group(site.explorer)) ? "left " : "";
        s += dirty(group(site.output)) ? "output " : "";
        bool bSplitter = false;
        // Splitter windows belong to splitter containers, so every element of the layout is
        // searched for them.
        for (CXTPDockingPaneBase* pElement : site.manager.m_pLayout->m_lstElements)
            if (pElement->GetType() == DPT_SPLITTER)
                for (CXTPDockingPaneSplitterWnd* pWnd :
                     static_cast<CXTPDockingPaneSplitterContainer*>(pElement)->GetSplitters())
                    bSplitter |= dirty(pWnd->GetSafeHwnd());
        return s + (bSplitter ? "splitter " : "");
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* repainted;
    } cases[] = {
        {"a pass that moves nothing", [&] { site.frame.RecalcLayout(); }, ""},
        {"an idle step with nothing to do", idle, ""},
        {"a title", [&] { site.output->SetTitle("Build\nBuild"); idle(); }, "output "},
        {"the selected tab", [&] { site.manager.ShowPane(site.classView); idle(); }, "left "},
        // The left group spans the frame's height beside the client and the output.
        {"the output closed", [&] { site.manager.ClosePane(site.output); idle(); }, ""},
        {"the output shown again", [&] { site.manager.ShowPane(site.output); idle(); }, "output splitter "},
        {"the frame's size", [&] { site.frame.SetWindowPos(nullptr, 0, 0, 790, 600, SWP_NOZORDER | SWP_NOACTIVATE); },
         "left output splitter "},
        {"the theme", [&] { site.manager.SetTheme(7); idle(); }, "left output splitter "},
    };
    // Each case starts from a frame with nothing left to paint, checked by the ASSERT, so what
    // waits afterwards comes from that case's change alone.
    for (const Case& c : cases) {
        ::RedrawWindow(site.frame.GetSafeHwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        ASSERT_EQ(waiting(), "") << c.what;
        c.change();
        EXPECT_EQ(waiting(), c.repainted) << c.what;
    }
}

TEST(DockingPaneManager, ASplitterOnlyMovedKeepsItsPicture)
{
    Site site;
    site.StartUp();
    site.frame.ShowWindow(SW_SHOWNOACTIVATE);
    site.frame.SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    ::RedrawWindow(site.frame.GetSafeHwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    auto placeOf = [&](HWND hWnd) {
        CRect rc;
        ::GetWindowRect(hWnd, &rc);
        site.frame.ScreenToClient(&rc);
        return rc;
    };
    // The splitter beside the left group (the whole height) and the one above the output.
    std::vector<HWND> found;
    // Every splitter window in the layout; the arrangement made by StartUp has exactly two.
    for (CXTPDockingPaneBase* pElement : site.manager.m_pLayout->m_lstElements)
        if (pElement->GetType() == DPT_SPLITTER)
            for (CXTPDockingPaneSplitterWnd* pWnd : static_cast<CXTPDockingPaneSplitterContainer*>(pElement)->GetSplitters())
                found.push_back(pWnd->GetSafeHwnd());
    ASSERT_EQ(found.size(), 2u);
    // Sorted tallest first: the splitter beside the left group runs the frame's full height, while
    // the one above the output does not.
    std::sort(found.begin(), found.end(), [&](HWND a, HWND b) { return placeOf(a).Height() > placeOf(b).Height(); });
    const HWND hBeside = found[0], hAbove = found[1];
    auto dirty = [](HWND hWnd) {
        RECT rc;
        return ::GetUpdateRect(hWnd, &rc, FALSE) != FALSE;
    };
    ASSERT_FALSE(dirty(hBeside) || dirty(hAbove));

    // The left group narrower: the splitter beside it moves into the place the group has left,
    // the same size and colour, and the window system moves its picture; the one above the
    // output grows and is painted again.
    const CRect rcBefore = placeOf(hBeside);
    // The left group's docking width drops by 20, so the layout pass moves the splitter beside it
    // 20 pixels to the left.
    site.explorer->m_pParentContainer->m_szDocking.cx -= 20;
    site.frame.RecalcLayout();
    // Subtracting a point moves the rectangle; the size stays the same.
    EXPECT_EQ(placeOf(hBeside), rcBefore - CPoint(20, 0));
    EXPECT_FALSE(dirty(hBeside));
    EXPECT_TRUE(dirty(hAbove));
}

}  // namespace
