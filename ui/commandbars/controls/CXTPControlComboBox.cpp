// The combo box control: its list, its text field, selection and keys, and the field's window.
#include "CXTPControlComboBox.h"

#include "CArchive.h"
#include "CControlBar.h"
#include "CDC.h"
#include "CXTPCommandBar.h"
#include "CXTPControlComboBoxList.h"
#include "CXTPHoldRef.h"
#include "CXTPHookManager.h"
#include "CXTPPaintManager.h"
#include "CXTPPropExchange.h"

IMPLEMENT_SERIAL(CXTPControlComboBox, CXTPControlPopup, VERSIONABLE_SCHEMA | 0x11)

BEGIN_MESSAGE_MAP(CXTPControlComboBoxEditCtrl, CXTPControlFieldCtrl)
    ON_WM_PAINT()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CXTPControlComboBox::CXTPControlComboBox() : CXTPControlField(this)
{
    m_controlType = xtpControlComboBox;
    auto* pList = static_cast<CXTPControlComboBoxList*>(RUNTIME_CLASS(CXTPControlComboBoxList)->CreateObject());
    // A list width of 0 makes Popup size the list to the combo's own width instead.
    pList->SetListWidth(0);
    SetCommandBar(pList);
    // The reference from CreateObject is given up once SetCommandBar has the list, so the list
    // lives on whatever reference the combo holds from then on.
    pList->InternalRelease();
}

CXTPControlComboBox::~CXTPControlComboBox()
{
    // Destroys the text field before the control itself goes.
    SetDropDown(FALSE);
}

CXTPControlComboBoxList* CXTPControlComboBox::GetListBox() const
{
    // Null when the command bar is not a combo list; every accessor below then falls back to -1, 0
    // or LB_ERR.
    return dynamic_cast<CXTPControlComboBoxList*>(m_pCommandBar);
}

void CXTPControlComboBox::SetDropDown(BOOL bDropDown)
{
    // Later code tests m_pEdit, not this flag, to tell whether a field exists; TRUE creates the
    // field, FALSE destroys it.
    m_bDropDown = bDropDown;
    if (bDropDown)
        CreateField();
    else
        DestroyField();
}

CXTPControlComboBoxEditCtrl* CXTPControlComboBox::CreateEditWindow()
{
    return new CXTPControlComboBoxEditCtrl;
}

void CXTPControlComboBox::SetEnabled(BOOL bEnabled)
{
    // An unchanged state returns early, so the field is not touched and nothing is redrawn.
    if (m_bEnabled == bEnabled)
        return;
    m_bEnabled = bEnabled;
    EnableField(bEnabled);
    RedrawParent();
}

void CXTPControlComboBox::SetRect(CRect rcControl)
{
    const BOOL bSameRect = rcControl == m_rcControl;
    m_rcControl = rcControl;
    // The edit window is placed knowing whether the rectangle changed, with the drop button's
    // width plus 3 passed along.
    PlaceEditWindow(bSameRect, m_nThumbWidth + 3);
}

BOOL CXTPControlComboBox::Compare(CXTPControl* pOther)
{
    // Besides the base equality, the other control must be a combo of the same width; list style
    // and items are not compared.
    if (!CXTPControlPopup::Compare(pOther) || !pOther->IsKindOf(RUNTIME_CLASS(CXTPControlComboBox)))
        return FALSE;
    return m_nWidth == static_cast<CXTPControlComboBox*>(pOther)->m_nWidth;
}

void CXTPControlComboBox::SetHideFlags(DWORD dwFlags)
{
    // An unchanged value skips both the field's show/hide and the delayed relayout.
    if (m_dwHideFlags == dwFlags)
        return;
    m_dwHideFlags = dwFlags;
    ShowField();
    DelayLayoutParent();
}

void CXTPControlComboBox::Execute()
{
    // The executed selection becomes the one OnSetPopup(FALSE) restores, so closing the list
    // afterwards keeps this choice.
    m_nLastSel = GetCurSel();
    CXTPControlPopup::Execute();
}

void CXTPControlComboBox::DoPropExchange(CXTPPropExchange* pPX)
{
    CXTPControlPopup::DoPropExchange(pPX);
    // DropDown is saved from whether a field exists, defaulting to TRUE; Width and ComboStyle
    // default to 0. On load all three are read first, then applied, and SetDropDown creates or
    // destroys the field to match.
    BOOL bDropDown = m_pEdit != nullptr;
    PX_Bool(pPX, "DropDown", bDropDown, TRUE);
    long nWidth = m_nWidth;
    PX_LongDefault(pPX, "Width", nWidth, 0);
    long nStyle = static_cast<long>(m_dwListStyle);
    PX_LongDefault(pPX, "ComboStyle", nStyle, 0);
    if (pPX->IsLoading()) {
        m_nWidth = static_cast<int>(nWidth);
        m_dwListStyle = static_cast<DWORD>(nStyle);
        SetDropDown(bDropDown);
    }
}

BOOL CXTPControlComboBox::OnHookKeyDown(UINT nChar)
{
    // Without a field it returns 1; Escape returns whatever EscapeField gives; F4 toggles the list
    // through OnClick; every other key returns 2.
    if (!m_pEdit)
        return 1;
    if (nChar == VK_ESCAPE)
        return EscapeField();
    if (nChar == VK_F4)
        OnClick(FALSE);
    return 2;
}

void CXTPControlComboBox::SetParent(CXTPCommandBar* pParent)
{
    // Only a real change of parent moves the list's owner window to the new bar's site; a null
    // parent gives the list no owner.
    if (pParent != m_pParent) {
        CXTPControlComboBoxList* pList = GetListBox();
        CWnd* pSite = pParent ? pParent->GetSite() : nullptr;
        if (pList)
            pList->SetOwnerSite(pSite ? pSite->GetSafeHwnd() : nullptr);
    }
    // Detaching from any bar also destroys the field's window.
    if (!pParent)
        DestroyFieldWindow();
    m_pParent = pParent;
}

void CXTPControlComboBox::Copy(CXTPControl* pSrc, BOOL bRecursive)
{
    // Combo-specific state is taken only from a combo source; the edit text comes from the
    // source's GetEditText.
    if (auto* pComboBox = dynamic_cast<CXTPControlComboBox*>(pSrc)) {
        m_dwListStyle = pComboBox->m_dwListStyle;
        m_nWidth = pComboBox->m_nWidth;
        m_strEditText = pComboBox->GetEditText();
        SetDropDown(pComboBox->m_pEdit != nullptr);
    }
    // The list this combo made for itself takes the copy: a clone of the source's would be one
    // more window made, and this one destroyed.
    CXTPControlComboBoxList* pList = GetListBox();
    CXTPCommandBar* pSrcBar = pSrc->GetCommandBar();
    // All must hold: a recursive copy, a list of our own referenced once, empty of items and
    // controls, a different source bar of the same class. Then CXTPControl::Copy skips the popup's
    // handling of the bar, and our list copies the source's items.
    if (bRecursive && pList && pSrcBar && pSrcBar != pList && pList->GetRefCount() == 1 && pList->GetCount() == 0 &&
        pList->GetControlCount() == 0 && pSrcBar->GetRuntimeClass() == pList->GetRuntimeClass()) {
        CXTPControl::Copy(pSrc, bRecursive);
        pList->Copy(pSrcBar, TRUE);
        return;
    }
    CXTPControlPopup::Copy(pSrc, bRecursive);
}

CXTPControl* CXTPControlComboBox::Clone(BOOL bRecursive)
{
    auto* pClone = new CXTPControlComboBox;
    // The new combo already owns a fresh empty list from its constructor, which is what lets Copy
    // fill it in place.
    pClone->Copy(this, bRecursive);
    return pClone;
}

BOOL CXTPControlComboBox::OnSetPopup(BOOL bPopup)
{
    if (!m_pEdit) {
        // A list closed without a choice leaves the selection as it was.
        if (bPopup)
            m_nLastSel = GetCurSel();
        else
            SetCurSel(m_nLastSel);
    }
    return CXTPControlPopup::OnSetPopup(bPopup);
}

void CXTPControlComboBox::OnClick(BOOL bKeyboard, CPoint point)
{
    // A click in customize mode is consumed there and goes no further.
    if (CustomizeClick(point))
        return;
    // A keyboard click with a live field focuses the field first; a second one, while focused,
    // executes.
    if (bKeyboard && m_pEdit && m_pEdit->GetSafeHwnd()) {
        if (IsFocused())
            Execute();
        else
            m_pEdit->SetFocus();
        return;
    }
    CXTPControlPopup::OnClick(bKeyboard, point);
}

void CXTPControlComboBox::OnMouseHover()
{
    // While a list is open the hook manager is locked, so hovering does nothing.
    if (XTPHookManager()->IsLocked())
        return;
    // The list never opens by hovering.
    if (GetListBox())
        CXTPControl::OnMouseHover();
    else
        CXTPControlPopup::OnMouseHover();
}

BOOL CXTPControlComboBox::OnSetSelected(int bSelected)
{
    // When the base refuses the change nothing else happens; losing the selection hands the focus
    // back from the field.
    if (!CXTPControl::OnSetSelected(bSelected))
        return FALSE;
    if (!bSelected)
        ReturnFocus();
    return TRUE;
}

void CXTPControlComboBox::SetWidth(int nWidth)
{
    if (m_nWidth == nWidth)
        return;
    m_nWidth = nWidth;
    DelayLayoutParent();
}

void CXTPControlComboBox::SetDropDownWidth(int nWidth)
{
    if (m_nThumbWidth == nWidth)
        return;
    m_nThumbWidth = nWidth;
    // A new button width only marks the field for repositioning; no relayout is asked for.
    m_bDelayReposition = TRUE;
}

CString CXTPControlComboBox::GetListBoxText() const
{
    CXTPControlComboBoxList* pList = GetListBox();
    const int nSel = GetCurSel();
    // Empty when there is no list or nothing is selected (-1).
    return pList && nSel >= 0 ? pList->GetText(nSel) : CString();
}

void CXTPControlComboBox::OnSelChanged()
{
    CString strText = GetListBoxText();
    // Without a field window the text is kept in m_strEditText instead.
    if (m_pEdit && m_pEdit->GetSafeHwnd())
        m_pEdit->SetWindowText(strText);
    else
        m_strEditText = strText;
    RedrawParent();
}

int CXTPControlComboBox::GetCurSel() const
{
    CXTPControlComboBoxList* pList = GetListBox();
    return pList ? pList->GetCurSel() : -1;
}

void CXTPControlComboBox::SetCurSel(int nIndex)
{
    CXTPControlComboBoxList* pList = GetListBox();
    // -1 clears the selection; any other index outside the list, or the current one, is ignored.
    // With 3 items, 3 is ignored and 2 is taken, so OnSelChanged runs only on a real change.
    if (!pList || nIndex < -1 || nIndex >= pList->GetCount() || nIndex == GetCurSel())
        return;
    pList->SetCurSel(nIndex);
    OnSelChanged();
}

BOOL CXTPControlComboBox::IsListOpen() const
{
    CXTPControlComboBoxList* pList = GetListBox();
    // The list also has to be tracking on behalf of this combo, as Popup records.
    return pList && pList->GetTrackingMode() && pList->GetComboBox() == this;
}

int CXTPControlComboBox::AddString(const char* lpszItem)
{
    CXTPControlComboBoxList* pList = GetListBox();
    return pList ? pList->AddString(lpszItem) : LB_ERR;
}

int CXTPControlComboBox::GetCount() const
{
    CXTPControlComboBoxList* pList = GetListBox();
    return pList ? pList->GetCount() : 0;
}

void CXTPControlComboBoxEditCtrl::OnPaint()
{
    CXTPControl* pControl = GetControl();
    CXTPPaintManager* pPaintManager = pControl ? pControl->GetPaintManager() : XTPPaintManager();
    // Enabled fields paint in the window colour, disabled ones in the button-face colour; a field
    // with no control uses the global paint manager.
    PaintField(pPaintManager->GetColor(IsWindowEnabled() ? COLOR_WINDOW : COLOR_BTNFACE));
}

void CXTPControlComboBoxEditCtrl::OnContextMenu(CWnd* /*pWnd*/, CPoint point)
{
    CXTPControl* pControl = GetControl();
    // No context menu without a control, in customize mode, or for a combo sitting on a popup bar.
    if (!pControl || pControl->IsCustomizeMode())
        return;
    CXTPCommandBar* pBar = pControl->GetParent();
    if (pBar && pBar->GetPosition() == xtpBarPopup)
        return;
    ShowContextMenu(point);
}

