// The docking paint managers: theme numbers, caption and tab heights, caption buttons, pins,
// the shaded theme's tab sets and splitters, fonts kept through refreshes, and fallbacks.
#include "CXTPDockingPanePaintManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "CXTPColorManager.h"
#include "CXTPDockingPaneFlatTheme.h"
#include "CXTPDockingPaneGradientTheme.h"
#include "CXTPDockingPaneNativeTheme.h"
#include "CXTPDockingPaneShadedTheme.h"
#include "CXTPDrawHelpers.h"
#include "CXTPTabAppearance.h"
#include "CXTPTabColorSet.h"
#include "TabFixture.h"
#include "../base/colors/SystemColorScope.h"

namespace {

// A docked container as the painters see it.
class FakePane : public CXTPDockingPaneCaptionHost {
public:
    // Each button is made with its string ID and this host as owner.
    FakePane() : close(XTP_IDS_DOCKINGPANE_CLOSE, this), pin(XTP_IDS_DOCKINGPANE_AUTOHIDE, this)
    {
        // Pointers to this object's own buttons, close first then pin. A copy of a FakePane would
        // point at the original's buttons.
        buttons = {&close, &pin};
    }
    CString GetCaptionTitle() const override { return title; }
    BOOL IsCaptionActive() const override { return active; }
    BOOL IsCaptionVisible() const override { return caption; }
    BOOL IsTabsVisible() const override { return tabsShown; }
    CXTPTabManager* GetTabManager() const override { return tabs; }
    std::vector<CXTPDockingPaneCaptionButton*>& GetCaptionButtons() override { return buttons; }
    // With no caption or reference window, window-based drawing has no window to use.
    HWND GetCaptionWindow() const override { return nullptr; }
    HWND GetReferenceWindow() const override { return nullptr; }

    // Public fields the tests set directly. The defaults are an inactive, untitled caption shown
    // with no tabs.
    CString title = "";
    BOOL active = FALSE, caption = TRUE, tabsShown = FALSE;
    CXTPTabManager* tabs = nullptr;
    CXTPDockingPaneCaptionButton close, pin;
    std::vector<CXTPDockingPaneCaptionButton*> buttons;
};

struct Theme {
    // Owns the painter CreateTheme returns and releases it once on destruction; operator->
    // forwards calls to it.
    explicit Theme(int number) : paint(CXTPDockingPanePaintManager::CreateTheme(number)) {}
    ~Theme() { paint->InternalRelease(); }
    CXTPDockingPanePaintManager* operator->() const { return paint; }
    CXTPDockingPanePaintManager* paint;
};

// The pixel is the colour, each channel within the tolerance.
::testing::AssertionResult PixelIs(DibCanvas& canvas, int x, int y, COLORREF expected, int tolerance = 0)
{
    // GetPixel gives the 0x00BBGGRR COLORREF, printed as such in the failure text.
    const COLORREF pixel = canvas.dc.GetPixel(x, y);
    if (std::abs(GetRValue(pixel) - GetRValue(expected)) <= tolerance &&
        std::abs(GetGValue(pixel) - GetGValue(expected)) <= tolerance &&
        std::abs(GetBValue(pixel) - GetBValue(expected)) <= tolerance)
        return ::testing::AssertionSuccess();
    char text[64];
    std::snprintf(text, sizeof text, "pixel %d,%d is 0x%06lX, not 0x%06lX", x, y, static_cast<unsigned long>(pixel),
                  static_cast<unsigned long>(expected));
    return ::testing::AssertionFailure() << text;
}

// A negative lfHeight asks GDI for that character height in pixels. The face name must fit the
// 32-character lfFaceName.
LOGFONTA Font(int height, const char* face = "Arial")
{
    // Zeroed, so every field not set here takes GDI's defaults.
    LOGFONTA lf = {};
    lf.lfHeight = height;
    std::strcpy(lf.lfFaceName, face);
    return lf;
}

}  // namespace

TEST(DockingPaintManager, ThemeNumbersWithoutAThemeGiveTheDefault)
{
    struct Case {
        int number;
        const std::type_info& type;
    } cases[] = {
        {0, typeid(CXTPDockingPaneDefaultTheme)},     {1, typeid(CXTPDockingPaneFlatTheme)},
        {2, typeid(CXTPDockingPaneGripperedTheme)},   {3, typeid(CXTPDockingPaneLinedTheme)},
        {4, typeid(CXTPDockingPaneDefaultTheme)},     {5, typeid(CXTPDockingPaneGradientTheme)},
        {6, typeid(CXTPDockingPaneNativeTheme)},      {7, typeid(CXTPDockingPaneShadedTheme)},
        {8, typeid(CXTPDockingPaneBoldGradientTheme)}, {9, typeid(CXTPDockingPaneToolbarTheme)},
        {10, typeid(CXTPDockingPaneDefaultTheme)},    {-1, typeid(CXTPDockingPaneDefaultTheme)},
    };
    // Theme numbers 4, 10 and -1 have no theme of their own and give the default painter. GetTheme
    // still returns the number given, as the second check shows.
    for (const Case& c : cases) {
        Theme theme(c.number);
        EXPECT_EQ(c.type, typeid(*theme.paint)) << c.number;
        EXPECT_EQ(c.number, theme->GetTheme());
    }
}

// The tab looks each theme gives its pane tabs and its auto-hide tabs; the grippered theme is
// built as the default one and keeps its tabs. (-1: the theme's own set, not a numbered one.)
TEST(DockingPaintManager, EachThemeGivesItsTabsTheirAppearanceAndColours)
{
    // Each case holds the appearance and colour numbers expected for pane tabs and for auto-hide
    // panel tabs.
    struct Case {
        int number;
        int paneAppearance, paneColor, panelAppearance, panelColor;
    } cases[] = {
        {0, 0, 1, 0, 1}, {1, 5, 2, 6, 2}, {2, 0, 1, 0, 1}, {3, 8, 1, 6, 2},
        {5, 2, 4, 2, 4}, {6, 0, 8, 0, 8}, {7, 2, -1, 2, -1}, {8, 2, 4, 2, 4},
    };
    for (const Case& c : cases) {
        Theme theme(c.number);
        CXTPTabPaintManager* pPane = theme->GetTabPaintManager();
        CXTPTabPaintManager* pPanel = theme->GetAutoHidePanelPaintManager();
        EXPECT_EQ(c.paneAppearance, pPane->GetAppearance()) << c.number;
        EXPECT_EQ(c.panelAppearance, pPanel->GetAppearance()) << c.number;
        // A colour of -1 marks theme 7, whose colour is its own set; only its appearances are
        // compared.
        if (c.paneColor >= 0) {
            EXPECT_EQ(c.paneColor, pPane->GetColor()) << c.number;
            EXPECT_EQ(c.panelColor, pPanel->GetColor()) << c.number;
        }
    }
}

TEST(DockingPaintManager, CaptionHeightIsTheMarginPlusAtLeastThirteen)
{
    struct Case {
        int theme, margin;
    } cases[] = {{0, 5}, {3, 2}, {5, 7}, {9, 9}};
    // For example, theme 3: a margin of 2, so a six-pixel font gives a caption 15 high, the floor
    // of 13 taking over from the text.
    for (const Case& c : cases) {
        Theme theme(c.theme);
        EXPECT_EQ(c.margin, theme->m_nTextMargin) << c.theme;
        LOGFONTA tiny = Font(-6);
        // FALSE is passed the same way to both fonts below, so only the height changes between the
        // two checks.
        theme->SetCaptionFont(&tiny, FALSE);
        EXPECT_EQ(c.margin + 13, theme->GetCaptionHeight()) << c.theme;
        LOGFONTA big = Font(-30);
        theme->SetCaptionFont(&big, FALSE);
        // A 30-pixel font lifts the height past the floor, so it then grows with the text.
        EXPECT_GT(theme->GetCaptionHeight(), c.margin + 30) << c.theme;
    }
}

TEST(DockingPaintManager, PaneTabsAreAtLeastTwentyFourHigh)
{
    Theme theme(0);
    EXPECT_EQ(24, theme->GetTabsHeight());  // the system's small font
    LOGFONTA big = Font(-30);
    theme->GetTabPaintManager()->SetFontIndirect(&big, FALSE);
    // The new tab font is picked up by RefreshMetrics, which recomputes the tabs' height from it.
    theme->RefreshMetrics();
    HDC hdc = ::GetDC(nullptr);
    // The tab font's extent of one space, measured the same way, gives the expected height.
    HGDIOBJ old = ::SelectObject(hdc, *theme->GetTabPaintManager()->GetFont(FALSE, FALSE));
    SIZE size = {};
    ::GetTextExtentPoint32A(hdc, " ", 1, &size);
    ::SelectObject(hdc, old);
    ::ReleaseDC(nullptr, hdc);
    // Ten pixels above the text height; with the system's small font this reaches 24 as checked
    // above.
    EXPECT_EQ(size.cy + 10, theme->GetTabsHeight());

    // The tab managers of panes and of the auto-hide panel.
    CXTPTabPaintManager* pane = theme->GetTabPaintManager();
    CXTPTabPaintManager* panel = theme->GetAutoHidePanelPaintManager();
    EXPECT_EQ(xtpTabLayoutSizeToFit, pane->GetLayout());
    EXPECT_EQ(xtpTabPositionBottom, pane->GetPosition());
    EXPECT_EQ(xtpTabFrameSingleLine, pane->m_nFrameStyle);
    EXPECT_EQ(xtpTabLayoutCompressed, panel->GetLayout());
    EXPECT_EQ(xtpTabFrameNone, panel->m_nFrameStyle);
    EXPECT_TRUE(panel->m_bInvertGradient);
    EXPECT_FALSE(panel->m_bFillBackground);
}

TEST(DockingPaintManager, CaptionButtonsRunRightToLeftAndHiddenOnesTakeNoRoom)
{
    Theme theme(1);
    // A surface to draw into; only the rectangles set on the buttons are checked.
    DibCanvas canvas(120, 20);
    struct Case {
        BOOL closeShown, pinShown;
        CRect close, pin;
        int right;
    } cases[] = {
        {TRUE, TRUE, CRect(86, 3, 100, 17), CRect(70, 3, 84, 17), 68},
        {FALSE, TRUE, CRect(), CRect(86, 3, 100, 17), 84},
        {FALSE, FALSE, CRect(), CRect(), 100},
    };
    // Worked from the first case: close takes 100-14 to 100, which is 86..100. Two pixels of gap
    // leave 84, so pin is 70..84 and the free right edge is 68. A hidden button gets an empty
    // rectangle and takes none of the width.
    for (const Case& c : cases) {
        FakePane pane;
        pane.close.m_bVisible = c.closeShown;
        pane.pin.m_bVisible = c.pinShown;
        CRect rc(0, 0, 100, 20);
        // The rectangle is passed by reference; its right edge comes back moved left past the
        // buttons drawn.
        theme->DrawCaptionButtons(&canvas.dc, pane.buttons, rc, 0, 14, 2);
        EXPECT_EQ(c.close, pane.close.GetRect());
        EXPECT_EQ(c.pin, pane.pin.GetRect());
        EXPECT_EQ(c.right, rc.right);
    }
}

TEST(DockingPaintManager, TheDefaultCaptionsButtonsAreTwelveWideTwoApartFromTwoBeforeTheEdge)
{
    Theme theme(0);
    DibCanvas canvas(200, 40);
    FakePane pane;
    pane.close.m_bVisible = pane.pin.m_bVisible = TRUE;
    // DrawCaption places the buttons as it draws, so their rectangles can be read afterwards.
    theme->DrawCaption(&canvas.dc, &pane, CRect(0, 0, 200, 40));
    EXPECT_EQ(pane.close.GetRect().right, 198);
    EXPECT_EQ(pane.close.GetRect().Width(), 12);
    EXPECT_EQ(pane.pin.GetRect().right, pane.close.GetRect().left - 2);
    EXPECT_EQ(pane.pin.GetRect().Width(), 12);
}

TEST(DockingPaintManager, PinsAreTheDefaultThemesPolylines)
{
    POINT points[13];
    // A button 12 pixels square with its top left corner at 20,10.
    const CRect button(20, 10, 32, 22);
    ASSERT_EQ(13, CXTPDockingPanePaintManager::GetPinPoints(button, 0, FALSE, points));
    EXPECT_EQ(CPoint(25, 21), CPoint(points[0]));
    EXPECT_EQ(CPoint(23, 13), CPoint(points[6]));
    EXPECT_EQ(CPoint(25, 19), CPoint(points[12]));
    ASSERT_EQ(13, CXTPDockingPanePaintManager::GetPinPoints(button, 0, TRUE, points));
    EXPECT_EQ(CPoint(26, 22), CPoint(points[0]));  // pressed: one pixel down and right
    // The auto-hidden pin is drawn with 11 points, against 13 for the docked one.
    ASSERT_EQ(11, CXTPDockingPanePaintManager::GetPinPoints(button, xtpPaneStateAutoHidden, FALSE, points));
    EXPECT_EQ(CPoint(19, 15), CPoint(points[0]));
    EXPECT_EQ(CPoint(25, 13), CPoint(points[5]));
    EXPECT_EQ(CPoint(21, 15), CPoint(points[10]));

    // Drawn in the glyph colour by the default theme and, the same, by the others.
    for (int number : {0, 5}) {
        Theme theme(number);
        FakePane pane;
        // The rectangle used for the point checks above, so the pixels below fall on the same
        // figure.
        pane.pin.SetRect(button);
        DibCanvas canvas(60, 30);
        theme->DrawCaptionButton(&canvas.dc, &pane.pin, RGB(255, 0, 0));
        EXPECT_EQ(RGB(255, 0, 0), canvas.dc.GetPixel(25, 20)) << number;  // the stem
        EXPECT_EQ(RGB(255, 0, 0), canvas.dc.GetPixel(23, 13)) << number;  // the head
    }
}

TEST(DockingPaintManager, DefaultCaptionShowsTheActiveColoursOnlyWhenHighlighted)
{
    Theme theme(0);
    FakePane pane;
    for (BOOL active : {FALSE, TRUE}) {
        for (BOOL highlight : {FALSE, TRUE}) {
            pane.active = active;
            theme->m_bHighlightActiveCaption = highlight;
            DibCanvas canvas(200, 60);
            theme->DrawPane(&canvas.dc, &pane, CRect(0, 0, 200, 60));
            // The active colours show only when the pane is active and the highlight option is on;
            // every other combination gives the inactive caption colour.
            const COLORREF expected = GetManagedColor(active && highlight ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
            EXPECT_EQ(expected, canvas.dc.GetPixel(10, 4)) << active << highlight;
            // Row 0 lies outside the caption, in the band of the button face.
            EXPECT_EQ(GetManagedColor(COLOR_BTNFACE), canvas.dc.GetPixel(10, 0));
        }
    }
    // The client starts below the caption and its margins.
    CRect rc(0, 0, 200, 100);
    // The client's top moves down by the caption height plus 3.
    theme->AdjustClientRect(&pane, rc, FALSE);
    EXPECT_EQ(theme->GetCaptionHeight() + 3, rc.top);
    pane.caption = FALSE;
    rc = CRect(0, 0, 200, 100);
    theme->AdjustClientRect(&pane, rc, FALSE);
    EXPECT_EQ(0, rc.top);
}

TEST(DockingPaintManager, FlatCaptionsAreSolidOnWindowsFour)
{
    // The version hook is saved here and put back after the loop.
    DWORD (*previous)() = CXTPDockingPaneFlatTheme::s_pfnWindowsVersion;
    for (DWORD version : {DWORD(MAKELONG(0, 4)), DWORD(MAKELONG(0, 3)), DWORD(MAKELONG(1, 5))}) {
        // A captureless lambda can become a function pointer, so the version it returns is passed
        // through a static variable.
        static DWORD s_version;
        s_version = version;
        CXTPDockingPaneFlatTheme::s_pfnWindowsVersion = [] { return s_version; };
        Theme theme(1);
        auto* flat = static_cast<CXTPDockingPaneFlatTheme*>(theme.paint);
        // The whole DWORD is compared: MAKELONG(0, 3) and MAKELONG(0, 4) count as solid,
        // MAKELONG(1, 5) does not.
        const bool solid = version <= DWORD(MAKELONG(0, 4));
        // The light end of the active caption is the active caption colour in all three versions;
        // only the dark end changes.
        EXPECT_EQ(GetManagedColor(COLOR_ACTIVECAPTION), static_cast<COLORREF>(flat->m_clrActiveCaption.clrLight));
        EXPECT_EQ(solid ? GetManagedColor(COLOR_ACTIVECAPTION) : GetManagedColor(COLOR_GRADIENTACTIVECAPTION),
                  static_cast<COLORREF>(flat->m_clrActiveCaption.clrDark))
            << version;
        // The inactive gradient end is read straight from GetSysColor, not from the managed colour
        // table.
        EXPECT_EQ(solid ? GetManagedColor(COLOR_INACTIVECAPTION) : ::GetSysColor(COLOR_GRADIENTINACTIVECAPTION),
                  static_cast<COLORREF>(flat->m_clrNormalCaption.clrDark))
            << version;
    }
    CXTPDockingPaneFlatTheme::s_pfnWindowsVersion = previous;
}

TEST(DockingPaintManager, BoldGradientKeepsItsArialCaptionThroughSettingChanges)
{
    Theme theme(8);
    // The font is read twice, before and after a refresh, to show the refresh leaves it as it is.
    for (int refresh = 0; refresh < 2; ++refresh) {
        LOGFONTA lf = {};
        ::GetObjectA(*theme->GetCaptionFont(), sizeof(lf), &lf);
        EXPECT_STREQ("Arial", lf.lfFaceName) << refresh;
        EXPECT_EQ(20, lf.lfHeight);
        EXPECT_EQ(FW_BOLD, lf.lfWeight);
        EXPECT_FALSE(theme->m_bUseSystemFont);
        theme->RefreshMetrics();  // what a WM_SETTINGCHANGE brings
    }
    EXPECT_EQ(3, theme->m_nTextMargin);
}

TEST(DockingPaintManager, ShadedThemeShadesItsCaptionsByTheScheme)
{
    const struct {
        int scheme;
        COLORREF inactiveLight, inactiveDark;
    } cases[] = {{1, 0xC6D7D8, 0xE5EFEE}, {2, 0xC6D7D8, 0xE5EFEE}, {3, 0xEBE0E0, 0xF6F2F2}};
    // A scheme is set before the theme is made, and the scheme's colours are read as the theme is
    // built.
    for (const auto& c : cases) {
        SchemeScope scheme(c.scheme);
        Theme theme(7);
        auto* shaded = static_cast<CXTPDockingPaneShadedTheme*>(theme.paint);
        EXPECT_EQ(c.inactiveLight, COLORREF(shaded->m_clrNormalCaption.clrLight)) << c.scheme;
        EXPECT_EQ(c.inactiveDark, COLORREF(shaded->m_clrNormalCaption.clrDark)) << c.scheme;
        EXPECT_EQ(0u, shaded->m_clrNormalCaptionText) << c.scheme;
        // The active caption colours are checked for scheme 3 only.
        if (c.scheme == 3) {
            EXPECT_EQ(0xBA9EA0u, COLORREF(shaded->m_clrActiveCaption.clrLight));
            EXPECT_EQ(0xEBE1E0u, COLORREF(shaded->m_clrActiveCaption.clrDark));
        }
    }
}

TEST(DockingPaintManager, GradientThemeTakesTheSchemesColours)
{
    SchemeScope scheme(1);
    Theme theme(5);
    auto* gradient = static_cast<CXTPDockingPaneGradientTheme*>(theme.paint);
    // Scheme 1 is in force, so the theme takes the scheme's colours and its flag is set.
    EXPECT_TRUE(gradient->m_bLunaScheme);
    EXPECT_EQ(0xE2A981u, gradient->m_clrInactiveDark);
    EXPECT_EQ(0xFEECDDu, gradient->m_clrInactiveLight);
    EXPECT_EQ(0x8CD5FFu, gradient->m_clrActiveLight);
    EXPECT_EQ(0x4CA6FFu, gradient->m_clrActiveDark);
    const struct {
        int index;
        COLORREF value;
    } entries[] = {{51, 0xFCE7D8}, {38, 0x764127}, {43, 0x962D00}, {32, 0x800000}, {37, 0x800000},
                   {50, 0x800000}, {33, 0x3E80FE}, {36, 0x6FC0FF}, {30, 0xF5BE9E}, {47, 0}};
    // Each entry maps a colour index to the value this theme gives it under scheme 1.
    for (const auto& e : entries)
        EXPECT_EQ(e.value, theme->GetColor(e.index)) << e.index;
    EXPECT_EQ(0x12345678u, theme->GetColor(0x12345678));  // not an index: the value itself

    // Both tab rows are rounded tabs of set 4 with hot tracking.
    for (CXTPTabPaintManager* tabs : {theme->GetTabPaintManager(), theme->GetAutoHidePanelPaintManager()}) {
        EXPECT_EQ(xtpTabAppearanceRounded, tabs->GetAppearance());
        EXPECT_EQ(xtpTabColorScheme, tabs->GetColor());
        EXPECT_TRUE(tabs->m_bHotTracking);
    }
}

TEST(DockingPaintManager, ShadedThemeInstallsItsOwnTabSetsAndNoFrames)
{
    Theme theme(7);
    CXTPTabPaintManager* pane = theme->GetTabPaintManager();
    CXTPTabPaintManager* panel = theme->GetAutoHidePanelPaintManager();
    // Both tab managers get a shaded colour set. Only the pane tabs' set has m_bPaneTabs set.
    for (CXTPTabPaintManager* tabs : {pane, panel}) {
        auto* set = dynamic_cast<CXTPTabColorSetShaded*>(tabs->GetColorSet());
        ASSERT_NE(nullptr, set);
        EXPECT_EQ(tabs == pane, set->m_bPaneTabs);
        // The appearance set is cast unchecked to the rounded kind.
        EXPECT_FALSE(static_cast<CXTPTabAppearanceRounded*>(tabs->GetAppearanceSet())->m_bCornerSmoothing);
        EXPECT_TRUE(tabs->m_bDisableLunaColors);
        EXPECT_FALSE(tabs->m_bHotTracking);
    }
    EXPECT_EQ(xtpTabFrameNone, pane->m_nFrameStyle);
    EXPECT_EQ(xtpTabFrameNone, panel->m_nFrameStyle);
    EXPECT_EQ(xtpTabLayoutAutoSize, panel->GetLayout());
    // The selected face of the pane tabs is white.
    EXPECT_EQ(0xFFFFFFu, static_cast<COLORREF>(pane->GetColorSet()->m_clrSelectedFace));
    EXPECT_EQ(CRect(0, 0, 0, 0), theme->m_rcCaptionMargin);
    EXPECT_EQ(0, theme->m_nSchemeMode);
    EXPECT_FALSE(theme->m_bBoldCaption);
}

TEST(DockingPaintManager, ShadedSplittersContinueOneGradientAcrossTheFrame)
{
    Theme theme(7);
    CXTPTabColorSet* set = theme->GetTabPaintManager()->GetColorSet();
    // The header face is forced from white to black, so the shade at each point shows its place
    // along the gradient.
    set->m_clrHeaderFace.clrLight.SetCustomValue(RGB(255, 255, 255));
    set->m_clrHeaderFace.clrDark.SetCustomValue(RGB(0, 0, 0));
    // A 1000-wide frame holding two 4-pixel splitters, at x 100 and x 700 of its client area.
    HWND frame = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1000, 200, nullptr, nullptr, nullptr, nullptr);
    HWND first = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 100, 0, 4, 200, frame, nullptr, nullptr, nullptr);
    HWND second = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 700, 0, 4, 200, frame, nullptr, nullptr, nullptr);
    // The gradient spans the larger of 1000 and half the full-screen width. With a width of 1000,
    // the splitter at 100 is blended at 0.1.
    const int width = std::max(1000, ::GetSystemMetrics(SM_CXFULLSCREEN) / 2);
    for (auto [splitter, x] : {std::pair{first, 100}, std::pair{second, 700}}) {
        DibCanvas canvas(4, 200);
        theme->DrawSplitter(&canvas.dc, splitter);
        const COLORREF expected = CXTPDrawHelpers::BlendColors(RGB(255, 255, 255), RGB(0, 0, 0), double(x) / width);
        // Only the red channel is compared, within 2 levels of the expected blend.
        EXPECT_NEAR(GetRValue(expected), GetRValue(canvas.dc.GetPixel(0, 100)), 2) << x;
    }
    ::DestroyWindow(frame);

    // Other themes fill splitters with colour 51.
    Theme flat(1);
    HWND alone = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 4, 50, nullptr, nullptr, nullptr, nullptr);
    DibCanvas canvas(4, 50);
    flat->DrawSplitter(&canvas.dc, alone);
    EXPECT_EQ(flat->GetColor(51), canvas.dc.GetPixel(2, 20));
    ::DestroyWindow(alone);
}

TEST(DockingPaintManager, WithoutVisualStylesNativeAndToolbarThemesFallBack)
{
    Theme native(6);
    // Without visual styles the native theme has no window theme and draws as the flat theme does.
    EXPECT_FALSE(static_cast<CXTPDockingPaneNativeTheme*>(native.paint)->m_bWindowThemed);
    FakePane pane;
    pane.active = TRUE;
    DibCanvas canvas(200, 40);
    native->DrawPane(&canvas.dc, &pane, CRect(0, 0, 200, 40));
    // The flat theme's gradient caption, beginning in the active caption colour.
    EXPECT_EQ(GetManagedColor(COLOR_ACTIVECAPTION), canvas.dc.GetPixel(0, 8));

    Theme toolbar(9);
    // Without rebar theming the toolbar theme uses raised pane tabs and boxed panel tabs, with no
    // hot tracking.
    EXPECT_FALSE(static_cast<CXTPDockingPaneToolbarTheme*>(toolbar.paint)->m_bRebarThemed);
    EXPECT_EQ(xtpTabAppearanceRaised, toolbar->GetTabPaintManager()->GetAppearance());
    EXPECT_EQ(xtpTabAppearanceBoxed, toolbar->GetAutoHidePanelPaintManager()->GetAppearance());
    EXPECT_FALSE(toolbar->GetTabPaintManager()->m_bHotTracking);
    EXPECT_FALSE(toolbar->m_bBoldCaption);
}

TEST(DockingPaintManager, FlatCaptionsAreFilledWhenActiveAndOutlinedWithoutCornersOtherwise)
{
    Theme theme(1);
    FakePane pane;
    for (BOOL active : {FALSE, TRUE}) {
        pane.active = active;
        DibCanvas canvas(200, 60);
        theme->DrawPane(&canvas.dc, &pane, CRect(0, 0, 200, 60));
        // Active: the caption is filled. Inactive: only an outline in colour 52, with its corner
        // pixels left in colour 51.
        if (active) {
            EXPECT_EQ(theme->GetColor(COLOR_ACTIVECAPTION), canvas.dc.GetPixel(10, 6));
        } else {
            EXPECT_EQ(theme->GetColor(52), canvas.dc.GetPixel(1, 2));   // the top edge
            EXPECT_EQ(theme->GetColor(52), canvas.dc.GetPixel(0, 5));   // the left edge
            EXPECT_EQ(theme->GetColor(51), canvas.dc.GetPixel(0, 2));   // its corner left out
            EXPECT_EQ(theme->GetColor(51), canvas.dc.GetPixel(10, 6));  // inside: the band's fill
        }
    }
}

TEST(DockingPaintManager, GradientCaptionsCarryADottedGripper)
{
    Theme theme(5);
    FakePane pane;
    DibCanvas canvas(200, 60);
    theme->DrawPane(&canvas.dc, &pane, CRect(0, 0, 200, 60));
    // The gripper's dots are in colour 38, and each has a highlight-coloured dot one pixel down
    // and to the right.
    const COLORREF dot = theme->GetColor(38), light = theme->GetColor(COLOR_BTNHIGHLIGHT);
    EXPECT_EQ(dot, canvas.dc.GetPixel(5, 5));
    EXPECT_EQ(dot, canvas.dc.GetPixel(6, 6));
    EXPECT_EQ(light, canvas.dc.GetPixel(7, 7));  // the light dot beneath shows at the lower right
    EXPECT_EQ(dot, canvas.dc.GetPixel(5, 9));    // the next dot, four rows on
    // The rounded band leaves its corner pixels in colour 51.
    EXPECT_EQ(theme->GetColor(51), canvas.dc.GetPixel(0, 1));

    // The bold variant has neither gripper nor rounding: its band is edged in colour 54.
    Theme bold(8);
    DibCanvas flat(200, 60);
    bold->DrawPane(&flat.dc, &pane, CRect(0, 0, 200, 60));
    EXPECT_NE(bold->GetColor(38), flat.dc.GetPixel(5, 5));
    EXPECT_EQ(bold->GetColor(54), flat.dc.GetPixel(0, 5));
    EXPECT_EQ(bold->GetColor(54), flat.dc.GetPixel(50, 0));
}

TEST(DockingPaintManager, LinedCaptionsRunGripLinesFromAnEmptyTitle)
{
    Theme theme(3);
    FakePane pane;
    DibCanvas canvas(200, 60);
    theme->DrawPane(&canvas.dc, &pane, CRect(0, 0, 200, 60));
    // The centre row of the caption. With a caption height of 17 it is (2+17+3)/2 = 11, so the
    // grip rows are 8, 10, 12 and 14.
    const int centre = (2 + theme->GetCaptionHeight() + 3) / 2;
    const COLORREF grip = theme->GetColor(38);  // inactive
    for (int dy : {-3, -1, 1, 3})
        EXPECT_EQ(grip, canvas.dc.GetPixel(4, centre + dy)) << dy;
    // The row at the centre and the column left of the lines are not grip colour, so the lines
    // stand apart.
    EXPECT_NE(grip, canvas.dc.GetPixel(4, centre));
    EXPECT_NE(grip, canvas.dc.GetPixel(3, centre - 3));
    // The four corners of the pane in colour 51.
    EXPECT_EQ(theme->GetColor(51), canvas.dc.GetPixel(199, 59));
}

TEST(DockingPaintManager, GradientFloatingFramesKeepTheirOuterColourInTheCorners)
{
    Theme theme(5);
    // The inactive dark colour is read from the gradient theme to check the innermost ring.
    auto* gradient = static_cast<CXTPDockingPaneGradientTheme*>(theme.paint);
    FakePane frame;
    DibCanvas canvas(200, 100);
    theme->DrawFloatingFrame(&canvas.dc, &frame, CRect(0, 0, 200, 100));
    // Columns 0 and 1 are in the outer colour. Column 2 is the innermost ring, drawn again in the
    // inactive dark colour except at its corner pixel.
    const COLORREF outer = theme->GetColor(43);
    EXPECT_EQ(outer, canvas.dc.GetPixel(0, 50));
    EXPECT_EQ(outer, canvas.dc.GetPixel(1, 50));
    EXPECT_EQ(gradient->m_clrInactiveDark, canvas.dc.GetPixel(2, 50));  // the innermost ring, drawn again
    EXPECT_EQ(outer, canvas.dc.GetPixel(2, 97));                         // its corner
    // The ring continues below the caption band, at 3 plus the caption height plus 3.
    EXPECT_EQ(gradient->m_clrInactiveDark, canvas.dc.GetPixel(2, 3 + theme->GetCaptionHeight() + 3));
}

TEST(DockingPaintManager, ShadedTabHeadersContinueTheFramesGradient)
{
    Theme theme(7);
    auto* set = static_cast<CXTPTabColorSetShaded*>(theme->GetTabPaintManager()->GetColorSet());
    set->m_clrHeaderFace.clrLight.SetCustomValue(RGB(255, 255, 255));
    set->m_clrHeaderFace.clrDark.SetCustomValue(RGB(0, 0, 0));
    HWND frame = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1000, 200, nullptr, nullptr, nullptr, nullptr);
    // A header row 400 wide at x 300 of the frame. Its pixel x lies at frame x 300+x, so x 399 is
    // blended at 699/width.
    HWND row = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 300, 50, 400, 30, frame, nullptr, nullptr, nullptr);
    // The set takes the header's place in the frame from this window.
    set->m_hWndHeader = row;
    const int width = std::max(1000, ::GetSystemMetrics(SM_CXFULLSCREEN) / 2);
    DibCanvas canvas(400, 30);
    set->FillHeader(&canvas.dc, CRect(0, 0, 400, 30), nullptr);
    for (int x : {0, 399}) {
        const COLORREF expected =
            CXTPDrawHelpers::BlendColors(RGB(255, 255, 255), RGB(0, 0, 0), double(300 + x) / width);
        // Red only, within 3 levels, at both ends of the row.
        EXPECT_NEAR(GetRValue(expected), GetRValue(canvas.dc.GetPixel(x, 10)), 3) << x;
    }
    ::DestroyWindow(frame);
}

// Under Wine's own colours the active caption and its gradient end are alike, as are the
// inactive ones, and colour 51 is the button face: the captions, frames and splitters are drawn
// here in system colours no two of which are alike, with colour 51 a colour of its own.
TEST(DockingPaintManager, CaptionsFramesAndSplittersTakeTheColoursOfTheirOwnIndexes)
{
    // Every system colour is made distinct for this test, so a pixel can show which colour it came
    // from.
    SystemColorScope colours(SystemColorScope::Distinct());
    const int n51 = 51;
    const COLORREF clr51 = RGB(90, 200, 160);
    // Each theme made here gets colour 51 set to its own value, so the band and splitter fills can
    // be told from the button face. The caller must release each one.
    auto make = [&](int number) {
        auto* paint = CXTPDockingPanePaintManager::CreateTheme(number);
        paint->SetColors(1, &n51, &clr51);
        return paint;
    };
    // The close glyph's first stroke begins at (cx - 4, cy - 3) of its button.
    auto glyphAt = [](const FakePane& pane) {
        const CRect rc = pane.close.GetRect();
        // The centre of the close button less 4 across and 3 down.
        return CPoint((rc.left + rc.right) / 2 - 4, (rc.top + rc.bottom) / 2 - 3);
    };
    for (BOOL active : {FALSE, TRUE}) {
        FakePane pane;
        pane.active = active;
        const char* state = active ? "active" : "inactive";

        // Default theme: a caption filled in the caption colour over a band of the button face.
        Theme plain(0);
        {
            DibCanvas canvas(300, 60);
            plain->DrawPane(&canvas.dc, &pane, CRect(0, 0, 300, 60));
            // The caption colour for the state; at both x 10 and x 240 it must be the same, a
            // solid fill.
            const COLORREF caption = plain->GetColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
            EXPECT_TRUE(PixelIs(canvas, 10, 4, caption)) << state;
            EXPECT_TRUE(PixelIs(canvas, 240, 4, caption)) << state;
            EXPECT_TRUE(PixelIs(canvas, 10, 0, plain->GetColor(COLOR_BTNFACE))) << state;
        }

        // Flat theme: the band in colour 51; active a solid fill, inactive an outline in 52
        // without its corners; glyphs in colour 14 when active, else 18.
        CXTPDockingPanePaintManager* flat = make(1);
        {
            DibCanvas canvas(300, 60);
            flat->DrawPane(&canvas.dc, &pane, CRect(0, 0, 300, 60));
            EXPECT_TRUE(PixelIs(canvas, 10, 0, clr51)) << state;
            if (active) {
                EXPECT_TRUE(PixelIs(canvas, 10, 4, flat->GetColor(COLOR_ACTIVECAPTION)));
                EXPECT_TRUE(PixelIs(canvas, 240, 4, flat->GetColor(COLOR_ACTIVECAPTION))) << "solid, no gradient";
            } else {
                EXPECT_TRUE(PixelIs(canvas, 1, 2, flat->GetColor(52)));
                EXPECT_TRUE(PixelIs(canvas, 0, 5, flat->GetColor(52)));
                EXPECT_TRUE(PixelIs(canvas, 0, 2, clr51)) << "the corner left out";
                EXPECT_TRUE(PixelIs(canvas, 10, 6, clr51)) << "inside: the band";
            }
            // The glyph colour follows the caption's state.
            const CPoint glyph = glyphAt(pane);
            EXPECT_TRUE(PixelIs(canvas, glyph.x, glyph.y, flat->GetColor(active ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT)))
                << state;
        }

        // Gradient captions (the shaded theme's): left to right from the caption colour to its
        // gradient colour; the inactive gradient ends in the system's colour 28, read directly.
        Theme shaded(7);
        {
            DibCanvas canvas(300, 60);
            shaded->DrawPane(&canvas.dc, &pane, CRect(0, 0, 300, 60));
            const COLORREF from = shaded->GetColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
            // The active end comes from the theme's table, the inactive end straight from
            // GetSysColor.
            const COLORREF to = active ? shaded->GetColor(COLOR_GRADIENTACTIVECAPTION)
                                       : ::GetSysColor(COLOR_GRADIENTINACTIVECAPTION);
            // A tolerance of 4 allows for the gradient's steps at each end.
            EXPECT_TRUE(PixelIs(canvas, 0, 2, from, 4)) << state;
            EXPECT_TRUE(PixelIs(canvas, 299, 2, to, 4)) << state;
            if (active) {
                const CPoint glyph = glyphAt(pane);
                EXPECT_TRUE(PixelIs(canvas, glyph.x, glyph.y, shaded->GetColor(COLOR_HIGHLIGHTTEXT)));
            }
        }

        // Floating frames: three rings (face and black, highlight and shadow, face), then the
        // caption band in the face colour with the caption inside it.
        {
            DibCanvas canvas(200, 100);
            plain->DrawFloatingFrame(&canvas.dc, &pane, CRect(0, 0, 200, 100));
            // The outer ring: face on the left, black on the right. The next ring: highlight left
            // and shadow right. The innermost ring is the face again, at column 2.
            EXPECT_TRUE(PixelIs(canvas, 0, 50, plain->GetColor(COLOR_BTNFACE)));
            EXPECT_TRUE(PixelIs(canvas, 199, 50, 0));
            EXPECT_TRUE(PixelIs(canvas, 1, 50, plain->GetColor(COLOR_BTNHIGHLIGHT)));
            EXPECT_TRUE(PixelIs(canvas, 198, 50, plain->GetColor(COLOR_BTNSHADOW)));
            EXPECT_TRUE(PixelIs(canvas, 2, 50, plain->GetColor(COLOR_BTNFACE)));
            // The band runs from the innermost ring's top, the caption 1, 2, 1, 2 inside it.
            EXPECT_TRUE(PixelIs(canvas, 10, 3, plain->GetColor(COLOR_BTNFACE))) << state;
            EXPECT_TRUE(
                PixelIs(canvas, 10, 6, plain->GetColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)))
                << state;
        }
        {
            DibCanvas canvas(200, 100);
            flat->DrawFloatingFrame(&canvas.dc, &pane, CRect(0, 0, 200, 100));
            // The flat theme's floating band is the button face, not the colour 51 of its docked
            // band.
            EXPECT_TRUE(PixelIs(canvas, 10, 3, flat->GetColor(COLOR_BTNFACE))) << "the band: not colour 51";
            if (active) {
                EXPECT_TRUE(PixelIs(canvas, 10, 6, flat->GetColor(COLOR_ACTIVECAPTION)));
            } else {
                EXPECT_TRUE(PixelIs(canvas, 4, 4, flat->GetColor(52)));
                EXPECT_TRUE(PixelIs(canvas, 3, 4, flat->GetColor(COLOR_BTNFACE))) << "the corner left out";
            }
        }
        // Released here because make returns a raw painter with no Theme wrapper.
        flat->InternalRelease();
    }

    // Splitters of every theme but the shaded one: colour 51.
    HWND splitter = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 4, 50, nullptr, nullptr, nullptr, nullptr);
    // Themes 0, 1 and 5, each with colour 51 overridden; the shaded theme 7 fills its splitters
    // differently.
    for (int number : {0, 1, 5}) {
        CXTPDockingPanePaintManager* paint = make(number);
        DibCanvas canvas(4, 50);
        paint->DrawSplitter(&canvas.dc, splitter);
        EXPECT_TRUE(PixelIs(canvas, 2, 20, clr51)) << number;
        paint->InternalRelease();
    }
    ::DestroyWindow(splitter);
}
