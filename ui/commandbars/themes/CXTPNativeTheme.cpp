// The visual-styles theme: toolbar buttons, grippers, rebar backgrounds, combo buttons and the
// status bar as the system draws them; each falls back to the default theme without its class.
#include "CXTPNativeTheme.h"

#include <algorithm>

#include "CDC.h"
#include "CXTPCommandBar.h"
#include "CXTPControl.h"
#include "CXTPDockBar.h"

namespace {

// Visual-style parts, states and properties.
enum {
    // Part numbers count from zero within each visual-styles class, so a value names a part only
    // together with its class's handle: kRebarGripper and kToolbarButton are both 1 but are
    // different parts.
    kToolbarButton = 1, kToolbarSplitButton = 3, kToolbarSplitDropDown = 4,
    kRebarBackground = 0, kRebarGripper = 1, kRebarGripperVert = 2, kRebarBand = 3,
    kComboDropDown = 1,
    kStatusBackground = 0, kStatusPane = 1, kStatusGripperPane = 2, kStatusGripper = 3,
};
// State numbers are passed with the toolbar and combo-box parts below. The split-button parts
// share the toolbar button's numbering, which lets DrawSplitButtonFrame reuse one state for both
// halves.
enum {
    kStateNormal = 1, kStateHot = 2, kStatePressed = 3, kStateDisabled = 4, kStateChecked = 5, kStateHotChecked = 6
};
// Property identifiers passed to GetThemeColor. A call fails when the current theme lacks the
// property, and every caller checks for that.
enum { kPropBorderColor = 3801, kPropTextColor = 3803, kPropEdgeShadowColor = 3806, kPropFillColorHint = 3821 };

}  // namespace

// The icon flags are set before RefreshMetrics because RefreshMetrics opens the four theme handles
// and sets the colours that every drawing method below reads.
CXTPNativeTheme::CXTPNativeTheme()
{
    m_bUseFadedIcons = TRUE;
    m_bIconsWithShadow = FALSE;
    m_nPopupTextColor = COLOR_MENUTEXT;
    RefreshMetrics();
}

// Closes the four handles that RefreshMetrics opened.
CXTPNativeTheme::~CXTPNativeTheme()
{
    m_themeRebar.theme.CloseThemeData();
    m_themeToolbar.theme.CloseThemeData();
    m_themeComboBox.theme.CloseThemeData();
    m_themeStatusBar.theme.CloseThemeData();
}

// Runs the base refresh first, then reopens each class. The system and base colours are replaced
// by theme colours only where the class is themed and GetThemeColor succeeds; otherwise the
// earlier value stays.
void CXTPNativeTheme::RefreshMetrics()
{
    CXTPTheme1::RefreshMetrics();
    const HWND hWnd = GetThemeWindow();
    // Pairs each member with its visual-styles class name so the loop opens all four the same way.
    const struct {
        ThemeClass& cls;
        LPCWSTR pszName;
    } classes[] = {{m_themeToolbar, L"TOOLBAR"}, {m_themeRebar, L"REBAR"}, {m_themeComboBox, L"COMBOBOX"},
                   {m_themeStatusBar, L"STATUS"}};
    for (const auto& c : classes) {
        c.cls.theme.OpenThemeData(hWnd, c.pszName);
        // bThemed holds whether the reopened handle can draw. IsThemed tests it at the top of each
        // drawing method, which falls back to CXTPTheme1 when it is false.
        c.cls.bThemed = c.cls.theme.IsAppThemeReady();
    }

    // The edge shadow starts as the system button shadow and is replaced only when the rebar band
    // reports its own edge shadow colour.
    m_clrEdgeShadowColor = GetColor(COLOR_BTNSHADOW);
    COLORREF clr = 0;
    if (IsThemed(m_themeRebar) &&
        SUCCEEDED(m_themeRebar.theme.GetThemeColor(kRebarBand, 0, kPropEdgeShadowColor, &clr)))
        m_clrEdgeShadowColor = clr;
    if (IsThemed(m_themeToolbar) && SUCCEEDED(m_themeToolbar.theme.GetThemeColor(0, 0, kPropTextColor, &clr)))
        m_arrColor[COLOR_BTNTEXT].SetStandardValue(clr);
    if (IsThemed(m_themeRebar) && SUCCEEDED(m_themeRebar.theme.GetThemeColor(0, 0, kPropFillColorHint, &clr)))
        m_arrColor[COLOR_BTNFACE].SetStandardValue(clr);
    if (IsThemed(m_themeStatusBar) &&
        SUCCEEDED(m_themeStatusBar.theme.GetThemeColor(kStatusPane, 0, kPropTextColor, &clr)))
        m_clrStatusTextColor = clr;
}

// Maps the flags to one toolbar-button state in priority order: disabled, popped up, checked and
// not pressed, pressed, then hot or normal. For example, enabled, checked, nSelected 1 and
// nPressed 0 gives kStateHotChecked. The same flags with nPressed 1 skip the checked branch and
// give kStatePressed. nBarPosition is not used.
void CXTPNativeTheme::DrawRectangle(CDC* pDC, CRect rc, int nSelected, int nPressed, BOOL bEnabled, BOOL bChecked,
                                    BOOL bPopuped, int nBarType, int nBarPosition)
{
    if (!IsThemed(m_themeToolbar)) {
        CXTPTheme1::DrawRectangle(pDC, rc, nSelected, nPressed, bEnabled, bChecked, bPopuped, nBarType, nBarPosition);
        return;
    }
    int nState;
    if (!bEnabled)
        nState = bChecked && nBarType == xtpBarTypeMenuBar ? kStatePressed : kStateDisabled;
    else if (bPopuped)
        nState = kStatePressed;
    else if (bChecked && nPressed == 0)
        nState = nSelected ? kStateHotChecked : kStateChecked;
    else if ((nSelected && nPressed) || nPressed == 2)
        nState = kStatePressed;
    else
        nState = nSelected ? kStateHot : kStateNormal;
    m_themeToolbar.theme.DrawThemeBackground(pDC->GetSafeHdc(), kToolbarButton, nState, &rc, nullptr);
}

// Draws the main part and a 12-pixel drop-down part side by side. It then leaves the text colour
// and transparent mode set for the caption that DrawControlToolBarParent draws afterwards.
void CXTPNativeTheme::DrawSplitButtonFrame(CDC* pDC, CXTPControl* pControl, CRect rc)
{
    if (!IsThemed(m_themeToolbar)) {
        CXTPTheme1::DrawSplitButtonFrame(pDC, pControl, rc);
        return;
    }
    const BOOL bPopuped = IsPopuped(pControl);
    const BOOL bEnabled = pControl->GetEnabled();
    int nState;
    if (!bEnabled)
        nState = kStateDisabled;
    else if (pControl->GetPressed() && pControl->GetSelected())
        nState = kStatePressed;
    else if (pControl->GetChecked())
        nState = kStateChecked;
    else
        nState = bPopuped || pControl->GetSelected() ? kStateHot : kStateNormal;
    // For rc.left 0 and rc.right 40, the main part spans 0 to 28 and the arrow spans 28 to 40.
    const CRect rcMain(rc.left, rc.top, rc.right - 12, rc.bottom);
    const CRect rcArrow(rc.right - 12, rc.top, rc.right, rc.bottom);
    m_themeToolbar.theme.DrawThemeBackground(pDC->GetSafeHdc(), kToolbarSplitButton, nState, &rcMain, nullptr);
    m_themeToolbar.theme.DrawThemeBackground(pDC->GetSafeHdc(), kToolbarSplitDropDown,
                                             bPopuped ? kStatePressed : nState, &rcArrow, nullptr);
    pDC->SetTextColor(GetColor(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    pDC->SetBkMode(TRANSPARENT);
}

// Draws the rebar background as if it covered the whole reference window, clipped to pWnd's client
// area, so neighbouring bars that share a reference show one continuous background. Without a
// theme or a live reference window, it fills with the face colour instead.
void CXTPNativeTheme::FillRebarBackground(CDC* pDC, CWnd* pWnd, CWnd* pReference)
{
    CRect rcClient;
    pWnd->GetClientRect(&rcClient);
    if (!IsThemed(m_themeRebar) || !pReference || !pReference->GetSafeHwnd()) {
        pDC->FillSolidRect(rcClient, GetColor(COLOR_BTNFACE));
        return;
    }
    CRect rcWindow, rcReference;
    pWnd->GetWindowRect(&rcWindow);
    pReference->GetWindowRect(&rcReference);
    CRect rcBackground(0, 0, rcReference.Width(), rcReference.Height());
    // The offset runs from pWnd's window origin to the reference's. With the reference at screen y
    // 50 and pWnd at y 80, the background starts at y -30, so pWnd shows the band 30 pixels down.
    rcBackground.OffsetRect(rcReference.left - rcWindow.left, rcReference.top - rcWindow.top);
    m_themeRebar.theme.DrawThemeBackground(pDC->GetSafeHdc(), kRebarBackground, 0, &rcBackground, &rcClient);
}

// Popup and floating bars draw their own frames and return early. Top bars take the rebar
// background and other docked bars a solid face fill; both then get a bevel whose shadow side uses
// the edge shadow colour read in RefreshMetrics.
void CXTPNativeTheme::DrawCommandBarBackground(CDC* pDC, CXTPCommandBar* pBar)
{
    if (!IsThemed(m_themeRebar)) {
        CXTPTheme1::DrawCommandBarBackground(pDC, pBar);
        return;
    }
    CRect rc;
    pBar->GetClientRect(&rc);
    switch (pBar->GetPosition()) {
    case xtpBarPopup:
        FillRectangle(pDC, rc, COLOR_MENU, COLOR_BTNSHADOW);
        return;
    case xtpBarFloating:
        pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
        Draw3dRect(pDC, rc, COLOR_BTNFACE, 0);
        rc.DeflateRect(1, 1);
        // The inner bevel goes one pixel inside the outer frame.
        Draw3dRect(pDC, rc, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        return;
    case xtpBarTop:
        // The parent is the reference, so the bar's background lines up with the background drawn
        // for its dock.
        FillRebarBackground(pDC, pBar, pBar->GetParent());
        break;
    default:
        pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
        break;
    }
    pDC->Draw3dRect(rc, GetColor(COLOR_BTNHIGHLIGHT), m_clrEdgeShadowColor);
}

// Does not check the theme itself: FillRebarBackground does, and falls back to the same solid
// fill. A top dock bar is its own reference; any other window gets the face colour.
void CXTPNativeTheme::FillCommandBarEntry(CDC* pDC, CWnd* pBar)
{
    // The cast yields null for windows that are not dock bars, so those take the solid fill.
    CXTPDockBar* pDockBar = dynamic_cast<CXTPDockBar*>(pBar);
    if (pDockBar && pDockBar->GetPosition() == xtpBarTop) {
        FillRebarBackground(pDC, pBar, pBar);
        return;
    }
    CRect rc;
    pBar->GetClientRect(&rc);
    pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
}

void CXTPNativeTheme::FillStatusBar(CDC* pDC, CWnd* pBar)
{
    if (!IsThemed(m_themeStatusBar)) {
        CXTPTheme1::FillStatusBar(pDC, pBar);
        return;
    }
    CRect rc;
    pBar->GetClientRect(&rc);
    m_themeStatusBar.theme.DrawThemeBackground(pDC->GetSafeHdc(), kStatusBackground, 0, &rc, nullptr);
}

void CXTPNativeTheme::DrawStatusBarPaneBorder(CDC* pDC, CRect rc, BOOL bGripperPane)
{
    if (!IsThemed(m_themeStatusBar)) {
        CXTPTheme1::DrawStatusBarPaneBorder(pDC, rc, bGripperPane);
        return;
    }
    // The pane that holds the size gripper uses its own part.
    const int nPart = bGripperPane ? kStatusGripperPane : kStatusPane;
    m_themeStatusBar.theme.DrawThemeBackground(pDC->GetSafeHdc(), nPart, 0, &rc, nullptr);
}

void CXTPNativeTheme::DrawStatusBarGripper(CDC* pDC, CRect rcClient)
{
    if (!IsThemed(m_themeStatusBar)) {
        CXTPTheme1::DrawStatusBarGripper(pDC, rcClient);
        return;
    }
    DrawThemedStatusGrip(m_themeStatusBar.theme, pDC, rcClient);
}

// Compact grippers are handled first, whatever the theme. Floating or unthemed bars go to the base
// class. Side bars reserve an 8-pixel strip at the top, top and bottom bars an 8-pixel strip at
// the left, and any other position reserves nothing.
CSize CXTPNativeTheme::DrawCommandBarGripper(CDC* pDC, CXTPCommandBar* pBar, BOOL bDraw)
{
    const int nPosition = pBar->GetPosition();
    if (pBar->HasCompactGripper())
        return DrawCompactGripper(pDC, pBar, bDraw);
    if (!IsThemed(m_themeRebar) || nPosition == xtpBarFloating)
        return CXTPTheme1::DrawCommandBarGripper(pDC, pBar, bDraw);
    CRect rc;
    pBar->GetClientRect(&rc);
    if (nPosition == xtpBarLeft || nPosition == xtpBarRight) {
        if (bDraw) {
            // The gripper covers y + 2 to y + 8, inside the 8 pixels reserved. The state 1 passed
            // below equals kStateNormal.
            const CRect rcGripper(rc.left, rc.top + 2, rc.right, rc.top + 8);
            m_themeRebar.theme.DrawThemeBackground(pDC->GetSafeHdc(), kRebarGripperVert, 1, &rcGripper, nullptr);
        }
        return CSize(0, 8);
    }
    if (nPosition == xtpBarTop || nPosition == xtpBarBottom) {
        if (bDraw) {
            const CRect rcGripper(rc.left + 2, rc.top, rc.left + 8, rc.bottom);
            m_themeRebar.theme.DrawThemeBackground(pDC->GetSafeHdc(), kRebarGripper, 1, &rcGripper, nullptr);
        }
        return CSize(8, 0);
    }
    return CSize(0, 0);
}

CSize CXTPNativeTheme::DrawCompactGripper(CDC* pDC, CXTPCommandBar* pBar, BOOL bDraw)
{
    if (!IsThemed(m_themeRebar))
        return CXTPTheme1::DrawCompactGripper(pDC, pBar, bDraw);
    // The height is at least 22. For example, a text height of 20 raises it to 24.
    const int h = std::max(22, GetTextHeight() + 4);
    if (bDraw) {
        const CRect rcGripper(2, 3, 8, h);
        m_themeRebar.theme.DrawThemeBackground(pDC->GetSafeHdc(), kRebarGripper, 1, &rcGripper, nullptr);
    }
    return CSize(8, h);
}

// When themed, combo boxes keep rc unchanged. Controls on popup bars narrow by 3 on each side and
// grow by 3 at the top and bottom, so a 100×20 rect becomes 94×26. Other controls are unchanged.
void CXTPNativeTheme::AdjustExcludeRect(CRect& rc, CXTPControl* pControl, BOOL bVertical)
{
    if (!IsThemed(m_themeRebar)) {
        CXTPTheme1::AdjustExcludeRect(rc, pControl, bVertical);
        return;
    }
    if (pControl->GetType() == xtpControlComboBox)
        return;
    CXTPCommandBar* pBar = pControl->GetParent();
    if (pBar && pBar->GetType() == xtpBarTypePopup)
        rc.InflateRect(-3, 3);
}

void CXTPNativeTheme::DrawEditFrame(CDC* pDC, CRect rc, BOOL bEnabled, int nSelected)
{
    if (!IsThemed(m_themeComboBox)) {
        CXTPTheme1::DrawEditFrame(pDC, rc, bEnabled, nSelected);
        return;
    }
    // Uses the combo drop-down's border colour for the enabled or disabled state, or the button
    // shadow when the theme has none. All four sides get the same colour.
    COLORREF clrBorder = GetColor(COLOR_BTNSHADOW);
    COLORREF clr = 0;
    if (SUCCEEDED(m_themeComboBox.theme.GetThemeColor(kComboDropDown, bEnabled ? kStateNormal : kStateDisabled,
                                                kPropBorderColor, &clr)))
        clrBorder = clr;
    pDC->Draw3dRect(rc, clrBorder, clrBorder);
}

void CXTPNativeTheme::DrawDropDownButton(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected, BOOL bDropped)
{
    if (!IsThemed(m_themeComboBox)) {
        CXTPTheme1::DrawDropDownButton(pDC, rc, bEnabled, bSelected, bDropped);
        return;
    }
    // Priority: disabled, then dropped, then selected, then normal.
    const int nState = !bEnabled ? kStateDisabled : bDropped ? kStatePressed : bSelected ? kStateHot : kStateNormal;
    // The button grows 2 pixels to the left and shrinks 1 at the top, right and bottom: 100 to 112
    // by 0 to 20 becomes 98 to 111 by 1 to 19.
    rc.left -= 2;
    rc.top += 1;
    rc.right -= 1;
    rc.bottom -= 1;
    m_themeComboBox.theme.DrawThemeBackground(pDC->GetSafeHdc(), kComboDropDown, nState, &rc, nullptr);
}
