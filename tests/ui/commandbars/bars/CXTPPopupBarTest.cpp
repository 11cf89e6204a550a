// The popup bar: placement, column and scroll layouts as tables; opening beside its owner,
// rarely used commands, modal tracking with returned commands, on a real frame.
#include "CXTPPopupBar.h"

#include <gtest/gtest.h>

#include <set>

#include "CMenu.h"
#include "CXTPCommandBarsOptions.h"
#include "CXTPControlPopup.h"
#include "CXTPDrawHelpers.h"
#include "CXTPHookManager.h"
#include "CXTPPaintManager.h"
#include "CXTPToolBar.h"
#include "../CommandBarsFixture.h"
#include "../TrackedPopupProbe.h"

namespace {

// Every table case below is placed in this area, so expected values come from its bottom less 5: a
// side popup 200 high near the bottom moves to y 795 because 795 + 200 = 995.
const CRect kWork(0, 0, 1280, 1000);  // usable bottom 995

// One row of the placement table: rcExclude, pt, size and dwFlags go into CalcPlacement, and the
// *Out fields and bScroll are what it must leave behind; what labels a failing row.
struct PlacementCase {
    const char* what;
    CRect rcExclude;
    CPoint pt;
    CSize size;
    DWORD dwFlags;
    CPoint ptOut;
    CSize sizeOut;
    DWORD dwFlagsOut;
    BOOL bScroll;
};

// Worked rows: a 150-wide submenu beside an owner at 1150..1270 cannot fit to the right (1270 +
// 150 > 1280), so it opens at 1150 - 150 = 1000 and gains xtpPopupLeft; a drop-down at x 1250
// instead shifts to 1280 - 150 = 1130.
TEST(PopupPlacement, OpensBesideItsOwnerAndKeepsOnTheWorkArea)
{
    // More traces: the "no room either way" row has 995 - 422 = 573 below and 400 above, so it
    // keeps the lower side, clips the height to 573 and scrolls; the upper-half point row has 400
    // + 700 > 995, so its top moves to 995 - 700 = 295.
    const PlacementCase cases[] = {
        {"submenu with room opens right", CRect(100, 100, 250, 122), CPoint(250, 100), CSize(150, 200), 0,
         CPoint(250, 100), CSize(150, 200), 0, FALSE},
        {"submenu without room opens left", CRect(1150, 100, 1270, 122), CPoint(1270, 100), CSize(150, 200), 0,
         CPoint(1000, 100), CSize(150, 200), xtpPopupLeft, FALSE},
        {"submenu of a left-opening menu opens left", CRect(500, 100, 650, 122), CPoint(650, 100), CSize(150, 200),
         xtpPopupLeft, CPoint(350, 100), CSize(150, 200), xtpPopupLeft, FALSE},
        {"left-opening submenu at the left edge turns right", CRect(20, 100, 170, 122), CPoint(170, 100),
         CSize(150, 200), xtpPopupLeft, CPoint(170, 100), CSize(150, 200), 0, FALSE},
        {"drop-down at the right edge shifts, not flips", CRect(1250, 0, 1273, 23), CPoint(1250, 23), CSize(150, 100),
         xtpPopupDown, CPoint(1130, 23), CSize(150, 100), xtpPopupDown | xtpPopupLeft, FALSE},
        {"right-aligned drop-down ends at its owner's right", CRect(300, 0, 400, 23), CPoint(300, 23),
         CSize(150, 100), xtpPopupDown | xtpPopupLeft, CPoint(250, 23), CSize(150, 100),
         xtpPopupDown | xtpPopupLeft, FALSE},
        {"drop-down near the bottom opens above", CRect(100, 900, 150, 922), CPoint(100, 922), CSize(100, 200),
         xtpPopupDown, CPoint(100, 700), CSize(100, 200), xtpPopupDown, FALSE},
        {"drop-down without room either way takes the larger side and scrolls", CRect(100, 400, 150, 422),
         CPoint(100, 422), CSize(100, 1000), xtpPopupDown, CPoint(100, 422), CSize(100, 573), xtpPopupDown, TRUE},
        {"side popup near the bottom moves up", CRect(100, 900, 250, 922), CPoint(250, 900), CSize(150, 200), 0,
         CPoint(250, 795), CSize(150, 200), 0, FALSE},
        {"taller than the screen scrolls, 5 px free at the bottom", CRect(100, 100, 250, 122), CPoint(250, 100),
         CSize(150, 2000), 0, CPoint(250, 0), CSize(150, 995), 0, TRUE},
        {"point in the lower half: bottom at the point", CRect(0, 0, 0, 0), CPoint(1270, 900), CSize(100, 150), 0,
         CPoint(1180, 750), CSize(100, 150), 0, FALSE},
        {"point in the upper half: bottom at the usable bottom", CRect(0, 0, 0, 0), CPoint(40, 400),
         CSize(100, 700), 0, CPoint(40, 295), CSize(100, 700), 0, FALSE},
        {"right-aligned point popup", CRect(0, 0, 0, 0), CPoint(500, 100), CSize(100, 50), xtpPopupLeft,
         CPoint(400, 100), CSize(100, 50), xtpPopupLeft, FALSE},
    };
    // Each row gets a fresh XTPPopupPlacement, so nothing that CalcPlacement wrote for one row
    // carries over into the next.
    for (const PlacementCase& c : cases) {
        XTPPopupPlacement p;
        p.rcWork = kWork;
        p.rcExclude = c.rcExclude;
        p.pt = c.pt;
        p.size = c.size;
        p.dwFlags = c.dwFlags;
        // CalcPlacement is static and works in place: it reads the work area, exclusion, point,
        // size and flags, then rewrites pt, size and dwFlags and sets bScroll.
        CXTPPopupBar::CalcPlacement(p);
        // Streaming c.what names the failing row, because every row runs through the same four
        // checks.
        EXPECT_EQ(c.ptOut, p.pt) << c.what;
        EXPECT_EQ(c.sizeOut, p.size) << c.what;
        EXPECT_EQ(c.dwFlagsOut, p.dwFlags) << c.what;
        EXPECT_EQ(c.bScroll, p.bScroll) << c.what;
    }
}

// Traced: with nLeft -1280 the point is at -1250, and a right-aligned 100-wide popup would start
// at -1350, past the left edge; with nLeft 100 it would start at 30. In both runs the popup must
// start at nLeft and lose xtpPopupLeft, never at 0.
TEST(PopupPlacement, ARightAlignedPointPopupPastTheLeftEdgeStopsAtTheWorkAreaNotAtZero)
{
    // A work area on a monitor left of the primary one starts at a negative x.
    for (int nLeft : {-1280, 100}) {
        // Only rcWork, pt, size and dwFlags are set here; rcExclude keeps whatever a default
        // XTPPopupPlacement holds, so this is a point popup.
        XTPPopupPlacement p;
        p.rcWork = CRect(nLeft, 0, nLeft + 1280, 1000);
        p.pt = CPoint(nLeft + 30, 100);
        p.size = CSize(100, 50);
        p.dwFlags = xtpPopupLeft;
        CXTPPopupBar::CalcPlacement(p);
        EXPECT_EQ(nLeft, p.pt.x);
        EXPECT_EQ(0u, p.dwFlags);
    }
}

// Builds one layout input with a size and the group and visibility flags; by default an item is
// visible and starts no group.
XTPPopupItemLayout Item(int cx, int cy, BOOL bBeginGroup = FALSE, BOOL bVisible = TRUE)
{
    XTPPopupItemLayout item;
    item.size = CSize(cx, cy);
    item.bBeginGroup = bBeginGroup;
    item.bVisible = bVisible;
    return item;
}

// rcBorders is read as left 2, top 3, right 4, bottom 5, which gives the +6 width and +8 height
// seen below. The third argument is the gap before a group, the fourth a width limit where 0
// leaves the widths unclamped, and the fifth the height of the expand row.
TEST(PopupLayout, OneColumnAtTheWidestWidthWithGroupGaps)
{
    const CRect rcBorders(2, 3, 4, 5);
    CRect rcExpand;

    std::vector<XTPPopupItemLayout> none;
    EXPECT_EQ(CSize(22 + 6, 22 + 8), CXTPPopupBar::CalcMenuLayout(none, rcBorders, 8, 0, 0, rcExpand))
        << "an empty popup is 22 by 22 plus its borders";

    std::vector<XTPPopupItemLayout> items = {Item(80, 20, TRUE), Item(120, 20), Item(50, 20, FALSE, FALSE),
                                             Item(60, 22, TRUE)};
    // Trace: item 0 runs from 3 to 23 with no gap, item 1 from 23 to 43, item 2 is hidden, item 3
    // starts at 43 + 8 = 51 and ends at 73, and the 12-high expand row then runs from 73 to 85.
    // The popup is 120 + 6 wide and 85 + 5 high, and every item is as wide as the widest one, 120.
    CSize size = CXTPPopupBar::CalcMenuLayout(items, rcBorders, 8, 0, 12, rcExpand);
    EXPECT_EQ(CRect(2, 3, 122, 23), items[0].rc) << "a group at the top has no gap";
    EXPECT_EQ(CRect(2, 23, 122, 43), items[1].rc);
    EXPECT_EQ(CRect(2, 51, 122, 73), items[3].rc) << "the hidden control takes no room; the group a gap";
    EXPECT_EQ(CRect(2, 73, 122, 85), rcExpand);
    EXPECT_EQ(CSize(120 + 6, 85 + 5), size);

    // The 900-wide item is clamped to the 400 limit. With an expand height of 0 no expand row is
    // laid out, so rcExpand comes back empty.
    std::vector<XTPPopupItemLayout> wide = {Item(900, 20), Item(10, 20)};
    size = CXTPPopupBar::CalcMenuLayout(wide, rcBorders, 8, 400, 0, rcExpand);
    EXPECT_EQ(400, wide[0].rc.Width()) << "one control is at most the width limit";
    EXPECT_EQ(400 + 6, size.cx);
    EXPECT_TRUE(rcExpand.IsRectEmpty());
}

// Twenty 20-high items in a 200-high popup with 2-pixel borders. Judging by the expected tops,
// each scroll area is 16 high: the scroll-up area ends at 18 and the scroll-down area starts at
// 182. tops holds each item's top, or -1 for an item that is not shown.
TEST(PopupLayout, ScrollingShowsWhatFitsBetweenTheScrollAreas)
{
    std::vector<XTPPopupItemLayout> items(20, Item(100, 20));
    const CRect rcBorders(2, 2, 2, 2);
    std::vector<int> tops;

    int nFirst = 0, nLast = 0;
    // nLast comes back one past the last shown item. From the top, items sit at 2, 22, ..., 162
    // (item 8, ending at 182); item 9 would end at 202, past 182, so nLast is 9.
    CXTPPopupBar::CalcScrollLayout(items, 200, rcBorders, 8, nFirst, nLast, FALSE, tops);
    // From the top: no scroll-up area, items while they end above the scroll-down area (182).
    EXPECT_EQ(9, nLast);
    EXPECT_EQ(2, tops[0]);
    EXPECT_EQ(162, tops[8]);
    EXPECT_EQ(-1, tops[9]);

    nFirst = 5;
    // Starting at item 5, a scroll-up area appears and item 5 sits at 18. Items fit while 18 + 20
    // * n stays within 182, so eight fit (5 to 12), and nLast is 13.
    CXTPPopupBar::CalcScrollLayout(items, 200, rcBorders, 8, nFirst, nLast, FALSE, tops);
    EXPECT_EQ(-1, tops[4]);
    EXPECT_EQ(18, tops[5]) << "below the scroll-up area";
    EXPECT_EQ(13, nLast);

    // Up to the end: the scroll-down area goes, the last item ends at the bottom border.
    nLast = 20;
    // With TRUE the layout works up from nLast. Item 19 ends at the bottom border, 198, so its top
    // is 178; walking up 20 at a time while the top stays at or below 18 reaches item 11 at 18, so
    // nFirst becomes 11.
    CXTPPopupBar::CalcScrollLayout(items, 200, rcBorders, 8, nFirst, nLast, TRUE, tops);
    EXPECT_EQ(20, nLast);
    EXPECT_EQ(11, nFirst);
    EXPECT_EQ(178, tops[19]);
    EXPECT_EQ(18, tops[11]) << "below the scroll-up area";

    // Three items take 60 of the 196 pixels inside the borders, so neither scroll area appears and
    // nLast is the item count.
    std::vector<XTPPopupItemLayout> few(3, Item(100, 20));
    nFirst = 0;
    CXTPPopupBar::CalcScrollLayout(few, 200, rcBorders, 8, nFirst, nLast, FALSE, tops);
    EXPECT_EQ(3, nLast) << "everything fits: no scroll areas";
}

// Popups opened on the fixture's frame from popup controls of its bar.
class PopupBar : public CommandBarsFixture {
protected:
    // The options hang off the frame's command bars that every test shares, so each test starts
    // with full menus, no hidden or used commands and keyboard mode off, whatever the previous
    // test left.
    void SetUp() override
    {
        CommandBarsFixture::SetUp();
        options()->m_bAlwaysShowFullMenus = TRUE;
        options()->m_mapHiddenCommands.RemoveAll();
        options()->m_mapUsedCommands.RemoveAll();
        XTPHookManager()->SetKeyboardMode(FALSE);
    }
    // Tracking is cancelled before the base teardown so that no popup from this test is still
    // open; full menus are switched on again afterwards as the default for the next test.
    void TearDown() override
    {
        XTPHookManager()->CancelTracking();
        CommandBarsFixture::TearDown();
        options()->m_bAlwaysShowFullMenus = TRUE;
    }

    // Static so that helpers and the case tables can reach the shared options through the
    // fixture's frame.
    static CXTPCommandBarsOptions* options() { return frame->GetCommandBars()->GetOptions(); }

    // A popup control on the bar whose popup holds buttons with the ids.
    CXTPControlPopup* AddPopup(CXTPCommandBar* pBar, std::initializer_list<int> ids)
    {
        // The control gets id 0, and the buttons go onto the command bar it owns, which is the
        // popup it opens. The cast relies on Add with xtpControlPopup creating a popup control.
        auto* pControl = static_cast<CXTPControlPopup*>(pBar->GetControls()->Add(xtpControlPopup, 0));
        pControl->SetCaption("Menu");
        for (int id : ids)
            pControl->GetCommandBar()->GetControls()->Add(xtpControlButton, id)->SetCaption("Item");
        return pControl;
    }

    // Lays out the bar and paints it synchronously, so control rects are current before a test
    // opens a popup or reads their screen positions.
    void Layout()
    {
        bar->OnRecalcLayout();
        bar->Invalidate(FALSE);
        bar->UpdateWindow();
    }

    // Returns screen coordinates, the same space that ClientToScreen gives the control rects
    // compared against it.
    static CRect WindowRect(CXTPCommandBar* pBar)
    {
        CRect rc;
        pBar->GetWindowRect(&rc);
        return rc;
    }
};

TEST_F(PopupBar, ADropDownOpensUnderItsButtonAndClosesWithTheTracking)
{
    CXTPControlPopup* pControl = AddPopup(bar, {ID_PLAIN, ID_UNHANDLED});
    Layout();
    // SetPopuped with index 0 opens the popup control added just above, since it is the bar's only
    // control.
    ASSERT_TRUE(bar->SetPopuped(0));
    auto* pPopup = static_cast<CXTPPopupBar*>(pControl->GetCommandBar());
    ASSERT_TRUE(pPopup->IsVisible());
    EXPECT_TRUE(pControl->GetPopuped());
    CRect rcButton = pControl->GetRect();
    bar->ClientToScreen(&rcButton);
    CRect rcPopup = WindowRect(pPopup);
    // The default theme widens the button's exclusion by a pixel at each side.
    EXPECT_EQ(rcButton.left - 1, rcPopup.left);
    EXPECT_EQ(rcButton.bottom, rcPopup.top);
    EXPECT_EQ(pControl, pPopup->GetControlPopup());
    EXPECT_EQ(bar, pPopup->GetParentBar());
    // The popup window carries WS_EX_TOOLWINDOW.
    EXPECT_NE(0u, pPopup->GetExStyle() & WS_EX_TOOLWINDOW);

    // Ending the bar's tracking closes its popup. The checks below show the window goes away while
    // the bar object, its owner link and its two controls stay.
    bar->SetTrackingMode(FALSE);
    EXPECT_FALSE(pPopup->GetSafeHwnd()) << "closing destroys the window and keeps the object";
    EXPECT_FALSE(pControl->GetPopuped());
    EXPECT_EQ(2, pPopup->GetControlCount());
}

// The second item starts a group. Each theme then sets the gap above it: 8 pixels under theme 1
// and 3 under theme 0.
TEST_F(PopupBar, GroupsOfAMenuAreAsFarApartAsTheThemesSeparatorIsHigh)
{
    CXTPControlPopup* pControl = AddPopup(bar, {ID_PLAIN, ID_UNHANDLED});
    auto* pPopup = static_cast<CXTPPopupBar*>(pControl->GetCommandBar());
    pPopup->GetControl(1)->SetBeginGroup(TRUE);
    Layout();
    const struct {
        int nTheme;
        int nGap;
    } cases[] = {{1, 8}, {0, 3}};
    for (const auto& c : cases) {
        CXTPPaintManager* pTheme = CXTPPaintManager::CreateTheme(c.nTheme);
        pPopup->SetPaintManager(pTheme);
        // CalcDynamicLayout lays out the popup without opening it, which is enough to read the
        // control rects under the new theme.
        pPopup->CalcDynamicLayout(0, 0);
        EXPECT_EQ(c.nGap, pPopup->GetControl(1)->GetRect().top - pPopup->GetControl(0)->GetRect().bottom)
            << c.nTheme;
    }
    pPopup->SetPaintManager(nullptr);
}

TEST_F(PopupBar, AnEmptyPopupIs22PlusItsBorders)
{
    CXTPControlPopup* pControl = AddPopup(bar, {});
    Layout();
    ASSERT_TRUE(bar->SetPopuped(0));
    // This is the same 22-by-22 empty size as the table test, but with the borders the current
    // theme really gives instead of fixed numbers.
    const CRect rcBorders = bar->GetPaintManager()->GetBarBorders(pControl->GetCommandBar());
    EXPECT_EQ(CSize(22 + rcBorders.left + rcBorders.right, 22 + rcBorders.top + rcBorders.bottom),
              WindowRect(pControl->GetCommandBar()).Size());
}

TEST_F(PopupBar, AnItemIsAtMostAThirdOfTheWorkAreaWide)
{
    CXTPControlPopup* pControl = AddPopup(bar, {ID_PLAIN});
    auto* pPopup = static_cast<CXTPPopupBar*>(pControl->GetCommandBar());
    // A caption of 600 'W's is far wider than any limit, so the item's width must be the clamp
    // itself; on a 1920-wide work area that is 640.
    pPopup->GetControl(0)->SetCaption(CString('W', 600));
    pPopup->CalcDynamicLayout(0, 0);
    CRect rcWork;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rcWork, 0);
    EXPECT_EQ(rcWork.Width() / 3, pPopup->GetControl(0)->GetRect().Width());
}

TEST_F(PopupBar, AnOpeningMenuShowsTheStatesItsCommandsUpdateGives)
{
    // Each item starts in the state its rule does not give it, but for the system commands,
    // which keep what their menu said.
    const struct {
        int nId;
        BOOL bBefore;
        BOOL bEnabled;
        int nChecked;
    } cases[] = {
        {ID_PLAIN, FALSE, TRUE, 0},       // its update handler enables it
        {ID_NOTIFIED, FALSE, TRUE, 0},    // a command handler alone
        {ID_UNHANDLED, TRUE, FALSE, 0},   // nobody handles it
        {ID_DISABLED, TRUE, FALSE, 0},    // its update handler disables it
        {ID_CHECKED, TRUE, FALSE, 1},     // checked by its update, and no command handles it
        {SC_CLOSE, TRUE, TRUE, 0},        // the window's own commands
        {SC_MINIMIZE, FALSE, FALSE, 0},
    };
    CXTPControlPopup* pControl = AddPopup(bar, {});
    CXTPCommandBar* pMenu = pControl->GetCommandBar();
    for (const auto& c : cases) {
        CXTPControl* pItem = pMenu->GetControls()->Add(xtpControlButton, c.nId);
        pItem->SetCaption("Item");
        // Each item starts with the enabled state opposite to what it should end with (SC_CLOSE
        // and SC_MINIMIZE excepted, as the comment above says), so a match after opening proves
        // the opening updated it.
        pItem->SetEnabled(c.bBefore);
    }
    Layout();
    ASSERT_TRUE(bar->SetPopuped(0));
    // The controls were added in case order, so index i of the menu corresponds to cases[i].
    for (int i = 0; i < pMenu->GetControlCount(); i++) {
        EXPECT_EQ(cases[i].bEnabled, pMenu->GetControl(i)->GetEnabled()) << cases[i].nId;
        EXPECT_EQ(cases[i].nChecked, pMenu->GetControl(i)->GetChecked()) << cases[i].nId;
    }
}

TEST_F(PopupBar, ChoosingADisabledItemDoesNothing)
{
    CXTPControlPopup* pControl = AddPopup(bar, {ID_UNHANDLED, ID_PLAIN});
    auto* pPopup = static_cast<CXTPPopupBar*>(pControl->GetCommandBar());
    Layout();
    ASSERT_TRUE(bar->SetPopuped(0));
    ASSERT_FALSE(pPopup->GetControl(0)->GetEnabled());
    // By the mouse, by Return and by its mnemonic.
    ASSERT_TRUE(ClickAt(pPopup->GetControl(0)->GetRect().CenterPoint() + CPoint(WindowRect(pPopup).TopLeft())));
    PumpFor(50);
    // Return is tried on the selected disabled item, then its mnemonic 'U' once the caption gives
    // it an ampersand.
    pPopup->SetSelected(0, TRUE);
    pPopup->OnKeyDown(VK_RETURN);
    pPopup->GetControl(0)->SetCaption("&Unhandled");
    pPopup->OnKeyDown('U');
    PumpFor(30);
    EXPECT_TRUE(frame->m_arrCommands.empty());
    EXPECT_TRUE(frame->m_arrNotified.empty());
    EXPECT_TRUE(pPopup->IsVisible()) << "the menu stays open";
    // Running the enabled neighbour records its command, which shows the menu was still live and
    // the empty lists above were not just a closed menu.
    pPopup->GetControls()->FindControl(ID_PLAIN)->OnClick(TRUE, CPoint());
    EXPECT_EQ(std::vector<UINT>{ID_PLAIN}, frame->m_arrCommands);
}

TEST_F(PopupBar, ASubmenuWithoutRoomOpensLeftAndSoDoItsSubmenus)
{
    // A free-standing popup is placed 120 pixels from the right edge of the work area that holds
    // the point (0, 0), with a submenu inside a submenu.
    CXTPPopupBar* pRoot = CXTPPopupBar::CreatePopupBar(frame->GetCommandBars());
    CXTPControlPopup* pFirst = AddPopup(pRoot, {});
    CXTPControlPopup* pSecond = AddPopup(pFirst->GetCommandBar(), {ID_PLAIN});
    const CRect rcScreen = CXTPDrawHelpers::GetWorkAreaFromRect(CRect(0, 0, 1, 1));
    ASSERT_TRUE(pRoot->Popup(rcScreen.right - 120, 100, nullptr));
    ASSERT_TRUE(pRoot->SetPopuped(0));
    CXTPCommandBar* pLevel1 = pFirst->GetCommandBar();
    ASSERT_TRUE(pLevel1->SetPopuped(0));
    CXTPCommandBar* pLevel2 = pSecond->GetCommandBar();
    ASSERT_TRUE(pLevel2->IsVisible());
    // Each ends a pixel into its item: the default theme narrows a menu item's exclusion by one.
    CRect rcFirst = pFirst->GetRect();
    pRoot->ClientToScreen(&rcFirst);
    CRect rcSecond = pSecond->GetRect();
    pLevel1->ClientToScreen(&rcSecond);
    // Level 1 ends where its owner item begins plus the one pixel the comment above describes,
    // which means it opened to the left of its item.
    EXPECT_EQ(rcFirst.left + 1, WindowRect(pLevel1).right);
    EXPECT_EQ(rcSecond.left + 1, WindowRect(pLevel2).right) << "keeps opening to the left";
    // Level 2 carries xtpPopupLeft in its own flags.
    EXPECT_TRUE(static_cast<CXTPPopupBar*>(pLevel2)->GetPopupFlags() & xtpPopupLeft);
    pRoot->SetTrackingMode(FALSE);
    EXPECT_FALSE(pLevel2->GetSafeHwnd()) << "the chain closes with its root";
    // The popup came from CreatePopupBar rather than from a control, so the test releases its
    // reference itself.
    pRoot->InternalRelease();
}

TEST_F(PopupBar, RarelyUsedCommandsHideBehindTheExpandButton)
{
    CXTPControlPopup* pControl = AddPopup(bar, {ID_PLAIN, ID_UNHANDLED, ID_CHECKED});
    auto* pPopup = static_cast<CXTPPopupBar*>(pControl->GetCommandBar());
    Layout();
    // The command is marked hidden before opening; with full menus always shown that mark must
    // have no effect.
    options()->m_mapHiddenCommands.SetAt(ID_UNHANDLED, TRUE);

    ASSERT_TRUE(bar->SetPopuped(0));
    EXPECT_TRUE(pPopup->IsVisible());
    EXPECT_FALSE(pPopup->GetControls()->FindControl(CXTPPopupBar::kExpandButtonId))
        << "with full menus always shown there is no expand button";
    bar->SetTrackingMode(FALSE);

    // With full menus off, the same popup reopens with the rare item flagged xtpHideExpand and an
    // expand entry added as its last control, placed below the last shown item.
    options()->m_bAlwaysShowFullMenus = FALSE;
    ASSERT_TRUE(bar->SetPopuped(0));
    CXTPControl* pRare = pPopup->GetControls()->FindControl(ID_UNHANDLED);
    CXTPControl* pExpand = pPopup->GetControls()->FindControl(CXTPPopupBar::kExpandButtonId);
    ASSERT_NE(nullptr, pExpand);
    EXPECT_EQ(static_cast<DWORD>(xtpHideExpand), pRare->GetHideFlags());
    EXPECT_TRUE(pExpand->IsVisible());
    EXPECT_EQ(pPopup->GetControlCount() - 1, pExpand->GetIndex());
    EXPECT_GT(pExpand->GetRect().top, pPopup->GetControls()->FindControl(ID_CHECKED)->GetRect().top);
    EXPECT_EQ(12, pExpand->GetRect().Height()) << "the default theme's entry";
    const int nHeight = WindowRect(pPopup).Height();

    pExpand->Execute();
    EXPECT_TRUE(pPopup->IsExpanded());
    EXPECT_TRUE(pRare->IsVisible());
    EXPECT_FALSE(pExpand->IsVisible());
    EXPECT_GT(WindowRect(pPopup).Height(), nHeight);
    EXPECT_TRUE(XTPHookManager()->IsKeyboardMode()) << "the next popups of the chain open expanded";

    bar->SetTrackingMode(FALSE);
    EXPECT_FALSE(XTPHookManager()->IsKeyboardMode()) << "cleared when tracking ends";
    // A command that is both hidden and used counts as shown, so the reopened popup has nothing
    // hidden.
    options()->m_mapUsedCommands.SetAt(ID_UNHANDLED, TRUE);
    ASSERT_TRUE(bar->SetPopuped(0));
    EXPECT_FALSE(pPopup->HasHiddenCommands()) << "a used command is shown";
}

TEST_F(PopupBar, TheExpandEntryIsNoItemOfTheMenu)
{
    // Only the menu's own items count as its content: opening it changes neither what it
    // compares as nor what is copied or saved of it.
    CXTPControlPopup* pControl = AddPopup(bar, {ID_PLAIN, ID_UNHANDLED});
    auto* pPopup = static_cast<CXTPPopupBar*>(pControl->GetCommandBar());
    Layout();
    // Takes a snapshot of the bar's controls, so IsChanged can later compare the bar against it.
    bar->GetControls()->CreateOriginalControls();
    options()->m_bAlwaysShowFullMenus = FALSE;
    options()->m_mapHiddenCommands.SetAt(ID_UNHANDLED, TRUE);
    ASSERT_TRUE(bar->SetPopuped(0));
    bar->SetTrackingMode(FALSE);
    ASSERT_NE(nullptr, pPopup->GetControls()->FindControl(CXTPPopupBar::kExpandButtonId));

    EXPECT_FALSE(bar->GetControls()->IsChanged()) << "an opened menu is no customized one";
    // The copy holds only the two real items; the expand entry that opening added stays out of it.
    CXTPControls* pCopy = pPopup->GetControls()->Duplicate(TRUE);
    EXPECT_EQ(2, pCopy->GetCount());
    EXPECT_EQ(nullptr, pCopy->FindControl(CXTPPopupBar::kExpandButtonId));
    pCopy->InternalRelease();
}

// Theme 2 is set on the shared command bars and reset before the first assertion, because an
// ASSERT that fails returns from the test at once and would leave that theme in place for later
// tests.
TEST_F(PopupBar, TheExpandEntryTakesTheHeightItsThemeMeasures)
{
    CXTPControlPopup* pControl = AddPopup(bar, {ID_PLAIN, ID_UNHANDLED});
    auto* pPopup = static_cast<CXTPPopupBar*>(pControl->GetCommandBar());
    Layout();
    options()->m_bAlwaysShowFullMenus = FALSE;
    options()->m_mapHiddenCommands.SetAt(ID_UNHANDLED, TRUE);
    frame->GetCommandBars()->SetPaintManager(CXTPPaintManager::CreateTheme(2));
    const BOOL bOpened = bar->SetPopuped(0);
    CXTPControl* pExpand = pPopup->GetControls()->FindControl(CXTPPopupBar::kExpandButtonId);
    // -1 stands for "no expand entry", so a missing entry fails the comparison with 18 instead of
    // dereferencing null.
    const int nHeight = pExpand ? pExpand->GetRect().Height() : -1;
    bar->SetTrackingMode(FALSE);
    frame->GetCommandBars()->SetPaintManager(nullptr);
    ASSERT_TRUE(bOpened);
    EXPECT_EQ(18, nHeight) << "the gradient theme's entry holds its ball";
}

// Counts the calls to the animation pause hook that CountPause replaces.
int g_nAnimationPauses = 0;
// Stands in for the pause between animation steps: it counts the call and returns at once, so
// expanding does not wait.
void CountPause(DWORD /*dwMilliseconds*/)
{
    g_nAnimationPauses++;
}

TEST_F(PopupBar, ExpandingAnimatesWithTheKindsThatMoveOnly)
{
    CXTPControlPopup* pControl = AddPopup(bar, {ID_PLAIN, ID_UNHANDLED, ID_CHECKED});
    auto* pPopup = static_cast<CXTPPopupBar*>(pControl->GetCommandBar());
    Layout();
    options()->m_mapHiddenCommands.SetAt(ID_UNHANDLED, TRUE);
    options()->m_bAlwaysShowFullMenus = FALSE;
    const DWORD dwOld = options()->m_animationType;
    // SetAnimationPause hands back the previous hook, which is put back after the loop.
    auto pfnOld = CXTPPaintManager::SetAnimationPause(CountPause);
    // Kinds 2 and 3 must pause while expanding and kind 5 must not.
    for (DWORD dwKind : {2u, 3u, 5u}) {
        options()->m_animationType = dwKind;
        // Expanding turns keyboard mode on, so it is cleared before each round, and each round
        // opens the popup the same way.
        XTPHookManager()->SetKeyboardMode(FALSE);
        // Opening by keyboard avoids an opening animation, so any pauses counted come from
        // ExpandBar alone.
        ASSERT_TRUE(bar->SetPopuped(0, TRUE)) << dwKind;  // by keyboard: opening does not animate
        ASSERT_TRUE(pPopup->HasHiddenCommands()) << dwKind;
        g_nAnimationPauses = 0;
        pPopup->ExpandBar();
        EXPECT_EQ(dwKind != 5, g_nAnimationPauses > 0) << dwKind;
        bar->SetTrackingMode(FALSE);
    }
    CXTPPaintManager::SetAnimationPause(pfnOld);
    options()->m_animationType = dwOld;
}

TEST_F(PopupBar, DownOnTheLastItemOrCtrlDownShowsTheRarelyUsedCommands)
{
    CXTPControlPopup* pControl = AddPopup(bar, {ID_PLAIN, ID_UNHANDLED, ID_CHECKED});
    auto* pPopup = static_cast<CXTPPopupBar*>(pControl->GetCommandBar());
    Layout();
    options()->m_bAlwaysShowFullMenus = FALSE;
    // The delayed expansion is turned off, so only the Down keys can expand the menu during this
    // test.
    options()->m_bShowFullAfterDelay = FALSE;
    options()->m_mapHiddenCommands.SetAt(ID_CHECKED, TRUE);
    ASSERT_TRUE(bar->SetPopuped(0));
    ASSERT_TRUE(pPopup->HasHiddenCommands());
    pPopup->SetSelected(0, TRUE);
    // With the third item hidden only items 0 and 1 show. The first Down moves from 0 to 1; the
    // second would wrap back to 0, and that wrap is what expands the menu.
    pPopup->OnKeyDown(VK_DOWN);
    EXPECT_EQ(1, pPopup->GetSelectedIndex());
    EXPECT_FALSE(pPopup->IsExpanded()) << "a Down that does not wrap only moves";
    pPopup->OnKeyDown(VK_DOWN);
    EXPECT_TRUE(pPopup->IsExpanded()) << "a Down that would wrap to the top expands";
    EXPECT_TRUE(pPopup->GetControls()->FindControl(ID_CHECKED)->IsVisible());
    options()->m_bShowFullAfterDelay = TRUE;
}

TEST_F(PopupBar, AfterTheDelayThePopupShowsItsRarelyUsedCommandsOnlyWithThePointerOnItsControl)
{
    CXTPControlPopup* pFirst = AddPopup(bar, {ID_PLAIN, ID_CHECKED});
    AddPopup(bar, {ID_PLAIN});
    Layout();
    options()->m_bAlwaysShowFullMenus = FALSE;
    options()->m_mapHiddenCommands.SetAt(ID_CHECKED, TRUE);
    auto* pPopup = static_cast<CXTPPopupBar*>(pFirst->GetCommandBar());
    CRect rcFrame;
    frame->GetWindowRect(&rcFrame);
    // Each case sets where the real pointer is and which bar control is selected before the delay
    // fires. Only the case with the pointer on control 0 while control 0 is still selected
    // expands.
    const struct {
        const char* what;
        CPoint ptCursor;
        int nSelected;
        BOOL bExpanded;
    } cases[] = {
        {"the pointer has left the control", CPoint(rcFrame.left + 300, rcFrame.bottom - 40), 0, FALSE},
        {"another control is selected", bar->Centre(0, TRUE), 1, FALSE},
        {"the pointer rests on the control", bar->Centre(0, TRUE), 0, TRUE},
    };
    for (const auto& c : cases) {
        XTPHookManager()->SetKeyboardMode(FALSE);
        ::SetCursorPos(c.ptCursor.x, c.ptCursor.y);
        ASSERT_TRUE(bar->SetPopuped(0)) << c.what;
        ASSERT_TRUE(pPopup->HasHiddenCommands()) << c.what;
        if (c.nSelected != 0)
            bar->SetSelected(c.nSelected);
        // KillTimer succeeds only if the timer exists, which proves that opening started it.
        // Killing it stops it from firing by itself, so the WM_TIMER sent next is the only firing.
        ASSERT_TRUE(bar->KillTimer(XTP_TID_EXPANDED_POPUP)) << "opening started the delay";
        bar->SendMessage(WM_TIMER, XTP_TID_EXPANDED_POPUP);
        EXPECT_EQ(c.bExpanded, pPopup->IsExpanded()) << c.what;
        bar->SetTrackingMode(FALSE);
    }
}

TEST_F(PopupBar, KeysGoToTheInnermostPopupAndLeftRightMoveBetweenMenus)
{
    CXTPControlPopup* pFirst = AddPopup(bar, {ID_PLAIN, ID_UNHANDLED});
    CXTPControlPopup* pSub = AddPopup(pFirst->GetCommandBar(), {ID_CHECKED});
    CXTPControlPopup* pSecond = AddPopup(bar, {ID_PLAIN});
    Layout();
    // Presses go through real keyboard input, then pump for 30 ms so the tracked popups handle
    // them.
    auto press = [](WORD vk) {
        EXPECT_TRUE(PressKey(vk)) << vk;
        PumpFor(30);
    };
    // The menu's items are ID_PLAIN at 0, ID_UNHANDLED at 1 and the submenu control at 2.
    CXTPCommandBar* pMenu = pFirst->GetCommandBar();
    // Opening by keyboard selects the first item, which the next line checks.
    ASSERT_TRUE(bar->SetPopuped(0, TRUE));
    ASSERT_EQ(0, pMenu->GetSelectedIndex());
    press(VK_DOWN);
    EXPECT_EQ(1, pMenu->GetSelectedIndex()) << "Down moves in the open menu, not on the bar";
    press(VK_DOWN);
    EXPECT_EQ(2, pMenu->GetSelectedIndex());
    press(VK_RIGHT);
    EXPECT_TRUE(pSub->GetCommandBar()->IsVisible()) << "Right on a submenu item opens it";
    press(VK_LEFT);
    EXPECT_FALSE(pSub->GetCommandBar()->GetSafeHwnd()) << "Left closes it again";
    EXPECT_TRUE(pMenu->IsVisible());
    EXPECT_EQ(2, pMenu->GetSelectedIndex());
    // Up moves to item 1, a plain item, so the following Right has no submenu to open and moves on
    // to the bar's next menu.
    press(VK_UP);
    press(VK_RIGHT);
    EXPECT_FALSE(pMenu->GetSafeHwnd()) << "Right on a plain item goes to the next menu of the bar";
    EXPECT_TRUE(pSecond->GetCommandBar()->IsVisible());
    EXPECT_EQ(pSecond->GetIndex(), bar->GetPopupedIndex());
    press(VK_LEFT);
    EXPECT_TRUE(pMenu->IsVisible());
    press(VK_ESCAPE);
    EXPECT_FALSE(pMenu->GetSafeHwnd());
    // Escape closes only the menu; the bar remains in tracking mode.
    EXPECT_NE(0, bar->GetTrackingMode()) << "Escape leaves the bar tracking";
}

// In a menu, selecting an item by the keyboard closes the open submenu, but not the submenu the
// item itself is opening (it would stay on screen with no item marked open); a selection by the
// mouse closes nothing.
TEST_F(PopupBar, OnlyAnotherItemSelectedByTheKeyboardClosesTheOpenSubmenu)
{
    // The root holds the submenu control at 0 and a plain button at 1.
    CXTPPopupBar* pRoot = CXTPPopupBar::CreatePopupBar(frame->GetCommandBars());
    CXTPControlPopup* pSub = AddPopup(pRoot, {ID_UNHANDLED});
    pRoot->GetControls()->Add(xtpControlButton, ID_PLAIN)->SetCaption("Plain");
    ASSERT_TRUE(pRoot->Popup(300, 120, nullptr));
    CXTPCommandBar* pMenu = pSub->GetCommandBar();
    // Opening item 0 by keyboard opens its submenu at once, which is the first step's state.
    ASSERT_TRUE(pRoot->SetPopuped(0, TRUE));
    const struct {
        const char* name;
        int nItem;
        BOOL bKeyboard;
        bool bOpen;
    } steps[] = {
        {"opened by the keyboard", -2, TRUE, true},
        {"another item by the mouse", 1, FALSE, true},
        {"its own item by the keyboard", 0, TRUE, true},
        {"another item by the keyboard", 1, TRUE, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.nItem != -2)
            ASSERT_TRUE(pRoot->SetSelected(step.nItem, step.bKeyboard));
        // An open submenu shows as popuped index 0 on the root, a closed one as -1.
        EXPECT_EQ(step.bOpen ? 0 : -1, pRoot->GetPopupedIndex());
        EXPECT_EQ(step.bOpen, pSub->GetPopuped() != FALSE);
        EXPECT_EQ(step.bOpen, pMenu->GetSafeHwnd() && pMenu->IsVisible());
    }
    pRoot->SetTrackingMode(FALSE);
    pRoot->InternalRelease();
}

// A mouse press on a menu item runs no press loop of its own: the item executes on the release
// the menu receives.
TEST_F(PopupBar, AMenuItemPressedByTheMouseExecutesOnlyOnTheRelease)
{
    CXTPControlPopup* pControl = AddPopup(bar, {ID_PLAIN});
    Layout();
    ASSERT_TRUE(bar->SetPopuped(0));
    CXTPCommandBar* pMenu = pControl->GetCommandBar();
    CXTPControl* pItem = pMenu->GetControl(0);
    const CPoint pt = pItem->GetRect().CenterPoint();
    // A release already waiting: a press loop would take it and execute at once.
    ::PostMessage(pMenu->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    // The press alone must neither execute nor leave the item marked as pressed.
    pItem->OnClick(FALSE, pt);
    EXPECT_TRUE(frame->m_arrCommands.empty());
    EXPECT_EQ(0, pItem->GetPressed());
    MSG msg;
    // The release is still in the queue, so nothing consumed it during the press; it is removed
    // here so it is never dispatched later.
    EXPECT_TRUE(::PeekMessage(&msg, pMenu->GetSafeHwnd(), WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE));
    // Handing the release to the item directly is what runs the command.
    pItem->OnLButtonUp(pt);
    EXPECT_EQ(std::vector<UINT>{ID_PLAIN}, frame->m_arrCommands);
}

TEST_F(PopupBar, HoveringASubmenuItemOpensItsSubmenu)
{
    CXTPPopupBar* pRoot = CXTPPopupBar::CreatePopupBar(frame->GetCommandBars());
    pRoot->GetControls()->Add(xtpControlButton, ID_PLAIN)->SetCaption("Plain");
    CXTPControlPopup* pSub = AddPopup(pRoot, {ID_UNHANDLED});
    ASSERT_TRUE(pRoot->Popup(300, 120, nullptr));
    CPoint pt = pSub->GetRect().CenterPoint();
    pRoot->ClientToScreen(&pt);
    // A pointer move with no button flags.
    SendMouse(pt, {});
    // Hovering opens the submenu after a wait, so the test pumps until it is visible.
    EXPECT_TRUE(PumpUntil([&] { return pSub->GetCommandBar()->IsVisible() != FALSE; }));
    EXPECT_EQ(pSub->GetIndex(), pRoot->GetSelectedIndex()) << "the submenu's item stays highlighted";
    pRoot->SetTrackingMode(FALSE);
    pRoot->InternalRelease();
}

TEST_F(PopupBar, ExecutingFromASubmenuMarksItsItemAndItsPopupUsed)
{
    CXTPControlPopup* pControl = AddPopup(bar, {ID_PLAIN});
    // The popup control gets its own id, so its hidden mark can be checked after one of its items
    // runs.
    pControl->SetID(ID_NOTIFIED);
    Layout();
    // Both the item and its popup start hidden; executing the item must clear both marks.
    options()->m_mapHiddenCommands.SetAt(ID_PLAIN, TRUE);
    options()->m_mapHiddenCommands.SetAt(ID_NOTIFIED, TRUE);
    ASSERT_TRUE(bar->SetPopuped(0));
    pControl->GetCommandBar()->GetControl(0)->Execute();
    EXPECT_FALSE(frame->GetCommandBars()->IsCommandHidden(ID_PLAIN));
    EXPECT_FALSE(frame->GetCommandBars()->IsCommandHidden(ID_NOTIFIED));
    EXPECT_EQ(std::vector<UINT>{ID_PLAIN}, frame->m_arrCommands);
}

TEST_F(PopupBar, ATallPopupScrollsAndTheKeyboardBringsItemsIntoView)
{
    // Eighty copies of one command are far too tall for any work area, so the popup must scroll.
    std::vector<int> ids(80, ID_PLAIN);
    CXTPPopupBar* pPopup = CXTPPopupBar::CreatePopupBar(frame->GetCommandBars());
    for (int id : ids)
        pPopup->GetControls()->Add(xtpControlButton, id)->SetCaption("Item");
    ASSERT_TRUE(pPopup->Popup(100, 10, nullptr));
    const CRect rcWork = CXTPDrawHelpers::GetWorkAreaFromCursor();
    EXPECT_TRUE(pPopup->IsScrolling());
    // The window's bottom is 5 pixels above the work area's bottom, as in the placement table's
    // tall row.
    EXPECT_EQ(rcWork.bottom - 5, WindowRect(pPopup).bottom);
    EXPECT_TRUE(pPopup->GetScrollUpRect().IsRectEmpty());
    EXPECT_EQ(16, pPopup->GetScrollDownRect().Height());
    // Like nLast in CalcScrollLayout, this is one past the last shown item, so the control at that
    // index is the first one hidden by scrolling, and its hide flag is xtpHideScroll.
    const int nLast = pPopup->GetLastVisibleIndex();
    EXPECT_LT(nLast, 80);
    EXPECT_EQ(static_cast<DWORD>(xtpHideScroll), pPopup->GetControl(nLast)->GetHideFlags());

    // Selecting the last item scrolls to the end: the last visible index becomes 80, the count,
    // the scroll-down area goes and a scroll-up area of 16 appears.
    pPopup->SetSelected(79, TRUE);
    EXPECT_EQ(80, pPopup->GetLastVisibleIndex()) << "selected below: it becomes the last visible";
    EXPECT_TRUE(pPopup->GetControl(79)->IsVisible());
    EXPECT_TRUE(pPopup->GetScrollDownRect().IsRectEmpty());
    EXPECT_EQ(16, pPopup->GetScrollUpRect().Height());
    // Selecting item 0 scrolls back until it is the first visible item.
    pPopup->SetSelected(0, TRUE);
    EXPECT_EQ(0, pPopup->GetFirstVisibleIndex()) << "selected above: it becomes the first visible";
    EXPECT_TRUE(pPopup->GetControl(0)->IsVisible());
    pPopup->SetTrackingMode(FALSE);
    pPopup->InternalRelease();
}

TEST_F(PopupBar, TheMouseOverTheScrollDownAreaScrollsUntilTheEnd)
{
    CXTPPopupBar* pPopup = CXTPPopupBar::CreatePopupBar(frame->GetCommandBars());
    for (int i = 0; i < 60; i++)
        pPopup->GetControls()->Add(xtpControlButton, ID_PLAIN)->SetCaption("Item");
    ASSERT_TRUE(pPopup->Popup(100, 10, nullptr));
    ASSERT_TRUE(pPopup->IsScrolling());
    CPoint pt = pPopup->GetScrollDownRect().CenterPoint();
    pPopup->ClientToScreen(&pt);
    // Only a move is sent; the popup then keeps scrolling for as long as the pointer rests on the
    // scroll-down area.
    SendMouse(pt, {});
    // Sixty items take many scroll steps, so PumpUntil gets the longer limit of 10000.
    EXPECT_TRUE(PumpUntil([&] { return pPopup->GetLastVisibleIndex() == 60; }, 10000));
    EXPECT_GT(pPopup->GetFirstVisibleIndex(), 0);
    EXPECT_TRUE(pPopup->GetScrollDownRect().IsRectEmpty());
    EXPECT_FALSE(pPopup->GetScrollUpRect().IsRectEmpty());
    pPopup->SetTrackingMode(FALSE);
    pPopup->InternalRelease();
}

TEST_F(PopupBar, AnimationKindsFollowTheOptionAndAPopupHostingAWindowNeverAnimates)
{
    CXTPPopupBar* pPopup = CXTPPopupBar::CreatePopupBar(frame->GetCommandBars());
    const DWORD dwOld = options()->m_animationType;
    // Option 1 gives a random kind for each call. Sixty calls must produce every kind in 2, 3, 4
    // and nothing else.
    options()->m_animationType = 1;
    std::set<int> kinds;
    for (int i = 0; i < 60; i++)
        kinds.insert(pPopup->GetAnimationType());
    EXPECT_EQ((std::set<int>{2, 3, 4}), kinds) << "random: unfold, slide or fade";
    // Any other option value from 2 to 5 comes back unchanged.
    for (DWORD dwKind : {2u, 3u, 4u, 5u}) {
        options()->m_animationType = dwKind;
        EXPECT_EQ(static_cast<int>(dwKind), pPopup->GetAnimationType());
    }
    ASSERT_TRUE(pPopup->Popup(100, 100, nullptr));
    CWnd child;
    child.Create(CWnd::DefaultClassName(), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pPopup, 1);
    EXPECT_EQ(5, pPopup->GetAnimationType());
    pPopup->SetTrackingMode(FALSE);
    // Closing the popup hides the hosted window without destroying it, so the test destroys the
    // window itself.
    EXPECT_FALSE(child.GetSafeHwnd() && ::IsWindowVisible(child.GetSafeHwnd()))
        << "a hosted window is hidden and outlives the popup";
    EXPECT_TRUE(child.GetSafeHwnd());
    child.DestroyWindow();
    options()->m_animationType = dwOld;
    // A popup created without command bars also reports kind 5.
    CXTPPopupBar* pLoose = CXTPPopupBar::CreatePopupBar(nullptr);
    EXPECT_EQ(5, pLoose->GetAnimationType()) << "without command bars";
    pLoose->InternalRelease();
    pPopup->InternalRelease();
}

TEST_F(PopupBar, APopupToolBarLaysItsButtonsInARowWithinItsOwnBorders)
{
    CXTPPopupToolBar* pPopup = CXTPPopupToolBar::CreatePopupToolBar(frame->GetCommandBars());
    EXPECT_EQ(xtpBarTypeNormal, pPopup->GetType());
    // With no buttons the popup toolbar is 22 plus horizontal borders 2 + 2 and vertical borders 4
    // + 4.
    EXPECT_EQ(CSize(22 + 4, 22 + 8), pPopup->CalcDynamicLayout(0, 0)) << "empty: 22 plus the borders 2, 4, 2, 4";
    pPopup->GetControls()->Add(xtpControlButton, ID_PLAIN)->SetCaption("One");
    pPopup->GetControls()->Add(xtpControlButton, ID_UNHANDLED)->SetCaption("Two");
    ASSERT_TRUE(pPopup->Popup(200, 200, nullptr));
    const CRect rcFirst = pPopup->GetControl(0)->GetRect();
    const CRect rcSecond = pPopup->GetControl(1)->GetRect();
    // The first button starts at the left and top borders, and the second sits right of it on the
    // same row.
    EXPECT_EQ(CPoint(2, 4), rcFirst.TopLeft());
    EXPECT_EQ(rcFirst.top, rcSecond.top);
    EXPECT_EQ(rcFirst.right, rcSecond.left);
    CRect rcClient;
    pPopup->GetClientRect(&rcClient);
    // The client area ends one border past the second button on each side, so the bar is sized to
    // its content.
    EXPECT_EQ(rcSecond.right + 2, rcClient.right);
    EXPECT_EQ(rcSecond.bottom + 4, rcClient.bottom);
    pPopup->SetTrackingMode(FALSE);
    pPopup->InternalRelease();
}

TEST_F(PopupBar, APopupToolBarWrapsItsButtonsIntoTheWidthItWasGiven)
{
    CXTPPopupToolBar* pPopup = CXTPPopupToolBar::CreatePopupToolBar(frame->GetCommandBars());
    // The ids alternate between ID_PLAIN and the next id; the buttons get no captions, so all
    // share one size.
    for (int i = 0; i < 10; i++)
        pPopup->GetControls()->Add(xtpControlButton, ID_PLAIN + i % 2);
    pPopup->CalcDynamicLayout(0, 0);
    const CSize szButton = pPopup->GetControl(0)->GetRect().Size();
    ASSERT_GT(szButton.cx, 0);
    // The expand popup of a bar that cannot be customized keeps its hidden buttons 150 wide.
    const struct {
        int nWidth;
        int nPerRow;
    } cases[] = {{32767, 10}, {150, 150 / szButton.cx}, {szButton.cx, 1}, {szButton.cx - 1, 1}};
    for (const auto& c : cases) {
        pPopup->SetMRUWidth(c.nWidth);
        // Rounds up: ten buttons at 6 per row is (10 + 5) / 6 = 2 rows.
        const int nRows = (10 + c.nPerRow - 1) / c.nPerRow;
        EXPECT_EQ(CSize(c.nPerRow * szButton.cx + 4, nRows * szButton.cy + 8), pPopup->CalcDynamicLayout(0, 0))
            << c.nWidth;
        if (nRows > 1)
            EXPECT_EQ(CPoint(2, 4 + szButton.cy), pPopup->GetControl(c.nPerRow)->GetRect().TopLeft()) << c.nWidth;
    }
    pPopup->InternalRelease();
}

// A menu of three commands for the tracked popups.
class TrackedMenu {
public:
    // A real popup menu of three strings, destroyed again by the destructor, so each test that
    // tracks it frees its handle.
    TrackedMenu()
    {
        m_menu.CreatePopupMenu();
        m_menu.AppendMenu(MF_STRING, ID_PLAIN, "First");
        m_menu.AppendMenu(MF_STRING, ID_NOTIFIED, "Second");
        m_menu.AppendMenu(MF_STRING, ID_UNHANDLED, "Third");
    }
    ~TrackedMenu() { m_menu.DestroyMenu(); }
    CMenu* Get() { return &m_menu; }

private:
    CMenu m_menu;
};

TEST_F(PopupBar, ReturnCmdGivesTheChosenIdAndSendsNothing)
{
    TrackedMenu menu;
    const CPoint pt(200, 200);
    const CRect rcBorders = bar->GetPaintManager()->GetBarBorders(bar);
    // Input waits in the queue until the modal loop runs: a click on the second item.
    SendClick(CPoint(pt.x + 20, pt.y + rcBorders.top + 22 + 11));
    // TPM_RETURNCMD makes TrackPopupMenu return the chosen id instead of sending the command; the
    // pump below gives a stray command time to show up in m_arrCommands.
    int nResult = CXTPCommandBars::TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, pt.x, pt.y, frame);
    EXPECT_EQ(ID_NOTIFIED, nResult);
    PumpFor(50);
    EXPECT_TRUE(frame->m_arrCommands.empty());

    // The Escape input is queued before tracking starts, so the modal loop closes at once without
    // a choice.
    SendKey(VK_ESCAPE);
    SendKey(VK_ESCAPE, TRUE);
    nResult = CXTPCommandBars::TrackPopupMenu(menu.Get(), TPM_RETURNCMD, pt.x, pt.y, frame);
    EXPECT_EQ(0, nResult) << "closed without a command";
    // Nothing stays tracked after the modal call returns.
    EXPECT_EQ(0, XTPHookManager()->GetTrackedCount());
}

TEST_F(PopupBar, WithoutReturnCmdTheCommandGoesToTheOwner)
{
    TrackedMenu menu;
    const CPoint pt(220, 180);
    const CRect rcBorders = bar->GetPaintManager()->GetBarBorders(bar);
    // Half an item below the top border, that is, the middle of the first item.
    SendClick(CPoint(pt.x + 20, pt.y + rcBorders.top + 11));
    // Without TPM_RETURNCMD the call returns TRUE, and the command reaches the frame only
    // afterwards, so the test pumps until it arrives.
    EXPECT_EQ(TRUE, CXTPCommandBars::TrackPopupMenu(menu.Get(), 0, pt.x, pt.y, frame));
    EXPECT_TRUE(PumpUntil([] { return !frame->m_arrCommands.empty(); }));
    EXPECT_EQ(std::vector<UINT>{ID_PLAIN}, frame->m_arrCommands);
}

// The popup messages the frame receives, counted by a thread hook.
std::vector<UINT> g_popupMessages;

// A WH_CALLWNDPROC hook sees each message sent on this thread. It records only the two popup
// notices and passes every call on down the hook chain.
LRESULT CALLBACK CountPopupMessages(int nCode, WPARAM wParam, LPARAM lParam)
{
    const auto* pInfo = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && (pInfo->message == WM_CMDBARS_INITPOPUP || pInfo->message == WM_CMDBARS_UNINITPOPUP))
        g_popupMessages.push_back(pInfo->message);
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

TEST_F(PopupBar, TheSiteHearsOfOpeningAndClosingUnlessNoNotify)
{
    TrackedMenu menu;
    // Hooked on this thread only, where the modal loop and the frame both run; it is unhooked
    // after the loop.
    HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, CountPopupMessages, nullptr, ::GetCurrentThreadId());
    // One run without and one with TPM_NONOTIFY; the second must record nothing.
    for (UINT nNoNotify : {0u, static_cast<UINT>(TPM_NONOTIFY)}) {
        g_popupMessages.clear();
        SendKey(VK_ESCAPE);
        SendKey(VK_ESCAPE, TRUE);
        CXTPCommandBars::TrackPopupMenu(menu.Get(), TPM_RETURNCMD | nNoNotify, 260, 140, frame);
        const std::vector<UINT> expected =
            nNoNotify ? std::vector<UINT>{} : std::vector<UINT>{WM_CMDBARS_INITPOPUP, WM_CMDBARS_UNINITPOPUP};
        EXPECT_EQ(expected, g_popupMessages) << nNoNotify;
    }
    ::UnhookWindowsHookEx(hHook);
}

TEST_F(PopupBar, AContextMenuShowsItsOwnersStatesUnlessNoNotifyKeepsTheMenus)
{
    CMenu menu;
    menu.CreatePopupMenu();
    // ID_PLAIN starts grey although the frame handles it, so its final state shows whether the
    // owner's update ran.
    menu.AppendMenu(MF_STRING | MF_GRAYED, ID_PLAIN, "Handled, grey in the menu");
    menu.AppendMenu(MF_STRING, ID_UNHANDLED, "Unhandled");
    for (UINT nNoNotify : {0u, static_cast<UINT>(TPM_NONOTIFY)}) {
        const std::vector<BOOL> states = EnabledWhileTracked(
            [&] { CXTPCommandBars::TrackPopupMenu(&menu, TPM_RETURNCMD | nNoNotify, 260, 140, frame); });
        // Notified, the owner's states win: the handled item is enabled and the unhandled one is
        // disabled. With TPM_NONOTIFY the menu's own states stay.
        const std::vector<BOOL> expected = nNoNotify ? std::vector<BOOL>{FALSE, TRUE} : std::vector<BOOL>{TRUE, FALSE};
        EXPECT_EQ(expected, states) << nNoNotify;
    }
}

TEST_F(PopupBar, TheButtonUpOfTheOpeningClickExecutesNothing)
{
    TrackedMenu menu;
    const CPoint pt(240, 160);
    // The release of the press that opened the menu lands on its first item.
    SendMouse(CPoint(pt.x + 10, pt.y + 10), {MOUSEEVENTF_LEFTUP});
    SendKey(VK_ESCAPE);
    SendKey(VK_ESCAPE, TRUE);
    EXPECT_EQ(0, CXTPCommandBars::TrackPopupMenu(menu.Get(), TPM_RETURNCMD, pt.x, pt.y, frame));
}

TEST_F(PopupBar, ASubmenuOfALoadedMenuIsAPopupControl)
{
    TrackedMenu sub;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_PLAIN, "Plain");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Get()->GetSafeHmenu()), "Sub");
    CXTPPopupBar* pPopup = CXTPPopupBar::CreatePopupBar(frame->GetCommandBars());
    ASSERT_TRUE(pPopup->LoadMenu(&menu));
    // Detaching the submenu also keeps the outer DestroyMenu from freeing the handle that
    // TrackedMenu frees later.
    menu.RemoveMenu(1, MF_BYPOSITION);  // the submenu is destroyed by its own holder
    // The source menu is destroyed before the checks, so the popup's controls must be its own
    // copies.
    menu.DestroyMenu();
    ASSERT_EQ(2, pPopup->GetControlCount());
    CXTPControl* pSub = pPopup->GetControl(1);
    EXPECT_EQ(xtpControlPopup, pSub->GetType());
    // The submenu becomes a popup control with id 0, whose command bar holds the three items, the
    // last being ID_UNHANDLED.
    EXPECT_EQ(0, pSub->GetID());
    ASSERT_NE(nullptr, pSub->GetCommandBar());
    EXPECT_EQ(3, pSub->GetCommandBar()->GetControlCount());
    EXPECT_EQ(ID_UNHANDLED, pSub->GetCommandBar()->GetControl(2)->GetID());
    pPopup->InternalRelease();
}

// A tear-off popup of three commands opened at a point.
CXTPPopupBar* OpenTearOffPopup(CXTPCommandBars* pCommandBars, UINT nTearOffID)
{
    // ID 0 is used by the tests that make a new toolbar, and 555 by the one whose toolbar already
    // exists with that id; the 180 reappears as the torn-off bar's MRU width.
    CXTPPopupBar* pPopup = CXTPPopupBar::CreatePopupBar(pCommandBars);
    for (int id : {ID_PLAIN, ID_UNHANDLED, ID_CHECKED})
        pPopup->GetControls()->Add(xtpControlButton, id)->SetCaption("Item");
    pPopup->SetTearOffPopup("Tools", nTearOffID, TRUE, 180);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_TRUE(pPopup->Popup(300, 200, nullptr));
    return pPopup;
}

TEST_F(PopupBar, ATearOffPopupKeepsItsGripAboveTheControls)
{
    CXTPPopupBar* pPopup = OpenTearOffPopup(frame->GetCommandBars(), 0);
    const CRect rcBorders = pPopup->GetPaintManager()->GetBarBorders(pPopup);
    CRect rcClient;
    pPopup->GetClientRect(&rcClient);
    const CRect rcGrip = pPopup->GetTearOffGripRect();
    // The grip spans the client width inside the borders, starting at the top border, and the
    // first control starts right at its bottom.
    EXPECT_EQ(CRect(rcBorders.left, rcBorders.top, rcClient.right - rcBorders.right, rcBorders.top + 8), rcGrip)
        << "theme 1's grip is 8 high";
    EXPECT_EQ(rcGrip.bottom, pPopup->GetControl(0)->GetRect().top);

    // Hovering the grip makes it hot and leaves no item selected.
    pPopup->SetSelected(0);
    // The move goes straight to the popup's handler in client coordinates, without a real pointer
    // move.
    pPopup->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rcGrip.CenterPoint().x, rcGrip.CenterPoint().y));
    EXPECT_TRUE(pPopup->IsTearOffGripHot());
    EXPECT_EQ(-1, pPopup->GetSelectedIndex());
    pPopup->SetTrackingMode(FALSE);
    pPopup->InternalRelease();

    // The toolbar kind keeps its grip above its buttons too.
    CXTPPopupToolBar* pToolBar = CXTPPopupToolBar::CreatePopupToolBar(frame->GetCommandBars());
    pToolBar->GetControls()->Add(xtpControlButton, ID_PLAIN);
    pToolBar->SetTearOffPopup("Tools", 0);
    const CSize size = pToolBar->CalcDynamicLayout(0, 0);
    // The toolbar kind uses its borders 2 and 4 here too: its grip runs from y 4 to 12, and its
    // first button starts at 12.
    EXPECT_EQ(CRect(2, 4, size.cx - 2, 12), pToolBar->GetTearOffGripRect());
    EXPECT_EQ(CPoint(2, 12), pToolBar->GetControl(0)->GetRect().TopLeft());
    pToolBar->InternalRelease();
}

TEST_F(PopupBar, DraggingTheGripAwayTearsTheControlsOffIntoAFloatingToolbar)
{
    const CPoint ptInside(20, 6);  // on the grip (client)
    const CPoint ptAway(400, 300);  // far from it
    const struct {
        const char* name;
        std::vector<CPoint> moves;
        // Each case ends with either a button release or an Escape key press posted to the popup.
        UINT nEnd;  // WM_LBUTTONUP or WM_KEYDOWN (Escape)
        BOOL bTornOff;
    } cases[] = {
        {"away and released", {ptAway}, WM_LBUTTONUP, TRUE},
        {"away, back and away again", {ptAway, ptInside, CPoint(410, 310)}, WM_LBUTTONUP, TRUE},
        {"away and Escape", {ptAway}, WM_KEYDOWN, TRUE},
        {"within the grip's surroundings", {CPoint(20, -4)}, WM_LBUTTONUP, FALSE},
        {"away and back", {ptAway, ptInside}, WM_LBUTTONUP, FALSE},
    };
    for (const auto& c : cases) {
        // The count of bars before this case; a torn-off toolbar is appended at this index.
        const int nCount = frame->GetCommandBars()->GetCount();
        CXTPPopupBar* pPopup = OpenTearOffPopup(frame->GetCommandBars(), 0);
        // The screen point of the last move, against which the new toolbar's position is checked.
        CPoint ptLast = c.moves.back();
        pPopup->ClientToScreen(&ptLast);
        // The moves and the ending are posted before TrackTearOff, so its loop finds them waiting
        // and returns once it reaches the ending.
        for (CPoint pt : c.moves)
            pPopup->PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        if (c.nEnd == WM_KEYDOWN)
            pPopup->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        else
            pPopup->PostMessage(WM_LBUTTONUP, 0, 0);
        pPopup->TrackTearOff();
        PumpFor(20);

        EXPECT_EQ(nCount + (c.bTornOff ? 1 : 0), frame->GetCommandBars()->GetCount()) << c.name;
        EXPECT_EQ(!c.bTornOff, pPopup->IsVisible()) << c.name << ": a torn-off popup closes";
        if (c.bTornOff) {
            auto* pBar = dynamic_cast<CXTPToolBar*>(frame->GetCommandBars()->GetAt(nCount));
            ASSERT_NE(nullptr, pBar) << c.name;
            EXPECT_TRUE(pBar->IsTearOff()) << c.name;
            EXPECT_EQ(xtpBarFloating, pBar->GetPosition()) << c.name;
            EXPECT_TRUE(pBar->IsWindowVisible()) << c.name;
            EXPECT_EQ(CString("Tools"), pBar->GetTitle()) << c.name;
            EXPECT_EQ(180, pBar->GetMRUWidth()) << c.name;
            EXPECT_NE(nullptr, pBar->GetControls()->FindControl(ID_CHECKED)) << c.name;
            // Centred under the cursor, its top 10 pixels above it.
            CRect rcBar;
            pBar->GetWindowRect(&rcBar);
            // Traced: with the cursor at (500, 400) and a 120-wide bar, the top-left is (440,
            // 390).
            EXPECT_EQ(CPoint(ptLast.x - rcBar.Width() / 2, ptLast.y - 10), rcBar.TopLeft()) << c.name;
            // Removing the torn-off bar puts the count back, so the next case starts from the same
            // nCount.
            frame->GetCommandBars()->Remove(pBar);
        }
        pPopup->SetTrackingMode(FALSE);
        pPopup->InternalRelease();
    }
}

TEST_F(PopupBar, TearingOffTheMenuOfAnExistingToolbarFloatsThatToolbar)
{
    CXTPToolBar* pTools = frame->GetCommandBars()->Add("Tools", xtpBarTop);
    ASSERT_NE(nullptr, pTools);
    // The toolbar's id matches the tear-off id given to the popup, and it starts hidden.
    pTools->SetBarID(555);
    pTools->SetVisible(FALSE);
    const int nCount = frame->GetCommandBars()->GetCount();
    CXTPPopupBar* pPopup = OpenTearOffPopup(frame->GetCommandBars(), 555);
    pPopup->PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(400, 300));
    pPopup->PostMessage(WM_LBUTTONUP, 0, 0);
    pPopup->TrackTearOff();
    // No bar is added; the existing toolbar is floated and shown instead.
    EXPECT_EQ(nCount, frame->GetCommandBars()->GetCount());
    EXPECT_EQ(xtpBarFloating, pTools->GetPosition());
    EXPECT_TRUE(pTools->IsVisible());
    pPopup->InternalRelease();
    frame->GetCommandBars()->Remove(pTools);
}

}  // namespace
