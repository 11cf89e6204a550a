// The language switch swaps the frame's docking layout for the new language's: the old one is
// saved and goes, the new one is loaded. The program runs under Wine's heap checking (its CTest
// entry), which fills every freed block: an element of a layout that went and is still used
// faults where it is used, and the tests count every fault, also those Wine passes over in a
// window procedure. Across the swap every pane must stay within the user's reach and show the
// new language's texts, whether the new language has a layout file or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "AppFixture.h"
#include "CListCtrlForFlatTab.h"
#include "CMDIChildWnd.h"
#include "COutputPane.h"
#include "CSolutionConfig.h"
#include "CView.h"
#include "CXTPDockingPane.h"
#include "CXTPDockingPaneAutoHidePanel.h"
#include "CXTPDockingPaneAutoHideWnd.h"
#include "CXTPDockingPaneLayout.h"
#include "CXTPDockingPaneManager.h"
#include "CXTPDockingPaneMiniWnd.h"
#include "CXTPDockingPaneSplitterContainer.h"
#include "CXTPDockingPaneTabbedContainer.h"
#include "CXTPTabManagerItem.h"
#include "LoadText.h"
#include "ResourceIds.h"
#include "UiTestProbes.h"

namespace {

const UINT kPaneIds[] = {ID_PANE_SOLUTION_EXPLORER, ID_PANE_CLASS_VIEW, ID_PANE_OUTPUT};

// While it lives, every window destroyed or shown makes the frame lay itself out at once, as a
// size message does. Windows that go and come move the focus and the activation, which may bring
// such a pass in the middle of the swap.
class LayoutPassesMeanwhile {
public:
    explicit LayoutPassesMeanwhile(HWND hFrame)
    {
        s_hFrame = hFrame;
        s_nPasses = 0;
        m_hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~LayoutPassesMeanwhile()
    {
        ::UnhookWindowsHookEx(m_hHook);
        s_hFrame = nullptr;
    }
    LayoutPassesMeanwhile(const LayoutPassesMeanwhile&) = delete;
    LayoutPassesMeanwhile& operator=(const LayoutPassesMeanwhile&) = delete;
    static int Passes() { return s_nPasses; }

private:
    static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const auto* pMsg = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (nCode == HC_ACTION && s_hFrame && !s_bInPass && pMsg->hwnd != s_hFrame &&
            (pMsg->message == WM_DESTROY || pMsg->message == WM_SHOWWINDOW)) {
            s_bInPass = true;
            RECT rc;
            ::GetClientRect(s_hFrame, &rc);
            ::SendMessageA(s_hFrame, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
            s_bInPass = false;
            ++s_nPasses;
        }
        return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    }

    HHOOK m_hHook = nullptr;
    static inline HWND s_hFrame = nullptr;
    static inline bool s_bInPass = false;
    static inline int s_nPasses = 0;
};

// Counts the access faults of this process while it lives, also those in a window procedure:
// Wine, as the platform does on 64 bits, passes over a fault in a window procedure called for a
// sent message and goes on.
class FaultWatch {
public:
    FaultWatch()
    {
        s_nFaults = 0;
        s_pFirstAt = nullptr;
        m_hHandler = ::AddVectoredExceptionHandler(1, Handler);
    }
    ~FaultWatch() { ::RemoveVectoredExceptionHandler(m_hHandler); }
    FaultWatch(const FaultWatch&) = delete;
    FaultWatch& operator=(const FaultWatch&) = delete;
    static int Faults() { return s_nFaults; }
    static void* FirstAt() { return s_pFirstAt; }

private:
    static LONG CALLBACK Handler(EXCEPTION_POINTERS* pInfo)
    {
        if (pInfo->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && s_nFaults++ == 0)
            s_pFirstAt = pInfo->ExceptionRecord->ExceptionAddress;
        return EXCEPTION_CONTINUE_SEARCH;
    }
    void* m_hHandler = nullptr;
    static inline int s_nFaults = 0;
    static inline void* s_pFirstAt = nullptr;
};

BOOL CALLBACK CollectSlideOut(HWND hWnd, LPARAM lParam)
{
    if (auto* pWnd = dynamic_cast<CXTPDockingPaneAutoHideWnd*>(CWnd::FromHandlePermanent(hWnd)))
        reinterpret_cast<std::vector<CXTPDockingPaneAutoHideWnd*>*>(lParam)->push_back(pWnd);
    return TRUE;
}

// Everything the frame reaches of its panes belongs to the layout in force: its tree and pane
// records, the floating frames' trees and what its slide-out windows show. The docked tree has
// a splitter window between any two neighbours, and every pane attached to a window has it.
void ExpectWholeLayout(CMainFrame* pFrame)
{
    CXTPDockingPaneLayout* pLayout = pFrame->GetDockingPaneManager()->m_pLayout;
    ASSERT_NE(pLayout, nullptr);
    const std::vector<CXTPDockingPaneBase*>& elements = pLayout->GetElements();
    auto owned = [&](const CXTPDockingPaneBase* p) {
        return !p || std::find(elements.begin(), elements.end(), p) != elements.end();
    };
    EXPECT_TRUE(pLayout->GetTopContainer() && owned(pLayout->GetTopContainer()));
    EXPECT_TRUE(pLayout->GetClientPane() && owned(pLayout->GetClientPane()));
    for (CXTPDockingPaneBase* pPanel : pLayout->m_pAutoHidePanels)
        EXPECT_TRUE(owned(pPanel));
    for (const DockingPaneInfo& info : pLayout->GetPaneList())
        EXPECT_TRUE(owned(info.pPane) && owned(info.pDockingHolder) && owned(info.pFloatingHolder) &&
                    owned(info.pLastHolder));
    for (CXTPDockingPaneBase* pElement : elements) {
        EXPECT_TRUE(owned(pElement->GetContainer())) << "type " << pElement->GetType();
        if (auto* pFrameWnd = dynamic_cast<CXTPDockingPaneMiniWnd*>(pElement)) {
            EXPECT_TRUE(owned(pFrameWnd->GetTopContainer()));
        }
        auto* pSplitter = dynamic_cast<CXTPDockingPaneSplitterContainer*>(pElement);
        if (!pSplitter)
            continue;
        size_t nShown = 0;
        for (CXTPDockingPaneBase* pChild : pSplitter->GetChildren()) {
            ASSERT_TRUE(owned(pChild));
            nShown += !pChild->IsEmpty();
        }
        if (pSplitter->GetDockingSiteWnd() == pFrame && nShown >= 2) {
            EXPECT_EQ(pSplitter->GetSplitters().size(), nShown - 1) << "splitter windows";
        }
    }
    std::vector<CXTPDockingPaneAutoHideWnd*> slideOuts;
    ::EnumChildWindows(pFrame->GetSafeHwnd(), CollectSlideOut, reinterpret_cast<LPARAM>(&slideOuts));
    for (CXTPDockingPaneAutoHideWnd* pWnd : slideOuts)
        EXPECT_TRUE(owned(pWnd->m_pPanel) && owned(pWnd->m_pGroup)) << "a slide-out window";
    for (UINT nID : kPaneIds) {
        CXTPDockingPane* pPane = pFrame->GetDockingPaneManager()->FindPane(nID);
        ASSERT_NE(pPane, nullptr) << nID;
        if (pPane->IsAttached()) {
            EXPECT_TRUE(::IsWindow(pPane->GetChild())) << nID;
        }
    }
}

// How the panes stand when the language is switched.
enum class Arrangement {
    kUsersFiles,      // the three layout files a user had, started in German
    kFloating,        // the Output floats
    kSlidOut,         // all panes hidden, the Output slid out
    kPaneDockedBack,  // a hidden pane docked back from its slide-out window, which is still closing
};

struct Case {
    const char* name;
    Arrangement arrangement;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const Case kCases[] = {
    {"UsersFiles", Arrangement::kUsersFiles},
    {"Floating", Arrangement::kFloating},
    {"SlidOut", Arrangement::kSlidOut},
    {"PaneDockedBack", Arrangement::kPaneDockedBack},
};

// The program with its panes at hand, served as its message loop serves it.
class PanesAppTest : public SolutionAppTest {
protected:
    CMainFrame* Frame() { return app->Frame(); }
    CXTPDockingPaneManager* Manager() { return Frame()->GetDockingPaneManager(); }
    void Run() { PumpMessagesThrough(app.get()); }

    // Serves the program until pred holds, 20 s at the most.
    template <class Pred>
    bool RunUntil(Pred pred)
    {
        for (const DWORD start = ::GetTickCount(); !pred() && ::GetTickCount() - start < 20000;) {
            Run();
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        Run();
        return pred();
    }

    bool SlideOut(UINT nID)
    {
        CXTPDockingPane* pPane = Manager()->FindPane(nID);
        Manager()->ShowPane(pPane);
        return RunUntil([&] {
            auto* pPanel = dynamic_cast<CXTPDockingPaneAutoHidePanel*>(
                pPane->GetContainer() ? pPane->GetContainer()->GetContainer() : nullptr);
            return pPanel && pPanel->IsShown(pPane) &&
                   pPanel->m_pActiveWnd->m_nStep == pPanel->m_pActiveWnd->m_nStepCount - 1;
        });
    }

    void HideAll()
    {
        Frame()->SendMessage(WM_COMMAND, ID_WINDOW_AUTO_HIDE_ALL);
        Run();
    }

    // The language chosen from its menu, and the idle moments that follow it.
    void Switch(UINT nCommand)
    {
        Frame()->SendMessage(WM_COMMAND, nCommand);
        Idle();
    }

    void Idle()
    {
        for (int i = 0; i < 3; ++i) {
            Run();
            app->OnIdle(0);
        }
        Run();
    }
};

class LanguageSwitchTest : public PanesAppTest, public ::testing::WithParamInterface<Case> {
protected:
    void Arrange(Arrangement arrangement)
    {
        CXTPDockingPane* pOutput = Manager()->FindPane(ID_PANE_OUTPUT);
        switch (arrangement) {
        case Arrangement::kUsersFiles:
            break;
        case Arrangement::kFloating:
            if (!pOutput->IsFloating())
                Manager()->ToggleDocking(pOutput);
            ASSERT_TRUE(pOutput->IsFloating());
            break;
        case Arrangement::kSlidOut:
            HideAll();
            ASSERT_TRUE(SlideOut(ID_PANE_OUTPUT));
            break;
        case Arrangement::kPaneDockedBack: {
            HideAll();
            ASSERT_TRUE(SlideOut(ID_PANE_SOLUTION_EXPLORER));
            CXTPDockingPane* pExplorer = Manager()->FindPane(ID_PANE_SOLUTION_EXPLORER);
            Manager()->ToggleDocking(pExplorer);
            ASSERT_FALSE(pExplorer->IsHidden());
            break;
        }
        }
    }

    void Resize(int cx, int cy)
    {
        Frame()->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        Run();
        app->OnIdle(0);
        Run();
    }
};

}  // namespace

TEST_P(LanguageSwitchTest, EverySwapLeavesOnlyTheNewLayoutWithinReach)
{
    const Arrangement arrangement = GetParam().arrangement;
    if (arrangement == Arrangement::kUsersFiles) {
        const std::string data = SourceFile("tests/ide/language/data/");
        for (const char* suffix : {"_de", "_en", "_ru"})
            ASSERT_TRUE(::CopyFileA((data + "Tavrelin" + suffix + ".xml").c_str(), LayoutFile(suffix).c_str(), FALSE));
        WriteSettingsInt("Current Language", 1031);
    }
    // A project long enough to build that its job still writes to the Output pane while the
    // language changes.
    std::string list;
    for (int i = 0; i < 200; i++)
        list += "S" + std::to_string(i) + ".d\r\n";
    StartWithSolution(list + "Bad.d\r\n");
    for (int i = 0; i < 200; i++)
        WriteFileText(folder + "S" + std::to_string(i) + ".d", "FUNC VOID F" + std::to_string(i) + " () { };\r\n");
    WriteFileText(folder + "Bad.d", "FUNC VOID Bad () { BROKEN; };\r\n");
    Frame()->ShowWindow(SW_SHOW);
    ASSERT_NE(app->OpenDocumentFile((folder + "Bad.d").c_str()), nullptr);
    Run();

    FaultWatch faults;
    const SIZE sizes[] = {{900, 700}, {1100, 820}, {760, 600}, {1200, 900}, {1000, 760}};
    int nPasses = 0;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        Arrange(arrangement);
        PressKey(VK_F7);
        {
            LayoutPassesMeanwhile passes(Frame()->GetSafeHwnd());
            Frame()->SendMessage(WM_COMMAND, app->m_nLanguage == 1033 ? ID_LANGUAGE_RUSSIAN : ID_LANGUAGE_ENGLISH);
            nPasses += LayoutPassesMeanwhile::Passes();
        }
        ExpectWholeLayout(Frame());
        Resize(sizes[round].cx, sizes[round].cy);
        ASSERT_TRUE(RunUntil([&] { return !g_solutionConfig.IsBuildBusy() && Frame()->m_nBuildState == 0; }));
        app->OnIdle(0);  // shows the Output pane with the job's summary
        Resize(sizes[round + 1].cx, sizes[round + 1].cy);
        ExpectWholeLayout(Frame());
    }
    EXPECT_GT(nPasses, 0) << "the swaps destroyed and showed windows";
    EXPECT_EQ(CloseAndRun(), 0);
    EXPECT_EQ(FaultWatch::Faults(), 0) << "the first at " << FaultWatch::FirstAt();
}

INSTANTIATE_TEST_SUITE_P(Arrangements, LanguageSwitchTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

namespace {

// Where a pane stands in a layout.
enum class Place { kDocked, kFloating, kHidden };

// The nearest container of that type above the element.
CXTPDockingPaneBase* HolderOf(CXTPDockingPaneBase* pElement, int nType)
{
    for (CXTPDockingPaneBase* pUp = pElement->GetContainer(); pUp; pUp = pUp->GetContainer())
        if (pUp->GetType() == nType)
            return pUp;
    return nullptr;
}

Place PlaceOf(CXTPDockingPane* pPane)
{
    return HolderOf(pPane, DPT_AUTOHIDE) ? Place::kHidden
           : HolderOf(pPane, DPT_MINIWND) ? Place::kFloating
                                          : Place::kDocked;
}

const char* NameOf(Place place)
{
    return place == Place::kDocked ? "docked" : place == Place::kFloating ? "floating" : "hidden";
}

// A pane's caption and its tab's text in the language in force: its id's string.
std::string TitleOf(UINT nID)
{
    const CString text = LoadText(nID);
    const int nFeed = text.Find('\n');
    return static_cast<const char*>(nFeed < 0 ? text : text.Left(nFeed));
}

std::string TabOf(UINT nID)
{
    const CString text = LoadText(nID);
    const int nFeed = text.Find('\n');
    return static_cast<const char*>(nFeed < 0 ? text : text.Mid(nFeed + 1));
}

bool HasTab(const CXTPTabManager& tabs, CXTPDockingPane* pPane)
{
    for (int i = 0; i < tabs.GetItemCount(); ++i)
        if (tabs.GetItem(i)->GetData() == reinterpret_cast<DWORD_PTR>(pPane))
            return true;
    return false;
}

// A user finds the pane where its layout puts it: docked or floating, its group's window shows
// (a floating group's in a frame that shows), with a tab for it when the group holds more than
// one pane; hidden, the panel of its side shows and has a tab for it.
::testing::AssertionResult Reachable(CXTPDockingPane* pPane, Place place)
{
    auto* pGroup = dynamic_cast<CXTPDockingPaneTabbedContainer*>(pPane->GetContainer());
    if (!pGroup)
        return ::testing::AssertionFailure() << "closed";
    if (PlaceOf(pPane) != place)
        return ::testing::AssertionFailure() << NameOf(PlaceOf(pPane)) << ", not " << NameOf(place);
    if (place == Place::kHidden) {
        auto* pPanel = static_cast<CXTPDockingPaneAutoHidePanel*>(HolderOf(pPane, DPT_AUTOHIDE));
        if (!pPanel->GetSafeHwnd() || !::IsWindowVisible(pPanel->GetSafeHwnd()))
            return ::testing::AssertionFailure() << "its auto-hide panel does not show";
        for (CXTPDockingPaneAutoHideTabGroup* pRow : pPanel->m_arrTabGroups)
            if (HasTab(*pRow, pPane))
                return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no tab in its auto-hide panel";
    }
    if (place == Place::kFloating) {
        auto* pFrame = static_cast<CXTPDockingPaneMiniWnd*>(HolderOf(pPane, DPT_MINIWND));
        if (!pFrame->GetSafeHwnd() || !pFrame->IsWindowVisible())
            return ::testing::AssertionFailure() << "its floating frame does not show";
    }
    if (!pGroup->GetSafeHwnd() || !::IsWindowVisible(pGroup->GetSafeHwnd()))
        return ::testing::AssertionFailure() << "its group's window does not show";
    if (pGroup->GetPanes().size() > 1 && !(pGroup->IsTabsVisible() && HasTab(*pGroup, pPane)))
        return ::testing::AssertionFailure() << "no tab in its group of " << pGroup->GetPanes().size();
    return ::testing::AssertionSuccess();
}

// Every text of the panes is the language's in force: each pane's caption and tab text, every
// group's tabs and tips, every floating frame's title and every auto-hide tab.
void ExpectTextsOfTheLanguage(CXTPDockingPaneManager* pManager)
{
    for (UINT nID : kPaneIds) {
        CXTPDockingPane* pPane = pManager->FindPane(nID);
        ASSERT_NE(pPane, nullptr) << nID;
        EXPECT_EQ(std::string(pPane->GetTitle()), TitleOf(nID)) << nID;
        EXPECT_EQ(std::string(pPane->GetTabCaption()), TabOf(nID)) << nID;
    }
    auto expectTabs = [](const CXTPTabManager& tabs, const char* what) {
        for (int i = 0; i < tabs.GetItemCount(); ++i) {
            const UINT nID = reinterpret_cast<CXTPDockingPane*>(tabs.GetItem(i)->GetData())->GetID();
            EXPECT_EQ(std::string(tabs.GetItem(i)->GetCaption()), TabOf(nID)) << what << " " << nID;
        }
    };
    for (CXTPDockingPaneBase* pElement : pManager->m_pLayout->GetElements()) {
        if (auto* pGroup = dynamic_cast<CXTPDockingPaneTabbedContainer*>(pElement)) {
            // A hidden group's own tabs show only slid out, laid out anew then.
            if (!pGroup->GetSafeHwnd() || !::IsWindowVisible(pGroup->GetSafeHwnd()))
                continue;
            expectTabs(*pGroup, "a group's tab");
            for (int i = 0; i < pGroup->GetItemCount(); ++i) {
                const UINT nID = reinterpret_cast<CXTPDockingPane*>(pGroup->GetItem(i)->GetData())->GetID();
                EXPECT_EQ(std::string(pGroup->GetItem(i)->GetTooltip()), TitleOf(nID)) << "a tab's tip " << nID;
            }
        } else if (auto* pPanel = dynamic_cast<CXTPDockingPaneAutoHidePanel*>(pElement)) {
            for (CXTPDockingPaneAutoHideTabGroup* pRow : pPanel->m_arrTabGroups)
                expectTabs(*pRow, "an auto-hide tab");
        } else if (auto* pFrame = dynamic_cast<CXTPDockingPaneMiniWnd*>(pElement)) {
            CXTPDockingPaneBaseList groups;
            if (pFrame->GetTopContainer())
                pFrame->GetTopContainer()->FindPane(DPT_TABBED, &groups);
            if (!pFrame->GetSafeHwnd() || groups.size() != 1 || !groups[0]->GetSelectedPane())
                continue;
            char text[256] = {};
            ::GetWindowTextA(pFrame->GetSafeHwnd(), text, sizeof text);
            EXPECT_EQ(std::string(text), TitleOf(groups[0]->GetSelectedPane()->GetID())) << "a floating frame's title";
        }
    }
}

// The panes put in a place: floating, the class view's group and the output each in a frame of
// its own; hidden, the group in its auto-hide panel.
class PlacesTest : public PanesAppTest {
protected:
    CXTPDockingPaneBase* Group() { return Manager()->FindPane(ID_PANE_CLASS_VIEW)->GetContainer(); }

    void Put(Place place)
    {
        if (place == Place::kFloating) {
            Manager()->ToggleDocking(Group());
            Manager()->ToggleDocking(Manager()->FindPane(ID_PANE_OUTPUT));
        } else if (place == Place::kHidden) {
            Manager()->ToggleAutoHide(Group());
        }
        Idle();
        ASSERT_EQ(PlaceOf(Manager()->FindPane(ID_PANE_CLASS_VIEW)), place);
    }

    // Back from a place, as a user brings them: a double click on each floating frame's title,
    // the pin of the slid-out group.
    void Dock(Place place)
    {
        if (place == Place::kFloating) {
            Manager()->ToggleDocking(Group());
            Manager()->ToggleDocking(Manager()->FindPane(ID_PANE_OUTPUT));
        } else if (place == Place::kHidden) {
            ASSERT_TRUE(SlideOut(ID_PANE_CLASS_VIEW));
            Manager()->ToggleDocking(Group());
        }
        Idle();
        for (UINT nID : kPaneIds)
            ASSERT_EQ(PlaceOf(Manager()->FindPane(nID)), Place::kDocked) << nID;
    }

    // Where a pane of the arrangement stands: the output floats with the group, and stays
    // docked while the group hides.
    static Place PlaceIn(Place arrangement, UINT nID)
    {
        return nID == ID_PANE_OUTPUT && arrangement == Place::kHidden ? Place::kDocked : arrangement;
    }

    void ExpectReachable(Place arrangement)
    {
        for (UINT nID : kPaneIds)
            EXPECT_TRUE(Reachable(Manager()->FindPane(nID), PlaceIn(arrangement, nID))) << nID;
    }

    // The user types in the script the program starts with; gives the window that takes the keys.
    HWND TypeInScript()
    {
        CMDIChildWnd* pChild = Frame()->MDIGetActive();
        CView* pView = pChild ? pChild->GetActiveView() : nullptr;
        if (!pView) {
            ADD_FAILURE() << "the program starts with a script open";
            return nullptr;
        }
        pView->SetFocus();
        Run();
        const HWND hTyping = ::GetFocus();  // the view's editor
        EXPECT_TRUE(hTyping == pView->GetSafeHwnd() || ::IsChild(pView->GetSafeHwnd(), hTyping));
        return hTyping;
    }

    // The user clicks a row of the Output's Build list and reads on with the arrows; gives the
    // list.
    HWND ClickIntoTheBuildList()
    {
        COutputPane* pOutput = Frame()->GetOutputPane();
        CListCtrlForFlatTab& list = pOutput->GetBuildList();
        if (list.LineCount() < 2) {
            pOutput->AddBuildMessage(0, nullptr, "Compiling...", -1, 0);
            pOutput->AddBuildMessage(2, "a.d", "Error: Unknown identifier: COUNT", 8, 0);
        }
        pOutput->ShowLastBuildLine();
        list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.SetFocus();  // as a click: its frame comes to the front with it
        Run();
        EXPECT_EQ(::GetFocus(), list.GetSafeHwnd()) << "the list took the keys";
        return list.GetSafeHwnd();
    }

    // A window manager hands the activation round once more as the frames that went leave and
    // the new ones show: to the program's window, then back to the frame with the keys.
    void ActivateAgainAsAWindowManagerDoes(HWND hTyping)
    {
        ::SetActiveWindow(Frame()->GetSafeHwnd());
        Run();
        ::SetActiveWindow(::GetAncestor(hTyping, GA_ROOT));
        Run();
    }

    // A floating frame that took the activation over a switch would take the user's next keys,
    // and the next Alt+F4 would close its panes: the layout's floating group gone from sight.
    // Keys left in a pane that the new layout hides go nowhere. The keys stay in the window
    // that had them, in its frame: the program's window, or the floating frame of its pane.
    void ExpectKeyboardIn(HWND hTyping)
    {
        const HWND hFrame = hTyping ? ::GetAncestor(hTyping, GA_ROOT) : Frame()->GetSafeHwnd();
        EXPECT_EQ(::GetActiveWindow(), hFrame) << "the frame of the window with the keys is the active one";
        const HWND hFocus = ::GetFocus();
        EXPECT_TRUE(hFocus && (hFocus == hTyping || ::IsChild(Frame()->GetSafeHwnd(), hFocus)) &&
                    ::IsWindowVisible(hFocus))
            << "the keys go to a window shown";
        if (hTyping) {
            EXPECT_EQ(hFocus, hTyping) << "the keys still reach the window the user had them in";
        }
    }
};

struct TwoLayoutsCase {
    const char* name;
    Place english, russian;
    bool bSlidOut;  // the hidden group slid out when the language changes
    // The program started anew in English once both layouts are written: the English one is
    // loaded from its file while the frame is made, before it shows.
    bool bFromFiles;
    // The keys in the Output's Build list, not in the script, when the language changes.
    bool bKeysInList = false;
};

void PrintTo(const TwoLayoutsCase& c, std::ostream* os)
{
    *os << c.name;
}

const TwoLayoutsCase kTwoLayoutsCases[] = {
    {"FloatingInEnglishHiddenInRussian", Place::kFloating, Place::kHidden, false, false},
    {"HiddenInEnglishFloatingInRussian", Place::kHidden, Place::kFloating, false, false},
    {"FloatingInEnglishSlidOutInRussian", Place::kFloating, Place::kHidden, true, false},
    {"FloatingInEnglishFromItsFileHiddenInRussian", Place::kFloating, Place::kHidden, false, true},
    {"DockedInEnglishSlidOutInRussian", Place::kDocked, Place::kHidden, true, false},
    {"KeysInTheFloatingOutputInEnglishDockedInRussian", Place::kFloating, Place::kHidden, false, false, true},
    {"KeysInTheDockedOutputInEnglishFloatingInRussian", Place::kHidden, Place::kFloating, false, false, true},
};

class TwoLayoutsTest : public PlacesTest, public ::testing::WithParamInterface<TwoLayoutsCase> {};

}  // namespace

// Each language's layout puts the class view's group somewhere else. The first switch goes to a
// language without a layout file, which keeps the arrangement; every later one loads the other
// language's file. After each, every pane stands where the layout puts it, within the user's
// reach, every text of the panes is the new language's, and the keys the user typed in the
// script still go there.
TEST_P(TwoLayoutsTest, EveryPaneIsReachableAndTitledInTheNewLanguage)
{
    const TwoLayoutsCase& c = GetParam();
    Start();
    FaultWatch faults;
    Put(c.english);
    const std::string english = TitleOf(ID_PANE_OUTPUT);
    Switch(ID_LANGUAGE_RUSSIAN);
    ASSERT_NE(TitleOf(ID_PANE_OUTPUT), english) << "the Russian texts";
    ExpectReachable(c.english);
    ExpectTextsOfTheLanguage(Manager());
    Dock(c.english);
    Put(c.russian);
    if (c.bFromFiles) {
        Switch(ID_LANGUAGE_ENGLISH);
        ASSERT_EQ(CloseAndRun(), 0);
        app.reset();
        Start();
        ExpectReachable(c.english);
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int step = 0; step < 2; ++step) {
            const UINT nLanguage = app->m_nLanguage == 1033 ? ID_LANGUAGE_RUSSIAN : ID_LANGUAGE_ENGLISH;
            const Place from = nLanguage == ID_LANGUAGE_ENGLISH ? c.russian : c.english;
            const Place to = nLanguage == ID_LANGUAGE_ENGLISH ? c.english : c.russian;
            HWND hTyping = TypeInScript();
            const HWND hScript = hTyping;
            if (c.bSlidOut && from == Place::kHidden) {
                ASSERT_TRUE(SlideOut(ID_PANE_CLASS_VIEW));
                hTyping = nullptr;  // shown from the View menu, the pane took the keys; the switch moves it
            }
            if (c.bKeysInList)
                hTyping = ClickIntoTheBuildList();
            {
                LayoutPassesMeanwhile passes(Frame()->GetSafeHwnd());
                Switch(nLanguage);
            }
            SCOPED_TRACE(nLanguage);
            if (c.bKeysInList && !::IsWindowVisible(hTyping))
                hTyping = hScript;  // the new layout hides the list: the keys go to the script
            else if (c.bKeysInList)
                ActivateAgainAsAWindowManagerDoes(hTyping);
            ExpectKeyboardIn(hTyping);
            ExpectReachable(to);
            ExpectTextsOfTheLanguage(Manager());
            ExpectWholeLayout(Frame());
        }
    }
    EXPECT_EQ(CloseAndRun(), 0);
    EXPECT_EQ(FaultWatch::Faults(), 0) << "the first at " << FaultWatch::FirstAt();
}

// Each switch after the first loads the other language's file, whose floating frames are made
// anew. The keyboard stays in the script the user typed in, and the program's window stays the
// active one.
TEST_F(PlacesTest, TheKeyboardStaysInTheScriptOverSwitches)
{
    Start();
    Put(Place::kFloating);
    for (UINT nLanguage : {ID_LANGUAGE_RUSSIAN, ID_LANGUAGE_ENGLISH, ID_LANGUAGE_RUSSIAN}) {
        SCOPED_TRACE(nLanguage);
        const HWND hTyping = TypeInScript();
        ASSERT_NE(hTyping, nullptr);
        Switch(nLanguage);
        ExpectKeyboardIn(hTyping);
        ExpectReachable(Place::kFloating);
    }
    EXPECT_EQ(CloseAndRun(), 0);
}

// Keys in the floating Output's Build list stay there, its frame the active one, over switches
// that make its frame anew.
TEST_F(PlacesTest, TheKeyboardStaysInTheFloatingOutputsListOverSwitches)
{
    Start();
    Put(Place::kFloating);
    for (UINT nLanguage : {ID_LANGUAGE_RUSSIAN, ID_LANGUAGE_ENGLISH, ID_LANGUAGE_RUSSIAN}) {
        SCOPED_TRACE(nLanguage);
        const HWND hTyping = ClickIntoTheBuildList();
        Switch(nLanguage);
        ActivateAgainAsAWindowManagerDoes(hTyping);
        ExpectKeyboardIn(hTyping);
        ExpectReachable(Place::kFloating);
    }
    EXPECT_EQ(CloseAndRun(), 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TwoLayoutsTest, ::testing::ValuesIn(kTwoLayoutsCases),
                         [](const ::testing::TestParamInfo<TwoLayoutsCase>& info) { return std::string(info.param.name); });

