// The main frame's solution side: opening, saving and closing solutions and projects, the close
// prompts, Save All and the recent solutions.
#include "CMainFrame.h"

#include "AfxIds.h"
#include "CException.h"
#include "CFileDialog.h"
#include "CSolutionConfig.h"
#include "CSolutionFile.h"
#include "CSrcManager.h"
#include "CWinApp.h"
#include "DocumentsState.h"
#include "LoadText.h"
#include "NewProjectFiles.h"
#include "OpenDocuments.h"
#include "ResourceIds.h"

namespace {

const UINT kFirstRecentSolution = ID_RECENT_SOLUTIONS;

// A message with one name in it; the id goes along so callers (and tests) know which it was.
int Message(UINT nID, const CString& name, UINT nType = MB_ICONEXCLAMATION)
{
    CString text;
    text.Format(LoadText(nID), static_cast<const char*>(name));
    return AfxMessageBox(text, nType, nID);
}

// "X:\Root\SolMod\Mod.tvs" gives "Mod": the name of a solution that is not loaded yet.
CString FileTitle(const CString& path)
{
    CString name = path.Mid(path.ReverseFind('\\') + 1);
    const int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

CString FullPath(const CString& path)
{
    char full[MAX_PATH];
    const DWORD length = ::GetFullPathNameA(path, MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? CString(full) : path;
}

CString SolutionFilePath()
{
    CString folder;
    GetSolutionFolder(folder);
    return folder + g_solutionConfig.SolutionName + ".tvs";
}

CString ProjectFilePath()
{
    CString folder;
    GetProjectFolder(folder);
    return folder + g_solutionConfig.GetProjectName() + ".tvp";
}

// A folder of the solution that is not there (one a drive refused when the solution was made, or
// one removed meanwhile) is made again before its files are written: of a write into it the
// system says no more than that the path is invalid. ERROR_SUCCESS when the folder is there or
// could be made, else why it could not; the write says what stands in a folder's place.
DWORD MissingFolderError(const CString& folder)
{
    if (::GetFileAttributesA(folder) != INVALID_FILE_ATTRIBUTES || CreateFolderTree(folder))
        return ERROR_SUCCESS;
    return ::GetLastError();
}

// The whole file, or false when it cannot be read (not there, say).
bool ReadFileBytes(const CString& path, std::string& bytes)
{
    bytes.clear();
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[4096];
    DWORD read = 0;
    bool ok = true;
    while ((ok = ::ReadFile(file, buffer, sizeof buffer, &read, nullptr) != FALSE) && read > 0)
        bytes.append(buffer, read);
    ::CloseHandle(file);
    return ok;
}

}  // namespace

void CMainFrame::LoadRecentProjects()
{
    m_pRecentProjects = std::make_unique<CRecentProjectList>(4);
    m_pRecentProjects->ReadList();
}

HRESULT CMainFrame::LoadSolution(const CString& chosen)
{
    const CString path = FullPath(chosen);
    CSolutionConfig loaded;
    const auto read = [&] {
        const SolutionFileResult result = LoadSolutionInto(path, loaded);
        if (result != SolutionFileResult::ok)
            Message(result == SolutionFileResult::oldVersion ? IDS_SOLUTION_OLD_VERSION : IDS_SOLUTION_CANNOT_LOAD,
                    FileTitle(path));
        return result == SolutionFileResult::ok;
    };
    if (!read())
        return E_FAIL;
    OnCloseSolution();
    if (!m_bCanClose)
        return S_FALSE;
    // The close may have saved this very solution: what it wrote is what opens, not the copy
    // read before.
    if (!read())
        return E_FAIL;
    // Only now: the old solution's saves went to its own folder.
    g_solutionConfig.ProjectsRoot = ProjectsRootFromSolutionPath(path);
    CopySolutionInfo(loaded, g_solutionConfig);
    g_solutionConfig.SolutionModified = 0;
    m_solutionFileSeen = path;
    if (!ReadFileBytes(path, m_solutionBytesSeen))
        m_solutionFileSeen.Empty();
    if (m_pRecentProjects)
        m_pRecentProjects->Add(path);
    return S_OK;
}

HRESULT CMainFrame::LoadProject()
{
    if (m_wndOutput.GetSafeHwnd())
        m_wndOutput.ClearLists();
    if (g_solutionConfig.ProjectName.empty()) {
        if (g_solutionConfig.Projects.GetSize() == 0) {
            Message(IDS_EMPTY_SOLUTION, g_solutionConfig.SolutionName);
            return S_OK;
        }
        g_solutionConfig.SetProjectName(g_solutionConfig.Projects[0]);
    }
    const CString path = ProjectFilePath();
    // The whole file is read once without opening anything: a damaged one changes nothing.
    CSolutionConfig scratch;
    SolutionFileResult result = ReadExchangeFile(
        path, [&](CXTPPropExchange* px) { return ExchangeProjectFile(px, scratch, nullptr, SkipDocumentsState); });
    const bool opened = result == SolutionFileResult::ok;
    if (opened) {
        BeginWaitCursor();
        m_wndStatusBar.SetPaneText(0, LoadText(IDS_PROJECT_LOADING));
        // Names in the project file are the project folder's, as is the work of its commands.
        CString folder;
        GetProjectFolder(folder);
        ::SetCurrentDirectoryA(folder);
        RefillSolutionExplorer();
        result = ReadExchangeFile(path, [&](CXTPPropExchange* px) {
            return ExchangeProjectFile(px, g_solutionConfig, GetSolutionTree(), ExchangeDocumentsState);
        });
        m_wndStatusBar.SetPaneText(0, LoadText(AFX_IDS_IDLEMESSAGE));
        EndWaitCursor();
    }
    if (result != SolutionFileResult::ok) {
        Message(result == SolutionFileResult::oldVersion ? IDS_PROJECT_OLD_VERSION : IDS_PROJECT_CANNOT_LOAD,
                g_solutionConfig.GetProjectName());
        KeepSolutionWithoutProject(opened);
        return E_FAIL;
    }
    g_solutionConfig.ProjectModified = 0;
    g_solutionConfig.ViewStateModified = 0;
    ApplyTabColorsToAll();
    if (m_MTIClientWnd.GetSafeHwnd())
        m_MTIClientWnd.Refresh();
    return S_OK;
}

bool CMainFrame::WriteSolutionFile(std::vector<UnsavedFile>& unsaved)
{
    const CString path = SolutionFilePath();
    if (m_pRecentProjects)
        m_pRecentProjects->Add(path);
    if (const DWORD folderError = MissingFolderError(FolderOf(path))) {
        unsaved.push_back({path, CFileException::OsErrorToException(static_cast<LONG>(folderError)), "", ""});
        return false;
    }
    // Another instance saved the solution since this one read it (a project added there, say):
    // without a change of its own this one leaves that file be; with one it says so, and the
    // other's change is not dropped without a word.
    std::string disk;
    if (m_solutionFileSeen.CompareNoCase(path) == 0 && ReadFileBytes(path, disk) && disk != m_solutionBytesSeen) {
        if (!g_solutionConfig.SolutionModified)
            return true;
        unsaved.push_back({path, CFileException::changedOnDisk, "", ""});
        return false;
    }
    CFileException error;
    if (WriteExchangeFile(path, [](CXTPPropExchange* px) { ExchangeSolutionFile(px, g_solutionConfig); }, &error) !=
        SolutionFileResult::ok) {
        unsaved.push_back({path, error.m_cause, error.m_strKeptOlderFileName, error.m_strKeptFileName});
        return false;
    }
    g_solutionConfig.SolutionModified = 0;
    m_solutionFileSeen = path;
    if (!ReadFileBytes(path, m_solutionBytesSeen))
        m_solutionFileSeen.Empty();
    return true;
}

bool CMainFrame::WriteProjectFiles(BOOL bKeepSrcList, std::vector<UnsavedFile>& unsaved)
{
    if (g_solutionConfig.ProjectName.empty()) {
        g_solutionConfig.ProjectModified = 0;
        g_solutionConfig.ViewStateModified = 0;
        return true;
    }
    // Only the list read for this project goes back to its file; an unread one is left alone.
    CSrcManager* pSrc = GetSrcManager();
    CString folder;
    GetProjectFolder(folder);
    const bool listRead = pSrc->GetPath().CompareNoCase(folder + g_solutionConfig.GetProjectName() + ".src") == 0;
    // Until a decompile has written its list, the one here is the emptied one: the file is left
    // to the job.
    const bool decompiling = m_nDecompileJob != 0;
    const bool writeList = !bKeepSrcList && listRead && !decompiling;
    const CString path = ProjectFilePath();
    if (const DWORD folderError = MissingFolderError(folder)) {
        const int cause = CFileException::OsErrorToException(static_cast<LONG>(folderError));
        if (writeList)
            unsaved.push_back({pSrc->GetPath(), cause, "", ""});
        unsaved.push_back({path, cause, "", ""});
        return false;
    }
    const size_t before = unsaved.size();
    CFileException error;
    // A list changed on the disk meanwhile is taken, or the user chooses; Cancel leaves it there.
    if (writeList && !SettleSourceListOnDisk(true))
        unsaved.push_back({pSrc->GetPath(), CFileException::changedOnDisk, "", ""});
    else if (writeList && !pSrc->WriteSrcList(&error))
        unsaved.push_back({pSrc->GetPath(), error.m_cause, error.m_strKeptOlderFileName, error.m_strKeptFileName});
    // The project file is written all the same: what it holds does not depend on the list.
    if (WriteExchangeFile(
            path,
            [this](CXTPPropExchange* px) {
                ExchangeProjectFile(px, g_solutionConfig, GetSolutionTree(), ExchangeDocumentsState);
            },
            &error) != SolutionFileResult::ok)
        unsaved.push_back({path, error.m_cause, error.m_strKeptOlderFileName, error.m_strKeptFileName});
    if (unsaved.size() != before)
        return false;
    g_solutionConfig.ProjectModified = 0;
    g_solutionConfig.ViewStateModified = 0;
    return true;
}

void CMainFrame::ReportUnsaved(const std::vector<UnsavedFile>& unsaved)
{
    if (unsaved.empty())
        return;
    // One file is named by the message and its cause follows; several each give their own
    // sentence, as a failed save of a document does. Each names what a failed write kept.
    CString text = LoadText(IDS_FILES_NOT_WRITTEN) + "\n";
    for (const UnsavedFile& file : unsaved) {
        CFileException error(file.cause);
        error.m_strKeptOlderFileName = file.keptOlder;
        error.m_strKeptFileName = file.kept;
        if (unsaved.size() == 1) {
            AfxMessageBox(FileNotWrittenText(file.path, error), MB_ICONEXCLAMATION, IDS_FILE_NOT_WRITTEN);
            return;
        }
        text += "\n" + FileErrorText(error, file.path);
    }
    AfxMessageBox(text, MB_ICONEXCLAMATION, IDS_FILES_NOT_WRITTEN);
}

HRESULT CMainFrame::SaveSolution()
{
    std::vector<UnsavedFile> unsaved;
    const bool written = WriteSolutionFile(unsaved);
    ReportUnsaved(unsaved);
    return written ? S_OK : E_FAIL;
}

HRESULT CMainFrame::SaveProject(BOOL bKeepSrcList)
{
    std::vector<UnsavedFile> unsaved;
    const bool written = WriteProjectFiles(bKeepSrcList, unsaved);
    ReportUnsaved(unsaved);
    return written ? S_OK : E_FAIL;
}

BOOL CMainFrame::SaveForClose(BOOL bSolution)
{
    CSolutionConfig& config = g_solutionConfig;
    const bool changed = config.ProjectModified || (bSolution && config.SolutionModified);
    bool save = config.ViewStateModified != 0;
    if (changed && !save) {
        const UINT style = MB_YESNOCANCEL | MB_ICONQUESTION;
        const int answer = config.ProjectModified ? Message(IDS_SAVE_PROJECT_CHANGES, config.GetProjectName(), style)
                                                  : Message(IDS_SAVE_SOLUTION_CHANGES, config.SolutionName, style);
        if (answer == IDCANCEL)
            return FALSE;
        save = answer == IDYES;
    }
    if (!save)
        return TRUE;
    // Each is tried: one that cannot be written does not keep the other from being saved.
    std::vector<UnsavedFile> unsaved;
    if (bSolution)
        WriteSolutionFile(unsaved);
    WriteProjectFiles(FALSE, unsaved);
    if (unsaved.empty())
        return TRUE;
    ReportUnsaved(unsaved);
    // Which documents were open and where they stood does not hold the program open in a folder
    // that turned read-only (the saves have said they failed); the user's own changes are not
    // dropped without asking.
    if (!changed)
        return TRUE;
    const CString name = config.ProjectModified ? config.GetProjectName() : config.SolutionName;
    return Message(IDS_CLOSE_WITHOUT_SAVING, name, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CMainFrame::OnCloseSolution()
{
    m_bCanClose = FALSE;
    // Scripts outside any project are asked for too: the documents are closed below.
    CWinApp* pApp = AfxGetApp();
    if (pApp && !pApp->SaveAllModified())
        return;
    // A solution whose project could not be loaded is open without one: its own changes are
    // asked for all the same.
    const bool open = !g_solutionConfig.ProjectName.empty() || g_solutionConfig.Projects.GetSize() > 0;
    if (open && !SaveForClose(TRUE))
        return;
    DropSolution();
    m_bCanClose = TRUE;
}

void CMainFrame::DropSolution()
{
    g_solutionConfig.ProjectName.clear();
    ::SetCurrentDirectoryA(g_solutionConfig.StartDirectory);
    g_solutionConfig.Projects.RemoveAll();
    GetSrcManager()->RemoveAll();
    ForgetListBeforeDecompile();
    ClearSolutionExplorer();
    ClearClassView();
    if (CWinApp* pApp = AfxGetApp())
        pApp->CloseAllDocuments(FALSE);
    // What was not saved was refused: the next solution starts unchanged.
    g_solutionConfig.SolutionModified = 0;
    g_solutionConfig.ProjectModified = 0;
    g_solutionConfig.ViewStateModified = 0;
}

void CMainFrame::KeepSolutionWithoutProject(bool bReadStarted)
{
    // The other projects stay within reach, and the solution's own changes are kept for its
    // save or its close prompt. The project that failed is not active: a save would write its
    // file out short of the values it could not read.
    CWinApp* pApp = AfxGetApp();
    if (bReadStarted && pApp)
        pApp->CloseAllDocuments(FALSE);  // only what this read opened, none of it changed yet
    m_wndSolutionExplorer.BuildTreesForLoading();
    // No project file gives the tree its state: the projects are shown.
    CTreeSolution& tree = m_wndSolutionExplorer.GetTree();
    if (HTREEITEM solution = tree.GetRootItem())
        tree.Expand(solution, TVE_EXPAND);
    m_wndSolutionExplorer.EndLoading();
    m_wndStatusBar.SetPaneText(0, LoadText(AFX_IDS_IDLEMESSAGE));
    g_solutionConfig.ProjectName.clear();
    ::SetCurrentDirectoryA(g_solutionConfig.StartDirectory);
    GetSrcManager()->RemoveAll();
    ForgetListBeforeDecompile();
    ClearClassView();
    g_solutionConfig.ProjectModified = 0;
    g_solutionConfig.ViewStateModified = 0;
}

BOOL CMainFrame::CloseProject(BOOL bClearTree)
{
    if (g_solutionConfig.ProjectName.empty())
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    if (pApp && !pApp->SaveAllModified())
        return FALSE;
    if (!SaveForClose(FALSE))
        return FALSE;
    g_solutionConfig.ProjectName.clear();
    ::SetCurrentDirectoryA(g_solutionConfig.StartDirectory);
    ForgetListBeforeDecompile();
    if (bClearTree)
        ClearSolutionExplorer();
    ClearClassView();
    if (pApp)
        pApp->CloseAllDocuments(FALSE);
    g_solutionConfig.ProjectModified = 0;
    g_solutionConfig.ViewStateModified = 0;
    return TRUE;
}

void CMainFrame::OnOpenSolution()
{
    CFileDialog dialog(TRUE, "tvs", nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                       LoadText(IDS_SOLUTION_FILTER), this);
    if (dialog.DoModal() != IDOK)
        return;
    // A kept or failed solution keeps its project as it is: reading it again would drop its changes.
    if (LoadSolution(dialog.GetPathName()) == S_OK)
        LoadProject();
}

void CMainFrame::OnOpenRecentSolution(UINT nID)
{
    const int index = static_cast<int>(nID - kFirstRecentSolution);
    if (!m_pRecentProjects || index >= m_pRecentProjects->GetSize() || (*m_pRecentProjects)[index].IsEmpty())
        return;
    const CString path = (*m_pRecentProjects)[index];
    const HRESULT result = LoadSolution(path);
    if (FAILED(result))
        m_pRecentProjects->Remove(index);
    else if (result == S_OK)
        LoadProject();
}

void CMainFrame::OnSaveAll()
{
    SaveModifiedDocuments();
    std::vector<UnsavedFile> unsaved;
    WriteSolutionFile(unsaved);
    WriteProjectFiles(FALSE, unsaved);
    ReportUnsaved(unsaved);
}

void CMainFrame::OnUpdateSolutionOpen(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(g_solutionConfig.Projects.GetSize() > 0);
}

void CMainFrame::OnUpdateRecentSolution(CCmdUI* pCmdUI)
{
    if (m_pRecentProjects)
        m_pRecentProjects->UpdateMenu(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}
