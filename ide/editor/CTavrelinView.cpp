// CTavrelinView: the script editor view.
#include "CTavrelinView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include <Scintilla.h>

#include "AfxResource.h"
#include "CCmdUI.h"
#include "CEditSetup.h"
#include "CFrameWnd.h"
#include "CGotoLine.h"
#include "CMenu.h"
#include "CStyleText.h"
#include "CTavrelinDoc.h"
#include "CXTPCommandBars.h"
#include "CXTPControl.h"
#include "CXTPPopupBar.h"
#include "CXTPPropExchange.h"
#include "EditorProjectHost.h"
#include "EditorSettings.h"
#include "FrameControls.h"
#include "IdeServices.h"
#include "ResourceIds.h"
#include "XTPCommandBarsTypes.h"

IMPLEMENT_DYNCREATE(CTavrelinView, CScintillaView)

namespace {

// The number comes from RegisterWindowMessageA, so every registration of this name gets the same
// value; OnFileWatchNotify handles it through the message map.
const UINT g_fileWatchMessage = ::RegisterWindowMessageA("FileWatchNotify");

// The status texts of the context menu's commands that have none under their ids.
const struct {
    UINT command;
    UINT text;
} kEditorPrompts[] = {
    {ID_SET_STYLE, IDS_PROMPT_SET_STYLE},
    {ID_LIST_MEMBERS, IDS_PROMPT_LIST_MEMBERS},
    {ID_TYPE_INFO, IDS_PROMPT_TYPE_INFO},
    {ID_PARAMETER_INFO, IDS_PROMPT_PARAMETER_INFO},
    {ID_GOTO_DECLARATION, IDS_PROMPT_GOTO_DECLARATION},
    {ID_RETURN_BACK, IDS_PROMPT_RETURN_BACK},
    {ID_WRAP_LINES, IDS_PROMPT_WRAP_LINES},
    {ID_TEST_SCRIPT, IDS_PROMPT_TEST_SCRIPT},
};

// SetupLexer compares the control's lexer number with kScriptLexer to choose the keyword lists;
// the style numbers are the ones ApplyStyle, HighlightBraces and the indentation rules test for.
constexpr int kScriptLexer = 35;
constexpr int kOperatorStyle = 10;
constexpr int kBraceStyle = 34;
constexpr int kBadBraceStyle = 35;
constexpr int kCallTipStyle = 38;

// Each list is lowercase words, each followed by one space, in the form SCI_SETKEYWORDS takes.
const char* const kScriptKeywords = "class const else float func if instance int prototype return string var void ";
const char* const kScriptGlobals = "hero item other self victim ";
const char* const kScriptClasses =
    "c_camsys c_fightai c_focus cfx_base c_gilvalues c_info c_item c_itemreact c_menu c_menu_item c_mission "
    "c_musicjingle c_musicsys_cfg c_musictheme c_npc c_particlefx c_particlefxemitkey c_sfx c_sndsys_cfg c_spell "
    "c_svm ";
const char* const kOtherKeywords =
    "and and_eq asm auto bitand bitor bool break case catch char class compl const const_cast continue default "
    "delete do double dynamic_cast else enum explicit export extern false float for friend goto if inline int long "
    "mutable namespace new not not_eq operator or or_eq private protected public register reinterpret_cast return "
    "short signed sizeof static static_cast struct switch template this throw true try typedef typeid typename union "
    "unsigned using virtual void volatile wchar_t while xor xor_eq ";

// The list images: class, instance, prototype, class member, variable or constant, script
// function, internal function. Each a small shape in its own colour.
struct ImageLook {
    const char* color;
    char shape;  // 's' square, 'd' diamond, 'c' circle
};
// These seven looks become images 1 to 7 in OnInitialUpdate, in this order.
const ImageLook kImages[7] = {{"#C08000", 's'}, {"#0060C0", 'd'}, {"#8000C0", 's'}, {"#00A0A0", 'c'},
                              {"#008000", 'c'}, {"#C000C0", 'd'}, {"#C00000", 'd'}};

// Builds a 16 by 16 XPM with three colours: a space for transparent, '.' for black and 'x' for the
// look's colour.
std::string ImageXpm(const ImageLook& look)
{
    std::string xpm = "/* XPM */static char *image[] = {\"16 16 3 1\",\"  c None\",\". c #000000\",\"x c ";
    xpm += look.color;
    xpm += "\",";
    for (int y = 0; y < 16; ++y) {
        xpm += '"';
        for (int x = 0; x < 16; ++x) {
            // dx and dy are odd, from -15 to 15; the square's edge is the larger of the two, so x
            // = 0 gives 15 (transparent), x = 1 gives 13 (black outline) and x = 2 to 13 give 11
            // or less (filled).
            const int dx = 2 * x - 15, dy = 2 * y - 15;  // doubled distance from the centre
            int edge;
            switch (look.shape) {
            case 's': edge = std::max(std::abs(dx), std::abs(dy)); break;
            case 'd': edge = (std::abs(dx) + std::abs(dy)) * 3 / 4; break;
            default: edge = int(std::sqrt(double(dx * dx + dy * dy))); break;
            }
            xpm += edge > 13 ? ' ' : edge > 11 ? '.' : 'x';
        }
        // Every row but the last is followed by a comma, as the XPM array needs.
        xpm += y < 15 ? "\"," : "\"";
    }
    return xpm + "};";
}

// A zero character is rejected first: strchr would find the string's own terminator and call it a
// brace.
bool IsBrace(int ch) { return ch && std::strchr("[](){}", ch); }

CString LoadText(UINT id)
{
    CString text;
    AfxLoadString(id, text);
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTavrelinView, CScintillaView)
    ON_COMMAND(ID_TOGGLE_OVERTYPE, OnToggleOvertype)
    ON_UPDATE_COMMAND_UI(ID_TOGGLE_OVERTYPE, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_OVR, OnUpdateOvertype)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_LINE, OnUpdateLinePane)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_STYLE, OnUpdateStylePane)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_FOLD, OnUpdateFoldPane)
    ON_COMMAND(ID_WRAP_LINES, OnWrapLines)
    ON_UPDATE_COMMAND_UI(ID_WRAP_LINES, OnUpdateWrapLines)
    ON_COMMAND(ID_GOTO_LINE, OnGotoLine)
    ON_UPDATE_COMMAND_UI(ID_GOTO_LINE, OnUpdateAlways)
    ON_COMMAND(ID_SCRIPT_EDIT_OPTIONS, OnScriptEditOptions)
    ON_UPDATE_COMMAND_UI(ID_SCRIPT_EDIT_OPTIONS, OnUpdateAlways)
    ON_COMMAND(ID_SET_STYLE, OnSetStyle)
    ON_UPDATE_COMMAND_UI(ID_SET_STYLE, OnUpdateSetStyle)
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_TEST_SCRIPT, OnTestScript)
    ON_UPDATE_COMMAND_UI(ID_TEST_SCRIPT, OnUpdateTestScript)
    ON_REGISTERED_MESSAGE(g_fileWatchMessage, OnFileWatchNotify)
    ON_COMMAND(ID_LIST_MEMBERS, OnListMembers)
    ON_UPDATE_COMMAND_UI(ID_LIST_MEMBERS, OnUpdateListMembers)
    ON_COMMAND(ID_TYPE_INFO, OnTypeInfo)
    ON_UPDATE_COMMAND_UI(ID_TYPE_INFO, OnUpdateNameAtCaret)
    ON_COMMAND(ID_PARAMETER_INFO, OnParameterInfo)
    ON_UPDATE_COMMAND_UI(ID_PARAMETER_INFO, OnUpdateParameterInfo)
    ON_COMMAND(ID_GOTO_DECLARATION, OnGoToDeclaration)
    ON_UPDATE_COMMAND_UI(ID_GOTO_DECLARATION, OnUpdateNameAtCaret)
    ON_COMMAND(ID_RETURN_BACK, OnReturnBack)
    ON_UPDATE_COMMAND_UI(ID_RETURN_BACK, OnUpdateReturnBack)
    ON_COMMAND(ID_FIND_IN_FILES, OnFindInFiles)
    ON_UPDATE_COMMAND_UI(ID_FIND_IN_FILES, OnUpdateInFiles)
    ON_COMMAND(ID_REPLACE_IN_FILES, OnReplaceInFiles)
    ON_UPDATE_COMMAND_UI(ID_REPLACE_IN_FILES, OnUpdateInFiles)
    ON_NOTIFY(CBN_XTP_EXECUTE, ID_FIND_COMBO, OnFindBoxExecute)
    ON_UPDATE_COMMAND_UI(ID_FIND_COMBO, OnUpdateAlways)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
END_MESSAGE_MAP()

CTavrelinView::CTavrelinView()
{
    // The indentation rules: a statement in style 5 that contains "else" or "if", and braces in
    // the operator style that open and close blocks.
    m_statementIndent = {5, "else if"};
    m_blockStart = {kOperatorStyle, "{"};
    m_blockEnd = {kOperatorStyle, "}"};
}

int CTavrelinView::RecordOfStyle(int lexerStyle)
{
    // Styles with no record of their own take record 0.
    const int record = TextStyleRecordOf(lexerStyle);
    return record < 0 ? 0 : record;
}

// Set-up

void CTavrelinView::OnInitialUpdate()
{
    // The base runs first; then the lexer follows the document's path, with an empty path when
    // there is no document.
    CScintillaView::OnInitialUpdate();
    SetupLexer(GetDocument() ? GetDocument()->GetPathName() : CString());

    // Order matters: the default style, then SCI_STYLECLEARALL copies it to every style, then each
    // style's record overrides it; a clear after the loop would wipe the loop's styles.
    ApplyStyle(STYLE_DEFAULT);
    Sci(SCI_STYLECLEARALL);
    for (int style = 0; style < kEditableLexerStyles; ++style)
        ApplyStyle(style);
    ApplyStyle(kCallTipStyle);

    Sci(SCI_CALLTIPSETFOREHLT, 0x0000C8);
    Sci(SCI_CALLTIPUSESTYLE, 0);
    ApplyStyle(kBraceStyle);
    ApplyStyle(kBadBraceStyle);

    // Margin 2 shows only the fold markers and takes clicks, which reach OnMarginClick.
    Sci(SCI_SETMARGINMASKN, 2, SC_MASK_FOLDERS);
    Sci(SCI_SETMARGINSENSITIVEN, 2, 1);
    Sci(SCI_SETFOLDFLAGS, 16);
    // The property turns on folding in the lexer that SetupLexer set just before.
    Sci(SCI_SETPROPERTY, reinterpret_cast<WPARAM>("fold"), reinterpret_cast<LPARAM>("1"));

    DefineMarker(SC_MARKNUM_FOLDEROPEN, SC_MARK_MINUS, 0x000000, 0xFFFFFF);
    DefineMarker(SC_MARKNUM_FOLDER, SC_MARK_PLUS, 0x000000, 0xFFFFFF);
    DefineMarker(SC_MARKNUM_FOLDERSUB, SC_MARK_VLINE, 0xFFFFFF, 0x000000);
    DefineMarker(SC_MARKNUM_FOLDERTAIL, SC_MARK_LCORNERCURVE, 0xFFFFFF, 0x000000);
    DefineMarker(SC_MARKNUM_FOLDEREND, SC_MARK_PLUS, 0x000000, 0xFFFFFF);
    DefineMarker(SC_MARKNUM_FOLDEROPENMID, SC_MARK_MINUS, 0x000000, 0xFFFFFF);
    DefineMarker(SC_MARKNUM_FOLDERMIDTAIL, SC_MARK_TCORNERCURVE, 0xFFFFFF, 0x000000);

    Sci(SCI_SETVISIBLEPOLICY, 12, 0);
    // Marker 0 is the arrow GoToLine puts on the line it goes to.
    DefineMarker(0, SC_MARK_SHORTARROW, 0x000000, 0x0000FF);

    ApplySettings();
    ShowSelectionMargin(g_editorOptions.selection);
    // The control's own popup menu is turned off; right-clicks go to OnContextMenu's menu.
    Sci(SCI_USEPOPUP, 0);

    // The image numbers are the table's indexes plus one, so 0 is never used.
    for (int image = 0; image < 7; ++image)
        Sci(SCI_REGISTERIMAGE, WPARAM(image + 1), reinterpret_cast<LPARAM>(ImageXpm(kImages[image]).c_str()));

    // Entries of an autocompletion list are separated by newlines.
    Sci(SCI_AUTOCSETSEPARATOR, '\n');
    // The list stays open when nothing matches the typed text or the caret moves before its start;
    // a choice replaces the rest of the word; at most 10 rows show.
    Sci(SCI_AUTOCSETAUTOHIDE, 0);
    Sci(SCI_AUTOCSETIGNORECASE, 1);
    Sci(SCI_AUTOCSETCANCELATSTART, 0);
    Sci(SCI_AUTOCSETDROPRESTOFWORD, 1);
    Sci(SCI_AUTOCSETMAXHEIGHT, 10);
    // The model's lists come in the order the control searches; a sort of its own would
    // take over a second for a large project's list of all names.
    Sci(SCI_AUTOCSETORDER, SC_ORDER_PRESORTED);

    Sci(SCI_SETWRAPVISUALFLAGS, SC_WRAPVISUALFLAG_END);
    Sci(SCI_SETWRAPVISUALFLAGSLOCATION, SC_WRAPVISUALFLAGLOC_END_BY_TEXT);
    // m_wrap is set to the opposite of the option so ToggleWrap flips it back and applies that
    // mode: option on, m_wrap false, then true with SC_WRAP_WORD.
    m_wrap = !g_editorOptions.wrapLines;
    ToggleWrap();
}

void CTavrelinView::ApplyStyle(int lexerStyle)
{
    // Without an editor frame around (no shared records) the defaults are drawn.
    auto record = [](int index) { return g_pTextStyles ? g_pTextStyles[index] : DefaultTextStyle(index); };
    CScintillaCtrl& edit = m_edit;
    // The call tip uses record 0's colours in 8-point Tahoma on its own background.
    if (lexerStyle == kCallTipStyle) {
        TextStyle tip = record(0);
        // snprintf cuts the name to the field and always ends it.
        std::snprintf(tip.fontName, sizeof tip.fontName, "%s", "Tahoma");
        tip.size = 8;
        tip.back = 0xE6FFFF;
        ApplyTextStyle(edit, lexerStyle, tip);
    } else if (lexerStyle == kBraceStyle || lexerStyle == kBadBraceStyle) {
        TextStyle brace = record(6);
        brace.bold = 1;
        brace.back = lexerStyle == kBraceStyle ? 0xFFFF00 : 0x00FFFF;
        ApplyTextStyle(edit, lexerStyle, brace);
    } else {
        ApplyTextStyle(edit, lexerStyle, record(RecordOfStyle(lexerStyle)));
    }
}

// It has to give the record that ApplyStyle reads for the style, or ApplyRecord would skip or
// wrongly redo styles.
int CTavrelinView::SourceRecordOfStyle(int style)
{
    if (style == kBraceStyle || style == kBadBraceStyle)
        return 6;
    return style == kCallTipStyle ? 0 : RecordOfStyle(style);
}

void CTavrelinView::ApplyRecord(int record)
{
    // Records are shared: a changed comment record changes every kind of comment, and the
    // operator record the brace highlights too.
    for (int style = 0; style <= STYLE_LASTPREDEFINED; ++style)
        if (SourceRecordOfStyle(style) == record)
            ApplyStyle(style);
}

void CTavrelinView::ApplySettings()
{
    // Each option of g_editorOptions is applied to the control; ApplySettings can run again after
    // the options change.
    Sci(SCI_SETINDENTATIONGUIDES, WPARAM(g_editorOptions.indentGuide));
    Sci(SCI_SETINDENT, WPARAM(g_editorOptions.indent));
    Sci(SCI_SETTABWIDTH, WPARAM(g_editorOptions.tab));
    Sci(SCI_SETMOUSEDWELLTIME, WPARAM(g_editorOptions.dwellTime));
    ShowLineNumbers(g_editorOptions.lineNumber);
    ShowFoldMargin(g_editorOptions.folding);
    // The same flip as in OnInitialUpdate: m_wrap ends equal to the option, and the mode is
    // applied.
    m_wrap = !g_editorOptions.wrapLines;
    ToggleWrap();
    // Positions of -1 clear any brace highlight, so none is left when brace checking has been
    // turned off.
    Sci(SCI_BRACEHIGHLIGHT, WPARAM(-1), LPARAM(-1));
}

void CTavrelinView::DefineMarker(int marker, int symbol, COLORREF fore, COLORREF back)
{
    Sci(SCI_MARKERDEFINE, WPARAM(marker), symbol);
    Sci(SCI_MARKERSETFORE, WPARAM(marker), LPARAM(fore));
    Sci(SCI_MARKERSETBACK, WPARAM(marker), LPARAM(back));
}

void CTavrelinView::SetupLexer(const char* path)
{
    // A null path counts as empty; the extension is everything after the last dot in the whole
    // path.
    const CString full(path ? path : "");
    const int dot = full.ReverseFind('.');
    SetLexerForExtension(dot >= 0 ? static_cast<const char*>(full.Mid(dot + 1)) : "");
    // The lexer actually set decides the lists: the script lexer takes sets 0, 1 and 3, any other
    // lexer takes only set 0.
    if (Sci(SCI_GETLEXER) == kScriptLexer) {
        Sci(SCI_SETKEYWORDS, 0, reinterpret_cast<LPARAM>(kScriptKeywords));
        Sci(SCI_SETKEYWORDS, 1, reinterpret_cast<LPARAM>(kScriptGlobals));
        Sci(SCI_SETKEYWORDS, 3, reinterpret_cast<LPARAM>(kScriptClasses));
    } else {
        Sci(SCI_SETKEYWORDS, 0, reinterpret_cast<LPARAM>(kOtherKeywords));
    }
}

void CTavrelinView::ToggleWrap()
{
    // m_wrap and the control's wrap mode change together, so OnUpdateWrapLines checks the item by
    // m_wrap.
    m_wrap = !m_wrap;
    Sci(SCI_SETWRAPMODE, m_wrap ? SC_WRAP_WORD : SC_WRAP_NONE);
}

int CTavrelinView::GoToLine(int line)
{
    // A strict, even caret policy centres the line; a line hidden in a fold is made visible first;
    // then only the even policy is kept for later moves.
    Sci(SCI_SETYCARETPOLICY, CARET_STRICT | CARET_EVEN, 0);
    if (!Sci(SCI_GETLINEVISIBLE, WPARAM(line)))
        Sci(SCI_ENSUREVISIBLEENFORCEPOLICY, WPARAM(line));
    Sci(SCI_GOTOLINE, WPARAM(line));
    Sci(SCI_SETYCARETPOLICY, CARET_EVEN, 0);
    // Marker 0 is taken off every line, so only the last line gone to carries the arrow; the
    // result is the marker's handle from SCI_MARKERADD.
    Sci(SCI_MARKERDELETEALL, 0);
    return int(Sci(SCI_MARKERADD, WPARAM(line), 0));
}

// Notifications

void CTavrelinView::OnSavePointReached(SCNotification*)
{
    // The script document may keep the text unsaved; other documents are simply marked unmodified.
    if (auto* script = dynamic_cast<CTavrelinDoc*>(GetDocument()))
        script->SavePointReached();  // a text whose file is gone stays unsaved
    else if (CDocument* doc = GetDocument())
        doc->SetModifiedFlag(FALSE);
}

void CTavrelinView::OnSavePointLeft(SCNotification*)
{
    if (CDocument* doc = GetDocument())
        doc->SetModifiedFlag(TRUE);
}

void CTavrelinView::OnUpdateUI(SCNotification*)
{
    // Only the parameter tip is carried on as the caret moves; dwell and type-info tips are left
    // as they are.
    if (Sci(SCI_CALLTIPACTIVE) && !m_dwellTipShown && !m_typeInfoShown)
        ContinueCallTip();
    if (g_editorOptions.checkBraces)
        HighlightBraces();
}

void CTavrelinView::HighlightBraces()
{
    // A brace just before the caret is preferred to one just after it; for caret 10 with ')' at
    // position 9, brace is 9.
    const int caret = int(Sci(SCI_GETCURRENTPOS));
    const int length = int(Sci(SCI_GETLENGTH));
    auto braceAt = [&](int position) {
        // A brace counts only when styled as an operator, so braces in strings or comments are
        // skipped; & 31 keeps the style number's low five bits.
        return IsBrace(int(Sci(SCI_GETCHARAT, WPARAM(position)))) &&
               (Sci(SCI_GETSTYLEAT, WPARAM(position)) & 31) == kOperatorStyle;
    };
    int brace = -1;
    // The neighbour positions must be one byte away, so a byte inside a multibyte character is
    // never taken for a brace.
    if (length >= 1 && caret >= 1 && Sci(SCI_POSITIONBEFORE, WPARAM(caret)) == caret - 1 && braceAt(caret - 1))
        brace = caret - 1;
    if (brace < 0 && caret < length && Sci(SCI_POSITIONAFTER, WPARAM(caret)) == caret + 1 && braceAt(caret))
        brace = caret;
    if (brace < 0)
        return;
    const int opposite = int(Sci(SCI_BRACEMATCH, WPARAM(brace)));
    // An unmatched brace is shown as bad and the indentation guide highlight is cleared.
    if (opposite < 0) {
        Sci(SCI_BRACEBADLIGHT, WPARAM(brace));
        Sci(SCI_SETHIGHLIGHTGUIDE, 0);
    } else {
        Sci(SCI_BRACEHIGHLIGHT, WPARAM(brace), opposite);
        // With indentation guides on, the guide at the brace's column is highlighted.
        if (g_editorOptions.indentGuide)
            Sci(SCI_SETHIGHLIGHTGUIDE, WPARAM(Sci(SCI_GETCOLUMN, WPARAM(brace))));
    }
}

// Automatic indentation

int CTavrelinView::GetLinePartsInStyle(int line, int style, CString* parts, int max)
{
    // Returns the runs of consecutive characters in the style, at most max of them; for "} else {"
    // with the operator style, the parts are "}" and "{".
    const int start = int(Sci(SCI_POSITIONFROMLINE, WPARAM(line)));
    int end = int(Sci(SCI_POSITIONFROMLINE, WPARAM(line + 1)));
    if (start < 0)
        return 0;
    // An end before the start is taken as the text's end.
    if (end < start)
        end = int(Sci(SCI_GETLENGTH));
    int count = 0;
    CString run;
    bool inRun = false;
    // The loop goes one past the end so a run reaching the line's end is stored too.
    for (int position = start; position <= end && count < max; ++position) {
        const bool match = position < end && int(Sci(SCI_GETSTYLEAT, WPARAM(position))) == style;
        if (match) {
            run += char(Sci(SCI_GETCHARAT, WPARAM(position)));
            inRun = true;
        } else if (inRun) {
            parts[count++] = run;
            run.Empty();
            inRun = false;
        }
    }
    return count;
}

// A rule whose words start with a letter matches a part equal, lowercased, to one of its
// space-separated words; any other rule matches a part containing its first character.
bool CTavrelinView::IncludesWord(const IndentRule& rule, const CString& text)
{
    if (rule.words.IsEmpty())
        return false;
    if (std::isalpha(static_cast<unsigned char>(rule.words[0]))) {
        // Keywords as the script lexer takes them: in any case.
        if (text.IsEmpty() || text.Find(' ') >= 0)
            return false;
        CString lower(text);
        lower.MakeLower();
        return (" " + rule.words + " ").Find(" " + lower + " ") >= 0;
    }
    return text.Find(rule.words[0]) >= 0;
}

// Later findings win: a brace overrides a keyword, and on one line the last brace found decides,
// so "} else {" is a block start.
CTavrelinView::IndentState CTavrelinView::GetIndentState(int line)
{
    IndentState state = kNone;
    CString parts[20];
    int count = GetLinePartsInStyle(line, m_statementIndent.style, parts, 20);
    for (int i = 0; i < count; ++i)
        if (IncludesWord(m_statementIndent, parts[i]))
            state = kKeywordStart;
    count = GetLinePartsInStyle(line, m_blockEnd.style, parts, 20);
    for (int i = 0; i < count; ++i) {
        if (IncludesWord(m_blockEnd, parts[i]))
            state = kBlockEnd;
        if (IncludesWord(m_blockStart, parts[i]))
            state = kBlockStart;
    }
    return state;
}

// Scans back from the line over at most 21 lines for the nearest one with an indent state; with
// none found, the line's own indentation is kept.
int CTavrelinView::IndentOfBlock(int line)
{
    // Before the first line the indentation is 0.
    if (line < 0)
        return 0;
    const int indentSize = int(Sci(SCI_GETINDENT));
    int indent = int(Sci(SCI_GETLINEINDENTATION, WPARAM(line)));
    for (int look = line; look >= std::max(line - 20, 0); --look) {
        const IndentState state = GetIndentState(look);
        if (state == kNone)
            continue;
        indent = int(Sci(SCI_GETLINEINDENTATION, WPARAM(look)));
        // After "if (x) {" indented 4 with an indent size of 4, the result is 8; a keyword line
        // adds a step only when it is the line asked about.
        if (state == kBlockStart)
            indent += indentSize;
        else if (state == kBlockEnd)
            indent = std::max(indent, 0);
        else if (look == line)
            indent += indentSize;
        break;
    }
    return indent;
}

void CTavrelinView::SetLineIndentation(int line, int indent)
{
    // A negative indentation, such as a '}' already at column 0 taking 0 - 4, leaves the line as
    // it is.
    if (indent < 0)
        return;
    int start = int(Sci(SCI_GETSELECTIONSTART));
    int end = int(Sci(SCI_GETSELECTIONEND));
    const int before = int(Sci(SCI_GETLINEINDENTPOSITION, WPARAM(line)));
    Sci(SCI_SETLINEINDENTATION, WPARAM(line), indent);
    const int after = int(Sci(SCI_GETLINEINDENTPOSITION, WPARAM(line)));
    // The selection keeps its place in the text: ends at or past the old indentation end shift by
    // the change, and ends inside removed indentation go to the new end; with before 8 and after
    // 4, 10 becomes 6 and 6 becomes 4.
    auto move = [&](int& position) {
        if (after > before) {
            if (position >= before)
                position += after - before;
        } else if (after < before) {
            if (position >= before)
                position -= before - after;
            else if (position >= after)
                position = after;
        }
    };
    move(start);
    move(end);
    Sci(SCI_SETSEL, WPARAM(start), end);
}

bool CTavrelinView::RangeIsAllWhitespace(int start, int end)
{
    for (int position = start; position < end; ++position) {
        const int ch = int(Sci(SCI_GETCHARAT, WPARAM(position)));
        if (ch != ' ' && ch != '\t')
            return false;
    }
    return true;
}

void CTavrelinView::AutomaticIndentation(char ch)
{
    const int selectionStart = int(Sci(SCI_GETSELECTIONSTART));
    const int line = int(Sci(SCI_LINEFROMPOSITION, WPARAM(Sci(SCI_GETCURRENTPOS))));
    const int lineStart = int(Sci(SCI_POSITIONFROMLINE, WPARAM(line)));
    const int indentSize = int(Sci(SCI_GETINDENT));
    const int blockIndent = IndentOfBlock(line - 1);
    // The typed character sits just before the selection's start, so the range checked is only
    // what comes before it on the line.
    const int beforeTyped = selectionStart - 1;  // the typed character sits just before the caret
    // A '}' with only blanks before it goes one step left of the block's indentation.
    if (ch == '}') {
        if (RangeIsAllWhitespace(lineStart, beforeTyped))
            SetLineIndentation(line, blockIndent - indentSize);
    } else if (ch == '{') {
        // A '{' alone under a keyword line such as "if (x)" gets that line's indentation:
        // IndentOfBlock adds a step for the keyword line and one step is taken off again.
        if (line > 0 && GetIndentState(line - 1) == kKeywordStart && RangeIsAllWhitespace(lineStart, beforeTyped))
            SetLineIndentation(line, blockIndent - indentSize);
    } else if ((ch == '\r' || ch == '\n') && selectionStart == lineStart) {
        // A new line, with the caret at its start, takes the indentation of the block above.
        SetLineIndentation(line, blockIndent);
    }
}

// Commands

void CTavrelinView::OnToggleOvertype() { Sci(SCI_SETOVERTYPE, !Sci(SCI_GETOVERTYPE)); }

void CTavrelinView::OnUpdateOvertype(CCmdUI* pCmdUI)
{
    // The pane shows the indicator's text while overtype is on and nothing otherwise.
    pCmdUI->SetText(Sci(SCI_GETOVERTYPE) ? static_cast<const char*>(LoadText(ID_INDICATOR_OVR)) : "");
}

void CTavrelinView::OnUpdateLinePane(CCmdUI* pCmdUI)
{
    const long position = long(Sci(SCI_GETCURRENTPOS));
    CString text;
    // Line and column are shown from 1; GETCOLUMN counts a tab as its width.
    text.Format(LoadText(IDS_STATUS_LINE_COLUMN), long(Sci(SCI_LINEFROMPOSITION, WPARAM(position))) + 1,
                long(Sci(SCI_GETCOLUMN, WPARAM(position))) + 1);
    pCmdUI->SetText(text);
}

void CTavrelinView::OnUpdateStylePane(CCmdUI* pCmdUI)
{
    const int style = int(Sci(SCI_GETSTYLEAT, WPARAM(Sci(SCI_GETCURRENTPOS))));
    CString text;
    text.Format(LoadText(IDS_STATUS_STYLE), static_cast<const char*>(LoadText(TextStyleTitleId(RecordOfStyle(style)))));
    pCmdUI->SetText(text);
}

void CTavrelinView::OnUpdateFoldPane(CCmdUI* pCmdUI)
{
    const int line = int(Sci(SCI_LINEFROMPOSITION, WPARAM(Sci(SCI_GETCURRENTPOS))));
    CString text;
    // The level is shown from 0 for top-level lines.
    const int level = int(Sci(SCI_GETFOLDLEVEL, WPARAM(line)) & SC_FOLDLEVELNUMBERMASK) - SC_FOLDLEVELBASE;
    text.Format(LoadText(IDS_STATUS_FOLD_LEVEL), level);
    pCmdUI->SetText(text);
}

void CTavrelinView::OnWrapLines() { ToggleWrap(); }

void CTavrelinView::OnUpdateWrapLines(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_wrap ? 1 : 0);
}

void CTavrelinView::OnUpdateAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CTavrelinView::OnGotoLine()
{
    // The dialog works with lines from 1; GoToLine takes them from 0.
    CGotoLine dialog(GetCaretLine() + 1, this);
    if (dialog.DoModal() == IDOK)
        GoToLine(dialog.m_line - 1);
}

void CTavrelinView::OnScriptEditOptions()
{
    CEditSetup dialog(this);
    dialog.DoModal();
}

void CTavrelinView::OnSetStyle()
{
    const int caret = int(Sci(SCI_GETCURRENTPOS));
    const int style = int(Sci(SCI_GETSTYLEAT, WPARAM(caret)));
    // The sample text: a fixed name for style 0, operator characters for the operator style,
    // otherwise the word at the caret, and "This Style" when that is empty.
    CString sample = style == 0 ? CString("Common Style")
                     : style == kOperatorStyle ? CString("[]()+-*/>=<")
                                               : GetWordAt(caret);
    if (sample.IsEmpty())
        sample = "This Style";
    CStyleText dialog(sample, style, this);
    if (dialog.DoModal() != IDOK)
        return;
    // The chosen style is kept only in the shared records, so without g_pTextStyles it is dropped;
    // the frame is told the style and the record.
    const int record = RecordOfStyle(style);
    if (g_pTextStyles)
        g_pTextStyles[record] = dialog.GetStyle();
    if (CFrameWnd* frame = GetParentFrame())
        frame->SendMessage(kMsgTextStyleChanged, WPARAM(style), LPARAM(record));
}

void CTavrelinView::OnUpdateSetStyle(CCmdUI* pCmdUI)
{
    const int style = int(Sci(SCI_GETSTYLEAT, WPARAM(Sci(SCI_GETCURRENTPOS))));
    // Only styles with a record of their own can be edited; others would be mapped to record 0.
    pCmdUI->Enable(TextStyleRecordOf(style) >= 0);
}

// View state

void CTavrelinView::ExchangeViewStateValues(CXTPPropExchange* px, ViewState& state)
{
    // A value missing on load reads as 0.
    PX_LongDefault(px, "FirstVisibleLine", state.firstVisibleLine, 0);
    PX_LongDefault(px, "FirstVisiblePos", state.firstVisiblePos, 0);
    PX_LongDefault(px, "CurrentPosition", state.currentPosition, 0);
    PX_LongDefault(px, "SelectionStart", state.selectionStart, 0);
    PX_LongDefault(px, "SelectionEnd", state.selectionEnd, 0);
}

void CTavrelinView::ExchangeViewState(CXTPPropExchange* px)
{
    ViewState state;
    // When storing, the state is read from the control before the exchange writes it; when
    // loading, the exchange fills it and the control takes it afterwards.
    if (!px->IsLoading()) {
        state.firstVisibleLine = long(Sci(SCI_GETFIRSTVISIBLELINE));
        state.firstVisiblePos = long(Sci(SCI_GETXOFFSET));
        state.currentPosition = long(Sci(SCI_GETCURRENTPOS));
        state.selectionStart = long(Sci(SCI_GETSELECTIONSTART));
        state.selectionEnd = long(Sci(SCI_GETSELECTIONEND));
    }
    ExchangeViewStateValues(px, state);
    if (!px->IsLoading())
        return;
    // Set, not scrolled by: a view that is already scrolled (its file was open) lands on the
    // stored line too.
    Sci(SCI_SETFIRSTVISIBLELINE, WPARAM(std::max(state.firstVisibleLine, 0L)));
    // Negative stored values become 0; the caret goes first, then both ends of the selection.
    Sci(SCI_SETXOFFSET, WPARAM(std::max(state.firstVisiblePos, 0L)));
    Sci(SCI_SETCURRENTPOS, WPARAM(state.currentPosition));
    Sci(SCI_SETSELECTIONSTART, WPARAM(state.selectionStart));
    Sci(SCI_SETSELECTIONEND, WPARAM(state.selectionEnd));
}

// Testing the script

CString CTavrelinView::FindTestEntry()
{
    CDocument* doc = GetDocument();
    // Empty without a document, so a non-empty entry means a document exists.
    return doc ? FindSourceListEntry(doc->GetPathName()) : CString();
}

void CTavrelinView::OnUpdateTestScript(CCmdUI* pCmdUI)
{
    zCIdeServices* ide = zGetIdeServices();
    // Enabled only with IDE services, no build running and the file listed in the source list.
    pCmdUI->Enable(ide && !ide->GetSettings().IsBuildBusy() && !FindTestEntry().IsEmpty());
}

void CTavrelinView::OnTestScript()
{
    zCIdeServices* ide = zGetIdeServices();
    const CString entry = FindTestEntry();
    if (!ide || entry.IsEmpty() || ide->GetSettings().IsBuildBusy())
        return;
    // A non-empty entry means a document exists, so doc is set here.
    CDocument* doc = GetDocument();
    // The compiler reads the file from disk; a save that failed (and said so) leaves nothing
    // worth testing.
    if (doc->IsModified() && !doc->OnSaveDocument(doc->GetPathName()))
        return;
    zTBuildSettings& settings = ide->GetSettings();
    // The test settings are filled in before the compile starts.
    settings.TestFile = static_cast<const char*>(entry);
    settings.TestScript = 1;
    GetEditorProjectHost()->StartCompile();
}

// Find history

void CTavrelinView::KeepFindHistory(HWND list, const char* text)
{
    // Puts the text first in the list, removes an earlier entry with exactly the same case, and
    // keeps at most 16 entries by dropping the last ones.
    constexpr int kMaxEntries = 16;
    if (!list || !text || !*text)
        return;
    // The list's own search ignores case; a search for "Hero" is not one for "hero".
    const LRESULT first = FindHistoryString(list, -1, text);
    for (LRESULT at = first; at != LB_ERR;) {
        const LRESULT length = ::SendMessageA(list, LB_GETTEXTLEN, WPARAM(at), 0);
        // Room for the text and its terminator; an error length counts as 0.
        std::string entry(size_t(length > 0 ? length : 0) + 1, '\0');
        ::SendMessageA(list, LB_GETTEXT, WPARAM(at), reinterpret_cast<LPARAM>(entry.data()));
        if (std::strcmp(entry.c_str(), text) == 0) {
            ::SendMessageA(list, LB_DELETESTRING, WPARAM(at), 0);
            break;
        }
        at = FindHistoryString(list, int(at), text);
        if (at == first)
            break;  // round the list once
    }
    InsertHistoryString(list, 0, text);
    for (LRESULT count = ::SendMessageA(list, LB_GETCOUNT, 0, 0); count > kMaxEntries; --count)
        ::SendMessageA(list, LB_DELETESTRING, WPARAM(count - 1), 0);
}

// Context menu

void CTavrelinView::OnContextMenu(CWnd*, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_SCRIPT_CONTEXT_MENU))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    if (point.x == -1 && point.y == -1) {  // from the keyboard: below the caret
        const LRESULT caret = Sci(SCI_GETCURRENTPOS);
        // The menu opens one line height below the caret, in screen coordinates of the edit
        // control.
        POINT at{LONG(Sci(SCI_POINTXFROMPOSITION, 0, caret)),
                 LONG(Sci(SCI_POINTYFROMPOSITION, 0, caret) + Sci(SCI_TEXTHEIGHT, 0))};
        ::ClientToScreen(m_edit.m_hWnd, &at);
        point = CPoint(at.x, at.y);
    }
    // A tip would stay drawn over the menu.
    if (Sci(SCI_CALLTIPACTIVE)) {
        Sci(SCI_CALLTIPCANCEL);
        // Cancelling ends whichever tip was shown, so every tip flag is cleared.
        m_callTipShown = m_dwellTipShown = m_typeInfoShown = FALSE;
    }
    // The view owns its menu: its own update handlers give the items' states.
    CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(nullptr);
    bar->SetOwner(this);
    int command = 0;
    if (bar->LoadMenu(popup, TRUE)) {
        // The editor's own commands have no text under their ids.
        for (int i = 0; i < bar->GetControlCount(); ++i) {
            CXTPControl* control = bar->GetControl(i);
            for (const auto& prompt : kEditorPrompts) {
                // Only an item with no description of its own gets the table's text.
                if (control->GetID() == int(prompt.command) && control->GetDescription().IsEmpty())
                    control->SetDescription(LoadText(prompt.text));
            }
        }
        // TPM_RETURNCMD returns the chosen command instead of sending it; it is sent only after
        // the bar is released, so the command runs with the menu gone.
        command = CXTPCommandBars::TrackPopupBar(bar, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, this);
    }
    // The bar is released whether or not the menu loaded.
    bar->InternalRelease();
    if (command > 0)
        SendMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

// The status texts of the view's menu go to the main window's status bar.
LRESULT CTavrelinView::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    CWnd* top = GetTopLevelParent();
    // A view that is its own top-level window returns 0 instead of sending the message to itself.
    return top && top != this ? top->SendMessage(WM_SETMESSAGESTRING, wParam, lParam) : 0;
}

LRESULT CTavrelinView::OnPopMessageString(WPARAM wParam, LPARAM lParam)
{
    CWnd* top = GetTopLevelParent();
    return top && top != this ? top->SendMessage(WM_POPMESSAGESTRING, wParam, lParam) : 0;
}

LRESULT CTavrelinView::OnFileWatchNotify(WPARAM, LPARAM)
{
    // A change on disk reloads only the script document; other documents ignore the notification.
    if (auto* doc = dynamic_cast<CTavrelinDoc*>(GetDocument()))
        doc->ReloadFromDisk();
    return 0;
}
