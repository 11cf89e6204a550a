// The themed button: flat borders by state, double clicks, the dithered checked face, its text.
#include "CXTButton.h"

#include <vector>

#include "ControlHost.h"
#include "CXTButtonTheme.h"
#include "CXTPColorManager.h"
#include "../colors/SystemColorScope.h"

namespace {

class ButtonTest : public ControlHost {
protected:
    // The cursor is moved off before the button exists, so no test begins with the button already
    // hot from a cursor left over it.
    void SetUp() override
    {
        ControlHost::SetUp();
        CursorAway();
        // Control id 501; the rectangle (10,10)-(110,40) gives a 100 x 30 client area, which the
        // pixel positions in the tests below depend on.
        ASSERT_TRUE(button.Create("&Run", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40), host, 501));
    }
    void TearDown() override
    {
        // The button is destroyed before the host's own teardown, while its parent window still
        // exists.
        button.DestroyWindow();
        ControlHost::TearDown();
    }
    // Hovering: the cursor on the button and one mouse move, as the system would send it.
    void Hover()
    {
        // (50,15) lies inside the 100 x 30 client area. The real cursor and the message carry the
        // same point, so any later look at the cursor position agrees with the move.
        PlaceCursor(&button, CPoint(50, 15));
        button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 15));
    }

    // The theme's drawing of the button in the given item state, as the owner-draw message has it.
    template <typename Theme>
    void DrawInto(PrintedWindow& canvas, Theme& theme, UINT state)
    {
        // Zeroed, so the item id, the action and the other unset fields are all zero.
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_BUTTON;
        dis.hwndItem = button.m_hWnd;
        dis.hDC = canvas.dc.GetSafeHdc();
        dis.itemState = state;
        // rcItem is the whole client rectangle, so the drawing covers a canvas printed from the
        // same button.
        button.GetClientRect(&dis.rcItem);
        // The theme is called directly rather than through WM_DRAWITEM, so pressed, focused and
        // disabled come only from state, while the hot state is still the button's own, as the
        // text colour test sets it by hovering.
        theme.DrawItem(&dis, &button);
    }

    CXTButton button;
};

TEST_F(ButtonTest, CreationMakesTheButtonOwnerDrawn)
{
    // Create was given BS_PUSHBUTTON, but the low four bits (the button type) read back as
    // BS_OWNERDRAW.
    EXPECT_EQ(button.GetStyle() & 0x0F, (DWORD)BS_OWNERDRAW);
}

TEST_F(ButtonTest, FlatBorderShowsOnlyWhenHotAndSinksWhenPressed)
{
    // The expected colours come through the colour manager, so they follow whatever it maps the
    // system indexes to.
    const COLORREF face = GetManagedColor(COLOR_BTNFACE);
    const COLORREF light = GetManagedColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetManagedColor(COLOR_BTNSHADOW);
    struct Case {
        const char* name;
        bool hover, press;
        COLORREF topLeft, bottomRight;
    } cases[] = {
        {"resting", false, false, face, face},
        {"hot", true, false, light, shadow},
        {"pressed", true, true, shadow, light},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts cold and released: the cursor goes away, then a timer tick with id 1
        // drops any hot state left by the case before.
        CursorAway();
        button.SendMessage(WM_TIMER, 1);  // leaves the hot state
        if (c.hover)
            Hover();
        button.SendMessage(BM_SETSTATE, c.press);
        // Pressing alone never makes the button hot; only the hover does.
        EXPECT_EQ(button.IsHot(), c.hover ? TRUE : FALSE);
        PrintedWindow printed(&button);
        // The outermost pixels are the border: face on both corners when resting (no border),
        // highlight over shadow when hot (raised), shadow over highlight when pressed (sunken).
        EXPECT_EQ(printed.At(0, 0), c.topLeft);
        EXPECT_EQ(printed.At(printed.width - 1, printed.height - 1), c.bottomRight);
        // Released again, so the next case does not start pressed.
        button.SendMessage(BM_SETSTATE, FALSE);
    }
}

TEST_F(ButtonTest, HotStateEndsWhenTheCursorLeavesOrTheButtonIsHeld)
{
    Hover();
    ASSERT_TRUE(button.IsHot());
    CursorAway();
    // No WM_TIMER is sent here; the hot state has to end by the button's own processing once the
    // cursor is away.
    EXPECT_TRUE(PumpUntil([&] { return !button.IsHot(); }));

    Hover();
    ASSERT_TRUE(button.IsHot());
    // The held flag is set directly instead of sending a button-down, and it is cleared again at
    // the end.
    button.m_bLBtnDown = TRUE;  // held: the next tick drops the hot state although the cursor stays
    button.SendMessage(WM_TIMER, 1);
    EXPECT_FALSE(button.IsHot());
    button.m_bLBtnDown = FALSE;
}

TEST_F(ButtonTest, DoubleClickClicksTwice)
{
    PlaceCursor(&button, CPoint(20, 10));
    const LPARAM at = MAKELPARAM(20, 10);
    // Down, up, double click, up is the order Windows sends for a double click; the double click
    // counts as a second click, so the host sees two BN_CLICKED.
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    button.SendMessage(WM_LBUTTONUP, 0, at);
    button.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    button.SendMessage(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(host->Count(BN_CLICKED), 2);
    CursorAway();
}

TEST_F(ButtonTest, CheckedButtonDithersOnlyOutsideOrPressed)
{
    // Flat with pressed highlighting, and checked, is the state whose face is dithered.
    button.SetXButtonStyle(BS_XT_FLAT | BS_XT_HILITEPRESSED);
    button.SetChecked(TRUE);
    struct Case {
        const char* name;
        bool inside, press, dithered;
    } cases[] = {
        {"outside", false, false, true},
        {"inside", true, false, false},
        {"inside pressed", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No mouse move is sent: in the inside cases only the cursor position tells them apart
        // from the outside case.
        if (c.inside)
            PlaceCursor(&button, CPoint(50, 15));
        else
            CursorAway();
        button.SendMessage(BM_SETSTATE, c.press);
        PrintedWindow printed(&button);
        // The dither alternates face and highlight from one pixel to the next.
        EXPECT_EQ(printed.At(10, 5) != printed.At(11, 5), c.dithered);
        button.SendMessage(BM_SETSTATE, FALSE);
    }
}

TEST_F(ButtonTest, XpStyleGivesTheButtonItsOwnXpTheme)
{
    // Setting the XP flat bit gives the button a CXTButtonThemeXP; clearing the style at the end
    // takes it away again.
    button.SetXButtonStyle(BS_XT_XPFLAT | BS_XT_FLAT);  // flat: hot tracking
    ASSERT_NE(dynamic_cast<CXTButtonThemeXP*>(button.GetTheme()), nullptr);
    // Hot, the first colour shows on the border at (0,0) and the second as the fill at (5,5); the
    // third is not checked here.
    button.SetXPColors(RGB(1, 2, 3), RGB(10, 20, 30), RGB(40, 50, 60));
    Hover();
    PrintedWindow printed(&button);
    EXPECT_EQ(printed.At(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(printed.At(5, 5), RGB(10, 20, 30));
    button.SetXButtonStyle(0);
    EXPECT_EQ(dynamic_cast<CXTButtonThemeXP*>(button.GetTheme()), nullptr);
}

// Fills and borders by state: the XP theme's colour indexes, and the classic raised and sunken
// double border.
TEST_F(ButtonTest, FillsAndBordersByThemeAndState)
{
    // The raw indexes 31, 32, 33 and 36 are passed to GetManagedColor as they stand.
    const COLORREF face = GetManagedColor(COLOR_BTNFACE), light = GetManagedColor(32);
    const COLORREF highlight = GetManagedColor(COLOR_BTNHIGHLIGHT), dark = GetManagedColor(COLOR_3DDKSHADOW);
    struct Case {
        const char* name;
        DWORD style;
        bool hover, press, checked;
        // corner is pixel (0,0) on the border, inside is (5,5) within it. Checked and hot takes
        // the same fill as pushed, and the classic sunken border turns its corner dark.
        COLORREF corner, inside;
    } cases[] = {
        {"xp resting", BS_XT_XPFLAT | BS_XT_FLAT, false, false, false, face, face},
        {"xp hot", BS_XT_XPFLAT | BS_XT_FLAT, true, false, false, light, GetManagedColor(31)},
        {"xp pushed", BS_XT_XPFLAT | BS_XT_FLAT, true, true, false, light, GetManagedColor(33)},
        {"xp checked", BS_XT_XPFLAT | BS_XT_FLAT, false, false, true, light, GetManagedColor(36)},
        {"xp checked and hot", BS_XT_XPFLAT | BS_XT_FLAT, true, false, true, light, GetManagedColor(33)},
        {"classic raised", 0, false, false, false, highlight, face},
        {"classic sunken", 0, false, true, false, dark, face},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button.SetXButtonStyle(c.style, FALSE);
        // Checked is set for each case and cleared at the end, so the next case starts unchecked.
        button.SetChecked(c.checked);
        CursorAway();
        button.SendMessage(WM_TIMER, 1);
        if (c.hover)
            Hover();
        button.SendMessage(BM_SETSTATE, c.press);
        PrintedWindow printed(&button);
        EXPECT_EQ(c.corner, printed.At(0, 0));
        EXPECT_EQ(c.inside, printed.At(5, 5));
        button.SendMessage(BM_SETSTATE, FALSE);
        button.SetChecked(FALSE);
    }
}

// The XP theme with its background switch frames a focused button in the highlight colour
// only while it is neither hot nor pressed; pressed, it takes the dotted focus rectangle.
TEST_F(ButtonTest, XpFocusFrameOnlyOnAButtonNeitherHotNorPressed)
{
    button.SetXButtonStyle(BS_XT_XPFLAT | BS_XT_FLAT | BS_XT_SHOWFOCUS, FALSE);
    auto* theme = dynamic_cast<CXTButtonThemeXP*>(button.GetTheme());
    ASSERT_NE(theme, nullptr);
    // The switch is set on the theme object the button keeps, not on a copy.
    theme->SetBackgroundSwitch(TRUE);
    CursorAway();
    button.SendMessage(WM_TIMER, 1);
    ASSERT_FALSE(button.IsHot());
    const COLORREF highlight = GetManagedColor(COLOR_HIGHLIGHT);
    const struct {
        const char* name;
        UINT state;
        bool frame;
    } cases[] = {
        {"focused", ODS_FOCUS, true},
        {"focused and pressed", ODS_FOCUS | ODS_SELECTED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The canvas starts as a print of the button; DrawInto then paints over it in the given
        // state.
        PrintedWindow canvas(&button);  // a DIB of the button's size
        DrawInto(canvas, *theme, c.state);
        // (1,1) is one pixel in from the corner.
        EXPECT_EQ(c.frame, canvas.At(1, 1) == highlight);  // the inner of the two frames
    }
}

// The XP theme's text colour by state: disabled grey text, then hot, then pushed, else the
// resting text colour. The system's menu, button and highlight text colours are set apart, as
// Wine's defaults make the hot and the resting text alike.
TEST_F(ButtonTest, XpTextColourByState)
{
    // Four system colours set apart for the rest of the test, so each text colour can be told from
    // the others by its pixels.
    SystemColorScope colors({{COLOR_MENUTEXT, RGB(160, 0, 0)},
                             {COLOR_BTNTEXT, RGB(0, 0, 150)},
                             {COLOR_HIGHLIGHTTEXT, RGB(0, 120, 0)},
                             {COLOR_GRAYTEXT, RGB(120, 120, 40)}});
    button.SetXButtonStyle(BS_XT_XPFLAT | BS_XT_FLAT, FALSE);
    auto* theme = dynamic_cast<CXTButtonThemeXP*>(button.GetTheme());
    ASSERT_NE(theme, nullptr);
    // The raw indexes 46, 45 and 47 are passed as they stand.
    const COLORREF resting = GetManagedColor(46), hot = GetManagedColor(45), pushed = GetManagedColor(47);
    const COLORREF grey = GetManagedColor(COLOR_GRAYTEXT);
    const std::vector<COLORREF> texts = {resting, hot, pushed, grey};
    // Every pair must differ; otherwise counting pixels could not show which colour was drawn.
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            ASSERT_NE(texts[i], texts[j]) << i << " " << j;
    // Hot wins over pushed, and disabled wins over hot.
    const struct {
        const char* name;
        bool hover;
        UINT state;
        COLORREF text;
    } cases[] = {
        {"resting", false, 0, resting},
        {"hot", true, 0, hot},
        {"hot and pushed", true, ODS_SELECTED, hot},
        {"pushed", false, ODS_SELECTED, pushed},
        {"hot and disabled", true, ODS_DISABLED, grey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CursorAway();
        button.SendMessage(WM_TIMER, 1);
        if (c.hover)
            Hover();
        ASSERT_EQ(c.hover, button.IsHot() != FALSE);
        PrintedWindow canvas(&button);
        DrawInto(canvas, *theme, c.state);
        // Each candidate colour is counted over the whole canvas: the expected one must appear and
        // the other three must not.
        for (COLORREF text : texts) {
            int count = 0;
            for (int y = 0; y < canvas.height; ++y)
                for (int x = 0; x < canvas.width; ++x)
                    count += canvas.At(x, y) == text ? 1 : 0;
            EXPECT_EQ(text == c.text, count > 0) << std::hex << text;
        }
    }
}

TEST_F(ButtonTest, WithoutVersionSixControlsTheVisualStyleBitFallsBackToClassic)
{
    // The XP compatibility bit asks for visual styles, but here IsVisualStyle is false, so the
    // classic semi-flat frame is drawn with its highlight at the corner.
    button.SetXButtonStyle(BS_XT_SEMIFLAT | BS_XT_WINXP_COMPAT);
    EXPECT_FALSE(button.GetTheme()->IsVisualStyle(&button));
    PrintedWindow printed(&button);
    EXPECT_EQ(printed.At(0, 0), GetManagedColor(COLOR_BTNHIGHLIGHT));  // the semi-flat frame
}

// Image and text positions in a 100 x 30 item with a 16 x 16 image: border gap 4, image-text
// gap 8, the text placed in the item narrowed by 2 on each side.
TEST_F(ButtonTest, ImageAndTextPositionsByAlignment)
{
    // A 16 x 16 monochrome icon: each mask is 16 rows of 2 bytes, 32 bytes in all.
    HICON icon = ::CreateIcon(nullptr, 16, 16, 1, 1, std::vector<BYTE>(32, 0xFF).data(),
                              std::vector<BYTE>(32, 0).data());
    ASSERT_TRUE(button.SetIcon(CSize(16, 16), icon, icon, FALSE));
    ::DestroyIcon(icon);
    CClientDC dc(&button);
    // The theme's own font is selected, so the measured "Run" matches what the theme measures.
    CFont* oldFont = dc.SelectObject(button.GetTheme()->GetThemeFont(&button));
    const CSize text = dc.GetTextExtent("Run");
    const CRect item(0, 0, 100, 30);
    // The item's 30 rows narrowed by 2 at top and bottom leave 26. A text 13 high gives 2 + (26 -
    // 13) / 2 = 8.
    const int textY = 2 + (26 - text.cy) / 2;
    // The image sits at y 7, that is (30 - 16) / 2. Left: text x 2 + 4 + 16 + 8 = 30. Image only:
    // x (100 - 16) / 2 = 42. Two rows: the image rises by half the text height plus 4, and the
    // text moves down 12.
    const struct {
        const char* name;
        DWORD style, xStyle;
        const char* caption;
        CPoint image, textAt;
    } cases[] = {
        {"left", BS_LEFT, 0, "&Run", {4, 7}, {2 + 4 + 16 + 8, textY}},
        {"right", BS_RIGHT, 0, "&Run", {4, 7}, {98 - 4 - text.cx, textY}},
        {"centre", 0, 0, "&Run", {4, 7}, {22 + (98 - 22 - text.cx) / 2, textY}},
        {"image only, centred", BS_CENTER | BS_VCENTER, 0, "", {42, 7}, {0, 0}},
        {"image above, centred", 0, BS_XT_TWOROWS, "&Run",
         {42, 7 - text.cy / 2 - 4}, {6 + (98 - 6 - text.cx) / 2, textY + 4 + 8}},
        {"image above, left", BS_LEFT, BS_XT_TWOROWS, "&Run", {4, 7 - text.cy / 2 - 4}, {6, textY + 4 + 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both alignment bits are removed before the case's own bits are added, so cases do not
        // pile up.
        button.ModifyStyle(BS_CENTER | BS_VCENTER, c.style);
        button.SetXButtonStyle(c.xStyle, FALSE);
        button.SetWindowText(c.caption);
        CXTButtonTheme* theme = button.GetTheme();
        EXPECT_EQ(c.image, theme->CalcImagePosition(&dc, 0, item, &button));
        // An empty caption has no text position; only the image is checked.
        if (*c.caption)
            EXPECT_EQ(c.textAt, theme->CalcTextPosition(&dc, 0, item, &button));
    }
    dc.SelectObject(oldFont);
}

TEST(ButtonText, MnemonicsRemoved)
{
    // One '&' before a character is removed. The pair "&&" is kept as two characters, as is a
    // trailing '&', so "&&&x" keeps the pair and drops the third.
    struct Case {
        const char* text;
        const char* plain;
    } cases[] = {
        {"&Run", "Run"}, {"Save && Quit", "Save && Quit"}, {"Ends&", "Ends&"}, {"a&b&c", "abc"}, {"", ""},
        {"&&&x", "&&x"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CXTButton::RemoveMnemonics(c.text), c.plain) << c.text;
}

}  // namespace
