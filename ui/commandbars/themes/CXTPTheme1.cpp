// The default command-bar theme: 3-D states, embossed disabled text, the classic menu entry.
#include "CXTPTheme1.h"

#include <algorithm>

#include "CDC.h"
#include "CFrameWnd.h"
#include "CXTPCommandBar.h"
#include "CXTPCommandBars.h"
#include "CXTPCommandBarsOptions.h"
#include "CXTPControl.h"
#include "CXTPControlComboBox.h"
#include "CXTPControlEdit.h"
#include "CXTPImageManagerIcon.h"

CXTPTheme1::CXTPTheme1()
{
    m_bUseFadedIcons = FALSE;
    m_bIconsWithShadow = FALSE;
}

// Fills rc with a two-colour pattern, face and highlight, for checked controls. The bitmap and
// brush are made and deleted on each call, and the DC's brush and colours are put back after the
// blit.
void CXTPTheme1::FillCheckedPattern(CDC* pDC, CRect rc)
{
    // CreateBitmap wants every scan line word-aligned, so each of the eight one-bit rows is stored
    // as a WORD although eight pixels fit in a byte.
    static const WORD kRows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP hBitmap = ::CreateBitmap(8, 8, 1, 1, kRows);
    HBRUSH hBrush = ::CreatePatternBrush(hBitmap);
    HDC hdc = pDC->GetSafeHdc();
    // A monochrome pattern brush paints its two pixel values in the DC's text and background
    // colours, so these two calls choose the pattern's colours.
    const COLORREF clrOldBk = ::SetBkColor(hdc, GetColor(COLOR_BTNFACE));
    const COLORREF clrOldText = ::SetTextColor(hdc, GetColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ hOldBrush = ::SelectObject(hdc, hBrush);
    ::PatBlt(hdc, rc.left, rc.top, rc.Width(), rc.Height(), PATCOPY);
    ::SelectObject(hdc, hOldBrush);
    ::SetTextColor(hdc, clrOldText);
    ::SetBkColor(hdc, clrOldBk);
    ::DeleteObject(hBrush);
    ::DeleteObject(hBitmap);
}

// Picks at most one edge: the sunken pair (shadow, highlight), the raised pair (highlight, shadow)
// or none. nBarPosition plays no part.
void CXTPTheme1::DrawRectangle(CDC* pDC, CRect rc, int nSelected, int nPressed, BOOL bEnabled, BOOL bChecked,
                               BOOL bPopuped, int nBarType, int /*nBarPosition*/)
{
    const int kRaised[2] = {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
    const int kSunken[2] = {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
    const int* pEdge = nullptr;
    // A disabled control gets a sunken edge only as a checked menu-bar entry or when selected by
    // keyboard. Otherwise it gets no edge at all.
    if (!bEnabled) {
        if ((bChecked && nBarType == xtpBarTypeMenuBar) || nSelected == xtpSelectedByKeyboard)
            pEdge = kSunken;
    } else if (bChecked) {
        // The pattern shows only while the checked control is neither hovered nor pressed, but the
        // sunken edge is drawn in every checked case.
        if (!nSelected && !nPressed)
            FillCheckedPattern(pDC, rc);
        pEdge = kSunken;
    } else if (!bPopuped && nPressed != 2) {
        if (nSelected && nPressed)
            pEdge = kSunken;
        else if (nSelected || nPressed)
            pEdge = kRaised;
    } else {
        pEdge = kSunken;
    }
    if (pEdge)
        Draw3dRect(pDC, rc, pEdge[0], pEdge[1]);
}

// Draws the state edge as a normal bar. It then leaves the DC transparent, with the caption colour
// set for the caller: grey when disabled, the popup text colour in popups, button text elsewhere.
void CXTPTheme1::FillControlEntry(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected, BOOL bPressed, BOOL bChecked,
                                  BOOL bPopuped, int nBarPosition)
{
    DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, bPopuped, xtpBarTypeNormal, nBarPosition);
    const int nText = !bEnabled ? COLOR_GRAYTEXT : nBarPosition == xtpBarPopup ? m_nPopupTextColor : COLOR_BTNTEXT;
    pDC->SetTextColor(GetColor(nText));
    pDC->SetBkMode(TRANSPARENT);
}

void CXTPTheme1::DrawImage(CDC* pDC, CPoint pt, CSize sz, CXTPImageManagerIcon* pImage, int nSelected, int nPressed,
                           BOOL bEnabled, BOOL bChecked, BOOL bPopuped, BOOL /*bToolBarImage*/)
{
    // A control without an image draws nothing.
    if (!pImage)
        return;
    // Pressed images and the disabled emboss are drawn one pixel down and right of pt.
    const CPoint ptDown(pt.x + 1, pt.y + 1);
    if (!bEnabled) {
        // Without disabled icons, a non-alpha icon is embossed. A highlight silhouette goes one
        // pixel down-right, then a shadow silhouette goes at pt over it.
        if (!m_bUseDisabledIcons && !pImage->IsAlpha()) {
            pImage->DrawMono(pDC, ptDown, pImage->GetIcon(), GetColor(COLOR_BTNHIGHLIGHT));
            pImage->DrawMono(pDC, pt, pImage->GetIcon(), GetColor(COLOR_BTNSHADOW));
        } else {
            pImage->Draw(pDC, pt, pImage->GetDisabledIcon(), sz);
        }
        return;
    }
    if (!bChecked && !bPopuped) {
        // Idle: the faded icon when m_bUseFadedIcons is set, else the normal one.
        if (!nSelected && nPressed == 0) {
            pImage->Draw(pDC, pt, m_bUseFadedIcons ? pImage->GetFadedIcon() : pImage->GetIcon(), sz);
        } else if ((nSelected && nPressed) || (!nSelected && nPressed == 2)) {
            pImage->Draw(pDC, ptDown, pImage->GetHotIcon(), sz);
        } else if ((nSelected && !nPressed) || (!nSelected && nPressed == 1)) {
            // The shadow goes one pixel down-right and the hot icon one pixel up-left, so the icon
            // sits two pixels off its shadow.
            if (m_bIconsWithShadow) {
                pImage->Draw(pDC, ptDown, pImage->GetShadowIcon(), sz);
                pImage->Draw(pDC, CPoint(pt.x - 1, pt.y - 1), pImage->GetHotIcon(), sz);
            } else {
                pImage->Draw(pDC, pt, pImage->GetHotIcon(), sz);
            }
        }
        return;
    }
    // Checked or popped controls: an unchecked popped one keeps its normal icon, a hovered or
    // pressed one shows the hot icon, and an idle checked one shows the checked icon.
    if (bPopuped && !bChecked)
        pImage->Draw(pDC, pt, pImage->GetIcon(), sz);
    else if (nSelected || nPressed)
        pImage->Draw(pDC, pt, pImage->GetHotIcon(), sz);
    else
        pImage->Draw(pDC, pt, pImage->GetCheckedIcon(), sz);
}

// Draws in the DC's current font and text colour, which the caller sets. In both modes the text is
// one line and vertically centred.
CSize CXTPTheme1::DrawCaptionText(CDC* pDC, const CString& strText, CRect rc, UINT nFormat, BOOL bDraw,
                                  BOOL bSelected, BOOL bEnabled)
{
    // Measuring: DT_CALCRECT grows the rectangle to fit the text, so a 0,0,0,0 rectangle comes
    // back holding the text's size.
    if (!bDraw) {
        ::DrawTextA(*pDC, strText, strText.GetLength(), &rc, nFormat | DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
        return rc.Size();
    }
    // Disabled and unselected text is embossed: a highlight copy one pixel down-right, with the
    // normal colour drawn over it.
    if (!bEnabled && !bSelected) {
        const COLORREF clrOld = pDC->SetTextColor(GetColor(COLOR_BTNHIGHLIGHT));
        CRect rcShadow = rc;
        rcShadow.OffsetRect(1, 1);
        DrawMnemonicText(pDC, strText, rcShadow, nFormat | DT_SINGLELINE | DT_VCENTER);
        pDC->SetTextColor(clrOld);
    }
    DrawMnemonicText(pDC, strText, rc, nFormat | DT_SINGLELINE | DT_VCENTER);
    // When drawing, the size returned is the rectangle given, not the text's size.
    return rc.Size();
}

// Measures or draws a menu entry: the icon cell, the highlight, any popup arrow or split divider,
// then the caption and the shortcut.
CSize CXTPTheme1::DrawControlPopupParent(CDC* pDC, CXTPControl* pControl, BOOL bDraw)
{
    CXTPCommandBar* pBar = pControl->GetParent();
    const CRect rc = pControl->GetRect();
    const CSize szIcon = pBar ? pBar->GetIconSize() : CSize(16, 16);
    const int nTextHeight = GetTextHeight();
    // Example: 16-pixel icons with a text height of 18 give a 20-pixel icon column and a 20-pixel
    // row.
    const int nIconColumn = std::max<int>(szIcon.cx + 4, nTextHeight);
    const int nRowHeight = std::max<int>(szIcon.cy + 4, nTextHeight);
    const int nType = pControl->GetType();
    const int nStyle = pControl->GetStyle();
    // Styles 2 and 3 always show an image, style 0 shows one except on popup controls, and other
    // styles show none.
    const BOOL bShowIcon = nStyle == 2 || nStyle == 3 || (nStyle == 0 && nType != xtpControlPopup);
    CXTPImageManagerIcon* pImage = bShowIcon ? pControl->GetImage(szIcon.cx) : nullptr;

    CString strCaption = pControl->GetCaption();
    if (pBar && pBar->IsRTL())
        strCaption = PrepareRTLCaption(strCaption);
    // An explicit shortcut text wins over the automatic one. Only plain buttons show either.
    const CString strShortcut =
        pControl->GetShortcutText().IsEmpty() ? pControl->GetAutoShortcutText() : pControl->GetShortcutText();
    const BOOL bShortcut = nType == xtpControlButton && !strShortcut.IsEmpty();

    // The default item uses the bold font. The old font is restored on both the measure and the
    // draw path.
    CFont* pOldFont = pDC->SelectObject(pControl->IsDefaultItem() ? &m_fontBold : &m_fontRegular);
    if (!bDraw) {
        const CSize szCaption = DrawCaptionText(pDC, strCaption, CRect(0, 0, 0, 0), 0, FALSE, FALSE, TRUE);
        const CSize szShortcut =
            bShortcut ? DrawCaptionText(pDC, strShortcut, CRect(0, 0, 0, 0), 0, FALSE, FALSE, TRUE) : CSize(0, 0);
        pDC->SelectObject(pOldFont);
        // Example: caption 60, shortcut 40 and column 20 measure 60+40+20+40 = 160 wide by one row
        // high.
        return CSize(szCaption.cx + szShortcut.cx + nIconColumn + 40, nRowHeight);
    }

    const BOOL bEnabled = pControl->GetEnabled();
    const int nSelected = pControl->GetSelected();
    const int nPressed = pControl->GetPressed();
    const BOOL bChecked = pControl->GetChecked();
    const BOOL bPopuped = IsPopuped(pControl);
    // An entry for which IsExpanded holds is first filled with COLOR_3DLIGHT.
    if (pControl->IsExpanded())
        pDC->FillSolidRect(rc, GetColor(COLOR_3DLIGHT));
    const COLORREF clrText = GetColor(!bEnabled ? COLOR_GRAYTEXT : nSelected ? COLOR_HIGHLIGHTTEXT : m_nPopupTextColor);

    const CRect rcIcon(rc.left, rc.top, rc.left + nIconColumn, rc.bottom);
    BOOL bMark = FALSE;
    if (pImage) {
        // Keeps the image's aspect ratio at the icon width. A 32x24 image at 16 wide draws 16x12,
        // and a zero width falls back to the icon height.
        const CSize szImage(szIcon.cx,
                            pImage->GetWidth() ? pImage->GetHeight() * szIcon.cx / pImage->GetWidth() : szIcon.cy);
        // The icon cell's edge is chosen as for a menu-bar entry, so a disabled checked entry
        // still gets its sunken edge.
        DrawRectangle(pDC, rcIcon, nSelected, nPressed, bEnabled, bChecked, bPopuped, xtpBarTypeMenuBar, xtpBarPopup);
        const CPoint pt(rcIcon.left + (rcIcon.Width() - szImage.cx) / 2,
                        rcIcon.top + (rcIcon.Height() - szImage.cy) / 2);
        DrawImage(pDC, pt, szImage, pImage, nSelected, nPressed, bEnabled, bChecked, bPopuped, FALSE);
        bMark = TRUE;
    } else if (bChecked) {
        DrawRectangle(pDC, rcIcon, nSelected, nPressed, bEnabled, bChecked, bPopuped, xtpBarTypeMenuBar, xtpBarPopup);
        const CPoint ptCentre = rcIcon.CenterPoint();
        DrawCheckMark(pDC, CRect(ptCentre.x - 10, ptCentre.y - 10, ptCentre.x + 10, ptCentre.y + 10),
                      GetColor(m_nPopupTextColor), FALSE);
        bMark = TRUE;
    }
    // When the icon cell holds a mark, the highlight starts one pixel past it so the cell's edge
    // stays visible. Otherwise it spans the whole entry.
    if (nSelected)
        FillRectangle(pDC, CRect(bMark ? rcIcon.right + 1 : rc.left, rc.top, rc.right, rc.bottom), COLOR_HIGHLIGHT,
                      COLOR_HIGHLIGHT);

    const int c = rc.top + rc.Height() / 2;
    const int r = rc.right;
    if (IsPopupType(nType))
        Triangle(pDC, CPoint(r - 11, c - 3), CPoint(r - 8, c), CPoint(r - 11, c + 3), clrText);
    // A hovered split popup gets a divider 20 pixels from the right, and a sunken frame around
    // that part when it is open and enabled.
    if (nType == xtpControlSplitButtonPopup && nSelected) {
        if (bPopuped && bEnabled)
            Draw3dRect(pDC, CRect(r - 20, rc.top, r, rc.bottom), COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        DrawLine(pDC, r - 20, rc.top + 1, r - 20, rc.bottom - 1, bPopuped ? m_nPopupTextColor : COLOR_BTNSHADOW);
    }

    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(clrText);
    // The caption starts 4 pixels past the icon column. The shortcut is right-aligned to end 19
    // pixels before the edge, clear of the arrow.
    DrawCaptionText(pDC, strCaption, CRect(rc.left + nIconColumn + 4, rc.top, rc.right, rc.bottom), DT_END_ELLIPSIS,
                    TRUE, nSelected, bEnabled);
    if (bShortcut)
        DrawCaptionText(pDC, strShortcut, CRect(rc.left + nIconColumn + 8, rc.top, rc.right - 19, rc.bottom),
                        DT_RIGHT, TRUE, nSelected, bEnabled);
    pDC->SelectObject(pOldFont);
    // A drawn entry reports the control's full width and the computed row height.
    return CSize(rc.Width(), nRowHeight);
}

// The main part is the rect minus its right 12 pixels. Popped counts as selected there, but its
// edge never takes the popped look.
void CXTPTheme1::DrawSplitButtonFrame(CDC* pDC, CXTPControl* pControl, CRect rc)
{
    const BOOL bPopuped = IsPopuped(pControl);
    const int nBarPosition = pControl->GetParent() ? pControl->GetParent()->GetPosition() : xtpBarTop;
    const BOOL bEnabled = pControl->GetEnabled();
    const BOOL bSelected = pControl->GetSelected() || bPopuped;
    FillControlEntry(pDC, CRect(rc.left, rc.top, rc.right - 12, rc.bottom), bEnabled, bSelected,
                     pControl->GetPressed(), pControl->GetChecked(), FALSE, nBarPosition);
    // The 12-pixel drop part is drawn as selected only when enabled and hovered, pressed or
    // popped. Popped makes its edge sunken.
    if (bEnabled && (bSelected || pControl->GetPressed())) {
        // FillControlEntry resets the text colour, so the main part's colour is saved and restored
        // for the arrow.
        const COLORREF clrText = pDC->GetTextColor();
        FillControlEntry(pDC, CRect(rc.right - 12, rc.top, rc.right, rc.bottom), TRUE, TRUE, FALSE, FALSE, bPopuped,
                         nBarPosition);
        pDC->SetTextColor(clrText);
    }
    const int m = (rc.top + rc.bottom) / 2;
    // A small downward triangle centred in the drop part, drawn in the main part's text colour.
    Triangle(pDC, CPoint(rc.right - 9, m - 1), CPoint(rc.right - 5, m - 1), CPoint(rc.right - 7, m + 1),
             pDC->GetTextColor());
}

// Returns the height of a space in pFont, which is used as a font's line height. The DC's font is
// restored before returning.
int CXTPTheme1::GetFontSpaceHeight(CDC* pDC, CFont* pFont)
{
    CFont* pOldFont = pDC->SelectObject(pFont);
    SIZE size = {};
    ::GetTextExtentPoint32A(*pDC, " ", 1, &size);
    pDC->SelectObject(pOldFont);
    return size.cy;
}

// An enabled field is sunken. A disabled one is framed all in shadow when selected by keyboard,
// otherwise all in highlight.
void CXTPTheme1::DrawEditFrame(CDC* pDC, CRect rc, BOOL bEnabled, int nSelected)
{
    if (bEnabled)
        Draw3dRect(pDC, rc, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    else if (nSelected == xtpSelectedByKeyboard)
        Draw3dRect(pDC, rc, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    else
        Draw3dRect(pDC, rc, COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT);
}

// The button rect is moved one pixel left and shrunk one pixel at top, right and bottom. Example:
// 100,0,116,22 becomes 99,1,115,21. bSelected is ignored.
void CXTPTheme1::DrawDropDownButton(CDC* pDC, CRect rc, BOOL bEnabled, BOOL /*bSelected*/, BOOL bDropped)
{
    if (bEnabled) {
        rc.left -= 1;
        rc.top += 1;
        rc.right -= 1;
        rc.bottom -= 1;
        pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
        if (bDropped) {
            // An open list gives a flat shadow frame. A closed one gets an outer frame and a
            // raised inner frame one pixel in.
            Draw3dRect(pDC, rc, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
        } else {
            Draw3dRect(pDC, rc, COLOR_BTNFACE, 0);
            CRect rcInner = rc;
            rcInner.DeflateRect(1, 1);
            Draw3dRect(pDC, rcInner, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        }
    }
    // The glyph is drawn even when disabled, always in button text, and one pixel down-right of
    // centre.
    CFont* pOldFont = pDC->SelectObject(&m_fontMarlett);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetColor(COLOR_BTNTEXT));
    CRect rcGlyph = rc;
    rcGlyph.OffsetRect(1, 1);
    ::DrawTextA(*pDC, "u", 1, &rcGlyph, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SelectObject(pOldFont);
}

// Edit and combo controls share DrawField, which tells them apart by casting.
CSize CXTPTheme1::DrawControlEdit(CDC* pDC, CXTPControl* pControl, BOOL bDraw)
{
    return DrawField(pDC, pControl, bDraw);
}

CSize CXTPTheme1::DrawControlComboBox(CDC* pDC, CXTPControl* pControl, BOOL bDraw)
{
    return DrawField(pDC, pControl, bDraw);
}

// Measuring stores the label width on the control. Drawing reads it back, so a control must be
// measured before it is drawn.
CSize CXTPTheme1::DrawField(CDC* pDC, CXTPControl* pControl, BOOL bDraw)
{
    auto* pEdit = dynamic_cast<CXTPControlEdit*>(pControl);
    auto* pCombo = dynamic_cast<CXTPControlComboBox*>(pControl);
    CXTPCommandBar* pBar = pControl->GetParent();
    // In a popup bar the label is always shown, indented past a row-height icon column.
    const BOOL bPopup = pBar && pBar->GetType() == xtpBarTypePopup;
    const BOOL bShowLabel = bPopup || (pEdit && pEdit->GetShowLabel());
    const int nRowHeight = std::max<int>((pBar ? pBar->GetIconSize().cy : 16) + 4, GetTextHeight());
    const CRect rc = pControl->GetRect();
    const CString strCaption = StripMnemonics(pControl->GetCaption());

    CFont* pOldFont = pDC->SelectObject(&m_fontIconTitle);
    if (!bDraw) {
        // Example: a space height of 13 measures the field 21 pixels tall.
        const int nHeight = GetFontSpaceHeight(pDC, &m_fontIconTitle) + 8;
        const int nCaption = DrawCaptionText(pDC, strCaption, CRect(0, 0, 0, 0), DT_NOPREFIX, FALSE, FALSE, TRUE).cx;
        // Label width: in popups, caption + row height + 9 (caption 50, row 20 gives 79). A shown
        // toolbar label is caption + 5, and otherwise it is 0.
        const int nLabel = bPopup ? nCaption + nRowHeight + 9 : bShowLabel ? nCaption + 5 : 0;
        // A control that is neither edit nor combo keeps its current rect width as the field.
        const int nField = pEdit ? pEdit->GetWidth() : pCombo ? pCombo->GetWidth() : rc.Width();
        // A changed label moves the field window at the control's next placement.
        if (pEdit)
            pEdit->SetLabelWidth(nLabel);
        else if (pCombo)
            pCombo->SetLabelWidth(nLabel);
        pDC->SelectObject(pOldFont);
        // Only popups add the label to the reported width. Elsewhere the width is the field's
        // alone.
        return CSize(bPopup ? nLabel + nField : nField, nHeight);
    }

    const int nLabel = pEdit ? pEdit->GetLabelWidth() : pCombo ? pCombo->GetLabelWidth() : 0;
    const BOOL bEnabled = pControl->GetEnabled();
    const int nSelected = pControl->GetSelected();
    pDC->SetBkMode(TRANSPARENT);
    if (bShowLabel) {
        pDC->SetTextColor(GetColor(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        // The label ends where the field starts. In popups it begins after the icon column plus 4
        // pixels, elsewhere 2 pixels in.
        const CRect rcLabel(rc.left + (bPopup ? nRowHeight + 4 : 2), rc.top, rc.left + nLabel, rc.bottom);
        DrawCaptionText(pDC, strCaption, rcLabel, DT_NOPREFIX, TRUE, nSelected, bEnabled);
    }
    const CRect rcField(rc.left + nLabel, rc.top, rc.right, rc.bottom);
    // Only an enabled field gets the window-colour fill, so a disabled one shows the bar behind
    // it.
    if (bEnabled)
        pDC->FillSolidRect(rcField, GetColor(COLOR_WINDOW));
    if (pCombo) {
        const CRect rcButton(rcField.right - pCombo->GetDropDownWidth(), rcField.top, rcField.right, rcField.bottom);
        // A drop-down combo keeps its field object while the window is gone (its bar without one).
        if (!(pCombo->GetEditCtrl() && pCombo->GetEditCtrl()->GetSafeHwnd())) {
            // Text is painted only while no edit window draws it. It is indented 3 pixels and
            // stops at the drop-down button.
            const CString strText = pCombo->GetEditText();
            CRect rcText(rcField.left + 3, rcField.top + 1, rcButton.left, rcField.bottom - 1);
            pDC->SetTextColor(GetColor(COLOR_WINDOWTEXT));
            ::DrawTextA(*pDC, strText, strText.GetLength(), &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        DrawDropDownButton(pDC, rcButton, bEnabled, nSelected, pCombo->IsListOpen());
    }
    // The frame is drawn last, over the fill and the button's edge.
    DrawEditFrame(pDC, rcField, bEnabled, nSelected);
    pDC->SelectObject(pOldFont);
    return rc.Size();
}

// Draws one entry of a command list in menu style, at the popup icon size from the bars' options.
CSize CXTPTheme1::DrawListBoxControl(CDC* pDC, CXTPControl* pControl, CRect rc, BOOL bSelected, BOOL bCaption,
                                     CXTPCommandBars* pCommandBars)
{
    const CSize szIcon = pCommandBars ? pCommandBars->GetOptions()->m_szPopupIcons : CSize(16, 16);
    const int nIconColumn = std::max<int>(szIcon.cx + 4, GetTextHeight());
    // Without a DC the call only measures (the command list's item height).
    if (pDC)
        pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
    // No control: only the row height is returned, max(icon height + 4, text height).
    if (!pControl)
        return CSize(0, std::max<int>(szIcon.cy + 4, GetTextHeight()));
    const CRect rcIcon(rc.left, rc.top, rc.left + nIconColumn, rc.bottom);
    BOOL bMark = FALSE;
    // The image cell is drawn as for an enabled menu entry that is never pressed or checked.
    if (CXTPImageManagerIcon* pImage = pControl->GetImage(szIcon.cx)) {
        DrawRectangle(pDC, rcIcon, bSelected, FALSE, TRUE, FALSE, FALSE, xtpBarTypeMenuBar, xtpBarPopup);
        const CPoint pt(rcIcon.left + (rcIcon.Width() - szIcon.cx) / 2, rcIcon.top + (rcIcon.Height() - szIcon.cy) / 2);
        DrawImage(pDC, pt, szIcon, pImage, bSelected, FALSE, TRUE, FALSE, FALSE, FALSE);
        bMark = TRUE;
    }
    if (bSelected)
        FillRectangle(pDC, CRect(bMark ? rcIcon.right + 1 : rc.left, rc.top, rc.right, rc.bottom), COLOR_HIGHLIGHT,
                      COLOR_HIGHLIGHT);
    const COLORREF clrText = GetColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    const int nType = pControl->GetType();
    const int c = rc.top + rc.Height() / 2;
    if (IsPopupType(nType))
        Triangle(pDC, CPoint(rc.right - 11, c - 3), CPoint(rc.right - 8, c), CPoint(rc.right - 11, c + 3), clrText);
    // Unlike the menu entry, the split divider here is always drawn, hovered or not.
    if (nType == xtpControlSplitButtonPopup)
        DrawLine(pDC, rc.right - 20, rc.top + 1, rc.right - 20, rc.bottom - 1, COLOR_BTNSHADOW);
    int nTextRight = rc.right - 20;
    if (nType == xtpControlComboBox || nType == xtpControlEdit) {
        // A small field at the right end, with the drop-down part of a combo.
        CRect rcField(rc.right - 60, rc.top + 2, rc.right - 2, rc.bottom - 2);
        // A window-colour field with a shadow frame, 58 pixels wide and inset 2 pixels from the
        // entry's right and vertical edges.
        FillRectangle(pDC, rcField, COLOR_WINDOW, COLOR_BTNSHADOW);
        if (nType == xtpControlComboBox) {
            CRect rcDrop(rcField.right - 12, rcField.top, rcField.right, rcField.bottom);
            // A 12-pixel drop part at the field's right end, in face colour with a highlight frame
            // and the glyph on top.
            FillRectangle(pDC, rcDrop, COLOR_BTNFACE, COLOR_HIGHLIGHT);
            CFont* pOldFont = pDC->SelectObject(&m_fontMarlett);
            pDC->SetBkMode(TRANSPARENT);
            pDC->SetTextColor(GetColor(COLOR_BTNTEXT));
            ::DrawTextA(*pDC, "u", 1, &rcDrop, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            pDC->SelectObject(pOldFont);
        }
        // The caption then stops 2 pixels left of the field instead of 20 pixels from the edge.
        nTextRight = rcField.left - 2;
    }
    if (bCaption) {
        CString strCaption = pControl->GetCaption();
        CWnd* pSite = pCommandBars ? pCommandBars->GetSite() : nullptr;
        // Right-to-left comes from the site window's layout style. Only then is the caption
        // prepared for RTL, otherwise its mnemonics are stripped.
        const BOOL bRTL = pSite && pSite->GetSafeHwnd() && (pSite->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
        strCaption = bRTL ? PrepareRTLCaption(strCaption) : StripMnemonics(strCaption);
        CFont* pOldFont = pDC->SelectObject(&m_fontRegular);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(clrText);
        CRect rcText(rc.left + nIconColumn + 4, rc.top, nTextRight, rc.bottom);
        ::DrawTextA(*pDC, strCaption, strCaption.GetLength(), &rcText,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        pDC->SelectObject(pOldFont);
    }
    return rc.Size();
}

// Fills the client area with button face. Floating and popup bars get an outer frame and a raised
// frame one pixel inside it, docked bars only the raised one.
void CXTPTheme1::DrawCommandBarBackground(CDC* pDC, CXTPCommandBar* pBar)
{
    CRect rc;
    pBar->GetClientRect(&rc);
    pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
    const int nPosition = pBar->GetPosition();
    if (nPosition == xtpBarFloating || nPosition == xtpBarPopup) {
        Draw3dRect(pDC, rc, COLOR_BTNFACE, 0);
        rc.DeflateRect(1, 1);
    }
    Draw3dRect(pDC, rc, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
}

CSize CXTPTheme1::DrawCommandBarGripper(CDC* pDC, CXTPCommandBar* pBar, BOOL bDraw)
{
    // A bar with a compact gripper uses DrawCompactGripper whatever its position.
    if (pBar->HasCompactGripper())
        return DrawCompactGripper(pDC, pBar, bDraw);
    CRect rc;
    pBar->GetClientRect(&rc);
    switch (pBar->GetPosition()) {
    case xtpBarFloating: {
        CFont* pOldFont = pDC->SelectObject(&m_fontSmCaption);
        // Example: a space height of 13 gives h = 15, a band 18 pixels tall inset 3 pixels from
        // the top and sides.
        const int h = std::max(15, GetFontSpaceHeight(pDC, &m_fontSmCaption));
        CRect rcBand(3, 3, rc.right - 3, 3 + h + 3);
        if (bDraw) {
            // The title is drawn in highlight colour on the active caption colour. The returned
            // band size is what gets reserved in both modes.
            pDC->FillSolidRect(rcBand, GetColor(COLOR_ACTIVECAPTION));
            pDC->SetBkMode(TRANSPARENT);
            pDC->SetTextColor(GetColor(COLOR_BTNHIGHLIGHT));
            const CString strTitle = pBar->GetTitle();
            ::DrawTextA(*pDC, strTitle, strTitle.GetLength(), &rcBand, DT_SINGLELINE | DT_VCENTER);
        }
        pDC->SelectObject(pOldFont);
        return rcBand.Size();
    }
    // Vertical bars get a horizontal 3-pixel ridge and reserve 8 pixels of height.
    case xtpBarLeft:
    case xtpBarRight:
        if (bDraw)
            Draw3dRect(pDC, CRect(3, 3, rc.right - 3, 6), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        return CSize(0, 8);
    // Horizontal bars get a vertical 3-pixel ridge and reserve 6 pixels of width.
    case xtpBarTop:
    case xtpBarBottom:
        if (bDraw)
            Draw3dRect(pDC, CRect(3, 3, 6, rc.bottom - 3), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        return CSize(6, 0);
    // Other positions have no gripper and reserve nothing.
    default:
        return CSize(0, 0);
    }
}

CSize CXTPTheme1::DrawCompactGripper(CDC* pDC, CXTPCommandBar* /*pBar*/, BOOL bDraw)
{
    // Reserves 6 pixels of width and at least 22 pixels of height, or the text height plus 4 when
    // that is more.
    const int h = std::max(22, GetTextHeight() + 4);
    if (bDraw)
        Draw3dRect(pDC, CRect(3, 3, 6, h), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    return CSize(6, h);
}

CSize CXTPTheme1::DrawSeparator(CDC* pDC, CXTPCommandBar* pBar, CXTPControl* pControl, BOOL bDraw)
{
    // Measuring always reserves 8 pixels, whatever the bar's orientation.
    if (!bDraw)
        return CSize(0, 8);
    const CRect rcRow = pControl->GetRowRect();
    const CRect rcControl = pControl->GetRect();
    CRect rc;
    // Popups: a 2-pixel groove 3 to 5 pixels above the control, inset 14 pixels from each side.
    if (pBar->GetType() == xtpBarTypePopup) {
        CRect rcClient;
        pBar->GetClientRect(&rcClient);
        rc.SetRect(14, rcControl.top - 5, rcClient.right - 14, rcControl.top - 3);
    } else if (pBar->GetPosition() == xtpBarLeft || pBar->GetPosition() == xtpBarRight) {
        // On vertical bars a wrapped control's groove runs down the right of its row, and an
        // unwrapped one's across above the control.
        if (pControl->GetWrap())
            rc.SetRect(rcRow.right + 2, rcRow.top + 4, rcRow.right + 4, rcRow.bottom);
        else
            rc.SetRect(rcRow.left, rcControl.top - 4, rcRow.right, rcControl.top - 2);
    } else {
        // On horizontal bars a wrapped control's groove runs along above its row, and an unwrapped
        // one's down its left, 2 to 4 pixels off.
        if (pControl->GetWrap())
            rc.SetRect(rcRow.left + 4, rcRow.top - 4, rcRow.right, rcRow.top - 2);
        else
            rc.SetRect(rcControl.left - 4, rcRow.top, rcControl.left - 2, rcRow.bottom);
    }
    Draw3dRect(pDC, rc, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    return CSize(0, 0);
}

void CXTPTheme1::AdjustExcludeRect(CRect& rc, CXTPControl* pControl, BOOL bVertical)
{
    // Combo boxes keep the rect unchanged. Other controls in popups are narrowed by a pixel each
    // side, and on docked bars widened along the bar's direction.
    if (pControl->GetType() == xtpControlComboBox)
        return;
    CXTPCommandBar* pBar = pControl->GetParent();
    if (pBar && pBar->GetType() == xtpBarTypePopup)
        rc.DeflateRect(1, 0);
    else if (bVertical)
        rc.InflateRect(0, 1);
    else
        rc.InflateRect(1, 0);
}

CSize CXTPTheme1::DrawSpecialControl(CDC* pDC, XTPSpecialControl nKind, CXTPControl* pControl, CXTPCommandBar* pBar,
                                     BOOL bDraw, void* lpParam)
{
    // The hidden-control item is measured and drawn as a menu entry. Drawing reports 0,0.
    if (nKind == xtpButtonHiddenControl) {
        if (!bDraw)
            return DrawControlPopupParent(pDC, pControl, FALSE);
        DrawControlPopupParent(pDC, pControl, TRUE);
        return CSize(0, 0);
    }
    // A hide or expand button on a floating bar gets a face fill when pressed or hovered, or for
    // expand when popped, before the base draws it.
    if (bDraw && (nKind == xtpButtonHideFloating || nKind == xtpButtonExpandFloating)) {
        if (pControl->GetPressed() || pControl->GetSelected() ||
            (nKind == xtpButtonExpandFloating && IsPopuped(pControl)))
            pDC->FillSolidRect(pControl->GetRect(), GetColor(COLOR_BTNFACE));
    }
    return CXTPPaintManager::DrawSpecialControl(pDC, nKind, pControl, pBar, bDraw, lpParam);
}

CRect CXTPTheme1::GetBarBorders(CXTPCommandBar* pBar)
{
    // Popups get a 3-pixel border on every side, and other bars get the base's borders.
    if (pBar && pBar->GetType() == xtpBarTypePopup)
        return CRect(3, 3, 3, 3);
    return CXTPPaintManager::GetBarBorders(pBar);
}

CSize CXTPTheme1::DrawTearOffGripper(CDC* pDC, CRect rc, BOOL bHot, BOOL bDraw)
{
    // The band is filled down to one pixel above its bottom, in active caption colour when hot and
    // inactive otherwise. It always reserves 8 pixels of height.
    if (bDraw)
        pDC->FillSolidRect(CRect(rc.left, rc.top, rc.right, rc.bottom - 1),
                           GetColor(bHot ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    return CSize(0, 8);
}
