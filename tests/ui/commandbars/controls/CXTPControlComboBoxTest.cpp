// The combo box: the list's size and place, choosing by click and by keys, Escape and F4, the
// selection's bounds, the field's text across its window's life, the saved items, and menus
// tracked as command-bar popups, the plain controls' menus too.
#include "CXTPControlComboBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CMenu.h"
#include "CXTPControlComboBoxList.h"
#include "CXTPHookManager.h"
#include "CXTPPropExchangeXMLNode.h"
#include "ExchangeFixture.h"
#include "TrackCommandBarPopupMenu.h"
#include "TrackControlMenu.h"
#include "../CommandBarsFixture.h"

namespace {

// A combo box that counts the selection changes it hears of.
class CountingComboBox : public CXTPControlComboBox {
public:
    // Incremented before the base call, so the count covers every call that reaches this override;
    // each new combo starts at zero, and the SetCurSel test compares it after each step.
    int m_nSelChanged = 0;
    void OnSelChanged() override
    {
        m_nSelChanged++;
        // Passing the call on keeps the combo's own selection handling, so the subclass only
        // observes.
        CXTPControlComboBox::OnSelChanged();
    }
};

class ControlComboBox : public CommandBarsFixture {
protected:
    void TearDown() override
    {
        // Leaving tracking mode closes any list a test left open and lowers its lock, so the lock
        // check after the base teardown only fails for a lock nothing else would lower.
        bar->SetTrackingMode(FALSE);
        CommandBarsFixture::TearDown();
        EXPECT_FALSE(XTPHookManager()->IsLocked()) << "every lock is lowered again";
    }

    // A button, then a combo box of the items, laid out and painted.
    CountingComboBox* AddComboBox(int nItems, BOOL bDropDown = FALSE)
    {
        // The button takes index 0, so the combo added next is control 1, which is what
        // bar->Centre(1, TRUE) aims at.
        SetButtons({ID_PLAIN});
        auto* pCombo = new CountingComboBox;
        pCombo->SetDropDown(bDropDown);
        // The tests read this id's executions back from frame->m_arrNotified.
        bar->GetControls()->AddControl(pCombo, ID_NOTIFIED);
        for (int i = 0; i < nItems; i++)
            pCombo->AddString(("Item " + std::to_string(i)).c_str());
        // The layout gives the combo its rect and, for a drop-down, its field window; painting
        // before returning lets real clicks land on a drawn bar.
        bar->OnRecalcLayout();
        bar->UpdateWindow();
        return pCombo;
    }

    static CRect ListRect(CXTPControlComboBox* pCombo)
    {
        CRect rc;
        pCombo->GetListBox()->GetWindowRect(&rc);
        return rc;
    }

    // The centre of a list item on the screen.
    static CPoint ItemCentre(CXTPControlComboBox* pCombo, int nItem)
    {
        CRect rc;
        // LB_GETITEMRECT answers in the list's client coordinates; converting to the screen lets
        // ClickAt use the point.
        pCombo->GetListBox()->SendMessage(LB_GETITEMRECT, nItem, reinterpret_cast<LPARAM>(&rc));
        pCombo->GetListBox()->ClientToScreen(&rc);
        return rc.CenterPoint();
    }

    static void Key(WORD vk)
    {
        EXPECT_TRUE(PressKey(vk)) << vk;
        // Gives the key's messages time to be handled before the caller checks their effect.
        PumpFor(60);
    }
};

TEST_F(ControlComboBox, TheListOpensBelowTheControlAtMostTwelveRowsHigh)
{
    struct Case {
        int nItems;
        int nRows;
        XTPBarPosition position;
    };
    // The cases check the row count: 30 items stop at 12 rows, an empty list is still 1 row high,
    // 5 items give 5 rows, and a left-docked bar drops its list just the same.
    const Case cases[] = {{30, 12, xtpBarTop}, {0, 1, xtpBarTop}, {5, 5, xtpBarTop}, {3, 3, xtpBarLeft}};
    for (const Case& c : cases) {
        bar->SetBarPosition(c.position);
        CountingComboBox* pCombo = AddComboBox(c.nItems);
        // A direct OnClick opens the list without real mouse input.
        pCombo->OnClick(FALSE, pCombo->GetRect().CenterPoint());
        ASSERT_TRUE(pCombo->IsListOpen()) << c.nItems;
        CXTPControlComboBoxList* pList = pCombo->GetListBox();
        const int nItemHeight = static_cast<int>(pList->SendMessage(LB_GETITEMHEIGHT, 0));
        CRect rcControl = pCombo->GetRect();
        bar->ClientToScreen(&rcControl);
        // The list spans the control's width and starts at its bottom edge; with items 16 pixels
        // high and 5 rows it is 5 * 16 + 4 = 84 pixels tall.
        EXPECT_EQ(CRect(rcControl.left, rcControl.bottom, rcControl.right, rcControl.bottom + c.nRows * nItemHeight + 4),
                  ListRect(pCombo))
            << c.nItems;
        EXPECT_EQ(static_cast<DWORD>(xtpPopupDown), pList->GetPopupFlags()) << "lists drop down on every bar";
        EXPECT_TRUE(XTPHookManager()->IsLocked()) << "an open list keeps hover still";
        // Ending tracking must close the list, hide its window and lower the lock, so that the
        // next case starts from a closed list.
        bar->SetTrackingMode(FALSE);
        EXPECT_FALSE(pCombo->IsListOpen());
        EXPECT_FALSE(pList->IsWindowVisible());
        EXPECT_FALSE(XTPHookManager()->IsLocked());
    }
}

TEST_F(ControlComboBox, AClickOnAnItemExecutesOnceAndKeepsTheChoice)
{
    CountingComboBox* pCombo = AddComboBox(5);
    // A real click on control 1 opens the list; the click on item 2 then goes through the list
    // window as a user's would.
    ASSERT_TRUE(ClickAt(bar->Centre(1, TRUE)));
    ASSERT_TRUE(PumpUntil([&] { return pCombo->IsListOpen(); }));
    PumpFor(50);
    ASSERT_TRUE(ClickAt(ItemCentre(pCombo, 2)));
    ASSERT_TRUE(PumpUntil([&] { return !pCombo->IsListOpen(); }));
    PumpFor(50);

    // The click on an item gives exactly one execution, reported with no source window, the
    // combo's id and pointer, and the CBN_XTP_EXECUTE code.
    ASSERT_EQ(1u, frame->m_arrNotified.size()) << "one execution for one click";
    EXPECT_EQ(static_cast<UINT>(ID_NOTIFIED), frame->m_arrNotified[0]);
    EXPECT_EQ(nullptr, frame->m_lastRecord.hdr.hwndFrom);
    EXPECT_EQ(static_cast<UINT_PTR>(ID_NOTIFIED), frame->m_lastRecord.hdr.idFrom);
    EXPECT_EQ(static_cast<UINT>(CBN_XTP_EXECUTE), frame->m_lastRecord.hdr.code);
    EXPECT_EQ(pCombo, frame->m_lastRecord.pControl);
    EXPECT_EQ(2, pCombo->GetCurSel());
    EXPECT_STREQ("Item 2", pCombo->GetEditText());
}

TEST_F(ControlComboBox, EscapeInAListWithoutAFieldRestoresTheSelectionEnterKeepsTheNewOne)
{
    CountingComboBox* pCombo = AddComboBox(5);
    pCombo->SetCurSel(1);
    struct Case {
        WORD vkClose;
        int nSelAfter;
    };
    // Escape puts back the selection the list opened with (1); Enter keeps the one Down moved to
    // (2).
    const Case cases[] = {{VK_ESCAPE, 1}, {VK_RETURN, 2}};
    for (const Case& c : cases) {
        ASSERT_TRUE(ClickAt(bar->Centre(1, TRUE)));
        ASSERT_TRUE(PumpUntil([&] { return pCombo->IsListOpen(); }));
        // The list's selection moves the combo's selection, and its text, at once, before the list
        // closes.
        Key(VK_DOWN);
        EXPECT_EQ(2, pCombo->GetCurSel()) << "keys move the list's selection";
        EXPECT_STREQ("Item 2", pCombo->GetEditText());
        Key(c.vkClose);
        EXPECT_FALSE(pCombo->IsListOpen());
        EXPECT_EQ(c.nSelAfter, pCombo->GetCurSel()) << c.vkClose;
        bar->SetTrackingMode(FALSE);
        // Resetting to 1 gives the Enter case the same start as the Escape case.
        pCombo->SetCurSel(1);
        // Waiting longer than the default double-click time of 500 ms.
        PumpFor(600);  // the next click is no double click
    }
    // Of the two closings, only Enter gave an execution.
    EXPECT_EQ(1u, frame->m_arrNotified.size()) << "only Enter executes";
}

// The program shows a setting of its own in the combo at each idle update, while the list is
// closed (the IDE's platform box). Down moves the open list's selection, and Enter executes it at
// once, with the key still down: the execution reads the item chosen, not the setting an update
// put back before it.
TEST_F(ControlComboBox, EnterExecutesTheKeysChoiceAtOnceThoughUpdatesShowTheProgramsSetting)
{
    CountingComboBox* pCombo = AddComboBox(2);
    // The program's setting starts at item 0, the same as the selection, so only the keys can move
    // the combo to item 1.
    frame->m_nComboSetting = 0;
    pCombo->SetCurSel(0);
    // The idle time of the program's loop: each time the queue is empty, the bars update.
    const auto pumpWithIdle = [](DWORD dwMilliseconds) {
        // Comparing the signed difference with zero keeps the loop's end right across a wrap of
        // GetTickCount.
        const DWORD dwEnd = ::GetTickCount() + dwMilliseconds;
        do {
            PumpPending();
            // wParam TRUE runs the bar's update handlers, which put the program's setting back
            // into the combo.
            bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            ::Sleep(5);
        } while (static_cast<LONG>(::GetTickCount() - dwEnd) < 0);
    };
    ASSERT_TRUE(ClickAt(bar->Centre(1, TRUE)));
    ASSERT_TRUE(PumpUntil([&] { return pCombo->IsListOpen(); }));
    Key(VK_DOWN);
    // 100 ms of idle updates with the list open; the selection must still be 1, not the setting 0.
    pumpWithIdle(100);
    EXPECT_EQ(1, pCombo->GetCurSel()) << "the open list keeps the keys' choice";

    // Only the key-down is sent here; Enter stays down until the key-up below.
    SendKey(VK_RETURN);
    // Waits up to 3 s for the execution, with idle updates every 10 ms so that they interleave
    // with it.
    const DWORD dwEnd = ::GetTickCount() + 3000;
    while (frame->m_arrNotified.empty() && static_cast<LONG>(::GetTickCount() - dwEnd) < 0)
        pumpWithIdle(10);
    EXPECT_EQ(1u, frame->m_arrNotified.size()) << "executed with Enter still down";
    // Set up before the key-up is sent, so that PumpUntil(released) can wait for that release.
    KeyTaken released(VK_RETURN);
    SendKey(VK_RETURN, TRUE);
    EXPECT_TRUE(PumpUntil(released));
    pumpWithIdle(100);
    // The release and the later updates add no second execution.
    ASSERT_EQ(1u, frame->m_arrNotified.size());
    // The frame recorded selection 1 at the execution, not the setting 0 an update would have
    // restored.
    EXPECT_EQ(1, frame->m_nNotifiedSel) << "the execution read the item chosen";
}

TEST_F(ControlComboBox, F4InAFocusedFieldOpensTheListEscapeGivesTheFocusBack)
{
    CountingComboBox* pCombo = AddComboBox(4, TRUE);
    ASSERT_NE(nullptr, pCombo->GetEditCtrl()->GetSafeHwnd());
    // Without focus in the field, Escape is answered with 0.
    EXPECT_EQ(0, pCombo->OnHookKeyDown(VK_ESCAPE));
    // The frame holds the focus before the click, so the last Escape has somewhere to give it back
    // to.
    frame->SetFocus();
    CRect rc;
    pCombo->GetEditCtrl()->GetWindowRect(&rc);
    // The click lands 4 pixels inside the field's left edge, at its vertical centre.
    ASSERT_TRUE(ClickAt(CPoint(rc.left + 4, rc.CenterPoint().y)));
    ASSERT_TRUE(PumpUntil([&] { return pCombo->IsFocused(); }));
    PumpFor(30);
    // A focused field holds the hook manager's lock.
    EXPECT_TRUE(XTPHookManager()->IsLocked());

    Key(VK_F4);
    EXPECT_TRUE(pCombo->IsListOpen());
    Key(VK_ESCAPE);
    EXPECT_FALSE(pCombo->IsListOpen());
    EXPECT_TRUE(pCombo->IsFocused()) << "closing the list leaves the field focused";

    // A second Escape, with the list already closed, leaves the field and returns the focus to the
    // frame.
    Key(VK_ESCAPE);
    EXPECT_FALSE(pCombo->IsFocused());
    EXPECT_EQ(frame->GetSafeHwnd(), ::GetFocus());
}

TEST_F(ControlComboBox, SetCurSelTakesOnlyIndexesOfTheListAndNotifiesOnlyChanges)
{
    CountingComboBox* pCombo = AddComboBox(3);
    struct Step {
        int nIndex;
        int nSel;
        int nNotified;
    };
    // With 3 items: 1 selects and notifies (1); 1 again changes nothing; 3 and -2 lie outside 0..2
    // and are ignored; 2 notifies (2); -1 clears the selection and counts as a change (3).
    const Step steps[] = {{1, 1, 1}, {1, 1, 1}, {3, 1, 1}, {-2, 1, 1}, {2, 2, 2}, {-1, -1, 3}};
    for (const Step& step : steps) {
        pCombo->SetCurSel(step.nIndex);
        EXPECT_EQ(step.nSel, pCombo->GetCurSel()) << step.nIndex;
        EXPECT_EQ(step.nNotified, pCombo->m_nSelChanged) << step.nIndex;
    }
}

TEST_F(ControlComboBox, TheFieldKeepsItsTextWhileItsWindowIsGone)
{
    CountingComboBox* pCombo = AddComboBox(3, TRUE);
    pCombo->SetCurSel(1);
    CString strWindow;
    pCombo->GetEditCtrl()->GetWindowText(strWindow);
    EXPECT_STREQ("Item 1", strWindow);

    // Unparenting destroys the field's window, but GetEditText still answers with the kept text.
    pCombo->SetParent(nullptr);
    EXPECT_EQ(nullptr, pCombo->GetEditCtrl()->GetSafeHwnd());
    EXPECT_STREQ("Item 1", pCombo->GetEditText());
    pCombo->SetParent(bar);
    // The layout makes a new field window, which shows the kept text.
    bar->OnRecalcLayout();
    ASSERT_NE(nullptr, pCombo->GetEditCtrl()->GetSafeHwnd());
    pCombo->GetEditCtrl()->GetWindowText(strWindow);
    EXPECT_STREQ("Item 1", strWindow);
    CRect rcField;
    pCombo->GetEditCtrl()->GetWindowRect(&rcField);
    bar->ScreenToClient(&rcField);
    CRect rcExpected = pCombo->GetRect();
    // The field is the control's rect less the label width plus 4 on the left, 3 at top and
    // bottom, and the drop-down width plus 3 on the right; for a 100-wide control with no label
    // and an 11-wide button it is 100 - 4 - 14 = 82 wide.
    rcExpected.DeflateRect(pCombo->GetLabelWidth() + 4, 3, pCombo->GetDropDownWidth() + 3, 3);
    EXPECT_EQ(rcExpected, rcField) << "the field lies between the label and the drop-down button";

    pCombo->SetWidth(150);
    // The deep copy keeps the drop-down setting, the text, the width and the items, but gets its
    // own list object.
    CXTPControl* pCopy = pCombo->Clone(TRUE);
    auto* pCopyCombo = static_cast<CXTPControlComboBox*>(pCopy);
    EXPECT_TRUE(pCopyCombo->GetDropDown());
    EXPECT_STREQ("Item 1", pCopyCombo->GetEditText());
    EXPECT_EQ(3, pCopyCombo->GetCount()) << "a deep copy has its own list of the same items";
    EXPECT_NE(pCombo->GetListBox(), pCopyCombo->GetListBox());
    EXPECT_EQ(150, pCopyCombo->GetWidth());
    EXPECT_TRUE(pCopy->Compare(pCombo));
    pCopyCombo->SetWidth(151);
    EXPECT_FALSE(pCopy->Compare(pCombo)) << "combos of other widths differ";
    // The copy was never added to a bar, so it is released here.
    pCopy->InternalRelease();

    // A field that goes for good leaves what was typed in it.
    pCombo->GetEditCtrl()->SetWindowText("typed");
    // Taking the field away reads what was typed into the kept text first, so "typed" survives.
    pCombo->SetDropDown(FALSE);
    EXPECT_STREQ("typed", pCombo->GetEditText());
}

// Items saved and loaded through the exchange.
Bytes StoreItems(CXTPControlComboBoxList* pList)
{
    // Only the items are written, through ExchangeItems; the result is the archive's bytes.
    return StoreArchive([&](CXTPPropExchange& px) { pList->ExchangeItems(&px); });
}

TEST(ControlComboBoxItems, ItemsComeBackAndAListWithoutWindowSavesNone)
{
    CXTPControlComboBox source;
    // The empty string is a real item and must come back at index 1, between the others.
    for (const char* lpszItem : {"Win32", "", "Varnok 2"})
        source.AddString(lpszItem);
    const Bytes bytes = StoreItems(source.GetListBox());

    CXTPControlComboBox loaded;
    LoadArchive(bytes, [&](CXTPPropExchange& px) { loaded.GetListBox()->ExchangeItems(&px); });
    ASSERT_EQ(3, loaded.GetCount());
    EXPECT_STREQ("Win32", loaded.GetListBox()->GetText(0));
    EXPECT_STREQ("", loaded.GetListBox()->GetText(1));
    EXPECT_STREQ("Varnok 2", loaded.GetListBox()->GetText(2));

    // Made through the runtime class, this list has no window; the test expects its store to write
    // a count of 0.
    auto* pNoWindow = static_cast<CXTPControlComboBoxList*>(RUNTIME_CLASS(CXTPControlComboBoxList)->CreateObject());
    const Bytes none = StoreItems(pNoWindow);
    pNoWindow->InternalRelease();
    // Preset to all ones, so that only a real read of 0 can pass the check.
    DWORD nCount = 0xFFFFFFFF;
    LoadArchive(none, [&](CXTPPropExchange& px) {
        CXTPPropExchangeSection section(px.GetSection("Items"));
        nCount = section->ReadCount();
    });
    EXPECT_EQ(0u, nCount);
}

TEST(ControlComboBoxItems, AListFilledWithoutWindowKeepsItsItemsAndSelectionForTheWindowMadeLater)
{
    CXTPControlComboBox combo;
    for (const char* lpszItem : {"Varnok", "Varnok 2"})
        combo.AddString(lpszItem);
    combo.SetCurSel(1);
    CXTPControlComboBoxList* pList = combo.GetListBox();
    // AddString and SetCurSel on a combo in no bar keep their data without creating the list's
    // window.
    EXPECT_EQ(nullptr, pList->GetSafeHwnd()) << "filling the list makes no window";
    EXPECT_EQ(2, combo.GetCount());
    EXPECT_EQ(1, combo.GetCurSel());
    EXPECT_STREQ("Varnok 2", pList->GetText(1));
    // GetText past the last item gives an empty string.
    EXPECT_STREQ("", pList->GetText(2));
    combo.SetCurSel(5);
    EXPECT_EQ(1, combo.GetCurSel()) << "an index outside the items changes nothing";

    // The window made now is filled from the kept items and selection: 2 items, item 1 selected.
    ASSERT_TRUE(pList->CreateListBox());
    EXPECT_EQ(2, static_cast<int>(pList->SendMessage(LB_GETCOUNT)));
    EXPECT_EQ(1, static_cast<int>(pList->SendMessage(LB_GETCURSEL)));
    EXPECT_STREQ("Varnok", pList->GetText(0));
    EXPECT_STREQ("Varnok 2", pList->GetText(1));

    // ResetContent clears the items and the selection alike, so the combo reports 0 items and
    // selection -1.
    pList->ResetContent();
    EXPECT_EQ(0, combo.GetCount());
    EXPECT_EQ(-1, combo.GetCurSel());
}

TEST(ControlComboBoxItems, ALoadedCountStopsWhereTheItemsEnd)
{
    CXmlPtr<IXMLDOMDocument> document =
        ParseXml(L"<List CompactMode='1'><Items Count='4000000000' Item0='a' Item1='b'/></List>");
    CXTPPropExchangeXMLNode px(TRUE, document.Get(), "List");
    CXTPControlComboBox combo;
    combo.GetListBox()->ExchangeItems(&px);
    EXPECT_EQ(2, combo.GetCount());

    // In an archive a count beyond the bytes there is a damage the archive reports at once.
    Bytes bytes = StoreArchive([&](CXTPPropExchange& store) {
        CXTPPropExchangeSection section(store.GetSection("Items"));
        // The count promises far more items than the bytes hold, so reading the archive runs past
        // its end.
        section->WriteCount(4000000000u);
        CString strItem = "a";
        PX_String(section, "Item0", strItem);
    });
    CXTPControlComboBox fromArchive;
    BOOL bFailed = FALSE;
    try {
        LoadArchive(bytes, [&](CXTPPropExchange& load) { fromArchive.GetListBox()->ExchangeItems(&load); });
    } catch (CException* e) {
        bFailed = e->IsKindOf(RUNTIME_CLASS(CArchiveException));
        e->Delete();
    }
    EXPECT_TRUE(bFailed);
    // The failed load leaves no item, not even the Item0 the bytes did contain.
    EXPECT_EQ(0, fromArchive.GetCount());
}

TEST_F(ControlComboBox, AMenuTrackedAsPopupReturnsTheChosenCommand)
{
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_PLAIN, "First");
    menu.AppendMenu(MF_STRING, ID_UNHANDLED, "Second");
    // Chosen by keys queued before the popup runs.
    for (WORD vk : {static_cast<WORD>(VK_DOWN), static_cast<WORD>(VK_DOWN), static_cast<WORD>(VK_RETURN)}) {
        SendKey(vk);
        SendKey(vk, TRUE);
    }
    CRect rcFrame;
    frame->GetWindowRect(&rcFrame);
    const CPoint pt = rcFrame.CenterPoint();
    // With TPM_RETURNCMD the chosen command is returned rather than sent, so the frame receives no
    // WM_COMMAND.
    EXPECT_EQ(ID_UNHANDLED, TrackCommandBarPopupMenu(&menu, TPM_RETURNCMD, pt.x, pt.y, frame, 9300));
    EXPECT_TRUE(frame->m_arrCommands.empty()) << "a returned command is not sent";

    CMenu none;
    // An empty menu returns 0.
    EXPECT_EQ(0, TrackCommandBarPopupMenu(&none, TPM_RETURNCMD, pt.x, pt.y, frame, 0));
}

// The checks of the popup the hook manager tracks, read by a timer, which then closes it.
std::vector<int> g_trackedChecks;
// Killing the timer first makes the callback run only once, even though the modal loop keeps
// pumping.
void CALLBACK ReadTrackedChecks(HWND, UINT, UINT_PTR nIdEvent, DWORD)
{
    ::KillTimer(nullptr, nIdEvent);
    // Only the first tracked popup is read, one check per control in order.
    if (CXTPCommandBar* pPopup = XTPHookManager()->GetTrackedCount() > 0 ? XTPHookManager()->GetTrackedAt(0) : nullptr)
        for (int i = 0; i < pPopup->GetControlCount(); i++)
            g_trackedChecks.push_back(pPopup->GetControl(i)->GetChecked());
    // Cancelling tracking ends the modal menu, so TrackControlMenu returns 0.
    XTPHookManager()->CancelTracking();
}

TEST_F(ControlComboBox, ThePlainControlsMenusAreCommandBarPopupsCarryingTheChecks)
{
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_PLAIN, "First");
    menu.AppendMenu(MF_STRING | MF_CHECKED, ID_UNHANDLED, "Second");
    CRect rcFrame;
    frame->GetWindowRect(&rcFrame);
    g_trackedChecks.clear();
    // A timer with no window calls ReadTrackedChecks from within the menu's modal loop.
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 50, ReadTrackedChecks);
    EXPECT_EQ(0, TrackControlMenu(&menu, TPM_RETURNCMD, rcFrame.left + 20, rcFrame.top + 20, frame, 0));
    ::KillTimer(nullptr, nTimer);
    // The plain menu's check marks came through: the first item unchecked, the second checked by
    // MF_CHECKED.
    EXPECT_EQ((std::vector<int>{FALSE, TRUE}), g_trackedChecks);
}

TEST_F(ControlComboBox, ByKeysTheFirstPressFocusesTheFieldTheNextRunsTheCommand)
{
    CountingComboBox* pCombo = AddComboBox(3, TRUE);
    frame->SetFocus();
    frame->m_arrNotified.clear();
    // OnClick with TRUE is the keyboard's click: the first focuses the field, opening no list and
    // executing nothing.
    pCombo->OnClick(TRUE, CPoint(0, 0));
    EXPECT_TRUE(pCombo->IsFocused());
    EXPECT_FALSE(pCombo->IsListOpen());
    PumpFor(30);
    EXPECT_TRUE(frame->m_arrNotified.empty());
    // The second keyboard click, with the field already focused, executes the command.
    pCombo->OnClick(TRUE, CPoint(0, 0));
    EXPECT_TRUE(PumpUntil([] { return !frame->m_arrNotified.empty(); }));
    // Leaving the field lowers its lock before TearDown checks for one.
    pCombo->OnHookKeyDown(VK_ESCAPE);
}

// The state an update handler gives a command.
class EnableProbe : public CCmdUI {
public:
    void Enable(BOOL bOn) override { m_bOn = bOn; }
    // -1 is neither TRUE nor FALSE, so a test can tell whether Enable was called at all.
    BOOL m_bOn = -1;
};

TEST_F(ControlComboBox, CutAndCopyOfTheFieldAskForASelection)
{
    CountingComboBox* pCombo = AddComboBox(3, TRUE);
    CXTPEdit* pEdit = pCombo->GetEditCtrl();
    pEdit->SetWindowText("text");
    // nEnd 0 gives an empty selection and nEnd 2 selects "te": Cut and Copy should be enabled only
    // in the second case.
    for (int nEnd : {0, 2}) {
        pEdit->SetSel(0, nEnd);
        for (UINT nID : {ID_EDIT_CUT, ID_EDIT_COPY}) {
            EnableProbe probe;
            probe.m_nID = nID;
            // DoUpdate routes the probe to the field's own update handlers.
            probe.DoUpdate(pEdit, FALSE);
            EXPECT_EQ(nEnd != 0, probe.m_bOn) << nID << " with " << nEnd << " characters selected";
        }
    }
}

}  // namespace
