// The per-thread keyboard hook: keys to tracking bars, Alt closes menus, deactivation closes popups.
#include "CXTPKeyboardHook.h"

#include <algorithm>

#include "AfxThreadLocal.h"
#include "CXTPHookManager.h"

namespace {

THREAD_LOCAL(CXTPKeyboardHook, g_keyboardHook)

const LPARAM kAltContext = 1 << 29;
const LPARAM kPreviousDown = 1 << 30;
const LPARAM kKeyUp = static_cast<LPARAM>(1u << 31);

// Posted to the hook's own window: the work waiting for the key runs.
const UINT kRunDeferred = WM_APP + 1;

}  // namespace

CXTPKeyboardHook* XTPKeyboardHook()
{
    return g_keyboardHook.GetData();
}

CXTPKeyboardHook::~CXTPKeyboardHook()
{
    if (m_hWndWork && ::IsWindow(m_hWndWork))
        ::DestroyWindow(m_hWndWork);
    Unhook();
}

void CXTPKeyboardHook::Unhook()
{
    if (m_hHookKeyboard)
        ::UnhookWindowsHookEx(m_hHookKeyboard);
    if (m_hHookCallWnd)
        ::UnhookWindowsHookEx(m_hHookCallWnd);
    m_hHookKeyboard = nullptr;
    m_hHookCallWnd = nullptr;
}

void CXTPKeyboardHook::Register(CXTPWindowHookSink* pSink)
{
    if (!m_hHookKeyboard)
        m_hHookKeyboard = ::SetWindowsHookExA(WH_KEYBOARD, KeyboardProc, nullptr, ::GetCurrentThreadId());
    if (!m_hHookCallWnd)
        m_hHookCallWnd = ::SetWindowsHookExA(WH_CALLWNDPROC, CallWndProc, nullptr, ::GetCurrentThreadId());
    if (!IsRegistered(pSink))
        m_arrSinks.push_back(pSink);
}

void CXTPKeyboardHook::Unregister(CXTPWindowHookSink* pSink)
{
    m_arrSinks.erase(std::remove(m_arrSinks.begin(), m_arrSinks.end(), pSink), m_arrSinks.end());
    // A key whose work waits still needs the hook to swallow its release.
    if (m_arrSinks.empty() && !m_nHeldKey)
        Unhook();
}

BOOL CXTPKeyboardHook::IsRegistered(const CXTPWindowHookSink* pSink) const
{
    return std::find(m_arrSinks.begin(), m_arrSinks.end(), pSink) != m_arrSinks.end();
}

int CXTPKeyboardHook::OfferMessage(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // A sink may leave while it handles the message: ask the ones registered now, while they stay.
    const std::vector<CXTPWindowHookSink*> arrSinks = m_arrSinks;
    for (CXTPWindowHookSink* pSink : arrSinks) {
        if (!IsRegistered(pSink))
            continue;
        LRESULT lResult = 0;
        WPARAM wp = wParam;
        LPARAM lp = lParam;
        if (int nAnswer = pSink->OnHookMessage(nullptr, nMessage, wp, lp, lResult))
            return nAnswer;
    }
    return 0;
}

void CXTPKeyboardHook::RunAfterKey(std::function<void()> fnWork)
{
    if (!m_nOfferedKey) {
        fnWork();
        return;
    }
    // Posted, the work comes right after the hook has taken the key, before the idle time
    // (whose updates could change what the work reads, a combo's selection) and whatever
    // the key's release does: its release or a lost one never holds the work back.
    if (!m_hWndWork || !::IsWindow(m_hWndWork)) {
        m_hWndWork = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        if (m_hWndWork)
            ::SetWindowLongPtrA(m_hWndWork, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WorkProc));
    }
    if (!m_hWndWork || !::PostMessageA(m_hWndWork, kRunDeferred, 0, 0)) {
        fnWork();
        return;
    }
    m_arrDeferred.push_back(std::move(fnWork));
    // A Unicode packet has no repeats, and Wine brings its release (if at all) as a press.
    if (m_nOfferedKey != VK_PACKET)
        m_nHeldKey = m_nOfferedKey;
}

LRESULT CALLBACK CXTPKeyboardHook::WorkProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage != kRunDeferred)
        return ::DefWindowProcA(hWnd, nMessage, wParam, lParam);
    CXTPKeyboardHook* pThis = XTPKeyboardHook();
    const std::vector<std::function<void()>> arrWork = std::move(pThis->m_arrDeferred);
    pThis->m_arrDeferred.clear();
    for (const auto& fnWork : arrWork)
        fnWork();
    return 0;
}

BOOL CXTPKeyboardHook::TakeHeldKey(WPARAM wParam, LPARAM lParam)
{
    if (!m_nHeldKey)
        return FALSE;
    const BOOL bOwn = wParam == m_nHeldKey;
    if (bOwn && !(lParam & kKeyUp) && (lParam & kPreviousDown))
        return TRUE;  // a repeat
    if (!bOwn && (lParam & kKeyUp))
        return FALSE;  // another key's release: the held one may still be down
    // Its release; or it is pressed anew, or another key is, and its release was lost (Wine
    // loses it when the key's code changes under it).
    m_nHeldKey = 0;
    if (m_arrSinks.empty())
        Unhook();
    return bOwn && (lParam & kKeyUp);
}

LRESULT CALLBACK CXTPKeyboardHook::KeyboardProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    CXTPKeyboardHook* pThis = XTPKeyboardHook();
    HHOOK hHook = pThis->m_hHookKeyboard;
    // The key that chose a command is the menu's to its release.
    if (nCode == HC_ACTION && pThis->TakeHeldKey(wParam, lParam))
        return 1;
    if (nCode == HC_ACTION && !pThis->m_arrSinks.empty() && !(lParam & kKeyUp)) {
        if (!(lParam & kAltContext)) {
            int nAnswer = pThis->OfferKey(wParam, lParam);
            if (nAnswer != 0 && nAnswer != 2)
                return 1;
        } else if (!XTPHookManager()->IsPopupTracked()) {
            if (wParam == VK_MENU) {
                if (!(lParam & kPreviousDown)) {
                    XTPHookManager()->CancelTracking();
                    return 1;
                }
            } else {
                int nAnswer = pThis->OfferKey(wParam, lParam);
                if (nAnswer != 0 && nAnswer != 2)
                    return 1;
            }
        }
    }
    return ::CallNextHookEx(hHook, nCode, wParam, lParam);
}

int CXTPKeyboardHook::OfferKey(WPARAM wParam, LPARAM lParam)
{
    const UINT nOuter = m_nOfferedKey;
    const LPARAM lOuterData = m_lOfferedKeyData;
    const int nOuterChar = m_nOfferedChar;
    m_nOfferedKey = static_cast<UINT>(wParam);
    m_lOfferedKeyData = lParam;
    m_nOfferedChar = -1;
    const int nAnswer = OfferMessage(WM_KEYDOWN, wParam, lParam);
    m_nOfferedKey = nOuter;
    m_lOfferedKeyData = lOuterData;
    m_nOfferedChar = nOuterChar;
    return nAnswer;
}

WCHAR CXTPKeyboardHook::GetOfferedKeyChar()
{
    if (!m_nOfferedKey)
        return 0;
    if (m_nOfferedChar == -1) {
        // Translated as the message loop would translate it, to the thread, and the characters
        // taken back at once: the letter is the one the focused window would get, a
        // Unicode packet's (an input method's, a typing tool's) too, whatever the key's code.
        m_nOfferedChar = 0;
        const MSG msg = {nullptr, static_cast<UINT>((m_lOfferedKeyData & kAltContext) ? WM_SYSKEYDOWN : WM_KEYDOWN),
                         m_nOfferedKey, m_lOfferedKeyData, 0, {0, 0}};
        ::TranslateMessage(&msg);
        MSG chars;
        while (::PeekMessageW(&chars, reinterpret_cast<HWND>(-1), WM_CHAR, WM_DEADCHAR, PM_REMOVE) ||
               ::PeekMessageW(&chars, reinterpret_cast<HWND>(-1), WM_SYSCHAR, WM_SYSDEADCHAR, PM_REMOVE)) {
            if ((chars.message == WM_CHAR || chars.message == WM_SYSCHAR) && m_nOfferedChar == 0)
                m_nOfferedChar = static_cast<WCHAR>(chars.wParam);
        }
    }
    return static_cast<WCHAR>(m_nOfferedChar);
}

LRESULT CALLBACK CXTPKeyboardHook::CallWndProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    CXTPKeyboardHook* pThis = XTPKeyboardHook();
    HHOOK hHook = pThis->m_hHookCallWnd;
    const CWPSTRUCT* pMsg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && pMsg->message == WM_ACTIVATEAPP && !pMsg->wParam)
        XTPHookManager()->CancelTracking();
    return ::CallNextHookEx(hHook, nCode, wParam, lParam);
}
