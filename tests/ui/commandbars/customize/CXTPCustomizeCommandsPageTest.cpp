// The Commands page: categories from a menu, "All Commands", the built-in menus and "New Menu";
// the lists in the running sheet, and a drag of a command onto a bar.
#include "CXTPCustomizeCommandsPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CXTPControl.h"
#include "CXTPControls.h"
#include "CXTPCustomizeDropSource.h"
#include "CXTPPaintManager.h"
#include "CXTPResourceManager.h"
#include "CustomizeFixture.h"

namespace {

// The menu resource behind every fill; its items are seen only through the expectations below.
const UINT kMenu = 62900;

class CustomizeCommandsPage : public CustomizeFixture {
protected:
    static std::vector<int> Ids(CXTPControls* pControls)
    {
        std::vector<int> ids;
        for (int i = 0; i < pControls->GetCount(); i++)
            ids.push_back(pControls->GetAt(i)->GetID());
        return ids;
    }
    static std::vector<std::string> Names(CXTPCustomizeCommandsPage& page)
    {
        std::vector<std::string> names;
        for (int i = 0; i < page.GetCategoryCount(); i++)
            names.push_back(static_cast<const char*>(page.GetCategory(i)->m_strCategory));
        return names;
    }
    // The IDE's filling: the menus, then the three added categories at the end.
    static void Fill(CXTPCustomizeCommandsPage& page)
    {
        // The order matters: All Commands copies only the categories already present, so it must
        // come after the menus. -1 appends each added category.
        ASSERT_TRUE(page.InsertCategories(kMenu, TRUE));
        ASSERT_TRUE(page.InsertAllCommandsCategory(9337, -1));
        ASSERT_TRUE(page.InsertBuiltInMenus(kMenu, 9350, -1));
        ASSERT_TRUE(page.InsertNewMenuCategory(9314, -1));
    }
};

TEST_F(CustomizeCommandsPage, MenusFillCategoriesByTheirTextWithoutMnemonics)
{
    CXTPCustomizeSheet sheet(frame->Bars());
    CXTPCustomizeCommandsPage page(&sheet);
    Fill(page);
    // Category names drop the '&', and "File" and "file" stay apart because category lookup is
    // case-sensitive, as 700 and 701 show.
    EXPECT_EQ((std::vector<std::string>{"File", "file", "Edit", "All Commands", "Built-in Menus", "New Menu"}),
              Names(page));
    // "&File" and "F&ile" fill one category; the nested "Recent" is followed by its command.
    EXPECT_EQ((std::vector<int>{40101, 40102, 0, 40103, 40104}), Ids(page.GetCategory(0)->m_pControls));
    // Entry 2 of "File" is the nested "Recent" popup, with id 0; its command 40103 follows it.
    EXPECT_EQ(xtpControlPopup, page.GetCategory(0)->m_pControls->GetAt(2)->GetType());
    EXPECT_EQ(std::vector<int>{40105}, Ids(page.GetCategory(1)->m_pControls));
    // All Commands copies what stood before it, and nothing of the categories after it.
    EXPECT_EQ((std::vector<int>{40101, 40102, 0, 40103, 40104, 40105, 40106}), Ids(page.GetCategory(3)->m_pControls));
    // All Commands holds copies, not the category's own controls.
    EXPECT_NE(page.GetCategory(0)->m_pControls->GetAt(0), page.GetCategory(3)->m_pControls->GetAt(0));
    // One control per top-level item.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 40107, 0}), Ids(page.GetCategory(4)->m_pControls));
    CXTPControl* pNewMenu = page.GetCategory(5)->m_pControls->GetAt(0);
    ASSERT_NE(nullptr, pNewMenu);
    EXPECT_EQ(1, page.GetCategory(5)->m_pControls->GetCount());
    EXPECT_EQ(xtpControlPopup, pNewMenu->GetType());
    EXPECT_EQ(0, pNewMenu->GetID());
    EXPECT_STREQ("New Menu", pNewMenu->GetCaption());

    EXPECT_EQ(page.GetCategory(1), page.FindCategory("file"));
    EXPECT_EQ(nullptr, page.FindCategory("FILE"));
    // An existing name returns its category; the new "View" is inserted at position 0 and becomes
    // category 0.
    EXPECT_EQ(page.GetCategory(2), page.AddCategory("Edit", 0)) << "a name that is there is not added again";
    EXPECT_EQ(page.GetCategory(0), page.AddCategory("View", 0));
    EXPECT_FALSE(page.InsertCategories(62999)) << "no such menu";

    CXTPCustomizeCommandsPage unnested(&sheet);
    ASSERT_TRUE(unnested.InsertCategories(kMenu, FALSE));
    // Only the nested flag brings in 40103, the command inside "Recent".
    EXPECT_EQ((std::vector<int>{40101, 40102, 0, 40104}), Ids(unnested.GetCategory(0)->m_pControls))
        << "without the nested flag a submenu stays one popup entry";
}

TEST_F(CustomizeCommandsPage, TheSheetListsTheCategoriesAndACommandDraggedFromTheListLandsOnABar)
{
    // The bar starts with two buttons, so a drop after them shows where a copy is placed.
    SetButtons({ID_PLAIN, ID_UNHANDLED});
    CXTPCustomizeSheet sheet(frame->Bars());
    CXTPCustomizeCommandsPage page(&sheet);
    Fill(page);
    sheet.AddPage(&page);
    sheet.SetActivePage(&page);

    CXTPCustomizeCommandsListBox& list = page.GetCommandList();
    std::vector<std::string> categories;
    // -1 shows, if the first step never ran, that nothing was read.
    int nCommands = -1, nItemHeight = -1, nAfterEdit = -1;
    CPoint ptBelowItems, ptDrop;
    BOOL bDraggedFromEmpty = FALSE;
    auto itemCentre = [&](int nItem) {
        CRect rc;
        list.GetItemRect(nItem, &rc);
        CPoint pt = rc.CenterPoint();
        list.ClientToScreen(&pt);
        return pt;
    };
    RunSheet(sheet, {[&]() {
                         for (int i = 0; i < page.GetCategoryList().GetCount(); i++) {
                             CString strText;
                             page.GetCategoryList().GetText(i, strText);
                             categories.push_back(static_cast<const char*>(strText));
                         }
                         nCommands = list.GetCount();
                         nItemHeight = list.GetItemHeight(0);
                         // Another category fills the list with its commands.
                         page.GetCategoryList().SetCurSel(2);
                         page.SendMessage(WM_COMMAND, MAKEWPARAM(9338, LBN_SELCHANGE),
                                          reinterpret_cast<LPARAM>(page.GetCategoryList().GetSafeHwnd()));
                         // "Edit" holds one command, 40106, so the list shrinks to one entry.
                         nAfterEdit = list.GetCount();
                         CRect rcClient;
                         list.GetClientRect(&rcClient);
                         // Four pixels above the bottom of the list lies below its only entry.
                         ptBelowItems = CPoint(rcClient.CenterPoint().x, rcClient.bottom - 4);
                         list.ClientToScreen(&ptBelowItems);
                         // 40 pixels right of the last button's centre, past the bar's two
                         // buttons.
                         ptDrop = bar->Centre(1, TRUE) + CSize(40, 0);
                         return true;
                     },
                     // Empty space below the only entry: nothing is dragged.
                     MouseStep([&]() { return ptBelowItems; }, {MOUSEEVENTF_LEFTDOWN}, WM_LBUTTONDOWN),
                     [&]() {
                         bDraggedFromEmpty = frame->Bars()->GetDropSource()->IsDragging();
                         return true;
                     },
                     MouseStep([&]() { return ptDrop; }, {MOUSEEVENTF_LEFTUP}, WM_LBUTTONUP),
                     [&]() {
                         // Press on the entry, then move to the drop point until a drag is under
                         // way, release, and wait for the drag to end.
                         SendMouse(itemCentre(0), {MOUSEEVENTF_LEFTDOWN});
                         return true;
                     },
                     [&]() {
                         SendMouse(ptDrop, {});
                         return frame->Bars()->GetDropSource()->IsDragging();
                     },
                     [&]() {
                         SendMouse(ptDrop, {MOUSEEVENTF_LEFTUP});
                         return true;
                     },
                     [&]() { return !frame->Bars()->GetDropSource()->IsDragging(); }});

    EXPECT_EQ((std::vector<std::string>{"File", "file", "Edit", "All Commands", "Built-in Menus", "New Menu"}),
              categories);
    // "File" is first and holds five controls.
    EXPECT_EQ(5, nCommands) << "the first category is shown";
    // The theme's measurement of one list entry, taken with no DC.
    const CSize szMeasured = frame->Bars()->GetPaintManager()->DrawListBoxControl(nullptr, nullptr, CRect(0, 0, 0, 0),
                                                                                   FALSE, FALSE, frame->Bars());
    EXPECT_EQ(szMeasured.cy, nItemHeight) << "entries are as high as the theme measures them";
    EXPECT_EQ(1, nAfterEdit);
    EXPECT_FALSE(bDraggedFromEmpty);
    EXPECT_EQ((std::vector<int>{ID_PLAIN, ID_UNHANDLED, 40106}), Ids(bar->GetControls()))
        << "the command's copy stands at the end of the bar";
    EXPECT_EQ(1, page.GetCategory(2)->m_pControls->GetCount()) << "the category keeps its command";
}

TEST_F(CustomizeCommandsPage, TheSelectedCommandIsDrawnSelectedAndARightToLeftFrameMirrorsTheList)
{
    frame->ModifyStyleEx(0, WS_EX_LAYOUTRTL);
    struct Restore {
        // The destructor clears the right-to-left style even when an assertion ends the test
        // early.
        ~Restore() { CustomizeCommandsPage::frame->ModifyStyleEx(WS_EX_LAYOUTRTL, 0); }
    } restore;
    CXTPCustomizeSheet sheet(frame->Bars());
    CXTPCustomizeCommandsPage page(&sheet);
    Fill(page);
    sheet.AddPage(&page);
    sheet.SetActivePage(&page);
    const COLORREF highlight = frame->Bars()->GetPaintManager()->GetColor(COLOR_HIGHLIGHT);
    BOOL bMirrored = FALSE;
    COLORREF selected = CLR_INVALID, unselected = CLR_INVALID;
    RunSheet(sheet, {[&]() {
        CXTPCustomizeCommandsListBox& list = page.GetCommandList();
        bMirrored = (list.GetExStyle() & WS_EX_LAYOUTRTL) != 0;
        list.SetCurSel(0);
        // Painting now makes the pixels read below show the new selection.
        list.UpdateWindow();
        CRect rcSelected, rcOther;
        list.GetItemRect(0, &rcSelected);
        list.GetItemRect(1, &rcOther);
        // Past the caption, before the submenu arrow's place.
        CClientDC dc(&list);
        selected = dc.GetPixel(rcSelected.right - 24, rcSelected.CenterPoint().y);
        unselected = dc.GetPixel(rcOther.right - 24, rcOther.CenterPoint().y);
        return true;
    }});
    EXPECT_TRUE(bMirrored);
    EXPECT_EQ(highlight, selected);
    EXPECT_NE(highlight, unselected);
}

TEST_F(CustomizeCommandsPage, ACommandListGivenStringsByItsTemplateStillHoldsEachControl)
{
    // The page's template from the resource manager, as a translation would supply it.
    class StringsTemplate : public CXTPResourceManager {
        LPCDLGTEMPLATE LoadDialogTemplate(LPCSTR pszTemplate) override
        {
            // Only the page's own template is swapped for resource 62901; every other template
            // passes through unchanged.
            const bool bPage = pszTemplate == MAKEINTRESOURCEA(CXTPCustomizeCommandsPage::IDD);
            return CXTPResourceManager::LoadDialogTemplate(bPage ? MAKEINTRESOURCEA(62901) : pszTemplate);
        }
    };
    struct Restore {
        // A fresh default manager is installed at scope exit, even after a failed assertion.
        ~Restore() { CXTPResourceManager::SetResourceManager(new CXTPResourceManager); }
    } restore;
    ASSERT_TRUE(CXTPResourceManager::SetResourceManager(new StringsTemplate));
    CXTPCustomizeSheet sheet(frame->Bars());
    CXTPCustomizeCommandsPage page(&sheet);
    Fill(page);
    sheet.AddPage(&page);
    sheet.SetActivePage(&page);
    std::vector<DWORD_PTR> entries;
    BOOL bStrings = FALSE;
    RunSheet(sheet, {[&]() {
                         CXTPCustomizeCommandsListBox& list = page.GetCommandList();
                         bStrings = (list.GetStyle() & LBS_HASSTRINGS) != 0;
                         for (int i = 0; i < list.GetCount(); i++)
                             entries.push_back(list.GetItemData(i));
                         return true;
                     }});
    ASSERT_TRUE(bStrings) << "the page is made from the template with strings";
    // Each entry's item data must be the pointer to the matching control of category 0, in the
    // same order.
    std::vector<DWORD_PTR> controls;
    for (int i = 0; i < page.GetCategory(0)->m_pControls->GetCount(); i++)
        controls.push_back(reinterpret_cast<DWORD_PTR>(page.GetCategory(0)->m_pControls->GetAt(i)));
    EXPECT_EQ(controls, entries);
}

}  // namespace
