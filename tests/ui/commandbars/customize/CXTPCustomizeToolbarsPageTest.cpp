// The Toolbars page: which bars it lists, the buttons for built-in and user bars, the check that
// shows or hides a bar, and deleting a user bar.
#include <gtest/gtest.h>

#include "CXTPControls.h"
#include "CXTPCustomizeToolbarsPage.h"
#include "CXTPMenuBar.h"
#include "CXTPToolBar.h"
#include "CustomizeFixture.h"

namespace {

// Adds to the fixture's host a built-in toolbar titled Standard with bar ID 601 and a user toolbar
// titled Mine. The page therefore lists three bars, with the fixture's untitled one first.
class CustomizeToolbarsPageTest : public CustomizeFixture {
protected:
    void SetUp() override
    {
        CustomizeFixture::SetUp();
        // Docking is enabled only when the host has no dock bar yet, so the bars can be placed at
        // the top.
        if (!frame->Bars()->GetDockBar(0))
            frame->Bars()->EnableDocking();
        // The bars are kept in pBuiltIn and pUser so the tests can show, hide, rename and remove
        // them.
        pBuiltIn = frame->Bars()->Add("Standard", xtpBarTop);
        pBuiltIn->SetBarID(601);
        pUser = frame->Bars()->AddCustomBar("Mine", 59392);
        // ASSERT ends SetUp when the user bar cannot be made, before any test reads pUser.
        ASSERT_NE(nullptr, pUser);
    }
    void TearDown() override
    {
        // All but the fixture's own bar.
        while (frame->Bars()->GetCount() > 1)
            frame->Bars()->Remove(frame->Bars()->GetAt(1));
        CustomizeFixture::TearDown();
    }

    // The list's entries as "title:check", in order.
    static std::vector<std::string> Entries(CXTPCustomizeToolbarsPage* pPage)
    {
        // Each entry is "title:check". For example, ":1" is the fixture's untitled bar shown, and
        // "Mine:0" is a hidden user bar.
        std::vector<std::string> entries;
        CCheckListBox& list = pPage->GetList();
        for (int i = 0; i < list.GetCount(); i++) {
            CString strText;
            list.GetText(i, strText);
            entries.push_back(std::string(strText) + ":" + std::to_string(list.GetCheck(i)));
        }
        return entries;
    }
    static int EntryOf(CXTPCustomizeToolbarsPage* pPage, const char* lpszTitle)
    {
        // Searches the whole list, from the start, for an entry equal to the title, ignoring case;
        // LB_ERR when none matches.
        return pPage->GetList().FindStringExact(-1, lpszTitle);
    }
    static BOOL IsButtonEnabled(CXTPCustomizeToolbarsPage* pPage, int nID)
    {
        return ::IsWindowEnabled(::GetDlgItem(pPage->m_hWnd, nID));
    }
    static CPoint ButtonCentre(CXTPCustomizeToolbarsPage* pPage, int nID)
    {
        // GetWindowRect gives screen coordinates, which is what the click helper takes.
        CRect rc;
        ::GetWindowRect(::GetDlgItem(pPage->m_hWnd, nID), &rc);
        return rc.CenterPoint();
    }
    // Selects an entry as the user does.
    static void Select(CXTPCustomizeToolbarsPage* pPage, int nIndex)
    {
        // SetCurSel alone sends no notification, so LBN_SELCHANGE is sent by hand, as the list
        // would send it on a click; the page updates its buttons from that notification.
        pPage->GetList().SetCurSel(nIndex);
        pPage->SendMessage(WM_COMMAND, MAKEWPARAM(CXTPCustomizeToolbarsPage::IDC_TOOLBARS_LIST, LBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(pPage->GetList().m_hWnd));
    }

    // Null until SetUp adds the bars. pUser is set to null by a test that removes its bar.
    CXTPToolBar* pBuiltIn = nullptr;
    CXTPToolBar* pUser = nullptr;
};

TEST_F(CustomizeToolbarsPageTest, ListsTheBarsWithTheirVisibilityAndOffersButtonsByKind)
{
    // Hidden before the sheet is built, so its entry starts unchecked.
    pUser->SetVisible(FALSE);
    CXTPCustomizeSheet sheet(frame->Bars());
    CXTPCustomizeToolbarsPage* pPage = sheet.GetToolbarsPage();
    std::vector<std::string> entries;
    struct Buttons {
        BOOL bReset, bRename, bDelete;
    } none{}, builtIn{}, user{};
    auto buttons = [&]() {
        return Buttons{IsButtonEnabled(pPage, CXTPCustomizeToolbarsPage::IDC_TOOLBARS_RESET),
                       IsButtonEnabled(pPage, CXTPCustomizeToolbarsPage::IDC_TOOLBARS_RENAME),
                       IsButtonEnabled(pPage, CXTPCustomizeToolbarsPage::IDC_TOOLBARS_DELETE)};
    };
    RunSheet(sheet, {[&]() {
        entries = Entries(pPage);
        // Read before any entry is selected, when all three buttons must be disabled.
        none = buttons();
        Select(pPage, EntryOf(pPage, "Standard"));
        builtIn = buttons();
        Select(pPage, EntryOf(pPage, "Mine"));
        user = buttons();
        return true;
    }});
    // The fixture's untitled bar first and shown, Standard shown, Mine hidden.
    EXPECT_EQ((std::vector<std::string>{":1", "Standard:1", "Mine:0"}), entries);
    EXPECT_FALSE(none.bReset || none.bRename || none.bDelete);
    // A built-in bar can be reset but not renamed or deleted; a user bar is the other way round.
    EXPECT_TRUE(builtIn.bReset);
    EXPECT_FALSE(builtIn.bRename || builtIn.bDelete);
    EXPECT_FALSE(user.bReset);
    EXPECT_TRUE(user.bRename && user.bDelete);
}

TEST_F(CustomizeToolbarsPageTest, ACheckChangedActsOnItsOwnEntryNotTheSelectedOne)
{
    CXTPCustomizeSheet sheet(frame->Bars());
    CXTPCustomizeToolbarsPage* pPage = sheet.GetToolbarsPage();
    RunSheet(sheet, {[&]() {
        // Standard becomes the selected entry, and then only Mine's check box is cleared.
        Select(pPage, EntryOf(pPage, "Standard"));
        // The box of another entry than the selected one changes.
        pPage->GetList().SetCheck(EntryOf(pPage, "Mine"), 0);
        // CLBN_CHKCHANGE is the notification a check list box sends when a box changes. The page
        // must act on Mine, whose box changed, and leave the selected Standard shown.
        pPage->SendMessage(WM_COMMAND, MAKEWPARAM(CXTPCustomizeToolbarsPage::IDC_TOOLBARS_LIST, CLBN_CHKCHANGE),
                           reinterpret_cast<LPARAM>(pPage->GetList().m_hWnd));
        return true;
    }});
    EXPECT_TRUE(pBuiltIn->IsVisible());
    EXPECT_FALSE(pUser->IsVisible());
}

TEST_F(CustomizeToolbarsPageTest, ClickingACheckBoxShowsAndHidesItsBar)
{
    CXTPCustomizeSheet sheet(frame->Bars());
    CXTPCustomizeToolbarsPage* pPage = sheet.GetToolbarsPage();
    // The click point is 8 pixels into the item from its left, where the check box is drawn, at
    // the item's vertical centre.
    auto clickBox = [&]() {
        CRect rc;
        pPage->GetList().GetItemRect(EntryOf(pPage, "Standard"), &rc);
        CPoint pt(rc.left + 8, rc.CenterPoint().y);
        pPage->GetList().ClientToScreen(&pt);
        SendClick(pt);
        return true;
    };
    BOOL bHidden = TRUE;
    // Click, wait until Standard is hidden, read its check, click again, then wait until it is
    // shown.
    RunSheet(sheet, {clickBox, [&]() { return !pBuiltIn->IsVisible(); },
                     [&]() {
                         // The list's check follows the bar and is cleared after the first click.
                         bHidden = pPage->GetList().GetCheck(EntryOf(pPage, "Standard")) == 0;
                         // Returns the click's true, so the next step begins waiting.
                         return clickBox();
                     },
                     [&]() { return pBuiltIn->IsVisible(); }});
    EXPECT_TRUE(bHidden);
    EXPECT_TRUE(pBuiltIn->IsVisible());
}

TEST_F(CustomizeToolbarsPageTest, BarsChangedElsewhereShowInTheListAtIdleTime)
{
    CXTPCustomizeSheet sheet(frame->Bars());
    CXTPCustomizeToolbarsPage* pPage = sheet.GetToolbarsPage();
    std::vector<std::string> entries;
    RunSheet(sheet, {[&]() {
                         // As a bar's own close button and a removal elsewhere would.
                         pBuiltIn->SetVisible(FALSE);
                         // The removal comes from outside the page. pUser is cleared because it no
                         // longer names a bar of the host.
                         frame->Bars()->Remove(pUser);
                         pUser = nullptr;
                         return true;
                     },
                     [&]() { return pPage->GetList().GetCount() == 2; },
                     [&]() {
                         // Read once the page's idle update has brought the list from 3 entries
                         // down to 2.
                         entries = Entries(pPage);
                         return true;
                     }});
    // Mine's entry is gone, and Standard's entry is unchecked.
    EXPECT_EQ((std::vector<std::string>{":1", "Standard:0"}), entries);
}

TEST_F(CustomizeToolbarsPageTest, AHiddenMenuBarLeavesTheList)
{
    CXTPCommandBar* pMenuBar = frame->Bars()->SetMenu("Menu Bar", 0);
    ASSERT_NE(nullptr, pMenuBar);
    CXTPCustomizeSheet sheet(frame->Bars());
    CXTPCustomizeToolbarsPage* pPage = sheet.GetToolbarsPage();
    int nBefore = -1, nAfter = -1;
    RunSheet(sheet, {[&]() {
        // The menu bar has an entry while it is shown.
        nBefore = EntryOf(pPage, "Menu Bar");
        pPage->GetList().SetCheck(nBefore, 0);
        // Clearing its box hides the menu bar and takes its entry out of the list, rather than
        // leaving an unchecked entry behind.
        pPage->SendMessage(WM_COMMAND, MAKEWPARAM(CXTPCustomizeToolbarsPage::IDC_TOOLBARS_LIST, CLBN_CHKCHANGE),
                           reinterpret_cast<LPARAM>(pPage->GetList().m_hWnd));
        nAfter = EntryOf(pPage, "Menu Bar");
        return true;
    }});
    EXPECT_GE(nBefore, 0);
    EXPECT_EQ(LB_ERR, nAfter);
    EXPECT_FALSE(pMenuBar->IsVisible());
}

// Confirms the top-level dialog of the caption given, once it shows, with its edit 9329 set to
// the text when one is given.
SheetStep ConfirmDialog(const char* lpszCaption, const char* lpszName = nullptr)
{
    // Both pointers are captured by value, so the texts they point to must outlive the step, as
    // the literals passed in do.
    return [=]() {
        // "#32770" is the system's dialog class; the dialog is found by that class and its
        // caption.
        HWND hWnd = ::FindWindowA("#32770", lpszCaption);
        // Answers false until the dialog exists and is visible, so the step waits for it.
        if (!hWnd || !::IsWindowVisible(hWnd))
            return false;
        if (lpszName)
            ::SetDlgItemTextA(hWnd, 9329, lpszName);
        ::PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
        // OK is posted rather than sent, so the dialog's own message loop handles it after the
        // step has returned.
        return true;
    };
}

TEST_F(CustomizeToolbarsPageTest, NewAddsAUserToolbarAndRenameChangesItsEntryInPlace)
{
    CXTPCustomizeSheet sheet(frame->Bars());
    CXTPCustomizeToolbarsPage* pPage = sheet.GetToolbarsPage();
    std::vector<std::string> afterNew, afterRename;
    int nSelected = -1;
    RunSheet(sheet, {[&]() {
                         // New opens the "New Toolbar" dialog. The next step confirms it without
                         // typing a name.
                         SendClick(ButtonCentre(pPage, CXTPCustomizeToolbarsPage::IDC_TOOLBARS_NEW));
                         return true;
                     },
                     ConfirmDialog("New Toolbar"),
                     [&]() { return EntryOf(pPage, "Custom 1") >= 0; },
                     [&]() {
                         afterNew = Entries(pPage);
                         // Mine is selected so that Rename acts on it.
                         Select(pPage, EntryOf(pPage, "Mine"));
                         SendClick(ButtonCentre(pPage, CXTPCustomizeToolbarsPage::IDC_TOOLBARS_RENAME));
                         return true;
                     },
                     ConfirmDialog("Rename Toolbar", "Yours"),
                     [&]() { return EntryOf(pPage, "Yours") >= 0; },
                     [&]() {
                         afterRename = Entries(pPage);
                         nSelected = pPage->GetList().GetCurSel();
                         return true;
                     }});
    // The new user bar is added at the end and shown. The rename replaces Mine's text in its
    // place, at index 2, and keeps that entry selected.
    EXPECT_EQ((std::vector<std::string>{":1", "Standard:1", "Mine:1", "Custom 1:1"}), afterNew);
    EXPECT_EQ((std::vector<std::string>{":1", "Standard:1", "Yours:1", "Custom 1:1"}), afterRename);
    EXPECT_EQ(2, nSelected);
    EXPECT_STREQ("Yours", pUser->GetTitle());
    // The host's order is the fixture's bar, Standard, Mine, then the new bar at index 3.
    auto* pNew = dynamic_cast<CXTPToolBar*>(frame->Bars()->GetAt(3));
    ASSERT_NE(nullptr, pNew);
    EXPECT_FALSE(pNew->IsBuiltIn());
    EXPECT_STREQ("Custom 1", pNew->GetTitle());
    EXPECT_FALSE(pNew->IsTearOff());
    EXPECT_EQ(xtpBarTop, pNew->GetPosition());
}

TEST_F(CustomizeToolbarsPageTest, ResetRunsTheBuiltInBarsOwnResetWhichAsksFirst)
{
    pBuiltIn->GetControls()->Add(xtpControlButton, ID_PLAIN);
    const int nControls = pBuiltIn->GetControlCount();
    // Queued before the sheet runs, so the message box raised by Reset is answered with IDCANCEL.
    AnswerMessageBoxes({IDCANCEL});
    CXTPCustomizeSheet sheet(frame->Bars());
    CXTPCustomizeToolbarsPage* pPage = sheet.GetToolbarsPage();
    RunSheet(sheet, {[&]() {
                         // Reset acts on the selected entry.
                         Select(pPage, EntryOf(pPage, "Standard"));
                         SendClick(ButtonCentre(pPage, CXTPCustomizeToolbarsPage::IDC_TOOLBARS_RESET));
                         return true;
                     },
                     MessageBoxesAnswered()});
    // Exactly one box was shown, and its text names the bar.
    ASSERT_EQ(1u, MessageBoxTexts().size());
    EXPECT_STREQ("Are you sure you want to reset the changes made to the 'Standard' toolbar?", MessageBoxTexts()[0]);
    EXPECT_EQ(nControls, pBuiltIn->GetControlCount()) << "cancelled: the bar keeps its controls";
}

TEST_F(CustomizeToolbarsPageTest, DeleteAsksAndOnlyOKRemovesTheBar)
{
    const struct {
        int nAnswer;
        BOOL bRemoved;
    } cases[] = {{IDCANCEL, FALSE}, {IDOK, TRUE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nAnswer);
        // Adds a new Mine when the host holds fewer than 3 bars, that is, when an earlier case has
        // deleted it.
        if (frame->Bars()->GetCount() < 3)
            pUser = frame->Bars()->AddCustomBar("Mine", 59393);
        const int nBars = frame->Bars()->GetCount();
        // Cleared each time, so the size check counts only this case's boxes.
        MessageBoxTexts().clear();
        AnswerMessageBoxes({c.nAnswer});
        CXTPCustomizeSheet sheet(frame->Bars());
        CXTPCustomizeToolbarsPage* pPage = sheet.GetToolbarsPage();
        std::vector<std::string> entries;
        RunSheet(sheet, {[&]() {
                             Select(pPage, EntryOf(pPage, "Mine"));
                             SendClick(ButtonCentre(pPage, CXTPCustomizeToolbarsPage::IDC_TOOLBARS_DELETE));
                             return true;
                         },
                         MessageBoxesAnswered(),
                         [&]() {
                             entries = Entries(pPage);
                             return true;
                         }});
        ASSERT_EQ(1u, MessageBoxTexts().size());
        EXPECT_STREQ("Are you sure you want to delete the 'Mine' toolbar?", MessageBoxTexts()[0]);
        // The bar count drops by 1 only when the box is answered with OK.
        EXPECT_EQ(nBars - (c.bRemoved ? 1 : 0), frame->Bars()->GetCount());
        EXPECT_EQ(c.bRemoved ? (std::vector<std::string>{":1", "Standard:1"})
                             : (std::vector<std::string>{":1", "Standard:1", "Mine:1"}),
                  entries);
    }
}

} // namespace
