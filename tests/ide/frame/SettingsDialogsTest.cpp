// The settings dialogs run modally: the style dialog on its sample with the font and colour
// chosen, the editor options' controls and their values reaching every view through the frame,
// the go-to-line number and refused input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "CEditSetup.h"
#include "CGotoLine.h"
#include "CStyleText.h"
#include "EditorSettings.h"
#include "Scintilla.h"
#include "SettingsFixture.h"

namespace {

using SettingsDialogsTest = SettingsAppTest;

// Sends a message with lParam 0 to control 1026, the dialog's sample; every use is a Scintilla
// message that reads back the style the sample draws with.
LRESULT Sample(HWND dialog, UINT message, WPARAM wParam = 0)
{
    return ::SendDlgItemMessageA(dialog, 1026, message, wParam, 0);
}

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

// The system's dialog a click opens (font or colour): answer acts on it once it is up.
std::function<void(HWND)> g_answer;

// Runs from the thread timer on each tick of whatever message loop is pumping, including the modal
// loop of the system dialog that a click opened. It looks for a visible, enabled standard dialog
// of this thread. The dialog that opened it is disabled then, so only the system dialog matches.
void CALLBACK AnswerStep(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
            // Sixteen characters hold the dialog class name "#32770". A longer class name is cut
            // short and can never compare equal.
            char name[16] = {};
            ::GetClassNameA(window, name, sizeof name);
            // The dialog that opened it is disabled meanwhile.
            if (std::strcmp(name, "#32770") != 0 || !::IsWindowVisible(window) || !::IsWindowEnabled(window))
                return TRUE;
            *reinterpret_cast<HWND*>(result) = window;
            // Returning FALSE stops the enumeration at the first match.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    // If the system dialog is not up yet, the timer is left running and the next tick tries again.
    if (!found)
        return;
    ::KillTimer(nullptr, timer);
    // The answer is taken out of g_answer before it runs. The timer is already killed, so it runs
    // exactly once, and g_answer is empty while it does.
    auto answer = std::move(g_answer);
    g_answer = nullptr;
    answer(found);
}

// Clicks the button of the dialog and answers the system dialog it opens.
void ClickAndAnswer(HWND dialog, int id, std::function<void(HWND)> answer)
{
    // SetTimer with no window posts WM_TIMER to this thread. The modal loop of the system dialog
    // dispatches it to AnswerStep every 10 ms.
    g_answer = std::move(answer);
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, AnswerStep);
    // Click returns only after the system dialog has closed, which the answer does by clicking its
    // OK.
    Click(dialog, id);
    ::KillTimer(nullptr, timer);
    // Clearing the callback here covers the case where no dialog was ever found, so a stale answer
    // cannot reach a later test.
    g_answer = nullptr;
}

// Chooses an item of a combo box of a system dialog by its text, as a click would.
void SelectText(HWND dialog, int id, const char* text)
{
    HWND combo = ::GetDlgItem(dialog, id);
    // WPARAM(-1) searches the whole list for an exact, case-insensitive match. CB_ERR means the
    // text is not offered, and the ASSERT then leaves only this function.
    const LRESULT index = ::SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text));
    ASSERT_NE(index, CB_ERR) << text;
    ::SendMessageA(combo, CB_SETCURSEL, WPARAM(index), 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// The dialog edits its own copy of record 9: the combo, the default-style check and OK change the
// sample and GetStyle, while g_pTextStyles stays as it was.
TEST_F(SettingsDialogsTest, StyleDialogShowsTheRecordOnItsSampleAndDefaultStyleGivesTheEditedOneBack)
{
    ASSERT_NE(NewScript(app), nullptr);
    g_pTextStyles[9].fore = 0x112233;  // the user's own class colour
    CStyleText dialog("C_NPC self;", 19, main->GetActiveFrame()->GetActiveView());
    std::string title;
    LRESULT shownCase = -1, shownFore = -1, readOnly = -1, marginWidth = -1, lexer = -1;
    LRESULT editedCase = -1, defaultCase = -1, defaultFore = -1, backCase = -1, backFore = -1;
    bool disabledWithDefault = false, enabledAgain = false;
    // PlayModal runs the lambda while the dialog is modal. The lambda must end the dialog itself,
    // here with OK.
    const INT_PTR result = PlayModal(dialog, [&](HWND d) {
        char text[100] = {};
        ::GetWindowTextA(d, text, sizeof text);
        title = text;
        shownCase = Sample(d, SCI_STYLEGETCASE, STYLE_DEFAULT);
        shownFore = Sample(d, SCI_STYLEGETFORE, 0);
        readOnly = Sample(d, SCI_GETREADONLY);
        marginWidth = Sample(d, SCI_GETMARGINWIDTHN, 1);
        lexer = Sample(d, SCI_GETLEXER);

        // Index 2 of the case combo is lower case, and the sample takes it at once.
        SelectIndex(d, 1024, 2);  // lower case
        editedCase = Sample(d, SCI_STYLEGETCASE, 0);

        ::CheckDlgButton(d, 1025, BST_CHECKED);
        // CheckDlgButton alone sends no notification, so the click delivers it. With the box
        // checked, the sample shows the default style (upper case, 0x800080) and the six style
        // controls are disabled.
        Click(d, 1025);
        defaultCase = Sample(d, SCI_STYLEGETCASE, 0);
        defaultFore = Sample(d, SCI_STYLEGETFORE, 0);
        disabledWithDefault = !Enabled(d, 213) && !Enabled(d, 214) && !Enabled(d, 215) && !Enabled(d, 1024) &&
                              !Enabled(d, 1027) && !Enabled(d, 1030);

        ::CheckDlgButton(d, 1025, BST_UNCHECKED);
        // Unchecking brings back the edited values, lower case and 0x112233. The dialog therefore
        // kept the edit aside while the default was shown.
        Click(d, 1025);
        backCase = Sample(d, SCI_STYLEGETCASE, 0);
        backFore = Sample(d, SCI_STYLEGETFORE, 0);
        enabledAgain = Enabled(d, 213) && Enabled(d, 1024) && Enabled(d, 1027);
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(title, "Set Style - Class");
    EXPECT_EQ(shownCase, SC_CASE_UPPER);
    EXPECT_EQ(shownFore, 0x112233);
    EXPECT_EQ(readOnly, 1);
    EXPECT_EQ(marginWidth, 0);
    EXPECT_EQ(lexer, 1);  // none: the sample is drawn in the record's style alone
    EXPECT_EQ(editedCase, SC_CASE_LOWER);
    EXPECT_EQ(defaultCase, SC_CASE_UPPER);
    EXPECT_EQ(defaultFore, 0x800080);
    EXPECT_TRUE(disabledWithDefault);
    EXPECT_EQ(backCase, SC_CASE_LOWER);
    EXPECT_EQ(backFore, 0x112233);
    EXPECT_TRUE(enabledAgain);
    EXPECT_EQ(dialog.GetRecord(), 9);
    EXPECT_EQ(dialog.GetStyle().caseMode, 2);
    EXPECT_EQ(g_pTextStyles[9].caseMode, 1);  // the caller takes the record over, not the dialog
}

// The font dialog's face and weight and the colour dialog's back colour reach the record and its
// sample; the face takes the whole field, nothing of the longer name before it stays.
TEST_F(SettingsDialogsTest, TheFontAndBackColourChosenReachTheRecord)
{
    ASSERT_NE(NewScript(app), nullptr);
    TextStyle& keyword = g_pTextStyles[3];
    // Zeroing the whole field first means only the dialog can leave bytes after the chosen face.
    std::memset(keyword.fontName, 0, sizeof keyword.fontName);
    std::strcpy(keyword.fontName, "Lucida Sans Typewriter Cond");
    CStyleText dialog("if (x) { return; };", 5, main->GetActiveFrame()->GetActiveView());
    std::string face;
    LRESULT sampleBold = -1, sampleBack = -1;
    EXPECT_EQ(PlayModal(dialog,
                        [&](HWND d) {
                            // Control 213 opens the font dialog, where 1136 lists the faces and
                            // 1137 the styles. The shortest face not starting with '@' is chosen,
                            // and on a tie the first one listed wins.
                            ClickAndAnswer(d, 213, [&](HWND font) {
                                // The shortest face the machine offers: fonts differ between machines.
                                HWND faces = ::GetDlgItem(font, 1136);
                                const auto count = static_cast<int>(::SendMessageA(faces, CB_GETCOUNT, 0, 0));
                                for (int i = 0; i < count; ++i) {
                                    char name[LF_FACESIZE] = {};
                                    ::SendMessageA(faces, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(name));
                                    if (name[0] != '@' && (face.empty() || std::strlen(name) < face.size()))
                                        face = name;
                                }
                                SelectText(font, 1136, face.c_str());
                                SelectText(font, 1137, "Bold");
                                Click(font, IDOK);
                            });
                            // Control 215 opens the colour dialog. Its edits 706 to 708 take 10,
                            // 20 and 30, which the checks below expect back as RGB(10, 20, 30).
                            ClickAndAnswer(d, 215, [](HWND color) {
                                ::SetDlgItemTextA(color, 706, "10");
                                ::SetDlgItemTextA(color, 707, "20");
                                ::SetDlgItemTextA(color, 708, "30");
                                Click(color, IDOK);
                            });
                            sampleBold = Sample(d, SCI_STYLEGETBOLD, 0);
                            sampleBack = Sample(d, SCI_STYLEGETBACK, 0);
                            Click(d, IDOK);
                        }),
              IDOK);
    ASSERT_FALSE(face.empty());
    // The face must be shorter than the old name, or a leftover tail could not show in the
    // comparison below.
    ASSERT_LT(face.size(), std::strlen("Lucida Sans Typewriter Cond"));
    const TextStyle& chosen = dialog.GetStyle();
    // The 32-byte field must be the face followed only by zeros. For example, a five-letter face
    // needs 27 zero bytes, so no tail of "Lucida Sans Typewriter Cond" may stay.
    EXPECT_EQ(std::string(chosen.fontName, sizeof chosen.fontName), face + std::string(32 - face.size(), '\0'));
    EXPECT_EQ(chosen.bold, 1);
    EXPECT_EQ(chosen.italic, 0);
    EXPECT_EQ(chosen.back, RGB(10, 20, 30));
    EXPECT_EQ(chosen.fore, 0xDC0000u);  // the text colour stays
    EXPECT_EQ(sampleBold, 1);
    EXPECT_EQ(sampleBack, RGB(10, 20, 30));
}

// Each of the fourteen controls shows its own value and gives it back, and no other.
TEST_F(SettingsDialogsTest, EachEditorOptionsControlExchangesItsOwnValue)
{
    // Each row pairs a control id with the EditorOptions member it exchanges. check tells a check
    // box (0 or 1) from a number edit.
    const struct {
        int id;
        int EditorOptions::*value;
        bool check;
    } controls[] = {
        {1032, &EditorOptions::callTip, true},      {1033, &EditorOptions::autoComplete, true},
        {1034, &EditorOptions::declareTip, true},   {1031, &EditorOptions::folding, true},
        {1040, &EditorOptions::indentGuide, true},  {1039, &EditorOptions::autoIndent, true},
        {1037, &EditorOptions::dwellTime, false},   {1036, &EditorOptions::indent, false},
        {1035, &EditorOptions::tab, false},         {1044, &EditorOptions::autoSave, true},
        {1043, &EditorOptions::savePeriod, false},  {1046, &EditorOptions::wrapLines, true},
        {1078, &EditorOptions::lineNumber, true},   {1070, &EditorOptions::checkBraces, true},
    };
    const auto shown = [&](HWND d, const auto& c) {
        // A check box reads as 0 or 1. An edit is parsed with atoi, so "700" reads as 700.
        return c.check ? int(::IsDlgButtonChecked(d, c.id)) : std::atoi(ItemText(d, c.id).c_str());
    };
    // Every value 0 or 11 but the one of the row, 1 or 700.
    EditorOptions plain;
    for (const auto& c : controls)
        plain.*c.value = c.check ? 0 : 11;
    // The dialog is created modeless with no view, so UpdateData can be driven directly without
    // OK.
    CEditSetup dialog(nullptr);
    ASSERT_TRUE(dialog.Create(IDD_EDIT_SETUP, main));
    for (const auto& row : controls) {
        SCOPED_TRACE(row.id);
        const int changed = row.check ? 1 : 700;
        // Pushing plain values with only one member changed shows any control wired to the wrong
        // member as a mismatch. For example, if 1036 showed tab, then row 1035 would read 700 at
        // 1036 instead of 11.
        dialog.m_options = plain;
        dialog.m_options.*row.value = changed;
        ASSERT_TRUE(dialog.UpdateData(FALSE));
        for (const auto& c : controls)
            EXPECT_EQ(shown(dialog.m_hWnd, c), c.id == row.id ? changed : plain.*c.value) << "shown in " << c.id;

        // The controls are reset to plain before the single change is typed, so UpdateData(TRUE)
        // must alter that one member and leave the others at 0 or 11.
        dialog.m_options = plain;
        ASSERT_TRUE(dialog.UpdateData(FALSE));
        if (row.check)
            ::CheckDlgButton(dialog.m_hWnd, row.id, BST_CHECKED);
        else
            ::SetDlgItemTextA(dialog.m_hWnd, row.id, "700");
        ASSERT_TRUE(dialog.UpdateData(TRUE));
        for (const auto& c : controls)
            EXPECT_EQ(dialog.m_options.*c.value, c.id == row.id ? changed : plain.*c.value) << "taken into " << c.id;
    }
    dialog.DestroyWindow();
}

TEST_F(SettingsDialogsTest, EditorOptionsOnOkReachEveryViewAndTheProfileAndCancelChangesNothing)
{
    CTavrelinView* first = NewScript(app);
    CTavrelinView* second = NewScript(app);
    ASSERT_TRUE(first && second);
    g_editorOptions.tab = 3;
    // selection has no control in the dialog, so OK must leave its 0 as it was.
    g_editorOptions.selection = 0;

    // The dialog is given only the second view, yet the checks expect both views to change on OK.
    CEditSetup dialog(second);
    std::string shownTab;
    int shownLineNumbers = -1;
    EXPECT_EQ(PlayModal(dialog,
                        [&](HWND d) {
                            shownTab = ItemText(d, 1035);
                            shownLineNumbers = int(::IsDlgButtonChecked(d, 1078));
                            ::SetDlgItemTextA(d, 1035, "6");
                            ::SetDlgItemTextA(d, 1037, "450");
                            ::CheckDlgButton(d, 1078, BST_CHECKED);
                            ::CheckDlgButton(d, 1032, BST_UNCHECKED);
                            Click(d, IDOK);
                        }),
              IDOK);
    EXPECT_EQ(shownTab, "3");
    EXPECT_EQ(shownLineNumbers, 0);
    EXPECT_EQ(g_editorOptions.tab, 6);
    EXPECT_EQ(g_editorOptions.lineNumber, 1);
    EXPECT_EQ(g_editorOptions.callTip, 0);
    EXPECT_EQ(g_editorOptions.selection, 0);  // no control of its own: kept
    for (CTavrelinView* view : {first, second}) {
        EXPECT_EQ(view->Sci(SCI_GETTABWIDTH), 6);
        EXPECT_EQ(view->Sci(SCI_GETMOUSEDWELLTIME), 450);
        EXPECT_GT(view->Sci(SCI_GETMARGINWIDTHN, 0), 0);  // line numbers shown
    }
    // Stored reads the saved profile by section and key. OK writes each changed value there as
    // well as to g_editorOptions.
    EXPECT_EQ(Stored("Margins", "Tab"), 6);
    EXPECT_EQ(Stored("Margins", "LineNumber"), 1);
    EXPECT_EQ(Stored("Automatic", "CallTip"), 0);

    // Text that is no number is refused with a prompt; the dialog stays, and Cancel keeps the values.
    CEditSetup refused(first);
    bool stillOpen = false;
    EXPECT_EQ(PlayModal(refused,
                        [&](HWND d) {
                            ::SetDlgItemTextA(d, 1036, "four");
                            ::SetDlgItemTextA(d, 1035, "9");
                            Click(d, IDOK);
                            // After the refused OK, the window still exists and the modal loop
                            // still continues, so the dialog stayed up.
                            stillOpen = ::IsWindow(d) && refused.ContinueModal();
                            Click(d, IDCANCEL);
                        }),
              IDCANCEL);
    EXPECT_TRUE(stillOpen);
    // app.prompts gathers the messages the program would show. Exactly one is raised for the text
    // that is not a number.
    ASSERT_EQ(app.prompts.size(), 1u);
    EXPECT_EQ(app.prompts[0], "Please enter an integer.");
    // The 9 typed before Cancel never reached the options, so tab keeps the 6 from the first
    // dialog.
    EXPECT_EQ(g_editorOptions.tab, 6);
    EXPECT_EQ(g_editorOptions.indent, 4);
}

TEST_F(SettingsDialogsTest, GoToLineShowsTheLineItStartsFromAndTakesWholeNumbersOnly)
{
    // The line the dialog starts from is shown in edit 1069, and the number typed there ends up in
    // m_line.
    CGotoLine dialog(42, main);
    std::string shown;
    EXPECT_EQ(PlayModal(dialog,
                        [&](HWND d) {
                            shown = ItemText(d, 1069);
                            ::SetDlgItemTextA(d, 1069, "7");
                            Click(d, IDOK);
                        }),
              IDOK);
    EXPECT_EQ(shown, "42");
    EXPECT_EQ(dialog.m_line, 7);

    // The exchange alone, on one window: refused text keeps the number and prompts once.
    const struct {
        const char* typed;
        bool taken;
        int line;
    } cases[] = {
        {" 12 ", true, 12}, {"-3", true, -3},           {"2147483647", true, 2147483647},
        {"", false, 5},     {"4x", false, 5},           {"0x10", false, 5},
        {"1.5", false, 5},  {"99999999999", false, 5},  {"-99999999999", false, 5},
    };
    CGotoLine exchanged(5, main);
    ASSERT_TRUE(exchanged.Create(IDD_GOTO_LINE, main));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Clearing the prompts and setting m_line back to 5 makes each case independent. A refused
        // case must then show exactly one prompt and leave 5 unchanged.
        app.prompts.clear();
        exchanged.m_line = 5;
        exchanged.SetDlgItemText(1069, c.typed);
        // UpdateData returns a BOOL, so it is compared with TRUE or FALSE rather than with a bool.
        EXPECT_EQ(exchanged.UpdateData(TRUE), c.taken ? TRUE : FALSE);
        EXPECT_EQ(exchanged.m_line, c.line);
        EXPECT_EQ(app.prompts.size(), c.taken ? 0u : 1u);
    }
    exchanged.DestroyWindow();
}

}  // namespace
