// Popup shadows: strip windows beside their owner, their layered picture, and their list.
#include "CXTPShadowManager.h"

#include <algorithm>

#include "CDC.h"
#include "CXTPColorManager.h"
#include "CXTPCommandBar.h"
#include "CXTPControl.h"
#include "CXTPPaintManager.h"
#include "CXTPWindowHookTable.h"

// Size changes rebuild the layered picture, paint fills the window when it is not layered, and the
// hit test lets the mouse fall through to whatever lies under the shadow.
BEGIN_MESSAGE_MAP(CXTPShadowWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

namespace {

// The fade spans four pixels across the strip and four at each end along it; in a thicker window,
// pixels beyond them get alpha 0.
const int kStrip = 4;  // the picture's strip, whatever the window's thickness

// A command bar's shadow takes that bar's shadow colour; any other owner falls back to the
// XTPPaintManager() painter.
CXTPPaintManager* PaintManagerOf(CWnd* pOwner)
{
    auto* pBar = dynamic_cast<CXTPCommandBar*>(pOwner);
    return pBar ? pBar->GetPaintManager() : XTPPaintManager();
}

// Packs nAlpha into the top byte and each colour channel, scaled by dFactor, into the lower three;
// with the factors used here (at most 0.05*4*4 = 0.8 or 0.25*4 = 1.0) every channel stays within
// its byte.
DWORD ShadowPixel(COLORREF clr, int nAlpha, double dFactor)
{
    auto channel = [&](int nValue) { return static_cast<DWORD>(static_cast<int>(nValue * dFactor)); };
    return (static_cast<DWORD>(nAlpha) << 24) | (channel(GetRValue(clr)) << 16) | (channel(GetGValue(clr)) << 8) |
           channel(GetBValue(clr));
}

}  // namespace

CXTPShadowManager* XTPShadowManager()
{
    // The subclass table is made first so that it outlives the manager, which leaves it at exit.
    XTPWindowHookTable();
    static CXTPShadowManager manager;
    return &manager;
}

// Only records its settings; the window itself is made later by CreateShadow through CreateEx.
CXTPShadowWnd::CXTPShadowWnd(CXTPShadowManager* pManager, BOOL bBottom, BOOL bLight, CWnd* pOwner)
    : m_pManager(pManager), m_bBottom(bBottom), m_bLight(bLight), m_pOwnerWnd(pOwner)
{
}

// Fills a top-down cx-by-cy buffer: i is how near the pixel lies to the owner (4 at its edge, 0
// from four pixels out), j how near it lies to an end of the strip, and k doubles the alpha of
// dark shadows.
void CXTPShadowWnd::ComputePixels(DWORD* pPixels, int cx, int cy, BOOL bBottom, COLORREF clrShadow, BOOL bLight)
{
    const int k = bLight ? 1 : 2;
    const int nLength = bBottom ? cx : cy;
    for (int y = 0; y < cy; y++) {
        for (int x = 0; x < cx; x++) {
            int nAcross = bBottom ? y : x;  // 0 next to the owner
            int nAlong = bBottom ? x : y;
            int i = nAcross < kStrip ? kStrip - nAcross : 0;
            // Distance into the strip from its nearer end: 1 at the outermost pixel.
            int j = nAlong < kStrip ? nAlong + 1 : (nLength - nAlong <= kStrip ? nLength - nAlong : 0);
            DWORD dwPixel = 0;
            // Light bottom strip 100 wide: pixel (50,0) has i=4, j=0, so alpha 60 and factor 1.0;
            // (50,3) gets alpha 15 and factor 0.25; corner (0,0) has j=1, so alpha 12 and factor
            // 0.2, which tapers the ends.
            if (i > 0 && j > 0)
                dwPixel = ShadowPixel(clrShadow, 3 * k * i * j, 0.05 * i * j);
            else if (i > 0)
                dwPixel = ShadowPixel(clrShadow, 15 * k * i, i * 0.25);
            pPixels[y * cx + x] = dwPixel;
        }
    }
}

// Runs as a hook on the owner's window, set by CreateShadow. It mirrors the owner's showing and
// hiding without activating, and on the owner's destruction it detaches itself. It answers 0 for
// every message.
int CXTPShadowWnd::OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& /*lParam*/,
                                 LRESULT& /*lResult*/)
{
    if (nMessage == WM_SHOWWINDOW) {
        if (m_hWnd)
            ::ShowWindow(m_hWnd, wParam ? SW_SHOWNA : SW_HIDE);
    } else if (nMessage == WM_DESTROY) {
        // Unhooking comes first because RemoveOne deletes this object; after that call no member
        // is touched.
        XTPWindowHookTable()->RemoveHook(hWnd, this);
        m_pManager->RemoveOne(this);
    }
    return 0;
}

// Only a layered window needs a picture. Empty sizes and shadows whose owner was already cleared
// are skipped.
void CXTPShadowWnd::OnSize(UINT /*nType*/, int cx, int cy)
{
    if (m_pManager->IsLayered() && cx > 0 && cy > 0 && m_pOwnerWnd)
        UpdateLayeredPicture(cx, cy);
}

// Builds a 32-bit DIB section, fills it with ComputePixels and hands it to UpdateLayeredWindow
// through the manager. Each DC and bitmap is released before return, whether or not the bitmap was
// made.
void CXTPShadowWnd::UpdateLayeredPicture(int cx, int cy)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    // A negative height makes row 0 the top row, so the y of ComputePixels matches the screen's y.
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HDC hdcScreen = ::GetDC(nullptr);
    HBITMAP hBitmap = ::CreateDIBSection(hdcScreen, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hBitmap && pBits) {
        ComputePixels(static_cast<DWORD*>(pBits), cx, cy, m_bBottom, PaintManagerOf(m_pOwnerWnd)->m_clrShadowFactor,
                      m_bLight);
        HDC hdcMem = ::CreateCompatibleDC(hdcScreen);
        HGDIOBJ hOld = ::SelectObject(hdcMem, hBitmap);
        m_pManager->UpdateLayered(m_hWnd, hdcMem, SIZE{cx, cy}, POINT{0, 0});
        ::SelectObject(hdcMem, hOld);
        ::DeleteDC(hdcMem);
    }
    if (hBitmap)
        ::DeleteObject(hBitmap);
    ::ReleaseDC(nullptr, hdcScreen);
}

// A layered window shows the picture given to UpdateLayeredWindow, so black here is only a filler;
// otherwise the whole shadow is a solid block of the button-shadow colour.
void CXTPShadowWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, m_pManager->IsLayered() ? RGB(0, 0, 0) : GetManagedColor(COLOR_BTNSHADOW));
}

LRESULT CXTPShadowWnd::OnNcHitTest(CPoint /*point*/)
{
    return HTTRANSPARENT;
}

// UpdateLayeredWindow is looked up at run time; when USER32 lacks it the pointer stays null and
// UpdateLayered returns FALSE.
CXTPShadowManager::CXTPShadowManager()
{
    m_pfnUpdateLayeredWindow = reinterpret_cast<PFNUPDATELAYEREDWINDOW>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("USER32"), "UpdateLayeredWindow")));
}

// Passing FALSE forces the non-layered path by dropping the looked-up function.
CXTPShadowManager::CXTPShadowManager(BOOL bLayered) : CXTPShadowManager()
{
    if (!bLayered)
        m_pfnUpdateLayeredWindow = nullptr;
}

// Takes from the back each time; RemoveOne erases that entry and deletes it, so the list shrinks
// by one per pass until it is empty.
CXTPShadowManager::~CXTPShadowManager()
{
    while (!m_arrShadows.empty()) {
        CXTPShadowWnd* pShadow = m_arrShadows.back();
        if (pShadow->GetOwnerWnd() && pShadow->GetOwnerWnd()->GetSafeHwnd())
            XTPWindowHookTable()->RemoveHook(pShadow->GetOwnerWnd()->GetSafeHwnd(), pShadow);
        RemoveOne(pShadow);
    }
}

// A constant alpha of 255 with AC_SRC_ALPHA lets the per-pixel alpha of the picture alone set the
// transparency; the null position keeps the window where SetWindowPos put it.
BOOL CXTPShadowManager::UpdateLayered(HWND hWnd, HDC hdcSrc, SIZE size, POINT ptSrc)
{
    if (!m_pfnUpdateLayeredWindow)
        return FALSE;
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return m_pfnUpdateLayeredWindow(hWnd, nullptr, nullptr, &size, hdcSrc, &ptSrc, 0, &blend, ULW_ALPHA);
}

// Dark shadows appear only when windows can be layered and the system's drop-shadow setting is on;
// light shadows from flat-toolbar painters appear either way. Customize mode gets none.
void CXTPShadowManager::SetShadow(CXTPCommandBar* pBar, CRect rcExclude)
{
    if (!pBar || !pBar->GetSafeHwnd() || pBar->IsCustomizeMode())
        return;
    BOOL bLight = pBar->GetPaintManager()->IsFlatToolBar();
    BOOL bSystem = FALSE;
    ::SystemParametersInfoA(SPI_GETDROPSHADOW, 0, &bSystem, 0);
    if (!bLight && !(IsLayered() && bSystem))
        return;
    CRect rcOwner;
    pBar->GetWindowRect(&rcOwner);
    CreateShadow(TRUE, rcOwner, rcExclude, pBar, bLight);
    CreateShadow(FALSE, rcOwner, rcExclude, pBar, bLight);
}

// Puts light shadows around the control's rectangle in screen coordinates, owned by the popup it
// opens, so they are hidden and removed together with that popup.
void CXTPShadowManager::SetShadow(CXTPControl* pControl)
{
    CXTPCommandBar* pParent = pControl ? pControl->GetParent() : nullptr;
    CXTPCommandBar* pPopup = pControl ? pControl->GetCommandBar() : nullptr;
    if (!pParent || !pParent->GetSafeHwnd() || !pPopup || pControl->IsCustomizeMode())
        return;
    BOOL bLight = pParent->GetPaintManager()->IsFlatToolBar();
    if (!bLight)
        return;
    CRect rcControl = pControl->GetRect();
    pParent->ClientToScreen(&rcControl);
    CreateShadow(TRUE, rcControl, CRect(0, 0, 0, 0), pPopup, bLight);
    CreateShadow(FALSE, rcControl, CRect(0, 0, 0, 0), pPopup, bLight);
}

// With thickness d of 4 and owner (100,100,200,300): the bottom strip is (104,300,204,304),
// shifted right by d, and the right strip is (200,104,204,300), starting d below the top.
void CXTPShadowManager::CreateShadow(BOOL bBottom, CRect rcOwner, CRect rcExclude, CWnd* pOwner, BOOL bLight)
{
    const int d = GetThickness();
    auto* pShadow = new CXTPShadowWnd(this, bBottom, bLight, pOwner);
    const char* lpszClass = AfxRegisterWndClass(0, AfxLoadSysCursor(IDC_ARROW));
    DWORD dwExStyle = IsLayered() ? (WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST) : (WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    if (!pShadow->CreateEx(dwExStyle, lpszClass, "", WS_POPUP, 0, 0, 0, 0, ::GetDesktopWindow(), nullptr)) {
        delete pShadow;
        return;
    }
    ::SetWindowRgn(pShadow->m_hWnd, nullptr, FALSE);

    CRect rc = bBottom ? CRect(rcOwner.left + d, rcOwner.bottom, rcOwner.right + d, rcOwner.bottom + d)
                       : CRect(rcOwner.right, rcOwner.top + d, rcOwner.right + d, rcOwner.bottom);
    // Adjoining shadows of the other orientation keep their place; this one stops where they start.
    for (CXTPShadowWnd* pOther : m_arrShadows) {
        if (pOther->IsBottom() == bBottom)
            continue;
        CRect rcOther;
        pOther->GetWindowRect(&rcOther);
        CRect rcCommon;
        if (!rcCommon.IntersectRect(rc, rcOther))
            continue;
        // A bottom strip whose overlap begins past its left edge is cut short at the overlap;
        // otherwise it starts where the overlap ends. The right strip is handled the same way
        // vertically.
        if (bBottom) {
            if (rcCommon.left > rc.left)
                rc.right = rcCommon.left;
            else
                rc.left = rcCommon.right;
        } else {
            if (rcCommon.top > rc.top)
                rc.bottom = rcCommon.top;
            else
                rc.top = rcCommon.bottom;
        }
    }
    // Moved and sized before the region is built, because the region is in window coordinates
    // taken from rc.
    pShadow->SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                          SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    // Listed before the cuts below, so this shadow's own owner is among the windows cut out of it.
    m_arrShadows.push_back(pShadow);

    // The region leaves out the button the popup hangs from (light shadows) and every owner.
    HRGN hRgn = ::CreateRectRgn(0, 0, rc.Width(), rc.Height());
    BOOL bCut = FALSE;
    // Turns the overlap into coordinates relative to the shadow and subtracts it from the region;
    // bCut records that at least one cut happened.
    auto cut = [&](CRect rcCut) {
        CRect rcCommon;
        if (rcCut.IsRectEmpty() || !rcCommon.IntersectRect(rc, rcCut))
            return;
        rcCommon.OffsetRect(-rc.left, -rc.top);
        HRGN hCut = ::CreateRectRgnIndirect(&rcCommon);
        ::CombineRgn(hRgn, hRgn, hCut, RGN_DIFF);
        ::DeleteObject(hCut);
        bCut = TRUE;
    };
    if (bLight)
        cut(rcExclude);
    for (CXTPShadowWnd* pOther : m_arrShadows) {
        CWnd* pOtherOwner = pOther->GetOwnerWnd();
        if (pOtherOwner && pOtherOwner->GetSafeHwnd()) {
            CRect rcOwnerWnd;
            pOtherOwner->GetWindowRect(&rcOwnerWnd);
            cut(rcOwnerWnd);
        }
    }
    // After a successful SetWindowRgn the system owns the region, so only an unused region is
    // deleted here.
    if (bCut)
        ::SetWindowRgn(pShadow->m_hWnd, hRgn, FALSE);
    else
        ::DeleteObject(hRgn);

    ::SetWindowPos(pShadow->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The hook routes the owner's show, hide and destroy messages to the shadow's OnHookMessage.
    if (pOwner && pOwner->GetSafeHwnd())
        XTPWindowHookTable()->SetHook(pOwner->GetSafeHwnd(), pShadow);
}

// Walks a copy because RemoveOne erases from m_arrShadows while the loop runs.
void CXTPShadowManager::RemoveShadow(CWnd* pOwner)
{
    std::vector<CXTPShadowWnd*> arrShadows = m_arrShadows;
    for (CXTPShadowWnd* pShadow : arrShadows) {
        if (pShadow->GetOwnerWnd() != pOwner)
            continue;
        if (pOwner && pOwner->GetSafeHwnd())
            XTPWindowHookTable()->RemoveHook(pOwner->GetSafeHwnd(), pShadow);
        RemoveOne(pShadow);
    }
}

// A pointer not in the list is ignored. The window is hidden and detached from its owner before it
// is erased, destroyed and deleted, and the list's storage is freed once it is empty.
void CXTPShadowManager::RemoveOne(CXTPShadowWnd* pShadow)
{
    auto it = std::find(m_arrShadows.begin(), m_arrShadows.end(), pShadow);
    if (it == m_arrShadows.end())
        return;
    if (pShadow->GetSafeHwnd())
        pShadow->ShowWindow(SW_HIDE);
    pShadow->ClearOwner();
    m_arrShadows.erase(it);
    if (m_arrShadows.empty())
        m_arrShadows.shrink_to_fit();
    if (pShadow->GetSafeHwnd())
        pShadow->DestroyWindow();
    delete pShadow;
}
