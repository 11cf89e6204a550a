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

}  // namespace

CXTPKeyboardHook* XTPKeyboardHook()
{
    return g_keyboardHook.GetData();
}

CXTPKeyboardHook::~CXTPKeyboardHook()
{
    if (m_nDeferTimer)
        ::KillTimer(nullptr, m_nDeferTimer);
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
    m_arrDeferred.push_back(std::move(fnWork));
    m_nHeldKey = m_nOfferedKey;
    // A timer comes only when no input waits: by then the key's messages are taken.
    if (!m_nDeferTimer)
        m_nDeferTimer = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, RunDeferred);
}

void CALLBACK CXTPKeyboardHook::RunDeferred(HWND /*hWnd*/, UINT /*nMessage*/, UINT_PTR /*nTimer*/, DWORD /*dwTime*/)
{
    CXTPKeyboardHook* pThis = XTPKeyboardHook();
    if (pThis->m_nHeldKey && (::GetAsyncKeyState(static_cast<int>(pThis->m_nHeldKey)) & 0x8000))
        return;  // still held: its release is yet to come
    ::KillTimer(nullptr, pThis->m_nDeferTimer);
    pThis->m_nDeferTimer = 0;
    pThis->m_nHeldKey = 0;
    if (pThis->m_arrSinks.empty())
        pThis->Unhook();
    const std::vector<std::function<void()>> arrWork = std::move(pThis->m_arrDeferred);
    pThis->m_arrDeferred.clear();
    for (const auto& fnWork : arrWork)
        fnWork();
}

LRESULT CALLBACK CXTPKeyboardHook::KeyboardProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    CXTPKeyboardHook* pThis = XTPKeyboardHook();
    HHOOK hHook = pThis->m_hHookKeyboard;
    // The key that chose a command is the menu's to its release.
    if (nCode == HC_ACTION && pThis->m_nHeldKey && wParam == pThis->m_nHeldKey)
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
    m_nOfferedKey = static_cast<UINT>(wParam);
    const int nAnswer = OfferMessage(WM_KEYDOWN, wParam, lParam);
    m_nOfferedKey = nOuter;
    return nAnswer;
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
