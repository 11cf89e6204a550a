// A 32-bit top-down DIB section selected into a memory DC, for drawing off screen and reading
// the pixels back.
#pragma once

#include <windows.h>

#include "CRect.h"

struct Dib32 {
    HDC hdc = nullptr;
    HBITMAP hBitmap = nullptr;
    HGDIOBJ hOld = nullptr;
    DWORD* pBits = nullptr;

    explicit Dib32(CSize size)
    {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = size.cx;
        // A negative height makes the rows run top-down, so pixel (x, y) is pBits[y * width + x].
        bmi.bmiHeader.biHeight = -size.cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* pv = nullptr;
        hdc = ::CreateCompatibleDC(nullptr);
        hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pv, nullptr, 0);
        pBits = static_cast<DWORD*>(pv);
        // When creation fails, hOld stays null and pBits stays null, so the destructor restores
        // nothing.
        if (hBitmap)
            hOld = ::SelectObject(hdc, hBitmap);
    }
    ~Dib32()
    {
        // The old bitmap goes back first, because GDI will not delete a bitmap still selected into
        // a DC.
        if (hOld)
            ::SelectObject(hdc, hOld);
        if (hBitmap)
            ::DeleteObject(hBitmap);
        ::DeleteDC(hdc);
    }
    // A copy would free the same handles twice.
    Dib32(const Dib32&) = delete;
    Dib32& operator=(const Dib32&) = delete;
};
