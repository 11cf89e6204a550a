// Where a text's ink lies: measured by drawing it into a small bitmap.
#include "TextInkSpan.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "Dib32.h"

namespace {

// Whole fonts and captions: a bar's few titles and buttons, measured on every layout.
const size_t kMaxRemembered = 256;

TextInkSpan Measure(HFONT hFont, const CString& strText, SIZE szText)
{
    const TextInkSpan extent = {0, szText.cx};
    // Room for overhangs on both sides.
    const int nMargin = szText.cy;
    const int cx = szText.cx + 2 * nMargin, cy = szText.cy;
    if (cx <= 0 || cy <= 0)
        return extent;
    Dib32 dib(CSize(cx, cy));
    if (!dib.pBits)
        return extent;
    std::memset(dib.pBits, 0xFF, static_cast<size_t>(cx) * static_cast<size_t>(cy) * sizeof(DWORD));
    HGDIOBJ hOldFont = ::SelectObject(dib.hdc, hFont);
    ::SetBkMode(dib.hdc, TRANSPARENT);
    ::SetTextColor(dib.hdc, RGB(0, 0, 0));
    ::TextOutA(dib.hdc, nMargin, 0, strText, strText.GetLength());
    ::GdiFlush();
    int nLeft = -1, nRight = -1;
    for (int x = 0; x < cx; x++) {
        for (int y = 0; y < cy; y++) {
            if ((dib.pBits[y * cx + x] & 0xFFFFFF) != 0xFFFFFF) {
                if (nLeft < 0)
                    nLeft = x;
                nRight = x + 1;
                break;
            }
        }
    }
    ::SelectObject(dib.hdc, hOldFont);
    return nLeft < 0 ? extent : TextInkSpan{nLeft - nMargin, nRight - nMargin};
}

}  // namespace

TextInkSpan GetTextInkSpan(HDC hDC, const CString& strText)
{
    SIZE szText = {};
    ::GetTextExtentPoint32A(hDC, strText, strText.GetLength(), &szText);
    HFONT hFont = static_cast<HFONT>(::GetCurrentObject(hDC, OBJ_FONT));
    LOGFONTA lf = {};
    // Turned text (the upright bars') is measured along its line by its extent alone.
    if (!hFont || !::GetObjectA(hFont, sizeof(lf), &lf) || lf.lfEscapement != 0)
        return {0, szText.cx};
    // By what the font is, not its handle: a handle is used again for another font once freed.
    std::string key(reinterpret_cast<const char*>(&lf), sizeof(lf));
    key.append(static_cast<const char*>(strText), static_cast<size_t>(strText.GetLength()));
    thread_local std::map<std::string, TextInkSpan> remembered;
    const auto found = remembered.find(key);
    if (found != remembered.end())
        return found->second;
    const TextInkSpan span = Measure(hFont, strText, szText);
    if (remembered.size() >= kMaxRemembered)
        remembered.clear();
    remembered.emplace(std::move(key), span);
    return span;
}
