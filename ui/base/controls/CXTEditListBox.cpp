// The edit list box and its toolbar: new, delete, move and in-place editing, each announced to the parent.
#include "CXTEditListBox.h"

#include "CDC.h"
#include "CXTPBufferDC.h"
#include "CXTPColorManager.h"

namespace {

// Button i, with control id XT_IDC_LBOX_NEW + i, maps to the code sent to the list, in the same
// order as the glyphs in DrawGlyph: button 2 sends XTN_LBOX_MOVEUP, which the list's OnCommand
// turns into OnMoveItemUp.
const UINT kCodes[CXTEditListBoxToolBar::kButtons] = {XTN_LBOX_NEWITEM, XTN_LBOX_DELETED, XTN_LBOX_MOVEUP,
                                                      XTN_LBOX_MOVEDOWN};

// The button glyphs: a new page, a cross, an arrow up, an arrow down.
void DrawGlyph(CDC* pDC, int nButton, const CRect& rect, COLORREF color)
{
    // Every glyph is drawn around the button's center, e.g. (10,10) for a 20x20 rectangle at the
    // origin.
    const CPoint c = rect.CenterPoint();
    CPen pen(PS_SOLID, 1, color);
    CBrush brush(color);
    // The pen and brush are for Polygon; both are put back before the locals are destroyed, so the
    // DC never keeps a deleted object selected.
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    switch (nButton) {
    case 0:
        // An 8x10 block, then a 6x8 window-colored block inside it, leaves a one-pixel outline.
        pDC->FillSolidRect(c.x - 4, c.y - 5, 8, 10, color);
        pDC->FillSolidRect(c.x - 3, c.y - 4, 6, 8, GetManagedColor(COLOR_WINDOW));
        break;
    case 1:
        // d from -3 to 3 draws seven 2x1 dashes along each diagonal, e.g. d = -3 at (c.x-3, c.y-3)
        // and at (c.x-3, c.y+3).
        for (int d = -3; d <= 3; ++d) {
            pDC->FillSolidRect(c.x + d, c.y + d, 2, 1, color);
            pDC->FillSolidRect(c.x + d, c.y - d, 2, 1, color);
        }
        break;
    default: {
        // With dir = -1 (button 2) the base lies at c.y+2 and the tip at c.y-2, an up arrow; any
        // other index draws a down arrow.
        const int dir = nButton == 2 ? -1 : 1;
        POINT arrow[3] = {{c.x - 4, c.y - 2 * dir}, {c.x + 4, c.y - 2 * dir}, {c.x, c.y + 2 * dir}};
        pDC->Polygon(arrow, 3);
        break;
    }
    }
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

}  // namespace

IMPLEMENT_DYNCREATE(CXTEditListBox, CXTListBox)

// ---- Toolbar --------------------------------------------------------------------------------

BOOL CXTEditListBoxToolBar::Create(CXTEditListBox* pList)
{
    m_pList = pList;
    // The bar is a child of the list's parent, not of the list, so it can sit outside the list's
    // rectangle; the 10x10 size is replaced by Reposition.
    if (!CreateEx(0, CWnd::DefaultClassName(), nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, 10, 10),
                  pList->GetParent(), XT_IDC_LBOX_TOOLBAR))
        return FALSE;
    for (int i = 0; i < kButtons; ++i) {
        // The ids are consecutive from XT_IDC_LBOX_NEW, so DrawButton and OnCommand get the button
        // index back by subtraction.
        if (!m_buttons[i].Create(nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, kHeight, kHeight), this,
                                 XT_IDC_LBOX_NEW + i))
            return FALSE;
    }
    // The tips read the string table of the interface language: New, Delete, Move Up, Move Down.
    if (m_toolTip.Create(this)) {
        // Reached only when the tip control was created; without it the bar still works, just with
        // no tips.
        for (int i = 0; i < kButtons; ++i)
            m_toolTip.AddTool(&m_buttons[i], static_cast<UINT>(XT_IDC_LBOX_NEW + i));
        m_toolTip.Activate(TRUE);
    }
    // Reposition comes first so that PlaceButtons aligns the buttons to the final width.
    Reposition();
    PlaceButtons();
    return TRUE;
}

void CXTEditListBoxToolBar::Reposition()
{
    // The list calls this on every WM_WINDOWPOSCHANGED, which can arrive before the bar or the
    // list has a window.
    if (!m_hWnd || !m_pList || !m_pList->m_hWnd)
        return;
    CRect list;
    m_pList->GetWindowRect(&list);
    // The window rectangle is in screen coordinates; the bar is placed in its parent's client
    // coordinates.
    GetParent()->ScreenToClient(&list);
    // Same width as the list, ending at the list's top: a list at top 100 gets a bar from 80 to
    // 100.
    SetWindowPos(nullptr, list.left, list.top - kHeight, list.Width(), kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CXTEditListBoxToolBar::PlaceButtons()
{
    CRect client;
    GetClientRect(&client);
    for (int i = 0; i < kButtons; ++i) {
        if (m_buttons[i].m_hWnd)
            m_buttons[i].SetWindowPos(nullptr, client.right - (kButtons - i) * kHeight, 0, kHeight, kHeight,
                                      SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CXTEditListBoxToolBar::PaintBar()
{
    CPaintDC dc(this);
    for (CButton& button : m_buttons) {
        CRect rect;
        button.GetWindowRect(&rect);
        ScreenToClient(&rect);
        // The buttons are left out of the clip region so the fill below cannot paint over them.
        dc.ExcludeClipRect(&rect);
    }
    CRect client;
    GetClientRect(&client);
    // The bar itself shows only this face-colored fill.
    CXTMemDC memDC(&dc, client, GetManagedColor(COLOR_BTNFACE));
}

void CXTEditListBoxToolBar::DrawButton(const DRAWITEMSTRUCT* pDIS)
{
    CDC* pDC = CDC::FromHandle(pDIS->hDC);
    CRect rect(pDIS->rcItem);
    const BOOL pressed = (pDIS->itemState & ODS_SELECTED) != 0;
    const BOOL disabled = (pDIS->itemState & ODS_DISABLED) != 0;
    pDC->FillSolidRect(&rect, GetManagedColor(COLOR_BTNFACE));
    // Pressed swaps highlight and shadow so the edge looks sunk.
    if (pressed)
        pDC->Draw3dRect(&rect, GetManagedColor(COLOR_BTNSHADOW), GetManagedColor(COLOR_3DHIGHLIGHT));
    else
        pDC->Draw3dRect(&rect, GetManagedColor(COLOR_3DHIGHLIGHT), GetManagedColor(COLOR_BTNSHADOW));
    if (pressed)
        rect.OffsetRect(1, 1);
    // A disabled button draws its glyph in the gray text color.
    DrawGlyph(pDC, static_cast<int>(pDIS->CtlID) - XT_IDC_LBOX_NEW, rect,
              GetManagedColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
}

BOOL CXTEditListBoxToolBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Ids of other controls give an index below 0 or of 4 and more, and fall through to the base.
    const int button = static_cast<int>(LOWORD(wParam)) - XT_IDC_LBOX_NEW;
    if (button >= 0 && button < kButtons && HIWORD(wParam) == BN_CLICKED && m_pList) {
        // The click reaches the list as a WM_COMMAND from XT_IDC_LBOX_TOOLBAR, with the bar's
        // window as lParam.
        m_pList->SendMessage(WM_COMMAND, MAKEWPARAM(XT_IDC_LBOX_TOOLBAR, kCodes[button]),
                             reinterpret_cast<LPARAM>(m_hWnd));
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CXTEditListBoxToolBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT ignored = 0;
    // Lets each case write a result even when pResult is null.
    LRESULT& result = pResult ? *pResult : ignored;
    switch (message) {
    case WM_DRAWITEM:
        DrawButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return TRUE;
    case WM_ERASEBKGND:
        // Nonzero tells Windows the background is handled; PaintBar does it.
        result = 1;
        return TRUE;
    case WM_PAINT:
        PaintBar();
        result = 0;
        return TRUE;
    case WM_ENABLE:
        for (CButton& button : m_buttons)
            button.EnableWindow(static_cast<BOOL>(wParam));
        // Break, not return: the base still handles the enable and show messages after the buttons
        // follow them.
        break;
    case WM_SHOWWINDOW:
        for (CButton& button : m_buttons)
            button.ShowWindow(wParam ? SW_SHOW : SW_HIDE);
        break;
    case WM_WINDOWPOSCHANGED:
        PlaceButtons();
        break;
    default:
        break;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

// ---- List -----------------------------------------------------------------------------------

CXTEditListBox::CXTEditListBox() = default;

CXTEditListBox::~CXTEditListBox()
{
    // Gone with the list: the edit ends without telling anyone.
    if (CXTItemEdit* edit = m_pItemEdit) {
        // Cleared before DestroyWindow, so the list no longer counts the edit as open while it is
        // torn down.
        m_pItemEdit = nullptr;
        edit->m_bEnded = true;
        if (edit->m_hWnd)
            edit->DestroyWindow();
    }
}

void CXTEditListBox::SetListEditStyle(const char* lpszNewItemText, DWORD dwLStyle)
{
    m_strNewItemText = lpszNewItemText ? lpszNewItemText : "";
    m_dwLStyle = dwLStyle;
}

void CXTEditListBox::Initialize(bool bAutoFont)
{
    CXTListBox::Initialize(bAutoFont);
    // A second Initialize does not create a second toolbar.
    if (!(m_dwLStyle & LBS_XT_NOTOOLBAR) && !m_toolbar.m_hWnd)
        m_toolbar.Create(this);
}

void CXTEditListBox::Notify(UINT nCode)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), reinterpret_cast<LPARAM>(m_hWnd));
}

void CXTEditListBox::EditItem(BOOL bNewItem)
{
    // Only one edit at a time, and none while editing is disabled.
    if (!m_bEnableEdit || m_pItemEdit)
        return;
    SetRedraw(FALSE);
    m_strItemText = m_strNewItemText;
    const int selected = GetCurSel();
    // No selection counts as a new item. AddString may not append in a sorted list, so m_nIndex
    // takes the index it returns.
    if (bNewItem || selected == LB_ERR) {
        m_nIndex = AddString(m_strItemText);
        SetCurSel(m_nIndex);
        m_bNewItem = TRUE;
    } else if (selected >= GetCount()) {
        SetCurSel(-1);
        SetRedraw(TRUE);
        return;
    } else {
        m_nIndex = selected;
        GetText(selected, m_strItemText);
        m_bNewItem = FALSE;
    }
    SetRedraw(TRUE);
    CRect rect;
    GetItemRect(m_nIndex, &rect);
    // The edit is 2 pixels narrower on each side and 2 taller above and below: item (0,16,100,32)
    // gives (2,14,98,34).
    rect.DeflateRect(2, 0);
    rect.InflateRect(0, 2);
    // Only the low three style bits go to the edit.
    m_pItemEdit = new CXTItemEdit(this, rect, m_strItemText, m_dwLStyle & 0x07, true);
    if (!m_pItemEdit->m_hWnd) {
        delete m_pItemEdit;
        m_pItemEdit = nullptr;
        return;
    }
    // A setting of the edit's file dialog: the edit keeps showing the item's text.
    if (!m_strItemEditExtra.IsEmpty())
        m_pItemEdit->SetFileFilter(m_strItemEditExtra);
}

void CXTEditListBox::OnEndLabelEdit(UINT nCode)
{
    // A notification with no open edit, e.g. after WM_DESTROY cleared the pointer, does nothing.
    if (!m_pItemEdit)
        return;
    m_pItemEdit = nullptr;  // it closes and deletes itself
    int current = m_nIndex;
    if (m_bNewItem) {
        DeleteString(static_cast<UINT>(m_nIndex));
        m_bNewItem = FALSE;
        // A cancelled new item goes, whatever its default text.
        if (nCode == XTN_LBOX_CANCELLED || m_strItemText.IsEmpty()) {
            SetCurSel(-1);
            SetFocus();
            Notify(XTN_LBOX_CANCELLED);
            return;
        }
        // The placeholder was removed and the item is added again with its final text, so a sorted
        // list can place it; the index may differ from m_nIndex.
        current = AddString(m_strItemText);
        SetCurSel(current);
        SetFocus();
        Notify(XTN_LBOX_NEWITEM);
        return;
    }
    CString old;
    GetText(current, old);
    // Only a changed text rewrites the item. The data is saved because DeleteString drops it, and
    // InsertString puts the item back at the same index.
    if (nCode == XTN_LBOX_EDITED && old != m_strItemText) {
        const DWORD_PTR data = GetItemData(current);
        DeleteString(static_cast<UINT>(current));
        InsertString(current, m_strItemText);
        SetItemData(current, data);
        SetCurSel(current);
        SetFocus();
        Notify(XTN_LBOX_EDITED);
        return;
    }
    SetCurSel(current);
    SetFocus();
    Notify(XTN_LBOX_CANCELLED);
}

void CXTEditListBox::OnNewItem()
{
    // Sent even when EditItem then returns at once because editing is disabled or an edit is open.
    Notify(XTN_LBOX_PRENEWITEM);
    EditItem(TRUE);
}

void CXTEditListBox::OnDeleteItem()
{
    const int current = GetCurSel();
    // With no selection, XTN_LBOX_PREDELETE is not sent either.
    if (current < 0 || current >= GetCount())
        return;  // nothing to delete: nothing is announced
    Notify(XTN_LBOX_PREDELETE);
    DeleteString(static_cast<UINT>(current));
    const int count = GetCount();
    // The same index stays selected, or the new last item: deleting index 2 of 3 selects 1, and
    // deleting the only item selects -1.
    SetCurSel(current < count ? current : count - 1);
    SetFocus();
    Notify(XTN_LBOX_DELETED);
}

void CXTEditListBox::OnMoveItemUp()
{
    const int current = GetCurSel();
    // The first item cannot move up; XTN_LBOX_MOVEUP is still sent.
    if (current > 0 && current < GetCount()) {
        // The item above goes below: text and data stay together.
        CString text;
        GetText(current - 1, text);
        const DWORD_PTR data = GetItemData(current - 1);
        DeleteString(static_cast<UINT>(current - 1));
        // [A,B,C] with B selected: deleting A gives [B,C], inserting A at 1 gives [B,A,C], and B
        // is selected at 0.
        InsertString(current, text);
        SetItemData(current, data);
        SetCurSel(current - 1);
    }
    SetFocus();
    Notify(XTN_LBOX_MOVEUP);
}

void CXTEditListBox::OnMoveItemDown()
{
    const int current = GetCurSel();
    // The last item cannot move down. [A,B,C] with A selected: deleting B gives [A,C], inserting B
    // at 0 gives [B,A,C], and A is selected at 1.
    if (current >= 0 && current < GetCount() - 1) {
        CString text;
        GetText(current + 1, text);
        const DWORD_PTR data = GetItemData(current + 1);
        DeleteString(static_cast<UINT>(current + 1));
        InsertString(current, text);
        SetItemData(current, data);
        SetCurSel(current + 1);
    }
    SetFocus();
    Notify(XTN_LBOX_MOVEDOWN);
}

BOOL CXTEditListBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Ending notifications from the item edit.
    if (id == XT_IDC_LBOX_EDIT && (code == XTN_LBOX_EDITED || code == XTN_LBOX_CANCELLED)) {
        OnEndLabelEdit(code);
        return TRUE;
    }
    // Codes forwarded by the toolbar; XTN_LBOX_DELETED asks for a delete here, and is also the
    // code the list sends its parent once the delete is done.
    if (id == XT_IDC_LBOX_TOOLBAR) {
        switch (code) {
        case XTN_LBOX_NEWITEM:
            OnNewItem();
            return TRUE;
        case XTN_LBOX_DELETED:
            OnDeleteItem();
            return TRUE;
        case XTN_LBOX_MOVEUP:
            OnMoveItemUp();
            return TRUE;
        case XTN_LBOX_MOVEDOWN:
            OnMoveItemDown();
            return TRUE;
        default:
            break;
        }
    }
    return CXTListBox::OnCommand(wParam, lParam);
}

void CXTEditListBox::OnLeftClick()
{
    const int count = GetCount();
    int current = GetCurSel();
    // A selection past the end moves to the last item.
    if (current >= count && count > 0) {
        SetCurSel(count - 1);
        Notify(LBN_SELCHANGE);
        current = count - 1;
    }
    if (current < 0)
        return;
    CPoint point;
    ::GetCursorPos(&point);
    const MSG* msg = GetCurrentMessage();
    // WM_LBUTTONDOWN's lParam already holds client coordinates, signed so that negative values
    // survive; any other message falls back to the cursor's screen position.
    if (msg && msg->message == WM_LBUTTONDOWN)
        point = CPoint(static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam)));
    else
        ScreenToClient(&point);
    CRect rect;
    GetItemRect(current, &rect);
    // A click outside the selected item's rectangle, e.g. below the last item, clears the
    // selection.
    if (!rect.PtInRect(point)) {
        SetCurSel(-1);
        Notify(LBN_SELCHANGE);
    }
}

BOOL CXTEditListBox::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT ignored = 0;
    LRESULT& result = pResult ? *pResult : ignored;
    switch (message) {
    case WM_LBUTTONDOWN:
        // Default runs first so the list box has moved its selection before OnLeftClick reads it.
        result = Default();
        OnLeftClick();
        return TRUE;
    case WM_LBUTTONDBLCLK:
        result = Default();
        // Default has already selected the double-clicked item, so it is the one edited.
        EditItem(FALSE);
        return TRUE;
    case WM_NCLBUTTONDOWN:
        // The edit ends (keeping its text) and goes at once.
        if (CXTItemEdit* edit = m_pItemEdit) {
            edit->EndLabelEdit();
            m_pItemEdit = nullptr;
            if (edit->m_hWnd)
                edit->DestroyWindow();
        }
        break;
    case WM_ENABLE:
        if (m_toolbar.m_hWnd && !(m_dwLStyle & LBS_XT_NOTOOLBAR))
            m_toolbar.EnableWindow(static_cast<BOOL>(wParam));
        break;
    case WM_SHOWWINDOW:
        if (m_toolbar.m_hWnd && !(m_dwLStyle & LBS_XT_NOTOOLBAR))
            m_toolbar.ShowWindow(wParam ? SW_SHOW : SW_HIDE);
        break;
    case WM_WINDOWPOSCHANGED:
        // The toolbar follows every move or resize of the list.
        m_toolbar.Reposition();
        break;
    case WM_DESTROY:
        // The edit is a child of the list: it goes with it and deletes itself, telling no one.
        if (CXTItemEdit* edit = m_pItemEdit) {
            m_pItemEdit = nullptr;
            edit->m_bEnded = true;
        }
        break;
    default:
        break;
    }
    return CXTListBox::OnWndMsg(message, wParam, lParam, pResult);
}
