// The popup bar: opening beside its owner, placement on the screen, column layout, rarely used
// commands, scrolling, closing; and the popup toolbar.
#include "CArchive.h"
#include "CXTPPopupBar.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "CDC.h"
#include "CFrameWnd.h"
#include "CXTPCommandBars.h"
#include "CXTPCommandBarsOptions.h"
#include "CXTPControl.h"
#include "CXTPControlButton.h"
#include "CXTPControlPopup.h"
#include "CXTPControls.h"
#include "CXTPDrawHelpers.h"
#include "CXTPHookManager.h"
#include "CXTPHoldRef.h"
#include "CXTPMenuSound.h"
#include "CXTPPaintManager.h"
#include "CXTPPropExchange.h"
#include "CXTPShadowManager.h"
#include "CXTPShortcutManager.h"
#include "CXTPToolBar.h"
#include "CXTPTrackingLoop.h"

IMPLEMENT_SERIAL(CXTPPopupBar, CXTPCommandBar, VERSIONABLE_SCHEMA | 0x11)
IMPLEMENT_SERIAL(CXTPPopupToolBar, CXTPPopupBar, VERSIONABLE_SCHEMA | 0x11)

BEGIN_MESSAGE_MAP(CXTPPopupBar, CXTPCommandBar)
    ON_WM_MOUSEMOVE()
    ON_WM_DESTROY()
    ON_WM_MOUSEACTIVATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
END_MESSAGE_MAP()

double CXTPPopupBar::m_dMaxWidthDivisor = 1.0 / 3.0;

namespace {

const UINT kTimerScrollDown = 5001;
const UINT kTimerScrollUp = 5002;
const UINT kTimerTearOffGrip = 5003;
// How far the cursor may leave the grip before the controls come off, and where the torn-off
// toolbar's top stays above the cursor.
const int kTearOffStayZone = 10;
const int kTearOffAboveCursor = 10;

// The expand button at the bottom of a popup menu: executing it shows the rarely used commands.
class CXTPExpandMenuButton : public CXTPControlButton {
public:
    void Execute() override
    {
        if (auto* pPopup = dynamic_cast<CXTPPopupBar*>(m_pParent))
            pPopup->ExpandBar();
    }
    // The theme draws the entry; the caption is its tooltip.
    void Draw(CDC* pDC) override
    {
        GetPaintManager()->DrawSpecialControl(pDC, xtpButtonExpandMenu, this, m_pParent, TRUE, nullptr);
    }
    void OnMouseHover() override
    {
        CXTPCommandBars* pCommandBars = GetCommandBarsOfParent();
        if (pCommandBars && pCommandBars->IsShowFullAfterDelay())
            Execute();
    }
};

}  // namespace

CXTPPopupBar::CXTPPopupBar()
{
    m_barType = xtpBarTypePopup;
    m_barPosition = xtpBarPopup;
}

CXTPPopupBar::~CXTPPopupBar()
{
    if (m_hWnd)
        XTPShadowManager()->RemoveShadow(this);
}

CXTPPopupBar* CXTPPopupBar::CreatePopupBar(CXTPCommandBars* pCommandBars)
{
    auto* pPopup = static_cast<CXTPPopupBar*>(RUNTIME_CLASS(CXTPPopupBar)->CreateObject());
    pPopup->SetCommandBars(pCommandBars);
    return pPopup;
}

CXTPCommandBar* CXTPPopupBar::GetParentBar() const
{
    return m_pControlPopup ? m_pControlPopup->GetParent() : nullptr;
}

void CXTPPopupBar::CreatePopupWindow()
{
    CWnd* pSite = GetSite();
    DWORD dwExStyle = WS_EX_TOOLWINDOW;
    if (pSite && pSite->GetSafeHwnd() && (pSite->GetExStyle() & WS_EX_LAYOUTRTL))
        dwExStyle |= WS_EX_LAYOUTRTL;
    const char* lpszClass = AfxRegisterWndClass(CS_DBLCLKS, AfxLoadSysCursor(IDC_ARROW));
    if (!CreateEx(dwExStyle, lpszClass, "", WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0, nullptr,
                  nullptr))
        return;
    if (pSite && pSite->GetSafeHwnd())
        CWnd::SetOwner(pSite);
}

BOOL CXTPPopupBar::Popup(int x, int y, LPCRECT rcExclude)
{
    // rcExclude is the screen rectangle the popup must keep clear of. A null one leaves
    // m_rcExclude empty, so UpdateLocation takes the work area from the cursor's monitor. With no
    // control given, UpdateFlags returns early and this point and the current m_popupFlags stand.
    m_ptPopup = CPoint(x, y);
    m_rcExclude = rcExclude ? CRect(*rcExclude) : CRect(0, 0, 0, 0);
    return Popup(nullptr, FALSE);
}

BOOL CXTPPopupBar::Popup(CXTPControl* pControlPopup, BOOL bSelectFirst)
{
    // A control that is not a CXTPControlPopup leaves m_pControlPopup null, which makes
    // GetParentBar null and skips all parent handling below.
    m_pControlPopup = dynamic_cast<CXTPControlPopup*>(pControlPopup);
    if (!m_hWnd)
        CreatePopupWindow();
    if (!m_hWnd)
        return FALSE;

    CHoldRef hold(this);
    // Redraw stays locked through layout, tracking and animation, so no half-made state is
    // painted. The count is lowered by hand at the end, and the window is invalidated only when no
    // outer lock remains.
    LockRedraw();
    CWnd* pSite = GetOwnerSite();
    // The site hears of the popup before anything is measured, so controls it adds or changes are
    // laid out. m_bNoNotify suppresses both this message and the closing one sent in
    // SetTrackingMode.
    if (pSite && pSite->GetSafeHwnd() && !m_bNoNotify)
        pSite->SendMessage(WM_CMDBARS_INITPOPUP, 0, reinterpret_cast<LPARAM>(this));

    m_bTearOffTracking = FALSE;
    m_bTearOffSelected = FALSE;
    m_bHasHiddenCommands = FALSE;
    // In customize or keyboard mode the menu opens with its rarely used commands already shown,
    // because UpdateHiddenCommands hides nothing once m_bExpanded is set.
    m_bExpanded = IsCustomizeMode() || XTPHookManager()->IsKeyboardMode();
    m_bScroll = FALSE;
    m_nScrollFirst = 0;
    m_rcScrollUp.SetRectEmpty();
    m_rcScrollDown.SetRectEmpty();

    // The order matters. Controls may add items before states are taken, states come before hiding
    // is decided, and UpdateFlags sets the anchor point and direction that UpdateLocation needs to
    // place the computed size.
    NotifyControlsBeforeShow();
    UpdateCommandStates();
    UpdateFlags();
    UpdateLocation(CalcDynamicLayout(0, 0));

    SetTrackingMode(TRUE, bSelectFirst, FALSE);
    // Entering tracking may have requested a layout or redraw; both were just done, so the
    // requests are dropped.
    m_dwPendingFlags &= ~static_cast<DWORD>(kPendingLayout | kPendingRedraw);

    const int nAnimation = GetAnimationType();
    CXTPCommandBar* pParent = GetParentBar();
    // GetAnimationType returns 5 when no animation applies. A submenu animates only when its
    // parent bar allows it for the next popup, and that allowance is used up here; the parent is
    // painted at once before the animation runs.
    if (nAnimation != 5 && !IsCustomizeMode() && (!pParent || pParent->IsAnimateNextPopup())) {
        if (pParent) {
            pParent->SetAnimateNextPopup(FALSE);
            pParent->UpdateWindow();
        }
        Animate(nAnimation);
    }
    XTPMenuSound()->PlaySound(CXTPMenuSound::kPopup);
    if (m_barPosition == xtpBarPopup && m_bShowShadow)
        XTPShadowManager()->SetShadow(this, m_rcExclude);

    m_nLockRedraw--;
    if (m_nLockRedraw == 0) {
        m_dwPendingFlags &= ~static_cast<DWORD>(kPendingRedraw);
        Invalidate(FALSE);
    }
    return TRUE;
}

void CXTPPopupBar::Animate(int nAnimation)
{
    // The finished picture, painted aside, is brought onto the screen by the paint manager.
    CRect rcClient;
    // DrawCommandBar paints into an off-screen bitmap the size of the client area, and the paint
    // manager reveals that picture on the screen with the given animation kind. The old bitmap is
    // selected back before memDC and bitmap leave scope.
    GetClientRect(&rcClient);
    CClientDC dc(this);
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rcClient.Width(), rcClient.Height());
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    DrawCommandBar(&memDC);
    GetPaintManager()->Animate(&dc, &memDC, rcClient.Size(), nAnimation);
    memDC.SelectObject(pOldBitmap);
}

int CXTPPopupBar::GetAnimationType() const
{
    CXTPCommandBars* pCommandBars = GetCommandBars();
    // With no command bars, or when the popup hosts child windows, the result is 5, the value
    // Popup treats as no animation.
    if (!pCommandBars || (m_hWnd && ::GetWindow(m_hWnd, GW_CHILD)))
        return 5;
    switch (pCommandBars->GetOptions()->m_animationType) {
    // Option 0 follows the system: menu animation off gives 5, menu fade on gives 4, otherwise 3.
    case 0: {
        BOOL bAnimation = FALSE;
        if (!::SystemParametersInfoA(SPI_GETMENUANIMATION, 0, &bAnimation, 0) || !bAnimation)
            return 5;
        BOOL bFade = FALSE;
        return ::SystemParametersInfoA(SPI_GETMENUFADE, 0, &bFade, 0) && bFade ? 4 : 3;
    }
    case 1: {
        // Option 1 picks at random among 4, 3 and 2; std::rand() % 3 lies in 0..2, so the index
        // stays inside the table.
        static const int kinds[3] = {4, 3, 2};
        return kinds[std::rand() % 3];
    }
    default:
        return static_cast<int>(pCommandBars->GetOptions()->m_animationType);
    }
}

void CXTPPopupBar::NotifyControlsBeforeShow()
{
    // Placeholders put runs of items after themselves here: walk a copy of the list, and only
    // the controls still in the bar.
    std::vector<CXTPControl*> controls;
    for (int i = 0; i < GetControlCount(); i++) {
        controls.push_back(GetControl(i));
        // Each control is add-ref'd so that one removed from the bar by another's OnLayoutMode
        // stays valid until its turn comes; the release after the call balances this.
        controls.back()->InternalAddRef();
    }
    for (CXTPControl* pControl : controls) {
        if (pControl->GetControls() == m_pControls && pControl->GetParent() == this)
            pControl->OnLayoutMode(0);
        pControl->InternalRelease();
    }
}

void CXTPPopupBar::UpdateCommandStates()
{
    // The idle update never reaches a popup (it is no child of the frame, and it is not yet
    // shown here): its items take their states now, as a menu's do when it opens, so the
    // items whose command nobody handles show disabled.
    CWnd* pTarget = GetSite();
    if (!pTarget)
        return;
    auto* pFrame = dynamic_cast<CFrameWnd*>(pTarget);
    UpdateDocTemplateControls();
    // Without a frame window, disabling of unhandled commands is on; with one, its
    // m_bAutoMenuEnable decides.
    OnUpdateCmdUI(pTarget, pFrame ? pFrame->m_bAutoMenuEnable : TRUE);
}

// The anchor and direction come from the control that opened this popup. A button on a top toolbar
// gives xtpPopupDown, with the point at the exclude rect's bottom-left. An item in a parent popup
// gives no flags, with the point at its top-right.
void CXTPPopupBar::UpdateFlags()
{
    if (!m_pControlPopup)
        return;
    CXTPCommandBar* pParent = m_pControlPopup->GetParent();
    if (!pParent)
        return;
    DWORD dwFlags = ((m_pControlPopup->GetFlags() & 4) || pParent->IsRTL()) ? xtpPopupLeft : 0;
    const XTPBarPosition position = pParent->GetPosition();
    if (position != xtpBarLeft && position != xtpBarRight && position != xtpBarPopup)
        dwFlags |= xtpPopupDown;
    auto* pParentPopup = dynamic_cast<CXTPPopupBar*>(pParent);
    // A right-docked bar, or a parent popup that itself opened leftward, makes this popup open
    // leftward too, and the Down flag is dropped.
    if (position == xtpBarRight ||
        (pParent->GetType() == xtpBarTypePopup && pParentPopup && (pParentPopup->m_popupFlags & xtpPopupLeft)))
        dwFlags = xtpPopupLeft;

    CRect rcExclude = m_pControlPopup->GetRect();
    // A combo box on a bar that is not a popup always drops down, whatever was decided above.
    // Other controls may adjust the exclude rectangle first.
    if (m_pControlPopup->GetType() == xtpControlComboBox && pParent->GetType() != xtpBarTypePopup)
        dwFlags = xtpPopupDown;
    else
        m_pControlPopup->AdjustExcludeRect(rcExclude);
    // The control's rectangle is in the parent's client coordinates; it is stored in screen
    // coordinates, as CalcPlacement and OnMouseMove expect.
    pParent->ClientToScreen(&rcExclude);
    m_rcExclude = rcExclude;
    m_popupFlags = dwFlags;
    m_ptPopup = (dwFlags & xtpPopupDown) ? CPoint(rcExclude.left, rcExclude.bottom) : CPoint(rcExclude.right, rcExclude.top);
}

// Fits p.size at p.pt inside rcWork, keeping kBottomMargin free at the bottom and trying not to
// cover rcExclude. It may flip the direction, and sets bScroll when the height had to shrink.
// Example with nBottom 990: a 150x300 popup dropping down from rect (100,900,200,920) starts at y
// 920, overflows, and moves above to y 600.
void CXTPPopupBar::CalcPlacement(XTPPopupPlacement& p)
{
    const CRect& rcWork = p.rcWork;
    const CRect& rcExclude = p.rcExclude;
    const int nBottom = rcWork.bottom - kBottomMargin;
    const BOOL bWidth = rcExclude.Width() > 0;
    const BOOL bHeight = rcExclude.Height() > 0;
    int x = p.pt.x;
    int y = p.pt.y;
    int cx = p.size.cx;
    int cy = p.size.cy;

    // Left and Down together align the popup's right edge with the rect's right edge. Left alone
    // puts the whole popup left of the rect, and with no rect width it ends at pt.x.
    if (p.dwFlags == (xtpPopupLeft | xtpPopupDown) && bWidth)
        x = rcExclude.right - cx;
    else if ((p.dwFlags & xtpPopupLeft) && bWidth)
        x = rcExclude.left - cx;
    else if (p.dwFlags & xtpPopupLeft)
        x -= cx;

    // A bare point (no exclude height) already below the usable bottom makes the popup open upward
    // from that point.
    if (!bHeight && y > nBottom) {
        y -= cy;
    } else if (y + cy > nBottom) {
        if (!bHeight) {
            // A bare point with a popup too tall to fit: in the upper half of the work area the
            // popup is pushed up to end at the bottom limit; in the lower half it opens upward
            // from the point.
            y = y < rcWork.top + rcWork.Height() / 2 ? nBottom - cy : y - cy;
        } else if (p.dwFlags & xtpPopupDown) {
            y = rcExclude.top - cy;
            if (y < rcWork.top) {
                // Neither below nor above fits. The popup takes the side of the rect facing the
                // work area's larger part, with its height cut to that side, and scrolls.
                if (rcExclude.CenterPoint().y > rcWork.CenterPoint().y) {
                    y = rcWork.top;
                    cy = rcExclude.top - rcWork.top;
                } else {
                    y = rcExclude.bottom;
                    cy = nBottom - rcExclude.bottom;
                }
                p.bScroll = TRUE;
            }
        } else {
            // A side-opening popup that is too tall slides up to end at the bottom limit; the
            // checks below clip it at the top and make it scroll if it still does not fit.
            y = nBottom - cy;
        }
    }
    if (y < rcWork.top)
        y = rcWork.top;
    // For example, with nBottom 990, y 100 and cy 1200, cy becomes 890 and the popup scrolls.
    if (y + cy > nBottom) {
        cy = nBottom - y;
        p.bScroll = TRUE;
    }

    // Right overflow from a bare point: the popup opens leftward from the point when the work area
    // ends left of the point, otherwise it slides to end at the right edge. With a rect, a
    // drop-down ends at the work area's edge, a side popup goes left of the rect, and Left is
    // recorded.
    if (x + cx > rcWork.right) {
        if (!bWidth) {
            x = rcWork.right < x ? x - cx : rcWork.right - cx;
        } else {
            x = ((p.dwFlags & xtpPopupDown) ? rcWork.right : rcExclude.left) - cx;
            p.dwFlags |= xtpPopupLeft;
        }
    } else if (x < rcWork.left) {
        if (!bWidth && (p.dwFlags & xtpPopupLeft)) {
            // The work area's own left edge: on a monitor left of the primary one it is not 0.
            x = rcWork.left;
            p.dwFlags &= ~static_cast<DWORD>(xtpPopupLeft);
        } else if (bWidth) {
            x = (p.dwFlags & xtpPopupDown) ? rcWork.left : rcExclude.right;
            p.dwFlags &= ~static_cast<DWORD>(xtpPopupLeft);
        }
    }
    p.pt = CPoint(x, y);
    p.size = CSize(cx, cy);
}

void CXTPPopupBar::UpdateLocation(CSize size)
{
    XTPPopupPlacement placement;
    // The work area comes from the monitor holding the exclude rectangle, or the cursor's monitor
    // for a bare point.
    placement.rcWork = m_rcExclude.IsRectNull() ? CXTPDrawHelpers::GetWorkAreaFromCursor()
                                                : CXTPDrawHelpers::GetWorkAreaFromRect(m_rcExclude);
    placement.rcExclude = m_rcExclude;
    placement.pt = m_ptPopup;
    placement.size = size;
    placement.dwFlags = m_popupFlags;
    CalcPlacement(placement);
    // Flags flipped by the placement are kept; a child popup's UpdateFlags reads them to open in
    // the same direction.
    m_popupFlags = placement.dwFlags;
    // UpdateLocation only sets m_bScroll, and a new scroll starts at the first item. Popup clears
    // the flag before each layout.
    if (placement.bScroll) {
        m_bScroll = TRUE;
        m_nScrollFirst = 0;
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, placement.pt.x, placement.pt.y, placement.size.cx, placement.size.cy,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // A shrunk popup has its items laid out again to the new height, counting down from
    // m_nScrollFirst.
    if (m_bScroll)
        ScrollLayout(FALSE);
}

// Stacks the visible items from the top border, with a gap before each group start that follows a
// placed item. Widths are capped at nMaxWidth when it is positive, then every visible item gets
// the widest width. Example: items 80x20 and 120x20 (the second starts a group), gap 6, borders
// 2,3,2,3 give rows 3..23 and 29..49, both 120 wide, and a size of (124, 52) if 120 exceeds
// kEmptySize.
CSize CXTPPopupBar::CalcMenuLayout(std::vector<XTPPopupItemLayout>& items, CRect rcBorders, int nGap, int nMaxWidth,
                                   int nExpandHeight, CRect& rcExpand)
{
    int y = rcBorders.top;
    int nWidest = 0;
    BOOL bPlaced = FALSE;
    for (XTPPopupItemLayout& item : items) {
        if (!item.bVisible)
            continue;
        if (item.bBeginGroup && bPlaced)
            y += nGap;
        const int cx = nMaxWidth > 0 ? std::min(static_cast<int>(item.size.cx), nMaxWidth) : item.size.cx;
        item.rc.SetRect(rcBorders.left, y, rcBorders.left + cx, y + item.size.cy);
        y += item.size.cy;
        nWidest = std::max(nWidest, cx);
        bPlaced = TRUE;
    }
    for (XTPPopupItemLayout& item : items) {
        if (item.bVisible)
            item.rc.right = item.rc.left + nWidest;
    }
    rcExpand.SetRectEmpty();
    // The expand entry goes below the last item, as wide as the widest one.
    if (nExpandHeight > 0) {
        rcExpand.SetRect(rcBorders.left, y, rcBorders.left + nWidest, y + nExpandHeight);
        y += nExpandHeight;
        bPlaced = TRUE;
    }
    // An empty menu still gets kEmptySize in each direction inside its borders.
    return CSize(std::max(nWidest, static_cast<int>(kEmptySize)) + rcBorders.left + rcBorders.right,
                 rcBorders.bottom + (bPlaced ? y : rcBorders.top + kEmptySize));
}

// Finds which items fit in nHeight. When scrolling up, nLast is fixed and the window is filled
// backwards to find nFirst; otherwise nFirst is kept. Items are then placed down from nFirst. tops
// holds each placed item's top and -1 for the others, and nLast ends one past the last item
// placed.
void CXTPPopupBar::CalcScrollLayout(const std::vector<XTPPopupItemLayout>& items, int nHeight, CRect rcBorders,
                                    int nGap, int& nFirst, int& nLast, BOOL bUp, std::vector<int>& tops)
{
    const int nCount = static_cast<int>(items.size());
    auto anyVisible = [&](int nFrom, int nTo) {
        for (int i = std::max(nFrom, 0); i < std::min(nTo, nCount); i++) {
            if (items[static_cast<size_t>(i)].bVisible)
                return TRUE;
        }
        return FALSE;
    };
    const int nBottom = nHeight - rcBorders.bottom;
    if (bUp) {
        // From the end backwards while room remains below the scroll-up area.
        nLast = std::min(std::max(nLast, 0), nCount);
        // A scroll-down area is reserved at the bottom only when some visible item lies at or
        // after nLast.
        const int nLimitBottom = nBottom - (anyVisible(nLast, nCount) ? kScrollAreaHeight : 0);
        int y = nLimitBottom;
        int nStart = nLast;
        for (int i = nLast - 1; i >= 0; i--) {
            const XTPPopupItemLayout& item = items[static_cast<size_t>(i)];
            if (!item.bVisible)
                continue;
            // The scroll-up area is counted only while visible items remain before i. The first
            // item taken is kept even when it does not fit, so a very tall item still shows.
            const int nTopLimit = rcBorders.top + (anyVisible(0, i) ? kScrollAreaHeight : 0);
            const int nGapBefore = item.bBeginGroup && nStart != nLast ? nGap : 0;
            if (y - item.size.cy - nGapBefore < nTopLimit && nStart != nLast)
                break;
            y -= item.size.cy + nGapBefore;
            nStart = i;
        }
        // When nothing was taken, nFirst falls back to the index just before nLast, but not below
        // 0.
        nFirst = nStart == nLast ? std::max(nLast - 1, 0) : nStart;
    }
    // nFirst is clamped to 0..nCount-1, and to 0 when the list is empty.
    nFirst = std::min(std::max(nFirst, 0), std::max(nCount - 1, 0));
    // Downwards from the first: the scroll-down area is kept only when something is left below.
    auto place = [&](int nLimit) {
        tops.assign(static_cast<size_t>(nCount), -1);
        int y = rcBorders.top + (anyVisible(0, nFirst) ? kScrollAreaHeight : 0);
        BOOL bPlaced = FALSE;
        int i = nFirst;
        for (; i < nCount; i++) {
            const XTPPopupItemLayout& item = items[static_cast<size_t>(i)];
            if (!item.bVisible)
                continue;
            const int nGapBefore = item.bBeginGroup && bPlaced ? nGap : 0;
            // As in the backward pass, the first item placed is kept even when it overflows.
            if (y + nGapBefore + item.size.cy > nLimit && bPlaced)
                break;
            y += nGapBefore;
            tops[static_cast<size_t>(i)] = y;
            y += item.size.cy;
            bPlaced = TRUE;
        }
        return i;
    };
    // A first pass uses the full height. If visible items remain below, the items are placed again
    // with the scroll-down area reserved, which can push one more item out.
    nLast = place(nBottom);
    if (anyVisible(nLast, nCount))
        nLast = place(nBottom - kScrollAreaHeight);
}

CSize CXTPPopupBar::CalcDynamicLayout(int /*nLength*/, DWORD /*dwMode*/)
{
    m_bInLayout = TRUE;
    CXTPPaintManager* pPaintManager = GetPaintManager();
    CClientDC dc(m_hWnd ? this : nullptr);
    CFont* pOldFont = dc.SelectObject(&pPaintManager->m_fontRegular);
    CRect rcWork;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    const CRect rcBarBorders = pPaintManager->GetBarBorders(this);
    const CRect rcBorders = GetPopupBorders(rcBarBorders, &dc);

    // Hidden commands are decided first because they decide whether the expand button exists. That
    // button is found by kExpandButtonId and afterwards only hidden with xtpHideCustomize when
    // nothing is hidden.
    UpdateHiddenCommands();
    CXTPControl* pExpand = m_pControls->FindControl(kExpandButtonId);
    if (m_bHasHiddenCommands && !pExpand) {
        // The popup's own entry: no item of the menu, so it is neither compared, copied nor saved.
        pExpand = m_pControls->AddControl(new CXTPExpandMenuButton, kExpandButtonId, "", -1, TRUE);
        pExpand->SetFlags(0x1A);
    }
    if (pExpand)
        pExpand->SetHideFlags(m_bHasHiddenCommands ? 0 : static_cast<DWORD>(xtpHideCustomize));
    UpdateShortcuts();

    const int nMaxWidth = m_dMaxWidthDivisor > 0 ? static_cast<int>(rcWork.Width() * m_dMaxWidthDivisor) : 0;
    std::vector<XTPPopupItemLayout> items(static_cast<size_t>(GetControlCount()));
    for (int i = 0; i < GetControlCount(); i++) {
        CXTPControl* pControl = GetControl(i);
        // xtpHideScroll left from an earlier scrolled layout is cleared so every item is measured;
        // ScrollLayout sets it again where needed.
        pControl->SetHideFlags(pControl->GetHideFlags() & ~static_cast<DWORD>(xtpHideScroll));
        XTPPopupItemLayout& item = items[static_cast<size_t>(i)];
        // The expand button stays out of the stacked items; its height goes in as nExpandHeight,
        // so it lands below them.
        item.bVisible = pControl->IsVisible() && pControl != pExpand;
        item.bBeginGroup = pControl->GetBeginGroup();
        if (item.bVisible)
            item.size = pControl->GetSize(&dc);
    }
    CRect rcExpand;
    CSize size = CalcMenuLayout(items, rcBorders, GetSeparatorGap(&dc), nMaxWidth,
                                m_bHasHiddenCommands && pExpand
                                    ? pPaintManager->DrawSpecialControl(&dc, xtpButtonExpandMenu, pExpand, this,
                                                                        FALSE, nullptr).cy
                                    : 0,
                                rcExpand);
    // Only visible items get new rectangles; hidden ones keep their old ones.
    for (int i = 0; i < GetControlCount(); i++) {
        if (items[static_cast<size_t>(i)].bVisible)
            GetControl(i)->SetRect(items[static_cast<size_t>(i)].rc);
    }
    if (pExpand)
        pExpand->SetRect(rcExpand);
    // The bar borders without the gripper are passed, so the grip sits right at the top border,
    // above the items.
    PlaceTearOffGrip(rcBarBorders, size.cx);
    // m_nScrollLast starts past the end; UpdateLocation's ScrollLayout recomputes it when the
    // popup must scroll.
    m_nScrollLast = GetControlCount();
    dc.SelectObject(pOldFont);
    m_bInLayout = FALSE;
    return size;
}

int CXTPPopupBar::GetSeparatorGap(CDC* pDC)
{
    // The theme's separator between two groups of a menu.
    return GetPaintManager()->DrawSeparator(pDC, this, nullptr, FALSE).cy;
}

CRect CXTPPopupBar::GetPopupBorders(CRect rcBorders, CDC* pDC)
{
    if (m_bTearOffable)
        rcBorders.top += GetPaintManager()->DrawTearOffGripper(pDC, CRect(), FALSE, FALSE).cy;
    return rcBorders;
}

void CXTPPopupBar::PlaceTearOffGrip(CRect rcBorders, int cx)
{
    m_rcTearOffGrip.SetRectEmpty();
    if (!m_bTearOffable)
        return;
    CClientDC dc(m_hWnd ? this : nullptr);
    const int nHeight = GetPaintManager()->DrawTearOffGripper(&dc, CRect(), FALSE, FALSE).cy;
    m_rcTearOffGrip.SetRect(rcBorders.left, rcBorders.top, cx - rcBorders.right, rcBorders.top + nHeight);
}

// Reuses the sizes of the rectangles CalcDynamicLayout set rather than measuring again. Items left
// without a top are hidden with xtpHideScroll and show whether anything lies above or below, which
// decides the arrow areas.
void CXTPPopupBar::ScrollLayout(BOOL bUp)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    CClientDC dc(this);
    CRect rcBorders = GetPopupBorders(GetPaintManager()->GetBarBorders(this), &dc);
    std::vector<XTPPopupItemLayout> items(static_cast<size_t>(GetControlCount()));
    for (int i = 0; i < GetControlCount(); i++) {
        CXTPControl* pControl = GetControl(i);
        pControl->SetHideFlags(pControl->GetHideFlags() & ~static_cast<DWORD>(xtpHideScroll));
        XTPPopupItemLayout& item = items[static_cast<size_t>(i)];
        item.bVisible = pControl->IsVisible() && pControl->GetID() != kExpandButtonId;
        item.bBeginGroup = pControl->GetBeginGroup();
        item.size = pControl->GetRect().Size();
    }
    std::vector<int> tops;
    CalcScrollLayout(items, rcClient.Height(), rcBorders, GetSeparatorGap(&dc), m_nScrollFirst, m_nScrollLast, bUp,
                     tops);
    BOOL bAbove = FALSE;
    BOOL bBelow = FALSE;
    for (int i = 0; i < GetControlCount(); i++) {
        if (!items[static_cast<size_t>(i)].bVisible)
            continue;
        CXTPControl* pControl = GetControl(i);
        const int nTop = tops[static_cast<size_t>(i)];
        if (nTop < 0) {
            pControl->SetHideFlags(pControl->GetHideFlags() | xtpHideScroll);
            (i < m_nScrollFirst ? bAbove : bBelow) = TRUE;
            continue;
        }
        CRect rc = pControl->GetRect();
        // Only the vertical position changes; the column's width and left edge stay.
        pControl->SetRect(CRect(rc.left, nTop, rc.right, nTop + rc.Height()));
    }
    const int nLeft = rcBorders.left;
    const int nRight = rcClient.right - rcBorders.right;
    m_rcScrollUp = bAbove ? CRect(nLeft, rcBorders.top, nRight, rcBorders.top + kScrollAreaHeight) : CRect();
    const int nBottom = rcClient.bottom - rcBorders.bottom;
    m_rcScrollDown = bBelow ? CRect(nLeft, nBottom - kScrollAreaHeight, nRight, nBottom) : CRect();
    // Under a redraw lock the repaint is left to whoever releases the lock, as Popup does.
    if (m_hWnd && !m_nLockRedraw)
        Invalidate(FALSE);
}

// Scrolls a keyboard-selected item into view. An item past the bottom becomes the new last, filled
// backwards; an item above becomes the new first. An item already in view changes nothing.
void CXTPPopupBar::ShowScrolled(int nIndex)
{
    if (!m_bScroll || nIndex < 0 || nIndex >= GetControlCount())
        return;
    if (!(GetControl(nIndex)->GetHideFlags() & xtpHideScroll))
        return;
    if (nIndex >= m_nScrollLast) {
        m_nScrollLast = nIndex + 1;
        ScrollLayout(TRUE);
    } else {
        m_nScrollFirst = nIndex;
        ScrollLayout(FALSE);
    }
}

void CXTPPopupBar::UpdateHiddenCommands()
{
    CXTPCommandBars* pCommandBars = GetCommandBars();
    m_bHasHiddenCommands = FALSE;
    // With no command bars, or with the always-full option, nothing counts as rare and the bar
    // counts as expanded.
    if (!pCommandBars || pCommandBars->GetOptions()->m_bAlwaysShowFullMenus) {
        for (int i = 0; i < GetControlCount(); i++)
            GetControl(i)->SetExpanded(FALSE);
        m_bExpanded = TRUE;
        return;
    }
    BOOL bHideable = FALSE;
    for (int i = 0; i < GetControlCount(); i++) {
        CXTPControl* pControl = GetControl(i);
        const BOOL bRare = pControl->GetID() != kExpandButtonId && pCommandBars->IsControlHidden(pControl);
        pControl->SetExpanded(bRare);
        // A rare item counts toward the expand button only when nothing else hides it; a rare item
        // also hidden for customization would not appear on expanding.
        const DWORD dwOtherReasons =
            pControl->GetHideFlags() & ~static_cast<DWORD>(xtpHideScroll | xtpHideExpand);
        if (bRare && dwOtherReasons == 0)
            bHideable = TRUE;
    }
    // xtpHideExpand from the last layout is cleared on all items, so an expanded bar, or one with
    // nothing to hide, shows them all.
    for (int i = 0; i < GetControlCount(); i++) {
        CXTPControl* pControl = GetControl(i);
        pControl->SetHideFlags(pControl->GetHideFlags() & ~static_cast<DWORD>(xtpHideExpand));
    }
    if (m_bExpanded || !bHideable)
        return;
    for (int i = 0; i < GetControlCount(); i++) {
        CXTPControl* pControl = GetControl(i);
        if (pControl->IsExpanded())
            pControl->SetHideFlags(pControl->GetHideFlags() | xtpHideExpand);
    }
    m_bHasHiddenCommands = TRUE;
}

void CXTPPopupBar::UpdateShortcuts()
{
    CXTPCommandBars* pCommandBars = GetCommandBars();
    for (int i = 0; i < GetControlCount(); i++) {
        CXTPControl* pControl = GetControl(i);
        // Only visible items with positive IDs are looked up. When no accelerator is found, the
        // item keeps its existing shortcut text.
        if (!pControl->IsVisible() || pControl->GetID() <= 0)
            continue;
        CString strShortcut;
        if (XTPShortcutManager()->FindDefaultAccelerator(static_cast<UINT>(pControl->GetID()), strShortcut,
                                                         pCommandBars))
            pControl->SetShortcutText(strShortcut);
    }
}

// bIndex picks between returning the item's index and its command ID; -1 means no visible enabled
// item.
int CXTPPopupBar::GetFirstEnabledControl(BOOL bIndex) const
{
    for (int i = 0; i < GetControlCount(); i++) {
        CXTPControl* pControl = GetControl(i);
        if (pControl->IsVisible() && pControl->GetEnabled())
            return bIndex ? i : pControl->GetID();
    }
    return -1;
}

void CXTPPopupBar::ExpandBar()
{
    // Nothing happens when the bar is already expanded or hides nothing. m_bExpanding tells
    // DelayLayout to animate the newly shown items, and the open submenu and selection are cleared
    // before the items move.
    if (m_bExpanded || !m_bHasHiddenCommands)
        return;
    m_bExpanding = TRUE;
    m_bExpanded = TRUE;
    SetPopuped(-1);
    SetSelected(-1);
    // The next popups of this tracked chain open expanded too.
    XTPHookManager()->SetKeyboardMode(TRUE);
    DelayLayout();
}

void CXTPPopupBar::DelayLayout()
{
    // Ignored while CalcDynamicLayout runs, so a request made during layout does not start a
    // second one.
    if (m_bInLayout)
        return;
    // A popup not yet shown defers to the base class. A visible one is laid out at once, with its
    // shadow removed before the size changes and set again after.
    if (!m_hWnd || !IsWindowVisible()) {
        CXTPCommandBar::DelayLayout();
        return;
    }
    XTPShadowManager()->RemoveShadow(this);
    UpdateShortcuts();
    UpdateFlags();
    UpdateLocation(CalcDynamicLayout(0, 0));
    if (m_bExpanding) {
        // The rarely used commands unfold, slide or fade in; other kinds show them at once.
        const int nAnimation = GetAnimationType();
        // Only animation kinds 2 to 4 are replayed for the newly shown items.
        if (nAnimation >= 2 && nAnimation <= 4 && !IsCustomizeMode())
            Animate(nAnimation);
        XTPMenuSound()->PlaySound(CXTPMenuSound::kPopup);
    }
    if (m_barPosition == xtpBarPopup && m_bShowShadow)
        XTPShadowManager()->SetShadow(this, m_rcExclude);
    m_dwPendingFlags &= ~static_cast<DWORD>(kPendingLayout);
    if (!m_nLockRedraw)
        Invalidate(FALSE);
    m_bExpanding = FALSE;
}

BOOL CXTPPopupBar::SetSelected(int nItem, BOOL bKeyboard)
{
    // A keyboard selection is scrolled into view before it is made.
    if (bKeyboard)
        ShowScrolled(nItem);
    return CXTPCommandBar::SetSelected(nItem, bKeyboard);
}

BOOL CXTPPopupBar::OnKeyDown(UINT nChar)
{
    // On a bar with hidden commands, Ctrl+Down, or a Down that would wrap back to an earlier item,
    // expands the menu instead of moving.
    if (nChar == VK_DOWN && m_bHasHiddenCommands && !m_bExpanded) {
        const int nNext = m_pControls->GetNext(m_nSelected, 1);
        if (::GetKeyState(VK_CONTROL) < 0 || (nNext != -1 && nNext <= m_nSelected)) {
            ExpandBar();
            return TRUE;
        }
    }
    CXTPCommandBar* pParent = GetParentBar();
    if (pParent && (nChar == VK_LEFT || nChar == VK_RIGHT) && !IsCustomizeMode()) {
        // bBack is the key that points toward the parent: Left normally, Right in right-to-left
        // layout. Comparing with FALSE turns any nonzero BOOL into a true value first.
        const BOOL bBack = (nChar == VK_LEFT) != (IsRTL() != FALSE);
        CXTPControl* pSelected = GetControl(m_nSelected);
        const BOOL bOpensSubmenu = !bBack && pSelected && pSelected->GetEnabled() &&
                                   dynamic_cast<CXTPControlPopup*>(pSelected) != nullptr;
        if (bBack && pParent->GetType() == xtpBarTypePopup) {
            // Back to the menu this one hangs from.
            ProcessSpecialKey(xtpKeyEscape);
            return TRUE;
        }
        if (!bOpensSubmenu && !pParent->IsVerticalPosition()) {
            // Along the bar above to its neighbouring menu, opened and its first item selected.
            CHoldRef hold(this);
            const int nCurrent = pParent->GetSelectedIndex();
            const int nNext = pParent->GetControls()->GetNext(nCurrent, bBack ? -1 : 1);
            // When the neighbour is the current item itself, nothing changes, but the key is still
            // consumed.
            if (nNext != -1 && nNext != nCurrent) {
                pParent->SetPopuped(-1);
                pParent->SetSelected(nNext, TRUE);
                pParent->SetPopuped(nNext, TRUE);
            }
            return TRUE;
        }
    }
    return CXTPCommandBar::OnKeyDown(nChar);
}

// Opening is left to the base class. Closing stops scrolling, removes the shadow, and destroys the
// window unless OnDestroy is already running. It clears the parent's open-popup index only if it
// still points at this popup's control, then repaints the site and notifies it. m_pControlPopup is
// cleared last because these steps need it.
BOOL CXTPPopupBar::SetTrackingMode(int bMode, BOOL bSelectFirst, BOOL bKeyboard)
{
    if (!CXTPCommandBar::SetTrackingMode(bMode, bSelectFirst, bKeyboard))
        return FALSE;
    if (bMode)
        return TRUE;
    CHoldRef hold(this);
    if (m_nScrollTimer) {
        KillTimer(m_nScrollTimer);
        m_nScrollTimer = 0;
    }
    XTPShadowManager()->RemoveShadow(this);
    if (!m_bInDestroy)
        DestroyWindow();
    CXTPCommandBar* pParent = GetParentBar();
    if (pParent && m_pControlPopup && pParent->GetPopupedIndex() == m_pControlPopup->GetIndex())
        pParent->SetPopuped(-1);
    CWnd* pSite = GetOwnerSite();
    if (pSite && pSite->GetSafeHwnd()) {
        pSite->UpdateWindow();
        if (!m_bNoNotify)
            pSite->SendMessage(WM_CMDBARS_UNINITPOPUP, 0, reinterpret_cast<LPARAM>(this));
    }
    m_pControlPopup = nullptr;
    return TRUE;
}

BOOL CXTPPopupBar::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // Windows hosted in the popup outlive it: they go back to the site.
    CWnd* pSite = GetSite();
    HWND hChild = ::GetWindow(m_hWnd, GW_CHILD);
    while (hChild) {
        // The next sibling is read before reparenting, because SetParent takes hChild out of this
        // window's child list.
        HWND hNext = ::GetWindow(hChild, GW_HWNDNEXT);
        ::ShowWindow(hChild, SW_HIDE);
        ::SetParent(hChild, pSite ? pSite->GetSafeHwnd() : nullptr);
        hChild = hNext;
    }
    return CWnd::DestroyWindow();
}

void CXTPPopupBar::DrawCommandBar(CDC* pDC)
{
    CXTPCommandBar::DrawCommandBar(pDC);
    CXTPPaintManager* pPaintManager = GetPaintManager();
    if (m_bTearOffable && !m_rcTearOffGrip.IsRectEmpty())
        pPaintManager->DrawTearOffGripper(pDC, m_rcTearOffGrip, m_bTearOffSelected, TRUE);
    const COLORREF clrArrow = pPaintManager->GetColor(COLOR_BTNTEXT);
    // Each arrow is three rows 5, 3 and 1 pixels wide around the area's centre. The down arrow
    // starts its wide row one pixel above the centre and the up arrow one pixel below, so each
    // points away from its wide row.
    auto triangle = [&](CRect rc, BOOL bDown) {
        if (rc.IsRectEmpty())
            return;
        CPoint ptCentre = rc.CenterPoint();
        for (int i = 0; i < 3; i++) {
            const int y = bDown ? ptCentre.y - 1 + i : ptCentre.y + 1 - i;
            pDC->FillSolidRect(ptCentre.x - 2 + i, y, 5 - 2 * i, 1, clrArrow);
        }
    };
    triangle(m_rcScrollUp, FALSE);
    triangle(m_rcScrollDown, TRUE);
}

void CXTPPopupBar::Copy(CXTPCommandBar* pSrc, BOOL bRecursive)
{
    CXTPCommandBar::Copy(pSrc, bRecursive);
    // The tear-off, shadow and border settings are copied only from another popup bar; any other
    // kind of source keeps this bar's own values.
    if (auto* pPopup = dynamic_cast<CXTPPopupBar*>(pSrc)) {
        m_bTearOffable = pPopup->m_bTearOffable;
        m_strTearOffCaption = pPopup->m_strTearOffCaption;
        m_nTearOffID = pPopup->m_nTearOffID;
        m_nTearOffWidth = pPopup->m_nTearOffWidth;
        m_bShowShadow = pPopup->m_bShowShadow;
        m_rcBorders = pPopup->m_rcBorders;
    }
}

void CXTPPopupBar::OnMouseMove(UINT nFlags, CPoint point)
{
    // Over the grip, the selection is cleared and the grip is highlighted. A timer then polls the
    // cursor, and OnTimer removes the highlight once the cursor is off the grip.
    if (m_bTearOffable && !IsCustomizeMode() && m_rcTearOffGrip.PtInRect(point)) {
        SetSelected(-1);
        if (!m_bTearOffSelected) {
            m_bTearOffSelected = TRUE;
            m_nTearOffTimer = SetTimer(kTimerTearOffGrip, 80);
            Invalidate(FALSE);
        }
        return;
    }
    if (m_bScroll && !IsCustomizeMode()) {
        // Over a scroll area its timer runs every 80 ms. Moving into the other area switches
        // timers, and leaving both stops scrolling.
        const UINT nTimer = m_rcScrollDown.PtInRect(point) ? kTimerScrollDown
                            : m_rcScrollUp.PtInRect(point) ? kTimerScrollUp
                                                           : 0;
        if (nTimer != m_nScrollTimer) {
            if (m_nScrollTimer)
                KillTimer(m_nScrollTimer);
            m_nScrollTimer = nTimer;
            if (nTimer)
                SetTimer(nTimer, 80);
        }
        if (nTimer) {
            SetSelected(-1);
            return;
        }
    }
    CXTPCommandBar* pParent = GetParentBar();
    if (pParent && m_pControlPopup) {
        CPoint ptScreen = point;
        ClientToScreen(&ptScreen);
        // Back over the control that opened this popup (m_rcExclude is in screen coordinates),
        // that control is reselected in the parent.
        if (m_rcExclude.PtInRect(ptScreen)) {
            pParent->SetSelected(m_pControlPopup->GetIndex());
            return;
        }
    }
    CXTPCommandBar::OnMouseMove(nFlags, point);
}

void CXTPPopupBar::OnDestroy()
{
    // Destroyed from outside (its owner going, say) while open: the chain still closes.
    m_bInDestroy = TRUE;
    CXTPCommandBar::OnDestroy();
    m_bInDestroy = FALSE;
}

void CXTPPopupBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bTearOffable && !IsCustomizeMode() && m_rcTearOffGrip.PtInRect(point)) {
        CHoldRef hold(this);
        ::SetCursor(::LoadCursorA(nullptr, IDC_SIZEALL));
        TrackTearOff();
        // Torn off, the menus are closed and this window is gone.
        if (!m_hWnd)
            return;
    }
    CXTPCommandBar::OnLButtonDown(nFlags, point);
}

void CXTPPopupBar::TrackTearOff()
{
    // No drag starts while another window holds the mouse capture. Each mouse move in the loop
    // drives MoveTearOff. If a torn-off bar is still shown when the loop ends, the whole menu
    // chain is cancelled.
    if (!m_hWnd || !m_bTearOffable || ::GetCapture())
        return;
    CHoldRef hold(this);
    // No hot tracking, tips or closing on clicks while the controls are dragged.
    CXTPHookManagerLock lock;
    CRect rcStay = m_rcTearOffGrip;
    ClientToScreen(&rcStay);
    // A grip at screen (100,50,300,58) gives a stay zone of (90,40,310,68); while the cursor is
    // inside it, no toolbar is shown.
    rcStay.InflateRect(kTearOffStayZone, kTearOffStayZone);
    m_bTearOffTracking = TRUE;
    m_pTearOffBar = nullptr;
    // Starting from INT_MIN makes the first move always count.
    CPoint ptLast(INT_MIN, INT_MIN);
    CXTPTrackingLoop().PaintFirst().Translate().Run(m_hWnd, [&](const MSG& msg) {
        if (msg.message != WM_MOUSEMOVE)
            return CXTPTrackingLoop::kDefault;
        // The point the move was made at (posted moves carry no cursor position of their own).
        CPoint pt(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
        ::ClientToScreen(msg.hwnd, &pt);
        if (pt != ptLast) {
            MoveTearOff(pt, rcStay);
            ptLast = pt;
        }
        return CXTPTrackingLoop::kNext;
    });
    m_bTearOffTracking = FALSE;
    // The bar is read and cleared before CancelTracking, which closes the menus and with them this
    // window.
    CXTPToolBar* pTornOff = m_pTearOffBar;
    m_pTearOffBar = nullptr;
    if (pTornOff)
        XTPHookManager()->CancelTracking();
}

// Leaving the stay zone shows the toolbar, and coming back hides it. While shown, it is centred on
// the cursor, its top kTearOffAboveCursor above. Example: a 200-wide bar with the cursor at
// (500,300) goes to (400,290).
void CXTPPopupBar::MoveTearOff(CPoint ptScreen, const CRect& rcStay)
{
    const BOOL bOut = !rcStay.PtInRect(ptScreen);
    if (bOut && !m_pTearOffBar) {
        m_pTearOffBar = ShowTearOffBar();
    } else if (!bOut && m_pTearOffBar) {
        // Hiding a torn-off bar takes it out of the command bars; the next leave makes a new one.
        CXTPToolBar* pBar = m_pTearOffBar;
        m_pTearOffBar = nullptr;
        pBar->SetVisible(FALSE);
    }
    if (m_pTearOffBar && m_pTearOffBar->GetSafeHwnd())
        ::SetWindowPos(m_pTearOffBar->GetSafeHwnd(), HWND_TOP, ptScreen.x - m_szTearOffBar.cx / 2,
                       ptScreen.y - kTearOffAboveCursor, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

CXTPToolBar* CXTPPopupBar::ShowTearOffBar()
{
    CXTPCommandBars* pCommandBars = GetCommandBars();
    if (!pCommandBars)
        return nullptr;
    // An existing toolbar with m_nTearOffID is reused and made floating. Otherwise a new custom
    // bar gets a clone of every item but the expand button, with scroll and expand hiding cleared
    // so it shows them all.
    auto* pBar = dynamic_cast<CXTPToolBar*>(pCommandBars->GetToolBar(m_nTearOffID));
    if (pBar) {
        if (pBar->GetPosition() != xtpBarFloating)
            pBar->SetPosition(xtpBarFloating);
        pBar->SetVisible(TRUE);
    } else {
        pBar = pCommandBars->AddCustomBar(m_strTearOffCaption, m_nTearOffID, TRUE);
        if (!pBar)
            return nullptr;
        pBar->SetMRUWidth(m_nTearOffWidth);
        CXTPControls* pControls = pBar->GetControls();
        for (int i = 0; i < GetControlCount(); i++) {
            CXTPControl* pControl = GetControl(i);
            if (pControl->GetID() == kExpandButtonId)
                continue;
            CXTPControl* pCopy = pControls->AddClone(pControl, -1, TRUE);
            pCopy->SetHideFlags(pCopy->GetHideFlags() & ~static_cast<DWORD>(xtpHideScroll | xtpHideExpand));
        }
    }
    // The bar is laid out in a row at its most recently used width, and resized in place;
    // MoveTearOff then sets its position.
    m_szTearOffBar = pBar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH | LM_COMMIT);
    if (pBar->GetSafeHwnd())
        ::SetWindowPos(pBar->GetSafeHwnd(), HWND_TOP, 0, 0, m_szTearOffBar.cx, m_szTearOffBar.cy,
                       SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return pBar;
}

int CXTPPopupBar::OnMouseActivate(CWnd* /*pDesktopWnd*/, UINT /*nHitTest*/, UINT /*message*/)
{
    // A click does not activate the popup, so the owner window stays active.
    return MA_NOACTIVATE;
}

void CXTPPopupBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimerTearOffGrip) {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        // The highlight stays during a tear-off drag even with the cursor off the grip.
        if (!m_bTearOffTracking && !m_rcTearOffGrip.PtInRect(pt)) {
            m_bTearOffSelected = FALSE;
            Invalidate(FALSE);
            KillTimer(kTimerTearOffGrip);
            m_nTearOffTimer = 0;
        }
        return;
    }
    if (nIDEvent == kTimerScrollDown) {
        // Scrolling down stops at the end or when the down area is gone; otherwise one more item
        // is taken at the bottom and the window is filled backwards.
        if (m_nScrollLast >= GetControlCount() || m_rcScrollDown.IsRectEmpty()) {
            KillTimer(nIDEvent);
            m_nScrollTimer = 0;
            return;
        }
        m_nScrollLast++;
        ScrollLayout(TRUE);
        return;
    }
    if (nIDEvent == kTimerScrollUp) {
        // Scrolling up stops at the first item or when the up area is gone; otherwise the window
        // starts one item earlier.
        if (m_nScrollFirst <= 0 || m_rcScrollUp.IsRectEmpty()) {
            KillTimer(nIDEvent);
            m_nScrollTimer = 0;
            return;
        }
        m_nScrollFirst--;
        ScrollLayout(FALSE);
        return;
    }
    CXTPCommandBar::OnTimer(nIDEvent);
}

CXTPPopupToolBar::CXTPPopupToolBar()
{
    // The base constructor has already set the popup type and position. Only the type changes, so
    // the position stays xtpBarPopup and the shadow still applies.
    m_barType = xtpBarTypeNormal;
}

CXTPPopupToolBar* CXTPPopupToolBar::CreatePopupToolBar(CXTPCommandBars* pCommandBars)
{
    auto* pPopup = static_cast<CXTPPopupToolBar*>(RUNTIME_CLASS(CXTPPopupToolBar)->CreateObject());
    pPopup->SetCommandBars(pCommandBars);
    return pPopup;
}

CSize CXTPPopupToolBar::CalcDynamicLayout(int /*nLength*/, DWORD /*dwMode*/)
{
    // Buttons in rows within the popup's own borders, as a toolbar lays them out.
    m_bInLayout = TRUE;
    CXTPPaintManager* pPaintManager = GetPaintManager();
    CClientDC dc(m_hWnd ? this : nullptr);
    CFont* pOldFont = dc.SelectObject(&pPaintManager->m_fontRegular);
    UpdateShortcuts();
    std::vector<XTPControlLayout> records(static_cast<size_t>(GetControlCount()));
    for (int i = 0; i < GetControlCount(); i++) {
        CXTPControl* pControl = GetControl(i);
        XTPControlLayout& record = records[static_cast<size_t>(i)];
        record.bVisible = pControl->IsVisible();
        record.bBeginGroup = pControl->GetBeginGroup();
        if (record.bVisible) {
            CSize size = pControl->GetSize(&dc);
            record.nWidth = size.cx;
            record.nHeight = size.cy;
        }
    }
    // This bar's own m_rcBorders are used here, where the menu layout uses the paint manager's bar
    // borders.
    const CRect rcBorders = GetPopupBorders(m_rcBorders, &dc);
    // A width given to the popup (the expand popup's block of hidden buttons) wraps the rows.
    if (m_nMRUWidth > 0 && m_nMRUWidth < 32767) {
        // WrapRows breaks the records into rows that fit the given width; widths of 32767 and
        // above count as none.
        DWORD dwWrapMode = 0;
        CXTPControls::WrapRows(records, m_nMRUWidth, dwWrapMode);
    }
    CSize size = CXTPControls::CalcControlsSize(records, FALSE);
    for (int i = 0; i < GetControlCount(); i++) {
        CRect rc = records[static_cast<size_t>(i)].rcControl;
        rc.OffsetRect(rcBorders.left, rcBorders.top);
        GetControl(i)->SetRect(rc);
        GetControl(i)->SetWrap(records[static_cast<size_t>(i)].bWrap);
    }
    dc.SelectObject(pOldFont);
    m_nScrollLast = GetControlCount();
    m_bInLayout = FALSE;
    // Each dimension gets at least kEmptySize inside the borders.
    const CSize szBar(std::max(static_cast<int>(size.cx), static_cast<int>(kEmptySize)) + rcBorders.left + rcBorders.right,
                      std::max(static_cast<int>(size.cy), static_cast<int>(kEmptySize)) + rcBorders.top + rcBorders.bottom);
    // The borders without the gripper place the grip at the top border, above the buttons.
    PlaceTearOffGrip(m_rcBorders, szBar.cx);
    return szBar;
}

void CXTPPopupBar::DoPropExchange(CXTPPropExchange* pPX)
{
    CXTPCommandBar::DoPropExchange(pPX);
    PX_Bool(pPX, "TearOffPopup", m_bTearOffable, FALSE);
    PX_StringDefault(pPX, "TearOffCaption", m_strTearOffCaption, "");
    // The UINT and int members go through long temporaries, the type PX_LongDefault exchanges. A
    // missing value loads as 0.
    long nTearOffID = static_cast<long>(m_nTearOffID);
    PX_LongDefault(pPX, "TearOffId", nTearOffID, 0);
    m_nTearOffID = static_cast<UINT>(nTearOffID);
    long nTearOffWidth = m_nTearOffWidth;
    PX_LongDefault(pPX, "TearOffWidth", nTearOffWidth, 0);
    m_nTearOffWidth = static_cast<int>(nTearOffWidth);
    // Borders and shadow are exchanged only when the schema exceeds 3; the defaults are 2,4,2,4
    // and a shown shadow.
    if (pPX->m_nSchema > 3) {
        RECT rcBorders = m_rcBorders;
        PX_Rect(pPX, "Borders", rcBorders, RECT{2, 4, 2, 4});
        m_rcBorders = rcBorders;
        PX_Bool(pPX, "ShowShadow", m_bShowShadow, TRUE);
    }
}
