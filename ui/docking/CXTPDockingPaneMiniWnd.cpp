// The floating mini frame: creation and content, caption and title, its own caption look,
// dragging and docking back from the caption, closing, rolling up and unrolling.
#include "CXTPDockingPaneMiniWnd.h"

#include <algorithm>

#include "CDC.h"
#include "CXTPDockingPane.h"
#include "CXTPDockingPaneDragContext.h"
#include "CXTPDockingPanePaintManager.h"
#include "CXTPDockingPaneSplitterContainer.h"
#include "CXTPDockingPaneTabbedContainer.h"
#include "CXTPDrawHelpers.h"
#include "CXTPResourceManager.h"

// Milliseconds per roll-up step; with the 128 ms duration the roll spans 128/16 = 8 steps.
int s_nAnimationDelay = 16;
int s_nAnimationDuration = 128;
// Whether the themed caption shows the collapse button.
BOOL s_bShowCollapseButton = TRUE;

namespace {

// The system menu's text for Close, when the application has one.
const UINT kIdsClose = 61457;
// A popup with caption, system menu and sizing border; the MFS_ flags are MFC mini frame styles
// for blocking the system menu and keeping activation in step with the owner.
const DWORD kFrameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | MFS_BLOCKSYSMENU | MFS_SYNCACTIVE;

// A caption button whose visibility the frame decides by the button's ID.
class FrameCaptionButton : public CXTPDockingPaneCaptionButton {
public:
    FrameCaptionButton(int nID, CXTPDockingPaneMiniWnd* pFrame) : CXTPDockingPaneCaptionButton(nID, pFrame), m_pFrame(pFrame)
    {
    }
    BOOL IsVisible() override { return m_pFrame->IsCaptionButtonVisible(this); }

private:
    CXTPDockingPaneMiniWnd* m_pFrame;
};

}  // namespace

IMPLEMENT_DYNAMIC(CXTPDockingPaneMiniWnd, CMiniFrameWnd)

CXTPDockingPaneMiniWnd::CXTPDockingPaneMiniWnd(CXTPDockingPaneOwner* pLayout)
    : CXTPDockingPaneBase(DPT_MINIWND, pLayout)
{
    // The close and collapse buttons; the collapse button reuses the auto-hide ID and its
    // auto-hidden state.
    m_arrCaptionButtons.push_back(new FrameCaptionButton(XTP_IDS_DOCKINGPANE_CLOSE, this));
    m_arrCaptionButtons.push_back(new FrameCaptionButton(XTP_IDS_DOCKINGPANE_AUTOHIDE, this));
    // A whole number of steps: 128/16 gives 8.
    m_nStepCount = s_nAnimationDuration / s_nAnimationDelay;
}

CXTPDockingPaneMiniWnd::~CXTPDockingPaneMiniWnd()
{
    // A frame whose window still exists destroys it along with the object.
    if (m_hWnd)
        DestroyWindow();
}

BOOL CXTPDockingPaneMiniWnd::UsesThemedCaption() const
{
    // Themed only when an owner exists and asks for it.
    return m_pLayout && m_pLayout->IsThemedMiniFrames();
}

int CXTPDockingPaneMiniWnd::CaptionHeight() const
{
    // The painter's caption height, or 0 with no painter.
    CXTPDockingPanePaintManager* pPaint = CXTPDockingPaneBase::GetPaintManager();
    return pPaint ? pPaint->GetCaptionHeight() : 0;
}

void CXTPDockingPaneMiniWnd::Init(CXTPDockingPaneBase* pElement, CRect rcScreen)
{
    // The window exists before the content, so the group and the splitter can take this frame as
    // their docking site.
    Create(rcScreen);
    // A bare pane gets its own tab group with this frame as site, as when docking.
    if (pElement->GetType() == DPT_PANE) {
        auto* pGroup = dynamic_cast<CXTPDockingPaneTabbedContainer*>(m_pLayout->CreatePaneOfType(DPT_TABBED, m_pLayout));
        if (!pGroup)
            return;
        pGroup->m_szDocking = pElement->m_szDocking;
        pGroup->SetDockingSite(this);
        pGroup->AddPane(static_cast<CXTPDockingPane*>(pElement));
        pElement = pGroup;
    }
    // The content sits in a horizontal top splitter whose parent and site are this frame.
    m_pTopContainer =
        dynamic_cast<CXTPDockingPaneSplitterContainer*>(m_pLayout->CreatePaneOfType(DPT_SPLITTER, m_pLayout));
    if (!m_pTopContainer)
        return;
    m_pTopContainer->SetParentContainer(this);
    m_pTopContainer->Init(pElement, TRUE, this);
    // Sets the caption, the title and the close state for the new content.
    OnChildContainerChanged(m_pTopContainer);
    // Layout is deferred to the frame's idle-time recalc.
    DelayRecalcLayout(TRUE);
}

BOOL CXTPDockingPaneMiniWnd::Create(CRect rc)
{
    CFrameWnd* pSite = m_pLayout ? m_pLayout->GetSite() : nullptr;
    // The frame mirrors when its site frame is right-to-left.
    const DWORD dwExStyle = pSite && pSite->GetSafeHwnd() && (pSite->GetExStyle() & WS_EX_LAYOUTRTL) ? WS_EX_LAYOUTRTL : 0;
    const CRect rcWork = CXTPDrawHelpers::GetWorkAreaFromRect(rc);
    CRect rcMeet;
    // A rect lying wholly off its monitor's work area is moved just back to the edge on each axis.
    // E.g. work area 0..1920 and rc 2000..2300 across: dx = 1920-2300 = -380, giving 1620..1920; a
    // partly visible rect stays as it is.
    if (!rcMeet.IntersectRect(&rc, &rcWork)) {
        const int dx = rc.right <= rcWork.left ? rcWork.left - rc.left : rc.left >= rcWork.right ? rcWork.right - rc.right : 0;
        const int dy = rc.bottom <= rcWork.top ? rcWork.top - rc.top : rc.top >= rcWork.bottom ? rcWork.bottom - rc.bottom : 0;
        rc.OffsetRect(dx, dy);
    }
    // The frame is its own docking site.
    m_pDockingSite = this;
    if (!CMiniFrameWnd::CreateEx(dwExStyle, nullptr, "", kFrameStyle, rc, pSite, 0))
        return FALSE;
    // Minimize, maximize and restore leave the system menu.
    if (HMENU hMenu = ::GetSystemMenu(m_hWnd, FALSE)) {
        ::DeleteMenu(hMenu, SC_MINIMIZE, MF_BYCOMMAND);
        ::DeleteMenu(hMenu, SC_MAXIMIZE, MF_BYCOMMAND);
        ::DeleteMenu(hMenu, SC_RESTORE, MF_BYCOMMAND);
        CString strClose;
        // Close is added again with the application's string only when that resource loads and is
        // not empty; otherwise the system's item stays.
        if (XTPResourceManager()->LoadString(&strClose, kIdsClose) && !strClose.IsEmpty()) {
            ::DeleteMenu(hMenu, SC_CLOSE, MF_BYCOMMAND);
            ::AppendMenuA(hMenu, MF_STRING, SC_CLOSE, strClose);
        }
    }
    // Starts enabled; OnChildContainerChanged sets it from the panes' DPO_NOCLOSE options.
    m_bCloseEnabled = TRUE;
    // Without the border bit the system draws no caption beside the frame's own.
    if (UsesThemedCaption())
        ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    return TRUE;
}

void CXTPDockingPaneMiniWnd::OnChildContainerChanged(CXTPDockingPaneBase* /*pContainer*/)
{
    // Before the window exists there is no caption or menu to update.
    if (!m_hWnd)
        return;
    CXTPDockingPaneBaseList groups;
    if (m_pTopContainer)
        m_pTopContainer->FindPane(DPT_TABBED, &groups);
    for (CXTPDockingPaneBase* pGroup : groups)
        static_cast<CXTPDockingPaneTabbedContainer*>(pGroup)->SetCaptionVisible(groups.size() != 1);
    if (!groups.empty()) {
        CString strTitle = groups.size() == 1
                               ? static_cast<CXTPDockingPaneTabbedContainer*>(groups[0])->GetCaptionTitle()
                               : m_pLayout->GetFloatingCaption();
        CString strOld;
        GetWindowText(strOld);
        // Set only when it differs, so an unchanged title costs no caption repaint.
        if (strOld != strTitle)
            SetWindowText(strTitle);
        if (!IsWindowVisible())
            ShowWindow(SW_SHOW);

        CXTPDockingPaneBaseList panes;
        m_pTopContainer->FindPane(DPT_PANE, &panes);
        BOOL bClose = FALSE;
        // Close is enabled when at least one pane can close; all panes DPO_NOCLOSE, or none at
        // all, greys it.
        for (CXTPDockingPaneBase* pPane : panes)
            bClose |= !(static_cast<CXTPDockingPane*>(pPane)->GetOptions() & DPO_NOCLOSE);
        // A disabled state is applied again on every call; an enabled one only when it changes
        // from disabled.
        if (!bClose || bClose != m_bCloseEnabled) {
            if (HMENU hMenu = ::GetSystemMenu(m_hWnd, FALSE))
                ::EnableMenuItem(hMenu, SC_CLOSE, MF_BYCOMMAND | (bClose ? MF_ENABLED : MF_GRAYED));
            m_bCloseEnabled = bClose;
        }
        CRect rcWindow;
        GetWindowRect(&rcWindow);
        MoveWindow(rcWindow, TRUE);
    }
    SendMessage(WM_NCPAINT, 0, 0);
}

void CXTPDockingPaneMiniWnd::RecalcLayout(BOOL /*bNotify*/)
{
    // The idle flags are cleared first, so a deferred layout already pending from
    // DelayRecalcLayout does not run again.
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    if (!m_pTopContainer || !m_hWnd)
        return;
    // An empty tree hides the frame and unrolls it, so a frame filled again later shows at full
    // height.
    if (m_pTopContainer->IsEmpty()) {
        ShowWindow(SW_HIDE);
        if (m_bCollapsed)
            ToggleCollapse();
    } else {
        CRect rcClient;
        GetClientRect(&rcClient);
        // Uses the same layout block as the main frame: the top container places its children in
        // the client rect with deferred moves, with room for 8 to start.
        AFX_SIZEPARENTPARAMS layout = {};
        layout.hDWP = ::BeginDeferWindowPos(8);
        layout.rect = rcClient;
        m_pTopContainer->OnSizeParent(this, rcClient, &layout);
        if (layout.hDWP)
            ::EndDeferWindowPos(layout.hDWP);
        m_pTopContainer->m_rcWindow = rcClient;
    }
    // Holders are recorded again after every floating layout pass.
    if (m_pLayout)
        m_pLayout->SyncPaneHolders();
}

void CXTPDockingPaneMiniWnd::Invalidate()
{
    // Only the themed caption is drawn by the frame itself; the system draws the unthemed one.
    if (!m_hWnd || !UsesThemedCaption())
        return;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    SendMessage(WM_NCPAINT, 0, 0);
}

CXTPDockingPaneBase* CXTPDockingPaneMiniWnd::Clone(CXTPDockingPaneOwner* pLayout, CXTPDockingPaneCloneMap* pMap,
                                                   DWORD /*dwIgnoredOptions*/)
{
    if (!m_pLayout)
        return nullptr;
    // Made through the frame's current owner, into the target owner pLayout.
    auto* pClone = dynamic_cast<CXTPDockingPaneMiniWnd*>(m_pLayout->CreatePaneOfType(DPT_MINIWND, pLayout));
    if (!pClone)
        return nullptr;
    pClone->Copy(this, pMap);
    // The map entry lets references to this frame be redirected to its clone.
    if (pMap)
        (*pMap)[this] = pClone;
    return pClone;
}

void CXTPDockingPaneMiniWnd::Copy(CXTPDockingPaneMiniWnd* pSource, CXTPDockingPaneCloneMap* pMap)
{
    // The content tree is cloned into this frame's layout, and its top is seated in this frame.
    if (pSource->m_pTopContainer)
        m_pTopContainer =
            dynamic_cast<CXTPDockingPaneSplitterContainer*>(pSource->m_pTopContainer->Clone(m_pLayout, pMap, 0));
    if (m_pTopContainer) {
        m_pTopContainer->SetParentContainer(this);
        m_pTopContainer->SetDockingSite(this);
    }
    m_rcWindow = pSource->m_rcWindow;
    // A live window's rect replaces the stored one.
    if (pSource->m_hWnd)
        pSource->GetWindowRect(&m_rcWindow);
    m_bCollapsed = pSource->m_bCollapsed;
    m_nExpandedHeight = pSource->m_nExpandedHeight;
    // A rolled-up copy starts as the caption band only: caption height plus 8.
    if (m_bCollapsed)
        m_rcWindow.bottom = m_rcWindow.top + CaptionHeight() + 8;
    // Only a live (non-user) layout gets a window; a user layout keeps the tree without one.
    if (m_pLayout && !m_pLayout->IsUserLayout() && m_pTopContainer) {
        Create(m_rcWindow);
        m_pTopContainer->OnParentContainerChanged(this);
        OnChildContainerChanged(m_pTopContainer);
    }
}

void CXTPDockingPaneMiniWnd::RemovePane(CXTPDockingPaneBase* pPane)
{
    // The frame holds one top container, so removing it leaves the frame empty; it hides and
    // unrolls as in RecalcLayout.
    pPane->SetParentContainer(nullptr);
    m_pTopContainer = nullptr;
    if (m_hWnd)
        ShowWindow(SW_HIDE);
    if (m_bCollapsed)
        ToggleCollapse();
}

BOOL CXTPDockingPaneMiniWnd::IsCaptionButtonVisible(CXTPDockingPaneCaptionButton* pButton)
{
    // The close button follows the state OnChildContainerChanged set.
    if (pButton->GetID() == XTP_IDS_DOCKINGPANE_CLOSE)
        return m_bCloseEnabled;
    if (pButton->GetID() == XTP_IDS_DOCKINGPANE_AUTOHIDE) {
        // The collapse button's state is set within the visibility check, so it draws in the
        // auto-hidden state while the frame is rolled up.
        pButton->m_dwState = m_bCollapsed ? xtpPaneStateAutoHidden : 0;
        return s_bShowCollapseButton;
    }
    return TRUE;
}

CString CXTPDockingPaneMiniWnd::GetCaptionTitle() const
{
    CString strTitle;
    if (m_hWnd)
        GetWindowText(strTitle);
    return strTitle;
}

void CXTPDockingPaneMiniWnd::OnCaptionButtonClick(CXTPDockingPaneCaptionButton* pButton)
{
    if (pButton->GetID() == XTP_IDS_DOCKINGPANE_CLOSE)
        CloseFrame();
    else if (pButton->GetID() == XTP_IDS_DOCKINGPANE_AUTOHIDE)
        ToggleCollapse();
}

void CXTPDockingPaneMiniWnd::CloseFrame()
{
    if (!m_pTopContainer || !m_pLayout)
        return;
    CXTPDockingPaneBaseList panes;
    m_pTopContainer->FindPane(DPT_PANE, &panes);
    CXTPDockingPaneOwner* pOwner = m_pLayout;
    for (CXTPDockingPaneBase* pBase : panes) {
        auto* pPane = static_cast<CXTPDockingPane*>(pBase);
        // DPO_NOCLOSE panes stay; the frame can veto each close through DPA_CLOSING, and each
        // closed pane is reported with DPA_CLOSED.
        if (pPane->GetOptions() & DPO_NOCLOSE)
            continue;
        if (pOwner->NotifyOwner(DPA_CLOSING, pPane, nullptr))
            continue;
        pPane->Close();
        pOwner->NotifyOwner(DPA_CLOSED, pPane, nullptr);
    }
}

void CXTPDockingPaneMiniWnd::ToggleCollapse()
{
    if (!m_hWnd)
        return;
    if (m_bCollapsed) {
        // If a roll-up step already shrank the window (m_nStep below m_nStepCount), its height
        // goes back to m_nExpandedHeight; both timers stop.
        if (m_nStep != m_nStepCount) {
            CRect rc;
            GetWindowRect(&rc);
            SetWindowPos(nullptr, 0, 0, rc.Width(), m_nExpandedHeight, SWP_NOMOVE | SWP_NOZORDER);
        }
        m_bCollapsed = FALSE;
        KillTimer(kTimerCollapse);
        KillTimer(kTimerAnimate);
    } else {
        Collapse();
    }
    SendMessage(WM_NCPAINT, 0, 0);
}

void CXTPDockingPaneMiniWnd::Collapse()
{
    // m_nStep at m_nStepCount means fully open; the animation counts it down as the frame shrinks.
    m_nStepCount = m_nStep = s_nAnimationDuration / s_nAnimationDelay;
    GetWindowRect(&m_rcWindow);
    m_nExpandedHeight = m_rcWindow.Height();
    m_bCollapsed = TRUE;
    m_bAnimating = FALSE;
    // The roll-up waits 6 ticks of 100 ms (about 600 ms) with the pointer outside, the focus
    // elsewhere and no capture before the animation starts.
    m_nCollapseDelay = 6;
    SetTimer(kTimerCollapse, 100, nullptr);
}

void CXTPDockingPaneMiniWnd::Expand()
{
    // Opens only a rolled-up frame that has finished rolling; one still open, or mid-animation,
    // ignores the hover.
    if (!m_bCollapsed || m_nStep > 0)
        return;
    m_nStep = m_nStepCount;
    // Back to full height in one step, raised to the top without activation.
    SetAnimatedHeight(TRUE);
    // 8 ticks, so it stays open about 800 ms after the pointer leaves before rolling up again.
    m_nCollapseDelay = 8;
    SetTimer(kTimerCollapse, 100, nullptr);
}

void CXTPDockingPaneMiniWnd::SetAnimatedHeight(BOOL bToTop)
{
    if (!m_hWnd || m_nStepCount <= 0)
        return;
    // Height in proportion to the steps left, not below the caption band. E.g. expanded height
    // 400, 8 steps, m_nStep 3: 3*400/8 = 150; at step 0 the floor CaptionHeight() + 8 holds.
    const int nHeight = std::max(m_nStep * m_nExpandedHeight / m_nStepCount, CaptionHeight() + 8);
    CRect rc;
    GetWindowRect(&rc);
    ::SetWindowPos(m_hWnd, bToTop ? HWND_TOP : nullptr, rc.left, rc.top, rc.Width(), nHeight,
                 bToTop ? SWP_NOACTIVATE : SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

BOOL CXTPDockingPaneMiniWnd::HasFocusInside() const
{
    HWND hFocus = ::GetFocus();
    return hFocus && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus));
}

void CXTPDockingPaneMiniWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimerCollapse) {
        CRect rc;
        GetWindowRect(&rc);
        POINT pt;
        ::GetCursorPos(&pt);
        // The countdown pauses while the focus is inside, the pointer is over the frame, any
        // window holds the capture, or an animation runs.
        if (HasFocusInside() || rc.PtInRect(pt) || ::GetCapture() || m_bAnimating)
            return;
        if (--m_nCollapseDelay > 0)
            return;
        // Still fully open: the current height becomes the one to restore, so a size the user set
        // is kept.
        if (m_nStep == m_nStepCount)
            m_nExpandedHeight = rc.Height();
        m_bAnimating = TRUE;
        // The countdown timer gives way to the step timer.
        SetTimer(kTimerAnimate, static_cast<UINT>(s_nAnimationDelay), nullptr);
        KillTimer(kTimerCollapse);
    } else if (nIDEvent == kTimerAnimate) {
        // Each tick shrinks the frame by one step; after step 0 the timer stops and m_nStep is
        // left at -1, which Expand accepts.
        if (--m_nStep >= 0) {
            SetAnimatedHeight(FALSE);
        } else {
            m_bAnimating = FALSE;
            KillTimer(kTimerAnimate);
        }
    } else if (nIDEvent == kTimerHot) {
        POINT pt;
        ::GetCursorPos(&pt);
        // Once the pointer leaves the window, a non-client move to nowhere is posted so the hot
        // buttons clear, and the timer stops.
        if (::WindowFromPoint(pt) != m_hWnd) {
            PostMessage(WM_NCMOUSEMOVE, HTNOWHERE, 0);
            KillTimer(kTimerHot);
        }
    } else {
        // Timers this frame does not know go to the default handling.
        Default();
    }
}

void CXTPDockingPaneMiniWnd::OnThemeChanged()
{
    if (!m_hWnd)
        return;
    // The border bit is removed for the themed caption and restored for the system one.
    if (UsesThemedCaption())
        ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    else
        ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED);
    // Only the themed caption can roll up, so switching away unrolls a rolled-up frame.
    if (!UsesThemedCaption() && m_bCollapsed)
        ToggleCollapse();
    // SWP_FRAMECHANGED makes the window compute its frame again under the new style without
    // moving.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // A rolled-up themed frame applies its height again for the new caption size.
    if (UsesThemedCaption() && m_bCollapsed)
        SetAnimatedHeight(FALSE);
}

CPoint CXTPDockingPaneMiniWnd::WindowPoint(LPARAM lParam) const
{
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // Screen coordinates from lParam, read as signed so that negative values on other monitors
    // survive, then made relative to the window's top-left.
    return CPoint(static_cast<short>(LOWORD(lParam)) - rcWindow.left, static_cast<short>(HIWORD(lParam)) - rcWindow.top);
}

BOOL CXTPDockingPaneMiniWnd::CheckHotButtons(CPoint pt)
{
    BOOL bBecameHot = FALSE;
    for (CXTPDockingPaneCaptionButton* pButton : m_arrCaptionButtons) {
        // A button whose hot state did not change is skipped, so only changes repaint.
        const BOOL bHot = pButton->IsVisible() && pButton->GetRect().PtInRect(pt);
        if (bHot == pButton->m_bSelected)
            continue;
        pButton->m_bSelected = bHot;
        // TRUE when some button newly became hot, so the caller starts the timer that notices the
        // pointer leaving.
        bBecameHot |= bHot;
        SendMessage(WM_NCPAINT, 0, 0);
    }
    return bBecameHot;
}

BOOL CXTPDockingPaneMiniWnd::ClickButton(CXTPDockingPaneCaptionButton* pButton, CPoint pt)
{
    // No press is tracked while another window holds the capture.
    if (::GetCapture())
        return FALSE;
    // The handle is kept apart because the window may be gone when TrackPress returns; then only
    // the result is returned and no member is touched.
    const HWND hWnd = m_hWnd;
    pButton->m_bPressed = TRUE;
    SendMessage(WM_NCPAINT, 0, 0);
    const BOOL bClick = pButton->TrackPress(
        hWnd, pt,
        [hWnd](const MSG& msg) {
            CRect rcWindow;
            ::GetWindowRect(hWnd, &rcWindow);
            return CPoint(msg.pt.x - rcWindow.left, msg.pt.y - rcWindow.top);
        },
        [this] { SendMessage(WM_NCPAINT, 0, 0); });
    if (!::IsWindow(hWnd))
        return bClick;
    pButton->m_bPressed = FALSE;
    // The pointer may have left the button, or come to another, while the press held it.
    if (CheckHotButtons(pt))
        SetTimer(kTimerHot, 100, nullptr);
    SendMessage(WM_NCPAINT, 0, 0);
    return bClick;
}

HWND CXTPDockingPaneMiniWnd::FocusToRestore() const
{
    // The stored focus window is used only while it is still a visible child of this frame.
    return m_hWndFocus && ::IsChild(m_hWnd, m_hWndFocus) && ::IsWindowVisible(m_hWndFocus) ? m_hWndFocus : nullptr;
}

LRESULT CXTPDockingPaneMiniWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Read once per message; every themed branch below uses it.
    const BOOL bThemed = UsesThemedCaption();
    switch (message) {
    case WM_NCLBUTTONDOWN: {
        // Themed: a press on a visible caption button is tracked and, if it counts as a click and
        // the frame still exists, handled; the message is consumed either way.
        if (bThemed) {
            const CPoint pt = WindowPoint(lParam);
            for (CXTPDockingPaneCaptionButton* pButton : m_arrCaptionButtons) {
                if (!pButton->IsVisible() || !pButton->GetRect().PtInRect(pt))
                    continue;
                if (ClickButton(pButton, pt) && ::IsWindow(m_hWnd))
                    OnCaptionButtonClick(pButton);
                return 0;
            }
        }
        // A caption press activates the owner's top-level window, raises this frame and drags the
        // whole content from the press point, in screen coordinates.
        if (wParam == HTCAPTION) {
            if (HWND hTop = ::GetAncestor(::GetWindow(m_hWnd, GW_OWNER), GA_ROOT))
                ::SetActiveWindow(hTop);
            ::BringWindowToTop(m_hWnd);
            if (m_pLayout && m_pLayout->GetDragContext() && m_pTopContainer)
                m_pLayout->GetDragContext()->Drag(m_pTopContainer, static_cast<short>(LOWORD(lParam)),
                                                  static_cast<short>(HIWORD(lParam)));
            return 0;
        }
        break;
    }
    case WM_NCLBUTTONDBLCLK:
        // A caption double-click unrolls a rolled-up frame and otherwise docks the whole content
        // back through ToggleDocking.
        if (wParam != HTCAPTION)
            break;
        if (m_bCollapsed)
            ToggleCollapse();
        else if (m_pLayout && m_pTopContainer)
            m_pLayout->ToggleDocking(m_pTopContainer);
        return 0;
    case WM_NCHITTEST: {
        // The default hit test runs first; themed, the drawn caption band (caption height plus 4
        // from the window's top) counts as caption where the default found nothing.
        LRESULT nHit = CMiniFrameWnd::WindowProc(message, wParam, lParam);
        if (bThemed && nHit == HTNOWHERE) {
            CRect rcWindow;
            GetWindowRect(&rcWindow);
            if (static_cast<short>(HIWORD(lParam)) - rcWindow.top < CaptionHeight() + 4)
                nHit = HTCAPTION;
        }
        return nHit;
    }
    case WM_NCCALCSIZE:
        if (bThemed) {
            // The client rect grows by 1 on each side over the border, and its top moves below the
            // drawn caption, caption height plus 2.
            auto* pRect = reinterpret_cast<RECT*>(lParam);
            ::InflateRect(pRect, 1, 1);
            pRect->top += CaptionHeight() + 2;
        }
        break;
    case WM_NCPAINT:
        if (bThemed) {
            // The whole window's DC and a window-relative rect (0,0 at the top-left) go to the
            // painter; returning 0 skips the default non-client painting.
            HDC hDC = ::GetWindowDC(m_hWnd);
            CRect rcWindow;
            GetWindowRect(&rcWindow);
            rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
            {
                CDC dc;
                dc.Attach(hDC);
                ::SetBkMode(hDC, TRANSPARENT);
                if (CXTPDockingPanePaintManager* pPaint = CXTPDockingPaneBase::GetPaintManager())
                    pPaint->DrawFloatingFrame(&dc, this, rcWindow);
                dc.Detach();
            }
            ::ReleaseDC(m_hWnd, hDC);
            return 0;
        }
        break;
    case WM_NCMOUSEMOVE: {
        // Default handling first; then the hot buttons update, and hovering over a rolled-up frame
        // opens it.
        LRESULT lResult = CMiniFrameWnd::WindowProc(message, wParam, lParam);
        if (bThemed && CheckHotButtons(WindowPoint(lParam)))
            SetTimer(kTimerHot, 100, nullptr);
        Expand();
        return lResult;
    }
    case WM_IDLEUPDATECMDUI:
        if (bThemed) {
            // The active look follows whether the focus is inside, with a repaint only on change.
            const BOOL bActive = HasFocusInside();
            if (bActive != m_bActive) {
                m_bActive = bActive;
                SendMessage(WM_NCPAINT, 0, 0);
            }
        }
        break;
    case WM_GETMINMAXINFO: {
        LRESULT lResult = CMiniFrameWnd::WindowProc(message, wParam, lParam);
        auto* pInfo = reinterpret_cast<MINMAXINFO*>(lParam);
        // The content's limits plus the non-client size (window minus client) narrow the default
        // limits. E.g. content minimum 100x60 with 8 and 30 of non-client: at least 108x90.
        // Skipped while rolled up or animating, so the content's minimum does not stop the shrink.
        if (m_pTopContainer && !m_bCollapsed && !m_bAnimating) {
            MINMAXINFO mmi;
            m_pTopContainer->GetMinMaxInfo(&mmi);
            CRect rcWindow, rcClient;
            GetWindowRect(&rcWindow);
            GetClientRect(&rcClient);
            const int cx = rcWindow.Width() - rcClient.Width(), cy = rcWindow.Height() - rcClient.Height();
            pInfo->ptMinTrackSize.x = std::max(pInfo->ptMinTrackSize.x, mmi.ptMinTrackSize.x + cx);
            pInfo->ptMinTrackSize.y = std::max(pInfo->ptMinTrackSize.y, mmi.ptMinTrackSize.y + cy);
            pInfo->ptMaxTrackSize.x = std::min(pInfo->ptMaxTrackSize.x, mmi.ptMaxTrackSize.x + cx);
            pInfo->ptMaxTrackSize.y = std::min(pInfo->ptMaxTrackSize.y, mmi.ptMaxTrackSize.y + cy);
        }
        // Rolled up, only the caption band is left: the system's own least height is too tall.
        if (m_bCollapsed || m_bAnimating)
            pInfo->ptMinTrackSize.y = std::min<LONG>(pInfo->ptMinTrackSize.y, CaptionHeight() + 8);
        return lResult;
    }
    case WM_ACTIVATE:
        // The window inside that had the keys gets them back with the activation. A window
        // manager activates a frame again on its own (after a language switch made it anew):
        // the default handling left the keys on the frame itself, where they go nowhere.
        if (LOWORD(wParam) == WA_INACTIVE) {
            // Deactivation stores the focused child, if the focus is inside.
            const HWND hFocus = ::GetFocus();
            if (hFocus && ::IsChild(m_hWnd, hFocus))
                m_hWndFocus = hFocus;
        } else if (const HWND hFocus = FocusToRestore(); hFocus && !HIWORD(wParam)) {
            const LRESULT lResult = CMiniFrameWnd::WindowProc(message, wParam, lParam);
            ::SetFocus(hFocus);
            return lResult;
        }
        break;
    case WM_SETFOCUS:
        // Focus arriving on the frame itself passes to the stored child while it is still valid.
        if (const HWND hFocus = FocusToRestore()) {
            ::SetFocus(hFocus);
            return 0;
        }
        break;
    case WM_DESTROY:
        // The rect is kept on destroy, so a later Copy reuses the last position.
        GetWindowRect(&m_rcWindow);
        break;
    case WM_TIMER:
        // Every timer goes through OnTimer and the message stops here.
        OnTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    case WM_CLOSE:
        // The system menu's Close closes the panes; the frame itself belongs to the layout.
        CloseFrame();
        return 0;
    default:
        break;
    }
    return CMiniFrameWnd::WindowProc(message, wParam, lParam);
}
