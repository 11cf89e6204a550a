// Top-level windows' order: whether one lies above another, and a frame put above the windows
// it owns, as Wine's own order has it once the display reports the frame exposed or clicked
// where its stacking there lags behind.
#pragma once

#include <windows.h>

#include <initializer_list>

inline bool IsAbove(HWND hUpper, HWND hLower)
{
    for (HWND h = ::GetWindow(hLower, GW_HWNDPREV); h; h = ::GetWindow(h, GW_HWNDPREV))
        if (h == hUpper)
            return true;
    return false;
}

// The system keeps owned windows above their owner, so they are disowned for the move.
inline void RaiseAboveOwned(HWND hFrame, std::initializer_list<HWND> owned)
{
    for (HWND h : owned)
        ::SetWindowLongPtrA(h, GWLP_HWNDPARENT, 0);
    ::SetWindowPos(hFrame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (HWND h : owned)
        ::SetWindowLongPtrA(h, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(hFrame));
}
