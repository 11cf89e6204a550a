// The colour table: system colours, derived colours with contrast rules, scheme gradients.
#include "CXTPColorManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cwctype>
#include <cwchar>
#include <iterator>
#include <string>

#include "CXTPUxTheme.h"

namespace {

// The environment every manager reads. It starts with all hooks null, so the default functions in
// this file answer until SetEnvironment replaces it.
CXTPColorManager::Environment g_environment;

// The weighted colour space: red, green and blue weighed 195 : 390 : 65.
const double kMax[3] = {195.0, 390.0, 65.0};

// A colour as a point in the weighted space, with its components in red, green, blue order.
struct Vec {
    double v[3];
};

// Scales each 0..255 channel onto its weight's range, so black maps to the origin and white to
// (195, 390, 65), about 440.9 from it.
Vec Weighted(COLORREF clr)
{
    return {{GetRValue(clr) * 195.0 / 255.0, GetGValue(clr) * 390.0 / 255.0, GetBValue(clr) * 65.0 / 255.0}};
}

double Dot(const Vec& a, const Vec& b)
{
    return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2];
}

double Length(const Vec& a)
{
    return std::sqrt(Dot(a, a));
}

// Mirrors a point through the centre of the space, so black and white swap; PushToDistance uses it
// to work from the white end instead of the black one.
Vec Invert(const Vec& a)
{
    return {{kMax[0] - a.v[0], kMax[1] - a.v[1], kMax[2] - a.v[2]}};
}

// Clamped to the space, mapped back to 0..255 and rounded half up.
COLORREF FromWeighted(const Vec& a)
{
    int channel[3];
    for (int i = 0; i < 3; ++i) {
        // Clamping before the mapping makes a point pushed outside the space land on its nearest
        // face, channel by channel.
        double value = std::min(std::max(a.v[i], 0.0), kMax[i]) * 255.0 / kMax[i];
        // For example, a weighted green of 195.0 maps to 127.5 and rounds to 128; the second clamp
        // only bounds the rounded int.
        channel[i] = std::min(std::max(static_cast<int>(std::floor(value + 0.5)), 0), 255);
    }
    return RGB(channel[0], channel[1], channel[2]);
}

// The threshold scaled by the brightness of the reference: dark colours get up to twice it.
double ScaledThreshold(COLORREF clrReference, double dThreshold)
{
    int brightness = static_cast<int>(Length(Weighted(clrReference)));
    // The brightness is truncated to an int and capped at 220, and the threshold is truncated
    // before scaling. For a threshold of 35, black (brightness 0) gives 2.0 × 35 = 70, and
    // anything at 220 or brighter gives a factor just under 1.0, so about 35.
    return (2.0 - std::min(brightness, 220) * 0.0045454544) * static_cast<int>(dThreshold);
}

int MaxChannel(COLORREF clr)
{
    return std::max({GetRValue(clr), GetGValue(clr), GetBValue(clr)});
}

COLORREF ScaleChannels(COLORREF clr, int numerator, int denominator)
{
    // Each channel is truncated separately. The callers pass a numerator no larger than 255 and
    // the largest channel as the denominator, so no channel can exceed 255.
    return RGB(GetRValue(clr) * numerator / denominator, GetGValue(clr) * numerator / denominator,
               GetBValue(clr) * numerator / denominator);
}

// The third buffer (size name) is not asked for: it is passed as null with length 0.
HRESULT DefaultCurrentThemeName(LPWSTR fileName, int fileChars, LPWSTR colorName, int colorChars)
{
    return CXTPUxTheme::GetCurrentThemeName(fileName, fileChars, colorName, colorChars, nullptr, 0);
}

// The colour belongs to the current theme: it is asked again only under another one. Opening
// theme data costs a round trip to the server under Wine, and every paint manager refreshes the
// colours as it is made.
BOOL DefaultTreeBorderColor(COLORREF* pColor)
{
    // The cache key is the file name and colour name joined by '|'. When the name query fails the
    // key is empty, so the lookup is not repeated until a name becomes available or changes.
    static bool known = false;
    static std::wstring knownTheme;
    static BOOL found = FALSE;
    static COLORREF color = 0;
    WCHAR fileName[MAX_PATH] = {};
    WCHAR colorName[MAX_PATH] = {};
    std::wstring current;
    if (SUCCEEDED(DefaultCurrentThemeName(fileName, MAX_PATH, colorName, MAX_PATH))) {
        // Forces termination in case the call filled the whole buffer.
        fileName[MAX_PATH - 1] = 0;
        colorName[MAX_PATH - 1] = 0;
        current = std::wstring(fileName) + L'|' + colorName;
    }
    if (!known || current != knownTheme) {
        CXTPUxTheme theme;
        theme.OpenThemeData(nullptr, L"TREEVIEW");
        // found stays FALSE when the tree-view class cannot be opened or the property cannot be
        // read; the cached color is then never handed out.
        found = theme.GetThemeHandle() && SUCCEEDED(theme.GetThemeColor(0, 0, 3801, &color));
        known = true;
        knownTheme = current;
    }
    // On failure *pColor is left untouched, so the caller's prior value survives.
    if (found)
        *pColor = color;
    return found;
}

// The value for table index 54 and the start/end pairs of the four gradients, in the same order as
// m_grc.
struct SchemeRow {
    COLORREF clr54;
    COLORREF gradient[4][2];
};

// Indexed by scheme − 1, with schemes 1..3 as numbered by ColorSchemeFromNames.
const SchemeRow kSchemes[3] = {
    {0x962D00, {{0xD68759, 0x962D00}, {0xF5BE9E, 0xFADAC4}, {0xD68759, 0x962D00}, {0xFEECDD, 0xE2A981}}},
    {0x588060, {{0x82C0AF, 0x447A63}, {0xA7D9D9, 0xE4F1F2}, {0x6F8E78, 0x435B49}, {0xDEF7F4, 0x91C6B7}}},
    {0x947C7C, {{0xBFA7A8, 0x916F70}, {0xE5D7D7, 0xF7F3F3}, {0xBFA7A8, 0x977677}, {0xFAF4F3, 0xB59799}}},
};

}  // namespace

CXTPColorManager::CXTPColorManager()
{
    // An all-ones value marks "no override" in every slot, so GetColor falls through to the
    // standard table.
    std::fill(std::begin(m_arrCustomColor), std::end(m_arrCustomColor), (COLORREF)-1);
    // The table is built here and m_bInitialized set, so any later RefreshColors(TRUE) returns at
    // once.
    RefreshColors(FALSE);
}

namespace {

// −1 means the depth has not been asked yet; every value stored by AskScreenBitsPerPixel is 0 or
// more.
std::atomic<int> g_screenBits{-1};

int AskScreenBitsPerPixel()
{
    HWND desktop = ::GetDesktopWindow();
    HDC hdc = ::GetDC(desktop);
    // Without a DC the depth is 0, and that 0 is cached like any other answer.
    const int depth = hdc ? ::GetDeviceCaps(hdc, BITSPIXEL) : 0;
    if (hdc)
        ::ReleaseDC(desktop, hdc);
    g_screenBits = depth;
    return depth;
}

}  // namespace

int XTPScreenBitsPerPixel()
{
    const int bits = g_screenBits;
    // Asks the system only while nothing is cached. After that, only a RefreshColors that uses the
    // default query (no environment hook) updates the cache.
    return bits >= 0 ? bits : AskScreenBitsPerPixel();
}

// A function-local static, built on first use, so its constructor's full refresh runs once per
// process.
CXTPColorManager* GetColorManager()
{
    static CXTPColorManager manager;
    return &manager;
}

// The whole struct is swapped, and the previous one is returned so a caller can put it back.
CXTPColorManager::Environment CXTPColorManager::SetEnvironment(const Environment& environment)
{
    Environment previous = g_environment;
    g_environment = environment;
    return previous;
}

COLORREF CXTPColorManager::GetColor(int nIndex) const
{
    // Indexes outside 0..57, including negative ones, come back as the COLORREF of the same bits;
    // e.g. −1 yields 0xFFFFFFFF.
    if (nIndex > XPCOLOR_LAST || nIndex < 0)
        return static_cast<COLORREF>(nIndex);
    return m_arrCustomColor[nIndex] != (COLORREF)-1 ? m_arrCustomColor[nIndex] : m_arrStandardColor[nIndex];
}

// Out-of-range indexes are ignored. Storing 0xFFFFFFFF matches the marker GetColor checks, which
// clears the override.
void CXTPColorManager::SetColor(int nIndex, COLORREF clr)
{
    if (nIndex >= 0 && nIndex <= XPCOLOR_LAST)
        m_arrCustomColor[nIndex] = clr;
}

// Unlike GetColor, this ignores overrides.
COLORREF CXTPColorManager::GetStandardColor(int nIndex) const
{
    return nIndex >= 0 && nIndex <= XPCOLOR_LAST ? m_arrStandardColor[nIndex] : static_cast<COLORREF>(nIndex);
}

COLORREF CXTPColorManager::SysColor(int nIndex) const
{
    // A provider hook replaces ::GetSysColor for every system index read during a refresh.
    if (m_pfnGetSysColor)
        return m_pfnGetSysColor(nIndex);
    return ::GetSysColor(nIndex);
}

COLORREF CXTPColorManager::BlendColors(COLORREF clrA, COLORREF clrB, int nWeight)
{
    // Weights below 100 are out of 100, the others out of 1000: 100 itself is a tenth.
    const int divisor = nWeight < 100 ? 100 : 1000;
    // For example, nWeight 30 uses divisor 100 and gives A 30 %. Red 200 with red 100 gives (6000
    // + 7000 + 50) / 100 = 130. nWeight 165 uses divisor 1000, so 255 with 0 gives (42075 + 500) /
    // 1000 = 42. Negative weights clamp to 0 and yield clrB.
    const int weight = std::min(std::max(nWeight, 0), divisor);
    auto mix = [&](int a, int b) { return (a * weight + b * (divisor - weight) + divisor / 2) / divisor; };
    return RGB(mix(GetRValue(clrA), GetRValue(clrB)), mix(GetGValue(clrA), GetGValue(clrB)),
               mix(GetBValue(clrA), GetBValue(clrB)));
}

BOOL CXTPColorManager::ColorsDiffer(COLORREF clrA, COLORREF clrB, double dThreshold)
{
    Vec a = Weighted(clrA), b = Weighted(clrB);
    Vec d = {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2]}};
    double t = ScaledThreshold(clrA, dThreshold);
    // Squared lengths are compared, so no root is taken. The threshold scales with clrA's
    // brightness, so swapping the arguments can change the answer. A distance exactly equal to the
    // threshold does not count as differing.
    return Dot(d, d) > t * t;
}

COLORREF CXTPColorManager::PullToDistance(COLORREF clrA, COLORREF clrB, double dThreshold)
{
    Vec a = Weighted(clrA), b = Weighted(clrB);
    Vec d = {{b.v[0] - a.v[0], b.v[1] - a.v[1], b.v[2] - a.v[2]}};
    double length = Length(d);
    // Identical colours return B unchanged, which also avoids dividing by a zero length.
    if (length == 0.0)
        return clrB;
    // t becomes the fraction of the A→B vector that reaches the scaled threshold, so the result
    // lies on that segment at that distance from A. RefreshColors calls this only after
    // ColorsDiffer has said B lies farther away, so the fraction is below 1.
    double t = ScaledThreshold(clrA, dThreshold) / length;
    return FromWeighted({{a.v[0] + d.v[0] * t, a.v[1] + d.v[1] * t, a.v[2] + d.v[2] * t}});
}

// Scales B along the ray from the origin until its distance from A equals the scaled threshold. q
// is the length of A's projection onto B, p is that projection as a multiple of B, foot runs from
// A to the projection, and e is half the chord where the sphere of radius t around A cuts the ray.
COLORREF CXTPColorManager::PushToDistance(COLORREF clrA, COLORREF clrB, double dThreshold)
{
    const double t = ScaledThreshold(clrA, dThreshold);
    Vec a = Weighted(clrA), b = Weighted(clrB);
    const double lengthA = Length(a), lengthB = Length(b);
    // Mirroring makes the result move toward white instead of black. This happens when B is longer
    // than A and A lies at least t below length 442, or when B is not longer and A lies within t
    // of black.
    const bool inverted = (lengthB > lengthA && lengthA <= 442.0 - t) || (lengthB <= lengthA && lengthA <= t);
    if (inverted) {
        a = Invert(a);
        b = Invert(b);
    }
    // The floor avoids dividing by zero when B, after any mirroring, is the origin; the result is
    // then the origin too, which is black, or white when mirrored.
    const double lengthBVec = std::max(Length(b), 0.001);
    const double ab = Dot(a, b);
    const double q = ab / lengthBVec;
    const double p = ab / (lengthBVec * lengthBVec);
    Vec foot = {{p * b.v[0] - a.v[0], p * b.v[1] - a.v[1], p * b.v[2] - a.v[2]}};
    // When the ray through B never comes within the distance of A, the nearest point is taken.
    const double e = std::sqrt(std::max(t * t - Dot(foot, foot), 0.0));
    // q − e takes the crossing nearer the origin. A negative s puts the point behind the origin,
    // where FromWeighted clamps it to black (or white when mirrored).
    const double s = (q - e) / lengthBVec;
    Vec result = {{b.v[0] * s, b.v[1] * s, b.v[2] * s}};
    if (inverted)
        result = Invert(result);
    return FromWeighted(result);
}

int CXTPColorManager::ColorSchemeFromNames(LPCWSTR fileName, LPCWSTR colorName)
{
    auto lower = [](LPCWSTR text) {
        std::wstring result = text ? text : L"";
        for (auto& ch : result)
            ch = static_cast<wchar_t>(std::towlower(ch));
        return result;
    };
    // The file name only has to contain "luna.msstyles" somewhere, so any path matches; the colour
    // name must match exactly, ignoring case. Null names count as empty and give 0.
    if (lower(fileName).find(L"luna.msstyles") == std::wstring::npos)
        return 0;
    const std::wstring color = lower(colorName);
    if (color == L"normalcolor")
        return 1;
    if (color == L"homestead")
        return 2;
    if (color == L"metallic")
        return 3;
    return 0;
}

int CXTPColorManager::GetWinThemeColorScheme()
{
    WCHAR fileName[MAX_PATH] = {};
    WCHAR colorName[MAX_PATH] = {};
    // A hook in the environment replaces the system query, which lets tests choose the scheme.
    auto query = g_environment.pfnGetCurrentThemeName ? g_environment.pfnGetCurrentThemeName : DefaultCurrentThemeName;
    if (FAILED(query(fileName, MAX_PATH, colorName, MAX_PATH)))
        return 0;
    // Forces termination, as in DefaultTreeBorderColor.
    fileName[MAX_PATH - 1] = 0;
    colorName[MAX_PATH - 1] = 0;
    return ColorSchemeFromNames(fileName, colorName);
}

int CXTPColorManager::GetCurrentSystemTheme() const
{
    // Modes 4 and 5 both detect the scheme; any other mode is returned as it is, so 1..3 force a
    // scheme and 0 forces none.
    return m_nSchemeMode == 4 || m_nSchemeMode == 5 ? GetWinThemeColorScheme() : m_nSchemeMode;
}

void CXTPColorManager::RefreshColors(BOOL bOnlyIfNeeded)
{
    // The constructor has already built the table, so a call with bOnlyIfNeeded does nothing on
    // any existing manager.
    if (bOnlyIfNeeded && m_bInitialized)
        return;
    m_bInitialized = TRUE;

    // Asking the system here also refreshes the depth cached for XTPScreenBitsPerPixel.
    const int bits = g_environment.pfnScreenBitsPerPixel ? g_environment.pfnScreenBitsPerPixel()
                                                         : AskScreenBitsPerPixel();
    // Only 1..8 bits counts as low colour; a depth of 0 (no screen DC) still gets the full set of
    // derived colours.
    const bool lowColor = bits >= 1 && bits <= 8;

    COLORREF* value = m_arrStandardColor;
    // Reads go through GetColor, so overrides feed the derived colours. Because value is written
    // in place, each later rule sees the results of earlier ones, so the order of the rules
    // matters.
    auto c = [this](int n) { return GetColor(n); };

    value[0] = 0;
    // Indexes 28 and 29 are never written and stay 0.
    for (int i = 1; i <= 27; ++i)
        value[i] = SysColor(i);

    // Each derived index first copies the colour at the listed index. On low-colour screens that
    // copy is final, and elsewhere it stays for any index no later rule rewrites.
    static const int kDefaults[XPCOLOR_COUNT - XPCOLOR_BASE] = {15, 5,  13, 13, 16, 17, 5,  13, 16, 16,
                                                                 16, 5,  16, 16, 8,  7,  18, 14, 15, 18,
                                                                 13, 15, 16, 15, 16, 15, 15, 16};
    for (int i = XPCOLOR_BASE; i <= XPCOLOR_LAST; ++i)
        value[i] = c(kDefaults[i - XPCOLOR_BASE]);

    if (!lowColor) {
        struct Blend {
            int index, first, second, weight;
        };
        static const Blend kBlends[] = {{30, 5, 15, 165}, {31, 13, 5, 30},  {33, 13, 5, 50},  {41, 15, 5, 143},
                                        {35, 17, 5, 70},  {38, 16, 5, 75},  {39, 16, 5, 70},  {43, 46, 16, 20},
                                        {40, 16, 5, 90},  {42, 15, 16, 90}};
        for (const Blend& blend : kBlends)
            value[blend.index] = BlendColors(c(blend.first), c(blend.second), blend.weight);

        // Keeps index 30 no farther than the scaled 35 from the face colour, pulling it back along
        // the line between them.
        if (ColorsDiffer(c(15), c(30), 35.0))
            value[30] = PullToDistance(c(15), c(30), 35.0);

        struct Contrast {
            int index, a, b;
            double threshold;
        };
        static const Contrast kContrasts[] = {{31, 30, 31, 50},  {32, 30, 13, 100}, {33, 30, 33, 30},
                                              {35, 41, 35, 80},  {37, 33, 37, 100}, {38, 30, 38, 85},
                                              {39, 30, 39, 50},  {43, 47, 43, 100}, {40, 30, 40, 80},
                                              {44, 41, 44, 180}, {45, 31, 45, 180}, {46, 30, 46, 180},
                                              {47, 33, 47, 180}};
        // Each row moves index b out to the scaled threshold from index a when the two are too
        // close. In the row for index 32, 13 is compared with 30 and the pushed 13 is written into
        // 32; otherwise 32 keeps its copy.
        for (const Contrast& row : kContrasts) {
            if (!ColorsDiffer(c(row.a), c(row.b), row.threshold))
                value[row.index] = PushToDistance(c(row.a), c(row.b), row.threshold);
        }

        // Index 35, pushed at least 80 from 41 just above, is now also kept within 145 of it.
        if (ColorsDiffer(c(41), c(35), 145.0))
            value[35] = PullToDistance(c(41), c(35), 145.0);

        // Each term is truncated separately, so a channel can come out up to 2 below the exact
        // 50/40/10 mix; three channels of 255 give 127 + 102 + 25 = 254.
        auto mix36 = [](int a, int b, int d) { return a * 50 / 100 + b * 40 / 100 + d * 10 / 100; };
        COLORREF c30 = c(30), c5 = c(5), c13 = c(13);
        value[36] = RGB(mix36(GetRValue(c30), GetRValue(c5), GetRValue(c13)),
                      mix36(GetGValue(c30), GetGValue(c5), GetGValue(c13)),
                      mix36(GetBValue(c30), GetBValue(c5), GetBValue(c13)));

        const COLORREF face = c(15);
        int m = MaxChannel(face);
        // Raises the face's largest channel by up to 35 (capped at 255) and scales the others by
        // the same ratio. Face (200, 180, 100) gives m = 200 and (235, 211, 117). A black face
        // gets a fixed dark grey instead.
        value[48] = m == 0 ? RGB(0x23, 0x23, 0x23) : ScaleChannels(face, m + std::min(255 - m, 35), m);
        const COLORREF shadow = c(16);
        // A black face gives a fixed grey whatever the shadow is. Otherwise the shadow's largest
        // channel drops by 43 (not below 0); grey 128 becomes 85.
        if (face == 0) {
            value[49] = RGB(0x7F, 0x7F, 0x7F);
        } else {
            m = MaxChannel(shadow);
            value[49] = m == 0 ? 0 : ScaleChannels(shadow, std::max(m - 43, 0), m);
        }
        // Reads the standard 31 directly, so an override of 31 does not reach 34; each channel is
        // 75 % of it, truncated.
        const COLORREF c31 = value[31];
        value[34] = RGB(static_cast<int>(GetRValue(c31) * 0.75), static_cast<int>(GetGValue(c31) * 0.75),
                      static_cast<int>(GetBValue(c31) * 0.75));
        // Replaces the system colour read into slot 22 earlier with the face lightened by 15 per
        // channel, capped at 255.
        value[22] = RGB(std::min(GetRValue(face) + 15, 255), std::min(GetGValue(face) + 15, 255),
                      std::min(GetBValue(face) + 15, 255));
        // Follows 30's final value, including any override.
        value[53] = c(30);
    }

    // The gradients get standard values from the system colours on every screen depth, before any
    // scheme rows replace them.
    m_grc[0].SetStandardValue(c(16), c(16));
    m_grc[1].SetStandardValue(c(15), BlendColors(c(15), c(5), 205));
    m_grc[2].SetStandardValue(c(15), c(16));
    m_grc[3].SetStandardValue(BlendColors(c(15), c(5), 205), c(15));
    if (!m_bDisableLunaColors) {
        const int scheme = GetCurrentSystemTheme();
        // Only schemes 1..3 replace index 54 and all four gradients; for other schemes 54 keeps
        // its copied default.
        if (scheme >= 1 && scheme <= 3) {
            const SchemeRow& row = kSchemes[scheme - 1];
            value[54] = row.clr54;
            for (int i = 0; i < 4; ++i)
                m_grc[i].SetStandardValue(row.gradient[i][0], row.gradient[i][1]);
        }
    }

    if (!lowColor) {
        COLORREF border = 0;
        auto treeBorder = g_environment.pfnGetTreeBorderColor ? g_environment.pfnGetTreeBorderColor
                                                              : DefaultTreeBorderColor;
        // When the visual style gives no border colour, 57 keeps its copied default.
        if (treeBorder(&border))
            value[57] = border;
    }
}
