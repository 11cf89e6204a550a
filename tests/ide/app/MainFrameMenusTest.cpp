// The main window's menus as they open: their items' states in each situation (documents, the
// active project, a running job), a disabled item chosen, the model commands' dialogs, the
// recent files and the open windows listed, and the panes' context menu; the status texts of
// the listed entries and of the editor's context menu, and the find box's tip and status text.
#include <gtest/gtest.h>

#include <Scintilla.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "AppFixture.h"
#include "CMDIChildWnd.h"
#include "CScintillaDoc.h"
#include "CSolutionConfig.h"
#include "CTavrelinView.h"
#include "CXTPCommandBars.h"
#include "CXTPControl.h"
#include "CXTPControlComboBox.h"
#include "CXTPControls.h"
#include "CXTPDockingPane.h"
#include "CXTPDockingPaneOwner.h"
#include "CXTPHookManager.h"
#include "CXTPMenuBar.h"
#include "CXTPPopupBar.h"
#include "CXTPStatusBar.h"
#include "FrameControls.h"
#include "LoadText.h"
#include "../../ui/commandbars/TrackedPopupProbe.h"
#include "UiTestProbes.h"

namespace {

// A job runs while its handle is set; nothing here waits on it.
const std::uintptr_t kRunningJob = 1;

class MenusTest : public SolutionAppTest {
protected:
    void SetUp() override
    {
        SolutionAppTest::SetUp();
        ResetSolutionConfig();  // whatever an earlier test left open
        g_solutionConfig.BuildJobThread = 0;
    }

    CXTPCommandBar* MenuBar() { return app->Frame()->GetCommandBars()->GetMenuBar(); }

    // Opens the menus from the menu bar down to the first item with the id, as clicks on their
    // entries open them, and gives the item (null when no menu holds it). CloseMenus closes them.
    CXTPControl* OpenMenuOf(int nId)
    {
        std::vector<std::pair<CXTPCommandBar*, int>> path;
        CXTPControl* pItem = Find(MenuBar(), nId, path);
        for (const auto& step : path) {
            if (!step.first->SetPopuped(step.second))
                return nullptr;
        }
        return pItem;
    }
    void CloseMenus()
    {
        MenuBar()->SetTrackingMode(FALSE);
        Pump();
    }
    // The open menu's items as they show: "id caption", a "-" before a disabled one's and a "*"
    // before a checked one's.
    static std::vector<std::string> Shown(CXTPCommandBar* pMenu)
    {
        std::vector<std::string> shown;
        for (int i = 0; i < pMenu->GetControlCount(); i++) {
            CXTPControl* pControl = pMenu->GetControl(i);
            if (pControl->IsVisible())
                shown.push_back(std::string(pControl->GetEnabled() ? "" : "-") + (pControl->GetChecked() ? "*" : "") +
                                std::to_string(pControl->GetID()) + " " + static_cast<const char*>(pControl->GetCaption()));
        }
        return shown;
    }
    // Chooses an item of an open menu by the keyboard, as Return on it does.
    static void Choose(CXTPControl* pItem)
    {
        auto* pMenu = static_cast<CXTPPopupBar*>(pItem->GetParent());
        pMenu->SetSelected(pItem->GetIndex(), TRUE);
        pMenu->OnKeyDown(VK_RETURN);
    }

    // The Window menu's list of windows as it shows when the menu opens, "(active)" after the
    // checked one.
    std::vector<std::string> WindowsListed()
    {
        CXTPControl* pWindows = OpenMenuOf(35000);
        if (!pWindows)
            return {"no window list"};
        std::vector<std::string> windows;
        for (const std::string& item : Shown(pWindows->GetParent())) {
            const std::string caption = item.substr(item.find(' ') + 1);
            if (caption.size() > 2 && caption[0] == '&' && std::isdigit(static_cast<unsigned char>(caption[1])))
                windows.push_back(caption + (item[0] == '*' ? " (active)" : ""));
        }
        CloseMenus();
        return windows;
    }

    // The pointer over the text part of the toolbar's find box, coming from the Open button: the
    // box's own status text shows, and the tooltip shows the box's tip for the window that gets
    // the pointer's messages there (the text window, or the bar while it is disabled).
    void PointAtTheFindBox(const char* situation)
    {
        SCOPED_TRACE(situation);
        app->Frame()->SetForegroundWindow();
        CXTPControlComboBox* pFind = FindFindCombo(app->Frame()->GetCommandBars());
        ASSERT_NE(pFind, nullptr);
        CXTPCommandBar* pBar = pFind->GetParent();
        CXTPControl* pOpen = pBar->GetControls()->FindControl(ID_FILE_OPEN);
        ASSERT_NE(pOpen, nullptr);
        ASSERT_NE(pFind->GetEditCtrl(), nullptr);
        const HWND hEdit = pFind->GetEditCtrl()->GetSafeHwnd();
        ASSERT_NE(hEdit, nullptr);
        CXTPStatusBar* pStatus = app->Frame()->GetStatusBar();
        const CString open = LoadText(ID_FILE_OPEN);
        pBar->SetSelected(pOpen->GetIndex());
        ASSERT_EQ(std::string(pStatus->GetPaneText(0)), static_cast<const char*>(open.Left(open.Find('\n'))));

        CRect rcEdit;
        ::GetClientRect(hEdit, &rcEdit);
        POINT screen = rcEdit.CenterPoint();
        ::ClientToScreen(hEdit, &screen);
        MSG msg = {};
        msg.hwnd = ::IsWindowEnabled(hEdit) ? hEdit : pBar->GetSafeHwnd();
        POINT client = screen;
        ::ScreenToClient(msg.hwnd, &client);
        msg.message = WM_MOUSEMOVE;
        msg.lParam = MAKELPARAM(client.x, client.y);
        msg.pt = screen;
        ::SendMessageA(msg.hwnd, msg.message, 0, msg.lParam);
        pBar->PreTranslateMessage(&msg);

        const CString findPrompt = LoadText(ID_FIND_COMBO);
        const std::string status = static_cast<const char*>(findPrompt.Left(findPrompt.Find('\n')));
        const std::string tip = static_cast<const char*>(findPrompt.Mid(findPrompt.Find('\n') + 1));
        EXPECT_EQ(std::string(pStatus->GetPaneText(0)), status);
        char shown[160] = {};
        TTHITTESTINFOA hit = {};
        hit.hwnd = msg.hwnd;
        hit.pt = client;
        hit.ti.cbSize = sizeof(hit.ti);
        hit.ti.lpszText = shown;
        EXPECT_TRUE(::SendMessageA(AfxGetToolTipWindow(), TTM_HITTESTA, 0, reinterpret_cast<LPARAM>(&hit)))
            << "no tip for the window the pointer's messages go to";
        EXPECT_EQ(std::string(shown), tip);
        EXPECT_NE(tip, "");
        EXPECT_EQ(std::string(shown), status.substr(0, status.find(';'))) << "the tip says what the status text says";
        pBar->SetSelected(-1);
    }

    CTavrelinView* OpenScript(const std::string& path)
    {
        auto* doc = dynamic_cast<CScintillaDoc*>(app->OpenDocumentFile(path.c_str()));
        return doc ? dynamic_cast<CTavrelinView*>(doc->GetView()) : nullptr;
    }
    std::string ActivePath()
    {
        CMDIChildWnd* pChild = app->Frame()->MDIGetActive();
        CDocument* pDoc = pChild ? pChild->GetActiveDocument() : nullptr;
        return pDoc ? static_cast<const char*>(pDoc->GetPathName()) : "";
    }

private:
    static CXTPControl* Find(CXTPCommandBar* pBar, int nId, std::vector<std::pair<CXTPCommandBar*, int>>& path)
    {
        for (int i = 0; i < pBar->GetControlCount(); i++) {
            CXTPControl* pControl = pBar->GetControl(i);
            if (pControl->GetID() == nId && pBar->GetType() == xtpBarTypePopup)
                return pControl;
            CXTPCommandBar* pSub = pControl->GetType() == xtpControlPopup ? pControl->GetCommandBar() : nullptr;
            if (!pSub)
                continue;
            path.emplace_back(pBar, i);
            if (CXTPControl* pFound = Find(pSub, nId, path))
                return pFound;
            path.pop_back();
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(MenusTest, ItemsShowTheStatesOfTheirRulesAsTheirMenusOpen)
{
    // The situations, in the order the test makes them: nothing open; a script with typed and
    // selected text; a job without a project; the active project; the project and a job.
    const struct {
        int nId;
        const char* name;
        const char* states;  // '+' enabled, '-' disabled, one per situation
    } rows[] = {
        {57643, "Edit/Undo", "-+---"},
        {57635, "Edit/Cut", "-+---"},
        {57634, "Edit/Copy", "-+---"},
        {57637, "Edit/Paste", "-+---"},
        {57636, "Edit/Find", "-+---"},
        {32829, "Language/English", "+++++"},
        {32832, "Language/German", "-----"},
        {32834, "Tools/Converter models/Static", "++---"},
        {32836, "Tools/Converter models/MorphMesh", "++---"},
        {32837, "Tools/Compiler models/Static", "++---"},
        {32838, "Tools/Compiler models/Dynamic", "++---"},
        {32841, "Tools/Decompiler models/Dynamic", "++---"},
        {32842, "Tools/Decompiler models/MorphMesh", "++---"},
        {168, "Build/Compile", "---+-"},
        {33190, "Build/Stop Build", "--+-+"},
        {32808, "Build/Options", "---++"},
    };
    Start();
    app->CloseAllDocuments(TRUE);
    Pump();
    for (int situation = 0; situation < 5; situation++) {
        if (situation == 0) {
            // No file opened yet: the recent files' entry shows itself, disabled.
            CXTPControl* pRecent = OpenMenuOf(57616);
            ASSERT_NE(pRecent, nullptr);
            EXPECT_TRUE(pRecent->IsVisible());
            EXPECT_FALSE(pRecent->GetEnabled());
            CloseMenus();
        } else if (situation == 1) {
            WriteFileText(root + "\\Ide\\Typed.d", "");
            CTavrelinView* view = OpenScript(root + "\\Ide\\Typed.d");
            ASSERT_NE(view, nullptr);
            const std::string typed = "VAR INT x;\r\n";
            view->Sci(SCI_ADDTEXT, typed.size(), reinterpret_cast<LPARAM>(typed.c_str()));
            view->Sci(SCI_SELECTALL);
            view->Sci(SCI_COPY);  // something to paste
        } else if (situation == 2) {
            app->CloseAllDocuments(TRUE);
            Pump();
            g_solutionConfig.BuildJobThread = kRunningJob;
        } else if (situation == 3) {
            g_solutionConfig.BuildJobThread = 0;
            OpenSolution("A.d\r\n");
        } else if (situation == 4) {
            g_solutionConfig.BuildJobThread = kRunningJob;
        }
        for (const auto& row : rows) {
            CXTPControl* pItem = OpenMenuOf(row.nId);
            ASSERT_NE(pItem, nullptr) << row.name;
            ASSERT_TRUE(pItem->GetParent()->IsVisible()) << row.name;
            EXPECT_EQ(pItem->GetEnabled() != FALSE, row.states[situation] == '+')
                << row.name << " in situation " << situation;
            CloseMenus();
        }
    }
    g_solutionConfig.BuildJobThread = 0;
}

TEST_F(MenusTest, ADisabledItemChosenDoesNothingAndTheModelCommandsOpenTheirDialogsWithoutAProject)
{
    Start();
    // Without a project each of the nine opens its dialog, titled with its command's text.
    std::vector<std::string> titles;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, PlayNextDialog);
    for (int nId = 32834; nId <= 32842; nId++) {
        g_dialogSteps.push_back({"", [&](HWND dialog) {
                                     char title[256] = {};
                                     ::GetWindowTextA(dialog, title, sizeof title);
                                     titles.push_back(title);
                                     ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                                 }});
        CXTPControl* pItem = OpenMenuOf(nId);
        ASSERT_NE(pItem, nullptr) << nId;
        ASSERT_TRUE(pItem->GetEnabled()) << nId;
        Choose(pItem);
        Pump();
        ASSERT_EQ(titles.size(), static_cast<size_t>(nId - 32833)) << nId;
        CString expected = LoadText(static_cast<UINT>(nId));
        if (expected.Find('\n') >= 0)
            expected = expected.Left(expected.Find('\n'));
        EXPECT_EQ(titles.back(), static_cast<const char*>(expected));
        EXPECT_EQ(XTPHookManager()->GetTrackedCount(), 0) << "the menus closed";
    }

    // With the project active the same items show disabled; chosen, nothing opens or starts.
    OpenSolution("A.d\r\n");
    g_solutionConfig.BuildMode = 1;
    bool opened = false;
    g_dialogSteps.push_back({"", [&](HWND dialog) {
                                 opened = true;
                                 ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                             }});
    for (int nId : {32834, 32837, 32842}) {
        CXTPControl* pItem = OpenMenuOf(nId);
        ASSERT_NE(pItem, nullptr) << nId;
        EXPECT_FALSE(pItem->GetEnabled()) << nId;
        Choose(pItem);
        Pump();
        EXPECT_TRUE(pItem->GetParent()->IsVisible()) << "the menu stays open on a disabled item";
        CloseMenus();
    }
    ::KillTimer(nullptr, timer);
    EXPECT_FALSE(opened);
    EXPECT_EQ(app->m_nPrompts, 0);
    EXPECT_EQ(g_solutionConfig.BuildMode, 1);
    EXPECT_EQ(g_solutionConfig.BuildJobThread, 0u);
}

TEST_F(MenusTest, FileListsTheRecentFilesAndWindowTheOpenWindows)
{
    // Four files of the folder the program starts in, the last opened first.
    const char* names[] = {"One.d", "Two.d", "Three.d", "Four.d"};
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tavrelin tools\\TavrelinAppTests\\Recent File List", 0,
                                nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (int i = 0; i < 4; i++) {
        const std::string path = root + "\\Ide\\" + names[i];
        WriteFileText(path, kFineScript);
        const std::string entry = "File" + std::to_string(i + 1);
        ::RegSetValueExA(key, entry.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                         static_cast<DWORD>(path.size() + 1));
    }
    ::RegCloseKey(key);
    Start();
    app->CloseAllDocuments(TRUE);  // the new script of the start
    Pump();

    CXTPControl* pPlaceholder = OpenMenuOf(57616);
    ASSERT_NE(pPlaceholder, nullptr);
    CXTPCommandBar* pFile = pPlaceholder->GetParent();
    const std::vector<std::string> shown = Shown(pFile);
    const std::vector<std::string> expected = {"57616 &1 One.d", "57617 &2 Two.d", "57618 &3 Three.d", "57619 &4 Four.d"};
    const auto first = std::find(shown.begin(), shown.end(), expected[0]);
    ASSERT_NE(first, shown.end()) << "the File menu lists the recent files";
    EXPECT_EQ(std::vector<std::string>(first, first + std::min<std::ptrdiff_t>(4, shown.end() - first)), expected);
    EXPECT_TRUE(pFile->GetControl(pPlaceholder->GetIndex() + 1)->GetBeginGroup()) << "the separator before them";
    // The second one chosen opens it.
    Choose(pFile->GetControl(pPlaceholder->GetIndex() + 2));
    Pump();
    EXPECT_EQ(ActivePath(), root + "\\Ide\\Two.d");

    ASSERT_NE(OpenScript(root + "\\Ide\\One.d"), nullptr);
    EXPECT_EQ(WindowsListed(), (std::vector<std::string>{"&1 Two.d", "&2 One.d (active)"}));

    // A third opened, then the first one closed: the menu, opened again, lists the two left.
    CTavrelinView* pThree = OpenScript(root + "\\Ide\\Three.d");
    ASSERT_NE(pThree, nullptr);
    CDocument* pTwo = app->OpenDocumentFile((root + "\\Ide\\Two.d").c_str());  // open already: found
    ASSERT_NE(pTwo, nullptr);
    pTwo->OnCloseDocument();
    app->Frame()->MDIActivate(pThree->GetParentFrame());
    Pump();
    EXPECT_EQ(WindowsListed(), (std::vector<std::string>{"&1 One.d", "&2 Three.d (active)"}));
}

TEST_F(MenusTest, ThePanesMenuShowsItsItemsEnabled)
{
    Start();
    CXTPDockingPane* pPane = app->Frame()->GetDockingPaneManager()->FindPane(202);
    ASSERT_NE(pPane, nullptr);
    const std::vector<BOOL> states = EnabledWhileTracked([&] {
        app->Frame()->SendMessage(WM_DOCKPANE_NOTIFY, DPN_CONTEXTMENU,
                                  reinterpret_cast<LPARAM>(static_cast<CXTPDockingPaneBase*>(pPane)));
    });
    EXPECT_EQ(states, (std::vector<BOOL>{TRUE, TRUE})) << "Auto Hide, Hide";
}

namespace {

// The item with this id of the menu tracked is chosen by the keyboard (none there: the menu is
// closed).
int g_paneMenuChoice = 0;
void CALLBACK ChoosePaneMenuItem(HWND, UINT, UINT_PTR timer, DWORD)
{
    CXTPHookManager* hooks = XTPHookManager();
    CXTPCommandBar* bar = hooks->GetTrackedCount() > 0 ? hooks->GetTrackedAt(hooks->GetTrackedCount() - 1) : nullptr;
    if (!bar || !bar->IsWindowVisible())
        return;
    ::KillTimer(nullptr, timer);
    for (int i = 0; i < bar->GetControlCount(); ++i) {
        if (bar->GetControl(i)->GetID() == g_paneMenuChoice) {
            bar->SetSelected(i, TRUE);
            bar->OnKeyDown(VK_RETURN);
            return;
        }
    }
    hooks->CancelTracking();
}

}  // namespace

TEST_F(MenusTest, ThePanesMenuAutoHidesOrHidesItsPane)
{
    Start();
    CXTPDockingPane* pPane = app->Frame()->GetDockingPaneManager()->FindPane(202);
    ASSERT_NE(pPane, nullptr);
    auto choose = [&](int nId) {
        g_paneMenuChoice = nId;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, ChoosePaneMenuItem);
        app->Frame()->SendMessage(WM_DOCKPANE_NOTIFY, DPN_CONTEXTMENU,
                                  reinterpret_cast<LPARAM>(static_cast<CXTPDockingPaneBase*>(pPane)));
        ::KillTimer(nullptr, timer);
        Pump();
    };
    choose(ID_PANE_AUTO_HIDE);
    EXPECT_TRUE(pPane->IsHidden()) << "Auto Hide";
    EXPECT_FALSE(pPane->IsClosed()) << "Auto Hide";
    choose(ID_PANE_HIDE);
    EXPECT_TRUE(pPane->IsClosed()) << "Hide";
}

namespace {

// The status bar's text for each command of the menu tracked, read by a timer, which then
// closes it: "id text" per command.
CXTPStatusBar* g_trackedStatus = nullptr;
std::vector<std::pair<int, std::string>> g_trackedTexts;

void CALLBACK ReadTrackedStatusTexts(HWND, UINT, UINT_PTR nIdEvent, DWORD)
{
    ::KillTimer(nullptr, nIdEvent);
    if (XTPHookManager()->GetTrackedCount() > 0) {
        CXTPCommandBar* pPopup = XTPHookManager()->GetTrackedAt(0);
        for (int i = 0; i < pPopup->GetControlCount(); i++) {
            pPopup->SetSelected(i, TRUE);
            g_trackedTexts.emplace_back(pPopup->GetControl(i)->GetID(),
                                        static_cast<const char*>(g_trackedStatus->GetPaneText(0)));
        }
    }
    XTPHookManager()->CancelTracking();
}

std::string Formatted(UINT nFormat, const std::string& name)
{
    CString text;
    text.Format(LoadText(nFormat), name.c_str());
    return static_cast<const char*>(text);
}

}  // namespace

TEST_F(MenusTest, ListedEntriesTheFindBoxsTextAndTheEditorsMenuTellWhatTheyDoInEachLanguage)
{
    const std::string solution = root + "\\Varnok Projects\\SolMod\\Mod.tvs";
    for (int language : {1033, 1031, 1049}) {
        SCOPED_TRACE(language);
        Start(language);
        OpenSolution("A.d\r\n");
        app->Frame()->GetRecentProjects()->Add(solution.c_str());
        const std::string script = folder + "A.d";  // the recent file
        CTavrelinView* view = OpenScript(script);
        ASSERT_NE(view, nullptr);
        CXTPStatusBar* pStatus = app->Frame()->GetStatusBar();
        const std::string ready = static_cast<const char*>(LoadText(AFX_IDS_IDLEMESSAGE));

        // The first entry of each list, selected: its text in the status bar.
        const struct {
            int nPlaceholder;
            const char* name;
            std::string expected;  // empty: the prompt with the entry's caption
            UINT nFormat;
        } lists[] = {
            {XTP_ID_TOOLBARLIST, "View/Toolbars", "", IDS_PROMPT_TOOLBAR},
            {ID_FILE_MRU_FILE1, "File/recent files", Formatted(IDS_PROMPT_RECENT_FILE, script), 0},
            {ID_RECENT_SOLUTIONS, "File/Recent Solutions", Formatted(IDS_PROMPT_RECENT_SOLUTION, solution), 0},
            {ID_SET_ACTIVE_PROJECT, "Project/Set Active Project", Formatted(IDS_PROMPT_ACTIVE_PROJECT, "Varnok"), 0},
        };
        for (const auto& list : lists) {
            CXTPControl* pPlaceholder = OpenMenuOf(list.nPlaceholder);
            ASSERT_NE(pPlaceholder, nullptr) << list.name;
            CXTPCommandBar* pMenu = pPlaceholder->GetParent();
            CXTPControl* pEntry = pMenu->GetControl(pPlaceholder->GetIndex() + 1);
            ASSERT_NE(pEntry, nullptr) << list.name;
            ASSERT_TRUE(pEntry->IsTemporary()) << list.name << ": an entry the list put there";
            pMenu->SetSelected(pEntry->GetIndex(), TRUE);
            const std::string expected =
                list.nFormat ? Formatted(list.nFormat, static_cast<const char*>(pEntry->GetCaption())) : list.expected;
            const std::string shown = static_cast<const char*>(pStatus->GetPaneText(0));
            EXPECT_EQ(shown, expected) << list.name;
            EXPECT_NE(shown, ready) << list.name;
            CloseMenus();
        }

        // The find box with the script open, and with none.
        PointAtTheFindBox("with a script");
        app->CloseAllDocuments(FALSE);
        Pump();
        app->OnIdle(0);  // the controls' states follow
        PointAtTheFindBox("without a script");
        view = OpenScript(script);
        ASSERT_NE(view, nullptr);

        // Every command of the editor's context menu, selected: its own text, none the idle one.
        g_trackedStatus = pStatus;
        g_trackedTexts.clear();
        const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 50, ReadTrackedStatusTexts);
        RECT rc;
        ::GetWindowRect(view->GetCtrl().m_hWnd, &rc);
        ::SendMessageA(view->GetCtrl().m_hWnd, WM_CONTEXTMENU, WPARAM(view->GetCtrl().m_hWnd),
                       MAKELPARAM(rc.left + 20, rc.top + 20));
        ::KillTimer(nullptr, nTimer);
        ASSERT_EQ(g_trackedTexts.size(), 14u) << "the editor's menu was tracked";
        for (const auto& item : g_trackedTexts) {
            EXPECT_NE(item.second, "") << item.first;
            EXPECT_NE(item.second, ready) << item.first;
        }
        const CString cut = LoadText(ID_EDIT_CUT);
        EXPECT_EQ(g_trackedTexts.front().second, static_cast<const char*>(cut.Left(cut.Find('\n'))));
        EXPECT_EQ(g_trackedTexts[11].first, ID_WRAP_LINES);
        EXPECT_EQ(g_trackedTexts[11].second, static_cast<const char*>(LoadText(IDS_PROMPT_WRAP_LINES)));

        EXPECT_EQ(CloseAndRun(), 0);
        app.reset();
        ResetSolutionConfig();
        DeleteTestProfile();
    }
}
