// The popup control: its popup bar's references and copies, split buttons' arrow parts on
// toolbars and in menus, closing an open drop-down by its button.
#include "CXTPControlPopup.h"

#include <gtest/gtest.h>

#include "CXTPHookManager.h"
#include "CXTPPopupBar.h"
#include "CXTPShadowManager.h"
#include "CXTPTheme1.h"
#include "../CommandBarsFixture.h"

namespace {

TEST(ControlPopupBar, SetCommandBarHoldsOneReferenceEvenForTheSameBar)
{
    CXTPPopupBar* pBar = CXTPPopupBar::CreatePopupBar(nullptr);
    auto* pControl = CXTPControlPopup::CreateControlPopup(xtpControlPopup);
    pControl->SetCommandBar(pBar);
    // The creator's reference plus the control's gives a count of 2.
    EXPECT_EQ(2u, pBar->GetRefCount());
    // Setting the same bar again must leave the count at 2. Letting go of the old bar before
    // taking the new one would free a bar that is both.
    pControl->SetCommandBar(pBar);
    EXPECT_EQ(2u, pBar->GetRefCount()) << "setting the held bar again must not free it";
    // Releasing the control drops its reference and leaves only the creator's.
    pControl->InternalRelease();
    EXPECT_EQ(1u, pBar->GetRefCount());
    pBar->InternalRelease();
}

TEST(ControlPopupBar, ACopySharesThePopupBarARecursiveCopyHasItsOwn)
{
    CXTPControls controls;
    auto* pSource = static_cast<CXTPControlPopup*>(controls.Add(xtpControlSplitButtonPopup, 100));
    pSource->GetCommandBar()->GetControls()->Add(xtpControlButton, 101);
    CXTPCommandBar* pBar = pSource->GetCommandBar();
    // Later counts are checked against this value, so whatever Add and the setup hold is not
    // assumed.
    const DWORD dwRefs = pBar->GetRefCount();

    // Clone(FALSE) points the copy at the same popup bar and adds one reference to it.
    CXTPControl* pShared = pSource->Clone(FALSE);
    EXPECT_EQ(xtpControlSplitButtonPopup, pShared->GetType());
    EXPECT_EQ(pBar, pShared->GetCommandBar());
    EXPECT_EQ(dwRefs + 1, pBar->GetRefCount());

    auto* pSourceBar = static_cast<CXTPPopupBar*>(pBar);
    // These settings are set just before the recursive clone, so the copied bar is shown to carry
    // them over.
    pSourceBar->SetTearOffPopup("Tools", 700, TRUE, 250);
    pSourceBar->SetShowShadow(FALSE);
    CXTPControl* pOwn = pSource->Clone(TRUE);
    ASSERT_NE(nullptr, pOwn->GetCommandBar());
    auto* pOwnBar = static_cast<CXTPPopupBar*>(pOwn->GetCommandBar());
    EXPECT_TRUE(pOwnBar->IsTearOffPopup());
    EXPECT_STREQ("Tools", pOwnBar->GetTearOffCaption());
    EXPECT_EQ(700u, pOwnBar->GetTearOffID());
    EXPECT_EQ(250, pOwnBar->GetTearOffWidth());
    EXPECT_FALSE(pOwnBar->IsShowShadow()) << "a copied popup keeps its own settings";
    EXPECT_NE(pBar, pOwn->GetCommandBar());
    // The new bar's only reference is the copy's.
    EXPECT_EQ(1u, pOwn->GetCommandBar()->GetRefCount());
    EXPECT_EQ(101, pOwn->GetCommandBar()->GetControl(0)->GetID());
    // Compare looks into the submenus. The copies are equal until item 102 is added to the copy's
    // submenu.
    EXPECT_TRUE(pOwn->Compare(pSource));
    pOwn->GetCommandBar()->GetControls()->Add(xtpControlButton, 102);
    EXPECT_FALSE(pOwn->Compare(pSource)) << "submenus that differ make the controls differ";

    pShared->InternalRelease();
    pOwn->InternalRelease();
    // Of the two copies, only the shared one held a reference on pBar, so releasing both brings
    // the count back to dwRefs.
    EXPECT_EQ(dwRefs, pBar->GetRefCount());
}

using ControlPopup = CommandBarsFixture;

// A split button on the fixture's bar whose popup holds one command.
CXTPControlPopup* AddSplitButton(CXTPCommandBar* pBar, int nId)
{
    auto* pControl = static_cast<CXTPControlPopup*>(pBar->GetControls()->Add(xtpControlSplitButtonPopup, nId));
    pControl->SetCaption("Split");
    // The command inside makes the popup non-empty, so it can open.
    pControl->GetCommandBar()->GetControls()->Add(xtpControlButton, ID_UNHANDLED)->SetCaption("Item");
    return pControl;
}

TEST_F(ControlPopup, OnAToolbarTheRightmost11PixelsOfASplitButtonDropItsMenu)
{
    struct Case {
        int nFromRight;
        BOOL bOpens;
    };
    // The boundary lies between 11 and 12 pixels from the right edge. Clicks at 1 and 11 open the
    // menu and run nothing; clicks at 12 and 30 run the command and open nothing.
    const Case cases[] = {{1, TRUE}, {11, TRUE}, {12, FALSE}, {30, FALSE}};
    for (const Case& c : cases) {
        // Each case rebuilds the bar from empty, so no popup state from the case before carries
        // over.
        bar->GetControls()->RemoveAll();
        CXTPControlPopup* pControl = AddSplitButton(bar, ID_PLAIN);
        bar->OnRecalcLayout();
        bar->UpdateWindow();
        frame->m_arrCommands.clear();
        CRect rc = pControl->GetRect();
        CPoint pt(rc.right - c.nFromRight, rc.CenterPoint().y);
        bar->ClientToScreen(&pt);
        ASSERT_TRUE(ClickAt(pt)) << c.nFromRight;
        if (c.bOpens) {
            EXPECT_TRUE(PumpUntil([&] { return pControl->GetPopuped() != FALSE; })) << c.nFromRight;
            EXPECT_TRUE(frame->m_arrCommands.empty()) << c.nFromRight;
        } else {
            EXPECT_TRUE(PumpUntil([] { return !frame->m_arrCommands.empty(); })) << c.nFromRight;
            EXPECT_FALSE(pControl->GetPopuped()) << c.nFromRight;
        }
        // Tracking is cancelled after each case, so the next click starts with no menu open.
        XTPHookManager()->CancelTracking();
        bar->SetTrackingMode(FALSE);
    }
}

TEST_F(ControlPopup, InAMenuTheArrowPartOfASplitButtonIs20PixelsAndDoesNotExecute)
{
    CXTPPopupBar* pPopup = CXTPPopupBar::CreatePopupBar(frame->GetCommandBars());
    CXTPControlPopup* pControl = AddSplitButton(pPopup, ID_PLAIN);
    ASSERT_TRUE(pPopup->Popup(300, 150, nullptr));
    const CRect rc = pControl->GetRect();
    // With a width above 40, a point 21 pixels in from the right is still inside the button, in
    // its command part.
    ASSERT_GT(rc.Width(), 40);
    struct Case {
        int nFromRight;
        BOOL bExecutes;
    };
    // In a menu the arrow part is the rightmost 20 pixels. Points 20 and 5 from the edge run
    // nothing; a point 21 from the edge runs ID_PLAIN.
    const Case cases[] = {{20, FALSE}, {5, FALSE}, {21, TRUE}};
    for (const Case& c : cases) {
        frame->m_arrCommands.clear();
        const CPoint pt(rc.right - c.nFromRight, rc.CenterPoint().y);
        // The press alone never runs a command; the command runs only on OnLButtonUp in the
        // command part.
        pControl->OnClick(FALSE, pt);
        EXPECT_TRUE(frame->m_arrCommands.empty()) << c.nFromRight << ": the press runs nothing";
        pControl->OnLButtonUp(pt);
        EXPECT_EQ(c.bExecutes ? std::vector<UINT>{ID_PLAIN} : std::vector<UINT>{}, frame->m_arrCommands)
            << c.nFromRight << " on release";
        // Running the command may close the popup, so it is opened again for the next case.
        if (!pPopup->GetSafeHwnd())
            ASSERT_TRUE(pPopup->Popup(300, 150, nullptr));
    }
    pPopup->SetTrackingMode(FALSE);
    pPopup->InternalRelease();
}

TEST_F(ControlPopup, ClickingAnOpenDropDownButtonClosesItsMenu)
{
    auto* pControl = static_cast<CXTPControlPopup*>(bar->GetControls()->Add(xtpControlButtonPopup, ID_PLAIN));
    pControl->SetCaption("Drop");
    pControl->GetCommandBar()->GetControls()->Add(xtpControlButton, ID_UNHANDLED);
    bar->OnRecalcLayout();
    pControl->OnClick(FALSE, pControl->GetRect().CenterPoint());
    ASSERT_TRUE(pControl->GetPopuped());
    EXPECT_TRUE(pControl->GetCommandBar()->IsVisible());
    // A second click on the button whose menu is open closes it. The popup window is destroyed and
    // the bar leaves tracking mode.
    pControl->OnClick(FALSE, pControl->GetRect().CenterPoint());
    EXPECT_FALSE(pControl->GetPopuped());
    EXPECT_FALSE(pControl->GetCommandBar()->GetSafeHwnd());
    EXPECT_EQ(0, bar->GetTrackingMode());
}

TEST_F(ControlPopup, AnOpenPopupClosesWhenItsControlGoesOrItsWindowIsDestroyed)
{
    auto* pControl = static_cast<CXTPControlPopup*>(bar->GetControls()->Add(xtpControlPopup, 0));
    pControl->GetCommandBar()->GetControls()->Add(xtpControlButton, ID_PLAIN);
    CXTPCommandBar* pPopup = pControl->GetCommandBar();
    // The extra reference keeps the popup bar alive after Remove lets go of the control, so its
    // state can still be checked.
    pPopup->InternalAddRef();
    bar->OnRecalcLayout();
    ASSERT_TRUE(bar->SetPopuped(0));
    // Removing the control must close its open popup: tracking ends, the window goes, the back
    // link becomes null and the hook manager stops tracking it.
    bar->GetControls()->Remove(pControl);
    EXPECT_EQ(0, pPopup->GetTrackingMode());
    EXPECT_FALSE(pPopup->GetSafeHwnd());
    EXPECT_EQ(nullptr, static_cast<CXTPPopupBar*>(pPopup)->GetControlPopup());
    EXPECT_EQ(0, XTPHookManager()->IsTracked(pPopup));
    pPopup->InternalRelease();

    pControl = static_cast<CXTPControlPopup*>(bar->GetControls()->Add(xtpControlPopup, 0));
    pControl->GetCommandBar()->GetControls()->Add(xtpControlButton, ID_PLAIN);
    bar->OnRecalcLayout();
    ASSERT_TRUE(bar->SetPopuped(0));
    ::DestroyWindow(pControl->GetCommandBar()->GetSafeHwnd());
    EXPECT_FALSE(pControl->GetCommandBar()->GetSafeHwnd());
    EXPECT_FALSE(pControl->GetPopuped());
    EXPECT_EQ(-1, bar->GetPopupedIndex());
    bar->SetTrackingMode(FALSE);
    EXPECT_EQ(0, XTPHookManager()->GetTrackedCount());
}

TEST_F(ControlPopup, DraggingAPopupOverItselfOrItsOwnSubmenuOpensNothing)
{
    auto* pDragged = static_cast<CXTPControlPopup*>(bar->GetControls()->Add(xtpControlPopup, 0));
    auto* pInner = static_cast<CXTPControlPopup*>(pDragged->GetCommandBar()->GetControls()->Add(xtpControlPopup, 0));
    pInner->GetCommandBar()->GetControls()->Add(xtpControlButton, ID_PLAIN);
    auto* pOther = static_cast<CXTPControlPopup*>(bar->GetControls()->Add(xtpControlPopup, 0));
    pOther->GetCommandBar()->GetControls()->Add(xtpControlButton, ID_PLAIN);
    bar->OnRecalcLayout();
    CXTPCommandBars* pCommandBars = frame->GetCommandBars();
    pCommandBars->SetCustomizeMode(TRUE);

    // The drag targets are checked in turn. Over the dragged control itself nothing opens, and
    // over the popup inside its own submenu nothing opens either. Over another popup, its submenu
    // opens so the drop can land there.
    pDragged->OnCustomizeDragOver(pDragged);
    EXPECT_EQ(-1, bar->GetPopupedIndex()) << "over itself";
    pInner->OnCustomizeDragOver(pDragged);
    EXPECT_FALSE(pInner->GetPopuped()) << "over its own submenu's item";
    pOther->OnCustomizeDragOver(pDragged);
    EXPECT_TRUE(pOther->GetPopuped()) << "over another popup: its submenu opens for the drop";

    // pDragged holds pInner, so dragging pInner over pDragged must not open the submenu that
    // contains it.
    pDragged->OnCustomizeDragOver(pInner);
    EXPECT_EQ(-1, bar->GetPopupedIndex()) << "over the popup that holds it";

    bar->SetTrackingMode(FALSE);
    pCommandBars->SetCustomizeMode(FALSE);
}

TEST_F(ControlPopup, HoveringOpensInMenuModeOnlyAndLeavingTheControlClosesIt)
{
    auto* pControl = static_cast<CXTPControlPopup*>(bar->GetControls()->Add(xtpControlPopup, 0));
    pControl->SetCaption("Menu");
    pControl->GetCommandBar()->GetControls()->Add(xtpControlButton, ID_PLAIN);
    bar->OnRecalcLayout();
    pControl->OnMouseHover();
    // Hovering does nothing while the bar is not tracking.
    EXPECT_FALSE(pControl->GetPopuped()) << "a bar that does not track menus";
    // Once SetTrackingMode(2, FALSE) has been called, hovering opens the menu.
    bar->SetTrackingMode(2, FALSE);
    pControl->OnMouseHover();
    ASSERT_TRUE(pControl->GetPopuped());
    // Losing selection closes the open popup, and the bar's popuped index goes back to -1.
    pControl->OnSetSelected(FALSE);
    EXPECT_FALSE(pControl->GetPopuped());
    EXPECT_EQ(-1, bar->GetPopupedIndex());
    bar->SetTrackingMode(FALSE);
}

TEST_F(ControlPopup, ADoubleClickOpensTheMenuAndRunsItsDefaultItem)
{
    auto* pControl = static_cast<CXTPControlPopup*>(bar->GetControls()->Add(xtpControlButtonPopup, ID_UNHANDLED));
    pControl->SetCaption("Drop");
    CXTPControls* pItems = pControl->GetCommandBar()->GetControls();
    pItems->Add(xtpControlButton, ID_UNHANDLED)->SetCaption("First");
    CXTPControl* pDefault = pItems->Add(xtpControlButton, ID_PLAIN);
    pDefault->SetCaption("Default");
    pDefault->SetDefaultItem(TRUE);
    bar->OnRecalcLayout();
    frame->m_arrCommands.clear();
    // The double-click opens the menu and runs the default item, ID_PLAIN, not the first item.
    // PumpUntil waits for the command to arrive.
    EXPECT_TRUE(pControl->OnLButtonDblClk(pControl->GetRect().CenterPoint()));
    EXPECT_TRUE(PumpUntil([] { return !frame->m_arrCommands.empty(); }));
    EXPECT_EQ(std::vector<UINT>{ID_PLAIN}, frame->m_arrCommands);
    XTPHookManager()->CancelTracking();
    bar->SetTrackingMode(FALSE);
}

// The shadows owned by the popup bar, which are those of the control that opened it.
size_t ShadowsOf(CXTPCommandBar* pPopup)
{
    size_t nCount = 0;
    for (CXTPShadowWnd* pShadow : XTPShadowManager()->GetShadows())
        nCount += pShadow->GetOwnerWnd() == pPopup;
    return nCount;
}

TEST_F(ControlPopup, ADropDownOnAToolbarCastsItsShadowASubmenuEntryNone)
{
    // The shadow query of this theme is on; the base paint manager's is off.
    class ShadowTheme : public CXTPTheme1 {
    public:
        BOOL IsFlatToolBar() override { return TRUE; }
    };
    auto* pDrop = static_cast<CXTPControlPopup*>(bar->GetControls()->Add(xtpControlButtonPopup, ID_PLAIN));
    pDrop->SetCaption("Drop");
    CXTPPopupBar* pMenu = static_cast<CXTPPopupBar*>(pDrop->GetCommandBar());
    auto* pEntry = static_cast<CXTPControlPopup*>(pMenu->GetControls()->Add(xtpControlPopup, 0));
    pEntry->SetCaption("More");
    pEntry->GetCommandBar()->GetControls()->Add(xtpControlButton, ID_UNHANDLED);
    // Both the toolbar and the menu get the theme, so the shadow query is on where the drop-down
    // opens and inside it.
    bar->SetPaintManager(new ShadowTheme);
    pMenu->SetPaintManager(new ShadowTheme);
    bar->OnRecalcLayout();
    // pDrop was added last, so the last index opens its menu.
    ASSERT_TRUE(bar->SetPopuped(bar->GetControls()->GetCount() - 1));
    // The open drop-down menu owns four shadows.
    EXPECT_EQ(4u, ShadowsOf(pMenu)) << "the menu's own and the toolbar button's";
    ASSERT_TRUE(pMenu->SetPopuped(0));
    ASSERT_TRUE(pEntry->GetPopuped());
    // The submenu opened from an entry inside the menu owns no shadow.
    EXPECT_EQ(0u, ShadowsOf(pEntry->GetCommandBar())) << "a submenu entry's";
    bar->SetTrackingMode(FALSE);
    pMenu->SetPaintManager(nullptr);
    bar->SetPaintManager(nullptr);
}

}  // namespace
