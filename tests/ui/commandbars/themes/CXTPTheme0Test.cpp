// Theme 0: the framed states, text colours, bar backgrounds, the popup's open joint, menu entries,
// grippers, separators and popup exclusion, probed pixel by pixel on memory DCs.
#include "CXTPTheme0.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../../base/images/ImageFixtures.h"
#include "../CommandBarsFixture.h"
#include "CXTPControlComboBox.h"
#include "CXTPControlEdit.h"
#include "CXTPControlExpandButton.h"
#include "CXTPImageManager.h"
#include "CXTPImageManagerIcon.h"
#include "CXTPTheme1.h"
#include "CXTPTheme2.h"
#include "ThemeFixture.h"

namespace {

// Untouched pixels are compared with this colour throughout, so every DibCanvas here is expected
// to read white wherever nothing was drawn.
const COLORREF kWhite = RGB(255, 255, 255);

// A theme with one colour per index.
struct DistinctTheme0 {
    // pTheme is set by its default member initialiser before this body runs, so UseDistinctColours
    // already has a live theme to recolour.
    DistinctTheme0() { UseDistinctColours(pTheme); }
    // Gives back the reference taken by new. A test that hands the theme to a bar as well must add
    // a reference of its own first, as the add-or-remove list test does.
    ~DistinctTheme0() { pTheme->InternalRelease(); }
    // Forwards to the owned theme, so tests write theme->Method() as if theme were a pointer.
    CXTPTheme0* operator->() const { return pTheme; }
    CXTPTheme0* pTheme = new CXTPTheme0;
};

TEST(Theme0, StatesAreFramedAndFilledInTheirColours)
{
    DistinctTheme0 theme;
    // Marks a case where the state draws nothing: the probed pixel must then still be kWhite.
    const int kNone = -1;
    // One row per state combination: the arguments of DrawRectangle, then the colour indices
    // expected for the frame and the fill.
    struct Case {
        int nSelected, nPressed;
        BOOL bEnabled, bChecked, bPopuped;
        int nBarType;
        int nFrame, nFill;
    } cases[] = {
        {0, 0, TRUE, FALSE, TRUE, 1, 43, 30},   // its popup open
        {0, 0, TRUE, TRUE, FALSE, 1, 50, 36},   // checked
        {1, 0, TRUE, TRUE, FALSE, 1, 37, 33},   // checked and hot
        {0, 2, TRUE, FALSE, FALSE, 1, 50, 33},  // held down by the keyboard
        {1, 1, TRUE, FALSE, FALSE, 1, 50, 33},  // pressed
        {1, 0, TRUE, FALSE, FALSE, 1, 32, 31},  // hot
        {0, 1, TRUE, FALSE, FALSE, 1, 32, 31},  // pressed, the mouse gone
        {0, 0, TRUE, FALSE, FALSE, 1, kNone, kNone},
        {0, 0, FALSE, TRUE, FALSE, 0, 40, 30},  // disabled and checked in a menu
        {0, 0, FALSE, TRUE, FALSE, 1, kNone, kNone},
        {2, 0, FALSE, FALSE, FALSE, 0, 32, 41},  // disabled, chosen by the keyboard, in a menu
        {2, 0, FALSE, FALSE, FALSE, 1, 32, 31},  // the same on a toolbar
        {1, 0, FALSE, FALSE, FALSE, 1, kNone, kNone},
    };
    // A fresh canvas for each case keeps the paint of one state from showing through in the next.
    for (const Case& c : cases) {
        DibCanvas canvas(20, 20);
        // The rectangle (2, 2, 18, 18) puts its frame at (2, 2) and (17, 17), because right and
        // bottom are exclusive. Its fill covers the centre (10, 10), and (1, 1) lies outside it
        // and must stay white.
        theme->DrawRectangle(&canvas.dc, CRect(2, 2, 18, 18), c.nSelected, c.nPressed, c.bEnabled, c.bChecked,
                             c.bPopuped, c.nBarType, xtpBarTop);
        SCOPED_TRACE(testing::Message() << "selected " << c.nSelected << " pressed " << c.nPressed << " enabled "
                                        << c.bEnabled << " checked " << c.bChecked << " bar type " << c.nBarType);
        EXPECT_EQ(c.nFrame == kNone ? kWhite : Distinct(c.nFrame), Pixel(canvas, 2, 2));
        EXPECT_EQ(c.nFrame == kNone ? kWhite : Distinct(c.nFrame), Pixel(canvas, 17, 17));
        EXPECT_EQ(c.nFill == kNone ? kWhite : Distinct(c.nFill), Pixel(canvas, 10, 10));
        EXPECT_EQ(kWhite, Pixel(canvas, 1, 1));
    }
}

TEST(Theme0, EntriesTakeTheTextColourOfTheirState)
{
    // The same state inputs as above, but FillControlEntry also leaves the text colour and
    // background mode set on the DC, and those are checked too.
    DistinctTheme0 theme;
    struct Case {
        BOOL bEnabled;
        int nSelected, nPressed;
        BOOL bChecked, bPopuped;
        // nFill -1 means the entry's centre is left unpainted, as for a plain entry in a popup or
        // on a toolbar.
        int nPosition, nText, nFill;
    } cases[] = {
        {FALSE, 2, 0, FALSE, FALSE, xtpBarPopup, 40, 31},  // keyboard-chosen disabled entry: filled 31 here
        {TRUE, 0, 0, FALSE, TRUE, xtpBarTop, 46, 30},
        {TRUE, 0, 0, TRUE, FALSE, xtpBarTop, 45, 36},
        {TRUE, 0, 2, FALSE, FALSE, xtpBarTop, 47, 33},
        {TRUE, 1, 1, FALSE, FALSE, xtpBarTop, 47, 33},
        {TRUE, 1, 0, TRUE, FALSE, xtpBarTop, 47, 33},
        {TRUE, 1, 0, FALSE, FALSE, xtpBarTop, 45, 31},
        {TRUE, 0, 1, FALSE, FALSE, xtpBarTop, 45, 31},
        {TRUE, 0, 0, FALSE, FALSE, xtpBarPopup, 44, -1},
        {TRUE, 0, 0, FALSE, FALSE, xtpBarTop, 46, -1},
    };
    for (const Case& c : cases) {
        DibCanvas canvas(20, 20);
        theme->FillControlEntry(&canvas.dc, CRect(2, 2, 18, 18), c.bEnabled, c.nSelected, c.nPressed, c.bChecked,
                                c.bPopuped, c.nPosition);
        SCOPED_TRACE(testing::Message() << "enabled " << c.bEnabled << " selected " << c.nSelected << " pressed "
                                        << c.nPressed << " checked " << c.bChecked << " position " << c.nPosition);
        // Read back from the DC after the call, which shows that the chosen text colour stays
        // selected for whatever text is drawn next.
        EXPECT_EQ(Distinct(c.nText), ::GetTextColor(canvas.dc));
        EXPECT_EQ(TRANSPARENT, ::GetBkMode(canvas.dc));
        EXPECT_EQ(c.nFill < 0 ? kWhite : Distinct(c.nFill), Pixel(canvas, 10, 10));
    }
}

TEST(Theme0, BarBackgroundsShowTheirCorners)
{
    DistinctTheme0 theme;
    // BarWindows creates real bar windows of a given screen rectangle, position and type. The bars
    // are used here only as inputs to the theme.
    BarWindows windows;
    // The canvas below is 100 x 40 as well, so canvas coordinates match the bar's client
    // coordinates.
    const CRect rcBar(200, 200, 300, 240);  // client 100 x 40
    struct Case {
        XTPBarPosition position;
        int nType;
        // ptCorner is an outermost pixel of the bar's drawn area. ptInside is the pixel diagonally
        // next to it, or a point in the middle where the whole face is in one colour.
        POINT ptCorner;
        int nCorner;
        POINT ptInside;
        int nInside;
    } cases[] = {
        {xtpBarTop, xtpBarTypeNormal, {1, 1}, 15, {2, 2}, 30},      // docked: rounded in the face colour
        {xtpBarLeft, xtpBarTypeNormal, {98, 38}, 15, {97, 37}, 30},
        {xtpBarFloating, xtpBarTypeNormal, {2, 2}, 43, {3, 3}, 30},  // floating: corners in the frame colour
        {xtpBarFloating, xtpBarTypeNormal, {97, 37}, 43, {96, 36}, 30},
        {xtpBarFloating, xtpBarTypeMenuBar, {97, 2}, 43, {50, 20}, 15},
        {xtpBarTop, xtpBarTypeMenuBar, {0, 0}, 15, {50, 20}, 15},
    };
    for (const Case& c : cases) {
        CXTPCommandBar* pBar = windows.Make(rcBar, c.position, c.nType);
        // A new canvas for each case, so a corner left by the previous bar cannot pass for this
        // one's.
        DibCanvas canvas(100, 40);
        theme->DrawCommandBarBackground(&canvas.dc, pBar);
        SCOPED_TRACE(testing::Message() << "position " << c.position << " type " << c.nType);
        EXPECT_EQ(Distinct(c.nCorner), Pixel(canvas, c.ptCorner.x, c.ptCorner.y));
        EXPECT_EQ(Distinct(c.nInside), Pixel(canvas, c.ptInside.x, c.ptInside.y));
    }
}

TEST(Theme0, APopupIsOpenWhereItTouchesItsButton)
{
    DistinctTheme0 theme;
    BarWindows windows;
    // The toolbar's client origin is at screen (100, 100). The button rectangle set below is in
    // those client coordinates.
    CXTPCommandBar* pToolBar = windows.Make(CRect(100, 100, 400, 126), xtpBarTop, xtpBarTypeNormal);
    CXTPControlPopup* pButton = CXTPControlPopup::CreateControlPopup(xtpControlButtonPopup);
    pButton->SetParent(pToolBar);
    pButton->SetRect(CRect(40, 2, 80, 24));  // screen x 140..180, bottom 124

    // The popup overlaps the button's last row, as the button's exclusion rectangle asks.
    CRect rcExclude = pButton->GetRect();
    // For a horizontal button popup the exclusion rectangle loses one row at the top and one at
    // the bottom: 2..24 becomes 3..23.
    theme->AdjustExcludeRect(rcExclude, pButton, FALSE);
    EXPECT_EQ(CRect(40, 3, 80, 23), rcExclude);
    // The popup's top is 100 + 23 = 123, one row above the button's exclusive bottom 124, so it
    // covers the button's last row. Its size, 120 x 100, matches the canvas.
    auto* pPopup = windows.Make<ProbePopup>(CRect(140, 100 + rcExclude.bottom, 260, 223), xtpBarPopup, 0);
    // Links the popup to its button. DrawCommandBarBackground uses this link to leave the border
    // open where the two meet.
    pPopup->SetControlPopup(pButton);

    DibCanvas canvas(120, 100);
    theme->DrawCommandBarBackground(&canvas.dc, pPopup);
    EXPECT_EQ(Distinct(43), Pixel(canvas, 0, 0));          // the border's corner stays
    // The button is 40 wide, so with the popup's left edge at the button's left, columns 1 to 38
    // lie over the button's inside and are open.
    EXPECT_EQ(Distinct(30), Pixel(canvas, 1, 0));          // open along the button ...
    EXPECT_EQ(Distinct(30), Pixel(canvas, 38, 0));
    EXPECT_EQ(Distinct(43), Pixel(canvas, 39, 0));         // ... and closed beyond it
    EXPECT_EQ(Distinct(43), Pixel(canvas, 119, 50));
    EXPECT_EQ(Distinct(30), Pixel(canvas, 5, 50));         // the icon band
    EXPECT_EQ(Distinct(41), Pixel(canvas, 60, 50));        // the menu's face
    EXPECT_EQ(Distinct(41), Pixel(canvas, 5, 1));          // the band leaves the first rows to the face

    // Without its button the popup is framed all round.
    pPopup->SetControlPopup(nullptr);
    theme->DrawCommandBarBackground(&canvas.dc, pPopup);
    EXPECT_EQ(Distinct(43), Pixel(canvas, 20, 0));
    // Drops the reference from CreateControlPopup. The toolbar was only set as the button's parent
    // and is not asked to free it.
    pButton->InternalRelease();
}

TEST(Theme0, DisabledMenuEntriesShowOneSilhouetteAndTheirKeyboardFrame)
{
    DistinctTheme0 theme;
    BarWindows windows;
    CXTPCommandBar* pPopup = windows.Make(CRect(100, 100, 300, 200), xtpBarPopup, xtpBarTypePopup);
    // A solid red 16 x 16 icon, so the disabled silhouette in colour 40 can be told apart from the
    // icon's own pixels.
    HICON hIcon = SolidIcon(16, 16, RGB(255, 0, 0));
    const UINT nID = 47311;
    auto* pImages = new CXTPImageManager;
    pPopup->SetImageManager(pImages);  // the bar keeps it
    // The test's own icon handle is destroyed right after this, so what gets drawn depends only on
    // what the image manager kept.
    ASSERT_TRUE(pImages->SetIcon(CXTPImageManagerIconHandle(hIcon), nID));
    ::DestroyIcon(hIcon);
    CXTPControl entry;
    entry.SetType(xtpControlButton);
    entry.SetID(nID);
    entry.SetCaption("&Open");
    entry.SetParent(pPopup);
    entry.SetEnabled(FALSE);
    entry.SetRect(CRect(2, 10, 198, 10 + 22));
    DibCanvas measure(1, 1);
    // Called with FALSE, the method measures without drawing. The entry's height is the larger of
    // icon size + 6 = 22 and the text height.
    const CSize szEntry = theme->DrawControlPopupParent(&measure.dc, &entry, FALSE);
    EXPECT_EQ(std::max(16 + 6, theme->GetTextHeight()), szEntry.cy);

    for (int nSelected : {0, 2}) {
        // 0 is not selected; 2 is the keyboard selection, which for a disabled entry in a menu
        // adds a frame and face.
        entry.OnSetSelected(nSelected);
        DibCanvas canvas(200, 40);
        theme->DrawControlPopupParent(&canvas.dc, &entry, TRUE);
        SCOPED_TRACE(nSelected);
        // The icon column width w = max(20, text height + 4). The 16-pixel icon is centred in it.
        const int w = std::max(16 + 4, theme->GetTextHeight() + 4);
        // For example, with w = 20: x = 2 + (20 - 16) / 2 = 4 and y = 10 + (22 - 16) / 2 = 13, so
        // the silhouette covers (4, 13) to (19, 28).
        const int x = 2 + (w - 16) / 2, y = 10 + (22 - 16) / 2;
        // One silhouette in colour 40, no second one offset beside it.
        EXPECT_EQ(Distinct(40), Pixel(canvas, x, y));
        EXPECT_EQ(Distinct(40), Pixel(canvas, x + 15, y + 15));
        // The pixel just past the silhouette's corner must not be colour 40. A second copy drawn
        // offset by one would put colour 40 there.
        EXPECT_NE(Distinct(40), Pixel(canvas, x + 16, y + 16));
        // The entry's top-left corner shows the keyboard frame (colour 32) only when the entry is
        // selected. Likewise (190, 12) shows the face (colour 41).
        EXPECT_EQ(nSelected ? Distinct(32) : kWhite, Pixel(canvas, 2, 10));
        EXPECT_EQ(nSelected ? Distinct(41) : kWhite, Pixel(canvas, 190, 12));
    }
}

// The add-or-remove-buttons list draws its items as its own kind of entry: a check mark in
// colour 40, where a menu's entries have a black one.
TEST(Theme0, AddOrRemoveListItemsShowTheirCheckMarkInColour40)
{
    DistinctTheme0 theme;
    BarWindows windows;
    CXTPCommandBar* pList = windows.Make(CRect(100, 100, 300, 200), xtpBarPopup, xtpBarTypePopup);
    // SetPaintManager keeps the reference it is given, and DistinctTheme0's destructor releases
    // its own as well, so a second reference is needed for both to be released.
    theme->InternalAddRef();
    pList->SetPaintManager(theme.pTheme);  // the bar keeps it
    // The same icon column width as in the other menu tests. The mark is searched for only inside
    // that column.
    const int w = std::max(16 + 4, theme->GetTextHeight() + 4);
    const CRect rc(2, 10, 198, 10 + 22);
    const CRect rcColumn(rc.left, rc.top, rc.left + w, rc.bottom);

    // CXTPControlToolBarToggle is the kind of entry the add-or-remove list uses. With no target
    // toolbar it has no image, so only the check mark is drawn in the column.
    CXTPControlToolBarToggle toggle;  // without a target: no image
    toggle.SetParent(pList);
    toggle.SetCaption("Open");
    toggle.SetChecked(TRUE);
    toggle.SetRect(rc);
    DibCanvas measure(1, 1);
    // The toggle's own GetSize agrees with the theme's measurement, so the list lays the item out
    // at the size the theme draws.
    EXPECT_EQ(theme->DrawControlPopupParent(&measure.dc, &toggle, FALSE), toggle.GetSize(&measure.dc));
    DibCanvas canvas(200, 40);
    toggle.Draw(&canvas.dc);
    int nMark = 0, nBlack = 0;
    // Counts pixels in colour 40 and black pixels across the whole icon column.
    for (int y = rcColumn.top; y < rcColumn.bottom; y++)
        for (int x = rcColumn.left; x < rcColumn.right; x++) {
            nMark += Pixel(canvas, x, y) == Distinct(40);
            nBlack += Pixel(canvas, x, y) == RGB(0, 0, 0);
        }
    // More than six pixels are required, so that a stray pixel cannot pass for a mark.
    EXPECT_GT(nMark, 6) << "the mark in colour 40";
    EXPECT_EQ(0, nBlack);
    // The column's top-left pixel keeps the icon band's colour 30, so the item does not paint over
    // the band.
    EXPECT_EQ(Distinct(30), Pixel(canvas, rcColumn.left, rcColumn.top)) << "on the icon band";

    // An entry of a menu keeps its black mark.
    CXTPControl entry;
    entry.SetType(xtpControlButton);
    entry.SetParent(pList);
    entry.SetCaption("Open");
    entry.SetChecked(TRUE);
    entry.SetRect(rc);
    DibCanvas menu(200, 40);
    entry.Draw(&menu.dc);
    nBlack = 0;
    for (int y = rcColumn.top; y < rcColumn.bottom; y++)
        for (int x = rcColumn.left; x < rcColumn.right; x++)
            nBlack += Pixel(menu, x, y) == RGB(0, 0, 0);
    // The same column, for an ordinary checked entry on the same bar, must contain black pixels.
    // This shows the colour-40 mark belongs to the list's kind of entry only.
    EXPECT_GT(nBlack, 6);
}

// Over a gradient icon band an item of the list leaves the band as the popup drew it.
TEST(Theme0, AddOrRemoveListItemsLeaveAGradientBandUnbroken)
{
    // The theme is never released by the test: SetPaintManager below takes the reference from new.
    auto* pTheme = new CXTPTheme2;
    BarWindows windows;
    CXTPCommandBar* pList = windows.Make(CRect(100, 100, 300, 200), xtpBarPopup, xtpBarTypePopup);
    pList->SetPaintManager(pTheme);  // the bar keeps it
    CXTPControlToolBarToggle toggle;
    toggle.SetParent(pList);
    toggle.SetCaption("Open");
    toggle.SetRect(CRect(2, 10, 198, 32));
    // Both canvases get the same popup background, and only one also gets the item. Any difference
    // inside the band was made by the item.
    DibCanvas bare(200, 100), drawn(200, 100);
    pTheme->DrawCommandBarBackground(&bare.dc, pList);
    pTheme->DrawCommandBarBackground(&drawn.dc, pList);
    toggle.Draw(&drawn.dc);
    // The band's width comes from the theme itself, so the comparison covers exactly the icon
    // band.
    const int nBand = pTheme->GetPopupBarIconColumnWidth(pList);
    for (int y = 10; y < 32; y++)
        for (int x = 0; x < nBand; x++)
            ASSERT_EQ(Pixel(bare, x, y), Pixel(drawn, x, y)) << x << "," << y;
}

TEST(Theme0, GrippersAndSeparatorsLieWhereTheBarAsks)
{
    DistinctTheme0 theme;
    BarWindows windows;
    DibCanvas canvas(100, 100);

    CXTPCommandBar* pTop = windows.Make(CRect(0, 0, 100, 26), xtpBarTop, xtpBarTypeNormal);
    // A top-docked bar's gripper takes 6 pixels across and nothing down.
    EXPECT_EQ(CSize(6, 0), theme->DrawCommandBarGripper(&canvas.dc, pTop, TRUE));
    EXPECT_EQ(Distinct(38), Pixel(canvas, 3, 5));
    EXPECT_EQ(Distinct(38), Pixel(canvas, 5, 19));
    EXPECT_EQ(kWhite, Pixel(canvas, 3, 6));
    // The bar is 26 high and the strokes end before row 26 - 5 = 21.
    EXPECT_EQ(kWhite, Pixel(canvas, 3, 21));  // the strokes stop 5 pixels short of the bottom

    DibCanvas side(100, 100);
    CXTPCommandBar* pLeft = windows.Make(CRect(0, 0, 26, 100), xtpBarLeft, xtpBarTypeNormal);
    // A left-docked bar's gripper is the top one turned: it takes 8 pixels down and nothing
    // across, and its strokes run horizontally, as (5, 3) and (19, 5) show.
    EXPECT_EQ(CSize(0, 8), theme->DrawCommandBarGripper(&side.dc, pLeft, TRUE));
    EXPECT_EQ(Distinct(38), Pixel(side, 5, 3));
    EXPECT_EQ(Distinct(38), Pixel(side, 19, 5));
    EXPECT_EQ(kWhite, Pixel(side, 6, 3));

    DibCanvas floating(100, 100);
    CXTPCommandBar* pFloating = windows.Make(CRect(0, 0, 100, 60), xtpBarFloating, xtpBarTypeNormal);
    // A floating bar's gripper is a caption. It returns its own width and a height of at least 18.
    const CSize szCaption = theme->DrawCommandBarGripper(&floating.dc, pFloating, TRUE);
    EXPECT_GE(szCaption.cy, 18);
    // The caption spans columns 3 to 96, 94 pixels, inside the 100-wide bar. The two colour-16
    // probes are its opposite corners.
    EXPECT_EQ(94, szCaption.cx);
    EXPECT_EQ(Distinct(16), Pixel(floating, 3, 3));
    EXPECT_EQ(Distinct(16), Pixel(floating, 96, 3 + szCaption.cy - 1));

    // A separator in a popup starts past the icon band.
    DibCanvas menu(100, 100);
    CXTPCommandBar* pPopup = windows.Make(CRect(0, 0, 100, 100), xtpBarPopup, xtpBarTypePopup);
    CXTPControl entry;
    entry.SetParent(pPopup);
    entry.SetRect(CRect(2, 40, 98, 60));
    // FALSE only measures: the separator takes 3 rows. TRUE draws it and reports no size.
    EXPECT_EQ(CSize(0, 3), theme->DrawSeparator(&menu.dc, pPopup, &entry, FALSE));
    EXPECT_EQ(CSize(0, 0), theme->DrawSeparator(&menu.dc, pPopup, &entry, TRUE));
    // The line starts 9 pixels past the icon band and runs to x = 98. It lies on row 38, two rows
    // above the entry's top at 40.
    const int x = theme->GetPopupBarIconColumnWidth(pPopup) + 9;
    EXPECT_EQ(kWhite, Pixel(menu, x - 1, 38));
    EXPECT_EQ(Distinct(39), Pixel(menu, x, 38));
    EXPECT_EQ(Distinct(39), Pixel(menu, 98, 38));
}

// A bar that asks for the compact gripper.
class CompactBar : public ProbeBar {
public:
    // Reporting TRUE here is all the test needs for the themes to draw the compact gripper,
    // whatever the bar's position.
    BOOL HasCompactGripper() const override { return TRUE; }
};

TEST(Theme0, BarsAskingForTheCompactGripperGetItWhereverTheyAre)
{
    DistinctTheme0 theme0;
    CXTPTheme1 theme1;
    UseDistinctColours(&theme1);
    BarWindows windows;
    // The compact gripper's height h = max(22, text height + 4). Both themes return 6 x h at every
    // position tried.
    const int h = std::max(22, theme0->GetTextHeight() + 4);
    for (XTPBarPosition position : {xtpBarTop, xtpBarLeft, xtpBarFloating}) {
        SCOPED_TRACE(position);
        CXTPCommandBar* pBar = windows.Make<CompactBar>(CRect(0, 0, 100, 60), position, xtpBarTypeNormal);
        DibCanvas flat(100, 60), raised(100, 60);
        EXPECT_EQ(CSize(6, h), theme0->DrawCommandBarGripper(&flat.dc, pBar, TRUE));
        // Theme 0 draws flat strokes from row 6 down; row 5 above them stays white.
        EXPECT_EQ(Distinct(38), Pixel(flat, 3, 6)) << "its strokes";
        EXPECT_EQ(kWhite, Pixel(flat, 3, 5));
        EXPECT_EQ(CSize(6, h), theme1.DrawCommandBarGripper(&raised.dc, pBar, TRUE));
        // Theme 1 draws a raised bar across columns 3 to 5: colour 20 on its top-left, colour 16
        // on its bottom row h - 1, and column 6 untouched.
        EXPECT_EQ(Distinct(20), Pixel(raised, 3, 3)) << "its raised bar";
        EXPECT_EQ(Distinct(16), Pixel(raised, 5, h - 1));
        EXPECT_EQ(kWhite, Pixel(raised, 6, 3));
    }
}

// A menu entry asking for a band of its own lies on it, right of the icon column, without a
// state frame.
TEST(Theme0, AMenuBandEntryLiesOnItsBand)
{
    // A control type local to this test whose only difference is that it reports itself as a band
    // entry.
    struct BandEntry : CXTPControl {
        BOOL IsMenuBandEntry() const override { return TRUE; }
    };
    DistinctTheme0 theme;
    BarWindows windows;
    CXTPCommandBar* pPopup = windows.Make(CRect(100, 100, 300, 200), xtpBarPopup, xtpBarTypePopup);
    BandEntry entry;
    entry.SetType(xtpControlButton);
    entry.SetParent(pPopup);
    entry.SetCaption("Heading");
    entry.SetRect(CRect(2, 10, 198, 32));
    // Selected by the mouse, yet the checks below expect no state frame: a band entry drops it.
    entry.OnSetSelected(xtpSelectedByMouse);
    DibCanvas canvas(200, 40);
    theme->DrawControlPopupParent(&canvas.dc, &entry, TRUE);
    const int w = std::max(16 + 4, theme->GetTextHeight() + 4);
    // Column w + 2 is a white gap. The band in colour 56 begins at w + 3 and runs to the entry's
    // last column 197 and last row 31.
    EXPECT_EQ(kWhite, Pixel(canvas, w + 2, 20));
    EXPECT_EQ(Distinct(56), Pixel(canvas, w + 3, 10));
    EXPECT_EQ(Distinct(56), Pixel(canvas, 197, 31));
    EXPECT_EQ(kWhite, Pixel(canvas, 2, 10)) << "no state frame";
}

// The tear-off band by its numbers: the grip (l, t, r, b) = (2, 2, 98, 11) fills (1, 1, r + 1,
// b - t + 1) and, one pixel inside, strokes from c - d to c + d, d = min(16, (r - l) / 2 - 10).
TEST(Theme0, TearOffStrokesLieAtTheirOffsets)
{
    DistinctTheme0 theme;
    // From the formula above: c = (2 + 98) / 2 = 50 and d = min(16, 96 / 2 - 10 = 38) = 16. The
    // strokes start at column 34 and end before column 66.
    const CRect rcGrip(2, 2, 98, 11);
    const struct {
        BOOL bHot;
        int nFace, nStroke;
        std::vector<int> rows;
    } cases[] = {{FALSE, 30, 38, {3, 5, 7}}, {TRUE, 31, 45, {4, 6}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bHot);
        DibCanvas canvas(100, 20);
        // The returned height 9 is b - t = 11 - 2.
        EXPECT_EQ(CSize(0, 9), theme->DrawTearOffGripper(&canvas.dc, rcGrip, c.bHot, TRUE));
        EXPECT_EQ(Distinct(41), Pixel(canvas, 1, 1));
        // The fill runs to (r + 1, b - t + 1) = (99, 10) exclusive, so (98, 9) is its last pixel,
        // and column 99 and row 10 stay white.
        EXPECT_EQ(Distinct(41), Pixel(canvas, 98, 9));
        EXPECT_EQ(kWhite, Pixel(canvas, 99, 5));
        EXPECT_EQ(kWhite, Pixel(canvas, 5, 10));
        // The grip's own top-left pixel is in colour 32 when hot and in face colour 30 otherwise.
        EXPECT_EQ(Distinct(c.bHot ? 32 : 30), Pixel(canvas, 2, 2));
        EXPECT_EQ(Distinct(c.nFace), Pixel(canvas, 20, 5 + c.bHot));
        for (int y : c.rows) {
            EXPECT_EQ(Distinct(c.nFace), Pixel(canvas, 33, y)) << y;
            EXPECT_EQ(Distinct(c.nStroke), Pixel(canvas, 34, y)) << y;  // c = 50, d = 16
            EXPECT_EQ(Distinct(c.nStroke), Pixel(canvas, 65, y)) << y;
            EXPECT_EQ(Distinct(c.nFace), Pixel(canvas, 66, y)) << y;
        }
    }
    // Too narrow a grip for strokes.
    DibCanvas narrow(100, 20);
    // Width 20: d = min(16, 20 / 2 - 10) = 0, so no strokes are drawn and row 3 is face colour 30
    // all across.
    theme->DrawTearOffGripper(&narrow.dc, CRect(2, 2, 22, 11), FALSE, TRUE);  // d = 0
    for (int x = 2; x < 22; x++)
        ASSERT_EQ(Distinct(30), Pixel(narrow, x, 3)) << x;
}

// The flat lines between groups on bars of each kind, in colour 39.
TEST(Theme0, SeparatorsAreLinesWhereTheBarKindPutsThem)
{
    DistinctTheme0 theme;
    BarWindows windows;
    const CRect rcRow(10, 20, 90, 50), rcControl(40, 30, 60, 45);
    const struct {
        XTPBarPosition position;
        BOOL bWrap;
        // ptPast is the first pixel beyond the line's end. It must stay white, which pins the
        // line's length exactly.
        POINT ptFirst, ptLast, ptPast;  // the line's ends and the pixel after it
    } cases[] = {
        {xtpBarLeft, TRUE, {92, 24}, {92, 49}, {92, 50}},
        {xtpBarRight, FALSE, {10, 26}, {89, 26}, {90, 26}},
        {xtpBarTop, TRUE, {14, 16}, {89, 16}, {90, 16}},
        {xtpBarBottom, FALSE, {36, 20}, {36, 49}, {36, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << " wrap " << c.bWrap);
        CXTPCommandBar* pBar = windows.Make(CRect(0, 0, 100, 60), c.position, xtpBarTypeNormal);
        CXTPControl control;
        control.SetParent(pBar);
        control.SetRect(rcControl);
        // The row rectangle decides where the line is drawn, together with the control's rectangle
        // and its wrap flag.
        control.SetRowRect(rcRow);
        control.SetWrap(c.bWrap);
        DibCanvas canvas(100, 60);
        theme->DrawSeparator(&canvas.dc, pBar, &control, TRUE);
        EXPECT_EQ(Distinct(39), Pixel(canvas, c.ptFirst.x, c.ptFirst.y));
        EXPECT_EQ(Distinct(39), Pixel(canvas, c.ptLast.x, c.ptLast.y));
        EXPECT_EQ(kWhite, Pixel(canvas, c.ptPast.x, c.ptPast.y));
    }
}

// A menu entry's parts by their numbers: the expanded band, the split divider's colours, the
// caption at w + 8 and the shortcut right-aligned 19 pixels in.
TEST(Theme0, MenuEntryPartsLieAtTheirOffsets)
{
    DistinctTheme0 theme;
    BarWindows windows;
    CXTPCommandBar* pPopup = windows.Make(CRect(100, 100, 300, 200), xtpBarPopup, xtpBarTypePopup);
    // The icon column width used for every offset below.
    const int w = std::max(16 + 4, theme->GetTextHeight() + 4);
    const CRect rc(2, 10, 198, 32);

    CXTPControl expanded;
    expanded.SetType(xtpControlButton);
    expanded.SetParent(pPopup);
    expanded.SetRect(rc);
    // An expanded entry gets a band in colour 42 from x = 1 up to column w + 1 over all its rows.
    // Column w + 2 stays white.
    expanded.SetExpanded(TRUE);
    DibCanvas band(200, 40);
    theme->DrawControlPopupParent(&band.dc, &expanded, TRUE);
    EXPECT_EQ(Distinct(42), Pixel(band, 1, 10));
    EXPECT_EQ(Distinct(42), Pixel(band, w + 1, 31));
    EXPECT_EQ(kWhite, Pixel(band, w + 2, 20));

    // Created with a reference that is dropped after the loop. Setting the parent does not hand
    // the control to the bar.
    CXTPControl* pSplit = CXTPControlPopup::CreateControlPopup(xtpControlSplitButtonPopup);
    pSplit->SetParent(pPopup);
    pSplit->SetRect(rc);
    for (int nSelected : {0, 1}) {
        pSplit->OnSetSelected(nSelected);
        DibCanvas canvas(200, 40);
        theme->DrawControlPopupParent(&canvas.dc, pSplit, TRUE);
        // The divider sits 20 pixels from the right edge. It is colour 16 when not selected and 32
        // when selected, from the top row + 1 to the bottom row - 2.
        EXPECT_EQ(Distinct(nSelected ? 32 : 16), Pixel(canvas, rc.right - 20, rc.top + 1)) << nSelected;
        EXPECT_EQ(Distinct(nSelected ? 32 : 16), Pixel(canvas, rc.right - 20, rc.bottom - 2)) << nSelected;
        // The column left of the divider shows the selected face 31, or is left white.
        EXPECT_EQ(nSelected ? Distinct(31) : kWhite, Pixel(canvas, rc.right - 21, rc.top + 1)) << nSelected;
        // The arrow uses the entry's text colour: 44 normally, 45 when selected.
        EXPECT_EQ(Distinct(44 + nSelected), Pixel(canvas, rc.right - 10, rc.top + 11)) << "the arrow";
    }
    pSplit->InternalRelease();

    CXTPControl entry;
    entry.SetType(xtpControlButton);
    entry.SetParent(pPopup);
    entry.SetRect(rc);
    entry.SetCaption("III");
    entry.SetShortcutText("III");
    // canvas gets the theme's drawing. caption and shortcut get the same texts drawn by hand where
    // the theme should put them, in the popup font and text colour 44.
    DibCanvas canvas(200, 40), caption(200, 40), shortcut(200, 40);
    theme->DrawControlPopupParent(&canvas.dc, &entry, TRUE);
    // The same texts where the entry puts them.
    for (auto* pCanvas : {&caption, &shortcut}) {
        CFont* pOld = pCanvas->dc.SelectObject(theme->GetCommandBarFont(xtpBarPopup, FALSE));
        pCanvas->dc.SetTextColor(Distinct(44));
        pCanvas->dc.SetBkMode(TRANSPARENT);
        // The caption starts at rc.left + w + 8. The shortcut is right-aligned in a rectangle
        // ending 19 pixels before the entry's right edge.
        CRect rcText = pCanvas == &caption ? CRect(rc.left + w + 8, rc.top, rc.right, rc.bottom)
                                           : CRect(rc.left + w + 8, rc.top, rc.right - 19, rc.bottom);
        ::DrawTextA(pCanvas->dc, "III", 3, &rcText,
                    pCanvas == &caption ? DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER
                                        : DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        pCanvas->dc.SelectObject(pOld);
    }
    int nInk = 0;
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = 0; x < 200; x++) {
            const BOOL bExpected = Pixel(caption, x, y) != kWhite || Pixel(shortcut, x, y) != kWhite;
            // Every pixel of the entry must be text colour exactly where one of the reference
            // drawings has ink, and nowhere else. This fixes both texts to the pixel.
            ASSERT_EQ(bExpected, Pixel(canvas, x, y) == Distinct(44)) << x << "," << y;
            nInk += bExpected;
        }
    // More than 10 pixels of ink, so that the check above cannot pass with both texts missing.
    EXPECT_GT(nInk, 10);
    // Measured: caption, shortcut, icon column and 40 across, the row's height down.
    CRect rcMeasure(0, 0, 0, 0);
    CFont* pOld = canvas.dc.SelectObject(theme->GetCommandBarFont(xtpBarPopup, FALSE));
    ::DrawTextA(canvas.dc, "III", 3, &rcMeasure, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    canvas.dc.SelectObject(pOld);
    // Width = caption + shortcut + icon column + 40, height = max(22, text height). For example,
    // with text 12 wide and w = 20 it is 12 + 12 + 20 + 40 = 84.
    EXPECT_EQ(CSize(2 * rcMeasure.Width() + w + 40, std::max(16 + 6, theme->GetTextHeight())),
              theme->DrawControlPopupParent(&canvas.dc, &entry, FALSE));

    // A checked entry's box: icon size + 4 square, centred in the icon column.
    entry.SetChecked(TRUE);
    DibCanvas checked(200, 40);
    theme->DrawControlPopupParent(&checked.dc, &entry, TRUE);
    // The icon column of rc is (2, 10, 22, 32) when w = 20, so its centre is (12, 21).
    const CPoint ptCentre = CRect(rc.left, rc.top, rc.left + w, rc.bottom).CenterPoint();
    // The 20-pixel box spans centre - 10 to centre + 9 on each axis, with its frame in colour 50.
    // Column centre + 10 is already outside.
    EXPECT_EQ(Distinct(50), Pixel(checked, ptCentre.x - 10, ptCentre.y - 10));
    EXPECT_EQ(Distinct(50), Pixel(checked, ptCentre.x + 9, ptCentre.y + 9));
    EXPECT_EQ(kWhite, Pixel(checked, ptCentre.x + 10, ptCentre.y + 9));
    // Just inside the frame, the box is filled with the checked colour 36.
    EXPECT_EQ(Distinct(36), Pixel(checked, ptCentre.x - 8, ptCentre.y + 7));

    DibCanvas pane(40, 20);
    // A pane border in theme 0 is a single frame in colour 16 on the pane's outermost pixels.
    theme->DrawStatusBarPaneBorder(&pane.dc, CRect(0, 0, 40, 20), FALSE);
    EXPECT_EQ(Distinct(16), Pixel(pane, 0, 0));
    EXPECT_EQ(Distinct(16), Pixel(pane, 39, 19));
}

TEST(Theme0, ExclusionRectanglesMeetThePopup)
{
    DistinctTheme0 theme;
    BarWindows windows;
    CXTPCommandBar* pToolBar = windows.Make(CRect(0, 0, 100, 26), xtpBarTop, xtpBarTypeNormal);
    CXTPCommandBar* pMenu = windows.Make(CRect(0, 0, 100, 100), xtpBarPopup, xtpBarTypePopup);
    struct Case {
        CXTPCommandBar* pParent;
        XTPControlType type;
        BOOL bVertical;
        CRect rcExpected;
    } cases[] = {
        {pMenu, xtpControlPopup, FALSE, CRect(9, 20, 41, 40)},
        {pToolBar, xtpControlComboBox, FALSE, CRect(10, 20, 40, 40)},
        {pToolBar, xtpControlButtonPopup, FALSE, CRect(10, 21, 40, 39)},
        {pToolBar, xtpControlButtonPopup, TRUE, CRect(11, 20, 39, 40)},
    };
    for (const Case& c : cases) {
        CXTPControl control;
        control.SetType(c.type);
        control.SetParent(c.pParent);
        CRect rc(10, 20, 40, 40);
        theme->AdjustExcludeRect(rc, &control, c.bVertical);
        EXPECT_EQ(c.rcExpected, rc) << "type " << c.type << " vertical " << c.bVertical;
    }
}

TEST(Theme0, FieldsAndTheirDropDownButtonsAreFramedByState)
{
    DistinctTheme0 theme;
    BarWindows windows;
    CXTPCommandBar* pToolBar = windows.Make(CRect(0, 0, 200, 26), xtpBarTop, xtpBarTypeNormal);
    struct Case {
        XTPControlType type;
        BOOL bEnabled;
        int nSelected;
        // Probes: the field's frame at (40, 2), its inside at (40, 12), and the drop-down button
        // at (96, 4).
        int nFieldFrame, nFieldInside, nButtonInside;  // -1: the canvas shows through
    } cases[] = {
        {xtpControlComboBox, TRUE, 0, 5, 5, 5},
        {xtpControlComboBox, TRUE, 1, 32, 5, 31},
        {xtpControlEdit, TRUE, 1, 32, 5, 5},
        {xtpControlEdit, TRUE, 0, -1, 5, 5},  // unframed on a toolbar
        {xtpControlEdit, FALSE, 0, 40, 15, 15},
        {xtpControlComboBox, FALSE, 2, 32, 15, 15},
    };
    for (const Case& c : cases) {
        CXTPControl field;
        field.SetType(c.type);
        field.SetParent(pToolBar);
        field.SetEnabled(c.bEnabled);
        field.OnSetSelected(c.nSelected);
        field.SetRect(CRect(10, 2, 110, 22));
        DibCanvas canvas(200, 26);
        const CSize szMeasured = c.type == xtpControlEdit ? theme->DrawControlEdit(&canvas.dc, &field, FALSE)
                                                          : theme->DrawControlComboBox(&canvas.dc, &field, FALSE);
        // Measuring returns the control's own width, 100, for both edit and combo.
        EXPECT_EQ(100, szMeasured.cx);
        if (c.type == xtpControlEdit)
            theme->DrawControlEdit(&canvas.dc, &field, TRUE);
        else
            theme->DrawControlComboBox(&canvas.dc, &field, TRUE);
        SCOPED_TRACE(testing::Message() << "type " << c.type << " enabled " << c.bEnabled << " selected "
                                        << c.nSelected);
        // A negative index means that pixel is left as the white canvas.
        EXPECT_EQ(c.nFieldFrame < 0 ? kWhite : Distinct(c.nFieldFrame), Pixel(canvas, 40, 2));
        EXPECT_EQ(Distinct(c.nFieldInside), Pixel(canvas, 40, 12));
        EXPECT_EQ(Distinct(c.nButtonInside), Pixel(canvas, 96, 4));  // clear of the glyph
    }
}

// The test frame's bars drawn in theme 0.
class Theme0Bars : public CommandBarsFixture {
protected:
    void SetUp() override
    {
        CommandBarsFixture::SetUp();
        // Every test of this fixture draws the frame's bars with a theme-0 paint manager, handed
        // over with the reference from new.
        frame->GetCommandBars()->SetPaintManager(new CXTPTheme0);
    }
    void TearDown() override
    {
        // Ends tracking and empties the shared bar before the paint manager is reset and the base
        // fixture tears down, so no open popup or control from this test remains.
        bar->SetTrackingMode(FALSE);
        bar->GetControls()->RemoveAll();
        frame->GetCommandBars()->SetPaintManager(nullptr);
        CommandBarsFixture::TearDown();
    }
};

TEST_F(Theme0Bars, ADropDownOpensIntoItsButtonAndLeavesItsBorderOpenThere)
{
    auto* pControl = static_cast<CXTPControlPopup*>(bar->GetControls()->Add(xtpControlPopup, 0));
    pControl->SetCaption("Menu");
    // The popup needs one entry so that it has something to show once it opens.
    pControl->GetCommandBar()->GetControls()->Add(xtpControlButton, ID_PLAIN)->SetCaption("Item");
    bar->OnRecalcLayout();
    // Opens the popup of control 0, the one just added. The popup window must then be visible.
    ASSERT_TRUE(bar->SetPopuped(0));
    CXTPCommandBar* pPopup = pControl->GetCommandBar();
    ASSERT_TRUE(pPopup->IsVisible());
    CRect rcButton = pControl->GetRect(), rcPopup;
    // Converts the button to screen coordinates, so it can be compared with the popup's window
    // rectangle.
    bar->ClientToScreen(&rcButton);
    pPopup->GetWindowRect(&rcPopup);
    EXPECT_EQ(rcButton.left, rcPopup.left);
    EXPECT_EQ(rcButton.bottom - 1, rcPopup.top);  // one pixel into the button

    DibCanvas canvas(rcPopup.Width(), rcPopup.Height());
    // WM_PRINT with PRF_CLIENT has the popup paint its client area into the memory DC.
    pPopup->SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(canvas.dc.GetSafeHdc()), PRF_CLIENT);
    // These bars use theme 0's real colours, not distinct ones, so the expected values are read
    // from the paint manager.
    CXTPPaintManager* pTheme = frame->GetCommandBars()->GetPaintManager();
    EXPECT_EQ(pTheme->GetColor(43), Pixel(canvas, 0, 0));
    EXPECT_EQ(pTheme->GetColor(30), Pixel(canvas, 1, 0));
    EXPECT_EQ(pTheme->GetColor(30), Pixel(canvas, rcButton.Width() - 2, 0));
    // The closed border beyond the button can be probed only if the popup is wider than the
    // button.
    if (rcPopup.Width() > rcButton.Width()) {
        EXPECT_EQ(pTheme->GetColor(43), Pixel(canvas, rcButton.Width(), 0));
    }
}

TEST(Theme0, FieldLabelsAreMeasuredIntoTheirControls)
{
    DistinctTheme0 theme;
    // Labels go by the fields' font, not the bar's: a bar font twice as high tells them apart.
    LOGFONTA lfBar = {};
    theme->m_fontIconTitle.GetLogFont(&lfBar);
    lfBar.lfHeight *= 2;
    // Doubling the bar font's height makes any label measured in the bar font come out wider than
    // one measured in the fields' font.
    theme->SetCommandBarsFontIndirect(&lfBar);
    BarWindows windows;
    CXTPCommandBar* pMenu = windows.Make(CRect(0, 0, 300, 200), xtpBarPopup, xtpBarTypePopup);
    CXTPCommandBar* pToolBar = windows.Make(CRect(0, 0, 300, 26), xtpBarTop, xtpBarTypeNormal);
    DibCanvas canvas(300, 30);
    CFont* pOldFont = canvas.dc.SelectObject(&theme->m_fontIconTitle);
    SIZE szCaption = {};
    ::GetTextExtentPoint32A(canvas.dc, "Find", 4, &szCaption);
    canvas.dc.SelectObject(pOldFont);

    auto* pCombo = new CXTPControlComboBox;
    pCombo->SetCaption("&Find");
    pCombo->SetParent(pMenu);
    const CSize szCombo = theme->DrawControlComboBox(&canvas.dc, pCombo, FALSE);
    // In a menu, the label width = caption + icon band + 12. The combo's measured width is this
    // label plus the combo's own width.
    const int nMenuLabel = szCaption.cx + theme->GetPopupBarIconColumnWidth(pMenu) + 12;
    EXPECT_EQ(nMenuLabel, pCombo->GetLabelWidth());
    EXPECT_EQ(nMenuLabel + pCombo->GetWidth(), szCombo.cx);

    auto* pEdit = new CXTPControlEdit;
    pEdit->SetCaption("&Find");
    pEdit->SetParent(pToolBar);
    pEdit->ShowLabel(FALSE);
    // On a toolbar the edit's measured width is its own width, whether its label is shown or not.
    // Only the stored label width changes: 0 hidden, caption + 5 shown.
    EXPECT_EQ(pEdit->GetWidth(), theme->DrawControlEdit(&canvas.dc, pEdit, FALSE).cx);
    EXPECT_EQ(0, pEdit->GetLabelWidth());
    pEdit->ShowLabel(TRUE);
    EXPECT_EQ(pEdit->GetWidth(), theme->DrawControlEdit(&canvas.dc, pEdit, FALSE).cx);
    EXPECT_EQ(szCaption.cx + 5, pEdit->GetLabelWidth());
    pCombo->InternalRelease();
    pEdit->InternalRelease();
}

TEST(Theme0, StartsWithFadedAndShadowedIconsAndCastsShadows)
{
    CXTPTheme0* pTheme = new CXTPTheme0;
    // Checked by index only: the defaults are TRUE, FALSE, TRUE, and the toolbar is flat.
    const BOOL* pOptions = pTheme->GetIconOptions();
    EXPECT_TRUE(pOptions[0]);
    EXPECT_FALSE(pOptions[1]);
    EXPECT_TRUE(pOptions[2]);
    EXPECT_TRUE(pTheme->IsFlatToolBar());
    pTheme->InternalRelease();
}

}  // namespace

namespace {

struct MenuTextTheme : CXTPTheme0 {
    using CXTPTheme0::DrawMenuText;
};

}  // namespace

// Under fonts whose glyphs are drawn narrower than measured (Wine's own at menu sizes) the
// underline of a marked letter lay right of it, past the caption's end for a last letter.
TEST(Theme0, AMarkedLettersUnderlineEndsUnderTheCaption)
{
    MenuTextTheme theme;
    // The last in code page 1251: "Стил&ь".
    const char* const captions[] = {"abc&d", "Gehe zu Zei&le", "\xD1\xF2\xE8\xEB&\xFC"};
    for (const char* caption : captions) {
        SCOPED_TRACE(caption);
        DibCanvas canvas(200, 24);
        CFont* pOld = canvas.dc.SelectObject(theme.GetCommandBarFont(xtpBarPopup, FALSE));
        canvas.dc.SetTextColor(RGB(0, 0, 0));
        canvas.dc.SetBkMode(TRANSPARENT);
        // Draws the caption with its mark into (4, 0, 196, 24), with the underline requested by
        // the last argument.
        MenuTextTheme::DrawMenuText(&canvas.dc, caption, CRect(4, 0, 196, 24),
                                    DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER, TRUE);
        canvas.dc.SelectObject(pOld);
        // No letter here reaches below the base line: the lowest row with ink is the underline.
        int nLowest = -1, nTextRight = -1, nLineLeft = 200, nLineRight = -1;
        for (int y = 0; y < 24; y++)
            for (int x = 0; x < 200; x++)
                if (canvas.dc.GetPixel(x, y) == RGB(0, 0, 0))
                    nLowest = y;
        ASSERT_GT(nLowest, 0) << "the caption and its underline are drawn";
        for (int y = 0; y < nLowest; y++)
            for (int x = 0; x < 200; x++)
                if (canvas.dc.GetPixel(x, y) == RGB(0, 0, 0))
                    nTextRight = std::max(nTextRight, x);
        for (int x = 0; x < 200; x++) {
            if (canvas.dc.GetPixel(x, nLowest) == RGB(0, 0, 0)) {
                nLineLeft = std::min(nLineLeft, x);
                nLineRight = std::max(nLineRight, x);
            }
        }
        // The line must be at least two pixels long, so a single dot does not pass.
        EXPECT_GT(nLineRight - nLineLeft, 0) << "an underline, not a dot";
        // Its last letter's advance may reach a pixel past the letter's ink.
        EXPECT_LE(nLineRight, nTextRight + 1) << "the underline ends under the letters";
        // The text starts at x = 4, so an underline starting past 6 is not under the first letter.
        EXPECT_GT(nLineLeft, 6) << "under the marked letter, not the first";

        // The letters stand as the platform draws the caption without its mark: not moved apart.
        CString strPlain(caption);
        // Without the ampersand, DT_NOPREFIX draws the caption with the platform's own letter
        // placement.
        strPlain.Replace("&", "");
        DibCanvas plain(200, 24);
        pOld = plain.dc.SelectObject(theme.GetCommandBarFont(xtpBarPopup, FALSE));
        plain.dc.SetTextColor(RGB(0, 0, 0));
        plain.dc.SetBkMode(TRANSPARENT);
        CRect rcPlain(4, 0, 196, 24);
        ::DrawTextA(plain.dc, strPlain, strPlain.GetLength(), &rcPlain,
                    DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        plain.dc.SelectObject(pOld);
        int nDiffering = 0;
        for (int y = 0; y < nLowest; y++)
            for (int x = 0; x < 200; x++)
                nDiffering += canvas.dc.GetPixel(x, y) != plain.dc.GetPixel(x, y);
        // Every pixel above the underline must match that plain drawing, so the mark moves no
        // letter.
        EXPECT_EQ(nDiffering, 0) << "pixels of the letters placed otherwise";
    }
}

// A marked letter of more than one stroke ("ы" of "В&ыход", Russian's Exit) is underlined under
// all of its ink, in the menu font with its Cyrillic letters.
TEST(Theme0, AMarkedLetterOfSeveralStrokesIsUnderlinedWhole)
{
    MenuTextTheme theme;
    LOGFONTA logFont = {};
    ASSERT_TRUE(theme.GetCommandBarFont(xtpBarPopup, FALSE)->GetLogFont(&logFont));
    // Keeps the menu font's face and size, but asks for its Cyrillic character set so that the
    // bytes below draw as those letters.
    logFont.lfCharSet = RUSSIAN_CHARSET;
    CFont russian;
    ASSERT_TRUE(russian.CreateFontIndirect(&logFont));
    // Code page 1251: "В", "ы", "ход".
    const CString strHead("\xC2"), strLetter("\xFB"), strTail("\xF5\xEE\xE4");
    auto draw = [&](DibCanvas& canvas, const CString& text, BOOL bMarked) {
        CFont* pOld = canvas.dc.SelectObject(&russian);
        canvas.dc.SetTextColor(RGB(0, 0, 0));
        canvas.dc.SetBkMode(TRANSPARENT);
        if (bMarked) {
            // Only the marked text goes through DrawMenuText. The references are drawn plain, with
            // DT_NOPREFIX, at the same rectangle.
            MenuTextTheme::DrawMenuText(&canvas.dc, text, CRect(4, 0, 196, 24), DT_SINGLELINE | DT_VCENTER, TRUE);
        } else {
            CRect rc(4, 0, 196, 24);
            ::DrawTextA(canvas.dc, text, text.GetLength(), &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        canvas.dc.SelectObject(pOld);
    };
    // The columns with ink above the row given.
    auto inkColumns = [](DibCanvas& canvas, int nBelow) {
        // Columns are pushed in increasing x, and each only once, so the list is sorted, as
        // upper_bound below needs.
        std::vector<int> columns;
        for (int x = 0; x < 200; x++)
            for (int y = 0; y < nBelow; y++)
                if (canvas.dc.GetPixel(x, y) == RGB(0, 0, 0)) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    };
    DibCanvas marked(200, 24), head(200, 24), through(200, 24);
    draw(marked, strHead + "&" + strLetter + strTail, TRUE);
    // head has only the letter before the mark; through has that letter and the marked one. Their
    // difference is the marked letter's ink.
    draw(head, strHead, FALSE);
    draw(through, strHead + strLetter, FALSE);
    int nLowest = -1;
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 200; x++)
            if (marked.dc.GetPixel(x, y) == RGB(0, 0, 0))
                nLowest = y;
    ASSERT_GT(nLowest, 0);
    const std::vector<int> headInk = inkColumns(head, nLowest);
    const std::vector<int> throughInk = inkColumns(through, nLowest);
    ASSERT_FALSE(headInk.empty());
    ASSERT_GT(throughInk.size(), headInk.size()) << "the letter has ink of its own";
    // The letter's ink: the columns of "Вы" right of the last of "В".
    const int nLetterLeft = *std::upper_bound(throughInk.begin(), throughInk.end(), headInk.back());
    const int nLetterRight = throughInk.back();
    int nLineLeft = 200, nLineRight = -1;
    for (int x = 0; x < 200; x++)
        if (marked.dc.GetPixel(x, nLowest) == RGB(0, 0, 0)) {
            nLineLeft = std::min(nLineLeft, x);
            nLineRight = std::max(nLineRight, x);
        }
    EXPECT_LE(nLineLeft, nLetterLeft) << "the line begins under the letter's first stroke";
    EXPECT_GE(nLineRight, nLetterRight) << "the line reaches under the letter's last stroke";
    // The line must also start right of the previous letter's last column.
    EXPECT_GT(nLineLeft, headInk.back()) << "and not under the letter before it";
}

// Where each theme puts a button's icon by state: the default theme pushes it one pixel down
// and right, theme 0 leaves it, and lifts a hot one a pixel up and left over its shadow.
TEST(Theme0, IconsMoveByStateAsTheirThemeSays)
{
    // A 16 x 16 icon in one red, so that its edges can be found by colour.
    CXTPImageManagerIcon icon(1, 16, 16);
    icon.SetIcon(CXTPImageManagerIconHandle(SolidIcon(16, 16, RGB(200, 0, 0))));
    const COLORREF red = RGB(200, 0, 0);
    CXTPTheme1 theme1;
    DistinctTheme0 theme0;
    const struct {
        CXTPPaintManager* pTheme;
        int nSelected, nPressed;
        // For example, theme 1 pressed puts the image at (5, 5), one down and right of the point.
        // Theme 0 hot puts it at (3, 3), one up and left.
        POINT ptImage;  // where the 16 x 16 image lands for the point (4, 4)
    } cases[] = {
        {&theme1, 1, 1, {5, 5}}, {&theme1, 0, 2, {5, 5}}, {&theme1, 1, 0, {4, 4}},
        {theme0.pTheme, 1, 1, {4, 4}}, {theme0.pTheme, 0, 2, {4, 4}}, {theme0.pTheme, 1, 0, {3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "theme " << c.pTheme->GetCurrentTheme() << " selected " << c.nSelected
                                        << " pressed " << c.nPressed);
        DibCanvas canvas(30, 30);
        c.pTheme->DrawImage(&canvas.dc, CPoint(4, 4), CSize(16, 16), &icon, c.nSelected, c.nPressed, TRUE, FALSE,
                            FALSE, TRUE);
        // Red at the image's top-left and top-right, and not red just left of it or just above it,
        // pins where the image lands exactly.
        EXPECT_EQ(red, Pixel(canvas, c.ptImage.x, c.ptImage.y));
        EXPECT_EQ(red, Pixel(canvas, c.ptImage.x + 15, c.ptImage.y));
        EXPECT_NE(red, Pixel(canvas, c.ptImage.x - 1, c.ptImage.y));
        EXPECT_NE(red, Pixel(canvas, c.ptImage.x, c.ptImage.y - 1));
    }
    // The lifted icon's shadow lies one pixel down and right of the point.
    DibCanvas hot(30, 30);
    theme0->DrawImage(&hot.dc, CPoint(4, 4), CSize(16, 16), &icon, 1, 0, TRUE, FALSE, FALSE, TRUE);
    // The shadow reaches (20, 20), the point (4, 4) + 16, one beyond the unmoved image's corner at
    // 19. It is neither white nor the icon's red, and it ends there.
    EXPECT_NE(kWhite, Pixel(hot, 20, 20));
    EXPECT_NE(red, Pixel(hot, 20, 20));
    EXPECT_EQ(kWhite, Pixel(hot, 21, 21));
}

// Entries of the customize dialog's command list: face, icon band, the submenu triangle and the
// split divider where the theme puts them.
TEST(Theme0, CommandListEntriesShowTheirPartsByTheirNumbers)
{
    DistinctTheme0 theme;
    const CRect rc(0, 0, 200, 22);
    // r is the entry's right edge, 200, and c its middle row, 11. The triangle and the divider are
    // placed from these.
    const int r = rc.right, c = rc.top + rc.Height() / 2;
    const int nBand = std::max(16 + 4, theme->GetTextHeight() + 4);
    for (BOOL bSelected : {FALSE, TRUE}) {
        SCOPED_TRACE(bSelected);
        // Created afresh for each pass and released at the end of the pass. The control is only
        // drawn and never parented.
        CXTPControl* pSplit = CXTPControlPopup::CreateControlPopup(xtpControlSplitButtonPopup);
        DibCanvas canvas(200, 22);
        theme->DrawListBoxControl(&canvas.dc, pSplit, rc, bSelected, TRUE, nullptr);
        EXPECT_EQ(Distinct(bSelected ? 32 : 30), Pixel(canvas, 0, 0));
        // The icon band ends at column nBand - 1. From nBand on, the entry's face is either the
        // selected colour 31 or the menu face 41.
        EXPECT_EQ(Distinct(bSelected ? 31 : 30), Pixel(canvas, nBand - 1, 5)) << "the icon band";
        EXPECT_EQ(Distinct(bSelected ? 31 : 41), Pixel(canvas, nBand, 5));
        const COLORREF text = Distinct(bSelected ? 45 : 44);
        // Probes the triangle's tip side at r - 8 and its base corners at r - 12, c ± 5. Column r
        // - 6 must be clear of it.
        EXPECT_EQ(text, Pixel(canvas, r - 8, c)) << "the triangle, apex at r - 7";
        EXPECT_EQ(text, Pixel(canvas, r - 12, c - 5));
        EXPECT_EQ(text, Pixel(canvas, r - 12, c + 5));
        EXPECT_NE(text, Pixel(canvas, r - 6, c));
        // The divider at r - 20 is colour 16, or 32 when selected, as in a menu entry.
        EXPECT_EQ(Distinct(bSelected ? 32 : 16), Pixel(canvas, r - 20, 5)) << "the divider";
        pSplit->InternalRelease();
    }
}

// A combo in a menu: its label past the icon band, the field framed in colour 53 with its button
// one pixel in, or, selected, the whole entry framed first and the field and button in colour 32.
TEST(Theme0, AComboInAMenuShowsItsLabelAndFramesByState)
{
    DistinctTheme0 theme;
    BarWindows windows;
    CXTPCommandBar* pMenu = windows.Make(CRect(0, 0, 300, 200), xtpBarPopup, xtpBarTypePopup);
    auto* pCombo = new CXTPControlComboBox;
    pCombo->SetCaption("III");
    pCombo->SetParent(pMenu);
    DibCanvas measure(1, 1);
    // The combo is measured first and then placed at (2, 10) at exactly that size. Its label and
    // drop-down widths are read after measuring.
    const CSize sz = theme->DrawControlComboBox(&measure.dc, pCombo, FALSE);
    const CRect rc(2, 10, 2 + sz.cx, 10 + sz.cy);
    pCombo->SetRect(rc);
    const int nLabel = pCombo->GetLabelWidth(), nButton = pCombo->GetDropDownWidth();
    // The label's text should start 7 pixels past the icon band.
    const int nTextLeft = rc.left + theme->GetPopupBarIconColumnWidth(pMenu) + 7;
    // The field is the part of the entry right of the label.
    const CRect rcField(rc.left + nLabel, rc.top, rc.right, rc.bottom);
    for (int nSelected : {0, 1}) {
        SCOPED_TRACE(nSelected);
        pCombo->OnSetSelected(nSelected);
        DibCanvas canvas(300, 60);
        theme->DrawControlComboBox(&canvas.dc, pCombo, TRUE);
        const COLORREF text = Distinct(nSelected ? 45 : 44);
        int nLeftmost = 300;
        // Finds the leftmost text-coloured pixel in the label area, skipping two rows at the top
        // and bottom.
        for (int y = rc.top + 2; y < rc.bottom - 2; y++)
            for (int x = rc.left + 1; x < rcField.left; x++)
                if (Pixel(canvas, x, y) == text)
                    nLeftmost = std::min(nLeftmost, x);
        EXPECT_GE(nLeftmost, nTextLeft) << "the label starts past the band";
        // The label's first ink may lie up to two pixels inside its text rectangle, depending on
        // the glyph.
        EXPECT_LT(nLeftmost, nTextLeft + 3);
        EXPECT_EQ(nSelected ? Distinct(32) : kWhite, Pixel(canvas, rc.left, rc.top)) << "the entry's frame";
        // The field's left frame is colour 53 normally, or 32 when selected.
        EXPECT_EQ(Distinct(nSelected ? 32 : 53), Pixel(canvas, rcField.left, rc.top + 5)) << "the field's frame";
        EXPECT_EQ(Distinct(5), Pixel(canvas, rcField.left + 2, rc.top + 2));
        // Selected, the button is framed on its own edge; otherwise one pixel in.
        const int xFrame = rcField.right - nButton + (nSelected ? 0 : 1);
        EXPECT_EQ(Distinct(nSelected ? 32 : 5), Pixel(canvas, xFrame, rc.top + 2)) << "the button's frame";
        EXPECT_EQ(Distinct(nSelected ? 31 : 53), Pixel(canvas, xFrame + 1, rc.top + 2)) << "the button's face";
        EXPECT_EQ(Distinct(5), Pixel(canvas, xFrame - 1, rc.top + 2)) << "the field up to it";
    }
    pCombo->InternalRelease();
}
