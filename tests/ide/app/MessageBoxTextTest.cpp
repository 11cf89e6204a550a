// The program's message boxes fit the screen with all of their text: a word wider than a box can
// show (a long path above all) is broken into lines, a path at its separators.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "MessageBoxText.h"

namespace {

// A path of about 290 characters in a save's message, as a Save As under it says.
std::string DeepPath()
{
    std::string path = "C:\\Users\\Modder\\Varnok Projects";
    while (path.size() < 280)
        path += "\\LongFolderName";
    return path + "\\Deep.d";
}

std::string TooLongText(const std::string& path)
{
    return "The path of '" + path + "' is too long.";
}

std::string WithoutLineBreaks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

int Width(HDC hDC, const std::string& text)
{
    SIZE size = {};
    ::GetTextExtentPoint32A(hDC, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The system's font for message boxes in a screen DC.
class MessageFontDC {
public:
    MessageFontDC()
    {
        NONCLIENTMETRICSA metrics = {};
        metrics.cbSize = sizeof metrics;
        ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        m_hFont = ::CreateFontIndirectA(&metrics.lfMessageFont);
        m_hDC = ::GetDC(nullptr);
        m_hOld = ::SelectObject(m_hDC, m_hFont);
    }
    ~MessageFontDC()
    {
        ::SelectObject(m_hDC, m_hOld);
        ::ReleaseDC(nullptr, m_hDC);
        ::DeleteObject(m_hFont);
    }
    MessageFontDC(const MessageFontDC&) = delete;
    MessageFontDC& operator=(const MessageFontDC&) = delete;
    HDC Get() const { return m_hDC; }

private:
    HFONT m_hFont;
    HDC m_hDC;
    HGDIOBJ m_hOld;
};

struct ShownBox {
    RECT rect = {};
    std::string text;
};
ShownBox g_shown;

BOOL CALLBACK ReadStaticText(HWND hWnd, LPARAM)
{
    char className[32] = {};
    ::GetClassNameA(hWnd, className, sizeof className);
    const int length = ::GetWindowTextLengthA(hWnd);
    if (lstrcmpiA(className, "Static") != 0 || length <= static_cast<int>(g_shown.text.size()))
        return TRUE;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowTextA(hWnd, &text[0], length + 1)));
    g_shown.text = text;
    return TRUE;
}

}  // namespace

// Each word of the result is within the width, and without the added line breaks the text is the
// same; a path is broken before its separators, a word without one where the line is full.
TEST(MessageBoxText, WordsWiderThanALineAreBrokenAndNothingIsLost)
{
    MessageFontDC dc;
    const int maxWidth = 300;
    const std::string path = DeepPath();
    const std::string unbroken(400, 'x');
    const std::string wideFolder = "C:\\Mods\\" + std::string(120, 'N') + "\\Deep.d";
    struct Case {
        std::string text;
        const char* tail;  // the end of the message, after the long word
        bool pathBreaks;   // a separator follows every added line break
    };
    const Case cases[] = {
        {TooLongText(path), "' is too long.", true},
        {TooLongText(path) + "\n\n" + TooLongText("\\\\server\\share" + path.substr(2)), "' is too long.", true},
        {"The file '" + path + "' could not be read:\r\nAccess is denied.", "\r\nAccess is denied.", true},
        {"A name: " + unbroken + " ends here.", " ends here.", false},
        {TooLongText(wideFolder), "Deep.d' is too long.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string fitted = BreakLongWords(c.text, dc.Get(), maxWidth);
        EXPECT_EQ(WithoutLineBreaks(fitted), WithoutLineBreaks(c.text));
        EXPECT_NE(fitted.find(c.tail), std::string::npos) << fitted;
        for (const std::string& word : Words(fitted))
            EXPECT_LE(Width(dc.Get(), word), maxWidth) << word;
        size_t added = 0;
        for (size_t i = 0, j = 0; i < fitted.size(); ++i) {
            if (j < c.text.size() && fitted[i] == c.text[j]) {
                ++j;
                continue;
            }
            ++added;
            if (c.pathBreaks) {
                EXPECT_EQ(fitted[i + 1], '\\') << fitted.substr(0, i);
            }
        }
        EXPECT_GT(added, 0u);
    }
    // What fits is left as it stands.
    for (const std::string& text : {std::string("The path of 'C:\\Mods\\Deep.d' is too long."), std::string(),
                                    std::string("Two lines\nof short words\r\n")}) {
        EXPECT_EQ(BreakLongWords(text, dc.Get(), maxWidth), text);
    }
}

// The box the program shows for a save under a path over 260 characters lies within the screen and
// its text holds all of the message, the end of the sentence after the path too.
TEST_F(AppTest, AMessageBoxWithALongPathFitsTheScreenAndShowsAllOfItsText)
{
    Start();
    // The box breaks lines before a separator itself, but not in a name: one as long as a
    // file system takes ran past both edges of the screen.
    const std::string text = TooLongText("R:\\Mods\\" + std::string(240, 'd') + "\\Scripts\\Deep.d");
    g_shown = ShownBox();
    g_dialogSteps.push_back({"", [](HWND box) {
                                 ::GetWindowRect(box, &g_shown.rect);
                                 ::EnumChildWindows(box, ReadStaticText, 0);
                                 ::PostMessageA(box, WM_COMMAND, IDOK, 0);
                             }});
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, PlayNextDialog);
    const int answer = app->CTavrelinApp::DoMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION, 0);
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(answer, IDOK);
    EXPECT_TRUE(g_dialogSteps.empty()) << "no box was shown";
    EXPECT_EQ(WithoutLineBreaks(g_shown.text), text);
    EXPECT_GE(g_shown.rect.left, 0);
    EXPECT_LE(g_shown.rect.right, ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(g_shown.rect.right - g_shown.rect.left, ::GetSystemMetrics(SM_CXSCREEN) * 3 / 4);
}
