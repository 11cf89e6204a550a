// The Options page: options written as the controls change and kept after the sheet, the greyed
// delay box, and the question before the usage record is reset.
#include <gtest/gtest.h>

#include "CXTPCommandBarsOptions.h"
#include "CXTPCustomizeOptionsPage.h"
#include "CustomizeFixture.h"

namespace {

// Fixture that copies six option fields before each test and writes them back after it, so one
// test's changes to the shared frame's options do not carry into the next; the hidden and used
// command maps are not restored here, so tests that fill them clear them themselves.
class CustomizeOptionsPageTest : public CustomizeFixture {
protected:
    void SetUp() override
    {
        CustomizeFixture::SetUp();
        // Runs after the base SetUp so the frame's options can be read; Saved's own operator=
        // copies only the six fields.
        saved = *Options();
    }
    void TearDown() override
    {
        // The fields are put back one by one because Saved holds only these six and not a whole
        // options object.
        CXTPCommandBarsOptions* pOptions = Options();
        pOptions->m_bAlwaysShowFullMenus = saved.m_bAlwaysShowFullMenus;
        pOptions->m_bShowFullAfterDelay = saved.m_bShowFullAfterDelay;
        pOptions->m_bToolBarScreenTips = saved.m_bToolBarScreenTips;
        pOptions->m_bToolBarAccelTips = saved.m_bToolBarAccelTips;
        pOptions->m_bLargeIcons = saved.m_bLargeIcons;
        pOptions->m_animationType = saved.m_animationType;
        CustomizeFixture::TearDown();
    }
    static CXTPCommandBarsOptions* Options() { return frame->Bars()->GetOptions(); }
    static CPoint ControlCentre(CWnd* pPage, int nID)
    {
        CRect rc;
        ::GetWindowRect(::GetDlgItem(pPage->m_hWnd, nID), &rc);
        // A point 6 pixels in from the control's left edge at its vertical middle: a control
        // spanning x 100..300 and y 50..70 gives (106, 60).
        return CPoint(rc.left + 6, rc.CenterPoint().y);
    }
    // Shows the page of the sheet, then runs the steps.
    static SheetStep Show(CXTPCustomizeSheet& sheet, CPropertyPage& page)
    {
        // The step reports done only once the page is active and has a window; sheet and page are
        // captured by reference, so both must outlive the run.
        return [&]() { return sheet.SetActivePage(&page) && page.GetSafeHwnd(); };
    }

    struct Saved {
        BOOL m_bAlwaysShowFullMenus, m_bShowFullAfterDelay, m_bToolBarScreenTips, m_bToolBarAccelTips, m_bLargeIcons;
        DWORD m_animationType;
        // Copies the six fields from a live options object; until SetUp assigns, saved{} holds
        // zeros.
        Saved& operator=(const CXTPCommandBarsOptions& o)
        {
            m_bAlwaysShowFullMenus = o.m_bAlwaysShowFullMenus;
            m_bShowFullAfterDelay = o.m_bShowFullAfterDelay;
            m_bToolBarScreenTips = o.m_bToolBarScreenTips;
            m_bToolBarAccelTips = o.m_bToolBarAccelTips;
            m_bLargeIcons = o.m_bLargeIcons;
            m_animationType = o.m_animationType;
            return *this;
        }
    } saved{};
};

TEST_F(CustomizeOptionsPageTest, ChangesGoToTheOptionsAtOnceAndOutliveTheSheet)
{
    Options()->m_bAlwaysShowFullMenus = TRUE;
    Options()->m_bShowFullAfterDelay = TRUE;
    Options()->m_bToolBarScreenTips = TRUE;
    Options()->m_animationType = 0;
    CXTPCustomizeSheet sheet(frame->Bars());
    CXTPCustomizeOptionsPage page(&sheet);
    sheet.AddPage(&page);
    BOOL bDelayGreyed = FALSE, bDelayKept = FALSE, bDelayEnabled = FALSE, bAccelGreyed = FALSE;
    BOOL bWrittenAtOnce = FALSE;
    RunSheet(sheet, {Show(sheet, page),
                     [&]() {
                         // Read before the first click, while the options still hold the values
                         // set at the top of the test.
                         bDelayGreyed = !page.GetDlgItem(9341)->IsWindowEnabled();
                         bDelayKept = page.IsDlgButtonChecked(9341) == BST_CHECKED;
                         SendClick(ControlCentre(&page, 9340));
                         return true;
                     },
                     [&]() { return !Options()->m_bAlwaysShowFullMenus; },
                     [&]() {
                         bDelayEnabled = page.GetDlgItem(9341)->IsWindowEnabled();
                         SendClick(ControlCentre(&page, 9344));
                         return true;
                     },
                     [&]() { return !Options()->m_bToolBarScreenTips; },
                     [&]() {
                         bAccelGreyed = !page.GetDlgItem(9345)->IsWindowEnabled();
                         // Focus goes to the combo with id 9410 and Down is pressed and released
                         // four times; starting from type 0, the following step waits until the
                         // options read 4.
                         page.GetDlgItem(9410)->SetFocus();
                         for (int i = 0; i < 4; i++) {
                             SendKey(VK_DOWN);
                             SendKey(VK_DOWN, TRUE);
                         }
                         return true;
                     },
                     [&]() { return Options()->m_animationType == 4; },
                     [&]() {
                         // Reached only after each earlier wait has passed, so this flag shows
                         // that the options changed while the sheet was still open.
                         bWrittenAtOnce = TRUE;
                         return true;
                     }});
    EXPECT_TRUE(bDelayGreyed);
    EXPECT_TRUE(bDelayKept);
    EXPECT_TRUE(bDelayEnabled);
    EXPECT_TRUE(bAccelGreyed);
    EXPECT_TRUE(bWrittenAtOnce);
    // Closed with "Close": the options stay as the page left them.
    EXPECT_FALSE(Options()->m_bAlwaysShowFullMenus);
    // No step clicks the control for this option, so it keeps the TRUE set at the start.
    EXPECT_TRUE(Options()->m_bShowFullAfterDelay);
    EXPECT_FALSE(Options()->m_bToolBarScreenTips);
    EXPECT_EQ(4u, Options()->m_animationType);
}

TEST_F(CustomizeOptionsPageTest, EachBoxWritesItsOptionAndLargeIconsLayTheBarsOutAgain)
{
    CXTPCommandBarsOptions* pOptions = Options();
    pOptions->m_bAlwaysShowFullMenus = FALSE;
    pOptions->m_bToolBarScreenTips = TRUE;
    pOptions->m_animationType = 3;
    const struct {
        int nID;
        BOOL CXTPCommandBarsOptions::*pOption;
    } boxes[] = {{9341, &CXTPCommandBarsOptions::m_bShowFullAfterDelay},
                 {9343, &CXTPCommandBarsOptions::m_bLargeIcons},
                 {9345, &CXTPCommandBarsOptions::m_bToolBarAccelTips}};
    // All three paired options start FALSE, so each click has to set its option to TRUE, and the
    // wait step after that click checks it.
    for (const auto& box : boxes)
        pOptions->*box.pOption = FALSE;
    CXTPCustomizeSheet sheet(frame->Bars());
    CXTPCustomizeOptionsPage page(&sheet);
    sheet.AddPage(&page);
    std::vector<SheetStep> steps{Show(sheet, page)};
    int nLayouts = -1;
    for (const auto& box : boxes) {
        // box is captured by value because the loop variable is gone before the steps run; page,
        // pOptions and nLayouts are captured by reference and must live through RunSheet.
        steps.push_back([&, box]() {
            // For the id paired with m_bLargeIcons, the bar's layout count is taken before the
            // click and the difference is stored once the option is set: 7 before and 9 after
            // gives 2.
            if (box.nID == 9343)
                nLayouts = bar->m_nLayouts;
            SendClick(ControlCentre(&page, box.nID));
            return true;
        });
        steps.push_back([&, box]() { return pOptions->*box.pOption != FALSE; });
        if (box.nID == 9343)
            steps.push_back([&]() {
                nLayouts = bar->m_nLayouts - nLayouts;
                return true;
            });
    }
    steps.push_back([&]() {
        // A selection change that leaves no item selected keeps the animation.
        CComboBox* pCombo = static_cast<CComboBox*>(page.GetDlgItem(9410));
        // SetCurSel raises no CBN_SELCHANGE on its own, so the notification is sent by hand with
        // no item selected; the test expects type 3 to stay.
        pCombo->SetCurSel(-1);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(9410, CBN_SELCHANGE), reinterpret_cast<LPARAM>(pCombo->m_hWnd));
        return true;
    });
    RunSheet(sheet, steps);
    for (const auto& box : boxes)
        EXPECT_TRUE(pOptions->*box.pOption) << box.nID;
    EXPECT_GT(nLayouts, 0) << "large icons lay the visible bars out again";
    EXPECT_EQ(3u, pOptions->m_animationType);
}

TEST_F(CustomizeOptionsPageTest, ResettingTheUsageRecordAsksFirst)
{
    const struct {
        int nAnswer;
        BOOL bForgotten;
    } cases[] = {{IDNO, FALSE}, {IDYES, TRUE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nAnswer);
        // Both maps get an entry so that the effect of the answer shows up in IsCommandHidden;
        // they are emptied at the end of each case because TearDown does not restore them.
        Options()->m_mapHiddenCommands.SetAt(ID_PLAIN, TRUE);
        Options()->m_mapUsedCommands.SetAt(ID_PLAIN, TRUE);
        MessageBoxTexts().clear();
        AnswerMessageBoxes({c.nAnswer});
        CXTPCustomizeSheet sheet(frame->Bars());
        CXTPCustomizeOptionsPage page(&sheet);
        sheet.AddPage(&page);
        RunSheet(sheet, {Show(sheet, page),
                         [&]() {
                             SendClick(ControlCentre(&page, 9342));
                             return true;
                         },
                         MessageBoxesAnswered()});
        ASSERT_EQ(1u, MessageBoxTexts().size());
        // Find returning 0 means the message text begins with this sentence.
        EXPECT_EQ(0, MessageBoxTexts()[0].Find("This will delete the record of the commands you've used"));
        // The test expects the command to be reported hidden only after IDYES, when the usage
        // record was reset; after IDNO it is not.
        EXPECT_EQ(c.bForgotten, frame->Bars()->IsCommandHidden(ID_PLAIN));
        Options()->m_mapHiddenCommands.RemoveAll();
        Options()->m_mapUsedCommands.RemoveAll();
    }
}

} // namespace
