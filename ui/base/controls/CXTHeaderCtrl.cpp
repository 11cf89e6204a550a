// Column headers: sorting state and its menu, fixed columns, fitting widths, hot tracking, themed painting.
#include "CXTHeaderCtrl.h"

#include "CDC.h"
#include "CMenu.h"
#include "CXTPBufferDC.h"
#include "CXTSystemData.h"
#include "TrackControlMenu.h"

namespace {

// Hot tracking polls the cursor with this timer, every 10 ms, while the pointer is over the
// header.
constexpr UINT_PTR kHotTimer = 1;
constexpr UINT kHotPeriod = 10;

BOOL IsListWindow(HWND hWnd)
{
    char name[32] = {};
    return hWnd && ::GetClassNameA(hWnd, name, sizeof(name)) && lstrcmpiA(name, WC_LISTVIEWA) == 0;
}

}  // namespace

IMPLEMENT_DYNCREATE(CXTHeaderCtrl, CHeaderCtrl)
IMPLEMENT_DYNCREATE(CXTFlatHeaderCtrl, CXTHeaderCtrl)

CXTHeaderCtrl::CXTHeaderCtrl() : CXTThemeManagerStyleHost(RUNTIME_CLASS(CXTHeaderThemeFactory))
{
    CXTPCompatibleDC screen;
    // Right-to-left reading is taken from a screen-compatible DC's text alignment at construction;
    // OnSetCursorHere combines it with the window's layout.
    m_bRTL = (::GetTextAlign(screen.GetSafeHdc()) & TA_RTLREADING) ? 1 : 0;
}

CXTHeaderCtrl::~CXTHeaderCtrl() = default;

CXTFlatHeaderCtrl::CXTFlatHeaderCtrl()
{
    SetTheme(new CXTHeaderThemeFlat);
}

HWND CXTHeaderCtrl::ParentList() const
{
    // The parent counts only when it is a list view, because SetAlignment and the built-in menu
    // need its columns.
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    return IsListWindow(parent) ? parent : nullptr;
}

void CXTHeaderCtrl::OnThemeChanged()
{
    if (!m_hWnd)
        return;
    // The parent lays its header out again at its present size, then repaints with it.
    HWND parent = ::GetParent(m_hWnd);
    if (parent) {
        ::SetWindowPos(parent, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        ::RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    } else {
        RedrawWindow();
    }
}

// ---- Sorting, fonts, alignment -------------------------------------------------------------

int CXTHeaderCtrl::SetSortColumn(int nCol, BOOL bAscending)
{
    // Returns the column sorted before. Only a redraw follows; no notification is sent here.
    const int previous = m_nSortedCol;
    m_nSortedCol = nCol;
    m_bAscending = bAscending != FALSE;
    if (m_hWnd)
        RedrawWindow();
    return previous;
}

int CXTHeaderCtrl::GetSortColumn(BOOL* pbAscending) const
{
    if (pbAscending)
        *pbAscending = m_bAscending;
    return m_nSortedCol;
}

void CXTHeaderCtrl::EnableSortArrow(BOOL bShow)
{
    if (CXTHeaderTheme* theme = GetTheme()) {
        // Only the sort-arrow bit of the theme's draw style is flipped; without a theme nothing
        // changes.
        const DWORD style = theme->GetDrawStyle();
        theme->SetDrawStyle(bShow ? (style | CXTHeaderTheme::drawSortArrow) : (style & ~CXTHeaderTheme::drawSortArrow),
                            this);
    }
}

BOOL CXTHeaderCtrl::IsSortArrowShown()
{
    CXTHeaderTheme* theme = GetTheme();
    return theme && (theme->GetDrawStyle() & CXTHeaderTheme::drawSortArrow);
}

void CXTHeaderCtrl::InitHeaderFont(BOOL bBoldFont)
{
    CXTSystemData* data = XTSystemData();
    // FALSE leaves the redraw to the caller; SetBoldFont does its own.
    SetFont(static_cast<HFONT>((bBoldFont ? data->fontBold : data->font).m_hObject), FALSE);
}

void CXTHeaderCtrl::SetBoldFont(BOOL bBold)
{
    InitHeaderFont(bBold);
    if (m_hWnd)
        RedrawWindow();
}

void CXTHeaderCtrl::SetPopupMenu(int nPopupMenuID, int nSubMenuIndex)
{
    m_nPopupMenuID = nPopupMenuID;
    m_nSubMenuIndex = nSubMenuIndex;
}

void CXTHeaderCtrl::SetAlignment(int nFormat)
{
    HWND list = ParentList();
    // The column is the one under the last right click, which WM_RBUTTONDOWN stored in m_ptPopup.
    const int col = ColumnFromPoint(m_ptPopup);
    if (!list || col < 0)
        return;
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT;
    if (!::SendMessageA(list, LVM_GETCOLUMNA, col, reinterpret_cast<LPARAM>(&column)))
        return;
    // Only the justification bits are replaced; the column's other format bits are kept.
    column.fmt = (column.fmt & ~LVCFMT_JUSTIFYMASK) | (nFormat & LVCFMT_JUSTIFYMASK);
    ::SendMessageA(list, LVM_SETCOLUMNA, col, reinterpret_cast<LPARAM>(&column));
    ::SendMessageA(list, LVM_SETWORKAREAS, 0, 0);
}

BOOL CXTHeaderCtrl::IsLayoutRTL(CWnd* pWnd)
{
    return pWnd && pWnd->m_hWnd && (::GetWindowLongA(pWnd->m_hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
}

// ---- Widths ---------------------------------------------------------------------------------

void CXTHeaderCtrl::FreezeColumn(int nCol)
{
    // The list is kept free of duplicates, so ThawColumn has at most one entry to remove.
    if (!IsColFrozen(nCol))
        m_arFixedCols.push_back(nCol);
}

void CXTHeaderCtrl::ThawColumn(int nCol)
{
    for (auto it = m_arFixedCols.begin(); it != m_arFixedCols.end(); ++it) {
        if (*it == nCol) {
            m_arFixedCols.erase(it);
            return;
        }
    }
}

BOOL CXTHeaderCtrl::IsColFrozen(int nCol) const
{
    for (int fixed : m_arFixedCols)
        if (fixed == nCol)
            return TRUE;
    return FALSE;
}

int CXTHeaderCtrl::GetFixedColumnsWidth()
{
    int total = 0;
    const int count = GetItemCount();
    for (int fixed : m_arFixedCols) {
        CRect rect;
        // Frozen indices beyond the current columns are skipped but stay in the list.
        if (fixed >= 0 && fixed < count && GetItemRect(fixed, &rect))
            total += rect.Width();
    }
    return total;
}

void CXTHeaderCtrl::DistributeColumnWidths(int nTotalWidth)
{
    const int count = GetItemCount();
    int free = 0;
    for (int i = 0; i < count; ++i)
        if (!IsColFrozen(i))
            ++free;
    if (free == 0)
        return;  // every column fixed: nothing to share
    // Every free column gets the same width, and the remainder goes unused: 500 pixels over 3
    // columns gives 166 each. If the share would not exceed m_nMinWidth, no column changes at all.
    const int share = nTotalWidth / free;
    if (share <= m_nMinWidth)
        return;
    for (int i = 0; i < count; ++i) {
        if (IsColFrozen(i))
            continue;
        HDITEMA item = {};
        item.mask = HDI_WIDTH;
        item.cxy = share;
        SetItem(i, &item);
    }
}

void CXTHeaderCtrl::ResizeColumnsToFit(int nWidth)
{
    // A width of zero or less means the header's own window width.
    if (nWidth < 1) {
        CRect window;
        GetWindowRect(&window);
        nWidth = window.Width();
    }
    HWND parent = ::GetParent(m_hWnd);
    // A vertical scroll bar on the parent takes its width away, and fixed columns keep their own
    // widths. A width of 600 with a 17-pixel bar and 100 fixed leaves 483 to share.
    if (parent && (::GetWindowLongA(parent, GWL_STYLE) & WS_VSCROLL))
        nWidth -= ::GetSystemMetrics(SM_CXVSCROLL);
    DistributeColumnWidths(nWidth - GetFixedColumnsWidth());
}

int CXTHeaderCtrl::ColumnFromPoint(CPoint point)
{
    const int count = GetItemCount();
    // Searches by index and item rectangle, so the result is a column index, not a display
    // position; a point outside every column gives -1.
    for (int i = 0; i < count; ++i) {
        CRect rect;
        if (GetItemRect(i, &rect) && rect.PtInRect(point))
            return i;
    }
    return -1;
}

BOOL CXTHeaderCtrl::IsItemPressed(int nItem)
{
    // True only while the left button is down over that column, checked against the cursor's
    // current position.
    if (!m_bButtonDown || !m_hWnd)
        return FALSE;
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    return ColumnFromPoint(point) == nItem;
}

BOOL CXTHeaderCtrl::SetBitmap(int nCol, UINT nBitmapID, BOOL bRemove, COLORREF crMask)
{
    CXTHeaderTheme* theme = GetTheme();
    return theme && theme->SetBitmap(nCol, nBitmapID, bRemove, crMask, this);
}

// ---- Messages -------------------------------------------------------------------------------

BOOL CXTHeaderCtrl::OnSetCursorHere(UINT nHitTest)
{
    // The arrow replaces the sizing cursor only when there are frozen columns; FALSE leaves the
    // cursor to the default handling.
    if (nHitTest != HTCLIENT || m_arFixedCols.empty())
        return FALSE;
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    const int col = ColumnFromPoint(point);
    if (col < 0)
        return FALSE;
    BOOL arrow = IsColFrozen(col);
    if (!arrow) {
        // The half of a column that borders the fixed column before it holds that column's divider:
        // the left half in left-to-right layout, the right half in right-to-left layout.
        CRect rect;
        GetItemRect(col, &rect);
        HDITEMA item = {};
        item.mask = HDI_ORDER;
        // HDI_ORDER gives the column's display position, and OrderToIndex turns the position
        // before it back into a column index.
        GetItem(col, &item);
        const BOOL rtl = IsLayoutRTL(this) || m_bRTL;
        const BOOL leftHalf = point.x < rect.left + rect.Width() / 2;
        if ((rtl ? !leftHalf : leftHalf) && item.iOrder >= 1)
            arrow = IsColFrozen(OrderToIndex(item.iOrder - 1));
    }
    if (!arrow)
        return FALSE;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

void CXTHeaderCtrl::OnHotTimer()
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    CRect client;
    GetClientRect(&client);
    // Outside the client area no column is hot.
    const int hot = client.PtInRect(point) ? ColumnFromPoint(point) : -1;
    if (hot != m_nHotItem) {
        m_nHotItem = hot;
        m_bHotDrawn = false;
    }
    // m_bHotDrawn makes each change repaint once instead of on every tick.
    if (!m_bHotDrawn) {
        m_bHotDrawn = true;
        Invalidate(FALSE);
    }
    if (hot < 0)
        KillTimer(kHotTimer);  // the pointer has left: the hot state is cleared and drawn
}

void CXTHeaderCtrl::OnPaintHeader()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CXTPBufferDC buffer(dc.m_hDC, client);
    // Called only when WM_PAINT found a theme; the theme draws into a buffer that covers the
    // client area.
    GetTheme()->DrawHeader(&buffer, this);
}

void CXTHeaderCtrl::OnContextMenuAt(CPoint point)
{
    CWnd* owner = GetOwner();
    if (!owner)
        owner = GetParent();
    CPoint screen = point;
    ClientToScreen(&screen);
    CMenu menu;
    // A custom menu from SetPopupMenu is tracked without TPM_RETURNCMD, so its choice goes to the
    // owner window as a command. Otherwise the built-in menu below is used.
    if (m_nPopupMenuID) {
        if (!menu.LoadMenu(m_nPopupMenuID))
            return;
        HMENU sub = ::GetSubMenu(menu.m_hMenu, m_nSubMenuIndex);
        if (sub && owner)
            ::TrackPopupMenu(sub, TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner->m_hWnd, nullptr);
        return;
    }
    const int col = ColumnFromPoint(point);
    if (col < 0 || !menu.LoadMenu(XT_IDM_POPUP))
        return;
    HMENU sub = ::GetSubMenu(menu.m_hMenu, XT_IDM_POPUP_HEADER);
    if (!sub)
        return;
    // The current sort direction is checked only on the sorted column, and the column's alignment
    // is read from the list.
    if (col == m_nSortedCol)
        ::CheckMenuItem(sub, m_bAscending ? XT_IDC_SORTASC : XT_IDC_SORTDSC, MF_BYCOMMAND | MF_CHECKED);
    if (HWND list = ParentList()) {
        LVCOLUMNA column = {};
        column.mask = LVCF_FMT;
        ::SendMessageA(list, LVM_GETCOLUMNA, col, reinterpret_cast<LPARAM>(&column));
        const int align = column.fmt & LVCFMT_JUSTIFYMASK;
        const UINT id = align == LVCFMT_RIGHT ? XT_IDC_ALIGNRIGHT : align == LVCFMT_CENTER ? XT_IDC_ALIGNCENTER
                                                                                         : XT_IDC_ALIGNLEFT;
        ::CheckMenuItem(sub, id, MF_BYCOMMAND | MF_CHECKED);
    }
    // TPM_RETURNCMD returns the chosen id, or 0 when the menu is dismissed. The id is then sent to
    // this header as WM_COMMAND and handled by OnCommand.
    const int chosen = TrackControlMenu(CMenu::FromHandle(sub), TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y,
                                        this, XT_IDR_HEADER_ICONS);
    if (chosen > 0)
        SendMessage(WM_COMMAND, static_cast<WPARAM>(chosen));
}

void CXTHeaderCtrl::OnSortCommand(BOOL bAscending)
{
    const int col = ColumnFromPoint(m_ptPopup);
    // Choosing the sort already in place does nothing.
    if (col < 0 || (col == m_nSortedCol && m_bAscending == (bAscending != FALSE)))
        return;
    SetSortColumn(col, bAscending);

    char text[256] = {};
    HDITEMA item = {};
    item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM | HDI_BITMAP | HDI_IMAGE | HDI_ORDER;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    GetItem(col, &item);
    // The sort is announced as an HDN_ITEMCLICKA for the column, filled with the item's current
    // attributes. It is sent to the parent and then to every descendant of the parent.
    NMHEADERA notify = {};
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    notify.hdr.code = HDN_ITEMCLICKA;
    notify.iItem = col;
    notify.iButton = 1;
    notify.pitem = &item;
    if (CWnd* parent = GetParent()) {
        parent->SendMessage(WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
        parent->SendMessageToDescendants(WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
    }
}

BOOL CXTHeaderCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case XT_IDC_SORTASC:
        OnSortCommand(TRUE);
        return TRUE;
    case XT_IDC_SORTDSC:
        OnSortCommand(FALSE);
        return TRUE;
    case XT_IDC_ALIGNLEFT:
        SetAlignment(LVCFMT_LEFT);
        return TRUE;
    case XT_IDC_ALIGNCENTER:
        SetAlignment(LVCFMT_CENTER);
        return TRUE;
    case XT_IDC_ALIGNRIGHT:
        SetAlignment(LVCFMT_RIGHT);
        return TRUE;
    default:
        return CHeaderCtrl::OnCommand(wParam, lParam);
    }
}

BOOL CXTHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY) {
        const NMHEADERA* notify = reinterpret_cast<const NMHEADERA*>(lParam);
        // A TRUE result refuses a width change on a frozen column, or one below m_nMinWidth. This
        // cancels the change for both the ANSI and the Unicode notification.
        if ((notify->hdr.code == HDN_ITEMCHANGINGA || notify->hdr.code == HDN_ITEMCHANGINGW) && notify->pitem &&
            (notify->pitem->mask & HDI_WIDTH) &&
            (IsColFrozen(notify->iItem) || notify->pitem->cxy < m_nMinWidth)) {
            *pResult = TRUE;
            return TRUE;
        }
    }
    return CHeaderCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CXTHeaderCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    LRESULT ignored = 0;
    // pResult may be null; results then go to a local and are dropped.
    LRESULT& result = pResult ? *pResult : ignored;
    CXTHeaderTheme* theme = GetTheme();
    switch (message) {
    // Painting, erasing and layout are taken over only when there is a theme; without one, the
    // base header handles them.
    case WM_PAINT:
        if (!theme)
            break;
        OnPaintHeader();
        result = 0;
        return TRUE;
    case WM_PRINTCLIENT:
        if (!theme)
            break;
        theme->DrawHeader(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), this);
        result = 0;
        return TRUE;
    case WM_ERASEBKGND:
        if (!theme)
            break;
        // Erasing is skipped and reported done, because painting redraws the client area through
        // the theme.
        result = 1;
        return TRUE;
    case HDM_LAYOUT:
        if (!theme)
            break;
        result = theme->Layout(reinterpret_cast<HDLAYOUT*>(lParam), this);
        return TRUE;
    case WM_SYSCOLORCHANGE:
        if (theme)
            theme->RefreshMetrics();
        break;
    case WM_DESTROY:
        // The hot timer stops with the window, and the theme releases what it holds for this
        // header.
        KillTimer(kHotTimer);
        if (theme)
            theme->CleanUp(this);
        break;
    case WM_LBUTTONDOWN:
        m_bButtonDown = true;
        break;
    case WM_LBUTTONUP:
        m_bButtonDown = false;
        break;
    case WM_MOUSEMOVE:
        // Each move restarts the hot timer when the theme's CanUseWinTheme allows it; OnHotTimer
        // stops the timer once the pointer has gone.
        if (theme && theme->CanUseWinTheme(this))
            SetTimer(kHotTimer, kHotPeriod);
        break;
    case WM_TIMER:
        if (wParam != kHotTimer)
            break;
        OnHotTimer();
        result = 0;
        return TRUE;
    case WM_SETCURSOR:
        if (OnSetCursorHere(LOWORD(lParam))) {
            result = TRUE;
            return TRUE;
        }
        break;
    case WM_RBUTTONDOWN: {
        // The point is kept for SetAlignment and OnSortCommand, which act on the column under it.
        // No menu shows for a list with LVS_NOSORTHEADER or with menus disabled, and the built-in
        // menu needs a column under the click.
        m_ptPopup = point;
        HWND list = ParentList();
        const BOOL sortable = !list || !(::GetWindowLongA(list, GWL_STYLE) & LVS_NOSORTHEADER);
        if (sortable && m_bEnableMenus && (m_nPopupMenuID || ColumnFromPoint(point) >= 0)) {
            OnContextMenuAt(point);
            result = 0;
            return TRUE;
        }
        break;
    }
    case WM_WINDOWPOSCHANGING: {
        const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        CRect window;
        GetWindowRect(&window);
        // With m_bAutoSize, columns are fitted to the new width before it takes effect, but only
        // when the width really changes and there are columns.
        if (m_bAutoSize && !(pos->flags & SWP_NOSIZE) && pos->cx != window.Width() && GetItemCount() > 0)
            ResizeColumnsToFit(pos->cx);
        break;
    }
    default:
        break;
    }
    return CHeaderCtrl::OnWndMsg(message, wParam, lParam, pResult);
}
