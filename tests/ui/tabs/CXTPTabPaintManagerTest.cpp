// The tab paint manager: appearance and colour-set choice, oriented margins, fonts, tab
// lengths by layout, text fitting, scrolling into view and shrinking a row to fit.
#include "CXTPTabPaintManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <typeinfo>

#include "CXTPDrawHelpers.h"
#include "CXTPFontDC.h"
#include "CXTPTabAppearance.h"
#include "CXTPTabColorSet.h"
#include "TabFixture.h"

// Appearance numbers 9 and -1 are out of range. They still read back from GetAppearance as given,
// but they install the classic appearance with colour set 1. Colour numbers 3 and 0 likewise fall
// back to the default colour set.
TEST(TabPaintManager, EachAppearanceInstallsItsDefaultColourSet)
{
    // A standalone paint manager, not tied to any tabs, so it is ended with InternalRelease at the
    // close of the test rather than with delete.
    CXTPTabPaintManager* paint = new CXTPTabPaintManager();
    struct Case {
        int appearance;
        int colorSet;
        const std::type_info& appearanceClass;
    } cases[] = {
        {0, 1, typeid(CXTPTabAppearanceClassic)},   {1, 1, typeid(CXTPTabAppearanceHotClassic)},
        {2, 1, typeid(CXTPTabAppearanceRounded)},   {3, 4, typeid(CXTPTabAppearanceSlanted)},
        {4, 2, typeid(CXTPTabAppearanceFlatButtons)}, {5, 2, typeid(CXTPTabAppearanceRaised)},
        {6, 2, typeid(CXTPTabAppearanceBoxed)},     {7, 2, typeid(CXTPTabAppearanceTrapezoid)},
        {8, 1, typeid(CXTPTabAppearanceStacked)},   {9, 1, typeid(CXTPTabAppearanceClassic)},
        {-1, 1, typeid(CXTPTabAppearanceClassic)},
    };
    for (const Case& c : cases) {
        paint->SetAppearance(c.appearance);
        EXPECT_EQ(c.appearance, paint->GetAppearance());
        EXPECT_EQ(c.colorSet, paint->GetColor()) << c.appearance;
        // typeid on the dereferenced pointer gives the dynamic class, so this checks which
        // appearance object was installed and not just the pointer's declared type.
        EXPECT_EQ(c.appearanceClass, typeid(*paint->GetAppearanceSet())) << c.appearance;
    }
    struct ColorCase {
        int color;
        const std::type_info& colorClass;
    } colors[] = {
        {1, typeid(CXTPTabColorSetDefault)}, {2, typeid(CXTPTabColorSetSoft)},  {3, typeid(CXTPTabColorSetDefault)},
        {4, typeid(CXTPTabColorSetScheme)},  {8, typeid(CXTPTabColorSetNative)}, {16, typeid(CXTPTabColorSetLight)},
        {0, typeid(CXTPTabColorSetDefault)},
    };
    // Each colour number is set in turn on the same manager, so each case also checks that a later
    // SetColor replaces the set left by the one before.
    for (const ColorCase& c : colors) {
        paint->SetColor(c.color);
        EXPECT_EQ(c.colorClass, typeid(*paint->GetColorSet())) << c.color;
        // Every new colour set must point back to the manager that installed it.
        EXPECT_EQ(paint, paint->GetColorSet()->GetPaintManager());
    }
    paint->InternalRelease();
}

TEST(TabPaintManager, ObserversHearOfEveryChange)
{
    TestTabManager tabs;
    // The counter is reset after construction so that only the setters below are counted.
    tabs.repositions = 0;
    tabs.m_pPaintManager->SetPosition(xtpTabPositionLeft);
    tabs.m_pPaintManager->SetLayout(xtpTabLayoutFixed);
    tabs.m_pPaintManager->SetColor(xtpTabColorScheme);
    // Position, layout and colour each trigger exactly one reposition.
    EXPECT_EQ(3, tabs.repositions);
    tabs.m_pPaintManager->SetAppearance(xtpTabAppearanceBoxed);  // the appearance and its colour set
    // Boxed installs its own colour set as well, so one call counts twice, taking the total from 3
    // to 5.
    EXPECT_EQ(5, tabs.repositions);
}

// With margins (1,2,3,4), the second value lands on the edge on the row's side. At the top it
// deflates the top by 2, at the left the left by 2, and at the bottom or right that far edge by 2.
// The other three values rotate to match.
TEST(TabPaintManager, MarginsAreOrientedSoThatTheSecondValueFacesTheRow)
{
    const CRect margins(1, 2, 3, 4);
    struct Case {
        int position;
        CRect expected;
    } cases[] = {
        {xtpTabPositionTop, CRect(11, 22, 97, 196)},
        {xtpTabPositionLeft, CRect(12, 21, 96, 197)},
        {xtpTabPositionBottom, CRect(11, 24, 97, 198)},
        {xtpTabPositionRight, CRect(14, 21, 98, 197)},
    };
    for (const Case& c : cases) {
        // DeflateOriented changes rc in place, so each case starts from a fresh rectangle.
        CRect rc(10, 20, 100, 200);
        CXTPTabPaintManager::DeflateOriented(rc, margins, c.position);
        EXPECT_EQ(c.expected, rc) << c.position;
    }
}

// Negative heights above -11 (-8, -1, -10) become -11 in the vertical font. -12 and the positive 8
// pass unchanged. The normal font keeps the requested height.
TEST(TabPaintManager, VerticalFontsAreTurnedAndNeverTiny)
{
    CXTPTabPaintManager* paint = new CXTPTabPaintManager();
    struct Case {
        int height, vertical;
    } cases[] = {{-8, -11}, {-1, -11}, {-10, -11}, {-12, -12}, {8, 8}};
    for (const Case& c : cases) {
        LOGFONTA lf = {};
        lf.lfHeight = c.height;
        std::strcpy(lf.lfFaceName, "Arial");
        paint->SetFontIndirect(&lf);
        LOGFONTA normal = {}, vertical = {}, bold = {};
        ::GetObjectA(*paint->GetFont(FALSE, FALSE), sizeof(normal), &normal);
        ::GetObjectA(*paint->GetFont(FALSE, TRUE), sizeof(vertical), &vertical);
        ::GetObjectA(*paint->GetFont(TRUE, TRUE), sizeof(bold), &bold);
        EXPECT_EQ(c.height, normal.lfHeight);
        EXPECT_EQ(FW_NORMAL, normal.lfWeight);
        EXPECT_EQ(c.vertical, vertical.lfHeight) << c.height;
        // Escapement 2700 and orientation 900 are tenths of a degree, so the vertical text is
        // turned a quarter turn.
        EXPECT_EQ(2700, vertical.lfEscapement);
        EXPECT_EQ(900, vertical.lfOrientation);
        EXPECT_EQ(FW_BOLD, bold.lfWeight);
        // The vertical font uses the default face name, not the Arial that was requested.
        EXPECT_STREQ(CXTPDrawHelpers::GetDefaultFontName(), vertical.lfFaceName);
    }
    // A null font only records the flag.
    paint->SetFontIndirect(nullptr, TRUE);
    // Passing a null LOGFONT leaves the fonts alone and only sets m_bUseStandardFont from the
    // second argument.
    EXPECT_TRUE(paint->m_bUseStandardFont);
    paint->InternalRelease();
}

namespace {

// Measures text in the normal tab font. DT_CALCRECT on an empty rectangle widens it to the
// single-line text width. The prefix argument decides whether '&' is drawn or taken as a mnemonic.
int CaptionWidth(CXTPTabPaintManager* paint, CDC* dc, const char* text, UINT prefix = DT_NOPREFIX)
{
    CXTPFontDC font(dc, paint->GetFont(FALSE, FALSE));
    CRect rc(0, 0, 0, 0);
    dc->DrawText(text, -1, rc, DT_CALCRECT | DT_SINGLELINE | DT_NOCLIP | prefix);
    return rc.Width();
}

}  // namespace

TEST(TabPaintManager, TabLengthsFollowTheLayoutAndAreClampedAfterTheInset)
{
    TestTabManager tabs;
    CXTPTabPaintManager* paint = tabs.m_pPaintManager;
    // A button margin of 3 and 5 adds 8 to every computed length, which the expected values below
    // all include.
    paint->m_rcButtonMargin = CRect(3, 0, 5, 0);
    DibCanvas canvas(10, 10);
    CDC* dc = &canvas.dc;
    tabs.InsertItem(-1)->SetCaption("Short");
    tabs.InsertItem(-1)->SetCaption("A much longer caption");
    // The short tab is the selected one, which matters for the compressed layout below.
    tabs.SetCurSel(0);
    CXTPTabManagerItem* shortTab = tabs.GetItem(0);
    CXTPTabManagerItem* longTab = tabs.GetItem(1);
    const int shortText = CaptionWidth(paint, dc, "Short"), longText = CaptionWidth(paint, dc, "A much longer caption");

    struct Case {
        int layout;
        CSize min, max;
        CXTPTabManagerItem* item;
        int expected;
    } cases[] = {
        {xtpTabLayoutAutoSize, {0, 0}, {0, 0}, shortTab, shortText + 12 + 8},
        {xtpTabLayoutAutoSize, {100, 0}, {0, 0}, shortTab, 100},
        {xtpTabLayoutAutoSize, {0, 0}, {60, 0}, longTab, 60},
        {xtpTabLayoutSizeToFit, {0, 0}, {0, 0}, longTab, longText + 12 + 8},
        {xtpTabLayoutFixed, {0, 0}, {0, 0}, longTab, 70 + 8},  // the default width
        {xtpTabLayoutFixed, {0, 0}, {50, 0}, longTab, 50},
        {xtpTabLayoutCompressed, {0, 0}, {0, 0}, longTab, 8 + 8},  // not selected: no caption
        {xtpTabLayoutCompressed, {0, 0}, {0, 0}, shortTab, longText + 12 + 8},  // selected: the widest caption
    };
    for (const Case& c : cases) {
        paint->SetLayout(c.layout);
        // Each case sets the default width of 70 along with its own minimum and maximum; a zero
        // means no limit.
        tabs.SetItemMetrics(CSize(70, 18), c.min, c.max);
        // The returned value is the tab's length. In AutoSize, a short caption 30 pixels wide
        // gives 30 + 12 + 8 = 50. A minimum of 100 raises that to 100, and a maximum of 60 caps
        // the long tab at 60.
        EXPECT_EQ(c.expected, paint->DrawTabText(dc, c.item, CRect(), FALSE))
            << c.layout << " " << c.item->GetCaption();
    }
    // An icon adds its width and two pixels.
    tabs.icons = TRUE;
    tabs.SetItemMetrics(CSize(70, 18));
    paint->SetLayout(xtpTabLayoutCompressed);
    // Compressed and not selected: 16 for the icon, 2 for the gap, 8 base and 8 margin, which is
    // 34.
    EXPECT_EQ(16 + 2 + 8 + 8, paint->DrawTabText(dc, longTab, CRect(), FALSE));
    paint->SetLayout(xtpTabLayoutAutoSize);
    EXPECT_EQ(shortText + 16 + 2 + 12 + 8, paint->DrawTabText(dc, shortTab, CRect(), FALSE));
    // ClampItemLength adds the 8-pixel margin first (5 becomes 13) and only then applies the
    // limits. A minimum of 20 gives 20 and a maximum of 10 gives 10.
    EXPECT_EQ(13, paint->ClampItemLength(5, 0, 0));
    EXPECT_EQ(20, paint->ClampItemLength(5, 20, 0));
    EXPECT_EQ(10, paint->ClampItemLength(5, 0, 10));
}

TEST(TabPaintManager, CaptionsWithMnemonicsAreMeasuredAsShown)
{
    TestTabManager tabs;
    CXTPTabPaintManager* paint = tabs.m_pPaintManager;
    DibCanvas canvas(10, 10);
    tabs.InsertItem(-1)->SetCaption("Save && &Quit");
    paint->m_bDrawTextNoPrefix = FALSE;
    // When prefixes are processed, "&&" shows as one '&' and "&Q" as a plain Q, so the caption is
    // measured as it is shown. With the default button margin, only 12 is added.
    EXPECT_EQ(CaptionWidth(paint, &canvas.dc, "Save & Quit") + 12,
              paint->DrawTabText(&canvas.dc, tabs.GetItem(0), CRect(), FALSE));
    paint->m_bDrawTextNoPrefix = TRUE;
    // With m_bDrawTextNoPrefix set, every '&' is drawn and measured literally.
    EXPECT_EQ(CaptionWidth(paint, &canvas.dc, "Save && &Quit") + 12,
              paint->DrawTabText(&canvas.dc, tabs.GetItem(0), CRect(), FALSE));

    struct Case {
        const char* text;
        const char* stripped;
    } cases[] = {{"Save && &Quit", "Save & Quit"}, {"&File", "File"}, {"&&&x", "&x"}, {"x&", "x"}, {"", ""}};
    for (const Case& c : cases)
        EXPECT_STREQ(c.stripped, CXTPTabPaintManager::StripMnemonics(c.text)) << c.text;

    CXTPFontDC font(&canvas.dc, paint->GetFont(FALSE, FALSE));
    // Format 0 treats '&' as a prefix, so "a&b" measures like "ab". With DT_NOPREFIX the '&' adds
    // width.
    EXPECT_EQ(paint->GetTextWidth(&canvas.dc, "a&b", 0), paint->GetTextWidth(&canvas.dc, "ab", DT_NOPREFIX));
    EXPECT_GT(paint->GetTextWidth(&canvas.dc, "a&b", DT_NOPREFIX), paint->GetTextWidth(&canvas.dc, "ab", DT_NOPREFIX));
}

TEST(TabPaintManager, MiddleEllipsisKeepsBothEndsInTheRoomThereIs)
{
    CXTPTabPaintManager* paint = new CXTPTabPaintManager();
    DibCanvas canvas(10, 10);
    CDC* dc = &canvas.dc;
    CXTPFontDC font(dc, paint->GetFont(FALSE, FALSE));
    const CString text = "Beginning of a long caption end";
    const int width = paint->GetTextWidth(dc, text, DT_NOPREFIX);
    const int ellipsis = paint->GetTextWidth(dc, "...", DT_NOPREFIX);

    // Text that already fits comes back unchanged. When the room holds only the dots, or nothing
    // at all, the result is just "...".
    EXPECT_EQ(text, paint->GetMiddleEllipsisText(dc, text, width, DT_NOPREFIX));
    EXPECT_EQ(CString("..."), paint->GetMiddleEllipsisText(dc, text, ellipsis, DT_NOPREFIX));
    EXPECT_EQ(CString("..."), paint->GetMiddleEllipsisText(dc, text, 0, DT_NOPREFIX));
    for (int room : {width / 2, width - 1, ellipsis + 12}) {
        const CString shown = paint->GetMiddleEllipsisText(dc, text, room, DT_NOPREFIX);
        const int dots = shown.Find("...");
        ASSERT_GE(dots, 0) << room;
        const int kept = shown.GetLength() - 3;
        // The kept characters are split with any odd one at the front. Keeping 7 shows the first 4
        // and the last 3 characters around the dots.
        EXPECT_EQ(text.Left(kept - kept / 2), shown.Left(dots)) << room;
        EXPECT_EQ(text.Right(kept / 2), shown.Mid(dots + 3)) << room;
        // One pixel of slack is allowed over the room.
        EXPECT_LE(paint->GetTextWidth(dc, shown, DT_NOPREFIX), room + 1) << room;
        // One more character would not have fitted.
        const CString more = text.Left(kept + 1 - (kept + 1) / 2) + text.Right((kept + 1) / 2);
        // The text of one more kept character, without dots, is wider than the room left after the
        // dots. This shows the shortening stopped at the longest string that fits.
        EXPECT_GT(paint->GetTextWidth(dc, more, DT_NOPREFIX), room - ellipsis) << room;
    }
    paint->InternalRelease();
}

// A caption that is a path is shortened as paths are, keeping its file name, not in the middle.
TEST(TabPaintManager, AMiddleEllipsisPathIsShortenedAsAPath)
{
    CXTPTabPaintManager* paint = new CXTPTabPaintManager();
    DibCanvas drawn(300, 20), path(300, 20), middle(300, 20);
    // The font selectors are kept on the heap so that each canvas keeps the tab font until all
    // pixels have been compared. They are deleted before the manager is released.
    std::vector<CXTPFontDC*> fonts;
    for (DibCanvas* canvas : {&drawn, &path, &middle})
        fonts.push_back(new CXTPFontDC(&canvas->dc, paint->GetFont(FALSE, FALSE)));
    const CString text = "C:\\Games\\Varnok\\Scripts\\Content\\Story\\Dialogues.d";
    const UINT nFormat = DT_SINGLELINE | DT_NOPREFIX;
    // The rectangle is half the text's width, so the text must be shortened.
    CRect rc(0, 0, paint->GetTextWidth(&drawn.dc, text, nFormat) / 2, 20);
    paint->DrawTextMiddleEllipsis(&drawn.dc, text, rc, nFormat);
    path.dc.DrawText(text, rc, nFormat | DT_PATH_ELLIPSIS);
    middle.dc.DrawText(paint->GetMiddleEllipsisText(&middle.dc, text, rc.Width(), nFormat), rc, nFormat);
    int nSameAsPath = 0, nSameAsMiddle = 0;
    for (int y = 0; y < rc.Height(); ++y) {
        for (int x = 0; x < rc.Width(); ++x) {
            const COLORREF clr = drawn.dc.GetPixel(x, y);
            nSameAsPath += clr == path.dc.GetPixel(x, y);
            nSameAsMiddle += clr == middle.dc.GetPixel(x, y);
        }
    }
    // Every pixel inside the rectangle matches the DT_PATH_ELLIPSIS rendering.
    EXPECT_EQ(nSameAsPath, rc.Width() * rc.Height());
    // At least one pixel differs from the middle-ellipsis rendering, so falling back to a middle
    // cut would fail this test.
    EXPECT_LT(nSameAsMiddle, rc.Width() * rc.Height()) << "the two shortenings differ";
    for (CXTPFontDC* font : fonts)
        delete font;
    paint->InternalRelease();
}

// Without an icon the caption starts 6 pixels after the tab's start and its inset.
TEST(TabPaintManager, TheCaptionStartsSixPixelsIntoTheTab)
{
    TestTabManager tabs;
    tabs.icons = FALSE;
    CXTPTabPaintManager* paint = tabs.m_pPaintManager;
    paint->m_rcButtonMargin = CRect(3, 0, 5, 0);
    // The row starts at 10, so the second tab begins at x = 110.
    tabs.SetRow({100, 100}, 10);
    CXTPTabManagerItem* pItem = tabs.GetItem(1);
    pItem->SetCaption("Wide");
    DibCanvas drawn(220, 20), expected(220, 20);
    paint->DrawTabText(&drawn.dc, pItem, pItem->GetRect(), TRUE);
    {
        CXTPFontDC font(&expected.dc, paint->GetFont(FALSE, FALSE));
        const CRect rc = pItem->GetRect();
        // The expected text box is inset by margin 3 plus 6 on the left, giving 119, and by margin
        // 5 plus 2 on the right.
        expected.dc.DrawText("Wide", CRect(rc.left + 3 + 6, rc.top, rc.right - 2 - 5, rc.bottom),
                             DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // Scans columns from the left and returns the first one holding any non-white pixel, or -1 on
    // a blank canvas.
    auto firstInked = [](DibCanvas& canvas) {
        for (int x = 0; x < 220; ++x)
            for (int y = 0; y < 20; ++y)
                if (canvas.dc.GetPixel(x, y) != RGB(255, 255, 255))
                    return x;
        return -1;
    };
    // Guards against a blank reference canvas, where -1 would make the comparison below
    // meaningless.
    ASSERT_GE(firstInked(expected), 110 + 9);
    EXPECT_EQ(firstInked(drawn), firstInked(expected));
}

// The header spans 10 to 210. A tab starting at -20 moves the offset by 20 + 10 + margin, landing
// at margin - 10 from -40. A tab ending at 260 moves it back by 50, to -90. A tab already inside
// leaves the offset alone.
TEST(TabPaintManager, EnsureVisibleScrollsTheTabIntoTheHeader)
{
    TestTabManager tabs;
    const int margin = tabs.m_pPaintManager->GetAppearanceSet()->GetHeaderMargin().left;
    tabs.SetRow({50});
    tabs.m_rcHeaderRect = CRect(10, 0, 210, 24);
    struct Case {
        CRect item;
        int offset, expected;
    } cases[] = {
        {CRect(-20, 0, 30, 20), -40, margin + (-40 + 20) + 10},
        {CRect(180, 0, 260, 20), -40, -40 - 260 + 210},
        {CRect(50, 0, 100, 20), -40, -40},  // already visible
    };
    for (const Case& c : cases) {
        tabs.SetScrollOffset(c.offset);
        tabs.GetItem(0)->SetRect(c.item);
        tabs.m_pPaintManager->EnsureVisible(&tabs, tabs.GetItem(0));
        EXPECT_EQ(c.expected, tabs.GetScrollOffset()) << c.item.left;
    }
    // With an empty header EnsureVisible does nothing, so the -40 left by the last case stays.
    tabs.m_rcHeaderRect.SetRectEmpty();
    tabs.GetItem(0)->SetRect(CRect(-300, 0, -250, 20));
    tabs.m_pPaintManager->EnsureVisible(&tabs, tabs.GetItem(0));
    EXPECT_EQ(-40, tabs.GetScrollOffset());  // no header yet: nothing to do
}

// The longest tabs are cut first. Fitting 100,100,60,40 into 250 trims only the two 100s, to 75
// each. Fitting it into 200 brings them down to 60, and then all three share the last 20, giving
// 53, 53 and 54. Where all tabs start alike, the remainder is left unused: 100,100,100 into 200
// gives 198.
TEST(TabPaintManager, ShrinkToFitTakesFromTheLongestAndNeverRunsPastTheRoom)
{
    struct Case {
        std::vector<int> lengths;
        int available;
        std::vector<int> expected;
    } cases[] = {
        {{100, 100, 60, 40}, 250, {75, 75, 60, 40}},
        {{100, 100, 60, 40}, 200, {53, 53, 54, 40}},  // the odd pixels come off the first tabs
        {{100, 100, 100}, 200, {66, 66, 66}},  // alike: the division's remainder stays empty
        {{40, 100, 60, 100}, 200, {40, 53, 53, 54}},
        {{100, 100}, 300, {100, 100}},  // fits already
        {{180}, 120, {120}},
        {{30, 30}, 31, {15, 15}},
    };
    for (const Case& c : cases) {
        // A fresh manager for each case, so no row or offset carries over.
        TestTabManager tabs;
        tabs.SetRow(c.lengths);
        tabs.m_pPaintManager->ShrinkToFit(&tabs, c.available);
        EXPECT_EQ(c.expected, tabs.Lengths()) << c.available;
        // Whatever the rounding, the shrunk row never exceeds the room given.
        EXPECT_LE(tabs.GetItemsLength(), c.available) << c.available;
    }
}
