// The edit control of command bars: window placement, text, focus and keys, and its edit window.
#include "CXTPControlEdit.h"

#include "CArchive.h"
#include "CControlBar.h"
#include "CDC.h"
#include "CXTPCommandBar.h"
#include "CXTPCommandBars.h"
#include "CXTPHookManager.h"
#include "CXTPPaintManager.h"
#include "CXTPPropExchange.h"

IMPLEMENT_SERIAL(CXTPControlEdit, CXTPControl, VERSIONABLE_SCHEMA | 0x11)

BEGIN_MESSAGE_MAP(CXTPControlEditCtrl, CXTPControlFieldCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_CONTEXTMENU()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CXTPControlEdit::CXTPControlEdit() : CXTPControlField(this)
{
    m_controlType = xtpControlEdit;
}

CXTPControlEdit::~CXTPControlEdit() = default;

CXTPControlEditCtrl* CXTPControlEdit::CreateEditWindow()
{
    // A fresh object without a window; a subclass can return its own CXTPControlEditCtrl kind
    // here.
    return new CXTPControlEditCtrl;
}

void CXTPControlEdit::SetEnabled(BOOL bEnabled)
{
    if (m_bEnabled == bEnabled)
        return;
    m_bEnabled = bEnabled;
    EnableField(bEnabled);
    DelayLayoutParent();
}

void CXTPControlEdit::SetRect(CRect rcControl)
{
    // The field object is made first so the control gets its edit window the first time it is
    // placed.
    CreateField();
    // Compared before m_rcControl is overwritten on the next line.
    const BOOL bSameRect = rcControl == m_rcControl;
    m_rcControl = rcControl;
    // A window made or moved here does not yet have the state that SetReadOnly kept while there
    // was no window, so read-only is sent again.
    if (PlaceEditWindow(bSameRect, 3))
        m_pEdit->SendMessage(EM_SETREADONLY, m_bReadOnly);
}

BOOL CXTPControlEdit::Compare(CXTPControl* pOther)
{
    // Two edit controls match only when the base fields and the width match; text, label and
    // read-only are not compared.
    if (!CXTPControl::Compare(pOther) || !pOther->IsKindOf(RUNTIME_CLASS(CXTPControlEdit)))
        return FALSE;
    return m_nWidth == static_cast<CXTPControlEdit*>(pOther)->m_nWidth;
}

void CXTPControlEdit::SetHideFlags(DWORD dwFlags)
{
    if (m_dwHideFlags == dwFlags)
        return;
    m_dwHideFlags = dwFlags;
    ShowField();
    RedrawParent();
}

void CXTPControlEdit::DoPropExchange(CXTPPropExchange* pPX)
{
    CXTPControl::DoPropExchange(pPX);
    // Layouts of schema 5 or lower store neither label nor width, and both keep their values
    // (width 100, label shown by default).
    if (pPX->m_nSchema > 5) {
        PX_Bool(pPX, "HasLabel", m_bShowLabel, FALSE);
        long nWidth = m_nWidth;
        PX_LongDefault(pPX, "Width", nWidth, 0);
        m_nWidth = static_cast<int>(nWidth);
    }
    // Stored from schema 8 on. On load SetReadOnly both keeps the value and sends it to an
    // existing window; on save the local only carries the value.
    if (pPX->m_nSchema > 7) {
        BOOL bReadOnly = m_bReadOnly;
        PX_Bool(pPX, "ReadOnly", bReadOnly, FALSE);
        if (pPX->IsLoading())
            SetReadOnly(bReadOnly);
    }
}

BOOL CXTPControlEdit::OnHookKeyDown(UINT nChar)
{
    // Keys other than Escape, and any key while there is no edit window, return 2 so the field
    // handles them itself.
    if (!m_pEdit || !m_pEdit->GetSafeHwnd() || nChar != VK_ESCAPE)
        return 2;
    return EscapeField();
}

void CXTPControlEdit::SetParent(CXTPCommandBar* pParent)
{
    // Only a detach from all bars destroys the window; a move to another bar keeps it.
    m_pParent = pParent;
    if (!pParent)
        DestroyFieldWindow();
}

void CXTPControlEdit::Copy(CXTPControl* pSrc, BOOL bRecursive)
{
    // Text and read-only go through their setters, so an existing edit window of this control
    // receives them too; the base copy runs after the edit fields.
    if (auto* pEdit = dynamic_cast<CXTPControlEdit*>(pSrc)) {
        m_nWidth = pEdit->m_nWidth;
        SetEditText(pEdit->GetEditText());
        m_bShowLabel = pEdit->m_bShowLabel;
        SetReadOnly(pEdit->m_bReadOnly);
    }
    CXTPControl::Copy(pSrc, bRecursive);
}

CXTPControl* CXTPControlEdit::Clone(BOOL bRecursive)
{
    auto* pClone = new CXTPControlEdit;
    pClone->Copy(this, bRecursive);
    return pClone;
}

void CXTPControlEdit::OnClick(BOOL bKeyboard, CPoint point)
{
    // When CustomizeClick takes the click, nothing else happens.
    if (CustomizeClick(point))
        return;
    // A keyboard click on the focused field runs the command; a mouse click, or a keyboard click
    // without focus, moves the focus into the edit window instead.
    if (bKeyboard && IsFocused()) {
        Execute();
        return;
    }
    if (m_pEdit && m_pEdit->GetSafeHwnd())
        m_pEdit->SetFocus();
}

void CXTPControlEdit::OnMouseHover()
{
    // While the hook manager is locked, hovering selects nothing.
    if (!XTPHookManager()->IsLocked())
        CXTPControl::OnMouseHover();
}

BOOL CXTPControlEdit::OnSetSelected(int bSelected)
{
    if (!CXTPControl::OnSetSelected(bSelected))
        return FALSE;
    // A field that loses its selection hands the focus back, so the keyboard does not stay in it
    // after the bar moves on.
    if (!bSelected)
        ReturnFocus();
    return TRUE;
}

void CXTPControlEdit::SetWidth(int nWidth)
{
    if (m_nWidth == nWidth)
        return;
    m_nWidth = nWidth;
    // A new width is a new place for the controls after it.
    DelayLayoutParent();
    RedrawParent();
}

HBRUSH CXTPControlEdit::OnCtlColor(CDC* pDC, UINT /*nCtlColor*/)
{
    // Null leaves the colours to the default handling.
    if (!m_pEdit || !m_pEdit->GetSafeHwnd())
        return nullptr;
    pDC->SetBkColor(::GetSysColor(COLOR_WINDOW));
    // Answering the message skips the default colours, the text's among them: black on a dark
    // window colour could not be read.
    pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    return ::GetSysColorBrush(COLOR_WINDOW);
}

void CXTPControlEdit::SetEditText(const char* lpszText)
{
    // A null pointer is treated as empty text.
    CString strText(lpszText ? lpszText : "");
    // Makes sure m_pEdit exists before the next line reads its window.
    CreateField();
    if (m_pEdit->GetSafeHwnd()) {
        // The same text again sends nothing: no change notification for the application.
        if (GetEditText() != strText)
            m_pEdit->SetWindowText(strText);
    }
    m_strEditText = strText;
}

void CXTPControlEdit::SetReadOnly(BOOL bReadOnly)
{
    m_bReadOnly = bReadOnly;
    if (m_pEdit && m_pEdit->GetSafeHwnd())
        m_pEdit->SendMessage(EM_SETREADONLY, bReadOnly);
}

void CXTPControlEdit::ShowLabel(BOOL bShow)
{
    if (m_bShowLabel == bShow)
        return;
    m_bShowLabel = bShow;
    DelayLayoutParent();
}

void CXTPControlEditCtrl::OnLButtonDown(UINT /*nFlags*/, CPoint /*point*/)
{
    CXTPControl* pControl = GetControl();
    // Outside customize mode the edit window handles the click as usual; in customize mode the
    // click is swallowed, and only a movable control in a customizable bar is selected through
    // OnClick.
    if (!pControl || !pControl->IsCustomizeMode()) {
        Default();
        return;
    }
    CXTPCommandBar* pBar = pControl->GetParent();
    if (pBar && pBar->IsCustomizable() && !(pControl->GetFlags() & xtpFlagNoMovable))
        pControl->OnClick(FALSE, CPoint(0, 0));
}

void CXTPControlEditCtrl::OnRButtonDown(UINT /*nFlags*/, CPoint point)
{
    CXTPControl* pControl = GetControl();
    CXTPCommandBar* pBar = pControl ? pControl->GetParent() : nullptr;
    // In customize mode the right click goes to the bar, mapped into the bar's client coordinates,
    // so the bar treats it as a click on this control.
    if (pControl && pControl->IsCustomizeMode()) {
        if (pBar && pBar->GetSafeHwnd()) {
            MapWindowPoints(pBar, &point, 1);
            pBar->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(point.x, point.y));
        }
        return;
    }
    // In a popup the right click gets neither a context menu nor the default handling.
    if (pBar && pBar->GetPosition() == xtpBarPopup)
        return;
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    // When ShowContextMenu shows nothing, the edit window's own handling follows.
    if (!ShowContextMenu(ptScreen))
        Default();
}

void CXTPControlEditCtrl::OnContextMenu(CWnd* /*pWnd*/, CPoint /*point*/)
{
    CXTPControl* pControl = GetControl();
    CXTPCommandBar* pBar = pControl ? pControl->GetParent() : nullptr;
    if (pControl && (pControl->IsCustomizeMode() || (pBar && pBar->GetPosition() == xtpBarPopup)))
        return;
    Default();
}

void CXTPControlEditCtrl::OnPaint()
{
    // The background is the window colour when enabled and the button-face colour when disabled.
    PaintField(::GetSysColor(IsWindowEnabled() ? COLOR_WINDOW : COLOR_BTNFACE));
}

BOOL CXTPControlEditCtrl::OnEraseBkgnd(CDC* /*pDC*/)
{
    // A rich edit window erases itself; for other edit windows erasing is skipped and the
    // background is left to OnPaint.
    if (IsRichEditWindow())
        return static_cast<BOOL>(Default());
    return TRUE;
}

