// CScintillaView: editing commands, find and replace, printing, the text's loading and saving,
// the lexer by extension, margins and the control's notifications.
#include "CScintillaView.h"

#include <vector>

#include <ILexer.h>
#include <Lexilla.h>

#include "AfxIds.h"
#include "AfxResource.h"
#include "CArchive.h"
#include "CCmdUI.h"
#include "CDC.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CFile.h"
#include "CFrameWnd.h"
#include "CPageSetupDialog.h"
#include "CPrintDialog.h"
#include "CPrintInfo.h"
#include "CScintillaFindReplaceDlg.h"
#include "CTokenizer.h"
#include "CWinApp.h"
#include "FindInFiles.h"
#include "FrameControls.h"
#include "ResourceIds.h"

// Lets the framework create the view from its document template at run time, and makes the
// IsKindOf(RUNTIME_CLASS(CScintillaView)) tests in CScintillaDoc::GetView and
// OtherEditorViewExists recognise it.
IMPLEMENT_DYNCREATE(CScintillaView, CView)

BEGIN_MESSAGE_MAP(CScintillaView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_REGISTERED_MESSAGE(g_findReplaceMessage, OnFindReplaceCmd)
    ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_FIND, OnEditFind)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_REPEAT, OnEditRepeat)
    ON_COMMAND(ID_EDIT_REPLACE, OnEditReplace)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
    ON_COMMAND(ID_FILE_PAGE_SETUP, OnFilePageSetup)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateEditClear)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateNeedSel)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateNeedSel)
    ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, OnUpdateNeedText)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REPEAT, OnUpdateEditRepeat)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REPLACE, OnUpdateNeedText)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateNeedText)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)
END_MESSAGE_MAP()

namespace {

constexpr int kPieceSize = 4095;  // text copied per SCI_GETTEXTRANGE when storing
constexpr UINT kReadSize = 4096;  // bytes read and handed to the control at a time when loading

// The extensions field holds a '|'-separated list that LexerForExtension splits and compares
// without regard to case; "mak" appears in two rows, so it gets 3, from the earlier row.
struct LexerRow {
    const char* extensions;
    int lexer;
};

// Extensions and the lexer number each gets; the first row that lists an extension wins.
const LexerRow kLexerRows[] = {
    {"py", 2},
    {"c|cc|cpp|cxx|cs|h|hh|hpp|hxx|sma|dlg|rc|rc2|idl|odl|mak|js|java", 3},
    {"htm|html|shtml|htt|cfm|tpl|hta", 4},
    {"xml|gcl|xsl|svg|xul|xsd|dtd|xslt|axl", 5},
    {"pl|pm|cgi|pod", 6},
    {"sql|spec|body|sps|spb|sf|sp", 7},
    {"vb|bas|frm|cls|ctl|pag|dsr|dob", 8},
    {"properties", 9},
    {"err", 10},
    {"iface|mak", 11},
    {"bat|cmd|nt", 12},
    {"xcode", 13},
    {"tex|sty", 14},
    {"lua", 15},
    {"diff", 16},
    {"conf", 17},
    {"pas|inc|pp", 18},
    {"ave", 19},
    {"ada|ads|adb", 20},
    {"lsp|lisp|scm|smd|ss", 21},
    {"rb", 22},
    {"e", 23},
    {"e", 24},
    {"tcl", 25},
    {"tab|spf", 26},
    {"ant", 27},
    {"vbs|dsm", 28},
    {"asp|aspx", 29},
    {"php|php3|php4", 30},
    {"bc|cln", 31},
    {"m", 32},
    {"sol", 33},
    {"asm", 34},
    {"d", 35},
    {"f|for|f90|f95", 36},
    {"f77", 37},
    {"css", 38},
    {"pov", 39},
    {"lt|lot", 40},
    {"src|em", 41},
};

// The lexer library's name for a table number; null for the numbers it has no lexer for.
const char* LexerName(int lexer)
{
    // Only 3 and 35 have names. For example, "cpp" maps to 3 and so to "cpp", and "d" maps to 35
    // and so to "cppnocase"; "py" maps to 2, which has no name here, so the control is given no
    // lexer at all.
    switch (lexer) {
    case 3:
        return "cpp";
    case 35:
        return "cppnocase";
    default:
        return nullptr;
    }
}

// Builds the SCFIND_ bit set shared by FindTextSimple, OnReplaceAll and SameAsSelected; for
// example, matchCase and regExp give SCFIND_MATCHCASE | SCFIND_REGEXP.
int SearchFlags(BOOL matchCase, BOOL wholeWord, BOOL regExp)
{
    return (matchCase ? SCFIND_MATCHCASE : 0) | (wholeWord ? SCFIND_WHOLEWORD : 0) | (regExp ? SCFIND_REGEXP : 0);
}

BOOL IsMetricLocale()
{
    // LOCALE_IMEASURE returns "0" for metric and "1" for US units. The zeroed buffer makes a
    // failed call read as not metric, since measure[0] then stays '\0'.
    char measure[3] = {};
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, 3);
    return measure[0] == '0';
}

// Any other live editor view in any document of the application.
bool OtherEditorViewExists(CScintillaView* self)
{
    // With no application object there are no templates to walk, so no other view can be found.
    CWinApp* app = AfxGetApp();
    if (!app)
        return false;
    // Walks every document of every template and every view of each document; the first match ends
    // the search.
    for (POSITION tp = app->GetFirstDocTemplatePosition(); tp;) {
        CDocTemplate* docTemplate = app->GetNextDocTemplate(tp);
        for (POSITION dp = docTemplate->GetFirstDocPosition(); dp;) {
            CDocument* doc = docTemplate->GetNextDoc(dp);
            for (POSITION vp = doc->GetFirstViewPosition(); vp;) {
                CView* view = doc->GetNextView(vp);
                // Views whose window is already gone are not counted, and neither is the view
                // asking.
                if (view != self && view->IsKindOf(RUNTIME_CLASS(CScintillaView)) && view->m_hWnd)
                    return true;
            }
        }
    }
    return false;
}

}  // namespace

// A null margin rectangle makes PrintPage skip the margin conversion. The locale is read once here
// and fixes the units used both by OnFilePageSetup and by PrintPage.
CScintillaView::CScintillaView() : m_rMargin(0, 0, 0, 0), m_bUsingMetric(IsMetricLocale()) {}

// Returns the lexer number of the first row that lists the extension, matched without regard to
// case: "H" matches "h" and gives 3. An extension that no row lists gives 1.
int CScintillaView::LexerForExtension(const char* extension)
{
    const CString wanted(extension);
    for (const LexerRow& row : kLexerRows) {
        for (CTokenizer listed(row.extensions, "|"); listed.HasMoreTokens();) {
            if (wanted.CompareNoCase(listed.GetNextToken().c_str()) == 0)
                return row.lexer;
        }
    }
    return 1;
}

BOOL CScintillaView::SetLexerForExtension(const char* extension)
{
    // Returns FALSE and leaves the control untouched when the lexer number has not changed.
    const int lexer = LexerForExtension(extension);
    if (lexer == m_lexer)
        return FALSE;  // a new lexer object would drop the properties the old one carries
    m_lexer = lexer;
    const char* name = LexerName(lexer);
    // A null pointer clears any lexer the control had, so numbers without a name leave the text
    // unstyled by a lexer.
    m_edit.SetILexer(reinterpret_cast<LPARAM>(name ? CreateLexer(name) : nullptr));
    if (name) {
        // Folding must be on for the fold points that OnMarginClick's ToggleFold acts on.
        m_edit.SetProperty(reinterpret_cast<WPARAM>("fold"), reinterpret_cast<LPARAM>("1"));
        m_edit.SetProperty(reinterpret_cast<WPARAM>("lexer.cpp.track.preprocessor"), reinterpret_cast<LPARAM>("0"));
    }
    return TRUE;
}

// Loading and saving

void CScintillaView::Serialize(CArchive& ar)
{
    // When storing, the text is copied out of the control in pieces and written raw, with no
    // header and no added terminator.
    if (ar.IsStoring()) {
        const int length = static_cast<int>(m_edit.GetLength());
        // The extra byte takes the terminating zero that SCI_GETTEXTRANGE writes after the copied
        // range.
        std::vector<char> buffer(kPieceSize + 1);
        for (int start = 0; start < length; start += kPieceSize) {
            // The last piece is clamped to the text length. For 10000 bytes the ranges are
            // [0,4095), [4095,8190) and [8190,10000), writing 4095, 4095 and 1810 bytes.
            const int end = start + kPieceSize < length ? start + kPieceSize : length;
            Sci_TextRange range{{start, end}, buffer.data()};
            m_edit.GetTextRange(reinterpret_cast<LPARAM>(&range));
            ar.Write(buffer.data(), static_cast<UINT>(end - start));
        }
        return;
    }
    // Undo collection is off while the file is read, so the load itself cannot be undone; it is
    // turned back on at the end of loading.
    m_edit.Cancel();
    m_edit.SetUndoCollection(0);
    std::vector<char> piece(kReadSize);
    // AddText inserts at the caret, so loading relies on the control having been emptied first;
    // ClearContents does that. The loop ends when Read returns 0.
    for (UINT got; (got = ar.Read(piece.data(), kReadSize)) != 0;)
        m_edit.AddText(got, reinterpret_cast<LPARAM>(piece.data()));
    // A script copied from a read-only mod keeps the attribute; cleared here, the edits can be saved.
    if (m_bClearReadOnly && ar.GetFile()) {
        const CString path = ar.GetFile()->GetFilePath();
        // INVALID_FILE_ATTRIBUTES, for example when the path no longer exists, leaves the file
        // alone.
        const DWORD attributes = ::GetFileAttributesA(path);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            ::SetFileAttributesA(path, attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    }
    // Nothing is stored in undo history from the load, and the save point makes GetModify read 0,
    // so CScintillaDoc::IsModified reports a freshly loaded file as unchanged.
    m_edit.SetReadOnly(0);
    m_edit.SetUndoCollection(1);
    m_edit.EmptyUndoBuffer();
    m_edit.SetSavePoint();
    // The caret starts at the top of the text rather than at the end of the last AddText.
    m_edit.GotoPos(0);
}

void CScintillaView::ClearContents()
{
    // Emptying the undo buffer stops Undo from bringing the previous document's text back.
    m_edit.ClearAll();
    m_edit.EmptyUndoBuffer();
}

// Queries

CString CScintillaView::GetLineText(int line)
{
    // A negative line means the caret's line. The first call, with a null buffer, returns the size
    // the second call needs.
    const LRESULT length = line < 0 ? m_edit.GetCurLine(0, 0) : m_edit.GetLine(line, 0);
    // One byte beyond the reported length, and a negative length clamped to 0, so the buffer is
    // never empty.
    std::vector<char> buffer(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    if (line < 0)
        m_edit.GetCurLine(buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    else
        m_edit.GetLine(line, reinterpret_cast<LPARAM>(buffer.data()));
    // SCI_GETLINE writes no terminating zero, so one is set here; the line keeps its end-of-line
    // characters.
    buffer.back() = '\0';
    return CString(buffer.data());
}

int CScintillaView::GetCaretColumnOffset()
{
    const LRESULT pos = m_edit.GetCurrentPos();
    // The offset is in bytes from the line start, not in columns. A tab counts 1 and a double-byte
    // character 2; caret position 57 on a line starting at 50 gives 7.
    return static_cast<int>(pos - m_edit.PositionFromLine(m_edit.LineFromPosition(pos)));
}

// Zero-based line of the caret.
int CScintillaView::GetCaretLine() { return static_cast<int>(m_edit.LineFromPosition(m_edit.GetCurrentPos())); }

CString CScintillaView::GetWordAt(int position)
{
    char buffer[256] = {};
    // The TRUE argument limits the span to word characters; a position outside any word gives
    // start equal to end and so an empty string.
    Sci_PositionCR start = static_cast<Sci_PositionCR>(m_edit.WordStartPosition(position, TRUE));
    Sci_PositionCR end = static_cast<Sci_PositionCR>(m_edit.WordEndPosition(position, TRUE));
    // Keeping at most 255 bytes leaves room in the 256-byte buffer for the zero that
    // SCI_GETTEXTRANGE appends.
    if (end - start > 255)
        end = start + 255;  // a longer word is cut to the buffer
    Sci_TextRange range{{start, end}, buffer};
    m_edit.GetTextRange(reinterpret_cast<LPARAM>(&range));
    return CString(buffer);
}

void CScintillaView::GetSelectionRange(Sci_CharacterRange& range)
{
    range.cpMin = static_cast<Sci_PositionCR>(m_edit.GetSelectionStart());
    range.cpMax = static_cast<Sci_PositionCR>(m_edit.GetSelectionEnd());
}

LRESULT CScintillaView::FindHistoryString(HWND list, int start, const char* text)
{
    // LB_FINDSTRINGEXACT compares without regard to case and searches after index start, with -1
    // meaning the whole list; it returns LB_ERR when nothing matches.
    return ::SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text));
}

LRESULT CScintillaView::InsertHistoryString(HWND list, int index, const char* text)
{
    // An index of -1 appends the string at the end of the list box.
    return ::SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
}

// Margins

int CScintillaView::GetLineNumberDigits()
{
    // Counts the decimal digits of the line count, so 1234 lines give 4.
    int count = static_cast<int>(m_edit.GetLineCount());
    int digits = 0;
    for (; count > 0; count /= 10)
        ++digits;
    return digits;
}

int CScintillaView::GetLineNumberMarginWidth()
{
    // Assumes every digit is as wide as "9" in the line-number style; four digits at 8 pixels each
    // give 32.
    return GetLineNumberDigits() * static_cast<int>(m_edit.TextWidth(STYLE_LINENUMBER, reinterpret_cast<LPARAM>("9")));
}

// Margin 0 gets the digit width plus 4 pixels, and margins 1 and 2 get a fixed 16 pixels; 0 hides
// a margin.
void CScintillaView::ShowLineNumbers(BOOL show) { m_edit.SetMarginWidthN(0, show ? GetLineNumberMarginWidth() + 4 : 0); }
void CScintillaView::ShowSelectionMargin(BOOL show) { m_edit.SetMarginWidthN(1, show ? 16 : 0); }
void CScintillaView::ShowFoldMargin(BOOL show) { m_edit.SetMarginWidthN(2, show ? 16 : 0); }

void CScintillaView::OnMarginClick(SCNotification* notification)
{
    // The notification's position lies on the clicked line, and ToggleFold acts on that line's
    // fold point.
    m_edit.ToggleFold(m_edit.LineFromPosition(notification->position));
}

// Window

int CScintillaView::OnCreate(LPCREATESTRUCTA lpcs)
{
    // Returning -1 aborts creation of the view window.
    if (CView::OnCreate(lpcs) == -1)
        return -1;
    // The control starts with an empty rectangle; OnSize gives it the whole client area.
    if (!m_edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 0, 0), this, kEditId))
        return -1;
    UseSystemCodePage();
    return 0;
}

void CScintillaView::UseSystemCodePage()
{
    // The component starts in UTF-8 and takes only UTF-8 and the double-byte code pages as code
    // pages; a single-byte one it reads from the default style's character set.
    const UINT codePage = ::GetACP();
    // Resetting to 0 first means that when the next call is refused, the control is left at 0
    // rather than in UTF-8.
    m_edit.SetCodePage(0);
    m_edit.SetCodePage(codePage);  // refused unless double-byte
    CHARSETINFO info{};
    // TCI_SRCCODEPAGE takes the code page in the pointer value itself, hence the cast. For
    // example, 1252 gives ANSI_CHARSET for the default style, while 932 is accepted by SetCodePage
    // and also sets SHIFTJIS_CHARSET.
    if (::TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<UINT_PTR>(codePage)), &info, TCI_SRCCODEPAGE))
        m_edit.StyleSetCharacterSet(STYLE_DEFAULT, info.ciCharset);
}

void CScintillaView::OnSize(UINT, int cx, int cy)
{
    // WM_SIZE can arrive before the control exists; the guard covers that case.
    if (m_edit.m_hWnd)
        m_edit.MoveWindow(0, 0, cx, cy);
}

void CScintillaView::OnSetFocus(CWnd*)
{
    // Focus given to the view is passed to the control, so keystrokes reach the text.
    if (m_edit.m_hWnd)
        m_edit.SetFocus();
}

void CScintillaView::OnDestroy()
{
    // The find dialog is shared by all editor views through g_scintillaFind, so it is closed only
    // when the last live editor view goes away.
    if (g_scintillaFind.dialog && !OtherEditorViewExists(this)) {
        // The window may already be gone; the pointer is cleared either way, so no later code uses
        // it.
        if (::IsWindow(g_scintillaFind.dialog->m_hWnd))
            g_scintillaFind.dialog->SendMessage(WM_CLOSE);
        g_scintillaFind.dialog = nullptr;
    }
    CView::OnDestroy();
}

// The control covers the whole client area, so the view draws nothing itself; Default lets the
// window procedure finish the paint message.
void CScintillaView::OnPaint() { Default(); }

void CScintillaView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    // Points the shared dialog's FINDREPLACE owner at whichever editor view has just become
    // active.
    if (bActivate && pActivateView == this && g_scintillaFind.dialog && g_scintillaFind.dialog->m_hWnd)
        g_scintillaFind.dialog->m_fr.hwndOwner = m_hWnd;
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

BOOL CScintillaView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // Only notifications from this view's own control are handled here; everything else goes to
    // the base class.
    if (!m_edit.m_hWnd || header->hwndFrom != m_edit.m_hWnd)
        return CView::OnNotify(wParam, lParam, pResult);
    // SCNotification begins with its NMHDR, so the same pointer serves both.
    auto* n = reinterpret_cast<SCNotification*>(lParam);
    switch (header->code) {
    case SCN_STYLENEEDED: OnStyleNeeded(n); break;
    case SCN_CHARADDED: OnCharAdded(n); break;
    case SCN_SAVEPOINTREACHED: OnSavePointReached(n); break;
    case SCN_SAVEPOINTLEFT: OnSavePointLeft(n); break;
    case SCN_MODIFYATTEMPTRO: OnModifyAttemptRO(n); break;
    case SCN_DOUBLECLICK: OnDoubleClick(n); break;
    case SCN_UPDATEUI: OnUpdateUI(n); break;
    case SCN_MODIFIED: OnModified(n); break;
    case SCN_MACRORECORD: OnMacroRecord(n); break;
    case SCN_MARGINCLICK: OnMarginClick(n); break;
    case SCN_NEEDSHOWN: OnNeedShown(n); break;
    case SCN_PAINTED: OnPainted(n); break;
    case SCN_USERLISTSELECTION: OnUserListSelection(n); break;
    case SCN_DWELLSTART: OnDwellStart(n); break;
    case SCN_DWELLEND: OnDwellEnd(n); break;
    case SCN_ZOOM: OnZoom(n); break;
    case SCN_HOTSPOTCLICK: OnHotSpotClick(n); break;
    case SCN_HOTSPOTDOUBLECLICK: OnHotSpotDoubleClick(n); break;
    case SCN_CALLTIPCLICK: OnCallTipClick(n); break;
    case SCN_AUTOCSELECTION: OnAutoCSelection(n); break;
    default: break;
    }
    *pResult = 0;
    return TRUE;
}

BOOL CScintillaView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The control reports SCEN_ codes through WM_COMMAND, with its window in lParam and the code
    // in the high word of wParam.
    if (!m_edit.m_hWnd || reinterpret_cast<HWND>(lParam) != m_edit.m_hWnd)
        return CView::OnCommand(wParam, lParam);
    switch (HIWORD(wParam)) {
    case SCEN_KILLFOCUS: OnKillFocusNotify(); break;
    case SCEN_SETFOCUS: OnSetFocusNotify(); break;
    case SCEN_CHANGE: OnChange(); break;
    default: break;
    }
    // Commands from the control are consumed even when their code is not one of the three.
    return TRUE;
}

// Edit commands

void CScintillaView::OnEditClear() { m_edit.Clear(); }
void CScintillaView::OnEditCopy() { m_edit.Copy(); }
void CScintillaView::OnEditCut() { m_edit.Cut(); }
void CScintillaView::OnEditPaste() { m_edit.Paste(); }
void CScintillaView::OnEditSelectAll() { m_edit.SelectAll(); }
void CScintillaView::OnEditUndo() { m_edit.Undo(); }
void CScintillaView::OnEditRedo() { m_edit.Redo(); }

// Repeats the last search from the shared state, in its stored direction; whether it wraps depends
// on the mode, as FindTextSimple decides.
void CScintillaView::OnEditRepeat()
{
    const CScintillaFindState& s = g_scintillaFind;
    if (!FindText(s.findText, s.searchDown, s.matchCase, s.wholeWord, s.regularExpression))
        TextNotFound(s.findText, s.searchDown, s.matchCase, s.wholeWord, s.regularExpression, FALSE);
}

// Find, Replace and Select All are offered only when there is text.
void CScintillaView::OnUpdateNeedText(CCmdUI* pCmdUI) { pCmdUI->Enable(m_edit.GetTextLength() != 0); }

void CScintillaView::OnUpdateNeedSel(CCmdUI* pCmdUI)
{
    // Cut and Copy need a non-empty selection.
    pCmdUI->Enable(m_edit.GetSelectionStart() != m_edit.GetSelectionEnd());
}

void CScintillaView::OnUpdateEditClear(CCmdUI* pCmdUI)
{
    const LRESULT length = m_edit.GetTextLength();
    // Delete is disabled only when there is nothing after the caret; with length 10 and the
    // selection starting at 10 it is off.
    pCmdUI->Enable(length != 0 && m_edit.GetSelectionStart() != length);
}

void CScintillaView::OnUpdateEditPaste(CCmdUI* pCmdUI) { pCmdUI->Enable(m_edit.CanPaste() != 0); }

void CScintillaView::OnUpdateEditRepeat(CCmdUI* pCmdUI)
{
    // Repeat needs both text and an earlier search string.
    pCmdUI->Enable(m_edit.GetLength() != 0 && !g_scintillaFind.findText.IsEmpty());
}

void CScintillaView::OnUpdateEditUndo(CCmdUI* pCmdUI) { pCmdUI->Enable(m_edit.CanUndo() != 0); }
void CScintillaView::OnUpdateEditRedo(CCmdUI* pCmdUI) { pCmdUI->Enable(m_edit.CanRedo() != 0); }

// Find and replace

CScintillaFindReplaceDlg* CScintillaView::CreateFindReplaceDialog() { return new CScintillaFindReplaceDlg; }

void CScintillaView::OnEditFindReplace(int mode)
{
    // The mode indexes the templates array below: 0 replace, 1 find, 2 find in files, 3 replace in
    // files. Other values are ignored.
    if (mode < 0 || mode > 3)
        return;
    CScintillaFindState& s = g_scintillaFind;
    // Only one dialog exists at a time. The same mode just brings it forward; a different mode
    // closes it, so a new one is made.
    if (s.dialog) {
        if (s.mode == mode) {
            s.dialog->SetActiveWindow();
            s.dialog->ShowWindow(SW_SHOW);
            return;
        }
        s.dialog->SendMessage(WM_CLOSE);
        s.dialog = nullptr;
    }
    const BOOL inFiles = mode == 2 || mode == 3;
    CString find = m_edit.GetSelText();
    // A selection is used only when it is non-empty and single-line. Otherwise the in-files modes
    // try GetFindBoxText, then the word at the caret, then the last search string.
    if (find.IsEmpty() || find.FindOneOf("\r\n") >= 0) {
        find = inFiles ? GetFindBoxText() : CString();
        if (find.IsEmpty())
            find = GetWordAt(static_cast<int>(m_edit.GetCurrentPos()));
        if (find.IsEmpty())
            find = s.findText;
    }
    CScintillaFindReplaceDlg* dialog = CreateFindReplaceDialog();
    dialog->m_bRegularExpression = s.regularExpression;
    // The files are searched for the plain text: the box is not offered there.
    dialog->m_bOfferRegularExpression = !inFiles;
    // Modes 1 and 2 create a find-only dialog; 0 and 3 create a replace dialog.
    const BOOL findOnly = mode == 1 || mode == 2;
    // Direction, whole word and case are seeded from the last search.
    DWORD flags = (s.searchDown ? FR_DOWN : 0) | (s.wholeWord ? FR_WHOLEWORD : 0) | (s.matchCase ? FR_MATCHCASE : 0);
    // The editor's own template of the mode, in the interface language; the system's plain dialog
    // when the program has none.
    const int templates[] = {IDD_REPLACE, IDD_FIND, IDD_FIND_IN_FILES, IDD_REPLACE_IN_FILES};
    // When no template is found or loaded, the flags are left as they are and the plain dialog is
    // created.
    HRSRC found = AfxFindResource(MAKEINTRESOURCEA(templates[mode]), RT_DIALOG);
    if (HGLOBAL loaded = found ? ::LoadResource(AfxGetResourceHandle(), found) : nullptr) {
        // With FR_ENABLETEMPLATEHANDLE, the common dialog takes hInstance as the handle of the
        // loaded template rather than as a module.
        dialog->m_fr.Flags |= FR_ENABLETEMPLATEHANDLE;
        dialog->m_fr.hInstance = reinterpret_cast<HINSTANCE>(loaded);
    }
    if (!dialog->Create(findOnly, find, s.replaceText, flags, this)) {
        if (!dialog->m_hWnd)
            delete dialog;  // no window came, so nothing deletes it on its end
        return;
    }
    // The dialog and its mode are recorded only once it exists; OnFindReplaceCmd and OnDestroy
    // depend on both.
    s.dialog = dialog;
    s.mode = mode;
    dialog->SetActiveWindow();
    dialog->ShowWindow(SW_SHOW);
}

LRESULT CScintillaView::OnFindReplaceCmd(WPARAM, LPARAM lParam)
{
    // GetNotifier turns the FINDREPLACE pointer in lParam into the dialog object; without one the
    // message is ignored.
    CScintillaFindReplaceDlg* dialog = static_cast<CScintillaFindReplaceDlg*>(CFindReplaceDialog::GetNotifier(lParam));
    if (!dialog)
        return 0;
    const CString find = dialog->GetFindString();
    const BOOL regExp = dialog->m_bRegularExpression;
    // The in-files templates have no direction: the editor's stays as it was.
    const BOOL down = g_scintillaFind.mode >= 2 ? g_scintillaFind.searchDown : dialog->SearchDown();
    // Termination is checked first, so a closing dialog only clears the shared pointer and starts
    // no search.
    if (dialog->IsTerminating())
        g_scintillaFind.dialog = nullptr;
    else if (dialog->FindNext())
        OnFindNext(find, down, dialog->MatchCase(), dialog->MatchWholeWord(), regExp);
    else if (dialog->ReplaceCurrent())
        OnReplaceSel(find, down, dialog->MatchCase(), dialog->MatchWholeWord(), regExp, dialog->GetReplaceString());
    else if (dialog->ReplaceAll())
        OnReplaceAll(find, dialog->GetReplaceString(), dialog->MatchCase(), dialog->MatchWholeWord(), regExp);
    return 0;
}

static void StoreFindState(const char* find, BOOL down, BOOL matchCase, BOOL wholeWord, BOOL regExp)
{
    CScintillaFindState& s = g_scintillaFind;
    // Keeps the search for OnEditRepeat, FindNextSilently and the next dialog's defaults; callers
    // store the replace text themselves.
    s.findText = find;
    s.searchDown = down;
    s.matchCase = matchCase;
    s.wholeWord = wholeWord;
    s.regularExpression = regExp;
}

void CScintillaView::OnFindNext(const char* find, BOOL down, BOOL matchCase, BOOL wholeWord, BOOL regExp)
{
    StoreFindState(find, down, matchCase, wholeWord, regExp);
    CScintillaFindState& s = g_scintillaFind;
    // Any mode but replace closes the dialog once Find Next is pressed, so the find dialog serves
    // one search.
    if (s.mode != 0 && s.dialog) {
        s.dialog->SendMessage(WM_CLOSE);
        s.dialog = nullptr;
    }
    // Find in files does not search this view's text; the request goes to StartFindInFiles
    // instead.
    if (s.mode == 2) {
        StartFindInFiles(TakeFindInFilesRequest(), FALSE);  // nothing while a worker runs
        return;
    }
    if (!FindText(find, down, matchCase, wholeWord, regExp))
        TextNotFound(find, down, matchCase, wholeWord, regExp, FALSE);
}

BOOL CScintillaView::FindNextSilently()
{
    // Repeats the stored search with no wait cursor and no message box, only reporting whether it
    // found a match.
    const CScintillaFindState& s = g_scintillaFind;
    return FindTextSimple(s.findText, s.searchDown, s.matchCase, s.wholeWord, s.regularExpression);
}

void CScintillaView::TextNotFound(const char* find, BOOL, BOOL, BOOL, BOOL, BOOL)
{
    CString format;
    // Only the search text is put into the message. Mode 0 (replace) gets the finished-searching
    // text; the other modes get the cannot-find text.
    format.LoadString(g_scintillaFind.mode > 0 ? IDS_EDITOR_CANNOT_FIND : IDS_EDITOR_FINISHED_SEARCHING);
    CString text;
    text.Format(format, find);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

BOOL CScintillaView::FindText(const char* find, BOOL down, BOOL matchCase, BOOL wholeWord, BOOL regExp)
{
    BeginWaitCursor();
    // The wait cursor covers only the search; any message box comes afterwards from the caller.
    const BOOL found = FindTextSimple(find, down, matchCase, wholeWord, regExp);
    EndWaitCursor();
    return found;
}

BOOL CScintillaView::FindTextSimple(const char* find, BOOL down, BOOL matchCase, BOOL wholeWord, BOOL regExp)
{
    LRESULT start = m_edit.GetSelectionStart();
    LRESULT end = m_edit.GetSelectionEnd();
    // With a selection, searching down starts one character past its start, so the current hit is
    // skipped but an overlapping one is still found; searching up starts just before it. A
    // selection 10..15 starts the search at 11, or at 12 after a lead byte, or at 9 going up.
    if (start != end) {
        if (down) {
            // Past the hit's first character, a whole one when it is a double-byte lead byte.
            const unsigned char first = static_cast<unsigned char>(m_edit.GetCharAt(start));
            // IsDBCSLeadByte tests against the system ANSI code page, the same one
            // UseSystemCodePage gives the control.
            start += ::IsDBCSLeadByte(first) ? 2 : 1;
        } else {
            end = start - 1;
        }
    }
    const LRESULT length = m_edit.GetLength();
    Sci_TextToFind ft{};
    ft.lpstrText = find;
    ft.chrg.cpMin = static_cast<Sci_PositionCR>(down ? start : end);
    // A range whose cpMin is above cpMax makes the control search backwards, from the caret down
    // to 0.
    ft.chrg.cpMax = static_cast<Sci_PositionCR>(down ? length : 0);
    // Going up from position 0 gives -1, which is clamped to 0.
    if (ft.chrg.cpMin < 0)
        ft.chrg.cpMin = 0;
    const int flags = SearchFlags(matchCase, wholeWord, regExp);
    if (FindAndSelect(flags, ft) != -1)
        return TRUE;
    if (g_scintillaFind.mode == 0)
        return FALSE;  // replacing does not wrap, so Replace All ends at the end of the text
    // The second pass covers the whole text from the top, or from the bottom, so a match anywhere
    // is found.
    ft.chrg.cpMin = static_cast<Sci_PositionCR>(down ? 0 : length);
    ft.chrg.cpMax = static_cast<Sci_PositionCR>(down ? length : 0);
    return FindAndSelect(flags, ft) != -1;
}

LRESULT CScintillaView::FindAndSelect(int flags, Sci_TextToFind& find)
{
    // The control fills chrgText with the match's range and returns -1 when there is none; only a
    // match moves the selection.
    const LRESULT found = m_edit.FindText(flags, reinterpret_cast<LPARAM>(&find));
    if (found != -1)
        m_edit.SetSel(find.chrgText.cpMin, find.chrgText.cpMax);
    return found;
}

// Reports whether the selection is exactly one match, so Replace changes nothing until a hit is
// selected.
BOOL CScintillaView::SameAsSelected(const char* find, BOOL matchCase, BOOL wholeWord, BOOL regExp)
{
    const LRESULT start = m_edit.GetSelectionStart();
    const LRESULT end = m_edit.GetSelectionEnd();
    const int findLength = static_cast<int>(strlen(find));
    // Without a regular expression a match must be as long as the search text: searching "ab" with
    // "xab" selected fails here.
    if (!regExp && end - start != findLength)
        return FALSE;
    m_edit.SetSearchFlags(SearchFlags(matchCase, wholeWord, regExp));
    m_edit.TargetFromSelection();
    // The search runs only inside the selection. The match must then cover the whole selection, so
    // a match of "ab" inside "abab" does not count.
    if (m_edit.SearchInTarget(findLength, reinterpret_cast<LPARAM>(find)) == -1)
        return FALSE;
    return m_edit.GetTargetStart() == start && m_edit.GetTargetEnd() == end;
}

void CScintillaView::OnReplaceSel(const char* find, BOOL down, BOOL matchCase, BOOL wholeWord, BOOL regExp,
                                  const char* replace)
{
    StoreFindState(find, down, matchCase, wholeWord, regExp);
    g_scintillaFind.replaceText = replace;
    // The first press may only select the next hit, and the next press replaces it.
    if (SameAsSelected(find, matchCase, wholeWord, regExp))
        m_edit.ReplaceSel(reinterpret_cast<LPARAM>(replace));
    // After a replacement the next hit is selected, and the dialog is moved off it when it covers
    // the caret.
    if (FindText(find, down, matchCase, wholeWord, regExp))
        AdjustFindDialogPosition();
    else
        TextNotFound(find, down, matchCase, wholeWord, regExp, TRUE);
}

void CScintillaView::OnReplaceAll(const char* find, const char* replace, BOOL matchCase, BOOL wholeWord, BOOL regExp)
{
    StoreFindState(find, TRUE, matchCase, wholeWord, regExp);
    g_scintillaFind.replaceText = replace;
    CScintillaFindState& s = g_scintillaFind;
    // Replace in files closes the dialog and hands over to StartFindInFiles; this view's text is
    // not touched.
    if (s.mode == 3) {
        if (s.dialog)
            s.dialog->SendMessage(WM_CLOSE);
        s.dialog = nullptr;
        StartFindInFiles(TakeFindInFilesRequest(), TRUE);  // nothing while a worker runs
        return;
    }
    BeginWaitCursor();
    // Starts at the top with an empty selection. The selection is hidden during the loop and shown
    // again after it.
    m_edit.SetSel(0, 0);
    m_edit.HideSelection(TRUE, FALSE);
    const int flags = SearchFlags(matchCase, wholeWord, regExp);
    BOOL any = FALSE;  // one pass to the end, never round again
    Sci_TextToFind ft{};
    ft.lpstrText = find;
    for (LRESULT from = 0;;) {
        // The length is read on every pass because each replacement changes it.
        const LRESULT length = m_edit.GetLength();
        // After an empty hit at the very end, from is one past the length, and the loop stops
        // here.
        if (from > length)
            break;
        ft.chrg.cpMin = static_cast<Sci_PositionCR>(from);
        ft.chrg.cpMax = static_cast<Sci_PositionCR>(length);
        if (FindAndSelect(flags, ft) == -1)
            break;
        any = TRUE;
        // The hit's length is taken before ReplaceSel, which changes the selection.
        const LRESULT hitLength = ft.chrgText.cpMax - ft.chrgText.cpMin;
        m_edit.ReplaceSel(reinterpret_cast<LPARAM>(replace));
        // The search goes on after the inserted text, so replaced text is never searched again.
        // Replacing "a" by "bb" in "aaa" gives from 2, then 4, then 6; at that point the text is
        // "bbbbbb" and the search fails.
        from = m_edit.GetSelectionEnd();
        // An empty hit (a regular expression matching nothing, "^" or "x*") is stepped past, or
        // it is found again at the same place for ever.
        if (hitLength == 0)
            from = from < m_edit.GetLength() ? m_edit.PositionAfter(from) : from + 1;
    }
    m_edit.HideSelection(FALSE, FALSE);
    EndWaitCursor();
    if (!any)
        TextNotFound(find, TRUE, matchCase, wholeWord, regExp, TRUE);
}

void CScintillaView::AdjustFindDialogPosition()
{
    CScintillaFindReplaceDlg* dialog = g_scintillaFind.dialog;
    // Only a live dialog is moved.
    if (!dialog || !dialog->m_hWnd)
        return;
    const LRESULT start = m_edit.GetSelectionStart();
    POINT caret{static_cast<LONG>(m_edit.PointXFromPosition(start)), static_cast<LONG>(m_edit.PointYFromPosition(start))};
    ::ClientToScreen(m_edit.m_hWnd, &caret);
    RECT rect;
    ::GetWindowRect(dialog->m_hWnd, &rect);
    // The dialog moves only when it covers the selection start, in screen coordinates.
    if (!::PtInRect(&rect, caret))
        return;
    const int height = rect.bottom - rect.top;
    // Near the top of the screen the dialog goes 40 pixels below the caret when that still fits
    // the screen; otherwise it stays put. With height 200 and caret y 150, its top becomes 190,
    // provided 390 is below the screen height.
    if (caret.y <= height) {
        const int top = caret.y + 40;
        if (top + height < ::GetSystemMetrics(SM_CYSCREEN))
            ::OffsetRect(&rect, 0, top - rect.top);
    } else {
        ::OffsetRect(&rect, 0, caret.y - 20 - rect.bottom);
    }
    dialog->MoveWindow(rect.left, rect.top, rect.right - rect.left, height);
}

// Printing

BOOL CScintillaView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // With a selection, the print dialog offers and preselects printing just the selection.
    if (m_edit.GetSelectionStart() != m_edit.GetSelectionEnd()) {
        pInfo->m_pPD->m_pd.Flags &= ~PD_NOSELECTION;
        pInfo->m_pPD->m_pd.Flags |= PD_SELECTION;
    }
    return DoPreparePrinting(pInfo);
}

void CScintillaView::OnBeginPrinting(CDC*, CPrintInfo* pInfo)
{
    // What the user chose in the print dialog decides the range for the whole job.
    m_bPrintingSelection = (pInfo->m_pPD->m_pd.Flags & PD_SELECTION) != 0;
    m_aPageStart.RemoveAll();
    // Entry i holds the first character of page i+1; the first page starts at the selection start
    // or at 0.
    m_aPageStart.Add(m_bPrintingSelection ? static_cast<int>(m_edit.GetSelectionStart()) : 0);
}

void CScintillaView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // Screen drawing takes the base path.
    if (!pInfo) {
        CView::OnPrepareDC(pDC, pInfo);
        return;
    }
    // Once SetMaxPage in OnPrint has marked the last page, later pages end the job.
    if (pInfo->m_nCurPage > pInfo->GetMaxPage()) {
        pInfo->m_bContinuePrinting = FALSE;
        return;
    }
    pInfo->m_bContinuePrinting = TRUE;
    // When a page beyond the known starts is asked for, for example page 5 with only page 1 known,
    // PaginateTo lays out pages 1 to 4 without drawing them.
    if (static_cast<int>(pInfo->m_nCurPage) > m_aPageStart.GetSize() && !PaginateTo(pDC, pInfo))
        pInfo->m_bContinuePrinting = FALSE;
}

void CScintillaView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    const int end = m_bPrintingSelection ? static_cast<int>(m_edit.GetSelectionEnd())
                                         : static_cast<int>(m_edit.GetTextLength());
    const int page = static_cast<int>(pInfo->m_nCurPage);
    // Each page begins at its stored start and ends at end, or wherever the page fills.
    const int next = PrintPage(pDC, pInfo, m_aPageStart[page - 1], end);
    // FormatRange returned the first character that did not fit. Reaching end makes this the last
    // page.
    if (next >= end)
        pInfo->SetMaxPage(pInfo->m_nCurPage);
    // A start is added only for the newest page, so printing an earlier page again adds no
    // duplicate.
    if (page == m_aPageStart.GetSize() && end > next)
        m_aPageStart.Add(next);
}

void CScintillaView::OnEndPrinting(CDC*, CPrintInfo*) { m_aPageStart.RemoveAll(); }

BOOL CScintillaView::PaginateTo(CDC* pDC, CPrintInfo* pInfo)
{
    const UINT requested = pInfo->m_nCurPage;
    const CRect savedDraw = pInfo->m_rectDraw;
    // An empty clip rectangle means OnPrint lays out pages without drawing anything visible.
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(0, 0, 0, 0);
    // Starts at the last page whose start is known; with two entries, page 2 is laid out to learn
    // where page 3 begins.
    pInfo->m_nCurPage = static_cast<UINT>(m_aPageStart.GetSize());
    while (pInfo->m_nCurPage < requested) {
        const int known = m_aPageStart.GetSize();
        // Each page is laid out on the device's full printable area in pixels.
        pInfo->m_rectDraw.SetRect(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
        OnPrepareDC(pDC, pInfo);  // the page's start is known here, so this lays out nothing
        if (!pInfo->m_bContinuePrinting)
            break;
        OnPrint(pDC, pInfo);
        // No new entry means the text ended on that page, so the requested page does not exist.
        if (m_aPageStart.GetSize() == known)
            break;  // the text ended on that page
        ++pInfo->m_nCurPage;
    }
    const BOOL reached = pInfo->m_nCurPage == requested;
    pDC->RestoreDC(saved);
    // The DC, the current page and the draw rectangle go back to what the caller had.
    pInfo->m_nCurPage = requested;
    pInfo->m_rectDraw = savedDraw;
    return reached;
}

int CScintillaView::PrintPage(CDC* pDC, CPrintInfo* pInfo, int start, int end)
{
    Sci_RangeToFormat range{};
    range.hdc = pDC->m_hDC;
    range.hdcTarget = pDC->m_hAttribDC;
    // The page is taken one pixel in from the right and bottom of the draw rectangle; hdcTarget is
    // used for measuring and hdc for drawing.
    CRect page = pInfo->m_rectDraw;
    page.right -= 1;
    page.bottom -= 1;
    range.rcPage = {page.left, page.top, page.right, page.bottom};
    CRect text = page;
    if (!m_rMargin.IsRectNull()) {
        // Margins are kept in hundredths of a millimetre or thousandths of an inch. At 600 dpi,
        // 2000 metric units give MulDiv(2000, 600, 2540) = 472 pixels, and 1000 inch units give
        // 600.
        const int divisor = m_bUsingMetric ? 2540 : 1000;
        const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX);
        const int dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
        text.left += ::MulDiv(m_rMargin.left, dpiX, divisor);
        text.right -= ::MulDiv(m_rMargin.right, dpiX, divisor);
        text.top += ::MulDiv(m_rMargin.top, dpiY, divisor);
        text.bottom -= ::MulDiv(m_rMargin.bottom, dpiY, divisor);
    }
    range.rc = {text.left, text.top, text.right, text.bottom};
    range.chrg.cpMin = start;
    range.chrg.cpMax = end;
    // The header and footer may shrink range.rc, which the text then fills.
    if (m_bPrintHeader)
        PrintHeader(pDC, pInfo, range);
    if (m_bPrintFooter)
        PrintFooter(pDC, pInfo, range);
    // FormatRange draws the text and returns the position after the last character that fit, which
    // OnPrint stores as the next page's start.
    return static_cast<int>(m_edit.FormatRange(TRUE, reinterpret_cast<LPARAM>(&range)));
}

namespace {

int TextHeight(CDC* pDC, const CString& text)
{
    SIZE size{};
    // Text is measured on the attribute DC.
    if (!::GetTextExtentPoint32A(pDC->m_hAttribDC, text, text.GetLength(), &size)) {
        // A fresh metafile DC may have no font to measure with until one is selected: give it
        // the DC's default font explicitly.
        ::SelectObject(pDC->m_hDC, ::GetStockObject(SYSTEM_FONT));
        if (pDC->m_hAttribDC != pDC->m_hDC)
            ::SelectObject(pDC->m_hAttribDC, ::GetStockObject(SYSTEM_FONT));
        ::GetTextExtentPoint32A(pDC->m_hAttribDC, text, text.GetLength(), &size);
    }
    // If the second measurement also fails, size stays zeroed and the height is 0.
    return size.cy;
}

}  // namespace

void CScintillaView::PrintHeader(CDC* pDC, CPrintInfo*, Sci_RangeToFormat& range)
{
    char stamp[128] = {};
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    // GetDateFormatA returns the length including the terminating zero; a failure returns 0 and
    // leaves the stamp empty.
    int n = ::GetDateFormatA(LOCALE_USER_DEFAULT, 0, &now, nullptr, stamp, sizeof stamp);
    if (n > 0) {
        // The date's terminating zero becomes a space, and the time is written directly after it
        // in the space that remains.
        stamp[n - 1] = ' ';
        ::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &now, nullptr, stamp + n, static_cast<int>(sizeof stamp) - n);
    }
    CString format;
    format.LoadString(IDS_EDITOR_PRINT_HEADER);
    CString text = format;
    // %1 takes the document title and %2 the date and time, by plain text replacement.
    text.Replace("%1", GetDocument() ? GetDocument()->GetTitle() : CString());
    text.Replace("%2", stamp);
    const Sci_Rectangle& page = range.rcPage;
    const UINT align = pDC->SetTextAlign(TA_LEFT | TA_TOP);
    const int h = TextHeight(pDC, text);
    // With height h = 30, the text sits at top + 20 and the rule at top + 55, and the text area
    // starts no higher than top + 60.
    pDC->TextOut(page.left, page.top + 2 * h / 3, text);
    pDC->MoveTo(page.left, page.top + 2 * h - 5);
    pDC->LineTo(page.right, page.top + 2 * h - 5);
    pDC->SetTextAlign(align);
    if (range.rc.top < page.top + 2 * h)
        range.rc.top = page.top + 2 * h;
}

void CScintillaView::PrintFooter(CDC* pDC, CPrintInfo* pInfo, Sci_RangeToFormat& range)
{
    CString number;
    // Page numbers are 1-based, from m_nCurPage.
    number.Format("%u", pInfo->m_nCurPage);
    CString format;
    format.LoadString(IDS_EDITOR_PRINT_FOOTER);
    CString text = format;
    text.Replace("%1", number);
    const Sci_Rectangle& page = range.rcPage;
    const UINT align = pDC->SetTextAlign(TA_LEFT | TA_TOP);
    const int h = TextHeight(pDC, text);
    // With h = 30, the text sits at bottom - 40 and the rule at bottom - 55, and the text area
    // ends no lower than bottom - 60.
    pDC->TextOut(page.left, page.bottom - 4 * h / 3, text);
    pDC->MoveTo(page.left, page.bottom - 2 * h + 5);
    pDC->LineTo(page.right, page.bottom - 2 * h + 5);
    pDC->SetTextAlign(align);
    if (range.rc.bottom > page.bottom - 2 * h)
        range.rc.bottom = page.bottom - 2 * h;
}

void CScintillaView::OnFilePageSetup()
{
    // The dialog works in the same units as m_rMargin, which is preset into it.
    CPageSetupDialog dialog(PSD_MARGINS | (m_bUsingMetric ? PSD_INHUNDREDTHSOFMILLIMETERS : PSD_INTHOUSANDTHSOFINCHES), this);
    dialog.m_psd.rtMargin = {m_rMargin.left, m_rMargin.top, m_rMargin.right, m_rMargin.bottom};
    CWinApp* app = AfxGetApp();
    PRINTDLGA printer{};
    // The dialog is given the current printer's settings when the application has them.
    if (app && app->GetPrinterDeviceDefaults(&printer)) {
        dialog.m_psd.hDevMode = printer.hDevMode;
        dialog.m_psd.hDevNames = printer.hDevNames;
    }
    // Cancelling leaves the margins and the printer unchanged.
    if (dialog.DoModal() != IDOK)
        return;
    RECT margins, minimum;
    // The minimum margins are read but not kept; only the chosen margins are stored.
    dialog.GetMargins(&margins, &minimum);
    m_rMargin = margins;
    // The printer chosen in the dialog becomes the application's printer.
    if (app)
        app->SelectPrinter(dialog.m_psd.hDevNames, dialog.m_psd.hDevMode);
}
