// The pane layout: its elements and records, copying, purging, and its saved form.
#include "CXTPDockingPaneLayout.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "CException.h"
#include "CFrameWnd.h"
#include "CXTPDockingPane.h"
#include "CXTPDockingPaneAutoHidePanel.h"
#include "CXTPDockingPaneMiniWnd.h"
#include "CXTPDockingPaneSplitterContainer.h"
#include "CXTPDockingPaneTabbedContainer.h"
#include "CXTPPropExchange.h"
#include "DockingPaneLayoutPropExchange.h"
#include "DockingPaneLayoutRecords.h"

// Builds the starting tree through the manager's factory: a client element and a top splitter that
// gets the client as its first child. Without a manager, CreatePaneOfType returns null for both,
// so the layout starts empty and Init is skipped.
CXTPDockingPaneLayout::CXTPDockingPaneLayout(CXTPDockingPaneOwner* pManager) : m_pManager(pManager)
{
    m_pClient = CreatePaneOfType(DPT_CLIENT, this);
    m_pTopContainer = dynamic_cast<CXTPDockingPaneSplitterContainer*>(CreatePaneOfType(DPT_SPLITTER, this));
    if (m_pTopContainer && m_pClient)
        m_pTopContainer->Init(m_pClient, TRUE, GetSite());
}

CXTPDockingPaneLayout::~CXTPDockingPaneLayout()
{
    // Free deletes every element in m_lstElements, so elements added through AddElement are owned
    // by the layout and must not be deleted elsewhere.
    Free();
}

void CXTPDockingPaneLayout::DeleteElement(CXTPDockingPaneBase* pElement)
{
    // Panes are let go through InternalRelease; every other kind of element is deleted outright.
    if (auto* pPane = dynamic_cast<CXTPDockingPane*>(pElement))
        pPane->InternalRelease();
    else
        delete pElement;
}

void CXTPDockingPaneLayout::Free()
{
    // The layout lets go of its tree before the first element goes: a window destroyed below
    // moves the focus and the activation, which may bring a layout pass, and that pass must
    // find an empty layout, not elements half deleted.
    std::vector<CXTPDockingPaneBase*> elements;
    // Swapping empties m_lstElements at once, so anything that reads the layout while elements are
    // being destroyed sees no elements.
    elements.swap(m_lstElements);
    m_lstPanes.clear();
    std::fill(std::begin(m_pAutoHidePanels), std::end(m_pAutoHidePanels), nullptr);
    m_pTopContainer = nullptr;
    m_pClient = nullptr;
    // The order is taken before any element goes, so none is read once deleted. The auto-hide
    // panels go first, so that no slide-out window still shows a group of theirs when the groups
    // go. Containers go before the panes: a pane attached to an older group comes later in the
    // list than the group, and a group's window still reads its panes while it is destroyed.
    std::vector<CXTPDockingPaneBase*> panels, containers, panes;
    // Walking the list backwards puts the newest element of each kind first within panels,
    // containers and panes. Each element goes into exactly one of the three lists; any type other
    // than auto-hide panel or pane counts as a container.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const int nType = (*it)->GetType();
        (nType == DPT_AUTOHIDE ? panels : nType == DPT_PANE ? panes : containers).push_back(*it);
    }
    for (const std::vector<CXTPDockingPaneBase*>* pList : {&panels, &containers, &panes})
        for (CXTPDockingPaneBase* pElement : *pList)
            DeleteElement(pElement);
}

void CXTPDockingPaneLayout::Copy(const CXTPDockingPaneLayout& from)
{
    // A copy onto itself must stop here, because Free below would delete the very elements it is
    // about to clone.
    if (&from == this)
        return;
    Free();
    // Maps each element of from to its clone, filled by Clone; it is how every pointer held by
    // from is translated into this layout.
    CXTPDockingPaneCloneMap map;
    const std::vector<CXTPDockingPaneBase*> roots = from.m_lstElements;
    // Only root elements, those with no parent container, are cloned here; the map is passed along
    // so the clones of their descendants land in it too.
    for (CXTPDockingPaneBase* pElement : roots)
        if (!pElement->m_pParentContainer)
            pElement->Clone(this, &map, 0);
    // An element of from that was not cloned maps to null, so pointers into from never leak into
    // this layout.
    auto mapped = [&map](CXTPDockingPaneBase* pOld) -> CXTPDockingPaneBase* {
        auto it = map.find(pOld);
        return it == map.end() ? nullptr : it->second;
    };
    m_pTopContainer = dynamic_cast<CXTPDockingPaneSplitterContainer*>(mapped(from.m_pTopContainer));
    m_pClient = mapped(from.m_pClient);
    for (int i = 0; i < 4; ++i)
        m_pAutoHidePanels[i] = mapped(from.m_pAutoHidePanels[i]);
    // A pane record is kept only if its pane was cloned; holders that were not cloned become null
    // in the new record.
    for (const DockingPaneInfo& info : from.m_lstPanes) {
        auto* pPane = dynamic_cast<CXTPDockingPane*>(mapped(info.pPane));
        if (pPane)
            m_lstPanes.push_back({pPane, mapped(info.pFloatingHolder), mapped(info.pDockingHolder),
                                  mapped(info.pLastHolder)});
    }
}

// Linear search by pointer; null when the pane has no record. The pointer returned points into
// m_lstPanes and is invalidated when that vector grows.
DockingPaneInfo* CXTPDockingPaneLayout::FindPaneInfo(CXTPDockingPane* pPane)
{
    for (DockingPaneInfo& info : m_lstPanes)
        if (info.pPane == pPane)
            return &info;
    return nullptr;
}

void CXTPDockingPaneLayout::RepositionPanes(CWnd* pSite, CRect rc, AFX_SIZEPARENTPARAMS* lpLayout)
{
    // Empty sides have no panel and are skipped. Panels run before the client and the top
    // container.
    for (CXTPDockingPaneBase* pPanel : m_pAutoHidePanels)
        if (pPanel)
            static_cast<CXTPDockingPaneAutoHidePanel*>(pPanel)->RepositionPanel(pSite, rc, lpLayout);
    if (m_pClient)
        m_pClient->OnSizeParent(pSite, rc, lpLayout);
    if (m_pTopContainer)
        m_pTopContainer->OnSizeParent(pSite, rc, lpLayout);
}

// Returns the side, 0 to 3, whose auto-hide panel the element would go to; the result indexes
// m_pAutoHidePanels. A null element, or one with no splitter above it that holds the client, falls
// back to DPD_LEFT.
int CXTPDockingPaneLayout::GetAutoHideDirection(CXTPDockingPaneBase* pElement) const
{
    CXTPDockingPaneBase* pBranch = pElement;
    // pBranch always holds the child of pUp through which the walk came up, so its position can be
    // compared with the client's among pUp's children.
    for (CXTPDockingPaneBase* pUp = pElement ? pElement->m_pParentContainer : nullptr; pUp;
         pBranch = pUp, pUp = pUp->m_pParentContainer) {
        // An element already inside an auto-hide panel keeps that panel's side; a panel not
        // registered in m_pAutoHidePanels counts as left.
        if (pUp->GetType() == DPT_AUTOHIDE) {
            for (int i = 0; i < 4; ++i)
                if (m_pAutoHidePanels[i] == pUp)
                    return i;
            return DPD_LEFT;
        }
        auto* pSplitter = dynamic_cast<CXTPDockingPaneSplitterContainer*>(pUp);
        // Splitters that do not hold the client say nothing about the side, so the walk goes on to
        // their parent.
        if (!pSplitter || !m_pClient || !pSplitter->ContainsPane(m_pClient))
            continue;
        const auto& children = pSplitter->GetChildren();
        auto branch = std::find(children.begin(), children.end(), pBranch);
        auto client = std::find_if(children.begin(), children.end(),
                                   [this](CXTPDockingPaneBase* pChild) { return pChild->ContainsPane(m_pClient); });
        // The side follows the order of children. Example: a horizontal splitter with children [A,
        // C, B], where C holds the client: a pane under A gives DPD_LEFT, one under B gives
        // DPD_RIGHT. A vertical splitter gives top or bottom the same way.
        BOOL bBefore = branch < client;
        if (pSplitter->IsHoriz())
            return bBefore ? DPD_LEFT : DPD_RIGHT;
        return bBefore ? DPD_TOP : DPD_BOTTOM;
    }
    return DPD_LEFT;
}

void CXTPDockingPaneLayout::HidePane(CXTPDockingPaneBase* pElement)
{
    if (!pElement)
        return;
    // The panel for a side is created only the first time something hides to that side, then
    // reused.
    const int nDirection = GetAutoHideDirection(pElement);
    if (!m_pAutoHidePanels[nDirection]) {
        auto* pNew = dynamic_cast<CXTPDockingPaneAutoHidePanel*>(CreatePaneOfType(DPT_AUTOHIDE, this));
        if (!pNew)
            return;
        pNew->m_nDirection = static_cast<XTPDockingPaneDirection>(nDirection);
        m_pAutoHidePanels[nDirection] = pNew;
    }
    auto* pPanel = static_cast<CXTPDockingPaneAutoHidePanel*>(m_pAutoHidePanels[nDirection]);
    // The extent is taken while the element is still docked: for a pane it is read from its parent
    // group, which RemovePane below takes away.
    TakeDockedExtent(pElement, nDirection);
    // A lone pane is moved into a new tab group that takes over its docked size and window
    // rectangle, because the panel holds groups, not panes.
    if (pElement->GetType() == DPT_PANE) {
        auto* pGroup = dynamic_cast<CXTPDockingPaneTabbedContainer*>(CreatePaneOfType(DPT_TABBED, this));
        if (!pGroup)
            return;
        if (pElement->m_pParentContainer)
            pElement->m_pParentContainer->RemovePane(pElement);
        pGroup->m_szDocking = pElement->m_szDocking;
        pGroup->m_rcWindow = pElement->m_rcWindow;
        pGroup->SetDockingSite(GetSite());
        pGroup->AddPane(static_cast<CXTPDockingPane*>(pElement));
        pElement = pGroup;
    } else if (pElement->GetType() == DPT_TABBED) {
        // Panes that may not hide stay in the old group.
        CXTPDockingPaneBase* pClone = pElement->Clone(this, nullptr, DPO_NOHIDE);
        if (!pClone)
            return;
        pElement = pClone;
    }
    pPanel->AddGroup(pElement);
}

// Sets the preferred size, across the given side, of every pane that may hide, to the extent of
// the docked group. Example: hiding to the top a group whose window is 180 pixels high sets each
// such pane's m_szDocking.cy to 180. It does nothing when the group has no window or an empty
// rectangle, leaving the panes' sizes as they were.
void CXTPDockingPaneLayout::TakeDockedExtent(CXTPDockingPaneBase* pElement, int nDirection)
{
    // A pane slides out at its own preferred size, which is still the one it was made or loaded
    // with: the user resizes its group, not the pane.
    CXTPDockingPaneBase* pDocked = pElement->GetType() == DPT_PANE ? pElement->m_pParentContainer : pElement;
    if (!pDocked || !pDocked->GetPaneHwnd() || pDocked->m_rcWindow.IsRectEmpty())
        return;
    const BOOL bHoriz = nDirection == DPD_TOP || nDirection == DPD_BOTTOM;
    const LONG nExtent = bHoriz ? pDocked->m_rcWindow.Height() : pDocked->m_rcWindow.Width();
    CXTPDockingPaneBaseList panes;
    if (pElement->GetType() == DPT_PANE)
        panes.push_back(pElement);
    else
        pElement->FindPane(DPT_PANE, &panes);
    for (CXTPDockingPaneBase* pPane : panes)
        if (!(static_cast<CXTPDockingPane*>(pPane)->GetOptions() & DPO_NOHIDE))
            (bHoriz ? pPane->m_szDocking.cy : pPane->m_szDocking.cx) = nExtent;
}

void CXTPDockingPaneLayout::GiveDockedExtent(CXTPDockingPane* pPane, CXTPDockingPaneBase* pHolder)
{
    // Only a holder left empty gets the extent; one still showing other panes keeps its size.
    if (!pPane || !pHolder || !pHolder->IsEmpty())
        return;
    const int nDirection = GetAutoHideDirection(pPane);
    const BOOL bHoriz = nDirection == DPD_TOP || nDirection == DPD_BOTTOM;
    const LONG nExtent = bHoriz ? pPane->m_szDocking.cy : pPane->m_szDocking.cx;
    // A pane with no size across its side yet leaves the containers as they are.
    if (nExtent <= 0)
        return;
    // The nearest container that lays the group out across the side takes the new extent; those
    // further out grow by as much, so that the group's neighbours there keep theirs.
    BOOL bFirst = TRUE;
    LONG nDelta = 0;
    for (CXTPDockingPaneBase* pElement = pHolder; pElement; pElement = pElement->m_pParentContainer) {
        // The walk stops at the first ancestor whose parent is not a splitter, such as the top of
        // a floating frame.
        auto* pSplitter = dynamic_cast<CXTPDockingPaneSplitterContainer*>(pElement->m_pParentContainer);
        if (!pSplitter)
            break;
        // A splitter laid out along the side's own axis does not set this length, so it is passed
        // over and the walk goes up a level.
        if (pSplitter->IsHoriz() == bHoriz)
            continue;
        LONG& nLength = bHoriz ? pElement->m_szDocking.cy : pElement->m_szDocking.cx;
        if (bFirst)
            nDelta = nExtent - nLength;
        bFirst = FALSE;
        nLength += nDelta;
    }
}

void CXTPDockingPaneLayout::Purge()
{
    std::set<CXTPDockingPaneBase*> marked;
    for (const DockingPaneInfo& info : m_lstPanes) {
        // Every holder any record names is kept, as is each pane's present group; null entries go
        // into the set too but match no element.
        marked.insert({info.pFloatingHolder, info.pDockingHolder, info.pLastHolder});
        if (info.pPane)
            marked.insert(info.pPane->m_pParentContainer);
    }
    // A pane without a record still keeps its group.
    for (CXTPDockingPaneBase* pElement : m_lstElements)
        if (pElement->GetType() == DPT_PANE && pElement->m_pParentContainer)
            marked.insert(pElement->m_pParentContainer);

    // Unmarked tab groups are first detached from their parents, so splitters they emptied already
    // show no children when the sweep below reaches them.
    for (CXTPDockingPaneBase* pElement : m_lstElements)
        if (pElement->GetType() == DPT_TABBED && !marked.count(pElement) && pElement->m_pParentContainer)
            pElement->m_pParentContainer->RemovePane(pElement);

    // Backwards, so a splitter emptied by dropping its last child goes too.
    for (size_t i = m_lstElements.size(); i-- > 0;) {
        CXTPDockingPaneBase* pElement = m_lstElements[i];
        BOOL bDrop = FALSE;
        switch (pElement->GetType()) {
        case DPT_TABBED:
            bDrop = !marked.count(pElement);
            break;
        case DPT_SPLITTER:
            // The top container is never dropped, even when it has no children.
            bDrop = pElement != m_pTopContainer &&
                    static_cast<CXTPDockingPaneSplitterContainer*>(pElement)->GetChildren().empty();
            break;
        case DPT_MINIWND:
            // A floating frame is dropped once it has no top container left.
            bDrop = !static_cast<CXTPDockingPaneMiniWnd*>(pElement)->GetTopContainer();
            break;
        default:
            break;
        }
        if (!bDrop)
            continue;
        if (pElement->m_pParentContainer)
            pElement->m_pParentContainer->RemovePane(pElement);
        m_lstElements.erase(m_lstElements.begin() + static_cast<std::ptrdiff_t>(i));
        DeleteElement(pElement);
    }
}

BOOL CXTPDockingPaneLayout::DoPropExchange(CXTPPropExchange* pPX)
{
    if (!pPX)
        return FALSE;
    // Anything that is not loading counts as saving, which cannot fail and always returns TRUE.
    if (!pPX->IsLoading()) {
        Save(pPX);
        return TRUE;
    }
    return Load(pPX);
}

void CXTPDockingPaneLayout::Save(CXTPPropExchange* pPX)
{
    // The section is emptied and the layout purged before anything is written, so no stale data or
    // unreferenced group reaches the saved form.
    pPX->EmptySection();
    Purge();

    std::map<CXTPDockingPaneBase*, int> index;
    // Elements are numbered from 1 in list order, and the number is stored in m_nIndex too;
    // indexOf gives 0 for null or for anything outside the list, so 0 stands for no element.
    for (size_t i = 0; i < m_lstElements.size(); ++i) {
        m_lstElements[i]->m_nIndex = static_cast<int>(i + 1);
        index[m_lstElements[i]] = static_cast<int>(i + 1);
    }
    auto indexOf = [&index](CXTPDockingPaneBase* pElement) {
        auto it = index.find(pElement);
        return it == index.end() ? 0 : it->second;
    };

    DockingPaneLayoutRecords records;
    for (CXTPDockingPaneBase* pElement : m_lstElements) {
        DockingPaneElementRecord r;
        r.nType = pElement->GetType();
        r.nDockingCX = pElement->m_szDocking.cx;
        r.nDockingCY = pElement->m_szDocking.cy;
        if (auto* pPane = dynamic_cast<CXTPDockingPane*>(pElement)) {
            r.strTitle = static_cast<const char*>(pPane->m_strTitle);
            r.nID = static_cast<int>(pPane->m_nID);
            r.nIconID = pPane->m_nIconID;
            r.nOptions = static_cast<int>(pPane->m_dwOptions);
            // Holder indices are written only for a pane that has a record; bHasHolders tells the
            // loader which it is.
            if (DockingPaneInfo* pInfo = FindPaneInfo(pPane)) {
                r.bHasHolders = true;
                r.nDockingHolder = indexOf(pInfo->pDockingHolder);
                r.nFloatingHolder = indexOf(pInfo->pFloatingHolder);
                r.nLastHolder = indexOf(pInfo->pLastHolder);
            }
            r.nMinTrackX = pPane->m_ptMinTrackSize.x;
            r.nMinTrackY = pPane->m_ptMinTrackSize.y;
            r.nMaxTrackX = pPane->m_ptMaxTrackSize.x;
            r.nMaxTrackY = pPane->m_ptMaxTrackSize.y;
        } else if (auto* pSplitter = dynamic_cast<CXTPDockingPaneSplitterContainer*>(pElement)) {
            r.bHoriz = pSplitter->IsHoriz() != FALSE;
            for (CXTPDockingPaneBase* pChild : pSplitter->GetChildren())
                r.children.push_back(indexOf(pChild));
        } else if (r.nType == DPT_TABBED) {
            // A tab group's children are the panes FindPane finds under it; nSelected is 0 when no
            // pane is selected or the selection is not in the list.
            CXTPDockingPaneBaseList panes;
            pElement->FindPane(DPT_PANE, &panes);
            for (CXTPDockingPaneBase* pPane : panes)
                r.children.push_back(indexOf(pPane));
            r.nSelected = indexOf(pElement->GetSelectedPane());
        } else if (auto* pFrame = dynamic_cast<CXTPDockingPaneMiniWnd*>(pElement)) {
            CRect rc = pFrame->m_rcWindow;
            // While the floating frame has a window its live screen rectangle is saved; otherwise
            // the stored m_rcWindow is used.
            if (pFrame->GetSafeHwnd())
                pFrame->GetWindowRect(&rc);
            r.nWindowTop = rc.top;
            r.nWindowBottom = rc.bottom;
            r.nWindowLeft = rc.left;
            r.nWindowRight = rc.right;
            r.bCollapsed = pFrame->m_bCollapsed != FALSE;
            r.nExpandedHeight = pFrame->m_nExpandedHeight;
            r.nTopContainer = indexOf(pFrame->GetTopContainer());
        } else if (auto* pPanel = dynamic_cast<CXTPDockingPaneAutoHidePanel*>(pElement)) {
            r.nDirection = pPanel->m_nDirection;
            for (CXTPDockingPaneBase* pGroup : pPanel->m_lstGroups)
                r.children.push_back(indexOf(pGroup));
        }
        records.elements.push_back(std::move(r));
    }
    // Both are 0 when the layout has no top container or client.
    records.nTopContainer = indexOf(m_pTopContainer);
    records.nClient = indexOf(m_pClient);

    DockingPaneLayoutPropExchange px(pPX);
    records.Exchange(px);
}

BOOL CXTPDockingPaneLayout::Load(CXTPPropExchange* pPX)
{
    // The old layout is freed before reading, so a failed load leaves this layout empty or partly
    // built, never the old one.
    Free();
    DockingPaneLayoutRecords records;
    DockingPaneLayoutPropExchange px(pPX);
    std::string reason;
    bool ok = false;
    // An exception thrown while reading, such as running out of data, becomes a failed load with a
    // reason; the MFC-style exception object is freed with Delete.
    try {
        ok = records.Exchange(px, &reason);
    } catch (CException* e) {
        e->Delete();
        reason = "the saved layout ends early";
    }
    if (!ok) {
        ::OutputDebugStringA(("Docking layout not loaded: " + reason + "\n").c_str());
        return FALSE;
    }

    // Checked records: every reference below names an element of the right type.
    std::vector<CXTPDockingPaneBase*> made(records.elements.size() + 1, nullptr);
    // Every element is created before any is linked, because a record may refer to one stored
    // later in the list. If one type cannot be created, loading stops with the elements made so
    // far already in the layout.
    for (size_t i = 1; i < made.size(); ++i) {
        made[i] = CreatePaneOfType(records.elements[i - 1].nType, this);
        if (!made[i])
            return FALSE;
        made[i]->m_nIndex = static_cast<int>(i);
    }
    for (size_t i = 1; i < made.size(); ++i) {
        const DockingPaneElementRecord& r = records.elements[i - 1];
        CXTPDockingPaneBase* pElement = made[i];
        pElement->m_szDocking = {r.nDockingCX, r.nDockingCY};
        if (auto* pPane = dynamic_cast<CXTPDockingPane*>(pElement)) {
            pPane->m_strTitle = r.strTitle.c_str();
            pPane->m_nID = static_cast<UINT>(r.nID);
            pPane->m_nIconID = r.nIconID;
            pPane->m_dwOptions = static_cast<DWORD>(r.nOptions);
            pPane->m_ptMinTrackSize = {r.nMinTrackX, r.nMinTrackY};
            pPane->m_ptMaxTrackSize = {r.nMaxTrackX, r.nMaxTrackY};
            // The record is rebuilt from indices; a holder saved as 0 comes back as null.
            m_lstPanes.push_back({pPane, made[r.nFloatingHolder], made[r.nDockingHolder], made[r.nLastHolder]});
        } else if (auto* pSplitter = dynamic_cast<CXTPDockingPaneSplitterContainer*>(pElement)) {
            pSplitter->m_bHoriz = r.bHoriz ? TRUE : FALSE;
            for (int child : r.children)
                pSplitter->InsertPane(made[child], nullptr, TRUE);
        } else if (auto* pGroup = dynamic_cast<CXTPDockingPaneTabbedContainer*>(pElement)) {
            for (int child : r.children)
                pGroup->AddPane(static_cast<CXTPDockingPane*>(made[child]));
            // The selection is applied only after every pane is in the group; a group whose
            // nSelected names none of its children keeps whatever AddPane selected.
            for (int child : r.children)
                if (child == r.nSelected)
                    pGroup->SelectPane(static_cast<CXTPDockingPane*>(made[child]), FALSE);
        } else if (auto* pFrame = dynamic_cast<CXTPDockingPaneMiniWnd*>(pElement)) {
            // The records were checked: the index names a splitter no one else holds.
            pFrame->m_pTopContainer = static_cast<CXTPDockingPaneSplitterContainer*>(made[r.nTopContainer]);
            pFrame->m_pTopContainer->SetParentContainer(pFrame);
            pFrame->m_rcWindow = CRect(r.nWindowLeft, r.nWindowTop, r.nWindowRight, r.nWindowBottom);
            pFrame->m_bCollapsed = r.bCollapsed ? TRUE : FALSE;
            pFrame->m_nExpandedHeight = r.nExpandedHeight;
        } else if (auto* pPanel = dynamic_cast<CXTPDockingPaneAutoHidePanel*>(pElement)) {
            pPanel->m_nDirection = static_cast<XTPDockingPaneDirection>(r.nDirection);
            for (int child : r.children)
                pPanel->AddGroup(made[child]);
            // The panel is registered under its saved side; a later panel with the same side
            // replaces an earlier one there.
            m_pAutoHidePanels[r.nDirection] = pPanel;
        }
    }
    // Top container and client are set only once every element is linked; either is null when
    // saved as 0.
    m_pTopContainer = static_cast<CXTPDockingPaneSplitterContainer*>(made[records.nTopContainer]);
    m_pClient = made[records.nClient];
    return TRUE;
}

void CXTPDockingPaneLayout::AddElement(CXTPDockingPaneBase* pElement)
{
    // The layout takes ownership here: Free later deletes or releases everything added.
    m_lstElements.push_back(pElement);
}

CFrameWnd* CXTPDockingPaneLayout::GetSite() const
{
    // Without a manager each query below gives a fixed fallback: null, 0, FALSE, an empty string,
    // or the values named in the code.
    return m_pManager ? m_pManager->GetSite() : nullptr;
}

HWND CXTPDockingPaneLayout::GetManagerHwnd() const
{
    return m_pManager ? m_pManager->GetManagerHwnd() : nullptr;
}

CXTPDockingPanePaintManager* CXTPDockingPaneLayout::GetPaintManager() const
{
    return m_pManager ? m_pManager->GetPaintManager() : nullptr;
}

CXTPDockingPaneDragContext* CXTPDockingPaneLayout::GetDragContext() const
{
    return m_pManager ? m_pManager->GetDragContext() : nullptr;
}

LRESULT CXTPDockingPaneLayout::Notify(WPARAM nCode, LPARAM lParam)
{
    return m_pManager ? m_pManager->Notify(nCode, lParam) : 0;
}

BOOL CXTPDockingPaneLayout::NotifyOwner(int nAction, CXTPDockingPane* pPane, CXTPDockingPaneBase* pContainer,
                                        int nExtra)
{
    return m_pManager ? m_pManager->NotifyOwner(nAction, pPane, pContainer, nExtra) : FALSE;
}

void CXTPDockingPaneLayout::RecalcFramesLayout()
{
    if (m_pManager)
        m_pManager->RecalcFramesLayout();
}

void CXTPDockingPaneLayout::ShowPane(CXTPDockingPane* pPane)
{
    if (m_pManager)
        m_pManager->ShowPane(pPane);
}

void CXTPDockingPaneLayout::ClosePane(CXTPDockingPane* pPane)
{
    if (m_pManager)
        m_pManager->ClosePane(pPane);
}

void CXTPDockingPaneLayout::ToggleAutoHide(CXTPDockingPaneBase* pElement)
{
    if (m_pManager)
        m_pManager->ToggleAutoHide(pElement);
}

void CXTPDockingPaneLayout::ToggleDocking(CXTPDockingPaneBase* pElement)
{
    if (m_pManager)
        m_pManager->ToggleDocking(pElement);
}

void CXTPDockingPaneLayout::UpdatePanes()
{
    if (m_pManager)
        m_pManager->UpdatePanes();
}

CXTPDockingPaneBase* CXTPDockingPaneLayout::CreatePaneOfType(int nType, CXTPDockingPaneOwner* pLayout)
{
    return m_pManager ? m_pManager->CreatePaneOfType(nType, pLayout) : nullptr;
}

CXTPImageManagerIcon* CXTPDockingPaneLayout::GetPaneIcon(int nIconID, int cx)
{
    return m_pManager ? m_pManager->GetPaneIcon(nIconID, cx) : nullptr;
}

DWORD CXTPDockingPaneLayout::GetDefaultPaneOptions() const
{
    return m_pManager ? m_pManager->GetDefaultPaneOptions() : 0;
}

BOOL CXTPDockingPaneLayout::IsHideClient() const
{
    return m_pManager ? m_pManager->IsHideClient() : FALSE;
}

int CXTPDockingPaneLayout::GetMinTrackSize() const
{
    // 22 is what is returned when there is no manager.
    return m_pManager ? m_pManager->GetMinTrackSize() : 22;
}

BOOL CXTPDockingPaneLayout::IsGhostSplitter() const
{
    // With no manager the ghost splitter counts as on.
    return m_pManager ? m_pManager->IsGhostSplitter() : TRUE;
}

BOOL CXTPDockingPaneLayout::IsLockSplitters() const
{
    return m_pManager ? m_pManager->IsLockSplitters() : FALSE;
}

BOOL CXTPDockingPaneLayout::IsCloseGroupOnButton() const
{
    return m_pManager ? m_pManager->IsCloseGroupOnButton() : FALSE;
}

BOOL CXTPDockingPaneLayout::IsHideGroupOnButton() const
{
    // With no manager the button hides the whole group.
    return m_pManager ? m_pManager->IsHideGroupOnButton() : TRUE;
}

BOOL CXTPDockingPaneLayout::IsThemedMiniFrames() const
{
    return m_pManager ? m_pManager->IsThemedMiniFrames() : FALSE;
}

CString CXTPDockingPaneLayout::GetFloatingCaption() const
{
    return m_pManager ? m_pManager->GetFloatingCaption() : CString();
}

void CXTPDockingPaneLayout::SyncPaneHolders()
{
    if (m_pManager)
        m_pManager->SyncPaneHolders();
}

BOOL CXTPDockingPaneLayout::IsAttachingPane() const
{
    return m_pManager ? m_pManager->IsAttachingPane() : FALSE;
}
