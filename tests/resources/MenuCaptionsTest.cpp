// The menus as compiled, in each language: every item's caption marks at most one letter, and
// its mark stands before a letter of the caption, not before its end, a space or the key; none
// writes an underscore; no two items of one menu mark the same letter, counting the items the
// Window menu's placeholders put in it.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "InterfaceTexts.h"
#include "ResourceIds.h"

namespace {

std::string Utf8(const std::wstring& text)
{
    std::string utf8(text.size() * 3 + 1, '\0');
    utf8.resize(size_t(::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &utf8[0], int(utf8.size()),
                                             nullptr, nullptr)));
    return utf8;
}

// The letter a caption marks, upper-cased as a menu's letter search compares it; 0 for none.
wchar_t MarkedLetter(const std::wstring& caption)
{
    for (size_t at = 0; at + 1 < caption.size(); at++) {
        if (caption[at] != L'&')
            continue;
        if (caption[at + 1] != L'&')
            return static_cast<wchar_t>(reinterpret_cast<ULONG_PTR>(
                ::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(caption[at + 1])))));
        at++;  // "&&" shows one '&'
    }
    return 0;
}

// "menu: X in caption, caption" for each letter that two items of the menu or of a submenu
// mark: the letter then only selects the first of them, and the others cannot be reached by it.
void CollectSharedMarks(HMENU menu, const std::string& where, std::vector<std::string>& shared)
{
    std::map<wchar_t, std::vector<std::string>> byLetter;
    for (int i = 0; i < ::GetMenuItemCount(menu); i++) {
        wchar_t text[256] = {};
        ::GetMenuStringW(menu, UINT(i), text, 256, MF_BYPOSITION);
        const std::wstring caption = text;
        if (const wchar_t letter = MarkedLetter(caption.substr(0, caption.find(L'\t'))))
            byLetter[letter].push_back(Utf8(caption));
        if (HMENU sub = ::GetSubMenu(menu, i))
            CollectSharedMarks(sub, where + "/" + Utf8(caption), shared);
    }
    for (const auto& [letter, captions] : byLetter) {
        if (captions.size() < 2)
            continue;
        std::string line = where + ": " + Utf8(std::wstring(1, letter)) + " in";
        for (const std::string& caption : captions)
            line += " \"" + caption + "\"";
        shared.push_back(line);
    }
}

// "menu/caption: reason" for each caption of the menu and its submenus that marks wrongly.
void CollectBadMarks(HMENU menu, const std::string& where, std::vector<std::string>& bad)
{
    for (int i = 0; i < ::GetMenuItemCount(menu); i++) {
        wchar_t text[256] = {};
        ::GetMenuStringW(menu, UINT(i), text, 256, MF_BYPOSITION);
        const std::wstring caption = text;
        const std::string utf8 = Utf8(caption);
        const std::wstring shown = caption.substr(0, caption.find(L'\t'));
        int marks = 0;
        for (size_t at = 0; at < shown.size(); at++) {
            if (shown[at] != L'&')
                continue;
            if (at + 1 < shown.size() && shown[at + 1] == L'&') {
                at++;  // "&&" shows one '&'
                continue;
            }
            marks++;
            if (at + 1 >= shown.size() || shown[at + 1] == L' ')
                bad.push_back(where + "/" + utf8 + ": a mark before no letter");
        }
        if (marks > 1)
            bad.push_back(where + "/" + utf8 + ": more than one mark");
        if (caption.find(L'_') != std::wstring::npos)
            bad.push_back(where + "/" + utf8 + ": an underscore");
        if (HMENU sub = ::GetSubMenu(menu, i))
            CollectBadMarks(sub, where + "/" + utf8, bad);
    }
}

BOOL CALLBACK AddMenuName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names)
{
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<WORD>*>(names)->push_back(LOWORD(reinterpret_cast<ULONG_PTR>(name)));
    return TRUE;
}

// What check finds in every menu of the program and of the window library, in each language.
template <class Check>
void CheckEveryMenu(Check check)
{
    std::vector<WORD> menus;
    ::EnumResourceNamesA(nullptr, reinterpret_cast<LPCSTR>(RT_MENU), AddMenuName, reinterpret_cast<LONG_PTR>(&menus));
    ASSERT_GE(menus.size(), 5u);
    for (WORD language : {1033, 1031, 1049}) {
        std::vector<std::string> found;
        int menusFound = 0;
        for (WORD id : menus) {
            HRSRC resource =
                ::FindResourceExA(nullptr, reinterpret_cast<LPCSTR>(RT_MENU), MAKEINTRESOURCEA(id), language);
            if (!resource)
                continue;
            menusFound++;
            HMENU menu = ::LoadMenuIndirectW(::LockResource(::LoadResource(nullptr, resource)));
            ASSERT_NE(menu, nullptr) << id;
            check(menu, std::to_string(id), found);
            ::DestroyMenu(menu);
        }
        EXPECT_GE(menusFound, 5) << language;
        EXPECT_EQ(found, std::vector<std::string>()) << language;
    }
}

TEST(MenuCaptions, EachMarksOneLetterAtMostInEachLanguage)
{
    CheckEveryMenu(CollectBadMarks);
}

// Items without a mark are left out: their first letter counts only where no item marks it.
TEST(MenuCaptions, NoTwoItemsOfAMenuMarkOneLetterInAnyLanguage)
{
    CheckEveryMenu(CollectSharedMarks);
}

// A command's caption from the string table of the language (the text after its '\n'), wide.
std::wstring CommandCaption(const InterfaceTextTable& table, int id)
{
    for (int i = 0; i < table.count; i++) {
        if (table.entries[i].id != id)
            continue;
        const std::string text = table.entries[i].text;
        const std::string caption = text.substr(text.find('\n') + 1);
        std::wstring wide(caption.size() + 1, L'\0');
        wide.resize(size_t(::MultiByteToWideChar(UINT(table.codePage), 0, caption.c_str(), int(caption.size()),
                                                  &wide[0], int(wide.size()))));
        return wide;
    }
    return L"<no text " + std::to_wstring(id) + L">";
}

// The Window menu as it opens: its placeholders give way to the tab-group commands (any of the
// four may apply) and to the windows, "&1" to "&9". The menu a tab dropped outside the groups
// opens holds the four and Cancel. Every item of each marks a letter, and no two the same one.
TEST(MenuCaptions, TheItemsPlaceholdersInsertMarkLettersOfTheirOwnInEachLanguage)
{
    const int groupCommands[] = {XTP_ID_TABGROUP_NEW_HORIZONTAL, XTP_ID_TABGROUP_NEW_VERTICAL,
                                 XTP_ID_TABGROUP_MOVE_PREVIOUS, XTP_ID_TABGROUP_MOVE_NEXT};
    for (int t = 0; t < g_interfaceTextTableCount; t++) {
        const InterfaceTextTable& table = g_interfaceTextTables[t];
        SCOPED_TRACE(table.language);
        HRSRC resource = ::FindResourceExA(nullptr, reinterpret_cast<LPCSTR>(RT_MENU), MAKEINTRESOURCEA(IDR_MAINFRAME),
                                           WORD(table.language));
        ASSERT_NE(resource, nullptr);
        HMENU menu = ::LoadMenuIndirectW(::LockResource(::LoadResource(nullptr, resource)));
        ASSERT_NE(menu, nullptr);
        HMENU window = nullptr;
        for (int i = 0; i < ::GetMenuItemCount(menu) && !window; i++) {
            HMENU sub = ::GetSubMenu(menu, i);
            if (sub && ::GetMenuState(sub, XTP_ID_WORKSPACE_ACTIONS, MF_BYCOMMAND) != UINT(-1))
                window = sub;
        }
        ASSERT_NE(window, nullptr) << "the menu with the tab-group placeholder";
        std::vector<std::wstring> shown;
        for (int i = 0; i < ::GetMenuItemCount(window); i++) {
            const UINT id = ::GetMenuItemID(window, i);
            wchar_t text[256] = {};
            ::GetMenuStringW(window, UINT(i), text, 256, MF_BYPOSITION);
            if (id == XTP_ID_WORKSPACE_ACTIONS) {
                for (int command : groupCommands)
                    shown.push_back(CommandCaption(table, command));
            } else if (id == XTP_ID_WINDOWLIST) {
                for (int n = 1; n <= 9; n++)
                    shown.push_back(L"&" + std::to_wstring(n) + L" Script" + std::to_wstring(n) + L".d");
            } else if (text[0]) {
                shown.push_back(text);
            }
        }
        ::DestroyMenu(menu);
        std::vector<std::wstring> dropped;
        for (int command : groupCommands)
            dropped.push_back(CommandCaption(table, command));
        dropped.push_back(CommandCaption(table, XTP_ID_TABGROUP_CANCEL));

        for (const auto& [name, captions] : {std::make_pair("Window", shown), std::make_pair("dropped tab", dropped)}) {
            std::map<wchar_t, std::vector<std::string>> byLetter;
            for (const std::wstring& caption : captions) {
                const wchar_t letter = MarkedLetter(caption.substr(0, caption.find(L'\t')));
                EXPECT_NE(letter, 0) << name << ": \"" << Utf8(caption) << "\" marks no letter";
                if (letter)
                    byLetter[letter].push_back(Utf8(caption));
            }
            for (const auto& [letter, marking] : byLetter) {
                EXPECT_EQ(marking.size(), 1u) << name << ": " << Utf8(std::wstring(1, letter)) << " in \""
                                              << marking.front() << "\" and \"" << marking.back() << "\"";
            }
        }
    }
}

}  // namespace
#endif
