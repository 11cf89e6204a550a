// The main frame's own command-bar controls, its find box and the find history.
#include "FrameControls.h"

#include <algorithm>
#include <cstdio>

#include "CControlProjectLists.h"
#include "CSolutionConfig.h"
#include "CWinApp.h"
#include "CXTPCommandBar.h"
#include "CXTPCommandBars.h"
#include "CXTPControlComboBox.h"
#include "CXTPControlComboBoxList.h"
#include "CXTPControls.h"
#include "CXTPFrameWndBase.h"
#include "LoadText.h"
#include "ResourceIds.h"
#include "XTPCommandBarsTypes.h"

namespace {

// Registry section shared by LastStoredFindLine, LoadFindList and SaveFindList; the values inside
// are "CountList" and "Find0", "Find1" and so on.
const char kFindSection[] = "FindList";

// The highest n of the "Find<n>" values stored, -1 for none.
int LastStoredFindLine(CWinApp* app)
{
    HKEY section = app->GetSectionKey(kFindSection);
    if (!section)
        return -1;
    int last = -1;
    char name[64];
    // Walks the section's values by index until the registry reports an error. ERROR_NO_MORE_ITEMS
    // ends the walk. ERROR_MORE_DATA means the name did not fit the 64-byte buffer, so that value
    // is skipped and the walk goes on.
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof name;
        const LONG rc = ::RegEnumValueA(section, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA)
            continue;
        if (rc != ERROR_SUCCESS)
            break;
        int line = -1;
        char rest = 0;
        // sscanf returns 1 only for "Find" followed by an integer and nothing after it. "Find12"
        // gives 12. "Find3x" fills rest and returns 2, so it is ignored. "CountList" returns 0.
        if (std::sscanf(name, "Find%d%c", &line, &rest) == 1 && line > last)
            last = line;
    }
    ::RegCloseKey(section);
    return last;
}

}  // namespace

BOOL CreateFrameControl(XTP_CREATECONTROL* request, CXTPControlComboBox** findCombo)
{
    // The two combos are made only on the Standard toolbar, while the two list buttons below are
    // made for any bar or menu that asks for their ids.
    if (request->bToolBar && request->pCommandBar && request->pCommandBar->GetBarID() == IDR_STANDARD_TOOLBAR) {
        if (request->nID == ID_FIND_COMBO) {
            auto* combo = static_cast<CXTPControlComboBox*>(CXTPControlComboBox::CreateObject());
            combo->SetDropDown(TRUE);
            combo->SetWidth(150);
            combo->GetListBox()->SetListWidth(150);
            request->pControl = combo;
            // The combo is handed back so the caller can keep it; the bars own it once it is in
            // request->pControl.
            if (findCombo)
                *findCombo = combo;
            LoadFindList(combo);
            return TRUE;
        }
        if (request->nID == ID_PLATFORM_COMBO) {
            auto* combo = static_cast<CXTPControlComboBox*>(CXTPControlComboBox::CreateObject());
            // The order the strings are added in sets the list index, which OnPlatformComboExecute
            // stores directly as Platform (first string 0, second 1).
            combo->AddString(LoadText(IDS_PLATFORM_FIRST));
            combo->AddString(LoadText(IDS_PLATFORM_SECOND));
            combo->SetWidth(80);
            combo->GetListBox()->SetListWidth(80);
            request->pControl = combo;
            return TRUE;
        }
    }
    if (request->nID == ID_SET_ACTIVE_PROJECT) {
        auto* control = static_cast<CXTPControl*>(CControlActiveProjectList::CreateObject());
        // This caption is what the menu shows for the button itself while the list has no entries.
        control->SetCaption(LoadText(IDS_NO_ACTIVE_PROJECT));
        request->pControl = control;
        return TRUE;
    }
    if (request->nID == ID_RECENT_SOLUTIONS) {
        auto* control = static_cast<CXTPControl*>(CControlRecentProjectList::CreateObject());
        control->SetCaption(LoadText(IDS_NO_RECENT_SOLUTIONS));
        request->pControl = control;
        return TRUE;
    }
    return FALSE;
}

BOOL OnPlatformComboExecute(NMHDR* notify)
{
    auto* record = reinterpret_cast<NMXTPCONTROL*>(notify);
    auto* combo = dynamic_cast<CXTPControlComboBox*>(record->pControl);
    if (notify->code != CBN_XTP_EXECUTE || !combo)
        return FALSE;
    // The selection index becomes the platform number with no mapping, so the combo's string order
    // must match the values of Platform.
    const int platform = combo->GetCurSel();
    // The open solution's file keeps the game: unmarked, a close would drop the choice.
    if (platform != g_solutionConfig.Platform && g_solutionConfig.Projects.GetSize() > 0)
        g_solutionConfig.SolutionModified = 1;
    g_solutionConfig.Platform = platform;
    return TRUE;
}

void UpdatePlatformCombo(CCmdUI* pCmdUI)
{
    auto* bar = dynamic_cast<CXTPCommandBar*>(pCmdUI->m_pOther);
    // m_nIndex is checked against the bar's control count before GetControl, so an update for a
    // control that is not on this bar changes nothing.
    CXTPControl* control = bar && pCmdUI->m_nIndex < static_cast<UINT>(bar->GetControlCount())
                               ? bar->GetControl(static_cast<int>(pCmdUI->m_nIndex))
                               : nullptr;
    // An open list shows what the keys choose in it until Enter takes it or Escape puts it back.
    if (auto* combo = dynamic_cast<CXTPControlComboBox*>(control); combo && !combo->IsListOpen())
        combo->SetCurSel(g_solutionConfig.Platform);
    pCmdUI->Enable(TRUE);
}

CXTPControlComboBox* FindFindCombo(CXTPCommandBars* pCommandBars)
{
    // Looked up each time: a loaded layout or the customize sheet replaces the bar's controls.
    for (int i = 0; pCommandBars && i < pCommandBars->GetCount(); i++) {
        CXTPCommandBar* pBar = pCommandBars->GetAt(i);
        if (pBar->GetBarID() != IDR_STANDARD_TOOLBAR)
            continue;
        if (auto* pCombo = dynamic_cast<CXTPControlComboBox*>(pBar->GetControls()->FindControl(ID_FIND_COMBO)))
            return pCombo;
    }
    return nullptr;
}

CString GetFindBoxText()
{
    CWinApp* app = AfxGetApp();
    // Null when there is no app or the main window is not the XTP MDI frame; the find text is then
    // empty.
    auto* frame = app ? dynamic_cast<CXTPMDIFrameWnd*>(app->m_pMainWnd) : nullptr;
    CXTPControlComboBox* combo = frame ? FindFindCombo(frame->GetCommandBars()) : nullptr;
    return combo ? combo->GetEditText() : CString();
}

void LoadFindList(CXTPControlComboBox* combo)
{
    CWinApp* app = AfxGetApp();
    if (!combo || !app)
        return;
    // A damaged count (billions) must not keep the start adding empty lines: lines past the
    // last one stored would be empty anyway.
    const int count = std::min(static_cast<int>(app->GetProfileInt(kFindSection, "CountList", 0)),
                               LastStoredFindLine(app) + 1);
    for (int i = 0; i < count; ++i) {
        CString name;
        name.Format("Find%d", i);
        // A FindN value missing below the highest stored one reads back as an empty line.
        combo->AddString(app->GetProfileString(kFindSection, name));
    }
    combo->SetCurSel(0);
}

std::vector<CString> GetFindListLines(CXTPControlComboBox* combo)
{
    std::vector<CString> lines;
    CXTPControlComboBoxList* list = combo ? combo->GetListBox() : nullptr;
    const int count = list ? list->GetCount() : 0;
    for (int i = 0; i < count; ++i)
        lines.push_back(list->GetText(i));
    return lines;
}

void SetFindListLines(CXTPControlComboBox* combo, const std::vector<CString>& lines)
{
    CXTPControlComboBoxList* list = combo ? combo->GetListBox() : nullptr;
    if (!list)
        return;
    // The list is emptied first, so lines are replaced rather than appended; strings go in through
    // the combo's AddString, as LoadFindList does.
    list->ResetContent();
    for (const CString& line : lines)
        combo->AddString(line);
    combo->SetCurSel(0);
}

void SaveFindList(CXTPControlComboBox* combo)
{
    CWinApp* app = AfxGetApp();
    if (!combo || !app)
        return;
    const std::vector<CString> lines = GetFindListLines(combo);
    // Values above the new count from an earlier, longer list stay in the registry. LoadFindList
    // never reads them, because it stops at CountList.
    app->WriteProfileInt(kFindSection, "CountList", static_cast<int>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        CString name;
        name.Format("Find%d", static_cast<int>(i));
        app->WriteProfileString(kFindSection, name, lines[i]);
    }
}
