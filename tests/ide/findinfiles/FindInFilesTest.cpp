// Find and replace in files: rows, hits per line, whole words, rewritten lines ending in CR LF, untouched files,
// the stop after a line or a file, one worker at a time, a rewrite that fails, and one that waits
// for a reader holding the file for a moment.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "../../engine/DiskRoom.h"
#include "CSolutionConfig.h"
#include "CopyFault.h"
#include "CSrcManager.h"
#include "FindInFiles.h"
#include "HeldFile.h"
#include "OutputPaneFixture.h"
#include "UiTestProbes.h"
#include "WriteFault.h"

namespace {

// Any nonzero value in g_solutionConfig.FindThread marks a worker as running. Run stores this
// value so the worker goes on, and every run expects the worker to set the flag back to zero when
// it ends.
constexpr std::uintptr_t kRunning = 1;

// Each test builds a request from names in the test folder and runs a worker to its end on the
// test thread. It then compares the find list's rows and the files' bytes with what it expects.
class FindInFilesTest : public OutputPaneTest {
protected:
    // Clears the run flag even after a failed assertion, so a later test does not start with a
    // worker that seems to be running. That would refuse starts and disable the commands.
    void TearDown() override
    {
        g_solutionConfig.FindThread = 0;
        OutputPaneTest::TearDown();
    }

    // Joins each name to the test folder, so missing files and patterns are passed on just as
    // listed. Case and whole-word matching keep the request's defaults unless a test sets them;
    // the replacement defaults to empty for a plain find.
    FindInFilesRequest Request(const char* find, std::vector<std::string> names, const char* replacement = "")
    {
        FindInFilesRequest request;
        request.findText = find;
        request.replaceText = replacement;
        for (const std::string& name : names)
            request.paths.push_back(Path(name).c_str());
        return request;
    }
    // Runs a worker on this thread, as if it had been started; stopped first when asked.
    void Run(FindInFilesRequest request, BOOL replacing, bool stopped = false)
    {
        // With stopped set, the flag is already zero when the worker begins, which it takes as a
        // stop. The stop test shows that find still lists the first hit line, while replace still
        // finishes the file in hand.
        g_solutionConfig.FindThread = stopped ? 0 : kRunning;
        // Handed over on the heap as a started thread would get it; the test keeps no pointer to
        // it after the call.
        auto* argument = new FindInFilesRequest(std::move(request));
        replacing ? ReplaceInFilesThread(argument) : FindInFilesThread(argument);
        // Holds for a normal end and for a stopped run alike.
        EXPECT_EQ(g_solutionConfig.FindThread.load(), 0u) << "the run flag is cleared at the end";
    }
    // Takes every item of the find list, start and end rows included, so a search with n hit lines
    // gives n + 2 rows.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < Find().GetItemCount(); ++i)
            rows.push_back(Row(Find(), i));
        return rows;
    }
    // A hit row is the full path, the 1-based line number in parentheses, a colon and three
    // blanks, then the line. For example, HitRow("b.d", 1, "Npc") gives Path("b.d") followed by
    // "(1):   Npc".
    std::string HitRow(const std::string& name, int line, const std::string& text)
    {
        return Path(name) + "(" + std::to_string(line) + "):   " + text;
    }
    // Counts only entries without the directory attribute, so "." and ".." and any folder are left
    // out. Gives 0 when the folder cannot be listed. Tests use it to prove that no temporary or
    // leftover file stays beside the rewritten ones.
    int FilesInFolder()
    {
        int count = 0;
        WIN32_FIND_DATAA found;
        const HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return 0;
        do
            count += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
        while (::FindNextFileA(search, &found));
        ::FindClose(search);
        return count;
    }
};

TEST_F(FindInFilesTest, AnEmptyListGivesTheStartAndAtOnceTheEndRow)
{
    Run(Request("Npc", {}), FALSE);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Searching for 'Npc'...", "0 occurrence(s) have been found."}));
}

TEST_F(FindInFilesTest, EachLineWithAHitIsListedOnceWithItsTabsAsBlanks)
{
    WriteFile(Path("a.d"), "func void f()\r\n\tx = Npc + Npc + Npc;\r\nNPC\n// no\n");
    WriteFile(Path("b.d"), "Npc");
    Run(Request("Npc", {"a.d", "missing.d", "*.d", "b.d"}), FALSE);
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "Searching for 'Npc'...",
                          HitRow("a.d", 2, "    x = Npc + Npc + Npc;"),
                          HitRow("a.d", 3, "NPC"),
                          HitRow("b.d", 1, "Npc"),
                          "3 occurrence(s) have been found.",
                      }))
        << "a missing file and a pattern are passed over without a row";
    EXPECT_EQ(Find().GetLineItem(2)->line, 2);
}

TEST_F(FindInFilesTest, AFolderIsPassedOverAndAFileThatCannotBeOpenedGetsARow)
{
    WriteFile(Path("a.d"), "Npc\r\n");
    WriteFile(Path("locked.d"), "Npc\r\n");
    WriteFile(Path("b.d"), "Npc\r\n");
    ASSERT_TRUE(::CreateDirectoryA(Path("sub.d").c_str(), nullptr));
    // Held open without sharing: the worker's open fails although the file is there.
    const HANDLE held = ::CreateFileA(Path("locked.d").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The folder sub.d gets no row. The locked file gets a read-failure row and adds nothing to
    // the count, so the total is 2.
    Run(Request("Npc", {"a.d", "sub.d", "locked.d", "b.d"}), FALSE);
    ::CloseHandle(held);
    ::RemoveDirectoryA(Path("sub.d").c_str());
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "Searching for 'Npc'...",
                          HitRow("a.d", 1, "Npc"),
                          Path("locked.d") + ": the file could not be read.",
                          HitRow("b.d", 1, "Npc"),
                          "2 occurrence(s) have been found.",
                      }));
}

TEST_F(FindInFilesTest, CaseAndWholeWordDecideWhatCounts)
{
    // Each file is a single line, so the hit count is the number of rows less the start and end
    // rows.
    const struct {
        const char* line;
        const char* find;
        BOOL matchCase;
        BOOL wholeWord;
        int hits;
    } cases[] = {
        {"hero", "HERO", FALSE, FALSE, 1},
        {"hero", "HERO", TRUE, FALSE, 0},
        {"heroes", "hero", FALSE, TRUE, 0},       // only the start of a longer word
        {"heroes hero", "hero", FALSE, TRUE, 1},  // a later occurrence stands alone
        {"my_hero", "hero", FALSE, TRUE, 0},
        {"(hero)", "hero", FALSE, TRUE, 1},
        {"anything", "", FALSE, FALSE, 0},  // an empty text finds nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " / " + c.find);
        WriteFile(Path("a.d"), c.line);
        FindInFilesRequest request = Request(c.find, {"a.d"});
        request.matchCase = c.matchCase;
        request.wholeWord = c.wholeWord;
        Run(request, FALSE);
        // The start and end rows are always present, so subtracting 2 leaves only the hit rows.
        EXPECT_EQ(static_cast<int>(Rows().size()) - 2, c.hits);
    }
}

TEST_F(FindInFilesTest, AFileIsSearchedWholeWithTheLinesAndEndingsOfALineByLineSearch)
{
    // Past the first 64 KiB, a hit across that boundary on line 2001.
    std::string large;
    for (int i = 0; i < 2000; ++i)
        large += "nothing here\r\n";
    large.resize(65536 - 2, 'x');
    large += " Npc\r\nNpc";
    const struct {
        const char* name;
        std::string bytes;
        const char* find;
        BOOL matchCase;
        BOOL wholeWord;
        std::vector<std::pair<int, std::string>> hits;
    } cases[] = {
        {"last line without an ending", "a\r\nb Npc", "Npc", FALSE, FALSE, {{2, "b Npc"}}},
        {"CRLF, LF and a lone CR inside a line", "Npc\r\nx\nNpc\ry Npc\n\r\nNpc\r\n", "Npc", FALSE, FALSE,
         {{1, "Npc"}, {3, "Npc\ry Npc"}, {5, "Npc"}}},
        {"whole word at the line's end before CRLF", "x Npc\r\nNpcs\r\n", "Npc", FALSE, TRUE, {{1, "x Npc"}}},
        {"a text over a line end is no hit", "x Np\r\nc\nNp\nc", "Npc", FALSE, FALSE, {}},
        {"a CR ending the text belongs to the line end", "Npc\r\n", "Npc\r", FALSE, FALSE, {}},
        {"a CR at the very end stays in the last line", "a\nNpc\r", "Npc\r", FALSE, FALSE, {{2, "Npc\r"}}},
        {"a later whole word on a line of longer ones", "heroes heroes_ hero\nheroes\n", "hero", FALSE, TRUE,
         {{1, "heroes heroes_ hero"}}},
        {"repeated letters", "aaa\naaa aa\n", "aa", TRUE, TRUE, {{2, "aaa aa"}}},
        {"case folded both ways", "nEEdLe\nNEEDLE\nneedl\n", "Needle", FALSE, FALSE,
         {{1, "nEEdLe"}, {2, "NEEDLE"}}},
        {"one letter, first and last byte", "x\n\n\nyx", "X", FALSE, FALSE, {{1, "x"}, {4, "yx"}}},
        {"a text longer than the file", "Np", "Npc", FALSE, FALSE, {}},
        {"an empty file", "", "Npc", FALSE, FALSE, {}},
        {"past the first 64 KiB", large, "Npc", TRUE, TRUE,
         {{2001, std::string(65536 - 2 - 2000 * 14, 'x') + " Npc"}, {2002, "Npc"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites the same file, so no bytes of an earlier case remain.
        WriteFile(Path("a.d"), c.bytes);
        FindInFilesRequest request = Request(c.find, {"a.d"});
        request.matchCase = c.matchCase;
        request.wholeWord = c.wholeWord;
        Run(request, FALSE);
        std::vector<std::string> expected{std::string("Searching for '") + c.find + "'..."};
        for (const auto& hit : c.hits)
            expected.push_back(HitRow("a.d", hit.first, hit.second));
        expected.push_back(std::to_string(c.hits.size()) + " occurrence(s) have been found.");
        EXPECT_EQ(Rows(), expected);
        // Row i + 1 holds hit i, and its line item stores the 1-based number minus one.
        for (std::size_t i = 0; i < c.hits.size(); ++i)
            EXPECT_EQ(Find().GetLineItem(static_cast<int>(i) + 1)->line, c.hits[i].first - 1);
    }
}

// The plain way: each line on its own, upper-cased unless the case counts, every place tried.
std::vector<std::pair<int, std::string>> LinesWithAHit(const std::string& text, const std::string& find,
                                                       bool matchCase, bool wholeWord)
{
    // Upper-cases a byte only when case is ignored. The unsigned char cast keeps std::toupper
    // defined for bytes above 127.
    const auto fold = [&](char c) { return matchCase ? c : static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
    // The word bytes are letters, digits and the underscore, which is why "my_hero" gives no
    // whole-word hit for "hero" above while "(hero)" gives one.
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::vector<std::pair<int, std::string>> hits;
    std::size_t start = 0;
    // Stops once start reaches the end, so a final LF adds no empty line, while empty lines
    // between others are still numbered. For example, "a\n" is one line and "a\n\nb" is three.
    for (int number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        // Removes only one CR, and only when it stands right before the LF. A CR with no LF after
        // it, as at the very end of a file, stays in the line.
        if (end == std::string::npos)
            end = text.size();
        else if (end > start && text[end - 1] == '\r')
            --end;
        const std::string line = text.substr(start, end - start);
        // Tries every start where the whole text still fits. An empty find text never enters the
        // loop and so finds nothing.
        for (std::size_t at = 0; !find.empty() && at + find.size() <= line.size(); ++at) {
            bool same = true;
            for (std::size_t i = 0; same && i < find.size(); ++i)
                same = fold(line[at + i]) == fold(find[i]);
            // Only bytes inside the line are looked at, so the line's start and end always count
            // as word edges.
            const bool alone = !wholeWord || ((at == 0 || !word(line[at - 1])) &&
                                              (at + find.size() == line.size() || !word(line[at + find.size()])));
            if (same && alone) {
                hits.emplace_back(number, line);
                // One row per line, however many hits it has.
                break;
            }
        }
        start = next;
    }
    return hits;
}

TEST_F(FindInFilesTest, WholeFileSearchFindsWhatALineByLineSearchFinds)
{
    // Lines of every length around the 16-byte steps of the search, the searched text at every
    // place in them, in both cases and inside longer words, and files ending anywhere.
    std::string text;
    // A fixed seed and a linear congruential step make the same file on every run, so a failure
    // can be repeated. The shift drops the low bits of each value.
    unsigned seed = 12345;
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    // The pieces mix cases, longer words, underscores and tabs. "Np\r" puts a CR inside a line, or
    // two CRs before a line's LF.
    const char* pieces[] = {"Npc", "npc", "NPCs", "xnpc", "_Npc_", "N", "pc", " ", "\t", "a", "Np\r", "NpcNpc", "yy"};
    for (int line = 0; line < 600; ++line) {
        // Zero to eleven pieces per line, so empty lines occur too.
        const int count = static_cast<int>(next() % 12);
        for (int i = 0; i < count; ++i)
            text += pieces[next() % (sizeof pieces / sizeof *pieces)];
        // About one line in three ends with a bare LF, the rest with CR LF.
        text += next() % 3 == 0 ? "\n" : "\r\n";
    }
    const struct {
        const char* find;
        bool matchCase;
        bool wholeWord;
    } searches[] = {{"Npc", false, false}, {"Npc", true, false}, {"npc", false, true}, {"N", true, true},
                    {"pc", false, false},  {"NpcNpc", false, false}, {"c\tN", false, false}, {"_npc_", false, true}};
    // Three sizes: the whole text, ending in a line end; one byte less, which drops the final LF;
    // and a cut near the middle, which may fall anywhere inside a line.
    for (std::size_t cut : {text.size(), text.size() - 1, text.size() / 2 + 7}) {
        const std::string bytes = text.substr(0, cut);
        WriteFile(Path("a.d"), bytes);
        for (const auto& search : searches) {
            SCOPED_TRACE(testing::Message() << search.find << " case " << search.matchCase << " word "
                                            << search.wholeWord << " size " << cut);
            FindInFilesRequest request = Request(search.find, {"a.d"});
            request.matchCase = search.matchCase;
            request.wholeWord = search.wholeWord;
            Run(request, FALSE);
            const auto expected = LinesWithAHit(bytes, search.find, search.matchCase, search.wholeWord);
            const std::vector<std::string> rows = Rows();
            // Stops at the first mismatch so that one fault does not bring a flood of failures
            // from 600 lines.
            ASSERT_EQ(rows.size(), expected.size() + 2);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                std::string shown;
                // The oracle keeps tabs, while the pane shows each tab as four blanks.
                for (char c : expected[i].second)
                    shown += c == '\t' ? std::string(4, ' ') : std::string(1, c);
                ASSERT_EQ(rows[i + 1], HitRow("a.d", expected[i].first, shown));
            }
        }
    }
}

TEST_F(FindInFilesTest, ManyFilesAreListedInTheirOrderWithEveryHit)
{
    // Many files with missing ones between them, and a file with more hits than are found
    // between two looks at the clock.
    std::vector<std::string> names;
    int hits = 0;
    for (int f = 0; f < 12; ++f) {
        const std::string name = "f" + std::to_string(f) + ".d";
        names.push_back(name);
        // Files 2, 6 and 10 are listed but never written, each followed by a second missing name.
        // The nine written files give 8 × 3 + 2500 = 2524 hits and 2526 rows.
        if (f % 4 == 2) {
            names.push_back("missing" + std::to_string(f) + ".d");
            continue;  // never written
        }
        std::string text;
        // File 5 holds far more hit lines than the others, so its hits must still come in order
        // and all be counted.
        const int lines = f == 5 ? 2500 : 3;
        for (int i = 0; i < lines; ++i)
            text += "Npc " + std::to_string(f) + "/" + std::to_string(i) + "\r\n";
        hits += lines;
        WriteFile(Path(name), text);
    }
    Run(Request("Npc", names), FALSE);
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(static_cast<int>(rows.size()), hits + 2);
    int row = 1;
    for (int f = 0; f < 12; ++f) {
        if (f % 4 == 2)
            continue;
        const int lines = f == 5 ? 2500 : 3;
        for (int i = 0; i < lines; ++i, ++row) {
            ASSERT_EQ(rows[row], HitRow("f" + std::to_string(f) + ".d", i + 1,
                                        "Npc " + std::to_string(f) + "/" + std::to_string(i)));
            // Row order must follow the order of the list, and each item keeps its 0-based line.
            ASSERT_EQ(Find().GetLineItem(row)->line, i);
        }
    }
    EXPECT_EQ(rows.back(), std::to_string(hits) + " occurrence(s) have been found.");
}

TEST_F(FindInFilesTest, ReplaceChangesTheFirstHitPerLineAndEndsEveryLineOfARewrittenFileWithCRLF)
{
    // The lone CR and the LF-only endings would turn into CR LF if b.d were rewritten at all.
    const std::string untouched = "no hit here\rat all\n\n";
    WriteFile(Path("a.d"), "x = Npc + Npc + Npc;\r\nother\nNpc\tlast");
    WriteFile(Path("b.d"), untouched);
    WriteFile(Path("a.tmp"), "someone's file");
    // A time long past: any write of the file would change it.
    FILETIME before{};
    {
        SYSTEMTIME past = {2001, 1, 0, 1, 12, 0, 0, 0};
        ::SystemTimeToFileTime(&past, &before);
        // Write-attribute access is enough to set the time. Only the last-write time is set, which
        // is what the check below reads back.
        const HANDLE file =
            ::CreateFileA(Path("b.d").c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_TRUE(::SetFileTime(file, nullptr, nullptr, &before));
        ::CloseHandle(file);
    }
    Run(Request("Npc", {"a.d", "b.d"}, "Hero"), TRUE);

    // LF, CR LF and no ending at all each come back as CR LF, the last line included.
    EXPECT_EQ(ReadFile(Path("a.d")), "x = Hero + Npc + Npc;\r\nother\r\nHero\tlast\r\n");
    EXPECT_EQ(ReadFile(Path("b.d")), untouched);
    EXPECT_EQ(ReadFile(Path("a.tmp")), "someone's file") << "a file of the old temporary name is left alone";
    FILETIME after{};
    const HANDLE file = ::CreateFileA(Path("b.d").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ::GetFileTime(file, nullptr, nullptr, &after);
    ::CloseHandle(file);
    // The time read back must equal the one set, since only a write would change it.
    EXPECT_EQ(::CompareFileTime(&before, &after), 0) << "a file without hits is not written";
    // The three files are a.d, b.d and a.tmp.
    EXPECT_EQ(FilesInFolder(), 3) << "no temporary file stays";
    // Rows show each replaced line after the change, with its tab as four blanks. The count is of
    // lines (2), not of the four occurrences in a.d.
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "Replacing 'Npc' with 'Hero'...",
                          HitRow("a.d", 1, "x = Hero + Npc + Npc;"),
                          HitRow("a.d", 3, "Hero    last"),
                          "2 occurrence(s) have been found.",
                      }));
}

// A rewritten file's lines are those the engine's line reader gives: without their NUL bytes and
// every carriage return before the line end, each then ended by one CR LF.
TEST_F(FindInFilesTest, ARewrittenFileHasTheLinesOfTheEnginesLineReader)
{
    using namespace std::string_literals;
    // In the NUL case, "N\0pc \0\r\n" loses its NULs to "Npc \r\n". Its match then shows that NULs
    // are dropped before the search, and "z\0z\r\0\n" becomes "zz" even though it has no hit.
    const struct {
        const char* name;
        std::string bytes;
        std::string written;
        std::vector<std::pair<int, std::string>> hits;
    } cases[] = {
        {"two CRs before the LF", "abc Npc\r\r\nabc\r\r\n", "abc Hero\r\nabc\r\n", {{1, "abc Hero"}}},
        {"a CR at the very end", "x\nNpc\r", "x\r\nHero\r\n", {{2, "Hero"}}},
        {"a lone CR inside a line stays", "Npc\ry\n", "Hero\ry\r\n", {{1, "Hero\ry"}}},
        {"NUL bytes dropped, also in a line without a hit", "N\0pc \0\r\nz\0z\r\0\n"s,
         "Hero \r\nzz\r\n", {{1, "Hero "}}},
        {"a CR kept from the end only by a NUL", "Npc\r\0\r\n"s, "Hero\r\n", {{1, "Hero"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(Path("a.d"), c.bytes);
        Run(Request("Npc", {"a.d"}, "Hero"), TRUE);
        EXPECT_EQ(ReadFile(Path("a.d")), c.written);
        std::vector<std::string> expected{"Replacing 'Npc' with 'Hero'..."};
        for (const auto& hit : c.hits)
            expected.push_back(HitRow("a.d", hit.first, hit.second));
        expected.push_back(std::to_string(c.hits.size()) + " occurrence(s) have been found.");
        EXPECT_EQ(Rows(), expected);
    }
}

TEST_F(FindInFilesTest, AStopEndsFindAfterTheLineAndReplaceAfterTheFile)
{
    WriteFile(Path("a.d"), "Npc 1\nNpc 2\nNpc 3\n");
    WriteFile(Path("b.d"), "Npc 4\n");
    // With the flag already zero, find lists the first hit line and then ends with the break row,
    // counting 1. b.d is never read.
    Run(Request("Npc", {"a.d", "b.d"}), FALSE, true);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Searching for 'Npc'...", HitRow("a.d", 1, "Npc 1"),
                                                "Break searching... 1 occurrence(s) have been found."}));

    // Replace with the flag already zero rewrites all of a.d and counts its three lines, but
    // leaves b.d as it was.
    Run(Request("Npc", {"a.d", "b.d"}, "Hero"), TRUE, true);
    EXPECT_EQ(ReadFile(Path("a.d")), "Hero 1\r\nHero 2\r\nHero 3\r\n") << "the file in hand is finished";
    EXPECT_EQ(ReadFile(Path("b.d")), "Npc 4\n");
    EXPECT_EQ(Rows().back(), "Break searching... 3 occurrence(s) have been found.");
}

// A file that cannot be rewritten keeps its bytes and gets a red row with the cause, in the words
// of a failed save; its lines are neither listed as replaced nor counted, the other file's are.
TEST_F(FindInFilesTest, AFileThatCannotBeRewrittenStaysAsItWasAndARowSaysWhy)
{
    // Each fault in kWriteFaults is tried in turn on fresh files, and its cause text must end the
    // failure row.
    for (const WriteFault& c : kWriteFaults) {
        SCOPED_TRACE(c.what);
        WriteFile(Path("a.d"), "Npc 1\r\nx\r\nNpc 2\r\n");
        WriteFile(Path("b.d"), "Npc\r\n");
        // The disk fills once b.d is written.
        c.Around(Path("a.d"), [&] { Run(Request("Npc", {"b.d", "a.d"}, "Hero"), TRUE); }, 1);

        EXPECT_EQ(ReadFile(Path("a.d")), "Npc 1\r\nx\r\nNpc 2\r\n");
        EXPECT_EQ(ReadFile(Path("b.d")), "Hero\r\n") << "the other file is done";
        // Only a.d and b.d remain.
        EXPECT_EQ(FilesInFolder(), 2) << "the temporary file is gone";
        EXPECT_EQ(Rows(), (std::vector<std::string>{
                              "Replacing 'Npc' with 'Hero'...",
                              HitRow("b.d", 1, "Hero"),
                              Path("a.d") + ": the file could not be rewritten and is unchanged. " + c.cause,
                              "1 occurrence(s) have been found.",
                          }));
        // Row 2 is the failure row, and it must carry the text colour the list gives for that
        // kind.
        EXPECT_EQ(TextColor(Find(), 2), static_cast<long long>(CListCtrlForFlatTab::KindColor(2)));
    }
}

// The row of a file that could not be rewritten says what is true of it. A write the runtime cut
// short with a stale reason (Wine's at a full disk) is the full disk. A file with a second name,
// rewritten in place, is unchanged when its older bytes were put back; else it is damaged, and
// the row says where its older bytes and the new text are.
TEST_F(FindInFilesTest, TheRowOfAFileThatCouldNotBeRewrittenSaysWhatIsTrue)
{
    const std::string older = "Npc 1\r\n";
    const std::string unchanged = Path("a.d") + ": the file could not be rewritten and is unchanged. The disk is full.";
    struct Case {
        const char* what;
        bool linked;
        int from;  // the copy's write that fails first
        int until;
        std::string row;
    };
    const Case cases[] = {
        {"cut short", false, 0, 0, unchanged},
        {"second name, put back", true, 3, 3, unchanged},
        {"second name, damaged", true, 3, 0,
         Path("a.d") + ": the file could not be rewritten. The disk is full. The file is damaged: its older bytes "
                       "stay beside it as '" + Path("a.d") + ".old', and the whole new file as '" + Path("a.d") +
             ".new'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the link, the old and new copies, and the file left by the case before, so each
        // case starts alike.
        for (const char* name : {"a.d", "game.d", "a.d.old", "a.d.new"})
            ::DeleteFileA(Path(name).c_str());
        WriteFile(Path("a.d"), older);
        if (c.linked) {
            // A hard link gives a.d a second name, which is why two files stay in the folder when
            // nothing else is left.
            ASSERT_TRUE(::CreateHardLinkA(Path("game.d").c_str(), Path("a.d").c_str(), nullptr));
            CopyFault fault(c.from, c.until, false);
            ASSERT_TRUE(fault.IsSet());
            Run(Request("Npc", {"a.d"}, "Hero"), TRUE);
        } else {
            // The room limit lasts only for this run, ending with the block.
            DiskRoom room(2);
            Run(Request("Npc", {"a.d"}, "Hero"), TRUE);
        }
        // The expected row tells which case this is: unchanged files keep their bytes, damaged
        // ones leave both copies beside them.
        if (c.row == unchanged) {
            EXPECT_EQ(ReadFile(Path("a.d")), older);
            EXPECT_EQ(FilesInFolder(), c.linked ? 2 : 1) << "nothing stays beside it";
        } else {
            EXPECT_EQ(ReadFile(Path("a.d.old")), older);
            EXPECT_EQ(ReadFile(Path("a.d.new")), "Hero 1\r\n");
        }
        // A file that was not rewritten adds nothing to the count, so it stays 0 in every case.
        EXPECT_EQ(Rows(), (std::vector<std::string>{"Replacing 'Npc' with 'Hero'...", c.row,
                                                    "0 occurrence(s) have been found."}));
    }
}

TEST_F(FindInFilesTest, AFileHeldOpenForAMomentIsStillRewrittenOneHeldOnIsNot)
{
    // The editor's file watcher opens a watched script to read its time a moment after each
    // change in its folder, sharing everything; the files of one folder are rewritten one after
    // the other, so the watcher woken by the first may still hold the next when it is replaced.
    // A holder that keeps the file does not share its deletion, which refuses the replace on
    // any system.
    for (const bool keptOpen : {false, true}) {
        SCOPED_TRACE(keptOpen ? "kept open" : "watcher letting go");
        WriteFile(Path("a.d"), "Npc\r\n");
        // The holder always shares reading and writing, and shares deletion only when it is not
        // kept open.
        HeldFile holder(Path("a.d"), FILE_SHARE_READ | FILE_SHARE_WRITE | (keptOpen ? 0 : FILE_SHARE_DELETE),
                        keptOpen ? 0 : 150);
        ASSERT_TRUE(holder.IsOpen());
        Run(Request("Npc", {"a.d"}, "Hero"), TRUE);
        // Released before the checks, so the file can be read and the next case can rewrite it.
        holder.LetGo();

        EXPECT_EQ(ReadFile(Path("a.d")), keptOpen ? "Npc\r\n" : "Hero\r\n");
        // Only a.d stays, whether or not the replace went through.
        EXPECT_EQ(FilesInFolder(), 1) << "no temporary file stays";
        const std::vector<std::string> rows =
            keptOpen ? std::vector<std::string>{"Replacing 'Npc' with 'Hero'...",
                                                Path("a.d") + ": the file could not be rewritten and is unchanged. "
                                                              "The file is in use by another program.",
                                                "0 occurrence(s) have been found."}
                     : std::vector<std::string>{"Replacing 'Npc' with 'Hero'...", HitRow("a.d", 1, "Hero"),
                                                "1 occurrence(s) have been found."};
        EXPECT_EQ(Rows(), rows);
    }
}

TEST_F(FindInFilesTest, OneWorkerAtATimeOnTheListAsItStoodAtTheStart)
{
    // Enough lines that the worker is still reading when the second start comes, even on a
    // machine so busy that this thread waits a while after starting it.
    std::string text = "Npc\n";
    // About 4.2 MB: 200000 lines of 21 bytes each, after the one line with a hit.
    for (int i = 0; i < 200000; ++i)
        text += "nothing to find here\n";
    WriteFile(Path("a.d"), text);
    // With the flag already set, a start is refused and no thread is made, even for a find while a
    // replace runs.
    g_solutionConfig.FindThread = kRunning;
    EXPECT_FALSE(StartFindInFiles(Request("Npc", {"a.d"}), FALSE)) << "a replace runs";
    EXPECT_FALSE(IsFindInFilesWorkerAlive());

    g_solutionConfig.FindThread = 0;
    ASSERT_TRUE(StartFindInFiles(Request("Npc", {"a.d"}), FALSE));
    // The flag is set before StartFindInFiles returns, so a second start made at once is refused
    // below.
    EXPECT_NE(g_solutionConfig.FindThread.load(), 0u) << "marked running before the thread exists";
    EXPECT_FALSE(StartFindInFiles(Request("Npc", {"a.d"}), TRUE));
    // Waits at most 60 seconds. The unsigned difference of tick counts stays right even if
    // GetTickCount wraps during the wait.
    for (const DWORD start = ::GetTickCount(); IsFindInFilesWorkerAlive() && ::GetTickCount() - start < 60000;)
        ::Sleep(10);
    ASSERT_FALSE(IsFindInFilesWorkerAlive());
    Pump();
    EXPECT_EQ(g_solutionConfig.FindThread.load(), 0u);
    // Only the first start made rows: one start row, one hit and one end row.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Searching for 'Npc'...", HitRow("a.d", 1, "Npc"),
                                                "1 occurrence(s) have been found."}));
}

TEST_F(FindInFilesTest, HitsAfterTheStartRowGoInUndrawnUntilTheBurstPauses)
{
    // The start row is drawn at once, so drawing is not deferred yet.
    pane->BeginFindInFiles("Npc", "", 0);
    EXPECT_EQ(Find().m_bDrawingDeferred, 0) << "the start row is drawn, and the list knows it draws";
    // A hit that follows the start row turns deferred drawing on.
    pane->AddFindResult(Path("a.d").c_str(), "Npc", 1);
    EXPECT_EQ(Find().m_bDrawingDeferred, 1);
}

TEST_F(FindInFilesTest, TheCommandsNeedAProjectAndNoWorker)
{
    const std::string bytes = "x\r\n";
    CTavrelinDoc* doc = Open("a.d", &bytes);
    ASSERT_NE(doc, nullptr);
    CView* view = ViewOf(doc);
    const struct {
        int projects;
        std::uintptr_t worker;
        BOOL enabled;
    } cases[] = {{0, 0, FALSE}, {1, 0, TRUE}, {1, kRunning, FALSE}};
    for (const auto& c : cases) {
        g_solutionConfig.Projects.RemoveAll();
        if (c.projects)
            g_solutionConfig.Projects.Add(CString("Q"));
        g_solutionConfig.FindThread = c.worker;
        // Both command ids must follow the same rule in every case.
        for (UINT id : {152u, 33182u}) {
            SCOPED_TRACE(testing::Message() << id << " projects " << c.projects << " worker " << c.worker);
            EXPECT_EQ(CommandStateOf(view, id).enabled, c.enabled);
        }
    }
    // Clears the projects so later tests see none.
    g_solutionConfig.Projects.RemoveAll();
}

TEST_F(FindInFilesTest, TheRequestJoinsTheProjectFolderToEachListedEntry)
{
    // Root "C:\P\" with solution "S" and project "Q" gives the folder "C:\P\SolS\PrjQ\". Each
    // source entry is joined to it as listed, a subfolder included.
    g_solutionConfig.ProjectsRoot = "C:\\P\\";
    g_solutionConfig.SolutionName = "S";
    g_solutionConfig.SetProjectName("Q");
    CSrcManager* sources = GetSrcManager();
    sources->RemoveAll();
    sources->InsertAt(0, CString("a.d"));
    sources->InsertAt(1, CString("sub\\b.d"));
    const FindInFilesRequest request = TakeFindInFilesRequest();
    // Resets the sources and config before the assertions, so a failed ASSERT leaves nothing set
    // for later tests.
    sources->RemoveAll();
    g_solutionConfig.ProjectsRoot.Empty();
    g_solutionConfig.SolutionName.Empty();
    g_solutionConfig.SetProjectName("");
    ASSERT_EQ(request.paths.size(), 2u);
    EXPECT_EQ(std::string(request.paths[0]), "C:\\P\\SolS\\PrjQ\\a.d");
    EXPECT_EQ(std::string(request.paths[1]), "C:\\P\\SolS\\PrjQ\\sub\\b.d");
}

}  // namespace
