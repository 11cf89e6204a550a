// The application tests' scratch folder, profile and message loop.
#include "AppFixture.h"

#include <shlwapi.h>

#include <fstream>
#include <sstream>

#include "AfxResource.h"
#include "COutputPane.h"
#include "CSolutionConfig.h"
#include "CSolutionFile.h"
#include "CSrcManager.h"
#include "CXTPTabClientWnd.h"
#include "DocumentsState.h"
#include "ErrorBox.h"
#include "ResString.h"
#include "ResourceIds.h"
#include "UiTestProbes.h"
#include "zCJobChange.h"

// CTavrelinApp gets this name; kProfileKey must end in the same name so the helpers below reach
// the profile the program uses.
const char kTestProfile[] = "TavrelinAppTests";
const char kFineScript[] = "FUNC VOID Fine ()\r\n{\r\n};\r\n";
// Taken from the front by PlayNextDialog.
std::deque<DialogStep> g_dialogSteps;

namespace {

const char kProfileKey[] = "Software\\Tavrelin tools\\TavrelinAppTests";

// CloseAndRun's guard: posts quit with 99, so Run returns that code when the loop has not ended
// after 20 s.
VOID CALLBACK EndHungLoop(HWND, UINT, UINT_PTR, DWORD)
{
    ::PostQuitMessage(99);
}

// Stores and stops at the first visible standard dialog (class "#32770") whose title matches the
// front step's, or any such dialog when that title is empty. Expects g_dialogSteps to be
// non-empty, which PlayNextDialog checks.
BOOL CALLBACK FindShownDialog(HWND hWnd, LPARAM lParam)
{
    char className[32] = {}, title[256] = {};
    ::GetClassNameA(hWnd, className, sizeof className);
    ::GetWindowTextA(hWnd, title, sizeof title);
    if (std::string(className) != "#32770" || !::IsWindowVisible(hWnd) ||
        (!g_dialogSteps.front().title.empty() && g_dialogSteps.front().title != title))
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

// wanted is the caller's predicate, borrowed only for the search.
struct ProcessWindowSearch {
    DWORD process;
    const std::function<bool(HWND)>* wanted;
    HWND hWnd;
};

BOOL CALLBACK FindProcessWindow(HWND hWnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<ProcessWindowSearch*>(lParam);
    DWORD process = 0;
    ::GetWindowThreadProcessId(hWnd, &process);
    if (process != search->process || !::IsWindowVisible(hWnd) || !(*search->wanted)(hWnd))
        return TRUE;
    search->hWnd = hWnd;
    return FALSE;
}

}  // namespace

// A step is popped only once its dialog is up, so a tick before the dialog opens leaves it queued.
// It is popped before play, so a modal loop entered from play sees the next step at the front
// rather than replaying this one.
void CALLBACK PlayNextDialog(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_dialogSteps.empty())
        return;
    HWND dialog = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindShownDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog)
        return;
    DialogStep step = std::move(g_dialogSteps.front());
    g_dialogSteps.pop_front();
    step.play(dialog);
}

CMainFrame* TestApp::NewMainFrame()
{
    auto* pFrame = new CMainFrame;
    // The layout files are named from this base, as LayoutFile shows.
    pFrame->m_strExeBase = m_layoutBase.c_str();
    return pFrame;
}

void AppTest::SetUp()
{
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    std::ostringstream name;
    // The process id and tick count keep the scratch folders of concurrent or repeated runs apart.
    name << temp << "tavrelin-app-" << ::GetCurrentProcessId() << "-" << ::GetTickCount();
    root = name.str();
    ::CreateDirectoryA(root.c_str(), nullptr);
    ::CreateDirectoryA((root + "\\Ide").c_str(), nullptr);
    ::GetCurrentDirectoryA(sizeof m_oldDirectory, m_oldDirectory);
    // Called before the current directory moves, so BuildTreeFile's static top records the build
    // tree and not the scratch folder.
    SourceFile("");
    ::SetCurrentDirectoryA((root + "\\Ide").c_str());
    // The profile is deleted here as well, so values left by a run that died before TearDown do
    // not leak in.
    DeleteTestProfile();
    // The interface language is the process's: a test that ended in another one leaves it to
    // the next, whose texts are English as at a first start.
    const LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    AfxSetResourceLanguage(kEnglish);
    ::SetThreadLocale(MAKELCID(kEnglish, SORT_DEFAULT));
}

void AppTest::TearDown()
{
    // Only a started application with a live main window is closed, destroyed and exited.
    if (app && app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd()) {
        app->CloseAllDocuments(TRUE);
        app->m_pMainWnd->DestroyWindow();
        app->ExitInstance();
    }
    // Pump handles the messages the destruction posted while the app object still exists.
    Pump();
    app.reset();
    ::SetCurrentDirectoryA(m_oldDirectory);
    RemoveTree(root);
    DeleteTestProfile();
    g_dialogSteps.clear();
    // The program's list of places went with its folder: no later test looks through them.
    zCJobChange::SetKnownPlacesFile(std::string());
}

void AppTest::Start(int storedLanguage)
{
    // A negative value leaves the profile alone. The value is written before InitInstance so the
    // program reads it at start.
    if (storedLanguage >= 0)
        WriteSettingsInt("Current Language", static_cast<DWORD>(storedLanguage));
    app = std::make_unique<TestApp>(root + "\\Ide\\Tavrelin");
    ASSERT_TRUE(app->InitInstance());
    // Nobody would answer its box here: a stub reached in a test ends it with the text on stderr.
    zSetErrorBoxHandler(nullptr);
    ASSERT_NE(app->Frame(), nullptr);
    Pump();
}

int AppTest::CloseAndRun()
{
    // Kills the test loop if closing never ends it.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20000, EndHungLoop);
    app->m_pMainWnd->PostMessage(WM_CLOSE);
    const int code = app->Run();
    ::KillTimer(nullptr, timer);
    return code;
}

void AppTest::Pump()
{
    PumpMessages();
}

CXTPTabClientWnd* AppTest::NewScriptAndTabs()
{
    app->OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr);
    Pump();
    // Null when the MDI client is not a tab window.
    auto* tabs = dynamic_cast<CXTPTabClientWnd*>(CWnd::FromHandlePermanent(app->Frame()->m_hWndMDIClient));
    if (tabs)
        tabs->UpdateContents();
    return tabs;
}

void SolutionAppTest::StartWithSolution(const std::string& scripts)
{
    // The tool's own description files beside the program, as installed.
    ::CreateDirectoryA((root + "\\Ide\\System").c_str(), nullptr);
    WriteFileText(root + "\\Ide\\System\\RedefinedFunc.dsc", "");
    WriteFileText(root + "\\Ide\\System\\RedefinedLocalVariable.dsc", "");
    Start();
    OpenSolution(scripts);
}

void SolutionAppTest::OpenSolution(const std::string& scripts)
{
    const std::string solution = root + "\\Varnok Projects\\SolMod";
    ::CreateDirectoryA((root + "\\Varnok Projects").c_str(), nullptr);
    ::CreateDirectoryA(solution.c_str(), nullptr);
    folder = solution + "\\PrjVarnok\\";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    WriteFileText(folder + "Varnok.src", scripts);
    // The listed scripts exist when the project opens (a missing one would be asked about).
    for (size_t start = 0, end; start < scripts.size(); start = end + 2) {
        end = scripts.find("\r\n", start);
        if (end == std::string::npos)
            end = scripts.size();
        if (end > start)
            WriteFileText(folder + scripts.substr(start, end - start), kFineScript);
    }
    const std::string file = solution + "\\Mod.tvs";
    {
        CSolutionConfig saved;
        saved.Projects.Add(CString("Varnok"));
        saved.SolutionName = "Mod";
        saved.SetProjectName("Varnok");
        saved.LevelMessage = 8;
        // ASSERT_EQ returns from this void function at the first failed write.
        ASSERT_EQ(WriteExchangeFile(file.c_str(), [&](CXTPPropExchange* px) { ExchangeSolutionFile(px, saved); }),
                  SolutionFileResult::ok);
    }
    {
        CSolutionConfig project;
        project.SetProjectName("Varnok");
        ASSERT_EQ(WriteExchangeFile((folder + "Varnok.tvp").c_str(),
                                    [&](CXTPPropExchange* px) {
                                        ExchangeProjectFile(px, project, nullptr, ExchangeDocumentsState);
                                    }),
                  SolutionFileResult::ok);
    }
    // As Open Solution loads the file it was given, with nothing left open by earlier tests.
    ResetSolutionConfig();
    // The solution is loaded before its project.
    ASSERT_EQ(app->Frame()->LoadSolution(file.c_str()), S_OK);
    ASSERT_EQ(app->Frame()->LoadProject(), S_OK);
}

void SolutionAppTest::TearDown()
{
    // The base tear-down runs first, so the program is gone before its global record is cleared.
    AppTest::TearDown();
    // The record outlives the program object: the next test starts without a solution.
    g_solutionConfig.BuildJobThread = 0;
    g_solutionConfig.Projects.RemoveAll();
    g_solutionConfig.SolutionName = "";
    g_solutionConfig.SetProjectName("");
    g_solutionConfig.ProjectsRoot = "";
    GetSrcManager()->RemoveAll();
}

void AppTest::PressKey(UINT key)
{
    ::SetFocus(app->Frame()->GetSafeHwnd());
    // Key-down has a repeat count of 1. Key-up sets the previous-state and transition bits, as a
    // real release does.
    app->Frame()->PostMessage(WM_KEYDOWN, key, 1);
    app->Frame()->PostMessage(WM_KEYUP, key, 0xC0000001);
    PumpMessagesThrough(app.get());
}

bool FocusForKeys(HWND hFrame, HWND hFocus)
{
    const auto focused = [&] { return ::GetForegroundWindow() == hFrame && ::GetFocus() == hFocus; };
    // Set again after each pass: what the start left queued may still move the focus.
    for (const DWORD start = ::GetTickCount(); ::GetTickCount() - start < 10000; ::Sleep(10)) {
        PumpMessages();
        if (focused())
            return true;
        ::SetForegroundWindow(hFrame);
        ::SetFocus(hFocus);
    }
    return focused();
}

std::string AppTest::WaitForSummary()
{
    CListCtrlForFlatTab& list = app->Frame()->GetOutputPane()->GetBuildList();
    const DWORD start = ::GetTickCount();
    for (;;) {
        PumpMessagesThrough(app.get());
        const int count = list.GetItemCount();
        // Takes the last row of the build list, or empty when there is none.
        std::string last = count ? static_cast<const char*>(list.GetItemText(count - 1, 0)) : "";
        // A job that did not end well closes with the line that none of its files took its place.
        if (count >= 2 && last == static_cast<const std::string&>(LoadResString(IDS_JOB_NOTHING_WRITTEN)))
            last = static_cast<const char*>(list.GetItemText(count - 2, 0));
        // Done only when the build is no longer busy and the row holds the error count.
        if (!g_solutionConfig.IsBuildBusy() && last.find("error(s), ") != std::string::npos)
            return last;
        if (::GetTickCount() - start > 20000)
            return "timed out: " + last;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

bool AppTest::StartProgramCopy(const char* exe, PROCESS_INFORMATION* process)
{
    const std::string program = root + "\\Program";
    ::CreateDirectoryA(program.c_str(), nullptr);
    const std::string path = BuildTreeFile(exe);
    // The copy takes the last component of the build tree path as its name. FALSE lets it
    // overwrite a copy left by an earlier run.
    const std::string copy = program + "\\" + path.substr(path.find_last_of("/\\") + 1);
    if (!::CopyFileA(path.c_str(), copy.c_str(), FALSE)) {
        ADD_FAILURE() << "cannot copy " << exe;
        return false;
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // Not const: CreateProcessA may write into its command line buffer.
    std::string commandLine = "\"" + copy + "\"";
    if (!::CreateProcessA(copy.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, (root + "\\Ide").c_str(),
                          &startup, process)) {
        ADD_FAILURE() << "cannot start " << copy;
        return false;
    }
    return true;
}

HWND WaitForProcessWindow(DWORD process, const std::function<bool(HWND)>& wanted)
{
    ProcessWindowSearch search = {process, &wanted, nullptr};
    // 600 tries of 100 ms: about a minute.
    for (int i = 0; i < 600 && !search.hWnd; i++) {
        ::EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&search));
        if (!search.hWnd)
            ::Sleep(100);
    }
    return search.hWnd;
}

// Returns -1 when the key or value is missing, or when the value needs more than 1024 bytes. A
// DWORD value comes back as its number; other types come back as their byte size. bytes gets the
// raw data.
DWORD ReadSettingsValue(const char* name, std::string* bytes)
{
    HKEY key = nullptr;
    const std::string path = std::string(kProfileKey) + "\\Settings";
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return static_cast<DWORD>(-1);
    BYTE data[1024] = {};
    DWORD size = sizeof data;
    DWORD type = 0;
    const LONG result = ::RegQueryValueExA(key, name, nullptr, &type, data, &size);
    ::RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return static_cast<DWORD>(-1);
    if (bytes)
        bytes->assign(reinterpret_cast<const char*>(data), size);
    return type == REG_DWORD ? *reinterpret_cast<const DWORD*>(data) : size;
}

void WriteSettingsInt(const char* name, DWORD value)
{
    HKEY key = nullptr;
    const std::string path = std::string(kProfileKey) + "\\Settings";
    // ASSERT_EQ returns at once from this void function when the key cannot be made.
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    ::RegCloseKey(key);
}

void DeleteTestProfile()
{
    ::SHDeleteKeyA(HKEY_CURRENT_USER, kProfileKey);
}

std::string ReadFileText(const std::string& path)
{
    // Binary mode keeps CRLF as it is on disk.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void WriteFileText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string DockingSection(const std::string& xml)
{
    const size_t begin = xml.find("<DockingPane>");
    const size_t end = xml.find("</DockingPane>");
    if (begin == std::string::npos || end == std::string::npos)
        return std::string();
    // 14 is the length of "</DockingPane>", so the end tag is included. The result is empty when
    // either tag is missing.
    return xml.substr(begin, end + 14 - begin);
}

std::string BuildTreeFile(const std::string& path)
{
    // The build tree's top, where the tests start: taken before a test moves the current
    // directory (SetUp asks first).
    static const std::string top = [] {
        char full[MAX_PATH] = {};
        ::GetCurrentDirectoryA(MAX_PATH, full);
        return std::string(full);
    }();
    // A path starting with '/' gets "Z:" before it, e.g. "/src/a" becomes "Z:/src/a". One with a
    // drive letter is returned as it is. Any other is joined to top and made full.
    if (!path.empty() && path[0] == '/')
        return "Z:" + path;
    if (path.size() > 1 && path[1] == ':')
        return path;
    char full[MAX_PATH] = {};
    ::GetFullPathNameA((top + "\\" + path).c_str(), MAX_PATH, full, nullptr);
    return std::string(full);
}

std::string SourceFile(const char* relative)
{
    std::string tree = BuildTreeFile(TAVRELIN_SOURCE_DIR);
    // Trailing separators are dropped, but at least 3 characters are kept, so a drive root such as
    // "C:\" keeps its backslash.
    while (tree.size() > 3 && (tree.back() == '\\' || tree.back() == '/'))
        tree.pop_back();
    return tree + "/" + relative;
}

// Removes the tree depth-first. Files are made writable before they are deleted, and failures are
// ignored.
void RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            const std::string child = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                ::SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileA(child.c_str());
            }
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryA(path.c_str());
}

// Unlike SolutionAppTest::TearDown, this also clears the modified flags.
void ResetSolutionConfig()
{
    CSolutionConfig& c = g_solutionConfig;
    c.Projects.RemoveAll();
    c.SolutionName.Empty();
    c.ProjectName.clear();
    c.SolutionModified = c.ProjectModified = c.ViewStateModified = 0;
    GetSrcManager()->RemoveAll();
}
