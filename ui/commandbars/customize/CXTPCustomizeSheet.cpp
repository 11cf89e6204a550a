// The customize sheet: construction with its pages and picture library, the modal run in customize
// mode, Alt+mnemonic tabs, and the context menu of the customized control with its commands.
#include "CXTPCustomizeSheet.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "CCmdUI.h"
#include "CFrameWnd.h"
#include "CGdiObject.h"
#include "CMenu.h"
#include "CXTPCommandBar.h"
#include "CXTPCommandBars.h"
#include "CXTPControl.h"
#include "CXTPControlEdit.h"
#include "CXTPControlPopup.h"
#include "CXTPControls.h"
#include "CXTPCustomizeButtonImage.h"
#include "CXTPCustomizeCommandsPage.h"
#include "CXTPCustomizeDropSource.h"
#include "CXTPHoldRef.h"
#include "CXTPHookManager.h"
#include "CXTPCustomizeHooks.h"
#include "CXTPCustomizeToolbarsPage.h"
#include "CXTPImageManager.h"
#include "CXTPImageManagerIcon.h"
#include "CXTPPaintManager.h"
#include "CXTPPopupBar.h"
#include "CXTPResourceManager.h"
#include "CXTPShortcutManager.h"
#include "ResourceIds.h"

namespace {

// The context menu's commands.
enum {
    // OnCmdMsg and OnExecute treat every id from ID_RESET through ID_BEGIN_GROUP as the sheet's
    // own, and ON_COMMAND_RANGE needs ID_STYLE_DEFAULT through ID_STYLE_TEXT to be contiguous, so
    // these tests depend on how the resource ids are numbered.
    ID_RESET = XTP_ID_CUSTOMIZE_RESET,
    ID_DELETE = XTP_ID_CUSTOMIZE_DELETE,
    ID_NAME = XTP_ID_CUSTOMIZE_NAME,
    ID_COPY_IMAGE = XTP_ID_CUSTOMIZE_COPYIMAGE,
    ID_PASTE_IMAGE = XTP_ID_CUSTOMIZE_PASTEIMAGE,
    ID_RESET_IMAGE = XTP_ID_CUSTOMIZE_RESETIMAGE,
    ID_EDIT_IMAGE = XTP_ID_CUSTOMIZE_EDITIMAGE,
    ID_CHANGE_IMAGE = XTP_ID_CUSTOMIZE_CHANGEIMAGE,
    ID_STYLE_DEFAULT = XTP_ID_CUSTOMIZE_DEFAULTSTYLE,
    ID_STYLE_IMAGE_TEXT = XTP_ID_CUSTOMIZE_IMAGEANDTEXT,
    ID_STYLE_TEXT = XTP_ID_CUSTOMIZE_TEXTONLY,
    ID_BEGIN_GROUP = XTP_ID_CUSTOMIZE_BEGINAGROUP
};

// The test is true for every control type whose enum value lies from xtpControlButton through
// xtpControlSplitButtonPopup. OnUpdateStyle enables the style commands only for these types.
BOOL IsButtonKind(const CXTPControl* pControl)
{
    const XTPControlType type = pControl->GetType();
    return type >= xtpControlButton && type <= xtpControlSplitButtonPopup;
}

} // namespace

IMPLEMENT_DYNAMIC(CXTPCustomizeSheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CXTPCustomizeSheet, CPropertySheet)
    ON_MESSAGE(WM_CMDBARS_EXECUTE, OnExecute)
    ON_MESSAGE(WM_CMDBARS_INITPOPUP, OnInitPopup)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
    ON_COMMAND(ID_RESET, OnReset)
    ON_COMMAND(ID_DELETE, OnDelete)
    ON_COMMAND(ID_COPY_IMAGE, OnCopyImage)
    ON_COMMAND(ID_PASTE_IMAGE, OnPasteImage)
    ON_COMMAND(ID_RESET_IMAGE, OnResetImage)
    ON_COMMAND(ID_EDIT_IMAGE, OnEditImage)
    ON_COMMAND_RANGE(ID_STYLE_DEFAULT, ID_STYLE_TEXT, OnStyle)
    ON_COMMAND(ID_BEGIN_GROUP, OnBeginGroup)
    ON_UPDATE_COMMAND_UI(ID_RESET, OnUpdateReset)
    ON_UPDATE_COMMAND_UI(ID_COPY_IMAGE, OnUpdatePicture)
    ON_UPDATE_COMMAND_UI(ID_PASTE_IMAGE, OnUpdatePaste)
    ON_UPDATE_COMMAND_UI(ID_RESET_IMAGE, OnUpdateResetImage)
    ON_UPDATE_COMMAND_UI(ID_EDIT_IMAGE, OnUpdatePicture)
    ON_UPDATE_COMMAND_UI(ID_CHANGE_IMAGE, OnUpdatePicture)
    ON_UPDATE_COMMAND_UI_RANGE(ID_STYLE_DEFAULT, ID_STYLE_TEXT, OnUpdateStyle)
    ON_UPDATE_COMMAND_UI(ID_BEGIN_GROUP, OnUpdateBeginGroup)
    ON_UPDATE_COMMAND_UI(ID_NAME, OnUpdateName)
END_MESSAGE_MAP()

CXTPCustomizeSheet::CXTPCustomizeSheet(CXTPCommandBars* pCommandBars)
    : m_pSiteFrame(pCommandBars ? pCommandBars->GetSite() : nullptr), m_pCommandBars(pCommandBars)
{
    // The caption comes through the resource manager, so it is in the current language. The parent
    // is the host's site frame, which is null when pCommandBars is null.
    CString strCaption;
    XTPResourceManager()->LoadString(&strCaption, IDS_CUSTOMIZE_CAPTION);
    m_strCaption = strCaption;
    m_pParentWnd = m_pSiteFrame;

    // The sheet owns both pages and deletes them in its destructor. The order of the AddPage calls
    // sets the tab order, and PreTranslateMessage activates pages by that tab index.
    m_pToolbarsPage = new CXTPCustomizeToolbarsPage(this);
    AddPage(m_pToolbarsPage);
    m_pCommandsPage = new CXTPCustomizeCommandsPage(this);
    AddPage(m_pCommandsPage);

    // The library starts empty and is filled lazily by LoadPictures. It is reference counted: the
    // sheet's own reference is released in the destructor, and each bar that is given the library
    // takes its own reference.
    m_pPictureLibrary = new CXTPImageManager;

    // The sheet has no Apply button. The context menu commands change the host's controls as soon
    // as they run.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // This call must come after m_pPictureLibrary is created, because BuildContextMenu hands that
    // library to the menu and to the pictures bar.
    BuildContextMenu();
}

CXTPCustomizeSheet::~CXTPCustomizeSheet()
{
    // The popup bar's window is destroyed before the sheet drops its reference, so no window
    // outlives the sheet. The library reference is released last.
    delete m_pToolbarsPage;
    delete m_pCommandsPage;
    if (m_pContextMenu) {
        if (m_pContextMenu->GetSafeHwnd())
            m_pContextMenu->DestroyWindow();
        m_pContextMenu->InternalRelease();
    }
    if (m_pPictureLibrary)
        m_pPictureLibrary->InternalRelease();
}

void CXTPCustomizeSheet::AddPage(CPropertyPage* pPage)
{
    // The page is added to the framework first. Only a template given as an integer resource id
    // can be looked up again, so a null page or a named template keeps what the framework already
    // has.
    CPropertySheet::AddPage(pPage);
    if (!pPage || !IS_INTRESOURCE(pPage->m_psp.pszTemplate))
        return;
    // A template in the current language, which the resource manager may supply from elsewhere.
    if (LPCDLGTEMPLATE pTemplate = XTPResourceManager()->LoadDialogTemplate(pPage->m_psp.pszTemplate)) {
        // With PSP_DLGINDIRECT, the property sheet builds the page from pResource and ignores
        // pszTemplate.
        pPage->m_psp.pResource = pTemplate;
        pPage->m_psp.dwFlags |= PSP_DLGINDIRECT;
    }
}

void CXTPCustomizeSheet::BuildContextMenu()
{
    CMenu menu;
    // If the menu resource or its first submenu cannot be loaded, m_pContextMenu stays null and
    // ContextMenu does nothing.
    if (!XTPResourceManager()->LoadMenu(&menu, kContextMenuID))
        return;
    HMENU hItems = ::GetSubMenu(menu.GetSafeHmenu(), 0);
    if (!hItems)
        return;

    // Tied to the frame, not to the host: the host is in customize mode, the menu must not be.
    m_pContextMenu = CXTPPopupBar::CreatePopupBar(nullptr);
    // Owner and site are both the sheet, so the menu's commands, update handlers and WM_CMDBARS_*
    // notifications go through this class's message map.
    m_pContextMenu->SetOwner(this);
    m_pContextMenu->SetSiteWnd(this);
    if (CXTPPaintManager* pPaintManager = m_pCommandBars ? m_pCommandBars->GetPaintManager() : nullptr) {
        // A reference is taken on the popup bar's behalf before the paint manager is handed over.
        // The picture library below follows the same pattern.
        pPaintManager->InternalAddRef();
        m_pContextMenu->SetPaintManager(pPaintManager);
    }
    m_pContextMenu->SetImageManager(m_pPictureLibrary);
    m_pPictureLibrary->InternalAddRef();
    m_pContextMenu->SetContextMenuOverOthers(TRUE);

    CXTPControls* pControls = m_pContextMenu->GetControls();
    // A separator is not added as a control. It sets a flag that the next real item takes as its
    // begin-group mark. For example, "Reset, separator, Delete" makes Delete begin a group.
    // Several separators in a row count as one, and a trailing separator is dropped.
    BOOL bBeginGroup = FALSE;
    const int nCount = ::GetMenuItemCount(hItems);
    for (int i = 0; i < nCount; i++) {
        char szText[256] = "";
        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_SUBMENU;
        info.dwTypeData = szText;
        // cch holds the size of the buffer, so a caption longer than 255 characters comes back
        // truncated rather than overflowing.
        info.cch = sizeof(szText);
        // An item whose information cannot be read is skipped, and any pending separator carries
        // on to the next item.
        if (!::GetMenuItemInfoA(hItems, static_cast<UINT>(i), TRUE, &info))
            continue;
        if (info.fType & MFT_SEPARATOR) {
            bBeginGroup = TRUE;
            continue;
        }
        CXTPControl* pControl = nullptr;
        if (info.wID == ID_CHANGE_IMAGE) {
            // A submenu keeps no id of its own; this one's id takes the picture rule.
            pControl = pControls->AddControl(CXTPControlPopup::CreateControlPopup(xtpControlPopup), ID_CHANGE_IMAGE);
            // The pictures bar starts empty. OnInitPopup recognises it by kPicturesID and fills it
            // the first time it opens.
            CXTPPopupToolBar* pPictures = CXTPPopupToolBar::CreatePopupToolBar(nullptr);
            pPictures->SetBarID(kPicturesID);
            pPictures->SetImageManager(m_pPictureLibrary);
            m_pPictureLibrary->InternalAddRef();
            static_cast<CXTPControlPopup*>(pControl)->SetCommandBar(pPictures);
            // The reference from creation is dropped once the popup control has the bar.
            pPictures->InternalRelease();
        } else if (info.wID == ID_NAME) {
            // ContextMenu sets the edit's text each time the menu opens, and Rename reads it back.
            pControl = pControls->AddControl(new CXTPControlEdit, ID_NAME);
        } else {
            // Every other item becomes a plain button with the menu item's id. Its enabled and
            // checked states come from the ON_UPDATE_COMMAND_UI handlers.
            pControl = pControls->Add(xtpControlButton, static_cast<int>(info.wID));
        }
        if (!pControl)
            continue;
        // The caption is the menu text as it stands, including any '&' mnemonic.
        pControl->SetCaption(szText);
        pControl->SetBeginGroup(bBeginGroup);
        bBeginGroup = FALSE;
    }
}

int CXTPCustomizeSheet::LoadPictures() const
{
    // A value of -1 means "not yet tried". After the first call the count is 0 or more, so a
    // failed load is not retried.
    if (m_nPictures >= 0)
        return m_nPictures;
    m_nPictures = 0;
    // One 16 x 16 picture per 16 pixels of the bitmap's width, ids from 1.
    CBitmap bmpPictures;
    BITMAP bm = {};
    if (XTPResourceManager()->LoadBitmap(&bmpPictures, kPicturesID) && bmpPictures.GetBitmap(&bm) && bm.bmWidth >= 16) {
        // There is one picture per whole 16 pixels of width. A 320-pixel strip gives 20 pictures
        // with ids 1 to 20. A 20-pixel strip gives 1 picture, because the leftover 4 columns are
        // dropped.
        std::vector<UINT> ids(static_cast<size_t>(bm.bmWidth / 16));
        for (size_t i = 0; i < ids.size(); i++)
            ids[i] = static_cast<UINT>(i + 1);
        // The count is set only when the image manager accepts the icons; otherwise it stays 0.
        // OnInitPopup gives the buttons icon ids 1 to this count.
        if (m_pPictureLibrary->SetIconsFromBitmap(bmpPictures, ids.data(), static_cast<int>(ids.size()), 16, 16,
                                                  CXTPImageManager::stateNormal, FALSE))
            m_nPictures = static_cast<int>(ids.size());
    }
    return m_nPictures;
}

CXTPImageManager* CXTPCustomizeSheet::GetPictureLibrary() const
{
    // Calling LoadPictures first means callers always get a library that has been filled, if the
    // bitmap could be loaded. The m_nPictures field is mutable so this getter can stay const.
    LoadPictures();
    return m_pPictureLibrary;
}

CXTPControl* CXTPCustomizeSheet::GetDragControl() const
{
    // Every context menu command acts on this control, and gets null when the sheet has no command
    // bars.
    return m_pCommandBars ? m_pCommandBars->GetDragControl() : nullptr;
}

void CXTPCustomizeSheet::RecalcBar(CXTPControl* pControl)
{
    // A control with no parent bar is left as it is.
    if (CXTPCommandBar* pBar = pControl->GetParent())
        pBar->OnRecalcLayout();
}

INT_PTR CXTPCustomizeSheet::DoModal()
{
    // The call is refused before anything changes when another sheet is running, when this sheet
    // already has a window, or when there are no command bars. The host then never enters
    // customize mode.
    if (CXTPCustomizeHooks::GetRunningSheet() || m_hWnd || !m_pCommandBars)
        return IDCANCEL;

    // The setup order is: customize mode, drag window, hooks, then release of any mouse capture.
    // After the loop these are undone in roughly the reverse order.
    m_pCommandBars->SetCustomizeMode(TRUE);
    // Drags of controls hold the mouse in the sheet while it runs.
    m_pCommandBars->GetDropSource()->SetDragWnd(this);
    CXTPCustomizeHooks::Install(this, m_pCommandBars);
    // Any window holding the mouse capture is told to cancel, so a drag or tracking that is in
    // progress ends before customizing starts.
    if (HWND hWndCapture = ::GetCapture())
        ::SendMessageA(hWndCapture, WM_CANCELMODE, 0, 0);

    // Made modeless over a frame that stays enabled: the hooks decide what reaches it.
    m_bModeless = FALSE;
    // The result stays -1 when the sheet window cannot be created, so DoModal then returns -1.
    m_nModalResult = -1;
    if (CreateSheetWindow(m_pSiteFrame ? m_pSiteFrame->GetSafeHwnd() : nullptr)) {
        m_bContinueModal = TRUE;
        RunModalLoop();
        m_bContinueModal = FALSE;
    }

    if (m_hWnd) {
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    CXTPCustomizeHooks::Remove();
    if (m_hWnd) {
        // The active state is read before DestroyWindow. Only when the sheet itself was active is
        // activation handed back to the frame.
        const BOOL bActive = ::GetActiveWindow() == m_hWnd;
        DestroyWindow();
        if (bActive && m_pSiteFrame && m_pSiteFrame->GetSafeHwnd())
            ::SetActiveWindow(m_pSiteFrame->GetSafeHwnd());
    }
    // Customize mode and the drag window are cleared only after the sheet window is gone.
    m_pCommandBars->SetCustomizeMode(FALSE);
    m_pCommandBars->GetDropSource()->SetDragWnd(nullptr);
    return m_nModalResult;
}

BOOL CXTPCustomizeSheet::OnInitDialog()
{
    const BOOL bResult = CPropertySheet::OnInitDialog();
    // With OK hidden and Cancel relabelled from the resources, Cancel is the only dialog button
    // that closes the sheet.
    if (HWND hWndOK = ::GetDlgItem(m_hWnd, IDOK))
        ::ShowWindow(hWndOK, SW_HIDE);
    CString strClose;
    if (XTPResourceManager()->LoadString(&strClose, IDS_CUSTOMIZE_CLOSE))
        ::SetDlgItemTextA(m_hWnd, IDCANCEL, strClose);
    return bResult;
}

LRESULT CXTPCustomizeSheet::OnKickIdle(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // The pages' lists update their state (the bars shown) while the sheet is idle.
    if (CPropertyPage* pPage = GetActivePage()) {
        // The message goes to the page itself and to all of its descendants, so the page's update
        // handlers run on every idle pass of the modal loop.
        pPage->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        pPage->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
    return 0;
}

void CXTPCustomizeSheet::ContextMenu(CPoint point)
{
    if (!m_pContextMenu)
        return;
    CXTPControl* pControl = GetDragControl();
    // The name edit is refilled with the drag control's caption each time the menu opens. It is
    // empty when there is no drag control.
    if (auto* pName = dynamic_cast<CXTPControlEdit*>(m_pContextMenu->GetControls()->FindControl(ID_NAME)))
        pName->SetEditText(pControl ? static_cast<const char*>(pControl->GetCaption()) : "");
    // When the frame has RTL layout, the menu is aligned right at the point instead of left.
    const BOOL bRTL = m_pSiteFrame && m_pSiteFrame->GetSafeHwnd() && (m_pSiteFrame->GetExStyle() & WS_EX_LAYOUTRTL);
    // The sheet owns the menu too: its popups' opening notifications come here.
    CXTPCommandBars::TrackPopupBar(m_pContextMenu, bRTL ? TPM_RIGHTALIGN : 0, point.x, point.y, this, nullptr, this);
}

BOOL CXTPCustomizeSheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Commands and update requests outside the sheet's own id range go to the site frame, so the
    // frame's handlers serve them. Any other notification code uses normal routing. With no frame,
    // the result is FALSE.
    const BOOL bCommand = nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI;
    if (!bCommand || (nID >= ID_RESET && nID <= ID_BEGIN_GROUP))
        return CPropertySheet::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return m_pSiteFrame && m_pSiteFrame->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CXTPCustomizeSheet::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_SYSKEYDOWN) {
        // The mnemonic is the character after the last '&' in each tab's text. For a tab
        // "&Toolbars", Alt+T activates page 0. A '&' at the very end of the text is ignored.
        HWND hWndTabs = m_hWnd ? reinterpret_cast<HWND>(SendMessage(PSM_GETTABCONTROL)) : nullptr;
        const int nTabs = hWndTabs ? static_cast<int>(::SendMessageA(hWndTabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
        for (int i = 0; i < nTabs; i++) {
            char szText[256] = "";
            TCITEMA item = {};
            item.mask = TCIF_TEXT;
            item.pszText = szText;
            item.cchTextMax = sizeof(szText);
            if (!::SendMessageA(hWndTabs, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)))
                continue;
            const char* pAmp = std::strrchr(szText, '&');
            if (!pAmp || !pAmp[1])
                continue;
            // Both characters go through KeyToChar before they are compared. On a match, returning
            // TRUE swallows the key.
            if (CXTPShortcutManager::KeyToChar(static_cast<BYTE>(pAmp[1])) ==
                CXTPShortcutManager::KeyToChar(LOBYTE(pMsg->wParam))) {
                SetActivePage(i);
                return TRUE;
            }
        }
    }
    return CPropertySheet::PreTranslateMessage(pMsg);
}

// ---- The context menu's commands ----

LRESULT CXTPCustomizeSheet::OnExecute(WPARAM wParam, LPARAM lParam)
{
    const auto* pNotify = reinterpret_cast<const NMXTPCONTROL*>(lParam);
    // lParam may be null, so pControl can be null. Rename and SetPicture both return early in that
    // case.
    CXTPControl* pControl = pNotify ? pNotify->pControl : nullptr;
    const UINT nID = static_cast<UINT>(wParam);
    // The name edit and the picture choice carry their data in the executed control, so they are
    // handled here. The plain buttons are not.
    if (nID == ID_NAME) {
        Rename(pControl);
        return TRUE;
    }
    if (nID == ID_CHANGE_IMAGE) {
        SetPicture(pControl);
        return TRUE;
    }
    if (nID >= ID_RESET && nID <= ID_BEGIN_GROUP)
        return FALSE;  // sent on as WM_COMMAND, to the handlers below
    // Anything else is the frame's.
    XTPHookManager()->CancelTracking();
    if (!m_pSiteFrame || !m_pSiteFrame->GetSafeHwnd())
        return TRUE;
    // The frame gets the same notification first. If it returns zero, the command is sent as a
    // plain WM_COMMAND with the same id.
    if (!m_pSiteFrame->SendMessage(WM_CMDBARS_EXECUTE, wParam, lParam))
        m_pSiteFrame->SendMessage(WM_COMMAND, wParam, 0);
    return TRUE;
}

LRESULT CXTPCustomizeSheet::OnInitPopup(WPARAM /*wParam*/, LPARAM lParam)
{
    // The context menu's own items take their states from the handlers below as it opens.
    auto* pPopup = reinterpret_cast<CXTPPopupBar*>(lParam);
    // Only the pictures bar is filled, and only while it is still empty. Later openings, and every
    // other popup, are left alone.
    if (!pPopup || pPopup->GetBarID() != kPicturesID || pPopup->GetControlCount() > 0)
        return 0;
    const int nPictures = LoadPictures();
    for (int i = 1; i <= nPictures; i++) {
        // All picture buttons share the id kPicturesID and differ only in their icon id, which is
        // 1-based to match LoadPictures.
        CXTPControl* pPicture = pPopup->GetControls()->Add(xtpControlButton, kPicturesID);
        pPicture->SetIconId(i);
    }
    // The width is 23 pixels per whole square root of the count, plus 6. For 20 pictures, sqrt
    // gives 4.47, which truncates to 4, so the width is 98.
    pPopup->SetMRUWidth(23 * static_cast<int>(std::sqrt(static_cast<double>(nPictures))) + 6);
    return 0;
}

void CXTPCustomizeSheet::Rename(CXTPControl* pEdit)
{
    // The dynamic_cast rejects any control that is not the name edit.
    auto* pName = dynamic_cast<CXTPControlEdit*>(pEdit);
    CXTPControl* pControl = GetDragControl();
    if (!pName || !pControl)
        return;
    // A custom caption, which Reset takes back.
    pControl->SetCustomCaption(pName->GetEditText());
    RecalcBar(pControl);
}

void CXTPCustomizeSheet::SetPicture(CXTPControl* pPicture)
{
    CXTPControl* pControl = GetDragControl();
    if (!pPicture || !pControl || !m_pCommandBars)
        return;
    CXTPImageManagerIconSet* pSet = m_pPictureLibrary->GetIconSet(static_cast<UINT>(pPicture->GetIconId()));
    // The icon set must hold exactly one icon, which is taken at size 16. Anything else leaves the
    // control unchanged.
    CXTPImageManagerIcon* pIcon = pSet && pSet->GetIcons().GetCount() == 1 ? pSet->GetIcon(16) : nullptr;
    if (!pIcon)
        return;
    // The icon is copied into the host's image manager as a custom icon. An id of 0 means the copy
    // failed.
    const UINT nCustom = m_pCommandBars->GetImageManager()->AddCustomIcon(pIcon->GetIcon());
    if (nCustom == 0)
        return;
    pControl->SetCustomIconId(static_cast<int>(nCustom));
    RecalcBar(pControl);
}

void CXTPCustomizeSheet::OnReset()
{
    CXTPControl* pControl = GetDragControl();
    if (!pControl)
        return;
    // These are the same three values OnUpdateReset tests, so after this call Reset is disabled.
    pControl->SetCustomIconId(0);
    pControl->SetCustomCaption("");
    pControl->SetCustomStyle(0);
    RecalcBar(pControl);
}

void CXTPCustomizeSheet::OnDelete()
{
    CXTPControl* pControl = GetDragControl();
    if (!pControl)
        return;
    // The hold keeps the control alive through Remove. The host's drag control is cleared first,
    // so it never refers to a control that has been removed.
    CHoldRef hold(pControl);
    CXTPCommandBar* pBar = pControl->GetParent();
    m_pCommandBars->SetDragControl(nullptr);
    if (pBar) {
        pBar->GetControls()->Remove(pControl);
        pBar->OnRecalcLayout();
    }
}

void CXTPCustomizeSheet::OnCopyImage()
{
    // The sheet's window is passed as the clipboard owner.
    if (CXTPControl* pControl = GetDragControl())
        CXTPCustomizeButtonImage::Copy(m_pCommandBars, pControl, m_hWnd);
}

void CXTPCustomizeSheet::OnPasteImage()
{
    if (CXTPControl* pControl = GetDragControl()) {
        if (CXTPCustomizeButtonImage::Paste(m_pCommandBars, pControl, m_hWnd))
            RecalcBar(pControl);
    }
}

void CXTPCustomizeSheet::OnEditImage()
{
    if (CXTPControl* pControl = GetDragControl()) {
        // The control is held for the length of the modal image editor.
        CHoldRef hold(pControl);
        if (CXTPCustomizeButtonImage::Edit(m_pCommandBars, pControl, this))
            RecalcBar(pControl);
    }
}

void CXTPCustomizeSheet::OnResetImage()
{
    if (CXTPControl* pControl = GetDragControl()) {
        pControl->SetCustomIconId(0);
        RecalcBar(pControl);
    }
}

void CXTPCustomizeSheet::OnStyle(UINT nID)
{
    CXTPControl* pControl = GetDragControl();
    if (!pControl)
        return;
    // Text only maps to 1, image and text to 3, and default to 0. OnUpdateStyle repeats this
    // mapping, so the two must stay in step.
    pControl->SetCustomStyle(nID == ID_STYLE_TEXT ? 1 : nID == ID_STYLE_IMAGE_TEXT ? 3 : 0);
    RecalcBar(pControl);
}

void CXTPCustomizeSheet::OnBeginGroup()
{
    if (CXTPControl* pControl = GetDragControl()) {
        // Each run toggles the mark, and OnUpdateBeginGroup checks the menu item to match.
        pControl->SetBeginGroup(!pControl->GetBeginGroup());
        RecalcBar(pControl);
    }
}

void CXTPCustomizeSheet::OnUpdateReset(CCmdUI* pCmdUI)
{
    CXTPControl* pControl = GetDragControl();
    // Reset is enabled when any of the three custom values (icon, caption, style) is set.
    pCmdUI->Enable(pControl && (pControl->GetCustomIconId() != 0 || !pControl->GetCustomCaption().IsEmpty() ||
                                pControl->GetCustomStyle() != 0));
}

void CXTPCustomizeSheet::OnUpdatePicture(CCmdUI* pCmdUI)
{
    CXTPControl* pControl = GetDragControl();
    // This handler is shared by Copy, Edit and Change Button Image, so all three are enabled
    // together.
    pCmdUI->Enable(pControl && CXTPCustomizeButtonImage::CanCopy(pControl));
}

void CXTPCustomizeSheet::OnUpdatePaste(CCmdUI* pCmdUI)
{
    CXTPControl* pControl = GetDragControl();
    pCmdUI->Enable(pControl && CXTPCustomizeButtonImage::CanPaste(pControl));
}

void CXTPCustomizeSheet::OnUpdateResetImage(CCmdUI* pCmdUI)
{
    CXTPControl* pControl = GetDragControl();
    pCmdUI->Enable(pControl && pControl->GetCustomIconId() >= 1);
}

void CXTPCustomizeSheet::OnUpdateStyle(CCmdUI* pCmdUI)
{
    CXTPControl* pControl = GetDragControl();
    pCmdUI->Enable(pControl && IsButtonKind(pControl));
    // The item is checked when its style number equals the control's custom style. With no drag
    // control, nothing is checked.
    const int nStyle = pCmdUI->m_nID == ID_STYLE_TEXT ? 1 : pCmdUI->m_nID == ID_STYLE_IMAGE_TEXT ? 3 : 0;
    pCmdUI->SetCheck(pControl && pControl->GetCustomStyle() == nStyle);
}

void CXTPCustomizeSheet::OnUpdateName(CCmdUI* pCmdUI)
{
    // Renaming needs only a drag control, whatever its type.
    pCmdUI->Enable(GetDragControl() != nullptr);
}

void CXTPCustomizeSheet::OnUpdateBeginGroup(CCmdUI* pCmdUI)
{
    CXTPControl* pControl = GetDragControl();
    pCmdUI->Enable(pControl != nullptr);
    // The check follows the drag control's begin-group mark and is cleared when there is no
    // control.
    pCmdUI->SetCheck(pControl && pControl->GetBeginGroup());
}
