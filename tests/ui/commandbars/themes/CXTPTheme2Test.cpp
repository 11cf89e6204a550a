// Themes 2 and 4: scheme palettes and shadow colours, hot buttons as gradients only where docked,
// theme 4's tints without a palette, the ball image, backgrounds, and shadows without the system's.
#include "CXTPTheme2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "CXTPDockBar.h"
#include "CXTPShadowManager.h"
#include "CXTPTheme4.h"
#include "ThemeFixture.h"

namespace {

// Pixels still white have not been drawn by the call under test.
const COLORREF kWhite = RGB(255, 255, 255);

// Within a few steps of a gradient's end colour, per channel.
::testing::AssertionResult Near(COLORREF clrExpected, COLORREF clrActual, int nTolerance = 12)
{
    // Each channel is checked on its own. A gradient's ends can be off by rounding in any channel,
    // so the default tolerance is 12 steps and callers tighten it to 2 or 3 where the end is
    // exact.
    if (std::abs(GetRValue(clrExpected) - GetRValue(clrActual)) <= nTolerance &&
        std::abs(GetGValue(clrExpected) - GetGValue(clrActual)) <= nTolerance &&
        std::abs(GetBValue(clrExpected) - GetBValue(clrActual)) <= nTolerance)
        return ::testing::AssertionSuccess();
    // COLORREF prints in hex as 0x00BBGGRR, blue first, which is the same form as the expected
    // constants in the tables.
    return ::testing::AssertionFailure() << std::hex << "0x" << clrActual << " is not near 0x" << clrExpected;
}

// Theme<T> holds one theme per test. It creates the theme with new and gives it up through
// InternalRelease, the reference-counted release, when the test scope ends.
template <class T>
struct Theme {
    Theme() : p(new T) {}
    ~Theme() { p->InternalRelease(); }
    T* operator->() const { return p; }
    // p stays public so that tables and helpers can take the raw theme pointer.
    T* p;
};

TEST(Theme2, SchemesSetPaletteAndShadowColour)
{
    struct Case {
        int nScheme;
        COLORREF clr30, clrBandEnd, clrShadow, clr32;
    } cases[] = {
        {1, 0xF5BE9E, 0xE2A981, 0x361E16, 0x800000},
        {2, 0xA7D9D9, 0x91C6B7, 0x19221F, 0x385D3F},
        {3, 0xE5D7D7, 0xB59799, 0x292024, 0x6F4B4B},
    };
    for (const Case& c : cases) {
        // The scope is opened before the theme is made, because the theme reads the scheme when it
        // is built (the refresh test below shows a change only after RefreshMetrics).
        SchemeScope scheme(c.nScheme);
        Theme<CXTPTheme2> theme;
        SCOPED_TRACE(c.nScheme);
        EXPECT_TRUE(theme->IsPaletteInForce());
        EXPECT_EQ(c.clr30, theme->GetColor(30));
        // Colour 47 reads as 0 under all three schemes.
        EXPECT_EQ(0u, theme->GetColor(47));
        EXPECT_EQ(c.clr32, theme->GetColor(32));
        EXPECT_EQ(c.clrBandEnd, theme->m_clrBandEnd);
        EXPECT_EQ(c.clrShadow, theme->m_clrShadowFactor);
    }

    // Without a scheme the derived colours stay the colour manager's and the shadow is black.
    SchemeScope none(0);
    Theme<CXTPTheme2> theme;
    EXPECT_FALSE(theme->IsPaletteInForce());
    // Without a scheme, none of these indexes is overridden, and each reads the colour manager's
    // value.
    for (int n : {30, 31, 32, 41, 43, 47})
        EXPECT_EQ(GetColorManager()->GetColor(n), theme->GetColor(n)) << n;
    EXPECT_EQ(0u, theme->m_clrShadowFactor);
    // The band's end falls back to the face colour 15.
    EXPECT_EQ(theme->GetColor(15), theme->m_clrBandEnd);
}

TEST(Theme2, HotButtonsAreGradientsOnlyWhereDocked)
{
    SchemeScope scheme(1);
    Theme<CXTPTheme2> blue;
    // Theme 4 is also made under scheme 1, but with no palette in force its hot docked button
    // stays flat.
    Theme<CXTPTheme4> silverless;  // theme 4 applies no palette: flat rectangles everywhere
    struct Case {
        CXTPTheme2* pTheme;
        int nPosition;
        BOOL bGradient;
    } cases[] = {
        {blue.p, xtpBarTop, TRUE},
        {blue.p, xtpBarLeft, TRUE},
        {blue.p, xtpBarFloating, FALSE},
        {silverless.p, xtpBarTop, FALSE},
    };
    for (const Case& c : cases) {
        DibCanvas canvas(40, 40);
        c.pTheme->DrawRectangle(&canvas.dc, CRect(0, 0, 40, 40), xtpSelectedByMouse, 0, TRUE, FALSE, FALSE,
                                xtpBarTypeNormal, c.nPosition);
        SCOPED_TRACE(testing::Message() << "position " << c.nPosition << " gradient " << c.bGradient);
        // The outer frame is colour 32 in every row, whether or not a gradient fills the inside.
        EXPECT_EQ(c.pTheme->GetColor(32), Pixel(canvas, 0, 0));
        EXPECT_EQ(c.pTheme->GetColor(32), Pixel(canvas, 39, 39));
        // The near and far sides across the bar's thickness.
        const BOOL bAcross = c.nPosition == xtpBarLeft;
        const COLORREF clrNear = bAcross ? Pixel(canvas, 1, 20) : Pixel(canvas, 20, 1);
        const COLORREF clrFar = bAcross ? Pixel(canvas, 38, 20) : Pixel(canvas, 20, 38);
        if (c.bGradient) {
            // Under scheme 1, colour 32 is 0x800000. This ties the frame to the palette.
            EXPECT_EQ(0x800000u, c.pTheme->GetColor(32));
            EXPECT_TRUE(Near(0xC8F2FF, clrNear));
            EXPECT_TRUE(Near(0x97D4FF, clrFar));
            // Along the bar the colour does not change.
            EXPECT_EQ(clrNear, bAcross ? Pixel(canvas, 1, 35) : Pixel(canvas, 35, 1));
        } else {
            // Floating bars and theme 4 fill the inside with flat colour 31 from edge to edge.
            EXPECT_EQ(c.pTheme->GetColor(31), clrNear);
            EXPECT_EQ(c.pTheme->GetColor(31), clrFar);
        }
    }
}

TEST(Theme4, TintsThreeColoursBySchemeWithoutAPalette)
{
    struct Case {
        int nScheme;
        COLORREF clrBandEnd, clrBarEdge;
    } cases[] = {
        {1, 0xB0C6C7, 0x769292},
        {3, 0xC4ACAD, 0x947C7C},
    };
    for (const Case& c : cases) {
        SchemeScope scheme(c.nScheme);
        Theme<CXTPTheme4> theme;
        SCOPED_TRACE(c.nScheme);
        EXPECT_FALSE(theme->IsPaletteInForce());
        EXPECT_EQ(c.clrBandEnd, theme->m_clrBandEnd);
        EXPECT_EQ(c.clrBarEdge, theme->m_clrBarEdge);
        // Colour 30 stays the colour manager's even though the bar edge is tinted. Only the
        // theme's own fields change with the scheme.
        EXPECT_EQ(GetColorManager()->GetColor(30), theme->GetColor(30));
        EXPECT_EQ(0u, theme->m_clrShadowFactor);
    }
    {
        // The olive scheme tints nothing: the plain colours' gradients.
        SchemeScope olive(2);
        Theme<CXTPTheme4> theme;
        EXPECT_EQ(theme->GetColor(15), theme->m_clrBandEnd);
        EXPECT_EQ(theme->GetColor(30), theme->m_clrBarEdge);
        // The band start is the face colour blended with colour 5 at weight 205, the same blend
        // that theme 2 uses without a scheme.
        EXPECT_EQ(CXTPColorManager::BlendColors(theme->GetColor(15), theme->GetColor(5), 205), theme->m_clrBandStart);
    }
    SchemeScope silver(3);
    Theme<CXTPTheme4> theme;
    EXPECT_EQ(0xFCF5F5u, theme->m_clrBandStart);
    // Theme 4 saves itself as 2, as the factory test below also expects.
    EXPECT_EQ(2, theme->GetCurrentTheme());
    // Without a palette a hot docked button is theme 0's flat rectangle.
    DibCanvas canvas(20, 20);
    theme->DrawRectangle(&canvas.dc, CRect(0, 0, 20, 20), xtpSelectedByMouse, 0, TRUE, FALSE, FALSE, xtpBarTypeNormal,
                         xtpBarTop);
    // Rows 1 and 18 are both colour 31, so there is no gradient across the button.
    EXPECT_EQ(theme->GetColor(31), Pixel(canvas, 10, 1));
    EXPECT_EQ(theme->GetColor(31), Pixel(canvas, 10, 18));
}

TEST(Theme2, TheBallIsTintedFromItsGreyLevels)
{
    SchemeScope scheme(1);  // tint 0xE2A981 to 0xFEEFE3
    Theme<CXTPTheme2> theme;
    ASSERT_NE(nullptr, theme->GetBallImage());
    // The ball image list holds exactly one image, drawn at (0, 0) with ILD_NORMAL.
    EXPECT_EQ(1, ::ImageList_GetImageCount(theme->GetBallImage()));
    DibCanvas canvas(16, 16);
    ASSERT_TRUE(::ImageList_Draw(theme->GetBallImage(), 0, canvas.dc, 0, 0, ILD_NORMAL));
    struct Case {
        int x, y;
        COLORREF clr;
    } cases[] = {
        {0, 0, kWhite},                 // level 255: transparent
        {15, 15, kWhite},
        {13, 12, RGB(0x81, 0xA9, 0xE2)},  // level 0: the start colour
        {4, 1, RGB(225, 238, 253)},       // level 252, each channel truncated
        {7, 7, RGB(198, 218, 245)},       // level 180
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.clr, Pixel(canvas, c.x, c.y)) << c.x << ", " << c.y;
    // GetBallLevel is static, so the grey level table can be counted without drawing. Exactly 40
    // of the 256 pixels are at level 255 and are left transparent.
    int nTransparent = 0;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            nTransparent += CXTPTheme2::GetBallLevel(x, y) == 255;
    EXPECT_EQ(40, nTransparent);
}

TEST(Theme2, BackgroundsFollowTheScheme)
{
    SchemeScope scheme(1);
    Theme<CXTPTheme2> theme;
    BarWindows windows;

    // A docked toolbar: a body gradient from band start to band end across it, the bar edge below,
    // the dock's colour in its corners.
    CXTPCommandBar* pToolBar = windows.Make(CRect(0, 0, 200, 26), xtpBarTop, xtpBarTypeNormal);
    DibCanvas toolbar(200, 26);
    theme->DrawCommandBarBackground(&toolbar.dc, pToolBar);
    // The body gradient runs from row 0 to row 24, and row 25 is the bar edge 0x9C613B. The
    // top-left corner shows the dock gradient's start rather than the body.
    EXPECT_TRUE(Near(0xFEECDD, Pixel(toolbar, 100, 0), 2));
    EXPECT_TRUE(Near(0xE2A981, Pixel(toolbar, 100, 24)));
    EXPECT_EQ(0x9C613Bu, Pixel(toolbar, 100, 25));
    EXPECT_TRUE(Near(0xF5BE9E, Pixel(toolbar, 0, 0), 2));  // the dock gradient's start

    // A popup: framed in 43, its face 41 and the icon band a gradient.
    CXTPCommandBar* pPopup = windows.Make(CRect(0, 0, 120, 80), xtpBarPopup, xtpBarTypePopup);
    DibCanvas popup(120, 80);
    theme->DrawCommandBarBackground(&popup.dc, pPopup);
    // The popup frame is colour 43 (0x962D00) and the face is colour 41. At x = 1 the icon band
    // begins its gradient at the band start.
    EXPECT_EQ(0x962D00u, Pixel(popup, 0, 0));
    EXPECT_EQ(0xF6F6F6u, Pixel(popup, 100, 40));
    EXPECT_TRUE(Near(0xFEECDD, Pixel(popup, 1, 40), 2));

    // A floating menu bar: the dock gradient, framed twice in colour 43, rounded inside.
    CXTPCommandBar* pMenuBar = windows.Make(CRect(0, 0, 120, 30), xtpBarFloating, xtpBarTypeMenuBar);
    DibCanvas menubar(120, 30);
    theme->DrawCommandBarBackground(&menubar.dc, pMenuBar);
    // The frame pixels lie on the diagonal at 0, 1 and 2 from the top-left and at the
    // bottom-right. (3, 3) is the first pixel past the frame.
    for (POINT pt : {POINT{0, 0}, POINT{1, 1}, POINT{2, 2}, POINT{117, 27}})
        EXPECT_EQ(0x962D00u, Pixel(menubar, pt.x, pt.y)) << pt.x << ", " << pt.y;
    EXPECT_NE(0x962D00u, Pixel(menubar, 3, 3));
}

TEST(Theme2, DockBarsOfAnyWidthShareOneGradient)
{
    SchemeScope scheme(1);
    Theme<CXTPTheme2> theme;
    BarWindows windows;
    CXTPCommandBar* pNarrow = windows.Make(CRect(0, 0, 100, 30), xtpBarTop, xtpBarTypeNormal);
    CXTPCommandBar* pWide = windows.Make(CRect(0, 0, 400, 30), xtpBarTop, xtpBarTypeNormal);
    DibCanvas narrow(100, 30), wide(400, 30);
    // The narrow and wide bars agree pixel for pixel at x = 0, 50 and 99, while the wide bar's two
    // ends differ. The gradient is therefore not stretched to each bar's own width.
    theme->FillCommandBarEntry(&narrow.dc, pNarrow);
    theme->FillCommandBarEntry(&wide.dc, pWide);
    EXPECT_TRUE(Near(0xF5BE9E, Pixel(wide, 0, 10), 2));
    for (int x : {0, 50, 99})
        EXPECT_EQ(Pixel(wide, x, 10), Pixel(narrow, x, 10)) << x;
    EXPECT_NE(Pixel(wide, 0, 10), Pixel(wide, 399, 10));

    // With the style 0x4000 the bar is one colour: the gradient's end.
    pNarrow->ModifyStyle(0, 0x4000);
    theme->FillCommandBarEntry(&narrow.dc, pNarrow);
    EXPECT_EQ(0xFADAC4u, Pixel(narrow, 0, 10));
    EXPECT_EQ(0xFADAC4u, Pixel(narrow, 99, 29));
}

TEST(Theme2, DockedSeparatorsAreEtchedAndOthersStayFlat)
{
    SchemeScope scheme(1);
    Theme<CXTPTheme2> theme;
    BarWindows windows;
    CXTPCommandBar* pTop = windows.Make(CRect(0, 0, 200, 26), xtpBarTop, xtpBarTypeNormal);
    CXTPCommandBar* pFloating = windows.Make(CRect(0, 0, 200, 60), xtpBarFloating, xtpBarTypeNormal);
    CXTPControl button;
    // The button's row is set separately from its rect. A docked separator takes its length from
    // the row, and it sits at x = 46, four pixels left of the button's left edge at 50.
    button.SetRect(CRect(50, 2, 73, 24));
    button.SetRowRect(CRect(0, 2, 200, 24));
    for (CXTPCommandBar* pBar : {pTop, pFloating}) {
        button.SetParent(pBar);
        DibCanvas canvas(200, 60);
        // With the last argument FALSE the call returns CSize(0, 3), and with TRUE it returns
        // CSize(0, 0). The pixel checks below see the canvas after both calls.
        EXPECT_EQ(CSize(0, 3), theme->DrawSeparator(&canvas.dc, pBar, &button, FALSE));
        EXPECT_EQ(CSize(0, 0), theme->DrawSeparator(&canvas.dc, pBar, &button, TRUE));
        if (pBar == pTop) {
            // The row spans y = 2 to 24. The docked line runs from 6 to 19, four pixels short of
            // each end, in colour 39, with a colour 20 highlight one pixel right and down.
            EXPECT_EQ(kWhite, Pixel(canvas, 46, 5));  // four pixels short of the row's ends
            EXPECT_EQ(theme->GetColor(39), Pixel(canvas, 46, 6));
            EXPECT_EQ(theme->GetColor(20), Pixel(canvas, 47, 7));
            EXPECT_EQ(kWhite, Pixel(canvas, 46, 20));
        } else {
            // A floating bar gets a single colour 39 line down the row's full height and no
            // highlight.
            EXPECT_EQ(theme->GetColor(39), Pixel(canvas, 46, 2));  // theme 0's line, the row's full height
            EXPECT_EQ(kWhite, Pixel(canvas, 47, 7));
        }
    }
}

TEST(Theme2, TheExpandEntryOfACollapsedMenuShowsTheBall)
{
    SchemeScope scheme(1);
    Theme<CXTPTheme2> theme;
    BarWindows windows;
    CXTPCommandBar* pMenu = windows.Make(CRect(0, 0, 120, 80), xtpBarPopup, xtpBarTypePopup);
    CXTPControl expand;
    expand.SetParent(pMenu);
    expand.SetRect(CRect(2, 40, 118, 58));
    DibCanvas canvas(120, 80);
    // Both calls return a height of 18, the entry's own height, whether or not the last argument
    // is TRUE.
    EXPECT_EQ(CSize(0, 18), theme->DrawSpecialControl(&canvas.dc, xtpButtonExpandMenu, &expand, pMenu, FALSE, nullptr));
    EXPECT_EQ(CSize(0, 18), theme->DrawSpecialControl(&canvas.dc, xtpButtonExpandMenu, &expand, pMenu, TRUE, nullptr));
    // The 14-pixel-wide ball is centred in the 116-pixel entry: x = 2 + 58 - 7 = 53, one row below
    // the entry's top. Its darkest pixel is therefore at (66, 53).
    const int x = 2 + 116 / 2 - 7, y = 41;
    EXPECT_EQ(RGB(0x81, 0xA9, 0xE2), Pixel(canvas, x + 13, y + 12));  // the ball's darkest pixel
    EXPECT_EQ(kWhite, Pixel(canvas, x, y));                           // a transparent corner
}

TEST(Theme2, TheFactoryMakesEachThemeAndSavesTheGradientOnesAsTwo)
{
    struct Case {
        int nTheme, nSaved;
        bool (*isClass)(CXTPPaintManager*);
    } cases[] = {
        {0, 0, [](CXTPPaintManager* p) { return dynamic_cast<CXTPTheme0*>(p) && !dynamic_cast<CXTPTheme2*>(p); }},
        {2, 2, [](CXTPPaintManager* p) { return dynamic_cast<CXTPTheme2*>(p) && !dynamic_cast<CXTPTheme4*>(p); }},
        {4, 2, [](CXTPPaintManager* p) { return dynamic_cast<CXTPTheme4*>(p) != nullptr; }},
    };
    for (const Case& c : cases) {
        CXTPPaintManager* pTheme = CXTPPaintManager::CreateTheme(c.nTheme);
        EXPECT_TRUE(c.isClass(pTheme)) << c.nTheme;
        EXPECT_EQ(c.nTheme, pTheme->GetThemeId());
        EXPECT_EQ(c.nSaved, pTheme->GetCurrentTheme());
        // Every theme other than 0 must report a flat toolbar with icon options 0 and 2 off.
        if (c.nTheme != 0) {
            // Flat and without faded or shadowed icons.
            EXPECT_TRUE(pTheme->IsFlatToolBar());
            EXPECT_FALSE(pTheme->GetIconOptions()[0]);
            EXPECT_FALSE(pTheme->GetIconOptions()[2]);
        }
        // CreateTheme gives back an object the test releases itself.
        pTheme->InternalRelease();
    }
}

TEST(Theme2, TearOffStrokesAreLongerAndDotted)
{
    Theme<CXTPTheme0> flat;
    Theme<CXTPTheme2> gradient;
    UseDistinctColours(flat.p);
    UseDistinctColours(gradient.p);
    struct Case {
        CXTPTheme0* pTheme;
        BOOL bHot;
        int nFirst, nLast, nPitch, nRow, nStroke, nGround;
    } cases[] = {
        {flat.p, FALSE, 51 - 16, 51 + 15, 1, 3, 38, 30},  // centre 51, half-length 16
        {flat.p, TRUE, 51 - 16, 51 + 15, 1, 4, 45, 31},
        {gradient.p, FALSE, 51 - 32, 51 + 30, 2, 7, 38, 30},
    };
    for (const Case& c : cases) {
        DibCanvas canvas(110, 12);
        // The rect is 9 rows high and the call returns that full height.
        EXPECT_EQ(CSize(0, 9), c.pTheme->DrawTearOffGripper(&canvas.dc, CRect(0, 0, 100, 9), c.bHot, TRUE));
        SCOPED_TRACE(testing::Message() << "pitch " << c.nPitch << " hot " << c.bHot);
        // (1, 1) is outside every stroke and shows colour 41, the band's background.
        EXPECT_EQ(Distinct(41), Pixel(canvas, 1, 1));
        EXPECT_EQ(Distinct(c.nGround), Pixel(canvas, c.nFirst - 1, c.nRow));
        EXPECT_EQ(Distinct(c.nStroke), Pixel(canvas, c.nFirst, c.nRow));
        EXPECT_EQ(Distinct(c.nStroke), Pixel(canvas, c.nLast, c.nRow));
        EXPECT_EQ(Distinct(c.nPitch == 1 ? c.nStroke : c.nGround), Pixel(canvas, c.nFirst + 1, c.nRow));
        EXPECT_EQ(Distinct(c.nGround), Pixel(canvas, c.nLast + 1, c.nRow));
    }
}

TEST(Theme2, GradientThemesCastShadowsWithoutTheSystemSetting)
{
    // The flag starts TRUE, so that if the query fails the assertion fails too instead of passing
    // by default.
    BOOL bSystem = TRUE;
    ::SystemParametersInfoA(SPI_GETDROPSHADOW, 0, &bSystem, 0);
    ASSERT_FALSE(bSystem);  // off under Wine, as the themes need to show
    BarWindows windows;
    for (CXTPPaintManager* pTheme : {CXTPTheme0::Create(), CXTPTheme2::Create(), CXTPTheme4::Create()}) {
        CXTPCommandBar* pPopup = windows.Make(CRect(100, 100, 200, 180), xtpBarPopup, xtpBarTypePopup);
        pPopup->SetPaintManager(pTheme);
        CXTPShadowManager manager(TRUE);
        manager.SetShadow(pPopup, CRect(0, 0, 0, 0));
        // Each of the three themes gets two shadow parts for the popup even though the system
        // setting is off.
        EXPECT_EQ(2u, manager.GetShadows().size());
        manager.RemoveShadow(pPopup);
    }
}

TEST(Theme2, DefaultsWithoutASchemeAreBlendsOfThePlainColours)
{
    SchemeScope none(0);
    Theme<CXTPTheme2> theme;
    auto C = [&](int n) { return theme->GetColor(n); };
    auto B = [](COLORREF a, COLORREF b, int w) { return CXTPColorManager::BlendColors(a, b, w); };
    struct Case {
        const char* name;
        COLORREF clrWant, clrHave;
    } cases[] = {
        {"expanded end", C(42), theme->m_clrExpandedEnd},
        {"expanded start", B(C(5), C(42), 550), theme->m_clrExpandedStart},
        {"dock start", C(15), theme->m_clrDockStart},
        {"band end", C(15), theme->m_clrBandEnd},
        {"dock end", B(C(15), C(5), 205), theme->m_clrDockEnd},
        {"band start", B(C(15), C(5), 205), theme->m_clrBandStart},
        {"bar edge", C(30), theme->m_clrBarEdge},
        {"gripper", C(16), theme->m_clrGripper},
        {"popped start", C(41), theme->m_clrPoppedStart},
        {"popped end", B(C(5), C(15), 550), theme->m_clrPoppedEnd},
        {"tint start", B(C(5), C(15), 550), theme->m_clrTintStart},
        {"tint end", C(41), theme->m_clrTintEnd},
        {"status border", B(C(15), C(5), 70), theme->m_clrStatusPaneBorder},
        {"colour 55", GetColorManager()->GetGradient(0).clrLight, C(55)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.clrWant, c.clrHave) << c.name;
}

TEST(Theme2, DockedButtonStatesAreGradientsAcrossTheBar)
{
    SchemeScope scheme(1);
    Theme<CXTPTheme2> theme;
    const COLORREF kNone = kWhite;
    struct Case {
        const char* name;
        int nSelected, nPressed;
        BOOL bEnabled, bChecked, bPopuped;
        int nPosition;
        COLORREF clrNear, clrFar, clrFrame;
        BOOL bAcross;  // the gradient runs left to right
    } cases[] = {
        {"checked", 0, 0, TRUE, TRUE, FALSE, xtpBarTop, 0x8CD5FF, 0x55ADFF, 0x800000, FALSE},
        {"checked hot", 1, 0, TRUE, TRUE, FALSE, xtpBarTop, 0x4B8EFE, 0x8BCFFF, 0x800000, FALSE},
        {"pressed 2", 0, 2, TRUE, FALSE, FALSE, xtpBarBottom, 0x4B8EFE, 0x8BCFFF, 0x800000, FALSE},
        {"hot and pressed", 1, 1, TRUE, FALSE, FALSE, xtpBarRight, 0x4B8EFE, 0x8BCFFF, 0x800000, TRUE},
        {"pressed not hot", 0, 1, TRUE, FALSE, FALSE, xtpBarTop, 0xC8F2FF, 0x97D4FF, 0x800000, FALSE},
        {"disabled by keyboard", 2, 0, FALSE, FALSE, FALSE, xtpBarTop, 0xC8F2FF, 0x97D4FF, 0x800000, FALSE},
        {"popped", 0, 0, TRUE, FALSE, TRUE, xtpBarLeft, 0xFFEFE3, 0xE7B593, 0x962D00, FALSE},
        {"popped floating", 0, 0, TRUE, FALSE, TRUE, xtpBarFloating, 0xFFEFE3, 0xE7B593, 0x962D00, FALSE},
        {"disabled by mouse", 1, 0, FALSE, FALSE, FALSE, xtpBarTop, kNone, kNone, kNone, FALSE},
        {"nothing set", 0, 0, TRUE, FALSE, FALSE, xtpBarTop, kNone, kNone, kNone, FALSE},
    };
    // Near and far are sampled across the bar's thickness. On the right bar that is left to right.
    // The popped row on a left bar still runs top to bottom, since popped buttons ignore the bar's
    // side, floating included. Disabled when hot by mouse, and the plain state, draw nothing.
    for (const Case& c : cases) {
        DibCanvas canvas(40, 40);
        theme->DrawRectangle(&canvas.dc, CRect(0, 0, 40, 40), c.nSelected, c.nPressed, c.bEnabled, c.bChecked,
                             c.bPopuped, xtpBarTypeNormal, c.nPosition);
        SCOPED_TRACE(c.name);
        // The frame is checked at the middle of the left, right and bottom edges, clear of any
        // rounding at the corners.
        EXPECT_EQ(c.clrFrame, Pixel(canvas, 0, 20));
        EXPECT_EQ(c.clrFrame, Pixel(canvas, 39, 20));
        EXPECT_EQ(c.clrFrame, Pixel(canvas, 20, 39));
        EXPECT_TRUE(Near(c.clrNear, c.bAcross ? Pixel(canvas, 1, 20) : Pixel(canvas, 20, 1)));
        EXPECT_TRUE(Near(c.clrFar, c.bAcross ? Pixel(canvas, 38, 20) : Pixel(canvas, 20, 38)));
    }
}

TEST(Theme2, GrippersAreDotPairsAndTheCompactOneLiesOnTheBand)
{
    SchemeScope scheme(1);
    Theme<CXTPTheme2> theme;
    UseDistinctColours(theme.p);
    BarWindows windows;
    CXTPCommandBar* pTop = windows.Make(CRect(0, 0, 200, 26), xtpBarTop, xtpBarTypeNormal);
    CXTPCommandBar* pLeft = windows.Make(CRect(0, 0, 26, 200), xtpBarLeft, xtpBarTypeNormal);

    // The compact gripper: the band gradient from (3, 3) down h pixels, dots every 4 pixels from top + 4.
    const int h = std::max(25, theme->GetTextHeight() + 6);
    DibCanvas compact(30, 60);
    EXPECT_EQ(CSize(8, h), theme->DrawCompactGripper(&compact.dc, pTop, TRUE));
    EXPECT_TRUE(Near(0xFEECDD, Pixel(compact, 15, 3), 3));
    EXPECT_TRUE(Near(0xE2A981, Pixel(compact, 15, 3 + h - 1), 6));
    EXPECT_EQ(kWhite, Pixel(compact, 15, 3 + h));
    EXPECT_EQ(kWhite, Pixel(compact, 2, 10));
    // The dot pairs start at y = 7, four below the band's top at 3, and repeat every 4 pixels.
    // They stop at least five pixels before the band's bottom. Each pair is two colour 38 pixels
    // on a diagonal, with a colour 20 pixel below and to the right.
    for (int y = 7; y < 3 + h - 5; y += 4) {
        EXPECT_EQ(Distinct(38), Pixel(compact, 5, y)) << y;
        EXPECT_EQ(Distinct(38), Pixel(compact, 6, y + 1)) << y;
        EXPECT_EQ(Distinct(20), Pixel(compact, 7, y + 2)) << y;
    }

    // Docked: the same pairs along the bar's thickness, at its left end or its top.
    DibCanvas top(200, 26), left(26, 200);
    // A top bar's gripper reports a width of 6 and a left bar's a height of 8. The same dot
    // pattern is transposed between them.
    EXPECT_EQ(CSize(6, 0), theme->DrawCommandBarGripper(&top.dc, pTop, TRUE));
    EXPECT_EQ(CSize(0, 8), theme->DrawCommandBarGripper(&left.dc, pLeft, TRUE));
    for (int i = 7; i <= 15; i += 4) {
        EXPECT_EQ(Distinct(38), Pixel(top, 5, i)) << i;
        EXPECT_EQ(Distinct(20), Pixel(top, 7, i + 2)) << i;
        EXPECT_EQ(Distinct(38), Pixel(left, i, 5)) << i;
        EXPECT_EQ(Distinct(20), Pixel(left, i + 2, 7)) << i;
    }
    // In a 26-pixel bar the dots stop after row 15, so row 19 stays white.
    EXPECT_EQ(kWhite, Pixel(top, 5, 19));
}

TEST(Theme2, BordersPaneFramesAndIconBands)
{
    SchemeScope scheme(1);
    Theme<CXTPTheme2> theme;
    BarWindows windows;
    // A bottom bar gets a 4-pixel left border, while a left bar has 2 on every side. Bar type 1 is
    // passed here as a plain number.
    EXPECT_EQ(CRect(4, 2, 2, 2), theme->GetBarBorders(windows.Make(CRect(0, 0, 80, 26), xtpBarBottom, 1)));
    EXPECT_EQ(CRect(2, 2, 2, 2), theme->GetBarBorders(windows.Make(CRect(0, 0, 26, 80), xtpBarLeft, 1)));

    DibCanvas pane(40, 20);
    theme->DrawStatusBarPaneBorder(&pane.dc, CRect(0, 0, 40, 20), FALSE);
    // Under scheme 1 the pane border is 0xD3D3D3 on both corners, and the inside is left undrawn.
    EXPECT_EQ(0xD3D3D3u, Pixel(pane, 0, 0));
    EXPECT_EQ(0xD3D3D3u, Pixel(pane, 39, 19));
    EXPECT_EQ(kWhite, Pixel(pane, 20, 10));

    // The band runs left to right, expanded entries in their own colours.
    DibCanvas band(60, 20);
    // Two adjacent columns are filled: an ordinary one at x 0 to 29 and an expanded one at x 30 to
    // 59. Each runs left to right, and the last sample is the end colour within 8 steps.
    theme->FillIconColumn(&band.dc, 0, 0, 30, 20, FALSE);
    theme->FillIconColumn(&band.dc, 30, 0, 30, 20, TRUE);
    EXPECT_TRUE(Near(0xFEECDD, Pixel(band, 0, 10), 3));
    EXPECT_TRUE(Near(0xE2A981, Pixel(band, 29, 10), 8));
    // The top and bottom rows of column 0 match, so the band does not vary down its height.
    EXPECT_EQ(Pixel(band, 0, 0), Pixel(band, 0, 19));
    EXPECT_TRUE(Near(0xF6DDCB, Pixel(band, 30, 10), 3));
    EXPECT_TRUE(Near(0xDCA179, Pixel(band, 59, 10), 8));
}

TEST(Theme2, ASideDockedToolbarsBodyRunsAcrossItWithTheEdgeOnItsFarSide)
{
    SchemeScope scheme(1);
    Theme<CXTPTheme2> theme;
    BarWindows windows;
    CXTPCommandBar* pLeft = windows.Make(CRect(0, 0, 26, 200), xtpBarLeft, xtpBarTypeNormal);
    DibCanvas canvas(26, 200);
    theme->DrawCommandBarBackground(&canvas.dc, pLeft);
    // On a left bar the body gradient runs across x from 0 to 24, and column 25 is the bar edge.
    // The far side takes the edge the way a top bar's bottom row does.
    EXPECT_TRUE(Near(0xFEECDD, Pixel(canvas, 0, 100), 2));
    EXPECT_TRUE(Near(0xE2A981, Pixel(canvas, 24, 100)));
    EXPECT_EQ(0x9C613Bu, Pixel(canvas, 25, 100));
    EXPECT_EQ(Pixel(canvas, 10, 1), Pixel(canvas, 10, 198));
    // The corners are the dock's.
    EXPECT_TRUE(Near(0xF5BE9E, Pixel(canvas, 25, 0), 4));
    EXPECT_TRUE(Near(0xF5BE9E, Pixel(canvas, 25, 199), 4));
}

TEST(Theme2, TheExpandEntrysChevronsPointDownOverTheBall)
{
    SchemeScope scheme(1);
    Theme<CXTPTheme2> theme;
    BarWindows windows;
    CXTPCommandBar* pMenu = windows.Make(CRect(0, 0, 120, 80), xtpBarPopup, xtpBarTypePopup);
    CXTPControl expand;
    expand.SetParent(pMenu);
    expand.SetRect(CRect(2, 40, 118, 58));
    DibCanvas canvas(120, 80);
    theme->DrawSpecialControl(&canvas.dc, xtpButtonExpandMenu, &expand, pMenu, TRUE, nullptr);
    const int cx = 60, top = 40;
    // There are two chevrons, 4 and 8 rows below the entry's top. Each is two pixels thick, with
    // its arms at cx ± 2 and its point two rows lower at cx. The pixels at cx ± 3 lie outside the
    // arms.
    for (int y0 : {top + 4, top + 8}) {
        SCOPED_TRACE(y0);
        for (int k = 0; k < 2; k++) {
            EXPECT_EQ(0u, Pixel(canvas, cx - 2, y0 + k));
            EXPECT_EQ(0u, Pixel(canvas, cx, y0 + 2 + k));
            EXPECT_EQ(0u, Pixel(canvas, cx + 2, y0 + k));
        }
        EXPECT_NE(0u, Pixel(canvas, cx - 3, y0));
        EXPECT_NE(0u, Pixel(canvas, cx + 3, y0));
    }
}

// The frame's four dock bars as docking makes them, each with a toolbar docked 30 pixels in.
TEST(Theme2, TheRightDockBarIsPlainAndToolbarsLineUpWithTheirDockBar)
{
    SchemeScope scheme(1);
    Theme<CXTPTheme2> theme;
    BarWindows windows;
    // A large floating bar stands in as the frame that owns the four dock bars.
    CXTPCommandBar* pFrame = windows.Make(CRect(0, 0, 400, 300), xtpBarFloating, xtpBarTypeNormal);
    const struct {
        const char* name;
        DWORD dwStyle;
        XTPBarPosition position;
        BOOL bPlain;
    } docks[] = {
        {"top", CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, xtpBarTop, FALSE},
        {"bottom", CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, xtpBarBottom, FALSE},
        {"left", CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT, xtpBarLeft, FALSE},
        {"right", CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT, xtpBarRight, TRUE},
    };
    for (const auto& d : docks) {
        SCOPED_TRACE(d.name);
        CXTPDockBar dock;
        // All four dock bars use the same control id. Only the alignment and border styles differ
        // from row to row.
        ASSERT_TRUE(dock.Create(pFrame, WS_CHILD | WS_VISIBLE | d.dwStyle, AFX_IDW_DOCKBAR_TOP));
        dock.MoveWindow(CRect(0, 0, 200, 100));
        DibCanvas canvas(200, 100);
        theme->FillCommandBarEntry(&canvas.dc, &dock);
        if (d.bPlain) {
            // The right dock bar is the single colour 0xFADAC4 from corner to corner, while the
            // other three show the dock gradient.
            EXPECT_EQ(0xFADAC4u, Pixel(canvas, 0, 0));
            EXPECT_EQ(0xFADAC4u, Pixel(canvas, 199, 99));
        } else {
            EXPECT_TRUE(Near(0xF5BE9E, Pixel(canvas, 0, 50), 2));
        }

        // The toolbar's corner pixels show what the dock bar shows there.
        auto* pToolBar = new ProbeBar;
        pToolBar->SetBarPosition(d.position);
        pToolBar->SetBarType(xtpBarTypeNormal);
        // The toolbar sits 30 pixels in and 10 down inside the dock. Its own (0, 0) therefore has
        // to match the dock's (30, 10), and its (99, 25) the dock's (129, 35).
        ASSERT_TRUE(pToolBar->CreateEx(0, CWnd::DefaultClassName(), "", WS_CHILD | WS_VISIBLE, CRect(30, 10, 130, 36),
                                       &dock, 0));
        DibCanvas toolbar(100, 26);
        theme->DrawCommandBarBackground(&toolbar.dc, pToolBar);
        EXPECT_EQ(Pixel(canvas, 30, 10), Pixel(toolbar, 0, 0));
        EXPECT_EQ(Pixel(canvas, 129, 35), Pixel(toolbar, 99, 25));
        // The toolbar window is destroyed before its reference is released, and the dock is
        // destroyed each pass, so every row starts from a new dock.
        pToolBar->DestroyWindow();
        pToolBar->InternalRelease();
        dock.DestroyWindow();
    }
}

// The status grip without the visual style: three diagonal stripes of two shadow lines and a
// highlight line in the bottom-right corner.
class UnstyledTheme2 : public CXTPTheme2 {
public:
    // Closing the theme data makes the status grip take its drawing path without a visual style.
    void CloseStatusStyle() { m_themeStatusBar.CloseThemeData(); }
};

TEST(Theme2, WithoutTheStatusStyleTheGripIsDiagonalLines)
{
    Theme<UnstyledTheme2> theme;
    theme->CloseStatusStyle();
    UseDistinctColours(theme.p);
    const int w = 40, h = 20;
    DibCanvas canvas(w, h);
    theme->DrawStatusBarGripper(&canvas.dc, CRect(0, 0, w, h));
    // The stripes step 4 pixels in from the corner. On the bottom row each one is colour 16 at w -
    // 3 - k and w - 4 - k, then colour 20 at w - 5 - k. The matching highlight shows on the right
    // column at h - 5 - k.
    for (int k : {0, 4, 8}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Distinct(16), Pixel(canvas, w - 3 - k, h - 2));
        EXPECT_EQ(Distinct(16), Pixel(canvas, w - 4 - k, h - 2));
        EXPECT_EQ(Distinct(20), Pixel(canvas, w - 5 - k, h - 2));
        EXPECT_EQ(Distinct(20), Pixel(canvas, w - 2, h - 5 - k));
    }
    // The corner pixel itself is never drawn.
    EXPECT_EQ(kWhite, Pixel(canvas, w - 1, h - 1));
    EXPECT_EQ(kWhite, Pixel(canvas, 10, 10));
}

TEST(Theme2, RefreshingAfterTheSchemeIsGoneDropsThePalette)
{
    // The scheme is held in a unique_ptr so that it can end partway through the test. It is reset
    // before the unset scope opens, so the two never overlap.
    std::unique_ptr<SchemeScope> blue(new SchemeScope(1));
    Theme<CXTPTheme2> theme;
    ASSERT_TRUE(theme->IsPaletteInForce());
    blue.reset();
    SchemeScope none(0);
    // A theme keeps the palette it was built with until RefreshMetrics re-reads the scheme. After
    // that, every listed index falls back to the colour manager's value.
    theme->RefreshMetrics();
    EXPECT_FALSE(theme->IsPaletteInForce());
    for (int n : {30, 32, 41, 43, 47, 12, 51})
        EXPECT_EQ(GetColorManager()->GetColor(n), theme->GetColor(n)) << n;
    EXPECT_EQ(0u, theme->m_clrShadowFactor);
    EXPECT_EQ(theme->GetColor(15), theme->m_clrDockStart);
    EXPECT_EQ(theme->GetColor(41), theme->m_clrTintEnd);
}

}  // namespace
