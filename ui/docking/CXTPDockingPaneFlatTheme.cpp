// The flat family of docking themes: flat, grippered, lined and toolbar.
#include "CXTPDockingPaneFlatTheme.h"

#include <algorithm>

#include "CXTPDrawHelpers.h"
#include "CXTPEmptyRect.h"
#include "CXTPFontDC.h"
#include "CXTPTabColorSet.h"
#include "CXTPTabManager.h"
#include "CXTPTabPaintManager.h"

namespace {

// Packs the major version into the high word and the minor into the low word, e.g. 6.1 becomes
// 0x00060001, so versions compare as plain integers; a failed query returns 0.
DWORD SystemWindowsVersion()
{
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!::GetVersionExA(&info))
        return 0;
    return (info.dwMajorVersion << 16) | info.dwMinorVersion;
}

// Visual-style parts.
enum { TP_BUTTON = 1, RP_BACKGROUND = 0 };

}  // namespace

// Starts as the system query above; being a function pointer, it can be replaced to change what
// RefreshMetrics sees.
DWORD (*CXTPDockingPaneFlatTheme::s_pfnWindowsVersion)() = SystemWindowsVersion;

// ---- Flat (1) -----------------------------------------------------------------------------

CXTPDockingPaneFlatTheme::CXTPDockingPaneFlatTheme() : CXTPDockingPaneFlatTheme(DeferMetrics())
{
    // The public constructor delegates to the DeferMetrics overload so that colors and tab
    // appearances are in place before metrics are computed here.
    RefreshMetrics();
}

// Sets up state without computing metrics, so a caller of this overload runs RefreshMetrics
// itself, as the default constructor does.
CXTPDockingPaneFlatTheme::CXTPDockingPaneFlatTheme(DeferMetrics)
{
    m_clrNormalCaption.clrLight.SetCustomValue(static_cast<COLORREF>(-1));
    m_clrNormalCaption.clrDark.SetCustomValue(static_cast<COLORREF>(-1));
    m_clrActiveCaption.clrLight.SetCustomValue(static_cast<COLORREF>(-1));
    m_clrActiveCaption.clrDark.SetCustomValue(static_cast<COLORREF>(-1));
    // Panels are drawn boxed and tabs raised; derived themes overwrite these in their own
    // constructors, which run after this one.
    m_pPanelPaintManager->SetAppearance(xtpTabAppearanceBoxed);
    m_pTabPaintManager->SetAppearance(xtpTabAppearanceRaised);
}

void CXTPDockingPaneFlatTheme::RefreshMetrics()
{
    // Base metrics come first so the caption colors set below are not overwritten.
    CXTPDockingPaneDefaultTheme::RefreshMetrics();
    m_clrActiveCaption.SetStandardValue(GetColor(COLOR_ACTIVECAPTION), GetColor(COLOR_GRADIENTACTIVECAPTION));
    // The inactive dark end is read straight from the system, while the other ends go through
    // GetColor.
    m_clrNormalCaption.SetStandardValue(GetColor(COLOR_INACTIVECAPTION), ::GetSysColor(COLOR_GRADIENTINACTIVECAPTION));
    m_clrNormalCaptionText = GetColor(COLOR_INACTIVECAPTIONTEXT);
    // Systems up to 4.0 have no caption gradients.
    if (s_pfnWindowsVersion() <= MAKELONG(0, 4)) {
        m_clrActiveCaption.SetStandardColor(GetColor(COLOR_ACTIVECAPTION));
        m_clrNormalCaption.SetStandardColor(GetColor(COLOR_INACTIVECAPTION));
    }
}

void CXTPDockingPaneFlatTheme::DrawCaption(CDC* pDC, CXTPDockingPaneCaptionHost* pPane, CRect rc)
{
    // With rc.top 0, margin top 2 and title height 18, the caption covers rows 2 to 18 (bottom
    // 19); the fill below runs to bottom 21, covering the margin and two rows beneath.
    const CRect rcCaption(rc.left, rc.top + m_rcCaptionMargin.top, rc.right, rc.top + m_nTitleHeight + 1);
    pDC->FillSolidRect(CRect(rc.left, rc.top, rc.right, rcCaption.bottom + 2), GetColor(51));
    DrawCaptionPart(pDC, pPane, rcCaption, pPane->GetCaptionTitle(), IsCaptionHighlighted(pPane));
}

void CXTPDockingPaneFlatTheme::DrawFloatingFrame(CDC* pDC, CXTPDockingPaneCaptionHost* pFrame, CRect rc)
{
    DrawFrameRings(pDC, rc, GetColor(COLOR_BTNFACE));
    // The band is the title height plus 2; deflating 2 from top and bottom leaves the caption part
    // 2 rows shorter than the title height.
    CRect rcBand(rc.left, rc.top, rc.right, rc.top + m_nTitleHeight + 2);
    pDC->FillSolidRect(rcBand, GetColor(COLOR_BTNFACE));
    rcBand.DeflateRect(1, 2, 1, 2);
    DrawCaptionPart(pDC, pFrame, rcBand, pFrame->GetCaptionTitle(), IsCaptionHighlighted(pFrame));
}

void CXTPDockingPaneFlatTheme::DrawCaptionPart(CDC* pDC, CXTPDockingPaneCaptionHost* pPane, CRect rc,
                                               const CString& strTitle, BOOL bActive)
{
    // The glyph color depends only on the active state, so in gradient mode inactive glyphs and
    // inactive text can differ.
    const COLORREF clrGlyph = GetColor(bActive ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    COLORREF clrText;
    if (m_bGradientCaption) {
        XTPDrawHelpers()->GradientFill(pDC, rc, bActive ? m_clrActiveCaption : m_clrNormalCaption, TRUE);
        clrText = bActive ? GetColor(COLOR_HIGHLIGHTTEXT) : m_clrNormalCaptionText;
    } else {
        if (bActive) {
            pDC->FillSolidRect(rc, GetColor(COLOR_ACTIVECAPTION));
        } else {
            // An outline with its corners left out.
            Line(pDC, rc.left + 1, rc.top, rc.right - 1, rc.top, 52);
            Line(pDC, rc.left, rc.top + 1, rc.left, rc.bottom - 1, 52);
            Line(pDC, rc.left + 1, rc.bottom - 1, rc.right - 1, rc.bottom - 1, 52);
            Line(pDC, rc.right - 1, rc.top + 1, rc.right - 1, rc.bottom - 1, 52);
        }
        clrText = GetColor(bActive ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    }
    // Trimming 2 pixels keeps buttons off the right edge; whatever right edge rcButtons has after
    // DrawCaptionButtons bounds the title.
    CRect rcButtons = rc;
    rcButtons.right -= 2;
    DrawCaptionButtons(pDC, pPane->GetCaptionButtons(), rcButtons, clrGlyph, 14, 2);
    DrawTitle(pDC, strTitle, CRect(rc.left + 4, rc.top + 1, rcButtons.right, rc.bottom), clrText);
}

void CXTPDockingPaneFlatTheme::DrawCaptionButton(CDC* pDC, CXTPDockingPaneCaptionButton* pButton, COLORREF clrGlyph)
{
    CRect rc = pButton->GetRect();
    // Pressed buttons get a sunken edge and the glyph shifts one pixel down and right; hovered
    // buttons get a raised edge; others get no edge.
    if (pButton->IsPressed()) {
        pDC->Draw3dRect(rc, GetColor(COLOR_BTNTEXT), GetColor(COLOR_BTNHIGHLIGHT));
        rc.OffsetRect(1, 1);
    } else if (pButton->IsSelected()) {
        pDC->Draw3dRect(rc, GetColor(COLOR_BTNHIGHLIGHT), GetColor(COLOR_BTNTEXT));
    }
    DrawGlyph(pDC, pButton, rc, clrGlyph);
}

// ---- Grippered (2) --------------------------------------------------------------------------

// Drawn as the flat theme, but its tabs keep the default theme's look.
CXTPDockingPaneGripperedTheme::CXTPDockingPaneGripperedTheme()
{
    m_pPanelPaintManager->SetAppearance(xtpTabAppearanceClassic);
    m_pTabPaintManager->SetAppearance(xtpTabAppearanceClassic);
}

// The active flag is ignored, so active and inactive captions look the same.
void CXTPDockingPaneGripperedTheme::DrawCaptionPart(CDC* pDC, CXTPDockingPaneCaptionHost* pPane, CRect rc,
                                                    const CString& strTitle, BOOL /*bActive*/)
{
    CRect rcButtons = rc;
    // Buttons are drawn first so the title and grips can stop at the edge rcButtons holds
    // afterward.
    DrawCaptionButtons(pDC, pPane->GetCaptionButtons(), rcButtons, GetColor(COLOR_BTNTEXT), 14, 2);
    const CRect rcTitle(rc.left + 4, rc.top + 1, rcButtons.right, rc.bottom);
    DrawTitle(pDC, strTitle, rcTitle, GetColor(COLOR_BTNTEXT));
    // Grips start 8 pixels past the title's right end, or at the text indent when the title is
    // empty; no room means no grips.
    const int x = strTitle.IsEmpty() ? rc.left + 4 : GetTitleRight(pDC, strTitle, rcTitle) + 8;
    const int nEnd = rcButtons.right - 2;
    if (nEnd <= x)
        return;
    // Two raised bars 3 rows high sit around the center; with cy 10 they span rows 7 to 9 and 11
    // to 13, leaving row 10 between them.
    const int cy = (rc.top + rc.bottom) / 2;
    pDC->Draw3dRect(x, cy - 3, nEnd - x, 3, GetColor(COLOR_BTNHIGHLIGHT), GetColor(COLOR_BTNSHADOW));
    pDC->Draw3dRect(x, cy + 1, nEnd - x, 3, GetColor(COLOR_BTNHIGHLIGHT), GetColor(COLOR_BTNSHADOW));
}

// ---- Lined (3) ------------------------------------------------------------------------------

CXTPDockingPaneLinedTheme::CXTPDockingPaneLinedTheme()
{
    m_pPanelPaintManager->SetAppearance(xtpTabAppearanceBoxed);
    m_pTabPaintManager->SetAppearance(xtpTabAppearanceStacked);
    m_pTabPaintManager->SetPosition(xtpTabPositionTop);
    // RefreshMetrics runs again so metrics reflect the tab and margin settings made here.
    m_nTextMargin = 2;
    RefreshMetrics();
}

void CXTPDockingPaneLinedTheme::DrawPane(CDC* pDC, CXTPDockingPaneCaptionHost* pPane, CRect rc)
{
    // Keeps the full rectangle for the corner pixels, since AdjustCaptionRect shrinks rc.
    const CRect rcPane = rc;
    pDC->FillSolidRect(rc, GetColor(IsCaptionHighlighted(pPane) ? 31 : 30));
    pDC->SetBkMode(TRANSPARENT);
    const BOOL bCaption = pPane->IsCaptionVisible() && m_bShowCaption;
    if (bCaption) {
        Line(pDC, rc.left, rc.top, rc.right, rc.top, 51);
        DrawCaption(pDC, pPane, rc);
    }
    AdjustCaptionRect(pPane, rc);
    // Without tabs, a frame is drawn one pixel outside the content area, matching the extra pixel
    // AdjustCaptionRect removes in that case.
    if (pPane->IsTabsVisible() && pPane->GetTabManager()) {
        m_pTabPaintManager->DrawTabControl(pPane->GetTabManager(), pDC, rc);
    } else if (m_pTabPaintManager->m_nFrameStyle != xtpTabFrameNone) {
        CRect rcFrame = rc;
        rcFrame.InflateRect(1, 1);
        const COLORREF clr = m_pTabPaintManager->GetColorSet()->m_clrFrameBorder;
        pDC->Draw3dRect(rcFrame, clr, clr);
    }
    // Corner pixels are painted last so they sit over the fill, caption line and frame.
    Pixel(pDC, rcPane.left, rcPane.top, 51);
    Pixel(pDC, rcPane.right - 1, rcPane.top, 51);
    Pixel(pDC, rcPane.left, rcPane.bottom - 1, 51);
    Pixel(pDC, rcPane.right - 1, rcPane.bottom - 1, 51);
}

void CXTPDockingPaneLinedTheme::AdjustCaptionRect(CXTPDockingPaneCaptionHost* pPane, CRect& rc)
{
    CXTPDockingPaneFlatTheme::AdjustCaptionRect(pPane, rc);
    // Content keeps 3 pixels from the sides and bottom; when no caption is shown, 3 more come off
    // the top so all four sides match.
    rc.DeflateRect(3, 0, 3, 3);
    if (!(pPane->IsCaptionVisible() && m_bShowCaption))
        rc.top += 3;
    if (!pPane->IsTabsVisible() && m_pTabPaintManager->m_nFrameStyle != xtpTabFrameNone)
        rc.DeflateRect(1, 1);
}

void CXTPDockingPaneLinedTheme::DrawTitleAndGrips(CDC* pDC, const CString& strTitle, CRect rc, BOOL bActive)
{
    const CRect rcTitle(rc.left + 4, rc.top + 1, rc.right, rc.bottom);
    DrawTitle(pDC, strTitle, rcTitle, GetColor(COLOR_BTNTEXT));
    // Grips start 14 pixels past the title, or at the text indent when the title is empty, and
    // stop 4 pixels short of the right edge.
    const int x = strTitle.IsEmpty() ? rc.left + 4 : GetTitleRight(pDC, strTitle, rcTitle) + 14;
    const int nEnd = rc.right - 4;
    if (nEnd <= x)
        return;
    const int cy = (rc.top + rc.bottom) / 2;
    // Four one-pixel lines every other row; with cy 10 they fall on rows 7, 9, 11 and 13.
    for (int dy : {-3, -1, 1, 3})
        Line(pDC, x, cy + dy, nEnd, cy + dy, bActive ? COLOR_BTNTEXT : 38);
}

void CXTPDockingPaneLinedTheme::DrawCaption(CDC* pDC, CXTPDockingPaneCaptionHost* pPane, CRect rc)
{
    // The band starts 2 rows down and stops one pixel short of the right edge; the title and grips
    // then end where rcButtons ends.
    CRect rcCaption(rc.left, rc.top + 2, rc.right - 1, rc.top + m_nTitleHeight + 3);
    CRect rcButtons = rcCaption;
    DrawCaptionButtons(pDC, pPane->GetCaptionButtons(), rcButtons, 0, 16, 0);
    rcCaption.right = rcButtons.right;
    DrawTitleAndGrips(pDC, pPane->GetCaptionTitle(), rcCaption, IsCaptionHighlighted(pPane));
}

void CXTPDockingPaneLinedTheme::DrawFloatingFrame(CDC* pDC, CXTPDockingPaneCaptionHost* pFrame, CRect rc)
{
    const BOOL bActive = IsCaptionHighlighted(pFrame);
    // Uses the same color pair as DrawPane, so floating and docked lined panes match.
    const COLORREF clrFrame = GetColor(bActive ? 31 : 30);
    DrawFrameRings(pDC, rc, clrFrame);
    CRect rcBand(rc.left, rc.top, rc.right, rc.top + m_nTitleHeight + 3);
    pDC->FillSolidRect(rcBand, clrFrame);
    CRect rcButtons = rcBand;
    DrawCaptionButtons(pDC, pFrame->GetCaptionButtons(), rcButtons, GetColor(COLOR_BTNTEXT), 16, 0);
    rcBand.right = rcButtons.right;
    DrawTitleAndGrips(pDC, pFrame->GetCaptionTitle(), rcBand, bActive);
}

void CXTPDockingPaneLinedTheme::DrawCaptionButton(CDC* pDC, CXTPDockingPaneCaptionButton* pButton, COLORREF clrGlyph)
{
    // Pressed and hovered states draw a rectangle and replace the passed glyph color; otherwise
    // the passed color is used unchanged.
    const CRect rc = pButton->GetRect();
    if (pButton->IsPressed()) {
        Rectangle(pDC, rc, 33, 32);
        clrGlyph = GetColor(47);
    } else if (pButton->IsSelected()) {
        Rectangle(pDC, rc, 31, 32);
        clrGlyph = GetColor(45);
    }
    DrawGlyph(pDC, pButton, rc, clrGlyph);
}

// ---- Toolbar (9) ------------------------------------------------------------------------------

CXTPDockingPaneToolbarTheme::CXTPDockingPaneToolbarTheme()
{
    m_nTextMargin = 9;
    m_rcCaptionMargin = CRect(0, 0, 0, 0);
    m_bBoldCaption = FALSE;
    RefreshMetrics();
}

CXTPDockingPaneToolbarTheme::~CXTPDockingPaneToolbarTheme()
{
    // Releases both theme handles opened in RefreshMetrics.
    m_themeRebar.CloseThemeData();
    m_themeToolbar.CloseThemeData();
}

void CXTPDockingPaneToolbarTheme::RefreshMetrics()
{
    RefreshBaseMetrics();
    // Theme data is opened again on each refresh, and the two flags follow whether each handle is
    // ready.
    m_themeRebar.OpenThemeData(nullptr, L"REBAR");
    m_themeToolbar.OpenThemeData(nullptr, L"TOOLBAR");
    m_bRebarThemed = m_themeRebar.IsAppThemeReady();
    m_bToolbarThemed = m_themeToolbar.IsAppThemeReady();
    // With a themed rebar both managers go classic with native colors and hot tracking; otherwise
    // they take the flat theme's boxed and raised look with hot tracking off.
    for (CXTPTabPaintManager* pTabs : {m_pPanelPaintManager, m_pTabPaintManager}) {
        if (m_bRebarThemed) {
            pTabs->SetAppearance(xtpTabAppearanceClassic);
            pTabs->SetColor(xtpTabColorNative);
        } else {
            pTabs->SetAppearance(pTabs == m_pPanelPaintManager ? xtpTabAppearanceBoxed : xtpTabAppearanceRaised);
        }
        pTabs->m_bHotTracking = m_bRebarThemed;
    }
}

void CXTPDockingPaneToolbarTheme::DrawCaptionPart(CDC* pDC, CXTPDockingPaneCaptionHost* pPane, CRect rc,
                                                  const CString& strTitle, BOOL /*bActive*/)
{
    // Without a rebar theme nothing is painted behind the caption here.
    if (m_bRebarThemed) {
        // The band's background runs on across the frame: it is drawn over the reference
        // window's outer rectangle mapped into the caption window.
        HWND hCaption = pPane->GetCaptionWindow();
        HWND hReference = pPane->GetReferenceWindow();
        CRect rcBackground = rc;
        // If either window handle is missing, the background is just the caption rectangle.
        if (hCaption && hReference) {
            const CRect rcRefWindow = CXTPWindowRect(hReference), rcCapWindow = CXTPWindowRect(hCaption);
            // The reference window's client rectangle, mapped into caption coordinates, is grown
            // on each side by how far the caption window's outer edge lies inside the reference
            // window's; e.g. reference left 100 and caption left 104 add 4 on the left. Painting
            // is clipped to rc.
            rcBackground = CXTPClientRect(hReference);
            ::MapWindowPoints(hReference, hCaption, reinterpret_cast<POINT*>(&rcBackground), 2);
            rcBackground.InflateRect(rcCapWindow.left - rcRefWindow.left, rcCapWindow.top - rcRefWindow.top,
                                     rcRefWindow.right - rcCapWindow.right, rcRefWindow.bottom - rcCapWindow.bottom);
        }
        m_themeRebar.DrawThemeBackground(*pDC, RP_BACKGROUND, 0, rcBackground, rc);
    }
    CRect rcButtons = rc;
    DrawCaptionButtons(pDC, pPane->GetCaptionButtons(), rcButtons, GetColor(COLOR_BTNTEXT), 16, 2);
    DrawTitle(pDC, strTitle, CRect(rc.left + 4, rc.top + 1, rcButtons.right, rc.bottom), GetColor(COLOR_BTNTEXT));
}

void CXTPDockingPaneToolbarTheme::DrawCaptionButton(CDC* pDC, CXTPDockingPaneCaptionButton* pButton,
                                                    COLORREF clrGlyph)
{
    // Without a toolbar theme, buttons are drawn the grippered way.
    if (!m_bToolbarThemed) {
        CXTPDockingPaneGripperedTheme::DrawCaptionButton(pDC, pButton, clrGlyph);
        return;
    }
    const CRect rc = pButton->GetRect();
    // Pressed and hovered use different theme states; a normal button gets no background, only its
    // glyph.
    if (pButton->IsPressed())
        m_themeToolbar.DrawThemeBackground(*pDC, TP_BUTTON, 3, rc, nullptr);
    else if (pButton->IsSelected())
        m_themeToolbar.DrawThemeBackground(*pDC, TP_BUTTON, 2, rc, nullptr);
    DrawGlyph(pDC, pButton, rc, clrGlyph);
}
