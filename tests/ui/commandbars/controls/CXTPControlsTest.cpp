// The control collection on plain values: insertion, removal, keyboard order, original sets,
// menus, and the row layout.
#include "CXTPControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CMenu.h"
#include "CXTPCommandBar.h"
#include "CXTPPopupBar.h"
#include "CXTPToolBar.h"
#include "XTPCommandBarsTypes.h"
#include "CXTPControlEdit.h"
#include "CXTPControl.h"

namespace {

std::vector<int> IdsOf(const CXTPControls& controls)
{
    std::vector<int> ids;
    for (int i = 0; i < controls.GetCount(); i++) {
        EXPECT_EQ(i, controls.GetAt(i)->GetIndex());
        ids.push_back(controls.GetAt(i)->GetID());
    }
    return ids;
}

// Trace of the five adds: [1], then -1 appends [1,2], 99 is past the end and appends [1,2,3], 0
// inserts in front [4,1,2,3], and 2 inserts before the control at position 2 [4,1,5,2,3].
TEST(Controls, AddInsertsBeforeAnIndexOrAppendsAndRenumbers)
{
    CXTPControls controls;
    controls.Add(xtpControlButton, 1);
    controls.Add(xtpControlButton, 2, "", -1);
    controls.Add(xtpControlButton, 3, "", 99);
    controls.Add(xtpControlButton, 4, "", 0);
    controls.Add(xtpControlButton, 5, "", 2);
    EXPECT_EQ((std::vector<int>{4, 1, 5, 2, 3}), IdsOf(controls));
    EXPECT_EQ(&controls, controls.GetAt(0)->GetControls());
    // Indexes on either side of the range give null rather than failing, so callers may probe with
    // -1 or with the count.
    EXPECT_EQ(nullptr, controls.GetAt(5));
    EXPECT_EQ(nullptr, controls.GetAt(-1));
    CXTPControl* pEdit = controls.Add(xtpControlEdit, 6);
    ASSERT_NE(nullptr, pEdit);
    EXPECT_TRUE(pEdit->IsKindOf(RUNTIME_CLASS(CXTPControlEdit))) << "edits come with their own class";

    CXTPControl* pControl = controls.GetFirst();
    int nWalked = 0;
    // GetNext takes the pointer by reference and moves it to the following control, leaving null
    // after the last one; six counts the five buttons and the edit.
    for (; pControl; controls.GetNext(pControl))
        nWalked++;
    EXPECT_EQ(6, nWalked);
}

TEST(Controls, RemoveFindsTheControlWhateverItsIndexSays)
{
    CXTPControls controls, other;
    for (int id = 1; id <= 3; id++)
        controls.Add(xtpControlButton, id);
    CXTPControl* pStranger = other.Add(xtpControlButton, 9);

    // pStranger is other's first control, so this reference keeps it alive whatever the Remove
    // below does; 287 gives the reference back, leaving only the one other holds.
    other.GetAt(0)->InternalAddRef();
    controls.Remove(pStranger);  // index 0 here belongs to another control
    EXPECT_EQ((std::vector<int>{1, 2, 3}), IdsOf(controls));
    EXPECT_EQ(&other, pStranger->GetControls());
    pStranger->InternalRelease();

    CXTPControl* pMiddle = controls.GetAt(1);
    // The extra reference keeps pMiddle alive once the collection drops its own, so its owner and
    // count can still be read; 295 frees it.
    pMiddle->InternalAddRef();
    controls.Remove(pMiddle);
    EXPECT_EQ((std::vector<int>{1, 3}), IdsOf(controls));
    EXPECT_EQ(nullptr, pMiddle->GetControls());
    EXPECT_EQ(1u, pMiddle->GetRefCount()) << "the collection released its reference";
    pMiddle->InternalRelease();

    // Indexes out of range are ignored and the two remaining controls stay.
    controls.Remove(7);
    controls.Remove(-1);
    EXPECT_EQ(2, controls.GetCount());
}

// One GetNext query: the start index (-1 for none), the step (+1 or -1), the flag passed last, and
// the index expected back.
struct NextCase {
    int nIndex, nDirection;
    BOOL bKeepScrolled;
    int nExpected;
};

TEST(Controls, GetNextWalksSelectableControlsWrappingOnce)
{
    // 0 plain, 1 skipped by keys, 2 hidden (no room), 3 scrolled out, 4 collapsed, 5 temporary.
    CXTPControls controls;
    for (int id = 0; id < 6; id++)
        controls.Add(xtpControlButton, id + 1);
    controls.GetAt(1)->SetFlags(xtpFlagSkipFocus);
    controls.GetAt(2)->SetHideFlags(xtpHideWrap);
    controls.GetAt(3)->SetHideFlags(xtpHideScroll);
    controls.GetAt(4)->SetHideFlags(xtpHideExpand);
    controls.GetAt(5)->SetTemporary(TRUE);
    // From 0 forward the walk passes 1 and 2 and stops at 3; from 3 it passes the collapsed 4 and
    // stops at 5; from 5 it wraps to 0. Backwards, 0 wraps to 5. With the last flag FALSE the walk
    // from 3 stops at 4, while from 0 it still stops at 3.
    const NextCase cases[] = {
        {-1, 1, TRUE, 0},  {0, 1, TRUE, 3},  {3, 1, TRUE, 5},  {5, 1, TRUE, 0},  {-1, -1, TRUE, 5},
        {0, -1, TRUE, 5},  {3, -1, TRUE, 0}, {3, 1, FALSE, 4}, {0, 1, FALSE, 3},
    };
    for (const NextCase& c : cases)
        EXPECT_EQ(c.nExpected, controls.GetNext(c.nIndex, c.nDirection, TRUE, FALSE, c.bKeepScrolled))
            << c.nIndex << " " << c.nDirection;
    // With the fourth argument TRUE the temporary control 5 is passed over, so 3 forward passes 4
    // and 5 and wraps to 0.
    EXPECT_EQ(3, controls.GetNext(0, 1, TRUE, TRUE)) << "temporary skipped on request";
    EXPECT_EQ(0, controls.GetNext(3, 1, TRUE, TRUE));
    EXPECT_EQ(1, controls.GetNext(0, 1, FALSE)) << "the mouse may select what keys skip";

    CXTPControls hidden;
    for (int id = 0; id < 3; id++)
        hidden.Add(xtpControlButton, id + 1)->SetHideFlags(xtpHideCustomize);
    // When no control can be selected the walk gives -1 in either direction instead of looping;
    // the empty collection at 337 does the same.
    EXPECT_EQ(-1, hidden.GetNext(-1, 1));
    EXPECT_EQ(-1, hidden.GetNext(-1, -1));
    hidden.GetAt(1)->SetHideFlags(0);
    EXPECT_EQ(1, hidden.GetNext(1, 1)) << "the only selectable control is its own next";
    EXPECT_EQ(-1, CXTPControls().GetNext(-1, 1));
    // The one control between the two counts is 2, hidden for lack of room.
    EXPECT_EQ(4, controls.GetVisibleCount(FALSE)) << "no room counts unless strict";
    EXPECT_EQ(3, controls.GetVisibleCount(TRUE));
}

TEST(Controls, IsChangedComparesWithTheOriginalSetLeavingTemporaryControlsOut)
{
    CXTPControls controls;
    controls.Add(xtpControlButton, 1);
    controls.Add(xtpControlButton, 2);
    EXPECT_TRUE(controls.IsChanged()) << "no original set";
    controls.CreateOriginalControls();
    EXPECT_FALSE(controls.IsChanged());
    // The fifth argument makes control 3 temporary; temporary controls are left out of the
    // comparison, so adding it changes nothing.
    controls.Add(xtpControlButton, 3, "", -1, TRUE);
    EXPECT_FALSE(controls.IsChanged());
    // Hiding for lack of room is layout and does not count as a change; hiding from customization
    // at 354 does.
    controls.GetAt(1)->SetHideFlags(xtpHideWrap);
    EXPECT_FALSE(controls.IsChanged());
    controls.GetAt(1)->SetHideFlags(xtpHideCustomize);
    EXPECT_TRUE(controls.IsChanged());
    controls.GetAt(1)->SetHideFlags(0);
    controls.Add(xtpControlButton, 4);
    EXPECT_TRUE(controls.IsChanged());

    // A second call replaces the set rather than stacking one inside another. The controls are now
    // 1, 2, temporary 3 and 4, so the set holds three.
    controls.CreateOriginalControls();
    controls.CreateOriginalControls();
    ASSERT_NE(nullptr, controls.GetOriginalControls());
    EXPECT_EQ(nullptr, controls.GetOriginalControls()->GetOriginalControls()) << "sets do not nest";
    EXPECT_EQ(3, controls.GetOriginalControls()->GetCount());
}

TEST(Controls, FindAndHitTestSkipHiddenControlsWhenAsked)
{
    CXTPControls controls;
    controls.Add(xtpControlButton, 10)->SetHideFlags(xtpHideCustomize);
    controls.Add(xtpControlButton, 10);
    controls.Add(xtpControlButton, 11);
    controls.GetAt(0)->SetRect(CRect(0, 0, 20, 20));
    controls.GetAt(1)->SetRect(CRect(0, 0, 20, 20));
    // The plain lookup by id returns the first match even though it is hidden; the third argument
    // TRUE below passes hidden controls over.
    EXPECT_EQ(controls.GetAt(0), controls.FindControl(10));
    EXPECT_EQ(controls.GetAt(1), controls.FindControl(xtpControlButton, 10, TRUE, FALSE));
    // With type xtpControlError and id -1 the first control matches, while an edit type with id -1
    // matches nothing, since the collection has no edits.
    EXPECT_EQ(controls.GetAt(0), controls.FindControl(xtpControlError, -1, FALSE, FALSE));
    EXPECT_EQ(nullptr, controls.FindControl(xtpControlEdit, -1, FALSE, FALSE));
    // Both controls share the rectangle, but hit testing passes the hidden first control over.
    EXPECT_EQ(controls.GetAt(1), controls.HitTest(CPoint(5, 5)));
    EXPECT_EQ(nullptr, controls.HitTest(CPoint(25, 5)));
}

TEST(Controls, LoadMenuMakesButtonsWithGroupsStatesAndKeyTexts)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 101, "&New\tCtrl+N");
    menu.AppendMenu(MF_STRING | MF_CHECKED, 102, "&Wrap");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 103, "&Print");
    // The separator and the 0xFF00 item make no control of their own: six items give four buttons,
    // and the separator marks Print as a group start.
    menu.AppendMenu(MF_STRING, 0xFF00, "Placeholder");
    menu.AppendMenu(MF_STRING, 104, "E&xit");
    // The default item is chosen by position, so "&New" becomes the default.
    menu.SetDefaultItem(0, TRUE);

    auto* pBar = new CXTPCommandBar;
    ASSERT_TRUE(pBar->LoadMenu(&menu));
    CXTPControls* pControls = pBar->GetControls();
    ASSERT_EQ(4, pControls->GetCount());
    EXPECT_EQ((std::vector<int>{101, 102, 103, 104}), IdsOf(*pControls));
    // The text after the tab becomes the shortcut text; the caption keeps its mnemonic.
    EXPECT_STREQ("&New", pControls->GetAt(0)->GetCaption());
    EXPECT_STREQ("Ctrl+N", pControls->GetAt(0)->GetAutoShortcutText());
    EXPECT_TRUE(pControls->GetAt(0)->IsDefaultItem());
    EXPECT_EQ(1, pControls->GetAt(1)->GetChecked());
    EXPECT_TRUE(pControls->GetAt(2)->GetBeginGroup());
    EXPECT_FALSE(pControls->GetAt(2)->GetEnabled());
    EXPECT_FALSE(pControls->GetAt(3)->GetBeginGroup());
    EXPECT_EQ(pBar, pControls->GetAt(0)->GetParent());

    // With FALSE the menu's controls are appended to the four already there, giving eight; the
    // default call clears first, giving four again.
    EXPECT_TRUE(pBar->LoadMenu(&menu, FALSE));
    EXPECT_EQ(8, pControls->GetCount());
    EXPECT_TRUE(pBar->LoadMenu(&menu));
    EXPECT_EQ(4, pControls->GetCount());
    CMenu notAMenu;
    // A CMenu with no menu attached fails like a null pointer.
    EXPECT_FALSE(pBar->LoadMenu(&notAMenu));
    EXPECT_FALSE(pBar->LoadMenu(nullptr));
    pBar->InternalRelease();
}

// A site that records the bar requests of new submenus and answers the ones named by their
// id: with a popup bar of its own, or with a toolbar, which is no popup's bar.
class BarRequestSite : public CWnd {
public:
    struct Request {
        BOOL bPopup;
        std::string caption;
        UINT nId;
    };
    // Each WM_CMDBARS_CREATEBAR request seen, in order.
    std::vector<Request> m_requests;
    // Ids to answer with a new popup bar or a toolbar; zero answers nothing.
    UINT m_nSupplyPopup = 0;
    UINT m_nSupplyToolBar = 0;
    CXTPPopupBar* m_pSupplied = nullptr;

    // Records every request, then supplies a bar only when the id matches one configured. The
    // nonzero test keeps requests with id 0 from matching while nothing is configured.
    LRESULT OnCreateBar(WPARAM, LPARAM lParam)
    {
        auto* pRequest = reinterpret_cast<XTP_CREATEBAR*>(lParam);
        m_requests.push_back({pRequest->bPopup, static_cast<const char*>(pRequest->strCaption), pRequest->nID});
        if (pRequest->nID == m_nSupplyPopup && m_nSupplyPopup) {
            // The supplied popup gets this window as its site, so requests from its own submenus
            // come back here.
            pRequest->pCommandBar = m_pSupplied = CXTPPopupBar::CreatePopupBar(nullptr);
            m_pSupplied->SetSiteWnd(this);
        }
        else if (pRequest->nID == m_nSupplyToolBar && m_nSupplyToolBar)
            pRequest->pCommandBar = new CXTPToolBar;
        // The result is 0 whether or not a bar was supplied; the answer travels in pCommandBar.
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BarRequestSite, CWnd)
    ON_MESSAGE(WM_CMDBARS_CREATEBAR, OnCreateBar)
END_MESSAGE_MAP()

TEST(Controls, NewSubmenusAskTheSiteForTheirBarAndHoldTheirMenu)
{
    BarRequestSite site;
    // A real window is needed for the bar's requests to reach OnCreateBar through the message map.
    ASSERT_TRUE(site.CreateEx(0, CWnd::DefaultClassName(), "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    auto* pBar = new CXTPCommandBar;
    pBar->SetSiteWnd(&site);
    CXTPControls* pControls = pBar->GetControls();
    site.m_nSupplyPopup = 62270;
    site.m_nSupplyToolBar = 777;

    // Add by type: menu resource 62270 ("&File" holding "&Open") goes into the popup's bar.
    const struct {
        XTPControlType type;
        int nId;
        int nIdAfter;
        int nItems;
    } cases[] = {
        {xtpControlPopup, 62270, 0, 1},  // a submenu keeps no id
        {xtpControlButtonPopup, 62270, 62270, 1},
        {xtpControlSplitButtonPopup, 777, 777, 0},  // no such menu; the toolbar is not taken
    };
    for (const auto& c : cases) {
        site.m_pSupplied = nullptr;
        CXTPControl* pControl = pControls->Add(c.type, c.nId);
        ASSERT_NE(nullptr, pControl);
        EXPECT_EQ(c.type, pControl->GetType());
        EXPECT_EQ(c.nIdAfter, pControl->GetID());
        CXTPCommandBar* pPopup = pControl->GetCommandBar();
        // Whatever the site answers, the control ends up with a popup bar; for 777 the supplied
        // toolbar is not taken and an empty popup is made instead.
        ASSERT_NE(nullptr, dynamic_cast<CXTPPopupBar*>(pPopup)) << c.nId;
        ASSERT_EQ(c.nItems, pPopup->GetControlCount()) << c.nId;
        if (c.nItems) {
            EXPECT_STREQ("&File", pPopup->GetControl(0)->GetCaption());
            // 100 is the id the nested "&Open" command carries in resource 62270.
            EXPECT_EQ(100, pPopup->GetControl(0)->GetCommandBar()->GetControl(0)->GetID());
        }
        if (c.nId == 62270)
            EXPECT_EQ(site.m_pSupplied, pPopup) << "the site's popup bar is the one used";
    }

    // From a menu: the request carries the item's text, which becomes the bar's title.
    CMenu sub;
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 101, "&Run");
    CMenu menu;
    menu.CreatePopupMenu();
    // Detach hands the submenu handle to the outer menu, which owns it from here on and destroys
    // it with itself.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "&Tools");
    // Position 0 is the "&Tools" item, which holds a submenu.
    CXTPControl* pTools = pControls->AddMenuItem(&menu, 0);
    ASSERT_NE(nullptr, pTools);
    EXPECT_EQ(0, pTools->GetID());
    EXPECT_STREQ("&Tools", pTools->GetCommandBar()->GetTitle());
    EXPECT_EQ(101, pTools->GetCommandBar()->GetControl(0)->GetID());

    // Each request is written as "bPopup id caption" so the whole sequence compares at once.
    std::vector<std::string> requests;
    for (const auto& r : site.m_requests)
        requests.push_back(std::to_string(r.bPopup) + " " + std::to_string(r.nId) + " " + r.caption);
    // The "&File" submenus of the loaded resource ask too.
    EXPECT_EQ((std::vector<std::string>{"1 62270 ", "1 0 &File", "1 62270 ", "1 0 &File", "1 777 ", "1 0 &Tools"}),
              requests);
    // The bar goes before its site window.
    pBar->InternalRelease();
    site.DestroyWindow();
}

// Row-layout records of the sizes given; group starts where marked.
std::vector<XTPControlLayout> Records(std::initializer_list<std::pair<int, BOOL>> sizes, int nHeight = 20)
{
    // Each record gets its width, the shared height and its group flag.
    std::vector<XTPControlLayout> records;
    for (const auto& size : sizes) {
        XTPControlLayout record;
        record.nWidth = size.first;
        record.nHeight = nHeight;
        record.bBeginGroup = size.second;
        records.push_back(record);
    }
    return records;
}

TEST(Controls, CalcControlsSizePlacesRowsAndColumnsWithGroupGaps)
{
    auto records = Records({{30, FALSE}, {40, TRUE}, {20, FALSE}, {50, TRUE}});
    records[3].bWrap = TRUE;
    records[2].bVisible = FALSE;
    CSize size = CXTPControls::CalcControlsSize(records, FALSE);
    // Trace: 30 starts at 0; the group start 40 goes after a gap of 6, at 36 to 76; the invisible
    // record 2 takes no space; the wrapping record 3 opens a row at 20 + 6.
    EXPECT_EQ(CRect(0, 0, 30, 20), records[0].rcControl);
    EXPECT_EQ(CRect(36, 0, 76, 20), records[1].rcControl);
    EXPECT_EQ(CRect(0, 26, 50, 46), records[3].rcControl) << "a wrapping group start drops 6 further";
    EXPECT_EQ(CSize(76, 46), size);

    auto column = Records({{30, FALSE}, {40, TRUE}, {20, FALSE}});
    column[2].bWrap = TRUE;
    size = CXTPControls::CalcControlsSize(column, TRUE);
    // Laid out vertically, the controls run down from 0 and end at x 0; the group start 40 drops
    // to 26, and the wrapping record opens a new column left of the widest one, 40.
    EXPECT_EQ(CRect(-30, 0, 0, 20), column[0].rcControl);
    EXPECT_EQ(CRect(-40, 26, 0, 46), column[1].rcControl);
    EXPECT_EQ(CRect(-60, 0, -40, 20), column[2].rcControl);
    EXPECT_EQ(CSize(80, 46), size);

    auto opening = Records({{30, TRUE}, {40, FALSE}});
    CXTPControls::CalcControlsSize(opening, FALSE);
    EXPECT_EQ(CRect(0, 0, 30, 20), opening[0].rcControl) << "no gap before the first control placed";
}

TEST(Controls, WrapRowsBreaksAtGroupStartsAndNeverBeforeTheFirstControl)
{
    DWORD dwMode = 0;
    auto wide = Records({{100, FALSE}, {30, FALSE}});
    // 100 overflows 50 on its own but stays on row 1; only the 30 after it is moved to a new row.
    EXPECT_EQ(2, CXTPControls::WrapRows(wide, 50, dwMode));
    EXPECT_FALSE(wide[0].bWrap) << "the first control stays on the first row";
    EXPECT_TRUE(wide[1].bWrap);
    EXPECT_NE(0u, dwMode & xtpLayoutWrapped);

    dwMode = 0;
    auto grouped = Records({{30, FALSE}, {30, TRUE}, {30, FALSE}, {30, FALSE}});
    // 30, 6 + 30 and 30 make 96; the last 30 makes 126 and overflows 100, so the break goes back
    // to control 1, where that group starts.
    EXPECT_EQ(2, CXTPControls::WrapRows(grouped, 100, dwMode));
    EXPECT_TRUE(grouped[1].bWrap) << "the row breaks where the overflowing control's group starts";
    EXPECT_FALSE(grouped[3].bWrap);

    dwMode = 0;
    auto fits = Records({{30, FALSE}, {30, TRUE}});
    // 30 + 6 + 30 is exactly 66, so a row may fill its whole length without wrapping.
    EXPECT_EQ(1, CXTPControls::WrapRows(fits, 66, dwMode));
    EXPECT_EQ(0u, dwMode);

    dwMode = xtpLayoutHideWrap;
    auto hiding = Records({{30, FALSE}, {30, FALSE}, {30, FALSE}});
    // 30 + 30 fits 70 and the third control would make 90; with xtpLayoutHideWrap set it is hidden
    // rather than wrapped, so one row remains and the mode still reports wrapping.
    EXPECT_EQ(1, CXTPControls::WrapRows(hiding, 70, dwMode));
    EXPECT_FALSE(hiding[1].bHidden);
    EXPECT_TRUE(hiding[2].bHidden);
    EXPECT_NE(0u, dwMode & xtpLayoutWrapped);

    dwMode = xtpLayoutVertDock;
    auto tall = Records({{10, FALSE}, {10, FALSE}}, 40);
    // Two 40-high controls make 80, beyond 50, although their widths of 10 would fit.
    EXPECT_EQ(2, CXTPControls::WrapRows(tall, 50, dwMode)) << "vertical bars measure heights";
}

TEST(Controls, CenterRowCentresAcrossTheThickness)
{
    auto records = Records({{30, FALSE}, {30, FALSE}}, 15);
    CXTPControls::CalcControlsSize(records, FALSE);
    CXTPControls::CenterRow(records, 0, 1, 22, 200, 4, FALSE);
    // Height 15 in a thickness of 22 leaves 7, and the integer half, 3, goes above.
    EXPECT_EQ(CRect(0, 3, 30, 18), records[0].rcControl);
    // The row rectangle starts at 4, is 200 long and 22 thick.
    EXPECT_EQ(CRect(4, 0, 204, 22), records[1].rcRow);
}

TEST(Controls, AdjustRowsPacksRightAlignedControlsAndWidensStretchedOnes)
{
    CXTPControls controls;
    for (int id = 1; id <= 4; id++)
        controls.Add(xtpControlButton, id);
    controls.GetAt(2)->SetFlags(xtpFlagRightAlign);
    controls.GetAt(3)->SetFlags(xtpFlagRightAlign);
    auto records = Records({{30, FALSE}, {30, FALSE}, {20, FALSE}, {10, FALSE}});
    CXTPControls::CalcControlsSize(records, FALSE);
    controls.AdjustRows(records, CRect(0, 0, 200, 24), CRect(2, 2, 2, 2), 0);
    EXPECT_EQ(CRect(0, 0, 30, 20), records[0].rcControl);
    // Inside 200 less the right margin of 2, the last control takes 188 to 198 and the one before
    // it 168 to 188; the plain controls keep their places.
    EXPECT_EQ(CRect(168, 0, 188, 20), records[2].rcControl) << "right-aligned controls keep their order";
    EXPECT_EQ(CRect(188, 0, 198, 20), records[3].rcControl);

    CXTPControls twoRows;
    for (int id = 1; id <= 3; id++)
        twoRows.Add(xtpControlButton, id)->SetFlags(xtpFlagRightAlign);
    auto rows = Records({{30, FALSE}, {30, FALSE}, {20, FALSE}});
    rows[1].bWrap = TRUE;
    CXTPControls::CalcControlsSize(rows, FALSE);
    twoRows.AdjustRows(rows, CRect(0, 0, 200, 50), CRect(2, 2, 2, 2), 0);
    // Row 2 holds records 1 and 2 from y 20: the 20 packs to 178 to 198 and the 30 to 148 to 178.
    EXPECT_EQ(CRect(148, 20, 178, 40), rows[1].rcControl);
    EXPECT_EQ(CRect(0, 0, 30, 20), rows[0].rcControl) << "packing ends with the row's first control";

    CXTPControls stretched;
    for (int id = 1; id <= 3; id++)
        stretched.Add(xtpControlButton, id);
    stretched.GetAt(0)->SetFlags(xtpFlagControlStretched);
    stretched.GetAt(2)->SetFlags(xtpFlagControlStretched);
    auto row = Records({{30, FALSE}, {30, FALSE}, {30, FALSE}});
    CXTPControls::CalcControlsSize(row, FALSE);
    stretched.AdjustRows(row, CRect(0, 0, 101, 24), CRect(0, 0, 0, 0), 0);
    // 101 less 90 leaves 11 spare for the two stretched controls: the first gets 5 (35 wide) and
    // the last the remaining 6 (36 wide), with the middle one shifted to 35.
    EXPECT_EQ(CRect(0, 0, 35, 20), row[0].rcControl);
    EXPECT_EQ(CRect(35, 0, 65, 20), row[1].rcControl);
    EXPECT_EQ(CRect(65, 0, 101, 20), row[2].rcControl);
}

}  // namespace
