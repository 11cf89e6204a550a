// The Build Options dialog.
#include "CBuildOptions.h"

#include <commctrl.h>

#include <string>

#include "CSolutionConfig.h"
#include "ResourceIds.h"

// Each check box starts from the shared solution settings. The message level is held by no member:
// it lives in the slider, and OnInitDialog sets the slider from the same settings.
CBuildOptions::CBuildOptions(CWnd* pParent)
    : CDialog(IDD, pParent), m_nInsertSpace(g_solutionConfig.InsertSpace),
      m_nWarningReturnValue(g_solutionConfig.WarningReturnValue),
      m_nWarningUpperCase(g_solutionConfig.WarningUpperCase),
      m_nCorrectUpperCase(g_solutionConfig.CorrectUpperCase)
{
}

void CBuildOptions::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_INSERT_SPACES, m_nInsertSpace);
    DDX_Check(pDX, IDC_NO_RETURN_WARNING, m_nWarningReturnValue);
    DDX_Check(pDX, IDC_NO_UPPERCASE_WARNING, m_nWarningUpperCase);
    DDX_Check(pDX, IDC_AUTOCORRECT_UPPERCASE, m_nCorrectUpperCase);
}

BOOL CBuildOptions::OnInitDialog()
{
    // After the base call, the slider gets its range of 0 to 10 and its position from the
    // settings. The label and the upper-case box are then set from those values.
    CDialog::OnInitDialog();
    ::SendDlgItemMessageA(m_hWnd, IDC_MESSAGE_LEVEL, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    ::SendDlgItemMessageA(m_hWnd, IDC_MESSAGE_LEVEL, TBM_SETPOS, TRUE, g_solutionConfig.LevelMessage);
    ShowLevel();
    UpdateUpperCaseWarning();
    return TRUE;
}

// Reads the level back from the slider control each time, so it gives a value only while the
// dialog's window exists.
int CBuildOptions::GetLevel() const
{
    return static_cast<int>(::SendDlgItemMessageA(m_hWnd, IDC_MESSAGE_LEVEL, TBM_GETPOS, 0, 0));
}

void CBuildOptions::ShowLevel()
{
    ::SetDlgItemTextA(m_hWnd, IDC_MESSAGE_LEVEL_VALUE, std::to_string(GetLevel()).c_str());
}

// The no-upper-case-warning box is disabled while auto-correct is set. This reads the member, not
// the control, so OnCommand pulls the controls' values in first.
void CBuildOptions::UpdateUpperCaseWarning()
{
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_NO_UPPERCASE_WARNING), !m_nCorrectUpperCase);
}

BOOL CBuildOptions::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_AUTOCORRECT_UPPERCASE && HIWORD(wParam) == BN_CLICKED) {
        // Brings the auto-correct box's new state into m_nCorrectUpperCase before the warning box
        // is enabled or disabled from it.
        UpdateData(TRUE);
        UpdateUpperCaseWarning();
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CBuildOptions::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Every custom-draw notice from the slider refreshes the number beside it, so the label tracks
    // the position each time the slider repaints.
    if (header && header->idFrom == IDC_MESSAGE_LEVEL && header->code == static_cast<UINT>(NM_CUSTOMDRAW))
        ShowLevel();
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CBuildOptions::OnOK()
{
    // A failed exchange leaves the dialog open and the settings unchanged.
    if (!UpdateData(TRUE))
        return;
    const int level = GetLevel();
    CSolutionConfig& config = g_solutionConfig;
    // The solution file keeps them: unmarked, a close without other changes would drop them.
    if (level != config.LevelMessage || m_nInsertSpace != config.InsertSpace ||
        m_nWarningReturnValue != config.WarningReturnValue || m_nWarningUpperCase != config.WarningUpperCase ||
        m_nCorrectUpperCase != config.CorrectUpperCase)
        config.SolutionModified = 1;
    // These stores come after the comparison, because the comparison needs the old values.
    // Example: only the level moved from 3 to 5, so the solution is marked modified and all five
    // values are written.
    config.LevelMessage = level;
    config.InsertSpace = m_nInsertSpace;
    config.WarningReturnValue = m_nWarningReturnValue;
    config.WarningUpperCase = m_nWarningUpperCase;
    config.CorrectUpperCase = m_nCorrectUpperCase;
    EndDialog(IDOK);
}
