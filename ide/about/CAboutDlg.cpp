// The about box.
#include "CAboutDlg.h"

#include "CDataExchange.h"
#include "CWinApp.h"
#include "LoadText.h"
#include "ResourceIds.h"

namespace {
// The window library's flat button with the system's theme and a focus frame.
constexpr DWORD kOkButtonStyle = 0x1022;
// The string resources OnInitDialog adds to the credits list, one line each, in this order.
const UINT kCredits[] = {
    IDS_ABOUT_CREDIT_COMPILER, IDS_ABOUT_CREDIT_MODELS, IDS_ABOUT_CREDIT_EDITOR,
    IDS_ABOUT_CREDIT_BARS,     IDS_ABOUT_CREDIT_TESTERS,
};
}  // namespace

// The version line's bold font is the system menu font made bold; if the metrics cannot be read,
// no font is made and the dialog's own font stays.
CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    NONCLIENTMETRICSA metrics{};
    // SystemParametersInfoA needs the structure size filled in before the call.
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        metrics.lfMenuFont.lfWeight = FW_BOLD;
        m_fontBold.CreateFontIndirect(&metrics.lfMenuFont);
    }
}

CString CAboutDlg::VersionLine(const char* name)
{
    CString line;
    // The minor number is padded to two digits: major 1 and minor 5 give "Tavrelin v1.05".
    line.Format("%s v%d.%02d", name, static_cast<int>(kVersionMajor), static_cast<int>(kVersionMinor));
    return line;
}

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ABOUT_CREDITS, m_listCredits);
    DDX_Control(pDX, IDC_ABOUT_VERSION, m_txtVersion);
    DDX_Control(pDX, IDC_ABOUT_COPYRIGHT, m_txtCopyright);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDC_ABOUT_LINK, m_txtLink);
}

BOOL CAboutDlg::OnInitDialog()
{
    // This runs DoDataExchange, so the member controls are attached before they are used below.
    CDialog::OnInitDialog();
    m_txtVersion.SetWindowText(VersionLine("Tavrelin"));
    const CWinApp* app = AfxGetApp();
    // The title falls back to the fixed name when there is no application object or it has no
    // name.
    SetWindowText(VersionLine(app && app->m_pszAppName ? app->m_pszAppName : "Tavrelin"));
    if (m_fontBold.m_hObject)
        m_txtVersion.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_fontBold)), TRUE);
    m_btnOk.SetXButtonStyle(kOkButtonStyle, TRUE);

    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    CString copyright;
    copyright.Format(LoadText(IDS_ABOUT_COPYRIGHT), static_cast<int>(now.wYear));
    m_txtCopyright.SetWindowText(copyright);
    m_txtLink.SetWindowText(LoadText(IDS_ABOUT_WRITE));
    m_txtLink.SetLink("mailto:tavrelin@example.org");
    for (UINT line : kCredits)
        m_listCredits.AddString(LoadText(line));
    return TRUE;
}
