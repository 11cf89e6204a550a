// A job's end: all of its files take their places or none does, what it writes is on the disk
// before the step that relies on it, and what it cannot keep a record of is said.
#include <gtest/gtest.h>

#include "JobEndFixture.h"

namespace {

class JobEndTest : public JobEndFixture {};

} // namespace

// A step of the end refused, at every step there is up to the committed mark, or a place taken
// meanwhile: every older file byte for byte as it was, nothing beside, no removal, no deferred
// action; the output names the file and why, and its last line says nothing took its place.
TEST_F(JobEndTest, ARefusedStepAtTheEndLeavesEveryOlderFile)
{
    MakeProject();
    const Tree before = box.Tree();
    for (int refusedAt = -1;; ++refusedAt) {
        SCOPED_TRACE(refusedAt < 0 ? std::string("a folder in a new file's place")
                                   : "step " + std::to_string(refusedAt) + " refused");
        host.Clear();
        actionsRun = 0;
        const int errors = g_errorReporter.GetErrorCount();
        bool finished = false;
        {
            zCJobChange change;
            RunJob();
            if (refusedAt < 0)
                box.Write("New/c.d/inside", "taken");
            else
                OnStep(refusedAt, &Refuse);
            finished = change.Finish();
            host.ReportBuildSummary(0);
            change.Drop();
        }
        zCJobChange::SetEndStepHook(nullptr);
        if (refusedAt < 0) {
            std::filesystem::remove_all(box.Path("New"));
            EXPECT_FALSE(finished);
        }
        // Refused after the committed mark, a step only leaves an older file behind.
        if (finished) {
            EXPECT_GE(refusedAt, 6);
            break;
        }
        EXPECT_TRUE(box.Tree() == before) << FileSandbox::Differences(before, box.Tree());
#ifndef _WIN32
        EXPECT_EQ(std::filesystem::hard_link_count(box.Path("linked.dat")), 2u);
#endif
        EXPECT_EQ(actionsRun, 0);
        EXPECT_EQ(g_errorReporter.GetErrorCount(), errors + 1);
        const std::vector<std::string> texts = Texts();
        ASSERT_GE(texts.size(), 3u);
        // A refused rename says the file could not take its place, and why.
        const std::string& refusal = texts[texts.size() - 3];
        if (refusedAt < 0) {
            EXPECT_NE(refusal.find("changed while the job ran"), std::string::npos) << refusal;
        } else {
            EXPECT_TRUE(refusal.find("zDISK: ") != std::string::npos ||
                        refusal.find("could not take its place: Permission denied") != std::string::npos)
                << refusal;
        }
        EXPECT_EQ(texts[texts.size() - 2], "1 error(s), 0 warning(s)");
        EXPECT_NE(texts.back().find("none of its files took their places"), std::string::npos) << texts.back();
        EXPECT_TRUE(records.Names("").empty());
    }
    EXPECT_EQ(actionsRun, 1);
}

// The end acts only on the older files the job saw: a target another program changed, removed
// or replaced by a folder while the job ran (while the job was still writing it, too), a file it
// removed that changed meanwhile (before the job wrote the name again too), or a name the job
// found free and another program took, refuses the end before anything moves. Every file stays as
// the other program left it, and the error names the file.
TEST_F(JobEndTest, AFileChangedWhileTheJobRanRefusesTheEnd)
{
    struct Case {
        const char* what;
        const char* file;
        std::function<void(const FileSandbox&)> meanwhile;
        bool thenWrittenAgain = false;  // the job writes the removed file's name after the change
        bool whileWriting = false;      // the change comes between the job's create of a.d and its close
    };
    const std::vector<Case> cases = {
        {"a target rewritten", "a.d", [](const FileSandbox& b) { b.Write("a.d", "other, longer a"); }},
        {"a target rewritten while the job writes it", "a.d",
         [](const FileSandbox& b) { b.Write("a.d", "other, longer a"); }, false, true},
#ifndef _WIN32
        // Of the same size: told by its time at full resolution, or by its id.
        {"a target rewritten, same size", "a.d", [](const FileSandbox& b) { b.Write("a.d", "other a"); }},
#endif
        {"a target removed", "a.d", [](const FileSandbox& b) { std::filesystem::remove(b.Path("a.d")); }},
        {"a target replaced by a folder", "a.d",
         [](const FileSandbox& b) {
             std::filesystem::remove(b.Path("a.d"));
             b.MakeDir("a.d");
         }},
#ifndef _WIN32
        {"a target replaced by another file", "a.d",
         [](const FileSandbox& b) {
             b.Write("a.d.other", "older a");
             std::filesystem::rename(b.Path("a.d.other"), b.Path("a.d"));
         }},
#endif
        {"a removed file rewritten", "gone.d", [](const FileSandbox& b) { b.Write("gone.d", "kept by another"); }},
        {"a removed file rewritten before the job writes it again", "gone.d",
         [](const FileSandbox& b) { b.Write("gone.d", "kept by another"); }, true},
        {"a new file's name taken", "n.d", [](const FileSandbox& b) { b.Write("n.d", "another's"); }},
    };
    // A name taken is found as the new file goes in; everything else before the end's first step.
    const auto foundBeforeTheEnd = [](const Case& test) { return std::string(test.file) != "n.d"; };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EmptyProject("older a", "older b");
        box.Write("gone.d", "gone");
        host.Clear();
        const int errors = g_errorReporter.GetErrorCount();
        bool finished = true;
        Tree expected;
        {
            zCJobChange change;
            const auto meanwhile = [&] {
                const zCJobChange::Bypass bypass;
                test.meanwhile(box);
                // What the other program left, without the job's scratch files.
                for (const auto& entry : box.Tree()) {
                    if (entry.first.find(".~") == std::string::npos)
                        expected.insert(entry);
                }
            };
            WriteFile("\\b.d", "new b");
            if (test.whileWriting) {
                zFILE_VDFS a("\\a.d");
                ASSERT_EQ(a.Create(), 0);
                a.Write(zSTRING("new a"));
                meanwhile();
                ASSERT_EQ(a.Close(), 0);
            } else {
                WriteFile("\\a.d", "new a");
            }
            WriteFile("\\n.d", "new n");
            ASSERT_TRUE(HostRemoveFile(Host("gone.d")));
            if (!test.whileWriting)
                meanwhile();
            if (test.thenWrittenAgain)
                WriteFile("\\gone.d", "new gone");
            steps = 0;
            zCJobChange::SetEndStepHook([this] {
                ++steps;
                return true;
            });
            finished = change.Finish();
            zCJobChange::SetEndStepHook(nullptr);
        }
        EXPECT_FALSE(finished);
        if (foundBeforeTheEnd(test))
            EXPECT_EQ(steps, 0) << "nothing moves";
        EXPECT_TRUE(box.Tree() == expected) << FileSandbox::Differences(expected, box.Tree());
        EXPECT_EQ(g_errorReporter.GetErrorCount(), errors + 1);
        EXPECT_TRUE(HasLine("'" + box.Native(test.file) + "' changed while the job ran"))
            << ::testing::PrintToString(Texts());
        EXPECT_TRUE(records.Names("").empty());
    }
}

// The undo sees every file that went in, by its scratch file no longer waiting: a target another
// program took away just before its turn had no older file to set aside, and its new file still
// goes back out when a later file is refused.
TEST_F(JobEndTest, TheUndoTakesBackANewFileWhoseTargetWasTakenAway)
{
    box.Write("a.d", "older a");
    box.Write("b.d", "older b");
    bool finished = true;
    {
        zCJobChange change;
        WriteFile("\\a.d", "new a");
        WriteFile("\\b.d", "new b");
        // The end's folder, the record, a.d set aside, b.d set aside, a.d put in, b.d put in.
        steps = 0;
        zCJobChange::SetEndStepHook([this] {
            const int step = steps++;
            if (step == 2)
                std::filesystem::remove(box.Path("a.d"));
            if (step == 5) {
                errno = EACCES;
                return false;
            }
            return true;
        });
        finished = change.Finish();
    }
    EXPECT_FALSE(finished);
    const Tree expected = {{"b.d", "older b"}};
    EXPECT_TRUE(box.Tree() == expected) << FileSandbox::Differences(expected, box.Tree());
}

#ifndef _WIN32
// A job that fails while a file it wrote beside its target cannot be removed (its folder made
// read-only meanwhile, or the file held): its closing lines name what stays, its record keeps it,
// and the next start removes it, so that nothing of the job is left unnamed. Also a file the job
// was still writing when it failed (a model's binary script, written along the whole job), which
// the file layer drops as the failure unwinds, before the job's end; and one an end refused at its
// rename leaves as its undo ends. A job that could keep no record promises no start that removes
// it: none will.
TEST_F(JobEndTest, AFileWrittenBesideATargetThatAFailedJobCannotRemoveIsNamedAndTheNextStartRemovesItWithARecord)
{
    const struct {
        const char* what;
        bool stillWriting;
        bool recorded;
        bool refused = false;  // the job's end refused at the file's rename, not the job failed
    } cases[] = {{"a file written whole", false, true},
                 {"a file still being written as the job failed", true, true},
                 {"a file written whole, no record kept", false, false},
                 {"a file whose rename the end was refused", false, true, true}};
    records.Write("file", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : std::filesystem::directory_iterator(box.Root()))
            std::filesystem::remove_all(entry.path());
        box.Write("a.d", "older a");
        zCJobChange::SetRecordFolder(c.recorded ? records.Root() : records.Native("file/records"));
        const Tree before = box.Tree();
        host.Clear();
        {
            std::optional<Pinned> pin;  // outlives the job: it is let go only after the job's close
            zCJobChange change;
            const auto pinScratchOf = [&](const std::string& name) {
                for (const std::string& found : box.Names("")) {
                    if (found.rfind(name + ".~", 0) == 0)
                        pin.emplace(box.Path(found));
                }
            };
            if (c.stillWriting) {
                try {
                    zFILE_VDFS file("\\a.d");
                    ASSERT_EQ(file.Create(), 0);
                    file.Write(zSTRING("new a"));
                    pinScratchOf("a.d");
                    throw std::runtime_error("the job failed");
                } catch (const std::runtime_error&) {
                }
            } else {
                WriteFile("\\a.d", "new a");
                pinScratchOf("a.d");
            }
            WriteFile("\\b.d", "new b");
            ASSERT_TRUE(pin && pin->Held());
            if (c.refused) {
                zCJobChange::SetEndStepPathHook([this](const std::string& path) {
                    errno = EACCES;
                    return path != box.Native("a.d");
                });
                EXPECT_FALSE(change.Finish());
                zCJobChange::SetEndStepPathHook(nullptr);
            } else {
                g_errorReporter.Report(zERR_ERROR, "the job failed");
            }
        }
        EXPECT_TRUE(HasLine("1 file(s) the job wrote beside its targets, such as '"))
            << ::testing::PrintToString(Texts());
        EXPECT_EQ(HasLine("could not be removed: they stay, and the next start removes them."), c.recorded)
            << ::testing::PrintToString(Texts());
        EXPECT_EQ(HasLine("could not be removed: they stay, and as the job could keep no record, no later start is "
                          "sure to remove them."),
                  !c.recorded);
        EXPECT_EQ(box.Names("").size(), before.size() + 1) << ::testing::PrintToString(box.Names(""));
        const Tree left = box.Tree();
        host.Clear();
        zCJobChange::RecoverInterrupted();
        if (!c.recorded) {
            EXPECT_TRUE(box.Tree() == left) << FileSandbox::Differences(left, box.Tree());
            EXPECT_EQ(records.Names(""), (Names{"file"}));
            continue;
        }
        EXPECT_TRUE(box.Tree() == before) << FileSandbox::Differences(before, box.Tree());
        EXPECT_TRUE(HasLine("has been removed")) << ::testing::PrintToString(Texts());
        EXPECT_EQ(records.Names(""), (Names{"file"}));
        host.Clear();
        zCJobChange::RecoverInterrupted();
        EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
    }
    zCJobChange::SetRecordFolder(records.Root());
}

#endif

// A record folder that takes no record (gone, or read-only where the program is installed)
// does not stop the job: its end is made, and a warning says what a kill could have left.
// A batch: each file's run is its own result. One that fails has what it wrote, made, removed and
// left to the end dropped, and is named after the end; the others' files take their places as one
// end. Whatever ties the failure to the rest of the job (an error outside the batch's files, a
// file written again by the one that failed) keeps the whole job out, as does a batch where all fail.
TEST_F(JobEndTest, ABatchFileThatFailsKeepsOnlyItsOwnFilesOut)
{
    MakeProject();
    const Tree before = box.Tree();
    int actionsA = 0;
    int actionsB = 0;
    const auto fail = [] { g_errorReporter.Report(zERR_ERROR, "it failed"); };
    const auto fileA = [&] {
        WriteFile("\\a.d", "new a");
        zCJobChange::AtCommit([&actionsA] { ++actionsA; });
    };
    const auto fileB = [&](bool overA) {
        WriteFile("\\b.d", "new b");
        ASSERT_TRUE(HostMakeDir(Host("New")));
        WriteFile("\\New\\c.d", "new c");
        ASSERT_TRUE(HostRemoveFile(Host("gone.d")));
        if (overA)
            WriteFile("\\a.d", "a of b");
        zCJobChange::AtCommit([&actionsB] { ++actionsB; });
    };
    const struct {
        const char* what;
        std::function<void()> job;
        bool aPlaced;  // else nothing takes a place
    } cases[] = {
        {"B fails", [&] {
             { const zCJobChange::BatchFile a("A.MDL"); fileA(); }
             { const zCJobChange::BatchFile b("B.MDL"); fileB(false); fail(); }
         }, true},
        {"B fails after writing over what A wrote", [&] {
             { const zCJobChange::BatchFile a("A.MDL"); fileA(); }
             { const zCJobChange::BatchFile b("B.MDL"); fileB(true); fail(); }
         }, false},
        {"an error after the batch", [&] {
             { const zCJobChange::BatchFile a("A.MDL"); fileA(); }
             { const zCJobChange::BatchFile b("B.MDL"); fileB(false); fail(); }
             fail();
         }, false},
        {"both fail", [&] {
             { const zCJobChange::BatchFile a("A.MDL"); fileA(); fail(); }
             { const zCJobChange::BatchFile b("B.MDL"); fileB(false); fail(); }
         }, false},
        {"B fails outside a batch", [&] {
             fileA();
             fileB(false);
             fail();
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restore(before);
        host.Clear();
        actionsA = actionsB = 0;
        {
            zCJobChange change;
            c.job();
            EXPECT_EQ(change.EndsWell(), c.aPlaced);
            EXPECT_EQ(change.Finish(), c.aPlaced);
        }
        Tree expected = before;
        if (c.aPlaced)
            expected["a.d"] = "new a";
        EXPECT_TRUE(box.Tree() == expected) << FileSandbox::Differences(expected, box.Tree());
        EXPECT_TRUE(Records().empty());
        EXPECT_EQ(actionsA, c.aPlaced ? 1 : 0);
        EXPECT_EQ(actionsB, 0);
        const std::vector<std::string> texts = Texts();
        ASSERT_FALSE(texts.empty());
        if (c.aPlaced) {
            ASSERT_GE(texts.size(), 2u);
            EXPECT_EQ(texts[texts.size() - 2], FormatResString(IDS_JOB_BATCH_FILE_OUT, zSTRING("B.MDL")));
            EXPECT_EQ(texts.back(), LoadResString(IDS_JOB_BATCH_OTHERS_PLACED));
        } else {
            EXPECT_EQ(texts.back(), LoadResString(IDS_JOB_NOTHING_WRITTEN)) << ::testing::PrintToString(texts);
            EXPECT_FALSE(HasLine("B.MDL")) << ::testing::PrintToString(texts);
        }
    }
}

#ifndef _WIN32
// Killed at any step of the end of a batch whose second file failed, or while it ran: the next
// start leaves the good file's target all new or all old, and what the failed file wrote, made and
// removed as it was before, with no record and nothing beside.
TEST_F(JobEndTest, AKillCutsTheEndOfABatchWithAFailedFileNowhere)
{
    MakeProject();
    const Tree before = box.Tree();
    Tree after = before;
    after["a.d"] = "new a";
    after["Out/"];
    after["Out/d.d"] = "new d";
    const auto job = [this] {
        {
            const zCJobChange::BatchFile a("A.MDL");
            WriteFile("\\a.d", "new a");
            ASSERT_TRUE(HostMakeDir(Host("Out")));
        }
        {
            const zCJobChange::BatchFile b("B.MDL");
            WriteFile("\\b.d", "new b");
            ASSERT_TRUE(HostMakeDir(Host("New")));
            WriteFile("\\New\\c.d", "new c");
            ASSERT_TRUE(HostRemoveFile(Host("gone.d")));
            g_errorReporter.Report(zERR_ERROR, "it failed");
        }
        const zCJobChange::BatchFile d("D.MDL");
        WriteFile("\\Out\\d.d", "new d");
    };
    for (int killedAt = -1;; ++killedAt) {
        SCOPED_TRACE(killedAt < 0 ? std::string("killed while writing") : "killed at step " + std::to_string(killedAt));
        host.Clear();
        const int ended = KilledAtStep(killedAt, job);
        ASSERT_NE(ended, -1);
        if (ended == 0) {
            EXPECT_TRUE(box.Tree() == after) << FileSandbox::Differences(after, box.Tree());
            EXPECT_TRUE(Records().empty());
            break;
        }
        ASSERT_EQ(ended, 3);
        EXPECT_GE(zCJobChange::RecoverInterrupted(), 1);
        const Tree left = box.Tree();
        Tree old = before;
        // A folder the job made stays while a start cannot tell it from one made by hand.
        if (left.count("Out/") && !left.count("Out/d.d"))
            old["Out/"];
        EXPECT_TRUE(left == after || left == old) << "against the older files:" << FileSandbox::Differences(old, left)
                                                  << "against the new files:" << FileSandbox::Differences(after, left);
        EXPECT_TRUE(Records().empty()) << ::testing::PrintToString(records.Names(""));
        Restore(before);
    }
}

#endif

TEST_F(JobEndTest, AFolderThatTakesNoRecordWarnsAndTheEndIsMade)
{
    MakeProject();
    Tree ended = Ended(box.Tree());
#ifdef _WIN32
    // The project's copy there is no second name of the game's file.
    ended["game/linked.dat"] = "older linked";
#endif
    zCJobChange::SetRecordFolder(records.Native("missing"));
    bool finished = false;
    {
        zCJobChange change;
        RunJob();
        finished = change.Finish();
    }
    EXPECT_TRUE(finished);
    EXPECT_TRUE(box.Tree() == ended) << FileSandbox::Differences(ended, box.Tree());
    EXPECT_EQ(actionsRun, 1);
    EXPECT_EQ(host.GetErrorCount(), 0);
    EXPECT_EQ(host.GetWarningCount(), 1);
    EXPECT_TRUE(HasLine("No record of the job's end could be kept there")) << ::testing::PrintToString(Texts());
}

// An end of many files in one folder: their older files spread over several folders of the
// end's own, and the renames made several at once. Ended well every file is new and nothing
// stays beside; refused half way through the renames every file is old again.
TEST_F(JobEndTest, AnEndOfManyFilesInOneFolderIsWholeOrUndone)
{
    const int count = 150;
    for (int i = 0; i < count + 5; ++i)
        box.Write("f" + std::to_string(i) + ".d", "older " + std::to_string(i));
    const Tree before = box.Tree();
    Tree ended;
    for (int i = 0; i < count; ++i)
        ended["f" + std::to_string(i) + ".d"] = "new " + std::to_string(i);
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "ended");
        host.Clear();
        std::atomic<int> stepsSeen{0};
        bool finished = false;
        {
            zCJobChange change;
            for (int i = 0; i < count; ++i)
                WriteFile("\\f" + std::to_string(i) + ".d", "new " + std::to_string(i));
            for (int i = count; i < count + 5; ++i)
                ASSERT_TRUE(HostRemoveFile(Host("f" + std::to_string(i) + ".d")));
            // Past the end's folders, the removals and the second names, amid the renames.
            zCJobChange::SetEndStepHook([&stepsSeen, refused, count] {
                return !refused || stepsSeen++ != 2 * count;
            });
            finished = change.Finish();
        }
        zCJobChange::SetEndStepHook(nullptr);
        EXPECT_EQ(finished, !refused);
        const Tree& expected = refused ? before : ended;
        EXPECT_TRUE(box.Tree() == expected) << FileSandbox::Differences(expected, box.Tree());
        EXPECT_EQ(host.GetErrorCount(), refused ? 1 : 0);
        EXPECT_TRUE(records.Names("").empty());
    }
}

// Every new file's bytes are flushed before it takes its place, and so before the committed mark
// vouches for them: a rename carries none of them to the disk on most file systems.
TEST_F(JobEndTest, EveryNewFileIsFlushedBeforeItTakesItsPlace)
{
    MakeProject();
    flushed.clear();
    const zTHostFlushObserver saved = HostSetFlushObserver(&NoteFlushed);
    bool finished = false;
    std::optional<Names> flushedAtFirstRename;
    {
        zCJobChange change;
        RunJob();
        // The first step at which "a.d" no longer waits under its scratch name follows its
        // rename: every new file was on the disk by then.
        zCJobChange::SetEndStepHook([&] {
            if (!flushedAtFirstRename && box.Beside("a.d").empty())
                flushedAtFirstRename = Flushed();
            return true;
        });
        finished = change.Finish();
    }
    HostSetFlushObserver(saved);
    EXPECT_TRUE(finished);
#ifndef _WIN32
    // The file with a second name takes its new bytes by a copy that flushes them itself.
    const Names moved{"New/c.d", "a.d", "b.d"};
#else
    const Names moved{"New/c.d", "a.d", "b.d", "linked.dat"};
#endif
    // Flushed under their scratch names, "<name>.~<8 hex digits>.tmp", before any rename.
    const auto targets = [this](const Names& paths) {
        Names names;
        for (const std::string& name : Relative(paths)) {
            const std::size_t slash = name.find_last_of('/');
            std::string stem;
            EXPECT_TRUE(HostNameBesideOf(name.substr(slash + 1), ".tmp", stem)) << name;
            names.insert(name.substr(0, slash + 1) + stem);
        }
        return names;
    };
    // The file of places is on the disk before the end begins too: where both record files are
    // lost, it alone tells where the end's own names lie.
    const auto apart = [this](Names paths) {
        int places = 0;
        for (auto path = paths.begin(); path != paths.end();) {
            std::string recordName;
            if (zCJobRecord::IsPlacesName(std::filesystem::path(*path).filename().string(), recordName) &&
                std::filesystem::path(*path).parent_path().string() == records.Root()) {
                ++places;
                path = paths.erase(path);
            } else {
                ++path;
            }
        }
        return std::make_pair(paths, places);
    };
    const auto all = apart(Flushed());
    EXPECT_EQ(targets(all.first), moved);
    ASSERT_TRUE(flushedAtFirstRename.has_value());
    const auto atFirstRename = apart(*flushedAtFirstRename);
    EXPECT_EQ(targets(atFirstRename.first), moved);
    EXPECT_GE(atFirstRename.second, 1);
}

#ifndef _WIN32
// Every name the end relies on is on the disk before the step that relies on it: a file system
// without a journal of its entries keeps them after a power cut in no order of their making. The
// program's list in its folder and the record in its own before anything moves; each end folder
// (with the folder it lies in) holding every older file before the first rename; each target's
// folder with its renames and removal before the committed mark.
TEST_F(JobEndTest, EveryFolderIsOnTheDiskBeforeTheStepThatReliesOnIt)
{
    FileSandbox known;
    zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
    box.Write("a.d", "older a");
    box.Write("b.d", "older b");
    box.Write("Sub/x.d", "older x");
    box.Write("Sub/gone.d", "gone");
    const Names targets{"a.d", "b.d", "Sub/x.d"};
    // What the disk shows when a folder is flushed.
    struct Seen {
        std::string folder;
        int aside = 0;    // older files in the end folders
        int renamed = 0;  // targets holding their new bytes
        bool gone = false;
        bool recordHasEnd = false;
        bool committed = false;
        bool listInPlace = false;
    };
    std::vector<Seen> seen;
    static std::function<void(const std::string&)> onFlushed;
    onFlushed = [&](const std::string& folder) {
        Seen now;
        now.folder = std::filesystem::weakly_canonical(folder).string();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(box.Root())) {
            if (entry.is_regular_file() &&
                zCJobChange::IsEndFolderName(entry.path().parent_path().filename().string()))
                ++now.aside;
        }
        for (const std::string& target : targets)
            now.renamed += box.Read(target).rfind("new", 0) == 0 ? 1 : 0;
        now.gone = !std::filesystem::exists(box.Path("Sub/gone.d"));
        const std::string bytes = RecordBytes();
        zTJobRecordContents contents;
        if (zCJobRecord::Parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), contents)) {
            now.recordHasEnd = contents.hasEnd;
            now.committed = contents.committed;
        }
        now.listInPlace = std::filesystem::exists(known.Path("places.lst")) && known.Names("").size() == 1;
        seen.push_back(now);
    };
    const zTHostFlushObserver saved = HostSetFolderFlushObserver([](const std::string& folder) { onFlushed(folder); });
    bool finished = false;
    {
        zCJobChange change;
        WriteFile("\\a.d", "new a");
        WriteFile("\\b.d", "new b");
        WriteFile("\\Sub\\x.d", "new x");
        ASSERT_TRUE(HostRemoveFile(Host("Sub/gone.d")));
        finished = change.Finish();
    }
    HostSetFolderFlushObserver(saved);
    onFlushed = nullptr;
    ASSERT_TRUE(finished);
    // The end folders are gone by now: told apart by their spellings, as they were when flushed.
    const auto same = [](const std::string& flushed, const std::filesystem::path& folder) {
        return flushed == std::filesystem::weakly_canonical(folder).string();
    };
    const auto flushedWhen = [&](const std::filesystem::path& folder, const std::function<bool(const Seen&)>& rule) {
        return std::any_of(seen.begin(), seen.end(),
                           [&](const Seen& now) { return same(now.folder, folder) && rule(now); });
    };
    const auto beforeAnythingMoves = [](const Seen& now) { return now.aside == 0 && now.renamed == 0; };
    EXPECT_TRUE(flushedWhen(known.Root(), [&](const Seen& now) { return now.listInPlace && beforeAnythingMoves(now); }));
    EXPECT_TRUE(flushedWhen(records.Root(), [&](const Seen& now) { return now.recordHasEnd && beforeAnythingMoves(now); }));
    for (const std::string& place : {std::string(), std::string("Sub")}) {
        SCOPED_TRACE("in '" + place + "'");
        const std::filesystem::path folder = place.empty() ? box.Path(".") : box.Path(place);
        // Each end folder holding every older file, the renames not begun.
        const auto endFolderFlushed = [&](const Seen& now) {
            const std::filesystem::path flushed(now.folder);
            return now.aside == 4 && now.renamed == 0 && now.gone && same(flushed.parent_path().string(), folder) &&
                   zCJobChange::IsEndFolderName(flushed.filename().string());
        };
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), endFolderFlushed));
        EXPECT_TRUE(flushedWhen(folder, [](const Seen& now) { return now.aside == 4 && now.renamed == 0; }));
        EXPECT_TRUE(flushedWhen(folder, [](const Seen& now) { return now.renamed == 3 && now.gone && !now.committed; }));
    }
}

// A record folder on a full disk: the record is made but one of its writes fails (a scratch
// file's note during the job, or, from any step of the end on, the end's folders, the end
// itself or the committed mark). The end is made without a record, as where none can be made:
// one warning names the folder, and the record that could not be written is gone.
TEST_F(JobEndTest, ARecordThatCannotBeWrittenWarnsAndTheEndIsMade)
{
    MakeProject();
    const Tree before = box.Tree();
    const Tree ended = Ended(before);
    // The step the committed mark follows, in an end with room.
    int markStep = -1;
    {
        zCJobChange change;
        RunJob();
        steps = 0;
        zCJobChange::SetEndStepHook([&] {
            if (markStep < 0 && RecordCommitted())
                markStep = steps - 1;
            ++steps;
            return true;
        });
        ASSERT_TRUE(change.Finish());
    }
    zCJobChange::SetEndStepHook(nullptr);
    ASSERT_GT(markStep, 5);
    Restore(before);
    for (int fullAt = -1; fullAt <= markStep; ++fullAt) {
        SCOPED_TRACE(fullAt < 0 ? std::string("full during the job") : "full from step " + std::to_string(fullAt));
        host.Clear();
        actionsRun = 0;
        bool finished = false;
        {
            std::optional<DiskRoom> room;
            // The project's files are all shorter than this; the record's notes are not.
            if (fullAt < 0)
                room.emplace(40);
            zCJobChange change;
            RunJob();
            OnStep(fullAt, [&room, this] {
                room.emplace(RecordSize());
                return true;
            });
            finished = change.Finish();
            room.reset();
        }
        zCJobChange::SetEndStepHook(nullptr);
        EXPECT_TRUE(finished);
        EXPECT_TRUE(box.Tree() == ended) << FileSandbox::Differences(ended, box.Tree());
        EXPECT_EQ(std::filesystem::hard_link_count(box.Path("linked.dat")), 2u);
        EXPECT_EQ(actionsRun, 1);
        EXPECT_EQ(host.GetErrorCount(), 0);
        EXPECT_EQ(host.GetWarningCount(), 1);
        EXPECT_TRUE(HasLine("\"" + records.Root() + "\". No record of the job's end could be kept there"))
            << ::testing::PrintToString(Texts());
        EXPECT_TRUE(records.Names("").empty());
        Restore(before);
    }
}

#endif

#ifdef _WIN32
// A record folder on a full disk (Wine's runtime gives a write the disk cut short the thread's
// stale reason): full from the job's start, where no record can be made, or from its end, where
// the record's next write fails. The end is made without a record, and the one warning names
// the folder and the full disk.
TEST_F(JobEndTest, ARecordOnAFullDiskSaysTheDiskIsFull)
{
    for (const bool fromTheEnd : {false, true}) {
        SCOPED_TRACE(fromTheEnd ? "full from the end" : "full from the start");
        EmptyProject("older a", "older b");
        host.Clear();
        bool finished = false;
        {
            std::optional<DescriptorRoom> room;
            if (!fromTheEnd)
                room.emplace(0);
            zCJobChange change;
            WriteFile("\\a.d", "new a");
            WriteFile("\\b.d", "new b");
            if (fromTheEnd) {
                ASSERT_GT(RecordSize(), 0u);
                room.emplace(0);
            }
            finished = change.Finish();
        }
        EXPECT_TRUE(finished);
        const Tree ended = {{"a.d", "new a"}, {"b.d", "new b"}};
        EXPECT_TRUE(box.Tree() == ended) << FileSandbox::Differences(ended, box.Tree());
        EXPECT_EQ(host.GetErrorCount(), 0);
        EXPECT_EQ(host.GetWarningCount(), 1);
        EXPECT_TRUE(HasLine("No space left on device. Maybe your disk is full. (ENOSPC) in "))
            << ::testing::PrintToString(Texts());
        EXPECT_TRUE(HasLine("\"" + records.Root() + "\". No record of the job's end could be kept there"))
            << ::testing::PrintToString(Texts());
        EXPECT_TRUE(records.Names("").empty());
    }
}

#endif

#ifndef _WIN32
// Written into in place, a file with another name keeps its older bytes under both names when
// the new ones do not fit, inside a job as outside; and should even the way back fail, it says
// so, and the older bytes and the whole new file both stay, under names no clean-up takes.
TEST_F(JobEndTest, AFileWithAnotherNameKeepsItsOlderBytesWhenTheCopyFails)
{
    const std::string older(3000, 'o');
    box.Write("game/OUT.DAT", older);
    std::filesystem::create_hard_link(box.Path("game/OUT.DAT"), box.Path("OUT.DAT"));
    const Tree before = box.Tree();
    {
        zCJobChange change;
        WriteFile("\\OUT.DAT", std::string(5000, 'n'));
        std::optional<DiskRoom> room;
        room.emplace(4000);
        EXPECT_FALSE(change.Finish());
        room.reset();
        host.ReportBuildSummary(0);
    }
    EXPECT_TRUE(box.Tree() == before) << FileSandbox::Differences(before, box.Tree());
    EXPECT_EQ(std::filesystem::hard_link_count(box.Path("OUT.DAT")), 2u);
    EXPECT_TRUE(HasLine("\"" + box.Native("OUT.DAT") + "\"")) << ::testing::PrintToString(Texts());
    EXPECT_NE(Texts().back().find("none of its files took their places"), std::string::npos);

    // Then the copy into it cut short by the limit (shorter new bytes), or the end refused once it
    // was made, and the way back failing too. The target is damaged only where its bytes are neither
    // the older nor the new ones, whatever call failed; only then does the whole new file stay beside
    // it, named in the record kept for another try, which takes it away with the older bytes back.
    // The end's steps: 0 its folder, 1 the copy aside, 2 the record, 3 the copy into the target, 4
    // the mark.
    const std::string newer(2500, 'n');
    enum class There { Older, New, Neither };
    struct Way {
        const char* what;
        int refusedAt;            // 3: the room runs out in the copy; 4: the mark refused
        std::size_t wayBackRoom;  // the room left for the way back (0: as for the copy)
        bool wayBackHeld;         // refused, as for a file held as soon as it changed
        There there;
    };
    const std::vector<Way> ways = {
        {"the copy cut short, the way back too but once the older bytes were in", 3, 0, false, There::Older},
        {"the copy cut short, the way back cut shorter still", 3, 900, false, There::Neither},
        {"the mark refused, the way back refused before it wrote", 4, 0, true, There::New},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        host.Clear();
        std::optional<DiskRoom> room;
        {
            zCJobChange change;
            WriteFile("\\OUT.DAT", newer);
            OnStep(way.refusedAt, [&] {
                if (way.refusedAt == 3) {
                    room.emplace(1000);
                    return true;
                }
                errno = EACCES;
                return false;
            });
            zCJobChange::SetEndStepPathHook([&](const std::string& path) {
                if (path != box.Native("OUT.DAT"))
                    return true;
                errno = EACCES;
                if (way.wayBackHeld)
                    return false;
                if (way.wayBackRoom != 0) {
                    room.reset();
                    room.emplace(way.wayBackRoom);
                }
                return true;
            });
            EXPECT_FALSE(change.Finish());
            room.reset();
            zCJobChange::SetEndStepHook(nullptr);
            zCJobChange::SetEndStepPathHook(nullptr);
        }
        const std::string there = box.Read("OUT.DAT");
        EXPECT_EQ(box.Read("game/OUT.DAT"), there);
        EXPECT_EQ(there == older, way.there == There::Older);
        EXPECT_EQ(there == newer, way.there == There::New);
        EXPECT_EQ(HasLine("The file is damaged"), way.there == There::Neither) << ::testing::PrintToString(Texts());
        Names beside = box.Names("");
        beside.erase("OUT.DAT");
        beside.erase("game");
        std::string kept;
        for (const std::string& name : beside) {
            if (name.find(".new") != std::string::npos)
                kept = name;
        }
        const std::string waiting = WaitingOlder(box, "", "OUT.DAT");
        if (way.there == There::Older) {
            EXPECT_TRUE(box.Tree() == before) << FileSandbox::Differences(before, box.Tree());
            EXPECT_NE(Texts().back().find("the older files are unchanged"), std::string::npos)
                << ::testing::PrintToString(Texts());
            continue;
        }
        ASSERT_FALSE(waiting.empty()) << ::testing::PrintToString(beside);
        EXPECT_EQ(box.Read(waiting), older);
        EXPECT_EQ(beside.size(), way.there == There::Neither ? 2u : 1u) << ::testing::PrintToString(beside);
        if (way.there == There::New) {
            EXPECT_TRUE(HasLine("'" + box.Native("OUT.DAT") + "' holds the job's new bytes: its older file waits as '" +
                                box.Native(waiting) + "'"))
                << ::testing::PrintToString(Texts());
        } else {
            ASSERT_FALSE(kept.empty()) << ::testing::PrintToString(beside);
            EXPECT_EQ(box.Read(kept), newer);
            EXPECT_TRUE(HasLine("'" + box.Native(waiting) + "', and the whole new file as '" + box.Native(kept) + "'"))
                << ::testing::PrintToString(Texts());
        }
        EXPECT_EQ(Records().size(), 1u);
        // The next start, the way back open again: every byte older, nothing of the job beside, and
        // the start after it has nothing to say.
        for (int start = 0; start < 2; ++start) {
            host.Clear();
            zCJobChange::RecoverInterrupted();
            EXPECT_TRUE(box.Tree() == before) << FileSandbox::Differences(before, box.Tree());
            EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));
            EXPECT_EQ(Texts().empty(), start == 1) << ::testing::PrintToString(Texts());
        }
        EXPECT_EQ(std::filesystem::hard_link_count(box.Path("OUT.DAT")), 2u);
    }
}

// The disk full at any byte of an end with a linked target (the older bytes copied aside, the
// copy into it, its way back and the record's notes all on one disk), then a later job over the
// same files that ends well, then two starts: the later job's files stay as it wrote them, under
// both names, no record stays and the second start has nothing to say.
TEST_F(JobEndTest, AnEndOnAFullDiskIsNeverReplayedOverALaterJob)
{
    const std::string older(300, 'o');
    bool made = false;
    for (std::size_t room = 0; !made; ++room) {
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
        host.Clear();
        for (const auto& entry : std::filesystem::directory_iterator(box.Root()))
            std::filesystem::remove_all(entry.path());
        box.Write("game/OUT.DAT", older);
        std::filesystem::create_hard_link(box.Path("game/OUT.DAT"), box.Path("OUT.DAT"));
        {
            zCJobChange change;
            WriteFile("\\N.d", "job 1");
            WriteFile("\\OUT.DAT", std::string(250, 'n'));
            std::optional<DiskRoom> limit;
            OnStep(0, [&limit, room] {
                limit.emplace(room);
                return true;
            });
            made = change.Finish();
            limit.reset();
            zCJobChange::SetEndStepHook(nullptr);
        }
        {
            zCJobChange change;
            WriteFile("\\N.d", "job 2");
            WriteFile("\\OUT.DAT", "job 2 out");
            ASSERT_TRUE(change.Finish()) << ::testing::PrintToString(Texts());
        }
        const Tree later = box.Tree();
        EXPECT_EQ(later.at("N.d"), "job 2");
        EXPECT_EQ(later.at("OUT.DAT"), "job 2 out");
        EXPECT_EQ(later.at("game/OUT.DAT"), "job 2 out");
        for (int start = 0; start < 2; ++start) {
            host.Clear();
            zCJobChange::RecoverInterrupted();
            EXPECT_TRUE(box.Tree() == later) << FileSandbox::Differences(later, box.Tree());
            EXPECT_EQ(std::filesystem::hard_link_count(box.Path("OUT.DAT")), 2u);
            EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));
            if (start == 1)
                EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
        }
        if (HasFailure())
            break;
    }
}

// Two names of one file written by one job (the project's file and its copy in the game's
// folder, hard-linked) are one target to its end: one older copy, one decision by its bytes.
TEST_F(JobEndTest, TwoNamesOfOneFileAreOneTargetOfTheEnd)
{
    box.Write("game/A.MAN", "older A");
    std::filesystem::create_hard_link(box.Path("game/A.MAN"), box.Path("A.MAN"));
    box.Write("B.MAN", "older B");
    const Tree before = box.Tree();
    const auto olderCopies = [this] {
        int copies = 0;
        for (const std::string& folder : {std::string(), std::string("game")}) {
            if (!WaitingOlder(box, folder, "A.MAN").empty())
                ++copies;
        }
        return copies;
    };
    ASSERT_EQ(KilledWhen([this] { return box.Read("A.MAN") == "new A"; },
                  [] {
                      WriteFile("\\A.MAN", "new A");
                      WriteFile("\\game\\A.MAN", "new A");
                      WriteFile("\\B.MAN", "new B");
                  }),
              3);
    EXPECT_EQ(olderCopies(), 1);
    zCJobChange::RecoverInterrupted();
    EXPECT_TRUE(box.Tree() == before) << FileSandbox::Differences(before, box.Tree());
    EXPECT_EQ(std::filesystem::hard_link_count(box.Path("A.MAN")), 2u);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"The end of a job in '" + box.Root() +
                                                 "' was interrupted and has been undone: all of its files are the "
                                                 "older ones."}));
    EXPECT_TRUE(records.Names("").empty());
}

#endif

// Files beside a job's target named as its scratch files are, the user's or the new bytes of a job
// whose record is gone (a start said they stay), are no job's to remove: a job that ends, and one
// that is dropped, remove only the names they made themselves.
TEST_F(JobEndTest, AJobRemovesOnlyTheNamesItMadeItself)
{
    FileSandbox known;
    const Tree others = {
        {"a.d.~0123abcd.tmp", "the user's"},
        {"A.D.~89ABCDEF.TMP", "the user's too"},
        {"b.d.~0badf001.tmp", "new b of a job whose record is gone"},
    };
    for (const bool ends : {true, false}) {
        SCOPED_TRACE(ends ? "a job that ends" : "a job dropped");
        ClearAll();
        std::filesystem::remove(known.Path("places.lst"));
        zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
        Tree before = others;
        before["a.d"] = "older a";
        before["b.d"] = "older b";
        box.Restore(before);
        zCJobKnownPlaces::Learn(box.Root());
        zCJobChange::RecoverInterrupted();
        EXPECT_TRUE(HasLine("stay, and the files of their names there may hold that job's new bytes"))
            << ::testing::PrintToString(Texts());
        host.Clear();
        {
            zCJobChange change;
            WriteFile("\\a.d", "new a");
            WriteFile("\\b.d", "new b");
            if (ends)
                EXPECT_TRUE(change.Finish());
            else
                change.Drop();
        }
        Tree after = before;
        if (ends) {
            after["a.d"] = "new a";
            after["b.d"] = "new b";
        }
        EXPECT_TRUE(box.Tree() == after) << FileSandbox::Differences(after, box.Tree());
        EXPECT_FALSE(HasLine(".tmp")) << ::testing::PrintToString(Texts());
    }
    zCJobChange::SetKnownPlacesFile(std::string());
}

// The job's file of places and the program's list are on the disk before any end begins, one of
// new files alone too: after a power cut in its renames they may be all that tells where its
// names lie.
TEST_F(JobEndTest, ThePlacesAreOnTheDiskBeforeAnyEndBegins)
{
    FileSandbox known;
    for (const bool older : {true, false}) {
        SCOPED_TRACE(older ? "over older files" : "of new files alone");
        ClearAll();
        std::filesystem::remove(known.Path("places.lst"));
        zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
        if (older) {
            box.Write("a.d", "older a");
            box.Write("b.d", "older b");
        }
        flushed.clear();
        const zTHostFlushObserver saved = HostSetFlushObserver(&NoteFlushed);
        std::optional<Names> atFirstStep;
        {
            zCJobChange change;
            WriteFile("\\a.d", "new a");
            WriteFile("\\b.d", "new b");
            zCJobChange::SetEndStepHook([&] {
                if (!atFirstStep)
                    atFirstStep = Flushed();
                return true;
            });
            EXPECT_TRUE(change.Finish());
        }
        zCJobChange::SetEndStepHook(nullptr);
        HostSetFlushObserver(saved);
        ASSERT_TRUE(atFirstStep.has_value());
        // The list is flushed under the name it is written under beside it.
        bool places = false, list = false;
        for (const std::string& path : *atFirstStep) {
            const std::filesystem::path flushedPath(path);
            const std::string name = flushedPath.filename().string();
            std::string stem;
            places = places || (zCJobRecord::IsPlacesName(name, stem) && flushedPath.parent_path() == records.Root());
            list = list || (flushedPath.parent_path() == known.Root() &&
                            (name == "places.lst" || name.rfind("places.lst.~", 0) == 0));
        }
        EXPECT_TRUE(places) << ::testing::PrintToString(*atFirstStep);
        EXPECT_TRUE(list) << ::testing::PrintToString(*atFirstStep);
    }
    zCJobChange::SetKnownPlacesFile(std::string());
}

// Each look at a file costs an open under Wine: a file a job writes is looked at once, where its
// write begins (what its links lead to, whether it is there, its names and its stamp), and its
// record keeps what that look found rather than asking the disk again as the file closes.
std::map<std::string, int>* g_looksAt = nullptr;

bool CountingTargetInspector(const std::string& hostPath, zTHostTarget& target)
{
    ++(*g_looksAt)[zJobEnd::NameOf(hostPath)];
    const zTHostTargetInspector self = HostSetTargetInspector(nullptr);
    const bool told = HostInspectTarget(hostPath, target);
    HostSetTargetInspector(self);
    return told;
}

bool CountingLinkResolver(const std::string& hostPath, std::string& finalHostPath)
{
    ++(*g_looksAt)[zJobEnd::NameOf(hostPath)];
    finalHostPath = hostPath;
    return true;
}

TEST_F(JobEndTest, AFileAJobWritesIsLookedAtOnce)
{
    box.Write("a.d", "older a");
    box.Write("b.d", "older b");
    std::map<std::string, int> looks;
    g_looksAt = &looks;
    const zTHostTargetInspector inspector = HostSetTargetInspector(&CountingTargetInspector);
    const zTHostLinkResolver resolver = HostSetLinkResolver(&CountingLinkResolver);
    bool finished = false;
    {
        zCJobChange change;
        WriteFile("\\a.d", "new a");
        WriteFile("\\b.d", "new b");
        WriteFile("\\c.d", "new c");
        finished = change.Finish();
    }
    HostSetTargetInspector(inspector);
    HostSetLinkResolver(resolver);
    g_looksAt = nullptr;
    EXPECT_TRUE(finished) << ::testing::PrintToString(Texts());
    const std::map<std::string, int> once = {{"a.d", 1}, {"b.d", 1}, {"c.d", 1}};
    EXPECT_EQ(looks, once);
    const Tree expected = {{"a.d", "new a"}, {"b.d", "new b"}, {"c.d", "new c"}};
    EXPECT_TRUE(box.Tree() == expected) << FileSandbox::Differences(expected, box.Tree());
}

// A job's start reads the records killed jobs left and looks nowhere else: what it asks of the disk
// is the same with a list of many places full of files as with none. Names of a job whose record is
// gone are the program's start's to say, once, and so is a record with nothing readable whose file
// of places is lost too, which only a look through every place can settle: a job leaves it.
TEST_F(JobEndTest, AJobsStartCostsNoMoreForManyKnownPlacesFullOfFiles)
{
    FileSandbox known;
    ClearAll();
    zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
    const auto startAsks = [] {
        std::optional<zCJobChange> change;
        const std::uint64_t before = HostDiskAsksOfThread();
        change.emplace();
        const std::uint64_t asked = HostDiskAsksOfThread() - before;
        change->Drop();
        return asked;
    };
    const std::uint64_t withNone = startAsks();
    const int kPlaces = 4;
    const int kFiles = 250;
    for (int place = 0; place < kPlaces; ++place) {
        const std::string folder = "Place" + std::to_string(place);
        for (int file = 0; file < kFiles; ++file)
            box.Write(folder + "/A" + std::to_string(file) + ".MAN", "animation");
        box.MakeDir(folder + "/Sub");
        zCJobKnownPlaces::Learn(box.Native(folder));
    }
    ASSERT_EQ(zCJobKnownPlaces::Places().size(), static_cast<std::size_t>(kPlaces));
    // A job whose record is gone, its names found once the program runs.
    const std::string lost = "Place1/A7.MAN.~0badf001.tmp";
    box.Write(lost, "new bytes of a lost job");
    EXPECT_EQ(startAsks(), withNone);
    EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
    // A record emptied with its file of places lost tells no folder a job could reach: the program's
    // start settles it, with the look through every place that a job never pays for.
    {
        zCJobRecord emptied;
        ASSERT_TRUE(emptied.Create(records.Root()));
        emptied.Close();
    }
    const Names emptied = Records();
    ASSERT_EQ(emptied.size(), 1u);
    {
        zCJobChange change;
        WriteFile("\\Place1\\A7.MAN", "a later job's");
        EXPECT_TRUE(change.Finish());
    }
    EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
    EXPECT_EQ(Records(), emptied);
    // The program's start says it, and the lost job's names, once.
    host.Clear();
    zCJobChange::RecoverInterrupted();
    EXPECT_TRUE(HasLine(records.Native(*emptied.begin()))) << ::testing::PrintToString(Texts());
    EXPECT_TRUE(Records().empty());
    EXPECT_TRUE(HasLine(box.Native(lost))) << ::testing::PrintToString(Texts());
    host.Clear();
    zCJobChange::RecoverInterrupted();
    EXPECT_EQ(startAsks(), withNone);
    EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
    EXPECT_TRUE(box.Exists(lost));
    zCJobChange::SetKnownPlacesFile(std::string());
}
