// The main frame on the real application: its first arrangement, bars and status bar, the
// layout file per language, the language switch, a layout lacking a pane, close with a worker,
// the find box.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>
#include <regex>
#include <thread>

#include "AppFixture.h"
#include "UiTestProbes.h"
#include "AfxIds.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CMDIChildWnd.h"
#include "CScintillaFindReplaceDlg.h"
#include "CScintillaView.h"
#include "CSolutionConfig.h"
#include "CXTPCommandBars.h"
#include "CXTPControl.h"
#include "CXTPControlComboBox.h"
#include "CXTPControlComboBoxList.h"
#include "CXTPControls.h"
#include "CXTPCustomizeCommandsPage.h"
#include "CXTPCustomizeOptionsPage.h"
#include "CXTPCustomizeSheet.h"
#include "CXTPHookManager.h"
#include "CXTPImageManager.h"
#include "XTPCommandBarsTypes.h"
#include "CXTPDockingPane.h"
#include "CXTPDockingPaneManager.h"
#include "CXTPDockingPanePaintManager.h"
#include "CXTPDockingPaneTabbedContainer.h"
#include "CXTPTabManagerItem.h"
#include "CXTPColorManager.h"
#include "CXTPTabColorSet.h"
#include "CXTPTabClientWnd.h"
#include "CXTPStatusBar.h"
#include "OpenDocuments.h"
#include "CXTPTabPaintManager.h"
#include "CXTPMenuBar.h"
#include "CXTPToolBar.h"
#include "FolderNames.h"
#include "HeldFile.h"
#include "LayoutFiles.h"
#include "WriteFault.h"
#include "COutputPane.h"
#include "CXTFlatTabCtrl.h"
#include "LoadText.h"
#include "ResourceIds.h"
#include "UiTestProbes.h"

namespace {

const char kGolden[] = "tests/ui/docking/data/StartUpLayout.xml";

// The layout text with the sizes of its splitter elements (Type 2) left out.
std::string WithoutSplitterSizes(std::string xml)
{
    static const std::regex size(R"(( Type="2") DockingC[XY]="\d+"( DockingC[XY]="\d+")?)");
    return std::regex_replace(xml, size, "$1");
}

}  // namespace

TEST_F(AppTest, FirstStartArrangesPanesBarsAndIndicators)
{
    Start();
    CMainFrame* pFrame = app->Frame();
    CXTPDockingPaneManager* pManager = pFrame->GetDockingPaneManager();
    CXTPDockingPane* pExplorer = pManager->FindPane(ID_PANE_SOLUTION_EXPLORER);
    CXTPDockingPane* pClassView = pManager->FindPane(ID_PANE_CLASS_VIEW);
    CXTPDockingPane* pOutput = pManager->FindPane(ID_PANE_OUTPUT);
    ASSERT_TRUE(pExplorer && pClassView && pOutput);
    EXPECT_EQ(pExplorer->GetContainer(), pClassView->GetContainer()) << "200 and 201 share one tab group";
    EXPECT_TRUE(pExplorer->IsSelected());
    EXPECT_NE(pOutput->GetContainer(), pClassView->GetContainer());
    // The shown panes have their windows; the class view gets its own when its tab is chosen.
    for (CXTPDockingPane* pPane : {pExplorer, pOutput})
        EXPECT_EQ(pPane->GetChild(), pFrame->GetPaneWindow(pPane->GetID())->GetSafeHwnd()) << pPane->GetID();
    EXPECT_EQ(pManager->GetPaintManager()->GetTheme(), 7);

    CXTPStatusBar* pStatus = pFrame->GetStatusBar();
    const UINT indicators[] = {0, 32845, 32844, 32843, 59140, 59137, 59138, 59139};
    ASSERT_EQ(pStatus->GetCount(), 8);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(pStatus->GetItemID(i), indicators[i]) << i;

    CXTPCommandBars* pBars = pFrame->GetCommandBars();
    ASSERT_NE(pBars->GetMenuBar(), nullptr);
    EXPECT_TRUE(pBars->GetMenuBar()->GetFlags() & 0x400) << "the frame does not take menus set on it";
    EXPECT_EQ(std::string(pBars->GetMenuBar()->GetControl(0)->GetCaption()), "&File");
    ASSERT_GE(pBars->GetCount(), 2);
    EXPECT_EQ(std::string(pBars->GetAt(1)->GetTitle()), "Standard");
    EXPECT_EQ(pBars->GetAt(1)->GetBarID(), 128u);

    // Both combos on the toolbar; the platform one follows the record at idle and sets it
    // when an item is picked.
    auto* pPlatform = dynamic_cast<CXTPControlComboBox*>(pBars->GetAt(1)->GetControls()->FindControl(150));
    auto* pFind = dynamic_cast<CXTPControlComboBox*>(pBars->GetAt(1)->GetControls()->FindControl(154));
    ASSERT_TRUE(pPlatform && pFind);
    g_solutionConfig.Platform = zPLATFORM_SECOND_GAME;
    app->OnIdle(0);
    EXPECT_EQ(pPlatform->GetCurSel(), 1);
    pPlatform->SetCurSel(0);
    NMXTPCONTROL notify = {};
    notify.hdr.idFrom = 150;
    notify.hdr.code = CBN_XTP_EXECUTE;
    notify.pControl = pPlatform;
    pFrame->SendMessage(WM_CMDBARS_EXECUTE, 150, reinterpret_cast<LPARAM>(&notify));
    EXPECT_EQ(g_solutionConfig.Platform, zPLATFORM_FIRST_GAME);

    // Saved at once: the docking part is the first arrangement's golden form, but for the
    // sizes the splitters took in this window.
    pFrame->SaveLayout(1033);
    EXPECT_EQ(WithoutSplitterSizes(DockingSection(ReadFileText(LayoutFile("_en")))),
              DockingSection(ReadFileText(SourceFile(kGolden))));

    // One that cannot take the saved layout's place (held open, its deletion not shared)
    // leaves the saved one as it was and nothing written beside it, and says so.
    const std::string saved = ReadFileText(LayoutFile("_en"));
    const std::set<std::string> beside = NamesIn(root + "\\Ide");
    const int prompts = app->m_nPrompts;
    {
        HeldFile held(LayoutFile("_en"), FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
        ASSERT_TRUE(held.IsOpen());
        pFrame->SaveLayout(1033);
    }
    EXPECT_EQ(ReadFileText(LayoutFile("_en")), saved);
    EXPECT_EQ(NamesIn(root + "\\Ide"), beside);
    EXPECT_EQ(app->m_nPrompts, prompts + 1);
    EXPECT_EQ(app->m_nLastPrompt, static_cast<UINT>(IDS_LAYOUT_NOT_SAVED));
    EXPECT_EQ(app->m_strLastPrompt.find("The window layout could not be saved to '" + LayoutFile("_en") + "'."), 0u)
        << app->m_strLastPrompt;
}

// The panes' tabs take their icons from the command bars' shared image manager: closing the
// frame gives back the one reference it took and leaves the icons to the bars' other users.
TEST_F(AppTest, ClosingTheFrameLeavesTheSharedIconsToTheirOwner)
{
    CXTPImageManager* pIcons = XTPImageManager();
    const DWORD nRefs = pIcons->GetRefCount();
    Start();
    ASSERT_NE(pIcons->GetImage(ID_FILE_NEW), nullptr);
    EXPECT_EQ(CloseAndRun(), 0);
    EXPECT_EQ(pIcons->GetRefCount(), nRefs);
    EXPECT_NE(pIcons->GetImage(ID_FILE_NEW), nullptr);
}

// What layout saves killed half way left beside the program goes at the start, for every
// language: the scratch files of the layout files and the copies earlier versions made
// ("txl<hex>.tmp") that begin as a layout does. A read-only one, a copy that cannot be told
// from a user's file, and the user's files stay.
TEST_F(AppTest, AKilledLayoutSavesLeftoversGoAtTheStart)
{
    const std::string ide = root + "\\Ide\\";
    const std::string start = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<Config";
    const std::string layout = start + ">\r\n\t<Comm";
    struct Leftover {
        const char* name;
        std::string text;
        bool readOnly;
        bool stays;
    };
    const Leftover files[] = {
        {"Tavrelin_en.xml.~0123abcd.tmp", layout, false, false},
        {"Tavrelin_ru.xml.~89ABCDEF.tmp", "", false, false},
        {"Tavrelin_de.xml.~11112222.tmp", layout, true, true},
        {"txl1A2B.tmp", layout, false, false},
        {"TXLF.TMP", layout, false, false},
        {"txl3C.tmp", "the user's notes", false, true},
        {"txl4D5E.tmp", "", false, true},
        {"txl12345.tmp", layout, false, true},
        {"Tavrelin.xml.~0123abcd.tmp", layout, false, true},
        {"Notes.xml.~0123abcd.tmp", layout, false, true},
    };
    ::CreateDirectoryA(ide.c_str(), nullptr);
    for (const Leftover& file : files) {
        WriteFileText(ide + file.name, file.text);
        if (file.readOnly)
            ::SetFileAttributesA((ide + file.name).c_str(), FILE_ATTRIBUTE_READONLY);
    }
    Start();
    for (const Leftover& file : files) {
        EXPECT_EQ(::GetFileAttributesA((ide + file.name).c_str()) != INVALID_FILE_ATTRIBUTES, file.stays) << file.name;
        ::SetFileAttributesA((ide + file.name).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // The layout the program saves begins as the copies it takes for its own.
    app->Frame()->SaveLayout(1033);
    EXPECT_EQ(ReadFileText(LayoutFile("_en")).rfind(start, 0), 0u);
}

TEST_F(AppTest, RussianSavesTheEnglishLayoutLoadsItsOwnAndRetitles)
{
    Start();
    CMainFrame* pFrame = app->Frame();
    CXTPDockingPaneManager* pManager = pFrame->GetDockingPaneManager();

    // No Russian layout yet: the arrangement stays, everything is retitled.
    ASSERT_TRUE(app->SetLanguage(1049, FALSE));
    EXPECT_EQ(app->m_nLanguage, 1049);
    EXPECT_NE(DockingSection(ReadFileText(LayoutFile("_en"))), "") << "the English layout was saved";
    CXTPCommandBars* pBars = pFrame->GetCommandBars();
    EXPECT_EQ(std::string(pBars->GetAt(1)->GetTitle()), "\xD1\xF2\xE0\xED\xE4\xE0\xF0\xF2\xED\xE0\xFF");
    EXPECT_EQ(std::string(pManager->FindPane(ID_PANE_OUTPUT)->GetTitle()),
              "\xCE\xEA\xED\xEE \xF1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE9");  // "Окно сообщений"
    // Menu texts reach the bars through the system's code page: Cyrillic only where it is one.
    // Pane captions, tabs and status panes draw in the screen's character set too, or their
    // Cyrillic comes out as Western letters (Wine's metric fonts claim the Western set).
    if (::GetACP() == 1251) {
        EXPECT_EQ(std::string(pBars->GetMenuBar()->GetControl(0)->GetCaption()), "&\xD4\xE0\xE9\xEB");  // "&Файл"
        HDC hdc = ::GetDC(nullptr);
        const int screen = ::GetTextCharset(hdc);
        const std::pair<const char*, HFONT> fonts[] = {
            {"pane caption", *pManager->GetPaintManager()->GetCaptionFont()},
            {"pane tab", *pManager->GetPaintManager()->GetTabPaintManager()->GetFont(FALSE, FALSE)},
            {"status bar", pFrame->GetStatusBar()->GetFont()},
        };
        for (const auto& font : fonts) {
            HGDIOBJ hOld = ::SelectObject(hdc, font.second);
            EXPECT_EQ(::GetTextCharset(hdc), screen) << font.first;
            ::SelectObject(hdc, hOld);
        }
        ::ReleaseDC(nullptr, hdc);
    }

    // The status panes are sized by their texts in the new language, and the idle text is its.
    CXTPStatusBar* pStatus = pFrame->GetStatusBar();
    for (UINT nID : {ID_INDICATOR_FOLD, ID_INDICATOR_STYLE, ID_INDICATOR_LINE}) {
        CRect rc;
        pStatus->GetItemRect(pStatus->CommandToIndex(nID), &rc);
        EXPECT_GE(rc.Width(), pStatus->TextWidth(LoadText(nID))) << nID;
    }
    EXPECT_EQ(std::string(pStatus->GetPaneText(0)), std::string(LoadText(AFX_IDS_IDLEMESSAGE)));

    // The same language again neither saves nor loads.
    const std::string english = ReadFileText(LayoutFile("_en"));
    ASSERT_TRUE(app->SetLanguage(1049, FALSE));
    EXPECT_EQ(::GetFileAttributesA(LayoutFile("_ru").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ReadFileText(LayoutFile("_en")), english);

    // Back to English, then to Russian with a layout of its own: that layout is loaded, but
    // our panes keep the titles of the language in force whatever the file holds (a file
    // written under another code page holds them garbled).
    ASSERT_TRUE(app->SetLanguage(1033, FALSE));
    std::string russian = ReadFileText(LayoutFile("_ru"));
    const std::regex titles("Title=\"[^\"]*\"");
    ASSERT_EQ(std::distance(std::sregex_iterator(russian.begin(), russian.end(), titles), std::sregex_iterator()), 3);
    russian = std::regex_replace(russian, titles, "Title=\"Stale\\nStale\"");
    WriteFileText(LayoutFile("_ru"), russian);
    ASSERT_TRUE(app->SetLanguage(1049, FALSE));
    struct Titles {
        UINT nID;
        const char* title;
        const char* tab;
    };
    const Titles expected[] = {
        {ID_PANE_SOLUTION_EXPLORER, "\xCE\xE1\xEE\xE7\xF0\xE5\xE2\xE0\xF2\xE5\xEB\xFC \xF0\xE5\xF8\xE5\xED\xE8\xE9",
         "\xCE\xE1\xEE\xE7\xF0\xE5\xE2\xE0\xF2\xE5\xEB\xFC \xF0\xE5\xF8\xE5\xED\xE8\xE9"},  // "Обозреватель решений"
        {ID_PANE_CLASS_VIEW, "\xCA\xEB\xE0\xF1\xF1\xFB", "\xCA\xEB\xE0\xF1\xF1\xFB"},           // "Классы"
        {ID_PANE_OUTPUT, "\xCE\xEA\xED\xEE \xF1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE9", "\xC2\xFB\xE2\xEE\xE4"},  // "Вывод"
    };
    for (const Titles& t : expected) {
        SCOPED_TRACE(t.nID);
        CXTPDockingPane* pPane = pManager->FindPane(t.nID);
        ASSERT_NE(pPane, nullptr);
        EXPECT_EQ(std::string(pPane->GetTitle()), t.title);
        EXPECT_EQ(std::string(pPane->GetTabCaption()), t.tab);
        auto* pGroup = dynamic_cast<CXTPDockingPaneTabbedContainer*>(pPane->GetContainer());
        ASSERT_NE(pGroup, nullptr);
        std::string shown;
        for (int i = 0; i < pGroup->GetItemCount(); ++i)
            if (pGroup->GetItem(i)->GetData() == reinterpret_cast<DWORD_PTR>(pPane))
                shown = pGroup->GetItem(i)->GetCaption();
        EXPECT_EQ(shown, t.tab) << "the tab";
    }
    EXPECT_EQ(CloseAndRun(), 0);
    russian = ReadFileText(LayoutFile("_ru"));
    EXPECT_EQ(russian.find("Stale"), std::string::npos) << "closing saves under the language in force";
}

// The output pane's tabs are named in the language started in; German kept the English names.
TEST_F(AppTest, TheOutputTabsAreNamedInEachLanguage)
{
    std::vector<std::string> english;
    for (int language : {1033, 1031, 1049}) {
        SCOPED_TRACE(language);
        Start(language);
        CXTFlatTabCtrl* pTabs = app->Frame()->GetOutputPane()->GetTabCtrl();
        ASSERT_NE(pTabs, nullptr);
        const std::vector<std::string> tabs = {static_cast<const char*>(pTabs->GetItemText(0)),
                                               static_cast<const char*>(pTabs->GetItemText(1))};
        EXPECT_EQ(tabs, (std::vector<std::string>{static_cast<const char*>(LoadText(IDS_OUTPUT_TAB_BUILD)),
                                                  static_cast<const char*>(LoadText(IDS_OUTPUT_TAB_FIND))}));
        if (language == 1033)
            english = tabs;
        else
            EXPECT_TRUE(tabs[0] != english[0] && tabs[1] != english[1]) << "translated";
        EXPECT_EQ(CloseAndRun(), 0);
        app.reset();
        DeleteTestProfile();
    }
}

TEST_F(AppTest, LayoutLackingAPaneGetsItBackAsAtFirstStart)
{
    // The first arrangement without the output pane: its group and itself are left out.
    std::string xml = ReadFileText(SourceFile(kGolden));
    const size_t summary = xml.find("Panes=\"9\"");
    ASSERT_NE(summary, std::string::npos);
    xml.replace(summary, 9, "Panes=\"7\"");
    const size_t pane5 = xml.find("<Pane-5 Type=\"2\" Panes=\"2\" Pane-1=\"6\" Pane-2=\"8\"/>");
    ASSERT_NE(pane5, std::string::npos);
    xml.replace(pane5, std::string("<Pane-5 Type=\"2\" Panes=\"2\" Pane-1=\"6\" Pane-2=\"8\"/>").size(),
                "<Pane-5 Type=\"2\" Panes=\"1\" Pane-1=\"6\"/>");
    const size_t pane8 = xml.find("\t\t<Pane-8");
    const size_t end = xml.find("\t</DockingPane>");
    ASSERT_TRUE(pane8 != std::string::npos && end != std::string::npos);
    xml.erase(pane8, end - pane8);
    WriteFileText(LayoutFile("_en"), xml);

    Start();
    CXTPDockingPaneManager* pManager = app->Frame()->GetDockingPaneManager();
    CXTPDockingPane* pOutput = pManager->FindPane(ID_PANE_OUTPUT);
    ASSERT_NE(pOutput, nullptr);
    EXPECT_FALSE(pOutput->IsClosed());
    EXPECT_EQ(pOutput->GetChild(), app->Frame()->GetPaneWindow(ID_PANE_OUTPUT)->GetSafeHwnd());
    EXPECT_EQ(pManager->FindPane(ID_PANE_SOLUTION_EXPLORER)->GetContainer(),
              pManager->FindPane(ID_PANE_CLASS_VIEW)->GetContainer());
}

TEST_F(AppTest, CloseWhileAWorkerSendsToTheFrameServesItUntilItEnds)
{
    Start();
    HWND hPane = app->Frame()->GetPaneWindow(ID_PANE_OUTPUT)->GetSafeHwnd();
    // A job that writes to the pane's window a while, then clears its word, as the build worker
    // does at its end.
    g_solutionConfig.BuildJobThread = 1;
    std::atomic<int> sent{0};
    std::thread worker([&] {
        for (; sent < 500; sent++)
            ::SendMessageA(hPane, WM_NULL, 0, 0);
        g_solutionConfig.BuildJobThread = 0;
    });
    while (sent == 0)
        Pump();
    EXPECT_EQ(CloseAndRun(), 0);
    worker.join();
    EXPECT_EQ(g_solutionConfig.BuildJobThread.load(), 0u);
}

namespace {

// Notes the setting and colour messages an editing window receives.
std::map<HWND, std::set<UINT>> g_heard;
std::map<HWND, WNDPROC> g_procs;

LRESULT CALLBACK CountingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTINGCHANGE || message == WM_SYSCOLORCHANGE)
        g_heard[hWnd].insert(message);
    return ::CallWindowProcA(g_procs[hWnd], hWnd, message, wParam, lParam);
}

// A button face unlike any system's, for telling a refreshed colour from a kept one.
constexpr COLORREF kChangedFace = RGB(201, 13, 77);

COLORREF ChangedFace(int nIndex)
{
    return nIndex == COLOR_BTNFACE ? kChangedFace : ::GetSysColor(nIndex);
}

}  // namespace

TEST_F(AppTest, SettingAndColourChangesReachEveryScriptWindow)
{
    Start();
    app->OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr);  // a second script beside the first start's
    std::vector<HWND> edits;
    for (POSITION tpl = app->GetFirstDocTemplatePosition(); tpl;) {
        CDocTemplate* pTemplate = app->GetNextDocTemplate(tpl);
        for (POSITION doc = pTemplate->GetFirstDocPosition(); doc;) {
            CDocument* pDoc = pTemplate->GetNextDoc(doc);
            for (POSITION view = pDoc->GetFirstViewPosition(); view;)
                edits.push_back(static_cast<CScintillaView*>(pDoc->GetNextView(view))->GetCtrl().GetSafeHwnd());
        }
    }
    ASSERT_EQ(edits.size(), 2u);
    for (HWND hEdit : edits)
        g_procs[hEdit] = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(hEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc)));
    app->Frame()->SendMessage(WM_SETTINGCHANGE, 0, 0);
    app->Frame()->SendMessage(WM_SYSCOLORCHANGE, 0, 0);
    for (HWND hEdit : edits) {
        EXPECT_EQ(g_heard[hEdit], (std::set<UINT>{WM_SETTINGCHANGE, WM_SYSCOLORCHANGE}))
            << "each script window hears of both";
        ::SetWindowLongPtrA(hEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_procs[hEdit]));
    }
}

TEST_F(AppTest, AColourChangeReachesThePanesAndTheTabsOfTheFrame)
{
    // The system tells only the frame; the docking panes and the MDI tabs draw from copies of
    // their own, which must be refreshed too.
    Start();
    CMainFrame* pFrame = app->Frame();
    CXTPDockingPanePaintManager* pPanes = pFrame->GetDockingPaneManager()->GetPaintManager();
    auto* pClient = dynamic_cast<CXTPTabClientWnd*>(CWnd::FromHandlePermanent(pFrame->m_hWndMDIClient));
    ASSERT_NE(pClient, nullptr);
    CXTPTabPaintManager* pTabs = pClient->GetPaintManager();
    ASSERT_NE(pPanes, nullptr);
    ASSERT_NE(pTabs, nullptr);
    ASSERT_NE(pPanes->GetColor(COLOR_BTNFACE), kChangedFace);
    GetColorManager()->SetSystemColorProvider(ChangedFace);
    pFrame->SendMessage(WM_SYSCOLORCHANGE, 0, 0);
    const COLORREF panes = pPanes->GetColor(COLOR_BTNFACE);
    const COLORREF tabs = static_cast<COLORREF>(pTabs->GetColorSet()->m_clrNormalFace);
    GetColorManager()->SetSystemColorProvider(nullptr);
    pFrame->SendMessage(WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(panes, kChangedFace);
    EXPECT_EQ(tabs, kChangedFace);
    EXPECT_NE(pPanes->GetColor(COLOR_BTNFACE), kChangedFace) << "and back with the system's own";
}

TEST_F(AppTest, KeysTypedIntoTheFindBoxStayThere)
{
    Start();
    CMainFrame* pFrame = app->Frame();
    auto* pFind = dynamic_cast<CXTPControlComboBox*>(
        pFrame->GetCommandBars()->GetAt(1)->GetControls()->FindControl(154));
    ASSERT_NE(pFind, nullptr);
    ASSERT_NE(pFind->GetEditCtrl(), nullptr);
    HWND hEdit = pFind->GetEditCtrl()->GetSafeHwnd();
    ASSERT_NE(hEdit, nullptr);
    // F7 is a key of the frame's table (Build/Compile).
    for (bool inEdit : {false, true}) {
        ::SetFocus(inEdit ? hEdit : pFrame->GetSafeHwnd());
        MSG msg = {::GetFocus(), WM_KEYDOWN, VK_F7, 0, 0, {0, 0}};
        EXPECT_EQ(pFrame->PreTranslateMessage(&msg), inEdit ? FALSE : TRUE) << inEdit;
    }
}

// Left for another window and come back to, the frame gives the keys back to the window that had
// them, while that window still stands visible in it. The class view had them; meanwhile its
// group may have been floated, and the other pane chosen in its tabs, so its tree shows in a
// frame of its own or hides: the keys going there would take the activation from the frame the
// user came back to, or go nowhere.
TEST_F(AppTest, ComingBackGivesTheKeysOnlyToAWindowStillShownInTheFrame)
{
    Start();
    CMainFrame* pFrame = app->Frame();
    CXTPDockingPaneManager* pManager = pFrame->GetDockingPaneManager();
    enum class Meanwhile { kNothing, kGroupFloated, kGroupFloatedOtherTab };
    for (Meanwhile meanwhile : {Meanwhile::kNothing, Meanwhile::kGroupFloated, Meanwhile::kGroupFloatedOtherTab}) {
        SCOPED_TRACE(static_cast<int>(meanwhile));
        CXTPDockingPane* pClass = pManager->FindPane(ID_PANE_CLASS_VIEW);
        ASSERT_NE(pClass, nullptr);
        // The pane gets its window at idle; shown again, the keys go to it.
        for (int i = 0; i < 2; ++i) {
            pManager->ShowPane(pClass);
            Pump();
            app->OnIdle(0);
            Pump();
        }
        const HWND hTree = ::GetFocus();
        ASSERT_TRUE(hTree && ::IsChild(pClass->GetChild(), hTree)) << "the class view's tree has the keys";
        ASSERT_EQ(::GetActiveWindow(), pFrame->GetSafeHwnd());

        HWND hOther = ::CreateWindowExA(0, "STATIC", "Other", WS_POPUP | WS_VISIBLE, 0, 0, 80, 40, nullptr, nullptr,
                                        nullptr, nullptr);
        ::SetActiveWindow(hOther);
        Pump();
        if (meanwhile != Meanwhile::kNothing) {
            pManager->ToggleDocking(pClass->GetContainer());
            if (meanwhile == Meanwhile::kGroupFloatedOtherTab)
                static_cast<CXTPDockingPaneTabbedContainer*>(pClass->GetContainer())
                    ->SelectPane(pManager->FindPane(ID_PANE_SOLUTION_EXPLORER), FALSE);
            ::SetActiveWindow(hOther);
            Pump();
            ASSERT_FALSE(::IsChild(pFrame->GetSafeHwnd(), hTree));
        }
        ::SetActiveWindow(pFrame->GetSafeHwnd());
        Pump();
        ::DestroyWindow(hOther);
        Pump();
        EXPECT_EQ(::GetActiveWindow(), pFrame->GetSafeHwnd()) << "the frame the user came back to";
        const HWND hFocus = ::GetFocus();
        if (meanwhile == Meanwhile::kNothing) {
            EXPECT_EQ(hFocus, hTree) << "the keys go back where they were";
        } else {
            EXPECT_TRUE(::IsChild(pFrame->GetSafeHwnd(), hFocus) && ::IsWindowVisible(hFocus))
                << "the keys stay in the frame, in a window shown";
            pManager->ToggleDocking(pClass->GetContainer());
            Pump();
        }
    }
    EXPECT_EQ(CloseAndRun(), 0);
}

// Window > a script gives that script's editor the keys, also when it is the active one already
// and the keys are in the floating Output pane's list: the system's MDI client does nothing for a
// child that is active, and what was typed next went nowhere.
TEST_F(AppTest, ChoosingAScriptInTheWindowMenuGivesItsEditorTheKeys)
{
    Start();
    CMainFrame* pFrame = app->Frame();
    NewScriptAndTabs();
    CXTPDockingPaneManager* pManager = pFrame->GetDockingPaneManager();
    CXTPDockingPane* pOutput = pManager->FindPane(ID_PANE_OUTPUT);
    ASSERT_NE(pOutput, nullptr);
    pManager->ShowPane(pOutput);
    pManager->ToggleDocking(pOutput);
    Pump();
    app->OnIdle(0);
    Pump();
    ASSERT_TRUE(pOutput->IsFloating());
    const HWND hList = pFrame->GetOutputPane()->GetBuildList().GetSafeHwnd();
    const HWND hFloating = ::GetAncestor(hList, GA_ROOT);
    ASSERT_NE(hFloating, pFrame->GetSafeHwnd());
    for (bool bActive : {true, false}) {
        SCOPED_TRACE(bActive ? "the active script" : "another script");
        ASSERT_TRUE(FocusForKeys(hFloating, hList));
        const HWND hActive = pFrame->MDIGetActive()->GetSafeHwnd();
        HWND hChosen = hActive;
        for (HWND hChild = ::GetWindow(pFrame->m_hWndMDIClient, GW_CHILD); !bActive && hChosen == hActive;
             hChild = ::GetWindow(hChild, GW_HWNDNEXT))
            hChosen = hChild;
        auto* pChosen = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(hChosen));
        ASSERT_NE(pChosen, nullptr);
        pFrame->PostMessage(WM_COMMAND, static_cast<WPARAM>(::GetDlgCtrlID(pChosen->GetSafeHwnd())), 0);
        Pump();
        auto* pView = dynamic_cast<CScintillaView*>(pChosen->GetActiveView());
        ASSERT_NE(pView, nullptr);
        EXPECT_EQ(pFrame->MDIGetActive(), pChosen);
        EXPECT_EQ(::GetActiveWindow(), pFrame->GetSafeHwnd());
        EXPECT_EQ(::GetFocus(), pView->GetCtrl().GetSafeHwnd());
    }
    pManager->ToggleDocking(pOutput);
    Pump();
    EXPECT_EQ(CloseAndRun(), 0);
}

namespace {

// The lines of a combo's list, in order.
std::vector<std::string> ListLines(CXTPControlComboBox* pCombo)
{
    std::vector<std::string> lines;
    for (int i = 0; pCombo && i < pCombo->GetCount(); i++)
        lines.push_back(std::string(pCombo->GetListBox()->GetText(i)));
    return lines;
}

// Whether the thread has taken the release that ends a click or a key from its input queue, in
// whatever loop took it (the menus' own included). Set after the bars' hooks, these are called
// first and see what those swallow.
class ReleaseTaken {
public:
    ReleaseTaken()
        : m_hMouse(::SetWindowsHookExA(WH_MOUSE, Mouse, nullptr, ::GetCurrentThreadId())),
          m_hKeyboard(::SetWindowsHookExA(WH_KEYBOARD, Keyboard, nullptr, ::GetCurrentThreadId()))
    {
        s_bTaken = false;
    }
    ~ReleaseTaken()
    {
        ::UnhookWindowsHookEx(m_hMouse);
        ::UnhookWindowsHookEx(m_hKeyboard);
    }
    bool operator()() const { return s_bTaken; }

private:
    static LRESULT CALLBACK Mouse(int nCode, WPARAM wParam, LPARAM lParam)
    {
        if (nCode == HC_ACTION && (wParam == WM_LBUTTONUP || wParam == WM_NCLBUTTONUP))
            s_bTaken = true;
        return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    }
    static LRESULT CALLBACK Keyboard(int nCode, WPARAM wParam, LPARAM lParam)
    {
        if (nCode == HC_ACTION && (lParam & 0x80000000))
            s_bTaken = true;
        return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    }

    static inline bool s_bTaken = false;
    HHOOK m_hMouse;
    HHOOK m_hKeyboard;
};

// Real input, sent as a user's arrives: it reaches the thread's hooks. It arrives a little later
// than it is sent, and on a loaded machine much later: the messages are pumped until the thread
// has taken the input's last release and what the input brings about holds, or for 10 s, then
// once more for what that pass posted. (A click's outcome can come with its press: a release
// still to come would drag a selection in the next input's direction.) The caller's checks then
// say what did not happen.
template <class Done>
void SendAndWait(std::vector<INPUT> inputs, Done done)
{
    const ReleaseTaken released;
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    const DWORD start = ::GetTickCount();
    do {
        ::Sleep(20);
        PumpMessages();
    } while (!(released() && done()) && ::GetTickCount() - start < 10000);
    PumpMessages();
}

template <class Done>
void ClickAt(CPoint pt, Done done)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN);
    const int cy = ::GetSystemMetrics(SM_CYSCREEN);
    std::vector<INPUT> inputs(3);
    const DWORD flags[3] = {MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (int i = 0; i < 3; i++) {
        inputs[i].type = INPUT_MOUSE;
        inputs[i].mi.dx = (pt.x * 65536 + cx / 2) / cx;
        inputs[i].mi.dy = (pt.y * 65536 + cy / 2) / cy;
        inputs[i].mi.dwFlags = MOUSEEVENTF_ABSOLUTE | flags[i];
    }
    SendAndWait(inputs, done);
}

template <class Done>
void TypeKey(WORD vk, Done done)
{
    std::vector<INPUT> keys(2);
    for (INPUT& key : keys) {
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = vk;
    }
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendAndWait(keys, done);
}

// Types the text into the find box and presses Enter there, as real keys reach the bars' hook.
void EnterInFindBox(CMainFrame* pFrame, const char* text)
{
    HWND hEdit = pFrame->GetFindCombo()->GetEditCtrl()->GetSafeHwnd();
    ASSERT_TRUE(FocusForKeys(pFrame->GetSafeHwnd(), hEdit));
    ::SetWindowTextA(hEdit, text);
    TypeKey(VK_RETURN, [&] {
        const std::vector<std::string> lines = ListLines(pFrame->GetFindCombo());
        return !lines.empty() && lines.front() == text;
    });
}

CPoint ScreenCentre(CXTPControl* pControl)
{
    CPoint pt = pControl->GetRect().CenterPoint();
    pControl->GetParent()->ClientToScreen(&pt);
    return pt;
}

}  // namespace

TEST_F(AppTest, EnterInTheFindBoxKeepsItsTextOnTopAcrossARestartAndFindInFilesProposesIt)
{
    Start();  // with its first, empty script
    CMainFrame* pFrame = app->Frame();
    ASSERT_NE(pFrame->GetFindCombo(), nullptr);
    for (const char* text : {"hero", "self", "hero"})
        EnterInFindBox(pFrame, text);
    EXPECT_EQ(ListLines(pFrame->GetFindCombo()), (std::vector<std::string>{"hero", "self"}));

    // Edit > Find in Files with nothing selected takes what the box holds.
    g_solutionConfig.Projects.Add(CString("Q"));
    pFrame->SendMessage(WM_COMMAND, 152, 0);
    g_solutionConfig.Projects.RemoveAll();
    ASSERT_NE(g_scintillaFind.dialog, nullptr);
    char title[64] = {}, proposed[64] = {};
    ::GetWindowTextA(g_scintillaFind.dialog->m_hWnd, title, sizeof title);
    ::GetDlgItemTextA(g_scintillaFind.dialog->m_hWnd, 0x480, proposed, sizeof proposed);
    EXPECT_STREQ(title, "Find in Files");
    EXPECT_STREQ(proposed, "hero");
    g_scintillaFind.dialog->SendMessage(WM_CLOSE);

    ASSERT_EQ(CloseAndRun(), 0);
    app.reset();
    Start();
    EXPECT_EQ(ListLines(app->Frame()->GetFindCombo()), (std::vector<std::string>{"hero", "self"}));
}

// The bars are made anew in the other language: the find box's list goes over to the new box as
// the session left it (the stored history is the last close's).
TEST_F(AppTest, TheFindBoxsListIsKeptAcrossALanguageSwitch)
{
    Start();
    // What an earlier close stored, which this session's searches have replaced.
    app->WriteProfileInt("FindList", "CountList", 1);
    app->WriteProfileString("FindList", "Find0", "stored");
    CMainFrame* pFrame = app->Frame();
    ASSERT_NE(pFrame->GetFindCombo(), nullptr);
    for (const char* text : {"hero", "self"})
        EnterInFindBox(pFrame, text);
    const std::vector<std::string> searches = {"self", "hero"};
    ASSERT_EQ(ListLines(pFrame->GetFindCombo()), searches);
    for (LANGID nLanguage : {1049, 1033}) {
        SCOPED_TRACE(nLanguage);
        ASSERT_TRUE(app->SetLanguage(nLanguage, FALSE));
        CXTPControlComboBox* pFind = pFrame->GetFindCombo();
        ASSERT_NE(pFind, nullptr);
        EXPECT_EQ(ListLines(pFind), searches);
        EXPECT_EQ(pFind->GetCurSel(), 0);
    }
    // What the new box is given is what the close keeps.
    ASSERT_EQ(CloseAndRun(), 0);
    EXPECT_EQ(app->GetProfileInt("FindList", "CountList", 0), 2u);
    EXPECT_EQ(std::string(app->GetProfileString("FindList", "Find0")), "self");
}

TEST_F(AppTest, EditPasteFromTheMenuPastesIntoTheFocusedFindBoxNotTheScript)
{
    Start();
    CMainFrame* pFrame = app->Frame();
    CXTPControlComboBox* pFind = pFrame->GetFindCombo();
    ASSERT_TRUE(pFind && pFind->GetEditCtrl());
    const HWND hField = pFind->GetEditCtrl()->GetSafeHwnd();
    CScintillaView* pView = dynamic_cast<CScintillaView*>(pFrame->GetActiveFrame()->GetActiveView());
    ASSERT_NE(pView, nullptr) << "the first start's script";
    pView->GetCtrl().SetText(reinterpret_cast<LPARAM>("script"));
    // The clipboard is the display's: another test program may hold it for a moment.
    bool bOpen = false;
    for (int i = 0; i < 100 && !(bOpen = ::OpenClipboard(pFrame->GetSafeHwnd()) != FALSE); i++)
        ::Sleep(20);
    ASSERT_TRUE(bOpen);
    ::EmptyClipboard();
    HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, 7);
    memcpy(::GlobalLock(hText), "needle", 7);
    ::GlobalUnlock(hText);
    ::SetClipboardData(CF_TEXT, hText);
    ::CloseClipboard();
    CXTPControl* pEdit = pFrame->GetCommandBars()->GetMenuBar()->GetControls()->GetAt(1);
    ASSERT_NE(pEdit->GetCommandBar(), nullptr) << "the Edit menu";
    CXTPControl* pPaste = pEdit->GetCommandBar()->GetControls()->FindControl(ID_EDIT_PASTE);
    ASSERT_NE(pPaste, nullptr);

    // Clicks as the user's: into the box, on Edit, on Paste.
    auto menuShown = [&] { return pEdit->GetCommandBar()->GetSafeHwnd() && pEdit->GetCommandBar()->IsWindowVisible(); };
    pFrame->SetForegroundWindow();
    CRect rcField;
    pFind->GetEditCtrl()->GetWindowRect(&rcField);
    ClickAt(rcField.CenterPoint(), [&] { return ::GetFocus() == hField; });
    ASSERT_EQ(::GetFocus(), hField);
    ClickAt(ScreenCentre(pEdit), menuShown);
    ASSERT_TRUE(menuShown());
    ClickAt(ScreenCentre(pPaste), [&] { return !menuShown() && !pFind->GetEditText().IsEmpty(); });
    EXPECT_EQ(std::string(pFind->GetEditText()), "needle");
    EXPECT_EQ(pView->GetCtrl().GetTextLength(), 6) << "the script stays as it was";
    EXPECT_EQ(::GetFocus(), hField) << "the box keeps the focus, as it would with a menu of the system";

    // The menus left with Escape (the first closes the menu, the second leaves the bar) leave
    // the focus in the box too; from the script, Paste pastes into the script.
    ClickAt(ScreenCentre(pEdit), menuShown);
    ASSERT_TRUE(menuShown());
    TypeKey(VK_ESCAPE, [&] { return !menuShown(); });
    CXTPCommandBar* pMenuBar = pFrame->GetCommandBars()->GetMenuBar();
    TypeKey(VK_ESCAPE, [&] { return pMenuBar->GetTrackingMode() == 0; });
    EXPECT_EQ(pMenuBar->GetTrackingMode(), 0);
    EXPECT_EQ(::GetFocus(), hField);
    const HWND hScript = pView->GetCtrl().GetSafeHwnd();
    CRect rcScript;
    ::GetWindowRect(hScript, &rcScript);
    ClickAt(rcScript.CenterPoint(), [&] { return ::GetFocus() == hScript; });
    ASSERT_EQ(::GetFocus(), hScript);
    ClickAt(ScreenCentre(pEdit), menuShown);
    ASSERT_TRUE(menuShown());
    ClickAt(ScreenCentre(pPaste), [&] { return !menuShown() && pView->GetCtrl().GetTextLength() != 6; });
    EXPECT_EQ(pView->GetCtrl().GetTextLength(), 12);
    EXPECT_EQ(std::string(pFind->GetEditText()), "needle");
    EXPECT_FALSE(menuShown());
}

TEST_F(AppTest, TheMenuBarsItemsStayEnabledAtIdle)
{
    // The menus open from them: none may take the disabled look of a command nobody handles.
    Start();
    app->OnIdle(0);
    CXTPCommandBar* pMenuBar = app->Frame()->GetCommandBars()->GetMenuBar();
    ASSERT_NE(pMenuBar, nullptr);
    ASSERT_GT(pMenuBar->GetControlCount(), 0);
    for (int i = 0; i < pMenuBar->GetControlCount(); i++)
        EXPECT_TRUE(pMenuBar->GetControl(i)->GetEnabled()) << pMenuBar->GetControl(i)->GetCaption();
}

namespace {

CXTPToolBar* StandardBar(CMainFrame* pFrame)
{
    return dynamic_cast<CXTPToolBar*>(pFrame->GetCommandBars()->GetToolBar(128));
}

// A user's change of the Standard bar: its first button gone, docked at the left. The id of
// the button, 0 when the change could not be made.
int DockTheStandardBarLeftWithoutItsFirstButton(CMainFrame* pFrame)
{
    CXTPToolBar* pStandard = StandardBar(pFrame);
    if (!pStandard || pStandard->GetControlCount() == 0)
        return 0;
    const int nRemoved = pStandard->GetControl(0)->GetID();
    pStandard->GetControls()->Remove(0);
    return pFrame->GetCommandBars()->DockCommandBar(pStandard, xtpBarLeft) ? nRemoved : 0;
}

}  // namespace

TEST_F(AppTest, TheStandardBarsPlaceVisibilityAndButtonsComeBackFromTheLayoutFile)
{
    Start();
    const int nRemoved = DockTheStandardBarLeftWithoutItsFirstButton(app->Frame());
    ASSERT_NE(nRemoved, 0);
    StandardBar(app->Frame())->SetVisible(FALSE);
    app->Frame()->GetFindCombo()->AddString("needle");
    ASSERT_EQ(CloseAndRun(), 0);
    app.reset();

    Start();
    CXTPToolBar* pStandard = StandardBar(app->Frame());
    ASSERT_NE(pStandard, nullptr);
    EXPECT_EQ(pStandard->GetPosition(), xtpBarLeft);
    EXPECT_FALSE(pStandard->IsVisible());
    EXPECT_EQ(pStandard->GetControls()->FindControl(nRemoved), nullptr);
    // The loaded bar's find box is the one whose history is kept on close.
    CXTPControlComboBox* pFind = app->Frame()->GetFindCombo();
    ASSERT_NE(pFind, nullptr);
    EXPECT_EQ(pStandard->GetControls()->FindControl(154), pFind);
    pFind->AddString("haystack");
    ASSERT_EQ(CloseAndRun(), 0);
    EXPECT_EQ(std::string(app->GetProfileString("FindList", "Find1")), "haystack");
}

TEST_F(AppTest, ADamagedCommandBarsSectionLeavesTheBarsAndStillLoadsThePanes)
{
    // A saved layout with a changed Standard bar, and a size of its own for pane 202.
    Start();
    const int nFirst = DockTheStandardBarLeftWithoutItsFirstButton(app->Frame());
    ASSERT_NE(nFirst, 0);
    ASSERT_EQ(CloseAndRun(), 0);
    app.reset();
    std::string saved = ReadFileText(LayoutFile("_en"));
    const std::string size = "DockingCX=\"150\" DockingCY=\"120\" Title=\"Message window\\nOutput\" ID=\"202\"";
    const size_t pane = saved.find(size);
    ASSERT_NE(pane, std::string::npos);
    saved.replace(pane, std::strlen("DockingCX=\"150\" DockingCY=\"120\""), "DockingCX=\"151\" DockingCY=\"121\"");

    const struct {
        const char* what;
        const char* from;
        const char* to;
        bool barsKept;  // the bars stay as the program made them
    } damages[] = {
        {"a bar of a class that cannot be made", "Class=\"CXTPToolBar\"", "Class=\"CXTPNoSuchBar\"", true},
        {"a control of a class that cannot be made", "Class=\"CXTPControlButton\"", "Class=\"CXTPNoSuchControl\"",
         true},
        {"a dock row with a wild count", "<DockBar2 Count=\"2\"", "<DockBar2 Count=\"2000000000\"", false},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::string xml = saved;
        const size_t at = xml.find(damage.from);
        ASSERT_NE(at, std::string::npos);
        xml.replace(at, std::string(damage.from).size(), damage.to);
        WriteFileText(LayoutFile("_en"), xml);

        Start();
        CXTPDockingPane* pOutput = app->Frame()->GetDockingPaneManager()->FindPane(ID_PANE_OUTPUT);
        ASSERT_NE(pOutput, nullptr);
        EXPECT_EQ(pOutput->m_szDocking.cx, 151) << "the panes are read all the same";
        EXPECT_EQ(pOutput->m_szDocking.cy, 121);
        CXTPToolBar* pStandard = StandardBar(app->Frame());
        ASSERT_NE(pStandard, nullptr);
        if (damage.barsKept) {
            EXPECT_EQ(pStandard->GetPosition(), xtpBarTop);
            EXPECT_NE(pStandard->GetControls()->FindControl(nFirst), nullptr);
        }
        EXPECT_EQ(CloseAndRun(), 0);
        app.reset();
    }
}

TEST_F(AppTest, ALayoutFileThatCannotBeReadWholeIsKeptBesideAndTheUserToldBeforeTheCloseReplacesIt)
{
    // No file yet is the first start: nothing to say.
    Start();
    EXPECT_EQ(app->m_nPrompts, 0);
    ASSERT_NE(DockTheStandardBarLeftWithoutItsFirstButton(app->Frame()), 0);
    ASSERT_EQ(CloseAndRun(), 0);
    app.reset();
    const std::string saved = ReadFileText(LayoutFile("_en"));
    ASSERT_NE(saved.find("Class=\"CXTPControlButton\""), std::string::npos);

    const auto replaced = [&saved](const char* from, const char* to) {
        std::string xml = saved;
        const size_t at = xml.find(from);
        return at == std::string::npos ? std::string() : xml.replace(at, std::strlen(from), to);
    };
    // Cut short, the file's fault is on its last line that holds text.
    const std::string cut = saved.substr(0, saved.size() / 2);
    const size_t cutLines = std::count(cut.begin(), cut.end(), '\n') + (cut.back() == '\n' ? 0 : 1);
    const struct {
        const char* what;
        std::string text;
        bool held;  // open in another program that shares neither reading nor writing
        std::string cause;  // the cause the message gives where the file is not well-formed XML (then none of it is read)
    } unread[] = {
        {"cut short", cut, false, "could not be read: line " + std::to_string(cutLines) + ": "},
        {"no XML at all", "\x01\x02 not a layout", false,
         "could not be read: line 1: the character 0x01, which XML does not allow.\n\n"},
        {"a control of a newer version's class", replaced("Class=\"CXTPControlButton\"", "Class=\"CXTPControlOfLater\""),
         false, ""},
        {"a panes' arrangement of one element", replaced("<Summary Panes=\"9\"", "<Summary Panes=\"1\""), false, ""},
        {"held by another program", saved, true, ""},
    };
    std::vector<std::pair<std::string, std::string>> kept;  // each copy's path and what it must hold
    for (const auto& file : unread) {
        SCOPED_TRACE(file.what);
        ASSERT_FALSE(file.text.empty());
        WriteFileText(LayoutFile("_en"), file.text);
        const std::string copy = root + "\\Ide\\Tavrelin_en.unread" +
                                 (kept.empty() ? std::string() : "-" + std::to_string(kept.size() + 1)) + ".xml";
        {
            HeldFile held(file.held ? LayoutFile("_en") : std::string(), 0, 0);
            ASSERT_EQ(held.IsOpen(), file.held);
            Start();
        }
        EXPECT_EQ(app->m_nPrompts, 1);
        const std::string& text = app->m_strLastPrompt;
        EXPECT_EQ(text.find("The window layout in '" + LayoutFile("_en") + "' could not be read"), 0u) << text;
        if (!file.cause.empty())
            EXPECT_NE(text.find(file.cause), std::string::npos) << text;
        if (file.text == cut)
            EXPECT_NE(text.find("may have been cut short."), std::string::npos) << text;
        if (file.held) {
            EXPECT_EQ(app->m_nLastPrompt, static_cast<UINT>(IDS_LAYOUT_NOT_READ_NOT_KEPT));
            EXPECT_NE(text.find("could not be read: The file is in use by another program.\n\n"), std::string::npos)
                << text;
            EXPECT_NE(text.find("No copy of the file could be made"), std::string::npos) << text;
            EXPECT_EQ(::GetFileAttributesA(copy.c_str()), INVALID_FILE_ATTRIBUTES);
        } else {
            // Only of a file that was read in part does the message say a part is in place.
            EXPECT_EQ(app->m_nLastPrompt,
                      static_cast<UINT>(file.cause.empty() ? IDS_LAYOUT_NOT_READ : IDS_LAYOUT_NOT_READ_AT_ALL));
            EXPECT_EQ(text.find("What could be read is in place") != std::string::npos, file.cause.empty()) << text;
            EXPECT_NE(text.find("The file is kept unchanged as '" + copy + "'."), std::string::npos) << text;
            kept.emplace_back(copy, file.text);
        }
        // What the close saves is sound, and no earlier copy is touched by it.
        ASSERT_EQ(CloseAndRun(), 0);
        app.reset();
        for (const auto& [path, bytes] : kept)
            EXPECT_EQ(ReadFileText(path), bytes) << path;
        Start();
        EXPECT_EQ(app->m_nPrompts, 0) << app->m_strLastPrompt;
        ASSERT_EQ(CloseAndRun(), 0);
        app.reset();
    }
}

// The cause of a layout that is no well-formed XML is told in the user's language, as the
// sentence around it is.
TEST_F(AppTest, TheCauseOfAnUnreadLayoutIsInTheInterfacesLanguage)
{
    WriteFileText(LayoutFile("_de"), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<Config>\r\n"
                                     "\t<DockingPane>\r\n\t\t<Pane-3 Id=\"1\"");
    Start(1031);
    EXPECT_EQ(app->m_nPrompts, 1);
    EXPECT_EQ(app->m_strLastPrompt,
              "Das Fensterlayout in '" + LayoutFile("_de") +
                  "' konnte nicht gelesen werden: Zeile 4: das Start-Tag <Pane-3> ist nicht geschlossen; die Datei "
                  "wurde m\xf6glicherweise abgeschnitten.\n\nDie Fenster sind wie beim ersten Start. Die Datei bleibt "
                  "unver\xe4ndert als '" + root + "\\Ide\\Tavrelin_de.unread.xml' erhalten.");
    EXPECT_EQ(CloseAndRun(), 0);
}

TEST_F(AppTest, ALayoutSaveRefusedByAReadOnlyFileOrAFullDiskKeepsTheSavedOneAndNamesTheCause)
{
    Start();
    app->Frame()->SaveLayout(1033);
    const std::string saved = ReadFileText(LayoutFile("_en"));
    ASSERT_FALSE(saved.empty());
    ASSERT_NE(DockTheStandardBarLeftWithoutItsFirstButton(app->Frame()), 0);
    const std::set<std::string> beside = NamesIn(root + "\\Ide");
    for (const WriteFault& fault : kWriteFaults) {
        SCOPED_TRACE(fault.what);
        const int prompts = app->m_nPrompts;
        fault.Around(LayoutFile("_en"), [this] { app->Frame()->SaveLayout(1033); });
        EXPECT_EQ(ReadFileText(LayoutFile("_en")), saved);
        EXPECT_EQ(NamesIn(root + "\\Ide"), beside);
        EXPECT_EQ(app->m_nPrompts, prompts + 1);
        EXPECT_EQ(app->m_nLastPrompt, static_cast<UINT>(IDS_LAYOUT_NOT_SAVED));
        EXPECT_EQ(app->m_strLastPrompt, "The window layout could not be saved to '" + LayoutFile("_en") + "'.\n\n" +
                                            fault.cause)
            << app->m_strLastPrompt;
    }
    // The next save, with room and leave to write, holds the changed bar.
    app->Frame()->SaveLayout(1033);
    EXPECT_NE(ReadFileText(LayoutFile("_en")), saved);
    EXPECT_EQ(CloseAndRun(), 0);
}

TEST_F(AppTest, TheLayoutFilesAreInTheProgramsOwnFolderWhateverItsNameAndLength)
{
    // The folder the user put the program in: a layout file named from the program's path is
    // made in it, never beside it in the folder above.
    std::wstring wideRoot(root.begin(), root.end());  // the scratch root is plain ASCII
    std::wstring deep = L"Deep";
    for (int level = 0; level < 6; level++)
        deep += L"\\level" + std::to_wstring(level) + L"_" + std::wstring(40, L'x');
    const struct {
        const char* what;
        std::wstring folder;
    } folders[] = {
        {"plain", L"Plain"},
        {"a dot in the folder's name", L"Tools v1.2"},
        {"letters the code page lacks", L"\u0422\u0435\u0441\u0442 \u00e4"},
        {"a path beyond the system's limit", deep},
    };
    for (const auto& place : folders) {
        SCOPED_TRACE(place.what);
        const std::wstring folder = wideRoot + L"\\" + place.folder;
        for (size_t at = wideRoot.size() + 1; at != std::wstring::npos; at = folder.find(L'\\', at + 1))
            ::CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
        ::CreateDirectoryW(folder.c_str(), nullptr);
        const CString base = ProgramBase((folder + L"\\Tavrelin.exe").c_str());
        EXPECT_EQ(std::string(base.Right(9)), "\\Tavrelin");
        const CString layout = LayoutPath(base, 1033);
        const HANDLE file = ::CreateFileA(layout, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << static_cast<const char*>(layout);
        ::CloseHandle(file);
        EXPECT_NE(::GetFileAttributesW((folder + L"\\Tavrelin_en.xml").c_str()), INVALID_FILE_ATTRIBUTES)
            << static_cast<const char*>(layout);
        ::DeleteFileA(layout);
    }
}

namespace {

// What the customize sheet showed while it ran on the frame; it is closed once looked at.
struct SheetSeen {
    int nTicks = 0;
    BOOL bShown = FALSE;
    BOOL bCustomizeMode = FALSE;
    BOOL bOptionsPage = FALSE;
    std::vector<std::string> categories;  // as the commands page lists them
    BOOL bToolsHasNested = FALSE;         // the Tools category holds its submenus' commands
};
SheetSeen g_sheet;

BOOL CALLBACK FindSheet(HWND hWnd, LPARAM lParam)
{
    auto* pSheet = dynamic_cast<CXTPCustomizeSheet*>(CWnd::FromHandlePermanent(hWnd));
    if (!pSheet)
        return TRUE;
    *reinterpret_cast<CXTPCustomizeSheet**>(lParam) = pSheet;
    return FALSE;
}

VOID CALLBACK LookAtSheetAndClose(HWND, UINT, UINT_PTR, DWORD)
{
    CXTPCustomizeSheet* pSheet = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindSheet, reinterpret_cast<LPARAM>(&pSheet));
    if (++g_sheet.nTicks > 200) {
        // Never found in 10 s: whatever dialog runs is closed, so that the test ends.
        if (HWND hDialog = ::GetActiveWindow())
            ::PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (g_sheet.bShown || !pSheet || !pSheet->IsWindowVisible())
        return;
    g_sheet.bShown = TRUE;
    g_sheet.bCustomizeMode = pSheet->GetCommandBars()->IsCustomizeMode();
    for (int i = 0; i < pSheet->GetPageCount(); i++)
        g_sheet.bOptionsPage |= dynamic_cast<CXTPCustomizeOptionsPage*>(pSheet->GetPage(i)) != nullptr;
    CXTPCustomizeCommandsPage* pCommands = pSheet->GetCommandsPage();
    pSheet->SetActivePage(pCommands);
    CListBox& list = pCommands->GetCategoryList();
    for (int i = 0; list.GetSafeHwnd() && i < list.GetCount(); i++) {
        CString text;
        list.GetText(i, text);
        g_sheet.categories.push_back(static_cast<const char*>(text));
    }
    if (CXTPCustomizeCategory* pTools = pCommands->FindCategory("Tools"))
        g_sheet.bToolsHasNested = pTools->m_pControls->FindControl(32834) && pTools->m_pControls->FindControl(35001);
    pSheet->PostMessage(WM_COMMAND, IDCANCEL, 0);
}

}  // namespace

TEST_F(AppTest, CustomizeRunsTheSheetWithTheMainMenusCategories)
{
    Start();
    CMainFrame* pFrame = app->Frame();
    g_sheet = SheetSeen();
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, LookAtSheetAndClose);
    pFrame->SendMessage(WM_COMMAND, 35001);
    ::KillTimer(nullptr, timer);
    ASSERT_TRUE(g_sheet.bShown) << "the sheet ran";
    EXPECT_TRUE(g_sheet.bCustomizeMode);
    EXPECT_TRUE(g_sheet.bOptionsPage);
    const std::vector<std::string> categories = {"File",    "Edit",     "View",   "Project",      "Build",
                                                 "Tools",   "Options",  "Language", "Window",    "Help",
                                                 "All Commands", "Built-in Menus", "New Menu"};
    EXPECT_EQ(g_sheet.categories, categories);
    EXPECT_TRUE(g_sheet.bToolsHasNested) << "commands of the submenus are listed too";
    EXPECT_FALSE(pFrame->GetCommandBars()->IsCustomizeMode()) << "customize mode ends with the sheet";
}

// View/Output brings the closed output pane back and shows it; Help/Dynamic Help has no pane and
// does nothing; a right click on the tab row away from any tab is left to the tab client.
TEST_F(AppTest, ViewOutputBringsTheClosedPaneBackDynamicHelpAndAnEmptyTabRowDoNothing)
{
    Start();
    CMainFrame* frame = app->Frame();
    CXTPDockingPaneManager* pManager = frame->GetDockingPaneManager();
    CXTPDockingPane* pOutput = pManager->FindPane(ID_PANE_OUTPUT);
    ASSERT_NE(pOutput, nullptr);
    pOutput->Close();
    Pump();
    ASSERT_TRUE(pOutput->IsClosed());
    frame->SendMessage(WM_COMMAND, ID_PANE_OUTPUT);
    // The frame lays itself out again at its next idle moment.
    Pump();
    app->OnIdle(0);
    Pump();
    EXPECT_FALSE(pOutput->IsClosed());
    EXPECT_TRUE(frame->GetOutputPane()->IsWindowVisible());

    const size_t panes = pManager->GetPaneList()->size();
    frame->SendMessage(WM_COMMAND, ID_HELP_DYNAMIC);
    Pump();
    EXPECT_EQ(pManager->GetPaneList()->size(), panes);
    EXPECT_EQ(pManager->FindPane(ID_HELP_DYNAMIC), nullptr);

    EXPECT_EQ(0, frame->SendMessage(kMsgTabClientMouse, WM_RBUTTONDOWN, MAKELPARAM(-50, -50)));
    Pump();
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
    EXPECT_EQ(app->m_nPrompts, 0);
    EXPECT_EQ(CloseAndRun(), 0);
}

// Closing asks about a changed script first: Cancel keeps the program open as it was.
TEST_F(AppTest, CancelAtTheCloseKeepsTheProgramAndItsScriptOpen)
{
    Start();
    ForEachOpenDocument([](CDocument* pDoc) { pDoc->SetModifiedFlag(TRUE); });
    const HWND hFrame = app->Frame()->GetSafeHwnd();
    app->m_nAnswer = IDCANCEL;
    app->Frame()->SendMessage(WM_CLOSE);
    ASSERT_TRUE(::IsWindow(hFrame));
    EXPECT_TRUE(::IsWindowVisible(hFrame));
    EXPECT_EQ(app->m_nPrompts, 1);
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
    app->m_nAnswer = IDNO;
    EXPECT_EQ(CloseAndRun(), 0);
}

// Without a script window the panes that the script view fills stay empty.
TEST_F(AppTest, WithoutAScriptTheLineStyleFoldingAndOverwritePanesAreEmpty)
{
    Start();
    app->Frame()->SendMessage(WM_COMMAND, ID_WINDOW_CLOSE_ALL);
    Pump();
    ASSERT_EQ(app->GetOpenDocumentCount(), 0);
    CXTPStatusBar* pStatus = app->Frame()->GetStatusBar();
    pStatus->OnUpdateCmdUI(app->Frame(), TRUE);
    for (UINT id : {32843u, 32844u, 32845u, 59140u})
        EXPECT_STREQ(pStatus->GetPaneText(pStatus->CommandToIndex(id)), "") << id;
    EXPECT_EQ(CloseAndRun(), 0);
}
