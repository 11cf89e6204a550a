// The customize sheet: its buttons, the modal run in customize mode, what its hooks let through,
// Alt with a tab's mnemonic, and the context menu of a customized control.
#include <gtest/gtest.h>

#include "AfxResource.h"
#include "CXTPControlEdit.h"
#include "CXTPCustomizeDropSource.h"
#include "CXTPCustomizeHooks.h"
#include "CXTPCustomizeToolbarsPage.h"
#include "CXTPHoldRef.h"
#include "CXTPHookManager.h"
#include "CXTPImageManager.h"
#include "CXTPPopupBar.h"
#include "CustomizeFixture.h"

namespace {

// A child of the frame that counts the clicks it gets.
class ClickCounter : public CWnd {
public:
    // Counts the WM_LBUTTONDOWN messages that reach the window. The tests expect 0 while the sheet
    // holds back the frame's input, and 1 once the sheet is gone.
    int m_nClicks = 0;
    // Reached only through the message map below. Neither the flags nor the point are looked at,
    // so any press counts.
    void OnLButtonDown(UINT, CPoint) { m_nClicks++; }
    DECLARE_MESSAGE_MAP()
};

// Routes WM_LBUTTONDOWN to OnLButtonDown. Without this entry a press would get CWnd's default
// handling, and the count would stay 0 even where clicks arrive.
BEGIN_MESSAGE_MAP(ClickCounter, CWnd)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class CustomizeSheetTest : public CustomizeFixture {
protected:
    // The screen centre of a control of the sheet's context menu.
    static CPoint MenuItemCentre(CXTPCustomizeSheet& sheet, int nID)
    {
        // The menu must hold a control of nID, because the result of FindControl is used at once.
        CXTPPopupBar* pMenu = sheet.GetContextMenu();
        // GetRect is in the menu's client coordinates, so the centre is turned into a screen point
        // before it goes to the mouse input.
        CPoint pt = pMenu->GetControls()->FindControl(nID)->GetRect().CenterPoint();
        pMenu->ClientToScreen(&pt);
        return pt;
    }
    static BOOL IsMenuOpen(CXTPCustomizeSheet& sheet)
    {
        // GetSafeHwnd is checked first, so a menu that never had a window counts as closed without
        // IsWindowVisible being asked about it.
        return sheet.GetContextMenu()->GetSafeHwnd() && sheet.GetContextMenu()->IsWindowVisible();
    }
    // Right-clicks control nIndex of the bar.
    static SheetStep RightClick(int nIndex)
    {
        // nIndex is captured by value because the step runs later, inside RunSheet. The step
        // answers true at once and leaves the wait for the menu to a following MenuIs step.
        return [nIndex]() {
            // Press and release go out together, so the step needs no wait between them.
            SendMouse(bar->Centre(nIndex, TRUE), {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP});
            return true;
        };
    }
    // Waits until the context menu is open, or closed.
    static SheetStep MenuIs(CXTPCustomizeSheet& sheet, BOOL bOpen)
    {
        // The sheet is captured by reference and must outlive the step; each caller keeps it on
        // the stack for the whole RunSheet call. The step answers false while the menu is not yet
        // in the state asked for.
        return [&sheet, bOpen]() { return IsMenuOpen(sheet) == bOpen; };
    }
    // Places the counter in the frame's client area at the left edge given, near the bottom; the
    // screen point to click it at.
    static CPoint PlaceCounter(ClickCounter& counter, int nLeft)
    {
        CRect rcClient;
        frame->GetClientRect(&rcClient);
        // The window is 190 by 50 pixels, reaching from 60 to 10 pixels above the client bottom,
        // with child ID 200. EXPECT rather than ASSERT lets the caller go on to its own checks if
        // creation fails.
        EXPECT_TRUE(counter.Create(CWnd::DefaultClassName(), "", WS_CHILD | WS_VISIBLE,
                                   CRect(nLeft, rcClient.bottom - 60, nLeft + 190, rcClient.bottom - 10), frame, 200));
        // The point lies inside the window. With nLeft 10 the window spans x 10 to 200, and the
        // click lands at x 100, 25 pixels from its top and from its bottom.
        CPoint pt(nLeft + 90, rcClient.bottom - 35);
        frame->ClientToScreen(&pt);
        return pt;
    }
};

TEST_F(CustomizeSheetTest, ShowsOnlyCloseAndRunsTheHostInCustomizeMode)
{
    // Only the first sheet is run by RunSheet. The second is started from inside the first one's
    // step.
    CXTPCustomizeSheet sheet(frame->Bars());
    CXTPCustomizeSheet second(frame->Bars());
    INT_PTR nSecond = 0;
    const INT_PTR nResult = RunSheet(sheet, {[&]() {
        // While the sheet runs, the host is in customize mode and the hooks know the sheet as the
        // running one; both are checked again after the run.
        EXPECT_TRUE(frame->Bars()->IsCustomizeMode());
        EXPECT_EQ(&sheet, CXTPCustomizeHooks::GetRunningSheet());
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(sheet.m_hWnd, IDOK)));
        // A control of this ID may not exist; if it does, it must be hidden.
        HWND hWndApply = ::GetDlgItem(sheet.m_hWnd, 0x3021);
        EXPECT_TRUE(!hWndApply || !::IsWindowVisible(hWndApply));
        // The buffer starts empty, so a failed read compares unequal to "Close".
        char szClose[32] = "";
        ::GetDlgItemTextA(sheet.m_hWnd, IDCANCEL, szClose, sizeof(szClose));
        EXPECT_STREQ("Close", szClose);
        // A second sheet started while the first is still up comes back with IDCANCEL, as checked
        // below.
        nSecond = second.DoModal();
        return true;
    }});
    EXPECT_EQ(IDCANCEL, nResult);
    EXPECT_EQ(IDCANCEL, nSecond);
    // Leaving the modal run undoes both settings: the host leaves customize mode and no sheet is
    // registered.
    EXPECT_FALSE(frame->Bars()->IsCustomizeMode());
    EXPECT_EQ(nullptr, CXTPCustomizeHooks::GetRunningSheet());
}

TEST_F(CustomizeSheetTest, ClicksReachTheHostsBarsButNotTheRestOfTheFrame)
{
    // Two buttons, so control 1 can be pressed while control 0 stays untouched.
    SetButtons({ID_PLAIN, ID_UNHANDLED});
    ClickCounter counter;
    const CPoint ptCounter = PlaceCounter(counter, 10);
    // A bar of another host in the same frame belongs to the rest of the frame.
    TestCommandBars other;
    // The bar is a child of the frame but is appended to other, a second host, so it lies outside
    // the sheet's host.
    auto* pOtherBar = new TestBar;
    ASSERT_TRUE(pOtherBar->Create(CWnd::DefaultClassName(), "", WS_CHILD | WS_VISIBLE, CRect(220, 60, 400, 90), frame, 101));
    other.Append(pOtherBar);
    // (90, 15) lies inside the bar's 180 by 30 client area. ClientToScreen makes it the screen
    // point that FilterMouse is given.
    CPoint ptOtherBar(90, 15);
    pOtherBar->ClientToScreen(&ptOtherBar);

    CXTPCustomizeSheet sheet(frame->Bars());
    // Both flags start at the opposite of the expected answer, so a step that never runs fails the
    // checks.
    BOOL bOtherBarClick = TRUE, bOwnBarClick = FALSE;
    // The steps in order: a click on the counter, a click on button 1, a wait until that button is
    // the host's drag control, then the hook's answers for the two bars.
    RunSheet(sheet, {ClickStep([&]() { return ptCounter; }), ClickStep([]() { return bar->Centre(1, TRUE); }),
                     [&]() { return frame->Bars()->GetDragControl() == bar->GetControl(1); },
                     [&]() {
                         // From the checks below: FilterMouse answers TRUE for a press it lets
                         // through and FALSE for one it holds back. The other host's bar must get
                         // FALSE.
                         bOtherBarClick = CXTPCustomizeHooks::FilterMouse(WM_LBUTTONDOWN, pOtherBar->m_hWnd, ptOtherBar);
                         bOwnBarClick = CXTPCustomizeHooks::FilterMouse(WM_LBUTTONDOWN, bar->m_hWnd, bar->Centre(1, TRUE));
                         return true;
                     }});
    // The click on the counter was held back. The press on button 1 ran no command and only made
    // the button the drag control.
    EXPECT_EQ(0, counter.m_nClicks);
    EXPECT_TRUE(frame->m_arrCommands.empty());
    EXPECT_FALSE(bOtherBarClick);
    EXPECT_TRUE(bOwnBarClick);

    // Without the sheet the same click arrives.
    SendClick(ptCounter);
    // With the sheet closed, PumpUntil pumps messages until the counter has seen the click.
    EXPECT_TRUE(PumpUntil([&]() { return counter.m_nClicks == 1; }));
    // The counter window is destroyed while the object is still in scope.
    counter.DestroyWindow();
}

// A click on a bar brings the frame to the front; its keys stay shut off all the same, while
// those of the sheet, and of a field in a bar, pass.
TEST_F(CustomizeSheetTest, KeysReachTheSheetButNotTheFrameBroughtToTheFront)
{
    SetButtons({ID_PLAIN, ID_UNHANDLED});
    ClickCounter counter;
    PlaceCounter(counter, 10);
    CXTPCustomizeSheet sheet(frame->Bars());
    BOOL bFrameKeys = TRUE, bSheetKeys = FALSE;
    // The click on button 1 brings the frame to the front. The second step waits for that before
    // the keyboard is checked.
    RunSheet(sheet, {ClickStep([]() { return bar->Centre(1, TRUE); }),
                     [&]() { return ::GetForegroundWindow() == frame->m_hWnd; },
                     [&]() {
                         // The focus moves to the frame's child before the question is asked.
                         // FilterKeyboard takes no arguments, so it can only judge the window that
                         // holds the focus at the time of the call.
                         counter.SetFocus();
                         // TRUE only if the focus really moved to the counter and the hook would
                         // still pass its keys; FALSE is expected.
                         bFrameKeys = ::GetFocus() == counter.m_hWnd && CXTPCustomizeHooks::FilterKeyboard();
                         // The sheet is activated and focused, after which the hook must let keys
                         // through.
                         sheet.SetActiveWindow();
                         sheet.SetFocus();
                         bSheetKeys = CXTPCustomizeHooks::FilterKeyboard();
                         return true;
                     }});
    EXPECT_FALSE(bFrameKeys);
    EXPECT_TRUE(bSheetKeys);
    counter.DestroyWindow();
}

TEST_F(CustomizeSheetTest, WithTheSheetOpenAButtonDragsFromOneBarToAnother)
{
    // Two bars of the host, made after joining it so that drags find them.
    TestBar* bars[2] = {};
    for (int i = 0; i < 2; i++) {
        // Each bar is tied to the host through SetCommandBars and appended to it, so the host's
        // drop code can find it as a target.
        bars[i] = new TestBar;
        bars[i]->SetCommandBars(frame->Bars());
        bars[i]->SetBarPosition(xtpBarTop);
        // Bar i spans y 40 + 40i to 70 + 40i, so bar 0 covers 40 to 70 and bar 1 covers 80 to 110,
        // and the two never overlap.
        ASSERT_TRUE(bars[i]->Create(CWnd::DefaultClassName(), "", WS_CHILD | WS_VISIBLE,
                                    CRect(0, 40 + 40 * i, 560, 70 + 40 * i), frame, 0));
        frame->Bars()->Append(bars[i]);
        // Bar 0 gets 41001 and 41002; bar 1 gets 41011 and 41012.
        for (int id : {41001 + 10 * i, 41002 + 10 * i})
            bars[i]->GetControls()->Add(xtpControlButton, id);
        // Layout and painting give the controls the rectangles that Centre reads.
        bars[i]->OnRecalcLayout();
        bars[i]->UpdateWindow();
    }
    CXTPCustomizeSheet sheet(frame->Bars());
    RunSheet(sheet, {[&]() {
                         // Only the button goes down here, on control 0 of bar 0, which starts the
                         // drag. Each mouse event is a step of its own, so its messages are
                         // handled before the next event arrives.
                         SendMouse(bars[0]->Centre(0, TRUE), {MOUSEEVENTF_LEFTDOWN});
                         return true;
                     },
                     [&]() {
                         // An empty flag list moves the pointer only, to 8 pixels left of the
                         // centre of control 1 of bar 1.
                         SendMouse(bars[1]->Centre(1, TRUE) + CPoint(-8, 0), {});
                         return true;
                     },
                     [&]() {
                         // The release 12 pixels left of the centre is still on the left half of
                         // control 1, so the drop goes before it, at index 1. The next step waits
                         // until the drop source has finished.
                         SendMouse(bars[1]->Centre(1, TRUE) + CPoint(-12, 0), {MOUSEEVENTF_LEFTUP});
                         return true;
                     },
                     [&]() { return !frame->Bars()->GetDropSource()->IsDragging(); }});
    // The button has moved: bar 0 keeps 41002 alone, and bar 1 holds 41011, 41001 and 41012 in
    // that order.
    EXPECT_EQ(1, bars[0]->GetControlCount());
    EXPECT_EQ(41002, bars[0]->GetControl(0)->GetID());
    // ASSERT stops the test before indexes that a failed drop would not have filled are read.
    ASSERT_EQ(3, bars[1]->GetControlCount());
    EXPECT_EQ(41011, bars[1]->GetControl(0)->GetID());
    EXPECT_EQ(41001, bars[1]->GetControl(1)->GetID());
    // Both bars are taken out of the host before the test returns.
    for (TestBar* pBar : bars)
        frame->Bars()->Remove(pBar);
}

TEST_F(CustomizeSheetTest, AltWithATabsMnemonicSelectsItsPage)
{
    CXTPCustomizeSheet sheet(frame->Bars());
    CPropertyPage options(9339);  // "&Options", after "Tool&bars" and "&Commands"
    sheet.AddPage(&options);
    const struct {
        char chKey;
        int nPage;
    } cases[] = {{'O', 2}, {'C', 1}, {'B', 0}};
    std::vector<SheetStep> steps;
    std::vector<int> pages;
    for (const auto& c : cases) {
        // Four steps per case: bring the sheet to the front, wait until it is there, press Alt
        // with the letter, record the active page.
        steps.push_back([&sheet]() {
            sheet.SetForegroundWindow();
            return true;
        });
        steps.push_back([&sheet]() { return ::GetForegroundWindow() == sheet.m_hWnd; });
        // The capital letters serve as virtual-key codes, because the codes for A to Z equal the
        // ASCII capitals.
        steps.push_back(KeyStep({VK_MENU, static_cast<WORD>(c.chKey)}));
        steps.push_back([&sheet, &pages]() {
            // pages is captured by reference and filled in case order, matching the vector
            // expected below.
            pages.push_back(sheet.GetActiveIndex());
            return true;
        });
    }
    RunSheet(sheet, steps);
    // The vector is parenthesised so the macro does not split its braces at the commas.
    EXPECT_EQ((std::vector<int>{2, 1, 0}), pages);
}

TEST_F(CustomizeSheetTest, AddPageTakesTheTemplateOfTheCurrentLanguage)
{
    // The language is set before the sheet is built, so the page templates the sheet adds come in
    // that resource language.
    AfxSetThreadResourceLanguage(1031);
    CXTPCustomizeSheet sheet(frame->Bars());
    CString strTab;
    // Reads the text of tab 0 while the sheet runs. Tab 0 is the page that Alt with B selects
    // above.
    RunSheet(sheet, {[&]() {
        char szText[64] = "";
        // TCM_GETITEMA is the ANSI form of the message, matching the char buffer. Only TCIF_TEXT
        // is requested, and at most cchTextMax characters are copied into szText.
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = szText;
        item.cchTextMax = sizeof(szText);
        sheet.GetTabControl()->SendMessage(TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        strTab = szText;
        return true;
    }});
    // The language is set back once the run is over, before the text is compared.
    AfxSetThreadResourceLanguage(0);
    EXPECT_STREQ("Sym&bolleisten", strTab);
}

// One command of the context menu on the second of two buttons, from the right click to the item.
struct ContextCase {
    // Shown by SCOPED_TRACE when a case fails.
    const char* name;
    // ID of the menu item the case clicks.
    int nItem;
    // Runs on the control before the sheet opens; null for cases with nothing to set up.
    std::function<void(CXTPControl*)> prepare;
    std::function<void(CXTPControl*)> check;  // the control after the command (null: removed)
};

TEST_F(CustomizeSheetTest, ContextMenuCommandsActOnTheControlRightClicked)
{
    // Begin group and the custom style are each tried from both states, so each item must switch
    // its setting both ways: begin group FALSE to TRUE and back, style 0 to 1 or 3 and from 1 back
    // to 0.
    const ContextCase cases[] = {
        {"delete", 9316, nullptr, [](CXTPControl* pControl) { EXPECT_EQ(nullptr, pControl); }},
        {"begin group", 9326, nullptr, [](CXTPControl* pControl) { EXPECT_TRUE(pControl->GetBeginGroup()); }},
        {"group again", 9326, [](CXTPControl* pControl) { pControl->SetBeginGroup(TRUE); },
         [](CXTPControl* pControl) { EXPECT_FALSE(pControl->GetBeginGroup()); }},
        {"text only", 9325, nullptr, [](CXTPControl* pControl) { EXPECT_EQ(1, pControl->GetCustomStyle()); }},
        {"image and text", 9324, nullptr, [](CXTPControl* pControl) { EXPECT_EQ(3, pControl->GetCustomStyle()); }},
        {"default style", 9323, [](CXTPControl* pControl) { pControl->SetCustomStyle(1); },
         [](CXTPControl* pControl) { EXPECT_EQ(0, pControl->GetCustomStyle()); }},
        {"reset", 9315,
         [](CXTPControl* pControl) {
             pControl->SetCustomCaption("Mine");
             pControl->SetCustomStyle(3);
             pControl->SetCustomIconId(7);
         },
         [](CXTPControl* pControl) {
             EXPECT_STREQ("", pControl->GetCustomCaption());
             EXPECT_EQ(0, pControl->GetCustomStyle());
             EXPECT_EQ(0, pControl->GetCustomIconId());
         }},
        {"reset image", 9320, [](CXTPControl* pControl) { pControl->SetCustomIconId(7); },
         [](CXTPControl* pControl) { EXPECT_EQ(0, pControl->GetCustomIconId()); }},
    };
    // Each case builds its own buttons and sheet, so one case's change cannot reach the next.
    for (const ContextCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetButtons({ID_PLAIN, ID_UNHANDLED});
        // The second button is the target, so control 0 shows whether a command hit a control
        // other than the one right-clicked.
        CXTPControl* pTarget = bar->GetControl(1);
        // hold lives until the end of the iteration, beyond the check that still reads pTarget
        // after the delete case has taken the control off the bar.
        CHoldRef hold(pTarget);
        if (c.prepare)
            c.prepare(pTarget);
        CXTPCustomizeSheet sheet(frame->Bars());
        // Right-click, wait for the menu, click the case's item, then wait until the menu has
        // closed; only after that is the result checked.
        RunSheet(sheet, {RightClick(1), MenuIs(sheet, TRUE),
                         [&]() {
                             // The right click has made the target the host's drag control, the
                             // control that the menu's commands act on.
                             EXPECT_EQ(pTarget, frame->Bars()->GetDragControl());
                             SendClick(MenuItemCentre(sheet, c.nItem));
                             return true;
                         },
                         MenuIs(sheet, FALSE)});
        // A control whose parent is no longer the bar counts as removed, and the check receives it
        // as null.
        c.check(pTarget->GetParent() == bar ? pTarget : nullptr);
        // Control 0 is still the first button, so the command touched only the right-clicked one.
        EXPECT_EQ(ID_PLAIN, bar->GetControl(0)->GetID());
    }
}

TEST_F(CustomizeSheetTest, TheContextMenuOpensAsTheRightButtonGoesDownAndItsReleaseChoosesNothing)
{
    SetButtons({ID_PLAIN});
    CXTPCustomizeSheet sheet(frame->Bars());
    BOOL bOpenOnDown = FALSE, bOpenAfterUp = FALSE;
    // Recomputed at each step, so the point follows the bar's current layout.
    auto centre = []() { return bar->Centre(0, TRUE); };
    // MouseStep sends the press alone, so the menu is checked before any release has been sent.
    RunSheet(sheet, {MouseStep(centre, {MOUSEEVENTF_RIGHTDOWN}, WM_RBUTTONDOWN),
                     [&]() {
                         bOpenOnDown = IsMenuOpen(sheet);
                         return true;
                     },
                     MouseStep(centre, {MOUSEEVENTF_RIGHTUP}, WM_RBUTTONUP),
                     [&]() {
                         // The menu is still open after the release. CancelTracking then closes it
                         // so the last wait can end.
                         bOpenAfterUp = IsMenuOpen(sheet);
                         XTPHookManager()->CancelTracking();
                         return true;
                     },
                     MenuIs(sheet, FALSE)});
    EXPECT_TRUE(bOpenOnDown);
    EXPECT_TRUE(bOpenAfterUp) << "the release is no choice in the menu";
    // No item ran: the bar still holds its one button.
    EXPECT_EQ(1, bar->GetControlCount());
    EXPECT_EQ(ID_PLAIN, bar->GetControl(0)->GetID());
}

TEST_F(CustomizeSheetTest, ARightPressInAnEditFieldOpensTheContextMenuForItsControl)
{
    SetButtons({ID_PLAIN});
    // An edit field is added as the bar's second control, with ID_UNHANDLED.
    auto* pEdit = static_cast<CXTPControlEdit*>(bar->GetControls()->Add(xtpControlEdit, ID_UNHANDLED));
    bar->OnRecalcLayout();
    bar->UpdateWindow();
    // hold lives until the test ends, past the comparison of pEdit with the drag control.
    CHoldRef hold(pEdit);
    BOOL bOpen = FALSE;
    CXTPControl* pTarget = nullptr;
    CXTPCustomizeSheet sheet(frame->Bars());
    // The field is a window of its own: only the press reaches the bar. The release is given to
    // the sheet, where it does nothing, so that the field's own edit menu never comes.
    auto field = [pEdit]() {
        // GetWindowRect already gives screen coordinates, so the centre needs no conversion.
        CRect rc;
        pEdit->GetEditCtrl()->GetWindowRect(&rc);
        return rc.CenterPoint();
    };
    auto onTheSheet = [&sheet]() {
        // A point 3 pixels into the sheet's client area, turned into a screen point.
        CPoint pt(3, 3);
        sheet.ClientToScreen(&pt);
        return pt;
    };
    RunSheet(sheet, {MouseStep(field, {MOUSEEVENTF_RIGHTDOWN}, WM_RBUTTONDOWN),
                     [&]() {
                         bOpen = IsMenuOpen(sheet);
                         // The drag control read while the menu is open is the control the menu
                         // acts on, and it must be the edit control.
                         pTarget = frame->Bars()->GetDragControl();
                         return true;
                     },
                     MouseStep(onTheSheet, {MOUSEEVENTF_RIGHTUP}, WM_RBUTTONUP),
                     [&]() {
                         // Closes the menu that was left open, so the last step's wait can end.
                         XTPHookManager()->CancelTracking();
                         return true;
                     },
                     MenuIs(sheet, FALSE)});
    EXPECT_TRUE(bOpen);
    EXPECT_EQ(pEdit, pTarget);
}

TEST_F(CustomizeSheetTest, AClickOnTheFrameClosesTheContextMenuAndReachesNothingElse)
{
    SetButtons({ID_PLAIN});
    ClickCounter counter;
    // The window spans x 300 to 490 of the frame's client area and is clicked at x 390.
    const CPoint ptCounter = PlaceCounter(counter, 300);
    CXTPCustomizeSheet sheet(frame->Bars());
    // The left click on the counter while the menu is open must close the menu; the last step
    // waits until it has.
    RunSheet(sheet, {RightClick(0), MenuIs(sheet, TRUE), ClickStep([&]() { return ptCounter; }), MenuIs(sheet, FALSE)});
    // The click that closed the menu went no further: the counter saw nothing and the bar lost no
    // button.
    EXPECT_EQ(0, counter.m_nClicks);
    EXPECT_EQ(1, bar->GetControlCount());
    counter.DestroyWindow();
}

TEST_F(CustomizeSheetTest, ChangeButtonImageOffersTenPicturesAndGivesTheChosenOne)
{
    SetButtons({ID_PLAIN});
    CXTPCustomizeSheet sheet(frame->Bars());
    CXTPPopupBar* pPictures = nullptr;
    int nPictures = 0, nWrapWidth = 0;
    RunSheet(sheet, {RightClick(0), MenuIs(sheet, TRUE),
                     [&]() {
                         // Item 9322 opens a submenu of pictures rather than running a command.
                         SendClick(MenuItemCentre(sheet, 9322));
                         return true;
                     },
                     [&]() {
                         CXTPControl* pItem = sheet.GetContextMenu()->GetControls()->FindControl(9322);
                         // The item's command bar is that submenu. The step waits until the
                         // submenu has a visible window.
                         pPictures = static_cast<CXTPPopupBar*>(pItem->GetCommandBar());
                         return pPictures->GetSafeHwnd() && pPictures->IsWindowVisible();
                     },
                     [&]() {
                         nPictures = pPictures->GetControlCount();
                         // Expected to be 23 * 3 + 6, that is 75.
                         nWrapWidth = pPictures->GetMRUWidth();
                         // Picture 2, the third, turned into a screen point.
                         CPoint pt = pPictures->GetControl(2)->GetRect().CenterPoint();
                         pPictures->ClientToScreen(&pt);
                         // Choosing a picture closes the whole menu, which the last step waits
                         // for.
                         SendClick(pt);
                         return true;
                     },
                     MenuIs(sheet, FALSE)});
    EXPECT_EQ(10, nPictures);
    EXPECT_EQ(23 * 3 + 6, nWrapWidth);
    // The chosen picture becomes the button's custom icon ID, and the image manager must hold an
    // image under that ID.
    const int nCustom = bar->GetControl(0)->GetCustomIconId();
    EXPECT_GT(nCustom, 0);
    EXPECT_NE(nullptr, frame->Bars()->GetImageManager()->GetImage(static_cast<UINT>(nCustom)));
}

TEST_F(CustomizeSheetTest, ResetIsOfferedOnlyForACustomizedControl)
{
    SetButtons({ID_PLAIN});
    // A caption and style set through the ordinary setters do not count as a customization, so
    // Reset must be disabled at first.
    bar->GetControl(0)->SetCaption("Program caption");
    bar->GetControl(0)->SetStyle(3);
    BOOL bPlain = TRUE, bCustom = FALSE;
    CXTPCustomizeSheet sheet(frame->Bars());
    // Reads whether item 9315 is enabled in the menu that is open at the time of the call.
    auto reset = [&]() { return sheet.GetContextMenu()->GetControls()->FindControl(9315)->GetEnabled(); };
    RunSheet(sheet, {RightClick(0), MenuIs(sheet, TRUE),
                     [&]() {
                         bPlain = reset();
                         return true;
                     },
                     KeyStep({VK_ESCAPE}), MenuIs(sheet, FALSE),
                     [&]() {
                         // The first menu has been closed by Escape. A custom style now makes the
                         // control customized, so the second menu must offer Reset.
                         bar->GetControl(0)->SetCustomStyle(1);
                         return true;
                     },
                     RightClick(0), MenuIs(sheet, TRUE),
                     [&]() {
                         bCustom = reset();
                         // Closes the second menu; the run has no wait after this step.
                         XTPHookManager()->CancelTracking();
                         return true;
                     }});
    EXPECT_FALSE(bPlain);
    EXPECT_TRUE(bCustom);
}

TEST_F(CustomizeSheetTest, NameFollowedByEnterRenamesTheControl)
{
    SetButtons({ID_PLAIN});
    bar->GetControl(0)->SetCaption("Old");
    CString strShown;
    CXTPCustomizeSheet sheet(frame->Bars());
    // The field is looked up anew at each call.
    auto name = [&sheet]() {
        return static_cast<CXTPControlEdit*>(sheet.GetContextMenu()->GetControls()->FindControl(9317));
    };
    // Clicking the name item puts the focus into its edit field.
    RunSheet(sheet, {RightClick(0), MenuIs(sheet, TRUE), ClickStep([&]() { return MenuItemCentre(sheet, 9317); }),
                     [&]() {
                         // Answers false until the field has the focus, so the step keeps waiting
                         // rather than typing into a field that is not yet active.
                         if (!name()->IsFocused())
                             return false;
                         // The field opens with the control's current caption, which is checked
                         // below as "Old".
                         strShown = name()->GetEditText();
                         name()->GetEditCtrl()->SetWindowText("New name");
                         return true;
                     },
                     KeyStep({VK_RETURN}, [&]() { return name()->GetEditCtrl()->GetSafeHwnd(); }),
                     // A command chosen by a key runs once the key is up, after its menu has closed.
                     [&]() { return !IsMenuOpen(sheet) && CString(bar->GetControl(0)->GetCaption()) != "Old"; }});
    EXPECT_STREQ("Old", strShown);
    EXPECT_STREQ("New name", bar->GetControl(0)->GetCaption());
}

} // namespace

