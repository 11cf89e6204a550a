// The tab paint manager: appearance and colour set, fonts, the row layout, text fitting and drawing.
#include "CXTPTabPaintManager.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "CXTPColorManager.h"
#include "CXTPDrawHelpers.h"
#include "CXTPFontDC.h"
#include "CXTPTabAppearance.h"
#include "CXTPTabColorSet.h"
#include "CXTPTabManager.h"
#include "CXTSystemData.h"

CXTPTabPaintManager::CXTPTabPaintManager()
{
    SetAppearance(xtpTabAppearanceClassic);
    RefreshMetrics();
}

// The colour set and the appearance set are both owned here and deleted with the manager; the four
// fonts are released last.
CXTPTabPaintManager::~CXTPTabPaintManager()
{
    delete m_pColorSet;
    delete m_pAppearanceSet;
    DeleteFonts();
}

void CXTPTabPaintManager::DeleteFonts()
{
    m_fntNormal.DeleteObject();
    m_fntBold.DeleteObject();
    m_fntVerticalNormal.DeleteObject();
    m_fntVerticalBold.DeleteObject();
}

// Unknown values fall back to the classic appearance, but m_nAppearance keeps the value as passed,
// and IsHorizontalText compares against it.
void CXTPTabPaintManager::SetAppearance(int nAppearance)
{
    m_nAppearance = nAppearance;
    CXTPTabAppearance* pAppearance;
    switch (nAppearance) {
    case xtpTabAppearanceHotClassic: pAppearance = new CXTPTabAppearanceHotClassic(); break;
    case xtpTabAppearanceRounded: pAppearance = new CXTPTabAppearanceRounded(); break;
    case xtpTabAppearanceSlanted: pAppearance = new CXTPTabAppearanceSlanted(); break;
    case xtpTabAppearanceFlatButtons: pAppearance = new CXTPTabAppearanceFlatButtons(); break;
    case xtpTabAppearanceRaised: pAppearance = new CXTPTabAppearanceRaised(); break;
    case xtpTabAppearanceBoxed: pAppearance = new CXTPTabAppearanceBoxed(); break;
    case xtpTabAppearanceTrapezoid: pAppearance = new CXTPTabAppearanceTrapezoid(); break;
    case xtpTabAppearanceStacked: pAppearance = new CXTPTabAppearanceStacked(); break;
    default: pAppearance = new CXTPTabAppearanceClassic(); break;
    }
    // Ownership of the new appearance passes to SetAppearanceSet, which also replaces the colour
    // set.
    SetAppearanceSet(pAppearance);
}

// pAppearance must not be null, since it is used at once. The previous appearance is deleted
// first, so a caller must not pass the set it already holds.
void CXTPTabPaintManager::SetAppearanceSet(CXTPTabAppearance* pAppearance)
{
    delete m_pAppearanceSet;
    m_pAppearanceSet = pAppearance;
    pAppearance->SetPaintManager(this);
    pAppearance->RefreshMetrics();
    // Every appearance brings its own colour set; callers wanting another set it afterwards.
    SetColor(pAppearance->GetDefaultColorSet());
    // Observers hear of the change twice: once from SetColorSet and once here.
    OnPropertyChanged();
}

// Unknown values give the default set, while m_nColor keeps the raw value; a colour set chosen
// here replaces the one the appearance brought.
void CXTPTabPaintManager::SetColor(int nColor)
{
    m_nColor = nColor;
    CXTPTabColorSet* pColorSet;
    switch (nColor) {
    case xtpTabColorSoft: pColorSet = new CXTPTabColorSetSoft(); break;
    case xtpTabColorScheme: pColorSet = new CXTPTabColorSetScheme(); break;
    case xtpTabColorNative: pColorSet = new CXTPTabColorSetNative(); break;
    case xtpTabColorLight: pColorSet = new CXTPTabColorSetLight(); break;
    default: pColorSet = new CXTPTabColorSetDefault(); break;
    }
    SetColorSet(pColorSet);
}

// The manager takes ownership and deletes the old set before storing the new one. pColorSet must
// not be null.
void CXTPTabPaintManager::SetColorSet(CXTPTabColorSet* pColorSet)
{
    delete m_pColorSet;
    m_pColorSet = pColorSet;
    pColorSet->SetPaintManager(this);
    pColorSet->RefreshMetrics();
    OnPropertyChanged();
}

void CXTPTabPaintManager::SetPosition(int nPosition)
{
    m_nPosition = nPosition;
    OnPropertyChanged();
}

void CXTPTabPaintManager::SetLayout(int nLayout)
{
    m_nLayout = nLayout;
    OnPropertyChanged();
}

// Adding a pointer that is already listed does nothing, so each observer is told once per change.
void CXTPTabPaintManager::AddObserver(CXTPTabPaintObserver* pObserver)
{
    if (std::find(m_arrObservers.begin(), m_arrObservers.end(), pObserver) == m_arrObservers.end())
        m_arrObservers.push_back(pObserver);
}

// Every copy of the pointer is removed; removing one that is not listed is harmless.
void CXTPTabPaintManager::RemoveObserver(CXTPTabPaintObserver* pObserver)
{
    m_arrObservers.erase(std::remove(m_arrObservers.begin(), m_arrObservers.end(), pObserver), m_arrObservers.end());
}

void CXTPTabPaintManager::OnPropertyChanged()
{
    // A copy: an observer may detach itself while it is told.
    std::vector<CXTPTabPaintObserver*> observers = m_arrObservers;
    for (CXTPTabPaintObserver* pObserver : observers)
        pObserver->OnPaintManagerChanged();
}

// Luna colours are off if either this manager's own flag or the shared colour manager says so.
BOOL CXTPTabPaintManager::IsLunaColorsDisabled() const
{
    return m_bDisableLunaColors || GetColorManager()->IsLunaColorsDisabled();
}

// The system's icon-title font is re-read only while the standard font is in use. If the query
// fails, the current fonts stay. The colour set is refreshed before the appearance.
void CXTPTabPaintManager::RefreshMetrics()
{
    if (m_bUseStandardFont) {
        LOGFONTA lf = {};
        if (::SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0)) {
            CXTSystemData::FitCharSet(lf);
            SetFontIndirect(&lf, TRUE);
        }
    }
    m_pColorSet->RefreshMetrics();
    m_pAppearanceSet->RefreshMetrics();
}

// A null pointer only records the flag and keeps the existing fonts. Otherwise all four fonts are
// rebuilt from one LOGFONTA.
void CXTPTabPaintManager::SetFontIndirect(const LOGFONTA* pLogFont, BOOL bUseStandardFont)
{
    m_bUseStandardFont = bUseStandardFont;
    if (!pLogFont)
        return;
    DeleteFonts();
    LOGFONTA lf = *pLogFont;
    // The normal font is bold too when m_bBoldNormal is set; the bold font always is.
    lf.lfWeight = m_bBoldNormal ? FW_BOLD : FW_NORMAL;
    m_fntNormal.CreateFontIndirect(&lf);
    lf.lfWeight = FW_BOLD;
    m_fntBold.CreateFontIndirect(&lf);

    // The vertical fonts read downwards in the interface face; tiny heights become -11.
    const CString strFace = CXTPDrawHelpers::GetDefaultFontName();
    // The buffer is cleared and one byte is kept free, so a long face name is cut short but stays
    // terminated.
    std::memset(lf.lfFaceName, 0, sizeof(lf.lfFaceName));
    std::strncpy(lf.lfFaceName, strFace, sizeof(lf.lfFaceName) - 1);
    // lfEscapement is in tenths of a degree: 2700 turns the baseline to run downwards.
    lf.lfEscapement = 2700;
    lf.lfOrientation = 900;
    // Only small character heights are raised: -8 becomes -11, while -12, 0 and positive cell
    // heights are left as they are.
    if (lf.lfHeight >= -10 && lf.lfHeight <= -1)
        lf.lfHeight = -11;
    lf.lfWeight = m_bBoldNormal ? FW_BOLD : FW_NORMAL;
    m_fntVerticalNormal.CreateFontIndirect(&lf);
    lf.lfWeight = FW_BOLD;
    m_fntVerticalBold.CreateFontIndirect(&lf);
}

CFont* CXTPTabPaintManager::GetFont(BOOL bBold, BOOL bVertical)
{
    if (bVertical)
        return bBold ? &m_fntVerticalBold : &m_fntVerticalNormal;
    return bBold ? &m_fntBold : &m_fntNormal;
}

// Bold needs all three: m_bBoldSelected, a selected item, and an active manager. An item without a
// manager gets the normal font.
CFont* CXTPTabPaintManager::GetItemFont(CXTPTabManagerItem* pItem)
{
    CXTPTabManager* pManager = pItem->GetTabManager();
    const BOOL bBold = m_bBoldSelected && pItem->IsSelected() && pManager && pManager->IsActive();
    // Vertical fonts are used whenever the text does not run horizontally.
    return GetFont(bBold, !IsHorizontalText());
}

BOOL CXTPTabPaintManager::IsHorizontalText() const
{
    // Stacked bars lie across the control whatever the position.
    return IsHorizontalPosition() || m_nAppearance == xtpTabAppearanceStacked;
}

// m is given as for a top row. m.top always goes to the edge the tabs sit on and m.bottom to the
// opposite edge. For example, a left row gets its left edge moved by m.top, its top by m.left and
// its bottom by m.right.
void CXTPTabPaintManager::DeflateOriented(CRect& rc, const CRect& m, int nPosition)
{
    switch (nPosition) {
    case xtpTabPositionLeft: rc.DeflateRect(m.top, m.left, m.bottom, m.right); break;
    case xtpTabPositionBottom: rc.DeflateRect(m.left, m.bottom, m.right, m.top); break;
    case xtpTabPositionRight: rc.DeflateRect(m.bottom, m.left, m.top, m.right); break;
    default: rc.DeflateRect(m.left, m.top, m.right, m.bottom); break;
    }
}

void CXTPTabPaintManager::DrawTabControl(CXTPTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    // The DC's depth is asked once and the row's font stays in place for the whole paint:
    // each tab finds both settled instead of asking the display server again.
    CXTPTabColorSet::CPaintScope scope(m_pColorSet, pDC);
    CXTPFontDC font(pDC, GetFont(FALSE, !IsHorizontalText()));
    // The scope and the font live until this call returns, so they cover every tab the appearance
    // draws.
    m_pAppearanceSet->DrawTabControl(pTabManager, pDC, rcControl);
}

void CXTPTabPaintManager::AdjustClientRect(CXTPTabManager* pTabManager, CRect& rcClient)
{
    // The static frame costs 2, 1, 2 and 2 pixels, turned to the row's position.
    if (pTabManager->IsDrawStaticFrame())
        DeflateOriented(rcClient, CRect(2, 1, 2, 2), m_nPosition);
    // Only a manager with items lets the appearance take the header out of the client area; an
    // empty one loses just the frame.
    if (pTabManager->GetItemCount() > 0)
        m_pAppearanceSet->AdjustClientRect(pTabManager, rcClient);
}

void CXTPTabPaintManager::RepositionTabControl(CXTPTabManager* pTabManager, CDC* pDC, CRect rcClient)
{
    // The rectangles are reset before the appearance lays the tabs out, so nothing left over from
    // the last layout leaks in.
    pTabManager->m_rcHeaderRect.SetRectEmpty();
    pTabManager->m_rcControl = rcClient;
    pTabManager->m_rcClient = rcClient;
    {
        // The row's font in place while every tab is measured.
        CXTPFontDC font(pDC, GetFont(FALSE, !IsHorizontalText()));
        m_pAppearanceSet->RepositionTabs(pTabManager, pDC, rcClient);
    }
    // The font scope has already closed here; the client area is cut only after every tab has its
    // place.
    AdjustClientRect(pTabManager, pTabManager->m_rcClient);
}

// The row starts after both header margins and ends one pixel short. Each navigation button is
// given the row, the last button first, and the rectangle is returned as it stands afterwards.
CRect CXTPTabPaintManager::RepositionNavigateButtons(CXTPTabManager* pTabManager, CRect rcClient)
{
    CRect rcRow = m_pAppearanceSet->GetHeaderRect(rcClient, pTabManager);
    const CRect rcMargin = m_pAppearanceSet->GetHeaderMargin();
    if (IsHorizontalPosition()) {
        rcRow.left += rcMargin.left + rcMargin.right;
        rcRow.right -= 1;
    } else {
        rcRow.top += rcMargin.left + rcMargin.right;
        rcRow.bottom -= 1;
    }
    for (int i = pTabManager->GetNavigateButtonCount() - 1; i >= 0; --i)
        pTabManager->GetNavigateButton(i)->Reposition(rcRow);
    return rcRow;
}

// The frame and the control margin come off first, so the header and every tab are measured inside
// them.
void CXTPTabPaintManager::RepositionTabControlDefault(CXTPTabManager* pTabManager, CDC* pDC, CRect rc)
{
    // The manager's answer: the groups of a tab window leave the frame to the window around them.
    if (pTabManager->IsDrawStaticFrame())
        DeflateOriented(rc, CRect(2, 1, 2, 2), m_nPosition);
    DeflateOriented(rc, m_rcControlMargin, m_nPosition);

    pTabManager->m_rcHeaderRect = m_pAppearanceSet->GetHeaderRect(rc, pTabManager);
    const int nCount = pTabManager->GetItemCount();
    // With no items only the header rectangle is set; no tab is placed and no button is moved.
    if (nCount == 0)
        return;
    const CRect rcMargin = m_pAppearanceSet->GetHeaderMargin();
    const int nHeight = m_pAppearanceSet->GetTabHeight(pTabManager);
    const BOOL bHorizontal = IsHorizontalPosition();

    // The band across the row.
    int nBandStart;
    // For example, with a top row where rc.top is 0, a top margin of 2 and a height of 20, the
    // band is 2 to 22. With a bottom row where rc.bottom is 100, it is 78 to 98.
    if (bHorizontal)
        nBandStart = m_nPosition == xtpTabPositionBottom ? rc.bottom - rcMargin.top - nHeight : rc.top + rcMargin.top;
    else
        nBandStart = m_nPosition == xtpTabPositionRight ? rc.right - rcMargin.top - nHeight : rc.left + rcMargin.top;

    for (int i = 0; i < nCount; ++i) {
        CXTPTabManagerItem* pItem = pTabManager->GetItem(i);
        // Hidden tabs get a length of 0, so they take no room but still receive a rectangle.
        pItem->SetLength(pItem->IsVisible() ? m_pAppearanceSet->GetItemWidth(pDC, pItem) : 0);
    }
    // The room along the row is the length minus both header margins; each navigation button is
    // then given it, the last button first.
    int nAvailable = bHorizontal ? rc.Width() - rcMargin.left - rcMargin.right
                                 : rc.Height() - rcMargin.left - rcMargin.right;
    for (int i = pTabManager->GetNavigateButtonCount() - 1; i >= 0; --i)
        pTabManager->GetNavigateButton(i)->AdjustRowLength(nAvailable);
    // Only the size-to-fit layout shrinks tabs; in the other layouts an overlong row scrolls.
    if (m_nLayout == xtpTabLayoutSizeToFit)
        ShrinkToFit(pTabManager, nAvailable);

    // For example, with a row of 300, tabs totalling 250 and a delta of -100: 150 < 300, so the
    // delta becomes min(0, 50) = 0. With a total of 400 and a delta of -150 it becomes -100, and
    // the last tab ends at the row's end.
    if (pTabManager->m_nScrollDelta < 0) {
        // Scrolled too far after the tabs shrank: take back what is no longer needed.
        const CRect rcRow = RepositionNavigateButtons(pTabManager, rc);
        const int nRowLength = bHorizontal ? rcRow.Width() : rcRow.Height();
        const int nTotal = pTabManager->GetItemsLength();
        if (nTotal + pTabManager->m_nScrollDelta < nRowLength)
            pTabManager->m_nScrollDelta = std::min(0, nRowLength - nTotal);
    }

    // The tabs are laid end to end from the near margin, shifted by the scroll delta.
    int nPos = (bHorizontal ? rc.left : rc.top) + rcMargin.left + pTabManager->m_nScrollDelta;
    for (int i = 0; i < nCount; ++i) {
        CXTPTabManagerItem* pItem = pTabManager->GetItem(i);
        const int nLength = pItem->GetLength();
        if (bHorizontal)
            pItem->SetRect(CRect(nPos, nBandStart, nPos + nLength, nBandStart + nHeight));
        else
            pItem->SetRect(CRect(nBandStart, nPos, nBandStart + nHeight, nPos + nLength));
        nPos += nLength;
    }

    // The header's far end is cut back to where the row ends.
    const CRect rcRow = RepositionNavigateButtons(pTabManager, rc);
    if (bHorizontal)
        pTabManager->m_rcHeaderRect.right = rcRow.right;
    else
        pTabManager->m_rcHeaderRect.bottom = rcRow.bottom;
}

// Shrinks the longest tabs first, lowering them level by level until the total equals nAvailable
// exactly. When the row already fits, nothing changes.
void CXTPTabPaintManager::ShrinkToFit(CXTPTabManager* pTabManager, int nAvailable)
{
    const int nCount = pTabManager->GetItemCount();
    if (nCount == 0 || pTabManager->GetItemsLength() <= nAvailable)
        return;
    if (nCount == 1) {
        // A lone tab takes all of the room, or 0 if the room is negative.
        pTabManager->GetItem(0)->SetLength(std::max(0, nAvailable));
        return;
    }
    std::vector<int> lengths(nCount);
    for (int i = 0; i < nCount; ++i)
        lengths[i] = pTabManager->GetItem(i)->GetLength();
    // Longest first; equal lengths keep their order in the row.
    std::vector<int> order(nCount);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&lengths](int a, int b) { return lengths[a] > lengths[b]; });

    int nExcess = std::accumulate(lengths.begin(), lengths.end(), 0) - nAvailable;
    // k counts the tabs that share the current greatest length. After a level step they equal the
    // next ones, so the order stays sorted without another sort.
    int k = 1;
    for (;;) {
        while (k < nCount && lengths[order[k]] == lengths[order[0]])
            ++k;
        std::vector<int> group(order.begin(), order.begin() + k);
        std::sort(group.begin(), group.end());  // row order: odd pixels go to the first tabs
        if (k == nCount) {
            // All tabs alike: an equal share each; what the division leaves stays empty.
            for (int j : group)
                lengths[j] = std::max(0, nAvailable / nCount);
            break;
        }
        const int nLength = lengths[order[0]], nNext = lengths[order[k]];
        // nAbsorb is what lowering the k longest tabs to the next length would save.
        const int nAbsorb = k * (nLength - nNext);
        if (nAbsorb < nExcess) {
            for (int j : group)
                lengths[j] = nNext;
            nExcess -= nAbsorb;
            continue;
        }
        // The remainder of the division comes off too, the first tabs one pixel more: a row
        // shrunk to fit must not run past its room under the buttons.
        const int nLoss = nExcess / k, nRest = nExcess % k;
        for (int j = 0; j < k; ++j)
            lengths[group[j]] = nLength - nLoss - (j < nRest ? 1 : 0);
        break;
    }
    for (int i = 0; i < nCount; ++i)
        pTabManager->GetItem(i)->SetLength(lengths[i]);
}

// Both button margins are added before clamping. A bound of 0 or less means there is none. The
// maximum is applied last, so it wins if the two bounds conflict. For example, 50 with margins of
// 2 and 2 and a minimum of 60 gives 60.
int CXTPTabPaintManager::ClampItemLength(int nLength, int nMin, int nMax) const
{
    nLength += m_rcButtonMargin.left + m_rcButtonMargin.right;
    if (nMin > 0 && nLength < nMin)
        nLength = nMin;
    if (nMax > 0 && nLength > nMax)
        nLength = nMax;
    return nLength;
}

// A single '&' is dropped, '&&' becomes '&', and a trailing '&' vanishes: "&File" gives "File" and
// "A&&B" gives "A&B".
CString CXTPTabPaintManager::StripMnemonics(const CString& strText)
{
    CString strResult;
    const int nLength = strText.GetLength();
    for (int i = 0; i < nLength; ++i) {
        const char ch = strText[i];
        if (ch != '&') {
            strResult += ch;
        } else if (i + 1 < nLength && strText[i + 1] == '&') {
            strResult += '&';
            ++i;
        }
    }
    return strResult;
}

// Mnemonic marks are left out of the measurement unless DT_NOPREFIX is set. A failed query leaves
// the zeroed size, so the width is 0.
int CXTPTabPaintManager::GetTextWidth(CDC* pDC, const CString& strText, UINT nFormat) const
{
    const CString strMeasured = (nFormat & DT_NOPREFIX) ? strText : StripMnemonics(strText);
    SIZE size = {};
    ::GetTextExtentPoint32A(*pDC, strMeasured, strMeasured.GetLength(), &size);
    return size.cx;
}

// Keeps the start and the end of the text around "...". Text that fits comes back unchanged; room
// no wider than the dots alone gives just "...".
CString CXTPTabPaintManager::GetMiddleEllipsisText(CDC* pDC, const CString& strText, int nAvailable,
                                                   UINT nFormat) const
{
    const int nEllipsis = GetTextWidth(pDC, "...", nFormat);
    const int nWidth = GetTextWidth(pDC, strText, nFormat);
    if (nWidth <= nAvailable)
        return strText;
    if (nAvailable <= nEllipsis)
        return "...";
    const int nRoom = nAvailable - nEllipsis;
    const int nLength = strText.GetLength();
    // The first guess assumes an even character width, and the product is widened to avoid
    // overflow. For example, 40 characters 400 pixels wide with 180 of room give 18.
    int n = static_cast<int>(static_cast<long long>(nLength) * nRoom / nWidth);
    auto partsWidth = [&](int count) {
        return GetTextWidth(pDC, strText.Left(count - count / 2) + strText.Right(count / 2), nFormat);
    };
    // The guess is grown while the kept parts are still narrower than the room, then cut until
    // they fit. The start keeps the odd character: 5 kept means 3 from the start and 2 from the
    // end.
    while (n < nLength && partsWidth(n) < nRoom)
        ++n;
    while (n > 0 && partsWidth(n) > nRoom)
        --n;
    return strText.Left(n - n / 2) + "..." + strText.Right(n / 2);
}

void CXTPTabPaintManager::DrawTextMiddleEllipsis(CDC* pDC, const CString& strText, CRect rc, UINT nFormat)
{
    // Paths keep their file name: the system shortens them in the middle of the folders.
    if (strText.Find('\\') >= 0)
        pDC->DrawText(strText, rc, nFormat | DT_PATH_ELLIPSIS);
    else
        pDC->DrawText(GetMiddleEllipsisText(pDC, strText, rc.Width(), nFormat), rc, nFormat);
}

// When bDraw is FALSE, returns the tab's length along the row and draws nothing. When it is TRUE,
// draws the icon and caption and returns 0.
int CXTPTabPaintManager::DrawTabText(CDC* pDC, CXTPTabManagerItem* pItem, CRect rcItem, BOOL bDraw)
{
    CXTPTabManager* pManager = pItem->GetTabManager();
    const BOOL bHorizontal = IsHorizontalText();
    CXTPFontDC font(pDC, GetItemFont(pItem));

    CSize szIcon = m_szIcon;
    // The first DrawIcon call passes FALSE and the origin; its result only decides whether room is
    // kept for an icon.
    const BOOL bIcon = pManager->DrawIcon(pDC, CPoint(0, 0), pItem, FALSE, szIcon);
    // The icon takes its size along the text plus a 2-pixel gap.
    const int nIconPart = bIcon ? (bHorizontal ? szIcon.cx : szIcon.cy) + 2 : 0;
    const UINT nPrefix = m_bDrawTextNoPrefix ? DT_NOPREFIX : 0;

    if (!bDraw) {
        CSize szDefault, szMin, szMax;
        pManager->GetItemMetrics(&szDefault, &szMin, &szMax);
        auto captionWidth = [&](CXTPTabManagerItem* p) {
            // Measured along the baseline, which turned fonts keep too.
            if (bHorizontal) {
                CRect rcText(0, 0, 0, 0);
                pDC->DrawText(p->GetCaption(), rcText, DT_CALCRECT | DT_SINGLELINE | DT_NOCLIP | nPrefix);
                return rcText.Width();
            }
            return GetTextWidth(pDC, p->GetCaption(), nPrefix);
        };
        switch (m_nLayout) {
        case xtpTabLayoutFixed:
            // The fixed layout ignores the caption and uses the manager's default width.
            return ClampItemLength(szDefault.cx, szMin.cx, szMax.cx);
        case xtpTabLayoutCompressed:
            // Compressed tabs that are not selected show only their icon. The selected one is as
            // wide as the widest caption of any tab, so its length does not depend on which tab is
            // selected.
            if (!pItem->IsSelected())
                return ClampItemLength(nIconPart + 8, szMin.cx, szMax.cx);
            else {
                int nWidest = 0;
                for (int i = 0; i < pManager->GetItemCount(); ++i)
                    nWidest = std::max(nWidest, captionWidth(pManager->GetItem(i)));
                return ClampItemLength(nWidest + nIconPart + 12, szMin.cx, szMax.cx);
            }
        default:
            // For example, a caption of 60 pixels with a 16-pixel icon gives 60 + 18 + 12 = 90,
            // before the margins are added and the bounds applied.
            return ClampItemLength(captionWidth(pItem) + nIconPart + 12, szMin.cx, szMax.cx);
        }
    }

    m_pColorSet->SetTextColor(pDC, pItem);
    const int nNear = bHorizontal ? rcItem.left : rcItem.top;
    // For example, a tab from 0 to 100 with button margins of 3 and 3 draws from 9 to 95.
    const int nFar = (bHorizontal ? rcItem.right : rcItem.bottom) - 2 - m_rcButtonMargin.right;
    int nPos = nNear + m_rcButtonMargin.left + 6;
    const int nIconSize = bHorizontal ? szIcon.cx : szIcon.cy;
    // The icon is drawn only if more than its size remains past the start, and it is centred
    // across the row.
    if (bIcon && (bHorizontal ? rcItem.right : rcItem.bottom) - nPos > nIconSize) {
        CPoint pt = bHorizontal ? CPoint(nPos, (rcItem.top + rcItem.bottom - szIcon.cy) / 2)
                                : CPoint((rcItem.left + rcItem.right - szIcon.cx) / 2, nPos);
        pManager->DrawIcon(pDC, pt, pItem, TRUE, szIcon);
        nPos += nIconSize + 2;
    }
    // A compressed tab that is not selected shows its icon alone.
    if (m_nLayout == xtpTabLayoutCompressed && !pItem->IsSelected())
        return 0;
    CString strCaption = pItem->GetCaption();
    if (bHorizontal) {
        // A caption with no room left is not drawn at all.
        if (nFar <= nPos)
            return 0;
        CRect rcText(nPos, rcItem.top, nFar, rcItem.bottom);
        const UINT nFormat = DT_VCENTER | DT_SINGLELINE | nPrefix;
        if (m_bMiddleEllipsis)
            DrawTextMiddleEllipsis(pDC, strCaption, rcText, nFormat);
        else
            pDC->DrawText(strCaption, rcText, nFormat | DT_END_ELLIPSIS);
        return 0;
    }
    // Vertical captions need more than 8 pixels of room.
    if (nFar - nPos <= 8)
        return 0;
    // Vertical text is always drawn without mnemonics, from the top down, centred across the row.
    if (!m_bDrawTextNoPrefix)
        strCaption = StripMnemonics(strCaption);
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(*pDC, &tm);
    // x is offset from the centre by half the text height, so the turned line sits centred across
    // the row. For example, a tab from 0 to 24 with a text height of 14 gives x = 19.
    const int x = (rcItem.left + rcItem.right + tm.tmHeight) / 2;
    CString strShown = strCaption;
    // The ellipsis text is measured without prefixes, since the mnemonics are already gone.
    if (m_bMiddleEllipsis)
        strShown = GetMiddleEllipsisText(pDC, strCaption, nFar - nPos, DT_NOPREFIX);
    else if (GetTextWidth(pDC, strCaption, DT_NOPREFIX) > nFar - nPos)
        strShown = GetEndEllipsisText(pDC, strCaption, nFar - nPos);
    // Clipped by the call rather than by a saved DC: restoring one selects the font again.
    const CRect rcText(rcItem.left, nPos, rcItem.right, nFar);
    pDC->ExtTextOut(x, nPos, ETO_CLIPPED, rcText, strShown, strShown.GetLength(), nullptr);
    return 0;
}

// Drops one character at a time from the end until the text plus "..." fits. Each attempt measures
// the text again, and a string of one character or none gives "...".
CString CXTPTabPaintManager::GetEndEllipsisText(CDC* pDC, const CString& strText, int nAvailable) const
{
    for (int n = strText.GetLength() - 1; n > 0; --n) {
        const CString strShown = strText.Left(n) + "...";
        if (GetTextWidth(pDC, strShown, DT_NOPREFIX) <= nAvailable)
            return strShown;
    }
    return "...";
}

// Scrolls so the item lies inside the header. Nothing happens while the header or the item has no
// size.
void CXTPTabPaintManager::EnsureVisible(CXTPTabManager* pTabManager, CXTPTabManagerItem* pItem)
{
    const CRect rcHeader = pTabManager->m_rcHeaderRect;
    const CRect rcItem = pItem->GetRect();
    if (rcHeader.IsRectEmpty() || rcItem.IsRectEmpty())
        return;
    const int nOffset = pTabManager->GetScrollOffset();
    const int nMargin = m_pAppearanceSet->GetHeaderMargin().left;
    const BOOL bHorizontal = IsHorizontalPosition();
    const int nItemNear = bHorizontal ? rcItem.left : rcItem.top;
    const int nItemFar = bHorizontal ? rcItem.right : rcItem.bottom;
    const int nHeaderNear = bHorizontal ? rcHeader.left : rcHeader.top;
    const int nHeaderFar = bHorizontal ? rcHeader.right : rcHeader.bottom;
    // For example, with an offset of -100, a header starting at 0, an item starting at -40 and a
    // margin of 4, the new offset is -56. The offset rises by 44, and the item ends up starting at
    // the margin.
    if (nItemNear < nHeaderNear)
        pTabManager->SetScrollOffset(nMargin + (nOffset - nItemNear) + nHeaderNear);
    else if (nItemFar > nHeaderFar)
        pTabManager->SetScrollOffset(nOffset - nItemFar + nHeaderFar);
}

void CXTPTabPaintManager::DrawNavigateButton(CDC* pDC, CXTPTabManagerNavigateButton* pButton, CRect& rc)
{
    m_pColorSet->FillNavigateButton(pDC, pButton, rc);
}

void CXTPTabPaintManager::DrawTabControlDefault(CXTPTabManager* pTabManager, CDC* pDC, CRect rc)
{
    // The outer frame is drawn in the border colour and the inner frame in the header's light
    // colour. The inner frame is not inset on the side where the tabs sit.
    if (pTabManager->IsDrawStaticFrame()) {
        rc.DeflateRect(1, 1, 1, 1);
        pDC->Draw3dRect(rc, m_pColorSet->m_clrFrameBorder, m_pColorSet->m_clrFrameBorder);
        DeflateOriented(rc, CRect(1, 0, 1, 1), m_nPosition);
        pDC->Draw3dRect(rc, m_pColorSet->m_clrHeaderFace.clrLight, m_pColorSet->m_clrHeaderFace.clrLight);
    }
    if (m_bFillBackground)
        pDC->FillSolidRect(rc, m_pColorSet->m_clrHeaderFace.clrLight);
    DeflateOriented(rc, m_rcControlMargin, m_nPosition);
    pDC->SetBkMode(TRANSPARENT);
    // When the background is filled, the appearance paints it and returns the header; otherwise
    // the header is only computed.
    const CRect rcHeader = m_bFillBackground ? m_pAppearanceSet->FillTabControl(pTabManager, pDC, rc)
                                             : m_pAppearanceSet->GetHeaderRect(rc, pTabManager);

    // The tabs are clipped before the navigation buttons.
    CRect rcClip = rcHeader;
    const BOOL bHorizontal = IsHorizontalPosition();
    for (int i = 0; i < pTabManager->GetNavigateButtonCount(); ++i) {
        const CRect rcButton = pTabManager->GetNavigateButton(i)->GetRect();
        if (rcButton.IsRectEmpty())
            continue;
        if (bHorizontal)
            rcClip.right = std::min(rcClip.right, rcButton.left);
        else
            rcClip.bottom = std::min(rcClip.bottom, rcButton.top);
    }
    // The saved DC holds the clip for the tabs alone. Once restored, the buttons and later
    // painting are not cut by it.
    const int nSaved = pDC->SaveDC();
    pDC->IntersectClipRect(rcClip);
    m_pColorSet->ExcludeClientCorner(pDC, pTabManager, pTabManager->m_rcClient);

    // Tabs that cannot touch the clip are not drawn. A tab's shape reaches past its rectangle
    // by less than its thickness along the row and by two pixels across it.
    CRect rcPaint;
    pDC->GetClipBox(&rcPaint);
    auto touchesClip = [&](CXTPTabManagerItem* pItem) {
        CRect rcReach = pItem->GetRect(), rcMeet;
        if (bHorizontal)
            rcReach.InflateRect(rcReach.Height(), 2);
        else
            rcReach.InflateRect(2, rcReach.Width());
        return rcMeet.IntersectRect(rcReach, rcPaint) != FALSE;
    };
    CXTPTabManagerItem* pSelected = nullptr;
    // Tabs are drawn from the last to the first, so earlier tabs cover later ones. A tab outside
    // rc is skipped even if it is selected.
    for (int i = pTabManager->GetItemCount() - 1; i >= 0; --i) {
        CXTPTabManagerItem* pItem = pTabManager->GetItem(i);
        CRect rcItem = pItem->GetRect(), rcMeet;
        if (!pItem->IsVisible() || !rcMeet.IntersectRect(rcItem, rc))
            continue;
        if (pItem->IsSelected())
            pSelected = pItem;
        if (touchesClip(pItem))
            m_pAppearanceSet->DrawSingleTab(pDC, pItem);
    }
    // The selected tab lies on top of its neighbours.
    if (pSelected && touchesClip(pSelected))
        m_pAppearanceSet->DrawSingleTab(pDC, pSelected);
    pDC->RestoreDC(nSaved);

    // The navigation buttons are drawn last, outside the tab clip, the last button first.
    for (int i = pTabManager->GetNavigateButtonCount() - 1; i >= 0; --i)
        pTabManager->GetNavigateButton(i)->Draw(pDC);
}
