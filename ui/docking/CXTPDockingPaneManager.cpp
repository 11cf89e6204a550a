// The docking pane manager: creating, docking, attaching, showing and closing panes, the
// current layout and its exchange with saved ones, the theme, and the frame's layout pass.
#include "CXTPDockingPaneManager.h"

#include <ole2.h>

#include <algorithm>
#include <utility>

#include "CFrameWnd.h"
#include "CMiniFrameWnd.h"
#include "CXTPColorManager.h"
#include "CXTPDockingPane.h"
#include "CXTPDockingPaneAutoHidePanel.h"
#include "CXTPDockingPaneDragContext.h"
#include "CXTPDockingPaneMiniWnd.h"
#include "CXTPDockingPanePaintManager.h"
#include "CXTPDockingPaneSplitterContainer.h"
#include "CXTPDockingPaneSplitterWnd.h"
#include "CXTPDockingPaneTabbedContainer.h"
#include "CXTPImageManager.h"
#include "CXTPImageManagerIcon.h"

namespace {

// Left and right place the element beside its neighbour, so the splitter it joins must lay out
// horizontally; top and bottom need a vertical one.
BOOL IsHorizDirection(int nDirection)
{
    return nDirection == DPD_LEFT || nDirection == DPD_RIGHT;
}

// Right and bottom put the element after the neighbour (to its right or below it); left and top
// put it before.
BOOL IsAfterDirection(int nDirection)
{
    return nDirection == DPD_RIGHT || nDirection == DPD_BOTTOM;
}

// The tab group a pane sits in, or the element itself when it is one.
CXTPDockingPaneTabbedContainer* GroupOf(CXTPDockingPaneBase* pElement)
{
    // A null element, a pane without a container, or any element that is neither a pane nor a tab
    // group yields null.
    if (!pElement)
        return nullptr;
    if (pElement->GetType() == DPT_PANE)
        pElement = pElement->m_pParentContainer;
    return pElement && pElement->GetType() == DPT_TABBED ? static_cast<CXTPDockingPaneTabbedContainer*>(pElement)
                                                         : nullptr;
}

// A site counts as floating only when its window is a mini frame; the main frame as docking site
// does not.
BOOL IsFloatingSite(CWnd* pSite)
{
    return dynamic_cast<CMiniFrameWnd*>(pSite) != nullptr;
}

// Floating frames and auto-hide slide-out windows both count: docking toggles them back.
BOOL IsFloatingPane(CXTPDockingPane* pPane)
{
    // A pane with no container is not floating, even if it is hidden.
    CXTPDockingPaneBase* pGroup = pPane->m_pParentContainer;
    return pGroup && (IsFloatingSite(pGroup->GetDockingSiteWnd()) || pPane->IsFloating());
}

}  // namespace

// The frame's layout pass, idle updates and colour or setting changes reach the manager through
// the hidden child window that InstallInFrame creates.
BEGIN_MESSAGE_MAP(CXTPDockingPaneManager, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

CXTPDockingPaneManager::CXTPDockingPaneManager()
{
    // The manager holds one reference to the painter; the destructor and each SetTheme release it.
    m_pPaintManager = CXTPDockingPanePaintManager::CreateTheme(0);
    m_pImageManager = new CXTPImageManager();
    // Owned by the manager and deleted in the destructor.
    m_pDragContext = new CXTPDockingPaneDragContext(this);
    ::OleInitialize(nullptr);
}

CXTPDockingPaneManager::~CXTPDockingPaneManager()
{
    // Unhooked first: what its elements' windows bring while they are destroyed finds no layout.
    delete std::exchange(m_pLayout, nullptr);
    // Released after the layout is gone, so no element is left that could still draw with it.
    if (m_pPaintManager)
        m_pPaintManager->InternalRelease();
    delete m_pDragContext;
    // Its images go with its last reference: one shared with the command bars keeps them.
    if (m_pImageManager)
        m_pImageManager->InternalRelease();
    ::OleUninitialize();
}

void CXTPDockingPaneManager::InstallInFrame(CFrameWnd* pFrame)
{
    // Only the first frame is taken: a second call, or a null frame, leaves everything unchanged.
    if (m_pSite || !pFrame)
        return;
    m_pSite = pFrame;
    // Created as a zero-sized child without WS_VISIBLE, so it never shows, yet as a child of the
    // frame it receives the WM_SIZEPARENT that MFC's bar layout sends each child during the
    // frame's layout pass.
    CreateEx(0, "STATIC", "", WS_CHILD, CRect(0, 0, 0, 0), pFrame, 0);
    // The layout comes only after the window and the site exist, since the elements it makes reach
    // the site and the manager's window through this owner.
    m_pLayout = CreateLayout();
    m_pLayout->m_bUserLayout = FALSE;
}

CXTPDockingPaneLayout* CXTPDockingPaneManager::CreateLayout()
{
    return new CXTPDockingPaneLayout(this);
}

// Virtual hook for element creation; by default it passes to the static factory, which other
// owners of pane trees can also call.
CXTPDockingPaneBase* CXTPDockingPaneManager::CreatePaneOfType(int nType, CXTPDockingPaneOwner* pLayout)
{
    return DefaultPaneOfType(nType, pLayout);
}

CXTPDockingPaneBase* CXTPDockingPaneManager::DefaultPaneOfType(int nType, CXTPDockingPaneOwner* pLayout)
{
    // An unknown type gives null, which CreatePane and FloatPane check for.
    switch (nType) {
    case DPT_PANE:
        return new CXTPDockingPane(pLayout);
    case DPT_TABBED:
        return new CXTPDockingPaneTabbedContainer(pLayout);
    case DPT_SPLITTER:
        return new CXTPDockingPaneSplitterContainer(pLayout);
    case DPT_MINIWND:
        return new CXTPDockingPaneMiniWnd(pLayout);
    case DPT_CLIENT:
        return new CXTPDockingPaneBase(DPT_CLIENT, pLayout);
    case DPT_AUTOHIDE:
        return new CXTPDockingPaneAutoHidePanel(pLayout);
    default:
        return nullptr;
    }
}

void CXTPDockingPaneManager::SetImageManager(CXTPImageManager* pImageManager)
{
    // A null manager is ignored and the current one is kept; otherwise the old reference is
    // released before the new one, given up by the caller, is stored.
    if (!pImageManager)
        return;
    if (m_pImageManager)
        m_pImageManager->InternalRelease();
    m_pImageManager = pImageManager;
}

CXTPImageManagerIcon* CXTPDockingPaneManager::GetPaneIcon(int nIconID, int cx)
{
    return m_pImageManager ? m_pImageManager->GetImage(static_cast<UINT>(nIconID), cx) : nullptr;
}

CXTPDockingPane* CXTPDockingPaneManager::CreatePane(UINT nID, CRect rc, XTPDockingPaneDirection dir,
                                                    CXTPDockingPaneBase* pNeighbour)
{
    // Before InstallInFrame there is no layout, and no pane is made.
    if (!m_pLayout)
        return nullptr;
    auto* pPane = dynamic_cast<CXTPDockingPane*>(CreatePaneOfType(DPT_PANE, m_pLayout));
    if (!pPane)
        return nullptr;
    pPane->SetID(nID);
    // Both the window rect and the docking size start from rc: a 200x300 rect gives m_szDocking
    // 200x300, which the pane's new tab group then copies.
    pPane->m_rcWindow = rc;
    pPane->m_szDocking = {rc.Width(), rc.Height()};
    // The pane enters the layout's list with no holders; the SyncPaneHolders call below fills them
    // once the pane sits in its group.
    m_pLayout->m_lstPanes.push_back({pPane, nullptr, nullptr, nullptr});
    // InsertDocked wraps the bare pane in a tab group of its own before placing it.
    InsertDocked(pPane, dir, pNeighbour);
    SyncPaneHolders();
    return pPane;
}

CXTPDockingPaneBase* CXTPDockingPaneManager::Detach(CXTPDockingPaneBase* pElement)
{
    // A pane leaves its container and is then placed itself.
    if (pElement->GetType() == DPT_PANE) {
        if (pElement->m_pParentContainer)
            pElement->m_pParentContainer->RemovePane(pElement);
        return pElement;
    }
    if (pElement->GetType() == DPT_TABBED || pElement->GetType() == DPT_SPLITTER) {
        // A tab group or splitter is cloned into the current layout without a clone map, and the
        // clone is placed instead; if cloning gives null, the element itself is placed.
        CXTPDockingPaneBase* pClone = pElement->Clone(m_pLayout, nullptr, 0);
        return pClone ? pClone : pElement;
    }
    return pElement;
}

void CXTPDockingPaneManager::DockPane(CXTPDockingPaneBase* pElement, XTPDockingPaneDirection dir,
                                      CXTPDockingPaneBase* pNeighbour)
{
    if (!pElement || !m_pLayout)
        return;
    InsertDocked(Detach(pElement), dir, pNeighbour);
}

void CXTPDockingPaneManager::InsertDocked(CXTPDockingPaneBase* pElement, XTPDockingPaneDirection dir,
                                          CXTPDockingPaneBase* pNeighbour)
{
    // With no neighbour, the element docks at the outer edge, against the top splitter container.
    CXTPDockingPaneSplitterContainer* pTop = m_pLayout->m_pTopContainer;
    if (!pNeighbour)
        pNeighbour = pTop;
    const BOOL bHoriz = IsHorizDirection(dir);
    const BOOL bAfter = IsAfterDirection(dir);

    // A bare pane gets a new tab group that copies its size and rect, and the group is what enters
    // the splitter.
    if (pElement->GetType() == DPT_PANE) {
        auto* pGroup = dynamic_cast<CXTPDockingPaneTabbedContainer*>(CreatePaneOfType(DPT_TABBED, m_pLayout));
        if (!pGroup)
            return;
        pGroup->m_szDocking = pElement->m_szDocking;
        pGroup->m_rcWindow = pElement->m_rcWindow;
        pGroup->AddPane(static_cast<CXTPDockingPane*>(pElement));
        pElement = pGroup;
    }
    // A pane neighbour stands for its tab group, since the group, not the pane, is the child of a
    // splitter.
    if (CXTPDockingPaneTabbedContainer* pGroup = pNeighbour->GetType() == DPT_PANE ? GroupOf(pNeighbour) : nullptr)
        pNeighbour = pGroup;
    auto* pParent = dynamic_cast<CXTPDockingPaneSplitterContainer*>(pNeighbour->m_pParentContainer);
    // A neighbour outside the docked tree (a closed group) docks against the top container.
    if (pNeighbour != pTop && !pParent)
        pNeighbour = pTop;

    // Makes a splitter in the new orientation that holds pFirst on the site of pFirst (or the
    // frame when it has none), then adds the element before or after it.
    auto newSplitter = [&](CXTPDockingPaneBase* pFirst) {
        auto* pSplitter = static_cast<CXTPDockingPaneSplitterContainer*>(CreatePaneOfType(DPT_SPLITTER, m_pLayout));
        pSplitter->Init(pFirst, bHoriz, pFirst->GetDockingSiteWnd() ? pFirst->GetDockingSiteWnd() : m_pSite);
        pSplitter->InsertPane(pElement, pFirst, bAfter);
        return pSplitter;
    };
    // At the outer edge, a top container of matching orientation takes the element at its start or
    // end (null neighbour); otherwise a new splitter wraps the whole old top and becomes the top.
    // E.g. a horizontal top and DPD_BOTTOM: bHoriz is FALSE, so a vertical splitter holding the
    // old top, then the element, replaces it.
    if (pNeighbour == pTop) {
        if (pTop->IsHoriz() == bHoriz)
            pTop->InsertPane(pElement, nullptr, bAfter);
        else
            m_pLayout->m_pTopContainer = newSplitter(pTop);
    } else if (pParent->IsHoriz() == bHoriz) {
        // The neighbour's splitter already runs the wanted way, so the element becomes the
        // neighbour's sibling on the requested side.
        pParent->InsertPane(pElement, pNeighbour, bAfter);
    } else {
        // Crossing orientation: a new splitter takes the neighbour's slot in its parent, and then
        // holds the neighbour and the element side by side in the new direction.
        auto* pSplitter = static_cast<CXTPDockingPaneSplitterContainer*>(CreatePaneOfType(DPT_SPLITTER, m_pLayout));
        pParent->ReplacePane(pNeighbour, pSplitter);
        pSplitter->Init(pNeighbour, bHoriz, pParent->GetDockingSiteWnd());
        pSplitter->InsertPane(pElement, pNeighbour, bAfter);
    }
    // The element takes the neighbour's docking site window, the main frame or a mini frame.
    pElement->SetDockingSite(pNeighbour->GetDockingSiteWnd());
    // Placement is finished by the frame's next deferred layout pass, not here.
    XTPDockingPaneDelayRecalc(m_pSite);
}

void CXTPDockingPaneManager::AttachPane(CXTPDockingPaneBase* pElement, CXTPDockingPaneBase* pNeighbour)
{
    // The target is the neighbour's tab group; with no neighbour, or a neighbour outside any
    // group, nothing moves.
    CXTPDockingPaneTabbedContainer* pGroup = GroupOf(pNeighbour);
    if (!pElement || !pGroup)
        return;
    CXTPDockingPaneBaseList panes;
    // A container gives up every pane FindPane finds in it; a pane moves alone.
    if (pElement->GetType() == DPT_PANE)
        panes.push_back(pElement);
    else
        pElement->FindPane(DPT_PANE, &panes);
    for (CXTPDockingPaneBase* pPane : panes) {
        // Each pane leaves its current container before joining the group, in the order FindPane
        // returned them.
        if (pPane->m_pParentContainer)
            pPane->m_pParentContainer->RemovePane(pPane);
        pGroup->AddPane(static_cast<CXTPDockingPane*>(pPane));
    }
    SyncPaneHolders();
}

void CXTPDockingPaneManager::FloatPane(CXTPDockingPaneBase* pElement, CRect rcScreen)
{
    if (!pElement || !m_pLayout)
        return;
    // Detached first, so the new mini frame receives an element free of its old container (or the
    // clone of a container).
    pElement = Detach(pElement);
    auto* pFrame = dynamic_cast<CXTPDockingPaneMiniWnd*>(CreatePaneOfType(DPT_MINIWND, m_pLayout));
    if (pFrame)
        pFrame->Init(pElement, rcScreen);
}

void CXTPDockingPaneManager::SetThemedMiniFrames(BOOL bThemed)
{
    // Stored before the recalc, which calls OnThemeChanged on each floating frame so that it
    // switches caption style.
    m_bThemedMiniFrames = bThemed;
    RecalcFramesLayout();
}

void CXTPDockingPaneManager::ShowPane(CXTPDockingPane* pPane)
{
    if (!pPane || !m_pLayout)
        return;
    // The pane's group, and the container that holds the group, decide how it is brought into
    // view.
    CXTPDockingPaneTabbedContainer* pGroup = GroupOf(pPane->m_pParentContainer);
    CXTPDockingPaneBase* pHolder = pGroup ? pGroup->m_pParentContainer : nullptr;
    // A group inside an auto-hide panel: unless this pane already shows, the active slide-out
    // window is closed first and the pane slides out.
    if (pHolder && pHolder->GetType() == DPT_AUTOHIDE) {
        // Sliding out selects the pane in its hidden group.
        auto* pPanel = static_cast<CXTPDockingPaneAutoHidePanel*>(pHolder);
        if (!pPanel->IsShown(pPane)) {
            pPanel->CloseActiveWnd(FALSE);
            pPanel->SlideOut(pPane, TRUE);
        }
    } else if (pGroup) {
        // A docked or floating group selects the pane's tab and shows it.
        pGroup->SelectPane(pPane, TRUE);
        pGroup->ShowSelected();
    } else if (!pPane->m_pParentContainer) {
        // A closed pane (no container) returns to the tab group recorded as its last holder; the
        // container check inside the loop stops a second entry for the same pane from adding it
        // twice.
        for (DockingPaneInfo& info : m_pLayout->m_lstPanes) {
            CXTPDockingPaneTabbedContainer* pLast = GroupOf(info.pLastHolder);
            if (info.pPane == pPane && pLast && !pPane->m_pParentContainer)
                pLast->AddPane(pPane);
        }
    }
    pPane->SetFocus();
}

void CXTPDockingPaneManager::ClosePane(CXTPDockingPane* pPane)
{
    if (!pPane)
        return;
    // The frame answers DPN_CLOSEPANE through WM_DOCKPANE_NOTIFY, and a result of -1 vetoes the
    // close; without a site window Notify returns 0, so the pane closes.
    if (Notify(DPN_CLOSEPANE, reinterpret_cast<LPARAM>(pPane)) == -1)
        return;
    // Closing only takes the pane out of its container; its entry in the pane list, with
    // pLastHolder, stays for ShowPane.
    if (pPane->m_pParentContainer)
        pPane->m_pParentContainer->RemovePane(pPane);
}

void CXTPDockingPaneManager::ToggleAutoHide(CXTPDockingPaneBase* pElement)
{
    if (!pElement || !m_pLayout)
        return;
    CXTPDockingPaneBase* pTarget = pElement;
    // With m_bHideGroupOnButton (TRUE by default) the pin acts on the pane's whole tab group.
    if (pElement->GetType() == DPT_PANE && m_bHideGroupOnButton)
        pTarget = pElement->m_pParentContainer;
    // An element outside any container has nothing to hide.
    if (!pTarget || !pTarget->m_pParentContainer)
        return;
    // Already inside an auto-hide panel: the pin here only closes the active slide-out window.
    if (pTarget->m_pParentContainer->GetType() == DPT_AUTOHIDE) {
        static_cast<CXTPDockingPaneAutoHidePanel*>(pTarget->m_pParentContainer)->CloseActiveWnd(FALSE);
        return;
    }
    m_pLayout->HidePane(pTarget);
    XTPDockingPaneDelayRecalc(m_pSite);
}

void CXTPDockingPaneManager::ToggleDocking(CXTPDockingPaneBase* pElement)
{
    if (!pElement)
        return;
    if (pElement->GetType() == DPT_PANE) {
        auto* pPane = static_cast<CXTPDockingPane*>(pElement);
        TogglePaneDocking(pPane, ToggleHolder(pPane));
        return;
    }
    if (pElement->GetType() != DPT_TABBED && pElement->GetType() != DPT_SPLITTER)
        return;
    CXTPDockingPaneBaseList panes;
    pElement->FindPane(DPT_PANE, &panes);
    // The IDs of the focused and the selected pane are taken before any pane moves; 0 means none,
    // so a pane with ID 0 is not shown again here.
    int nFocused = 0, nSelected = 0;
    for (CXTPDockingPaneBase* pBase : panes) {
        auto* pPane = static_cast<CXTPDockingPane*>(pBase);
        if (pPane->IsFocus())
            nFocused = static_cast<int>(pPane->GetID());
        if (pPane->IsSelected())
            nSelected = static_cast<int>(pPane->GetID());
    }
    // Where the previous pane went. A pane without a holder of its own follows it, so a group
    // stays together also on its first float, when none of its panes has a floating holder yet.
    CXTPDockingPaneBase* pWent = nullptr;
    for (CXTPDockingPaneBase* pBase : panes) {
        auto* pPane = static_cast<CXTPDockingPane*>(pBase);
        CXTPDockingPaneBase* pOwn = ToggleHolder(pPane);
        // A pane that moved records its new container, so the next pane with no holder of its own
        // joins it.
        if (TogglePaneDocking(pPane, pOwn ? pOwn : pWent)) {
            pWent = pPane->m_pParentContainer;
        } else {
            // A pane that refused to move stays where it was, so it drops out of the choice of
            // pane to show.
            if (nFocused == static_cast<int>(pPane->GetID()))
                nFocused = 0;
            if (nSelected == static_cast<int>(pPane->GetID()))
                nSelected = 0;
        }
    }
    // Focus wins over selection: the focused pane is shown in its new place, and otherwise the
    // selected one.
    if (nFocused >= 1)
        ShowPane(FindPane(static_cast<UINT>(nFocused)));
    else if (nSelected >= 1)
        ShowPane(FindPane(static_cast<UINT>(nSelected)));
}

BOOL CXTPDockingPaneManager::TogglePaneDocking(CXTPDockingPane* pPane, CXTPDockingPaneBase* pHolder)
{
    if (!pPane)
        return FALSE;
    // A floating pane (mini frame or slide-out) docks on this toggle; any other floats.
    const BOOL bFloating = IsFloatingPane(pPane);
    // DPO_NOFLOAT stops only floating; a floating pane can still dock back.
    if (!bFloating && (pPane->GetOptions() & DPO_NOFLOAT))
        return FALSE;
    // The frame cancels by setting bCancel in the DPA_DOCKING or DPA_FLOATING action it receives.
    if (NotifyOwner(bFloating ? DPA_DOCKING : DPA_FLOATING, pPane, pHolder))
        return FALSE;
    if (pHolder) {
        // For a hidden pane, the layout's GiveDockedExtent is given the pane and the holder before
        // the pane attaches.
        if (pPane->IsHidden() && m_pLayout)
            m_pLayout->GiveDockedExtent(pPane, pHolder);
        // IsAttachingPane reports TRUE to the elements while the move runs.
        m_bAttachingPane = TRUE;
        AttachPane(pPane, pHolder);
        m_bAttachingPane = FALSE;
    } else if (bFloating && pPane->IsHidden() && m_pLayout) {
        // Slid out with no place to go back to: docked at the edge of its side.
        m_bAttachingPane = TRUE;
        DockPane(pPane, static_cast<XTPDockingPaneDirection>(m_pLayout->GetAutoHideDirection(pPane)), nullptr);
        SyncPaneHolders();
        m_bAttachingPane = FALSE;
    } else {
        CXTPDockingPaneBase* pGroup = pPane->m_pParentContainer;
        // The new frame covers the screen rect of the pane's group, or of the pane itself when it
        // has no group.
        FloatPane(pPane, pGroup ? pGroup->GetScreenRect() : pPane->GetScreenRect());
    }
    // The after-notification carries the same holder as before, which may be null.
    NotifyOwner(bFloating ? DPA_DOCKED : DPA_FLOATED, pPane, pHolder);
    return TRUE;
}

CXTPDockingPaneBase* CXTPDockingPaneManager::ToggleHolder(CXTPDockingPane* pPane)
{
    // A floating pane is about to dock, so its docking holder is wanted; GetPaneHolder returns the
    // floating holder only when its flag is TRUE, hence the negation.
    CXTPDockingPaneBase* pHolder = GetPaneHolder(pPane, !IsFloatingPane(pPane));
    // Layouts saved while the hidden group itself was taken for the panes' docking place name it:
    // there is no place to go back to then.
    if (pHolder && pHolder->m_pParentContainer && pHolder->m_pParentContainer->GetType() == DPT_AUTOHIDE)
        return nullptr;
    return pHolder;
}

CXTPDockingPaneBase* CXTPDockingPaneManager::GetPaneHolder(CXTPDockingPane* pPane, BOOL bFloating)
{
    DockingPaneInfo* pInfo = m_pLayout ? m_pLayout->FindPaneInfo(pPane) : nullptr;
    if (!pInfo)
        return nullptr;
    return bFloating ? pInfo->pFloatingHolder : pInfo->pDockingHolder;
}

void CXTPDockingPaneManager::SyncPaneHolders()
{
    if (!m_pLayout)
        return;
    // Run after placement changes and each layout pass; it records, per pane, where it was last
    // docked, floated and held.
    for (DockingPaneInfo& info : m_pLayout->m_lstPanes) {
        CXTPDockingPaneBase* pContainer = info.pPane ? info.pPane->m_pParentContainer : nullptr;
        // Panes with no container, or sitting directly in an auto-hide panel, keep what was
        // recorded.
        if (!pContainer || pContainer->GetType() == DPT_AUTOHIDE)
            continue;
        // A hidden group is neither place: its pin docks it back where it was, and its slide-out
        // window is no floating frame. It is where a closed pane of it comes back to.
        if (info.pPane->IsHidden()) {
            info.pLastHolder = pContainer;
            continue;
        }
        // The container's site window decides the slot: a mini frame site is the floating holder,
        // any other the docking holder.
        if (IsFloatingSite(pContainer->GetDockingSiteWnd()))
            info.pFloatingHolder = pContainer;
        else
            info.pDockingHolder = pContainer;
        info.pLastHolder = pContainer;
    }
}

CXTPDockingPane* CXTPDockingPaneManager::FindPane(UINT nID) const
{
    if (!m_pLayout)
        return nullptr;
    // Linear search by ID; if IDs repeat, the first entry wins.
    for (const DockingPaneInfo& info : m_pLayout->m_lstPanes)
        if (info.pPane && info.pPane->GetID() == nID)
            return info.pPane;
    return nullptr;
}

std::vector<DockingPaneInfo>* CXTPDockingPaneManager::GetPaneList() const
{
    return m_pLayout ? &m_pLayout->m_lstPanes : nullptr;
}

CXTPDockingPaneSplitterContainer* CXTPDockingPaneManager::GetTopContainer() const
{
    return m_pLayout ? m_pLayout->m_pTopContainer : nullptr;
}

CXTPDockingPaneBase* CXTPDockingPaneManager::GetClientPane() const
{
    return m_pLayout ? m_pLayout->m_pClient : nullptr;
}

void CXTPDockingPaneManager::GetDockingRect(CRect& rc, CXTPDockingPaneBase* pElement, XTPDockingPaneDirection dir,
                                            CXTPDockingPaneBase* pNeighbour)
{
    // Every early exit leaves the rect empty.
    rc.SetRectEmpty();
    if (!m_pLayout || !pElement)
        return;
    if (!pNeighbour)
        pNeighbour = m_pLayout->m_pTopContainer;
    // A pane neighbour stands for its tab group, as when docking.
    if (CXTPDockingPaneTabbedContainer* pGroup = pNeighbour && pNeighbour->GetType() == DPT_PANE ? GroupOf(pNeighbour)
                                                                                                 : nullptr)
        pNeighbour = pGroup;
    if (!pNeighbour)
        return;
    const BOOL bHoriz = IsHorizDirection(dir);

    // A splitter of the wanted orientation that belongs to no layout measures the shares.
    CXTPDockingPaneSplitterContainer measure(nullptr);
    // The measuring splitter gets the layout and the wanted orientation only, so it sizes children
    // as a real one would.
    measure.m_pLayout = m_pLayout;
    measure.m_bHoriz = bHoriz;
    std::vector<CXTPDockingPaneBase*> lst;
    CRect rcArea;
    auto* pParent = dynamic_cast<CXTPDockingPaneSplitterContainer*>(pNeighbour->m_pParentContainer);
    // When the neighbour's splitter already runs the wanted way, the element would join its
    // non-empty children (its own current slot left out) across that splitter's screen rect;
    // otherwise a new splitter would hold only the neighbour and the element across the
    // neighbour's rect.
    if (pParent && pParent->IsHoriz() == bHoriz) {
        for (CXTPDockingPaneBase* pChild : pParent->GetChildren())
            if (pChild != pElement && !pChild->IsEmpty())
                lst.push_back(pChild);
        rcArea = pParent->GetScreenRect();
    } else {
        lst.push_back(pNeighbour);
        rcArea = pNeighbour->GetScreenRect();
    }
    // The element goes after the neighbour for right or bottom and before it otherwise; if the
    // neighbour is not in the list, it goes at the far or the near end.
    auto it = std::find(lst.begin(), lst.end(), pNeighbour);
    if (it == lst.end())
        it = IsAfterDirection(dir) ? lst.end() : lst.begin();
    else if (IsAfterDirection(dir))
        ++it;
    lst.insert(it, pElement);

    // Shared out as the splitter lays out its children.
    CXTPDockingPaneSplitterContainer::Share share = measure.CalcSizes(lst, rcArea, FALSE);
    // Kept in 64 bits so that m_nLength * nAvail cannot overflow an int; negative available space
    // counts as 0.
    long long nAvail = std::max(share.nAvail, 0), nTotal = share.nTotal;
    int nPos = bHoriz ? rcArea.left : rcArea.top;
    const int nEnd = bHoriz ? rcArea.right : rcArea.bottom;
    for (size_t i = 0; i < lst.size(); ++i) {
        int nLength;
        // A negative m_nLength is a fixed length of its absolute value; positive ones share what
        // is left in proportion. E.g. lengths 1 and 3 with nAvail 400: the first gets 1*400/4 =
        // 100, leaving nAvail 300 and nTotal 3, and the second gets 3*300/3 = 300.
        if (lst[i]->m_nLength < 0) {
            nLength = -lst[i]->m_nLength;
        } else {
            nLength = nTotal > 0 ? static_cast<int>(lst[i]->m_nLength * nAvail / nTotal) : 0;
            nAvail = std::max(0LL, nAvail - nLength);
            nTotal -= lst[i]->m_nLength;
        }
        // The last child reaches the area's far edge, taking any rounding remainder, but does not
        // end before its own start.
        int nFar = i + 1 == lst.size() ? std::max(nEnd, nPos) : nPos + nLength;
        if (lst[i] == pElement) {
            rc = bHoriz ? CRect(nPos, rcArea.top, nFar, rcArea.bottom) : CRect(rcArea.left, nPos, rcArea.right, nFar);
            return;
        }
        // The next child begins past the width of the splitter bar.
        nPos = nFar + measure.GetSplitterSize();
    }
}

void CXTPDockingPaneManager::GetLayout(CXTPDockingPaneLayout* pLayout) const
{
    // Copies the live layout into the caller's object, which it does not install.
    if (pLayout && m_pLayout)
        pLayout->Copy(*m_pLayout);
}

void CXTPDockingPaneManager::SetLayout(CXTPDockingPaneLayout* pLayout)
{
    // Nothing happens for a null layout, before installation, or when given the current layout
    // itself.
    if (!pLayout || !m_pLayout || pLayout == m_pLayout)
        return;
    // CXTPDockingPane::Detach runs on each pane of the current layout before the new one is built
    // from the saved copy.
    for (CXTPDockingPaneBase* pElement : m_pLayout->m_lstElements)
        if (pElement->GetType() == DPT_PANE)
            static_cast<CXTPDockingPane*>(pElement)->Detach();
    // The new arrangement is made whole beside the current one and takes its place in one
    // step; only then does the old one go. Windows made, shown and destroyed meanwhile move the
    // focus and the activation, and a layout pass they bring finds one complete layout.
    CXTPDockingPaneLayout* pNew = CreateLayout();
    // Marked as a live layout, not a user one: a mini frame copied into it creates its window only
    // when its layout is not a user layout.
    pNew->m_bUserLayout = FALSE;
    pNew->Copy(*pLayout);
    // Copies take their children without a window between them; the docked tree gets its
    // splitter windows here (a floating frame's tree got them with its window).
    for (CXTPDockingPaneBase* pElement : pNew->m_lstElements)
        if (pElement->GetType() == DPT_SPLITTER)
            static_cast<CXTPDockingPaneSplitterContainer*>(pElement)->RebuildSplitters();
    CXTPDockingPaneLayout* pOld = m_pLayout;
    m_pLayout = pNew;
    delete pOld;
    // The new layout is repainted and laid out on every site.
    RecalcFramesLayout();
}

CXTPDockingPanePaintManager* CXTPDockingPaneManager::GetPaintManager() const
{
    return m_pPaintManager;
}

void CXTPDockingPaneManager::SetTheme(int nTheme)
{
    // The old painter is released before the new theme's painter is stored.
    if (m_pPaintManager)
        m_pPaintManager->InternalRelease();
    m_pPaintManager = CXTPDockingPanePaintManager::CreateTheme(nTheme);
    RecalcFramesLayout();
}

void CXTPDockingPaneManager::RecalcFramesLayout()
{
    // Needs the manager's window and a layout, so it does nothing before InstallInFrame.
    if (!GetSafeHwnd() || !m_pLayout)
        return;
    // The layout pass repaints only what it moves; asked for here, the look may have changed.
    RedrawPanes();
    XTPDockingPaneDelayRecalc(m_pSite);
    // Each docking site window holding a pane, the main frame or a mini frame, is given a deferred
    // recalc as well; a site shared by several panes is asked more than once.
    for (DockingPaneInfo& info : m_pLayout->m_lstPanes)
        if (info.pPane && info.pPane->m_pParentContainer)
            XTPDockingPaneDelayRecalc(info.pPane->m_pParentContainer->GetDockingSiteWnd());
    // Floating frames apply their caption style again for the current theme and
    // m_bThemedMiniFrames.
    for (CXTPDockingPaneBase* pElement : m_pLayout->m_lstElements)
        if (pElement->GetType() == DPT_MINIWND)
            static_cast<CXTPDockingPaneMiniWnd*>(pElement)->OnThemeChanged();
}

LRESULT CXTPDockingPaneManager::Notify(WPARAM nCode, LPARAM lParam)
{
    // Without a site window the answer is 0, which callers read as no veto.
    if (!m_pSite || !m_pSite->GetSafeHwnd())
        return 0;
    // Sent, not posted, so the frame's result, and any change it made to a struct passed in
    // lParam, are there on return.
    return ::SendMessageA(m_pSite->GetSafeHwnd(), WM_DOCKPANE_NOTIFY, nCode, lParam);
}

BOOL CXTPDockingPaneManager::NotifyOwner(int nAction, CXTPDockingPane* pPane, CXTPDockingPaneBase* pContainer,
                                         int nExtra)
{
    // bCancel starts FALSE; the frame's handler sets it in place through the pointer in lParam to
    // cancel the action.
    DockingPaneAction action = {nAction, FALSE, pPane, pContainer, nExtra};
    Notify(DPN_ACTION, reinterpret_cast<LPARAM>(&action));
    return action.bCancel;
}

void CXTPDockingPaneManager::UpdatePanes()
{
    if (!m_pLayout)
        return;
    // Run from WM_IDLEUPDATECMDUI, so that at idle time each tab group updates from the current
    // focus.
    for (CXTPDockingPaneBase* pElement : m_pLayout->m_lstElements)
        if (pElement->GetType() == DPT_TABBED)
            pElement->OnFocusChanged();
}

void CXTPDockingPaneManager::AddElement(CXTPDockingPaneBase* pElement)
{
    if (m_pLayout)
        m_pLayout->AddElement(pElement);
}

BOOL CXTPDockingPaneManager::IsLayoutRTL() const
{
    // FALSE before the site window exists.
    return m_pSite && m_pSite->GetSafeHwnd() && (m_pSite->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
}

int CXTPDockingPaneManager::MirrorDirection(int nDirection) const
{
    // In a right-to-left frame, left and right swap; top and bottom stay.
    if (!IsLayoutRTL())
        return nDirection;
    if (nDirection == DPD_LEFT)
        return DPD_RIGHT;
    if (nDirection == DPD_RIGHT)
        return DPD_LEFT;
    return nDirection;
}

void CXTPDockingPaneManager::RedrawPanes()
{
    if (!m_pLayout)
        return;
    for (CXTPDockingPaneBase* pElement : m_pLayout->m_lstElements) {
        if (pElement->GetType() == DPT_TABBED)
            pElement->Invalidate();
        else if (pElement->GetType() == DPT_SPLITTER)
            for (CXTPDockingPaneSplitterWnd* pSplitter :
                 static_cast<CXTPDockingPaneSplitterContainer*>(pElement)->GetSplitters())
                ::InvalidateRect(pSplitter->GetSafeHwnd(), nullptr, FALSE);
    }
}

LRESULT CXTPDockingPaneManager::OnSizeParent(WPARAM /*wParam*/, LPARAM lParam)
{
    // lParam is MFC's layout block, whose rect is the part of the frame's client area still free
    // of bars.
    auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // The shaded themes draw across the whole frame: a new frame size repaints them all.
    if (lpLayout && lpLayout->hDWP && m_pSite && m_pSite->GetSafeHwnd()) {
        CRect rcSite;
        m_pSite->GetClientRect(&rcSite);
        if (rcSite.Size() != m_szSiteLaidOut) {
            m_szSiteLaidOut = rcSite.Size();
            RedrawPanes();
        }
    }
    if (m_pLayout && m_pLayout->m_pTopContainer && lpLayout) {
        // The layout fits its tree into the free rect, and the holders are refreshed since
        // containers may have changed.
        m_pLayout->RepositionPanes(m_pSite, lpLayout->rect, lpLayout);
        SyncPaneHolders();
    }
    return 0;
}

LRESULT CXTPDockingPaneManager::OnIdleUpdateCmdUI(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    UpdatePanes();
    return 0;
}

void CXTPDockingPaneManager::OnSysColorChange()
{
    // The shared colour table is refreshed before the painter's own copy is.
    GetColorManager()->RefreshColors();
    // The painter draws from its own copy of the table and its tab sets from theirs: a change of
    // colours alone reaches them only through a refresh of their own.
    if (m_pPaintManager)
        m_pPaintManager->RefreshMetrics();
    RecalcFramesLayout();
}

void CXTPDockingPaneManager::OnSettingChange(UINT /*uFlags*/, LPCTSTR /*lpszSection*/)
{
    // A settings change reaches the painter's metrics, then relays everything out and repaints.
    if (m_pPaintManager)
        m_pPaintManager->RefreshMetrics();
    RecalcFramesLayout();
}
