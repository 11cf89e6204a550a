// The customize drag of a control between command bars: mouse loop, target search, cursors, drop.
#include "CXTPCustomizeDropSource.h"

#include <algorithm>

#include "CFrameWnd.h"
#include "CWnd.h"
#include "CXTPCommandBar.h"
#include "CXTPCommandBars.h"
#include "CXTPControl.h"
#include "CXTPCustomizeHooks.h"
#include "CXTPCustomizeSheet.h"
#include "CXTPHoldRef.h"
#include "CXTPTrackingLoop.h"
#include "ResourceIds.h"

namespace {

// Ctrl copies; the key state read with the message counts too, as not every input source sets
// the flag in the mouse messages.
BOOL IsCopyKeyDown(WPARAM wParam)
{
    // wParam is the key state carried by the mouse message; GetKeyState gives the Ctrl state as of
    // the message being handled.
    return (wParam & MK_CONTROL) || ::GetKeyState(VK_CONTROL) < 0;
}

HCURSOR LoadDragCursor(UINT nID)
{
    HCURSOR hCursor = ::LoadCursorA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(nID));
    // Without the module's own cursor, the no-drop cursor falls back to the system IDC_NO, and the
    // move and copy cursors fall back to the arrow.
    return hCursor ? hCursor : ::LoadCursorA(nullptr, nID == XTP_IDC_CUSTOMIZE_NODROP ? IDC_NO : IDC_ARROW);
}

}  // namespace

CXTPCustomizeDropSource::CXTPCustomizeDropSource(CXTPCommandBars* pCommandBars) : m_pCommandBars(pCommandBars)
{
    m_hcurNoDrop = LoadDragCursor(XTP_IDC_CUSTOMIZE_NODROP);
    m_hcurMove = LoadDragCursor(XTP_IDC_CUSTOMIZE_DRAGMOVE);
    m_hcurCopy = LoadDragCursor(XTP_IDC_CUSTOMIZE_DRAGCOPY);
}

CXTPCustomizeDropSource::~CXTPCustomizeDropSource()
{
    // Each registered bar loses its pointer to this drop source, so no bar keeps pointing at it
    // once it is destroyed.
    for (CXTPCommandBar* pBar : m_arrTargets)
        pBar->m_pDropSource = nullptr;
}

void CXTPCustomizeDropSource::Register(CXTPCommandBar* pBar)
{
    // A null bar or a repeated registration is ignored; the order of registration decides which
    // bar FindTarget tries first.
    if (!pBar || std::find(m_arrTargets.begin(), m_arrTargets.end(), pBar) != m_arrTargets.end())
        return;
    m_arrTargets.push_back(pBar);
    pBar->m_pDropSource = this;
}

void CXTPCustomizeDropSource::Unregister(CXTPCommandBar* pBar)
{
    auto it = std::find(m_arrTargets.begin(), m_arrTargets.end(), pBar);
    if (it == m_arrTargets.end())
        return;
    m_arrTargets.erase(it);
    pBar->m_pDropSource = nullptr;
    // A bar destroyed while a control is dragged over it must not be dropped on.
    if (m_pTarget == pBar)
        m_pTarget = nullptr;
}

CWnd* CXTPCustomizeDropSource::GetDragWnd() const
{
    // An owner window, when set, takes the drag. Otherwise the running sheet takes it, but only if
    // it customizes these command bars and has a window.
    if (m_pOwner)
        return m_pOwner;
    // The sheet's hooks let the mouse reach only its own window and the bars.
    CXTPCustomizeSheet* pSheet = CXTPCustomizeHooks::GetRunningSheet();
    return pSheet && pSheet->GetCommandBars() == m_pCommandBars && pSheet->GetSafeHwnd() ? pSheet : nullptr;
}

HCURSOR CXTPCustomizeDropSource::GetDragCursor() const
{
    if (!m_pTarget)
        return m_hcurNoDrop;
    // With no target the cursor shows no-drop; it shows copy when Ctrl is held or the drag is
    // copy-only.
    return m_bMove && !m_bCopyOnly ? m_hcurMove : m_hcurCopy;
}

void CXTPCustomizeDropSource::UpdateCursor() const
{
    ::SetCursor(GetDragCursor());
}

void CXTPCustomizeDropSource::LeaveTarget()
{
    CXTPCommandBar* pTarget = m_pTarget;
    // The target is cleared before OnDragLeave, so a call made from inside that handler finds no
    // target and does not leave the bar a second time.
    m_pTarget = nullptr;
    if (pTarget)
        pTarget->OnDragLeave();
}

void CXTPCustomizeDropSource::FindTarget(CPoint ptScreen)
{
    CXTPCommandBar* pCandidate = nullptr;
    // The search runs from the newest bar to the oldest, so where windows overlap the last
    // registered bar wins. Hidden bars and bars without a window are skipped.
    for (auto it = m_arrTargets.rbegin(); it != m_arrTargets.rend(); ++it) {
        CXTPCommandBar* pBar = *it;
        CRect rcWindow;
        if (pBar->GetSafeHwnd() && pBar->IsVisible()) {
            pBar->GetWindowRect(&rcWindow);
            if (rcWindow.PtInRect(ptScreen)) {
                pCandidate = pBar;
                break;
            }
        }
    }
    if (!pCandidate) {
        LeaveTarget();
        return;
    }
    CPoint ptClient = ptScreen;
    pCandidate->ScreenToClient(&ptClient);
    if (pCandidate == m_pTarget) {
        pCandidate->OnDragOver(m_pControl, ptClient);
        return;
    }
    LeaveTarget();
    // A new bar becomes the target only if OnDragEnter accepts the control; otherwise there is no
    // target and the no-drop cursor shows.
    if (pCandidate->OnDragEnter(m_pControl, ptClient))
        m_pTarget = pCandidate;
}

DWORD CXTPCustomizeDropSource::DoDragDrop(CXTPControl* pControl, BOOL bCopyOnly)
{
    // A drag that is already running, or a null control, gives kCancelled, so drags never nest.
    if (!pControl || m_pControl)
        return kCancelled;
    CWnd* pCaptureWnd = GetDragWnd();
    // With no sheet or owner, the site frame of the command bars takes the capture.
    if (!pCaptureWnd && m_pCommandBars)
        pCaptureWnd = m_pCommandBars->GetSite();
    if (!pCaptureWnd || !pCaptureWnd->GetSafeHwnd())
        return kCancelled;

    // Messages run during the drag: the control's bar may go, the control must not.
    CHoldRef holdControl(pControl);
    m_pControl = pControl;
    m_bCopyOnly = bCopyOnly;
    m_bMove = TRUE;
    m_pTarget = nullptr;
    m_hwndCapture = pCaptureWnd->GetSafeHwnd();
    ::GetCursorPos(&m_ptStart);
    UpdateCursor();

    BOOL bStarted = FALSE;
    DWORD dwEffect = kCancelled;
    CPoint ptDrop = m_ptStart;
    // The bars repaint while the control is dragged over them.
    const BOOL bDrop = CXTPTrackingLoop().PaintFirst().Run(m_hwndCapture, [&](const MSG& msg) {
        switch (msg.message) {
        case WM_MOUSEMOVE: {
            CPoint ptScreen(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
            ::ClientToScreen(msg.hwnd, &ptScreen);
            if (!bStarted) {
                bStarted = TRUE;
                // The parent bar hears of the drag start once, on the first mouse move, in its own
                // client coordinates; a click that never moves does not start it.
                if (CXTPCommandBar* pParent = pControl->GetParent(); pParent && pParent->GetSafeHwnd()) {
                    CPoint ptClient = ptScreen;
                    pParent->ScreenToClient(&ptClient);
                    pParent->OnCustomizeDragStart(pControl, ptClient);
                }
            }
            m_bMove = !IsCopyKeyDown(msg.wParam);
            FindTarget(ptScreen);
            UpdateCursor();
            // A move with the left button no longer held ends the drag as a drop at that point, as
            // if the button had been released.
            if (msg.wParam & MK_LBUTTON)
                return CXTPTrackingLoop::kNext;
            ptDrop = ptScreen;
            return CXTPTrackingLoop::kRelease;
        }
        case WM_LBUTTONUP: {
            CPoint ptScreen(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
            ::ClientToScreen(msg.hwnd, &ptScreen);
            m_bMove = !IsCopyKeyDown(msg.wParam);
            FindTarget(ptScreen);
            ptDrop = ptScreen;
            return CXTPTrackingLoop::kRelease;
        }
        case WM_RBUTTONDOWN:
            return CXTPTrackingLoop::kCancel;
        // The keys are the drag's own; other messages go on as usual.
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE)
                return CXTPTrackingLoop::kCancel;
            // Pressing or releasing Ctrl switches the cursor at once, without waiting for the
            // mouse to move.
            if (msg.wParam == VK_CONTROL && m_bMove) {
                m_bMove = FALSE;
                UpdateCursor();
            }
            return CXTPTrackingLoop::kNext;
        case WM_KEYUP:
            if (msg.wParam == VK_CONTROL && !m_bMove) {
                m_bMove = TRUE;
                UpdateCursor();
            }
            return CXTPTrackingLoop::kNext;
        }
        return CXTPTrackingLoop::kDefault;
    }) == CXTPTrackingLoop::kReleased;

    // Only a loop that ended with kReleased drops; Escape or a right click leaves dwEffect at
    // kCancelled.
    if (bDrop) {
        if (CXTPCommandBar* pTarget = m_pTarget) {
            dwEffect = m_bMove && !m_bCopyOnly ? kMove : kCopy;
            // The target is held alive while OnDrop runs.
            CHoldRef holdTarget(pTarget);
            CPoint ptClient = ptDrop;
            CPoint ptStart = m_ptStart;
            pTarget->ScreenToClient(&ptClient);
            pTarget->ScreenToClient(&ptStart);
            // Clearing the target first means the LeaveTarget after the drop does not send
            // OnDragLeave to the bar that took the drop.
            m_pTarget = nullptr;
            // A drop that inserted nothing (onto the control's own place) must not let the
            // caller remove the control as moved.
            if (!pTarget->OnDrop(pControl, dwEffect, ptClient, ptStart))
                dwEffect = kCancelled;
        } else {
            // A release over no bar gives kNone, which is distinct from kCancelled (a cancelled or
            // refused drop).
            dwEffect = kNone;
        }
    }
    // After a cancel, the bar still under the cursor is left here.
    LeaveTarget();
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    m_hwndCapture = nullptr;
    // Clearing the control lets the next DoDragDrop start.
    m_pControl = nullptr;
    return dwEffect;
}
