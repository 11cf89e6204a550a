// The solution explorer and the class view of an open solution in the started program: their
// labels follow a language switch, the class view the platform chosen in the toolbar.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "CClassViewPane.h"
#include "CSolutionConfig.h"
#include "CSolutionExplorerPane.h"
#include "CXTPCommandBars.h"
#include "CXTPControlComboBox.h"
#include "CXTPControls.h"
#include "JobGlobals.h"
#include "LoadText.h"
#include "ResourceIds.h"
#include "XTPCommandBarsTypes.h"

namespace {

// Drives the started program's solution explorer and class view through its main frame and reads
// their tree items back as plain strings, so tests compare what a user would see. The tree helpers
// walk items through child and sibling links. GroupIds maps class-view root texts back to resource
// ids by comparing them with the strings loaded now, so the mapping follows whichever language is
// active. PickPlatform imitates a toolbar choice by sending the command-bars execute message and
// pumping before the trees are read. TearDown resets the shared platform setting, which the tests
// change through the toolbar.
class SolutionPanesTest : public SolutionAppTest {
protected:
    // The texts of the items below parent, each item before its children.
    static void CollectTexts(CTreeCtrl& tree, HTREEITEM parent, std::vector<std::string>& texts)
    {
        // The recursion goes depth first, so a whole subtree is listed before the next sibling;
        // called with TVI_ROOT it covers the full tree.
        for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
            texts.push_back(static_cast<const char*>(tree.GetItemText(item)));
            CollectTexts(tree, item, texts);
        }
    }
    static std::vector<std::string> RootTexts(CTreeCtrl& tree)
    {
        std::vector<std::string> texts;
        // Only top-level items are read, never their children.
        for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item))
            texts.push_back(static_cast<const char*>(tree.GetItemText(item)));
        return texts;
    }
    static std::string Formatted(UINT id, const char* value)
    {
        CString text;
        // The loaded resource string is used as the format pattern with value substituted, so the
        // expected text is built in the current language.
        text.Format(LoadText(id), value);
        return static_cast<const char*>(text);
    }
    // The explorer's solution item and its project item.
    std::vector<std::string> ExplorerLabels()
    {
        CTreeCtrl& tree = app->Frame()->GetSolutionExplorer()->GetTree();
        const HTREEITEM solution = tree.GetRootItem();
        // With no root item the result is empty instead of reading texts from a null item, so the
        // comparison in a test fails cleanly.
        if (!solution)
            return {};
        return {static_cast<const char*>(tree.GetItemText(solution)),
                static_cast<const char*>(tree.GetItemText(tree.GetChildItem(solution)))};
    }
    // The group labels' ids of the class view's roots, as the texts read now; 0 for a root that
    // reads as none of them.
    static std::vector<UINT> GroupIds(const std::vector<std::string>& roots)
    {
        std::vector<UINT> ids;
        for (const std::string& text : roots) {
            UINT found = 0;
            // If two ids load the same text, the later id in this list wins.
            for (UINT id : {IDS_CLASS_VIEW_CLASSES, IDS_CLASS_VIEW_INTERNAL_FUNCTIONS, IDS_CLASS_VIEW_PROTOTYPES,
                            IDS_CLASS_VIEW_INSTANCES, IDS_CLASS_VIEW_EXTERNAL_FUNCTIONS, IDS_CLASS_VIEW_GLOBAL_DATA}) {
                if (text == static_cast<const char*>(LoadText(id)))
                    found = id;
            }
            ids.push_back(found);
        }
        return ids;
    }
    // Picks an entry of the toolbar's platform box as the user does.
    void PickPlatform(int index)
    {
        CXTPCommandBars* pBars = app->Frame()->GetCommandBars();
        auto* pPlatform =
            dynamic_cast<CXTPControlComboBox*>(pBars->GetAt(1)->GetControls()->FindControl(ID_PLATFORM_COMBO));
        ASSERT_NE(pPlatform, nullptr);
        pPlatform->SetCurSel(index);
        NMXTPCONTROL notify = {};
        notify.hdr.idFrom = ID_PLATFORM_COMBO;
        notify.hdr.code = CBN_XTP_EXECUTE;
        notify.pControl = pPlatform;
        // The notification carries the control and the execute code, as the frame's handler
        // receives them for a real pick.
        app->Frame()->SendMessage(WM_CMDBARS_EXECUTE, ID_PLATFORM_COMBO, reinterpret_cast<LPARAM>(&notify));
        // Pumping lets queued handling finish before the caller reads the class view.
        Pump();
    }
    std::vector<std::string> ClassViewTexts()
    {
        std::vector<std::string> texts;
        CollectTexts(app->Frame()->GetClassViewPane()->GetTree(), TVI_ROOT, texts);
        return texts;
    }
    static bool Has(const std::vector<std::string>& texts, const std::string& part)
    {
        for (const std::string& text : texts) {
            if (text.find(part) != std::string::npos)
                return true;
        }
        return false;
    }
    void TearDown() override
    {
        SolutionAppTest::TearDown();
        // Runs after the base teardown, so the next test starts on the first game's platform.
        g_solutionConfig.Platform = zPLATFORM_FIRST_GAME;
    }
};

TEST_F(SolutionPanesTest, TheTreesLabelsFollowALanguageSwitch)
{
    StartWithSolution("A.d\r\n");
    const std::vector<std::string> english = {"Solution 'Mod'", "Project 'Varnok'"};
    ASSERT_EQ(ExplorerLabels(), english);
    CTreeCtrl& classes = app->Frame()->GetClassViewPane()->GetTree();
    const std::vector<std::string> englishRoots = RootTexts(classes);
    const std::vector<UINT> groups = GroupIds(englishRoots);
    ASSERT_FALSE(groups.empty());
    // Every root must map to a known group; on failure the actual root texts are printed.
    ASSERT_EQ(std::count(groups.begin(), groups.end(), 0u), 0) << ::testing::PrintToString(englishRoots);

    // Each language's own labels; the Russian ones are not the English ones.
    for (LANGID language : {1049, 1033}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(app->SetLanguage(language, FALSE));
        const std::vector<std::string> labels = ExplorerLabels();
        EXPECT_EQ(labels, (std::vector<std::string>{Formatted(IDS_EXPLORER_SOLUTION, "Mod"),
                                                    Formatted(IDS_EXPLORER_PROJECT, "Varnok")}));
        const std::vector<std::string> roots = RootTexts(classes);
        // Comparing ids instead of texts checks that the same groups keep the same order in either
        // language.
        EXPECT_EQ(GroupIds(roots), groups) << ::testing::PrintToString(roots);
        // Only the English pass may equal the labels read at the start; the Russian pass must
        // differ.
        EXPECT_EQ(labels == english, language == 1033);
        EXPECT_EQ(roots == englishRoots, language == 1033);
    }
}

TEST_F(SolutionPanesTest, PickingAPlatformShowsItsEngineFunctionsInTheClassView)
{
    // The two games' description files beside the program, each with a function of its own.
    ::CreateDirectoryA((root + "\\Ide\\System").c_str(), nullptr);
    // Both files are written before StartWithSolution, so they already exist when the program
    // starts.
    WriteFileText(root + "\\Ide\\System\\IntFuncVarnok_en.d", "func int FirstGameOnly(var int a);\r\n");
    WriteFileText(root + "\\Ide\\System\\IntFuncVarnok2_en.d", "func int SecondGameOnly(var int a);\r\n");
    StartWithSolution("A.d\r\n");
    PickPlatform(zPLATFORM_FIRST_GAME);
    ASSERT_EQ(g_solutionConfig.Platform, zPLATFORM_FIRST_GAME);
    std::vector<std::string> texts = ClassViewTexts();
    ASSERT_TRUE(Has(texts, "FirstGameOnly")) << ::testing::PrintToString(texts);
    EXPECT_FALSE(Has(texts, "SecondGameOnly"));

    PickPlatform(zPLATFORM_SECOND_GAME);
    EXPECT_EQ(g_solutionConfig.Platform, zPLATFORM_SECOND_GAME);
    texts = ClassViewTexts();
    EXPECT_TRUE(Has(texts, "SecondGameOnly")) << ::testing::PrintToString(texts);
    EXPECT_FALSE(Has(texts, "FirstGameOnly"));
    // A function from the first game's file must disappear and the second's appear, which shows
    // the class view is rebuilt for the new platform.
    EXPECT_TRUE(Has(texts, "Fine")) << "the project's own declarations stay";

    // Going back to the first game checks that the switch can be reversed, not only made once.
    PickPlatform(zPLATFORM_FIRST_GAME);
    texts = ClassViewTexts();
    EXPECT_TRUE(Has(texts, "FirstGameOnly"));
    EXPECT_FALSE(Has(texts, "SecondGameOnly"));
}

}  // namespace
