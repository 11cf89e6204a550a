// The docking pane: title parts, options, its window's parking and showing, tab colour.
#include "CXTPDockingPane.h"

#include "CFrameWnd.h"
#include "CMiniFrameWnd.h"
#include "CXTPImageManagerIcon.h"
#include "CXTPTabManagerItem.h"

CXTPDockingPane::CXTPDockingPane(CXTPDockingPaneOwner* pLayout) : CXTPDockingPaneBase(DPT_PANE, pLayout) {}

void CXTPDockingPane::SetID(UINT nID)
{
    // The title is loaded from the string resource with the same ID. If loading fails, the
    // previous title stays.
    m_nID = nID;
    CString strTitle;
    if (strTitle.LoadString(nID))
        m_strTitle = strTitle;
}

CString CXTPDockingPane::GetTitle() const
{
    // m_strTitle may hold "title\ncaption". "Output\nOut" gives "Output" here and "Out" from
    // GetTabCaption, while a title without a newline is returned whole by both.
    int nFeed = m_strTitle.Find('\n');
    return nFeed < 0 ? m_strTitle : m_strTitle.Left(nFeed);
}

CString CXTPDockingPane::GetTabCaption() const
{
    int nFeed = m_strTitle.Find('\n');
    return nFeed < 0 ? m_strTitle : m_strTitle.Mid(nFeed + 1);
}

void CXTPDockingPane::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    if (!m_pParentContainer)
        return;
    // A floating frame's window text is its group's title: no layout pass sets it again.
    for (CXTPDockingPaneBase* pUp = m_pParentContainer; pUp; pUp = pUp->m_pParentContainer) {
        if (pUp->GetType() == DPT_MINIWND) {
            pUp->OnChildContainerChanged(m_pParentContainer);
            break;
        }
    }
    // The tabs and captions take the new text at the next layout pass.
    XTPDockingPaneDelayRecalc(GetDockingSite());
}

DWORD CXTPDockingPane::GetOptions() const
{
    // The layout's default options are always ORed in, so m_dwOptions cannot clear a default bit.
    return m_dwOptions | (m_pLayout ? m_pLayout->GetDefaultPaneOptions() : 0);
}

void CXTPDockingPane::PlaceChild()
{
    // A pane whose container has a window moves its window into it. A container without a window
    // leaves it where it is. With no container, the window is hidden and parked under the manager
    // window.
    if (!m_hwndChild || !::IsWindow(m_hwndChild))
        return;
    HWND hWndContainer = m_pParentContainer ? m_pParentContainer->GetPaneHwnd() : nullptr;
    if (hWndContainer) {
        ::SetParent(m_hwndChild, hWndContainer);
        return;
    }
    if (m_pParentContainer)
        return;
    ::ShowWindow(m_hwndChild, SW_HIDE);
    if (HWND hWndPark = m_pLayout ? m_pLayout->GetManagerHwnd() : nullptr)
        ::SetParent(m_hwndChild, hWndPark);
}

void CXTPDockingPane::Attach(CWnd* pWnd)
{
    // A null pWnd drops the handle without hiding or reparenting the previous window.
    m_hwndChild = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    if (m_pLayout)
        m_pLayout->RecalcFramesLayout();
    // A closed pane keeps a newly attached window parked until it is shown again.
    PlaceChild();
}

void CXTPDockingPane::Detach()
{
    // The window is hidden and handed to the frame site, so it outlives its tie to this pane.
    if (m_hwndChild && ::IsWindow(m_hwndChild)) {
        ::ShowWindow(m_hwndChild, SW_HIDE);
        CFrameWnd* pSite = m_pLayout ? m_pLayout->GetSite() : nullptr;
        if (pSite && pSite->GetSafeHwnd())
            ::SetParent(m_hwndChild, pSite->GetSafeHwnd());
    }
    m_hwndChild = nullptr;
    if (m_pLayout)
        m_pLayout->RecalcFramesLayout();
}

void CXTPDockingPane::SetParentContainer(CXTPDockingPaneBase* pContainer)
{
    m_pParentContainer = pContainer;
    // Losing the container also clears the docking site.
    if (!pContainer)
        m_pDockingSite = nullptr;
    PlaceChild();
}

void CXTPDockingPane::OnSizeParent(CWnd* pParent, CRect rect, AFX_SIZEPARENTPARAMS* lpLayout)
{
    SetDockingSite(pParent);
    // A pass without a deferred-position handle only records the site; nothing moves.
    if (lpLayout && !lpLayout->hDWP)
        return;
    m_rcWindow = rect;
    if (!m_hwndChild || !::IsWindow(m_hwndChild))
        return;
    CRect rc = rect;
    HWND hWndContainer = m_pParentContainer ? m_pParentContainer->GetPaneHwnd() : nullptr;
    HWND hWndSite = pParent ? pParent->GetSafeHwnd() : nullptr;
    if (hWndSite && hWndContainer && ::GetParent(hWndContainer) == hWndSite) {
        // The container's own move may still wait in the same deferred batch: its rectangle
        // in the site is the one it was just given, not where its window is now.
        rc.OffsetRect(-m_pParentContainer->m_rcWindow.left, -m_pParentContainer->m_rcWindow.top);
    } else if (hWndSite && hWndContainer) {
        ::MapWindowPoints(hWndSite, hWndContainer, reinterpret_cast<POINT*>(&rc), 2);
    }
    CRect rcNow;
    ::GetWindowRect(m_hwndChild, &rcNow);
    ::MapWindowPoints(nullptr, ::GetParent(m_hwndChild), reinterpret_cast<POINT*>(&rcNow), 2);
    // The current rectangle is taken in its parent's client coordinates, and the window is moved
    // only when it differs.
    if (rcNow != rc)
        ::SetWindowPos(m_hwndChild, nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE);
}

void CXTPDockingPane::OnFocusChanged()
{
    if (m_pParentContainer)
        m_pParentContainer->OnFocusChanged();
}

void CXTPDockingPane::ShowWindow(BOOL bShow)
{
    // The owner is notified before showing, so it can supply a window that the lines below then
    // show.
    if (bShow && m_pLayout)
        m_pLayout->Notify(DPN_NEEDWINDOW, reinterpret_cast<LPARAM>(this));
    if (m_hwndChild && ::IsWindow(m_hwndChild))
        ::ShowWindow(m_hwndChild, bShow ? SW_SHOW : SW_HIDE);
}

BOOL CXTPDockingPane::IsFocus() const
{
    HWND hWndFocus = ::GetFocus();
    // The pane has focus when focus is on its window or on any descendant of it.
    return m_hwndChild && hWndFocus && (hWndFocus == m_hwndChild || ::IsChild(m_hwndChild, hWndFocus));
}

void CXTPDockingPane::SetFocus()
{
    // This check keeps focus on a descendant that already holds it.
    if (m_hwndChild && ::IsWindow(m_hwndChild) && !IsFocus())
        ::SetFocus(m_hwndChild);
}

void CXTPDockingPane::Select()
{
    if (m_pLayout)
        m_pLayout->ShowPane(this);
}

void CXTPDockingPane::Close()
{
    if (m_pLayout)
        m_pLayout->ClosePane(this);
}

void CXTPDockingPane::Hide()
{
    if (m_pLayout)
        m_pLayout->ToggleAutoHide(this);
}

BOOL CXTPDockingPane::IsHidden() const
{
    // Its tab group sits in an auto-hide panel.
    const CXTPDockingPaneBase* pGroup = m_pParentContainer;
    // A pane is hidden when its container, or that container's parent, is an auto-hide panel.
    return pGroup && (pGroup->GetType() == DPT_AUTOHIDE ||
                      (pGroup->m_pParentContainer && pGroup->m_pParentContainer->GetType() == DPT_AUTOHIDE));
}

BOOL CXTPDockingPane::IsSelected() const
{
    return m_pParentContainer && m_pParentContainer->GetSelectedPane() == this;
}

BOOL CXTPDockingPane::IsFloating() const
{
    // Auto-hidden panes and panes without a container window never count as floating.
    if (!m_pParentContainer || IsHidden())
        return FALSE;
    HWND hWnd = m_pParentContainer->GetPaneHwnd();
    if (!hWnd || !::IsWindow(hWnd))
        return FALSE;
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    return dynamic_cast<CMiniFrameWnd*>(pWnd->GetParentFrame()) != nullptr;
}

CWnd* CXTPDockingPane::GetDockingSite() const
{
    return m_pParentContainer ? m_pParentContainer->m_pDockingSite : nullptr;
}

CXTPImageManagerIcon* CXTPDockingPane::GetIcon(int cx)
{
    if (!m_pLayout)
        return nullptr;
    // An icon ID of -1 means the pane's own ID is used.
    return m_pLayout->GetPaneIcon(m_nIconID == -1 ? static_cast<int>(m_nID) : m_nIconID, cx);
}

BOOL CXTPDockingPane::DrawTabIcon(CDC* pDC, CPoint pt, const CXTPTabManagerItem* pItem, CSize szIcon)
{
    CXTPImageManagerIcon* pIcon = GetIcon(szIcon.cx);
    if (!pIcon || !pDC || !pItem)
        return FALSE;
    // The order of precedence is disabled, then highlighted, then selected, then the normal icon.
    CXTPImageManagerIconHandle& hImage = !pItem->IsEnabled()   ? pIcon->GetDisabledIcon()
                                         : pItem->IsHighlighted() ? pIcon->GetHotIcon()
                                         : pItem->IsSelected()    ? pIcon->GetCheckedIcon()
                                                                  : pIcon->GetIcon();
    pIcon->Draw(pDC, pt, hImage, szIcon);
    return TRUE;
}

COLORREF CXTPDockingPane::GetTabColor() const
{
    if (m_hwndChild && ::IsWindow(m_hwndChild)) {
        LRESULT lColor = ::SendMessage(m_hwndChild, WM_PANE_GETTABCOLOR, 0, 0);
        // A zero reply means the window offers no colour. The automatic colour then cycles with
        // the ID: ID 1001 gives XTP_TABCOLOR_AUTOMATIC + 1.
        if (lColor)
            return static_cast<COLORREF>(lColor);
    }
    return XTP_TABCOLOR_AUTOMATIC + (m_nID % 8);
}

void CXTPDockingPane::Copy(const CXTPDockingPane& pane)
{
    // Only the settings are copied; the window handle, containers and layout stay as they were.
    m_szDocking = pane.m_szDocking;
    m_strTitle = pane.m_strTitle;
    m_nIconID = pane.m_nIconID;
    m_dwOptions = pane.m_dwOptions;
    m_nID = pane.m_nID;
    m_ptMinTrackSize = pane.m_ptMinTrackSize;
    m_ptMaxTrackSize = pane.m_ptMaxTrackSize;
}

void CXTPDockingPane::GetMinMaxInfo(LPMINMAXINFO pMinMaxInfo) const
{
    *pMinMaxInfo = MINMAXINFO{};
    pMinMaxInfo->ptMinTrackSize = m_ptMinTrackSize;
    pMinMaxInfo->ptMaxTrackSize = m_ptMaxTrackSize;
}

CXTPDockingPaneBase* CXTPDockingPane::Clone(CXTPDockingPaneOwner* pLayout, CXTPDockingPaneCloneMap* pMap,
                                            DWORD /*dwIgnoredOptions*/)
{
    if (!pMap || !m_pLayout)
        return nullptr;
    // The new pane is made by this pane's layout but for the target pLayout.
    auto* pClone = dynamic_cast<CXTPDockingPane*>(m_pLayout->CreatePaneOfType(DPT_PANE, pLayout));
    if (!pClone)
        return nullptr;
    pClone->Copy(*this);
    (*pMap)[this] = pClone;
    return pClone;
}
