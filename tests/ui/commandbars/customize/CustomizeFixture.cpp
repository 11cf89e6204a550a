// The customize tests' sheet runner and message-box answerer.
#include "CustomizeFixture.h"

#include <algorithm>

#include "CXTPHookManager.h"

namespace {

// State shared between RunSheet and the thread timer's callback, reset at the start and end of
// each run. nStep indexes the step being tried. bPlaced turns true after the first visible tick.
// bBusy keeps a tick from running while an earlier tick's step is still inside a call that pumps
// messages. bClosing stops all further ticks once the cancel is posted. dwStart holds the tick
// count for the 30 s limit.
struct SheetRun {
    CXTPCustomizeSheet* pSheet = nullptr;
    std::vector<SheetStep> steps;
    size_t nStep = 0;
    BOOL bPlaced = FALSE;
    BOOL bBusy = FALSE;
    BOOL bClosing = FALSE;
    DWORD dwStart = 0;
    BOOL bTimedOut = FALSE;
};
SheetRun g_run;

// Runs every 50 ms inside the sheet's modal loop, and only once the sheet window exists and is
// visible. The first such tick only moves the sheet. Each later tick calls the current step and
// moves on only when it returns true, so a step may be retried for many ticks.
void CALLBACK StepTimer(HWND, UINT, UINT_PTR, DWORD)
{
    CXTPCustomizeSheet* pSheet = g_run.pSheet;
    if (g_run.bBusy || g_run.bClosing || !pSheet || !pSheet->GetSafeHwnd() || !pSheet->IsWindowVisible())
        return;
    g_run.bBusy = TRUE;
    if (!g_run.bPlaced) {
        // Beside the frame, so that the bars stay reachable.
        pSheet->SetWindowPos(nullptr, 700, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        g_run.bPlaced = TRUE;
    } else if (g_run.nStep < g_run.steps.size()) {
        if (g_run.steps[g_run.nStep]())
            g_run.nStep++;
    }
    // The unsigned subtraction stays right across a tick-count wrap: a start of 4294967000 and a
    // now of 200 give 496 ms.
    if (g_run.nStep >= g_run.steps.size() || ::GetTickCount() - g_run.dwStart > 30000) {
        // A step that finishes on the same tick that passes 30 s still counts as done, because
        // nStep has already reached the size.
        g_run.bTimedOut = g_run.nStep < g_run.steps.size();
        g_run.bClosing = TRUE;
        // Ends any tracking under the bars' hook manager before the cancel is posted, so the
        // IDCANCEL reaches the sheet's loop and is not held by a tracking loop.
        XTPHookManager()->CancelTracking();
        pSheet->PostMessage(WM_COMMAND, IDCANCEL, 0);
    }
    g_run.bBusy = FALSE;
}

// Button ids waiting to be used, taken front first; boxes that show after the list is empty are
// left alone.
std::vector<int> g_answers;
std::vector<HWND> g_boxes;  // the boxes answered
HHOOK g_hCbt = nullptr;

// Thread-local CBT hook. On each activation it checks for the dialog class with a 0xFFFF static
// and keeps that static's text (cut at 511 characters). It also remembers the window and posts the
// next answer as a WM_COMMAND, so the box's own loop handles it after activation ends.
LRESULT CALLBACK CbtProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_ACTIVATE && !g_answers.empty()) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        char szClass[16] = "";
        ::GetClassNameA(hWnd, szClass, sizeof(szClass));
        // A message box: a dialog with a static text 0xFFFF.
        if (lstrcmpA(szClass, "#32770") == 0 && ::GetDlgItem(hWnd, 0xFFFF)) {
            char szText[512] = "";
            ::GetDlgItemTextA(hWnd, 0xFFFF, szText, sizeof(szText));
            CustomizeFixture::MessageBoxTexts().push_back(szText);
            g_boxes.push_back(hWnd);
            ::PostMessageA(hWnd, WM_COMMAND, static_cast<WPARAM>(g_answers.front()), 0);
            g_answers.erase(g_answers.begin());
        }
    }
    return ::CallNextHookEx(g_hCbt, nCode, wParam, lParam);
}

} // namespace

// A function-local static, so the texts outlive a single box and can be read after RunSheet
// returns; SetUp empties it for each test.
std::vector<CString>& CustomizeFixture::MessageBoxTexts()
{
    static std::vector<CString> s_texts;
    return s_texts;
}

void CustomizeFixture::SetUp()
{
    CommandBarsFixture::SetUp();
    MessageBoxTexts().clear();
}

void CustomizeFixture::TearDown()
{
    // Unhooked before the base teardown. Clearing the answers keeps one test's leftover answers
    // away from a later test's boxes.
    if (g_hCbt)
        ::UnhookWindowsHookEx(g_hCbt);
    g_hCbt = nullptr;
    g_answers.clear();
    CommandBarsFixture::TearDown();
}

// Installs the hook once per test on this thread only. A second call replaces the pending answers
// and forgets the answered boxes, while the texts keep adding up.
void CustomizeFixture::AnswerMessageBoxes(std::vector<int> answers)
{
    g_answers = std::move(answers);
    g_boxes.clear();
    if (!g_hCbt)
        g_hCbt = ::SetWindowsHookExA(WH_CBT, CbtProc, nullptr, ::GetCurrentThreadId());
}

// Done once at least one box was answered and every answered window is gone. If no box ever comes,
// this step never finishes, and RunSheet fails the test after 30 s.
SheetStep CustomizeFixture::MessageBoxesAnswered()
{
    return []() {
        return !g_boxes.empty() && std::none_of(g_boxes.begin(), g_boxes.end(), [](HWND hWnd) { return ::IsWindow(hWnd); });
    };
}

namespace {

// A step that sends once ready() holds, then waits until the thread has taken the message a
// Taken hook of the kind (KeyTaken, MouseTaken) watches for; the hook goes with the step's end.
template <class Taken, class Arg>
SheetStep SendUntilTaken(Arg arg, std::function<void()> send, std::function<bool()> ready = nullptr)
{
    // Shared so every copy of the std::function sees the same watcher; empty until input is sent.
    auto pTaken = std::make_shared<std::unique_ptr<Taken>>();
    return [pTaken, arg, send, ready]() {
        // First phase: wait for ready, create the watcher before sending so its hook is in place
        // for the input's first message. Second phase: poll the watcher; resetting it on success
        // removes its hook before the next step.
        if (!*pTaken) {
            if (ready && !ready())
                return false;
            *pTaken = std::make_unique<Taken>(arg);
            send();
            return false;
        }
        if (!(**pTaken)())
            return false;
        pTaken->reset();
        return true;
    };
}

} // namespace

SheetStep CustomizeFixture::MouseStep(std::function<CPoint()> where, std::vector<DWORD> buttons, UINT nTaken)
{
    return SendUntilTaken<MouseTaken>(nTaken, [where, buttons]() { SendMouse(where(), buttons); });
}

SheetStep CustomizeFixture::ClickStep(std::function<CPoint()> where)
{
    return MouseStep(std::move(where), {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}, WM_LBUTTONUP);
}

SheetStep CustomizeFixture::KeyStep(std::vector<WORD> keys, std::function<HWND()> target)
{
    // keys.front() is released last, because releases go in reverse, so its key-up is the final
    // message. For {VK_CONTROL, 'S'}: Ctrl down, S down, S up, Ctrl up, and the step waits for
    // Ctrl's release. An empty list is not allowed here.
    return SendUntilTaken<KeyTaken>(
        keys.front(),
        [keys]() {
            for (WORD vk : keys)
                SendKey(vk);
            for (auto it = keys.rbegin(); it != keys.rend(); ++it)
                SendKey(*it, TRUE);
        },
        [target]() { return HasKeyboardFocus(target ? target() : nullptr); });
}

INT_PTR CustomizeFixture::RunSheet(CXTPCustomizeSheet& sheet, std::vector<SheetStep> steps)
{
    g_run = SheetRun();
    g_run.pSheet = &sheet;
    g_run.steps = std::move(steps);
    g_run.dwStart = ::GetTickCount();
    // A thread timer with no window fires from whatever loop runs on this thread, here DoModal's.
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 50, StepTimer);
    const INT_PTR nResult = sheet.DoModal();
    ::KillTimer(nullptr, nTimer);
    EXPECT_FALSE(g_run.bTimedOut) << "step " << g_run.nStep << " of " << g_run.steps.size() << " never finished";
    // Cleared again so no pointer to the sheet, which is about to go out of scope, is kept.
    g_run = SheetRun();
    return nResult;
}
