// Every command of the menu bar and the toolbars tells what it does: a status-bar text while it
// is selected and a tip while the pointer rests on it, in each language.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "CXTPCommandBar.h"
#include "CXTPCommandBars.h"
#include "CXTPControl.h"
#include "ResourceIds.h"

namespace {

// Ids that stand for lists the bars fill when they open (files, solutions, projects, windows,
// toolbars), whose entries are no commands of their own, and the toolbar's options button, which
// the bar adds and names itself.
const std::set<int> kLists = {ID_FILE_MRU_FILE1,  ID_RECENT_SOLUTIONS,      ID_SET_ACTIVE_PROJECT,
                              XTP_ID_TOOLBARLIST, XTP_ID_WORKSPACE_ACTIONS, XTP_ID_WINDOWLIST,
                              XTP_ID_TOOLBAR_EXPAND};

// "id caption" of each command under the bar, down through its submenus, that lacks a status
// text or a tip.
void CollectMute(CXTPCommandBar* pBar, std::vector<std::string>& mute, int depth = 0)
{
    for (int i = 0; i < pBar->GetControlCount(); i++) {
        CXTPControl* pControl = pBar->GetControl(i);
        if (CXTPCommandBar* pSub = pControl->GetCommandBar()) {
            if (depth < 4)
                CollectMute(pSub, mute, depth + 1);
            continue;
        }
        const int nId = pControl->GetID();
        if (nId == 0 || kLists.count(nId))
            continue;
        if (pControl->GetDescription().IsEmpty() || pControl->GetTooltip().IsEmpty())
            mute.push_back(std::to_string(nId) + " " + static_cast<const char*>(pControl->GetCaption()));
    }
}

TEST_F(AppTest, EveryMenuAndToolbarCommandHasAStatusTextAndATipInEachLanguage)
{
    for (int language : {1033, 1031, 1049}) {
        SCOPED_TRACE(language);
        Start(language);
        CXTPCommandBars* pBars = app->Frame()->GetCommandBars();
        std::vector<std::string> mute;
        int nBars = 0;
        for (int i = 0; i < pBars->GetCount(); i++, nBars++)
            CollectMute(pBars->GetAt(i), mute);
        EXPECT_GE(nBars, 2) << "the menu bar and the toolbar";
        EXPECT_EQ(std::vector<std::string>(), mute);
        EXPECT_EQ(CloseAndRun(), 0);
        app.reset();
        DeleteTestProfile();
    }
}

}  // namespace
