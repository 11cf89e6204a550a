// The control base: texts, states, execution, the button's press loop and customize drag and resize.
#include "CXTPControl.h"

#include <memory>

#include "CArchive.h"
#include "CDC.h"
#include "CWnd.h"
#include "CXTPCommandBar.h"
#include "CXTPCommandBars.h"
#include "CXTPControlPopup.h"
#include "CXTPCommandBarsExchangeParam.h"
#include "CXTPControls.h"
#include "CXTPCustomizeDropSource.h"
#include "CXTPHoldRef.h"
#include "CXTPHookManager.h"
#include "CXTPImageManager.h"
#include "CXTPKeyboardHook.h"
#include "CXTPPaintManager.h"
#include "CXTPMenuSound.h"
#include "CXTPPopupBar.h"
#include "CXTPPropExchange.h"
#include "CXTPResourceManager.h"
#include "CXTPTrackingLoop.h"
#include "ResourceIds.h"

IMPLEMENT_SERIAL(CXTPControl, CCmdTarget, VERSIONABLE_SCHEMA | 0x11)

namespace {

// Empties the target first, so a key present only in the old target does not survive. Afterwards
// the target holds exactly the source's entries. Copy uses it for both doc-template maps.
void CopyMap(CMap<UINT, UINT, BOOL, BOOL>& to, const CMap<UINT, UINT, BOOL, BOOL>& from)
{
    to.RemoveAll();
    POSITION pos = from.GetStartPosition();
    while (pos) {
        UINT key = 0;
        BOOL value = FALSE;
        from.GetNextAssoc(pos, key, value);
        to.SetAt(key, value);
    }
}

// A set of document-template menu ids as the layout stores it: a count, then each id with its
// value, four bytes each.
class CDocTemplateSet : public CObject {
public:
    // Keeps a reference to the caller's map rather than a copy, so the set must not outlive that
    // map; ExchangeDocTemplates keeps it on the stack for one exchange only.
    explicit CDocTemplateSet(CMap<UINT, UINT, BOOL, BOOL>& map) : m_map(map) {}

    // Storing writes the entry count and then each id and value as two DWORDs. Loading first
    // empties the map and then reads the pairs back. Any nonzero stored value becomes TRUE, so 0
    // and 7 load as FALSE and TRUE.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_map.GetCount()));
            POSITION pos = m_map.GetStartPosition();
            while (pos) {
                UINT nID = 0;
                BOOL bValue = FALSE;
                m_map.GetNextAssoc(pos, nID, bValue);
                ar << static_cast<DWORD>(nID) << static_cast<DWORD>(bValue);
            }
            return;
        }
        m_map.RemoveAll();
        const DWORD_PTR nCount = ar.ReadCount();
        // Each entry takes 8 bytes, so the count cannot exceed the bytes left divided by 8. For
        // example, 40 bytes left allows 5 entries, and a count of 6 throws before any entry is
        // read, leaving the map empty.
        if (nCount > ar.GetBytesLeft() / 8)
            throw new CArchiveException(CArchiveException::endOfFile);
        for (DWORD_PTR i = 0; i < nCount; i++) {
            DWORD nID = 0, dwValue = 0;
            ar >> nID >> dwValue;
            m_map.SetAt(nID, dwValue != 0);
        }
    }

private:
    CMap<UINT, UINT, BOOL, BOOL>& m_map;
};

void ExchangeDocTemplates(CXTPPropExchange* pPX, const char* pszName, CMap<UINT, UINT, BOOL, BOOL>& map)
{
    // The XML file leaves an empty set out; a binary archive has every value in its place.
    if (!pPX->IsLoading() && pPX->AllowsDefaultValues() && map.IsEmpty())
        return;
    // The wrapper reads straight into the caller's map, so a load that stops part way has already
    // changed it; this is why the map is cleared again below on failure.
    CDocTemplateSet set(map);
    if (!PX_Serialize(pPX, pszName, &set) && pPX->IsLoading())
        map.RemoveAll();  // half a set is worse than none
}

// Bridges an int field to the long-based PX_LongDefault: the value goes out through a long local,
// and whatever the exchange leaves there is narrowed back into the field.
void ExchangeInt(CXTPPropExchange* pPX, const char* pszName, int& nValue, long nDefault)
{
    long n = nValue;
    PX_LongDefault(pPX, pszName, n, nDefault);
    nValue = static_cast<int>(n);
}

// The DWORD goes through a signed long and back. A value with the top bit set, such as 0x80000000,
// travels as a negative long and is cast back to the same value.
void ExchangeDWord(CXTPPropExchange* pPX, const char* pszName, DWORD& dwValue, long nDefault)
{
    long n = static_cast<long>(dwValue);
    PX_LongDefault(pPX, pszName, n, nDefault);
    dwValue = static_cast<DWORD>(n);
}

}  // namespace

// Both doc-template maps get a 17-bucket hash table before any entry is added. The false argument
// to CMap::InitHashTable leaves the table unallocated until the first insertion.
CXTPControl::CXTPControl()
{
    m_mapDocTemplatesAssigned.InitHashTable(17, false);
    m_mapDocTemplatesExcluded.InitHashTable(17, false);
}

CXTPControl::~CXTPControl() = default;

// Unlike the setters below, this stores the value and schedules a layout even when nothing
// changed. A group start changes spacing, so it needs a layout rather than a redraw.
void CXTPControl::SetBeginGroup(BOOL bBeginGroup)
{
    m_bBeginGroup = bBeginGroup;
    DelayLayoutParent();
}

// Only a real change triggers a deferred redraw; the enabled state affects drawing only, not size.
void CXTPControl::SetEnabled(BOOL bEnabled)
{
    if (m_bEnabled != bEnabled) {
        m_bEnabled = bEnabled;
        RedrawParent();
    }
}

// The value is compared as an int, so any different value, not just TRUE against FALSE, counts as
// a change and redraws.
void CXTPControl::SetChecked(int bChecked)
{
    if (m_bChecked != bChecked) {
        m_bChecked = bChecked;
        RedrawParent();
    }
}

// A custom icon id wins, then a positive icon id, then the command id. For example, custom 0, icon
// 0 and id 1001 give 1001, while icon 57 would give 57.
int CXTPControl::GetEffectiveIconId() const
{
    if (m_nCustomIconId != 0)
        return m_nCustomIconId;
    return m_nIconId >= 1 ? m_nIconId : m_nId;
}

// Null never matches. Selection, pressed, enabled and checked states are not compared. Icons
// compare by effective id, so icon 0 with id 5 equals icon 5 with id 5. Of the hide flags, only
// the xtpHideCustomize bit counts.
BOOL CXTPControl::Compare(CXTPControl* pOther)
{
    if (!pOther)
        return FALSE;
    return GetStyle() == pOther->GetStyle() && m_controlType == pOther->m_controlType &&
           m_nId == pOther->m_nId && m_bBeginGroup == pOther->m_bBeginGroup &&
           GetEffectiveIconId() == pOther->GetEffectiveIconId() && m_strCaption == pOther->m_strCaption &&
           m_strTooltipText == pOther->m_strTooltipText && m_strDescriptionText == pOther->m_strDescriptionText &&
           m_strCustomCaption == pOther->m_strCustomCaption && m_nCustomStyle == pOther->m_nCustomStyle &&
           m_strParameter == pOther->m_strParameter &&
           (m_dwHideFlags & xtpHideCustomize) == (pOther->m_dwHideFlags & xtpHideCustomize);
}

// Only a control without a caption takes texts from the new id's string resource, and only when
// that string is non-empty; id 0 loads nothing. The id is stored afterwards in every case.
void CXTPControl::SetID(int nID)
{
    if (m_nId != nID && m_strCaption.IsEmpty()) {
        CString strPrompt;
        if (nID != 0 && XTPResourceManager()->LoadString(&strPrompt, static_cast<UINT>(nID)) && !strPrompt.IsEmpty())
            SetPrompt(strPrompt);
    }
    m_nId = nID;
}

// An empty prompt changes nothing. The text before the first newline becomes the description, and
// the text between the first and second newline becomes the tooltip and caption. "Open a
// file\nOpen\nx" gives description "Open a file" and tooltip "Open". Without a newline, the whole
// string fills both.
void CXTPControl::SetPrompt(CString strPrompt)
{
    if (strPrompt.IsEmpty())
        return;
    int nNewLine = strPrompt.Find('\n');
    if (nNewLine >= 0) {
        CString strRest = strPrompt.Mid(nNewLine + 1);
        int nNext = strRest.Find('\n');
        m_strTooltipText = nNext >= 0 ? strRest.Left(nNext) : strRest;
        m_strDescriptionText = strPrompt.Left(nNewLine);
    } else {
        m_strTooltipText = strPrompt;
        m_strDescriptionText = strPrompt;
    }
    SetCaption(m_strTooltipText);
}

// Null is treated as empty. A tab splits the text, so "Save\tCtrl+S" gives caption "Save" and auto
// shortcut "Ctrl+S". Without a tab the auto shortcut keeps its previous value. A layout is
// scheduled only when the caption text changes.
void CXTPControl::SetCaption(const char* lpszCaption)
{
    CString strCaption(lpszCaption ? lpszCaption : "");
    int nTab = strCaption.Find('\t');
    if (nTab >= 0) {
        m_strAutoShortcutText = strCaption.Mid(nTab + 1);
        strCaption = strCaption.Left(nTab);
    }
    if (m_strCaption != strCaption) {
        m_strCaption = strCaption;
        DelayLayoutParent();
    }
}

void CXTPControl::SetDefaultItem(BOOL bDefault)
{
    if (m_bDefaultItem != bDefault) {
        m_bDefaultItem = bDefault;
        DelayLayoutParent();
    }
}

// Collapsing also clears the xtpHideExpand bit, while expanding leaves the hide flags as they are;
// neither schedules a layout here.
void CXTPControl::SetExpanded(BOOL bExpanded)
{
    m_bExpanded = bExpanded;
    if (!bExpanded)
        m_dwHideFlags &= ~static_cast<DWORD>(xtpHideExpand);
}

// Prefers the width cursor from the executable's own resources and falls back to the system
// horizontal-resize cursor when that resource is absent.
HCURSOR CXTPControl::LoadResizeCursor()
{
    HCURSOR hCursor = ::LoadCursorA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(XTP_IDC_SIZE_WIDTH));
    return hCursor ? hCursor : ::LoadCursorA(nullptr, IDC_SIZEWE);
}

// RedrawParent defers painting through the bar and needs its window. Redraw invalidates at once
// without erasing. DelayLayoutParent only marks a layout pending and needs no window.
void CXTPControl::RedrawParent()
{
    if (m_pParent && m_pParent->GetSafeHwnd())
        m_pParent->DelayRedraw();
}

void CXTPControl::DelayLayoutParent()
{
    if (m_pParent)
        m_pParent->SetLayoutPending();
}

void CXTPControl::Redraw()
{
    if (m_pParent && m_pParent->GetSafeHwnd())
        m_pParent->Invalidate(FALSE);
}

BOOL CXTPControl::IsCustomizeMode() const
{
    return m_pParent ? m_pParent->IsCustomizeMode() : FALSE;
}

// GetCursorPos gives screen coordinates while m_rcControl is in the parent's client coordinates,
// so the point is converted before the hit test.
BOOL CXTPControl::IsCursorOver() const
{
    if (!m_pParent || !m_pParent->GetSafeHwnd())
        return FALSE;
    CPoint pt;
    ::GetCursorPos(&pt);
    m_pParent->ScreenToClient(&pt);
    return m_rcControl.PtInRect(pt);
}

// Without a bar, the owning collection's command bars answer; with neither a bar nor a collection,
// the result is null.
CXTPCommandBars* CXTPControl::GetCommandBarsOfParent() const
{
    if (m_pParent)
        return m_pParent->GetCommandBars();
    return m_pControls ? m_pControls->GetCommandBars() : nullptr;
}

// Uses the same lookup chain as GetCommandBarsOfParent, but ends at the global XTPPaintManager()
// instead of returning null. GetImageManager below follows the same pattern.
CXTPPaintManager* CXTPControl::GetPaintManager() const
{
    if (m_pParent)
        return m_pParent->GetPaintManager();
    CXTPCommandBars* pCommandBars = m_pControls ? m_pControls->GetCommandBars() : nullptr;
    return pCommandBars ? pCommandBars->GetPaintManager() : XTPPaintManager();
}

CXTPImageManager* CXTPControl::GetImageManager() const
{
    if (m_pParent)
        return m_pParent->GetImageManager();
    CXTPCommandBars* pCommandBars = m_pControls ? m_pControls->GetCommandBars() : nullptr;
    return pCommandBars ? pCommandBars->GetImageManager() : XTPImageManager();
}

// The rectangle is changed in place, and the vertical flag is FALSE when the control has no
// parent.
void CXTPControl::AdjustExcludeRect(CRect& rc)
{
    // The theme decides how a popup meets its control: theme 0 overlaps it by a pixel to join them.
    GetPaintManager()->AdjustExcludeRect(rc, this, m_pParent && m_pParent->IsVerticalPosition());
}

// An effective id of 0 means no icon and returns null without asking the image manager; nWidth
// lets the manager choose the image size.
CXTPImageManagerIcon* CXTPControl::GetImage(int nWidth) const
{
    int nIconId = GetEffectiveIconId();
    if (nIconId == 0)
        return nullptr;
    return GetImageManager()->GetImage(static_cast<UINT>(nIconId), nWidth);
}

// Measuring and painting share one paint-manager routine, with FALSE only measuring and TRUE
// drawing, so the measured size matches what is drawn.
CSize CXTPControl::GetSize(CDC* pDC)
{
    return GetPaintManager()->DrawControl(pDC, this, FALSE);
}

void CXTPControl::Draw(CDC* pDC)
{
    GetPaintManager()->DrawControl(pDC, this, TRUE);
}

// Copies texts, ids, flags, styles, states and both doc-template maps. Parent, index, rectangle,
// selection, pressed and expanded states are left as they are.
void CXTPControl::Copy(CXTPControl* pSrc, BOOL /*bRecursive*/)
{
    m_nId = pSrc->m_nId;
    m_nTag = pSrc->m_nTag;
    m_dwFlags = pSrc->m_dwFlags;
    m_controlType = pSrc->m_controlType;
    m_strCaption = pSrc->m_strCaption;
    m_strShortcutText = pSrc->m_strShortcutText;
    m_strAutoShortcutText = pSrc->m_strAutoShortcutText;
    m_strTooltipText = pSrc->m_strTooltipText;
    m_strDescriptionText = pSrc->m_strDescriptionText;
    m_strParameter = pSrc->m_strParameter;
    m_nCustomIconId = pSrc->m_nCustomIconId;
    m_nIconId = pSrc->m_nIconId;
    m_bTemporary = pSrc->m_bTemporary;
    m_strCustomCaption = pSrc->m_strCustomCaption;
    m_strCategory = pSrc->m_strCategory;
    m_dwHideFlags = pSrc->m_dwHideFlags;
    m_bDefaultItem = pSrc->m_bDefaultItem;
    m_bEnabled = pSrc->m_bEnabled;
    m_bChecked = pSrc->m_bChecked;
    m_nCustomStyle = pSrc->m_nCustomStyle;
    m_nStyle = pSrc->m_nStyle;
    m_bBeginGroup = pSrc->m_bBeginGroup;
    m_bCloseSubMenuOnClick = pSrc->m_bCloseSubMenuOnClick;
    CopyMap(m_mapDocTemplatesAssigned, pSrc->m_mapDocTemplatesAssigned);
    CopyMap(m_mapDocTemplatesExcluded, pSrc->m_mapDocTemplatesExcluded);
}

// Fields are exchanged by name with defaults, and newer fields depend on the schema. For example,
// schema 4 reads the doc templates and DefaultItem but not CloseSubMenuOnClick (needs more than 6)
// or CustomStyle (needs more than 7). On older schemas those fields keep their current values.
void CXTPControl::DoPropExchange(CXTPPropExchange* pPX)
{
    long nType = m_controlType;
    PX_LongDefault(pPX, "Type", nType, xtpControlButton);
    if (pPX->IsLoading())
        m_controlType = static_cast<XTPControlType>(nType);
    ExchangeInt(pPX, "Id", m_nId, -1);
    ExchangeInt(pPX, "IconId", m_nIconId, 0);
    PX_Bool(pPX, "BeginGroup", m_bBeginGroup, FALSE);
    // The tag passes through a long and a DWORD. A stored -1 therefore loads as 0xFFFFFFFF rather
    // than a sign-extended 64-bit value, and only the low 32 bits of the tag are kept.
    long nTag = static_cast<long>(m_nTag);
    PX_LongDefault(pPX, "Tag", nTag, 0);
    m_nTag = static_cast<DWORD_PTR>(static_cast<DWORD>(nTag));
    ExchangeDWord(pPX, "Flags", m_dwFlags, 0);
    ExchangeDWord(pPX, "HideFlags", m_dwHideFlags, 0);
    PX_StringDefault(pPX, "Caption", m_strCaption, "");
    PX_StringDefault(pPX, "ShortcutText", m_strShortcutText, "");
    PX_StringDefault(pPX, "TooltipText", m_strTooltipText, "");
    PX_StringDefault(pPX, "DescriptionText", m_strDescriptionText, "");
    PX_StringDefault(pPX, "Parameter", m_strParameter, "");
    ExchangeInt(pPX, "CustomIconId", m_nCustomIconId, 0);
    PX_StringDefault(pPX, "CustomCaption", m_strCustomCaption, "");
    if (pPX->m_nSchema > 1)
        PX_StringDefault(pPX, "Category", m_strCategory, "");
    // The custom icon's image set goes in a CustomIcon section only for a positive id. The image
    // manager of the command bars carried by the exchange is preferred, with the control's own
    // lookup chain as the fallback.
    if (m_nCustomIconId > 0) {
        CXTPCommandBarsExchangeParam* pParam = CXTPCommandBarsExchangeParam::FromExchange(pPX);
        CXTPImageManager* pImageManager =
            pParam && pParam->pCommandBars ? pParam->pCommandBars->GetImageManager() : GetImageManager();
        CXTPPropExchangeSection section(pPX->GetSection("CustomIcon"));
        if (pImageManager && section.Get())
            pImageManager->ExchangeIconSet(static_cast<UINT>(m_nCustomIconId), section);
    }
    if (pPX->m_nSchema > 3) {
        ExchangeDocTemplates(pPX, "DocTemplatesExcluded", m_mapDocTemplatesExcluded);
        ExchangeDocTemplates(pPX, "DocTemplatesAssigned", m_mapDocTemplatesAssigned);
        PX_Bool(pPX, "DefaultItem", m_bDefaultItem, FALSE);
    }
    if (pPX->m_nSchema > 6)
        PX_Bool(pPX, "CloseSubMenuOnClick", m_bCloseSubMenuOnClick, TRUE);
    if (pPX->m_nSchema > 7)
        ExchangeInt(pPX, "CustomStyle", m_nCustomStyle, 0);
}

// Creates an object of this object's runtime class, so a derived control clones into its own type,
// then fills it with Copy. Creation failure returns null, and the caller owns the result.
CXTPControl* CXTPControl::Clone(BOOL bRecursive)
{
    CXTPControl* pClone = static_cast<CXTPControl*>(GetRuntimeClass()->CreateObject());
    if (pClone)
        pClone->Copy(this, bRecursive);
    return pClone;
}

// A double click is handled as a mouse click at the point, and is always reported as handled.
BOOL CXTPControl::OnLButtonDblClk(CPoint point)
{
    OnClick(FALSE, point);
    return TRUE;
}

// Hovering closes any popup the bar had open. If one was open and a non-popup bar is in tracking
// mode 2, tracking is switched off.
void CXTPControl::OnMouseHover()
{
    if (!m_pParent)
        return;
    BOOL bWasPopuped = m_pParent->GetPopupedIndex() != -1;
    m_pParent->SetPopuped(-1);
    if (bWasPopuped && m_pParent->GetTrackingMode() == 2 && m_pParent->GetType() != xtpBarTypePopup)
        m_pParent->SetTrackingMode(FALSE);
}

// An unchanged state returns FALSE and does nothing. Otherwise the state is stored, the bar is
// notified and a redraw is scheduled, in that order.
BOOL CXTPControl::OnSetSelected(int bSelected)
{
    if (bSelected == m_bSelected)
        return FALSE;
    // Another control's open popup closes; this control's own, being opened, stays.
    if (bSelected == xtpSelectedByKeyboard && m_pParent && m_pParent->GetPopupedIndex() != m_nIndex)
        m_pParent->SetPopuped(-1);
    m_bSelected = bSelected;
    if (m_pParent)
        m_pParent->OnControlSelected(bSelected, this);
    RedrawParent();
    return TRUE;
}

// Clears the bar's popup and selection so nothing stays highlighted under the drag; the dragged
// control is not consulted here.
void CXTPControl::OnCustomizeDragOver(CXTPControl* /*pDragged*/)
{
    if (m_pParent) {
        m_pParent->SetPopuped(-1);
        m_pParent->SetSelected(-1);
    }
}

// Sound and pressed state come first. If the root bar waits for a return command, tracking ends
// and the id is written there instead of running the command. Otherwise usage is recorded, menus
// may close, and the command is sent later.
void CXTPControl::Execute()
{
    XTPMenuSound()->PlaySound(CXTPMenuSound::kCommand);
    m_bPressed = 2;

    CXTPCommandBar* pBar = m_pParent;
    if (!pBar)
        return;
    CXTPCommandBar* pRoot = pBar->GetRootParent();
    if (UINT* pReturnCmd = pRoot->GetReturnCmdTarget()) {
        XTPHookManager()->CancelTracking();
        *pReturnCmd = static_cast<UINT>(m_nId);
        return;
    }

    // The command handler may remove this control or its bar; both stay alive until it returns.
    auto holdControl = std::make_shared<CHoldRef>(this);
    auto holdBar = std::make_shared<CHoldRef>(pBar);
    if (CXTPCommandBars* pCommandBars = pBar->GetCommandBars()) {
        if (m_nId != 0)
            pCommandBars->SetCommandUsed(static_cast<UINT>(m_nId));
        // The submenu's own command counts as used too.
        auto* pPopupBar = dynamic_cast<CXTPPopupBar*>(pBar);
        CXTPControl* pOwner = pPopupBar ? pPopupBar->GetControlPopup() : nullptr;
        if (pOwner && pOwner->GetID() != 0)
            pCommandBars->SetCommandUsed(static_cast<UINT>(pOwner->GetID()));
    }
    // The site as it is while the menu is open: closing it may take a popup's site away.
    CWnd* pTarget = pBar->GetSite();
    // Keeps the window handle so the deferred call can check with IsWindow that the site still
    // exists.
    const HWND hTarget = pTarget ? pTarget->GetSafeHwnd() : nullptr;
    // Captured by value so the deferred call uses the setting that applied at the click.
    const BOOL bCloseSubMenu = m_bCloseSubMenuOnClick;
    if (bCloseSubMenu)
        XTPHookManager()->CancelTracking();
    // With no id or no site window nothing is sent, although usage was already recorded and menus
    // may already be closed.
    if (m_nId == 0 || !hTarget)
        return;
    // Chosen by a key, the command waits until the key is used up: a dialog it opens would
    // take the key as its own.
    XTPKeyboardHook()->RunAfterKey([this, pBar, hTarget, bCloseSubMenu, holdControl, holdBar] {
        // The site may have gone while the key was held.
        if (::IsWindow(hTarget))
            SendExecute(pBar, CWnd::FromHandle(hTarget), bCloseSubMenu);
    });
}

// The site gets WM_CMDBARS_EXECUTE with a notification first, and a plain WM_COMMAND with the id
// only when that returns 0. If menus stayed open and the control still belongs to pBar, command UI
// is refreshed and the control redrawn so the command's effect shows.
void CXTPControl::SendExecute(CXTPCommandBar* pBar, CWnd* pTarget, BOOL bCloseSubMenu)
{
    NMXTPCONTROL notify = {};
    notify.hdr.hwndFrom = nullptr;
    notify.hdr.idFrom = static_cast<UINT_PTR>(m_nId);
    notify.hdr.code = CBN_XTP_EXECUTE;
    notify.pControl = this;
    if (pTarget->SendMessage(WM_CMDBARS_EXECUTE, static_cast<WPARAM>(m_nId), reinterpret_cast<LPARAM>(&notify)) == 0)
        pTarget->SendMessage(WM_COMMAND, static_cast<WPARAM>(m_nId), 0);

    // A control the command took out of its bar has nothing left to refresh.
    if (!bCloseSubMenu && m_pParent == pBar && pBar->GetSafeHwnd()) {
        pBar->OnIdleUpdateCmdUI(FALSE, 0);
        Redraw();
    }
}

// A modal press loop for a toolbar button, where an empty rcActive means the control's own
// rectangle. Pressing, moving out and releasing clears the selection on the move, so nothing runs.
void CXTPControl::ClickToolBarButton(CRect rcActive)
{
    CXTPCommandBar* pBar = m_pParent;
    if (!pBar || !pBar->GetSafeHwnd())
        return;
    if (rcActive.IsRectEmpty())
        rcActive = m_rcControl;

    CHoldRef holdControl(this);
    CHoldRef holdBar(pBar);

    pBar->SetSelected(m_nIndex);
    m_bPressed = 1;
    RedrawParent();

    BOOL bExecute = FALSE;
    BOOL bMoved = FALSE;
    CPoint ptLast;
    const HWND hBar = pBar->GetSafeHwnd();
    // Only mouse moves on the bar itself update the hover selection; other messages are dispatched
    // normally, and the button-up ends the loop. Coordinates are read as signed shorts so
    // positions left of or above the bar stay negative.
    CXTPTrackingLoop().Translate().KeepEscape().Run(hBar, [&](const MSG& msg) {
        if (msg.message == WM_LBUTTONUP) {
            // With no move, only the selection decides; after a move, the last point must also lie
            // inside rcActive.
            bExecute = m_bSelected != xtpNotSelected && (!bMoved || rcActive.PtInRect(ptLast));
            return CXTPTrackingLoop::kRelease;
        }
        if (msg.message != WM_MOUSEMOVE || msg.hwnd != hBar)
            return CXTPTrackingLoop::kDispatch;
        ptLast = CPoint(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
        bMoved = TRUE;
        int bSelected = m_rcControl.PtInRect(ptLast) ? xtpSelectedByMouse : xtpNotSelected;
        if (bSelected != m_bSelected) {
            m_bSelected = bSelected;
            RedrawParent();
        }
        return CXTPTrackingLoop::kNext;
    });

    // The selection set at the start is undone only while the control is still selected and still
    // in this bar. Execute runs only if the bar still owns the control.
    if (m_bSelected != xtpNotSelected && m_pParent == pBar) {
        pBar->SetSelected(-1);
        m_bSelected = xtpNotSelected;
    }
    m_bPressed = 0;
    RedrawParent();
    if (bExecute && m_pParent == pBar)
        Execute();
}

// When this control is already the drag control, a press near its edge starts a width resize; any
// other press starts drag and drop.
void CXTPControl::OnCustomizeMouseDown(CPoint point)
{
    CXTPCommandBar* pBar = m_pParent;
    CXTPCommandBars* pCommandBars = pBar ? pBar->GetCommandBars() : nullptr;
    if (!pCommandBars)
        return;
    if (pCommandBars->GetDragControl() == this && CanResizeInCustomize() && CustomizeStartResize(point))
        return;

    CHoldRef holdControl(this);
    CHoldRef holdBar(pBar);
    pCommandBars->SetDragControl(this);
    // Effects: 0 dropped outside every bar (delete), 2 moved (a copy stands at the new place);
    // 1 copied and 5 cancelled leave it where it is.
    const DWORD dwEffect = pCommandBars->GetDropSource()->DoDragDrop(this, FALSE);
    if (dwEffect != CXTPCustomizeDropSource::kNone && dwEffect != CXTPCustomizeDropSource::kMove) {
        // A cancelled drag makes this the drag control again if it is still in its bar; a copy
        // leaves the drag control to the drop.
        if (dwEffect != CXTPCustomizeDropSource::kCopy && m_pParent == pBar)
            pCommandBars->SetDragControl(this);
        return;
    }
    // Messages ran during the drag: the bar may have let go of the control meanwhile.
    if (m_pParent != pBar || !m_pControls)
        return;
    {
        pBar->SetPopuped(-1);
        pBar->SetSelected(-1);
        if (pCommandBars->GetDragControl() == this)
            pCommandBars->SetDragControl(nullptr);
        CXTPControls* pControls = m_pControls;
        if (pControls) {
            int nCount = pControls->GetCount();
            // Before removal the group mark moves on. In A, B (begins group), C, removing B marks
            // C. Removing A at index 0 clears B's mark, even if A passed its own mark to B first.
            if (m_bBeginGroup && m_nIndex < nCount - 1)
                pControls->GetAt(m_nIndex + 1)->SetBeginGroup(TRUE);
            if (m_nIndex == 0 && nCount > 1)
                pControls->GetAt(1)->SetBeginGroup(FALSE);
            pControls->Remove(this);
        }
        pBar->OnRecalcLayout();
    }
}

namespace {

// The tracker frame of a width resize: four inverted bands of 2 pixels.
void InvertTracker(HDC hDC, const CRect& rc)
{
    ::PatBlt(hDC, rc.left, rc.top, rc.Width(), 2, DSTINVERT);
    ::PatBlt(hDC, rc.left, rc.bottom - 2, rc.Width(), 2, DSTINVERT);
    ::PatBlt(hDC, rc.left, rc.top + 2, 2, rc.Height() - 4, DSTINVERT);
    ::PatBlt(hDC, rc.right - 2, rc.top + 2, 2, rc.Height() - 4, DSTINVERT);
}

}  // namespace

// Resizes only within three pixels of either edge. For a rectangle from 10 to 60, x 12 and x 58
// qualify, while x 57 does not. Returns TRUE whenever a resize was tracked, even if it was not
// accepted.
BOOL CXTPControl::CustomizeStartResize(CPoint point)
{
    CXTPCommandBar* pBar = m_pParent;
    CXTPCommandBars* pCommandBars = pBar ? pBar->GetCommandBars() : nullptr;
    if (!pCommandBars || !pBar->GetSafeHwnd() || !m_rcControl.PtInRect(point))
        return FALSE;
    BOOL bNearLeft = point.x - m_rcControl.left < 3;
    BOOL bNearRight = m_rcControl.right - point.x <= 2;
    if (!bNearLeft && !bNearRight)
        return FALSE;

    CHoldRef holdControl(this);
    // The bar paints its pending updates before the inverted frame goes over the screen, so a
    // later paint cannot overwrite part of the frame and leave traces when it is inverted back.
    pCommandBars->SetDragControl(nullptr);
    pBar->UpdateWindow();

    CRect rcTracker = m_rcControl;
    pBar->ClientToScreen(&rcTracker);
    CRect rcStart = rcTracker;
    ::SetCursor(LoadResizeCursor());
    // Drawing on the desktop lets the frame cross window borders, and the update lock keeps other
    // windows from painting over it while it is shown.
    BOOL bLocked = ::LockWindowUpdate(::GetDesktopWindow());
    HDC hDC = ::GetDCEx(::GetDesktopWindow(), nullptr, bLocked ? 0x403 : 3);
    InvertTracker(hDC, rcTracker);

    CPoint ptScreen = point;
    pBar->ClientToScreen(&ptScreen);
    // Keeps the grab point's distance from the edge so the edge does not jump to the cursor. With
    // the left edge at 100 and the press at 102, the offset is 2, and a cursor at 80 puts the edge
    // at 78.
    int nOffset = bNearLeft ? ptScreen.x - rcTracker.left : ptScreen.x - rcTracker.right;
    int nMinWidth = GetCustomizeMinWidth();
    const BOOL bAccept = CXTPTrackingLoop().Run(pBar->GetSafeHwnd(), [&](const MSG& msg) {
        if (msg.message != WM_MOUSEMOVE)
            return CXTPTrackingLoop::kDefault;
        CPoint pt;
        ::GetCursorPos(&pt);
        CRect rcNew = rcTracker;
        // The moving edge stops nMinWidth from the fixed one. With the right edge at 200 and a
        // minimum of 30, a requested left edge of 190 becomes 170.
        if (bNearLeft)
            rcNew.left = (pt.x - nOffset < rcNew.right - nMinWidth) ? pt.x - nOffset : rcNew.right - nMinWidth;
        else
            rcNew.right = (pt.x - nOffset > rcNew.left + nMinWidth) ? pt.x - nOffset : rcNew.left + nMinWidth;
        // Inverting a rectangle twice restores the screen, so the old frame is erased before the
        // new one is drawn, and only when the frame changes.
        if (rcNew != rcTracker) {
            InvertTracker(hDC, rcTracker);
            rcTracker = rcNew;
            InvertTracker(hDC, rcTracker);
        }
        return CXTPTrackingLoop::kNext;
    }) == CXTPTrackingLoop::kReleased;

    // The last inversion removes the frame before the lock and the device context are released.
    InvertTracker(hDC, rcTracker);
    if (bLocked)
        ::LockWindowUpdate(nullptr);
    ::ReleaseDC(::GetDesktopWindow(), hDC);
    pCommandBars->SetDragControl(this);

    // A resize is applied only when it was accepted and the width actually changed; the bar is
    // repainted either way.
    if (bAccept && rcTracker.Width() != rcStart.Width()) {
        SetWidth(rcTracker.Width());
        pBar->OnRecalcLayout();
    }
    pBar->RedrawNow();
    return TRUE;
}
