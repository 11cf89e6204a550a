// Button themes: the classic 3-D look, the flat XP look, the Luna look, and their factory.
#pragma once

#include <windows.h>

#include "CRect.h"
#include "CXTPPaintManagerColor.h"
#include "CXTPUxTheme.h"
#include "CXTThemeManagerStyle.h"

// Forward declarations are enough because this header uses these classes only through pointers.
class CDC;
class CFont;
class CXTButton;

// Each drawing and layout step is its own virtual, so a derived look can replace single steps such
// as the background or the focus rectangle and keep the rest.
class CXTButtonTheme : public CXTThemeManagerStyle {
public:
    CXTButtonTheme();
    // Defaulted, so nothing held by pointer, m_pFont included, is deleted when the theme goes.
    ~CXTButtonTheme() override = default;

    void RefreshMetrics() override;
    virtual BOOL IsHotTracking(CXTButton* pButton);
    virtual BOOL IsVisualStyle(CXTButton* pButton);
    virtual BOOL GetShowImage() const { return m_bShowImage; }
    virtual void SetShowImage(BOOL bShow) { m_bShowImage = bShow; }
    virtual CFont* GetThemeFont(CXTButton* pButton);
    // Only the pointer is stored and nothing here deletes it, so the caller owns the font and must
    // keep it alive while the theme can still use it.
    virtual void SetThemeFont(CFont* pFont) { m_pFont = pFont; }
    virtual void SetColors(COLORREF clrFace, COLORREF clrLight, COLORREF clrShadow, COLORREF clrText);
    // The single-color setters store a custom value in the paint manager color; GetFaceColor reads
    // the face back through the color's conversion to COLORREF.
    virtual void SetFaceColor(COLORREF clr) { m_clrFace.SetCustomValue(clr); }
    virtual COLORREF GetFaceColor() const { return m_clrFace; }
    virtual void SetLightColor(COLORREF clr) { m_clrLight.SetCustomValue(clr); }
    virtual void SetShadowColor(COLORREF clr) { m_clrShadow.SetCustomValue(clr); }
    virtual void SetTextColor(COLORREF clr) { m_clrText.SetCustomValue(clr); }
    virtual CPoint CalcCenteredOrigin(CSize size, CXTButton* pButton, const CRect& rcItem);
    virtual CPoint CalcTextPosition(CDC* pDC, UINT nState, const CRect& rcItem, CXTButton* pButton);
    virtual COLORREF GetTextColor(UINT nState, CXTButton* pButton);
    virtual void DrawButtonText(CDC* pDC, UINT nState, const CRect& rcItem, CXTButton* pButton);
    virtual CPoint CalcImagePosition(CDC* pDC, UINT nState, const CRect& rcItem, CXTButton* pButton);
    virtual void DrawButtonImage(CDC* pDC, UINT nState, const CRect& rcItem, CXTButton* pButton);
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS, CXTButton* pButton);
    virtual BOOL DrawVisualStyleBackground(CDC* pDC, UINT nState, const CRect& rcItem, CXTButton* pButton);
    virtual void DrawButtonBackground(CDC* pDC, UINT nState, const CRect& rcItem, CXTButton* pButton);
    virtual void DrawFocusRect(CDC* pDC, UINT nState, const CRect& rcItem, CXTButton* pButton);

    int m_nThemeId = 0;  // 0 classic, 1 XP, 2 Luna
    BOOL m_bShowImage = TRUE;
    BOOL m_bOffsetHiliteText = TRUE;  // pressed text moves by one pixel
    CFont* m_pFont = nullptr;
    CXTPPaintManagerColor m_clrFace, m_clrText, m_clrDisabledText, m_clrLight, m_clrShadow, m_clrHighlight,
        m_clrDarkShadow;
    CXTPUxTheme m_themeButton;

protected:
    // Static, so its answer rests only on the draw state and the button passed in.
    static BOOL IsPressed(UINT nState, CXTButton* pButton);
    // Is the text to be drawn, and how big: the item's text measured in the theme font.
    CSize GetTextSize(CDC* pDC, CXTButton* pButton);
};

// Overrides the text color, image, background and focus drawing, and inherits the base's layout
// and DrawItem.
class CXTButtonThemeXP : public CXTButtonTheme {
public:
    CXTButtonThemeXP();

    void RefreshMetrics() override;
    COLORREF GetTextColor(UINT nState, CXTButton* pButton) override;
    void DrawButtonImage(CDC* pDC, UINT nState, const CRect& rcItem, CXTButton* pButton) override;
    void DrawButtonBackground(CDC* pDC, UINT nState, const CRect& rcItem, CXTButton* pButton) override;
    void DrawFocusRect(CDC* pDC, UINT nState, const CRect& rcItem, CXTButton* pButton) override;

    void SetBackgroundSwitch(BOOL bBackground);
    void SetPushedFillColor(COLORREF clr) { m_clrPushedFill.SetCustomValue(clr); }
    void SetHotFillColor(COLORREF clr) { m_clrHotFill.SetCustomValue(clr); }
    void SetPushedTextColor(COLORREF clr) { m_clrPushedText.SetCustomValue(clr); }
    void SetHotTextColor(COLORREF clr) { m_clrHotText.SetCustomValue(clr); }

    BOOL m_bBackground = FALSE;  // the face takes the XP background and the resting button a border
    BOOL m_bFadedIcon = TRUE;
    BOOL m_bIconShadow = TRUE;
    // Set through SetCustomValue by the four setters above; m_clrCheckedFill has no setter in this
    // class.
    CXTPPaintManagerColor m_clrPushedFill, m_clrHotFill, m_clrPushedText, m_clrHotText, m_clrCheckedFill;
};

// Overrides only construction and RefreshMetrics, so every drawing step comes from the XP look.
class CXTButtonThemeLuna : public CXTButtonThemeXP {
public:
    CXTButtonThemeLuna();
    void RefreshMetrics() override;
};

// DECLARE_DYNCREATE lets a theme host create this factory from its runtime class; CreateTheme then
// turns a theme number into a style object.
class CXTButtonThemeFactory : public CXTThemeManagerStyleFactory {
    DECLARE_DYNCREATE(CXTButtonThemeFactory)

public:
    CXTThemeManagerStyle* CreateTheme(int nTheme) override;
};
