// One frame's bars printed by the default theme and by the visual-styles theme without styles:
// hot, checked and disabled buttons, a left-docked and a floating bar, a menu with an icon, a
// check mark, a submenu and a disabled entry. Pixels are probed where the theme fixes them; the
// separators' bands by bar kind, split buttons, edit and combo fields.
#include <gtest/gtest.h>

#include <vector>

#include "../CommandBarsFixture.h"
#include "../../base/drawing/DibCanvas.h"
#include "CXTPControlComboBox.h"
#include "CXTPControlEdit.h"
#include "CXTPControlPopup.h"
#include "CXTPNativeTheme.h"
#include "CXTPPopupBar.h"
#include "CXTPToolBar.h"

namespace {

const UINT ID_TWO_BUTTONS = 62450;  // an opaque image for id 101 (the strip's first colour masks 100)

// A window's client area as WM_PRINT draws it.
struct Picture {
    int cx = 0, cy = 0;
    std::vector<COLORREF> pixels;

    // Renders the window's client area into a top-down 32-bit DIB section through WM_PRINT with
    // PRF_CLIENT, so only the client area is captured. It then copies the bits out as COLORREFs,
    // so pictures can be compared after their windows are gone.
    explicit Picture(CWnd* pWnd)
    {
        CRect rc;
        pWnd->GetClientRect(&rc);
        cx = rc.Width();
        cy = rc.Height();
        CDC screen;
        screen.CreateCompatibleDC(nullptr);
        BITMAPINFO bmi = {};
        // The negative height makes the DIB top-down, so row 0 of the bits is the window's top row
        // and At(x, y) needs no flip.
        bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* pBits = nullptr;
        HBITMAP hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
        HGDIOBJ hOld = ::SelectObject(screen, hBitmap);
        pWnd->SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(screen.GetSafeHdc()), PRF_CLIENT);
        ::GdiFlush();
        // Each 32-bit BI_RGB pixel holds blue in its low byte, while COLORREF holds red there, so
        // the channels are swapped: bits 0x00102030 become RGB(0x10, 0x20, 0x30).
        const DWORD* p = static_cast<const DWORD*>(pBits);
        for (int i = 0; i < cx * cy; i++)
            pixels.push_back(RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF));
        ::SelectObject(screen, hOld);
        ::DeleteObject(hBitmap);
    }
    // Row-major with no bounds check: with cx 100, (3, 2) reads index 203, so callers must stay
    // inside cx by cy.
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y * cx + x)]; }
    // Counts exact matches in the half-open rectangle: left and top are included, right and bottom
    // are not.
    int Count(CRect rc, COLORREF clr) const
    {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; y++)
            for (int x = rc.left; x < rc.right; x++)
                n += At(x, y) == clr;
        return n;
    }
};

// A frame with dock bars of its own, made once for the suite.
class ThemeProbes : public ::testing::Test {
protected:
    // One frame serves every test in the suite. Each test adds its bars to it, and TearDown strips
    // them again so the next test starts with an empty set of command bars.
    static void SetUpTestSuite()
    {
        frame = new TestFrame;
        ASSERT_TRUE(frame->Create(nullptr, "Themes", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 620, 420)));
        frame->InitCommandBars(RUNTIME_CLASS(TestCommandBars));
        frame->Bars()->EnableDocking();
        PumpFor(50);
    }
    static void TearDownTestSuite()
    {
        frame->DestroyWindow();
        frame = nullptr;
        PumpFor(20);
    }
    // Also switches back to theme 1, so a test that selected theme 3 leaves no trace on later
    // tests.
    void TearDown() override
    {
        ReleaseBars();
        CXTPPaintManager::SetTheme(1);
    }

    // Toolbars leave the frame's command bars; popups are closed and released.
    void ReleaseBars()
    {
        // Always removing index 0 until the count is zero never skips entries as the collection
        // shifts down.
        while (frame->Bars()->GetCount() > 0)
            frame->Bars()->Remove(frame->Bars()->GetAt(0));
        for (CXTPPopupBar* pPopup : m_popups) {
            // Tracking is switched off so each popup is closed before InternalRelease drops it.
            pPopup->SetTrackingMode(FALSE);
            pPopup->InternalRelease();
        }
        m_popups.clear();
        PumpFor(10);
    }

    // A toolbar of three buttons with icon 101: hot, checked and disabled.
    CXTPToolBar* MakeBar(XTPBarPosition position, const char* lpszTitle)
    {
        CXTPToolBar* pBar = frame->Bars()->Add(lpszTitle, position);
        // Only the images of this resource are wanted; the buttons LoadToolBar creates are removed
        // on the next lines.
        EXPECT_TRUE(pBar->LoadToolBar(ID_TWO_BUTTONS));  // the images
        CXTPControls* pControls = pBar->GetControls();
        pControls->RemoveAll();
        for (int nId : {ID_PLAIN, ID_CHECKED, ID_DISABLED})
            pControls->Add(xtpControlButton, nId)->SetIconId(101);
        pControls->GetAt(1)->SetChecked(TRUE);
        pControls->GetAt(2)->SetEnabled(FALSE);
        // The bar lays out its controls, and the frame then places the bar. Both must happen
        // before a Picture reads the client size and before control rectangles are probed.
        pBar->OnRecalcLayout();
        frame->RecalcLayout();
        // Button 0 is made hot only after layout, as the last step before the bar is returned.
        pControls->GetAt(0)->OnSetSelected(xtpSelectedByMouse);
        return pBar;
    }

    // A menu: an icon entry (hot), a checked entry, a submenu and a disabled entry.
    CXTPPopupBar* MakeMenu()
    {
        CXTPPopupBar* pPopup = CXTPPopupBar::CreatePopupBar(frame->Bars());
        // Recorded before anything can fail, so TearDown's ReleaseBars closes the popup even when
        // a later ASSERT ends the test early.
        m_popups.push_back(pPopup);
        CXTPControls* pControls = pPopup->GetControls();
        CXTPControl* pIcon = pControls->Add(xtpControlButton, ID_PLAIN);
        pIcon->SetCaption("Icon");
        pIcon->SetIconId(101);
        pControls->Add(xtpControlButton, ID_CHECKED)->SetCaption("Checked");
        auto* pSub = static_cast<CXTPControlPopup*>(pControls->Add(xtpControlPopup, 0));
        pSub->SetCaption("Submenu");
        // The submenu gets one entry of its own, "Inner".
        pSub->GetCommandBar()->GetControls()->Add(xtpControlButton, ID_PLAIN)->SetCaption("Inner");
        pControls->Add(xtpControlButton, ID_DISABLED)->SetCaption("Disabled");
        pControls->GetAt(1)->SetChecked(TRUE);
        pControls->GetAt(3)->SetEnabled(FALSE);
        // Opens the menu at (300, 300), then marks entry 0 hot.
        EXPECT_TRUE(pPopup->Popup(300, 300, nullptr));
        pControls->GetAt(0)->OnSetSelected(xtpSelectedByMouse);
        return pPopup;
    }

    static TestFrame* frame;
    // Per-test list of opened popups; the toolbars instead live in the frame's own command bars.
    std::vector<CXTPPopupBar*> m_popups;
};

TestFrame* ThemeProbes::frame = nullptr;

TEST_F(ThemeProbes, TheDefaultThemeDrawsItsFixedPixels)
{
    CXTPPaintManager* pTheme = CXTPPaintManager::SetTheme(1);
    // Colours come from the theme itself rather than from the system, so the expectations follow
    // whatever palette theme 1 reports.
    const COLORREF face = pTheme->GetColor(COLOR_BTNFACE), light = pTheme->GetColor(COLOR_BTNHIGHLIGHT),
                   dark = pTheme->GetColor(COLOR_BTNSHADOW);

    // Docked at the top: the hot button raised, the checked one a checkerboard in a sunken frame.
    CXTPToolBar* pTop = MakeBar(xtpBarTop, "Top");
    const Picture top(pTop);
    ASSERT_GT(top.cx, 0);
    const CRect rcHot = pTop->GetControl(0)->GetRect();
    // Light at top-left and dark at bottom-right means raised. The coordinates are relative to the
    // bar's client area, as in the picture.
    EXPECT_EQ(light, top.At(rcHot.left, rcHot.top));
    EXPECT_EQ(dark, top.At(rcHot.right - 1, rcHot.bottom - 1));
    const CRect rcChecked = pTop->GetControl(1)->GetRect();
    // Dark on the left and light on the right, four pixels down, shows the checked button's sunken
    // frame.
    EXPECT_EQ(dark, top.At(rcChecked.left, rcChecked.top + 4));
    EXPECT_EQ(light, top.At(rcChecked.right - 1, rcChecked.top + 4));
    // At x = left+1 and left+2, neighbours in row top+1 must alternate face and light. Row top+2
    // at x must equal row top+1 at x+1, for example face, light, face over light, face, light.
    for (int x = rcChecked.left + 1; x < rcChecked.left + 3; x++) {
        const COLORREF a = top.At(x, rcChecked.top + 1), b = top.At(x + 1, rcChecked.top + 1);
        EXPECT_TRUE((a == face && b == light) || (a == light && b == face)) << x;
        EXPECT_EQ(b, top.At(x, rcChecked.top + 2)) << "a one-pixel checkerboard";
    }
    // The disabled icon: colour 16 at the image, colour 20 one pixel down and right, nothing else.
    const CRect rcDisabled = pTop->GetControl(2)->GetRect();
    // The image sits 3 pixels in and is centred for 16 pixels: a 22-high button puts it at top+3.
    // Only left and top of this rectangle are used.
    const CRect rcImage(rcDisabled.left + 3, rcDisabled.top + (rcDisabled.Height() - 16) / 2, 0, 0);
    // 17 by 17 covers the 16-pixel image plus its copy shifted one pixel right and down.
    const CRect rcIcon(rcImage.left, rcImage.top, rcImage.left + 17, rcImage.top + 17);
    EXPECT_GT(top.Count(rcIcon, dark), 0);
    EXPECT_GT(top.Count(rcIcon, light), 0);
    // Every pixel of the area is one of the three colours, so the disabled icon contains nothing
    // else.
    EXPECT_EQ(rcIcon.Width() * rcIcon.Height(),
              top.Count(rcIcon, dark) + top.Count(rcIcon, light) + top.Count(rcIcon, face));
    // Finds the rightmost dark pixel. With the strict > it keeps the first row at that column, and
    // the pixel diagonally below-right of it must be light.
    int nRightmostDark = -1, nRow = -1;
    for (int y = rcIcon.top; y < rcIcon.bottom; y++)
        for (int x = rcIcon.left; x < rcIcon.right; x++)
            if (top.At(x, y) == dark && x > nRightmostDark) {
                nRightmostDark = x;
                nRow = y;
            }
    ASSERT_GE(nRightmostDark, 0);
    EXPECT_EQ(light, top.At(nRightmostDark + 1, nRow + 1)) << "the light copy lies under it, one pixel on";

    // Docked left: the gripper is a raised bar three pixels high across the bar.
    CXTPToolBar* pLeft = MakeBar(xtpBarLeft, "Left");
    const Picture left(pLeft);
    ASSERT_GT(left.cx, 8);
    // Down the middle column, rows 2 to 6 read face, light, face, dark, face: a bar from row 3 to
    // row 5 with a light top and a dark bottom.
    const int xMid = left.cx / 2;
    EXPECT_EQ(face, left.At(xMid, 2));
    EXPECT_EQ(light, left.At(xMid, 3));
    EXPECT_EQ(face, left.At(xMid, 4));
    EXPECT_EQ(dark, left.At(xMid, 5));
    EXPECT_EQ(face, left.At(xMid, 6));

    // Floating: a caption band of colour 2 at least 18 pixels high.
    CXTPToolBar* pFloating = MakeBar(xtpBarFloating, "");
    const Picture floating(pFloating);
    // The band starts at y = 3. With a height of 18, rows 3 to 20 are caption-coloured and row 21
    // is not.
    EXPECT_GE(pFloating->GetCaptionHeight(), 18);
    const COLORREF caption = pTheme->GetColor(COLOR_ACTIVECAPTION);
    EXPECT_EQ(caption, floating.At(4, 3));
    EXPECT_EQ(caption, floating.At(4, 3 + pFloating->GetCaptionHeight() - 1));
    EXPECT_NE(caption, floating.At(4, 3 + pFloating->GetCaptionHeight()));

    // The menu: the hot entry is highlighted right of its icon column, the check mark and the
    // submenu arrow are in the text colour, the disabled text is embossed.
    CXTPPopupBar* pMenu = MakeMenu();
    const Picture menu(pMenu);
    const COLORREF text = pTheme->GetColor(COLOR_BTNTEXT), highlight = pTheme->GetColor(COLOR_HIGHLIGHT);
    const CRect rcIconEntry = pMenu->GetControl(0)->GetRect();
    // The icon column is the larger of 20 and the text height: a text height of 16 gives 20, and
    // 24 gives 24.
    const int nColumn = std::max(16 + 4, pTheme->GetTextHeight());
    EXPECT_EQ(light, menu.At(rcIconEntry.left, rcIconEntry.top)) << "the icon column raised";
    // The highlight begins just past the column: it is present at nColumn+2 and absent at nColumn.
    EXPECT_EQ(highlight, menu.At(rcIconEntry.left + nColumn + 2, rcIconEntry.top + 1));
    EXPECT_NE(highlight, menu.At(rcIconEntry.left + nColumn, rcIconEntry.top + 1));
    const CRect rcCheck = pMenu->GetControl(1)->GetRect();
    // More than six text-coloured pixels inside the checked entry's icon column count as a drawn
    // check mark.
    EXPECT_GT(menu.Count(CRect(rcCheck.left, rcCheck.top, rcCheck.left + nColumn, rcCheck.bottom), text), 6);
    const CRect rcSub = pMenu->GetControl(2)->GetRect();
    const int c = rcSub.top + rcSub.Height() / 2;
    EXPECT_EQ(text, menu.At(rcSub.right - 10, c));
    const CRect rcOff = pMenu->GetControl(3)->GetRect();
    // The disabled caption starts 4 pixels past the column. Both grey and light appear there and
    // no normal text colour does, which is the embossed look.
    const CRect rcOffText(rcOff.left + nColumn + 4, rcOff.top, rcOff.right, rcOff.bottom);
    EXPECT_GT(menu.Count(rcOffText, pTheme->GetColor(COLOR_GRAYTEXT)), 0);
    EXPECT_GT(menu.Count(rcOffText, light), 0);
    EXPECT_EQ(0, menu.Count(rcOffText, text));
}

TEST_F(ThemeProbes, WithoutVisualStylesTheNativeThemeDrawsLikeTheDefaultOne)
{
    // Only faded icons and the menu text colour differ; the probed bars show neither (no button
    // in the plain state, menu text 7 equal to 18 here).
    std::vector<Picture> pictures[2];
    // Pass 0 uses theme 1 and pass 1 uses theme 3. Both add top, left, floating and the menu in
    // the same order, so picture n matches picture n. Pictures are taken before ReleaseBars, while
    // the windows exist.
    for (int i = 0; i < 2; i++) {
        CXTPPaintManager* pTheme = CXTPPaintManager::SetTheme(i == 0 ? 1 : 3);
        for (XTPBarPosition position : {xtpBarTop, xtpBarLeft, xtpBarFloating})
            pictures[i].emplace_back(MakeBar(position, ""));
        pictures[i].emplace_back(MakeMenu());
        ReleaseBars();
        if (i == 1) {
            // These checks show why the pictures can match: icons are faded but have no shadow,
            // and none is drawn in the plain state. The popup text colour index equals
            // COLOR_MENUTEXT, whose colour equals COLOR_BTNTEXT.
            ASSERT_NE(nullptr, dynamic_cast<CXTPNativeTheme*>(pTheme));
            EXPECT_EQ(3, pTheme->GetCurrentTheme());
            EXPECT_TRUE(pTheme->GetIconOptions()[0]) << "faded icons";
            EXPECT_FALSE(pTheme->GetIconOptions()[2]) << "icons with shadow";
            EXPECT_EQ(COLOR_MENUTEXT, static_cast<CXTPNativeTheme*>(pTheme)->m_nPopupTextColor);
            ASSERT_EQ(pTheme->GetColor(COLOR_MENUTEXT), pTheme->GetColor(COLOR_BTNTEXT));
        }
    }
    // Each capture must hold more than 100 pixels. Sizes are compared before the pixels so a size
    // mismatch is reported on its own.
    for (size_t n = 0; n < pictures[0].size(); n++) {
        ASSERT_GT(pictures[0][n].cx * pictures[0][n].cy, 100) << n;
        EXPECT_EQ(pictures[0][n].cx, pictures[1][n].cx) << n;
        EXPECT_EQ(pictures[0][n].cy, pictures[1][n].cy) << n;
        EXPECT_TRUE(pictures[0][n].pixels == pictures[1][n].pixels) << "picture " << n;
    }
}

}  // namespace

namespace {

// A bar of the chosen type and position whose controls keep the rectangles they are given.
class PlacedBar : public TestBar {
public:
    // With layout doing nothing, the rectangles the tests set with SetRect and SetRowRect stay as
    // given.
    void OnRecalcLayout() override {}
};

}  // namespace

TEST_F(ThemeProbes, SeparatorsAreEtchedBandsWhereTheBarKindPutsThem)
{
    CXTPTheme1 theme;
    const COLORREF light = theme.GetColor(COLOR_BTNHIGHLIGHT), dark = theme.GetColor(COLOR_BTNSHADOW);
    auto* pBar = new PlacedBar;
    ASSERT_TRUE(pBar->Create(CWnd::DefaultClassName(), "", WS_CHILD, CRect(0, 0, 120, 100), frame, 1));
    CXTPControl* pControl = pBar->GetControls()->Add(xtpControlButton, ID_PLAIN);
    // The row spans (10,20)-(90,50) and the control (40,30)-(60,45). In the top case, the band x
    // 36 to 37 lies four pixels left of the control and covers the row's full height.
    const CRect rcRow(10, 20, 90, 50), rcControl(40, 30, 60, 45);
    const struct {
        int type;
        XTPBarPosition position;
        BOOL wrap;
        CRect band;
    } cases[] = {
        {xtpBarTypePopup, xtpBarPopup, FALSE, CRect(14, 25, 120 - 14, 27)},
        {xtpBarTypeNormal, xtpBarLeft, FALSE, CRect(10, 26, 90, 28)},
        {xtpBarTypeNormal, xtpBarRight, TRUE, CRect(92, 24, 94, 50)},
        {xtpBarTypeNormal, xtpBarTop, FALSE, CRect(36, 20, 38, 50)},
        {xtpBarTypeNormal, xtpBarBottom, TRUE, CRect(14, 16, 90, 18)},
    };
    // Each case takes a type, position and wrap flag. The band's top-left pixel must be dark and
    // its bottom-right light, while the pixel left of the band and the one just below it stay
    // white.
    for (const auto& c : cases) {
        pBar->SetBarType(c.type);
        pBar->SetBarPosition(c.position);
        pControl->SetRect(rcControl);
        pControl->SetRowRect(rcRow);
        pControl->SetWrap(c.wrap);
        DibCanvas canvas(120, 100);
        // The FALSE call measures only: it returns (0, 8) and must leave the canvas white, while
        // drawing returns (0, 0).
        EXPECT_EQ(CSize(0, 8), theme.DrawSeparator(&canvas.dc, pBar, pControl, FALSE)) << "measuring only";
        EXPECT_EQ(RGB(255, 255, 255), canvas.dc.GetPixel(c.band.left, c.band.top));
        EXPECT_EQ(CSize(0, 0), theme.DrawSeparator(&canvas.dc, pBar, pControl, TRUE));
        EXPECT_EQ(dark, canvas.dc.GetPixel(c.band.left, c.band.top)) << c.type << " " << c.position;
        EXPECT_EQ(light, canvas.dc.GetPixel(c.band.right - 1, c.band.bottom - 1)) << c.type << " " << c.position;
        EXPECT_EQ(RGB(255, 255, 255), canvas.dc.GetPixel(c.band.left - 1, c.band.top)) << c.type << " " << c.position;
        EXPECT_EQ(RGB(255, 255, 255), canvas.dc.GetPixel(c.band.left, c.band.bottom)) << c.type << " " << c.position;
    }
    // This bar was never added to the frame's command bars, so TearDown won't release it.
    pBar->InternalRelease();
}

TEST_F(ThemeProbes, AHotSplitButtonRaisesItsMainPartAndItsArrowApart)
{
    CXTPTheme1 theme;
    const COLORREF light = theme.GetColor(COLOR_BTNHIGHLIGHT), dark = theme.GetColor(COLOR_BTNSHADOW);
    auto* pBar = new PlacedBar;
    ASSERT_TRUE(pBar->Create(CWnd::DefaultClassName(), "", WS_CHILD, CRect(0, 0, 60, 30), frame, 1));
    pBar->SetBarPosition(xtpBarTop);
    CXTPControl* pSplit = pBar->GetControls()->Add(xtpControlSplitButtonPopup, ID_PLAIN);
    // A 40 by 22 button: the main part ends at x = 27 (right-13), and the arrow part spans x = 28
    // to 39.
    const CRect rc(0, 0, 40, 22);
    pSplit->SetRect(rc);
    const struct {
        int selected;
        BOOL arrowRaised;
    } cases[] = {{xtpNotSelected, FALSE}, {xtpSelectedByMouse, TRUE}};
    for (const auto& c : cases) {
        pSplit->OnSetSelected(c.selected);
        DibCanvas canvas(60, 30);
        theme.DrawSplitButtonFrame(&canvas.dc, pSplit, rc);
        // A nonzero selection means hot. Only then is the main part's bottom edge dark; otherwise
        // the canvas stays white there.
        const COLORREF main = c.selected ? dark : RGB(255, 255, 255);
        EXPECT_EQ(main, canvas.dc.GetPixel(rc.right - 13, rc.bottom - 1)) << "the main part ends 12 pixels early";
        EXPECT_EQ(c.arrowRaised ? light : RGB(255, 255, 255), canvas.dc.GetPixel(rc.right - 12, rc.top + 1));
        EXPECT_EQ(c.arrowRaised ? dark : RGB(255, 255, 255), canvas.dc.GetPixel(rc.right - 1, rc.bottom - 1));
        const int m = (rc.top + rc.bottom) / 2;
        // The arrow at x = 33, mid-height, is in the text colour whether or not the button is hot.
        EXPECT_EQ(theme.GetColor(COLOR_BTNTEXT), canvas.dc.GetPixel(rc.right - 7, m)) << "the arrow in the text colour";
    }
    pBar->InternalRelease();
}

TEST_F(ThemeProbes, AButtonsStyleShowsItsImageItsCaptionOrBothSideBySide)
{
    CXTPPaintManager* pTheme = CXTPPaintManager::SetTheme(1);
    // The test expects icon 101 to contain this green, so its presence marks a drawn image.
    const COLORREF text = pTheme->GetColor(COLOR_BTNTEXT), image = RGB(60, 160, 60);
    CXTPToolBar* pBar = MakeBar(xtpBarTop, "Styles");
    CXTPControl* pButton = pBar->GetControl(0);
    pButton->SetCaption("Build");
    // Cleared so the button is drawn in its plain state for each style.
    pButton->OnSetSelected(xtpNotSelected);
    const struct {
        const char* name;
        int style;
        BOOL image, caption;
    } cases[] = {
        {"default", 0, TRUE, FALSE},
        {"image only", 2, TRUE, FALSE},
        {"text only", 1, FALSE, TRUE},
        {"image and text", 3, TRUE, TRUE},
    };
    int nTextOnlyWidth = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pButton->SetCustomStyle(c.style);
        pBar->OnRecalcLayout();
        frame->RecalcLayout();
        const Picture picture(pBar);
        const CRect rc = pButton->GetRect();
        EXPECT_EQ(c.image, picture.Count(rc, image) > 0);
        // The first button-width-minus-one columns belong to the image. The caption must appear to
        // their right and never inside them.
        const int nLead = c.image ? pBar->GetButtonSize().cx - 1 : 0;
        EXPECT_EQ(c.caption, picture.Count(CRect(rc.left + nLead, rc.top, rc.right, rc.bottom), text) > 0);
        if (c.image)
            EXPECT_EQ(0, picture.Count(CRect(rc.left, rc.top, rc.left + nLead, rc.bottom), text)) << "beside, not on";
        // The text-only case runs before the image-and-text case, so nTextOnlyWidth is set by the
        // time it is used. With a button width of 23 and a text-only width of 40, the combined
        // button is 59.
        if (!c.caption)
            EXPECT_EQ(pBar->GetButtonSize().cx, rc.Width());
        else if (!c.image)
            nTextOnlyWidth = rc.Width();
        else
            EXPECT_EQ(nTextOnlyWidth - 4 + pBar->GetButtonSize().cx, rc.Width()) << "the button's width before it";
    }
}

TEST_F(ThemeProbes, EditAndComboFieldsMeasureTheirLabelsAndDrawSunkenFieldsWithTheButton)
{
    CXTPTheme1 theme;
    auto* pBar = new PlacedBar;
    ASSERT_TRUE(pBar->Create(CWnd::DefaultClassName(), "", WS_CHILD, CRect(0, 0, 300, 40), frame, 1));
    auto* pEdit = static_cast<CXTPControlEdit*>(pBar->GetControls()->Add(xtpControlEdit, ID_PLAIN));
    auto* pCombo = static_cast<CXTPControlComboBox*>(pBar->GetControls()->Add(xtpControlComboBox, ID_PLAIN));
    pEdit->SetCaption("&Find");
    pCombo->SetCaption("&Find");
    DibCanvas canvas(300, 40);

    // Measuring: one height; the label only in popups (caption + row height + 9, added to the
    // field) or where an edit shows it (caption + 5, inside the field's width).
    pBar->SetBarType(xtpBarTypeNormal);
    pEdit->ShowLabel(FALSE);
    // Measuring on a toolbar gives the edit's own width and leaves the label width at 0 while the
    // label is hidden.
    const CSize szPlain = theme.DrawControlEdit(&canvas.dc, pEdit, FALSE);
    EXPECT_EQ(pEdit->GetWidth(), szPlain.cx);
    EXPECT_GT(szPlain.cy, 8);
    EXPECT_EQ(0, pEdit->GetLabelWidth());
    pEdit->ShowLabel(TRUE);
    EXPECT_EQ(szPlain, theme.DrawControlEdit(&canvas.dc, pEdit, FALSE));
    // Showing the label keeps the size but sets the label width to the caption plus 5.
    const int nCaptionAndFive = pEdit->GetLabelWidth();
    EXPECT_GT(nCaptionAndFive, 5);
    EXPECT_EQ(szPlain, theme.DrawControlComboBox(&canvas.dc, pCombo, FALSE));
    EXPECT_EQ(0, pCombo->GetLabelWidth());
    pBar->SetBarType(xtpBarTypePopup);
    const int nRow = std::max(16 + 4, theme.GetTextHeight());
    const CSize szPopup = theme.DrawControlEdit(&canvas.dc, pEdit, FALSE);
    // In a popup the label becomes caption + row + 9: a caption of 25 gives 30 on the toolbar and
    // 25 + 20 + 9 = 54 here, added to the field's width.
    EXPECT_EQ(nCaptionAndFive - 5 + nRow + 9, pEdit->GetLabelWidth());
    EXPECT_EQ(CSize(pEdit->GetLabelWidth() + pEdit->GetWidth(), szPlain.cy), szPopup);

    // Drawing a combo without a field on a toolbar: a sunken field of colour 5 and the button
    // one pixel wider to the left, inside the frame.
    pBar->SetBarType(xtpBarTypeNormal);
    theme.DrawControlComboBox(&canvas.dc, pCombo, FALSE);
    const CRect rc(10, 5, 110, 5 + szPlain.cy);
    pCombo->SetRect(rc);
    theme.DrawControlComboBox(&canvas.dc, pCombo, TRUE);
    // The left edge of the drop-down button. The field is the window colour three pixels left of
    // it and the face colour one pixel left, inside a frame that is dark at top-left and light at
    // bottom-right.
    const int nButton = rc.right - pCombo->GetDropDownWidth();
    EXPECT_EQ(theme.GetColor(COLOR_BTNSHADOW), canvas.dc.GetPixel(rc.left, rc.top));
    EXPECT_EQ(theme.GetColor(COLOR_BTNHIGHLIGHT), canvas.dc.GetPixel(rc.right - 1, rc.bottom - 1));
    EXPECT_EQ(theme.GetColor(COLOR_WINDOW), canvas.dc.GetPixel(nButton - 3, rc.top + 3));
    EXPECT_EQ(theme.GetColor(COLOR_BTNFACE), canvas.dc.GetPixel(nButton - 1, rc.top + 3));
    pBar->InternalRelease();
}
