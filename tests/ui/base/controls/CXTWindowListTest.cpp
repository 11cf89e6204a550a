// The Arrange Windows dialog over an MDI frame with three children: listing, buttons by selection, arranging, sizing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CMDIChildWnd.h"
#include "CDocument.h"
#include "CMDIFrameWnd.h"
#include "CView.h"
#include "CXTWindowList.h"
#include "CXTPColorManager.h"
#include "../drawing/DibCanvas.h"

namespace {

// Draws nothing; it exists only so that a child window can hold a view that a document can be
// attached to.
class BlankView : public CView {
public:
    void OnDraw(CDC*) override {}
};

class WindowListTest : public ::testing::Test {
protected:
    // The three children are created before the dialog, and the listing test expects them without
    // refilling the list, so the dialog has to find them when it is created.
    void SetUp() override
    {
        frame = new CMDIFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "MDI", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 450)));
        for (const char* title : {"first.d", "second.d", "third.d"}) {
            auto* child = new CMDIChildWnd;
            ASSERT_TRUE(child->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                      CRect(0, 0, 200, 150), frame));
            children.push_back(child);
        }
        dialog = new CXTWindowList(frame);
        ASSERT_TRUE(dialog->Create(XT_IDD_WINDOWLIST, frame));
        dialog->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The dialog's window may already be gone, so it is destroyed only while m_hWnd is set;
        // the C++ object is deleted either way.
        if (dialog->m_hWnd)
            dialog->DestroyWindow();
        delete dialog;
        frame->DestroyWindow();
        // Releases the temporary CWnd wrappers that handle lookups such as MDIGetActive create
        // during a test.
        CWnd::DeleteTempMap();
    }

    std::vector<std::string> Listed()
    {
        std::vector<std::string> titles;
        for (int i = 0; i < dialog->m_lboxWindows.GetCount(); ++i) {
            CString text;
            dialog->m_lboxWindows.GetText(i, text);
            titles.emplace_back(text);
        }
        return titles;
    }
    // Matches on item data, so each list item has to carry its child's HWND; returns -1 when the
    // child is not listed, for example after it is closed.
    int IndexOf(CWnd* child)
    {
        for (int i = 0; i < dialog->m_lboxWindows.GetCount(); ++i)
            if (reinterpret_cast<HWND>(dialog->m_lboxWindows.GetItemData(i)) == child->m_hWnd)
                return i;
        return -1;
    }
    // SetSel(-1, FALSE) clears every item first. Selecting in code sends the dialog no
    // LBN_SELCHANGE, so the notification is sent by hand to make the dialog update its buttons.
    void Select(std::vector<int> items)
    {
        dialog->m_lboxWindows.SetSel(-1, FALSE);
        for (int i : items)
            dialog->m_lboxWindows.SetSel(i, TRUE);
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(XT_IDC_LBOX_WINDOWS, LBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(dialog->m_lboxWindows.m_hWnd));
    }
    void Press(int id)
    {
        // Sends the command with the button's HWND as lParam, the way a real click arrives.
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(*dialog, id)));
    }
    bool Enabled(int id) { return ::IsWindowEnabled(::GetDlgItem(*dialog, id)) != FALSE; }
    // Converts to dialog client coordinates so that positions can be compared before and after a
    // resize.
    CRect ChildRect(int id)
    {
        CRect rect;
        ::GetWindowRect(::GetDlgItem(*dialog, id), &rect);
        dialog->ScreenToClient(&rect);
        return rect;
    }

    CMDIFrameWnd* frame = nullptr;
    std::vector<CMDIChildWnd*> children;
    CXTWindowList* dialog = nullptr;
};

TEST_F(WindowListTest, ListsTheChildrenWithTheActiveOneSelected)
{
    std::vector<std::string> listed = Listed();
    // Sorted, because the list follows the z-order rather than creation order.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"first.d", "second.d", "third.d"}));
    EXPECT_EQ(dialog->m_lboxWindows.GetSelCount(), 1);
    // GetSel returns a positive value for a selected item.
    EXPECT_GT(dialog->m_lboxWindows.GetSel(IndexOf(frame->MDIGetActive())), 0);
    EXPECT_NE(dialog->SendMessage(WM_GETICON, ICON_SMALL), 0);
}

TEST_F(WindowListTest, AnUntitledWindowIsListedUnderItsDocumentsTitle)
{
    // A child with an empty caption: its title has to come from the document of the view it holds.
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150), frame));
    auto* view = new BlankView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), child, 0xE900));
    CDocument document;
    document.m_bAutoDelete = FALSE;  // it lives on the stack
    document.SetTitle("Untitled.d");
    document.AddView(view);
    EXPECT_EQ(dialog->GetWindowTitle(child->m_hWnd), "Untitled.d");
    CString caption;
    child->GetWindowText(caption);
    // The child's caption reads the document's title afterwards as well.
    EXPECT_EQ(caption, "Untitled.d");
    // The view is detached before the stack document goes out of scope, so the view never points
    // at a destroyed document.
    document.RemoveView(view);
    CWnd bare;
    // A plain window with no view has no document to take a title from.
    ASSERT_TRUE(bare.CreateEx(0, CWnd::DefaultClassName(), "", WS_CHILD, CRect(0, 0, 10, 10), frame, 0));
    EXPECT_EQ(dialog->GetWindowTitle(bare.m_hWnd), "");  // no view: no title
    bare.DestroyWindow();
}

TEST_F(WindowListTest, ButtonsFollowTheSelectionCount)
{
    // No selection disables everything. One selected item enables Activate and save/close/minimize
    // but not arranging. Two or more enable arranging and disable Activate.
    const struct {
        std::vector<int> selected;
        bool activate, saveCloseMinimize, arrange;
    } cases[] = {
        {{}, false, false, false},
        {{1}, true, true, false},
        {{0, 2}, false, true, true},
        {{0, 1, 2}, false, true, true},
    };
    for (const auto& c : cases) {
        // Labels each failure with the number of selected items.
        SCOPED_TRACE(c.selected.size());
        Select(c.selected);
        EXPECT_EQ(Enabled(XT_IDC_BTN_ACTIVATE), c.activate);
        for (int id : {XT_IDC_BTN_SAVE, XT_IDC_BTN_CLOSEWINDOWS, XT_IDC_BTN_MINIMIZE})
            EXPECT_EQ(Enabled(id), c.saveCloseMinimize) << id;
        for (int id : {XT_IDC_BTN_CASCADE, XT_IDC_BTN_TILEHORZ, XT_IDC_BTN_TILEVERT})
            EXPECT_EQ(Enabled(id), c.arrange) << id;
    }
}

TEST_F(WindowListTest, TilingMinimisesTheWindowsNotSelected)
{
    const int keep = IndexOf(children[1]);
    Select({keep});
    Press(XT_IDC_BTN_TILEHORZ);
    for (CMDIChildWnd* child : children)
        EXPECT_EQ(child->IsIconic() != FALSE, child != children[1]);
    Select({IndexOf(children[0]), IndexOf(children[2])});
    // Here children 0 and 2 were minimized and 1 was the tiled one, so the roles swap.
    Press(XT_IDC_BTN_TILEVERT);  // the selected come back, the other goes
    for (CMDIChildWnd* child : children)
        EXPECT_EQ(child->IsIconic() != FALSE, child == children[1]);
}

TEST_F(WindowListTest, ActivateTakesTheOneSelectedWindowAndCloseClosesTheSelected)
{
    Select({IndexOf(children[0])});
    Press(XT_IDC_BTN_ACTIVATE);
    EXPECT_EQ(frame->MDIGetActive(), children[0]);

    Select({IndexOf(children[2])});
    // The handle is kept, because closing destroys the window and the check has to test the old
    // HWND.
    HWND closing = children[2]->m_hWnd;
    Press(XT_IDC_BTN_CLOSEWINDOWS);
    EXPECT_FALSE(::IsWindow(closing));
    // Three windows less the closed one leave two items.
    EXPECT_EQ(dialog->m_lboxWindows.GetCount(), 2);
}

TEST_F(WindowListTest, ResizingWidensTheListAndKeepsTheButtonsRight)
{
    CRect client;
    dialog->GetClientRect(&client);
    const CRect list = ChildRect(XT_IDC_LBOX_WINDOWS), button = ChildRect(XT_IDC_BTN_MINIMIZE);
    CRect window;
    dialog->GetWindowRect(&window);
    dialog->SetWindowPos(nullptr, 0, 0, window.Width() + 120, window.Height() + 60, SWP_NOMOVE | SWP_NOZORDER);
    CRect grown;
    dialog->GetClientRect(&grown);
    // Stops here if the client area did not grow by the full 120 pixels, because the later
    // differences assume that it did.
    ASSERT_EQ(grown.Width(), client.Width() + 120);
    EXPECT_EQ(ChildRect(XT_IDC_LBOX_WINDOWS).Width(), list.Width() + 120);
    EXPECT_EQ(ChildRect(XT_IDC_LBOX_WINDOWS).Height(), list.Height() + 60);
    // The button keeps its distance from the right edge, so it moves right by 120 while the list
    // widens by 120.
    EXPECT_EQ(grown.right - ChildRect(XT_IDC_BTN_MINIMIZE).right, client.right - button.right);
    EXPECT_EQ(ChildRect(XT_IDC_BTN_MINIMIZE).top, button.top);
}

// The screen's pixels over a child of the dialog.
std::vector<COLORREF> ScreenPixels(HWND hWnd)
{
    CRect rect;
    ::GetWindowRect(hWnd, &rect);
    // Copies from the screen DC at the control's screen rectangle, so the pixels are what is
    // actually shown, not what a repaint would produce.
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, rect.Width(), rect.Height());
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::BitBlt(dc, 0, 0, rect.Width(), rect.Height(), screen, rect.left, rect.top, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < rect.Height(); ++y)
        for (int x = 0; x < rect.Width(); ++x)
            pixels.push_back(::GetPixel(dc, x, y));
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return pixels;
}

// Widens the dialog three times by 18 pixels, repainting after each step. Then the OK button as
// shown must match a full erase-and-repaint, so no trace of an earlier position may remain.
TEST_F(WindowListTest, ButtonsMovedStepByStepShowWhatTheyDrawThemselves)
{
    const UINT update = RDW_UPDATENOW | RDW_ALLCHILDREN;
    dialog->RedrawWindow(nullptr, nullptr, update);
    for (int step = 0; step < 3; ++step) {  // as a drag on the grip does
        CRect window;
        dialog->GetWindowRect(&window);
        dialog->SetWindowPos(nullptr, 0, 0, window.Width() + 18, window.Height(), SWP_NOMOVE | SWP_NOZORDER);
        dialog->RedrawWindow(nullptr, nullptr, update);
    }
    HWND ok = ::GetDlgItem(*dialog, IDOK);
    const std::vector<COLORREF> shown = ScreenPixels(ok);
    dialog->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | update);
    EXPECT_TRUE(shown == ScreenPixels(ok));
}

// An item's background starts right of the icon column: 3 pixels past the small icon's width.
TEST_F(WindowListTest, ASelectedItemsBackgroundStartsRightOfTheIconColumn)
{
    // With a 16-pixel small icon, x 18 must not be highlighted and x 19 must be, which puts the
    // background's left edge at 16 + 3.
    const int cxIcon = ::GetSystemMetrics(SM_CXSMICON);
    DibCanvas canvas(200, 16);
    // An odd fill colour, so that any pixel the item does not paint differs from the highlight.
    canvas.dc.FillSolidRect(0, 0, 200, 16, RGB(1, 2, 3));
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = XT_IDC_LBOX_WINDOWS;
    dis.itemID = 0;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_SELECTED;
    dis.hwndItem = dialog->m_lboxWindows.m_hWnd;
    dis.hDC = canvas.dc.GetSafeHdc();
    dis.rcItem = {0, 0, 200, 16};
    dialog->SendMessage(WM_DRAWITEM, XT_IDC_LBOX_WINDOWS, reinterpret_cast<LPARAM>(&dis));
    const COLORREF highlight = GetManagedColor(COLOR_HIGHLIGHT);
    EXPECT_NE(canvas.dc.GetPixel(cxIcon + 2, 0), highlight);
    EXPECT_EQ(canvas.dc.GetPixel(cxIcon + 3, 0), highlight);
    // The highlight reaches the item rectangle's bottom-right pixel.
    EXPECT_EQ(canvas.dc.GetPixel(199, 15), highlight);
}

// Listed from the bottom of the z-order up: the active window comes last.
TEST_F(WindowListTest, TheActiveWindowIsListedLast)
{
    for (CMDIChildWnd* child : {children[0], children[2]}) {
        frame->MDIActivate(child);
        // The list is rebuilt after each activation, because the activation changed the z-order it
        // is read in.
        dialog->FillListBox();
        CString title;
        child->GetWindowText(title);
        ASSERT_FALSE(Listed().empty());
        EXPECT_EQ(Listed().back(), std::string(title));
    }
}

}  // namespace
