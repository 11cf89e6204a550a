// The splitter container: sharing out space, laying out children and splitter windows.
#include "CXTPDockingPaneSplitterContainer.h"

#include <algorithm>

#include "CFrameWnd.h"
#include "CXTPDockingPanePaintManager.h"
#include "CXTPDockingPaneSplitterWnd.h"

// Searches depth first in child order, descending only through splitter containers; it returns the
// element itself if it is the client placeholder, otherwise the first one found; null gives null.
CXTPDockingPaneBase* XTPDockingPaneFindClient(CXTPDockingPaneBase* pElement)
{
    if (!pElement)
        return nullptr;
    if (pElement->GetType() == DPT_CLIENT)
        return pElement;
    if (auto* pSplitter = dynamic_cast<CXTPDockingPaneSplitterContainer*>(pElement))
        for (CXTPDockingPaneBase* pChild : pSplitter->m_lstChildren)
            if (CXTPDockingPaneBase* pClient = XTPDockingPaneFindClient(pChild))
                return pClient;
    return nullptr;
}

CXTPDockingPaneSplitterContainer::CXTPDockingPaneSplitterContainer(CXTPDockingPaneOwner* pLayout)
    : CXTPDockingPaneBase(DPT_SPLITTER, pLayout)
{
}

CXTPDockingPaneSplitterContainer::~CXTPDockingPaneSplitterContainer()
{
    DeleteSplitters();
}

// Without a paint manager it uses 4, the paint manager's own default.
int CXTPDockingPaneSplitterContainer::GetSplitterSize() const
{
    CXTPDockingPanePaintManager* pPaint = GetPaintManager();
    return pPaint ? pPaint->m_nSplitterSize : 4;
}

// Adopts the first child's docking size so the new container wants the room its child wanted; no
// splitter is built, since one child needs none.
void CXTPDockingPaneSplitterContainer::Init(CXTPDockingPaneBase* pFirst, BOOL bHoriz, CWnd* pSite)
{
    m_pDockingSite = pSite;
    m_bHoriz = bHoriz;
    m_lstChildren.push_back(pFirst);
    pFirst->SetParentContainer(this);
    pFirst->SetDockingSite(pSite);
    m_szDocking = pFirst->m_szDocking;
}

// A neighbour not in the list puts the element last when bAfter is set, else first. The parent is
// told after the splitters are rebuilt, and the element last, with this container as its new
// parent.
void CXTPDockingPaneSplitterContainer::InsertPane(CXTPDockingPaneBase* pElement, CXTPDockingPaneBase* pNeighbour,
                                                  BOOL bAfter)
{
    auto it = std::find(m_lstChildren.begin(), m_lstChildren.end(), pNeighbour);
    if (bAfter)
        m_lstChildren.insert(it == m_lstChildren.end() ? it : it + 1, pElement);
    else
        m_lstChildren.insert(it == m_lstChildren.end() ? m_lstChildren.begin() : it, pElement);
    pElement->SetParentContainer(this);
    pElement->SetDockingSite(m_pDockingSite);
    XTPDockingPaneDelayRecalc(m_pDockingSite);
    RebuildSplitters();
    if (m_pParentContainer)
        m_pParentContainer->OnChildContainerChanged(this);
    pElement->OnParentContainerChanged(this);
}

// Unknown pOld leaves everything unchanged; pNew takes pOld's slot and so its place in the order.
void CXTPDockingPaneSplitterContainer::ReplacePane(CXTPDockingPaneBase* pOld, CXTPDockingPaneBase* pNew)
{
    auto it = std::find(m_lstChildren.begin(), m_lstChildren.end(), pOld);
    if (it == m_lstChildren.end())
        return;
    *it = pNew;
    pNew->SetParentContainer(this);
    RebuildSplitters();
    if (m_pParentContainer)
        m_pParentContainer->OnChildContainerChanged(this);
}

// After the parent is notified, a container left with no children removes itself from its own
// parent, so an emptied chain of containers collapses upwards. The removed pane loses its parent
// pointer last.
void CXTPDockingPaneSplitterContainer::RemovePane(CXTPDockingPaneBase* pPane)
{
    auto it = std::find(m_lstChildren.begin(), m_lstChildren.end(), pPane);
    if (it == m_lstChildren.end())
        return;
    m_lstChildren.erase(it);
    RebuildSplitters();
    XTPDockingPaneDelayRecalc(m_pDockingSite);
    if (m_pParentContainer)
        m_pParentContainer->OnChildContainerChanged(this);
    if (m_lstChildren.empty() && m_pParentContainer)
        m_pParentContainer->RemovePane(this);
    pPane->SetParentContainer(nullptr);
}

// The change is passed upward before this container rebuilds, because a child that became empty or
// filled changes which neighbours need a splitter between them.
void CXTPDockingPaneSplitterContainer::OnChildContainerChanged(CXTPDockingPaneBase* /*pContainer*/)
{
    if (m_pParentContainer)
        m_pParentContainer->OnChildContainerChanged(this);
    RebuildSplitters();
    XTPDockingPaneDelayRecalc(m_pDockingSite);
}

// Children get the same container, not this one, so every descendant takes its docking site from
// it.
void CXTPDockingPaneSplitterContainer::OnParentContainerChanged(CXTPDockingPaneBase* pContainer)
{
    m_pDockingSite = pContainer->m_pDockingSite;
    RebuildSplitters();
    for (CXTPDockingPaneBase* pChild : m_lstChildren)
        pChild->OnParentContainerChanged(pContainer);
}

// A container without children counts as empty, since all_of holds on an empty range.
BOOL CXTPDockingPaneSplitterContainer::IsEmpty() const
{
    return std::all_of(m_lstChildren.begin(), m_lstChildren.end(),
                       [](const CXTPDockingPaneBase* p) { return p->IsEmpty(); });
}

// Returns 1 for the container itself, the 1-based index of the child that holds pPane, or 0 if
// none does.
int CXTPDockingPaneSplitterContainer::ContainsPane(CXTPDockingPaneBase* pPane) const
{
    if (pPane == this)
        return 1;
    for (size_t i = 0; i < m_lstChildren.size(); ++i)
        if (m_lstChildren[i]->ContainsPane(pPane))
            return static_cast<int>(i) + 1;
    return 0;
}

// Empty children are skipped entirely, and a child of the wanted type is listed without searching
// inside it.
void CXTPDockingPaneSplitterContainer::FindPane(int nType, CXTPDockingPaneBaseList* pList)
{
    for (CXTPDockingPaneBase* pChild : m_lstChildren) {
        if (pChild->IsEmpty())
            continue;
        if (pChild->GetType() == nType)
            pList->push_back(pChild);
        else
            pChild->FindPane(nType, pList);
    }
}

std::vector<CXTPDockingPaneBase*> CXTPDockingPaneSplitterContainer::VisibleChildren() const
{
    std::vector<CXTPDockingPaneBase*> visible;
    for (CXTPDockingPaneBase* pChild : m_lstChildren)
        if (!pChild->IsEmpty())
            visible.push_back(pChild);
    return visible;
}

// Along the split axis, minimums and maximums add up, plus one splitter per gap; across it, the
// largest minimum and the smallest maximum win. For example, two side-by-side children with
// minimum widths 50 and 80 and a 4-pixel splitter give a minimum width of 134.
void CXTPDockingPaneSplitterContainer::GetMinMaxInfo(LPMINMAXINFO pMinMaxInfo) const
{
    CXTPDockingPaneBase::GetMinMaxInfo(pMinMaxInfo);
    std::vector<CXTPDockingPaneBase*> visible = VisibleChildren();
    if (visible.empty())
        return;
    visible.front()->GetMinMaxInfo(pMinMaxInfo);
    auto along = [this](POINT& pt) -> LONG& { return m_bHoriz ? pt.x : pt.y; };
    auto across = [this](POINT& pt) -> LONG& { return m_bHoriz ? pt.y : pt.x; };
    for (size_t i = 1; i < visible.size(); ++i) {
        MINMAXINFO mmi;
        visible[i]->GetMinMaxInfo(&mmi);
        along(pMinMaxInfo->ptMinTrackSize) += along(mmi.ptMinTrackSize);
        along(pMinMaxInfo->ptMaxTrackSize) += along(mmi.ptMaxTrackSize);
        across(pMinMaxInfo->ptMinTrackSize) = std::max(across(pMinMaxInfo->ptMinTrackSize), across(mmi.ptMinTrackSize));
        across(pMinMaxInfo->ptMaxTrackSize) = std::min(across(pMinMaxInfo->ptMaxTrackSize), across(mmi.ptMaxTrackSize));
    }
    LONG gaps = static_cast<LONG>(visible.size() - 1) * GetSplitterSize();
    along(pMinMaxInfo->ptMinTrackSize) += gaps;
    along(pMinMaxInfo->ptMaxTrackSize) += gaps;
}

// First clamps each child's docking length into its bounds. The first child holding the client
// placeholder becomes the filler; when the client is hidden, this happens only if that child has
// no docking size. The remaining room is then shared in proportion to the lengths. A child whose
// share falls outside its bounds is fixed at that bound, stored as a negative length and taken out
// of both totals, and the sharing is repeated. For example, with 400 to share and lengths 100 and
// 300, where the first has a minimum of 150: it is fixed at -150, leaving 250 for 300, and the
// second gets all 250.
CXTPDockingPaneSplitterContainer::Share CXTPDockingPaneSplitterContainer::CalcSizes(
    const std::vector<CXTPDockingPaneBase*>& lst, CRect rect, BOOL bApply)
{
    const BOOL bHideClient = m_pLayout && m_pLayout->IsHideClient();
    CXTPDockingPaneBase* pFiller = nullptr;
    std::vector<MINMAXINFO> bounds(lst.size());
    long long nTotal = 0;
    for (size_t i = 0; i < lst.size(); ++i) {
        CXTPDockingPaneBase* pChild = lst[i];
        pChild->GetMinMaxInfo(&bounds[i]);
        int nMin = m_bHoriz ? bounds[i].ptMinTrackSize.x : bounds[i].ptMinTrackSize.y;
        int nMax = m_bHoriz ? bounds[i].ptMaxTrackSize.x : bounds[i].ptMaxTrackSize.y;
        int nLength = m_bHoriz ? pChild->m_szDocking.cx : pChild->m_szDocking.cy;
        nLength = std::max(std::min(nLength, nMax), nMin);
        // With bApply set, the filler's docking size is reset, so it wants nothing of its own and
        // lives only on what is left over.
        if (!pFiller && XTPDockingPaneFindClient(pChild) &&
            !(bHideClient && (pChild->m_szDocking.cx || pChild->m_szDocking.cy))) {
            pFiller = pChild;
            nLength = 0;
            if (bApply)
                pChild->m_szDocking = {0, 0};
        }
        pChild->m_nLength = nLength;
        nTotal += nLength;
    }

    long long nAvail = (m_bHoriz ? rect.Width() : rect.Height()) -
                       static_cast<long long>(lst.size() - 1) * GetSplitterSize();
    // The filler absorbs the gap between wanted and available, so the other children's shares
    // equal their clamped lengths. With 600 available and others wanting 250, the filler gets 350.
    if (pFiller && nTotal < nAvail) {
        pFiller->m_nLength = static_cast<int>(nAvail - nTotal);
        if (bApply)
            (m_bHoriz ? pFiller->m_szDocking.cx : pFiller->m_szDocking.cy) = pFiller->m_nLength;
        nTotal = nAvail;
    }
    // With no room at all, nothing is shared; OnSizeParent clamps the negative amount to 0.
    if (nAvail < 1)
        return {static_cast<int>(nAvail), static_cast<int>(nTotal)};

    // Each pass fixes at most one child at a bound, so the passes end: one held at 0 reads as
    // unfixed again, but its length is 0 then and takes no share beyond its maximum.
    for (bool bFixed = true; bFixed;) {
        bFixed = false;
        for (size_t i = 0; i < lst.size() && nTotal != 0; ++i) {
            CXTPDockingPaneBase* pChild = lst[i];
            if (pChild->m_nLength < 0)
                continue;
            int nMin = m_bHoriz ? bounds[i].ptMinTrackSize.x : bounds[i].ptMinTrackSize.y;
            int nMax = m_bHoriz ? bounds[i].ptMaxTrackSize.x : bounds[i].ptMaxTrackSize.y;
            // The loop condition keeps nTotal nonzero here; the share uses 64-bit integers and
            // rounds down.
            long long nShare = nAvail * pChild->m_nLength / nTotal;
            long long nBound;
            if (nShare < nMin)
                nBound = nMin;
            else if (nShare > nMax)
                nBound = nMax;
            else
                continue;
            nAvail -= nBound;
            nTotal -= pChild->m_nLength;
            // A bound larger than what is left gets only the remainder, and sharing stops, since
            // nothing remains for the others.
            if (nAvail < 0) {
                nBound += nAvail;
                nAvail = 0;
                pChild->m_nLength = static_cast<int>(-nBound);
                return {0, static_cast<int>(nTotal)};
            }
            pChild->m_nLength = static_cast<int>(-nBound);
            bFixed = true;
            break;
        }
    }
    return {static_cast<int>(nAvail), static_cast<int>(nTotal)};
}

// Lays out the visible children one after another along the split axis, each followed by its
// splitter strip. The last child is stretched to the far edge, so rounding losses end up in it.
void CXTPDockingPaneSplitterContainer::OnSizeParent(CWnd* pParent, CRect rect, AFX_SIZEPARENTPARAMS* lpLayout)
{
    m_pDockingSite = pParent;
    m_rcWindow = rect;
    std::vector<CXTPDockingPaneBase*> visible = VisibleChildren();
    if (visible.empty())
        return;

    // A hidden client counts as empty itself, so it is looked for among all children: the
    // MDI area must vanish also when the placeholder sits right in this container.
    if (m_pLayout && m_pLayout->IsHideClient()) {
        for (CXTPDockingPaneBase* pChild : m_lstChildren)
            if (CXTPDockingPaneBase* pClient = XTPDockingPaneFindClient(pChild))
                pClient->OnSizeParent(pParent, CRect(), lpLayout);
    }
    // A single visible child takes the whole rectangle, and no splitter is placed.
    if (visible.size() == 1) {
        visible.front()->OnSizeParent(pParent, rect, lpLayout);
        return;
    }
    // While the lock is set, a nested layout of this container returns at once, and
    // RebuildSplitters does nothing, so the splitter list stays stable during placement.
    if (m_bLayoutLock)
        return;
    m_bLayoutLock = TRUE;
    Share share = CalcSizes(visible, rect, TRUE);
    long long nAvail = std::max(share.nAvail, 0), nTotal = share.nTotal;
    const int nSplitter = GetSplitterSize();
    int nPos = m_bHoriz ? rect.left : rect.top;
    const int nEnd = m_bHoriz ? rect.right : rect.bottom;
    for (size_t i = 0; i < visible.size(); ++i) {
        CXTPDockingPaneBase* pChild = visible[i];
        int nLength;
        // Fixed children take their stored bound. The others divide what is left in proportion,
        // and each takes its length out of both totals; with 250 left for a total of 300, a child
        // of length 300 gets 250.
        if (pChild->m_nLength < 0) {
            nLength = -pChild->m_nLength;
        } else {
            nLength = nTotal > 0 ? static_cast<int>(pChild->m_nLength * nAvail / nTotal) : 0;
            nAvail = std::max(0LL, nAvail - nLength);
            nTotal -= pChild->m_nLength;
        }
        // Without room the last child would end before it starts: it gets an empty rectangle.
        int nFar = i + 1 == visible.size() ? std::max(nEnd, nPos) : nPos + nLength;
        CRect rcChild = m_bHoriz ? CRect(nPos, rect.top, nFar, rect.bottom) : CRect(rect.left, nPos, rect.right, nFar);
        pChild->OnSizeParent(pParent, rcChild, lpLayout);
        // Splitters are moved only during a deferred layout that has a window-position handle, and
        // only when a splitter exists for this gap.
        if (i + 1 < visible.size() && i < m_lstSplitters.size() && lpLayout && lpLayout->hDWP) {
            CRect rcStrip = m_bHoriz ? CRect(nFar, rect.top, nFar + nSplitter, rect.bottom)
                                     : CRect(rect.left, nFar, rect.right, nFar + nSplitter);
            // The strip is clipped to the container so a splitter never sticks out past its edge.
            rcStrip.IntersectRect(rcStrip, rect);
            // Painted again only when it would look different there: a splitter only moved keeps
            // its picture, and one left in place may still change with the frame's width.
            CXTPDockingPaneSplitterWnd* pSplitter = m_lstSplitters[i];
            XTPDockingPaneMoveWindow(pSplitter->GetSafeHwnd(), HWND_BOTTOM, rcStrip, lpLayout);
            if (!pSplitter->ShowsLookAt(rcStrip))
                ::InvalidateRect(pSplitter->GetSafeHwnd(), nullptr, FALSE);
        }
        // The next child starts after this child's splitter gap.
        nPos = nFar + nSplitter;
    }
    m_bLayoutLock = FALSE;
}

// Every new splitter window is made through this, so it is the single place that decides the
// splitter's class.
CXTPDockingPaneSplitterWnd* CXTPDockingPaneSplitterContainer::OnCreateSplitter()
{
    return new CXTPDockingPaneSplitterWnd();
}

// The container owns its splitter objects: each window is destroyed, then its object deleted.
void CXTPDockingPaneSplitterContainer::DeleteSplitters()
{
    for (CXTPDockingPaneSplitterWnd* pSplitter : m_lstSplitters) {
        pSplitter->DestroyWindow();
        delete pSplitter;
    }
    m_lstSplitters.clear();
}

// Matching old splitters are taken over into the new list, and each taken one is nulled in the old
// list, so the loop at the end destroys only those left unused.
void CXTPDockingPaneSplitterContainer::RebuildSplitters()
{
    if (m_bLayoutLock)
        return;
    std::vector<CXTPDockingPaneSplitterWnd*> lstOld;
    lstOld.swap(m_lstSplitters);
    std::vector<CXTPDockingPaneBase*> visible;
    // With fewer than two children, no splitter is needed and every old one is destroyed.
    if (m_lstChildren.size() >= 2)
        visible = VisibleChildren();
    const HWND hWndSite = m_pDockingSite ? m_pDockingSite->GetSafeHwnd() : nullptr;
    for (size_t i = 0; i + 1 < visible.size(); ++i) {
        // A splitter between the same neighbours in the same site is kept: switching a tab
        // or showing a pane need not remake and repaint every splitter window.
        auto it = std::find_if(lstOld.begin(), lstOld.end(), [&](CXTPDockingPaneSplitterWnd* pOld) {
            return pOld && pOld->GetFirst() == visible[i] && pOld->GetSecond() == visible[i + 1] &&
                   pOld->GetSafeHwnd() && ::GetParent(pOld->GetSafeHwnd()) == hWndSite;
        });
        if (it != lstOld.end()) {
            m_lstSplitters.push_back(*it);
            *it = nullptr;
            continue;
        }
        CXTPDockingPaneSplitterWnd* pSplitter = OnCreateSplitter();
        pSplitter->Create(this, visible[i], visible[i + 1]);
        m_lstSplitters.push_back(pSplitter);
    }
    for (CXTPDockingPaneSplitterWnd* pOld : lstOld) {
        if (!pOld)
            continue;
        pOld->DestroyWindow();
        delete pOld;
    }
}

// Cloning needs the layout to create the new container. Without a map, empty children are left
// out; with one, every child is cloned and this container is recorded against its clone. A child
// whose clone fails is skipped. No splitter windows are made here.
CXTPDockingPaneBase* CXTPDockingPaneSplitterContainer::Clone(CXTPDockingPaneOwner* pLayout,
                                                             CXTPDockingPaneCloneMap* pMap, DWORD dwIgnoredOptions)
{
    if (!m_pLayout)
        return nullptr;
    auto* pClone = dynamic_cast<CXTPDockingPaneSplitterContainer*>(m_pLayout->CreatePaneOfType(DPT_SPLITTER, pLayout));
    if (!pClone)
        return nullptr;
    pClone->m_bHoriz = m_bHoriz;
    pClone->m_pDockingSite = pLayout ? pLayout->GetSite() : nullptr;
    for (CXTPDockingPaneBase* pChild : m_lstChildren) {
        if (!pMap && pChild->IsEmpty())
            continue;
        if (CXTPDockingPaneBase* pChildClone = pChild->Clone(pLayout, pMap, dwIgnoredOptions)) {
            pClone->m_lstChildren.push_back(pChildClone);
            pChildClone->SetParentContainer(pClone);
        }
    }
    pClone->m_szDocking = m_szDocking;
    pClone->m_rcWindow = m_rcWindow;
    if (pMap)
        (*pMap)[this] = pClone;
    return pClone;
}
