// The edit control: focus and Escape, selecting the text on focus, no hover selection while a
// field is edited, text kept without a window, hiding in vertical bars, the lock of a field
// whose control goes while it is focused, and the fields' font through a change of theme.
#include "CXTPControlEdit.h"

#include <gtest/gtest.h>

#include <string>

#include "CControlBar.h"
#include "CXTPControlComboBox.h"
#include "CXTPControlPopup.h"
#include "CXTPHookManager.h"
#include "CXTPPaintManager.h"
#include "CXTPPropExchangeXMLNode.h"
#include "CXTPToolBar.h"
#include "XmlDom.h"
#include "../CommandBarsFixture.h"

namespace {

// An edit window that counts the texts set on it.
class CountingEditCtrl : public CXTPControlEditCtrl {
public:
    // Counts only WM_SETTEXT, so the test sees when a text really goes to the window.
    int m_nSetText = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SETTEXT)
            m_nSetText++;
        return CXTPControlEditCtrl::WindowProc(message, wParam, lParam);
    }
};

class CountingEdit : public CXTPControlEdit {
public:
    // The control creates its field through this override, so m_pEdit is a CountingEditCtrl and
    // the cast in SetTextCount holds.
    CXTPControlEditCtrl* CreateEditWindow() override { return new CountingEditCtrl; }
    int SetTextCount() const { return static_cast<CountingEditCtrl*>(m_pEdit)->m_nSetText; }
};

class ControlEdit : public CommandBarsFixture {
protected:
    // Two buttons, then an edit field, laid out and painted.
    CXTPControlEdit* AddButtonsAndEdit()
    {
        SetButtons({ID_PLAIN, ID_UNHANDLED});
        // The edit field is control 2, after the two buttons.
        auto* pEdit = static_cast<CXTPControlEdit*>(bar->GetControls()->Add(xtpControlEdit, ID_NOTIFIED));
        bar->OnRecalcLayout();
        bar->UpdateWindow();
        return pEdit;
    }

    // A click into the field: real input, as the user gives it. Clicks follow each other at
    // places apart, or the second would be a double click, which gives no focus.
    static void ClickInto(CXTPControlEdit* pEdit, int nFromLeft = 6)
    {
        CRect rc;
        pEdit->GetEditCtrl()->GetWindowRect(&rc);
        EXPECT_TRUE(ClickAt(CPoint(rc.left + nFromLeft, rc.CenterPoint().y)));
        PumpUntil([&] { return pEdit->IsFocused(); });
        PumpFor(30);
    }
};

TEST_F(ControlEdit, FocusSelectsAllEscapeGivesItBackAndAnswersByFocus)
{
    CXTPControlEdit* pEdit = AddButtonsAndEdit();
    pEdit->SetEditText("Release");
    ASSERT_NE(nullptr, pEdit->GetEditCtrl()->GetSafeHwnd());
    EXPECT_TRUE(pEdit->GetEditCtrl()->IsWindowVisible());
    // Escape without focus answers 0, while a letter answers 2 here as well as once the field is
    // focused.
    EXPECT_EQ(0, pEdit->OnHookKeyDown(VK_ESCAPE)) << "Escape without focus is the bar's";
    EXPECT_EQ(2, pEdit->OnHookKeyDown('A'));

    frame->SetFocus();
    ClickInto(pEdit);
    ASSERT_TRUE(pEdit->IsFocused());
    int nStart = -1;
    int nEnd = -1;
    pEdit->GetEditCtrl()->GetSel(nStart, nEnd);
    EXPECT_EQ(0, nStart);
    // "Release" has 7 characters, so the whole text is the selection 0 to 7.
    EXPECT_EQ(7, nEnd) << "the focus selects the whole text";
    EXPECT_TRUE(XTPHookManager()->IsLocked());
    EXPECT_EQ(pEdit, bar->GetKeyControl());
    EXPECT_EQ(2, pEdit->OnHookKeyDown('A')) << "keys go on to the field";

    // Typing reaches the field through the bar's keyboard hook.
    EXPECT_TRUE(PressKey('X'));
    PumpFor(50);
    EXPECT_STREQ("x", pEdit->GetEditText());

    SendKey(VK_ESCAPE);
    SendKey(VK_ESCAPE, TRUE);
    PumpUntil([&] { return !pEdit->IsFocused(); });
    EXPECT_EQ(frame->GetSafeHwnd(), ::GetFocus()) << "the focus goes back where it came from";
    EXPECT_FALSE(XTPHookManager()->IsLocked());
    EXPECT_EQ(nullptr, bar->GetKeyControl());
    EXPECT_FALSE(bar->GetTrackingMode());

    // Clicking 30 pixels in rather than 6 keeps this click from being a double click with the
    // first.
    ClickInto(pEdit, 30);
    ASSERT_TRUE(pEdit->IsFocused());
    // Called directly on a focused field, Escape answers 1 and leaves the field as the key does.
    EXPECT_EQ(1, pEdit->OnHookKeyDown(VK_ESCAPE));
    EXPECT_EQ(frame->GetSafeHwnd(), ::GetFocus());
    EXPECT_FALSE(XTPHookManager()->IsLocked());
}

TEST_F(ControlEdit, WhileAFieldIsFocusedHoveringSelectsNothing)
{
    CXTPControlEdit* pEdit = AddButtonsAndEdit();
    frame->SetFocus();
    ClickInto(pEdit);
    ASSERT_EQ(pEdit->GetIndex(), bar->GetSelectedIndex());

    {
        // MouseTaken waits for the move to be taken; the 400 ms after it leave time for any hover
        // to act.
        MouseTaken move(WM_MOUSEMOVE);
        SendMouse(bar->Centre(0, TRUE), {});
        ASSERT_TRUE(PumpUntil(move));
    }
    PumpFor(400);
    EXPECT_EQ(pEdit->GetIndex(), bar->GetSelectedIndex()) << "the button under the mouse stays cold";
    EXPECT_TRUE(pEdit->IsFocused());

    // Leaving the field lowers the lock, so hovering over button 1 selects it again.
    pEdit->OnHookKeyDown(VK_ESCAPE);
    SendMouse(bar->Centre(1, TRUE), {});
    PumpUntil([&] { return bar->GetSelectedIndex() == 1; });
    EXPECT_EQ(1, bar->GetSelectedIndex()) << "hot tracking is back once the field is left";
}

TEST_F(ControlEdit, TheSameTextAgainSendsNothingAndTheTextOutlivesTheWindow)
{
    auto* pEdit = new CountingEdit;
    bar->GetControls()->AddControl(pEdit, ID_NOTIFIED);
    bar->OnRecalcLayout();
    ASSERT_NE(nullptr, pEdit->GetEditCtrl()->GetSafeHwnd());

    struct Step {
        const char* lpszText;
        int nSetTexts;
    };
    // Only changed text reaches the window: "abc" and "abc" count 1, "abd" 2, "" 3 and "" again
    // still 3.
    const Step steps[] = {{"abc", 1}, {"abc", 1}, {"abd", 2}, {"", 3}, {"", 3}};
    for (const Step& step : steps) {
        pEdit->SetEditText(step.lpszText);
        EXPECT_EQ(step.nSetTexts, pEdit->SetTextCount()) << step.lpszText;
    }

    pEdit->SetEditText("kept");
    // The read-only setting is kept without a window, as the text is, and the copy's new window
    // gets ES_READONLY.
    pEdit->SetReadOnly(TRUE);
    pEdit->GetEditCtrl()->ShowWindow(SW_HIDE);
    pEdit->SetParent(nullptr);  // the window goes with the bar link
    EXPECT_EQ(nullptr, pEdit->GetEditCtrl()->GetSafeHwnd());
    EXPECT_STREQ("kept", pEdit->GetEditText());

    // The clone has no window until the layout below makes one, which shows the kept text.
    CXTPControl* pCopy = bar->GetControls()->AddClone(pEdit);
    bar->OnRecalcLayout();
    auto* pCopyEdit = static_cast<CXTPControlEdit*>(pCopy);
    ASSERT_NE(nullptr, pCopyEdit->GetEditCtrl()->GetSafeHwnd());
    EXPECT_STREQ("kept", pCopyEdit->GetEditText()) << "a new window shows the kept text";
    EXPECT_TRUE(pCopyEdit->GetEditCtrl()->GetStyle() & ES_READONLY);
    EXPECT_TRUE(pCopy->Compare(pEdit));
    pCopyEdit->SetWidth(150);
    EXPECT_FALSE(pCopy->Compare(pEdit)) << "fields of other widths differ";
}

TEST_F(ControlEdit, AFieldLeavesBarsDockedLeftOrRightAndComesBackAtTheTop)
{
    auto* pToolBar = new CXTPToolBar;
    pToolBar->SetCommandBars(frame->Bars());
    pToolBar->EnableDocking(63);
    ASSERT_TRUE(pToolBar->SetPosition(xtpBarTop));
    pToolBar->GetControls()->Add(xtpControlButton, ID_PLAIN);
    auto* pEdit = static_cast<CXTPControlEdit*>(pToolBar->GetControls()->Add(xtpControlEdit, ID_NOTIFIED));

    struct Case {
        DWORD dwMode;
        BOOL bShown;
    };
    // Horizontal shows the field, a vertical dock hides it with xtpHideDockingPosition, and
    // horizontal again shows it.
    const Case cases[] = {{LM_HORZ | LM_HORZDOCK, TRUE}, {LM_VERTDOCK, FALSE}, {LM_HORZ | LM_HORZDOCK, TRUE}};
    for (const Case& c : cases) {
        // LM_COMMIT makes the layout apply the hide flags and rects, not only measure them.
        pToolBar->CalcDockingLayout(500, c.dwMode | LM_COMMIT);
        EXPECT_EQ(c.bShown ? 0u : static_cast<DWORD>(xtpHideDockingPosition), pEdit->GetHideFlags()) << c.dwMode;
        if (c.bShown)
            EXPECT_EQ(pEdit->GetWidth(), pEdit->GetRect().Width()) << "a docked field is as wide as it is set";
        ASSERT_NE(nullptr, pEdit->GetEditCtrl());
        // The field's window may not exist in a hiding layout, so its style is checked only when
        // it does.
        if (pEdit->GetEditCtrl()->GetSafeHwnd())
            EXPECT_EQ(c.bShown, (pEdit->GetEditCtrl()->GetStyle() & WS_VISIBLE) != 0) << c.dwMode;
    }
    pToolBar->InternalRelease();
}

TEST_F(ControlEdit, AControlReleasedWhileItsFieldIsFocusedLowersTheLock)
{
    SetButtons({ID_PLAIN});
    // The control is only parented to the bar, not added to its controls, so InternalRelease below
    // destroys it.
    auto* pEdit = new CXTPControlEdit;
    pEdit->SetParent(bar);
    pEdit->SetRect(CRect(70, 2, 170, 24));
    ASSERT_NE(nullptr, pEdit->GetEditCtrl()->GetSafeHwnd());
    frame->SetFocus();
    // Focusing the field directly raises the hook manager's lock, as a click would.
    pEdit->GetEditCtrl()->SetFocus();
    PumpFor(20);
    ASSERT_TRUE(XTPHookManager()->IsLocked());

    // Releasing the control while its field holds the focus must lower the lock, clear the key
    // control and return the focus to the frame.
    pEdit->InternalRelease();
    EXPECT_FALSE(XTPHookManager()->IsLocked()) << "hover must not stay off for good";
    EXPECT_EQ(nullptr, bar->GetKeyControl());
    EXPECT_EQ(frame->GetSafeHwnd(), ::GetFocus());
}

// Opens the clipboard. It is the display's: Wine's clipboard keeper or another test program may
// hold it for a moment.
bool OpenClipboardSoon(HWND hWnd)
{
    // Up to 100 tries 20 ms apart, about 2 seconds in all.
    for (int i = 0; i < 100; i++) {
        if (::OpenClipboard(hWnd))
            return true;
        ::Sleep(20);
    }
    return false;
}

// The clipboard's text, or empty.
std::string ClipboardText(HWND hWnd)
{
    std::string text;
    if (!OpenClipboardSoon(hWnd))
        return text;
    // Without CF_TEXT data the result stays empty.
    if (HANDLE hData = ::GetClipboardData(CF_TEXT)) {
        // The text is copied into the string before the memory is unlocked.
        text = static_cast<const char*>(::GlobalLock(hData));
        ::GlobalUnlock(hData);
    }
    ::CloseClipboard();
    return text;
}

TEST_F(ControlEdit, TheFieldsContextMenuCopiesCutsOrPastesTheWholeText)
{
    CXTPControlEdit* pEdit = AddButtonsAndEdit();
    struct Case {
        const char* lpszField;
        int nDowns;  // Cut, Copy, Paste
        const char* lpszFieldAfter;
        const char* lpszClipboardAfter;
        BOOL bFocusedAfter;
    };
    // Each case runs one command: Copy leaves "copied" in the field, Cut empties it, and Paste
    // brings back "cut" from the case before, so the order of the cases matters.
    const Case cases[] = {
        {"copied", 2, "copied", "copied", FALSE}, {"cut", 1, "", "cut", FALSE}, {"pasted", 3, "cut", "cut", TRUE}};
    // What an earlier test program left there must not pass for the copy.
    const HWND hFrame = frame->GetSafeHwnd();
    // Emptying the clipboard first keeps an earlier program's text from passing for a copy.
    ASSERT_TRUE(OpenClipboardSoon(hFrame));
    ::EmptyClipboard();
    ::CloseClipboard();
    for (const Case& c : cases) {
        pEdit->SetEditText(c.lpszField);
        frame->SetFocus();
        CRect rc;
        pEdit->GetEditCtrl()->GetWindowRect(&rc);
        // The menu runs modally: its keys wait in the queue behind the click that opens it (each
        // click elsewhere, or it would be a double click).
        KeyTaken chosen(VK_RETURN);
        // The click's x moves 8 pixels per Down: 20, 12 and 28 pixels in for the three cases, so
        // no two clicks in a row fall at one place.
        SendMouse(CPoint(rc.left + 4 + 8 * c.nDowns, rc.CenterPoint().y), {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP});
        for (int i = 0; i < c.nDowns; i++)
            SendKey(VK_DOWN), SendKey(VK_DOWN, TRUE);
        SendKey(VK_RETURN), SendKey(VK_RETURN, TRUE);
        EXPECT_TRUE(PumpUntil(chosen)) << c.lpszField;
        // The command and the focus it may bring come after the key, later on a loaded machine.
        PumpUntil([&] {
            return pEdit->GetEditText() == CString(c.lpszFieldAfter) && ClipboardText(hFrame) == c.lpszClipboardAfter &&
                   pEdit->IsFocused() == c.bFocusedAfter;
        });
        PumpFor(50);
        EXPECT_STREQ(c.lpszFieldAfter, pEdit->GetEditText()) << c.lpszField;
        EXPECT_EQ(c.lpszClipboardAfter, ClipboardText(hFrame)) << c.lpszField;
        EXPECT_EQ(c.bFocusedAfter, pEdit->IsFocused()) << "only a paste takes the focus";
        // Leaves the field after a paste gave it the focus, so the next case starts unfocused.
        pEdit->OnHookKeyDown(VK_ESCAPE);
    }
}

TEST_F(ControlEdit, TheFieldIsDrawnInTheSystemsWindowColours)
{
    CXTPControlEdit* pEdit = AddButtonsAndEdit();
    const HWND hField = pEdit->GetEditCtrl()->GetSafeHwnd();
    const HDC hDC = ::GetDC(hField);
    ::SetTextColor(hDC, RGB(1, 2, 3));
    // The bar answers WM_CTLCOLOREDIT for its field: with the window brush, and with the window
    // background and text colours set on the DC.
    const LRESULT brush = bar->SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(hDC), reinterpret_cast<LPARAM>(hField));
    EXPECT_EQ(::GetSysColorBrush(COLOR_WINDOW), reinterpret_cast<HBRUSH>(brush));
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), ::GetBkColor(hDC));
    EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), ::GetTextColor(hDC)) << "the text stays readable on dark window colours";
    ::ReleaseDC(hField, hDC);
}

// Whether a context menu showed since cleared, the system's own or the field's Cut, Copy and
// Paste; a timer closes it, or it would wait for the user.
BOOL& ContextMenuShown()
{
    // A single flag shared by the timer callback and the test.
    static BOOL s_bShown = FALSE;
    return s_bShown;
}

void CALLBACK CloseContextMenus(HWND, UINT, UINT_PTR, DWORD)
{
    // "#32768" is the standard window class of system popup menus; a visible one is recorded and
    // ended.
    HWND hMenu = ::FindWindowA("#32768", nullptr);
    if (hMenu && ::IsWindowVisible(hMenu)) {
        ContextMenuShown() = TRUE;
        ::EndMenu();
    }
    CXTPHookManager* pHooks = XTPHookManager();
    // Any tracked command bar holding ID_EDIT_CUT is taken for the field's own Cut, Copy and Paste
    // menu and is cancelled.
    for (int i = 0; i < pHooks->GetTrackedCount(); i++) {
        CXTPCommandBar* pTracked = pHooks->GetTrackedAt(i);
        if (pTracked && pTracked->GetControls()->FindControl(ID_EDIT_CUT)) {
            ContextMenuShown() = TRUE;
            pHooks->CancelTracking();
            return;
        }
    }
}

TEST_F(ControlEdit, AFieldInAPopupOpensNoContextMenuByTheMouseOrTheKeyboard)
{
    SetButtons({ID_PLAIN});
    auto* pMenu = static_cast<CXTPControlPopup*>(bar->GetControls()->Add(xtpControlPopup, 0));
    pMenu->SetCaption("Menu");
    auto* pEdit = static_cast<CXTPControlEdit*>(pMenu->GetCommandBar()->GetControls()->Add(xtpControlEdit, ID_NOTIFIED));
    pEdit->SetCaption("Name:");
    pEdit->SetEditText("Open");
    bar->OnRecalcLayout();
    // Opening the popup creates and shows the field inside it.
    ASSERT_TRUE(bar->SetPopuped(pMenu->GetIndex()));
    CWnd* pField = pEdit->GetEditCtrl();
    ASSERT_TRUE(pField->GetSafeHwnd() && pField->IsWindowVisible());
    PumpFor(50);
    CRect rc;
    pField->GetWindowRect(&rc);

    ContextMenuShown() = FALSE;
    // Every 50 ms the timer records and closes any context menu, so a menu that opens cannot block
    // the test.
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 50, CloseContextMenus);
    MouseTaken released(WM_RBUTTONUP);
    SendMouse(rc.CenterPoint(), {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP});
    EXPECT_TRUE(PumpUntil(released));
    PumpFor(200);
    EXPECT_FALSE(ContextMenuShown()) << "by the mouse";
    ContextMenuShown() = FALSE;
    // The coordinates (-1, -1) are the keyboard's form of WM_CONTEXTMENU.
    pField->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pField->GetSafeHwnd()), MAKELPARAM(-1, -1));
    PumpFor(100);
    EXPECT_FALSE(ContextMenuShown()) << "by the keyboard";
    ::KillTimer(nullptr, nTimer);
    // Closes the popup.
    bar->SetTrackingMode(FALSE);
}

TEST_F(ControlEdit, MenuEditCommandsGoToTheFocusedFieldElseToTheFrame)
{
    CXTPControlEdit* pEdit = AddButtonsAndEdit();
    pEdit->SetEditText("clip");
    pEdit->GetEditCtrl()->SetSel(0, -1);
    // Puts "clip" on the clipboard before the field is set to "typed".
    pEdit->GetEditCtrl()->SendMessage(WM_COPY);
    pEdit->SetEditText("typed");
    // The commands come to the frame as WM_COMMAND, as a menu's would.
    auto command = [](UINT nID) { frame->SendMessage(WM_COMMAND, nID, 0); };

    frame->SetFocus();
    ClickInto(pEdit);
    ASSERT_TRUE(pEdit->IsFocused());
    // The focus selects "typed", so Paste gives "clip", Undo brings back "typed", Select All then
    // lets Cut move "typed" to the clipboard, and Paste puts it back.
    struct Case {
        UINT nID;
        const char* lpszField;
        const char* lpszClipboard;
    } cases[] = {
        {ID_EDIT_PASTE, "clip", "clip"},  // over the text the focus selected
        {ID_EDIT_UNDO, "typed", "clip"},
        {ID_EDIT_SELECT_ALL, "typed", "clip"},
        {ID_EDIT_CUT, "", "typed"},
        {ID_EDIT_PASTE, "typed", "typed"},
    };
    for (const Case& c : cases) {
        command(c.nID);
        EXPECT_STREQ(c.lpszField, pEdit->GetEditText()) << c.nID;
        EXPECT_EQ(c.lpszClipboard, ClipboardText(frame->GetSafeHwnd())) << c.nID;
    }
    // The focused field took every command, so none reached the frame's m_arrCommands.
    EXPECT_TRUE(frame->m_arrCommands.empty()) << "the view behind saw none of them";

    pEdit->OnHookKeyDown(VK_ESCAPE);
    frame->SetFocus();
    // With the frame focused the frame gets Paste and the field keeps "typed".
    command(ID_EDIT_PASTE);
    EXPECT_STREQ("typed", pEdit->GetEditText());
    EXPECT_EQ(std::vector<UINT>{ID_EDIT_PASTE}, frame->m_arrCommands) << "without the focus the field is not asked";
}

TEST(ControlEditLayout, TheFieldsKeysComeBackFromTheSchemasThatHaveThem)
{
    CXTPControlEdit saved;
    saved.ShowLabel(FALSE);
    saved.SetWidth(150);
    saved.SetReadOnly(TRUE);
    CXmlPtr<IXMLDOMDocument> document = XmlDom::CreateDocument();
    {
        CXTPPropExchangeXMLNode px(FALSE, document.Get(), "Control");
        saved.DoPropExchange(&px);
    }
    struct Case {
        UINT nSchema;
        int nWidth;
        BOOL bReadOnly;
    };
    // Schema 5 loads the default width 100, a shown label and no read-only; 7 loads the width 150
    // and the hidden label but not read-only; 8 loads read-only too.
    const Case cases[] = {{5, 100, FALSE}, {7, 150, FALSE}, {8, 150, TRUE}};
    for (const Case& c : cases) {
        CXTPControlEdit loaded;
        CXTPPropExchangeXMLNode px(TRUE, document.Get(), "Control");
        // The schema set on the loading exchange decides which of the saved keys are read.
        px.m_nSchema = c.nSchema;
        loaded.DoPropExchange(&px);
        EXPECT_EQ(c.nWidth, loaded.GetWidth()) << c.nSchema;
        EXPECT_EQ(c.nSchema > 5 ? FALSE : TRUE, loaded.GetShowLabel()) << c.nSchema;
        EXPECT_EQ(c.bReadOnly, loaded.GetReadOnly()) << c.nSchema;
    }
}

TEST_F(ControlEdit, TheFieldsTakeTheCurrentThemesFontWhenTheirBarIsDrawn)
{
    // A dialog of the program sets the theme anew: the old theme's fonts go with it, and a field
    // left with its font drew in the large bold system font.
    CXTPControlEdit* pEdit = AddButtonsAndEdit();
    auto* pCombo = new CXTPControlComboBox;
    pCombo->SetDropDown(TRUE);
    bar->GetControls()->AddControl(pCombo, ID_CHECKED);
    bar->OnRecalcLayout();
    bar->UpdateWindow();
    const struct {
        const char* name;
        CWnd* pField;
    } fields[] = {{"edit", pEdit->GetEditCtrl()}, {"combo box", pCombo->GetEditCtrl()}};
    for (int nTheme : {0, 1}) {
        // SetTheme returns the new paint manager; the redraw then has to give both fields its
        // m_fontIconTitle and zero margins.
        CXTPPaintManager* pTheme = CXTPPaintManager::SetTheme(nTheme);
        bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        for (const auto& f : fields) {
            ASSERT_NE(nullptr, f.pField->GetSafeHwnd()) << f.name;
            EXPECT_EQ(pTheme->m_fontIconTitle.GetSafeHandle(),
                      reinterpret_cast<HGDIOBJ>(f.pField->SendMessage(WM_GETFONT)))
                << f.name << " in theme " << nTheme;
            // EM_GETMARGINS packs both margins into one value, so 0 means both are zero.
            EXPECT_EQ(0, f.pField->SendMessage(EM_GETMARGINS)) << f.name << " in theme " << nTheme;
        }
    }
}

}  // namespace
