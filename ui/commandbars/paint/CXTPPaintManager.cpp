// The command-bar painter base: theme factory, colours, fonts and the drawing shared by all themes.
#include "CXTPPaintManager.h"

#include <algorithm>
#include <cctype>

#include "CWinThread.h"
#include "CWnd.h"
#include "CXTPBufferDC.h"
#include "CXTPDrawHelpers.h"
#include "CXTPUxTheme.h"
#include "CXTSystemData.h"
#include "Dib32.h"
#include "TextInkSpan.h"

namespace {

// Holds the process's reference to the current paint manager and drops it at exit.
struct CurrentHolder {
    // One reference, taken from CreateTheme and given back through InternalRelease.
    CXTPPaintManager* pManager = nullptr;
    ~CurrentHolder()
    {
        if (pManager)
            pManager->InternalRelease();
    }
};

// Function-local static, so it is made on first use and its destructor runs at exit.
CurrentHolder& Holder()
{
    static CurrentHolder holder;
    return holder;
}

// The pause between animation frames, replaceable through SetAnimationPause.
void (*g_pfnPause)(DWORD) = ::Sleep;

// Bytes at 0x80 and above count as letters, so non-ASCII code-page text is treated as words.
BOOL IsLetter(char ch)
{
    return std::isalpha(static_cast<unsigned char>(ch)) || static_cast<unsigned char>(ch) >= 0x80;
}

}  // namespace

// Fonts and colours are loaded at construction, so a new painter can draw at once.
CXTPPaintManager::CXTPPaintManager()
{
    RefreshMetrics();
}

CXTPPaintManager::~CXTPPaintManager() = default;

// Makes the default theme on first call; the holder keeps it until SetTheme replaces it or the
// process exits.
CXTPPaintManager* CXTPPaintManager::Current()
{
    CurrentHolder& holder = Holder();
    if (!holder.pManager)
        holder.pManager = CreateTheme(kDefaultTheme);
    return holder.pManager;
}

// The new theme is made before the old one is released, and the holder takes over the new one's
// reference. If CreateTheme yields null, the next Current makes the default theme.
CXTPPaintManager* CXTPPaintManager::SetTheme(int nTheme)
{
    CXTPPaintManager* pManager = CreateTheme(nTheme);
    CurrentHolder& holder = Holder();
    if (holder.pManager)
        holder.pManager->InternalRelease();
    holder.pManager = pManager;
    return pManager;
}

// CreateTheme and the creator table know the theme classes: they live with them
// (themes/CXTPPaintManagerFactory.cpp).

HWND CXTPPaintManager::GetThemeWindow()
{
    // The main window of the calling thread, or nullptr when there is no thread object or no main
    // window.
    CWinThread* pThread = AfxGetThread();
    CWnd* pMainWnd = pThread ? pThread->GetMainWnd() : nullptr;
    return pMainWnd ? pMainWnd->GetSafeHwnd() : nullptr;
}

// Sizes the gripper to its true size in the bottom-right corner, clamped inside the client: client
// (0,0,200,20) and part 16x16 give (184,4,200,20). If the size query fails, the whole client
// rectangle is used.
HRESULT CXTPPaintManager::DrawThemedStatusGrip(CXTPUxTheme& theme, CDC* pDC, const CRect& rcClient)
{
    enum { kStatusGripper = 3, kTrueSize = 1 };
    CRect rcGrip = rcClient;
    SIZE size = {};
    if (SUCCEEDED(theme.GetThemePartSize(pDC->GetSafeHdc(), kStatusGripper, 0, nullptr, kTrueSize, &size)) &&
        size.cx > 0 && size.cy > 0) {
        rcGrip.left = std::max(rcClient.left, rcClient.right - static_cast<int>(size.cx));
        rcGrip.top = std::max(rcClient.top, rcClient.bottom - static_cast<int>(size.cy));
    }
    return theme.DrawThemeBackground(pDC->GetSafeHdc(), kStatusGripper, 0, &rcGrip, nullptr);
}

// Indices past XPCOLOR_LAST are returned as colour values themselves; negative ones give black.
COLORREF CXTPPaintManager::GetColor(int nIndex) const
{
    if (nIndex > XPCOLOR_LAST)
        return (COLORREF)nIndex;
    if (nIndex < 0)
        return 0;
    return m_arrColor[nIndex];
}

// Null arrays change nothing, and each out-of-range index is skipped without stopping the loop.
void CXTPPaintManager::SetColors(int nCount, const int* pIndexes, const COLORREF* pColors)
{
    if (!pIndexes || !pColors)
        return;
    for (int i = 0; i < nCount; i++) {
        if (pIndexes[i] >= 0 && pIndexes[i] < XPCOLOR_COUNT)
            m_arrColor[pIndexes[i]].SetStandardValue(pColors[i]);
    }
}

// Mode 5 asks the colour manager, giving 0 when its Luna colours are disabled; mode 4 asks the
// window theme's scheme; any other mode is returned as it is.
int CXTPPaintManager::GetCurrentSystemTheme() const
{
    if (m_nSchemeMode == 5)
        return GetColorManager()->IsLunaColorsDisabled() ? 0 : GetColorManager()->GetCurrentSystemTheme();
    if (m_nSchemeMode == 4)
        return CXTPColorManager::GetWinThemeColorScheme();
    return m_nSchemeMode;
}

// Fonts come first, then the colour table is reloaded from the colour manager. The status text
// colour is read after that, so it sees the new table. A shadow factor of 0 makes ComputePixels'
// shadows black.
void CXTPPaintManager::RefreshMetrics()
{
    UpdateFonts();
    GetColorManager()->RefreshColors(FALSE);
    for (int i = 0; i < XPCOLOR_COUNT; i++)
        m_arrColor[i].SetStandardValue(GetColorManager()->GetColor(i));
    m_clrShadowFactor = 0;
    m_clrStatusTextColor = GetColor(COLOR_BTNTEXT);
}

// The menu font is replaced only while the system font is in use; heights from -1 to -10 are
// raised to -11, so -9 becomes -11. The icon-title, small-caption, Marlett and bold icon-title
// fonts are rebuilt every time.
void CXTPPaintManager::UpdateFonts()
{
    CXTPNonClientMetrics ncm;
    if (m_bUseSystemFont) {
        LOGFONTA lf = ncm.lfMenuFont;
        CXTPCompatibleDC screen;
        // The character set of the screen DC replaces the menu font's own.
        lf.lfCharSet = static_cast<BYTE>(::GetTextCharset(screen.GetSafeHdc()));
        if (lf.lfHeight >= -10 && lf.lfHeight <= -1)
            lf.lfHeight = -11;
        SetCommandBarsFontIndirect(&lf, TRUE);
    }

    LOGFONTA lfIcon = {};
    ::SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(lfIcon), &lfIcon, 0);
    CXTSystemData::FitCharSet(lfIcon);
    m_fontSmCaption.DeleteObject();
    m_fontSmCaption.CreateFontIndirect(&ncm.lfSmCaptionFont);
    m_fontIconTitle.DeleteObject();
    m_fontIconTitle.CreateFontIndirect(&lfIcon);
    LOGFONTA lfMarlett = {};
    lfMarlett.lfHeight = lfIcon.lfHeight;
    lfMarlett.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lfMarlett.lfFaceName, "Marlett", LF_FACESIZE);
    m_fontMarlett.DeleteObject();
    m_fontMarlett.CreateFontIndirect(&lfMarlett);
    CXTSystemData::CreateFontFrom(lfIcon, m_fontIconTitleBold, FW_BOLD);
}

// Records the flag even when pFont is null. Tahoma replaces the face only for charsets 0 to 2,
// when the system data asks for it, the system font is in use and Tahoma exists. m_bUseTahoma
// reflects the face asked for, before any swap.
void CXTPPaintManager::SetCommandBarsFontIndirect(const LOGFONTA* pFont, BOOL bUseSystemFont)
{
    m_bUseSystemFont = bUseSystemFont;
    if (!pFont)
        return;
    LOGFONTA lf = *pFont;
    m_fontRegular.DeleteObject();
    m_fontBold.DeleteObject();
    m_fontVert.DeleteObject();
    m_fontVertBold.DeleteObject();

    const BOOL bTahomaInstalled = XTSystemData()->FontExists("Tahoma");
    m_bUseTahoma = lstrcmpiA(lf.lfFaceName, "Tahoma") == 0;
    if (lf.lfCharSet <= 2 && XTSystemData()->bUseTahomaFont && m_bUseSystemFont && bTahomaInstalled)
        lstrcpynA(lf.lfFaceName, "Tahoma", LF_FACESIZE);

    m_fontRegular.CreateFontIndirect(&lf);
    CXTSystemData::CreateFontFrom(lf, m_fontBold, FW_BOLD);
    LOGFONTA lfVert = lf;
    lstrcpynA(lfVert.lfFaceName, CXTPDrawHelpers::GetDefaultFontName(m_bUseTahoma), LF_FACESIZE);
    CXTSystemData::CreateFontFrom(lfVert, m_fontVert, -1, 255, 900, 2700);
    CXTSystemData::CreateFontFrom(lfVert, m_fontVertBold, FW_BOLD, 255, 900, 2700);

    // Measures one space in the regular font on a memory DC: a space 13 pixels high gives a text
    // height of 19.
    HDC hdc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hdc, m_fontRegular.GetSafeHandle());
    SIZE size = {};
    ::GetTextExtentPoint32A(hdc, " ", 1, &size);
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    m_nTextHeight = size.cy + 6;
}

// Bar positions 2 and 3 take the rotated fonts; every other position takes the horizontal ones.
CFont* CXTPPaintManager::GetCommandBarFont(int nBarPosition, BOOL bBold)
{
    if (nBarPosition == 2 || nBarPosition == 3)
        return bBold ? &m_fontVertBold : &m_fontVert;
    return bBold ? &m_fontBold : &m_fontRegular;
}

// Three groups of diagonals 4 pixels apart, each two shadow lines with a highlight line beside
// them. For k=0 the first line runs from (x+w-3, y+h-2) towards (x+w-1, y+h-4), and LineTo leaves
// out its end point.
void CXTPPaintManager::DrawStatusBarGripper(CDC* pDC, CRect rcClient)
{
    const int x = rcClient.left, y = rcClient.top, w = rcClient.Width(), h = rcClient.Height();
    for (int k = 0; k <= 8; k += 4) {
        DrawLine(pDC, x + w - 3 - k, y + h - 2, x + w - 1, y + h - 4 - k, COLOR_BTNSHADOW);
        DrawLine(pDC, x + w - 4 - k, y + h - 2, x + w - 1, y + h - 5 - k, COLOR_BTNSHADOW);
    }
    for (int k = 0; k <= 8; k += 4)
        DrawLine(pDC, x + w - 5 - k, y + h - 2, x + w - 1, y + h - 6 - k, COLOR_BTNHIGHLIGHT);
}

void CXTPPaintManager::FillCommandBarEntry(CDC* pDC, CWnd* pBar)
{
    CRect rc;
    pBar->GetClientRect(&rc);
    pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
}

// The qualified call runs this class's fill, whatever a derived painter does with
// FillCommandBarEntry.
void CXTPPaintManager::FillStatusBar(CDC* pDC, CWnd* pBar)
{
    CXTPPaintManager::FillCommandBarEntry(pDC, pBar);
}

CRect CXTPPaintManager::GetBarBorders(CXTPCommandBar* /*pBar*/)
{
    return CRect(2, 2, 2, 2);
}

void CXTPPaintManager::DrawStatusBarPaneBorder(CDC* pDC, CRect rc, BOOL /*bGripperPane*/)
{
    Draw3dRect(pDC, rc, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
}

// Type 2 without an image is its caption plus 6 each way: 40x13 gives 46x19. With a 16x15 image
// and that caption laid out horizontally: 16+40+3 = 59 wide and max(19,15) = 19 high. Without a
// caption, type 4 adds 11 to the face width.
CSize CXTPPaintManager::GetToolBarControlSize(int nType, BOOL bImage, CSize szButton, BOOL bCaption,
                                              CSize szCaption, BOOL bHorizontal)
{
    if (nType == 2 && !bImage)
        return CSize(szCaption.cx + 6, szCaption.cy + 6);
    const CSize szFace = bImage ? szButton : CSize(23, 23);
    if (bCaption) {
        const int nLead = bImage ? szButton.cx : 4;
        if (bHorizontal)
            return CSize(nLead + szCaption.cx + 3, std::max(szCaption.cy + 6, szFace.cy));
        return CSize(std::max(szCaption.cx + 6, szFace.cx), nLead + szCaption.cy + 3);
    }
    return CSize(szFace.cx + (nType == 4 ? 11 : 0), szFace.cy);
}

// Without an image the caption starts 4 in; otherwise it starts just past the button's width, or
// below its height when vertical.
int CXTPPaintManager::GetToolBarCaptionOffset(BOOL bImage, CSize szButton, BOOL bHorizontal)
{
    if (!bImage)
        return 4;
    return bHorizontal ? szButton.cx - 1 : szButton.cy;
}

// Measures the caption without its '&' marks; the width is the ink span plus 5 for a triangle, and
// the height is the font's extent. With rc 100 wide and ink 40 wide, x is rc.left+30; an ink start
// of 1 puts the text box at rc.left+29, so the ink begins exactly at x.
CSize CXTPPaintManager::DrawControlText(CDC* pDC, const CString& strText, CRect rc, BOOL bDraw, BOOL bEmbossed,
                                        BOOL bTriangle, BOOL bMark)
{
    const CString strCaption = StripMnemonics(strText);
    SIZE szText = {};
    ::GetTextExtentPoint32A(*pDC, strCaption, strCaption.GetLength(), &szText);
    // Measured and centred by its ink, so that the blank between captions side by side is the
    // same whatever letters they end and start with.
    const TextInkSpan ink = GetTextInkSpan(*pDC, strCaption);
    const int nInk = ink.nRight - ink.nLeft;
    const CSize szResult(nInk + (bTriangle ? 5 : 0), szText.cy);
    if (!bDraw)
        return szResult;

    const int x = rc.left + (rc.Width() - szResult.cx) / 2, y = rc.top + (rc.Height() - szResult.cy) / 2;
    CRect rcText(x - ink.nLeft, y, x - ink.nLeft + szText.cx, y + szText.cy);
    // The box is the text's own: centring in it moves nothing, and the ink may reach past it.
    auto draw = [&](CRect rcAt) {
        if (bMark)
            DrawMnemonicText(pDC, strText, rcAt, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
        else
            ::DrawTextA(*pDC, strCaption, -1, &rcAt, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    };
    const int nOldMode = ::SetBkMode(*pDC, TRANSPARENT);
    const COLORREF clrText = ::GetTextColor(*pDC);
    // A highlight copy one pixel down and right goes under the face, then the face is drawn in the
    // DC's own text colour.
    if (bEmbossed) {
        CRect rcShadow = rcText;
        rcShadow.OffsetRect(1, 1);
        ::SetTextColor(*pDC, GetColor(COLOR_BTNHIGHLIGHT));
        draw(rcShadow);
        ::SetTextColor(*pDC, clrText);
    }
    draw(rcText);
    ::SetBkMode(*pDC, nOldMode);
    if (bTriangle) {
        // A small downward triangle 5 wide, one pixel past the ink and centred on the text's
        // height, drawn in the text colour.
        const int m = y + szText.cy / 2, left = x + nInk + 1;
        Triangle(pDC, CPoint(left, m - 1), CPoint(left + 4, m - 1), CPoint(left + 2, m + 1), clrText);
    }
    return szResult;
}

// Positions 2, 3 and 5 get a strip along the bottom, all others one along the right: a 200x24 bar
// gives (187,2,198,22).
CRect CXTPPaintManager::GetExpandButtonRect(CSize szBar, int nBarPosition)
{
    if (nBarPosition == 2 || nBarPosition == 3 || nBarPosition == 5)
        return CRect(2, szBar.cy - 13, szBar.cx - 2, szBar.cy - 2);
    return CRect(szBar.cx - 13, 2, szBar.cx - 2, szBar.cy - 2);
}

// Blends the low three bytes of each pixel by alpha = 255*step/steps; the top byte of the output
// is 0. Step 1 of 4 gives alpha 63, so under 200 and popup 0 give 200*192/256 = 150.
void CXTPPaintManager::FadeStep(const DWORD* pUnder, const DWORD* pPopup, DWORD* pOut, size_t nPixels, int nStep,
                                int nSteps)
{
    if (nSteps <= 0)
        return;
    const DWORD alpha = 255u * static_cast<DWORD>(nStep) / static_cast<DWORD>(nSteps);
    for (size_t i = 0; i < nPixels; i++) {
        DWORD result = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const DWORD a = (pUnder[i] >> shift) & 0xFF, b = (pPopup[i] >> shift) & 0xFF;
            result |= ((a * (255 - alpha) + b * alpha) / 256) << shift;
        }
        pOut[i] = result;
    }
}

// The pen and brush have the same colour, so outline and fill match; the old objects are selected
// back before the new ones are deleted.
void CXTPPaintManager::Triangle(CDC* pDC, CPoint pt0, CPoint pt1, CPoint pt2, COLORREF clr)
{
    HPEN hPen = ::CreatePen(PS_SOLID, 1, clr);
    HBRUSH hBrush = ::CreateSolidBrush(clr);
    HGDIOBJ hOldPen = ::SelectObject(*pDC, hPen);
    HGDIOBJ hOldBrush = ::SelectObject(*pDC, hBrush);
    const POINT pts[3] = {pt0, pt1, pt2};
    ::Polygon(*pDC, pts, 3);
    ::SelectObject(*pDC, hOldBrush);
    ::SelectObject(*pDC, hOldPen);
    ::DeleteObject(hBrush);
    ::DeleteObject(hPen);
}

void CXTPPaintManager::FillRectangle(CDC* pDC, CRect rc, int nFillIndex, int nFrameIndex)
{
    pDC->FillSolidRect(&rc, GetColor(nFillIndex));
    pDC->Draw3dRect(&rc, GetColor(nFrameIndex), GetColor(nFrameIndex));
}

void CXTPPaintManager::Draw3dRect(CDC* pDC, CRect rc, int nTopLeftIndex, int nBottomRightIndex)
{
    pDC->Draw3dRect(&rc, GetColor(nTopLeftIndex), GetColor(nBottomRightIndex));
}

// LineTo leaves out the end point, so the line stops one pixel short of (x1, y1).
void CXTPPaintManager::DrawLine(CDC* pDC, int x0, int y0, int x1, int y1, int nIndex)
{
    HPEN hPen = ::CreatePen(PS_SOLID, 1, GetColor(nIndex));
    HGDIOBJ hOld = ::SelectObject(*pDC, hPen);
    ::MoveToEx(*pDC, x0, y0, nullptr);
    ::LineTo(*pDC, x1, y1);
    ::SelectObject(*pDC, hOld);
    ::DeleteObject(hPen);
}

void CXTPPaintManager::GradientFill(CDC* pDC, LPCRECT lpRect, COLORREF crFrom, COLORREF crTo, BOOL bHorz)
{
    XTPDrawHelpers()->GradientFill(pDC, lpRect, crFrom, crTo, bHorz);
}

// Two one-pixel polylines one row apart make a mark two pixels thick around the centre; bShape
// picks between the two shapes.
void CXTPPaintManager::DrawCheckMark(CDC* pDC, CRect rc, COLORREF clr, BOOL bShape)
{
    const int cx = rc.left + rc.Width() / 2, cy = rc.top + rc.Height() / 2;
    HPEN hPen = ::CreatePen(PS_SOLID, 1, clr);
    HGDIOBJ hOld = ::SelectObject(*pDC, hPen);
    if (bShape) {
        const POINT a[3] = {{cx - 4, cy - 3}, {cx, cy + 1}, {cx + 3, cy - 2}};
        const POINT b[3] = {{cx - 4, cy - 2}, {cx, cy + 2}, {cx + 3, cy - 1}};
        ::Polyline(*pDC, a, 3);
        ::Polyline(*pDC, b, 3);
    } else {
        const POINT a[3] = {{cx - 4, cy - 1}, {cx - 2, cy + 1}, {cx + 3, cy - 4}};
        const POINT b[3] = {{cx - 4, cy}, {cx - 2, cy + 2}, {cx + 3, cy - 3}};
        ::Polyline(*pDC, a, 3);
        ::Polyline(*pDC, b, 3);
    }
    ::SelectObject(*pDC, hOld);
    ::DeleteObject(hPen);
}

// A single '&' is dropped, "&&" becomes one '&', and a trailing '&' vanishes: "Save &As && Close&"
// gives "Save As & Close".
CString CXTPPaintManager::StripMnemonics(const CString& strText)
{
    CString strResult;
    const int nLength = strText.GetLength();
    for (int i = 0; i < nLength; i++) {
        if (strText[i] != '&') {
            strResult += strText[i];
        } else if (i + 1 < nLength && strText[i + 1] == '&') {
            strResult += '&';
            i++;
        }
    }
    return strResult;
}

// Builds the shown text and the index of its first marked letter: "A&&B&c" shows "A&Bc" with the
// mark at 3. A lone trailing '&' is shown as is.
void CXTPPaintManager::DrawMnemonicText(CDC* pDC, const CString& strText, CRect rc, UINT nFormat)
{
    // The shown text and the index of its marked letter.
    CString strShown;
    int nMark = -1;
    BOOL bDoubleByte = FALSE;
    const int nLength = strText.GetLength();
    for (int i = 0; i < nLength; i++) {
        bDoubleByte |= ::IsDBCSLeadByte(static_cast<BYTE>(strText[i]));
        if (strText[i] == '&' && i + 1 < nLength) {
            i++;  // "&&" shows one '&'
            if (strText[i] != '&' && nMark < 0)
                nMark = strShown.GetLength();
        }
        strShown += strText[i];
    }
    // Some fonts (Wine's own at menu sizes) draw their glyphs narrower than they measure, while
    // DrawText puts the underline where the measure says: it slid off its letter, past the text's
    // end for a last letter. The text is drawn as it is; the line goes under the letter's ink.
    const int nShown = strShown.GetLength();
    SIZE szText{};
    // The platform gets the original text, with its '&' marks, and places any underline itself.
    if (nMark < 0 || nMark >= nShown || bDoubleByte || (nFormat & (DT_NOPREFIX | DT_CALCRECT)) ||
        !(nFormat & DT_SINGLELINE) || !::GetTextExtentPoint32A(*pDC, strShown, nShown, &szText) ||
        szText.cx > rc.Width()) {
        // Nothing marked, or shortened with an ellipsis: the platform draws it.
        ::DrawTextA(*pDC, strText, nLength, &rc, nFormat);
        return;
    }
    ::DrawTextA(*pDC, strShown, nShown, &rc, nFormat | DT_NOPREFIX);
    TEXTMETRICA tm{};
    ::GetTextMetricsA(*pDC, &tm);
    // Follows DrawText's own placement of a single line, so the line lands under the text actually
    // drawn.
    const int x = (nFormat & DT_RIGHT)    ? rc.right - szText.cx
                  : (nFormat & DT_CENTER) ? rc.left + (rc.Width() - szText.cx) / 2
                                          : rc.left;
    const int y = (nFormat & DT_VCENTER)  ? rc.top + rc.Height() / 2 - tm.tmHeight / 2
                  : (nFormat & DT_BOTTOM) ? rc.bottom - tm.tmHeight
                                          : rc.top;
    // The letter's ink ends where the ink of the text up to it ends. The line is as wide as the
    // letter's advance less one, as DrawText draws it, centred under the ink: narrow letters
    // (l, i) get a line, not a dot.
    const CString strLetter = strShown.Mid(nMark, 1);
    // The ink of the text up to and including the marked letter ends where that letter's ink ends.
    const TextInkSpan head = GetTextInkSpan(*pDC, strShown.Left(nMark + 1));
    const TextInkSpan letter = GetTextInkSpan(*pDC, strLetter);
    SIZE szLetter{};
    ::GetTextExtentPoint32A(*pDC, strLetter, 1, &szLetter);
    const int nInk = letter.nRight - letter.nLeft;
    const int nWidth = std::max(nInk, static_cast<int>(szLetter.cx) - 1);
    // With x 10, head ink ending at 30, a letter 4 wide in ink and advance 7: the width is 6 and
    // the left is 10+30-4-1 = 35, so the line runs from 35 to 41.
    const int nLeft = x + head.nRight - nInk - (nWidth - nInk) / 2;
    // One pixel thick, one row below the baseline.
    CRect rcLine(nLeft, y + tm.tmAscent + 1, nLeft + nWidth, y + tm.tmAscent + 2);
    // Unless DT_NOCLIP is set, the line is kept within rc as the text is.
    if (!(nFormat & DT_NOCLIP))
        rcLine.IntersectRect(rcLine, rc);
    HBRUSH hBrush = ::CreateSolidBrush(pDC->GetTextColor());
    ::FillRect(*pDC, rcLine, hBrush);
    ::DeleteObject(hBrush);
}

// Strips the mnemonics, moves a trailing "..." that follows a letter to the front, and moves a
// leading run of digits followed by spaces behind the word that comes next: "2 Recent" becomes
// "Recent 2".
CString CXTPPaintManager::PrepareRTLCaption(const CString& strText)
{
    CString str = StripMnemonics(strText);
    int n = str.GetLength();
    if (n > 3 && str.Right(3) == CString("...") && IsLetter(str[n - 4]))
        str = CString("...") + str.Left(n - 3);

    n = str.GetLength();
    int nRun = 0;
    // The run stops two characters short of the end, so at least a space and one more character
    // follow it.
    while (nRun < n - 2 && (std::isdigit(static_cast<unsigned char>(str[nRun])) || str[nRun] == '&'))
        nRun++;
    if (nRun > 0 && nRun < n && str[nRun] == ' ') {
        int nWord = nRun;
        while (nWord < n && str[nWord] == ' ')
            nWord++;
        if (nWord < n && IsLetter(str[nWord]))
            str = str.Mid(nWord) + " " + str.Left(nRun);
    }
    return str;
}

// Returns the pause it replaces; a null function restores Sleep.
void (*CXTPPaintManager::SetAnimationPause(void (*pfnPause)(DWORD)))(DWORD)
{
    void (*pfnPrevious)(DWORD) = g_pfnPause;
    g_pfnPause = pfnPause ? pfnPause : ::Sleep;
    return pfnPrevious;
}

// Each frame waits m_nAnimationTime/n: 200 ms over 10 steps is 20 ms a frame. Types 2 and 3 copy a
// growing piece of the source's bottom-right to the top-left, both ways for type 2 and in height
// only for type 3. Type 4 fades the popup in over what lies beneath it.
void CXTPPaintManager::Animate(CDC* pDestDC, CDC* pSrcDC, CSize szPopup, int nType)
{
    const int n = m_nAnimationSteps, cx = szPopup.cx, cy = szPopup.cy;
    if (n <= 0 || cx <= 0 || cy <= 0)
        return;
    const DWORD dwStep = static_cast<DWORD>(m_nAnimationTime > 0 ? m_nAnimationTime : 0) / static_cast<DWORD>(n);
    if (nType == 2 || nType == 3) {
        for (int i = 1; i <= n; i++) {
            const int cxPart = nType == 2 ? MulDiv(cx, i, n) : cx, cyPart = MulDiv(cy, i, n);
            ::BitBlt(*pDestDC, 0, 0, cxPart, cyPart, *pSrcDC, cx - cxPart, cy - cyPart, SRCCOPY);
            g_pfnPause(dwStep);
        }
    } else if (nType == 4) {
        Dib32 under(szPopup), popup(szPopup), blend(szPopup);
        if (!under.pBits || !popup.pBits || !blend.pBits)
            return;
        ::BitBlt(under.hdc, 0, 0, cx, cy, *pDestDC, 0, 0, SRCCOPY);
        ::BitBlt(popup.hdc, 0, 0, cx, cy, *pSrcDC, 0, 0, SRCCOPY);
        ::GdiFlush();
        const DWORD dwStart = ::GetTickCount();
        // Runs steps 1 to n-1 only, so no frame at full alpha is drawn here.
        for (int k = 1; k < n; k++) {
            FadeStep(under.pBits, popup.pBits, blend.pBits, static_cast<size_t>(cx) * cy, k, n);
            ::BitBlt(*pDestDC, 0, 0, cx, cy, blend.hdc, 0, 0, SRCCOPY);
            // Paced against the start time, so slow frames do not stretch the whole fade: 20 ms
            // steps at k=3 are due at 60; if 45 have passed it pauses 15, and if 60 or more have
            // passed it does not pause.
            const DWORD dwDue = dwStep * static_cast<DWORD>(k), dwSpent = ::GetTickCount() - dwStart;
            if (dwSpent < dwDue)
                g_pfnPause(dwDue - dwSpent);
        }
    }
}

// Each frame stacks the rows from the top: the first row at full height, every other row stretched
// to height*i/n. Rows 20 and 30 high at i=1 of 3 show 20 and 10. Rows with bad bounds are skipped.
void CXTPPaintManager::AnimateUnfold(CDC* pDestDC, CDC* pSrcDC, CSize szPopup, const int* pRowTops, int nRows)
{
    const int n = m_nAnimationSteps, cx = szPopup.cx, cy = szPopup.cy;
    if (n <= 0 || cx <= 0 || cy <= 0 || !pRowTops || nRows <= 0)
        return;
    const DWORD dwStep = static_cast<DWORD>(m_nAnimationTime > 0 ? m_nAnimationTime : 0) / static_cast<DWORD>(n);
    for (int i = 1; i <= n; i++) {
        int yDest = 0;
        for (int r = 0; r < nRows && yDest < cy; r++) {
            const int top = pRowTops[r], bottom = r + 1 < nRows ? pRowTops[r + 1] : cy;
            if (top < 0 || bottom > cy || bottom <= top)
                continue;
            const int height = bottom - top, shown = r == 0 ? height : MulDiv(height, i, n);
            if (shown > 0)
                ::StretchBlt(*pDestDC, 0, yDest, cx, shown, *pSrcDC, 0, top, cx, height, SRCCOPY);
            yDest += shown;
        }
        g_pfnPause(dwStep);
    }
}

void CXTPPaintManager::DrawStatusBarPane(CDC* pDC, CRect rc, UINT nStyle, const char* lpszText, BOOL bLastPane,
                                         CRect rcClient, BOOL bSizeGrip)
{
    // For the last pane, without style bit 0x08000000 it widens by three edge widths; with that
    // bit and a size grip it ends one small-icon width plus an edge short of the client's right.
    const int cxEdge = ::GetSystemMetrics(SM_CXEDGE);
    if (bLastPane) {
        if (!(nStyle & 0x08000000))
            rc.right += 3 * cxEdge;
        else if (bSizeGrip)
            rc.right = rcClient.right - ::GetSystemMetrics(SM_CXSMICON) - cxEdge;
    }
    if (!(nStyle & 0x100))
        DrawStatusBarPaneBorder(pDC, rc, bLastPane);
    // Text is inset by 2 and 1 and drawn in the status text colour; the old colour and background
    // mode are restored afterwards.
    if (!(nStyle & 0x04000000) && lpszText) {
        CRect rcText = rc;
        rcText.DeflateRect(2, 1);
        const int nOldMode = ::SetBkMode(*pDC, TRANSPARENT);
        const COLORREF clrOld = ::SetTextColor(*pDC, m_clrStatusTextColor);
        ::DrawTextA(*pDC, lpszText, -1, &rcText, DT_SINGLELINE | DT_VCENTER);
        ::SetTextColor(*pDC, clrOld);
        ::SetBkMode(*pDC, nOldMode);
    }
}
