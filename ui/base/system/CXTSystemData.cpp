// The system data record: colour snapshot, cursors, metrics, derived fonts and versions.
#include "CXTSystemData.h"

#include <cstring>

#include "CXTPBufferDC.h"
#include "CXTPColorManager.h"
#include "CXTPDrawHelpers.h"
#include "CXTPUxTheme.h"
#include "XTPResourceHandles.h"

namespace {

// Hooks that stand in for the system queries below. Each null member falls back to the system
// call, and SetFontSource swaps the whole set at once.
CXTSystemData::FontSource g_source;

// Reads through cbSize, so the caller must set it before the call; the CXTPNonClientMetrics
// constructor does.
BOOL SystemNonClientMetrics(NONCLIENTMETRICSA* pMetrics)
{
    return ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, pMetrics->cbSize, pMetrics, 0);
}

BOOL SystemIconTitleFont(LOGFONTA* pFont)
{
    return ::SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(LOGFONTA), pFont, 0);
}

}  // namespace

// The structure is zeroed and its size set before GetVersionExA fills it; if the call fails the
// fields stay zero.
CXTOSVersionInfo::CXTOSVersionInfo() : OSVERSIONINFOA()
{
    dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    ::GetVersionExA(this);
}

// Built once, on the first call, and shared by every caller after that.
const CXTOSVersionInfo& XTOSVersionInfo()
{
    static const CXTOSVersionInfo info;
    return info;
}

// The metrics are read through the hook when one is set. The five fonts get their character set
// fitted only when the read succeeds; otherwise everything but cbSize stays zero.
CXTPNonClientMetrics::CXTPNonClientMetrics() : NONCLIENTMETRICSA()
{
    cbSize = sizeof(NONCLIENTMETRICSA);
    auto read = g_source.pfnNonClientMetrics ? g_source.pfnNonClientMetrics : SystemNonClientMetrics;
    if (read(this)) {
        for (LOGFONTA* pFont : {&lfCaptionFont, &lfSmCaptionFont, &lfMenuFont, &lfStatusFont, &lfMessageFont})
            CXTSystemData::FitCharSet(*pFont);
    }
}

// Only a font that names ANSI_CHARSET is changed. It takes the character set of the text a
// screen-compatible DC would draw, so any other set the system chose is left alone.
void CXTSystemData::FitCharSet(LOGFONTA& logFont)
{
    if (logFont.lfCharSet != ANSI_CHARSET)
        return;
    CXTPCompatibleDC screen;
    logFont.lfCharSet = static_cast<BYTE>(::GetTextCharset(screen.GetSafeHdc()));
}

// Returns the set that was in force before, so a caller can put it back.
CXTSystemData::FontSource CXTSystemData::SetFontSource(const FontSource& source)
{
    FontSource previous = g_source;
    g_source = source;
    return previous;
}

// The resource module is settled before LoadSysCursors, which loads most cursors from it.
CXTSystemData::CXTSystemData()
{
    const CXTOSVersionInfo& version = XTOSVersionInfo();
    bWin95 = version.IsWin95();
    bWin98 = version.IsWin98();
    bWinNT4 = version.IsWinNT4();
    bWin2K = version.IsWin2K();
    bWinXP = version.IsWinXP();

    GetComCtlVersion();
    UpdateSysColors();
    UpdateSysMetrics();
    // The executable's own module, unless the application has named its resource module already.
    if (!XTPGetResourceHandle())
        XTPSetResourceHandles(::GetModuleHandleA(nullptr), ::GetModuleHandleA(nullptr));
    LoadSysCursors();
    CreateSysFonts();
}

// Each cursor slot is destroyed and cleared; slots that a failed load left empty are skipped.
CXTSystemData::~CXTSystemData()
{
    for (HCURSOR& cursor : hCursors) {
        if (cursor)
            ::DestroyCursor(cursor);
        cursor = nullptr;
    }
}

// One record per process, built on the first call.
CXTSystemData* XTSystemData()
{
    static CXTSystemData data;
    return &data;
}

void CXTSystemData::UpdateSysColors()
{
    // The manager is refreshed first so the snapshot is current. Slots 0 to 19 take the colours at
    // the indexes kIndexes lists; slots 20 to 39 take indexes 30 to 49.
    static const int kIndexes[20] = {15, 16, 21, 20, 22, 18, 17, 13, 14, 4, 7, 5, 6, 8, 2, 3, 27, 28, 9, 19};
    CXTPColorManager* manager = GetColorManager();
    manager->RefreshColors();
    for (int i = 0; i < 20; ++i)
        clr[i] = manager->GetColor(kIndexes[i]);
    for (int i = 0; i < 20; ++i)
        clr[20 + i] = manager->GetColor(30 + i);
}

void CXTSystemData::UpdateSysMetrics()
{
    cxSmIcon = ::GetSystemMetrics(SM_CXSMICON);
    cySmIcon = ::GetSystemMetrics(SM_CYSMICON);
    // Fixed at 18 rather than read from the system.
    cxSize = cySize = 18;
    cxHThumb = ::GetSystemMetrics(SM_CXHTHUMB);
    cyVThumb = ::GetSystemMetrics(SM_CYVTHUMB);
    cyMenuItem = ::GetSystemMetrics(SM_CYMENU);
}

BOOL CXTSystemData::LoadSysCursors()
{
    // The last slot is not listed here: it holds the system's IDC_SIZEALL cursor.
    static const int kIds[kCursorCount - 1] = {XT_IDC_DRAGMOVE, XT_IDC_DRAGCOPY, XT_IDC_NODROP, XT_IDC_HAND,
                                               XT_IDC_DRAGDELETE, XT_IDC_SPLITH, XT_IDC_SPLITV};
    // Old cursors are released first, so calling this again reloads them rather than leaking them.
    for (HCURSOR& cursor : hCursors) {
        if (cursor)
            ::DestroyCursor(cursor);
        cursor = nullptr;
    }
    // An explicit hResourceModule wins over the process-wide resource handle.
    HINSTANCE module = hResourceModule ? hResourceModule : XTPGetResourceHandle();
    for (int i = 0; i < kCursorCount - 1; ++i) {
        hCursors[i] = ::LoadCursorA(module, MAKEINTRESOURCEA(kIds[i]));
        // Loading stops at the first cursor that fails to load; that slot and every later one stay
        // null.
        if (!hCursors[i])
            return FALSE;
    }
    hCursors[kCursorCount - 1] = ::LoadCursorA(nullptr, IDC_SIZEALL);
    return hCursors[kCursorCount - 1] != nullptr;
}

BOOL CXTSystemData::FontExists(const char* lpszFaceName) const
{
    return g_source.pfnFontExists ? g_source.pfnFontExists(lpszFaceName) : CXTPDrawHelpers::FontExists(lpszFaceName);
}

// A value of -1, or 255 for bUnderline, keeps the field from logFont. For example,
// CreateFontFrom(base, fontBold, FW_BOLD) changes only the weight. Any font already held is
// deleted before the new one is made.
BOOL CXTSystemData::CreateFontFrom(const LOGFONTA& logFont, CFont& font, int nWeight, BYTE bUnderline,
                                   int nOrientation, int nEscapement)
{
    LOGFONTA copy = logFont;
    if (nWeight != -1)
        copy.lfWeight = nWeight;
    if (nOrientation != -1)
        copy.lfOrientation = nOrientation;
    if (nEscapement != -1)
        copy.lfEscapement = nEscapement;
    if (bUnderline != 255)
        copy.lfUnderline = bUnderline;
    font.DeleteObject();
    return font.CreateFontIndirect(&copy);
}

BOOL CXTSystemData::CreateSysFonts(const char* lpszFaceName, const char* lpszVertFaceName)
{
    CXTPNonClientMetrics metrics;
    const LOGFONTA& menu = metrics.lfMenuFont;

    // Only the height, weight, style flags, character set and face come from the menu font; width,
    // escapement and the rest stay zero.
    LOGFONTA base = {};
    base.lfHeight = menu.lfHeight;
    base.lfWeight = menu.lfWeight;
    base.lfItalic = menu.lfItalic;
    base.lfUnderline = menu.lfUnderline;
    base.lfStrikeOut = menu.lfStrikeOut;
    base.lfCharSet = menu.lfCharSet;
    lstrcpynA(base.lfFaceName, menu.lfFaceName, LF_FACESIZE);

    // A named face is used only when it exists. A null or empty name lets Tahoma replace the menu
    // face when bUseTahomaFont is set and the menu's character set is ANSI, DEFAULT or SYMBOL (0
    // to 2).
    if (lpszFaceName && *lpszFaceName) {
        if (FontExists(lpszFaceName))
            lstrcpynA(base.lfFaceName, lpszFaceName, LF_FACESIZE);
    } else if (bUseTahomaFont && menu.lfCharSet <= 2 && FontExists("Tahoma")) {
        lstrcpynA(base.lfFaceName, "Tahoma", LF_FACESIZE);
    }

    // Any font that fails returns FALSE at once, and the fonts already made stay in place.
    if (!CreateFontFrom(base, font) || !CreateFontFrom(base, fontBold, FW_BOLD) ||
        !CreateFontFrom(base, fontULine, -1, 1))
        return FALSE;

    // The vertical fonts start from the horizontal face. Arial replaces it only when no vertical
    // face is named and the menu face itself is not Tahoma.
    LOGFONTA vertical = base;
    if (lpszVertFaceName && *lpszVertFaceName) {
        if (FontExists(lpszVertFaceName))
            lstrcpynA(vertical.lfFaceName, lpszVertFaceName, LF_FACESIZE);
    } else if (lstrcmpiA(menu.lfFaceName, "Tahoma") != 0 && FontExists("Arial")) {
        lstrcpynA(vertical.lfFaceName, "Arial", LF_FACESIZE);
    }
    // Orientation 900 and escapement 2700 are in tenths of a degree.
    if (!CreateFontFrom(vertical, fontVert, -1, 255, 900, 2700) ||
        !CreateFontFrom(vertical, fontVertBold, FW_BOLD, 255, 900, 2700))
        return FALSE;

    LOGFONTA iconTitle = {};
    auto readIconTitle = g_source.pfnIconTitleFont ? g_source.pfnIconTitleFont : SystemIconTitleFont;
    if (!readIconTitle(&iconTitle))
        return FALSE;
    FitCharSet(iconTitle);
    if (!CreateFontFrom(iconTitle, fontIconTitle) || !CreateFontFrom(iconTitle, fontIconTitleBold, FW_BOLD))
        return FALSE;
    if (!CreateFontFrom(metrics.lfStatusFont, fontStatus) || !CreateFontFrom(metrics.lfSmCaptionFont, fontSmCaption))
        return FALSE;

    // The glyph font copies only the icon-title height; DEFAULT_CHARSET lets the Marlett face be
    // matched whatever its character set.
    LOGFONTA glyph = {};
    glyph.lfHeight = iconTitle.lfHeight;
    glyph.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(glyph.lfFaceName, "Marlett", LF_FACESIZE);
    return CreateFontFrom(glyph, fontMarlett);
}

DWORD CXTSystemData::GetComCtlVersion()
{
    // The query runs once per record. A zero answer leaves the stored value as it was, and a
    // stored (DWORD)-1 is reported as 0.
    if (!m_bComCtlVersionAsked) {
        m_bComCtlVersionAsked = TRUE;
        const DWORD version = g_source.pfnQueryComCtlVersion ? g_source.pfnQueryComCtlVersion()
                                                             : XTPQueryComCtlVersion();
        if (version)
            m_dwComCtlVersion = version;
    }
    return m_dwComCtlVersion == (DWORD)-1 ? 0 : m_dwComCtlVersion;
}
