// The Insert Files Options dialog.
#include "CInsertInGame.h"

#include "CInsertManager.h"
#include "CSolutionConfig.h"
#include "CXTPPaintManager.h"
#include "ResourceIds.h"

namespace {
// An empty text counts as missing and never reaches GetFileAttributesA. Any existing entry passes,
// whether it is a file or a folder.
bool Exists(const CString& folder)
{
    return !folder.IsEmpty() && ::GetFileAttributesA(folder) != INVALID_FILE_ATTRIBUTES;
}
}  // namespace

CInsertInGame::CInsertInGame(CWnd* pParent)
    : CDialog(IDD, pParent), m_bInsert(g_solutionConfig.InsertInGame),
      m_strVarnok(g_solutionConfig.PathVarnok), m_strVarnok2(g_solutionConfig.PathVarnok2)
{
}

void CInsertInGame::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_INSERT_SWITCH, m_bInsert);
    DDX_Text(pDX, IDC_INSERT_VARNOK, m_strVarnok);
    DDX_Text(pDX, IDC_INSERT_VARNOK2, m_strVarnok2);
}

BOOL CInsertInGame::OnInitDialog()
{
    // Filling the first edit sends its change before the second is filled: taking the controls'
    // values then would empty the second folder.
    CDialog::OnInitDialog();
    m_bFilled = true;
    m_editVarnok.SubclassDlgItem(IDC_INSERT_VARNOK, this);
    m_editVarnok.Initialize(this, BES_XT_CHOOSEDIR);
    m_editVarnok2.SubclassDlgItem(IDC_INSERT_VARNOK2, this);
    m_editVarnok2.Initialize(this, BES_XT_CHOOSEDIR);
    // OK starts in the state that the loaded switch and folders give it.
    UpdateOkButton();
    CXTPPaintManager::SetTheme(4);
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_INSERT_SWITCH));
    // Returning FALSE keeps the focus on the switch, where it was just set, instead of letting the
    // dialog move it to the first control.
    return FALSE;
}

void CInsertInGame::UpdateOkButton()
{
    UpdateData(TRUE);
    // Example: with the switch on, the first folder empty and the second an existing folder, OK is
    // enabled. With the switch off, OK is enabled whatever the folders hold.
    const bool enable = !m_bInsert || Exists(m_strVarnok) || Exists(m_strVarnok2);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), enable);
}

BOOL CInsertInGame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // Only clicks on the switch and text changes in the two edits re-check OK. Every command still
    // goes on to the base class.
    if (m_bFilled && ((id == IDC_INSERT_SWITCH && code == BN_CLICKED) ||
                      ((id == IDC_INSERT_VARNOK || id == IDC_INSERT_VARNOK2) && code == EN_CHANGE)))
        UpdateOkButton();
    return CDialog::OnCommand(wParam, lParam);
}

void CInsertInGame::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Both folders are replaced by CInsertManager's normalised form before the dialog closes. The
    // switch stays as the exchange left it.
    m_strVarnok = CInsertManager::NormaliseGameFolder(m_strVarnok);
    m_strVarnok2 = CInsertManager::NormaliseGameFolder(m_strVarnok2);
    EndDialog(IDOK);
}
