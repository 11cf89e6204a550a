// Window objects: handle maps, creation (our own classes join their objects on the first message,
// system controls through a CBT hook), subclassing, the message path and reflection.
#include "CWnd.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "CException.h"
#include "CWinApp.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// What each thread keeps of its windows. Windows belong to the thread that made them, so
// nothing here is shared.
struct WindowThreadState {
    // Objects joined to their windows by Attach. The map does not own them: the destructor below
    // deletes only the temporary ones.
    std::unordered_map<HWND, CWnd*> permanent;
    // Wrappers that FromHandle makes for handles with no permanent object. The map owns them, and
    // they live only until DeleteTempMap or the thread's end, so a pointer to one must not be
    // kept.
    std::unordered_map<HWND, CWnd*> temporary;
    // CallWndProc saves this before each message and restores it afterwards. A message sent from
    // inside a handler therefore leaves the outer message in place once it returns.
    MSG current{};            // the message being handled, for Default
    CWnd* creating = nullptr; // the object the next created window belongs to, caught by the hook
    CWnd* attaching = nullptr;  // the same for a window of our own classes, caught by AfxWndProc
    // Set by AfxHookWindowCreate and removed when hookDepth falls back to zero, or by the
    // destructor if the thread ends during a creation.
    HHOOK cbtHook = nullptr;
    int hookDepth = 0;        // creations under way that need the hook
    HWND toolTip = nullptr;   // the thread's tooltip control, made when first needed
    bool toolTipsEnabled = false;
    HWND toolWindow = nullptr;  // the tool shown: its window and id
    UINT_PTR toolId = 0;

    // Runs when the thread ends. Each temporary's handle is cleared before it is deleted, so ~CWnd
    // finds no window and destroys nothing.
    ~WindowThreadState()
    {
        for (auto& item : temporary) {
            item.second->m_hWnd = nullptr;
            delete item.second;
        }
        // A hook is still here only if the thread ended while a creation was under way.
        if (cbtHook)
            ::UnhookWindowsHookEx(cbtHook);
    }
};

thread_local WindowThreadState t_windows;

bool IsImeWindow(HWND hWnd)
{
    // Zeroed first, so a failed GetClassNameA matches neither name. Longer names are cut to 31
    // characters.
    char name[32] = {};
    ::GetClassNameA(hWnd, name, sizeof(name));
    // Input-method windows can be created in the thread while a window is being made. They are
    // skipped so the waiting object is not bound to one of them in place of its own window.
    return std::strcmp(name, "IME") == 0 || std::strcmp(name, "MSCTFIME UI") == 0;
}

// Attaches the window being created to its object before the window's first message.
LRESULT CALLBACK CbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    // Only window creations are looked at, and only while an object is waiting for its window.
    if (code == HCBT_CREATEWND && t_windows.creating) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        if (!IsImeWindow(hWnd)) {
            CWnd* wnd = t_windows.creating;
            // Cleared before subclassing, so this object takes exactly one window and any later
            // creation in the thread is left alone.
            t_windows.creating = nullptr;
            wnd->SubclassWindow(hWnd);
        }
    }
    // Every code, handled or not, is passed on to the next hook in the chain.
    return ::CallNextHookEx(t_windows.cbtHook, code, wParam, lParam);
}


// Records a command's enabled state without showing it anywhere.
class CTestCmdUI : public CCmdUI {
public:
    // The command is only recorded; OnCommand reads m_bEnabled after the update handlers have run.
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(const char*) override {}
    // Starts TRUE, so a command that no update handler touches counts as enabled.
    BOOL m_bEnabled = TRUE;
};

// The control a message to its parent is about, or null.
HWND NotifyingChild(HWND parent, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Each kind of message carries the control in a different place: lParam for commands, scrolls
    // and control colors, the NMHDR header for notifications, and the owner-draw structures for
    // drawing. Menu commands and accelerators have lParam 0, so they yield null.
    switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
        return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY:
        return lParam ? reinterpret_cast<NMHDR*>(lParam)->hwndFrom : nullptr;
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // An owner-drawn menu item has no control behind it, so it is not routed to a child.
        return dis && dis->CtlType != ODT_MENU ? dis->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // WM_MEASUREITEM carries no window handle, so the control is found by the id in wParam.
        return mis && mis->CtlType != ODT_MENU ? ::GetDlgItem(parent, static_cast<int>(wParam)) : nullptr;
    }
    default:
        // This range covers every WM_CTLCOLOR* message; each one carries the control's handle in
        // lParam.
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
            return reinterpret_cast<HWND>(lParam);
        return nullptr;
    }
}

}  // namespace

// The hook is in place only while a window that needs it is made: under Wine every call of a
// hook is three round trips to the server, and a hook left in place is called for every focus
// change, activation and window made by anyone in the thread.
void AfxHookWindowCreate(CWnd* pWnd)
{
    // Nested creations share one hook. Only the first call installs it, and only if none is in
    // place yet.
    if (t_windows.hookDepth++ == 0 && !t_windows.cbtHook)
        t_windows.cbtHook = ::SetWindowsHookExA(WH_CBT, CbtFilterHook, nullptr, ::GetCurrentThreadId());
    // The object the next HCBT_CREATEWND will take; the hook clears it once it has been used.
    t_windows.creating = pWnd;
}

void AfxUnhookWindowCreate()
{
    // Cleared even when the hook never fired, for example when CreateWindowExA failed early.
    // Otherwise the object would be bound to some later window of the thread.
    t_windows.creating = nullptr;
    // The depth check keeps an unbalanced call from driving the count below zero or removing a
    // hook another creation still needs.
    if (t_windows.hookDepth > 0 && --t_windows.hookDepth == 0 && t_windows.cbtHook) {
        ::UnhookWindowsHookEx(t_windows.cbtHook);
        t_windows.cbtHook = nullptr;
    }
}

// ---- Handle maps -------------------------------------------------------------------------

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Only the object that owns the window permanently destroys it. Temporary wrappers, and
    // objects whose handle is mapped to another object, leave the window alone.
    if (m_hWnd && !m_bTempObject && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    // Looks only in the calling thread's map, so a window made by another thread gives null here.
    auto it = t_windows.permanent.find(hWnd);
    return it == t_windows.permanent.end() ? nullptr : it->second;
}

// Tries the permanent object first, then an existing temporary one, and only then makes a new
// temporary wrapper. Asking twice for the same unattached handle returns the same wrapper until
// DeleteTempMap runs.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    if (CWnd* wnd = FromHandlePermanent(hWnd))
        return wnd;
    auto it = t_windows.temporary.find(hWnd);
    if (it != t_windows.temporary.end())
        return it->second;
    // A plain CWnd with no message map of its own; its messages are never routed to it, because
    // the window's procedure knows nothing of it.
    auto* wnd = new CWnd;
    wnd->m_hWnd = hWnd;
    wnd->m_bTempObject = true;
    t_windows.temporary[hWnd] = wnd;
    return wnd;
}

void CWnd::DeleteTempMap()
{
    // The map is emptied before any object is deleted. The loop walks a private copy, and
    // t_windows.temporary is already empty while it runs.
    std::unordered_map<HWND, CWnd*> temporary;
    temporary.swap(t_windows.temporary);
    for (auto& item : temporary) {
        // Clearing the handle first keeps ~CWnd from destroying a window the wrapper never owned.
        item.second->m_hWnd = nullptr;
        delete item.second;
    }
}

BOOL CWnd::Attach(HWND hWnd)
{
    // Fails on a null handle, on an object that already has a window, and on a handle another
    // object already owns.
    if (!hWnd || m_hWnd || FromHandlePermanent(hWnd))
        return FALSE;
    m_hWnd = hWnd;
    t_windows.permanent[hWnd] = this;
    // A temporary object of the same window would now be stale.
    auto it = t_windows.temporary.find(hWnd);
    if (it != t_windows.temporary.end()) {
        it->second->m_hWnd = nullptr;
        delete it->second;
        t_windows.temporary.erase(it);
    }
    return TRUE;
}

HWND CWnd::Detach()
{
    // The map entry is removed only if it points at this object, so a stale object cannot
    // unregister another's window. m_hWnd is cleared either way.
    HWND hWnd = m_hWnd;
    if (hWnd) {
        auto it = t_windows.permanent.find(hWnd);
        if (it != t_windows.permanent.end() && it->second == this)
            t_windows.permanent.erase(it);
    }
    m_hWnd = nullptr;
    return hWnd;
}

// ---- Creation and destruction ------------------------------------------------------------

const char* CWnd::DefaultClassName()
{
    // Registered once for this combination of style, cursor and brush; later calls find the class
    // already there. COLOR_WINDOW + 1 is the system's way of naming a system-color brush.
    return AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, AfxLoadSysCursor(IDC_ARROW),
                               reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // The default class is used only when the caller named none.
    if (!cs.lpszClass)
        cs.lpszClass = DefaultClassName();
    return TRUE;
}

BOOL CWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext)
{
    // Always adds WS_CHILD, so Create makes child windows only.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, void* lpParam)
{
    // Turns the rectangle into position and size. For example, {10, 20, 110, 70} gives x 10, y 20,
    // width 100 and height 50. The id travels in the menu parameter, which is where a child
    // window's id goes.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, void* lpParam)
{
    if (m_hWnd)
        return FALSE;  // one window per object
    CREATESTRUCTA cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = ::GetModuleHandleA(nullptr);
    cs.lpCreateParams = lpParam;
    // A refusal is treated as a destroyed window: PostNcDestroy runs so an object that frees
    // itself there still does so.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // A window of one of our own classes joins its object on its first message, in AfxWndProc;
    // any other (the system's controls) is caught by the creation hook.
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    // Our own class means registered in this module with AfxWndProc. A system control class fails
    // the second test, and an unknown class fails the lookup, so both go through the hook.
    const bool ownClass = ::GetClassInfoExA(cs.hInstance, cs.lpszClass, &wc) && wc.lpfnWndProc == &AfxWndProc;
    // The caller's pending object is saved and restored. A creation made inside another window's
    // first messages therefore does not lose the outer one.
    CWnd* const attaching = t_windows.attaching;
    if (ownClass)
        t_windows.attaching = this;
    else
        AfxHookWindowCreate(this);
    // PreCreateWindow may have changed any field of cs; the possibly changed values are the ones
    // used.
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x,
                                  cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // The pending object is restored, or the hook released, whether or not the window was made.
    if (ownClass)
        t_windows.attaching = attaching;
    else
        AfxUnhookWindowCreate();
    // A window refused in WM_CREATE was destroyed and detached on the way.
    return hWnd != nullptr && m_hWnd == hWnd;
}

// Returns FALSE with no window. Otherwise it returns the system's result.
BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // A window this object does not own is destroyed, but its WM_NCDESTROY is handled by whoever
    // owns it, so nothing is detached here.
    if (m_bTempObject || FromHandlePermanent(m_hWnd) != this)
        return ::DestroyWindow(m_hWnd);
    HWND hWnd = m_hWnd;
    // For an owned window, WM_NCDESTROY in CallWndProc already unsubclasses, detaches and calls
    // PostNcDestroy during this call.
    BOOL result = ::DestroyWindow(hWnd);
    // A window of another thread cannot be destroyed from here; the object lets go of it.
    if (m_hWnd == hWnd && !::IsWindow(hWnd))
        Detach();
    return result;
}

// Called after the window has been let go at WM_NCDESTROY, and when PreCreateWindow refuses.
// Nothing in this file touches the object after it, so an override may delete the object.
void CWnd::PostNcDestroy() {}

// ---- Subclassing -------------------------------------------------------------------------

void CWnd::PreSubclassWindow() {}

WNDPROC* CWnd::GetSuperWndProcAddr()
{
    // The slot holding the procedure that was replaced. DefWindowProc calls through it and
    // UnsubclassWindow puts it back.
    return &m_pfnSuper;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // Fails, changing nothing, if the object already has a window or the handle is already owned.
    if (!Attach(hWnd))
        return FALSE;
    // Runs after Attach and before the procedure is swapped, so it sees m_hWnd set but the old
    // procedure still in place.
    PreSubclassWindow();
    // A window of our own classes already has the procedure: setting it is a round trip.
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) == &AfxWndProc)
        return TRUE;
    auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // If AfxWndProc were stored as its own predecessor, DefWindowProc would call back into
    // AfxWndProc without end.
    if (old != &AfxWndProc)
        *GetSuperWndProcAddr() = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    // A null parent or a missing id gives FALSE without attaching anything.
    HWND control = pParent ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
    return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    if (!m_hWnd)
        return nullptr;
    WNDPROC* super = GetSuperWndProcAddr();
    // Windows of our own classes have no stored procedure and keep AfxWndProc; only a replaced
    // procedure is put back.
    if (*super) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*super));
        *super = nullptr;
    }
    return Detach();
}

// ---- The message path --------------------------------------------------------------------

namespace {

// The thread's state is reached once a message and handed on: MinGW keeps thread_local data in
// emulated storage, and every reach of it is a call that takes a lock and keeps the last error.
// Several a message were most of the framework's own cost of a tree's items inserted or deleted.
CWnd* PermanentWindow(WindowThreadState& state, HWND hWnd)
{
    auto it = state.permanent.find(hWnd);
    return it == state.permanent.end() ? nullptr : it->second;
}

// Makes this message current, runs the object's WindowProc, then puts the previous current message
// back. This nesting lets a handler that sends messages still call Default for its own message
// afterwards. The MSG time and point are left zero.
LRESULT CallWndProc(WindowThreadState& state, CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG saved = state.current;
    state.current = MSG{hWnd, message, wParam, lParam, 0, {0, 0}};
    LRESULT result = 0;
    try {
        result = pWnd->WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        // An exception must not cross the system's window procedure: a window refuses its
        // creation, any other message is answered 0, and the user sees why.
        result = message == WM_CREATE ? -1 : 0;
        CString text = e->GetErrorText();
        // The text is copied before the exception is freed, and the box is shown afterwards, so
        // the message loop the box runs never sees the exception still alive.
        e->Delete();
        if (!text.IsEmpty())
            AfxMessageBox(text, MB_ICONEXCLAMATION);
    }
    // Only the object that owns the window permanently lets it go. A call for another object,
    // through AfxCallWndProc, leaves ownership alone.
    if (message == WM_NCDESTROY && PermanentWindow(state, hWnd) == pWnd) {
        // The window is gone: hand it back to its own procedure, let go, then the last hook.
        pWnd->UnsubclassWindow();
        // Last on purpose, after Detach: PostNcDestroy may delete the object, and only the thread
        // state is touched after it.
        pWnd->PostNcDestroy();
    }
    state.current = saved;
    return result;
}

}  // namespace

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowThreadState& state = t_windows;
    // The thread state is reached once here and handed down, rather than read again in each
    // helper.
    CWnd* wnd = PermanentWindow(state, hWnd);
    if (!wnd) {
        // The first message of a window CreateEx is making of one of our classes.
        wnd = state.attaching;
        // A window of our classes with no object waiting, such as one made directly with
        // CreateWindowExA, gets the system's default handling.
        if (!wnd)
            return ::DefWindowProcA(hWnd, message, wParam, lParam);
        // Cleared before subclassing, so a window created during the first message does not take
        // the same object.
        state.attaching = nullptr;
        // Whichever message comes first, it and every later one then reach the object through
        // CallWndProc.
        wnd->SubclassWindow(hWnd);
    }
    return CallWndProc(state, wnd, hWnd, message, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Delivers a message straight to an object without the system queue or window procedure.
    // SendToDescendants uses it for attached windows.
    return CallWndProc(t_windows, pWnd, hWnd, message, wParam, lParam);
}

const MSG* CWnd::GetCurrentMessage()
{
    // Points into the thread state. Its contents change as messages nest, so it describes the
    // current handler's message only while that handler runs.
    return &t_windows.current;
}

LRESULT CWnd::Default()
{
    // Uses the message being handled, not any arguments a handler may have changed. OnPaint
    // calling Default passes the original WM_PAINT on.
    const MSG& msg = t_windows.current;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed control goes back to its own procedure; a window of our classes goes to the
    // system's default.
    WNDPROC super = *GetSuperWndProcAddr();
    if (super)
        return ::CallWindowProcA(super, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Anything the message map leaves unhandled falls to the default procedure with the arguments
    // as received.
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT ignored = 0;
    // Callers may pass null when they do not need the result.
    if (!pResult)
        pResult = &ignored;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 0;
        return TRUE;
    }
    // A notification with no header is reported unhandled, so it falls to the default procedure.
    if (message == WM_NOTIFY)
        return lParam && OnNotify(wParam, lParam, pResult);

    // A control sees what it told its parent first.
    if (RouteChildMessage(message, wParam, lParam, pResult))
        return TRUE;

    UINT lookup = message;
    int code = 0;
    // All control-color messages share one map entry, told apart by code. For example,
    // WM_CTLCOLORSTATIC gives code 0x138 - 0x132 = 6.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        lookup = WM_CTLCOLOR;
        code = static_cast<int>(message - WM_CTLCOLORMSGBOX);
    } else if (message == WM_REFLECT_BASE + WM_CTLCOLOR) {
        // ReflectChildNotify puts the code in lParam for the reflected form, so the lookup keeps
        // the reflected id.
        code = static_cast<int>(lParam);
    }
    const MsgMapEntry* entry = FindMessageEntry(lookup);
    if (!entry)
        return FALSE;
    MsgMapCall call{lookup, wParam, lParam, 0, code, nullptr, 0};
    // A handler that returns FALSE counts as unhandled, and WindowProc then calls the default
    // procedure.
    if (!entry->handler(this, call))
        return FALSE;
    *pResult = call.result;
    return TRUE;
}

BOOL CWnd::RouteChildMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    HWND child = NotifyingChild(m_hWnd, message, wParam, lParam);
    // A message naming no control, or naming this window itself, is not routed.
    if (!child || child == m_hWnd)
        return FALSE;
    // Only controls with a permanent object are asked. Foreign and temporary ones never see the
    // message.
    CWnd* control = FromHandlePermanent(child);
    return control && control->OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // For a control the high word is its notification code. For a menu it is 0 and for an
    // accelerator 1.
    UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    if (control) {
        LRESULT result = 0;
        if (RouteChildMessage(WM_COMMAND, wParam, lParam, &result))
            return TRUE;
        // A control command with id 0 that its control did not take is left to the default
        // procedure.
        if (id == 0)
            return FALSE;
    } else {
        // A menu item or accelerator of a disabled command does nothing.
        CTestCmdUI state;
        state.m_nID = id;
        // Update handlers run first, against a CTestCmdUI that only records Enable.
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        // Menu and accelerator commands both become CN_COMMAND, whatever their high word was.
        code = CN_COMMAND;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    // The control gets the first chance, as RouteChildMessage does for other messages.
    if (header->hwndFrom && RouteChildMessage(WM_NOTIFY, 0, lParam, pResult))
        return TRUE;
    AFX_NOTIFY notify{pResult, header};
    // The notification code goes in the low word and WM_NOTIFY in the high word, which keeps them
    // apart from command codes. For example, idFrom 100 with code NM_CLICK looks up id 100 with
    // MAKELONG(NM_CLICK, WM_NOTIFY).
    return OnCmdMsg(static_cast<UINT>(header->idFrom), MAKELONG(header->code, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // By default a control hands its parent's message back to its own maps as a reflected message.
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND)
        return OnCmdMsg(0, MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr);
    if (message == WM_NOTIFY) {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        AFX_NOTIFY notify{pResult, header};
        return OnCmdMsg(0, MAKELONG(header->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
    }
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        return OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, wParam, message - WM_CTLCOLORMSGBOX, pResult);
    // Any other message is looked up in the map as WM_REFLECT_BASE plus its own id.
    return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* child = FromHandlePermanent(hWndChild);
    // Fails when the child has no permanent object.
    return child && child->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    // Reads the message currently being handled, so this is meaningful only from inside the
    // parent's handler for that message.
    const MSG& msg = t_windows.current;
    LRESULT ignored = 0;
    return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult ? pResult : &ignored);
}

BOOL CWnd::PreTranslateMessage(MSG* pMsg)
{
    // Tooltips are the only filtering done here, and that filter never consumes the message.
    return FilterToolTipMessage(pMsg);
}

// ---- Messages and family -----------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

namespace {

void SendToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    // GetTopWindow gives the first child in Z order; GW_HWNDNEXT walks its siblings.
    for (HWND child = ::GetTopWindow(hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            // With bOnlyPerm, only attached windows are reached, by direct call, so unattached
            // children get nothing.
            if (CWnd* wnd = CWnd::FromHandlePermanent(child))
                AfxCallWndProc(wnd, child, message, wParam, lParam);
        } else {
            ::SendMessageA(child, message, wParam, lParam);
        }
        // Depth first: a child's own children are reached before its next sibling.
        if (bDeep && ::GetTopWindow(child))
            SendToDescendants(child, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

}  // namespace

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) const
{
    SendToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

CWnd* CWnd::GetParent() const
{
    // The result may be a temporary object, valid only until the temporary map is cleared.
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    return FromHandle(::SetParent(m_hWnd, pWndNewParent ? pWndNewParent->m_hWnd : nullptr));
}

CWnd* CWnd::GetOwner() const
{
    // An owner set with SetOwner takes precedence over the window's parent.
    if (m_hWndOwner)
        return FromHandle(m_hWndOwner);
    return GetParent();
}

void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    // Only the handle is stored; the system's owner of the window is not changed.
    m_hWndOwner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const
{
    if (!m_hWnd)
        return nullptr;
    HWND top = m_hWnd;
    // The parent of a child window, the owner of a top-level one.
    for (HWND up = ::GetParent(top); up; up = ::GetParent(top))
        top = up;
    return FromHandle(top);
}

CWnd* CWnd::GetTopLevelOwner() const
{
    if (!m_hWnd)
        return nullptr;
    HWND top = m_hWnd;
    // Follows owners rather than parents; the last window with no owner is the result.
    for (HWND up = ::GetWindow(top, GW_OWNER); up; up = ::GetWindow(top, GW_OWNER))
        top = up;
    return FromHandle(top);
}

CFrameWnd* CWnd::GetParentFrame() const
{
    // Found by name, so that windows need not know the frame classes built on them.
    const CRuntimeClass* frameClass = CRuntimeClass::FromName("CFrameWnd");
    if (!frameClass || !m_hWnd)
        return nullptr;
    // Starts at the parent, so a frame asking for its own frame gets an enclosing one, never
    // itself.
    for (HWND up = ::GetParent(m_hWnd); up; up = ::GetParent(up)) {
        CWnd* wnd = FromHandlePermanent(up);
        if (wnd && wnd->IsKindOf(frameClass))
            return reinterpret_cast<CFrameWnd*>(wnd);
    }
    return nullptr;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    // The result may be a temporary object, valid only until the temporary map is cleared.
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

void CWnd::GetDlgItem(int nID, HWND* phWnd) const
{
    *phWnd = ::GetDlgItem(m_hWnd, nID);
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

int CWnd::SetDlgCtrlID(int nID)
{
    // Returns the previous id.
    return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, nID));
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    return FromHandle(::GetWindow(m_hWnd, nCmd));
}

CWnd* CWnd::ChildWindowFromPoint(POINT point) const
{
    return FromHandle(::ChildWindowFromPoint(m_hWnd, point));
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd);
}

BOOL CWnd::IsTopParentActive() const
{
    CWnd* top = GetTopLevelParent();
    // The top window counts as active when the foreground window is its last active popup, which
    // is the top window itself when it has no popup.
    return top && ::GetForegroundWindow() == ::GetLastActivePopup(top->m_hWnd);
}

// Each of these wraps the handle through FromHandle, so an unattached window comes back as a
// short-lived temporary object.
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* CWnd::WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }

// ---- State and geometry ------------------------------------------------------------------

BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }

namespace {

BOOL ModifyLong(HWND hWnd, int index, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD style = static_cast<DWORD>(::GetWindowLongA(hWnd, index));
    // For example, style 0x50000000 with 0x10000000 removed and nothing added gives 0x40000000.
    DWORD changed = (style & ~dwRemove) | dwAdd;
    // An unchanged value returns FALSE and skips SetWindowPos.
    if (style == changed)
        return FALSE;
    ::SetWindowLongA(hWnd, index, static_cast<LONG>(changed));
    // Extra flags such as SWP_FRAMECHANGED are applied with no move, resize, Z-order change or
    // activation.
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, lpPoint, nCount);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
{
    return ::GetWindowPlacement(m_hWnd, lpwndpl);
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
{
    return ::SetWindowPlacement(m_hWnd, lpwndpl);
}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    DWORD exStyle = GetExStyle();
    // For adjustBorder, the client edge is left out of the calculation.
    if (nAdjustType == adjustBorder)
        exStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, exStyle);
}

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags,
                          LPRECT lpRectParam, LPCRECT lpRectClient, BOOL bStretch)
{
    AFX_SIZEPARENTPARAMS layout{};
    layout.bStretch = bStretch;
    // A query collects sizes without moving anything: with no deferral handle, AfxRepositionWindow
    // returns at once. 8 is only the starting capacity of the deferral.
    layout.hDWP = (nFlags & reposQuery) ? nullptr : ::BeginDeferWindowPos(8);
    if (lpRectClient)
        layout.rect = *lpRectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);

    // Only our own windows understand the layout message; foreign children are left alone.
    CWnd* leftOver = nullptr;
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
        const UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        CWnd* wnd = FromHandlePermanent(child);
        // The left-over window is taken through FromHandle, so even a foreign window is placed.
        if (id == nIDLeftOver)
            leftOver = FromHandle(child);
        else if (wnd && id >= nIDFirst && id <= nIDLast)
            ::SendMessageA(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }

    if (nFlags & reposQuery) {
        // A stretched query returns the remaining rectangle; otherwise it returns the bars' total
        // size, anchored at 0,0.
        if (lpRectParam) {
            if (bStretch)
                *lpRectParam = layout.rect;
            else
                ::SetRect(lpRectParam, 0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy);
        }
        return;
    }
    // With reposExtra, lpRectParam holds margins. For example, {0, 0, 200, 100} with margins {4,
    // 2, 4, 2} becomes {4, 2, 196, 98}.
    if ((nFlags & reposExtra) && lpRectParam) {
        layout.rect.left += lpRectParam->left;
        layout.rect.top += lpRectParam->top;
        layout.rect.right -= lpRectParam->right;
        layout.rect.bottom -= lpRectParam->bottom;
    }
    if (leftOver) {
        RECT rect = layout.rect;
        // The client area left over is grown by the window's own frame before it is moved.
        leftOver->CalcWindowRect(&rect);
        AfxRepositionWindow(&layout, leftOver->m_hWnd, &rect);
    }
    // A failed deferral has already moved nothing; the next layout pass tries again.
    if (layout.hDWP)
        ::EndDeferWindowPos(layout.hDWP);
}

void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect)
{
    // A null layout means move now. A layout with no deferral handle, from a query or a failed
    // deferral, moves nothing.
    if (!hWnd || (lpLayout && !lpLayout->hDWP))
        return;
    RECT old;
    ::GetWindowRect(hWnd, &old);
    ::MapWindowPoints(nullptr, ::GetParent(hWnd), reinterpret_cast<POINT*>(&old), 2);
    // A window already in place is not queued, so it is not repainted.
    if (::EqualRect(&old, lpRect))
        return;
    const int cx = lpRect->right - lpRect->left;
    const int cy = lpRect->bottom - lpRect->top;
    // Erased by the paint after the layout, not once per moved window.
    const UINT flags = SWP_NOACTIVATE | SWP_NOZORDER | SWP_DEFERERASE;
    if (lpLayout)
        lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, hWnd, nullptr, lpRect->left, lpRect->top, cx, cy, flags);
    else
        ::SetWindowPos(hWnd, nullptr, lpRect->left, lpRect->top, cx, cy, flags);
}

// ---- Text, painting, timers, dialog items ------------------------------------------------

void CWnd::SetWindowText(const char* lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
int CWnd::GetWindowText(char* buf, int nMaxCount) const { return ::GetWindowTextA(m_hWnd, buf, nMaxCount); }
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }

void CWnd::GetWindowText(CString& rString) const
{
    // One extra character for the terminator. ReleaseBuffer takes the count actually copied, since
    // the text may change between the two calls.
    int length = ::GetWindowTextLengthA(m_hWnd);
    char* buf = rString.GetBuffer(length + 1);
    int got = ::GetWindowTextA(m_hWnd, buf, length + 1);
    rString.ReleaseBuffer(got);
}

void CWnd::SetFont(HFONT hFont, BOOL bRedraw) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), bRedraw); }
HFONT CWnd::GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, HRGN hrgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
HMENU CWnd::GetMenu() const { return ::GetMenu(m_hWnd); }
BOOL CWnd::SetMenu(HMENU hMenu) { return ::SetMenu(m_hWnd, hMenu); }
void CWnd::SetDlgItemText(int nID, const char* lpszString) { ::SetDlgItemTextA(m_hWnd, nID, lpszString); }

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    HWND item = ::GetDlgItem(m_hWnd, nID);
    // Emptied first, so a missing item leaves an empty string and returns 0.
    rString.Empty();
    if (!item)
        return 0;
    // The item may be wrapped by a temporary object.
    FromHandle(item)->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}

int CWnd::MessageBox(const char* lpszText, const char* lpszCaption, UINT nType)
{
    return ::MessageBoxA(m_hWnd, lpszText, lpszCaption, nType);
}

// ---- Tooltips ----------------------------------------------------------------------------

namespace {

void RemoveTool()
{
    if (t_windows.toolTip && t_windows.toolWindow) {
        TTTOOLINFOA ti{};
        ti.cbSize = sizeof(ti);
        ti.hwnd = t_windows.toolWindow;
        ti.uId = t_windows.toolId;
        ::SendMessageA(t_windows.toolTip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    }
    // Cleared even with no control, so the next hit registers its tool afresh.
    t_windows.toolWindow = nullptr;
    t_windows.toolId = 0;
}

// The control is made when the mouse first moves over a window, not when bars enable tooltips
// as they are made: a window of its own costs a program's start-up dearly under Wine.
HWND EnsureToolTip()
{
    if (!t_windows.toolTip) {
        // ICC_WIN95_CLASSES includes the tooltip class.
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&icc);
        t_windows.toolTip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                              nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    }
    return t_windows.toolTip;
}

}  // namespace

// Enabling only sets a flag for the whole thread. The control is made by the first mouse move
// FilterToolTipMessage sees.
BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    if (!bEnable) {
        CancelToolTips();
        return TRUE;
    }
    t_windows.toolTipsEnabled = true;
    return TRUE;
}

void CWnd::CancelToolTips(BOOL)
{
    // TTM_POP hides a tip being shown. Dropping the tool makes the next move register one again.
    if (t_windows.toolTip)
        ::SendMessageA(t_windows.toolTip, TTM_POP, 0, 0);
    RemoveTool();
}

INT_PTR CWnd::OnToolHitTest(POINT point, TOOLINFOA_T* pTI) const
{
    // The child control under the point, its text asked for when shown.
    HWND child = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
    // No child, or a point on this window itself, gives -1, meaning no tool.
    if (!child || child == m_hWnd)
        return -1;
    if (pTI) {
        pTI->hwnd = m_hWnd;
        pTI->uId = reinterpret_cast<UINT_PTR>(child);
        // With TTF_IDISHWND the id is the child's handle, and the tooltip uses that window's area
        // as the tool.
        pTI->uFlags |= TTF_IDISHWND;
        // The text is asked for through the tooltip's display-info notification when the tip is
        // shown.
        pTI->lpszText = LPSTR_TEXTCALLBACKA;
    }
    // The child's control id is the result; FilterToolTipMessage takes only -1 as a miss.
    return ::GetDlgCtrlID(child);
}

BOOL CWnd::FilterToolTipMessage(MSG* pMsg)
{
    // The tooltip control is made here on the first qualifying mouse move.
    if (!t_windows.toolTipsEnabled || pMsg->message != WM_MOUSEMOVE || !EnsureToolTip())
        return FALSE;
    // Asks the window under the cursor, then its parents, for the tool there.
    POINT screen = pMsg->pt;
    TTTOOLINFOA ti{};
    ti.cbSize = sizeof(ti);
    INT_PTR hit = -1;
    // The walk climbs while the window is a child and stops after the first top-level window.
    // Unattached windows are skipped, but the walk still continues to their parents.
    for (HWND h = pMsg->hwnd; h && hit == -1; h = (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD) ? ::GetParent(h) : nullptr) {
        CWnd* wnd = FromHandlePermanent(h);
        if (!wnd)
            continue;
        POINT client = screen;
        ::ScreenToClient(h, &client);
        // Reset before each try, so fields a miss left behind do not reach the next window's hit
        // test.
        std::memset(&ti, 0, sizeof(ti));
        ti.cbSize = sizeof(ti);
        hit = wnd->OnToolHitTest(client, &ti);
    }
    if (hit == -1) {
        RemoveTool();
        return FALSE;
    }
    // Moves over the same tool only relay the event. The tool is re-registered only when the
    // window or id changes.
    if (ti.hwnd != t_windows.toolWindow || ti.uId != t_windows.toolId) {
        RemoveTool();
        // A tool that is not a window and has an empty rectangle covers the whole client area.
        if (!(ti.uFlags & TTF_IDISHWND) && ::IsRectEmpty(&ti.rect))
            ::GetClientRect(ti.hwnd, &ti.rect);
        // TTF_TRANSPARENT lets mouse messages over the tip pass to the window beneath it.
        ti.uFlags |= TTF_TRANSPARENT;
        ::SendMessageA(t_windows.toolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        t_windows.toolWindow = ti.hwnd;
        t_windows.toolId = ti.uId;
    }
    // The control keeps its own copy; a text the hit test allocated is the framework's to free.
    if (ti.lpszText && ti.lpszText != LPSTR_TEXTCALLBACKA)
        std::free(ti.lpszText);
    ::SendMessageA(t_windows.toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(pMsg));
    // Always FALSE, so the mouse move is still dispatched as usual.
    return FALSE;
}

HWND AfxGetToolTipWindow()
{
    // Enabled: the control is made if needed. Otherwise the existing control is returned, or null.
    return t_windows.toolTipsEnabled ? EnsureToolTip() : t_windows.toolTip;
}

// ---- Window classes ----------------------------------------------------------------------

BOOL AfxRegisterClass(WNDCLASSA* lpWndClass)
{
    WNDCLASSA existing{};
    // A class already registered counts as success, and the existing class keeps its own
    // attributes.
    if (::GetClassInfoA(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing))
        return TRUE;
    return ::RegisterClassA(lpWndClass) != 0;
}

HCURSOR AfxLoadSysCursor(LPCSTR lpszCursor)
{
    // The standard ids lie between IDC_ARROW (32512) and IDC_PERSON (32672). A plain table of
    // atomics: nothing to destroy at exit, when windows may still be made or asked for classes.
    constexpr ULONG_PTR kFirst = 32512, kLast = 32672;
    static std::atomic<HCURSOR> loaded[kLast - kFirst + 1];
    const auto id = reinterpret_cast<ULONG_PTR>(lpszCursor);
    // Cursors given as names are pointers, far above this range, and are loaded on each call.
    if (id < kFirst || id > kLast)
        return ::LoadCursorA(nullptr, lpszCursor);
    std::atomic<HCURSOR>& slot = loaded[id - kFirst];
    // Two threads may both load the same cursor; at worst it is loaded twice and the slot ends up
    // holding a handle of that cursor.
    HCURSOR cursor = slot.load(std::memory_order_acquire);
    if (!cursor) {
        cursor = ::LoadCursorA(nullptr, lpszCursor);
        slot.store(cursor, std::memory_order_release);
    }
    return cursor;
}

const char* AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::mutex lock;
    static std::set<std::string> names;  // node-based: the names' storage never moves
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    char name[96];
    // Every attribute goes into the name, so each combination gets its own class and a repeated
    // combination reuses it.
    std::snprintf(name, sizeof(name), "Tv:%p:%x:%p:%p:%p", static_cast<void*>(instance), nClassStyle,
                  static_cast<void*>(hCursor), static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    // The lock covers both the set and the registration, so two threads cannot register one name
    // at once.
    std::lock_guard<std::mutex> guard(lock);
    // insert returns the existing element for a known name. The returned pointer stays valid after
    // this call because set nodes never move.
    const std::string& stored = *names.insert(name).first;
    WNDCLASSA wc{};
    wc.style = nClassStyle;
    wc.lpfnWndProc = &AfxWndProc;  // unattached windows are passed on to DefWindowProcA
    wc.hInstance = instance;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = stored.c_str();
    // Null if registration fails.
    return AfxRegisterClass(&wc) ? stored.c_str() : nullptr;
}

// ---- Data exchange -----------------------------------------------------------------------

void CWnd::DoDataExchange(CDataExchange*) {}

// ---- Default handlers --------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCTA) { return static_cast<int>(Default()); }
// Each default handler ignores its arguments and passes the current message to Default, so values
// a handler changes do not reach the default procedure.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnSettingChange(UINT, const char*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }

HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT)
{
    // Reflection has already had its turn in OnWndMsg.
    return reinterpret_cast<HBRUSH>(Default());
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

// ---- Modal loops --------------------------------------------------------------------------

void CWnd::DismissModal(HWND hWndOwner, BOOL bOwnerWasEnabled)
{
    // The owner is re-enabled first, because a disabled window cannot be made active.
    if (bOwnerWasEnabled)
        ::EnableWindow(hWndOwner, TRUE);
    // The window is hidden and activation handed to its owner before destruction, so focus returns
    // to the owner rather than to some other window.
    if (m_hWnd) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        if (hWndOwner && ::GetActiveWindow() == m_hWnd)
            ::SetActiveWindow(hWndOwner);
        DestroyWindow();
    }
}

int CWnd::RunModalLoop()
{
    BOOL idle = TRUE;
    LONG idleCount = 0;
    // A hidden window is shown at the first idle moment, once the queued messages have been
    // handled.
    BOOL showPending = !(GetStyle() & WS_VISIBLE);
    CWinThread* thread = AfxGetThread();
    MSG local{};
    // The thread's own message slot is used, so its PreTranslateMessage and IsIdleMessage see the
    // message. A local one is used when there is no thread object.
    MSG* msg = thread ? &thread->m_msgCur : &local;
    while (ContinueModal()) {
        // While the queue is empty, WM_KICKIDLE is sent with a rising count. A handler answering 0
        // ends idle work until an idle-resetting message arrives.
        while (idle && ContinueModal() && !::PeekMessageA(msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (showPending) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showPending = FALSE;
            }
            // idleCount is 0, 1, 2… for the idle passes since the last such message.
            if (!SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++))
                idle = FALSE;
        }
        do {
            if (!ContinueModal())
                break;
            if (!::GetMessageA(msg, nullptr, 0, 0)) {
                // The application is ending: leave, and let the outer loop see the quit too.
                ::PostQuitMessage(static_cast<int>(msg->wParam));
                EndModalLoop(-1);
                break;
            }
            // A posted WM_KICKIDLE is never dispatched.
            BOOL translated = msg->message == WM_KICKIDLE ||
                              (thread ? thread->PreTranslateMessage(msg) : AfxPreTranslateWindows(msg));
            if (!translated) {
                ::TranslateMessage(msg);
                ::DispatchMessageA(msg);
            }
            // Without a thread object, every message restarts idle processing.
            if (!thread || thread->IsIdleMessage(msg)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (ContinueModal() && ::PeekMessageA(msg, nullptr, 0, 0, PM_NOREMOVE));
    }
    // The value set by EndModalLoop, or -1 after WM_QUIT.
    return m_nModalResult;
}

void CWnd::EndModalLoop(int nResult)
{
    // The result is always stored. The wake-up is posted only the first time the loop is ended.
    m_nModalResult = nResult;
    if (m_bContinueModal) {
        m_bContinueModal = FALSE;
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wakes the loop if it waits
    }
}

BOOL CWnd::ContinueModal()
{
    // Checked before each step of RunModalLoop, so an override can end the loop from any message.
    return m_bContinueModal;
}
