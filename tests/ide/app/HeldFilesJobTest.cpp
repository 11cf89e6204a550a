// Files another program holds through a job's end, held as the system holds them: the program's
// own links and renames meet the holds, which the engine's tests under Windows cannot show.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "FolderNames.h"
#include "HeldFile.h"
#include "ProgramHandlers.h"
#include "ResString.h"
#include "ResourceIds.h"
#include "zCJobChange.h"
#include "zFILE_VDFS.h"

namespace {

// The lines name paths as the disk spells them, which may differ in letter case.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

int CountLines(const std::vector<std::string>& texts, const std::string& wanted)
{
    return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&wanted](const std::string& text) {
        return Lower(text) == Lower(wanted);
    }));
}

std::vector<std::string> Since(const std::vector<std::string>& texts, std::size_t first)
{
    return std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(std::min(first, texts.size())),
                                    texts.end());
}

void WriteInJob(const std::string& path, const char* text)
{
    zFILE_VDFS file(path.c_str());
    ASSERT_EQ(file.Create(), 0);
    EXPECT_EQ(file.Write(text), 0);
    EXPECT_EQ(file.Close(), 0);
}

// The record folder and the step hook go with the test, whatever it ends on.
struct JobSettingsReset {
    ~JobSettingsReset()
    {
        zCJobChange::SetEndStepPathHook(nullptr);
        zCJobChange::SetRecordFolder(std::string());
    }
};

// The folders and files both tests start from: a record folder of their own, and a.d, b.d and
// c.d holding their older bytes.
struct OlderFiles {
    std::string records, a, b, c;
};
OlderFiles WriteOlderFiles(const std::string& root)
{
    const OlderFiles files = {root + "\\Records", root + "\\a.d", root + "\\b.d", root + "\\c.d"};
    EXPECT_TRUE(::CreateDirectoryA(files.records.c_str(), nullptr));
    WriteFileText(files.a, "older a");
    WriteFileText(files.b, "older b");
    WriteFileText(files.c, "older c");
    zCJobChange::SetRecordFolder(files.records);
    return files;
}

}  // namespace

// A job writes a.d, b.d and c.d over older files. Another program holds c.d for the whole end
// (without letting it be written or removed), so c.d cannot take its place, and holds b.d as
// soon as b.d holds the new bytes, so the undo cannot give b.d its older file back. The closing
// line names b.d and where its older file waits, and says "unchanged" only of the others. The
// second name the end gave c.d's older file stays while held. A later job, the holds let go,
// first finishes the undo (b.d older again, c.d's second name gone) and only then writes c.d;
// the starts after it have nothing to say.
TEST_F(AppTest, FilesHeldThroughAJobsEndAreNamedAndSettledBeforeALaterJob)
{
    const JobSettingsReset reset;
    const OlderFiles files = WriteOlderFiles(root);
    const std::string &records = files.records, &a = files.a, &b = files.b, &c = files.c;
    ProgramHandlers handlers;
    CapturedOutput output;

    std::unique_ptr<HeldFile> heldB;
    std::string endFolder;
    {
        HeldFile heldC(c, FILE_SHARE_READ, 0);
        ASSERT_TRUE(heldC.IsOpen());
        {
            zCJobChange change;
            WriteInJob(a, "new a");
            WriteInJob(b, "new b");
            WriteInJob(c, "new c");
            // Before the end's rename of b.d it holds the older bytes; at the undo's first step
            // for it, the new ones.
            zCJobChange::SetEndStepPathHook([&](const std::string& path) {
                if (!heldB && Lower(path) == Lower(b) && ReadFileText(b) == "new b")
                    heldB = std::make_unique<HeldFile>(b, FILE_SHARE_READ, 0);
                return true;
            });
            EXPECT_FALSE(change.Finish());
            zCJobChange::SetEndStepPathHook(nullptr);
        }
        ASSERT_TRUE(heldB && heldB->IsOpen()) << "no step of the end was for b.d holding the new bytes";

        for (const std::string& name : NamesIn(root)) {
            if (zCJobChange::IsEndFolderName(name)) {
                EXPECT_TRUE(endFolder.empty()) << "a second end folder " << name;
                endFolder = root + "\\" + name;
            }
        }
        ASSERT_FALSE(endFolder.empty()) << ::testing::PrintToString(NamesIn(root));
        EXPECT_EQ(ReadFileText(a), "older a");
        EXPECT_EQ(ReadFileText(b), "new b");
        EXPECT_EQ(ReadFileText(c), "older c");
        EXPECT_EQ(ReadFileText(endFolder + "\\b.d"), "older b");
        // c.d's second name, which the hold kept: the older file, not a copy of it.
        EXPECT_EQ(NamesIn(endFolder), (std::set<std::string>{"b.d", "c.d"}));
        EXPECT_EQ(ReadFileText(endFolder + "\\c.d"), "older c");
        EXPECT_EQ(NamesIn(root).size(), 6u) << ::testing::PrintToString(NamesIn(root));
        EXPECT_FALSE(NamesIn(records).empty());

        const std::vector<std::string> texts = output.Texts();
        EXPECT_TRUE(output.Says([](const std::string& text) {
            return Lower(text).find("\\c.d' could not take its place") != std::string::npos;
        })) << ::testing::PrintToString(texts);
        const std::string bHoldsNew =
            FormatResString(IDS_JOB_NEW_BYTES_KEPT, b, endFolder + "\\b.d");
        const std::string othersUnchanged = LoadResString(IDS_JOB_OTHERS_UNCHANGED);
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(Lower(texts[texts.size() - 2]), Lower(bHoldsNew)) << ::testing::PrintToString(texts);
        EXPECT_EQ(texts.back(), othersUnchanged) << ::testing::PrintToString(texts);
        // "Unchanged" is said of the other files only.
        for (const std::string& text : texts) {
            if (text.find("unchanged") != std::string::npos) {
                EXPECT_EQ(text, othersUnchanged);
            }
        }
    }
    heldB.reset();

    // A later job first finishes that undo, the holds let go: b.d takes its older file back and c.d's
    // second name goes; then c.d takes the later bytes.
    std::size_t seen = output.Texts().size();
    {
        zCJobChange change;
        WriteInJob(c, "newer c");
        EXPECT_TRUE(change.Finish());
    }
    EXPECT_EQ(ReadFileText(c), "newer c");
    EXPECT_EQ(ReadFileText(b), "older b");
    const std::vector<std::string> settled = Since(output.Texts(), seen);
    EXPECT_EQ(CountLines(settled, FormatResString(IDS_JOB_LEFTOVER_REMOVED, endFolder + "\\c.d")), 1)
        << ::testing::PrintToString(settled);
    EXPECT_EQ(CountLines(settled, FormatResString(IDS_JOB_REFUSED_UNDONE, "'" + root + "'")), 1)
        << ::testing::PrintToString(settled);
    EXPECT_TRUE(NamesIn(records).empty()) << ::testing::PrintToString(NamesIn(records));
    EXPECT_EQ(NamesIn(root), (std::set<std::string>{"Ide", "Records", "a.d", "b.d", "c.d"}));

    // Nothing is left for the starts after it to do or say.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        seen = output.Texts().size();
        zCJobChange::RecoverInterrupted();
        EXPECT_TRUE(Since(output.Texts(), seen).empty()) << ::testing::PrintToString(output.Texts());
    }

    const std::string nothingWritten = LoadResString(IDS_JOB_NOTHING_WRITTEN);
    EXPECT_EQ(CountLines(output.Texts(), nothingWritten), 0) << ::testing::PrintToString(output.Texts());
}

// An earlier end refused by a held c.d, its undo not whole: b.d, held as soon as it held the new
// bytes, keeps them. While b.d stays held, later jobs over x.d end well and say nothing of b.d (the
// earlier job said it); one that writes b.d is refused on b.d, named with the reason. Once b.d is
// let go, the next job settles the earlier end before it writes, and says so once.
TEST_F(AppTest, LaterJobsEndWellWhileAnEarlierEndWaitsOnAHeldFile)
{
    const JobSettingsReset reset;
    const OlderFiles files = WriteOlderFiles(root);
    const std::string &records = files.records, &a = files.a, &b = files.b, &c = files.c;
    const std::string x = root + "\\x.d";
    WriteFileText(x, "older x");
    ProgramHandlers handlers;
    CapturedOutput output;

    std::unique_ptr<HeldFile> heldB;
    {
        HeldFile heldC(c, FILE_SHARE_READ, 0);
        ASSERT_TRUE(heldC.IsOpen());
        zCJobChange change;
        WriteInJob(a, "new a");
        WriteInJob(b, "new b");
        WriteInJob(c, "new c");
        zCJobChange::SetEndStepPathHook([&](const std::string& path) {
            if (!heldB && Lower(path) == Lower(b) && ReadFileText(b) == "new b")
                heldB = std::make_unique<HeldFile>(b, FILE_SHARE_READ, 0);
            return true;
        });
        EXPECT_FALSE(change.Finish());
        zCJobChange::SetEndStepPathHook(nullptr);
    }
    ASSERT_TRUE(heldB && heldB->IsOpen()) << "no step of the end was for b.d holding the new bytes";
    ASSERT_EQ(ReadFileText(b), "new b");
    const auto namesB = [&b](const std::string& text) { return Lower(text).find(Lower(b)) != std::string::npos; };
    ASSERT_TRUE(output.Says(namesB)) << ::testing::PrintToString(output.Texts());

    for (int job = 0; job < 2; ++job) {
        SCOPED_TRACE("later job " + std::to_string(job));
        const std::size_t seen = output.Texts().size();
        const std::string later = "later x " + std::to_string(job);
        {
            zCJobChange change;
            WriteInJob(x, later.c_str());
            EXPECT_TRUE(change.Finish());
        }
        EXPECT_EQ(ReadFileText(x), later);
        EXPECT_EQ(ReadFileText(b), "new b");
        const std::vector<std::string> said = Since(output.Texts(), seen);
        // c.d's second name, let go, may be said removed; nothing of b.d, no error.
        for (const std::string& text : said) {
            EXPECT_FALSE(namesB(text)) << text;
            EXPECT_EQ(text.find(LoadResString(IDS_ERROR_PREFIX)), std::string::npos) << text;
        }
        if (job == 1)
            EXPECT_TRUE(said.empty()) << ::testing::PrintToString(said);
    }

    // The held file itself: refused as any end over a held target, naming it and why.
    std::size_t seen = output.Texts().size();
    {
        zCJobChange change;
        WriteInJob(b, "later b");
        EXPECT_FALSE(change.Finish());
    }
    EXPECT_EQ(ReadFileText(b), "new b");
    const std::string notInPlace = Lower(FormatResString(IDS_JOB_NOT_IN_PLACE, b, std::string()));
    EXPECT_TRUE(output.Says([&notInPlace](const std::string& text) {
        return Lower(text).find(notInPlace) != std::string::npos && Lower(text).size() > notInPlace.size();
    })) << ::testing::PrintToString(Since(output.Texts(), seen));

    // Let go: the next job settles the earlier end first, and says so once.
    heldB.reset();
    for (int job = 0; job < 2; ++job) {
        SCOPED_TRACE("job after the hold " + std::to_string(job));
        seen = output.Texts().size();
        {
            zCJobChange change;
            WriteInJob(x, "last x");
            EXPECT_TRUE(change.Finish());
        }
        // The job refused on b.d left its own second name of b.d, which the hold kept: settled too.
        const std::vector<std::string> said = Since(output.Texts(), seen);
        if (job == 0)
            EXPECT_GE(CountLines(said, FormatResString(IDS_JOB_REFUSED_UNDONE, "'" + root + "'")), 1)
                << ::testing::PrintToString(said);
        else
            EXPECT_TRUE(said.empty()) << ::testing::PrintToString(said);
        for (const std::string& text : said)
            EXPECT_EQ(text.find(LoadResString(IDS_ERROR_PREFIX)), std::string::npos) << text;
    }
    EXPECT_EQ(ReadFileText(a), "older a");
    EXPECT_EQ(ReadFileText(b), "older b");
    EXPECT_EQ(ReadFileText(c), "older c");
    EXPECT_EQ(ReadFileText(x), "last x");
    EXPECT_TRUE(NamesIn(records).empty()) << ::testing::PrintToString(NamesIn(records));
    EXPECT_EQ(NamesIn(root), (std::set<std::string>{"Ide", "Records", "a.d", "b.d", "c.d", "x.d"}));
}

// An end refused by a held a.d leaves a.d's second name in its end folder while the hold lasts.
// Later jobs while a.d is still held cannot remove that name either, and keep it, with its folder,
// for later; once the hold is let go, the next start removes both, so that nothing of the earlier
// job is left beside a.d, and the starts after it find nothing.
TEST_F(AppTest, AnEndFolderKeptByAHeldSecondNameGoesWithIt)
{
    const JobSettingsReset reset;
    const OlderFiles files = WriteOlderFiles(root);
    const std::string &records = files.records, &a = files.a, &b = files.b;
    const std::string other = root + "\\Other", x = other + "\\x.d";
    ASSERT_TRUE(::CreateDirectoryA(other.c_str(), nullptr));
    ProgramHandlers handlers;
    CapturedOutput output;
    {
        HeldFile heldA(a, 0, 0);
        ASSERT_TRUE(heldA.IsOpen());
        {
            zCJobChange change;
            WriteInJob(a, "new a");
            WriteInJob(b, "new b");
            EXPECT_FALSE(change.Finish());
        }
        // Two, as a compile and a decompile after it. The refused end said that a.d's second name
        // stays and the next start removes it; the later jobs, which cannot remove it either, change
        // nothing and say nothing of it, nor count it as their own.
        const std::size_t saidByTheEnd = output.Texts().size();
        for (int job = 0; job < 2; ++job) {
            zCJobChange change;
            WriteInJob(x, "later x");
            EXPECT_TRUE(change.Finish());
        }
        const std::vector<std::string> texts = output.Texts();
        EXPECT_EQ(texts.size(), saidByTheEnd) << ::testing::PrintToString(texts);
        EXPECT_EQ(ReadFileText(x), "later x");
        EXPECT_FALSE(NamesIn(records).empty());
    }
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        zCJobChange::RecoverInterrupted();
        EXPECT_EQ(ReadFileText(a), "older a");
        EXPECT_EQ(ReadFileText(b), "older b");
        EXPECT_EQ(NamesIn(root), (std::set<std::string>{"Ide", "Other", "Records", "a.d", "b.d", "c.d"}));
        EXPECT_TRUE(NamesIn(records).empty()) << ::testing::PrintToString(NamesIn(records));
    }
}
