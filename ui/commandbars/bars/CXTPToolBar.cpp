// The toolbar: creation, resource buttons, docked and floating layouts, the floating window.
#include "CArchive.h"
#include "CXTPToolBar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "AfxResource.h"
#include "CControlBar.h"
#include "CDC.h"
#include "CFrameWnd.h"
#include "CMiniFrameWnd.h"
#include "CToolBar.h"
#include "CWinApp.h"
#include "CXTPCommandBars.h"
#include "CXTPCommandBarsOptions.h"
#include "CXTPControl.h"
#include "CXTPControlCloseButton.h"
#include "CXTPControlExpandButton.h"
#include "CXTPControlField.h"
#include "CXTPControlPopup.h"
#include "CXTPPopupBar.h"
#include "CXTPControls.h"
#include "CXTPDockBar.h"
#include "CXTPHookManager.h"
#include "CXTPImageManager.h"
#include "CXTPPaintManager.h"
#include "CXTPPropExchange.h"
#include "CXTPResourceManager.h"
#include "CXTPShortcutManager.h"
#include "CXTPToolBarDragContext.h"
#include "ResourceIds.h"

// Builds a toolbar from a resource or an id array, lays its controls out in rows for a docked or
// floating position, and runs the bar's own window while it floats. Buttons are made one by one,
// and the site window may replace or retype each one through WM_CMDBARS_CREATECONTROL. Dock bars
// and the frame measure the bar through CalcDynamicLayout and OnSizeParent, which reach
// CalcDockingLayout or the floating path. Both paths call LayoutControls to wrap, centre and, on
// commit, place the controls, marking those without room with xtpHideWrap so that the expand popup
// can list them. The expand and close buttons stay outside that layout and are placed by the
// caller, while mouse and float-status messages drive drags, resizes, menus and the floating
// window's visibility.
IMPLEMENT_SERIAL(CXTPToolBar, CXTPCommandBar, VERSIONABLE_SCHEMA | 0x11)

BEGIN_MESSAGE_MAP(CXTPToolBar, CXTPCommandBar)
    ON_MESSAGE(WM_SETCURSOR, OnSetCursorMessage)
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(WM_NCCREATE, OnNcCreateMessage)
    ON_MESSAGE(WM_NCACTIVATE, OnNcActivateMessage)
    ON_MESSAGE(WM_FLOATSTATUS, OnFloatStatus)
    ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivateMessage)
    ON_WM_LBUTTONDOWN()
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_CLOSE, OnCloseMessage)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {

// Used twice when the expand button is not always shown: it widens the inner border by this much,
// and it raises the smallest length a measured bar reports.
const int kExpandStrip = 11;    // the expand button's strip at the end of a docked bar
const int kFloatingBorder = 3;  // a floating bar's frame, and its resize band

// Layouts only measure: a memory DC of the thread's, holding the bar font while a layout runs,
// spares a window DC (a round trip to the window system) on every one of them.
class CMeasureDC : public CDC {
public:
    // Attaching rather than creating means every layout on this thread reuses one memory DC.
    CMeasureDC() { Attach(Shared().hDC); }
    // Detaching before CDC's destructor runs keeps that destructor from deleting the shared
    // handle.
    ~CMeasureDC() override { Detach(); }
    // Copying is deleted so that each attachment is detached exactly once.
    CMeasureDC(const CMeasureDC&) = delete;
    CMeasureDC& operator=(const CMeasureDC&) = delete;

private:
    // The DC is compatible with the screen, is made the first time a thread asks for it, and is
    // deleted when that thread ends.
    struct Holder {
        HDC hDC = ::CreateCompatibleDC(nullptr);
        ~Holder() { ::DeleteDC(hDC); }
    };
    static Holder& Shared()
    {
        // Kept per thread, so bars laid out on different threads never select their fonts into the
        // same DC.
        thread_local Holder holder;
        return holder;
    }
};

// Where a control stands and whether it shows: what a layout changes of it.
struct ControlPlace {
    CRect rc;
    DWORD dwHide;
    BOOL bWrap;
    // All three parts must match; a change to any one of them counts as a moved control.
    bool operator==(const ControlPlace& other) const
    {
        return rc == other.rc && dwHide == other.dwHide && bWrap == other.bWrap;
    }
};

// Snapshots every control in index order. Comparing two snapshots also catches a control that was
// added or removed, because vector equality compares sizes first.
std::vector<ControlPlace> Places(const CXTPControls* pControls)
{
    std::vector<ControlPlace> places;
    places.reserve(static_cast<size_t>(pControls->GetCount()));
    for (int i = 0; i < pControls->GetCount(); i++) {
        const CXTPControl* pControl = pControls->GetAt(i);
        places.push_back({pControl->GetRect(), pControl->GetHideFlags(), pControl->GetWrap()});
    }
    return places;
}

BOOL IsFloatingBar(const CXTPCommandBar* pBar)
{
    return pBar->GetPosition() == xtpBarFloating;
}

// CS_DBLCLKS is what delivers WM_LBUTTONDBLCLK, which OnLButtonDblClk uses to toggle docking. MFC
// hands back the same class name for the same parameters, so calling this again registers nothing
// new.
const char* ToolBarClass()
{
    return AfxRegisterWndClass(CS_DBLCLKS, AfxLoadSysCursor(IDC_ARROW));
}

}  // namespace

// A new bar draws a gripper, can be closed, and is a normal toolbar rather than a menu bar.
CXTPToolBar::CXTPToolBar()
{
    m_dwStyle = CBRS_GRIPPER;
    m_bCloseable = TRUE;
    m_barType = xtpBarTypeNormal;
}

CXTPToolBar::~CXTPToolBar()
{
    // The drag context belongs to the bar; EnableDocking creates it once.
    delete m_pDockContext;
    m_pDockContext = nullptr;
}

// The dwStyle argument is split in two. Its CBRS_ALL bits become the bar style, and the remaining
// bits, plus clipping of siblings and children, become the window style.
BOOL CXTPToolBar::CreateToolBar(DWORD dwStyle, CWnd* pParentWnd, UINT nID)
{
    m_dwStyle = dwStyle & CBRS_ALL;
    const DWORD dwWindowStyle = (dwStyle & ~CBRS_ALL) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (!CreateEx(0, ToolBarClass(), nullptr, dwWindowStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // The position is set only after the window exists, so a failed create leaves it unchanged.
    m_barPosition = xtpBarTop;
    if (dwStyle & CBRS_TOOLTIPS)
        EnableToolTips(TRUE);
    return TRUE;
}

BOOL CXTPToolBar::ReadToolBarResource(const BYTE* pData, DWORD cbData, std::vector<UINT>& arrIds, CSize& szBitmap)
{
    return CToolBar::ReadResource(pData, cbData, arrIds, szBitmap);
}

// The resource is located, locked and parsed into button ids (0 marks a separator) and a bitmap
// cell size. The controls are cleared first, so any failure leaves the bar empty and returns
// FALSE.
BOOL CXTPToolBar::LoadToolBar(UINT nIDResource, BOOL bLoadIcons)
{
    m_nBarID = nIDResource;
    m_pControls->RemoveAll();
    HINSTANCE hInstance = AfxGetResourceHandle();
    HRSRC hResource = AfxFindResource(MAKEINTRESOURCEA(nIDResource), MAKEINTRESOURCEA(241));
    HGLOBAL hGlobal = hResource ? ::LoadResource(hInstance, hResource) : nullptr;
    const BYTE* pData = hGlobal ? static_cast<const BYTE*>(::LockResource(hGlobal)) : nullptr;
    if (!pData)
        return FALSE;
    std::vector<UINT> arrIds;
    CSize szBitmap;
    if (!ReadToolBarResource(pData, ::SizeofResource(hInstance, hResource), arrIds, szBitmap))
        return FALSE;
    SetButtons(arrIds.data(), static_cast<int>(arrIds.size()));

    BOOL bResult = TRUE;
    if (bLoadIcons) {
        std::vector<UINT> arrIcons;
        // Separators have no image, so only nonzero ids are passed, in order. The bitmap's cells
        // therefore pair one-to-one with the buttons.
        for (UINT nID : arrIds) {
            if (nID != 0)
                arrIcons.push_back(nID);
        }
        bResult = GetImageManager()->SetIconsFromBitmapResource(nIDResource, arrIcons.data(),
                                                                 static_cast<int>(arrIcons.size()), szBitmap, 0);
        // Only a cell width other than 16 changes the icon size. A 24x24 bitmap sets it to 24x24,
        // while a 16x15 bitmap leaves it unchanged.
        if (szBitmap.cx != 16)
            m_szIcons = szBitmap;
    }
    // The snapshot of the original controls is taken only on success. Reset and FillAddRemovePopup
    // later read it back.
    if (bResult)
        m_pControls->CreateOriginalControls();
    return bResult;
}

// Each nonzero id becomes a control, and each zero sets a pending group start for the next control
// that is created. Runs of zeros therefore collapse into one, and a trailing zero has no effect.
// For example, {A, 0, 0, B, 0} gives A, then B starting a group.
BOOL CXTPToolBar::SetButtons(const UINT* pButtons, int nCount)
{
    m_pControls->RemoveAll();
    CXTPCommandBars* pCommandBars = GetCommandBars();
    CWnd* pSite = pCommandBars ? pCommandBars->GetSite() : nullptr;
    BOOL bBeginGroup = FALSE;
    for (int i = 0; i < nCount; i++) {
        if (pButtons[i] == 0) {
            bBeginGroup = TRUE;
            continue;
        }
        XTP_CREATECONTROL request = {};
        request.nID = pButtons[i];
        request.bToolBar = TRUE;
        // nIndex is the position in the source array, separators included. For B in the example
        // above it is 3.
        request.nIndex = i;
        request.strCaption = m_strTitle;
        request.pCommandBar = this;
        request.controlType = xtpControlButton;
        // The site may fill request.pControl with its own control, or change controlType. Without
        // a live site, a plain button is added.
        if (pSite && pSite->GetSafeHwnd())
            pSite->SendMessage(WM_CMDBARS_CREATECONTROL, 0, reinterpret_cast<LPARAM>(&request));
        CXTPControl* pControl = request.pControl
                                    ? m_pControls->AddControl(request.pControl, static_cast<int>(request.nID))
                                    : m_pControls->Add(request.controlType, static_cast<int>(request.nID));
        // If a control cannot be made, the pending group flag stays set and goes to the next
        // control that is made.
        if (!pControl)
            continue;
        // A drop-down made by type keeps no id of its own; on a toolbar it is the button's.
        if (pControl->GetType() == xtpControlPopup && pControl->GetID() != static_cast<int>(request.nID))
            pControl->SetID(static_cast<int>(request.nID));
        if (request.dwFlags)
            pControl->SetFlags(pControl->GetFlags() | request.dwFlags);
        if (bBeginGroup) {
            pControl->SetBeginGroup(TRUE);
            bBeginGroup = FALSE;
        }
    }
    return TRUE;
}

void CXTPToolBar::EnableDocking(DWORD dwFlags)
{
    // Only the low byte, the docking flags, is replaced; all higher flags are kept. For example,
    // flags 0x1234 with dwFlags 0xF00F become 0x120F. Later calls reuse the existing context.
    m_dwFlags = (m_dwFlags & ~0xFFu) | (dwFlags & 0xFF);
    if (!m_pDockContext)
        m_pDockContext = new CXTPToolBarDragContext(this);
}

BOOL CXTPToolBar::SetPosition(XTPBarPosition barPosition)
{
    CXTPCommandBars* pCommandBars = GetCommandBars();
    // A bar that does not belong to command bars, or a position outside xtpBarTop through
    // xtpBarFloating, is refused.
    if (!pCommandBars || barPosition < xtpBarTop || barPosition > xtpBarFloating)
        return FALSE;
    // The command bars place it: in the dock bar of the side, or floating.
    if (barPosition == xtpBarFloating)
        return pCommandBars->FloatCommandBar(this);
    return pCommandBars->DockCommandBar(this, barPosition);
}

void CXTPToolBar::SetVisible(BOOL bVisible)
{
    m_bVisible = bVisible;
    // Hiding a bar also ends any keyboard or mouse tracking on it.
    if (!bVisible)
        SetTrackingMode(FALSE);
    if (m_hWnd)
        ShowWindow(bVisible ? SW_SHOWNA : SW_HIDE);
    CXTPCommandBars* pCommandBars = GetCommandBars();
    // Only a docked bar takes room in the frame, so only a docked bar triggers a frame relayout.
    if (!IsFloatingBar(this) && pCommandBars)
        pCommandBars->RecalcFrameLayout(FALSE);
    if (!bVisible && m_bTearOff && pCommandBars) {
        // A torn-off bar goes with its hiding. Its own close button may be what hid it, so
        // the last reference goes only once the thread's message loop has it back.
        InternalAddRef();
        // The added reference keeps the bar alive through Remove; ReleaseLater drops that
        // reference later.
        pCommandBars->Remove(this);
        ReleaseLater(this);
    }
}

namespace {

// Maps each pending timer id to the object whose reference it will release.
std::map<UINT_PTR, CCmdTarget*>& PendingReleases()
{
    static std::map<UINT_PTR, CCmdTarget*> pending;
    return pending;
}

void CALLBACK ReleasePending(HWND /*hWnd*/, UINT /*nMessage*/, UINT_PTR nIDEvent, DWORD /*dwTime*/)
{
    ::KillTimer(nullptr, nIDEvent);
    auto it = PendingReleases().find(nIDEvent);
    if (it == PendingReleases().end())
        return;
    CCmdTarget* pTarget = it->second;
    // The entry is erased before the release, so even if the release destroys the object, nothing
    // left in the map points at it.
    PendingReleases().erase(it);
    pTarget->InternalRelease();
}

}  // namespace

void CXTPToolBar::ReleaseLater(CCmdTarget* pTarget)
{
    // A thread timer with a zero interval fires once the message loop next dispatches WM_TIMER,
    // which happens after the handler that hid the bar has returned.
    const UINT_PTR nIDEvent = ::SetTimer(nullptr, 0, 0, ReleasePending);
    if (nIDEvent == 0) {
        // No timer to wait for: keep the object rather than free it under a caller.
        return;
    }
    PendingReleases()[nIDEvent] = pTarget;
}

void CXTPToolBar::OnRecalcLayout()
{
    if (!m_hWnd)
        return;
    if (IsFloatingBar(this)) {
        // A floating bar lays itself out again at its last used width, commits the result, and
        // resizes its window while keeping the top-left corner where it was.
        CSize sz = CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH | LM_COMMIT);
        CRect rcWindow;
        GetWindowRect(&rcWindow);
        SetWindowPos(nullptr, rcWindow.left, rcWindow.top, sz.cx, sz.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        Invalidate(FALSE);
        return;
    }
    if (CXTPCommandBars* pCommandBars = GetCommandBars())
        pCommandBars->RecalcFrameLayout(FALSE);
}

BOOL CXTPToolBar::OnKeyDown(UINT nChar)
{
    // An embedded bar passes Tab on to its dialog-like parent.
    if (nChar == VK_TAB && !m_pDockContext && m_hWnd && GetParent()) {
        HWND hParent = GetParent()->GetSafeHwnd();
        HWND hNext = ::GetNextDlgTabItem(hParent, m_hWnd, ::GetKeyState(VK_SHIFT) < 0);
        if (hNext && hNext != m_hWnd) {
            ::SetFocus(hNext);
            SetTrackingMode(FALSE);
            return TRUE;
        }
    }
    return CXTPCommandBar::OnKeyDown(nChar);
}

// These two ids mark the expand and close buttons. The bar positions them itself, so row layout
// skips them.
BOOL CXTPToolBar::IsOwnButton(const CXTPControl* pControl) const
{
    return pControl->GetID() == XTP_ID_TOOLBAR_EXPAND || pControl->GetID() == XTP_ID_TOOLBAR_HIDE;
}

// Each own button is created on first need and reused afterwards. Any id other than the expand id
// produces a close button.
CXTPControl* CXTPToolBar::FindOrCreateOwnButton(int nId)
{
    if (CXTPControl* pControl = m_pControls->FindControl(nId))
        return pControl;
    CXTPControl* pControl = nId == XTP_ID_TOOLBAR_EXPAND ? static_cast<CXTPControl*>(new CXTPControlExpandButton)
                                                         : static_cast<CXTPControl*>(new CXTPControlCloseButton);
    return m_pControls->AddControl(pControl, nId, "", -1, TRUE);
}

// Measures the controls and wraps them into rows within nLength, which is measured along the bar's
// axis (-1 means unlimited). When bCommit is set, it also writes each control's rect, row rect,
// wrap flag and xtpHideWrap flag. It returns the bar size with borders included, and can also
// report how many controls did not fit.
CSize CXTPToolBar::LayoutControls(CDC* pDC, int nLength, DWORD dwMode, CRect rcBorders, BOOL bCommit,
                                  int* pnHiddenCount)
{
    const BOOL bVertical = !(dwMode & LM_HORZ);
    const int nCount = GetControlCount();
    std::vector<XTPControlLayout> records(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; i++) {
        CXTPControl* pControl = GetControl(i);
        // Fields and hosted windows learn the bar's orientation before they are measured.
        pControl->OnLayoutMode(bVertical ? LM_VERTDOCK : 0);
        XTPControlLayout& r = records[static_cast<size_t>(i)];
        // Controls hidden for lack of room are measured again; the bar's own buttons sit apart.
        r.bVisible = !IsOwnButton(pControl) && (pControl->GetHideFlags() & ~static_cast<DWORD>(xtpHideWrap)) == 0;
        r.bBeginGroup = pControl->GetBeginGroup();
        if (r.bVisible) {
            CSize sz = pControl->GetSize(pDC);
            r.nWidth = sz.cx;
            r.nHeight = sz.cy;
        }
    }
    DWORD dwWrapMode = (dwMode & LM_HIDEWRAP) ? xtpLayoutHideWrap : 0;
    if (bVertical)
        dwWrapMode |= xtpLayoutVertDock;
    // Only the borders across the laid-out axis are subtracted. For example, a horizontal length
    // of 200 with a left border of 8 and a right border of 11 leaves 189 for the controls.
    const int nInner = nLength - (bVertical ? rcBorders.top + rcBorders.bottom : rcBorders.left + rcBorders.right);
    // A length smaller than the borders is clamped to zero; a negative length puts every control
    // on one row.
    if (nLength >= 0)
        CXTPControls::WrapRows(records, std::max(nInner, 0), dwWrapMode);
    else
        CXTPControls::WrapRows(records, INT_MAX, dwWrapMode);

    int nHidden = 0;
    for (XTPControlLayout& r : records) {
        // This counts only candidates that WrapRows hid, which is the number CalcDockingLayout
        // uses to decide whether to reserve the expand strip.
        if (r.bHidden && r.bVisible)
            nHidden++;
        // The placing skips hidden records: treat them as not visible there.
    }
    // The original records keep each bHidden flag so the commit can set xtpHideWrap from it. The
    // copy marks those controls invisible, so sizing and rows skip them.
    std::vector<XTPControlLayout> placed = records;
    for (XTPControlLayout& r : placed) {
        if (r.bHidden)
            r.bVisible = FALSE;
    }
    CSize szControls = CXTPControls::CalcControlsSize(placed, bVertical);

    // Rows: each centred across its own thickness.
    int nFirst = -1;
    int nThickness = 0;
    auto flushRow = [&](int nLast) {
        if (nFirst < 0)
            return;
        CXTPControls::CenterRow(placed, nFirst, nLast, nThickness, bVertical ? szControls.cy : szControls.cx, 0,
                                bVertical);
    };
    for (int i = 0; i < nCount; i++) {
        XTPControlLayout& r = placed[static_cast<size_t>(i)];
        if (!r.bVisible)
            continue;
        // A visible record with bWrap starts a new row, so the row before it is centred first.
        if (r.bWrap && nFirst >= 0) {
            flushRow(i - 1);
            nFirst = -1;
            nThickness = 0;
        }
        if (nFirst < 0)
            nFirst = i;
        nThickness = std::max(nThickness, bVertical ? r.nWidth : r.nHeight);
    }
    flushRow(nCount - 1);

    CSize szBar(szControls.cx + rcBorders.left + rcBorders.right, szControls.cy + rcBorders.top + rcBorders.bottom);
    // A stretched bar takes the whole length, and its right-aligned controls go to its end.
    if ((dwMode & LM_STRETCH) && nLength > 0)
        (bVertical ? szBar.cy : szBar.cx) = nLength;
    if (bCommit) {
        const int nOffsetX = bVertical ? rcBorders.left + szControls.cx : rcBorders.left;
        for (int i = 0; i < nCount; i++) {
            XTPControlLayout& r = placed[static_cast<size_t>(i)];
            r.rcControl.OffsetRect(nOffsetX, rcBorders.top);
            r.rcRow.OffsetRect(nOffsetX, rcBorders.top);
        }
        // Rows are adjusted within the final bar rect, so stretch and alignment see the bar's full
        // size.
        m_pControls->AdjustRows(placed, CRect(CPoint(0, 0), szBar), rcBorders,
                                bVertical ? static_cast<DWORD>(xtpLayoutVertDock) : 0);
        for (int i = 0; i < nCount; i++) {
            CXTPControl* pControl = GetControl(i);
            // Own buttons keep the flags and rects their caller gives them.
            if (IsOwnButton(pControl))
                continue;
            const XTPControlLayout& r = placed[static_cast<size_t>(i)];
            const DWORD dwHide = pControl->GetHideFlags() & ~static_cast<DWORD>(xtpHideWrap);
            // xtpHideWrap is set only on a candidate that did not fit, and any other hide flags
            // are kept as they were.
            pControl->SetHideFlags(records[static_cast<size_t>(i)].bHidden && records[static_cast<size_t>(i)].bVisible
                                       ? dwHide | xtpHideWrap
                                       : dwHide);
            pControl->SetWrap(r.bWrap);
            // A control hidden for lack of room keeps its old rect.
            if (r.bVisible) {
                pControl->SetRect(r.rcControl);
                pControl->SetRowRect(r.rcRow);
            }
        }
    }
    if (pnHiddenCount)
        *pnHiddenCount = nHidden;
    return szBar;
}

// Measures a docked bar. Its borders include the gripper, and the expand button is shown and a
// strip reserved for it when the option asks for that or when some controls do not fit. On commit
// it places that button and repaints only when a control actually changed.
CSize CXTPToolBar::CalcDockingLayout(int nLength, DWORD dwMode, int /*nWidth*/)
{
    CMeasureDC dc;
    CXTPPaintManager* pPaintManager = GetPaintManager();
    CFont* pOldFont = dc.SelectObject(pPaintManager->GetCommandBarFont(m_barPosition, FALSE));
    // Either docking flag or LM_HORZ makes the layout horizontal; every other case is laid out
    // vertically.
    const BOOL bHorizontal = (dwMode & LM_HORZDOCK) != 0 || (dwMode & LM_HORZ) != 0;
    CRect rcBorders = pPaintManager->GetBarBorders(this);
    if (m_dwStyle & CBRS_GRIPPER) {
        // Measured for the position the bar has; the larger side is its extent along the bar.
        const CSize szGripper = pPaintManager->DrawCommandBarGripper(&dc, this, FALSE);
        (bHorizontal ? rcBorders.left : rcBorders.top) += std::max(szGripper.cx, szGripper.cy);
    }
    if (CXTPControl* pClose = m_pControls->FindControl(XTP_ID_TOOLBAR_HIDE))
        pClose->SetHideFlags(xtpHideGeneric);

    const DWORD dwLayoutMode = bHorizontal ? (dwMode | LM_HORZ) : (dwMode & ~static_cast<DWORD>(LM_HORZ));
    const BOOL bCommit = (dwMode & LM_COMMIT) != 0;
    // The snapshot is taken only on commit, since only a commit can move a control.
    const std::vector<ControlPlace> before = bCommit ? Places(m_pControls) : std::vector<ControlPlace>();
    CXTPControl* pExpand = nullptr;
    CSize szBar;
    if (m_barType != xtpBarTypeMenuBar && m_pDockContext) {
        pExpand = FindOrCreateOwnButton(XTP_ID_TOOLBAR_EXPAND);
        pExpand->SetHideFlags(xtpHideGeneric);
        CXTPCommandBars* pCommandBars = GetCommandBars();
        const BOOL bAlways = pCommandBars ? pCommandBars->GetOptions()->m_bShowExpandButtonAlways : TRUE;
        CRect rcInner = rcBorders;
        BOOL bReserve = bAlways;
        // A measure-only pass with the optional expand button reports the size the bar wants, but
        // never less than the length at which everything but one control hides, plus the strip.
        // For example, a smallest length of 30 gives at least 41.
        if (!bAlways && !bCommit) {
            // The size the bar wants, and the smallest length it can shrink to with its strip.
            szBar = LayoutControls(&dc, nLength, dwLayoutMode, rcBorders, FALSE);
            CSize szSmallest = LayoutControls(&dc, 0, dwLayoutMode | LM_HIDEWRAP, rcBorders, FALSE);
            int nPlaceable = 0;
            for (int i = 0; i < GetControlCount(); i++) {
                CXTPControl* pControl = GetControl(i);
                // The count reads the hide flags left by the last commit, because the measuring
                // passes above do not change them.
                if (!IsOwnButton(pControl) && (pControl->GetHideFlags() & ~static_cast<DWORD>(xtpHideWrap)) == 0)
                    nPlaceable++;
            }
            // With one candidate or none, the bar is free to shrink below that minimum.
            if (nPlaceable > 1) {
                LONG& nAlong = bHorizontal ? szBar.cx : szBar.cy;
                const LONG nMin = (bHorizontal ? szSmallest.cx : szSmallest.cy) + kExpandStrip;
                nAlong = std::max(nAlong, nMin);
            }
            dc.SelectObject(pOldFont);
            return szBar;
        }
        if (!bAlways) {
            int nHidden = 0;
            // A trial pass without the strip tells whether any control lacks room. The strip is
            // reserved only if one does.
            LayoutControls(&dc, nLength, dwLayoutMode, rcBorders, FALSE, &nHidden);
            bReserve = nHidden > 0;
        }
        if (bReserve)
            (bHorizontal ? rcInner.right : rcInner.bottom) += kExpandStrip;
        szBar = LayoutControls(&dc, nLength, dwLayoutMode, rcInner, bCommit);
        if (bReserve) {
            pExpand->SetHideFlags(0);
            if (bCommit)
                pExpand->SetRect(CXTPPaintManager::GetExpandButtonRect(szBar, bHorizontal ? xtpBarTop : xtpBarLeft));
        }
    } else {
        // Menu bars and bars without docking get no expand button at all.
        szBar = LayoutControls(&dc, nLength, dwLayoutMode, rcBorders, bCommit);
    }
    if ((dwMode & LM_STRETCH) && nLength > 0)
        (bHorizontal ? szBar.cx : szBar.cy) = nLength;
    dc.SelectObject(pOldFont);
    // Only a bar whose controls moved, came or went paints again.
    if (bCommit && m_hWnd && Places(m_pControls) != before)
        Invalidate(FALSE);
    return szBar;
}

int CXTPToolBar::GetCaptionHeight() const
{
    // The floating caption band the theme draws as this bar's gripper.
    CDC dc;
    // This uses a DC of its own, so measuring the caption does not disturb the font that
    // CMeasureDC holds during a layout.
    dc.CreateCompatibleDC(nullptr);
    CXTPToolBar* pThis = const_cast<CXTPToolBar*>(this);
    const XTPBarPosition barPosition = m_barPosition;
    // The paint manager draws the gripper according to the bar's position, so the position is
    // switched to floating just long enough to measure that band, then restored.
    pThis->m_barPosition = xtpBarFloating;
    const int nHeight = GetPaintManager()->DrawCommandBarGripper(&dc, pThis, FALSE).cy;
    pThis->m_barPosition = barPosition;
    return nHeight;
}

// Measures a floating bar. Docking modes are passed on to CalcDockingLayout.
CSize CXTPToolBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    // The dock bars measure their bars through here, with a docking mode.
    if (dwMode & (LM_HORZDOCK | LM_VERTDOCK))
        return CalcDockingLayout(nLength, dwMode);
    CMeasureDC dc;
    CXTPPaintManager* pPaintManager = GetPaintManager();
    CFont* pOldFont = dc.SelectObject(pPaintManager->GetCommandBarFont(xtpBarFloating, FALSE));
    const int h = GetCaptionHeight();
    // The frame takes 3 pixels on the left, right and bottom, and the top border is the caption
    // height plus 4.
    const CRect rcBorders(kFloatingBorder, h + 4, kFloatingBorder, kFloatingBorder);

    CXTPControl* pClose = nullptr;
    CXTPControl* pExpand = nullptr;
    // Menu bars get no caption buttons. Other bars always get an expand button, and a close button
    // only while they are closeable.
    if (m_barType != xtpBarTypeMenuBar) {
        if (m_bCloseable) {
            pClose = FindOrCreateOwnButton(XTP_ID_TOOLBAR_HIDE);
            pClose->SetHideFlags(0);
        }
        pExpand = FindOrCreateOwnButton(XTP_ID_TOOLBAR_EXPAND);
        pExpand->SetHideFlags(0);
    }

    // The width to lay out in: the last one given, a width, or the one that gives a height.
    int nWidth = nLength;
    // LM_MRUWIDTH or a negative length reuses the width used last. With LM_LENGTHY, nLength is a
    // height instead.
    if ((dwMode & LM_MRUWIDTH) || nLength < 0)
        nWidth = m_nMRUWidth;
    else if (dwMode & LM_LENGTHY) {
        // The narrowest width whose rows fit in the height asked for.
        nWidth = LayoutControls(&dc, -1, LM_HORZ, rcBorders, FALSE).cx;
        // The search starts from the single-row width and steps down one pixel at a time while the
        // height still fits. If even one row is taller than the height asked for, the single-row
        // width stays.
        const int nWidest = nWidth;
        for (int w = nWidest; w >= 0; w--) {
            if (LayoutControls(&dc, w, LM_HORZ, rcBorders, FALSE).cy > std::max(nLength, 0))
                break;
            nWidth = w;
        }
    }
    const BOOL bCommit = (dwMode & LM_COMMIT) != 0;
    CSize szBar = LayoutControls(&dc, std::max(nWidth, 0), LM_HORZ, rcBorders, bCommit);
    // The caption keeps room for its squares.
    const int nCaptionButtons = (pClose ? h : 0) + (pExpand ? h : 0);
    // The bar is never narrower than its frame plus a square per caption button plus one more
    // caption height. With h = 14 and both buttons, that is 6 + 28 + 14 = 48.
    szBar.cx = std::max<LONG>(szBar.cx, 2 * kFloatingBorder + nCaptionButtons + h);
    if (bCommit) {
        // Only an explicit width is remembered; a width that was itself taken from the remembered
        // value leaves it unchanged.
        if (!(dwMode & LM_MRUWIDTH) && nLength >= 0)
            m_nMRUWidth = nWidth;
        // Caption buttons are placed from the right edge inside the frame, the close button first
        // and the expand button to its left.
        int nRight = szBar.cx - kFloatingBorder;
        if (pClose) {
            pClose->SetRect(CRect(nRight - h, kFloatingBorder, nRight, kFloatingBorder + h));
            nRight -= h;
        }
        if (pExpand) {
            CXTPCommandBars* pCommandBars = GetCommandBars();
            const BOOL bAlways = pCommandBars ? pCommandBars->GetOptions()->m_bShowExpandButtonAlways : TRUE;
            // The expand button hides when the option does not ask for it always, or when there is
            // no room left of the close button.
            if (bAlways && nRight - h >= kFloatingBorder)
                pExpand->SetRect(CRect(nRight - h, kFloatingBorder, nRight, kFloatingBorder + h));
            else
                pExpand->SetHideFlags(xtpHideGeneric);
        }
    }
    dc.SelectObject(pOldFont);
    return szBar;
}

void CXTPToolBar::Copy(CXTPCommandBar* pSrc, BOOL bRecursive)
{
    CXTPCommandBar::Copy(pSrc, bRecursive);
    // Toolbar-only flags are copied only when the source is a toolbar; any other source gets the
    // base copy alone.
    if (pSrc->IsKindOf(RUNTIME_CLASS(CXTPToolBar))) {
        CXTPToolBar* pToolBar = static_cast<CXTPToolBar*>(pSrc);
        m_bBuiltIn = pToolBar->m_bBuiltIn;
        m_bTearOff = pToolBar->m_bTearOff;
        m_bCloseable = pToolBar->m_bCloseable;
    }
}

void CXTPToolBar::DrawCommandBar(CDC* pDC)
{
    // Docked bars are drawn by the base class.
    if (!IsFloatingBar(this)) {
        CXTPCommandBar::DrawCommandBar(pDC);
        return;
    }
    // A floating bar: its frame and caption band, then the controls and the caption's buttons.
    CXTPPaintManager* pPaintManager = GetPaintManager();
    pPaintManager->DrawCommandBarBackground(pDC, this);
    pPaintManager->DrawCommandBarGripper(pDC, this, TRUE);
    CFont* pOldFont = pDC->SelectObject(&pPaintManager->m_fontRegular);
    BOOL bFirst = TRUE;
    for (int i = 0; i < GetControlCount(); i++) {
        CXTPControl* pControl = GetControl(i);
        if (!pControl->IsVisible())
            continue;
        // A separator is drawn only before a group start that follows an earlier ordinary control
        // and does not begin a wrapped row. Own buttons neither get one nor count as that earlier
        // control.
        if (pControl->GetBeginGroup() && !bFirst && !pControl->GetWrap() && !IsOwnButton(pControl))
            pPaintManager->DrawSeparator(pDC, this, pControl, TRUE);
        pControl->Draw(pDC);
        if (!IsOwnButton(pControl))
            bFirst = FALSE;
    }
    pDC->SelectObject(pOldFont);
}

INT_PTR CXTPToolBar::OnToolHitTest(POINT point, TOOLINFOA_T* pTI) const
{
    // A window hosted in the bar answers for itself; the text window of a field (the find box's)
    // is part of its control and shows the control's tip.
    HWND hChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
    // Over a field's text window, the base lookup is skipped and hChild is kept. Over anything
    // else, the base class answers first, which covers other hosted windows.
    if (hChild == m_hWnd || !dynamic_cast<CXTPControlFieldCtrl*>(CWnd::FromHandlePermanent(hChild))) {
        hChild = nullptr;
        const INT_PTR nHit = CXTPCommandBar::OnToolHitTest(point, pTI);
        if (nHit != -1)
            return nHit;
    }
    CXTPHookManager* pHookManager = XTPHookManager();
    // No tip is given while hooks are locked, or while a non-popup bar is in tracking state 2.
    if (pHookManager->IsLocked() || (m_bTracking == 2 && m_barPosition != xtpBarPopup))
        return -1;
    for (int i = 0; i < pHookManager->GetTrackedCount(); i++) {
        CXTPCommandBar* pTracked = pHookManager->GetTrackedAt(i);
        // An open popup from another bar's menu suppresses this bar's tips.
        if (pTracked->GetType() == xtpBarTypePopup && pTracked->GetRootParent() != this)
            return -1;
    }
    CXTPCommandBars* pCommandBars = GetCommandBars();
    if (pCommandBars && !pCommandBars->GetOptions()->m_bToolBarScreenTips)
        return -1;
    CXTPControl* pControl = HitTestControl(point);
    // A control with id 0 has no tool id to report, so it shows no tip.
    if (!pControl || pControl->GetID() == 0)
        return -1;
    CString strTip = pControl->GetTooltip();
    CString strShortcut;
    if (pCommandBars && pCommandBars->GetOptions()->m_bToolBarAccelTips &&
        XTPShortcutManager()->FindDefaultAccelerator(static_cast<UINT>(pControl->GetID()), strShortcut, pCommandBars))
        strTip += " (" + strShortcut + ")";
    if (pTI) {
        pTI->hwnd = m_hWnd;
        if (hChild && ::IsWindowEnabled(hChild)) {
            // The tooltip hears the moves over the field's own window: that window is the tool.
            // A disabled one gets none, the bar gets them: then the control's place in the bar is.
            pTI->uId = reinterpret_cast<UINT_PTR>(hChild);
            pTI->uFlags |= TTF_IDISHWND;
        } else {
            pTI->uId = static_cast<UINT_PTR>(pControl->GetID());
            pTI->rect = pControl->GetRect();
        }
        // The framework frees the copy once the tooltip has taken the text.
        pTI->lpszText = static_cast<char*>(std::calloc(static_cast<size_t>(strTip.GetLength()) + 1, 1));
        if (pTI->lpszText)
            std::memcpy(pTI->lpszText, static_cast<const char*>(strTip), static_cast<size_t>(strTip.GetLength()));
    }
    // The control's id is the tool id returned to the framework.
    return pControl->GetID();
}

void CXTPToolBar::Reset()
{
    // Only a built-in bar with a resource id that may be customized can be reset, and only after
    // the user confirms.
    if (!m_bBuiltIn || m_nBarID == 0 || !IsCustomizable())
        return;
    CString strFormat, strMessage;
    XTPResourceManager()->LoadString(&strFormat, IDS_TOOL_BAR_RESET_QUESTION);
    strMessage.Format(strFormat, static_cast<const char*>(m_strTitle));
    if (AfxMessageBox(strMessage, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Clones of the snapshot's non-temporary controls replace the current ones. Without a
    // snapshot, the resource is read again but its icons are not.
    if (CXTPControls* pOriginal = m_pControls->GetOriginalControls()) {
        m_pControls->RemoveAll();
        for (int i = 0; i < pOriginal->GetCount(); i++) {
            CXTPControl* pControl = pOriginal->GetAt(i);
            if (!pControl->IsTemporary())
                m_pControls->AddClone(pControl);
        }
    } else {
        LoadToolBar(m_nBarID, FALSE);
    }
    // The delayed layout is flagged before the immediate recalculation.
    DelayLayout();
    OnRecalcLayout();
}

// Creates the bar's window on first call: a popup at the last floating position (100,100 when the
// bar cannot dock) or a child. After that it converts an existing window between popup and child
// and sets its parent or owner. The window copies right-to-left layout from the command bars'
// site, or from pParent without one.
BOOL CXTPToolBar::SetFloatingWindow(CWnd* pParent, BOOL bFloating)
{
    if (!m_hWnd) {
        CPoint pt(100, 100);
        if (m_pDockContext)
            pt = m_pDockContext->m_ptMRUFloatPos;
        CXTPCommandBars* pCommandBars = GetCommandBars();
        CWnd* pSite = pCommandBars ? pCommandBars->GetSite() : pParent;
        const DWORD dwExStyle = pSite && pSite->GetSafeHwnd() && (pSite->GetExStyle() & WS_EX_LAYOUTRTL) ? WS_EX_LAYOUTRTL : 0;
        if (bFloating) {
            if (!CreateEx(dwExStyle, ToolBarClass(), m_strTitle,
                          WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | MFS_SYNCACTIVE, CRect(pt, CSize(0, 0)),
                          pParent, 0))
                return FALSE;
        } else if (!CreateEx(dwExStyle, ToolBarClass(), m_strTitle, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                             CRect(0, 0, 0, 0), pParent, 0)) {
            return FALSE;
        }
        if (m_bVisible)
            ShowWindow(SW_SHOWNA);
        return TRUE;
    }
    if (bFloating) {
        if (GetStyle() & WS_CHILD) {
            // The screen position is read before reparenting, so the new top-level window appears
            // where the child was.
            CRect rcWindow;
            GetWindowRect(&rcWindow);
            ::SetWindowLongPtrA(m_hWnd, GWLP_HWNDPARENT, 0);
            ::SetParent(m_hWnd, nullptr);
            ModifyStyle(WS_CHILD, WS_POPUP | MFS_SYNCACTIVE);
            SetWindowPos(nullptr, rcWindow.left, rcWindow.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (pParent) {
            SetOwner(pParent);
            // Owned by the window, not only in name: the frame never covers its floating bars.
            ::SetWindowLongPtrA(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(pParent->GetSafeHwnd()));
        }
    } else if (GetStyle() & WS_POPUP) {
        ModifyStyle(WS_POPUP | MFS_SYNCACTIVE, WS_CHILD);
        ::SetParent(m_hWnd, pParent ? pParent->GetSafeHwnd() : nullptr);
    } else if (pParent && ::GetParent(m_hWnd) != pParent->GetSafeHwnd() &&
               !(m_pDockBar && ::GetParent(m_hWnd) == m_pDockBar->GetSafeHwnd())) {
        // A docked bar stays in its dock bar: it is not floating there either.
        ::SetParent(m_hWnd, pParent->GetSafeHwnd());
    }
    return TRUE;
}

void CXTPToolBar::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* /*pState*/)
{
    // Entering preview hides the bar and remembers whether it had been visible. Repeated calls
    // with the same state do nothing.
    if (bPreview) {
        if (m_bPreviewMode)
            return;
        m_bPreviewMode = TRUE;
        m_bPreviewVisible = m_bVisible && m_hWnd && IsWindowVisible();
        if (m_bPreviewVisible)
            ShowWindow(SW_HIDE);
        return;
    }
    if (!m_bPreviewMode)
        return;
    m_bPreviewMode = FALSE;
    // Leaving preview shows only a bar that had been visible, and relays out the frame for a
    // docked one.
    if (!m_bPreviewVisible || !m_hWnd)
        return;
    ShowWindow(SW_SHOWNA);
    CXTPCommandBars* pCommandBars = GetCommandBars();
    if (!IsFloatingBar(this) && pCommandBars)
        pCommandBars->RecalcFrameLayout(FALSE);
}

LRESULT CXTPToolBar::OnNcHitTest(CPoint point)
{
    // A floating bar turns its 3-pixel frame into resize edges. Top and bottom are tested first,
    // so a corner point returns HTTOP or HTBOTTOM and never a diagonal code.
    if (IsFloatingBar(this)) {
        CRect rcInner;
        GetWindowRect(&rcInner);
        rcInner.DeflateRect(kFloatingBorder, kFloatingBorder);
        if (point.y < rcInner.top)
            return HTTOP;
        if (point.y >= rcInner.bottom)
            return HTBOTTOM;
        if (point.x < rcInner.left)
            return HTLEFT;
        if (point.x >= rcInner.right)
            return HTRIGHT;
    }
    return CXTPCommandBar::OnNcHitTest(point);
}

void CXTPToolBar::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    // HTLEFT through HTBOTTOMRIGHT cover every resize edge and corner. The frame is activated, the
    // bar raised and any open menus cancelled before the resize starts.
    if (m_pDockContext && nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT) {
        if (CWnd* pTop = GetTopLevelParent())
            pTop->SetActiveWindow();
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        XTPHookManager()->CancelTracking();
        m_pDockContext->StartResize(nHitTest, point);
        return;
    }
    CXTPCommandBar::OnNcLButtonDown(nHitTest, point);
}

void CXTPToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (IsFloatingBar(this))
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    // Clicks on a control go to the base class. A click on empty space cancels menus and, if the
    // bar can dock or float anywhere, starts a drag from the screen point.
    if (HitTestControl(point)) {
        CXTPCommandBar::OnLButtonDown(nFlags, point);
        return;
    }
    XTPHookManager()->CancelTracking();
    if (m_pDockContext && (m_dwFlags & (xtpFlagAlignAny | xtpFlagFloating))) {
        CPoint ptScreen = point;
        ClientToScreen(&ptScreen);
        m_pDockContext->StartDrag(ptScreen);
    }
}

void CXTPToolBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A double-click on empty space switches the bar between docked and floating; a double-click
    // on a control goes to the base class.
    if (!HitTestControl(point) && m_pDockContext) {
        m_pDockContext->ToggleDocking();
        return;
    }
    CXTPCommandBar::OnLButtonDblClk(nFlags, point);
}

void CXTPToolBar::OnRButtonDown(UINT nFlags, CPoint point)
{
    CXTPCommandBars* pCommandBars = GetCommandBars();
    if (!pCommandBars || IsCustomizeMode()) {
        CXTPCommandBar::OnRButtonDown(nFlags, point);
        return;
    }
    // Leaving tracking and clearing the selection, then repainting at once, means no highlight
    // stays under the context menu.
    SetTrackingMode(FALSE);
    SetSelected(-1);
    RedrawNow();
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    pCommandBars->ContextMenu(ptScreen);
}

LRESULT CXTPToolBar::OnNcCreateMessage(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // Returning FALSE from WM_NCCREATE stops the window from being created.
    if (!Default())
        return FALSE;
    if (GetStyle() & MFS_SYNCACTIVE) {
        // Start with the caption state of the frame the bar floats over.
        HWND hTop = ::GetAncestor(m_hWnd, GA_ROOTOWNER);
        HWND hForeground = ::GetForegroundWindow();
        BOOL bActive = hTop && hTop == hForeground;
        if (!bActive && hTop) {
            HWND hPopup = ::GetLastActivePopup(hTop);
            // The frame also counts as active when its last active popup is in the foreground and
            // answers that it synchronizes with it.
            bActive = hPopup == hForeground && ::SendMessageA(hPopup, WM_FLOATSTATUS, FS_SYNCACTIVE, 0) != 0;
        }
        SendMessage(WM_FLOATSTATUS, bActive ? FS_ACTIVATE : FS_DEACTIVATE, 0);
    }
    return TRUE;
}

LRESULT CXTPToolBar::OnNcActivateMessage(WPARAM wParam, LPARAM /*lParam*/)
{
    // Activation returns without Default, so the default non-client activation does not run for
    // it; deactivation goes to Default.
    if (wParam)
        return FALSE;
    return Default();
}

LRESULT CXTPToolBar::OnMouseActivateMessage(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // Clicking a floating bar does not activate it, so the frame keeps activation and focus.
    if (IsFloatingBar(this))
        return MA_NOACTIVATE;
    CWnd* pFocus = CWnd::GetFocus();
    // A docked bar also declines activation while focus is anywhere inside a mini frame window.
    for (CWnd* pWnd = pFocus; pWnd; pWnd = pWnd->GetParent()) {
        if (pWnd->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
            return MA_NOACTIVATE;
    }
    return Default();
}

LRESULT CXTPToolBar::OnFloatStatus(WPARAM wParam, LPARAM /*lParam*/)
{
    // The result is 1 only when this window synchronizes activation and the sender asks
    // FS_SYNCACTIVE; docked and hidden bars just answer.
    const LRESULT lResult = (GetStyle() & MFS_SYNCACTIVE) && (wParam & FS_SYNCACTIVE) ? 1 : 0;
    if (!IsFloatingBar(this) || !m_bVisible)
        return lResult;
    CXTPCommandBars* pCommandBars = GetCommandBars();
    // A bar not under command bars synchronizes always. The bar hides when its frame deactivates,
    // and shows again only when the frame is active and the foreground window is visible and not
    // minimized.
    if (!pCommandBars || pCommandBars->GetOptions()->m_bSyncFloatingBars) {
        HWND hTop = ::GetAncestor(m_hWnd, GA_ROOTOWNER);
        const BOOL bTopActive = CXTPHookManager::IsTopParentActive(m_hWnd);
        const UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE;
        if ((wParam & FS_DEACTIVATE) && !bTopActive)
            SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | nFlags);
        if ((wParam & FS_ACTIVATE) && !IsWindowVisible() && bTopActive) {
            HWND hForeground = ::GetForegroundWindow();
            if (hForeground && ::IsWindowVisible(hForeground) && !::IsIconic(hForeground))
                SetWindowPos(nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | nFlags);
        }
        (void)hTop;
    }
    // Show, hide, enable and disable requests apply to a visible floating bar whether or not
    // synchronization is on.
    if (wParam & (FS_SHOW | FS_HIDE))
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     ((wParam & FS_SHOW) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOZORDER | SWP_NOACTIVATE |
                         SWP_NOMOVE | SWP_NOSIZE);
    if (wParam & (FS_ENABLE | FS_DISABLE))
        EnableWindow((wParam & FS_ENABLE) != 0);
    return lResult;
}

LRESULT CXTPToolBar::OnSizeParent(WPARAM /*wParam*/, LPARAM lParam)
{
    // A hidden bar takes no room in the frame.
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    auto* pLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    DWORD dwMode = LM_HORZ | LM_HORZDOCK;
    if (m_dwFlags & xtpFlagStretched)
        dwMode |= LM_STRETCH;
    if (m_dwFlags & xtpFlagHideWrap)
        dwMode |= LM_HIDEWRAP;
    // Positions are committed only during a real layout pass, one that carries a deferred-position
    // handle.
    if (pLayout->hDWP)
        dwMode |= LM_COMMIT;
    CRect rect(pLayout->rect);
    CSize sz = CalcDockingLayout(rect.Width(), dwMode);
    // The bar is clipped to the remaining rect and takes its top. For example, with a remaining
    // rect of 0,0,800,600 and a bar 800x26, the rect's top moves to 26.
    sz.cx = std::min<LONG>(sz.cx, rect.Width());
    sz.cy = std::min<LONG>(sz.cy, rect.Height());
    CRect rcBar(rect.left, rect.top, rect.left + sz.cx, rect.top + sz.cy);
    pLayout->rect.top += sz.cy;
    pLayout->sizeTotal.cy += sz.cy;
    pLayout->sizeTotal.cx = std::max<LONG>(pLayout->sizeTotal.cx, sz.cx);
    if (pLayout->hDWP)
        AfxRepositionWindow(pLayout, m_hWnd, &rcBar);
    return 0;
}

LRESULT CXTPToolBar::OnCloseMessage(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // WM_CLOSE is answered without Default, so closing the window does not destroy it.
    return 0;
}

LRESULT CXTPToolBar::OnSetCursorMessage(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return Default();
}

void CXTPToolBar::OnSetFocus(CWnd* pOldWnd)
{
    // The previous focus window is recorded only when none is stored yet.
    if (!m_hwndFocus && pOldWnd)
        m_hwndFocus = pOldWnd->GetSafeHwnd();
    // A bar without a drag context enters keyboard tracking when it gets focus.
    if (!m_pDockContext)
        SetTrackingMode(TRUE, TRUE, TRUE);
}

void CXTPToolBar::CopyHiddenControls(CXTPControls* pTo) const
{
    for (int i = 0; i < GetControlCount(); i++) {
        CXTPControl* pControl = GetControl(i);
        // Only controls whose flags are exactly xtpHideWrap qualify, that is, controls hidden for
        // lack of room and nothing else. Their copies are shown and start no group.
        if (pControl->GetHideFlags() != xtpHideWrap)
            continue;
        CXTPControl* pCopy = pTo->AddClone(pControl);
        pCopy->SetHideFlags(0);
        pCopy->SetBeginGroup(FALSE);
    }
}

void CXTPToolBar::FillExpandPopup(CXTPPopupBar* pPopup)
{
    CXTPControls* pControls = pPopup->GetControls();
    pControls->RemoveAll();
    CXTPCommandBars* pCommandBars = GetCommandBars();
    // The buttons of this bar (and of its row) that found no room, to be reached from here.
    if (pCommandBars)
        pCommandBars->GetHiddenControls(this, pPopup);
    else
        CopyHiddenControls(pControls);
    const BOOL bAlways = pCommandBars ? pCommandBars->GetOptions()->m_bShowExpandButtonAlways : TRUE;
    const BOOL bCustomizable = pCommandBars && pCommandBars->IsCustomizable();
    // When the expand button is shown only as needed and the bars cannot be customized, the popup
    // lists only the hidden controls, at a fixed width of 150.
    if (!bAlways && !bCustomizable) {
        pPopup->SetMRUWidth(150);
        return;
    }
    CString strCaption;
    XTPResourceManager()->LoadString(&strCaption, IDS_TOOL_BAR_ADD_REMOVE_BUTTONS);
    // A separator goes above the add-or-remove entry only when more than one control precedes it.
    const BOOL bGroup = pControls->GetCount() > 1;
    CXTPControlPopup* pAddRemove = CXTPControlPopup::CreateControlPopup(xtpControlPopup);
    pControls->AddControl(pAddRemove);
    pAddRemove->SetCaption(strCaption);
    pAddRemove->SetFlags(pAddRemove->GetFlags() | xtpFlagManualUpdate);
    pAddRemove->SetBeginGroup(bGroup);

    // One entry per toolbar of the row: its buttons to show or hide.
    CXTPPopupBar* pBars = CXTPPopupBar::CreatePopupBar(pCommandBars);
    if (pCommandBars) {
        pCommandBars->GetExpandPopup(this, pBars);
    } else {
        CXTPControlPopup* pBarEntry = CXTPControlPopup::CreateControlPopup(xtpControlPopup);
        pBars->GetControls()->AddControl(pBarEntry);
        pBarEntry->SetCaption(m_strTitle);
        pBarEntry->SetFlags(pBarEntry->GetFlags() | xtpFlagManualUpdate);
        pBarEntry->SetEnabled(FALSE);
    }
    pAddRemove->SetCommandBar(pBars);
    // This function's own reference to the list popup is dropped after the list is handed to the
    // entry.
    pBars->InternalRelease();
}

void CXTPToolBar::FillAddRemovePopup(CXTPPopupBar* pPopup)
{
    CXTPControls* pControls = pPopup->GetControls();
    pControls->RemoveAll();
    // Lists one toggle per original control still in the bar, plus a reset entry for built-in
    // bars. The controls it lists may be changed by the steps below.
    CXTPControls* pOriginal = m_pControls->GetOriginalControls();
    // Originals the user removed come back hidden, so that they can be shown again.
    if (pOriginal) {
        for (int i = 0; i < pOriginal->GetCount(); i++) {
            CXTPControl* pControl = pOriginal->GetAt(i);
            if (m_pControls->FindControl(pControl->GetType(), pControl->GetID(), FALSE, FALSE))
                continue;
            // A missing original is cloned back at its original index, or at the end if the bar is
            // now shorter, and hidden with xtpHideCustomize so that its toggle can show it again.
            CXTPControl* pBack = m_pControls->AddClone(pControl, std::min(i, m_pControls->GetCount()));
            pBack->SetHideFlags(pBack->GetHideFlags() | xtpHideCustomize);
        }
    }
    CXTPControls* pList = pOriginal ? pOriginal : m_pControls;
    for (int i = 0; i < pList->GetCount(); i++) {
        CXTPControl* pListed = pList->GetAt(i);
        if (IsOwnButton(pListed))
            continue;
        CXTPControl* pControl = m_pControls->FindControl(pListed->GetType(), pListed->GetID(), FALSE, FALSE);
        // Controls hidden generically or by document template get no toggle.
        if (!pControl || (pControl->GetHideFlags() & (xtpHideGeneric | xtpHideDocTemplate)))
            continue;
        auto* pToggle = new CXTPControlToolBarToggle;
        pControls->AddControl(pToggle, pControl->GetID());
        pToggle->SetCaption(pControl->GetCaption());
        pToggle->SetFlags(pToggle->GetFlags() | xtpFlagManualUpdate);
        pToggle->SetTarget(pControl);
    }
    if (m_bBuiltIn && !m_bTearOff) {
        CString strReset;
        XTPResourceManager()->LoadString(&strReset, IDS_TOOL_BAR_RESET);
        auto* pReset = new CXTPControlToolBarReset;
        pControls->AddControl(pReset, 0);
        pReset->SetCaption(strReset);
        pReset->SetFlags(pReset->GetFlags() | xtpFlagManualUpdate);
        // The reset entry carries this bar as its tag.
        pReset->SetTag(reinterpret_cast<DWORD_PTR>(this));
        pReset->SetBeginGroup(TRUE);
    }
}

void CXTPToolBar::DoPropExchange(CXTPPropExchange* pPX)
{
    CXTPCommandBar::DoPropExchange(pPX);
    PX_Bool(pPX, "BuiltIn", m_bBuiltIn, TRUE);
    PX_Bool(pPX, "TearOff", m_bTearOff, FALSE);
    // Closeable is exchanged only for data with schema above 6, and ContextMenuPresent only above
    // 7. With older data these members keep the values they had.
    if (pPX->m_nSchema > 6)
        PX_Bool(pPX, "Closeable", m_bCloseable, TRUE);
    if (pPX->m_nSchema > 7)
        PX_Bool(pPX, "ContextMenuPresent", m_bContextMenuPresent, TRUE);
}
