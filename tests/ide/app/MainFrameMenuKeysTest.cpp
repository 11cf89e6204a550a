// The menus worked from the keyboard with real keys: Alt and a title's letter open that menu in
// each language, and the key that chooses an item (Enter or its letter) is used up by the menu,
// never reaching the dialog the item opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "CDocument.h"
#include "CMainFrame.h"
#include "CScintillaView.h"
#include "CXTPCommandBars.h"
#include "CXTPControl.h"
#include "CXTPControls.h"
#include "CXTPHookManager.h"
#include "CXTPMenuBar.h"
#include "ResourceIds.h"
#include "UiTestProbes.h"

namespace {
class MenuKeysTest : public AppTest {
protected:
    CXTPCommandBar* MenuBar() { return app->Frame()->GetCommandBars()->GetMenuBar(); }

    // The frame in front with the script's editor focused, as after a click into it.
    void FocusTheScript()
    {
        CMainFrame* pFrame = app->Frame();
        auto* pView = dynamic_cast<CScintillaView*>(pFrame->GetActiveFrame()->GetActiveView());
        ASSERT_NE(pView, nullptr) << "the first start's script";
        ASSERT_TRUE(FocusForKeys(pFrame->GetSafeHwnd(), pView->GetCtrl().GetSafeHwnd()));
    }

    // Real key input, sent as a user's arrives: through the program's message loop pass and the
    // bars' hooks. Pumped until the last key's release has been taken and done() holds, or for
    // 10 s, then once more for what that pass posted.
    template <class Done>
    void SendInputs(std::vector<INPUT> inputs, WORD lastKey, Done done)
    {
        s_lastKey = lastKey;
        s_bLastTaken = false;
        HHOOK hHook = ::SetWindowsHookExA(WH_KEYBOARD, Taken, nullptr, ::GetCurrentThreadId());
        ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        const DWORD start = ::GetTickCount();
        do {
            ::Sleep(20);
            PumpMessagesThrough(app.get());
        } while (!(s_bLastTaken && done()) && ::GetTickCount() - start < 10000);
        PumpMessagesThrough(app.get());
        ::UnhookWindowsHookEx(hHook);
    }
    // Whether the thread has taken the release of the last key SendInputs sent.
    static bool LastKeyTaken() { return s_bLastTaken; }
    static INPUT Key(WORD vk, bool bUp)
    {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
        return input;
    }
    // A key pressed and released.
    template <class Done>
    void Press(WORD vk, Done done)
    {
        SendInputs({Key(vk, false), Key(vk, true)}, vk, done);
    }

    // Opens the menu of the menu bar that holds the item with the id as the keyboard does, and
    // selects the item; the item, null when no menu has it.
    CXTPControl* SelectFromTheKeyboard(int nId)
    {
        CXTPCommandBar* pMenuBar = MenuBar();
        for (int i = 0; i < pMenuBar->GetControlCount(); i++) {
            CXTPCommandBar* pMenu = pMenuBar->GetControl(i)->GetCommandBar();
            CXTPControl* pItem = pMenu ? pMenu->GetControls()->FindControl(nId) : nullptr;
            if (!pItem)
                continue;
            pMenuBar->SetTrackingMode(TRUE, FALSE, TRUE);
            if (!pMenuBar->SetPopuped(i, TRUE))
                return nullptr;
            pMenu->SetSelected(pItem->GetIndex(), TRUE);
            Pump();
            return pItem;
        }
        return nullptr;
    }

private:
    // Set after the bars' hooks, this one is called first and sees what they swallow: whether
    // the thread has taken the last key's release.
    static LRESULT CALLBACK Taken(int nCode, WPARAM wParam, LPARAM lParam)
    {
        if (nCode == HC_ACTION && wParam == s_lastKey && (lParam & 0x80000000))
            s_bLastTaken = true;
        return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    }
    static inline WORD s_lastKey = 0;
    static inline bool s_bLastTaken = false;
};

// The dialog a step found, read while it is open: its title and whether it stayed open until
// the keys that came before it had all been taken and handled.
struct SeenDialog {
    std::string title;
    bool stayedOpen = false;
    std::string fileName;  // a file dialog's name box
};

// A step that looks at the dialog, lets the input that came before it arrive (until keysTaken()
// holds, and what that brought), and cancels it.
DialogStep Look(SeenDialog& seen, bool (*keysTaken)())
{
    return {"", [&seen, keysTaken](HWND dialog) {
                char text[256] = {};
                ::GetWindowTextA(dialog, text, sizeof text);
                seen.title = text;
                for (const DWORD start = ::GetTickCount(); !keysTaken() && ::GetTickCount() - start < 10000; ::Sleep(10))
                    PumpMessages();
                PumpMessages();
                seen.stayedOpen = ::IsWindow(dialog) && ::IsWindowVisible(dialog);
                text[0] = '\0';
                const HWND box = ::GetDlgItem(dialog, 1148) ? ::GetDlgItem(dialog, 1148) : ::GetDlgItem(dialog, 1152);
                if (box)
                    ::GetWindowTextA(box, text, sizeof text);
                seen.fileName = text;
                if (::IsWindow(dialog))
                    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            }};
}

}  // namespace

TEST_F(MenuKeysTest, EnterOnAnItemOpensItsDialogAndLeavesItOpen)
{
    Start();
    FocusTheScript();
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, PlayNextDialog);
    for (int nId : {ID_APP_ABOUT, ID_INSERT_FILES_OPTIONS}) {
        SCOPED_TRACE(nId);
        SeenDialog seen;
        g_dialogSteps.push_back(Look(seen, LastKeyTaken));
        ASSERT_NE(SelectFromTheKeyboard(nId), nullptr);
        Press(VK_RETURN, [&] { return !seen.title.empty(); });
        EXPECT_FALSE(seen.title.empty()) << "the dialog opened";
        EXPECT_TRUE(seen.stayedOpen) << "the Enter that chose the item did not press its default button";
        EXPECT_EQ(XTPHookManager()->GetTrackedCount(), 0) << "the menus closed";
        g_dialogSteps.clear();
    }
    ::KillTimer(nullptr, timer);
}

TEST_F(MenuKeysTest, TheLetterThatChoosesSaveAsStaysOutOfItsNameBox)
{
    Start();
    FocusTheScript();
    CDocument* pDoc = app->Frame()->GetActiveFrame()->GetActiveDocument();
    ASSERT_NE(pDoc, nullptr);
    const std::string title = static_cast<const char*>(pDoc->GetTitle());
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, PlayNextDialog);
    SeenDialog seen;
    g_dialogSteps.push_back(Look(seen, LastKeyTaken));
    ASSERT_NE(SelectFromTheKeyboard(ID_FILE_NEW), nullptr);  // File open, its first item selected
    Press('A', [&] { return !seen.title.empty(); });  // "Save &As..."
    ::KillTimer(nullptr, timer);
    g_dialogSteps.clear();
    ASSERT_FALSE(seen.title.empty()) << "Save As opened";
    EXPECT_TRUE(seen.stayedOpen);
    EXPECT_EQ(seen.fileName.substr(0, title.size()), title) << "the box proposes the script's name";
}

TEST_F(MenuKeysTest, AltAndATitlesLetterOpensThatMenuInEnglishGermanAndRussian)
{
    Start();
    for (int language : {1033, 1031, 1049}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(app->SetLanguage(language, FALSE));
        // Menu texts reach the bars through the system's code page: Cyrillic only where it is one.
        if (language == 1049 && ::GetACP() != 1251)
            continue;
        FocusTheScript();
        CXTPCommandBar* pMenuBar = MenuBar();
        ASSERT_EQ(pMenuBar->GetControlCount(), 10);
        for (int i = 0; i < pMenuBar->GetControlCount(); i++) {
            const CString caption = pMenuBar->GetControl(i)->GetCaption();
            SCOPED_TRACE(static_cast<const char*>(caption));
            const int nAmpersand = caption.Find('&');
            ASSERT_GE(nAmpersand, 0);
            // The letter as the keyboard gives it. A Latin one by its key with Alt held. A Cyrillic
            // one cannot be typed on this machine's Latin layout (Wine makes a Unicode key a Latin
            // one, and carries a posted character through the layout's Western code page), so
            // the program's message loop gets the character a Russian layout gives with Alt.
            const char letter = caption[nAmpersand + 1];
            const SHORT key = static_cast<unsigned char>(letter) < 0x80 ? ::VkKeyScanA(letter) : -1;
            const auto opened = [&] { return pMenuBar->GetPopupedIndex() == i; };
            if (key != -1) {
                const WORD vk = static_cast<WORD>(key & 0xFF);
                SendInputs({Key(VK_MENU, false), Key(vk, false), Key(vk, true), Key(VK_MENU, true)}, VK_MENU, opened);
            } else {
                MSG msg = {::GetFocus(), WM_SYSCHAR, static_cast<unsigned char>(letter), (1 << 29) | 1, 0, {0, 0}};
                if (!app->PreTranslateMessage(&msg))
                    ::DispatchMessageA(&msg);
                PumpMessagesThrough(app.get());
            }
            EXPECT_EQ(pMenuBar->GetPopupedIndex(), i) << "its menu opened";
            XTPHookManager()->CancelTracking();
            Pump();
        }
    }
}

namespace {

// "menu/caption: what is wrong" for each item of the popup and its submenus whose caption, as
// the bar shows it, is not the one the menu resource gives it.
void CollectCaptionsNotOfTheMenu(CXTPCommandBar* pPopup, HMENU hMenu, const std::string& where, UINT nCodePage,
                                 std::vector<std::string>& found)
{
    for (int i = 0; i < ::GetMenuItemCount(hMenu); i++) {
        const UINT nId = ::GetMenuItemID(hMenu, i);
        wchar_t text[256] = {};
        ::GetMenuStringW(hMenu, UINT(i), text, 256, MF_BYPOSITION);
        if (!text[0] || nId == 0)
            continue;
        std::wstring wide = text;
        wide = wide.substr(0, wide.find(L'\t'));
        char bytes[512] = {};
        ::WideCharToMultiByte(nCodePage, 0, wide.c_str(), -1, bytes, sizeof bytes, nullptr, nullptr);
        HMENU hSub = ::GetSubMenu(hMenu, i);
        CXTPControl* pItem = nullptr;
        for (int c = 0; c < pPopup->GetControlCount() && !pItem; c++) {
            CXTPControl* pControl = pPopup->GetControl(c);
            if (hSub ? pControl->GetCommandBar() && std::string(pControl->GetCaption()) == bytes
                     : pControl->GetID() == static_cast<int>(nId))
                pItem = pControl;
        }
        if (!pItem) {
            found.push_back(where + "/" + bytes + ": not in the bar");
            continue;
        }
        if (std::string(pItem->GetCaption()) != bytes)
            found.push_back(where + "/" + bytes + ": shown as " + static_cast<const char*>(pItem->GetCaption()));
        if (hSub && pItem->GetCommandBar())
            CollectCaptionsNotOfTheMenu(pItem->GetCommandBar(), hSub, where + "/" + bytes, nCodePage, found);
    }
}

}  // namespace

// Every item of every menu of the menu bar shows the caption of its menu resource, letter mark
// and all, in each language, after the switches that bring each language's menus.
TEST_F(MenuKeysTest, EveryMenuItemShowsItsMenusCaptionWithItsLetterInEachLanguage)
{
    Start();
    for (int language : {1049, 1031, 1033, 1049}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(app->SetLanguage(language, FALSE));
        PumpMessagesThrough(app.get());
        app->OnIdle(0);
        PumpMessagesThrough(app.get());
        char digits[8] = {};
        ::GetLocaleInfoA(MAKELCID(language, SORT_DEFAULT), LOCALE_IDEFAULTANSICODEPAGE, digits, sizeof digits);
        const UINT nCodePage = static_cast<UINT>(std::atoi(digits));
        // Menu texts reach the bars through the system's code page: Cyrillic only where it is one.
        if (nCodePage != ::GetACP())
            continue;
        HRSRC resource = ::FindResourceExA(nullptr, reinterpret_cast<LPCSTR>(RT_MENU), MAKEINTRESOURCEA(IDR_MAINFRAME),
                                           static_cast<WORD>(language));
        ASSERT_NE(resource, nullptr);
        HMENU hMenu = ::LoadMenuIndirectW(::LockResource(::LoadResource(nullptr, resource)));
        std::vector<std::string> found;
        CXTPCommandBar* pMenuBar = MenuBar();
        for (int i = 0; i < ::GetMenuItemCount(hMenu); i++) {
            wchar_t text[256] = {};
            ::GetMenuStringW(hMenu, UINT(i), text, 256, MF_BYPOSITION);
            char bytes[256] = {};
            ::WideCharToMultiByte(nCodePage, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
            CXTPControl* pTitle = pMenuBar->GetControl(i);
            ASSERT_NE(pTitle, nullptr) << bytes;
            EXPECT_EQ(std::string(pTitle->GetCaption()), bytes);
            // Opened as a user opens it: its items as they show then.
            pMenuBar->SetTrackingMode(TRUE, FALSE, TRUE);
            pMenuBar->SetPopuped(i, TRUE);
            Pump();
            if (CXTPCommandBar* pPopup = pTitle->GetCommandBar())
                CollectCaptionsNotOfTheMenu(pPopup, ::GetSubMenu(hMenu, i), bytes, nCodePage, found);
            XTPHookManager()->CancelTracking();
            Pump();
        }
        ::DestroyMenu(hMenu);
        EXPECT_EQ(found, std::vector<std::string>());
    }
}
