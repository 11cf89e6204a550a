// The shared text field of edit and combo box controls, and its edit window.
#include "CXTPControlField.h"

#include "CControlBar.h"
#include "CXTPCommandBar.h"
#include "CXTPControl.h"
#include "CXTPPaintManager.h"

// The field object clears m_pField before it destroys this window, so messages that arrive during
// or after that teardown find no control and do nothing.
BEGIN_MESSAGE_MAP(CXTPControlFieldCtrl, CXTPEdit)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEMOVE()
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CXTPControl* CXTPControlFieldCtrl::GetControl() const
{
    return m_pField ? m_pField->m_pFieldControl : nullptr;
}

void CXTPControlFieldCtrl::OnSetFocus(CWnd* pOldWnd)
{
    // The field records the window that had the focus before, so ReturnFocus can later give the
    // focus back to it.
    if (m_pField)
        m_pField->OnEditSetFocus(pOldWnd);
    Default();
    // The whole text is selected once the edit has set its own caret.
    PostMessage(EM_SETSEL, 0, -1);
}

void CXTPControlFieldCtrl::OnKillFocus(CWnd* /*pNewWnd*/)
{
    // Default runs first so the edit finishes losing the focus before the field lowers its focus
    // lock.
    Default();
    if (m_pField)
        m_pField->OnEditKillFocus();
}

void CXTPControlFieldCtrl::OnMouseMove(UINT /*nFlags*/, CPoint point)
{
    Default();
    // The bar hears no move while the pointer is over this window: told, it selects the field's
    // control, whose status text then shows in place of the control it saw last.
    CXTPControl* pControl = GetControl();
    CXTPCommandBar* pBar = pControl ? pControl->GetParent() : nullptr;
    if (!pBar || !pBar->GetSafeHwnd())
        return;
    // The point arrives in this edit's client coordinates; mapping it into the bar's client
    // coordinates lets the bar hit-test the same screen spot.
    MapWindowPoints(pBar, &point, 1);
    pBar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
}

void CXTPControlFieldCtrl::OnDestroy()
{
    // This saves the text only when DestroyFieldWindow destroys the window alone, so the next
    // placement can recreate the window with it; DestroyField unlinks m_pField first and saves the
    // text through GetEditText instead.
    if (m_pField)
        GetWindowText(m_pField->m_strEditText);
    Default();
}

HBRUSH CXTPControlFieldCtrl::CtlColor(CDC* pDC, UINT nCtlColor)
{
    // A null brush from either branch leaves the edit drawing with its default colours.
    return m_pField ? m_pField->OnCtlColor(pDC, nCtlColor) : nullptr;
}

CXTPControlField::~CXTPControlField()
{
    DestroyField();
}

void CXTPControlField::CreateField()
{
    if (m_pEdit)
        return;
    // Only the C++ object is made here; the window itself is created at placement, and
    // m_bDelayReposition makes that first PlaceEditWindow place it even when bSameRect is asked.
    m_pEdit = CreateEditWindow();
    m_pEdit->m_pField = this;
    m_bDelayReposition = TRUE;
}

void CXTPControlField::DestroyField()
{
    if (!m_pEdit)
        return;
    // A field that goes while focused gives the focus back and lowers its lock.
    ReturnFocus();
    m_focus.Leave();
    // What was typed stays the control's text once the field is gone.
    GetEditText();
    // The window is unlinked before it is destroyed, so its OnKillFocus and OnDestroy handlers do
    // not call back into a field that is being torn down.
    m_pEdit->m_pField = nullptr;
    if (m_pEdit->GetSafeHwnd())
        m_pEdit->DestroyWindow();
    delete m_pEdit;
    m_pEdit = nullptr;
}

void CXTPControlField::DestroyFieldWindow()
{
    if (m_pEdit && m_pEdit->GetSafeHwnd())
        m_pEdit->DestroyWindow();
}

void CXTPControlField::EnableField(BOOL bEnabled)
{
    if (m_pEdit && m_pEdit->GetSafeHwnd())
        m_pEdit->EnableWindow(bEnabled);
}

void CXTPControlField::ShowField()
{
    if (m_pEdit && m_pEdit->GetSafeHwnd())
        m_pEdit->SetWindowPos(nullptr, 0, 0, 0, 0,
                              SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                                  (m_pFieldControl->IsVisible() ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

BOOL CXTPControlField::PlaceEditWindow(BOOL bSameRect, int nRightInset)
{
    CXTPCommandBar* pBar = m_pFieldControl->GetParent();
    HWND hWndBar = pBar ? pBar->GetSafeHwnd() : nullptr;
    if (!m_pEdit || !hWndBar)
        return FALSE;
    // The skip applies only when the caller reports an unchanged rectangle, no placement is
    // pending and the window already exists as a child of this bar; a recreated window or a move
    // to another bar is always placed.
    if (bSameRect && !m_bDelayReposition && m_pEdit->GetSafeHwnd() && ::GetParent(m_pEdit->GetSafeHwnd()) == hWndBar)
        return FALSE;
    CRect rcEdit = m_pFieldControl->GetRect();
    // For a control rectangle from (0,0) to (200,22), a label width of 40 and nRightInset 12, the
    // edit spans x 44 to 188 and y 3 to 19.
    rcEdit.DeflateRect(m_nLabelWidth + 4, 3, nRightInset, 3);
    if (!m_pEdit->PlaceField(pBar, rcEdit, m_pFieldControl->GetPaintManager()->m_fontIconTitle, m_strEditText,
                             m_pFieldControl->GetEnabled(), m_pFieldControl->IsVisible()))
        return FALSE;
    // The flag is cleared only after a successful placement, so a failed attempt is retried on the
    // next call even with bSameRect.
    m_bDelayReposition = FALSE;
    return TRUE;
}

BOOL CXTPControlField::EscapeField()
{
    CXTPCommandBar* pBar = m_pFieldControl->GetParent();
    // When the field did not hold the focus, Escape is not consumed and the bar keeps its tracking
    // state.
    if (!m_pEdit || !CXTPControlFieldFocus::ReturnFocus(m_pFieldControl, m_pEdit->GetSafeHwnd()))
        return 0;
    if (pBar)
        pBar->SetTrackingMode(FALSE);
    return 1;
}

void CXTPControlField::ReturnFocus()
{
    if (m_pEdit)
        CXTPControlFieldFocus::ReturnFocus(m_pFieldControl, m_pEdit->GetSafeHwnd());
}

BOOL CXTPControlField::CustomizeClick(CPoint point)
{
    if (!m_pFieldControl->IsCustomizeMode())
        return FALSE;
    if (CXTPCommandBar* pBar = m_pFieldControl->GetParent()) {
        pBar->SetPopuped(-1);
        pBar->SetSelected(-1);
    }
    m_pFieldControl->OnCustomizeMouseDown(point);
    return TRUE;
}

DWORD CXTPControlField::LayoutHideFlags(DWORD dwMode) const
{
    const DWORD dwHideFlags = m_pFieldControl->GetHideFlags();
    // Under LM_VERTDOCK the docking-position flag is added; in any other mode it is removed, so a
    // bar that is docked horizontally again shows the field again.
    return (dwMode & LM_VERTDOCK) ? dwHideFlags | xtpHideDockingPosition
                                  : dwHideFlags & ~static_cast<DWORD>(xtpHideDockingPosition);
}

void CXTPControlField::OnEditSetFocus(CWnd* pOldWnd)
{
    m_focus.Enter(m_pFieldControl, pOldWnd);
}

void CXTPControlField::OnEditKillFocus()
{
    m_focus.Leave();
}

CString CXTPControlField::GetEditText() const
{
    // m_strEditText is mutable, so this const getter can refresh the cached text from the live
    // window.
    if (m_pEdit && m_pEdit->GetSafeHwnd())
        m_pEdit->GetWindowText(m_strEditText);
    return m_strEditText;
}

BOOL CXTPControlField::IsFocused() const
{
    return m_pEdit && m_pEdit->GetSafeHwnd() && ::GetFocus() == m_pEdit->GetSafeHwnd();
}

void CXTPControlField::SetLabelWidth(int nWidth)
{
    if (m_nLabelWidth == nWidth)
        return;
    m_nLabelWidth = nWidth;
    m_bDelayReposition = TRUE;
}
