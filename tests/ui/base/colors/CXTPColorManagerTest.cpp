// The colour table from injected system colours, blends, contrast rules and scheme gradients.
#include "CXTPColorManager.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <map>

#include "CXTColorRef.h"

namespace {

// The classic grey desktop scheme, indexes 1..27.
const COLORREF kClassic[28] = {0,        0x808000, 0x800000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0,
                               0,        0,        0xFFFFFF, 0xC0C0C0, 0xC0C0C0, 0x808080, 0x800000,
                               0xFFFFFF, 0xC0C0C0, 0x808080, 0x808080, 0,        0xC0C0C0, 0xFFFFFF,
                               0,        0xDFDFDF, 0,        0xE1FFFF, 0,        0xFF0000, 0xF0CAA6};
// Colours a test puts in place of the classic ones.
std::map<int, COLORREF> g_palette;
// These globals feed the injected environment functions; SetUp resets all of them before each
// test.
int g_bits = 32;
const wchar_t* g_themeFile = L"";
const wchar_t* g_themeColor = L"";
COLORREF g_treeBorder = (COLORREF)-1;

COLORREF Classic(int index)
{
    // A palette entry set by a test wins; any other index must lie in 0..27, the range kClassic
    // covers.
    const auto it = g_palette.find(index);
    return it != g_palette.end() ? it->second : kClassic[index];
}
int Bits()
{
    return g_bits;
}
HRESULT ThemeName(LPWSTR file, int fileChars, LPWSTR color, int colorChars)
{
    // An empty file name stands for a failed theme query: E_FAIL is returned and neither buffer is
    // written.
    if (!*g_themeFile)
        return E_FAIL;
    wcsncpy(file, g_themeFile, fileChars);
    wcsncpy(color, g_themeColor, colorChars);
    return S_OK;
}
BOOL TreeBorder(COLORREF* pColor)
{
    *pColor = g_treeBorder;
    return g_treeBorder != (COLORREF)-1;
}

class ColorManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset before the environment is installed, since a previous test may have changed any of
        // them.
        g_palette.clear();
        g_bits = 32;
        g_themeFile = g_themeColor = L"";
        g_treeBorder = (COLORREF)-1;
        CXTPColorManager::Environment environment;
        environment.pfnScreenBitsPerPixel = Bits;
        environment.pfnGetCurrentThemeName = ThemeName;
        environment.pfnGetTreeBorderColor = TreeBorder;
        // SetEnvironment returns the environment it replaces; TearDown puts it back so later tests
        // see the one they had.
        previous = CXTPColorManager::SetEnvironment(environment);
        manager.SetSystemColorProvider(Classic);
        // The provider has to be in place before this first refresh, which builds the table from
        // the classic colours.
        manager.RefreshColors();
    }
    void TearDown() override { CXTPColorManager::SetEnvironment(previous); }

    CXTPColorManager::Environment previous;
    CXTPColorManager manager;
};

TEST_F(ColorManagerTest, ClassicSchemeGivesTheWorkedTable)
{
    // Worked by hand from the rules (blends, contrast pushes and pulls in the weighted space).
    const COLORREF expected[58] = {
        0x000000, 0x808000, 0x800000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF,
        0xC0C0C0, 0xC0C0C0, 0x808080, 0x800000, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x808080, 0x000000, 0xC0C0C0,
        0xFFFFFF, 0x000000, 0xCFCFCF, 0x000000, 0xE1FFFF, 0x000000, 0xFF0000, 0xF0CAA6, 0x000000, 0x000000,
        0xCACACA, 0xD1ADAD, 0x800000, 0xC08080, 0x9C8181, 0xA6A6A6, 0xD7CBCB, 0x800000, 0x999999, 0xA6A6A6,
        0x8D8D8D, 0xF6F6F6, 0xBABABA, 0x666666, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0xE3E3E3, 0x555555,
        0x800000, 0xC0C0C0, 0x808080, 0xCACACA, 0x808080, 0xC0C0C0, 0xC0C0C0, 0x808080};
    // Indexes 0..27 repeat kClassic except 22, where 0xDFDFDF becomes 0xCFCFCF; 28 and 29 are 0
    // and the derived colours start at 30.
    for (int i = 0; i < 58; ++i)
        EXPECT_EQ(expected[i], manager.GetColor(i)) << "index " << i;
    // No scheme: the plain gradients.
    EXPECT_EQ(0x808080u, (COLORREF)manager.GetGradient(0).clrLight);
    EXPECT_EQ(0xC0C0C0u, (COLORREF)manager.GetGradient(2).clrLight);
    EXPECT_EQ(0x808080u, (COLORREF)manager.GetGradient(2).clrDark);
}

// Palettes that take the other paths of the rules: a dark one, whose contrast rows push in the
// inverted space, and a black face on a white window, which pulls the face blend and the grey
// text back to their distances. Worked from the rules as the classic table.
TEST_F(ColorManagerTest, DarkAndBlackFacePalettesGiveTheWorkedTables)
{
    struct Row {
        const char* what;
        std::map<int, COLORREF> palette;
        COLORREF index22;
        COLORREF derived[28];  // indexes 30..57
        COLORREF gradients[4][2];
    };
    const Row rows[] = {
        {"dark",
         {{COLOR_WINDOW, 0x1E1E1E}, {COLOR_WINDOWTEXT, 0xDCDCDC}, {COLOR_BTNFACE, 0x2D2D30},
          {COLOR_BTNSHADOW, 0x3F3F46}, {COLOR_BTNHIGHLIGHT, 0x505050}, {COLOR_HIGHLIGHT, 0x99773E},
          {COLOR_HIGHLIGHTTEXT, 0xFFFFFF}, {COLOR_GRAYTEXT, 0x808080}, {COLOR_BTNTEXT, 0xF1F1F1},
          {COLOR_MENUTEXT, 0xF1F1F1}},
         0x3C3C3F,
         {0x2B2B2D, 0x665D50, 0xAD9264, 0x5C4B2E, 0x4C453C, 0x717171, 0x302C28, 0xB8A079, 0x7C7C80, 0x5B5B5F,
          0x77777C, 0x202021, 0x2F2F32, 0x636368, 0xDCDCDC, 0xF1F1F1, 0xF1F1F1, 0xFFFFFF, 0x4D4D53, 0x18181B,
          0x99773E, 0x2D2D30, 0x3F3F46, 0x2B2B2D, 0x3F3F46, 0x2D2D30, 0x2D2D30, 0x3F3F46},
         {{0x3F3F46, 0x3F3F46}, {0x2D2D30, 0x212122}, {0x2D2D30, 0x3F3F46}, {0x212122, 0x2D2D30}}},
        {"black face",
         {{COLOR_BTNFACE, 0x000000}, {COLOR_WINDOW, 0xFFFFFF}, {COLOR_GRAYTEXT, 0x000000}},
         0x0F0F0F,
         {0x282828, 0xD9B3B3, 0xC48888, 0xC08080, 0xA28686, 0x878787, 0x867A7A, 0x800000, 0xA0A0A0, 0xA6A6A6,
          0x8D8D8D, 0xDBDBDB, 0x0D0D0D, 0x666666, 0x000000, 0x000000, 0xD8D8D8, 0xFFFFFF, 0x232323, 0x7F7F7F,
          0x800000, 0x000000, 0x808080, 0x282828, 0x808080, 0x000000, 0x000000, 0x808080},
         {{0x808080, 0x808080}, {0x000000, 0xCBCBCB}, {0x000000, 0x808080}, {0xCBCBCB, 0x000000}}},
    };
    // g_palette is replaced whole for each row, so the black-face row does not inherit the dark
    // row's colours; indexes it does not list keep their classic values.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        g_palette = row.palette;
        manager.RefreshColors();
        EXPECT_EQ(row.index22, manager.GetColor(22));
        for (int i = 30; i < 58; ++i)
            EXPECT_EQ(row.derived[i - 30], manager.GetColor(i)) << "index " << i;
        for (int g = 0; g < 4; ++g) {
            EXPECT_EQ(row.gradients[g][0], (COLORREF)manager.GetGradient(g).clrLight) << "gradient " << g;
            EXPECT_EQ(row.gradients[g][1], (COLORREF)manager.GetGradient(g).clrDark) << "gradient " << g;
        }
    }
}

TEST_F(ColorManagerTest, BlackFaceGivesFixedHighlightAndShadow)
{
    g_palette = {{COLOR_BTNFACE, 0}};
    manager.RefreshColors();
    // These are the same values as the black-face row gives for 48 and 49, though that row also
    // sets the window and grey text.
    EXPECT_EQ(0x232323u, manager.GetColor(48));
    EXPECT_EQ(0x7F7F7Fu, manager.GetColor(49));
}

TEST_F(ColorManagerTest, OverridesAndLiteralColours)
{
    // A value beyond the table's indexes comes back as the literal colour.
    EXPECT_EQ(0x00FF8040u, manager.GetColor(0x00FF8040));
    manager.SetColor(57, 0x123456);
    EXPECT_EQ(0x123456u, manager.GetColor(57));
    // Setting -1 clears the override; 57 returns to the computed 0x808080 of the classic table.
    manager.SetColor(57, (COLORREF)-1);
    EXPECT_EQ(0x808080u, manager.GetColor(57));
    // An override of a source colour feeds the derived ones on the next refresh.
    manager.SetColor(COLOR_BTNFACE, 0xFFFFFF);
    manager.RefreshColors();
    EXPECT_EQ(0xFFFFFFu, manager.GetColor(48));
    manager.SetColor(COLOR_BTNFACE, (COLORREF)-1);
    // With TRUE a table already built is left alone, so the cleared override does not show until
    // the plain refresh below.
    manager.RefreshColors(TRUE);  // already built: nothing happens
    EXPECT_EQ(0xFFFFFFu, manager.GetColor(48));
    manager.RefreshColors();
    // The full refresh recomputes 48 from the classic face, back to 0xE3E3E3 as in the worked
    // table.
    EXPECT_EQ(0xE3E3E3u, manager.GetColor(48));
}

TEST_F(ColorManagerTest, LowColourRunsOnlyTheGradientStep)
{
    // At 8 bits the theme and tree border are set as well, to show which of them still take
    // effect.
    g_bits = 8;
    g_themeFile = L"C:\\Windows\\Resources\\Themes\\Luna\\LUNA.msstyles";
    g_themeColor = L"NormalColor";
    g_treeBorder = 0x0000FF;
    manager.RefreshColors();
    // Each entry is the system index whose classic colour derived index 30 + i is expected to
    // take; for example index 30 takes Classic(15) = 0xC0C0C0, and 57 takes Classic(16) =
    // 0x808080, not the tree border 0x0000FF set above.
    const int defaults[28] = {15, 5, 13, 13, 16, 17, 5, 13, 16, 16, 16, 5, 16, 16,
                              8,  7, 18, 14, 15, 18, 13, 15, 16, 15, 16, 15, 15, 16};
    for (int i = 30; i < 58; ++i) {
        if (i != 54) {
            EXPECT_EQ(Classic(defaults[i - 30]), manager.GetColor(i)) << "index " << i;
        }
    }
    // The Luna scheme is still read at 8 bits: 54 takes the same value as the NormalColor row of
    // the scheme test.
    EXPECT_EQ(0x962D00u, manager.GetColor(54));
    EXPECT_EQ(0xD68759u, (COLORREF)manager.GetGradient(0).clrLight);
    // Index 22 keeps its classic 0xDFDFDF here, while at 32 bits it becomes 0xCFCFCF.
    EXPECT_EQ(0xDFDFDFu, manager.GetColor(22));
}

TEST_F(ColorManagerTest, LunaSchemesSelectTheirRows)
{
    struct Row {
        const wchar_t* file;
        const wchar_t* color;
        int scheme;
        COLORREF clr54, light1, dark3;
    };
    // Only luna.msstyles with NormalColor, HomeStead or Metallic selects a scheme, in any letter
    // case; any other file or colour name, or a failed query, gives scheme 0 with 54 at 0x808080
    // and the plain gradients.
    const Row rows[] = {
        {L"c:\\themes\\luna\\luna.msstyles", L"NormalColor", 1, 0x962D00, 0xF5BE9E, 0xE2A981},
        {L"c:\\themes\\luna\\luna.msstyles", L"HomeStead", 2, 0x588060, 0xA7D9D9, 0x91C6B7},
        {L"c:\\themes\\luna\\luna.msstyles", L"metallic", 3, 0x947C7C, 0xE5D7D7, 0xB59799},
        {L"c:\\themes\\luna\\luna.msstyles", L"Royale", 0, 0x808080, 0xC0C0C0, 0xC0C0C0},
        {L"c:\\themes\\light\\light.msstyles", L"NormalColor", 0, 0x808080, 0xC0C0C0, 0xC0C0C0},
        {L"C:\\THEMES\\LUNA\\LUNA.MSSTYLES", L"NORMALCOLOR", 1, 0x962D00, 0xF5BE9E, 0xE2A981},
        {L"c:\\themes\\luna\\royale.msstyles", L"NormalColor", 0, 0x808080, 0xC0C0C0, 0xC0C0C0},
        {L"", L"", 0, 0x808080, 0xC0C0C0, 0xC0C0C0},  // the query fails
    };
    // All rows refresh one manager in turn, so the Royale row after Metallic shows a refresh
    // clears a scheme selected before.
    for (const Row& row : rows) {
        g_themeFile = row.file;
        g_themeColor = row.color;
        manager.RefreshColors();
        EXPECT_EQ(row.scheme, manager.GetCurrentSystemTheme()) << row.color;
        EXPECT_EQ(row.clr54, manager.GetColor(54)) << row.color;
        EXPECT_EQ(row.light1, (COLORREF)manager.GetGradient(1).clrLight) << row.color;
        EXPECT_EQ(row.dark3, (COLORREF)manager.GetGradient(3).clrDark) << row.color;
    }
}

TEST_F(ColorManagerTest, VisualStyleTreeBorderFillsTheLastIndex)
{
    g_treeBorder = 0x7F9DB9;
    manager.RefreshColors();
    // When the environment reports a border, index 57 takes it instead of the classic 0x808080.
    EXPECT_EQ(0x7F9DB9u, manager.GetColor(57));
}

TEST(ColorManagerBlend, WeightsOutOf100And1000)
{
    // The weight is A's share: out of 100 below 100 and out of 1000 from 100 up, rounded to
    // nearest. Red of the 99 row: 18·0.99 + 171·0.01 = 19.53, giving 0x14; at 100: 18·0.1 +
    // 171·0.9 = 155.7, giving 0x9C; 165 of 1000 of 255 is 42.075, giving 0x2A.
    struct Row {
        COLORREF a, b;
        int weight;
        COLORREF expected;
    } rows[] = {
        {0xFFFFFF, 0x000000, 50, 0x808080},
        {0x123456, 0xABCDEF, 99, 0x143658},   // out of 100
        {0x123456, 0xABCDEF, 100, 0x9CBEE0},  // out of 1000 from 100 on
        {0xFFFFFF, 0x000000, 100, 0x1A1A1A},
        {0x123456, 0xABCDEF, 0, 0xABCDEF},
        {0x123456, 0xABCDEF, -5, 0xABCDEF},  // weights outside 0..1000 are clamped
        {0x123456, 0xABCDEF, 1200, 0x123456},
        {0xFFFFFF, 0x000000, 165, 0x2A2A2A},  // out of 1000
        {0xFFFFFF, 0x000000, 1000, 0xFFFFFF},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, CXTPColorManager::BlendColors(row.a, row.b, row.weight)) << row.weight;
}

TEST(ColorManagerContrast, PushNeverFeedsANegativeRoot)
{
    // Grey against blue at 30: the blue axis passes grey at about 220, far beyond the
    // threshold; the nearest point on it, half blue, is taken.
    EXPECT_EQ(0x800000u, CXTPColorManager::PushToDistance(0x808080, 0xFF0000, 30));
    EXPECT_TRUE(CXTPColorManager::ColorsDiffer(0xFFFFFF, 0x000000, 100));
    EXPECT_FALSE(CXTPColorManager::ColorsDiffer(0xC0C0C0, 0xC8C8C8, 35));
    // A pull lands at the scaled distance from A: about 35 from grey 0xC0C0C0.
    COLORREF pulled = CXTPColorManager::PullToDistance(0xC0C0C0, 0x000000, 35);
    // Together with the next line this brackets the pulled colour's distance from 0xC0C0C0 between
    // 32 and 38.
    EXPECT_FALSE(CXTPColorManager::ColorsDiffer(0xC0C0C0, pulled, 38));
    EXPECT_TRUE(CXTPColorManager::ColorsDiffer(0xC0C0C0, pulled, 32));
}

TEST(ColorManagerContrast, PushWorksInTheInvertedSpaceOnlyWhereTheRulesSayItDoes)
{
    const struct {
        COLORREF a, b;
        double threshold;
        COLORREF expected;
    } rows[] = {
        {0x404040, 0x505050, 50, 0x6B6B6B},  // B brighter, A below 442 - T: inverted
        {0x141414, 0x0A0A0A, 30, 0x343434},  // B darker, A within T of black: inverted
        {0x808080, 0x707070, 30, 0x6F6F6F},  // B darker, A beyond T: plain
        {0xF0F0F0, 0xFFFFFF, 50, 0xD3D3D3},  // B brighter, A above 442 - T: plain
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, CXTPColorManager::PushToDistance(row.a, row.b, row.threshold)) << std::hex << row.a;
}

TEST(ColorRef, BlendSubtractAndNamedGreys)
{
    CXTColorRef color(RGB(200, 100, 0));
    // Weight 50 lands halfway on each channel: red (200+100)/2 = 150, blue (0+100)/2 = 50.
    EXPECT_EQ(RGB(150, 100, 50), (COLORREF)color.BlendColor(RGB(100, 100, 100), 50));
    // Subtract stops at zero per channel: green 100 − 120 and blue 50 − 60 both give 0.
    EXPECT_EQ(RGB(50, 0, 0), (COLORREF)CXTColorRef(RGB(150, 100, 50)).Subtract(RGB(100, 120, 60)));
    EXPECT_EQ(0x404040u, (COLORREF)CXTColorRef::GRAY_25);
    EXPECT_EQ(0xC0C0C0u, (COLORREF)CXTColorRef::GRAY_75);
}

}  // namespace
