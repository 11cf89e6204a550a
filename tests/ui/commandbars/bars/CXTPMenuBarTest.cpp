// The menu bar of an MDI frame: the native menu taken over, its titles' marked letters, Alt alone
// and Alt with a letter, the maximised child's buttons and the framework's menu switches.
#include "CXTPMenuBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "../../base/drawing/DibCanvas.h"
#include "../CommandBarsFixture.h"
#include "CMDIChildWnd.h"
#include "CWinApp.h"
#include "CXTPControls.h"
#include "CXTPImageManager.h"
#include "CXTPHookManager.h"
#include "CXTPPopupBar.h"

namespace {

// This is the resource SetUp creates the frame with and LoadBar loads. GetCurrentMenuID reports it
// while the default menu is shown.
const UINT ID_MENU = 62453;  // "&File", "&Edit" submenus and the command "&Help" (102)

// An MDI frame with a native menu, recording the commands it gets.
class MenuFrame : public CXTPMDIFrameWnd {
public:
    std::vector<UINT> m_arrCommands;
    BOOL m_bCustomizable = FALSE;  // handles the Customize command
    // Records the command id from the low word and then passes the message on, so normal command
    // routing still runs.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_arrCommands.push_back(LOWORD(wParam));
        return CXTPMDIFrameWnd::OnCommand(wParam, lParam);
    }
    // When m_bCustomizable is set, claiming this command is what the command bars check; the tests
    // confirm it with IsCustomizable after SetSite.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nID == 35001 && nCode == CN_COMMAND && m_bCustomizable)
            return TRUE;
        return CXTPMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// Answers the bars' questions and keeps them.
class AnsweringApp : public CWinApp {
public:
    // Exists only for the duration of a Reset call. Each prompt is stored and the fixed answer is
    // returned.
    explicit AnsweringApp(int nAnswer) : CWinApp("MenuBarTests"), m_nAnswer(nAnswer) {}
    int DoMessageBox(const char* lpszPrompt, UINT /*nType*/, UINT /*nIDPrompt*/) override
    {
        m_arrPrompts.push_back(lpszPrompt);
        return m_nAnswer;
    }
    int m_nAnswer;
    std::vector<CString> m_arrPrompts;
};

class MenuBar : public ::testing::Test {
protected:
    // hNative is kept so tests can compare it with the menu the bar takes over and check that it
    // is destroyed.
    void SetUp() override
    {
        frame = new MenuFrame;
        ASSERT_TRUE(frame->Create(nullptr, "Menu", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 620, 420), nullptr,
                                  MAKEINTRESOURCEA(ID_MENU)));
        ASSERT_TRUE(frame->InitCommandBars());
        hNative = ::GetMenu(frame->GetSafeHwnd());
        ASSERT_NE(nullptr, hNative);
        ASSERT_TRUE(BringToFront(frame)) << "real keys go to the window in front";
    }
    // Tracking is cancelled before the frame goes, so no popup outlives it. frame is null when a
    // test has already destroyed it. The pump lets pending messages run. Tests that loop call
    // TearDown and SetUp themselves to get a fresh frame for each case.
    void TearDown() override
    {
        XTPHookManager()->CancelTracking();
        if (frame)
            frame->DestroyWindow();
        PumpFor(10);
    }

    // SetMenu returns null when the menu can't be loaded. Flags are set after loading, so they
    // affect later events such as maximising or WM_MDISETMENU.
    CXTPMenuBar* LoadBar(DWORD dwFlags = 0)
    {
        CXTPMenuBar* pMenuBar = frame->GetCommandBars()->SetMenu("Menu Bar", ID_MENU);
        EXPECT_NE(nullptr, pMenuBar);
        if (pMenuBar)
            pMenuBar->SetFlags(dwFlags);
        return pMenuBar;
    }

    // The pump after activating lets the menu bar respond to the new active child before the
    // caller checks it.
    CMDIChildWnd* AddChild(DWORD dwStyle = WS_OVERLAPPEDWINDOW)
    {
        auto* pChild = new CMDIChildWnd;
        EXPECT_TRUE(pChild->Create(nullptr, "Child", WS_CHILD | WS_VISIBLE | dwStyle, CRect(0, 0, 200, 120), frame));
        pChild->MDIActivate();
        PumpFor(20);
        return pChild;
    }

    static std::vector<int> Ids(CXTPCommandBar* pBar)
    {
        std::vector<int> ids;
        for (int i = 0; i < pBar->GetControlCount(); i++)
            ids.push_back(pBar->GetControl(i)->GetID());
        return ids;
    }

    // A menu of the commands, each a popup with one item of its own id.
    static HMENU MakeMenu(std::initializer_list<UINT> ids)
    {
        // Each popup holds one item whose id is its command, so MenuIds of MakeMenu({300, 301}) is
        // {300, 301}. The caller destroys the top menu, and DestroyMenu also destroys its popups.
        HMENU hMenu = ::CreateMenu();
        for (UINT nID : ids) {
            HMENU hPopup = ::CreatePopupMenu();
            ::AppendMenuA(hPopup, MF_STRING, nID, "Item");
            ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hPopup), "Menu");
        }
        return hMenu;
    }

    // A child of its own document type (known by its shared menu), activated; the framework
    // tells the menu bar of its menu.
    CMDIChildWnd* AddTypedChild(HMENU hMenu)
    {
        CMDIChildWnd* pChild = AddChild();
        Show(pChild, hMenu);
        return pChild;
    }
    // m_hMenuShared is set before activation, and WM_MDISETMENU is sent to the MDI client, so the
    // bar sees the switch it would see when the framework activates a child of that type.
    void Show(CMDIChildWnd* pChild, HMENU hMenu)
    {
        pChild->m_hMenuShared = hMenu;
        pChild->MDIActivate();
        ::SendMessageA(frame->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenu), 0);
        PumpFor(10);
    }

    // The captions of the bar's popups' first items' ids, or of its own ids.
    static std::vector<int> MenuIds(CXTPControls* pControls)
    {
        std::vector<int> ids;
        for (int i = 0; pControls && i < pControls->GetCount(); i++) {
            CXTPControl* pControl = pControls->GetAt(i);
            CXTPCommandBar* pPopup = pControl->GetCommandBar();
            ids.push_back(pPopup && pPopup->GetControlCount() ? pPopup->GetControl(0)->GetID() : pControl->GetID());
        }
        return ids;
    }

    // The menu handle's value is the key under which GetCurrentMenuID and GetDocumentMenu identify
    // a document type's menu.
    static UINT Key(HMENU hMenu) { return static_cast<UINT>(reinterpret_cast<UINT_PTR>(hMenu)); }

    MenuFrame* frame = nullptr;
    HMENU hNative = nullptr;
};

TEST_F(MenuBar, TakesTheFramesMenuAndOwnsIt)
{
    CXTPMenuBar* pMenuBar = LoadBar();
    ASSERT_NE(nullptr, pMenuBar);
    // Once the bar has taken the menu, the frame has no native menu, and the bar builds one
    // control per top-level entry: two popups and the command 102.
    EXPECT_EQ(nullptr, ::GetMenu(frame->GetSafeHwnd()));
    EXPECT_EQ(hNative, pMenuBar->GetNativeMenu());
    EXPECT_EQ(pMenuBar, frame->GetCommandBars()->GetMenuBar());
    ASSERT_EQ(3, pMenuBar->GetControlCount());
    EXPECT_EQ(CString("&File"), pMenuBar->GetControl(0)->GetCaption());
    EXPECT_EQ(xtpControlPopup, pMenuBar->GetControl(0)->GetType());
    EXPECT_EQ(102, pMenuBar->GetControl(2)->GetID());
    EXPECT_EQ(ID_MENU, pMenuBar->GetCurrentMenuID());
    // The child's system menu shows images beside its commands.
    for (UINT nCommand : {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE})
        EXPECT_NE(nullptr, pMenuBar->GetImageManager()->GetImage(nCommand, 16)) << nCommand;

    // Destroying the frame leaves the menu to the bar, which destroys it once.
    frame->DestroyWindow();
    // Cleared so TearDown skips destroying the frame again. The pump runs until the bar's deferred
    // destruction of the menu has happened.
    frame = nullptr;
    PumpUntil([&] { return !::IsMenu(hNative); });
    EXPECT_FALSE(::IsMenu(hNative));
}

// A title shows its letter as the menus' items do: underlined under the letter's ink, whether the
// bar is tracked by the keyboard or not. Drawn once with its mark and once without, the two
// differ in an underline alone, below the caption's letters and under its marked one.
TEST_F(MenuBar, ATitleUnderlinesItsMarkedLetter)
{
    CXTPMenuBar* pMenuBar = LoadBar();
    ASSERT_NE(nullptr, pMenuBar);
    CXTPControl* pFile = pMenuBar->GetControl(0);
    ASSERT_EQ(CString("&File"), pFile->GetCaption());
    const CRect rc = pFile->GetRect();
    CRect rcBar;
    pMenuBar->GetClientRect(&rcBar);
    // WM_PRINT with PRF_CLIENT draws the bar's client area into the canvas, so no screen capture
    // is involved.
    auto print = [&](DibCanvas& canvas) {
        pMenuBar->SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(canvas.dc.GetSafeHdc()), PRF_CLIENT);
    };
    for (BOOL bKeyboard : {FALSE, TRUE}) {
        SCOPED_TRACE(bKeyboard ? "in keyboard mode" : "idle");
        if (bKeyboard)
            pMenuBar->SetTrackingMode(TRUE, TRUE, TRUE);
        // The same title is drawn with and without its mark. Every pixel that differs belongs to
        // the underline, and the plain drawing shows the letters alone.
        pFile->SetCaption("&File");
        DibCanvas marked(rcBar.Width(), rcBar.Height());
        print(marked);
        pFile->SetCaption("File");
        DibCanvas plain(rcBar.Width(), rcBar.Height());
        print(plain);
        ASSERT_EQ(rc, pFile->GetRect()) << "the mark changes no size";

        std::vector<CPoint> line;
        for (int y = 0; y < rcBar.Height(); y++)
            for (int x = 0; x < rcBar.Width(); x++)
                if (marked.dc.GetPixel(x, y) != plain.dc.GetPixel(x, y))
                    line.emplace_back(x, y);
        ASSERT_FALSE(line.empty()) << "an underline";
        // The underline's colour, taken from its first pixel, is assumed to be the caption's text
        // colour.
        const COLORREF clrText = marked.dc.GetPixel(line.front().x, line.front().y);
        // The bounds start inverted, so any matching pixel widens them. The check below fails if
        // no letter pixel was found.
        int nLeft = rc.right, nRight = rc.left, nBottom = rc.top;
        for (int y = rc.top; y < rc.bottom; y++)
            for (int x = rc.left; x < rc.right; x++)
                if (plain.dc.GetPixel(x, y) == clrText) {
                    nLeft = std::min(nLeft, x);
                    nRight = std::max(nRight, x);
                    nBottom = std::max(nBottom, y);
                }
        ASSERT_LT(nLeft, nRight) << "the caption's letters";
        for (const CPoint& pt : line) {
            EXPECT_EQ(line.front().y, pt.y) << "one row";
            EXPECT_EQ(clrText, marked.dc.GetPixel(pt.x, pt.y)) << "in the text's colour";
            // The underline must lie between one pixel left of the caption's ink and the middle of
            // the ink, which puts it under the first letter rather than across the word.
            EXPECT_GE(pt.x, nLeft - 1) << "under the F";
            EXPECT_LT(pt.x, (nLeft + nRight) / 2) << "under the F";
        }
        // The underline must be within three rows below the lowest letter pixel.
        EXPECT_GT(line.front().y, nBottom) << "below the letters";
        EXPECT_LE(line.front().y, nBottom + 3) << "below the letters";
        EXPECT_GT(line.size(), 2u) << "a line, not a dot";
    }
    // The mark and the idle mode are put back so TearDown finds the bar as it was loaded.
    pFile->SetCaption("&File");
    pMenuBar->SetTrackingMode(FALSE);
}

TEST_F(MenuBar, AMissingMenuGivesNoBarAndLeavesTheFramesMenu)
{
    // SetMenu is given an id that loads no menu. It returns null and leaves the native menu on the
    // frame.
    EXPECT_EQ(nullptr, frame->GetCommandBars()->SetMenu("Menu Bar", 62459));
    EXPECT_EQ(hNative, ::GetMenu(frame->GetSafeHwnd()));
    EXPECT_EQ(nullptr, frame->GetCommandBars()->GetMenuBar());
}

// Shift held, as the thread's key state tells the bars. (Real input of it is not held for sure:
// Wine sets the modifiers anew from the display's next pointer event, which on a loaded machine
// may come after the key.)
class ShiftHeld {
public:
    // 0x80 is the pressed bit of a key state. Both VK_SHIFT and VK_LSHIFT are set, so either query
    // sees Shift held. The copy of the old state is restored when the object is destroyed. Copying
    // is deleted so the state is restored only once.
    ShiftHeld()
    {
        ::GetKeyboardState(m_saved);
        BYTE held[256];
        memcpy(held, m_saved, sizeof(held));
        held[VK_SHIFT] = held[VK_LSHIFT] = 0x80;
        ::SetKeyboardState(held);
    }
    ~ShiftHeld() { ::SetKeyboardState(m_saved); }
    ShiftHeld(const ShiftHeld&) = delete;
    ShiftHeld& operator=(const ShiftHeld&) = delete;

private:
    BYTE m_saved[256] = {};
};

TEST_F(MenuBar, AltAloneSelectsTheFirstItemShiftAltDoesNot)
{
    CXTPMenuBar* pMenuBar = LoadBar();
    for (BOOL bShift : {TRUE, FALSE}) {
        {
            // The scope ends right after the message is sent, so Shift is held only while the bar
            // handles SC_KEYMENU and is released before the results are read.
            std::unique_ptr<ShiftHeld> shift(bShift ? new ShiftHeld : nullptr);
            ASSERT_EQ(bShift != FALSE, ::GetKeyState(VK_SHIFT) < 0);
            frame->SendMessage(WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        EXPECT_EQ(!bShift, pMenuBar->GetTrackingMode() != 0) << bShift;
        // With Shift held nothing is selected (-1). Alt alone selects index 0.
        EXPECT_EQ(bShift ? -1 : 0, pMenuBar->GetSelectedIndex()) << bShift;
    }
    pMenuBar->SetTrackingMode(FALSE);
}

TEST_F(MenuBar, AltWithALetterOpensASubmenuOrRunsACommand)
{
    CXTPMenuBar* pMenuBar = LoadBar();
    // The character Alt and the key type: any case, as the keyboard layout gives it.
    auto altKey = [&](char ch) {
        MSG msg = {};
        msg.hwnd = frame->GetSafeHwnd();
        msg.message = WM_SYSCHAR;
        msg.wParam = static_cast<unsigned char>(ch);
        msg.lParam = 1 << 29;
        return frame->PreTranslateMessage(&msg);
    };
    // A lowercase 'e' matches &Edit at index 1 and opens its popup. Tracking is then cancelled so
    // the next key starts from idle.
    EXPECT_TRUE(altKey('e'));
    EXPECT_EQ(1, pMenuBar->GetPopupedIndex());
    CXTPCommandBar* pEdit = pMenuBar->GetControl(1)->GetCommandBar();
    ASSERT_NE(nullptr, pEdit);
    EXPECT_TRUE(pEdit->IsVisible());
    XTPHookManager()->CancelTracking();
    pMenuBar->SetTrackingMode(FALSE);
    PumpFor(20);

    // 'H' runs the command 102. The command arrives later as a message, so the pump runs until it
    // is recorded. 'q' matches nothing and is not taken.
    EXPECT_TRUE(altKey('H'));
    PumpUntil([&] { return !frame->m_arrCommands.empty(); });
    EXPECT_EQ(std::vector<UINT>{102}, frame->m_arrCommands);
    EXPECT_FALSE(altKey('q')) << "no item with that letter";
}

TEST_F(MenuBar, AMaximisedChildAddsItsButtonsAndRestoringRemovesThem)
{
    const struct {
        const char* name;
        DWORD dwChildStyle;
        DWORD dwBarFlags;
        std::vector<int> first;  // ids before the menu's
        std::vector<int> last;   // ids after it
    } cases[] = {
        {"plain", WS_OVERLAPPEDWINDOW, 0, {}, {9405, 9404, 9403}},
        {"system menu", WS_OVERLAPPEDWINDOW, xtpFlagAddMDISysPopup, {9406}, {9405, 9404, 9403}},
        {"no minimize box", WS_OVERLAPPEDWINDOW & ~WS_MINIMIZEBOX, 0, {}, {9404, 9403}},
        {"no close button", WS_OVERLAPPEDWINDOW, xtpFlagNoMDICloseButton, {}, {9405, 9404}},
    };
    // Each case expects its leading ids, then the menu's own ids, then its trailing ids. Restoring
    // must give back exactly the loaded ids. Taking away the minimize box removes 9405, and
    // xtpFlagNoMDICloseButton removes 9403.
    for (const auto& c : cases) {
        CXTPMenuBar* pMenuBar = LoadBar(c.dwBarFlags);
        ASSERT_NE(nullptr, pMenuBar);
        const std::vector<int> loaded = Ids(pMenuBar);
        CMDIChildWnd* pChild = AddChild(c.dwChildStyle);
        std::vector<int> expected = c.first;
        expected.insert(expected.end(), loaded.begin(), loaded.end());
        expected.insert(expected.end(), c.last.begin(), c.last.end());
        pChild->MDIMaximize();
        // The bar updates after messages, so the pump runs until the ids match or it gives up, and
        // the EXPECT then reports any difference.
        PumpUntil([&] { return Ids(pMenuBar) == expected; });
        EXPECT_EQ(expected, Ids(pMenuBar)) << c.name;

        pChild->MDIRestore();
        PumpUntil([&] { return Ids(pMenuBar) == loaded; });
        EXPECT_EQ(loaded, Ids(pMenuBar)) << c.name;
        pChild->MDIDestroy();
        PumpFor(10);
        TearDown();
        SetUp();
    }
}

TEST_F(MenuBar, TheChildsSystemMenuLeavesItsIconAndAPixelAroundItUncovered)
{
    CXTPMenuBar* pMenuBar = LoadBar(xtpFlagAddMDISysPopup);
    ASSERT_NE(nullptr, pMenuBar);
    CMDIChildWnd* pChild = AddChild();
    pChild->MDIMaximize();
    PumpUntil([&] { return pMenuBar->GetControls()->FindControl(9406) != nullptr; });
    CXTPControl* pIcon = pMenuBar->GetControls()->FindControl(9406);
    ASSERT_NE(nullptr, pIcon);
    // Recalculating both layouts makes the icon's rectangle current before the popup opens.
    pMenuBar->OnRecalcLayout();
    frame->RecalcLayout();
    ASSERT_TRUE(pMenuBar->SetPopuped(pIcon->GetIndex()));
    auto* pPopup = static_cast<CXTPPopupBar*>(pIcon->GetCommandBar());
    CRect rcIcon = pIcon->GetRect();
    pMenuBar->ClientToScreen(&rcIcon);
    // Read before tracking ends, because SetTrackingMode(FALSE) closes the popup. The exclude
    // rectangle must be the icon's screen rectangle grown by one pixel on each side: a 16-wide
    // icon gives an 18-wide rectangle.
    const CRect rcExclude = pPopup->GetExcludeRect();
    pMenuBar->SetTrackingMode(FALSE);
    rcIcon.InflateRect(1, 1);
    EXPECT_EQ(rcIcon, rcExclude);
    pChild->MDIDestroy();
}

TEST_F(MenuBar, TheIgnoreFlagKeepsTheMenuWhenTheFrameworkSwitchesIt)
{
    HMENU hOther = ::CreateMenu();
    ::AppendMenuA(hOther, MF_STRING, 200, "&Window");
    for (BOOL bIgnore : {TRUE, FALSE}) {
        CXTPMenuBar* pMenuBar = LoadBar(bIgnore ? xtpFlagIgnoreSetMenuMessage : 0);
        CMDIChildWnd* pChild = AddChild();
        pChild->m_hMenuShared = hOther;  // the child's document type
        ::SendMessageA(frame->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hOther), 0);
        EXPECT_EQ(nullptr, ::GetMenu(frame->GetSafeHwnd())) << bIgnore;
        EXPECT_EQ(bIgnore ? 3 : 1, pMenuBar->GetControlCount()) << bIgnore;
        pChild->m_hMenuShared = nullptr;
        TearDown();
        SetUp();
    }
    ::DestroyMenu(hOther);
}

TEST_F(MenuBar, EachDocumentTypeKeepsItsCustomizedMenuWhenTheFrameIsCustomizable)
{
    HMENU hScript = MakeMenu({300, 301});
    HMENU hModel = MakeMenu({302});
    for (BOOL bCustomizable : {TRUE, FALSE}) {
        frame->m_bCustomizable = bCustomizable;
        // The assertion that follows confirms the customizable setting is in effect before the bar
        // is loaded.
        frame->GetCommandBars()->SetSite(frame);
        ASSERT_EQ(bCustomizable, frame->GetCommandBars()->IsCustomizable());
        CXTPMenuBar* pMenuBar = LoadBar();
        const std::vector<int> defaultIds = MenuIds(pMenuBar->GetControls());

        CMDIChildWnd* pScript = AddTypedChild(hScript);
        EXPECT_EQ(std::vector<int>({300, 301}), MenuIds(pMenuBar->GetControls())) << bCustomizable;
        // Removing the first popup stands for a user's change to the script type's menu. Returning
        // to that type shows {301} when the frame is customizable and the rebuilt {300, 301} when
        // it is not.
        pMenuBar->GetControls()->Remove(0);  // the user's change
        CMDIChildWnd* pModel = AddTypedChild(hModel);
        EXPECT_EQ(std::vector<int>({302}), MenuIds(pMenuBar->GetControls())) << bCustomizable;
        Show(pScript, hScript);
        EXPECT_EQ(bCustomizable ? std::vector<int>({301}) : std::vector<int>({300, 301}),
                  MenuIds(pMenuBar->GetControls()))
            << bCustomizable;
        EXPECT_EQ(Key(hScript), pMenuBar->GetCurrentMenuID());

        // A copy keeps copies of the types' menus.
        Show(pModel, hModel);
        // The copy must hold its own control list for the script type, with the same ids but a
        // different object. It is released at once through InternalRelease.
        auto* pCopy = static_cast<CXTPMenuBar*>(pMenuBar->Clone(FALSE));
        CXTPControls* pKept = pMenuBar->GetDocumentMenu(Key(hScript));
        EXPECT_EQ(bCustomizable, pKept != nullptr);
        if (pKept) {
            ASSERT_NE(nullptr, pCopy->GetDocumentMenu(Key(hScript)));
            EXPECT_NE(pKept, pCopy->GetDocumentMenu(Key(hScript)));
            EXPECT_EQ(std::vector<int>({301}), MenuIds(pCopy->GetDocumentMenu(Key(hScript))));
        }
        pCopy->InternalRelease();

        // Before saving: the default menu shows and only the changed type's menu stays.
        pMenuBar->DropUnchangedMDIMenus();
        if (bCustomizable) {
            EXPECT_EQ(defaultIds, MenuIds(pMenuBar->GetControls()));
            EXPECT_EQ(ID_MENU, pMenuBar->GetCurrentMenuID());
            EXPECT_EQ(std::vector<int>({301}), MenuIds(pMenuBar->GetDocumentMenu(Key(hScript))));
            EXPECT_EQ(nullptr, pMenuBar->GetDocumentMenu(Key(hModel)));
        }
        TearDown();
        SetUp();
    }
    ::DestroyMenu(hScript);
    ::DestroyMenu(hModel);
}

TEST_F(MenuBar, ResetAsksAndPutsBackTheMenuOfTheTypeShown)
{
    HMENU hScript = MakeMenu({300, 301});
    frame->m_bCustomizable = TRUE;
    frame->GetCommandBars()->SetSite(frame);
    CXTPMenuBar* pMenuBar = LoadBar();
    CMDIChildWnd* pScript = AddTypedChild(hScript);
    AddTypedChild(nullptr);  // back to the default menu: the script type's menu is kept
    Show(pScript, hScript);
    // The cancel round leaves the user's change, {301}. The OK round first removes 301, leaving
    // nothing, then Reset rebuilds the type's {300, 301}. Each Reset must ask exactly once and
    // name the bar in its prompt.
    for (int nAnswer : {IDCANCEL, IDOK}) {
        pMenuBar->GetControls()->Remove(0);
        AnsweringApp app(nAnswer);
        pMenuBar->Reset();
        ASSERT_EQ(1u, app.m_arrPrompts.size()) << nAnswer;
        EXPECT_NE(-1, app.m_arrPrompts[0].Find("'Menu Bar'")) << app.m_arrPrompts[0];
        EXPECT_EQ(nAnswer == IDOK ? std::vector<int>({300, 301}) : std::vector<int>({301}),
                  MenuIds(pMenuBar->GetControls()))
            << nAnswer;
    }
    TearDown();
    SetUp();
    ::DestroyMenu(hScript);
}

}  // namespace
