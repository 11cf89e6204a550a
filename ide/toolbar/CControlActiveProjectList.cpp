// The Project menu's list of the solution's projects: one button per project.
#include "CControlProjectLists.h"

#include <algorithm>

#include "CSolutionConfig.h"
#include "CXTPControls.h"

IMPLEMENT_DYNCREATE(CControlActiveProjectList, CXTPControlExpandingList)

namespace {
// Set on every button Expand inserts and tested by IsListItem, so the list can tell its own
// temporary buttons from other controls in the same menu.
const char kItemParameter[] = "CControlActiveProjectList";
}

BOOL CControlActiveProjectList::IsListItem(const CXTPControl* pControl)
{
    return pControl && pControl->IsTemporary() && pControl->GetParameter() == kItemParameter;
}

int CControlActiveProjectList::Expand()
{
    // Only the first kItemCount projects get a button: with 12 projects, the ids kFirstItemId to
    // kFirstItemId + 7 are used and the last four are not listed.
    const int nCount = std::min<int>(g_solutionConfig.Projects.GetSize(), kItemCount);
    int nPlace = PlaceAfter();
    for (int i = 0; i < nCount; i++) {
        const CString& name = g_solutionConfig.Projects[i];
        CXTPControl* pItem = InsertItem(kFirstItemId + i, name, nPlace);
        pItem->SetDescription(FormatPrompt(IDS_PROMPT_ACTIVE_PROJECT, name));
        pItem->SetParameter(kItemParameter);
        pItem->SetStyle(8);
        pItem->SetChecked(name == g_solutionConfig.GetProjectName());
    }
    return nCount;
}
