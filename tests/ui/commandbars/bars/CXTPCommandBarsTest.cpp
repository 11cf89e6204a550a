// The command bars of a frame: the bar list, command usage, the document template of an MDI frame.
#include "CXTPCommandBars.h"

#include <gtest/gtest.h>

#include "../CommandBarsFixture.h"
#include "../MDIFrameFixture.h"
#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"
#include "CXTPCommandBarsOptions.h"

namespace {

TEST(CommandBars, BarsAreFoundByIndexAndNonZeroId)
{
    TestCommandBars bars;
    auto* pFirst = new CXTPCommandBar;
    auto* pSecond = new CXTPCommandBar;
    pSecond->SetBarID(0);
    pFirst->SetBarID(5);
    // pSecond goes in first with id 0, so index 0 holds it, while the bar with id 5 can be found
    // only through GetToolBar.
    bars.Append(pSecond);
    bars.Append(pFirst);
    EXPECT_EQ(pSecond, bars.GetAt(0));
    // Indexes outside 0 to count-1, below and above, give null rather than a bar.
    EXPECT_EQ(nullptr, bars.GetAt(-1));
    EXPECT_EQ(nullptr, bars.GetAt(bars.GetCount()));
    EXPECT_EQ(pFirst, bars.GetToolBar(5));
    EXPECT_EQ(nullptr, bars.GetToolBar(0)) << "id 0 names no bar";
    // Appending ties the bar back to this list, as the bar itself reports.
    EXPECT_EQ(&bars, pFirst->GetCommandBars());
}

TEST(CommandBars, AHiddenCommandShowsOnceUsed)
{
    TestCommandBars bars;
    // Hidden commands are keyed by id in the options map, and TRUE hides a command until it is
    // used.
    bars.GetOptions()->m_mapHiddenCommands.SetAt(300, TRUE);
    EXPECT_TRUE(bars.IsCommandHidden(300));
    EXPECT_FALSE(bars.IsCommandHidden(301));
    // Using a command that was never hidden leaves the used map empty.
    bars.SetCommandUsed(301);
    EXPECT_EQ(0, bars.GetOptions()->m_mapUsedCommands.GetCount()) << "only hidden commands are recorded";
    // The command is used twice, but the used map keys on the id, so it still counts once.
    bars.SetCommandUsed(300);
    bars.SetCommandUsed(300);
    EXPECT_FALSE(bars.IsCommandHidden(300));
    EXPECT_EQ(1, bars.GetOptions()->m_mapUsedCommands.GetCount());
    // Resetting usage drops the used record, so the command is hidden again.
    bars.ResetUsageData();
    EXPECT_TRUE(bars.IsCommandHidden(300));

    CXTPControls controls;
    // A control is judged by its command id, so the control for 300 is hidden and the one for 301
    // is not.
    EXPECT_TRUE(bars.IsControlHidden(controls.Add(xtpControlButton, 300)));
    EXPECT_FALSE(bars.IsControlHidden(controls.Add(xtpControlButton, 301)));
}

TEST(CommandBars, CustomizeModeTravelsToTheBarsAndTheirControls)
{
    TestCommandBars bars;
    auto* pBar = new CXTPCommandBar;
    bars.Append(pBar);
    CXTPControl* pControl = pBar->GetControls()->Add(xtpControlButton, 1);
    EXPECT_FALSE(pControl->IsCustomizeMode());
    // Customize mode reaches the control through its bar, and it marks the options dirty.
    bars.SetCustomizeMode(TRUE);
    EXPECT_TRUE(pControl->IsCustomizeMode());
    EXPECT_TRUE(bars.GetOptions()->m_bDirty);
    bars.SetDragControl(pControl);
    EXPECT_EQ(pControl, bars.GetDragControl());
    // Removing the control from its bar drops the bar's reference. The drag control still holds
    // one, so the control stays alive until the drag control is cleared at the end.
    pBar->GetControls()->Remove(pControl);
    EXPECT_EQ(1u, pControl->GetRefCount()) << "the drag control keeps its reference";
    bars.SetDragControl(nullptr);
}

TEST(CommandBars, ACloneCopiesTheBarWithADuplicateOfItsControls)
{
    TestCommandBars bars;
    auto* pBar = new TestBar;
    bars.Append(pBar);
    pBar->SetTitle("Standard");
    pBar->SetBarID(7);
    // SetFlags adds the first mask and removes the second: 0x400 | 3 is 0x403, and less 2 that
    // gives the 0x401 the clone must carry.
    pBar->SetFlags(0x400 | 3, 2);
    pBar->SetBarStyle(CBRS_GRIPPER | 0x1000);
    pBar->SetBarType(xtpBarTypeMenuBar);
    pBar->SetBarPosition(xtpBarRight);
    pBar->SetCustomizable(FALSE);
    pBar->SetMRUWidth(120);
    pBar->SetIconSize(CSize(24, 20));
    pBar->SetButtonSize(CSize(31, 27));
    pBar->GetControls()->Add(xtpControlButton, 1)->SetCaption("One");
    // The last argument makes this button temporary, so the clone must leave it out.
    pBar->GetControls()->Add(xtpControlButton, 2, "", -1, TRUE);

    // Clone(TRUE) copies the bar's settings and duplicates each control that is not temporary. The
    // test owns the clone and releases it at the end.
    CXTPCommandBar* pClone = pBar->Clone(TRUE);
    EXPECT_STREQ("Standard", pClone->GetTitle());
    EXPECT_EQ(7u, pClone->GetBarID());
    EXPECT_EQ(0x401u, pClone->GetFlags());
    EXPECT_EQ(static_cast<DWORD>(CBRS_GRIPPER | 0x1000), pClone->GetBarStyle()) << "the gripper goes with the copy";
    EXPECT_EQ(xtpBarTypeMenuBar, pClone->GetType());
    EXPECT_EQ(xtpBarRight, pClone->GetPosition());
    EXPECT_FALSE(pClone->IsCustomizable());
    EXPECT_EQ(120, pClone->GetMRUWidth());
    EXPECT_EQ(CSize(24, 20), pClone->GetIconSize());
    EXPECT_EQ(CSize(31, 27), pClone->GetButtonSize());
    EXPECT_EQ(&bars, pClone->GetCommandBars());
    ASSERT_EQ(1, pClone->GetControlCount()) << "temporary controls are not copied";
    // The copied control is a separate object that compares equal to the original and has the
    // clone as its parent.
    EXPECT_NE(pBar->GetControl(0), pClone->GetControl(0));
    EXPECT_TRUE(pClone->GetControl(0)->Compare(pBar->GetControl(0)));
    EXPECT_EQ(pClone, pClone->GetControl(0)->GetParent());
    pClone->InternalRelease();
}

TEST(CommandBars, TheDocumentTemplateValueFollowsTheActiveMDIChild)
{
    // A real MDI frame is needed here, because command bars without one report 0.
    auto* pFrame = new LayoutMDIFrame;
    ASSERT_TRUE(pFrame->Create(nullptr, "MDI", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    ASSERT_TRUE(pFrame->InitCommandBars());
    TestCommandBars plain;
    EXPECT_EQ(0u, plain.GetActiveDocTemplate()) << "no MDI frame";
    EXPECT_EQ(0u, pFrame->GetCommandBars()->GetActiveDocTemplate()) << "no child: the default menu";

    auto* pChild = new CMDIChildWnd;
    ASSERT_TRUE(pChild->Create(nullptr, "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 80), pFrame));
    // Activating the child makes it the MDI child the frame's command bars look at.
    pChild->MDIActivate();
    HMENU hMenu = ::CreateMenu();
    // With no document attached, the value is the child's shared menu handle, narrowed to UINT.
    pChild->m_hMenuShared = hMenu;
    EXPECT_EQ(static_cast<UINT>(reinterpret_cast<UINT_PTR>(hMenu)), pFrame->GetCommandBars()->GetActiveDocTemplate())
        << "a child without a document: its shared menu";
    // The child's shared menu is cleared before the menu is destroyed, so the child is left with
    // no handle to a destroyed menu.
    pChild->m_hMenuShared = nullptr;
    ::DestroyMenu(hMenu);
    pFrame->DestroyWindow();
}

// A frame that offers the customize command.
class CustomizableFrame : public CFrameWnd {
public:
    // The handler does nothing, because only its entry in the message map matters.
    void OnCustomize() {}
    DECLARE_MESSAGE_MAP()
};

// Routing command 35001 to OnCustomize is what makes a site with this frame count as customizable.
BEGIN_MESSAGE_MAP(CustomizableFrame, CFrameWnd)
    ON_COMMAND(35001, OnCustomize)
END_MESSAGE_MAP()

TEST(CommandBars, TheAltReleaseThatEndsAnAltDragOpensNoMenu)
{
    TestCommandBars bars;
    // An Alt release, and a key pressed with Alt down. Bit 29 of lParam is the context bit Windows
    // sets while Alt is held.
    MSG altUp = {nullptr, WM_SYSKEYUP, VK_MENU, 0, 0, {0, 0}};
    MSG keyDown = {nullptr, WM_SYSKEYDOWN, 'F', 1 << 29, 0, {0, 0}};
    // FALSE means the message is not consumed and goes on to the frame.
    EXPECT_FALSE(bars.PreTranslateFrameMessage(&altUp)) << "Alt alone goes on to open the menus";
    // SkipAltRelease arms a one-shot skip: the next Alt release is swallowed, and the one after it
    // is not.
    bars.SkipAltRelease();
    EXPECT_TRUE(bars.PreTranslateFrameMessage(&altUp));
    EXPECT_FALSE(bars.PreTranslateFrameMessage(&altUp)) << "only once";
    bars.SkipAltRelease();
    // Any other key between arming the skip and the release disarms it.
    bars.PreTranslateFrameMessage(&keyDown);
    EXPECT_FALSE(bars.PreTranslateFrameMessage(&altUp)) << "after another key the release is Alt's own again";
}

TEST(CommandBars, TheSiteIsCustomizableWhenItHandlesTheCustomizeCommand)
{
    auto* pPlain = new CFrameWnd;
    auto* pCustomizable = new CustomizableFrame;
    ASSERT_TRUE(pPlain->Create(nullptr, "Plain", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
    ASSERT_TRUE(pCustomizable->Create(nullptr, "Customizable", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
    TestCommandBars bars;
    // The site is the frame that is checked for a customize handler, and a plain frame has none.
    bars.SetSite(pPlain);
    EXPECT_FALSE(bars.IsCustomizable());
    bars.SetSite(pCustomizable);
    EXPECT_TRUE(bars.IsCustomizable());
    EXPECT_EQ(pCustomizable, bars.GetSite());
    pPlain->DestroyWindow();
    pCustomizable->DestroyWindow();
}

TEST(CommandBars, TheToolbarsMenuOffersCustomizingOnlyBelowAListedBar)
{
    auto* pFrame = new CustomizableFrame;
    ASSERT_TRUE(pFrame->Create(nullptr, "Customizable", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
    {
        TestCommandBars bars;
        bars.SetSite(pFrame);
        // Each call builds a new popup that the caller must release, hence InternalRelease after
        // each use.
        CXTPPopupBar* pPopup = bars.GetToolbarsPopup();
        EXPECT_EQ(0, pPopup->GetControlCount()) << "no bar listed: the menu stays empty";
        pPopup->InternalRelease();
        // With one bar listed, the popup holds that bar's entry and then the customize command,
        // which starts a new group.
        ASSERT_NE(nullptr, bars.Add("Format", xtpBarFloating));
        pPopup = bars.GetToolbarsPopup();
        ASSERT_EQ(2, pPopup->GetControlCount());
        EXPECT_EQ(35001, pPopup->GetControl(1)->GetID());
        EXPECT_TRUE(pPopup->GetControl(1)->GetBeginGroup());
        pPopup->InternalRelease();
    }
    // The command bars live in the inner block, so they are destroyed before their site window.
    pFrame->DestroyWindow();
}

}  // namespace
