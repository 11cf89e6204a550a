// The owner-drawn list box: item colours by state, buffered painting, scrolling without flicker.
#include "CXTListBox.h"

#include "CDC.h"
#include "CXTPBufferDC.h"
#include "CXTPColorManager.h"
#include "CXTSystemData.h"

// Draws each item itself, with colours chosen by the enabled and selected states, and paints the
// whole control into an off-screen buffer that is copied to the screen at once. Background erasing
// is swallowed, and scrolling runs with redraw off followed by one forced repaint, so no
// half-drawn state shows.
IMPLEMENT_DYNCREATE(CXTListBox, CListBox)

CXTListBox::CXTListBox() = default;

CXTListBox::~CXTListBox() = default;

void CXTListBox::Initialize(bool bAutoFont)
{
    ModifyStyle(0, LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS);
    if (bAutoFont)
        SetFont(static_cast<HFONT>(XTSystemData()->font.m_hObject));
}

void CXTListBox::SetRedraw(BOOL bRedraw)
{
    SendMessage(WM_SETREDRAW, bRedraw);
    // Turning redraw back on repaints at once, frame and background included, rather than waiting
    // for a later paint.
    if (bRedraw)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME | RDW_ERASE);
}

void CXTListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
{
    // Every item gets the same height, the menu bar's minus two: with SM_CYMENU at 20, items are
    // 18 pixels high.
    lpMIS->itemHeight = static_cast<UINT>(::GetSystemMetrics(SM_CYMENU) - 2);
}

void CXTListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    const int index = static_cast<int>(lpDIS->itemID);
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect rect(lpDIS->rcItem);
    // An empty list is asked for item -1: it has no item to draw, but its focus rectangle.
    if (index >= 0 && index < GetCount() && (lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        const BOOL enabled = IsWindowEnabled();
        COLORREF back = GetManagedColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
        COLORREF text = GetManagedColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        // A selected item in a disabled list keeps the highlight text colour, drawn on the
        // grey-text colour as background.
        if (lpDIS->itemState & ODS_SELECTED) {
            back = GetManagedColor(enabled ? COLOR_HIGHLIGHT : COLOR_GRAYTEXT);
            text = GetManagedColor(COLOR_HIGHLIGHTTEXT);
        }
        pDC->FillSolidRect(&rect, back);
        CString label;
        GetText(index, label);
        CRect textRect = rect;
        textRect.left += 2;
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(text);
        // Items are names as they stand: an '&' in one is shown, not taken for a mnemonic.
        pDC->DrawText(label, &textRect, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | DT_NOPREFIX);
    }
    if (lpDIS->itemAction & ODA_FOCUS)
        pDC->DrawFocusRect(&rect);
}

void CXTListBox::PaintList()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CXTMemDC memDC(&dc, client, GetManagedColor(IsWindowEnabled() ? COLOR_WINDOW : COLOR_BTNFACE));
    // With the buffer's DC in wParam the list box paints into it; memDC, declared after dc, is
    // destroyed first, so the copy to the screen happens before the paint ends.
    DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(memDC.m_hDC), 0);
}

BOOL CXTListBox::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT ignored = 0;
    LRESULT& result = pResult ? *pResult : ignored;
    switch (message) {
    case WM_PAINT:
        // A paint that brings its own DC is left to the base handling, unbuffered.
        if (wParam)
            break;
        PaintList();
        result = 0;
        return TRUE;
    case WM_ERASEBKGND:
        result = 1;
        return TRUE;
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
    case WM_HSCROLL:
        SendMessage(WM_SETREDRAW, FALSE);
        result = Default();
        SetRedraw(TRUE);
        return TRUE;
    default:
        break;
    }
    return CListBox::OnWndMsg(message, wParam, lParam, pResult);
}
