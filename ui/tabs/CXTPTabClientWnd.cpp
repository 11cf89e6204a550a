// The MDI tab window: synchronisation of tabs with the MDI children, tab groups, their layout
// with splitters, painting, mouse presses, tab drags between groups and the group commands.
#include "CXTPTabClientWnd.h"

#include <algorithm>

#include "CCmdUI.h"
#include "CImageList.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"
#include "COleDropTarget.h"
#include "CXTPBufferDC.h"
#include "CXTPCommandBars.h"
#include "CXTPControlExpandingList.h"
#include "CXTPControls.h"
#include "CXTPHookManager.h"
#include "CXTPImageManager.h"
#include "CXTPPaintManager.h"
#include "CXTPPopupBar.h"
#include "CXTPSplitterTracker.h"
#include "CXTPTabAppearance.h"
#include "CXTPTabManagerItem.h"
#include "CXTPTabManagerNavigateButton.h"
#include "CXTPTabPaintManager.h"
#include "CXTPTrackingLoop.h"
#include "ResourceIds.h"
#include "XTPResourceHandles.h"

// Keeps one tab for each visible MDI child and shows the tabs in one of two ways: as a single
// strip in a CWorkspaceWnd child window of the frame, or, in group mode, as several CWorkspace
// groups drawn straight onto the subclassed MDI client with splitters between them. UpdateContents
// is the hub that MDI messages, idle updates and moves call. It matches tabs against the client's
// children, drops empty groups and passes their weight on, then asks the frame for one layout,
// which reaches CalcWindowRect to place groups and children. m_bLockLayout and m_bLayoutPending
// turn Reposition calls made during a batch of changes into that single layout. A press on a tab
// runs TrackClick's modal loop, which reorders tabs inside the row, or outside it asks
// HitDropTarget where a drop would land and draws the answer on the desktop; drops and group
// commands both end in MoveItem.
IMPLEMENT_DYNAMIC(CXTPTabClientWnd, CWnd)

namespace {

// Thickness of the bar between two groups; LayoutGroups takes it from the end of every group
// except the last.
constexpr int kSplitterSize = 5;
constexpr int kSplitZone = 30;  // a drop this close to a group's bottom or right edge splits it
constexpr UINT kMoveToPrevious = XTP_ID_TABGROUP_MOVE_PREVIOUS, kMoveToNext = XTP_ID_TABGROUP_MOVE_NEXT;
constexpr UINT kNewHorizontal = XTP_ID_TABGROUP_NEW_HORIZONTAL, kNewVertical = XTP_ID_TABGROUP_NEW_VERTICAL;
constexpr UINT kCancel = XTP_ID_TABGROUP_CANCEL;
// WindowProc answers this message by clearing the press locks and calling UpdateContents;
// OnNavigateButtonClick posts it before closing a child.
constexpr UINT kIdleUpdateCmdUI = 0x0363;
constexpr UINT kIdCursorDrag = XTP_IDC_TABGROUP_DRAG, kIdCursorNoDrop = XTP_IDC_TABGROUP_NODROP;
constexpr UINT kIdCursorVertSplit = XT_IDC_SPLITH, kIdCursorHorizSplit = XT_IDC_SPLITV;
constexpr UINT kIdTabGroupImages = XTP_IDB_TAB_GROUPS;

// Tries the library's resource module first and falls back to the system cursor named by
// lpszFallback, so a missing resource still yields a cursor.
HCURSOR LoadLibraryCursor(UINT nID, LPCSTR lpszFallback)
{
    HCURSOR hCursor = ::LoadCursorA(XTPGetResourceHandle(), MAKEINTRESOURCEA(nID));
    return hCursor ? hCursor : ::LoadCursorA(nullptr, lpszFallback);
}

// Text a child hands over by pointer for one of the tab messages; empty for none.
CString AskChildText(HWND hWnd, UINT message, WPARAM wParam)
{
    // The child answers with a pointer to its text as the message result; the text is copied into
    // a CString here, and a null result means the child offers none.
    const auto* psz = reinterpret_cast<const char*>(::SendMessageA(hWnd, message, wParam, 0));
    return psz ? CString(psz) : CString();
}

// Activates the tab under an OLE drag; never takes the data.
class TabDropTarget : public COleDropTarget {
public:
    explicit TabDropTarget(CXTPTabClientWnd* pTabClient) : m_pTabClient(pTabClient) {}
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject*, DWORD, CPoint point) override
    {
        // Each enter and move activates the tab under the point; returning DROPEFFECT_NONE refuses
        // the dragged data itself.
        m_pTabClient->OnDataDraggedOver(pWnd ? pWnd->m_hWnd : nullptr, point);
        return DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject*, DWORD, CPoint point) override
    {
        m_pTabClient->OnDataDraggedOver(pWnd ? pWnd->m_hWnd : nullptr, point);
        return DROPEFFECT_NONE;
    }
    // Drops are always refused, matching the DROPEFFECT_NONE of the two handlers above.
    BOOL OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) override { return FALSE; }

private:
    // Not owned: the tab window owns this target and deletes it in its destructor.
    CXTPTabClientWnd* m_pTabClient;
};

}  // namespace

// A tab group of single-strip mode: a child window of the frame over the MDI area.
class CXTPTabClientWnd::CWorkspaceWnd : public CWnd, public CXTPTabClientWnd::CWorkspace {
public:
    explicit CWorkspaceWnd(CXTPTabClientWnd* pTabClient) : CWorkspace(pTabClient) {}
    ~CWorkspaceWnd() override
    {
        // Only a window that was created was registered and needs destroying; a strip whose
        // CreateEx failed or never ran has no handle.
        if (m_hWnd) {
            m_pTabClient->m_pDropTarget->Revoke();  // the strip's window holds the registration
            DestroyWindow();
        }
    }
    // The strip's own window owns painting, tooltips and coordinates for this group; GetOwnerHwnd
    // reads it.
    CWnd* GetGroupWnd() override { return this; }
    void Reposition() override { CWorkspace::Reposition(); }

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // Presses go to the frame first, as those on the tab window do.
        switch (pMsg->message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
            // Only presses on the strip window itself go to the frame as kMsgTabClientMouse; a
            // nonzero answer swallows the press before any CWnd handling.
            if (pMsg->hwnd == m_hWnd && GetParent() &&
                ::SendMessageA(GetParent()->m_hWnd, kMsgTabClientMouse, pMsg->message, pMsg->lParam))
                return TRUE;
            break;
        default:
            break;
        }
        return CWnd::PreTranslateMessage(pMsg);
    }
    INT_PTR OnToolHitTest(POINT point, TOOLINFOA_T* pTI) const override
    {
        // While a command bar menu is tracked no tab tooltip is offered; -1 means no tool.
        if (XTPHookManager()->GetTrackedCount() > 0)
            return -1;
        return CWorkspace::OnToolHitTest(m_hWnd, point, pTI);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Mouse coordinates can be negative outside the client area, and the short casts keep
        // their sign.
        const CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        switch (message) {
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_ERASEBKGND:
            return TRUE;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // These locks stop UpdateContents from changing the tabs while the press is handled;
            // the idle update message in the tab window's WindowProc clears them.
            m_pTabClient->m_bLockMouse = TRUE;
            m_pTabClient->m_bButtonPressed = TRUE;
            CWorkspace::OnLButtonDown(m_hWnd, pt);
            return 0;
        case WM_RBUTTONDOWN:
            // Right presses are eaten here; PreTranslateMessage has already offered them to the
            // frame.
            return 0;
        case WM_MOUSEMOVE:
            CWorkspace::OnMouseMove(m_hWnd, pt);
            break;
        case WM_MOUSELEAVE:
            // The point (-1,-1) lies outside every tab, so leaving the window clears the hover
            // state.
            CWorkspace::OnMouseMove(m_hWnd, CPoint(-1, -1));
            break;
        default:
            break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    void OnPaint()
    {
        CPaintDC paint(this);
        CRect rcClient;
        GetClientRect(&rcClient);
        // The MDI area shows through: only the strip and the frame around it are drawn here.
        CRect rcMdi;
        ::GetWindowRect(m_pTabClient->m_hWnd, &rcMdi);
        // The MDI client's screen rectangle converted into the strip's coordinates; clipping it
        // out keeps the documents' pixels untouched.
        ScreenToClient(&rcMdi);
        ::ExcludeClipRect(paint.GetSafeHdc(), rcMdi.left, rcMdi.top, rcMdi.right, rcMdi.bottom);
        // Drawn into a buffer covering the whole client rectangle, then copied to the screen in
        // one step.
        CXTPBufferDC dc(paint.GetSafeHdc(), rcClient);
        GetPaintManager()->DrawTabControl(this, &dc, rcClient);
    }
};

// ---- one tab group -------------------------------------------------------------------------

void CXTPTabClientWnd::CWorkspace::Reposition() { m_pTabClient->Reposition(); }

// The tab window's call asks the child for its colour and stores it in the item when it changed;
// its return value is not used here, and the base class answer is returned.
COLORREF CXTPTabClientWnd::CWorkspace::GetItemColor(const CXTPTabManagerItem* pItem) const
{
    m_pTabClient->GetItemColor(pItem);
    return CXTPTabManager::GetItemColor(pItem);
}

// Fallback order: the base tooltip, then the child's answer to kMsgTabClientGetToolTip, then the
// path of the frame's active document, and finally the caption.
CString CXTPTabClientWnd::CWorkspace::GetItemTooltip(const CXTPTabManagerItem* pItem) const
{
    CString strTip = CXTPTabManager::GetItemTooltip(pItem);
    const HWND hWnd = reinterpret_cast<HWND>(pItem->GetData());
    // Only live MDI children are asked; GetData holds the child's window handle.
    if (strTip.IsEmpty() && ::IsWindow(hWnd) && (::GetWindowLongA(hWnd, GWL_EXSTYLE) & WS_EX_MDICHILD)) {
        strTip = AskChildText(hWnd, kMsgTabClientGetToolTip, reinterpret_cast<WPARAM>(pItem));
        if (strTip.IsEmpty())
            if (auto* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(hWnd)))
                if (CDocument* pDoc = pFrame->GetActiveDocument())
                    strTip = pDoc->GetPathName();
    }
    return strTip.IsEmpty() ? pItem->GetCaption() : strTip;
}

BOOL CXTPTabClientWnd::CWorkspace::IsDrawStaticFrame() const
{
    // The paint manager's static frame applies only outside group mode.
    return GetPaintManager()->m_bStaticFrame && !m_pTabClient->m_bGroupMode;
}

// Returns FALSE as soon as any tracked entry is null, and TRUE only when at least one entry is
// tracked and none is null; with nothing tracked it is FALSE.
BOOL CXTPTabClientWnd::CWorkspace::IsMouseLocked() const
{
    // A menu of the command bars is open: the tabs stay still under it.
    CXTPHookManager* pHooks = XTPHookManager();
    for (int i = 0; i < pHooks->GetTrackedCount(); i++)
        if (!pHooks->GetTrackedAt(i))
            return FALSE;
    return pHooks->GetTrackedCount() > 0;
}

HWND CXTPTabClientWnd::CWorkspace::GetOwnerHwnd()
{
    // Group-mode groups have no window of their own and draw on the MDI client, so its handle is
    // returned instead.
    CWnd* pWnd = GetGroupWnd();
    return pWnd ? pWnd->m_hWnd : m_pTabClient->m_hWnd;
}

void CXTPTabClientWnd::CWorkspace::SetSelectedItem(CXTPTabManagerItem* pItem)
{
    // The selected child's handle is kept alongside the item; TrackClick sets the pair the same
    // way.
    m_hWndSelected = pItem ? reinterpret_cast<HWND>(pItem->GetData()) : nullptr;
    CXTPTabManager::SetSelectedItem(pItem);
}

CXTPTabPaintManager* CXTPTabClientWnd::CWorkspace::GetPaintManager() const { return m_pTabClient->m_pPaintManager; }

void CXTPTabClientWnd::CWorkspace::RedrawControl()
{
    const HWND hWnd = GetOwnerHwnd();
    // The redraw is skipped while m_bLockLayout is set; CalcWindowRect invalidates when the
    // deferred layout runs.
    if (!m_pTabClient->m_bLockLayout && hWnd)
        ::InvalidateRect(hWnd, nullptr, FALSE);
}

BOOL CXTPTabClientWnd::CWorkspace::IsAllowReorder() const { return m_pTabClient->m_bAllowReorder; }

BOOL CXTPTabClientWnd::CWorkspace::DrawIcon(CDC* pDC, CPoint pt, CXTPTabManagerItem* pItem, BOOL bDraw,
                                           CSize& szIcon) const
{
    if (!GetPaintManager()->m_bShowIcons)
        return FALSE;
    // With bDraw FALSE it only reports that icons are shown, for measuring; szIcon gives the size
    // the icon is drawn at.
    if (!bDraw)
        return TRUE;
    if (HICON hIcon = m_pTabClient->GetItemIcon(pItem))
        ::DrawIconEx(pDC->GetSafeHdc(), pt.x, pt.y, hIcon, szIcon.cx, szIcon.cy, 0, nullptr, DI_NORMAL);
    return TRUE;
}

void CXTPTabClientWnd::CWorkspace::OnItemClick(CXTPTabManagerItem* pItem)
{
    const HWND hWnd = reinterpret_cast<HWND>(pItem->GetData());
    // Activation goes through WM_MDIACTIVATE on the MDI client, whose handler in WindowProc then
    // calls UpdateContents, which selects this tab.
    if (m_pTabClient->m_hWnd && ::IsWindow(hWnd))
        ::SendMessageA(m_pTabClient->m_hWnd, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hWnd), 0);
}

void CXTPTabClientWnd::CWorkspace::OnNavigateButtonClick(int)
{
    // The button id is ignored and every click closes the selected child; the message is posted
    // before WM_CLOSE is sent, so it is handled after the close and resyncs the tabs.
    if (!m_pSelected)
        return;
    ::PostMessageA(m_pTabClient->m_hWnd, kIdleUpdateCmdUI, 0, 0);
    ::SendMessageA(reinterpret_cast<HWND>(m_pSelected->GetData()), WM_CLOSE, 0, 0);
}

CXTPTabManagerItem* CXTPTabClientWnd::CWorkspace::FindItem(HWND hWnd) const
{
    // A linear search by the child handle stored in GetData; nullptr when the window has no tab in
    // this group.
    for (CXTPTabManagerItem* pItem : m_arrItems)
        if (reinterpret_cast<HWND>(pItem->GetData()) == hWnd)
            return pItem;
    return nullptr;
}

// Modal tracking of a pressed tab. Inside the header row it reorders tabs; outside the row, in
// group mode only, it shows drop feedback. On release it activates the tab and then moves it or
// opens the popup.
void CXTPTabClientWnd::CWorkspace::TrackClick(HWND hWnd, CPoint point, CXTPTabManagerItem* pItem)
{
    CXTPTabClientWnd* pClient = m_pTabClient;
    // A lone tab has nowhere to go.
    if (pClient->GetGroupCount() == 1 && GetItemCount() == 1)
        return;
    pItem->InternalAddRef();  // a handler may delete the tab while messages are dispatched
    m_pSelected = pItem;
    m_hWndSelected = reinterpret_cast<HWND>(pItem->GetData());
    // The pressed group is the active one from the press on; the layout follows once.
    pClient->m_bLockLayout = TRUE;
    pClient->SetActiveGroup(this);
    pClient->m_bLockLayout = FALSE;
    // The lock is off again, so this runs the frame layout now and the rectangles copied next are
    // current.
    Reposition();
    std::vector<CRect> rects;
    for (CXTPTabManagerItem* p : m_arrItems)
        rects.push_back(p->GetRect());

    // bOutside, nMode, pTarget and pt keep the state of the last move; the code after the loop
    // acts on them.
    BOOL bOutside = FALSE;
    int nMode = dropNone;
    CWorkspace* pTarget = nullptr;
    CPoint pt = point;
    // Keys pressed while a tab is dragged do not reach the window with the focus.
    const BOOL bDrop = CXTPTrackingLoop().CancelOnCancelMode().HoldKeys().Run(hWnd, [&](const MSG& msg) {
        if (msg.message != WM_MOUSEMOVE)
            return CXTPTrackingLoop::kDefault;
        // The point the message was posted at, in the tab window.
        pt = msg.pt;
        ::ScreenToClient(hWnd, &pt);
        // Leaving the header row counts only in group mode and only with a known header rectangle;
        // the single strip only reorders.
        if (pClient->m_bGroupMode && !m_rcHeaderRect.IsRectEmpty() && !m_rcHeaderRect.PtInRect(pt)) {
            if (!bOutside)
                pClient->BeginDragFeedback();
            bOutside = TRUE;
            CRect rcFeedback;
            nMode = pClient->HitDropTarget(pItem, pt, &pTarget, &rcFeedback);
            ::SetCursor(nMode == dropNone ? pClient->m_hCursorNoDrop : pClient->m_hCursorDrag);
            // Feedback is drawn only for modes from dropIntoGroup on, other modes erase the last
            // rectangle; group rectangles are client coordinates and are mapped to the screen for
            // the desktop DC.
            if (nMode < dropIntoGroup)
                rcFeedback.SetRectEmpty();
            else
                ::MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rcFeedback), 2);
            pClient->DrawDragFeedback(rcFeedback);
            return CXTPTrackingLoop::kNext;
        }
        // Back inside the row: the feedback is erased and the cursor restored, and a release from
        // here moves nothing between groups.
        if (bOutside) {
            pClient->EndDragFeedback();
            ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        }
        bOutside = FALSE;
        nMode = dropNone;
        // Inside the row: the tab moves to the place under the point, found in the places of
        // the start, so that tabs of other lengths do not swap back at the next move.
        auto it = std::find(m_arrItems.begin(), m_arrItems.end(), pItem);
        // If the tab has left this group during dispatch, or reordering is off, the move is
        // ignored.
        if (it == m_arrItems.end() || !IsAllowReorder())
            return CXTPTrackingLoop::kNext;
        const int nCurrent = static_cast<int>(it - m_arrItems.begin());
        // Example: tab rectangles 0..80, 80..120 and 120..200, with tab 0 dragged to x=130. Index
        // 2 contains the point, so tab 0 is erased and reinserted at index 2, giving the order 1,
        // 2, 0. The break comes before the invalidated iterator could be used again.
        for (int i = 0; i < static_cast<int>(rects.size()) && i < GetItemCount(); i++) {
            if (i == nCurrent || !rects[i].PtInRect(pt))
                continue;
            m_arrItems.erase(it);
            m_arrItems.insert(m_arrItems.begin() + i, pItem);
            OnItemsChanged();
            break;
        }
        return CXTPTrackingLoop::kNext;
    }) == CXTPTrackingLoop::kReleased;
    pClient->EndDragFeedback();  // on every way out of the loop
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    // The tab counts as alive only while it still belongs to this group and its handle is still
    // found here; a child closed during the drag fails this test.
    const BOOL bAlive = pItem->GetTabManager() == this && FindItem(reinterpret_cast<HWND>(pItem->GetData()));
    if (bAlive)
        OnItemClick(pItem);
    // Only a release outside the row acts further: dropPopup opens the workspace menu at the
    // release point, and modes from dropIntoGroup on move the tab.
    if (bAlive && bDrop && bOutside) {
        if (nMode == dropPopup) {
            CPoint ptScreen = pt;
            ::ClientToScreen(hWnd, &ptScreen);
            pClient->ShowWorkspacePopup(ptScreen);
        } else if (nMode >= dropIntoGroup && pTarget) {
            pClient->MoveItem(pItem, pTarget, nMode);
        }
    }
    // The tab's current group, which after a move may be a new one, scrolls the tab into view.
    if (CXTPTabManager* pGroup = pItem->GetTabManager())
        if (pGroup->GetItemCount() && pItem->GetIndex() >= 0)
            pGroup->EnsureVisible(pItem);
    // Balances the InternalAddRef taken at the start of tracking.
    pItem->InternalRelease();
}

// ---- the tab window ------------------------------------------------------------------------

CXTPTabClientWnd::CXTPTabClientWnd()
    : m_hCursorHorizSplit(LoadLibraryCursor(kIdCursorHorizSplit, IDC_SIZENS)),
      m_hCursorVertSplit(LoadLibraryCursor(kIdCursorVertSplit, IDC_SIZEWE)),
      m_hCursorDrag(LoadLibraryCursor(kIdCursorDrag, IDC_ARROW)),
      m_hCursorNoDrop(LoadLibraryCursor(kIdCursorNoDrop, IDC_NO)),
      m_pDropTarget(new TabDropTarget(this))
{
    // The window holds its paint manager through TakePaintManager, which also registers the window
    // as an observer.
    TakePaintManager(new CXTPTabPaintManager());
    m_pPaintManager->m_bBoldSelected = TRUE;
    // The pictures of the two commands that open a new group.
    CImageList images;
    // Green is the mask colour; the two images become the icons of the two new-group commands in
    // the image manager.
    if (images.Create(kIdTabGroupImages, 16, 0, RGB(0, 255, 0))) {
        const UINT ids[] = {kNewHorizontal, kNewVertical};
        XTPImageManager()->SetIconsFromImageList(images.GetSafeHandle(), ids, 2, CSize(16, 16), 0);
    }
}

CXTPTabClientWnd::~CXTPTabClientWnd()
{
    // Releases the desktop DC and the update lock if drag feedback is still showing.
    EndDragFeedback();
    // The groups are owned here; a CWorkspaceWnd's destructor also revokes the drop target and
    // destroys its window.
    for (CWorkspace* pGroup : m_arrGroups)
        delete pGroup;
    m_arrGroups.clear();
    // Detaches the observer and drops the window's reference to the paint manager.
    TakePaintManager(nullptr);
    delete m_pDropTarget;
}

// The old manager loses this observer and one reference. The new one is stored without an AddRef,
// so the caller's reference becomes the window's; passing nullptr only releases the old one.
void CXTPTabClientWnd::TakePaintManager(CXTPTabPaintManager* pPaintManager)
{
    if (m_pPaintManager) {
        m_pPaintManager->RemoveObserver(this);
        m_pPaintManager->InternalRelease();
    }
    m_pPaintManager = pPaintManager;
    if (m_pPaintManager)
        m_pPaintManager->AddObserver(this);
}

void CXTPTabClientWnd::EnableTabToolTips(BOOL bEnable)
{
    // In strip mode the setting reaches each strip window as CreateGroup creates it; in group mode
    // it goes to the MDI client at once.
    m_bToolTips = bEnable;
    if (m_bGroupMode && m_hWnd)
        EnableToolTips(bEnable);
}

BOOL CXTPTabClientWnd::Attach(CMDIFrameWnd* pFrame, CXTPCommandBars* pCommandBars, BOOL bGroupMode)
{
    m_bGroupMode = bGroupMode;
    // Fails when already attached, when given no frame or MDI client, or when subclassing the
    // client fails.
    if (m_pFrame || !pFrame || !pFrame->m_hWndMDIClient || !SubclassWindow(pFrame->m_hWndMDIClient))
        return FALSE;
    m_pFrame = pFrame;
    m_pCommandBars = pCommandBars;
    // Appearance and metrics come first, so the frame change and the first layout measure with the
    // current look.
    UpdateAppearance();
    m_pPaintManager->RefreshMetrics();
    // The groups never scroll. Left in place, the scroll styles are taken away by the MDI
    // client's first check of its children, a frame change that paints the documents again.
    if (m_bGroupMode)
        ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0);
    // SWP_FRAMECHANGED makes the MDI client get WM_NCCALCSIZE again, which in group mode takes the
    // appearance margin.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
    m_pFrame->RecalcLayout(TRUE);
    // Creates tabs for the children that already exist.
    UpdateContents();
    return TRUE;
}

void CXTPTabClientWnd::SetPaintManager(CXTPTabPaintManager* pPaintManager)
{
    // A null manager is ignored. Clearing m_bAutoTheme makes UpdateAppearance return at once, so
    // the command bars' theme no longer overwrites the given manager.
    if (!pPaintManager)
        return;
    TakePaintManager(pPaintManager);
    m_pPaintManager->RefreshMetrics();
    m_nCachedTheme = 5;
    m_bAutoTheme = FALSE;
    Refresh(TRUE);
}

void CXTPTabClientWnd::UpdateAppearance()
{
    // Applies settings to the tab paint manager only when auto theming is on, command bars with a
    // paint manager exist, and their theme differs from the one last applied.
    if (!m_bAutoTheme || !m_pCommandBars || !m_pCommandBars->GetPaintManager())
        return;
    const int nTheme = m_pCommandBars->GetPaintManager()->GetCurrentTheme();
    if (nTheme == m_nCachedTheme)
        return;
    CXTPTabPaintManager* pm = m_pPaintManager;
    // Shared defaults are set first, so a case that leaves a field alone gets these values rather
    // than those of the previous theme.
    pm->m_bStaticFrame = FALSE;
    pm->m_nFrameStyle = xtpTabFrameBorder;
    pm->m_bPerTabColors = FALSE;
    pm->m_bHotTracking = FALSE;
    switch (nTheme) {
    case 0:
        pm->SetAppearance(5);
        pm->m_bStaticFrame = TRUE;
        pm->m_nFrameStyle = xtpTabFrameSingleLine;
        break;
    case 2:
        pm->m_bDisableLunaColors = FALSE;
        pm->m_bPerTabColors = TRUE;
        pm->m_bHotTracking = TRUE;
        pm->SetAppearance(3);
        break;
    case 3:
        pm->SetAppearance(0);
        pm->SetColor(8);
        pm->m_bHotTracking = TRUE;
        break;
    case 4:
        pm->m_bStaticFrame = TRUE;
        pm->m_nFrameStyle = xtpTabFrameSingleLine;
        pm->m_bDisableLunaColors = TRUE;
        pm->SetAppearance(3);
        pm->SetColor(16);
        break;
    default:
        pm->SetAppearance(0);
        break;
    }
    // With the theme cached, the repeated calls from UpdateContents return before touching the
    // manager.
    m_nCachedTheme = nTheme;
    Refresh(TRUE);
}

CString CXTPTabClientWnd::GetItemText(CWnd* pChild) const
{
    // Order: the child's answer to kMsgTabClientGetText, then the title of the frame's active
    // document, then the window text.
    CString strText = AskChildText(pChild->m_hWnd, kMsgTabClientGetText, 0);
    if (strText.IsEmpty())
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(pChild))
        if (CDocument* pDoc = pFrame->GetActiveDocument())
                strText = pDoc->GetTitle();
    if (strText.IsEmpty())
        pChild->GetWindowText(strText);
    return strText;
}

COLORREF CXTPTabClientWnd::GetItemColor(const CXTPTabManagerItem* pItem) const
{
    const HWND hWnd = reinterpret_cast<HWND>(pItem->GetData());
    // A dead window and a child that sets no colour both give 0, which leaves the stored colour as
    // it is.
    const COLORREF clr = ::IsWindow(hWnd) ? COLORREF(::SendMessageA(hWnd, kMsgTabClientGetColor, 0, 0)) : 0;
    // Stored only when it changed: storing redraws the tabs, and this runs while they paint.
    if (clr != 0 && clr != pItem->GetStoredColor())
        const_cast<CXTPTabManagerItem*>(pItem)->SetColor(clr);
    return clr;
}

HICON CXTPTabClientWnd::GetItemIcon(const CXTPTabManagerItem* pItem) const
{
    const HWND hWnd = reinterpret_cast<HWND>(pItem->GetData());
    if (!::IsWindow(hWnd))
        return ::LoadIconA(nullptr, IDI_WINLOGO);
    // Asked in order: the child's message, the class small icon, WM_GETICON small, the class icon,
    // then WM_GETICON big; the stock IDI_WINLOGO icon closes the chain and also stands in for a
    // dead window.
    HICON hIcon = reinterpret_cast<HICON>(::SendMessageA(hWnd, kMsgTabClientGetIcon, 0, 0));
    if (!hIcon)
        hIcon = reinterpret_cast<HICON>(::GetClassLongPtrA(hWnd, GCLP_HICONSM));
    if (!hIcon)
        hIcon = reinterpret_cast<HICON>(::SendMessageA(hWnd, WM_GETICON, ICON_SMALL, 0));
    if (!hIcon)
        hIcon = reinterpret_cast<HICON>(::GetClassLongPtrA(hWnd, GCLP_HICON));
    if (!hIcon)
        hIcon = reinterpret_cast<HICON>(::SendMessageA(hWnd, WM_GETICON, ICON_BIG, 0));
    return hIcon ? hIcon : ::LoadIconA(nullptr, IDI_WINLOGO);
}

CXTPTabClientWnd::CWorkspace* CXTPTabClientWnd::CreateGroup(int nIndex)
{
    // Revoked first because the target is registered in one place only: on the MDI client in group
    // mode, or otherwise on the newest strip window.
    m_pDropTarget->Revoke();
    CWorkspace* pGroup = nullptr;
    if (m_bGroupMode) {
        pGroup = new CWorkspace(this);
        if (m_hWnd)
            m_pDropTarget->Register(this);
    } else {
        auto* pWnd = new CWorkspaceWnd(this);
        // CS_DBLCLKS lets the strip receive WM_LBUTTONDBLCLK, which its WindowProc treats as a
        // press.
        const char* lpszClass = AfxRegisterWndClass(CS_DBLCLKS, AfxLoadSysCursor(IDC_ARROW));
        if (m_pFrame)
            pWnd->CreateEx(0, lpszClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(),
                           m_pFrame, 0);
        if (pWnd->m_hWnd) {
            // Under the MDI client, which shows through the strip's page area.
            ::SetWindowPos(pWnd->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            pWnd->EnableToolTips(m_bToolTips);
            m_pDropTarget->Register(pWnd);
        }
        pGroup = pWnd;
    }
    // Example: with two groups, nIndex 5 and nIndex -1 both insert at index 2, the end.
    if (nIndex < 0 || nIndex > GetGroupCount())
        nIndex = GetGroupCount();
    m_arrGroups.insert(m_arrGroups.begin() + nIndex, pGroup);
    pGroup->SetActive(FALSE);
    pGroup->SetItemMetrics(CSize(70, 18), CSize(0, 0), CSize(220, 0));
    // Bit 1 of m_dwNavigationFlags makes the arrows automatic rather than always shown; bit 2
    // hides the close button.
    const auto nArrows = (m_dwNavigationFlags & 1) ? xtpTabNavigateButtonAutomatic : xtpTabNavigateButtonAlways;
    const auto nClose = (m_dwNavigationFlags & 2) ? xtpTabNavigateButtonNone : xtpTabNavigateButtonAlways;
    for (int nId : {xtpTabNavigateButtonLeft, xtpTabNavigateButtonRight, xtpTabNavigateButtonClose})
        if (CXTPTabManagerNavigateButton* pButton = pGroup->FindNavigateButton(nId))
            pButton->SetFlags(nId == xtpTabNavigateButtonClose ? nClose : nArrows);
    // UpdateContents sees this flag and lays the frame out with the new group.
    m_bLayoutPending = TRUE;
    return pGroup;
}

CXTPTabManagerItem* CXTPTabClientWnd::AddItem(CWnd* pChild)
{
    // Non-MDI children get no tab. A new tab goes at the end of the active group's row, or of the
    // last group when none is active, and is selected.
    if (!(pChild->GetExStyle() & WS_EX_MDICHILD))
        return nullptr;
    if (m_arrGroups.empty())
        CreateGroup(-1);
    CWorkspace* pGroup = m_pActiveGroup ? m_pActiveGroup : m_arrGroups.back();
    CXTPTabManagerItem* pItem = pGroup->InsertItem(pGroup->GetItemCount());
    pItem->SetCaption(GetItemText(pChild));
    pGroup->SetSelectedItem(pItem);
    return pItem;
}

CXTPTabClientWnd::CWorkspace* CXTPTabClientWnd::GetGroup(int nIndex) const
{
    // Returns nullptr for any index out of range.
    return nIndex >= 0 && nIndex < GetGroupCount() ? m_arrGroups[nIndex] : nullptr;
}

int CXTPTabClientWnd::IndexOf(const CWorkspace* pGroup) const
{
    auto it = std::find(m_arrGroups.begin(), m_arrGroups.end(), pGroup);
    return it == m_arrGroups.end() ? -1 : static_cast<int>(it - m_arrGroups.begin());
}

CXTPTabClientWnd::CWorkspace* CXTPTabClientWnd::FindGroupOf(HWND hWnd, CXTPTabManagerItem** ppItem) const
{
    for (CWorkspace* pGroup : m_arrGroups)
        if (CXTPTabManagerItem* pItem = pGroup->FindItem(hWnd)) {
            // The matching item is returned through ppItem, or nullptr when no group holds the
            // handle.
            if (ppItem)
                *ppItem = pItem;
            return pGroup;
        }
    if (ppItem)
        *ppItem = nullptr;
    return nullptr;
}

void CXTPTabClientWnd::SetActiveGroup(CWorkspace* pGroup)
{
    // At most one group is active: the old one is switched off before the new one is switched on,
    // and nullptr leaves none active.
    if (m_pActiveGroup == pGroup)
        return;
    if (m_pActiveGroup)
        m_pActiveGroup->SetActive(FALSE);
    m_pActiveGroup = pGroup;
    if (pGroup)
        pGroup->SetActive(TRUE);
}

void CXTPTabClientWnd::UpdateContents()
{
    // The window's own style, not whether the frame is shown yet: a document opened before the
    // frame is first shown gets its tab and its place then, so the first paint draws it there.
    if (!m_hWnd || !(GetStyle() & WS_VISIBLE) || !m_bShowTabs || m_bLockMouse || !m_pFrame || m_bUpdating)
        return;
    UpdateAppearance();
    m_bUpdating = TRUE;
    // With the layout locked, each Reposition set off by the tab changes below only sets
    // m_bLayoutPending.
    m_bLockLayout = TRUE;

    CWnd* pActive = m_pFrame->MDIGetActive();
    const HWND hActive = pActive ? pActive->m_hWnd : nullptr;
    // Mark and sweep: every tab starts as not found, each child still present marks its tab, and
    // tabs left unmarked are deleted afterward.
    for (CWorkspace* pGroup : m_arrGroups)
        for (int i = 0; i < pGroup->GetItemCount(); i++)
            pGroup->GetItem(i)->m_bFound = FALSE;

    CXTPTabManagerItem* pActiveItem = nullptr;
    CXTPTabManagerItem* pNewItem = nullptr;
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        CXTPTabManagerItem* pItem = nullptr;
        CWorkspace* pGroup = FindGroupOf(hChild, &pItem);
        const BOOL bVisible = (::GetWindowLongA(hChild, GWL_STYLE) & WS_VISIBLE) != 0;
        // A child that has been hidden loses its tab.
        if (pItem && !bVisible) {
            pGroup->DeleteItem(pItem->GetIndex());
            continue;
        }
        if (pItem) {
            // Captions are refreshed on every pass, so a renamed document updates its tab.
            pItem->SetCaption(GetItemText(CWnd::FromHandle(hChild)));
        } else if (bVisible) {
            pItem = AddItem(CWnd::FromHandle(hChild));
            if (pItem) {
                // The child's handle is the item's data, the key that FindItem and all the lookups
                // by window use.
                pItem->SetData(reinterpret_cast<DWORD_PTR>(hChild));
                // The child's own colour from the start: learnt at the first paint, it would
                // paint the tabs a second time.
                GetItemColor(pItem);
                pNewItem = pItem;
                ::SendMessageA(m_pFrame->m_hWnd, kMsgTabClientItemCreated, reinterpret_cast<WPARAM>(pItem), 0);
            }
        }
        if (pItem) {
            pItem->m_bFound = TRUE;
            if (hChild == hActive)
                pActiveItem = pItem;
        }
    }

    // Runs backward so that erasing items and groups does not shift the indices still to be
    // visited.
    for (int g = GetGroupCount() - 1; g >= 0; g--) {
        CWorkspace* pGroup = m_arrGroups[g];
        for (int i = pGroup->GetItemCount() - 1; i >= 0; i--)
            if (!pGroup->GetItem(i)->m_bFound)
                pGroup->DeleteItem(i);
        if (pGroup->GetItemCount() > 0)
            continue;
        // An empty group goes; its share of the area goes to its neighbour.
        if (m_pActiveGroup == pGroup)
            m_pActiveGroup = nullptr;
        // Example: weights 1, 2 and 1 with group 1 emptied: group 0 becomes 3, so the area splits
        // 3 to 1. If group 0 is emptied instead, its weight goes to group 1, provided a second
        // group exists.
        if (g > 0)
            m_arrGroups[g - 1]->m_dWeight += pGroup->m_dWeight;
        else if (GetGroupCount() >= 2)
            m_arrGroups[1]->m_dWeight += pGroup->m_dWeight;
        m_arrGroups.erase(m_arrGroups.begin() + g);
        delete pGroup;
        m_bLayoutPending = TRUE;
    }

    // The active MDI child's tab is selected and its group becomes the active one.
    if (pActiveItem) {
        auto* pGroup = static_cast<CWorkspace*>(pActiveItem->GetTabManager());
        if (pGroup->GetSelectedItem() != pActiveItem)
            pGroup->SetSelectedItem(pActiveItem);
        SetActiveGroup(pGroup);
    }

    // The lock is released before the single layout that covers every deferred Reposition; the new
    // tab is scrolled into view only after its row is measured.
    m_bLockLayout = FALSE;
    if (m_bLayoutPending) {
        if (::IsWindow(m_pFrame->m_hWnd))
            m_pFrame->RecalcLayout(TRUE);
        if (pNewItem && pNewItem->GetTabManager())
            pNewItem->GetTabManager()->EnsureVisible(pNewItem);
        m_bLayoutPending = FALSE;
    }
    m_bUpdating = FALSE;
}

void CXTPTabClientWnd::Reposition()
{
    // While locked it only records the need; otherwise it clears the flag and lays out the frame,
    // which reaches CalcWindowRect.
    if (m_bLockLayout) {
        m_bLayoutPending = TRUE;
        return;
    }
    m_bLayoutPending = FALSE;
    if (m_pFrame && ::IsWindow(m_pFrame->m_hWnd))
        m_pFrame->RecalcLayout(TRUE);
}

void CXTPTabClientWnd::Refresh(BOOL bRecalcFrame)
{
    if (!m_pFrame || m_bRefreshing)
        return;
    // m_bRefreshing makes nested calls return at once; m_nRefreshCount counts the calls.
    m_bRefreshing = TRUE;
    m_nRefreshCount++;
    UpdateContents();
    if (!m_arrGroups.empty() && m_hWnd) {
        // The current cursor position is fed in as a mouse move, so hover states match the new
        // layout.
        const HWND hWnd = m_bGroupMode ? m_hWnd : m_arrGroups[0]->GetOwnerHwnd();
        CPoint pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(hWnd, &pt);
        if (m_bGroupMode)
            for (CWorkspace* pGroup : m_arrGroups)
                pGroup->OnMouseMove(hWnd, pt);
        else
            m_arrGroups[0]->OnMouseMove(hWnd, pt);
    }
    // A new look may keep other room around the groups: the frame is measured again first.
    if (bRecalcFrame && m_bGroupMode && m_hWnd)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // With command bars the frame layout is recalculated through them; without them the frame lays
    // itself out.
    if (bRecalcFrame && m_pCommandBars)
        m_pCommandBars->RecalcFrameLayout(FALSE);
    else if (bRecalcFrame && ::IsWindow(m_pFrame->m_hWnd))
        m_pFrame->RecalcLayout(TRUE);
    m_bRefreshing = FALSE;
}

CXTPTabManagerItem* CXTPTabClientWnd::HitTest(CPoint point) const
{
    if (!m_bShowTabs)
        return nullptr;
    // The first group with a tab under the point wins; nothing is hit while tabs are hidden.
    for (CWorkspace* pGroup : m_arrGroups)
        if (CXTPTabManagerItem* pItem = pGroup->HitTest(point))
            return pItem;
    return nullptr;
}

void CXTPTabClientWnd::TabClientToScreen(CPoint* pPoint) const
{
    // Converts through the first group's owner: the strip window, or the MDI client in group mode.
    if (m_hWnd && !m_arrGroups.empty())
        ::ClientToScreen(m_arrGroups[0]->GetOwnerHwnd(), pPoint);
}

void CXTPTabClientWnd::TabClientToClient(CPoint* pPoint) const
{
    if (m_hWnd && !m_arrGroups.empty())
        ::ScreenToClient(m_arrGroups[0]->GetOwnerHwnd(), pPoint);
}

INT_PTR CXTPTabClientWnd::OnToolHitTest(POINT point, TOOLINFOA_T* pTI) const
{
    // Returns the tool of the group under the point, in the MDI client's coordinates, or -1 when
    // there is none.
    if (XTPHookManager()->GetTrackedCount() > 0)
        return -1;
    for (CWorkspace* pGroup : m_arrGroups)
        if (pGroup->HitTest(point))
            return pGroup->OnToolHitTest(m_hWnd, point, pTI);
    return -1;
}

void CXTPTabClientWnd::OnDataDraggedOver(HWND hWnd, CPoint point)
{
    // Only groups drawn on the window under the OLE drag are tested, and at most one tab that is
    // not already selected is activated per call.
    for (CWorkspace* pGroup : m_arrGroups) {
        if (pGroup->GetOwnerHwnd() != hWnd)
            continue;
        CXTPTabManagerItem* pItem = pGroup->HitTest(point);
        if (pItem && pGroup->GetSelectedItem() != pItem) {
            pGroup->OnItemClick(pItem);
            return;
        }
    }
}

// ---- layout and painting -------------------------------------------------------------------

void CXTPTabClientWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    // Without groups, or with tabs hidden, the MDI client keeps the whole area.
    if (m_arrGroups.empty() || !m_bShowTabs) {
        if (m_hWnd)
            Invalidate(FALSE);
        CWnd::CalcWindowRect(lpClientRect, nAdjustType);
        return;
    }
    if (!m_bGroupMode) {
        LayoutStrip(lpClientRect);
        CWnd::CalcWindowRect(lpClientRect, nAdjustType);
        return;
    }
    // The groups are laid out in the tab window's own client coordinates, inside the room the
    // appearance keeps around them.
    const CRect rcMargin = GetNcMargin();
    // Right and bottom of the margin are negative offsets, so adding them shrinks the size.
    // Example with the default margin (2,2,-2,-2) and an 800 by 600 area: the groups get 0,0 to
    // 796,596.
    const int cx = lpClientRect->right - lpClientRect->left - rcMargin.left + rcMargin.right;
    const int cy = lpClientRect->bottom - lpClientRect->top - rcMargin.top + rcMargin.bottom;
    LayoutGroups(CRect(0, 0, std::max(0, cx), std::max(0, cy)));
    Invalidate(FALSE);
    CWnd::CalcWindowRect(lpClientRect, nAdjustType);
}

CRect CXTPTabClientWnd::GetNcMargin()
{
    // Two pixels on each side by default; the appearance may change the rectangle in
    // DrawWorkspacePart with part 1.
    CRect rcMargin(2, 2, -2, -2);
    if (CXTPTabAppearance* pAppearance = m_pPaintManager->GetAppearanceSet()) {
        CClientDC dc(this);
        pAppearance->DrawWorkspacePart(&dc, &rcMargin, 1);
    }
    return rcMargin;
}

void CXTPTabClientWnd::LayoutStrip(LPRECT lpClientRect)
{
    CWorkspace* pGroup = m_arrGroups[0];
    CWnd* pWnd = pGroup->GetGroupWnd();
    // The strip's window takes the whole area; the MDI client, which the frame places at the
    // rectangle left here, its page area.
    CRect rcMdi(*lpClientRect);
    if (pWnd && pWnd->m_hWnd && pWnd->IsWindowVisible()) {
        pWnd->SetWindowPos(nullptr, rcMdi.left, rcMdi.top, rcMdi.Width(), rcMdi.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        CClientDC dc(pWnd);
        CRect rc(0, 0, rcMdi.Width(), rcMdi.Height());
        m_pPaintManager->RepositionTabControl(pGroup, &dc, rc);
        m_pPaintManager->AdjustClientRect(pGroup, rc);
        rc.OffsetRect(rcMdi.TopLeft());
        // An empty or inverted page rectangle collapses to a zero-size one at its top-left, so the
        // MDI client is never given a negative size.
        rcMdi = rc.left < rc.right && rc.top < rc.bottom ? rc : CRect(rc.left, rc.top, rc.left, rc.top);
        pWnd->Invalidate(FALSE);
        pWnd->ShowWindow(SW_SHOWNA);
    }
    *lpClientRect = rcMdi;
}

void CXTPTabClientWnd::LayoutGroups(CRect rcClient)
{
    double dTotal = 0;
    for (CWorkspace* pGroup : m_arrGroups)
        dTotal += pGroup->m_dWeight;
    // When all weights are zero, every boundary stays at the start and the last group gets the
    // full area.
    if (dTotal <= 0)
        dTotal = 1;
    const int nAvail = m_bHorizSplitting ? rcClient.Height() : rcClient.Width();
    const int nStart = m_bHorizSplitting ? rcClient.top : rcClient.left;
    CClientDC dc(this);
    double dSum = 0;
    int nPos = nStart;
    for (int g = 0; g < GetGroupCount(); g++) {
        CWorkspace* pGroup = m_arrGroups[g];
        dSum += pGroup->m_dWeight;
        CRect rc = rcClient;
        const BOOL bLast = g == GetGroupCount() - 1;
        // Example: two groups of weight 1 across a width of 400 starting at 0. Group 0 ends at
        // 200, its tabs fill 0..195 and its splitter 195..200; group 1, the last, takes 200..400.
        const int nEnd = bLast ? nStart + nAvail : nStart + static_cast<int>(nAvail * dSum / dTotal);
        const int nAreaEnd = bLast ? nEnd : nEnd - kSplitterSize;
        if (m_bHorizSplitting) {
            rc.top = nPos;
            rc.bottom = nAreaEnd;
            pGroup->m_rcSplitter = bLast ? CRect() : CRect(rcClient.left, nAreaEnd, rcClient.right, nEnd);
        } else {
            rc.left = nPos;
            rc.right = nAreaEnd;
            pGroup->m_rcSplitter = bLast ? CRect() : CRect(nAreaEnd, rcClient.top, nEnd, rcClient.bottom);
        }
        nPos = nEnd;
        m_pPaintManager->RepositionTabControl(pGroup, &dc, rc);
        CRect rcPage = rc;
        m_pPaintManager->AdjustClientRect(pGroup, rcPage);
        // Every child of the group is moved onto the page, not only the selected one; sizes are
        // clamped at zero.
        for (int i = 0; i < pGroup->GetItemCount(); i++) {
            const HWND hChild = reinterpret_cast<HWND>(pGroup->GetItem(i)->GetData());
            if (::IsWindow(hChild))
                ::MoveWindow(hChild, rcPage.left, rcPage.top, std::max(0, rcPage.Width()),
                             std::max(0, rcPage.Height()), TRUE);
        }
    }
}

void CXTPTabClientWnd::DrawBackground(CDC* pDC, CRect rc)
{
    // Without command bars the system workspace colour fills the area; with them, either their
    // colour or the MDI client's default painting into the given DC.
    if (!m_pCommandBars || !m_pCommandBars->GetPaintManager())
        pDC->FillSolidRect(rc, ::GetSysColor(COLOR_APPWORKSPACE));
    else if (m_bThemedBackground)
        pDC->FillSolidRect(rc, m_pCommandBars->GetPaintManager()->GetColor(12));
    else
        CWnd::DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()), 0);
}

void CXTPTabClientWnd::OnPaint()
{
    CPaintDC paint(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    // Outside group mode the client shows only its background; the strips paint in their own
    // windows.
    if (!m_bGroupMode || m_arrGroups.empty()) {
        DrawBackground(&paint, rcClient);
        return;
    }
    CXTPBufferDC dc(paint.GetSafeHdc(), rcClient);
    DrawBackground(&dc, rcClient);
    CXTPTabAppearance* pAppearance = m_pPaintManager->GetAppearanceSet();
    for (CWorkspace* pGroup : m_arrGroups) {
        m_pPaintManager->DrawTabControl(pGroup, &dc, pGroup->m_rcControl);
        // Only groups that have a splitter, which is all except the last, draw one.
        if (!pGroup->m_rcSplitter.IsRectEmpty() && pAppearance) {
            CRect rc = pGroup->m_rcSplitter;
            pAppearance->DrawWorkspacePart(&dc, &rc, m_bHorizSplitting ? 3 : 2);
        }
    }
}

void CXTPTabClientWnd::OnNcPaint()
{
    CXTPTabAppearance* pAppearance = m_pPaintManager->GetAppearanceSet();
    if (!pAppearance)
        return;
    // The nonclient area is the margin left by WM_NCCALCSIZE; the appearance draws it as part 0
    // over the whole window rectangle.
    CWindowDC dc(this);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // In a window DC the window's top-left is 0,0.
    rcWindow.OffsetRect(-rcWindow.TopLeft());
    pAppearance->DrawWorkspacePart(&dc, &rcWindow, 0);
}

// ---- mouse ---------------------------------------------------------------------------------

BOOL CXTPTabClientWnd::PreTranslateMessage(MSG* pMsg)
{
    // In group mode, presses on the client go to the frame first, and a nonzero answer swallows
    // them.
    if (m_bGroupMode && pMsg->hwnd == m_hWnd && m_pFrame) {
        switch (pMsg->message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
            if (::SendMessageA(m_pFrame->m_hWnd, kMsgTabClientMouse, pMsg->message, pMsg->lParam))
                return TRUE;
            break;
        default:
            break;
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CXTPTabClientWnd::OnMouseDown(UINT, CPoint point)
{
    // The mouse locks are set even when nothing is hit and stay until the idle update message. A
    // group's splitter is tested before its tab area, and the first hit is handled.
    m_bLockMouse = TRUE;
    m_bButtonPressed = TRUE;
    for (int g = 0; g < GetGroupCount(); g++) {
        CWorkspace* pGroup = m_arrGroups[g];
        if (g < GetGroupCount() - 1 && pGroup->m_rcSplitter.PtInRect(point)) {
            TrackSplitter(g, point);
            return TRUE;
        }
        if (pGroup->m_rcControl.PtInRect(point)) {
            pGroup->OnLButtonDown(m_hWnd, point);
            return TRUE;
        }
    }
    return FALSE;
}

void CXTPTabClientWnd::TrackSplitter(int nGroup, CPoint point)
{
    // The bar moves only inside the union of the two groups; only their two weights change, and
    // their sum stays the same.
    CWorkspace* pFirst = m_arrGroups[nGroup];
    CWorkspace* pSecond = m_arrGroups[nGroup + 1];
    CRect rcUnion;
    rcUnion.UnionRect(&pFirst->m_rcControl, &pSecond->m_rcControl);
    CRect rcAvail = rcUnion, rcTracker = pFirst->m_rcSplitter;
    ClientToScreen(&rcAvail);
    ClientToScreen(&rcTracker);
    // The tracker offsets the bar by the start point against the moves, which it takes on the
    // screen: the start point is given there too.
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    CXTPSplitterTracker tracker;
    if (!tracker.Track(this, rcAvail, rcTracker, ptScreen, !m_bHorizSplitting))
        return;
    ScreenToClient(&rcTracker);
    const double dTotal = pFirst->m_dWeight + pSecond->m_dWeight;
    const int nStart = m_bHorizSplitting ? rcUnion.top : rcUnion.left;
    const int nExtent = m_bHorizSplitting ? rcUnion.Height() : rcUnion.Width();
    const int nSplitter = m_bHorizSplitting ? rcTracker.top : rcTracker.left;
    // A zero extent would make the division below divide by zero.
    if (nExtent <= 0)
        return;
    // Example: union 0..400, weights 1 and 1, and the bar's left edge dropped at 198: the first
    // weight becomes (198-0+2)/400*2 = 1.0 and the second 2-1.0 = 1.0.
    pFirst->m_dWeight = double(nSplitter - nStart + 2) / nExtent * dTotal;
    pSecond->m_dWeight = dTotal - pFirst->m_dWeight;
    m_pFrame->RecalcLayout(TRUE);
}

// ---- drags and moves -----------------------------------------------------------------------

int CXTPTabClientWnd::HitDropTarget(CXTPTabManagerItem* pItem, CPoint point, CWorkspace** ppTarget,
                                    CRect* pFeedback) const
{
    *ppTarget = nullptr;
    CRect rcClient;
    GetClientRect(&rcClient);
    // Outside the client rectangle nothing can be dropped.
    if (!rcClient.PtInRect(point))
        return dropNone;
    const BOOL bOne = GetGroupCount() == 1;
    for (CWorkspace* pGroup : m_arrGroups) {
        // A group whose only tab is the one being dragged cannot be split.
        const BOOL bSplittable = !(pItem->GetTabManager() == pGroup && pGroup->GetItemCount() < 2);
        const CRect& rc = pGroup->m_rcControl;
        CRect rcFeedback;
        int nMode = dropNone;
        // Each group is tested in order: its header row, then the band along its bottom edge, then
        // the band along its right edge. A horizontal split is offered only with one group or when
        // groups are already split that way, and a vertical split likewise.
        if (pGroup->m_rcHeaderRect.PtInRect(point)) {
            nMode = dropIntoGroup;
            rcFeedback = pGroup->m_rcClient;
        } else if ((bOne || m_bHorizSplitting) && bSplittable && rc.bottom - point.y > 0 && rc.bottom - point.y < kSplitZone &&
                   rc.left <= point.x && point.x < rc.right) {
            nMode = dropNewHorizontal;
            // Example: a group from 0,0 to 400,300 and a point at 200,285: 300-285 = 15 is under
            // kSplitZone, so the lower half, 150..300, becomes the feedback.
            rcFeedback = CRect(rc.left, rc.CenterPoint().y, rc.right, rc.bottom);
        } else if ((bOne || !m_bHorizSplitting) && bSplittable && rc.right - point.x > 0 && rc.right - point.x < kSplitZone &&
                   rc.top <= point.y && point.y < rc.bottom) {
            nMode = dropNewVertical;
            rcFeedback = CRect(rc.CenterPoint().x, rc.top, rc.right, rc.bottom);
        }
        if (nMode != dropNone) {
            *ppTarget = pGroup;
            if (pFeedback)
                *pFeedback = rcFeedback;
            return nMode;
        }
    }
    // A point inside the client but over no target gives dropPopup, which a release turns into the
    // workspace menu.
    return dropPopup;
}

void CXTPTabClientWnd::BeginDragFeedback()
{
    // Does nothing while a drag DC already exists.
    if (m_pDesktopDC)
        return;
    // What is still to be painted is painted now, so the feedback is not drawn over stale pixels.
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        ::DispatchMessageA(&msg);
    m_rcLastDrag.SetRectEmpty();
    m_szLastDrag = CSize(0, 0);
    const HWND hDesktop = ::GetDesktopWindow();
    // Locking desktop updates keeps other windows from painting over the rectangle;
    // DCX_LOCKWINDOWUPDATE is asked for only when the lock succeeded.
    m_bDesktopLocked = ::LockWindowUpdate(hDesktop);
    const HDC hDC = ::GetDCEx(hDesktop, nullptr, DCX_WINDOW | DCX_CACHE | (m_bDesktopLocked ? DCX_LOCKWINDOWUPDATE : 0));
    // Without a DC no feedback is drawn, and the lock is undone so the desktop does not stay
    // frozen.
    if (!hDC) {
        if (m_bDesktopLocked)
            ::LockWindowUpdate(nullptr);
        m_bDesktopLocked = FALSE;
        return;
    }
    m_pDesktopDC = new CDC;
    m_pDesktopDC->Attach(hDC);
}

void CXTPTabClientWnd::DrawDragFeedback(const CRect& rcScreen)
{
    // An unchanged rectangle is skipped.
    if (!m_pDesktopDC || rcScreen == m_rcLastDrag)
        return;
    const CSize szFrame = rcScreen.IsRectEmpty() ? CSize(0, 0)
                                                 : CSize(::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME));
    // DrawDragRect erases the last rectangle and draws the new one in one call; an empty rectangle
    // with a zero frame only erases.
    m_pDesktopDC->DrawDragRect(rcScreen, szFrame, m_rcLastDrag, m_szLastDrag);
    m_rcLastDrag = rcScreen;
    m_szLastDrag = szFrame;
}

void CXTPTabClientWnd::EndDragFeedback()
{
    if (!m_pDesktopDC)
        return;
    // Erases the last rectangle, then releases the DC and the desktop lock in the reverse of the
    // order they were taken.
    DrawDragFeedback(CRect());
    const HDC hDC = m_pDesktopDC->Detach();
    delete m_pDesktopDC;
    m_pDesktopDC = nullptr;
    ::ReleaseDC(::GetDesktopWindow(), hDC);
    if (m_bDesktopLocked)
        ::LockWindowUpdate(nullptr);
    m_bDesktopLocked = FALSE;
}

void CXTPTabClientWnd::MoveItem(CXTPTabManagerItem* pItem, CWorkspace* pTarget, int nDropMode)
{
    auto* pSource = pItem ? static_cast<CWorkspace*>(pItem->GetTabManager()) : nullptr;
    // Rejects items that belong to no group, targets not in the list, and modes outside
    // dropIntoGroup to dropNewVertical.
    if (!pSource || IndexOf(pTarget) < 0 || nDropMode < dropIntoGroup || nDropMode > dropNewVertical)
        return;
    m_bLockLayout = TRUE;
    m_bLockMouse = TRUE;
    // A split inserts the new group just after the target and halves the target's weight between
    // the two. Example: a weight of 2 becomes 1 and 1.
    if (nDropMode != dropIntoGroup) {
        CWorkspace* pNew = CreateGroup(IndexOf(pTarget) + 1);
        pTarget->m_dWeight /= 2;
        pNew->m_dWeight = pTarget->m_dWeight;
        // One direction holds for every group; HitDropTarget and IsGroupCommandEnabled offer the
        // other only while a single group exists.
        m_bHorizSplitting = nDropMode == dropNewHorizontal;
        pTarget = pNew;
    }
    // The stored colour is saved before the item leaves its group and set again after the insert.
    const COLORREF clr = pItem->GetStoredColor();
    pItem->InternalAddRef();
    pSource->DeleteItem(pItem->GetIndex());
    pTarget->InsertItem(pTarget->GetItemCount(), pItem);
    pItem->SetColor(clr);
    pTarget->SetSelectedItem(pItem);
    m_bLockLayout = FALSE;
    m_bLockMouse = FALSE;
    m_bLayoutPending = TRUE;
    // UpdateContents then removes the source group if it is now empty and runs the pending layout.
    UpdateContents();
}

void CXTPTabClientWnd::ShowWorkspacePopup(CPoint ptScreen)
{
    if (!m_pCommandBars)
        return;
    // The menu holds the workspace actions list and a Cancel button after a separator; it is
    // tracked at the release point and then released.
    CXTPPopupBar* pPopup = CXTPPopupBar::CreatePopupBar(m_pCommandBars);
    pPopup->GetControls()->AddControl(new CXTPControlWorkspaceActions(), XTP_ID_WORKSPACE_ACTIONS);
    CXTPControl* pCancel = pPopup->GetControls()->Add(xtpControlButton, kCancel);
    pCancel->SetBeginGroup(TRUE);
    pCancel->SetFlags(pCancel->GetFlags() | 8);
    CXTPCommandBars::TrackPopupBar(pPopup, 0, ptScreen.x, ptScreen.y, m_pFrame);
    pPopup->InternalRelease();
}

// ---- group commands ------------------------------------------------------------------------

BOOL CXTPTabClientWnd::IsGroupCommandEnabled(UINT nID, CXTPTabManagerItem** ppItem) const
{
    if (ppItem)
        *ppItem = nullptr;
    // Only group mode with an active MDI child that has a tab enables anything; ppItem then
    // receives that child's tab.
    CWnd* pActive = m_bGroupMode && m_pFrame ? m_pFrame->MDIGetActive() : nullptr;
    if (!pActive)
        return FALSE;
    CXTPTabManagerItem* pItem = nullptr;
    CWorkspace* pGroup = FindGroupOf(pActive->m_hWnd, &pItem);
    if (!pGroup)
        return FALSE;
    if (ppItem)
        *ppItem = pItem;
    const int nIndex = IndexOf(pGroup);
    const BOOL bOne = GetGroupCount() == 1;
    // Example: with three groups and the active tab in group 0, previous is disabled and next
    // enabled; a new group also needs at least two tabs in the source group.
    switch (nID) {
    case kMoveToPrevious:
        return nIndex > 0;
    case kMoveToNext:
        return nIndex < GetGroupCount() - 1;
    case kNewHorizontal:
        return (bOne || m_bHorizSplitting) && pGroup->GetItemCount() > 1;
    case kNewVertical:
        return (bOne || !m_bHorizSplitting) && pGroup->GetItemCount() > 1;
    default:
        // Other ids in the range are enabled whenever the active child has a tab.
        return TRUE;
    }
}

BOOL CXTPTabClientWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Ids from kMoveToPrevious to kNewVertical are handled here as group commands; all others go
    // to the base class.
    if (nID < kMoveToPrevious || nID > kNewVertical)
        return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    if (nCode == CN_UPDATE_COMMAND_UI) {
        if (auto* pCmdUI = static_cast<CCmdUI*>(pExtra))
            pCmdUI->Enable(IsGroupCommandEnabled(nID));
        return TRUE;
    }
    if (nCode != CN_COMMAND)
        return FALSE;
    // With pHandlerInfo set, the caller only asks whether a handler exists, and TRUE answers yes
    // without running the command.
    if (!pHandlerInfo)
        RunGroupCommand(nID);
    return TRUE;
}

BOOL CXTPTabClientWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    // The same id range as OnCmdMsg, for commands that arrive as WM_COMMAND.
    if (nID < kMoveToPrevious || nID > kNewVertical)
        return CWnd::OnCommand(wParam, lParam);
    RunGroupCommand(nID);
    return TRUE;
}

void CXTPTabClientWnd::RunGroupCommand(UINT nID)
{
    CXTPTabManagerItem* pItem = nullptr;
    // Reuses the enable test, so a command that arrives while disabled does nothing.
    if (!IsGroupCommandEnabled(nID, &pItem) || !pItem)
        return;
    // Previous and next move the tab into the neighbouring group; the new-group commands split the
    // tab's own group.
    const int nIndex = IndexOf(static_cast<CWorkspace*>(pItem->GetTabManager()));
    switch (nID) {
    case kMoveToPrevious:
        MoveItem(pItem, GetGroup(nIndex - 1), dropIntoGroup);
        break;
    case kMoveToNext:
        MoveItem(pItem, GetGroup(nIndex + 1), dropIntoGroup);
        break;
    case kNewHorizontal:
        MoveItem(pItem, GetGroup(nIndex), dropNewHorizontal);
        break;
    default:
        MoveItem(pItem, GetGroup(nIndex), dropNewVertical);
        break;
    }
}

// ---- messages of the MDI client ------------------------------------------------------------

LRESULT CXTPTabClientWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        // The registration goes with the window: once the window is gone it can no longer be
        // revoked, and the system would keep the drop target after this object is deleted.
        m_pDropTarget->Revoke();
        break;
    case kMsgMDIClientRecalcLayout:
        // A nonzero wParam asks for a frame recalculation as well.
        Refresh(wParam != 0);
        return 0;
    case kMsgMDIClientIsGroupCommandEnabled:
        return IsGroupCommandEnabled(static_cast<UINT>(wParam));
    case WM_MDIACTIVATE:
    case WM_MDIDESTROY: {
        // The MDI client acts first, then the tabs follow the new active or destroyed child.
        const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        UpdateContents();
        return lResult;
    }
    case WM_MDICREATE: {
        const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        const HWND hChild = reinterpret_cast<HWND>(lResult);
        // Only in group mode are the caption, sizing frame, boxes and client edge taken off the
        // new child.
        if (m_bGroupMode && ::IsWindow(hChild)) {
            // The tab row stands in for the child's caption and frame.
            ::SetWindowLongA(hChild, GWL_STYLE,
                             ::GetWindowLongA(hChild, GWL_STYLE) & ~(WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
            ::SetWindowLongA(hChild, GWL_EXSTYLE, ::GetWindowLongA(hChild, GWL_EXSTYLE) & ~WS_EX_CLIENTEDGE);
            ::SetWindowPos(hChild, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
        UpdateContents();
        return lResult;
    }
    case WM_MDICASCADE:
    case WM_MDITILE:
    case WM_MDIICONARRANGE: {
        const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        // The groups place the children; an arrangement of the MDI client (the window list's
        // Minimize, Cascade and Tile) would leave them off their pages until the next layout.
        if (m_bGroupMode && !m_arrGroups.empty() && m_bShowTabs)
            Reposition();
        return lResult;
    }
    case WM_SIZE: {
        const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        // The flag stays set even if UpdateContents returns early, so the next pass that gets
        // through lays out the frame.
        m_bLayoutPending = TRUE;
        UpdateContents();
        return lResult;
    }
    case kIdleUpdateCmdUI:
        // Ends the press locks set by the mouse handlers, then picks up tab changes that were held
        // back while they were set.
        if (m_bButtonPressed) {
            m_bButtonPressed = FALSE;
            m_bLockMouse = FALSE;
        }
        UpdateContents();
        return 0;
    case WM_SYSCOLORCHANGE: {
        const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        // The paint manager measures the new colours, then the frame is laid out again.
        m_pPaintManager->RefreshMetrics();
        Refresh(TRUE);
        return lResult;
    }
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_NCCALCSIZE:
        // The tab groups lay out the children: no edge, no scroll bars, only the room the
        // appearance keeps around the groups.
        if (m_bGroupMode) {
            auto* pRect = reinterpret_cast<LPRECT>(lParam);
            const CRect rcMargin = GetNcMargin();
            // The margin is added as given; its right and bottom are negative, so they move
            // inward.
            pRect->left += rcMargin.left;
            pRect->top += rcMargin.top;
            pRect->right += rcMargin.right;
            pRect->bottom += rcMargin.bottom;
            return 0;
        }
        break;
    case WM_NCPAINT:
        if (m_bGroupMode) {
            OnNcPaint();
            return 0;
        }
        break;
    case WM_NCACTIVATE:
        // In group mode this returns TRUE without the default handling, whose nonclient painting
        // would draw over the margin.
        if (m_bGroupMode)
            return TRUE;
        break;
    case WM_ERASEBKGND:
        // Painting fills the background itself, unless the system's MDI painting does it.
        if (m_bGroupMode || !m_pCommandBars || m_bThemedBackground)
            return TRUE;
        break;
    case WM_SETCURSOR:
        // Over a splitter the split cursor is set and TRUE stops the default cursor; elsewhere
        // default handling applies.
        if (m_bGroupMode && LOWORD(lParam) == HTCLIENT) {
            CPoint pt;
            ::GetCursorPos(&pt);
            ScreenToClient(&pt);
            for (CWorkspace* pGroup : m_arrGroups)
                if (pGroup->m_rcSplitter.PtInRect(pt)) {
                    ::SetCursor(m_bHorizSplitting ? m_hCursorHorizSplit : m_hCursorVertSplit);
                    return TRUE;
                }
        }
        break;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
        if (m_bGroupMode) {
            const CPoint pt = message == WM_MOUSELEAVE ? CPoint(-1, -1)
                                                         : CPoint(static_cast<short>(LOWORD(lParam)),
                                                                  static_cast<short>(HIWORD(lParam)));
            // Every group gets the move, so a group the mouse has left clears its hover state.
            for (CWorkspace* pGroup : m_arrGroups)
                pGroup->OnMouseMove(m_hWnd, pt);
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A press that OnMouseDown handles is not passed on; otherwise the MDI client gets it.
        if (m_bGroupMode &&
            OnMouseDown(message, CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)))))
            return 0;
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
