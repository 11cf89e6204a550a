// The main frame's own settings: the build options and the find history in the registry,
// the autosave timer, and the controls it makes for the bars.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "BuildOptions.h"
#include "CAutoSaveTimer.h"
#include "CCmdUI.h"
#include "CControlProjectLists.h"
#include "CSolutionConfig.h"
#include "CWinApp.h"
#include "CXTPCommandBar.h"
#include "CXTPControlComboBox.h"
#include "CXTPControlComboBoxList.h"
#include "CXTPControls.h"
#include "CXTPToolBar.h"
#include "EditorSettings.h"
#include "FrameControls.h"
#include "XTPCommandBarsTypes.h"

namespace {

// Gives the tests an application object whose profile calls SetUp points at a registry key of
// their own.
class ProfileApp : public CWinApp {
public:
    ProfileApp() : CWinApp("FrameSettingsTests") {}
};

class FrameSettingsTest : public ::testing::Test {
protected:
    static constexpr const char* kKey = "Tavrelin frame settings tests";
    ProfileApp app;

    // Deletes the whole test key before pointing the profile at it, so every test starts from
    // missing values; TearDown removes it again.
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kKey).c_str());
        app.SetRegistryKey(kKey);
    }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kKey).c_str()); }
    // Reads row i of a combo's drop-down list as a std::string for comparison.
    std::string Line(CXTPControlComboBox& combo, int i) { return std::string(combo.GetListBox()->GetText(i)); }
};

TEST_F(FrameSettingsTest, BuildOptionsFallBackToTheirDefaultsAndGoBackToTheRegistry)
{
    // Set away from the expected values first, so the checks below show that loading with nothing
    // stored overwrites them: RemoveFromDisk becomes 1 and PathVarnok becomes empty.
    g_solutionConfig.RemoveFromDisk = 0;
    g_solutionConfig.PathVarnok = "stale";
    LoadBuildOptions();
    EXPECT_EQ(g_solutionConfig.RemoveFromDisk, 1);
    EXPECT_EQ(g_solutionConfig.PartialCompile, 0);
    EXPECT_EQ(g_solutionConfig.InsertInGame, 0);
    EXPECT_EQ(g_solutionConfig.PathVarnok, CString(""));

    g_solutionConfig.RemoveFromDisk = 0;
    g_solutionConfig.InsertInGame = 1;
    g_solutionConfig.PartialCompile = 1;
    g_solutionConfig.PathVarnok = "C:\\Games\\Varnok";
    g_solutionConfig.PathVarnok2 = "D:\\Varnok 2";
    SaveBuildOptions();
    // Cleared after the save, so the values checked after the reload must have come from the
    // registry.
    g_solutionConfig.PathVarnok2.Empty();
    g_solutionConfig.InsertInGame = 0;
    LoadBuildOptions();
    EXPECT_EQ(g_solutionConfig.RemoveFromDisk, 0);
    EXPECT_EQ(g_solutionConfig.InsertInGame, 1);
    EXPECT_EQ(g_solutionConfig.PartialCompile, 1);
    EXPECT_EQ(g_solutionConfig.PathVarnok2, CString("D:\\Varnok 2"));
    g_solutionConfig.PathVarnok.Empty();
    g_solutionConfig.PathVarnok2.Empty();
}

TEST_F(FrameSettingsTest, FindHistoryKeepsItsLinesAndAMissingOneLeavesAnEmptyLine)
{
    // A count of 3 with Find1 never written: loading still makes three rows, leaves the missing
    // one empty and selects row 0.
    app.WriteProfileInt("FindList", "CountList", 3);
    app.WriteProfileString("FindList", "Find0", "first");
    app.WriteProfileString("FindList", "Find2", "third");
    CXTPControlComboBox combo;
    LoadFindList(&combo);
    ASSERT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(Line(combo, 0), "first");
    EXPECT_EQ(Line(combo, 1), "");
    EXPECT_EQ(Line(combo, 2), "third");
    EXPECT_EQ(combo.GetCurSel(), 0);

    // After the save the stored count is 4 and the added row is stored as Find3.
    combo.AddString("fourth");
    SaveFindList(&combo);
    EXPECT_EQ(app.GetProfileInt("FindList", "CountList", 0), 4u);
    EXPECT_EQ(std::string(app.GetProfileString("FindList", "Find3")), "fourth");

    // No find combo on the bar: the stored history stays as it is.
    SaveFindList(nullptr);
    EXPECT_EQ(app.GetProfileInt("FindList", "CountList", 0), 4u);

    // A damaged count: the stored lines, not two billion empty ones after them.
    app.WriteProfileInt("FindList", "CountList", 2000000000);
    CXTPControlComboBox damaged;
    LoadFindList(&damaged);
    ASSERT_EQ(damaged.GetCount(), 4);
    EXPECT_EQ(Line(damaged, 3), "fourth");
}

TEST_F(FrameSettingsTest, AutosaveRunsOnlyWithAPeriodAndFollowsItsChanges)
{
    // A hidden popup window that only owns the timer; it is destroyed at the end.
    HWND window = ::CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CAutoSaveTimer& timer = GetAutoSaveTimer();
    // The editor options are global; this copy is restored at the end so other tests see them
    // unchanged.
    const EditorOptions saved = g_editorOptions;
    g_editorOptions.autoSave = 1;
    g_editorOptions.savePeriod = 0;
    // Attached with a period of 0, no timer is started even though autosave is on.
    timer.Attach(window);
    EXPECT_EQ(timer.GetTimer(), 0u);

    // Each step sets autosave and the period, then expects the timer id and its interval. The
    // period counts minutes: 5 gives 5 × 60000 = 300000 ms, and 2 gives 120000. Autosave off, or a
    // period of 0, leaves no timer and an interval of 0. A million minutes would be 60 billion ms,
    // more than a UINT holds, so the interval is held at USER_TIMER_MAXIMUM.
    struct Step {
        int autoSave, period;
        UINT_PTR timer;
        UINT ms;
    } steps[] = {
        {1, 5, 1, 300000},  {1, 2, 1, 120000}, {0, 2, 0, 0}, {1, 0, 0, 0},
        {1, 1000000, 1, USER_TIMER_MAXIMUM},  // a wild stored value does not wrap to a short period
    };
    for (const Step& s : steps) {
        g_editorOptions.autoSave = s.autoSave;
        g_editorOptions.savePeriod = s.period;
        RestartAutosave();  // what loading or changing the editor settings does
        EXPECT_EQ(timer.GetTimer(), s.timer) << s.period;
        EXPECT_EQ(timer.GetPeriod(), s.ms) << s.period;
    }
    // OnTimer returns true for the autosave timer's id and false for another id, so other timers
    // of the window are left to their own handlers.
    EXPECT_TRUE(timer.OnTimer(CAutoSaveTimer::kTimerId));
    EXPECT_FALSE(timer.OnTimer(2));
    timer.Detach();
    EXPECT_EQ(timer.GetTimer(), 0u);
    g_editorOptions = saved;
    ::DestroyWindow(window);
}

// One stored find line is written first, so the find combo is seen to load its history when it is
// made.
TEST_F(FrameSettingsTest, TheFrameMakesTheComboBoxesOfTheStandardBarAndTheListButtons)
{
    app.WriteProfileInt("FindList", "CountList", 1);
    app.WriteProfileString("FindList", "Find0", "KeyWord");
    auto* standard = static_cast<CXTPToolBar*>(CXTPToolBar::CreateObject());
    standard->SetBarID(IDR_STANDARD_TOOLBAR);
    auto* other = static_cast<CXTPToolBar*>(CXTPToolBar::CreateObject());
    // A bar whose id is not the standard toolbar's, to show the platform combo is not made there.
    other->SetBarID(129);

    // Each case gives the control id asked for, the bar, whether a toolbar asks, and whether
    // CreateFrameControl makes a control. The two combos need the standard bar and a toolbar
    // request, id 57600 gets nothing, and the two list buttons are made with no bar at all.
    struct Case {
        UINT id;
        CXTPCommandBar* bar;
        BOOL toolBar;
        BOOL made;
    } cases[] = {
        {ID_FIND_COMBO, standard, TRUE, TRUE},      {ID_PLATFORM_COMBO, standard, TRUE, TRUE},
        {ID_PLATFORM_COMBO, other, TRUE, FALSE},    {ID_FIND_COMBO, standard, FALSE, FALSE},
        {57600, standard, TRUE, FALSE},             {ID_SET_ACTIVE_PROJECT, nullptr, FALSE, TRUE},
        {ID_RECENT_SOLUTIONS, nullptr, FALSE, TRUE},
    };
    CXTPControlComboBox* findCombo = nullptr;
    for (const Case& c : cases) {
        XTP_CREATECONTROL request = {};
        request.nID = c.id;
        request.pCommandBar = c.bar;
        request.bToolBar = c.toolBar;
        // CreateFrameControl also hands the find combo out through findCombo, and the
        // ID_FIND_COMBO case checks it is the very control made.
        EXPECT_EQ(CreateFrameControl(&request, &findCombo), c.made) << c.id;
        EXPECT_EQ(request.pControl != nullptr, c.made != FALSE) << c.id;
        if (!request.pControl)
            continue;
        auto* combo = dynamic_cast<CXTPControlComboBox*>(request.pControl);
        switch (c.id) {
        case ID_FIND_COMBO:
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(findCombo, combo);
            EXPECT_TRUE(combo->GetDropDown());
            EXPECT_EQ(combo->GetWidth(), 150);
            EXPECT_EQ(Line(*combo, 0), "KeyWord");
            break;
        case ID_PLATFORM_COMBO: {
            ASSERT_NE(combo, nullptr);
            EXPECT_FALSE(combo->GetDropDown());
            EXPECT_EQ(combo->GetWidth(), 80);
            ASSERT_EQ(combo->GetCount(), 2);
            EXPECT_EQ(Line(*combo, 1), "Varnok 2");
            // Picking "Varnok 2" sets the platform at once.
            combo->SetCurSel(1);
            NMXTPCONTROL notify = {};
            notify.hdr.code = CBN_XTP_EXECUTE;
            notify.pControl = combo;
            // Set to the first game so the execute is seen to change it to the second, which row 1
            // stands for.
            g_solutionConfig.Platform = zPLATFORM_FIRST_GAME;
            EXPECT_TRUE(OnPlatformComboExecute(&notify.hdr));
            EXPECT_EQ(g_solutionConfig.Platform, zPLATFORM_SECOND_GAME);
            break;
        }
        case ID_SET_ACTIVE_PROJECT:
            EXPECT_TRUE(request.pControl->IsKindOf(RUNTIME_CLASS(CControlActiveProjectList)));
            EXPECT_EQ(std::string(request.pControl->GetCaption()), "No active project");
            break;
        case ID_RECENT_SOLUTIONS:
            EXPECT_TRUE(request.pControl->IsKindOf(RUNTIME_CLASS(CControlRecentProjectList)));
            EXPECT_EQ(std::string(request.pControl->GetCaption()), "No recent solutions");
            break;
        }
        request.pControl->InternalRelease();
    }
    // Restores the global platform that the platform case changed.
    g_solutionConfig.Platform = zPLATFORM_FIRST_GAME;
    standard->InternalRelease();
    other->InternalRelease();
}

TEST_F(FrameSettingsTest, ThePlatformComboFollowsThePlatformAtTheIdleUpdate)
{
    auto* bar = static_cast<CXTPToolBar*>(CXTPToolBar::CreateObject());
    bar->GetControls()->Add(xtpControlButton, 57600);
    // Added at index 1, after a button at 0, so the update state's index 1 names the combo and
    // index 0 names a control that is no combo.
    auto* combo = dynamic_cast<CXTPControlComboBox*>(bar->GetControls()->Add(xtpControlComboBox, ID_PLATFORM_COMBO));
    ASSERT_NE(combo, nullptr);
    combo->AddString("Varnok");
    combo->AddString("Varnok 2");
    combo->SetCurSel(1);

    CCmdUI state;  // as the bar's update pass fills it: the bar and the control's index
    state.m_pOther = bar;
    state.m_nIndex = 1;
    state.m_nID = ID_PLATFORM_COMBO;
    g_solutionConfig.Platform = zPLATFORM_FIRST_GAME;  // a solution saved for the first game was loaded
    // Selects the row of the current platform: row 0 for the first game, row 1 for the second.
    UpdatePlatformCombo(&state);
    EXPECT_EQ(combo->GetCurSel(), 0);
    g_solutionConfig.Platform = zPLATFORM_SECOND_GAME;
    UpdatePlatformCombo(&state);
    EXPECT_EQ(combo->GetCurSel(), 1);

    // While its list is open the combo shows what the keys choose there, not the platform.
    CXTPControlComboBoxList* list = combo->GetListBox();
    // Popping the list up opens it, so a selection made now must survive the update; ending
    // tracking closes it, and the next update brings back row 1.
    ASSERT_TRUE(list->Popup(combo, FALSE));
    ASSERT_TRUE(combo->IsListOpen());
    combo->SetCurSel(0);
    UpdatePlatformCombo(&state);
    EXPECT_EQ(combo->GetCurSel(), 0);
    list->SetTrackingMode(FALSE);
    ASSERT_FALSE(combo->IsListOpen());
    UpdatePlatformCombo(&state);
    EXPECT_EQ(combo->GetCurSel(), 1);

    // An update for a control that is no combo (or a bar without one) changes nothing.
    state.m_nIndex = 0;
    UpdatePlatformCombo(&state);
    // 7 is past the bar's two controls.
    state.m_nIndex = 7;
    UpdatePlatformCombo(&state);
    EXPECT_EQ(combo->GetCurSel(), 1);

    // Picking a game takes it at once; the open solution, whose file keeps it, counts as changed.
    NMXTPCONTROL picked = {};
    picked.hdr.code = CBN_XTP_EXECUTE;
    picked.hdr.idFrom = ID_PLATFORM_COMBO;
    picked.pControl = combo;
    g_solutionConfig.Platform = zPLATFORM_FIRST_GAME;
    g_solutionConfig.SolutionModified = 0;
    EXPECT_TRUE(OnPlatformComboExecute(&picked.hdr));
    EXPECT_EQ(g_solutionConfig.Platform, zPLATFORM_SECOND_GAME);
    EXPECT_EQ(g_solutionConfig.SolutionModified, 0) << "no solution open";
    // With a project listed, picking the game already set still leaves the solution unmodified;
    // only the real change, back to the first game, sets SolutionModified.
    g_solutionConfig.Projects.Add("Varnok");
    EXPECT_TRUE(OnPlatformComboExecute(&picked.hdr));
    EXPECT_EQ(g_solutionConfig.SolutionModified, 0) << "the same game again";
    combo->SetCurSel(0);
    EXPECT_TRUE(OnPlatformComboExecute(&picked.hdr));
    EXPECT_EQ(g_solutionConfig.Platform, zPLATFORM_FIRST_GAME);
    EXPECT_EQ(g_solutionConfig.SolutionModified, 1);
    // Clears the shared solution config, so later tests start from the first game, no projects and
    // no pending change.
    g_solutionConfig.Projects.RemoveAll();
    g_solutionConfig.SolutionModified = 0;
    g_solutionConfig.Platform = zPLATFORM_FIRST_GAME;
    bar->InternalRelease();
}

}  // namespace
