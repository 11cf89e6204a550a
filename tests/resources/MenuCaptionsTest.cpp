// The menus as compiled, in each language: every item's caption marks at most one letter, and
// its mark stands before a letter of the caption, not before its end, a space or the key; none
// writes an underscore.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <string>
#include <vector>

namespace {

// "menu/caption: reason" for each caption of the menu and its submenus that marks wrongly.
void CollectBadMarks(HMENU menu, const std::string& where, std::vector<std::string>& bad)
{
    for (int i = 0; i < ::GetMenuItemCount(menu); i++) {
        wchar_t text[256] = {};
        ::GetMenuStringW(menu, UINT(i), text, 256, MF_BYPOSITION);
        const std::wstring caption = text;
        std::string utf8(caption.size() * 3 + 1, '\0');
        utf8.resize(size_t(::WideCharToMultiByte(CP_UTF8, 0, caption.c_str(), int(caption.size()), &utf8[0],
                                                 int(utf8.size()), nullptr, nullptr)));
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

TEST(MenuCaptions, EachMarksOneLetterAtMostInEachLanguage)
{
    std::vector<WORD> menus;
    ::EnumResourceNamesA(nullptr, reinterpret_cast<LPCSTR>(RT_MENU), AddMenuName, reinterpret_cast<LONG_PTR>(&menus));
    ASSERT_GE(menus.size(), 5u);
    for (WORD language : {1033, 1031, 1049}) {
        std::vector<std::string> bad;
        int found = 0;
        for (WORD id : menus) {
            HRSRC resource =
                ::FindResourceExA(nullptr, reinterpret_cast<LPCSTR>(RT_MENU), MAKEINTRESOURCEA(id), language);
            if (!resource)
                continue;
            found++;
            HMENU menu = ::LoadMenuIndirectW(::LockResource(::LoadResource(nullptr, resource)));
            ASSERT_NE(menu, nullptr) << id;
            CollectBadMarks(menu, std::to_string(id), bad);
            ::DestroyMenu(menu);
        }
        EXPECT_GE(found, 5) << language;
        EXPECT_EQ(bad, std::vector<std::string>()) << language;
    }
}

}  // namespace
#endif
