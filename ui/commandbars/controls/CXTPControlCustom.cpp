// The custom control: a hosted child window placed, shown and hidden with its control.
#include "CXTPControlCustom.h"

#include "CArchive.h"
#include "CControlBar.h"
#include "CFrameWnd.h"
#include "CXTPCommandBar.h"
#include "CXTPCommandBars.h"
#include "CXTPPropExchange.h"
#include "CXTPWindowHookTable.h"

IMPLEMENT_SERIAL(CXTPControlCustom, CXTPControlButton, VERSIONABLE_SCHEMA | 0x11)

namespace {

// Flags for ShowControlWindow: size, position, z-order and activation stay as they are, so each
// call only adds SWP_SHOWWINDOW or SWP_HIDEWINDOW and changes visibility alone.
const UINT kShowFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;

}  // namespace

CXTPControlCustom::CXTPControlCustom()
{
    m_controlType = xtpControlCustom;
    m_dwFlags = xtpFlagNoMovable;
}

CXTPControlCustom::~CXTPControlCustom()
{
    // Drops this control's hook on the hosted window before the control goes; a control that never
    // had a window handle has nothing to remove.
    if (m_hwndControl)
        XTPWindowHookTable()->RemoveHook(m_hwndControl, this);
}

void CXTPControlCustom::SetControl(CWnd* pWnd)
{
    // Only the handle is kept: a null pointer or a CWnd without a window clears it. Setting a
    // window by hand also cancels a lookup still waiting from a loaded layout, so SetRect will not
    // replace this window with the one the saved id names.
    m_hwndControl = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    m_bLookupPending = FALSE;
}

CWnd* CXTPControlCustom::GetControl() const
{
    // The handle can outlive its window, so IsWindow is checked on every call; a destroyed window
    // gives null and GetSize, Draw and OnClick then fall back to the button. The CWnd from
    // FromHandle may be a temporary MFC object and should not be stored.
    return m_hwndControl && ::IsWindow(m_hwndControl) ? CWnd::FromHandle(m_hwndControl) : nullptr;
}

void CXTPControlCustom::SetEnabled(BOOL bEnabled)
{
    // An unchanged state returns early, so no relayout of the parent is queued.
    if (m_bEnabled == bEnabled)
        return;
    m_bEnabled = bEnabled;
    if (CWnd* pWnd = GetControl())
        pWnd->EnableWindow(bEnabled);
    DelayLayoutParent();
}

void CXTPControlCustom::ShowControlWindow()
{
    if (CWnd* pWnd = GetControl()) {
        // Both conditions must hold: the vertical option has not turned the window off, and no
        // hide flag at all is set (wrap, docking position, customize or any other).
        const BOOL bShow = m_bControlVisible && m_dwHideFlags == 0;
        pWnd->SetWindowPos(nullptr, 0, 0, 0, 0, kShowFlags | (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
}

void CXTPControlCustom::SetRect(CRect rcControl)
{
    HWND hWndBar = m_pParent ? m_pParent->GetSafeHwnd() : nullptr;
    // A lookup deferred by DoPropExchange is done on the first placement where the parent reaches
    // its command bars; it is cleared before the search, so it runs once whatever it finds.
    if (m_bLookupPending && GetCommandBarsOfParent()) {
        m_bLookupPending = FALSE;
        m_hwndControl = FindControlWindow(GetCommandBarsOfParent(), m_nControlId);
    }
    CWnd* pWnd = GetControl();
    // An unchanged rectangle returns early only if there is no window or the window already
    // belongs to this bar; a window still parented elsewhere, as after a copy into another bar, is
    // moved even when the rectangle is the same.
    if (rcControl == m_rcControl && (!pWnd || ::GetParent(m_hwndControl) == hWndBar))
        return;
    // Stored even without a window or bar, so the button fallback draws in the current rectangle.
    m_rcControl = rcControl;
    if (!pWnd || !hWndBar)
        return;
    ::SetParent(m_hwndControl, hWndBar);
    CRect rcWindow = rcControl;
    // The window sits inside the borders: rectangle (10,5)-(110,27) with borders 2,3,2,3 gives a
    // window at (12,8)-(108,24).
    rcWindow.DeflateRect(m_rcBorders.left, m_rcBorders.top, m_rcBorders.right, m_rcBorders.bottom);
    pWnd->MoveWindow(rcWindow, TRUE);
    // Visibility is reapplied after reparenting, since the window may have been hidden while it
    // belonged elsewhere.
    ShowControlWindow();
}

void CXTPControlCustom::SetHideFlags(DWORD dwFlags)
{
    if (m_dwHideFlags == dwFlags)
        return;
    m_dwHideFlags = dwFlags;
    ShowControlWindow();
    RedrawParent();
}

CSize CXTPControlCustom::GetSize(CDC* pDC)
{
    // The room asked for is the window size plus the borders: 80x20 with borders 2,3,2,3 asks for
    // 84x26. Without a window, or with the window turned off by the vertical option, the control
    // is measured as a button.
    if (GetControl() && m_bControlVisible) {
        return CSize(m_szControl.cx + m_rcBorders.left + m_rcBorders.right,
                     m_szControl.cy + m_rcBorders.top + m_rcBorders.bottom);
    }
    return CXTPControlButton::GetSize(pDC);
}

void CXTPControlCustom::Draw(CDC* pDC)
{
    CWnd* pWnd = GetControl();
    // A visible window covers the control's rectangle, so the button is painted only when the
    // window is missing or hidden.
    if (pWnd && pWnd->IsWindowVisible())
        return;
    CXTPControlButton::Draw(pDC);
}

void CXTPControlCustom::OnLayoutMode(DWORD dwMode)
{
    const BOOL bVertical = (dwMode & LM_VERTDOCK) != 0;
    switch (m_nVerticalOptions) {
    // The whole control gets the docking-position hide flag in a vertical bar and loses it in a
    // horizontal one; other hide flags are kept as they are.
    case kVerticalHide:
        SetHideFlags(bVertical ? m_dwHideFlags | xtpHideDockingPosition
                               : m_dwHideFlags & ~static_cast<DWORD>(xtpHideDockingPosition));
        break;
    // Only the window is turned off; the control stays in the bar and GetSize, Draw and OnClick
    // treat it as a plain button.
    case kVerticalButton:
        m_bControlVisible = !bVertical;
        ShowControlWindow();
        break;
    // kVerticalShow and any unknown value leave the control and its window as they are.
    default:
        break;
    }
}

void CXTPControlCustom::DoPropExchange(CXTPPropExchange* pPX)
{
    CXTPControlButton::DoPropExchange(pPX);
    // The PX helpers work on RECT, SIZE and long, so each field goes through a local: on save the
    // local carries the current value, on load it brings back the stored or default value.
    RECT rcBorders = m_rcBorders;
    PX_Rect(pPX, "Borders", rcBorders, CRect(0, 0, 0, 0));
    m_rcBorders = rcBorders;
    SIZE szControl = m_szControl;
    PX_Size(pPX, "ControlSize", szControl, CSize(0, 0));
    m_szControl = szControl;
    long nOptions = m_nVerticalOptions;
    PX_LongDefault(pPX, "VerticalOptions", nOptions, 0);
    m_nVerticalOptions = static_cast<int>(nOptions);
    // Layouts of schema 5 or lower store no id, and the id keeps its current value.
    if (pPX->m_nSchema > 5) {
        long nId = m_nControlId;
        PX_LongDefault(pPX, "ControlId", nId, 0);
        m_nControlId = static_cast<int>(nId);
    }
    if (pPX->IsLoading() && m_nControlId != 0) {
        // A loaded control is not in a bar yet: the window is looked up when it is placed.
        CXTPCommandBars* pCommandBars = GetCommandBarsOfParent();
        m_hwndControl = pCommandBars ? FindControlWindow(pCommandBars, m_nControlId) : nullptr;
        // A lookup waits for SetRect only when there are no command bars yet; with command bars a
        // failed search leaves the handle null and nothing pending.
        m_bLookupPending = pCommandBars == nullptr;
    }
}

HWND CXTPControlCustom::FindControlWindow(CXTPCommandBars* pCommandBars, int nID)
{
    if (!pCommandBars || nID == 0)
        return nullptr;
    CFrameWnd* pSite = pCommandBars->GetSite();
    // The site frame is searched first, then each bar in order, and the first match wins;
    // GetDlgItem looks at direct children only, so a window nested deeper is not found.
    HWND hWnd = pSite && pSite->GetSafeHwnd() ? ::GetDlgItem(pSite->GetSafeHwnd(), nID) : nullptr;
    for (int i = 0; !hWnd && i < pCommandBars->GetCount(); i++) {
        CXTPCommandBar* pBar = pCommandBars->GetAt(i);
        if (pBar && pBar->GetSafeHwnd())
            hWnd = ::GetDlgItem(pBar->GetSafeHwnd(), nID);
    }
    return hWnd;
}

void CXTPControlCustom::Copy(CXTPControl* pSrc, BOOL bRecursive)
{
    // Only another custom control passes its fields; the handle is copied as is, so both controls
    // then refer to the same window.
    if (auto* pCustom = dynamic_cast<CXTPControlCustom*>(pSrc)) {
        m_rcBorders = pCustom->m_rcBorders;
        m_szControl = pCustom->m_szControl;
        m_nVerticalOptions = pCustom->m_nVerticalOptions;
        m_bControlVisible = pCustom->m_bControlVisible;
        m_hwndControl = pCustom->m_hwndControl;
        m_nControlId = pCustom->m_nControlId;
        m_bLookupPending = pCustom->m_bLookupPending;
    }
    CXTPControlButton::Copy(pSrc, bRecursive);
}

BOOL CXTPControlCustom::AcceptsCustomizeDrop(CXTPCommandBar* pBar)
{
    return pBar && pBar->GetType() == xtpBarTypePopup;
}

CXTPControl* CXTPControlCustom::Clone(BOOL bRecursive)
{
    auto* pClone = new CXTPControlCustom;
    pClone->Copy(this, bRecursive);
    return pClone;
}

void CXTPControlCustom::OnClick(BOOL bKeyboard, CPoint point)
{
    CWnd* pWnd = GetControl();
    // A click on a visible hosted window belongs to that window; in customize mode, or with the
    // window missing or hidden, the button handles the click.
    if (pWnd && pWnd->IsWindowVisible() && !IsCustomizeMode())
        return;
    CXTPControlButton::OnClick(bKeyboard, point);
}

int CXTPControlCustom::OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& /*wParam*/, LPARAM& lParam,
                                     LRESULT& /*lResult*/)
{
    if (nMessage == WM_MOUSEMOVE && m_pParent && m_pParent->GetSafeHwnd()) {
        // The coordinates are cast to short so negative positions stay negative, then mapped from
        // the hosted window's client area into the bar's before the bar is sent the move.
        POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::MapWindowPoints(hWnd, m_pParent->GetSafeHwnd(), &pt, 1);
        m_pParent->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    }
    return 0;
}
