// System colours chosen by a test: the colour table reads them while the scope lives.
#pragma once

#include <windows.h>

#include <map>
#include <utility>

#include "CXTPColorManager.h"

// While it lives, the process-wide colour table takes the given system colours (the others as
// the system has them) from its next refresh on; with bRefresh it is rebuilt at once. The table
// is rebuilt from the system's own colours on exit. Wine's default colours give several pairs
// the same value (active caption and its gradient, the inactive ones, button face and window),
// so a drawing test that must tell them apart sets colours of its own.
class SystemColorScope {
public:
    explicit SystemColorScope(std::map<int, COLORREF> colors, bool bRefresh = true)
    {
        s_colors = std::move(colors);
        GetColorManager()->SetSystemColorProvider(SysColor);
        if (bRefresh)
            GetColorManager()->RefreshColors();
    }
    ~SystemColorScope()
    {
        GetColorManager()->SetSystemColorProvider(nullptr);
        GetColorManager()->RefreshColors();
        s_colors.clear();
    }
    SystemColorScope(const SystemColorScope&) = delete;
    SystemColorScope& operator=(const SystemColorScope&) = delete;

    // Colours no two of which are alike, for the indexes captions, frames and tabs are drawn in.
    static std::map<int, COLORREF> Distinct()
    {
        return {
            {COLOR_ACTIVECAPTION, RGB(200, 30, 30)},        {COLOR_GRADIENTACTIVECAPTION, RGB(30, 30, 200)},
            {COLOR_INACTIVECAPTION, RGB(20, 150, 40)},      {COLOR_WINDOW, RGB(250, 244, 210)},
            {COLOR_CAPTIONTEXT, RGB(255, 255, 0)},          {COLOR_HIGHLIGHT, RGB(60, 100, 210)},
            {COLOR_HIGHLIGHTTEXT, RGB(0, 255, 255)},        {COLOR_BTNFACE, RGB(210, 200, 120)},
            {COLOR_BTNSHADOW, RGB(110, 70, 150)},           {COLOR_GRAYTEXT, RGB(140, 140, 90)},
            {COLOR_BTNTEXT, RGB(40, 10, 60)},               {COLOR_INACTIVECAPTIONTEXT, RGB(255, 128, 0)},
            {COLOR_BTNHIGHLIGHT, RGB(255, 230, 240)},       {COLOR_3DDKSHADOW, RGB(70, 40, 10)},
        };
    }

private:
    static COLORREF SysColor(int nIndex)
    {
        auto it = s_colors.find(nIndex);
        return it != s_colors.end() ? it->second : ::GetSysColor(nIndex);
    }
    static inline std::map<int, COLORREF> s_colors;
};
