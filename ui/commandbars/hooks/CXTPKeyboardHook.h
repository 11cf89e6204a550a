// The per-thread keyboard and call-window hooks that feed keys to tracking command bars and
// close their popups when the application loses activation.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "CXTPWindowHookSink.h"

class CXTPKeyboardHook {
public:
    CXTPKeyboardHook() = default;
    ~CXTPKeyboardHook();
    CXTPKeyboardHook(const CXTPKeyboardHook&) = delete;
    CXTPKeyboardHook& operator=(const CXTPKeyboardHook&) = delete;

    // Installs both hooks on the first sink.
    void Register(CXTPWindowHookSink* pSink);
    // Removes both hooks with the last sink.
    void Unregister(CXTPWindowHookSink* pSink);
    BOOL IsRegistered(const CXTPWindowHookSink* pSink) const;
    int GetSinkCount() const { return static_cast<int>(m_arrSinks.size()); }
    BOOL IsInstalled() const { return m_hHookKeyboard != nullptr && m_hHookCallWnd != nullptr; }

    // Offers a message to the sinks in registration order; the first nonzero answer, else 0.
    int OfferMessage(UINT nMessage, WPARAM wParam, LPARAM lParam);

    // Runs the work right after the hook has taken the key being offered, and swallows the
    // key's repeats and its release. A dialog the work opens so gets only keys pressed after it
    // opened (inside the hook the key is still the thread's next input). Outside the hook the
    // work runs at once.
    void RunAfterKey(std::function<void()> fnWork);

    // The key being offered to the sinks, 0 outside the hook.
    UINT GetOfferedKey() const { return m_nOfferedKey; }
    // The character the key being offered types (its character message), 0 for none or a
    // dead key, or outside the hook. Asked once of the layout, whichever sink asks.
    WCHAR GetOfferedKeyChar();

private:
    static LRESULT CALLBACK KeyboardProc(int nCode, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK CallWndProc(int nCode, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK WorkProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);
    void Unhook();
    int OfferKey(WPARAM wParam, LPARAM lParam);
    // TRUE when the key event is the held key's repeat or release, which is swallowed.
    BOOL TakeHeldKey(WPARAM wParam, LPARAM lParam);

    HHOOK m_hHookKeyboard = nullptr;
    HHOOK m_hHookCallWnd = nullptr;
    std::vector<CXTPWindowHookSink*> m_arrSinks;
    UINT m_nOfferedKey = 0;
    LPARAM m_lOfferedKeyData = 0;
    int m_nOfferedChar = -1;  // -1: not yet translated
    UINT m_nHeldKey = 0;  // the key that chose a command, to its release
    HWND m_hWndWork = nullptr;  // receives the posted work
    std::vector<std::function<void()>> m_arrDeferred;
};

// The calling thread's keyboard hook object, made on first use.
CXTPKeyboardHook* XTPKeyboardHook();
