// The menu placeholders: the runs they put after themselves when their menu opens (document
// windows, toolbars, recent files), taking back only their own items, the placeholders in
// customize mode, and the classes Add makes for the fixed ids and the label.
#include "CXTPControlExpandingList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "../CommandBarsFixture.h"
#include "../MDIFrameFixture.h"
#include "CMDIChildWnd.h"
#include "CMenu.h"
#include "CRecentFileList.h"
#include "CWinApp.h"
#include "CXTPControlLabel.h"
#include "CXTPControlToolBarVisible.h"
#include "CXTPPopupBar.h"
#include "CXTPToolBar.h"

namespace {

// Each case calls Add with a type and an id and expects the listed runtime class. A button with
// 35000, 35002, 59392 or 35003 gets its placeholder class. Id 35001 stays a plain button. A label
// with 35000 stays a label, so the label type takes precedence over the fixed id.
TEST(ExpandingLists, AddMakesThePlaceholdersOfTheFixedIdsAndTheLabel)
{
    CXTPControls controls;
    const struct {
        XTPControlType type;
        int nId;
        const char* className;
    } cases[] = {
        {xtpControlButton, 35000, "CXTPControlWindowList"},   {xtpControlButton, 35002, "CXTPControlWorkspaceActions"},
        {xtpControlButton, 59392, "CXTPControlToolbars"},     {xtpControlButton, 35003, "CXTPControlRecentFileList"},
        {xtpControlButton, 35001, "CXTPControlButton"},       {xtpControlLabel, 35000, "CXTPControlLabel"},
    };
    for (const auto& c : cases) {
        CXTPControl* pControl = controls.Add(c.type, c.nId);
        ASSERT_NE(nullptr, pControl) << c.className;
        EXPECT_STREQ(c.className, pControl->GetRuntimeClass()->m_lpszClassName);
        EXPECT_EQ(c.type, pControl->GetType()) << c.className;
        // Made again by class name, as a saved layout does, and cloned as its own class.
        CObject* pMade = CRuntimeClass::FromName(c.className)->CreateObject();
        ASSERT_NE(nullptr, pMade) << c.className;
        static_cast<CXTPControl*>(pMade)->InternalRelease();
        // Clone must keep the placeholder's own class; a clone that fell back to a plain button
        // would stop expanding.
        CXTPControl* pClone = pControl->Clone();
        EXPECT_STREQ(c.className, pClone->GetRuntimeClass()->m_lpszClassName);
        pClone->InternalRelease();
    }
    // No Add case above yields CXTPControlOleItems, so it is checked here only for being creatable
    // by name.
    CObject* pOle = CRuntimeClass::FromName("CXTPControlOleItems")->CreateObject();
    ASSERT_NE(nullptr, pOle);
    static_cast<CXTPControl*>(pOle)->InternalRelease();
}

// The items are appended in case order and LoadMenu turns each into one control, so control i is
// compared with case i. The class depends on both the id and the text. With 57872, only the marker
// text gives the OLE placeholder. With 35003, the item stays a button. Every control, placeholder
// or not, loads with type xtpControlButton.
TEST(ExpandingLists, AMenuGivesTheFixedIdsTheirPlaceholders)
{
    const struct {
        UINT nId;
        const char* text;
        const char* className;
    } cases[] = {
        {35000, "Windows", "CXTPControlWindowList"},
        {35002, "Workspace", "CXTPControlWorkspaceActions"},
        {59392, "&Toolbars", "CXTPControlToolbars"},
        {57616, "Recent Files", "CXTPControlRecentFileList"},
        {57872, "<<OLE VERBS GO HERE>>", "CXTPControlOleItems"},
        {57872, "Verbs", "CXTPControlButton"},  // the id alone is no placeholder
        {35003, "Recent", "CXTPControlButton"},  // in menus the recent files go by the first file's id
    };
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    for (const auto& c : cases)
        menu.AppendMenu(MF_STRING, c.nId, c.text);
    // The bar is freed through InternalRelease at the end rather than deleted.
    auto* pBar = new CXTPCommandBar;
    ASSERT_TRUE(pBar->LoadMenu(&menu));
    ASSERT_EQ(static_cast<int>(std::size(cases)), pBar->GetControlCount());
    for (int i = 0; i < pBar->GetControlCount(); i++) {
        CXTPControl* pControl = pBar->GetControl(i);
        EXPECT_STREQ(cases[i].className, pControl->GetRuntimeClass()->m_lpszClassName) << cases[i].text;
        EXPECT_EQ(static_cast<int>(cases[i].nId), pControl->GetID()) << cases[i].text;
        EXPECT_STREQ(cases[i].text, pControl->GetCaption());
        EXPECT_EQ(xtpControlButton, pControl->GetType()) << cases[i].text;
    }
    pBar->InternalRelease();
}

TEST(ExpandingLists, TheWindowListNumbersNineVisibleChildrenFromEachFirstChildId)
{
    // 0xFF00 appears both first and last, so the static GetFirstChildId must follow each new frame
    // and must not keep the value of an earlier one, such as 1.
    for (UINT nFirst : {0xFF00u, 32768u, 1u, 0xFF00u}) {
        auto* pFrame = new NumberedMDIFrame(nFirst);
        ASSERT_TRUE(pFrame->Create(nullptr, "MDI", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
        pFrame->ShowWindow(SW_SHOWNA);  // the list takes visible windows only
        ASSERT_TRUE(pFrame->InitCommandBars());
        std::vector<CMDIChildWnd*> children;
        // Twelve children are created, but the expected rows hold only nine documents, so the list
        // stops at the ninth child.
        for (int i = 1; i <= 12; i++) {
            auto* pChild = new CMDIChildWnd;
            const std::string title = "Doc " + std::to_string(i);
            ASSERT_TRUE(pChild->Create(nullptr, title.c_str(), WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                       CRect(0, 0, 100, 80), pFrame));
            children.push_back(pChild);
        }
        // children[2] is "Doc 3". Control 1 is the placeholder, which is not among the expected
        // rows, and the items are controls 2 to 10. So Doc 3 is control 4, which is why the
        // checked test is i == 4.
        children[2]->MDIActivate();

        Menu menu(pFrame->GetCommandBars(), XTP_ID_WINDOWLIST);
        // The second opening must give the same rows as the first. The items of the first opening
        // have to be taken back, not added a second time.
        for (int nOpening = 0; nOpening < 2; nOpening++) {
            menu.Open();
            std::vector<std::string> expected = {"100 Before"};
            for (UINT i = 1; i <= 9; i++)
                expected.push_back(std::to_string(nFirst + i - 1) + " &" + std::to_string(i) + " Doc " +
                                   std::to_string(i));
            expected.push_back("1 After 1");
            expected.push_back("2 After 2");
            EXPECT_EQ(expected, Shown(menu.pPopup)) << "first child " << nFirst << ", opening " << nOpening;
            EXPECT_EQ(nFirst, CXTPControlWindowList::GetFirstChildId());
            for (int i = 2; i <= 10; i++) {
                CXTPControl* pItem = menu.pPopup->GetControl(i);
                EXPECT_EQ(i == 4, pItem->GetChecked()) << pItem->GetCaption();
                // Only the first item, control 2, starts a group; it carries the separator that
                // sat before the placeholder.
                EXPECT_EQ(i == 2, pItem->GetBeginGroup()) << "the placeholder's separator before the first";
                EXPECT_TRUE(pItem->IsTemporary());
                EXPECT_EQ(static_cast<DWORD>(xtpFlagManualUpdate), pItem->GetFlags() & xtpFlagManualUpdate);
            }
        }
        pFrame->DestroyWindow();
    }
}

TEST(ExpandingLists, TheWindowListShowsTheChildrenLeftAfterOneClosesWithTheirStatusText)
{
    // Each of three closed in turn: the list shows the two others, numbered from 1, in the
    // order of their ids, whatever gap the closed one left. A title's '&' is shown as itself.
    for (int nClosed = 0; nClosed < 3; nClosed++) {
        SCOPED_TRACE(nClosed);
        auto* pFrame = new NumberedMDIFrame(AFX_IDM_FIRST_MDICHILD);
        ASSERT_TRUE(pFrame->Create(nullptr, "MDI", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
        pFrame->ShowWindow(SW_SHOWNA);
        ASSERT_TRUE(pFrame->InitCommandBars());
        std::vector<CMDIChildWnd*> children;
        for (int i = 1; i <= 3; i++) {
            auto* pChild = new CMDIChildWnd;
            const std::string title = (i == 2 ? "R&D " : "Doc ") + std::to_string(i);
            ASSERT_TRUE(pChild->Create(nullptr, title.c_str(), WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                       CRect(0, 0, 100, 80), pFrame));
            children.push_back(pChild);
        }
        Menu menu(pFrame->GetCommandBars(), XTP_ID_WINDOWLIST);
        menu.Open();
        ASSERT_EQ(Shown(menu.pPopup).size(), 6u) << "three listed";
        // One child is closed after the first opening, so the second opening must list only the
        // two that remain.
        children[static_cast<size_t>(nClosed)]->MDIDestroy();
        // The active child is read back from the MDI client after the close. The closed one may
        // have been active, which moves activation, and the checked item must match the child that
        // is active now.
        HWND hActive = reinterpret_cast<HWND>(::SendMessageA(pFrame->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
        menu.Open();
        std::vector<std::string> listed;
        // The loop runs from 2 up to count minus 2, which skips Before, the placeholder and the
        // two After items.
        for (int i = 2; i < menu.pPopup->GetControlCount() - 2; i++) {
            CXTPControl* pItem = menu.pPopup->GetControl(i);
            // GetDlgItem finds the MDI child whose control id equals the item's id. Checking
            // against it ties each item's id to its child window.
            const HWND hChild = ::GetDlgItem(pFrame->m_hWndMDIClient, pItem->GetID());
            listed.push_back(std::string(pItem->GetCaption()) + (pItem->GetChecked() ? " (active)" : ""));
            EXPECT_EQ(pItem->GetChecked(), hChild == hActive) << pItem->GetCaption();
            EXPECT_STREQ(pItem->GetDescription(), "Activates this window") << "its status text";
        }
        std::vector<std::string> expected;
        // n counts only the children that are listed. Closing child 0 gives "&1 R&&D 2" and then
        // "&2 Doc 3", so no number is left out for the gap.
        for (int i = 0, n = 1; i < 3; i++) {
            if (i == nClosed)
                continue;
            CString title;
            children[static_cast<size_t>(i)]->GetWindowText(title);
            std::string shown;
            // Each '&' in a title is doubled so that the menu shows it as itself rather than as a
            // mnemonic.
            for (char c : std::string(title))
                shown += c == '&' ? std::string("&&") : std::string(1, c);
            const bool active = children[static_cast<size_t>(i)]->GetSafeHwnd() == hActive;
            expected.push_back("&" + std::to_string(n++) + " " + shown + (active ? " (active)" : ""));
        }
        EXPECT_EQ(listed, expected);
        pFrame->DestroyWindow();
    }
}

TEST(ExpandingLists, TheToolbarsListTagsEachListedToolbarWithItsPlaceInTheList)
{
    CXTPFrameWnd* pFrame = new CXTPFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    ASSERT_TRUE(pFrame->InitCommandBars());
    CXTPCommandBars* pBars = pFrame->GetCommandBars();
    CXTPToolBar* pStandard = pBars->Add("Standard", xtpBarTop);
    // An empty title keeps this bar out of the list, but it still takes index 1 in the bars.
    CXTPToolBar* pHidden = pBars->Add("", xtpBarTop);  // no title: not listed
    CXTPToolBar* pFormat = pBars->Add("Format", xtpBarTop);
    pFormat->SetVisible(FALSE);
    CXTPToolBar* pFixed = pBars->Add("Fixed", xtpBarTop);
    // Because this bar is not closeable it is left out of the list, yet it still has an index of
    // its own.
    pFixed->SetCloseable(FALSE);  // not listed, as in the toolbars context menu
    ASSERT_TRUE(pStandard && pHidden && pFormat && pFixed);
    // Format's tag is 2, not 1. The tag is the bar's index among all bars, including the unlisted
    // one before it, not its place in the menu.
    const int nStandard = 0, nFormat = 2;
    ASSERT_EQ(pStandard, pBars->GetAt(nStandard));
    ASSERT_EQ(pFormat, pBars->GetAt(nFormat));

    Menu menu(pBars, XTP_ID_TOOLBARLIST);
    // Two openings must still leave one row per toolbar.
    menu.Open();
    menu.Open();
    // Both listed toolbars share id 59392, so only the tag tells them apart.
    EXPECT_EQ((std::vector<std::string>{"100 Before", "59392 Standard", "59392 Format", "1 After 1", "2 After 2"}),
              Shown(menu.pPopup));
    CXTPControl* pItem = menu.pPopup->GetControl(2);
    EXPECT_EQ(CString(XTP_TOOLBAR_ITEM_PARAMETER), pItem->GetParameter());
    // A tag of 0 means Standard. Standard is visible and so checked; Format is hidden and so
    // unchecked.
    EXPECT_EQ(static_cast<DWORD_PTR>(nStandard), pItem->GetTag());
    EXPECT_TRUE(pItem->GetChecked());
    EXPECT_EQ(static_cast<DWORD_PTR>(nFormat), menu.pPopup->GetControl(3)->GetTag());
    EXPECT_FALSE(menu.pPopup->GetControl(3)->GetChecked());

    // A click shows the tagged bar; a tag no longer naming a toolbar does nothing.
    menu.pPopup->GetControl(3)->Execute();
    EXPECT_TRUE(pFormat->IsVisible());
    // No bar has index 99. Executing the item with this tag must change nothing and must not fail,
    // so Format stays visible.
    menu.pPopup->GetControl(3)->SetTag(99);
    menu.pPopup->GetControl(3)->Execute();
    EXPECT_TRUE(pFormat->IsVisible());
    pFrame->DestroyWindow();
}

class RecentFiles : public CommandBarsFixture {};

TEST_F(RecentFiles, EntriesAreNumberedOneToNineThenZeroWithAmpersandsShownAsThemselves)
{
    CWinApp app("RecentFileTests");
    // The list holds up to twelve entries, and ten of them are filled below.
    CRecentFileList list(0, "Recent File List", "File%d", 12, 60);
    app.m_pRecentFileList = &list;
    char szDir[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, szDir);
    std::string dir = szDir;
    // A trailing backslash makes dir plus "here.vks" a path inside the current folder. The list
    // shows such a path without its folder.
    if (dir.back() != '\\')
        dir += '\\';
    list[0] = (dir + "here.vks").c_str();
    list[1] = "C:\\other\\R&D.vks";
    for (int i = 2; i < 10; i++)
        list[i] = ("C:\\other\\f" + std::to_string(i) + ".vks").c_str();

    Menu menu(frame->Bars(), XTP_ID_FILE_MRU);
    menu.Open();
    menu.Open();
    std::vector<std::string> shown = Shown(menu.pPopup);
    // There are 13 rows: Before, ten files and After 1. The hidden placeholder is not among them.
    ASSERT_EQ(13u, shown.size());
    EXPECT_EQ("57616 &1 here.vks", shown[1]) << "the current folder is left off";
    EXPECT_EQ("57617 &2 C:\\other\\R&&D.vks", shown[2]);
    // Ids run on from 57616, so the ninth file has 57624. The tenth has 57625 and is numbered
    // "&0", because mnemonics stop at 9.
    EXPECT_EQ("57624 &9 C:\\other\\f8.vks", shown[9]);
    EXPECT_EQ("57625 &0 C:\\other\\f9.vks", shown[10]);
    EXPECT_EQ("1 After 1", shown[11]);
    EXPECT_FALSE(menu.pPopup->GetControl(1)->IsVisible()) << "the placeholder hides while it has items";
    EXPECT_TRUE(menu.pPopup->GetControl(2)->GetBeginGroup()) << "its separator stays before the first file";

    // An empty list leaves the placeholder showing, to be disabled by the update.
    for (int i = 0; i < 10; i++)
        list[i].Empty();
    menu.Open();
    EXPECT_EQ((std::vector<std::string>{"100 Before", "35003 Placeholder", "1 After 1", "2 After 2"}),
              Shown(menu.pPopup));
    // The list is a local destroyed before app, so app must not keep pointing at it.
    app.m_pRecentFileList = nullptr;

    // EscapeAmpersands doubles each '&'. "a&b&&" has three of them and becomes "a&&b&&&&".
    EXPECT_EQ(CString("a&&b&&&&"), CXTPControlRecentFileList::EscapeAmpersands("a&b&&"));
}

class ExpandingListsInCustomize : public CommandBarsFixture {};

TEST_F(ExpandingListsInCustomize, PlaceholdersShowAsThemselvesAndInsertNothing)
{
    Menu menu(frame->Bars(), XTP_ID_TOOLBARLIST);
    // The toolbar is added after the Menu is set up. The list reads the bars when the menu opens,
    // not when it is built.
    frame->Bars()->Add("Standard", xtpBarTop);
    menu.Open();
    // More than four controls shows that Standard was inserted while customize mode was off.
    ASSERT_GT(menu.pPopup->GetControlCount(), 4);
    frame->Bars()->SetCustomizeMode(TRUE);
    // This opening in customize mode must take back the inserted item and add nothing. The
    // expected rows then show the placeholder with its own caption.
    menu.Open();
    frame->Bars()->SetCustomizeMode(FALSE);
    EXPECT_EQ((std::vector<std::string>{"100 Before", "59392 Placeholder", "1 After 1", "2 After 2"}),
              Shown(menu.pPopup));
}

}  // namespace
