// Theme 0: flat bars, framed highlights, menus with an icon band joined to the control they open from.
#include "CXTPTheme0.h"

#include <algorithm>

#include "CDC.h"
#include "CXTPCommandBar.h"
#include "CXTPCommandBars.h"
#include "CXTPCommandBarsOptions.h"
#include "CXTPControl.h"
#include "CXTPControlComboBox.h"
#include "CXTPControlEdit.h"
#include "CXTPControlPopup.h"
#include "CXTPImageManagerIcon.h"
#include "CXTPPopupBar.h"

// Both constructors set the same icon flags. The tagged one passes its tag to CXTPPaintManager's
// matching constructor.
CXTPTheme0::CXTPTheme0()
{
    m_bUseFadedIcons = TRUE;
    m_bIconsWithShadow = TRUE;
}

CXTPTheme0::CXTPTheme0(DeferMetrics tag) : CXTPPaintManager(tag)
{
    m_bUseFadedIcons = TRUE;
    m_bIconsWithShadow = TRUE;
}

// The band's width is the larger of icon width + 4 and text height + 4, plus 1. For a 16-pixel
// icon and text height 15, that is max(20, 19) + 1 = 21. DrawMenuEntry's w is this value minus 1,
// and popup backgrounds, separators and field labels all offset by it so they line up.
int CXTPTheme0::GetPopupBarIconColumnWidth(CXTPCommandBar* pBar) const
{
    const CSize szIcon = pBar ? pBar->GetIconSize() : CSize(16, 16);
    return std::max<int>(szIcon.cx + 4, m_nTextHeight + 4) + 1;
}

void CXTPTheme0::FillIconColumn(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded)
{
    // The numbers are colour indices for GetColor. Expanded entries use a different one from the
    // rest of the band.
    pDC->FillSolidRect(x, y, cx, cy, GetColor(bExpanded ? 42 : 30));
}

// Draws only for enabled entries that have some state, disabled checked menu-bar entries, and
// disabled entries selected by keyboard. Every other combination leaves the background as it was.
// For example, enabled, checked, selected and nPressed 1 skips both checked branches and takes the
// pressed frame.
void CXTPTheme0::DrawRectangle(CDC* pDC, CRect rc, int nSelected, int nPressed, BOOL bEnabled, BOOL bChecked,
                               BOOL bPopuped, int nBarType, int /*nBarPosition*/)
{
    if (bEnabled) {
        if (bPopuped)
            FrameFill(pDC, rc, 43, 30);
        else if (bChecked && !nSelected && !nPressed)
            FrameFill(pDC, rc, 50, 36);
        else if (bChecked && nSelected && !nPressed)
            FrameFill(pDC, rc, 37, 33);
        else if (nPressed == 2 || (nSelected && nPressed == 1))
            FrameFill(pDC, rc, 50, 33);
        else if (nSelected || nPressed == 1)
            FrameFill(pDC, rc, 32, 31);
    } else if (bChecked && nBarType == xtpBarTypeMenuBar) {
        FrameFill(pDC, rc, 40, 30);
    } else if (nSelected == xtpSelectedByKeyboard) {
        // A disabled entry reached by keyboard still gets a frame, with a different fill on menu
        // bars.
        FrameFill(pDC, rc, 32, nBarType == xtpBarTypeMenuBar ? 41 : 31);
    }
}

// Passes xtpBarTypeNormal, so DrawRectangle's menu-bar branch never applies here. It then picks a
// text colour in a similar order. For example, selected with nPressed 0 and not checked gives 45,
// and selected with nPressed 1 gives 47. An idle entry takes 44 on popup bars and 46 elsewhere.
void CXTPTheme0::FillControlEntry(CDC* pDC, CRect rc, BOOL bEnabled, BOOL nSelected, BOOL nPressed, BOOL bChecked,
                                  BOOL bPopuped, int nBarPosition)
{
    DrawRectangle(pDC, rc, nSelected, nPressed, bEnabled, bChecked, bPopuped, xtpBarTypeNormal, nBarPosition);
    int nText;
    if (!bEnabled)
        nText = 40;
    else if (bPopuped)
        nText = 46;
    else if (bChecked && !nSelected && !nPressed)
        nText = 45;
    else if (nPressed == 2)
        nText = 47;
    else if (nSelected)
        nText = nPressed || bChecked ? 47 : 45;
    else if (nPressed)
        nText = 45;
    else
        nText = nBarPosition == xtpBarPopup ? 44 : 46;
    pDC->SetTextColor(GetColor(nText));
    pDC->SetBkMode(TRANSPARENT);
}

// Picks the icon variant. For a disabled entry, it draws a single-colour silhouette of the normal
// icon when disabled icons are off and the image has no alpha, and the disabled variant otherwise.
void CXTPTheme0::DrawImage(CDC* pDC, CPoint pt, CSize sz, CXTPImageManagerIcon* pImage, int nSelected, int nPressed,
                           BOOL bEnabled, BOOL bChecked, BOOL bPopuped, BOOL /*bToolBarImage*/)
{
    if (!pImage)
        return;
    if (!bEnabled) {
        if (!m_bUseDisabledIcons && !pImage->IsAlpha())
            pImage->DrawMono(pDC, pt, pImage->GetIcon(), GetColor(40));
        else
            pImage->Draw(pDC, pt, pImage->GetDisabledIcon(), sz);
    } else if (!bChecked && !bPopuped) {
        // An idle icon is faded when m_bUseFadedIcons is set.
        if (!nSelected && !nPressed) {
            pImage->Draw(pDC, pt, m_bUseFadedIcons ? pImage->GetFadedIcon() : pImage->GetIcon(), sz);
        } else if ((nSelected && nPressed) || (!nSelected && nPressed == 2)) {
            // A pushed icon stays where it is.
            pImage->Draw(pDC, pt, pImage->GetHotIcon(), sz);
        } else if ((nSelected && !nPressed) || (!nSelected && nPressed == 1)) {
            // A hovered icon rises over its shadow. At pt (10, 10), the shadow goes at (11, 11)
            // and the hot icon at (9, 9), two pixels apart.
            if (m_bIconsWithShadow) {
                pImage->Draw(pDC, CPoint(pt.x + 1, pt.y + 1), pImage->GetShadowIcon(), sz);
                pImage->Draw(pDC, CPoint(pt.x - 1, pt.y - 1), pImage->GetHotIcon(), sz);
            } else {
                pImage->Draw(pDC, pt, pImage->GetHotIcon(), sz);
            }
        }
    } else if (bPopuped && !bChecked) {
        pImage->Draw(pDC, pt, pImage->GetIcon(), sz);
    } else if (nSelected || nPressed) {
        pImage->Draw(pDC, pt, pImage->GetHotIcon(), sz);
    } else if (bChecked) {
        pImage->Draw(pDC, pt, pImage->GetCheckedIcon(), sz);
    } else {
        pImage->Draw(pDC, pt, pImage->GetIcon(), sz);
    }
}

// In draw mode it hands rc and nFormat to DrawMnemonicText and returns a zero size. In measure
// mode it measures a copy of rc with a fixed single-line format, so nFormat and rc are left
// unchanged. Without DT_NOPREFIX, an ampersand counts as a prefix, so "&File" is measured without
// it.
CSize CXTPTheme0::DrawMenuText(CDC* pDC, const CString& strText, CRect rc, UINT nFormat, BOOL bDraw)
{
    if (bDraw) {
        DrawMnemonicText(pDC, strText, rc, nFormat);
        return CSize(0, 0);
    }
    CRect rcCalc = rc;
    ::DrawTextA(*pDC, strText, strText.GetLength(), &rcCalc, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    return rcCalc.Size();
}

CSize CXTPTheme0::DrawControlPopupParent(CDC* pDC, CXTPControl* pControl, BOOL bDraw)
{
    // A check-mark colour of 0 is passed through to DrawCheckMark.
    return DrawMenuEntry(pDC, pControl, bDraw, 0);
}

// Both measures and draws. The measured width is caption + shortcut + w + 40, and the height is
// the larger of icon height + 6 and text height. For a 16×16 icon, text height 15, a 60-pixel
// caption and a 40-pixel shortcut, the size is 160×22.
CSize CXTPTheme0::DrawMenuEntry(CDC* pDC, CXTPControl* pControl, BOOL bDraw, COLORREF clrCheckMark)
{
    CXTPCommandBar* pBar = pControl->GetParent();
    const CSize szIcon = pBar ? pBar->GetIconSize() : CSize(16, 16);
    const int nRowHeight = std::max<int>(szIcon.cy + 6, m_nTextHeight);
    const int w = std::max<int>(szIcon.cx + 4, m_nTextHeight + 4);
    const BOOL bRTL = pBar && pBar->IsRTL();
    const int nType = pControl->GetType();
    const int nStyle = pControl->GetStyle();
    // Styles 2 and 3 show the image, and style 0 shows it for everything except plain popups. Any
    // other style draws no image.
    const BOOL bShowIcon = nStyle == 2 || nStyle == 3 || (nStyle == 0 && nType != xtpControlPopup);
    CXTPImageManagerIcon* pImage = bShowIcon ? pControl->GetImage(szIcon.cx) : nullptr;

    // The font is selected before both measuring and drawing so that the two agree, and it is
    // restored on both return paths.
    CFont* pOldFont = pDC->SelectObject(GetCommandBarFont(xtpBarPopup, pControl->IsDefaultItem()));
    const CString strCaption =
        bRTL ? PrepareRTLCaption(pControl->GetCaption()) : CString(pControl->GetCaption());
    CString strShortcut;
    // Only plain buttons get a shortcut column. Explicit shortcut text takes precedence over the
    // automatic text.
    if (nType == xtpControlButton)
        strShortcut =
            pControl->GetShortcutText().IsEmpty() ? pControl->GetAutoShortcutText() : pControl->GetShortcutText();

    const CRect rc = pControl->GetRect();
    const UINT nCaptionFormat = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER;
    const UINT nShortcutFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
    if (!bDraw) {
        const CSize szCaption = DrawMenuText(pDC, strCaption, rc, nCaptionFormat, FALSE);
        const CSize szShortcut =
            strShortcut.IsEmpty() ? CSize(0, 0) : DrawMenuText(pDC, strShortcut, rc, nShortcutFormat, FALSE);
        pDC->SelectObject(pOldFont);
        return CSize(szCaption.cx + szShortcut.cx + w + 40, nRowHeight);
    }

    const BOOL bEnabled = pControl->GetEnabled();
    const BOOL bChecked = pControl->GetChecked() != 0;
    const int nSelected = pControl->GetSelected();
    const BOOL bPopuped = IsPopuped(pControl);

    // Repaints this entry's slice of the band in the expanded colour. It starts at x 1 and spans w
    // + 1, matching the band that DrawPopupBackground draws.
    if (pControl->IsExpanded())
        FillIconColumn(pDC, 1, rc.top, w + 1, rc.Height(), TRUE);
    // Menu-band entries fill from just past the band to the right edge. Other entries go through
    // DrawRectangle with nPressed 0, unchecked and not popped, so only selection can frame them.
    if (pControl->IsMenuBandEntry())
        pDC->FillSolidRect(CRect(w + 3, rc.top, rc.right, rc.bottom), GetColor(56));
    else
        DrawRectangle(pDC, rc, nSelected, 0, bEnabled, FALSE, FALSE, xtpBarTypeMenuBar, xtpBarPopup);

    const CRect rcColumn(rc.left, rc.top, rc.left + w, rc.bottom);
    const CPoint ptCentre = rcColumn.CenterPoint();
    // A square of icon size + 4, centred in the band. With w 20, rc.top 0, height 22 and a
    // 16-pixel icon, the centre is (10, 11) and the box is (0, 1) to (20, 21).
    const CRect rcBox(ptCentre.x - (szIcon.cx + 4) / 2, ptCentre.y - (szIcon.cy + 4) / 2,
                      ptCentre.x - (szIcon.cx + 4) / 2 + szIcon.cx + 4, ptCentre.y - (szIcon.cy + 4) / 2 + szIcon.cy + 4);
    if (bChecked && bEnabled)
        DrawRectangle(pDC, rcBox, nSelected, 0, bEnabled, bChecked, FALSE, xtpBarTypeMenuBar, xtpBarPopup);
    if (pImage) {
        // Scales the image to the icon width, keeping its proportions: a 32×16 image at width 16
        // draws 8 high. An image of zero width falls back to the icon height.
        const int cy = pImage->GetWidth() > 0 ? szIcon.cx * pImage->GetHeight() / pImage->GetWidth() : szIcon.cy;
        const CSize szImage(szIcon.cx, cy);
        const CPoint pt(rcColumn.left + (w - szImage.cx) / 2, rc.top + (rc.Height() - szImage.cy) / 2);
        DrawImage(pDC, pt, szImage, pImage, nSelected, 0, bEnabled, bChecked, bPopuped);
    } else if (bChecked) {
        // Without an image, a checked entry draws its mark in the box with the colour given,
        // mirrored for right-to-left bars.
        DrawCheckMark(pDC, rcBox, clrCheckMark, bRTL);
    }

    const int nText = !bEnabled ? 35 : nSelected ? 45 : 44;
    pDC->SetTextColor(GetColor(nText));
    pDC->SetBkMode(TRANSPARENT);

    // Popup-type entries get a right-pointing triangle between 11 and 8 pixels from the right
    // edge. Enabled split popups also mark their last 20 pixels: a frame while open and selected,
    // otherwise a divider line.
    if (IsPopupType(nType)) {
        const int r = rc.right, c = rc.top + rc.Height() / 2;
        COLORREF clrTriangle = GetColor(nText);
        if (nType == xtpControlSplitButtonPopup && bEnabled) {
            if (bPopuped && nSelected) {
                FrameFill(pDC, CRect(r - 20, rc.top, r, rc.bottom), 32, 33);
                clrTriangle = GetColor(47);
            } else {
                DrawLine(pDC, r - 20, rc.top + 1, r - 20, rc.bottom - 1, nSelected ? 32 : 16);
            }
        }
        Triangle(pDC, CPoint(r - 11, c - 3), CPoint(r - 8, c), CPoint(r - 11, c + 3), clrTriangle);
    }

    // The caption starts 8 pixels past the band. The shortcut is right-aligned into a rect that
    // ends 19 pixels before the edge, clear of the submenu triangle.
    DrawMenuText(pDC, strCaption, CRect(rc.left + w + 8, rc.top, rc.right, rc.bottom), nCaptionFormat, TRUE);
    if (!strShortcut.IsEmpty())
        DrawMenuText(pDC, strShortcut, CRect(rc.left + w + 8, rc.top, rc.right - 19, rc.bottom), nShortcutFormat, TRUE);
    pDC->SelectObject(pOldFont);
    return CSize(0, 0);
}

// Finds where the popup's window overlaps the control that opened it, in the popup's client
// coordinates. An empty rect means the popup has no opener, either window is gone, or the two do
// not touch.
CRect CXTPTheme0::GetPopupJoint(CXTPCommandBar* pBar)
{
    auto* pPopup = dynamic_cast<CXTPPopupBar*>(pBar);
    CXTPControl* pControl = pPopup ? static_cast<CXTPControl*>(pPopup->GetControlPopup()) : nullptr;
    CXTPCommandBar* pParent = pControl ? pControl->GetParent() : nullptr;
    if (!pParent || !pParent->GetSafeHwnd() || !pBar->GetSafeHwnd())
        return CRect(0, 0, 0, 0);
    CRect rcControl = pControl->GetRect(), rcWindow, rcJoint;
    // The control's rect is in its parent's client coordinates, so it is moved to screen
    // coordinates before being intersected with the popup's window rect.
    pParent->ClientToScreen(&rcControl);
    pBar->GetWindowRect(&rcWindow);
    if (!rcJoint.IntersectRect(&rcWindow, &rcControl))
        return CRect(0, 0, 0, 0);
    pBar->ScreenToClient(&rcJoint);
    // Each side shrinks by a pixel only where there is room. For example, a 40×3 overlap becomes
    // 38×1.
    if (rcJoint.Width() > 1)
        rcJoint.DeflateRect(1, 0);
    if (rcJoint.Height() > 1)
        rcJoint.DeflateRect(0, 1);
    return rcJoint;
}

// A floating bar gets two nested rectangles with the same pen and brush, which makes a 2-pixel
// border. A popup bar draws its background with joint colour 30. A docked menu bar gets a plain
// fill. Any other docked bar gets a frame with corners set at inset 1.
void CXTPTheme0::DrawCommandBarBackground(CDC* pDC, CXTPCommandBar* pBar)
{
    CRect rc;
    pBar->GetClientRect(&rc);
    const int nPosition = pBar->GetPosition();
    if (nPosition == xtpBarFloating) {
        HPEN hPen = ::CreatePen(PS_SOLID, 1, GetColor(43));
        HBRUSH hBrush = ::CreateSolidBrush(GetColor(pBar->GetType() == xtpBarTypeMenuBar ? 15 : 30));
        // The previous pen and brush are selected back before the new ones are deleted, so the DC
        // never holds a deleted object.
        HGDIOBJ hOldPen = ::SelectObject(*pDC, hPen), hOldBrush = ::SelectObject(*pDC, hBrush);
        ::Rectangle(*pDC, rc.left, rc.top, rc.right, rc.bottom);
        ::Rectangle(*pDC, rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1);
        ::SelectObject(*pDC, hOldBrush);
        ::SelectObject(*pDC, hOldPen);
        ::DeleteObject(hBrush);
        ::DeleteObject(hPen);
        // Round the inner frame's corners: the pixel inside each, (2, 2) to (r - 3, b - 3); the
        // column r - 2 and row b - 2 are the frame itself.
        SetCornerPixels(pDC, rc, 2, GetColor(43));
    } else if (nPosition == xtpBarPopup) {
        DrawPopupBackground(pDC, pBar, 30);
    } else if (pBar->GetType() == xtpBarTypeMenuBar) {
        pDC->FillSolidRect(&rc, GetColor(15));
    } else {
        FrameFill(pDC, rc, 15, 30);
        SetCornerPixels(pDC, rc, 1, GetColor(15));
    }
}

// Right and bottom are exclusive, hence the - 1. For rc 0 to 100 by 0 to 30 at inset 1, it sets
// (1, 1), (98, 1), (1, 28) and (98, 28).
void CXTPTheme0::SetCornerPixels(CDC* pDC, CRect rc, int nInset, COLORREF clr)
{
    const int l = rc.left + nInset, t = rc.top + nInset, r = rc.right - 1 - nInset, b = rc.bottom - 1 - nInset;
    for (const POINT& pt : {POINT{l, t}, POINT{r, t}, POINT{l, b}, POINT{r, b}})
        pDC->SetPixel(pt, clr);
}

// Draws the frame and fill first. The band is drawn only on popup-type bars, from (1, 2) with the
// height less 4, inside the frame. The joint is painted last so that it covers the frame where the
// opener meets the popup.
void CXTPTheme0::DrawPopupBackground(CDC* pDC, CXTPCommandBar* pBar, int nJoint)
{
    CRect rc;
    pBar->GetClientRect(&rc);
    FrameFill(pDC, rc, 43, 41);
    if (pBar->GetType() == xtpBarTypePopup)
        FillIconColumn(pDC, 1, 2, GetPopupBarIconColumnWidth(pBar), rc.Height() - 4, FALSE);
    const CRect rcJoint = GetPopupJoint(pBar);
    if (!rcJoint.IsRectEmpty())
        pDC->FillSolidRect(&rcJoint, GetColor(nJoint));
}

// The band height is max(15, font height) + 6, counting 3-pixel margins above and below. For a
// client width of 200 and font height 13, the band is 3 to 197 by 3 to 21 and the size returned is
// 194×18. Measuring and drawing give the same size because the font is selected for both.
CSize CXTPTheme0::DrawFloatingCaption(CDC* pDC, CXTPCommandBar* pBar, COLORREF clrBand, BOOL bDraw)
{
    CRect rc;
    pBar->GetClientRect(&rc);
    CFont* pOldFont = pDC->SelectObject(&m_fontSmCaption);
    SIZE szSpace = {};
    ::GetTextExtentPoint32A(*pDC, " ", 1, &szSpace);
    const int h = std::max(15, static_cast<int>(szSpace.cy));
    CRect rcBand(3, 3, rc.right - 3, 3 + h + 3);
    if (bDraw) {
        pDC->FillSolidRect(&rcBand, clrBand);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(GetColor(20));
        const CString strTitle = pBar->GetTitle();
        ::DrawTextA(*pDC, strTitle, strTitle.GetLength(), &rcBand, DT_SINGLELINE | DT_VCENTER);
    }
    pDC->SelectObject(pOldFont);
    return rcBand.Size();
}

// Floating bars use the caption band as their gripper. Side bars draw short vertical strokes every
// 2 pixels from x 5 to 5 pixels short of the right edge, so a width of 30 gives ten strokes, and
// reserve 8 in height. Top and bottom bars draw the same pattern downward and reserve 6 in width.
CSize CXTPTheme0::DrawCommandBarGripper(CDC* pDC, CXTPCommandBar* pBar, BOOL bDraw)
{
    if (pBar->HasCompactGripper())
        return DrawCompactGripper(pDC, pBar, bDraw);
    CRect rc;
    pBar->GetClientRect(&rc);
    switch (pBar->GetPosition()) {
    case xtpBarFloating:
        return DrawFloatingCaption(pDC, pBar, GetColor(16), bDraw);
    case xtpBarLeft:
    case xtpBarRight:
        if (bDraw) {
            for (int x = 5; x < rc.Width() - 5; x += 2)
                DrawLine(pDC, x, 3, x, 6, 38);
        }
        return CSize(0, 8);
    case xtpBarTop:
    case xtpBarBottom:
        if (bDraw) {
            for (int y = 5; y < rc.Height() - 5; y += 2)
                DrawLine(pDC, 3, y, 6, y, 38);
        }
        return CSize(6, 0);
    default:
        return CSize(0, 0);
    }
}

// Strokes are drawn every 2 pixels from y 6 while y < h - 2. At h 22 that gives seven strokes,
// from y 6 to 18.
CSize CXTPTheme0::DrawCompactGripper(CDC* pDC, CXTPCommandBar* /*pBar*/, BOOL bDraw)
{
    const int h = std::max(22, m_nTextHeight + 4);
    if (bDraw) {
        for (int y = 6; y < h - 2; y += 2)
            DrawLine(pDC, 3, y, 6, y, 38);
    }
    return CSize(6, h);
}

// Measuring returns 3 in height and drawing returns zero. On popups, the line starts 9 pixels past
// the band. A wrapped separator marks the row break: a vertical line right of the row on side
// bars, a horizontal line above the row elsewhere. An unwrapped one draws across the bar, 4 pixels
// before the control.
CSize CXTPTheme0::DrawSeparator(CDC* pDC, CXTPCommandBar* pBar, CXTPControl* pControl, BOOL bDraw)
{
    if (!bDraw)
        return CSize(0, 3);
    const CRect rc = pControl->GetRect(), rcRow = pControl->GetRowRect();
    const int nPosition = pBar->GetPosition();
    if (pBar->GetType() == xtpBarTypePopup) {
        CRect rcClient;
        pBar->GetClientRect(&rcClient);
        DrawLine(pDC, GetPopupBarIconColumnWidth(pBar) + 9, rc.top - 2, rcClient.right - 1, rc.top - 2, 39);
    } else if (nPosition == xtpBarLeft || nPosition == xtpBarRight) {
        if (pControl->GetWrap())
            DrawLine(pDC, rcRow.right + 2, rcRow.top + 4, rcRow.right + 2, rcRow.bottom, 39);
        else
            DrawLine(pDC, rcRow.left, rc.top - 4, rcRow.right, rc.top - 4, 39);
    } else if (pControl->GetWrap()) {
        DrawLine(pDC, rcRow.left + 4, rcRow.top - 4, rcRow.right, rcRow.top - 4, 39);
    } else {
        DrawLine(pDC, rc.left - 4, rcRow.top, rc.left - 4, rcRow.bottom, 39);
    }
    return CSize(0, 0);
}

// A control on a popup bar widens by a pixel on each side, even a combo box. Other combo boxes
// stay as they are. Vertical bars narrow the rect by one pixel on each side, and horizontal bars
// shorten it by one at the top and bottom. A null control takes the deflate path.
void CXTPTheme0::AdjustExcludeRect(CRect& rc, CXTPControl* pControl, BOOL bVertical)
{
    CXTPCommandBar* pParent = pControl ? pControl->GetParent() : nullptr;
    if (pParent && pParent->GetType() == xtpBarTypePopup)
        rc.InflateRect(1, 0);
    else if (pControl && pControl->GetType() == xtpControlComboBox)
        return;
    else if (bVertical)
        rc.DeflateRect(1, 0);
    else
        rc.DeflateRect(0, 1);
}

CSize CXTPTheme0::DrawTearOffGripper(CDC* pDC, CRect rcGripper, BOOL bHot, BOOL bDraw)
{
    // Half-length of up to 16, with a stroke pixel at every step.
    return DrawTearOffStrokes(pDC, rcGripper, bHot, bDraw, 16, 1);
}

// Fills the strip offset one pixel, then the inner rect as a hot frame or a plain fill. Stroke
// rows are 4 and 6 when hot, and 3, 5 and 7 otherwise. The half-length is min(nMaxHalf, width / 2
// - 10), so a 60-wide gripper gives 16, and a width of 20 or less draws no strokes. The height
// reserved is always 9.
CSize CXTPTheme0::DrawTearOffStrokes(CDC* pDC, CRect rcGripper, BOOL bHot, BOOL bDraw, int nMaxHalf, int nPitch)
{
    if (bDraw) {
        CRect rc(1, 1, rcGripper.right + 1, rcGripper.Height() + 1);
        pDC->FillSolidRect(&rc, GetColor(41));
        rc.DeflateRect(1, 1);
        const int c = rc.left + rc.Width() / 2;
        const int d = std::min(nMaxHalf, rcGripper.Width() / 2 - 10);
        if (bHot)
            FrameFill(pDC, rc, 32, 31);
        else
            pDC->FillSolidRect(&rc, GetColor(30));
        const COLORREF clrStroke = GetColor(bHot ? 45 : 38);
        for (int y = bHot ? 4 : 3; d > 0 && y <= (bHot ? 6 : 7); y += 2) {
            for (int x = c - d; x < c + d; x += nPitch)
                pDC->SetPixel(x, y, clrStroke);
        }
    }
    return CSize(0, 9);
}

void CXTPTheme0::DrawStatusBarPaneBorder(CDC* pDC, CRect rc, BOOL /*bGripperPane*/)
{
    // The same colour index is used for both bevel sides, so the border is flat. The gripper flag
    // is ignored.
    Draw3dRect(pDC, rc, 16, 16);
}

void CXTPTheme0::DrawDropDownGlyph(CDC* pDC, CRect rcButton, int nColour)
{
    CFont* pOldFont = pDC->SelectObject(&m_fontMarlett);
    pDC->SetTextColor(GetColor(nColour));
    pDC->SetBkMode(TRANSPARENT);
    // The glyph is shifted one pixel right and down, then centred in the button.
    rcButton.OffsetRect(1, 1);
    ::DrawTextA(*pDC, "u", 1, &rcButton, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SelectObject(pOldFont);
}

// Shared by edit and combo controls. The label width is the caption width plus band + 12 on
// popups, or plus 5 elsewhere. For example, a 50-pixel caption beside a 21-pixel band gives 83,
// and a 100-pixel field then measures 183 wide. The height is the font's height + 8.
CSize CXTPTheme0::DrawFieldControl(CDC* pDC, CXTPControl* pControl, BOOL bDraw, int nButton)
{
    auto* pEdit = dynamic_cast<CXTPControlEdit*>(pControl);
    auto* pCombo = dynamic_cast<CXTPControlComboBox*>(pControl);
    CXTPCommandBar* pBar = pControl->GetParent();
    const BOOL bPopup = pBar && pBar->GetType() == xtpBarTypePopup;
    const BOOL bShowLabel = bPopup || (pEdit && pEdit->GetShowLabel());
    const CRect rc = pControl->GetRect();
    const int nIconColumn = GetPopupBarIconColumnWidth(pBar);
    // A combo box's own drop-down width replaces the nButton passed in.
    if (pCombo)
        nButton = pCombo->GetDropDownWidth();
    // Label and field go by the fields' font, as the field windows do, whatever the bar's.
    CFont* pOldFont = pDC->SelectObject(&m_fontIconTitle);
    SIZE szSpace = {};
    ::GetTextExtentPoint32A(*pDC, " ", 1, &szSpace);
    const int nHeight = szSpace.cy + 8;
    // Mnemonics are stripped so that the measured and drawn label both omit the prefix character.
    const CString strCaption = StripMnemonics(pControl->GetCaption());
    int nLabel = 0;
    if (bShowLabel)
        nLabel = DrawMenuText(pDC, strCaption, rc, DT_SINGLELINE | DT_VCENTER, FALSE).cx + (bPopup ? nIconColumn + 12 : 5);
    if (!bDraw) {
        pDC->SelectObject(pOldFont);
        // A changed label moves the control's window at its next placement.
        if (pEdit)
            pEdit->SetLabelWidth(nLabel);
        else if (pCombo)
            pCombo->SetLabelWidth(nLabel);
        const int nField = pEdit ? pEdit->GetWidth() : pCombo ? pCombo->GetWidth() : rc.Width() - nLabel;
        return CSize(bPopup ? nLabel + nField : nField, nHeight);
    }

    const BOOL bEnabled = pControl->GetEnabled();
    const int nSelected = pControl->GetSelected();
    const BOOL bDropped = pCombo ? pCombo->IsListOpen() : IsPopuped(pControl);
    pDC->SetBkMode(TRANSPARENT);
    // The label text starts at band + 7 on popups, which leaves a 5-pixel gap before the field at
    // band + 12 + caption. Elsewhere it starts at 2, leaving 3 pixels before caption + 5.
    if (bShowLabel) {
        if (bPopup && nSelected)
            DrawRectangle(pDC, rc, nSelected, 0, bEnabled, FALSE, FALSE, xtpBarTypeMenuBar, xtpBarPopup);
        const int nText = bPopup ? (!bEnabled ? 35 : nSelected ? 45 : 44) : (bEnabled ? 46 : 40);
        pDC->SetTextColor(GetColor(nText));
        DrawMenuText(pDC, strCaption, CRect(rc.left + (bPopup ? nIconColumn + 7 : 2), rc.top, rc.right, rc.bottom),
                     DT_SINGLELINE | DT_VCENTER, TRUE);
    }

    // The button is the last nButton pixels of the field. A disabled field moves in by a pixel and
    // is framed. An enabled field is filled; when selected or dropped it is framed, along with its
    // button. An idle popup field gets an outline, and an idle bar field with a button gets a
    // border in its fill colour.
    CRect rcField(rc.left + nLabel, rc.top, rc.right, rc.bottom);
    CRect rcButton(rcField.right - nButton, rcField.top, rcField.right, rcField.bottom);
    if (!bEnabled) {
        rcField.left++;
        FrameFill(pDC, rcField, nSelected == xtpSelectedByKeyboard ? 32 : 40, 15);
    } else {
        CRect rcInside = rcField;
        rcInside.DeflateRect(1, 1);
        pDC->FillSolidRect(&rcInside, GetColor(5));
        if (nSelected || bDropped) {
            FrameFill(pDC, rcField, 32, 5);
            if (nButton)
                FrameFill(pDC, rcButton, 32, bDropped ? 33 : 31);
        } else if (bPopup) {
            Draw3dRect(pDC, rcField, 53, 53);
            if (nButton) {
                CRect rcInner = rcButton;
                rcInner.DeflateRect(1, 1);
                FrameFill(pDC, rcInner, 5, 53);
            }
        } else if (nButton) {
            Draw3dRect(pDC, rcField, 5, 5);
        }
    }
    // Without a field window, the combo draws its own text between the field's left edge + 3 and
    // the button. DT_NOPREFIX keeps ampersands literal.
    if (pCombo && !(pCombo->GetEditCtrl() && pCombo->GetEditCtrl()->GetSafeHwnd())) {
        // Without a field window the combo shows its text itself.
        pDC->SetTextColor(GetColor(8));
        CRect rcText(rcField.left + 3, rcField.top + 1, rcButton.left, rcField.bottom - 1);
        const CString strText = pCombo->GetEditText();
        ::DrawTextA(*pDC, strText, strText.GetLength(), &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    pDC->SelectObject(pOldFont);
    if (nButton)
        DrawDropDownGlyph(pDC, rcButton, !bEnabled ? 40 : bDropped ? 47 : nSelected ? 45 : 46);
    return CSize(0, 0);
}

CSize CXTPTheme0::DrawControlEdit(CDC* pDC, CXTPControl* pControl, BOOL bDraw)
{
    return DrawFieldControl(pDC, pControl, bDraw, 0);
}

CSize CXTPTheme0::DrawControlComboBox(CDC* pDC, CXTPControl* pControl, BOOL bDraw)
{
    // kDropDownWidth applies only until DrawFieldControl replaces it with the combo's own width.
    return DrawFieldControl(pDC, pControl, bDraw, kDropDownWidth);
}

// With no control, it returns only the row height, which uses the same formula as DrawMenuEntry.
// The icon column here is sized from the options' popup icons and has no extra pixel.
CSize CXTPTheme0::DrawListBoxControl(CDC* pDC, CXTPControl* pControl, CRect rc, BOOL bSelected, BOOL /*bCaption*/,
                                     CXTPCommandBars* pCommandBars)
{
    const CSize szIcon = pCommandBars ? pCommandBars->GetOptions()->m_szPopupIcons : CSize(16, 16);
    const int nIconColumn = std::max<int>(szIcon.cx + 4, m_nTextHeight + 4);
    if (!pControl)
        return CSize(0, std::max<int>(szIcon.cy + 6, m_nTextHeight));
    pDC->FillSolidRect(&rc, GetColor(41));
    FillIconColumn(pDC, rc.left, rc.top, nIconColumn, rc.Height(), FALSE);
    if (bSelected)
        DrawRectangle(pDC, rc, TRUE, 0, TRUE, FALSE, FALSE, xtpBarTypeMenuBar, xtpBarPopup);
    // The image is drawn at the icon size without scaling, centred in the column.
    if (CXTPImageManagerIcon* pImage = pControl->GetImage(szIcon.cx))
        DrawImage(pDC, CPoint(rc.left + (nIconColumn - szIcon.cx) / 2, rc.top + (rc.Height() - szIcon.cy) / 2),
                  szIcon, pImage, bSelected, 0, TRUE, FALSE, FALSE);

    const int nType = pControl->GetType();
    const COLORREF clrText = GetColor(bSelected ? 45 : 44);
    pDC->SetTextColor(clrText);
    pDC->SetBkMode(TRANSPARENT);
    CFont* pOldFont = pDC->SelectObject(&m_fontRegular);
    const CString strCaption = StripMnemonics(pControl->GetCaption());
    // The text ends 20 pixels before the edge, clear of the triangle and the split divider at r -
    // 20.
    CRect rcText(rc.left + nIconColumn + 8, rc.top, rc.right - 20, rc.bottom);
    ::DrawTextA(*pDC, strCaption, strCaption.GetLength(), &rcText,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    pDC->SelectObject(pOldFont);

    const int r = rc.right, c = rc.top + rc.Height() / 2;
    // This triangle is larger than a menu entry's: its tip is at r - 7, and it is 5 wide and 10
    // tall.
    if (IsPopupType(nType))
        Triangle(pDC, CPoint(r - 7, c), CPoint(r - 12, c - 5), CPoint(r - 12, c + 5), clrText);
    if (nType == xtpControlSplitButtonPopup)
        DrawLine(pDC, r - 20, rc.top + 1, r - 20, rc.bottom - 1, bSelected ? 32 : 16);
    if (nType == xtpControlComboBox || nType == xtpControlEdit) {
        // A small field at the right, with the drop-down glyph.
        CRect rcField(r - 40, rc.top + 2, r - 2, rc.bottom - 2);
        FrameFill(pDC, rcField, 40, 5);
        DrawDropDownGlyph(pDC, CRect(rcField.right - 12, rcField.top, rcField.right, rcField.bottom), 46);
    }
    return CSize(0, 0);
}

CSize CXTPTheme0::DrawSpecialControl(CDC* pDC, XTPSpecialControl nKind, CXTPControl* pControl, CXTPCommandBar* pBar,
                                     BOOL bDraw, void* lpParam)
{
    if (nKind != xtpButtonHiddenControl)
        return CXTPPaintManager::DrawSpecialControl(pDC, nKind, pControl, pBar, bDraw, lpParam);
    if (bDraw) {
        // The entry's piece of the icon band, where the popup draws the band (a gradient theme's
        // band runs on unbroken), then the entry as a menu draws it, its check mark in colour 40.
        const CRect rc = pControl->GetRect();
        // Uses the same x and width as the band in DrawPopupBackground, so the slice joins it.
        FillIconColumn(pDC, 1, rc.top, GetPopupBarIconColumnWidth(pBar), rc.Height(), FALSE);
        DrawMenuEntry(pDC, pControl, TRUE, GetColor(40));
        return CSize(0, 0);
    }
    // Measured as a popup entry through DrawMenuEntry, so hidden entries take the same size as
    // regular ones.
    return DrawControlPopupParent(pDC, pControl, FALSE);
}
