// The resource manager: replacing the current one, and loads in the thread's interface language.
#include "CXTPResourceManager.h"

#include <gtest/gtest.h>

#include <string>

#include "AfxResource.h"
#include "CGdiObject.h"
#include "CMenu.h"
#include "CToolBar.h"
#include "CWinApp.h"

namespace {

// Resource ids that the tests load from this program's own resources; 62298 and 62299, used below,
// are ids that hold no resource of the kind asked for.
const UINT kMenu = 62270;
const UINT kDialog = 62271;
const UINT kBitmap = 62272;
const UINT kBitmapWithoutPixels = 62273;
const UINT kBitmapRunLength = 62274;
const UINT kTranslatedString = 62150;  // "Please enter an integer."

// Counts CountingManager destructions, so the replacement test can tell which managers
// SetResourceManager deleted.
int g_deleted = 0;

class CountingManager : public CXTPResourceManager {
public:
    ~CountingManager() override { g_deleted++; }
};

// Runs a test in a thread language and puts the thread back to the process's.
class ThreadLanguage {
public:
    // The thread language stays set until the destructor puts 0 back, which makes the thread
    // follow the process's language again; a per-iteration instance resets it before the next
    // case.
    explicit ThreadLanguage(WORD language) { AfxSetThreadResourceLanguage(language); }
    ~ThreadLanguage() { AfxSetThreadResourceLanguage(0); }
};

CString MenuText(CMenu& menu)
{
    // Zero-filled, so a failed GetMenuStringA yields an empty string rather than garbage.
    char text[64] = {};
    ::GetMenuStringA(menu.m_hMenu, 0, text, sizeof(text), MF_BYPOSITION);
    return text;
}

// The caption of a template without menu and class: the UTF-16 text after both empty words.
std::wstring DialogCaption(LPCDLGTEMPLATE pTemplate)
{
    // A DLGTEMPLATE header is 18 bytes (style 4, extended style 4, item count 2, x, y, cx, cy 2
    // each), so words[0] is the menu field and words[1] the class field; a 0 in both means neither
    // is present and the caption follows at words + 2.
    const WCHAR* words = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(pTemplate) + 18);
    return words[0] == 0 && words[1] == 0 ? std::wstring(words + 2) : std::wstring(L"<menu or class>");
}

COLORREF PixelOf(CBitmap& bitmap, int x, int y)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    // The bitmap must sit in a device context before GetPixel can read it; the old object is put
    // back before DeleteDC so the bitmap is not left selected.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    COLORREF color = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return color;
}

class RecordingApp : public CWinApp {
public:
    RecordingApp() : CWinApp("ResourceManagerTests") {}
    // Records the prompt and type and answers IDNO without showing a box, so the test can check
    // that ShowMessageBox reaches the application with the translated text.
    int DoMessageBox(const char* lpszPrompt, UINT nType, UINT) override
    {
        prompt = lpszPrompt;
        type = nType;
        return IDNO;
    }
    CString prompt;
    UINT type = 0;
};

} // namespace

TEST(ResourceManager, ReplacementOwnsTheSlotAndRefusedOnesChangeNothing)
{
    CXTPResourceManager* pFirst = new CountingManager;
    ASSERT_TRUE(CXTPResourceManager::SetResourceManager(pFirst));
    EXPECT_EQ(XTPResourceManager(), pFirst);
    // Counting starts after pFirst is installed, so only deletions caused by the calls below are
    // counted.
    g_deleted = 0;

    // A null manager is refused and nothing is deleted, so g_deleted stays 0 here.
    EXPECT_FALSE(CXTPResourceManager::SetResourceManager(nullptr));
    CountingManager* pInvalid = new CountingManager;
    pInvalid->m_bValid = FALSE;
    EXPECT_FALSE(CXTPResourceManager::SetResourceManager(pInvalid));
    // The first deletion is pInvalid, refused because m_bValid is FALSE.
    EXPECT_EQ(g_deleted, 1) << "an invalid manager is deleted";
    // Installing the current manager again must not delete it under its users.
    EXPECT_TRUE(CXTPResourceManager::SetResourceManager(pFirst));
    // Still 1: installing the current manager again is accepted without deleting it.
    EXPECT_EQ(g_deleted, 1);
    EXPECT_EQ(XTPResourceManager(), pFirst);

    CXTPResourceManager* pSecond = new CountingManager;
    EXPECT_TRUE(CXTPResourceManager::SetResourceManager(pSecond));
    EXPECT_EQ(XTPResourceManager(), pSecond);
    // pFirst, which pSecond replaced, is the second deletion.
    EXPECT_EQ(g_deleted, 2) << "the replaced manager is deleted";

    // The plain manager replaces pSecond (the third deletion) and stays installed for the later
    // tests; its own destruction is not counted.
    EXPECT_TRUE(CXTPResourceManager::SetResourceManager(new CXTPResourceManager));
    EXPECT_EQ(g_deleted, 3);
}

TEST(ResourceManager, StringsFollowTheThreadLanguageAndAMissingOneKeepsTheText)
{
    CString text = "unchanged";
    // Id 62299 holds no string: the load fails and the target keeps its previous text.
    EXPECT_FALSE(XTPResourceManager()->LoadString(&text, 62299));
    EXPECT_EQ(text, "unchanged");
    // A null target is refused even for an id that exists.
    EXPECT_FALSE(XTPResourceManager()->LoadString(nullptr, kTranslatedString));

    struct Case {
        WORD language;
        const char* text;
    } cases[] = {
        {1033, "Please enter an integer."},
        {1031, "Bitte geben Sie eine ganze Zahl ein."},
        {1036, "Please enter an integer."},  // French is not carried: English
    };
    for (const Case& c : cases) {
        // Scoped to the iteration, so each case starts from the process language plus only its
        // own.
        ThreadLanguage language(c.language);
        EXPECT_TRUE(XTPResourceManager()->LoadString(&text, kTranslatedString)) << c.language;
        EXPECT_EQ(text, c.text) << c.language;
    }
}

TEST(ResourceManager, MenusDialogsAndBitmapsFollowTheThreadLanguage)
{
    struct Case {
        WORD language;
        const char* menu;
        const wchar_t* caption;
        COLORREF bottomLeft;
    } cases[] = {
        {1033, "&File", L"Options", RGB(255, 0, 0)},
        {1031, "&Datei", L"Optionen", RGB(0, 0, 0)},
        {1049, "&File", L"Options", RGB(255, 0, 0)},  // this program has no Russian ones
    };
    for (const Case& c : cases) {
        ThreadLanguage language(c.language);
        CMenu menu;
        // ASSERT stops the test at the first language whose menu fails, since the dialog and
        // bitmap checks below would add nothing.
        ASSERT_TRUE(XTPResourceManager()->LoadMenu(&menu, kMenu)) << c.language;
        EXPECT_EQ(MenuText(menu), c.menu);

        LPCDLGTEMPLATE pTemplate = XTPResourceManager()->LoadDialogTemplate(MAKEINTRESOURCEA(kDialog));
        ASSERT_NE(pTemplate, nullptr) << c.language;
        EXPECT_EQ(DialogCaption(pTemplate), c.caption);

        CBitmap bitmap;
        ASSERT_TRUE(XTPResourceManager()->LoadBitmap(&bitmap, kBitmap)) << c.language;
        BITMAP info = {};
        bitmap.GetBitmap(&info);
        EXPECT_EQ(info.bmWidth, 2);
        EXPECT_EQ(info.bmHeight, 2);
        // Only the bottom-left pixel differs between the English and German bitmaps; the other
        // three are checked to be the same in every language.
        EXPECT_EQ(PixelOf(bitmap, 0, 1), c.bottomLeft) << c.language;
        EXPECT_EQ(PixelOf(bitmap, 1, 1), RGB(0, 255, 0));
        EXPECT_EQ(PixelOf(bitmap, 0, 0), RGB(0, 0, 255));
        EXPECT_EQ(PixelOf(bitmap, 1, 0), RGB(255, 255, 255));
    }
}

TEST(ResourceManager, MissingOrDamagedResourcesAreRefused)
{
    CMenu menu;
    EXPECT_FALSE(XTPResourceManager()->LoadMenu(&menu, 62298));
    EXPECT_EQ(XTPResourceManager()->LoadDialogTemplate(MAKEINTRESOURCEA(62298)), nullptr);
    CBitmap bitmap;
    EXPECT_FALSE(XTPResourceManager()->LoadBitmap(&bitmap, 62298));
    // The header promises 40,000 bytes of pixels the resource does not hold.
    EXPECT_FALSE(XTPResourceManager()->LoadBitmap(&bitmap, kBitmapWithoutPixels));
    // Neither failed load leaves a handle attached to the CBitmap.
    EXPECT_EQ(bitmap.m_hObject, nullptr);
}

TEST(ResourceManager, ARunLengthEncodedBitmapIsMadeToo)
{
    // Set explicitly so the bitmap comes from the English resources, whose pixels the checks below
    // expect.
    ThreadLanguage language(1033);
    CBitmap bitmap;
    ASSERT_TRUE(XTPResourceManager()->LoadBitmap(&bitmap, kBitmapRunLength));
    EXPECT_EQ(PixelOf(bitmap, 0, 1), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(bitmap, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(bitmap, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(bitmap, 1, 0), RGB(0, 0, 255));
}

TEST(ResourceManager, AToolbarResourceFillsAFrameworkToolbar)
{
    CWnd host;
    // The toolbar needs a live parent window; a hidden popup serves.
    ASSERT_TRUE(host.CreateEx(0, CWnd::DefaultClassName(), "Toolbar", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr));
    CToolBar bar;
    ASSERT_TRUE(bar.Create(&host));
    // The toolbar tests' resource: 100, two separators, 101.
    ASSERT_TRUE(XTPResourceManager()->LoadToolBar(&bar, 62450));
    // Four items: the separators count as items, so 101 sits at index 3.
    ASSERT_EQ(bar.GetCount(), 4);
    EXPECT_EQ(bar.GetItemID(0), 100u);
    EXPECT_EQ(bar.GetItemID(3), 101u);
    EXPECT_FALSE(XTPResourceManager()->LoadToolBar(&bar, 62298));
    // A null toolbar is refused for an id that loads above.
    EXPECT_FALSE(XTPResourceManager()->LoadToolBar(nullptr, 62450));
    host.DestroyWindow();
}

TEST(ResourceManager, MessageBoxShowsTheStringOfTheThreadLanguage)
{
    RecordingApp app;
    // German, so the prompt must be the German string, not the English one.
    ThreadLanguage language(1031);
    EXPECT_EQ(XTPResourceManager()->ShowMessageBox(kTranslatedString, MB_YESNO), IDNO);
    EXPECT_EQ(app.prompt, "Bitte geben Sie eine ganze Zahl ein.");
    EXPECT_EQ(app.type, static_cast<UINT>(MB_YESNO));
}
