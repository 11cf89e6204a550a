// The visual-styles theme where the styles draw: its operations equal the platform's own parts
// and states; where Wine's style lacks a class, and with comctl32 below version 6, they equal
// the default theme's.
#include "CXTPNativeTheme.h"
#include "CXTPTheme2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "CXTPDockBar.h"
#include "ImportStandIn.h"
#include "base/drawing/DibCanvas.h"
#include "commandbars/themes/ThemeFixture.h"

namespace {

// Side in pixels of every square test canvas; kRect (2,2,22,22) sits inside it with a two-pixel
// margin on each side.
const int kSize = 24;

// The pixels an operation leaves on a fresh canvas.
std::vector<COLORREF> Draw(const std::function<void(CDC*)>& draw)
{
    // Each call gets a fresh canvas, so two drawings start from the same background and can be
    // compared pixel for pixel.
    DibCanvas canvas(kSize, kSize);
    draw(&canvas.dc);
    // Pixels are read row by row (y outer, x inner), giving 24 × 24 = 576 entries, so two vectors
    // are equal only when every pixel at every position matches.
    std::vector<COLORREF> pixels;
    for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++)
            pixels.push_back(canvas.dc.GetPixel(x, y));
    return pixels;
}

// The platform's drawing of a class's part and state over the rectangle, or nothing (an
// empty list) when the style has no such class.
std::vector<COLORREF> Platform(LPCWSTR pszClass, int nPart, int nState, CRect rc)
{
    CXTPUxTheme theme;
    theme.OpenThemeData(nullptr, pszClass);
    // A null handle means the current style has no such class; the empty vector tells callers to
    // expect the fallback look instead.
    if (!theme.GetThemeHandle())
        return {};
    // rc is a by-value parameter, so the lambda's reference stays valid for the whole Draw call it
    // is passed to.
    return Draw([&](CDC* pDC) { theme.DrawThemeBackground(pDC->GetSafeHdc(), nPart, nState, &rc, nullptr); });
}

// The parts and states drawn through the visual-styles library while this lives: Wine's style
// draws some states alike (checked and hot checked as pressed), so the numbers asked for are
// read where the pixels cannot tell them apart.
class DrawnStates {
public:
    // Member initializers run before this body, so the list is cleared after the hook and the new
    // library are in place and before anything is drawn; earlier recordings are dropped.
    DrawnStates() { Drawn().clear(); }
    // The body runs before the members are destroyed, so the global library pointer is restored
    // while m_library still exists.
    ~DrawnStates() { XTPSetUxThemeLibrary(m_pPrevious); }
    DrawnStates(const DrawnStates&) = delete;
    DrawnStates& operator=(const DrawnStates&) = delete;

    // A function-local static, shared by the static Draw hook and by the test that reads it after
    // drawing.
    static std::vector<std::pair<int, int>>& Drawn()
    {
        static std::vector<std::pair<int, int>> s_drawn;
        return s_drawn;
    }

private:
    using PFNGetProc = FARPROC(WINAPI*)(HMODULE, LPCSTR);
    using PFNDraw = HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*);

    // The real functions, taken before the stand-in answers for them.
    static bool TakeRealOnes()
    {
        // This runs as the first member initializer, before m_getProc is built, so it takes the
        // library's draw entry from the library that is current at that point.
        s_pfnGetProc = &::GetProcAddress;
        s_pfnDraw = reinterpret_cast<PFNDraw>(
            reinterpret_cast<void*>(XTPUxThemeLibrary()->GetProc(CXTPUxThemeLibrary::xtpDrawThemeBackground)));
        return s_pfnDraw != nullptr;
    }
    static FARPROC WINAPI GetProc(HMODULE hModule, LPCSTR pszName)
    {
        // A name whose high word is zero is an ordinal, not a string pointer, so strcmp is only
        // reached for real names; only DrawThemeBackground is redirected.
        if (HIWORD(reinterpret_cast<ULONG_PTR>(pszName)) && std::strcmp(pszName, "DrawThemeBackground") == 0)
            return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&Draw));
        // Every other lookup goes to the saved GetProcAddress, so the rest of the library resolves
        // as usual.
        return s_pfnGetProc(hModule, pszName);
    }
    static HRESULT WINAPI Draw(HTHEME hTheme, HDC hdc, int nPart, int nState, const RECT* pRect, const RECT* pClip)
    {
        // Records the pair before forwarding with unchanged arguments, so the recorded drawing
        // leaves the same pixels as an unrecorded one.
        Drawn().emplace_back(nPart, nState);
        return s_pfnDraw(hTheme, hdc, nPart, nState, pRect, pClip);
    }

    // Static because the hooks are plain WINAPI functions called without an object; inline lets
    // them be defined inside the class.
    static inline PFNGetProc s_pfnGetProc = nullptr;
    static inline PFNDraw s_pfnDraw = nullptr;
    // In this order: the real functions, the stand-in, then a library of its own that looks its
    // entries up through the stand-in.
    const bool m_bReal = TakeRealOnes();
    // Built after TakeRealOnes has saved the original GetProcAddress, so GetProc can forward to
    // it.
    ImportStandIn m_getProc{"kernel32.dll", "GetProcAddress", reinterpret_cast<const void*>(&GetProc)};
    CXTPUxThemeLibrary m_library;
    // Declared last so m_library is fully built before it becomes the global library; the returned
    // previous library is kept for the destructor.
    CXTPUxThemeLibrary* m_pPrevious = XTPSetUxThemeLibrary(&m_library);
};

// Forces the common-controls version the theme checks, so the themed path is taken even where the
// loaded controls report an older number.
class NativeThemeThemed : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Wine's version-6 controls, loaded through the manifest, report 5.81.
        m_dwRealVersion = XTPUxThemeLibrary()->GetComCtlVersion();
        // MAKELONG puts 6 in the high word and 0 in the low word, which reads as version 6.0.
        XTPUxThemeLibrary()->SetComCtlVersion(MAKELONG(0, 6));
    }
    // Restores the saved value so later tests see the real version, including after the test that
    // lowers it to 5.81.
    void TearDown() override { XTPUxThemeLibrary()->SetComCtlVersion(m_dwRealVersion); }

    DWORD m_dwRealVersion = 0;
};

// One operation: the class, part and state the native theme is expected to draw, the rectangle the
// platform part is drawn in for comparison, and a callback that runs the same operation on any
// theme.
struct Case {
    const char* name;
    LPCWSTR pszClass;
    int nPart, nState;
    CRect rcPlatform;  // where the platform part lands
    std::function<void(CXTPTheme1*, CDC*)> draw;
};

const CRect kRect(2, 2, 22, 22);

// The status grip at the style's own size in the bottom-right corner of the rectangle; the whole
// rectangle when the style gives no size.
CRect GripCorner(const CRect& rc)
{
    CXTPUxTheme theme;
    theme.OpenThemeData(nullptr, L"STATUS");
    // The 1×1 canvas only supplies a device context for measuring.
    DibCanvas canvas(1, 1);
    SIZE size = {};
    // A failed call or a non-positive size falls back to the whole rectangle.
    if (FAILED(theme.GetThemePartSize(canvas.dc.GetSafeHdc(), 3, 0, nullptr, 1, &size)) || size.cx <= 0 || size.cy <= 0)
        return rc;
    // Example: a 12×12 grip gives (10,10,22,22); std::max clamps a grip larger than the rectangle,
    // so a 30×30 grip gives the whole of kRect.
    return CRect(std::max(rc.left, rc.right - static_cast<int>(size.cx)), std::max(rc.top, rc.bottom - static_cast<int>(size.cy)),
                 rc.right, rc.bottom);
}

std::vector<Case> Cases()
{
    CXTPTheme1 metrics;
    // Example: a text height of 16 gives max(22, 20) = 22, and a height of 20 gives 24; this
    // becomes the bottom edge of the compact gripper's rectangle.
    const int h = std::max(22, metrics.GetTextHeight() + 4);
    // Several cases expect the same state 3 (disabled checked, pressed, popped, keyboard-pressed),
    // and the checked cases expect 5 and 6; where the style draws such states alike, the recorded
    // part and state in the test below tell them apart.
    return {
        {"checked hot button", L"TOOLBAR", 1, 6, kRect,
         [](CXTPTheme1* p, CDC* pDC) { p->DrawRectangle(pDC, kRect, 1, 0, TRUE, TRUE, FALSE, 1, 0); }},
        {"disabled checked menu-bar button", L"TOOLBAR", 1, 3, kRect,
         [](CXTPTheme1* p, CDC* pDC) { p->DrawRectangle(pDC, kRect, 0, 0, FALSE, TRUE, FALSE, 0, 0); }},
        {"pressed button", L"TOOLBAR", 1, 3, kRect,
         [](CXTPTheme1* p, CDC* pDC) { p->DrawRectangle(pDC, kRect, 1, 1, TRUE, FALSE, FALSE, 1, 0); }},
        {"popped button", L"TOOLBAR", 1, 3, kRect,
         [](CXTPTheme1* p, CDC* pDC) { p->DrawRectangle(pDC, kRect, 0, 0, TRUE, FALSE, TRUE, 1, 0); }},
        {"checked button", L"TOOLBAR", 1, 5, kRect,
         [](CXTPTheme1* p, CDC* pDC) { p->DrawRectangle(pDC, kRect, 0, 0, TRUE, TRUE, FALSE, 1, 0); }},
        {"hot button", L"TOOLBAR", 1, 2, kRect,
         [](CXTPTheme1* p, CDC* pDC) { p->DrawRectangle(pDC, kRect, 1, 0, TRUE, FALSE, FALSE, 1, 0); }},
        {"button pressed by the keyboard", L"TOOLBAR", 1, 3, kRect,
         [](CXTPTheme1* p, CDC* pDC) { p->DrawRectangle(pDC, kRect, 0, 2, TRUE, FALSE, FALSE, 1, 0); }},
        {"hot combo button", L"COMBOBOX", 1, 2, CRect(0, 3, 21, 21),
         [](CXTPTheme1* p, CDC* pDC) { p->DrawDropDownButton(pDC, kRect, TRUE, TRUE, FALSE); }},
        {"dropped combo button", L"COMBOBOX", 1, 3, CRect(0, 3, 21, 21),
         [](CXTPTheme1* p, CDC* pDC) { p->DrawDropDownButton(pDC, kRect, TRUE, FALSE, TRUE); }},
        {"status grip", L"STATUS", 3, 0, GripCorner(kRect),
         [](CXTPTheme1* p, CDC* pDC) { p->DrawStatusBarGripper(pDC, kRect); }},
        {"status pane", L"STATUS", 1, 0, kRect,
         [](CXTPTheme1* p, CDC* pDC) { p->DrawStatusBarPaneBorder(pDC, kRect, FALSE); }},
        {"status gripper pane", L"STATUS", 2, 0, kRect,
         [](CXTPTheme1* p, CDC* pDC) { p->DrawStatusBarPaneBorder(pDC, kRect, TRUE); }},
        {"compact gripper", L"REBAR", 1, 1, CRect(2, 3, 8, h),
         [](CXTPTheme1* p, CDC* pDC) { p->DrawCompactGripper(pDC, nullptr, TRUE); }},
    };
}

}  // namespace

// Each case either equals the platform's part or, when the style lacks the class, the classic
// theme's look.
TEST_F(NativeThemeThemed, EachOperationIsThePlatformPartOrTheDefaultLookWithoutTheClass)
{
    CXTPNativeTheme native;
    CXTPTheme1 classic;
    int nThemed = 0;
    for (const Case& c : Cases()) {
        std::vector<COLORREF> drawn;
        std::vector<std::pair<int, int>> states;
        {
            // The recorder lives only for the native drawing, so the list holds just this case's
            // parts and states.
            DrawnStates recorded;
            drawn = Draw([&](CDC* pDC) { c.draw(&native, pDC); });
            // Copied inside the scope because the next recorder clears the shared list.
            states = DrawnStates::Drawn();
        }
        const std::vector<COLORREF> platform = Platform(c.pszClass, c.nPart, c.nState, c.rcPlatform);
        if (platform.empty()) {
            // No class in the style: the native theme must fall back to exactly the classic
            // pixels.
            EXPECT_TRUE(drawn == Draw([&](CDC* pDC) { c.draw(&classic, pDC); })) << c.name << ": the fallback";
        } else {
            EXPECT_TRUE(drawn == platform) << c.name;
            // The pixels alone cannot separate states the style draws alike, so the requested part
            // and state must also appear among the recorded calls.
            EXPECT_TRUE(std::find(states.begin(), states.end(), std::make_pair(c.nPart, c.nState)) != states.end())
                << c.name << ": part " << c.nPart << ", state " << c.nState;
            // Guards against both themes falling back: if the themed result equalled the classic
            // one, the pixel match above would prove nothing about the style being used.
            EXPECT_FALSE(drawn == Draw([&](CDC* pDC) { c.draw(&classic, pDC); })) << c.name << ": not the default look";
            nThemed++;
        }
    }
    // Without at least one themed case, every case could pass through the fallback branch.
    EXPECT_GT(nThemed, 0) << "Wine's style has the toolbar class";
}

// A status bar is wide: the grip must not land in its middle, over the panes' texts. Both
// themes that draw the style's grip.
TEST_F(NativeThemeThemed, TheStatusGripSitsInTheBottomRightCornerOfAWideBar)
{
    CXTPUxTheme style;
    style.OpenThemeData(nullptr, L"STATUS");
    if (!style.GetThemeHandle())
        GTEST_SKIP() << "Wine's style has no status bar class";
    CXTPNativeTheme native;
    CXTPTheme2 office;
    const struct {
        const char* name;
        CXTPPaintManager* pTheme;
    } themes[] = {{"native", &native}, {"office", &office}};
    // With cy 22, the corner band is the last 2 × 22 = 44 columns; everything left of x = 196
    // counts as the middle.
    const int cx = 240, cy = 22;
    for (const auto& t : themes) {
        DibCanvas canvas(cx, cy);
        t.pTheme->DrawStatusBarGripper(&canvas.dc, CRect(0, 0, cx, cy));
        int nMiddle = 0, nCorner = 0;
        for (int y = 0; y < cy; y++)
            for (int x = 0; x < cx; x++)
                (x < cx - 2 * cy ? nMiddle : nCorner) += canvas.dc.GetPixel(x, y) != RGB(255, 255, 255);
        EXPECT_EQ(nMiddle, 0) << t.name;
        EXPECT_GT(nCorner, 0) << t.name;
    }
}

TEST_F(NativeThemeThemed, BelowComCtlVersionSixEveryOperationIsTheDefaultLook)
{
    // High word 5 and low word 81, below six; TearDown restores the real version afterwards.
    XTPUxThemeLibrary()->SetComCtlVersion(MAKELONG(81, 5));
    CXTPNativeTheme native;
    CXTPTheme1 classic;
    for (const Case& c : Cases())
        EXPECT_TRUE(Draw([&](CDC* pDC) { c.draw(&native, pDC); }) == Draw([&](CDC* pDC) { c.draw(&classic, pDC); }))
            << c.name;
}

TEST_F(NativeThemeThemed, TheStyleGivesTheFaceAndTextColoursWhereItHasThem)
{
    CXTPNativeTheme native;
    CXTPTheme1 classic;
    const struct {
        LPCWSTR pszClass;
        int nPart, nProperty, nIndex;
    } cases[] = {{L"REBAR", 0, 3821, COLOR_BTNFACE}, {L"TOOLBAR", 0, 3803, COLOR_BTNTEXT}};
    for (const auto& c : cases) {
        CXTPUxTheme theme;
        theme.OpenThemeData(nullptr, c.pszClass);
        COLORREF clr = 0;
        // The expected colour is the style's when the lookup succeeds, otherwise the classic
        // theme's system colour for the same index.
        const BOOL bGiven = SUCCEEDED(theme.GetThemeColor(c.nPart, 0, c.nProperty, &clr));
        const COLORREF want = bGiven ? clr : classic.GetColor(c.nIndex);
        EXPECT_EQ(want, native.GetColor(c.nIndex)) << c.nProperty;
    }
    CXTPUxTheme status;
    status.OpenThemeData(nullptr, L"STATUS");
    // Without the style's, the status text keeps the system's button text, which the toolbar's
    // text colour above does not replace.
    COLORREF clrStatus = classic.GetColor(COLOR_BTNTEXT);
    status.GetThemeColor(1, 0, 3803, &clrStatus);
    // m_clrStatusTextColor is read directly as a member rather than through GetColor.
    EXPECT_EQ(clrStatus, native.m_clrStatusTextColor);
}

namespace {

// The platform's parts drawn one after the other on a fresh canvas of the size.
struct PartAt {
    // A part and state to draw and the rectangle to draw it in; PlatformParts draws a list of
    // these in order.
    int nPart, nState;
    CRect rc;
};
std::vector<COLORREF> PlatformParts(LPCWSTR pszClass, std::vector<PartAt> parts, CSize size = CSize(kSize, kSize))
{
    CXTPUxTheme theme;
    theme.OpenThemeData(nullptr, pszClass);
    DibCanvas canvas(size.cx, size.cy);
    // Parts are drawn in list order on one canvas, so a later part covers an earlier one where
    // they overlap.
    for (const PartAt& p : parts)
        theme.DrawThemeBackground(canvas.dc.GetSafeHdc(), p.nPart, p.nState, &p.rc, nullptr);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < size.cy; y++)
        for (int x = 0; x < size.cx; x++)
            pixels.push_back(canvas.dc.GetPixel(x, y));
    return pixels;
}

// Same row-by-row order as Draw and PlatformParts, so the vectors compare position by position.
std::vector<COLORREF> Pixels(DibCanvas& canvas, CSize size)
{
    std::vector<COLORREF> pixels;
    for (int y = 0; y < size.cy; y++)
        for (int x = 0; x < size.cx; x++)
            pixels.push_back(canvas.dc.GetPixel(x, y));
    return pixels;
}

class ProbeControl : public CXTPControl {
public:
    // Sets m_bSelected directly, so a test can give a control the hot state without any mouse
    // input.
    void Select(int nSelected) { m_bSelected = nSelected; }
};

}  // namespace

TEST_F(NativeThemeThemed, ASplitButtonIsTheStylesTwoPartsInOneState)
{
    CXTPNativeTheme native;
    const struct {
        const char* name;
        BOOL bEnabled;
        int nSelected, nPressed, nChecked;
        // Expected toolbar state for each combination: checked stays 5 whether hot or not, and
        // disabled gives 4 even when selected, pressed and checked.
        int nState;
    } cases[] = {
        {"normal", TRUE, 0, 0, 0, 1},      {"hot", TRUE, 1, 0, 0, 2},       {"pressed", TRUE, 1, 1, 0, 3},
        {"checked", TRUE, 0, 0, 1, 5},     {"checked hot", TRUE, 1, 0, 1, 5}, {"disabled", FALSE, 1, 1, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeControl control;
        control.SetType(xtpControlSplitButtonPopup);
        control.SetEnabled(c.bEnabled);
        control.Select(c.nSelected);
        control.SetPressed(c.nPressed);
        control.SetChecked(c.nChecked);
        DibCanvas canvas(kSize, kSize);
        // An unusual preset colour, so the check below shows DrawSplitButtonFrame really set the
        // text colour.
        canvas.dc.SetTextColor(RGB(1, 2, 3));
        native.DrawSplitButtonFrame(&canvas.dc, &control, kRect);
        EXPECT_EQ(native.GetColor(c.bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT), canvas.dc.GetTextColor());
        EXPECT_EQ(TRANSPARENT, canvas.dc.GetBkMode());
        // The frame must equal part 3 over x 2–10 followed by part 4 over x 10–22, both in the
        // same state.
        EXPECT_TRUE(Pixels(canvas, CSize(kSize, kSize)) ==
                    PlatformParts(L"TOOLBAR", {{3, c.nState, CRect(2, 2, 10, 22)}, {4, c.nState, CRect(10, 2, 22, 22)}}));
    }
}

TEST_F(NativeThemeThemed, GrippersBackgroundsAndFramesOfDockedAndFloatingBars)
{
    CXTPNativeTheme native;
    CXTPTheme1 classic;
    BarWindows windows;
    CXTPCommandBar* pTop = windows.Make(CRect(0, 0, 60, 26), xtpBarTop, xtpBarTypeNormal);
    CXTPCommandBar* pLeft = windows.Make(CRect(0, 0, 26, 60), xtpBarLeft, xtpBarTypeNormal);
    CXTPCommandBar* pBottom = windows.Make(CRect(0, 0, 60, 26), xtpBarBottom, xtpBarTypeNormal);
    CXTPCommandBar* pFloating = windows.Make(CRect(0, 0, 60, 40), xtpBarFloating, xtpBarTypeNormal);
    CXTPCommandBar* pPopup = windows.Make(CRect(0, 0, 60, 40), xtpBarPopup, xtpBarTypePopup);

    // Grippers: the style's parts across the bar's thickness near its start.
    DibCanvas top(60, 26), left(26, 60);
    // The returned size is the space the gripper takes along the bar: 8 across a horizontal bar
    // and 8 down a vertical one.
    EXPECT_EQ(CSize(8, 0), native.DrawCommandBarGripper(&top.dc, pTop, TRUE));
    EXPECT_EQ(CSize(0, 8), native.DrawCommandBarGripper(&left.dc, pLeft, TRUE));
    EXPECT_TRUE(Pixels(top, CSize(60, 26)) == PlatformParts(L"REBAR", {{1, 1, CRect(2, 0, 8, 26)}}, CSize(60, 26)));
    EXPECT_TRUE(Pixels(left, CSize(26, 60)) == PlatformParts(L"REBAR", {{2, 1, CRect(0, 2, 26, 8)}}, CSize(26, 60)));
    DibCanvas caption(60, 40), classicCaption(60, 40);
    // A floating bar's gripper is not themed: both the returned size and the pixels must equal the
    // classic theme's.
    EXPECT_EQ(classic.DrawCommandBarGripper(&classicCaption.dc, pFloating, TRUE),
              native.DrawCommandBarGripper(&caption.dc, pFloating, TRUE));
    EXPECT_TRUE(Pixels(caption, CSize(60, 40)) == Pixels(classicCaption, CSize(60, 40)));

    // Backgrounds: the popup framed in 16 and filled with 4; a floating bar's two frames; other
    // docked bars the face, highlighted at the top left and edged in the rebar's edge colour.
    CXTPUxTheme rebar;
    rebar.OpenThemeData(nullptr, L"REBAR");
    // Preset to the shadow colour and replaced only when the rebar class supplies its own edge
    // colour.
    COLORREF clrEdge = native.GetColor(COLOR_BTNSHADOW);
    rebar.GetThemeColor(3, 0, 3806, &clrEdge);
    DibCanvas popup(60, 40), floating(60, 40), bottom(60, 26);
    native.DrawCommandBarBackground(&popup.dc, pPopup);
    native.DrawCommandBarBackground(&floating.dc, pFloating);
    native.DrawCommandBarBackground(&bottom.dc, pBottom);
    EXPECT_EQ(native.GetColor(COLOR_BTNSHADOW), popup.dc.GetPixel(0, 0));
    EXPECT_EQ(native.GetColor(COLOR_BTNSHADOW), popup.dc.GetPixel(59, 39));
    EXPECT_EQ(native.GetColor(COLOR_MENU), popup.dc.GetPixel(30, 20));
    EXPECT_EQ(native.GetColor(COLOR_BTNFACE), floating.dc.GetPixel(0, 0));
    // The outermost corner of a floating bar is black (0), with highlight and shadow one pixel
    // inside, which together make the two frames.
    EXPECT_EQ(0u, floating.dc.GetPixel(59, 39));
    EXPECT_EQ(native.GetColor(COLOR_BTNHIGHLIGHT), floating.dc.GetPixel(1, 1));
    EXPECT_EQ(native.GetColor(COLOR_BTNSHADOW), floating.dc.GetPixel(58, 38));
    EXPECT_EQ(native.GetColor(COLOR_BTNFACE), floating.dc.GetPixel(30, 20));
    EXPECT_EQ(native.GetColor(COLOR_BTNHIGHLIGHT), bottom.dc.GetPixel(0, 0));
    EXPECT_EQ(clrEdge, bottom.dc.GetPixel(59, 25));
    EXPECT_EQ(native.GetColor(COLOR_BTNFACE), bottom.dc.GetPixel(30, 13));
}

// (Wine's style draws nothing for the rebar's background; a real style shows the line-up.)
TEST_F(NativeThemeThemed, TheTopDockBarAndItsToolbarsShowOneRebarBackground)
{
    CXTPNativeTheme native;
    BarWindows windows;
    CXTPCommandBar* pFrame = windows.Make(CRect(0, 0, 400, 300), xtpBarFloating, xtpBarTypeNormal);
    CXTPDockBar top, right;
    ASSERT_TRUE(top.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, AFX_IDW_DOCKBAR_TOP));
    ASSERT_TRUE(right.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT, AFX_IDW_DOCKBAR_RIGHT));
    // Top dock bar 300×60; the right one spans (300,60)–(330,200), so it is 30×140, matching the
    // side canvas.
    top.MoveWindow(CRect(0, 0, 300, 60));
    right.MoveWindow(CRect(300, 60, 330, 200));
    const CSize szDock(300, 60);
    DibCanvas dock(szDock.cx, szDock.cy), side(30, 140);
    native.FillCommandBarEntry(&dock.dc, &top);
    native.FillCommandBarEntry(&side.dc, &right);
    EXPECT_TRUE(Pixels(dock, szDock) == PlatformParts(L"REBAR", {{0, 0, CRect(CPoint(0, 0), szDock)}}, szDock));
    // Only the top dock bar takes the rebar background; the right one is filled with the face
    // colour.
    EXPECT_EQ(native.GetColor(COLOR_BTNFACE), side.dc.GetPixel(15, 70));

    auto* pToolBar = new ProbeBar;
    pToolBar->SetBarPosition(xtpBarTop);
    pToolBar->SetBarType(xtpBarTypeNormal);
    // The toolbar sits at (30,27) in the top dock bar and is 100×26, the size of its canvas.
    ASSERT_TRUE(pToolBar->CreateEx(0, CWnd::DefaultClassName(), "", WS_CHILD | WS_VISIBLE, CRect(30, 27, 130, 53), &top, 0));
    DibCanvas toolbar(100, 26);
    native.DrawCommandBarBackground(&toolbar.dc, pToolBar);
    // A sparse grid, every 7th column and every 6th row, compares the toolbar's background with
    // the dock's at the same place offset by (30,27), so the two join as one background.
    for (int y = 1; y < 25; y += 6)
        for (int x = 1; x < 99; x += 7)
            EXPECT_EQ(dock.dc.GetPixel(30 + x, 27 + y), toolbar.dc.GetPixel(x, y)) << x << ", " << y;
    // The heap bar is destroyed and then released; the dock bars are destroyed after it.
    pToolBar->DestroyWindow();
    pToolBar->InternalRelease();
    top.DestroyWindow();
    right.DestroyWindow();
}

TEST_F(NativeThemeThemed, ExclusionsAndEditFramesFollowTheStyle)
{
    CXTPNativeTheme native;
    BarWindows windows;
    CXTPCommandBar* pPopup = windows.Make(CRect(0, 0, 60, 40), xtpBarPopup, xtpBarTypePopup);
    CXTPCommandBar* pToolBar = windows.Make(CRect(0, 0, 60, 26), xtpBarTop, xtpBarTypeNormal);
    const struct {
        const char* name;
        CXTPCommandBar* pBar;
        XTPControlType type;
        CRect rcWant;
    } cases[] = {
        {"popup entry", pPopup, xtpControlPopup, CRect(13, 7, 27, 33)},
        {"popup combo", pPopup, xtpControlComboBox, CRect(10, 10, 30, 30)},
        {"toolbar button", pToolBar, xtpControlPopup, CRect(10, 10, 30, 30)},
    };
    for (const auto& c : cases) {
        CXTPControl control;
        control.SetType(c.type);
        control.SetParent(c.pBar);
        // Each case starts from the same rectangle; only a popup entry changes, shrinking by 3 on
        // the left and right and growing by 3 on the top and bottom.
        CRect rc(10, 10, 30, 30);
        native.AdjustExcludeRect(rc, &control, FALSE);
        EXPECT_EQ(c.rcWant, rc) << c.name;
    }

    CXTPUxTheme combo;
    combo.OpenThemeData(nullptr, L"COMBOBOX");
    for (BOOL bEnabled : {TRUE, FALSE}) {
        // Preset to the shadow colour; the combo class's colour replaces it when present, with
        // state 1 when enabled and 4 when disabled.
        COLORREF clrWant = native.GetColor(COLOR_BTNSHADOW);
        combo.GetThemeColor(1, bEnabled ? 1 : 4, 3801, &clrWant);
        DibCanvas canvas(kSize, kSize);
        native.DrawEditFrame(&canvas.dc, kRect, bEnabled, 0);
        // The four corners of kRect's border and the middle of its bottom edge must have the frame
        // colour, while the centre below stays white.
        for (POINT pt : {POINT{2, 2}, POINT{21, 2}, POINT{2, 21}, POINT{21, 21}, POINT{12, 21}})
            EXPECT_EQ(clrWant, canvas.dc.GetPixel(pt.x, pt.y)) << bEnabled << " " << pt.x << ", " << pt.y;
        EXPECT_EQ(RGB(255, 255, 255), canvas.dc.GetPixel(12, 12));
    }
}
