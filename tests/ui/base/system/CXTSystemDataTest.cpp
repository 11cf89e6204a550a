// System data: colours and cursors in their order, derived fonts, the comctl32 version asked once.
#include "CXTSystemData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "CXTPColorManager.h"
#include "XTPResourceHandles.h"

namespace {

// Menu face that Metrics reports. The font rows set it before each CXTSystemData is built, and
// SetUp resets it so no row leaks into the next test.
const char* g_menuFace = "MS Shell Dlg";
// Counts calls to Version, so a test can show how often a CXTSystemData asks for the comctl32
// version: once per object, during construction.
int g_versionQueries = 0;
// Version returns this value; 0 is how a failed query looks to CXTSystemData.
DWORD g_version = 0;

// Takes the real non-client metrics and then fixes the menu font at the chosen face, height -11
// and ANSI_CHARSET, so the font tests get the same input on any machine. It always reports
// success.
BOOL Metrics(NONCLIENTMETRICSA* metrics)
{
    ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics->cbSize, metrics, 0);
    lstrcpynA(metrics->lfMenuFont.lfFaceName, g_menuFace, LF_FACESIZE);
    metrics->lfMenuFont.lfHeight = -11;
    metrics->lfMenuFont.lfCharSet = ANSI_CHARSET;
    return TRUE;
}
// The icon-title font gets height -17, unlike the menu font's -11, so a font's height shows which
// of the two sources it was built from.
BOOL IconTitle(LOGFONTA* font)
{
    *font = LOGFONTA();
    font->lfHeight = -17;  // unlike the menu font
    lstrcpynA(font->lfFaceName, "MS Shell Dlg", LF_FACESIZE);
    return TRUE;
}
// Only these three faces count as installed, so a row naming any other face, such as "Not
// Installed", takes the fallback path.
BOOL Installed(const char* face)
{
    return lstrcmpiA(face, "Arial") == 0 || lstrcmpiA(face, "Tahoma") == 0 || lstrcmpiA(face, "Verdana") == 0;
}
DWORD Version()
{
    ++g_versionQueries;
    return g_version;
}

// Reads back the LOGFONTA a CFont was created with, so tests can compare its face, height, weight
// and angles.
LOGFONTA LogFont(CFont& font)
{
    LOGFONTA logFont = {};
    font.GetObject(sizeof(logFont), &logFont);
    return logFont;
}

// Each test runs with the font source built from the functions above. SetFontSource returns the
// source it replaces, and TearDown puts that one back.
class SystemDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_menuFace = "MS Shell Dlg";
        g_versionQueries = 0;
        // High word 5 and low word 81 give version 5.81, above the 4.72 that IsComCtlVersion472
        // checks for.
        g_version = MAKELONG(81, 5);
        CXTSystemData::FontSource source;
        source.pfnNonClientMetrics = Metrics;
        source.pfnIconTitleFont = IconTitle;
        source.pfnFontExists = Installed;
        source.pfnQueryComCtlVersion = Version;
        previous = CXTSystemData::SetFontSource(source);
    }
    void TearDown() override { CXTSystemData::SetFontSource(previous); }

    CXTSystemData::FontSource previous;
};

TEST_F(SystemDataTest, ColoursComeFromTheColourManagerInOrder)
{
    CXTSystemData data;
    CXTPColorManager* manager = GetColorManager();
    // clr[i] for i below 20 reads the colour manager at indexes[i], so the order in this table is
    // the order of the array. For example, clr[3] is colour 20.
    const int indexes[20] = {15, 16, 21, 20, 22, 18, 17, 13, 14, 4, 7, 5, 6, 8, 2, 3, 27, 28, 9, 19};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(manager->GetColor(indexes[i]), data.clr[i]) << i;
    // From clr[20] on, the index is i + 10, so clr[20] is colour 30 and clr[39] is colour 49.
    for (int i = 20; i < 40; ++i)
        EXPECT_EQ(manager->GetColor(10 + i), data.clr[i]) << i;
    // clr[17] comes from indexes[17], which is 28.
    EXPECT_EQ(0u, data.clr[17]);  // index 28 is unused by the colour manager
    EXPECT_EQ(18, data.cxSize);
    EXPECT_EQ(::GetSystemMetrics(SM_CXSMICON), data.cxSmIcon);
}

TEST_F(SystemDataTest, CursorsInTheirOrderFromTheResourceModule)
{
    CXTSystemData data;
    HMODULE module = XTPGetResourceHandle();
    ASSERT_NE(nullptr, module);
    // The ids are not in numeric order: 9011 comes before 9010, so the hand cursor 9010 sits in
    // the fourth slot.
    const int ids[7] = {9008, 9009, 9011, 9010, 9012, 9970, 9971};
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(nullptr, data.hCursors[i]) << ids[i];
        EXPECT_EQ(::LoadCursorA(module, MAKEINTRESOURCEA(ids[i])), data.hCursors[i]) << ids[i];
    }
    // The eighth slot holds the system size-all cursor, not one loaded from the resource module.
    EXPECT_EQ(::LoadCursorA(nullptr, IDC_SIZEALL), data.hCursors[7]);
    ICONINFO hand = {};
    ASSERT_TRUE(::GetIconInfo(data.hCursors[3], &hand));  // 9010, the hand, is fourth
    EXPECT_EQ(5u, hand.xHotspot);
    EXPECT_EQ(0u, hand.yHotspot);
    ::DeleteObject(hand.hbmMask);
    ::DeleteObject(hand.hbmColor);

    // A module without the cursors stops loading at the first, the rest empty.
    data.hResourceModule = ::GetModuleHandleA("kernel32.dll");
    // kernel32 has none of these cursors, so loading fails at the first one. The last slot is also
    // null, so even the system cursor is not kept.
    EXPECT_FALSE(data.LoadSysCursors());
    EXPECT_EQ(nullptr, data.hCursors[0]);
    EXPECT_EQ(nullptr, data.hCursors[7]);
}

TEST_F(SystemDataTest, ResourceModuleTheApplicationNamedIsKept)
{
    HMODULE own = XTPGetResourceHandle();
    HMODULE other = ::GetModuleHandleA("kernel32.dll");
    // The handles are set before construction, so the CXTSystemData built inside the block uses
    // kernel32 and finds no cursors.
    XTPSetResourceHandles(other, other);
    {
        CXTSystemData data;
        EXPECT_EQ(other, XTPGetResourceHandle());
        EXPECT_EQ(nullptr, data.hCursors[0]);  // the named module has no cursors
    }
    // Restores the module, so later tests load their cursors from it again.
    XTPSetResourceHandles(own, own);
}

TEST_F(SystemDataTest, FontsFollowTheMenuAndIconTitleFonts)
{
    // Each row gives the menu face the source reports, the Tahoma preference, the two faces passed
    // to CreateSysFonts, and the expected normal and vertical faces. With no faces passed, the
    // vertical face is Arial unless the menu face is already Tahoma. Faces that are not installed
    // fall back to the menu face for both fonts.
    struct Row {
        const char* menuFace;
        BOOL preferTahoma;
        const char* face;
        const char* vertFace;
        const char* normal;
        const char* vertical;
    } rows[] = {
        {"MS Shell Dlg", FALSE, "", "", "MS Shell Dlg", "Arial"},
        {"Tahoma", FALSE, "", "", "Tahoma", "Tahoma"},
        {"MS Shell Dlg", TRUE, "", "", "Tahoma", "Arial"},
        {"MS Shell Dlg", FALSE, "Verdana", "Tahoma", "Verdana", "Tahoma"},
        {"MS Shell Dlg", FALSE, "Not Installed", "Not Installed", "MS Shell Dlg", "MS Shell Dlg"},
    };
    for (const Row& row : rows) {
        g_menuFace = row.menuFace;
        CXTSystemData data;
        // The preference is set after construction, so CreateSysFonts is called again for it to
        // apply.
        data.bUseTahomaFont = row.preferTahoma;
        ASSERT_TRUE(data.CreateSysFonts(row.face, row.vertFace));
        SCOPED_TRACE(std::string(row.menuFace) + " / " + row.face);
        EXPECT_STREQ(row.normal, LogFont(data.font).lfFaceName);
        EXPECT_EQ(FW_BOLD, LogFont(data.fontBold).lfWeight);
        EXPECT_EQ(1, LogFont(data.fontULine).lfUnderline);
        const LOGFONTA vertical = LogFont(data.fontVertBold);
        EXPECT_STREQ(row.vertical, vertical.lfFaceName);
        // Angles are in tenths of a degree: orientation 90° and escapement 270°.
        EXPECT_EQ(900, vertical.lfOrientation);
        EXPECT_EQ(2700, vertical.lfEscapement);
        EXPECT_EQ(FW_BOLD, vertical.lfWeight);
        const LOGFONTA plainVertical = LogFont(data.fontVert);
        EXPECT_STREQ(row.vertical, plainVertical.lfFaceName);
        EXPECT_EQ(900, plainVertical.lfOrientation);
        EXPECT_EQ(2700, plainVertical.lfEscapement);
        // The height comes from the menu font (-11), not from the icon-title font.
        EXPECT_EQ(-11, LogFont(data.font).lfHeight);
    }
}

TEST_F(SystemDataTest, GlyphFontIsMarlettAtIconTitleHeight)
{
    CXTSystemData data;
    const LOGFONTA glyph = LogFont(data.fontMarlett);
    EXPECT_STREQ("Marlett", glyph.lfFaceName);
    // Marlett takes the icon-title height (-17), not the menu font's -11.
    EXPECT_EQ(-17, glyph.lfHeight);
    EXPECT_EQ(DEFAULT_CHARSET, glyph.lfCharSet);
    EXPECT_EQ(0, glyph.lfWeight);
    EXPECT_EQ(FW_BOLD, LogFont(data.fontIconTitleBold).lfWeight);
    EXPECT_EQ(-17, LogFont(data.fontIconTitle).lfHeight);
}

TEST(SystemDataFitCharSet, WesternTakesTheScreensSetOthersAreKept)
{
    // The expected set for ANSI_CHARSET is read from the screen DC. This plain TEST installs no
    // font source.
    HDC hdc = ::GetDC(nullptr);
    const BYTE screen = static_cast<BYTE>(::GetTextCharset(hdc));
    ::ReleaseDC(nullptr, hdc);
    const std::pair<BYTE, BYTE> cases[] = {
        {ANSI_CHARSET, screen},           {DEFAULT_CHARSET, DEFAULT_CHARSET}, {SYMBOL_CHARSET, SYMBOL_CHARSET},
        {RUSSIAN_CHARSET, RUSSIAN_CHARSET}, {GREEK_CHARSET, GREEK_CHARSET},
    };
    for (const auto& c : cases) {
        LOGFONTA font = {};
        font.lfCharSet = c.first;
        CXTSystemData::FitCharSet(font);
        EXPECT_EQ(c.second, font.lfCharSet) << "set " << int(c.first);
    }
}

TEST_F(SystemDataTest, ComCtlVersionIsAskedOnce)
{
    CXTSystemData data;
    // The count is already 1 before any getter is called, so construction asks; the getters below
    // reuse the stored answer.
    EXPECT_EQ(1, g_versionQueries);
    EXPECT_EQ(static_cast<DWORD>(MAKELONG(81, 5)), data.GetComCtlVersion());
    EXPECT_TRUE(data.IsComCtlVersion472());
    EXPECT_EQ(1, g_versionQueries);

    g_version = 0;  // the query fails: 0, and it is not asked again
    CXTSystemData failed;
    EXPECT_EQ(0u, failed.GetComCtlVersion());
    EXPECT_FALSE(failed.IsComCtlVersion472());
    // Two objects give two queries in all: the failed result 0 is kept like any other answer and
    // not asked for again.
    EXPECT_EQ(2, g_versionQueries);

    // 4.72 itself counts; 4.71 does not.
    g_version = MAKELONG(72, 4);
    EXPECT_TRUE(CXTSystemData().IsComCtlVersion472());
    g_version = MAKELONG(71, 4);
    EXPECT_FALSE(CXTSystemData().IsComCtlVersion472());
}

TEST(OSVersionInfo, PredicatesByPlatformAndVersion)
{
    // Platform 1 is the Windows 9x family and 2 is NT. XP is matched only at 5.1, so 10.0 counts
    // only as 2000 or later.
    struct Row {
        DWORD platform, major, minor;
        BOOL win95, win98, nt4, win2k, xp, win2kOrLater;
    } rows[] = {
        {1, 4, 0, TRUE, FALSE, FALSE, FALSE, FALSE, FALSE},  {1, 4, 10, FALSE, TRUE, FALSE, FALSE, FALSE, FALSE},
        {2, 4, 0, FALSE, FALSE, TRUE, FALSE, FALSE, FALSE},  {2, 5, 0, FALSE, FALSE, FALSE, TRUE, FALSE, TRUE},
        {2, 5, 1, FALSE, FALSE, FALSE, FALSE, TRUE, TRUE},   {2, 10, 0, FALSE, FALSE, FALSE, FALSE, FALSE, TRUE},
    };
    for (const Row& row : rows) {
        OSVERSIONINFOA raw = {};
        raw.dwPlatformId = row.platform;
        raw.dwMajorVersion = row.major;
        raw.dwMinorVersion = row.minor;
        CXTOSVersionInfo info(raw);
        SCOPED_TRACE(::testing::Message() << row.platform << " " << row.major << "." << row.minor);
        EXPECT_EQ(row.win95, info.IsWin95());
        EXPECT_EQ(row.win98, info.IsWin98());
        EXPECT_EQ(row.nt4, info.IsWinNT4());
        EXPECT_EQ(row.win2k, info.IsWin2K());
        EXPECT_EQ(row.xp, info.IsWinXP());
        EXPECT_EQ(row.win2kOrLater, info.IsWin2KOrGreater());
    }
}

}  // namespace
