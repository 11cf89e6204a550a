// The nine tab appearance styles: row and client geometry, tab shapes and client frames.
#include "CXTPTabAppearance.h"

#include <algorithm>
#include <vector>

#include "CXTPBufferDC.h"
#include "CXTPColorManager.h"
#include "CXTPDrawHelpers.h"
#include "CXTPFontDC.h"
#include "CXTPTabColorSet.h"
#include "CXTPTabManager.h"
#include "CXTPTabPaintManager.h"

namespace {

// Every drawing helper in this file compares against this value. A colour equal to it is skipped
// rather than painted, so a frame or line part can be left out by passing it.
const COLORREF clrNone = static_cast<COLORREF>(-1);

// Only the top and bottom positions run the row horizontally. Left, right and any other value are
// treated as vertical rows.
BOOL IsHorizontal(int nPosition)
{
    return nPosition == xtpTabPositionTop || nPosition == xtpTabPositionBottom;
}

// Length along the row and thickness across it.
int Along(const CRect& rc, int nPosition)
{
    // For example, a 60x20 tab rectangle gives 60 in the top or bottom position, and the same
    // rectangle gives 20 in the left or right position.
    return IsHorizontal(nPosition) ? rc.Width() : rc.Height();
}

// This is the complement of Along: the tab's thickness from its outer edge to the client side.
int Across(const CRect& rc, int nPosition)
{
    return IsHorizontal(nPosition) ? rc.Height() : rc.Width();
}

// A frame whose parts of colour -1 are left out.
void DrawFrame(CDC* pDC, const CRect& rc, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // The top and left lines stop one pixel short, so the bottom-right colour owns both shared
    // corners. For rect (0,0,10,5), the top line covers x 0..8 and the right line covers x 9 for y
    // 0..4.
    if (clrTopLeft != clrNone) {
        pDC->FillSolidRect(rc.left, rc.top, rc.Width() - 1, 1, clrTopLeft);
        pDC->FillSolidRect(rc.left, rc.top, 1, rc.Height() - 1, clrTopLeft);
    }
    if (clrBottomRight != clrNone) {
        pDC->FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), clrBottomRight);
        pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, clrBottomRight);
    }
}

// The polygon of turned points as a region; alternate fill.
HRGN CreateTurnedPolygon(const CRect& rcItem, int nPosition, const POINT* pSteps, int nCount)
{
    // The points are tab-local (u along the row, v in from the outer edge) and written for the top
    // position. TurnPoint maps each one, so one shape table serves all four positions. The caller
    // owns the returned region and must delete it.
    std::vector<POINT> points(nCount);
    for (int i = 0; i < nCount; ++i)
        points[i] = CXTPTabAppearance::TurnPoint(rcItem, pSteps[i].x, pSteps[i].y, nPosition);
    return ::CreatePolygonRgn(points.data(), nCount, ALTERNATE);
}

}  // namespace

// m_rcHeaderMargin is read by GetHeaderMargin. The slanted and trapezoid styles widen it there
// instead of changing this stored value.
CXTPTabAppearance::CXTPTabAppearance(const CRect& rcHeaderMargin) : m_rcHeaderMargin(rcHeaderMargin)
{
}

// GetColorSet and GetPosition read through m_pPaintManager, so it must be set before any geometry
// or drawing call.
CXTPTabColorSet* CXTPTabAppearance::GetColorSet() const
{
    return m_pPaintManager->GetColorSet();
}

int CXTPTabAppearance::GetPosition() const
{
    return m_pPaintManager->GetPosition();
}

// The four amounts are given in top-position terms: a is the leading side, b the outer edge, c the
// trailing side and d the client side. The switch maps them onto left, top, right and bottom. For
// example, (0,0,0,1) grows a left-position tab one pixel to the right, toward the client.
void CXTPTabAppearance::InflateTurned(CRect& rc, int a, int b, int c, int d, int nPosition)
{
    switch (nPosition) {
    case xtpTabPositionLeft: rc.InflateRect(b, a, d, c); break;
    case xtpTabPositionBottom: rc.InflateRect(a, d, c, b); break;
    case xtpTabPositionRight: rc.InflateRect(d, a, b, c); break;
    default: rc.InflateRect(a, b, c, d); break;
    }
}

// u runs along the row and v runs inward from the tab's outer edge. For rect (10,20,70,40) in the
// bottom position, u=3 and v=0 gives (13,39), the tab's bottom row.
CPoint CXTPTabAppearance::TurnPoint(const CRect& rc, int u, int v, int nPosition)
{
    switch (nPosition) {
    case xtpTabPositionLeft: return CPoint(rc.left + v, rc.top + u);
    case xtpTabPositionBottom: return CPoint(rc.left + u, rc.bottom - 1 - v);
    case xtpTabPositionRight: return CPoint(rc.right - 1 - v, rc.top + u);
    default: return CPoint(rc.left + u, rc.top + v);
    }
}

// Both ends are turned through the same rectangle, so one call draws the matching line in any
// position.
void CXTPTabAppearance::DrawTurnedLine(CDC* pDC, const CRect& rcItem, int nPosition, int u0, int v0, int u1, int v1,
                                       COLORREF clr)
{
    if (clr == clrNone)
        return;
    const CPoint p0 = TurnPoint(rcItem, u0, v0, nPosition), p1 = TurnPoint(rcItem, u1, v1, nPosition);
    CXTPPenDC pen(*pDC, clr);
    pDC->MoveTo(p0);
    pDC->LineTo(p1);
    // LineTo leaves out its end pixel, so SetPixel adds it and makes the line inclusive. A call
    // with equal ends therefore paints a single dot, as the classic style's corner dots rely on.
    pDC->SetPixel(p1, clr);
}

// Only the edge of rc on the tab side is drawn. Top and left use clrTopLeft, and bottom and right
// (or any other value) use clrBottomRight. The other colour is ignored in each case.
void CXTPTabAppearance::DrawEdgeLine(CDC* pDC, const CRect& rc, int nPosition, COLORREF clrTopLeft,
                                     COLORREF clrBottomRight)
{
    switch (nPosition) {
    case xtpTabPositionTop:
        if (clrTopLeft != clrNone)
            pDC->FillSolidRect(rc.left, rc.top, rc.Width(), 1, clrTopLeft);
        break;
    case xtpTabPositionLeft:
        if (clrTopLeft != clrNone)
            pDC->FillSolidRect(rc.left, rc.top, 1, rc.Height(), clrTopLeft);
        break;
    case xtpTabPositionBottom:
        if (clrBottomRight != clrNone)
            pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, clrBottomRight);
        break;
    default:
        if (clrBottomRight != clrNone)
            pDC->FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), clrBottomRight);
        break;
    }
}

// pSteps holds relative offsets accumulated from ptStart, not absolute points. Unlike
// DrawTurnedLine, the final end pixel is not set.
void CXTPTabAppearance::DrawPolyLine(CDC* pDC, COLORREF clr, CPoint ptStart, const POINT* pSteps, int nSteps)
{
    if (clr == clrNone)
        return;
    CXTPPenDC pen(*pDC, clr);
    pDC->MoveTo(ptStart);
    CPoint pt = ptStart;
    for (int i = 0; i < nSteps; ++i) {
        pt.x += pSteps[i].x;
        pt.y += pSteps[i].y;
        pDC->LineTo(pt);
    }
}

// The height of a single space measured in the paint manager's font sets m_nTextHeight.
// GetTabHeight and the slanted and trapezoid header margins read it, so this must run after a font
// change and before layout.
void CXTPTabAppearance::RefreshMetrics()
{
    CXTPCompatibleDC screen;
    CXTPFontDC font(&screen, m_pPaintManager->GetFont(FALSE, FALSE));
    SIZE size = {};
    ::GetTextExtentPoint32A(screen.GetSafeHdc(), " ", 1, &size);
    // There is a floor of 18 pixels: a space height of 13 gives 18, and 20 gives 23.
    m_nTextHeight = std::max(18, static_cast<int>(size.cy) + 3);
}

CRect CXTPTabAppearance::GetHeaderMargin()
{
    return m_rcHeaderMargin;
}

// The base version ignores the manager and returns the paint manager's shared client margin
// unchanged.
CRect CXTPTabAppearance::GetClientMargin(CXTPTabManager* /*pTabManager*/)
{
    return m_pPaintManager->m_rcClientMargin;
}

CRect CXTPTabAppearance::GetStyledPaneMargin(CXTPTabManager* pTabManager)
{
    // The qualified call avoids virtual dispatch. The classic and slanted GetClientMargin
    // overrides call this method, so a virtual call here would recurse forever.
    CRect rc = CXTPTabAppearance::GetClientMargin(pTabManager);
    // Only visual-style colour sets with a bordered frame get the extra space: 2 pixels on the
    // right, plus 2 on the bottom for top or left tabs. A zero margin with top tabs becomes
    // (0,0,2,2).
    if (GetColorSet()->IsVisualStyle() && m_pPaintManager->m_nFrameStyle == xtpTabFrameBorder) {
        rc.right += 2;
        if (GetPosition() == xtpTabPositionTop || GetPosition() == xtpTabPositionLeft)
            rc.bottom += 2;
    }
    return rc;
}

int CXTPTabAppearance::GetTabHeight(CXTPTabManager* pTabManager)
{
    // The vertical button margins pad both the text and the icon measure.
    const int nPadding = m_pPaintManager->m_rcButtonMargin.top + m_pPaintManager->m_rcButtonMargin.bottom;
    CSize szDefault;
    pTabManager->GetItemMetrics(&szDefault, nullptr, nullptr);
    int nHeight = std::max(m_nTextHeight + nPadding, static_cast<int>(szDefault.cy));
    if (m_pPaintManager->m_bShowIcons) {
        CSize szIcon = m_pPaintManager->m_szIcon;
        // Sizing the first item with a null DC and bDraw FALSE lets DrawIcon replace the default
        // icon size in szIcon. With no items the paint manager's m_szIcon is used as is.
        if (pTabManager->GetItemCount() > 0)
            pTabManager->DrawIcon(nullptr, CPoint(0, 0), pTabManager->GetItem(0), FALSE, szIcon);
        // The icon term uses its larger side plus 4. For example, a 16x16 icon with 3+3 padding
        // needs 26, which wins over text height 18 plus 6 = 24.
        nHeight = std::max(nHeight, static_cast<int>(std::max(szIcon.cx, szIcon.cy)) + 4 + nPadding);
    }
    return nHeight;
}

CRect CXTPTabAppearance::GetHeaderRect(CRect rc, CXTPTabManager* pTabManager)
{
    const CRect rcMargin = GetHeaderMargin();
    // The strip's thickness is the tab height plus the header margin's top and bottom. The left
    // and right header margins do not affect it.
    const int h = GetTabHeight(pTabManager) + rcMargin.top + rcMargin.bottom;
    switch (GetPosition()) {
    case xtpTabPositionLeft: return CRect(rc.left, rc.top, rc.left + h, rc.bottom);
    case xtpTabPositionBottom: return CRect(rc.left, rc.bottom - h, rc.right, rc.bottom);
    case xtpTabPositionRight: return CRect(rc.right - h, rc.top, rc.right, rc.bottom);
    default: return CRect(rc.left, rc.top, rc.right, rc.top + h);
    }
}

CRect CXTPTabAppearance::GetClientRect(CRect rc, CXTPTabManager* pTabManager)
{
    // The client overlaps the header by one pixel.
    const CRect rcHeader = GetHeaderRect(rc, pTabManager);
    switch (GetPosition()) {
    case xtpTabPositionLeft: rc.left = rcHeader.right - 1; break;
    case xtpTabPositionBottom: rc.bottom = rcHeader.top + 1; break;
    case xtpTabPositionRight: rc.right = rcHeader.left + 1; break;
    // For example, top tabs with a control top of 0 and a strip height of 26 give a client top of
    // 25, so the selected tab and the client frame share one row.
    default: rc.top = rcHeader.bottom - 1; break;
    }
    return rc;
}

int CXTPTabAppearance::GetItemWidth(CDC* pDC, CXTPTabManagerItem* pItem)
{
    // Passing FALSE makes DrawTabText measure rather than paint, and its return value is used as
    // the tab's width.
    return m_pPaintManager->DrawTabText(pDC, pItem, pItem->GetRect(), FALSE);
}

void CXTPTabAppearance::DrawTabControl(CXTPTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    // The base style leaves both the whole-control painting and the tab layout to the paint
    // manager's default routines.
    m_pPaintManager->DrawTabControlDefault(pTabManager, pDC, rcControl);
}

void CXTPTabAppearance::RepositionTabs(CXTPTabManager* pTabManager, CDC* pDC, CRect rcClient)
{
    m_pPaintManager->RepositionTabControlDefault(pTabManager, pDC, rcClient);
}

void CXTPTabAppearance::AdjustClientRect(CXTPTabManager* pTabManager, CRect& rcClient)
{
    const int nPosition = GetPosition();
    // The order matters: the control margin comes off first, then the header strip, then the
    // client margin, and last the frame's own width. Each step works on the rectangle the previous
    // step left.
    CXTPTabPaintManager::DeflateOriented(rcClient, m_pPaintManager->m_rcControlMargin, nPosition);
    rcClient = GetClientRect(rcClient, pTabManager);
    CXTPTabPaintManager::DeflateOriented(rcClient, GetClientMargin(pTabManager), nPosition);
    // A bordered frame takes 2 pixels on every side. A single-line frame takes 2 only from the
    // side that the oriented CRect(0,2,0,0) maps to. Other frame styles take nothing.
    if (m_pPaintManager->m_nFrameStyle == xtpTabFrameBorder)
        rcClient.DeflateRect(2, 2, 2, 2);
    else if (m_pPaintManager->m_nFrameStyle == xtpTabFrameSingleLine)
        CXTPTabPaintManager::DeflateOriented(rcClient, CRect(0, 2, 0, 0), nPosition);
}

// The header is always filled. Below it, a bordered frame fills the client and outlines it, a
// single-line frame draws only the edge facing the tabs, and other frame styles paint nothing in
// the client. The header rectangle is returned for the caller.
CRect CXTPTabAppearance::FillHeaderAndFrame(CXTPTabManager* pTabManager, CDC* pDC, CRect rcControl,
                                            COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    const CRect rcHeader = GetHeaderRect(rcControl, pTabManager);
    GetColorSet()->FillHeader(pDC, rcHeader, pTabManager);
    const CRect rcClient = GetClientRect(rcControl, pTabManager);
    if (m_pPaintManager->m_nFrameStyle == xtpTabFrameBorder) {
        GetColorSet()->FillClient(pDC, rcClient, pTabManager);
        DrawFrame(pDC, rcClient, clrTopLeft, clrBottomRight);
    } else if (m_pPaintManager->m_nFrameStyle == xtpTabFrameSingleLine) {
        DrawEdgeLine(pDC, rcClient, GetPosition(), clrTopLeft, clrBottomRight);
    }
    return rcHeader;
}

CRect CXTPTabAppearance::FillTabControl(CXTPTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    const COLORREF clrFrame = GetColorSet()->m_clrFrameBorder;
    // The base frame uses one colour for both halves, so it looks flat.
    return FillHeaderAndFrame(pTabManager, pDC, rcControl, clrFrame, clrFrame);
}

void CXTPTabAppearance::DrawSingleTab(CDC* pDC, CXTPTabManagerItem* pItem)
{
    GetColorSet()->FillTab(pDC, pItem->GetRect(), pItem);
    m_pPaintManager->DrawTabText(pDC, pItem, pItem->GetRect(), TRUE);
}

// With a static frame, the parts are drawn as follows. Part 0 is a double outline, part 1 moves
// the caller's top up by one, and parts 2 and 3 fill with the control face plus a border line on
// the right or bottom. Only part 1 writes back through lpRect, and any other part number does
// nothing.
void CXTPTabAppearance::DrawWorkspacePart(CDC* pDC, LPRECT lpRect, int nPart)
{
    CRect rc(*lpRect);
    CXTPTabColorSet* pColorSet = GetColorSet();
    if (m_pPaintManager->m_bStaticFrame) {
        switch (nPart) {
        case 0:
            pDC->Draw3dRect(rc, pColorSet->m_clrFrameBorder, pColorSet->m_clrFrameBorder);
            rc.DeflateRect(1, 1);
            pDC->Draw3dRect(rc, GetManagedColor(COLOR_BTNFACE), GetManagedColor(COLOR_BTNFACE));
            break;
        case 1: lpRect->top -= 1; break;
        case 2:
            pDC->FillSolidRect(rc, pColorSet->m_clrControlFace);
            pDC->FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), pColorSet->m_clrFrameBorder);
            break;
        case 3:
            pDC->FillSolidRect(rc, pColorSet->m_clrControlFace);
            pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, pColorSet->m_clrFrameBorder);
            break;
        }
        return;
    }
    // Without a static frame, part 1 grows the caller's rectangle by 2 on every side, and parts 2
    // and 3 get the light header face.
    if (nPart == 1)
        ::InflateRect(lpRect, 2, 2);
    else if (nPart == 2 || nPart == 3)
        pDC->FillSolidRect(rc, pColorSet->m_clrHeaderFace.clrLight);
}

COLORREF CXTPTabAppearance::FillPolygonTab(CDC* pDC, CXTPTabManagerItem* pItem, const POINT* pPoints, int nCount)
{
    // The region's bounding box is the smallest rectangle FillTab can paint and still cover the
    // polygon once the clip trims it.
    HRGN hRgn = CreateTurnedPolygon(pItem->GetRect(), GetPosition(), pPoints, nCount);
    CRect rcBox;
    ::GetRgnBox(hRgn, &rcBox);
    COLORREF clrFace = GetColorSet()->GetItemColor(pItem);
    if (!rcBox.IsRectEmpty()) {
        // The face is filled over the region's box with the region as clip. The clip is put
        // back by hand: restoring a saved DC selects its font again, costly on some systems.
        HRGN hOuterClip = ::CreateRectRgn(0, 0, 0, 0);
        // GetClipRgn returns 1 only when the DC already has a clip region. When it has none,
        // passing null afterwards removes the clip entirely.
        const BOOL bOuterClip = ::GetClipRgn(*pDC, hOuterClip) == 1;
        ::ExtSelectClipRgn(*pDC, hRgn, RGN_AND);
        clrFace = GetColorSet()->FillTab(pDC, rcBox, pItem);
        ::SelectClipRgn(*pDC, bOuterClip ? hOuterClip : nullptr);
        ::DeleteObject(hOuterClip);
    }
    ::DeleteObject(hRgn);
    // The colour FillTab reports is returned so callers can draw the selected tab's seam in the
    // face colour. If the region is empty, nothing is filled and the item colour is returned.
    return clrFace;
}

void CXTPTabAppearance::DrawTurnedPolyline(CDC* pDC, const CRect& rcItem, int nPosition, const POINT* pPoints,
                                           int nCount, COLORREF clr)
{
    // The points are absolute turned positions, not steps. Fewer than two points or the no-colour
    // value draws nothing.
    if (clr == clrNone || nCount < 2)
        return;
    CXTPPenDC pen(*pDC, clr);
    CPoint pt = TurnPoint(rcItem, pPoints[0].x, pPoints[0].y, nPosition);
    pDC->MoveTo(pt);
    for (int i = 1; i < nCount; ++i) {
        pt = TurnPoint(rcItem, pPoints[i].x, pPoints[i].y, nPosition);
        pDC->LineTo(pt);
    }
    // The last endpoint is set by hand because LineTo leaves it out.
    pDC->SetPixel(pt, clr);
}

// ---- Style 0 and 1 --------------------------------------------------------------------

CRect CXTPTabAppearanceClassic::GetClientMargin(CXTPTabManager* pTabManager)
{
    // Both the classic and hot-classic styles take the visual-style-aware margin.
    return GetStyledPaneMargin(pTabManager);
}

CRect CXTPTabAppearanceClassic::FillTabControl(CXTPTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    CXTPTabColorSet* pColorSet = GetColorSet();
    const CRect rcHeader = GetHeaderRect(rcControl, pTabManager);
    pColorSet->FillHeader(pDC, rcHeader, pTabManager);
    const CRect rc = GetClientRect(rcControl, pTabManager);
    const COLORREF clrHighlight = pColorSet->m_clr3DHighlight, clrDark = pColorSet->m_clr3DDarkShadow,
                   clrShadow = pColorSet->m_clr3DShadow;
    // The bordered frame is a 3D well: highlight on the top-left, dark shadow on the bottom-right,
    // and the plain shadow one pixel inside on the right and bottom.
    if (m_pPaintManager->m_nFrameStyle == xtpTabFrameBorder) {
        pColorSet->FillClient(pDC, rc, pTabManager);
        DrawFrame(pDC, rc, clrHighlight, clrDark);
        if (clrShadow != clrNone) {
            pDC->FillSolidRect(rc.right - 2, rc.top + 1, 1, rc.Height() - 2, clrShadow);
            pDC->FillSolidRect(rc.left + 1, rc.bottom - 2, rc.Width() - 2, 1, clrShadow);
        }
    } else if (m_pPaintManager->m_nFrameStyle == xtpTabFrameSingleLine) {
        const int nPosition = GetPosition();
        // For single-line frames, top and left tabs get one highlight edge. Bottom and right tabs
        // get the dark edge with a shadow edge one pixel further in.
        if (nPosition == xtpTabPositionTop || nPosition == xtpTabPositionLeft) {
            DrawEdgeLine(pDC, rc, nPosition, clrHighlight, clrNone);
        } else {
            DrawEdgeLine(pDC, rc, nPosition, clrNone, clrDark);
            CRect rcInner = rc;
            rcInner.DeflateRect(1, 1);
            DrawEdgeLine(pDC, rcInner, nPosition, clrNone, clrShadow);
        }
    }
    return rcHeader;
}

void CXTPTabAppearanceClassic::DrawClassicTab(CDC* pDC, CXTPTabManagerItem* pItem)
{
    CXTPTabColorSet* pColorSet = GetColorSet();
    const int nPosition = GetPosition();
    CRect rc = pItem->GetRect();
    // The selected tab grows 2 pixels on its leading, outer and trailing sides. Top and left tabs
    // do not grow toward the client, while bottom and right tabs grow on all four sides.
    if (pItem->IsSelected()) {
        if (nPosition == xtpTabPositionTop || nPosition == xtpTabPositionLeft)
            InflateTurned(rc, 2, 2, 2, 0, nPosition);
        else
            rc.InflateRect(2, 2);
    }
    const COLORREF clrFace = pColorSet->FillTab(pDC, rc, pItem);
    const int w = Along(rc, nPosition), h = Across(rc, nPosition);
    const COLORREF clrHighlight = pColorSet->m_clr3DHighlight;
    // Leading side and outer edge raised, trailing side in the two shadows, its corner cut.
    DrawTurnedLine(pDC, rc, nPosition, 0, h - 1, 0, 2, clrHighlight);
    DrawTurnedLine(pDC, rc, nPosition, 1, 1, 1, 1, clrHighlight);
    DrawTurnedLine(pDC, rc, nPosition, 2, 0, w - 3, 0, clrHighlight);
    DrawTurnedLine(pDC, rc, nPosition, w - 2, 1, w - 2, 1, pColorSet->m_clr3DDarkShadow);
    DrawTurnedLine(pDC, rc, nPosition, w - 1, 2, w - 1, h - 1, pColorSet->m_clr3DDarkShadow);
    DrawTurnedLine(pDC, rc, nPosition, w - 2, 2, w - 2, h - 1, pColorSet->m_clr3DShadow);
    // This line is painted in the face colour across the client-side row, which erases the
    // boundary so the selected tab merges into the client.
    if (pItem->IsSelected())
        DrawTurnedLine(pDC, rc, nPosition, 1, h - 1, w - 3, h - 1, clrFace);
    // The text uses the item's own rectangle, not the grown one, so selection does not move the
    // label.
    m_pPaintManager->DrawTabText(pDC, pItem, pItem->GetRect(), TRUE);
}

void CXTPTabAppearanceClassic::DrawSingleTab(CDC* pDC, CXTPTabManagerItem* pItem)
{
    DrawClassicTab(pDC, pItem);
}

void CXTPTabAppearanceHotClassic::DrawSingleTab(CDC* pDC, CXTPTabManagerItem* pItem)
{
    // Tabs that are neither selected nor hot get only their text. The frame appears on hover.
    if (pItem->IsSelected() || pItem->IsHighlighted())
        DrawClassicTab(pDC, pItem);
    else
        m_pPaintManager->DrawTabText(pDC, pItem, pItem->GetRect(), TRUE);
}

// ---- Style 6 and 2 --------------------------------------------------------------------

CRect CXTPTabAppearanceBoxed::FillTabControl(CXTPTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    return CXTPTabAppearance::FillTabControl(pTabManager, pDC, rcControl);
}

void CXTPTabAppearanceBoxed::DrawSingleTab(CDC* pDC, CXTPTabManagerItem* pItem)
{
    const int nPosition = GetPosition();
    CRect rc = pItem->GetRect();
    // The fill reaches one pixel toward the client. A selected tab's frame is pushed one pixel
    // further, past the filled area.
    InflateTurned(rc, 0, 0, 0, 1, nPosition);
    GetColorSet()->FillTab(pDC, rc, pItem);
    if (pItem->IsSelected())
        InflateTurned(rc, 0, 0, 0, 1, nPosition);
    const COLORREF clrFrame = GetColorSet()->m_clrFrameBorder;
    DrawFrame(pDC, rc, clrFrame, clrFrame);
    m_pPaintManager->DrawTabText(pDC, pItem, pItem->GetRect(), TRUE);
}

void CXTPTabAppearanceRounded::DrawSingleTab(CDC* pDC, CXTPTabManagerItem* pItem)
{
    CXTPTabColorSet* pColorSet = GetColorSet();
    const int nPosition = GetPosition();
    const CRect rcItem = pItem->GetRect();
    const COLORREF clrFrame = pColorSet->m_clrFrameBorder;

    CRect rcFrame = rcItem;
    InflateTurned(rcFrame, 0, 0, 0, 1, nPosition);
    // Without smoothing, an unselected tab draws the edge picked by (nPosition + 2) % 4 over its
    // unmodified item rectangle.
    if (!m_bCornerSmoothing && !pItem->IsSelected()) {
        // The unselected tab closes the line along the client.
        CRect rcEdge = rcItem;
        DrawEdgeLine(pDC, rcEdge, (nPosition + 2) % 4, clrFrame, clrFrame);
    }
    if (m_bCornerSmoothing && pItem->IsSelected())
        InflateTurned(rcFrame, 0, 0, 0, 1, nPosition);

    // The four corner pixels are excluded so that neither the fill nor the smoothed frame paints
    // them. Restoring the DC drops those exclusions before the averaging step.
    const int nSaved = pDC->SaveDC();
    pDC->ExcludeClipRect(rcFrame.left, rcFrame.top, rcFrame.left + 1, rcFrame.top + 1);
    pDC->ExcludeClipRect(rcFrame.right - 1, rcFrame.top, rcFrame.right, rcFrame.top + 1);
    pDC->ExcludeClipRect(rcFrame.left, rcFrame.bottom - 1, rcFrame.left + 1, rcFrame.bottom);
    pDC->ExcludeClipRect(rcFrame.right - 1, rcFrame.bottom - 1, rcFrame.right, rcFrame.bottom);
    CRect rcFace = rcFrame;
    DeflateTurned(rcFace, 1, 1, 1, 0, nPosition);
    pColorSet->FillTab(pDC, rcFace, pItem);
    if (m_bCornerSmoothing)
        DrawFrame(pDC, rcFrame, clrFrame, clrFrame);
    pDC->RestoreDC(nSaved);

    if (m_bCornerSmoothing) {
        // The two outer corners: each pixel averaged with a neighbour (given for the top position).
        const int w = Along(rcItem, nPosition);
        static const int pairs[10][4] = {{0, 1, 0, -1}, {1, 0, -1, 0}, {-1, 0, 1, 0}, {0, 1, 0, -1},
                                         {1, 1, -1, 0}, {-1, 1, 1, 0}, {2, 1, -1, 0}, {1, 2, 0, -1},
                                         {-2, 1, 1, 0}, {-1, 2, 0, -1}};
        // u of the right-hand entries counts back from R' = R + 1.
        static const bool fromRight[10] = {false, false, true, true, false, true, false, false, true, true};
        static const int rightBase[10] = {0, 0, -2, -1, 0, -2, 0, 0, -3, -2};
        POINT points[20];
        // Each entry names a pixel and a step to the neighbour it is averaged with. The output
        // holds a point and its offset for each entry, so 10 entries give the 20 POINTs passed on.
        for (int i = 0; i < 10; ++i) {
            // Entries marked fromRight count back from w + 1. For example, w=60 with a base of -2
            // gives u=59.
            const int u = fromRight[i] ? w + 1 + rightBase[i] : pairs[i][0];
            const int v = pairs[i][1];
            const CPoint pt = TurnPoint(rcItem, u, v, nPosition);
            const CPoint ptNext = TurnPoint(rcItem, u + pairs[i][2], v + pairs[i][3], nPosition);
            points[2 * i] = pt;
            points[2 * i + 1] = CPoint(ptNext.x - pt.x, ptNext.y - pt.y);
        }
        XTPDrawHelpers()->AveragePixels(pDC, points, 20);
    } else {
        // The outline rectangle is pushed 2 more pixels toward the client. The null brush makes
        // RoundRect draw only the outline, leaving the face fill intact, and the old brush is
        // selected back afterwards.
        InflateTurned(rcFrame, 0, 0, 0, 2, nPosition);
        CXTPPenDC pen(*pDC, clrFrame);
        HGDIOBJ hOldBrush = ::SelectObject(*pDC, ::GetStockObject(NULL_BRUSH));
        pDC->RoundRect(rcFrame.left, rcFrame.top, rcFrame.right, rcFrame.bottom, 6, 6);
        ::SelectObject(*pDC, hOldBrush);
    }
    m_pPaintManager->DrawTabText(pDC, pItem, rcItem, TRUE);
}

// ---- Style 3 --------------------------------------------------------------------------

CRect CXTPTabAppearanceSlanted::GetHeaderMargin()
{
    // The leading margin is widened by the text height because DrawSingleTab's slanted leading
    // side reaches before the tab's start, to u = 8 - h.
    CRect rc = m_rcHeaderMargin;
    rc.left += m_nTextHeight;
    return rc;
}

CRect CXTPTabAppearanceSlanted::GetClientMargin(CXTPTabManager* pTabManager)
{
    return GetStyledPaneMargin(pTabManager);
}

CRect CXTPTabAppearanceSlanted::FillTabControl(CXTPTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    // Both halves of the slanted frame use the selected outline colour, not the general frame
    // colour.
    const COLORREF clrFrame = GetColorSet()->m_clrSelectedOutline;
    return FillHeaderAndFrame(pTabManager, pDC, rcControl, clrFrame, clrFrame);
}

void CXTPTabAppearanceSlanted::DrawSingleTab(CDC* pDC, CXTPTabManagerItem* pItem)
{
    CXTPTabColorSet* pColorSet = GetColorSet();
    const int nPosition = GetPosition();
    const CRect rc = pItem->GetRect();
    const int w = Along(rc, nPosition), h = Across(rc, nPosition);

    // The trailing side upright, the leading side slanting out over the whole height.
    const POINT face[4] = {{w - 1, h - 1}, {w - 1, 2}, {4, 2}, {8 - h, h - 2}};
    const COLORREF clrFace = FillPolygonTab(pDC, pItem, face, 4);

    COLORREF clrOutline = pColorSet->m_clrNormalOutline, clrInner1 = pColorSet->m_clrInnerLine1,
             clrInner2 = pColorSet->m_clrInnerLine2;
    // A selected tab gets its outline colour and white inner lines. A hot tab changes colour only
    // when m_bHotOutline is set, and then all three lines share the button border's dark colour.
    if (pItem->IsSelected()) {
        clrOutline = pColorSet->m_clrSelectedOutline;
        clrInner1 = clrInner2 = 0xFFFFFF;
    } else if (pItem->IsHighlighted() && m_bHotOutline) {
        clrOutline = clrInner1 = clrInner2 = pColorSet->m_clrButtonBorder.clrDark;
    }
    auto polyline = [&](const POINT* pts, int n, COLORREF clr) { DrawTurnedPolyline(pDC, rc, nPosition, pts, n, clr); };
    const POINT outline[7] = {{w, h - 2}, {w, 2}, {w - 2, 0}, {7, 0}, {2, 2}, {6 - h, h - 2}, {4 - h, h - 2}};
    const POINT inner1[3] = {{w - 1, h - 2}, {w - 1, 2}, {w - 3, 0}};
    const POINT inner2[4] = {{w - 3, 1}, {6, 1}, {1, 4}, {6 - h, h - 1}};
    polyline(outline, 7, clrOutline);
    polyline(inner1, 3, clrInner1);
    polyline(inner2, 4, clrInner2);
    // The seam line runs along the client-side row from the slant's start, u = 5 - h, in the face
    // colour, joining the selected tab to the client.
    if (pItem->IsSelected())
        DrawTurnedLine(pDC, rc, nPosition, 5 - h, h - 1, w, h - 1, clrFace);
    m_pPaintManager->DrawTabText(pDC, pItem, rc, TRUE);
}

// ---- Style 4 --------------------------------------------------------------------------

CRect CXTPTabAppearanceFlatButtons::FillTabControl(CXTPTabManager* pTabManager, CDC* /*pDC*/, CRect rcControl)
{
    // Nothing is painted behind flat buttons. Only the header rectangle is reported, so the caller
    // still gets the strip.
    return GetHeaderRect(rcControl, pTabManager);
}

void CXTPTabAppearanceFlatButtons::DrawSingleTab(CDC* pDC, CXTPTabManagerItem* pItem)
{
    // The tab's fill comes from the colour set's button routine rather than the tab routine.
    GetColorSet()->FillButtonTab(pDC, pItem->GetRect(), pItem);
    m_pPaintManager->DrawTabText(pDC, pItem, pItem->GetRect(), TRUE);
}

// ---- Style 5 --------------------------------------------------------------------------

CRect CXTPTabAppearanceRaised::FillTabControl(CXTPTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    // A raised frame: light edge top-left, the selected text's colour bottom-right.
    return FillHeaderAndFrame(pTabManager, pDC, rcControl, GetColorSet()->m_clrBorderHighlight,
                              GetColorSet()->m_clrSelectedText);
}

void CXTPTabAppearanceRaised::DrawSingleTab(CDC* pDC, CXTPTabManagerItem* pItem)
{
    CXTPTabColorSet* pColorSet = GetColorSet();
    const int nPosition = GetPosition();
    const CRect rcItem = pItem->GetRect();
    // The selected tab grows one pixel toward the client and is framed raised, using the same
    // colours as the control frame.
    if (pItem->IsSelected()) {
        CRect rc = rcItem;
        InflateTurned(rc, 0, 0, 0, 1, nPosition);
        pColorSet->FillTab(pDC, rc, pItem);
        DrawFrame(pDC, rc, pColorSet->m_clrBorderHighlight, pColorSet->m_clrSelectedText);
    } else {
        const COLORREF clrLine = pColorSet->m_clrFrameBorder;
        // Unselected tabs get only a separator line inset 2 pixels from each end. In horizontal
        // rows it sits on the tab's right edge, and in vertical rows on its bottom edge.
        if (IsHorizontal(nPosition))
            pDC->FillSolidRect(rcItem.right - 1, rcItem.top + 2, 1, rcItem.Height() - 4, clrLine);
        else
            pDC->FillSolidRect(rcItem.left + 2, rcItem.bottom - 1, rcItem.Width() - 4, 1, clrLine);
    }
    m_pPaintManager->DrawTabText(pDC, pItem, rcItem, TRUE);
}

// ---- Style 7 --------------------------------------------------------------------------

CRect CXTPTabAppearanceTrapezoid::GetHeaderMargin()
{
    // Half the text height is added on each side of the row, because the trapezoid's slants reach
    // past both ends of the tab.
    CRect rc = m_rcHeaderMargin;
    rc.left += m_nTextHeight / 2;
    rc.right += m_nTextHeight / 2;
    return rc;
}

void CXTPTabAppearanceTrapezoid::DrawSingleTab(CDC* pDC, CXTPTabManagerItem* pItem)
{
    CXTPTabColorSet* pColorSet = GetColorSet();
    const int nPosition = GetPosition();
    const CRect rcItem = pItem->GetRect();
    // Worked in the top position: the far side is one row in, both sides slant out by s.
    const int w = Along(rcItem, nPosition);
    const int hb = Across(rcItem, nPosition) - 1;  // the client-side row
    // Worked for a 60x21 top tab: hb=20, s=10, u0=-5 and vFar=0. The face is (-5,20), (5,0),
    // (55,0), (65,20), so the slant extends 5 pixels beyond each end. An odd hb such as 21 gives
    // vFar=1.
    const int s = hb / 2;
    const int u0 = -(s / 2);
    const int vFar = hb - 2 * s;
    const POINT face[4] = {{u0, hb}, {u0 + s, vFar}, {u0 + w, vFar}, {u0 + w + s, hb}};
    const COLORREF clrFace = FillPolygonTab(pDC, pItem, face, 4);

    // Selected and unselected tabs read separate six-entry edge tables.
    const CXTPPaintManagerColor* edges = pItem->IsSelected() ? pColorSet->m_clrSelectedEdges : pColorSet->m_clrNormalEdges;
    const BOOL bBottom = nPosition == xtpTabPositionBottom;
    // Only the bottom position swaps in entries 1 and 5 for the two far-edge lines. The slanted
    // sides always use entries 0, 2, 3 and 4.
    const COLORREF clrOuterFar = bBottom ? edges[1] : edges[0];
    const COLORREF clrInnerFar = bBottom ? edges[5] : edges[3];
    DrawTurnedLine(pDC, rcItem, nPosition, u0, hb, u0 + s, vFar, edges[0]);
    DrawTurnedLine(pDC, rcItem, nPosition, u0 + s, vFar, u0 + w, vFar, clrOuterFar);
    DrawTurnedLine(pDC, rcItem, nPosition, u0 + w, vFar, u0 + w + s, hb, edges[2]);
    // The inner set repeats the outer outline one pixel in along u and v, giving a double edge.
    DrawTurnedLine(pDC, rcItem, nPosition, u0 + 1, hb, u0 + s + 1, vFar + 1, edges[3]);
    DrawTurnedLine(pDC, rcItem, nPosition, u0 + s + 1, vFar + 1, u0 + w - 1, vFar + 1, clrInnerFar);
    DrawTurnedLine(pDC, rcItem, nPosition, u0 + w - 1, vFar + 1, u0 + w + s - 1, hb, edges[4]);
    // The seam line covers the whole client-side row, from u0 to u0 + w + s, in the face colour.
    if (pItem->IsSelected())
        DrawTurnedLine(pDC, rcItem, nPosition, u0, hb, u0 + w + s, hb, clrFace);
    m_pPaintManager->DrawTabText(pDC, pItem, rcItem, TRUE);
}

// ---- Style 8 --------------------------------------------------------------------------

CRect CXTPTabAppearanceStacked::GetHeaderRect(CRect /*rcControl*/, CXTPTabManager* /*pTabManager*/)
{
    // Stacked tabs have no header strip. The bars live inside the control area, laid out by
    // RepositionTabs.
    return CRect(0, 0, 0, 0);
}

CRect CXTPTabAppearanceStacked::GetClientRect(CRect rcControl, CXTPTabManager* pTabManager)
{
    // The space between the selected bar and the next one.
    CXTPTabManagerItem* pSelected = pTabManager->GetSelectedItem();
    // The client is inset one pixel horizontally unless there is no frame. With no selection, it
    // is the whole control less one pixel at the top and bottom.
    const int nInset = m_pPaintManager->m_nFrameStyle == xtpTabFrameNone ? 0 : 1;
    CRect rc(rcControl.left + nInset, rcControl.top + 1, rcControl.right - nInset, rcControl.bottom - 1);
    if (!pSelected)
        return rc;
    rc.top = pSelected->GetRect().bottom;
    CXTPTabManagerItem* pNext = pTabManager->GetItem(pSelected->GetIndex() + 1);
    // When there is no next item, the bottom stays at rcControl.bottom - 1, so the last selected
    // bar's client runs to the frame.
    if (pNext)
        rc.bottom = pNext->GetRect().top;
    return rc;
}

void CXTPTabAppearanceStacked::AdjustClientRect(CXTPTabManager* pTabManager, CRect& rcClient)
{
    // The control margin is always applied in top orientation, because stacked bars are laid out
    // the same way whatever the position.
    CXTPTabPaintManager::DeflateOriented(rcClient, m_pPaintManager->m_rcControlMargin, xtpTabPositionTop);
    rcClient = GetClientRect(rcClient, pTabManager);
}

void CXTPTabAppearanceStacked::RepositionTabs(CXTPTabManager* pTabManager, CDC* /*pDC*/, CRect rc)
{
    pTabManager->m_rcHeaderRect.SetRectEmpty();
    CXTPTabPaintManager::DeflateOriented(rc, m_pPaintManager->m_rcControlMargin, xtpTabPositionTop);
    const int nCount = pTabManager->GetItemCount();
    const int h = GetTabHeight(pTabManager);
    CXTPTabManagerItem* pSelected = pTabManager->GetSelectedItem();
    // With nothing selected, nSelected is the last index, so every bar stacks down from the top
    // and none is pushed to the bottom.
    const int nSelected = pSelected ? pSelected->GetIndex() : nCount - 1;
    int y = rc.top + 1;
    for (int i = 0; i < nCount; ++i) {
        CXTPTabManagerItem* pItem = pTabManager->GetItem(i);
        if (i > nSelected) {
            // Bars after the selected one sit at the bottom, each below the previous.
            const int nFromBottom = rc.bottom - 1 - (nCount - i) * h;
            // Worked for a control from 0 to 200, h=20, four items and index 1 selected. Bars 0
            // and 1 sit at y=1 and 21. Bar 2 goes to max(41, 159)=159, and bar 3 to 179, ending at
            // 199. The min clamps y to rc.bottom - 1 - h.
            y = std::min(std::max(y, nFromBottom), static_cast<int>(rc.bottom) - 1 - h);
        }
        pItem->SetRect(CRect(rc.left + 1, y, rc.right - 1, y + h));
        pItem->SetLength(h);
        y += h;
    }
}

void CXTPTabAppearanceStacked::DrawTabControl(CXTPTabManager* pTabManager, CDC* pDC, CRect rc)
{
    CXTPTabColorSet* pColorSet = GetColorSet();
    // The whole control gets the face colour first, because bars do not cover the client gap
    // between them.
    pDC->FillSolidRect(rc, pColorSet->m_clrControlFace);
    CXTPTabPaintManager::DeflateOriented(rc, m_pPaintManager->m_rcControlMargin, xtpTabPositionTop);
    const COLORREF clrFrame = pColorSet->m_clrFrameBorder;
    // Without a frame, only the top line is drawn, and only when there are items. Otherwise the
    // full frame is drawn in one colour.
    if (m_pPaintManager->m_nFrameStyle == xtpTabFrameNone) {
        if (pTabManager->GetItemCount() > 0)
            pDC->FillSolidRect(rc.left, rc.top, rc.Width(), 1, clrFrame);
    } else {
        DrawFrame(pDC, rc, clrFrame, clrFrame);
    }
    pDC->SetBkMode(TRANSPARENT);
    // Bars are drawn from last to first. Where they overlap in a short control, the lower-indexed
    // bar ends up on top.
    for (int i = pTabManager->GetItemCount() - 1; i >= 0; --i) {
        CXTPTabManagerItem* pItem = pTabManager->GetItem(i);
        const CRect rcItem = pItem->GetRect();
        if (pItem->IsVisible() && pDC->RectVisible(rcItem))
            DrawSingleTab(pDC, pItem);
    }
}

void CXTPTabAppearanceStacked::DrawSingleTab(CDC* pDC, CXTPTabManagerItem* pItem)
{
    CXTPTabColorSet* pColorSet = GetColorSet();
    const CRect rc = pItem->GetRect();
    pColorSet->FillTab(pDC, rc, pItem);
    DrawFrame(pDC, rc, pColorSet->m_clrBorderHighlight, pColorSet->m_clrFrameBorder);
    // The grip is a column of 3-pixel dashes every other row, 7 to 4 pixels from the right edge
    // and inset from the top and bottom.
    const COLORREF clrGrip = GetManagedColor(38);
    for (int y = rc.top + 4; y < rc.bottom - 3; y += 2)
        pDC->FillSolidRect(rc.right - 7, y, 3, 1, clrGrip);
    CRect rcText = rc;
    // The text rectangle is cut 7 pixels on the right so the label stays clear of the grip.
    rcText.right -= 7;
    m_pPaintManager->DrawTabText(pDC, pItem, rcText, TRUE);
}
