// Times opening a generated solution of 100,000 script lines in the started program until its
// class view is filled and drawn: the solution file read into the settings, the project's
// source list read, the symbol model built and the tree refilled, as the load does it. Beside it
// the same project is compiled in the same process. Both on the wall clock, alternated after one
// cold open and one compile untimed, medians compared; goal: opening no slower than compiling.
// In the same rounds the platform's bare tree control, in a plain window of the class view's
// place, is emptied of the class view's items (every record of the model) and filled with them
// again. Wine's control searches its list of items for every item it deletes, so emptying n items
// takes time in n squared; the class view holds only what was opened, and is refilled as the
// open leaves it (the roots closed) and with its roots opened. Goal: the class view emptied and
// refilled, either way, in at most the time the bare tree takes to be filled once.
// Run by hand from the Windows build, on a display:
//   DISPLAY=:N wine build/windows/bench/OpenSolutionBench.exe [lines] [runs]
#include <windows.h>

#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "BenchTiming.h"
#include "CClassViewPane.h"
#include "CMainFrame.h"
#include "CSolutionConfig.h"
#include "CSolutionFile.h"
#include "CSrcManager.h"
#include "CTavrelinApp.h"
#include "ClassViewGroups.h"
#include "DocumentsState.h"
#include "IdeServices.h"
#include "JobGlobals.h"
#include "LoadText.h"
#include "ScriptProjectGenerator.h"
#include "zCParser.h"
#include "zCTypedInfo.h"
#include "zFileSystem.h"

namespace {

const char kProfile[] = "TavrelinOpenSolutionBench";
const char kProfileKey[] = "Software\\Tavrelin tools\\TavrelinOpenSolutionBench";

class BenchApp : public CTavrelinApp {
public:
    explicit BenchApp(std::string layoutBase) : CTavrelinApp(kProfile), m_layoutBase(std::move(layoutBase)) {}
    int DoMessageBox(const char* prompt, UINT, UINT) override
    {
        std::fprintf(stderr, "message: %s\n", prompt);
        return IDCANCEL;
    }
    CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(m_pMainWnd); }

protected:
    CMainFrame* NewMainFrame() override
    {
        auto* pFrame = new CMainFrame;
        pFrame->m_strExeBase = m_layoutBase.c_str();
        return pFrame;
    }

private:
    std::string m_layoutBase;
};

void Pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// One item of the class view: its parent's place among the items (-1 under the root), text,
// image, whether it holds a record and whether it shows the children mark.
struct BareItem {
    int parent;
    std::string text;
    int image;
    bool record;
    bool children;
};

// The class view's items of the model, in the order the pane makes them (the roots, each root's
// items, then the members of its classes), which Wine's control takes the quickest.
std::vector<BareItem> ClassViewItems()
{
    std::vector<BareItem> items;
    const std::vector<ClassViewGroup> groups = BuildClassViewGroups(g_typedInfo);
    for (const ClassViewGroup& group : groups)
        items.push_back({-1, static_cast<const char*>(LoadText(group.textId)), kClassViewRootImage, false, false});
    for (std::size_t i = 0; i < groups.size(); ++i) {
        std::vector<std::pair<int, const zCTypedClass*>> classes;
        for (const zCTypedHead* pRecord : groups[i].items) {
            const auto* pClass = dynamic_cast<const zCTypedClass*>(pRecord);
            if (pClass)
                classes.emplace_back(static_cast<int>(items.size()), pClass);
            items.push_back({static_cast<int>(i), ClassViewItemText(*pRecord), groups[i].image, true, pClass != nullptr});
        }
        for (const auto& [index, pClass] : classes)
            for (const auto& pMember : pClass->members)
                items.push_back({index, ClassViewItemText(*pMember), kClassViewMemberImage, true, false});
    }
    return items;
}

// The platform's tree control alone in a plain window over the class view's tree, with its
// styles and images.
class BareTree {
public:
    BareTree(CTreeCtrl& model, std::vector<BareItem> items) : m_items(std::move(items))
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = ::DefWindowProcA;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "OpenSolutionBenchBare";
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        ::RegisterClassA(&windowClass);
        CRect place;
        model.GetWindowRect(&place);
        m_window = ::CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP | WS_VISIBLE, place.left, place.top,
                                     place.Width(), place.Height(), nullptr, nullptr, nullptr, nullptr);
        m_tree = ::CreateWindowExA(WS_EX_STATICEDGE, WC_TREEVIEWA, "", static_cast<DWORD>(model.GetStyle()) | WS_VISIBLE,
                                   0, 0, place.Width(), place.Height(), m_window, nullptr, nullptr, nullptr);
        ::SendMessageA(m_tree, TVM_SETIMAGELIST, TVSIL_NORMAL,
                       ::SendMessageA(model.GetSafeHwnd(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
    }
    ~BareTree() { ::DestroyWindow(m_window); }
    HWND Window() const { return m_window; }
    UINT Count() const { return static_cast<UINT>(::SendMessageA(m_tree, TVM_GETCOUNT, 0, 0)); }

    // Emptied with redrawing off, then filled and drawn, as the class view was.
    void Empty()
    {
        ::SendMessageA(m_tree, WM_SETREDRAW, FALSE, 0);
        ::SendMessageA(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    }
    void Fill()
    {
        std::vector<HTREEITEM> handles;
        handles.reserve(m_items.size());
        for (const BareItem& item : m_items) {
            TVINSERTSTRUCTA insert = {};
            insert.hParent = item.parent < 0 ? TVI_ROOT : handles[static_cast<std::size_t>(item.parent)];
            insert.hInsertAfter = TVI_LAST;
            insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | (item.record ? TVIF_PARAM : 0u) |
                               (item.children ? TVIF_CHILDREN : 0u);
            insert.item.pszText = const_cast<char*>(item.text.c_str());
            insert.item.iImage = insert.item.iSelectedImage = item.image;
            insert.item.lParam = reinterpret_cast<LPARAM>(&item);
            insert.item.cChildren = 1;
            handles.push_back(reinterpret_cast<HTREEITEM>(
                ::SendMessageA(m_tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert))));
        }
        ::SendMessageA(m_tree, WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(m_tree, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Pump();
    }

private:
    std::vector<BareItem> m_items;
    HWND m_window = nullptr;
    HWND m_tree = nullptr;
};

// The window on top and painted before its side is timed: the two windows overlap.
void Raise(HWND hWnd)
{
    ::SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::RedrawWindow(hWnd, nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
}

// The solution opened as Open Solution opens the file it was given: the solution into the
// settings, then the active project with its source list, the explorer's trees and the class view.
void OpenSolution(CMainFrame* pFrame, const std::string& solutionPath)
{
    if (pFrame->LoadSolution(solutionPath.c_str()) != S_OK || pFrame->LoadProject() != S_OK) {
        std::fprintf(stderr, "the solution did not open\n");
        std::exit(1);
    }
    Pump();
}

}  // namespace

int main(int argc, char** argv)
{
    const int wantedLines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(2, std::atoi(argv[2])) : 5;
    const bool show = argc > 3 && std::string(argv[3]) == "--show";
    // The program reads its command line as files to open: the bench's arguments are not.
    __argc = 1;

    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    const std::filesystem::path root =
        std::filesystem::path(temp) / ("tavrelin-opensolution-bench-" + std::to_string(::GetCurrentProcessId()));
    const std::filesystem::path solution = root / "Varnok Projects" / "SolBench";
    const std::filesystem::path project = solution / "PrjBench";
    std::filesystem::create_directories(root / "Ide");
    std::filesystem::create_directories(project);
    const bench::GeneratedProject generated = bench::WriteProject(project, "Bench.src", wantedLines);

    char oldDirectory[MAX_PATH + 1] = {};
    ::GetCurrentDirectoryA(sizeof oldDirectory, oldDirectory);
    ::SetCurrentDirectoryA((root / "Ide").string().c_str());
    ::SHDeleteKeyA(HKEY_CURRENT_USER, kProfileKey);
    auto app = std::make_unique<BenchApp>((root / "Ide" / "Tavrelin").string());
    if (!app->InitInstance() || !app->Frame()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    CMainFrame* pFrame = app->Frame();
    pFrame->SendMessage(WM_COMMAND, ID_PANE_CLASS_VIEW);
    pFrame->RecalcLayout();
    Pump();

    // The solution and project files as the program writes them, naming the one project.
    const std::string solutionPath = (solution / "Bench.tvs").string();
    {
        CSolutionConfig written;
        written.Projects.Add(CString("Bench"));
        written.SolutionName = "Bench";
        written.SetProjectName("Bench");
        if (WriteExchangeFile(solutionPath.c_str(), [&](CXTPPropExchange* px) {
                ExchangeSolutionFile(px, written);
            }) != SolutionFileResult::ok) {
            std::fprintf(stderr, "the solution file could not be written\n");
            return 1;
        }
        if (WriteExchangeFile((project / "Bench.tvp").string().c_str(), [&](CXTPPropExchange* px) {
                ExchangeProjectFile(px, written, nullptr, ExchangeDocumentsState);
            }) != SolutionFileResult::ok) {
            std::fprintf(stderr, "the project file could not be written\n");
            return 1;
        }
    }

    std::printf("open solution until the class view is filled: %d lines in %zu files, %d units\n", generated.lines,
                generated.sources.size(), generated.units);
    // The compile as a build job does it, the job's globals put back after it.
    zCParser parser(1000);
    int parsed = -1;
    auto compile = [&] {
        const zSTRING root = g_rootDirectory, current = g_currentDirectory;
        const int mode = g_jobMode;
        g_jobMode = zJOB_COMPILE_SCRIPTS;
        g_rootDirectory = project.string().c_str();
        g_currentDirectory = "\\";
        // Marked as a running job, as the stop poll of a compile expects.
        zTBuildSettings& settings = zGetIdeServices()->GetSettings();
        settings.BuildJobThread = 1;
        const double ms = WallMilliseconds([&] {
            parser.Reset();
            parsed = parser.Compile("Bench.src");
            if (parsed == 0)
                parser.Link();
        });
        settings.BuildJobThread = 0;
        g_rootDirectory = root;
        g_currentDirectory = current;
        g_jobMode = mode;
        return ms;
    };
    auto open = [&] { return WallMilliseconds([&] { OpenSolution(pFrame, solutionPath); }); };
    const double cold = open();
    CClassViewPane& classView = *pFrame->GetClassViewPane();
    CTreeCtrl& classTree = classView.GetTree();
    compile();
    BareTree bare(classTree, ClassViewItems());
    bare.Empty();
    bare.Fill();
    std::printf("  cold open: %.1f ms; the class view holds %u of its %u items\n", cold, classTree.GetCount(),
                bare.Count());
    auto openOnTop = [&] {
        Raise(pFrame->GetSafeHwnd());
        return open();
    };
    Samples bareEmpty, bareFill;
    auto floor = [&] {
        Raise(bare.Window());
        const double emptied = WallMilliseconds([&] { bare.Empty(); });
        const double filled = WallMilliseconds([&] { bare.Fill(); });
        bareEmpty.ms.push_back(emptied);
        bareFill.ms.push_back(filled);
        return emptied + filled;
    };
    auto timedRefill = [&] {
        return WallMilliseconds([&] {
            classView.FillTree();
            Pump();
        });
    };
    auto refill = [&] {
        Raise(pFrame->GetSafeHwnd());
        return timedRefill();
    };
    UINT opened = 0;
    auto refillOpened = [&] {
        Raise(pFrame->GetSafeHwnd());
        for (HTREEITEM hRoot = classTree.GetRootItem(); hRoot; hRoot = classTree.GetNextSiblingItem(hRoot))
            classTree.Expand(hRoot, TVE_EXPAND);
        Pump();
        opened = classTree.GetCount();
        return timedRefill();
    };
    const std::vector<Samples> times = Alternate(runs, {openOnTop, compile, floor, refill, refillOpened});
    std::printf("wall clock, median of %d alternated runs: open %.1f ms (best %.1f, worst %.1f), compile %.1f ms%s\n",
                runs, times[0].Median(), times[0].Best(), times[0].Worst(), times[1].Median(),
                parsed == 0 ? "" : "  (THE COMPILE FAILED)");
    ReportRatio("open solution / compile", times[0].Median(), times[1].Median(), 1.0);
    std::printf("the platform's bare tree of the %u items: emptied %.1f ms (best %.1f, worst %.1f), "
                "filled %.1f ms (best %.1f, worst %.1f)\n",
                bare.Count(), bareEmpty.Median(), bareEmpty.Best(), bareEmpty.Worst(), bareFill.Median(),
                bareFill.Best(), bareFill.Worst());
    std::printf("the class view emptied and refilled: as the open leaves it %.1f ms (worst %.1f); with its roots opened, "
                "%u items, %.1f ms (worst %.1f)\n",
                times[3].Median(), times[3].Worst(), opened, times[4].Median(), times[4].Worst());
    ReportRatio("class view refilled / bare tree filled", times[3].Median(), bareFill.Median(), 1.0);
    ReportRatio("class view, roots opened, refilled / bare tree filled", times[4].Median(), bareFill.Median(), 1.0);

    if (show) {
        // Left on screen for a look (a screenshot) until the window is closed: every root and
        // the first class opened.
        ::ShowWindow(bare.Window(), SW_HIDE);
        CTreeCtrl& tree = classTree;
        for (HTREEITEM hRoot = tree.GetChildItem(TVI_ROOT); hRoot; hRoot = tree.GetNextSiblingItem(hRoot))
            tree.Expand(hRoot, TVE_EXPAND);
        if (HTREEITEM hClass = tree.GetChildItem(tree.GetChildItem(TVI_ROOT)))
            tree.Expand(hClass, TVE_EXPAND);
        tree.EnsureVisible(tree.GetChildItem(TVI_ROOT));
        app->Run();
    } else {
        app->CloseAllDocuments(TRUE);
        pFrame->DestroyWindow();
        app->ExitInstance();
        Pump();
    }
    app.reset();
    ::SetCurrentDirectoryA(oldDirectory);
    ::SHDeleteKeyA(HKEY_CURRENT_USER, kProfileKey);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
