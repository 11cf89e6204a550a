// The hyperlink: its caption as the link, opening through the shell, errors, clicks beside the text, hovering.
#include "CXTHyperLink.h"

#include <string>
#include <vector>

#include "ControlHost.h"

namespace {

// One record per shell call. Null verb or file pointers are stored as empty strings.
struct ShellCall {
    std::string verb, file;
};
std::vector<ShellCall> g_shellCalls;
std::vector<std::string> g_messages;
// The value FakeShellExecute returns. 42 is above 32, so by the tests' rule it counts as success.
// SetUp resets it before each test.
INT_PTR g_shellResult = 42;

HINSTANCE FakeShellExecute(HWND, const char* verb, const char* file, const char*, const char*, int)
{
    g_shellCalls.push_back({verb ? verb : "", file ? file : ""});
    return (HINSTANCE)g_shellResult;
}

int FakeMessageBox(HWND, const char* text, const char*, UINT)
{
    // Recording the text and answering IDOK keeps any message box from blocking a test.
    g_messages.push_back(text);
    return IDOK;
}

class HyperLinkTest : public ControlHost {
protected:
    void SetUp() override
    {
        ControlHost::SetUp();
        g_shellCalls.clear();
        g_messages.clear();
        g_shellResult = 42;
        // SetShell returns the pair in use, which TearDown puts back, so later tests see the
        // earlier shell.
        previous = CXTHyperLink::SetShell({FakeShellExecute, FakeMessageBox});
        // A wide, left-aligned static: its text covers only the left part.
        HWND hWnd = ::CreateWindowExA(0, "STATIC", "http://example.invalid/", WS_CHILD | WS_VISIBLE | SS_LEFT, 10,
                                      300, 500, 20, host->m_hWnd, (HMENU)801, nullptr, nullptr);
        ASSERT_TRUE(link.SubclassWindow(hWnd));
        Pump();  // the deferred set-up
    }
    void TearDown() override
    {
        link.DestroyWindow();
        CXTHyperLink::SetShell(previous);
        ControlHost::TearDown();
    }
    void ClickAt(CPoint point)
    {
        // The real pointer is placed at the click point too, so the pointer and the message
        // coordinates agree.
        PlaceCursor(&link, point);
        link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        link.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        Pump();
    }

    CXTHyperLink link;
    CXTHyperLink::Shell previous;
};

TEST_F(HyperLinkTest, WithoutALinkTheCaptionOpens)
{
    // With no link set, the caption serves as the link.
    EXPECT_STREQ(link.GetLink(), "http://example.invalid/");
    EXPECT_STREQ(link.GetTipText(), "http://example.invalid/");  // an empty tip shows the link
    // The link sets SS_NOTIFY on the static.
    EXPECT_TRUE(link.GetStyle() & SS_NOTIFY);
    ClickAt(CPoint(5, 8));
    ASSERT_EQ(g_shellCalls.size(), 1u);
    EXPECT_EQ(g_shellCalls[0].verb, "open");
    EXPECT_EQ(g_shellCalls[0].file, "http://example.invalid/");
    EXPECT_TRUE(link.GetVisited());
    CursorAway();
}

TEST_F(HyperLinkTest, ShellErrorsAreShownAndLeaveTheLinkUnvisited)
{
    g_shellResult = 31;  // results up to 32 are errors
    // An error result shows exactly one message and leaves the link unvisited.
    ClickAt(CPoint(5, 8));
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "There is no application associated with the given file name extension.");
    EXPECT_FALSE(link.GetVisited());
    // An unknown code gives the generic text with its number, 99 here.
    link.ShowShellError(99);
    ASSERT_EQ(g_messages.size(), 2u);
    EXPECT_EQ(g_messages[1], "An unknown error number 99 occured.");
    CursorAway();
    struct Case {
        int code;
        const char* text;
    } cases[] = {{2, "The specified file was not found."},
                 {31, "There is no application associated with the given file name extension."},
                 {0, "The operating system is out of memory or resources."}};
    for (const Case& c : cases)
        EXPECT_STREQ(CXTHyperLink::GetShellErrorText(c.code), c.text);
}

TEST_F(HyperLinkTest, SystemShellReportsAMissingFile)
{
    // With a null function, the real shell runs. A missing path may be reported in either of two
    // wordings, so both are accepted.
    CXTHyperLink::SetShell({nullptr, FakeMessageBox});
    EXPECT_FALSE(link.OpenLink("C:\\no such folder\\no such file.tvnone"));
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_TRUE(g_messages[0] == "The specified file was not found." ||
                g_messages[0] == "The specified path was not found.")
        << g_messages[0];
}

TEST_F(HyperLinkTest, ClickBesideTheTextDoesNothing)
{
    // The static is 500 wide, but its left-aligned text ends well before x = 480.
    ClickAt(CPoint(480, 8));
    EXPECT_TRUE(g_shellCalls.empty());
    EXPECT_FALSE(link.GetVisited());
    CursorAway();
}

TEST_F(HyperLinkTest, HoverFollowsThePointerOverTheText)
{
    PlaceCursor(&link, CPoint(5, 8));
    link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 8));
    // Hovering is set by the link's timer, so the test pumps messages until the state turns rather
    // than checking once.
    EXPECT_TRUE(PumpUntil([&] { return link.IsHovering(); })) << "the link's timer reads the pointer over the text";
    PlaceCursor(&link, CPoint(480, 8));  // beside the text
    EXPECT_TRUE(PumpUntil([&] { return !link.IsHovering(); }));
    CursorAway();
}

TEST_F(HyperLinkTest, TextIsDrawnInTheStateColour)
{
    link.SetColors(RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200));
    // Only the first 120 columns, where the left-aligned text lies, are searched.
    auto hasColour = [&](COLORREF colour) {
        PrintedWindow printed(&link);
        for (int y = 0; y < printed.height; ++y)
            for (int x = 0; x < 120; ++x)
                if (printed.At(x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasColour(RGB(200, 0, 0)));
    link.SetVisited(true);
    EXPECT_TRUE(hasColour(RGB(0, 200, 0)));
    // Once the link is visited, the normal colour is gone from the text.
    EXPECT_FALSE(hasColour(RGB(200, 0, 0)));
}

// The pointer counts as over the text only where the alignment puts the text; a static that
// shows no text is all link.
TEST_F(HyperLinkTest, TheTextLiesWhereTheAlignmentPutsIt)
{
    struct Case {
        DWORD type;
        bool text, left, middle, right;
    } cases[] = {
        {SS_LEFT, true, true, false, false},
        {SS_CENTER, true, false, true, false},
        {SS_RIGHT, true, false, false, true},
        {SS_BLACKRECT, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Masking with 0xFF replaces the static's whole type field with the case's type.
        link.ModifyStyle(0xFF, c.type);
        EXPECT_EQ(link.IsTextStatic() != FALSE, c.text);
        // In the 500-wide static, x = 3 is the left end, 250 the middle and 496 the right end. A
        // static of type SS_BLACKRECT shows no text, so all three points count.
        const int xs[] = {3, 250, 496};
        const bool over[] = {c.left, c.middle, c.right};
        for (int i = 0; i < 3; ++i) {
            PlaceCursor(&link, CPoint(xs[i], 10));
            // No message is sent here; the check reads the pointer placed just above.
            EXPECT_EQ(link.IsPointerOverText() != FALSE, over[i]) << xs[i];
        }
    }
}

}  // namespace
