// The command bars of a frame: bar list, layout, frame message hooks, command usage, customize mode.
#include "CXTPCommandBars.h"

#include <algorithm>
#include <vector>

#include "CDocTemplate.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"
#include "CMiniFrameWnd.h"
#include "CWinApp.h"
#include "CWinThread.h"
#include "CXTPColorManager.h"
#include "CXTPCommandBar.h"
#include "CXTPCommandBarsOptions.h"
#include "CXTPControl.h"
#include "CXTPControls.h"
#include "CXTPDockBar.h"
#include "CXTPEdit.h"
#include "CXTPHoldRef.h"
#include "CXTPPopupBar.h"
#include "CXTPHookManager.h"
#include "CXTPImageManager.h"
#include "CXTPKeyboardHook.h"
#include "CXTPMenuBar.h"
#include "CXTPControlPopup.h"
#include "CXTPControlToolBarVisible.h"
#include "CXTPResourceManager.h"
#include "CXTPMenuSound.h"
#include "CXTPPaintManager.h"
#include "CXTPReBar.h"
#include "CXTPToolBar.h"
#include "CXTPToolBarDragContext.h"
#include "CException.h"
#include "CXTPTrackingLoop.h"
#include "TrackCommandBarPopupMenu.h"
#include "TrackControlMenu.h"

namespace {
// Every program with command bars shows the plain controls' context menus as their popups.
[[maybe_unused]] const PFNTRACKCONTROLMENU g_pfnPlainTracker = SetControlMenuTracker(TrackCommandBarPopupMenu);
}  // namespace
#include "ResourceIds.h"

IMPLEMENT_DYNCREATE(CXTPCommandBars, CCmdTarget)

CXTPCommandBars::CXTPCommandBars()
{
    m_pOptions = new CXTPCommandBarsOptions;
    m_pOptions->m_pCommandBars = this;
}

// Teardown order matters: the drag selection and context menus go first, then the bars, then the
// dock bars they were docked in, and last the managers and options that the bars may still reach
// while they are released.
CXTPCommandBars::~CXTPCommandBars()
{
    if (m_pDragSelected) {
        m_pDragSelected->InternalRelease();
        m_pDragSelected = nullptr;
    }
    if (m_pContextMenus)
        m_pContextMenus->InternalRelease();
    // The list is emptied and the menu bar pointer cleared before any bar is released, so a lookup
    // made while a bar goes away finds no bars rather than one half released.
    std::vector<CXTPCommandBar*> arrBars;
    arrBars.swap(m_arrBars);
    m_pMenuBar = nullptr;
    for (CXTPCommandBar* pBar : arrBars) {
        // The dock bars go after the bars; no bar may reach them on its way out.
        if (auto* pToolBar = dynamic_cast<CXTPToolBar*>(pBar))
            pToolBar->SetDockBar(nullptr);
        pBar->SetCommandBars(nullptr);
        pBar->InternalRelease();
    }
    // Dock bars are deleted outright, unlike the reference-counted bars, and each slot is nulled
    // so GetDockBar and CanDock see no dock bar afterwards.
    for (CXTPDockBar*& pDock : m_pDocks) {
        delete pDock;
        pDock = nullptr;
    }
    if (m_pPaintManager)
        m_pPaintManager->InternalRelease();
    if (m_pImageManager)
        m_pImageManager->InternalRelease();
    if (m_hDesignerAccels)
        ::DestroyAcceleratorTable(m_hDesignerAccels);
    m_pOptions->InternalRelease();
    XTPMenuSound()->StopThread();
}

// When MFC's OnCmdMsg is given handler info, it only asks whether a handler exists and does not
// run it. So m_bCustomizable becomes TRUE only when the frame's command routing handles
// XTP_ID_CUSTOMIZE. With no frame window the earlier value is kept.
void CXTPCommandBars::SetSite(CFrameWnd* pFrame)
{
    m_pFrame = pFrame;
    if (pFrame && pFrame->GetSafeHwnd()) {
        AFX_CMDHANDLERINFO info = {};
        m_bCustomizable = pFrame->OnCmdMsg(XTP_ID_CUSTOMIZE, CN_COMMAND, this, &info);
    }
}

// Only the first bar of menu-bar type becomes m_pMenuBar; later ones are listed but do not replace
// it. A bar with no window yet is not registered with the drop source here.
void CXTPCommandBars::AppendBar(CXTPCommandBar* pBar)
{
    pBar->SetCommandBars(this);
    m_arrBars.push_back(pBar);
    // A bar whose window was made before it joined takes part in customize drags from now on.
    if (pBar->GetSafeHwnd() && pBar->GetPosition() != xtpBarListBox)
        m_dropSource.Register(pBar);
    if (pBar->GetType() == xtpBarTypeMenuBar && !m_pMenuBar)
        m_pMenuBar = pBar;
}

CXTPCommandBar* CXTPCommandBars::GetAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_arrBars[static_cast<size_t>(nIndex)] : nullptr;
}

// Id 0 never matches any bar, and when ids repeat the earliest bar in the list wins.
CXTPCommandBar* CXTPCommandBars::GetToolBar(UINT nBarID) const
{
    if (nBarID == 0)
        return nullptr;
    for (CXTPCommandBar* pBar : m_arrBars) {
        if (pBar->GetBarID() == nBarID)
            return pBar;
    }
    return nullptr;
}

void CXTPCommandBars::ToggleVisible(int nIndex)
{
    if (CXTPCommandBar* pBar = GetAt(nIndex))
        pBar->SetVisible(!pBar->IsVisible());
}

// Nothing happens while RecalcLayout is running, so each bar's own layout pass cannot restart the
// frame's layout. With bDelay the frame only gets its idle-layout flag and lays itself out at its
// next idle time.
void CXTPCommandBars::RecalcFrameLayout(BOOL bDelay)
{
    if (m_bRecalcLayout || !m_pFrame)
        return;
    if (bDelay)
        m_pFrame->m_nIdleFlags |= CFrameWnd::idleLayout;
    else
        m_pFrame->RecalcLayout(FALSE);
}

// The flag is up while the visible bars lay themselves out, which makes their calls back into
// RecalcFrameLayout do nothing. One frame layout then follows at the end. The MDI client is told
// only when it has a permanent CWnd that can handle the private message.
void CXTPCommandBars::RecalcLayout()
{
    m_bRecalcLayout = TRUE;
    for (CXTPCommandBar* pBar : m_arrBars) {
        if (pBar->IsVisible())
            pBar->OnRecalcLayout();
    }
    if (m_pFrame && m_pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) {
        HWND hClient = static_cast<CMDIFrameWnd*>(m_pFrame)->m_hWndMDIClient;
        if (hClient && CWnd::FromHandlePermanent(hClient))
            ::SendMessageA(hClient, kMsgMDIClientRecalcLayout, TRUE, 0);
    }
    m_bRecalcLayout = FALSE;
    RecalcFrameLayout();
}

// Runs a modal message loop for as long as the bar tracks; the extra reference keeps the bar alive
// even if a dispatched message releases it.
void CXTPCommandBars::PumpTrackingMessages(CXTPCommandBar* pBar)
{
    CWinThread* pThread = AfxGetThread();
    // The bar may go away while its messages run.
    pBar->InternalAddRef();
    while (pBar->GetTrackingMode()) {
        MSG msg;
        if (!CXTPTrackingLoop::NextMessage(&msg))
            break;
        // Tracking ended while the loop waited, so the message just taken belongs to the normal
        // loop. It is posted back to the queue instead of being dropped.
        if (!pBar->GetTrackingMode()) {
            ::PostMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            break;
        }
        if (msg.message == WM_KICKIDLE)
            continue;
        if (!pThread || !pThread->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    pBar->InternalRelease();
}

// Builds a temporary popup from the menu and tracks it. If the menu fails to load, the result is 0
// and nothing is shown.
int CXTPCommandBars::TrackPopupMenu(CMenu* pMenu, UINT nFlags, int x, int y, CWnd* pOwner, LPCRECT rcExclude,
                                    CWnd* pSite, CXTPCommandBars* pCommandBars)
{
    CXTPPopupBar* pPopup = CXTPPopupBar::CreatePopupBar(pCommandBars);
    pPopup->SetOwner(pOwner);
    pPopup->SetSiteWnd(pSite);
    int nResult = 0;
    if (pPopup->LoadMenu(pMenu, TRUE))
        nResult = TrackPopupBar(pPopup, nFlags, x, y, pOwner, rcExclude, pSite);
    pPopup->InternalRelease();
    return nResult;
}

// The hold keeps the popup alive through tracking even if the caller's reference goes. With
// TPM_RETURNCMD the chosen command is written to the local nReturn and returned, and it stays 0
// when nothing is chosen or the popup does not open. Without that flag the result is TRUE in every
// case. For example, TPM_RETURNCMD | TPM_RIGHTALIGN sets a return target and xtpPopupLeft.
int CXTPCommandBars::TrackPopupBar(CXTPPopupBar* pPopup, UINT nFlags, int x, int y, CWnd* pOwner, LPCRECT rcExclude,
                                   CWnd* pSite)
{
    if (!pPopup)
        return 0;
    CHoldRef hold(pPopup);
    pPopup->SetOwner(pOwner);
    if (pSite)
        pPopup->SetSiteWnd(pSite);
    UINT nReturn = 0;
    const BOOL bReturnCmd = (nFlags & TPM_RETURNCMD) != 0;
    pPopup->SetReturnCmdTarget(bReturnCmd ? &nReturn : nullptr);
    pPopup->SetRightButtonExecutes((nFlags & TPM_RIGHTBUTTON) != 0);
    // Without notifications the items keep the states the menu gave them.
    pPopup->SetNoNotify((nFlags & TPM_NONOTIFY) != 0);
    pPopup->SetNoUpdate((nFlags & TPM_NONOTIFY) != 0);
    pPopup->SetPopupFlags((nFlags & TPM_RIGHTALIGN) ? xtpPopupLeft : 0);

    CXTPHookManager* pHookManager = XTPHookManager();
    // Other tracked popups are closed first unless this popup is a context menu allowed to open
    // over them.
    if (!pPopup->IsContextMenuOverOthers())
        pHookManager->CancelTracking();
    pHookManager->SetSwallowButtonUp(TRUE);
    ::ReleaseCapture();
    if (pPopup->Popup(x, y, rcExclude))
        PumpTrackingMessages(pPopup);
    // The target lives on this stack frame only.
    pPopup->SetReturnCmdTarget(nullptr);
    return bReturnCmd ? static_cast<int>(nReturn) : TRUE;
}

// Climbs from the foreground window through its parent frames and skips mini frames. A mini frame
// in front therefore yields the first full frame above it, or null when there is none.
CFrameWnd* CXTPCommandBars::GetForegroundFrame()
{
    CWnd* pWnd = CWnd::GetForegroundWindow();
    while (pWnd) {
        if (pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) && !pWnd->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
            return static_cast<CFrameWnd*>(pWnd);
        pWnd = pWnd->GetParentFrame();
    }
    return nullptr;
}

// A TRUE result eats the message. The checks run in this order: pending Alt release, menu-bar
// mnemonics, messages blocked during popup tracking, then mouse-wheel forwarding.
BOOL CXTPCommandBars::PreTranslateFrameMessage(MSG* pMsg)
{
    // The Alt release that ends an Alt+drag opens no menu (with a click between them Windows
    // itself takes no Alt-alone press; Wine does).
    if (m_bSkipAltRelease) {
        const BOOL bAlt = pMsg->wParam == VK_MENU;
        if (bAlt && (pMsg->message == WM_SYSKEYUP || pMsg->message == WM_KEYUP)) {
            m_bSkipAltRelease = FALSE;
            // Only the WM_SYSKEYUP form is eaten; a plain WM_KEYUP clears the flag but still
            // reaches the window.
            return pMsg->message == WM_SYSKEYUP;
        }
        // Pressing any other key first ends the wait, so a later Alt release behaves normally
        // again.
        if (!bAlt && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN))
            m_bSkipAltRelease = FALSE;
    }
    if (TranslateMenuMnemonic(pMsg))
        return TRUE;
    CXTPHookManager* pHookManager = XTPHookManager();
    // While any popup is tracked, context-menu requests and system key releases are eaten so they
    // cannot open a second menu.
    if (pHookManager->GetTrackedCount() > 0 &&
        (pMsg->message == WM_CONTEXTMENU || pMsg->message == WM_SYSKEYUP))
        return TRUE;
    if (pMsg->message == WM_MOUSEWHEEL) {
        CXTPKeyboardHook* pKeyboardHook = XTPKeyboardHook();
        if (pKeyboardHook->GetSinkCount() > 0) {
            pKeyboardHook->OfferMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
            return TRUE;
        }
    }
    return FALSE;
}

// A FALSE result lets the frame go on with its normal handling. TRUE is returned only when a
// customize drag blocks WM_CLOSE, or when a focused command-bar edit field handles the command.
BOOL CXTPCommandBars::OnFrameWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_IDLEUPDATECMDUI:
        // Only floating bars get an idle update here.
        for (CXTPCommandBar* pBar : m_arrBars) {
            if (pBar->GetPosition() == xtpBarFloating)
                pBar->OnIdleUpdateCmdUI(TRUE, TRUE);
        }
        break;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        // A colour change also refreshes the colour table and images. A settings change only
        // refreshes metrics, then lays out and redraws the frame with all its children.
        if (message == WM_SYSCOLORCHANGE) {
            GetColorManager()->RefreshColors();
            GetImageManager()->RefreshAll();
        }
        GetPaintManager()->RefreshMetrics();
        RecalcFrameLayout();
        if (m_pFrame && m_pFrame->GetSafeHwnd())
            m_pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        break;
    case WM_CLOSE:
        if (m_dropSource.GetDragWnd())
            return TRUE;
        break;
    case WM_COMMAND:
        // A menu or shortcut command (no control window) for the field that has the focus:
        // Edit > Paste pastes into the field, not into the document behind it.
        if (lParam == 0) {
            auto* pEdit = dynamic_cast<CXTPEdit*>(CWnd::FromHandlePermanent(::GetFocus()));
            if (pEdit && pEdit->OnCmdMsg(LOWORD(wParam), CN_COMMAND, nullptr, nullptr)) {
                if (pResult)
                    *pResult = 1;
                return TRUE;
            }
        }
        break;
    case WM_ACTIVATEAPP:
        if (!wParam && XTPHookManager()->GetTrackedCount() > 0)
            XTPHookManager()->CancelTracking();
        break;
    case WM_SYSCOMMAND:
        // Tracking is cancelled for system commands other than the keyboard-menu one, and never in
        // customize mode. For example, SC_KEYMENU with the key code in its low bits masks back to
        // SC_KEYMENU and leaves tracking alone, while SC_CLOSE cancels it.
        if (XTPHookManager()->GetTrackedCount() > 0 && !m_bCustomizeMode &&
            (wParam == 0 || (LOWORD(wParam) != 0 && (wParam & 0xFFF0) != SC_KEYMENU)))
            XTPHookManager()->CancelTracking();
        break;
    default:
        break;
    }
    return FALSE;
}

// A command is hidden when the options list it as hidden and it has not been used since. Once
// SetCommandUsed records it, it shows until ResetUsageData.
BOOL CXTPCommandBars::IsCommandHidden(UINT nID)
{
    BOOL bValue = FALSE;
    return m_pOptions->m_mapHiddenCommands.Lookup(nID, bValue) && !m_pOptions->m_mapUsedCommands.Lookup(nID, bValue);
}

// For a popup type, GetCommandBar gives the popup's own bar. Such a control is hidden only when
// every control in that bar is hidden, checked recursively through nested popups. A popup with no
// bar or no controls stays visible.
BOOL CXTPCommandBars::IsControlHidden(CXTPControl* pControl)
{
    if (IsCommandHidden(static_cast<UINT>(pControl->GetID())))
        return TRUE;
    XTPControlType type = pControl->GetType();
    if (!m_pOptions->m_bAutoHideUnusedPopups ||
        (type != xtpControlPopup && type != xtpControlButtonPopup && type != xtpControlSplitButtonPopup))
        return FALSE;
    CXTPCommandBar* pBar = pControl->GetCommandBar();
    if (!pBar || pBar->GetControlCount() == 0)
        return FALSE;
    for (int i = 0; i < pBar->GetControlCount(); i++) {
        if (!IsControlHidden(pBar->GetControl(i)))
            return FALSE;
    }
    return TRUE;
}

// Only ids that are hidden at that moment are recorded, so the used map holds nothing but hidden
// commands.
void CXTPCommandBars::SetCommandUsed(UINT nID)
{
    if (IsCommandHidden(nID))
        m_pOptions->m_mapUsedCommands.SetAt(nID, TRUE);
}

void CXTPCommandBars::ResetUsageData()
{
    m_pOptions->m_mapUsedCommands.RemoveAll();
}

// Returns 0 for a frame that is not MDI, and the default menu id when no child is active. When the
// child has no document, it returns the child's shared menu handle as a number. Otherwise it
// returns the child's help id if a multi-document template with that resource id exists, and 0 if
// none does.
UINT CXTPCommandBars::GetActiveDocTemplate()
{
    if (!m_pFrame || !m_pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        return 0;
    CMDIChildWnd* pChild = static_cast<CMDIFrameWnd*>(m_pFrame)->MDIGetActive();
    if (!pChild)
        return m_nDefaultMenuID;
    CDocument* pDocument = pChild->GetActiveDocument();
    if (!pDocument)
        return static_cast<UINT>(reinterpret_cast<UINT_PTR>(pChild->m_hMenuShared));
    // The multi-document template of the child's resource id: the document's own, else the
    // first registered one.
    const UINT nID = pChild->m_nIDHelp;
    auto isMatch = [nID](CDocTemplate* pTemplate) {
        return pTemplate && pTemplate->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate)) && pTemplate->GetResourceID() == nID;
    };
    if (isMatch(pDocument->GetDocTemplate()))
        return nID;
    if (CWinApp* pApp = AfxGetApp()) {
        POSITION pos = pApp->GetFirstDocTemplatePosition();
        while (pos) {
            if (isMatch(pApp->GetNextDocTemplate(pos)))
                return nID;
        }
    }
    return 0;
}

// Besides setting the mode, this drops any drag selection and refreshes every bar at once, docked
// or not, so controls redraw in the new mode before the frame lays out again.
void CXTPCommandBars::SetCustomizeMode(BOOL bMode)
{
    m_pOptions->m_bDirty = TRUE;
    m_bCustomizeMode = bMode;
    SetDragControl(nullptr);
    for (CXTPCommandBar* pBar : m_arrBars)
        pBar->OnIdleUpdateCmdUI(TRUE, TRUE);
    RecalcFrameLayout();
}

// Quick customize sets both mode flags but, unlike SetCustomizeMode, neither refreshes the bars
// nor asks for a layout.
void CXTPCommandBars::SetQuickCustomizeMode(BOOL bMode)
{
    m_pOptions->m_bDirty = TRUE;
    m_bQuickCustomizeMode = bMode;
    m_bCustomizeMode = bMode;
    SetDragControl(nullptr);
}

// The new control gains a reference before the old one loses its own. The old parent is
// invalidated while the old control is still held. The change message is sent even when the
// control is unchanged: to the drag window during a drag, otherwise to the frame.
void CXTPCommandBars::SetDragControl(CXTPControl* pControl)
{
    if (pControl != m_pDragSelected) {
        CXTPControl* pOld = m_pDragSelected;
        m_pDragSelected = pControl;
        if (pControl)
            pControl->InternalAddRef();
        if (pOld) {
            if (pOld->GetParent())
                pOld->GetParent()->Invalidate(FALSE);
            pOld->InternalRelease();
        }
        if (pControl && pControl->GetParent() && pControl->GetParent()->GetSafeHwnd())
            pControl->GetParent()->Invalidate(FALSE);
    }
    CWnd* pTarget = m_dropSource.GetDragWnd() ? m_dropSource.GetDragWnd() : m_pFrame;
    if (pTarget && pTarget->GetSafeHwnd())
        pTarget->SendMessage(WM_CMDBARS_DRAGCONTROLCHANGED, 0, 0);
}

CXTPPaintManager* CXTPCommandBars::GetPaintManager() const
{
    return m_pPaintManager ? m_pPaintManager : XTPPaintManager();
}

// The manager is stored without adding a reference. The earlier one loses a reference here, and
// the stored one loses it in the destructor.
void CXTPCommandBars::SetPaintManager(CXTPPaintManager* pPaintManager)
{
    if (m_pPaintManager)
        m_pPaintManager->InternalRelease();
    m_pPaintManager = pPaintManager;
}

CXTPImageManager* CXTPCommandBars::GetImageManager() const
{
    return m_pImageManager ? m_pImageManager : XTPImageManager();
}

void CXTPCommandBars::SetImageManager(CXTPImageManager* pImageManager)
{
    if (m_pImageManager)
        m_pImageManager->InternalRelease();
    m_pImageManager = pImageManager;
}

BOOL CXTPCommandBars::IsShowFullAfterDelay() const
{
    return m_pOptions->m_bShowFullAfterDelay;
}

// ---- Docking ----------------------------------------------------------------------------------

void CXTPCommandBars::EnableDocking()
{
    struct Side {
        UINT nID;
        DWORD dwStyle;
    };
    // Ids within the frame's bar range, so that its layout gives each dock bar its edge.
    static const Side sides[4] = {{AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM},
                                  {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP},
                                  {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT},
                                  {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT}};
    // Slot i of m_pDocks gets sides[i], and GetDockBar reads slots by position number. Slots
    // already filled are kept, so repeated calls only create the missing dock bars. A failure
    // throws, and any sides made before it stay in place.
    for (int i = 0; i < 4; i++) {
        if (m_pDocks[i])
            continue;
        auto* pDock = new CXTPDockBar(this);
        const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | sides[i].dwStyle;
        if (!m_pFrame || !pDock->Create(m_pFrame, dwStyle, sides[i].nID)) {
            delete pDock;
            AfxThrowResourceException();
        }
        m_pDocks[i] = pDock;
    }
}

CXTPDockBar* CXTPCommandBars::GetDockBar(int nPosition) const
{
    return nPosition >= 0 && nPosition < 4 ? m_pDocks[nPosition] : nullptr;
}

// The runtime class must produce a CXTPToolBar; any other object is deleted and null is returned.
// Unlike AddCustomBar, the new bar is not offered to a rebar.
CXTPToolBar* CXTPCommandBars::Add(const char* lpszName, XTPBarPosition position, CRuntimeClass* pToolbarClass)
{
    CObject* pObject = (pToolbarClass ? pToolbarClass : RUNTIME_CLASS(CXTPToolBar))->CreateObject();
    auto* pBar = dynamic_cast<CXTPToolBar*>(pObject);
    if (!pBar) {
        delete pObject;
        return nullptr;
    }
    pBar->SetCommandBars(this);
    pBar->EnableDocking(xtpFlagAlignAny | xtpFlagFloating | xtpFlagHideWrap);
    pBar->SetTitle(lpszName);
    if (!pBar->SetPosition(position)) {
        pBar->InternalRelease();
        return nullptr;
    }
    AppendBar(pBar);
    return pBar;
}

CXTPToolBar* CXTPCommandBars::AddCustomBar(const char* lpszCaption, UINT nID, BOOL bTearOff)
{
    auto* pBar = new CXTPToolBar;
    pBar->SetCommandBars(this);
    // The frame may set up the bar through WM_CMDBARS_CREATEBAR before the defaults are applied.
    // Docking is enabled only when the frame gave the bar no drag context.
    XTP_CREATEBAR request{pBar, FALSE, FALSE, TRUE, bTearOff, CString(lpszCaption), nID};
    if (m_pFrame && m_pFrame->GetSafeHwnd())
        m_pFrame->SendMessage(WM_CMDBARS_CREATEBAR, 0, reinterpret_cast<LPARAM>(&request));
    if (!pBar->GetDragContext())
        pBar->EnableDocking(xtpFlagAlignAny | xtpFlagFloating | xtpFlagHideWrap);
    pBar->SetTitle(lpszCaption);
    // A tear-off bar starts floating and any other starts at the top. The id, built-in flag and
    // tear-off flag are set only after the bar is in the list.
    if (!pBar->SetPosition(bTearOff ? xtpBarFloating : xtpBarTop)) {
        pBar->InternalRelease();
        return nullptr;
    }
    AppendBar(pBar);
    pBar->SetBarID(nID);
    pBar->SetBuiltIn(FALSE);
    pBar->SetTearOff(bTearOff);
    if (pBar->GetDockBar())
        RecalcFrameLayout();
    OnToolBarAdded(pBar);
    return pBar;
}

// A null bar or one not in the list is ignored. Otherwise the bar is hidden, taken off its dock
// bar and the rebar, removed from the list, and then loses the reference the list held.
void CXTPCommandBars::Remove(CXTPCommandBar* pBar)
{
    auto it = std::find(m_arrBars.begin(), m_arrBars.end(), pBar);
    if (!pBar || it == m_arrBars.end())
        return;
    if (pBar->GetSafeHwnd())
        pBar->ShowWindow(SW_HIDE);
    pBar->m_bVisible = FALSE;
    auto* pToolBar = dynamic_cast<CXTPToolBar*>(pBar);
    if (pToolBar && pToolBar->GetDockBar()) {
        pToolBar->GetDockBar()->RemoveCommandBar(pToolBar);
        RecalcFrameLayout();
    }
    if (pToolBar)
        OnToolBarRemoved(pToolBar);
    m_arrBars.erase(std::find(m_arrBars.begin(), m_arrBars.end(), pBar));
    // The menu bar's pointer would outlive the bar.
    if (m_pMenuBar == pBar)
        m_pMenuBar = nullptr;
    pBar->InternalRelease();
}

BOOL CXTPCommandBars::DockCommandBar(CXTPCommandBar* pBar, LPCRECT lpRect, CXTPDockBar* pDockBar)
{
    auto* pToolBar = dynamic_cast<CXTPToolBar*>(pBar);
    if (!pToolBar || !pDockBar)
        return FALSE;
    // The bar is first switched out of floating; if that fails, nothing is docked and the position
    // is unchanged. The bar's position is then copied from the dock bar it joined.
    if (!pToolBar->SetFloatingWindow(m_pFrame, FALSE))
        return FALSE;
    pDockBar->DockCommandBar(pToolBar, lpRect);
    pToolBar->m_barPosition = pDockBar->GetPosition();
    return TRUE;
}

BOOL CXTPCommandBars::DockCommandBar(CXTPCommandBar* pBar, XTPBarPosition position)
{
    if (CXTPDockBar* pDockBar = GetDockBar(position))
        return DockCommandBar(pBar, nullptr, pDockBar);
    // Without dock bars a docked bar is a plain child of the site, which lays it out itself.
    auto* pToolBar = dynamic_cast<CXTPToolBar*>(pBar);
    // Only the four edge positions are accepted here; floating and other positions return FALSE.
    if (!pToolBar || position < xtpBarTop || position > xtpBarRight || !pToolBar->SetFloatingWindow(m_pFrame, FALSE))
        return FALSE;
    pToolBar->m_barPosition = position;
    return TRUE;
}

BOOL CXTPCommandBars::FloatCommandBar(CXTPCommandBar* pBar)
{
    auto* pToolBar = dynamic_cast<CXTPToolBar*>(pBar);
    // The bar leaves its dock bar only after it has become floating, so a failed switch leaves it
    // docked.
    if (!pToolBar || !pToolBar->SetFloatingWindow(m_pFrame, TRUE))
        return FALSE;
    if (CXTPDockBar* pDockBar = pToolBar->GetDockBar())
        pDockBar->RemoveCommandBar(pToolBar);
    pToolBar->m_barPosition = xtpBarFloating;
    return TRUE;
}

BOOL CXTPCommandBars::IsNearDockBar(const CRect& rcDockBar, CPoint point)
{
    // A point counts as near when it lies strictly within 20 pixels outside the rectangle. For a
    // dock bar at 0..800 by 0..30, the point (400, 49) is near but (400, 50) is not.
    const int nMargin = 20;
    return point.x > rcDockBar.left - nMargin && point.x < rcDockBar.right + nMargin &&
           point.y > rcDockBar.top - nMargin && point.y < rcDockBar.bottom + nMargin;
}

// The current dock bar is tried first, so a bar near two dock bars stays where it is. After that,
// the slots are tried in order top, bottom, left, right. Dock bars without a window never match.
CXTPDockBar* CXTPCommandBars::CanDock(CPoint point, CXTPDockBar* pCurrent) const
{
    auto isNear = [point](CXTPDockBar* pDock) {
        if (!pDock || !pDock->GetSafeHwnd())
            return false;
        CRect rc;
        pDock->GetWindowRect(&rc);
        return IsNearDockBar(rc, point) != FALSE;
    };
    if (isNear(pCurrent))
        return pCurrent;
    for (CXTPDockBar* pDock : m_pDocks) {
        if (isNear(pDock))
            return pDock;
    }
    return nullptr;
}

void CXTPCommandBars::OnToolBarAdded(CXTPToolBar* pToolBar)
{
    // The rebar is found by its frame child id and used only when it is a permanent CXTPReBar.
    HWND hReBar = m_pFrame && m_pFrame->GetSafeHwnd() ? ::GetDlgItem(m_pFrame->GetSafeHwnd(), AFX_IDW_REBAR) : nullptr;
    auto* pReBar = dynamic_cast<CXTPReBar*>(CWnd::FromHandlePermanent(hReBar));
    if (pReBar)
        pReBar->AddToolBar(pToolBar, RBBS_BREAK | RBBS_GRIPPERALWAYS);
}

void CXTPCommandBars::OnToolBarRemoved(CXTPToolBar* pToolBar)
{
    HWND hReBar = m_pFrame && m_pFrame->GetSafeHwnd() ? ::GetDlgItem(m_pFrame->GetSafeHwnd(), AFX_IDW_REBAR) : nullptr;
    auto* pReBar = dynamic_cast<CXTPReBar*>(CWnd::FromHandlePermanent(hReBar));
    if (pReBar)
        pReBar->DeleteToolBar(pToolBar);
}

// ---- The menu bar: its maker and the Alt mnemonics of its items.

CXTPMenuBar* CXTPCommandBars::SetMenu(const char* lpszName, UINT nID)
{
    // The menu bar always gets bar id 1. It becomes m_pMenuBar even when another menu bar is
    // already listed; the earlier one stays in the list. With nID 0 no original controls are made
    // and the default menu id is left unchanged.
    auto* pMenuBar = static_cast<CXTPMenuBar*>(RUNTIME_CLASS(CXTPMenuBar)->CreateObject());
    pMenuBar->SetCommandBars(this);
    pMenuBar->EnableDocking(xtpFlagAlignAny | xtpFlagFloating | xtpFlagStretched);
    pMenuBar->SetTitle(lpszName);
    pMenuBar->SetBarID(1);
    if (!pMenuBar->SetPosition(xtpBarTop) || !pMenuBar->LoadMenuBar(nID)) {
        pMenuBar->InternalRelease();
        return nullptr;
    }
    if (nID != 0) {
        pMenuBar->GetControls()->CreateOriginalControls();
        m_nDefaultMenuID = nID;
    }
    AppendBar(pMenuBar);
    m_pMenuBar = pMenuBar;
    return pMenuBar;
}

BOOL CXTPCommandBars::TranslateMenuMnemonic(MSG* pMsg)
{
    // The letter as the keyboard layout types it (a Cyrillic title's on a Russian layout), taken
    // from the character, not the key. The key's own press went on to the window, which so learns
    // that Alt was not pressed alone and opens no menu of its own when Alt is released.
    CXTPCommandBar* pMenuBar = m_pMenuBar;
    // Bit 29 of lParam is the context code, set when Alt is held, so only Alt+letter characters
    // are handled. Nothing is done while a popup is tracked, while the hook manager is locked, or
    // when this frame is not in front.
    if (pMsg->message != WM_SYSCHAR || !(pMsg->lParam & (1 << 29)) || !pMenuBar || !pMenuBar->IsVisible())
        return FALSE;
    CXTPHookManager* pHookManager = XTPHookManager();
    if (pHookManager->IsLocked() || pHookManager->GetTrackedCount() > 0)
        return FALSE;
    if (GetForegroundFrame() != m_pFrame || (m_bIgnoreShiftMenuKey && ::GetKeyState(VK_SHIFT) < 0))
        return FALSE;
    const char ch = static_cast<char>(pMsg->wParam & 0xFF);
    if (ch == 0)
        return FALSE;
    BOOL bAmbiguous = FALSE;
    const int nIndex = pMenuBar->FindAccel(ch, bAmbiguous);
    CXTPControl* pControl = pMenuBar->GetControl(nIndex);
    if (!pControl)
        return FALSE;
    // A letter shared by several items only puts the menu bar in tracking with the first match
    // selected. A unique popup item opens, and any other item runs its command.
    if (bAmbiguous) {
        pMenuBar->SetTrackingMode(TRUE, FALSE, TRUE);
        pMenuBar->SetSelected(nIndex, TRUE);
    } else if (pControl->GetType() == xtpControlPopup || pControl->GetType() == xtpControlButtonPopup ||
               pControl->GetType() == xtpControlSplitButtonPopup) {
        pMenuBar->SetPopuped(nIndex, TRUE);
    } else {
        pControl->Execute();
    }
    return TRUE;
}

namespace {

// The bars of the toolbar's dock row in their order, the toolbar alone when it is not docked.
std::vector<CXTPToolBar*> RowOf(CXTPToolBar* pToolBar)
{
    std::vector<CXTPToolBar*> arrRow;
    if (CXTPDockBar* pDockBar = pToolBar->GetDockBar())
        arrRow = pDockBar->GetRowBars(pToolBar);
    if (arrRow.empty())
        arrRow.push_back(pToolBar);
    return arrRow;
}

}  // namespace

void CXTPCommandBars::GetHiddenControls(CXTPToolBar* pToolBar, CXTPPopupBar* pPopup)
{
    std::vector<CXTPToolBar*> arrBars = RowOf(pToolBar);
    // The toolbar's own first.
    arrBars.erase(std::find(arrBars.begin(), arrBars.end(), pToolBar));
    arrBars.insert(arrBars.begin(), pToolBar);
    for (CXTPToolBar* pBar : arrBars)
        pBar->CopyHiddenControls(pPopup->GetControls());
}

void CXTPCommandBars::GetExpandPopup(CXTPToolBar* pToolBar, CXTPPopupBar* pPopup)
{
    // One entry is made per bar in the row. Each entry's add/remove submenu is built only when the
    // frame allows customizing and the bar is built in and customizable; otherwise the entry stays
    // disabled and has no submenu.
    for (CXTPToolBar* pBar : RowOf(pToolBar)) {
        CXTPControlPopup* pEntry = CXTPControlPopup::CreateControlPopup(xtpControlPopup);
        pPopup->GetControls()->AddControl(pEntry);
        pEntry->SetCaption(pBar->GetTitle());
        pEntry->SetFlags(pEntry->GetFlags() | xtpFlagManualUpdate);
        pEntry->SetEnabled(m_bCustomizable && pBar->IsBuiltIn() && pBar->IsCustomizable());
        if (!pEntry->GetEnabled())
            continue;
        CXTPPopupBar* pButtons = CXTPPopupBar::CreatePopupBar(this);
        pBar->FillAddRemovePopup(pButtons);
        pEntry->SetCommandBar(pButtons);
        pButtons->InternalRelease();
    }
    if (m_bCustomizable)
        AddCustomizeButton(pPopup->GetControls());
}

CXTPPopupBar* CXTPCommandBars::GetToolbarsPopup()
{
    CXTPPopupBar* pPopup = CXTPPopupBar::CreatePopupBar(this);
    int nListed = 0;
    for (int i = 0; i < GetCount(); i++) {
        CXTPCommandBar* pBar = GetAt(i);
        // Only normal bars that offer a context menu and can be closed are listed. Each item's tag
        // is the bar's index in m_arrBars when the popup is built. The customize button is added
        // only when at least one bar is listed. The caller owns the returned popup.
        if (pBar->GetType() != xtpBarTypeNormal || !pBar->IsContextMenuPresent() || !pBar->IsCloseable())
            continue;
        auto* pItem = new CXTPControlToolBarVisible;
        pPopup->GetControls()->AddControl(pItem);
        pItem->SetCaption(pBar->GetTitle());
        pItem->SetTag(static_cast<DWORD_PTR>(i));
        pItem->SetChecked(pBar->IsVisible());
        nListed++;
    }
    if (m_bCustomizable && nListed > 0)
        AddCustomizeButton(pPopup->GetControls());
    return pPopup;
}

CXTPControl* CXTPCommandBars::AddCustomizeButton(CXTPControls* pControls)
{
    CString strCustomize;
    XTPResourceManager()->LoadString(&strCustomize, XTP_ID_CUSTOMIZE);
    const int nNewLine = strCustomize.Find('\n');
    CXTPControl* pCustomize = pControls->Add(xtpControlButton, XTP_ID_CUSTOMIZE);
    // The caption is the text after the first newline of the resource string, or the whole string
    // when it has none. For example, "A\nB" gives "B".
    pCustomize->SetCaption(nNewLine >= 0 ? strCustomize.Mid(nNewLine + 1) : strCustomize);
    pCustomize->SetBeginGroup(TRUE);
    return pCustomize;
}

void CXTPCommandBars::ContextMenu(CPoint point)
{
    // No toolbar menu is shown in customize mode. On a right-to-left frame the popup is
    // right-aligned at the point, and the popup built here is released after tracking ends.
    if (m_bCustomizeMode)
        return;
    CXTPPopupBar* pPopup = GetToolbarsPopup();
    if (pPopup->GetControlCount() > 0) {
        const BOOL bRTL = m_pFrame && m_pFrame->GetSafeHwnd() && (m_pFrame->GetExStyle() & WS_EX_LAYOUTRTL);
        TrackPopupBar(pPopup, bRTL ? TPM_RIGHTALIGN : 0, point.x, point.y, m_pFrame);
    }
    pPopup->InternalRelease();
}
