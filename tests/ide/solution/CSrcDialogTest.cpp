// The source list's insert dialog: the row it proposes and where OK puts the name.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "CSrcDialog.h"
#include "CSrcManager.h"
#include "CXTPPaintManager.h"
#include "SettingsFixture.h"

namespace {

// Copies the shared source list into strings, row by row, so a whole list compares against a
// case's expected result with one EXPECT_EQ.
std::vector<std::string> Entries()
{
    std::vector<std::string> entries;
    for (int i = 0; i < GetSrcManager()->GetCount(); ++i)
        entries.push_back(std::string(GetSrcManager()->GetAt(i)));
    return entries;
}

// Clears the shared list, then appends each name at the current count, so it holds exactly the
// given names in their order; an empty vector leaves it empty.
void SetEntries(const std::vector<const char*>& entries)
{
    GetSrcManager()->RemoveAll();
    for (const char* entry : entries)
        GetSrcManager()->InsertAt(GetSrcManager()->GetCount(), CString(entry));
}

TEST(SrcDialog, ProposesTheLastEntrySortingBeforeTheNameAndInsertsAfterOrBeforeIt)
{
    // Each case gives the list before, the name passed to the dialog, whether the before box gets
    // checked, the row the dialog shows selected, and the list after OK. For example, with A.d,
    // Z.d, B.d and the name M.d, the proposed row is 2 (B.d), and with the box unchecked M.d goes
    // after it, at the end.
    struct Case {
        std::vector<const char*> entries;
        const char* name;
        bool before;
        int proposed;
        std::vector<std::string> result;
    } cases[] = {
        {{"A.d", "Z.d", "B.d"}, "M.d", false, 2, {"A.d", "Z.d", "B.d", "M.d"}},
        {{"A.d", "Z.d", "B.d"}, "m.d", true, 2, {"A.d", "Z.d", "m.d", "B.d"}},
        {{"X.d", "Y.d"}, "A.d", false, 0, {"X.d", "A.d", "Y.d"}},
        {{}, "A.d", false, -1, {"A.d"}},  // no row to go by: the first entry
        {{}, "A.d", true, -1, {"A.d"}},
    };
    for (const Case& c : cases) {
        SetEntries(c.entries);
        // Reset before each dialog, so the later check that the theme is 4 shows this dialog set
        // it, not an earlier case.
        CXTPPaintManager::SetTheme(0);
        CSrcDialog dialog(c.name, 1, nullptr);
        // Starts outside every value LB_GETCURSEL returns, including -1 for no selection, so a
        // callback that never ran cannot pass.
        int proposed = -2;
        std::string prompt;
        const INT_PTR result = PlayModal(dialog, [&](HWND hWnd) {
            proposed = static_cast<int>(::SendDlgItemMessageA(hWnd, 1021, LB_GETCURSEL, 0, 0));
            char text[256] = {};
            ::GetDlgItemTextA(hWnd, 1022, text, sizeof text);
            prompt = text;
            ::CheckDlgButton(hWnd, 1023, c.before ? BST_CHECKED : BST_UNCHECKED);
            Click(hWnd, IDOK);
        });
        EXPECT_EQ(result, IDOK) << c.name;
        EXPECT_EQ(proposed, c.proposed) << c.name;
        EXPECT_EQ(prompt, std::string("Choose a position for an insert: ") + c.name);
        EXPECT_EQ(Entries(), c.result) << c.name;
        EXPECT_EQ(4, XTPPaintManager()->GetThemeId()) << "the dialog sets the bars' theme as the other dialogs do";
    }
    GetSrcManager()->RemoveAll();
}

TEST(SrcDialog, EnterAndEscapeDoNotEndItAndClosingInsertsNothing)
{
    SetEntries({"A.d"});
    CSrcDialog dialog("B.d", 1, nullptr);
    std::vector<std::string> afterKeys;
    bool openAfterKeys = false;
    const INT_PTR result = PlayModal(dialog, [&](HWND hWnd) {
        HWND list = ::GetDlgItem(hWnd, 1021);
        ::SetFocus(list);
        // Fed straight to PreTranslateMessage, as the message loop would before dispatching them,
        // so the dialog's own key handling decides what they do.
        for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
            MSG msg = {list, WM_KEYDOWN, key, 0, 0, {0, 0}};
            dialog.PreTranslateMessage(&msg);
        }
        afterKeys = Entries();  // Enter taken as OK would have inserted the name
        openAfterKeys = dialog.ContinueModal() != FALSE;  // Escape taken as Cancel would have ended it
        ::SendMessageA(hWnd, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(afterKeys, std::vector<std::string>{"A.d"});
    EXPECT_TRUE(openAfterKeys);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Entries(), std::vector<std::string>{"A.d"});
    GetSrcManager()->RemoveAll();
}

}  // namespace
