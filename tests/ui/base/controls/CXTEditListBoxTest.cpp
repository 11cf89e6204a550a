// The edit list box on a real window: its actions, the codes it sends its parent and the list they leave.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../drawing/DibCanvas.h"
#include "AfxResource.h"
#include "CWnd.h"
#include "CXTEditListBox.h"
#include "CXTFolderDialog.h"
#include "CXTPColorManager.h"

namespace {

// The parent records the WM_COMMAND notification codes of control id 60, the list under test;
// other ids are not recorded.
class CodeParent : public CWnd {
public:
    std::vector<UINT> codes;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The list box's own focus codes are not the edit list's.
        if (LOWORD(wParam) == 60 && HIWORD(wParam) != LBN_SETFOCUS && HIWORD(wParam) != LBN_KILLFOCUS)
            codes.push_back(HIWORD(wParam));
        // The base handler still runs, so normal command routing goes on.
        return CWnd::OnCommand(wParam, lParam);
    }
};

// Drains this thread's queue, so work the controls posted, such as ending an item edit, is done
// before the checks.
void Pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// One parent window serves the whole suite; each test gets a fresh list of alpha, beta and gamma.
class EditListTest : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        parent = new CodeParent;
        parent->CreateEx(0, CWnd::DefaultClassName(), "Edit lists", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300,
                         nullptr, nullptr);
    }
    static void TearDownTestSuite()
    {
        parent->DestroyWindow();
        delete parent;
        parent = nullptr;
    }

    void SetUp() override
    {
        list = new CXTEditListBox;
        // Owner-draw variable with strings; id 60 is the one CodeParent records.
        ASSERT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS,
                                 CRect(10, 40, 210, 240), parent, 60));
        list->Initialize();
        for (const char* text : {"alpha", "beta", "gamma"})
            list->SetItemData(list->AddString(text), text[0]);
        // Cleared, so notifications from creation and filling are not counted.
        parent->codes.clear();
    }
    void TearDown() override
    {
        list->DestroyWindow();
        delete list;
        // Drains what the destruction left queued before the temporary window map is cleared.
        Pump();
        // Drops temporary CWnd wrappers made during the test, such as those from GetParent.
        CWnd::DeleteTempMap();
    }

    std::vector<std::string> Items()
    {
        std::vector<std::string> items;
        for (int i = 0; i < list->GetCount(); ++i) {
            CString text;
            list->GetText(i, text);
            items.emplace_back(text);
        }
        return items;
    }
    // The cases use button 0 for new, 1 for delete, 2 for up and 3 for down.
    void Toolbar(int button) { list->GetToolBar().GetButton(button).SendMessage(BM_CLICK); }
    // A null text keeps what the edit shows. The key is sent as WM_KEYDOWN, then the queue is
    // pumped so the end of the edit has run before any check.
    void Type(const char* text, UINT key)
    {
        CXTItemEdit* edit = list->GetItemEdit();
        ASSERT_NE(edit, nullptr);
        if (text)
            edit->SetWindowText(text);
        edit->SendMessage(WM_KEYDOWN, key);
        Pump();
    }
    // An up follows every down and capture is released, so no click leaves the mouse captured for
    // the next case.
    void Click(UINT message, CPoint at)
    {
        list->SendMessage(message, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        list->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        ::ReleaseCapture();
    }
    CPoint ItemMiddle(int n)
    {
        CRect rect;
        list->GetItemRect(n, &rect);
        return rect.CenterPoint();
    }

    static CodeParent* parent;
    CXTEditListBox* list = nullptr;
};

CodeParent* EditListTest::parent = nullptr;

// Each action from a list of alpha, beta, gamma with one item selected (-1: none).
TEST_F(EditListTest, ActionsSendTheirCodesAndLeaveTheList)
{
    // A new item dropped by Escape or left empty sends the same end code as an unchanged edit.
    // Delete with nothing selected sends nothing, while move up with nothing selected still sends
    // its code but leaves the list as it was.
    const struct {
        const char* name;
        int selected;
        std::function<void(EditListTest&)> act;
        std::vector<UINT> codes;
        std::vector<std::string> items;
        int selectedAfter;
    } cases[] = {
        {"new then Escape", 1, [](EditListTest& t) { t.Toolbar(0); t.Type("half typed", VK_ESCAPE); },
         {0x0DD1, 0x0DCB}, {"alpha", "beta", "gamma"}, -1},
        {"new then Enter", 1, [](EditListTest& t) { t.Toolbar(0); t.Type("delta", VK_RETURN); },
         {0x0DD1, 0x0DCC}, {"alpha", "beta", "gamma", "delta"}, 3},
        {"new left empty", -1, [](EditListTest& t) { t.Toolbar(0); t.Type("", VK_RETURN); },
         {0x0DD1, 0x0DCB}, {"alpha", "beta", "gamma"}, -1},
        {"edit by double click", 1,
         [](EditListTest& t) { t.Click(WM_LBUTTONDBLCLK, t.ItemMiddle(1)); t.Type("BETA", VK_RETURN); },
         {0x0DCA}, {"alpha", "BETA", "gamma"}, 1},
        {"edit unchanged", 1,
         [](EditListTest& t) { t.Click(WM_LBUTTONDBLCLK, t.ItemMiddle(1)); t.Type(nullptr, VK_RETURN); },
         {0x0DCB}, {"alpha", "beta", "gamma"}, 1},
        {"double click with editing off", 1,
         [](EditListTest& t) { t.list->EnableEditing(FALSE); t.Click(WM_LBUTTONDBLCLK, t.ItemMiddle(1)); }, {},
         {"alpha", "beta", "gamma"}, 1},
        {"delete the last", 2, [](EditListTest& t) { t.Toolbar(1); }, {0x0DCD, 0x0DCE}, {"alpha", "beta"}, 1},
        {"delete the first", 0, [](EditListTest& t) { t.Toolbar(1); }, {0x0DCD, 0x0DCE}, {"beta", "gamma"}, 0},
        {"delete without a current item", -1, [](EditListTest& t) { t.Toolbar(1); }, {}, {"alpha", "beta", "gamma"},
         -1},
        {"move the first up", 0, [](EditListTest& t) { t.Toolbar(2); }, {0x0DCF}, {"alpha", "beta", "gamma"}, 0},
        {"move the second up", 1, [](EditListTest& t) { t.Toolbar(2); }, {0x0DCF}, {"beta", "alpha", "gamma"}, 0},
        {"move up without a current item", -1, [](EditListTest& t) { t.Toolbar(2); }, {0x0DCF},
         {"alpha", "beta", "gamma"}, -1},
        {"move the first down", 0, [](EditListTest& t) { t.Toolbar(3); }, {0x0DD0}, {"beta", "alpha", "gamma"}, 1},
        {"move the last down", 2, [](EditListTest& t) { t.Toolbar(3); }, {0x0DD0}, {"alpha", "beta", "gamma"}, 2},
        {"click below the items", 1, [](EditListTest& t) { t.Click(WM_LBUTTONDOWN, CPoint(50, 150)); },
         {LBN_SELCHANGE}, {"alpha", "beta", "gamma"}, -1},
        {"click on an item", 0, [](EditListTest& t) { t.Click(WM_LBUTTONDOWN, t.ItemMiddle(2)); }, {},
         {"alpha", "beta", "gamma"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is rebuilt, so each case starts from alpha, beta, gamma with no codes recorded.
        TearDown();
        SetUp();
        list->SetCurSel(c.selected);
        c.act(*this);
        EXPECT_EQ(parent->codes, c.codes);
        EXPECT_EQ(Items(), c.items);
        EXPECT_EQ(list->GetCurSel(), c.selectedAfter);
        // Every action ends with no item edit open.
        EXPECT_EQ(list->GetItemEdit(), nullptr);
    }
}

// A new item starts with the default text; Escape drops it even then.
TEST_F(EditListTest, ANewItemWithDefaultTextIsDroppedOnEscapeAndKeptOnEnter)
{
    // The first argument is the text a new item starts with.
    list->SetListEditStyle("New folder");
    Toolbar(0);
    Type(nullptr, VK_ESCAPE);
    EXPECT_EQ(parent->codes, (std::vector<UINT>{0x0DD1, 0x0DCB}));
    EXPECT_EQ(Items(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    parent->codes.clear();
    Toolbar(0);
    Type(nullptr, VK_RETURN);
    EXPECT_EQ(parent->codes, (std::vector<UINT>{0x0DD1, 0x0DCC}));
    EXPECT_EQ(Items().back(), "New folder");
}

TEST_F(EditListTest, MovesAndEditsKeepTheItemData)
{
    list->SetCurSel(1);
    Toolbar(2);
    // After beta moves up, its data 'b' moves with it, and renaming the item to bravo keeps that
    // data.
    EXPECT_EQ(list->GetItemData(0), static_cast<DWORD_PTR>('b'));
    EXPECT_EQ(list->GetItemData(1), static_cast<DWORD_PTR>('a'));
    Click(WM_LBUTTONDBLCLK, ItemMiddle(0));
    Type("bravo", VK_RETURN);
    EXPECT_EQ(list->GetItemData(0), static_cast<DWORD_PTR>('b'));
}

TEST_F(EditListTest, AClickOutsideEndsTheEditWithItsText)
{
    list->SetCurSel(0);
    Click(WM_LBUTTONDBLCLK, ItemMiddle(0));
    ASSERT_NE(list->GetItemEdit(), nullptr);
    list->GetItemEdit()->SetWindowText("apple");
    // A non-client click on the border ends the edit, keeps the typed text and sends the same code
    // as an edit ended by Enter.
    list->SendMessage(WM_NCLBUTTONDOWN, HTBORDER, 0);
    Pump();
    EXPECT_EQ(list->GetItemEdit(), nullptr);
    EXPECT_EQ(Items()[0], "apple");
    EXPECT_EQ(parent->codes, (std::vector<UINT>{0x0DCA}));
}

TEST_F(EditListTest, TheItemEditsBrowseButtonFillsInTheItem)
{
    // The chooser is swapped for one that returns a fixed path and TRUE; the previous chooser is
    // put back after the edit ends.
    const CXTBrowseChooser previous = CXTFolderDialog::SetChooser({[](CXTFolderDialog&, CString& path) {
        path = "C:\\chosen folder";
        return TRUE;
    }});
    // The browse action is part of the list's own style flags.
    list->SetListEditStyle("", BES_XT_CHOOSEDIR);
    list->SetCurSel(0);
    Click(WM_LBUTTONDBLCLK, ItemMiddle(0));
    CXTItemEdit* edit = list->GetItemEdit();
    ASSERT_NE(edit, nullptr);
    CButton& button = edit->GetBrowseButton();
    ASSERT_TRUE(button.GetSafeHwnd());
    // The browse button is a child of the list, not of the edit.
    EXPECT_EQ(button.GetParent(), list);
    button.SendMessage(BM_CLICK);
    Pump();
    // Browsing leaves the same edit open; only Enter ends it.
    EXPECT_EQ(list->GetItemEdit(), edit);
    Type(nullptr, VK_RETURN);
    CXTFolderDialog::SetChooser(previous);
    EXPECT_EQ(Items()[0], "C:\\chosen folder");
    EXPECT_EQ(parent->codes, (std::vector<UINT>{0x0DCA}));
}

// The no-toolbar bit and the browse action share the list's style flags.
TEST_F(EditListTest, TheStyleFlagsHoldTheNoToolbarBitBesideTheBrowseAction)
{
    CXTEditListBox bare;
    // This second list uses id 61, so its codes are not recorded.
    ASSERT_TRUE(bare.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS,
                            CRect(220, 40, 290, 240), parent, 61));
    // The style is set before Initialize, so the toolbar is never created.
    bare.SetListEditStyle("", LBS_XT_NOTOOLBAR | BES_XT_CHOOSEDIR);
    bare.Initialize();
    EXPECT_FALSE(bare.GetToolBar().GetSafeHwnd());
    // Without a toolbar, EditItem(TRUE) still opens an edit; Escape then closes it.
    bare.EditItem(TRUE);
    ASSERT_NE(bare.GetItemEdit(), nullptr);
    EXPECT_TRUE(bare.GetItemEdit()->GetBrowseButton().GetSafeHwnd());
    bare.GetItemEdit()->SendMessage(WM_KEYDOWN, VK_ESCAPE);
    Pump();
    bare.DestroyWindow();
}

// A dialog closed while an item is edited takes the edit with the list; the edit deletes itself
// then, and the list must not hold on to it.
TEST_F(EditListTest, AListDestroyedWhileEditingLetsTheEditGo)
{
    list->SetCurSel(1);
    Click(WM_LBUTTONDBLCLK, ItemMiddle(1));
    ASSERT_NE(list->GetItemEdit(), nullptr);
    // Destroying the list while editing sends no codes and leaves no edit behind.
    list->DestroyWindow();
    Pump();
    EXPECT_EQ(list->GetItemEdit(), nullptr);
    EXPECT_EQ(parent->codes, std::vector<UINT>{});
}

// The list's extra string goes to the item edit's file dialog as its filter; the edit still
// shows the item, so that Enter leaves it as it was.
TEST_F(EditListTest, TheExtraStringIsTheFileFilterOfTheItemEdit)
{
    list->SetListEditStyle("", BES_XT_CHOOSEFILE);
    list->m_strItemEditExtra = "Scripts (*.d)|*.d||";
    list->SetCurSel(0);
    Click(WM_LBUTTONDBLCLK, ItemMiddle(0));
    CXTItemEdit* edit = list->GetItemEdit();
    ASSERT_NE(edit, nullptr);
    CString shown;
    edit->GetWindowText(shown);
    EXPECT_STREQ(shown, "alpha");
    EXPECT_STREQ(edit->m_strFilter, "Scripts (*.d)|*.d||");
    Type(nullptr, VK_RETURN);
    EXPECT_EQ(Items(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    // The text is unchanged, so this is the same code as an unchanged edit.
    EXPECT_EQ(parent->codes, (std::vector<UINT>{0x0DCB}));
}

TEST_F(EditListTest, ItemsDrawInTheirStateColoursAndTheToolbarFollowsTheList)
{
    list->SetCurSel(1);
    // Prints the list into a 200 x 200 DIB and reads a pixel 4 in from the item's right edge and 2
    // below its top, away from the text.
    auto probe = [&](int item) {
        CRect rect;
        list->GetItemRect(item, &rect);
        DibCanvas canvas(200, 200);
        list->SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(canvas.dc.GetSafeHdc()), PRF_CLIENT | PRF_ERASEBKGND);
        return ::GetPixel(canvas.dc, rect.right - 4, rect.top + 2);
    };
    EXPECT_EQ(probe(0), GetManagedColor(COLOR_WINDOW));
    EXPECT_EQ(probe(1), GetManagedColor(COLOR_HIGHLIGHT));
    CRect item;
    list->GetItemRect(0, &item);
    // Item height is the menu height less 2.
    EXPECT_EQ(item.Height(), ::GetSystemMetrics(SM_CYMENU) - 2);

    CRect bar, box;
    list->GetToolBar().GetWindowRect(&bar);
    list->GetWindowRect(&box);
    // The toolbar sits directly above the list, with the right edges lined up.
    EXPECT_EQ(bar.bottom, box.top);
    EXPECT_EQ(bar.right, box.right);
    // Disabling the list disables the toolbar's buttons too, and the selected item turns to grey.
    list->EnableWindow(FALSE);
    EXPECT_FALSE(list->GetToolBar().GetButton(0).IsWindowEnabled());
    EXPECT_EQ(probe(1), GetManagedColor(COLOR_GRAYTEXT));
    // After the list is moved and resized, the toolbar follows it at the same width.
    list->SetWindowPos(nullptr, 20, 60, 150, 150, SWP_NOZORDER);
    list->GetToolBar().GetWindowRect(&bar);
    list->GetWindowRect(&box);
    EXPECT_EQ(bar.bottom, box.top);
    EXPECT_EQ(bar.Width(), box.Width());
}

// Windows asks an empty list that has the focus to draw item -1: only its focus rectangle.
TEST_F(EditListTest, AnEmptyListDrawsItsFocusRectangle)
{
    list->ResetContent();
    DibCanvas canvas(120, 40);
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = 60;
    // Item -1 stands for no item.
    dis.itemID = static_cast<UINT>(-1);
    dis.itemAction = ODA_FOCUS;
    dis.itemState = ODS_FOCUS;
    dis.hwndItem = list->m_hWnd;
    dis.hDC = canvas.dc.GetSafeHdc();
    dis.rcItem = {0, 0, 100, 16};
    parent->SendMessage(WM_DRAWITEM, 60, reinterpret_cast<LPARAM>(&dis));
    int border = 0, elsewhere = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            if (canvas.dc.GetPixel(x, y) == RGB(255, 255, 255))
                continue;
            // White is taken as untouched canvas. The 100 x 16 outline has 2 * 100 + 2 * 14 = 228
            // pixels, so more than 50 marked allows for a dotted rectangle.
            const bool onBorder = x < 100 && y < 16 && (x == 0 || x == 99 || y == 0 || y == 15);
            (onBorder ? border : elsewhere)++;
        }
    }
    EXPECT_GT(border, 50);
    EXPECT_EQ(elsewhere, 0);
}

// The label starts 2 pixels in, and an '&' in a name is shown as it stands.
TEST_F(EditListTest, AnItemsTextStartsTwoPixelsInAndShowsItsAmpersand)
{
    list->InsertString(0, "Tom&Jerry.d");
    DibCanvas drawn(120, 16), expected(120, 16);
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = 60;
    dis.itemID = 0;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = list->m_hWnd;
    dis.hDC = drawn.dc.GetSafeHdc();
    dis.rcItem = {0, 0, 120, 16};
    parent->SendMessage(WM_DRAWITEM, 60, reinterpret_cast<LPARAM>(&dis));
    // The expected canvas is drawn by hand: a window-coloured fill, then the text from x 2 with
    // DT_NOPREFIX, so '&' stays visible; the two canvases must match pixel for pixel.
    expected.dc.FillSolidRect(0, 0, 120, 16, GetManagedColor(COLOR_WINDOW));
    expected.dc.SetBkMode(TRANSPARENT);
    expected.dc.SetTextColor(GetManagedColor(COLOR_WINDOWTEXT));
    CRect text(2, 0, 120, 16);
    expected.dc.DrawText("Tom&Jerry.d", &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    int differing = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 120; ++x)
            differing += drawn.dc.GetPixel(x, y) != expected.dc.GetPixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

// Each language's tips, wide, and the code page its 8-bit texts are in.
TEST_F(EditListTest, TheToolbarsTipsAreInTheInterfaceLanguageAndItPlacesItsButtonsItself)
{
    const struct {
        WORD language;
        UINT nCodePage;
        // Tips are given wide and converted to each case's code page for comparison with the 8-bit
        // tooltip text.
        const wchar_t* tips[CXTEditListBoxToolBar::kButtons];
    } cases[] = {
        {1033, 1252, {L"New", L"Delete", L"Move Up", L"Move Down"}},
        {1031, 1252, {L"Neu", L"L\u00f6schen", L"Nach oben", L"Nach unten"}},
        {1049, 1251, {L"\u0421\u043e\u0437\u0434\u0430\u0442\u044c", L"\u0423\u0434\u0430\u043b\u0438\u0442\u044c",
                      L"\u0412\u0432\u0435\u0440\u0445", L"\u0412\u043d\u0438\u0437"}},
    };
    for (const auto& c : cases) {
        // The language is set only around SetUp, so the toolbar is created in it, then reset to 0.
        AfxSetThreadResourceLanguage(c.language);
        TearDown();
        SetUp();
        AfxSetThreadResourceLanguage(0);
        CXTEditListBoxToolBar& bar = list->GetToolBar();
        for (int i = 0; i < CXTEditListBoxToolBar::kButtons; ++i) {
            char expected[64] = {};
            ::WideCharToMultiByte(c.nCodePage, 0, c.tips[i], -1, expected, sizeof(expected), nullptr, nullptr);
            CString tip;
            bar.GetToolTip().GetText(tip, &bar.GetButton(i));
            EXPECT_STREQ(expected, tip) << c.language << " button " << i;
        }
    }

    // Moved on its own, the bar keeps its buttons at its right end.
    CXTEditListBoxToolBar& bar = list->GetToolBar();
    // With the bar 150 wide, the buttons are square, kHeight wide each, so the first starts
    // kButtons * kHeight left of the bar's right end.
    bar.SetWindowPos(nullptr, 0, 0, 150, CXTEditListBoxToolBar::kHeight, SWP_NOZORDER | SWP_NOMOVE);
    CRect rcBar, rcFirst, rcLast;
    bar.GetWindowRect(&rcBar);
    bar.GetButton(0).GetWindowRect(&rcFirst);
    bar.GetButton(CXTEditListBoxToolBar::kButtons - 1).GetWindowRect(&rcLast);
    EXPECT_EQ(rcBar.right, rcLast.right);
    EXPECT_EQ(rcBar.right - CXTEditListBoxToolBar::kButtons * CXTEditListBoxToolBar::kHeight, rcFirst.left);
}

}  // namespace
