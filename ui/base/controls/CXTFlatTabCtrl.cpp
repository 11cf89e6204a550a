// The flat tab strip: layout, selection, scrolling of the tabs, the gripper and the shared scroll bar.
#include "CXTFlatTabCtrl.h"

#include <algorithm>

#include "CDC.h"
#include "CGdiObject.h"
#include "CXTFlatTabCtrlTheme.h"
#include "CXTPColorManager.h"
#include "CXTSystemData.h"
#include "InterfaceTexts.h"
#include "ResourceIds.h"

IMPLEMENT_DYNCREATE(CXTFlatTabCtrl, CWnd)

namespace {
const int kHeaderItemChanging = -300;  // a tab window's header changed a column

// Compares the window class name without regard to case; a name longer than the 32-character
// buffer is cut off and then fails to match.
BOOL IsListView(HWND hWnd)
{
    char className[32] = {};
    ::GetClassNameA(hWnd, className, sizeof(className));
    return lstrcmpiA(className, "SysListView32") == 0;
}

// The strip is its tooltip's tool. It relays its mouse messages itself (PreTranslateMessage), so
// the tooltip does not subclass it as well: a subclassed window pays a lookup of a window property
// per message, and the strip gets every custom-draw notification of the lists it holds.
BOOL AddStripTool(CToolTipCtrl& toolTip, HWND strip, const char* text)
{
    TTTOOLINFOA ti = {};
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    // TTF_IDISHWND makes the whole strip a single tool, named by its handle in uId, so
    // PreTranslateMessage swaps in each tab's text through UpdateTipText instead of keeping one
    // tool per tab.
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = ::GetParent(strip);
    ti.uId = reinterpret_cast<UINT_PTR>(strip);
    ti.lpszText = const_cast<char*>(text);
    return static_cast<BOOL>(toolTip.SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
}

// Only range, page and position are compared, since these are the fields the strip copies from a
// tab's window; fMask and nTrackPos take no part.
bool SameScrollInfo(const SCROLLINFO& a, const SCROLLINFO& b)
{
    return a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos;
}
}  // namespace

CXTFlatTabCtrl::CXTFlatTabCtrl() : CXTThemeManagerStyleHost(RUNTIME_CLASS(CXTFlatTabCtrlThemeFactory))
{
    // Both sizes follow the system's horizontal scroll bar: each navigation button is one pixel
    // narrower than its arrow width, and the strip is as tall as the bar.
    m_cxButton = ::GetSystemMetrics(SM_CXHSCROLL) - 1;
    m_cyStrip = ::GetSystemMetrics(SM_CYHSCROLL);
}

CXTFlatTabCtrl::~CXTFlatTabCtrl()
{
    // The window is destroyed here if nobody has destroyed it before.
    if (GetSafeHwnd())
        DestroyWindow();
}

CXTFlatTabCtrlTheme* CXTFlatTabCtrl::GetTheme()
{
    // Returns null when the current theme is not a flat-tab theme; DrawTabs and Paint then draw
    // only the background.
    return dynamic_cast<CXTFlatTabCtrlTheme*>(GetSafeTheme());
}

void CXTFlatTabCtrl::OnThemeChanged()
{
    if (GetSafeHwnd())
        Invalidate();
}

BOOL CXTFlatTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // CS_DBLCLKS lets WM_LBUTTONDBLCLK reach OnWndMsg, where a double click on a button counts as
    // a second press. WS_CLIPCHILDREN keeps the strip's painting off the tab windows and the
    // scroll bar, which are its children.
    const char* className =
        AfxRegisterWndClass(CS_DBLCLKS, AfxLoadSysCursor(IDC_ARROW), nullptr, nullptr);
    return CWnd::Create(className, nullptr, dwStyle | WS_CLIPCHILDREN, rect, pParentWnd, nID);
}

// Each button pair takes two button widths. WM_CREATE turns on the arrows whenever home/end is
// set, so the result is 0, 2 or 4 widths.
int CXTFlatTabCtrl::GetButtonsWidth() const
{
    int width = 0;
    if (m_dwStyle & FTS_XT_HASARROWS)
        width += 2 * m_cxButton;
    if (m_dwStyle & FTS_XT_HASHOMEEND)
        width += 2 * m_cxButton;
    return width;
}

int CXTFlatTabCtrl::GetRoomForTabs() const
{
    // With FTS_XT_HSCROLL the tabs share the strip with the gripper and the scroll bar and get
    // only m_nTabAreaWidth, measured from the left edge. The buttons come out of that area too,
    // and the result is never negative.
    const int area = (m_dwStyle & FTS_XT_HSCROLL) ? m_nTabAreaWidth : m_cx;
    return std::max(0, area - GetButtonsWidth());
}

CFont* CXTFlatTabCtrl::TabFont(int nItem)
{
    // The selected tab is measured and drawn in bold, so its width changes when it is selected.
    return nItem == m_nCurSel ? &XTSystemData()->fontBold : &XTSystemData()->font;
}

// Measures the text with the tab's own font on the window's DC; an index out of range measures 0.
int CXTFlatTabCtrl::GetTabWidth(int nItem)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return 0;
    HDC screen = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(screen, TabFont(nItem)->GetSafeHandle());
    // Example: text 40 pixels wide in a 17-pixel strip gives 40 + 17 + 6 = 63.
    SIZE size = {};
    const CString& text = m_tabs[nItem].text;
    ::GetTextExtentPoint32A(screen, text, text.GetLength(), &size);
    ::SelectObject(screen, old);
    ::ReleaseDC(m_hWnd, screen);
    // Room for the slanted sides grows with the strip's height.
    return size.cx + m_cyStrip + 6;
}

// Each tab overlaps its right neighbour by GetOverlap(), so every earlier tab adds its width less
// the overlap. Widths 60 and 50 with an overlap of 10 put tab 2 at 50 + 40 = 90. Each call
// measures all earlier tabs again.
int CXTFlatTabCtrl::TabStart(int nItem)
{
    int x = 0;
    for (int i = 0; i < nItem; ++i)
        x += GetTabWidth(i) - GetOverlap();
    return x;
}

int CXTFlatTabCtrl::GetTotalTabWidth()
{
    const int count = GetItemCount();
    // The last tab adds its full width because nothing overlaps it; an empty strip is 0 wide.
    return count ? TabStart(count - 1) + GetTabWidth(count - 1) : 0;
}

BOOL CXTFlatTabCtrl::GetItemRect(int nItem, LPRECT lpRect)
{
    if (nItem < 0 || nItem >= GetItemCount() || !lpRect)
        return FALSE;
    // Gives client coordinates, past the buttons and shifted left by the scroll offset; the
    // rectangle may lie partly or wholly outside the visible room.
    lpRect->left = GetButtonsWidth() + TabStart(nItem) - m_nOffset;
    lpRect->right = lpRect->left + GetTabWidth(nItem);
    lpRect->top = m_rcStrip.top;
    lpRect->bottom = m_rcStrip.bottom;
    return TRUE;
}

int CXTFlatTabCtrl::HitTest(CPoint pt) const
{
    // The cast is needed because GetTabWidth measures with the window's DC and is not const.
    auto* self = const_cast<CXTFlatTabCtrl*>(this);
    const int buttons = GetButtonsWidth();
    if (pt.x < buttons)
        return -1;
    // Points on the gripper or scroll bar side of the strip hit no tab.
    if ((m_dwStyle & FTS_XT_HSCROLL) && pt.x > m_nTabAreaWidth)
        return -1;
    int x = buttons - m_nOffset;
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        // Every tab but the last loses its overlapped right part, so a point in an overlap belongs
        // to the tab on the right. A point exactly on the shared boundary still counts for the
        // left tab.
        const int width = self->GetTabWidth(i) - (i == count - 1 ? 0 : GetOverlap());
        if (pt.x >= x && pt.x <= x + width)
            return i;
        x += width;
    }
    return -1;
}

int CXTFlatTabCtrl::ButtonHitTest(CPoint pt) const
{
    // Searches only the m_nButtons buttons that SetupButtons created.
    for (int i = 0; i < m_nButtons; ++i) {
        if (m_buttons[i].rect.PtInRect(pt))
            return i;
    }
    return -1;
}

void CXTFlatTabCtrl::SetTipText(int nItem, const char* lpszText)
{
    // A null text clears the tip; an index out of range is ignored.
    if (nItem >= 0 && nItem < GetItemCount())
        m_tabs[nItem].tip = lpszText ? lpszText : "";
}

CString CXTFlatTabCtrl::GetTipText(int nItem) const
{
    return nItem >= 0 && nItem < GetItemCount() ? m_tabs[nItem].tip : CString();
}

CString CXTFlatTabCtrl::GetItemText(int nItem) const
{
    return nItem >= 0 && nItem < GetItemCount() ? m_tabs[nItem].text : CString();
}

BOOL CXTFlatTabCtrl::SetItemText(int nItem, const char* lpszText)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    // A null text stores an empty label. The width changes with the label, so the button states
    // are worked out again.
    m_tabs[nItem].text = lpszText ? lpszText : "";
    UpdateButtonStates();
    InvalidateTabs();
    return TRUE;
}

void CXTFlatTabCtrl::Home()
{
    m_nOffset = 0;
    UpdateButtonStates();
    InvalidateTabs();
}

void CXTFlatTabCtrl::SetupButtons()
{
    // Buttons are added left to right as home, left, right, end, so a button's index in m_buttons
    // is also its slot in Layout. An index field stays -1 when its style bit is off.
    m_nButtons = 0;
    m_iLeft = m_iRight = m_iFirst = m_iLast = -1;
    auto add = [this](UINT command, int direction, BOOL bar) {
        NavButton& button = m_buttons[m_nButtons];
        // The slot is reset to a default button before its fields are set, so nothing is left over
        // from an earlier setup.
        button = NavButton{};
        button.nCommand = command;
        button.nDirection = direction;
        button.bBar = bar;
        return m_nButtons++;
    };
    if (m_dwStyle & FTS_XT_HASHOMEEND)
        m_iFirst = add(XT_IDC_BTN_HOME, -1, TRUE);
    if (m_dwStyle & FTS_XT_HASARROWS) {
        m_iLeft = add(XT_IDC_BTN_LEFT, -1, FALSE);
        m_iRight = add(XT_IDC_BTN_RIGHT, +1, FALSE);
    }
    if (m_dwStyle & FTS_XT_HASHOMEEND)
        m_iLast = add(XT_IDC_BTN_END, +1, TRUE);
}

void CXTFlatTabCtrl::Layout()
{
    const BOOL top = (m_dwStyle & FTS_XT_TOP) != 0;
    // With FTS_XT_TOP the strip takes m_cyStrip at the top, otherwise at the bottom; the tab
    // windows get the rest.
    m_rcStrip = top ? CRect(0, 0, m_cx, m_cyStrip) : CRect(0, m_cy - m_cyStrip, m_cx, m_cy);
    m_rcTabWindows = top ? CRect(0, m_cyStrip, m_cx, m_cy) : CRect(0, 0, m_cx, m_cy - m_cyStrip);
    // Runs only once InsertItem has taken a window. The height is clamped at 0 when the control is
    // shorter than the strip.
    if (m_bTabsOwnWindows) {
        for (TabItem& tab : m_tabs) {
            if (tab.pWnd && tab.pWnd->GetSafeHwnd())
                tab.pWnd->SetWindowPos(nullptr, m_rcTabWindows.left, m_rcTabWindows.top, m_rcTabWindows.Width(),
                                       std::max(0, (int)m_rcTabWindows.Height()), SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // Buttons sit side by side from x = 0 in m_buttons order, each m_cxButton wide and as tall as
    // the strip.
    for (int i = 0; i < m_nButtons; ++i)
        m_buttons[i].rect = CRect(i * m_cxButton, m_rcStrip.top, (i + 1) * m_cxButton, m_rcStrip.bottom);
}

void CXTFlatTabCtrl::UpdateButtonStates()
{
    // Back and home are enabled once the strip is scrolled at all. Forward and end stay enabled
    // while the tabs from the offset onwards fill at least the whole room. With a total of 160 and
    // a room of 100, this holds up to offset 60 and fails at 61, the offset that End sets.
    const BOOL back = m_nOffset > 0;
    const BOOL forward = GetTotalTabWidth() - m_nOffset > GetRoomForTabs() - 1 && GetItemCount() > 0;
    if (m_iLeft >= 0)
        m_buttons[m_iLeft].bEnabled = back;
    if (m_iFirst >= 0)
        m_buttons[m_iFirst].bEnabled = back;
    if (m_iRight >= 0)
        m_buttons[m_iRight].bEnabled = forward;
    if (m_iLast >= 0)
        m_buttons[m_iLast].bEnabled = forward;
}

BOOL CXTFlatTabCtrl::IsButtonEnabled(UINT nCommand) const
{
    for (int i = 0; i < m_nButtons; ++i) {
        if (m_buttons[i].nCommand == nCommand)
            return m_buttons[i].bEnabled;
    }
    return FALSE;
}

void CXTFlatTabCtrl::InvalidateTabs()
{
    // Only the strip is invalidated, without erasing; the tab windows are not redrawn.
    if (GetSafeHwnd())
        InvalidateRect(&m_rcStrip, FALSE);
}

void CXTFlatTabCtrl::SetTabsWidth(int nWidth, BOOL bPercent)
{
    // Without FTS_XT_HSCROLL there is no gripper or scroll bar, so the call does nothing.
    if (!(m_dwStyle & FTS_XT_HSCROLL))
        return;
    // Example: m_cx 400, buttons 16 wide, strip 17 high. Then 60 percent gives 240 and the limit
    // is 400 - 64 - 17 = 319, so 240 stands. A drag to 350 is cut to 319, and a drag past the left
    // edge gives 0.
    int pixels = bPercent ? m_cx * nWidth / 100 : nWidth;
    // Room for four buttons and a size box stays for the scroll bar; a narrow strip keeps 0.
    const int limit = std::max(0, m_cx - 4 * m_cxButton - m_cyStrip);
    pixels = std::min(std::max(pixels, 0), limit);
    m_nTabAreaWidth = pixels;
    // A share given in percent is kept as given: taken back from truncated pixels at every
    // size change it would wear away while the pane is resized.
    if (bPercent)
        m_nTabAreaPercent = std::min(std::max(nWidth, 0), 100);
    else if (m_cx > 0)
        m_nTabAreaPercent = pixels * 100 / m_cx;
    // The gripper starts where the tab area ends. The scroll bar runs from the gripper's right
    // edge to m_cx - m_cyStrip, leaving a square free at the right, and its width is never
    // negative.
    m_rcGripper = CRect(pixels, m_rcStrip.top, pixels + kGripperWidth, m_rcStrip.bottom);
    const BOOL top = (m_dwStyle & FTS_XT_TOP) != 0;
    // The bar reaches one pixel past the strip on the side that faces the tab windows.
    m_rcScrollBar = CRect(m_rcGripper.right, m_rcStrip.top - (top ? 0 : 1), std::max((int)m_rcGripper.right, m_cx - m_cyStrip),
                          m_rcStrip.bottom + (top ? 1 : 0));
    // The bar exists only after WM_CREATE has made it; before that, only the rectangles are
    // stored.
    if (m_wndScrollBar.GetSafeHwnd())
        m_wndScrollBar.MoveWindow(&m_rcScrollBar);
    UpdateButtonStates();
    if (GetSafeHwnd())
        InvalidateRect(&m_rcStrip, FALSE);
}

int CXTFlatTabCtrl::InsertItem(int nItem, const char* lpszItem, CWnd* pWndControl)
{
    // nItem may equal the count, which appends the tab.
    if (nItem < 0 || nItem > GetItemCount())
        return -1;
    // The control becomes a child of the strip and is sized to the tab window area. It keeps its
    // visibility until SetCurSel shows or hides it.
    if (pWndControl && pWndControl->GetSafeHwnd()) {
        pWndControl->SetParent(this);
        pWndControl->SetWindowPos(nullptr, m_rcTabWindows.left, m_rcTabWindows.top, m_rcTabWindows.Width(),
                                  m_rcTabWindows.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        m_bTabsOwnWindows = TRUE;
    }
    TabItem item;
    item.pWnd = pWndControl;
    item.text = lpszItem ? lpszItem : "";
    m_tabs.insert(m_tabs.begin() + nItem, item);
    // A tab inserted at or before the selection pushes the selection one place right. With no
    // selection (-1) the value stays -1, because inserting never selects a tab.
    if (m_nCurSel >= nItem)
        ++m_nCurSel;
    UpdateButtonStates();
    InvalidateTabs();
    return nItem;
}

BOOL CXTFlatTabCtrl::RemoveItem(int nItem)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    // The tab's window is hidden and loses its parent but is not destroyed. The selection and the
    // offset are not touched here; DeleteItem and DeleteAllItems correct them.
    CWnd* pWnd = m_tabs[nItem].pWnd;
    if (pWnd && pWnd->GetSafeHwnd() && ::IsWindow(pWnd->GetSafeHwnd())) {
        pWnd->ShowWindow(SW_HIDE);
        pWnd->SetParent(nullptr);
    }
    m_tabs.erase(m_tabs.begin() + nItem);
    return TRUE;
}

BOOL CXTFlatTabCtrl::DeleteItem(int nItem)
{
    if (!RemoveItem(nItem))
        return FALSE;
    const int count = GetItemCount();
    if (count == 0) {
        // Removing the last tab leaves no selection.
        m_nCurSel = -1;
    } else if (m_nCurSel > nItem) {
        --m_nCurSel;
    } else if (m_nCurSel == nItem) {
        // The selected tab went: its neighbour (the new last one at the end) is shown instead.
        m_nCurSel = -1;
        // m_nCurSel is cleared first, so SetCurSel finds no previous tab to hide, since that tab
        // is gone. Deleting the selected tab 1 of 3 selects the former tab 2, which is now index
        // 1.
        SetCurSel(std::min(nItem, count - 1));
    }
    // The offset is cut back to at most the End position, total width - room + 1, so that after
    // the removal the tabs are not left scrolled past their end.
    m_nOffset = std::min(m_nOffset, std::max(0, GetTotalTabWidth() - GetRoomForTabs() + 1));
    UpdateButtonStates();
    InvalidateTabs();
    return TRUE;
}

BOOL CXTFlatTabCtrl::DeleteAllItems()
{
    // Tabs are removed from the end one at a time so that each window is hidden and detached.
    while (!m_tabs.empty())
        RemoveItem(GetItemCount() - 1);
    m_nCurSel = -1;
    m_nOffset = 0;
    UpdateButtonStates();
    InvalidateTabs();
    return TRUE;
}

int CXTFlatTabCtrl::SetCurSel(int nItem)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return -1;
    const int previous = m_nCurSel;
    // The selection is set before measuring, so the tab is measured in its bold font.
    m_nCurSel = nItem;
    // Scroll so that the tab lies inside the room.
    const int room = GetRoomForTabs();
    const int left = TabStart(nItem);
    const int right = left + GetTabWidth(nItem);
    // The strip scrolls by the least amount that shows the whole tab, and the left edge wins when
    // the tab is wider than the room. Example: a tab from 90 to 160, room 100, offset 0. Since 160
    // > 100 the offset becomes 60, and 90 - 60 stays inside.
    if (right - m_nOffset > room)
        m_nOffset = right - room;
    if (left - m_nOffset < 0)
        m_nOffset = left;
    m_nOffset = std::max(0, m_nOffset);
    // The old tab's window is hidden only when it belongs to a different tab that still exists.
    if (previous >= 0 && previous < GetItemCount() && previous != nItem) {
        CWnd* pOld = m_tabs[previous].pWnd;
        if (pOld && pOld->GetSafeHwnd())
            pOld->ShowWindow(SW_HIDE);
    }
    CWnd* pNew = m_tabs[nItem].pWnd;
    if (pNew && pNew->GetSafeHwnd())
        pNew->ShowWindow(SW_SHOW);
    // The shared scroll bar now follows the window that has just been shown.
    UpdateScrollBar();
    UpdateButtonStates();
    InvalidateTabs();
    // Returns the tab selected before, or -1 when there was none.
    return previous;
}

CScrollBar* CXTFlatTabCtrl::GetScrollBarCtrl(int nBar)
{
    // This override of CWnd's lookup gives the strip's own bar for SB_HORZ, so MFC code that asks
    // the strip for its horizontal scroll bar gets the shared one.
    if (nBar == SB_HORZ && m_wndScrollBar.GetSafeHwnd())
        return &m_wndScrollBar;
    return nullptr;
}

void CXTFlatTabCtrl::UpdateScrollBar()
{
    // The bar, a selected tab and a window on that tab are all needed; without them the bar is
    // left as it was.
    if (!m_wndScrollBar.GetSafeHwnd() || m_nCurSel < 0 || m_nCurSel >= GetItemCount())
        return;
    CWnd* pWnd = m_tabs[m_nCurSel].pWnd;
    if (!pWnd || !pWnd->GetSafeHwnd())
        return;
    HWND hWnd = pWnd->GetSafeHwnd();
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    // The window's horizontal scroll state is read before its own bar is hidden and WS_HSCROLL is
    // removed. A window without scroll information disables the strip's bar.
    const BOOL hasInfo = ::GetScrollInfo(hWnd, SB_HORZ, &info);
    // The window's own bar gives way to the strip's.
    ::ShowScrollBar(hWnd, SB_HORZ, FALSE);
    pWnd->ModifyStyle(WS_HSCROLL, 0);
    if (!hasInfo) {
        m_wndScrollBar.EnableWindow(FALSE);
        return;
    }
    const int range = info.nMax - info.nMin + 1;
    // Set only when it changed: under Wine the bar is drawn again on every set, a few
    // milliseconds each, and the strip is brought up to date at every change of its list.
    SCROLLINFO shown = {};
    shown.cbSize = sizeof(shown);
    shown.fMask = SIF_ALL;
    if (!m_wndScrollBar.GetScrollInfo(&shown, SIF_ALL) || !SameScrollInfo(shown, info)) {
        SCROLLINFO copy = info;
        // SIF_DISABLENOSCROLL keeps the bar visible but disabled, rather than hidden, when the
        // range needs no scrolling.
        copy.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        m_wndScrollBar.SetScrollInfo(&copy, TRUE);
    }
    // The bar is enabled only when a page is set and is smaller than the range. With nMin 0 and
    // nMax 499 the range is 500, so a page of 200 enables the bar, while a page of 600 or 0
    // disables it.
    m_wndScrollBar.EnableWindow(info.nPage != 0 && (int)info.nPage < range);
}

void CXTFlatTabCtrl::OnStripScroll(UINT nCode, UINT nPos)
{
    // Scroll codes go to the selected tab's window; when there is none they are dropped.
    if (m_nCurSel < 0 || m_nCurSel >= GetItemCount())
        return;
    CWnd* pWnd = m_tabs[m_nCurSel].pWnd;
    if (!pWnd || !pWnd->GetSafeHwnd())
        return;
    HWND hWnd = pWnd->GetSafeHwnd();
    // For thumb codes a list view is also moved by LVM_SCROLL, by the gap between the thumb and
    // the list's present position. A thumb at 120 with the list at 80 scrolls it by 40.
    if ((nCode == SB_THUMBPOSITION || nCode == SB_THUMBTRACK) && IsListView(hWnd)) {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_POS;
        ::GetScrollInfo(hWnd, SB_HORZ, &info);
        ::SendMessageA(hWnd, LVM_SCROLL, (WPARAM)((int)nPos - info.nPos), 0);
    }
    ::SendMessageA(hWnd, WM_HSCROLL, MAKEWPARAM(nCode, nPos), 0);
    // The bar is read back afterwards, because the window may have changed its range or position.
    UpdateScrollBar();
}

LRESULT CXTFlatTabCtrl::Notify(UINT nCode)
{
    // Builds a bare NMHDR with the strip's handle and control id and sends it, so the answer comes
    // back at once. With neither owner nor parent the result is 0.
    NMHDR header = {};
    header.hwndFrom = m_hWnd;
    header.idFrom = (UINT_PTR)GetDlgCtrlID();
    header.code = nCode;
    CWnd* pOwner = GetOwner();
    if (!pOwner)
        pOwner = GetParent();
    return pOwner ? pOwner->SendMessage(WM_NOTIFY, header.idFrom, (LPARAM)&header) : 0;
}

void CXTFlatTabCtrl::OnButtonCommand(UINT nCommand)
{
    const int room = GetRoomForTabs();
    const int count = GetItemCount();
    // The first visible tab: the one at the room's left edge.
    int first = 0;
    // The first visible tab is the last one that starts at or before the offset; starts of 0, 50,
    // 90 with offset 55 give tab 1.
    while (first < count - 1 && TabStart(first + 1) <= m_nOffset)
        ++first;
    switch (nCommand) {
    case XT_IDC_BTN_HOME:
        m_nOffset = 0;
        break;
    // End uses total - room + 1, the first offset at which UpdateButtonStates disables forward; a
    // total of 160 and a room of 100 give 61.
    case XT_IDC_BTN_END:
        // Never below 0: tabs that all fit stay where they are.
        m_nOffset = std::max(0, GetTotalTabWidth() - room + 1);
        break;
    // Left scrolls to the start of the tab before the first visible one, or to tab 0 when already
    // there; Right scrolls to the start of the next tab. With starts 0, 50, 90 and tab 1 first,
    // Left gives 0 and Right gives 90.
    case XT_IDC_BTN_LEFT:
        if (count)
            m_nOffset = TabStart(std::max(0, first - 1));
        break;
    case XT_IDC_BTN_RIGHT:
        if (first + 1 < count)
            m_nOffset = TabStart(first + 1);
        break;
    }
    UpdateButtonStates();
    InvalidateTabs();
}

BOOL CXTFlatTabCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Button commands arrive as WM_COMMAND with lParam 0, posted by OnLButtonUp. Commands that
    // carry a control window in lParam go on to CWnd.
    if (lParam == 0 && id >= XT_IDC_BTN_LEFT && id <= XT_IDC_BTN_END) {
        OnButtonCommand(id);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CXTFlatTabCtrl::OnLButtonDown(CPoint point)
{
    // A press on the gripper starts a drag. Capture keeps mouse moves coming when the pointer
    // leaves the strip, and m_nGripperOffset keeps the grabbed point under the pointer. The strip
    // also takes the focus so that Escape reaches PreTranslateMessage; EndTracking gives the saved
    // focus back.
    if ((m_dwStyle & FTS_XT_HSCROLL) && m_rcGripper.PtInRect(point)) {
        m_bTracking = TRUE;
        SetCapture();
        m_nGripperOffset = m_nTabAreaWidth - point.x;
        CWnd* pFocus = CWnd::GetFocus();
        m_hWndSavedFocus = pFocus ? pFocus->GetSafeHwnd() : nullptr;
        SetFocus();
        return;
    }
    // A disabled button swallows the press without reacting. An enabled one is drawn pressed at
    // once and captures the mouse so that its release is seen anywhere; the command fires in
    // OnLButtonUp.
    const int button = ButtonHitTest(point);
    if (button >= 0) {
        if (m_buttons[button].bEnabled) {
            m_buttons[button].bPressed = TRUE;
            RedrawWindow(&m_buttons[button].rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            SetCapture();
        }
        return;
    }
    const int tab = HitTest(point);
    // Clicking the selected tab does nothing. A nonzero answer to TCN_SELCHANGING keeps the old
    // selection; otherwise TCN_SELCHANGE follows the switch.
    if (tab >= 0 && tab != m_nCurSel) {
        if (Notify(TCN_SELCHANGING))
            return;  // the owner said no
        SetCurSel(tab);
        Notify(TCN_SELCHANGE);
    }
}

// Ends a gripper drag, whether from a button release or from Escape. Capture is released only if
// the strip still holds it, and the saved focus is restored only if that window still exists.
void CXTFlatTabCtrl::EndTracking()
{
    m_bTracking = FALSE;
    if (CWnd::GetCapture() == this)
        ::ReleaseCapture();
    if (m_hWndSavedFocus && ::IsWindow(m_hWndSavedFocus))
        ::SetFocus(m_hWndSavedFocus);
    m_hWndSavedFocus = nullptr;
}

void CXTFlatTabCtrl::OnLButtonUp(CPoint /*point*/)
{
    if (m_bTracking) {
        EndTracking();
        return;
    }
    // Each button that is both pressed and enabled is released and its command posted, so the
    // command runs after this message. Press flags are cleared on all buttons.
    for (int i = 0; i < m_nButtons; ++i) {
        NavButton& button = m_buttons[i];
        if (button.bPressed && button.bEnabled) {
            button.bPressed = FALSE;
            RedrawWindow(&button.rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            ::ReleaseCapture();
            PostMessage(WM_COMMAND, button.nCommand, 0);
        }
        button.bPressed = FALSE;
    }
}

void CXTFlatTabCtrl::DrawTabs(CDC* pDC)
{
    CXTFlatTabCtrlTheme* theme = GetTheme();
    // Nothing is drawn without a flat-tab theme, or when the room or the strip has no size.
    const int room = GetRoomForTabs();
    if (!theme || room <= 0 || m_rcStrip.Height() <= 0)
        return;
    const int height = m_rcStrip.Height();
    // Tabs are drawn into a bitmap exactly the size of the room, so parts scrolled out on either
    // side are cut off and cannot cover the buttons or the gripper.
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pDC, room, height);
    CBitmap* oldBitmap = memDC.SelectObject(&bitmap);
    memDC.FillSolidRect(0, 0, room, height, GetManagedColor(COLOR_BTNFACE));
    const BOOL top = (m_dwStyle & FTS_XT_TOP) != 0;
    // Tab positions are relative to the room: each tab's start less the scroll offset.
    auto draw = [&](int i) {
        const int left = TabStart(i) - m_nOffset;
        CRect rc(left, 0, left + GetTabWidth(i), height);
        theme->DrawTab(&memDC, rc, m_tabs[i].text, TabFont(i), i == m_nCurSel, top);
    };
    // Unselected tabs are drawn in order, each overlapping the one before it, and the selected tab
    // comes last.
    for (int i = 0; i < GetItemCount(); ++i) {
        if (i != m_nCurSel)
            draw(i);
    }
    if (m_nCurSel >= 0 && m_nCurSel < GetItemCount())
        draw(m_nCurSel);  // over its neighbours
    // The bitmap is copied to the spot just right of the buttons.
    pDC->BitBlt(GetButtonsWidth(), m_rcStrip.top, room, height, &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(oldBitmap);
}

void CXTFlatTabCtrl::Paint(CDC* pDC)
{
    CXTFlatTabCtrlTheme* theme = GetTheme();
    // The whole strip is filled first, which covers any space after the last tab; then come the
    // buttons, the tabs and the gripper, in that order.
    pDC->FillSolidRect(&m_rcStrip, GetManagedColor(COLOR_BTNFACE));
    if (theme) {
        for (int i = 0; i < m_nButtons; ++i) {
            const NavButton& button = m_buttons[i];
            theme->DrawButton(pDC, button.rect, button.nDirection, button.bBar, button.bPressed, button.bEnabled);
        }
    }
    DrawTabs(pDC);
    if (theme && (m_dwStyle & FTS_XT_HSCROLL))
        theme->DrawGripper(pDC, m_rcGripper);
}

BOOL CXTFlatTabCtrl::PreTranslateMessage(MSG* pMsg)
{
    // During a drag, Escape ends it at the current width, and the key goes no further.
    if (m_bTracking && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        EndTracking();
        return TRUE;
    }
    if ((m_dwStyle & FTS_XT_TOOLTIPS) && m_toolTip.GetSafeHwnd()) {
        // Only a mouse move over a tab is relayed to the tooltip; every other message seen here
        // pops it.
        int tab = -1;
        if (pMsg->message == WM_MOUSEMOVE && pMsg->hwnd == m_hWnd)
            tab = HitTest(CPoint((short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam)));
        if (tab >= 0) {
            const CString& tip = m_tabs[tab].tip;
            // The text is passed to the tooltip only when it differs from the last text set, so
            // moving within a tab, or between tabs with the same tip, sends nothing.
            if (tip != m_strShownTip) {
                m_strShownTip = tip;
                m_toolTip.UpdateTipText(tip, this);
            }
            m_toolTip.RelayEvent(pMsg);
        } else {
            m_toolTip.Pop();
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CXTFlatTabCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Mouse coordinates are read as signed shorts, so points left of or above the window stay
    // negative.
    const CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
    switch (message) {
    case WM_CREATE: {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // Only the FTS_XT_ bits of the create style are kept, and home/end buttons always bring
        // the arrows with them.
        m_dwStyle = create->style & FTS_XT_MASK;
        if (m_dwStyle & FTS_XT_HASHOMEEND)
            m_dwStyle |= FTS_XT_HASARROWS;
        m_cx = create->cx;
        m_cy = create->cy;
        // The client size replaces the window size taken from the create structure.
        CRect client;
        ::GetClientRect(m_hWnd, &client);
        m_cx = client.Width();
        m_cy = client.Height();
        if (m_dwStyle & FTS_XT_TOOLTIPS) {
            if (m_toolTip.Create(this)) {
                const char* text = FindInterfaceText(IDS_FLAT_TAB_TIP_TEXT);
                // Without a text resource, the tool still gets a fixed placeholder.
                if (!text)
                    text = "Tip text";
                AddStripTool(m_toolTip, m_hWnd, text);
                // The tool starts with the placeholder: a tab without a tip of its own must still
                // differ from it, or the placeholder is what the user sees over the tab.
                m_strShownTip = text;
                m_toolTip.Activate(TRUE);
                // Setting a maximum width lets the tooltip break long tips into lines.
                m_toolTip.SetMaxTipWidth(32767);
            }
        }
        // Buttons must exist before Layout places them. Layout must set m_rcStrip before
        // SetTabsWidth places the gripper and the bar inside it. The tab area starts at 60
        // percent.
        SetupButtons();
        Layout();
        if (m_dwStyle & FTS_XT_HSCROLL) {
            m_wndScrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 0, 0), this, kScrollBarId);
            SetTabsWidth(60, TRUE);
        }
        UpdateButtonStates();
        *pResult = 0;
        return TRUE;
    }
    case WM_SIZE:
        // The base handling runs first. Then the new size is laid out and the tab area is set
        // again from the kept percentage, so the split follows the width.
        Default();
        m_cx = LOWORD(lParam);
        m_cy = HIWORD(lParam);
        Layout();
        SetTabsWidth(m_nTabAreaPercent, TRUE);
        UpdateScrollBar();
        UpdateButtonStates();
        *pResult = 0;
        return TRUE;
    case WM_PAINT: {
        CPaintDC dc(this);
        Paint(&dc);
        *pResult = 0;
        return TRUE;
    }
    case WM_PRINTCLIENT:
        Paint(CDC::FromHandle((HDC)wParam));
        *pResult = 0;
        return TRUE;
    case WM_ERASEBKGND:
        // When there are tabs, their windows cover this area, so it is filled only for an empty
        // control. The strip is painted in WM_PAINT, and erasing is always reported as done.
        if (m_tabs.empty())
            CDC::FromHandle((HDC)wParam)->FillSolidRect(&m_rcTabWindows, GetManagedColor(COLOR_BTNFACE));
        *pResult = TRUE;
        return TRUE;
    case WM_LBUTTONDOWN:
        OnLButtonDown(point);
        *pResult = 0;
        return TRUE;
    case WM_LBUTTONDBLCLK:
        // A double click on a tab does nothing more, because its first click already selected it.
        if (ButtonHitTest(point) >= 0)
            OnLButtonDown(point);  // a double click on a button is a second press
        *pResult = 0;
        return TRUE;
    case WM_LBUTTONUP:
        OnLButtonUp(point);
        *pResult = 0;
        return TRUE;
    case WM_MOUSEMOVE:
        // Example: with an area of 240, a press at x 243 gives an offset of -3, and a move to x
        // 263 sets the width to 260.
        if (m_bTracking)
            SetTabsWidth(point.x + m_nGripperOffset, FALSE);
        break;
    case WM_CAPTURECHANGED:
        // lParam names the window taking the capture. Losing the capture to another window ends
        // the drag without restoring the focus.
        if (m_bTracking && (HWND)lParam != m_hWnd)
            m_bTracking = FALSE;
        break;
    case WM_SETCURSOR:
        if (m_bTracking || [&] {
                CPoint cursor;
                ::GetCursorPos(&cursor);
                ScreenToClient(&cursor);
                return (m_dwStyle & FTS_XT_HSCROLL) && m_rcGripper.PtInRect(cursor);
            }()) {
            // The sizing cursor shows during a drag and over the gripper. The system cursor is
            // used when the shared set has none at that place.
            HCURSOR split = XTSystemData()->hCursors[5];
            ::SetCursor(split ? split : ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32644)));  // IDC_SIZEWE
            *pResult = TRUE;
            return TRUE;
        }
        break;
    case WM_HSCROLL:
        // Only scrolling from the strip's own bar is handled; it is passed on to the selected
        // tab's window.
        if ((HWND)lParam == m_wndScrollBar.GetSafeHwnd() && lParam) {
            OnStripScroll(LOWORD(wParam), HIWORD(wParam));
            *pResult = 0;
            return TRUE;
        }
        break;
    case WM_NOTIFY:
        // When a header in a tab window changes a column, that window's horizontal range can
        // change, so the bar is updated. The message still goes on to CWnd.
        if (reinterpret_cast<NMHDR*>(lParam)->code == (UINT)kHeaderItemChanging)
            UpdateScrollBar();
        break;
    case WM_SYSCOLORCHANGE:
        // After a system colour change, the theme recomputes its metrics before the base handling
        // runs.
        if (CXTFlatTabCtrlTheme* theme = GetTheme())
            theme->RefreshMetrics();
        break;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}
