// Anchored resizing: children follow fractions of the parent's size change without drift.
#include "CXTResize.h"

#include "CWnd.h"
#include "CXTRegistryProfile.h"
#include "CXTResizeGroupBox.h"

// Moves and sizes a parent's child windows as the parent's size changes: each edge of a child
// shifts by the change times a fraction from its anchor. InitResize clears the list, records the
// parent's starting rect and optionally adds a size grip; SetControlAnchor then registers each
// child with its rect in parent client coordinates; ResizeControls applies the change since its
// previous run, keeping edges as floats. GetMinMaxInfo turns flags and recorded sizes into
// tracking limits, and the placement methods keep the window's placement under HKEY_CURRENT_USER
// as a fixed-size little-endian record.
const CXTAnchorRect XT_ANCHOR_NONE(0, 0, 0, 0);
// Fractions per edge, in the order left, top, right, bottom: RIGHT shifts a control by the whole
// width change, while STRETCH_X moves only the right edge, so a parent 50 pixels wider makes the
// control 50 pixels wider.
const CXTAnchorRect XT_ANCHOR_RIGHT(1, 0, 1, 0);
const CXTAnchorRect XT_ANCHOR_STRETCH_X(0, 0, 1, 0);
const CXTAnchorRect XT_ANCHOR_BOTTOMRIGHT(1, 1, 1, 1);

CXTAnchorRect& CXTAnchorRect::operator+=(const CXTAnchorRect& other)
{
    left += other.left;
    top += other.top;
    right += other.right;
    bottom += other.bottom;
    return *this;
}

bool CXTAnchorRect::operator==(const CXTAnchorRect& other) const
{
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
}

CXTResizeChild::CXTResizeChild(CWnd* pWnd, const CXTAnchorRect& anchor, const CXTAnchorRect& rect, BOOL bOwnsWnd)
    : m_bOwnsWnd(bOwnsWnd), m_pWnd(pWnd), m_rrcAnchor(anchor), m_rrcWindow(rect), m_rrcInitWindow(rect)
{
}

CXTResizeChild::~CXTResizeChild()
{
    // Only a wrapper that SetControlAnchor made for a window with no permanent wrapper is owned;
    // it is detached from the handle before deletion.
    if (m_bOwnsWnd && m_pWnd) {
        m_pWnd->Detach();
        delete m_pWnd;
    }
}

void CXTResizeChild::MakeGroupBoxTransparent()
{
    HWND hWnd = m_pWnd ? m_pWnd->GetSafeHwnd() : nullptr;
    if (!hWnd)
        return;
    char className[16] = {};
    ::GetClassNameA(hWnd, className, sizeof(className));
    const DWORD style = (DWORD)::GetWindowLongA(hWnd, GWL_STYLE);
    // Only a button whose type bits say group box and that has no tab stop is made transparent.
    if (lstrcmpiA(className, "Button") != 0 || (style & 0x0F) != BS_GROUPBOX || (style & WS_TABSTOP))
        return;
    if (dynamic_cast<CXTResizeGroupBox*>(m_pWnd))
        return;
    ::SetWindowLongA(hWnd, GWL_EXSTYLE, ::GetWindowLongA(hWnd, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // SWP_FRAMECHANGED above applies the changed extended style; this flag makes ResizeControls
    // invalidate the box after every pass.
    m_bTransparentGroup = TRUE;
}

CXTSizeGrip::CXTSizeGrip() : m_hCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32642))) {}  // IDC_SIZENWSE

CXTSizeGrip::~CXTSizeGrip()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CXTSizeGrip::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Over the grip's client area its sizing cursor replaces the default, and returning TRUE ends
    // cursor handling.
    if (message == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT && m_hCursor) {
        ::SetCursor(m_hCursor);
        *pResult = TRUE;
        return TRUE;
    }
    return CScrollBar::OnWndMsg(message, wParam, lParam, pResult);
}

CXTResize::CXTResize(CWnd* pWnd, UINT nFlags) : m_nFlags(nFlags), m_pWnd(pWnd) {}

CXTResize::~CXTResize()
{
    RemoveAllControls();
}

void CXTResize::RemoveAllControls()
{
    for (CXTResizeChild* item : m_arrItems)
        delete item;
    m_arrItems.clear();
}

CXTResizeChild* CXTResize::FindItem(UINT nID) const
{
    // Matches by the control ID of a live window; items whose window is gone are skipped, and the
    // first match wins.
    for (CXTResizeChild* item : m_arrItems) {
        HWND hWnd = item->m_pWnd ? item->m_pWnd->GetSafeHwnd() : nullptr;
        if (hWnd && (UINT)::GetDlgCtrlID(hWnd) == nID)
            return item;
    }
    return nullptr;
}

BOOL CXTResize::SetControlAnchor(UINT nID, HWND hWnd, const CXTAnchorRect& anchor)
{
    if (CXTResizeChild* item = FindItem(nID)) {
        item->m_rrcAnchor += anchor;
        return TRUE;
    }
    if (!hWnd && m_pWnd)
        hWnd = ::GetDlgItem(m_pWnd->GetSafeHwnd(), (int)nID);
    if (!hWnd || !::IsWindow(hWnd) || !m_pWnd)
        return FALSE;
    // A window that already has a permanent wrapper is used as is; otherwise a new wrapper is
    // attached and owned by the item.
    CWnd* pChild = CWnd::FromHandlePermanent(hWnd);
    BOOL owns = FALSE;
    if (!pChild) {
        pChild = new CWnd;
        pChild->Attach(hWnd);
        owns = TRUE;
    }
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    m_pWnd->ScreenToClient(&rc);
    auto* item = new CXTResizeChild(pChild, anchor, CXTAnchorRect(rc), owns);
    if (!(m_nFlags & xtResizeNoTransparentGroup))
        item->MakeGroupBoxTransparent();
    m_arrItems.push_back(item);
    return TRUE;
}

void CXTResize::InitResize()
{
    // Any anchors set before are dropped, so controls must be registered after this call.
    RemoveAllControls();
    if (!m_pWnd || !m_pWnd->GetSafeHwnd())
        return;
    m_pWnd->GetWindowRect(&m_rcInitWindow);
    m_rcWindow = m_rcInitWindow;
    if (!(m_nFlags & xtResizeNoMinsize))
        m_szMin = CSize(m_rcInitWindow.Width(), m_rcInitWindow.Height());
    if (!(m_nFlags & xtResizeNoClipChildren))
        m_pWnd->ModifyStyle(0, WS_CLIPCHILDREN);
    if (!(m_nFlags & xtResizeNoSizeIcon)) {
        if (!m_sizeGrip.GetSafeHwnd()) {
            CRect rc;
            m_pWnd->GetClientRect(&rc);
            // The grip sits in the client area's bottom-right corner, one pixel in, a scroll bar's
            // width and height: a 300×200 client with 17-pixel scroll bars gives left 282, top
            // 182, right 299, bottom 199.
            rc.OffsetRect(-1, -1);
            rc.left = rc.right - ::GetSystemMetrics(SM_CXVSCROLL);
            rc.top = rc.bottom - ::GetSystemMetrics(SM_CYHSCROLL);
            m_sizeGrip.Create(WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, rc, m_pWnd, kGripId);
        }
        if (m_sizeGrip.GetSafeHwnd()) {
            ::SetWindowPos(m_sizeGrip.GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            SetControlAnchor(kGripId, m_sizeGrip.GetSafeHwnd(), XT_ANCHOR_BOTTOMRIGHT);
        }
    }
}

void CXTResize::ResizeControls()
{
    if (m_arrItems.empty() || !m_pWnd || !m_pWnd->GetSafeHwnd())
        return;
    CRect window;
    m_pWnd->GetWindowRect(&window);
    // dx and dy are the change since the previous run; dxInit and dyInit are the change since
    // InitResize.
    const float dx = (float)(window.Width() - m_rcWindow.Width());
    const float dy = (float)(window.Height() - m_rcWindow.Height());
    const float dxInit = (float)(window.Width() - m_rcInitWindow.Width());
    const float dyInit = (float)(window.Height() - m_rcInitWindow.Height());

    // If deferring can't start, or fails part way, the remaining children are moved one by one
    // with SetWindowPos.
    HDWP hdwp = ::BeginDeferWindowPos((int)m_arrItems.size());
    for (CXTResizeChild* item : m_arrItems) {
        HWND hWnd = item->m_pWnd ? item->m_pWnd->GetSafeHwnd() : nullptr;
        if (!hWnd || !::IsWindow(hWnd))
            continue;
        // An item seen for the first time starts from the rect recorded when it was added and
        // takes the whole change since InitResize; afterwards it moves from its last computed rect
        // by the change since the previous run.
        const float ix = item->m_bInitialized ? dx : dxInit;
        const float iy = item->m_bInitialized ? dy : dyInit;
        const CXTAnchorRect& base = item->m_bInitialized ? item->m_rrcWindow : item->m_rrcInitWindow;
        item->m_bInitialized = TRUE;
        // Edges stay fractional and are truncated only when applied: with an anchor of 0.5 and a
        // right edge at 110, growing by 3 gives 111.5, placed at 111, and another 3 gives 113.0,
        // placed at 113.
        CXTAnchorRect next(base.left + ix * item->m_rrcAnchor.left, base.top + iy * item->m_rrcAnchor.top,
                           base.right + ix * item->m_rrcAnchor.right, base.bottom + iy * item->m_rrcAnchor.bottom);
        if (next == item->m_rrcWindow)
            continue;
        const int left = (int)next.left, top = (int)next.top;
        const int width = (int)(next.right - next.left), height = (int)(next.bottom - next.top);
        CRect present;
        ::GetWindowRect(hWnd, &present);
        m_pWnd->ScreenToClient(&present);
        // Never copy bits: a child moved while the parent grows under the grip would show
        // pixels of its earlier place that it never repaints.
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOCOPYBITS;
        if (present.left == left && present.top == top)
            flags |= SWP_NOMOVE;
        if (present.Width() == width && present.Height() == height)
            flags |= SWP_NOSIZE;
        if (hdwp)
            hdwp = ::DeferWindowPos(hdwp, hWnd, nullptr, left, top, width, height, flags);
        else
            ::SetWindowPos(hWnd, nullptr, left, top, width, height, flags);
        item->m_rrcWindow = next;  // the fractions are kept: small changes add up without drift
    }
    if (hdwp)
        ::EndDeferWindowPos(hdwp);  // also when nothing moved: the handle is released
    for (CXTResizeChild* item : m_arrItems) {
        if (item->m_bTransparentGroup && item->m_pWnd && item->m_pWnd->GetSafeHwnd())
            item->m_pWnd->Invalidate();
    }
    m_rcWindow = window;
}

void CXTResize::GetMinMaxInfo(MINMAXINFO* pMMI) const
{
    if (!m_rcInitWindow.IsRectEmpty()) {
        if (m_nFlags & xtResizeNoHorizontal) {
            pMMI->ptMaxSize.x = m_rcInitWindow.Width();
            pMMI->ptMaxTrackSize.x = m_rcInitWindow.Width();
        }
        if (m_nFlags & xtResizeNoVertical) {
            pMMI->ptMaxSize.y = m_rcInitWindow.Height();
            pMMI->ptMaxTrackSize.y = m_rcInitWindow.Height();
        }
    }
    // A zero in a minimum or maximum size leaves the system's value for that axis.
    if (m_szMin.cx)
        pMMI->ptMinTrackSize.x = m_szMin.cx;
    if (m_szMin.cy)
        pMMI->ptMinTrackSize.y = m_szMin.cy;
    if (m_szMax.cx)
        pMMI->ptMaxTrackSize.x = m_szMax.cx;
    if (m_szMax.cy)
        pMMI->ptMaxTrackSize.y = m_szMax.cy;
}

namespace {
void PutLong(BYTE* p, LONG value)
{
    const DWORD v = (DWORD)value;
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
    p[2] = (BYTE)(v >> 16);
    p[3] = (BYTE)(v >> 24);
}
LONG GetLong(const BYTE* p)
{
    return (LONG)((DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24));
}
}  // namespace

void CXTResize::PlacementToBytes(const WINDOWPLACEMENT& wp, BYTE* bytes)
{
    // Eleven 4-byte fields with the record size first, so bytes must hold 44; the normal position
    // comes last, at offset 28.
    const LONG fields[11] = {(LONG)kPlacementSize,      (LONG)wp.flags,           (LONG)wp.showCmd,
                             wp.ptMinPosition.x,        wp.ptMinPosition.y,       wp.ptMaxPosition.x,
                             wp.ptMaxPosition.y,        wp.rcNormalPosition.left, wp.rcNormalPosition.top,
                             wp.rcNormalPosition.right, wp.rcNormalPosition.bottom};
    for (int i = 0; i < 11; ++i)
        PutLong(bytes + 4 * i, fields[i]);
}

void CXTResize::PlacementFromBytes(const BYTE* bytes, WINDOWPLACEMENT& wp)
{
    wp = WINDOWPLACEMENT{};
    wp.length = sizeof(WINDOWPLACEMENT);
    // The leading size field at offset 0 is not read back; length is set from the structure
    // instead.
    wp.flags = (UINT)GetLong(bytes + 4);
    wp.showCmd = (UINT)GetLong(bytes + 8);
    wp.ptMinPosition = {GetLong(bytes + 12), GetLong(bytes + 16)};
    wp.ptMaxPosition = {GetLong(bytes + 20), GetLong(bytes + 24)};
    wp.rcNormalPosition = {GetLong(bytes + 28), GetLong(bytes + 32), GetLong(bytes + 36), GetLong(bytes + 40)};
}

BOOL CXTResize::LoadPlacement(const char* lpszSection)
{
    if (!m_pWnd || !m_pWnd->GetSafeHwnd() || !lpszSection || !*lpszSection)
        return FALSE;
    CXTRegistryProfile profile(HKEY_CURRENT_USER);
    BYTE* data = nullptr;
    UINT size = 0;
    // Reads the binary value "WindowPlacement" of the section under HKEY_CURRENT_USER; the buffer
    // is freed with delete[] below whether or not applying it succeeds.
    if (!profile.GetProfileBinary(lpszSection, "WindowPlacement", &data, &size))
        return FALSE;
    const BOOL applied = ApplyPlacementRecord(m_pWnd, data, size);
    delete[] data;
    return applied;
}

BOOL CXTResize::ReadPlacementRecord(const BYTE* pData, UINT nBytes, WINDOWPLACEMENT& wp)
{
    // Only a record of exactly kPlacementSize bytes is accepted; on refusal wp is left untouched.
    if (!pData || nBytes != kPlacementSize)
        return FALSE;
    PlacementFromBytes(pData, wp);
    return TRUE;
}

BOOL CXTResize::ApplyPlacementRecord(CWnd* pWnd, const BYTE* pData, UINT nBytes)
{
    WINDOWPLACEMENT wp;
    return pWnd && ReadPlacementRecord(pData, nBytes, wp) && pWnd->SetWindowPlacement(&wp);
}

BOOL CXTResize::SavePlacement(const char* lpszSection)
{
    if (!m_pWnd || !m_pWnd->GetSafeHwnd() || !lpszSection || !*lpszSection)
        return FALSE;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    if (!m_pWnd->GetWindowPlacement(&wp))
        return FALSE;
    BYTE bytes[kPlacementSize];
    PlacementToBytes(wp, bytes);
    CXTRegistryProfile profile(HKEY_CURRENT_USER);
    return profile.WriteProfileBinary(lpszSection, "WindowPlacement", bytes, kPlacementSize);
}
