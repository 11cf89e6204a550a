// Dock bars: rows of docked toolbars, the row a dropped bar goes into, row layout with wrapping
// and the strip the dock takes in the frame's layout.
#include "CXTPDockBar.h"

#include <algorithm>
#include <map>

#include "CDC.h"
#include "CFrameWnd.h"
#include "CXTPCommandBars.h"
#include "CXTPDockRowLayout.h"
#include "CXTPPaintManager.h"
#include "CXTPToolBar.h"
#include "CXTPToolBarDragContext.h"

IMPLEMENT_DYNAMIC(CXTPDockBar, CWnd)

BEGIN_MESSAGE_MAP(CXTPDockBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINT, OnPrint)
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// Mode bit of a bar that may shrink by hiding the controls it has no room for.
constexpr DWORD kModeHideWrap = 128;

}  // namespace

// m_arrBars holds bars with nulls as row separators, and a row is a run of bars between two nulls.
// Entry 0 is always a separator, for example [null, A, B, null, C, null] holds the rows A B and C.
// This is why RemoveCommandBar rejects index 0.
CXTPDockBar::CXTPDockBar(CXTPCommandBars* pCommandBars) : m_pCommandBars(pCommandBars)
{
    m_arrBars.push_back(nullptr);
}

// Only bars that still name this dock are cleared, because a bar that moved on already points at
// its new dock.
CXTPDockBar::~CXTPDockBar()
{
    for (CXTPToolBar* pBar : m_arrBars) {
        if (pBar && pBar->GetDockBar() == this)
            pBar->SetDockBar(nullptr);
    }
}

// The CBRS alignment bits are kept in m_dwStyle and decide the dock's side. They are stripped from
// the window style that is created.
BOOL CXTPDockBar::Create(CWnd* pParent, DWORD dwStyle, UINT nID)
{
    m_dwStyle = dwStyle & CBRS_ALL;
    const char* lpszClass = AfxRegisterWndClass(0, AfxLoadSysCursor(IDC_ARROW));
    return CWnd::Create(lpszClass, "", dwStyle & ~CBRS_ALL, CRect(0, 0, 0, 0), pParent, nID);
}

BOOL CXTPDockBar::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.style |= WS_CLIPSIBLINGS;
    return CWnd::PreCreateWindow(cs);
}

// Checks the bits in the order top, bottom, left, right, and the first one set wins.
XTPBarPosition CXTPDockBar::DockStyleToBarPosition(DWORD dwStyle)
{
    if (dwStyle & CBRS_ALIGN_TOP)
        return xtpBarTop;
    if (dwStyle & CBRS_ALIGN_BOTTOM)
        return xtpBarBottom;
    if (dwStyle & CBRS_ALIGN_LEFT)
        return xtpBarLeft;
    if (dwStyle & CBRS_ALIGN_RIGHT)
        return xtpBarRight;
    return xtpBarNone;
}

// An index out of range returns null, the same value a separator gives.
CXTPToolBar* CXTPDockBar::GetAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_arrBars[static_cast<size_t>(nIndex)] : nullptr;
}

// nIndexExcept skips one slot. This lets a bar just inserted at a new index still find its old
// entry, so the old entry can be removed.
int CXTPDockBar::FindBar(CXTPToolBar* pBar, int nIndexExcept) const
{
    for (int i = 0; i < GetCount(); i++) {
        if (i != nIndexExcept && m_arrBars[static_cast<size_t>(i)] == pBar)
            return i;
    }
    return -1;
}

// Walks back from the bar to the separator before its row, then forward to the next separator. A
// null or undocked bar gives an empty row.
std::vector<CXTPToolBar*> CXTPDockBar::GetRowBars(CXTPToolBar* pBar) const
{
    std::vector<CXTPToolBar*> arrRow;
    const int nIndex = pBar ? FindBar(pBar) : -1;
    if (nIndex < 0)
        return arrRow;
    int nFirst = nIndex;
    while (nFirst > 0 && m_arrBars[static_cast<size_t>(nFirst - 1)])
        nFirst--;
    for (int i = nFirst; i < GetCount() && m_arrBars[static_cast<size_t>(i)]; i++)
        arrRow.push_back(m_arrBars[static_cast<size_t>(i)]);
    return arrRow;
}

void CXTPDockBar::DelayFrameLayout()
{
    if (CFrameWnd* pFrame = m_hWnd ? GetParentFrame() : nullptr)
        pFrame->DelayRecalcLayout();
    else if (m_pCommandBars && m_pCommandBars->GetSite())
        m_pCommandBars->GetSite()->DelayRecalcLayout();
}

// Returns FALSE for a bar that is not here, and for index 0. For example, removing A from [null,
// A, null, B, null] leaves [null, null, B, null]. The doubled separator is then dropped, giving
// [null, B, null].
BOOL CXTPDockBar::RemoveCommandBar(CXTPToolBar* pBar, int nIndexExcept)
{
    const int nIndex = FindBar(pBar, nIndexExcept);
    if (nIndex <= 0)
        return FALSE;
    m_arrBars.erase(m_arrBars.begin() + nIndex);
    // The entry before is a separator or a bar; two separators in a row would be an empty row.
    if (!m_arrBars[static_cast<size_t>(nIndex - 1)] && nIndex < GetCount() && !m_arrBars[static_cast<size_t>(nIndex)])
        m_arrBars.erase(m_arrBars.begin() + nIndex);
    if (pBar->GetDockBar() == this)
        pBar->SetDockBar(nullptr);
    DelayFrameLayout();
    return TRUE;
}

// A bar already here is left alone when no rect is given, or when the rect equals its current
// window rect.
void CXTPDockBar::DockCommandBar(CXTPToolBar* pBar, LPCRECT lpRect)
{
    const int nOld = FindBar(pBar);
    if (nOld > 0) {
        if (!lpRect)
            return;
        CRect rcWindow;
        pBar->GetWindowRect(&rcWindow);
        if (rcWindow == *lpRect)
            return;
    }
    CXTPToolBarDragContext* pContext = pBar->GetDragContext();
    int nNew;
    if (lpRect) {
        CRect rcClient(*lpRect);
        if (m_hWnd)
            ScreenToClient(&rcClient);
        const BOOL bHorz = IsHorz();
        const int c = bHorz ? rcClient.CenterPoint().y : rcClient.CenterPoint().x;
        // Each row's far edge and the index of its separator.
        std::vector<int> arrFarEdges;
        std::vector<int> arrRowStarts;
        int nFar = 0;
        // A separator followed by a bar starts a row. Since nFar is never reset, each row's far
        // edge is the largest far edge of all visible, windowed bars up to that row, so the edges
        // only grow.
        for (int i = 0; i < GetCount(); i++) {
            CXTPToolBar* pEntry = m_arrBars[static_cast<size_t>(i)];
            if (!pEntry) {
                if (i + 1 < GetCount() && m_arrBars[static_cast<size_t>(i + 1)]) {
                    arrRowStarts.push_back(i);
                    arrFarEdges.push_back(nFar);
                }
                continue;
            }
            if (pEntry->IsVisible() && pEntry->GetSafeHwnd()) {
                CRect rcBar;
                pEntry->GetWindowRect(&rcBar);
                if (m_hWnd)
                    ScreenToClient(&rcBar);
                nFar = std::max(nFar, static_cast<int>(bHorz ? rcBar.bottom : rcBar.right));
            }
            arrFarEdges.back() = std::max(arrFarEdges.back(), nFar);
        }
        const CXTPDockRowLayout::InsertPlace place = CXTPDockRowLayout::FindInsertPlace(arrFarEdges, c);
        // A row past the known rows means a new last row. A trailing separator is added first if
        // the list ends in a bar.
        if (place.nRow >= static_cast<int>(arrRowStarts.size())) {
            if (m_arrBars.back())
                m_arrBars.push_back(nullptr);
            nNew = GetCount();
            m_arrBars.push_back(pBar);
            m_arrBars.push_back(nullptr);
        } else {
            // Otherwise the bar goes first in the chosen row. With bNewRow, a separator after it
            // turns it into a row of its own just before that row.
            nNew = arrRowStarts[static_cast<size_t>(place.nRow)] + 1;
            m_arrBars.insert(m_arrBars.begin() + nNew, pBar);
            if (place.bNewRow)
                m_arrBars.insert(m_arrBars.begin() + nNew + 1, nullptr);
        }
        if (pContext)
            pContext->m_rcMRUDockPos = rcClient;
    } else {
        if (m_arrBars.back())
            m_arrBars.push_back(nullptr);
        nNew = GetCount();
        m_arrBars.push_back(pBar);
        m_arrBars.push_back(nullptr);
        if (pContext)
            pContext->m_rcMRUDockPos.SetRectEmpty();
    }

    if (m_hWnd && pBar->GetSafeHwnd() && pBar->GetParent() != this)
        pBar->SetParent(this);
    // Any old entry is removed after the new one is in place, excluding the new index. SetDockBar
    // has to come after the removal, because RemoveCommandBar clears the dock pointer of a bar
    // that names the dock it leaves.
    CXTPDockBar* pOldDock = pBar->GetDockBar();
    if (pOldDock && pOldDock != this)
        pOldDock->RemoveCommandBar(pBar);
    else
        RemoveCommandBar(pBar, nNew);
    pBar->SetDockBar(this);
    NormalizeRows();
    DelayFrameLayout();
}

// Gives every stretched bar a row of its own, inserting a separator before and after it where a
// bar stands next to it. The loop starts at 1 because entry 0 is a separator.
void CXTPDockBar::NormalizeRows()
{
    for (int i = 1; i < GetCount(); i++) {
        CXTPToolBar* pBar = m_arrBars[static_cast<size_t>(i)];
        if (!pBar || !(pBar->GetFlags() & xtpFlagStretched))
            continue;
        if (m_arrBars[static_cast<size_t>(i - 1)]) {
            m_arrBars.insert(m_arrBars.begin() + i, nullptr);
            i++;
        }
        if (i + 1 >= GetCount() || m_arrBars[static_cast<size_t>(i + 1)])
            m_arrBars.insert(m_arrBars.begin() + i + 1, nullptr);
    }
}

// Horizontal docks give LM_HORZ | LM_HORZDOCK. Stretched bars add LM_STRETCH. Hide-wrap bars add
// kModeHideWrap, except in full customize mode; quick customize mode still adds it.
DWORD CXTPDockBar::GetDockMode(CXTPToolBar* pBar) const
{
    DWORD dwMode = IsHorz() ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK;
    if (pBar->GetFlags() & xtpFlagStretched)
        dwMode |= LM_STRETCH;
    if (pBar->GetFlags() & xtpFlagHideWrap) {
        const BOOL bCustomizing =
            m_pCommandBars && m_pCommandBars->IsCustomizeMode() && !m_pCommandBars->IsQuickCustomizeMode();
        if (!bCustomizing)
            dwMode |= kModeHideWrap;
    }
    return dwMode;
}

// Lays out the row that starts at nFirst and returns its thickness across the dock. Sizes are
// turned so that cx runs along the row. When the row layout picks a bar to wrap, that bar moves to
// a row of its own right after this one, and this row is laid out again. CalcDockBarLayout reaches
// that new row later, because its loop reads GetCount afresh.
int CXTPDockBar::LayoutRow(int nFirst, int nLength, int nOffset, AFX_SIZEPARENTPARAMS* pBarLayout, int& nRowLength)
{
    const BOOL bHorz = IsHorz();
    // A bar is measured once for the length, and once for its least length, however often
    // the row is laid out again after wrapping.
    std::map<CXTPToolBar*, CSize> measured;
    std::map<CXTPToolBar*, int> least;
    for (;;) {
        std::vector<XTPDockRowItem> items;
        std::vector<CSize> sizes(static_cast<size_t>(GetCount()));
        for (int i = nFirst; i < GetCount() && m_arrBars[static_cast<size_t>(i)]; i++) {
            CXTPToolBar* pBar = m_arrBars[static_cast<size_t>(i)];
            if (!pBar->IsVisible())
                continue;
            auto it = measured.find(pBar);
            if (it == measured.end()) {
                CSize sz = pBar->CalcDockingLayout(nLength, GetDockMode(pBar));
                it = measured.emplace(pBar, bHorz ? sz : CSize(sz.cy, sz.cx)).first;
            }
            const CSize sz = it->second;
            sizes[static_cast<size_t>(i)] = sz;
            XTPDockRowItem item;
            item.nOrder = i;
            const CXTPToolBarDragContext* pContext = pBar->GetDragContext();
            item.nMRULeft = pContext ? (bHorz ? pContext->m_rcMRUDockPos.left : pContext->m_rcMRUDockPos.top) : 0;
            item.nWidth = sz.cx;
            items.push_back(item);
        }
        // The callback gives -1 for a bar that cannot shrink. For a hide-wrap bar it gives its
        // length when laid out at 1, that is, its least length.
        const int nWrap = CXTPDockRowLayout::LayoutRow(items, nLength, [this, &least](const XTPDockRowItem& item) {
            CXTPToolBar* pBar = m_arrBars[static_cast<size_t>(item.nOrder)];
            const DWORD dwMode = GetDockMode(pBar);
            if (!(dwMode & kModeHideWrap))
                return -1;
            auto it = least.find(pBar);
            if (it == least.end()) {
                CSize sz = pBar->CalcDockingLayout(1, dwMode);
                it = least.emplace(pBar, static_cast<int>(IsHorz() ? sz.cx : sz.cy)).first;
            }
            return it->second;
        });
        if (nWrap >= 0) {
            // The bar goes into a new row after this one, which is laid out again without it.
            CXTPToolBar* pBar = m_arrBars[static_cast<size_t>(nWrap)];
            m_arrBars.erase(m_arrBars.begin() + nWrap);
            int nEnd = nFirst;
            while (nEnd < GetCount() && m_arrBars[static_cast<size_t>(nEnd)])
                nEnd++;
            // When the row is the last and has no trailing separator, one is added before the
            // wrapped bar goes after it.
            if (nEnd == GetCount())
                m_arrBars.push_back(nullptr);
            m_arrBars.insert(m_arrBars.begin() + nEnd + 1, pBar);
            if (nEnd + 2 >= GetCount() || m_arrBars[static_cast<size_t>(nEnd + 2)])
                m_arrBars.insert(m_arrBars.begin() + nEnd + 2, nullptr);
            continue;
        }

        int nThickness = 0;
        // The row's length is the right end of the last item, and its thickness is the largest
        // cross size among its visible bars.
        nRowLength = items.empty() ? 0 : items.back().nRight;
        for (const XTPDockRowItem& item : items)
            nThickness = std::max(nThickness, static_cast<int>(sizes[static_cast<size_t>(item.nOrder)].cy));
        // Without a deferred-move batch the row is only measured and no bar moves.
        if (!pBarLayout || !pBarLayout->hDWP)
            return nThickness;
        for (const XTPDockRowItem& item : items) {
            CXTPToolBar* pBar = m_arrBars[static_cast<size_t>(item.nOrder)];
            // The rect is built in row terms and swapped for a vertical dock. For example, an item
            // from 0 to 100 at offset 20 with thickness 24 gives (0, 20, 100, 44), which becomes
            // (20, 0, 44, 100).
            CRect rc(item.nLeft, nOffset, item.nRight, nOffset + sizes[static_cast<size_t>(item.nOrder)].cy);
            if (!bHorz)
                rc = CRect(rc.top, rc.left, rc.bottom, rc.right);
            CRect rcOld;
            ::GetWindowRect(pBar->GetSafeHwnd(), &rcOld);
            // Each bar commits its layout at the final length it was given before it is moved.
            pBar->CalcDockingLayout(item.nRight - item.nLeft, GetDockMode(pBar) | LM_COMMIT);
            AfxRepositionWindow(pBarLayout, pBar->GetSafeHwnd(), &rc);
            pBar->m_barPosition = GetPosition();
            if (CXTPToolBarDragContext* pContext = pBar->GetDragContext()) {
                pContext->m_nMRUDockPosition = GetPosition();
                pContext->m_rcMRUDockPos = rc;
            }
            // A bar that only moved keeps its picture; its controls repaint it when they move.
            if (rcOld.Size() != rc.Size())
                pBar->Invalidate(FALSE);
        }
        return nThickness;
    }
}

// Rows are stacked from offset 0, and each row starts at a separator followed by a bar. The
// result's cross size is the sum of the row thicknesses. Its size along the dock is the longest
// row, or 32767 with LM_STRETCH, which OnSizeParent then clips to the space it has.
CSize CXTPDockBar::CalcDockBarLayout(int nLength, DWORD dwMode, AFX_SIZEPARENTPARAMS* pLayout)
{
    const BOOL bHorz = IsHorz();
    CSize size(0, 0);
    if (dwMode & LM_STRETCH)
        size = bHorz ? CSize(32767, 0) : CSize(0, 32767);
    // The bars are the dock's children: they move in a batch of their own.
    AFX_SIZEPARENTPARAMS barLayout{};
    // The batch is made only when the caller batches too. Otherwise barLayout.hDWP stays null and
    // the rows are only measured.
    if (pLayout && pLayout->hDWP)
        barLayout.hDWP = ::BeginDeferWindowPos(GetCount());
    int nOffset = 0;
    int nLongest = 0;
    for (int i = 0; i < GetCount(); i++) {
        if (m_arrBars[static_cast<size_t>(i)] || i + 1 >= GetCount() || !m_arrBars[static_cast<size_t>(i + 1)])
            continue;
        int nRowLength = 0;
        nOffset += LayoutRow(i + 1, nLength, nOffset, &barLayout, nRowLength);
        nLongest = std::max(nLongest, nRowLength);
    }
    if (barLayout.hDWP)
        ::EndDeferWindowPos(barLayout.hDWP);
    if (bHorz) {
        size.cy = nOffset;
        size.cx = std::max(static_cast<int>(size.cx), nLongest);
    } else {
        size.cx = nOffset;
        size.cy = std::max(static_cast<int>(size.cy), nLongest);
    }
    return size;
}

LRESULT CXTPDockBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* pLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // A hidden dock takes no space from the frame.
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    const BOOL bHorz = IsHorz();
    DWORD dwMode = pLayout->bStretch ? LM_STRETCH : 0;
    if ((m_dwStyle & 4) && (m_dwStyle & 1))
        dwMode |= LM_HORZ | LM_MRUWIDTH;
    else
        dwMode |= bHorz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK;

    CRect rect(pLayout->rect);
    CSize size = CalcDockBarLayout(bHorz ? rect.Width() : rect.Height(), dwMode, pLayout);
    // The dock is clipped to the space left. For example, a top dock in a rect with top 0 and
    // height 600 that needs 52 takes 0 to 52, and the rect left for the others starts at 52.
    size.cx = std::min(static_cast<int>(size.cx), rect.Width());
    size.cy = std::min(static_cast<int>(size.cy), rect.Height());
    if (bHorz) {
        pLayout->sizeTotal.cy += size.cy;
        pLayout->sizeTotal.cx = std::max(pLayout->sizeTotal.cx, size.cx);
        if (m_dwStyle & CBRS_ALIGN_TOP) {
            rect.bottom = rect.top + size.cy;
            pLayout->rect.top += size.cy;
        } else {
            rect.top = rect.bottom - size.cy;
            pLayout->rect.bottom -= size.cy;
        }
    } else {
        pLayout->sizeTotal.cx += size.cx;
        pLayout->sizeTotal.cy = std::max(pLayout->sizeTotal.cy, size.cy);
        if (m_dwStyle & CBRS_ALIGN_LEFT) {
            rect.right = rect.left + size.cx;
            pLayout->rect.left += size.cx;
        } else {
            rect.left = rect.right - size.cx;
            pLayout->rect.right -= size.cx;
        }
    }
    // The dock moves only inside the frame's batch, and then repaints its background.
    if (pLayout->hDWP) {
        AfxRepositionWindow(pLayout, m_hWnd, &rect);
        Invalidate(FALSE);
    }
    return 0;
}

void CXTPDockBar::OnPaint()
{
    CPaintDC dc(this);
    // Uses the host's paint manager, or the current one when the dock has no host.
    CXTPPaintManager* pPaintManager = m_pCommandBars ? m_pCommandBars->GetPaintManager() : CXTPPaintManager::Current();
    pPaintManager->FillCommandBarEntry(&dc, this);
}

LRESULT CXTPDockBar::OnPrint(WPARAM wParam, LPARAM lParam)
{
    HDC hDC = reinterpret_cast<HDC>(wParam);
    CXTPPaintManager* pPaintManager = m_pCommandBars ? m_pCommandBars->GetPaintManager() : CXTPPaintManager::Current();
    pPaintManager->FillCommandBarEntry(CDC::FromHandle(hDC), this);
    // Each visible child is printed into the same DC with the viewport origin moved to the child's
    // position, and the origin is set back after each child.
    if (lParam & PRF_CHILDREN) {
        for (HWND hChild = ::GetTopWindow(m_hWnd); hChild; hChild = ::GetNextWindow(hChild, GW_HWNDNEXT)) {
            if (!::IsWindowVisible(hChild))
                continue;
            CRect rcChild;
            ::GetWindowRect(hChild, &rcChild);
            ScreenToClient(&rcChild);
            POINT ptOld;
            ::OffsetViewportOrgEx(hDC, rcChild.left, rcChild.top, &ptOld);
            ::SendMessageA(hChild, WM_PRINT, wParam, lParam);
            ::SetViewportOrgEx(hDC, ptOld.x, ptOld.y, nullptr);
        }
    }
    return 1;
}

void CXTPDockBar::OnRButtonDown(UINT /*nFlags*/, CPoint point)
{
    // Beside the bars: the menu of the toolbars to show or hide.
    if (!m_pCommandBars)
        return;
    // The point is turned from client into screen coordinates before it is passed to ContextMenu.
    ClientToScreen(&point);
    m_pCommandBars->ContextMenu(point);
}

// Inserts a bar, or a null separator, at an index clamped to 0 through the count. A bar is first
// taken out of its old dock, which may be this one, so indices can shift before the insert.
// Separators are not tidied here.
void CXTPDockBar::PlaceBarAt(int nIndex, CXTPToolBar* pBar)
{
    if (pBar) {
        if (pBar->GetSafeHwnd() && m_hWnd && ::GetParent(pBar->GetSafeHwnd()) != m_hWnd)
            ::SetParent(pBar->GetSafeHwnd(), m_hWnd);
        if (CXTPDockBar* pOld = pBar->GetDockBar())
            pOld->RemoveCommandBar(pBar);
        pBar->SetDockBar(this);
        pBar->m_barPosition = GetPosition();
    }
    nIndex = std::max(0, std::min(nIndex, GetCount()));
    m_arrBars.insert(m_arrBars.begin() + nIndex, pBar);
}

// Drops the second of any two adjacent separators. For example, [null, null, A, null, null]
// becomes [null, A, null], and the leading separator stays.
void CXTPDockBar::CollapseSeparators()
{
    for (size_t i = 1; i < m_arrBars.size();) {
        if (!m_arrBars[i] && !m_arrBars[i - 1])
            m_arrBars.erase(m_arrBars.begin() + static_cast<std::ptrdiff_t>(i));
        else
            i++;
    }
}
