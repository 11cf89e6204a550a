// The columns a line of text's ink takes when drawn with a DC's font.
#pragma once

#include <windows.h>

#include "CString.h"

struct TextInkSpan {
    int nLeft;   // first inked column, from where the text is drawn
    int nRight;  // one past the last
};

// Draws the text once, off screen, with the DC's font: some glyphs reach past the advance the
// text's extent counts (under Wine the w of "View" by two pixels), others stop short of it, so
// text padded by its extent stands unevenly among its neighbours. Text without ink, and turned
// text, spans its extent. Remembered per font and text.
TextInkSpan GetTextInkSpan(HDC hDC, const CString& strText);
