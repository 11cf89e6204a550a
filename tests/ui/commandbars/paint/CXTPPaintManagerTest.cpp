// The paint manager base: theme factory, bar fonts, colours, captions, check marks, grip, fade.
#include "CXTPPaintManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "CWnd.h"
#include "CXTPTheme1.h"
#include "CXTSystemData.h"
#include "../../base/colors/SystemColorScope.h"
#include "../../base/drawing/DibCanvas.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The pixels of a colour within a canvas area.
Pixels PixelsOf(CDC& dc, int cx, int cy, COLORREF clr)
{
    // Compares exact COLORREFs from GetPixel over [0, cx) × [0, cy). A set of (x, y) lets a failed
    // check show both the missing pixels and the extra ones, whatever their order.
    Pixels found;
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++)
            if (dc.GetPixel(x, y) == clr)
                found.insert({x, y});
    return found;
}

// The menu font height that Metrics reports; the bar-font test sets it per case before building a
// manager.
LONG g_menuHeight = -12;
// Installed as the font source's metrics call. It fills the real metrics, then forces the menu
// font's face and height, so the bar font depends only on the case. It returns TRUE whatever the
// system call returned.
BOOL Metrics(NONCLIENTMETRICSA* metrics)
{
    ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics->cbSize, metrics, 0);
    lstrcpynA(metrics->lfMenuFont.lfFaceName, "Arial", LF_FACESIZE);
    metrics->lfMenuFont.lfHeight = g_menuHeight;
    return TRUE;
}

LONG HeightOf(const CFont& font)
{
    LOGFONTA lf = {};
    font.GetLogFont(&lf);
    return lf.lfHeight;
}

// Counts CountingTheme destructions, which shows whether SetTheme deleted the manager it replaced.
int g_released = 0;
class CountingTheme : public CXTPTheme1 {
public:
    ~CountingTheme() override { g_released++; }
    static CXTPPaintManager* Create() { return new CountingTheme; }
};

}  // namespace

// Id 2 is built by the registered creator and becomes the current manager. Switching to 7 must
// destroy it exactly once and must not use the creator.
TEST(PaintManager, SetThemeMakesTheThemeOfTheIdAndReleasesThePrevious)
{
    CXTPPaintManager::SetThemeCreator(2, CountingTheme::Create);
    CXTPPaintManager* pTwo = CXTPPaintManager::SetTheme(2);
    EXPECT_NE(nullptr, dynamic_cast<CountingTheme*>(pTwo));
    EXPECT_EQ(pTwo, XTPPaintManager());
    EXPECT_EQ(2, pTwo->GetThemeId());

    // Zeroed only here, because the first SetTheme may have released whatever manager was current
    // before the test.
    g_released = 0;
    CXTPPaintManager* pSeven = CXTPPaintManager::SetTheme(7);
    EXPECT_EQ(1, g_released);
    EXPECT_EQ(nullptr, dynamic_cast<CountingTheme*>(pSeven));
    EXPECT_EQ(7, pSeven->GetThemeId());
    EXPECT_EQ(pSeven, XTPPaintManager());
    // Unregistered so later tests get the usual theme for id 2.
    CXTPPaintManager::SetThemeCreator(2, nullptr);
}

TEST(PaintManager, BarFontFollowsTheMenuFontRaisingTinyHeights)
{
    CXTSystemData::FontSource source;
    source.pfnNonClientMetrics = Metrics;
    const CXTSystemData::FontSource previous = CXTSystemData::SetFontSource(source);
    // Negative heights nearer zero than −11 (−9, −1, −10) come out as −11. −12 and −20 are kept,
    // and the positive 13 passes through as it is.
    const struct { LONG menu, bar; } cases[] = {{-9, -11}, {-1, -11}, {-10, -11}, {-12, -12}, {-20, -20}, {13, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        g_menuHeight = c.menu;
        // Built after the height is set, so its fonts come from this case's metrics.
        CXTPTheme1 manager;
        EXPECT_EQ(c.bar, HeightOf(manager.m_fontRegular));
        EXPECT_EQ(c.bar, HeightOf(manager.m_fontVertBold));
        EXPECT_GT(manager.GetTextHeight(), 6);
    }
    // Restores the font source so later tests read the real metrics.
    CXTSystemData::SetFontSource(previous);
}

TEST(PaintManager, BarFontsByBarPosition)
{
    CXTPTheme1 manager;
    // Positions 0 and 5 give the regular font and 1 and 4 the bold, matching the bold flag each
    // case passes. Position 2 gives the vertical font and 3 the vertical bold.
    const struct { int position; BOOL bold; CFont* font; } cases[] = {
        {0, FALSE, &manager.m_fontRegular}, {1, TRUE, &manager.m_fontBold}, {2, FALSE, &manager.m_fontVert},
        {3, TRUE, &manager.m_fontVertBold}, {4, TRUE, &manager.m_fontBold}, {5, FALSE, &manager.m_fontRegular}};
    for (const auto& c : cases)
        EXPECT_EQ(c.font, manager.GetCommandBarFont(c.position, c.bold)) << c.position << " " << c.bold;
    LOGFONTA lf = {};
    manager.m_fontVert.GetLogFont(&lf);
    // LOGFONT angles are in tenths of a degree: 270° escapement with 90° orientation.
    EXPECT_EQ(2700, lf.lfEscapement);
    EXPECT_EQ(900, lf.lfOrientation);
}

TEST(PaintManager, ColoursStandardLiteralAndOutOfTable)
{
    CXTPTheme1 manager;
    EXPECT_EQ(GetManagedColor(COLOR_BTNFACE), manager.GetColor(COLOR_BTNFACE));
    // A value beyond the table's indexes comes back unchanged as a literal colour.
    EXPECT_EQ(0x123456u, manager.GetColor(0x123456));

    // Of these five, only 16 and 57 take their colour. 58 is not taken and still reads as the
    // literal 58. 1000 also reads as itself, and −1 reads 0.
    const int indexes[] = {16, 57, 58, -1, 1000};
    const COLORREF colours[] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(9, 9, 9), RGB(9, 9, 9)};
    manager.SetColors(5, indexes, colours);
    EXPECT_EQ(RGB(1, 2, 3), manager.GetColor(16));
    EXPECT_EQ(RGB(4, 5, 6), manager.GetColor(57));
    EXPECT_EQ(58u, manager.GetColor(58));  // still a literal
    EXPECT_EQ(1000u, manager.GetColor(1000));
    EXPECT_EQ(0u, manager.GetColor(-1));
    // RefreshMetrics drops the colours set above: 16 is back to the managed value.
    manager.RefreshMetrics();
    EXPECT_EQ(GetManagedColor(16), manager.GetColor(16));
    {
        // The status text takes the button text colour, told apart from the window text here.
        SystemColorScope colours({{COLOR_BTNTEXT, RGB(10, 20, 30)}, {COLOR_WINDOWTEXT, RGB(40, 50, 60)}});
        manager.RefreshMetrics();
        EXPECT_EQ(RGB(10, 20, 30), manager.m_clrStatusTextColor);
        EXPECT_EQ(0u, manager.m_clrShadowFactor);
    }
    // Refreshed once more after the scope has restored the system colours, so the manager holds no
    // scoped colour. The icon options read false.
    manager.RefreshMetrics();
    BOOL* options = manager.GetIconOptions();
    EXPECT_FALSE(options[0] || options[1] || options[2]);
}

TEST(PaintManager, MnemonicsAndRightToLeftCaptions)
{
    const struct { const char *text, *stripped, *rtl; } cases[] = {
        {"1 Open", "1 Open", "Open 1"},
        {"Save...", "Save...", "...Save"},
        {"&Save &As...", "Save As...", "...Save As"},
        {"Fish && &Chips", "Fish & Chips", "Fish & Chips"},
        {"&1 &Recent", "1 Recent", "Recent 1"},
        {"12  File.vs", "12  File.vs", "File.vs 12"},
        {"1 2", "1 2", "1 2"},        // a digit after the space is no word
        {"x...", "x...", "...x"},
        {"...", "...", "..."},         // not longer than 3 characters
        {"1...", "1...", "1..."},      // the dots follow no letter
        {"&", "", ""},
        {"", "", ""},
    };
    // Both functions get the same input. The right-to-left form also loses its mnemonics: "&Save
    // &As..." becomes "...Save As".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(c.stripped, CXTPPaintManager::StripMnemonics(c.text));
        EXPECT_STREQ(c.rtl, CXTPPaintManager::PrepareRTLCaption(c.text));
    }
}

TEST(PaintManager, CheckMarksExactToThePixel)
{
    const COLORREF ink = RGB(0, 0, 0);
    // Each mark is 14 pixels: the columns x = 6 to 12, two rows tall each. The FALSE shape bottoms
    // out at x = 8 and the TRUE shape at x = 10.
    const struct { BOOL shape; Pixels expected; } cases[] = {
        {FALSE, {{6, 9}, {7, 10}, {8, 11}, {9, 10}, {10, 9}, {11, 8}, {12, 7},
                 {6, 10}, {7, 11}, {8, 12}, {9, 11}, {10, 10}, {11, 9}, {12, 8}}},
        {TRUE, {{6, 7}, {7, 8}, {8, 9}, {9, 10}, {10, 11}, {11, 10}, {12, 9},
                {6, 8}, {7, 9}, {8, 10}, {9, 11}, {10, 12}, {11, 11}, {12, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        // A fresh canvas per case, so only this case's ink is counted.
        DibCanvas canvas(20, 20);
        CXTPPaintManager::DrawCheckMark(&canvas.dc, CRect(0, 0, 20, 20), ink, c.shape);
        EXPECT_EQ(c.expected, PixelsOf(canvas.dc, 20, 20, ink));
    }
}

TEST(PaintManager, StatusGripIsThreeStripesInTheCorner)
{
    CXTPTheme1 manager;
    // Distinct pure colours, so each kind of line can be found by exact match.
    const int indexes[] = {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
    const COLORREF colours[] = {RGB(0, 0, 255), RGB(0, 255, 0)};
    manager.SetColors(2, indexes, colours);
    DibCanvas canvas(30, 30);
    manager.DrawStatusBarGripper(&canvas.dc, CRect(5, 5, 25, 25));  // w = h = 20, corner at (24, 24)

    Pixels shadow, light;
    // Three stripes, 4 columns apart. For k = 0 the light diagonal is (20,23), (21,22), (22,21),
    // (23,20). The two shadow diagonals start at x = 22 and x = 21, so (23,22) is shadow and
    // (23,20) is light.
    for (int k = 0; k <= 8; k += 4) {
        // Two shadow diagonals and one highlight diagonal per stripe, each ending short of the right edge.
        for (int x = 5 + 17 - k, y = 5 + 18; x < 5 + 19; x++, y--)
            shadow.insert({x, y});
        for (int x = 5 + 16 - k, y = 5 + 18; x < 5 + 19; x++, y--)
            shadow.insert({x, y});
        for (int x = 5 + 15 - k, y = 5 + 18; x < 5 + 19; x++, y--)
            light.insert({x, y});
    }
    EXPECT_EQ(shadow, PixelsOf(canvas.dc, 30, 30, RGB(0, 0, 255)));
    EXPECT_EQ(light, PixelsOf(canvas.dc, 30, 30, RGB(0, 255, 0)));
    EXPECT_EQ(RGB(0, 0, 255), canvas.dc.GetPixel(23, 22));  // the corner's first stripe
    EXPECT_EQ(RGB(0, 255, 0), canvas.dc.GetPixel(23, 20));
}

TEST(PaintManager, FadeStepsBlendPerChannel)
{
    // The expected values fit a weight of 255 × step / 10, which is 127 at step 5. Each channel is
    // popup × w / 256 plus under × (255 − w) / 256. Rising 0→255 gives 126 and falling 255→0 gives
    // 127. 0x80 falling to 0 gives 128 × 128 / 256 = 64 (0x40).
    const struct { DWORD under, popup; int step; DWORD out; } cases[] = {
        {0x000000, 0xFFFFFF, 5, 0x7E7E7E},    // white over black halfway: 126
        {0x000000, 0xFFFFFF, 0, 0x000000},
        {0xFFFFFF, 0x000000, 9, 0x191919},    // 255 × (255 − 229) / 256 = 25
        {0xFF0080, 0x00FF00, 5, 0x7F7E40},
    };
    for (const auto& c : cases) {
        // Pre-filled so that a call that writes nothing cannot pass the step-0 case by leaving a
        // zero.
        DWORD out = 0xDEADBEEF;
        CXTPPaintManager::FadeStep(&c.under, &c.popup, &out, 1, c.step, 10);
        EXPECT_EQ(c.out, out) << std::hex << c.under << " " << c.popup << " step " << std::dec << c.step;
    }
}

TEST(PaintManager, ExpandButtonAtTheEndOfTheBar)
{
    // On a 100 × 24 bar, positions 0 and 4 give an 11-column box at the right end. Positions 2, 3
    // and 5 give the full width across the lower 11 rows. Each stays within a 2-pixel margin.
    const struct { int position; CRect rect; } cases[] = {
        {0, CRect(87, 2, 98, 22)}, {4, CRect(87, 2, 98, 22)},
        {2, CRect(2, 11, 98, 22)}, {3, CRect(2, 11, 98, 22)}, {5, CRect(2, 11, 98, 22)}};
    for (const auto& c : cases)
        EXPECT_EQ(c.rect, CXTPPaintManager::GetExpandButtonRect(CSize(100, 24), c.position)) << c.position;
}

namespace {

// Records the pauses and the window image at one chosen step.
struct AnimationProbe {
    // Static because Pause is a plain function pointer with no context: each test points current
    // at its probe before animating. At the probeAt-th pause it reads the wanted pixels from the
    // window image as the animation has left them.
    static AnimationProbe* current;
    CDC* window = nullptr;
    int pauses = 0, probeAt = 5;
    DWORD lastPause = 0;
    std::vector<std::pair<CPoint, COLORREF>> wanted;  // pixel, colour at the probed step
    std::vector<COLORREF> seen;

    static void Pause(DWORD ms)
    {
        AnimationProbe* self = current;
        self->pauses++;
        self->lastPause = ms;
        if (self->pauses == self->probeAt)
            for (const auto& probe : self->wanted)
                self->seen.push_back(self->window->GetPixel(probe.first));
    }
    // Same order as wanted, so the whole vector compares against seen in one check.
    std::vector<COLORREF> Expected() const
    {
        std::vector<COLORREF> colours;
        for (const auto& probe : wanted)
            colours.push_back(probe.second);
        return colours;
    }
};
AnimationProbe* AnimationProbe::current = nullptr;

const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

}  // namespace

TEST(PaintManager, PopupAnimationsStepByStep)
{
    CXTPTheme1 manager;
    // 100000 / 10 steps gives the 10000 ms pauses checked below.
    manager.m_nAnimationTime = 100000;  // long steps, so the fade never skips a pause
    auto previous = CXTPPaintManager::SetAnimationPause(AnimationProbe::Pause);
    const struct { int type; int pauses; std::vector<std::pair<CPoint, COLORREF>> atStep5; } cases[] = {
        // Unfold from the corner: the popup's lower-right quarter is at the top-left halfway.
        {2, 10, {{CPoint(5, 5), kGreen}, {CPoint(25, 5), kWhite}, {CPoint(5, 25), kWhite}}},
        // Slide: the lower half of the popup at the top.
        {3, 10, {{CPoint(5, 5), kBlue}, {CPoint(30, 15), kGreen}, {CPoint(5, 25), kWhite}}},
        // Fade over black: 126 halfway on every channel of white, 126 of green's green.
        {4, 9, {{CPoint(5, 5), RGB(126, 126, 126)}, {CPoint(30, 30), RGB(0, 126, 0)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        DibCanvas popup(40, 40);  // white; lower half blue, its lower-right quarter green
        popup.dc.FillSolidRect(0, 20, 40, 20, kBlue);
        popup.dc.FillSolidRect(20, 20, 20, 20, kGreen);
        DibCanvas window(40, 40);
        // Black under the fade, so the halfway colour is the popup's weighted part alone.
        if (c.type == 4)
            window.dc.FillSolidRect(0, 0, 40, 40, RGB(0, 0, 0));
        AnimationProbe probe;
        probe.window = &window.dc;
        probe.wanted = c.atStep5;
        // Set before Animate, since every pause reads it.
        AnimationProbe::current = &probe;
        manager.Animate(&window.dc, &popup.dc, CSize(40, 40), c.type);
        EXPECT_EQ(c.pauses, probe.pauses);
        EXPECT_EQ(probe.Expected(), probe.seen);
        // The non-fade types end with the whole popup copied: green at the lower-right corner and
        // white at the top-left.
        if (c.type != 4) {
            EXPECT_EQ(10000u, probe.lastPause);
            EXPECT_EQ(kGreen, window.dc.GetPixel(39, 39));
            EXPECT_EQ(kWhite, window.dc.GetPixel(0, 0));
        }
    }
    // Restores the real pause so later tests wait normally.
    CXTPPaintManager::SetAnimationPause(previous);
}

TEST(PaintManager, UnfoldGrowsRowGroupsAfterTheFirst)
{
    CXTPTheme1 manager;
    auto previous = CXTPPaintManager::SetAnimationPause(AnimationProbe::Pause);
    DibCanvas popup(40, 40);
    popup.dc.FillSolidRect(0, 0, 40, 10, kRed);
    popup.dc.FillSolidRect(0, 10, 40, 10, kGreen);
    popup.dc.FillSolidRect(0, 20, 40, 20, kBlue);
    DibCanvas window(40, 40);
    AnimationProbe probe;
    probe.window = &window.dc;
    // At the fifth pause the red first group is already in place. The window shows green and then
    // blue above y = 20, while the rows below are still white.
    probe.wanted = {{CPoint(5, 9), kRed}, {CPoint(5, 12), kGreen}, {CPoint(5, 16), kBlue}, {CPoint(5, 30), kWhite}};
    AnimationProbe::current = &probe;
    const int rows[] = {0, 10, 20};
    manager.AnimateUnfold(&window.dc, &popup.dc, CSize(40, 40), rows, 3);
    EXPECT_EQ(10, probe.pauses);
    EXPECT_EQ(probe.Expected(), probe.seen);
    // After the last pause the window holds the popup as it is.
    EXPECT_EQ(kGreen, window.dc.GetPixel(5, 19));
    EXPECT_EQ(kBlue, window.dc.GetPixel(5, 39));
    const int bad[] = {0, 50, 30};  // out of order or outside: skipped, no read past the image
    manager.AnimateUnfold(&window.dc, &popup.dc, CSize(40, 40), bad, 3);
    CXTPPaintManager::SetAnimationPause(previous);
}

TEST(PaintManager, StatusPanesFrameAndText)
{
    CXTPTheme1 manager;
    const int indexes[] = {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
    const COLORREF colours[] = {kBlue, kGreen};
    manager.SetColors(2, indexes, colours);
    manager.m_clrStatusTextColor = kRed;
    const int edge = ::GetSystemMetrics(SM_CXEDGE), smIcon = ::GetSystemMetrics(SM_CXSMICON);
    // Shadow is blue and highlight green, so a frame shows as blue at its top-left pixel and green
    // at its bottom-right pixel. Style 0 on the last pane widens the frame by 3 edges. Style
    // 0x08000000 with the grip flag stops it an icon and an edge short of 100 (82 with a 2-pixel
    // edge and 16-pixel icons). 0x100 drops the frame and 0x04000000 the text.
    const struct { UINT style; BOOL last, grip; int right; bool framed, text; } cases[] = {
        {0, FALSE, FALSE, 60, true, true},
        {0, TRUE, FALSE, 60 + 3 * edge, true, true},
        {0x08000000, TRUE, TRUE, 100 - smIcon - edge, true, true},
        {0x08000000, TRUE, FALSE, 60, true, true},
        {0x100, FALSE, FALSE, 60, false, true},
        {0x04000000, FALSE, FALSE, 60, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.style << " last " << c.last << " grip " << c.grip);
        DibCanvas canvas(100, 30);
        canvas.dc.SelectObject(&manager.m_fontRegular);
        manager.DrawStatusBarPane(&canvas.dc, CRect(10, 2, 60, 28), c.style, "Ready", c.last, CRect(0, 0, 100, 30),
                                  c.grip);
        EXPECT_EQ(c.framed ? kBlue : kWhite, canvas.dc.GetPixel(10, 2));
        EXPECT_EQ(c.framed ? kGreen : kWhite, canvas.dc.GetPixel(c.right - 1, 27));
        // The text is found by its red ink anywhere on the canvas.
        EXPECT_EQ(c.text, !PixelsOf(canvas.dc, 100, 30, kRed).empty());
    }
}

TEST(PaintManager, BarsAndStatusBarsAreFilledWithTheFaceColour)
{
    CXTPTheme1 manager;
    const int indexes[] = {COLOR_BTNFACE};
    const COLORREF colours[] = {kBlue};
    manager.SetColors(1, indexes, colours);
    CWnd bar;
    ASSERT_TRUE(bar.CreateEx(0, nullptr, "Bar", WS_POPUP, CRect(0, 0, 20, 10), nullptr, 0));
    DibCanvas canvas(30, 20);
    // The base version, qualified so the theme's own override is not used.
    manager.CXTPPaintManager::FillStatusBar(&canvas.dc, &bar);
    EXPECT_EQ(kBlue, canvas.dc.GetPixel(19, 9));
    // The canvas starts white; only the bar's 20 × 10 client area turns blue.
    EXPECT_EQ(kWhite, canvas.dc.GetPixel(20, 10));  // the client rectangle only
    bar.DestroyWindow();
}

TEST(PaintManager, ToolBarControlSizes)
{
    const CSize button(24, 22), caption(40, 13);
    // With a caption beside it, the width is the image part plus the caption plus 3, e.g. 24 + 40
    // + 3 = 67. Stacked, the height is the image part plus 13 plus 3, e.g. 24 + 13 + 3 = 40. The
    // caption offset is 23 across and 22 down with an image, 4 without.
    const struct { int type; BOOL image, withCaption, horizontal; CSize size; int offset; } cases[] = {
        {1, TRUE, FALSE, TRUE, CSize(24, 22), 23},
        {1, FALSE, FALSE, TRUE, CSize(23, 23), 4},
        {4, FALSE, FALSE, TRUE, CSize(34, 23), 4},     // the arrow part of a split button
        {4, TRUE, FALSE, FALSE, CSize(35, 22), 22},
        {2, FALSE, FALSE, TRUE, CSize(46, 19), 4},     // a popup without an image: its caption
        {1, TRUE, TRUE, TRUE, CSize(24 + 40 + 3, 22), 23},
        {1, FALSE, TRUE, TRUE, CSize(4 + 40 + 3, 23), 4},
        {1, TRUE, TRUE, FALSE, CSize(46, 24 + 13 + 3), 22},
        {1, FALSE, TRUE, FALSE, CSize(46, 4 + 13 + 3), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << " image " << c.image << " caption " << c.withCaption
                                          << " across " << c.horizontal);
        const CSize size =
            CXTPPaintManager::GetToolBarControlSize(c.type, c.image, button, c.withCaption, caption, c.horizontal);
        EXPECT_EQ(c.size.cx, size.cx);
        EXPECT_EQ(c.size.cy, size.cy);
        EXPECT_EQ(c.offset, CXTPPaintManager::GetToolBarCaptionOffset(c.image, button, c.horizontal));
    }
    CXTPTheme1 manager;
    // Called on the base class with no bar, giving 2 pixels on each side.
    EXPECT_EQ(CRect(2, 2, 2, 2), manager.CXTPPaintManager::GetBarBorders(nullptr));  // the base's borders
}

TEST(PaintManager, ControlTextMeasuresDrawsEmbossesAndAddsTheTriangle)
{
    CXTPTheme1 manager;
    const int indexes[] = {COLOR_BTNHIGHLIGHT};
    const COLORREF colours[] = {kGreen};
    // The highlight is green, so any green pixel is emboss, and red is the text's own ink.
    manager.SetColors(1, indexes, colours);
    const struct { BOOL draw, embossed, triangle; bool ink, emboss; } cases[] = {
        {FALSE, FALSE, FALSE, false, false},
        {TRUE, FALSE, FALSE, true, false},
        {TRUE, TRUE, FALSE, true, true},
        {TRUE, FALSE, TRUE, true, false},
    };
    LONG plainWidth = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.draw << c.embossed << c.triangle);
        DibCanvas canvas(120, 30);
        canvas.dc.SelectObject(&manager.m_fontBold);
        canvas.dc.SetTextColor(kRed);
        const CSize size =
            manager.DrawControlText(&canvas.dc, "&File", CRect(0, 0, 120, 30), c.draw, c.embossed, c.triangle);
        // The cases are ordered so the plain width is measured before the triangle case adds its 5
        // pixels.
        if (!c.triangle)
            plainWidth = size.cx;
        else
            EXPECT_EQ(plainWidth + 5, size.cx);
        const Pixels ink = PixelsOf(canvas.dc, 120, 30, kRed);
        EXPECT_EQ(c.ink, !ink.empty());
        EXPECT_EQ(c.emboss, !PixelsOf(canvas.dc, 120, 30, kGreen).empty());
        // Pairs sort by x first, so rbegin is the rightmost ink column. The text is centred in
        // 120: with a width of 30 and a plain width of 25, the check needs ink at column 71 or
        // beyond.
        if (c.triangle) {  // the triangle's tip row ends right of the text
            EXPECT_GE(ink.rbegin()->first, (120 - size.cx) / 2 + plainWidth + 1);
        }
    }
}

TEST(PaintManager, CaptionsSideBySideStandEvenlyApartWhateverTheirLetters)
{
    // The menu bar's titles, each in a box its measure and the bar's padding give, one after
    // another: the blank between one's ink and the next one's is the same for all, within a
    // pixel, also after the letters that reach past their advance (the w of View and Window).
    CXTPTheme1 manager;
    const char* const captions[] = {"&File",  "&Edit",    "&View",     "&Project", "&Build",
                                    "&Tools", "&Options", "&Language", "&Window",  "&Help"};
    std::vector<std::pair<int, int>> inks;  // first and last column of each one's ink
    int x = 0;
    for (const char* caption : captions) {
        DibCanvas canvas(500, 30);  // each alone: a neighbour's ink may reach into its box
        canvas.dc.SelectObject(&manager.m_fontRegular);
        // Measured only, with an empty rectangle and no drawing, to size this caption's box.
        const CSize size = manager.DrawControlText(&canvas.dc, caption, CRect(), FALSE, FALSE, FALSE);
        // Each box is the measure plus 6 and starts where the previous box ended.
        const CRect rc(x, 0, x + size.cx + 6, 30);
        manager.DrawControlText(&canvas.dc, caption, rc, TRUE, FALSE, FALSE);
        std::set<int> columns;
        for (int cx = 0; cx < 500; cx++)
            for (int cy = 0; cy < 30; cy++)
                if (canvas.dc.GetPixel(cx, cy) != RGB(255, 255, 255))
                    columns.insert(cx);
        ASSERT_FALSE(columns.empty()) << caption;
        inks.emplace_back(*columns.begin(), *columns.rbegin());
        x = rc.right;
    }
    std::vector<int> gaps;
    // Each gap runs from the last ink column of one caption to the first of the next; the widest
    // and narrowest may differ by at most 1.
    for (size_t i = 1; i < inks.size(); i++)
        gaps.push_back(inks[i].first - inks[i - 1].second);
    EXPECT_LE(*std::max_element(gaps.begin(), gaps.end()) - *std::min_element(gaps.begin(), gaps.end()), 1)
        << ::testing::PrintToString(gaps);
}
