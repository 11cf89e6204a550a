// Solutions and projects on the real main frame: opening a fixture solution with its documents,
// the close and switch prompts over the modified flags, loads that fail or are cancelled and
// change nothing, saves that fail and keep the solution open, and the recent solutions.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "CChildFrame.h"
#include "CListCtrlForFlatTab.h"
#include "COutputPane.h"
#include "CDocument.h"
#include "CSolutionConfig.h"
#include "CSolutionFile.h"
#include "CSrcManager.h"
#include "CTavrelinView.h"
#include "CXTPCommandBars.h"
#include "CXTPControl.h"
#include "CXTPControls.h"
#include "CXTPDockingPane.h"
#include "CXTPDockingPaneManager.h"
#include "CXTPMenuBar.h"
#include "CXTPPropExchange.h"
#include "DiskFlushFault.h"
#include "EditorProjectHost.h"
#include "EditorSettings.h"
#include "FolderNames.h"
#include "FolderRefusal.h"
#include "HeldFile.h"
#include "OpenDocuments.h"
#include "QueuedAnswers.h"
#include "ResourceIds.h"
#include "Scintilla.h"
#include "UiTestProbes.h"
#include "ZOrderProbe.h"

namespace {

const UINT kSaveSolution = 32888, kSaveProject = 32889, kSolutionDamaged = 32884, kSolutionOld = 32881,
           kProjectDamaged = 32886, kNotWritten = 63040, kCloseUnsaved = 63041, kFilesNotWritten = 63042;
const DWORD kGreen = kTabColorFirst + 2, kOrange = kTabColorFirst + 6;

// Every prompt is recorded by its id and answered from the queue (Cancel when it is empty).
class PromptApp : public TestApp {
public:
    using TestApp::TestApp;
    int DoMessageBox(const char* text, UINT, UINT nIDPrompt) override
    {
        asked.push_back(nIDPrompt);
        texts.push_back(text ? text : "");
        return TakeAnswer(answers);
    }
    std::deque<int> answers;
    std::vector<UINT> asked;
    std::vector<std::string> texts;
};

// The frame's files decide what is foreign by the active project's source list.
struct SourceListHost : EditorProjectHost {
    std::vector<CString> GetSourceListEntries() override
    {
        std::vector<CString> entries;
        for (int i = 0; i < GetSrcManager()->GetCount(); ++i)
            entries.push_back(GetSrcManager()->GetAt(i));
        return entries;
    }
    void StartCompile() override {}
};

class SolutionFilesTest : public AppTest {
protected:
    PromptApp* prompts = nullptr;
    SourceListHost host;
    std::string projects;  // root\Varnok Projects\ (the projects root the program takes)

    void SetUp() override
    {
        AppTest::SetUp();
        ResetSolutionConfig();
        SetEditorProjectHost(&host);
        projects = root + "\\Varnok Projects\\";
    }
    void TearDown() override
    {
        AppTest::TearDown();
        SetEditorProjectHost(nullptr);
        ResetSolutionConfig();
    }
    void StartApp()
    {
        auto own = std::make_unique<PromptApp>(root + "\\Ide\\Tavrelin");
        prompts = own.get();
        app = std::move(own);
        ASSERT_TRUE(app->InitInstance());
        Pump();
    }
    CMainFrame* Frame() { return app->Frame(); }
    void Command(UINT id) { Frame()->SendMessage(WM_COMMAND, id, 0); }

    std::string SolutionFolder(const char* name) const { return projects + "Sol" + name + "\\"; }
    std::string SolutionFile(const char* name) const { return SolutionFolder(name) + name + ".tvs"; }
    std::string ProjectFolder(const char* solution, const char* project) const
    {
        return SolutionFolder(solution) + "Prj" + project + "\\";
    }

    // A solution of the projects A and B (A active) whose project A lists a.d and Story\b.d and
    // reopens a.d (green), gone.d (missing), Story\b.d (orange, active, scrolled to line 40).
    void WriteFixture(const char* name)
    {
        ::CreateDirectoryA(projects.c_str(), nullptr);
        ::CreateDirectoryA(SolutionFolder(name).c_str(), nullptr);
        const std::string prj = ProjectFolder(name, "A");
        ::CreateDirectoryA(prj.c_str(), nullptr);
        ::CreateDirectoryA((prj + "Story").c_str(), nullptr);
        std::string lines;
        for (int i = 0; i < 100; ++i)
            lines += "var int v" + std::to_string(i) + ";\r\n";
        WriteFileText(prj + "a.d", lines);
        WriteFileText(prj + "Story\\b.d", lines);
        WriteFileText(prj + "A.src", "// Source list\r\n\r\na.d\r\nStory\\b.d\r\n");

        CSolutionConfig record;
        record.Projects.Add("A");
        record.Projects.Add("B");
        record.SolutionName = name;
        record.ProjectName = "A";
        record.Platform = zPLATFORM_FIRST_GAME;
        record.LevelMessage = 5;
        ASSERT_EQ(WriteExchangeFile(SolutionFile(name).c_str(),
                                    [&](CXTPPropExchange* px) { ExchangeSolutionFile(px, record); }),
                  SolutionFileResult::ok);
        auto documents = [](CXTPPropExchange* px) {
            const char* names[] = {"a.d", "gone.d", "Story\\b.d"};
            long colors[] = {long(kGreen), long(kTabColorFirst), long(kOrange)};
            for (int i = 0; i < 3; ++i) {
                CString file = names[i];
                PX_String(px, "OpenFile", file);
                PX_Long(px, "TabColor", colors[i]);
            }
            CString end, active = "Story\\b.d";
            BOOL hasActive = TRUE;
            PX_String(px, "OpenFile", end);
            PX_Bool(px, "ActiveFile", hasActive, FALSE);
            PX_String(px, "OpenFile", active);
            for (long line : {0L, 0L, 40L}) {
                CTavrelinView::ViewState state;
                state.firstVisibleLine = line;
                CTavrelinView::ExchangeViewStateValues(px, state);
            }
        };
        ASSERT_EQ(WriteExchangeFile((prj + "A.tvp").c_str(),
                                    [&](CXTPPropExchange* px) {
                                        ExchangeProjectFile(px, record, nullptr, documents);
                                    }),
                  SolutionFileResult::ok);
    }

    // Solution and project as the frame opens them from the File menu.
    void Open(const char* name)
    {
        ASSERT_EQ(Frame()->LoadSolution(SolutionFile(name).c_str()), S_OK);
        ASSERT_EQ(Frame()->LoadProject(), S_OK);
    }

    std::vector<std::string> OpenFiles()
    {
        std::vector<std::string> files;
        ForEachOpenDocument([&](CDocument* doc) { files.push_back(static_cast<const char*>(doc->GetPathName())); });
        return files;
    }
    CChildFrame* ActiveChild() { return dynamic_cast<CChildFrame*>(Frame()->MDIGetActive()); }
};

TEST_F(SolutionFilesTest, ARecentSolutionOpensWithItsProjectSourceListAndDocuments)
{
    WriteFixture("Mod");
    WriteFixture("Other");
    // Seen from elsewhere: names in the project file are the project folder's.
    StartApp();
    ::SetCurrentDirectoryA(root.c_str());
    Frame()->GetRecentProjects()->Add(SolutionFile("Mod").c_str());

    Command(32775);
    const std::string prj = ProjectFolder("Mod", "A");
    CSolutionConfig& c = g_solutionConfig;
    EXPECT_EQ(std::string(c.ProjectsRoot), projects);
    EXPECT_EQ(std::string(c.SolutionName), "Mod");
    ASSERT_EQ(c.Projects.GetSize(), 2);
    EXPECT_EQ(c.ProjectName, "A");
    EXPECT_EQ(c.LevelMessage, 5);
    EXPECT_EQ(c.Platform, zPLATFORM_FIRST_GAME);
    EXPECT_EQ(GetSrcManager()->GetCount(), 2);
    // The missing file is skipped (the failure said so once); the rest are read in step.
    EXPECT_EQ(prompts->asked.size(), 1u);
    EXPECT_EQ(OpenFiles(), (std::vector<std::string>{prj + "a.d", prj + "Story\\b.d"}));
    CChildFrame* active = ActiveChild();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(std::string(active->GetActiveDocument()->GetPathName()), prj + "Story\\b.d");
    EXPECT_EQ(active->GetTabColor(), kOrange);
    auto* view = dynamic_cast<CTavrelinView*>(active->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Sci(SCI_GETFIRSTVISIBLELINE), 40);
    EXPECT_FALSE(c.ProjectModified || c.ViewStateModified || c.SolutionModified);

    // Save All, close, and the recent entry brings back the same documents.
    active->SetTabColor(kGreen);
    Command(145);
    EXPECT_FALSE(c.ProjectModified || c.ViewStateModified || c.SolutionModified);
    Command(143);
    EXPECT_TRUE(Frame()->m_bCanClose);
    EXPECT_EQ(c.Projects.GetSize(), 0);
    EXPECT_TRUE(OpenFiles().empty());
    Command(32775);
    EXPECT_EQ(OpenFiles(), (std::vector<std::string>{prj + "a.d", prj + "Story\\b.d"}));
    ASSERT_NE(ActiveChild(), nullptr);
    EXPECT_EQ(ActiveChild()->GetTabColor(), kGreen);
    EXPECT_EQ(prompts->asked.size(), 1u) << "no prompt on a saved solution";
}

TEST_F(SolutionFilesTest, OpeningAndClosingScriptsIsSavedWithoutAskingAndReopensSo)
{
    WriteFixture("Mod");
    const std::string prj = ProjectFolder("Mod", "A");
    WriteFileText(prj + "c.d", "var int c;\r\n");
    StartApp();
    Open("Mod");
    const size_t asked = prompts->asked.size();  // the missing file's one message
    ASSERT_EQ(OpenFiles(), (std::vector<std::string>{prj + "a.d", prj + "Story\\b.d"}));

    // Only the set of open scripts changes: one opened, one closed.
    ASSERT_NE(app->OpenDocumentFile((prj + "c.d").c_str()), nullptr);
    EXPECT_EQ(g_solutionConfig.ViewStateModified, 1);
    g_solutionConfig.ViewStateModified = 0;
    CloseOpenDocument((prj + "a.d").c_str());
    EXPECT_EQ(g_solutionConfig.ViewStateModified, 1);
    EXPECT_FALSE(g_solutionConfig.ProjectModified || g_solutionConfig.SolutionModified);

    Command(143);
    EXPECT_TRUE(OpenFiles().empty());
    Open("Mod");
    EXPECT_EQ(OpenFiles(), (std::vector<std::string>{prj + "Story\\b.d", prj + "c.d"}));
    EXPECT_EQ(prompts->asked.size(), asked) << "saved without a question, the missing file no longer listed";
}

// The open dialog answered as a user would: the path typed into its name box, then OK.
std::string g_dialogAnswer;
HHOOK g_dialogHook = nullptr;

LRESULT CALLBACK AnswerFileDialog(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        const HWND dialog = reinterpret_cast<HWND>(wParam);
        char name[32] = {};
        ::GetClassNameA(dialog, name, sizeof name);
        const HWND box = ::GetDlgItem(dialog, 1148) ? ::GetDlgItem(dialog, 1148) : ::GetDlgItem(dialog, 1152);
        if (std::string(name) == "#32770" && box) {
            ::SetWindowTextA(box, g_dialogAnswer.c_str());
            ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        }
    }
    return ::CallNextHookEx(g_dialogHook, code, wParam, lParam);
}

TEST_F(SolutionFilesTest, OpenSolutionLoadsTheChosenFileAndItsProject)
{
    WriteFixture("Mod");
    StartApp();
    g_dialogAnswer = SolutionFile("Mod");
    g_dialogHook = ::SetWindowsHookExA(WH_CBT, AnswerFileDialog, nullptr, ::GetCurrentThreadId());
    Command(142);
    ::UnhookWindowsHookEx(g_dialogHook);
    EXPECT_EQ(std::string(g_solutionConfig.SolutionName), "Mod");
    EXPECT_EQ(g_solutionConfig.ProjectName, "A");
    EXPECT_EQ(OpenFiles().size(), 2u);
    EXPECT_EQ(std::string((*Frame()->GetRecentProjects())[0]), SolutionFile("Mod"));
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Close Solution leaves the closed solution's folder: the program works in the folder it
// started in again, File > Open starts there, and a model compiled from elsewhere is looked for
// beside itself and in the working folder chosen, never in a project folder without a name.
TEST_F(SolutionFilesTest, CloseSolutionLeavesTheSolutionsFolderForTheStartFolder)
{
    WriteFixture("Mod");
    StartApp();
    const std::string start = static_cast<const char*>(g_solutionConfig.StartDirectory);
    // Opened through its dialog: the system notes the folder a file was chosen in.
    g_dialogAnswer = SolutionFile("Mod");
    g_dialogHook = ::SetWindowsHookExA(WH_CBT, AnswerFileDialog, nullptr, ::GetCurrentThreadId());
    Command(142);
    ::UnhookWindowsHookEx(g_dialogHook);
    ASSERT_EQ(g_solutionConfig.ProjectName, "A");
    prompts->answers = {IDNO, IDNO, IDNO};
    Command(143);
    ASSERT_EQ(g_solutionConfig.Projects.GetSize(), 0);
    char current[MAX_PATH + 1] = {};
    ::GetCurrentDirectoryA(sizeof current, current);
    EXPECT_EQ(Upper(current), Upper(start));

    std::string shown;
    g_dialogSteps.push_back({"", [&](HWND dialog) {
                                 char folder[MAX_PATH + 1] = {};
                                 ::SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
                                 shown = folder;
                                 ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                             }});
    UINT_PTR timer = ::SetTimer(nullptr, 0, 20, PlayNextDialog);
    Command(ID_FILE_OPEN);
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(Upper(shown), Upper(start));

    // A model script outside any solution and any animations folder, naming a mesh that is
    // nowhere.
    const std::string elsewhere = root + "\\Elsewhere", work = root + "\\Work";
    ::CreateDirectoryA(elsewhere.c_str(), nullptr);
    ::CreateDirectoryA(work.c_str(), nullptr);
    WriteFileText(elsewhere + "\\Hum.mds", "Model (\"Hum\")\r\n{\r\n  meshAndTree (\"Missing.asc\")\r\n}\r\n");
    g_dialogSteps.push_back({"", [&](HWND dialog) {
                                 ::SetDlgItemTextA(dialog, 1047, (elsewhere + "\\Hum.mds").c_str());
                                 ::SetDlgItemTextA(dialog, 1048, work.c_str());
                                 ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                             }});
    timer = ::SetTimer(nullptr, 0, 20, PlayNextDialog);
    Command(ID_TOOLS_COMPILE_DYNAMIC);
    ::KillTimer(nullptr, timer);
    WaitForSummary();
    CListCtrlForFlatTab& rows = Frame()->GetOutputPane()->GetBuildList();
    const std::string expected = Upper("ASC not found: MISSING.ASC (looked for as '" + elsewhere +
                                           "\\MISSING.ASC', then in '" + work + "\\Anims\\' and in '" + start +
                                           "\\ANIMS\\' with their subfolders)");
    std::vector<std::string> texts;
    bool named = false;
    for (int i = 0; i < rows.GetItemCount(); i++) {
        texts.push_back(static_cast<const char*>(rows.GetItemText(i, 0)));
        named = named || Upper(texts.back()).find(expected) != std::string::npos;
        EXPECT_EQ(Upper(texts.back()).find("\\PRJ\\"), std::string::npos) << texts.back();
    }
    EXPECT_TRUE(named) << ::testing::PrintToString(texts);
}

// A floating pane stays above the main window when the solution opened through the Open
// dialog brings the main window back, also where Wine had put the main window above it.
TEST_F(SolutionFilesTest, AFloatingPaneStaysAboveTheMainWindowWhenASolutionIsOpened)
{
    WriteFixture("Mod");
    StartApp();
    const HWND hMain = Frame()->GetSafeHwnd();
    CXTPDockingPaneManager* pManager = Frame()->GetDockingPaneManager();
    CXTPDockingPane* pClassView = pManager->FindPane(ID_PANE_CLASS_VIEW);
    pManager->ToggleDocking(pClassView);
    Pump();
    ASSERT_TRUE(pClassView->IsFloating());
    const HWND hFloating = ::GetAncestor(pClassView->m_pParentContainer->GetPaneHwnd(), GA_ROOT);
    ASSERT_EQ(::GetWindow(hFloating, GW_OWNER), hMain);
    ::SetActiveWindow(hFloating);
    RaiseAboveOwned(hMain, {hFloating});
    ASSERT_TRUE(IsAbove(hMain, hFloating));

    g_dialogAnswer = SolutionFile("Mod");
    g_dialogHook = ::SetWindowsHookExA(WH_CBT, AnswerFileDialog, nullptr, ::GetCurrentThreadId());
    Command(142);
    ::UnhookWindowsHookEx(g_dialogHook);
    Pump();
    app->OnIdle(0);
    ASSERT_EQ(std::string(g_solutionConfig.SolutionName), "Mod");
    EXPECT_TRUE(::IsWindowVisible(hFloating));
    EXPECT_TRUE(IsAbove(hFloating, hMain));
}

// The close prompt over the three flags: which question, which files are written, whether the
// solution (or, for a project switch, the project) is closed.
TEST_F(SolutionFilesTest, ClosePromptsFollowTheModifiedFlags)
{
    struct Row {
        bool project;  // CloseProject rather than Close Solution
        int solutionModified, projectModified, viewStateModified;
        int answer;
        UINT asked;
        bool solutionWritten, projectWritten, closed;
    };
    const Row rows[] = {
        {false, 0, 0, 0, 0, 0, false, false, true},
        {false, 0, 0, 1, 0, 0, true, true, true},
        {false, 1, 0, 1, 0, 0, true, true, true},
        {false, 0, 1, 1, 0, 0, true, true, true},
        {false, 1, 0, 0, IDYES, kSaveSolution, true, true, true},
        {false, 1, 0, 0, IDNO, kSaveSolution, false, false, true},
        {false, 0, 1, 0, IDNO, kSaveProject, false, false, true},
        {false, 1, 1, 0, IDCANCEL, kSaveProject, false, false, false},
        {true, 1, 0, 0, 0, 0, false, false, true},
        {true, 0, 0, 1, 0, 0, false, true, true},
        {true, 0, 1, 0, IDYES, kSaveProject, false, true, true},
        {true, 1, 1, 0, IDCANCEL, kSaveProject, false, false, false},
    };
    StartApp();
    WriteFixture("Mod");
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.project ? "project " : "solution ") << row.solutionModified
                                        << row.projectModified << row.viewStateModified);
        Open("Mod");
        prompts->asked.clear();
        const std::string tvs = SolutionFile("Mod"), tvp = ProjectFolder("Mod", "A") + "A.tvp";
        const std::string oldTvs = ReadFileText(tvs), oldTvp = ReadFileText(tvp);
        ::DeleteFileA(tvs.c_str());
        ::DeleteFileA(tvp.c_str());
        g_solutionConfig.SolutionModified = row.solutionModified;
        g_solutionConfig.ProjectModified = row.projectModified;
        g_solutionConfig.ViewStateModified = row.viewStateModified;
        if (row.answer)
            prompts->answers.push_back(row.answer);

        bool closed;
        if (row.project) {
            closed = Frame()->CloseProject(TRUE) != FALSE;
        } else {
            Command(143);
            closed = Frame()->m_bCanClose != FALSE;
        }
        EXPECT_EQ(prompts->asked, row.asked ? std::vector<UINT>{row.asked} : std::vector<UINT>{});
        EXPECT_EQ(::GetFileAttributesA(tvs.c_str()) != INVALID_FILE_ATTRIBUTES, row.solutionWritten);
        EXPECT_EQ(::GetFileAttributesA(tvp.c_str()) != INVALID_FILE_ATTRIBUTES, row.projectWritten);
        EXPECT_EQ(closed, row.closed);
        EXPECT_EQ(g_solutionConfig.ProjectName.empty(), row.closed);
        EXPECT_EQ(OpenFiles().empty(), row.closed);
        if (!row.project) {
            EXPECT_EQ(g_solutionConfig.Projects.GetSize() == 0, row.closed);
        }
        // Cancel keeps everything, the unsaved changes too.
        if (!row.closed) {
            EXPECT_EQ(g_solutionConfig.ProjectModified, row.projectModified);
        }

        prompts->answers.clear();
        g_solutionConfig.SolutionModified = g_solutionConfig.ProjectModified = g_solutionConfig.ViewStateModified = 0;
        Command(143);
        ASSERT_TRUE(Frame()->m_bCanClose);
        WriteFileText(tvs, oldTvs);
        WriteFileText(tvp, oldTvp);
    }
}

// Opening another solution: a damaged or old file is refused before anything closes; a
// cancelled close prompt keeps the old solution as it was, unsaved changes and all. A project
// file that cannot be read leaves its solution open, without an active project.
TEST_F(SolutionFilesTest, AFailedOrCancelledSwitchKeepsTheOpenSolution)
{
    StartApp();
    WriteFixture("Mod");
    WriteFixture("Other");
    const std::string other = SolutionFile("Other");
    const std::string whole = ReadFileText(other);
    std::string oldVersion = whole;
    ASSERT_EQ(whole.substr(1, 2), "V1");
    oldVersion[2] = '0';
    struct Case {
        const char* what;
        std::string bytes;
        UINT asked;
        HRESULT result;
    };
    const Case cases[] = {
        {"cut short", whole.substr(0, whole.size() - 3), kSolutionDamaged, E_FAIL},
        {"huge count", whole.substr(0, 3) + std::string("\xff\xff", 2) + whole.substr(5), kSolutionDamaged, E_FAIL},
        {"old version", oldVersion, kSolutionOld, E_FAIL},
        {"cancelled", whole, kSaveProject, S_FALSE},
    };
    Open("Mod");
    const std::vector<std::string> files = OpenFiles();
    ASSERT_EQ(files.size(), 2u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileText(other, c.bytes);
        g_solutionConfig.ProjectModified = 1;
        g_solutionConfig.ViewStateModified = 0;
        g_solutionConfig.ProjectsRoot = projects.c_str();
        prompts->asked.clear();
        // Another projects root: a load that went ahead would take it.
        const std::string moved = root + "\\Elsewhere\\";
        ::CreateDirectoryA(moved.c_str(), nullptr);
        ::CreateDirectoryA((moved + "SolOther").c_str(), nullptr);
        WriteFileText(moved + "SolOther\\Other.tvs", c.bytes);
        EXPECT_EQ(Frame()->LoadSolution((moved + "SolOther\\Other.tvs").c_str()), c.result);
        EXPECT_EQ(prompts->asked, std::vector<UINT>{c.asked});
        EXPECT_EQ(std::string(g_solutionConfig.ProjectsRoot), projects);
        EXPECT_EQ(std::string(g_solutionConfig.SolutionName), "Mod");
        EXPECT_EQ(g_solutionConfig.ProjectName, "A");
        EXPECT_EQ(g_solutionConfig.Projects.GetSize(), 2);
        EXPECT_EQ(g_solutionConfig.ProjectModified, 1);
        EXPECT_EQ(OpenFiles(), files);
    }
    // A damaged project file, the solution opened from the recent list: a message, and the
    // solution open without an active project, so that no save writes the project's file short
    // of what could not be read.
    const std::string tvp = ProjectFolder("Other", "A") + "A.tvp";
    const std::string project = ReadFileText(tvp);
    const std::string damaged = project.substr(0, project.size() - 6);
    WriteFileText(tvp, damaged);
    Frame()->GetRecentProjects()->Add(other.c_str());
    prompts->asked.clear();
    prompts->answers.push_back(IDNO);
    Command(32775);
    EXPECT_EQ(prompts->asked, (std::vector<UINT>{kSaveProject, kProjectDamaged}));
    EXPECT_EQ(std::string((*Frame()->GetRecentProjects())[0]), other);
    const auto expectOpenWithoutProject = [&] {
        EXPECT_EQ(std::string(g_solutionConfig.SolutionName), "Other");
        EXPECT_TRUE(g_solutionConfig.ProjectName.empty());
        EXPECT_EQ(g_solutionConfig.Projects.GetSize(), 2);
        EXPECT_EQ(GetSrcManager()->GetCount(), 0);
        EXPECT_TRUE(OpenFiles().empty());
        EXPECT_TRUE(CommandStateOf(Frame(), 143).enabled);
        EXPECT_TRUE(CommandStateOf(Frame(), 145).enabled);
        CTreeSolution& tree = Frame()->GetSolutionExplorer()->GetTree();
        EXPECT_TRUE(tree.GetItemState(tree.GetRootItem(), TVIS_EXPANDED) & TVIS_EXPANDED);
        std::vector<std::string> shown;
        for (HTREEITEM item = tree.GetChildItem(tree.GetRootItem()); item; item = tree.GetNextSiblingItem(item))
            shown.push_back(static_cast<const char*>(tree.GetRecord(item)->project));
        EXPECT_EQ(shown, (std::vector<std::string>{"A", "B"}));
    };
    expectOpenWithoutProject();
    // Save All writes the solution; the project's file stays as it was.
    Command(145);
    CSolutionConfig stored;
    ASSERT_EQ(LoadSolutionInto(other.c_str(), stored), SolutionFileResult::ok);
    EXPECT_EQ(stored.Projects.GetSize(), 2);
    EXPECT_EQ(ReadFileText(tvp), damaged);

    // Mended, the project is reached by the switch; the other one, without a file, fails the same
    // way and the solution's change (its active project) is asked for at the close.
    WriteFileText(tvp, project);
    Frame()->SendMessage(0x594, reinterpret_cast<WPARAM>("A"));
    EXPECT_EQ(g_solutionConfig.ProjectName, "A");
    EXPECT_EQ(OpenFiles().size(), 2u);
    prompts->asked.clear();
    Frame()->SendMessage(0x594, reinterpret_cast<WPARAM>("B"));
    EXPECT_EQ(prompts->asked, std::vector<UINT>{kProjectDamaged});
    expectOpenWithoutProject();
    EXPECT_EQ(g_solutionConfig.SolutionModified, 1);
    prompts->asked.clear();
    prompts->answers.push_back(IDYES);
    Command(143);
    EXPECT_TRUE(Frame()->m_bCanClose);
    EXPECT_EQ(prompts->asked, std::vector<UINT>{kSaveSolution});
    EXPECT_EQ(ReadFileText(tvp), project);
    // The saved solution opens again, with its first project.
    Open("Other");
    EXPECT_EQ(g_solutionConfig.ProjectName, "A");
}

// Opening the open solution again, after its close saved the user's change to it: the solution
// opens as that close wrote it, not as it was read before.
TEST_F(SolutionFilesTest, OpeningTheOpenSolutionAgainTakesWhatItsCloseSaved)
{
    StartApp();
    WriteFixture("Mod");
    Open("Mod");
    ASSERT_EQ(g_solutionConfig.LevelMessage, 5);
    g_solutionConfig.LevelMessage = 2;
    g_solutionConfig.SolutionModified = 1;
    g_solutionConfig.ViewStateModified = 0;
    prompts->asked.clear();
    prompts->answers.push_back(IDYES);
    ASSERT_EQ(Frame()->LoadSolution(SolutionFile("Mod").c_str()), S_OK);
    EXPECT_EQ(prompts->asked, std::vector<UINT>{kSaveSolution});
    EXPECT_EQ(g_solutionConfig.LevelMessage, 2);
    ASSERT_EQ(Frame()->LoadProject(), S_OK);
    // The next save keeps the change too.
    Command(145);
    CSolutionConfig stored;
    ASSERT_EQ(LoadSolutionInto(SolutionFile("Mod").c_str(), stored), SolutionFileResult::ok);
    EXPECT_EQ(stored.LevelMessage, 2);
}

// A file that cannot be written is reported and the old one stays whole. The view state alone
// does not hold the close (a folder turned read-only would keep the program from ever ending);
// the user's own changes are dropped only when the user says so.
TEST_F(SolutionFilesTest, AFailedSaveIsReportedAndOnlyOwnChangesHoldTheClose)
{
    struct Row {
        const char* what;
        int projectModified, viewStateModified;
        std::vector<int> answers;
        std::vector<UINT> asked;
        bool closed;
    };
    const Row rows[] = {
        {"view state only", 0, 1, {IDOK}, {kNotWritten}, true},
        {"own changes, kept", 1, 1, {IDOK, IDNO}, {kNotWritten, kCloseUnsaved}, false},
        {"own changes, dropped", 1, 1, {IDOK, IDYES}, {kNotWritten, kCloseUnsaved}, true},
        {"own changes, asked to save", 1, 0, {IDYES, IDOK, IDNO}, {kSaveProject, kNotWritten, kCloseUnsaved}, false},
    };
    StartApp();
    WriteFixture("Mod");
    const std::string tvp = ProjectFolder("Mod", "A") + "A.tvp";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Open("Mod");
        const std::string before = ReadFileText(tvp);
        const std::set<std::string> beside = NamesIn(ProjectFolder("Mod", "A"));
        g_solutionConfig.ProjectModified = row.projectModified;
        g_solutionConfig.ViewStateModified = row.viewStateModified;
        prompts->asked.clear();
        prompts->answers.assign(row.answers.begin(), row.answers.end());
        {
            // Held open without leave to delete it, the project file cannot be replaced.
            HeldFile held(tvp, FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
            ASSERT_TRUE(held.IsOpen());
            Command(143);
        }
        EXPECT_EQ(Frame()->m_bCanClose != FALSE, row.closed);
        EXPECT_EQ(prompts->asked, row.asked);
        EXPECT_EQ(g_solutionConfig.ProjectName.empty(), row.closed);
        EXPECT_EQ(OpenFiles().size(), row.closed ? 0u : 2u);
        if (!row.closed) {
            EXPECT_EQ(g_solutionConfig.ProjectModified, 1);
        }
        EXPECT_EQ(ReadFileText(tvp), before);
        EXPECT_EQ(NamesIn(ProjectFolder("Mod", "A")), beside) << "nothing is left beside";
        prompts->answers.clear();
        g_solutionConfig.ProjectModified = g_solutionConfig.ViewStateModified = 0;
        Command(143);
        ASSERT_TRUE(Frame()->m_bCanClose);
    }
}

// A file of the solution's that cannot be written is named with its cause, in the words of a
// document's failed save; when several cannot be written, one message names each with its own.
TEST_F(SolutionFilesTest, AFileNotWrittenIsNamedWithItsCause)
{
    StartApp();
    WriteFixture("Mod");
    const std::string tvs = SolutionFile("Mod"), tvp = ProjectFolder("Mod", "A") + "A.tvp",
                      src = ProjectFolder("Mod", "A") + "A.src";
    const std::string denied = "Access to the file was denied.", full = "The disk is full.";
    auto one = [](const std::string& path, const std::string& cause) {
        return "The file '" + path + "' cannot be written. Your changes have not been saved.\n\n" + cause;
    };
    auto several = [](std::initializer_list<std::string> lines) {
        std::string text = "These files cannot be written. Your changes have not been saved:\n";
        for (const std::string& line : lines)
            text += "\n" + line;
        return text;
    };
    struct Row {
        const char* what;
        std::vector<std::string> readOnly;  // none: the disk is full
        std::function<void()> save;
        std::vector<UINT> asked;
        std::string text;  // of the first message
    };
    const Row rows[] = {
        {"solution file read-only", {tvs}, [this] { Frame()->SaveSolution(); }, {kNotWritten}, one(tvs, denied)},
        {"solution file, disk full", {}, [this] { Frame()->SaveSolution(); }, {kNotWritten}, one(tvs, full)},
        {"project file read-only", {tvp}, [this] { Frame()->SaveProject(TRUE); }, {kNotWritten}, one(tvp, denied)},
        {"project file, disk full", {}, [this] { Frame()->SaveProject(TRUE); }, {kNotWritten}, one(tvp, full)},
        {"source list read-only", {src}, [this] { Frame()->SaveProject(FALSE); }, {kNotWritten}, one(src, denied)},
        {"list and project file, disk full", {}, [this] { Frame()->SaveProject(FALSE); }, {kFilesNotWritten},
         several({"The disk is full; '" + src + "' could not be written.",
                  "The disk is full; '" + tvp + "' could not be written."})},
        {"Save All, all three read-only", {tvs, src, tvp}, [this] { Command(145); }, {kFilesNotWritten},
         several({"Access to '" + tvs + "' was denied.", "Access to '" + src + "' was denied.",
                  "Access to '" + tvp + "' was denied."})},
        // The close goes on to ask whether to close without them (No: the solution stays).
        {"closing, list and project file read-only", {src, tvp}, [this] { Command(143); },
         {kFilesNotWritten, kCloseUnsaved},
         several({"Access to '" + src + "' was denied.", "Access to '" + tvp + "' was denied."})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Open("Mod");
        g_solutionConfig.SolutionModified = g_solutionConfig.ProjectModified = g_solutionConfig.ViewStateModified = 1;
        prompts->asked.clear();
        prompts->texts.clear();
        prompts->answers.assign({IDOK, IDNO});
        for (const std::string& file : row.readOnly)
            ASSERT_TRUE(::SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
        if (row.readOnly.empty()) {
            DiskFlushFault disk;
            ASSERT_TRUE(disk.IsSet());
            row.save();
        } else {
            row.save();
        }
        for (const std::string& file : row.readOnly)
            ::SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(prompts->asked, row.asked);
        EXPECT_EQ(prompts->texts.empty() ? std::string() : prompts->texts[0], row.text);
        EXPECT_EQ(g_solutionConfig.ProjectName, "A") << "the solution stays open";

        prompts->answers.clear();
        g_solutionConfig.SolutionModified = g_solutionConfig.ProjectModified = g_solutionConfig.ViewStateModified = 0;
        Command(143);
        ASSERT_TRUE(Frame()->m_bCanClose);
    }
}

// A second instance saved the solution (a project added there) while this one held it open: the
// project's own files are saved all the same; the solution file is written over only once the
// user was told, never without a word.
TEST_F(SolutionFilesTest, ASolutionSavedMeanwhileByAnotherInstanceIsNotWrittenOverSilently)
{
    StartApp();
    WriteFixture("Mod");
    Open("Mod");
    const std::string tvs = SolutionFile("Mod"), tvp = ProjectFolder("Mod", "A") + "A.tvp";
    CSolutionConfig other;
    for (const char* project : {"A", "B", "C"})
        other.Projects.Add(project);
    other.SolutionName = "Mod";
    other.ProjectName = "C";
    ASSERT_EQ(WriteExchangeFile(tvs.c_str(), [&](CXTPPropExchange* px) { ExchangeSolutionFile(px, other); }),
              SolutionFileResult::ok);
    const std::string theirs = ReadFileText(tvs), tvpBefore = ReadFileText(tvp);

    // Only the project changed here: its files are written, the other's solution stays.
    g_solutionConfig.ProjectModified = 1;
    prompts->asked.clear();
    Command(145);
    EXPECT_TRUE(prompts->asked.empty());
    EXPECT_EQ(ReadFileText(tvs), theirs);
    EXPECT_NE(ReadFileText(tvp), tvpBefore);
    EXPECT_EQ(g_solutionConfig.ProjectModified, 0);

    // A change of the solution's own here: not written, and said so.
    g_solutionConfig.SolutionModified = 1;
    prompts->texts.clear();
    prompts->answers.assign({IDOK});
    Command(145);
    ASSERT_EQ(prompts->texts.size(), 1u);
    EXPECT_EQ(prompts->texts[0], "The file '" + tvs +
                                     "' cannot be written. Your changes have not been saved.\n\n"
                                     "The file was changed on the disk since the program read it, so it is left "
                                     "as it is.");
    EXPECT_EQ(ReadFileText(tvs), theirs);
    EXPECT_EQ(g_solutionConfig.SolutionModified, 1);

    prompts->answers.assign({IDOK, IDYES});
    Command(143);
    EXPECT_TRUE(Frame()->m_bCanClose);
    EXPECT_EQ(ReadFileText(tvs), theirs);
}

// The solution's folder is not there when Save All comes: a drive refused it when the solution
// was made, or it was removed meanwhile. Each file names why the folder could not be made (the
// system says of a write into a missing folder only that the path is invalid); a folder that can
// be made is, and the solution is written whole.
TEST_F(SolutionFilesTest, SaveAllIntoAFolderThatIsNotThereNamesWhyOrMakesIt)
{
    StartApp();
    const std::string tvs = SolutionFile("Mod"), tvp = ProjectFolder("Mod", "A") + "A.tvp",
                      src = ProjectFolder("Mod", "A") + "A.src";
    struct Row {
        const char* what;
        DWORD refusal;       // 0: the drive takes the folder
        const char* reason;  // of each file, with its path
    };
    const Row rows[] = {
        {"read-only drive", ERROR_WRITE_PROTECT, "Access to '%s' was denied."},
        {"folder the user may not write in", ERROR_ACCESS_DENIED, "Access to '%s' was denied."},
        {"removed meanwhile", 0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteFixture("Mod");
        Open("Mod");
        app->CloseAllDocuments(FALSE);
        // The project's folder is the current one: no folder can be removed while it is.
        ::SetCurrentDirectoryA(root.c_str());
        RemoveTree(SolutionFolder("Mod"));
        ASSERT_EQ(::GetFileAttributesA(SolutionFolder("Mod").c_str()), INVALID_FILE_ATTRIBUTES);
        g_solutionConfig.SolutionModified = g_solutionConfig.ProjectModified = 1;
        g_solutionConfig.LevelMessage = 3;
        prompts->asked.clear();
        prompts->texts.clear();
        prompts->answers.assign({IDOK});
        std::optional<FolderRefusal> refusal;
        if (row.refusal) {
            refusal.emplace(projects + "SolMod", row.refusal);
            ASSERT_TRUE(refusal->IsSet());
        }
        Command(145);
        refusal.reset();
        if (row.reason) {
            std::string text = "These files cannot be written. Your changes have not been saved:\n";
            for (const std::string& file : {tvs, src, tvp}) {
                CString line;
                line.Format(row.reason, file.c_str());
                text += "\n" + std::string(static_cast<const char*>(line));
            }
            EXPECT_EQ(prompts->asked, std::vector<UINT>{kFilesNotWritten});
            EXPECT_EQ(prompts->texts.empty() ? std::string() : prompts->texts[0], text);
            EXPECT_EQ(g_solutionConfig.SolutionModified, 1);
            EXPECT_EQ(g_solutionConfig.ProjectModified, 1);
        } else {
            EXPECT_TRUE(prompts->asked.empty()) << (prompts->texts.empty() ? "" : prompts->texts[0]);
            CSolutionConfig saved;
            EXPECT_EQ(LoadSolutionInto(tvs.c_str(), saved), SolutionFileResult::ok);
            EXPECT_EQ(saved.LevelMessage, 3);
            EXPECT_NE(ReadFileText(src).find("a.d"), std::string::npos);
            EXPECT_NE(::GetFileAttributesA(tvp.c_str()), INVALID_FILE_ATTRIBUTES);
            EXPECT_EQ(g_solutionConfig.SolutionModified, 0);
        }
        EXPECT_EQ(g_solutionConfig.ProjectName, "A") << "the solution stays open";
        prompts->answers.clear();
        g_solutionConfig.SolutionModified = g_solutionConfig.ProjectModified = g_solutionConfig.ViewStateModified = 0;
        Command(143);
        ASSERT_TRUE(Frame()->m_bCanClose);
    }
}

// A file of the user's named as the target with ".new" is not the program's: a save leaves
// it byte for byte, and nothing else beside the saved file.
TEST_F(SolutionFilesTest, AUsersOwnNewFileBesideASavedOneStaysAsItWas)
{
    StartApp();
    WriteFixture("Mod");
    Open("Mod");
    const std::string mine("mine\r\n\0\xFF", 8);
    struct Row {
        const char* what;
        std::string folder, name;
        std::function<bool()> save;
    };
    const Row rows[] = {
        {"source list", ProjectFolder("Mod", "A"), "A.src", [] { return GetSrcManager()->WriteSrcList() != FALSE; }},
        {"solution file", SolutionFolder("Mod"), "Mod.tvs",
         [this] {
             return WriteExchangeFile(SolutionFile("Mod").c_str(), [](CXTPPropExchange* px) {
                        ExchangeSolutionFile(px, g_solutionConfig);
                    }) == SolutionFileResult::ok;
         }},
        {"layout", root + "\\Ide\\", "Tavrelin_en.xml", [this] {
             Frame()->SaveLayout(1033);
             return ReadFileText(LayoutFile("_en")).find("<DockingPane>") != std::string::npos;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string own = row.folder + row.name + ".new";
        WriteFileText(own, mine);
        std::set<std::string> beside = NamesIn(row.folder);
        beside.insert(row.name);
        EXPECT_TRUE(row.save());
        EXPECT_EQ(ReadFileText(own), mine);
        EXPECT_EQ(NamesIn(row.folder), beside);
        ::DeleteFileA(own.c_str());
    }
}

// A solution without projects opens empty (said so); with no active project saving the project
// writes nothing and clears its flags; Close Solution and Save All only with projects.
TEST_F(SolutionFilesTest, AnEmptySolutionHasNoProjectToLoadOrSave)
{
    StartApp();
    EXPECT_FALSE(CommandStateOf(Frame(), 143).enabled);
    EXPECT_FALSE(CommandStateOf(Frame(), 145).enabled);
    ::CreateDirectoryA(projects.c_str(), nullptr);
    ::CreateDirectoryA(SolutionFolder("Empty").c_str(), nullptr);
    CSolutionConfig record;
    record.SolutionName = "Empty";
    ASSERT_EQ(WriteExchangeFile(SolutionFile("Empty").c_str(),
                                [&](CXTPPropExchange* px) { ExchangeSolutionFile(px, record); }),
              SolutionFileResult::ok);
    ASSERT_EQ(Frame()->LoadSolution(SolutionFile("Empty").c_str()), S_OK);
    prompts->asked.clear();
    EXPECT_EQ(Frame()->LoadProject(), S_OK);
    EXPECT_EQ(prompts->asked, std::vector<UINT>{32885});
    g_solutionConfig.ProjectModified = g_solutionConfig.ViewStateModified = 1;
    EXPECT_EQ(Frame()->SaveProject(FALSE), S_OK);
    EXPECT_EQ(g_solutionConfig.ProjectModified + g_solutionConfig.ViewStateModified, 0);
    EXPECT_EQ(::GetFileAttributesA((SolutionFolder("Empty") + "Prj").c_str()), INVALID_FILE_ATTRIBUTES);

    WriteFixture("Mod");
    Open("Mod");
    EXPECT_TRUE(CommandStateOf(Frame(), 143).enabled);
    EXPECT_TRUE(CommandStateOf(Frame(), 145).enabled);
}

// The recent solutions through the frame: a failing entry leaves, an opened one comes first
// once (case ignored), the menu shows them, the registry keeps them at the close.
TEST_F(SolutionFilesTest, RecentSolutionsInTheMenuAndTheRegistry)
{
    WriteFixture("Mod");
    const std::string good = SolutionFile("Mod"), missing = SolutionFolder("Mod") + "Gone.tvs";
    {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tavrelin tools\\TavrelinAppTests\\Recent Project List",
                                    0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExA(key, "Project1", 0, REG_SZ, reinterpret_cast<const BYTE*>(missing.c_str()),
                         DWORD(missing.size() + 1));
        ::RegSetValueExA(key, "Project2", 0, REG_SZ, reinterpret_cast<const BYTE*>(good.c_str()),
                         DWORD(good.size() + 1));
        ::RegCloseKey(key);
    }
    StartApp();
    CRecentProjectList& recent = *Frame()->GetRecentProjects();
    EXPECT_EQ(std::string(recent[0]), missing);

    // The menu's placeholder puts one item per entry after itself and hides.
    CXTPControls* menu = Frame()->GetCommandBars()->GetMenuBar()->GetControls();
    CXTPControl* placeholder = menu->FindControl(xtpControlError, 32775, FALSE, TRUE);
    ASSERT_NE(placeholder, nullptr);
    auto items = [&] {
        placeholder->OnLayoutMode(0);
        std::vector<std::string> captions;
        CXTPControls* list = placeholder->GetControls();
        for (int i = 0; i < list->GetCount(); ++i) {
            CXTPControl* item = list->GetAt(i);
            if (item != placeholder && item->IsTemporary()) {
                EXPECT_EQ(item->GetID(), int(32775 + captions.size()));
                EXPECT_EQ(item->GetStyle(), 8);
                captions.push_back(static_cast<const char*>(item->GetCaption()));
            }
        }
        return captions;
    };
    std::vector<std::string> shown = items();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].substr(0, 3), "&1 ");
    EXPECT_EQ(shown[1].substr(0, 3), "&2 ");
    EXPECT_NE(shown[1].find("\\...\\"), std::string::npos) << shown[1];  // a long path is shortened
    EXPECT_TRUE(placeholder->GetHideFlags() & xtpHideGeneric);

    Command(32775);  // the missing one: reported and dropped, nothing loaded
    EXPECT_EQ(prompts->asked, std::vector<UINT>{kSolutionDamaged});
    EXPECT_EQ(g_solutionConfig.Projects.GetSize(), 0);
    EXPECT_EQ(std::string(recent[0]), good);
    EXPECT_TRUE(recent[1].IsEmpty());
    EXPECT_EQ(items().size(), 1u);

    std::string upper = good;
    for (char& ch : upper)
        ch = char(::toupper(static_cast<unsigned char>(ch)));
    ASSERT_EQ(Frame()->LoadSolution(upper.c_str()), S_OK);
    EXPECT_EQ(Frame()->LoadProject(), S_OK);
    EXPECT_TRUE(recent[1].IsEmpty()) << "the same solution in another case is one entry";
    EXPECT_EQ(CloseAndRun(), 0);
    EXPECT_EQ(app->GetProfileString("Recent Project List", "Project1", ""), CString(upper.c_str()));
    EXPECT_EQ(app->GetProfileString("Recent Project List", "Project2", "none"), CString("none"));
}

}  // namespace
