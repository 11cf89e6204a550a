// The solution explorer pane: its window, the tree's building and filling, sorting, the
// context menus and the expansion state of the project file.
#include "CSolutionExplorerPane.h"

#include <windows.h>

#include <mbstring.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CException.h"
#include "CFrameWnd.h"
#include "CMenu.h"
#include "CSolutionConfig.h"
#include "CSrcManager.h"
#include "ActiveProject.h"
#include "AfxResource.h"
#include "CWinApp.h"
#include "CXTPCommandBars.h"
#include "CXTPImageManager.h"
#include "CXTPPropExchange.h"
#include "CXTPResourceManager.h"
#include "LoadText.h"
#include "ResourceIds.h"

namespace {

// A message of the pane's own that carries the address of a std::function in lParam. SendMessage
// does not return until the pane's thread has handled it, so the function object on the caller's
// stack outlives the call.
constexpr UINT kMsgRunOnPaneThread = WM_USER + 0x7A3;
constexpr DWORD kToolBarStyle = 0x50010010;
constexpr UINT kToolBarId = AFX_IDW_TOOLBAR;

// The resource string must take exactly one string argument, because Format gets value as its only
// argument.
CString FormatText(UINT id, const char* value)
{
    CString text;
    text.Format(LoadText(id), value);
    return text;
}

// Without a CFrameWnd as the main window the status text is left as it is.
void SetStatusText(UINT id)
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(MainWindow()))
        frame->SetMessageText(id);
}

// Folders first; two folders by their paths without regard to case; all else equal.
int CALLBACK CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    // The lParams are the item records set at insertion. A project on either side compares equal,
    // so sorting the solution's children leaves the projects in the order they were inserted.
    const auto* first = reinterpret_cast<const SolutionItemData*>(lParam1);
    const auto* second = reinterpret_cast<const SolutionItemData*>(lParam2);
    if (!first || !second || first->kind == kItemProject || second->kind == kItemProject)
        return 0;
    if (first->kind != second->kind)
        return first->kind == kItemFolder ? -1 : 1;
    // Compares the whole stored paths in the current multibyte code page. For example "lib\\Alpha"
    // against "Lib\\beta" is negative, so Alpha comes first.
    if (first->kind == kItemFolder)
        return _mbsicmp(reinterpret_cast<const unsigned char*>(static_cast<const char*>(first->path)),
                        reinterpret_cast<const unsigned char*>(static_cast<const char*>(second->path)));
    return 0;
}

BOOL FileExists(const CString& path)
{
    // A plain name is asked for its attributes: the search also finds it, but under Wine opens
    // and reads its folder each time, a hundred times as long, for every file of the list.
    if (path.FindOneOf("*?") < 0)
        return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
    // A wildcard path counts as present when at least one name matches it.
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return FALSE;
    ::FindClose(search);
    return TRUE;
}

}  // namespace

// Children in the order the list first names them; a text finds the first child of that text,
// as the tree's lookup of a folder's part found it.
struct CSolutionExplorerPane::FillNode {
    // The label shown in the tree: one path part for a folder, the file name for a file.
    CString text;
    // The path of the item, relative to the project folder: for a folder its prefix of the entry,
    // for a file the whole entry.
    CString path;
    // 1 for a folder node, 0 for a file node, passed on as AddTreeItem's folder argument.
    int folder = 0;
    std::vector<FillNode> children;
    // Maps a text to the index in children of the first child with that text. The key is
    // case-sensitive, so "Lib" and "lib" make two nodes.
    std::map<std::string, std::size_t> firstOfText;

    // emplace inserts only a text not seen before, so the second call for a part returns the node
    // made by the first. For example "A\\x.d" and then "A\\y.d" both land under one folder A at
    // index 0. The reference lives in children, so it holds only until this node's children grow
    // again.
    FillNode& Child(const CString& part, const CString& folderPath)
    {
        const auto [found, made] = firstOfText.emplace(static_cast<const char*>(part), children.size());
        if (made)
            children.push_back({part, folderPath, 1, {}, {}});
        return children[found->second];
    }
    // A file always gets a node of its own, even when its name repeats. Its name is recorded only
    // when new, so a later Child with the same text returns the first child with that text.
    void AddFile(const CString& name, const CString& filePath)
    {
        firstOfText.emplace(static_cast<const char*>(name), children.size());
        children.push_back({name, filePath, 0, {}, {}});
    }
};

// Tree notifications are matched by the control ID IDC_EXPLORER_TREE. The ANSI codes fit the
// NMTREEVIEWA casts in the handlers.
BEGIN_MESSAGE_MAP(CSolutionExplorerPane, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
    ON_NOTIFY(NM_RCLICK, IDC_EXPLORER_TREE, OnTreeRightClick)
    ON_NOTIFY(TVN_ITEMEXPANDINGA, IDC_EXPLORER_TREE, OnTreeItemExpanding)
    ON_NOTIFY(TVN_DELETEITEMA, IDC_EXPLORER_TREE, OnTreeDeleteItem)
    ON_MESSAGE(kMsgRunOnPaneThread, OnRunOnPaneThread)
    ON_COMMAND_RANGE(ID_EXPLORER_ADD_PROJECT, ID_EXPLORER_RENAME, OnEmptyCommand)
    ON_COMMAND_RANGE(ID_BUILD_COMPILE, ID_BUILD_DECOMPILE, OnEmptyCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_ADD_PROJECT, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_OPEN, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_NEW_FOLDER, OnUpdateInActiveProject)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_ADD_SCRIPT, OnUpdateInActiveProject)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_NEW_SCRIPT, OnUpdateInActiveProject)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_DELETE, OnUpdateInActiveProject)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_RENAME, OnUpdateInActiveProject)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SET_ACTIVE, OnUpdateOutsideActiveProject)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_DELETE_PROJECT, OnUpdateOutsideActiveProject)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_DELETE_FOLDER, OnUpdateDeleteFolder)
    ON_UPDATE_COMMAND_UI(ID_BUILD_COMPILE, OnUpdateCompile)
    ON_UPDATE_COMMAND_UI(ID_BUILD_DECOMPILE, OnUpdateDecompile)
END_MESSAGE_MAP()

CSolutionExplorerPane::CSolutionExplorerPane()
{
    // Gives the tree a pointer back to the pane; the tree uses it as the parent of its remove
    // dialog.
    m_wndTree.SetPane(this);
}

CSolutionExplorerPane::~CSolutionExplorerPane() = default;

// The class has double clicks, the arrow cursor and the 3D-face colour brush (system colour index
// + 1). The zero rectangle is laid out later by the parent and by OnSize.
BOOL CSolutionExplorerPane::Create(CWnd* pParent, DWORD dwStyle)
{
    const char* windowClass = AfxRegisterWndClass(CS_DBLCLKS, AfxLoadSysCursor(IDC_ARROW),
                                                  reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1));
    return CWnd::Create(windowClass, nullptr, dwStyle, CRect(0, 0, 0, 0), pParent, 0);
}

// Window life

int CSolutionExplorerPane::OnCreate(LPCREATESTRUCTA lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    m_wndToolBar.CreateToolBar(kToolBarStyle, this, kToolBarId);
    // A tree that already has a window is not made again. A failed creation still returns 0, so
    // the other handlers check GetSafeHwnd before they use the tree.
    if (!m_wndTree.GetSafeHwnd() &&
        m_wndTree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                         CRect(0, 0, 0, 0), this, IDC_EXPLORER_TREE)) {
        m_wndTree.ModifyStyleEx(0, WS_EX_STATICEDGE, SWP_FRAMECHANGED);
        // The mask colour is the bitmap's top-left pixel.
        HBITMAP bitmap = static_cast<HBITMAP>(
            ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_EXPLORER_IMAGES), IMAGE_BITMAP, 0, 0, 0));
        // The bitmap is loaded only to read its mask pixel. The image list then loads the bitmap
        // again by ID and cuts it into images 16 pixels wide.
        if (bitmap) {
            const COLORREF mask = CXTPImageManager::GetBitmapPixel(bitmap, 0, 0);
            ::DeleteObject(bitmap);
            if (m_imageList.Create(IDB_EXPLORER_IMAGES, 16, 1, mask))
                m_wndTree.SetImageList(&m_imageList, TVSIL_NORMAL);
        }
    }
    return 0;
}

void CSolutionExplorerPane::OnSize(UINT, int cx, int cy)
{
    int top = 0;
    if (m_wndToolBar.GetSafeHwnd()) {
        top = m_wndToolBar.CalcDynamicLayout(cx, LM_HORZ | LM_HORZDOCK).cy;
        m_wndToolBar.MoveWindow(0, 0, cx, top);
        m_wndToolBar.Invalidate();
    }
    if (m_wndTree.GetSafeHwnd()) {
        // The toolbar keeps its computed height at the top and the tree gets the rest. For example
        // with cy 100 and a toolbar 26 high, the tree is 74 high at y 26; with cy 20 its height is
        // clamped to 0.
        m_wndTree.MoveWindow(0, top, cx, cy > top ? cy - top : 0);
        m_wndTree.Invalidate();
    }
}

// Sends the keyboard on to the tree, so focusing the pane focuses its items.
void CSolutionExplorerPane::OnSetFocus(CWnd*)
{
    if (m_wndTree.GetSafeHwnd())
        m_wndTree.SetFocus();
}

void CSolutionExplorerPane::OnDestroy()
{
    // The items' records go while this window still hears of their deletion.
    if (m_wndTree.GetSafeHwnd())
        m_wndTree.DeleteAllItems();
    CWnd::OnDestroy();
}

void CSolutionExplorerPane::RunOnPaneThread(const std::function<void()>& what)
{
    // Before the window exists there is no thread to send to, so what runs on the caller's thread.
    if (!m_hWnd || ::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId()) {
        what();
        return;
    }
    ::SendMessageA(m_hWnd, kMsgRunOnPaneThread, 0, reinterpret_cast<LPARAM>(&what));
}

// lParam is the std::function that RunOnPaneThread passed. It is valid only during this call,
// because the sender is blocked until the call returns.
LRESULT CSolutionExplorerPane::OnRunOnPaneThread(WPARAM, LPARAM lParam)
{
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 0;
}

// Building and filling

void CSolutionExplorerPane::RebuildTree(int fresh, int loading)
{
    RunOnPaneThread([&] {
        HTREEITEM solution = m_wndTree.GetRootItem();
        // A fresh build turns redraw off, and it stays off through a load until EndLoading turns
        // it back on. Every item record goes through the delete notifications.
        if (fresh || !solution) {
            m_wndTree.SendMessage(WM_SETREDRAW, FALSE);
            m_wndTree.DeleteAllItems();
            solution = m_wndTree.InsertItem(FormatText(IDS_EXPLORER_SOLUTION, g_solutionConfig.SolutionName),
                                            kImageSolution, kImageSolution);
        } else if (!loading) {
            m_wndTree.Expand(solution, TVE_COLLAPSE);
            for (HTREEITEM child = m_wndTree.GetChildItem(solution); child; child = m_wndTree.GetNextSiblingItem(child))
                m_wndTree.Expand(child, TVE_COLLAPSE);
        }
        HTREEITEM project = AddProjectItem(solution);
        // While loading, no project is sorted, expanded or selected, and nothing is redrawn:
        // BuildTreesForLoading adds every project first and the saved state is applied afterwards.
        if (loading)
            return;
        SortChildren(project);
        m_wndTree.Expand(solution, TVE_EXPAND);
        m_wndTree.Expand(project, TVE_EXPAND);
        m_wndTree.SelectItem(project);
        m_wndTree.SendMessage(WM_SETREDRAW, TRUE);
        m_wndTree.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        m_wndTree.SetFocus();
    });
}

HTREEITEM CSolutionExplorerPane::AddProjectItem(HTREEITEM solution)
{
    const CString name = g_solutionConfig.GetProjectName();
    // A project is shown once: an item of the same project made before goes.
    for (HTREEITEM child = m_wndTree.GetChildItem(solution); child;) {
        // The next handle is fetched first, because the child's handle is gone once it is deleted.
        HTREEITEM next = m_wndTree.GetNextSiblingItem(child);
        const SolutionItemData* record = m_wndTree.GetRecord(child);
        if (record && record->kind == kItemProject && record->project == name)
            m_wndTree.CTreeCtrl::DeleteItem(child);
        child = next;
    }
    // From insertion on, the record belongs to the item and is freed in OnTreeDeleteItem. Only a
    // failed insertion frees it here.
    auto* record = new SolutionItemData;
    record->kind = kItemProject;
    record->project = name;
    const CString text = FormatText(IDS_EXPLORER_PROJECT, name);
    TVINSERTSTRUCTA insert = {};
    insert.hParent = solution;
    // Projects are appended in the order they are added, and CompareItems never reorders them.
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(static_cast<const char*>(text));
    insert.item.iImage = insert.item.iSelectedImage = kImageProject;
    insert.item.lParam = reinterpret_cast<LPARAM>(record);
    HTREEITEM project = m_wndTree.InsertItem(&insert);
    if (!project) {
        delete record;
        return nullptr;
    }
    // Keeps every project shown in the solution's project list, without doubles.
    if (g_solutionConfig.FindProject(name) < 0)
        g_solutionConfig.Projects.Add(name);
    FillProjectItem(project);
    return project;
}

// Each entry whose file is missing asks Yes, No or Cancel, unless the answer is already known. Yes
// drops the entry from the list, No keeps it and is remembered, and Cancel stops the checks for
// this folder. The remaining entries are then grouped into folder nodes and put into the tree.
void CSolutionExplorerPane::FillProjectItem(HTREEITEM project)
{
    CString folder;
    GetProjectFolder(folder);
    CSrcManager* src = GetSrcManager();
    CString lowerFolder = folder;
    lowerFolder.MakeLower();
    // Keys are lower case, so entries that differ only in case share one answer.
    BOOL check = m_uncheckedFolders.count(static_cast<const char*>(lowerFolder)) == 0;
    bool removed = false;
    std::set<std::string> dropped;  // answered Yes in this fill: a second line of the file goes too
    FillNode items;
    // i advances only at the end of the body, because a dropped entry moves the next one into its
    // place.
    for (int i = 0; i < src->GetCount();) {
        const CString entry = src->GetAt(i);
        CString key = folder + entry;
        key.MakeLower();
        if (check && !m_keptMissing.count(static_cast<const char*>(key)) && !FileExists(folder + entry)) {
            // No is the button Enter presses: a key meant for the window behind drops nothing.
            const int answer = dropped.count(static_cast<const char*>(key))
                                   ? IDYES
                                   : AfxMessageBox(FormatText(IDS_EXPLORER_FILE_MISSING, entry),
                                                   MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
            switch (answer) {
            case IDYES: {
                const int before = src->GetCount();
                src->RemoveFile(entry);
                // If RemoveFile removed nothing, the entry is shown like a kept one. Going round
                // again would answer Yes from dropped and try the same entry endlessly.
                if (src->GetCount() < before) {
                    dropped.insert(static_cast<const char*>(key));
                    removed = true;
                    continue;  // the next entry moved into this place
                }
                break;
            }
            case IDCANCEL:
                check = FALSE;
                // Recorded for the folder, so later fills of this project skip the checks until
                // ClearTree.
                m_uncheckedFolders.insert(static_cast<const char*>(lowerFolder));
                break;
            default:
                // No, the default button, leaves the entry in the list and is not asked again in
                // this load.
                m_keptMissing.insert(static_cast<const char*>(key));
                break;
            }
        }
        // One folder per path part, made where missing; the file under the last.
        FillNode* parent = &items;
        int start = 0;
        // For example "Lib\\Net\\http.d" makes folder "Lib" (path "Lib"), then folder "Net" (path
        // "Lib\\Net"), then the file "http.d". A leading or doubled backslash gives an empty part,
        // which makes no folder.
        for (int slash = entry.Find('\\'); slash >= 0; start = slash + 1, slash = entry.Find('\\', start)) {
            const CString part = entry.Mid(start, slash - start);
            if (!part.IsEmpty())
                parent = &parent->Child(part, entry.Left(slash));
        }
        parent->AddFile(entry.Mid(start), entry);
        ++i;
    }
    // Written once for all the files dropped, so that a list that cannot be written is named once.
    CFileException error;
    // The list is written only when an entry was dropped; a failure names the list's path.
    if (removed && !src->WriteSrcList(&error))
        AfxMessageBox(FileNotWrittenText(src->GetPath(), error), MB_ICONEXCLAMATION, IDS_FILE_NOT_WRITTEN);
    AddFillNodes(project, items);
    // Every folder in its order now, not only once opened: the numbers of the expansion state
    // then do not depend on which folders were opened before.
    SortBranch(project);
}

void CSolutionExplorerPane::AddFillNodes(HTREEITEM parent, const FillNode& node)
{
    // Last in the sorted order first: the control finds each item's place at the first child,
    // where in the list's order it compared it with every sibling before it (3,000 scripts took
    // 0.7 s under Wine). Equal texts keep the list's order, and so their order in the tree.
    std::vector<const FillNode*> order;
    order.reserve(node.children.size());
    for (const FillNode& child : node.children)
        order.push_back(&child);
    std::stable_sort(order.begin(), order.end(),
                     [](const FillNode* a, const FillNode* b) { return ::lstrcmpiA(a->text, b->text) > 0; });
    // Worked order: siblings "b.d", "A" and "c.d" are added as c.d, b.d, A, and each new item goes
    // in before the first child. A folder's children are added straight after it under its new
    // handle, so the recursion follows the folder depth.
    for (const FillNode* child : order) {
        const HTREEITEM item = AddTreeItem(parent, child->folder, child->path, child->text);
        if (!child->children.empty())
            AddFillNodes(item, *child);
    }
}

// Recurses only into folders: files and projects below the item are not descended into.
void CSolutionExplorerPane::SortBranch(HTREEITEM item)
{
    SortChildren(item);
    for (HTREEITEM child = m_wndTree.GetChildItem(item); child; child = m_wndTree.GetNextSiblingItem(child)) {
        const SolutionItemData* record = m_wndTree.GetRecord(child);
        if (record && record->kind == kItemFolder)
            SortBranch(child);
    }
}

// record->project is the active project's name at this moment, so a project's items have to be
// added while that project is the active one.
HTREEITEM CSolutionExplorerPane::AddTreeItem(HTREEITEM parent, int folder, const char* path, const char* text)
{
    auto* record = new SolutionItemData;
    record->kind = folder ? kItemFolder : kItemFile;
    record->path = path;
    record->project = g_solutionConfig.GetProjectName();
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    // TVI_SORT places the item by its label. CompareItems applies only when SortChildren runs
    // later.
    insert.hInsertAfter = TVI_SORT;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text);
    insert.item.iImage = insert.item.iSelectedImage = folder ? kImageFolderClosed : kImageFile;
    insert.item.lParam = reinterpret_cast<LPARAM>(record);
    // cChildren 1 shows an expand button even on an empty folder.
    if (folder) {
        insert.item.mask |= TVIF_CHILDREN;
        insert.item.cChildren = 1;
    }
    HTREEITEM item = m_wndTree.InsertItem(&insert);
    if (!item)
        delete record;
    return item;
}

// Sorts only the direct children, with folders before files.
void CSolutionExplorerPane::SortChildren(HTREEITEM parent)
{
    if (!parent)
        return;
    TVSORTCB sort = {};
    sort.hParent = parent;
    sort.lpfnCompare = CompareItems;
    m_wndTree.SortChildrenCB(&sort);
}

void CSolutionExplorerPane::RefillActiveProject()
{
    RunOnPaneThread([&] {
        // With no item for the active project there is nothing to refill.
        HTREEITEM project = m_wndTree.FindActiveProjectItem();
        if (!project)
            return;
        // Filled anew: what was there before would stand twice.
        m_wndTree.DeleteChildren(project);
        // FillProjectItem may ask about missing files again, except for entries kept before or
        // folders where checking was cancelled.
        FillProjectItem(project);
        SortChildren(project);
        m_wndTree.Expand(project, TVE_EXPAND);
        m_wndTree.SelectItem(project);
        m_wndTree.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        m_wndTree.SetFocus();
    });
}

void CSolutionExplorerPane::ClearActiveProject()
{
    RunOnPaneThread([&] {
        // DeleteChildren collapses the item first, so its expanded flag is put back here directly.
        HTREEITEM project = m_wndTree.FindActiveProjectItem();
        if (!project)
            return;
        // Shown open as it was, for what is added to it next.
        const bool expanded = m_wndTree.IsExpanded(project);
        m_wndTree.DeleteChildren(project);
        if (expanded)
            m_wndTree.CTreeCtrl::SetItemState(project, TVIS_EXPANDED, TVIS_EXPANDED);
    });
}

void CSolutionExplorerPane::ClearTree()
{
    // Each item's record is freed through the delete notifications.
    RunOnPaneThread([&] { m_wndTree.DeleteAllItems(); });
    // The next load of a project asks about its missing files again.
    m_keptMissing.clear();
    m_uncheckedFolders.clear();
}

void CSolutionExplorerPane::UpdateTexts()
{
    RunOnPaneThread([&] {
        // Folder and file labels are names from the list and keep their text; only the solution
        // and project labels are formatted again.
        const HTREEITEM solution = m_wndTree.GetRootItem();
        if (!solution)
            return;
        m_wndTree.SetItemText(solution, FormatText(IDS_EXPLORER_SOLUTION, g_solutionConfig.SolutionName));
        for (HTREEITEM child = m_wndTree.GetChildItem(solution); child; child = m_wndTree.GetNextSiblingItem(child)) {
            const SolutionItemData* record = m_wndTree.GetRecord(child);
            if (record && record->kind == kItemProject)
                m_wndTree.SetItemText(child, FormatText(IDS_EXPLORER_PROJECT, record->project));
        }
    });
}

void CSolutionExplorerPane::BuildTreesForLoading()
{
    // For each project in turn: make it the active project, change to its folder, read its list
    // and add its tree. The first pass clears the tree and turns redraw off.
    RunOnPaneThread([&] {
        const CString active = g_solutionConfig.GetProjectName();
        SetStatusText(IDS_CREATING_EXPLORER_TREE);
        CString folder;
        CStringArray projects;  // the tree adds to the list
        projects.Copy(g_solutionConfig.Projects);
        for (int i = 0; i < projects.GetSize(); ++i) {
            g_solutionConfig.SetProjectName(projects.GetAt(i));
            GetProjectFolder(folder);
            ::SetCurrentDirectoryA(folder);
            GetSrcManager()->ReadSrcList();
            // i == 0 makes only the first project's pass clear the tree; the later passes add
            // their projects beside it.
            RebuildTree(i == 0, 1);
        }
        // Restores the active project and reads its list last, so the source manager ends up
        // holding the active project's list.
        g_solutionConfig.SetProjectName(active);
        GetProjectFolder(folder);
        ::SetCurrentDirectoryA(folder);
        SetStatusText(IDS_CREATING_MEMBERS);
        GetSrcManager()->ReadSrcList();
    });
}

void CSolutionExplorerPane::EndLoading()
{
    RunOnPaneThread([&] {
        // Turns redraw back on after the fresh build in RebuildTree turned it off.
        m_wndTree.SendMessage(WM_SETREDRAW, TRUE);
        m_wndTree.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        m_wndTree.SetFocus();
    });
}

void CSolutionExplorerPane::ExchangeTree(CXTPPropExchange* px)
{
    // The trees are built before the expansion state is exchanged, so the state has items to apply
    // to.
    const BOOL loading = px->IsLoading();
    if (loading)
        BuildTreesForLoading();
    {
        CXTPPropExchangeSection state(px->GetSection("TreeState"));
        // The state is exchanged on the pane's thread, because it reads or sets the tree's items.
        RunOnPaneThread([&] { ExchangeTreeState(state, &m_wndTree); });
    }
    if (loading)
        EndLoading();
}

// Notifications of the tree

void CSolutionExplorerPane::OnTreeItemExpanding(NMHDR* pNotify, LRESULT* pResult)
{
    // Projects are neither sorted nor given a new picture here. A folder is sorted each time it
    // opens, and it changes its picture only when it has children.
    const auto* view = reinterpret_cast<const NMTREEVIEWA*>(pNotify);
    HTREEITEM item = view->itemNew.hItem;
    const SolutionItemData* record = m_wndTree.GetRecord(item);
    if (record && record->kind != kItemProject) {
        if (view->action & TVE_EXPAND)
            SortChildren(item);
        // Only folders change their picture; a project keeps its own.
        if (record->kind == kItemFolder && m_wndTree.GetChildItem(item)) {
            const int image = (view->action & TVE_EXPAND) ? kImageFolderOpen : kImageFolderClosed;
            m_wndTree.SetItemImage(item, image, image);
        }
    }
    // Any expansion or collapse, even of the solution or a project, marks the view state as
    // changed. A result of 0 lets the change go ahead.
    g_solutionConfig.ViewStateModified = 1;
    *pResult = 0;
}

void CSolutionExplorerPane::OnTreeDeleteItem(NMHDR* pNotify, LRESULT* pResult)
{
    const auto* view = reinterpret_cast<const NMTREEVIEWA*>(pNotify);
    // The solution item was inserted without a record, so its lParam is 0, and deleting a null
    // pointer does nothing.
    delete reinterpret_cast<SolutionItemData*>(view->itemOld.lParam);
    *pResult = 0;
}

UINT CSolutionExplorerPane::MenuOfItem(HTREEITEM item) const
{
    if (!item)
        return 0;
    const SolutionItemData* record = m_wndTree.GetRecord(item);
    // The root, which has no record, is the solution and gets its menu; any other item without a
    // record gets none.
    if (!record)
        return m_wndTree.GetParentItem(item) ? 0u : static_cast<UINT>(IDR_POPUP_SOLUTION);
    switch (record->kind) {
    case kItemProject:
        return IDR_POPUP_PROJECT;
    case kItemFolder:
        return IDR_POPUP_FOLDER;
    default:
        return IDR_POPUP_FILE;
    }
}

void CSolutionExplorerPane::OnTreeRightClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 1;
    // NM_RCLICK carries no point, so the cursor position is read instead. A result of 1 stops the
    // control's own right-click handling.
    CPoint screen;
    ::GetCursorPos(&screen);
    CPoint point = screen;
    m_wndTree.ScreenToClient(&point);
    UINT flags = 0;
    HTREEITEM item = m_wndTree.HitTest(point, &flags);
    // Clicks on buttons, indents or the space right of a label open no menu.
    if (!item || !(flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)))
        return;
    // The commands act on the selection: the item clicked becomes it.
    m_wndTree.SelectItem(item);
    CMenu menu;
    if (!XTPResourceManager()->LoadMenu(&menu, MenuOfItem(item)))
        return;
    if (CMenu* popup = menu.GetSubMenu(0)) {
        // With TPM_RETURNCMD the chosen command comes back here and is dispatched directly; 0
        // means the menu was dismissed.
        const int command =
            CXTPCommandBars::TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, this, nullptr, this);
        if (command)
            OnContextCommand(static_cast<UINT>(command));
    }
    menu.DestroyMenu();
}

// Commands

void CSolutionExplorerPane::OnEmptyCommand(UINT)
{
    // They act through the context menu only, which returns them to OnContextCommand.
}

void CSolutionExplorerPane::OnContextCommand(UINT nID)
{
    // record is null when the solution item or nothing is selected.
    HTREEITEM selected = m_wndTree.GetSelectedItem();
    const SolutionItemData* record = m_wndTree.GetRecord(selected);
    CWnd* frame = MainWindow();
    switch (nID) {
    // These commands are handled by the main frame, so they are passed on to it.
    case ID_EXPLORER_ADD_PROJECT:
    case ID_BUILD_COMPILE:
    case ID_BUILD_DECOMPILE:
        if (frame)
            frame->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        break;
    case ID_EXPLORER_SET_ACTIVE:
        if (frame && record) {
            const CString name = record->project;  // the tree is rebuilt by the switch
            frame->SendMessage(WM_SWITCH_ACTIVE_PROJECT, reinterpret_cast<WPARAM>(static_cast<const char*>(name)), 0);
        }
        break;
    case ID_EXPLORER_NEW_FOLDER:
        NewFolder();
        break;
    case ID_EXPLORER_NEW_SCRIPT:
        NewScriptFile();
        break;
    case ID_EXPLORER_ADD_SCRIPT:
        AddScriptFile();
        break;
    case ID_EXPLORER_OPEN:
        if (record && record->kind == kItemFile)
            m_wndTree.OpenFileItem(*record);
        break;
    case ID_EXPLORER_DELETE_PROJECT:
    case ID_EXPLORER_DELETE_FOLDER:
    case ID_EXPLORER_DELETE:
        // CTreeSolution::DeleteItem decides by the item's kind and project what actually goes.
        m_wndTree.DeleteItem(selected);
        break;
    case ID_EXPLORER_RENAME:
        RenameFile();
        break;
    default:
        break;
    }
}

void CSolutionExplorerPane::OnUpdateAlways(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

void CSolutionExplorerPane::OnUpdateInActiveProject(CCmdUI* pCmdUI)
{
    // The solution item has no record, so these commands are disabled on it.
    pCmdUI->Enable(m_wndTree.IsSelectionInActiveProject());
}

void CSolutionExplorerPane::OnUpdateOutsideActiveProject(CCmdUI* pCmdUI)
{
    // Also enabled when the solution item or nothing is selected, since neither counts as inside
    // the active project.
    pCmdUI->Enable(!m_wndTree.IsSelectionInActiveProject());
}

void CSolutionExplorerPane::OnUpdateCompile(CCmdUI* pCmdUI)
{
    // Compile needs a non-empty source list and no build running.
    pCmdUI->Enable(m_wndTree.IsSelectionInActiveProject() && GetSrcManager()->GetCount() > 0 &&
                   !g_solutionConfig.IsBuildBusy());
}

void CSolutionExplorerPane::OnUpdateDecompile(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_wndTree.IsSelectionInActiveProject() && IsDecompileProject() &&
                   !g_solutionConfig.IsBuildBusy());
}

void CSolutionExplorerPane::OnUpdateDeleteFolder(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_wndTree.IsSelectionInActiveProject() && m_wndTree.IsSelectionEmptyFolder());
}

void CSolutionExplorerPane::ShowLastError()
{
    // Call it straight after the failing call, before any other call changes the thread's last
    // error.
    AfxMessageBox(SystemErrorText(::GetLastError()), MB_OK | MB_ICONINFORMATION);
}

CString ScriptFileName(const CString& name)
{
    // For example "main.test.c" gives "main.d", and "util" gives "util.d".
    const int dot = name.Find('.');
    return (dot >= 0 ? name.Left(dot) : name) + ".d";
}
