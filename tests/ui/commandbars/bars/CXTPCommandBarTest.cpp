// The bar window in a frame: hover and status texts, clicks and execution, idle update, tracking
// keys and mnemonics, hooks that end tracking, help hit-testing, group separators, and the
// frame's layout with a tab client.
#include "CXTPCommandBar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

#include "../CommandBarsFixture.h"
#include "../../base/drawing/DibCanvas.h"
#include "../../../framework/ImportStandIn.h"
#include "AfxResource.h"
#include "CMenu.h"
#include "CXTPControlButton.h"
#include "CXTPHookManager.h"
#include "CXTPKeyboardHook.h"
#include "CXTPTheme1.h"

namespace {

// Each test builds on the fixture's frame and bar. The helpers below feed the bar's press loop,
// which reads posted messages while the WM_LBUTTONDOWN that started it is still being sent.
class CommandBar : public CommandBarsFixture {
protected:
    // A click on control nIndex whose press loop finds the given messages queued first.
    void Click(int nIndex, std::initializer_list<MSG> queued = {})
    {
        // The queued messages are posted ahead of the button-up, so the press loop handles them in
        // this order and the release comes last.
        for (const MSG& msg : queued)
            ::PostMessageA(bar->GetSafeHwnd(), msg.message, msg.wParam, msg.lParam);
        // As used in this file, Centre with one argument gives client coordinates for client-area
        // messages, and the TRUE form gives screen positions.
        CPoint pt = bar->Centre(nIndex);
        ::PostMessageA(bar->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    }

    // Builds a WM_MOUSEMOVE whose wParam is 0, so no button is reported as held, and packs the
    // point into lParam for Click's queue.
    static MSG MoveTo(CPoint pt)
    {
        MSG msg = {};
        msg.message = WM_MOUSEMOVE;
        msg.lParam = MAKELPARAM(pt.x, pt.y);
        return msg;
    }
};

TEST_F(CommandBar, HoverSelectsShowsTheDescriptionAndTheIdleTextAfterTheCursorLeaves)
{
    SetButtons({ID_PLAIN, ID_UNHANDLED});
    bar->GetControl(0)->SetDescription("Runs the plain command");
    ::SetCursorPos(bar->Centre(0, TRUE).x, bar->Centre(0, TRUE).y);
    bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(bar->Centre(0).x, bar->Centre(0).y));

    EXPECT_EQ(0, bar->GetSelectedIndex());
    EXPECT_EQ(xtpSelectedByMouse, bar->GetControl(0)->GetSelected());
    // The description is pushed once when the control is selected; a second status entry appears
    // only when the cursor leaves.
    ASSERT_EQ(1u, frame->m_arrStatus.size());
    EXPECT_STREQ("Runs the plain command", frame->m_arrStatus[0]);
    // KillTimer succeeds only for a timer that exists, so success proves the hover timer was
    // started. It also stops that timer.
    EXPECT_TRUE(bar->KillTimer(XTP_TID_HOVER)) << "a mouse selection starts the hover timer";
    // SetSelected reports whether the selection changed, so selecting index 0 again must return
    // FALSE.
    EXPECT_FALSE(bar->SetSelected(0)) << "selecting the selected control changes nothing";

    // Still inside: the watch keeps the selection.
    PumpFor(120);
    EXPECT_EQ(0, bar->GetSelectedIndex());
    // A point 300 right of the frame's left edge and 40 above its bottom lies in the frame away
    // from the bar. Moving the cursor there lets the watch clear the selection.
    CRect rcFrame;
    frame->GetWindowRect(&rcFrame);
    ::SetCursorPos(rcFrame.left + 300, rcFrame.bottom - 40);
    EXPECT_TRUE(PumpUntil([] { return bar->GetSelectedIndex() == -1; }));
    // Leaving pushes exactly one more status text, the idle one.
    ASSERT_EQ(2u, frame->m_arrStatus.size());
    EXPECT_STREQ("idle", frame->m_arrStatus[1]);
}

TEST_F(CommandBar, AClickSendsTheExecuteRecordAndTheCommandOnlyWhenTheRecordIsUnanswered)
{
    // ID_NOTIFIED's execute record is answered by the frame and ID_PLAIN's is not, so only
    // ID_PLAIN reaches the frame as a command.
    SetButtons({ID_PLAIN, ID_NOTIFIED});

    Click(0);
    EXPECT_EQ(std::vector<UINT>{ID_PLAIN}, frame->m_arrCommands);

    Click(1);
    EXPECT_EQ(std::vector<UINT>{ID_NOTIFIED}, frame->m_arrNotified);
    EXPECT_EQ(std::vector<UINT>{ID_PLAIN}, frame->m_arrCommands) << "an answered record is the command";
    // The record's header has no sending window, carries the command as its id and has code 100,
    // and the record points at the clicked control.
    EXPECT_EQ(nullptr, frame->m_lastRecord.hdr.hwndFrom);
    EXPECT_EQ(static_cast<UINT_PTR>(ID_NOTIFIED), frame->m_lastRecord.hdr.idFrom);
    EXPECT_EQ(100u, frame->m_lastRecord.hdr.code);
    EXPECT_EQ(bar->GetControl(1), frame->m_lastRecord.pControl);
    // This compares a bool with 0: after the loop the control must no longer report a pressed
    // state of 1.
    EXPECT_EQ(0, bar->GetControl(1)->GetPressed() == 1);
    EXPECT_EQ(-1, bar->GetSelectedIndex()) << "the press loop clears its selection";
}

TEST_F(CommandBar, InContextHelpModeTheWholeBarIsClientAndANonClientPressClicks)
{
    SetButtons({ID_PLAIN});
    // Control 1 is a submenu added with id 0 and control 2 is a button popup with ID_UNHANDLED.
    // The layout pass gives both of them rectangles before Centre is used.
    bar->GetControls()->Add(xtpControlPopup, 0);
    // A plain submenu entry keeps no id of its own; a button popup keeps its command.
    bar->GetControls()->Add(xtpControlButtonPopup, ID_UNHANDLED);
    bar->OnRecalcLayout();
    // WM_NCHITTEST takes screen coordinates, so every point here comes from the TRUE form of
    // Centre.
    auto hitAt = [](CPoint ptScreen) {
        return bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptScreen.x, ptScreen.y));
    };
    // This point is 80 pixels past the last control's centre, where the cases expect no control.
    const CPoint ptEmpty = bar->Centre(2, TRUE) + CPoint(80, 0);
    EXPECT_EQ(HTCLIENT, hitAt(bar->Centre(1, TRUE))) << "outside help mode: the window's own answer";

    // Help mode is switched on through the frame's flag, and each case then checks what the bar
    // answers in it.
    frame->m_bHelpMode = 1;
    const struct {
        CPoint pt;
        LRESULT nHit;
    } cases[] = {
        {bar->Centre(0, TRUE), HTCLIENT},  // a button
        {bar->Centre(1, TRUE), HTMENU},    // a submenu without a command
        {bar->Centre(2, TRUE), HTCLIENT},  // a popup with a command
        {ptEmpty, HTCLIENT},
    };
    // Streaming &c - cases labels a failure with the index of its case.
    for (const auto& c : cases)
        EXPECT_EQ(c.nHit, hitAt(c.pt)) << &c - cases;

    // A press on the non-client area is a press on the control there.
    const CPoint pt = bar->Centre(0);
    ::PostMessageA(bar->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    // The press arrives as a non-client message in screen coordinates. The release posted to end
    // the press loop uses client coordinates.
    const CPoint ptScreen = bar->Centre(0, TRUE);
    bar->SendMessage(WM_NCLBUTTONDOWN, HTCLIENT, MAKELPARAM(ptScreen.x, ptScreen.y));
    // Help mode is switched off before the check, so later tests see the frame as it was.
    frame->m_bHelpMode = 0;
    EXPECT_EQ(std::vector<UINT>{ID_PLAIN}, frame->m_arrCommands);
}

TEST_F(CommandBar, MovingOutBeforeTheReleaseExecutesNothingAndMovingBackDoes)
{
    SetButtons({ID_PLAIN, ID_UNHANDLED});
    // Control 1's centre lies outside control 0, so a move there takes the press off control 0.
    CPoint ptOutside = bar->Centre(1);
    // The release still carries control 0's point; only the moves queued before it decide whether
    // anything runs.
    Click(0, {MoveTo(ptOutside)});
    EXPECT_TRUE(frame->m_arrCommands.empty());

    // Moving back onto control 0 before the release restores the press, and the command runs once.
    Click(0, {MoveTo(ptOutside), MoveTo(bar->Centre(0))});
    EXPECT_EQ(std::vector<UINT>{ID_PLAIN}, frame->m_arrCommands);
}

TEST_F(CommandBar, AQuitRequestEndsThePressLoopAndStaysForTheOuterLoop)
{
    SetButtons({ID_PLAIN});
    CPoint pt = bar->Centre(0);
    ::PostQuitMessage(7);
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    EXPECT_TRUE(frame->m_arrCommands.empty());
    // The loop gives the mouse capture back when the quit ends it.
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    MSG msg;
    // The loop puts the quit back with its exit code 7, so an outer loop would still find it.
    // PM_REMOVE takes it out here so it ends nothing else.
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, msg.wParam);
    PumpFor(10);  // the button-up meant for the loop
}

// Counts its own destruction.
class CountedButton : public CXTPControlButton {
public:
    static int s_nDestroyed;
    // Every destruction of any CountedButton adds one to the shared counter.
    ~CountedButton() override { s_nDestroyed++; }
};
int CountedButton::s_nDestroyed = 0;

TEST_F(CommandBar, ACommandThatRemovesItsControlLeavesItAliveUntilTheClickEnds)
{
    SetButtons({ID_PLAIN});
    // The button is added to the bar, and the frame is told to remove this one when its command
    // runs.
    auto* pButton = new CountedButton;
    bar->GetControls()->AddControl(pButton, ID_REMOVING);
    bar->OnRecalcLayout();
    frame->m_pRemoveOnCommand = pButton;
    // The counter is reset just before the click, so the count covers only the removal the command
    // causes.
    CountedButton::s_nDestroyed = 0;

    Click(1);
    EXPECT_EQ(std::vector<UINT>{ID_REMOVING}, frame->m_arrCommands);
    // The frame notes inside its handler whether the control was still alive. It must be, and the
    // one destruction counted comes later.
    EXPECT_TRUE(frame->m_bControlAliveInHandler);
    EXPECT_EQ(1, CountedButton::s_nDestroyed);
    // Only the ID_PLAIN button remains.
    EXPECT_EQ(1, bar->GetControlCount());
}

TEST_F(CommandBar, TheIdlePassSetsStatesThroughUpdateHandlersAndRepaintsOnce)
{
    SetButtons({ID_PLAIN, ID_DISABLED, ID_CHECKED, ID_MANUAL, ID_UNHANDLED});
    // xtpFlagManualUpdate takes control 3 out of the idle pass, so it keeps its enabled state.
    bar->GetControl(3)->SetFlags(xtpFlagManualUpdate);
    // UpdateWindow first flushes any paint already pending, so the counter reset below counts only
    // the paints the idle pass causes.
    bar->UpdateWindow();
    bar->m_nPaints = 0;

    // WM_IDLEUPDATECMDUI with wParam TRUE is MFC's disable-if-no-handler form, so the control
    // without an update handler becomes disabled.
    bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    bar->UpdateWindow();
    EXPECT_TRUE(bar->GetControl(0)->GetEnabled());
    EXPECT_FALSE(bar->GetControl(1)->GetEnabled());
    EXPECT_EQ(1, bar->GetControl(2)->GetChecked());
    EXPECT_TRUE(bar->GetControl(3)->GetEnabled()) << "a manual control is not updated";
    EXPECT_FALSE(bar->GetControl(4)->GetEnabled()) << "no handler disables";
    // All the state changes of one pass end in a single repaint.
    EXPECT_EQ(1, bar->m_nPaints);

    bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    bar->UpdateWindow();
    EXPECT_EQ(1, bar->m_nPaints) << "a pass that changes nothing paints nothing";

    // With FALSE, a control without a handler keeps its state, so control 4 stays disabled from
    // the first pass.
    bar->SendMessage(WM_IDLEUPDATECMDUI, FALSE);
    EXPECT_FALSE(bar->GetControl(4)->GetEnabled()) << "without disabling, the state stays";
}

// One key press, checked against a bar placement and a reading direction.
struct KeyCase {
    XTPBarPosition position;
    BOOL bRTL;
    UINT vk;
    int nExpected;  // selection after the key, from control 1 of 4
};

TEST_F(CommandBar, KeysMoveTheSelectionByOrientationAndReadingDirection)
{
    // With control 1 selected, keys along the bar's run step to 2 or 0. Home and End go to 0 and
    // 3, and keys across the run leave the selection at 1. In right-to-left layout the two
    // horizontal keys swap.
    const KeyCase cases[] = {
        {xtpBarTop, FALSE, VK_RIGHT, 2},  {xtpBarTop, FALSE, VK_LEFT, 0},   {xtpBarTop, TRUE, VK_RIGHT, 0},
        {xtpBarTop, TRUE, VK_LEFT, 2},    {xtpBarTop, FALSE, VK_TAB, 2},    {xtpBarTop, FALSE, VK_HOME, 0},
        {xtpBarTop, FALSE, VK_END, 3},    {xtpBarTop, FALSE, VK_DOWN, 1},   {xtpBarLeft, FALSE, VK_DOWN, 2},
        {xtpBarLeft, FALSE, VK_UP, 0},    {xtpBarLeft, FALSE, VK_RIGHT, 1}, {xtpBarFloating, FALSE, VK_RIGHT, 2},
        {xtpBarBottom, FALSE, VK_RIGHT, 2}, {xtpBarBottom, FALSE, VK_DOWN, 1},
        // Only the top, the bottom and floating run across: a list bar and a bar placed nowhere go down.
        {xtpBarPopup, FALSE, VK_DOWN, 2}, {xtpBarListBox, FALSE, VK_DOWN, 2}, {xtpBarListBox, FALSE, VK_RIGHT, 1},
        {xtpBarNone, FALSE, VK_DOWN, 2},  {xtpBarNone, FALSE, VK_UP, 0},    {xtpBarNone, FALSE, VK_LEFT, 1},
    };
    // There are four controls, so End lands on index 3.
    SetButtons({ID_PLAIN, ID_UNHANDLED, ID_CHECKED, ID_DISABLED});
    for (const KeyCase& c : cases) {
        bar->SetBarPosition(c.position);
        // ModifyStyleEx removes its first style and adds its second. Each case sets or clears
        // WS_EX_LAYOUTRTL, so no case inherits the direction of the case before it.
        bar->ModifyStyleEx(c.bRTL ? 0 : WS_EX_LAYOUTRTL, c.bRTL ? WS_EX_LAYOUTRTL : 0);
        bar->SetTrackingMode(TRUE, FALSE, TRUE);
        // Tracking starts before the selection is set, so every key starts from control 1.
        bar->SetSelected(1, TRUE);
        // OnKeyDown must claim every key in the table.
        EXPECT_TRUE(bar->OnKeyDown(c.vk));
        EXPECT_EQ(c.nExpected, bar->GetSelectedIndex()) << "position " << c.position << " rtl " << c.bRTL
                                                         << " key " << c.vk;
        // Tracking ends after each case so the next case can start it again; SetTrackingMode(TRUE)
        // fails while the bar is already tracking.
        bar->SetTrackingMode(FALSE);
    }
}

TEST_F(CommandBar, TrackingSelectsTheFirstSelectableControlAndEscapeEndsIt)
{
    SetButtons({ID_PLAIN, ID_UNHANDLED});
    // xtpFlagSkipFocus makes control 0 unselectable by keyboard, so tracking starts on control 1.
    bar->GetControl(0)->SetFlags(xtpFlagSkipFocus);
    EXPECT_FALSE(XTPKeyboardHook()->IsInstalled()) << "no hooks while nothing tracks";

    // Starting tracking registers the bar with the hook manager and installs the keyboard hook;
    // ending it with Escape removes both.
    ASSERT_TRUE(bar->SetTrackingMode(TRUE, TRUE, TRUE));
    EXPECT_EQ(1, bar->GetSelectedIndex());
    EXPECT_EQ(xtpSelectedByKeyboard, bar->GetControl(1)->GetSelected());
    EXPECT_TRUE(XTPHookManager()->IsTracked(bar));
    EXPECT_TRUE(XTPKeyboardHook()->IsInstalled());
    EXPECT_FALSE(bar->SetTrackingMode(TRUE)) << "already tracking";

    bar->OnKeyDown(VK_ESCAPE);
    // Escape leaves tracking mode at 0 and nothing selected.
    EXPECT_EQ(0, bar->GetTrackingMode());
    EXPECT_EQ(-1, bar->GetSelectedIndex());
    EXPECT_FALSE(XTPHookManager()->IsTracked(bar));
    EXPECT_FALSE(XTPKeyboardHook()->IsInstalled());
}

// One character, the selection it is searched after, and the index and ambiguity the search must
// give.
struct AccelCase {
    char ch;
    int nSelectedBefore;
    int nExpected;
    BOOL bAmbiguous;
};

TEST_F(CommandBar, FindAccelPrefersAmpersandLettersThenFirstLetters)
{
    // Eight buttons share ID_PLAIN; only their captions differ, and the captions are what
    // FindAccel reads here.
    SetButtons({ID_PLAIN, ID_PLAIN, ID_PLAIN, ID_PLAIN, ID_PLAIN, ID_PLAIN, ID_PLAIN, ID_PLAIN});
    const char* captions[] = {"&File", "&Edit", "E&xit", "&&Save &As", "Help&", "&View", "&Verify", "Window"};
    for (int i = 0; i < 8; i++)
        bar->GetControl(i)->SetCaption(captions[i]);
    const AccelCase cases[] = {
        {'f', -1, 0, FALSE},  // letters compare in upper case
        {'E', -1, 1, FALSE},  // an '&' letter wins over first letters
        {'X', -1, 2, FALSE},
        {'&', -1, 3, FALSE},  // only the first '&' counts: "&&" marks '&' itself
        {'A', -1, -1, FALSE}, // ... and a later '&' marks nothing
        {'H', -1, 4, FALSE},  // a trailing '&' marks nothing
        {'V', -1, 5, TRUE},   // two '&' matches: the first after the selection, ambiguous
        {'V', 5, 6, TRUE},
        {'W', -1, 7, FALSE},
        {'Q', -1, -1, FALSE},
    };
    // FindAccel runs while the bar tracks, where keyboard selections are allowed.
    bar->SetTrackingMode(TRUE, FALSE, TRUE);
    for (const AccelCase& c : cases) {
        bar->SetSelected(c.nSelectedBefore, TRUE);
        // The flag is seeded with the opposite of the expected value, so the check proves
        // FindAccel writes it in every case.
        BOOL bAmbiguous = !c.bAmbiguous;
        EXPECT_EQ(c.nExpected, bar->FindAccel(c.ch, bAmbiguous)) << c.ch << " after " << c.nSelectedBefore;
        EXPECT_EQ(c.bAmbiguous, bAmbiguous) << c.ch << " after " << c.nSelectedBefore;
    }
}

TEST_F(CommandBar, AMnemonicKeyClicksAUniqueMatchAndOnlySelectsAnAmbiguousOne)
{
    // Only control 1 has a command the frame handles. The others use ID_UNHANDLED, so no other run
    // can be mistaken for it.
    SetButtons({ID_UNHANDLED, ID_PLAIN, ID_UNHANDLED, ID_UNHANDLED});
    const char* captions[] = {"&Open", "&Plain", "&Same", "&Same too"};
    for (int i = 0; i < 4; i++)
        bar->GetControl(i)->SetCaption(captions[i]);
    // Tracking here selects control 0 first, so the first 'S' moves to the first 'S' item after
    // it, index 2.
    bar->SetTrackingMode(TRUE, TRUE, TRUE);

    // Each press of a shared letter goes on to the next item with it, round to the first again.
    for (int nExpected : {2, 3, 2}) {
        bar->OnKeyDown('S');
        EXPECT_EQ(nExpected, bar->GetSelectedIndex());
    }
    EXPECT_TRUE(frame->m_arrCommands.empty());
    EXPECT_NE(0, bar->GetTrackingMode());

    // With Ctrl held a letter is no mnemonic.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    // The high bit of a key-state entry marks the key as down. Setting it for VK_CONTROL makes the
    // thread see Ctrl held while 'P' is handled.
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    bar->OnKeyDown('P');
    // Ctrl is released in the thread's key state right after, so later keys are plain.
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    EXPECT_TRUE(frame->m_arrCommands.empty()) << "Ctrl+P";
    EXPECT_EQ(2, bar->GetSelectedIndex()) << "Ctrl+P";

    // Without Ctrl, 'P' matches only control 1 and runs its command at once.
    bar->OnKeyDown('P');
    EXPECT_EQ(std::vector<UINT>{ID_PLAIN}, frame->m_arrCommands);
    EXPECT_EQ(0, bar->GetTrackingMode()) << "executing closes the tracking";
}

namespace {

// A menu of each language with letters beyond ASCII: the German dropped tab's menu, the Russian
// Window and File menus.
struct LetterMenu {
    // The language the captions belong to. It is passed to AfxSetResourceLanguage and picks the
    // code page.
    WORD language;
    std::vector<std::wstring> captions;
};

// Each caption marks one letter with its first '&'; the letter after that '&' is the mark.
const LetterMenu kLetterMenus[] = {
    {1033, {L"New Hori&zontal Tab Group", L"Move to Ne&xt Tab Group", L"&Windows...", L"C&ancel"}},
    {1031,
     {L"Neue &horizontale Registerkartengruppe", L"In n&\u00e4chste Registerkartengruppe verschieben",
      L"In vorherige Registerkarten&gruppe verschieben", L"&\u00d6ffnen", L"&Abbrechen"}},
    {1049,
     {L"&\u0414\u0440\u0443\u0433\u0438\u0435 \u043e\u043a\u043d\u0430...", L"\u0412&\u044b\u0445\u043e\u0434",
      L"\u0417\u0430\u043a\u0440\u044b\u0442\u044c &\u0432\u0441\u0435", L"&\u041a\u0430\u0441\u043a\u0430\u0434\u043e\u043c"}},
};

// A keystroke of one character, a Unicode packet as input methods and typing tools send it: the
// character reaches the bars whatever keyboard layout the display has.
void SendCharacter(wchar_t ch, BOOL bUp = FALSE)
{
    // SendInput reaches the window in front, so a character sent while the test's windows are
    // behind would land elsewhere; that is reported as a failure instead.
    if (!HasKeyboardFocus()) {
        ADD_FAILURE() << "character " << static_cast<int>(ch) << " not sent: no window of the test is in front";
        return;
    }
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    // With KEYEVENTF_UNICODE the character goes in wScan while wVk stays 0, and the system
    // delivers it as VK_PACKET.
    input.ki.wScan = ch;
    input.ki.dwFlags = KEYEVENTF_UNICODE | (bUp ? KEYEVENTF_KEYUP : 0);
    ::SendInput(1, &input, sizeof(input));
}

// The caption in the code page of its language, as the language's texts reach the bars.
CString InCodePage(const std::wstring& caption, WORD language)
{
    // GetLocaleInfoA writes the language's default ANSI code page as decimal digits, and atoi
    // turns them into the number WideCharToMultiByte takes.
    char digits[8] = {};
    ::GetLocaleInfoA(MAKELCID(language, SORT_DEFAULT), LOCALE_IDEFAULTANSICODEPAGE, digits, sizeof digits);
    const UINT codePage = static_cast<UINT>(std::atoi(digits));
    // The buffer is zero-filled, so a failed conversion leaves an empty caption. The length -1
    // converts the terminator too.
    char text[256] = {};
    ::WideCharToMultiByte(codePage, 0, caption.c_str(), -1, text, sizeof text, nullptr, nullptr);
    return text;
}

}  // namespace

// Every letter a menu marks, in each language and either case, chooses its item when typed,
// beyond ASCII too (the German \u00e4 and \u00d6, any Cyrillic letter): at once, with the key still
// down, and once, its release being the menu's.
TEST_F(CommandBar, EachLetterAMenuMarksChoosesItsItemWhenTypedInEitherCase)
{
    // The loop counts all presses and the presses of letters above 0x7F, showing that every table
    // was walked.
    int nPressed = 0;
    int nBeyondAscii = 0;
    for (const LetterMenu& menu : kLetterMenus) {
        SCOPED_TRACE(menu.language);
        // Each menu's captions are read in its own language; the language is reset after the loop.
        AfxSetResourceLanguage(menu.language);
        for (size_t target = 0; target < menu.captions.size(); target++) {
            const std::wstring& caption = menu.captions[target];
            // The bar is rebuilt for each target item, with ID_PLAIN on the target and
            // ID_UNHANDLED on the rest, so a command that runs names the chosen item.
            SetButtons({});
            for (size_t i = 0; i < menu.captions.size(); i++) {
                bar->GetControls()
                    ->Add(xtpControlButton, i == target ? ID_PLAIN : ID_UNHANDLED)
                    ->SetCaption(InCodePage(menu.captions[i], menu.language));
            }
            // The marked letter is the character after the caption's first '&'.
            const wchar_t marked = caption[caption.find(L'&') + 1];
            wchar_t lower[2] = {marked, 0};
            wchar_t upper[2] = {marked, 0};
            ::CharLowerW(lower);
            ::CharUpperW(upper);
            // Each mark must have distinct lower-case and upper-case forms, or the loop below
            // would press one character twice.
            ASSERT_NE(lower[0], upper[0]);
            for (const wchar_t letter : {lower[0], upper[0]}) {
                SCOPED_TRACE(static_cast<int>(letter));
                frame->m_arrCommands.clear();
                // Tracking is restarted for each letter, because choosing an item ends it.
                bar->SetTrackingMode(TRUE, TRUE, TRUE);
                SendCharacter(letter);
                // The command must run on the key-down alone, before the key-up below is sent.
                EXPECT_TRUE(PumpUntil([] { return !frame->m_arrCommands.empty(); }, 3000))
                    << "item " << target << " chosen with the key still down";
                SendCharacter(letter, TRUE);
                // The release is pumped through and must not add a second command.
                PumpFor(30);
                EXPECT_EQ(std::vector<UINT>{ID_PLAIN}, frame->m_arrCommands) << "item " << target;
                bar->SetTrackingMode(FALSE);
                nPressed++;
                // Letters above 0x7F are the ones outside ASCII.
                nBeyondAscii += letter > 0x7F;
            }
        }
    }
    // The language goes back to the one kLetterMenus lists first, for the tests that follow.
    AfxSetResourceLanguage(1033);
    // The three menus hold 4 + 5 + 4 = 13 captions, each typed in two cases: 26 presses.
    EXPECT_EQ(nPressed, 26);
    // Two German marks and all four Russian marks lie above 0x7F, each typed in two cases: (2 + 4)
    // × 2 = 12.
    EXPECT_EQ(nBeyondAscii, 12) << "the German \u00e4 and \u00d6 and the Russian letters in either case";
}

// A key chooses by the character it types. A Latin letter key typing another letter on its
// layout (on a Russian keyboard the M key types \u044c) also stands for its own letter, so that a
// Latin mark in a Russian menu is pressed there.
TEST_F(CommandBar, AKeyChoosesByItsCharacterThenByItsOwnLatinLetter)
{
    struct Case {
        UINT vk;
        wchar_t typed;
        int nExpected;
    };
    // Each case gives a virtual key and the character it typed. The expected index follows the
    // order: the character first, then the key's own Latin letter.
    const Case cases[] = {
        {'P', L'\u0437', 0},        // Cyrillic, by its character
        {VK_PACKET, L'\u0417', 0},  // a Unicode packet's character
        {'M', L'\u044c', 1},        // no item of the character: the key's own letter
        {'M', L'm', 1},             // a Latin layout
        {'D', L'\u0432', 2},        // the character's item before the key letter's ("&Dump")
        {'Q', L'\u0439', -1},
        {VK_OEM_1, L'\u0436', -1},  // no letter key: its character only
        {'Z', 0, -1},               // a key without a character: its letter, which no item has
    };
    // This language is the Russian menu's in kLetterMenus, so InCodePage converts the captions
    // with its code page.
    AfxSetResourceLanguage(1049);
    SetButtons({ID_PLAIN, ID_PLAIN, ID_PLAIN, ID_PLAIN});
    const wchar_t* captions[] = {L"&\u0417\u0430\u043a\u0440\u044b\u0442\u044c \u0432\u0441\u0435", L"&MorphMesh (MMB)",
                                 L"&\u0412\u0438\u0434", L"&Dump"};
    for (int i = 0; i < 4; i++)
        bar->GetControl(i)->SetCaption(InCodePage(captions[i], 1049));
    // Nothing changes the selection between cases, so every search starts from the same state.
    bar->SetTrackingMode(TRUE, FALSE, TRUE);
    for (const Case& c : cases) {
        // The flag is seeded with TRUE, so the FALSE check proves the call clears it each time.
        BOOL bAmbiguous = TRUE;
        EXPECT_EQ(c.nExpected, bar->FindAccelOfKey(c.vk, c.typed, bAmbiguous)) << c.vk << " " << static_cast<int>(c.typed);
        EXPECT_FALSE(bAmbiguous);
    }
    AfxSetResourceLanguage(1033);
}

// The key that chooses an item runs its command at once, while it is still down, and once: its
// repeats and its release are the menu's.
TEST_F(CommandBar, AKeyThatChoosesAnItemRunsItsCommandAtOnceAndOnce)
{
    SetButtons({ID_UNHANDLED, ID_PLAIN});
    // The two captions have different marks, so 'P' matches control 1 alone.
    bar->GetControl(0)->SetCaption("&Other");
    bar->GetControl(1)->SetCaption("&Plain");
    bar->SetTrackingMode(TRUE, TRUE, TRUE);
    // The key-down is sent without its release; the command must run while the key is still down.
    SendKey('P');
    EXPECT_TRUE(PumpUntil([] { return !frame->m_arrCommands.empty(); }, 3000)) << "run with the key down";
    // Running the command ended tracking, so tracking is started again before the repeat.
    bar->SetTrackingMode(TRUE, TRUE, TRUE);
    // A second key-down with no key-up in between is an auto-repeat of the same press.
    SendKey('P');  // held: a repeat
    PumpFor(100);
    // Restarted tracking selects control 0, and the repeat leaves it there.
    EXPECT_EQ(0, bar->GetSelectedIndex()) << "the repeat chose nothing";
    // The watcher is created before the key-up is sent. Pumping until it reports true shows that
    // the release reached the menu.
    KeyTaken released('P');
    SendKey('P', TRUE);
    EXPECT_TRUE(PumpUntil(released));
    PumpFor(100);
    // There is still only one command: neither the repeat nor the release ran another.
    EXPECT_EQ(std::vector<UINT>{ID_PLAIN}, frame->m_arrCommands);

    // Pressed anew, the key chooses again.
    SendKey('P');
    EXPECT_TRUE(PumpUntil([] { return frame->m_arrCommands.size() == 2; }, 3000));
    KeyTaken releasedAgain('P');
    SendKey('P', TRUE);
    EXPECT_TRUE(PumpUntil(releasedAgain));
}

TEST_F(CommandBar, KeysFromRealInputReachTheTrackingBarThroughTheKeyboardHook)
{
    SetButtons({ID_PLAIN, ID_UNHANDLED, ID_CHECKED});
    bar->SetTrackingMode(TRUE, TRUE, TRUE);
    // With these arguments, tracking starts on control 0, the first selectable control.
    ASSERT_EQ(0, bar->GetSelectedIndex());
    // Real key events pass through the keyboard hook that tracking installed, and the pump then
    // delivers them.
    SendKey(VK_RIGHT);
    SendKey(VK_RIGHT, TRUE);
    EXPECT_TRUE(PumpUntil([] { return bar->GetSelectedIndex() == 1; }));

    // Alt pressed while no popup is open ends the tracking.
    SendKey(VK_MENU);
    SendKey(VK_MENU, TRUE);
    EXPECT_TRUE(PumpUntil([] { return bar->GetTrackingMode() == 0; }));
}

TEST_F(CommandBar, AClickOutsideTheTrackingBarEndsTracking)
{
    SetButtons({ID_PLAIN, ID_UNHANDLED});
    bar->SetTrackingMode(TRUE, TRUE, TRUE);
    CRect rcFrame;
    frame->GetWindowRect(&rcFrame);
    // ClickAt sends a real click in the frame's lower area, outside the bar. The hook ends
    // tracking and nothing runs.
    ASSERT_TRUE(ClickAt(CPoint(rcFrame.left + 300, rcFrame.bottom - 40)));
    EXPECT_TRUE(PumpUntil([] { return bar->GetTrackingMode() == 0; }));
    EXPECT_TRUE(frame->m_arrCommands.empty());
}

TEST_F(CommandBar, TheButtonUpOfTheClickThatOpenedAPopupIsNoClickIntoIt)
{
    SetButtons({ID_PLAIN});
    // As a popup, the bar meets the button-up of the click that opened it.
    bar->SetBarType(xtpBarTypePopup);
    const CPoint pt = bar->Centre(0, TRUE);
    // The hook manager is told to drop the next button-up.
    XTPHookManager()->SetSwallowButtonUp(TRUE);
    {
        // The watcher lives only inside this block. Pumping until it reports the button-up shows
        // that the message was taken.
        MouseTaken up(WM_LBUTTONUP);
        SendMouse(pt, {MOUSEEVENTF_LEFTUP});
        ASSERT_TRUE(PumpUntil(up));
    }
    // Extra pumping gives a wrongly delivered click time to run a command.
    PumpFor(100);
    EXPECT_TRUE(frame->m_arrCommands.empty());

    SendMouse(pt, {MOUSEEVENTF_LEFTUP});
    EXPECT_TRUE(PumpUntil([] { return !frame->m_arrCommands.empty(); })) << "only the first one is swallowed";
    // The bar type is restored for later tests.
    bar->SetBarType(xtpBarTypeNormal);
}

TEST_F(CommandBar, LosingTheActivationEndsTracking)
{
    SetButtons({ID_PLAIN});
    bar->SetTrackingMode(TRUE, TRUE, TRUE);
    // WM_ACTIVATEAPP with FALSE tells the frame that the application lost the activation.
    frame->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_EQ(0, bar->GetTrackingMode());
}

TEST_F(CommandBar, AnOpenMenuClosesWhenTheApplicationLosesTheActivationAnywhere)
{
    // Control 0 is a submenu whose own bar holds one ID_PLAIN button. SetPopuped opens it, after
    // which the hook manager tracks at least one bar.
    auto* pControl = bar->GetControls()->Add(xtpControlPopup, 0);
    pControl->GetCommandBar()->GetControls()->Add(xtpControlButton, ID_PLAIN);
    bar->OnRecalcLayout();
    ASSERT_TRUE(bar->SetPopuped(0));
    ASSERT_NE(0, XTPHookManager()->GetTrackedCount());
    // A window of the thread that knows nothing of the bars hears of it first.
    CWnd other;
    // A plain STATIC popup of the same thread. The bars must react even when the message reaches
    // this window first.
    ASSERT_TRUE(other.CreateEx(0, "STATIC", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    other.SendMessage(WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_EQ(0, XTPHookManager()->GetTrackedCount());
    // The opened submenu's window is gone once the activation is lost.
    EXPECT_FALSE(pControl->GetCommandBar()->GetSafeHwnd());
    other.DestroyWindow();
    // Tracking of the parent bar is ended for later tests.
    bar->SetTrackingMode(FALSE);
}

TEST_F(CommandBar, AnItemThatKeepsItsMenuOpenExecutesWithoutEndingTracking)
{
    SetButtons({ID_PLAIN});
    for (BOOL bClose : {FALSE, TRUE}) {
        frame->m_arrCommands.clear();
        bar->SetTrackingMode(TRUE, TRUE, TRUE);
        // With FALSE, the item keeps its menu open: it runs its command and tracking stays. With
        // TRUE, tracking ends.
        bar->GetControl(0)->SetCloseSubMenuOnClick(bClose);
        bar->GetControl(0)->Execute();
        EXPECT_EQ(std::vector<UINT>{ID_PLAIN}, frame->m_arrCommands) << bClose;
        // Tracking remains exactly when the submenu does not close on click.
        EXPECT_EQ(!bClose, bar->GetTrackingMode() != 0) << bClose;
        bar->SetTrackingMode(FALSE);
    }
}

TEST_F(CommandBar, RecalcFrameLayoutDoesNothingInsideRecalcLayoutAndOneLayoutFollows)
{
    SetButtons({ID_PLAIN});
    // A floating bar lays itself out on the manager's layout.
    int nBarLayouts = bar->m_nLayouts;
    frame->m_nLayouts = 0;
    // The flag makes the bar's own layout ask the frame for a layout while the manager's layout
    // runs. The frame must see only the layout already under way.
    bar->m_bLayoutAsksFrame = TRUE;
    frame->GetCommandBars()->RecalcLayout();
    bar->m_bLayoutAsksFrame = FALSE;
    EXPECT_EQ(nBarLayouts + 1, bar->m_nLayouts);
    EXPECT_EQ(1, frame->m_nLayouts) << "the bar's own request inside the layout is not a second one";

    // TRUE asks for a delayed layout: the frame's count stays at 1 and the idle layout flag is
    // raised instead.
    frame->GetCommandBars()->RecalcFrameLayout(TRUE);
    EXPECT_EQ(1, frame->m_nLayouts) << "a delayed layout waits for the idle time";
    EXPECT_NE(0u, frame->m_nIdleFlags & CFrameWnd::idleLayout);
    // The flag is cleared by hand, so no layout runs at the frame's next idle time.
    frame->m_nIdleFlags &= ~static_cast<UINT>(CFrameWnd::idleLayout);
}

TEST_F(CommandBar, AccessibilityNamesTheControlsAndTellsTheSelectedOne)
{
    SetButtons({ID_PLAIN, ID_UNHANDLED});
    bar->GetControl(0)->SetCaption("&Open");
    // Control 1 is selected by keyboard, which the state queries below must report.
    bar->SetSelected(1, TRUE);
    IAccessible* pAccessible = bar->GetAccessible();
    // Child ids start at 1, so child 1 is control 0.
    VARIANT child = {};
    child.vt = VT_I4;
    child.lVal = 1;
    BSTR name = nullptr;
    ASSERT_EQ(S_OK, pAccessible->get_accName(child, &name));
    // The name keeps the caption's '&'.
    EXPECT_STREQ(L"&Open", name);
    ::SysFreeString(name);

    // One VARIANT is reused for the role and both states; each call writes an I4 into it.
    VARIANT value = {};
    ASSERT_EQ(S_OK, pAccessible->get_accRole(child, &value));
    EXPECT_EQ(ROLE_SYSTEM_MENUITEM, value.lVal);
    ASSERT_EQ(S_OK, pAccessible->get_accState(child, &value));
    EXPECT_EQ(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE, value.lVal);
    child.lVal = 2;
    ASSERT_EQ(S_OK, pAccessible->get_accState(child, &value));
    // The selected control adds focused and selected to the two flags control 0 reports.
    EXPECT_EQ(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTED,
              value.lVal);

    long x = 0, y = 0, cx = 0, cy = 0;
    // accLocation gives a screen rectangle as an origin and a size. It must match control 1's
    // client rectangle moved into screen coordinates.
    ASSERT_EQ(S_OK, pAccessible->accLocation(&x, &y, &cx, &cy, child));
    CRect rc = bar->GetControl(1)->GetRect();
    bar->ClientToScreen(&rc);
    EXPECT_EQ(CRect(x, y, x + cx, y + cy), rc);

    // With two controls, child 3 is out of range, and its name query is refused with E_NOTIMPL;
    // the value query is refused too.
    child.lVal = 3;
    EXPECT_EQ(E_NOTIMPL, pAccessible->get_accName(child, &name)) << "out of range";
    EXPECT_EQ(E_NOTIMPL, pAccessible->get_accValue(child, &name));
    child.lVal = CHILDID_SELF;
    // For the bar itself, CHILDID_SELF, the role query succeeds but leaves the role empty.
    ASSERT_EQ(S_OK, pAccessible->get_accRole(child, &value));
    EXPECT_EQ(VT_EMPTY, value.vt);

    // WM_GETOBJECT must return a nonzero result for the client object and must not drop the bar's
    // reference count below its earlier value.
    DWORD nRefs = bar->GetRefCount();
    EXPECT_NE(0, bar->SendMessage(WM_GETOBJECT, 0, OBJID_CLIENT));
    EXPECT_GE(bar->GetRefCount(), nRefs) << "the references are the bar's";
}

TEST_F(CommandBar, TheTrackingPumpRunsUntilTrackingEndsAndKeepsAQuitRequest)
{
    SetButtons({ID_PLAIN});
    bar->SetTrackingMode(TRUE, TRUE, TRUE);
    // Both messages are posted before pumping. The activation loss ends tracking first, so the
    // WM_COMMAND behind it must stay queued.
    frame->PostMessage(WM_ACTIVATEAPP, FALSE, 0);
    frame->PostMessage(WM_COMMAND, ID_PLAIN, 0);
    // PumpTrackingMessages returns once tracking has ended.
    CXTPCommandBars::PumpTrackingMessages(bar);
    EXPECT_EQ(0, bar->GetTrackingMode());
    EXPECT_TRUE(frame->m_arrCommands.empty()) << "the message after the end waits for the outer loop";
    // The outer pump then delivers the command left in the queue.
    PumpFor(10);
    EXPECT_EQ(std::vector<UINT>{ID_PLAIN}, frame->m_arrCommands);

    bar->SetTrackingMode(TRUE, TRUE, TRUE);
    ::PostQuitMessage(3);
    CXTPCommandBars::PumpTrackingMessages(bar);
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(3u, msg.wParam);
}

TEST_F(CommandBar, ACaptionChangeLaysTheBarOutAtIdleTimeKeepingTheSelection)
{
    SetButtons({ID_PLAIN, ID_UNHANDLED});
    // Control 1 is selected before its caption grows, so the check shows that a caption change
    // keeps the selection.
    bar->SetSelected(1, TRUE);
    int nLayouts = bar->m_nLayouts;
    bar->GetControl(1)->SetCaption("A longer caption");
    EXPECT_EQ(1, bar->GetSelectedIndex());
    // The new caption only marks a layout as pending. The idle pass carries it out once and clears
    // every pending flag.
    EXPECT_NE(0u, bar->GetPendingFlags() & CXTPCommandBar::kPendingLayout);
    bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(nLayouts + 1, bar->m_nLayouts);
    EXPECT_EQ(0u, bar->GetPendingFlags());

    // Adding a control renumbers the list: the selection is dropped, and control 1 loses its
    // selected state too.
    bar->GetControls()->Add(xtpControlButton, ID_CHECKED);
    EXPECT_EQ(-1, bar->GetSelectedIndex()) << "a new control renumbers: the selection goes";
    EXPECT_EQ(xtpNotSelected, bar->GetControl(1)->GetSelected()) << "and no control stays marked";
}

// A point and a dragged control fed to FindDropIndex, with the index, side and marker rectangle it
// must give.
struct DropCase {
    CPoint point;
    int nDragged;  // the control being dragged, -1 for one from elsewhere
    int nIndex;
    BOOL bBefore;
    CRect rcMarker;
};

TEST_F(CommandBar, FindDropIndexTakesTheNearestMovableControlAndMarksTheGap)
{
    // Controls 60 wide from x 2; control 2 starts a group 6 further: 2-62, 62-122, 128-188, 188-248.
    SetButtons({ID_PLAIN, ID_UNHANDLED, ID_CHECKED, ID_DISABLED});
    // Control 2 begins a group, which moves it 6 further right and changes where the marker after
    // control 1 stands.
    bar->GetControl(2)->SetBeginGroup(TRUE);
    bar->OnRecalcLayout();
    // Markers are 6 wide, centred on the edge they mark, and span y 2-24. Before control 0, at x
    // 2, the marker runs from -1 to 5. After control 0 it sits at its neighbour's start, x 62: 59
    // to 65. After control 1, whose neighbour begins a group, it sits at control 1's own end, x
    // 122: 119 to 125. After control 3, at x 248: 245 to 251. x 10 is left of control 0's middle
    // at 32, so it drops before; x 50 is right of it, so it drops after.
    const DropCase cases[] = {
        {{10, 10}, -1, 0, TRUE, {-1, 2, 5, 24}},
        {{50, 10}, -1, 0, FALSE, {59, 2, 65, 24}},    // after: at the start of the next control
        {{110, 10}, -1, 1, FALSE, {119, 2, 125, 24}}, // the next one starts a group: at this one's end
        {{240, 10}, -1, 3, FALSE, {245, 2, 251, 24}},
        {{80, 10}, 1, 1, TRUE, {0, 0, 0, 0}},         // onto itself: no marker
    };
    for (const DropCase& c : cases) {
        CRect rcMarker;
        // These starting values are ones no valid result takes, so each check proves that the call
        // writes its outputs.
        int nIndex = -2;
        BOOL bBefore = -1;
        bar->FindDropIndex(c.nDragged >= 0 ? bar->GetControl(c.nDragged) : nullptr, c.point, rcMarker, nIndex, bBefore);
        EXPECT_EQ(c.nIndex, nIndex) << c.point.x;
        EXPECT_EQ(c.bBefore, bBefore) << c.point.x;
        EXPECT_EQ(c.rcMarker, rcMarker) << c.point.x;
    }

    // Control 0 can no longer be moved and control 1 is hidden in customize mode, so the nearest
    // drop place to x 10 is control 2.
    bar->GetControl(0)->SetFlags(xtpFlagNoMovable);
    bar->GetControl(1)->SetHideFlags(xtpHideCustomize);
    CRect rcMarker;
    int nIndex = -2;
    BOOL bBefore = FALSE;
    bar->FindDropIndex(nullptr, CPoint(10, 10), rcMarker, nIndex, bBefore);
    EXPECT_EQ(2, nIndex) << "fixed and hidden controls are no drop places";

    // With no controls, the index is -1 and the marker starts at x 2 and is 6 wide.
    SetButtons({});
    bar->FindDropIndex(nullptr, CPoint(10, 10), rcMarker, nIndex, bBefore);
    EXPECT_EQ(-1, nIndex);
    EXPECT_EQ(2, rcMarker.left);
    EXPECT_EQ(8, rcMarker.right);
}

// The pixels a bar's picture changes when it draws the drop marker.
std::vector<POINT> MarkerPixels(TestBar* pBar, CRect rcMarker, BOOL bVertical)
{
    // Both pictures come from WM_PRINT into canvases of the bar's client size, the second after
    // the marker is set. The marker is cleared afterwards, so the bar keeps none.
    CRect rcBar;
    pBar->GetClientRect(&rcBar);
    DibCanvas without(rcBar.Width(), rcBar.Height()), with(rcBar.Width(), rcBar.Height());
    pBar->SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(without.dc.GetSafeHdc()), PRF_CLIENT);
    pBar->SetDropMarker(rcMarker, bVertical);
    pBar->SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(with.dc.GetSafeHdc()), PRF_CLIENT);
    pBar->SetDropMarker(CRect(0, 0, 0, 0), FALSE);
    // Every pixel is compared, so the result is the exact set of pixels the marker changes, in row
    // order.
    std::vector<POINT> changed;
    for (int y = 0; y < rcBar.Height(); y++)
        for (int x = 0; x < rcBar.Width(); x++)
            if (without.dc.GetPixel(x, y) != with.dc.GetPixel(x, y))
                changed.push_back({x, y});
    return changed;
}

bool Has(const std::vector<POINT>& points, int x, int y)
{
    // A linear search, over point lists that are small here.
    for (const POINT& pt : points)
        if (pt.x == x && pt.y == y)
            return true;
    return false;
}

TEST_F(CommandBar, TheDropMarkerIsAnInvertedIBeamAcrossTheBar)
{
    SetButtons({ID_PLAIN});
    // Customize mode is switched on, since only then does the bar draw the marker.
    frame->GetCommandBars()->SetCustomizeMode(TRUE);
    // Between controls of a horizontal bar: bars at top and bottom, a stem of 2 in the middle.
    std::vector<POINT> changed = MarkerPixels(bar, CRect(100, 4, 110, 24), FALSE);
    EXPECT_EQ(68u, changed.size());
    // The points that must change and the points that must stay together pin the marker's shape
    // inside the rectangle 100-110 by 4-24.
    for (POINT pt : std::vector<POINT>{{100, 4}, {109, 4}, {101, 5}, {108, 5}, {102, 6}, {103, 21}, {100, 23}, {101, 22}})
        EXPECT_TRUE(Has(changed, pt.x, pt.y)) << pt.x << "," << pt.y;
    for (POINT pt : std::vector<POINT>{{110, 4}, {100, 5}, {104, 10}, {101, 10}, {100, 22}})
        EXPECT_FALSE(Has(changed, pt.x, pt.y)) << pt.x << "," << pt.y;

    // Of a vertical bar: the same shape turned.
    changed = MarkerPixels(bar, CRect(4, 2, 24, 12), TRUE);
    EXPECT_EQ(68u, changed.size());
    for (POINT pt : std::vector<POINT>{{4, 2}, {4, 11}, {5, 3}, {6, 4}, {21, 5}, {23, 2}, {22, 3}})
        EXPECT_TRUE(Has(changed, pt.x, pt.y)) << pt.x << "," << pt.y;
    for (POINT pt : std::vector<POINT>{{5, 2}, {10, 6}, {22, 2}})
        EXPECT_FALSE(Has(changed, pt.x, pt.y)) << pt.x << "," << pt.y;

    frame->GetCommandBars()->SetCustomizeMode(FALSE);
    // Outside customize mode, setting a marker changes no pixel.
    EXPECT_TRUE(MarkerPixels(bar, CRect(100, 4, 110, 24), FALSE).empty()) << "only customize mode shows a marker";
}

// A control whose width the user may drag in customize mode.
class ResizableButton : public CXTPControlButton {
public:
    // The last width the bar passed to SetWidth; 0 means none was set.
    int m_nWidth = 0;
    BOOL CanResizeInCustomize() override { return TRUE; }
    // The bar must not shrink the control below 40 pixels.
    int GetCustomizeMinWidth() override { return 40; }
    void SetWidth(int nWidth) override { m_nWidth = nWidth; }
};

TEST_F(CommandBar, DraggingAnEdgeInCustomizeModeResizesAndEscapeOrQuitKeepsTheWidth)
{
    SetButtons({ID_PLAIN});
    // The button becomes control 1, spanning x 62-122. It is made the drag control so the bar may
    // resize it.
    auto* pButton = new ResizableButton;
    bar->GetControls()->AddControl(pButton, ID_UNHANDLED);
    bar->OnRecalcLayout();
    CXTPCommandBars* pBars = frame->GetCommandBars();
    pBars->SetCustomizeMode(TRUE);
    pBars->SetDragControl(pButton);
    const CRect rc = pButton->GetRect();  // 62-122
    // Places the real cursor, queues the given messages, then presses just inside the right edge
    // at x 121. The resize loop runs inside the sent button-down.
    auto pressRightEdge = [&](std::initializer_list<MSG> queued, CPoint ptCursor) {
        CPoint ptScreen = ptCursor;
        bar->ClientToScreen(&ptScreen);
        ::SetCursorPos(ptScreen.x, ptScreen.y);
        for (const MSG& msg : queued)
            ::PostMessageA(bar->GetSafeHwnd(), msg.message, msg.wParam, msg.lParam);
        bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.right - 1, rc.top + 5));
    };
    // The move carries no point of its own; the width follows the real cursor placed before the
    // press.
    MSG move = {nullptr, WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
    MSG up = {nullptr, WM_LBUTTONUP, 0, 0, 0, {0, 0}};
    MSG escape = {nullptr, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};

    // The cursor at 141 is 20 right of the press at 121, so the edge moves 20 to the right: 60 +
    // 20 = 80.
    pressRightEdge({move, up}, CPoint(rc.right + 19, rc.top + 5));
    EXPECT_EQ(80, pButton->m_nWidth) << "the right edge follows the cursor";
    EXPECT_EQ(pButton, pBars->GetDragControl());

    pButton->m_nWidth = 0;
    // The cursor at 67 is 54 left of the press: 60 - 54 = 6, which is raised to the minimum of 40.
    pressRightEdge({move, up}, CPoint(rc.left + 5, rc.top + 5));
    EXPECT_EQ(40, pButton->m_nWidth) << "never narrower than the minimum";

    pButton->m_nWidth = 0;
    // Escape ends the drag without setting any width.
    pressRightEdge({move, escape}, CPoint(rc.right + 19, rc.top + 5));
    EXPECT_EQ(0, pButton->m_nWidth) << "Escape cancels";

    ::PostQuitMessage(5);
    // A quit request queued first ends the loop at once. No width is set, the request stays queued
    // with code 5, and the capture is released.
    pressRightEdge({}, CPoint(rc.right + 19, rc.top + 5));
    EXPECT_EQ(0, pButton->m_nWidth);
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit request stays";
    EXPECT_EQ(5u, msg.wParam);
    EXPECT_EQ(nullptr, CWnd::GetCapture());

    // The drag control and customize mode are reset for later tests.
    pBars->SetDragControl(nullptr);
    pBars->SetCustomizeMode(FALSE);
}

TEST_F(CommandBar, TheIdlePassHidesControlsNotMeantForTheActiveDocumentTemplate)
{
    SetButtons({ID_PLAIN, ID_UNHANDLED, ID_CHECKED});
    // Control 0 is shown only for template 128, and control 1 is hidden for it; control 2 is in
    // neither list.
    bar->GetControl(0)->GetDocTemplatesAssigned().SetAt(128, TRUE);
    bar->GetControl(1)->GetDocTemplatesExcluded().SetAt(128, TRUE);
    struct {
        UINT nTemplate;
        DWORD dwHide0, dwHide1;
    } cases[] = {{128, 0, xtpHideDocTemplate}, {129, xtpHideDocTemplate, 0}, {0, xtpHideDocTemplate, 0}};
    for (const auto& c : cases) {
        // The active template number that the idle pass reads from the bars.
        frame->Bars()->m_nTemplate = c.nTemplate;
        int nLayouts = bar->m_nLayouts;
        bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        EXPECT_EQ(c.dwHide0, bar->GetControl(0)->GetHideFlags()) << c.nTemplate;
        EXPECT_EQ(c.dwHide1, bar->GetControl(1)->GetHideFlags()) << c.nTemplate;
        EXPECT_EQ(0u, bar->GetControl(2)->GetHideFlags());
        // The first two cases change the flags and each lays the bar out once. The third case
        // keeps the flags the second one set, so its pass changes nothing and lays nothing out.
        EXPECT_EQ(c.nTemplate == 0 ? nLayouts : nLayouts + 1, bar->m_nLayouts) << "a change lays the bar out";
    }
}

TEST_F(CommandBar, ThePointerLeavingClearsTheSelectionUnlessTheBarTracks)
{
    SetButtons({ID_PLAIN, ID_UNHANDLED});
    const struct {
        int type;
        BOOL bTracking;
        BOOL bLocked;
        int nExpected;
    } cases[] = {
        {xtpBarTypeNormal, FALSE, FALSE, -1},
        {xtpBarTypeNormal, TRUE, FALSE, 1},  // a menu keeps its item while the pointer is elsewhere
        {xtpBarTypePopup, TRUE, FALSE, -1},  // ... but a popup with nothing open lets go of it
        {xtpBarTypeNormal, FALSE, TRUE, 1},  // the hooks are locked: nothing changes
    };
    CRect rcFrame;
    frame->GetWindowRect(&rcFrame);
    // A point in the frame away from the bar, sent as the position of a non-client move.
    const LPARAM ptAway = MAKELPARAM(rcFrame.left + 300, rcFrame.bottom - 40);
    // The leave message and a non-client move elsewhere must act alike.
    for (UINT nMessage : {static_cast<UINT>(WM_MOUSELEAVE), static_cast<UINT>(WM_NCMOUSEMOVE)}) {
        for (const auto& c : cases) {
            bar->SetBarType(c.type);
            if (c.bTracking)
                bar->SetTrackingMode(TRUE, FALSE, FALSE);
            bar->SetSelected(1);
            // With the hook manager locked, the leave message changes nothing. It is unlocked
            // right after, so no case leaves it locked.
            if (c.bLocked)
                XTPHookManager()->Lock();
            // WM_NCMOUSEMOVE takes a hit-test code and a point; WM_MOUSELEAVE takes neither.
            bar->SendMessage(nMessage, nMessage == WM_NCMOUSEMOVE ? HTNOWHERE : 0, nMessage == WM_NCMOUSEMOVE ? ptAway : 0);
            if (c.bLocked)
                XTPHookManager()->Unlock();
            EXPECT_EQ(c.nExpected, bar->GetSelectedIndex())
                << "message " << nMessage << " type " << c.type << " tracking " << c.bTracking << " locked " << c.bLocked;
            // Each case ends with tracking off and nothing selected, so the next case starts from
            // the same state.
            bar->SetTrackingMode(FALSE);
            bar->SetSelected(-1);
        }
    }
    bar->SetBarType(xtpBarTypeNormal);
}

// The caret calls the program makes while a test looks, with the windows they name (shown or
// hidden), passed on to the system.
std::vector<std::pair<bool, HWND>> s_caretCalls;

// GetProcAddress reads user32's own export, so the recording wrappers below reach the system's
// function rather than themselves. The cast goes through a plain function-pointer type.
BOOL CallCaretFunction(const char* name, HWND hWnd)
{
    using CaretFunction = BOOL(WINAPI*)(HWND);
    const FARPROC pfn = ::GetProcAddress(::GetModuleHandleA("user32.dll"), name);
    return reinterpret_cast<CaretFunction>(reinterpret_cast<void (*)()>(pfn))(hWnd);
}

// Records the call and forwards it, so carets still hide and show as they otherwise would.
BOOL WINAPI HideCaretSeen(HWND hWnd)
{
    s_caretCalls.push_back({false, hWnd});
    return CallCaretFunction("HideCaret", hWnd);
}

BOOL WINAPI ShowCaretSeen(HWND hWnd)
{
    s_caretCalls.push_back({true, hWnd});
    return CallCaretFunction("ShowCaret", hWnd);
}

TEST_F(CommandBar, LeavingTrackingShowsTheHiddenCaretAgainAndPassesTheBarsFocusOn)
{
    SetButtons({ID_PLAIN, ID_UNHANDLED});
    // A field of the frame, the next stop of the Tab key after the bar.
    HWND hEdit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 20, 120, 200, 24,
                                   frame->GetSafeHwnd(), reinterpret_cast<HMENU>(200), nullptr, nullptr);
    ASSERT_NE(nullptr, hEdit);
    ::SetFocus(hEdit);
    ASSERT_EQ(hEdit, ::GetFocus());
    using Calls = std::vector<std::pair<bool, HWND>>;
    {
        // Both objects live only inside this block, which ends before the edit window is
        // destroyed.
        ImportStandIn hide("user32.dll", "HideCaret", reinterpret_cast<const void*>(&HideCaretSeen));
        ImportStandIn show("user32.dll", "ShowCaret", reinterpret_cast<const void*>(&ShowCaretSeen));
        ASSERT_TRUE(hide.IsSet() && show.IsSet()) << "the program neither hides nor shows a caret";
        s_caretCalls.clear();
        bar->SetTrackingMode(TRUE, TRUE, TRUE);
        // Starting tracking hides the caret of the window with the focus, once.
        EXPECT_EQ((Calls{{false, hEdit}}), s_caretCalls) << "the field's caret hides while the menus are used";
        bar->SetTrackingMode(FALSE);
        // Ending tracking shows the caret again and leaves the focus where it was.
        EXPECT_EQ((Calls{{false, hEdit}, {true, hEdit}}), s_caretCalls);
        EXPECT_EQ(hEdit, ::GetFocus());

        // The bar itself had the focus: it goes on to the next field.
        bar->SetFocus();
        ASSERT_EQ(bar->GetSafeHwnd(), ::GetFocus());
        s_caretCalls.clear();
        bar->SetTrackingMode(TRUE, TRUE, TRUE);
        bar->SetTrackingMode(FALSE);
        EXPECT_EQ((Calls{{false, bar->GetSafeHwnd()}, {true, bar->GetSafeHwnd()}}), s_caretCalls);
        EXPECT_EQ(hEdit, ::GetFocus());
    }
    ::DestroyWindow(hEdit);
}

TEST_F(CommandBar, HotTrackingWaitsForTheFrameInFrontUnlessTheBarTracksOrIsAPopup)
{
    SetButtons({ID_PLAIN, ID_UNHANDLED});
    // Sends a move over control 0 and reads the selection. It then ends tracking and clears the
    // selection, so each call starts from the same state.
    auto hover = [] {
        const CPoint pt = bar->Centre(0);
        bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        const int nSelected = bar->GetSelectedIndex();
        bar->SetTrackingMode(FALSE);
        bar->SetSelected(-1);
        return nSelected;
    };
    // A visible popup outside the frame, made foreground so that the frame is behind it.
    HWND hOther = ::CreateWindowExA(0, "STATIC", "Another window", WS_POPUP | WS_VISIBLE | WS_BORDER, 700, 500, 160,
                                    60, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hOther);
    ::SetForegroundWindow(hOther);
    // The pump waits until the system reports hOther as the foreground window.
    ASSERT_TRUE(PumpUntil([hOther] { return ::GetForegroundWindow() == hOther; }));
    const struct {
        int type;
        BOOL bTracking;
        int nExpected;
    } cases[] = {
        {xtpBarTypeNormal, FALSE, -1},  // a bar of a window behind stays as it is
        {xtpBarTypePopup, FALSE, 0},    // a popup is in front of its own
        {xtpBarTypeNormal, TRUE, 0},
    };
    for (const auto& c : cases) {
        bar->SetBarType(c.type);
        if (c.bTracking)
            bar->SetTrackingMode(TRUE, FALSE, FALSE);
        EXPECT_EQ(c.nExpected, hover()) << "type " << c.type << " tracking " << c.bTracking;
    }
    bar->SetBarType(xtpBarTypeNormal);
    ::DestroyWindow(hOther);
    // BringToFront returns the frame to the foreground, after which a plain bar follows the
    // pointer again.
    ASSERT_TRUE(BringToFront(frame));
    EXPECT_EQ(0, hover()) << "in front again, the bar follows the pointer";
}

TEST_F(CommandBar, TheOwnerSiteHearsOfEachSelectionAndOfAMenuBarStartingToTrack)
{
    SetButtons({ID_PLAIN, ID_UNHANDLED});
    // Selecting 0, then 1, then nothing gives the site control 0, then 0 as it is left, then
    // control 1, then 0 as it is left.
    bar->SetSelected(0);
    bar->SetSelected(1, TRUE);
    bar->SetSelected(-1);
    const auto control = [](int nIndex) { return reinterpret_cast<WPARAM>(bar->GetControl(nIndex)); };
    EXPECT_EQ((std::vector<WPARAM>{control(0), 0, control(1), 0}), frame->m_arrSelected);

    // A normal bar starting to track tells the site nothing.
    bar->SetTrackingMode(TRUE, FALSE, TRUE);
    bar->SetTrackingMode(FALSE);
    EXPECT_TRUE(frame->m_arrTracking.empty()) << "only a menu bar tells";
    bar->SetBarType(xtpBarTypeMenuBar);
    bar->SetTrackingMode(TRUE, FALSE, TRUE);
    // A second call while the bar is already tracking adds no entry.
    bar->SetTrackingMode(2, FALSE, TRUE);
    bar->SetTrackingMode(FALSE);
    bar->SetBarType(xtpBarTypeNormal);
    EXPECT_EQ((std::vector<WPARAM>{reinterpret_cast<WPARAM>(bar)}), frame->m_arrTracking) << "once, as it starts";
}

TEST_F(CommandBar, TheIdlePassReleasesAPressedControlAndPassesAHiddenBarBy)
{
    SetButtons({ID_PLAIN, ID_DISABLED});
    // A control left pressed is released by the next idle pass. Control 1, disabled by that pass,
    // shows the pass also updated states.
    bar->GetControl(0)->SetPressed(TRUE);
    bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(0, bar->GetControl(0)->GetPressed()) << "a press the pass finds is over";
    EXPECT_FALSE(bar->GetControl(1)->GetEnabled());

    // With the bar hidden, the pass must change neither the pressed control nor the re-enabled
    // control 1, and must not lay out, though a layout is pending.
    bar->GetControl(0)->SetPressed(TRUE);
    bar->GetControl(1)->SetEnabled(TRUE);
    bar->SetLayoutPending();
    const int nLayouts = bar->m_nLayouts;
    bar->ShowWindow(SW_HIDE);
    bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    bar->ShowWindow(SW_SHOW);
    EXPECT_NE(0, bar->GetControl(0)->GetPressed()) << "a hidden bar is not updated";
    EXPECT_TRUE(bar->GetControl(1)->GetEnabled());
    EXPECT_EQ(nLayouts, bar->m_nLayouts);
    EXPECT_NE(0u, bar->GetPendingFlags() & CXTPCommandBar::kPendingLayout) << "the layout waits for it to show";
    // The press is released by hand, since the hidden pass did not release it.
    bar->GetControl(0)->SetPressed(0);
}

TEST_F(CommandBar, LoadingAMenuAsksTheFrameForANotifiedLayoutAtIdleTime)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_PLAIN, "&Plain");
    // The flags are cleared so the check sees only the ones LoadMenu raises.
    frame->m_nIdleFlags = 0;
    ASSERT_TRUE(bar->LoadMenu(&menu));
    // The one menu entry becomes one control.
    EXPECT_EQ(1, bar->GetControlCount());
    EXPECT_EQ(static_cast<UINT>(CFrameWnd::idleNotify | CFrameWnd::idleLayout), frame->m_nIdleFlags);
    frame->m_nIdleFlags = 0;
}

// Records the controls the bar's separators are drawn before.
class SeparatorTheme : public CXTPTheme1 {
public:
    // Records a control only for separators drawn with bDraw set and for the given bar, then draws
    // as the base theme does, so the bar's look and sizes stay the same.
    explicit SeparatorTheme(CXTPCommandBar* pBar) : m_pBar(pBar) {}
    CXTPCommandBar* m_pBar;
    std::vector<CXTPControl*> m_arrBefore;
    CSize DrawSeparator(CDC* pDC, CXTPCommandBar* pBar, CXTPControl* pControl, BOOL bDraw) override
    {
        if (bDraw && pBar == m_pBar)
            m_arrBefore.push_back(pControl);
        return CXTPTheme1::DrawSeparator(pDC, pBar, pControl, bDraw);
    }
};

TEST_F(CommandBar, AGroupSeparatorStandsOnlyBetweenVisibleControls)
{
    SetButtons({ID_PLAIN, ID_UNHANDLED, ID_CHECKED});
    // The bar paints with this theme until it is reset to nullptr at the end.
    auto* pTheme = new SeparatorTheme(bar);
    bar->SetPaintManager(pTheme);
    // Each case sets every control's hide flag and begin-group flag, and lists the controls a
    // separator must be drawn before.
    const struct {
        DWORD dwHide[3];
        BOOL bGroup[3];
        std::vector<int> before;
    } cases[] = {
        {{0, 0, 0}, {TRUE, FALSE, TRUE}, {2}},                  // none before the first control
        {{xtpHideCustomize, 0, 0}, {FALSE, TRUE, TRUE}, {2}},   // nor before the first one shown
        {{0, xtpHideCustomize, 0}, {FALSE, TRUE, FALSE}, {}},   // a hidden control brings none
    };
    CRect rcBar;
    bar->GetClientRect(&rcBar);
    DibCanvas canvas(rcBar.Width(), rcBar.Height());
    for (const auto& c : cases) {
        std::vector<CXTPControl*> expected;
        for (int i = 0; i < 3; i++) {
            bar->GetControl(i)->SetHideFlags(c.dwHide[i]);
            bar->GetControl(i)->SetBeginGroup(c.bGroup[i]);
        }
        for (int i : c.before)
            expected.push_back(bar->GetControl(i));
        pTheme->m_arrBefore.clear();
        // WM_PRINT draws the client area, separators included, into the off-screen canvas.
        bar->SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(canvas.dc.GetSafeHdc()), PRF_CLIENT);
        EXPECT_EQ(expected, pTheme->m_arrBefore) << &c - cases;
    }
    bar->SetPaintManager(nullptr);
}

TEST_F(CommandBar, HelpHitTestNamesTheCommandUnderThePointElseTheBar)
{
    SetButtons({ID_PLAIN});
    // Control 1 has id -1, making it a control without a command.
    bar->GetControls()->Add(xtpControlButton, -1);
    bar->OnRecalcLayout();
    // 80 pixels right of control 1's centre, where the cases expect no control.
    const CPoint ptEmpty = bar->Centre(1) + CPoint(80, 0);
    // A control with a command gives 0x10000 plus the command, whatever the bar's id. Elsewhere
    // the bar's id decides: 0x50000 plus its low word, or 0 when the id is 0. 0x30000 + 7 has low
    // word 7, which gives 0x50000 + 7.
    const struct {
        CPoint pt;
        int nBarID;
        LRESULT nResult;
    } cases[] = {
        {bar->Centre(0), 100, 0x10000 + ID_PLAIN},
        {bar->Centre(0), 0, 0x10000 + ID_PLAIN},
        {bar->Centre(1), 100, 0x50000 + 100},  // a control without a command: the bar's
        {ptEmpty, 100, 0x50000 + 100},
        {ptEmpty, 0x30000 + 7, 0x50000 + 7},   // the low word of the bar's id
        {ptEmpty, 0, 0},
    };
    for (const auto& c : cases) {
        bar->SetDlgCtrlID(c.nBarID);
        EXPECT_EQ(c.nResult, bar->SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(c.pt.x, c.pt.y)))
            << "at " << c.pt.x << " bar " << c.nBarID;
    }
    // The id is set back to 100.
    bar->SetDlgCtrlID(100);
}

// Counts the clicks that reach it.
class ClickCounter : public CXTPControlButton {
public:
    int m_nClicks = 0;
    // Counts the click and runs nothing else, so no command reaches the frame.
    void OnClick(BOOL /*bKeyboard*/, CPoint /*point*/) override { m_nClicks++; }
};

TEST_F(CommandBar, InCustomizeModeAFixedBarOrControlIgnoresTheClick)
{
    // An empty list leaves the bar with no controls, so the two counters become controls 0 and 1.
    SetButtons({});
    auto* pMovable = new ClickCounter;
    auto* pFixed = new ClickCounter;
    bar->GetControls()->AddControl(pMovable, ID_PLAIN);
    bar->GetControls()->AddControl(pFixed, ID_UNHANDLED);
    // xtpFlagNoMovable marks this control as fixed for customizing.
    pFixed->SetFlags(xtpFlagNoMovable);
    bar->OnRecalcLayout();
    // In customize mode, a customizable bar lets only its movable control take the click, and a
    // bar that is not customizable lets neither take it.
    const struct {
        BOOL bCustomize;
        BOOL bCustomizable;
        int nMovable, nFixed;
    } cases[] = {
        {FALSE, FALSE, 1, 1},  // outside customize mode every control takes it
        {TRUE, TRUE, 1, 0},
        {TRUE, FALSE, 0, 0},
    };
    for (const auto& c : cases) {
        frame->GetCommandBars()->SetCustomizeMode(c.bCustomize);
        bar->SetCustomizable(c.bCustomizable);
        pMovable->m_nClicks = pFixed->m_nClicks = 0;
        // One button-down over each control's centre.
        for (int i = 0; i < 2; i++)
            bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar->Centre(i).x, bar->Centre(i).y));
        EXPECT_EQ(c.nMovable, pMovable->m_nClicks) << "customize " << c.bCustomize << " customizable " << c.bCustomizable;
        EXPECT_EQ(c.nFixed, pFixed->m_nClicks) << "customize " << c.bCustomize << " customizable " << c.bCustomizable;
    }
    // Customize mode is switched off and the bar made customizable again for later tests.
    frame->GetCommandBars()->SetCustomizeMode(FALSE);
    bar->SetCustomizable(TRUE);
}

}  // namespace
