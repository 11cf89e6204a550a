// The Build menu in the started program: F7 on an edited script of a loaded solution (saved,
// list written, progress pane while the job runs, red row, caret and mark on its line, the mark
// gone with the next build), the enable rules, Stop Build and Decompile's question.
#include <gtest/gtest.h>

#include <Scintilla.h>

#include <atomic>
#include <string>

#include "AppFixture.h"
#include "CDocTemplate.h"
#include "COutputPane.h"
#include "CScintillaDoc.h"
#include "CSolutionConfig.h"
#include "CSrcManager.h"
#include "CTavrelinIdeServices.h"
#include "CTavrelinView.h"
#include "CXTPCommandBars.h"
#include "CXTPControl.h"
#include "CXTPControls.h"
#include "CXTPToolBar.h"
#include "DiskFlushFault.h"
#include "HeldFile.h"
#include "ResourceIds.h"
#include "UiTestProbes.h"

namespace {

bool IsEnabled(CMainFrame* frame, UINT id)
{
    CommandStateProbe probe;
    probe.m_nID = id;
    probe.DoUpdate(frame, TRUE);  // off where nothing handles it
    return probe.enabled != FALSE;
}

class BuildCommandsTest : public SolutionAppTest {
protected:
    // A project of 200 small scripts, each with a function of its own: a build long enough
    // to be stopped or closed on while it runs.
    void StartWithManyScripts()
    {
        std::string list;
        for (int i = 0; i < 200; i++)
            list += "S" + std::to_string(i) + ".d\r\n";
        StartWithSolution(list);
        for (int i = 0; i < 200; i++)
            WriteFileText(folder + "S" + std::to_string(i) + ".d", "FUNC VOID F" + std::to_string(i) + " () { };\r\n");
    }

    // A project of one fine script, built: its .dat is there for F8.
    void StartWithABuiltScript()
    {
        StartWithSolution("Fine.d\r\n");
        WriteFileText(folder + "Fine.d", kFineScript);
        PressKey(VK_F7);
        ASSERT_EQ(WaitForSummary(), "0 error(s), 0 warning(s)");
        Run();
    }

    // The message loop's work: keys through the frame's table, then the idle pass.
    void Run() { PumpMessagesThrough(app.get()); }
    void Idle()
    {
        Run();
        app->OnIdle(0);
        Run();
    }
    bool HasProgressPane() { return app->Frame()->GetStatusBar()->CommandToIndex(ID_PROGRESS_PANE) >= 0; }

    CTavrelinView* OpenView(const std::string& path)
    {
        CDocument* doc = app->OpenDocumentFile(path.c_str());
        auto* script = dynamic_cast<CScintillaDoc*>(doc);
        return script ? dynamic_cast<CTavrelinView*>(script->GetView()) : nullptr;
    }
    // The user types at the end of the window's text.
    static void TypeAtEnd(CTavrelinView* view, const std::string& typed)
    {
        view->Sci(SCI_DOCUMENTEND);
        view->Sci(SCI_ADDTEXT, typed.size(), reinterpret_cast<LPARAM>(typed.c_str()));
    }
    int OpenDocumentCount()
    {
        int count = 0;
        for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
            CDocTemplate* templ = app->GetNextDocTemplate(t);
            for (POSITION d = templ->GetFirstDocPosition(); d; templ->GetNextDoc(d))
                count++;
        }
        return count;
    }
};

}  // namespace

TEST_F(BuildCommandsTest, F7SavesWritesTheListShowsProgressAndItsErrorLeadsToTheLine)
{
    StartWithSolution("Bad.d\r\n");
    WriteFileText(folder + "Bad.d", kFineScript);
    CTavrelinView* view = OpenView(folder + "Bad.d");
    ASSERT_NE(view, nullptr);
    // The user breaks the script and builds without saving first.
    TypeAtEnd(view, "\r\nBROKEN;\r\n");
    ASSERT_TRUE(view->GetDocument()->IsModified());
    Idle();

    // Chosen without serving the messages after it: a job this short may be done, and its
    // progress gone, by the time they are served. The key itself is pressed below.
    app->Frame()->SendMessage(WM_COMMAND, ID_BUILD_COMPILE);
    EXPECT_TRUE(HasProgressPane());
    EXPECT_EQ(app->Frame()->GetStatusBar()->CommandToIndex(ID_PROGRESS_PANE), 1);
    EXPECT_EQ(WaitForSummary(), "1 error(s), 0 warning(s)");
    EXPECT_FALSE(view->GetDocument()->IsModified());
    EXPECT_NE(ReadFileText(folder + "Bad.d").find("BROKEN;"), std::string::npos);
    EXPECT_EQ(ReadFileText(folder + "Varnok.src").rfind("// Tavrelin workspace file", 0), 0u);
    Run();
    EXPECT_FALSE(HasProgressPane()) << "gone with the job's end, no idle moment needed";
    EXPECT_EQ(app->Frame()->m_nBuildState, 0);

    // The error's row: the last red one, before the summary and the closing line.
    CListCtrlForFlatTab& list = app->Frame()->GetOutputPane()->GetBuildList();
    int errorRow = list.GetItemCount() - 1;
    while (errorRow >= 0 && !(list.GetLineItem(errorRow) && list.GetLineItem(errorRow)->kind == 2))
        --errorRow;
    const OutputLineItem* item = list.GetLineItem(errorRow);
    ASSERT_NE(item, nullptr);
    const CXTListRowColor* color = list.FindRowColor(errorRow);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->crText, 0x0000FFu);

    // Elsewhere in the script first, then the double-click on the red row.
    view->Sci(SCI_GOTOPOS, 0);
    CRect label;
    ASSERT_TRUE(list.GetItemRect(errorRow, &label, LVIR_LABEL));
    list.PostMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(label.left + 4, label.CenterPoint().y));
    Run();
    EXPECT_EQ(view->Sci(SCI_LINEFROMPOSITION, view->Sci(SCI_GETCURRENTPOS)), 4);
    EXPECT_EQ(view->Sci(SCI_MARKERNEXT, 0, 1), 4) << "the error's mark";

    // The user empties the faulty line and builds again: with the error's row goes its mark.
    view->Sci(SCI_SETSEL, view->Sci(SCI_POSITIONFROMLINE, 4), view->Sci(SCI_GETLINEENDPOSITION, 4));
    view->Sci(SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
    PressKey(VK_F7);
    EXPECT_EQ(WaitForSummary(), "0 error(s), 0 warning(s)");
    EXPECT_EQ(view->Sci(SCI_MARKERNEXT, 0, 1), -1);
}

// F7 whose source list cannot be written starts no job: the message names the list and why, and
// the Build list holds no earlier build's summary but the one line saying this build did not start.
TEST_F(BuildCommandsTest, F7ThatCannotWriteTheListLeavesNoStaleResult)
{
    StartWithSolution("Bad.d\r\n");
    WriteFileText(folder + "Bad.d", "BROKEN;\r\n");
    PressKey(VK_F7);
    ASSERT_EQ(WaitForSummary(), "1 error(s), 0 warning(s)");
    Idle();
    const std::string list = folder + "Varnok.src";
    struct Row {
        const char* what;
        bool readOnly;  // else the disk is full
        std::string cause, named;
    };
    const Row rows[] = {
        {"read-only", true, "Access to the file was denied.", "Access to '" + list + "' was denied."},
        {"disk full", false, "The disk is full.", "The disk is full; '" + list + "' could not be written."},
    };
    CListCtrlForFlatTab& build = app->Frame()->GetOutputPane()->GetBuildList();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        app->m_nPrompts = 0;
        if (row.readOnly) {
            ASSERT_TRUE(::SetFileAttributesA(list.c_str(), FILE_ATTRIBUTE_READONLY));
            PressKey(VK_F7);
            ::SetFileAttributesA(list.c_str(), FILE_ATTRIBUTE_NORMAL);
        } else {
            DiskFlushFault disk;
            ASSERT_TRUE(disk.IsSet());
            PressKey(VK_F7);
        }
        EXPECT_EQ(g_solutionConfig.BuildJobThread, 0u);
        EXPECT_EQ(app->m_nPrompts, 1);
        EXPECT_EQ(app->m_nLastPrompt, 63081u);
        EXPECT_EQ(app->m_strLastPrompt,
                  "The source list '" + list + "' could not be written; nothing was compiled.\n\n" + row.cause);
        EXPECT_EQ(build.GetItemCount(), 1);
        EXPECT_EQ(std::string(build.GetItemText(0, 0)), "The build did not start. " + row.named);
        int errors = -1, warnings = -1;
        EXPECT_FALSE(app->Frame()->GetOutputPane()->GetBuildResult(&errors, &warnings));
        EXPECT_EQ(errors + warnings, 0);
        Idle();
        EXPECT_FALSE(HasProgressPane());
    }
}

// F7 over an edited script whose file cannot be written builds nothing: the older text on the
// disk would be compiled, summed up as a good build and put into the game, while the window
// shows the new one.
TEST_F(BuildCommandsTest, F7WithAScriptThatCannotBeSavedBuildsNothing)
{
    StartWithSolution("Fine.d\r\n");
    WriteFileText(folder + "Fine.d", kFineScript);
    CTavrelinView* view = OpenView(folder + "Fine.d");
    ASSERT_NE(view, nullptr);
    TypeAtEnd(view, "\r\nFUNC VOID ADDED () { };\r\n");
    Idle();
    const std::string path = static_cast<const char*>(view->GetDocument()->GetPathName());
    ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    app->m_nPrompts = 0;
    PressKey(VK_F7);
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_EQ(app->m_nPrompts, 1) << "the save's own message, once";
    EXPECT_EQ(g_solutionConfig.BuildJobThread, 0u);
    CListCtrlForFlatTab& build = app->Frame()->GetOutputPane()->GetBuildList();
    ASSERT_EQ(build.GetItemCount(), 1);
    EXPECT_EQ(std::string(build.GetItemText(0, 0)),
              "The build did not start. The document '" + path + "' could not be saved.");
    EXPECT_TRUE(view->GetDocument()->IsModified());
    EXPECT_EQ(ReadFileText(path), kFineScript);
    EXPECT_EQ(::GetFileAttributesA((folder + "Varnok.dat").c_str()), INVALID_FILE_ATTRIBUTES);
    Idle();
    EXPECT_FALSE(HasProgressPane());
}

TEST_F(BuildCommandsTest, AListTheUserSavedInAScriptWindowIsTheOneTheNextBuildTakes)
{
    StartWithSolution("Fine.d\r\n");
    WriteFileText(folder + "Fine.d", kFineScript);
    WriteFileText(folder + "Second.d", "FUNC VOID SECOND_FUNC () { };\r\n");
    // The user opens the project's list, adds a line and saves it.
    CTavrelinView* view = OpenView(folder + "Varnok.src");
    ASSERT_NE(view, nullptr);
    TypeAtEnd(view, "Second.d\r\n");
    CDocument* doc = view->GetDocument();
    ASSERT_TRUE(doc->OnSaveDocument(doc->GetPathName()));
    Idle();
    EXPECT_EQ(GetSrcManager()->GetCount(), 2);

    PressKey(VK_F7);
    EXPECT_EQ(WaitForSummary(), "0 error(s), 0 warning(s)");
    Run();
    EXPECT_NE(ReadFileText(folder + "Varnok.src").find("Second.d"), std::string::npos) << "the saved line stays";
    EXPECT_FALSE(doc->IsModified());
}

namespace {

// Stands in for the frame's progress bar: holds the job at its first step until released.
class HoldAtFirstStep : public CBuildFrameTarget {
public:
    HANDLE reached = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> held{false};

    // Also when the test failed part way: the job goes on without it.
    ~HoldAtFirstStep() override
    {
        GetTavrelinIdeServices().SetFrameTarget(nullptr);
        ::SetEvent(release);
        ::CloseHandle(reached);
        ::CloseHandle(release);
    }
    void SetProgressStep(int) override {}
    void StepProgress() override
    {
        if (held.exchange(true))
            return;
        ::SetEvent(reached);
        ::WaitForSingleObject(release, 20000);
    }
    void SetProgressPos(int) override {}
    void UpdateAfterDecompile() override {}
};

// Holds the job once it is done with the project's files, before its end is taken: a change made
// then comes while the job runs, after it read (and let go of) the list.
class HoldWhenDone : public HoldAtFirstStep {
public:
    void StepProgress() override {}
    void JobDone() override
    {
        ::SetEvent(reached);
        ::WaitForSingleObject(release, 20000);
    }
};

}  // namespace

// The list is the user's file too: changed on the disk by a script window while a job reads it, or
// by another program, it is not written over by the next build; the project takes it.
TEST_F(BuildCommandsTest, AListChangedOnTheDiskDuringAJobOrOutsideIsTheOneTheNextBuildTakes)
{
    const std::string header = "// Tavrelin workspace file\r\n// WARNING: DO NOT EDIT OR DELETE THIS FILE!\r\n\r\n";
    enum How { kScriptWindowDuringAJob, kOtherProgramDuringAJob, kOtherProgram };
    const struct {
        const char* what;
        How how;
    } cases[] = {
        {"saved in a script window while a job runs", kScriptWindowDuringAJob},
        {"written by another program while a job runs", kOtherProgramDuringAJob},
        {"written by another program", kOtherProgram},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartWithManyScripts();
        WriteFileText(folder + "Second.d", "FUNC VOID SECOND_FUNC () { };\r\n");
        const std::string list = folder + "Varnok.src";
        // However fast the machine, the change comes while the job runs.
        HoldWhenDone job;
        if (c.how != kOtherProgram) {
            GetTavrelinIdeServices().SetFrameTarget(&job);
            app->Frame()->SendMessage(WM_COMMAND, ID_BUILD_COMPILE);
            ASSERT_EQ(::WaitForSingleObject(job.reached, 20000), WAIT_OBJECT_0);
        }
        if (c.how == kScriptWindowDuringAJob) {
            CTavrelinView* view = OpenView(list);
            ASSERT_NE(view, nullptr);
            TypeAtEnd(view, "Second.d\r\n");
            CDocument* doc = view->GetDocument();
            ASSERT_TRUE(doc->OnSaveDocument(doc->GetPathName())) << app->m_strLastPrompt;
        } else {
            WriteFileText(list, ReadFileText(list) + "Second.d\r\n");
        }
        if (c.how != kOtherProgram) {
            ASSERT_TRUE(g_solutionConfig.IsBuildBusy());
            ::SetEvent(job.release);
            EXPECT_EQ(WaitForSummary(), "0 error(s), 0 warning(s)");
            GetTavrelinIdeServices().SetFrameTarget(nullptr);
            Run();
            EXPECT_EQ(GetSrcManager()->GetCount(), 201) << "taken once the job has ended";
        }
        app->m_nPrompts = 0;
        PressKey(VK_F7);
        EXPECT_EQ(WaitForSummary(), "0 error(s), 0 warning(s)");
        Run();
        // Nothing to choose: the project's list had not changed. (The window showing the list
        // may be asked about the write.)
        EXPECT_EQ(app->m_strLastPrompt.find("The source list"), std::string::npos) << app->m_strLastPrompt;
        EXPECT_EQ(GetSrcManager()->GetCount(), 201);
        EXPECT_EQ(GetSrcManager()->GetCount() > 200 ? GetSrcManager()->GetAt(200) : CString(), CString("Second.d"));
        const std::string written = ReadFileText(list);
        EXPECT_EQ(written.rfind(header, 0), 0u);
        EXPECT_NE(written.find("S199.d\r\nSecond.d\r\n"), std::string::npos) << "the line added stays";
        ASSERT_EQ(CloseAndRun(), 0);
        app.reset();
    }
}

// Changed outside while the project's own list changed too, the list is neither taken nor written
// over without asking; Cancel builds nothing and leaves both as they are.
TEST_F(BuildCommandsTest, AListChangedOnBothSidesIsWrittenOnlyAsTheUserChooses)
{
    const struct {
        const char* what;
        int answer;
        bool builds;
        const char* kept;     // the line that stays in the list on the disk (the other one goes)
        const char* dropped;
    } cases[] = {
        {"Yes takes the disk's", IDYES, true, "Second.d", "Third.d"},
        {"No writes the project's", IDNO, true, "Third.d", "Second.d"},
        {"Cancel changes nothing", IDCANCEL, false, "Second.d", "Third.d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartWithSolution("Fine.d\r\n");
        WriteFileText(folder + "Fine.d", kFineScript);
        WriteFileText(folder + "Second.d", "FUNC VOID SECOND_FUNC () { };\r\n");
        WriteFileText(folder + "Third.d", "FUNC VOID THIRD_FUNC () { };\r\n");
        const std::string list = folder + "Varnok.src";
        // The project adds a script to its list; another program adds another to the file.
        GetSrcManager()->InsertAt(1, CString("Third.d"));
        const std::string outside = ReadFileText(list) + "Second.d\r\n";
        WriteFileText(list, outside);
        app->m_nPrompts = 0;
        app->m_nAnswer = c.answer;
        PressKey(VK_F7);
        EXPECT_EQ(app->m_nPrompts, 1);
        EXPECT_EQ(app->m_nLastPrompt, static_cast<UINT>(IDS_SOURCE_LIST_CHANGED_ON_DISK));
        EXPECT_EQ(app->m_strLastPrompt.find("The source list '" + list + "' was changed on the disk"), 0u)
            << app->m_strLastPrompt;
        if (c.builds) {
            EXPECT_EQ(WaitForSummary(), "0 error(s), 0 warning(s)");
        } else {
            Idle();
            EXPECT_EQ(g_solutionConfig.BuildJobThread, 0u);
            EXPECT_EQ(ReadFileText(list), outside);
            CListCtrlForFlatTab& build = app->Frame()->GetOutputPane()->GetBuildList();
            ASSERT_EQ(build.GetItemCount(), 1);
            EXPECT_EQ(std::string(build.GetItemText(0, 0)),
                      "The build did not start. '" + list +
                          "' was changed on the disk since the program read it, so it is left as it is.");
        }
        Run();
        const std::string written = ReadFileText(list);
        EXPECT_NE(written.find(c.kept), std::string::npos) << written;
        EXPECT_EQ(written.find(c.dropped), std::string::npos) << written;
        // The project's list is the one on the disk, or, cancelled, still its own.
        const std::string projectHas = c.builds ? c.kept : "Third.d";
        EXPECT_EQ(GetSrcManager()->GetCount(), 2);
        EXPECT_EQ(GetSrcManager()->GetAt(1), CString(projectHas.c_str()));
        app->m_nAnswer = IDNO;  // the close's question about the project's changes
        ASSERT_EQ(CloseAndRun(), 0);
        app.reset();
    }
}

// Saving the project writes its list too: the same choice, and Cancel says the list was left.
TEST_F(BuildCommandsTest, SaveAllOverAListChangedOnBothSidesWritesOnlyAsTheUserChooses)
{
    for (const int answer : {IDYES, IDCANCEL}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "Cancel");
        StartWithSolution("Fine.d\r\n");
        WriteFileText(folder + "Second.d", "FUNC VOID SECOND_FUNC () { };\r\n");
        const std::string list = folder + "Varnok.src";
        GetSrcManager()->InsertAt(1, CString("Third.d"));
        g_solutionConfig.ProjectModified = 1;
        const std::string outside = ReadFileText(list) + "Second.d\r\n";
        WriteFileText(list, outside);
        app->m_nPrompts = 0;
        app->m_nAnswer = answer;
        app->Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE_ALL);
        Run();
        if (answer == IDYES) {
            EXPECT_EQ(app->m_nPrompts, 1);
            EXPECT_EQ(app->m_nLastPrompt, static_cast<UINT>(IDS_SOURCE_LIST_CHANGED_ON_DISK)) << app->m_strLastPrompt;
            EXPECT_NE(ReadFileText(list).find("Fine.d\r\nSecond.d\r\n"), std::string::npos);
            EXPECT_EQ(GetSrcManager()->GetCount(), 2);
            EXPECT_EQ(g_solutionConfig.ProjectModified, 0);
        } else {
            // The question, then the list named as not written, and why.
            EXPECT_EQ(app->m_nPrompts, 2);
            EXPECT_EQ(ReadFileText(list), outside);
            EXPECT_EQ(app->m_strLastPrompt.find("The file '" + list + "' cannot be written."), 0u) << app->m_strLastPrompt;
            EXPECT_NE(app->m_strLastPrompt.find("The file was changed on the disk since the program read it, so it is "
                                                "left as it is."),
                      std::string::npos)
                << app->m_strLastPrompt;
            EXPECT_EQ(g_solutionConfig.ProjectModified, 1) << "the project's own list is still unsaved";
        }
        app->m_nAnswer = IDNO;
        ASSERT_EQ(CloseAndRun(), 0);
        app.reset();
    }
}

TEST_F(BuildCommandsTest, TheCommandsFollowTheProjectItsListItsDatAndTheJob)
{
    StartWithSolution("");
    CMainFrame* frame = app->Frame();
    const UINT tools[] = {32834, 32835, 32836, 32837, 32838, 32839, 32840, 32841, 32842};
    const struct {
        const char* state;
        bool project, listed, dat, running, ending;
        bool compile, decompile, stop, options, tools;
    } cases[] = {
        {"no project", false, false, false, false, false, false, false, false, false, true},
        {"no project, a job runs", false, false, false, true, false, false, false, true, false, false},
        // Chosen then, a command waits for the stopped job's thread.
        {"no project, a stopped job ends", false, false, false, false, true, false, false, false, false, true},
        {"an empty project", true, false, false, false, false, false, false, false, true, false},
        {"a listed project", true, true, false, false, false, true, false, false, true, false},
        {"a project with a .dat", true, false, true, false, false, false, true, false, true, false},
        {"a job runs", true, true, true, true, false, false, false, true, true, false},
        {"a stopped job ends", true, true, true, false, true, true, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        g_solutionConfig.SetProjectName(c.project ? "Varnok" : "");
        GetSrcManager()->RemoveAll();
        if (c.listed)
            GetSrcManager()->InsertAt(0, CString("A.d"));
        if (c.dat)
            WriteFileText(folder + "Varnok.dat", "");
        else
            ::DeleteFileA((folder + "Varnok.dat").c_str());
        g_solutionConfig.BuildJobThread = c.running ? 1 : 0;
        g_solutionConfig.BuildThreadLive = c.running || c.ending ? 1 : 0;
        EXPECT_EQ(IsEnabled(frame, ID_BUILD_COMPILE), c.compile);
        EXPECT_EQ(IsEnabled(frame, ID_BUILD_DECOMPILE), c.decompile);
        EXPECT_EQ(IsEnabled(frame, ID_BUILD_STOP), c.stop);
        EXPECT_EQ(IsEnabled(frame, ID_BUILD_OPTIONS), c.options);
        for (UINT id : tools)
            EXPECT_EQ(IsEnabled(frame, id), c.tools) << id;
        EXPECT_TRUE(IsEnabled(frame, ID_INSERT_FILES_OPTIONS));
    }
    g_solutionConfig.BuildJobThread = 0;
    g_solutionConfig.BuildThreadLive = 0;
}

TEST_F(BuildCommandsTest, StopBuildEndsTheJobWithTheBreakSummary)
{
    StartWithManyScripts();
    app->Frame()->SendMessage(WM_COMMAND, ID_BUILD_COMPILE);
    ASSERT_NE(g_solutionConfig.BuildJobThread, 0u);
    app->Frame()->SendMessage(WM_COMMAND, ID_BUILD_STOP);
    EXPECT_EQ(WaitForSummary(), "Break building: 0 error(s), 0 warning(s)");
    EXPECT_EQ(::GetFileAttributesA((folder + "Varnok.dat").c_str()), INVALID_FILE_ATTRIBUTES);
    Idle();
    EXPECT_FALSE(HasProgressPane());
}


namespace {

// A stopped job whose thread is still at work holds the build: no job starts beside it. A key
// pressed meanwhile is not lost: its command runs once the thread has ended.
class StoppedJobTest : public BuildCommandsTest {
protected:
    void PressWhileAStoppedJobEnds(UINT key)
    {
        StartWithManyScripts();
        // Whatever it holds: F8 is offered for a project with one.
        WriteFileText(folder + "Varnok.dat", "older");
        CMainFrame* frame = app->Frame();
        GetTavrelinIdeServices().SetFrameTarget(&job);
        frame->SendMessage(WM_COMMAND, ID_BUILD_COMPILE);
        ASSERT_EQ(::WaitForSingleObject(job.reached, 20000), WAIT_OBJECT_0);
        frame->SendMessage(WM_COMMAND, ID_BUILD_STOP);
        EXPECT_EQ(g_solutionConfig.BuildJobThread, 0u);
        EXPECT_FALSE(IsEnabled(frame, ID_BUILD_STOP));

        PressKey(key);
        frame->StartBuildThread(zJOB_COMPILE_SCRIPTS);  // as the script view's test starts its job
        EXPECT_EQ(g_solutionConfig.BuildJobThread, 0u) << "a job was started beside the stopped one";
        EXPECT_EQ(app->m_nPrompts, 0);
        ::SetEvent(job.release);
    }
    HoldAtFirstStep job;
};

}  // namespace

TEST_F(StoppedJobTest, F7PressedWhileAStoppedJobEndsBuildsOnceItHasEnded)
{
    PressWhileAStoppedJobEnds(VK_F7);
    // The stopped job's break line, then the next job's summary.
    std::string summary;
    for (int i = 0; i < 3 && ReadFileText(folder + "Varnok.dat") == "older"; i++)
        summary = WaitForSummary();
    EXPECT_EQ(summary, "0 error(s), 0 warning(s)");
    EXPECT_NE(ReadFileText(folder + "Varnok.dat"), "older");
}

TEST_F(StoppedJobTest, F8PressedWhileAStoppedJobEndsAsksOnceItHasEnded)
{
    PressWhileAStoppedJobEnds(VK_F8);
    EXPECT_EQ(WaitForSummary(), "Break building: 0 error(s), 0 warning(s)");
    Run();
    EXPECT_EQ(app->m_nPrompts, 1);
    EXPECT_EQ(app->m_nLastPrompt, 32880u);
    EXPECT_EQ(ReadFileText(folder + "Varnok.dat"), "older");
}

namespace {

CXTPControl* StandardBarControl(CMainFrame* frame, UINT id)
{
    auto* bar = dynamic_cast<CXTPToolBar*>(frame->GetCommandBars()->GetToolBar(128));
    return bar ? bar->GetControls()->FindControl(id) : nullptr;
}

}  // namespace

// However a job ends, its end alone (no input, no idle moment after it) takes the progress away
// and shows Stop off and Build on again.
TEST_F(BuildCommandsTest, AJobsEndShowsAtOnceThatNoneRuns)
{
    ASSERT_NO_FATAL_FAILURE(StartWithABuiltScript());
    app->m_nAnswer = IDOK;
    CMainFrame* frame = app->Frame();
    CXTPControl* stop = StandardBarControl(frame, ID_BUILD_STOP);
    CXTPControl* build = StandardBarControl(frame, ID_BUILD_COMPILE);
    ASSERT_NE(stop, nullptr);
    ASSERT_NE(build, nullptr);
    const struct {
        const char* end;
        UINT key;
        bool listHeld;  // open elsewhere without leave to replace it: F8 is refused at its end
    } cases[] = {{"F7 ends well", VK_F7, false}, {"F8 refused at its end", VK_F8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        HoldAtFirstStep job;
        GetTavrelinIdeServices().SetFrameTarget(&job);
        HeldFile held(folder + "Varnok.src", FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
        if (!c.listHeld)
            held.LetGo();
        PressKey(c.key);
        ASSERT_EQ(::WaitForSingleObject(job.reached, 20000), WAIT_OBJECT_0);
        app->OnIdle(0);
        ASSERT_TRUE(stop->GetEnabled()) << "while the job runs";
        ASSERT_FALSE(build->GetEnabled());
        ASSERT_TRUE(HasProgressPane());
        ::SetEvent(job.release);
        const std::string summary = WaitForSummary();
        std::string lines;
        CListCtrlForFlatTab& list = app->Frame()->GetOutputPane()->GetBuildList();
        for (int i = 0; i < list.GetItemCount(); i++)
            lines += std::string(list.GetItemText(i, 0)) + "\n";
        // Refused at its end, F8 counts errors (how many is the end's own matter).
        EXPECT_EQ(summary.rfind("0 error(s), ", 0) == 0, !c.listHeld) << lines;
        Run();
        EXPECT_FALSE(HasProgressPane());
        EXPECT_FALSE(stop->GetEnabled());
        EXPECT_TRUE(build->GetEnabled());
        GetTavrelinIdeServices().SetFrameTarget(nullptr);
    }
}

// F8 over a read-only list says why the list cannot be written.
TEST_F(BuildCommandsTest, F8OverAReadOnlyListSaysWhyTheListCannotBeWritten)
{
    ASSERT_NO_FATAL_FAILURE(StartWithABuiltScript());
    const std::string list = folder + "Varnok.src";
    ASSERT_TRUE(::SetFileAttributesA(list.c_str(), FILE_ATTRIBUTE_READONLY));
    app->m_nAnswer = IDOK;
    PressKey(VK_F8);
    EXPECT_EQ(WaitForSummary().rfind("1 error(s), ", 0), 0u);
    ::SetFileAttributesA(list.c_str(), FILE_ATTRIBUTE_NORMAL);
    CListCtrlForFlatTab& lines = app->Frame()->GetOutputPane()->GetBuildList();
    bool said = false;
    for (int i = 0; i < lines.GetItemCount(); i++)
        said = said || std::string(lines.GetItemText(i, 0)) ==
                           "Error: Cannot create the source list 'Varnok.src'. Permission denied. (EACCES)";
    EXPECT_TRUE(said);
}

TEST_F(BuildCommandsTest, F8AsksBeforeTheScriptsGoAndRefreshesTheProjectAfterwards)
{
    StartWithSolution("Fine.d\r\n");
    WriteFileText(folder + "Fine.d", kFineScript);
    PressKey(VK_F7);
    ASSERT_EQ(WaitForSummary(), "0 error(s), 0 warning(s)");
    ASSERT_NE(::GetFileAttributesA((folder + "Varnok.dat").c_str()), INVALID_FILE_ATTRIBUTES);
    Idle();
    ASSERT_NE(OpenView(folder + "Fine.d"), nullptr);
    const int documents = OpenDocumentCount();

    // Cancel keeps everything as it was.
    PressKey(VK_F8);
    EXPECT_EQ(app->m_nPrompts, 1);
    EXPECT_EQ(app->m_nLastPrompt, 32880u);
    EXPECT_EQ(g_solutionConfig.BuildJobThread, 0u);
    EXPECT_FALSE(HasProgressPane());
    EXPECT_EQ(GetSrcManager()->GetCount(), 1);
    EXPECT_EQ(OpenDocumentCount(), documents);

    app->m_nAnswer = IDOK;
    g_solutionConfig.ProjectModified = 0;
    PressKey(VK_F8);
    EXPECT_EQ(app->m_nPrompts, 2);
    EXPECT_EQ(OpenDocumentCount(), 0);
    // The tool's System folder holds no name base: one warning.
    EXPECT_EQ(WaitForSummary().rfind("0 error(s), ", 0), 0u);
    Run();
    // The written list is read back on this thread and the project counts as changed.
    EXPECT_GT(GetSrcManager()->GetCount(), 0);
    EXPECT_EQ(g_solutionConfig.ProjectModified, 1);
    EXPECT_EQ(g_solutionConfig.Decompilate, 1);
    // The explorer and the class view, emptied with the list, show the decompiled scripts.
    EXPECT_GT(app->Frame()->GetSolutionExplorer()->GetTree().GetCount(), 2u) << "solution, project and scripts";
    EXPECT_GT(app->Frame()->GetClassViewPane()->GetTree().GetCount(), 0u);

    // An empty list, but the decompiled scripts still lie in the folder: the same question, and
    // Cancel leaves them.
    const std::string script = folder + static_cast<const char*>(GetSrcManager()->GetAt(0));
    GetSrcManager()->RemoveAll();
    app->m_nAnswer = IDCANCEL;
    PressKey(VK_F8);
    EXPECT_EQ(app->m_nPrompts, 3);
    EXPECT_EQ(app->m_nLastPrompt, 32880u);
    EXPECT_EQ(g_solutionConfig.BuildJobThread, 0u);
    EXPECT_NE(::GetFileAttributesA(script.c_str()), INVALID_FILE_ATTRIBUTES) << script;
}

// Only scripts make the question: an empty list over a folder without one starts at once; a
// script of the mod's own, listed nowhere, is asked about.
TEST_F(BuildCommandsTest, F8OnAnEmptyListAsksExactlyWhenTheFolderHoldsAScript)
{
    StartWithSolution("");
    WriteFileText(folder + "Varnok.dat", "");
    WriteFileText(folder + "notes.txt", "kept");
    PressKey(VK_F8);
    EXPECT_EQ(app->m_nPrompts, 0);
    EXPECT_NE(WaitForSummary().find(" error(s), "), std::string::npos);
    Idle();

    ::CreateDirectoryA((folder + "Mod").c_str(), nullptr);
    WriteFileText(folder + "Mod\\Old.d", kFineScript);
    PressKey(VK_F8);
    EXPECT_EQ(app->m_nPrompts, 1);
    EXPECT_EQ(app->m_nLastPrompt, 32880u);
    EXPECT_EQ(g_solutionConfig.BuildJobThread, 0u);
    EXPECT_EQ(ReadFileText(folder + "Mod\\Old.d"), kFineScript);
}

// F8 closes every script window, also one outside the project: a changed one is asked about
// first, and Cancel starts nothing and keeps it open.
TEST_F(BuildCommandsTest, F8AsksAboutAChangedScriptOutsideTheProjectBeforeItsWindowCloses)
{
    StartWithSolution("");
    WriteFileText(folder + "Varnok.dat", "");
    const std::string notes = root + "\\Notes.d";
    WriteFileText(notes, kFineScript);
    CTavrelinView* pView = OpenView(notes);
    ASSERT_NE(pView, nullptr);
    pView->GetDocument()->SetModifiedFlag(TRUE);

    app->m_nAnswer = IDCANCEL;
    PressKey(VK_F8);
    EXPECT_EQ(app->m_nPrompts, 1);
    EXPECT_EQ(app->m_nLastPrompt, static_cast<UINT>(AFX_IDP_ASK_TO_SAVE));
    EXPECT_EQ(g_solutionConfig.BuildJobThread, 0u);
    EXPECT_FALSE(HasProgressPane());
    EXPECT_EQ(OpenDocumentCount(), 1);

    app->m_nAnswer = IDNO;
    PressKey(VK_F8);
    EXPECT_EQ(app->m_nPrompts, 2);
    EXPECT_EQ(OpenDocumentCount(), 0);
    EXPECT_NE(WaitForSummary().find(" error(s), "), std::string::npos);
    EXPECT_EQ(ReadFileText(notes), kFineScript);
}

// A decompile that does not finish (its .dat cut short) gives the project back as it was: the
// list, the explorer's tree and the class view, unchanged; the list file is not written, also
// not by the exit afterwards.
TEST_F(BuildCommandsTest, ADecompileThatFailsLeavesTheProjectAsItWasAndTheListUnwritten)
{
    StartWithSolution("Fine.d\r\n");
    WriteFileText(folder + "Fine.d", kFineScript);
    PressKey(VK_F7);
    ASSERT_EQ(WaitForSummary(), "0 error(s), 0 warning(s)");
    Idle();
    // Closed by the decompile: the project's state counts as changed, and the exit saves it.
    ASSERT_NE(OpenView(folder + "Fine.d"), nullptr);
    const std::string list = ReadFileText(folder + "Varnok.src");
    const UINT explorerItems = app->Frame()->GetSolutionExplorer()->GetTree().GetCount();
    const UINT classItems = app->Frame()->GetClassViewPane()->GetTree().GetCount();
    ASSERT_GT(classItems, 0u);
    const std::string dat = ReadFileText(folder + "Varnok.dat");
    WriteFileText(folder + "Varnok.dat", dat.substr(0, dat.size() / 2));

    app->m_nAnswer = IDOK;
    g_solutionConfig.ProjectModified = 0;
    PressKey(VK_F8);
    ASSERT_EQ(app->m_nPrompts, 1);
    EXPECT_EQ(WaitForSummary().rfind("1 error(s), ", 0), 0u);
    Run();
    ASSERT_EQ(GetSrcManager()->GetCount(), 1);
    EXPECT_EQ(std::string(GetSrcManager()->GetAt(0)), "Fine.d");
    EXPECT_EQ(app->Frame()->GetSolutionExplorer()->GetTree().GetCount(), explorerItems);
    EXPECT_EQ(app->Frame()->GetClassViewPane()->GetTree().GetCount(), classItems);
    EXPECT_EQ(g_solutionConfig.ProjectModified, 0);
    EXPECT_EQ(ReadFileText(folder + "Fine.d"), kFineScript);
    EXPECT_EQ(ReadFileText(folder + "Varnok.src"), list);

    EXPECT_EQ(CloseAndRun(), 0);
    EXPECT_EQ(ReadFileText(folder + "Varnok.src"), list);
}

TEST_F(BuildCommandsTest, AToolsCommandStoresItsDialogsChoiceAndStartsItsJob)
{
    Start();
    const std::string work = root + "\\Work";
    ::CreateDirectoryA(work.c_str(), nullptr);
    const std::string model = work + "\\Hum.asc";
    WriteFileText(model, "not a model\r\n");
    g_solutionConfig.BuildMode = zJOB_COMPILE_SCRIPTS;

    // Cancel starts nothing.
    g_dialogSteps.push_back({"", [](HWND dialog) { ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }});
    UINT_PTR timer = ::SetTimer(nullptr, 0, 20, PlayNextDialog);
    app->Frame()->SendMessage(WM_COMMAND, 32837);
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(g_solutionConfig.BuildMode, zJOB_COMPILE_SCRIPTS);
    EXPECT_FALSE(HasProgressPane());

    // OK: the model, the working folder and the game go into the record, then the job runs.
    g_dialogSteps.push_back({"", [&](HWND dialog) {
                                 ::SetDlgItemTextA(dialog, 1047, model.c_str());
                                 ::SetDlgItemTextA(dialog, 1048, work.c_str());
                                 ::SendDlgItemMessageA(dialog, 1051, CB_SETCURSEL, 1, 0);
                                 ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1051, CBN_SELCHANGE), 0);
                                 ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                             }});
    timer = ::SetTimer(nullptr, 0, 20, PlayNextDialog);
    app->Frame()->SendMessage(WM_COMMAND, 32837);
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(g_solutionConfig.BuildMode, zJOB_COMPILE_MODELS);
    EXPECT_EQ(g_solutionConfig.ModelKind, zMODEL_STATIC);
    EXPECT_EQ(g_solutionConfig.Source, model);
    EXPECT_EQ(g_solutionConfig.Destination, work + "\\Anims\\");
    EXPECT_EQ(g_solutionConfig.Platform, zPLATFORM_SECOND_GAME);
    EXPECT_TRUE(HasProgressPane());
    EXPECT_NE(WaitForSummary().find(" error(s), "), std::string::npos);

    // The dynamic compiler's partial switch goes into the record as well.
    const std::string dynamic = work + "\\Hum.mds";
    WriteFileText(dynamic, "not a model\r\n");
    g_solutionConfig.PartialCompile = 0;
    g_dialogSteps.push_back({"", [&](HWND dialog) {
                                 ::SetDlgItemTextA(dialog, 1047, dynamic.c_str());
                                 ::SetDlgItemTextA(dialog, 1048, work.c_str());
                                 ::CheckDlgButton(dialog, 1071, BST_CHECKED);
                                 ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                             }});
    timer = ::SetTimer(nullptr, 0, 20, PlayNextDialog);
    app->Frame()->SendMessage(WM_COMMAND, 32838);
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(g_solutionConfig.BuildMode, zJOB_COMPILE_MODELS);
    EXPECT_EQ(g_solutionConfig.ModelKind, zMODEL_DYNAMIC);
    EXPECT_EQ(g_solutionConfig.PartialCompile, 1);
    EXPECT_NE(WaitForSummary().find(" error(s), "), std::string::npos);
    g_solutionConfig.PartialCompile = 0;
    g_solutionConfig.Platform = zPLATFORM_FIRST_GAME;
}

// OK takes the switch and both games' folders and writes them at once, not first at the close;
// Cancel takes nothing.
TEST_F(BuildCommandsTest, InsertFilesOptionsStoresAndWritesWhatOkTakes)
{
    Start();
    const std::string first = root + "\\Varnok", second = root + "\\Varnok Two";
    ::CreateDirectoryA(first.c_str(), nullptr);
    ::CreateDirectoryA(second.c_str(), nullptr);
    g_solutionConfig.InsertInGame = 0;
    g_solutionConfig.PathVarnok = g_solutionConfig.PathVarnok2 = "";
    const auto fill = [&](HWND dialog) {
        ::CheckDlgButton(dialog, IDC_INSERT_SWITCH, BST_CHECKED);
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_INSERT_SWITCH, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_INSERT_SWITCH)));
        ::SetDlgItemTextA(dialog, IDC_INSERT_VARNOK, first.c_str());
        ::SetDlgItemTextA(dialog, IDC_INSERT_VARNOK2, second.c_str());
    };
    for (const UINT button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        g_dialogSteps.push_back({"", [&](HWND dialog) {
                                     fill(dialog);
                                     ::PostMessageA(dialog, WM_COMMAND, button, 0);
                                 }});
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, PlayNextDialog);
        app->Frame()->SendMessage(WM_COMMAND, ID_INSERT_FILES_OPTIONS);
        ::KillTimer(nullptr, timer);
        const bool ok = button == IDOK;
        EXPECT_EQ(g_solutionConfig.InsertInGame, ok ? 1 : 0);
        EXPECT_EQ(std::string(g_solutionConfig.PathVarnok), ok ? first + "\\" : "");
        EXPECT_EQ(std::string(g_solutionConfig.PathVarnok2), ok ? second + "\\" : "");
        if (ok) {
            EXPECT_EQ(app->GetProfileInt("Automatic", "InsertInGame", 0), 1u);
            EXPECT_EQ(std::string(app->GetProfileString("Automatic", "PathVarnok2")), second + "\\");
        }
    }
    g_solutionConfig.InsertInGame = 0;
    g_solutionConfig.PathVarnok = g_solutionConfig.PathVarnok2 = "";
}

namespace {

// Stands in for the frame's progress bar: holds the job after its first script until the frame
// has taken the user's close, then closes once more from the job's side, as a second click would,
// and looks at the window.
class CloseDuringTheJob : public CBuildFrameTarget {
public:
    HWND frame = nullptr;
    HANDLE closeTaken = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> held{false}, secondCloseAnswered{false}, shownMeanwhile{false};

    ~CloseDuringTheJob() override { ::CloseHandle(closeTaken); }
    void SetProgressStep(int) override {}
    void StepProgress() override
    {
        if (held.exchange(true) || ::WaitForSingleObject(closeTaken, 10000) != WAIT_OBJECT_0)
            return;
        // Served by the frame's wait for this job, or not at all.
        DWORD_PTR result = 0;
        secondCloseAnswered = ::SendMessageTimeoutA(frame, WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
        shownMeanwhile = ::IsWindowVisible(frame) != FALSE;
    }
    void SetProgressPos(int) override {}
    void UpdateAfterDecompile() override {}
};
CloseDuringTheJob* g_closeDuringTheJob = nullptr;

LRESULT CALLBACK SeeTheCloseTaken(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_CLOSE && msg->hwnd == g_closeDuringTheJob->frame)
        ::SetEvent(g_closeDuringTheJob->closeTaken);
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// Closing while a job runs lets it end by itself: the window stays and serves the job (a second
// close meanwhile is the same request), the .dat is written, then the program ends normally.
TEST_F(BuildCommandsTest, ClosingWhileAJobRunsLetsItFinishAndThenCloses)
{
    StartWithManyScripts();
    CloseDuringTheJob job;
    job.frame = app->Frame()->GetSafeHwnd();
    g_closeDuringTheJob = &job;
    GetTavrelinIdeServices().SetFrameTarget(&job);
    app->Frame()->SendMessage(WM_COMMAND, ID_BUILD_COMPILE);
    ASSERT_NE(g_solutionConfig.BuildJobThread, 0u);
    const HHOOK hook = ::SetWindowsHookExA(WH_GETMESSAGE, SeeTheCloseTaken, nullptr, ::GetCurrentThreadId());
    EXPECT_EQ(CloseAndRun(), 0);
    ::UnhookWindowsHookEx(hook);
    EXPECT_TRUE(job.held);
    EXPECT_TRUE(job.secondCloseAnswered);
    EXPECT_TRUE(job.shownMeanwhile);
    EXPECT_FALSE(::IsWindow(job.frame));
    EXPECT_EQ(g_solutionConfig.BuildJobThread, 0u);
    EXPECT_NE(::GetFileAttributesA((folder + "Varnok.dat").c_str()), INVALID_FILE_ATTRIBUTES);
}
