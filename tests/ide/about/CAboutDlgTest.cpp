// The about box as it opens: the version line, its bold font, the OK button's flat style and
// the acknowledgements.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AfxResource.h"
#include "CAboutDlg.h"
#include "CWinApp.h"
#include "InterfaceTexts.h"
#include "ResourceIds.h"

namespace {

// The dialog under test while its modal loop runs. Look reads nothing while this is null or the
// dialog has no window yet, so a timer tick that comes too early is harmless.
CAboutDlg* g_about = nullptr;

// What Look read from the open dialog. It is kept in a global so the tests can check it after
// DoModal has returned and the dialog is gone.
struct Seen {
    std::string version;
    std::string title;
    std::string copyright;
    LONG weight = 0;
    DWORD okStyle = 0;
    int credits = 0;
    std::vector<std::string> creditLines;
    std::string link;
} g_seen;

// Runs as a thread timer inside DoModal's modal loop. Once the window exists, it kills its own
// timer so it reads only once, then copies the texts, the font weight, the OK style and the list
// lines. Last, it posts IDOK, which is what lets DoModal return.
void CALLBACK Look(HWND, UINT, UINT_PTR timer, DWORD)
{
    if (!g_about || !g_about->m_hWnd)
        return;
    ::KillTimer(nullptr, timer);
    const HWND dialog = g_about->m_hWnd;
    char text[256] = {};
    ::GetDlgItemTextA(dialog, 1006, text, sizeof text);
    g_seen.version = text;
    ::GetWindowTextA(dialog, text, sizeof text);
    g_seen.title = text;
    ::GetDlgItemTextA(dialog, 1004, text, sizeof text);
    g_seen.copyright = text;
    const auto font = reinterpret_cast<HFONT>(::SendDlgItemMessageA(dialog, 1006, WM_GETFONT, 0, 0));
    LOGFONTA logFont{};
    // A null WM_GETFONT result or a failed GetObjectA leaves the weight as it was.
    if (font && ::GetObjectA(font, sizeof logFont, &logFont))
        g_seen.weight = logFont.lfWeight;
    g_seen.okStyle = g_about->m_btnOk.GetXButtonStyle();
    g_seen.credits = static_cast<int>(::SendDlgItemMessageA(dialog, 1068, LB_GETCOUNT, 0, 0));
    g_seen.creditLines.clear();
    // Each list line is read into the same buffer and copied into the vector before the next one
    // is read.
    for (int i = 0; i < g_seen.credits; ++i) {
        ::SendDlgItemMessageA(dialog, 1068, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        g_seen.creditLines.push_back(text);
    }
    ::GetDlgItemTextA(dialog, IDC_ABOUT_LINK, text, sizeof text);
    g_seen.link = text;
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

}  // namespace

// SetTimer with no window is dispatched by the modal loop on this thread. The timer is killed
// again in case the dialog closed before Look ran.
void ShowAbout()
{
    CAboutDlg about;
    g_about = &about;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, Look);
    EXPECT_EQ(about.DoModal(), IDOK);
    ::KillTimer(nullptr, timer);
    g_about = nullptr;
}

TEST(AboutBox, ShowsTheVersionInBoldWithAFlatOkButton)
{
    ShowAbout();

    EXPECT_EQ(g_seen.version, "Tavrelin v3.10");
    // With no application object, the title falls back to the program's own name.
    EXPECT_EQ(g_seen.title, "Tavrelin v3.10") << "no application: the program's own name";
    EXPECT_EQ(g_seen.weight, 700);
    EXPECT_EQ(g_seen.okStyle, 0x1022u);
    EXPECT_GT(g_seen.credits, 0);
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    EXPECT_NE(g_seen.copyright.find(std::to_string(now.wYear)), std::string::npos);
}

// The version line names the program; the title the application that shows the box.
TEST(AboutBox, TheTitleNamesTheApplication)
{
    // The application object alone changes the title; the version line keeps the program's name.
    CWinApp app("Mod Workshop");
    ShowAbout();
    EXPECT_EQ(g_seen.version, "Tavrelin v3.10");
    EXPECT_EQ(g_seen.title, "Mod Workshop v3.10");
}

// The credits, the copyright line and the link's text are those of the interface language.
TEST(AboutBox, ItsTextsAreThoseOfTheLanguage)
{
    const WORD before = AfxGetResourceLanguage();
    // Each language sets both the resource language and the thread's interface language before the
    // box is shown.
    for (int language : {1033, 1031, 1049}) {
        SCOPED_TRACE(language);
        AfxSetResourceLanguage(WORD(language));
        SetThreadInterfaceLanguage(language);
        ShowAbout();
        std::vector<std::string> credits;
        for (int id : {IDS_ABOUT_CREDIT_COMPILER, IDS_ABOUT_CREDIT_MODELS, IDS_ABOUT_CREDIT_EDITOR,
                       IDS_ABOUT_CREDIT_BARS, IDS_ABOUT_CREDIT_TESTERS})
            credits.push_back(FindInterfaceText(id));
        EXPECT_EQ(g_seen.creditLines, credits);
        EXPECT_EQ(g_seen.link, FindInterfaceText(IDS_ABOUT_WRITE));
        SYSTEMTIME now{};
        ::GetLocalTime(&now);
        char copyright[160] = {};
        std::snprintf(copyright, sizeof copyright, FindInterfaceText(IDS_ABOUT_COPYRIGHT), int(now.wYear));
        EXPECT_EQ(g_seen.copyright, copyright);
    }
    // Both languages are set back so later tests start as before.
    SetThreadInterfaceLanguage(0);
    AfxSetResourceLanguage(before);
}
