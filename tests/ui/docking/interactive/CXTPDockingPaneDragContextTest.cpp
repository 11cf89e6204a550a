// The drag context on a real manager: edge hits, the start threshold, drops that dock, float
// or do nothing, targets that are never offered, the markers and previews, and the desktop
// lock on every way out.
#include "CXTPDockingPaneDragContext.h"

#include <gtest/gtest.h>

#include "CXTPDockingPaneStickerWnd.h"
#include "ManagerSite.h"

namespace {

// Integer midpoint of a rectangle; for example, 100 to 300 gives 200. An odd span rounds toward
// the left or top.
CPoint Centre(const CRect& rc)
{
    return CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// The drag state Move and FindDockTarget need, without the loop.
void Prepare(CXTPDockingPaneDragContext* pContext, CXTPDockingPaneBase* pElement, BOOL bStickers)
{
    // These fields are set by hand so that DockHitTest, FindDockTarget and Move can be called
    // without Drag's message loop.
    pContext->m_pElement = pElement;
    pContext->m_bCanFloat = TRUE;
    pContext->m_bUseAlpha = pContext->m_bUseStickers = bStickers;
    pContext->m_rcFloat = pElement->GetScreenRect();
    // The last point starts at the rectangle's centre, so the first Move shifts m_rcFloat by the
    // pointer's offset from there.
    pContext->m_ptLast = Centre(pContext->m_rcFloat);
    pContext->m_pTarget = nullptr;
    // These are cleared so that an attach found in an earlier call does not carry over into the
    // next call.
    pContext->m_bAttach = pContext->m_bLastAttach = FALSE;
}

}  // namespace

// The band is 20 pixels wide on each side of an edge: with the rectangle spanning 100 to 300, y
// 119 lies 19 pixels from the top and hits, while y 120 lies 20 pixels away and does not. The
// corners (110,110) and (290,290) are equally near two edges and go to the top and to the bottom.
// With bInside FALSE, a point inside the rectangle such as (150,110) is no hit.
TEST(DockingPaneDragContext, EdgeHitsBelowTwentyPixelsAndTiesTakeTheTop)
{
    ManagerSite site;
    CXTPDockingPaneDragContext* pContext = site.manager.m_pDragContext;
    Prepare(pContext, site.output, FALSE);
    CXTPDockingPaneBase* pTop = site.manager.GetTopContainer();
    const CRect rc(100, 100, 300, 300);
    struct Case {
        CPoint pt;
        BOOL bInside;
        int nDirection;  // -1: no hit
    } cases[] = {
        {{150, 119}, TRUE, DPD_TOP},     {{150, 120}, TRUE, -1},         {{150, 281}, TRUE, DPD_BOTTOM},
        {{150, 280}, TRUE, -1},          {{119, 150}, TRUE, DPD_LEFT},   {{281, 150}, TRUE, DPD_RIGHT},
        {{110, 110}, TRUE, DPD_TOP},     {{290, 290}, TRUE, DPD_BOTTOM}, {{99, 150}, TRUE, -1},
        {{150, 81}, FALSE, DPD_TOP},     {{150, 80}, FALSE, -1},         {{150, 110}, FALSE, -1},
        {{319, 150}, FALSE, DPD_RIGHT},  {{90, 90}, FALSE, DPD_TOP},
    };
    for (const Case& c : cases) {
        // The target is reset on every case, so a miss cannot keep the target a previous hit set.
        pContext->m_pTarget = nullptr;
        const BOOL bHit = pContext->DockHitTest(rc, c.pt, pTop, c.bInside);
        EXPECT_EQ(bHit, c.nDirection >= 0) << c.pt.x << "," << c.pt.y << " inside " << c.bInside;
        if (bHit) {
            EXPECT_EQ(pContext->m_nDirection, c.nDirection) << c.pt.x << "," << c.pt.y;
            EXPECT_EQ(pContext->m_pTarget, pTop);
        }
    }
    // A vetoed docking is no hit.
    site.frame.vetoes = {DPA_DOCKING};
    // This point hit the top edge in the table above; with the frame vetoing DPA_DOCKING, the same
    // call now returns FALSE.
    EXPECT_FALSE(pContext->DockHitTest(rc, CPoint(150, 110), pTop, TRUE));
}

TEST(DockingPaneDragContext, PressWithoutMovingMoreThanFourPixelsChangesNothing)
{
    ManagerSite site;
    CXTPDockingPaneTabbedContainer* pGroup = ManagerSite::GroupOf(site.output);
    const CPoint ptStart = Centre(pGroup->GetScreenRect());
    // Both queued points are 4 pixels from the press on each axis, one pixel short of the distance
    // the next test shows starting a drag.
    PostDrag(site.frame.GetSafeHwnd(), {CPoint(ptStart.x + 4, ptStart.y - 4), CPoint(ptStart.x - 4, ptStart.y + 4)});
    site.manager.m_pDragContext->Drag(pGroup, ptStart.x, ptStart.y);
    EXPECT_EQ(ManagerSite::GroupOf(site.output), pGroup);
    // No dock, float or attach notice may be raised when the drag never starts.
    EXPECT_EQ(site.frame.Count(DPA_DOCKED) + site.frame.Count(DPA_FLOATED) + site.frame.Count(DPA_ATTACHED), 0);
    // Drag must release its mouse capture even when it ends without starting.
    EXPECT_EQ(::GetCapture(), nullptr);
}

// Five pixels start it: dropped there, over its own group and so on no target, the group
// floats, unless a pane of it may not.
TEST(DockingPaneDragContext, FivePixelsStartADragWhoseDropOnNoTargetFloatsUnlessAPaneMayNot)
{
    ManagerSite site;
    CXTPDockingPaneTabbedContainer* pGroup = ManagerSite::GroupOf(site.output);
    const CPoint ptStart = Centre(pGroup->GetScreenRect());
    // The pane that may not float is tried first. The frame's notices are not cleared between
    // rounds, so the count checked in the second round is a total across both rounds.
    for (DWORD dwOptions : {DWORD(DPO_NOFLOAT), DWORD(0)}) {
        site.output->SetOptions(dwOptions);
        PostDrag(site.frame.GetSafeHwnd(), {CPoint(ptStart.x + 5, ptStart.y)});
        site.manager.m_pDragContext->Drag(pGroup, ptStart.x, ptStart.y);
        EXPECT_EQ(site.frame.Count(DPA_FLOATED), dwOptions ? 0 : 1) << dwOptions;
    }
}

TEST(DockingPaneDragContext, AFloatDroppedAboveTheScreenComesDownToTopZero)
{
    ManagerSite site;
    CXTPDockingPaneTabbedContainer* pGroup = ManagerSite::GroupOf(site.output);
    const CRect rcGroup = pGroup->GetScreenRect();
    const CPoint ptStart = Centre(rcGroup);
    // Right of the frame, out of reach of every edge, with the rectangle's top 30 above the screen.
    CRect rcSite;
    site.frame.GetWindowRect(&rcSite);
    // The pointer keeps its offset inside the rectangle. With the group's top at 400 and its
    // centre at 500, the drop lands at y 70, which would put the rectangle's top at 70 - 100 =
    // -30.
    const CPoint ptDrop(rcSite.right + 150, ptStart.y - rcGroup.top - 30);
    // The pointer itself stays on screen; only the rectangle would reach above it.
    ASSERT_GT(ptDrop.y, 0);
    PostDrag(site.frame.GetSafeHwnd(), {ptDrop});
    site.manager.m_pDragContext->Drag(pGroup, ptStart.x, ptStart.y);
    ASSERT_EQ(site.frame.Count(DPA_FLOATED), 1);
    CWnd* pFrame = ManagerSite::GroupOf(site.output)->GetDockingSiteWnd();
    ASSERT_NE(pFrame, nullptr);
    CRect rcFrame;
    pFrame->GetWindowRect(&rcFrame);
    // The floated frame is moved down so that its top sits at 0 instead of -30.
    EXPECT_EQ(rcFrame.top, 0);
}

TEST(DockingPaneDragContext, DropNearTheClientsLeftEdgeDocksThereAndCtrlFloatsInstead)
{
    for (BOOL bControl : {FALSE, TRUE}) {
        ManagerSite site;
        CXTPDockingPaneTabbedContainer* pGroup = ManagerSite::GroupOf(site.output);
        const CRect rcClient = site.ClientRect();
        const CPoint ptStart = Centre(pGroup->GetScreenRect());
        // This point lies 5 pixels inside the client's left edge, well within the 20-pixel band
        // for docking on the left.
        const CPoint ptDrop(rcClient.left + 5, Centre(rcClient).y);
        if (bControl) {
            // Wine takes the modifier state from the display's pointer events: the pointer
            // is in place before Ctrl goes down, and the messages are queued without moving it.
            ::SetCursorPos(ptDrop.x, ptDrop.y);
            ::Sleep(50);
            Pump();
            PressControl(site.frame.GetSafeHwnd(), TRUE);
            // A negative key state means Ctrl is down when the drag starts.
            ASSERT_LT(::GetKeyState(VK_CONTROL), 0);
            ::PostMessageA(site.frame.GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, 0);
            ::PostMessageA(site.frame.GetSafeHwnd(), WM_LBUTTONUP, 0, 0);
        } else {
            // The first move, 30 pixels up, passes the start threshold; the second drops on the
            // client's left band.
            PostDrag(site.frame.GetSafeHwnd(), {CPoint(ptStart.x, ptStart.y - 30), ptDrop});
        }
        site.manager.m_pDragContext->Drag(pGroup, ptStart.x, ptStart.y);
        // Ctrl is let go only after Drag returns, so that it is held during the whole drop and
        // does not stay down afterward.
        if (bControl)
            PressControl(site.frame.GetSafeHwnd(), FALSE);

        EXPECT_EQ(site.frame.Count(DPA_DOCKED), bControl ? 0 : 1) << bControl;
        EXPECT_EQ(site.frame.Count(DPA_FLOATED), bControl ? 1 : 0) << bControl;
        if (bControl)
            continue;
        // Beside the client, before it, in the splitter that holds it.
        auto* pParent = dynamic_cast<CXTPDockingPaneSplitterContainer*>(site.manager.GetClientPane()->m_pParentContainer);
        ASSERT_NE(pParent, nullptr);
        ASSERT_TRUE(pParent->IsHoriz());
        ASSERT_EQ(pParent->GetChildren().size(), 2u);
        // The Output group comes first in the horizontal splitter, which puts it to the left of
        // the client.
        EXPECT_EQ(pParent->GetChildren()[0], site.output->m_pParentContainer);
        EXPECT_EQ(pParent->GetChildren()[1], site.manager.GetClientPane());
    }
}

TEST(DockingPaneDragContext, TheDraggedGroupIsNeverATarget)
{
    ManagerSite site;
    CXTPDockingPaneDragContext* pContext = site.manager.m_pDragContext;
    CXTPDockingPaneTabbedContainer* pLeft = ManagerSite::GroupOf(site.classView);
    CRect rcCaption;
    // This fills rcCaption with the class view group's caption band; a point 20 pixels right of
    // and 5 pixels below the group's corner falls inside it.
    ASSERT_TRUE(pLeft->IsAttachPoint(rcCaption, pLeft->GetScreenRect().TopLeft() + CPoint(20, 5)));
    // The second point is 30 pixels below the group's centre, in its body rather than its caption.
    const CPoint ptCaption = rcCaption.CenterPoint(), ptInside = Centre(pLeft->GetScreenRect()) + CPoint(0, 30);

    // Another group over its caption joins it; the group itself, or a pane in it, does not.
    Prepare(pContext, ManagerSite::GroupOf(site.output), FALSE);
    // A different group over this caption gives the baseline result: attach to pLeft.
    pContext->FindDockTarget(ptCaption.x, ptCaption.y);
    EXPECT_EQ(pContext->m_pTarget, pLeft);
    EXPECT_TRUE(pContext->m_bAttach);
    // Dragging pLeft itself, and dragging the top container that holds it, must both fail to find
    // pLeft as a target.
    for (CXTPDockingPaneBase* pDragged : {static_cast<CXTPDockingPaneBase*>(pLeft),
                                           static_cast<CXTPDockingPaneBase*>(site.manager.GetTopContainer())}) {
        for (CPoint pt : {ptCaption, ptInside}) {
            for (BOOL bStickers : {FALSE, TRUE}) {
                Prepare(pContext, pDragged, bStickers);
                // Prepare does not touch m_pHost, so it is cleared here to keep the previous
                // round's host from passing the check below.
                pContext->m_pHost = nullptr;
                pContext->FindDockTarget(pt.x, pt.y);
                EXPECT_NE(pContext->m_pTarget, pLeft) << pDragged->GetType() << " stickers " << bStickers;
                EXPECT_NE(pContext->m_pHost, pLeft) << pDragged->GetType() << " stickers " << bStickers;
            }
        }
    }
}

TEST(DockingPaneDragContext, MarkersOfferNoCentreOverTheClientAndPreviewTranslucently)
{
    ManagerSite site;
    site.manager.m_bAlphaDragPreview = site.manager.m_bDragStickers = TRUE;
    CXTPDockingPaneDragContext* pContext = site.manager.m_pDragContext;
    // Without this function, Drag turns the translucent preview and the markers off, as a later
    // test shows.
    ASSERT_NE(pContext->m_pfnSetLayeredWindowAttributes, nullptr);
    Prepare(pContext, ManagerSite::GroupOf(site.output), TRUE);
    pContext->BeginTracking();

    const CRect rcClient = site.ClientRect();
    // This point is 60 pixels from the centre on each axis, past the cross's 47-pixel half, so no
    // part of the cross is hot and no target is found.
    pContext->Move(Centre(rcClient) + CPoint(60, 60));  // beside the cross
    ASSERT_EQ(pContext->m_lstStickers.size(), 5u);
    EXPECT_EQ(pContext->m_lstStickers[0]->m_nParts, 15) << "the client's cross has no centre";
    const int nEdges[] = {xtpPaneStickerTop, xtpPaneStickerLeft, xtpPaneStickerBottom, xtpPaneStickerRight};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pContext->m_lstStickers[i + 1]->m_nParts, nEdges[i]);
    CRect rcCross;
    ::GetWindowRect(pContext->m_lstStickers[0]->GetSafeHwnd(), &rcCross);
    const CPoint c = Centre(rcClient);
    // The cross is 93 pixels square: 46 pixels before the centre and 47 pixels after it on each
    // axis.
    EXPECT_EQ(rcCross, CRect(c.x - 46, c.y - 46, c.x + 47, c.y + 47));
    EXPECT_EQ(pContext->m_pTarget, nullptr);
    // The preview is the floating rectangle, 100 of 255 opaque.
    HWND hAlpha = pContext->m_wndAlpha.GetSafeHwnd();
    ASSERT_NE(hAlpha, nullptr);
    BYTE alpha = 0;
    DWORD dwFlags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(hAlpha, nullptr, &alpha, &dwFlags));
    EXPECT_EQ(alpha, 100);
    EXPECT_EQ(dwFlags, static_cast<DWORD>(LWA_ALPHA));
    CRect rcAlpha;
    ::GetWindowRect(hAlpha, &rcAlpha);
    EXPECT_EQ(rcAlpha, pContext->m_rcFloat);

    // On the cross's left arrow: docking left of the client, the arrow highlighted.
    pContext->Move(rcCross.TopLeft() + CPoint(10, 46));
    EXPECT_EQ(pContext->m_pTarget, site.manager.GetClientPane());
    EXPECT_EQ(pContext->m_nDirection, DPD_LEFT);
    EXPECT_EQ(pContext->m_lstStickers[0]->m_nHotPart, xtpPaneStickerLeft);
    ::GetWindowRect(pContext->m_wndAlpha.GetSafeHwnd(), &rcAlpha);
    // Once a target is found, the preview moves from the floating rectangle to the rectangle the
    // pane would dock into.
    EXPECT_EQ(rcAlpha, pContext->m_rcDock);
    EXPECT_EQ(rcAlpha.left, rcClient.left);

    // Over a tab group the cross has its centre, which attaches.
    CXTPDockingPaneTabbedContainer* pLeft = ManagerSite::GroupOf(site.classView);
    const CPoint g = Centre(pLeft->GetScreenRect());
    // The same 60-pixel offset as over the client, so only the kind of cross shown is checked
    // before the pointer moves onto the centre.
    pContext->Move(g + CPoint(60, 60));
    ASSERT_FALSE(pContext->m_lstStickers.empty());
    EXPECT_EQ(pContext->m_lstStickers[0]->m_nParts, xtpPaneStickerCross);
    pContext->Move(g);
    EXPECT_EQ(pContext->m_pTarget, pLeft);
    EXPECT_TRUE(pContext->m_bAttach);
    EXPECT_NE(pContext->m_wndAlphaTab.GetSafeHwnd(), nullptr);

    // EndTracking destroys every marker and both preview windows.
    pContext->EndTracking();
    EXPECT_TRUE(pContext->m_lstStickers.empty());
    EXPECT_EQ(pContext->m_wndAlpha.GetSafeHwnd(), nullptr);
    EXPECT_EQ(pContext->m_wndAlphaTab.GetSafeHwnd(), nullptr);
}

// The drag's windows are made at the press, hidden; moves only show, place and hide them.
TEST(DockingPaneDragContext, MarkersComeAndGoWithoutNewWindowsAndReturnUnlit)
{
    ManagerSite site;
    site.manager.m_bAlphaDragPreview = site.manager.m_bDragStickers = TRUE;
    CXTPDockingPaneDragContext* pContext = site.manager.m_pDragContext;
    Prepare(pContext, ManagerSite::GroupOf(site.output), TRUE);
    pContext->BeginTracking();
    // BeginTracking only creates the markers hidden; the shown list stays empty until a Move.
    EXPECT_TRUE(pContext->m_lstStickers.empty());
    for (CXTPDockingPaneStickerWnd* pSticker : pContext->m_lstHiddenStickers)
        EXPECT_FALSE(::IsWindowVisible(pSticker->GetSafeHwnd()));
    EXPECT_FALSE(::IsWindowVisible(pContext->m_wndAlpha.GetSafeHwnd())) << "nothing shows before a move";

    auto shown = [&] {
        std::vector<HWND> hWnds;
        for (CXTPDockingPaneStickerWnd* pSticker : pContext->m_lstStickers) {
            EXPECT_TRUE(::IsWindowVisible(pSticker->GetSafeHwnd()));
            hWnds.push_back(pSticker->GetSafeHwnd());
        }
        return hWnds;
    };
    // The client's cross with its left arrow lit, then the caption of a group: no markers.
    const CRect rcClient = site.ClientRect();
    // This point lies 36 pixels left of the client's centre, inside the cross's left arrow.
    pContext->Move(Centre(rcClient) + CPoint(-36, 0));
    ASSERT_EQ(pContext->m_lstStickers[0]->m_nHotPart, xtpPaneStickerLeft);
    const std::vector<HWND> first = shown();
    ASSERT_EQ(first.size(), 5u);
    CXTPDockingPaneTabbedContainer* pLeft = ManagerSite::GroupOf(site.classView);
    CRect rcCaption;
    pLeft->IsAttachPoint(rcCaption, pLeft->GetScreenRect().TopLeft());
    // Over a caption the drop attaches, and every marker is hidden again.
    pContext->Move(rcCaption.CenterPoint());
    EXPECT_TRUE(pContext->m_bAttach);
    EXPECT_TRUE(pContext->m_lstStickers.empty());
    for (HWND hWnd : first)
        EXPECT_FALSE(::IsWindowVisible(hWnd));

    // Over the group: the same windows again, the cross at the group with its centre, unlit.
    const CPoint g = Centre(pLeft->GetScreenRect());
    pContext->Move(g + CPoint(60, 60));
    const std::vector<HWND> again = shown();
    // The same handles in the same order show that the windows were reused, not created anew.
    EXPECT_EQ(again, first);
    ASSERT_EQ(pContext->m_lstStickers.size(), 5u);
    EXPECT_EQ(pContext->m_lstStickers[0]->m_nParts, xtpPaneStickerCross);
    // A hot part of 0 means the left arrow lit earlier is cleared when the markers come back.
    EXPECT_EQ(pContext->m_lstStickers[0]->m_nHotPart, 0);
    CRect rcCross;
    ::GetWindowRect(again[0], &rcCross);
    EXPECT_EQ(rcCross, CRect(g.x - 46, g.y - 46, g.x + 47, g.y + 47));
    // From the group to the client the cross moves and loses its centre; the edges stay.
    pContext->Move(Centre(rcClient) + CPoint(60, 60));
    EXPECT_EQ(shown(), first);
    // The four edge markers keep their windows while the cross changes kind.
    EXPECT_EQ(pContext->m_lstStickers[0]->m_nParts, 15);

    pContext->EndTracking();
    for (HWND hWnd : first)
        EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_TRUE(pContext->m_lstHiddenStickers.empty());
}

TEST(DockingPaneDragContext, WithoutTheLayeredWindowFunctionTheOutlineIsUsed)
{
    ManagerSite site;
    site.manager.m_bAlphaDragPreview = site.manager.m_bDragStickers = TRUE;
    CXTPDockingPaneDragContext* pContext = site.manager.m_pDragContext;
    // Clearing the pointer has the same effect as running on a system without layered windows.
    pContext->m_pfnSetLayeredWindowAttributes = nullptr;
    CXTPDockingPaneTabbedContainer* pGroup = ManagerSite::GroupOf(site.output);
    const CPoint pt = Centre(pGroup->GetScreenRect());
    // Only the press point is queued, so the drag never passes its threshold; the check is on the
    // settings Drag chose at its start.
    PostDrag(site.frame.GetSafeHwnd(), {pt});
    pContext->Drag(pGroup, pt.x, pt.y);
    EXPECT_FALSE(pContext->m_bUseAlpha);
    EXPECT_FALSE(pContext->m_bUseStickers);
}

TEST(DockingPaneDragContext, MovesOffTheWorkAreaStopAtTheLastOverlap)
{
    ManagerSite site;
    CXTPDockingPaneDragContext* pContext = site.manager.m_pDragContext;
    Prepare(pContext, ManagerSite::GroupOf(site.output), FALSE);
    pContext->m_rcFloat = CRect(100, 100, 300, 200);
    pContext->m_ptLast = CPoint(150, 150);
    // The pointer moved (+10,-10) from m_ptLast, so the rectangle moves by the same amount:
    // (100,100,300,200) becomes (110,90,310,190).
    pContext->Move(CPoint(160, 140));
    EXPECT_EQ(pContext->m_rcFloat, CRect(110, 90, 310, 190));
    pContext->Move(CPoint(160, -5000));
    // Far above the work area, the rectangle stays at its last position while m_ptLast keeps
    // following the pointer.
    EXPECT_EQ(pContext->m_rcFloat, CRect(110, 90, 310, 190));
    EXPECT_EQ(pContext->m_ptLast, CPoint(160, -5000));
}

// A capture held elsewhere ends the drag before its loop: the desktop lock and DC taken
// for the outline must not stay behind.
TEST(DockingPaneDragContext, DesktopLockIsUndoneWhenTheCaptureIsTaken)
{
    ManagerSite site;
    CXTPDockingPaneDragContext* pContext = site.manager.m_pDragContext;
    CXTPDockingPaneTabbedContainer* pGroup = ManagerSite::GroupOf(site.output);
    // The manager's own window takes the capture, so Drag finds the capture already held by
    // another window.
    HWND hOther = site.manager.GetSafeHwnd();
    ::SetCapture(hOther);
    const CPoint pt = Centre(pGroup->GetScreenRect());
    pContext->Drag(pGroup, pt.x, pt.y);
    EXPECT_EQ(::GetCapture(), hOther) << "another's capture is left alone";
    ::ReleaseCapture();
    // The DC taken for the outline must have been released and its handle cleared.
    EXPECT_EQ(pContext->m_hDC, nullptr);
    // LockWindowUpdate fails while any window is locked, so its success here shows the drag left
    // no lock behind; the lock is then undone right away.
    EXPECT_TRUE(::LockWindowUpdate(site.frame.GetSafeHwnd())) << "the desktop is still locked";
    ::LockWindowUpdate(nullptr);
}
