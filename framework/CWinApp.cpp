// The application object: its names, the profile readers and writers under the registry key, message boxes.
#include "CWinApp.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <shlobj.h>

#include "AfxIds.h"
#include "CCmdUI.h"
#include "CCommandLineInfo.h"
#include "CDC.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CFileDialog.h"
#include "CFrameWnd.h"
#include "CPrintDialog.h"
#include "CRecentFileList.h"
#include "CView.h"
#include "CWnd.h"

// The map sends File New, File Open and Exit to the handlers below, updates the first recent-file
// item through OnUpdateRecentFileMenu, and sends every recent-file command to OnOpenRecentFile,
// whose FALSE return lets the command go on to other handlers.
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, OnOpenRecentFile)
END_MESSAGE_MAP()

namespace {

// Set by the CWinApp constructor and cleared by its destructor only when it still points at that
// object, so AfxGetApp returns null before the application object exists and after it is gone.
CWinApp* g_app = nullptr;

}  // namespace

HKEY AfxRegCreateKey(HKEY hParent, const char* lpszName)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Opens the key when it exists and creates it otherwise; the disposition is not looked at, so
    // both cases succeed the same way. The caller owns the returned key and must close it.
    if (::RegCreateKeyExA(hParent, lpszName, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                          &key, &disposition) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

HKEY AfxRegOpenAppKey(HKEY hRoot, const char* lpszRegistryKey, const char* lpszProfileName)
{
    // Without both a company key and a profile name there is no application key, so every profile
    // reader falls back to its default and every writer fails.
    if (!lpszRegistryKey || !*lpszRegistryKey || !lpszProfileName || !*lpszProfileName)
        return nullptr;
    HKEY software = nullptr;
    if (::RegOpenKeyExA(hRoot, "Software", 0, KEY_READ | KEY_WRITE, &software) != ERROR_SUCCESS)
        return nullptr;
    // Each level is closed as soon as the next one is made, so only the application key
    // (Software\company\application under hRoot) is left open, and it belongs to the caller.
    HKEY company = AfxRegCreateKey(software, lpszRegistryKey);
    ::RegCloseKey(software);
    if (!company)
        return nullptr;
    HKEY app = AfxRegCreateKey(company, lpszProfileName);
    ::RegCloseKey(company);
    return app;
}

namespace {

// Every profile value read at start-up would otherwise walk Software\company\application anew:
// under Wine each step is a round trip to the server. The key is kept open for the process.
struct AppKeyCache {
    std::mutex lock;
    HKEY hRoot = nullptr;
    std::string company;
    std::string application;
    HKEY hApp = nullptr;
};

AppKeyCache& GetAppKeyCache()
{
    static AppKeyCache cache;
    return cache;
}

}  // namespace

HKEY AfxRegAppSectionKey(HKEY hRoot, const char* lpszRegistryKey, const char* lpszProfileName,
                         const char* lpszSection)
{
    if (!lpszSection || !lpszRegistryKey || !*lpszRegistryKey || !lpszProfileName || !*lpszProfileName)
        return nullptr;
    AppKeyCache& cache = GetAppKeyCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    // Reuses the open application key only when the root, company and application all match the
    // last walk; any change in these reopens the key for the new names.
    if (cache.hApp && cache.hRoot == hRoot && cache.company == lpszRegistryKey &&
        cache.application == lpszProfileName) {
        if (HKEY section = AfxRegCreateKey(cache.hApp, lpszSection))
            return section;
        // Deleted meanwhile (or no longer writable): the walk below makes it again.
    }
    // The old application key is closed before a new walk, so at most one application key is held
    // by the cache. A failed walk leaves hApp null, and the next call walks again.
    if (cache.hApp)
        ::RegCloseKey(cache.hApp);
    cache.hApp = AfxRegOpenAppKey(hRoot, lpszRegistryKey, lpszProfileName);
    cache.hRoot = hRoot;
    cache.company = lpszRegistryKey;
    cache.application = lpszProfileName;
    // The section key is new on each call and belongs to the caller, while cache.hApp stays open
    // for later calls.
    return cache.hApp ? AfxRegCreateKey(cache.hApp, lpszSection) : nullptr;
}

BOOL AfxRegWriteProfileString(HKEY hAppKey, const char* lpszSection, const char* lpszEntry, const char* lpszValue)
{
    if (!hAppKey)
        return FALSE;
    // A null entry deletes the whole section, and a null section is refused. Both branches close
    // hAppKey, so this function always takes ownership of the key it is given.
    if (!lpszSection || !lpszEntry) {
        LONG rc = lpszSection ? ::RegDeleteKeyA(hAppKey, lpszSection) : ERROR_INVALID_PARAMETER;
        ::RegCloseKey(hAppKey);
        return rc == ERROR_SUCCESS;
    }
    // AfxRegSectionKey closes hAppKey too, so the application key is not used after this line.
    HKEY section = AfxRegSectionKey(hAppKey, lpszSection);
    if (!section)
        return FALSE;
    BOOL ok = AfxRegSetString(section, lpszEntry, lpszValue);
    ::RegCloseKey(section);
    return ok;
}

HKEY AfxRegSectionKey(HKEY hAppKey, const char* lpszSection)
{
    if (!hAppKey)
        return nullptr;
    // Closes hAppKey whether or not the section could be made, so callers hand the key over and
    // never close it themselves.
    HKEY section = lpszSection ? AfxRegCreateKey(hAppKey, lpszSection) : nullptr;
    ::RegCloseKey(hAppKey);
    return section;
}

BOOL AfxRegQueryString(HKEY hKey, const char* lpszEntry, CString& value)
{
    DWORD type = 0;
    DWORD size = 0;
    // The first query only reads the type and size. Values that are not strings, such as a DWORD,
    // count as missing, so GetProfileString returns its default for them.
    if (::RegQueryValueExA(hKey, lpszEntry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return FALSE;
    // One more than the stored size, so that a value stored without its terminator still ends.
    char* buf = value.GetBuffer(static_cast<int>(size) + 1);
    LONG rc = ::RegQueryValueExA(hKey, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
    // For example, "ab" stored with its terminator has size 3 and buf[3] is set to zero; stored
    // without one it has size 2 and buf[2] ends it. If the read fails, the string is made empty.
    buf[rc == ERROR_SUCCESS ? size : 0] = '\0';
    value.ReleaseBuffer();
    return rc == ERROR_SUCCESS;
}

BOOL AfxRegQueryBinary(HKEY hKey, const char* lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    *ppData = nullptr;
    *pBytes = 0;
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExA(hKey, lpszEntry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || size == 0)
        return FALSE;
    // The caller owns the buffer and frees it with delete[]. An empty value returns FALSE with
    // *ppData left null, so there is nothing to free.
    auto* data = new BYTE[size];
    if (::RegQueryValueExA(hKey, lpszEntry, nullptr, &type, data, &size) != ERROR_SUCCESS) {
        delete[] data;
        return FALSE;
    }
    *ppData = data;
    *pBytes = size;
    return TRUE;
}

BOOL AfxRegSetString(HKEY hKey, const char* lpszEntry, const char* lpszValue)
{
    // A null value removes the entry rather than writing an empty string. The stored size counts
    // the terminator.
    if (!lpszValue)
        return ::RegDeleteValueA(hKey, lpszEntry) == ERROR_SUCCESS;
    return ::RegSetValueExA(hKey, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                            static_cast<DWORD>(std::strlen(lpszValue) + 1)) == ERROR_SUCCESS;
}

CWinApp* AfxGetApp()
{
    return g_app;
}

HINSTANCE AfxGetInstanceHandle()
{
    // Falls back to the program's own module when there is no application object yet, or when it
    // has no instance handle.
    return g_app && g_app->m_hInstance ? g_app->m_hInstance : ::GetModuleHandleA(nullptr);
}

CWinApp::CWinApp(const char* lpszAppName)
{
    // The name given here is used as the message-box caption and, after SetRegistryKey, as the
    // profile name.
    if (lpszAppName) {
        m_strAppName = lpszAppName;
    } else {
        // The program file's name without its folder and extension.
        char path[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, path, MAX_PATH);
        CString name(path);
        // For example, "C:\x\Tool.exe" gives "Tool.exe" and then "Tool". A name whose only dot is
        // its first character keeps that dot, since dot must be above 0 to cut.
        name = name.Mid(name.ReverseFind('\\') + 1);
        int dot = name.ReverseFind('.');
        m_strAppName = dot > 0 ? name.Left(dot) : name;
    }
    m_pszAppName = m_strAppName;
    m_hInstance = ::GetModuleHandleA(nullptr);
    m_nThreadID = ::GetCurrentThreadId();
    m_bAutoDelete = FALSE;  // the application object is not the thread's to delete
    // The most recently built application object is the one AfxGetApp returns.
    g_app = this;
}

CWinApp::~CWinApp()
{
    // Templates take their remaining documents with them.
    while (!m_templateList.IsEmpty())
        delete static_cast<CDocTemplate*>(m_templateList.RemoveHead());
    delete m_pRecentFileList;
    // Clears the printer selection through SelectPrinter with its default freeing flag, so the
    // object is left holding no device handles.
    SelectPrinter(nullptr, nullptr);
    // The global is cleared only if it still names this object, so destroying some other CWinApp
    // does not take the current application away.
    if (g_app == this)
        g_app = nullptr;
}

void CWinApp::SetRegistryKey(const char* lpszRegistryKey)
{
    // The profile name is always the application name. An empty key makes m_pszRegistryKey null,
    // which makes every profile function below fall back to its default or fail.
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_strProfileName = m_strAppName;
    m_pszRegistryKey = m_strRegistryKey.IsEmpty() ? nullptr : static_cast<const char*>(m_strRegistryKey);
    m_pszProfileName = m_strProfileName;
}

HKEY CWinApp::GetAppRegistryKey()
{
    // Walks the registry each time, without the cache, and hands an open key to the caller.
    // WriteProfileString passes that ownership on to AfxRegWriteProfileString.
    return AfxRegOpenAppKey(HKEY_CURRENT_USER, m_pszRegistryKey, m_pszProfileName);
}

HKEY CWinApp::GetSectionKey(const char* lpszSection)
{
    // Goes through the cached application key, so repeated profile reads do not walk the path each
    // time. The returned section key still has to be closed by the caller.
    return AfxRegAppSectionKey(HKEY_CURRENT_USER, m_pszRegistryKey, m_pszProfileName, lpszSection);
}

UINT CWinApp::GetProfileInt(const char* lpszSection, const char* lpszEntry, int nDefault)
{
    HKEY section = GetSectionKey(lpszSection);
    if (!section)
        return static_cast<UINT>(nDefault);
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof(value);
    LONG rc = ::RegQueryValueExA(section, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    ::RegCloseKey(section);
    // Only a four-byte REG_DWORD counts. Any other type or size gives nDefault, cast to UINT, so a
    // default of -1 comes back as 0xFFFFFFFF.
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value))
        return static_cast<UINT>(nDefault);
    return value;
}

BOOL CWinApp::WriteProfileInt(const char* lpszSection, const char* lpszEntry, int nValue)
{
    // A null entry is refused here rather than deleting the section, which is what
    // WriteProfileString does with a null entry.
    HKEY section = lpszEntry ? GetSectionKey(lpszSection) : nullptr;
    if (!section)
        return FALSE;
    DWORD value = static_cast<DWORD>(nValue);
    LONG rc = ::RegSetValueExA(section, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    ::RegCloseKey(section);
    return rc == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(const char* lpszSection, const char* lpszEntry, const char* lpszDefault)
{
    HKEY section = GetSectionKey(lpszSection);
    if (!section)
        return CString(lpszDefault);
    CString value;
    BOOL found = AfxRegQueryString(section, lpszEntry, value);
    ::RegCloseKey(section);
    // A missing section, a missing entry and a value that is not a string all give lpszDefault.
    return found ? value : CString(lpszDefault);
}

BOOL CWinApp::WriteProfileString(const char* lpszSection, const char* lpszEntry, const char* lpszValue)
{
    return AfxRegWriteProfileString(GetAppRegistryKey(), lpszSection, lpszEntry, lpszValue);
}

// The outputs are cleared first, so a caller that gets FALSE never frees a stale pointer.
BOOL CWinApp::GetProfileBinary(const char* lpszSection, const char* lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    *ppData = nullptr;
    *pBytes = 0;
    HKEY section = GetSectionKey(lpszSection);
    if (!section)
        return FALSE;
    BOOL ok = AfxRegQueryBinary(section, lpszEntry, ppData, pBytes);
    ::RegCloseKey(section);
    return ok;
}

BOOL CWinApp::WriteProfileBinary(const char* lpszSection, const char* lpszEntry, LPBYTE pData, UINT nBytes)
{
    HKEY section = lpszEntry ? GetSectionKey(lpszSection) : nullptr;
    if (!section)
        return FALSE;
    LONG rc = ::RegSetValueExA(section, lpszEntry, 0, REG_BINARY, pData, nBytes);
    ::RegCloseKey(section);
    return rc == ERROR_SUCCESS;
}

int CWinApp::DoMessageBox(const char* lpszPrompt, UINT nType, UINT)
{
    HWND owner = nullptr;
    // A disabled main window (for example, behind another modal window) is not used as the owner,
    // and the box attaches to whatever window is active.
    if (m_pMainWnd && m_pMainWnd->m_hWnd && ::IsWindowEnabled(m_pMainWnd->m_hWnd))
        owner = m_pMainWnd->m_hWnd;
    if (!owner)
        owner = ::GetActiveWindow();
    // An icon is added only when the caller gave none: exclamation for OK and OK/Cancel, question
    // for Yes/No and Yes/No/Cancel. Other button sets, such as Retry/Cancel, stay without an icon.
    if ((nType & MB_ICONMASK) == 0) {
        switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            nType |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            nType |= MB_ICONQUESTION;
            break;
        default:
            break;
        }
    }
    return ::MessageBoxA(owner, lpszPrompt, m_pszAppName, nType);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    // A second call replaces the list, so entries added since the last read and not yet written
    // are lost. A count of 0 leaves the application with no list at all.
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (nMaxMRU == 0)
        return;
    // The list's constructor caps the count at the number of recent-file commands and numbers the
    // menu items from 1 here.
    m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(nMaxMRU));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings()
{
    // Called from ExitInstance, so the list reaches the profile on a normal exit only.
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
}

void CWinApp::AddToRecentFileList(const char* lpszPathName)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(lpszPathName);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    // For example, the third recent-file item, ID_FILE_MRU_FILE1 + 2, gives index 2. Commands past
    // the list's size are passed on by returning FALSE.
    int index = static_cast<int>(nID) - ID_FILE_MRU_FILE1;
    if (!m_pRecentFileList || index < 0 || index >= m_pRecentFileList->GetSize())
        return FALSE;
    // A copy: opening the file reorders the list.
    CString path = (*m_pRecentFileList)[index];
    if (path.IsEmpty())
        return TRUE;
    // An entry that can no longer be opened is taken out of the list. It is looked up again by its
    // text because opening may already have reordered the list.
    if (!OpenDocumentFile(path)) {
        for (int i = 0; i < m_pRecentFileList->GetSize(); ++i) {
            if ((*m_pRecentFileList)[i] == path) {
                m_pRecentFileList->Remove(i);
                break;
            }
        }
    }
    return TRUE;
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return CWinThread::ExitInstance();
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    // The program name in __argv[0] is skipped. For example, "/p a.d" reaches ParseParam as ("p",
    // TRUE, FALSE) and then ("a.d", FALSE, TRUE).
    for (int i = 1; i < __argc; ++i) {
        const char* param = __argv[i];
        if (!param)
            continue;
        BOOL flag = param[0] == '/' || param[0] == '-';
        rCmdInfo.ParseParam(flag ? param + 1 : param, flag, i == __argc - 1);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // Any handler found through the command routing creates the document; OnFileNew runs only
        // when none took the command. Start-up succeeds only if a main window came out of it.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrintTo:
        if (!rCmdInfo.m_strPrinterName.IsEmpty()) {
            // A DEVNAMES block naming the printer: driver, device and port after the header.
            const CString names[3] = {rCmdInfo.m_strDriverName, rCmdInfo.m_strPrinterName, rCmdInfo.m_strPortName};
            // For example, driver "winspool", printer "P" and port "LPT1:" need the eight-byte
            // header plus 9, 2 and 6 bytes, 25 in all. The zeroed block also leaves wDefault at 0.
            SIZE_T size = sizeof(DEVNAMES);
            for (const CString& name : names)
                size += static_cast<SIZE_T>(name.GetLength()) + 1;
            // The offsets are WORDs, so a block bigger than 0xFFFF bytes could not be described,
            // and the printer is then not selected.
            HGLOBAL block = size <= 0xFFFF ? ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size) : nullptr;
            if (auto* bytes = block ? static_cast<char*>(::GlobalLock(block)) : nullptr) {
                auto* devNames = reinterpret_cast<DEVNAMES*>(bytes);
                WORD* offsets[3] = {&devNames->wDriverOffset, &devNames->wDeviceOffset, &devNames->wOutputOffset};
                WORD at = sizeof(DEVNAMES);
                for (int i = 0; i < 3; ++i) {
                    *offsets[i] = at;
                    std::memcpy(bytes + at, static_cast<const char*>(names[i]), names[i].GetLength() + 1);
                    at = static_cast<WORD>(at + names[i].GetLength() + 1);
                }
                ::GlobalUnlock(block);
                // The block becomes the application's printer names, with no device mode, and the
                // previous selection is let go by SelectPrinter.
                SelectPrinter(block, nullptr);
            }
        }
        // Printing to a named printer then goes on exactly as plain printing, using the selection
        // just made.
        [[fallthrough]];
    case CCommandLineInfo::FilePrint: {
        CDocument* doc = OpenDocumentFile(rCmdInfo.m_strFileName);
        if (doc && m_pMainWnd)
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        // Returns FALSE even when the document could not be opened, so printing from the command
        // line never leaves the program running.
        return FALSE;  // printed: the program ends without showing itself
    }
    case CCommandLineInfo::AppUnregister:
        UnregisterShellFileTypes();
        return FALSE;
    case CCommandLineInfo::FileDDE:
    case CCommandLineInfo::FileNothing:
        break;
    }
    // DDE and plain start-ups only need the main window to go on.
    return TRUE;
}

namespace {

// The shell's classes of the current user.
const char* const kClasses = "Software\\Classes";

// A template's shell type id and name and its extensions (".d", "*.d" or several with ';').
struct ShellType {
    CString id;
    CString name;
    CStringArray extensions;
};

bool TemplateShellType(CDocTemplate* pTemplate, ShellType& type)
{
    CString exts;
    // A template without a file type id takes no part in shell registration or unregistration.
    if (!pTemplate->GetDocString(type.id, CDocTemplate::regFileTypeId) || type.id.IsEmpty())
        return false;
    pTemplate->GetDocString(type.name, CDocTemplate::regFileTypeName);
    if (type.name.IsEmpty())
        type.name = type.id;
    pTemplate->GetDocString(exts, CDocTemplate::filterExt);
    int start = 0;
    // Tokenize sets start to -1 after the last token, which ends the loop. For example, "*.d;
    // *.dx" gives ".d" and ".dx".
    for (CString ext = exts.Tokenize(";", start); start >= 0; ext = exts.Tokenize(";", start)) {
        ext.Trim();
        // A pattern such as "*.*" becomes ".*" and is rejected by the wildcard check, so it never
        // gets a class key.
        ext.TrimLeft('*');
        // Only a plain extension names a key of its own.
        if (ext.GetLength() > 1 && ext[0] == '.' && ext.FindOneOf("\\/*?") < 0)
            type.extensions.Add(ext);
    }
    return true;
}

// The default value of a key under the classes root given; empty when there is none.
CString DefaultValue(HKEY root, const char* subKey)
{
    CString value;
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root, subKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        // Reads the key's unnamed default value. A value that is missing or not a string leaves
        // the result empty.
        AfxRegQueryString(key, nullptr, value);
        ::RegCloseKey(key);
    }
    return value;
}

// Sets the default value of a key below the current user's classes, creating the key; true
// when the value was changed. A value already in place is not written again.
bool SetClassValue(const CString& subKey, const CString& value)
{
    const CString path = CString(kClasses) + "\\" + subKey;
    // An empty value is always written, because an empty default cannot be told apart from a
    // missing key by DefaultValue.
    if (!value.IsEmpty() && DefaultValue(HKEY_CURRENT_USER, path) == value)
        return false;
    HKEY key = AfxRegCreateKey(HKEY_CURRENT_USER, path);
    if (!key)
        return false;
    // The return is true only when a value was actually stored, which is what decides whether the
    // shell is notified at the end.
    bool ok = AfxRegSetString(key, nullptr, value);
    ::RegCloseKey(key);
    return ok;
}

}  // namespace

void CWinApp::EnableShellOpen() {}

void CWinApp::RegisterShellFileTypes(BOOL bCompat)
{
    char module[MAX_PATH * 2] = {};
    DWORD length = ::GetModuleFileNameA(m_hInstance, module, sizeof(module));
    // A path that fills the buffer may have been cut off, so nothing is registered with it.
    if (length == 0 || length >= sizeof(module))
        return;
    // The quotes keep a program path that contains spaces as one argument in the command lines
    // below.
    const CString program = CString("\"") + module + "\"";
    bool changed = false;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* templ = GetNextDocTemplate(pos);
        ShellType type;
        if (!TemplateShellType(templ, type))
            continue;
        changed |= SetClassValue(type.id, type.name);
        // The template's own icon when the program has one by its id, else the program's first.
        HRSRC icon = ::FindResourceA(m_hInstance, MAKEINTRESOURCEA(templ->GetResourceID()), RT_GROUP_ICON);
        CString iconIndex;
        // For example, a template with resource id 129 and an icon of that id gives ",-129", the
        // negative form naming a resource id; otherwise ",0" takes the first icon in the file.
        iconIndex.Format(",%d", icon ? -static_cast<int>(templ->GetResourceID()) : 0);
        changed |= SetClassValue(type.id + "\\DefaultIcon", CString(module) + iconIndex);
        changed |= SetClassValue(type.id + "\\shell\\open\\command", program + " \"%1\"");
        if (bCompat) {
            // The /p and /pt switches are the ones the command-line parser turns into FilePrint
            // and FilePrintTo.
            changed |= SetClassValue(type.id + "\\shell\\print\\command", program + " /p \"%1\"");
            changed |= SetClassValue(type.id + "\\shell\\printto\\command",
                                     program + " /pt \"%1\" \"%2\" \"%3\" \"%4\"");
        }
        for (int i = 0; i < type.extensions.GetSize(); ++i) {
            const CString& ext = type.extensions[i];
            // Another program's extension stays its own, whether the user's or the machine's.
            CString owner = DefaultValue(HKEY_CURRENT_USER, CString(kClasses) + "\\" + ext);
            if (owner.IsEmpty())
                owner = DefaultValue(HKEY_CLASSES_ROOT, ext);
            // An extension is claimed when no class names it yet, or when it already names this
            // type, so other programs' associations are never overwritten.
            if (owner.IsEmpty() || owner == type.id)
                changed |= SetClassValue(ext, type.id);
        }
    }
    // The shell hears of changed associations only: telling it costs a process of its own
    // (under Wine), on every start otherwise.
    if (changed)
        ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

void CWinApp::UnregisterShellFileTypes()
{
    HKEY classes = nullptr;
    // Only the current user's classes are touched; entries under HKEY_CLASSES_ROOT that come from
    // the machine stay.
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kClasses, 0, KEY_READ | KEY_WRITE, &classes) != ERROR_SUCCESS)
        return;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        ShellType type;
        if (!TemplateShellType(GetNextDocTemplate(pos), type))
            continue;
        ::RegDeleteTreeA(classes, type.id);
        for (int i = 0; i < type.extensions.GetSize(); ++i) {
            const CString& ext = type.extensions[i];
            // An extension that now belongs to another type is left as it is.
            if (DefaultValue(classes, ext) != type.id)
                continue;
            HKEY key = nullptr;
            if (::RegOpenKeyExA(classes, ext, 0, KEY_READ | KEY_WRITE, &key) == ERROR_SUCCESS) {
                ::RegDeleteValueA(key, nullptr);
                ::RegCloseKey(key);
            }
            // The key goes only when nothing else is left in it.
            DWORD subKeys = 1;
            // Both counts start at 1, so a key that cannot be opened or queried is kept.
            DWORD values = 1;
            if (::RegOpenKeyExA(classes, ext, 0, KEY_READ, &key) == ERROR_SUCCESS) {
                ::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                                   nullptr, nullptr, nullptr);
                ::RegCloseKey(key);
            }
            if (subKeys == 0 && values == 0)
                ::RegDeleteKeyA(classes, ext);
        }
    }
    ::RegCloseKey(classes);
    ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* pPD)
{
    // Loads the default printer first if none is selected, so the dialog opens on the current
    // choice.
    UpdatePrinterSelection(FALSE);
    pPD->m_pd.hDevMode = m_hDevMode;
    pPD->m_pd.hDevNames = m_hDevNames;
    INT_PTR result = pPD->DoModal();
    // The dialog may have replaced the handles it was given; whatever it left is the printer now.
    SelectPrinter(pPD->m_pd.hDevNames, pPD->m_pd.hDevMode);
    return result;
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGA* pPrintDlg)
{
    UpdatePrinterSelection(FALSE);
    pPrintDlg->hDevMode = m_hDevMode;
    pPrintDlg->hDevNames = m_hDevNames;
    // TRUE only if a printer could be selected, either earlier or as the system default just now.
    return m_hDevNames != nullptr;
}

void CWinApp::SelectPrinter(HANDLE hDevNames, HANDLE hDevMode, BOOL bFreeOld)
{
    if (bFreeOld) {
        // A handle passed in again is not freed, so selecting the current printer a second time
        // keeps it valid.
        if (m_hDevNames && m_hDevNames != hDevNames)
            ::GlobalFree(m_hDevNames);
        if (m_hDevMode && m_hDevMode != hDevMode)
            ::GlobalFree(m_hDevMode);
    }
    m_hDevNames = static_cast<HGLOBAL>(hDevNames);
    m_hDevMode = static_cast<HGLOBAL>(hDevMode);
}

void CWinApp::UpdatePrinterSelection(BOOL bForceDefaults)
{
    // The system default is fetched only when nothing is selected yet, unless bForceDefaults asks
    // for it to replace the current choice.
    if (m_hDevNames && !bForceDefaults)
        return;
    CPrintDialog defaults(FALSE);
    if (defaults.GetDefaults())
        SelectPrinter(defaults.m_pd.hDevNames, defaults.m_pd.hDevMode);
}

BOOL CWinApp::CreatePrinterDC(CDC& dc)
{
    UpdatePrinterSelection(FALSE);
    HDC printer = AfxCreateDC(m_hDevNames, m_hDevMode);
    // Without a printer DC, dc is left untouched and FALSE is returned.
    return printer ? dc.Attach(printer) : FALSE;
}

int AfxMessageBox(const char* lpszText, UINT nType, UINT nIDHelp)
{
    if (CWinApp* app = AfxGetApp())
        return app->DoMessageBox(lpszText, nType, nIDHelp);
    // Without an application object, the box has the system's default caption and no added icon.
    return ::MessageBoxA(::GetActiveWindow(), lpszText, nullptr, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    // A help id of -1 means the prompt's own id serves as the help id.
    return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

// ---- Documents -----------------------------------------------------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // Each template is added only once, and it loads its resources before it can be matched
    // against files.
    if (!pTemplate || m_templateList.Find(pTemplate))
        return;
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& rPosition) const
{
    return static_cast<CDocTemplate*>(m_templateList.GetNext(rPosition));
}

CDocument* CWinApp::OpenDocumentFile(const char* lpszFileName)
{
    if (!lpszFileName || !*lpszFileName)
        return nullptr;
    CDocTemplate* best = nullptr;
    CDocument* open = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    // The search stops at the first template that already has the file open, since no answer ranks
    // higher than that.
    for (POSITION pos = GetFirstDocTemplatePosition(); pos && bestMatch != CDocTemplate::yesAlreadyOpen;) {
        CDocTemplate* templ = GetNextDocTemplate(pos);
        CDocument* doc = nullptr;
        CDocTemplate::Confidence match = templ->MatchDocType(lpszFileName, doc);
        if (match > bestMatch) {
            bestMatch = match;
            best = templ;
            open = doc;
        }
    }
    // An open document is brought forward instead of being loaded a second time. A document
    // without views is returned without activating anything.
    if (bestMatch == CDocTemplate::yesAlreadyOpen && open) {
        // Already open: its first frame comes forward.
        POSITION pos = open->GetFirstViewPosition();
        CView* view = pos ? open->GetNextView(pos) : nullptr;
        if (CFrameWnd* frame = view ? view->GetParentFrame() : nullptr)
            frame->ActivateFrame();
        return open;
    }
    // Every template answered noAttempt, so no template accepts the file, and the user is told so
    // using the failure prompt's format.
    if (!best) {
        CString format;
        format.LoadString(AFX_IDP_FAILED_TO_OPEN_DOC);
        CString message;
        message.Format(format, lpszFileName);
        AfxMessageBox(message, MB_ICONEXCLAMATION, AFX_IDP_FAILED_TO_OPEN_DOC);
        return nullptr;
    }
    return best->OpenDocumentFile(lpszFileName);
}

BOOL CWinApp::SaveAllModified()
{
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount() const
{
    int count = 0;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* templ = GetNextDocTemplate(pos);
        // GetNextDoc advances the position, so each open document is counted once.
        for (POSITION doc = templ->GetFirstDocPosition(); doc; templ->GetNextDoc(doc))
            ++count;
    }
    return count;
}

namespace {

// "name|*.ext;*.ext2|" for a template with a filter, else nothing.
CString TemplateFilter(CDocTemplate* templ)
{
    CString name;
    CString exts;
    if (!templ->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty() ||
        !templ->GetDocString(exts, CDocTemplate::filterExt) || exts.IsEmpty())
        return CString();
    CString patterns;
    CString one;
    for (int i = 0; AfxExtractSubString(one, exts, i, ';'); ++i) {
        one.Trim();
        if (one.IsEmpty())
            continue;
        if (!patterns.IsEmpty())
            patterns += ";";
        // For example, "txt; *.dat" becomes "*txt;*.dat" and ".d" becomes "*.d", so each part
        // turns into a dialog pattern.
        patterns += one[0] == '*' ? one : "*" + one;
    }
    return name + "|" + patterns + "|";
}

}  // namespace

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate)
{
    CString filter;
    CString defExt;
    if (pTemplate) {
        filter += TemplateFilter(pTemplate);
        pTemplate->GetDocString(defExt, CDocTemplate::filterExt);
        int semicolon = defExt.Find(';');
        if (semicolon >= 0)
            defExt = defExt.Left(semicolon);
        // TrimLeft removes every leading '*' and '.', so "*.txt" becomes "txt", the form the
        // dialog wants as its default extension.
        defExt.TrimLeft("*.");
    }
    // The given template's filter comes first so the dialog selects it, followed by the others and
    // finally all files, closed by "||".
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* templ = GetNextDocTemplate(pos);
        if (templ != pTemplate)
            filter += TemplateFilter(templ);
    }
    CString all;
    all.LoadString(AFX_IDS_ALLFILTER);
    filter += all + "|*.*||";
    CString title;
    title.LoadString(nIDSTitle);

    CFileDialog dialog(bOpenFileDialog, defExt.IsEmpty() ? nullptr : static_cast<const char*>(defExt), fileName,
                       lFlags | OFN_OVERWRITEPROMPT, filter, m_pMainWnd);
    if (!title.IsEmpty())
        dialog.m_ofn.lpstrTitle = title;
    // Where the program works (a project's folder, else the one it started in), not the
    // folder the system saw a file chosen in last: a closed solution's folder is left.
    char current[MAX_PATH + 1] = {};
    const DWORD length = ::GetCurrentDirectoryA(sizeof current, current);
    // A name that already has a folder in it keeps that folder, and the current directory is used
    // only for bare names.
    if (fileName.Find('\\') < 0 && length > 0 && length < sizeof current)
        dialog.m_ofn.lpstrInitialDir = current;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    fileName = dialog.GetPathName();
    return TRUE;
}

void CWinApp::OnFileNew()
{
    // The first template makes new documents.
    POSITION pos = GetFirstDocTemplatePosition();
    // Without templates, File New does nothing.
    if (pos)
        GetNextDocTemplate(pos)->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString name;
    // Only existing files can be chosen, and opening them goes through the same template matching
    // as any other path.
    if (DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        OpenDocumentFile(name);
}

void CWinApp::OnAppExit()
{
    // Closing the main window lets it ask about unsaved documents before the program ends.
    if (m_pMainWnd && m_pMainWnd->m_hWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}
