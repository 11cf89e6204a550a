// The application's start in its order, its language from the profile, the projects folder,
// the end through WM_CLOSE, Escape for the find workers.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AppFixture.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CSolutionConfig.h"
#include "OpenDocuments.h"
#include "IdeServices.h"
#include "zCOption.h"
#include "CXTPDockingPane.h"
#include "FolderNames.h"
#include "UiTestProbes.h"

// Start runs the whole start; the checks then follow the projects folder it made, the
// configuration it filled, and what the close writes to the profile and beside the program.
TEST_F(AppTest, StartMakesTheProjectsFolderBesideAndEndsWithZeroAfterSaving)
{
    Start();
    // With root "C:\T", the expected root is "C:\T\Varnok Projects\", with its trailing backslash,
    // beside the start folder root\Ide; ProjectsRoot must match this exact string.
    const std::string projects = root + "\\Varnok Projects\\";
    EXPECT_NE(::GetFileAttributesA((projects + "Anims").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(std::string(g_solutionConfig.ProjectsRoot), projects);
    EXPECT_EQ(std::string(g_solutionConfig.StartDirectory), root + "\\Ide");
    EXPECT_EQ(std::string(zCOption::GetStartDirectory().c_str()), root + "\\Ide") << "the engine's base";
    EXPECT_EQ(g_solutionConfig.Ready.load(), 1);
    EXPECT_TRUE(app->Frame()->IsWindowVisible());
    // The names are taken before the close; the two added names are the only ones allowed to
    // appear, so any other file left in root\Ide by saving fails the last check.
    std::set<std::string> beside = NamesIn(root + "\\Ide");
    beside.insert("Tavrelin_en.xml");
    // The list of the places the program's jobs write in (saving the layout is one) stays beside.
    beside.insert("Tavrelin.places");

    // CloseAndRun ends the application through WM_CLOSE and returns its exit code, 0 once the
    // settings and layout are saved.
    EXPECT_EQ(CloseAndRun(), 0);
    EXPECT_EQ(ReadSettingsValue("Current Language"), 1033u);
    std::string placement;
    // The read gives (DWORD)-1 when the value is absent; the placement text comes back through the
    // pointer.
    EXPECT_NE(ReadSettingsValue("Window Position", &placement), static_cast<DWORD>(-1));
    EXPECT_FALSE(placement.empty());
    EXPECT_NE(ReadFileText(LayoutFile("_en")).find("<DockingPane>"), std::string::npos);
    EXPECT_EQ(NamesIn(root + "\\Ide"), beside) << "the layout is written beside and moved over";
}

// Each case traces a start folder to its projects root: "C:\Tools\Ide" gives the parent plus
// "Varnok Projects\", "C:\" is its own parent, and "Ide", with no backslash, gives an empty
// string.
TEST(TavrelinApp, ProjectsRootIsBesideTheStartFolder)
{
    const struct {
        const char* start;
        const char* root;
    } cases[] = {
        {"C:\\Tools\\Ide", "C:\\Tools\\Varnok Projects\\"},
        {"C:\\", "C:\\Varnok Projects\\"},
        {"Ide", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(CTavrelinApp::ProjectsRootFor(c.start)), c.root) << c.start;
}

// Each case starts a fresh application with a stored language, then checks the language used, the
// output pane's title in it, and the value written back at the close.
TEST_F(AppTest, StoredLanguageChoosesTheInterfaceGermanStaysDisabled)
{
    const struct {
        int stored;
        int language;
        const char* title;  // of the output pane
    } cases[] = {
        {1031, 1031, "Meldungsfenster"},
        {1040, 1033, "Message window"},
        {1033, 1033, "Message window"},
    };
    // 1031 keeps the German title, while 1040 is stored yet 1033 is used, so a stored value is not
    // taken as it stands.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Start(c.stored);
        EXPECT_EQ(app->m_nLanguage, c.language);
        EXPECT_EQ(g_solutionConfig.Language, c.language);
        CXTPDockingPane* pOutput = app->Frame()->GetDockingPaneManager()->FindPane(ID_PANE_OUTPUT);
        ASSERT_NE(pOutput, nullptr);
        EXPECT_EQ(std::string(pOutput->GetTitle()), c.title);
        // In every case command 32832 is disabled and unchecked, even when 1031 is the language;
        // 32829 is checked only when the language is 1033.
        const CommandStateProbe german = CommandStateOf(app.get(), 32832);
        EXPECT_EQ(german.enabled, FALSE);
        EXPECT_NE(german.checked, 1);
        EXPECT_EQ(CommandStateOf(app.get(), 32829).checked, c.language == 1033 ? 1 : 0);
        EXPECT_EQ(CloseAndRun(), 0);
        EXPECT_EQ(ReadSettingsValue("Current Language"), static_cast<DWORD>(c.language));
        // The application and profile are dropped so the next case's Start reads a new profile.
        app.reset();
        DeleteTestProfile();
    }
}

// PreTranslateMessage returns FALSE for each key, so the key still reaches the frame; only Escape
// clears FindThread, and it does so whether a worker was set or not.
TEST_F(AppTest, EscapeStopsARunningFindWorkerAndStillReachesTheWindow)
{
    Start();
    const struct {
        std::uintptr_t worker;
        WPARAM key;
        std::uintptr_t after;
    } cases[] = {
        {0, VK_ESCAPE, 0},
        {0x1234, VK_ESCAPE, 0},
        {0x1234, VK_RETURN, 0x1234},
    };
    for (const auto& c : cases) {
        // FindThread holds a worker as a number, 0 meaning none runs.
        g_solutionConfig.FindThread = c.worker;
        MSG msg = {app->Frame()->GetSafeHwnd(), WM_KEYDOWN, c.key, 0, 0, {0, 0}};
        EXPECT_FALSE(app->PreTranslateMessage(&msg)) << "the key goes on its normal way";
        EXPECT_EQ(g_solutionConfig.FindThread.load(), c.after);
    }
    g_solutionConfig.FindThread = 0;
}

// A closed output pane stays closed through idle until a build summary arrives; the next idle
// after it opens the pane again.
TEST_F(AppTest, ABuildSummaryBringsTheClosedOutputPaneBackAtIdle)
{
    Start();
    CXTPDockingPaneManager* pManager = app->Frame()->GetDockingPaneManager();
    CXTPDockingPane* pOutput = pManager->FindPane(ID_PANE_OUTPUT);
    pOutput->Close();
    ASSERT_TRUE(pOutput->IsClosed());
    app->OnIdle(0);
    EXPECT_TRUE(pOutput->IsClosed()) << "nothing written, nothing shown";

    // The summary comes from a job's thread, through the application's services.
    std::atomic<bool> done{false};
    // The summary is reported from another thread while the main thread keeps pumping messages
    // until the call returns, so anything it posts or sends to the window is handled meanwhile.
    std::thread job([&] {
        zGetIdeServices()->ReportBuildSummary(0);
        done = true;
    });
    while (!done)
        Pump();
    job.join();
    Pump();  // the summary's posted change, when the job ended before the pump came to it
    app->OnIdle(0);
    EXPECT_FALSE(pOutput->IsClosed());
    int errors = -1;
    int warnings = -1;
    // A summary of 0 leaves both counts at zero, replacing the -1 they started with.
    app->Frame()->GetOutputPane()->GetBuildResult(&errors, &warnings);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(warnings, 0);
}

TEST_F(AppTest, SavingModifiedDocumentsPassesOverTheUntitledOne)
{
    Start();
    // The first start's new script, typed into: it has no file to be saved to.
    CDocument* pUntitled = nullptr;
    // Walks each template's documents and takes the first one found, stopping at the first
    // template that holds one.
    for (POSITION tpl = app->GetFirstDocTemplatePosition(); tpl && !pUntitled;) {
        CDocTemplate* pTemplate = app->GetNextDocTemplate(tpl);
        POSITION doc = pTemplate->GetFirstDocPosition();
        pUntitled = doc ? pTemplate->GetNextDoc(doc) : nullptr;
    }
    ASSERT_NE(pUntitled, nullptr);
    ASSERT_TRUE(pUntitled->GetPathName().IsEmpty());
    pUntitled->SetModifiedFlag(TRUE);
    SaveModifiedDocuments();
    EXPECT_TRUE(pUntitled->IsModified());
    // The untitled document stays modified and m_nPrompts stays 0: no prompt was raised for it.
    EXPECT_EQ(app->m_nPrompts, 0) << "no failed save to be told of";
}

// Window/Close All closes every script window, each changed script asked about first: Cancel
// keeps them all, No closes them without saving.
TEST_F(AppTest, CloseAllAsksAboutAChangedScriptFirstAndCancelKeepsItsWindow)
{
    Start();
    int documents = 0;
    CDocument* pScript = nullptr;
    ForEachOpenDocument([&](CDocument* pDoc) {
        documents++;
        pScript = pDoc;
    });
    ASSERT_EQ(documents, 1) << "the first start's new script";
    pScript->SetModifiedFlag(TRUE);

    // m_nAnswer is the reply the next prompt receives; m_nLastPrompt keeps that prompt's id.
    app->m_nAnswer = IDCANCEL;
    app->Frame()->SendMessage(WM_COMMAND, ID_WINDOW_CLOSE_ALL);
    EXPECT_EQ(app->m_nPrompts, 1);
    EXPECT_EQ(app->m_nLastPrompt, static_cast<UINT>(AFX_IDP_ASK_TO_SAVE));
    EXPECT_EQ(app->GetOpenDocumentCount(), 1) << "Cancel keeps the typed text";
    EXPECT_TRUE(app->Frame()->IsWindowVisible());

    app->m_nAnswer = IDNO;
    app->Frame()->SendMessage(WM_COMMAND, ID_WINDOW_CLOSE_ALL);
    // The same changed document is asked about again, and No closes it without saving.
    EXPECT_EQ(app->m_nPrompts, 2);
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    EXPECT_TRUE(app->Frame()->IsWindowVisible()) << "the main window stays";
    EXPECT_EQ(CloseAndRun(), 0);
}

TEST_F(AppTest, TheAboutCommandIsOn)
{
    Start();
    CommandStateProbe about;
    about.m_nID = 57664;
    about.DoUpdate(app->Frame(), TRUE);  // off where nothing handles it
    // Enabled shows that a handler in the frame's command routing answered the update for this id.
    EXPECT_EQ(about.enabled, TRUE);
    EXPECT_EQ(CloseAndRun(), 0);
}
