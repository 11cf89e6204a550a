// The browse edit: its button's size and place, the folder and file choices through the chooser and
// through the system's own dialogs.
#include "CXTBrowseEdit.h"

#include <string>

#include "CFileDialog.h"
#include "ControlHost.h"
#include "CXTFolderDialog.h"
#include "InterfaceTexts.h"

namespace {

// Recorded by the choosers below; only g_initialFolder is cleared in SetUp, while the file values
// are read only after a file browse sets them.
std::string g_initialFolder;
DWORD g_fileStructSize = 0;
DWORD g_fileFlags = 0;

BOOL FakeChooseFolder(CXTFolderDialog& dialog, CString& path)
{
    // The edit's display-name buffer holds the folder the browse starts from; the chooser always
    // succeeds with a fixed folder.
    g_initialFolder = dialog.m_szDisplayName;
    path = "C:\\chosen folder";
    return TRUE;
}

BOOL FakeChooseFile(CFileDialog& dialog)
{
    g_fileStructSize = dialog.m_ofn.lStructSize;
    g_fileFlags = dialog.m_ofn.Flags;
    // Returning TRUE without touching the structure leaves the file name set before the browse as
    // the result.
    return TRUE;  // the name the dialog was given is the one chosen
}

class BrowseEditTest : public ControlHost {
protected:
    void SetUp() override
    {
        ControlHost::SetUp();
        g_initialFolder.clear();
        // SetChooser returns the chooser it replaces; TearDown restores it.
        previous = CXTFolderDialog::SetChooser({FakeChooseFolder, FakeChooseFile});
        // The edit spans x 10..310 in the host; the right edge 310 is what the button test
        // measures from.
        ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                                  CRect(10, 330, 310, 352), host, 901));
    }
    void TearDown() override
    {
        edit.DestroyWindow();
        // The button is a window of its own that can remain after the edit is destroyed, so it is
        // destroyed separately if it still exists.
        if (edit.GetBrowseButton().GetSafeHwnd())
            edit.GetBrowseButton().DestroyWindow();
        CXTFolderDialog::SetChooser(previous);
        ControlHost::TearDown();
    }
    CRect InHost(CWnd& wnd)
    {
        CRect rc;
        wnd.GetWindowRect(&rc);
        // Screen coordinates are turned into the host's client space, the one the CreateEx
        // rectangle used.
        host->ScreenToClient(&rc);
        return rc;
    }

    CXTBrowseEdit edit;
    CXTBrowseChooser previous;
};

TEST_F(BrowseEditTest, ButtonSitsBesideTheShrunkEdit)
{
    ASSERT_TRUE(edit.Initialize(host, BES_XT_CHOOSEDIR));
    CXTBrowseButton& button = edit.GetBrowseButton();
    ASSERT_TRUE(button.GetSafeHwnd());
    EXPECT_EQ(button.GetDlgCtrlID(), XT_IDC_BTN_BROWSE);
    // With SM_CXHTHUMB 16 and SM_CXEDGE 2, the button is 20 wide, the edit's right edge moves to
    // 310 − 2 − 20 = 288 and the button starts at 290.
    const int width = ::GetSystemMetrics(SM_CXHTHUMB) + 2 * ::GetSystemMetrics(SM_CXEDGE);
    const int gap = ::GetSystemMetrics(SM_CXEDGE);
    const CRect rcEdit = InHost(edit), rcButton = InHost(button);
    EXPECT_EQ(rcButton.Width(), width);
    EXPECT_EQ(rcEdit.right, 310 - gap - width);
    EXPECT_EQ(rcButton.left, rcEdit.right + gap);
    EXPECT_EQ(rcButton.top, rcEdit.top);
    EXPECT_EQ(rcButton.Height(), rcEdit.Height());
    CString caption;
    button.GetWindowText(caption);
    EXPECT_STREQ(caption, "...");

    // The button's enabled state follows the edit's in both directions.
    edit.EnableWindow(FALSE);
    EXPECT_FALSE(button.IsWindowEnabled());
    edit.EnableWindow(TRUE);
    EXPECT_TRUE(button.IsWindowEnabled());
}

TEST_F(BrowseEditTest, MenuStyleShowsTheGlyphInsteadOfTheCaption)
{
    ASSERT_TRUE(edit.Initialize(host, BES_XT_POPUPMENU, 9014, 1));
    CXTBrowseButton& button = edit.GetBrowseButton();
    CString caption;
    button.GetWindowText(caption);
    EXPECT_TRUE(caption.IsEmpty());
    ASSERT_NE(button.GetIcon(), nullptr);
    EXPECT_EQ(button.m_sizeImage, CSize(11, 11));
    // The arrow's black pixels are drawn, the magenta around them is not.
    PrintedWindow printed(&button);
    bool black = false, magenta = false;
    for (int y = 0; y < printed.height; ++y)
        for (int x = 0; x < printed.width; ++x) {
            black |= printed.At(x, y) == RGB(0, 0, 0);
            magenta |= printed.At(x, y) == RGB(255, 0, 255);
        }
    EXPECT_TRUE(black);
    EXPECT_FALSE(magenta);
}

TEST_F(BrowseEditTest, FolderBrowsingStartsFromTheTextOrTheCurrentFolder)
{
    ASSERT_TRUE(edit.Initialize(host, BES_XT_CHOOSEDIR));
    char current[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, current);
    struct Case {
        const char* text;
        std::string initial;
    } cases[] = {{"", current}, {"D:\\games\\varnok", "D:\\games\\varnok"}};
    for (const Case& c : cases) {
        edit.SetWindowText(c.text);
        // The button's click, as the parent passes it on.
        host->SendMessage(WM_COMMAND, MAKEWPARAM(XT_IDC_BTN_BROWSE, BN_CLICKED),
                          (LPARAM)edit.GetBrowseButton().GetSafeHwnd());
        EXPECT_EQ(g_initialFolder, c.initial);
        CString text;
        edit.GetWindowText(text);
        EXPECT_STREQ(text, "C:\\chosen folder");
    }
}

TEST_F(BrowseEditTest, FileBrowsingUsesTheWholeDialogStructure)
{
    ASSERT_TRUE(edit.Initialize(host, BES_XT_CHOOSEFILE));
    edit.SetFileName("C:\\files\\picked.d");
    edit.OnBrowse();
    // The dialog is given the size of the whole OPENFILENAMEA structure.
    EXPECT_EQ(g_fileStructSize, sizeof(OPENFILENAMEA));
    EXPECT_TRUE(g_fileFlags & OFN_FILEMUSTEXIST);
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "C:\\files\\picked.d");
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(end - start, text.GetLength());  // the result is selected
}

// Closes the first dialog of this thread that appears, with the given command.
UINT g_closeCommand = IDCANCEL;
// The number of dialogs CloseDialog has closed since BrowseClosingWith last reset it.
int g_closedDialogs = 0;
BOOL CALLBACK CloseDialog(HWND hWnd, LPARAM)
{
    char className[16] = {};
    ::GetClassNameA(hWnd, className, sizeof(className));
    // #32770 is the class of standard dialog boxes; returning FALSE stops the enumeration, so at
    // most one dialog is closed per tick.
    if (lstrcmpA(className, "#32770") == 0 && ::IsWindowVisible(hWnd)) {
        ::PostMessageA(hWnd, WM_COMMAND, g_closeCommand, 0);
        ++g_closedDialogs;
        return FALSE;
    }
    return TRUE;
}
void CALLBACK CloseDialogTimer(HWND, UINT, UINT_PTR, DWORD)
{
    ::EnumThreadWindows(::GetCurrentThreadId(), CloseDialog, 0);
}

// Browses with the system's dialog, which a timer closes with the command; the number closed.
int BrowseClosingWith(CXTBrowseEdit& edit, UINT command)
{
    g_closeCommand = command;
    g_closedDialogs = 0;
    // A thread timer with no window fires through the message loop the modal dialog runs inside
    // OnBrowse; a tick before the dialog shows simply finds nothing and the next one tries again.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 300, CloseDialogTimer);
    edit.OnBrowse();
    ::KillTimer(nullptr, timer);
    return g_closedDialogs;
}

// A folder browser given no title asks in the interface's language; a given one, even empty, stays.
TEST(FolderDialog, WithoutATitleAsksWithTheInterfacesText)
{
    struct Case {
        int language;
        const char* title;
        const char* expected;
    };
    // 1033 is the English language identifier and 1031 the German one; an empty title is kept, not
    // replaced by the default text.
    const Case cases[] = {
        {1033, nullptr, "Select Directory:"},
        {1031, nullptr, "Verzeichnis ausw\xe4hlen:"},
        {1033, "Pick the game:", "Pick the game:"},
        {1033, "", ""},
    };
    for (const Case& c : cases) {
        SetInterfaceLanguage(c.language);
        CXTFolderDialog dialog(nullptr, nullptr, c.title);
        EXPECT_STREQ(c.expected, dialog.m_bi.lpszTitle) << c.language << " " << (c.title ? c.title : "(none)");
    }
    // English is set back so later tests see the texts they expect.
    SetInterfaceLanguage(1033);
}

TEST_F(BrowseEditTest, SystemFolderBrowserReturnsTheFolderItStartedOn)
{
    // An empty chooser makes the edit open the system's own dialogs.
    CXTFolderDialog::SetChooser({});
    ASSERT_TRUE(edit.Initialize(host, BES_XT_CHOOSEDIR));
    char windows[MAX_PATH] = {};
    ::GetWindowsDirectoryA(windows, MAX_PATH);
    edit.SetWindowText(windows);
    EXPECT_EQ(BrowseClosingWith(edit, IDOK), 1);
    CString text;
    edit.GetWindowText(text);
    // The folder the dialog returns is compared with the Windows directory without regard to
    // letter case.
    EXPECT_EQ(lstrcmpiA(text, windows), 0) << (const char*)text;
}

// The user's Cancel in either of the system's dialogs leaves the text as it was.
TEST_F(BrowseEditTest, SystemDialogsCancelledKeepTheText)
{
    CXTFolderDialog::SetChooser({});
    const struct {
        DWORD style;
        const char* text;
    } cases[] = {{BES_XT_CHOOSEFILE, "kept.d"}, {BES_XT_CHOOSEDIR, "C:\\kept folder"}};
    for (const auto& c : cases) {
        // The same edit is initialised again for each style.
        ASSERT_TRUE(edit.Initialize(host, c.style));
        edit.SetWindowText(c.text);
        EXPECT_EQ(BrowseClosingWith(edit, IDCANCEL), 1) << c.style;
        CString text;
        edit.GetWindowText(text);
        EXPECT_STREQ(text, c.text);
    }
}

}  // namespace
