// The saved command-bar layout: the file a customized frame writes, the same frame rebuilt and
// loaded over XML and over an archive, the question after a program update, schema gates, and
// files the bars cannot come from (all or nothing), popups that name the wrong bars.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../CommandBarsFixture.h"
#include "../customize/InputSteps.h"
#include "CXTPCommandBarsExchangeParam.h"
#include "CXTPCommandBarsOptions.h"
#include "CXTPControlPopup.h"
#include "CXTPDockBar.h"
#include "CXTPHookManager.h"
#include "CXTPMenuBar.h"
#include "CXTPPaintManager.h"
#include "CXTPPopupBar.h"
#include "CXTPPropExchangeXMLNode.h"
#include "CXTPToolBar.h"
#include "ExchangeFixture.h"

namespace {

// The bar IDs below are the keys that GetToolBar looks the bars up by; kCustom is given to the
// user's own bar, and only Customize creates a bar with it.
const UINT kMenu = 62453;  // File (Open 100), Edit (Copy 101), Help 102
const UINT kStandard = 201;
const UINT kBuild = 202;
const UINT kCustom = 59392;

// What the program's main frame asks for.
CXTPCommandBarsExchangeParam SaveParam(BOOL bOriginalControls = FALSE)
{
    // With bControls every bar's controls are written. bOriginalControls also writes the program's
    // original set, which is how the updated-program test gets its question when it saves with
    // TRUE.
    CXTPCommandBarsExchangeParam param;
    param.bControls = TRUE;
    param.bOriginalControls = bOriginalControls;
    return param;
}

CXTPCommandBarsExchangeParam LoadParam(BOOL bSilentLoad = FALSE)
{
    // bSilentLoad TRUE makes the load ask nothing and keep the updated program's bar, as the
    // silent row of the update test expects.
    CXTPCommandBarsExchangeParam param;
    param.bControls = TRUE;
    param.bSilentLoad = bSilentLoad;
    return param;
}

// Collects control IDs in order and skips temporary controls. A null pControls gives an empty
// vector, because the loop tests it before every GetCount. A popup clone such as the user's File
// control reports 0.
std::vector<int> Ids(CXTPControls* pControls)
{
    std::vector<int> ids;
    for (int i = 0; pControls && i < pControls->GetCount(); i++) {
        if (!pControls->GetAt(i)->IsTemporary())
            ids.push_back(pControls->GetAt(i)->GetID());
    }
    return ids;
}

// Answers the next message boxes of this thread through a CBT hook, keeping their texts.
class MessageBoxAnswer {
public:
    // The answer and the texts are static because the hook callback has no instance. They are
    // reset before the hook goes in, so a case never sees boxes from an earlier one. The hook is
    // bound to the calling thread only.
    explicit MessageBoxAnswer(int nAnswer)
    {
        s_nAnswer = nAnswer;
        s_arrTexts.clear();
        m_hHook = ::SetWindowsHookExA(WH_CBT, Hook, nullptr, ::GetCurrentThreadId());
    }
    // Unhooking at scope end means boxes after the scope are no longer answered or recorded.
    ~MessageBoxAnswer() { ::UnhookWindowsHookEx(m_hHook); }
    MessageBoxAnswer(const MessageBoxAnswer&) = delete;
    MessageBoxAnswer& operator=(const MessageBoxAnswer&) = delete;

    // Shared by every instance, with one entry per dialog activated while a hook is in.
    static std::vector<std::string> s_arrTexts;

private:
    // On activation of a window of the dialog class "#32770", the texts of its static children are
    // recorded. The chosen answer is then posted as WM_COMMAND, so the box handles it from its own
    // loop once it is up and closes with that result.
    static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        if (nCode == HCBT_ACTIVATE) {
            HWND hWnd = reinterpret_cast<HWND>(wParam);
            // 32 characters hold "#32770"; longer class names are cut and simply fail the
            // comparison.
            char szClass[32] = "";
            ::GetClassNameA(hWnd, szClass, sizeof(szClass));
            if (std::string(szClass) == "#32770") {
                std::string text;
                ::EnumChildWindows(hWnd, CollectText, reinterpret_cast<LPARAM>(&text));
                s_arrTexts.push_back(text);
                ::PostMessageA(hWnd, WM_COMMAND, static_cast<WPARAM>(s_nAnswer), 0);
            }
        }
        // Every hook code, answered or not, is passed on down the chain.
        return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    }
    // Joins the texts of all Static children with no separator. Empty statics, such as an icon,
    // are skipped by the > 0 test. Returning TRUE keeps the enumeration going; text longer than
    // 511 characters is cut.
    static BOOL CALLBACK CollectText(HWND hWnd, LPARAM lParam)
    {
        char szClass[32] = "", szText[512] = "";
        ::GetClassNameA(hWnd, szClass, sizeof(szClass));
        if (_stricmp(szClass, "Static") == 0 && ::GetWindowTextA(hWnd, szText, sizeof(szText)) > 0)
            *reinterpret_cast<std::string*>(lParam) += szText;
        return TRUE;
    }

    static int s_nAnswer;
    HHOOK m_hHook = nullptr;
};
// Only the initial value; each constructor overwrites it.
int MessageBoxAnswer::s_nAnswer = IDYES;
std::vector<std::string> MessageBoxAnswer::s_arrTexts;

// Where every bar stands: the rows of the four dock bars, then each bar's window and visibility.
struct Placement {
    // One vector per dock bar (four), holding bar IDs in the dock bar's order. A null entry is
    // stored as 0, so its position counts in the comparison too.
    std::vector<std::vector<UINT>> rows;
    // rects and visible are filled in Bars() order, so index i of both belongs to the same bar.
    std::vector<CRect> rects;
    std::vector<BOOL> visible;
    // Vector equality means the bar order, the dock order and every rectangle must match exactly.
    bool operator==(const Placement& other) const
    {
        return rows == other.rows && rects == other.rects && visible == other.visible;
    }
};

// A frame that offers Customize..., which Alt+drag asks for.
class CustomizableFrame : public CXTPFrameWnd {
public:
    // The empty body means command 35001 is handled without anything opening; its entry in the map
    // below is all the frame needs.
    void OnCustomize() {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CustomizableFrame, CXTPFrameWnd)
    ON_COMMAND(35001, OnCustomize)
END_MESSAGE_MAP()

class Layout : public ::testing::Test {
protected:
    // Every test starts from the frame as built, with no customization.
    void SetUp() override { Build(); }
    void TearDown() override { Destroy(); }

    // The frame as the program builds it: the menu bar, then toolbars "Standard" (100, 101,
    // 102; with bUpdated a later program's 100, 101, 102, 103) and "Build" (104, 105) at the
    // left edge.
    void Build(BOOL bUpdated = FALSE)
    {
        // m_bCustomizable must be set before Build runs, which AltDrag does before calling the
        // base SetUp.
        m_pFrame = m_bCustomizable ? new CustomizableFrame : new CXTPFrameWnd;
        // An ASSERT in a void helper returns from Build only; gtest still records the failure for
        // the test.
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Layout", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(10, 10, 810, 610)));
        ASSERT_TRUE(m_pFrame->InitCommandBars());
        Bars()->EnableDocking();
        ASSERT_NE(nullptr, Bars()->SetMenu("Menu Bar", kMenu));
        // The updated program adds 103 to Standard, so a layout saved from the old build differs
        // from what the program now builds.
        const std::vector<UINT> standard = bUpdated ? std::vector<UINT>{100, 101, 102, 103} : std::vector<UINT>{100, 101, 102};
        AddToolBar("Standard", kStandard, standard);
        AddToolBar("Build", kBuild, {104, 105});
        m_pFrame->RecalcLayout();
    }

    void AddToolBar(const char* pszTitle, UINT nId, const std::vector<UINT>& buttons)
    {
        // Both toolbars are docked at the left edge, Standard first.
        CXTPToolBar* pBar = Bars()->Add(pszTitle, xtpBarLeft);
        ASSERT_NE(nullptr, pBar);
        pBar->SetBarID(nId);
        pBar->SetButtons(buttons.data(), static_cast<int>(buttons.size()));
        // Taken after SetButtons, the program's set is snapshotted as the original controls;
        // ExpectCustomized checks that this stays {100, 101, 102} after the user removes 101.
        pBar->GetControls()->CreateOriginalControls();
    }

    // The pointer is cleared before pumping, so a second Destroy does nothing. The short pump lets
    // the destroy messages be handled before the next frame is created.
    void Destroy()
    {
        if (m_pFrame)
            m_pFrame->DestroyWindow();
        m_pFrame = nullptr;
        PumpFor(10);
    }

    void Rebuild(BOOL bUpdated = FALSE)
    {
        Destroy();
        Build(bUpdated);
    }

    // The user's changes: a button less on "Standard", a command added to the File menu, and
    // a floating toolbar of their own holding a button and the File menu (the same popup).
    void Customize()
    {
        // Index 1 of {100, 101, 102} is 101, leaving {100, 102}.
        Bar(kStandard)->GetControls()->Remove(1);
        // The File popup is the menu bar's first control.
        CXTPControl* pFile = MenuBar()->GetControls()->GetAt(0);
        // File's popup becomes {100, 106}.
        pFile->GetCommandBar()->GetControls()->Add(xtpControlButton, 106);
        CXTPToolBar* pCustom = Bars()->AddCustomBar("Custom 1", kCustom);
        ASSERT_NE(nullptr, pCustom);
        pCustom->GetControls()->Add(xtpControlButton, 105);
        // A clone of the File control is appended; ExpectCustomized expects its popup to list the
        // same {100, 106}. Ids reports this control as 0.
        pCustom->GetControls()->AddClone(pFile, -1, FALSE);
        // The bar is floated before it is moved, so SetWindowPos places a floating window at
        // screen point (300, 200).
        Bars()->FloatCommandBar(pCustom);
        pCustom->SetWindowPos(nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pCustom->SetVisible(TRUE);
        // Build is hidden but its controls are left alone; the golden test expects its title
        // nowhere in the file.
        Bar(kBuild)->SetVisible(FALSE);
        m_pFrame->RecalcLayout();
    }

    CXTPCommandBars* Bars() const { return m_pFrame->GetCommandBars(); }
    // dynamic_cast yields null when no bar has the ID or the bar is not a toolbar; callers assert
    // or compare against that.
    CXTPToolBar* Bar(UINT nId) const { return dynamic_cast<CXTPToolBar*>(Bars()->GetToolBar(nId)); }
    CXTPMenuBar* MenuBar() const { return dynamic_cast<CXTPMenuBar*>(Bars()->GetMenuBar()); }

    Placement Place()
    {
        // Both layouts are recalculated first, so rectangles and rows are read after positions
        // settle.
        Bars()->RecalcLayout();
        m_pFrame->RecalcLayout();
        Placement place;
        for (int nDock = 0; nDock < 4; nDock++) {
            std::vector<UINT> ids;
            CXTPDockBar* pDockBar = Bars()->GetDockBar(nDock);
            for (int i = 0; i < pDockBar->GetCount(); i++)
                ids.push_back(pDockBar->GetAt(i) ? pDockBar->GetAt(i)->GetBarID() : 0);
            place.rows.push_back(ids);
        }
        for (int i = 0; i < Bars()->GetCount(); i++) {
            CXTPCommandBar* pBar = Bars()->GetAt(i);
            CRect rc;
            pBar->GetWindowRect(&rc);
            place.rects.push_back(rc);
            place.visible.push_back(pBar->IsVisible());
        }
        return place;
    }

    // The exchange goes under Config/CommandBars. EXPECT rather than ASSERT lets the path come
    // back even on failure, so the caller can still delete the file.
    std::string SaveXml(CXTPCommandBarsExchangeParam param, const char* pszName)
    {
        const std::string path = TempFilePath(pszName);
        CXTPPropExchangeXMLNode px(FALSE, nullptr, "Config");
        CXTPPropExchangeSection section(px.GetSection("CommandBars"));
        EXPECT_TRUE(Bars()->DoPropExchange(section, &param));
        px.SetEncoding("windows-1251");
        EXPECT_EQ(S_OK, px.SaveToFile(path.c_str()));
        return path;
    }

    // Loads a layout file; the result of the load, the exchange's error text in strError.
    BOOL LoadXml(const std::string& path, CXTPCommandBarsExchangeParam param, UINT nSchema = 17,
                 CString* pstrError = nullptr)
    {
        // m_nSchema is set after LoadFromFile, so the exchange runs at nSchema whatever the file
        // says; 17 is the highest schema these tests use.
        CXTPPropExchangeXMLNode px(TRUE, nullptr, "Config");
        px.LoadFromFile(path.c_str());
        px.m_nSchema = nSchema;
        CXTPPropExchangeSection section(px.GetSection("CommandBars"));
        BOOL bResult = Bars()->DoPropExchange(section, &param);
        if (pstrError)
            *pstrError = px.GetErrorText();
        return bResult;
    }

    // The user's changes are all back.
    void ExpectCustomized()
    {
        EXPECT_EQ((std::vector<int>{100, 102}), Ids(Bar(kStandard)->GetControls())) << "the button stays gone";
        EXPECT_EQ((std::vector<int>{100, 101, 102}), Ids(Bar(kStandard)->GetControls()->GetOriginalControls()))
            << "the program's original set stays";
        CXTPControl* pFile = MenuBar()->GetControls()->GetAt(0);
        ASSERT_NE(nullptr, pFile->GetCommandBar());
        EXPECT_EQ((std::vector<int>{100, 106}), Ids(pFile->GetCommandBar()->GetControls()));
        CXTPToolBar* pCustom = Bar(kCustom);
        ASSERT_NE(nullptr, pCustom);
        EXPECT_STREQ("Custom 1", pCustom->GetTitle());
        EXPECT_FALSE(pCustom->IsBuiltIn());
        EXPECT_EQ(xtpBarFloating, pCustom->GetPosition());
        // ASSERT, because GetControl(1) below needs a second control.
        ASSERT_EQ((std::vector<int>{105, 0}), Ids(pCustom->GetControls()));
        // The clone's popup must hold the File menu's controls, not an empty bar.
        CXTPCommandBar* pShared = pCustom->GetControl(1)->GetCommandBar();
        ASSERT_NE(nullptr, pShared);
        EXPECT_EQ((std::vector<int>{100, 106}), Ids(pShared->GetControls()));
    }

    // m_pFrame is null between Destroy and Build; Bars() and every helper use it without a check.
    CXTPFrameWnd* m_pFrame = nullptr;
    BOOL m_bCustomizable = FALSE;
};

TEST_F(Layout, TheFileOfACustomizedFrameIsAsExpected)
{
    // The golden file is the customized frame's XML, saved without original controls.
    Customize();
    const std::string path = SaveXml(SaveParam(), "layout.xml");
    const std::string saved = ReadFileBytes(path);
    ::DeleteFileA(path.c_str());
    const std::string golden = DataFileBeside(__FILE__, "layout_golden.xml");
    // With the variable set, the golden file and the archive seed are rewritten from this run, so
    // the comparison below matches by construction.
    if (std::getenv("TAVRELIN_WRITE_GOLDEN")) {
        WriteFileBytes(golden, saved);
        // The same layout over an archive seeds the layout reader's fuzz target.
        const Bytes bytes = StoreArchive([&](CXTPPropExchange& px) {
            // The seed is saved with original controls, so the fuzz target also reads that part.
            CXTPCommandBarsExchangeParam param = SaveParam(TRUE);
            Bars()->DoPropExchange(&px, &param);
        });
        WriteFileBytes(DataFileBeside(__FILE__, "../../../../fuzz/seeds/commandbar_layout/layout.bin"),
                       std::string(bytes.begin(), bytes.end()));
    }
    EXPECT_EQ(ReadFileBytes(golden), saved);
    // The popup reached from the menu bar and from the user's toolbar is written once, as the
    // first popup bar, and both controls name it; the untouched built-in bar is left out.
    auto count = [&](const std::string& what) {
        // The search restarts one past each hit, so every occurrence is counted.
        size_t n = 0;
        for (size_t pos = saved.find(what); pos != std::string::npos; pos = saved.find(what, pos + 1))
            n++;
        return n;
    };
    // Two controls name the popup's ID, and only one bar carries it as its own BarID.
    EXPECT_EQ(2u, count("CommandBarId=\"16777216\""));
    EXPECT_EQ(1u, count("BarID=\"16777216\""));
    EXPECT_EQ(0u, count("Title=\"Build\""));
}

// The options section keeps the theme by the number the theme answers: 4 comes back as 2,
// and a number no theme has as the default theme, written as no key at all.
TEST_F(Layout, TheOptionsKeepTheThemeByTheNumberItAnswers)
{
    // Each row gives the theme set, the key expected in the file (null means no Theme key) and the
    // theme reported after loading.
    const struct {
        int nTheme;
        const char* pszKey;
        int nLoaded;
    } cases[] = {{4, "Theme=\"2\"", 2}, {7, nullptr, 1}, {0, "Theme=\"0\"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nTheme);
        Bars()->SetPaintManager(CXTPPaintManager::CreateTheme(c.nTheme));
        CXTPCommandBarsExchangeParam param;
        param.bOptions = TRUE;
        const std::string path = SaveXml(param, "options.xml");
        const std::string saved = ReadFileBytes(path);
        if (c.pszKey)
            EXPECT_NE(std::string::npos, saved.find(c.pszKey)) << saved;
        else
            EXPECT_EQ(std::string::npos, saved.find("Theme=")) << saved;
        // Theme 3 is set before loading so the loaded value cannot be left over; for theme 7 the
        // missing key gives 1, not 3.
        Bars()->SetPaintManager(CXTPPaintManager::CreateTheme(3));
        ASSERT_TRUE(LoadXml(path, param));
        ::DeleteFileA(path.c_str());
        EXPECT_EQ(c.nLoaded, Bars()->GetPaintManager()->GetCurrentTheme());
    }
}

TEST_F(Layout, ASavedLayoutComesBackIntoTheRebuiltFrameOverBothMedia)
{
    Customize();
    // The placement is taken before saving and compared after each load.
    const Placement before = Place();

    const std::string path = SaveXml(SaveParam(), "layout.xml");
    // The frame goes but the file stays; it is deleted only after the load.
    Rebuild();
    ASSERT_TRUE(LoadXml(path, LoadParam()));
    ::DeleteFileA(path.c_str());
    ExpectCustomized();
    EXPECT_TRUE(Place() == before) << "rows, rectangles and visibility";

    // The same calls over an archive, where every value is written.
    Bytes bytes = StoreArchive([&](CXTPPropExchange& px) {
        CXTPCommandBarsExchangeParam param = SaveParam();
        EXPECT_TRUE(Bars()->DoPropExchange(&px, &param));
    });
    Rebuild();
    LoadArchive(bytes, [&](CXTPPropExchange& px) {
        CXTPCommandBarsExchangeParam param = LoadParam();
        EXPECT_TRUE(Bars()->DoPropExchange(&px, &param));
    });
    ExpectCustomized();
    EXPECT_TRUE(Place() == before);
}

TEST_F(Layout, AToolbarTheProgramNowBuildsDifferentlyAsksOnce)
{
    Customize();
    // Original controls are saved, so the loader can compare the saved set with the program's new
    // one.
    const std::string path = SaveXml(SaveParam(TRUE), "layout.xml");
    const struct {
        int nAnswer;
        BOOL bSilent;
        size_t nQuestions;
        std::vector<int> standard;
    } cases[] = {
        {IDYES, FALSE, 1, {100, 101, 102, 103}},
        {IDNO, FALSE, 1, {100, 102}},
        {IDNO, TRUE, 0, {100, 101, 102, 103}},
    };
    for (const auto& c : cases) {
        // A fresh updated frame per row, so each answer meets the same starting state.
        Rebuild(TRUE);
        {
            // The hook lives only for the load, so later checks run without it.
            MessageBoxAnswer answer(c.nAnswer);
            ASSERT_TRUE(LoadXml(path, LoadParam(c.bSilent)));
            // &c - cases is the row's index, printed on failure.
            ASSERT_EQ(c.nQuestions, MessageBoxAnswer::s_arrTexts.size()) << &c - cases;
            if (c.nQuestions)
                EXPECT_NE(std::string::npos, MessageBoxAnswer::s_arrTexts[0].find("toolbar 'Standard' has changed"))
                    << MessageBoxAnswer::s_arrTexts[0];
        }
        // YES takes the program's new set and NO keeps the user's {100, 102}. A silent load asks
        // nothing and takes the new set.
        EXPECT_EQ(c.standard, Ids(Bar(kStandard)->GetControls())) << &c - cases;
        EXPECT_EQ((std::vector<int>{100, 101, 102, 103}), Ids(Bar(kStandard)->GetControls()->GetOriginalControls()))
            << "the program's original set stays";
        EXPECT_NE(nullptr, Bar(kCustom)) << "the user's toolbar comes back either way";
    }
    ::DeleteFileA(path.c_str());

    // Not customized by the user: the new program's bar, without a question.
    Rebuild();
    // The layout is saved from the old program without customizing, then loaded into the updated
    // one.
    const std::string untouched = SaveXml(SaveParam(TRUE), "untouched.xml");
    Rebuild(TRUE);
    // IDNO would keep the saved {100, 101, 102} if a question came, so an unexpected question
    // fails both checks below.
    MessageBoxAnswer answer(IDNO);
    ASSERT_TRUE(LoadXml(untouched, LoadParam()));
    EXPECT_TRUE(MessageBoxAnswer::s_arrTexts.empty());
    EXPECT_EQ((std::vector<int>{100, 101, 102, 103}), Ids(Bar(kStandard)->GetControls()));
    ::DeleteFileA(untouched.c_str());
}

TEST_F(Layout, KeysOfLaterSchemasAreReadOnlyFromThem)
{
    const std::string path = DataFileBeside(__FILE__, "layout_schema.xml");
    // Each row raises the schema past one more key. At 4 the popup's style stays 0; from 5 it is
    // 3, from 7 the bar is no longer closeable, and by 17 its context menu is gone.
    const struct {
        UINT nSchema;
        BOOL bCloseable, bContextMenu;
        int nPopupStyle;
    } cases[] = {
        {5, TRUE, TRUE, 3},
        {7, FALSE, TRUE, 3},
        {17, FALSE, FALSE, 3},
        {4, TRUE, TRUE, 0},
    };
    for (const auto& c : cases) {
        Rebuild();
        ASSERT_TRUE(LoadXml(path, LoadParam(), c.nSchema)) << c.nSchema;
        CXTPToolBar* pBar = Bar(kCustom);
        ASSERT_NE(nullptr, pBar) << c.nSchema;
        EXPECT_EQ(c.bCloseable, pBar->IsCloseable()) << c.nSchema;
        EXPECT_EQ(c.bContextMenu, pBar->IsContextMenuPresent()) << c.nSchema;
        // ASSERT so GetControl(0) below exists.
        ASSERT_EQ(1, pBar->GetControlCount());
        EXPECT_EQ(c.nPopupStyle, pBar->GetControl(0)->GetStyle()) << c.nSchema;
    }
}

TEST_F(Layout, DocumentMenusComeFromLaterSchemasAndABarMergesOnlyIntoItsClass)
{
    const std::string path = DataFileBeside(__FILE__, "layout_menus.xml");
    // Only schema 5 reads the document menu, so 300 lists 107 at 5 and nothing at 4.
    for (UINT nSchema : {4u, 5u}) {
        Rebuild();
        // Counted before loading, to show the file's extra bar is not added.
        const int nBars = Bars()->GetCount();
        ASSERT_TRUE(LoadXml(path, LoadParam(), nSchema));
        EXPECT_EQ((std::vector<int>{102}), Ids(MenuBar()->GetControls())) << nSchema;
        EXPECT_EQ(nSchema > 4 ? std::vector<int>{107} : std::vector<int>{}, Ids(MenuBar()->GetDocumentMenu(300)))
            << nSchema;
        // The file's bar 201 is a dialog bar, the program's a toolbar: the file's is dropped.
        EXPECT_EQ(nBars, Bars()->GetCount());
        // Standard keeps the program's buttons, since the file's bar with that ID is not applied.
        EXPECT_EQ((std::vector<int>{100, 101, 102}), Ids(Bar(kStandard)->GetControls()));
    }
}

TEST_F(Layout, AFileTheBarsCannotComeFromLeavesThemAsBuilt)
{
    Customize();
    // Snapshots after Customize; a rejected file must leave all three unchanged.
    const Placement built = Place();
    const std::vector<int> standard = Ids(Bar(kStandard)->GetControls());
    const int nBars = Bars()->GetCount();
    auto expectAsBuilt = [&](const std::string& what) {
        EXPECT_EQ(nBars, Bars()->GetCount()) << what;
        EXPECT_EQ(standard, Ids(Bar(kStandard)->GetControls())) << what;
        EXPECT_TRUE(Place() == built) << what;
    };
    // Each file is refused as a whole, with error text and no change to the bars.
    for (const char* pszFile : {"layout_unknown_control.xml", "layout_control_as_bar.xml",
                                "layout_bar_as_control.xml", "layout_other_program.xml"}) {
        CString strError;
        EXPECT_FALSE(LoadXml(DataFileBeside(__FILE__, pszFile), LoadParam(), 17, &strError)) << pszFile;
        EXPECT_FALSE(strError.IsEmpty()) << pszFile;
        expectAsBuilt(pszFile);
    }

    // An archive cut off anywhere in its bars.
    CXTPCommandBarsExchangeParam barsOnly = SaveParam();
    // The layout part is left out, so this archive holds only the bars. Its size bounds the cuts
    // below, and every cut of the full archive falls within its first bars.size() bytes.
    barsOnly.bLayout = FALSE;
    const Bytes bars = StoreArchive([&](CXTPPropExchange& px) { Bars()->DoPropExchange(&px, &barsOnly); });
    const Bytes bytes = StoreArchive([&](CXTPPropExchange& px) {
        CXTPCommandBarsExchangeParam param = SaveParam();
        Bars()->DoPropExchange(&px, &param);
    });
    // Cuts at the first byte, a few bytes in, midway and one byte short of the bars' end.
    for (size_t nCut : {size_t{1}, size_t{9}, bars.size() / 2, bars.size() - 1}) {
        BOOL bResult = TRUE;
        CString strError;
        // Only the first nCut bytes of the full archive are loaded.
        LoadArchive(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(nCut)), [&](CXTPPropExchange& px) {
            CXTPCommandBarsExchangeParam param = LoadParam();
            bResult = Bars()->DoPropExchange(&px, &param);
            strError = px.GetErrorText();
        });
        EXPECT_FALSE(bResult) << nCut;
        EXPECT_FALSE(strError.IsEmpty()) << nCut;
        // The error is named in the cut's text, as "cut at 9".
        expectAsBuilt("cut at " + std::to_string(nCut));
    }
}

TEST_F(Layout, APopupNamingItsOwnBarAnAncestorOrAToolbarStaysUnresolved)
{
    // The load itself succeeds; only the bad references stay unresolved.
    ASSERT_TRUE(LoadXml(DataFileBeside(__FILE__, "layout_popup_loops.xml"), LoadParam()));
    CXTPToolBar* pBar = Bar(kCustom);
    ASSERT_NE(nullptr, pBar);
    CXTPCommandBar* pFirst = pBar->GetControl(0)->GetCommandBar();
    ASSERT_NE(nullptr, pFirst);
    // Control 0 names its own bar and control 1 a toolbar. Control 2 reaches a second bar, whose
    // only control names the first, its ancestor.
    ASSERT_EQ(3, pFirst->GetControlCount());
    EXPECT_EQ(nullptr, pFirst->GetControl(0)->GetCommandBar()) << "its own bar";
    EXPECT_EQ(nullptr, pFirst->GetControl(1)->GetCommandBar()) << "a toolbar";
    CXTPCommandBar* pSecond = pFirst->GetControl(2)->GetCommandBar();
    ASSERT_NE(nullptr, pSecond);
    ASSERT_EQ(1, pSecond->GetControlCount());
    EXPECT_EQ(nullptr, pSecond->GetControl(0)->GetCommandBar()) << "an ancestor";
}

// Alt+drag: a toolbar's button pressed with Alt goes where it is dropped, without the customize
// sheet, and the saved layout keeps it there.
class AltDrag : public Layout {
protected:
    void SetUp() override
    {
        // Set before the base SetUp builds, so the frame handles command 35001.
        m_bCustomizable = TRUE;
        Layout::SetUp();
    }

    // The point is a copy, so the caller's client point is left as it was.
    static CPoint Screen(CXTPCommandBar* pBar, CPoint ptClient)
    {
        pBar->ClientToScreen(&ptClient);
        return ptClient;
    }

    // Presses button nIndex of the bar with Alt (and Ctrl at the drop when bCtrl), drags it to
    // the screen point and lets go of the button, then of Alt.
    void AltDragTo(CXTPToolBar* pBar, int nIndex, CPoint ptDrop, BOOL bCtrl)
    {
        // The frame is brought to front and focused so the synthetic input reaches it.
        ASSERT_TRUE(BringToFront(m_pFrame));
        m_pFrame->SetFocus();
        // The drag starts at the centre of the button, in screen coordinates.
        const CPoint ptFrom = Screen(pBar, pBar->GetControl(nIndex)->GetRect().CenterPoint());
        ASSERT_TRUE(MovePointer(ptFrom));
        // alt is later passed to PumpUntil as the condition waited on once Alt is released.
        KeyTaken alt(VK_MENU);
        SendKey(VK_MENU);
        {
            // (Keys go down after the last move: under Wine a real mouse move resets them.)
            InputSteps run({[=] { SendMouse(ptFrom + CPoint(12, 12), {}); }, [=] { SendMouse(ptDrop, {}); },
                            [=] { if (bCtrl) SendKey(VK_CONTROL); }, [=] { SendMouse(ptDrop, {MOUSEEVENTF_LEFTUP}); },
                            [] { SendKey(VK_CONTROL, TRUE); }});
            // The left press starts the drag, and the steps handed to run follow it. The pump ends
            // when InputSteps reports them done and the drop source has stopped dragging.
            SendMouse(ptFrom, {MOUSEEVENTF_LEFTDOWN});
            EXPECT_TRUE(PumpUntil([&] { return InputSteps::Done() && !Bars()->GetDropSource()->IsDragging(); }));
        }
        // Alt goes up only after the steps' scope has closed.
        SendKey(VK_MENU, TRUE);
        EXPECT_TRUE(PumpUntil(alt));
        PumpFor(60);
    }
};

TEST_F(AltDrag, AButtonMovesOrWithCtrlCopiesToAnotherBarAndTheSavedLayoutHoldsIt)
{
    const struct {
        const char* name;
        BOOL bOption;
        BOOL bCtrl;
        // The drag target is Build, docked at the left edge with {104, 105}.
        DWORD dwFlags;  // of the dragged button
        std::vector<int> standard, build;
    } cases[] = {
        {"moved", TRUE, FALSE, 0, {100, 102}, {104, 101, 105}},
        {"copied with Ctrl", TRUE, TRUE, 0, {100, 101, 102}, {104, 101, 105}},
        {"option off", FALSE, FALSE, 0, {100, 101, 102}, {104, 105}},
        {"a button that may not move", TRUE, FALSE, xtpFlagNoMovable, {100, 101, 102}, {104, 105}},
    };
    for (const auto& c : cases) {
        Rebuild();
        // The option is set per row; the last row turns it on but marks button 101 as not movable.
        Bars()->GetOptions()->m_bAltDragCustomization = c.bOption;
        // Index 1 of Standard is 101, the dragged button.
        Bar(kStandard)->GetControl(1)->SetFlags(c.dwFlags);
        CXTPToolBar* pBuild = Bar(kBuild);
        // Past the centre of Build's first button: the marker stands between its two.
        const CRect rcTarget = pBuild->GetControl(0)->GetRect();
        // The drop point is the first button's horizontal centre, three pixels above its bottom,
        // so a move or copy lands between 104 and 105.
        AltDragTo(Bar(kStandard), 1, Screen(pBuild, CPoint(rcTarget.CenterPoint().x, rcTarget.bottom - 3)), c.bCtrl);
        EXPECT_EQ(c.standard, Ids(Bar(kStandard)->GetControls())) << c.name;
        EXPECT_EQ(c.build, Ids(Bar(kBuild)->GetControls())) << c.name;
        // Whatever the outcome, no customize mode, quick mode or drag control may be left behind.
        EXPECT_FALSE(Bars()->IsCustomizeMode()) << c.name;
        EXPECT_FALSE(Bars()->IsQuickCustomizeMode()) << c.name;
        EXPECT_EQ(nullptr, Bars()->GetDragControl()) << c.name;
        // Tracking is cancelled so none carries into the next row's frame.
        XTPHookManager()->CancelTracking();
    }

    // The move again, saved, and loaded into the frame as the program builds it.
    Rebuild();
    const CRect rcTarget = Bar(kBuild)->GetControl(0)->GetRect();
    AltDragTo(Bar(kStandard), 1, Screen(Bar(kBuild), CPoint(rcTarget.CenterPoint().x, rcTarget.bottom - 3)), FALSE);
    // The moved button is saved and loaded into a frame as the program builds it, and both bars
    // keep the move.
    const std::string path = SaveXml(SaveParam(), "altdrag.xml");
    Rebuild();
    ASSERT_TRUE(LoadXml(path, LoadParam()));
    ::DeleteFileA(path.c_str());
    EXPECT_EQ((std::vector<int>{100, 102}), Ids(Bar(kStandard)->GetControls()));
    EXPECT_EQ((std::vector<int>{104, 101, 105}), Ids(Bar(kBuild)->GetControls()));
}

}  // namespace
