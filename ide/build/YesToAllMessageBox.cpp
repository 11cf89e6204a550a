// The message box with a fourth button: the system's box offers no "Yes to all", so one is put in
// as the box comes up, and its click ends the box.
#include "YesToAllMessageBox.h"

#include <windows.h>

#include <algorithm>

#include "CWinApp.h"
#include "ResourceIds.h"

namespace {
const char kOldProc[] = "TavrelinYesToAllProc";
// Posted at the box's activation: the box may still lay out its own buttons then (Wine does).
const UINT WM_ADD_YES_TO_ALL = WM_APP + 1;

thread_local HHOOK t_hook = nullptr;
thread_local const YesToAllLabels* t_labels = nullptr;

void AddYesToAll(HWND box);

LRESULT CALLBACK BoxProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto old = reinterpret_cast<WNDPROC>(::GetPropA(hWnd, kOldProc));
    if (message == WM_ADD_YES_TO_ALL) {
        AddYesToAll(hWnd);
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_INSERT_YES_TO_ALL) {
        ::EndDialog(hWnd, IDC_INSERT_YES_TO_ALL);
        return 0;
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        ::RemovePropA(hWnd, kOldProc);
    }
    return ::CallWindowProcA(old, hWnd, message, wParam, lParam);
}

RECT ChildRect(HWND parent, HWND child)
{
    RECT rect = {};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int TextWidth(HDC hDC, const char* text)
{
    RECT rect = {};
    ::DrawTextA(hDC, text, -1, &rect, DT_CALCRECT | DT_SINGLELINE);
    return rect.right - rect.left;
}

// Yes, Yes to all, No, Cancel in one row of equal buttons, spaced as the box spaced its own, the
// box widened about its centre where the row needs it.
void AddYesToAll(HWND box)
{
    const HWND yes = ::GetDlgItem(box, IDYES), no = ::GetDlgItem(box, IDNO), cancel = ::GetDlgItem(box, IDCANCEL);
    if (!yes || !no || !cancel || ::GetDlgItem(box, IDC_INSERT_YES_TO_ALL))
        return;
    const RECT yesRect = ChildRect(box, yes), noRect = ChildRect(box, no), cancelRect = ChildRect(box, cancel);
    const int gap = std::max<int>(noRect.left - yesRect.right, 4);
    const auto font = reinterpret_cast<HFONT>(::SendMessageA(yes, WM_GETFONT, 0, 0));

    // As wide as the widest label needs, with the room the box left beside its own labels.
    const HDC hDC = ::GetDC(box);
    const HGDIOBJ oldFont = ::SelectObject(hDC, font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
    int ownText = 0;
    for (const HWND button : {yes, no, cancel}) {
        char text[64] = {};
        ::GetWindowTextA(button, text, sizeof text);
        ownText = std::max(ownText, TextWidth(hDC, text));
    }
    int labelText = 0;
    for (const char* label : {t_labels->yes, t_labels->yesToAll, t_labels->no, t_labels->cancel})
        labelText = std::max(labelText, TextWidth(hDC, label));
    ::SelectObject(hDC, oldFont);
    ::ReleaseDC(box, hDC);
    ::SetWindowTextA(yes, t_labels->yes);
    ::SetWindowTextA(no, t_labels->no);
    ::SetWindowTextA(cancel, t_labels->cancel);
    const int oldWidth = yesRect.right - yesRect.left;
    const int width = std::max(oldWidth, labelText + (oldWidth - ownText));
    const int height = yesRect.bottom - yesRect.top;

    const HWND all = ::CreateWindowExA(0, "BUTTON", t_labels->yesToAll,
                                       WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, yesRect.top, width,
                                       height, box,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_INSERT_YES_TO_ALL)),
                                       ::GetModuleHandleA(nullptr), nullptr);
    if (!all)
        return;
    if (font)
        ::SendMessageA(all, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    RECT client = {};
    ::GetClientRect(box, &client);
    const int row = 4 * width + 3 * gap;
    const int margin = std::max<int>(std::min<int>(yesRect.left, client.right - cancelRect.right), gap);
    const int widen = std::max(0, row + 2 * margin - static_cast<int>(client.right));
    if (widen > 0) {
        RECT frame = {};
        ::GetWindowRect(box, &frame);
        ::SetWindowPos(box, nullptr, frame.left - widen / 2, frame.top, frame.right - frame.left + widen,
                       frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
        ::GetClientRect(box, &client);
    }
    int x = (client.right - row) / 2;
    // In the tab order after Yes.
    HWND after = nullptr;
    for (const HWND button : {yes, all, no, cancel}) {
        ::SetWindowPos(button, after, x, yesRect.top, width, height,
                       SWP_NOACTIVATE | (after ? 0 : SWP_NOZORDER));
        after = button;
        x += width + gap;
    }
}

// The box of the question, once: its buttons come when it has laid out its own.
LRESULT CALLBACK ActivateHook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto box = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE && ::GetDlgItem(box, IDYES) && ::GetDlgItem(box, IDNO) && ::GetDlgItem(box, IDCANCEL) &&
        !::GetPropA(box, kOldProc)) {
        ::SetPropA(box, kOldProc,
                   reinterpret_cast<HANDLE>(
                       ::SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BoxProc))));
        ::PostMessageA(box, WM_ADD_YES_TO_ALL, 0, 0);
    }
    return ::CallNextHookEx(t_hook, code, wParam, lParam);
}
}  // namespace

int YesToAllMessageBox(const char* text, const YesToAllLabels& labels)
{
    const HHOOK outerHook = t_hook;
    const YesToAllLabels* outerLabels = t_labels;
    t_labels = &labels;
    t_hook = ::SetWindowsHookExA(WH_CBT, &ActivateHook, nullptr, ::GetCurrentThreadId());
    const int answer = AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (t_hook)
        ::UnhookWindowsHookEx(t_hook);
    t_hook = outerHook;
    t_labels = outerLabels;
    switch (answer) {
    case IDYES:
    case IDC_INSERT_YES_TO_ALL:
    case IDNO:
        return answer;
    default:
        return IDCANCEL;
    }
}
