// The explorer's commands that change the project on disk: new folder, new script, add an
// existing script, rename a script.
#include "CSolutionExplorerPane.h"

#include <windows.h>

#include "CExplorerDialogs.h"
#include "CFileDialog.h"
#include "CSolutionConfig.h"
#include "CSrcManager.h"
#include "CWinApp.h"
#include "CXTPResourceManager.h"
#include "LoadText.h"
#include "OpenDocuments.h"
#include "ResourceIds.h"

namespace {

// A name that stays inside its folder: not empty, no folder separators, not "." or "..".
// Anything else would put the file or folder somewhere the tree and the list do not say.
BOOL IsPlainName(const CString& name)
{
    // On a rejected name the user sees the message with that name and gets FALSE, so every caller
    // stops before anything is created or moved on disk.
    if (name.IsEmpty() || name == CString(".") || name == CString("..") || name.FindOneOf("\\/") >= 0) {
        CString format, text;
        XTPResourceManager()->LoadString(&format, IDS_EXPLORER_BAD_NAME);
        text.Format(format, static_cast<const char*>(name));
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

BOOL IsListed(const CString& entry)
{
    // A linear scan over the source manager's entries, compared without letter case, so "Lib\A.d"
    // and "lib\a.d" count as the same script.
    CSrcManager* src = GetSrcManager();
    for (int i = 0; i < src->GetCount(); ++i)
        if (src->GetAt(i).CompareNoCase(entry) == 0)
            return TRUE;
    return FALSE;
}

}  // namespace

CString CSolutionExplorerPane::RelativePathUnder(HTREEITEM item, const CString& name) const
{
    // A missing record or an empty path gives the bare name; otherwise the record's path is joined
    // with a backslash, e.g. path "lib" and name "x.d" give "lib\x.d".
    const SolutionItemData* record = m_wndTree.GetRecord(item);
    if (!record || record->path.IsEmpty())
        return name;
    return record->path + "\\" + name;
}

HTREEITEM CSolutionExplorerPane::SelectedContainer() const
{
    const HTREEITEM item = m_wndTree.GetSelectedItem();
    const SolutionItemData* record = m_wndTree.GetRecord(item);
    // Null when nothing usable is selected or the selection is a file, so new items only ever go
    // under an item of another kind.
    return record && record->kind != kItemFile ? item : nullptr;
}

void CSolutionExplorerPane::ShowNewItem(HTREEITEM parent)
{
    // Expands the parent so the new child is visible, restores the sort order and repaints at
    // once.
    m_wndTree.Expand(parent, TVE_EXPAND);
    SortChildren(parent);
    m_wndTree.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CSolutionExplorerPane::NewFolder()
{
    const HTREEITEM parent = SelectedContainer();
    if (!parent)
        return;
    CNewFolderDlg dialog(1, this);
    if (dialog.DoModal() != IDOK || !IsPlainName(dialog.m_strName))
        return;
    const CString relative = RelativePathUnder(parent, dialog.m_strName);
    CString folder;
    GetProjectFolder(folder);
    // The tree changes only after the folder exists on disk; on failure the system error is shown
    // and nothing else changes.
    if (!::CreateDirectoryA(folder + relative, nullptr)) {
        ShowLastError();
        return;
    }
    AddTreeItem(parent, 1, relative, dialog.m_strName);
    ShowNewItem(parent);
    g_solutionConfig.ProjectModified = 1;
}

void CSolutionExplorerPane::NewScriptFile()
{
    const HTREEITEM parent = SelectedContainer();
    if (!parent)
        return;
    CNewFolderDlg dialog(0, this);
    if (dialog.DoModal() != IDOK)
        return;
    const CString name = ScriptFileName(dialog.m_strName);
    // The check drops the name's last two characters, so for a name ending in ".d" only the part
    // before the suffix must be plain.
    if (!IsPlainName(name.Left(name.GetLength() - 2)))
        return;
    const CString relative = RelativePathUnder(parent, name);
    CString folder;
    GetProjectFolder(folder);
    // CREATE_NEW fails when the file already exists, so an existing script is never emptied; the
    // handle only creates the empty file and is closed at once.
    HANDLE file = ::CreateFileA(folder + relative, 0, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowLastError();
        return;
    }
    ::CloseHandle(file);
    AddTreeItem(parent, 0, relative, name);
    ShowNewItem(parent);
    GetSrcManager()->InsertWithDialog(relative);
    g_solutionConfig.ProjectModified = 1;
}

void CSolutionExplorerPane::AddScriptFile()
{
    const HTREEITEM parent = SelectedContainer();
    if (!parent)
        return;
    CFileDialog dialog(TRUE, "d", nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                       LoadText(IDS_EXPLORER_SCRIPT_FILTER), this);
    const INT_PTR answer = dialog.DoModal();
    // The project folder is read even when the dialog is cancelled, because the open dialog may
    // change the current directory and it is restored at the end either way.
    CString folder;
    GetProjectFolder(folder);
    if (answer == IDOK) {
        const CString chosen = dialog.GetPathName();
        const CString relative = RelativePathUnder(parent, dialog.GetFileName());
        const CString target = folder + relative;
        // File names carry no letter case: a script chosen in its own place, however spelt, is
        // not copied onto itself (the copy would refuse, as the target exists).
        if (chosen.CompareNoCase(target) != 0 && !::CopyFileA(chosen, target, TRUE)) {
            // CopyFileA is told to fail when the target exists, so a script of that name is never
            // overwritten; the failure is shown and nothing is listed.
            ShowLastError();
        } else if (!IsListed(relative)) {
            // A script already listed is not listed twice: it would be compiled twice.
            AddTreeItem(parent, 0, relative, dialog.GetFileName());
            ShowNewItem(parent);
            GetSrcManager()->InsertWithDialog(relative);
            g_solutionConfig.ProjectModified = 1;
        }
    }
    ::SetCurrentDirectoryA(folder);
}

void CSolutionExplorerPane::RenameFile()
{
    HTREEITEM item = m_wndTree.GetSelectedItem();
    const SolutionItemData* record = m_wndTree.GetRecord(item);
    // Only file items can be renamed.
    if (!record || record->kind != kItemFile)
        return;
    CRenameFileDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    const CString name = ScriptFileName(dialog.m_strName);
    if (!IsPlainName(name.Left(name.GetLength() - 2)))
        return;
    // Copied now because deleting the tree item below also deletes the record this points to.
    const CString oldRelative = record->path;
    const int slash = oldRelative.ReverseFind('\\');
    // The script stays in its folder: "lib\old.d" with slash at 3 keeps "lib\" and appends the new
    // name; a path without a slash becomes just the name.
    const CString newRelative = (slash >= 0 ? oldRelative.Left(slash + 1) : CString()) + name;
    const CString oldPath = CTreeSolution::FilePath(*record);
    CString folder;
    GetProjectFolder(folder);
    const CString newPath = folder + newRelative;
    // MoveFileA without flags fails when the new name exists; on failure the list, the documents
    // and the tree stay as they were.
    if (!::MoveFileA(oldPath, newPath)) {
        ShowLastError();
        return;
    }
    // The source list and open documents follow only after the disk rename succeeded.
    GetSrcManager()->ReplaceFile(oldRelative, newRelative);
    RenameOpenDocument(oldPath, newPath);
    HTREEITEM parent = m_wndTree.GetParentItem(item);
    m_wndTree.CTreeCtrl::DeleteItem(item);  // the record goes with it
    HTREEITEM renamed = AddTreeItem(parent, 0, newRelative, name);
    SortChildren(parent);
    m_wndTree.SelectItem(renamed);
    m_wndTree.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    g_solutionConfig.ProjectModified = 1;
}
