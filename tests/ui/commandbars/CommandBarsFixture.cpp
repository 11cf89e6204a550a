// The test frame, its bar of buttons and the suite fixture around them.
#include "CommandBarsFixture.h"

#include <string>

#include "CXTPControlComboBox.h"
#include "CXTPHookManager.h"
#include "CXTPKeyboardHook.h"

// Lets InitCommandBars create TestCommandBars from RUNTIME_CLASS(TestCommandBars).
IMPLEMENT_DYNCREATE(TestCommandBars, CXTPCommandBars)

BEGIN_MESSAGE_MAP(TestFrame, CXTPFrameWnd)
    ON_COMMAND(ID_PLAIN, OnPlain)
    ON_COMMAND(ID_NOTIFIED, OnNotifiedCommand)
    ON_COMMAND(ID_REMOVING, OnRemoving)
    ON_COMMAND(ID_MANUAL, OnUnhandledCommand)
    ON_COMMAND_RANGE(ID_EDIT_CLEAR, ID_EDIT_REDO, OnEditCommand)
    ON_NOTIFY(CBN_XTP_EXECUTE, ID_NOTIFIED, OnNotified)
    ON_UPDATE_COMMAND_UI(ID_DISABLED, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_CHECKED, OnUpdateChecked)
    ON_UPDATE_COMMAND_UI(ID_MANUAL, OnUpdateManual)
    ON_UPDATE_COMMAND_UI(ID_PLAIN, OnUpdateEnabled)
    ON_UPDATE_COMMAND_UI(ID_NOTIFIED, OnUpdateNotified)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
    ON_MESSAGE(WM_CMDBARS_CREATECONTROL, OnCreateControl)
    ON_MESSAGE(WM_CMDBARS_CONTROLSELECTED, OnControlSelected)
    ON_MESSAGE(WM_CMDBARS_TRACKINGSTARTED, OnTrackingStarted)
END_MESSAGE_MAP()

void TestFrame::OnRemoving()
{
    m_arrCommands.push_back(ID_REMOVING);
    // m_pRemoveOnCommand is cleared before Remove, so the removal happens once per arming even if
    // the command comes again.
    if (m_pRemoveOnCommand) {
        CXTPControl* pControl = m_pRemoveOnCommand;
        m_pRemoveOnCommand = nullptr;
        pControl->GetControls()->Remove(pControl);
        m_bControlAliveInHandler = pControl->GetID() == ID_REMOVING;
    }
}

void TestFrame::OnNotified(NMHDR* pHeader, LRESULT* pResult)
{
    m_arrNotified.push_back(static_cast<UINT>(pHeader->idFrom));
    // The CBN_XTP_EXECUTE header heads an NMXTPCONTROL, so the whole record is copied for the test
    // to inspect.
    m_lastRecord = *reinterpret_cast<NMXTPCONTROL*>(pHeader);
    auto* pCombo = dynamic_cast<CXTPControlComboBox*>(m_lastRecord.pControl);
    // Captures the combo's selection as it was when the notification arrived; -1 for any other
    // control.
    m_nNotifiedSel = pCombo ? pCombo->GetCurSel() : -1;
    *pResult = 1;
}

void TestFrame::OnUpdateNotified(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    auto* pBar = dynamic_cast<CXTPCommandBar*>(pCmdUI->m_pOther);
    // m_pOther is the bar being updated and m_nIndex is the control's position in it; the index is
    // checked against the control count before GetControl, and a negative setting means there is
    // nothing to show.
    auto* pCombo = pBar && m_nComboSetting >= 0 && pCmdUI->m_nIndex < static_cast<UINT>(pBar->GetControlCount())
                       ? dynamic_cast<CXTPControlComboBox*>(pBar->GetControl(static_cast<int>(pCmdUI->m_nIndex)))
                       : nullptr;
    // While the list is open the user is choosing, so the setting is not forced over it.
    if (pCombo && !pCombo->IsListOpen())
        pCombo->SetCurSel(m_nComboSetting);
}

TestFrame* CommandBarsFixture::frame = nullptr;
TestBar* CommandBarsFixture::bar = nullptr;

void CommandBarsFixture::SetUpTestSuite()
{
    frame = new TestFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Command bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 640, 340)));
    // The command bars must exist before the bar is appended to them.
    frame->InitCommandBars(RUNTIME_CLASS(TestCommandBars));
    bar = new TestBar;
    ASSERT_TRUE(bar->Create(CWnd::DefaultClassName(), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 560, 30), frame, 100));
    bar->SetBarPosition(xtpBarTop);
    frame->Bars()->Append(bar);
    ASSERT_TRUE(BringToFront(frame));
}

void CommandBarsFixture::TearDownTestSuite()
{
    frame->DestroyWindow();
    frame = nullptr;
    bar = nullptr;
    // Serves the messages that the destruction posts before the next suite begins.
    PumpFor(20);
}

void CommandBarsFixture::SetUp()
{
    ASSERT_NE(nullptr, frame);
    bar->SetTrackingMode(FALSE);
    bar->SetSelected(-1);
    bar->GetControls()->RemoveAll();
    bar->SetBarPosition(xtpBarTop);
    // Clears any right-to-left layout that a test turned on.
    bar->ModifyStyleEx(WS_EX_LAYOUTRTL, 0);
    frame->m_pRemoveOnCommand = nullptr;
    ASSERT_TRUE(BringToFront(frame)) << "real input goes to the window in front";
    // What the frame heard before the test is not the test's.
    frame->m_arrCommands.clear();
    frame->m_arrNotified.clear();
    frame->m_arrStatus.clear();
    frame->m_arrSelected.clear();
    frame->m_arrTracking.clear();
    // -1 disables OnUpdateNotified's forcing of the combo selection.
    frame->m_nComboSetting = -1;
}

void CommandBarsFixture::TearDown()
{
    bar->SetTrackingMode(FALSE);
    XTPHookManager()->TrackMouseLeave(nullptr);
}

void CommandBarsFixture::SetButtons(std::initializer_list<int> ids)
{
    bar->GetControls()->RemoveAll();
    for (int id : ids)
        bar->GetControls()->Add(xtpControlButton, id);
    // The controls get their rectangles before the paint, so that drawing and hit tests use the
    // new layout.
    bar->OnRecalcLayout();
    // UpdateWindow paints at once rather than waiting for a later WM_PAINT.
    bar->Invalidate(FALSE);
    bar->UpdateWindow();
}
