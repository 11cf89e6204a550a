// The docking painter's base: colours, caption font and heights, caption buttons, the
// container background, the theme factory; and the default theme.
#include "CXTPDockingPanePaintManager.h"

#include <algorithm>
#include <cstring>

#include "CXTPBufferDC.h"
#include "CXTPColorManager.h"
#include "CXTPDockingPaneFlatTheme.h"
#include "CXTPDockingPaneGradientTheme.h"
#include "CXTPDockingPaneNativeTheme.h"
#include "CXTPDockingPaneShadedTheme.h"
#include "CXTPEmptyRect.h"
#include "CXTPFontDC.h"
#include "CXTPTabManager.h"
#include "CXTSystemData.h"
#include "CXTPTabPaintManager.h"

// Both tab painters must exist before RefreshBaseMetrics runs, because it refreshes them and
// measures the tab font. The first one, for tab groups, sizes tabs to fit and puts them at the
// bottom.
CXTPDockingPanePaintManager::CXTPDockingPanePaintManager()
{
    m_pTabPaintManager = new CXTPTabPaintManager();
    m_pTabPaintManager->SetLayout(xtpTabLayoutSizeToFit);
    m_pTabPaintManager->SetPosition(xtpTabPositionBottom);
    m_pTabPaintManager->m_nFrameStyle = xtpTabFrameSingleLine;

    // The auto-hide panel paints its own background.
    m_pPanelPaintManager = new CXTPTabPaintManager();
    m_pPanelPaintManager->SetLayout(xtpTabLayoutCompressed);
    m_pPanelPaintManager->m_nFrameStyle = xtpTabFrameNone;
    m_pPanelPaintManager->m_bInvertGradient = TRUE;
    m_pPanelPaintManager->m_bFillBackground = FALSE;

    RefreshBaseMetrics();
}

CXTPDockingPanePaintManager::~CXTPDockingPanePaintManager()
{
    // The tab painters are released rather than deleted.
    m_pTabPaintManager->InternalRelease();
    m_pPanelPaintManager->InternalRelease();
}

// Any number outside the listed cases yields the default theme. m_nTheme still records the number
// asked for, so CreateTheme(99) gives a default theme whose m_nTheme is 99. The caller owns the
// returned object.
CXTPDockingPanePaintManager* CXTPDockingPanePaintManager::CreateTheme(int nTheme)
{
    CXTPDockingPanePaintManager* pTheme;
    switch (nTheme) {
    case xtpPaneThemeFlat: pTheme = new CXTPDockingPaneFlatTheme(); break;
    case xtpPaneThemeGrippered: pTheme = new CXTPDockingPaneGripperedTheme(); break;
    case xtpPaneThemeLined: pTheme = new CXTPDockingPaneLinedTheme(); break;
    case xtpPaneThemeGradient: pTheme = new CXTPDockingPaneGradientTheme(); break;
    case xtpPaneThemeNative: pTheme = new CXTPDockingPaneNativeTheme(); break;
    case xtpPaneThemeShaded: pTheme = new CXTPDockingPaneShadedTheme(); break;
    case xtpPaneThemeBoldGradient: pTheme = new CXTPDockingPaneBoldGradientTheme(); break;
    case xtpPaneThemeToolbar: pTheme = new CXTPDockingPaneToolbarTheme(); break;
    default: pTheme = new CXTPDockingPaneDefaultTheme(); break;
    }
    pTheme->m_nTheme = nTheme;
    return pTheme;
}

COLORREF CXTPDockingPanePaintManager::GetColor(int nIndex) const
{
    // Indexes 0 to 57 read the colour table. Any other value is taken as a COLORREF itself, so
    // callers may pass a raw colour where an index is expected.
    return nIndex >= 0 && nIndex < 58 ? m_arrColor[nIndex] : static_cast<COLORREF>(nIndex);
}

void CXTPDockingPanePaintManager::SetColors(int nCount, const int* pIndexes, const COLORREF* pValues)
{
    // Entries whose index falls outside 0 to 57 are skipped without notice. Both arrays must hold
    // nCount entries, and a count of zero or less changes nothing.
    for (int i = 0; i < nCount; ++i) {
        if (pIndexes[i] >= 0 && pIndexes[i] < 58)
            m_arrColor[pIndexes[i]] = pValues[i];
    }
}

int CXTPDockingPanePaintManager::GetCurrentSystemTheme() const
{
    // Mode 5 defers to the colour manager and yields 0 when its luna colours are disabled. Mode 4
    // asks for the window theme's scheme, and every other mode is returned unchanged.
    if (m_nSchemeMode == 5)
        return GetColorManager()->IsLunaColorsDisabled() ? 0 : GetColorManager()->GetCurrentSystemTheme();
    if (m_nSchemeMode == 4)
        return CXTPColorManager::GetWinThemeColorScheme();
    return m_nSchemeMode;
}

void CXTPDockingPanePaintManager::SetCaptionFont(const LOGFONTA* pLogFont, BOOL bUseSystemFont)
{
    m_bUseSystemFont = bUseSystemFont;
    m_fntTitle.DeleteObject();
    m_fntTitle.CreateFontIndirect(pLogFont);
    HWND hDesktop = ::GetDesktopWindow();
    // A space is measured on a desktop DC to find the font's height. The previous font is selected
    // back before the DC is released.
    HDC hdc = ::GetDC(hDesktop);
    HGDIOBJ hOld = ::SelectObject(hdc, m_fntTitle);
    SIZE size = {};
    ::GetTextExtentPoint32A(hdc, " ", 1, &size);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(hDesktop, hdc);
    // Small fonts are padded up to 13 pixels. For example, with a 16-pixel space and a text margin
    // of 4, the title height is 20.
    m_nTitleHeight = m_nTextMargin + std::max(13, static_cast<int>(size.cy));
}

void CXTPDockingPanePaintManager::RefreshBaseMetrics()
{
    // The colour manager is refreshed first so the table copies the current managed colours.
    GetColorManager()->RefreshColors(FALSE);
    for (int i = 0; i < 58; ++i)
        m_arrColor[i] = GetManagedColor(i);
    if (m_bUseSystemFont) {
        // The structure as it was before Vista's padded border: 340 bytes.
        NONCLIENTMETRICSA ncm = {};
        ncm.cbSize = 340;
        // If the call fails, the caption font stays as it was.
        if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &ncm, 0)) {
            LOGFONTA lf = ncm.lfSmCaptionFont;
            CXTSystemData::FitCharSet(lf);
            if (!m_bBoldCaption)
                lf.lfWeight = FW_NORMAL;
            // Passing TRUE keeps m_bUseSystemFont set, so later refreshes follow the system
            // setting again.
            SetCaptionFont(&lf, TRUE);
        }
    }
    // The tab painters refresh before their font is measured below.
    m_pTabPaintManager->RefreshMetrics();
    m_pPanelPaintManager->RefreshMetrics();

    CXTPCompatibleDC screen;
    CXTPFontDC font(&screen, m_pTabPaintManager->GetFont(FALSE, FALSE));
    SIZE size = {};
    ::GetTextExtentPoint32A(screen.GetSafeHdc(), " ", 1, &size);
    // The minimum is 24 pixels. A 13-pixel line gives 24, and an 18-pixel line gives 28.
    m_nTabsHeight = std::max(24, static_cast<int>(size.cy) + 10);
}

void CXTPDockingPanePaintManager::RefreshMetrics()
{
    RefreshBaseMetrics();
}

BOOL CXTPDockingPanePaintManager::IsCaptionHighlighted(CXTPDockingPaneCaptionHost* pPane) const
{
    // Highlighting needs both the theme flag and an active host.
    return m_bHighlightActiveCaption && pPane->IsCaptionActive();
}

void CXTPDockingPanePaintManager::Line(CDC* pDC, int x0, int y0, int x1, int y1, int nColor) const
{
    // nColor goes through GetColor, so it may be a table index or a raw colour.
    CXTPPenDC pen(*pDC, GetColor(nColor));
    pDC->MoveTo(x0, y0);
    pDC->LineTo(x1, y1);
}

void CXTPDockingPanePaintManager::Pixel(CDC* pDC, int x, int y, int nColor) const
{
    pDC->SetPixel(x, y, GetColor(nColor));
}

void CXTPDockingPanePaintManager::Rectangle(CDC* pDC, const CRect& rc, int nFill, int nFrame) const
{
    // The fill comes first, then a one-pixel frame drawn in one colour on all four sides.
    pDC->FillSolidRect(rc, GetColor(nFill));
    pDC->Draw3dRect(rc, GetColor(nFrame), GetColor(nFrame));
}

void CXTPDockingPanePaintManager::DrawTitle(CDC* pDC, const CString& strTitle, CRect rc, COLORREF clrText)
{
    // An empty title or a rectangle with no width draws nothing.
    if (strTitle.IsEmpty() || rc.right <= rc.left)
        return;
    CXTPFontDC font(pDC, &m_fntTitle);
    pDC->SetTextColor(clrText);
    pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(strTitle, rc, XTP_CAPTION_TEXT_FORMAT);
}

int CXTPDockingPanePaintManager::GetTitleRight(CDC* pDC, const CString& strTitle, const CRect& rcTitle)
{
    CXTPFontDC font(pDC, &m_fntTitle);
    CRect rcText = rcTitle;
    // The measure format only computes the text's extent into rcText. The result is clamped to the
    // title rectangle, so a title ending at 140 in a rectangle ending at 100 reports 100.
    pDC->DrawText(strTitle, rcText, XTP_CAPTION_MEASURE_FORMAT);
    return std::min(rcText.right, rcTitle.right);
}

void CXTPDockingPanePaintManager::DrawPane(CDC* pDC, CXTPDockingPaneCaptionHost* pPane, CRect rc)
{
    pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
    if (pPane->IsCaptionVisible() && m_bShowCaption) {
        pDC->SetBkMode(TRANSPARENT);
        DrawCaption(pDC, pPane, rc);
    }
    // This uses the same caption step as AdjustClientRect, so painted tabs and laid-out children
    // start at the same line below the caption.
    AdjustCaptionRect(pPane, rc);
    if (pPane->IsTabsVisible() && pPane->GetTabManager())
        m_pTabPaintManager->DrawTabControl(pPane->GetTabManager(), pDC, rc);
}

void CXTPDockingPanePaintManager::AdjustCaptionRect(CXTPDockingPaneCaptionHost* pPane, CRect& rc)
{
    // The caption takes the title height plus the top and bottom caption margins.
    if (pPane->IsCaptionVisible() && m_bShowCaption)
        rc.top += m_nTitleHeight + m_rcCaptionMargin.top + m_rcCaptionMargin.bottom;
}

void CXTPDockingPanePaintManager::AdjustClientRect(CXTPDockingPaneCaptionHost* pPane, CRect& rc, BOOL bApply)
{
    AdjustCaptionRect(pPane, rc);
    CXTPTabManager* pTabManager = pPane->GetTabManager();
    // Without visible tabs or a tab manager, only the caption is taken off.
    if (!pPane->IsTabsVisible() || !pTabManager)
        return;
    if (bApply) {
        // The tabs are measured in a memory DC of the screen: the window's own DC cost a round
        // trip to Wine's server for its visible region on every layout pass.
        CXTPCompatibleDC dc;
        // The tab control is only repositioned when bApply is set. Otherwise the rectangle just
        // shrinks by the tabs' current size.
        m_pTabPaintManager->RepositionTabControl(pTabManager, &dc, rc);
    }
    m_pTabPaintManager->AdjustClientRect(pTabManager, rc);
}

void CXTPDockingPanePaintManager::DrawCaptionButtons(CDC* pDC, std::vector<CXTPDockingPaneCaptionButton*>& buttons,
                                                     CRect& rc, COLORREF clrGlyph, int nSize, int nGap)
{
    // Buttons are centred vertically. A caption from 0 to 20 with 12-pixel buttons puts their tops
    // at 4.
    const int nTop = (rc.top + rc.bottom) / 2 - nSize / 2;
    int x = rc.right;
    for (CXTPDockingPaneCaptionButton* pButton : buttons) {
        if (!pButton->IsVisible()) {
            // Hidden buttons get an empty rectangle so hit tests miss them.
            pButton->SetRect(CRect());
            continue;
        }
        pButton->SetRect(CRect(x - nSize, nTop, x, nTop + nSize));
        DrawCaptionButton(pDC, pButton, clrGlyph);
        x -= nSize + nGap;
    }
    // Buttons are laid out right to left. With rc.right 200, size 12 and gap 2, two buttons take
    // 188–200 and 174–186, and rc.right ends at 172, which is where a title must stop.
    rc.right = x;
}

int CXTPDockingPanePaintManager::GetPinPoints(const CRect& rc, DWORD dwState, BOOL bPressed, POINT* p)
{
    // p must hold 13 points. A pressed pin is shifted one pixel right and down.
    const int d = bPressed ? 1 : 0;
    if (dwState & xtpPaneStateAutoHidden) {
        // An auto-hidden pane gets an 11-point pin lying on its side, starting at the left edge.
        // Otherwise a 13-point upright pin rises from the bottom centre.
        const int X = rc.left - 1 + d, Y = (rc.top + rc.bottom) / 2 - 1 + d;
        const POINT lying[11] = {{X, Y},         {X + 2, Y},     {X + 2, Y - 3}, {X + 4, Y - 1},
                                 {X + 5, Y - 2}, {X + 6, Y - 2}, {X + 6, Y + 2}, {X + 5, Y + 2},
                                 {X + 4, Y + 1}, {X + 2, Y + 3}, {X + 2, Y}};
        std::copy(lying, lying + 11, p);
        return 11;
    }
    const int X = (rc.left + rc.right) / 2 - 1 + d, Y = rc.bottom - 1 + d;
    const POINT upright[13] = {{X, Y},         {X, Y - 2},     {X - 3, Y - 2}, {X - 3, Y - 3}, {X - 1, Y - 6},
                               {X - 2, Y - 7}, {X - 2, Y - 8}, {X + 2, Y - 8}, {X + 2, Y - 7}, {X + 1, Y - 6},
                               {X + 3, Y - 3}, {X + 3, Y - 2}, {X, Y - 2}};
    std::copy(upright, upright + 13, p);
    return 13;
}

void CXTPDockingPanePaintManager::DrawGlyph(CDC* pDC, CXTPDockingPaneCaptionButton* pButton, CRect rc,
                                            COLORREF clrGlyph)
{
    CXTPPenDC pen(*pDC, clrGlyph);
    if (pButton->GetID() == XTP_IDS_DOCKINGPANE_CLOSE) {
        const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
        // The close cross is two diagonals, each doubled by a line one pixel to the side to
        // thicken it.
        const int lines[4][4] = {{-4, -3, 3, 4}, {-4, 3, 3, -4}, {-3, -3, 4, 4}, {-3, 3, 4, -4}};
        for (const auto& l : lines) {
            pDC->MoveTo(cx + l[0], cy + l[1]);
            pDC->LineTo(cx + l[2], cy + l[3]);
        }
        return;
    }
    // Every theme's pin is the default theme's; the pressed shift is already in rc.
    POINT points[13];
    const int nCount = GetPinPoints(rc, pButton->GetState(), FALSE, points);
    pDC->Polyline(points, nCount);
}

void CXTPDockingPanePaintManager::DrawSplitter(CDC* pDC, HWND hWndSplitter)
{
    // The splitter is filled with a single colour from the table.
    pDC->FillSolidRect(CXTPClientRect(hWndSplitter), GetColor(51));
}

XTPDockingPaneSplitterLook CXTPDockingPanePaintManager::GetSplitterLook(HWND /*hWndSplitter*/, const CRect& rc)
{
    // Both colours of the look come from the same table entry.
    return {rc.Size(), GetColor(51), GetColor(51)};
}

// ---- Default theme ----------------------------------------------------------------------

CXTPDockingPaneDefaultTheme::CXTPDockingPaneDefaultTheme() = default;

void CXTPDockingPaneDefaultTheme::DrawCaptionBar(CDC* pDC, CXTPDockingPaneCaptionHost* pHost, const CRect& rcCaption)
{
    const BOOL bActive = IsCaptionHighlighted(pHost);
    pDC->FillSolidRect(rcCaption, GetColor(bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    CRect rcButtons = rcCaption;
    rcButtons.right -= 2;
    // The buttons are drawn before the title because this call moves rcButtons.right left of them.
    // The title then ends there and never runs under a button.
    DrawCaptionButtons(pDC, pHost->GetCaptionButtons(), rcButtons, GetColor(COLOR_BTNTEXT), 12, 2);
    DrawTitle(pDC, pHost->GetCaptionTitle(), CRect(rcCaption.left + 4, rcCaption.top + 1, rcButtons.right, rcCaption.bottom),
              GetColor(bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
}

void CXTPDockingPaneDefaultTheme::DrawCaption(CDC* pDC, CXTPDockingPaneCaptionHost* pPane, CRect rc)
{
    // The bar starts 2 pixels below the top. With a title height of 20 at rc.top 0, the bar spans
    // 2 to 21 and the background strip spans 0 to 23.
    const CRect rcCaption(rc.left, rc.top + 2, rc.right, rc.top + m_nTitleHeight + 1);
    pDC->FillSolidRect(CRect(rc.left, rc.top, rc.right, rcCaption.bottom + 2), GetColor(COLOR_BTNFACE));
    DrawCaptionBar(pDC, pPane, rcCaption);
}

void CXTPDockingPaneDefaultTheme::DrawCaptionButton(CDC* pDC, CXTPDockingPaneCaptionButton* pButton,
                                                    COLORREF clrGlyph)
{
    CRect rc = pButton->GetRect();
    const UINT nPushed = pButton->IsPressed() ? DFCS_PUSHED : 0;
    if (pButton->GetID() == XTP_IDS_DOCKINGPANE_CLOSE) {
        // The close button uses the system caption control. Every other button is drawn as a push
        // button with a pin.
        pDC->DrawFrameControl(rc, DFC_CAPTION, DFCS_CAPTIONCLOSE | nPushed);
        return;
    }
    CRect rcFace = rc;
    // DFCS_ADJUSTRECT shrinks only rcFace. The pin is placed in the full rc, with the pressed
    // shift applied by GetPinPoints.
    pDC->DrawFrameControl(rcFace, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | nPushed);
    POINT points[13];
    const int nCount = GetPinPoints(rc, pButton->GetState(), pButton->IsPressed(), points);
    CXTPPenDC pen(*pDC, clrGlyph);
    pDC->Polyline(points, nCount);
}

void CXTPDockingPaneDefaultTheme::DrawFrameRings(CDC* pDC, CRect& rc, COLORREF clrOuter)
{
    // The outer ring is drawn in the given colour at top-left and black at bottom-right, with a 3D
    // ring inside it. rc returns 2 pixels smaller on each side and holds the innermost ring.
    pDC->Draw3dRect(rc, clrOuter, 0);
    rc.DeflateRect(1, 1);
    pDC->Draw3dRect(rc, GetColor(COLOR_BTNHIGHLIGHT), GetColor(COLOR_BTNSHADOW));
    rc.DeflateRect(1, 1);
    pDC->Draw3dRect(rc, clrOuter, clrOuter);
}

void CXTPDockingPaneDefaultTheme::DrawFloatingFrame(CDC* pDC, CXTPDockingPaneCaptionHost* pFrame, CRect rc)
{
    DrawFrameRings(pDC, rc, GetColor(COLOR_BTNFACE));
    // The band sits inside the rings and is 3 pixels taller than the title. It is inset 1 pixel
    // horizontally and 2 vertically before the bar, so a band from 2 to 25 gets a bar from 4 to
    // 23.
    CRect rcBand(rc.left, rc.top, rc.right, rc.top + m_nTitleHeight + 3);
    pDC->FillSolidRect(rcBand, GetColor(COLOR_BTNFACE));
    rcBand.DeflateRect(1, 2, 1, 2);
    DrawCaptionBar(pDC, pFrame, rcBand);
}
