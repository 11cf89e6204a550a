// The tab colour sets: base values, custom values, the half-tone button face, set 1's edges and
// trapezoid faces, the scheme colours of set 4 and its own entries, the gradient direction and
// the text colour of a tab.
#include "CXTPTabColorSet.h"

#include <gtest/gtest.h>

#include "CXTPColorManager.h"
#include "CXTPDrawHelpers.h"
#include "CXTPTabAppearance.h"
#include "TabFixture.h"
#include "../base/colors/SystemColorScope.h"

namespace {

// C is shorthand for GetManagedColor, so each expected colour below is read from the managed
// colour table at the moment the expectation is built. It therefore follows whatever SchemeScope
// or SystemColorScope is active at that point.
COLORREF C(int index)
{
    return GetManagedColor(index);
}

// The base set alone (its navigation-button face is left to the numbered sets).
class BaseColorSet : public CXTPTabColorSet {
public:
    // The empty body means a navigation button drawn with this set paints nothing; only the values
    // the base set fills in are under test.
    void FillNavigateButton(CDC*, CXTPTabManagerNavigateButton*, CRect&) override {}
};

// A depth provider that counts how often it is asked.
int g_depth = 32, g_depthQuestions = 0;
// Every call is counted, whatever DC it is given, and reports g_depth. The test sets both globals
// just before the paint it measures.
int CountedDepth(HDC)
{
    ++g_depthQuestions;
    return g_depth;
}

}  // namespace

TEST(TabColorSet, BaseValuesFollowTheColourTable)
{
    // Scheme 0 is fixed for the whole test, so the managed colours read by C cannot shift between
    // the set's refresh and the expectations.
    SchemeScope scheme(0);
    TestTabManager tabs;
    // Both appearances are checked against one table; the only row that differs is the selected
    // face, C(5) under appearance 7 and C(15) otherwise.
    for (int appearance : {0, 7}) {
        tabs.m_pPaintManager->SetAppearance(appearance);
        // The test never deletes set and keeps reading it after handing it to SetColorSet, so it
        // relies on the paint manager holding it for the life of tabs.
        BaseColorSet* set = new BaseColorSet();
        // The entries are read only after this call, so they must already hold the values the set
        // takes once installed under the current appearance.
        tabs.m_pPaintManager->SetColorSet(set);
        // All bits set is what an unset entry reports; the edge slots with no colour are compared
        // against it.
        const COLORREF none = static_cast<COLORREF>(-1);
        // Each row captures the field's value when the array is built, with a name so a failing
        // row says which field it was.
        struct Entry {
            const char* name;
            COLORREF actual, expected;
        } entries[] = {
            {"header light", set->m_clrHeaderFace.clrLight, C(15)},
            {"header dark", set->m_clrHeaderFace.clrDark, C(15)},
            {"panel light", set->m_clrAutoHideFace.clrLight, C(15)},
            {"panel dark", set->m_clrAutoHideFace.clrDark, C(15)},
            {"frame border", set->m_clrFrameBorder, C(16)},
            {"workspace", set->m_clrControlFace, C(15)},
            {"light edge", set->m_clrBorderHighlight, C(20)},
            {"selected face", set->m_clrSelectedFace, C(appearance == 7 ? 5 : 15)},
            {"normal face", set->m_clrNormalFace, C(15)},
            {"normal text", set->m_clrNormalText, C(18)},
            {"inactive text", set->m_clrInActiveText, C(18)},
            {"selected text", set->m_clrSelectedText, C(18)},
            {"hot text", set->m_clrHighlightText, 0x800000},
            {"disabled text", set->m_clrDisabledText, C(17)},
            {"button face light", set->m_clrButtonSelected.clrLight, C(5)},
            {"button face dark", set->m_clrButtonSelected.clrDark, C(5)},
            {"button frame top-left", set->m_clrButtonBorder.clrLight, C(13)},
            {"button frame bottom-right", set->m_clrButtonBorder.clrDark, C(13)},
            {"3D highlight", set->m_clr3DHighlight, C(20)},
            {"3D shadow", set->m_clr3DShadow, C(16)},
            {"3D dark shadow", set->m_clr3DDarkShadow, C(21)},
            {"normal outline", set->m_clrNormalOutline, C(16)},
            {"selected outline", set->m_clrSelectedOutline, C(16)},
            {"inner line 1", set->m_clrInnerLine1, C(15)},
            {"inner line 2", set->m_clrInnerLine2, C(15)},
            {"selected edge 1", set->m_clrSelectedEdges[0], C(18)},
            {"selected edge 2", set->m_clrSelectedEdges[1], C(16)},
            {"selected edge 3", set->m_clrSelectedEdges[2], C(18)},
            {"selected edge 4", set->m_clrSelectedEdges[3], none},
            {"selected edge 5", set->m_clrSelectedEdges[4], none},
            {"selected edge 6", set->m_clrSelectedEdges[5], none},
            {"normal edge 1", set->m_clrNormalEdges[0], C(18)},
            {"normal edge 2", set->m_clrNormalEdges[1], C(16)},
            {"normal edge 3", set->m_clrNormalEdges[2], C(18)},
            {"normal edge 4", set->m_clrNormalEdges[3], C(5)},
            {"normal edge 5", set->m_clrNormalEdges[4], C(16)},
            {"normal edge 6", set->m_clrNormalEdges[5], none},
        };
        // Pinning the row count at 37 catches a row lost or duplicated when the table is edited.
        EXPECT_EQ(37u, sizeof(entries) / sizeof(entries[0]));
        for (const Entry& e : entries)
            EXPECT_EQ(e.expected, e.actual) << e.name << ", appearance " << appearance;
    }
}

TEST(TabColorSet, ACustomValueWinsOverEveryRefresh)
{
    TestTabManager tabs;
    CXTPTabColorSet* set = tabs.m_pPaintManager->GetColorSet();
    // The custom value is set before the refresh, so the refresh is what is under test.
    set->m_clrNormalText.SetCustomValue(0x123456);
    tabs.m_pPaintManager->RefreshMetrics();
    // After RefreshMetrics recomputes the standard colours, the conversion still yields the custom
    // value.
    EXPECT_EQ(0x123456u, static_cast<COLORREF>(set->m_clrNormalText));
    // Passing the unset value -1 as custom makes the conversion fall back to the standard colour.
    // That is C(18), as in the base table, and no refresh is needed in between.
    set->m_clrNormalText.SetCustomValue(static_cast<COLORREF>(-1));
    EXPECT_EQ(C(18), static_cast<COLORREF>(set->m_clrNormalText));
}

TEST(TabColorSet, TheTabTextColourFollowsTheTabsState)
{
    TestTabManager tabs;
    CXTPTabColorSet* set = tabs.m_pPaintManager->GetColorSet();
    // The distinct values 1 to 5 let the DC's text colour name which of the five entries
    // SetTextColor chose.
    set->m_clrNormalText.SetCustomValue(1);
    set->m_clrInActiveText.SetCustomValue(2);
    set->m_clrSelectedText.SetCustomValue(3);
    set->m_clrHighlightText.SetCustomValue(4);
    set->m_clrDisabledText.SetCustomValue(5);
    // Hot tracking is turned on so the move below can mark a tab hot; colour 4 appears only for
    // the hot tab.
    tabs.m_pPaintManager->m_bHotTracking = TRUE;
    // Four tabs 20 wide in a 100-wide control: x=30 falls in the second tab, which spans 20 to 40.
    tabs.SetRow({20, 20, 20, 20});
    tabs.m_rcControl = CRect(0, 0, 100, 20);
    tabs.SetCurSel(0);
    tabs.GetItem(3)->SetEnabled(FALSE);
    tabs.OnMouseMove(nullptr, CPoint(30, 5));  // the second tab is hot
    DibCanvas canvas(4, 4);
    // Trace: tab 0 is selected and gives 3, tab 1 is hot and gives 4, tab 2 is plain and gives 1,
    // and the disabled tab 3 gives 5.
    const COLORREF expected[4] = {3, 4, 1, 5};
    for (int i = 0; i < 4; ++i) {
        set->SetTextColor(&canvas.dc, tabs.GetItem(i));
        EXPECT_EQ(expected[i], canvas.dc.GetTextColor()) << i;
    }
    // With the manager inactive, the selected tab takes the inactive colour 2 instead of 3.
    tabs.SetActive(FALSE);
    set->SetTextColor(&canvas.dc, tabs.GetItem(0));
    EXPECT_EQ(2u, canvas.dc.GetTextColor());
    set->SetTextColor(&canvas.dc, tabs.GetItem(3));
    EXPECT_EQ(5u, canvas.dc.GetTextColor());  // disabled comes first
}

TEST(TabColorSet, TextOnALightFaceStaysReadableWithDarkSystemColours)
{
    // The button face and window are dark while button text is light, so copying the system text
    // colour onto a light tab face would make it unreadable.
    SystemColorScope dark({{COLOR_BTNFACE, RGB(45, 45, 48)},
                           {COLOR_WINDOW, RGB(30, 30, 30)},
                           {COLOR_BTNTEXT, RGB(230, 230, 230)}});
    struct Case {
        const char* name;
        bool shadedPaneTabs, perTabColors;
        int tab;  // of two, the first selected
        COLORREF text;
    };
    // Tabs on a light face expect black (0) even though the system text is light. Tabs on the dark
    // face expect the system button text.
    const Case cases[] = {
        {"shaded set, the white selected pane tab", true, false, 0, 0},
        {"shaded set, a tab on the dark face", true, false, 1, RGB(230, 230, 230)},
        {"each tab in its own light colour, selected", false, true, 0, 0},
        {"each tab in its own light colour, not selected", false, true, 1, 0},
        {"scheme set, a tab on the dark face", false, false, 1, RGB(230, 230, 230)},
    };
    for (const Case& c : cases) {
        TestTabManager tabs;
        // Each case builds a new manager, so the set chosen and m_bPerTabColors never carry over
        // from an earlier case.
        if (c.shadedPaneTabs)
            tabs.m_pPaintManager->SetColorSet(new CXTPTabColorSetShaded(TRUE));
        else
            tabs.m_pPaintManager->SetColor(xtpTabColorScheme);
        tabs.m_pPaintManager->m_bPerTabColors = c.perTabColors;
        tabs.SetRow({40, 40});
        tabs.SetCurSel(0);
        DibCanvas canvas(4, 4);
        // Only the colour SetTextColor leaves in the DC is checked; nothing is drawn.
        tabs.m_pPaintManager->GetColorSet()->SetTextColor(&canvas.dc, tabs.GetItem(c.tab));
        EXPECT_EQ(c.text, canvas.dc.GetTextColor()) << c.name;
    }
}

TEST(TabColorSet, FlatButtonsOfSetOneShowTheSelectedTabAsASunkenCheckerboard)
{
    TestTabManager tabs;
    tabs.m_pPaintManager->SetAppearance(xtpTabAppearanceFlatButtons);
    tabs.m_pPaintManager->SetColor(xtpTabColorDefault);
    tabs.SetRow({40, 40});
    tabs.SetCurSel(0);
    DibCanvas canvas(100, 30);
    CXTPTabColorSet* set = tabs.m_pPaintManager->GetColorSet();
    // The light half of the selected button face reports the halftone marker as its standard
    // colour rather than a plain colour; FillButtonTab draws it as the checkerboard checked below.
    EXPECT_EQ(XTP_TABCOLOR_HALFTONE, set->m_clrButtonSelected.clrLight.GetStandardColor());
    set->FillButtonTab(&canvas.dc, CRect(0, 0, 40, 20), tabs.GetItem(0));
    // Sunken frame: shadow top-left, highlight bottom-right.
    EXPECT_EQ(C(16), canvas.dc.GetPixel(0, 5));
    EXPECT_EQ(C(16), canvas.dc.GetPixel(5, 0));
    // CRect right and bottom are exclusive, so the highlight is on x=39 and y=19, the last column
    // and row inside the 40 by 20 rect.
    EXPECT_EQ(C(20), canvas.dc.GetPixel(39, 5));
    EXPECT_EQ(C(20), canvas.dc.GetPixel(5, 19));
    // Inside, neighbours alternate between the two colours.
    for (int y = 2; y < 6; ++y) {
        for (int x = 2; x < 6; ++x) {
            const COLORREF pixel = canvas.dc.GetPixel(x, y);
            EXPECT_TRUE(pixel == C(15) || pixel == C(20)) << x << "," << y;
            EXPECT_NE(pixel, canvas.dc.GetPixel(x + 1, y));
            EXPECT_NE(pixel, canvas.dc.GetPixel(x, y + 1));
        }
    }
    // Another tab: only an etched separator at its trailing end.
    set->FillButtonTab(&canvas.dc, CRect(40, 0, 80, 20), tabs.GetItem(1));
    // The separator is two columns at the trailing end: shadow at 78, then highlight at 79, the
    // last column inside the rect.
    EXPECT_EQ(C(16), canvas.dc.GetPixel(78, 10));
    EXPECT_EQ(C(20), canvas.dc.GetPixel(79, 10));
    EXPECT_EQ(RGB(255, 255, 255), canvas.dc.GetPixel(60, 10));
    // The fresh canvas is white. The tab's middle stays white, and so does column 78 at y=1, so
    // the separator stops short of the top row.
    EXPECT_EQ(RGB(255, 255, 255), canvas.dc.GetPixel(78, 1));
}

TEST(TabColorSet, SchemeSetTakesTheVisualStylesColourScheme)
{
    // The literals are compared exactly and are not derived here; each row holds one scheme's
    // expected values.
    struct Row {
        int scheme;
        COLORREF frame, headerLight, headerDark, normalFace, hotFace, panelLight, buttonLine;
    } rows[] = {
        {1, 0x9C613B, 0xFADAC4, 0xFEFDFC, 0xF6C0A2, 0xC9F0FF, 0xF5BE9E, 0x800000},
        {2, 0x588060, 0xE4F1F2, 0xFEFEFC, 0xAADED0, 0xC7F0FF, 0xA7D9D9, 0x385D3F},
        {3, 0x947C7C, 0xF7F3F3, 0xFEFEFC, 0xE6D9D9, 0xC2EEFF, 0xE5D7D7, 0x6F4B4B},
    };
    for (const Row& r : rows) {
        // The scope lives for one row, so each row's manager is built under its own scheme.
        SchemeScope scheme(r.scheme);
        TestTabManager tabs;
        tabs.m_pPaintManager->SetAppearance(xtpTabAppearanceSlanted);
        auto* set = dynamic_cast<CXTPTabColorSetScheme*>(tabs.m_pPaintManager->GetColorSet());
        // ASSERT_NE returns from the whole test if the slanted appearance did not install the
        // scheme set, before set is dereferenced.
        ASSERT_NE(nullptr, set);
        EXPECT_TRUE(set->m_bLunaScheme);
        EXPECT_EQ(r.frame, static_cast<COLORREF>(set->m_clrFrameBorder)) << r.scheme;
        EXPECT_EQ(r.frame, static_cast<COLORREF>(set->m_clrSelectedOutline)) << r.scheme;
        EXPECT_EQ(r.headerLight, static_cast<COLORREF>(set->m_clrHeaderFace.clrLight)) << r.scheme;
        EXPECT_EQ(r.headerDark, static_cast<COLORREF>(set->m_clrHeaderFace.clrDark)) << r.scheme;
        EXPECT_EQ(r.normalFace, static_cast<COLORREF>(set->m_clrNormalFace)) << r.scheme;
        EXPECT_EQ(0x73C2FFu, static_cast<COLORREF>(set->m_clrSelectedFace)) << r.scheme;
        EXPECT_EQ(r.hotFace, static_cast<COLORREF>(set->m_clrHighlightFace)) << r.scheme;
        EXPECT_EQ(r.panelLight, static_cast<COLORREF>(set->m_clrAutoHideFace.clrLight)) << r.scheme;
        EXPECT_EQ(r.buttonLine, static_cast<COLORREF>(set->m_clrButtonLine)) << r.scheme;
        EXPECT_EQ(0xFFFFFFu, static_cast<COLORREF>(set->m_clrInnerLine2));
        // The trapezoid edges take the frame border.
        EXPECT_EQ(r.frame, static_cast<COLORREF>(set->m_clrSelectedEdges[0]));
        // Under the scheme set, normal edge 4 stays unset, whereas the base set gives it C(5).
        EXPECT_EQ(static_cast<COLORREF>(-1), static_cast<COLORREF>(set->m_clrNormalEdges[3]));

        // With XP colours off the scheme is not used.
        tabs.m_pPaintManager->m_bDisableLunaColors = TRUE;
        tabs.m_pPaintManager->RefreshMetrics();
        EXPECT_FALSE(set->m_bLunaScheme);
        EXPECT_EQ(C(15), static_cast<COLORREF>(set->m_clrSelectedFace)) << r.scheme;
    }
    // With scheme 0 the slanted appearance's selected face is C(36); the set's type is not checked
    // here.
    SchemeScope none(0);
    TestTabManager tabs;
    tabs.m_pPaintManager->SetAppearance(xtpTabAppearanceSlanted);
    CXTPTabColorSet* set = tabs.m_pPaintManager->GetColorSet();
    EXPECT_EQ(C(36), static_cast<COLORREF>(set->m_clrSelectedFace));
}

TEST(TabColorSet, GradientsRunFromTheOuterEdgeTowardTheClientUnlessReversed)
{
    TestTabManager tabs;
    CXTPTabColorSet* set = tabs.m_pPaintManager->GetColorSet();
    const COLORREF light = RGB(255, 0, 0), dark = RGB(0, 0, 255);
    // The custom ends are pure red and pure blue, so the red and blue channels show which end a
    // pixel is near.
    set->m_clrHeaderFace.clrLight.SetCustomValue(light);
    set->m_clrHeaderFace.clrDark.SetCustomValue(dark);
    // A tolerance of 40 per channel allows edge pixels to sit a step inside the gradient. Green is
    // not compared because both ends have none.
    auto nearTo = [](COLORREF pixel, COLORREF colour) {
        return std::abs(GetRValue(pixel) - GetRValue(colour)) < 40 && std::abs(GetBValue(pixel) - GetBValue(colour)) < 40;
    };
    struct Case {
        int position;
        BOOL reversed;
        // The canvas is 100 by 40, so the far row is y=39 and the far column x=99.
        CPoint outer, inner;  // pixels at the side away from the client, and at the client side
    } cases[] = {
        {xtpTabPositionTop, FALSE, {50, 0}, {50, 39}},    {xtpTabPositionBottom, FALSE, {50, 39}, {50, 0}},
        {xtpTabPositionLeft, FALSE, {0, 20}, {99, 20}},   {xtpTabPositionRight, FALSE, {99, 20}, {0, 20}},
        {xtpTabPositionTop, TRUE, {50, 39}, {50, 0}},     {xtpTabPositionRight, TRUE, {0, 20}, {99, 20}},
    };
    // Trace: top puts light at y=0 and dark at y=39, and bottom swaps them. Reversed top matches
    // plain bottom, and reversed right matches plain left.
    for (const Case& c : cases) {
        tabs.m_pPaintManager->SetPosition(c.position);
        tabs.m_pPaintManager->m_bInvertGradient = c.reversed;
        DibCanvas canvas(100, 40);
        set->FillHeader(&canvas.dc, CRect(0, 0, 100, 40), &tabs);
        EXPECT_TRUE(nearTo(canvas.dc.GetPixel(c.outer), light)) << c.position << " " << c.reversed;
        EXPECT_TRUE(nearTo(canvas.dc.GetPixel(c.inner), dark)) << c.position << " " << c.reversed;
    }
}

TEST(TabColorSet, APaintOfTheRowAsksTheDepthOnceAndKeepsToIt)
{
    // Asking a DC's depth goes to the display server: a row of shaded tabs must not ask per tab.
    SchemeScope scheme(0);
    // The previous provider is kept and restored at the end; no ASSERT inside the loop can skip
    // that restore.
    auto previous = CXTPDrawHelpers::SetBitsPerPixelProvider(CountedDepth);
    for (int depth : {32, 8}) {
        TestTabManager tabs;
        tabs.m_pPaintManager->SetAppearance(xtpTabAppearanceSlanted);
        tabs.m_pPaintManager->SetColor(xtpTabColorScheme);
        DibCanvas canvas(400, 40);
        for (int i = 0; i < 6; ++i)
            tabs.InsertItem(-1)->SetCaption("Tab");
        tabs.control = CRect(0, 0, 400, 40);
        tabs.layoutDC = &canvas.dc;
        // Layout runs before the counter is reset, so any depth questions it asks are not counted.
        tabs.Reposition();
        // The depth is set after layout, so only the paint sees 8 or 32.
        g_depth = depth;
        g_depthQuestions = 0;
        tabs.m_pPaintManager->DrawTabControl(&tabs, &canvas.dc, tabs.control);
        // Six shaded tabs in one DrawTabControl must cost exactly one question.
        EXPECT_EQ(1, g_depthQuestions) << depth;
        // The last tab's face, near its trailing side: shaded on full colour, solid on 8 bits.
        const CRect rc = tabs.GetItem(5)->GetRect();
        // Shaded means the top and bottom of the face differ near the trailing side; on 8 bits
        // they are equal.
        const bool shaded =
            canvas.dc.GetPixel(rc.right - 4, rc.top + 3) != canvas.dc.GetPixel(rc.right - 4, rc.bottom - 3);
        EXPECT_EQ(depth == 32, shaded) << depth;

        // Outside a paint each gradient asks again.
        g_depthQuestions = 0;
        tabs.m_pPaintManager->GetColorSet()->FillTab(&canvas.dc, CRect(0, 0, 40, 40), tabs.GetItem(0));
        EXPECT_EQ(1, g_depthQuestions) << depth;
    }
    // The previous provider is restored so later tests in the process keep the provider they had
    // before.
    CXTPDrawHelpers::SetBitsPerPixelProvider(previous);
}

TEST(TabColorSet, SchemeTabsAreShadedFromABlendWithWhiteToTheFace)
{
    SchemeScope scheme(0);
    TestTabManager tabs;
    tabs.m_pPaintManager->SetAppearance(xtpTabAppearanceSlanted);
    // With per-tab colours, the face comes from the tab's own colour, which GetColor returns.
    tabs.m_pPaintManager->m_bPerTabColors = TRUE;  // each tab in its own colour
    tabs.SetRow({40});
    DibCanvas canvas(40, 40);
    const COLORREF face = tabs.GetItem(0)->GetColor();
    // FillTab returns the face colour it used, which must be the tab's own.
    EXPECT_EQ(face, tabs.m_pPaintManager->GetColorSet()->FillTab(&canvas.dc, CRect(0, 0, 40, 40), tabs.GetItem(0)));
    const COLORREF bottom = canvas.dc.GetPixel(20, 39);
    // The bottom row must be within 8 of the face in red and blue.
    EXPECT_NEAR(GetRValue(face), GetRValue(bottom), 8);
    EXPECT_NEAR(GetBValue(face), GetBValue(bottom), 8);
    // The top row is checked against BlendColors(face, white, 300), on the green channel alone.
    const COLORREF top = canvas.dc.GetPixel(20, 0), blend = CXTPColorManager::BlendColors(face, 0xFFFFFF, 300);
    EXPECT_NEAR(GetGValue(blend), GetGValue(top), 8);
}

TEST(TabColorSet, NativeSetWithoutVisualStylesDrawsLikeSetOne)
{
    TestTabManager tabs;
    tabs.m_pPaintManager->SetColor(xtpTabColorNative);
    CXTPTabColorSet* set = tabs.m_pPaintManager->GetColorSet();
    // Under the test environment the native set reports no visual style, so it fills from plain
    // system colours.
    EXPECT_FALSE(set->IsVisualStyle());
    EXPECT_EQ(C(20), static_cast<COLORREF>(set->m_clr3DHighlight));
    tabs.SetRow({40});
    DibCanvas canvas(40, 20);
    set->FillTab(&canvas.dc, CRect(0, 0, 40, 20), tabs.GetItem(0));
    // The face sampled at the centre is the set's normal face.
    EXPECT_EQ(static_cast<COLORREF>(set->m_clrNormalFace), canvas.dc.GetPixel(20, 10));
}

TEST(TabColorSet, SoftSetLightensTheHeaderExceptForFlatButtonsAndTrapezoids)
{
    TestTabManager tabs;
    struct Case {
        int appearance;
        COLORREF header, normalText;
    } cases[] = {
        {xtpTabAppearanceBoxed, C(48), C(18)},
        {xtpTabAppearanceRaised, C(48), C(49)},
        {xtpTabAppearanceFlatButtons, C(15), C(18)},
        {xtpTabAppearanceTrapezoid, C(15), C(18)},
    };
    for (const Case& c : cases) {
        // The same manager is reused; the appearance is set before SetColor, so the soft set is
        // built for each appearance in turn.
        tabs.m_pPaintManager->SetAppearance(c.appearance);
        tabs.m_pPaintManager->SetColor(xtpTabColorSoft);
        CXTPTabColorSet* set = tabs.m_pPaintManager->GetColorSet();
        // The header's light half and the auto-hide panel's dark half take the same colour in
        // every case.
        EXPECT_EQ(c.header, static_cast<COLORREF>(set->m_clrHeaderFace.clrLight)) << c.appearance;
        EXPECT_EQ(c.header, static_cast<COLORREF>(set->m_clrAutoHideFace.clrDark)) << c.appearance;
        // Only the raised appearance moves normal and inactive text to C(49).
        EXPECT_EQ(c.normalText, static_cast<COLORREF>(set->m_clrNormalText)) << c.appearance;
        EXPECT_EQ(c.normalText, static_cast<COLORREF>(set->m_clrInActiveText)) << c.appearance;
    }
}

// Set 1's tab edges, and its trapezoid faces as drawn, in system colours no two of which are
// alike (Wine's own give the window and the button highlight the same white).
TEST(TabColorSet, SetOneEdgesAndTrapezoidFacesTakeTheirOwnColours)
{
    // Distinct system colours make an entry that takes the wrong system index visible, where
    // identical colours would hide it.
    SystemColorScope colours(SystemColorScope::Distinct());
    const COLORREF none = static_cast<COLORREF>(-1);
    for (int appearance : {xtpTabAppearanceBoxed, xtpTabAppearanceTrapezoid}) {
        TestTabManager tabs;
        tabs.m_pPaintManager->SetAppearance(appearance);
        tabs.m_pPaintManager->SetColor(xtpTabColorDefault);
        CXTPTabColorSet* set = tabs.m_pPaintManager->GetColorSet();
        // Selected edges 4 to 6 are coloured, while normal edges 4 to 6 stay unset.
        const COLORREF selected[6] = {C(18), C(18), C(18), C(5), C(16), C(16)};
        const COLORREF normal[6] = {C(18), C(18), C(18), none, none, none};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(selected[i], static_cast<COLORREF>(set->m_clrSelectedEdges[i])) << appearance << " " << i;
            EXPECT_EQ(normal[i], static_cast<COLORREF>(set->m_clrNormalEdges[i])) << appearance << " " << i;
        }
        const bool trapezoid = appearance == xtpTabAppearanceTrapezoid;
        EXPECT_EQ(C(15), static_cast<COLORREF>(set->m_clrSelectedFace)) << appearance;
        // Only the trapezoid swaps the normal face to C(5) and the frame border to C(18).
        EXPECT_EQ(trapezoid ? C(5) : C(15), static_cast<COLORREF>(set->m_clrNormalFace)) << appearance;
        EXPECT_EQ(trapezoid ? C(18) : C(16), static_cast<COLORREF>(set->m_clrFrameBorder)) << appearance;
    }

    // Drawn: the selected trapezoid in the button face, the others in the window colour.
    TestTabManager tabs;
    tabs.m_pPaintManager->SetAppearance(xtpTabAppearanceTrapezoid);
    tabs.m_pPaintManager->SetColor(xtpTabColorDefault);
    // A fixed layout with 60 by 18 items and no icons gives three equal tabs whose centres lie on
    // their faces.
    tabs.m_pPaintManager->SetLayout(xtpTabLayoutFixed);
    tabs.m_pPaintManager->m_bShowIcons = FALSE;
    tabs.SetItemMetrics(CSize(60, 18));
    for (int i = 0; i < 3; ++i)
        tabs.InsertItem(-1);
    DibCanvas canvas(300, 100);
    tabs.control = CRect(10, 10, 290, 90);
    tabs.layoutDC = &canvas.dc;
    // The selection is made before Reposition, so the layout already knows the selected tab.
    tabs.SetCurSel(1);
    tabs.Reposition();
    tabs.m_pPaintManager->DrawTabControl(&tabs, &canvas.dc, tabs.control);
    for (int i = 0; i < 3; ++i) {
        const CPoint centre = tabs.GetItem(i)->GetRect().CenterPoint();
        // The drawn faces match the entries checked above: C(15) for the selected tab and C(5) for
        // the others.
        EXPECT_EQ(i == 1 ? C(15) : C(5), canvas.dc.GetPixel(centre.x, centre.y)) << i;
    }
}

// Set 4's own entries start unset as the 37 do. The light set with XP colours off never writes
// the hot face: a hot tab shades from white, not from black.
TEST(TabColorSet, SchemeSetsOwnEntriesStartUnsetSoAHotLightTabIsWhite)
{
    const COLORREF none = static_cast<COLORREF>(-1);
    // A set built alone, never attached to a manager, shows its own entries before any refresh
    // writes them.
    CXTPTabColorSetScheme fresh;
    for (const CXTPPaintManagerColor* entry : {&fresh.m_clrHighlightFace, &fresh.m_clrButtonLine}) {
        EXPECT_EQ(none, entry->GetStandardColor());
        EXPECT_FALSE(entry->IsCustomValue());
    }

    SchemeScope scheme(1);
    TestTabManager tabs;
    tabs.m_pPaintManager->m_bDisableLunaColors = TRUE;
    tabs.m_pPaintManager->m_bHotTracking = TRUE;
    tabs.m_pPaintManager->SetColor(xtpTabColorLight);
    auto* set = static_cast<CXTPTabColorSetLight*>(tabs.m_pPaintManager->GetColorSet());
    // Scheme 1 with XP colours off gives gradient faces; the hot-face check below depends on it.
    ASSERT_TRUE(set->m_bGradientFaces);
    tabs.SetRow({40, 40});
    tabs.m_rcControl = CRect(0, 0, 80, 20);
    // Two tabs 40 wide, so x=60 lies in the second tab.
    tabs.OnMouseMove(nullptr, CPoint(60, 5));
    ASSERT_EQ(tabs.GetItem(1), tabs.GetHighlightedItem());
    DibCanvas canvas(40, 20);
    // The canvas is painted black first, so any part of the tab drawn from an unset hot face, or
    // left unpainted, shows as dark.
    canvas.dc.FillSolidRect(0, 0, 40, 20, 0);
    set->FillTab(&canvas.dc, CRect(0, 0, 40, 20), tabs.GetItem(1));
    // The top, middle and bottom rows must all be white for the hot tab.
    for (int y : {0, 10, 19})
        EXPECT_EQ(RGB(255, 255, 255), canvas.dc.GetPixel(20, y)) << y;
}

TEST(TabColorSet, LightSetUsesItsOwnShadesWhenXpColoursAreOff)
{
    struct Case {
        int scheme;
        COLORREF header, normalFace;
        bool gradients;
    } cases[] = {
        {0, C(15), C(15), false},
        {1, 0xD5E2E4, C(15), true},
        {2, 0xD5E2E4, C(15), true},
        {3, 0xEEEEEE, 0xF8F5F5, true},
    };
    for (const Case& c : cases) {
        SchemeScope scheme(c.scheme);
        TestTabManager tabs;
        tabs.m_pPaintManager->m_bDisableLunaColors = TRUE;
        tabs.m_pPaintManager->SetColor(xtpTabColorLight);
        auto* set = static_cast<CXTPTabColorSetLight*>(tabs.m_pPaintManager->GetColorSet());
        EXPECT_EQ(c.header, static_cast<COLORREF>(set->m_clrHeaderFace.clrLight)) << c.scheme;
        EXPECT_EQ(c.normalFace, static_cast<COLORREF>(set->m_clrNormalFace)) << c.scheme;
        EXPECT_EQ(0xFFFFFFu, static_cast<COLORREF>(set->m_clrSelectedFace));
        // The frame border is managed colour 57 under every scheme.
        EXPECT_EQ(GetManagedColor(57), static_cast<COLORREF>(set->m_clrFrameBorder));
        EXPECT_EQ(c.gradients, static_cast<bool>(set->m_bGradientFaces)) << c.scheme;
    }
    // With XP colours on it is set 4 in full.
    SchemeScope scheme(1);
    TestTabManager tabs;
    tabs.m_pPaintManager->SetColor(xtpTabColorLight);
    auto* set = static_cast<CXTPTabColorSetLight*>(tabs.m_pPaintManager->GetColorSet());
    // With XP colours on, scheme 1 gives the light set the scheme's selected face and the scheme
    // flag.
    EXPECT_EQ(0x73C2FFu, static_cast<COLORREF>(set->m_clrSelectedFace));
    EXPECT_TRUE(set->m_bLunaScheme);
}

namespace {

// A navigation button whose state a test sets.
struct ProbeButton : CXTPTabManagerNavigateButtonClose {
    explicit ProbeButton(CXTPTabManager* manager) : CXTPTabManagerNavigateButtonClose(manager) {}
    // Set writes the state flags directly, so a case can pick any press and hover pair without
    // mouse events. Enabled defaults to TRUE and no case here passes otherwise.
    void Set(BOOL pressed, BOOL hot, BOOL enabled = TRUE)
    {
        m_bPressed = pressed;
        m_bHot = hot;
        m_bEnabled = enabled;
    }
};

}  // namespace

TEST(TabColorSet, NavigationButtonFacesFollowPressAndHover)
{
    SchemeScope scheme(0);
    TestTabManager tabs;
    ProbeButton button(&tabs);
    struct Case {
        int color;
        BOOL pressed, hot;
        int topLeft, glyph;  // colour indexes; -1: no face drawn
        bool shifted;
    } cases[] = {
        {xtpTabColorDefault, TRUE, FALSE, COLOR_BTNSHADOW, COLOR_BTNTEXT, true},
        {xtpTabColorDefault, FALSE, TRUE, COLOR_BTNHIGHLIGHT, COLOR_BTNTEXT, false},
        {xtpTabColorDefault, FALSE, FALSE, -1, COLOR_BTNTEXT, false},
        {xtpTabColorSoft, TRUE, FALSE, COLOR_BTNTEXT, 49, true},
        {xtpTabColorSoft, FALSE, TRUE, COLOR_BTNFACE, 49, false},
        {xtpTabColorScheme, TRUE, TRUE, 50, 47, false},
        {xtpTabColorScheme, FALSE, TRUE, 32, 45, false},
        {xtpTabColorScheme, FALSE, FALSE, -1, COLOR_BTNTEXT, false},
    };
    for (const Case& c : cases) {
        // The appearance is reset in every case before SetColor, so each colour set is built for
        // the boxed appearance.
        tabs.m_pPaintManager->SetAppearance(xtpTabAppearanceBoxed);
        tabs.m_pPaintManager->SetColor(c.color);
        button.Set(c.pressed, c.hot);
        DibCanvas canvas(20, 20);
        // rc is passed by reference and DrawNavigateButton may move it; the shifted cases expect
        // it offset by one in both directions.
        CRect rc(2, 2, 16, 17);
        tabs.m_pPaintManager->DrawNavigateButton(&canvas.dc, &button, rc);
        // Pixel (2,8) is on rc's left column at mid height, where a face's top-left edge lies.
        if (c.topLeft >= 0)
            EXPECT_EQ(C(c.topLeft), canvas.dc.GetPixel(2, 8)) << c.color << c.pressed << c.hot;
        else
            EXPECT_EQ(RGB(255, 255, 255), canvas.dc.GetPixel(2, 8)) << c.color << c.pressed << c.hot;
        // The glyph colour is the text colour DrawNavigateButton leaves in the DC.
        EXPECT_EQ(C(c.glyph), canvas.dc.GetTextColor()) << c.color << c.pressed << c.hot;
        EXPECT_EQ(c.shifted ? CRect(3, 3, 17, 18) : CRect(2, 2, 16, 17), rc);
    }
}
