// A shown frame with a real pane manager in the main frame's start-up arrangement; the frame
// records every notification, answers window requests with STATIC windows and can veto
// actions, or the closing of chosen panes.
// Helpers post the mouse messages a drag reads and hold the Ctrl key.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "CArchive.h"
#include "CFrameWnd.h"
#include "CMemFile.h"
#include "CXTPDockingPane.h"
#include "CXTPDockingPaneLayout.h"
#include "CXTPDockingPaneManager.h"
#include "CXTPDockingPaneSplitterContainer.h"
#include "CXTPDockingPaneTabbedContainer.h"
#include "CXTPPropExchangeArchive.h"

struct Notice {
    WPARAM code;
    int action;  // DPN_ACTION's action, else -1
    CXTPDockingPane* pPane;
};

class SiteFrame : public CFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_DOCKPANE_NOTIFY)
            return CFrameWnd::WindowProc(message, wParam, lParam);
        if (wParam == DPN_ACTION) {
            auto* pAction = reinterpret_cast<DockingPaneAction*>(lParam);
            notices.push_back({wParam, pAction->nAction, pAction->pPane});
            for (int vetoed : vetoes)
                pAction->bCancel |= vetoed == pAction->nAction;
            for (CXTPDockingPane* pKept : kept)
                pAction->bCancel |= pAction->nAction == DPA_CLOSING && pAction->pPane == pKept;
        } else {
            notices.push_back({wParam, -1, nullptr});
        }
        if (wParam == DPN_NEEDWINDOW) {
            auto* pPane = reinterpret_cast<CXTPDockingPane*>(lParam);
            if (!pPane->IsAttached())
                pPane->Attach(CWnd::FromHandle(::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10,
                                                                 GetSafeHwnd(), nullptr, nullptr, nullptr)));
        }
        return 0;
    }
    int Count(int action) const
    {
        int n = 0;
        for (const Notice& notice : notices)
            n += notice.code == DPN_ACTION && notice.action == action;
        return n;
    }
    // Made as a member: its window going must not delete it.
    void PostNcDestroy() override {}
    std::vector<Notice> notices;
    std::vector<int> vetoes;
    std::vector<CXTPDockingPane*> kept;  // panes whose closing is vetoed
};

inline void Pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

struct ManagerSite {
    ManagerSite()
    {
        frame.Create(nullptr, "Docking site", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(40, 40, 840, 640));
        frame.ShowWindow(SW_SHOW);
        manager.InstallInFrame(&frame);
        output = manager.CreatePane(202, CRect(0, 0, 150, 120), DPD_BOTTOM);
        classView = manager.CreatePane(201, CRect(0, 0, 230, 140), DPD_LEFT);
        explorer = manager.CreatePane(200, CRect(0, 0, 230, 140), DPD_LEFT);
        manager.AttachPane(explorer, classView);
        output->SetTitle("Message window\nOutput");
        classView->SetTitle("Class View\nClass View");
        explorer->SetTitle("Solution Explorer\nSolution Explorer");
        Layout();
    }
    ~ManagerSite()
    {
        frame.DestroyWindow();
        Pump();
    }
    void Layout()
    {
        frame.RecalcLayout();
        Pump();
    }
    static CXTPDockingPaneTabbedContainer* GroupOf(CXTPDockingPane* pPane)
    {
        return dynamic_cast<CXTPDockingPaneTabbedContainer*>(pPane->m_pParentContainer);
    }
    CRect ClientRect() { return manager.GetClientPane()->GetScreenRect(); }

    SiteFrame frame;
    CXTPDockingPaneManager manager;
    CXTPDockingPane* output = nullptr;
    CXTPDockingPane* classView = nullptr;
    CXTPDockingPane* explorer = nullptr;
};

// The manager's layout saved into the file, as for the next start.
inline void SaveLayout(CXTPDockingPaneManager& manager, CMemFile& file)
{
    CXTPDockingPaneLayout layout(&manager);
    manager.GetLayout(&layout);
    CArchive archive(&file, CArchive::store);
    CXTPPropExchangeArchive px(archive);
    EXPECT_TRUE(layout.DoPropExchange(&px));
    archive.Close();
}

// The layout saved in the file loaded from its start and set in the manager; whether it loaded.
inline bool LoadLayout(CXTPDockingPaneManager& manager, CMemFile& file)
{
    file.SeekToBegin();
    CXTPDockingPaneLayout layout(&manager);
    {
        CArchive archive(&file, CArchive::load);
        CXTPPropExchangeArchive px(archive);
        if (!layout.DoPropExchange(&px))
            return false;
    }
    manager.SetLayout(&layout);
    return true;
}

// Queues what a drag will read: the pointer at each point, then the release at the last.
inline void PostDrag(HWND hWnd, std::initializer_list<POINT> points, BOOL bRelease = TRUE)
{
    for (POINT pt : points) {
        ::SetCursorPos(pt.x, pt.y);
        ::PostMessageA(hWnd, WM_MOUSEMOVE, MK_LBUTTON, 0);
    }
    if (bRelease)
        ::PostMessageA(hWnd, WM_LBUTTONUP, 0, 0);
}

// Presses or releases Ctrl through the input queue; the thread's key state follows once the
// key message has been taken, which a loaded machine may take seconds for.
inline void PressControl(HWND hFocus, BOOL bDown)
{
    ::SetForegroundWindow(hFocus);
    ::SetFocus(hFocus);
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_CONTROL;
    input.ki.dwFlags = bDown ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &input, sizeof(input));
    const DWORD start = ::GetTickCount();
    while ((::GetKeyState(VK_CONTROL) < 0) != (bDown != FALSE) && ::GetTickCount() - start < 5000) {
        ::Sleep(10);
        Pump();
    }
}

// Real mouse input at a screen point: a move there with the button events given.
inline INPUT MouseInput(POINT ptScreen, DWORD dwButton = 0)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = (ptScreen.x * 65536 + ::GetSystemMetrics(SM_CXSCREEN) / 2) / ::GetSystemMetrics(SM_CXSCREEN);
    input.mi.dy = (ptScreen.y * 65536 + ::GetSystemMetrics(SM_CYSCREEN) / 2) / ::GetSystemMetrics(SM_CYSCREEN);
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | dwButton;
    return input;
}

// Sends the input through the queue, as a user's arrives, and pumps until done() holds, 5 s at
// the most on a loaded machine; done()'s last value.
template <class Done>
bool SendAndWait(std::vector<INPUT> inputs, Done done)
{
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    const DWORD start = ::GetTickCount();
    while (!done() && ::GetTickCount() - start < 5000) {
        ::Sleep(10);
        Pump();
    }
    return done();
}

// Real clicks at a screen point; two make a double click.
template <class Done>
bool ClickAndWait(POINT ptScreen, int nClicks, Done done)
{
    std::vector<INPUT> inputs;
    for (int i = 0; i < nClicks; ++i) {
        inputs.push_back(MouseInput(ptScreen, MOUSEEVENTF_LEFTDOWN));
        inputs.push_back(MouseInput(ptScreen, MOUSEEVENTF_LEFTUP));
    }
    return SendAndWait(inputs, done);
}
