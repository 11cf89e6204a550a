// The tab group: panes and their tabs, layout of the shown pane, caption buttons, and the
// mouse: focus, button presses, drags from the caption, tab reordering and tearing out.
#include "CXTPDockingPaneTabbedContainer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "CFrameWnd.h"
#include "CMiniFrameWnd.h"
#include "CXTPBufferDC.h"
#include "CXTPDockingPane.h"
#include "CXTPDockingPaneAutoHidePanel.h"
#include "CXTPDockingPaneAutoHideWnd.h"
#include "CXTPDockingPaneDragContext.h"
#include "CXTPDockingPaneMiniWnd.h"
#include "CXTPDockingPanePaintManager.h"
#include "CXTPResourceManager.h"
#include "CXTPTabManagerItem.h"
#include "CXTPTabManagerNavigateButton.h"
#include "CXTPTabPaintManager.h"
#include "DockingPaneDropTarget.h"

namespace {

// A caption button whose visibility the group decides.
class GroupCaptionButton : public CXTPDockingPaneCaptionButton {
public:
    // Keeps the group so visibility is asked of it each time.
    GroupCaptionButton(int nID, CXTPDockingPaneTabbedContainer* pGroup)
        : CXTPDockingPaneCaptionButton(nID, pGroup), m_pGroup(pGroup)
    {
    }
    // Visibility follows the group's selected pane and the pin state.
    BOOL IsVisible() override { return m_pGroup->IsCaptionButtonVisible(this); }

private:
    CXTPDockingPaneTabbedContainer* m_pGroup;
};

// The auto-hide button's state word: bit 1 while docked.
enum { kPinDocked = 1, kPinFloating = 0 };

}  // namespace

// WM_MOUSELEAVE arrives only after CheckHotButtons asks for it with TrackMouseEvent.
BEGIN_MESSAGE_MAP(CXTPDockingPaneTabbedContainer, CWnd)
ON_WM_PAINT()
ON_WM_NCPAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_CAPTURECHANGED()
ON_WM_DESTROY()
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

CXTPDockingPaneTabbedContainer::CXTPDockingPaneTabbedContainer(CXTPDockingPaneOwner* pLayout)
    : CXTPDockingPaneBase(DPT_TABBED, pLayout),
      m_pDropTarget(new DockingPaneDropTarget<CXTPDockingPaneTabbedContainer>(this))
{
    // The close button is added first; ButtonAt and CheckHotButtons walk buttons in this order.
    m_arrCaptionButtons.push_back(new GroupCaptionButton(XTP_IDS_DOCKINGPANE_CLOSE, this));
    m_arrCaptionButtons.push_back(new GroupCaptionButton(XTP_IDS_DOCKINGPANE_AUTOHIDE, this));
    // The pin starts docked; OnSizeParent resets it for the frame the group lands in.
    FindCaptionButton(XTP_IDS_DOCKINGPANE_AUTOHIDE)->m_dwState = kPinDocked;
}

CXTPDockingPaneTabbedContainer::~CXTPDockingPaneTabbedContainer()
{
    // The window goes first so OnDestroy revokes the drop target before the target is released.
    if (m_hWnd)
        DestroyWindow();
    m_pDropTarget->InternalRelease();
}

BOOL CXTPDockingPaneTabbedContainer::CreateGroupWindow()
{
    // Fails without a live docking site window.
    if (!m_pDockingSite || !m_pDockingSite->GetSafeHwnd())
        return FALSE;
    // CS_DBLCLKS is needed for OnLButtonDblClk to receive double clicks.
    const char* lpszClass = AfxRegisterWndClass(CS_DBLCLKS, AfxLoadSysCursor(IDC_ARROW));
    if (!CWnd::Create(lpszClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                      m_pDockingSite, 0))
        return FALSE;
    // Makes the framework call OnToolHitTest for tips.
    EnableToolTips();
    // Without the system's drag and drop started in this thread there is no target; nothing else needs it.
    m_pDropTarget->Register(this);
    return TRUE;
}

void CXTPDockingPaneTabbedContainer::ShowSelected()
{
    // With no selected pane there is nothing to show.
    if (!m_pSelectedPane)
        return;
    // In an auto-hide panel the selected pane is slid out unless already shown, closing the
    // panel's active window first.
    if (m_pParentContainer && m_pParentContainer->GetType() == DPT_AUTOHIDE) {
        auto* pPanel = static_cast<CXTPDockingPaneAutoHidePanel*>(m_pParentContainer);
        if (!pPanel->IsShown(m_pSelectedPane)) {
            pPanel->CloseActiveWnd(FALSE);
            pPanel->SlideOut(m_pSelectedPane, TRUE);
        }
        return;
    }
    // In a mini frame, the frame is shown without activation and expanded; any other site is left
    // alone.
    auto* pFrame = dynamic_cast<CXTPDockingPaneMiniWnd*>(m_pDockingSite);
    if (!pFrame || !pFrame->GetSafeHwnd())
        return;
    if (!pFrame->IsWindowVisible())
        pFrame->ShowWindow(SW_SHOWNA);
    pFrame->Expand();
}

INT_PTR CXTPDockingPaneTabbedContainer::OnToolHitTest(POINT point, TOOLINFOA_T* pTI) const
{
    // Caption buttons take the tip first; elsewhere the tab manager answers.
    CXTPDockingPaneCaptionButton* pButton = ButtonAt(point);
    if (!pButton)
        return CXTPTabManager::OnToolHitTest(m_hWnd, point, pTI);
    CString strTip;
    XTPResourceManager()->LoadString(&strTip, static_cast<UINT>(pButton->GetID()));
    // The structure's fields are written only when it reports at least 40 bytes; the button id is
    // returned either way.
    if (pTI && pTI->cbSize >= 40) {
        pTI->hwnd = m_hWnd;
        pTI->rect = pButton->GetRect();
        pTI->uId = static_cast<UINT_PTR>(pButton->GetID());
        // The tool-tip machinery frees the text.
        char* pszText = static_cast<char*>(std::calloc(strTip.GetLength() + 1, 1));
        if (pszText)
            std::memcpy(pszText, static_cast<const char*>(strTip), strTip.GetLength());
        pTI->lpszText = pszText;
    }
    return pButton->GetID();
}

void CXTPDockingPaneTabbedContainer::AddPane(CXTPDockingPane* pPane)
{
    // The window is created lazily, except for a user layout.
    if (!m_hWnd && m_pLayout && !m_pLayout->IsUserLayout())
        CreateGroupWindow();
    m_lstPanes.push_back(pPane);
    pPane->SetParentContainer(this);
    pPane->SetDockingSite(m_pDockingSite);
    XTPDockingPaneDelayRecalc(m_pDockingSite);
    // A newly added pane is always selected and focused.
    SelectPane(pPane, TRUE);
    UpdateTabs();
    if (m_pParentContainer)
        m_pParentContainer->OnChildContainerChanged(this);
}

void CXTPDockingPaneTabbedContainer::RemovePane(CXTPDockingPaneBase* pElement)
{
    // A pane not in this group is ignored.
    auto it = std::find(m_lstPanes.begin(), m_lstPanes.end(), pElement);
    if (it == m_lstPanes.end())
        return;
    auto* pPane = *it;
    m_lstPanes.erase(it);
    // A pane being dragged in the tab row stops the drag and releases capture.
    if (m_pTrackingPane == pPane)
        EndTracking();
    const bool bWasSelected = m_pSelectedPane == pPane;
    if (bWasSelected)
        m_pSelectedPane = nullptr;
    UpdateTabs();
    pPane->SetParentContainer(nullptr);
    if (m_pParentContainer)
        m_pParentContainer->OnChildContainerChanged(this);
    // An emptied group destroys its window, which revokes its drop target.
    if (m_lstPanes.empty() && m_hWnd)
        DestroyWindow();
    XTPDockingPaneDelayRecalc(m_pDockingSite);
    // The last pane, not the neighbour tab, takes over.
    if (bWasSelected)
        SelectPane(m_lstPanes.empty() ? nullptr : m_lstPanes.back(), TRUE);
}

void CXTPDockingPaneTabbedContainer::SelectPane(CXTPDockingPane* pPane, BOOL bSetFocus)
{
    // Reselecting the current pane does nothing, not even focus.
    if (m_pSelectedPane == pPane)
        return;
    m_pSelectedPane = pPane;
    UpdateTabs();
    XTPDockingPaneDelayRecalc(m_pDockingSite);
    if (m_pParentContainer)
        m_pParentContainer->OnChildContainerChanged(this);
    if (bSetFocus && pPane)
        pPane->SetFocus();
}

// Does nothing without a window. Otherwise the tabs are always rebuilt; m_nLockUpdate keeps
// RedrawControl and Reposition quiet while items are deleted and inserted.
void CXTPDockingPaneTabbedContainer::UpdateTabs()
{
    if (!m_hWnd)
        return;
    // What the tabs and the caption show: repainted only when it changes.
    BOOL bChanged = GetItemCount() != static_cast<int>(m_lstPanes.size());
    // Item i is compared with pane i on data, caption, tooltip, colour and selection.
    for (int i = 0; i < GetItemCount() && !bChanged; ++i) {
        const CXTPTabManagerItem* pItem = GetItem(i);
        const CXTPDockingPane* pPane = m_lstPanes[i];
        bChanged = pItem->GetData() != reinterpret_cast<DWORD_PTR>(pPane) ||
                   pItem->GetCaptionText() != pPane->GetTabCaption() || pItem->GetTooltip() != pPane->GetTitle() ||
                   pItem->GetStoredColor() != pPane->GetTabColor() ||
                   (pItem == GetSelectedItem()) != (pPane == m_pSelectedPane);
    }
    // A hot button forces a repaint because all hot flags are cleared below.
    for (CXTPDockingPaneCaptionButton* pButton : m_arrCaptionButtons)
        bChanged |= pButton->m_bSelected;
    if (bChanged)
        Invalidate();

    ++m_nLockUpdate;
    DeleteAllItems();
    for (CXTPDockingPane* pPane : m_lstPanes) {
        CXTPTabManagerItem* pItem = InsertItem(-1);
        pItem->SetCaption(pPane->GetTabCaption());
        pItem->SetColor(pPane->GetTabColor());
        pItem->SetTooltip(pPane->GetTitle());
        pItem->SetData(reinterpret_cast<DWORD_PTR>(pPane));
        if (pPane == m_pSelectedPane)
            SetSelectedItem(pItem);
    }
    for (CXTPDockingPaneCaptionButton* pButton : m_arrCaptionButtons)
        pButton->m_bSelected = FALSE;
    --m_nLockUpdate;
}

void CXTPDockingPaneTabbedContainer::Invalidate()
{
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

int CXTPDockingPaneTabbedContainer::ContainsPane(CXTPDockingPaneBase* pPane) const
{
    // Returns 1 for the group itself and otherwise the pane's 1-based position, 0 when absent; the
    // second pane gives 2.
    if (pPane == this)
        return 1;
    auto it = std::find(m_lstPanes.begin(), m_lstPanes.end(), pPane);
    return it == m_lstPanes.end() ? 0 : static_cast<int>(it - m_lstPanes.begin()) + 1;
}

void CXTPDockingPaneTabbedContainer::FindPane(int nType, CXTPDockingPaneBaseList* pList)
{
    for (CXTPDockingPane* pPane : m_lstPanes)
        if (pPane->GetType() == nType)
            pList->push_back(pPane);
}

CSize CXTPDockingPaneTabbedContainer::MeasureInsets() const
{
    CXTPDockingPanePaintManager* pPaint = CXTPDockingPaneBase::GetPaintManager();
    if (!pPaint)
        return CSize(0, 0);
    // Insets are measured by shrinking a 1000x1000 rectangle; a result of 990x970 gives insets 10
    // and 30.
    CRect rc(0, 0, 1000, 1000);
    pPaint->AdjustClientRect(const_cast<CXTPDockingPaneTabbedContainer*>(this), rc, FALSE);
    return CSize(1000 - rc.Width(), 1000 - rc.Height());
}

void CXTPDockingPaneTabbedContainer::GetMinMaxInfo(LPMINMAXINFO pMinMaxInfo) const
{
    CXTPDockingPaneBase::GetMinMaxInfo(pMinMaxInfo);
    const CSize szInsets = MeasureInsets();
    // An empty group needs only its insets; the maximum stays as the base set it.
    if (m_lstPanes.empty()) {
        pMinMaxInfo->ptMinTrackSize = {szInsets.cx, szInsets.cy};
        return;
    }
    for (size_t i = 0; i < m_lstPanes.size(); ++i) {
        MINMAXINFO mmi;
        m_lstPanes[i]->GetMinMaxInfo(&mmi);
        if (i == 0) {
            // The first pane seeds the bounds; later panes raise the minimum and lower the
            // maximum, so panes of minimum width 100 and 150 give 150.
            pMinMaxInfo->ptMinTrackSize = mmi.ptMinTrackSize;
            pMinMaxInfo->ptMaxTrackSize = mmi.ptMaxTrackSize;
            continue;
        }
        pMinMaxInfo->ptMinTrackSize.x = std::max(pMinMaxInfo->ptMinTrackSize.x, mmi.ptMinTrackSize.x);
        pMinMaxInfo->ptMinTrackSize.y = std::max(pMinMaxInfo->ptMinTrackSize.y, mmi.ptMinTrackSize.y);
        pMinMaxInfo->ptMaxTrackSize.x = std::min(pMinMaxInfo->ptMaxTrackSize.x, mmi.ptMaxTrackSize.x);
        pMinMaxInfo->ptMaxTrackSize.y = std::min(pMinMaxInfo->ptMaxTrackSize.y, mmi.ptMaxTrackSize.y);
    }
    // Insets are added to both bounds, so 150 with a 10-pixel inset becomes 160.
    pMinMaxInfo->ptMinTrackSize.x += szInsets.cx;
    pMinMaxInfo->ptMinTrackSize.y += szInsets.cy;
    pMinMaxInfo->ptMaxTrackSize.x += szInsets.cx;
    pMinMaxInfo->ptMaxTrackSize.y += szInsets.cy;
}

void CXTPDockingPaneTabbedContainer::OnSizeParent(CWnd* pParent, CRect rect, AFX_SIZEPARENTPARAMS* lpLayout)
{
    // The window follows the group into another frame (floated, docked back).
    if (m_hWnd && pParent && pParent->GetSafeHwnd() && ::GetParent(m_hWnd) != pParent->GetSafeHwnd())
        ::SetParent(m_hWnd, pParent->GetSafeHwnd());
    m_pDockingSite = pParent;
    m_rcWindow = rect;
    // The rectangle is recorded; the window is only moved in a pass with a deferral handle, or
    // with no layout at all.
    if ((lpLayout && !lpLayout->hDWP) || !m_hWnd)
        return;

    // A group left where it was keeps its picture: what else changes its look (tabs, titles,
    // selection, focus, buttons, theme) repaints it by itself.
    if (XTPDockingPaneMoveWindow(m_hWnd, HWND_BOTTOM, rect, lpLayout))
        Invalidate();

    ++m_nLockUpdate;
    // Tabs made anew outside a layout pass (a pane added, another one selected) have no place
    // until this pass gives them one; a paint in between drew the row without them.
    std::vector<CRect> rcTabsBefore;
    // Tab rectangles from before this pass are compared with those after the client rectangle is
    // adjusted.
    for (int i = 0; i < GetItemCount(); ++i)
        rcTabsBefore.push_back(GetItem(i)->GetRect());
    UpdateTabs();
    CWnd* pFrame = GetParentFrame();
    // Slid out of its panel the pin shows, lying on its side; in a floating frame it does not.
    const DWORD dwPin = dynamic_cast<CXTPDockingPaneAutoHideWnd*>(pFrame) ? kPinDocked | xtpPaneStateAutoHidden
                        : dynamic_cast<CMiniFrameWnd*>(pFrame)            ? kPinFloating
                                                                          : kPinDocked;
    CXTPDockingPaneCaptionButton* pPin = FindCaptionButton(XTP_IDS_DOCKINGPANE_AUTOHIDE);
    if (pPin->m_dwState != dwPin) {
        pPin->m_dwState = dwPin;
        Invalidate();
    }
    // The panes' area starts in the group's own coordinates and is then offset into the parent's.
    CRect rcPanes(0, 0, rect.Width(), rect.Height());
    if (CXTPDockingPanePaintManager* pPaint = CXTPDockingPaneBase::GetPaintManager())
        pPaint->AdjustClientRect(this, rcPanes, TRUE);
    BOOL bTabsMoved = rcTabsBefore.size() != static_cast<size_t>(GetItemCount());
    for (int i = 0; i < GetItemCount() && !bTabsMoved; ++i)
        bTabsMoved = rcTabsBefore[i] != GetItem(i)->GetRect();
    if (bTabsMoved)
        Invalidate();
    rcPanes.OffsetRect(rect.TopLeft());
    // Only the selected pane is shown and sized; every other pane is hidden.
    for (CXTPDockingPane* pPane : m_lstPanes) {
        if (pPane == m_pSelectedPane) {
            pPane->ShowWindow(TRUE);
            pPane->OnSizeParent(pParent, rcPanes, lpLayout);
        } else {
            pPane->ShowWindow(FALSE);
        }
    }
    --m_nLockUpdate;
}

void CXTPDockingPaneTabbedContainer::OnFocusChanged()
{
    HWND hFocus = ::GetFocus();
    BOOL bActive = FALSE;
    if (m_hWnd && hFocus) {
        // Active when focus is on the group, inside it, or on a window whose owner chain leads
        // inside it.
        bActive = hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus);
        for (HWND h = hFocus; h && !bActive; h = ::GetWindow(h, GW_OWNER))
            bActive = ::IsChild(m_hWnd, h);
    }
    if (bActive != m_bActive) {
        m_bActive = bActive;
        Invalidate();
    }
    // The selected pane's child is told to refresh its command UI.
    if (m_pSelectedPane && m_pSelectedPane->GetChild())
        ::SendMessageA(m_pSelectedPane->GetChild(), WM_IDLEUPDATECMDUI, 0, 0);
}

void CXTPDockingPaneTabbedContainer::OnParentContainerChanged(CXTPDockingPaneBase* pContainer)
{
    m_pDockingSite = pContainer->m_pDockingSite;
    // Under an auto-hide panel the caption is forced on and the window hidden until slid out.
    if (pContainer->GetType() == DPT_AUTOHIDE) {
        m_bShowCaption = TRUE;
        if (m_hWnd)
            ShowWindow(SW_HIDE);
    }
}

BOOL CXTPDockingPaneTabbedContainer::IsCaptionButtonVisible(CXTPDockingPaneCaptionButton* pButton)
{
    // With no selected pane no button is visible.
    if (!m_pSelectedPane)
        return FALSE;
    const DWORD dwOptions = m_pSelectedPane->GetOptions();
    if (pButton->GetID() == XTP_IDS_DOCKINGPANE_CLOSE)
        return !(dwOptions & DPO_NOCLOSE);
    if (pButton->GetID() == XTP_IDS_DOCKINGPANE_AUTOHIDE)
        return !(dwOptions & DPO_NOHIDE) && (pButton->m_dwState & kPinDocked);
    return TRUE;
}

CString CXTPDockingPaneTabbedContainer::GetCaptionTitle() const
{
    return m_pSelectedPane ? m_pSelectedPane->GetTitle() : CString();
}

BOOL CXTPDockingPaneTabbedContainer::IsCaptionVisible() const
{
    return m_bShowCaption && m_pSelectedPane && !(m_pSelectedPane->GetOptions() & DPO_NOCAPTION);
}

BOOL CXTPDockingPaneTabbedContainer::IsTabsVisible() const
{
    // Slid out, the panel's row picks the pane.
    if (!m_hWnd || IsSlidOut())
        return FALSE;
    CXTPDockingPanePaintManager* pPaint = CXTPDockingPaneBase::GetPaintManager();
    // Tabs show from two panes on, or always when the paint manager says so.
    return GetItemCount() >= 2 || (pPaint && pPaint->m_bShowTabsAlways);
}

void CXTPDockingPaneTabbedContainer::SetCaptionVisible(BOOL bShow)
{
    m_bShowCaption = bShow;
    XTPDockingPaneDelayRecalc(m_pDockingSite);
}

HWND CXTPDockingPaneTabbedContainer::GetReferenceWindow() const
{
    CFrameWnd* pFrame = m_hWnd ? GetParentFrame() : nullptr;
    // Falls back from the parent frame to the docking site window, then null.
    return pFrame ? pFrame->GetSafeHwnd() : (m_pDockingSite ? m_pDockingSite->GetSafeHwnd() : nullptr);
}

int CXTPDockingPaneTabbedContainer::HitTest(CPoint pt) const
{
    // Returns -2 for the caption strip, a tab index, or -1 for anything else or no window.
    if (!m_hWnd)
        return -1;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (IsCaptionVisible()) {
        CRect rcBelow = rcClient;
        if (CXTPDockingPanePaintManager* pPaint = CXTPDockingPaneBase::GetPaintManager())
            pPaint->AdjustCaptionRect(const_cast<CXTPDockingPaneTabbedContainer*>(this), rcBelow);
        // The caption runs from the client top to where the area below the caption starts.
        CRect rcCaption(rcClient.left, rcClient.top, rcClient.right, rcBelow.top);
        if (rcCaption.PtInRect(pt))
            return -2;
    }
    if (IsTabsVisible())
        if (CXTPTabManagerItem* pItem = CXTPTabManager::HitTest(pt))
            return pItem->GetIndex();
    return -1;
}

BOOL CXTPDockingPaneTabbedContainer::IsAttachPoint(CRect& rc, CPoint pt) const
{
    if (!m_hWnd)
        return FALSE;
    CXTPDockingPanePaintManager* pPaint = CXTPDockingPaneBase::GetPaintManager();
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // With a caption the strip is its height plus 3 at the window's top; without one the whole
    // docking site counts.
    if (m_bShowCaption) {
        rc = rcWindow;
        rc.bottom = rc.top + (pPaint ? pPaint->GetCaptionHeight() : 0) + 3;
    } else if (m_pDockingSite && m_pDockingSite->GetSafeHwnd()) {
        m_pDockingSite->GetWindowRect(&rc);
    }
    if (rc.PtInRect(pt))
        return TRUE;
    // The tab row at the bottom also attaches.
    if (IsTabsVisible() && pPaint) {
        rc = rcWindow;
        rc.top = rc.bottom - pPaint->GetTabsHeight();
        return rc.PtInRect(pt);
    }
    return FALSE;
}

void CXTPDockingPaneTabbedContainer::Copy(CXTPDockingPaneTabbedContainer* pFrom, CXTPDockingPaneCloneMap* pMap,
                                          DWORD dwIgnoredOptions)
{
    m_szDocking = pFrom->m_szDocking;
    m_rcWindow = pFrom->m_rcWindow;
    m_bShowCaption = TRUE;
    m_pSelectedPane = nullptr;
    CXTPDockingPane* pSelect = nullptr;
    // A copy is walked because RemovePane changes the source list.
    std::vector<CXTPDockingPane*> panes = pFrom->m_lstPanes;
    for (CXTPDockingPane* pPane : panes) {
        CXTPDockingPane* pTaken = nullptr;
        const bool bWasSelected = pPane == pFrom->m_pSelectedPane;
        // With a map each pane is cloned and the source kept; without one, panes lacking the
        // ignored options are moved out of the source.
        if (pMap) {
            pTaken = dynamic_cast<CXTPDockingPane*>(pPane->Clone(m_pLayout, pMap, dwIgnoredOptions));
        } else if (!(pPane->GetOptions() & dwIgnoredOptions)) {
            pFrom->RemovePane(pPane);
            pTaken = pPane;
        }
        if (!pTaken)
            continue;
        // The selection follows the source's selected pane only if that pane was taken; otherwise
        // nothing is selected.
        if (!pSelect && bWasSelected)
            pSelect = pTaken;
        if (!m_hWnd && m_pLayout && !m_pLayout->IsUserLayout())
            CreateGroupWindow();
        m_lstPanes.push_back(pTaken);
        pTaken->SetParentContainer(this);
        pTaken->SetDockingSite(m_pDockingSite);
    }
    // FALSE keeps focus where it is; UpdateTabs then builds tabs even when nothing was selected.
    SelectPane(pSelect, FALSE);
    UpdateTabs();
}

CXTPDockingPaneBase* CXTPDockingPaneTabbedContainer::Clone(CXTPDockingPaneOwner* pLayout,
                                                           CXTPDockingPaneCloneMap* pMap, DWORD dwIgnoredOptions)
{
    // Null without a layout or when the layout makes no tabbed container.
    if (!m_pLayout)
        return nullptr;
    auto* pClone = dynamic_cast<CXTPDockingPaneTabbedContainer*>(m_pLayout->CreatePaneOfType(DPT_TABBED, pLayout));
    if (!pClone)
        return nullptr;
    pClone->Copy(this, pMap, dwIgnoredOptions);
    // The mapping is recorded after the panes are copied.
    if (pMap)
        (*pMap)[this] = pClone;
    return pClone;
}

CXTPTabPaintManager* CXTPDockingPaneTabbedContainer::GetPaintManager() const
{
    CXTPDockingPanePaintManager* pPaint = CXTPDockingPaneBase::GetPaintManager();
    return pPaint ? pPaint->GetTabPaintManager() : nullptr;
}

void CXTPDockingPaneTabbedContainer::RedrawControl()
{
    // Tab manager requests are dropped while m_nLockUpdate is nonzero.
    if (!m_nLockUpdate)
        Invalidate();
}

void CXTPDockingPaneTabbedContainer::Reposition()
{
    if (!m_nLockUpdate && m_pLayout)
        m_pLayout->RecalcFramesLayout();
}

BOOL CXTPDockingPaneTabbedContainer::DrawIcon(CDC* pDC, CPoint pt, CXTPTabManagerItem* pItem, BOOL bDraw,
                                              CSize& szIcon) const
{
    CXTPTabPaintManager* pTabPaint = GetPaintManager();
    if (!pTabPaint || !pTabPaint->m_bShowIcons || !pItem)
        return FALSE;
    auto* pPane = reinterpret_cast<CXTPDockingPane*>(pItem->GetData());
    szIcon = pTabPaint->m_szIcon;
    // FALSE when icons are off, there is no item or the pane has no icon of that width; szIcon is
    // set either way.
    if (!pPane || !pPane->GetIcon(szIcon.cx))
        return FALSE;
    if (bDraw && pDC)
        pPane->DrawTabIcon(pDC, pt, pItem, szIcon);
    return TRUE;
}

void CXTPDockingPaneTabbedContainer::OnNcPaint()
{
    XTPDockingPaneNcPaint(this);
}

void CXTPDockingPaneTabbedContainer::OnPaint()
{
    PAINTSTRUCT ps;
    ::BeginPaint(m_hWnd, &ps);
    CRect rcClient;
    GetClientRect(&rcClient);
    if (CXTPDockingPanePaintManager* pPaint = CXTPDockingPaneBase::GetPaintManager()) {
        // Drawn through a buffer DC over the client area, with background erasing suppressed
        // below.
        CXTPBufferDC dc(ps.hdc, rcClient);
        pPaint->DrawPane(&dc, this, rcClient);
    }
    ::EndPaint(m_hWnd, &ps);
}

BOOL CXTPDockingPaneTabbedContainer::OnEraseBkgnd(CDC* /*pDC*/)
{
    return TRUE;
}

CXTPDockingPaneCaptionButton* CXTPDockingPaneTabbedContainer::ButtonAt(CPoint pt) const
{
    // Returns the first visible button under the point.
    for (CXTPDockingPaneCaptionButton* pButton : m_arrCaptionButtons)
        if (pButton->IsVisible() && pButton->GetRect().PtInRect(pt))
            return pButton;
    return nullptr;
}

void CXTPDockingPaneTabbedContainer::CheckHotButtons(CPoint pt)
{
    for (CXTPDockingPaneCaptionButton* pButton : m_arrCaptionButtons) {
        const BOOL bHot = pButton->IsVisible() && pButton->GetRect().PtInRect(pt);
        if (bHot == pButton->m_bSelected)
            continue;
        pButton->m_bSelected = bHot;
        if (bHot) {
            // Becoming hot asks for WM_MOUSELEAVE so the hot state clears when the mouse leaves.
            TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&tme);
        }
        Invalidate();
    }
}

BOOL CXTPDockingPaneTabbedContainer::ClickButton(CXTPDockingPaneCaptionButton* pButton, CPoint pt)
{
    // No press is tracked while another window holds capture.
    if (::GetCapture())
        return FALSE;
    const HWND hWnd = m_hWnd;
    pButton->m_bPressed = pButton->GetRect().PtInRect(pt);
    Invalidate();
    // Points from other windows are mapped into this client area; the result tells whether the
    // press ended as a click.
    const BOOL bClick = pButton->TrackPress(
        hWnd, pt,
        [hWnd](const MSG& msg) {
            CPoint ptClient(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
            if (msg.hwnd != hWnd)
                ::MapWindowPoints(msg.hwnd, hWnd, &ptClient, 1);
            return ptClient;
        },
        [this] { Invalidate(); });
    // The window may be gone after the loop, and members are then not touched.
    if (!::IsWindow(hWnd))
        return bClick;
    pButton->m_bPressed = FALSE;
    CheckHotButtons(pt);
    Invalidate();
    return bClick;
}

void CXTPDockingPaneTabbedContainer::OnCaptionButtonAction(int nID)
{
    CXTPDockingPaneOwner* pOwner = m_pLayout;
    if (!pOwner || !m_pSelectedPane)
        return;
    if (nID == XTP_IDS_DOCKINGPANE_CLOSE) {
        std::vector<CXTPDockingPane*> panes;
        // Group closing walks panes from last to first and skips those that must not close;
        // otherwise only the selected pane closes.
        if (pOwner->IsCloseGroupOnButton())
            panes.assign(m_lstPanes.rbegin(), m_lstPanes.rend());
        else
            panes.push_back(m_pSelectedPane);
        for (CXTPDockingPane* pPane : panes) {
            if (pOwner->IsCloseGroupOnButton() && (pPane->GetOptions() & DPO_NOCLOSE))
                continue;
            // A TRUE notification cancels closing that pane.
            if (pOwner->NotifyOwner(DPA_CLOSING, pPane, this))
                continue;
            pOwner->ClosePane(pPane);
            pOwner->NotifyOwner(DPA_CLOSED, pPane, this);
        }
    } else if (nID == XTP_IDS_DOCKINGPANE_AUTOHIDE) {
        // A slid-out group's pin docks it back.
        if (IsSlidOut()) {
            pOwner->ToggleDocking(this);
            return;
        }
        CXTPDockingPane* pPane = m_pSelectedPane;
        if (pOwner->NotifyOwner(DPA_HIDING, pPane, this))
            return;
        // Hides the whole group or just the selected pane, as the owner chooses.
        pOwner->ToggleAutoHide(pOwner->IsHideGroupOnButton() ? static_cast<CXTPDockingPaneBase*>(this) : pPane);
        pOwner->NotifyOwner(DPA_HIDDEN, pPane, this);
    }
}

BOOL CXTPDockingPaneTabbedContainer::IsSlidOut() const
{
    return m_hWnd && dynamic_cast<CXTPDockingPaneAutoHideWnd*>(GetParentFrame()) != nullptr;
}

void CXTPDockingPaneTabbedContainer::FocusSelected()
{
    // Focus goes to the selected pane's child, else the group window, then all panes are updated.
    if (m_pSelectedPane && m_pSelectedPane->GetChild())
        m_pSelectedPane->SetFocus();
    else if (m_hWnd)
        ::SetFocus(m_hWnd);
    if (m_pLayout)
        m_pLayout->UpdatePanes();
}

void CXTPDockingPaneTabbedContainer::RecalcSiteNow()
{
    CWnd* pSite = m_pDockingSite;
    auto* pFrame = dynamic_cast<CFrameWnd*>(pSite);
    if (!pFrame && pSite && pSite->GetSafeHwnd())
        pFrame = pSite->GetParentFrame();
    // Lays the frame out immediately, unlike the delayed recalc.
    if (pFrame && pFrame->GetSafeHwnd())
        pFrame->RecalcLayout();
}

void CXTPDockingPaneTabbedContainer::EndTracking()
{
    m_pTrackingPane = nullptr;
    // Capture is released only if this window holds it.
    if (m_hWnd && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CXTPDockingPaneTabbedContainer::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    const HWND hWnd = m_hWnd;
    // Focus moves before any button, tab or caption handling.
    FocusSelected();
    if (CXTPDockingPaneCaptionButton* pButton = ButtonAt(point)) {
        const int nID = pButton->GetID();
        // The action runs only if the press ended as a click, the window survived and a pane is
        // still selected.
        if (ClickButton(pButton, point) && ::IsWindow(hWnd) && m_pSelectedPane)
            OnCaptionButtonAction(nID);
        return;
    }
    // The tab manager may consume the press first.
    if (CXTPTabManager::OnLButtonDown(hWnd, point, TRUE))
        return;
    const int nHit = HitTest(point);
    // Slid out, the group stays where it is: a drag would take the press of a double click.
    if (nHit == -2 && !IsSlidOut()) {
        CPoint ptScreen = point;
        ClientToScreen(&ptScreen);
        if (m_pLayout && m_pLayout->GetDragContext())
            m_pLayout->GetDragContext()->Drag(this, ptScreen.x, ptScreen.y);
    } else if (nHit >= 0 && nHit < static_cast<int>(m_lstPanes.size())) {
        // Tab rectangles are snapshot before selection and relayout move them, so reordering
        // hit-tests what was shown at the press.
        m_arrTabRects.clear();
        for (int i = 0; i < GetItemCount(); ++i)
            m_arrTabRects.push_back(GetItem(i)->GetRect());
        m_pTrackingPane = m_lstPanes[nHit];
        SelectPane(m_pTrackingPane, TRUE);
        RecalcSiteNow();
        ::SetCapture(hWnd);
        Invalidate();
    }
}

void CXTPDockingPaneTabbedContainer::OnMouseMove(UINT /*nFlags*/, CPoint point)
{
    CXTPTabManager::OnMouseMove(m_hWnd, point);
    if (!m_pTrackingPane) {
        CheckHotButtons(point);
        return;
    }
    // A tracked pane no longer in the group ends tracking.
    auto itTrack = std::find(m_lstPanes.begin(), m_lstPanes.end(), m_pTrackingPane);
    if (itTrack == m_lstPanes.end()) {
        EndTracking();
        return;
    }
    const size_t nTrack = static_cast<size_t>(itTrack - m_lstPanes.begin());
    for (size_t i = 0; i < m_arrTabRects.size(); ++i) {
        if (!m_arrTabRects[i].PtInRect(point))
            continue;
        if (i != nTrack && i < m_lstPanes.size()) {
            // Over another tab's snapshot rectangle the two panes swap; tracking pane 0 over rect
            // 2 swaps panes 0 and 2.
            std::swap(m_lstPanes[i], m_lstPanes[nTrack]);
            UpdateTabs();
            RecalcSiteNow();
        }
        return;
    }
    // Off the tab row: the pane tears out of the group.
    EndTracking();
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    if (m_pLayout && m_pLayout->GetDragContext() && m_pSelectedPane)
        m_pLayout->GetDragContext()->Drag(m_pSelectedPane, ptScreen.x, ptScreen.y);
}

LRESULT CXTPDockingPaneTabbedContainer::OnMouseLeave(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // A point left of and above the client area clears hot buttons.
    OnMouseMove(0, CPoint(-1, -1));
    return 0;
}

void CXTPDockingPaneTabbedContainer::OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/)
{
    EndTracking();
}

void CXTPDockingPaneTabbedContainer::OnCaptureChanged(CWnd* /*pWnd*/)
{
    // Losing capture by any means stops tab tracking.
    m_pTrackingPane = nullptr;
}

// The registration goes with the window: a group emptied and filled again registers its new one.
void CXTPDockingPaneTabbedContainer::OnDestroy()
{
    // Registration goes with the window.
    m_pDropTarget->Revoke();
    CWnd::OnDestroy();
}

void CXTPDockingPaneTabbedContainer::OnLButtonDblClk(UINT /*nFlags*/, CPoint point)
{
    // Double clicks on navigate buttons or caption buttons, or without a layout, do nothing.
    for (int i = 0; i < GetNavigateButtonCount(); ++i)
        if (GetNavigateButton(i)->GetRect().PtInRect(point))
            return;
    if (ButtonAt(point) || !m_pLayout)
        return;
    const int nHit = HitTest(point);
    if (nHit == -2) {
        // A pane that must not hide keeps its slid-out group where it is.
        if (!(IsSlidOut() && m_pSelectedPane && (m_pSelectedPane->GetOptions() & DPO_NOHIDE)))
            m_pLayout->ToggleDocking(this);
    } else if (nHit >= 0 && nHit < static_cast<int>(m_lstPanes.size())) {
        // Double-clicking a tab toggles the docking of that pane alone.
        m_pLayout->ToggleDocking(m_lstPanes[nHit]);
    }
}

void CXTPDockingPaneTabbedContainer::OnDataDraggedOver(CPoint point)
{
    // Data dragged over a tab selects that pane without focus and lays out at once.
    const int nHit = IsTabsVisible() ? HitTest(point) : -1;
    if (nHit < 0 || nHit >= static_cast<int>(m_lstPanes.size()) || m_lstPanes[nHit] == m_pSelectedPane)
        return;
    SelectPane(m_lstPanes[nHit], FALSE);
    RecalcSiteNow();
}

void CXTPDockingPaneTabbedContainer::OnRButtonDown(UINT /*nFlags*/, CPoint point)
{
    const int nHit = IsTabsVisible() ? HitTest(point) : -1;
    if (nHit >= 0 && nHit < static_cast<int>(m_lstPanes.size())) {
        // Right-clicking a tab selects it with focus before the context menu notification, which
        // carries the group.
        SelectPane(m_lstPanes[nHit], TRUE);
        RecalcSiteNow();
    }
    FocusSelected();
    if (m_pLayout)
        m_pLayout->Notify(DPN_CONTEXTMENU, reinterpret_cast<LPARAM>(static_cast<CXTPDockingPaneBase*>(this)));
}
