// The theme factory and the default theme: which class each number makes, 3-D states, the
// checked pattern, disabled icon silhouettes, captions and menu entries.
#include "CXTPTheme1.h"

#include <gtest/gtest.h>

#include "../../base/drawing/DibCanvas.h"
#include "../../base/images/ImageFixtures.h"
#include "CXTPControlComboBox.h"
#include "CXTPImageManagerIcon.h"
#include "CXTPNativeTheme.h"
#include "ThemeFixture.h"

namespace {

// Every expectation of kPaper means the call under test left that pixel untouched. A drawn frame
// or pattern can then never be mistaken for background.
const COLORREF kPaper = RGB(1, 2, 3);  // canvas colour: never one the theme draws

// The whole DIB is filled before any drawing, so counting pixels that differ from kPaper counts
// exactly the ink a theme call put down.
struct PaperCanvas : DibCanvas {
    PaperCanvas(int cx, int cy) : DibCanvas(cx, cy) { dc.FillSolidRect(0, 0, cx, cy, kPaper); }
};

}  // namespace

// All five rows expect a CXTPTheme1, including the native theme for 3. GetThemeId keeps the number
// asked for (even 1000 or -1), while GetCurrentTheme gives the number saved with the layout. The
// last check ties SetTheme to the manager that XTPPaintManager() returns.
TEST(ThemeFactory, EachNumberMakesItsThemeAndKeepsTheNumber)
{
    // Numbers without a theme of their own make the default theme.
    const struct {
        int nTheme;
        int nSaved;  // GetCurrentTheme, the number saved with the layout
        bool bNative;
    } cases[] = {{1, 1, false}, {7, 1, false}, {-1, 1, false}, {1000, 1, false}, {3, 3, true}};
    for (const auto& c : cases) {
        CXTPPaintManager* pManager = CXTPPaintManager::SetTheme(c.nTheme);
        EXPECT_NE(nullptr, dynamic_cast<CXTPTheme1*>(pManager)) << c.nTheme;
        EXPECT_EQ(c.bNative, dynamic_cast<CXTPNativeTheme*>(pManager) != nullptr) << c.nTheme;
        // For 7, -1 and 1000 the object is the default theme, yet the requested number is still
        // reported here.
        EXPECT_EQ(c.nTheme, pManager->GetThemeId());
        EXPECT_EQ(c.nSaved, pManager->GetCurrentTheme()) << c.nTheme;
        EXPECT_EQ(pManager, XTPPaintManager());
    }
    // The last row leaves the native theme installed globally. Theme 1 is put back so later tests
    // that read XTPPaintManager() start from the default.
    CXTPPaintManager::SetTheme(1);
}

TEST(Theme1, TheStateFrameOfEveryButtonState)
{
    CXTPTheme1 theme;
    const COLORREF light = theme.GetColor(COLOR_BTNHIGHLIGHT), dark = theme.GetColor(COLOR_BTNSHADOW);
    enum Look { None, Raised, Sunken };
    // The table reads as follows. When enabled, a button is raised when only hot or only pressed,
    // and sunken when both are set, when pressed is 2, or when it is popped or checked while hot.
    // When disabled, there is no frame, except that selected 2 sinks it, and a checked button
    // sinks only with bar type 0.
    const struct {
        int selected, pressed;
        BOOL enabled, checked, popped;
        int barType;
        Look look;
    } cases[] = {
        {0, 0, TRUE, FALSE, FALSE, 1, None},   {1, 0, TRUE, FALSE, FALSE, 1, Raised},
        {0, 1, TRUE, FALSE, FALSE, 1, Raised}, {1, 1, TRUE, FALSE, FALSE, 1, Sunken},
        {0, 2, TRUE, FALSE, FALSE, 1, Sunken}, {1, 0, TRUE, FALSE, TRUE, 1, Sunken},
        {1, 0, TRUE, TRUE, FALSE, 1, Sunken},  {0, 0, FALSE, FALSE, FALSE, 1, None},
        {1, 1, FALSE, FALSE, FALSE, 1, None},  {2, 0, FALSE, FALSE, FALSE, 1, Sunken},
        {0, 0, FALSE, TRUE, FALSE, 0, Sunken}, {0, 0, FALSE, TRUE, FALSE, 1, None},
    };
    for (const auto& c : cases) {
        // A fresh canvas per row keeps one row's frame from showing through in the next row's
        // reads.
        PaperCanvas canvas(30, 30);
        theme.DrawRectangle(&canvas.dc, CRect(2, 2, 24, 24), c.selected, c.pressed, c.enabled, c.checked, c.popped,
                            c.barType, 0);
        // CRect's right and bottom are exclusive, so (23, 23) is the last pixel inside CRect(2, 2,
        // 24, 24). Only the outer corners are read, and their colours tell raised from sunken.
        const COLORREF topLeft = canvas.dc.GetPixel(2, 2), bottomRight = canvas.dc.GetPixel(23, 23);
        const COLORREF wantTopLeft = c.look == None ? kPaper : c.look == Raised ? light : dark;
        const COLORREF wantBottomRight = c.look == None ? kPaper : c.look == Raised ? dark : light;
        EXPECT_EQ(wantTopLeft, topLeft) << c.selected << c.pressed << c.enabled << c.checked << c.popped << c.barType;
        EXPECT_EQ(wantBottomRight, bottomRight) << c.selected << c.pressed << c.enabled << c.checked << c.popped;
    }
}

TEST(Theme1, ACheckedButtonNeitherHotNorPressedIsACheckerboardInASunkenFrame)
{
    CXTPTheme1 theme;
    const COLORREF face = theme.GetColor(COLOR_BTNFACE), light = theme.GetColor(COLOR_BTNHIGHLIGHT);
    PaperCanvas canvas(30, 30);
    theme.DrawRectangle(&canvas.dc, CRect(0, 0, 24, 24), 0, 0, TRUE, TRUE, FALSE, 1, 0);
    // (0, 5) lies on the left edge. The shadow colour there is the sunken frame's top-left side.
    EXPECT_EQ(theme.GetColor(COLOR_BTNSHADOW), canvas.dc.GetPixel(0, 5));
    // The interior runs from 1 to 21. Because each pixel is compared with its right and lower
    // neighbours, columns and rows 22 are checked too. Unequal neighbours in both directions make
    // a strict two-colour checkerboard.
    for (int y = 1; y < 22; y++)
        for (int x = 1; x < 22; x++) {
            const COLORREF pixel = canvas.dc.GetPixel(x, y);
            // ASSERT stops at the first bad pixel instead of reporting up to 21 × 21 = 441
            // failures.
            ASSERT_TRUE(pixel == face || pixel == light) << x << "," << y;
            ASSERT_NE(pixel, canvas.dc.GetPixel(x + 1, y)) << "alternates along a row at " << x << "," << y;
            ASSERT_NE(pixel, canvas.dc.GetPixel(x, y + 1)) << "and down a column at " << x << "," << y;
        }
    // Hot, it is only sunken.
    PaperCanvas hot(30, 30);
    // Selected is 1 here, so (5, 5) in the interior stays paper: only the sunken frame is drawn,
    // with no checkerboard.
    theme.DrawRectangle(&hot.dc, CRect(0, 0, 24, 24), 1, 0, TRUE, TRUE, FALSE, 1, 0);
    EXPECT_EQ(kPaper, hot.dc.GetPixel(5, 5));
}

TEST(Theme1, ADisabledIconIsTwoSilhouettesUnlessDisabledIconsAreOn)
{
    CXTPTheme1 theme;
    // A solid 16 × 16 icon makes the silhouettes cover their whole square, so single pixels at its
    // corners are enough to place them.
    CXTPImageManagerIcon icon(1, 16, 16);
    icon.SetIcon(CXTPImageManagerIconHandle(SolidIcon(16, 16, RGB(200, 0, 0))));
    const COLORREF light = theme.GetColor(COLOR_BTNHIGHLIGHT), dark = theme.GetColor(COLOR_BTNSHADOW);

    PaperCanvas canvas(30, 30);
    // The dark copy covers (4..19, 4..19). The light copy is shifted by one to (5..20, 5..20), so
    // only its last row and column show. This is why (20, 20) and (20, 5) are light while (3, 3)
    // stays paper.
    theme.DrawImage(&canvas.dc, CPoint(4, 4), CSize(16, 16), &icon, 0, 0, FALSE, FALSE, FALSE, TRUE);
    EXPECT_EQ(dark, canvas.dc.GetPixel(4, 4)) << "colour 16 at the point";
    EXPECT_EQ(dark, canvas.dc.GetPixel(19, 19));
    EXPECT_EQ(light, canvas.dc.GetPixel(20, 20)) << "colour 20 one pixel down and right, under it";
    EXPECT_EQ(light, canvas.dc.GetPixel(20, 5));
    EXPECT_EQ(kPaper, canvas.dc.GetPixel(3, 3));

    // With icon option 1 on, the shifted light copy is gone and the interior is no longer the
    // shadow colour.
    theme.GetIconOptions()[1] = TRUE;  // disabled icons: the icon's own disabled image
    PaperCanvas own(30, 30);
    theme.DrawImage(&own.dc, CPoint(4, 4), CSize(16, 16), &icon, 0, 0, FALSE, FALSE, FALSE, TRUE);
    EXPECT_EQ(kPaper, own.dc.GetPixel(20, 20));
    EXPECT_NE(dark, own.dc.GetPixel(10, 10));
}

TEST(Theme1, DisabledCaptionsAreEmbossedAndMeasuringDrawsNothing)
{
    CXTPTheme1 theme;
    PaperCanvas canvas(120, 30);
    // The theme's regular font is selected so that size and ink match the theme's own text. It is
    // deselected again at the end.
    CFont* pOld = canvas.dc.SelectObject(&theme.m_fontRegular);
    // Black is set first so that the last check can show the theme put back the DC's colour after
    // drawing in its own colours.
    canvas.dc.SetTextColor(RGB(0, 0, 0));
    // This call and the one below differ only in the fifth argument. With it FALSE, a size comes
    // back but no pixel changes.
    const CSize sz = theme.DrawCaptionText(&canvas.dc, "Wide", CRect(0, 0, 120, 30), 0, FALSE, FALSE, FALSE);
    EXPECT_GT(sz.cx, 10);
    int nInk = 0, nLight = 0;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 120; x++)
            nInk += canvas.dc.GetPixel(x, y) != kPaper;
    EXPECT_EQ(0, nInk) << "measuring only";

    // Transparent background mode keeps the text cell from being filled, so every changed pixel is
    // glyph ink.
    canvas.dc.SetBkMode(TRANSPARENT);
    theme.DrawCaptionText(&canvas.dc, "Wide", CRect(0, 0, 120, 30), 0, TRUE, FALSE, FALSE);
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 120; x++)
            nLight += canvas.dc.GetPixel(x, y) == theme.GetColor(COLOR_BTNHIGHLIGHT);
    EXPECT_GT(nLight, 0) << "the shadow copy in colour 20";
    EXPECT_EQ(RGB(0, 0, 0), canvas.dc.GetTextColor()) << "the DC's text colour comes back";
    canvas.dc.SelectObject(pOld);
}

TEST(Theme1, EditFramesAndTheComboButton)
{
    CXTPTheme1 theme;
    const COLORREF light = theme.GetColor(COLOR_BTNHIGHLIGHT), dark = theme.GetColor(COLOR_BTNSHADOW);
    const struct {
        BOOL enabled;
        int selected;
        COLORREF topLeft, bottomRight;
    } cases[] = {{TRUE, 0, dark, light}, {FALSE, 2, dark, dark}, {FALSE, 1, light, light}};
    for (const auto& c : cases) {
        PaperCanvas canvas(40, 20);
        theme.DrawEditFrame(&canvas.dc, CRect(0, 0, 40, 20), c.enabled, c.selected);
        EXPECT_EQ(c.topLeft, canvas.dc.GetPixel(0, 0)) << c.enabled << c.selected;
        EXPECT_EQ(c.bottomRight, canvas.dc.GetPixel(39, 19)) << c.enabled << c.selected;
    }
    PaperCanvas canvas(20, 20);
    // The button body does not sit on the given rect. It starts one row lower and one column
    // further left, and its black outer edge ends at (16, 18). Compare this with the dropped form
    // further down.
    theme.DrawDropDownButton(&canvas.dc, CRect(2, 0, 18, 20), TRUE, FALSE, FALSE);
    EXPECT_EQ(kPaper, canvas.dc.GetPixel(2, 0)) << "one pixel less at the top";
    EXPECT_EQ(theme.GetColor(COLOR_BTNFACE), canvas.dc.GetPixel(1, 1)) << "one more at the left";
    EXPECT_EQ(RGB(0, 0, 0), canvas.dc.GetPixel(16, 18)) << "black outer edge at the bottom right";
    EXPECT_EQ(light, canvas.dc.GetPixel(2, 2)) << "raised inside";
}

// A combo that shows no field window shows its text itself, also a drop-down combo whose field
// object waits for a window.
TEST(Theme1, AComboWithoutAFieldWindowShowsItsText)
{
    CXTPTheme1 theme;
    for (BOOL bDropDown : {FALSE, TRUE}) {
        CXTPControlComboBox combo;
        // Both the plain and the drop-down combo are drawn without any window, so the text has to
        // come from the theme's own drawing.
        combo.SetDropDown(bDropDown);
        combo.AddString("MMMM");
        combo.SetCurSel(0);
        // This guards the premise: if the selection did not set the edit text, the pixel count
        // below would fail for the wrong reason.
        ASSERT_EQ(CString("MMMM"), combo.GetEditText());
        combo.SetRect(CRect(0, 0, 120, 22));
        PaperCanvas canvas(120, 22);
        theme.DrawControlComboBox(&canvas.dc, &combo, TRUE);
        const COLORREF text = theme.GetColor(COLOR_WINDOWTEXT);
        int nText = 0;
        for (int y = 0; y < 22; y++)
            for (int x = 0; x < 120 - combo.GetDropDownWidth(); x++)
                nText += canvas.dc.GetPixel(x, y) == text;
        // Ten pixels is a floor that the four glyphs of "MMMM" easily pass, while a blank field
        // gives zero.
        EXPECT_GT(nText, 10) << "drop-down " << bDropDown;
    }
}

namespace {

// A theme whose colour indexes each paint a colour of their own.
struct DistinctTheme1 : CXTPTheme1 {
    DistinctTheme1() { UseDistinctColours(this); }
};

}  // namespace

// The bars' parts by their numbers: gripper, tear-off band, popup and bar frames, borders,
// exclusion rectangles, the dropped combo button and the floating bars' own buttons.
TEST(Theme1, BarPartsLieAtTheirOffsets)
{
    DistinctTheme1 theme;
    BarWindows windows;
    // Pixels left white count as untouched by the call.
    const COLORREF white = RGB(255, 255, 255);

    CXTPCommandBar* pTop = windows.Make(CRect(0, 0, 100, 26), xtpBarTop, xtpBarTypeNormal);
    DibCanvas top(100, 26);
    // The gripper reports a width of 6 along the bar. It paints a raised rectangle from (3, 3) to
    // (6, 23) exclusive, so column 6 and row 23 stay white.
    EXPECT_EQ(CSize(6, 0), theme.DrawCommandBarGripper(&top.dc, pTop, TRUE));
    EXPECT_EQ(Distinct(20), Pixel(top, 3, 3));  // raised (3, 3, 6, bottom - 3)
    EXPECT_EQ(Distinct(16), Pixel(top, 5, 22));
    EXPECT_EQ(white, Pixel(top, 6, 3));
    EXPECT_EQ(white, Pixel(top, 3, 23));
    // This is drawn over the gripper. The outer corners become the raised frame's highlight and
    // shadow, and the middle becomes the face colour 15.
    theme.DrawCommandBarBackground(&top.dc, pTop);  // docked: face, raised
    EXPECT_EQ(Distinct(20), Pixel(top, 0, 0));
    EXPECT_EQ(Distinct(16), Pixel(top, 99, 25));
    EXPECT_EQ(Distinct(15), Pixel(top, 50, 12));

    CXTPCommandBar* pPopup = windows.Make(CRect(0, 0, 100, 60), xtpBarPopup, xtpBarTypePopup);
    DibCanvas popup(100, 60);
    // The top-left outer pixel is the face colour, but the bottom-right is index 0. The raised
    // frame sits one pixel inside, at (1, 1) and (98, 58).
    theme.DrawCommandBarBackground(&popup.dc, pPopup);  // popup: face and black edge, raised inside
    EXPECT_EQ(Distinct(15), Pixel(popup, 0, 0));
    EXPECT_EQ(Distinct(0), Pixel(popup, 99, 59));
    EXPECT_EQ(Distinct(20), Pixel(popup, 1, 1));
    EXPECT_EQ(Distinct(16), Pixel(popup, 98, 58));
    EXPECT_EQ(CRect(3, 3, 3, 3), theme.GetBarBorders(pPopup));
    EXPECT_EQ(CRect(2, 2, 2, 2), theme.GetBarBorders(pTop));

    // The tear-off band: the grip less its last row, colour 2 hot, 3 otherwise.
    for (BOOL bHot : {TRUE, FALSE}) {
        DibCanvas grip(100, 20);
        // The band fills rows 2 to 8 and columns 2 to 97, yet the returned height is the rect's
        // full 8.
        EXPECT_EQ(CSize(0, 8), theme.DrawTearOffGripper(&grip.dc, CRect(2, 2, 98, 10), bHot, TRUE));
        const COLORREF band = Distinct(bHot ? 2 : 3);
        EXPECT_EQ(band, Pixel(grip, 2, 2));
        EXPECT_EQ(band, Pixel(grip, 97, 8));
        EXPECT_EQ(white, Pixel(grip, 50, 9));
        EXPECT_EQ(white, Pixel(grip, 98, 2));
    }

    // Exclusion: narrower in a menu, wider across a bar's line, a combo as it is.
    const struct {
        CXTPCommandBar* pParent;
        XTPControlType type;
        BOOL bVertical;
        CRect rcExpected;
    } cases[] = {
        {pPopup, xtpControlPopup, FALSE, CRect(11, 20, 39, 40)},
        {pTop, xtpControlButtonPopup, FALSE, CRect(9, 20, 41, 40)},
        {pTop, xtpControlButtonPopup, TRUE, CRect(10, 19, 40, 41)},
        {pTop, xtpControlComboBox, FALSE, CRect(10, 20, 40, 40)},
    };
    for (const auto& c : cases) {
        CXTPControl control;
        control.SetType(c.type);
        control.SetParent(c.pParent);
        CRect rc(10, 20, 40, 40);
        theme.AdjustExcludeRect(rc, &control, c.bVertical);
        EXPECT_EQ(c.rcExpected, rc) << "type " << c.type << " vertical " << c.bVertical;
    }

    // A dropped combo button: one pixel more at the left, less elsewhere, framed in colour 16.
    DibCanvas button(20, 20);
    // The last argument TRUE gives the dropped form. Its corners at (1, 1) and (16, 18) are colour
    // 16 rather than the black edge, and column 17 stays white.
    theme.DrawDropDownButton(&button.dc, CRect(2, 0, 18, 20), TRUE, FALSE, TRUE);
    EXPECT_EQ(Distinct(16), Pixel(button, 1, 1));
    EXPECT_EQ(Distinct(16), Pixel(button, 16, 18));
    EXPECT_EQ(white, Pixel(button, 17, 10));

    // A floating bar's close and expand buttons lie on the face while hot.
    CXTPCommandBar* pFloating = windows.Make(CRect(0, 0, 100, 60), xtpBarFloating, xtpBarTypeNormal);
    for (XTPSpecialControl kind : {xtpButtonHideFloating, xtpButtonExpandFloating}) {
        CXTPControl control;
        control.SetParent(pFloating);
        control.SetRect(CRect(70, 3, 88, 21));
        // Marking the control hot by mouse is what makes the buttons draw their raised face. The
        // loop draws the hide and expand kinds at the same rect.
        control.OnSetSelected(xtpSelectedByMouse);
        DibCanvas canvas(100, 60);
        theme.DrawSpecialControl(&canvas.dc, kind, &control, pFloating, TRUE, nullptr);
        EXPECT_EQ(Distinct(15), Pixel(canvas, 71, 4)) << kind;
        EXPECT_EQ(Distinct(20), Pixel(canvas, 70, 3)) << kind;  // raised by the base
    }
}

// A menu entry's parts by their numbers: the caption at the icon column + 4, the shortcut
// right-aligned 19 pixels in, the split divider at r - 20 and the expanded entry's face.
TEST(Theme1, MenuEntryPartsLieAtTheirOffsets)
{
    DistinctTheme1 theme;
    BarWindows windows;
    CXTPCommandBar* pPopup = windows.Make(CRect(100, 100, 300, 200), xtpBarPopup, xtpBarTypePopup);
    // The icon column is at least 16 + 4 = 20 pixels and grows with the text height. Caption and
    // shortcut offsets are measured from it.
    const int nColumn = std::max(16 + 4, theme.GetTextHeight());
    const CRect rc(3, 10, 197, 32);
    const COLORREF white = RGB(255, 255, 255);

    CXTPControl entry;
    entry.SetType(xtpControlButton);
    entry.SetParent(pPopup);
    entry.SetRect(rc);
    entry.SetCaption("III");
    entry.SetShortcutText("III");
    // canvas holds the theme's drawing. texts holds a reference drawn with DrawTextA at the
    // positions the theme should use.
    DibCanvas canvas(200, 40), texts(200, 40);
    theme.DrawControlPopupParent(&canvas.dc, &entry, TRUE);
    CFont* pOld = texts.dc.SelectObject(&theme.m_fontRegular);
    texts.dc.SetBkMode(TRANSPARENT);
    CRect rcCaption(rc.left + nColumn + 4, rc.top, rc.right, rc.bottom);
    // The shortcut is right-aligned to rc.right - 19 = 178. Its left edge, 8 past the column, only
    // matters for clipping.
    CRect rcShortcut(rc.left + nColumn + 8, rc.top, rc.right - 19, rc.bottom);
    ::DrawTextA(texts.dc, "III", 3, &rcCaption, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
    ::DrawTextA(texts.dc, "III", 3, &rcShortcut, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    texts.dc.SelectObject(pOld);
    int nInk = 0;
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = 0; x < 200; x++) {
            // Every pixel in the entry's rows must be the button-text colour exactly where the
            // reference has ink, and nowhere else. This pins font, offsets and alignment at once.
            const BOOL bExpected = Pixel(texts, x, y) != white;
            ASSERT_EQ(bExpected, Pixel(canvas, x, y) == Distinct(COLOR_BTNTEXT)) << x << "," << y;
            nInk += bExpected;
        }
    // This keeps the loop from passing with both canvases blank.
    EXPECT_GT(nInk, 10);
    // Measured: caption, shortcut, icon column and 40 across, the row's height down.
    CRect rcMeasure(0, 0, 0, 0);
    pOld = texts.dc.SelectObject(&theme.m_fontRegular);
    ::DrawTextA(texts.dc, "III", 3, &rcMeasure, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    texts.dc.SelectObject(pOld);
    // The width is the two text widths plus the column plus 40. For example, a text 10 wide with a
    // 16-pixel text height gives a column of 20, a width of 10 + 10 + 20 + 40 = 80 and a height of
    // 20.
    EXPECT_EQ(CSize(2 * rcMeasure.Width() + nColumn + 40, std::max(16 + 4, theme.GetTextHeight())),
              theme.DrawControlPopupParent(&texts.dc, &entry, FALSE));
    entry.SetExpanded(TRUE);
    DibCanvas expanded(200, 40);
    theme.DrawControlPopupParent(&expanded.dc, &entry, TRUE);
    // Both corners of the entry rect are in colour 22, so an expanded entry's face fills the whole
    // rect.
    EXPECT_EQ(Distinct(22), Pixel(expanded, rc.left, rc.top));
    EXPECT_EQ(Distinct(22), Pixel(expanded, rc.right - 1, rc.bottom - 1));

    // The factory builds the split popup. It is released through InternalRelease at the end rather
    // than deleted.
    CXTPControl* pSplit = CXTPControlPopup::CreateControlPopup(xtpControlSplitButtonPopup);
    pSplit->SetParent(pPopup);
    pSplit->SetRect(rc);
    pSplit->OnSetSelected(xtpSelectedByMouse);
    DibCanvas split(200, 40);
    theme.DrawControlPopupParent(&split.dc, pSplit, TRUE);
    // The divider is one column at rc.right - 20 = 177, running from top + 1 to bottom - 2. Column
    // 176 beside it is colour 13, the hot background. The arrow, in colour 14, lies at (187, 21).
    EXPECT_EQ(Distinct(16), Pixel(split, rc.right - 20, rc.top + 1));
    EXPECT_EQ(Distinct(16), Pixel(split, rc.right - 20, rc.bottom - 2));
    EXPECT_EQ(Distinct(13), Pixel(split, rc.right - 21, rc.top + 1)) << "the highlight";
    EXPECT_EQ(Distinct(COLOR_HIGHLIGHTTEXT), Pixel(split, rc.right - 10, rc.top + 11)) << "the arrow";
    pSplit->InternalRelease();
}
