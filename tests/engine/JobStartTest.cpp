// The start after a kill, from the job's record: an end finished or undone whole, what cannot be
// put back said once, leftovers removed at a later start, and nothing of another job touched.
#include <gtest/gtest.h>

#include "JobEndFixture.h"

namespace {

class JobStartTest : public JobEndFixture {};

} // namespace

#ifndef _WIN32
// The program killed at each step of the end, from the first copy to the record's removal,
// then its record left as it is or damaged in one of its parts, a byte changed or the file cut;
// at the next start every file is all new or all old, none missing and nothing left beside, the
// output says which, naming the job's folder, and a damaged part is named. Killed before its
// end (while writing), only what it left waiting goes: a file of the same pattern it did not
// make stays. With the end unreadable in both the record and its copy, the start cannot tell
// whether the older files had begun to go: it touches nothing, says so, and keeps the record.
TEST_F(JobStartTest, AKillAtAnyStepOfTheEndIsFinishedOrUndoneAtTheNextStart)
{
    MakeProject();
    box.Write("other.d.~0badf00d.tmp", "not the job's");
    const Tree before = box.Tree();
    const Tree after = Ended(before);
    // An item's payload byte flipped; false when the file has no such item.
    const auto flipItem = [](std::string& bytes, char tag) {
        for (const auto& item : Items(bytes)) {
            if (item.second == tag) {
                bytes[item.first + (tag == 'C' ? 0 : 5)] ^= 0x55;
                return true;
            }
        }
        return false;
    };
    const auto cut = [](std::string& bytes, std::size_t size) {
        if (bytes.size() <= size)
            return false;
        bytes.resize(size);
        return true;
    };
    struct Damage {
        const char* what;
        // Damages the record's or the copy's bytes; false when there is nothing of the kind.
        std::function<bool(std::string& record, std::string& copy)> apply;
        bool toRecord;
        bool toCopy;
        bool removesRecord = false;
        // Whether the start can no longer tell what the end did.
        bool undecided = false;
    };
    const std::vector<Damage> damages = {
        {"whole", [](std::string&, std::string&) { return true; }, false, false},
        {"the record's fifth byte changed", [](std::string& r, std::string&) { return r.size() > 4 && (r[4] ^= 1, true); },
         true, false},
        {"the record cut to 8 bytes", [&](std::string& r, std::string&) { return cut(r, 8); }, true, false},
        {"a byte of the record's end changed", [&](std::string& r, std::string&) { return flipItem(r, 'E'); }, true,
         false},
        {"the record's mark changed", [&](std::string& r, std::string&) { return flipItem(r, 'C'); }, true, false},
        {"the record cut in its last bytes", [&](std::string& r, std::string&) { return cut(r, r.size() - 3); }, true,
         false},
        {"a byte of the copy's end changed", [&](std::string&, std::string& c) { return flipItem(c, 'E'); }, false,
         true},
        {"the copy cut to its header", [&](std::string&, std::string& c) { return cut(c, 12); }, false, true},
        {"the ends of both changed",
         [&](std::string& r, std::string& c) { return flipItem(r, 'E') && flipItem(c, 'E'); }, true, true, false, true},
        // Killed while the older files went, a start that could not read the mark would undo over them.
        {"the marks of both changed", [&](std::string& r, std::string& c) { return flipItem(r, 'C') && flipItem(c, 'C'); },
         true, true},
        {"the record removed, its copy left", [](std::string&, std::string&) { return true; }, true, false, true},
    };
    for (const Damage& damage : damages)
    for (int killedAt = -1;; ++killedAt) {
        const std::string step =
            killedAt < 0 ? std::string("killed while writing") : "killed at step " + std::to_string(killedAt);
        SCOPED_TRACE(std::string(damage.what) + ", " + step);
        host.Clear();
        const int ended = KilledAtStep(killedAt, [&] { RunJob(); });
        ASSERT_NE(ended, -1);
        if (ended == 0) {
            EXPECT_TRUE(box.Tree() == after) << FileSandbox::Differences(after, box.Tree());
            Restore(before);
            break;
        }
        ASSERT_EQ(ended, 3);
        const Names kept = Records();
        ASSERT_EQ(kept.size(), 1u);
        const std::string recordName = *kept.begin();
        const std::string copyName = recordName.substr(0, recordName.size() - 4) + ".end";
        std::string recordBytes = records.Read(recordName);
        std::string copyBytes = records.Exists(copyName) ? records.Read(copyName) : std::string();
        if (!damage.apply(recordBytes, copyBytes) || ((damage.toCopy || damage.removesRecord) && !records.Exists(copyName))) {
            // Nothing of the kind to damage at this step.
            zCJobChange::RecoverInterrupted();
            Restore(before);
            continue;
        }
        if (damage.removesRecord)
            std::filesystem::remove(records.Path(recordName));
        else
            records.Write(recordName, recordBytes);
        if (records.Exists(copyName))
            records.Write(copyName, copyBytes);
        const Tree killed = box.Tree();
        const bool endRecorded = records.Exists(copyName);
        EXPECT_GE(zCJobChange::RecoverInterrupted(), 1);
        const Tree left = box.Tree();
        if (damage.toRecord && !endRecorded) {
            // Killed before its end was recorded: every target is old; the job's own names go,
            // known by their tag where the damaged part named them.
            for (const auto& file : before)
                EXPECT_TRUE(left.count(file.first) && left.at(file.first) == file.second) << file.first;
            for (const auto& file : left) {
                EXPECT_TRUE(before.count(file.first) || file.first.back() == '/' ||
                            file.first.find(".tmp") != std::string::npos || file.first.rfind("end.~", 0) == 0)
                    << file.first;
            }
            EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));
            EXPECT_TRUE(HasLine("'" + records.Native(recordName) + "', is damaged")) << ::testing::PrintToString(Texts());
            EXPECT_TRUE(HasLine("its older files are unchanged")) << ::testing::PrintToString(Texts());
            Restore(before);
            continue;
        }
        const bool undecided = damage.undecided && endRecorded;
        if (undecided) {
            // Nothing touched, the record kept, and the user told.
            EXPECT_TRUE(left == killed) << FileSandbox::Differences(killed, left);
            EXPECT_EQ(Records().size(), 1u);
            EXPECT_TRUE(HasLine("cannot be read from its damaged record")) << ::testing::PrintToString(Texts());
            // Said once: a job that starts finds the record as it was and says nothing of it again.
            host.Clear();
            {
                zCJobChange change;
            }
            EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
            EXPECT_EQ(Records().size(), 1u);
            std::filesystem::remove(records.Path(recordName));
            std::filesystem::remove(records.Path(copyName));
            Restore(before);
            continue;
        }
        const bool isNew = left == after;
        EXPECT_TRUE(isNew || left == before) << "against the older files:" << FileSandbox::Differences(before, left)
                                             << "against the new files:" << FileSandbox::Differences(after, left);
        EXPECT_EQ(std::filesystem::hard_link_count(box.Path("linked.dat")), 2u);
        EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));
        EXPECT_TRUE(HasLine("'" + box.Root() + "'")) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(HasLine(isNew ? "the new ones" : "older")) << ::testing::PrintToString(Texts());
        if (killedAt < 0)
            EXPECT_TRUE(HasLine("before its end")) << ::testing::PrintToString(Texts());
        // A damaged part is named, never passed over.
        if (damage.toRecord)
            EXPECT_TRUE(HasLine("'" + records.Native(recordName) + "', is damaged")) << ::testing::PrintToString(Texts());
        if (damage.toCopy)
            EXPECT_TRUE(HasLine("'" + records.Native(copyName) + "', is damaged")) << ::testing::PrintToString(Texts());
        Restore(before);
    }
}

// The start that finishes or undoes an end can be killed too, at any of its steps: the start
// after it still leaves every file old or new, nothing beside, and no record.
TEST_F(JobStartTest, AKillDuringTheStartIsFinishedOrUndoneByTheStartAfterIt)
{
    MakeProject();
    const Tree before = box.Tree();
    const Tree after = Ended(before);
    for (int killedAt = 0;; ++killedAt) {
        bool endKilled = true;
        for (int startKilledAt = 0; endKilled; ++startKilledAt) {
            SCOPED_TRACE("the end killed at step " + std::to_string(killedAt) + ", the start at step " +
                         std::to_string(startKilledAt));
            host.Clear();
            // The same kill again each time: the files' second names are part of what it left.
            const int ended = KilledWhen([this, killedAt] { return steps++ == killedAt; }, [this] {
                steps = 0;
                RunJob();
            });
            endKilled = ended == 3;
            if (!endKilled) {
                ASSERT_EQ(ended, 0);
                break;
            }
            const int started = InChild([&]() -> int {
                int startSteps = 0;
                zCJobChange::SetEndStepPathHook([&startSteps, startKilledAt](const std::string&) -> bool {
                    if (startSteps++ == startKilledAt)
                        _exit(3);
                    return true;
                });
                zCJobChange::RecoverInterrupted();
                _exit(0);
            });
            ASSERT_NE(started, -1);
            const bool startKilled = started == 3;
            if (startKilled)
                zCJobChange::RecoverInterrupted();
            const Tree left = box.Tree();
            EXPECT_TRUE(left == after || left == before)
                << "against the older files:" << FileSandbox::Differences(before, left)
                << "against the new files:" << FileSandbox::Differences(after, left);
            EXPECT_EQ(std::filesystem::hard_link_count(box.Path("linked.dat")), 2u);
            EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));
            Restore(before);
            if (!startKilled)
                break;
        }
        if (!endKilled)
            break;
    }
}

// Wherever the end meets a second failure, the next start leaves every file old or new, takes
// out no file that is the only copy, and says what waits where:
// - the end refused for one file (held by another program) and its undo refused for another
//   (held as soon as it was replaced): the closing line names the file that holds the new bytes
//   and where its older file waits, and says "unchanged" only of the others; a later job first
//   finishes that undo (the hold let go) and removes the second name the hold kept, then writes;
//   the starts after it find nothing to say;
// - a kill as a scratch file is made: nothing is left that the record does not name.
TEST_F(JobStartTest, TheNextStartNeverTakesOutTheOnlyCopyOfAFile)
{
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"an undo refused for one file, then a later job, then a start",
         [this] {
             EmptyProject("older a", "older b");
             box.Write("c.d", "older c");
             const auto endHolds = [this](const std::string& name) {
                 for (const std::string& folder : box.Names("")) {
                     if (folder.rfind("end.~", 0) == 0 && box.Exists(folder + "/" + name))
                         return true;
                 }
                 return false;
             };
             // c's rename refused (held by another program), then both ways back of b (held as
             // soon as it was replaced), then the removal of c's second name (the hold keeps it).
             bool refusedC = false;
             zCJobChange::SetEndStepPathHook([&](const std::string& path) {
                 errno = EACCES;
                 if (path == box.Native("c.d") && !refusedC) {
                     refusedC = true;
                     return false;
                 }
                 const bool secondNameOfC = path != box.Native("c.d") && std::filesystem::path(path).filename() == "c.d";
                 return !(refusedC && (path == box.Native("b.d") || secondNameOfC));
             });
             {
                 zCJobChange change;
                 WriteFile("\\a.d", "new a");
                 WriteFile("\\b.d", "new b");
                 WriteFile("\\c.d", "new c");
                 EXPECT_FALSE(change.Finish());
             }
             zCJobChange::SetEndStepPathHook(nullptr);
             EXPECT_EQ(box.Read("a.d"), "older a");
             EXPECT_EQ(box.Read("b.d"), "new b");
             EXPECT_EQ(box.Read("c.d"), "older c");
             std::string olderB, secondC;
             for (const std::string& folder : box.Names("")) {
                 if (box.Exists(folder + "/b.d"))
                     olderB = folder + "/b.d";
                 if (box.Exists(folder + "/c.d"))
                     secondC = folder + "/c.d";
             }
             ASSERT_FALSE(olderB.empty());
             ASSERT_FALSE(secondC.empty());
             EXPECT_EQ(box.Read(olderB), "older b");
             EXPECT_TRUE(HasLine("'" + box.Native("b.d") + "' holds the job's new bytes: its older file waits as '" +
                                 box.Native(olderB) + "'"))
                 << ::testing::PrintToString(Texts());
             EXPECT_EQ(Texts().back(), "The job stopped or failed: none of its other files took their places, and "
                                       "the other older files are unchanged.");
             EXPECT_FALSE(HasLine("none of its files took their places"));
             // b's way back is a rename, and is said as one.
             EXPECT_TRUE(HasLine("in Rename \"" + box.Native("b.d") + "\". Its older file stays beside it as"))
                 << ::testing::PrintToString(Texts());
             ASSERT_EQ(Records().size(), 1u);
#ifdef __linux__
             // Kept for another try: only what the undo left to do, b, not every file of the end.
             const zTJobRecordContents kept = KeptRecord(records);
             ASSERT_EQ(kept.end.files.size(), 1u);
             EXPECT_EQ(kept.end.files[0].target, box.Native("b.d"));
#endif

             // A later job settles that record before it writes: b takes its older file back, c's
             // second name goes, and only then does c take the later bytes.
             host.Clear();
             {
                 zCJobChange change;
                 WriteFile("\\c.d", "later c");
                 EXPECT_TRUE(change.Finish());
             }
             EXPECT_EQ(box.Read("b.d"), "older b");
             EXPECT_EQ(box.Read("c.d"), "later c");
             EXPECT_FALSE(endHolds("b.d"));
             EXPECT_FALSE(endHolds("c.d"));
             EXPECT_TRUE(HasLine("A leftover of an earlier job, '" + box.Native(secondC) + "', has been removed."))
                 << ::testing::PrintToString(Texts());
             EXPECT_TRUE(HasLine("that failed has now been undone: all of its files are the older ones"))
                 << ::testing::PrintToString(Texts());
             EXPECT_TRUE(records.Names("").empty());
             for (int start = 0; start < 2; ++start) {
                 host.Clear();
                 zCJobChange::RecoverInterrupted();
                 EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
             }
             EXPECT_EQ(box.Names(""), (Names{"a.d", "b.d", "c.d"}));
         }},
        {"the end refused for its one file, whose second name the hold keeps",
         [this] {
             EmptyProject("older a", "older b");
             // a's rename refused (held without delete sharing), then the removal of its second name.
             bool refusedA = false;
             zCJobChange::SetEndStepPathHook([&](const std::string& path) {
                 errno = EACCES;
                 if (path == box.Native("a.d") && !refusedA) {
                     refusedA = true;
                     return false;
                 }
                 return !(refusedA && path != box.Native("a.d") && std::filesystem::path(path).filename() == "a.d");
             });
             {
                 zCJobChange change;
                 WriteFile("\\a.d", "new a");
                 EXPECT_FALSE(change.Finish());
             }
             zCJobChange::SetEndStepPathHook(nullptr);
             EXPECT_EQ(box.Read("a.d"), "older a");
             ASSERT_FALSE(WaitingOlder(box, "", "a.d").empty());
#ifdef __linux__
             // What stays for a later removal is the end's own, never the folder the job wrote in
             // (under Windows the program's current folder, which no removal may touch).
             for (const std::string& leftover : KeptRecord(records).leftovers)
                 EXPECT_NE(leftover.find("end.~"), std::string::npos) << leftover;
#endif
             host.Clear();
             {
                 zCJobChange change;
                 WriteFile("\\a.d", "later a");
                 EXPECT_TRUE(change.Finish());
             }
             EXPECT_EQ(box.Read("a.d"), "later a");
             EXPECT_FALSE(HasLine("could not be removed yet")) << ::testing::PrintToString(Texts());
             EXPECT_TRUE(records.Names("").empty());
             for (int start = 0; start < 2; ++start) {
                 host.Clear();
                 zCJobChange::RecoverInterrupted();
                 EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
             }
             EXPECT_EQ(box.Names(""), (Names{"a.d", "b.d"}));
         }},
        {"a kill as a scratch file is made",
         [this] {
             MakeProject();
             const Tree before = box.Tree();
             for (const bool noted : {false, true}) {
                 SCOPED_TRACE(noted ? "killed after its note" : "killed before its note");
                 // Killed in the note of the third scratch file, before or after it is kept.
                 class KilledAtANote : public zCJobChange {
                 public:
                     explicit KilledAtANote(bool after) : after(after) {}
                     void NoteScratchMade(const std::string& scratchHostPath) override
                     {
                         if (++notes == 3 && !after)
                             _exit(3);
                         zCJobChange::NoteScratchMade(scratchHostPath);
                         if (notes == 3)
                             _exit(3);
                     }

                 private:
                     bool after;
                     int notes = 0;
                 };
                 ASSERT_EQ(InChild([&]() -> int {
                     KilledAtANote change(noted);
                     RunJob();
                     _exit(0);
                 }),
                           3);
                 zCJobChange::RecoverInterrupted();
                 EXPECT_TRUE(box.Tree() == before) << FileSandbox::Differences(before, box.Tree());
                 EXPECT_TRUE(records.Names("").empty());
                 Restore(before);
             }
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        host.Clear();
        test.run();
        for (const std::string& name : records.Names(""))
            std::filesystem::remove(records.Path(name));
        for (const auto& entry : std::filesystem::directory_iterator(box.Root()))
            std::filesystem::remove_all(entry.path());
    }
}

// A kill once a target with another name holds the job's bytes, then whatever came to it before
// the next start: the target is put back only while it holds the job's bytes or its older ones,
// whatever its stamp says (a save of the same size whose time came back, a time changed by the
// copy's own write); anything else is the user's, left under both names and named, its older
// bytes waiting. Either way the start says it once and leaves no record.
TEST_F(JobStartTest, ALinkedTargetIsPutBackOnlyWhileItHoldsTheJobsBytes)
{
    const std::string newBytes = "new linked, longer than before";
    struct Case {
        const char* what;
        bool noteLost;  // killed between the copy and its note
        std::function<void(const std::filesystem::path&)> meanwhile;
        bool saved;
    };
    const auto save = [](const std::filesystem::path& path, const std::string& bytes, bool keepTime) {
        const auto time = std::filesystem::last_write_time(path);
        {
            std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
            out << bytes;
        }
        if (keepTime)
            std::filesystem::last_write_time(path, time);
    };
    const std::vector<Case> cases = {
        {"left as it was", false, [](const std::filesystem::path&) {}, false},
        {"its time changed, not its bytes", false,
         [](const std::filesystem::path& path) {
             std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(3));
         },
         false},
        {"saved, another size", false, [&](const std::filesystem::path& path) { save(path, "the user's save", false); },
         true},
        {"saved, the same size, its time as before", false,
         [&](const std::filesystem::path& path) { save(path, std::string(newBytes.size(), 'u'), true); }, true},
        {"killed before its copy was noted, then saved", true,
         [&](const std::filesystem::path& path) { save(path, "the user's save", false); }, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        host.Clear();
        MakeProject();
        const Tree before = box.Tree();
        ASSERT_EQ(KilledWhen([&] { return box.Read("linked.dat") == newBytes; }, [this] { RunJob(); }), 3);
        if (test.noteLost) {
            // The record and its copy as they were before the note of the copy.
            for (const std::string& name : records.Names("")) {
                std::string recordName;
                if (!zCJobRecord::IsRecordName(name) && !zCJobRecord::IsCopyName(name, recordName))
                    continue;
                std::string bytes = records.Read(name);
                std::string kept = bytes.substr(0, 12);
                for (const auto& item : Items(bytes)) {
                    const std::size_t next = item.first + 9 + (static_cast<unsigned char>(bytes[item.first + 1]) |
                                                               static_cast<unsigned char>(bytes[item.first + 2]) << 8 |
                                                               static_cast<unsigned char>(bytes[item.first + 3]) << 16);
                    if (item.second != 'P')
                        kept += bytes.substr(item.first, next - item.first);
                }
                ASSERT_LT(kept.size(), bytes.size());
                records.Write(name, kept);
            }
        }
        test.meanwhile(box.Path("linked.dat"));
        const std::string there = box.Read("linked.dat");
        zCJobChange::RecoverInterrupted();
        EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));
        EXPECT_EQ(std::filesystem::hard_link_count(box.Path("linked.dat")), 2u);
        if (!test.saved) {
            EXPECT_TRUE(box.Tree() == before) << FileSandbox::Differences(before, box.Tree());
            EXPECT_TRUE(HasLine("has been undone: all of its files are the older ones"))
                << ::testing::PrintToString(Texts());
        } else {
            EXPECT_EQ(box.Read("linked.dat"), there);
            EXPECT_EQ(box.Read("game/linked.dat"), there);
            EXPECT_EQ(box.Read("a.d"), "older a");
            EXPECT_EQ(box.Read("gone.d"), "gone");
            EXPECT_FALSE(box.Exists("New"));
            EXPECT_TRUE(HasLine("'" + box.Native("linked.dat") + "' changed after the job left it"))
                << ::testing::PrintToString(Texts());
            EXPECT_FALSE(HasLine("has been undone"));
            // Its older bytes wait in the end's folder, said to be older than what is there now.
            std::string older;
            for (const std::string& folder : box.Names("")) {
                if (box.Exists(folder + "/linked.dat") && folder != "game")
                    older = folder + "/linked.dat";
            }
            ASSERT_FALSE(older.empty());
            EXPECT_EQ(box.Read(older), "older linked");
            EXPECT_TRUE(HasLine("waits as '" + box.Native(older) + "', older than the one there now"))
                << ::testing::PrintToString(Texts());
            // Nothing else beside: no scratch file, no other older file.
            Tree left = box.Tree();
            left.erase(older);
            left.erase(older.substr(0, older.find('/') + 1));
            Tree expected = before;
            expected["linked.dat"] = expected["game/linked.dat"] = there;
            EXPECT_TRUE(left == expected) << FileSandbox::Differences(expected, left);
        }
        // Said once.
        host.Clear();
        zCJobChange::RecoverInterrupted();
        EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
        for (const auto& entry : std::filesystem::directory_iterator(box.Root()))
            std::filesystem::remove_all(entry.path());
    }
}

// An end over two places (the project and the game's folder, as with insert in game) killed in
// its renames: the start names both places, not a folder above them that holds neither, however
// deep that folder lies (the user's own folder holding both); a folder inside a place is part of it.
TEST_F(JobStartTest, TheStartNamesEachPlaceTheEndTouched)
{
    const std::string project = "Users/Some User/Varnok Projects/Mod";
    const std::string game = "Users/Some User/Game/_work/Scripts";
    box.Write(project + "/a.d", "older a");
    box.Write(project + "/Story/b.d", "older b");
    box.Write(game + "/a.dat", "older dat");
    const auto write = [](const std::string& path, const char* bytes) {
        std::FILE* file = HostOpenFile(path, "wb");
        if (!file || std::fputs(bytes, file) < 0 || std::fclose(file) != 0)
            _exit(2);
    };
    const int ended = KilledWhen([this, &project] { return box.Read(project + "/a.d") == "new a"; },
                                 [&] {
                                     write(box.Native(project + "/a.d"), "new a");
                                     write(box.Native(project + "/Story/b.d"), "new b");
                                     write(box.Native(game + "/a.dat"), "new dat");
                                 });
    ASSERT_EQ(ended, 3);
    EXPECT_EQ(zCJobChange::RecoverInterrupted(), 1);
    EXPECT_EQ(box.Read(project + "/a.d"), "older a");
    EXPECT_EQ(box.Read(game + "/a.dat"), "older dat");
    EXPECT_TRUE(HasLine("The end of a job in '" + box.Native(project) + "', '" + box.Native(game) +
                        "' was interrupted and has been undone"))
        << ::testing::PrintToString(Texts());
}

#endif

#ifndef _WIN32
#ifdef __linux__
// A job writes into a file of several names the bytes it held already, and the file is held before
// the end's mark is refused: the undo cannot write into it, but it holds its older bytes, so it is
// not said to hold the job's new bytes, nothing of it waits and no record is kept for another try.
TEST_F(JobStartTest, AnUndoLeavesAHeldFileThatHoldsItsOlderBytesAlone)
{
    box.Write("a.d", "older a");
    box.Write("game/linked.dat", "linked");
    std::filesystem::create_hard_link(box.Path("game/linked.dat"), box.Path("linked.dat"));
    const Tree before = box.Tree();
    const auto job = [] {
        WriteFile("\\a.d", "new a");
        WriteFile("\\linked.dat", "linked");
    };
    // Held and refused at the first step after the end wrote into it.
    const auto written = std::filesystem::last_write_time(box.Path("linked.dat"));
    std::optional<Pinned> hold;
    zCJobChange::SetEndStepHook([this, written, &hold] {
        if (hold || std::filesystem::last_write_time(box.Path("linked.dat")) == written)
            return true;
        hold.emplace(box.Native("linked.dat"));
        return Refuse();
    });
    host.Clear();
    {
        zCJobChange change;
        job();
        EXPECT_FALSE(change.Finish());
    }
    zCJobChange::SetEndStepHook(nullptr);
    ASSERT_TRUE(hold && hold->Held());
    hold.reset();
    EXPECT_TRUE(box.Tree() == before) << FileSandbox::Differences(before, box.Tree());
    EXPECT_FALSE(HasLine("holds the job's new bytes")) << ::testing::PrintToString(Texts());
    EXPECT_TRUE(Records().empty()) << ::testing::PrintToString(records.Names(""));
}

#endif
#endif

#ifndef _WIN32
// An undo that was not whole (one target held when the end was refused, the other held as soon as
// its new file came), then what comes before the next start: its advice names only what is true
// then, is said once, and the record does not grow or stay to say it again.
TEST_F(JobStartTest, AnUndoNotWholeSaysOnlyWhatIsTrueAndSaysItOnce)
{
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        bool heldAtFirstStart;
    };
    const std::vector<Case> cases = {
        {"another program writes the held file", [this] { box.Write("b.d", "outside b"); }, false},
        {"the held file still held at the first start", [] {}, true},
        {"the held file let go", [] {}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        host.Clear();
        EmptyProject("older a", "older b");
        box.Write("c.d", "older c");
        bool refusedC = false;
        const auto holdB = [&](const std::string& path) {
            errno = EACCES;
            if (path == box.Native("c.d") && !refusedC) {
                refusedC = true;
                return false;
            }
            return !(refusedC && path == box.Native("b.d"));
        };
        zCJobChange::SetEndStepPathHook(holdB);
        {
            zCJobChange change;
            WriteFile("\\a.d", "new a");
            WriteFile("\\b.d", "new b");
            WriteFile("\\c.d", "new c");
            EXPECT_FALSE(change.Finish());
        }
        if (!test.heldAtFirstStart)
            zCJobChange::SetEndStepPathHook(nullptr);
        ASSERT_EQ(box.Read("b.d"), "new b");
        std::string olderB;
        for (const std::string& folder : box.Names("")) {
            if (box.Exists(folder + "/b.d"))
                olderB = folder + "/b.d";
        }
        ASSERT_FALSE(olderB.empty());
        test.meanwhile();
        const std::string there = box.Read("b.d");
        const std::uintmax_t recordSize = RecordSize();
        for (int start = 0; start < 3; ++start) {
            host.Clear();
            zCJobChange::RecoverInterrupted();
            EXPECT_LE(RecordSize(), recordSize);
            // Moving the older file over what is there now would lose it: never advised.
            EXPECT_FALSE(HasLine("move it to")) << ::testing::PrintToString(Texts());
            if (start == 0 && test.heldAtFirstStart) {
                // Tried again at the next start, which finds the hold let go.
                EXPECT_EQ(box.Read("b.d"), "new b");
                EXPECT_TRUE(HasLine(box.Native("b.d"))) << ::testing::PrintToString(Texts());
                EXPECT_EQ(Records().size(), 1u);
                zCJobChange::SetEndStepPathHook(nullptr);
                continue;
            }
            const bool first = start == (test.heldAtFirstStart ? 1 : 0);
            EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));
            if (!first) {
                EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
                continue;
            }
            if (there == "new b") {
                EXPECT_EQ(box.Read("b.d"), "older b");
                EXPECT_FALSE(box.Exists(olderB));
                EXPECT_TRUE(HasLine("that failed has now been undone: all of its files are the older ones"))
                    << ::testing::PrintToString(Texts());
            } else {
                EXPECT_EQ(box.Read("b.d"), there);
                EXPECT_EQ(box.Read(olderB), "older b");
                EXPECT_TRUE(HasLine("the file it found at '" + box.Native("b.d") + "' waits as '" + box.Native(olderB) +
                                    "', older than the one there now"))
                    << ::testing::PrintToString(Texts());
            }
        }
        EXPECT_EQ(box.Read("a.d"), "older a");
        EXPECT_EQ(box.Read("c.d"), "older c");
        zCJobChange::SetEndStepPathHook(nullptr);
        for (const std::string& name : records.Names(""))
            std::filesystem::remove(records.Path(name));
    }
}

// A new file of the job whose undo is refused (held as soon as it came) is said to be new, not to
// have lost an older file it never had; the next start takes it away once it is let go.
TEST_F(JobStartTest, ANewFileTheUndoCouldNotTakeAwayGoesAtTheNextStart)
{
    EmptyProject("older a", "older b");
    bool refusedB = false;
    zCJobChange::SetEndStepPathHook([&](const std::string& path) {
        errno = EACCES;
        if (path == box.Native("b.d") && !refusedB) {
            refusedB = true;
            return false;
        }
        return !(refusedB && path == box.Native("n.d"));
    });
    {
        zCJobChange change;
        WriteFile("\\n.d", "new n");
        WriteFile("\\b.d", "new b");
        EXPECT_FALSE(change.Finish());
    }
    zCJobChange::SetEndStepPathHook(nullptr);
    EXPECT_EQ(box.Read("n.d"), "new n");
    EXPECT_TRUE(HasLine("'" + box.Native("n.d") + "' holds the job's new bytes: it is a new file of the job"))
        << ::testing::PrintToString(Texts());
    EXPECT_FALSE(HasLine("its older file is gone")) << ::testing::PrintToString(Texts());
    host.Clear();
    zCJobChange::RecoverInterrupted();
    EXPECT_EQ(box.Names(""), (Names{"a.d", "b.d"}));
    EXPECT_EQ(box.Read("b.d"), "older b");
    EXPECT_TRUE(HasLine("that failed has now been undone: all of its files are the older ones")) << ::testing::PrintToString(Texts());
    EXPECT_FALSE(HasLine("was interrupted")) << ::testing::PrintToString(Texts());
    EXPECT_TRUE(records.Names("").empty());
}

// A kill during the end, then another program changes a file the end put in: the next start
// leaves that file as it is and names it, takes back the others, and says where the older file
// of the changed one waits, once.
TEST_F(JobStartTest, TheUndoAfterAKillLeavesAFileChangedSinceTheEnd)
{
    struct Case {
        const char* what;
        std::function<void(const FileSandbox&)> meanwhile;
    };
    const std::vector<Case> cases = {
        {"rewritten", [](const FileSandbox& b) { b.Write("a.d", "the user's a"); }},
        {"replaced by a folder",
         [](const FileSandbox& b) {
             std::filesystem::remove(b.Path("a.d"));
             b.MakeDir("a.d");
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EmptyProject("older a", "older b");
        host.Clear();
        ASSERT_EQ(InChild([&]() -> int {
            // The end's folder, the record, two links, two renames: killed before the flush.
            OnStep(6, []() -> bool { _exit(3); });
            zCJobChange change;
            WriteFile("\\a.d", "new a");
            WriteFile("\\b.d", "new b");
            _exit(change.Finish() ? 0 : 1);
        }),
                  3);
        ASSERT_EQ(box.Read("a.d"), "new a");
        test.meanwhile(box);
        Tree expected = box.Tree();
        expected["b.d"] = "older b";
        // The scratch files go: only what waits for the user stays beside.
        for (auto entry = expected.begin(); entry != expected.end();)
            entry = entry->first.find(".tmp") != std::string::npos ? expected.erase(entry) : std::next(entry);
        zCJobChange::RecoverInterrupted();
        // The older a waits in the end's folder.
        std::string olderA;
        const auto withoutEndFolder = [&olderA](Tree tree) {
            for (auto entry = tree.begin(); entry != tree.end();) {
                if (entry->first.rfind("end.", 0) == 0) {
                    if (entry->first.back() != '/')
                        olderA = entry->first;
                    entry = tree.erase(entry);
                } else {
                    ++entry;
                }
            }
            return tree;
        };
        expected = withoutEndFolder(expected);
        const Tree left = withoutEndFolder(box.Tree());
        EXPECT_TRUE(left == expected) << FileSandbox::Differences(expected, left);
        ASSERT_FALSE(olderA.empty());
        EXPECT_EQ(box.Read(olderA), "older a");
        EXPECT_TRUE(HasLine("'" + box.Native("a.d") + "' changed after the job left it"))
            << ::testing::PrintToString(Texts());
        EXPECT_TRUE(HasLine("waits as '" + box.Native(olderA) + "', older than the one there now"))
            << ::testing::PrintToString(Texts());
        EXPECT_FALSE(HasLine("move it to"));
        EXPECT_FALSE(HasLine("has been undone"));
        // Said once: the record goes, and the next start has nothing to say.
        EXPECT_TRUE(records.Names("").empty());
        host.Clear();
        zCJobChange::RecoverInterrupted();
        EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
        std::filesystem::remove(box.Path(olderA));
        EXPECT_TRUE(withoutEndFolder(box.Tree()) == expected) << FileSandbox::Differences(expected, box.Tree());
    }
}

// An older file whose removal is refused after the mark: the job succeeded, so a warning names
// the file that stays and the summary counts no error; the next start removes it and says it
// removed a leftover, not that a job was interrupted.
TEST_F(JobStartTest, AnOlderFileThatCannotBeRemovedAfterTheMarkIsALeftover)
{
    box.Write("a.d", "older a");
    {
        zCJobChange change;
        WriteFile("\\a.d", "new a");
        // The end's folder, the record, the link, the rename, the flush, the mark: the older file's removal.
        OnStep(6, &Refuse);
        EXPECT_TRUE(change.Finish());
    }
    zCJobChange::SetEndStepHook(nullptr);
    host.ReportBuildSummary(0);
    EXPECT_EQ(box.Read("a.d"), "new a");
    EXPECT_EQ(host.GetErrorCount(), 0);
    EXPECT_EQ(host.GetWarningCount(), 1);
    EXPECT_EQ(Texts().back(), "0 error(s), 1 warning(s)");
    Names beside = box.Names("");
    beside.erase("a.d");
    ASSERT_EQ(beside.size(), 1u);
    const std::string older = *beside.begin() + "/a.d";
    EXPECT_TRUE(HasLine("\"" + box.Native(older) + "\"")) << ::testing::PrintToString(Texts());

    host.Clear();
    EXPECT_EQ(zCJobChange::RecoverInterrupted(), 1);
    EXPECT_EQ(box.Names(""), (Names{"a.d"}));
    EXPECT_EQ(box.Read("a.d"), "new a");
    EXPECT_TRUE(records.Names("").empty());
    EXPECT_TRUE(HasLine("A leftover of an earlier job, '" + box.Native(older) + "', has been removed."))
        << ::testing::PrintToString(Texts());
    EXPECT_FALSE(HasLine("was interrupted"));
}

#endif

// Older files whose removal is refused after the mark (a folder read-only, or held): one warning
// says them all, naming the first and why it stays and counting the rest, as the lines of a
// leftover's one file did for each (two thousand of a model's animations were two thousand
// warnings). So in the job's own end, and in a start that finishes an end whose item it cannot
// read by the end's folders; that a later start removes them is said only where a record keeps
// them, and then it does.
TEST_F(JobStartTest, OlderFilesThatCannotBeRemovedAfterTheMarkAreOneWarning)
{
    enum How { kJobsEnd, kNoRecord, kStartByEndFolders };
    const std::vector<std::string> four = {"a.d", "c.d", "Sub/b.d"};
    const std::string more = "It stays, and so do 3 more older file(s) of the job; ";
    const struct {
        const char* what;
        How how;
        std::vector<std::string> written;
        std::string says;  // after the first older file's name
    } cases[] = {
        {"one", kJobsEnd, {"a.d"}, "It stays; the next start removes it."},
        {"four, one removed, one in a folder below", kJobsEnd, four, more + "the next start removes them."},
        {"one, the job without a record", kNoRecord, {"a.d"},
         "It stays, and as the job could keep no record, no later start is sure to remove it."},
        {"four, the job without a record", kNoRecord, four,
         more + "as the job could keep no record, no later start is sure to remove them."},
#ifndef _WIN32
        {"four, at a start by the end's folders", kStartByEndFolders, four, more + "the next start removes them."},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearAll();
        box.Write("gone.d", "older gone");
        for (const std::string& file : c.written)
            box.Write(file, "older " + file);
        const bool removes = c.written.size() > 1;
        // A file where the record folder should be: no record can be made in it.
        records.Write("file", "");
        zCJobChange::SetRecordFolder(c.how == kNoRecord ? records.Native("file/records") : records.Root());
        const auto job = [&] {
            if (removes) {
                ASSERT_TRUE(HostRemoveFile(Host("gone.d")));
            }
            for (const std::string& file : c.written)
                WriteFile("\\" + file, "new " + file);
        };
        const auto refuse = [](const std::string&) {
            errno = EACCES;
            return false;
        };
#ifndef _WIN32
        if (c.how == kStartByEndFolders) {
            ASSERT_EQ(KilledWhen([this] { return RecordCommitted(); }, job), 3);
            // As an earlier version wrote it: its end whole but unreadable, the mark after it.
            const Names names = Records();
            ASSERT_EQ(names.size(), 1u);
            std::string bytes = "TVJR";
            const auto item = [&bytes](char tag, const std::string& payload) {
                unsigned char length[4];
                zPutLE32(length, static_cast<std::uint32_t>(payload.size()));
                bytes += tag;
                bytes.append(reinterpret_cast<const char*>(length), 4);
                bytes += payload;
            };
            unsigned char version[4];
            zPutLE32(version, 2);
            bytes.append(reinterpret_cast<const char*>(version), 4);
            for (const std::string& folder : {std::string(), std::string("Sub")}) {
                for (const std::string& name : box.Names(folder)) {
                    if (name.rfind("end.~", 0) == 0)
                        item('D', box.Native(folder.empty() ? name : folder + "/" + name));
                }
            }
            item('E', "?");
            item('C', "");
            for (const std::string& name : records.Names("")) {
                if (name != *names.begin() && name != "file")
                    std::filesystem::remove(records.Path(name));
            }
            records.Write(*names.begin(), bytes);
            zCJobChange::SetEndStepPathHook(refuse);
            zCJobChange::RecoverInterrupted();
        } else
#endif
        {
            bool marked = false;
            zCJobChange::SetEndStepPathHook([&](const std::string& path) { return !marked || refuse(path); });
            zCJobChange change;
            job();
            zCJobChange::AtCommit([&marked] { marked = true; });
            EXPECT_TRUE(change.Finish());
        }
        zCJobChange::SetEndStepPathHook(nullptr);
        const std::vector<std::string> lines = Texts();
        const auto said = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("in Remove file") != std::string::npos;
        });
        ASSERT_NE(said, lines.end()) << ::testing::PrintToString(lines);
        EXPECT_EQ(std::find_if(said + 1, lines.end(),
                               [](const std::string& line) { return line.find("in Remove file") != std::string::npos; }),
                  lines.end())
            << ::testing::PrintToString(lines);
        // It names one of the older files that stay, and why.
        std::string named = "(EACCES) in Remove file \"" + box.Native("x");
        named.pop_back();
        ASSERT_NE(said->find(named), std::string::npos) << *said;
        const std::size_t from = said->find(named) + named.size();
        const std::size_t to = said->find("\". ", from);
        ASSERT_NE(to, std::string::npos) << *said;
        std::string first = said->substr(from, to - from);
        std::replace(first.begin(), first.end(), '\\', '/');
        EXPECT_EQ(first.rfind("end.~", 0), 0u) << *said;
        EXPECT_TRUE(box.Exists(first)) << *said;
        EXPECT_EQ(said->substr(to + 3), c.says);
        for (const std::string& file : c.written)
            EXPECT_EQ(box.Read(file), "new " + file);

        // The next start: removes them where the line said so, else leaves them as it said.
        host.Clear();
        const Tree before = box.Tree();
        zCJobChange::RecoverInterrupted();
        Tree ended;
        for (const std::string& file : c.written)
            ended[file] = "new " + file;
        if (!removes)
            ended["gone.d"] = "older gone";
        else
            ended["Sub/"];
        const Tree& expected = c.how == kNoRecord ? before : ended;
        EXPECT_TRUE(box.Tree() == expected) << FileSandbox::Differences(expected, box.Tree());
        EXPECT_EQ(records.Names(""), (Names{"file"}));
    }
    zCJobChange::SetRecordFolder(records.Root());
}

#ifndef _WIN32
// An end refused at a rename once its older file has a second name: the undo cannot remove that name
// (its folder held). It stays, said as a leftover; that a later start removes it is said only where
// the job keeps a record, and then it does.
TEST_F(JobStartTest, ASecondNameAnUndoCannotRemoveIsPromisedGoneOnlyWithARecord)
{
    for (const bool recorded : {true, false}) {
        SCOPED_TRACE(recorded ? "with a record" : "without a record");
        ClearAll();
        box.Write("a.d", "older a");
        records.Write("file", "");
        zCJobChange::SetRecordFolder(recorded ? records.Root() : records.Native("file/records"));
        bool refused = false;
        zCJobChange::SetEndStepPathHook([&](const std::string& path) {
            errno = EACCES;
            if (path == box.Native("a.d"))
                refused = true;
            return !refused;
        });
        {
            zCJobChange change;
            WriteFile("\\a.d", "new a");
            EXPECT_FALSE(change.Finish());
        }
        zCJobChange::SetEndStepPathHook(nullptr);
        EXPECT_EQ(box.Read("a.d"), "older a");
        const std::string second = WaitingOlder(box, "", "a.d");
        ASSERT_FALSE(second.empty()) << ::testing::PrintToString(box.Names(""));
        EXPECT_TRUE(HasLine("(EACCES) in Remove file \"" + box.Native(second) + "\". " +
                            (recorded ? "It stays; the next start removes it."
                                      : "It stays, and as the job could keep no record, no later start is sure to "
                                        "remove it.")))
            << ::testing::PrintToString(Texts());

        host.Clear();
        const Tree before = box.Tree();
        zCJobChange::RecoverInterrupted();
        const Tree expected = recorded ? Tree{{"a.d", "older a"}} : before;
        EXPECT_TRUE(box.Tree() == expected) << FileSandbox::Differences(expected, box.Tree());
        EXPECT_EQ(records.Names(""), (Names{"file"}));
    }
    zCJobChange::SetRecordFolder(records.Root());
}

#endif

#if defined(_WIN32) || defined(__linux__)
// An end whose older files all stay after the mark (their removal refused) leaves many leftovers.
// A later job's start removes those it can and says them in one line, naming one; one it cannot
// remove (held) is said too, naming it where it is, since the line that said "the next start
// removes it" no longer holds; and said once: the job after it, finding it as it was, says nothing
// of it again. Once let go, the next job's start removes it and says so.
TEST_F(JobStartTest, LeftoversOfAnEarlierJobAreSaidInOneLineAndOneThatStaysOnce)
{
    const std::vector<std::string> files = {"a.d", "c.d", "d.d", "e.d", "Sub/b.d"};
    for (const std::string& file : files)
        box.Write(file, "older " + file);
    bool marked = false;
    zCJobChange::SetEndStepPathHook([&marked](const std::string&) {
        errno = EACCES;
        return !marked;
    });
    {
        zCJobChange change;
        for (const std::string& file : files)
            WriteFile("\\" + file, "new " + file);
        zCJobChange::AtCommit([&marked] { marked = true; });
        EXPECT_TRUE(change.Finish());
    }
    zCJobChange::SetEndStepPathHook(nullptr);
    const std::string held = WaitingOlder(box, "Sub", "b.d");
    ASSERT_FALSE(held.empty()) << ::testing::PrintToString(box.Names("Sub"));
    ASSERT_FALSE(WaitingOlder(box, "", "a.d").empty());
    const auto leftoverLines = [this] {
        std::vector<std::string> lines;
        for (const std::string& text : Texts()) {
            if (text.find("leftover") != std::string::npos)
                lines.push_back(text);
        }
        return lines;
    };
    {
#ifdef _WIN32
        // Open without sharing its removal, as another program holds a file.
        std::ifstream hold(box.Path(held), std::ios::binary);
        ASSERT_TRUE(hold.is_open());
#else
        Pinned hold(box.Native(held));
        if (!hold.Held())
            GTEST_SKIP() << "a file cannot be kept from removal here";
#endif
        for (int job = 0; job < 2; ++job) {
            SCOPED_TRACE("later job " + std::to_string(job));
            host.Clear();
            {
                zCJobChange change;
                WriteFile("\\x.d", "later x " + std::to_string(job));
                WriteFile("\\Sub\\x.d", "later x " + std::to_string(job));
                EXPECT_TRUE(change.Finish());
            }
            const std::vector<std::string> lines = leftoverLines();
            if (job == 1) {
                EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(Texts());
                continue;
            }
            ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(Texts());
            const std::string removed = "4 leftovers of an earlier job, such as '" + box.Native("end.~");
            EXPECT_EQ(lines[0].compare(0, removed.size(), removed), 0) << lines[0];
            EXPECT_NE(lines[0].find("', have been removed."), std::string::npos) << lines[0];
            EXPECT_EQ(lines[1], "1 leftover(s) of an earlier job, such as '" + box.Native(held) +
                                    "', could not be removed yet: they stay, and a later start removes them once "
                                    "it can.");
            EXPECT_TRUE(box.Exists(held));
            EXPECT_EQ(box.Names(""), (Names{"Sub", "a.d", "c.d", "d.d", "e.d", "x.d"}));
        }
    }
    // Let go: the next job that reaches its folder removes it.
    host.Clear();
    {
        zCJobChange change;
        WriteFile("\\Sub\\x.d", "last x");
        EXPECT_TRUE(change.Finish());
    }
    EXPECT_EQ(leftoverLines(),
              std::vector<std::string>{"A leftover of an earlier job, '" + box.Native(held) + "', has been removed."});
    EXPECT_EQ(box.Names("Sub"), (Names{"b.d", "x.d"}));
    EXPECT_EQ(box.Read("Sub/b.d"), "new Sub/b.d");
    EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));
}

#endif

// An earlier end refused, its undo not whole: a file of it (a target holding its new bytes, or a
// new file of the job) stays held. Each start of the program tells its new session again what
// waits; while it is held, later jobs over other files end well and say nothing of it (the earlier
// job, or the start, said it); one that writes the held file is refused on it, naming it; once it
// is let go, the next job settles the earlier end first and says so, once.
TEST_F(JobStartTest, AnEarlierEndThatWaitsOnAHeldFileNeverFailsALaterJob)
{
    struct Case {
        const char* held;
        const char* older;  // its bytes before the earlier job; null: there was none
    };
    const std::vector<Case> cases = {{"b.d", "older b"}, {"n.d", nullptr}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.held);
        host.Clear();
        EmptyProject("older a", "older b");
        box.Write("c.d", "older c");
        box.Write("x.d", "older x");
        const std::string held = box.Native(test.held);
        bool refusedC = false;
        bool holding = true;
        zCJobChange::SetEndStepPathHook([&](const std::string& path) {
            errno = EACCES;
            if (path == box.Native("c.d") && !refusedC) {
                refusedC = true;
                return false;
            }
            return !(holding && refusedC && path == held);
        });
        {
            zCJobChange change;
            WriteFile("\\a.d", "new a");
            WriteFile(std::string("\\") + test.held, "earlier");
            WriteFile("\\c.d", "new c");
            EXPECT_FALSE(change.Finish());
        }
        ASSERT_EQ(box.Read(test.held), "earlier");
        ASSERT_TRUE(HasLine(held)) << ::testing::PrintToString(Texts());
        const Names earlierRecords = Records();
        ASSERT_EQ(earlierRecords.size(), 1u);
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE("program start " + std::to_string(start));
            host.Clear();
            zCJobChange::RecoverInterrupted();
            EXPECT_TRUE(HasLine(held)) << ::testing::PrintToString(Texts());
            EXPECT_EQ(Records(), earlierRecords);
        }

        for (int job = 0; job < 2; ++job) {
            SCOPED_TRACE("later job " + std::to_string(job));
            host.Clear();
            const std::string later = "later x " + std::to_string(job);
            {
                zCJobChange change;
                WriteFile("\\x.d", later);
                EXPECT_TRUE(change.Finish()) << ::testing::PrintToString(Texts());
            }
            host.ReportBuildSummary(0);
            EXPECT_EQ(box.Read("x.d"), later);
            EXPECT_EQ(box.Read(test.held), "earlier");
            EXPECT_EQ(host.GetErrorCount(), 0);
            EXPECT_EQ(Texts(), (std::vector<std::string>{"0 error(s), 0 warning(s)"}));
            EXPECT_EQ(Records(), earlierRecords);
        }

        // The held file itself: refused as any end over a held target, and named.
        host.Clear();
        {
            zCJobChange change;
            WriteFile(std::string("\\") + test.held, "later");
            EXPECT_FALSE(change.Finish());
        }
        EXPECT_EQ(box.Read(test.held), "earlier");
        EXPECT_TRUE(HasLine("'" + held + "' could not take its place: ")) << ::testing::PrintToString(Texts());
        EXPECT_EQ(Records(), earlierRecords);

        // Let go: the next job settles the earlier end before it writes, and says so once.
        holding = false;
        for (int job = 0; job < 2; ++job) {
            SCOPED_TRACE("job after the hold " + std::to_string(job));
            host.Clear();
            {
                zCJobChange change;
                WriteFile("\\x.d", "last x");
                EXPECT_TRUE(change.Finish()) << ::testing::PrintToString(Texts());
            }
            EXPECT_EQ(Texts().size(), job == 0 ? 1u : 0u) << ::testing::PrintToString(Texts());
            if (job == 0)
                EXPECT_TRUE(HasLine("been undone: all of its files are the older ones"));
        }
        Tree expected = {{"a.d", "older a"}, {"b.d", "older b"}, {"c.d", "older c"}, {"x.d", "last x"}};
        EXPECT_TRUE(box.Tree() == expected) << FileSandbox::Differences(expected, box.Tree());
        EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));
        zCJobChange::SetEndStepPathHook(nullptr);
    }
}

// An earlier end refused with two targets held: once one is let go, the next job's try brings it
// back, and neither that job nor the next says again that the other target is still held (the
// refused job said so, and the program's next start says it again).
TEST_F(JobStartTest, AJobsStartSaysNothingAgainOfWhatAnEarlierEndStillCannotDo)
{
    EmptyProject("older a", "older b");
    box.Write("c.d", "older c");
    bool refusedC = false;
    bool holdA = true;
    zCJobChange::SetEndStepPathHook([&](const std::string& path) {
        errno = EACCES;
        if (path == box.Native("c.d") && !refusedC) {
            refusedC = true;
            return false;
        }
        return !(refusedC && ((holdA && path == box.Native("a.d")) || path == box.Native("b.d")));
    });
    {
        zCJobChange change;
        WriteFile("\\a.d", "new a");
        WriteFile("\\b.d", "new b");
        WriteFile("\\c.d", "new c");
        EXPECT_FALSE(change.Finish());
    }
    ASSERT_EQ(box.Read("a.d"), "new a");
    ASSERT_EQ(box.Read("b.d"), "new b");
    holdA = false;
    for (int job = 0; job < 2; ++job) {
        SCOPED_TRACE("later job " + std::to_string(job));
        host.Clear();
        {
            zCJobChange change;
            WriteFile("\\x.d", "later x");
            EXPECT_TRUE(change.Finish()) << ::testing::PrintToString(Texts());
        }
        EXPECT_EQ(box.Read("a.d"), "older a");
        EXPECT_EQ(box.Read("b.d"), "new b");
        EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
        EXPECT_EQ(Records().size(), 1u);
    }
    zCJobChange::SetEndStepPathHook(nullptr);
}

// A record held by a job that still runs, of this program or another, is not touched.
TEST_F(JobStartTest, ARecordOfARunningJobIsLeftAlone)
{
    box.Write("a.d", "older");
    zCJobChange change;
    WriteFile("\\a.d", "new");
    EXPECT_EQ(Records().size(), 1u);
    EXPECT_EQ(zCJobChange::RecoverInterrupted(), 0);
    EXPECT_EQ(box.Beside("a.d").size(), 1u);
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(change.Finish());
    EXPECT_EQ(box.Read("a.d"), "new");
    EXPECT_EQ(box.Names(""), (std::set<std::string>{"a.d"}));
    EXPECT_TRUE(records.Names("").empty());
}

#ifndef _WIN32
// A job killed in its end over a folder then out of reach (a drive not mounted, or the folder moved
// or removed, which no start can tell apart): its record waits, untouched, for a start that reaches
// the folder. The program's start says so once, naming the folder; the starts of the program after
// it, finding it so still, say nothing. Once the folder is back, the start settles the record.
TEST_F(JobStartTest, ARecordWaitingForAFolderOutOfReachIsSaidOnceAndSettledOnceItIsBack)
{
    FileSandbox known;
    const std::string list = known.Native("places.lst");
    zCJobChange::SetKnownPlacesFile(list);
    box.Write("Project/a.d", "older a");
    box.Write("Project/b.d", "older b");
    ASSERT_EQ(KilledAtRenameOf("Project/b.d",
                               [] {
                                   WriteFile("\\Project\\a.d", "new a");
                                   WriteFile("\\Project\\b.d", "new b");
                               }),
              3);
    const Names killed = Records();
    ASSERT_EQ(killed.size(), 1u);
    std::filesystem::rename(box.Path("Project"), box.Path("Away"));
    const Tree away = box.Tree();
    const std::string waits = "A job in '" + box.Native("Project") +
                              "' was interrupted, and its record waits until that folder can be reached again";
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        // Each start a program of its own, with the list on the disk.
        zCJobChange::SetKnownPlacesFile(list);
        host.Clear();
        zCJobChange::RecoverInterrupted();
        EXPECT_EQ(Texts().size(), start == 0 ? 1u : 0u) << ::testing::PrintToString(Texts());
        EXPECT_EQ(HasLine(waits), start == 0) << ::testing::PrintToString(Texts());
        EXPECT_EQ(Records(), killed);
        EXPECT_TRUE(box.Tree() == away) << FileSandbox::Differences(away, box.Tree());
    }
    std::filesystem::rename(box.Path("Away"), box.Path("Project"));
    zCJobChange::SetKnownPlacesFile(list);
    host.Clear();
    zCJobChange::RecoverInterrupted();
    EXPECT_TRUE(HasLine("has been undone: all of its files are the older ones")) << ::testing::PrintToString(Texts());
    EXPECT_FALSE(HasLine(waits));
    EXPECT_TRUE(Records().empty());
    const Tree before = {{"Project/", ""}, {"Project/a.d", "older a"}, {"Project/b.d", "older b"}};
    EXPECT_TRUE(box.Tree() == before) << FileSandbox::Differences(before, box.Tree());
    zCJobChange::SetKnownPlacesFile(std::string());
}

// An earlier job killed in its end over one folder, its record left (as another instance's killed
// job leaves it while this one runs): a later job over another folder ends well, says nothing of it
// and leaves it as it is; a later job that reaches its folder, by its name, through a link to it or
// through a link to a file in it, settles it before it lists or reads anything there (what it adds
// to a file is added to the older bytes), and says so once.
TEST_F(JobStartTest, AJobSettlesOnlyTheEarlierEndsOverTheFoldersItReaches)
{
    const struct {
        const char* what;
        const char* listed;  // the folder as the job lists it first, if it does
        const char* added;   // the file the job adds to
    } cases[] = {{"by its name", "Other", "Other/a.d"},
                 {"through a link to it", "OtherLink", "OtherLink/a.d"},
                 {"through a link to its file from another folder", nullptr, "Project/a-link.d"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        ClearAll();
        box.Write("Other/a.d", "older a");
        box.Write("Other/b.d", "older b");
        box.Write("Project/p.d", "older p");
        std::filesystem::create_directory_symlink(box.Path("Other"), box.Path("OtherLink"));
        std::filesystem::create_symlink(box.Path("Other/a.d"), box.Path("Project/a-link.d"));
        ASSERT_EQ(KilledAtRenameOf("Other/b.d",
                                   [] {
                                       WriteFile("\\Other\\a.d", "earlier a");
                                       WriteFile("\\Other\\b.d", "earlier b");
                                   }),
                  3);
        ASSERT_EQ(box.Read("Other/a.d"), "earlier a");
        const Names earlier = Records();
        ASSERT_EQ(earlier.size(), 1u);

        host.Clear();
        {
            zCJobChange change;
            WriteFile("\\Project\\p.d", "later p");
            EXPECT_TRUE(change.Finish());
        }
        EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
        EXPECT_EQ(Records(), earlier);
        EXPECT_EQ(box.Read("Other/a.d"), "earlier a");
        EXPECT_EQ(box.Read("Project/p.d"), "later p");

        for (int job = 0; job < 2; ++job) {
            SCOPED_TRACE("job " + std::to_string(job) + " in its folder");
            host.Clear();
            {
                zCJobChange change;
                if (test.listed) {
                    std::vector<zTHostDirEntry> entries;
                    ASSERT_TRUE(HostListDirectory(box.Native(test.listed), entries));
                    Names listed;
                    for (const zTHostDirEntry& entry : entries)
                        listed.insert(entry.name);
                    EXPECT_EQ(listed, (Names{"a.d", "b.d"}));
                }
                std::FILE* file = HostOpenFile(box.Native(test.added), "ab");
                ASSERT_NE(file, nullptr);
                EXPECT_GE(std::fputs(", then later", file), 0);
                EXPECT_EQ(std::fclose(file), 0);
                EXPECT_TRUE(change.Finish()) << ::testing::PrintToString(Texts());
            }
            const std::vector<std::string> said = Texts();
            EXPECT_EQ(std::count_if(said.begin(), said.end(),
                                    [](const std::string& line) {
                                        return line.find("has been undone: all of its files are the older ones") !=
                                               std::string::npos;
                                    }),
                      job == 0 ? 1 : 0)
                << ::testing::PrintToString(said);
            EXPECT_EQ(said.size(), job == 0 ? 1u : 0u) << ::testing::PrintToString(said);
        }
        EXPECT_EQ(box.Read("Other/a.d"), "older a, then later, then later");
        EXPECT_EQ(box.Read("Other/b.d"), "older b");
        EXPECT_EQ(box.Names("Other"), (std::set<std::string>{"a.d", "b.d"}));
        EXPECT_TRUE(Records().empty()) << ::testing::PrintToString(Records());
    }
}

#endif
