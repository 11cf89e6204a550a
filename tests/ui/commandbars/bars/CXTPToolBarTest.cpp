// The toolbar: buttons from toolbar resources, docked sizes and the expand strip, the floating
// frame with its close square, the border hit test and floating bars following their frame.
#include "CXTPToolBar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "../CommandBarsFixture.h"
#include "CWinApp.h"
#include "CXTPCommandBarsOptions.h"
#include "CXTPControlExpandButton.h"
#include "CXTPImageManager.h"
#include "CXTPHookManager.h"
#include "CXTPPopupBar.h"
#include "CXTPShortcutManager.h"

namespace {

const UINT ID_TWO_BUTTONS = 62450;  // 100, 0, 0, 101 with 16-pixel images
const UINT ID_WIDE_IMAGES = 62451;  // 100, 101 with 24-pixel images
const UINT ID_SHORT_COUNT = 62452;  // promises five ids, holds two

// Feeds raw resource bytes straight to the static reader, so no window or frame is needed. Each
// case pairs the expected return value with the expected id list. Every failing case expects the
// id list to stay empty, so the reader must not leave a partly filled list behind when it rejects
// the data.
TEST(ToolBarResource, CountsAreCheckedAgainstTheBytesThere)
{
    struct Case {
        const char* name;
        std::vector<BYTE> data;
        BOOL bResult;
        std::vector<UINT> ids;
    };
    const Case cases[] = {
        {"two ids", {1, 0, 16, 0, 15, 0, 2, 0, 100, 0, 0x2C, 0x01}, TRUE, {100, 300}},
        {"no ids", {1, 0, 16, 0, 15, 0, 0, 0}, TRUE, {}},
        {"count beyond the data", {1, 0, 16, 0, 15, 0, 3, 0, 100, 0, 101, 0}, FALSE, {}},
        {"half an id short", {1, 0, 16, 0, 15, 0, 2, 0, 100, 0, 101}, FALSE, {}},
        {"header cut", {1, 0, 16, 0, 15, 0, 2}, FALSE, {}},
        {"count 0xFFFF", {1, 0, 16, 0, 15, 0, 0xFF, 0xFF, 1, 0}, FALSE, {}},
    };
    // Each assertion is tagged with the case name, because one loop covers every case and a bare
    // failure would not say which one broke.
    for (const Case& c : cases) {
        std::vector<UINT> ids;
        CSize szBitmap;
        EXPECT_EQ(c.bResult, CXTPToolBar::ReadToolBarResource(c.data.data(), static_cast<DWORD>(c.data.size()), ids,
                                                              szBitmap))
            << c.name;
        EXPECT_EQ(c.ids, ids) << c.name;
        // The bitmap size is compared only when the read succeeds; on failure the test makes no
        // claim about what szBitmap holds.
        if (c.bResult)
            EXPECT_EQ(CSize(16, 15), szBitmap) << c.name;
    }
}

// Bars made through MakeBar are never appended to the frame's collection, so the fixture keeps
// them in m_bars and owns one reference to each. Bars that tests add through frame->Bars() are
// removed by those tests instead.
class ToolBar : public CommandBarsFixture {
protected:
    // Both options are switched on for every test. A test that needs the opposite sets it itself
    // before laying out.
    void SetUp() override
    {
        CommandBarsFixture::SetUp();
        options()->m_bShowExpandButtonAlways = TRUE;
        options()->m_bSyncFloatingBars = TRUE;
    }
    void TearDown() override
    {
        // The bars are released before the base teardown runs, while the frame and its command
        // bars that they point to still exist.
        for (CXTPToolBar* pBar : m_bars)
            pBar->InternalRelease();
        m_bars.clear();
        CommandBarsFixture::TearDown();
    }

    // The options belong to the frame's command bars, so a change made here affects every bar of
    // that frame, including ones made later in the same test.
    static CXTPCommandBarsOptions* options() { return frame->Bars()->GetOptions(); }

    // A toolbar of the frame's command bars at the position, with the resource's buttons.
    CXTPToolBar* MakeBar(XTPBarPosition position, UINT nIDResource = ID_TWO_BUTTONS)
    {
        // SetCommandBars comes first because the later steps use the frame's command bars. EXPECT
        // rather than ASSERT lets a failed position or load still hand back the bar, so it is
        // still released in TearDown.
        auto* pBar = new CXTPToolBar;
        m_bars.push_back(pBar);
        pBar->SetCommandBars(frame->Bars());
        pBar->EnableDocking(63);
        pBar->SetTitle("Standard");
        EXPECT_TRUE(pBar->SetPosition(position));
        EXPECT_TRUE(pBar->LoadToolBar(nIDResource));
        return pBar;
    }

    // Every bar the fixture owns until TearDown releases it.
    std::vector<CXTPToolBar*> m_bars;
};

// The resource lists 100, 0, 0, 101. The two zeros collapse into a single begin-group flag on 101,
// and no separator control is made, so the count is 2. The resource id becomes the bar id, and the
// loaded set is kept as the original controls.
TEST_F(ToolBar, ConsecutiveSeparatorsMakeOneGroupAndTheLoadedSetIsTheOriginal)
{
    CXTPToolBar* pBar = MakeBar(xtpBarTop);
    ASSERT_EQ(2, pBar->GetControlCount());
    EXPECT_EQ(100, pBar->GetControl(0)->GetID());
    EXPECT_FALSE(pBar->GetControl(0)->GetBeginGroup());
    EXPECT_EQ(101, pBar->GetControl(1)->GetID());
    EXPECT_TRUE(pBar->GetControl(1)->GetBeginGroup());
    EXPECT_EQ(ID_TWO_BUTTONS, pBar->GetBarID());
    ASSERT_NE(nullptr, pBar->GetControls()->GetOriginalControls());
    EXPECT_EQ(2, pBar->GetControls()->GetOriginalControls()->GetCount());
}

// Answers the bar's question and keeps it.
class AnsweringApp : public CWinApp {
public:
    explicit AnsweringApp(int nAnswer) : CWinApp("ToolBarTests"), m_nAnswer(nAnswer) {}
    // Records each prompt so a test can count the questions and check their wording. It returns
    // the fixed answer whatever the prompt or box type.
    int DoMessageBox(const char* lpszPrompt, UINT /*nType*/, UINT /*nIDPrompt*/) override
    {
        m_arrPrompts.push_back(lpszPrompt);
        return m_nAnswer;
    }
    int m_nAnswer;
    std::vector<CString> m_arrPrompts;
};

// Both passes run on one bar. Cancel pass: removing index 0 drops 100, so the bar is [101] and
// stays that way. OK pass: removing index 0 now drops 101, leaving the bar empty, and Reset
// refills it with [100, 101]. Each answer must therefore be checked against the state it leaves.
TEST_F(ToolBar, ResetAsksAndOnlyOkPutsBackTheButtonsTheBarWasBuiltWith)
{
    CXTPToolBar* pBar = MakeBar(xtpBarTop);
    for (int nAnswer : {IDCANCEL, IDOK}) {
        pBar->GetControls()->Remove(0);
        // Made inside the loop, so each pass starts with an empty prompt list and exactly one
        // question is expected.
        AnsweringApp app(nAnswer);
        pBar->Reset();
        ASSERT_EQ(1u, app.m_arrPrompts.size()) << nAnswer;
        EXPECT_NE(-1, app.m_arrPrompts[0].Find("'Standard'")) << app.m_arrPrompts[0];
        std::vector<int> ids;
        for (int i = 0; i < pBar->GetControlCount(); i++) {
            // Temporary controls, such as the expand strip, are not part of the button set and are
            // skipped.
            if (!pBar->GetControl(i)->IsTemporary())
                ids.push_back(pBar->GetControl(i)->GetID());
        }
        EXPECT_EQ(nAnswer == IDOK ? std::vector<int>({100, 101}) : std::vector<int>({101}), ids) << nAnswer;
    }
}

// The frame turns ID_DROPDOWN into a popup control with its own command bar, and the id must
// survive that swap.
TEST_F(ToolBar, AButtonTheSiteMakesADropDownKeepsItsId)
{
    CXTPToolBar* pBar = MakeBar(xtpBarTop);
    const UINT ids[] = {100, ID_DROPDOWN};
    ASSERT_TRUE(pBar->SetButtons(ids, 2));
    EXPECT_EQ(xtpControlButton, pBar->GetControl(0)->GetType());
    EXPECT_EQ(xtpControlPopup, pBar->GetControl(1)->GetType());
    EXPECT_EQ(static_cast<int>(ID_DROPDOWN), pBar->GetControl(1)->GetID());
    EXPECT_NE(nullptr, pBar->GetControl(1)->GetCommandBar());
}

// A failed load clears the bar rather than keeping earlier buttons. A successful load in between
// shows that a second failure, for an id with no resource, empties the bar again.
TEST_F(ToolBar, ABrokenOrMissingResourceLeavesTheBarEmpty)
{
    CXTPToolBar* pBar = MakeBar(xtpBarTop);
    EXPECT_FALSE(pBar->LoadToolBar(ID_SHORT_COUNT));
    EXPECT_EQ(0, pBar->GetControlCount());
    EXPECT_TRUE(pBar->LoadToolBar(ID_TWO_BUTTONS));
    EXPECT_FALSE(pBar->LoadToolBar(62459));
    EXPECT_EQ(0, pBar->GetControlCount());
}

// A button is its icon plus 7 pixels each way: 16 gives 23 and 24 gives 31. The images are
// registered in the shared image manager at the icon width, so they can be found by id 100 and
// that width.
TEST_F(ToolBar, OnlyImagesOtherThan16WideSetTheBarsImageSize)
{
    const struct {
        UINT nIDResource;
        CSize szIcons;
        CSize szButton;
    } cases[] = {{ID_TWO_BUTTONS, CSize(16, 16), CSize(23, 23)}, {ID_WIDE_IMAGES, CSize(24, 24), CSize(31, 31)}};
    for (const auto& c : cases) {
        CXTPToolBar* pBar = MakeBar(xtpBarTop, c.nIDResource);
        EXPECT_EQ(c.szIcons, pBar->GetIconSize()) << c.nIDResource;
        EXPECT_EQ(c.szButton, pBar->GetButtonSize()) << c.nIDResource;
        EXPECT_NE(nullptr, frame->Bars()->GetImageManager()->GetImage(100, c.szIcons.cx)) << c.nIDResource;
    }
}

TEST_F(ToolBar, DockedButtonsAre23SquareAndTheExpandStripShowsOnlyWhenNeeded)
{
    CXTPToolBar* pBar = MakeBar(xtpBarTop);
    // The height of 27 is the 23-pixel button plus 2-pixel borders above and below.
    const DWORD dwCommit = LM_HORZ | LM_HORZDOCK | LM_HIDEWRAP | LM_COMMIT;
    // Borders 2, the default theme's gripper 6, two buttons with a group gap between them.
    const int nFull = 8 + 23 + 6 + 23 + 2;

    options()->m_bShowExpandButtonAlways = FALSE;
    EXPECT_EQ(CSize(nFull, 27), pBar->CalcDockingLayout(500, dwCommit));
    // The first button starts after the left border and gripper, at 8, and ends at 31. The second
    // starts after the 6-pixel group gap, at 37, and ends at 60. With the strip not forced and
    // everything fitting, the strip stays hidden.
    EXPECT_EQ(CRect(8, 2, 31, 25), pBar->GetControl(0)->GetRect());
    EXPECT_EQ(CRect(37, 2, 60, 25), pBar->GetControl(1)->GetRect());
    CXTPControl* pExpand = pBar->GetControls()->FindControl(XTP_ID_TOOLBAR_EXPAND);
    ASSERT_NE(nullptr, pExpand);
    EXPECT_FALSE(pExpand->IsVisible());

    // Too short: the second button hides for lack of room and the strip comes.
    EXPECT_EQ(CSize(8 + 23 + 2 + 11, 27), pBar->CalcDockingLayout(40, dwCommit));
    EXPECT_EQ(static_cast<DWORD>(xtpHideWrap), pBar->GetControl(1)->GetHideFlags());
    EXPECT_TRUE(pExpand->IsVisible());
    EXPECT_EQ(CRect(44 - 13, 2, 44 - 2, 25), pExpand->GetRect());

    // Measuring: the full size, and never shorter than one button and the strip.
    EXPECT_EQ(CSize(nFull, 27), pBar->CalcDockingLayout(500, LM_HORZ | LM_HORZDOCK));

    options()->m_bShowExpandButtonAlways = TRUE;
    // When the strip is forced, it adds 11 to the full width (62 + 11 = 73), and nothing is hidden
    // at 500.
    EXPECT_EQ(CSize(nFull + 11, 27), pBar->CalcDockingLayout(500, dwCommit));
    EXPECT_EQ(0u, pBar->GetControl(1)->GetHideFlags());
    EXPECT_TRUE(pExpand->IsVisible());
}

TEST_F(ToolBar, ADockedBarFloatedIsOwnedByTheFrameSoTheFrameNeverCoversIt)
{
    CXTPToolBar* pBar = MakeBar(xtpBarTop);
    ASSERT_TRUE(frame->Bars()->FloatCommandBar(pBar));
    // An owned top-level window always stays above its owner in the z-order, which is why the
    // owner is checked.
    EXPECT_EQ(frame->GetSafeHwnd(), ::GetWindow(pBar->GetSafeHwnd(), GW_OWNER));
}

TEST_F(ToolBar, AFloatingBarHasItsFrameAndCaptionSquares)
{
    CXTPToolBar* pBar = MakeBar(xtpBarFloating);
    const int h = pBar->GetCaptionHeight();
    // Controls take 23 + 6 + 23 = 52 pixels plus a 3-pixel border on each side, 58 in all. The
    // width must also leave room for three caption squares and 6 pixels, whichever is larger.
    // Controls start below the caption and a 4-pixel gap, at y = h + 4.
    CSize sz = pBar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH | LM_COMMIT);
    const int nControls = 23 + 6 + 23;
    EXPECT_EQ(std::max(3 + nControls + 3, 6 + 3 * h), sz.cx);
    EXPECT_EQ(h + 4 + 23 + 3, sz.cy);
    EXPECT_EQ(CRect(3, h + 4, 26, h + 27), pBar->GetControl(0)->GetRect());

    CXTPControl* pClose = pBar->GetControls()->FindControl(XTP_ID_TOOLBAR_HIDE);
    CXTPControl* pExpand = pBar->GetControls()->FindControl(XTP_ID_TOOLBAR_EXPAND);
    ASSERT_NE(nullptr, pClose);
    ASSERT_NE(nullptr, pExpand);
    // The close square sits in the top-right corner inside the 3-pixel border, and the expand
    // square sits directly to its left, both h pixels square.
    EXPECT_EQ(CRect(sz.cx - 3 - h, 3, sz.cx - 3, 3 + h), pClose->GetRect());
    EXPECT_EQ(CRect(sz.cx - 3 - 2 * h, 3, sz.cx - 3 - h, 3 + h), pExpand->GetRect());
    EXPECT_TRUE(pClose->IsVisible());

    // Docked again, the close square hides.
    pBar->CalcDockingLayout(500, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
    EXPECT_FALSE(pClose->IsVisible());
}

TEST_F(ToolBar, AFloatingBarWrapsItsGroupsToTheWidthGiven)
{
    CXTPToolBar* pBar = MakeBar(xtpBarFloating);
    const int h = pBar->GetCaptionHeight();
    // A width of 30 cannot hold both buttons (52 pixels), so 101 starts a second row. That row
    // adds the 6-pixel group gap and another 23, and the asked width is kept as the MRU width.
    CSize sz = pBar->CalcDynamicLayout(30, LM_HORZ | LM_COMMIT);
    EXPECT_EQ(h + 4 + 23 + 6 + 23 + 3, sz.cy);
    EXPECT_TRUE(pBar->GetControl(1)->GetWrap());
    EXPECT_EQ(30, pBar->GetMRUWidth());
    // A height asked for gives the narrowest width that fits it.
    EXPECT_EQ(h + 4 + 23 + 3, pBar->CalcDynamicLayout(h + 4 + 23 + 3, LM_HORZ | LM_LENGTHY).cy);
}

TEST_F(ToolBar, TheResizeBandIsExactlyThreePixelsWide)
{
    CXTPToolBar* pBar = MakeBar(xtpBarFloating);
    // Laying out first gives the floating window its real size before its rect is read.
    pBar->OnRecalcLayout();
    CRect rc;
    pBar->GetWindowRect(&rc);
    // The window rect is in screen coordinates, which is what WM_NCHITTEST takes. The right and
    // bottom edges are exclusive, so right-1 to right-3 form the band and right-4 is client.
    const int y = rc.CenterPoint().y, x = rc.CenterPoint().x;
    const struct {
        CPoint pt;
        LRESULT nHit;
    } cases[] = {
        {{rc.right - 3, y}, HTRIGHT}, {{rc.right - 4, y}, HTCLIENT}, {{rc.left + 2, y}, HTLEFT},
        {{rc.left + 3, y}, HTCLIENT}, {{x, rc.top + 2}, HTTOP},      {{x, rc.top + 3}, HTCLIENT},
        {{x, rc.bottom - 3}, HTBOTTOM}, {{rc.right - 1, rc.bottom - 1}, HTBOTTOM},
    };
    // Failures print the offset from the window's top-left corner, not the screen point.
    for (const auto& c : cases)
        EXPECT_EQ(c.nHit, pBar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(c.pt.x, c.pt.y)))
            << c.pt.x - rc.left << "," << c.pt.y - rc.top;
}

TEST_F(ToolBar, FloatingBarsFollowTheirFramesActivationWhileSynchronised)
{
    CXTPToolBar* pBar = MakeBar(xtpBarFloating);
    pBar->OnRecalcLayout();
    ASSERT_TRUE(pBar->IsWindowVisible());
    // An unowned top-level window, so it can take the foreground away from the frame.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, CWnd::DefaultClassName(), "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CRect(700, 40, 900, 200), nullptr, 0));
    for (BOOL bSync : {TRUE, FALSE}) {
        options()->m_bSyncFloatingBars = bSync;
        other.SetForegroundWindow();
        // Waits for the foreground change because the bar's reaction is tested only once another
        // window is really in front.
        ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == other.GetSafeHwnd(); }));
        pBar->SendMessage(WM_FLOATSTATUS, FS_DEACTIVATE, 0);
        // When synchronised, deactivation hides the bar. When not, the bar stays shown.
        // Reactivation shows it either way, so the second pass starts from a visible bar.
        EXPECT_EQ(!bSync, pBar->IsWindowVisible()) << bSync;
        frame->SetForegroundWindow();
        ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == frame->GetSafeHwnd(); }));
        pBar->SendMessage(WM_FLOATSTATUS, FS_ACTIVATE, 0);
        EXPECT_TRUE(pBar->IsWindowVisible()) << bSync;
    }
    // Asked whether it keeps its caption with the frame's, it says yes.
    EXPECT_NE(0, pBar->SendMessage(WM_FLOATSTATUS, FS_SYNCACTIVE, 0));
    other.DestroyWindow();
}

TEST_F(ToolBar, TheOptionsMenuListsTheHiddenButtonsThenAddOrRemove)
{
    CXTPToolBar* pBar = MakeBar(xtpBarTop);
    // At 40 pixels the second button is hidden by wrapping, which is what the expand menu lists.
    pBar->CalcDockingLayout(40, LM_HORZ | LM_HORZDOCK | LM_HIDEWRAP | LM_COMMIT);
    ASSERT_EQ(static_cast<DWORD>(xtpHideWrap), pBar->GetControl(1)->GetHideFlags());

    for (BOOL bAlways : {TRUE, FALSE}) {
        options()->m_bShowExpandButtonAlways = bAlways;
        CXTPPopupBar* pPopup = CXTPPopupBar::CreatePopupBar(frame->Bars());
        pBar->FillExpandPopup(pPopup);
        // Only 101 is hidden, so it is the first entry, shown and without a group line. The
        // add-or-remove entry comes only when the strip is forced on.
        ASSERT_EQ(bAlways ? 2 : 1, pPopup->GetControlCount()) << bAlways;
        EXPECT_EQ(101, pPopup->GetControl(0)->GetID());
        EXPECT_TRUE(pPopup->GetControl(0)->IsVisible());
        EXPECT_FALSE(pPopup->GetControl(0)->GetBeginGroup());
        if (bAlways) {
            EXPECT_EQ(CString("&Add or Remove Buttons"), pPopup->GetControl(1)->GetCaption());
            CXTPCommandBar* pBars = pPopup->GetControl(1)->GetCommandBar();
            ASSERT_NE(nullptr, pBars);
            ASSERT_EQ(1, pBars->GetControlCount());
            EXPECT_EQ(CString("Standard"), pBars->GetControl(0)->GetCaption());
            EXPECT_FALSE(pBars->GetControl(0)->GetEnabled()) << "the frame is not customizable";
        } else {
            EXPECT_EQ(150, pPopup->GetMRUWidth());
        }
        pPopup->InternalRelease();
    }
}

// Supplies a toolbar, a bar of the wrong kind, when the frame is asked for the options menu's bar.
CXTPToolBar* g_pSuppliedBar = nullptr;
// A WH_CALLWNDPROC hook sees each message sent to a window of this thread before the window
// procedure does. It fills the request structure through its pointer, so the handler finds a bar
// already supplied.
LRESULT CALLBACK SupplyToolBar(int nCode, WPARAM wParam, LPARAM lParam)
{
    const auto* pInfo = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && pInfo->message == WM_CMDBARS_CREATEBAR && g_pSuppliedBar) {
        g_pSuppliedBar->InternalAddRef();  // the reference the request hands over
        reinterpret_cast<XTP_CREATEBAR*>(pInfo->lParam)->pCommandBar = g_pSuppliedBar;
    }
    // Always passes the message on, whatever it is, so other hooks still run.
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

TEST_F(ToolBar, AnOptionsMenuBarOfTheWrongKindFromTheSiteIsLetGo)
{
    CXTPToolBar* pBar = MakeBar(xtpBarTop);
    pBar->CalcDockingLayout(40, LM_HORZ | LM_HORZDOCK | LM_HIDEWRAP | LM_COMMIT);
    CXTPControl* pExpand = pBar->GetControls()->FindControl(XTP_ID_TOOLBAR_EXPAND);
    ASSERT_NE(nullptr, pExpand);
    g_pSuppliedBar = new CXTPToolBar;
    // Hooked only around the opening of the expand popup, so no other message of the test is
    // touched.
    HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, SupplyToolBar, nullptr, ::GetCurrentThreadId());
    const BOOL bOpened = pBar->SetPopuped(pExpand->GetIndex());
    ::UnhookWindowsHookEx(hHook);
    // Leaves tracking mode before checking, so the opened popup is closed again.
    pBar->SetTrackingMode(FALSE);
    EXPECT_TRUE(bOpened);
    // The supplied bar is a plain toolbar, not a popup kind, so the expand control must end up
    // with a popup of its own.
    EXPECT_NE(nullptr, dynamic_cast<CXTPPopupToolBar*>(pExpand->GetCommandBar())) << "a popup of its own instead";
    // The count is back at the test's own reference, which shows the bar let go of the one the
    // hook added.
    EXPECT_EQ(1u, g_pSuppliedBar->GetRefCount()) << "the reference handed over is released";
    g_pSuppliedBar->InternalRelease();
    g_pSuppliedBar = nullptr;
}

TEST_F(ToolBar, TogglesFlipTheUsersHideFlagAndRemovedButtonsComeBackHidden)
{
    CXTPToolBar* pBar = MakeBar(xtpBarTop);
    // Removing 101 and then filling the add-or-remove menu puts 101 back at its original place,
    // hidden by the customise flag, as the next lines check.
    pBar->GetControls()->Remove(1);
    CXTPPopupBar* pPopup = CXTPPopupBar::CreatePopupBar(frame->Bars());
    pBar->FillAddRemovePopup(pPopup);
    ASSERT_EQ(2, pBar->GetControlCount());
    EXPECT_EQ(101, pBar->GetControl(1)->GetID());
    EXPECT_EQ(static_cast<DWORD>(xtpHideCustomize), pBar->GetControl(1)->GetHideFlags());

    // One toggle per button, then Reset.
    ASSERT_EQ(3, pPopup->GetControlCount());
    auto* pToggle = static_cast<CXTPControlToolBarToggle*>(pPopup->GetControl(0));
    EXPECT_EQ(pBar->GetControl(0), pToggle->GetTarget());
    EXPECT_TRUE(pToggle->GetChecked());
    EXPECT_FALSE(pPopup->GetControl(1)->GetChecked()) << "the button that came back hidden";
    EXPECT_EQ(CString("Reset"), pPopup->GetControl(2)->GetCaption());

    // Each Execute flips only the customise hide flag of its target, and the check mark follows
    // it.
    pToggle->Execute();
    EXPECT_EQ(static_cast<DWORD>(xtpHideCustomize), pBar->GetControl(0)->GetHideFlags());
    EXPECT_FALSE(pToggle->GetChecked());
    pToggle->Execute();
    EXPECT_EQ(0u, pBar->GetControl(0)->GetHideFlags());
    EXPECT_TRUE(pToggle->GetChecked());
    pPopup->InternalRelease();

    // A torn-off bar offers no reset.
    pBar->SetTearOff(TRUE);
    pPopup = CXTPPopupBar::CreatePopupBar(frame->Bars());
    pBar->FillAddRemovePopup(pPopup);
    EXPECT_EQ(2, pPopup->GetControlCount());
    pPopup->InternalRelease();
}

TEST_F(ToolBar, TogglesShowTheImageTheirButtonShowsAndNoneForOtherKinds)
{
    CXTPToolBar* pBar = MakeBar(xtpBarTop);
    // With no original set, the menu lists exactly the current three controls plus Reset, giving
    // four.
    pBar->GetControls()->ClearOriginalControls();
    // Both ids have images of the resource: the first button shows the second's, chosen by the user.
    pBar->GetControl(0)->SetCustomIconId(101);
    pBar->GetControls()->Add(xtpControlEdit, 101);
    CXTPPopupBar* pPopup = CXTPPopupBar::CreatePopupBar(frame->Bars());
    pBar->FillAddRemovePopup(pPopup);
    ASSERT_EQ(4, pPopup->GetControlCount());
    // The first button shows image 101 because of its custom icon. Its toggle must carry that
    // image, not the one for its own id 100.
    CXTPImageManagerIcon* pChosen = pBar->GetControl(0)->GetImage(16);
    ASSERT_NE(nullptr, pChosen);
    EXPECT_EQ(pChosen, pPopup->GetControl(0)->GetImage(16)) << "the image the button shows";
    EXPECT_EQ(pBar->GetControl(1)->GetImage(16), pPopup->GetControl(1)->GetImage(16));
    // The edit field added with id 101 gets no image in its toggle, even though an image exists
    // for that id.
    EXPECT_EQ(nullptr, pPopup->GetControl(2)->GetImage(16)) << "a field has no image";
    pPopup->InternalRelease();
}

TEST_F(ToolBar, TipsNameTheControlUnderTheCursorAndItsShortcutWhenAsked)
{
    CXTPToolBar* pBar = MakeBar(xtpBarTop);
    pBar->CalcDockingLayout(500, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
    pBar->GetControl(0)->SetTooltip("Open");
    // Shortcuts come from the key table of the bars' own frame, not from the main window's.
    CFrameWnd mainWindow;  // outlives the application that points to it
    CWinApp app("ToolBarTips");
    app.m_pMainWnd = &mainWindow;
    // The main window maps F2 to the same command, so text taken from the wrong window's table
    // would differ from the expected string.
    ACCEL accelMain = {FVIRTKEY, VK_F2, 100};
    CXTPShortcutManager::SetAccelTable(&mainWindow, &accelMain, 1);
    ACCEL accel = {FVIRTKEY | FCONTROL, 'O', 100};
    CXTPShortcutManager::SetAccelTable(frame, &accel, 1);
    // The expected text is built with the shortcut manager's own formatting, so the test does not
    // depend on how keys are spelled.
    const CString strWithShortcut = "Open (" + XTPShortcutManager()->Format(&accel, nullptr) + ")";
    const CPoint ptOpen = pBar->GetControl(0)->GetRect().CenterPoint();
    const struct {
        const char* name;
        BOOL bScreenTips;
        BOOL bAccelTips;
        BOOL bLocked;
        CPoint pt;
        INT_PTR nResult;
        const char* text;
    } cases[] = {
        {"the tooltip", TRUE, FALSE, FALSE, ptOpen, 100, "Open"},
        {"with its shortcut", TRUE, TRUE, FALSE, ptOpen, 100, strWithShortcut},
        {"tips off", FALSE, FALSE, FALSE, ptOpen, -1, nullptr},
        {"a drag or tear-off under way", TRUE, FALSE, TRUE, ptOpen, -1, nullptr},
        {"the gripper", TRUE, FALSE, FALSE, CPoint(3, 3), -1, nullptr},
    };
    for (const auto& c : cases) {
        options()->m_bToolBarScreenTips = c.bScreenTips;
        options()->m_bToolBarAccelTips = c.bAccelTips;
        if (c.bLocked)
            XTPHookManager()->Lock();
        TOOLINFOA_T ti = {};
        // A hit returns the control id, 100. A miss returns -1, including over the gripper at
        // (3,3).
        EXPECT_EQ(c.nResult, pBar->OnToolHitTest(c.pt, &ti)) << c.name;
        if (c.bLocked)
            XTPHookManager()->Unlock();
        if (!c.text) {
            EXPECT_EQ(nullptr, ti.lpszText) << c.name;
            continue;
        }
        EXPECT_EQ(pBar->GetSafeHwnd(), ti.hwnd) << c.name;
        EXPECT_EQ(CRect(ti.rect), pBar->GetControl(0)->GetRect()) << c.name;
        ASSERT_NE(nullptr, ti.lpszText) << c.name;
        EXPECT_STREQ(c.text, ti.lpszText) << c.name;
        // The text is returned on the heap and freed by the caller with free.
        std::free(ti.lpszText);
    }
    options()->m_bToolBarScreenTips = TRUE;
    options()->m_bToolBarAccelTips = FALSE;

    // Through the thread's tooltip: a move over the button makes it the tool, with its text.
    MSG msg = {};
    msg.hwnd = pBar->GetSafeHwnd();
    msg.message = WM_MOUSEMOVE;
    msg.lParam = MAKELPARAM(ptOpen.x, ptOpen.y);
    msg.pt = ptOpen;
    pBar->ClientToScreen(&msg.pt);
    // A mouse move passed through PreTranslateMessage reaches the thread's tooltip window, which
    // registers the button under it as a tool.
    pBar->PreTranslateMessage(&msg);
    HWND hTip = AfxGetToolTipWindow();
    ASSERT_NE(nullptr, hTip);
    char text[80] = {};
    TTTOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    ti.lpszText = text;
    // Index 0 is the first tool. The text buffer is supplied because TTM_ENUMTOOLSA copies the
    // text into it.
    ASSERT_TRUE(::SendMessageA(hTip, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&ti)));
    EXPECT_EQ(pBar->GetSafeHwnd(), ti.hwnd);
    EXPECT_EQ(100u, ti.uId);
    EXPECT_STREQ("Open", text);
    // Both are cleared so that neither the frame's key table nor a pointer to this local window is
    // left after the test.
    CXTPShortcutManager::SetAccelTable(frame, nullptr, 0);
    app.m_pMainWnd = nullptr;
}

TEST_F(ToolBar, PrintPreviewHidesTheShownBarsAndBringsThemBack)
{
    // Added through the frame's collection, so print preview finds them, and they are removed by
    // hand at the end.
    CXTPToolBar* pDocked = frame->Bars()->Add("Docked", xtpBarTop);
    CXTPToolBar* pFloating = frame->Bars()->Add("Floating", xtpBarFloating);
    CXTPToolBar* pHidden = frame->Bars()->Add("Hidden", xtpBarFloating);
    ASSERT_TRUE(pDocked && pFloating && pHidden);
    pFloating->OnRecalcLayout();
    pHidden->SetVisible(FALSE);
    CPrintPreviewState state;
    // Preview hides every bar. Leaving it shows again only the bars that were shown before, so the
    // hidden one stays hidden.
    frame->OnSetPreviewMode(TRUE, &state);
    for (CXTPToolBar* pBar : {pDocked, pFloating, pHidden})
        EXPECT_FALSE(pBar->IsWindowVisible()) << pBar->GetTitle();
    frame->OnSetPreviewMode(FALSE, &state);
    EXPECT_TRUE(pDocked->IsWindowVisible());
    EXPECT_TRUE(pFloating->IsWindowVisible());
    EXPECT_FALSE(pHidden->IsWindowVisible()) << "hidden before, hidden after";
    for (CXTPToolBar* pBar : {pDocked, pFloating, pHidden})
        frame->Bars()->Remove(pBar);
}

}  // namespace

namespace {

// A toolbar that says when it is freed.
class WatchedToolBar : public CXTPToolBar {
public:
    explicit WatchedToolBar(bool* pbFreed) : m_pbFreed(pbFreed) {}
    // Sets the caller's flag when the bar is destroyed. The flag must outlive the bar.
    ~WatchedToolBar() override { *m_pbFreed = true; }

private:
    bool* m_pbFreed;
};

TEST_F(ToolBar, ATornOffBarClosedByItsOwnButtonIsFreedOnlyAfterTheClick)
{
    for (BOOL bTearOff : {TRUE, FALSE}) {
        bool bFreed = false;
        auto* pBar = new WatchedToolBar(&bFreed);
        pBar->SetCommandBars(frame->Bars());
        pBar->EnableDocking(63);
        ASSERT_TRUE(pBar->SetPosition(xtpBarFloating));
        ASSERT_TRUE(pBar->LoadToolBar(ID_TWO_BUTTONS));
        pBar->SetTearOff(bTearOff);
        // Appended to the frame's collection, which then owns the only reference: removing it
        // frees the bar.
        frame->Bars()->Append(pBar);
        const int nCount = frame->Bars()->GetCount();
        pBar->OnRecalcLayout();
        CXTPControl* pClose = pBar->GetControls()->FindControl(XTP_ID_TOOLBAR_HIDE);
        ASSERT_NE(nullptr, pClose);

        // Clicking close hides the bar at once, but must not free it inside its own click. A
        // torn-off bar also leaves the collection straight away.
        pClose->Execute();
        EXPECT_FALSE(bFreed) << bTearOff;
        EXPECT_FALSE(pBar->IsWindowVisible()) << bTearOff;
        EXPECT_EQ(bTearOff ? nCount - 1 : nCount, frame->Bars()->GetCount()) << bTearOff;
        if (bTearOff) {
            // A torn-off bar is freed later, from the message loop.
            EXPECT_TRUE(PumpUntil([&] { return bFreed; }));
        } else {
            // A bar that is not torn off stays alive through pumping and is freed only by removing
            // it from the collection.
            PumpFor(20);
            EXPECT_FALSE(bFreed);
            frame->Bars()->Remove(pBar);
            EXPECT_TRUE(bFreed);
        }
    }
}

}  // namespace

namespace {

TEST_F(ToolBar, TheToolbarsMenuListsTheCloseableToolbarsAndTogglesThem)
{
    CXTPToolBar* pFormat = frame->Bars()->Add("Format", xtpBarFloating);
    ASSERT_NE(nullptr, pFormat);
    // The new bar is last in the collection, and its index is what the menu item carries as its
    // tag.
    const int nIndex = frame->Bars()->GetCount() - 1;
    for (BOOL bVisible : {TRUE, FALSE}) {
        // A fresh menu on each pass, so its check mark reflects the current visibility. Executing
        // the item flips that visibility.
        CXTPPopupBar* pPopup = frame->Bars()->GetToolbarsPopup();
        ASSERT_EQ(1, pPopup->GetControlCount()) << "the test bar is not closeable";
        CXTPControl* pItem = pPopup->GetControl(0);
        EXPECT_EQ(CString("Format"), pItem->GetCaption());
        EXPECT_EQ(static_cast<DWORD_PTR>(nIndex), pItem->GetTag());
        EXPECT_EQ(bVisible, pItem->GetChecked() != 0);
        pItem->Execute();
        EXPECT_EQ(!bVisible, pFormat->IsVisible());
        pPopup->InternalRelease();
    }
    frame->Bars()->Remove(pFormat);
}

}  // namespace
