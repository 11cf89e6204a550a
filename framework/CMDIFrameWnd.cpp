// The frame of several documents: its MDI client, the active child, menus and Window commands.
#include "CMDIFrameWnd.h"

#include "CDocument.h"
#include "CMDIChildWnd.h"
#include "CWinApp.h"

// Runs a frame whose client is an MDI client window, which holds the child frames. The active
// child is found each time by asking the client with WM_MDIGETACTIVE. The active frame, document,
// accelerators, menu, title, command routing and key translation each try that child first and
// fall back to the frame's own. Unhandled messages go through DefFrameProcA with the client's
// handle. The Window commands map onto the client's arrange messages and are enabled only while a
// child is active.
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_SIZE()
    ON_COMMAND_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnWindowCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnUpdateWindowCommand)
END_MESSAGE_MAP()

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCTA lpcs, CCreateContext*)
{
    // The window list goes into the Window popup of the default menu, or nowhere when that menu
    // has none.
    return CreateClient(lpcs, GetWindowMenuPopup(m_hMenuDefault));
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCTA, HMENU hWindowMenu)
{
    CLIENTCREATESTRUCT client{};
    client.hWindowMenu = hWindowMenu;
    // The MDI client numbers its children from AFX_IDM_FIRST_MDICHILD. OnCommand matches
    // window-list commands against these numbers through GetDlgCtrlID.
    client.idFirstChild = AFX_IDM_FIRST_MDICHILD;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL |
                        MDIS_ALLCHILDSTYLES;
    // The client is created with zero size and the pane id AFX_IDW_PANE_FIRST, so RecalcLayout
    // sizes it as the client, inside the bars.
    m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr, style, 0, 0, 0, 0, m_hWnd,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                        ::GetModuleHandleA(nullptr), &client);
    return m_hWndMDIClient != nullptr;
}

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar)
{
    if (!hMenuBar)
        return nullptr;
    // The popup that holds one of the Window commands.
    const int count = ::GetMenuItemCount(hMenuBar);
    // Only the top-level popups are searched, and the first one holding any id from ID_WINDOW_NEW
    // to ID_WINDOW_TILE_VERT wins.
    for (int i = 0; i < count; ++i) {
        HMENU popup = ::GetSubMenu(hMenuBar, i);
        const int items = popup ? ::GetMenuItemCount(popup) : 0;
        for (int k = 0; k < items; ++k) {
            const UINT id = ::GetMenuItemID(popup, k);
            if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_TILE_VERT)
                return popup;
        }
    }
    return nullptr;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::OnSize(UINT nType, int, int)
{
    // The layout is skipped while minimised. cx and cy are unused because RecalcLayout measures
    // the window itself.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

// ---- Children --------------------------------------------------------------------------------

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    BOOL maximized = FALSE;
    // WM_MDIGETACTIVE writes the maximised state through lParam. With no client yet, the result is
    // null.
    HWND active = m_hWndMDIClient
                      ? reinterpret_cast<HWND>(::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0,
                                                              reinterpret_cast<LPARAM>(&maximized)))
                      : nullptr;
    CWnd* child = FromHandlePermanent(active);
    // Only a window with a permanent object of class CMDIChildWnd counts as a child. Any other
    // window gives null, and the maximised flag is then cleared as well.
    if (!child || !child->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
        child = nullptr, maximized = FALSE;
    if (pbMaximized)
        *pbMaximized = maximized;
    return static_cast<CMDIChildWnd*>(child);
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    if (pWndActivate)
        ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWndActivate->m_hWnd), 0);
}

void CMDIFrameWnd::MDICascade() { ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
void CMDIFrameWnd::MDITile(int nType) { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(nType), 0); }
void CMDIFrameWnd::MDIIconArrange() { ::SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }
void CMDIFrameWnd::MDINext() { ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0); }

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    if (pWnd)
        ::SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pWnd->m_hWnd), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    if (pWnd)
        ::SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(pWnd->m_hWnd), 0);
}

HMENU CMDIFrameWnd::MDISetMenu(HMENU hFrameMenu, HMENU hWindowMenu)
{
    // The result is the menu that was there before. DrawMenuBar repaints the bar so the new menu
    // appears at once.
    HMENU old = reinterpret_cast<HMENU>(::SendMessageA(m_hWndMDIClient, WM_MDISETMENU,
                                                       reinterpret_cast<WPARAM>(hFrameMenu),
                                                       reinterpret_cast<LPARAM>(hWindowMenu)));
    ::DrawMenuBar(m_hWnd);
    return old;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

HACCEL CMDIFrameWnd::GetDefaultAccelerator()
{
    CMDIChildWnd* child = MDIGetActive();
    // A child without its own table, such as one whose template loaded none, falls back to the
    // frame's table.
    return child && child->m_hAccelTable ? child->m_hAccelTable : m_hAccelTable;
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    if (CMDIChildWnd* child = MDIGetActive()) {
        child->OnUpdateFrameMenu(TRUE, child, hMenuAlt);
        return;
    }
    HMENU menu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    // The window list then goes to the Window popup of whichever menu was chosen.
    if (menu)
        MDISetMenu(menu, GetWindowMenuPopup(menu));
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    BOOL maximized = FALSE;
    CMDIChildWnd* child = MDIGetActive(&maximized);
    CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    // A maximised child's name is added by the MDI frame's own caption handling.
    const bool add = bAddToTitle && doc && !maximized;
    UpdateFrameTitleForDocument(add ? static_cast<const char*>(doc->GetTitle()) : nullptr);
}

// ---- Commands and keys -------------------------------------------------------------------------

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CMDIChildWnd* child = MDIGetActive();
    // When the route came up from the child, it is not sent back down to it.
    if (child && !m_bRoutedByChild) {
        // The child asks its own route only; this frame goes on with the rest.
        child->m_bRoutedByParent = TRUE;
        BOOL handled = child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        // The flag is cleared whatever the result, so later routes through the child start clear.
        child->m_bRoutedByParent = FALSE;
        if (handled)
            return TRUE;
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CFrameWnd::OnCommand(wParam, lParam))
        return TRUE;
    // A window-list item of the child that is active already: the MDI client does nothing for it
    // (Wine's leaves the keys where they were, in a floating pane, say), yet the user chose that
    // window to work in.
    CMDIChildWnd* child = lParam == 0 ? MDIGetActive() : nullptr;
    // Only menu or accelerator commands (lParam 0) whose id is the active child's window-list id
    // go on. Id 0 is excluded.
    if (!child || LOWORD(wParam) == 0 || ::GetDlgCtrlID(child->m_hWnd) != LOWORD(wParam))
        return FALSE;
    // The MDI client's default handling runs first. The focus moves only if that child is still
    // the active one afterwards.
    DefWindowProc(WM_COMMAND, wParam, lParam);
    if (MDIGetActive() == child)
        child->SetFocus();
    return TRUE;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    // The active child's table first, then the frame's, then the MDI keys (Ctrl+F4, Ctrl+F6).
    CMDIChildWnd* child = MDIGetActive();
    if (child && child->m_hAccelTable && ::TranslateAcceleratorA(m_hWnd, child->m_hAccelTable, pMsg))
        return TRUE;
    if (m_hAccelTable && ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg))
        return TRUE;
    // TranslateMDISysAccel runs only when a child exists and only for key-down messages.
    return child && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) &&
           ::TranslateMDISysAccel(m_hWndMDIClient, pMsg);
}

void CMDIFrameWnd::OnWindowCommand(UINT nID)
{
    // Ids in the range that are not listed here, and are not handled elsewhere, do nothing.
    switch (nID) {
    case ID_WINDOW_ARRANGE:
        MDIIconArrange();
        break;
    case ID_WINDOW_CASCADE:
        MDICascade();
        break;
    case ID_WINDOW_TILE_HORZ:
        MDITile(MDITILE_HORIZONTAL);
        break;
    case ID_WINDOW_TILE_VERT:
        MDITile(MDITILE_VERTICAL);
        break;
    default:
        break;
    }
}

void CMDIFrameWnd::OnUpdateWindowCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(MDIGetActive() != nullptr);
}
