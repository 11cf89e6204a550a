// The system's open and save dialogs: filter conversion, the hook that attaches the dialog, the chosen path.
#include "CFileDialog.h"

#include <dlgs.h>

#include <cstring>
#include <vector>

#include "AfxResource.h"
#include "CException.h"
#include "CWinApp.h"

// Wraps the system's open and save dialogs. The constructor keeps the flags, the initial name, the
// default extension and the filter, turning the filter's bars into zero bytes. DoModal points
// m_ofn at the object's buffers and strings, adds the explorer style and the shared hook, and runs
// the system call. While the dialog is up, OnOK refuses a single typed name whose full path
// reaches MAX_PATH. Afterwards the accessors split m_szFileName into name, extension and title.
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
                         const char* lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog)
{
    m_pParentWnd = pParentWnd;
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.Flags = dwFlags;
    if (lpszFileName) {
        // Copying at most size-1 bytes leaves the zero-initialised last byte alone, so a truncated
        // name stays terminated.
        std::strncpy(m_szFileName, lpszFileName, sizeof(m_szFileName) - 1);
    }
    if (lpszDefExt) {
        m_strDefExt = lpszDefExt;
    }
    if (lpszFilter) {
        // The system wants the parts separated by zero bytes and ended by two.
        m_strFilter = lpszFilter;
        m_strFilter += '|';
        // "Text|*.txt|" becomes "Text|*.txt||", then "Text\0*.txt\0\0", ending in the two zero
        // bytes.
        m_strFilter.Replace('|', '\0');
    }
}

INT_PTR CFileDialog::DoModal()
{
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.hwndOwner = DialogOwner();
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof(m_szFileName);
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof(m_szFileTitle);
    m_ofn.lpstrFilter = m_strFilter.IsEmpty() ? nullptr : static_cast<const char*>(m_strFilter);
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : static_cast<const char*>(m_strDefExt);
    // The hook is set on every call, whatever flags the caller passed; OnOK relies on the explorer
    // style for cmb13 and CDM_GETFOLDERPATH.
    m_ofn.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK;
    m_ofn.lpfnHook = &CCommonDialog::CommonDialogHook;
    // With OFN_ENABLETEMPLATEHANDLE the caller's hInstance is kept as given.
    if ((m_ofn.Flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) == 0)
        m_ofn.hInstance = nullptr;
    else if ((m_ofn.Flags & OFN_ENABLETEMPLATE) && !m_ofn.hInstance)
        m_ofn.hInstance = AfxGetResourceHandle();

    return RunSystemDialog([this] { return m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn); });
}

namespace {

CString WindowText(HWND window)
{
    std::vector<char> text(static_cast<size_t>(::GetWindowTextLengthA(window)) + 1);
    ::GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    return CString(text.data());
}

// The path a typed name stands for: as typed when it names its drive or share, else below the
// folder the dialog shows (a name starting with a backslash: below its drive).
CString TypedPath(HWND dialog, const CString& typed)
{
    // "C:\a.txt" and "\\server\share\a.txt" name their drive or share and are returned unchanged.
    if ((typed.GetLength() >= 2 && typed[1] == ':') || typed.Left(2) == "\\\\")
        return typed;
    std::vector<char> folder(MAX_PATH * 4);
    const LRESULT length =
        ::SendMessageA(dialog, CDM_GETFOLDERPATH, static_cast<WPARAM>(folder.size()), reinterpret_cast<LPARAM>(folder.data()));
    // A result of zero or less, or one larger than the buffer, leaves the base empty.
    CString base = length > 0 && static_cast<size_t>(length) <= folder.size() ? CString(folder.data()) : CString();
    if (!typed.IsEmpty() && typed[0] == '\\')
        return base.Left(2) + typed;
    if (!base.IsEmpty() && base.Right(1) != "\\")
        base += "\\";
    return base + typed;
}

}  // namespace

void CFileDialog::OnOK()
{
    HWND name = ::GetDlgItem(m_hWnd, cmb13);
    if (!name)
        name = ::GetDlgItem(m_hWnd, edt1);
    const CString typed = name ? WindowText(name) : CString();
    // Several quoted names, or a pattern, are the dialog's own business.
    if (!typed.IsEmpty() && typed.Find('"') < 0 && typed.FindOneOf("*?") < 0) {
        const CString path = TypedPath(m_hWnd, typed);
        // The limit is MAX_PATH, although m_szFileName holds four times that.
        if (path.GetLength() >= MAX_PATH) {
            CFileException tooLong(CFileException::tooLong, -1, path);
            AfxMessageBox(tooLong.GetErrorText(), MB_ICONEXCLAMATION);
            if (name)
                ::SetFocus(name);
            return;
        }
    }
    CCommonDialog::OnOK();
}

CString CFileDialog::GetPathName() const
{
    return CString(m_szFileName);
}

CString CFileDialog::GetFileName() const
{
    CString path(m_szFileName);
    int slash = path.ReverseFind('\\');
    int other = path.ReverseFind('/');
    // A missing separator gives -1, so Mid(0) returns the whole path; "C:\dir/a.b.txt" gives
    // "a.b.txt".
    return path.Mid((slash > other ? slash : other) + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // The last dot decides: "a.b.txt" gives "txt". A name without a dot has no extension, and its
    // title is the whole name.
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}
