// The tree extension: traversal over collapsed branches, the find rule and search, stored appearance, painting,
// Alt+F4.
#include <map>
#include <string>

#include "CDC.h"
#include "TreeFixture.h"

namespace {

// h maps each label to its item handle, so rows and checks can name items by text.
class TreeBase : public TreeFixture {
protected:
    // Project                      Other
    //   alpha (collapsed)            delta
    //     alpha_one
    //     x ab.y
    //   beta
    //     cab_x
    //   gamma
    void Fill()
    {
        // TVS_EDITLABELS lets the edit tests open a label editor with EditLabel.
        MakeTree(TVS_EDITLABELS);
        h["Project"] = tree.InsertItem("Project");
        h["alpha"] = tree.InsertItem("alpha", h["Project"]);
        h["alpha_one"] = tree.InsertItem("alpha_one", h["alpha"]);
        h["x ab.y"] = tree.InsertItem("x ab.y", h["alpha"]);
        h["beta"] = tree.InsertItem("beta", h["Project"]);
        h["cab_x"] = tree.InsertItem("cab_x", h["beta"]);
        h["gamma"] = tree.InsertItem("gamma", h["Project"]);
        h["Other"] = tree.InsertItem("Other");
        h["delta"] = tree.InsertItem("delta", h["Other"]);
        // alpha is never expanded, so its two children stay hidden; the traversal and search tests
        // rely on that.
        tree.Expand(h["Project"], TVE_EXPAND);
        tree.Expand(h["beta"], TVE_EXPAND);
        tree.Expand(h["Other"], TVE_EXPAND);
    }

    std::map<std::string, HTREEITEM> h;
};

TEST_F(TreeBase, TraversalWalksCollapsedBranchesBothWays)
{
    Fill();
    const char* order[] = {"Project", "alpha", "alpha_one", "x ab.y", "beta", "cab_x", "gamma", "Other", "delta"};
    std::string forward, backward;
    // GetNextItem also visits the hidden children of collapsed alpha; plain visible-item
    // navigation would skip them.
    for (HTREEITEM i = tree.GetRootItem(); i; i = base().GetNextItem(i))
        forward += Name(i) + "/";
    // The backward walk prepends each name, so both walks are compared with the same top-down
    // order. GetLastItem(nullptr) starts at delta, the deepest last item.
    for (HTREEITEM i = base().GetLastItem(nullptr); i; i = base().GetPrevItem(i))
        backward = Name(i) + "/" + backward;
    std::string expected;
    for (const char* name : order)
        expected += std::string(name) + "/";
    EXPECT_EQ(forward, expected);
    EXPECT_EQ(backward, expected);
    // GetLastItem returns the last descendant of an item and returns a leaf such as gamma
    // unchanged.
    EXPECT_EQ(base().GetLastItem(h["alpha"]), h["x ab.y"]);
    EXPECT_EQ(base().GetLastItem(h["gamma"]), h["gamma"]);
}

TEST(TreeFindRule, WholeWordsCaseAndEmptyText)
{
    struct Row {
        const char* label;
        const char* text;
        BOOL caseSensitive;
        BOOL wholeWord;
        BOOL match;
    } rows[] = {
        {"cab_x", "ab", FALSE, TRUE, FALSE},   // letters and "_" around it
        {"x ab.y", "ab", FALSE, TRUE, TRUE},   // punctuation and blanks end words
        {"ab1", "ab", FALSE, TRUE, TRUE},      // digits are not word characters
        {"_ab", "ab", FALSE, TRUE, FALSE},
        {"abab", "ab", FALSE, TRUE, FALSE},    // the later "ab" has "b" before it
        {"abab ab", "ab", FALSE, TRUE, TRUE},  // a later occurrence may still stand alone
        {"\xE9" "ab", "ab", FALSE, TRUE, FALSE},  // an accented letter of the code page
        {"cab_x", "ab", FALSE, FALSE, TRUE},
        {"Alpha", "ALP", FALSE, FALSE, TRUE},
        {"Alpha", "ALP", TRUE, FALSE, FALSE},
        {"Alpha", "Alp", TRUE, TRUE, FALSE},
        {"Alpha", "", FALSE, FALSE, FALSE},
    };
    // In whole-word mode a match needs a non-word character, or the label's edge, on each side.
    // Letters and "_" are word characters here, while digits, blanks and punctuation are not.
    // Empty search text never matches.
    for (const Row& row : rows)
        EXPECT_EQ(CXTTreeBase::IsFindMatch(row.label, row.text, row.caseSensitive, row.wholeWord), row.match)
            << row.label << " / " << row.text;
}

TEST_F(TreeBase, FindSearchesBothWaysWrapsAndStops)
{
    Fill();
    struct Row {
        const char* text;
        BOOL caseSensitive;
        BOOL down;
        BOOL whole;
        const char* start;
        const char* found;
    } rows[] = {
        {"ab", FALSE, TRUE, TRUE, "Project", "x ab.y"},
        {"ab", FALSE, TRUE, FALSE, "beta", "cab_x"},
        {"ab", FALSE, TRUE, TRUE, "beta", "x ab.y"},        // past the end, on from the top
        {"a", FALSE, FALSE, FALSE, "Project", "delta"},     // upward from the top: the deepest last item
        {"ALPHA", FALSE, FALSE, FALSE, "beta", "alpha_one"}, // upward: the nearest above
        {"ALPHA", TRUE, TRUE, FALSE, "beta", "-"},
        {"gamma", FALSE, TRUE, FALSE, "gamma", "gamma"},     // the start item is tested first
        {"zzz", FALSE, TRUE, FALSE, "beta", "-"},
        {"", FALSE, TRUE, FALSE, "beta", "-"},
    };
    // A row expecting "-" expects no item. For example, "ab" whole-word from beta: cab_x fails,
    // then gamma, Other and delta; the search wraps to Project, alpha and alpha_one and stops at x
    // ab.y.
    for (const Row& row : rows)
        EXPECT_EQ(Name(base().FindItem(row.text, row.caseSensitive, row.down, row.whole, h[row.start])), row.found)
            << row.text << " from " << row.start;

    // Without a start item the search begins at the caret.
    base().SelectItem(h["gamma"]);
    // gamma holds the caret and contains "a", and the start item is tested first.
    EXPECT_EQ(Name(base().FindItem("a")), "gamma");
    // FindInChildren searches only below the given item, including alpha's hidden children. gamma
    // has no children, so the search returns null.
    EXPECT_EQ(Name(base().FindInChildren("a", FALSE, FALSE, h["Project"])), "alpha_one");
    EXPECT_EQ(Name(base().FindInChildren("ab", FALSE, TRUE, h["Project"])), "x ab.y");
    EXPECT_EQ(base().FindInChildren("a", FALSE, FALSE, h["gamma"]), nullptr);

    // A start item that is gone ends the search after one round instead of circling for ever.
    HTREEITEM gone = tree.InsertItem("gone", h["gamma"]);
    tree.DeleteItem(gone);
    // With both directions, a missing text returns null instead of looping. One full round is
    // still made from the deleted handle, which is why delta is found below.
    for (BOOL down : {TRUE, FALSE})
        EXPECT_EQ(base().FindItem("zzz", FALSE, down, FALSE, gone), nullptr);
    EXPECT_EQ(Name(base().FindItem("delta", FALSE, TRUE, FALSE, gone)), "delta");
}

TEST_F(TreeBase, StoredFontsAndColoursLiveUntilTheItemGoes)
{
    Fill();
    LOGFONTA font = {};
    // A fresh item has no stored font, and GetItemColor reports 0xFFFFFFFF for no stored colour.
    EXPECT_FALSE(base().GetItemFont(h["beta"], &font));
    EXPECT_EQ(base().GetItemColor(h["beta"]), 0xFFFFFFFFu);
    base().SetItemColor(h["beta"], RGB(200, 0, 0));
    EXPECT_FALSE(base().GetItemFont(h["beta"], &font));  // a colour record has no face
    strcpy(font.lfFaceName, "Courier New");
    font.lfHeight = -20;
    base().SetItemFont(h["beta"], font);
    EXPECT_EQ(base().GetItemColor(h["beta"]), RGB(200, 0, 0));
    LOGFONTA back = {};
    ASSERT_TRUE(base().GetItemFont(h["beta"], &back));
    EXPECT_STREQ(back.lfFaceName, "Courier New");
    // Bold is set on gamma, yet the map is empty once beta is deleted, so bold leaves no entry in
    // m_mapItemData.
    base().SetItemBold(h["gamma"], TRUE);
    EXPECT_TRUE(base().GetItemBold(h["gamma"]));
    EXPECT_FALSE(base().GetItemBold(h["beta"]));

    tree.DeleteItem(h["beta"]);
    // Deleting beta removes the record that held both its colour and its font.
    EXPECT_TRUE(base().m_mapItemData.empty());
}

// Paints the tree into a bitmap and reads pixels of it.
class Canvas {
public:
    // Paints the tree once, at construction, into a screen-compatible memory bitmap the size of
    // the client area. The destructor selects the old bitmap back before deleting the new one.
    explicit Canvas(CXTTreeBase& base, CWnd& tree)
    {
        CRect client;
        tree.GetClientRect(&client);
        HDC screen = ::GetDC(nullptr);
        dc.Attach(::CreateCompatibleDC(screen));
        bitmap = ::CreateCompatibleBitmap(screen, client.Width(), client.Height());
        ::ReleaseDC(nullptr, screen);
        old = ::SelectObject(dc, bitmap);
        base.DoPaint(dc, TRUE);
    }
    ~Canvas()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc.Detach());
    }
    COLORREF At(int x, int y) const { return ::GetPixel(dc, x, y); }
    // Whether any pixel of the rectangle has the colour.
    bool Holds(const CRect& rect, COLORREF color) const
    {
        // Scans left and top inclusive, right and bottom exclusive, and stops at the first pixel
        // of the colour.
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                if (At(x, y) == color)
                    return true;
        return false;
    }

private:
    CDC dc;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

TEST_F(TreeBase, PaintsSelectionStoredColourAndTheEditedItem)
{
    Fill();
    base().SelectItem(h["beta"]);
    // gamma is selected through its state while the caret stays on beta, so gamma shows selection
    // colours without being the caret item.
    base().SetItemState(h["gamma"], TVIS_SELECTED, TVIS_SELECTED);
    base().SetItemColor(h["cab_x"], RGB(255, 0, 0));
    base().SetItemColor(h["gamma"], RGB(255, 0, 0));  // selected: the selection colours win
    CRect gamma, cab, delta;
    tree.GetItemRect(h["gamma"], &gamma, TRUE);
    tree.GetItemRect(h["cab_x"], &cab, TRUE);
    tree.GetItemRect(h["delta"], &delta, TRUE);

    struct Row {
        bool focused;
        DWORD showSelAlways;
        int back;  // system colour of a selected label's background
    } rows[] = {{true, 0, COLOR_HIGHLIGHT}, {false, TVS_SHOWSELALWAYS, COLOR_BTNFACE}, {false, 0, COLOR_WINDOW}};
    for (const Row& row : rows) {
        tree.ModifyStyle(TVS_SHOWSELALWAYS, row.showSelAlways);
        (row.focused ? static_cast<CWnd&>(tree) : static_cast<CWnd&>(parent)).SetFocus();
        ASSERT_EQ(CWnd::GetFocus() == &tree, row.focused);
        Canvas canvas(base(), tree);
        EXPECT_EQ(canvas.At(gamma.right - 2, gamma.top + 2), ::GetSysColor(row.back)) << row.back;
        EXPECT_EQ(canvas.Holds(gamma, RGB(255, 0, 0)), row.back == COLOR_WINDOW);
        EXPECT_TRUE(canvas.Holds(cab, RGB(255, 0, 0)));
        EXPECT_TRUE(canvas.Holds(delta, ::GetSysColor(COLOR_WINDOWTEXT)));
    }

    // The edited item shows only the background: the edit control carries its text.
    tree.SetFocus();
    // EditLabel needs the tree focused. It sets m_hEditItem, which makes painting leave out
    // delta's text.
    ASSERT_NE(tree.EditLabel(h["delta"]), nullptr);
    EXPECT_EQ(base().m_hEditItem, h["delta"]);
    {
        Canvas canvas(base(), tree);
        EXPECT_FALSE(canvas.Holds(delta, ::GetSysColor(COLOR_WINDOWTEXT)));
        EXPECT_EQ(canvas.At(delta.left + 2, delta.top + 2), ::GetSysColor(COLOR_WINDOW));
    }
    // Ending the edit clears m_hEditItem, so later paints draw delta's text again.
    tree.SendMessage(TVM_ENDEDITLABELNOW, TRUE);
    EXPECT_EQ(base().m_hEditItem, nullptr);
}

// A label is text of the system's code page whatever character set the tree's font names: a
// Russian interface on a system whose fonts say "Western" showed its labels as Latin letters.
TEST_F(TreeBase, LabelsAreDrawnInTheSystemsCodePageWhateverTheFontsCharacterSet)
{
    MakeTree(0);
    // The label is raw bytes of the system code page; the reference drawing below converts them
    // with CP_ACP.
    const char label[] = "\xC0\xE9\xF0\xFE \xC4\xE6";
    HTREEITEM hItem = tree.InsertItem(label);
    LOGFONTA logFont = {};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont);
    CRect rect;
    for (BYTE charSet : {ANSI_CHARSET, RUSSIAN_CHARSET, GREEK_CHARSET}) {
        logFont.lfCharSet = charSet;
        HFONT hFont = ::CreateFontIndirectA(&logFont);
        // FALSE skips the redraw, because Canvas paints on demand.
        tree.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
        tree.GetItemRect(hItem, &rect, TRUE);
        Canvas canvas(base(), tree);

        // What the label's text looks like in that font, read in the system's code page.
        WCHAR wide[32] = {};
        ::MultiByteToWideChar(CP_ACP, 0, label, -1, wide, 32);
        HDC screen = ::GetDC(nullptr);
        HDC hdc = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, rect.right, rect.bottom);
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ oldBitmap = ::SelectObject(hdc, bitmap);
        HGDIOBJ oldFont = ::SelectObject(hdc, hFont);
        HBRUSH hBack = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
        ::FillRect(hdc, &rect, hBack);
        ::DeleteObject(hBack);
        ::SetBkMode(hdc, TRANSPARENT);
        ::SetTextColor(hdc, ::GetSysColor(COLOR_WINDOWTEXT));
        CRect text = rect;
        ::DrawTextW(hdc, wide, -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        int differing = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                differing += canvas.At(x, y) != ::GetPixel(hdc, x, y);
        ::SelectObject(hdc, oldFont);
        ::SelectObject(hdc, oldBitmap);
        ::DeleteObject(bitmap);
        ::DeleteDC(hdc);
        // The tree drops the font before it is deleted, so it never holds a freed handle.
        tree.SendMessage(WM_SETFONT, 0, FALSE);
        ::DeleteObject(hFont);
        EXPECT_EQ(differing, 0) << "character set " << int(charSet);
    }
}

TEST_F(TreeBase, ReturnTogglesTheCaretAndKeysOfTheLabelEditorGoStraightToIt)
{
    Fill();
    base().SelectItem(h["alpha"]);
    MSG msg = {tree.m_hWnd, WM_KEYDOWN, VK_RETURN, 1, 0, {}};
    // Return on the caret item toggles its expansion and returns FALSE, so the message still goes
    // on to the control.
    EXPECT_FALSE(tree.PreTranslateMessage(&msg));
    EXPECT_TRUE(tree.GetItemState(h["alpha"], TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_FALSE(tree.PreTranslateMessage(&msg));
    EXPECT_FALSE(tree.GetItemState(h["alpha"], TVIS_EXPANDED) & TVIS_EXPANDED);

    tree.SetFocus();
    CEdit* edit = tree.EditLabel(h["gamma"]);
    ASSERT_NE(edit, nullptr);
    msg = {edit->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1, 0, {}};
    // A key for the label editor is handled at once and returns TRUE. Escape ends the edit, and
    // alpha's expansion is left as it was.
    EXPECT_TRUE(tree.PreTranslateMessage(&msg));  // Esc reached the editor, which ended the edit
    EXPECT_EQ(tree.GetEditControl(), nullptr);
    EXPECT_EQ(base().m_hEditItem, nullptr);
    EXPECT_FALSE(tree.GetItemState(h["alpha"], TVIS_EXPANDED) & TVIS_EXPANDED);
}

TEST_F(TreeBase, AltF4AsksTheWindowAroundTheTreeToClose)
{
    Fill();
    tree.SetFocus();
    const struct {
        UINT message;
        WPARAM key;
        LPARAM flags;
        bool closes;
    } cases[] = {
        {WM_SYSKEYDOWN, VK_F4, 0x203E0001, true},  // Alt held (context code)
        {WM_KEYDOWN, VK_F4, 0x003E0001, false},
        {WM_SYSKEYDOWN, VK_F5, 0x203F0001, false},
    };
    for (const auto& c : cases) {
        tree.SendMessage(c.message, c.key, c.flags);
        MSG msg = {};
        // PM_REMOVE takes the posted close request out of the parent's queue, so the window is not
        // really closed and each case starts with an empty queue. The low four bits of wParam are
        // masked as WM_SYSCOMMAND requires.
        const bool closes = ::PeekMessageA(&msg, parent.m_hWnd, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE) &&
                            (msg.wParam & 0xFFF0) == SC_CLOSE;
        EXPECT_EQ(c.closes, closes) << c.key << " " << c.message;
    }
    // The tree still exists: the key only posts a close request.
    EXPECT_NE(tree.GetSafeHwnd(), nullptr);
}

TEST_F(TreeBase, HotTrackingMarksTheItemUnderThePointer)
{
    MakeTree(TVS_TRACKSELECT);
    HTREEITEM first = tree.InsertItem("first");
    tree.InsertItem("second");
    CPoint on = LabelPoint(first);
    tree.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(on.x, on.y));
    EXPECT_EQ(base().GetHotItem(), first);
    {
        CRect label;
        tree.GetItemRect(first, &label, TRUE);
        Canvas canvas(base(), tree);
        EXPECT_TRUE(canvas.Holds(label, ::GetSysColor(COLOR_HOTLIGHT)));
    }
    // A point below every item clears the hot item.
    tree.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(on.x, 300));
    EXPECT_EQ(base().GetHotItem(), nullptr);
}

// A label in a larger bold font is wider than the rectangle the control measured: its selection
// reaches 2 pixels past the text.
TEST_F(TreeBase, AWiderLabelIsSelectedToTwoPixelsPastItsText)
{
    MakeTree(0);
    const char text[] = "A rather long label in bold";
    HTREEITEM item = tree.InsertItem(text);
    base().SelectItem(item);
    base().SetItemBold(item, TRUE);
    tree.SetFocus();
    CRect rect;
    tree.GetItemRect(item, &rect, TRUE);
    HFONT hFont = reinterpret_cast<HFONT>(tree.SendMessage(WM_GETFONT));
    LOGFONTA logFont = {};
    ::GetObjectA(hFont ? hFont : ::GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont);
    // The stored font is larger than the control's, and bold adds more width, so the label is
    // measured in a bold font at -20.
    logFont.lfHeight = -20;  // a stored font larger than the control's
    base().SetItemFont(item, logFont);
    logFont.lfWeight = FW_BOLD;
    HFONT bold = ::CreateFontIndirectA(&logFont);
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, bold);
    SIZE size = {};
    ::GetTextExtentPoint32A(screen, text, static_cast<int>(strlen(text)), &size);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(bold);
    ASSERT_GT(size.cx, rect.Width());
    Canvas canvas(base(), tree);
    const int y = rect.top + 1;
    // Selection colour is found one pixel past the measured text width and not at two, which puts
    // the selection's edge at rect.left + size.cx + 1.
    EXPECT_EQ(canvas.At(rect.left + size.cx + 1, y), ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_NE(canvas.At(rect.left + size.cx + 2, y), ::GetSysColor(COLOR_HIGHLIGHT));
}

}  // namespace
