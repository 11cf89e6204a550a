// The main frame's Build and Tools commands, the build progress pane and the build worker's start,
// stop and end.
#include "CMainFrame.h"

#include <process.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "ActiveProject.h"
#include "BuildJob.h"
#include "BuildOptions.h"
#include "CBuildOptions.h"
#include "CException.h"
#include "CInsertInGame.h"
#include "CModelToolDialogs.h"
#include "CSolutionConfig.h"
#include "CSrcManager.h"
#include "CTavrelinIdeServices.h"
#include "CWinApp.h"
#include "CWriteRecords.h"
#include "CXTPDockingPane.h"
#include "DispatchPendingMessages.h"
#include "EditorProjectHost.h"
#include "JobGlobals.h"
#include "LoadText.h"
#include "OpenDocuments.h"
#include "ResourceIds.h"
#include "zCJobChange.h"
#include "zCParserDecompiler.h"
#include "zERROR.h"

namespace {

const int kProgressPaneIndex = 1;
const int kProgressPaneWidth = 150;
const int kProgressRange = 100000;

// The number of the job that runs on this thread, 0 on others: what the job posts says whose it is.
thread_local WPARAM t_jobNumber = 0;

struct JobStart {
    HWND frame;
    WPARAM number;
};

unsigned __stdcall RunBuildJob(void* param)
{
    const JobStart start = *static_cast<JobStart*>(param);
    delete static_cast<JobStart*>(param);
    t_jobNumber = start.number;
    const int result = BuildThread(nullptr);
    // Its last word, after all else it posted.
    ::PostMessageA(start.frame, WM_BUILD_JOB_ENDED, start.number, 0);
    // Nothing of the job's after this: the next one may start.
    g_solutionConfig.BuildThreadLive = 0;
    return static_cast<unsigned>(result);
}

// Also while a stopped job's thread still ends, dropping its files: the next job waits for it.
bool IsJobRunning()
{
    return g_solutionConfig.IsBuildBusy();
}

// Build, Decompile and the model tools are offered also while a stopped or ended job's thread still
// ends: chosen then, they run once it has ended.
bool MayStartJob()
{
    return g_solutionConfig.BuildJobThread == 0;
}

unsigned __stdcall RunStartRecovery(void*)
{
    return static_cast<unsigned>(zRunJobGuarded([] { return zCJobChange::RecoverInterrupted(); }));
}

bool HasActiveProject()
{
    return !g_solutionConfig.ProjectName.empty();
}

// The worker's way to the progress bar and to the frame: messages to their windows, which this
// thread carries out; a window gone by then takes nothing.
class FrameBuildTarget : public CBuildFrameTarget {
public:
    explicit FrameBuildTarget(HWND hFrame) : m_hFrame(hFrame) {}
    void SetProgressWindow(HWND hProgress) { m_hProgress = hProgress; }

    void SetProgressStep(int step) override { ::PostMessageA(m_hProgress, PBM_SETSTEP, step, 0); }
    void StepProgress() override { ::PostMessageA(m_hProgress, PBM_STEPIT, 0, 0); }
    void SetProgressPos(int pos) override { ::PostMessageA(m_hProgress, PBM_SETPOS, pos, 0); }
    void UpdateAfterDecompile() override { ::PostMessageA(m_hFrame, WM_DECOMPILE_WRITTEN, t_jobNumber, 0); }
    void JobDone() override { ::PostMessageA(m_hFrame, WM_BUILD_JOB_DONE, t_jobNumber, 0); }

private:
    HWND m_hFrame;
    std::atomic<HWND> m_hProgress{nullptr};
};

// The script view's test of one file starts its job through the frame.
class FrameProjectHost : public EditorProjectHost {
public:
    explicit FrameProjectHost(CMainFrame* pFrame) : m_pFrame(pFrame) {}
    std::vector<CString> GetSourceListEntries() override
    {
        std::vector<CString> entries;
        CSrcManager* list = GetSrcManager();
        for (int i = 0; i < list->GetCount(); ++i)
            entries.push_back(list->GetAt(i));
        return entries;
    }
    void StartCompile() override { m_pFrame->StartBuildThread(zJOB_COMPILE_SCRIPTS); }
    void FileSaved(const CString& path) override
    {
        // The next compile writes the list it keeps: one the user saved in a script window would
        // be lost without a word. While a job runs it reads the list, so it is left as it is, and
        // taken when the job has ended.
        if (!HasActiveProject() || IsJobRunning() || !IsSameFile(path, GetSrcManager()->GetPath()))
            return;
        GetSrcManager()->ReadSrcList();
        if (m_pFrame->GetSolutionExplorer()->GetSafeHwnd())
            m_pFrame->GetSolutionExplorer()->RefillActiveProject();
        m_pFrame->RebuildClassView(FALSE);
    }

private:
    static bool IsSameFile(const CString& path, const CString& other)
    {
        char full[2][MAX_PATH] = {};
        const DWORD lengths[2] = {::GetFullPathNameA(path, MAX_PATH, full[0], nullptr),
                                  ::GetFullPathNameA(other, MAX_PATH, full[1], nullptr)};
        return lengths[0] > 0 && lengths[0] < MAX_PATH && lengths[1] > 0 && lengths[1] < MAX_PATH &&
               ::lstrcmpiA(full[0], full[1]) == 0;
    }

    CMainFrame* m_pFrame;
};

}  // namespace

void CMainFrame::InitBuildCommands()
{
    auto target = std::make_unique<FrameBuildTarget>(m_hWnd);
    GetTavrelinIdeServices().SetFrameTarget(target.get());
    m_pBuildTarget = std::move(target);
    m_pProjectHost = std::make_unique<FrameProjectHost>(this);
    SetEditorProjectHost(m_pProjectHost.get());
}

void CMainFrame::ExitBuildCommands()
{
    m_bBuildExiting = true;
    WaitForBuildThread();
    if (m_pProjectHost && GetEditorProjectHost() == m_pProjectHost.get())
        SetEditorProjectHost(nullptr);
    m_pProjectHost.reset();
    if (m_pBuildTarget) {
        GetTavrelinIdeServices().SetFrameTarget(nullptr);
        m_pBuildTarget.reset();
    }
}

void CMainFrame::StartBuildThread(int mode)
{
    if (IsJobRunning())
        return;
    ++m_nJobNumber;
    // The worker takes the mode with the rest of the record; the output pane and insert in game
    // read it there too.
    g_solutionConfig.BuildMode = mode;
    m_wndOutput.ClearBuild();
    // The previous job's thread has passed its last step; its end is a moment away.
    if (m_hBuildThread) {
        ::WaitForSingleObject(m_hBuildThread, INFINITE);
        ::CloseHandle(m_hBuildThread);
        m_hBuildThread = nullptr;
    }
    ShowProgressPane();
    // The marker is set while the thread waits to start: a job that ends at once clears it, and
    // nothing here writes it after that.
    // The run-time library's own start, so the job's thread has its library state from the first step.
    auto* start = new JobStart{m_hWnd, m_nJobNumber};
    const std::uintptr_t thread = _beginthreadex(nullptr, 0, RunBuildJob, start, CREATE_SUSPENDED, nullptr);
    if (thread) {
        m_hBuildThread = reinterpret_cast<HANDLE>(thread);
        g_solutionConfig.BuildThreadLive = 1;
        g_solutionConfig.BuildJobThread = thread;
        ::ResumeThread(m_hBuildThread);
    } else {
        delete start;
        PostMessage(WM_BUILD_JOB_ENDED, m_nJobNumber, 0);
    }
    m_nBuildState = 1;
}

void CMainFrame::ShowProgressPane()
{
    if (m_wndStatusBar.CommandToIndex(ID_PROGRESS_PANE) < 0 &&
        m_wndStatusBar.AddIndicator(ID_PROGRESS_PANE, kProgressPaneIndex)) {
        const int index = m_wndStatusBar.CommandToIndex(ID_PROGRESS_PANE);
        m_wndStatusBar.SetPaneWidth(index, kProgressPaneWidth);
        m_wndStatusBar.SetPaneStyle(index, SBPS_NOBORDERS);
    }
    if (!m_wndProgress.GetSafeHwnd() &&
        m_wndProgress.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, CRect(0, 0, 0, 0), &m_wndStatusBar, ID_PROGRESS_PANE))
        m_wndStatusBar.AddControl(&m_wndProgress, ID_PROGRESS_PANE, FALSE);
    if (m_wndProgress.GetSafeHwnd()) {
        m_wndProgress.SetRange32(0, kProgressRange);
        m_wndProgress.SetPos(0);
    }
    if (auto* target = static_cast<FrameBuildTarget*>(m_pBuildTarget.get()))
        target->SetProgressWindow(m_wndProgress.GetSafeHwnd());
}

void CMainFrame::WaitForBuildThread()
{
    if (!m_hBuildThread)
        return;
    g_solutionConfig.BuildJobThread = 0;
    // The worker hands its rows and questions to windows of this thread: they are served meanwhile.
    // The job's end, served meanwhile, may have closed the handle.
    while (m_hBuildThread &&
           ::MsgWaitForMultipleObjects(1, &m_hBuildThread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
        DispatchPendingMessages();
    if (m_hBuildThread) {
        ::CloseHandle(m_hBuildThread);
        m_hBuildThread = nullptr;
    }
}

bool CMainFrame::WaitsForJob(UINT nID)
{
    if (g_solutionConfig.BuildJobThread != 0)
        return true;
    if (g_solutionConfig.BuildThreadLive == 0)
        return false;
    // The last one asked for runs once the ending job's thread has ended (OnBuildJobEnded).
    m_nCommandAfterJob = nID;
    return true;
}

void CMainFrame::RemoveProgressPane()
{
    m_wndStatusBar.RemoveIndicator(ID_PROGRESS_PANE);
    m_nBuildState = 0;
}

void CMainFrame::OnUpdateProgressPane(CCmdUI*)
{
    if (!IsJobRunning() && m_nBuildState == 1)
        m_nBuildState = 2;
}

void CMainFrame::OnBuildCompile()
{
    if (!HasActiveProject() || GetSrcManager()->GetCount() == 0 || WaitsForJob(ID_BUILD_COMPILE))
        return;
    // The compiler reads the scripts from disk: with one unsaved it would build, and put into the
    // game, the text the window no longer shows.
    CString unsaved;
    if (!SaveModifiedDocuments(&unsaved)) {
        CString cause;
        cause.Format(LoadText(AFX_IDP_FAILED_TO_SAVE_DOC), static_cast<const char*>(unsaved));
        ReportBuildNotStarted(cause);
        return;
    }
    // The compiler reads the list from disk: an old one would build what the user removed.
    CFileException error;
    if (!SettleSourceListOnDisk(true)) {
        ReportBuildNotStarted(FileErrorText(CFileException(CFileException::changedOnDisk), GetSrcManager()->GetPath()));
        return;
    }
    if (GetSrcManager()->GetCount() == 0) {
        // The list taken from the disk names no script: nothing to compile, as the command says.
        CString cause;
        cause.Format(LoadText(IDS_SOURCE_LIST_NAMES_NO_SCRIPT), static_cast<const char*>(GetSrcManager()->GetPath()));
        ReportBuildNotStarted(cause);
        return;
    }
    if (!GetSrcManager()->WriteSrcList(&error)) {
        const CString path = GetSrcManager()->GetPath();
        ReportBuildNotStarted(FileErrorText(error, path));
        CString text;
        text.Format(LoadText(IDS_SOURCE_LIST_NOT_WRITTEN), static_cast<const char*>(path));
        AfxMessageBox(text + "\n\n" + FileErrorText(error), MB_OK | MB_ICONEXCLAMATION,
                      IDS_SOURCE_LIST_NOT_WRITTEN);
        return;
    }
    g_solutionConfig.TestScript = 0;
    StartBuildThread(zJOB_COMPILE_SCRIPTS);
}

void CMainFrame::ReportBuildNotStarted(const CString& cause)
{
    // The pane must not go on showing the last build's result as if it were this one's.
    m_wndOutput.ClearBuild();
    CString line;
    line.Format(LoadText(IDS_BUILD_NOT_STARTED), static_cast<const char*>(cause));
    m_wndOutput.AddBuildMessage(0, nullptr, line, -1, 0);
}

void CMainFrame::OnUpdateBuildCompile(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(HasActiveProject() && GetSrcManager()->GetCount() > 0 && MayStartJob());
    if (m_nBuildState == 2)
        RemoveProgressPane();
}

void CMainFrame::OnBuildDecompile()
{
    if (!HasActiveProject() || !IsDecompileProject() || WaitsForJob(ID_BUILD_DECOMPILE))
        return;
    CSrcManager* list = GetSrcManager();
    // The job's clean-up takes every script of the project folder, listed or not.
    CString folder;
    GetProjectFolder(folder);
    const bool scriptsGo =
        list->GetCount() != 0 || zCParserDecompiler::FindsOldScripts(static_cast<const char*>(folder));
    if (scriptsGo && AfxMessageBox(IDS_DECOMPILE_REMOVES_SCRIPTS, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Every window closes below, also those of scripts outside the project: what was typed there
    // is asked about first, and Cancel starts nothing.
    CWinApp* pApp = AfxGetApp();
    if (pApp && !pApp->SaveAllModified())
        return;
    // Given back should the job end without writing the new list.
    m_listBeforeDecompile.clear();
    for (int i = 0; i < list->GetCount(); ++i)
        m_listBeforeDecompile.push_back(list->GetAt(i));
    list->RemoveAll();
    if (m_wndSolutionExplorer.GetSafeHwnd())
        m_wndSolutionExplorer.RefillActiveProject();
    ClearClassView();
    if (pApp)
        pApp->CloseAllDocuments(FALSE);
    g_solutionConfig.TestScript = 0;
    StartBuildThread(zJOB_DECOMPILE_DAT);
    m_nDecompileJob = m_nJobNumber;
}

void CMainFrame::OnUpdateBuildDecompile(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(HasActiveProject() && MayStartJob() && IsDecompileProject());
}

void CMainFrame::StopBuild()
{
    g_solutionConfig.BuildJobThread = 0;
}

void CMainFrame::OnUpdateStopBuild(CCmdUI* pCmdUI)
{
    // A stopped job stays stopped while its thread ends.
    pCmdUI->Enable(g_solutionConfig.BuildJobThread != 0);
}

void CMainFrame::OnBuildOptions()
{
    CBuildOptions dialog(this);
    dialog.DoModal();
}

void CMainFrame::OnUpdateBuildOptions(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(HasActiveProject());
}

void CMainFrame::OnModelTool(UINT nID)
{
    // Three tools, each for the three kinds: static, dynamic, morph mesh.
    enum { kConvert, kCompile, kDecompile };
    const int tool = static_cast<int>(nID - ID_TOOLS_MODEL_FIRST) / 3;
    const int kind = static_cast<int>(nID - ID_TOOLS_MODEL_FIRST) % 3;
    if (tool > kDecompile || HasActiveProject() || WaitsForJob(nID))
        return;
    g_solutionConfig.ModelKind = kind;
    std::unique_ptr<CModelToolDialog> dialog;
    CCompileModels* compile = nullptr;
    switch (tool) {
    case kConvert:
        dialog = std::make_unique<CConvertModels>(kind, this);
        break;
    case kCompile:
        dialog.reset(compile = new CCompileModels(kind, this));
        break;
    default:
        dialog = std::make_unique<CDecompileModels>(kind, this);
        break;
    }
    if (dialog->DoModal() != IDOK)
        return;
    g_solutionConfig.Source = static_cast<const char*>(dialog->m_strModel);
    g_solutionConfig.Destination = static_cast<const char*>(dialog->m_strFolder);
    g_solutionConfig.Platform = dialog->m_nGame;
    if (compile && kind == zMODEL_DYNAMIC)
        g_solutionConfig.PartialCompile = compile->m_bPartial;
    static const int kModes[] = {zJOB_CONVERT_MODELS, zJOB_COMPILE_MODELS, zJOB_DECOMPILE_MODELS};
    StartBuildThread(kModes[tool]);
}

void CMainFrame::OnUpdateModelTool(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(MayStartJob() && !HasActiveProject());
}

void CMainFrame::OnInsertFilesOptions()
{
    CInsertInGame dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    g_solutionConfig.InsertInGame = dialog.m_bInsert;
    g_solutionConfig.PathVarnok = dialog.m_strVarnok;
    g_solutionConfig.PathVarnok2 = dialog.m_strVarnok2;
    SaveBuildOptions();
}

LRESULT CMainFrame::OnDecompileWritten(WPARAM job, LPARAM)
{
    if (job == m_nDecompileJob)
        ForgetListBeforeDecompile();
    UpdateAfterDecompile();
    return 0;
}

LRESULT CMainFrame::OnBuildJobEnded(WPARAM job, LPARAM)
{
    if (job != 0 && job == m_nDecompileJob) {
        // The decompile ended without writing the new list: the project is shown as it was, and
        // nothing marks it changed.
        CSrcManager* list = GetSrcManager();
        list->RemoveAll();
        for (int i = 0; i < static_cast<int>(m_listBeforeDecompile.size()); ++i)
            list->InsertAt(i, m_listBeforeDecompile[i]);
        ForgetListBeforeDecompile();
        // Whatever the job left of the list on the disk is not the user's: the next write
        // replaces it with this one, as before the job.
        list->KeepOwnList();
        if (m_wndSolutionExplorer.GetSafeHwnd())
            m_wndSolutionExplorer.RefillActiveProject();
        RebuildClassView(FALSE);
    }
    if (job == 0 || job != m_nJobNumber || m_bBuildExiting)
        return 0;
    // Its thread is past its last step and ends in a moment.
    if (m_hBuildThread) {
        ::WaitForSingleObject(m_hBuildThread, INFINITE);
        ::CloseHandle(m_hBuildThread);
        m_hBuildThread = nullptr;
    }
    // Also when the job ended before it said it was done.
    OnBuildJobDone(job, 0);
    // A list saved in a script window while the job read it, or changed by another program
    // meanwhile, is the project's now; where the project's list changed too, the next write asks.
    if (!m_bClosing)
        SettleSourceListOnDisk(false);
    const UINT command = m_nCommandAfterJob;
    m_nCommandAfterJob = 0;
    // A close waits for the job: nothing starts after it.
    if (command && !m_bClosing)
        PostMessage(WM_COMMAND, command);
    return 0;
}

LRESULT CMainFrame::OnBuildJobDone(WPARAM job, LPARAM)
{
    if (job == 0 || job != m_nJobNumber || m_bBuildExiting)
        return 0;
    // No input need follow: the progress goes and the bars show the commands' states now, not
    // at the next idle moment.
    if (m_nBuildState != 0)
        RemoveProgressPane();
    if (CWinApp* pApp = AfxGetApp())
        pApp->OnIdle(0);
    return 0;
}

void CMainFrame::ForgetListBeforeDecompile()
{
    m_nDecompileJob = 0;
    m_listBeforeDecompile.clear();
}

void CMainFrame::TakeEndedJobsMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, m_hWnd, WM_DECOMPILE_WRITTEN, WM_BUILD_JOB_ENDED, PM_REMOVE))
        ::DispatchMessageA(&msg);
}

BOOL CMainFrame::RecoverInterruptedJobs()
{
    const int slash = m_strExeBase.ReverseFind('\\');
    const CString folder = slash < 0 ? CString() : m_strExeBase.Left(slash);
    zCJobChange::SetRecordFolder(static_cast<const char*>(folder));
    // Beside the records, for as long as the program is used: where a job's record and its file
    // of places are both lost, the start still knows where its jobs write.
    zCJobChange::SetKnownPlacesFile(folder.IsEmpty() ? std::string()
                                                     : static_cast<const char*>(m_strExeBase + ".places"));
    // The program's writes before and outside jobs are kept under the same record.
    CWriteRecords::Installed().SetFolder(static_cast<const char*>(folder));
    CListCtrlForFlatTab& lines = m_wndOutput.GetBuildList();
    const int before = lines.GetItemCount();
    // The reporter shows nothing until a job sets its filter from the settings: the recovery's
    // warnings and errors (a target changed since the job left it, an older file that could not
    // go back) are shown at the start too.
    const int filter = g_errorReporter.GetFilterLevel();
    if (filter < 0)
        g_errorReporter.SetFilterLevel(std::max(g_solutionConfig.LevelMessage, 0));
    // An end of thousands of files takes many seconds to settle: a thread of its own settles it,
    // while this one keeps the window painted, shows its lines as they come and moves the progress
    // bar as a job's. Nothing may start a job or touch the files meanwhile: the frame takes no input,
    // as under a modal box.
    ShowProgressPane();
    const HWND progress = m_wndProgress.GetSafeHwnd();
    auto shown = std::make_shared<std::atomic<int>>(-1);
    zCJobChange::SetRecoveryProgressHook([progress, shown](std::size_t settled, std::size_t files) {
        // In thousandths: a message for each of thousands of files would only queue up.
        const int pos = files == 0 ? kProgressRange
                                   : static_cast<int>(settled * 1000 / files) * (kProgressRange / 1000);
        if (shown->exchange(pos) != pos)
            ::PostMessageA(progress, PBM_SETPOS, pos, 0);
    });
    const HWND focus = ::GetFocus();
    const bool wasEnabled = !EnableWindow(FALSE);
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, RunStartRecovery, nullptr, 0, nullptr));
    // A close or a command asked for meanwhile (by another program, or the shell) is carried out
    // once the recovery is done, as it would have been after a start that settled nothing.
    std::vector<MSG> held;
    const auto pump = [&held] {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT || msg.message == WM_CLOSE || msg.message == WM_COMMAND ||
                msg.message == WM_SYSCOMMAND) {
                held.push_back(msg);
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    };
    if (thread) {
        bool paneShown = false;
        while (::MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
            pump();
            if (!paneShown && lines.GetItemCount() > before) {
                paneShown = true;
                if (CXTPDockingPane* pane = GetDockingPaneManager()->FindPane(ID_PANE_OUTPUT))
                    GetDockingPaneManager()->ShowPane(pane);
            }
        }
        ::CloseHandle(thread);
    } else {
        RunStartRecovery(nullptr);
    }
    zCJobChange::SetRecoveryProgressHook(nullptr);
    // Its last lines.
    pump();
    if (wasEnabled)
        EnableWindow(TRUE);
    if (focus && ::IsWindow(focus))
        ::SetFocus(focus);
    RemoveProgressPane();
    for (const MSG& msg : held) {
        if (msg.message == WM_QUIT)
            ::PostQuitMessage(static_cast<int>(msg.wParam));
        else
            ::PostMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    }
    g_errorReporter.SetFilterLevel(filter);
    return lines.GetItemCount() > before;
}

bool CMainFrame::SettleSourceListOnDisk(bool ask)
{
    CSrcManager* list = GetSrcManager();
    // A job reads the entries meanwhile: they change once it has ended (and a write meanwhile
    // refuses to replace the changed list).
    if (!HasActiveProject() || IsJobRunning() || list->GetPath().IsEmpty())
        return true;
    switch (list->TakeOutsideChange()) {
    case CSrcManager::kNoOutsideChange:
        return true;
    case CSrcManager::kBothChanged: {
        if (!ask)
            return true;
        CString text;
        text.Format(LoadText(IDS_SOURCE_LIST_CHANGED_ON_DISK), static_cast<const char*>(list->GetPath()));
        const int answer = AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONQUESTION, IDS_SOURCE_LIST_CHANGED_ON_DISK);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDNO) {
            list->KeepOwnList();
            return true;
        }
        list->TakeDiskList();
        break;
    }
    case CSrcManager::kTaken:
        break;
    }
    if (m_wndSolutionExplorer.GetSafeHwnd())
        m_wndSolutionExplorer.RefillActiveProject();
    RebuildClassView(FALSE);
    return true;
}

void CMainFrame::UpdateAfterDecompile()
{
    GetSrcManager()->ReadSrcList();
    RebuildClassView(FALSE);
    if (m_wndSolutionExplorer.GetSafeHwnd())
        m_wndSolutionExplorer.RefillActiveProject();
    g_solutionConfig.ProjectModified = 1;
}
