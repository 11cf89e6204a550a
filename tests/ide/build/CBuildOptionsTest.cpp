// The Build Options dialog: the uppercase warning follows the autocorrect switch, the slider
// shows its value, OK stores all five values and Cancel none.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>

#include "CBuildOptions.h"
#include "CSolutionConfig.h"
#include "SettingsFixture.h"

namespace {

// The button's own click: a check box changes its state as well.
void PressButton(HWND dialog, int id)
{
    // GetDlgItem finds the child by its control id, and BM_CLICK runs the button's own click
    // handling, so the dialog gets the same notification a mouse click would send.
    HWND button = ::GetDlgItem(dialog, id);
    ::SendMessageA(button, BM_CLICK, 0, 0);
}

// Copies the six fields of g_solutionConfig that the test overwrites and writes them back when the
// object leaves scope, so the tests after this one start from the values they found.
struct SavedOptions {
    SavedOptions()
        : level(g_solutionConfig.LevelMessage), space(g_solutionConfig.InsertSpace),
          ret(g_solutionConfig.WarningReturnValue), upper(g_solutionConfig.WarningUpperCase),
          correct(g_solutionConfig.CorrectUpperCase), modified(g_solutionConfig.SolutionModified)
    {
    }
    ~SavedOptions()
    {
        g_solutionConfig.LevelMessage = level;
        g_solutionConfig.InsertSpace = space;
        g_solutionConfig.WarningReturnValue = ret;
        g_solutionConfig.WarningUpperCase = upper;
        g_solutionConfig.CorrectUpperCase = correct;
        g_solutionConfig.SolutionModified = modified;
    }
    int level, space, ret, upper, correct, modified;
};

}  // namespace

// Seeds known values, drives three dialogs through PlayModal, and checks both what the controls
// showed and what g_solutionConfig holds after OK or Cancel.
TEST(BuildOptions, AutocorrectSwitchesTheUpperCaseWarningAndOkStoresTheValues)
{
    SavedOptions saved;
    // Level 8 must appear as "8" in 1011. InsertSpace 0 becomes 1 after one click on 1013.
    // CorrectUpperCase 1 becomes 0 and WarningUpperCase 0 becomes 1 after the clicks on 1080 and
    // 1081.
    g_solutionConfig.LevelMessage = 8;
    g_solutionConfig.InsertSpace = 0;
    g_solutionConfig.WarningReturnValue = 1;
    g_solutionConfig.WarningUpperCase = 0;
    g_solutionConfig.CorrectUpperCase = 1;
    // Cleared so that the check after OK shows the dialog itself marked the solution.
    g_solutionConfig.SolutionModified = 0;

    CBuildOptions dialog(nullptr);
    bool disabledAtFirst = false, enabledAfterClick = false;
    std::string shown, moved;
    EXPECT_EQ(PlayModal(dialog,
                        [&](HWND hDlg) {
                            // While CorrectUpperCase is 1 at the start, control 1081 must be
                            // disabled.
                            disabledAtFirst = !::IsWindowEnabled(::GetDlgItem(hDlg, 1081));
                            shown = ItemText(hDlg, 1011);
                            // This click turns CorrectUpperCase off, which must enable 1081 before
                            // 1081 itself can be clicked.
                            PressButton(hDlg, 1080);
                            enabledAfterClick = ::IsWindowEnabled(::GetDlgItem(hDlg, 1081)) != FALSE;
                            PressButton(hDlg, 1081);
                            PressButton(hDlg, 1013);
                            ::SendDlgItemMessageA(hDlg, 1009, TBM_SETPOS, TRUE, 3);
                            // The slider tells its drawing, as it does when the mouse moves it.
                            ::ShowWindow(hDlg, SW_SHOW);
                            ::RedrawWindow(::GetDlgItem(hDlg, 1009), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                            // Read only after the forced redraw, because the slider reports its
                            // position to 1011 while it draws.
                            moved = ItemText(hDlg, 1011);
                            PressButton(hDlg, IDOK);
                        }),
              IDOK);
    EXPECT_TRUE(disabledAtFirst);
    EXPECT_EQ(shown, "8");
    EXPECT_TRUE(enabledAfterClick);
    EXPECT_EQ(moved, "3");
    EXPECT_EQ(g_solutionConfig.LevelMessage, 3);
    EXPECT_EQ(g_solutionConfig.InsertSpace, 1);
    EXPECT_EQ(g_solutionConfig.WarningReturnValue, 1);
    EXPECT_EQ(g_solutionConfig.WarningUpperCase, 1);
    EXPECT_EQ(g_solutionConfig.CorrectUpperCase, 0);
    EXPECT_EQ(g_solutionConfig.SolutionModified, 1) << "the solution file keeps them: its close saves them";

    // Cancel keeps the record as it is; OK without a change leaves the solution unmarked.
    CBuildOptions again(nullptr);
    // Opens with the values the first OK stored. The changes to 1013 and the slider position 9
    // must be dropped by Cancel.
    EXPECT_EQ(PlayModal(again,
                        [](HWND hDlg) {
                            PressButton(hDlg, 1013);
                            ::SendDlgItemMessageA(hDlg, 1009, TBM_SETPOS, TRUE, 9);
                            PressButton(hDlg, IDCANCEL);
                        }),
              IDCANCEL);
    EXPECT_EQ(g_solutionConfig.LevelMessage, 3);
    EXPECT_EQ(g_solutionConfig.InsertSpace, 1);
    // Reset so that an OK with no changes can be seen to leave the flag at 0.
    g_solutionConfig.SolutionModified = 0;
    CBuildOptions unchanged(nullptr);
    EXPECT_EQ(PlayModal(unchanged, [](HWND hDlg) { PressButton(hDlg, IDOK); }), IDOK);
    EXPECT_EQ(g_solutionConfig.SolutionModified, 0);
}
