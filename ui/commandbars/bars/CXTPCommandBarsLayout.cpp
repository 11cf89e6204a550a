// The saved command-bar layout of the host: which bars are written, how loaded bars are made,
// tied to their popups and merged into the bars the program built, then the dock state,
// images, shortcuts and options.
#include <algorithm>
#include <vector>

#include "CException.h"
#include "CFrameWnd.h"
#include "CWinApp.h"
#include "CXTPCommandBar.h"
#include "CXTPCommandBarList.h"
#include "CXTPCommandBars.h"
#include "CXTPCommandBarsExchangeParam.h"
#include "CXTPCommandBarsOptions.h"
#include "CXTPControlComboBox.h"
#include "CXTPControlComboBoxList.h"
#include "CXTPControlCustom.h"
#include "CXTPControlEdit.h"
#include "CXTPControlExpandingList.h"
#include "CXTPControlLabel.h"
#include "CXTPControlPopup.h"
#include "CXTPControlSelector.h"
#include "CXTPControlToolBarVisible.h"
#include "CXTPControls.h"
#include "CXTPDialogBar.h"
#include "CXTPDockState.h"
#include "CXTPImageManager.h"
#include "CXTPMenuBar.h"
#include "CXTPPaintManager.h"
#include "CXTPPopupBar.h"
#include "CXTPPropExchange.h"
#include "CXTPResourceManager.h"
#include "CXTPShortcutManager.h"
#include "CXTPToolBar.h"
#include "ResourceIds.h"

namespace {

// Popup bars written with a layout are numbered from here, in the order the save walk meets them.
const UINT kFirstPopupBarID = 0x01000000;
// The bar whose controls become the host's command list.
const UINT kCommandListBarID = 0xFFEEFF;

// The classes a saved layout may name: linked in, so that loading can make them by name.
CRuntimeClass* const kLayoutClasses[] = {
    RUNTIME_CLASS(CXTPToolBar),          RUNTIME_CLASS(CXTPMenuBar),
    RUNTIME_CLASS(CXTPPopupBar),         RUNTIME_CLASS(CXTPPopupToolBar),
    RUNTIME_CLASS(CXTPDialogBar),        RUNTIME_CLASS(CXTPControlComboBoxList),
    RUNTIME_CLASS(CXTPControlButton),    RUNTIME_CLASS(CXTPControlPopup),
    RUNTIME_CLASS(CXTPControlComboBox),  RUNTIME_CLASS(CXTPControlEdit),
    RUNTIME_CLASS(CXTPControlLabel),     RUNTIME_CLASS(CXTPControlCustom),
    RUNTIME_CLASS(CXTPControlSelector),  RUNTIME_CLASS(CXTPControlToolBarVisible),
    RUNTIME_CLASS(CXTPControlWindowList), RUNTIME_CLASS(CXTPControlToolbars),
    RUNTIME_CLASS(CXTPControlRecentFileList), RUNTIME_CLASS(CXTPControlWorkspaceActions),
};

// Restores the exchange's user data when the call ends.
class CExchangeData {
public:
    CExchangeData(CXTPPropExchange* pPX, DWORD_PTR dwData) : m_pPX(pPX), m_dwOld(pPX->m_dwData)
    {
        pPX->m_dwData = dwData;
    }
    ~CExchangeData() { m_pPX->m_dwData = m_dwOld; }
    CExchangeData(const CExchangeData&) = delete;
    CExchangeData& operator=(const CExchangeData&) = delete;

private:
    CXTPPropExchange* m_pPX;
    DWORD_PTR m_dwOld;
};

CString ExceptionText(CException* e)
{
    char szText[256] = "";
    e->GetErrorMessage(szText, sizeof(szText));
    return szText;
}

// A text the user reads, in the interface language.
CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// ---- Saving ----

class CSaveWalk {
public:
    CSaveWalk(CXTPCommandBarList& list, BOOL bOriginalControls) : m_list(list), m_bOriginalControls(bOriginalControls) {}

    // The bar before its popups, depth first; a bar already listed is not entered again.
    void AddBar(CXTPCommandBar* pBar)
    {
        if (m_list.Contains(pBar))
            return;
        m_list.Add(pBar);
        if (!pBar->IsKindOf(RUNTIME_CLASS(CXTPToolBar)))
            pBar->SetBarID(m_nNextPopupID++);
        AddPopups(pBar->GetControls());
        if (auto* pMenuBar = dynamic_cast<CXTPMenuBar*>(pBar)) {
            std::vector<CXTPControls*> arrMenus;
            pMenuBar->GetDocumentMenus(arrMenus);
            for (CXTPControls* pControls : arrMenus)
                AddPopups(pControls);
        }
    }

private:
    void AddPopups(CXTPControls* pControls)
    {
        for (int i = 0; i < pControls->GetCount(); i++) {
            CXTPControl* pControl = pControls->GetAt(i);
            if (!pControl->IsTemporary() && pControl->GetCommandBar())
                AddBar(pControl->GetCommandBar());
        }
        if (pControls->GetOriginalControls() && m_bOriginalControls)
            AddPopups(pControls->GetOriginalControls());
    }

    CXTPCommandBarList& m_list;
    BOOL m_bOriginalControls;
    UINT m_nNextPopupID = kFirstPopupBarID;
};

// A built-in bar the user left as the program made it needs no place in the file.
BOOL IsLeftOut(CXTPCommandBar* pBar, const CXTPCommandBarsExchangeParam& param)
{
    auto* pToolBar = dynamic_cast<CXTPToolBar*>(pBar);
    if (!param.bOnlyCustomized || !pToolBar || !pToolBar->IsBuiltIn())
        return FALSE;
    auto* pMenuBar = dynamic_cast<CXTPMenuBar*>(pBar);
    if (pMenuBar && pMenuBar->HasDocumentIcon())
        return FALSE;
    if (!pBar->IsCustomizable())
        return TRUE;
    if (pMenuBar) {
        pMenuBar->DropUnchangedMDIMenus();
        if (pMenuBar->GetDocumentMenuCount() > 0)
            return FALSE;
    }
    CXTPControls* pControls = pBar->GetControls();
    return pControls->GetOriginalControls() && !pControls->IsChanged();
}

// ---- Loading ----

// Where a popup control may take its popup bar from: a popup bar (the list of a combo box for a
// combo box, and only there) that is not the control's own bar or one of its ancestors.
BOOL IsPopupTarget(const CXTPControlPopup* pControl, const CXTPCommandBar* pBar,
                   const std::vector<const CXTPCommandBar*>& arrChain)
{
    if (!pBar->IsKindOf(RUNTIME_CLASS(CXTPPopupBar)))
        return FALSE;
    const BOOL bComboBox = pControl->IsKindOf(RUNTIME_CLASS(CXTPControlComboBox));
    if (bComboBox != pBar->IsKindOf(RUNTIME_CLASS(CXTPControlComboBoxList)))
        return FALSE;
    return std::find(arrChain.begin(), arrChain.end(), pBar) == arrChain.end();
}

class CPopupResolver {
public:
    explicit CPopupResolver(const CXTPCommandBarList& loaded) : m_loaded(loaded) {}

    void ResolveBar(CXTPCommandBar* pBar)
    {
        m_arrChain.push_back(pBar);
        ResolveControls(pBar->GetControls());
        if (auto* pMenuBar = dynamic_cast<CXTPMenuBar*>(pBar)) {
            std::vector<CXTPControls*> arrMenus;
            pMenuBar->GetDocumentMenus(arrMenus);
            for (CXTPControls* pControls : arrMenus)
                ResolveControls(pControls);
        }
        m_arrChain.pop_back();
    }

private:
    void ResolveControls(CXTPControls* pControls)
    {
        if (!pControls)
            return;
        for (int i = 0; i < pControls->GetCount(); i++) {
            auto* pControl = dynamic_cast<CXTPControlPopup*>(pControls->GetAt(i));
            if (!pControl || pControl->GetPendingBarID() == 0)
                continue;
            const UINT nBarID = pControl->GetPendingBarID();
            pControl->SetPendingBarID(0);
            CXTPCommandBar* pTarget = nullptr;
            for (int j = 0; j < m_loaded.GetCount() && !pTarget; j++) {
                CXTPCommandBar* pBar = m_loaded.GetAt(j);
                if (pBar->GetBarID() == nBarID && IsPopupTarget(pControl, pBar, m_arrChain))
                    pTarget = pBar;
            }
            if (!pTarget)
                continue;
            pControl->SetCommandBar(pTarget);
            ResolveBar(pTarget);
        }
        ResolveControls(pControls->GetOriginalControls());
    }

    const CXTPCommandBarList& m_loaded;
    std::vector<const CXTPCommandBar*> m_arrChain;
};

}  // namespace

BOOL CXTPCommandBars::DoPropExchange(CXTPPropExchange* pPX, CXTPCommandBarsExchangeParam* pParam)
{
    CXTPCommandBarsExchangeParam defaults;
    CXTPCommandBarsExchangeParam& param = pParam ? *pParam : defaults;
    param.pCommandBars = this;
    CExchangeData data(pPX, reinterpret_cast<DWORD_PTR>(&param));
    return pPX->IsLoading() ? LoadLayout(pPX, param) : SaveLayout(pPX, param);
}

// Writes in a fixed order: the bar list with each bar's class and properties, then the dock
// layout, then images, shortcuts and options. The dirty flag is cleared only after all of these
// have been written.
BOOL CXTPCommandBars::SaveLayout(CXTPPropExchange* pPX, const CXTPCommandBarsExchangeParam& param)
{
    CXTPMenuBar* pMenuBar = dynamic_cast<CXTPMenuBar*>(m_pMenuBar);
    // Each top-level bar that IsLeftOut keeps is walked, and its popups are listed right after it.
    // The list therefore holds the whole tree of bars to write, each bar once, in the order their
    // IDs were given.
    if (param.bControls) {
        CXTPCommandBarList list;
        CSaveWalk walk(list, param.bOriginalControls);
        for (CXTPCommandBar* pBar : m_arrBars) {
            if (!IsLeftOut(pBar, param))
                walk.AddBar(pBar);
        }
        CXTPPropExchangeSection section(pPX->GetSection("CommandBars"));
        CXTPPropExchangeOwner<CXTPPropExchangeEnumerator> enumerator(section->GetEnumerator("CommandBar"));
        // The enumerator is given the count before the loop, and the loop also stops if it hands
        // out fewer positions than that.
        POSITION pos = enumerator->GetPosition(static_cast<DWORD>(list.GetCount()));
        for (int i = 0; i < list.GetCount() && pos; i++) {
            CXTPCommandBar* pBar = list.GetAt(i);
            CXTPPropExchangeSection barSection(enumerator->GetNext(pos));
            // The bar's runtime class is written before its properties, so that loading can make a
            // bar of the same class by name before it reads the properties into it.
            CObject* pObject = pBar;
            barSection->ExchangeObjectInstance(pObject, RUNTIME_CLASS(CXTPCommandBar));
            pBar->DoPropExchange(barSection);
        }
    }
    if (param.bLayout)
        ExchangeDockLayout(pPX);
    // The frame is asked to update its menu only when the menu bar's call returns TRUE and the
    // frame has a window.
    if (pMenuBar && pMenuBar->TakeDefaultMenuRestored() && m_pFrame && m_pFrame->GetSafeHwnd())
        m_pFrame->OnUpdateFrameMenu(nullptr);
    ExchangeImagesAndOptions(pPX, param);
    m_pOptions->m_bDirty = FALSE;
    return TRUE;
}

// The bars are read into a list of their own and merged only after all of them have been read. If
// that read fails, it returns before anything else in the file is touched.
BOOL CXTPCommandBars::LoadLayout(CXTPPropExchange* pPX, const CXTPCommandBarsExchangeParam& param)
{
    if (param.bControls) {
        CXTPCommandBarList loaded;
        if (!LoadBars(pPX, loaded))
            return FALSE;
        MergeBars(loaded, param);
        // After the merge, the bar with ID 1 becomes the host's menu bar, but only if it is a menu
        // bar.
        if (auto* pMenuBar = dynamic_cast<CXTPMenuBar*>(GetToolBar(1)))
            m_pMenuBar = pMenuBar;
    }
    // The dock layout is read after the merge, so that bars the user added already exist when the
    // dock state places them. The command list is taken before the frame is laid out again.
    try {
        if (param.bLayout)
            ExchangeDockLayout(pPX);
        if (param.bCommandList)
            TakeCommandList();
        RecalcFrameLayout(TRUE);
        ExchangeImagesAndOptions(pPX, param);
    } catch (CException* e) {
        // The bars stand merged; what the file lacks past them stays as it was.
        CString text;
        text.Format(LoadText(IDS_LAYOUT_BARS_DAMAGED), static_cast<const char*>(ExceptionText(e)));
        pPX->RecordError(text);
        e->Delete();
        m_pOptions->m_bDirty = FALSE;
        return FALSE;
    }
    // Any earlier copy of the frame's accelerator table is destroyed before a new copy replaces
    // it. When the host is customizable, each bar's controls then make their original set from the
    // layout just merged, which is what IsLeftOut and MergeBars compare against.
    if (param.bCommandList) {
        if (m_pFrame && m_pFrame->m_hAccelTable) {
            if (m_hDesignerAccels)
                ::DestroyAcceleratorTable(m_hDesignerAccels);
            m_hDesignerAccels = CXTPShortcutManager::CopyAccelTable(m_pFrame->m_hAccelTable);
        }
        if (m_bCustomizable) {
            for (CXTPCommandBar* pBar : m_arrBars)
                pBar->GetControls()->CreateOriginalControls();
        }
    }
    m_pOptions->m_bDirty = FALSE;
    return TRUE;
}

// Naming the class table here keeps it referenced, so the classes it lists stay linked in. The
// index i is counted only for the error text.
BOOL CXTPCommandBars::LoadBars(CXTPPropExchange* pPX, CXTPCommandBarList& loaded)
{
    static_cast<void>(kLayoutClasses);
    try {
        CXTPPropExchangeSection section(pPX->GetSection("CommandBars"));
        CXTPPropExchangeOwner<CXTPPropExchangeEnumerator> enumerator(section->GetEnumerator("CommandBar"));
        POSITION pos = enumerator->GetPosition();
        for (int i = 0; pos; i++) {
            CXTPPropExchangeSection barSection(enumerator->GetNext(pos));
            CObject* pObject = nullptr;
            // A section whose class cannot be made ends the load at once with FALSE. Bars already
            // read stay in the list, which owns them.
            if (!barSection->ExchangeObjectInstance(pObject, RUNTIME_CLASS(CXTPCommandBar))) {
                CString strError;
                strError.Format(LoadText(IDS_LAYOUT_BAR_CLASS_UNKNOWN), i);
                pPX->RecordError(strError);
                return FALSE;
            }
            auto* pBar = static_cast<CXTPCommandBar*>(pObject);
            // The bar is attached before its properties are read, so a bar whose exchange throws
            // is already owned by the list.
            loaded.Attach(pBar);
            pBar->DoPropExchange(barSection);
        }
    } catch (CException* e) {
        // A control that cannot be made, a cut-off archive: the file cannot give these bars.
        CString text;
        text.Format(LoadText(IDS_LAYOUT_BARS_NOT_READ), static_cast<const char*>(ExceptionText(e)));
        pPX->RecordError(text);
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// Only toolbars are merged. Each one first has its popup controls tied to loaded popup bars, and
// is then matched by bar ID to a bar the program built.
void CXTPCommandBars::MergeBars(CXTPCommandBarList& loaded, const CXTPCommandBarsExchangeParam& param)
{
    for (int i = 0; i < loaded.GetCount(); i++) {
        auto* pLoaded = dynamic_cast<CXTPToolBar*>(loaded.GetAt(i));
        if (!pLoaded)
            continue;  // popup bars come with the controls that open them
        CPopupResolver(loaded).ResolveBar(pLoaded);

        CXTPCommandBar* pBar = GetToolBar(pLoaded->GetBarID());
        if (!pBar) {
            // A bar of the user's: made anew.
            pLoaded->InternalAddRef();
            AppendBar(pLoaded);
            pLoaded->SetFloatingWindow(m_pFrame, FALSE);
            pLoaded->EnableDocking(pLoaded->GetFlags());
            OnToolBarAdded(pLoaded);
            continue;
        }
        // Only a bar of the same class can take the loaded one's place.
        if (pBar->GetRuntimeClass() != pLoaded->GetRuntimeClass())
            continue;
        CXTPControls* pOriginal = pBar->GetControls()->GetOriginalControls();
        CXTPControls* pLoadedOriginal = pLoaded->GetControls()->GetOriginalControls();
        BOOL bKeepOriginal = TRUE;
        // The original sets are compared only when both exist and differ. In that case the
        // program's bar is kept when loading is silent, or when the loaded bar still equals its
        // saved original. Otherwise the user is asked, and every answer except No keeps the
        // program's bar. When a loaded original exists and no conflict was found, the loaded bar
        // brings its own original set.
        if (pOriginal && pLoadedOriginal && !pOriginal->Compare(pLoadedOriginal)) {
            // The program builds this bar differently now than when the layout was saved.
            if (param.bSilentLoad || pLoaded->GetControls()->Compare(pLoadedOriginal))
                continue;
            CString strFormat, strMessage;
            XTPResourceManager()->LoadString(&strFormat, IDS_TOOL_BAR_UPDATE_QUESTION);
            strMessage.Format(strFormat, static_cast<const char*>(pBar->GetTitle()));
            if (AfxMessageBox(strMessage, MB_YESNO | MB_ICONQUESTION) != IDNO)
                continue;
        } else if (pLoadedOriginal) {
            bKeepOriginal = FALSE;
        }
        // The current original set is referenced here so that it outlives Copy and can be set back
        // afterwards. If the bar has no original set and keeps it, SetOriginalControls is called
        // with null.
        if (pOriginal && bKeepOriginal)
            pOriginal->InternalAddRef();
        else
            pOriginal = nullptr;
        // Where the bar stands is the dock state's to say, not the copy's.
        const XTPBarPosition position = pBar->GetPosition();
        pBar->Copy(pLoaded, TRUE);
        pBar->m_barPosition = position;
        if (bKeepOriginal)
            pBar->GetControls()->SetOriginalControls(pOriginal);
        // The bar's layout is only marked here and is worked out later.
        pBar->DelayLayout();
    }
}

// Both directions go through the same two sections in the same order, DockState and then DockBars.
// When saving, the state is first filled from the current bars.
void CXTPCommandBars::ExchangeDockLayout(CXTPPropExchange* pPX)
{
    CXTPPropExchangeSection layout(pPX->GetSection("Layout"));
    CXTPDockState state;
    if (!pPX->IsLoading())
        state.SaveState(this);
    {
        CXTPPropExchangeSection section(layout->GetSection("DockState"));
        state.DoPropExchange(section);
    }
    {
        CXTPPropExchangeSection section(layout->GetSection("DockBars"));
        CXTPDockState::ExchangeDockBars(section, this);
    }
    if (pPX->IsLoading()) {
        // Each docked bar shown or hidden would lay the whole frame out at once: it is laid out
        // once, when every bar stands where the file says.
        const BOOL bHeld = m_bRecalcLayout;
        m_bRecalcLayout = TRUE;
        // If LoadState throws, the flag is put back before the exception goes on to LoadLayout's
        // handler.
        try {
            state.LoadState(this);
        } catch (...) {
            m_bRecalcLayout = bHeld;
            throw;
        }
        m_bRecalcLayout = bHeld;
        // A single docked toolbar is enough to need one frame layout. A state that holds only
        // floating bars, or no toolbars at all, skips it.
        for (int i = 0; i < state.GetCount(); i++) {
            const CXTPBarInfo* pInfo = state.GetAt(i);
            if (dynamic_cast<CXTPToolBar*>(pInfo->m_pBar) && !pInfo->m_bFloating) {
                RecalcFrameLayout(FALSE);
                break;
            }
        }
    }
}

// Images are exchanged only with bImages. Shortcuts, theme, options and the customizable flag are
// exchanged only with bOptions.
void CXTPCommandBars::ExchangeImagesAndOptions(CXTPPropExchange* pPX, const CXTPCommandBarsExchangeParam& param)
{
    if (param.bImages) {
        CXTPPropExchangeSection section(pPX->GetSection("Images"));
        GetImageManager()->DoPropExchange(section);
    }
    if (!param.bOptions)
        return;
    {
        CXTPPropExchangeSection section(pPX->GetSection("Shortcuts"));
        CXTPShortcutManager::ExchangeAccelTable(section, m_pFrame);
    }
    CXTPPropExchangeSection section(pPX->GetSection("Options"));
    // When saving, the current theme is written. When loading, the saved number is read, with 1 as
    // the default. If CreateTheme returns null, the current paint manager stays.
    long nTheme = GetPaintManager()->GetCurrentTheme();
    PX_LongDefault(section, "Theme", nTheme, 1);
    if (pPX->IsLoading()) {
        if (CXTPPaintManager* pPaintManager = CXTPPaintManager::CreateTheme(static_cast<int>(nTheme)))
            SetPaintManager(pPaintManager);
    }
    m_pOptions->DoPropExchange(section, FALSE);
    PX_Bool(section, "Customizable", m_bCustomizable, TRUE);
}

// Turns the loaded bar with the command-list ID into the host's set of context-menu controls, and
// does nothing when no such bar exists.
void CXTPCommandBars::TakeCommandList()
{
    CXTPCommandBar* pBar = GetToolBar(kCommandListBarID);
    if (!pBar)
        return;
    if (m_pContextMenus)
        m_pContextMenus->InternalRelease();
    // The controls get their reference before the bar is removed, so they outlive it. Any set held
    // before this call is released first, and the new set is cut loose from the removed bar.
    m_pContextMenus = pBar->GetControls();
    m_pContextMenus->InternalAddRef();
    Remove(pBar);
    m_pContextMenus->SetParent(nullptr);
    // The loop runs from the end backwards so that removing an entry does not shift the ones still
    // to be checked.
    for (int i = m_pContextMenus->GetCount() - 1; i >= 0; i--) {
        const int nId = m_pContextMenus->GetAt(i)->GetID();
        if (nId == XTP_ID_TOOLBAR_EXPAND || nId == XTP_ID_TOOLBAR_HIDE)
            m_pContextMenus->Remove(i);
    }
    m_pContextMenus->SetCommandBars(this);
}
