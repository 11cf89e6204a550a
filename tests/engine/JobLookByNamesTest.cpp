// Where no end can be read, the job's names decide: its tag, its waiting files and end folders;
// nothing but the job's own is touched, and no file's time or name alone proves whose bytes it holds.
#include <gtest/gtest.h>

#include "JobEndFixture.h"

namespace {

class JobLookByNamesTest : public JobEndFixture {};

} // namespace

#ifndef _WIN32
// A start that undoes by its names a job whose record was emptied, killed at each of its steps, then
// a save into the target the job writes into in place, whose waiting file then tells nothing: the
// start after them leaves the job's files all older or all new, the save kept. (An older file put
// back over a new one by a replacing rename, or a removed file put back before the new files went
// out, left nothing to tell the undo by, and the job was finished over the files already back.)
TEST_F(JobLookByNamesTest, AStartKilledAsItUndoesByNamesLeavesNoMixtureAfterASave)
{
    const std::string save = "the user's save";
    const Tree older = {{"a.d", "older a"}, {"b.d", "older b"}, {"c.d", "older c"}, {"game/", ""},
                        {"game/linked.dat", save}, {"linked.dat", save}};
    const Tree made = {{"b.d", "new b"}, {"c.d", "new c"}, {"game/", ""}, {"game/linked.dat", save}, {"linked.dat", save}};
    for (int startKilledAt = 0;; ++startKilledAt) {
        SCOPED_TRACE("the start killed at step " + std::to_string(startKilledAt));
        for (const FileSandbox* sandbox : {&box, &records}) {
            for (const auto& entry : std::filesystem::directory_iterator(sandbox->Root()))
                std::filesystem::remove_all(entry.path());
        }
        box.Write("a.d", "older a");
        box.Write("b.d", "older b");
        box.Write("c.d", "older c");
        box.Write("game/linked.dat", "older linked");
        std::filesystem::create_hard_link(box.Path("game/linked.dat"), box.Path("linked.dat"));
        // Killed once b.d and c.d are new, the copy into linked.dat not begun.
        ASSERT_EQ(KilledWhen([this] { return box.Read("b.d") == "new b" && box.Read("c.d") == "new c"; },
                             [this] {
                                 WriteFile("\\b.d", "new b");
                                 WriteFile("\\c.d", "new c");
                                 WriteFile("\\linked.dat", "new linked, longer than before");
                                 ASSERT_TRUE(HostRemoveFile(Host("a.d")));
                             }),
                  3);
        EmptyRecords(records);
        const int started = InChild([startKilledAt]() -> int {
            int steps = 0;
            zCJobChange::SetEndStepPathHook([&steps, startKilledAt](const std::string&) -> bool {
                if (steps++ == startKilledAt)
                    _exit(3);
                return true;
            });
            zCJobChange::RecoverInterrupted();
            return 0;
        });
        ASSERT_NE(started, -1);
        {
            std::ofstream out(box.Path("game/linked.dat"), std::ios::binary | std::ios::trunc);
            out << save;
        }
        host.Clear();
        zCJobChange::RecoverInterrupted();
        // The older copy of linked.dat may wait beside the save, said.
        Tree left = box.Tree();
        for (auto file = left.begin(); file != left.end();) {
            const bool waiting = file->first.rfind("end.~", 0) == 0 &&
                                 (file->first.back() == '/' || file->second == "older linked");
            file = waiting ? left.erase(file) : std::next(file);
        }
        EXPECT_TRUE(left == older || left == made)
            << "against the older files:" << FileSandbox::Differences(older, left)
            << "against the new files:" << FileSandbox::Differences(made, left) << ::testing::PrintToString(Texts());
        EXPECT_EQ(std::filesystem::hard_link_count(box.Path("linked.dat")), 2u);
        if (started != 3)
            break;
    }
}

// Killed in its end, both record files emptied, then a target saved from outside (or left
// alone): the start puts an older file back only where the target holds nothing or the job's
// own bytes (a target written into in place, while its waiting new file is there to compare
// with; one renamed into, while it holds what the file of places notes the end left there).
// Anything else is the user's: it stays and is named, its older file waiting beside it.
// A second start says nothing.
TEST_F(JobLookByNamesTest, WithoutItsRecordAnOlderFileGoesBackOnlyOverTheJobsOwnBytes)
{
    struct Case {
        const char* what;
        bool renamed;      // the target is renamed into (else written into in place, with a second name)
        const char* save;  // written into the target from outside after the kill; null: nothing
    };
    const std::vector<Case> cases = {
        {"linked, left alone", false, nullptr},
        {"linked, saved with another size", false, "the user's save"},
        {"linked, saved with the size of the new bytes", false, "uuuuuuuuuuuuuuu"},
        {"renamed, saved", true, "the user's save"},
        {"renamed, left alone", true, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        for (const auto& entry : std::filesystem::directory_iterator(box.Root()))
            std::filesystem::remove_all(entry.path());
        host.Clear();
        const std::string first = test.renamed ? "r.d" : "linked.dat";
        const std::string newBytes = "new first bytes";
        if (test.renamed) {
            box.Write("r.d", "older r");
        } else {
            box.Write("game/linked.dat", "older linked");
            std::filesystem::create_hard_link(box.Path("game/linked.dat"), box.Path("linked.dat"));
        }
        box.Write("game/second.dat", "older second");
        std::filesystem::create_hard_link(box.Path("game/second.dat"), box.Path("second.dat"));
        const Tree before = box.Tree();
        ASSERT_EQ(KilledWhen([&] { return box.Read(first) == newBytes && box.Read("second.dat") == "older second"; },
                             [&] {
                                 WriteFile("\\" + first, newBytes);
                                 WriteFile("\\second.dat", "new second bytes");
                             }),
                  3);
        EmptyRecords(records);
        if (test.save)
            box.Write(first, test.save);
        const std::string there = box.Read(first);
        zCJobChange::RecoverInterrupted();
        EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));
        EXPECT_TRUE(HasLine("'" + records.Root())) << ::testing::PrintToString(Texts());
        EXPECT_EQ(box.Read("second.dat"), "older second");
        EXPECT_EQ(std::filesystem::hard_link_count(box.Path("second.dat")), 2u);
        if (!test.renamed)
            EXPECT_EQ(std::filesystem::hard_link_count(box.Path(first)), 2u);
        if (!test.save) {
            EXPECT_TRUE(box.Tree() == before) << FileSandbox::Differences(before, box.Tree());
            EXPECT_TRUE(HasLine("has been undone: all of its files are the older ones"))
                << ::testing::PrintToString(Texts());
        } else {
            // The target keeps what it holds; its older file waits beside it, and the line says where.
            EXPECT_EQ(box.Read(first), there);
            const std::string older = WaitingOlder(box, "", first);
            ASSERT_FALSE(older.empty()) << ::testing::PrintToString(box.Names(""));
            EXPECT_EQ(box.Read(older), test.renamed ? "older r" : "older linked");
            EXPECT_TRUE(HasLine("waits as '" + box.Native(older) + "', older than the one there now"))
                << ::testing::PrintToString(Texts());
            EXPECT_FALSE(HasLine("all of its files are the older ones")) << ::testing::PrintToString(Texts());
            Tree left = box.Tree();
            left.erase(older);
            left.erase(older.substr(0, older.find('/') + 1));
            Tree expected = before;
            expected[first] = there;
            if (!test.renamed)
                expected["game/linked.dat"] = there;
            EXPECT_TRUE(left == expected) << FileSandbox::Differences(expected, left);
        }
        host.Clear();
        zCJobChange::RecoverInterrupted();
        EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
    }
}

// What a start finds by its names in a job's places is that job's own only where its tag says
// so: an end folder an earlier job left waiting for the user, another dead job's files, and the
// files of a job that still runs (its record held) stay as they are.
TEST_F(JobLookByNamesTest, TheLookByNamesTouchesOnlyTheJobsOwnNames)
{
    const auto clear = [this] { ClearAll(); };
    const auto writeAB = [this] {
        WriteFile("\\a.d", "new a");
        WriteFile("\\b.d", "new b");
    };
    const auto killedWhileWriting = [&] { ASSERT_EQ(KilledWhen([] { return true; }, writeAB), 3); };
    const auto olderABC = [&] {
        clear();
        box.Write("a.d", "older a");
        box.Write("b.d", "older b");
        box.Write("c.d", "older c");
    };
    {
        SCOPED_TRACE("an earlier job's older file waits beside the user's save; the record of the next is deleted");
        clear();
        box.Write("a.d", "the user's save");
        box.Write("b.d", "older b");
        box.Write("end.~deadbeef.job/a.d", "an earlier older a");
        killedWhileWriting();
        for (const std::string& name : records.Names("")) {
            std::string recordName;
            if (zCJobRecord::IsRecordName(name) || zCJobRecord::IsCopyName(name, recordName))
                std::filesystem::remove(records.Path(name));
        }
        zCJobChange::RecoverInterrupted();
        EXPECT_EQ(box.Read("a.d"), "the user's save");
        EXPECT_EQ(box.Read("b.d"), "older b");
        EXPECT_EQ(box.Read("end.~deadbeef.job/a.d"), "an earlier older a");
        EXPECT_EQ(box.Names(""), (Names{"a.d", "b.d", "end.~deadbeef.job"}));
        EXPECT_TRUE(HasLine("'" + box.Native("end.~deadbeef.job") + "' holds 1 older file(s)"))
            << ::testing::PrintToString(Texts());
        EXPECT_FALSE(HasLine("has been undone")) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(records.Names("").empty());
    }
    {
        SCOPED_TRACE("two dead jobs over one folder: one past its mark, one with both record files emptied");
        olderABC();
        ASSERT_EQ(KilledWhen([this] { return RecordCommitted(); }, writeAB), 3);
        const Names first = Records();
        ASSERT_EQ(KilledWhen([] { return true; },
                             [] {
                                 WriteFile("\\c.d", "new c");
                                 WriteFile("\\a.d", "newer a");
                             }),
                  3);
        for (const std::string& name : records.Names("")) {
            std::string recordName;
            if ((zCJobRecord::IsRecordName(name) && first.count(name) == 0) ||
                (zCJobRecord::IsCopyName(name, recordName) && first.count(recordName) == 0))
                records.Write(name, std::string());
        }
        zCJobChange::RecoverInterrupted();
        EXPECT_EQ(box.Read("a.d"), "new a");
        EXPECT_EQ(box.Read("b.d"), "new b");
        EXPECT_EQ(box.Read("c.d"), "older c");
        EXPECT_EQ(box.Names(""), (Names{"a.d", "b.d", "c.d"}));
        EXPECT_TRUE(HasLine("has been finished: all of its files are the new ones")) << ::testing::PrintToString(Texts());
        EXPECT_FALSE(HasLine("has been undone")) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(records.Names("").empty());
    }
    {
        SCOPED_TRACE("a job that still runs beside a dead one whose record is emptied");
        olderABC();
        killedWhileWriting();
        EmptyRecords(records);
        // The running job's record is held; its end folder and waiting file carry its tag.
        zCJobRecord running;
        const std::string tag = zCJobRecord::NewTag(records.Root());
        ASSERT_TRUE(running.Create(records.Root(), tag));
        ASSERT_TRUE(running.NoteFile(box.Native("c.d.~" + tag + "001.tmp")));
        box.Write("c.d.~" + tag + "001.tmp", "new c");
        box.Write("end.~" + tag + "002.job/c.d", "older c");
        zCJobChange::RecoverInterrupted();
        EXPECT_EQ(box.Read("a.d"), "older a");
        EXPECT_EQ(box.Read("b.d"), "older b");
        EXPECT_EQ(box.Read("c.d"), "older c");
        EXPECT_EQ(box.Read("c.d.~" + tag + "001.tmp"), "new c");
        EXPECT_EQ(box.Read("end.~" + tag + "002.job/c.d"), "older c");
        EXPECT_EQ(box.Names(""), (Names{"a.d", "b.d", "c.d", "c.d.~" + tag + "001.tmp", "end.~" + tag + "002.job"}));
        EXPECT_FALSE(HasLine("end.~" + tag)) << ::testing::PrintToString(Texts());
        EXPECT_FALSE(HasLine("c.d.~" + tag)) << ::testing::PrintToString(Texts());
        EXPECT_EQ(Records().size(), 1u);
        running.Remove();
    }
}

// An earlier job killed once a.d was new, a.d saved by the user, and a start that said a.d's older
// file waits in that job's end folder. The program's list is lost, and a later job is made to draw
// the earlier job's tag: it writes c.d with the bytes it has (so that nothing of its own tells its
// end undone) and is killed before its end. Whatever is left of its record, its start never takes
// the earlier job's end folder for its own: the older a.d stays, and is said.
TEST_F(JobLookByNamesTest, ATagDrawnAgainNeverMakesAnotherJobsNamesItsOwn)
{
    FileSandbox known;
    const std::string earlier = "0123456789abcdef";
    enum Lost { Nothing, Emptied, AllThree };
    struct Case {
        const char* what;
        bool firstElsewhere;  // its first names in a folder of no name of the earlier job's
        Lost lost;
    };
    const Case cases[] = {
        {"its first names beside the earlier job's, its record whole", false, Nothing},
        {"its first names beside the earlier job's, its record emptied", false, Emptied},
        {"its first names beside the earlier job's, its record, copy and places lost", false, AllThree},
        {"its first names elsewhere, then beside the earlier job's, its record whole", true, Nothing},
    };
    const zCJobRecord::zTTagDrawer saved = zCJobRecord::SetTagDrawer(&DrawToCome);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearAll();
        std::filesystem::remove(known.Path("places.lst"));
        zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
        box.Restore({{"a.d", "older a"}, {"b.d", "older b"}, {"c.d", "older c"}, {"Sub/d.d", "older d"}});
        g_drawsToCome = {earlier};
        ASSERT_EQ(KilledWhen([this] { return box.Read("a.d") == "new a"; },
                             [] {
                                 WriteFile("\\a.d", "new a");
                                 WriteFile("\\b.d", "new b");
                             }),
                  3);
        box.Write("a.d", "the user's save");
        zCJobChange::RecoverInterrupted();
        const std::string older = WaitingOlder(box, "", "a.d");
        ASSERT_NE(older.find(earlier), std::string::npos) << older;
        ASSERT_EQ(box.Read(older), "older a");
        ASSERT_TRUE(HasLine("waits as '" + box.Native(older) + "'")) << ::testing::PrintToString(Texts());
        const std::string earlierEnd = older.substr(0, older.find('/'));
        host.Clear();

        std::filesystem::remove(known.Path("places.lst"));
        zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
        g_drawsToCome = {earlier};
        ASSERT_EQ(KilledWhen([] { return true; },
                             [&c] {
                                 if (c.firstElsewhere)
                                     WriteFile("\\Sub\\d.d", "older d");
                                 WriteFile("\\c.d", "older c");
                             }),
                  3);
        for (const std::string& name : records.Names("")) {
            std::string recordName;
            if (c.lost == AllThree)
                std::filesystem::remove(records.Path(name));
            else if (c.lost == Emptied && (zCJobRecord::IsRecordName(name) || zCJobRecord::IsCopyName(name, recordName)))
                records.Write(name, std::string());
        }
        zCJobChange::RecoverInterrupted();
        EXPECT_EQ(box.Read(older), "older a");
        EXPECT_EQ(box.Read("a.d"), "the user's save");
        EXPECT_EQ(box.Read("b.d"), "older b");
        EXPECT_EQ(box.Read("c.d"), "older c");
        EXPECT_FALSE(HasLine("has been finished")) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(HasLine("'" + box.Native(earlierEnd) + "'")) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));
        // Said once: the next start is silent and leaves it.
        host.Clear();
        zCJobChange::RecoverInterrupted();
        EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
        EXPECT_EQ(box.Read(older), "older a");
    }
    zCJobRecord::SetTagDrawer(saved);
    zCJobChange::SetKnownPlacesFile(std::string());
}

// A job killed in its end's renames, its record, the record's copy and its file of places all
// deleted, the program's list left: the names its tag ties are one job's, said in one line. With
// no record, nothing proves whose bytes a renamed target holds (a save since, or a user's file moved
// in, keeps an older time), nor that a waiting file is the job's and not a user's named alike: the
// targets stay, their older files wait, the waiting files stay, and every byte is somewhere. An
// older file goes back only where nothing stands. The next start says and changes nothing.
TEST_F(JobLookByNamesTest, NamesOfALostRecordThatATagTiesAreSettledAsOneJob)
{
    FileSandbox known;
    const std::vector<std::string> names = {"A0.MAN", "A1.MAN", "A2.MAN", "A3.MAN", "A4.MAN"};
    Tree older;
    for (const std::string& name : names)
        older["_compiled/" + name] = "older " + name;
    struct Case {
        const char* what;
        std::size_t renamed;  // killed once so many targets hold their new bytes
        bool saved;           // the first target saved after the kill
    };
    const Case cases[] = {
        {"killed before its first rename", 0, false},
        {"killed after two renames", 2, false},
        {"killed after two renames, the first saved since", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearAll();
        std::filesystem::remove(known.Path("places.lst"));
        zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
        box.Restore(older);
        const auto renamed = [this, &names] {
            return static_cast<std::size_t>(std::count_if(names.begin(), names.end(), [this](const std::string& name) {
                return box.Read("_compiled/" + name) == "new " + name;
            }));
        };
        ASSERT_EQ(KilledWhen(
                      [&] {
                          const Names there = box.Names("_compiled");
                          return renamed() == c.renamed &&
                                 std::any_of(there.begin(), there.end(), [this](const std::string& name) {
                                     return name.rfind("end.~", 0) == 0 && !box.Names("_compiled/" + name).empty();
                                 });
                      },
                      [&names] {
                          for (const std::string& name : names)
                              WriteFile("\\_compiled\\" + name, "new " + name);
                      }),
                  3);
        for (const std::string& name : records.Names(""))
            std::filesystem::remove(records.Path(name));
        if (c.saved)
            box.Write("_compiled/A0.MAN", "the user's save");
        zCJobChange::RecoverInterrupted();
        const Tree left = box.Tree();
        const auto somewhere = [&left](const std::string& bytes) {
            return std::any_of(left.begin(), left.end(), [&bytes](const auto& file) { return file.second == bytes; });
        };
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string target = "_compiled/" + names[i];
            const bool save = c.saved && i == 0;
            EXPECT_EQ(box.Read(target), save ? "the user's save" : i < c.renamed ? "new " + names[i] : "older " + names[i]);
            EXPECT_TRUE(somewhere("older " + names[i])) << names[i];
            EXPECT_TRUE(save || somewhere("new " + names[i])) << names[i];
        }
        const std::vector<std::string> lines = Texts();
        const auto ofTheJob = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("named as a job's waiting files that no record names") == std::string::npos;
        });
        EXPECT_EQ(ofTheJob, 1) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(HasLine("nothing but their names ties them to that job")) << ::testing::PrintToString(Texts());
        if (c.renamed > 0)
            EXPECT_TRUE(HasLine("nothing left tells whether the files in its places (" + std::to_string(c.renamed) +
                                " of them, such as '" + box.Native("_compiled/A0.MAN") + "')"))
                << ::testing::PrintToString(Texts());
        else
            EXPECT_TRUE(HasLine("it has been undone by the names it left")) << ::testing::PrintToString(Texts());
        host.Clear();
        zCJobChange::RecoverInterrupted();
        EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(box.Tree() == left) << FileSandbox::Differences(left, box.Tree());
    }
    zCJobChange::SetKnownPlacesFile(std::string());
}

// The user's files named like a job's, of one wide tag, beside a job's target in a place the
// program's list knows, no record anywhere and no end folder of that tag: nothing ties them to a
// job's end, so the program's start says them, cannot tell whose, and leaves them byte for byte;
// a later job over the target leaves them too, and the next start is silent.
TEST_F(JobLookByNamesTest, UsersFilesNamedLikeAJobsWithNoEndFolderOfTheirTagAreKept)
{
    FileSandbox known;
    const std::string tag = "0123456789abcdef";
    const std::vector<Tree> cases = {
        {{"a.d.~" + tag + "000.tmp", "the user's scratch-like a.d"}},
        {{"a.d.~" + tag + "000.tmp", "the user's a.d"},
         {"b.d.~" + tag + "001.tmp", "the user's b.d"},
         {"b.d.~" + tag + "002.new", "the user's kept-like b.d"},
         {"end.~" + tag + "000.job", "a file, not an end folder"}},
    };
    for (const Tree& user : cases) {
        SCOPED_TRACE(user.begin()->first + (user.size() > 1 ? " and others" : ""));
        ClearAll();
        std::filesystem::remove(known.Path("places.lst"));
        zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
        box.Write("a.d", "older a");
        {
            zCJobChange change;
            WriteFile("\\a.d", "new a");
            ASSERT_TRUE(change.Finish());
        }
        for (const auto& file : user)
            box.Write(file.first, file.second);
        Tree expected = box.Tree();
        host.Clear();
        zCJobChange::RecoverInterrupted();
        EXPECT_TRUE(box.Tree() == expected) << FileSandbox::Differences(expected, box.Tree());
        EXPECT_FALSE(HasLine("were removed")) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(HasLine("'" + box.Root() + "' holds")) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(HasLine("that no record names")) << ::testing::PrintToString(Texts());
        {
            zCJobChange change;
            WriteFile("\\a.d", "newer a");
            ASSERT_TRUE(change.Finish());
        }
        expected["a.d"] = "newer a";
        EXPECT_TRUE(box.Tree() == expected) << FileSandbox::Differences(expected, box.Tree());
        host.Clear();
        zCJobChange::RecoverInterrupted();
        EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(box.Tree() == expected) << FileSandbox::Differences(expected, box.Tree());
    }
    zCJobChange::SetKnownPlacesFile(std::string());
}

// Killed once a linked target holds its new bytes, the record cut just before its end and its
// copy emptied: the older bytes copied aside are never removed while the target holds anything
// but them; they go back over the job's own bytes, and a save made since stays, named.
TEST_F(JobLookByNamesTest, OlderBytesAreNeverRemovedWhileTheirTargetHoldsAnythingElse)
{
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved after the kill" : "left alone");
        for (const auto& entry : std::filesystem::directory_iterator(box.Root()))
            std::filesystem::remove_all(entry.path());
        host.Clear();
        box.Write("game/linked.dat", "older linked");
        std::filesystem::create_hard_link(box.Path("game/linked.dat"), box.Path("linked.dat"));
        box.Write("game/second.dat", "older second");
        std::filesystem::create_hard_link(box.Path("game/second.dat"), box.Path("second.dat"));
        const Tree before = box.Tree();
        ASSERT_EQ(KilledWhen([this] { return box.Read("linked.dat") == "new linked"; },
                             [] {
                                 WriteFile("\\linked.dat", "new linked");
                                 WriteFile("\\second.dat", "new second");
                             }),
                  3);
        const Names kept = Records();
        ASSERT_EQ(kept.size(), 1u);
        CutRecordWhere('E');
        const std::string copyName = kept.begin()->substr(0, kept.begin()->size() - 4) + ".end";
        if (records.Exists(copyName))
            records.Write(copyName, std::string());
        if (saved)
            box.Write("linked.dat", "the user's save");
        zCJobChange::RecoverInterrupted();
        EXPECT_EQ(box.Read("second.dat"), "older second");
        EXPECT_EQ(std::filesystem::hard_link_count(box.Path("linked.dat")), 2u);
        EXPECT_TRUE(records.Names("").empty());
        if (!saved) {
            EXPECT_TRUE(box.Tree() == before) << FileSandbox::Differences(before, box.Tree());
            EXPECT_TRUE(HasLine("has been undone: all of its files are the older ones"))
                << ::testing::PrintToString(Texts());
        } else {
            EXPECT_EQ(box.Read("game/linked.dat"), "the user's save");
            const std::string older = WaitingOlder(box, "", "linked.dat");
            ASSERT_FALSE(older.empty()) << ::testing::PrintToString(box.Names(""));
            EXPECT_EQ(box.Read(older), "older linked");
            EXPECT_TRUE(HasLine("waits as '" + box.Native(older) + "', older than the one there now"))
                << ::testing::PrintToString(Texts());
            EXPECT_FALSE(HasLine("older files are unchanged")) << ::testing::PrintToString(Texts());
        }
    }
}

// Each line a start says is true of the disk after it: a target saved after the mark is named,
// and the end is not said to leave all files new; a record emptied or deleted is said.
TEST_F(JobLookByNamesTest, TheStartSaysOnlyWhatItDidAndWhatIsThere)
{
    const auto clear = [this] {
        ClearAll();
        box.Write("a.d", "older a");
        box.Write("b.d", "older b");
    };
    const auto writeAB = [] {
        WriteFile("\\a.d", "new a");
        WriteFile("\\b.d", "new b");
    };
    {
        SCOPED_TRACE("killed after the mark, then a target saved");
        clear();
        ASSERT_EQ(KilledWhen([this] { return RecordCommitted(); }, writeAB), 3);
        box.Write("a.d", "the user's save");
        zCJobChange::RecoverInterrupted();
        EXPECT_EQ(box.Read("a.d"), "the user's save");
        EXPECT_EQ(box.Read("b.d"), "new b");
        EXPECT_EQ(box.Names(""), (Names{"a.d", "b.d"}));
        EXPECT_TRUE(HasLine("'" + box.Native("a.d") + "' changed after the job left it")) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(HasLine("but for those named as changed")) << ::testing::PrintToString(Texts());
        EXPECT_FALSE(HasLine("all of its files are the new ones")) << ::testing::PrintToString(Texts());
    }
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "killed before the end, the record and its copy deleted"
                             : "killed before the end, the record and its copy emptied");
        clear();
        ASSERT_EQ(KilledWhen([] { return true; }, writeAB), 3);
        for (const std::string& name : records.Names("")) {
            std::string recordName;
            if (!zCJobRecord::IsRecordName(name) && !zCJobRecord::IsCopyName(name, recordName))
                continue;
            if (deleted)
                std::filesystem::remove(records.Path(name));
            else
                records.Write(name, std::string());
        }
        zCJobChange::RecoverInterrupted();
        EXPECT_EQ(box.Names(""), (Names{"a.d", "b.d"}));
        EXPECT_EQ(box.Read("a.d"), "older a");
        EXPECT_TRUE(HasLine("is empty or gone; what the job left in '" + box.Root() + "'"))
            << ::testing::PrintToString(Texts());
        EXPECT_TRUE(HasLine("interrupted before its end: the files it left waiting were removed"))
            << ::testing::PrintToString(Texts());
        EXPECT_FALSE(HasLine("has been undone")) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(records.Names("").empty());
    }
}

// A kill in an end, then the record and its copy emptied, with the file of places kept or lost too,
// or all three deleted (the program's list tells where to look). The start's line claims the job's new files only where
// it can tell them. A job that wrote the bytes already there (a compile that changed nothing) and
// removed a file: a waiting file holds what its target holds; while one renamed onto stands as before
// its rename, the end was not reached, and the job is undone, the removed file back; past its
// renames, which of the two stands in a target written into in place cannot be told, so neither is
// claimed, nor is that target changed. A target of several names, written into in
// place, saved by the user after a kill before the copy into it: the save is kept and named as
// such, and no line says all of the job's files are new or had taken their places.
TEST_F(JobLookByNamesTest, AStartClaimsTheNewFilesOnlyWhereItCanTellThem)
{
    FileSandbox known;
    enum Lost { kRecord, kAlsoPlaces, kAllDeleted };
    const struct {
        const char* what;
        bool sameBytes;  // else a save before the copy into linked.dat
        Lost lost;
    } cases[] = {
        {"the bytes already there, its places kept", true, kRecord},
        {"the bytes already there, its places lost", true, kAlsoPlaces},
        {"the bytes already there, all deleted", true, kAllDeleted},
        {"a save before the copy in place, its places kept", false, kRecord},
        {"a save before the copy in place, its places lost", false, kAlsoPlaces},
        {"a save before the copy in place, all deleted", false, kAllDeleted},
    };
    const std::string save = "the user's save";
    for (const auto& test : cases) {
        bool met = false;
        for (int killedAt = 0;; ++killedAt) {
            SCOPED_TRACE(std::string(test.what) + ", killed at step " + std::to_string(killedAt));
            ClearAll();
            std::filesystem::remove(known.Path("places.lst"));
            zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
            zCJobKnownPlaces::Learn(records.Root());
            box.Write("a.d", "older a");
            box.Write("b.d", "older b");
            box.Write("game/linked.dat", "older linked");
            std::filesystem::create_hard_link(box.Path("game/linked.dat"), box.Path("linked.dat"));
            if (test.sameBytes)
                box.Write("gone.d", "gone");
            const int ended = KilledWhen([this, killedAt] { return steps++ == killedAt; }, [&] {
                steps = 0;
                WriteFile("\\a.d", test.sameBytes ? "older a" : "new a");
                WriteFile("\\b.d", test.sameBytes ? "older b" : "new b");
                WriteFile("\\linked.dat", test.sameBytes ? "older linked" : "new linked, longer");
                if (test.sameBytes) {
                    ASSERT_TRUE(HostRemoveFile(Host("gone.d")));
                }
            });
            if (ended == 0)
                break;
            ASSERT_EQ(ended, 3);
            const Tree killed = box.Tree();
            const bool waits = std::any_of(killed.begin(), killed.end(), [](const auto& file) {
                return file.first.find(".~") != std::string::npos && file.first.find(".tmp") != std::string::npos;
            });
            // A renamed target's waiting file: its rename not made.
            const bool renamesLeft = std::any_of(killed.begin(), killed.end(), [](const auto& file) {
                return file.first.rfind("linked.dat", 0) != 0 && file.first.find(".~") != std::string::npos &&
                       file.first.find(".tmp") != std::string::npos;
            });
            // Killed with a.d and b.d in their places and the copy into linked.dat not made.
            if (!test.sameBytes) {
                if (killed.at("b.d") != "new b" || killed.at("linked.dat") != "older linked")
                    continue;
                box.Write("linked.dat", save);
            }
            for (const std::string& name : records.Names("")) {
                std::string recordName;
                if (test.lost == kAllDeleted ||
                    (test.lost == kAlsoPlaces && zCJobRecord::IsPlacesName(name, recordName)))
                    std::filesystem::remove(records.Path(name));
                else if (zCJobRecord::IsRecordName(name) || zCJobRecord::IsCopyName(name, recordName))
                    records.Write(name, std::string());
            }
            host.Clear();
            zCJobChange::RecoverInterrupted();
            const bool finished = HasLine("has been finished");
            if (waits && finished)
                EXPECT_FALSE(HasLine("all of its files are the new ones") || HasLine("had taken their places"))
                    << ::testing::PrintToString(Texts());
            if (test.sameBytes) {
                EXPECT_EQ(box.Read("a.d"), "older a");
                EXPECT_EQ(box.Read("b.d"), "older b");
                EXPECT_EQ(box.Read("linked.dat"), "older linked");
                if (renamesLeft) {
                    EXPECT_EQ(box.Read("gone.d"), "gone");
                    EXPECT_FALSE(finished) << ::testing::PrintToString(Texts());
                } else if (finished) {
                    EXPECT_FALSE(box.Exists("gone.d"));
                }
                EXPECT_FALSE(HasLine("changed after the job left it: it is left as it is"))
                    << ::testing::PrintToString(Texts());
                if (waits && finished) {
                    met = true;
                    EXPECT_TRUE(HasLine("whether those are its new files or the older ones cannot be told"))
                        << ::testing::PrintToString(Texts());
                }
                continue;
            }
            met = true;
            EXPECT_EQ(box.Read("linked.dat"), save);
            EXPECT_EQ(box.Read("game/linked.dat"), save);
            EXPECT_EQ(box.Read("b.d"), "new b");
            EXPECT_TRUE(HasLine("'" + box.Native("linked.dat") + "' changed after the job left it: it is left as it is."))
                << ::testing::PrintToString(Texts());
            EXPECT_TRUE(HasLine("has been finished: its files are the new ones, but for those named as changed") ||
                        HasLine("its files are the new ones but for those named as changed"))
                << ::testing::PrintToString(Texts());
            if (test.lost != kAllDeleted) {
                EXPECT_EQ(box.Names(""), (Names{"a.d", "b.d", "game", "linked.dat"}));
                continue;
            }
            // No record at all: its waiting file is the job's by its name's shape alone, and holds
            // bytes found nowhere else. It stays, said in the job's line.
            EXPECT_TRUE(HasLine("nothing but their names ties them to that job")) << ::testing::PrintToString(Texts());
            const Tree left = box.Tree();
            EXPECT_TRUE(std::any_of(left.begin(), left.end(),
                                    [](const auto& file) { return file.second == "new linked, longer"; }));
        }
        EXPECT_TRUE(met) << test.what;
    }
    zCJobChange::SetKnownPlacesFile(std::string());
}

#endif

// A tag is drawn anew wherever a name of it stands: in the record folder, among the tags a start
// said, in a place given. A name of an earlier version's width whose digits begin alike is no name
// of the tag. Drawn by the system, tags are sixteen hex digits and never alike.
TEST_F(JobLookByNamesTest, ANewTagIsNeverOneWhoseNamesStandWhereTheJobWrites)
{
    FileSandbox known;
    FileSandbox place;
    const std::string drawn = "0123456789abcdef";
    const std::string free = "fedcba9876543210";
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string expected;
    };
    const Case cases[] = {
        {"a waiting file of it in the place", [&] { place.Write("a.d.~" + drawn + "001.tmp", "x"); }, free},
        {"an end folder of it in the place", [&] { place.MakeDir("end.~" + drawn + "002.job"); }, free},
        {"a record of it in the record folder", [&] { records.Write("job.~" + drawn + "003.rec", ""); }, free},
        {"it said by a start", [&] { zCJobKnownPlaces::NoteSaid({drawn}); }, free},
        {"an earlier version's name of its first digits", [&] { place.Write("a.d.~01234567.tmp", "x"); }, drawn},
    };
    const zCJobRecord::zTTagDrawer saved = zCJobRecord::SetTagDrawer(&DrawToCome);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearAll();
        for (const std::string& name : place.Names(""))
            std::filesystem::remove_all(place.Path(name));
        std::filesystem::remove(known.Path("places.lst"));
        zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
        c.make();
        g_drawsToCome = {drawn, free};
        EXPECT_EQ(zCJobRecord::NewTag(records.Root(), {place.Root()}), c.expected);
    }
    zCJobRecord::SetTagDrawer(saved);
    zCJobChange::SetKnownPlacesFile(std::string());
    std::set<std::string> tags;
    for (int i = 0; i < 1000; ++i) {
        const std::string tag = zCJobRecord::NewTag(records.Root());
        EXPECT_TRUE(zCJobRecord::IsWideTag(tag)) << tag;
        EXPECT_EQ(tag.find_first_not_of("0123456789abcdef"), std::string::npos) << tag;
        tags.insert(tag);
    }
    EXPECT_EQ(tags.size(), 1000u);
}

#ifndef _WIN32
// Killed at each step of an end, its record and its copy emptied or lost, and its file of places
// lost too: the program's list of the places its jobs write in tells where the job's names are.
// With the record's name left, they are the job's own: the end is undone or finished by them, and
// what no name tells is said. With nothing left, they are said once and touched by nobody. No
// older file is lost, none is left unsaid, and the next start says and changes nothing.
TEST_F(JobLookByNamesTest, WhereTheRecordAndItsPlacesAreLostTheProgramsListTellsWhereToLook)
{
    FileSandbox known;
    const std::vector<std::string> names = {"A0.MAN", "A1.MAN", "A2.MAN"};
    Tree older;
    for (const std::string& name : names)
        older["_compiled/" + name] = "older " + name;
    box.Restore(older);
    const Tree before = box.Tree();
    const auto job = [&] {
        steps = 0;
        for (const std::string& name : names)
            WriteFile("\\_compiled\\" + name, "new " + name + ", longer");
        HostMakeDir(Host("_compiled\\New"));
        WriteFile("\\_compiled\\New\\B.MAN", "new B");
    };
    {
        zCJobChange change;
        job();
        ASSERT_TRUE(change.Finish());
    }
    const Tree after = box.Tree();
    for (const bool recordNameLeft : {true, false})
    for (int killedAt = 0;; ++killedAt) {
        SCOPED_TRACE((recordNameLeft ? std::string("both emptied") : std::string("all three lost")) +
                     ", killed at step " + std::to_string(killedAt));
        ClearAll();
        std::filesystem::remove(known.Path("places.lst"));
        zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
        // The program's own jobs write beside its records too: no place of this job's.
        zCJobKnownPlaces::Learn(records.Root());
        box.Restore(older);
        const int ended = KilledWhen([this, killedAt] { return steps++ == killedAt; }, job);
        if (ended == 0)
            break;
        ASSERT_EQ(ended, 3);
        for (const std::string& name : records.Names("")) {
            std::string recordName;
            if (recordNameLeft && (zCJobRecord::IsRecordName(name) || zCJobRecord::IsCopyName(name, recordName)))
                records.Write(name, std::string());
            else
                std::filesystem::remove(records.Path(name));
        }
        const Tree killed = box.Tree();
        zCJobChange::RecoverInterrupted();
        const Tree left = box.Tree();
        const std::vector<std::string> lines = Texts();
        const auto said = [&lines](const std::string& path) {
            return std::any_of(lines.begin(), lines.end(),
                               [&path](const std::string& line) { return line.find(path) != std::string::npos; });
        };
        // With nothing left, the names the job's tag ties to an end folder of it are settled as one
        // job: one line, and a line more only for an older file that waits. Before its end folder
        // nothing ties them to an end (they may be the user's, named so): said, a line a folder,
        // and left as they are.
        if (!recordNameLeft) {
            const bool namesLeft = std::any_of(killed.begin(), killed.end(), [](const auto& file) {
                return file.first.find(".~") != std::string::npos;
            });
            const bool endFolderLeft = std::any_of(killed.begin(), killed.end(), [](const auto& file) {
                return file.first.find("end.~") != std::string::npos;
            });
            if (namesLeft && !endFolderLeft) {
                EXPECT_TRUE(left == killed) << FileSandbox::Differences(killed, left);
                EXPECT_TRUE(!lines.empty() && std::all_of(lines.begin(), lines.end(), [](const std::string& line) {
                    return line.find("that no record names") != std::string::npos;
                })) << ::testing::PrintToString(lines);
            } else {
                // One line for the job; its waiting files that stay (nothing but their shape ties
                // them to it) are said as nobody's known, a line a folder.
                const auto ofTheJob = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                    return line.find("named as a job's waiting files that no record names") == std::string::npos;
                });
                EXPECT_EQ(ofTheJob, namesLeft ? 1 : 0) << ::testing::PrintToString(lines)
                                                       << FileSandbox::Differences(killed, left);
            }
        }
        // Every older file in its target, or in a folder a line names, unless every new file took
        // its place.
        const bool allNew = std::all_of(after.begin(), after.end(), [&left](const auto& file) {
            return left.count(file.first) && left.at(file.first) == file.second;
        });
        for (const auto& file : before) {
            if (left.count(file.first) && left.at(file.first) == file.second)
                continue;
            bool waits = false;
            for (const auto& other : left) {
                const std::string folder = other.first.substr(0, other.first.rfind('/'));
                if (other.second == file.second && (said(box.Native(other.first)) || said(box.Native(folder))))
                    waits = true;
            }
            EXPECT_TRUE(waits || allNew) << file.first << "\n" << ::testing::PrintToString(lines);
        }
        // Nothing of the job's names beside unsaid; no mixture unsaid.
        for (const auto& file : left) {
            if (before.count(file.first) || after.count(file.first))
                continue;
            const std::string folder = file.first.substr(0, file.first.rfind('/'));
            EXPECT_TRUE(said(box.Native(file.first)) || said(box.Native(folder))) << file.first << "\n"
                                                                               << ::testing::PrintToString(lines);
        }
        if (left != before && left != after)
            EXPECT_TRUE(said(box.Native("_compiled"))) << ::testing::PrintToString(lines);
        EXPECT_FALSE(said("'" + records.Root() + "'")) << ::testing::PrintToString(lines);
        EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));
        host.Clear();
        zCJobChange::RecoverInterrupted();
        EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(box.Tree() == left) << FileSandbox::Differences(left, box.Tree());
    }
    zCJobChange::SetKnownPlacesFile(std::string());
}

#endif
