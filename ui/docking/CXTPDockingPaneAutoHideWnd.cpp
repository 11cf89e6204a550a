// The slide-out window: its full rectangle, the slide steps out and back on timers, the
// pointer check that closes it, its painting, and resizing at its open edge.
#include "CXTPDockingPaneAutoHideWnd.h"

#include <algorithm>

#include "CDC.h"
#include "CXTPDockingPane.h"
#include "CXTPDockingPaneAutoHidePanel.h"
#include "CXTPDockingPaneLayout.h"
#include "CXTPDockingPaneMiniWnd.h"
#include "CXTPDockingPanePaintManager.h"
#include "CXTPDockingPaneSplitterContainer.h"
#include "CXTPDockingPaneTabbedContainer.h"
#include "CXTPSplitterTracker.h"
#include "CXTPTrackingLoop.h"
#include "ResourceIds.h"

namespace {
// The open edge's width, where the window is resized.
const int kEdge = 4;
}  // namespace

IMPLEMENT_DYNAMIC(CXTPDockingPaneAutoHideWnd, CMiniFrameWnd)

CXTPDockingPaneAutoHideWnd::CXTPDockingPaneAutoHideWnd(CXTPDockingPaneAutoHidePanel* pPanel,
                                                       CXTPDockingPaneTabbedContainer* pGroup)
    : m_pGroup(pGroup), m_pPanel(pPanel)
{
    // The direction is copied from the panel once; m_bHoriz marks top and bottom panels, whose
    // windows grow in height.
    m_nDirection = pPanel->GetDirection();
    m_bHoriz = m_nDirection == DPD_TOP || m_nDirection == DPD_BOTTOM;

    // The full rectangle starts as the top container's screen rectangle and is cut on the open
    // side to the selected pane's docking size, clamped to the track sizes with the edge included;
    // for example, track sizes 54..404 and a docking width of 600 give 404.
    CRect T = TopContainerRect();
    MINMAXINFO mmi;
    GetMinMaxInfo(&mmi, TRUE);
    CXTPDockingPane* pSelected = pGroup->GetSelectedPane();
    const SIZE szDocking = pSelected ? pSelected->m_szDocking : SIZE{0, 0};
    const int W = std::max<int>(mmi.ptMinTrackSize.x, std::min<int>(mmi.ptMaxTrackSize.x, szDocking.cx));
    const int H = std::max<int>(mmi.ptMinTrackSize.y, std::min<int>(mmi.ptMaxTrackSize.y, szDocking.cy));
    // In a right-to-left frame, left and right swap so the window grows from the right screen
    // side.
    switch (MirroredDirection()) {
    case DPD_LEFT:
        T.right = T.left + W;
        break;
    case DPD_RIGHT:
        T.left = T.right - W;
        break;
    case DPD_TOP:
        T.bottom = T.top + H;
        break;
    default:
        T.top = T.bottom - H;
        break;
    }
    CFrameWnd* pSite = Owner() ? Owner()->GetSite() : nullptr;
    // Without a frame window, no window is created; the panel checks GetSafeHwnd afterwards.
    if (!pSite || !pSite->GetSafeHwnd())
        return;
    // m_rcFull is kept in the frame's client coordinates.
    pSite->ScreenToClient(&T);
    m_rcFull = T;

    CRect rcLimit, rcEdge;
    HCURSOR hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    // The split cursor is used only when a resize range exists and splitters are not locked;
    // otherwise the class gets the arrow.
    if (GetResizeRects(rcLimit, rcEdge) && !Owner()->IsLockSplitters())
        hCursor =
            ::LoadCursorA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(m_bHoriz ? XT_IDC_SPLITV : XT_IDC_SPLITH));

    // Pending paints are finished and the frame's redraw is switched off around creation.
    pSite->UpdateWindow();
    pSite->SendMessage(WM_SETREDRAW, FALSE, 0);
    const char* lpszClass = AfxRegisterWndClass(0, hCursor);
    // Only the frame's right-to-left style is inherited; the window starts without WS_VISIBLE, and
    // the first slide step shows it.
    CWnd::CreateEx(pSite->GetExStyle() & WS_EX_LAYOUTRTL, lpszClass, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                   m_rcFull, pSite, 0);
    pSite->SendMessage(WM_SETREDRAW, TRUE, 0);
    if (!m_hWnd)
        return;

    m_nStep = 0;
    // The step count is duration over delay, or 1 with no delay; a positive speed makes it length
    // times speed times 50 over delay, so 200 pixels at 0.1 with delay 10 gives 100 steps.
    m_nStepCount = s_nAnimationDelay ? s_nAnimationDuration / s_nAnimationDelay : 1;
    if (s_dAnimationSpeed > 0 && s_nAnimationDelay)
        m_nStepCount = static_cast<int>((m_bHoriz ? m_rcFull.Width() : m_rcFull.Height()) * s_dAnimationSpeed * 50 /
                                        s_nAnimationDelay);
    // At least one step; with one, the window is placed at full size at once and no slide timer
    // runs.
    m_nStepCount = std::max(m_nStepCount, 1);
    if (m_nStepCount > 1) {
        SetTimer(kTimerSlideOut, static_cast<UINT>(s_nAnimationDelay), nullptr);
    } else {
        m_nStep = 0;
        SlideStep();
    }
    // The pointer check runs on its own timer for the window's whole life.
    SetTimer(kTimerCheck, static_cast<UINT>(s_nCheckPeriod), nullptr);
    // Starting at 0 means that if the pointer is outside at the first check, the window begins
    // sliding back at once.
    m_nCloseDelay = 0;
}

CXTPDockingPaneOwner* CXTPDockingPaneAutoHideWnd::Owner() const
{
    return m_pPanel ? m_pPanel->m_pLayout : nullptr;
}

// Empty rectangle when the layout or its top container is missing.
CRect CXTPDockingPaneAutoHideWnd::TopContainerRect() const
{
    auto* pLayout = m_pPanel ? dynamic_cast<CXTPDockingPaneLayout*>(m_pPanel->m_pLayout) : nullptr;
    CXTPDockingPaneSplitterContainer* pTop = pLayout ? pLayout->GetTopContainer() : nullptr;
    return pTop ? pTop->GetScreenRect() : CRect();
}

// Only the side directions mirror; top and bottom stay as they are.
int CXTPDockingPaneAutoHideWnd::MirroredDirection() const
{
    CFrameWnd* pSite = Owner() ? Owner()->GetSite() : nullptr;
    const BOOL bRTL = pSite && pSite->GetSafeHwnd() && (pSite->GetExStyle() & WS_EX_LAYOUTRTL);
    if (bRTL && (m_nDirection == DPD_LEFT || m_nDirection == DPD_RIGHT))
        return m_nDirection == DPD_LEFT ? DPD_RIGHT : DPD_LEFT;
    return m_nDirection;
}

// Starts from a zero minimum and a 32000 maximum, lets the group narrow them when it has a
// selected pane, then adds the edge to both on the axis the window grows along.
void CXTPDockingPaneAutoHideWnd::GetMinMaxInfo(MINMAXINFO* pInfo, BOOL bWithEdge) const
{
    *pInfo = MINMAXINFO{};
    pInfo->ptMaxTrackSize = {32000, 32000};
    if (m_pGroup && m_pGroup->GetSelectedPane())
        m_pGroup->GetMinMaxInfo(pInfo);
    if (bWithEdge) {
        LONG& nMin = m_bHoriz ? pInfo->ptMinTrackSize.y : pInfo->ptMinTrackSize.x;
        LONG& nMax = m_bHoriz ? pInfo->ptMaxTrackSize.y : pInfo->ptMaxTrackSize.x;
        nMin += kEdge;
        nMax += kEdge;
    }
}

// rcLimit is the screen range the open edge may move within, and rcEdge the kEdge-wide strip at
// the open edge; FALSE when the range is empty.
BOOL CXTPDockingPaneAutoHideWnd::GetResizeRects(CRect& rcLimit, CRect& rcEdge) const
{
    CXTPDockingPaneOwner* pOwner = Owner();
    if (!pOwner)
        return FALSE;
    const CRect T = TopContainerRect();
    // The layout's minimum track size plus the edge is kept free at both ends of the top
    // container.
    const int nMargin = pOwner->GetMinTrackSize() + kEdge;
    const int nDirection = MirroredDirection();
    MINMAXINFO mmi;
    // The edge counts in the track sizes only for right and bottom windows.
    GetMinMaxInfo(&mmi, nDirection == DPD_RIGHT || nDirection == DPD_BOTTOM);
    // Before the window exists, m_rcFull is turned from frame client to screen coordinates.
    CRect rcWindow = m_rcFull;
    if (m_hWnd)
        GetWindowRect(&rcWindow);
    else if (pOwner->GetSite() && pOwner->GetSite()->GetSafeHwnd())
        pOwner->GetSite()->ClientToScreen(&rcWindow);
    rcLimit = T;
    rcEdge = rcWindow;
    switch (nDirection) {
    case DPD_LEFT:
        // For a left window in a container 0..1000 with margin 24 and minimum 50, the edge may run
        // from 50 to 976, and no further than the maximum from the left.
        rcLimit.left += std::max<int>(mmi.ptMinTrackSize.x, nMargin);
        rcLimit.right -= nMargin;
        rcLimit.right = std::min<int>(rcLimit.right, T.left + mmi.ptMaxTrackSize.x);
        rcEdge.left = rcEdge.right - kEdge;
        break;
    case DPD_RIGHT:
        rcLimit.left += nMargin;
        rcLimit.right -= std::max<int>(mmi.ptMinTrackSize.x, nMargin);
        rcLimit.left = std::max<int>(rcLimit.left, T.right - mmi.ptMaxTrackSize.x);
        rcEdge.right = rcEdge.left + kEdge;
        break;
    case DPD_TOP:
        rcLimit.top += std::max<int>(mmi.ptMinTrackSize.y, nMargin);
        rcLimit.bottom -= nMargin;
        rcLimit.bottom = std::min<int>(rcLimit.bottom, T.top + mmi.ptMaxTrackSize.y);
        rcEdge.top = rcEdge.bottom - kEdge;
        break;
    default:
        rcLimit.top += nMargin;
        rcLimit.bottom -= std::max<int>(mmi.ptMinTrackSize.y, nMargin);
        rcLimit.top = std::max<int>(rcLimit.top, T.bottom - mmi.ptMaxTrackSize.y);
        rcEdge.bottom = rcEdge.top + kEdge;
        break;
    }
    return rcLimit.left < rcLimit.right && rcLimit.top < rcLimit.bottom;
}

// Step k of n shows k/n of the full size from the panel's side, rounded down, so with m_nStep 0
// and 5 steps a 300-wide window is 60 wide; each step raises the window to the top and shows it.
void CXTPDockingPaneAutoHideWnd::SlideStep()
{
    CRect rc = m_rcFull;
    const int k = m_nStep + 1, n = m_nStepCount;
    switch (MirroredDirection()) {
    case DPD_LEFT:
        rc.right = rc.left + (m_rcFull.right - m_rcFull.left) * k / n;
        break;
    case DPD_RIGHT:
        rc.left = rc.right - (m_rcFull.right - m_rcFull.left) * k / n;
        break;
    case DPD_TOP:
        rc.bottom = rc.top + (m_rcFull.bottom - m_rcFull.top) * k / n;
        break;
    default:
        rc.top = rc.bottom - (m_rcFull.bottom - m_rcFull.top) * k / n;
        break;
    }
    ::SetWindowPos(m_hWnd, HWND_TOP, rc.left, rc.top, rc.Width(), rc.Height(), SWP_SHOWWINDOW);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Clears the pending layout flags, then lays the group out inside the window.
void CXTPDockingPaneAutoHideWnd::RecalcLayout(BOOL /*bNotify*/)
{
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    // Nothing happens while closing or once the group is released; otherwise the group's window is
    // shown without activation.
    if (m_bClosing || !m_pGroup || !m_pGroup->GetPaneHwnd() || !m_hWnd)
        return;
    ::ShowWindow(m_pGroup->GetPaneHwnd(), SW_SHOWNA);
    CRect rcClient;
    GetClientRect(&rcClient);
    // The group keeps its full size even mid-slide, aligned to the moving edge so it slides with
    // the window, with kEdge left at the open edge for resizing.
    CRect rc(0, 0, m_rcFull.Width(), m_rcFull.Height());
    switch (MirroredDirection()) {
    case DPD_LEFT:
        rc.OffsetRect(rcClient.Width() - m_rcFull.Width(), 0);
        rc.right -= kEdge;
        break;
    case DPD_RIGHT:
        rc.left = kEdge;
        break;
    case DPD_TOP:
        rc.OffsetRect(0, rcClient.Height() - m_rcFull.Height());
        rc.bottom -= kEdge;
        break;
    default:
        rc.top = kEdge;
        break;
    }
    AFX_SIZEPARENTPARAMS layout = {};
    // Moves of the group's windows are batched and applied together at the end.
    layout.hDWP = ::BeginDeferWindowPos(8);
    layout.rect = rc;
    m_pGroup->OnSizeParent(this, rc, &layout);
    if (layout.hDWP)
        ::EndDeferWindowPos(layout.hDWP);
}

// Hides at once, hands the group back and clears the panel's active pointer; the object goes later
// through WM_CLOSE and PostNcDestroy.
void CXTPDockingPaneAutoHideWnd::Close()
{
    if (!m_hWnd)
        return;
    ShowWindow(SW_HIDE);
    ReleaseGroup();
    if (m_pPanel && m_pPanel->m_pActiveWnd == this)
        m_pPanel->m_pActiveWnd = nullptr;
    PostMessage(WM_CLOSE, 0, 0);
}

void CXTPDockingPaneAutoHideWnd::ReleaseGroup()
{
    // m_pGroup is cleared first, so a second call, and any later timer or check, finds no group.
    CXTPDockingPaneTabbedContainer* pGroup = m_pGroup;
    m_pGroup = nullptr;
    if (!pGroup)
        return;
    CFrameWnd* pSite = Owner() ? Owner()->GetSite() : nullptr;
    const HWND hGroup = pGroup->GetPaneHwnd();
    // The group's window goes back to the frame, hidden, only while this window is still its
    // parent.
    if (m_hWnd && hGroup && ::GetParent(hGroup) == m_hWnd) {
        ::ShowWindow(hGroup, SW_HIDE);
        if (pSite)
            ::SetParent(hGroup, pSite->GetSafeHwnd());
    }
    // The group and its panes took this window for their site in its layout passes; it is
    // deleted once its window has gone.
    if (pGroup->GetDockingSiteWnd() == this)
        pGroup->SetDockingSite(pSite);
    for (CXTPDockingPane* pPane : pGroup->GetPanes())
        if (pPane->GetDockingSiteWnd() == this)
            pPane->SetDockingSite(pSite);
}

// The window's last message: it leaves the panel's list and active pointer, then the object
// deletes itself.
void CXTPDockingPaneAutoHideWnd::PostNcDestroy()
{
    if (m_pPanel) {
        if (m_pPanel->m_pActiveWnd == this)
            m_pPanel->m_pActiveWnd = nullptr;
        auto& windows = m_pPanel->m_arrWindows;
        windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    }
    delete this;
}

// Skipped while resizing, closing, or without a group.
void CXTPDockingPaneAutoHideWnd::CheckPointer()
{
    if (m_bResizing || m_bClosing || !m_pGroup)
        return;
    POINT pt;
    ::GetCursorPos(&pt);
    CRect rcWindow, rcPanel;
    GetWindowRect(&rcWindow);
    if (m_pPanel && m_pPanel->GetSafeHwnd())
        m_pPanel->GetWindowRect(&rcPanel);
    // Lets the group refresh its active caption from the focus before it is read.
    m_pGroup->OnFocusChanged();
    // The panel's strip counts as inside, so moving from the tab to the window does not close it.
    const BOOL bInside = rcWindow.PtInRect(pt) || rcPanel.PtInRect(pt);
    // Focus or pointer inside rearms six checks of grace and turns a slide back into a slide out;
    // with 100 ms checks, closing starts on the sixth check after the pointer left.
    if (m_pGroup->IsActiveCaption() || bInside) {
        m_nCloseDelay = 6;
        if (m_bSlidingBack) {
            KillTimer(kTimerSlideBack);
            m_bSlidingBack = FALSE;
            SetTimer(kTimerSlideOut, static_cast<UINT>(s_nAnimationDelay), nullptr);
        }
        return;
    }
    if (m_bSlidingBack)
        return;
    if (--m_nCloseDelay > 0)
        return;
    m_nCloseDelay = 0;
    CXTPDockingPaneOwner* pOwner = Owner();
    // The slide back starts only if closing is enabled and the owner does not veto DPA_COLLAPSING;
    // otherwise the grace is rearmed.
    if (s_bCloseSlideOut && pOwner && !pOwner->NotifyOwner(DPA_COLLAPSING, m_pGroup->GetSelectedPane(), m_pPanel)) {
        m_bSlidingBack = TRUE;
        SetTimer(kTimerSlideBack, static_cast<UINT>(s_nAnimationDelay), nullptr);
    } else {
        m_nCloseDelay = 6;
    }
}

void CXTPDockingPaneAutoHideWnd::OnTimer(UINT_PTR nIDEvent)
{
    // kTimerClose is honoured even while closing or without a group.
    if (nIDEvent == kTimerClose) {
        KillTimer(kTimerClose);
        Close();
        return;
    }
    if (!m_pGroup || m_bClosing)
        return;
    CXTPDockingPaneOwner* pOwner = Owner();
    switch (nIDEvent) {
    case kTimerCheck:
        CheckPointer();
        break;
    case kTimerSlideOut:
        if (m_bSlidingBack)
            break;
        // Sliding out, m_nStep climbs to m_nStepCount - 1, where the window is full, and
        // DPA_EXPANDED goes out once at the end.
        if (++m_nStep < m_nStepCount) {
            SlideStep();
        } else {
            // Held at the last step so a later slide back starts from full size.
            m_nStep = m_nStepCount - 1;
            KillTimer(kTimerSlideOut);
            if (pOwner)
                pOwner->NotifyOwner(DPA_EXPANDED, m_pGroup->GetSelectedPane(), m_pPanel);
        }
        break;
    case kTimerSlideBack:
        if (!m_bSlidingBack)
            break;
        // Sliding back, m_nStep falls; step 0 still shows 1/n, and the next tick sends
        // DPA_COLLAPSED and closes.
        if (--m_nStep >= 0) {
            SlideStep();
        } else {
            m_bSlidingBack = FALSE;
            KillTimer(kTimerSlideBack);
            if (pOwner)
                pOwner->NotifyOwner(DPA_COLLAPSED, m_pGroup->GetSelectedPane(), m_pPanel);
            Close();
        }
        break;
    default:
        break;
    }
}

// Fills the client area with one paint manager colour, then draws lines along the open edge.
void CXTPDockingPaneAutoHideWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    CRect rc;
    GetClientRect(&rc);
    CXTPDockingPanePaintManager* pPaint = Owner() ? Owner()->GetPaintManager() : nullptr;
    if (pPaint) {
        // Each fill creates and deletes its own brush.
        auto fill = [&](const CRect& r, int nColor) {
            HBRUSH hBrush = ::CreateSolidBrush(pPaint->GetColor(nColor));
            ::FillRect(hDC, &r, hBrush);
            ::DeleteObject(hBrush);
        };
        fill(rc, 51);
        switch (MirroredDirection()) {
        case DPD_LEFT:
            fill(CRect(rc.right - 1, rc.top, rc.right, rc.bottom), 18);
            fill(CRect(rc.right - 2, rc.top, rc.right - 1, rc.bottom), 16);
            break;
        case DPD_RIGHT:
            fill(CRect(rc.left + 1, rc.top, rc.left + 2, rc.bottom), 20);
            break;
        case DPD_TOP:
            fill(CRect(rc.left, rc.bottom - 1, rc.right, rc.bottom), 18);
            fill(CRect(rc.left, rc.bottom - 2, rc.right, rc.bottom - 1), 16);
            break;
        default:
            fill(CRect(rc.left, rc.top + 1, rc.right, rc.top + 2), 20);
            break;
        }
    }
    ::EndPaint(m_hWnd, &ps);
}

// rcEdge is the moved edge strip in screen coordinates; the window stretches from it back to the
// top container's side.
void CXTPDockingPaneAutoHideWnd::ApplyResize(CRect rcEdge)
{
    const CRect T = TopContainerRect();
    CRect rc = rcEdge;
    switch (MirroredDirection()) {
    case DPD_LEFT:
        rc.left = T.left;
        break;
    case DPD_RIGHT:
        rc.right = T.right;
        break;
    case DPD_TOP:
        rc.top = T.top;
        break;
    default:
        rc.bottom = T.bottom;
        break;
    }
    // The group's panes slide out and dock back together, at one size.
    if (m_pGroup)
        for (CXTPDockingPane* pPane : m_pGroup->m_lstPanes)
            (m_bHoriz ? pPane->m_szDocking.cy : pPane->m_szDocking.cx) = m_bHoriz ? rc.Height() : rc.Width();
    // Turned back into frame client coordinates, as at creation.
    if (CFrameWnd* pSite = Owner() ? Owner()->GetSite() : nullptr)
        pSite->ScreenToClient(&rc);
    m_rcFull = rc;
    MoveWindow(rc, TRUE);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    RecalcLayout();
}

// With a ghost splitter, a tracker draws the edge and the size is applied once on release;
// otherwise the window resizes live in a tracking loop.
void CXTPDockingPaneAutoHideWnd::BeginResize(CPoint ptScreen)
{
    CXTPDockingPaneOwner* pOwner = Owner();
    if (!pOwner || pOwner->IsLockSplitters() || m_bClosing)
        return;
    CRect rcLimit, rcEdge;
    if (!GetResizeRects(rcLimit, rcEdge))
        return;
    m_bResizing = TRUE;
    const BOOL bAlongX = !m_bHoriz;
    if (pOwner->IsGhostSplitter()) {
        CXTPSplitterTracker tracker;
        CPoint ptStart = ptScreen;
        // In a right-to-left window the tracker starts from the edge's corner rather than from the
        // click.
        if (GetExStyle() & WS_EX_LAYOUTRTL)
            ptStart = rcEdge.TopLeft();
        if (tracker.Track(this, rcLimit, rcEdge, ptStart, bAlongX))
            ApplyResize(rcEdge);
        m_bResizing = FALSE;
        return;
    }
    const HWND hWnd = m_hWnd;
    // The grab offset keeps the edge under the same spot of the pointer; clicking 2 pixels into
    // the edge and moving to x 302 puts the edge's left at 300.
    const CPoint ptGrab(ptScreen.x - rcEdge.left, ptScreen.y - rcEdge.top);
    CXTPTrackingLoop().PaintFirst().HoldKeys().Run(hWnd, [&](const MSG& msg) {
        if (msg.message != WM_MOUSEMOVE)
            return CXTPTrackingLoop::kDefault;
        CPoint pt(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
        ::ClientToScreen(msg.hwnd, &pt);
        // The pointer is clamped to rcLimit before the edge follows it.
        pt.x = std::max(rcLimit.left, std::min(rcLimit.right, pt.x));
        pt.y = std::max(rcLimit.top, std::min(rcLimit.bottom, pt.y));
        CRect rcMoved = rcEdge;
        if (bAlongX)
            rcMoved.OffsetRect(pt.x - ptGrab.x - rcEdge.left, 0);
        else
            rcMoved.OffsetRect(0, pt.y - ptGrab.y - rcEdge.top);
        // The window is resized only when the edge actually moved.
        if (rcMoved != rcEdge) {
            rcEdge = rcMoved;
            ApplyResize(rcEdge);
        }
        return CXTPTrackingLoop::kNext;
    });
    // The window may be gone after the loop; the flag is cleared only while it still exists.
    if (::IsWindow(hWnd))
        m_bResizing = FALSE;
}

LRESULT CXTPDockingPaneAutoHideWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        // Timers go to OnTimer and never reach the default procedure.
        OnTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_MOUSEMOVE:
        // While sliding back, the pointer is checked on each move, so a returning pointer reverses
        // the slide without waiting for the timer.
        if (m_bSlidingBack)
            CheckPointer();
        break;
    case WM_LBUTTONDOWN: {
        CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        ClientToScreen(&pt);
        // A left click on the window itself tries a resize; BeginResize returns when there is no
        // range.
        BeginResize(pt);
        return 0;
    }
    case WM_SIZE: {
        // Default handling comes first, then the group is laid out for the new size.
        LRESULT lResult = CMiniFrameWnd::WindowProc(message, wParam, lParam);
        RecalcLayout();
        return lResult;
    }
    default:
        break;
    }
    return CMiniFrameWnd::WindowProc(message, wParam, lParam);
}
