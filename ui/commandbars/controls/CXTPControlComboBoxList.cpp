// The combo box's list: opening under the combo, keys and mouse, its frame, its saved items.
#include "CArchive.h"
#include "CXTPControlComboBoxList.h"

#include <algorithm>

#include "CDC.h"
#include "CXTPBufferDC.h"
#include "CXTPControlComboBox.h"
#include "CXTPHoldRef.h"
#include "CXTPHookManager.h"
#include "CXTPPaintManager.h"
#include "CXTPPropExchange.h"

IMPLEMENT_SERIAL(CXTPControlComboBoxList, CXTPPopupBar, VERSIONABLE_SCHEMA | 0x11)

namespace {

// The outer frame of the list: the colour table's index 43.
const int kListFrameColor = 43;

}  // namespace

BEGIN_MESSAGE_MAP(CXTPControlComboBoxList, CXTPPopupBar)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheel)
    ON_WM_NCPAINT()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CXTPControlComboBoxList::CXTPControlComboBoxList()
{
    // Marks the bar as a list box.
    m_barPosition = xtpBarListBox;
}

CXTPControlComboBoxList::~CXTPControlComboBoxList()
{
    // A list released while open lowers the lock it holds; its combo is not asked any more.
    if (m_bTracking) {
        // Both pointers are cleared first, so SetTrackingMode(FALSE) does not reset the popuped
        // index on the combo's bar.
        m_pComboBox = nullptr;
        m_pControlPopup = nullptr;
        SetTrackingMode(FALSE);
    }
}

BOOL CXTPControlComboBoxList::CreateListBox()
{
    // The window is made once and then reused on every later opening.
    if (m_hWnd)
        return TRUE;
    if (!CreateEx(WS_EX_STATICEDGE | WS_EX_TOOLWINDOW, "LISTBOX", "",
                  WS_POPUP | WS_CLIPCHILDREN | WS_BORDER | WS_VSCROLL, 0, 0, 0, 0, nullptr, nullptr))
        return FALSE;
    // The owner stored by SetOwnerSite before the window existed is applied now.
    if (m_hWndOwnerSite)
        ::SetWindowLongPtrA(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(m_hWndOwnerSite));
    // Items and selection buffered while there was no window move into the list box. The buffer is
    // then emptied, so every accessor switches to the window.
    for (const CString& strItem : m_arrPendingItems)
        SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(strItem)));
    if (m_nPendingSel >= 0)
        SendMessage(LB_SETCURSEL, m_nPendingSel);
    m_arrPendingItems.clear();
    m_nPendingSel = -1;
    return TRUE;
}

void CXTPControlComboBoxList::SetOwnerSite(HWND hWndOwner)
{
    // Kept so that a window created later gets the same owner.
    m_hWndOwnerSite = hWndOwner;
    if (m_hWnd)
        ::SetWindowLongPtrA(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(hWndOwner));
}

int CXTPControlComboBoxList::GetCount() const
{
    // With a window the list box answers; without one the buffer does.
    return m_hWnd ? static_cast<int>(SendMessage(LB_GETCOUNT)) : static_cast<int>(m_arrPendingItems.size());
}

int CXTPControlComboBoxList::GetCurSel() const
{
    return m_hWnd ? static_cast<int>(SendMessage(LB_GETCURSEL)) : m_nPendingSel;
}

void CXTPControlComboBoxList::SetCurSel(int nIndex)
{
    if (m_hWnd)
        SendMessage(LB_SETCURSEL, nIndex);
    else
        m_nPendingSel = nIndex >= 0 && nIndex < GetCount() ? nIndex : -1;
}

CString CXTPControlComboBoxList::GetText(int nIndex) const
{
    if (!m_hWnd)
        return nIndex >= 0 && nIndex < GetCount() ? m_arrPendingItems[static_cast<size_t>(nIndex)] : CString();
    CString strText;
    const int nLength = static_cast<int>(SendMessage(LB_GETTEXTLEN, nIndex));
    // LB_ERR here means a bad index, giving an empty string.
    if (nLength == LB_ERR)
        return strText;
    // One more character is reserved for the terminator, and ReleaseBuffer sets the exact length.
    SendMessage(LB_GETTEXT, nIndex, reinterpret_cast<LPARAM>(strText.GetBuffer(nLength + 1)));
    strText.ReleaseBuffer(nLength);
    return strText;
}

int CXTPControlComboBoxList::AddString(const char* lpszItem)
{
    if (!m_hWnd) {
        // A null item is stored as an empty string; the returned index is the new last entry.
        m_arrPendingItems.emplace_back(lpszItem ? lpszItem : "");
        return static_cast<int>(m_arrPendingItems.size()) - 1;
    }
    // Returns the list box's own answer, LB_ERR or LB_ERRSPACE on failure.
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem ? lpszItem : "")));
}

void CXTPControlComboBoxList::ResetContent()
{
    if (m_hWnd)
        SendMessage(LB_RESETCONTENT);
    // The buffer empties whether or not a window exists.
    m_arrPendingItems.clear();
    m_nPendingSel = -1;
}

BOOL CXTPControlComboBoxList::Popup(CXTPControl* pControlPopup, BOOL /*bSelectFirst*/)
{
    auto* pComboBox = dynamic_cast<CXTPControlComboBox*>(pControlPopup);
    // Opens only for a combo, and only when the window exists or can be made.
    if (!pComboBox || !CreateListBox())
        return FALSE;
    // Keeps this list referenced for the whole opening, the site's message included.
    CHoldRef hold(this);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(GetPaintManager()->m_fontIconTitle)));
    m_pControlPopup = pComboBox;
    m_pComboBox = pComboBox;
    // The application may fill the list now.
    CWnd* pSite = GetOwnerSite();
    if (pSite && pSite->GetSafeHwnd())
        pSite->SendMessage(WM_CMDBARS_INITPOPUP, 0, reinterpret_cast<LPARAM>(this));
    // Starting tracking locks the hook manager, which the combo's hover handling tests.
    SetTrackingMode(TRUE, FALSE, FALSE);

    // Rows are clamped to 1..kMaxRows and 4 pixels of frame added: 0 items give one row, and 3
    // items of height 16 give 52 pixels.
    const int nRows = std::min(std::max(GetCount(), 1), static_cast<int>(kMaxRows));
    const int nItemHeight = static_cast<int>(SendMessage(LB_GETITEMHEIGHT, 0));
    const int nWidth = m_nListWidth >= 1 ? m_nListWidth : pComboBox->GetRect().Width();
    UpdateFlags();
    UpdateLocation(CSize(nWidth, nRows * nItemHeight + 4));
    EnableWindow(TRUE);
    return TRUE;
}

BOOL CXTPControlComboBoxList::SetTrackingMode(int bMode, BOOL bSelectFirst, BOOL bKeyboard)
{
    // Not the popup bar's: the list's window stays for the next opening.
    if (!CXTPCommandBar::SetTrackingMode(bMode, bSelectFirst, bKeyboard))
        return FALSE;
    CXTPHookManager* pHookManager = XTPHookManager();
    if (bMode) {
        pHookManager->Lock();
        return TRUE;
    }
    pHookManager->Unlock();
    // Keeps the list referenced while the combo's bar is reset.
    CHoldRef hold(this);
    if (m_hWnd)
        ShowWindow(SW_HIDE);
    CXTPControlComboBox* pComboBox = m_pComboBox;
    m_pComboBox = nullptr;
    m_pControlPopup = nullptr;
    // The bar's popuped index is cleared only while it still points at this combo.
    if (pComboBox && pComboBox->GetParent() && pComboBox->GetParent()->GetPopupedIndex() == pComboBox->GetIndex())
        pComboBox->GetParent()->SetPopuped(-1);
    return TRUE;
}

BOOL CXTPControlComboBoxList::OnKeyDown(UINT nChar)
{
    // Escape closes through the popup bar; Tab returns FALSE, so the key is left unhandled here.
    if (nChar == VK_ESCAPE)
        return CXTPPopupBar::OnKeyDown(nChar);
    if (nChar == VK_TAB)
        return FALSE;
    CXTPControlComboBox* pComboBox = m_pComboBox;
    if (!pComboBox)
        return FALSE;
    if (nChar == VK_RETURN) {
        pComboBox->Execute();
        return TRUE;
    }
    const int nBefore = GetCurSel();
    // Other keys go to the list box window, which moves the selection itself; the field is updated
    // only when it moved.
    SendMessage(WM_KEYDOWN, nChar, 0);
    if (GetCurSel() != nBefore)
        pComboBox->OnSelChanged();
    return TRUE;
}

int CXTPControlComboBoxList::ItemFromPoint(CPoint point) const
{
    const LRESULT nAnswer = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    // A nonzero high word means the point lies outside the client area.
    return HIWORD(nAnswer) ? -1 : static_cast<int>(LOWORD(nAnswer));
}

void CXTPControlComboBoxList::OnMouseMove(UINT nFlags, CPoint point)
{
    const int nItem = ItemFromPoint(point);
    // The selection follows the mouse, with no call when it is already there.
    if (nItem != -1 && nItem != GetCurSel())
        SendMessage(LB_SETCURSEL, nItem);
    CXTPPopupBar::OnMouseMove(nFlags, point);
}

void CXTPControlComboBoxList::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    // The list box's own handling would take the focus from the field and the frame.
    const int nItem = ItemFromPoint(point);
    if (nItem != -1 && nItem != GetCurSel())
        SendMessage(LB_SETCURSEL, nItem);
}

void CXTPControlComboBoxList::OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/)
{
    if (CXTPControlComboBox* pComboBox = m_pComboBox) {
        // Keeps the combo referenced while its selection is copied to the field and executed.
        CHoldRef hold(pComboBox);
        pComboBox->OnSelChanged();
        pComboBox->Execute();
    }
}

LRESULT CXTPControlComboBoxList::OnMouseWheel(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    Default();
    // The list box scrolls by its default handling, and the message is reported handled.
    return TRUE;
}

void CXTPControlComboBoxList::OnNcPaint()
{
    // The list box's own non-client painting runs first. A two-pixel frame is then drawn over its
    // outer edge in window-DC coordinates: the frame colour outside, the window colour inside.
    Default();
    CWindowDC dc(this);
    CRect rc;
    GetWindowRect(&rc);
    rc.OffsetRect(-rc.left, -rc.top);
    CXTPPaintManager* pPaintManager = GetPaintManager();
    pPaintManager->Draw3dRect(&dc, rc, kListFrameColor, kListFrameColor);
    rc.DeflateRect(1, 1);
    pPaintManager->Draw3dRect(&dc, rc, COLOR_WINDOW, COLOR_WINDOW);
}

void CXTPControlComboBoxList::OnPaint()
{
    CPaintDC paintDC(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    // Painted into a buffer: the background is filled with the theme's window colour, then the
    // list box draws its items onto the buffer's DC.
    CXTPBufferDC dc(paintDC.GetSafeHdc(), rcClient);
    dc.FillSolidRect(rcClient, GetPaintManager()->GetColor(COLOR_WINDOW));
    DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
}

void CXTPControlComboBoxList::Copy(CXTPCommandBar* pSrc, BOOL bRecursive)
{
    CXTPPopupBar::Copy(pSrc, bRecursive);
    auto* pList = dynamic_cast<CXTPControlComboBoxList*>(pSrc);
    if (!pList)
        return;
    const int nCount = pList->GetCount();
    // The source's items are added after any this list already holds; its selection is not copied.
    for (int i = 0; i < nCount; i++)
        AddString(pList->GetText(i));
}

void CXTPControlComboBoxList::DoPropExchange(CXTPPropExchange* pPX)
{
    CXTPPopupBar::DoPropExchange(pPX);
    ExchangeItems(pPX);
}

void CXTPControlComboBoxList::ExchangeItems(CXTPPropExchange* pPX)
{
    CXTPPropExchangeSection section(pPX->GetSection("Items"));
    // Without an Items section nothing is read or written.
    if (!section.Get())
        return;
    if (!pPX->IsLoading()) {
        const DWORD nCount = static_cast<DWORD>(GetCount());
        // Saving writes the count, then Item0 up to Item(count-1).
        section->WriteCount(nCount);
        for (DWORD i = 0; i < nCount; i++) {
            CString strName;
            strName.Format("Item%i", static_cast<int>(i));
            CString strItem = GetText(static_cast<int>(i));
            PX_String(section, strName, strItem);
        }
        return;
    }
    // A damaged count is not trusted: the items stop at the limit or where the data ends.
    const DWORD nCount = std::min<DWORD>(section->ReadCount(), kMaxLoadedItems);
    for (DWORD i = 0; i < nCount; i++) {
        CString strName;
        strName.Format("Item%i", static_cast<int>(i));
        CString strItem;
        // Loading stops at the first missing item; loaded items are added after any already in the
        // list.
        if (!PX_String(section, strName, strItem))
            break;
        AddString(strItem);
    }
}
