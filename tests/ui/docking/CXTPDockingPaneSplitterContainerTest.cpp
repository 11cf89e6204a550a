// Splitter containers: sharing space by preferred sizes within tracking bounds, the client's
// branch as filler, hidden client, bounds of the whole, track range, applying a position
// and locked splitters.
#include "CXTPDockingPaneSplitterContainer.h"

#include <gtest/gtest.h>

#include "CXTPDockingPaneSplitterWnd.h"
#include "DockingFixture.h"

namespace {

// One child of the horizontal container that LayOut builds. Only the x parts of the tracking sizes
// are set; the y maximum is always 32000.
struct Child {
    int length;    // preferred width
    int min = 0;   // minimum tracking width
    // A client child becomes a DPT_CLIENT base element rather than a pane, so its min and max are
    // never applied.
    bool client = false;
    int max = 32000;  // maximum tracking width
};

// A horizontal container of the given children laid out in a rectangle of the given width;
// the widths the children get.
std::vector<int> LayOut(TestOwner& owner, const std::vector<Child>& children, int width)
{
    auto* pTop = new CXTPDockingPaneSplitterContainer(&owner);
    std::vector<CXTPDockingPaneBase*> elements;
    for (const Child& c : children) {
        CXTPDockingPaneBase* pElement;
        if (c.client) {
            pElement = new CXTPDockingPaneBase(DPT_CLIENT, &owner);
        } else {
            CXTPDockingPane* pPane = owner.NewPane(1);
            pPane->m_ptMinTrackSize = {c.min, 0};
            pPane->m_ptMaxTrackSize = {c.max, 32000};
            pElement = pPane;
        }
        // The cases check only widths, so cx carries the preferred size.
        pElement->m_szDocking = {c.length, 50};
        // Init takes the first element and sets the horizontal orientation and the frame. Each
        // later element is added with InsertPane's defaults, which the expected orders show to be
        // after the last child.
        if (elements.empty())
            pTop->Init(pElement, TRUE, &owner.frame);
        else
            pTop->InsertPane(pElement);
        elements.push_back(pElement);
    }
    // With null size-parent parameters no deferred positioning batch is used. Each child's
    // m_rcWindow is then read back as its laid-out rectangle.
    pTop->OnSizeParent(&owner.frame, CRect(0, 0, width, 100), nullptr);
    std::vector<int> widths;
    for (CXTPDockingPaneBase* pElement : elements)
        widths.push_back(pElement->m_rcWindow.Width());
    return widths;
}

// Each case lays the children out in a horizontal container and compares the widths they get.
// Every splitter between neighbours takes 4 pixels, so n children share the width minus 4 * (n -
// 1).
TEST(SplitterContainer, SharesTheWidthByPreferredSizes)
{
    // Traced cases: 420 - 4 = 416 is shared as 416 * 100 / 400 = 104, and the last child gets 416
    // - 104 = 312. For a preferred size of 10 with a minimum of 50, 400 is split by weights 50 and
    // 300, so the first child gets 57. For a minimum of 90, the share 200 * 100 / 400 = 50 is
    // raised to 90, and the other child gets 110.
    struct Case {
        const char* what;
        std::vector<Child> children;
        // With a client in the middle, the panes keep 100 and 150. The client gets 608 - 8 - 250 =
        // 350. A width of 2 is less than one splitter, so every child gets 0.
        int width;
        std::vector<int> widths;
    } cases[] = {
        {"in proportion, the last takes the rest", {{100}, {300}}, 420, {104, 312}},
        {"a minimum is kept, the rest shared", {{10, 60}, {100}, {100}}, 268, {60, 100, 100}},
        {"a minimum is kept, the rest in proportion", {{10, 100}, {100}, {300}}, 508, {100, 100, 300}},
        {"a preferred size below the minimum counts as the minimum", {{10, 50}, {300}}, 404, {57, 343}},
        {"a share below the minimum is raised to it", {{100, 90}, {300}}, 204, {90, 110}},
        {"the client takes what the panes leave", {{100}, {0, 0, true}, {150}}, 608, {100, 350, 150}},
        {"the client grows with the frame", {{100}, {0, 0, true}, {150}}, 1008, {100, 750, 150}},
        {"no room: nothing is negative", {{100}, {300}}, 2, {0, 0}},
        {"held at a maximum of 0, then raised to its minimum", {{100, 10, false, 0}, {100}}, 204, {10, 190}},
    };
    for (const Case& c : cases) {
        TestOwner owner;
        std::vector<int> widths = LayOut(owner, c.children, c.width);
        EXPECT_EQ(widths, c.widths) << c.what;
    }
}

// With the client hidden, the two panes share 420 exactly as if they were alone: 416 is split as
// 104 and 312.
TEST(SplitterContainer, HiddenClientGivesItsRoomToThePanes)
{
    TestOwner owner;
    owner.hideClient = TRUE;
    auto* pTop = new CXTPDockingPaneSplitterContainer(&owner);
    CXTPDockingPane* pLeft = owner.NewPane(1);
    pLeft->m_szDocking = {100, 0};
    auto* pClient = new CXTPDockingPaneBase(DPT_CLIENT, &owner);
    pClient->m_rcWindow = CRect(1, 1, 50, 50);
    CXTPDockingPane* pRight = owner.NewPane(2);
    pRight->m_szDocking = {300, 0};
    pTop->Init(pLeft, TRUE, &owner.frame);
    pTop->InsertPane(pClient);
    pTop->InsertPane(pRight);
    // Three children but only one splitter: the hidden client gets no splitter on either side.
    EXPECT_EQ(pTop->GetSplitters().size(), 1u) << "no splitter beside the hidden client";

    // Given a query, the container reports through query.rect the area left for the client. With
    // the client hidden, that area is empty.
    AFX_SIZEPARENTPARAMS query = {};
    query.rect = CRect(0, 0, 420, 100);
    pTop->OnSizeParent(&owner.frame, CRect(0, 0, 420, 100), &query);
    EXPECT_TRUE(CRect(query.rect).IsRectEmpty()) << "the MDI area vanishes";
    // A second pass with null parameters is needed to read the panes' actual widths.
    pTop->OnSizeParent(&owner.frame, CRect(0, 0, 420, 100), nullptr);
    EXPECT_EQ(pLeft->m_rcWindow.Width(), 104);
    EXPECT_EQ(pRight->m_rcWindow.Width(), 312);
}

// Along the horizontal axis, the children's bounds add up with the 4-pixel splitter: 30 + 20 + 4 =
// 54 and 300 + 200 + 4 = 504. Across it, the larger minimum (60) and the smaller maximum (400)
// apply. An empty container reports 0 to 32000.
TEST(SplitterContainer, BoundsAddAlongAndMeetAcross)
{
    TestOwner owner;
    auto* pTop = new CXTPDockingPaneSplitterContainer(&owner);
    CXTPDockingPane* pA = owner.NewPane(1);
    pA->m_ptMinTrackSize = {30, 40};
    pA->m_ptMaxTrackSize = {300, 400};
    CXTPDockingPane* pB = owner.NewPane(2);
    pB->m_ptMinTrackSize = {20, 60};
    pB->m_ptMaxTrackSize = {200, 500};
    MINMAXINFO mmi;
    pTop->GetMinMaxInfo(&mmi);
    EXPECT_EQ(mmi.ptMinTrackSize.x, 0) << "no child";
    EXPECT_EQ(mmi.ptMaxTrackSize.x, 32000);

    pTop->Init(pA, TRUE, &owner.frame);
    pTop->InsertPane(pB);
    pTop->GetMinMaxInfo(&mmi);
    EXPECT_EQ(mmi.ptMinTrackSize.x, 30 + 20 + 4);
    EXPECT_EQ(mmi.ptMaxTrackSize.x, 300 + 200 + 4);
    EXPECT_EQ(mmi.ptMinTrackSize.y, 60);
    EXPECT_EQ(mmi.ptMaxTrackSize.y, 400);
}

// Traced order: {p1}; p2 before p1 gives {p2, p1}; p3 after p1 gives {p2, p1, p3}. A null
// neighbour with FALSE puts p4 at the front. Four children need three splitters.
TEST(SplitterContainer, InsertPlacesBeforeOrAfterTheNeighbour)
{
    TestOwner owner;
    auto* pTop = new CXTPDockingPaneSplitterContainer(&owner);
    CXTPDockingPane* p1 = owner.NewPane(1);
    CXTPDockingPane* p2 = owner.NewPane(2);
    CXTPDockingPane* p3 = owner.NewPane(3);
    CXTPDockingPane* p4 = owner.NewPane(4);
    pTop->Init(p1, FALSE, &owner.frame);
    pTop->InsertPane(p2, p1, FALSE);
    pTop->InsertPane(p3, p1, TRUE);
    pTop->InsertPane(p4, nullptr, FALSE);
    std::vector<CXTPDockingPaneBase*> expected = {p4, p2, p1, p3};
    EXPECT_EQ(pTop->GetChildren(), expected);
    EXPECT_EQ(pTop->GetSplitters().size(), 3u);
    EXPECT_EQ(p3->m_pParentContainer, pTop);
    EXPECT_EQ(pTop->ContainsPane(p1), 3);

    // Removing a pane leaves three children, so there is one splitter fewer, and the removed pane
    // is marked closed.
    pTop->RemovePane(p1);
    EXPECT_EQ(pTop->GetSplitters().size(), 2u);
    EXPECT_TRUE(p1->IsClosed());
}

// Removing the only pane of a nested container takes that container out of its parent, leaving pA
// alone, and clears its parent pointer.
TEST(SplitterContainer, EmptiedNestedContainerLeavesItsParent)
{
    TestOwner owner;
    auto* pTop = new CXTPDockingPaneSplitterContainer(&owner);
    auto* pInner = new CXTPDockingPaneSplitterContainer(&owner);
    CXTPDockingPane* pA = owner.NewPane(1);
    CXTPDockingPane* pB = owner.NewPane(2);
    pTop->Init(pA, TRUE, &owner.frame);
    pInner->Init(pB, FALSE, &owner.frame);
    pTop->InsertPane(pInner);
    pInner->RemovePane(pB);
    EXPECT_EQ(pTop->GetChildren().size(), 1u);
    EXPECT_EQ(pInner->m_pParentContainer, nullptr);
}

// With a map, the copy keeps all three children in order, including the hidden client and the
// empty container. The map records each original against its copy, and the copy keeps its
// orientation, its preferred size and each child's parent link.
TEST(SplitterContainer, ClonesKeepEmptyChildrenOnlyWithAMap)
{
    TestOwner owner;
    owner.hideClient = TRUE;  // the placeholder counts as empty
    auto* pTop = new CXTPDockingPaneSplitterContainer(&owner);
    CXTPDockingPane* pPane = owner.NewPane(1);
    auto* pClient = new CXTPDockingPaneBase(DPT_CLIENT, &owner);
    pTop->Init(pPane, TRUE, &owner.frame);
    pTop->InsertPane(pClient);
    auto* pEmpty = new CXTPDockingPaneSplitterContainer(&owner);
    pTop->InsertPane(pEmpty);
    pTop->m_szDocking = {11, 22};

    CXTPDockingPaneCloneMap map;
    auto* pCopy = dynamic_cast<CXTPDockingPaneSplitterContainer*>(pTop->Clone(&owner, &map));
    ASSERT_NE(pCopy, nullptr);
    ASSERT_EQ(pCopy->GetChildren().size(), 3u);
    EXPECT_EQ(pCopy->GetChildren()[1], map[pClient]);
    EXPECT_EQ(pCopy->GetChildren()[2], map[pEmpty]);
    EXPECT_EQ(map[pTop], pCopy);
    EXPECT_TRUE(pCopy->IsHoriz());
    EXPECT_EQ(pCopy->m_szDocking.cy, 22);
    EXPECT_EQ(pCopy->GetChildren()[0]->m_pParentContainer, pCopy);

    auto* pBare = dynamic_cast<CXTPDockingPaneSplitterContainer*>(pTop->Clone(&owner, nullptr));
    ASSERT_NE(pBare, nullptr);
    EXPECT_TRUE(pBare->GetChildren().empty()) << "a pane is cloned only with a map, the empty children left out";
}

// ReplacePane puts p3 at p1's index, makes the container its parent and leaves the splitter count
// unchanged.
TEST(SplitterContainer, ReplacedChildTakesThePlace)
{
    TestOwner owner;
    auto* pTop = new CXTPDockingPaneSplitterContainer(&owner);
    CXTPDockingPane* p1 = owner.NewPane(1);
    CXTPDockingPane* p2 = owner.NewPane(2);
    CXTPDockingPane* p3 = owner.NewPane(3);
    pTop->Init(p1, TRUE, &owner.frame);
    pTop->InsertPane(p2);
    pTop->ReplacePane(p1, p3);
    std::vector<CXTPDockingPaneBase*> expected = {p3, p2};
    EXPECT_EQ(pTop->GetChildren(), expected);
    EXPECT_EQ(p3->m_pParentContainer, pTop);
    EXPECT_EQ(pTop->GetSplitters().size(), 1u);
}

// Two panes side by side in the frame, laid out with real splitter windows.
struct SplitPair {
    // The pair shares a 420-wide frame as 104 and 312 with a 4-pixel splitter. Laying out with a
    // deferred positioning handle moves real windows, and EndDeferWindowPos applies the moves.
    // This is what gives the splitter window the place the later tests measure.
    explicit SplitPair(TestOwner& owner)
    {
        top = new CXTPDockingPaneSplitterContainer(&owner);
        first = owner.NewPane(1);
        second = owner.NewPane(2);
        first->m_szDocking = {100, 0};
        second->m_szDocking = {300, 0};
        top->Init(first, TRUE, &owner.frame);
        top->InsertPane(second);
        AFX_SIZEPARENTPARAMS layout = {};
        layout.hDWP = ::BeginDeferWindowPos(4);
        top->OnSizeParent(&owner.frame, CRect(0, 0, 420, 200), &layout);
        ::EndDeferWindowPos(layout.hDWP);
        // Two children have exactly one splitter.
        splitter = top->GetSplitters().front();
    }
    CXTPDockingPaneSplitterContainer* top;
    CXTPDockingPane *first, *second;
    CXTPDockingPaneSplitterWnd* splitter;
};

// The first pane ends at 104, so the splitter's strip covers x 104 to 108 over the full 200
// height. GetWindowRect gives screen coordinates, which are converted to the frame's client area.
TEST(SplitterWnd, StripSitsBetweenTheNeighbours)
{
    TestOwner owner;
    SplitPair pair(owner);
    CRect rc;
    ::GetWindowRect(pair.splitter->GetSafeHwnd(), &rc);
    owner.frame.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(104, 0, 108, 200));
}

// The near edge is at least 22 from the left, or the first pane's minimum if that is larger. The
// far edge keeps at least 22 from the right, or the second pane's minimum plus the 4-pixel
// splitter: 40 + 4 = 44.
TEST(SplitterWnd, TrackRangeKeeps22PixelsOrTheMinimum)
{
    struct Case {
        int firstMin, secondMin;
        int nearEdge, farEdge;  // client coordinates
    } cases[] = {
        {0, 0, 22, 420 - 22},
        {50, 0, 50, 420 - 22},
        {0, 40, 22, 420 - 44},
        {0, 10, 22, 420 - 22},  // 10 + splitter 4 < 22
    };
    for (const Case& c : cases) {
        TestOwner owner;
        SplitPair pair(owner);
        // The minimums are changed after layout; GetTrackRect reads them when it is called.
        pair.first->m_ptMinTrackSize = {c.firstMin, 0};
        pair.second->m_ptMinTrackSize = {c.secondMin, 0};
        CRect rcTrack, rcLimits;
        EXPECT_TRUE(pair.splitter->GetTrackRect(rcTrack, rcLimits));
        owner.frame.ScreenToClient(&rcTrack);
        owner.frame.ScreenToClient(&rcLimits);
        // The limits are the union of the pair, which here is the whole 420 by 200 frame.
        EXPECT_EQ(rcLimits, CRect(0, 0, 420, 200));
        EXPECT_EQ(rcTrack.left, c.nearEdge) << c.firstMin << "/" << c.secondMin;
        EXPECT_EQ(rcTrack.right, c.farEdge) << c.firstMin << "/" << c.secondMin;
    }
    TestOwner owner;
    SplitPair pair(owner);
    // 210 + 210 already fills the 420 width before the splitter is counted, so there is no range
    // and GetTrackRect returns FALSE.
    pair.first->m_ptMinTrackSize = {210, 0};
    pair.second->m_ptMinTrackSize = {210, 0};
    CRect rcTrack, rcLimits;
    EXPECT_FALSE(pair.splitter->GetTrackRect(rcTrack, rcLimits)) << "no room to move";
}

TEST(SplitterWnd, ApplyingAPositionSharesThePairsLengths)
{
    TestOwner owner;
    SplitPair pair(owner);
    // With sizes of 104 and 312 the pair's total is 104 + 312 + 4 = 420. That total is scaled by
    // the new offset over the limits' width, so 210 of 420 gives 210, and the second pane gets 416
    // - 210 = 206.
    pair.first->m_szDocking = {104, 0};
    pair.second->m_szDocking = {312, 0};
    CRect rcLimits = pair.first->GetScreenRect();
    rcLimits.UnionRect(rcLimits, pair.second->GetScreenRect());
    CRect rc = rcLimits;
    rc.left += 210;  // half way
    pair.splitter->Apply(rc, rcLimits);
    EXPECT_EQ(pair.first->m_szDocking.cx, 420 * 210 / 420);
    EXPECT_EQ(pair.first->m_szDocking.cx + pair.second->m_szDocking.cx, 416);

    // Laid out right to left, the first neighbour is the one beyond the splitter.
    HWND hSplitter = pair.splitter->GetSafeHwnd();
    ASSERT_NE(hSplitter, nullptr);
    ::SetWindowLongA(hSplitter, GWL_EXSTYLE, ::GetWindowLongA(hSplitter, GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
    pair.first->m_szDocking = {104, 0};
    pair.second->m_szDocking = {312, 0};
    rc = rcLimits;
    rc.left += 100;
    pair.splitter->Apply(rc, rcLimits);
    // Right to left, the offset is counted from the other side: 420 - 100 - 4 = 316 for the first
    // pane, and 416 - 316 = 100 for the second.
    EXPECT_EQ(pair.first->m_szDocking.cx, 420 - 100 - 4);
    EXPECT_EQ(pair.second->m_szDocking.cx, 416 - 316);
}

// The cursor is set to the wait cursor beforehand, so a change made by WM_SETCURSOR can be seen.
// HTCLIENT in the low word is the hit-test code the handler receives.
TEST(SplitterWnd, LockedSplittersShowNoCursorAndDoNotTrack)
{
    TestOwner owner;
    SplitPair pair(owner);
    HWND hWnd = pair.splitter->GetSafeHwnd();
    LPARAM hit = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);

    ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    ::SendMessageA(hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hWnd), hit);
    EXPECT_EQ(::GetCursor(), pair.splitter->m_hCursor);
    ASSERT_NE(pair.splitter->m_hCursor, nullptr);

    // Locking is read from the owner when each message arrives, so the same splitter changes
    // behaviour without being rebuilt.
    owner.lockSplitters = TRUE;
    ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    ::SendMessageA(hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hWnd), hit);
    EXPECT_NE(::GetCursor(), pair.splitter->m_hCursor);

    ::SendMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 10));
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(pair.first->m_szDocking.cx, 100) << "sizes untouched";
}

// Posts the moves (splitter client coordinates) and the ending message, then presses the
// splitter at (1, 10): the drag loop runs on what was posted.
void Drag(HWND hWnd, std::initializer_list<int> xs, UINT endMessage, WPARAM endParam = 0)
{
    // The moves are posted before the press is sent. SendMessage runs the handler at once, and the
    // drag loop inside it pulls these queued messages. Coordinates are relative to the splitter,
    // so a move to 50 from the press at 1 shifts it by 49.
    for (int x : xs)
        ::PostMessageA(hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 10));
    ::PostMessageA(hWnd, endMessage, endParam, MAKELPARAM(0, 10));
    ::SendMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 10));
}

// In ghost mode, Escape throws away the tracked position and 104 stays. In live mode, each move is
// applied as it comes, so Escape leaves the 153 already reached.
TEST(SplitterWnd, DraggingMovesThePreferredSizes)
{
    struct Case {
        const char* what;
        BOOL ghost;
        UINT end;
        WPARAM endParam;
        int first;  // the first pane's preferred width afterwards
    } cases[] = {
        // Moved by 50 - 1: the splitter's near edge goes from 104 to 153 of 420; the pair
        // shares 104 + 312 + 4 = 420, so the first gets 420 * 153 / 420.
        {"ghost, released", TRUE, WM_LBUTTONUP, 0, 153},
        {"ghost, Escape", TRUE, WM_KEYDOWN, VK_ESCAPE, 104},
        {"live, released", FALSE, WM_LBUTTONUP, 0, 153},
        {"live, Escape keeps what was reached", FALSE, WM_KEYDOWN, VK_ESCAPE, 153},
    };
    for (const Case& c : cases) {
        TestOwner owner;
        owner.ghost = c.ghost;
        SplitPair pair(owner);
        Drag(pair.splitter->GetSafeHwnd(), {20, 50}, c.end, c.endParam);
        EXPECT_EQ(pair.first->m_szDocking.cx, c.first) << c.what;
        EXPECT_EQ(pair.first->m_szDocking.cx + pair.second->m_szDocking.cx, 416) << c.what;
        // Capture is always released when the loop ends, whatever message ended it.
        EXPECT_EQ(::GetCapture(), nullptr) << c.what;
        TestOwner::Pump();
    }
}

// A move to -500 is held at the track range's near edge of 22. The pair's 420 total then gives the
// first pane 420 * 22 / 420 = 22.
TEST(SplitterWnd, DragIsClampedToTheTrackRange)
{
    TestOwner owner;
    owner.ghost = FALSE;
    SplitPair pair(owner);
    Drag(pair.splitter->GetSafeHwnd(), {-500}, WM_LBUTTONUP);
    EXPECT_EQ(pair.first->m_szDocking.cx, 22);
}

// A quit request pending when the press arrives ends the drag loop in both modes. The loop
// releases capture and leaves WM_QUIT in the queue, where PeekMessage still finds it with exit
// code 7 in wParam.
TEST(SplitterWnd, DragLoopsKeepTheQuitMessage)
{
    for (BOOL ghost : {TRUE, FALSE}) {
        TestOwner owner;
        owner.ghost = ghost;
        SplitPair pair(owner);
        ::PostQuitMessage(7);
        ::SendMessageA(pair.splitter->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 10));
        EXPECT_EQ(::GetCapture(), nullptr);
        MSG msg;
        ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << ghost;
        EXPECT_EQ(msg.wParam, 7u);
    }
}

}  // namespace
