// Docking panes: title parts, tab colours, options, where the window lives when the pane
// is closed or contained, focus and the window request on show.
#include "CXTPDockingPane.h"

#include <gtest/gtest.h>

#include "DockingFixture.h"

namespace {

// A container with a window of its own, as the tab group has.
class WindowContainer : public CXTPDockingPaneBase {
public:
    // Creates a visible 200 x 200 static child of the frame to act as the container's window.
    // GetPaneHwnd hands it to contained panes, and tests set selected directly to stand in for a
    // tab selection.
    explicit WindowContainer(TestOwner* pOwner) : CXTPDockingPaneBase(DPT_TABBED, pOwner)
    {
        hwnd = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200,
                                 pOwner->frame.GetSafeHwnd(), nullptr, nullptr, nullptr);
    }
    HWND GetPaneHwnd() const override { return hwnd; }
    CXTPDockingPane* GetSelectedPane() const override { return selected; }
    HWND hwnd;
    CXTPDockingPane* selected = nullptr;
};

// Answers the tab-colour request with a fixed colour.
LRESULT CALLBACK ColourAnswer(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Replaces a static's window procedure to answer the tab-colour request. Every other message
    // goes to DefWindowProcA.
    if (msg == WM_PANE_GETTABCOLOR)
        return RGB(1, 2, 3);
    return ::DefWindowProcA(hWnd, msg, wParam, lParam);
}

HWND Static(HWND hParent, DWORD style = WS_CHILD | WS_VISIBLE)
{
    return ::CreateWindowExA(0, "STATIC", "", style, 0, 0, 50, 50, hParent, nullptr, nullptr, nullptr);
}

// The window's own visible flag, whatever its ancestors.
bool Shown(HWND hWnd)
{
    // Reads the WS_VISIBLE bit directly because IsWindowVisible is false whenever any ancestor is
    // hidden, as the parking window and an unshown frame may be.
    return (::GetWindowLongA(hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Only the first line feed splits the title. Without one, the whole title is both caption and tab
// text; a leading line feed leaves an empty caption. One pane is reused for every case, since
// SetTitle replaces the whole title.
TEST(DockingPane, TitleSplitsAtFirstLineFeedOrServesBoth)
{
    struct Case {
        const char* title;
        const char* caption;
        const char* tab;
    } cases[] = {
        {"Message window\nOutput", "Message window", "Output"},
        {"Class View", "Class View", "Class View"},
        {"A\nB\nC", "A", "B\nC"},
        {"\nTab only", "", "Tab only"},
        {"", "", ""},
    };
    TestOwner owner;
    CXTPDockingPane* pPane = owner.NewPane(1);
    for (const Case& c : cases) {
        pPane->SetTitle(c.title);
        EXPECT_STREQ(pPane->GetTitle(), c.caption) << c.title;
        EXPECT_STREQ(pPane->GetTabCaption(), c.tab) << c.title;
    }
}

TEST(DockingPane, TabColourIsAutomaticByIdUnlessTheWindowAnswers)
{
    TestOwner owner;
    CXTPDockingPane* pPane = owner.NewPane(9);
    // With no window attached, the pane reports its automatic colour for id 9.
    EXPECT_EQ(pPane->GetTabColor(), 0x1000001u);

    HWND hSilent = Static(owner.frame.GetSafeHwnd());
    // A plain static has no answer for the request, so DefWindowProc returns 0 and the automatic
    // colour stays.
    pPane->Attach(CWnd::FromHandle(hSilent));
    EXPECT_EQ(pPane->GetTabColor(), 0x1000001u) << "a window answering 0 leaves the automatic colour";

    HWND hAnswering = Static(owner.frame.GetSafeHwnd());
    ::SetWindowLongPtrA(hAnswering, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ColourAnswer));
    pPane->Attach(CWnd::FromHandle(hAnswering));
    EXPECT_EQ(pPane->GetTabColor(), RGB(1, 2, 3));
}

// Each combination of single option bits and manager defaults must come back as their bitwise OR.
// For example, own 4 with defaults 8 gives 12.
TEST(DockingPane, OptionsAddTheManagersDefaults)
{
    TestOwner owner;
    CXTPDockingPane* pPane = owner.NewPane(1);
    for (DWORD own : {0u, 1u, 2u, 4u, 8u}) {
        for (DWORD defaults : {0u, 1u, 8u}) {
            pPane->m_dwOptions = own;
            owner.defaultOptions = defaults;
            EXPECT_EQ(pPane->GetOptions(), own | defaults);
        }
    }
}

TEST(DockingPane, ClosedPaneParksItsWindowHiddenUnderTheManager)
{
    TestOwner owner;
    auto* pGroup = new WindowContainer(&owner);
    CXTPDockingPane* pPane = owner.NewPane(1);
    HWND hChild = Static(owner.frame.GetSafeHwnd());

    pPane->SetParentContainer(pGroup);
    // Attaching lays the frames out once, and the window is reparented into the container's
    // window.
    const int nRecalcs = owner.recalcs;
    pPane->Attach(CWnd::FromHandle(hChild));
    EXPECT_EQ(owner.recalcs, nRecalcs + 1) << "attaching lays the frames out";
    EXPECT_EQ(::GetParent(hChild), pGroup->hwnd) << "a contained pane's window lives in the container";
    EXPECT_FALSE(pPane->IsClosed());

    ASSERT_EQ(pPane->m_pDockingSite, &owner.frame);
    // Removing the container closes the pane. Its window is moved, hidden, under the owner's
    // parking window, and the docking site is cleared.
    pPane->SetParentContainer(nullptr);
    EXPECT_TRUE(pPane->IsClosed());
    EXPECT_EQ(::GetParent(hChild), owner.park);
    EXPECT_FALSE(Shown(hChild));
    EXPECT_EQ(pPane->GetDockingSite(), nullptr);
    EXPECT_EQ(pPane->m_pDockingSite, nullptr) << "a closed pane is docked nowhere";

    // A new window attached while closed stays parked, hidden, until the pane is shown again.
    HWND hNew = Static(owner.frame.GetSafeHwnd());
    pPane->Attach(CWnd::FromHandle(hNew));
    EXPECT_EQ(::GetParent(hNew), owner.park);
    EXPECT_FALSE(Shown(hNew));

    // Giving the pane a container again moves the parked window into the container's window.
    pPane->SetParentContainer(pGroup);
    EXPECT_EQ(::GetParent(hNew), pGroup->hwnd);
}

TEST(DockingPane, DetachHidesTheWindowUnderTheSiteAndForgetsIt)
{
    TestOwner owner;
    auto* pGroup = new WindowContainer(&owner);
    CXTPDockingPane* pPane = owner.NewPane(1);
    pPane->SetParentContainer(pGroup);
    HWND hChild = Static(owner.frame.GetSafeHwnd());
    pPane->Attach(CWnd::FromHandle(hChild));

    const int nRecalcs = owner.recalcs;
    // Detach lays the frames out once and gives the window back to the frame, hidden. After that
    // the pane reports no window.
    pPane->Detach();
    EXPECT_EQ(owner.recalcs, nRecalcs + 1);
    EXPECT_FALSE(pPane->IsAttached());
    EXPECT_EQ(::GetParent(hChild), owner.frame.GetSafeHwnd());
    EXPECT_FALSE(Shown(hChild));
}

// A layout pass without a deferred-position handle only asks for sizes: the pane learns its
// site and moves nothing. A real pass moves its window into place in the container's window.
TEST(DockingPane, ASizeQueryMovesNothingAndALayoutPassMovesTheWindowIntoItsContainer)
{
    TestOwner owner;
    auto* pGroup = new WindowContainer(&owner);
    // The container sits at (10, 20) in the frame, both in its recorded rectangle and in its real
    // window. Frame coordinates therefore differ from container-window coordinates by (10, 20).
    pGroup->m_rcWindow = CRect(10, 20, 210, 220);
    ::MoveWindow(pGroup->hwnd, 10, 20, 200, 200, FALSE);
    CXTPDockingPane* pPane = owner.NewPane(1);
    pPane->SetParentContainer(pGroup);
    HWND hChild = Static(owner.frame.GetSafeHwnd());
    pPane->Attach(CWnd::FromHandle(hChild));
    // The site is cleared so the assertion below shows the size query is what sets it.
    pPane->m_pDockingSite = nullptr;
    auto placeInGroup = [&] {
        CRect rc;
        ::GetWindowRect(hChild, &rc);
        ::MapWindowPoints(nullptr, pGroup->hwnd, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    };
    const CRect rcBefore = placeInGroup();

    AFX_SIZEPARENTPARAMS query = {};
    pPane->OnSizeParent(&owner.frame, CRect(30, 40, 130, 150), &query);
    EXPECT_EQ(pPane->m_pDockingSite, &owner.frame);
    EXPECT_EQ(placeInGroup(), rcBefore) << "a size query moves nothing";
    EXPECT_TRUE(pPane->m_rcWindow.IsRectEmpty()) << "nor keeps the rectangle";

    AFX_SIZEPARENTPARAMS pass = {};
    pass.hDWP = ::BeginDeferWindowPos(4);
    pPane->OnSizeParent(&owner.frame, CRect(30, 40, 130, 150), &pass);
    ::EndDeferWindowPos(pass.hDWP);
    EXPECT_EQ(pPane->m_rcWindow, CRect(30, 40, 130, 150));
    // Worked numbers: the site rectangle (30, 40, 130, 150) minus the container's offset (10, 20)
    // gives (20, 20, 120, 130) inside the container's window.
    EXPECT_EQ(placeInGroup(), CRect(20, 20, 120, 130)) << "the site's rectangle in the container's window";
}

// The icon is the manager's for the pane's own icon id, or for its id while that is -1.
TEST(DockingPane, IconIsAskedByItsIconIdOrElseByThePanesId)
{
    TestOwner owner;
    CXTPDockingPane* pPane = owner.NewPane(202);
    pPane->GetIcon(16);
    pPane->SetIconID(7);
    pPane->GetIcon(16);
    pPane->SetIconID(-1);
    pPane->GetIcon(16);
    // The owner records each icon id it is asked for, in the order asked.
    EXPECT_EQ(owner.iconIds, (std::vector<int>{202, 7, 202}));
}

TEST(DockingPane, ShowingAsksForTheWindowFirst)
{
    TestOwner owner;
    auto* pGroup = new WindowContainer(&owner);
    CXTPDockingPane* pPane = owner.NewPane(1);
    pPane->SetParentContainer(pGroup);

    // Showing a pane that has no window first sends one DPN_NEEDWINDOW. After that the pane is
    // attached, its window shown in the container's window.
    pPane->ShowWindow(TRUE);
    ASSERT_EQ(owner.Count(DPN_NEEDWINDOW), 1);
    ASSERT_TRUE(pPane->IsAttached());
    EXPECT_TRUE(Shown(pPane->GetChild()));
    EXPECT_EQ(::GetParent(pPane->GetChild()), pGroup->hwnd);

    pPane->ShowWindow(FALSE);
    EXPECT_EQ(owner.Count(DPN_NEEDWINDOW), 1) << "hiding asks for nothing";
    EXPECT_FALSE(Shown(pPane->GetChild()));
}

TEST(DockingPane, SetFocusLeavesTheFocusInAnInnerControl)
{
    TestOwner owner;
    // The frame is shown so that SetFocus takes effect.
    owner.frame.ShowWindow(SW_SHOW);
    auto* pGroup = new WindowContainer(&owner);
    CXTPDockingPane* pPane = owner.NewPane(1);
    pPane->SetParentContainer(pGroup);
    HWND hChild = Static(owner.frame.GetSafeHwnd());
    pPane->Attach(CWnd::FromHandle(hChild));
    HWND hInner = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, hChild, nullptr, nullptr,
                                    nullptr);

    ::SetFocus(hInner);
    ASSERT_EQ(::GetFocus(), hInner);
    EXPECT_TRUE(pPane->IsFocus());
    // When the focus is already inside the pane's window, for example in the inner edit control,
    // SetFocus leaves it there.
    pPane->SetFocus();
    EXPECT_EQ(::GetFocus(), hInner);

    ::SetFocus(owner.frame.GetSafeHwnd());
    EXPECT_FALSE(pPane->IsFocus());
    // When the focus is elsewhere, SetFocus gives it to the pane's own window.
    pPane->SetFocus();
    EXPECT_EQ(::GetFocus(), hChild);
}

TEST(DockingPane, SelectedAndStateFollowTheContainer)
{
    TestOwner owner;
    auto* pGroup = new WindowContainer(&owner);
    CXTPDockingPane* pPane = owner.NewPane(1);
    // A pane counts as selected only while it has a container whose selected pane is that pane.
    EXPECT_FALSE(pPane->IsSelected());
    pPane->SetParentContainer(pGroup);
    EXPECT_FALSE(pPane->IsSelected());
    pGroup->selected = pPane;
    EXPECT_TRUE(pPane->IsSelected());
    EXPECT_FALSE(pPane->IsHidden());
    EXPECT_FALSE(pPane->IsFloating()) << "docked in the frame, not a mini frame";

    // Select, Close and Hide each pass the request to the owner once.
    pPane->Select();
    pPane->Close();
    pPane->Hide();
    EXPECT_EQ(owner.shown.size(), 1u);
    EXPECT_EQ(owner.closed.size(), 1u);
    EXPECT_EQ(owner.autoHidden.size(), 1u);
}

TEST(DockingPane, CloneCopiesEverythingButTheWindow)
{
    TestOwner owner;
    CXTPDockingPane* pPane = owner.NewPane(202, "Message window\nOutput");
    pPane->m_nIconID = 7;
    pPane->m_dwOptions = DPO_NOFLOAT;
    pPane->m_szDocking = {120, 80};
    pPane->m_ptMinTrackSize = {30, 40};
    pPane->m_ptMaxTrackSize = {300, 400};
    pPane->Attach(CWnd::FromHandle(Static(owner.frame.GetSafeHwnd())));

    // Without a map, Clone returns null for a pane. With a map, it records the clone under the
    // source pane.
    EXPECT_EQ(pPane->Clone(&owner, nullptr), nullptr) << "a pane is cloned only with a map";
    CXTPDockingPaneCloneMap map;
    auto* pClone = dynamic_cast<CXTPDockingPane*>(pPane->Clone(&owner, &map));
    ASSERT_NE(pClone, nullptr);
    EXPECT_EQ(map[pPane], pClone);
    EXPECT_EQ(pClone->m_nID, 202u);
    EXPECT_STREQ(pClone->m_strTitle, "Message window\nOutput");
    EXPECT_EQ(pClone->m_nIconID, 7);
    EXPECT_EQ(pClone->m_dwOptions, static_cast<DWORD>(DPO_NOFLOAT));
    EXPECT_EQ(pClone->m_szDocking.cx, 120);
    EXPECT_EQ(pClone->m_szDocking.cy, 80);
    // The clone's size limits are read back through GetMinMaxInfo.
    MINMAXINFO mmi;
    pClone->GetMinMaxInfo(&mmi);
    EXPECT_EQ(mmi.ptMinTrackSize.x, 30);
    EXPECT_EQ(mmi.ptMaxTrackSize.y, 400);
    EXPECT_FALSE(pClone->IsAttached());
}

TEST(DockingPaneBase, ClientPlaceholderIsEmptyOnlyWhileTheClientIsHidden)
{
    TestOwner owner;
    // The client placeholder counts as empty only while the owner hides the client.
    CXTPDockingPaneBase* pClient = owner.CreatePaneOfType(DPT_CLIENT, &owner);
    EXPECT_FALSE(pClient->IsEmpty());
    owner.hideClient = TRUE;
    EXPECT_TRUE(pClient->IsEmpty());
    EXPECT_FALSE(owner.NewPane(1)->IsEmpty()) << "only the placeholder hides";

    AFX_SIZEPARENTPARAMS layout = {};
    // Its size-parent pass reports the rectangle it was given in layout.rect, so the frame learns
    // where the MDI client goes.
    pClient->OnSizeParent(&owner.frame, CRect(5, 6, 70, 80), &layout);
    EXPECT_EQ(CRect(layout.rect), CRect(5, 6, 70, 80)) << "the frame learns where the MDI client goes";
}

}  // namespace
