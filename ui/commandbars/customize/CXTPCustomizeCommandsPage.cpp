// The Commands page: filling the categories from menus, the category and command lists, and the
// drag of a command's copy from the list onto the bars.
#include "CXTPCustomizeCommandsPage.h"

#include "CDC.h"
#include "CFrameWnd.h"
#include "CMenu.h"
#include "CXTPBufferDC.h"
#include "CXTPCommandBar.h"
#include "CXTPCommandBars.h"
#include "CXTPControl.h"
#include "CXTPControls.h"
#include "CXTPCustomizeDropSource.h"
#include "CXTPCustomizeSheet.h"
#include "CXTPPaintManager.h"
#include "CXTPResourceManager.h"

namespace {

// A menu text without its mnemonic marks ("&&" stands for one ampersand).
CString StripMnemonics(const CString& strText)
{
    // Each '&' that starts a pair is dropped and the second one is kept; a lone '&' is dropped.
    // For example, "&File" gives "File" and "Save && &Exit" gives "Save & Exit"; a '&' at the very
    // end is dropped too, since the character after it is the terminator.
    CString strResult;
    const char* p = strText;
    for (; *p; p++) {
        if (*p == '&') {
            if (p[1] != '&')
                continue;
            p++;
        }
        strResult += *p;
    }
    return strResult;
}

}  // namespace

// ---- Category record ----

CXTPCustomizeCategory::CXTPCustomizeCategory(const char* lpszName, CXTPCommandBars* pCommandBars)
    : m_strCategory(lpszName)
{
    // The category creates its own controls collection tied to the command bars, and its
    // destructor lets go of it with InternalRelease rather than delete.
    m_pControls = new CXTPControls;
    m_pControls->SetCommandBars(pCommandBars);
}

CXTPCustomizeCategory::~CXTPCustomizeCategory()
{
    m_pControls->InternalRelease();
}

// ---- Command list ----

BEGIN_MESSAGE_MAP(CXTPCustomizeCommandsListBox, CListBox)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CXTPCustomizeCommandsListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // The item data is the control pointer that OnCategoryChanged stores for each entry. An itemID
    // of -1 (an empty list drawing only its focus) draws nothing, and neither does a list with no
    // command bars.
    auto* pControl = reinterpret_cast<CXTPControl*>(lpDrawItemStruct->itemData);
    if (!m_pCommandBars || lpDrawItemStruct->itemID == static_cast<UINT>(-1) || !pControl)
        return;
    // The theme's paint manager draws the control the way it looks as a list entry, selected when
    // the entry's state has ODS_SELECTED.
    m_pCommandBars->GetPaintManager()->DrawListBoxControl(CDC::FromHandle(lpDrawItemStruct->hDC), pControl,
                                                          lpDrawItemStruct->rcItem,
                                                          (lpDrawItemStruct->itemState & ODS_SELECTED) != 0, TRUE,
                                                          m_pCommandBars);
}

void CXTPCustomizeCommandsListBox::MeasureItem(LPMEASUREITEMSTRUCT /*lpMeasureItemStruct*/)
{
    // Fixed height, set by the page.
}

BOOL CXTPCustomizeCommandsListBox::OnEraseBkgnd(CDC* /*pDC*/)
{
    return TRUE;  // the paint fills the background
}

void CXTPCustomizeCommandsListBox::OnPaint()
{
    // Everything is painted into one buffer: the window-colour fill, then the paint manager's pass
    // with no control, then the list's own entries.
    CPaintDC paintDC(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    CXTPBufferDC dc(paintDC.GetSafeHdc(), rcClient);
    dc.FillSolidRect(rcClient, ::GetSysColor(COLOR_WINDOW));
    if (m_pCommandBars)
        m_pCommandBars->GetPaintManager()->DrawListBoxControl(&dc, nullptr, rcClient, FALSE, TRUE, m_pCommandBars);
    // The list draws its entries into the buffer.
    DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
}

void CXTPCustomizeCommandsListBox::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    if (!m_pCommandBars)
        return;
    // Any control left from an earlier drag is cleared before a new one can start.
    m_pCommandBars->SetDragControl(nullptr);
    BOOL bOutside = TRUE;
    const UINT nItem = ItemFromPoint(point, bOutside);
    // ItemFromPoint sets bOutside for a point below the last entry, so a click there starts no
    // drag.
    if (bOutside || static_cast<int>(nItem) >= GetCount())
        return;  // empty space: nothing to drag
    // SetCurSel sends no notification, so LBN_SELCHANGE is posted to the page by hand.
    SetCurSel(static_cast<int>(nItem));
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
    SetFocus();
    // Entries dragged from the list are copy-only: the list keeps its control whatever keys are
    // held. DoDragDrop returns only when the drag has ended.
    if (auto* pControl = reinterpret_cast<CXTPControl*>(GetItemData(static_cast<int>(nItem))))
        m_pCommandBars->GetDropSource()->DoDragDrop(pControl, TRUE);
}

// ---- Page ----

IMPLEMENT_DYNCREATE(CXTPCustomizeCommandsPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CXTPCustomizeCommandsPage, CPropertyPage)
    ON_CONTROL(LBN_SELCHANGE, IDC_CATEGORIES_LIST, OnCategoryChanged)
END_MESSAGE_MAP()

CXTPCustomizeCommandsPage::CXTPCustomizeCommandsPage(CXTPCustomizeSheet* pSheet) : CPropertyPage(IDD), m_pSheet(pSheet)
{
}

CXTPCustomizeCommandsPage::~CXTPCustomizeCommandsPage()
{
    // The page owns its categories; each category's destructor then releases its controls.
    for (CXTPCustomizeCategory* pCategory : m_arrCategories)
        delete pCategory;
}

CXTPCommandBars* CXTPCustomizeCommandsPage::GetCommandBars() const
{
    return m_pSheet ? m_pSheet->GetCommandBars() : nullptr;
}

CXTPCustomizeCategory* CXTPCustomizeCommandsPage::GetCategory(int nIndex) const
{
    // An index out of range, such as -1 from an empty selection, gives null.
    return nIndex >= 0 && nIndex < GetCategoryCount() ? m_arrCategories[static_cast<size_t>(nIndex)] : nullptr;
}

CXTPCustomizeCategory* CXTPCustomizeCommandsPage::FindCategory(const char* lpszName) const
{
    for (CXTPCustomizeCategory* pCategory : m_arrCategories) {
        // CString::Compare is case-sensitive, so "Edit" and "edit" make two categories.
        if (pCategory->m_strCategory.Compare(lpszName) == 0)
            return pCategory;
    }
    return nullptr;
}

CXTPCustomizeCategory* CXTPCustomizeCommandsPage::AddCategory(const char* lpszName, int nIndex)
{
    // A name already present reuses that category, so two menus with a "File" submenu merge their
    // commands into one "File" category.
    if (CXTPCustomizeCategory* pCategory = FindCategory(lpszName))
        return pCategory;
    return InsertNewCategory(lpszName, nIndex);
}

CXTPCustomizeCategory* CXTPCustomizeCommandsPage::InsertNewCategory(const char* lpszName, int nIndex)
{
    auto* pCategory = new CXTPCustomizeCategory(lpszName, GetCommandBars());
    // A negative index, or one past the end, appends. With 3 categories, an nIndex of 5 appends at
    // position 3, while an nIndex of 1 inserts before the second.
    if (nIndex < 0 || nIndex >= GetCategoryCount())
        m_arrCategories.push_back(pCategory);
    else
        m_arrCategories.insert(m_arrCategories.begin() + nIndex, pCategory);
    return pCategory;
}

CXTPCustomizeCategory* CXTPCustomizeCommandsPage::InsertNamedCategory(UINT nIDName, int nIndex)
{
    CString strName;
    XTPResourceManager()->LoadString(&strName, nIDName);
    // Named categories skip the name check of AddCategory, so two calls with the same name make
    // two categories.
    return InsertNewCategory(strName, nIndex);
}

void CXTPCustomizeCommandsPage::AddSubmenuCommands(CXTPCustomizeCategory* pCategory, CMenu* pSubMenu,
                                                   BOOL bListSubItems)
{
    CXTPControls* pControls = pCategory->m_pControls;
    const int nCount = pSubMenu->GetMenuItemCount();
    for (int i = 0; i < nCount; i++) {
        // Items for which AddMenuItem returns null are skipped.
        CXTPControl* pControl = pControls->AddMenuItem(pSubMenu, i);
        if (!pControl || !bListSubItems)
            continue;
        const XTPControlType type = pControl->GetType();
        CXTPCommandBar* pPopup = pControl->GetCommandBar();
        // Only one level is flattened. The popup stays as its own entry and its bar's controls are
        // appended after it, but a submenu inside that bar appears only as its popup entry.
        if (pPopup && (type == xtpControlPopup || type == xtpControlButtonPopup || type == xtpControlSplitButtonPopup)) {
            // Nested submenus show flattened: their commands follow the popup.
            for (int j = 0; j < pPopup->GetControlCount(); j++)
                pControls->AddClone(pPopup->GetControl(j), -1, TRUE);
        }
    }
}

BOOL CXTPCustomizeCommandsPage::InsertCategories(UINT nIDResource, BOOL bListSubItems)
{
    CMenu menu;
    // If the menu cannot be loaded, nothing is added and the result is FALSE.
    if (!XTPResourceManager()->LoadMenu(&menu, nIDResource))
        return FALSE;
    const int nCount = menu.GetMenuItemCount();
    for (int i = 0; i < nCount; i++) {
        CString strText;
        menu.GetMenuString(static_cast<UINT>(i), strText, MF_BYPOSITION);
        CMenu* pSubMenu = menu.GetSubMenu(i);
        // Only top-level items that have both text and a submenu become categories; plain commands
        // at the top level are ignored.
        if (strText.IsEmpty() || !pSubMenu)
            continue;
        // "&Edit" becomes the category "Edit".
        AddSubmenuCommands(AddCategory(StripMnemonics(strText)), pSubMenu, bListSubItems);
    }
    return TRUE;
}

BOOL CXTPCustomizeCommandsPage::InsertAllCommandsCategory(UINT nIDName, int nIndex)
{
    // Only the categories there are now: the new one is not among them.
    const std::vector<CXTPCustomizeCategory*> arrBefore = m_arrCategories;
    CXTPCustomizeCategory* pAll = InsertNamedCategory(nIDName, nIndex);
    // Clones follow the category order, with no check for duplicates, so a command found in two
    // categories appears twice here.
    for (CXTPCustomizeCategory* pCategory : arrBefore) {
        for (int i = 0; i < pCategory->m_pControls->GetCount(); i++)
            pAll->m_pControls->AddClone(pCategory->m_pControls->GetAt(i), -1, TRUE);
    }
    return TRUE;
}

BOOL CXTPCustomizeCommandsPage::InsertBuiltInMenus(UINT nIDResource, UINT nIDName, int nIndex)
{
    CMenu menu;
    if (!XTPResourceManager()->LoadMenu(&menu, nIDResource))
        return FALSE;
    CXTPCustomizeCategory* pCategory = InsertNamedCategory(nIDName, nIndex);
    const int nCount = menu.GetMenuItemCount();
    // Every top-level item is added, submenus included, into one new category.
    for (int i = 0; i < nCount; i++)
        pCategory->m_pControls->AddMenuItem(&menu, i);
    return TRUE;
}

BOOL CXTPCustomizeCommandsPage::InsertNewMenuCategory(UINT nIDName, int nIndex)
{
    CXTPCustomizeCategory* pCategory = InsertNamedCategory(nIDName, nIndex);
    // The category holds a single popup control whose caption is the category's own name.
    CXTPControl* pPopup = pCategory->m_pControls->Add(xtpControlPopup, 0);
    if (!pPopup)
        return FALSE;
    pPopup->SetCaption(pCategory->m_strCategory);
    return TRUE;
}

BOOL CXTPCustomizeCommandsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    CXTPCommandBars* pCommandBars = GetCommandBars();
    m_lstCategories.SubclassDlgItem(IDC_CATEGORIES_LIST, this);
    m_lstCommands.SubclassDlgItem(IDC_COMMANDS_LIST, this);
    m_lstCommands.SetCommandBars(pCommandBars);

    // The categories must be inserted before the dialog opens, because they are listed only here.
    // Each entry's data is its index in m_arrCategories, not its list position, so the lookup
    // still holds if the list sorts its strings.
    for (int i = 0; i < GetCategoryCount(); i++) {
        const int nItem = m_lstCategories.AddString(m_arrCategories[static_cast<size_t>(i)]->m_strCategory);
        m_lstCategories.SetItemData(nItem, static_cast<DWORD_PTR>(i));
    }
    if (GetCategoryCount() > 0)
        m_lstCategories.SetCurSel(0);

    if (pCommandBars) {
        // The entries are as high as the theme draws them.
        const CSize szItem = pCommandBars->GetPaintManager()->DrawListBoxControl(nullptr, nullptr, CRect(0, 0, 0, 0),
                                                                                 FALSE, FALSE, pCommandBars);
        if (szItem.cy > 0)
            m_lstCommands.SetItemHeight(0, static_cast<UINT>(szItem.cy));
        CWnd* pSite = pCommandBars->GetSite();
        // The command list follows a right-to-left layout of the site window.
        if (pSite && pSite->GetSafeHwnd() && (pSite->GetExStyle() & WS_EX_LAYOUTRTL))
            m_lstCommands.ModifyStyleEx(0, WS_EX_LAYOUTRTL);
    }
    OnCategoryChanged();
    return FALSE;
}

void CXTPCustomizeCommandsPage::OnCategoryChanged()
{
    // The handler does nothing until the lists are subclassed in OnInitDialog.
    if (!m_lstCommands.GetSafeHwnd())
        return;
    // A shown list would redraw its scroll bar for every entry added.
    m_lstCommands.SendMessage(WM_SETREDRAW, FALSE);
    m_lstCommands.ResetContent();
    const int nSelected = m_lstCategories.GetCurSel();
    CXTPCustomizeCategory* pCategory =
        nSelected >= 0 ? GetCategory(static_cast<int>(m_lstCategories.GetItemData(nSelected))) : nullptr;
    if (pCategory) {
        CXTPControls* pControls = pCategory->m_pControls;
        const int nCount = pControls->GetCount();
        // LB_INITSTORAGE reserves room for nCount entries before the loop adds them.
        m_lstCommands.SendMessage(LB_INITSTORAGE, static_cast<WPARAM>(nCount), 0);
        // A list without strings keeps what it is given as the entry's data; one from a template
        // that gives it strings would read the control as text.
        const BOOL bStrings = (m_lstCommands.GetStyle() & LBS_HASSTRINGS) != 0;
        for (int i = 0; i < nCount; i++) {
            const auto nData = reinterpret_cast<LPARAM>(pControls->GetAt(i));
            if (!bStrings)
                m_lstCommands.SendMessage(LB_ADDSTRING, 0, nData);
            else
                m_lstCommands.SetItemData(m_lstCommands.AddString(""), static_cast<DWORD_PTR>(nData));
        }
    }
    m_lstCommands.SendMessage(WM_SETREDRAW, TRUE);
    // Turning redraw back on does not repaint by itself, so the list is invalidated.
    m_lstCommands.Invalidate();
}
