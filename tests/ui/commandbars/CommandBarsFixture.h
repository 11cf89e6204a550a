// A frame with command bars and one bar of buttons, recording what the bars send it, and helpers
// that pump messages and send real input.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxIds.h"
#include "CFrameWnd.h"
#include "CXTPCommandBar.h"
#include "CXTPCommandBars.h"
#include "CXTPControl.h"
#include "CXTPControls.h"
#include "CXTPFrameWndBase.h"
#include "CXTPHookManager.h"

// Command ids of the test frame.
enum {
    ID_PLAIN = 40001,     // handled by a command handler
    ID_NOTIFIED = 40002,  // the execute notification is answered
    ID_DISABLED = 40003,  // its update handler disables it
    ID_CHECKED = 40004,   // its update handler checks it
    ID_MANUAL = 40005,    // its update handler would disable it, but the control updates manually
    ID_UNHANDLED = 40006, // nobody handles it
    ID_REMOVING = 40007,  // its command removes its control
    ID_DROPDOWN = 40008   // the frame makes its toolbar button a drop-down (type 2)
};

// Serves every message waiting for the thread, and those they post.
inline void PumpPending()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Pumps the thread's messages for the time given.
inline void PumpFor(DWORD dwMilliseconds)
{
    DWORD dwEnd = ::GetTickCount() + dwMilliseconds;
    do {
        PumpPending();
        ::Sleep(5);
    } while (static_cast<LONG>(::GetTickCount() - dwEnd) < 0);
}

// Pumps until the condition holds or the time is up; the condition's last value. Real input and
// what it brings about come later on a loaded machine: the limit is generous, and a condition
// that holds ends the wait at once.
template <class F>
bool PumpUntil(F&& condition, DWORD dwMilliseconds = 10000)
{
    DWORD dwEnd = ::GetTickCount() + dwMilliseconds;
    while (!condition()) {
        if (static_cast<LONG>(::GetTickCount() - dwEnd) >= 0)
            return condition();
        PumpFor(10);
    }
    return true;
}

// Whether a window of this thread is in front, where real keys go, and the focus is hWnd's (any
// window's, or none, when null).
inline bool HasKeyboardFocus(HWND hWnd = nullptr)
{
    const HWND hFront = ::GetForegroundWindow();
    if (!hFront || ::GetWindowThreadProcessId(hFront, nullptr) != ::GetCurrentThreadId())
        return false;
    return !hWnd || ::GetFocus() == hWnd;
}

// Brings the window in front and pumps what waits, then until it is the active one there.
inline bool BringToFront(CWnd* pWnd)
{
    pWnd->SetForegroundWindow();
    PumpPending();
    const HWND hWnd = pWnd->GetSafeHwnd();
    return PumpUntil([hWnd] { return ::GetForegroundWindow() == hWnd && ::GetActiveWindow() == hWnd; });
}

// The last real input SendKey or SendMouse sent, as the message that shows it taken from the
// thread's queue: WM_KEYDOWN or WM_KEYUP with the key, or a mouse message (0: a move to where the
// pointer already was, which brings none). The serial counts the inputs sent.
struct SentInput {
    int nSerial = 0;
    UINT nMessage = 0;
    WPARAM vk = 0;
};
inline SentInput& LastInputSent()
{
    static SentInput s_last;
    return s_last;
}

// Real input: reaches the thread's mouse and keyboard hooks (posted messages do not under Wine).
// A key goes to the window in front, whoever's it is: one sent while another program's window is
// there would be lost to this test, so none is sent then.
inline void SendKey(WORD vk, BOOL bUp = FALSE)
{
    if (!HasKeyboardFocus()) {
        ADD_FAILURE() << "key " << vk << " not sent: no window of the test is in front";
        return;
    }
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    SentInput& last = LastInputSent();
    last = {last.nSerial + 1, static_cast<UINT>(bUp ? WM_KEYUP : WM_KEYDOWN), vk};
    ::SendInput(1, &input, sizeof(input));
}

// Mouse input at a screen point: a move there, then the button events given.
inline void SendMouse(POINT ptScreen, const std::vector<DWORD>& buttons)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN);
    const int cy = ::GetSystemMetrics(SM_CYSCREEN);
    std::vector<INPUT> inputs(buttons.size() + 1);
    DWORD dwFlags = MOUSEEVENTF_MOVE;
    auto button = buttons.begin();
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = (ptScreen.x * 65536 + cx / 2) / cx;
        input.mi.dy = (ptScreen.y * 65536 + cy / 2) / cy;
        input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | dwFlags;
        if (button != buttons.end())
            dwFlags = *button++;
    }
    UINT nMessage = 0;
    switch (inputs.back().mi.dwFlags & ~static_cast<DWORD>(MOUSEEVENTF_ABSOLUTE)) {
    case MOUSEEVENTF_LEFTDOWN: nMessage = WM_LBUTTONDOWN; break;
    case MOUSEEVENTF_LEFTUP: nMessage = WM_LBUTTONUP; break;
    case MOUSEEVENTF_RIGHTDOWN: nMessage = WM_RBUTTONDOWN; break;
    case MOUSEEVENTF_RIGHTUP: nMessage = WM_RBUTTONUP; break;
    default: {
        POINT ptNow = {};
        ::GetCursorPos(&ptNow);
        nMessage = ptNow.x == ptScreen.x && ptNow.y == ptScreen.y ? 0 : WM_MOUSEMOVE;
    }
    }
    SentInput& last = LastInputSent();
    last = {last.nSerial + 1, nMessage, 0};
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

inline void SendClick(POINT ptScreen)
{
    SendMouse(ptScreen, {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
}

// Whether the thread has taken an input message from its queue while this lives, seen by a thread
// hook of the test's own. Input arrives in the order it was sent, so what was sent before has
// arrived too. One of a kind at a time.
template <int idHook>
class InputTaken {
public:
    InputTaken(const InputTaken&) = delete;
    InputTaken& operator=(const InputTaken&) = delete;
    bool operator()() const { return s_bTaken; }

    // A message looked at without removing it counts too: a hook that swallows it then takes it
    // from the queue, and one that lets it pass leaves it to the same loop's removal, before any
    // timer or check of the test's.
    static bool Looked(int nCode) { return nCode == HC_ACTION || nCode == HC_NOREMOVE; }

protected:
    explicit InputTaken(HOOKPROC pfnHook)
    {
        s_bTaken = false;
        m_hHook = ::SetWindowsHookExA(idHook, pfnHook, nullptr, ::GetCurrentThreadId());
    }
    ~InputTaken() { ::UnhookWindowsHookEx(m_hHook); }

    static inline bool s_bTaken = false;

private:
    HHOOK m_hHook = nullptr;
};

// The release of the key (the bars' keyboard hook, which may be called first, swallows only
// presses).
class KeyTaken : public InputTaken<WH_KEYBOARD> {
public:
    explicit KeyTaken(WORD vk) : InputTaken(Hook) { s_vk = vk; }

private:
    static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        if (Looked(nCode) && wParam == s_vk && (lParam & 0x80000000))
            s_bTaken = true;
        return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    }

    static inline WPARAM s_vk = 0;
};

// A mouse message of the kind (a double click counts as its press, a non-client message as the
// client one). Set after the bars' mouse hook, the hook is called first and sees the messages that
// one swallows.
class MouseTaken : public InputTaken<WH_MOUSE> {
public:
    explicit MouseTaken(UINT nMessage) : InputTaken((XTPHookManager(), Hook)) { s_nMessage = nMessage; }

private:
    static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        UINT nMessage = static_cast<UINT>(wParam);
        if (nMessage >= WM_NCMOUSEMOVE && nMessage <= WM_NCXBUTTONDBLCLK)
            nMessage += WM_MOUSEMOVE - WM_NCMOUSEMOVE;
        if (nMessage == WM_LBUTTONDBLCLK || nMessage == WM_RBUTTONDBLCLK || nMessage == WM_MBUTTONDBLCLK ||
            nMessage == WM_XBUTTONDBLCLK)
            nMessage -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
        if (Looked(nCode) && nMessage == s_nMessage)
            s_bTaken = true;
        return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    }

    static inline UINT s_nMessage = 0;
};

// Presses and releases the key; pumps until the thread has taken both.
inline bool PressKey(WORD vk)
{
    KeyTaken taken(vk);
    SendKey(vk);
    SendKey(vk, TRUE);
    return PumpUntil(taken);
}

// Clicks at the point; pumps until the thread has taken the press and the release.
inline bool ClickAt(POINT ptScreen)
{
    MouseTaken taken(WM_LBUTTONUP);
    SendClick(ptScreen);
    return PumpUntil(taken);
}

// Moves the pointer to the point; pumps until the thread has taken the move (a move to where the
// pointer is brings none).
inline bool MovePointer(POINT ptScreen)
{
    MouseTaken taken(WM_MOUSEMOVE);
    SendMouse(ptScreen, {});
    return LastInputSent().nMessage == 0 || PumpUntil(taken);
}

// The command bars with the bar makers' way in.
class TestCommandBars : public CXTPCommandBars {
    DECLARE_DYNCREATE(TestCommandBars)

public:
    void Append(CXTPCommandBar* pBar) { AppendBar(pBar); }
    // A document template value of the tests' choosing, when set.
    UINT m_nTemplate = 0;
    UINT GetActiveDocTemplate() override { return m_nTemplate ? m_nTemplate : CXTPCommandBars::GetActiveDocTemplate(); }
};

// A bar whose buttons sit in one row (or column), counting its paints.
class TestBar : public CXTPCommandBar {
public:
    int m_nPaints = 0;
    int m_nLayouts = 0;
    BOOL m_bLayoutAsksFrame = FALSE;  // its layout asks for the frame's, as a docked bar's does

    BOOL IsVisible() const override { return m_hWnd && IsWindowVisible(); }
    void SetBarPosition(XTPBarPosition position) { m_barPosition = position; }
    void SetBarType(int type) { m_barType = type; }

    void OnRecalcLayout() override
    {
        m_nLayouts++;
        if (m_bLayoutAsksFrame && GetCommandBars())
            GetCommandBars()->RecalcFrameLayout();
        if (!m_hWnd)
            return;
        const BOOL bVertical = IsVerticalPosition();
        std::vector<XTPControlLayout> records(static_cast<size_t>(GetControlCount()));
        for (int i = 0; i < GetControlCount(); i++) {
            CXTPControl* pControl = GetControl(i);
            records[static_cast<size_t>(i)].nWidth = 60;
            records[static_cast<size_t>(i)].nHeight = 22;
            records[static_cast<size_t>(i)].bVisible = pControl->IsVisible();
            records[static_cast<size_t>(i)].bBeginGroup = pControl->GetBeginGroup();
        }
        CXTPControls::CalcControlsSize(records, bVertical);
        for (int i = 0; i < GetControlCount(); i++) {
            CRect rc = records[static_cast<size_t>(i)].rcControl;
            rc.OffsetRect(bVertical ? 62 : 2, 2);
            GetControl(i)->SetRect(rc);
        }
    }

    void DrawCommandBar(CDC* pDC) override
    {
        m_nPaints++;
        CXTPCommandBar::DrawCommandBar(pDC);
    }

    // The centre of a control, in client or screen coordinates.
    CPoint Centre(int nIndex, BOOL bScreen = FALSE) const
    {
        CPoint pt = GetControl(nIndex)->GetRect().CenterPoint();
        if (bScreen)
            ClientToScreen(&pt);
        return pt;
    }
};

// The frame: records status texts and the bars' notifications, answers some commands.
class TestFrame : public CXTPFrameWnd {
public:
    std::vector<UINT> m_arrCommands;   // WM_COMMAND ids, in order
    std::vector<UINT> m_arrNotified;   // execute notifications, in order
    std::vector<CString> m_arrStatus;  // status texts; "idle" for the idle text
    std::vector<WPARAM> m_arrSelected;  // controls told selected (null: the selection went), in order
    std::vector<WPARAM> m_arrTracking;  // bars told to have started tracking, in order
    NMXTPCONTROL m_lastRecord = {};
    int m_nNotifiedSel = -1;    // the combo's selection as its execute notification came
    int m_nComboSetting = -1;   // see OnUpdateNotified
    CXTPControl* m_pRemoveOnCommand = nullptr;
    BOOL m_bControlAliveInHandler = FALSE;
    int m_nLayouts = 0;

    TestCommandBars* Bars() { return static_cast<TestCommandBars*>(m_pCommandBars); }

    void RecalcLayout(BOOL bNotify = TRUE) override
    {
        m_nLayouts++;
        CXTPFrameWnd::RecalcLayout(bNotify);
    }

    void OnPlain() { m_arrCommands.push_back(ID_PLAIN); }
    void OnNotifiedCommand() { m_arrCommands.push_back(ID_NOTIFIED); }
    void OnUnhandledCommand() {}
    // The edit commands stand for a document view behind the bars.
    void OnEditCommand(UINT nID) { m_arrCommands.push_back(nID); }
    void OnRemoving();
    void OnNotified(NMHDR* pHeader, LRESULT* pResult);
    // A combo box of ID_NOTIFIED shows a setting of the program at each update, while its list is
    // closed (-1: none), as the IDE's platform box does.
    void OnUpdateNotified(CCmdUI* pCmdUI);
    void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    void OnUpdateManual(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    void OnUpdateEnabled(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam)
    {
        m_arrStatus.push_back(lParam ? CString(reinterpret_cast<const char*>(lParam))
                                     : CString(("#" + std::to_string(wParam)).c_str()));
        return 0;
    }
    LRESULT OnCreateControl(WPARAM, LPARAM lParam)
    {
        auto* pRequest = reinterpret_cast<XTP_CREATECONTROL*>(lParam);
        if (pRequest->nID != ID_DROPDOWN || !pRequest->bToolBar)
            return 0;
        pRequest->controlType = xtpControlPopup;
        return 1;
    }
    LRESULT OnControlSelected(WPARAM wParam, LPARAM /*lParam*/)
    {
        m_arrSelected.push_back(wParam);
        return 0;
    }
    LRESULT OnTrackingStarted(WPARAM wParam, LPARAM /*lParam*/)
    {
        m_arrTracking.push_back(wParam);
        return 0;
    }
    LRESULT OnPopMessageString(WPARAM wParam, LPARAM /*lParam*/)
    {
        m_arrStatus.push_back(wParam == AFX_IDS_IDLEMESSAGE ? CString("idle") : CString("?"));
        return 0;
    }

    DECLARE_MESSAGE_MAP()
};

// One frame with its command bars and a bar of buttons for a whole suite (top-level windows are
// slow to show under Wine); each test starts with fresh buttons.
class CommandBarsFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Buttons with the ids, in one row, laid out and painted.
    void SetButtons(std::initializer_list<int> ids);

    static TestFrame* frame;
    static TestBar* bar;
};
