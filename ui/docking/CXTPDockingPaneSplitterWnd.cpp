// The splitter window: its cursor, its drawing, the track range and the two ways of dragging.
#include "CXTPDockingPaneSplitterWnd.h"

#include <algorithm>

#include "CDC.h"
#include "CFrameWnd.h"
#include "CXTPDockingPanePaintManager.h"
#include "CXTPDockingPaneSplitterContainer.h"
#include "CXTPSplitterTracker.h"
#include "CXTPTrackingLoop.h"
#include "ResourceIds.h"

// Maps the cursor ids used by Create onto the horizontal and vertical split cursors from
// ResourceIds.h.
enum { XTP_IDC_SPLITTER_HORZ = XT_IDC_SPLITH, XTP_IDC_SPLITTER_VERT = XT_IDC_SPLITV };

BEGIN_MESSAGE_MAP(CXTPDockingPaneSplitterWnd, CWnd)
ON_WM_SETCURSOR()
ON_WM_PAINT()
ON_WM_NCPAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CXTPDockingPaneSplitterWnd::~CXTPDockingPaneSplitterWnd()
{
    // A splitter deleted while its window still exists destroys that window first.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CXTPDockingPaneSplitterWnd::Create(CXTPDockingPaneSplitterContainer* pContainer, CXTPDockingPaneBase* pFirst,
                                        CXTPDockingPaneBase* pSecond)
{
    // The neighbours and container are stored before any check, so they are set even when Create
    // returns FALSE.
    m_pContainer = pContainer;
    m_pFirst = pFirst;
    m_pSecond = pSecond;
    // The cursor follows the container's orientation; if the resource is not found m_hCursor stays
    // null and OnSetCursor keeps the class cursor.
    m_hCursor = ::LoadCursorA(::GetModuleHandleA(nullptr),
                              MAKEINTRESOURCEA(pContainer->IsHoriz() ? XTP_IDC_SPLITTER_HORZ : XTP_IDC_SPLITTER_VERT));
    CWnd* pSite = pContainer->m_pDockingSite;
    // Without a live docking site window there is no parent to create under.
    if (!pSite || !pSite->GetSafeHwnd())
        return FALSE;
    // The class cursor is the arrow; OnSetCursor replaces it only while the splitter can move.
    const char* lpszClass = AfxRegisterWndClass(0, AfxLoadSysCursor(IDC_ARROW));
    // Created with an empty rectangle; the layout gives it its place later.
    return CWnd::Create(lpszClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                        pSite, 0);
}

// Works in screen coordinates along the container's axis. Example, horizontal: union 0..300, first
// minimum 50, nMinTrack 22, second minimum 40, splitter 4 gives 50..256. A first maximum of 200
// lowers the far edge to 200; a second maximum of 150 raises the near edge to 300-150-4 = 146,
// leaving 146..200.
BOOL CXTPDockingPaneSplitterWnd::GetTrackRect(CRect& rcTrack, CRect& rcLimits) const
{
    const BOOL bHoriz = m_pContainer->IsHoriz();
    CXTPDockingPaneOwner* pOwner = m_pContainer->GetLayout();
    // With no owner a minimum of 22 pixels applies to each side.
    const int nMinTrack = pOwner ? pOwner->GetMinTrackSize() : 22;
    const int nSplitter = m_pContainer->GetSplitterSize();
    MINMAXINFO mmiFirst, mmiSecond;
    m_pFirst->GetMinMaxInfo(&mmiFirst);
    m_pSecond->GetMinMaxInfo(&mmiSecond);
    rcLimits.UnionRect(m_pFirst->GetScreenRect(), m_pSecond->GetScreenRect());
    rcTrack = rcLimits;

    // References let one set of statements narrow either left/right or top/bottom of rcTrack.
    LONG& nNear = bHoriz ? rcTrack.left : rcTrack.top;
    LONG& nFar = bHoriz ? rcTrack.right : rcTrack.bottom;
    const int nStart = bHoriz ? rcLimits.left : rcLimits.top;
    const int nEnd = bHoriz ? rcLimits.right : rcLimits.bottom;
    const int nLength = nEnd - nStart;
    const int nFirstMin = bHoriz ? mmiFirst.ptMinTrackSize.x : mmiFirst.ptMinTrackSize.y;
    const int nSecondMin = bHoriz ? mmiSecond.ptMinTrackSize.x : mmiSecond.ptMinTrackSize.y;
    const int nFirstMax = bHoriz ? mmiFirst.ptMaxTrackSize.x : mmiFirst.ptMaxTrackSize.y;
    const int nSecondMax = bHoriz ? mmiSecond.ptMaxTrackSize.x : mmiSecond.ptMaxTrackSize.y;
    nNear += std::max(nFirstMin, nMinTrack);
    // The splitter's thickness is taken off the far side because rcTrack bounds the splitter's
    // leading edge.
    nFar -= std::max(nSecondMin + nSplitter, nMinTrack);
    // A maximum only matters when the whole span is longer than it.
    if (nLength > nFirstMax)
        nFar = std::min<LONG>(nFar, nStart + nFirstMax);
    if (nLength > nSecondMax)
        nNear = std::max<LONG>(nNear, nEnd - nSecondMax - nSplitter);
    // FALSE when the minimums and maximums leave no room; OnSetCursor and OnLButtonDown then treat
    // the splitter as fixed.
    return nNear < nFar;
}

// Splits the two neighbours' combined docking length in proportion to where the splitter's leading
// edge lies within rcLimits. Example: lengths 100 and 196 with a 4-pixel splitter give nSum 300;
// with limits 0..300 and the edge at 150, the first gets 300*150/300 = 150 and the second 296-150
// = 146.
void CXTPDockingPaneSplitterWnd::Apply(const CRect& rc, const CRect& rcLimits)
{
    const BOOL bHoriz = m_pContainer->IsHoriz();
    const int nSplitter = m_pContainer->GetSplitterSize();
    LONG& nFirstLength = bHoriz ? m_pFirst->m_szDocking.cx : m_pFirst->m_szDocking.cy;
    LONG& nSecondLength = bHoriz ? m_pSecond->m_szDocking.cx : m_pSecond->m_szDocking.cy;
    const long long a = bHoriz ? rcLimits.left : rcLimits.top;
    const long long b = bHoriz ? rcLimits.right : rcLimits.bottom;
    const long long t = bHoriz ? rc.left : rc.top;
    // An empty span would divide by zero; the lengths are then left as they are.
    if (b == a)
        return;
    // 64-bit arithmetic keeps the product nSum*(t-a) from overflowing.
    const long long nSum = static_cast<long long>(nFirstLength) + nSecondLength + nSplitter;
    long long nFirst = nSum * (t - a) / (b - a);
    // In a right-to-left window the first pane lies at the far end, so its share is mirrored:
    // 300-150-4 = 146 in the example above.
    if (bHoriz && GetSafeHwnd() && (GetExStyle() & WS_EX_LAYOUTRTL))
        nFirst = nSum - nFirst - nSplitter;
    // The second length is taken from the old pair sum, so the two together keep their total.
    const long long nOldPair = static_cast<long long>(nFirstLength) + nSecondLength;
    nFirstLength = static_cast<LONG>(nFirst);
    nSecondLength = static_cast<LONG>(nOldPair - nFirst);
}

BOOL CXTPDockingPaneSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    CXTPDockingPaneOwner* pOwner = m_pContainer->GetLayout();
    CRect rcTrack, rcLimits;
    // The split cursor shows only when splitters are unlocked, a cursor was loaded and
    // GetTrackRect finds room.
    if ((!pOwner || !pOwner->IsLockSplitters()) && m_hCursor && GetTrackRect(rcTrack, rcLimits)) {
        ::SetCursor(m_hCursor);
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CXTPDockingPaneSplitterWnd::OnNcPaint()
{
    XTPDockingPaneNcPaint(this);
}

void CXTPDockingPaneSplitterWnd::OnPaint()
{
    PAINTSTRUCT ps;
    ::BeginPaint(GetSafeHwnd(), &ps);
    // Without a paint manager nothing is drawn and the stored look is left untouched.
    if (CXTPDockingPanePaintManager* pPaint = m_pContainer->GetPaintManager()) {
        CDC* pDC = CDC::FromHandle(ps.hdc);
        pPaint->DrawSplitter(pDC, GetSafeHwnd());
        // A part painted anew beside an older rest shows no one look.
        CRect rcClient;
        GetClientRect(&rcClient);
        CRect rcBox;
        // Only a paint whose clip box covers the whole non-empty client area counts; any partial
        // paint clears the flag.
        m_bLookPainted = ::GetClipBox(ps.hdc, &rcBox) != ERROR && rcBox == rcClient && !::IsRectEmpty(&rcClient);
        if (m_bLookPainted) {
            CRect rc;
            GetWindowRect(&rc);
            ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&rc), 2);
            m_lookPainted = pPaint->GetSplitterLook(m_hWnd, rc);
        }
    }
    ::EndPaint(GetSafeHwnd(), &ps);
}

BOOL CXTPDockingPaneSplitterWnd::ShowsLookAt(const CRect& rc) const
{
    CXTPDockingPanePaintManager* pPaint = m_pContainer ? m_pContainer->GetPaintManager() : nullptr;
    // FALSE before the first whole paint or without a paint manager.
    return m_bLookPainted && pPaint && pPaint->GetSplitterLook(m_hWnd, rc) == m_lookPainted;
}

void CXTPDockingPaneSplitterWnd::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    CXTPDockingPaneOwner* pOwner = m_pContainer->GetLayout();
    CRect rcTrack, rcLimits;
    // A locked or immovable splitter ignores the press.
    if ((pOwner && pOwner->IsLockSplitters()) || !GetTrackRect(rcTrack, rcLimits))
        return;

    const BOOL bHoriz = m_pContainer->IsHoriz();
    // Each non-empty child's docking length, and then the container's own, is reset to its current
    // window extent so Apply splits what is actually on screen.
    for (CXTPDockingPaneBase* pChild : m_pContainer->m_lstChildren) {
        if (pChild->IsEmpty())
            continue;
        CRect rc = pChild->m_rcWindow;
        (bHoriz ? pChild->m_szDocking.cx : pChild->m_szDocking.cy) = bHoriz ? rc.Width() : rc.Height();
    }
    (bHoriz ? m_pContainer->m_szDocking.cx : m_pContainer->m_szDocking.cy) =
        bHoriz ? m_pContainer->m_rcWindow.Width() : m_pContainer->m_rcWindow.Height();

    // With no owner, or when the owner asks for it, the ghost tracker drags an outline and the
    // change is applied once; otherwise the panes follow live.
    if (!pOwner || pOwner->IsGhostSplitter()) {
        CRect rcSplitter;
        GetWindowRect(&rcSplitter);
        // The tracker offsets the splitter by the start point as given and the moves in
        // screen coordinates, so it starts from the screen point too.
        CPoint ptScreen = point;
        ClientToScreen(&ptScreen);
        CXTPSplitterTracker tracker;
        if (tracker.Track(this, rcTrack, rcSplitter, ptScreen, bHoriz)) {
            // Applied only when the tracker reports success, with the rectangle handed to Track;
            // the site's layout is recalculated later.
            Apply(rcSplitter, rcLimits);
            XTPDockingPaneDelayRecalc(m_pContainer->m_pDockingSite);
        }
        return;
    }
    TrackLive(point, rcTrack, rcLimits);
}

void CXTPDockingPaneSplitterWnd::TrackLive(CPoint point, const CRect& rcTrack, const CRect& rcLimits)
{
    const BOOL bHoriz = m_pContainer->IsHoriz();
    CRect rcSplitter;
    GetWindowRect(&rcSplitter);
    CPoint ptGrab = point;
    ClientToScreen(&ptGrab);
    // Grab offset from the splitter's top-left, so the splitter keeps its place under the pointer.
    const CPoint ptOffset(ptGrab.x - rcSplitter.left, ptGrab.y - rcSplitter.top);
    // Pending paints first, so the panes follow the splitter on screen.
    CXTPTrackingLoop().PaintFirst().Run(GetSafeHwnd(), [&](const MSG& msg) {
        if (msg.message != WM_MOUSEMOVE)
            return CXTPTrackingLoop::kDefault;
        // Coordinates are cast to short so negative positions survive, then converted from the
        // message window's client area to screen.
        CPoint pt(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
        ::ClientToScreen(msg.hwnd, &pt);
        CRect rcNew = rcSplitter;
        if (bHoriz) {
            // Clamped to the track range; with 146..200 a pointer giving 220 puts the edge at 200.
            int x = std::max<int>(rcTrack.left, std::min<int>(pt.x - ptOffset.x, rcTrack.right));
            rcNew.OffsetRect(x - rcSplitter.left, 0);
        } else {
            int y = std::max<int>(rcTrack.top, std::min<int>(pt.y - ptOffset.y, rcTrack.bottom));
            rcNew.OffsetRect(0, y - rcSplitter.top);
        }
        // Moves along the splitter do not change its position and cause no relayout.
        if ((bHoriz ? rcNew.left != rcSplitter.left : rcNew.top != rcSplitter.top)) {
            rcSplitter = rcNew;
            Apply(rcSplitter, rcLimits);
            if (CWnd* pParent = GetParent()) {
                // The parent may itself be the frame; otherwise its parent frame is laid out,
                // immediately.
                auto* pFrame = dynamic_cast<CFrameWnd*>(pParent);
                if (!pFrame)
                    pFrame = pParent->GetParentFrame();
                if (pFrame)
                    pFrame->RecalcLayout();
            }
        }
        return CXTPTrackingLoop::kNext;
    });
}
