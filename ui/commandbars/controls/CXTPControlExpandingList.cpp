// The menu placeholders: taking back the previous run, and each kind's run of buttons.
#include "CArchive.h"
#include "CXTPControlExpandingList.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "CMDIFrameWnd.h"
#include "CRecentFileList.h"
#include "CWinApp.h"
#include "CXTPCommandBar.h"
#include "CXTPCommandBars.h"
#include "CXTPControlToolBarVisible.h"
#include "CXTPControls.h"
#include "CXTPResourceManager.h"
#include "ResourceIds.h"

IMPLEMENT_DYNAMIC(CXTPControlExpandingList, CXTPControlButton)
IMPLEMENT_SERIAL(CXTPControlWindowList, CXTPControlExpandingList, VERSIONABLE_SCHEMA | 0x11)
IMPLEMENT_SERIAL(CXTPControlToolbars, CXTPControlExpandingList, VERSIONABLE_SCHEMA | 0x11)
IMPLEMENT_SERIAL(CXTPControlOleItems, CXTPControlExpandingList, VERSIONABLE_SCHEMA | 0x11)
IMPLEMENT_SERIAL(CXTPControlRecentFileList, CXTPControlExpandingList, VERSIONABLE_SCHEMA | 0x11)
IMPLEMENT_SERIAL(CXTPControlWorkspaceActions, CXTPControlExpandingList, VERSIONABLE_SCHEMA | 0x11)

namespace {

const int kMaxWindows = 9;
const UINT kFirstRecentFile = ID_FILE_MRU_FILE1;
const UINT kLastRecentFile = ID_FILE_MRU_LAST;  // the sixteenth
const UINT kMoveToPreviousGroup = XTP_ID_TABGROUP_MOVE_PREVIOUS;
const UINT kMoveToNextGroup = XTP_ID_TABGROUP_MOVE_NEXT;
const UINT kNewHorizontalGroup = XTP_ID_TABGROUP_NEW_HORIZONTAL;
const UINT kNewVerticalGroup = XTP_ID_TABGROUP_NEW_VERTICAL;

// Shared by every window list; SetFirstChildId sets it and Expand changes it when the active child
// shows another numbering.
UINT g_nFirstChildId = AFX_IDM_FIRST_MDICHILD;

CMDIFrameWnd* MDIFrameOf(const CXTPControl* pControl)
{
    CXTPCommandBar* pBar = pControl->GetParent();
    CXTPCommandBars* pCommandBars = pBar ? pBar->GetCommandBars() : nullptr;
    // A control not yet in a bar reaches the command bars through its controls collection.
    if (!pCommandBars && pControl->GetControls())
        pCommandBars = pControl->GetControls()->GetCommandBars();
    auto* pFrame = pCommandBars ? dynamic_cast<CMDIFrameWnd*>(pCommandBars->GetSite()) : nullptr;
    // A frame that is not MDI, or has no MDI client window, gives null.
    return pFrame && pFrame->m_hWndMDIClient ? pFrame : nullptr;
}

}  // namespace

CString CXTPControlExpandingList::FormatPrompt(UINT nIDFormat, const CString& strName)
{
    CString strFormat, strPrompt;
    XTPResourceManager()->LoadString(&strFormat, nIDFormat);
    // The loaded string is the format, with the name as its one argument.
    strPrompt.Format(strFormat, static_cast<const char*>(strName));
    return strPrompt;
}

void CXTPControlExpandingList::OnLayoutMode(DWORD /*dwMode*/)
{
    // Items are made only in a popup that has a controls collection; anywhere else nothing
    // changes.
    if (!m_pParent || m_pParent->GetType() != xtpBarTypePopup || !m_pControls)
        return;
    // The previous run is removed first, so each layout starts from the placeholder alone.
    RemoveItems();
    // In customize mode no items are made and the placeholder itself is shown.
    if (IsCustomizeMode()) {
        SetHideFlags(0);
        return;
    }
    const int nInserted = Expand();
    // The placeholder hides itself while it has items, and also when it has none if HidesWhenEmpty
    // says so; otherwise it shows itself.
    if (nInserted > 0 || HidesWhenEmpty())
        SetHideFlags(m_dwHideFlags | xtpHideGeneric);
    else
        SetHideFlags(m_dwHideFlags & ~static_cast<DWORD>(xtpHideGeneric));
    // The separator before the hidden placeholder stays before its items.
    if (nInserted > 0 && GetBeginGroup())
        m_pControls->GetAt(PlaceAfter())->SetBeginGroup(TRUE);
}

int CXTPControlExpandingList::PlaceAfter() const
{
    // The index just after this control, or the end when it is not in the collection: a
    // placeholder at index 3 gives 4.
    for (int i = 0; i < m_pControls->GetCount(); i++) {
        if (m_pControls->GetAt(i) == this)
            return i + 1;
    }
    return m_pControls->GetCount();
}

void CXTPControlExpandingList::RemoveItems()
{
    // Removes the controls after the placeholder one at a time while each is temporary and one of
    // this kind's own; the first other control ends the run, so ordinary items after it stay.
    for (;;) {
        const int nNext = PlaceAfter();
        CXTPControl* pNext = nNext < m_pControls->GetCount() ? m_pControls->GetAt(nNext) : nullptr;
        if (!pNext || !pNext->IsTemporary() || !IsOwnItem(pNext))
            return;
        m_pControls->Remove(pNext);
    }
}

CXTPControl* CXTPControlExpandingList::InsertItem(int nId, const CString& strCaption, int& nPlace, CXTPControl* pItem)
{
    if (!pItem)
        pItem = new CXTPControlButton;
    // nPlace advances on each insert, so successive items keep the order they were made in.
    pItem = m_pControls->AddControl(pItem, nId, "", nPlace++, TRUE);
    pItem->SetCaption(strCaption);
    pItem->SetFlags(pItem->GetFlags() | xtpFlagManualUpdate);
    return pItem;
}

UINT CXTPControlWindowList::GetFirstChildId()
{
    return g_nFirstChildId;
}

void CXTPControlWindowList::SetFirstChildId(UINT nId)
{
    g_nFirstChildId = nId;
}

BOOL CXTPControlWindowList::IsOwnItem(const CXTPControl* pControl) const
{
    // Any id at or above the first child id counts as a window item.
    return static_cast<UINT>(pControl->GetID()) >= g_nFirstChildId;
}

int CXTPControlWindowList::Expand()
{
    CMDIFrameWnd* pFrame = MDIFrameOf(this);
    if (!pFrame)
        return 0;
    const HWND hClient = pFrame->m_hWndMDIClient;
    // WM_MDIGETACTIVE returns the active child, or null when there is none.
    const HWND hActive = reinterpret_cast<HWND>(::SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0));
    // The client numbers its children from the id it was made with: find which numbering is in use.
    if (hActive) {
        const UINT nActiveId = static_cast<UINT>(::GetDlgCtrlID(hActive));
        // An active id inside one of these ranges sets the first id to that range's start; an id
        // outside all three leaves it as it is.
        if (nActiveId >= 32768 && nActiveId <= 32782)
            g_nFirstChildId = 32768;
        else if (nActiveId >= 1 && nActiveId <= 14)
            g_nFirstChildId = 1;
        else if (nActiveId >= 0xFF00 && nActiveId <= 0xFF0E)
            g_nFirstChildId = AFX_IDM_FIRST_MDICHILD;  // back, after a frame of another numbering
    }
    // The children as they are now, in the order of their ids. A closed child leaves a gap in
    // the ids where the client does not number its children anew (Wine), so the ids are not
    // walked until the first one missing.
    std::vector<std::pair<UINT, HWND>> arrChildren;
    for (HWND hChild = ::GetWindow(hClient, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        const UINT nId = static_cast<UINT>(::GetDlgCtrlID(hChild));
        // Only visible MDI children with an id at or above the first id are listed; hidden
        // children and other windows are skipped.
        if (nId >= g_nFirstChildId && (::GetWindowLongA(hChild, GWL_EXSTYLE) & WS_EX_MDICHILD) &&
            ::IsWindowVisible(hChild))
            arrChildren.emplace_back(nId, hChild);
    }
    // Sorted by id so the numbers follow the ids: children with ids first+2 and first come out as
    // first, then first+2, numbered &1 and &2.
    std::sort(arrChildren.begin(), arrChildren.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    CString strDescription;
    XTPResourceManager()->LoadString(&strDescription, IDS_WINDOW_LIST_ITEM);
    int nPlace = PlaceAfter();
    int nCount = 0;
    for (const auto& [nId, hChild] : arrChildren) {
        // At most kMaxWindows items; further children are left out.
        if (nCount == kMaxWindows)
            break;
        // Titles are cut at 255 characters, and the zeroed buffer keeps the text terminated.
        char szTitle[257] = {};
        ::GetWindowTextA(hChild, szTitle, 256);
        CString strCaption;
        // A title's '&' (a file "R&D.d") is shown as itself, not as the item's letter.
        strCaption.Format("&%i ", nCount + 1);
        strCaption += CXTPControlRecentFileList::EscapeAmpersands(szTitle);
        CXTPControl* pItem = InsertItem(static_cast<int>(nId), strCaption, nPlace);
        // Only the active child is checked.
        pItem->SetChecked(hChild == hActive);
        pItem->SetDescription(strDescription);
        nCount++;
    }
    return nCount;
}

BOOL CXTPControlToolbars::IsOwnItem(const CXTPControl* pControl) const
{
    // Told apart by parameter, since every toolbar item carries the placeholder's own id.
    return pControl->GetParameter() == XTP_TOOLBAR_ITEM_PARAMETER;
}

int CXTPControlToolbars::Expand()
{
    // OnLayoutMode only calls Expand with a parent, so m_pParent is set here.
    CXTPCommandBars* pCommandBars = m_pParent->GetCommandBars();
    if (!pCommandBars)
        return 0;
    int nPlace = PlaceAfter();
    int nCount = 0;
    for (int i = 0; i < pCommandBars->GetCount(); i++) {
        CXTPCommandBar* pBar = pCommandBars->GetAt(i);
        // Only normal bars that are closeable, have a title and are present in the context menu
        // are listed.
        if (pBar->GetType() != xtpBarTypeNormal || !pBar->IsContextMenuPresent() || !pBar->IsCloseable() ||
            pBar->GetTitle().IsEmpty())
            continue;
        CXTPControl* pItem = InsertItem(GetID(), pBar->GetTitle(), nPlace, new CXTPControlToolBarVisible);
        pItem->SetDescription(FormatPrompt(IDS_PROMPT_TOOLBAR, pBar->GetTitle()));
        pItem->SetParameter(XTP_TOOLBAR_ITEM_PARAMETER);
        // The tag is the bar's index in the command bars at the time of this run.
        pItem->SetTag(static_cast<DWORD_PTR>(i));
        pItem->SetChecked(pBar->IsVisible());
        nCount++;
    }
    return nCount;
}

CString CXTPControlRecentFileList::EscapeAmpersands(const CString& strName)
{
    CString strResult;
    const char* psz = strName;
    for (int i = 0; psz[i]; i++) {
        // A double-byte character is copied as a pair, so a trail byte equal to '&' is not
        // doubled; a lead byte at the very end is copied as an ordinary byte.
        if (::IsDBCSLeadByte(static_cast<BYTE>(psz[i])) && psz[i + 1]) {
            strResult += psz[i];
            strResult += psz[++i];
            continue;
        }
        // Each '&' is doubled: "a&b" becomes "a&&b".
        if (psz[i] == '&')
            strResult += '&';
        strResult += psz[i];
    }
    return strResult;
}

CRecentFileList* CXTPControlRecentFileList::GetRecentList() const
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->m_pRecentFileList : nullptr;
}

UINT CXTPControlRecentFileList::GetFirstItemId() const
{
    return kFirstRecentFile;
}

UINT CXTPControlRecentFileList::GetLastItemId() const
{
    return kLastRecentFile;
}

UINT CXTPControlRecentFileList::GetItemPromptId() const
{
    return IDS_PROMPT_RECENT_FILE;
}

BOOL CXTPControlRecentFileList::IsOwnItem(const CXTPControl* pControl) const
{
    const UINT nId = static_cast<UINT>(pControl->GetID());
    return nId >= GetFirstItemId() && nId <= GetLastItemId();
}

int CXTPControlRecentFileList::Expand()
{
    CRecentFileList* pList = GetRecentList();
    // An empty list, or one whose first entry is empty, gives no items.
    if (!pList || pList->GetSize() == 0 || (*pList)[0].IsEmpty())
        return 0;
    char szDir[MAX_PATH + 2] = {};
    DWORD nDir = ::GetCurrentDirectoryA(MAX_PATH, szDir);
    // A failed call, or a path that does not fit (the call then returns the size it needs), leaves
    // no directory; otherwise a trailing backslash is added, so GetDisplayName can shorten names
    // inside the current directory.
    if (nDir == 0 || nDir >= MAX_PATH)
        nDir = 0;
    else if (szDir[nDir - 1] != '\\')
        szDir[nDir++] = '\\';
    szDir[nDir] = 0;

    int nPlace = PlaceAfter();
    // At most one item per id in the range: a 20-entry list with a 16-id range gives 16 items.
    const int nMax = std::min<int>(pList->GetSize(), static_cast<int>(GetLastItemId() - GetFirstItemId() + 1));
    int nCount = 0;
    for (int i = 0; i < nMax; i++) {
        CString strName;
        // The first entry GetDisplayName cannot give ends the run.
        if (!pList->GetDisplayName(strName, i, szDir, static_cast<int>(nDir)))
            break;
        CString strCaption;
        // The number is (m_nStart + i + 1) % 10: with m_nStart 0 the items read &1 to &9 and the
        // tenth reads &0.
        strCaption.Format("&%d ", static_cast<int>((pList->m_nStart + static_cast<UINT>(i) + 1) % 10));
        strCaption += EscapeAmpersands(strName);
        // Ids run on from the first id, one per entry.
        CXTPControl* pItem = InsertItem(static_cast<int>(GetFirstItemId()) + i, strCaption, nPlace);
        // The caption shows the display name, the prompt the full stored path.
        pItem->SetDescription(FormatPrompt(GetItemPromptId(), (*pList)[i]));
        nCount++;
    }
    return nCount;
}

BOOL CXTPControlWorkspaceActions::IsOwnItem(const CXTPControl* pControl) const
{
    const UINT nId = static_cast<UINT>(pControl->GetID());
    return nId >= kMoveToPreviousGroup && nId <= kNewVerticalGroup;
}

int CXTPControlWorkspaceActions::Expand()
{
    CMDIFrameWnd* pFrame = MDIFrameOf(this);
    // Only a tab window answers: over a plain MDI client the list stays empty.
    const HWND hClient = pFrame ? pFrame->m_hWndMDIClient : nullptr;
    // A client window without a permanent CWnd object gives no items.
    if (!hClient || !CWnd::FromHandlePermanent(hClient))
        return 0;
    const UINT ids[] = {kNewHorizontalGroup, kNewVerticalGroup, kMoveToPreviousGroup, kMoveToNextGroup};
    int nPlace = PlaceAfter();
    int nCount = 0;
    for (UINT nId : ids) {
        // Each command is offered only when the client answers nonzero for its id; the four are
        // asked in this order.
        if (!::SendMessageA(hClient, kMsgMDIClientIsGroupCommandEnabled, nId, 0))
            continue;
        CString strText;
        XTPResourceManager()->LoadString(&strText, nId);
        const int nNewLine = strText.Find('\n');
        // Resource strings are split at the first newline and the part after it is the caption:
        // "Make a new group\nNew Group" gives "New Group"; a string with no newline is used whole.
        InsertItem(static_cast<int>(nId), nNewLine >= 0 ? strText.Mid(nNewLine + 1) : strText, nPlace);
        nCount++;
    }
    return nCount;
}
