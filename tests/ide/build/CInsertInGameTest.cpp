// The two dialogs of insert in game: the options (the switch and both game folders) and the
// question for a missing game folder. OK's rules while typing, and the folders stored as the
// game's root.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "CInsertInGame.h"
#include "CPathInGame.h"
#include "CSolutionConfig.h"
#include "SettingsFixture.h"

namespace {

// Builds a temporary game tree (root, _work, _work\data) for each test and removes it afterwards.
class InsertDialogTest : public ::testing::Test {
protected:
    std::string game;  // a game's root with its working folder, no trailing backslash
    void SetUp() override
    {
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        // GetTempPathA returns the path with a trailing backslash, so the name can be appended
        // directly. The process id keeps separate runs of the tests apart.
        game = std::string(temp) + "tavrelin-insert-dialogs-" + std::to_string(::GetCurrentProcessId());
        // CreateDirectoryA makes one level at a time, so the folders are created from the root
        // downward. The empty entry is the root itself.
        for (const char* folder : {"", "\\_work", "\\_work\\data"})
            ::CreateDirectoryA((game + folder).c_str(), nullptr);
    }
    void TearDown() override
    {
        // RemoveDirectoryA removes only empty folders, so the deepest goes first. Tests must leave
        // no files inside the tree.
        for (const char* folder : {"\\_work\\data", "\\_work", ""})
            ::RemoveDirectoryA((game + folder).c_str());
    }

    static bool OkEnabled(HWND hWnd) { return ::IsWindowEnabled(::GetDlgItem(hWnd, IDOK)) != FALSE; }
    // The user ticks or clears the check box.
    static void SetSwitch(HWND hWnd, bool on)
    {
        ::CheckDlgButton(hWnd, IDC_INSERT_SWITCH, on ? BST_CHECKED : BST_UNCHECKED);
        // CheckDlgButton sets the state without notifying the dialog, so Click follows to let the
        // dialog react.
        Click(hWnd, IDC_INSERT_SWITCH);
    }
};

TEST_F(InsertDialogTest, TheOptionsKeepOkOffOnlyWhileTheSwitchIsOnWithoutAnyGameFolder)
{
    g_solutionConfig.InsertInGame = 1;
    // A drive path that is expected not to exist. With the second folder empty and the switch on,
    // OK starts disabled.
    g_solutionConfig.PathVarnok = "Q:\\No\\Such\\Game\\";
    g_solutionConfig.PathVarnok2 = "";
    CInsertInGame dialog(nullptr);
    struct Step {
        const char* what;
        bool ok;
    };
    std::vector<Step> seen;
    const INT_PTR result = PlayModal(dialog, [&](HWND hWnd) {
        seen.push_back({"switch on, no folder exists", OkEnabled(hWnd)});
        SetSwitch(hWnd, false);
        seen.push_back({"switch off, no folder exists", OkEnabled(hWnd)});
        SetSwitch(hWnd, true);
        seen.push_back({"switch on again", OkEnabled(hWnd)});
        ::SetDlgItemTextA(hWnd, IDC_INSERT_VARNOK2, game.c_str());
        seen.push_back({"the second game's folder exists", OkEnabled(hWnd)});
        ::SetDlgItemTextA(hWnd, IDC_INSERT_VARNOK2, (game + "\\_work\\data").c_str());
        ::SetDlgItemTextA(hWnd, IDC_INSERT_VARNOK, "Q:\\Games\\X");
        seen.push_back({"typed inside the game's working folder", OkEnabled(hWnd)});
        Click(hWnd, IDOK);
    });
    const std::vector<bool> expected = {false, true, false, true, true};
    // ASSERT rather than EXPECT, so the loop below never indexes past expected.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].ok, expected[i]) << seen[i].what;
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_bInsert, 1);
    // Stored as the games' roots, each with its trailing backslash.
    EXPECT_EQ(std::string(dialog.m_strVarnok), "Q:\\Games\\X\\");
    EXPECT_EQ(std::string(dialog.m_strVarnok2), game + "\\");
}

// Opened with the folders set before: both are shown, OK untouched keeps both, and OK is off
// at the start only while the switch is on and neither folder exists.
TEST_F(InsertDialogTest, TheOptionsOpenWithBothFoldersAndOkUntouchedKeepsThem)
{
    const std::string folder = game + "\\";
    const std::string missing = "Q:\\No\\Such\\Game\\";
    const struct {
        const char* what;
        std::string first, second;
        bool okAtStart;
    } cases[] = {
        {"both exist", folder, folder, true},
        {"only the first exists", folder, missing, true},
        {"only the second exists", missing, folder, true},
        {"neither exists", missing, missing, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_solutionConfig.InsertInGame = 1;
        g_solutionConfig.PathVarnok = c.first.c_str();
        g_solutionConfig.PathVarnok2 = c.second.c_str();
        CInsertInGame dialog(nullptr);
        std::string shownFirst, shownSecond;
        // Starts opposite to the expected value, so if the callback never runs the comparison
        // fails.
        bool okAtStart = !c.okAtStart;
        const INT_PTR result = PlayModal(dialog, [&](HWND hWnd) {
            shownFirst = ItemText(hWnd, IDC_INSERT_VARNOK);
            shownSecond = ItemText(hWnd, IDC_INSERT_VARNOK2);
            okAtStart = OkEnabled(hWnd);
            // Cancel is pressed when OK is disabled. The members are then checked against the
            // loaded folders as well.
            if (okAtStart)
                Click(hWnd, IDOK);
            else
                Click(hWnd, IDCANCEL);
        });
        EXPECT_EQ(shownFirst, c.first);
        EXPECT_EQ(shownSecond, c.second);
        EXPECT_EQ(okAtStart, c.okAtStart);
        EXPECT_EQ(result, c.okAtStart ? IDOK : IDCANCEL);
        // Both OK without edits and Cancel must leave the members holding exactly the folders
        // loaded from g_solutionConfig.
        EXPECT_EQ(std::string(dialog.m_strVarnok), c.first);
        EXPECT_EQ(std::string(dialog.m_strVarnok2), c.second);
    }
}

TEST_F(InsertDialogTest, TheMissingFolderQuestionNamesTheFolderAndTakesOnlyAnExistingOne)
{
    const struct {
        int game;
        const char* title;
    } games[] = {{0, "Path to Varnok "}, {1, "Path to Varnok 2"}};
    for (const auto& g : games) {
        SCOPED_TRACE(g.title);
        CPathInGame dialog(g.game, "Q:\\Old\\Game\\", nullptr);
        std::string title, message;
        bool okAtStart = true, okMissing = true, okExisting = false;
        const INT_PTR result = PlayModal(dialog, [&](HWND hWnd) {
            char text[256] = {};
            ::GetWindowTextA(hWnd, text, sizeof text);
            title = text;
            message = ItemText(hWnd, IDC_PATH_MESSAGE);
            okAtStart = OkEnabled(hWnd);
            ::SetDlgItemTextA(hWnd, IDC_PATH_FOLDER, "Q:\\Still\\Missing");
            okMissing = OkEnabled(hWnd);
            ::SetDlgItemTextA(hWnd, IDC_PATH_FOLDER, (game + "\\_work\\data").c_str());
            okExisting = OkEnabled(hWnd);
            Click(hWnd, IDOK);
        });
        EXPECT_EQ(title, g.title);
        // The old folder passed to the constructor appears verbatim, trailing backslash included.
        EXPECT_EQ(message, "The path 'Q:\\Old\\Game\\' is absent, specify a new path.");
        EXPECT_FALSE(okAtStart);
        EXPECT_FALSE(okMissing);
        EXPECT_TRUE(okExisting);
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(std::string(dialog.m_strNewFolder), game + "\\");
    }
}

}  // namespace
