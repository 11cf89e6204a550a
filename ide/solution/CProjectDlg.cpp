// The new-project dialog: its choices, the rule that enables OK and the refusal of a name taken.
#include "CProjectDlg.h"

#include "CSolutionConfig.h"
#include "CWinApp.h"
#include "CXTPPaintManager.h"
#include "LoadText.h"
#include "NewProjectFiles.h"
#include "ResourceIds.h"

namespace {

// Indexed by kind, so the order must stay kindEmpty, kindFromSrc, kindFromDat; ChooseKind checks
// kRadios[kind].
const int kRadios[] = {IDC_EMPTY, IDC_FROM_SRC, IDC_FROM_DAT};

// An empty path counts as absent without asking the file system; true only for something that
// exists and is not a directory.
bool IsFile(const CString& path)
{
    const DWORD attributes = path.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const CString& path)
{
    const DWORD attributes = path.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The name becomes a folder name: nothing that would make it a path or a pattern.
bool IsFolderName(const CString& name)
{
    // The trim serves only the emptiness and dot checks; the forbidden characters are searched in
    // the name as typed, and " .. " trims to ".." and is refused.
    CString trimmed(name);
    trimmed.Trim();
    return !trimmed.IsEmpty() && name.FindOneOf("\\/:*?\"<>|") < 0 && trimmed != "." && trimmed != "..";
}

// Adds one backslash unless the folder is empty or already ends in one: "C:\Root" gives
// "C:\Root\", while "" stays "" and a path built on it starts at "Sol".
CString WithBackslash(CString folder)
{
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '\\')
        folder += '\\';
    return folder;
}

}  // namespace

// The order is the order of the type combo box, whose selected index is m_nType.
const char* const CProjectDlg::kTypes[8] = {"Varnok", "Fight", "Camera", "Menu",
                                            "Music", "ParticleFX", "SFX", "VisualFX"};

// An empty solutionName means a new solution, proposed under the configured name; a given one
// fixes the name and sets m_bAdding.
CProjectDlg::CProjectDlg(const CString& solutionName, CWnd* pParent)
    : CDialog(IDD, pParent),
      m_strSolutionName(solutionName.IsEmpty() ? g_solutionConfig.SolutionName : solutionName),
      m_strLocation(g_solutionConfig.ProjectsRoot), m_nPlatform(g_solutionConfig.Platform),
      m_strSrcPath(LoadText(IDS_CHOICE_SRC_FILE)), m_strDatPath(LoadText(IDS_CHOICE_DAT_FILE)),
      m_bAdding(!solutionName.IsEmpty())
{
}

void CProjectDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_SOLUTION_NAME, m_strSolutionName);
    DDX_Text(pDX, IDC_LOCATION, m_strLocation);
    DDX_CBIndex(pDX, IDC_PLATFORM, m_nPlatform);
    DDX_CBIndex(pDX, IDC_TYPE, m_nType);
    DDX_Text(pDX, IDC_SRC_PATH, m_strSrcPath);
    DDX_Text(pDX, IDC_DAT_PATH, m_strDatPath);
}

// The combo boxes are filled before CDialog::OnInitDialog, whose data exchange then selects
// m_nPlatform and m_nType among items already there.
BOOL CProjectDlg::OnInitDialog()
{
    const HWND platforms = ::GetDlgItem(m_hWnd, IDC_PLATFORM);
    for (UINT id : {static_cast<UINT>(IDS_PLATFORM_FIRST), static_cast<UINT>(IDS_PLATFORM_SECOND)})
        ::SendMessageA(platforms, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(LoadText(id))));
    const HWND types = ::GetDlgItem(m_hWnd, IDC_TYPE);
    for (const char* type : kTypes)
        ::SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type));
    CDialog::OnInitDialog();
    // Set only after the base call, so the change notices sent while the edits receive their first
    // texts are ignored by OnCommand.
    m_bInitialised = true;

    m_editLocation.SubclassDlgItem(IDC_LOCATION, this);
    m_editLocation.Initialize(this, BES_XT_CHOOSEDIR);
    m_editSrc.SubclassDlgItem(IDC_SRC_PATH, this);
    m_editSrc.Initialize(this, BES_XT_CHOOSEFILE);
    m_editSrc.SetFileFilter(LoadText(IDS_FILTER_SRC_FILE));
    m_editDat.SubclassDlgItem(IDC_DAT_PATH, this);
    m_editDat.Initialize(this, BES_XT_CHOOSEFILE);
    m_editDat.SetFileFilter(LoadText(IDS_FILTER_DAT_FILE));
    // When adding, the solution's name and location are the given solution's and cannot be edited.
    if (m_bAdding) {
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_SOLUTION_NAME), FALSE);
        m_editLocation.EnableWindow(FALSE);
    }
    ChooseKind(kindFromSrc);
    CXTPPaintManager::SetTheme(4);
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_SOLUTION_NAME));
    // FALSE because the focus has just been set by hand.
    return FALSE;
}

void CProjectDlg::ChooseKind(int kind)
{
    m_nChoice = kind;
    ::CheckRadioButton(m_hWnd, IDC_EMPTY, IDC_FROM_DAT, kRadios[kind]);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_TYPE), kind == kindEmpty);
    m_editSrc.EnableWindow(kind == kindFromSrc);
    m_editDat.EnableWindow(kind == kindFromDat);
    // Validate reads the members, not the controls, so the controls are read back first.
    UpdateData(TRUE);
    Validate();
}

void CProjectDlg::Validate()
{
    // For kindEmpty only the name and the location count; the two file paths are then not checked.
    bool ok = IsFolderName(m_strSolutionName) && IsFolder(m_strLocation);
    if (m_nChoice == kindFromSrc)
        ok = ok && IsFile(m_strSrcPath);
    else if (m_nChoice == kindFromDat)
        ok = ok && IsFile(m_strDatPath);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), ok);
}

BOOL CProjectDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && (id == IDC_EMPTY || id == IDC_FROM_SRC || id == IDC_FROM_DAT)) {
        // Maps the clicked radio button's identifier to its kind.
        ChooseKind(id == IDC_EMPTY ? kindEmpty : id == IDC_FROM_SRC ? kindFromSrc : kindFromDat);
        return TRUE;
    }
    // Filling the texts at the start changes them too: the members are not read back then.
    if (code == EN_CHANGE && m_bInitialised &&
        (id == IDC_SOLUTION_NAME || id == IDC_LOCATION || id == IDC_SRC_PATH || id == IDC_DAT_PATH)) {
        UpdateData(TRUE);
        Validate();
    }
    // Change notices also reach the base class after validation; only radio clicks are consumed
    // here.
    return CDialog::OnCommand(wParam, lParam);
}

CString CProjectDlg::ProjectNameOfChoice() const
{
    switch (m_nChoice) {
    case kindEmpty:
        // An index outside the table, such as -1 when nothing is selected, falls back to the first
        // type.
        return kTypes[m_nType >= 0 && m_nType < 8 ? m_nType : 0];
    case kindFromSrc:
        return FileTitleOf(m_strSrcPath);
    default:
        return FileTitleOf(m_strDatPath);
    }
}

bool CProjectDlg::ProjectExists(const CString& location, const CString& solution, const CString& project)
{
    // Location "C:\Root", solution "Mod", project "Fight" gives "C:\Root\SolMod\PrjFight".
    return IsFolder(WithBackslash(location) + "Sol" + solution + "\\Prj" + project);
}

bool CProjectDlg::SolutionExists(const CString& location, const CString& solution)
{
    // Location "C:\Root" and solution "Mod" give "C:\Root\SolMod\Mod.tvs".
    return IsFile(WithBackslash(location) + "Sol" + solution + "\\" + solution + ".tvs");
}

bool CProjectDlg::IsOpenSolution(const CString& location, const CString& solution)
{
    CString open;
    GetSolutionFolder(open);
    // A solution counts as open only while the configuration holds projects; the folders are
    // compared without regard to case, both ending in a backslash.
    return g_solutionConfig.Projects.GetSize() > 0 &&
           (WithBackslash(FullPathOf(location)) + "Sol" + solution + "\\").CompareNoCase(open) == 0;
}

void CProjectDlg::OnOK()
{
    // A failed data exchange keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    // OK is enabled by the texts' change notices; a typed path may have gone since.
    Validate();
    if (!::IsWindowEnabled(::GetDlgItem(m_hWnd, IDOK)))
        return;
    // Trimmed only now, after validation, so the folder paths checked and the name handed back
    // carry no surrounding spaces.
    m_strSolutionName.Trim();
    const CString project = ProjectNameOfChoice();
    if (ProjectExists(m_strLocation, m_strSolutionName, project)) {
        CString message;
        message.Format(LoadText(IDS_PROJECT_EXISTS), static_cast<const char*>(project));
        AfxMessageBox(message, MB_ICONEXCLAMATION);
        return;
    }
    // A new solution over a closed one's file would write that file anew with this project alone,
    // and its other projects would drop out of it; the open solution takes the project in.
    if (!m_bAdding && SolutionExists(m_strLocation, m_strSolutionName) &&
        !IsOpenSolution(m_strLocation, m_strSolutionName)) {
        CString message;
        message.Format(LoadText(IDS_SOLUTION_EXISTS), static_cast<const char*>(m_strSolutionName));
        AfxMessageBox(message, MB_ICONEXCLAMATION);
        return;
    }
    // The results are set only once every check has passed; a refused OK leaves m_nKind at
    // kindEmpty.
    m_strProjectName = project;
    m_nKind = m_nChoice;
    EndDialog(IDOK);
}
