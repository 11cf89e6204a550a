// Flat combo and edit: completion of typed text, frames by state, the edit commands' update rules.
#include "CXTFlatComboBox.h"
#include "CXTFlatControlsTheme.h"
#include "CXTFlatEdit.h"

#include "AfxIds.h"
#include "ControlHost.h"
#include "../drawing/DibCanvas.h"
#include "CXTPColorManager.h"

namespace {

// Each test gets a new drop-down combo, id 601, holding three strings. "pr" is a prefix of both
// "print" and "printer setup", and the completion test expects the earlier, shorter one.
class FlatComboTest : public ControlHost {
protected:
    void SetUp() override
    {
        ControlHost::SetUp();
        // CBS_DROPDOWN gives the combo an edit child, which Type and the tests reach with
        // GW_CHILD. The ASSERT stops the test at once if the combo can't be made.
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL,
                                 CRect(10, 10, 200, 200), host, 601));
        combo.AddString("open");
        combo.AddString("print");
        combo.AddString("printer setup");
    }
    void TearDown() override
    {
        // The combo is destroyed before the host's own tear-down runs.
        combo.DestroyWindow();
        ControlHost::TearDown();
    }
    // Types into the combo's edit as the keyboard would.
    void Type(const char* text)
    {
        // Characters go to the edit child rather than the combo, so they pass through the same
        // path as typing. The cast through unsigned char stops characters above 127 from
        // sign-extending into WPARAM, and lParam 1 is a repeat count of one.
        HWND edit = ::GetWindow(combo.m_hWnd, GW_CHILD);
        for (const char* p = text; *p; ++p)
            ::SendMessageA(edit, WM_CHAR, (WPARAM)(unsigned char)*p, 1);
    }

    CXTFlatComboBox combo;
};

TEST_F(FlatComboTest, TypedPrefixIsCompletedFromTheList)
{
    // Each case gives the typed text, the window text expected after it, and the selection
    // expected after it. For "pr", the two typed characters stay unselected and the completed
    // "int" (2 to 5) is selected, so the next key replaces it. For "zz", nothing matches, so the
    // caret simply sits after the text.
    struct Case {
        const char* typed;
        const char* shown;
        int selStart, selEnd;
    } cases[] = {
        {"pr", "print", 2, 5},
        {"o", "open", 1, 4},
        {"zz", "zz", 2, 2},  // no match keeps the typed text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The text is cleared first so that one case's completion is not typed onto by the next.
        combo.SetWindowText("");
        Type(c.typed);
        CString shown;
        combo.GetWindowText(shown);
        EXPECT_STREQ(shown, c.shown);
        // GetEditSel packs the selection's start in the low word and its end in the high word.
        const DWORD sel = combo.GetEditSel();
        EXPECT_EQ(LOWORD(sel), c.selStart);
        EXPECT_EQ(HIWORD(sel), c.selEnd);
    }
}

// Typing inside the text completes it but leaves the caret where the typing goes on.
TEST_F(FlatComboTest, ALetterTypedInsideTheTextKeepsTheCaretThere)
{
    HWND edit = ::GetWindow(combo.m_hWnd, GW_CHILD);
    // Completion is switched off around SetWindowText so that "pint" is placed as it stands. It is
    // then switched back on so that the typed 'r' goes through completion.
    combo.m_bSkipCompletion = TRUE;
    combo.SetWindowText("pint");
    combo.m_bSkipCompletion = FALSE;
    // With the caret at 1, the 'r' makes "print", a list entry. The caret ends at 2 with nothing
    // selected, because the typing was not at the end of the text.
    combo.SetEditSel(1, 1);
    ::SendMessageA(edit, WM_CHAR, 'r', 1);
    CString shown;
    combo.GetWindowText(shown);
    EXPECT_STREQ(shown, "print");
    const DWORD sel = combo.GetEditSel();
    EXPECT_EQ(LOWORD(sel), 2);
    EXPECT_EQ(HIWORD(sel), 2);
}

TEST_F(FlatComboTest, BackspaceAndDeleteSkipTheNextCompletion)
{
    HWND edit = ::GetWindow(combo.m_hWnd, GW_CHILD);
    // PreTranslateMessage is called directly so the flag can be read straight away. After
    // Backspace or Delete, the typed "pr" stays as typed instead of becoming "print".
    for (WPARAM key : {(WPARAM)VK_BACK, (WPARAM)VK_DELETE}) {
        MSG msg = {edit, WM_KEYDOWN, key, 0, 0, {0, 0}};
        combo.PreTranslateMessage(&msg);
        EXPECT_TRUE(combo.m_bSkipCompletion);
        combo.SetWindowText("");
        Type("pr");
        CString shown;
        combo.GetWindowText(shown);
        EXPECT_STREQ(shown, "pr");
    }
    // Any other key, here 'P', clears the flag again, so completion resumes.
    MSG msg = {edit, WM_KEYDOWN, 'P', 0, 0, {0, 0}};
    combo.PreTranslateMessage(&msg);
    EXPECT_FALSE(combo.m_bSkipCompletion);
}

TEST_F(FlatComboTest, XpLookRaisesItsBorderWhenHot)
{
    CXTFlatControlsThemeXP* theme = new CXTFlatControlsThemeXP;
    combo.SetTheme(theme);
    // The pointer is moved off first, so the first print shows the resting frame, whose corner is
    // the button face.
    CursorAway();
    {
        // The braces end the first capture before a second one of the same name is taken.
        PrintedWindow printed(&combo);
        EXPECT_EQ(printed.At(0, 0), GetManagedColor(COLOR_BTNFACE));
    }
    PlaceCursor(&combo, CPoint(20, 5));
    // WM_TIMER with id 1000 makes the combo re-check the pointer at once, so the state can be read
    // without waiting for a real timer.
    combo.SendMessage(WM_TIMER, 1000);
    EXPECT_EQ(combo.GetDrawState(), XT_FLAT_RAISED);
    PrintedWindow printed(&combo);
    // When raised, both the corner and the drop button change to managed colours other than the
    // resting face.
    EXPECT_EQ(printed.At(0, 0), GetManagedColor(32));
    // The drop button takes the hot fill.
    EXPECT_EQ(printed.At(printed.width - 4, 3), GetManagedColor(31));
    CursorAway();
    combo.SendMessage(WM_TIMER, 1000);
    EXPECT_EQ(combo.GetDrawState(), XT_FLAT_NORMAL);
    combo.SetTheme(nullptr);
}

// The default look's combo frames by state: the outer frame sinks unless normal, and the drop
// button shows a light, a raised or a pressed frame moved one pixel right and down.
TEST_F(FlatComboTest, DefaultLookFramesTheDropButtonByState)
{
    // The canvas is filled with the odd colour RGB(1, 2, 3), so any pixel the theme did not paint
    // still reads as untouched. Only the pressed case paints the pixel one step inside the
    // button's corner.
    const COLORREF face = GetManagedColor(COLOR_BTNFACE), shadow = GetManagedColor(COLOR_BTNSHADOW);
    const COLORREF light = GetManagedColor(COLOR_BTNHIGHLIGHT), untouched = RGB(1, 2, 3);
    CRect client;
    combo.GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    // The drop button's strip starts one pixel plus a thumb width in from the right. For example,
    // with a client width of 186 and a thumb of 17, left is 168. (169, 2) is then the button
    // frame's corner, and (170, 3) is the pressed frame's corner, one pixel right and down.
    const int left = w - 1 - ::GetSystemMetrics(SM_CXHTHUMB);  // the drop button's strip
    struct Case {
        BOOL enabled;
        int state;
        COLORREF outer, second, buttonTopLeft, buttonBottomRight, pressedTopLeft;
    } cases[] = {
        {TRUE, XT_FLAT_NORMAL, face, face, light, light, untouched},
        {TRUE, XT_FLAT_RAISED, shadow, face, light, shadow, untouched},
        {TRUE, XT_FLAT_PRESSED, shadow, face, face, face, shadow},
        {FALSE, XT_FLAT_NORMAL, face, light, face, face, untouched},
    };
    CXTFlatControlsTheme theme;
    for (const Case& c : cases) {
        // The enabled cases add 10 to the label, so the disabled normal case is told apart from
        // the enabled one.
        SCOPED_TRACE(c.state + 10 * c.enabled);
        // Only the state is passed to DrawFlatComboBox; the enabled flag is set on the combo
        // window itself.
        combo.EnableWindow(c.enabled);
        // A fresh canvas for each case keeps pixels from carrying over between cases.
        DibCanvas canvas(w, h);
        canvas.dc.FillSolidRect(0, 0, w, h, untouched);
        theme.DrawFlatComboBox(&canvas.dc, &combo, c.state);
        EXPECT_EQ(canvas.dc.GetPixel(0, 0), c.outer);
        EXPECT_EQ(canvas.dc.GetPixel(1, 1), c.second);
        EXPECT_EQ(canvas.dc.GetPixel(left + 1, 2), c.buttonTopLeft);
        EXPECT_EQ(canvas.dc.GetPixel(w - 3, h - 3), c.buttonBottomRight);
        EXPECT_EQ(canvas.dc.GetPixel(left + 2, 3), c.pressedTopLeft);
    }
    combo.EnableWindow(TRUE);
}

// The XP look takes a dropped list for pressed, and its arrow is rows of 5, 3 and 1 pixels.
TEST_F(FlatComboTest, XpLookPressesADroppedListAndDrawsASmallArrow)
{
    CXTFlatControlsThemeXP theme;
    CRect client;
    combo.GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    // The XP button rectangle starts one pixel further left than the default look's strip and sits
    // one pixel in from the top and bottom.
    const CRect button(w - 1 - ::GetSystemMetrics(SM_CXHTHUMB) - 1, 1, w - 1, h - 1);
    auto draw = [&](DibCanvas& canvas) {
        canvas.dc.FillSolidRect(0, 0, w, h, RGB(1, 2, 3));
        theme.DrawFlatComboBox(&canvas.dc, &combo, XT_FLAT_NORMAL);
    };
    DibCanvas resting(w, h);
    draw(resting);
    int arrow = 0;
    // The loop counts pixels of the arrow colour strictly inside the button, one pixel in from
    // each edge. A three-row arrow of 5, 3 and 1 pixels gives 9.
    for (int y = button.top + 1; y < button.bottom - 1; ++y)
        for (int x = button.left + 1; x < button.right - 1; ++x)
            arrow += resting.dc.GetPixel(x, y) == GetManagedColor(45) ? 1 : 0;
    EXPECT_EQ(arrow, 5 + 3 + 1);
    EXPECT_EQ(resting.dc.GetPixel(button.left + 2, button.top + 2), GetManagedColor(COLOR_BTNFACE));
    // The draw is still asked for XT_FLAT_NORMAL. The changed button fill therefore comes only
    // from the list being dropped.
    combo.ShowDropDown(TRUE);
    DibCanvas dropped(w, h);
    draw(dropped);
    // The list is closed before the check, so a failing expectation does not leave it open.
    combo.ShowDropDown(FALSE);
    EXPECT_EQ(dropped.dc.GetPixel(button.left + 2, button.top + 2), GetManagedColor(33));
}

TEST_F(FlatComboTest, AFocusedComboIsDrawnRaised)
{
    // With the pointer away, focus alone raises the combo. Once the host takes the focus back, the
    // next timer tick returns the combo to normal.
    CursorAway();
    combo.SetFocus();
    combo.SendMessage(WM_TIMER, 1000);
    EXPECT_EQ(combo.GetDrawState(), XT_FLAT_RAISED);
    host->SetFocus();
    combo.SendMessage(WM_TIMER, 1000);
    EXPECT_EQ(combo.GetDrawState(), XT_FLAT_NORMAL);
}

class FlatEditTest : public ControlHost {
protected:
    void SetUp() override
    {
        ControlHost::SetUp();
        // A client-edge EDIT, id 602, is subclassed as a flat edit below the combo fixture's area.
        ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                                  CRect(10, 220, 200, 244), host, 602));
    }
    void TearDown() override
    {
        edit.DestroyWindow();
        ControlHost::TearDown();
    }
    // The window printed with its frame; the pixel at the window's top-left corner.
    COLORREF FramePixel() { return WindowPixel(0, 0); }
    // A pixel of the window printed with its frame, in window coordinates.
    COLORREF WindowPixel(int x, int y)
    {
        // WindowPixel prints into a screen-compatible bitmap sized to the whole window.
        // PRF_NONCLIENT is needed because the frame lies outside the client area, and (0, 0) is
        // the outer frame's corner.
        CRect window;
        edit.GetWindowRect(&window);
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, window.Width(), window.Height());
        ::ReleaseDC(nullptr, screen);
        // The old object is selected back before the bitmap is deleted, because a bitmap must not
        // be deleted while it is selected into a DC.
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        edit.SendMessage(WM_PRINT, (WPARAM)dc, PRF_NONCLIENT | PRF_CLIENT);
        const COLORREF pixel = ::GetPixel(dc, x, y);
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        return pixel;
    }

    CXTFlatEdit edit;
};

TEST_F(FlatEditTest, FocusedEditStaysRaisedWhenThePointerLeaves)
{
    const COLORREF face = GetManagedColor(COLOR_BTNFACE);
    const COLORREF shadow = GetManagedColor(COLOR_BTNSHADOW);
    // The frame goes from face at rest, to shadow under the pointer, and stays shadow with focus
    // after the pointer leaves. It returns to face only once the focus moves away.
    CursorAway();
    EXPECT_EQ(FramePixel(), face);

    PlaceCursor(&edit, CPoint(5, 5));
    edit.SendMessage(WM_TIMER, 1000);
    EXPECT_EQ(FramePixel(), shadow);

    edit.SetFocus();
    CursorAway();
    edit.SendMessage(WM_TIMER, 1000);
    EXPECT_EQ(edit.GetDrawState(), XT_FLAT_RAISED);
    EXPECT_EQ(FramePixel(), shadow);

    host->SetFocus();
    edit.SendMessage(WM_TIMER, 1000);
    EXPECT_EQ(edit.GetDrawState(), XT_FLAT_NORMAL);
    EXPECT_EQ(FramePixel(), face);
}

TEST_F(FlatEditTest, DisabledEditHasAWindowColouredInnerFrameOnAFaceBackground)
{
    // The disabled edit's middle is the button face, while pixel (1, 1) of the inner frame shows
    // the window colour. After re-enabling, that pixel is face again.
    edit.EnableWindow(FALSE);
    PrintedWindow printed(&edit);
    EXPECT_EQ(printed.At(printed.width / 2, printed.height / 2), GetManagedColor(COLOR_BTNFACE));
    EXPECT_EQ(WindowPixel(1, 1), GetManagedColor(COLOR_WINDOW));  // the inner frame
    edit.EnableWindow(TRUE);
    EXPECT_EQ(WindowPixel(1, 1), GetManagedColor(COLOR_BTNFACE));
}

TEST_F(FlatEditTest, EditCommandsFollowTheSelectionAndText)
{
    // Empty text enables nothing. A bare caret in some text enables only Select All. A real
    // selection (1 to 4) enables all four commands.
    struct Case {
        const char* text;
        int selStart, selEnd;
        BOOL cut, copy, clear, selectAll;
    } cases[] = {
        {"", 0, 0, FALSE, FALSE, FALSE, FALSE},
        {"words", 2, 2, FALSE, FALSE, FALSE, TRUE},
        {"words", 1, 4, TRUE, TRUE, TRUE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        edit.SetWindowText(c.text);
        edit.SetSel(c.selStart, c.selEnd);
        EXPECT_EQ(edit.IsCommandEnabled(ID_EDIT_CUT), c.cut);
        EXPECT_EQ(edit.IsCommandEnabled(ID_EDIT_COPY), c.copy);
        EXPECT_EQ(edit.IsCommandEnabled(ID_EDIT_CLEAR), c.clear);
        EXPECT_EQ(edit.IsCommandEnabled(ID_EDIT_SELECT_ALL), c.selectAll);
    }
    edit.SetWindowText("abc");
    edit.SetSel(0, 0);
    // Select All on "abc" from a bare caret selects all 3 characters.
    EXPECT_TRUE(edit.ExecuteCommand(ID_EDIT_SELECT_ALL));
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(end - start, 3);
}

}  // namespace
