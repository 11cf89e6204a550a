// Breaking words wider than a message box can show.
#include "MessageBoxText.h"

#include <algorithm>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

int TextWidth(HDC hDC, const char* text, size_t length)
{
    SIZE size = {};
    ::GetTextExtentPoint32A(hDC, text, static_cast<int>(length), &size);
    return size.cx;
}

// The word broken into lines of at most nMaxWidth; a line takes at least one character, however
// wide it is, so that the breaking ends.
void AppendBrokenWord(std::string& out, const char* word, size_t length, HDC hDC, int nMaxWidth)
{
    size_t start = 0;
    while (start < length) {
        size_t lastFit = 0, lastSeparator = 0;
        for (const char* p = word + start; p < word + length;) {
            const char* next = ::CharNextA(p);
            if (next == p)
                break;
            const size_t at = static_cast<size_t>(p - word), end = static_cast<size_t>(next - word);
            // Before the separator, where the box itself breaks a path that fits it: the
            // continued lines of a path all begin alike.
            if ((*p == '\\' || *p == '/') && at > start)
                lastSeparator = at;
            if (TextWidth(hDC, word + start, end - start) > nMaxWidth)
                break;
            lastFit = end;
            p = next;
        }
        size_t end = lastFit == length ? length : lastSeparator ? lastSeparator : lastFit;
        if (end <= start)
            end = static_cast<size_t>(::CharNextA(word + start) - word);
        out.append(word + start, end - start);
        start = end;
        if (start < length)
            out += '\n';
    }
}

}  // namespace

std::string BreakLongWords(const std::string& text, HDC hDC, int nMaxWidth)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    size_t i = 0;
    while (i < text.size()) {
        if (IsSpace(text[i])) {
            out += text[i++];
            continue;
        }
        size_t end = i;
        while (end < text.size() && !IsSpace(text[end]))
            ++end;
        if (TextWidth(hDC, text.data() + i, end - i) > nMaxWidth)
            AppendBrokenWord(out, text.data() + i, end - i, hDC, nMaxWidth);
        else
            out.append(text, i, end - i);
        i = end;
    }
    return out;
}

std::string FitMessageBoxText(const char* lpszText)
{
    const std::string text = lpszText ? lpszText : "";
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    HFONT hFont = nullptr;
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        hFont = ::CreateFontIndirectA(&metrics.lfMessageFont);
    RECT work = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), 0};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    HDC hDC = ::GetDC(nullptr);
    HGDIOBJ hOld = hFont ? ::SelectObject(hDC, hFont) : nullptr;
    const std::string fitted = BreakLongWords(text, hDC, std::max<int>(200, (work.right - work.left) / 2));
    if (hOld)
        ::SelectObject(hDC, hOld);
    ::ReleaseDC(nullptr, hDC);
    if (hFont)
        ::DeleteObject(hFont);
    return fitted;
}
