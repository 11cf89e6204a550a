// Docking theme 7: shaded tab rows and a splitter gradient continuous across the frame.
#include "CXTPDockingPaneShadedTheme.h"

#include <algorithm>

#include "CXTPColorManager.h"
#include "CXTPDrawHelpers.h"
#include "CXTPEmptyRect.h"
#include "CXTPTabAppearance.h"
#include "CXTPTabColorSet.h"
#include "CXTPTabPaintManager.h"

CXTPDockingPaneShadedTheme::CXTPDockingPaneShadedTheme() : CXTPDockingPaneFlatTheme(DeferMetrics())
{
    for (CXTPTabPaintManager* pTabs : {m_pTabPaintManager, m_pPanelPaintManager}) {
        const BOOL bPane = pTabs == m_pTabPaintManager;
        pTabs->SetAppearance(xtpTabAppearanceRounded);
        static_cast<CXTPTabAppearanceRounded*>(pTabs->GetAppearanceSet())->m_bCornerSmoothing = FALSE;
        pTabs->m_bDisableLunaColors = TRUE;
        pTabs->SetColorSet(new CXTPTabColorSetShaded(bPane));
        pTabs->m_bHotTracking = FALSE;
        if (bPane)
            pTabs->m_nFrameStyle = xtpTabFrameNone;
        else
            pTabs->SetLayout(xtpTabLayoutAutoSize);
    }
    m_rcCaptionMargin = CRect(0, 0, 0, 0);
    m_bGradientCaption = TRUE;
    m_bBoldCaption = FALSE;
    m_nSchemeMode = 0;
    RefreshMetrics();
}

// Runs the flat theme's refresh first, then overrides only the caption colours of schemes 1, 2 and
// 3; every other scheme keeps the colours the flat theme set.
void CXTPDockingPaneShadedTheme::RefreshMetrics()
{
    CXTPDockingPaneFlatTheme::RefreshMetrics();
    // Cached on every metrics refresh and read by GetSplitterLook as the least width its gradient
    // spans.
    m_nHalfScreenWidth = ::GetSystemMetrics(SM_CXFULLSCREEN) / 2;
    const int nScheme = GetColorManager()->GetCurrentSystemTheme();
    if (nScheme == 1 || nScheme == 2) {
        m_clrNormalCaption.SetStandardValue(0xC6D7D8, 0xE5EFEE);
        m_clrNormalCaptionText = 0;
    } else if (nScheme == 3) {
        m_clrNormalCaption.SetStandardValue(0xEBE0E0, 0xF6F2F2);
        m_clrNormalCaptionText = 0;
        m_clrActiveCaption.SetStandardValue(0xBA9EA0, 0xEBE1E0);
    }
}

void CXTPDockingPaneShadedTheme::DrawSplitter(CDC* pDC, HWND hWndSplitter)
{
    // The window rectangle comes in screen coordinates and is mapped into the parent's client
    // coordinates, which GetSplitterLook measures against the frame.
    CRect rc = CXTPWindowRect(hWndSplitter);
    ::MapWindowPoints(nullptr, ::GetParent(hWndSplitter), reinterpret_cast<POINT*>(&rc), 2);
    const XTPDockingPaneSplitterLook look = GetSplitterLook(hWndSplitter, rc);
    XTPDrawHelpers()->GradientFill(pDC, CXTPClientRect(hWndSplitter), look.clrFrom, look.clrTo, TRUE);
}

XTPDockingPaneSplitterLook CXTPDockingPaneShadedTheme::GetSplitterLook(HWND hWndSplitter, const CRect& rc)
{
    // Splitters blend between the light and dark header faces of the pane tab colour set, so they
    // shade in the same colours as the tab rows.
    const CXTPTabColorSet* pSet = m_pTabPaintManager->GetColorSet();
    const COLORREF clrLight = pSet->m_clrHeaderFace.clrLight, clrDark = pSet->m_clrHeaderFace.clrDark;
    // Measured across the whole frame, so that splitters and tab rows meet seamlessly.
    HWND hParent = ::GetParent(hWndSplitter);
    // Without a root window, with the splitter as its own root, or without a parent, rcFrame stays
    // rc and the gradient is measured from the splitter's own left edge.
    HWND hFrame = ::GetAncestor(hWndSplitter, GA_ROOT);
    CRect rcFrame = rc;
    if (hFrame && hFrame != hWndSplitter && hParent) {
        rcFrame = CXTPClientRect(hFrame);
        ::MapWindowPoints(hFrame, hParent, reinterpret_cast<POINT*>(&rcFrame), 2);
    }
    // The 1 keeps the divisor above zero. With a frame 1000 wide at left 0 and a half screen of
    // 960, a splitter from 300 to 304 blends from 0.3 to 0.304 of the way to dark. In a frame only
    // 400 wide, the divisor is 960 and the dark end is never reached.
    const int nWidth = std::max<int>({rcFrame.Width(), m_nHalfScreenWidth, 1});
    return {rc.Size(), CXTPDrawHelpers::BlendColors(clrLight, clrDark, double(rc.left - rcFrame.left) / nWidth),
            CXTPDrawHelpers::BlendColors(clrLight, clrDark, double(rc.right - rcFrame.left) / nWidth)};
}
