// The model tools' dialogs and the working-folder layout they leave behind on OK.
#include "CModelToolDialogs.h"

#include <algorithm>
#include <cerrno>

#include "CFile.h"
#include "CSolutionConfig.h"
#include "CWinApp.h"
#include "CXTPPaintManager.h"
#include "JobGlobals.h"
#include "LoadText.h"
#include "ResourceIds.h"
#include "SystemErrno.h"
#include "zFileSystem.h"

namespace {
// An empty path counts as missing, so an empty edit box never enables OK.
bool Exists(const CString& path)
{
    return !path.IsEmpty() && ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// One spelling for every way of writing a place: forward slashes, "." and "..", short names
// and links all lead to the same files, and the converter would read and replace its own model.
CString PlaceOf(const CString& path)
{
    char full[MAX_PATH * 4] = {};
    const DWORD length = ::GetFullPathNameA(path, sizeof full, full, nullptr);
    // GetFullPathNameA answers zero on failure, or the length it would need when the buffer is too
    // small; in both cases full was not filled and the path goes on as typed.
    return CFile::FinalPathOf(length > 0 && length < sizeof full ? full : static_cast<const char*>(path));
}

}  // namespace

// The game and the working folder start from the solution's settings; the model field starts
// empty.
CModelToolDialog::CModelToolDialog(UINT nIDTemplate, int kind, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_nGame(g_solutionConfig.Platform), m_strFolder(g_solutionConfig.ProjectsRoot),
      m_nKind(kind)
{
}

void CModelToolDialog::DoDataExchange(CDataExchange* pDX)
{
    // The game is stored as the combo's selection index, and the code compares that index with
    // zPLATFORM_SECOND_GAME, so the list must keep the games in that order.
    DDX_CBIndex(pDX, IDC_MODEL_GAME, m_nGame);
    DDX_Text(pDX, IDC_MODEL_FOLDER, m_strFolder);
    DDX_Text(pDX, IDC_MODEL_FILE, m_strModel);
}

BOOL CModelToolDialog::OnInitDialog()
{
    const HWND combo = ::GetDlgItem(m_hWnd, IDC_MODEL_GAME);
    // The texts are added before CDialog::OnInitDialog, whose data exchange selects m_nGame's
    // index and needs a filled list.
    for (UINT id : {static_cast<UINT>(IDS_PLATFORM_FIRST), static_cast<UINT>(IDS_PLATFORM_SECOND)})
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(LoadText(id))));
    CDialog::OnInitDialog();
    m_editModel.SubclassDlgItem(IDC_MODEL_FILE, this);
    m_editModel.Initialize(this, BES_XT_CHOOSEFILE);
    // UpdateFilter reads the controls back first, so the filter follows the game the combo shows.
    UpdateFilter();
    // The title is the command's text up to its first line feed.
    CString title = LoadText(TitleId());
    if (title.Find('\n') >= 0)
        title = title.Left(title.Find('\n'));
    ::SetWindowTextA(m_hWnd, title);
    m_editFolder.SubclassDlgItem(IDC_MODEL_FOLDER, this);
    m_editFolder.Initialize(this, BES_XT_CHOOSEDIR);
    UpdateOkButton();
    CXTPPaintManager::SetTheme(4);
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_MODEL_FILE));
    // FALSE because the focus was set by hand to the model field; TRUE would let the dialog move
    // it to its first control.
    return FALSE;
}

void CModelToolDialog::UpdateFilter()
{
    // FilterId depends on m_nGame, so the combo's choice is read in before the filter is picked.
    UpdateData(TRUE);
    m_editModel.SetFileFilter(LoadText(FilterId()));
}

void CModelToolDialog::UpdateOkButton()
{
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), Exists(m_strModel) && Exists(m_strFolder));
}

BOOL CModelToolDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // Each edit of either path reads the fields again and rechecks that both exist, so OK follows
    // the typing.
    if ((id == IDC_MODEL_FILE || id == IDC_MODEL_FOLDER) && code == EN_CHANGE) {
        UpdateData(TRUE);
        UpdateOkButton();
    } else if (id == IDC_MODEL_GAME && code == CBN_SELCHANGE) {
        UpdateFilter();
    }
    return CDialog::OnCommand(wParam, lParam);
}

CString CModelToolDialog::AnimsFolder(CString folder)
{
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '\\')
        folder += '\\';
    // Folder names carry no letter case: the game's own is "ANIMS", its compiled one "_COMPILED".
    CString upper = folder;
    upper.MakeUpper();
    const int compiled = upper.Find("_COMPILED\\");
    if (compiled >= 0)
        folder = folder.Left(compiled);
    // E.g. "D:\Mod\Anims\_compiled" gets a backslash, is cut to "D:\Mod\Anims\" and stays;
    // "D:\Mod" becomes "D:\Mod\Anims\".
    if (folder.GetLength() < 6 || folder.Right(6).CompareNoCase("Anims\\") != 0)
        folder += "Anims\\";
    return folder;
}

CString CModelToolDialog::DecompileSubfolder(int kind, const CString& modelFile)
{
    // Static models share one output folder; every other kind gets a folder of its own.
    if (kind == zMODEL_STATIC)
        return "asc_static\\";
    // E.g. "C:\m\Hero.MDS" gives "Hero", then "asc_hero\".
    CString name = modelFile.Mid(modelFile.ReverseFind('\\') + 1);
    if (name.ReverseFind('.') >= 0)
        name = name.Left(name.ReverseFind('.'));
    name.MakeLower();
    return "asc_" + name + "\\";
}

bool CModelToolDialog::IsInFolder(const CString& path, CString folder)
{
    if (folder.IsEmpty() || path.IsEmpty())
        return false;
    folder = PlaceOf(folder);
    // The closing backslash keeps the comparison at a folder boundary: "D:\Anims\" does not hold
    // "D:\AnimsOld\x".
    if (folder[folder.GetLength() - 1] != '\\')
        folder += '\\';
    const auto inside = [&folder](const CString& place) {
        return place.GetLength() >= folder.GetLength() && place.Left(folder.GetLength()).CompareNoCase(folder) == 0;
    };
    // A model that is a link is inside both where it stands and where it leads: the output
    // replaces the file it points to.
    if (inside(PlaceOf(path)))
        return true;
    // Only the folder the model stands in is resolved, so the name stays the link's own and not
    // its target's.
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    if (slash < 0)
        return false;
    CString standing = PlaceOf(path.Left(slash + 1));
    if (standing.IsEmpty() || standing[standing.GetLength() - 1] != '\\')
        standing += '\\';
    return inside(standing + path.Mid(slash + 1));
}

// Only dynamic models differ by game; any kind but static and dynamic gets the MMB filter.
UINT CModelToolDialog::CompiledModelFilterId() const
{
    if (m_nKind == zMODEL_STATIC)
        return IDS_FILTER_MDL;
    if (m_nKind == zMODEL_DYNAMIC)
        return m_nGame == zPLATFORM_SECOND_GAME ? IDS_FILTER_MSB : IDS_FILTER_MDS;
    return IDS_FILTER_MMB;
}

void CModelToolDialog::OnOK()
{
    // RefuseOk runs before UpdateData, so an override that reads the fields must call UpdateData
    // itself, as the converter's does.
    if (RefuseOk())
        return;
    if (!UpdateData(TRUE))
        return;
    m_strFolder = AnimsFolder(m_strFolder);
    // A job into a folder that could not be made would only say that its first file's path is
    // not there; why the folder is missing is said here, and nothing starts.
    if (!MakeFolder(m_strFolder) || !MakeOutputFolders()) {
        CString text;
        // The folder and the system error noted by the MakeFolder call that failed fill the
        // message; the system error is turned into an errno for the text.
        text.Format(LoadText(IDS_MODEL_FOLDER_NOT_MADE), static_cast<const char*>(m_strFolderNotMade),
                    FileErrorMessage(ErrnoOfSystemError(m_dwFolderError)).c_str());
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}

bool CModelToolDialog::MakeFolder(const CString& folder)
{
    // CreateDirectoryA also fails when the folder is already there, so the attributes decide: an
    // existing directory is success.
    if (::CreateDirectoryA(folder, nullptr))
        return true;
    // Taken before GetFileAttributesA, which can overwrite the last error.
    const DWORD error = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesA(folder);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return true;
    m_strFolderNotMade = folder;
    m_dwFolderError = error;
    return false;
}

CCompileModels::CCompileModels(int kind, CWnd* pParent)
    : CModelToolDialog(IDD, kind, pParent), m_bPartial(g_solutionConfig.PartialCompile)
{
}

void CCompileModels::DoDataExchange(CDataExchange* pDX)
{
    CModelToolDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_MODEL_PARTIAL, m_bPartial);
}

BOOL CCompileModels::OnInitDialog()
{
    // The base sets up the fields first; the partial box is then hidden for every kind but
    // dynamic, though its value is still exchanged.
    const BOOL result = CModelToolDialog::OnInitDialog();
    // Only dynamic models are compiled in parts.
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_MODEL_PARTIAL), m_nKind == zMODEL_DYNAMIC ? SW_SHOW : SW_HIDE);
    return result;
}

UINT CCompileModels::TitleId() const
{
    return IDS_CMD_COMPILE_STATIC + m_nKind;
}

UINT CCompileModels::FilterId() const
{
    if (m_nKind == zMODEL_STATIC)
        return IDS_FILTER_ASC;
    return m_nKind == zMODEL_DYNAMIC ? IDS_FILTER_MDS : IDS_FILTER_MMS;
}

bool CCompileModels::MakeOutputFolders()
{
    // The compiler writes into "_compiled\" below the Anims folder.
    return MakeFolder(m_strFolder + "_compiled\\");
}

CConvertModels::CConvertModels(int kind, CWnd* pParent) : CModelToolDialog(IDD, kind, pParent)
{
}

UINT CConvertModels::TitleId() const
{
    return IDS_CMD_CONVERT_STATIC + m_nKind;
}

UINT CConvertModels::FilterId() const
{
    return CompiledModelFilterId();
}

bool CConvertModels::MakeOutputFolders()
{
    return MakeFolder(m_strFolder + "_compiled\\");
}

bool CConvertModels::RefuseOk()
{
    UpdateData(TRUE);
    // A model inside the working folder, however spelt or linked, would be read and replaced by
    // the output, so OK is refused.
    if (!IsInFolder(m_strModel, m_strFolder))
        return false;
    AfxMessageBox(LoadText(IDS_CONVERT_INTO_ITSELF), MB_ICONEXCLAMATION);
    return true;
}

CDecompileModels::CDecompileModels(int kind, CWnd* pParent) : CModelToolDialog(IDD, kind, pParent)
{
}

UINT CDecompileModels::TitleId() const
{
    return IDS_CMD_DECOMPILE_STATIC + m_nKind;
}

UINT CDecompileModels::FilterId() const
{
    return CompiledModelFilterId();
}

bool CDecompileModels::MakeOutputFolders()
{
    // m_strFolder itself grows, so after OK it names the output folder, e.g.
    // "...\Anims\asc_hero\".
    m_strFolder += DecompileSubfolder(m_nKind, m_strModel);
    return MakeFolder(m_strFolder);
}
