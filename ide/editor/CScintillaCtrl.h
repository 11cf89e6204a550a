// CScintillaCtrl: the window of one editing component, driven by its messages.
#pragma once

#include <windows.h>

#include <Scintilla.h>

#include "CString.h"
#include "CWnd.h"

// Every operation sends its message with the caller's arguments, either through the window
// (bDirect FALSE) or straight to the component's instance (bDirect TRUE, the fast path used
// while typing and styling), and hands back the component's answer unchanged.
class CScintillaCtrl : public CWnd {
    // Paired with IMPLEMENT_DYNAMIC in the .cpp, this gives runtime class information, so dynamic
    // checks on CWnd pointers recognise the control.
    DECLARE_DYNAMIC(CScintillaCtrl)

public:
    CScintillaCtrl() = default;
    // Destroys the window if it still exists.
    ~CScintillaCtrl() override;

    // A "scintilla" window (the class is registered once by the application); on success the
    // direct entry of the new instance is fetched.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Both always go through the window, since they are what the direct path is built from.
    LRESULT GetDirectFunction() const { return SendMessage(SCI_GETDIRECTFUNCTION); }
    LRESULT GetDirectPointer() const { return SendMessage(SCI_GETDIRECTPOINTER); }

    // The selection as text, as long as the component says it is: a rectangular selection
    // carries line ends that its two ends do not count.
    CString GetSelText();

    // wParam is a byte count and lParam points to the text. It is inserted at the caret, and the
    // caret moves past it.
    LRESULT AddText(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_ADDTEXT, wParam, lParam, bDirect); }
    LRESULT ClearAll(BOOL bDirect = TRUE) { return Call(SCI_CLEARALL, 0, 0, bDirect); }
    // The document's length in bytes, as is GetTextLength below.
    LRESULT GetLength(BOOL bDirect = TRUE) { return Call(SCI_GETLENGTH, 0, 0, bDirect); }
    LRESULT GetCharAt(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_GETCHARAT, wParam, 0, bDirect); }
    LRESULT GetStyleAt(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_GETSTYLEAT, wParam, 0, bDirect); }
    // wParam is the buffer size and lParam the buffer. The answer is the caret's offset within its
    // line.
    LRESULT GetCurLine(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_GETCURLINE, wParam, lParam, bDirect); }
    // The copied line is not terminated; with lParam 0 only its length comes back.
    LRESULT GetLine(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_GETLINE, wParam, lParam, bDirect); }
    // lParam points to a Sci_TextRange whose buffer must hold the range plus a terminator.
    LRESULT GetTextRange(LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_GETTEXTRANGE, 0, lParam, bDirect); }
    LRESULT ReplaceSel(LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_REPLACESEL, 0, lParam, bDirect); }
    LRESULT Clear(BOOL bDirect = TRUE) { return Call(SCI_CLEAR, 0, 0, bDirect); }
    // lParam is a terminated string that replaces the whole document.
    LRESULT SetText(LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_SETTEXT, 0, lParam, bDirect); }
    LRESULT GetTextLength(BOOL bDirect = TRUE) { return Call(SCI_GETTEXTLENGTH, 0, 0, bDirect); }
    // SC_CP_UTF8, for example, makes the component treat the text as UTF-8.
    LRESULT SetCodePage(WPARAM codePage, BOOL bDirect = TRUE) { return Call(SCI_SETCODEPAGE, codePage, 0, bDirect); }
    LRESULT GetCurrentPos(BOOL bDirect = TRUE) { return Call(SCI_GETCURRENTPOS, 0, 0, bDirect); }
    LRESULT SelectAll(BOOL bDirect = TRUE) { return Call(SCI_SELECTALL, 0, 0, bDirect); }
    // Lines count from 0. The caret goes to the line's start, any selection is dropped, and the
    // line is scrolled into view.
    LRESULT GotoLine(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_GOTOLINE, wParam, 0, bDirect); }
    LRESULT GotoPos(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_GOTOPOS, wParam, 0, bDirect); }
    LRESULT GetColumn(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_GETCOLUMN, wParam, 0, bDirect); }
    LRESULT SetCurrentPos(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_SETCURRENTPOS, wParam, 0, bDirect); }
    LRESULT SetSelectionStart(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_SETSELECTIONSTART, wParam, 0, bDirect); }
    LRESULT GetSelectionStart(BOOL bDirect = TRUE) { return Call(SCI_GETSELECTIONSTART, 0, 0, bDirect); }
    LRESULT SetSelectionEnd(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_SETSELECTIONEND, wParam, 0, bDirect); }
    LRESULT GetSelectionEnd(BOOL bDirect = TRUE) { return Call(SCI_GETSELECTIONEND, 0, 0, bDirect); }
    LRESULT GetLineCount(BOOL bDirect = TRUE) { return Call(SCI_GETLINECOUNT, 0, 0, bDirect); }
    // wParam is the anchor and lParam the caret. A negative caret means the document's end, and a
    // negative anchor drops the selection.
    LRESULT SetSel(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_SETSEL, wParam, lParam, bDirect); }
    // With lParam 0 only the length comes back, which is what GetSelText() uses to size its
    // buffer.
    LRESULT GetSelText(LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_GETSELTEXT, 0, lParam, bDirect); }
    LRESULT HideSelection(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_HIDESELECTION, wParam, 0, bDirect); }
    // lParam is a document position; the answer is in the window's pixels.
    LRESULT PointXFromPosition(LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_POINTXFROMPOSITION, 0, lParam, bDirect); }
    LRESULT PointYFromPosition(LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_POINTYFROMPOSITION, 0, lParam, bDirect); }
    // Converts between byte positions and zero-based line numbers, in both directions with the
    // next call.
    LRESULT LineFromPosition(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_LINEFROMPOSITION, wParam, 0, bDirect); }
    LRESULT PositionFromLine(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_POSITIONFROMLINE, wParam, 0, bDirect); }
    // wParam is the position. A non-zero lParam counts only word characters.
    LRESULT WordStartPosition(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_WORDSTARTPOSITION, wParam, lParam, bDirect); }
    LRESULT WordEndPosition(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_WORDENDPOSITION, wParam, lParam, bDirect); }
    LRESULT PositionBefore(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_POSITIONBEFORE, wParam, 0, bDirect); }
    LRESULT PositionAfter(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_POSITIONAFTER, wParam, 0, bDirect); }
    LRESULT Redo(BOOL bDirect = TRUE) { return Call(SCI_REDO, 0, 0, bDirect); }
    // FALSE stops recording undo steps, for example while loading a file. EmptyUndoBuffer and
    // SetSavePoint then make the loaded text the clean state.
    LRESULT SetUndoCollection(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_SETUNDOCOLLECTION, wParam, 0, bDirect); }
    LRESULT SetSavePoint(BOOL bDirect = TRUE) { return Call(SCI_SETSAVEPOINT, 0, 0, bDirect); }
    LRESULT CanRedo(BOOL bDirect = TRUE) { return Call(SCI_CANREDO, 0, 0, bDirect); }
    // Non-zero when the text differs from the last save point set by SetSavePoint.
    LRESULT GetModify(BOOL bDirect = TRUE) { return Call(SCI_GETMODIFY, 0, 0, bDirect); }
    LRESULT SetReadOnly(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_SETREADONLY, wParam, 0, bDirect); }
    LRESULT CanPaste(BOOL bDirect = TRUE) { return Call(SCI_CANPASTE, 0, 0, bDirect); }
    LRESULT CanUndo(BOOL bDirect = TRUE) { return Call(SCI_CANUNDO, 0, 0, bDirect); }
    LRESULT EmptyUndoBuffer(BOOL bDirect = TRUE) { return Call(SCI_EMPTYUNDOBUFFER, 0, 0, bDirect); }
    LRESULT Undo(BOOL bDirect = TRUE) { return Call(SCI_UNDO, 0, 0, bDirect); }
    LRESULT Cut(BOOL bDirect = TRUE) { return Call(SCI_CUT, 0, 0, bDirect); }
    LRESULT Copy(BOOL bDirect = TRUE) { return Call(SCI_COPY, 0, 0, bDirect); }
    LRESULT Paste(BOOL bDirect = TRUE) { return Call(SCI_PASTE, 0, 0, bDirect); }
    LRESULT SetOvertype(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_SETOVERTYPE, wParam, 0, bDirect); }
    LRESULT GetOvertype(BOOL bDirect = TRUE) { return Call(SCI_GETOVERTYPE, 0, 0, bDirect); }
    LRESULT Cancel(BOOL bDirect = TRUE) { return Call(SCI_CANCEL, 0, 0, bDirect); }
    // Copies the default style to every style, so it must come after the default style is set and
    // before individual styles are set, or it overwrites them.
    LRESULT StyleClearAll(BOOL bDirect = TRUE) { return Call(SCI_STYLECLEARALL, 0, 0, bDirect); }
    // Colours are Windows COLORREF values in 0x00BBGGRR order.
    LRESULT StyleSetFore(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_STYLESETFORE, wParam, lParam, bDirect); }
    LRESULT StyleSetBack(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_STYLESETBACK, wParam, lParam, bDirect); }
    LRESULT StyleSetBold(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_STYLESETBOLD, wParam, lParam, bDirect); }
    LRESULT StyleSetItalic(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_STYLESETITALIC, wParam, lParam, bDirect); }
    // The size is in points.
    LRESULT StyleSetSize(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_STYLESETSIZE, wParam, lParam, bDirect); }
    // lParam is the font's name as a terminated string.
    LRESULT StyleSetFont(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_STYLESETFONT, wParam, lParam, bDirect); }
    LRESULT StyleSetUnderline(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_STYLESETUNDERLINE, wParam, lParam, bDirect); }
    LRESULT StyleSetCase(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_STYLESETCASE, wParam, lParam, bDirect); }
    LRESULT StyleSetCharacterSet(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_STYLESETCHARACTERSET, wParam, lParam, bDirect); }
    // The width in pixels of the text in lParam drawn in style wParam.
    LRESULT TextWidth(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_TEXTWIDTH, wParam, lParam, bDirect); }
    // Lexers are objects of the lexer library now (CreateLexer), set by pointer.
    LRESULT SetILexer(LPARAM lexer, BOOL bDirect = TRUE) { return Call(SCI_SETILEXER, 0, lexer, bDirect); }
    // Gives the lexer's number, not the object set by SetILexer.
    LRESULT GetLexer(BOOL bDirect = TRUE) { return Call(SCI_GETLEXER, 0, 0, bDirect); }
    // Both the property's name and its value are terminated strings.
    LRESULT SetProperty(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_SETPROPERTY, wParam, lParam, bDirect); }
    // wParam picks the keyword set, and lParam holds its words separated by spaces.
    LRESULT SetKeyWords(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_SETKEYWORDS, wParam, lParam, bDirect); }
    // Gives marker number wParam the symbol lParam.
    LRESULT MarkerDefine(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_MARKERDEFINE, wParam, lParam, bDirect); }
    LRESULT MarkerSetFore(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_MARKERSETFORE, wParam, lParam, bDirect); }
    LRESULT MarkerSetBack(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_MARKERSETBACK, wParam, lParam, bDirect); }
    // Puts marker lParam on line wParam. The answer is a handle to that marker, or -1 when it
    // could not be added.
    LRESULT MarkerAdd(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_MARKERADD, wParam, lParam, bDirect); }
    // wParam -1 removes every marker from every line.
    LRESULT MarkerDeleteAll(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_MARKERDELETEALL, wParam, 0, bDirect); }
    // The width is in pixels; 0 hides the margin.
    LRESULT SetMarginWidthN(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_SETMARGINWIDTHN, wParam, lParam, bDirect); }
    // A bit mask of the marker numbers that margin wParam shows.
    LRESULT SetMarginMaskN(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_SETMARGINMASKN, wParam, lParam, bDirect); }
    LRESULT SetMarginSensitiveN(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_SETMARGINSENSITIVEN, wParam, lParam, bDirect); }
    LRESULT SetTabWidth(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_SETTABWIDTH, wParam, 0, bDirect); }
    LRESULT SetIndent(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_SETINDENT, wParam, 0, bDirect); }
    LRESULT GetIndent(BOOL bDirect = TRUE) { return Call(SCI_GETINDENT, 0, 0, bDirect); }
    // Indentation is measured in columns, not bytes.
    LRESULT SetLineIndentation(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_SETLINEINDENTATION, wParam, lParam, bDirect); }
    LRESULT GetLineIndentation(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_GETLINEINDENTATION, wParam, 0, bDirect); }
    LRESULT GetLineIndentPosition(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_GETLINEINDENTPOSITION, wParam, 0, bDirect); }
    LRESULT SetIndentationGuides(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_SETINDENTATIONGUIDES, wParam, 0, bDirect); }
    LRESULT SetHighlightGuide(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_SETHIGHLIGHTGUIDE, wParam, 0, bDirect); }
    // The level carries flag bits such as SC_FOLDLEVELHEADERFLAG, so the number alone needs
    // SC_FOLDLEVELNUMBERMASK.
    LRESULT GetFoldLevel(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_GETFOLDLEVEL, wParam, 0, bDirect); }
    LRESULT GetLineVisible(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_GETLINEVISIBLE, wParam, 0, bDirect); }
    // Folds or unfolds the fold whose header is line wParam.
    LRESULT ToggleFold(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_TOGGLEFOLD, wParam, 0, bDirect); }
    LRESULT SetFoldFlags(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_SETFOLDFLAGS, wParam, 0, bDirect); }
    // Unfolds what hides the line, then scrolls as the visible policy set by SetVisiblePolicy
    // says.
    LRESULT EnsureVisibleEnforcePolicy(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_ENSUREVISIBLEENFORCEPOLICY, wParam, 0, bDirect); }
    LRESULT SetHScrollBar(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_SETHSCROLLBAR, wParam, 0, bDirect); }
    LRESULT GetFirstVisibleLine(BOOL bDirect = TRUE) { return Call(SCI_GETFIRSTVISIBLELINE, 0, 0, bDirect); }
    LRESULT LineScroll(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_LINESCROLL, wParam, lParam, bDirect); }
    // The time is in milliseconds; SC_TIME_FOREVER turns dwell notifications off.
    LRESULT SetMouseDwellTime(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_SETMOUSEDWELLTIME, wParam, 0, bDirect); }
    LRESULT SetWrapMode(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_SETWRAPMODE, wParam, 0, bDirect); }
    // Sets whether the component's own context menu appears on a right click.
    LRESULT UsePopUp(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_USEPOPUP, wParam, 0, bDirect); }
    LRESULT SetVisiblePolicy(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_SETVISIBLEPOLICY, wParam, lParam, bDirect); }
    LRESULT SetXOffset(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_SETXOFFSET, wParam, 0, bDirect); }
    LRESULT GetXOffset(BOOL bDirect = TRUE) { return Call(SCI_GETXOFFSET, 0, 0, bDirect); }
    LRESULT SetYCaretPolicy(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_SETYCARETPOLICY, wParam, lParam, bDirect); }
    LRESULT SetWrapVisualFlags(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_SETWRAPVISUALFLAGS, wParam, 0, bDirect); }
    LRESULT SetWrapVisualFlagsLocation(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_SETWRAPVISUALFLAGSLOCATION, wParam, 0, bDirect); }
    // Highlights the braces at the two positions; -1 for both clears the highlight.
    LRESULT BraceHighlight(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_BRACEHIGHLIGHT, wParam, lParam, bDirect); }
    LRESULT BraceBadLight(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_BRACEBADLIGHT, wParam, 0, bDirect); }
    // Gives the position of the brace that matches the one at wParam, or -1 when there is none.
    LRESULT BraceMatch(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_BRACEMATCH, wParam, 0, bDirect); }
    // wParam holds the search flags and lParam a Sci_TextToFind. The answer is the match's start,
    // or -1.
    LRESULT FindText(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_FINDTEXT, wParam, lParam, bDirect); }
    LRESULT GetTargetStart(BOOL bDirect = TRUE) { return Call(SCI_GETTARGETSTART, 0, 0, bDirect); }
    LRESULT GetTargetEnd(BOOL bDirect = TRUE) { return Call(SCI_GETTARGETEND, 0, 0, bDirect); }
    // Searches only within the target range, for example one set by TargetFromSelection. A match
    // becomes the new target, read back with GetTargetStart and GetTargetEnd.
    LRESULT SearchInTarget(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_SEARCHINTARGET, wParam, lParam, bDirect); }
    LRESULT SetSearchFlags(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_SETSEARCHFLAGS, wParam, 0, bDirect); }
    LRESULT TargetFromSelection(BOOL bDirect = TRUE) { return Call(SCI_TARGETFROMSELECTION, 0, 0, bDirect); }
    // wParam is how many characters of the word are already typed. lParam is the list, split by
    // the separator set with AutoCSetSeparator.
    LRESULT AutoCShow(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_AUTOCSHOW, wParam, lParam, bDirect); }
    LRESULT AutoCCancel(BOOL bDirect = TRUE) { return Call(SCI_AUTOCCANCEL, 0, 0, bDirect); }
    LRESULT AutoCActive(BOOL bDirect = TRUE) { return Call(SCI_AUTOCACTIVE, 0, 0, bDirect); }
    LRESULT AutoCSetSeparator(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_AUTOCSETSEPARATOR, wParam, 0, bDirect); }
    LRESULT AutoCSetCancelAtStart(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_AUTOCSETCANCELATSTART, wParam, 0, bDirect); }
    LRESULT AutoCSetIgnoreCase(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_AUTOCSETIGNORECASE, wParam, 0, bDirect); }
    LRESULT AutoCSetAutoHide(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_AUTOCSETAUTOHIDE, wParam, 0, bDirect); }
    // The height counts rows of the list.
    LRESULT AutoCSetMaxHeight(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_AUTOCSETMAXHEIGHT, wParam, 0, bDirect); }
    LRESULT AutoCSetDropRestOfWord(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_AUTOCSETDROPRESTOFWORD, wParam, 0, bDirect); }
    // Registers image wParam from XPM data in lParam, for list entries that name it after a '?'.
    LRESULT RegisterImage(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_REGISTERIMAGE, wParam, lParam, bDirect); }
    LRESULT CallTipShow(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_CALLTIPSHOW, wParam, lParam, bDirect); }
    LRESULT CallTipCancel(BOOL bDirect = TRUE) { return Call(SCI_CALLTIPCANCEL, 0, 0, bDirect); }
    LRESULT CallTipActive(BOOL bDirect = TRUE) { return Call(SCI_CALLTIPACTIVE, 0, 0, bDirect); }
    // Highlights the bytes from wParam to lParam of the shown tip's text.
    LRESULT CallTipSetHlt(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_CALLTIPSETHLT, wParam, lParam, bDirect); }
    LRESULT CallTipSetForeHlt(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_CALLTIPSETFOREHLT, wParam, 0, bDirect); }
    LRESULT CallTipUseStyle(WPARAM wParam, BOOL bDirect = TRUE) { return Call(SCI_CALLTIPUSESTYLE, wParam, 0, bDirect); }
    // wParam chooses drawing or measuring only, and lParam points to a Sci_RangeToFormat. The
    // answer is the position after the last character that fit, where the next page begins.
    LRESULT FormatRange(WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE) { return Call(SCI_FORMATRANGE, wParam, lParam, bDirect); }

    // The direct entry in use, and another in its place: one that watches the calls and hands
    // them on to the component's, in a test.
    SciFnDirect GetDirectEntry() const { return m_directFunction; }
    // The replacement is called with the same instance pointer, so it must hand calls on to the
    // real entry with it. PostNcDestroy clears it like the real one.
    void SetDirectEntry(SciFnDirect function) { m_directFunction = function; }

    // Any message of the component by either path, as the named operations send theirs. Once
    // the window is gone the direct path is too: the message then goes nowhere and gives 0.
    LRESULT Call(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDirect = TRUE)
    {
        // The direct path is taken only when it is asked for and an entry is set. Otherwise the
        // message goes through the window, so a test's entry sees only the direct calls.
        return bDirect && m_directFunction ? m_directFunction(m_directPointer, message, wParam, lParam)
                                           : SendMessage(message, wParam, lParam);
    }

protected:
    // Clears the direct entry and instance once the window is destroyed.
    void PostNcDestroy() override;

private:

    // The entry and its instance are set together in Create and cleared together in PostNcDestroy;
    // the entry alone decides which path Call takes.
    SciFnDirect m_directFunction = nullptr;
    sptr_t m_directPointer = 0;
};
