// The class view pane: its tree of the symbol model, the toolbar above it, and opening a
// declaration from the tree.
#include "CClassViewPane.h"

#include <algorithm>
#include <string>
#include <vector>

#include "CDC.h"
#include "CGdiObject.h"
#include "CMenu.h"
#include "CScintillaDoc.h"
#include "CScintillaView.h"
#include "CString.h"
#include "CTavrelinView.h"
#include "CWinApp.h"
#include "CXTPCommandBars.h"
#include "ClassViewGroups.h"
#include "IdeServices.h"
#include "LoadText.h"
#include "ResourceIds.h"
#include "zCTypedInfo.h"

namespace {

// Adds the item at the end of hParent's children. The record goes into the item's lParam only when
// one is given, so a root item carries no record and RecordAt gives null for it. bChildren claims
// one child, so the tree draws an expand button before any child is in, and opening that button is
// what calls FillChildren.
HTREEITEM InsertTreeItem(CTreeCtrl& tree, HTREEITEM hParent, const char* text, int image, const zCTypedHead* record,
                         BOOL bChildren = FALSE)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = hParent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    // The tree copies the text when the item is inserted, so a temporary string such as the
    // caller's reused std::string is enough; the cast only meets the non-const field of the
    // structure.
    insert.item.pszText = const_cast<char*>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = image;
    if (record) {
        insert.item.mask |= TVIF_PARAM;
        insert.item.lParam = reinterpret_cast<LPARAM>(record);
    }
    if (bChildren) {
        insert.item.mask |= TVIF_CHILDREN;
        insert.item.cChildren = 1;
    }
    return tree.InsertItem(&insert);
}

// A record's file as a path: internal functions name theirs in full; script files are
// source-list entries of the project folder, whatever the current directory is.
CString DeclarationPath(const zCTypedHead& record)
{
    CString path = record.file.c_str();
    // A drive path ("C:\x.d") or a UNC path ("\\host\x.d") counts as full. A path of one character
    // never does.
    const bool absolute = path.GetLength() > 1 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'));
    if (path.IsEmpty() || absolute)
        return path;
    // Without the host or a project folder, the relative path is returned as it is and resolves
    // against the current directory.
    zCIdeServices* host = zGetIdeServices();
    CString folder = host ? CString(host->GetProjectFolder().c_str()) : CString();
    if (folder.IsEmpty())
        return path;
    // Example: folder "D:\proj" and path "\Scripts\a.d" give "D:\proj\Scripts\a.d"; folder
    // "D:\proj\" and path "a.d" give "D:\proj\a.d". The leading backslash is dropped so there is
    // never a doubled separator.
    if (folder[folder.GetLength() - 1] != '\\')
        folder += '\\';
    return folder + (path[0] == '\\' ? path.Mid(1) : path);
}

}  // namespace

BEGIN_MESSAGE_MAP(CClassViewPane, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_NOTIFY(NM_RCLICK, IDC_CLASSVIEW_TREE, OnTreeRightClick)
    ON_NOTIFY(TVN_ITEMEXPANDINGA, IDC_CLASSVIEW_TREE, OnTreeItemExpanding)
    ON_COMMAND(ID_CLASSVIEW_GO_TO_DECLARATION, OnGoToDeclaration)
END_MESSAGE_MAP()

BEGIN_SPECIALIZED_MESSAGE_MAP(CDockPaneWnd<CTreeClass>, CTreeClass)
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

template <>
void CDockPaneWnd<CTreeClass>::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The tree's parent is the pane; the cast gives null for any other parent, and then nothing is
    // opened. TRUE also counts a click on the item's state icon.
    auto* pPane = dynamic_cast<CClassViewPane*>(GetParent());
    const zCTypedHead* pRecord = pPane ? pPane->RecordAt(point, TRUE) : nullptr;
    // Expanding and collapsing stay the tree's; first, so the opened view keeps the focus.
    Default();
    if (pRecord)
        pPane->OpenDeclaration(pRecord);
    (void)nFlags;
}

// A request for an item's first child (TVGN_CHILD with a non-null item) fills that item first, so
// any walk of the tree sees the children of items never expanded. m_pPane stays null until the
// pane's constructor sets it.
BOOL CTreeClass::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == TVM_GETNEXTITEM && wParam == TVGN_CHILD && lParam && m_pPane)
        m_pPane->FillChildren(reinterpret_cast<HTREEITEM>(lParam));
    return CXTTreeCtrl::OnWndMsg(message, wParam, lParam, pResult);
}

CClassViewPane::CClassViewPane()
{
    // Links the tree back to the pane so that its OnWndMsg can fill children on demand.
    m_wndTree.SetPane(this);
}

CClassViewPane::~CClassViewPane() = default;

int CClassViewPane::OnCreate(LPCREATESTRUCTA lpcs)
{
    // The window finishes its own creation before the toolbar and tree are made as its children.
    Default();
    (void)lpcs;
    m_wndToolBar.CreateToolBar(WS_CHILD | WS_VISIBLE, this, ID_CLASSVIEW_TOOLBAR);
    // The check keeps a second OnCreate from making a second tree.
    if (!m_wndTree.GetSafeHwnd()) {
        const DWORD dwStyle =
            WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
        if (m_wndTree.CreateEx(WS_EX_STATICEDGE, WC_TREEVIEWA, "", dwStyle, CRect(0, 0, 0, 0), this,
                               IDC_CLASSVIEW_TREE))
            CreateImages();
    }
    return 0;
}

void CClassViewPane::CreateImages()
{
    CBitmap bitmap;
    // The bitmap is selected into a memory DC only long enough to read its corner pixel, and it is
    // deselected before the image list takes it.
    if (!bitmap.LoadBitmap(IDB_CLASSVIEW_IMAGES))
        return;
    // The picture's top-left pixel is its transparent colour.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    const COLORREF clrMask = dc.GetPixel(0, 0);
    dc.SelectObject(pOld);
    // Images are 16 by 16, so Add cuts the bitmap into 16-pixel cells from the left; image numbers
    // such as kClassViewRootImage count those cells.
    if (!m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 1))
        return;
    m_images.Add(&bitmap, clrMask);
    m_wndTree.SetImageList(&m_images, TVSIL_NORMAL);
}

void CClassViewPane::OnSize(UINT nType, int cx, int cy)
{
    (void)nType;
    int nTop = 0;
    if (m_wndToolBar.GetSafeHwnd()) {
        // The toolbar takes the height it needs at the pane's width, and the tree gets the rest.
        // Example: cy 20 and a toolbar 26 high give the tree a height of 0, not -6.
        nTop = m_wndToolBar.CalcDockingLayout(cx, LM_HORZ | LM_HORZDOCK | LM_COMMIT).cy;
        m_wndToolBar.MoveWindow(0, 0, cx, nTop);
        m_wndToolBar.Invalidate(FALSE);
    }
    if (m_wndTree.GetSafeHwnd()) {
        m_wndTree.MoveWindow(0, nTop, cx, std::max(cy - nTop, 0));
        m_wndTree.Invalidate(FALSE);
    }
}

void CClassViewPane::OnSetFocus(CWnd* pOldWnd)
{
    (void)pOldWnd;
    if (m_wndTree.GetSafeHwnd())
        m_wndTree.SetFocus();
}

void CClassViewPane::FillTree()
{
    if (!m_wndTree.GetSafeHwnd())
        return;
    // Redraw stays off while items are deleted and inserted. Turning it back on does not repaint,
    // so the RedrawWindow below forces the repaint.
    m_wndTree.SendMessage(WM_SETREDRAW, FALSE);
    // Wine's control searches its list of items for every item it deletes, so emptying takes time
    // in the square of what the tree holds: all the records of 40,000 units of script took 34 s.
    // The tree holds only what was opened (or walked) since the last fill.
    m_pending.clear();
    // m_pending is cleared first because its keys are handles of the items deleted here; a stale
    // handle must not later match a new item.
    m_wndTree.DeleteAllItems();
    // Stamping the generation with the build lets FillChildren and RecordAt refuse records of a
    // model that has since changed.
    m_nGeneration = g_typedInfo.GetGeneration();
    // Pending roots hold the addresses of elements of m_groups, so m_groups must not change size
    // while they are pending. It is replaced only here, after m_pending was emptied.
    m_groups = BuildClassViewGroups(g_typedInfo);
    m_roots.clear();
    for (const ClassViewGroup& group : m_groups) {
        // m_roots keeps a failed (null) root too, so its indices stay in step with m_groups for
        // UpdateTexts.
        const HTREEITEM hRoot =
            InsertTreeItem(m_wndTree, TVI_ROOT, LoadText(group.textId), kClassViewRootImage, nullptr, TRUE);
        m_roots.push_back(hRoot);
        if (hRoot)
            m_pending[hRoot] = {&group, nullptr};
    }
    m_wndTree.SendMessage(WM_SETREDRAW, TRUE);
    m_wndTree.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CClassViewPane::UpdateTexts()
{
    if (!m_wndTree.GetSafeHwnd())
        return;
    // Walks both vectors in step and stops at the shorter one.
    for (std::size_t i = 0; i < m_roots.size() && i < m_groups.size(); ++i) {
        if (m_roots[i])
            m_wndTree.SetItemText(m_roots[i], LoadText(m_groups[i].textId));
    }
}

void CClassViewPane::FillChildren(HTREEITEM hItem)
{
    const auto found = m_pending.find(hItem);
    // An item that is not pending has been filled already or is a leaf. A changed generation means
    // the group and class pointers may refer to records that are gone.
    if (found == m_pending.end() || m_nGeneration != g_typedInfo.GetGeneration())
        return;
    // The entry is copied before it is erased because erasing frees it. Erasing before inserting
    // means each item is filled at most once.
    const PendingChildren pending = found->second;
    m_pending.erase(found);
    std::string text;
    // Members are leaves: they get the member image and no expand button.
    if (pending.pClass) {
        for (const auto& pMember : pending.pClass->members) {
            ClassViewItemText(*pMember, text);
            InsertTreeItem(m_wndTree, hItem, text.c_str(), kClassViewMemberImage, pMember.get());
        }
        return;
    }
    const ClassViewGroup& group = *pending.pGroup;
    // Only the classes' root holds classes: a cast of every record was a search of its type.
    const bool classRoot = group.textId == IDS_CLASS_VIEW_CLASSES;
    for (const zCTypedHead* pRecord : group.items) {
        // Only class records get an expand button, and a pending entry of their own for their
        // members.
        const auto* pClass = classRoot ? dynamic_cast<const zCTypedClass*>(pRecord) : nullptr;
        ClassViewItemText(*pRecord, text);
        const HTREEITEM hChild =
            InsertTreeItem(m_wndTree, hItem, text.c_str(), group.image, pRecord, pClass != nullptr);
        // A child that failed to insert gets no pending entry.
        if (hChild && pClass)
            m_pending[hChild] = {nullptr, pClass};
    }
}

void CClassViewPane::OnTreeItemExpanding(NMHDR* pNotify, LRESULT* pResult)
{
    // The children are put in before the tree opens the item, and a result of 0 lets the expansion
    // go on.
    FillChildren(reinterpret_cast<NMTREEVIEWA*>(pNotify)->itemNew.hItem);
    *pResult = 0;
}

const zCTypedHead* CClassViewPane::RecordAt(CPoint ptTree, BOOL bStateIcon) const
{
    UINT nFlags = 0;
    // The default points are the icon and the label; a point on the indent, the button or past the
    // label gives null.
    const HTREEITEM hItem = m_wndTree.HitTest(ptTree, &nFlags);
    UINT nOn = TVHT_ONITEMICON | TVHT_ONITEMLABEL;
    if (bStateIcon)
        nOn |= TVHT_ONITEMSTATEICON;
    // After a model change the items' lParams may point at freed records, so they are not read.
    if (!hItem || !(nFlags & nOn) || m_nGeneration != g_typedInfo.GetGeneration())
        return nullptr;
    return reinterpret_cast<const zCTypedHead*>(m_wndTree.GetItemData(hItem));
}

BOOL CClassViewPane::OpenDeclaration(const zCTypedHead* pRecord)
{
    if (!pRecord)
        return FALSE;
    // The record's own file name, not the resolved path, appears in the message below.
    const CString path = DeclarationPath(*pRecord);
    CWinApp* pApp = AfxGetApp();
    // A missing file gets our message alone, not the document's failed-open one too.
    const bool exists = !path.IsEmpty() && ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
    // Without an application object or an existing file, no document is opened and the message is
    // shown.
    CDocument* pDoc = (pApp && exists) ? pApp->OpenDocumentFile(path) : nullptr;
    // Any failure lands in the message: no document, a document that is not a script, or a script
    // without a view.
    auto* pScript = dynamic_cast<CScintillaDoc*>(pDoc);
    CScintillaView* pView = pScript ? pScript->GetView() : nullptr;
    if (!pView) {
        CString text;
        text.Format(LoadText(IDS_FILE_ABSENT_IN_PROJECT), pRecord->file.c_str());
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        return FALSE;
    }
    // A CTavrelinView moves by its own GoToLine; any other script view asks its control directly.
    // The record's line is passed unchanged.
    if (auto* pTavrelinView = dynamic_cast<CTavrelinView*>(pView))
        pTavrelinView->GoToLine(pRecord->line);
    else
        pView->GetCtrl().GotoLine(pRecord->line);
    // Focus moves to the view so that typing goes to the editor and not back to the tree.
    pView->SetFocus();
    return TRUE;
}

void CClassViewPane::OnTreeRightClick(NMHDR* pNotify, LRESULT* pResult)
{
    (void)pNotify;
    *pResult = 0;
    // The click notification carries no point, so the cursor is read. The screen point places the
    // menu, and its tree-client copy is hit-tested.
    CPoint ptScreen;
    ::GetCursorPos(&ptScreen);
    CPoint ptTree = ptScreen;
    m_wndTree.ScreenToClient(&ptTree);
    // Only the icon or the label counts here, not the state icon.
    const zCTypedHead* pRecord = RecordAt(ptTree, FALSE);
    if (!pRecord)
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_CLASSVIEW_POPUP))
        return;
    if (CMenu* pPopup = menu.GetSubMenu(0)) {
        // TPM_RETURNCMD returns the chosen command, or 0 when the menu is dismissed, instead of
        // posting it. The record found before the menu is therefore the one opened.
        const int nCommand =
            CXTPCommandBars::TrackPopupMenu(pPopup, TPM_RETURNCMD | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, this);
        if (nCommand == ID_CLASSVIEW_GO_TO_DECLARATION)
            OpenDeclaration(pRecord);
    }
    // The loaded menu is destroyed here once tracking is over.
    menu.DestroyMenu();
}

void CClassViewPane::OnGoToDeclaration()
{
    // The menu returns its command to OnTreeRightClick, which opens the declaration.
}
