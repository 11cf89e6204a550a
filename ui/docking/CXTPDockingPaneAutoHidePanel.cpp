// The auto-hide panel: its hidden groups, the tab rows laid out and painted, pointing and
// clicking that slide a group out, and its place in the frame's layout pass.
#include "CXTPDockingPaneAutoHidePanel.h"

#include <algorithm>

#include "CDC.h"
#include "CFrameWnd.h"
#include "CXTPBufferDC.h"
#include "CXTPColorManager.h"
#include "CXTPDockingPane.h"
#include "CXTPDockingPaneAutoHideWnd.h"
#include "CXTPDockingPaneLayout.h"
#include "CXTPDockingPanePaintManager.h"
#include "CXTPDockingPaneTabbedContainer.h"
#include "CXTPDrawHelpers.h"
#include "CXTPTabAppearance.h"
#include "CXTPTabColorSet.h"
#include "CXTPTabManagerItem.h"
#include "CXTPTabPaintManager.h"
#include "DockingPaneDropTarget.h"

// At -1 the slide-out window takes its step count from duration over delay; a positive value makes
// the count grow with the window's length instead.
double s_dAnimationSpeed = -1.0;
// When FALSE, CloseActiveWnd does nothing, and the slide-out window's check rearms its grace
// instead of sliding back, so an open window stays open.
BOOL s_bCloseSlideOut = TRUE;
// Hover time handed to TrackMouseEvent in WindowProc; the WM_MOUSEHOVER that follows slides the
// pointed tab's group out.
int s_nHoverTime = static_cast<int>(HOVER_DEFAULT);
// Milliseconds between the slide-out window's pointer checks on its kTimerCheck timer.
int s_nCheckPeriod = 100;

// ---- One row of tabs -------------------------------------------------------------------------

CXTPDockingPaneAutoHideTabGroup::CXTPDockingPaneAutoHideTabGroup(CXTPDockingPaneAutoHidePanel* pPanel)
    : m_pPanel(pPanel)
{
    // A row is as long as its tabs: it never scrolls.
    for (int nId : {0, 1})
        if (CXTPTabManagerNavigateButton* pButton = FindNavigateButton(nId))
            pButton->SetFlags(xtpTabNavigateButtonNone);
}

// Every row of every panel draws with the auto-hide tab paint manager of the panel's docking paint
// manager; null when the panel has none.
CXTPTabPaintManager* CXTPDockingPaneAutoHideTabGroup::GetPaintManager() const
{
    CXTPDockingPanePaintManager* pPaint = m_pPanel->CXTPDockingPaneBase::GetPaintManager();
    return pPaint ? pPaint->GetAutoHidePanelPaintManager() : nullptr;
}

// Rows have no window of their own, so a redraw request invalidates the whole panel, without
// erasing.
void CXTPDockingPaneAutoHideTabGroup::RedrawControl()
{
    if (m_pPanel->GetSafeHwnd())
        ::InvalidateRect(m_pPanel->GetSafeHwnd(), nullptr, FALSE);
}

// TRUE with no item; FALSE when icons are off or the pane has no icon of width szIcon.cx;
// otherwise TRUE, drawing only when bDraw is set and a DC is given.
BOOL CXTPDockingPaneAutoHideTabGroup::DrawIcon(CDC* pDC, CPoint pt, CXTPTabManagerItem* pItem, BOOL bDraw,
                                               CSize& szIcon) const
{
    if (!pItem)
        return TRUE;
    CXTPTabPaintManager* pTabPaint = GetPaintManager();
    if (!pTabPaint || !pTabPaint->m_bShowIcons)
        return FALSE;
    // Each item's data holds the CXTPDockingPane pointer stored in LayoutRows.
    auto* pPane = reinterpret_cast<CXTPDockingPane*>(pItem->GetData());
    if (!pPane || !pPane->GetIcon(szIcon.cx))
        return FALSE;
    if (bDraw && pDC)
        pPane->DrawTabIcon(pDC, pt, pItem, szIcon);
    return TRUE;
}

int CXTPDockingPaneAutoHideTabGroup::GetPosition() const
{
    static const int kPositions[] = {3, 1, 2, 0};  // left, right, top, bottom panels
    // Masking with 3 keeps the index inside the four-entry table whatever the direction value.
    return kPositions[m_pPanel->GetDirection() & 3];
}

// ---- The panel -------------------------------------------------------------------------------

CXTPDockingPaneAutoHidePanel::CXTPDockingPaneAutoHidePanel(CXTPDockingPaneOwner* pLayout)
    : CXTPDockingPaneBase(DPT_AUTOHIDE, pLayout),
      m_pDropTarget(new DockingPaneDropTarget<CXTPDockingPaneAutoHidePanel>(this))
{
}

CXTPDockingPaneAutoHidePanel::~CXTPDockingPaneAutoHidePanel()
{
    // The panel drops its active window before closing the windows below.
    m_pActiveWnd = nullptr;
    // The groups go with the panel's layout: a window still closing keeps no way to either.
    std::vector<CXTPDockingPaneAutoHideWnd*> windows;
    // The windows are walked from a local vector; with m_pPanel cleared, no window's later
    // PostNcDestroy touches this panel.
    windows.swap(m_arrWindows);
    for (CXTPDockingPaneAutoHideWnd* pWnd : windows) {
        // With m_pGroup null, Close finds nothing for ReleaseGroup to hand back, and the window's
        // later timers and pointer checks return early.
        pWnd->m_pGroup = nullptr;
        pWnd->m_pPanel = nullptr;
        // Close hides the window and posts WM_CLOSE; the window deletes itself later in
        // PostNcDestroy.
        pWnd->Close();
    }
    if (m_hWnd)
        DestroyWindow();
    // The rows belong to the panel and are deleted; the groups in m_lstGroups are not.
    DeleteTabGroups();
    // The drop target made in the constructor is released through its reference count, not
    // deleted.
    m_pDropTarget->InternalRelease();
}

// Rows are rebuilt on every layout pass, so this runs at each LayoutRows as well as in the
// destructor.
void CXTPDockingPaneAutoHidePanel::DeleteTabGroups()
{
    for (CXTPDockingPaneAutoHideTabGroup* pGroup : m_arrTabGroups)
        delete pGroup;
    m_arrTabGroups.clear();
}

BOOL CXTPDockingPaneAutoHidePanel::Create(CWnd* pParent)
{
    // Window class with the arrow cursor and no background brush; all painting is done in OnPaint.
    const char* lpszClass = AfxRegisterWndClass(0, AfxLoadSysCursor(IDC_ARROW));
    if (!CWnd::Create(lpszClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                      pParent, 0))
        return FALSE;
    // Without the system's drag and drop started in this thread there is no target; nothing else needs it.
    m_pDropTarget->Register(this);
    return TRUE;
}

// The thickness is the tab height of the appearance set plus the header margin's top and bottom;
// for example, tab height 22 with margins 2 and 3 gives 27.
int CXTPDockingPaneAutoHidePanel::GetPanelThickness() const
{
    CXTPDockingPanePaintManager* pPaint = CXTPDockingPaneBase::GetPaintManager();
    CXTPTabPaintManager* pTabPaint = pPaint ? pPaint->GetAutoHidePanelPaintManager() : nullptr;
    CXTPTabAppearance* pAppearance = pTabPaint ? pTabPaint->GetAppearanceSet() : nullptr;
    // Without a paint manager or appearance set, the strip takes no room.
    if (!pAppearance)
        return 0;
    // A temporary empty row is enough to ask the appearance for the tab height.
    CXTPDockingPaneAutoHideTabGroup probe(const_cast<CXTPDockingPaneAutoHidePanel*>(this));
    const CRect rcMargin = pAppearance->GetHeaderMargin();
    return pAppearance->GetTabHeight(&probe) + rcMargin.top + rcMargin.bottom;
}

BOOL CXTPDockingPaneAutoHidePanel::IsEmpty() const
{
    // A panel with no groups counts as empty, as does one whose groups are all empty.
    return std::all_of(m_lstGroups.begin(), m_lstGroups.end(), [](CXTPDockingPaneBase* p) { return p->IsEmpty(); });
}

// Returns 1 for the panel itself, otherwise one plus the index of the first group that contains
// pPane (the third group gives 3), and 0 when none does.
int CXTPDockingPaneAutoHidePanel::ContainsPane(CXTPDockingPaneBase* pPane) const
{
    if (pPane == this)
        return 1;
    for (size_t i = 0; i < m_lstGroups.size(); ++i)
        if (m_lstGroups[i]->ContainsPane(pPane))
            return static_cast<int>(i) + 1;
    return 0;
}

// Empty groups are skipped; a group of the wanted type is listed without searching inside it, and
// other groups are searched.
void CXTPDockingPaneAutoHidePanel::FindPane(int nType, CXTPDockingPaneBaseList* pList)
{
    for (CXTPDockingPaneBase* pGroup : m_lstGroups) {
        if (pGroup->IsEmpty())
            continue;
        if (pGroup->GetType() == nType)
            pList->push_back(pGroup);
        else
            pGroup->FindPane(nType, pList);
    }
}

void CXTPDockingPaneAutoHidePanel::RepositionPanel(CWnd* pSite, CRect& rc, AFX_SIZEPARENTPARAMS* lpLayout)
{
    // An empty panel gives up its window and takes no room from rc.
    if (IsEmpty()) {
        if (m_hWnd)
            DestroyWindow();
        return;
    }
    // The window is created on first need; if creation fails, the band is still reserved, but no
    // rows are laid out and nothing is moved.
    if (!m_hWnd)
        Create(pSite);
    // Any open slide-out window closes at once at each layout pass.
    CloseActiveWnd(FALSE);
    const int t = GetPanelThickness();
    CRect rcBand = rc;
    // A band of thickness t is cut from rc on the panel's side, and rc shrinks by as much for the
    // frame's remaining layout; for example, rc 800 wide from 0 with t 25 on the left gives a band
    // 0..25 and rc.left 25.
    switch (m_nDirection) {
    case DPD_LEFT:
        rcBand.right = rc.left + t;
        rc.left += t;
        break;
    case DPD_RIGHT:
        rcBand.left = rc.right - t;
        rc.right -= t;
        break;
    case DPD_TOP:
        rcBand.bottom = rc.top + t;
        rc.top += t;
        break;
    default:
        rcBand.top = rc.bottom - t;
        rc.bottom -= t;
        break;
    }
    // m_rcWindow keeps the band in the site's coordinates, while the rows are laid out in the
    // band's own client coordinates from 0,0.
    m_rcWindow = rcBand;
    if (m_hWnd) {
        // A window DC is borrowed only for measuring during layout, then detached and released.
        HDC hDC = ::GetDC(m_hWnd);
        CDC dc;
        dc.Attach(hDC);
        LayoutRows(&dc, CRect(0, 0, rcBand.Width(), rcBand.Height()));
        dc.Detach();
        ::ReleaseDC(m_hWnd, hDC);
    }
    // The window is moved only inside a deferred layout pass; without hDWP the band is computed
    // but the window stays where it is.
    if (lpLayout && lpLayout->hDWP && m_hWnd) {
        XTPDockingPaneMoveWindow(m_hWnd, nullptr, rcBand, lpLayout);
        Redraw();
    }
}

// Each non-empty group becomes one row, laid out one after another from the start of rc.
void CXTPDockingPaneAutoHidePanel::LayoutRows(CDC* pDC, CRect rc)
{
    // Side panels start below a top panel that shows tabs.
    if (m_nDirection == DPD_LEFT || m_nDirection == DPD_RIGHT) {
        auto* pLayout = dynamic_cast<CXTPDockingPaneLayout*>(m_pLayout);
        CXTPDockingPaneBase* pTop = pLayout ? pLayout->m_pAutoHidePanels[DPD_TOP] : nullptr;
        if (pTop && !pTop->IsEmpty())
            rc.top += GetPanelThickness();
    }
    // Old rows are dropped before building; with no paint manager or appearance set, the panel is
    // left with no rows.
    DeleteTabGroups();
    CXTPDockingPanePaintManager* pPaint = CXTPDockingPaneBase::GetPaintManager();
    CXTPTabPaintManager* pTabPaint = pPaint ? pPaint->GetAutoHidePanelPaintManager() : nullptr;
    if (!pTabPaint || !pTabPaint->GetAppearanceSet())
        return;
    // The header margin widens each row's step below.
    const CRect m = pTabPaint->GetAppearanceSet()->GetHeaderMargin();
    const BOOL bAcross = m_nDirection == DPD_TOP || m_nDirection == DPD_BOTTOM;
    for (CXTPDockingPaneBase* pBase : m_lstGroups) {
        if (pBase->IsEmpty())
            continue;
        // Each non-empty group is taken as a tabbed container for its panes and selection.
        auto* pGroup = static_cast<CXTPDockingPaneTabbedContainer*>(pBase);
        auto* pRow = new CXTPDockingPaneAutoHideTabGroup(this);
        m_arrTabGroups.push_back(pRow);
        // One tab per pane in the group's order, carrying the pane pointer, tab caption and
        // colour; the group's selected pane becomes the row's selected tab.
        for (CXTPDockingPane* pPane : pGroup->GetPanes()) {
            CXTPTabManagerItem* pItem = pRow->InsertItem(-1);
            pItem->SetData(reinterpret_cast<DWORD_PTR>(pPane));
            pItem->SetCaption(pPane->GetTabCaption());
            pItem->SetColor(pPane->GetTabColor());
            if (pPane == pGroup->GetSelectedPane())
                pRow->SetSelectedItem(pItem);
        }
        // The four panels share one tab paint manager: the side is set before each use.
        if (pTabPaint->GetPosition() != pRow->GetPosition())
            pTabPaint->SetPosition(pRow->GetPosition());
        // The row is positioned in the whole remaining rc, and m_rcGroup records that rectangle
        // for painting.
        pTabPaint->RepositionTabControl(pRow, pDC, rc);
        pRow->m_rcGroup = rc;
        // The next row starts after this row's tabs, its left and right margins and 8 more pixels;
        // for example, tabs 120 long with margins 2 and 2 move it 132 further along.
        const int nStep = pRow->GetItemsLength() + m.left + m.right + 8;
        // Top and bottom panels lay rows left to right, and side panels top to bottom.
        if (bAcross)
            rc.left += nStep;
        else
            rc.top += nStep;
    }
}

void CXTPDockingPaneAutoHidePanel::Redraw()
{
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// The group takes this panel as parent and the panel's docking site, and the frame is asked for a
// delayed recalculation.
void CXTPDockingPaneAutoHidePanel::AddGroup(CXTPDockingPaneBase* pGroup)
{
    m_lstGroups.push_back(pGroup);
    pGroup->SetParentContainer(this);
    pGroup->SetDockingSite(m_pDockingSite);
    XTPDockingPaneDelayRecalc(m_pLayout ? m_pLayout->GetSite() : nullptr);
    pGroup->OnParentContainerChanged(this);
    // If the keyboard focus is in the group's window or one of its children, it moves to the
    // frame, since the group is now shown only as tabs.
    HWND hGroup = pGroup->GetPaneHwnd();
    HWND hFocus = ::GetFocus();
    if (hGroup && hFocus && (hFocus == hGroup || ::IsChild(hGroup, hFocus)) && m_pLayout && m_pLayout->GetSite())
        ::SetFocus(m_pLayout->GetSite()->GetSafeHwnd());
    Redraw();
}

// Unknown groups are ignored. The group's parent is cleared last, after the panel has redrawn and,
// if this was its last group, closed its slide-out window and destroyed its own window.
void CXTPDockingPaneAutoHidePanel::RemovePane(CXTPDockingPaneBase* pGroup)
{
    auto it = std::find(m_lstGroups.begin(), m_lstGroups.end(), pGroup);
    if (it == m_lstGroups.end())
        return;
    m_lstGroups.erase(it);
    Redraw();
    XTPDockingPaneDelayRecalc(m_pLayout ? m_pLayout->GetSite() : nullptr);
    if (m_lstGroups.empty() && m_hWnd) {
        CloseActiveWnd(FALSE);
        DestroyWindow();
    }
    pGroup->SetParentContainer(nullptr);
}

// This only matters while a slide-out window is open. With s_bCloseSlideOut the window closes,
// delayed by timer while the layout is attaching a pane; otherwise it stays and its layout is
// redone.
void CXTPDockingPaneAutoHidePanel::OnChildContainerChanged(CXTPDockingPaneBase* /*pContainer*/)
{
    if (!m_pActiveWnd)
        return;
    if (!s_bCloseSlideOut) {
        XTPDockingPaneDelayRecalc(m_pLayout ? m_pLayout->GetSite() : nullptr);
        m_pActiveWnd->RecalcLayout();
    } else {
        CloseActiveWnd(m_pLayout && m_pLayout->IsAttachingPane());
    }
}

// The clone comes from the layout's factory for DPT_AUTOHIDE and gets this panel's side and the
// target layout's site.
CXTPDockingPaneBase* CXTPDockingPaneAutoHidePanel::Clone(CXTPDockingPaneOwner* pLayout, CXTPDockingPaneCloneMap* pMap,
                                                         DWORD /*dwIgnoredOptions*/)
{
    if (!m_pLayout)
        return nullptr;
    auto* pClone = dynamic_cast<CXTPDockingPaneAutoHidePanel*>(m_pLayout->CreatePaneOfType(DPT_AUTOHIDE, pLayout));
    if (!pClone)
        return nullptr;
    pClone->m_nDirection = m_nDirection;
    pClone->m_pDockingSite = pLayout ? pLayout->GetSite() : nullptr;
    // A copy of the list is walked. Without a clone map, empty groups are dropped; with one, every
    // group is cloned, and the map also records this panel's clone.
    for (CXTPDockingPaneBase* pGroup : std::vector<CXTPDockingPaneBase*>(m_lstGroups)) {
        if (!pMap && pGroup->IsEmpty())
            continue;
        if (CXTPDockingPaneBase* pGroupClone = pGroup->Clone(pLayout, pMap, 0))
            pClone->AddGroup(pGroupClone);
    }
    if (pMap)
        (*pMap)[this] = pClone;
    return pClone;
}

// Rows are searched in layout order; pt is in the panel's client coordinates, and the hit tab's
// data is the pane.
CXTPDockingPane* CXTPDockingPaneAutoHidePanel::HitTest(CPoint pt) const
{
    for (CXTPDockingPaneAutoHideTabGroup* pRow : m_arrTabGroups)
        if (CXTPTabManagerItem* pItem = pRow->HitTest(pt))
            return reinterpret_cast<CXTPDockingPane*>(pItem->GetData());
    return nullptr;
}

void CXTPDockingPaneAutoHidePanel::SlideOut(CXTPDockingPane* pPane, BOOL bSetFocus)
{
    // A nonzero answer from the owner to DPA_EXPANDING cancels the slide-out.
    if (!pPane || !m_pLayout || m_pLayout->NotifyOwner(DPA_EXPANDING, pPane, this))
        return;
    // Only a pane whose parent is a tabbed container can slide out.
    auto* pGroup = dynamic_cast<CXTPDockingPaneTabbedContainer*>(pPane->m_pParentContainer);
    if (!pGroup)
        return;
    // The pane is selected first, because the new window sizes itself from the group's selected
    // pane.
    pGroup->SelectPane(pPane, bSetFocus);
    Redraw();
    // The window creates itself in its constructor; no handle means creation failed, and the
    // object is deleted here.
    auto* pWnd = new CXTPDockingPaneAutoHideWnd(this, pGroup);
    if (!pWnd->GetSafeHwnd()) {
        delete pWnd;
        return;
    }
    // Listed at once so the panel's destructor can cut its links to the panel and group.
    m_arrWindows.push_back(pWnd);
    if (bSetFocus && pGroup->GetSelectedPane())
        pGroup->GetSelectedPane()->SetFocus();
    // The frame's layout runs before m_pActiveWnd is set, so the CloseActiveWnd in RepositionPanel
    // during that pass leaves the new window open.
    if (CFrameWnd* pSite = m_pLayout->GetSite())
        pSite->RecalcLayout(TRUE);
    m_pActiveWnd = pWnd;
}

// FALSE while no window is open or the open window has let go of its group.
BOOL CXTPDockingPaneAutoHidePanel::IsShown(CXTPDockingPane* pPane) const
{
    return m_pActiveWnd && m_pActiveWnd->m_pGroup && m_pActiveWnd->m_pGroup->GetSelectedPane() == pPane;
}

// A drag over another pane's tab swaps the open window for that pane's, leaving the focus where it
// is.
void CXTPDockingPaneAutoHidePanel::OnDataDraggedOver(CPoint pt)
{
    CXTPDockingPane* pPane = HitTest(pt);
    if (!pPane || IsShown(pPane))
        return;
    CloseActiveWnd(FALSE);
    SlideOut(pPane, FALSE);
}

// Does nothing with s_bCloseSlideOut off, with no open window, or when the owner vetoes
// DPA_COLLAPSING; in that last case the window stays active.
void CXTPDockingPaneAutoHidePanel::CloseActiveWnd(BOOL bDelayed)
{
    CXTPDockingPaneAutoHideWnd* pWnd = m_pActiveWnd;
    if (!s_bCloseSlideOut || !pWnd)
        return;
    if (pWnd->m_pGroup && m_pLayout) {
        CXTPDockingPane* pSelected = pWnd->m_pGroup->GetSelectedPane();
        if (m_pLayout->NotifyOwner(DPA_COLLAPSING, pSelected, this))
            return;
        // DPA_COLLAPSED goes out at once, before the window has actually gone.
        m_pLayout->NotifyOwner(DPA_COLLAPSED, pSelected, this);
    }
    // The panel forgets the window before it closes, so a new one can open straight away.
    m_pActiveWnd = nullptr;
    // Delayed: the window is marked closing, which stops its layout and checks, and it closes on
    // its kTimerClose about 50 ms later.
    if (bDelayed) {
        pWnd->m_bClosing = TRUE;
        pWnd->SetTimer(CXTPDockingPaneAutoHideWnd::kTimerClose, 50, nullptr);
    } else {
        pWnd->Close();
    }
}

void CXTPDockingPaneAutoHidePanel::OnPaint()
{
    PAINTSTRUCT ps;
    ::BeginPaint(m_hWnd, &ps);
    CRect rcClient;
    GetClientRect(&rcClient);
    {
        // The buffer DC's life ends with this inner block, before EndPaint.
        CXTPBufferDC dc(ps.hdc, rcClient);
        CXTPDockingPanePaintManager* pPaint = CXTPDockingPaneBase::GetPaintManager();
        CXTPTabPaintManager* pTabPaint = pPaint ? pPaint->GetAutoHidePanelPaintManager() : nullptr;
        CXTPTabColorSet* pColors = pTabPaint ? pTabPaint->GetColorSet() : nullptr;
        if (pColors) {
            const COLORREF clrLight = pColors->m_clrAutoHideFace.clrLight;
            const COLORREF clrDark = pColors->m_clrAutoHideFace.clrDark;
            // A gradient is drawn unless the panel is on the right or both face colours match; in
            // those cases the face is one solid colour.
            if (m_nDirection != DPD_RIGHT && clrLight != clrDark) {
                CRect rcFill = rcClient;
                // The gradient's rectangle is widened to at least half the system's full-screen
                // width.
                rcFill.right = std::max<LONG>(rcFill.right, rcFill.left + ::GetSystemMetrics(SM_CXFULLSCREEN) / 2);
                XTPDrawHelpers()->GradientFill(&dc, rcFill, clrLight, clrDark, TRUE);
            } else {
                dc.FillSolidRect(rcClient, clrDark);
            }
        }
        if (pTabPaint)
            for (CXTPDockingPaneAutoHideTabGroup* pRow : m_arrTabGroups) {
                // The shared tab paint manager is turned to each row's side before that row draws.
                if (pTabPaint->GetPosition() != pRow->GetPosition())
                    pTabPaint->SetPosition(pRow->GetPosition());
                pTabPaint->DrawTabControl(pRow, &dc, pRow->m_rcGroup);
            }
    }
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CXTPDockingPaneAutoHidePanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Coordinates are sign-extended so points left of or above the window stay negative; messages
    // without a point ignore pt.
    const CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_DESTROY:
        // The registration goes with the window (an emptied panel loses it; the next one registers again).
        m_pDropTarget->Revoke();
        break;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE: {
        // Leaving is passed as (-1,-1), which lies outside every row since rows start at 0,0, so
        // hot tabs lose their highlight.
        const CPoint ptMove = message == WM_MOUSELEAVE ? CPoint(-1, -1) : pt;
        for (CXTPDockingPaneAutoHideTabGroup* pRow : m_arrTabGroups)
            pRow->OnMouseMove(m_hWnd, ptMove);
        // Hover and leave are tracked only while the pointer is over a tab.
        if (message == WM_MOUSEMOVE && HitTest(pt)) {
            TRACKMOUSEEVENT tme = {sizeof(tme), TME_HOVER | TME_LEAVE, m_hWnd, static_cast<DWORD>(s_nHoverTime)};
            ::TrackMouseEvent(&tme);
        }
        break;
    }
    case WM_MOUSEHOVER: {
        CXTPDockingPane* pPane = HitTest(pt);
        CFrameWnd* pSite = m_pLayout ? m_pLayout->GetSite() : nullptr;
        // Only while the application's frame is the active window.
        HWND hActive = ::GetActiveWindow();
        const BOOL bActive = pSite && pSite->GetSafeHwnd() &&
                             (hActive == pSite->GetSafeHwnd() || ::GetAncestor(hActive, GA_ROOTOWNER) == pSite->GetSafeHwnd());
        // No tab, an inactive frame, or a pane already shown: nothing happens.
        if (!pPane || !bActive || IsShown(pPane))
            return 0;
        CloseActiveWnd(FALSE);
        SlideOut(pPane, FALSE);
        return 0;
    }
    // A click on the shown pane's tab only moves the focus to it; a click on another tab replaces
    // the open window and gives it the focus.
    case WM_LBUTTONDOWN: {
        CXTPDockingPane* pPane = HitTest(pt);
        if (!pPane)
            return 0;
        if (IsShown(pPane)) {
            pPane->SetFocus();
            return 0;
        }
        CloseActiveWnd(FALSE);
        SlideOut(pPane, TRUE);
        return 0;
    }
    case WM_RBUTTONDOWN:
        // DPN_CONTEXTMENU carries the pane as a CXTPDockingPaneBase pointer.
        if (CXTPDockingPane* pPane = HitTest(pt))
            if (m_pLayout)
                m_pLayout->Notify(DPN_CONTEXTMENU, reinterpret_cast<LPARAM>(static_cast<CXTPDockingPaneBase*>(pPane)));
        // Right clicks are never passed on to the default procedure.
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
