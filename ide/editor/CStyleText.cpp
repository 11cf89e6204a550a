// The text-style dialog: a style record edited by font, colour and case choices, shown on a read-only sample.
#include "CStyleText.h"

#include <cstring>

#include <ILexer.h>
#include <Lexilla.h>

#include "CColorDialog.h"
#include "CFontDialog.h"
#include "ResourceIds.h"
#include "Scintilla.h"

namespace {

// OnDefaultStyle enables or disables every id from IDC_FIRST_LABEL through IDC_LAST_LABEL, so the
// labels need consecutive ids in the resources, and any other control numbered between them is
// switched with them.
constexpr int IDC_FIRST_LABEL = IDC_FONT_LABEL;
constexpr int IDC_LAST_LABEL = IDC_CASE_LABEL;

// The desktop's vertical pixels per inch, used both ways in OnFont so a point size turned into a
// font height comes back as the same size; 96 when the query gives 0 or less.
int DesktopPixelsPerInch()
{
    HDC dc = ::GetDC(nullptr);
    const int pixels = ::GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(nullptr, dc);
    return pixels > 0 ? pixels : 96;
}

}  // namespace

BEGIN_MESSAGE_MAP(CStyleText, CDialog)
    ON_CONTROL(BN_CLICKED, IDC_FONT, OnFont)
    ON_CONTROL(BN_CLICKED, IDC_TEXT_COLOR, OnTextColor)
    ON_CONTROL(BN_CLICKED, IDC_BACK_COLOR, OnBackColor)
    ON_CONTROL(CBN_SELCHANGE, IDC_CASE, OnCaseChange)
    ON_CONTROL(BN_CLICKED, IDC_DEFAULT_STYLE, OnDefaultStyle)
END_MESSAGE_MAP()

CStyleText::CStyleText(const char* sampleText, int lexerStyle, CWnd* pParentView)
    : CDialog(IDD_STYLE_TEXT, pParentView), m_sampleText(sampleText ? sampleText : ""), m_lexerStyle(lexerStyle)
{
    // A lexer style with no record of its own (a negative record) edits record 0.
    m_record = TextStyleRecordOf(lexerStyle);
    if (m_record < 0)
        m_record = 0;
    m_style = g_pTextStyles ? g_pTextStyles[m_record] : DefaultTextStyle(m_record);
    m_original = m_style;
    // m_aside is the style to return to when the default box is unchecked again; until then it
    // equals the starting style.
    m_aside = m_style;
}

BOOL CStyleText::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString format;
    // The caption in the resource is a format that takes the record's title, so the format has to
    // be read before SetWindowText replaces it.
    GetWindowText(format);
    CString title;
    title.LoadString(TextStyleTitleId(m_record));
    CString caption;
    caption.Format(format, static_cast<const char*>(title));
    SetWindowText(caption);

    HWND cases = ::GetDlgItem(m_hWnd, IDC_CASE);
    // The items are added in the order of the caseMode values, so a combo index equals a caseMode:
    // CB_SETCURSEL here and in OnDefaultStyle, and OnCaseChange, rely on it.
    for (UINT id : {IDS_STYLE_CASE_AS_TYPED, IDS_STYLE_CASE_UPPER, IDS_STYLE_CASE_LOWER}) {
        CString item;
        item.LoadString(id);
        ::SendMessageA(cases, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(item)));
    }
    ::SendMessageA(cases, CB_SETCURSEL, static_cast<WPARAM>(m_style.caseMode), 0);

    HWND sample = ::GetDlgItem(m_hWnd, IDC_SAMPLE);
    if (sample) {
        // The sample shows the style alone: no lexer colours parts of it otherwise.
        ::SendMessageA(sample, SCI_SETILEXER, 0, reinterpret_cast<LPARAM>(CreateLexer("null")));
        // Margins 0 to 2 get zero width, so only the sample text shows.
        for (int margin = 0; margin <= 2; ++margin)
            ::SendMessageA(sample, SCI_SETMARGINWIDTHN, margin, 0);
        ::SendMessageA(sample, SCI_SETHSCROLLBAR, 0, 0);
        ::SendMessageA(sample, SCI_HIDESELECTION, 1, 0);
        ::SendMessageA(sample, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(m_sampleText)));
        ::SendMessageA(sample, SCI_SETREADONLY, 1, 0);
    }
    RefreshSample();
    return TRUE;
}

void CStyleText::RefreshSample()
{
    HWND sample = ::GetDlgItem(m_hWnd, IDC_SAMPLE);
    if (!sample)
        return;
    // The style goes to STYLE_DEFAULT first and SCI_STYLECLEARALL then copies it to every style,
    // so the sample shows it whatever style its characters carry; in the other order, the copy
    // would still hold the old style.
    ApplyTextStyle(sample, STYLE_DEFAULT, m_style);
    ::SendMessageA(sample, SCI_STYLECLEARALL, 0, 0);
}

void CStyleText::OnFont()
{
    const int pixelsPerInch = DesktopPixelsPerInch();
    LOGFONTA font{};
    font.lfHeight = FontHeightOfPoints(m_style.size, pixelsPerInch);
    font.lfWeight = m_style.bold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = m_style.italic ? 1 : 0;
    font.lfUnderline = m_style.underline ? 1 : 0;
    lstrcpynA(font.lfFaceName, m_style.fontName, LF_FACESIZE);
    CFontDialog dialog(&font, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
    if (dialog.DoModal() != IDOK)
        return;
    dialog.GetCurrentFont(&font);
    // The field is stored whole: nothing of a longer earlier name may stay after the new one.
    std::memset(m_style.fontName, 0, sizeof m_style.fontName);
    lstrcpynA(m_style.fontName, font.lfFaceName, sizeof m_style.fontName);
    m_style.size = PointsOfFontHeight(font.lfHeight, pixelsPerInch);
    // Only a weight of exactly FW_BOLD counts as bold: a semibold (600) or heavy (800) pick is
    // stored as not bold.
    m_style.bold = font.lfWeight == FW_BOLD;
    m_style.italic = font.lfItalic != 0;
    m_style.underline = font.lfUnderline != 0;
    RefreshSample();
}

void CStyleText::OnTextColor() { PickColor(m_style.fore); }

void CStyleText::OnBackColor() { PickColor(m_style.back); }

void CStyleText::PickColor(uint32_t& color)
{
    CColorDialog dialog(color, CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK)
        return;
    color = dialog.GetColor();
    RefreshSample();
}

void CStyleText::OnCaseChange()
{
    // CB_GETCURSEL gives -1 with nothing selected; the case mode then stays as it was.
    const int index = static_cast<int>(::SendDlgItemMessageA(m_hWnd, IDC_CASE, CB_GETCURSEL, 0, 0));
    if (index >= 0)
        m_style.caseMode = index;
    RefreshSample();
}

void CStyleText::OnDefaultStyle()
{
    const bool useDefault = IsDlgButtonChecked(IDC_DEFAULT_STYLE) == BST_CHECKED;
    // Checked: the edited style is put aside and the record's defaults are shown; unchecked: the
    // put-aside style comes back, so edits made before checking are not lost.
    if (useDefault) {
        m_aside = m_style;
        m_style = DefaultTextStyle(m_record);
    } else {
        m_style = m_aside;
    }
    // While the defaults are used, the controls that would change them and their labels are
    // disabled.
    for (int id : {IDC_FONT, IDC_TEXT_COLOR, IDC_BACK_COLOR, IDC_CASE})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), !useDefault);
    for (int id = IDC_FIRST_LABEL; id <= IDC_LAST_LABEL; ++id)
        ::EnableWindow(::GetDlgItem(m_hWnd, id), !useDefault);
    ::SendDlgItemMessageA(m_hWnd, IDC_CASE, CB_SETCURSEL, static_cast<WPARAM>(m_style.caseMode), 0);
    RefreshSample();
}
