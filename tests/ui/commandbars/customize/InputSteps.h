// Steps run one per timer tick while a modal loop holds the thread: they send real input and
// read the state between inputs.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

#include "../CommandBarsFixture.h"

class InputSteps {
public:
    // Steps that may wait: one that returns false runs again at the next tick.
    using Step = std::function<bool()>;

    explicit InputSteps(std::vector<std::function<void()>> steps, UINT nElapse = 60)
        : InputSteps(Waiting(std::move(steps)), nElapse)
    {
    }
    explicit InputSteps(std::vector<Step> steps, UINT nElapse = 60)
    {
        s_steps = std::move(steps);
        s_next = 0;
        s_awaited = SentInput();
        s_bTaken = true;
        // After the bars' mouse hook: called first, these see what that one swallows.
        XTPHookManager();
        m_hMouse = ::SetWindowsHookExA(WH_MOUSE, MouseHook, nullptr, ::GetCurrentThreadId());
        m_hKeyboard = ::SetWindowsHookExA(WH_KEYBOARD, KeyboardHook, nullptr, ::GetCurrentThreadId());
        m_nTimer = ::SetTimer(nullptr, 0, nElapse, Tick);
    }
    ~InputSteps()
    {
        ::KillTimer(nullptr, m_nTimer);
        ::UnhookWindowsHookEx(m_hMouse);
        ::UnhookWindowsHookEx(m_hKeyboard);
        s_steps.clear();
    }
    InputSteps(const InputSteps&) = delete;
    InputSteps& operator=(const InputSteps&) = delete;

    static bool Done() { return s_next >= s_steps.size() && s_bTaken; }

private:
    static std::vector<Step> Waiting(std::vector<std::function<void()>> steps)
    {
        std::vector<Step> waiting;
        for (auto& step : steps)
            waiting.push_back([step = std::move(step)]() {
                step();
                return true;
            });
        return waiting;
    }

    // A step that sent input is followed by the next only once the thread has taken the last of
    // it: a loaded machine delivers input late, and a step reads what the input before it did.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (!s_bTaken || s_next >= s_steps.size())
            return;
        const int nSerial = LastInputSent().nSerial;
        if (!s_steps[s_next]())
            return;
        s_next++;
        if (LastInputSent().nSerial != nSerial && LastInputSent().nMessage != 0) {
            s_awaited = LastInputSent();
            s_bTaken = false;
        }
    }

    static void Taken(UINT nMessage, WPARAM vk)
    {
        if (!s_bTaken && nMessage == s_awaited.nMessage && vk == s_awaited.vk)
            s_bTaken = true;
    }
    static LRESULT CALLBACK MouseHook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        if (KeyTaken::Looked(nCode)) {
            UINT nMessage = static_cast<UINT>(wParam);
            if (nMessage >= WM_NCMOUSEMOVE && nMessage <= WM_NCXBUTTONDBLCLK)
                nMessage += WM_MOUSEMOVE - WM_NCMOUSEMOVE;
            if (nMessage == WM_LBUTTONDBLCLK || nMessage == WM_RBUTTONDBLCLK)
                nMessage -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
            Taken(nMessage, 0);
        }
        return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    }
    static LRESULT CALLBACK KeyboardHook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        if (KeyTaken::Looked(nCode))
            Taken((lParam & 0x80000000) ? WM_KEYUP : WM_KEYDOWN, wParam);
        return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    }

    UINT_PTR m_nTimer = 0;
    HHOOK m_hMouse = nullptr;
    HHOOK m_hKeyboard = nullptr;
    static inline std::vector<Step> s_steps;
    static inline size_t s_next = 0;
    static inline SentInput s_awaited;
    static inline bool s_bTaken = true;
};
