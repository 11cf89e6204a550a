// The script frame's tab colour (the cycle, foreign files, the pop-up commands), its window, and
// the operations over all open documents, over a fixture project.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CArchive.h"
#include "CChildFrame.h"
#include "CDocument.h"
#include "CMemFile.h"
#include "CXTPPropExchangeArchive.h"
#include "DocumentsState.h"
#include "EditorProjectHost.h"
#include "EditorSettings.h"
#include "IdeServices.h"
#include "OpenDocuments.h"
#include "Scintilla.h"
#include "SettingsFixture.h"
#include "UiTestProbes.h"

namespace {

// The project side over a fixture project: its source list.
struct FixtureProject : EditorProjectHost {
    // The names handed back as the project's source list; a file counts as a project file when its
    // name relative to the project folder is listed here, and SetUp fills it with 0.d to 9.d.
    std::vector<CString> entries;
    std::vector<CString> GetSourceListEntries() override { return entries; }
    // No compile runs in these tests, so starting one does nothing.
    void StartCompile() override {}
};

// The eight cycle colours as consecutive values from kTabColorFirst; the tests use the menu
// commands ID_TAB_COLOR_FIRST + n in the same order (+0 blue, +3 red, ID_TAB_COLOR_LAST magenta).
constexpr DWORD kBlue = kTabColorFirst, kYellow = kTabColorFirst + 1, kGreen = kTabColorFirst + 2,
                kRed = kTabColorFirst + 3, kPurple = kTabColorFirst + 4, kCyan = kTabColorFirst + 5,
                kOrange = kTabColorFirst + 6, kMagenta = kTabColorFirst + 7;

// Gives each test a temporary project folder, this host and headless IDE services, then undoes all
// three; the global tab colours are reset, but the tests do not assume where the colour cycle
// stands.
class ChildFrameTest : public SettingsAppTest {
protected:
    zCHeadlessIde ide;
    FixtureProject project;
    // The services in place before SetUp, put back in TearDown so later tests see them again.
    zCIdeServices* previous = nullptr;
    std::string folder;

    void SetUp() override
    {
        SettingsAppTest::SetUp();
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        // The process id keeps test runs in parallel processes from sharing one folder.
        folder = std::string(temp) + "tavrelin-frames-" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(folder.c_str(), nullptr);
        // With the trailing separator a file such as folder\1.d has the relative name "1.d", which
        // is what the Documents section stores for project files.
        ide.projectFolder = folder + "\\";
        previous = zGetIdeServices();
        zSetIdeServices(&ide);
        // The host must be in place before the first Open, since opening a file looks its name up
        // in the source list.
        SetEditorProjectHost(&project);
        // Ten relative names, 0.d to 9.d; outside.d is not among them, so it is the foreign file
        // in every test.
        for (int i = 0; i < 10; ++i)
            project.entries.push_back(CString(std::to_string(i).c_str()) + ".d");
    }
    void TearDown() override
    {
        SettingsAppTest::TearDown();
        SetEditorProjectHost(nullptr);
        zSetIdeServices(previous);
        // Back to the default tab colours, so a cycle or foreign colour set by one test does not
        // carry over.
        g_tabColors = TabColors();
        // RemoveDirectoryA fails on a folder that still holds files, so every file a test puts in
        // the folder must be listed in written.
        for (const std::string& name : written)
            ::DeleteFileA(Path(name).c_str());
        ::RemoveDirectoryA(folder.c_str());
    }
    std::string Path(const std::string& name) const { return folder + "\\" + name; }
    // Opens a file of the folder (written first); its frame.
    CChildFrame* Open(const std::string& name, const std::string& text = "var int a;\r\n")
    {
        // CREATE_ALWAYS truncates, so opening a name again rewrites its file with the new text.
        HANDLE file = ::CreateFileA(Path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD done = 0;
        ::WriteFile(file, text.data(), DWORD(text.size()), &done, nullptr);
        ::CloseHandle(file);
        // Listed before the open is tried, so the file is deleted even when the app refuses it.
        written.push_back(name);
        // Null when the app does not open the file; each caller asserts on the result.
        CDocument* doc = app.OpenDocumentFile(Path(name).c_str());
        if (!doc)
            return nullptr;
        POSITION v = doc->GetFirstViewPosition();
        // The frame of the document's first view; the dynamic_cast gives null if that frame is not
        // a CChildFrame.
        return dynamic_cast<CChildFrame*>(doc->GetNextView(v)->GetParentFrame());
    }
    std::string ReadBack(const std::string& name)
    {
        // At most 255 bytes are read, which is enough for the short texts the tests write.
        HANDLE file = ::CreateFileA(Path(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        char bytes[256] = {};
        DWORD done = 0;
        ::ReadFile(file, bytes, sizeof bytes - 1, &done, nullptr);
        ::CloseHandle(file);
        // Built from the count actually read, so CR LF pairs come back unchanged.
        return std::string(bytes, done);
    }

private:
    // Names relative to the folder; Path joins them again when deleting.
    std::vector<std::string> written;
};

// The foreign file is opened first, so the first frame has loaded the settings before the cycle is
// switched on.
TEST_F(ChildFrameTest, CyclingFramesTakeTheNextColourAndAProjectFileLeavesTheForeignOne)
{
    // The first frame loads the settings; then colours cycle (the foreign colour stays red).
    ASSERT_NE(Open("outside.d"), nullptr);
    // Set after that load, so the stored settings cannot switch it off again.
    g_tabColors.cycle = 1;
    // The cycle may stand anywhere after the other tests: go on to its start.
    int opened = 0;
    CChildFrame* frame = nullptr;
    // At most eight files, one per colour, so a full round reaches blue wherever the cycle stood.
    do {
        frame = Open(std::to_string(opened++) + ".d");
        ASSERT_NE(frame, nullptr);
    } while (frame->GetTabColor() != kBlue && opened < 8);
    ASSERT_EQ(frame->GetTabColor(), kBlue);
    // Red is taken by the fourth frame, which shows purple once activated; the next skips purple.
    const DWORD shown[] = {kYellow, kGreen, kPurple, kCyan, kOrange, kMagenta, kBlue};
    for (DWORD color : shown) {
        // opened goes on from the loop and ends at most at 15, so % 10 reuses 0.d to 5.d.
        const std::string name = std::to_string(opened++ % 10) + ".d";
        // An already open document would hand back its old frame and its old colour; closing it
        // first makes Open build a new frame.
        CloseOpenDocument(Path(name).c_str());  // each file anew in a new frame (the list holds ten)
        frame = Open(name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetTabColor(), color) << name;
        // The frame answers the same colour through the kMsgGetTabColor message.
        EXPECT_EQ(DWORD(frame->SendMessage(kMsgGetTabColor)), color);
    }
}

TEST_F(ChildFrameTest, AForeignFileKeepsTheForeignColourAndTheMenuOffersNoOther)
{
    CChildFrame* foreign = Open("outside.d");
    CChildFrame* own = Open("1.d");
    ASSERT_TRUE(foreign && own);
    // TearDown left the cycle off, so a project file gets kTabColorNone.
    EXPECT_EQ(own->GetTabColor(), kTabColorNone);  // the default colour, not cycling
    // The foreign colour is checked only once the frame has been activated.
    foreign->ActivateFrame();
    EXPECT_EQ(foreign->GetTabColor(), kRed);

    // For each command: whether the foreign and the own frame enable it, and whether it is
    // checked. The foreign frame allows only its red; the own frame allows everything but red,
    // with None checked.
    const struct {
        UINT id;
        BOOL foreignEnabled, ownEnabled;
        int foreignChecked, ownChecked;
    } items[] = {
        {ID_TAB_COLOR_FIRST, FALSE, TRUE, 0, 0},      // blue
        {ID_TAB_COLOR_FIRST + 3, TRUE, FALSE, 1, 0},  // red, the foreign colour
        {ID_TAB_COLOR_LAST, FALSE, TRUE, 0, 0},       // magenta
        {ID_TAB_COLOR_NONE, FALSE, TRUE, 0, 1},
    };
    for (const auto& item : items) {
        // The enabled and checked state each frame's update handler gives the command.
        const CommandStateProbe f = CommandStateOf(foreign, item.id), o = CommandStateOf(own, item.id);
        EXPECT_EQ(f.enabled, item.foreignEnabled) << item.id;
        EXPECT_EQ(f.checked, item.foreignChecked) << item.id;
        EXPECT_EQ(o.enabled, item.ownEnabled) << item.id;
        EXPECT_EQ(o.checked, item.ownChecked) << item.id;
    }
    // A WM_COMMAND carrying the command id in wParam, as a click on the pop-up item would send.
    own->SendMessage(WM_COMMAND, ID_TAB_COLOR_FIRST + 1);
    EXPECT_EQ(own->GetTabColor(), kYellow);
    EXPECT_EQ(CommandStateOf(own, ID_TAB_COLOR_FIRST + 1).checked, 1);
    own->SendMessage(WM_COMMAND, ID_TAB_COLOR_NONE);
    EXPECT_EQ(own->GetTabColor(), kTabColorNone);

    // A new foreign colour reaches every frame at once; a project file that had it moves on.
    own->SendMessage(WM_COMMAND, ID_TAB_COLOR_FIRST + 2);  // green
    g_tabColors.foreign = kGreen;
    ApplyTabColorsToAll();
    EXPECT_EQ(foreign->GetTabColor(), kGreen);
    // Its green became foreign, and with the cycle off it drops to None instead of taking a cycle
    // colour.
    EXPECT_EQ(own->GetTabColor(), kTabColorNone);  // not cycling: the default colour
    own->SetTabColor(kGreen);
    // With the cycle on, the frame moves from green (kTabColorFirst + 2) to the next cycle colour,
    // kTabColorFirst + 3, red.
    g_tabColors.cycle = 1;
    ApplyTabColorsToAll();
    EXPECT_EQ(own->GetTabColor(), kRed);  // the colour after the foreign one
}

TEST_F(ChildFrameTest, TheTabMenuShowsTheFramesColourChecked)
{
    CChildFrame* foreign = Open("outside.d");
    CChildFrame* own = Open("1.d");
    ASSERT_TRUE(foreign && own);
    foreign->ActivateFrame();
    own->SetTabColor(kCyan);
    // The menu resource is loaded from the test program's own module.
    HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(172));
    ASSERT_NE(menu, nullptr);
    HMENU popup = ::GetSubMenu(menu, 0);
    HMENU colors = ::GetSubMenu(popup, 1);  // after Close
    ASSERT_NE(colors, nullptr);
    // The menu's items as a frame's update handlers leave them: "c" checked, "g" grayed.
    const auto states = [&](CChildFrame* frame) {
        // The colours submenu is set up first and then the popup; the update handlers check and
        // gray items by command id, and GetMenuState below finds them by id in the whole menu.
        frame->SendMessage(WM_INITMENUPOPUP, WPARAM(colors), 0);
        frame->SendMessage(WM_INITMENUPOPUP, WPARAM(popup), 0);
        std::string marks;
        // Nine consecutive ids, eight colours and then None, give the nine marks of each expected
        // string.
        for (UINT id = ID_TAB_COLOR_FIRST; id <= ID_TAB_COLOR_NONE; ++id) {
            const UINT state = ::GetMenuState(menu, id, MF_BYCOMMAND);
            // A checked item reads 'c' even if it is also grayed.
            marks += state & MF_CHECKED ? 'c' : state & MF_GRAYED ? 'g' : '-';
        }
        return marks;
    };
    // The foreign frame's red (fourth mark) is checked and every other item grayed.
    EXPECT_EQ(states(foreign), "gggcggggg");  // blue .. magenta, none
    // The own frame has red grayed and its cyan (sixth mark) checked.
    EXPECT_EQ(states(own), "---g-c---");
    // GetMenuState returns -1 for an id that is not in the menu, so this shows the Options item is
    // there.
    EXPECT_NE(::GetMenuState(menu, ID_TAB_COLOR_OPTIONS, MF_BYCOMMAND), UINT(-1));
    ::DestroyMenu(menu);
}

// The tab-colour dialog as the Options command showed it; its answer.
struct TabDialogSeen {
    // Starts true so that the test's false proves the dialog was actually read.
    bool cycleTicked = true;
    // -1 when no button of the group is ticked or the dialog was never seen.
    int defaultTicked = -1, foreignTicked = -1;  // the ticked button's id
    // true makes the answer press OK after changing the settings; false presses Cancel and changes
    // nothing.
    bool confirm = false;
};
TabDialogSeen g_tabDialog;

// The first ticked id in list order; radio groups have at most one.
int TickedIn(HWND dialog, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (::IsDlgButtonChecked(dialog, id) == BST_CHECKED)
            return id;
    return -1;
}

// Runs as a thread timer inside the modal loop of the Options dialog, because the WM_COMMAND that
// shows it does not return until the dialog closes.
void CALLBACK AnswerTabDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    // Any other window leaves the timer running, so the callback tries again on its next tick
    // until the dialog has come up.
    HWND dialog = ::GetLastActivePopup(::GetActiveWindow());
    char title[64] = {};
    if (!dialog || !::GetWindowTextA(dialog, title, sizeof title) || std::string(title) != "Set Tab colors")
        return;
    ::KillTimer(nullptr, timer);
    g_tabDialog.cycleTicked = ::IsDlgButtonChecked(dialog, 1041) == BST_CHECKED;
    g_tabDialog.defaultTicked = TickedIn(dialog, {1058, 1059, 1060, 1061, 1062, 1063, 1064, 1065, 1066});
    g_tabDialog.foreignTicked = TickedIn(dialog, {1038, 1071, 1072, 1073, 1074, 1075, 1076, 1077});
    if (g_tabDialog.confirm) {
        // Cycling on, purple for foreign files (a click moves the group's tick).
        ::SendDlgItemMessageA(dialog, 1041, BM_SETCHECK, BST_CHECKED, 0);
        ::SendDlgItemMessageA(dialog, 1073, BM_SETCHECK, BST_UNCHECKED, 0);
        ::SendDlgItemMessageA(dialog, 1074, BM_SETCHECK, BST_CHECKED, 0);
        Click(dialog, IDOK);
    } else {
        Click(dialog, IDCANCEL);
    }
}

TEST_F(ChildFrameTest, TheOptionsShowTheTabColoursAndOnOkStoreThemAndRecolourEveryFrame)
{
    CChildFrame* foreign = Open("outside.d");
    CChildFrame* own = Open("1.d");
    ASSERT_TRUE(foreign && own);
    // Own is made purple, the colour that will become foreign, so it must move on after OK.
    own->SetTabColor(kPurple);
    // Cancel first and then OK: both times the dialog must show the old values, which proves
    // Cancel stored nothing.
    for (bool confirm : {false, true}) {
        g_tabDialog = TabDialogSeen();
        g_tabDialog.confirm = confirm;
        // A thread timer with no window, firing every 10 ms while the dialog runs.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, AnswerTabDialog);
        own->SendMessage(WM_COMMAND, ID_TAB_COLOR_OPTIONS);
        ::KillTimer(nullptr, timer);
        EXPECT_FALSE(g_tabDialog.cycleTicked);
        EXPECT_EQ(g_tabDialog.defaultTicked, 1066);  // none
        EXPECT_EQ(g_tabDialog.foreignTicked, 1073);  // red
    }
    EXPECT_EQ(g_tabColors.cycle, 1);
    EXPECT_EQ(g_tabColors.defaultColor, kTabColorNone);  // "none" stayed ticked
    EXPECT_EQ(g_tabColors.foreign, kPurple);
    EXPECT_EQ(Stored("Tab Colors", "Foreign Color"), int(kPurple));
    EXPECT_EQ(Stored("Tab Colors", "Cycle Color"), 1);
    EXPECT_EQ(foreign->GetTabColor(), kPurple);
    // Purple (kTabColorFirst + 4) became foreign with the cycle on, so own takes the next colour,
    // kTabColorFirst + 5, cyan.
    EXPECT_EQ(own->GetTabColor(), kCyan);  // it had the new foreign colour
}

TEST_F(ChildFrameTest, TheFrameCannotBeMovedOrSizedAndItsViewHasNoSunkenEdge)
{
    CChildFrame* frame = Open("1.d");
    ASSERT_NE(frame, nullptr);
    // FALSE returns the frame's own system menu, not a reset copy.
    HMENU system = ::GetSystemMenu(frame->m_hWnd, FALSE);
    ASSERT_NE(system, nullptr);
    for (UINT command : {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE, SC_MOVE, SC_SIZE})
        EXPECT_EQ(::GetMenuState(system, command, MF_BYCOMMAND), UINT(-1)) << command;
    EXPECT_NE(::GetMenuState(system, SC_CLOSE, MF_BYCOMMAND), UINT(-1));
    CView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    // The view sits in the frame's first pane.
    EXPECT_EQ(view->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_FALSE(::GetWindowLongA(view->m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}

CDocument* DocumentOf(CChildFrame* frame) { return frame->GetActiveDocument(); }

TEST_F(ChildFrameTest, OpenDocumentsAreSavedRenamedAndClosedByTheirExactPaths)
{
    CChildFrame* a = Open("1.d", "a\r\n");
    CChildFrame* b = Open("2.d", "b\r\n");
    ASSERT_TRUE(a && b);
    CTavrelinView* view = dynamic_cast<CTavrelinView*>(b->GetActiveView());
    ASSERT_NE(view, nullptr);
    // Moves to the end and inserts text, so only document b is modified.
    view->Sci(SCI_DOCUMENTEND);
    view->Sci(SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>("typed"));
    // Writes only modified documents, so 1.d keeps its bytes.
    SaveModifiedDocuments();
    EXPECT_EQ(ReadBack("2.d"), "b\r\ntyped");
    EXPECT_EQ(ReadBack("1.d"), "a\r\n");
    EXPECT_FALSE(DocumentOf(b)->IsModified());

    const std::string one = Path("1.d"), other = Path("9.d");
    // The same path with its last letter in upper case; documents are found by exact spelling, so
    // this rename changes nothing.
    std::string upper = one;
    upper.back() = 'D';
    RenameOpenDocument(upper.c_str(), other.c_str());  // another spelling names no document
    EXPECT_STREQ(DocumentOf(a)->GetPathName(), one.c_str());
    RenameOpenDocument(one.c_str(), other.c_str());
    EXPECT_STREQ(DocumentOf(a)->GetPathName(), other.c_str());

    CloseOpenDocument(one.c_str());  // its old name: nothing closes
    int open = 0;
    // a, now under 9.d, and b are both still open.
    ForEachOpenDocument([&](CDocument*) { ++open; });
    EXPECT_EQ(open, 2);
    CloseOpenDocument(other.c_str());
    open = 0;
    ForEachOpenDocument([&](CDocument* doc) {
        ++open;
        EXPECT_STREQ(doc->GetPathName(), Path("2.d").c_str());
    });
    EXPECT_EQ(open, 1);
}

// The "Documents" section written to an archive, or read back from it.
void ExchangeDocuments(CMemFile& file, bool loading)
{
    file.SeekToBegin();
    CArchive archive(&file, loading ? CArchive::load : CArchive::store);
    CXTPPropExchangeArchive px(archive);
    ExchangeDocumentsState(&px);
    // Close flushes the storing archive's buffer into the file, so a later load sees every byte.
    if (!loading)
        archive.Close();
}

TEST_F(ChildFrameTest, TheDocumentsSectionReopensTheFilesWithTheirColoursTheActiveOneAndTheirViews)
{
    std::string lines;
    for (int i = 0; i < 200; ++i)
        lines += "var int v" + std::to_string(i) + ";\r\n";
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    // Outside the project folder, so the section must store its full path.
    const std::string outside = std::string(temp) + "tavrelin-outside-" + std::to_string(::GetCurrentProcessId()) + ".d";
    {
        HANDLE file = ::CreateFileA(outside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ::CloseHandle(file);
    }
    CChildFrame* first = Open("1.d", lines);
    CChildFrame* second = Open("2.d", lines);
    // Opened directly, not through Open, so it is not in written and is deleted by hand at the
    // end.
    ASSERT_TRUE(first && second && app.OpenDocumentFile(outside.c_str()));
    first->SetTabColor(kGreen);
    second->SetTabColor(kOrange);
    auto* view = dynamic_cast<CTavrelinView*>(second->GetActiveView());
    ASSERT_NE(view, nullptr);
    second->ShowWindow(SW_SHOW);
    view->Sci(SCI_SETSEL, 700, 710);
    view->Sci(SCI_SETFIRSTVISIBLELINE, 60);  // the selection scrolled out of sight
    second->ActivateFrame();
    second->SetTabColor(kOrange);  // as the user chose it

    CMemFile file;
    ExchangeDocuments(file, false);
    // Files of the project folder are kept relative to it, others whole.
    {
        file.SeekToBegin();
        CArchive archive(&file, CArchive::load);
        CXTPPropExchangeArchive px(archive);
        // The stored order: for each file an OpenFile name and a TabColor, then an empty OpenFile
        // ending the list, then ActiveFile and the active file's name.
        CString names[4];
        long colors[3] = {};
        BOOL active = FALSE;
        for (int i = 0; i < 3; ++i) {
            PX_String(&px, "OpenFile", names[i]);
            PX_LongDefault(&px, "TabColor", colors[i], 0);
        }
        PX_String(&px, "OpenFile", names[3]);
        EXPECT_STREQ(names[0], "1.d");
        EXPECT_STREQ(names[1], "2.d");
        EXPECT_STREQ(names[2], outside.c_str());
        // The empty name is what ends the list.
        EXPECT_STREQ(names[3], "");
        EXPECT_EQ(colors[0], long(kGreen));
        EXPECT_EQ(colors[1], long(kOrange));
        PX_Bool(&px, "ActiveFile", active, FALSE);
        CString activeName;
        PX_String(&px, "OpenFile", activeName);
        EXPECT_TRUE(active);
        EXPECT_STREQ(activeName, "2.d");
    }

    // Read back twice: all files, then with the first one gone (skipped, the rest in step,
    // its failure said once).
    for (bool firstGone : {false, true}) {
        SCOPED_TRACE(firstGone);
        // Every document is closed before each load, so the reopened ones get new frames and their
        // state comes only from the section.
        app.CloseAllDocuments(TRUE);
        if (firstGone)
            ::DeleteFileA(Path("1.d").c_str());
        // Cleared so that only the messages from this load are counted.
        app.prompts.clear();
        ExchangeDocuments(file, true);
        // One message for the deleted 1.d; 2.d and outside still open in order.
        EXPECT_EQ(app.prompts.size(), firstGone ? 1u : 0u);
        std::vector<std::string> opened;
        ForEachOpenDocument([&](CDocument* doc) { opened.push_back(static_cast<const char*>(doc->GetPathName())); });
        std::vector<std::string> expected = {Path("1.d"), Path("2.d"), outside};
        if (firstGone)
            expected.erase(expected.begin());
        EXPECT_EQ(opened, expected);
        auto* main = static_cast<CMDIFrameWnd*>(app.m_pMainWnd);
        auto* active = dynamic_cast<CChildFrame*>(main->GetActiveFrame());
        ASSERT_NE(active, nullptr);
        EXPECT_STREQ(active->GetActiveDocument()->GetPathName(), Path("2.d").c_str());
        // The active frame comes back with the colour it had when stored.
        EXPECT_EQ(active->GetTabColor(), kOrange);
        auto* reopened = dynamic_cast<CTavrelinView*>(active->GetActiveView());
        ASSERT_NE(reopened, nullptr);
        // The first visible line and the selection come back as stored, though the selection lies
        // outside the visible lines.
        EXPECT_EQ(reopened->Sci(SCI_GETFIRSTVISIBLELINE), 60);
        EXPECT_EQ(reopened->Sci(SCI_GETSELECTIONSTART), 700);
        EXPECT_EQ(reopened->Sci(SCI_GETSELECTIONEND), 710);
    }
    // The active one gone: it is not opened again to be brought forward, so its failure is said
    // once, and the others open.
    app.CloseAllDocuments(TRUE);
    ::DeleteFileA(Path("2.d").c_str());
    app.prompts.clear();
    ExchangeDocuments(file, true);
    // 1.d was deleted in the second pass and stays missing, so two messages in all.
    EXPECT_EQ(app.prompts.size(), 2u) << "1.d and 2.d, each once";
    std::vector<std::string> opened;
    ForEachOpenDocument([&](CDocument* doc) { opened.push_back(static_cast<const char*>(doc->GetPathName())); });
    EXPECT_EQ(opened, std::vector<std::string>{outside});
    app.CloseAllDocuments(TRUE);
    ::DeleteFileA(outside.c_str());
}

}  // namespace
