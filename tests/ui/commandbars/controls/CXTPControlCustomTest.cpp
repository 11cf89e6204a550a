// The custom control: room for its window and borders, the window's place, vertical bars, and
// a window the application destroyed.
#include "CXTPControlCustom.h"

#include <gtest/gtest.h>

#include "CControlBar.h"
#include "CDC.h"
#include "CXTPPropExchangeXMLNode.h"
#include "CXTPWindowHookTable.h"
#include "XmlDom.h"
#include "../CommandBarsFixture.h"

namespace {

class ControlCustom : public CommandBarsFixture {
protected:
    void SetUp() override
    {
        CommandBarsFixture::SetUp();
        // The id 4711 is the one the load test saves and expects to find again.
        m_wnd.Create("STATIC", "hosted", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, 4711);
    }
    void TearDown() override
    {
        // A test may destroy the window itself, so it is destroyed here only if it still exists.
        if (m_wnd.GetSafeHwnd())
            m_wnd.DestroyWindow();
        CommandBarsFixture::TearDown();
    }

    CXTPControlCustom* AddCustom(CRect rcBorders, CSize szControl)
    {
        // Adding with xtpControlCustom creates a CXTPControlCustom, so the cast holds.
        auto* pCustom = static_cast<CXTPControlCustom*>(bar->GetControls()->Add(xtpControlCustom, ID_PLAIN));
        pCustom->SetControl(&m_wnd);
        pCustom->SetBorders(rcBorders);
        pCustom->SetControlSize(szControl);
        return pCustom;
    }

    // Where the window is, in the bar's client coordinates.
    CRect WindowPlace() const
    {
        CRect rc;
        m_wnd.GetWindowRect(&rc);
        bar->ScreenToClient(&rc);
        return rc;
    }

    CSize Measure(CXTPControl* pControl)
    {
        // Sizes are measured with a DC of the bar itself.
        CClientDC dc(bar);
        return pControl->GetSize(&dc);
    }

    // What a plain button of the custom control's id and caption measures in the bar.
    CSize ButtonSize(CXTPControl* pCustom)
    {
        // A temporary button with the custom control's id and caption, removed again after
        // measuring, gives the size the custom control falls back to without its window.
        CXTPControl* pButton = bar->GetControls()->Add(xtpControlButton, pCustom->GetID());
        pButton->SetCaption(pCustom->GetCaption());
        CSize size = Measure(pButton);
        bar->GetControls()->Remove(pButton);
        return size;
    }

    CWnd m_wnd;
};

TEST_F(ControlCustom, TheControlIsTheWindowAndItsBordersAndPlacesTheWindowInside)
{
    struct Case {
        CRect rcBorders;
        CSize szControl;
        CSize szExpected;
    };
    // The size is the window's plus the borders: 100 + 2 + 4 = 106 wide and 20 + 3 + 5 = 28 high;
    // without borders it is the window's size alone.
    const Case cases[] = {
        {CRect(2, 3, 4, 5), CSize(100, 20), CSize(106, 28)},
        {CRect(0, 0, 0, 0), CSize(40, 12), CSize(40, 12)},
    };
    for (const Case& c : cases) {
        bar->GetControls()->RemoveAll();
        CXTPControlCustom* pCustom = AddCustom(c.rcBorders, c.szControl);
        EXPECT_EQ(xtpControlCustom, pCustom->GetType());
        EXPECT_EQ(static_cast<DWORD>(xtpFlagNoMovable), pCustom->GetFlags());
        EXPECT_EQ(c.szExpected, Measure(pCustom));
        CRect rc(10, 2, 10 + c.szExpected.cx, 2 + c.szExpected.cy);
        pCustom->SetRect(rc);
        // SetRect moves the hosted window into the bar, whatever its parent was before.
        EXPECT_EQ(bar->GetSafeHwnd(), ::GetParent(m_wnd.GetSafeHwnd()));
        // The window sits at the rect's corner moved by the left and top borders; for the first
        // case at (12, 5)-(112, 25).
        EXPECT_EQ(CRect(rc.left + c.rcBorders.left, rc.top + c.rcBorders.top, rc.left + c.rcBorders.left + c.szControl.cx,
                        rc.top + c.rcBorders.top + c.szControl.cy),
                  WindowPlace());
        EXPECT_TRUE(m_wnd.IsWindowVisible());
    }

    // A click on the control's area while its window shows is the window's business.
    CXTPControl* pCustom = bar->GetControl(0);
    // Mouse and keyboard clicks alike are left to the window and send no command.
    pCustom->OnClick(FALSE, pCustom->GetRect().CenterPoint());
    pCustom->OnClick(TRUE, pCustom->GetRect().CenterPoint());
    EXPECT_TRUE(frame->m_arrCommands.empty());
    pCustom->SetEnabled(FALSE);
    EXPECT_FALSE(m_wnd.IsWindowEnabled()) << "the window is disabled with its control";
    pCustom->SetEnabled(TRUE);
    EXPECT_TRUE(m_wnd.IsWindowEnabled());
    // Hiding with the customize flag hides the window too.
    pCustom->SetHideFlags(xtpHideCustomize);
    EXPECT_FALSE(m_wnd.IsWindowVisible()) << "the window hides with its control";
}

TEST_F(ControlCustom, VerticalBarsHideTheControlKeepItOrKeepAButtonPerOption)
{
    CXTPControlCustom* pCustom = AddCustom(CRect(2, 3, 4, 5), CSize(100, 20));
    pCustom->SetRect(CRect(2, 2, 108, 30));
    // The button size is measured once, before the cases, for the kVerticalButton case.
    const CSize szButton = ButtonSize(pCustom);

    struct Case {
        int nOption;
        DWORD dwHideVertical;  // the control's hide flags in a vertical bar
        BOOL bWindowVertical;  // the window shows there
        CSize szVertical;
    };
    // In a vertical bar kVerticalHide hides the control, kVerticalShow keeps its window at full
    // size, and kVerticalButton hides the window and measures as the button.
    const Case cases[] = {
        {CXTPControlCustom::kVerticalHide, xtpHideDockingPosition, FALSE, CSize(106, 28)},
        {CXTPControlCustom::kVerticalShow, 0, TRUE, CSize(106, 28)},
        {CXTPControlCustom::kVerticalButton, 0, FALSE, szButton},
    };
    for (const Case& c : cases) {
        pCustom->SetVerticalOptions(c.nOption);
        pCustom->OnLayoutMode(LM_VERTDOCK);
        EXPECT_EQ(c.dwHideVertical, pCustom->GetHideFlags()) << c.nOption;
        EXPECT_EQ(c.bWindowVertical, m_wnd.IsWindowVisible()) << c.nOption;
        // A hidden control has no size to check.
        if (pCustom->IsVisible())
            EXPECT_EQ(c.szVertical, Measure(pCustom)) << c.nOption;

        // Back in a horizontal layout every option clears the hide flags and shows the window at
        // 106 by 28 again.
        pCustom->OnLayoutMode(LM_HORZ);
        EXPECT_EQ(0u, pCustom->GetHideFlags()) << c.nOption;
        EXPECT_TRUE(m_wnd.IsWindowVisible()) << c.nOption;
        EXPECT_EQ(CSize(106, 28), Measure(pCustom)) << c.nOption;
    }
}

TEST_F(ControlCustom, AWindowTheApplicationDestroyedLeavesAButtonInEveryCopy)
{
    CXTPControlCustom* pCustom = AddCustom(CRect(2, 3, 4, 5), CSize(100, 20));
    pCustom->SetCaption("Zoom");
    // The clone hosts the same window with the same borders and size.
    CXTPControl* pClone = bar->GetControls()->AddClone(pCustom);
    bar->OnRecalcLayout();
    ASSERT_EQ(&m_wnd, static_cast<CXTPControlCustom*>(pClone)->GetControl()) << "copies host the same window";
    EXPECT_EQ(CSize(106, 28), Measure(pClone)) << "with the same borders and size";

    // With the window destroyed, both the control and its clone report no window and measure as
    // the button.
    m_wnd.DestroyWindow();
    const CSize szButton = ButtonSize(pCustom);
    for (CXTPControl* pControl : {static_cast<CXTPControl*>(pCustom), pClone}) {
        auto* pCopy = static_cast<CXTPControlCustom*>(pControl);
        EXPECT_EQ(nullptr, pCopy->GetControl());
        EXPECT_EQ(szButton, Measure(pCopy));
        // These calls place, hide, show, disable and enable the copies with no window behind them.
        pCopy->SetRect(CRect(0, 0, 40, 22));
        pCopy->SetHideFlags(xtpHideCustomize);
        pCopy->SetHideFlags(0);
        pCopy->SetEnabled(FALSE);
        pCopy->SetEnabled(TRUE);
    }
    bar->Invalidate();
    bar->UpdateWindow();  // drawn as buttons

    // The button executes as any button does.
    pCustom->OnClick(TRUE);
    ASSERT_EQ(1u, frame->m_arrCommands.size());
    EXPECT_EQ(static_cast<UINT>(ID_PLAIN), frame->m_arrCommands[0]);
}

TEST_F(ControlCustom, TheHostedWindowsMouseMovesKeepTheBarsHotTracking)
{
    SetButtons({ID_UNHANDLED});
    CWnd field;  // a window that takes its own mouse input, unlike a static one
    ASSERT_TRUE(field.Create("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 10, 10), frame, 4713));
    auto* pCustom = static_cast<CXTPControlCustom*>(bar->GetControls()->Add(xtpControlCustom, ID_PLAIN));
    pCustom->SetControl(&field);
    pCustom->SetControlSize(CSize(80, 18));
    bar->OnRecalcLayout();
    // With the field's messages hooked to the control, its mouse moves reach the bar's hot
    // tracking.
    XTPWindowHookTable()->SetHook(field.GetSafeHwnd(), pCustom);

    CRect rc;
    field.GetWindowRect(&rc);
    // Moving over the field selects the custom control; moving to button 0 selects that button
    // again.
    SendMouse(rc.CenterPoint(), {});
    EXPECT_TRUE(PumpUntil([&] { return bar->GetSelectedIndex() == pCustom->GetIndex(); }));
    SendMouse(bar->Centre(0, TRUE), {});
    EXPECT_TRUE(PumpUntil([&] { return bar->GetSelectedIndex() == 0; }));

    // Removing the control also removes the field's hook record.
    bar->GetControls()->Remove(pCustom);
    EXPECT_FALSE(XTPWindowHookTable()->HasRecord(field.GetSafeHwnd())) << "the control's sink goes with it";
    field.DestroyWindow();
}

TEST_F(ControlCustom, ALoadedControlFindsItsWindowByIdOrStaysAButton)
{
    struct Case {
        int nControlId;
        BOOL bInBar;  // the window is a child of the bar rather than of the frame
        BOOL bFound;
    };
    // The window with id 4711 is found whether it is a child of the frame or of the bar; id 4712
    // matches no window, so the control stays a button.
    const Case cases[] = {{4711, FALSE, TRUE}, {4711, TRUE, TRUE}, {4712, FALSE, FALSE}};
    for (const Case& c : cases) {
        m_wnd.SetParent(c.bInBar ? static_cast<CWnd*>(bar) : frame);
        CXTPControlCustom saved;
        saved.SetControlID(c.nControlId);
        saved.SetBorders(CRect(2, 3, 4, 5));
        saved.SetControlSize(CSize(100, 20));
        saved.SetVerticalOptions(CXTPControlCustom::kVerticalButton);
        CXmlPtr<IXMLDOMDocument> document = XmlDom::CreateDocument();
        {
            CXTPPropExchangeXMLNode px(FALSE, document.Get(), "Control");
            saved.DoPropExchange(&px);
        }
        bar->GetControls()->RemoveAll();
        // The loaded control has no bar at this point, so no window can be looked up while it
        // loads.
        auto* pLoaded = new CXTPControlCustom;
        {
            CXTPPropExchangeXMLNode px(TRUE, document.Get(), "Control");
            pLoaded->DoPropExchange(&px);
        }
        EXPECT_EQ(CRect(2, 3, 4, 5), pLoaded->GetBorders());
        EXPECT_EQ(CSize(100, 20), pLoaded->GetControlSize());
        EXPECT_EQ(CXTPControlCustom::kVerticalButton, pLoaded->GetVerticalOptions());
        // Loaded controls join their bar afterwards: the window is looked up when placed.
        bar->GetControls()->AddControl(pLoaded, ID_PLAIN);
        bar->OnRecalcLayout();
        // The window was found by its id during the layout, or not at all.
        EXPECT_EQ(c.bFound ? m_wnd.GetSafeHwnd() : nullptr, pLoaded->GetControlHandle()) << c.nControlId << (c.bInBar ? " in the bar" : "");
        EXPECT_EQ(c.bFound ? CSize(106, 28) : ButtonSize(pLoaded), Measure(pLoaded)) << c.nControlId << (c.bInBar ? " in the bar" : "");
    }
}

}  // namespace
