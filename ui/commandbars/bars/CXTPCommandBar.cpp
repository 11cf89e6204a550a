// The bar window base: selection, tracking, keys, mnemonics, mouse dispatch, idle update, drawing.
#include "CXTPCommandBar.h"

#include <climits>
#include <cstdlib>

#include "AfxIds.h"
#include "AfxResource.h"
#include "CArchive.h"
#include "CCmdUI.h"
#include "CControlBar.h"
#include "CDC.h"
#include "CFrameWnd.h"
#include "CMenu.h"
#include "CWinThread.h"
#include "CXTPBufferDC.h"
#include "CXTPCommandBars.h"
#include "CXTPCommandBarsExchangeParam.h"
#include "CXTPCommandBarsOptions.h"
#include "CXTPControl.h"
#include "CXTPControlPopup.h"
#include "CXTPControls.h"
#include "CXTPCustomizeDropSource.h"
#include "CXTPCustomizeHooks.h"
#include "CXTPCustomizeSheet.h"
#include "CXTPEdit.h"
#include "CXTPHoldRef.h"
#include "CXTPHookManager.h"
#include "CXTPImageManager.h"
#include "CXTPKeyboardHook.h"
#include "CXTPPaintManager.h"
#include "CXTPPopupBar.h"
#include "CXTPPropExchange.h"
#include "CXTPShortcutManager.h"
#include "CXTPToolBar.h"

// Implements the bar window base, which owns a list of controls and drives them. Mouse messages
// are hit-tested to a control and passed to it. While the bar is tracking, keys arrive through the
// keyboard hook and become selection moves, popup opening, clicks or mnemonic matches. Selection
// (m_nSelected) and the open popup (m_nPopuped) are indexes into the controls; SetSelected and
// SetPopuped change them under a redraw lock, and SetTrackingMode ties the bar to the hook manager
// and keyboard hook and hides the focused window's caret until tracking ends. Idle processing
// refreshes control states through command-update routing, applies pending redraw and layout, and
// in customize mode drags place a marker and drop clones of controls.
IMPLEMENT_SERIAL(CXTPCommandBar, CWnd, VERSIONABLE_SCHEMA | 0x11)

BEGIN_MESSAGE_MAP(CXTPCommandBar, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_NCMOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_PRINT, OnPrint)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUIMessage)
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdate)
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_MESSAGE(WM_GETOBJECT, OnGetObject)
END_MESSAGE_MAP()

namespace {

// A key of a Latin letter or digit, whose code is that character.
bool IsLatinKey(UINT nVirtKey)
{
    // Virtual-key codes of letters and digits equal their upper-case ASCII characters, so both
    // ranges compare directly; lower-case character codes fall outside them.
    return (nVirtKey >= 'A' && nVirtKey <= 'Z') || (nVirtKey >= '0' && nVirtKey <= '9');
}

// The kinds that open a popup bar: the popup controls and the combo box with its list.
BOOL IsPopupKind(XTPControlType type)
{
    // The combo box counts because its list opens as a popup bar. SetPopuped refuses any other
    // kind.
    return type == xtpControlPopup || type == xtpControlButtonPopup || type == xtpControlSplitButtonPopup ||
           type == xtpControlComboBox;
}

// The position of the '&' that marks the caption's mnemonic, or -1. Only the first '&' counts,
// so a caption starting with "&&" has '&' itself as its mnemonic; a trailing '&' marks nothing.
int FindMnemonic(const CString& strCaption)
{
    const int nAmpersand = strCaption.Find('&');
    // For "&File", Find gives 0 with length 5, so 0 is returned and 'F' is the mnemonic. For
    // "Save&", Find gives 4, which equals length - 1, so -1 is returned. For "A&&B" it returns 1,
    // and the mnemonic is '&'.
    return nAmpersand >= 0 && nAmpersand < strCaption.GetLength() - 1 ? nAmpersand : -1;
}

// The command-update object of a bar's controls.
class CXTPControlCmdUI : public CCmdUI {
public:
    // Setting m_bEnableChanged tells the base DoUpdate that a handler chose the enabled state, so
    // an unhandled-command disable does not override it.
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        m_pControl->SetEnabled(bOn);
    }
    void SetCheck(int nCheck) override { m_pControl->SetChecked(nCheck); }
    void SetText(const char* lpszText) override { m_pControl->SetCaption(lpszText); }

    // Set before each routing call in OnUpdateCmdUI; the overrides use it without a null check, so
    // it must name a live control whenever a handler can run.
    CXTPControl* m_pControl = nullptr;
};

// Looks up the accessibility event notifier in USER32 by name once per process. The static keeps
// the first result, which is null when the export is absent, and callers test for null before
// calling it.
FARPROC NotifyWinEventEntry()
{
    static FARPROC pfn = ::GetProcAddress(::GetModuleHandleA("USER32"), "NotifyWinEvent");
    return pfn;
}

}  // namespace

CXTPCommandBar::CXTPCommandBar()
{
    // Done in the constructor so the one-time lookup has already happened when a keyboard
    // selection first needs it.
    NotifyWinEventEntry();
    // The bar owns one reference to this list; the destructor releases it, and Copy replaces it.
    m_pControls = new CXTPControls;
    m_pControls->SetParent(this);
}

CXTPCommandBar::~CXTPCommandBar()
{
    // This class's version runs in the destructor: it leaves the hooks, closes any popup and
    // restores the caret of the remembered window.
    if (m_bTracking)
        CXTPCommandBar::SetTrackingMode(FALSE);
    // Both hooks are told again even without tracking, so neither keeps a pointer to this bar
    // after deletion.
    XTPKeyboardHook()->Unregister(this);
    XTPHookManager()->OnBarDestroyed(this);
    if (m_pControls) {
        // The controls are removed before the reference is dropped, so they leave this list even
        // if another holder keeps it alive.
        m_pControls->RemoveAll();
        m_pControls->InternalRelease();
        m_pControls = nullptr;
    }
    if (m_pPaintManager)
        m_pPaintManager->InternalRelease();
    if (m_pImageManager)
        m_pImageManager->InternalRelease();
}

// Runs when the last reference goes. The window, if any, is destroyed first so its handlers cannot
// reach a deleted object; then the object deletes itself.
void CXTPCommandBar::OnFinalRelease()
{
    if (m_hWnd)
        DestroyWindow();
    delete this;
}

void CXTPCommandBar::PostNcDestroy()
{
    // The bar object lives by its reference count, not by its window.
}

// Callers pass -1 for "no selection" or "no popup" and test the result for null.
CXTPControl* CXTPCommandBar::GetControl(int nIndex) const
{
    return m_pControls ? m_pControls->GetAt(nIndex) : nullptr;
}

int CXTPCommandBar::GetControlCount() const
{
    return m_pControls ? m_pControls->GetCount() : 0;
}

CXTPCommandBars* CXTPCommandBar::GetCommandBars() const
{
    // The first bar in the parent chain, starting with this one, that holds command bars answers;
    // null when none does.
    for (const CXTPCommandBar* pBar = this; pBar; pBar = pBar->GetParentBar()) {
        if (pBar->m_pCommandBars)
            return pBar->m_pCommandBars;
    }
    return nullptr;
}

BOOL CXTPCommandBar::IsCustomizeMode() const
{
    CXTPCommandBars* pCommandBars = GetCommandBars();
    return pCommandBars ? pCommandBars->IsCustomizeMode() : FALSE;
}

CXTPCommandBar* CXTPCommandBar::GetRootParent() const
{
    const CXTPCommandBar* pBar = this;
    while (pBar->GetParentBar())
        pBar = pBar->GetParentBar();
    // The const_cast only removes the const that the walk needed; the root is this bar when it has
    // no parent.
    return const_cast<CXTPCommandBar*>(pBar);
}

// Finds the window that receives this bar's notifications. It tries, in order: the command bars'
// site, the root's explicit owner, the thread's main window while the root has no window, the root
// window's owner, and the root's parent.
CWnd* CXTPCommandBar::GetOwnerSite() const
{
    CXTPCommandBars* pCommandBars = GetCommandBars();
    if (pCommandBars && pCommandBars->GetSite())
        return pCommandBars->GetSite();
    CXTPCommandBar* pRoot = GetRootParent();
    if (pRoot->m_pOwner)
        return pRoot->m_pOwner;
    // A root without a window has neither an owner nor a parent to ask.
    if (!pRoot->m_hWnd) {
        CWinThread* pThread = AfxGetThread();
        return pThread ? pThread->GetMainWnd() : nullptr;
    }
    if (CWnd* pOwner = pRoot->GetOwner())
        return pOwner;
    return pRoot->GetParent();
}

CWnd* CXTPCommandBar::GetSite() const
{
    CXTPCommandBar* pRoot = GetRootParent();
    // A site set on the root overrides the owner lookup; this is the command target used by idle
    // updates.
    return pRoot->m_pSite ? pRoot->m_pSite : GetOwnerSite();
}

CFrameWnd* CXTPCommandBar::GetFrameSite() const
{
    CXTPCommandBars* pCommandBars = GetCommandBars();
    CWnd* pSite = pCommandBars ? pCommandBars->GetSite() : nullptr;
    // Null when there are no command bars or their site is not a frame, so callers such as
    // IsInHelpMode must check it.
    return pSite && pSite->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pSite) : nullptr;
}

BOOL CXTPCommandBar::IsVerticalPosition() const
{
    // A popup bar counts as vertical by its type whatever position it holds.
    return m_barPosition == xtpBarLeft || m_barPosition == xtpBarRight || m_barPosition == xtpBarPopup ||
           m_barType == xtpBarTypePopup;
}

BOOL CXTPCommandBar::IsRTL() const
{
    // FALSE before the window exists, since the layout style is read from the window.
    return m_hWnd && (GetExStyle() & WS_EX_LAYOUTRTL) != 0;
}

// The lookup order is the bar's own manager, then the command bars', then the root bar's, then the
// global one. A bar under command bars never reaches its root's manager.
CXTPPaintManager* CXTPCommandBar::GetPaintManager() const
{
    if (m_pPaintManager)
        return m_pPaintManager;
    if (CXTPCommandBars* pCommandBars = GetCommandBars())
        return pCommandBars->GetPaintManager();
    CXTPCommandBar* pRoot = GetRootParent();
    return pRoot->m_pPaintManager ? pRoot->m_pPaintManager : XTPPaintManager();
}

CXTPImageManager* CXTPCommandBar::GetImageManager() const
{
    if (m_pImageManager)
        return m_pImageManager;
    if (CXTPCommandBars* pCommandBars = GetCommandBars())
        return pCommandBars->GetImageManager();
    CXTPCommandBar* pRoot = GetRootParent();
    return pRoot->m_pImageManager ? pRoot->m_pImageManager : XTPImageManager();
}

CSize CXTPCommandBar::GetIconSize() const
{
    // A size of the bar's own applies only when its width is positive; DoPropExchange stores 0×0
    // for "none".
    if (m_szIcons.cx > 0)
        return m_szIcons;
    CXTPCommandBars* pCommandBars = GetCommandBars();
    if (!pCommandBars)
        return CSize(16, 16);
    const CXTPCommandBarsOptions* pOptions = pCommandBars->GetOptions();
    if (m_barType == xtpBarTypePopup)
        return pOptions->m_szPopupIcons;
    // Popup bars take the popup icon size as it stands. Other bars use the option size, or 16×16
    // when it is 0×0. With large icons and no large size set, that size doubles: 0×0 options give
    // 16×16, then 32×32.
    CSize szIcons = pOptions->m_szIcons.cx == 0 && pOptions->m_szIcons.cy == 0 ? CSize(16, 16) : pOptions->m_szIcons;
    if (pOptions->m_bLargeIcons)
        szIcons = pOptions->m_szLargeIcons.cx > 0 ? pOptions->m_szLargeIcons : CSize(szIcons.cx * 2, szIcons.cy * 2);
    return szIcons;
}

CSize CXTPCommandBar::GetButtonSize() const
{
    if (m_szButtons.cx > 0)
        return m_szButtons;
    CSize szIcons = GetIconSize();
    // Adds a 7-pixel margin to the icon: 16×16 icons give 23×23 buttons, and 32×32 icons give
    // 39×39.
    return CSize(szIcons.cx + 7, szIcons.cy + 7);
}

// The bar keeps the pointer it is given without adding a reference and releases it in the
// destructor or at the next call; the previous manager is released first.
void CXTPCommandBar::SetPaintManager(CXTPPaintManager* pPaintManager)
{
    if (m_pPaintManager)
        m_pPaintManager->InternalRelease();
    m_pPaintManager = pPaintManager;
}

void CXTPCommandBar::SetImageManager(CXTPImageManager* pImageManager)
{
    if (m_pImageManager)
        m_pImageManager->InternalRelease();
    m_pImageManager = pImageManager;
}

void CXTPCommandBar::InvalidateParents()
{
    // Each bar up the chain repaints without erasing, so a change inside a popup also shows in the
    // bars that opened it.
    for (CXTPCommandBar* pBar = this; pBar; pBar = pBar->GetParentBar()) {
        if (pBar->m_hWnd)
            pBar->Invalidate(FALSE);
    }
}

void CXTPCommandBar::UnlockRedraw()
{
    // Nested locks count down, and only the outermost unlock acts. A redraw requested while locked
    // waits as kPendingRedraw and is done once then.
    if (--m_nLockRedraw == 0 && (m_dwPendingFlags & kPendingRedraw)) {
        m_dwPendingFlags &= ~static_cast<DWORD>(kPendingRedraw);
        if (m_hWnd)
            Invalidate(FALSE);
    }
}

void CXTPCommandBar::RedrawNow()
{
    // The pending flag is cleared in every case. While redraw is locked, nothing is painted;
    // otherwise the bar paints at once instead of waiting for idle.
    m_dwPendingFlags &= ~static_cast<DWORD>(kPendingRedraw);
    if (m_nLockRedraw == 0 && m_hWnd) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void CXTPCommandBar::DelayLayout()
{
    // The indexes may no longer name the controls they did: no control stays marked selected.
    for (int i = 0; i < GetControlCount(); i++) {
        if (GetControl(i)->GetSelected() != xtpNotSelected)
            GetControl(i)->OnSetSelected(xtpNotSelected);
    }
    // The hover timer runs only while something is selected, and stopping it needs the window.
    if (m_nSelected != -1 && m_hWnd)
        KillTimer(XTP_TID_HOVER);
    m_nSelected = -1;
    m_nPopuped = -1;
    // The layout itself runs at the next idle update, where OnIdleUpdateCmdUI sees this flag.
    m_dwPendingFlags |= kPendingLayout;
}

void CXTPCommandBar::SetTitle(const char* lpszTitle)
{
    // A null title is stored as empty, and the bar repaints immediately.
    m_strTitle = lpszTitle ? lpszTitle : "";
    RedrawNow();
}

// While a control with a description is selected, the site's status text shows that description;
// on deselection or an empty description, the idle message returns. The last message names the
// selected control, or 0 on deselection.
void CXTPCommandBar::OnControlSelected(BOOL bSelected, CXTPControl* pControl)
{
    CWnd* pSite = GetOwnerSite();
    if (!pSite || !pSite->GetSafeHwnd())
        return;
    CString strDescription = pControl ? pControl->GetDescription() : CString();
    if (bSelected && !strDescription.IsEmpty())
        pSite->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(strDescription)));
    else
        pSite->SendMessage(WM_POPMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    pSite->SendMessage(WM_CMDBARS_CONTROLSELECTED, bSelected ? reinterpret_cast<WPARAM>(pControl) : 0, 0);
}

BOOL CXTPCommandBar::SetSelected(int nItem, BOOL bKeyboard)
{
    // Returns FALSE with no change when the item is already selected or the bar has no window.
    if (nItem == m_nSelected || !m_hWnd)
        return FALSE;
    // The lock merges the old and new items' repaints into one.
    LockRedraw();
    if (CXTPControl* pOld = GetControl(m_nSelected))
        pOld->OnSetSelected(xtpNotSelected);
    m_nSelected = nItem;
    m_bKeyboardSelect = bKeyboard;
    // An index of -1, or one with no control, leaves the selection cleared and stops the hover
    // timer.
    if (CXTPControl* pControl = GetControl(nItem)) {
        if (bKeyboard) {
            using PFNNOTIFYWINEVENT = void(WINAPI*)(DWORD, HWND, LONG, LONG);
            // Only a keyboard selection is announced to accessibility clients. The item goes as
            // nItem + 1, so item 0 is sent as 1.
            if (auto pfn = reinterpret_cast<PFNNOTIFYWINEVENT>(NotifyWinEventEntry()))
                pfn(0x8005, m_hWnd, -3, nItem + 1);
        }
        pControl->OnSetSelected(bKeyboard ? xtpSelectedByKeyboard : xtpSelectedByMouse);
        XTPHookManager()->SetHotBar(this);
        // For a mouse selection, OnTimer calls the control's OnMouseHover after 300 ms unless the
        // selection changes first. A keyboard selection starts no timer.
        if (!bKeyboard)
            SetTimer(XTP_TID_HOVER, 300);
    } else {
        KillTimer(XTP_TID_HOVER);
    }
    UnlockRedraw();
    return TRUE;
}

// Closes the current popup, then opens nPopuped if its control is a popup kind and enabled; -1
// only closes. Returns FALSE when the index is already the open one or cannot open, and in the
// latter case no popup is left open.
BOOL CXTPCommandBar::SetPopuped(int nPopuped, BOOL bKeyboard)
{
    if (nPopuped == m_nPopuped)
        return FALSE;
    LockRedraw();
    if (CXTPControl* pOld = GetControl(m_nPopuped))
        pOld->OnSetPopup(FALSE);
    m_nPopuped = -1;
    BOOL bResult = TRUE;
    if (nPopuped != -1) {
        CXTPControl* pControl = GetControl(nPopuped);
        if (!pControl || !IsPopupKind(pControl->GetType()) || !pControl->GetEnabled()) {
            bResult = FALSE;
        } else {
            m_nPopuped = nPopuped;
            // Mode 2 is set while a popup is open. A bar already tracking only has its mode
            // changed; an idle bar starts tracking and joins the hooks before its item is
            // selected.
            SetTrackingMode(2, FALSE, bKeyboard);
            // The item is selected only after tracking has started. If it is already selected,
            // SetSelected leaves it alone.
            SetSelected(nPopuped, bKeyboard);
            pControl->OnSetPopup(TRUE);
            CXTPCommandBars* pCommandBars = GetCommandBars();
            // With full-after-delay menus, OnTimer expands the popup after 800 ms if the pointer
            // still rests on this control.
            if (pCommandBars && pCommandBars->IsShowFullAfterDelay())
                SetTimer(XTP_TID_EXPANDED_POPUP, 800);
        }
    }
    UnlockRedraw();
    return bResult;
}

BOOL CXTPCommandBar::SetTrackingMode(int bMode, BOOL bSelectFirst, BOOL bKeyboard)
{
    // A bar that is already tracking and is asked for another non-zero mode only stores that mode
    // and returns FALSE. TRUE means tracking actually started or stopped.
    if (m_bTracking && bMode) {
        m_bTracking = bMode;
        return FALSE;
    }
    if (m_bTracking == bMode)
        return FALSE;
    CXTPHookManager* pHookManager = XTPHookManager();
    if (!bMode) {
        m_bTracking = 0;
        m_bMouseStarted = FALSE;
        pHookManager->RemoveTracked(this);
        XTPKeyboardHook()->Unregister(this);
        SetPopuped(-1);
        // When leaving tracking, bSelectFirst means "clear the selection" rather than "select the
        // first item".
        if (bSelectFirst)
            SetSelected(-1);
        // The caret hidden when tracking began is shown again. The focus returns to the remembered
        // field only for the menu-bar case set up below, and only while that edit is visible and
        // not already focused.
        if (m_hwndFocus) {
            ::ShowCaret(m_hwndFocus);
            if (m_bRefocusField && ::GetFocus() != m_hwndFocus && ::IsWindowVisible(m_hwndFocus) &&
                dynamic_cast<CXTPEdit*>(CWnd::FromHandlePermanent(m_hwndFocus)))
                ::SetFocus(m_hwndFocus);
            m_hwndFocus = nullptr;
        }
        m_bRefocusField = FALSE;
        RedrawNow();
        // Keyboard mode ends only when no bar tracks any more, so closing a submenu keeps the menu
        // bar's keyboard navigation.
        if (pHookManager->GetTrackedCount() == 0)
            pHookManager->SetKeyboardMode(FALSE);
        // A bar that holds the focus itself passes it to its parent's next tab stop, so the focus
        // does not stay on a bar that no longer tracks.
        if (m_hWnd && ::GetFocus() == m_hWnd) {
            HWND hParent = ::GetParent(m_hWnd);
            if (HWND hNext = hParent ? ::GetNextDlgTabItem(hParent, m_hWnd, FALSE) : nullptr)
                ::SetFocus(hNext);
        }
        return TRUE;
    }
    m_bTracking = bMode;
    // Only a menu bar announces that tracking started, passing itself as wParam.
    if (m_barType == xtpBarTypeMenuBar) {
        if (CWnd* pSite = GetOwnerSite())
            pSite->SendMessage(WM_CMDBARS_TRACKINGSTARTED, reinterpret_cast<WPARAM>(this), 0);
    }
    // Tracking counts as mouse-started only when neither a first item nor the keyboard began it;
    // the field refocus below depends on this.
    m_bMouseStarted = !bSelectFirst && !bKeyboard;
    // The focused window is remembered so its caret can be hidden and the focus returned later.
    // When nothing has the focus, the site's window takes its place.
    m_hwndFocus = ::GetFocus();
    // The click that opened the menus took the focus from a bar's field (its bar left
    // tracking): the menus are the field's, as native menus leave the focus where it was, and
    // it gets the focus back when they close, so that an edit command chosen reaches it.
    HWND hAtPress = pHookManager->GetFocusAtPress();
    m_bRefocusField = m_barType == xtpBarTypeMenuBar && m_bMouseStarted && hAtPress && hAtPress != m_hwndFocus &&
                      dynamic_cast<CXTPEdit*>(CWnd::FromHandlePermanent(hAtPress)) != nullptr;
    if (m_bRefocusField)
        m_hwndFocus = hAtPress;
    if (!m_hwndFocus) {
        CWnd* pSite = GetOwnerSite();
        m_hwndFocus = pSite ? pSite->GetSafeHwnd() : nullptr;
    }
    if (m_hwndFocus)
        ::HideCaret(m_hwndFocus);
    pHookManager->AddTracked(this);
    XTPKeyboardHook()->Register(this);
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    if (bSelectFirst)
        SetSelected(m_pControls->GetNext(-1, 1), TRUE);
    return TRUE;
}

int CXTPCommandBar::FindAccel(char ch, BOOL& bAmbiguous) const
{
    // A narrow typed character is converted through the input code page to the upper-case wide
    // letter that the WCHAR overload compares.
    return FindAccel(CXTPShortcutManager::CharToLetter(ch, CXTPShortcutManager::InputCodePage()), bAmbiguous);
}

// Searches forward from the item after the selection, so repeated presses of a shared key move on.
// An '&' mnemonic wins over a first-letter match, and a second '&' match ends the search at once
// as ambiguous. Without any '&' match, the first caption starting with the letter is chosen, and
// it is ambiguous when several start with it. Returns -1, not ambiguous, when nothing matches.
int CXTPCommandBar::FindAccel(WCHAR ch, BOOL& bAmbiguous) const
{
    bAmbiguous = FALSE;
    const WCHAR chUpper = CXTPShortcutManager::UpperLetter(ch);
    if (chUpper == 0)
        return -1;
    // The captions are the language's texts, in its code page.
    const UINT nCodePage = AfxGetResourceCodePage();
    int nAmpersand = -1;
    int nFirstLetter = -1;
    BOOL bFirstLetterAmbiguous = FALSE;
    int nVisited = 0;
    int nFirstVisited = -1;
    // The loop ends when GetNext returns -1, returns to the first item visited, or has visited
    // more items than there are controls; the last condition bounds it even if GetNext never comes
    // back to its start.
    for (int i = m_pControls->GetNext(m_nSelected, 1); i != -1 && i != nFirstVisited && nVisited <= GetControlCount();
         i = m_pControls->GetNext(i, 1)) {
        if (nFirstVisited == -1)
            nFirstVisited = i;
        nVisited++;
        CString strCaption = GetControl(i)->GetCaption();
        int nMnemonic = FindMnemonic(strCaption);
        if (nMnemonic >= 0) {
            // A caption whose mnemonic is another letter is out of the first-letter match as well.
            if (CXTPShortcutManager::CharToLetter(strCaption[nMnemonic + 1], nCodePage) != chUpper)
                continue;
            if (nAmpersand != -1) {
                bAmbiguous = TRUE;
                return nAmpersand;
            }
            nAmpersand = i;
        } else if (!strCaption.IsEmpty() && CXTPShortcutManager::CharToLetter(strCaption[0], nCodePage) == chUpper) {
            if (nFirstLetter == -1)
                nFirstLetter = i;
            else
                bFirstLetterAmbiguous = TRUE;
        }
    }
    // Example: with captions "&File", "Edit" and "&Exit", "&File" selected, and the key 'E':
    // "Edit" becomes the first-letter match and "&Exit" the '&' match, so index 2 is returned and
    // is not ambiguous.
    if (nAmpersand != -1)
        return nAmpersand;
    if (nFirstLetter != -1)
        bAmbiguous = bFirstLetterAmbiguous;
    return nFirstLetter;
}

int CXTPCommandBar::FindAccelOfKey(UINT nVirtKey, WCHAR chTyped, BOOL& bAmbiguous) const
{
    bAmbiguous = FALSE;
    // The character the key types is tried first. With no typed character (0), only the key's code
    // is searched, and only for a Latin letter or digit.
    const int nIndex = chTyped ? FindAccel(chTyped, bAmbiguous) : -1;
    // For a Latin key whose typed character found nothing and differs from the key code, the key
    // code is searched. Example: the 'F' key typing a Cyrillic letter matches no caption, so 'F'
    // is searched and "&File" is still found.
    if (nIndex != -1 || !IsLatinKey(nVirtKey) || CXTPShortcutManager::UpperLetter(chTyped) == nVirtKey)
        return nIndex;
    return FindAccel(static_cast<WCHAR>(nVirtKey), bAmbiguous);
}

BOOL CXTPCommandBar::OnKeyDown(UINT nChar)
{
    // FALSE only in customize mode or from the key control; every other key is consumed, an
    // unmatched one with a beep.
    if (IsCustomizeMode())
        return FALSE;
    const BOOL bShift = ::GetKeyState(VK_SHIFT) < 0;
    if (nChar == VK_TAB) {
        ProcessSpecialKey(bShift ? xtpKeyBack : xtpKeyNext);
        return TRUE;
    }
    if (nChar == VK_RETURN) {
        ProcessSpecialKey(xtpKeyReturn);
        return TRUE;
    }
    if (m_pKeyControl) {
        // 2: the key goes on to the control's own window (a text field typing).
        BOOL bAnswer = m_pKeyControl->OnHookKeyDown(nChar);
        // Any other answer from the key control lets the bar handle the key as usual.
        if (bAnswer == 1 || bAnswer == 2)
            return bAnswer;
    }
    // Only a bar docked at the top or bottom, or floating, runs along its keys' Left and Right;
    // every other one, a bar placed nowhere yet included, goes down its items.
    const BOOL bHorizontal =
        m_barPosition == xtpBarTop || m_barPosition == xtpBarBottom || m_barPosition == xtpBarFloating;
    const BOOL bRTL = IsRTL();
    switch (nChar) {
    case VK_ESCAPE:
        ProcessSpecialKey(xtpKeyEscape);
        return TRUE;
    case VK_END:
        ProcessSpecialKey(xtpKeyEnd);
        return TRUE;
    case VK_HOME:
        ProcessSpecialKey(xtpKeyHome);
        return TRUE;
    case VK_LEFT:
        // In a right-to-left horizontal bar, Left steps to the next item because the items run
        // from right to left. In a vertical bar, Left and Right become xtpKeyUp and xtpKeyDown,
        // swapped for right-to-left.
        ProcessSpecialKey(bHorizontal ? (bRTL ? xtpKeyNext : xtpKeyBack) : (bRTL ? xtpKeyDown : xtpKeyUp));
        return TRUE;
    case VK_RIGHT:
        ProcessSpecialKey(bHorizontal ? (bRTL ? xtpKeyBack : xtpKeyNext) : (bRTL ? xtpKeyUp : xtpKeyDown));
        return TRUE;
    case VK_UP:
        ProcessSpecialKey(bHorizontal ? xtpKeyUp : xtpKeyBack);
        return TRUE;
    case VK_DOWN:
        ProcessSpecialKey(bHorizontal ? xtpKeyDown : xtpKeyNext);
        return TRUE;
    default:
        break;
    }
    // The letter the key types: through the keyboard hook its character message's, else the
    // layout's.
    CXTPKeyboardHook* pKeyboardHook = XTPKeyboardHook();
    // The keyboard hook offers the character from its own character message when it matches this
    // key; otherwise the layout gives it.
    const WCHAR ch = pKeyboardHook->GetOfferedKey() == nChar ? pKeyboardHook->GetOfferedKeyChar()
                                                             : CXTPShortcutManager::KeyToLetter(nChar);
    // A key that types nothing and is no Latin letter or digit, such as a function key, is
    // consumed silently, without a beep.
    if (ch == 0 && !IsLatinKey(nChar))
        return TRUE;
    // With Ctrl held, no mnemonic is matched, and the key only beeps.
    if (::GetKeyState(VK_CONTROL) >= 0) {
        BOOL bAmbiguous = FALSE;
        const int nIndex = FindAccelOfKey(nChar, ch, bAmbiguous);
        if (nIndex != -1) {
            SetSelected(nIndex, TRUE);
            // An ambiguous match only selects, so the next press of the same key moves to the next
            // match. A unique match also clicks the control as by keyboard.
            if (!bAmbiguous)
                GetControl(nIndex)->OnClick(TRUE);
            return TRUE;
        }
    }
    ::MessageBeep(0);
    return TRUE;
}

// Returns TRUE when the key changed something, FALSE when it had no effect here.
BOOL CXTPCommandBar::ProcessSpecialKey(int nKey)
{
    switch (nKey) {
    case xtpKeyNext:
    case xtpKeyBack:
    case xtpKeyHome:
    case xtpKeyEnd: {
        // Home and End search from -1 in each direction, giving the first and last items GetNext
        // accepts; Next and Back move from the current selection. With nothing to move to, the
        // selection stays.
        int nIndex = nKey == xtpKeyNext   ? m_pControls->GetNext(m_nSelected, 1)
                     : nKey == xtpKeyBack ? m_pControls->GetNext(m_nSelected, -1)
                     : nKey == xtpKeyHome ? m_pControls->GetNext(-1, 1)
                                          : m_pControls->GetNext(-1, -1);
        if (nIndex == -1)
            return FALSE;
        SetSelected(nIndex, TRUE);
        return TRUE;
    }
    case xtpKeyPopup:
        // Closing the open popup by key returns this bar to plain keyboard tracking (mode TRUE).
        if (m_nPopuped == -1)
            return FALSE;
        SetPopuped(-1);
        SetTrackingMode(TRUE, FALSE, TRUE);
        return TRUE;
    case xtpKeyDown:
        // Down opens the selected item's popup unless it is already the open one. SetPopuped
        // refuses items that are not a popup kind or are disabled.
        if (m_nSelected == -1 || m_nPopuped == m_nSelected)
            return FALSE;
        return SetPopuped(m_nSelected, TRUE);
    case xtpKeyEscape:
        // The parent is handed tracking before this bar stops; a parent already tracking only
        // drops from mode 2 to TRUE, so it keeps the keyboard after its submenu closes.
        if (CXTPCommandBar* pParent = GetParentBar())
            pParent->SetTrackingMode(TRUE, FALSE, TRUE);
        SetTrackingMode(FALSE);
        return TRUE;
    case xtpKeyReturn:
        if (CXTPControl* pControl = GetControl(m_nSelected)) {
            // The selection is marked as made by keyboard before the click, matching the flag a
            // keyboard SetSelected sets.
            m_bKeyboardSelect = TRUE;
            pControl->OnClick(TRUE);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

int CXTPCommandBar::OnHookMessage(HWND /*hWnd*/, UINT nMessage, WPARAM& wParam, LPARAM& /*lParam*/,
                                  LRESULT& /*lResult*/)
{
    // Only key-down messages while tracking are handled. The result 0 passes the message on, 1
    // consumes it, and 2 lets it go on to the control's own window.
    if (nMessage != WM_KEYDOWN || !m_bTracking)
        return 0;
    // Keys belong to the innermost open popup: a bar whose popup is open lets them pass on.
    CXTPControl* pPopuped = GetControl(m_nPopuped);
    CXTPCommandBar* pPopupBar = pPopuped ? pPopuped->GetCommandBar() : nullptr;
    // A popup bar takes the key only while it is tracking and registered with the keyboard hook;
    // otherwise this bar handles the key.
    if (pPopupBar && pPopupBar->GetTrackingMode() && XTPKeyboardHook()->IsRegistered(pPopupBar))
        return 0;
    const BOOL bAnswer = OnKeyDown(static_cast<UINT>(wParam));
    // OnKeyDown's 2 is kept, any other non-zero answer becomes 1, and FALSE becomes 0.
    return bAnswer == 2 ? 2 : (bAnswer ? 1 : 0);
}

int CXTPCommandBar::HitTestHook(CPoint ptScreen)
{
    // 1 when the screen point lies in the bar's window rectangle; 0 otherwise or when there is no
    // window.
    if (!m_hWnd)
        return 0;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    return rcWindow.PtInRect(ptScreen) ? 1 : 0;
}

// Adds one control per menu item, after clearing the list when asked. Separators and items with ID
// 0 add nothing but make the next added control start a group. Checked and grayed or disabled
// states carry over. Example: Open, separator, separator, Exit gives two controls, with Exit
// starting a group.
BOOL CXTPCommandBar::LoadMenu(CMenu* pMenu, BOOL bRemoveControls)
{
    if (!pMenu || !::IsMenu(pMenu->GetSafeHmenu()))
        return FALSE;
    if (bRemoveControls)
        m_pControls->RemoveAll();
    BOOL bSeparator = FALSE;
    const int nCount = pMenu->GetMenuItemCount();
    for (int i = 0; i < nCount; i++) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_STATE | MIIM_TYPE;
        pMenu->GetMenuItemInfo(static_cast<UINT>(i), &info, TRUE);
        if ((info.fType & MFT_SEPARATOR) || pMenu->GetMenuItemID(i) == 0) {
            bSeparator = TRUE;
            continue;
        }
        CXTPControl* pControl = m_pControls->AddMenuItem(pMenu, i);
        // When AddMenuItem adds nothing, a pending separator waits for the next control that is
        // added.
        if (!pControl)
            continue;
        if (bSeparator) {
            pControl->SetBeginGroup(TRUE);
            bSeparator = FALSE;
        }
        if (info.fState & MFS_CHECKED)
            pControl->SetChecked(1);
        if (info.fState & (MFS_GRAYED | MFS_DISABLED))
            pControl->SetEnabled(FALSE);
    }
    // With a window, the frame is asked to notify and recalculate its layout at its next idle
    // pass, since the controls changed.
    if (m_hWnd) {
        if (CFrameWnd* pFrame = GetParentFrame())
            pFrame->m_nIdleFlags |= CFrameWnd::idleNotify | CFrameWnd::idleLayout;
    }
    return TRUE;
}

void CXTPCommandBar::Copy(CXTPCommandBar* pSrc, BOOL bRecursive)
{
    // Settings are copied field by field. m_pCommandBars is copied as a pointer, so both bars name
    // the same command bars.
    m_barType = pSrc->m_barType;
    m_barPosition = pSrc->m_barPosition;
    m_nBarID = pSrc->m_nBarID;
    m_dwFlags = pSrc->m_dwFlags;
    m_dwStyle = pSrc->m_dwStyle;
    m_strTitle = pSrc->m_strTitle;
    m_bCustomizable = pSrc->m_bCustomizable;
    m_nMRUWidth = pSrc->m_nMRUWidth;
    m_szIcons = pSrc->m_szIcons;
    m_szButtons = pSrc->m_szButtons;
    m_pCommandBars = pSrc->m_pCommandBars;
    // The duplicate is made before the old list is released and is then given this bar as its
    // parent; bRecursive is passed to Duplicate.
    CXTPControls* pControls = pSrc->m_pControls->Duplicate(bRecursive);
    m_pControls->InternalRelease();
    m_pControls = pControls;
    m_pControls->SetParent(this);
}

void CXTPCommandBar::DoPropExchange(CXTPPropExchange* pPX)
{
    const BOOL bLoading = pPX->IsLoading();
    // A bar's kind follows its class: a file that names another kind is not believed.
    long nType = m_barType;
    // The type is read or written only to keep the stored layout; a loaded value is dropped, as
    // the comment above says.
    PX_LongDefault(pPX, "Type", nType, xtpBarTypeNormal);
    long nPosition = m_barPosition;
    PX_LongDefault(pPX, "Position", nPosition, xtpBarTop);
    // A loaded position outside xtpBarTop..xtpBarNone leaves the current position.
    if (bLoading && nPosition >= xtpBarTop && nPosition <= xtpBarNone)
        m_barPosition = static_cast<XTPBarPosition>(nPosition);
    long nBarID = static_cast<long>(m_nBarID);
    PX_LongDefault(pPX, "BarID", nBarID, 0);
    m_nBarID = static_cast<UINT>(nBarID);
    long nFlags = static_cast<long>(m_dwFlags);
    PX_LongDefault(pPX, "Flags", nFlags, 0);
    m_dwFlags = static_cast<DWORD>(nFlags);
    long nStyle = static_cast<long>(m_dwStyle);
    PX_LongDefault(pPX, "Style", nStyle, 0);
    m_dwStyle = static_cast<DWORD>(nStyle);
    PX_StringDefault(pPX, "Title", m_strTitle, "");
    PX_Bool(pPX, "Customizable", m_bCustomizable, TRUE);
    long nMRUWidth = m_nMRUWidth;
    PX_LongDefault(pPX, "MRUWidth", nMRUWidth, 0);
    m_nMRUWidth = static_cast<int>(nMRUWidth);
    // Data with schema 2 or lower has no icon size, and the current size stays.
    if (pPX->m_nSchema > 2) {
        SIZE szIcons = m_szIcons;
        PX_Size(pPX, "IconSize", szIcons, SIZE{0, 0});
        // An icon size of the bar's own lies within what icons are made in; anything else from a
        // file means the host's.
        const auto inRange = [](LONG n) { return n > 0 && n <= 256; };
        // Example: a stored 24×24 is kept, while 0×16 or 300×300 becomes 0×0, which GetIconSize
        // treats as "no size of its own".
        m_szIcons = inRange(szIcons.cx) && inRange(szIcons.cy) ? CSize(szIcons) : CSize(0, 0);
    }
    if (bLoading) {
        // On load, the bar joins the command bars named by the exchange parameters before its
        // controls are read.
        CXTPCommandBarsExchangeParam* pParam = CXTPCommandBarsExchangeParam::FromExchange(pPX);
        if (pParam && pParam->pCommandBars)
            SetCommandBars(pParam->pCommandBars);
    }
    CXTPPropExchangeSection section(pPX->GetSection("Controls"));
    if (section.Get()) {
        m_pControls->DoPropExchange(section);
        // Loaded controls get this bar as their parent.
        if (bLoading)
            m_pControls->SetParent(this);
    }
}

CXTPCommandBar* CXTPCommandBar::Clone(BOOL bRecursive)
{
    // The object is created from the bar's runtime class, so a derived bar clones as its own
    // class; the result is null when the class cannot be created.
    CXTPCommandBar* pBar = static_cast<CXTPCommandBar*>(GetRuntimeClass()->CreateObject());
    if (pBar)
        pBar->Copy(this, bRecursive);
    return pBar;
}

// Shows or hides controls for the active document template. A control with an assigned list is
// hidden unless the template is in that list, and one with an excluded list is hidden when the
// template is in it; with both lists, the excluded test decides. With no active template (0),
// nothing changes.
void CXTPCommandBar::UpdateDocTemplateControls()
{
    CXTPCommandBars* pCommandBars = GetCommandBars();
    UINT nTemplate = pCommandBars ? pCommandBars->GetActiveDocTemplate() : 0;
    if (nTemplate == 0)
        return;
    BOOL bChanged = FALSE;
    auto apply = [&](CXTPControl* pControl, BOOL bHide) {
        DWORD dwHide = pControl->GetHideFlags();
        // Only the xtpHideDocTemplate bit is touched, and bChanged is set only when that bit
        // actually flips. Example: assigned {101} with template 102 active sets the bit.
        DWORD dwNew = bHide ? dwHide | xtpHideDocTemplate : dwHide & ~static_cast<DWORD>(xtpHideDocTemplate);
        if (dwNew != dwHide) {
            pControl->SetHideFlags(dwNew);
            bChanged = TRUE;
        }
    };
    for (int i = 0; i < GetControlCount(); i++) {
        CXTPControl* pControl = GetControl(i);
        BOOL bValue = FALSE;
        if (!pControl->GetDocTemplatesAssigned().IsEmpty())
            apply(pControl, !pControl->GetDocTemplatesAssigned().Lookup(nTemplate, bValue));
        if (!pControl->GetDocTemplatesExcluded().IsEmpty())
            apply(pControl, pControl->GetDocTemplatesExcluded().Lookup(nTemplate, bValue));
    }
    if (bChanged)
        m_dwPendingFlags |= kPendingLayout;
}

// Runs command-update routing for each control: first a reflected update to the bar itself, then
// the control's ID through the bar's own command map, then DoUpdate against the target window.
void CXTPCommandBar::OnUpdateCmdUI(CWnd* pTarget, BOOL bDisableIfNoHandler)
{
    CXTPControlCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetControlCount());
    const BOOL bNoUpdate = GetRootParent()->m_bIgnoreUpdateHandler;
    const BOOL bCustomize = IsCustomizeMode();
    for (int i = 0; i < GetControlCount(); i++) {
        CXTPControl* pControl = GetControl(i);
        // A control left pressed is released on every idle pass, whether or not it is updated.
        if (pControl->GetPressed()) {
            pControl->SetPressed(0);
            pControl->RedrawParent();
        }
        // When the root has m_bIgnoreUpdateHandler set, or the control has the manual-update flag,
        // routing is skipped, and the state that code set stays.
        if (bNoUpdate || (pControl->GetFlags() & xtpFlagManualUpdate))
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = static_cast<UINT>(pControl->GetID());
        state.m_pControl = pControl;
        // A TRUE answer from either routing step means a handler set the state, and DoUpdate is
        // not reached.
        if (OnCmdMsg(0, MAKELONG(CN_UPDATE_COMMAND_UI, WM_COMMAND + WM_REFLECT_BASE), &state, nullptr))
            continue;
        if (OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
            continue;
        // System commands are the window's own: nobody's handler is missing for them.
        if (bCustomize)
            pControl->SetEnabled(TRUE);
        else
            state.DoUpdate(pTarget, bDisableIfNoHandler && state.m_nID < 0xF000);
    }
}

void CXTPCommandBar::OnIdleUpdateCmdUI(BOOL bDisableIfNoHandler, LPARAM /*lParam*/)
{
    // Hidden bars, bars without a window, and bars without a site are skipped.
    if (!m_hWnd || !IsWindowVisible())
        return;
    CWnd* pTarget = GetSite();
    if (!pTarget)
        return;
    // Template visibility is settled before the states are updated. Flags raised while updating
    // are applied in this same pass, and all flags are cleared afterwards.
    UpdateDocTemplateControls();
    OnUpdateCmdUI(pTarget, bDisableIfNoHandler);
    if (m_dwPendingFlags & kPendingRedraw)
        Invalidate(FALSE);
    if (m_dwPendingFlags & kPendingLayout)
        OnRecalcLayout();
    m_dwPendingFlags = 0;
    // The bar's child windows are updated after its controls, against the same target.
    UpdateDialogControls(pTarget, bDisableIfNoHandler);
}

// Draws the background, the gripper when CBRS_GRIPPER is set, and each visible control. Each group
// start after the first visible control gets a separator before it.
void CXTPCommandBar::DrawCommandBar(CDC* pDC)
{
    CXTPPaintManager* pPaintManager = GetPaintManager();
    pPaintManager->DrawCommandBarBackground(pDC, this);
    if (m_dwStyle & CBRS_GRIPPER)
        pPaintManager->DrawCommandBarGripper(pDC, this, TRUE);
    // Controls draw in the regular font; the previous font is reselected before the customize
    // extras.
    CFont* pOldFont = pDC->SelectObject(&pPaintManager->m_fontRegular);
    BOOL bFirst = TRUE;
    for (int i = 0; i < GetControlCount(); i++) {
        CXTPControl* pControl = GetControl(i);
        if (!pControl->IsVisible())
            continue;
        if (pControl->GetBeginGroup() && !bFirst)
            pPaintManager->DrawSeparator(pDC, this, pControl, TRUE);
        pControl->Draw(pDC);
        bFirst = FALSE;
    }
    pDC->SelectObject(pOldFont);

    if (!IsCustomizeMode())
        return;
    CXTPControl* pDragControl = GetCommandBars()->GetDragControl();
    // The dragged control is outlined with two nested frames, and only in the bar that holds it.
    if (pDragControl && pDragControl->GetParent() == this) {
        CRect rc = pDragControl->GetRect();
        pDC->Draw3dRect(rc, 0, 0);
        rc.DeflateRect(1, 1);
        pDC->Draw3dRect(rc, 0, 0);
    }
    if (!m_rcMarker.IsRectEmpty()) {
        CBrush brush(pPaintManager->GetColor(COLOR_BTNFACE));
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        const CRect& r = m_rcMarker;
        const DWORD rop = PATINVERT;
        // Example: a 6-pixel-tall marker in a vertical bar gets one-pixel end columns at its left
        // and right edges and a line two pixels high across rows top + 2 and top + 3. Its
        // horizontal counterpart mirrors this.
        if (m_bVerticalMarker) {
            pDC->PatBlt(r.left, r.top, 1, r.Height(), rop);
            pDC->PatBlt(r.left + 1, r.top + 1, 1, r.Height() - 2, rop);
            pDC->PatBlt(r.left + 2, r.top + 2, r.Width() - 4, 2, rop);
            pDC->PatBlt(r.right - 1, r.top, 1, r.Height(), rop);
            pDC->PatBlt(r.right - 2, r.top + 1, 1, r.Height() - 2, rop);
        } else {
            pDC->PatBlt(r.left, r.top, r.Width(), 1, rop);
            pDC->PatBlt(r.left + 1, r.top + 1, r.Width() - 2, 1, rop);
            pDC->PatBlt(r.left + 2, r.top + 2, 2, r.Height() - 4, rop);
            pDC->PatBlt(r.left, r.bottom - 1, r.Width(), 1, rop);
            pDC->PatBlt(r.left + 1, r.bottom - 2, r.Width() - 2, 1, rop);
        }
        pDC->SelectObject(pOldBrush);
    }
}

// Picks the visible, movable control whose centre lies nearest along the bar's axis; which side of
// that centre the point falls on decides before or after. With no candidate, nIndex stays -1 and
// the marker is a 6-pixel strip near the left of the client area.
void CXTPCommandBar::FindDropIndex(CXTPControl* pControl, CPoint point, CRect& rcMarker, int& nIndex,
                                   BOOL& bBefore) const
{
    const BOOL bVertical = IsVerticalPosition();
    auto isCandidate = [&](int i) {
        CXTPControl* p = GetControl(i);
        return p->IsVisible() && !(p->GetFlags() & xtpFlagNoMovable);
    };
    nIndex = -1;
    bBefore = TRUE;
    int nBest = INT_MAX;
    for (int i = 0; i < GetControlCount(); i++) {
        if (!isCandidate(i))
            continue;
        CPoint ptCentre = GetControl(i)->GetRect().CenterPoint();
        int nDistance = bVertical ? abs(point.y - ptCentre.y) : abs(point.x - ptCentre.x);
        if (nDistance < nBest) {
            nBest = nDistance;
            nIndex = i;
        }
    }
    if (nIndex == -1) {
        GetClientRect(&rcMarker);
        rcMarker.left += 2;
        rcMarker.right = rcMarker.left + 6;
        return;
    }
    CRect rc = GetControl(nIndex)->GetRect();
    CPoint ptCentre = rc.CenterPoint();
    bBefore = bVertical ? point.y < ptCentre.y : point.x < ptCentre.x;
    int nEdge = bVertical ? (bBefore ? rc.top : rc.bottom) : (bBefore ? rc.left : rc.right);
    // Example in a horizontal bar: a control spans x 10..40 with its centre at 25, and the point
    // is at x 30, so the drop goes after it at edge 40. If the next control starts at 42 with no
    // group or wrap, the edge becomes 42 and the marker spans 39..45.
    if (!bBefore) {
        // After a control the marker sits where the next one starts, unless a group or row starts there.
        CXTPControl* pNext = nIndex + 1 < GetControlCount() && isCandidate(nIndex + 1) ? GetControl(nIndex + 1) : nullptr;
        if (pNext && !pNext->GetBeginGroup() && !pNext->GetWrap())
            nEdge = bVertical ? pNext->GetRect().top : pNext->GetRect().left;
    }
    if (bVertical)
        rcMarker.SetRect(rc.left, nEdge - 3, rc.right, nEdge + 3);
    else
        rcMarker.SetRect(nEdge - 3, rc.top, nEdge + 3, rc.bottom);
    // A drop onto the dragged control itself shows no marker.
    if (GetControl(nIndex) == pControl)
        rcMarker.SetRectEmpty();
}

void CXTPCommandBar::OnCustomizeDragStart(CXTPControl* pControl, CPoint /*point*/)
{
    // The dragged control's popup is closed and the selection cleared before the drag begins.
    if (pControl && GetControl(m_nPopuped) == pControl)
        SetPopuped(-1);
    SetSelected(-1);
}

BOOL CXTPCommandBar::OnDragEnter(CXTPControl* pControl, CPoint point)
{
    // Refused for a null control, for bars that are not customizable or visible, and when the
    // control does not accept a drop here.
    if (!pControl || !m_bCustomizable || !IsVisible() || !pControl->AcceptsCustomizeDrop(this))
        return FALSE;
    // A popup control never goes into its own popup or a popup below it: the copy would hold
    // itself, and the move would free the bar it was dropped on.
    if (CXTPCommandBar* pOwnPopup = pControl->GetCommandBar()) {
        for (const CXTPCommandBar* pBar = this; pBar; pBar = pBar->GetParentBar()) {
            if (pBar == pOwnPopup)
                return FALSE;
        }
    }
    // Accepting draws the marker at once.
    OnDragOver(pControl, point);
    return TRUE;
}

void CXTPCommandBar::OnDragOver(CXTPControl* pControl, CPoint point)
{
    if (!m_bCustomizable || !IsVisible())
        return;
    CRect rcMarker;
    int nIndex = -1;
    BOOL bBefore = TRUE;
    FindDropIndex(pControl, point, rcMarker, nIndex, bBefore);
    // The marker's orientation follows the bar's, and DrawCommandBar reads it back.
    SetDropMarker(rcMarker, IsVerticalPosition());
    // The control under the cursor decides: a menu opens so that the control can go into it,
    // anything else closes an open one.
    if (CXTPControl* pHit = HitTestControl(point); pHit && IsCustomizeMode())
        pHit->OnCustomizeDragOver(pControl);
    Invalidate(FALSE);
}

void CXTPCommandBar::OnDragLeave()
{
    // Nothing to erase when no marker is shown; the marker's orientation is kept.
    if (m_rcMarker.IsRectEmpty())
        return;
    SetDropMarker(CRect(0, 0, 0, 0), m_bVerticalMarker);
    if (m_hWnd)
        Invalidate(FALSE);
}

BOOL CXTPCommandBar::OnDrop(CXTPControl* pControl, DWORD dwEffect, CPoint point, CPoint ptStart)
{
    OnDragLeave();
    if (!pControl)
        return FALSE;
    CRect rcMarker;
    int nIndex = -1;
    BOOL bBefore = TRUE;
    FindDropIndex(pControl, point, rcMarker, nIndex, bBefore);
    // With dwEffect 2 and the drop landing on the dragged control itself, only the group start can
    // change.
    if (dwEffect == 2 && nIndex >= 0 && GetControl(nIndex) == pControl) {
        // Its own place: a short drag changes nothing; a longer one sets a group start when it
        // went past its own centre.
        if (abs(point.x - ptStart.x) < 5 && abs(point.y - ptStart.y) < 5)
            return FALSE;
        // Example: dropped just right of its own centre at index 3, the control starts a group.
        // Left of its centre, or as the first control, its group start is cleared.
        pControl->SetBeginGroup(!bBefore && nIndex > 0);
        OnRecalcLayout();
        Invalidate(FALSE);
        return FALSE;
    }
    // Example: with 5 controls and a drop after index 4, nBefore is 5, which is passed as -1. No
    // candidate also gives -1.
    const int nBefore = nIndex < 0 ? -1 : (bBefore ? nIndex : nIndex + 1);
    CXTPControl* pCopy = m_pControls->AddClone(pControl, nBefore >= GetControlCount() ? -1 : nBefore, TRUE);
    if (!pCopy)
        return FALSE;
    // A clone is inserted, not the dragged control; it starts no group and becomes the command
    // bars' drag control, so it is outlined.
    pCopy->SetBeginGroup(FALSE);
    if (CXTPCommandBars* pCommandBars = GetCommandBars())
        pCommandBars->SetDragControl(pCopy);
    OnRecalcLayout();
    Invalidate(FALSE);
    return TRUE;
}

CXTPControl* CXTPCommandBar::HitTestControl(CPoint point) const
{
    return m_pControls->HitTest(point);
}

int CXTPCommandBar::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    int nResult = CWnd::OnCreate(lpCreateStruct);
    // List-box bars are not registered with the drop source, and popup bars get no tooltips.
    if (nResult != -1 && m_barPosition != xtpBarListBox) {
        if (CXTPCommandBars* pCommandBars = GetCommandBars())
            pCommandBars->GetDropSource()->Register(this);
    }
    if (nResult != -1 && m_barType != xtpBarTypePopup)
        EnableToolTips(TRUE);
    return nResult;
}

void CXTPCommandBar::OnDestroy()
{
    if (m_pDropSource)
        m_pDropSource->Unregister(this);
    // Tracking ends and the hover timer stops while the window handle still exists.
    SetTrackingMode(FALSE);
    KillTimer(XTP_TID_HOVER);
    CWnd::OnDestroy();
}

void CXTPCommandBar::OnMouseMove(UINT /*nFlags*/, CPoint point)
{
    CXTPHookManager* pHookManager = XTPHookManager();
    // Ignored for a bar that is not tracking and not a popup while its top-level window is
    // inactive, for a bar not tracked while others are, and while the hook manager is locked.
    if (!m_bTracking && m_barType != xtpBarTypePopup && !CXTPHookManager::IsTopParentActive(m_hWnd))
        return;
    if (pHookManager->GetTrackedCount() > 0 && !pHookManager->IsTracked(this))
        return;
    if (pHookManager->IsLocked())
        return;
    if (IsCustomizeMode()) {
        CXTPControl* pDrag = GetCommandBars()->GetDragControl();
        // In customize mode, a move only sets the resize cursor, within 2 pixels of the dragged
        // control's left or right edge.
        if (pDrag && pDrag->GetParent() == this && pDrag->CanResizeInCustomize()) {
            CRect rc = pDrag->GetRect();
            if (rc.PtInRect(point) && (point.x - rc.left <= 2 || rc.right - point.x <= 2))
                ::SetCursor(CXTPControl::LoadResizeCursor());
        }
        return;
    }
    int nSelected = -1;
    // While tracking, the selection survives a move off the controls, except in a popup with
    // nothing open that was selected by mouse; otherwise leaving the controls clears it.
    if (m_bTracking && (m_barType != xtpBarTypePopup || m_nPopuped != -1 || m_bKeyboardSelect))
        nSelected = m_nSelected;
    BOOL bOnControl = FALSE;
    for (int i = 0; i < GetControlCount(); i++) {
        CXTPControl* pControl = GetControl(i);
        // Every control under the point gets the move, and the last in order becomes the
        // selection.
        if (pControl->IsVisible() && pControl->GetRect().PtInRect(point)) {
            nSelected = i;
            bOnControl = TRUE;
            pHookManager->TrackMouseLeave(m_hWnd);
            pControl->OnMouseMove(point);
        }
    }
    CXTPControl* pSelected = GetControl(m_nSelected);
    // A control that follows drags keeps the selection and keeps getting moves outside its
    // rectangle while the left button is down.
    if (!bOnControl && pSelected && pSelected->FollowsDragBeyondEdges() && ::GetKeyState(VK_LBUTTON) < 0) {
        nSelected = m_nSelected;
        pSelected->OnMouseMove(point);
    }
    SetSelected(nSelected);
}

LRESULT CXTPCommandBar::OnMouseLeave(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    if (XTPHookManager()->IsLocked())
        return 0;
    // A tracking bar keeps its selection when the mouse leaves, except a popup with nothing open.
    if (!m_bTracking || (m_barType == xtpBarTypePopup && m_nPopuped == -1))
        SetSelected(-1);
    return 0;
}

void CXTPCommandBar::OnNcMouseMove(UINT nHitTest, CPoint point)
{
    // A move over the non-client area counts as leaving the client area.
    OnMouseLeave(0, 0);
    CWnd::OnNcMouseMove(nHitTest, point);
}

void CXTPCommandBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    CXTPControl* pControl = HitTestControl(point);
    if (!pControl) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    if (IsAltDragStart(pControl)) {
        // Alt moves a toolbar's button (Ctrl+Alt copies it) without the customize sheet.
        CXTPCommandBars* pCommandBars = GetCommandBars();
        // The holds keep the command bars, this bar and the control referenced until the method
        // returns, while the drag rearranges controls.
        CHoldRef holdBars(pCommandBars);
        CHoldRef holdBar(this);
        CHoldRef holdControl(pControl);
        pCommandBars->SetQuickCustomizeMode(TRUE);
        SetPopuped(-1);
        SetSelected(-1);
        pControl->OnCustomizeMouseDown(point);
        pCommandBars->SetQuickCustomizeMode(FALSE);
        pCommandBars->RecalcFrameLayout();
        // Any menu tracking ends after the drag. While Alt is still down, the command bars are
        // told to skip its release.
        XTPHookManager()->CancelTracking();
        if (::GetKeyState(VK_MENU) < 0)
            pCommandBars->SkipAltRelease();
        return;
    }
    // In customize mode, movable controls on customizable bars still get the click; otherwise the
    // control handles it with the point.
    if (IsCustomizeMode() && (!m_bCustomizable || (pControl->GetFlags() & xtpFlagNoMovable)))
        return;
    pControl->OnClick(FALSE, point);
}

BOOL CXTPCommandBar::IsAltDragStart(CXTPControl* pControl) const
{
    CXTPCommandBars* pCommandBars = GetCommandBars();
    // Every condition must hold: command bars outside customize mode, a toolbar, a customizable
    // bar and a movable control, Alt down, and alt-drag enabled for customizable command bars.
    return pCommandBars && !pCommandBars->IsCustomizeMode() && IsKindOf(RUNTIME_CLASS(CXTPToolBar)) &&
           m_bCustomizable && !(pControl->GetFlags() & xtpFlagNoMovable) && ::GetKeyState(VK_MENU) < 0 &&
           pCommandBars->IsCustomizable() && pCommandBars->GetOptions()->m_bAltDragCustomization;
}

void CXTPCommandBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CXTPControl* pControl = HitTestControl(point);
    if (!pControl) {
        CWnd::OnLButtonDblClk(nFlags, point);
        return;
    }
    // Outside customize mode the control handles the double click; inside it the double click is
    // dropped.
    if (!IsCustomizeMode())
        pControl->OnLButtonDblClk(point);
}

void CXTPCommandBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    CXTPControl* pControl = HitTestControl(point);
    if (!pControl) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    // Outside customize mode the control handles the release; inside it the release is dropped.
    if (!IsCustomizeMode())
        pControl->OnLButtonUp(point);
}

void CXTPCommandBar::OnRButtonUp(UINT nFlags, CPoint point)
{
    CXTPControl* pControl = HitTestControl(point);
    if (!pControl) {
        CWnd::OnRButtonUp(nFlags, point);
        return;
    }
    if (IsCustomizeMode())
        return;  // the context menu opened as the button went down
    // With m_bExecOnRButton set on the root, a right release acts like a left release on the
    // control.
    if (GetRootParent()->m_bExecOnRButton)
        pControl->OnLButtonUp(point);
    else
        pControl->OnRButtonUp(point);
}

void CXTPCommandBar::OnRButtonDown(UINT nFlags, CPoint point)
{
    CXTPControl* pControl = HitTestControl(point);
    if (IsCustomizeMode() && m_bCustomizable && pControl && !(pControl->GetFlags() & xtpFlagNoMovable)) {
        // The control's context menu belongs to the running customize sheet of this host.
        SetPopuped(-1);
        SetSelected(-1);
        GetCommandBars()->SetDragControl(pControl);
        CXTPCustomizeSheet* pSheet = CXTPCustomizeHooks::GetRunningSheet();
        if (pSheet && pSheet->GetCommandBars() == GetCommandBars()) {
            CPoint ptScreen(point);
            ClientToScreen(&ptScreen);
            pSheet->ContextMenu(ptScreen);
        }
        return;
    }
    CWnd::OnRButtonDown(nFlags, point);
}

LRESULT CXTPCommandBar::OnRButtonDblClk(WPARAM wParam, LPARAM lParam)
{
    // A second right click soon after the first is a press as well: the context menu opens again.
    if (!IsCustomizeMode())
        return Default();
    // The coordinates are read as signed 16-bit values, so points left of or above the client area
    // stay negative.
    OnRButtonDown(static_cast<UINT>(wParam),
                  CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
    return 0;
}

void CXTPCommandBar::OnTimer(UINT_PTR nIDEvent)
{
    // The base handler runs first for every timer.
    CWnd::OnTimer(nIDEvent);
    if (nIDEvent == XTP_TID_HOVER) {
        // The hover timer fires once: it is killed before the selected control's hover handler
        // runs.
        KillTimer(XTP_TID_HOVER);
        if (CXTPControl* pControl = GetControl(m_nSelected))
            pControl->OnMouseHover();
    } else if (nIDEvent == XTP_TID_EXPANDED_POPUP) {
        // The open popup shows its rarely used commands after the delay, while the pointer
        // still rests on the control that opened it.
        KillTimer(XTP_TID_EXPANDED_POPUP);
        // Only when the open popup is also the selected item, and it is a popup control.
        auto* pControl = m_nPopuped != -1 && m_nPopuped == m_nSelected
                             ? dynamic_cast<CXTPControlPopup*>(GetControl(m_nPopuped))
                             : nullptr;
        CPoint ptCursor;
        ::GetCursorPos(&ptCursor);
        ScreenToClient(&ptCursor);
        if (pControl && pControl->GetRect().PtInRect(ptCursor)) {
            if (auto* pPopup = dynamic_cast<CXTPPopupBar*>(pControl->GetCommandBar()))
                pPopup->ExpandBar();
        }
    }
}

BOOL CXTPCommandBar::OnEraseBkgnd(CDC* /*pDC*/)
{
    // The background is never erased; OnPaint draws all of the client area through the paint
    // manager.
    return TRUE;
}

void CXTPCommandBar::OnPaint()
{
    CPaintDC paintDC(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    // Painting goes through a CXTPBufferDC over the whole client rectangle.
    CXTPBufferDC dc(paintDC.GetSafeHdc(), rcClient);
    DrawCommandBar(&dc);
}

LRESULT CXTPCommandBar::OnPrint(WPARAM wParam, LPARAM /*lParam*/)
{
    // Draws into the caller's device context from wParam, ignoring lParam, and always returns 1.
    DrawCommandBar(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
    return 1;
}

LRESULT CXTPCommandBar::OnIdleUpdateCmdUIMessage(WPARAM wParam, LPARAM /*lParam*/)
{
    // wParam carries the disable-if-no-handler flag for the update.
    OnIdleUpdateCmdUI(static_cast<BOOL>(wParam), 0);
    return 0;
}

LRESULT CXTPCommandBar::OnInitialUpdate(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // The first update disables commands that have no handler.
    OnIdleUpdateCmdUI(TRUE, 0);
    return 0;
}

LRESULT CXTPCommandBar::OnHelpHitTest(WPARAM /*wParam*/, LPARAM lParam)
{
    // The help ID is HID_BASE_COMMAND plus the control's ID; otherwise HID_BASE_CONTROL plus the
    // bar's own control ID; otherwise 0. Example: a control with ID 100 gives HID_BASE_COMMAND +
    // 100.
    CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    CXTPControl* pControl = HitTestControl(point);
    if (pControl && pControl->GetID() != -1)
        return static_cast<LRESULT>(HID_BASE_COMMAND + static_cast<UINT>(pControl->GetID()));
    UINT nID = LOWORD(GetDlgCtrlID());
    return nID ? static_cast<LRESULT>(HID_BASE_CONTROL + nID) : 0;
}

BOOL CXTPCommandBar::IsInHelpMode() const
{
    CFrameWnd* pFrame = GetFrameSite();
    return pFrame && pFrame->m_bHelpMode;
}

LRESULT CXTPCommandBar::OnNcHitTest(CPoint point)
{
    if (!IsInHelpMode())
        return CWnd::OnNcHitTest(point);
    // The whole bar is client, so that the help click reaches the item; a submenu without a
    // command of its own answers as a menu.
    CPoint ptClient = point;
    ScreenToClient(&ptClient);
    CXTPControl* pControl = HitTestControl(ptClient);
    if (!pControl)
        return HTCLIENT;
    const XTPControlType type = pControl->GetType();
    const BOOL bPopup = type == xtpControlPopup || type == xtpControlButtonPopup || type == xtpControlSplitButtonPopup;
    // Example: a popup control with ID 0 answers HTMENU, while one with ID 100, or any other kind,
    // answers HTCLIENT.
    return bPopup && pControl->GetID() <= 0 ? HTMENU : HTCLIENT;
}

void CXTPCommandBar::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (!IsInHelpMode()) {
        CWnd::OnNcLButtonDown(nHitTest, point);
        return;
    }
    // Through the message map, so that a derived bar's own press handling runs.
    CPoint ptClient = point;
    ScreenToClient(&ptClient);
    SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(ptClient.x, ptClient.y));
}

LRESULT CXTPCommandBar::OnGetObject(WPARAM wParam, LPARAM /*lParam*/)
{
    using PFNLRESULTFROMOBJECT = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
    // oleacc.dll is loaded once per process, and LresultFromObject is looked up once. Without
    // either, the message returns 0; otherwise the bar's accessible object answers as IAccessible.
    static HMODULE hOleAcc = ::LoadLibraryA("oleacc.dll");
    static auto pfn = hOleAcc ? reinterpret_cast<PFNLRESULTFROMOBJECT>(::GetProcAddress(hOleAcc, "LresultFromObject"))
                              : nullptr;
    return pfn ? pfn(__uuidof(IAccessible), wParam, &m_accessible) : 0;
}
