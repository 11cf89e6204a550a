// The visual-styles library loader and the theme-handle wrapper.
#include "CXTPUxTheme.h"

#include <shlwapi.h>

namespace {

// Indexed by Entry, so the order must follow that enumeration; GetProc looks each name up in the
// loaded module.
const char* const kEntryNames[CXTPUxThemeLibrary::xtpEntryCount] = {
    "DrawThemeBackground", "CloseThemeData", "SetWindowTheme", "SetThemeAppProperties", "OpenThemeData",
    "IsThemePartDefined", "IsThemeDialogTextureEnabled", "IsThemeBackgroundPartiallyTransparent",
    "IsThemeActive", "IsAppThemed", "HitTestThemeBackground", "GetWindowTheme", "GetThemeSysString",
    "GetThemeTextMetrics", "GetThemeTextExtent", "GetThemeSysSize", "GetThemeSysInt", "GetThemeSysFont",
    "GetThemeSysColorBrush", "GetThemeSysColor", "GetThemeSysBool", "GetThemeString", "GetThemeRect",
    "GetThemePropertyOrigin", "GetThemePosition", "GetThemePartSize", "GetThemeMetric", "GetThemeMargins",
    "GetThemeIntList", "GetThemeInt", "GetThemeFont", "GetThemeFilename", "GetThemeEnumValue",
    "GetThemeDocumentationProperty", "GetThemeColor", "GetThemeBool", "GetThemeBackgroundRegion",
    "GetThemeBackgroundExtent", "GetThemeBackgroundContentRect", "ThemeAppProperties", "GetCurrentThemeName",
    "EnableTheming", "EnableThemeDialogTexture", "DrawThemeText", "DrawThemeParentBackground", "DrawThemeIcon",
    "DrawThemeEdge", "DrawThemeBackgroundEx"};

// These are the signatures of the entries this file calls; Call casts the looked-up address to one
// of them.
typedef HRESULT(WINAPI* PFNDrawThemeBackground)(HTHEME, HDC, int, int, const RECT*, const RECT*);
typedef HRESULT(WINAPI* PFNCloseThemeData)(HTHEME);
typedef HTHEME(WINAPI* PFNOpenThemeData)(HWND, LPCWSTR);
typedef BOOL(WINAPI* PFNIsThemeActive)();
typedef BOOL(WINAPI* PFNIsAppThemed)();
typedef HRESULT(WINAPI* PFNGetThemeColor)(HTHEME, int, int, int, COLORREF*);
typedef HRESULT(WINAPI* PFNGetThemePartSize)(HTHEME, HDC, int, int, const RECT*, int, SIZE*);
typedef HRESULT(WINAPI* PFNGetCurrentThemeName)(LPWSTR, int, LPWSTR, int, LPWSTR, int);

// Holds the library set by XTPSetUxThemeLibrary; while it is null, the built-in static library is
// used.
CXTPUxThemeLibrary* g_pCurrent = nullptr;

// Calls an entry point of the current library, typed as F. Without it, or when the lookup
// or the call raises a C++ exception, the answer is `failure`. (Structured system
// exceptions cannot be caught by this compiler; the calls take only checked arguments.)
template <class F, class R, class... Args>
R Call(CXTPUxThemeLibrary::Entry entry, R failure, Args... args)
{
    try {
        // The detour through void* converts FARPROC to F. R is deduced from failure, so each
        // caller passes that value already typed, as HRESULT(E_FAIL) or HTHEME(nullptr).
        auto proc = reinterpret_cast<F>(reinterpret_cast<void*>(XTPUxThemeLibrary()->GetProc(entry)));
        return proc ? proc(args...) : failure;
    } catch (...) {
        return failure;
    }
}

}  // namespace

// A module that fails to load leaves m_hModule null, and every GetProc then returns null; the
// common-controls version is queried once here.
CXTPUxThemeLibrary::CXTPUxThemeLibrary(const char* moduleName)
    : m_hModule(::LoadLibraryA(moduleName)), m_dwComCtlVersion(XTPQueryComCtlVersion())
{
}

CXTPUxThemeLibrary::~CXTPUxThemeLibrary()
{
    if (m_hModule)
        ::FreeLibrary(m_hModule);
}

FARPROC CXTPUxThemeLibrary::GetProc(Entry entry)
{
    // Out-of-range entries and an unloaded module both yield null.
    if (entry < 0 || entry >= xtpEntryCount || !m_hModule)
        return nullptr;
    // Lookups are cached per entry; a name that is not found stays null and is looked up again on
    // the next call.
    if (!m_procs[entry])
        m_procs[entry] = ::GetProcAddress(m_hModule, kEntryNames[entry]);
    return m_procs[entry];
}

CXTPUxThemeLibrary* XTPUxThemeLibrary()
{
    // Constructed on the first call; a library set with XTPSetUxThemeLibrary takes precedence over
    // it.
    static CXTPUxThemeLibrary library;
    return g_pCurrent ? g_pCurrent : &library;
}

CXTPUxThemeLibrary* XTPSetUxThemeLibrary(CXTPUxThemeLibrary* pLibrary)
{
    // Returns the library in effect before, or the static one when none was set, so the caller can
    // restore it; passing null goes back to the static library. The caller keeps ownership of
    // pLibrary.
    CXTPUxThemeLibrary* previous = XTPUxThemeLibrary();
    g_pCurrent = pLibrary;
    return previous;
}

DWORD XTPQueryComCtlVersion()
{
    DWORD version = 0;
    // Loads and frees comctl32 on each call; 0 means it could not be loaded or gave no version.
    HMODULE module = ::LoadLibraryA("comctl32.dll");
    if (!module)
        return 0;
    auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(reinterpret_cast<void*>(::GetProcAddress(module, "DllGetVersion")));
    if (getVersion) {
        DLLVERSIONINFO info = {};
        info.cbSize = sizeof(info);
        // The major version goes in the high word and the minor in the low, so 6.10 becomes
        // 0x0006000A.
        if (SUCCEEDED(getVersion(&info)))
            version = MAKELONG(info.dwMinorVersion & 0xFFFF, info.dwMajorVersion);
    }
    ::FreeLibrary(module);
    return version;
}

BOOL IsComCtlVersion6()
{
    // True for a major version of 6 or above.
    return HIWORD(XTPQueryComCtlVersion()) >= 6;
}

CXTPUxTheme::~CXTPUxTheme()
{
    CloseThemeData();
}

void CXTPUxTheme::OpenThemeData(HWND hWnd, LPCWSTR pszClassList)
{
    // Any open handle is closed first so that reopening does not leak it; a failed open leaves the
    // handle null.
    CloseThemeData();
    m_hTheme = Call<PFNOpenThemeData>(CXTPUxThemeLibrary::xtpOpenThemeData, HTHEME(nullptr), hWnd, pszClassList);
}

void CXTPUxTheme::CloseThemeData()
{
    if (m_hTheme)
        Call<PFNCloseThemeData>(CXTPUxThemeLibrary::xtpCloseThemeData, HRESULT(E_FAIL), m_hTheme);
    // Reset even when closing fails, so the same handle is never closed twice.
    m_hTheme = nullptr;
}

HRESULT CXTPUxTheme::DrawThemeBackground(HDC hdc, int iPartId, int iStateId, const RECT* pRect, const RECT* pClipRect)
{
    return Call<PFNDrawThemeBackground>(CXTPUxThemeLibrary::xtpDrawThemeBackground, HRESULT(E_FAIL), m_hTheme, hdc,
                                        iPartId, iStateId, pRect, pClipRect);
}

HRESULT CXTPUxTheme::GetThemeColor(int iPartId, int iStateId, int iPropId, COLORREF* pColor)
{
    return Call<PFNGetThemeColor>(CXTPUxThemeLibrary::xtpGetThemeColor, HRESULT(E_FAIL), m_hTheme, iPartId, iStateId,
                                  iPropId, pColor);
}

HRESULT CXTPUxTheme::GetThemePartSize(HDC hdc, int iPartId, int iStateId, const RECT* pRect, int eSize, SIZE* pSize)
{
    return Call<PFNGetThemePartSize>(CXTPUxThemeLibrary::xtpGetThemePartSize, HRESULT(E_FAIL), m_hTheme, hdc, iPartId,
                                     iStateId, pRect, eSize, pSize);
}

BOOL CXTPUxTheme::IsAppThemed()
{
    // Reports FALSE without asking the library while no theme is open.
    return m_hTheme ? Call<PFNIsAppThemed>(CXTPUxThemeLibrary::xtpIsAppThemed, BOOL(FALSE)) : FALSE;
}

BOOL CXTPUxTheme::IsThemeActive()
{
    return Call<PFNIsThemeActive>(CXTPUxThemeLibrary::xtpIsThemeActive, BOOL(FALSE));
}

HRESULT CXTPUxTheme::GetCurrentThemeName(LPWSTR pszThemeFileName, int cchMaxNameChars, LPWSTR pszColorBuff,
                                         int cchMaxColorChars, LPWSTR pszSizeBuff, int cchMaxSizeChars)
{
    return Call<PFNGetCurrentThemeName>(CXTPUxThemeLibrary::xtpGetCurrentThemeName, HRESULT(E_FAIL),
                                        pszThemeFileName, cchMaxNameChars, pszColorBuff, cchMaxColorChars, pszSizeBuff,
                                        cchMaxSizeChars);
}

BOOL CXTPUxTheme::IsAppThemeReady()
{
    CXTPUxThemeLibrary* library = XTPUxThemeLibrary();
    // All four must hold: the module is loaded, a theme is active, the app is themed (which needs
    // an open theme handle) and the common-controls major version is above 5.
    return library->GetModule() && IsThemeActive() && IsAppThemed() && HIWORD(library->GetComCtlVersion()) > 5;
}
