// The tab colour sets: base values, the five numbered sets and the shaded docking set.
#include "CXTPTabColorSet.h"

#include <algorithm>
#include <cmath>

#include "CXTPColorManager.h"
#include "CXTPDrawHelpers.h"
#include "CXTPEmptyRect.h"
#include "CXTPTabAppearance.h"
#include "CXTPTabManager.h"
#include "CXTPTabPaintManager.h"

namespace {

// All bits set: the high byte is non-zero, so this value is distinct from any RGB colour, and
// every entry holding it counts as unset.
const COLORREF clrNone = static_cast<COLORREF>(-1);

// Visual-style parts and states used here.
enum { TABP_TABITEM = 1, TABP_PANE = 9, TP_BUTTON = 1 };

// 0 for black to 1 for white, each channel linearised from its display value.
double RelativeLuminance(COLORREF clr)
{
    // Each channel is scaled from 0–255 to 0–1 and linearised. For 128 this gives c≈0.502, which
    // takes the power branch: ((0.502+0.055)/1.055)^2.4 ≈ 0.216. So mid grey 0x808080 has a
    // luminance of about 0.216.
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(clr)) + 0.7152 * channel(GetGValue(clr)) + 0.0722 * channel(GetBValue(clr));
}

// The lighter colour's luminance over the darker's, each plus 0.05: 1 for equal colours, 21 for
// black on white.
double ContrastRatio(COLORREF clrA, COLORREF clrB)
{
    // The 0.05 added to both sides keeps a black colour (luminance 0) from dividing by zero.
    // Swapping the arguments gives the same ratio.
    const double a = RelativeLuminance(clrA) + 0.05, b = RelativeLuminance(clrB) + 0.05;
    return a > b ? a / b : b / a;
}

void SetStandard(CXTPPaintManagerColor& clr, COLORREF value)
{
    clr.SetStandardValue(value);
}

// GetManagedColor resolves the index through the colour manager, so the stored value is a
// snapshot. It only changes when RefreshMetrics runs again.
void SetStandardIndex(CXTPPaintManagerColor& clr, int nIndex)
{
    clr.SetStandardValue(GetManagedColor(nIndex));
}

void SetGradientIndex(CXTPPaintManagerColorGradient& grc, int nLight, int nDark)
{
    grc.SetStandardValue(GetManagedColor(nLight), GetManagedColor(nDark));
}

// Only the standard colours are copied, so any custom value already set on the target survives.
void CopyGradient(CXTPPaintManagerColorGradient& to, const CXTPPaintManagerColorGradient& from)
{
    to.SetStandardValue(from.clrLight.GetStandardColor(), from.clrDark.GetStandardColor());
}

// Draw3dRect paints the top and left edges in one colour and the bottom and right edges in the
// other. Passing the same colour twice gives a flat one-pixel border.
void Frame(CDC* pDC, const CRect& rc, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    pDC->Draw3dRect(rc, clrTopLeft, clrBottomRight);
}

}  // namespace

CXTPTabColorSet::CXTPTabColorSet()
{
    // Every entry starts unset; RefreshMetrics writes the standard values.
    CXTPPaintManagerColor* entries[] = {
        &m_clrHeaderFace.clrLight, &m_clrHeaderFace.clrDark, &m_clrAutoHideFace.clrLight, &m_clrAutoHideFace.clrDark,
        &m_clrFrameBorder, &m_clrControlFace, &m_clrBorderHighlight, &m_clrSelectedFace, &m_clrNormalFace,
        &m_clrNormalText, &m_clrInActiveText, &m_clrSelectedText, &m_clrHighlightText, &m_clrDisabledText,
        &m_clrButtonSelected.clrLight, &m_clrButtonSelected.clrDark, &m_clrButtonBorder.clrLight,
        &m_clrButtonBorder.clrDark, &m_clr3DHighlight, &m_clr3DShadow, &m_clr3DDarkShadow, &m_clrNormalOutline,
        &m_clrSelectedOutline, &m_clrInnerLine1, &m_clrInnerLine2};
    // Every plain and gradient entry listed here is cleared, and so are all six entries of each
    // edge array.
    for (CXTPPaintManagerColor* pEntry : entries)
        pEntry->SetStandardValue(clrNone);
    for (int i = 0; i < 6; ++i) {
        m_clrSelectedEdges[i].SetStandardValue(clrNone);
        m_clrNormalEdges[i].SetStandardValue(clrNone);
    }
}

// With no paint manager attached, the appearance reads as 0 and the position as top.
// RefreshMetrics can therefore run before a paint manager is attached.
int CXTPTabColorSet::GetAppearance() const
{
    return m_pPaintManager ? m_pPaintManager->GetAppearance() : 0;
}

int CXTPTabColorSet::GetPosition() const
{
    return m_pPaintManager ? m_pPaintManager->GetPosition() : xtpTabPositionTop;
}

void CXTPTabColorSet::RefreshMetrics()
{
    // The colour manager is refreshed first, so every GetManagedColor call below reads current
    // system values.
    GetColorManager()->RefreshColors(FALSE);

    SetGradientIndex(m_clrHeaderFace, COLOR_BTNFACE, COLOR_BTNFACE);
    SetStandardIndex(m_clrFrameBorder, COLOR_BTNSHADOW);
    SetStandardIndex(m_clrControlFace, COLOR_BTNFACE);
    SetStandardIndex(m_clrBorderHighlight, COLOR_BTNHIGHLIGHT);
    // Trapezoid tabs give the selected tab the window colour and all others the button face. The
    // sets derived from this one may swap these afterwards.
    SetStandardIndex(m_clrSelectedFace, GetAppearance() == xtpTabAppearanceTrapezoid ? COLOR_WINDOW : COLOR_BTNFACE);
    SetStandardIndex(m_clrNormalFace, COLOR_BTNFACE);
    SetStandardIndex(m_clrNormalText, COLOR_BTNTEXT);
    SetStandardIndex(m_clrInActiveText, COLOR_BTNTEXT);
    SetStandardIndex(m_clrSelectedText, COLOR_BTNTEXT);
    SetStandard(m_clrHighlightText, 0x800000);
    SetStandardIndex(m_clrDisabledText, COLOR_GRAYTEXT);
    SetGradientIndex(m_clrButtonSelected, COLOR_WINDOW, COLOR_WINDOW);
    SetGradientIndex(m_clrButtonBorder, COLOR_HIGHLIGHT, COLOR_HIGHLIGHT);
    SetStandardIndex(m_clr3DHighlight, COLOR_BTNHIGHLIGHT);
    SetStandardIndex(m_clr3DShadow, COLOR_BTNSHADOW);
    SetStandardIndex(m_clr3DDarkShadow, COLOR_3DDKSHADOW);
    SetStandardIndex(m_clrNormalOutline, COLOR_BTNSHADOW);
    SetStandardIndex(m_clrSelectedOutline, COLOR_BTNSHADOW);
    SetStandardIndex(m_clrInnerLine1, COLOR_BTNFACE);
    SetStandardIndex(m_clrInnerLine2, COLOR_BTNFACE);
    // Selected edges 0–2 get real colours and 3–5 stay unset. Normal edges start as a copy of
    // them, then 3 and 4 are overwritten. The result is normal edges of text, shadow, text,
    // window, shadow and an unset sixth.
    SetStandardIndex(m_clrSelectedEdges[0], COLOR_BTNTEXT);
    SetStandardIndex(m_clrSelectedEdges[1], COLOR_BTNSHADOW);
    SetStandardIndex(m_clrSelectedEdges[2], COLOR_BTNTEXT);
    for (int i = 3; i < 6; ++i)
        SetStandard(m_clrSelectedEdges[i], clrNone);
    for (int i = 0; i < 6; ++i)
        SetStandard(m_clrNormalEdges[i], m_clrSelectedEdges[i].GetStandardColor());
    SetStandardIndex(m_clrNormalEdges[3], COLOR_WINDOW);
    SetStandardIndex(m_clrNormalEdges[4], COLOR_BTNSHADOW);
    // This runs last so the auto-hide face picks up the header values set above. Derived sets that
    // change the header must copy it again, as the soft and scheme sets do.
    CopyGradient(m_clrAutoHideFace, m_clrHeaderFace);
}

// An 8x8 one-bit bitmap becomes a pattern brush that is tiled over rc. The DC's colours are saved
// before use and restored afterwards, and the brush is deselected before the brush and bitmap are
// deleted.
void CXTPTabColorSet::FillHalftone(CDC* pDC, const CRect& rc)
{
    static const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP hPattern = ::CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH hBrush = ::CreatePatternBrush(hPattern);
    // In a monochrome pattern the set bits take the background colour, the clear ones the text colour.
    const COLORREF clrOldBk = pDC->SetBkColor(GetManagedColor(COLOR_BTNFACE));
    const COLORREF clrOldText = pDC->SetTextColor(GetManagedColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ hOld = ::SelectObject(*pDC, hBrush);
    pDC->PatBlt(rc.left, rc.top, rc.Width(), rc.Height(), PATCOPY);
    ::SelectObject(*pDC, hOld);
    pDC->SetBkColor(clrOldBk);
    pDC->SetTextColor(clrOldText);
    ::DeleteObject(hBrush);
    ::DeleteObject(hPattern);
}

// The halftone marker is checked first, so a halftone gradient ignores both the position and the
// invert flag.
void CXTPTabColorSet::GradientFill(CDC* pDC, CRect rc, COLORREF clrLight, COLORREF clrDark, int nPosition)
{
    if (clrLight == XTP_TABCOLOR_HALFTONE) {
        FillHalftone(pDC, rc);
        return;
    }
    // Left and right tabs get a horizontal gradient. For example, a bottom tab is not forward, so
    // the fill runs from dark to light. With m_bInvertGradient set it runs from light to dark
    // instead.
    const BOOL bHorz = nPosition == xtpTabPositionLeft || nPosition == xtpTabPositionRight;
    // The light end faces away from the client.
    BOOL bForward = nPosition == xtpTabPositionTop || nPosition == xtpTabPositionLeft;
    if (m_pPaintManager && m_pPaintManager->m_bInvertGradient)
        bForward = !bForward;
    if (rc.IsRectEmpty())
        return;
    // A non-negative cached value from an active CPaintScope saves asking the DC on every fill. A
    // negative value makes each call ask the DC.
    const BOOL bLowResolution = m_nLowResolution >= 0 ? m_nLowResolution : CXTPDrawHelpers::IsLowResolution(*pDC);
    if (bForward)
        XTPDrawHelpers()->GradientFill(pDC, rc, clrLight, clrDark, bHorz, bLowResolution);
    else
        XTPDrawHelpers()->GradientFill(pDC, rc, clrDark, clrLight, bHorz, bLowResolution);
}

// The scope saves the caller's cached resolution flag and caches the flag for this DC. Nested
// scopes therefore restore the outer value in reverse order.
CXTPTabColorSet::CPaintScope::CPaintScope(CXTPTabColorSet* pColorSet, CDC* pDC)
    : m_pColorSet(pColorSet), m_nOuterLowResolution(pColorSet->m_nLowResolution)
{
    pColorSet->m_nLowResolution = CXTPDrawHelpers::IsLowResolution(*pDC) ? TRUE : FALSE;
}

CXTPTabColorSet::CPaintScope::~CPaintScope()
{
    m_pColorSet->m_nLowResolution = m_nOuterLowResolution;
}

// With per-tab colours on, every tab uses its own colour whether selected or not. Otherwise the
// selected and normal faces are used.
COLORREF CXTPTabColorSet::GetItemColor(CXTPTabManagerItem* pItem)
{
    if (m_pPaintManager && m_pPaintManager->m_bPerTabColors)
        return pItem->GetColor();
    return pItem->IsSelected() ? m_clrSelectedFace : m_clrNormalFace;
}

void CXTPTabColorSet::SetTextColor(CDC* pDC, CXTPTabManagerItem* pItem)
{
    CXTPTabManager* pManager = pItem->GetTabManager();
    COLORREF clrText;
    // The checks run in order of precedence: disabled, then inactive manager, then selected, then
    // highlighted. A disabled tab in an inactive manager therefore still gets the disabled colour.
    if (!pItem->IsEnabled())
        clrText = m_clrDisabledText;
    else if (pManager && !pManager->IsActive())
        clrText = m_clrInActiveText;
    else if (pItem->IsSelected())
        clrText = m_clrSelectedText;
    else if (pItem->IsHighlighted())
        clrText = m_clrHighlightText;
    else
        clrText = m_clrNormalText;
    // Some faces stay light whatever the system colours (a tab's own colour, the shaded set's
    // white), while the text follows them: with dark system colours it would vanish there.
    // Disabled text is meant to stand out little and keeps its colour.
    const COLORREF clrFace = GetItemColor(pItem);
    // Example: a white face with text that has turned white gives a ratio of 1, which is below 3.
    // Black on white scores 21 and white on white scores 1, so black is picked. On ties black
    // wins, through the >= comparison.
    if (pItem->IsEnabled() && ContrastRatio(clrText, clrFace) < 3.0)
        clrText = ContrastRatio(0, clrFace) >= ContrastRatio(0xFFFFFF, clrFace) ? 0 : 0xFFFFFF;
    pDC->SetTextColor(clrText);
}

COLORREF CXTPTabColorSet::FillTab(CDC* pDC, CRect rc, CXTPTabManagerItem* pItem)
{
    const COLORREF clr = GetItemColor(pItem);
    // The face colour is returned so callers can draw on top of it.
    pDC->FillSolidRect(rc, clr);
    return clr;
}

void CXTPTabColorSet::FillClient(CDC* pDC, CRect rc, CXTPTabManager* pTabManager)
{
    CXTPTabManagerItem* pSelected = pTabManager ? pTabManager->GetSelectedItem() : nullptr;
    // The client area takes the selected tab's face, so the page and its tab look continuous. With
    // no manager or no selection, the selected face entry is used.
    pDC->FillSolidRect(rc, pSelected ? GetItemColor(pSelected) : static_cast<COLORREF>(m_clrSelectedFace));
}

void CXTPTabColorSet::FillHeader(CDC* pDC, CRect rc, CXTPTabManager* /*pTabManager*/)
{
    GradientFill(pDC, rc, m_clrHeaderFace.clrLight, m_clrHeaderFace.clrDark, GetPosition());
}

void CXTPTabColorSet::FillButtonTabBase(CDC* pDC, CRect rc, CXTPTabManagerItem* pItem)
{
    // A selected button tab is filled and framed with the button border gradient's two ends.
    // Non-selected tabs get no fill, only a separator.
    if (pItem->IsSelected()) {
        if (m_pPaintManager && m_pPaintManager->m_bPerTabColors)
            pDC->FillSolidRect(rc, GetItemColor(pItem));
        else
            GradientFill(pDC, rc, m_clrButtonSelected.clrLight, m_clrButtonSelected.clrDark, GetPosition());
        Frame(pDC, rc, m_clrButtonBorder.clrLight, m_clrButtonBorder.clrDark);
        return;
    }
    // An etched separator at the trailing end.
    CRect rcLine;
    // Top or bottom tabs put a 2-pixel wide strip at the right edge, inset by 2 at the top and
    // bottom. Side tabs put a 2-pixel high strip along the bottom, inset by 2 at the sides. Shadow
    // on the top-left edges and highlight on the bottom-right edges gives the etched look.
    if (GetPosition() == xtpTabPositionTop || GetPosition() == xtpTabPositionBottom)
        rcLine.SetRect(rc.right - 2, rc.top + 2, rc.right, rc.bottom - 2);
    else
        rcLine.SetRect(rc.left + 2, rc.bottom - 2, rc.right - 2, rc.bottom);
    Frame(pDC, rcLine, GetManagedColor(COLOR_BTNSHADOW), GetManagedColor(COLOR_BTNHIGHLIGHT));
}

void CXTPTabColorSet::FillButtonTab(CDC* pDC, CRect rc, CXTPTabManagerItem* pItem)
{
    FillButtonTabBase(pDC, rc, pItem);
}

void CXTPTabColorSet::FillNavigateButton3D(CDC* pDC, CXTPTabManagerNavigateButton* pButton, CRect& rc,
                                           int nPressedTopLeft, int nPressedBottomRight, int nGlyph)
{
    // Pressed buttons are framed sunken, with the first colour on the top-left edges. rc is
    // shifted by (1,1), which moves the caller's glyph rectangle too. Hot buttons get the colours
    // swapped for a raised frame.
    if (pButton->IsPressed()) {
        Frame(pDC, rc, GetManagedColor(nPressedTopLeft), GetManagedColor(nPressedBottomRight));
        rc.OffsetRect(1, 1);
    } else if (pButton->IsHighlighted() && pButton->IsEnabled()) {
        Frame(pDC, rc, GetManagedColor(nPressedBottomRight), GetManagedColor(nPressedTopLeft));
    }
    // The glyph colour is set in every state, including disabled. Callers draw the glyph after
    // this call.
    pDC->SetTextColor(GetManagedColor(nGlyph));
}

// ---- Set 1 ----------------------------------------------------------------------------

void CXTPTabColorSetDefault::RefreshMetrics()
{
    // The base values are set first, and this set then overrides the button, edge and trapezoid
    // colours.
    CXTPTabColorSet::RefreshMetrics();
    // Both gradient ends carry the halftone marker. GradientFill sees the marker on the light end
    // and paints the pattern instead of a gradient.
    m_clrButtonSelected.SetStandardValue(XTP_TABCOLOR_HALFTONE, XTP_TABCOLOR_HALFTONE);
    m_clrButtonBorder.SetStandardValue(GetManagedColor(COLOR_BTNSHADOW), GetManagedColor(COLOR_BTNHIGHLIGHT));
    const int edges[6] = {COLOR_BTNTEXT, COLOR_BTNTEXT, COLOR_BTNTEXT, COLOR_WINDOW, COLOR_BTNSHADOW, COLOR_BTNSHADOW};
    for (int i = 0; i < 6; ++i) {
        SetStandardIndex(m_clrSelectedEdges[i], edges[i]);
        // Selected edges get all six colours. Normal edges take only the first three and leave 3–5
        // unset.
        SetStandard(m_clrNormalEdges[i], i < 3 ? GetManagedColor(edges[i]) : clrNone);
    }
    // For trapezoid tabs, this undoes the base rule: the selected face returns to the button face
    // and normal tabs use the window colour.
    if (GetAppearance() == xtpTabAppearanceTrapezoid) {
        SetStandardIndex(m_clrSelectedFace, COLOR_BTNFACE);
        SetStandardIndex(m_clrNormalFace, COLOR_WINDOW);
        SetStandardIndex(m_clrFrameBorder, COLOR_BTNTEXT);
    }
}

void CXTPTabColorSetDefault::FillNavigateButton(CDC* pDC, CXTPTabManagerNavigateButton* pButton, CRect& rc)
{
    FillNavigateButton3D(pDC, pButton, rc, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNTEXT);
}

// ---- Set 2 ----------------------------------------------------------------------------

void CXTPTabColorSetSoft::RefreshMetrics()
{
    CXTPTabColorSet::RefreshMetrics();
    const int nAppearance = GetAppearance();
    // Flat-button and trapezoid appearances keep the base header. Every other appearance gets the
    // managed header colour, and the auto-hide face is re-copied because the base copy was taken
    // before this change.
    if (nAppearance != xtpTabAppearanceFlatButtons && nAppearance != xtpTabAppearanceTrapezoid) {
        SetGradientIndex(m_clrHeaderFace, 48, 48);
        if (nAppearance == xtpTabAppearanceRaised) {
            SetStandardIndex(m_clrNormalText, 49);
            SetStandardIndex(m_clrInActiveText, 49);
        }
        CopyGradient(m_clrAutoHideFace, m_clrHeaderFace);
    }
}

void CXTPTabColorSetSoft::FillNavigateButton(CDC* pDC, CXTPTabManagerNavigateButton* pButton, CRect& rc)
{
    const int nAppearance = GetAppearance();
    // The glyph and frame colours here follow the same appearance split as RefreshMetrics.
    if (nAppearance == xtpTabAppearanceFlatButtons || nAppearance == xtpTabAppearanceTrapezoid)
        FillNavigateButton3D(pDC, pButton, rc, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNTEXT);
    else
        FillNavigateButton3D(pDC, pButton, rc, COLOR_BTNTEXT, COLOR_BTNFACE, 49);
}

// ---- Set 4 ----------------------------------------------------------------------------

CXTPTabColorSetScheme::CXTPTabColorSetScheme()
{
    // Unset as every entry of the set: the light set without the scheme's colours never writes
    // them, and a hot tab then shades from white, not from black.
    m_clrHighlightFace.SetStandardValue(clrNone);
    // Both entries start unset. RefreshMetrics later fills them through managed indices or the
    // scheme table.
    m_clrButtonLine.SetStandardValue(clrNone);
}

void CXTPTabColorSetScheme::RefreshMetrics()
{
    CXTPTabColorSet::RefreshMetrics();
    const COLORREF clrFace = GetManagedColor(COLOR_BTNFACE);
    // The header runs from the button face to a blend of the button face and the window colour.
    m_clrHeaderFace.SetStandardValue(clrFace, CXTPColorManager::BlendColors(clrFace, GetManagedColor(COLOR_WINDOW), 205));
    SetGradientIndex(m_clrButtonSelected, 36, 36);
    SetGradientIndex(m_clrButtonBorder, 37, 37);
    SetStandardIndex(m_clrHighlightFace, 36);
    SetStandardIndex(m_clrHighlightText, COLOR_BTNTEXT);
    m_bLunaScheme = FALSE;
    CopyGradient(m_clrAutoHideFace, m_clrHeaderFace);

    // The paint manager's setting takes precedence. Without a paint manager, the colour manager
    // decides.
    const BOOL bLunaDisabled = m_pPaintManager ? m_pPaintManager->IsLunaColorsDisabled()
                                               : GetColorManager()->IsLunaColorsDisabled();
    if (!bLunaDisabled) {
        const int nScheme = GetColorManager()->GetCurrentSystemTheme();
        // Themes 1–3 each index one row of the table through nScheme - 1. Any other theme number
        // only changes the selected face. When Luna colours are disabled, neither branch runs.
        if (nScheme >= 1 && nScheme <= 3) {
            struct Scheme {
                COLORREF frame, darkShadow, shadow, buttonFrame, headerLight, headerDark, normalFace, highlightFace,
                    panelLight, panelDark;
            };
            static const Scheme schemes[3] = {
                {0x9C613B, 0x9A3500, 0xF1A675, 0x800000, 0xFADAC4, 0xFEFDFC, 0xF6C0A2, 0xC9F0FF, 0xF5BE9E, 0xFADAC4},
                {0x588060, 0x6B7760, 0x8CC2B0, 0x385D3F, 0xE4F1F2, 0xFEFEFC, 0xAADED0, 0xC7F0FF, 0xA7D9D9, 0xE4F1F2},
                {0x947C7C, 0x927476, 0xCEB9BA, 0x6F4B4B, 0xF7F3F3, 0xFEFEFC, 0xE6D9D9, 0xC2EEFF, 0xE5D7D7, 0xF7F3F3}};
            const Scheme& s = schemes[nScheme - 1];
            SetStandard(m_clrFrameBorder, s.frame);
            SetStandard(m_clrSelectedOutline, s.frame);
            SetStandard(m_clr3DDarkShadow, s.darkShadow);
            SetStandard(m_clrNormalOutline, s.darkShadow);
            SetStandard(m_clr3DShadow, s.shadow);
            SetStandard(m_clrInnerLine1, s.shadow);
            SetStandard(m_clrInnerLine2, 0xFFFFFF);
            m_clrButtonSelected.SetStandardColor(0x6FC0FF);
            m_clrButtonBorder.SetStandardColor(s.buttonFrame);
            m_clrHeaderFace.SetStandardValue(s.headerLight, s.headerDark);
            SetStandard(m_clrNormalFace, s.normalFace);
            SetStandard(m_clrSelectedFace, 0x73C2FF);
            SetStandard(m_clrHighlightFace, s.highlightFace);
            m_clrAutoHideFace.SetStandardValue(s.panelLight, s.panelDark);
            SetStandard(m_clrButtonLine, s.buttonFrame);
            m_bLunaScheme = TRUE;
        } else {
            SetStandardIndex(m_clrSelectedFace, 36);
        }
    }
    // This runs after the scheme branch, so the edges take the frame colour from the table when a
    // scheme applied. The first three edges of both arrays get the frame colour and the rest are
    // unset.
    for (int i = 0; i < 6; ++i) {
        SetStandard(m_clrSelectedEdges[i], i < 3 ? static_cast<COLORREF>(m_clrFrameBorder) : clrNone);
        SetStandard(m_clrNormalEdges[i], m_clrSelectedEdges[i].GetStandardColor());
    }
    // Flat-button tabs override every header and auto-hide colour set above, including scheme
    // colours.
    if (GetAppearance() == xtpTabAppearanceFlatButtons) {
        SetGradientIndex(m_clrAutoHideFace, COLOR_BTNFACE, COLOR_BTNFACE);
        SetGradientIndex(m_clrHeaderFace, COLOR_BTNFACE, COLOR_BTNFACE);
    }
}

COLORREF CXTPTabColorSetScheme::FillGradientTab(CDC* pDC, CRect rc, CXTPTabManagerItem* pItem)
{
    // A hot tab shades from the highlight face instead of its own colour. The gradient runs from a
    // lighter blend of that colour with white to the colour itself, and the unblended colour is
    // returned.
    const COLORREF clr = pItem->IsHighlighted() ? static_cast<COLORREF>(m_clrHighlightFace) : GetItemColor(pItem);
    GradientFill(pDC, rc, CXTPColorManager::BlendColors(clr, 0xFFFFFF, 300), clr, GetPosition());
    return clr;
}

COLORREF CXTPTabColorSetScheme::FillTab(CDC* pDC, CRect rc, CXTPTabManagerItem* pItem)
{
    return FillGradientTab(pDC, rc, pItem);
}

void CXTPTabColorSetScheme::FillNavigateButton(CDC* pDC, CXTPTabManagerNavigateButton* pButton, CRect& rc)
{
    int nGlyph = COLOR_BTNTEXT;
    // Only enabled buttons that are hot or pressed get a background. bBoth marks a button that is
    // both hot and pressed, which picks the darker gradient or the alternate managed colours and
    // glyph.
    if (pButton->IsEnabled() && (pButton->IsHighlighted() || pButton->IsPressed())) {
        const BOOL bBoth = pButton->IsHighlighted() && pButton->IsPressed();
        if (m_bLunaScheme) {
            if (bBoth)
                XTPDrawHelpers()->GradientFill(pDC, rc, 0x4B8EFE, 0x8BCFFF, FALSE);
            else
                XTPDrawHelpers()->GradientFill(pDC, rc, 0xC8F2FF, 0x97D4FF, FALSE);
            Frame(pDC, rc, m_clrButtonLine, m_clrButtonLine);
        } else {
            pDC->FillSolidRect(rc, GetManagedColor(bBoth ? 33 : 31));
            const COLORREF clrFrame = GetManagedColor(bBoth ? 50 : 32);
            Frame(pDC, rc, clrFrame, clrFrame);
        }
        nGlyph = bBoth ? 47 : 45;
    }
    pDC->SetTextColor(GetManagedColor(nGlyph));
}

// ---- Set 8 ----------------------------------------------------------------------------

CXTPTabColorSetNative::~CXTPTabColorSetNative()
{
    // Both theme handles are opened on every refresh and closed only here.
    m_themeTab.CloseThemeData();
    m_themeToolbar.CloseThemeData();
}

void CXTPTabColorSetNative::RefreshMetrics()
{
    // The default set's values apply first. With the tab theme available, the hand-drawn 3D
    // colours are cleared and hot text matches normal text, because the theme draws those states.
    CXTPTabColorSetDefault::RefreshMetrics();
    m_themeTab.OpenThemeData(nullptr, L"TAB");
    m_bTabThemed = m_themeTab.IsAppThemeReady();
    if (m_bTabThemed) {
        SetStandard(m_clr3DHighlight, clrNone);
        SetStandard(m_clr3DShadow, clrNone);
        SetStandard(m_clr3DDarkShadow, clrNone);
        SetStandard(m_clrHighlightText, m_clrNormalText.GetStandardColor());
    }
    m_themeToolbar.OpenThemeData(nullptr, L"TOOLBAR");
    m_bToolbarThemed = m_themeToolbar.IsAppThemeReady();
}

void CXTPTabColorSetNative::DrawTurnedTabItem(CDC* pDC, CRect rc, int nState, int nPosition)
{
    if (nPosition == xtpTabPositionTop) {
        m_themeTab.DrawThemeBackground(*pDC, TABP_TABITEM, nState, rc, nullptr);
        return;
    }
    // The style only draws tabs on top: one is drawn turned to the top in a DIB over what
    // lies beneath (so transparent corners keep the header) and carried back into place.
    const BOOL bVertical = nPosition == xtpTabPositionLeft || nPosition == xtpTabPositionRight;
    // For side tabs the top-oriented image is the rectangle turned: cx takes the height and cy the
    // width. Empty rectangles return before any GDI object is created.
    const int w = rc.Width(), h = rc.Height();
    const int cx = bVertical ? h : w, cy = bVertical ? w : h;
    if (w <= 0 || h <= 0)
        return;
    // Where the pixel (x, y) of the top-position image lies in the rectangle.
    auto place = [&](int x, int y) -> size_t {
        // Example: a left tab with w=20 and h=80 gives cx=80 and cy=20. Top pixel (5,2) maps to
        // dx=2, dy=5, index 102. On the right, dx=17, so index 117. A bottom tab with w=80 and
        // h=20 flips the rows: (5,2) maps to dy=17, index 1365.
        int dx = x, dy = y;
        if (nPosition == xtpTabPositionLeft) {
            dx = y;
            dy = x;
        } else if (nPosition == xtpTabPositionRight) {
            dx = w - 1 - y;
            dy = x;
        } else {
            dy = h - 1 - y;
        }
        return static_cast<size_t>(dy) * w + dx;
    };
    // A negative height makes the DIB top-down and 32 bits makes each pixel one DWORD. Row-major
    // indexing with the width as the stride then matches memory.
    auto makeDib = [](HDC hdc, int width, int height, DWORD** ppBits) {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = width;
        bmi.bmiHeader.biHeight = -height;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        return ::CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(ppBits), nullptr, 0);
    };
    DWORD* pPlaced = nullptr;
    DWORD* pTop = nullptr;
    HDC hdcPlaced = ::CreateCompatibleDC(*pDC);
    HDC hdcTop = ::CreateCompatibleDC(*pDC);
    HBITMAP hPlaced = makeDib(*pDC, w, h, &pPlaced);
    HBITMAP hTop = makeDib(*pDC, cx, cy, &pTop);
    // If any DC, bitmap or bit pointer failed, nothing is drawn. Whatever was created is still
    // freed below.
    if (hdcPlaced && hdcTop && hPlaced && hTop && pPlaced && pTop) {
        HGDIOBJ hOldPlaced = ::SelectObject(hdcPlaced, hPlaced);
        HGDIOBJ hOldTop = ::SelectObject(hdcTop, hTop);
        ::BitBlt(hdcPlaced, 0, 0, w, h, *pDC, rc.left, rc.top, SRCCOPY);
        ::GdiFlush();
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x)
                pTop[static_cast<size_t>(y) * cx + x] = pPlaced[place(x, y)];
        RECT rcTop = {0, 0, cx, cy};
        m_themeTab.DrawThemeBackground(hdcTop, TABP_TABITEM, nState, &rcTop, nullptr);
        ::GdiFlush();
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x)
                pPlaced[place(x, y)] = pTop[static_cast<size_t>(y) * cx + x];
        ::BitBlt(*pDC, rc.left, rc.top, w, h, hdcPlaced, 0, 0, SRCCOPY);
        ::SelectObject(hdcTop, hOldTop);
        ::SelectObject(hdcPlaced, hOldPlaced);
    }
    // GDI objects are freed before the DCs that held them. The DIBs were already deselected inside
    // the success branch.
    if (hTop)
        ::DeleteObject(hTop);
    if (hPlaced)
        ::DeleteObject(hPlaced);
    if (hdcTop)
        ::DeleteDC(hdcTop);
    if (hdcPlaced)
        ::DeleteDC(hdcPlaced);
}

COLORREF CXTPTabColorSetNative::FillTab(CDC* pDC, CRect rc, CXTPTabManagerItem* pItem)
{
    // Without a tab theme, the default set's drawing applies unchanged.
    if (!m_bTabThemed)
        return CXTPTabColorSetDefault::FillTab(pDC, rc, pItem);
    const int nPosition = GetPosition();
    // Selected, hot and normal tabs map to the theme state numbers 3, 5 and 1. Selected wins over
    // hot.
    const int nState = pItem->IsSelected() ? 3 : pItem->IsHighlighted() ? 5 : 1;
    if (pItem->IsSelected() && (nPosition == xtpTabPositionTop || nPosition == xtpTabPositionLeft))
        CXTPTabAppearance::InflateTurned(rc, 0, 0, 0, 1, nPosition);
    // The themed tab is grown by one or two pixels on the sides facing away from the client,
    // depending on the position. The selected-tab adjustment above runs before this, and the two
    // add up.
    switch (nPosition) {
    case xtpTabPositionTop: rc.InflateRect(1, 1, 1, 0); break;
    case xtpTabPositionLeft: rc.InflateRect(1, 1, 0, 1); break;
    case xtpTabPositionBottom: rc.InflateRect(1, 0, 1, 2); break;
    default: rc.InflateRect(0, 1, 2, 1); break;
    }
    DrawTurnedTabItem(pDC, rc, nState, nPosition);
    return GetItemColor(pItem);
}

void CXTPTabColorSetNative::FillClient(CDC* pDC, CRect rc, CXTPTabManager* pTabManager)
{
    if (!m_bTabThemed) {
        CXTPTabColorSetDefault::FillClient(pDC, rc, pTabManager);
        return;
    }
    // The pane is grown by one pixel on the far side for bottom and right positions.
    if (GetPosition() == xtpTabPositionBottom)
        rc.bottom += 1;
    else if (GetPosition() == xtpTabPositionRight)
        rc.right += 1;
    m_themeTab.DrawThemeBackground(*pDC, TABP_PANE, 0, rc, nullptr);
}

void CXTPTabColorSetNative::ExcludeClientCorner(CDC* pDC, CXTPTabManager* /*pTabManager*/, CRect rcClient)
{
    if (!m_bTabThemed)
        return;
    // One pixel at the client corner next to the tabs is clipped out. It is the top-left pixel for
    // top and left tabs, and the pixel 2 in from the bottom or right edge for bottom or right
    // tabs.
    CPoint pt(rcClient.left, rcClient.top);
    if (GetPosition() == xtpTabPositionBottom)
        pt = CPoint(rcClient.left, rcClient.bottom - 2);
    else if (GetPosition() == xtpTabPositionRight)
        pt = CPoint(rcClient.right - 2, rcClient.top);
    pDC->ExcludeClipRect(pt.x, pt.y, pt.x + 1, pt.y + 1);
}

void CXTPTabColorSetNative::FillButtonTab(CDC* pDC, CRect rc, CXTPTabManagerItem* pItem)
{
    // The toolbar theme is used only for selected button tabs. Hot selected tabs get state 6,
    // other selected tabs get state 5.
    if (!m_bToolbarThemed || !pItem->IsSelected()) {
        FillButtonTabBase(pDC, rc, pItem);
        return;
    }
    m_themeToolbar.DrawThemeBackground(*pDC, TP_BUTTON, pItem->IsHighlighted() ? 6 : 5, rc, nullptr);
}

void CXTPTabColorSetNative::FillNavigateButton(CDC* pDC, CXTPTabManagerNavigateButton* pButton, CRect& rc)
{
    if (!m_bToolbarThemed) {
        CXTPTabColorSetDefault::FillNavigateButton(pDC, pButton, rc);
        return;
    }
    // Disabled buttons get no themed background but still get the text colour for their glyph. The
    // states are pressed 3, hot 2 and normal 1.
    if (pButton->IsEnabled()) {
        const int nState = pButton->IsPressed() ? 3 : pButton->IsHighlighted() ? 2 : 1;
        m_themeToolbar.DrawThemeBackground(*pDC, TP_BUTTON, nState, rc, nullptr);
    }
    pDC->SetTextColor(GetManagedColor(COLOR_BTNTEXT));
}

// ---- Set 16 ---------------------------------------------------------------------------

void CXTPTabColorSetLight::RefreshMetrics()
{
    const BOOL bLunaDisabled = m_pPaintManager ? m_pPaintManager->IsLunaColorsDisabled()
                                               : GetColorManager()->IsLunaColorsDisabled();
    // The flag is reset before the branch. With Luna colours enabled, the scheme's full refresh
    // runs and this set fills tabs solid, through the base FillTab, in scheme colours.
    m_bGradientFaces = FALSE;
    if (!bLunaDisabled) {
        CXTPTabColorSetScheme::RefreshMetrics();
        return;
    }
    // With Luna colours disabled, only the base values plus the changes below apply. The highlight
    // face and button line keep whatever the constructor set.
    CXTPTabColorSet::RefreshMetrics();
    SetStandard(m_clrSelectedFace, 0xFFFFFF);
    m_bLunaScheme = FALSE;
    const int nScheme = GetColorManager()->GetCurrentSystemTheme();
    // Themes 1–3 turn on gradient tabs with their own header colour. Theme 3 also lightens the
    // normal face.
    if (nScheme == 1 || nScheme == 2) {
        m_clrHeaderFace.SetStandardColor(0xD5E2E4);
        m_bGradientFaces = TRUE;
    } else if (nScheme == 3) {
        SetStandard(m_clrNormalFace, 0xF8F5F5);
        m_clrHeaderFace.SetStandardColor(0xEEEEEE);
        m_bGradientFaces = TRUE;
    }
    SetStandardIndex(m_clrFrameBorder, 57);
    SetStandardIndex(m_clrSelectedOutline, 57);
}

COLORREF CXTPTabColorSetLight::FillTab(CDC* pDC, CRect rc, CXTPTabManagerItem* pItem)
{
    // Gradient tabs go through the scheme's shading, including the hot face. Otherwise tabs are a
    // solid fill.
    if (m_bGradientFaces)
        return FillGradientTab(pDC, rc, pItem);
    return CXTPTabColorSet::FillTab(pDC, rc, pItem);
}

// ---- Shaded ---------------------------------------------------------------------------

void CXTPTabColorSetShaded::RefreshMetrics()
{
    CXTPTabColorSet::RefreshMetrics();
    // Half the full-screen width is the smallest span FillHeader spreads the header gradient over.
    m_nHalfScreenWidth = ::GetSystemMetrics(SM_CXFULLSCREEN) / 2;
    // Pane tabs override the selected face with white through the custom value, not the standard
    // one.
    if (m_bPaneTabs)
        m_clrSelectedFace.SetCustomValue(0xFFFFFF);
    // The system colours are read directly here rather than through the colour manager.
    const COLORREF clrFace = ::GetSysColor(COLOR_BTNFACE);
    m_clrHeaderFace.SetStandardValue(clrFace,
                                     CXTPColorManager::BlendColors(clrFace, ::GetSysColor(COLOR_WINDOW), 205));
    // The auto-hide face is the header with its two ends swapped.
    m_clrAutoHideFace.SetStandardValue(m_clrHeaderFace.clrDark.GetStandardColor(),
                                       m_clrHeaderFace.clrLight.GetStandardColor());
    m_bGradientFaces = FALSE;
    m_bLunaScheme = FALSE;
    const int nScheme = GetColorManager()->GetCurrentSystemTheme();
    // Only themes 1–3 turn on gradient tabs. Theme 3 also sets a custom normal face.
    if (nScheme >= 1 && nScheme <= 3)
        m_bGradientFaces = TRUE;
    if (nScheme == 3)
        m_clrNormalFace.SetCustomValue(0xF7F2F2);
}

void CXTPTabColorSetShaded::FillHeader(CDC* pDC, CRect rc, CXTPTabManager* /*pTabManager*/)
{
    const COLORREF clrLight = m_clrHeaderFace.clrLight, clrDark = m_clrHeaderFace.clrDark;
    // The gradient is measured across the whole frame so that neighbouring rows meet seamlessly.
    HWND hWnd = m_hWndHeader ? m_hWndHeader : ::WindowFromDC(*pDC);
    HWND hFrame = hWnd ? ::GetAncestor(hWnd, GA_ROOT) : nullptr;
    CRect rcFrame = rc;
    if (hFrame) {
        rcFrame = CXTPClientRect(hFrame);
        ::MapWindowPoints(hFrame, hWnd, reinterpret_cast<POINT*>(&rcFrame), 2);
    }
    // Example: with a frame 1000 wide and rc spanning 200 to 700 from the frame's left edge, the
    // strip's ends take the blends at 0.2 and 0.7. A frame narrower than half the screen is spread
    // over that wider span, and the minimum of 1 avoids dividing by zero.
    const int nWidth = std::max<int>({rcFrame.Width(), m_nHalfScreenWidth, 1});
    const COLORREF clrLeft =
        CXTPDrawHelpers::BlendColors(clrLight, clrDark, double(rc.left - rcFrame.left) / nWidth);
    const COLORREF clrRight =
        CXTPDrawHelpers::BlendColors(clrLight, clrDark, double(rc.right - rcFrame.left) / nWidth);
    XTPDrawHelpers()->GradientFill(pDC, rc, clrLeft, clrRight, TRUE);
}

COLORREF CXTPTabColorSetShaded::FillTab(CDC* pDC, CRect rc, CXTPTabManagerItem* pItem)
{
    // This is the same choice as the light set: scheme shading when gradient faces are on, a solid
    // face otherwise.
    if (m_bGradientFaces)
        return FillGradientTab(pDC, rc, pItem);
    return CXTPTabColorSet::FillTab(pDC, rc, pItem);
}
