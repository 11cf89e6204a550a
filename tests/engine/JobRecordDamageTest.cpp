// A job's record damaged, cut or kept for another try: what can be read of it decides, what cannot
// is said, and a kept record never grows.
#include <gtest/gtest.h>

#include "JobEndFixture.h"

namespace {

class JobRecordDamageTest : public JobEndFixture {};

} // namespace

#ifndef _WIN32
// A record cut anywhere, without the copy its end makes: the renames had not begun, so only the
// files it lists as made go, and an older file that its cut end names as set aside stays where
// it is. A cut is named as damage unless it falls where the record could have ended (nothing
// made, or just after a whole item).
TEST_F(JobRecordDamageTest, ACutRecordRemovesOnlyTheFilesItListsAsMade)
{
    box.Write("a.d.~00000001.old", "older a");
    std::string bytes;
    zTJobEnd end;
    {
        zCJobRecord record;
        ASSERT_TRUE(record.Create(records.Root()));
        ASSERT_TRUE(record.NoteFile(box.Native("a.d.~00000002.tmp")));
        end.folder = box.Root();
        zTJobEndFile file;
        file.target = box.Native("a.d");
        file.scratch = box.Native("a.d.~00000002.tmp");
        file.aside = box.Native("a.d.~00000001.old");
        end.files.push_back(file);
        ASSERT_TRUE(record.WriteEnd(end));
        bytes = records.Read(records.Path(record.GetPath()).filename().string());
        record.Remove();
        // Whole, it reads back as written.
        zTJobRecordContents contents;
        ASSERT_TRUE(zCJobRecord::Parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), contents));
        ASSERT_TRUE(contents.hasEnd);
        EXPECT_FALSE(contents.committed);
        EXPECT_EQ(contents.madeFiles, (std::vector<std::string>{box.Native("a.d.~00000002.tmp")}));
        ASSERT_EQ(contents.end.files.size(), 1u);
        EXPECT_EQ(contents.end.files[0].aside, end.files[0].aside);
        EXPECT_EQ(contents.end.folder, box.Root());
    }
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        host.Clear();
        box.Write("a.d.~00000002.tmp", "new a");
        records.Write("job.~12345678.rec", bytes.substr(0, cut));
        zCJobChange::RecoverInterrupted();
        EXPECT_TRUE(records.Names("").empty());
        EXPECT_EQ(box.Read("a.d.~00000001.old"), "older a");
        EXPECT_FALSE(box.Exists("a.d"));
        // The made file's item is whole after the 12 bytes of the header: 5, its path and 4.
        const std::size_t listedAt = 12 + 5 + box.Native("a.d.~00000002.tmp").size() + 4;
        const bool listed = cut >= listedAt;
        const bool damaged = cut > 0 && cut != listedAt;
        EXPECT_EQ(box.Exists("a.d.~00000002.tmp"), !listed);
        // An emptied record is said too, as a damaged one is; what the record lists goes, and is said.
        EXPECT_EQ(Texts().size(), (cut == 0 || damaged ? 1u : 0u) + (listed ? 1u : 0u))
            << ::testing::PrintToString(Texts());
        EXPECT_EQ(HasLine("'" + records.Native("job.~12345678.rec") + "', is damaged"), damaged);
    }
}

// Killed in its end once the older bytes of a linked target are copied aside, before the end is
// recorded, the record then cut where its notes of the end begin (as a power cut may leave it): the
// start finds the end's folder by its name beside the files the record names and removes it, as
// what it holds still stands at its target; a scratch name no record names is said and stays; the
// line says only what the start did.
TEST_F(JobRecordDamageTest, WhatALostNoteNamedIsFoundByItsName)
{
    box.Write("a.d", "older a");
    box.Write("game/linked.dat", "older linked");
    std::filesystem::create_hard_link(box.Path("game/linked.dat"), box.Path("linked.dat"));
    box.Write("other.d.~0badf00d.tmp", "not the job's");
    const Tree before = box.Tree();
    const auto asideCopied = [this] {
        for (const std::string& name : box.Names("")) {
            if (name.rfind("end.~", 0) == 0 && box.Exists(name + "/linked.dat"))
                return true;
        }
        return false;
    };
    ASSERT_EQ(KilledWhen(asideCopied,
                         [this] {
                             WriteFile("\\a.d", "new a");
                             WriteFile("\\linked.dat", "new linked");
                         }),
              3);
    CutRecordWhere('D');
    host.Clear();
    zCJobChange::RecoverInterrupted();
    EXPECT_TRUE(box.Tree() == before) << FileSandbox::Differences(before, box.Tree());
    EXPECT_EQ(std::filesystem::hard_link_count(box.Path("linked.dat")), 2u);
    EXPECT_TRUE(records.Names("").empty());
    EXPECT_TRUE(HasLine("the files it left waiting were removed")) << ::testing::PrintToString(Texts());
    EXPECT_TRUE(HasLine("'" + box.Root() + "' holds 1 file(s) named as a job's waiting files that no record names, such as '" +
                        box.Native("other.d.~0badf00d.tmp") + "': they stay, and the files of their names there"))
        << ::testing::PrintToString(Texts());
}

// A kill as the job notes a folder it makes (its record's write cut by the process's file-size
// limit, which ends it there): the folder is noted before it is made, so the next start leaves
// nothing the record does not name.
TEST_F(JobRecordDamageTest, AFolderIsNotedBeforeItIsMade)
{
    box.Write("a.d", "older a");
    const Tree before = box.Tree();
    ASSERT_EQ(InChild([&]() -> int {
        zCJobChange change;
        WriteFile("\\a.d", "new a");
        const Names kept = Records();
        if (kept.size() != 1)
            _exit(2);
        // The record's next write goes past the limit: the system ends the process at it.
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = std::filesystem::file_size(records.Path(*kept.begin()));
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);
        HostMakeDir(Host("New"));
        _exit(0);
    }),
              128 + SIGXFSZ);
    zCJobChange::RecoverInterrupted();
    EXPECT_TRUE(box.Tree() == before) << FileSandbox::Differences(before, box.Tree());
    EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));
}

// A model compile over older files, three of them with a second name in the game's folder, killed
// at any step of its end; then both of its record files emptied or cut to their header, as a power
// cut or a hand may leave them: the next start finds what the end left by its names in the places
// the job wrote in, makes every file old or every file new, leaves nothing beside, and says which.
TEST_F(JobRecordDamageTest, WhereNeitherRecordFileCanBeReadTheEndIsSettledByWhatIsThere)
{
    const std::vector<std::string> names = {"A0.MAN", "A1.MAN", "A2.MAN", "A3.MAN", "A4.MAN", "A5.MAN"};
    const auto makeOlder = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(box.Root()))
            std::filesystem::remove_all(entry.path());
        box.MakeDir("game/_compiled");
        for (std::size_t i = 0; i < names.size(); ++i) {
            box.Write("_compiled/" + names[i], "older " + names[i]);
            if (i < 3)
                std::filesystem::create_hard_link(box.Path("_compiled/" + names[i]), box.Path("game/_compiled/" + names[i]));
        }
    };
    makeOlder();
    const Tree before = box.Tree();
    Tree after = before;
    for (std::size_t i = 0; i < names.size(); ++i) {
        after["_compiled/" + names[i]] = "new " + names[i] + ", longer";
        if (i < 3)
            after["game/_compiled/" + names[i]] = after["_compiled/" + names[i]];
    }
    for (const std::size_t keep : {std::size_t{0}, std::size_t{12}})
    for (int killedAt = 0;; ++killedAt) {
        SCOPED_TRACE((keep == 0 ? std::string("both emptied") : std::string("both cut to their header")) +
                     ", killed at step " + std::to_string(killedAt));
        host.Clear();
        const int ended = KilledWhen([this, killedAt] { return steps++ == killedAt; }, [&] {
            steps = 0;
            for (const std::string& name : names)
                WriteFile("\\_compiled\\" + name, "new " + name + ", longer");
        });
        if (ended == 0) {
            EXPECT_TRUE(box.Tree() == after) << FileSandbox::Differences(after, box.Tree());
            break;
        }
        ASSERT_EQ(ended, 3);
        for (const std::string& name : records.Names("")) {
            std::string recordName;
            if (zCJobRecord::IsRecordName(name) || zCJobRecord::IsCopyName(name, recordName))
                records.Write(name, records.Read(name).substr(0, keep));
        }
        zCJobChange::RecoverInterrupted();
        Tree left = box.Tree();
        // Each target holds its older file, or one the start cannot prove the job's (a new file
        // renamed in, known by no record): that one stays, its older file waiting beside it, said.
        // Where the job wrote in place, its waiting new file proves its bytes: those go back.
        std::size_t waiting = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string target = "_compiled/" + names[i];
            const std::string older = WaitingOlder(box, "_compiled", names[i]);
            if (older.empty())
                continue;
            EXPECT_GE(i, 3u) << target;
            EXPECT_NE(left[target], before.at(target));
            EXPECT_EQ(box.Read(older), before.at(target));
            EXPECT_TRUE(HasLine("waits as '" + box.Native(older) + "', older than the one there now"))
                << ::testing::PrintToString(Texts());
            left.erase(older);
            left.erase(older.substr(0, older.rfind('/') + 1));
            left[target] = before.at(target);
            ++waiting;
        }
        const bool isNew = left == after;
        EXPECT_TRUE(isNew || left == before) << "against the older files:" << FileSandbox::Differences(before, left)
                                             << "against the new files:" << FileSandbox::Differences(after, left);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(std::filesystem::hard_link_count(box.Path("_compiled/" + names[i])), 2u);
        EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));
        // What it found is said, naming where; an end found settled needs no word.
        if (!isNew)
            EXPECT_TRUE(HasLine("'" + box.Native("_compiled") + "'")) << ::testing::PrintToString(Texts());
        if (waiting == 0)
            EXPECT_FALSE(HasLine("older than the one there now")) << ::testing::PrintToString(Texts());
        makeOlder();
    }
}

#endif

#ifndef _WIN32
#ifdef __linux__
// The older bytes of a file with another name are copied aside before the end is recorded, and a
// kill inside that copy leaves it cut short. Nothing was written into the file then: the next start
// says its older files are unchanged and leaves nothing beside, unless the user saved the file after
// the kill (the save stays, and the copy of what it held before waits, said once).
TEST_F(JobRecordDamageTest, ACopyAsideAKillCutBeforeTheEndWasRecordedWaitsOnlyBesideASave)
{
    struct Row {
        const char* what;
        bool savedSince;
    };
    for (const Row& row : {Row{"the file as it was", false}, Row{"the file saved after the kill", true}}) {
        SCOPED_TRACE(row.what);
        ClearAll();
        MakeProject();
        Tree expected = box.Tree();
        const int ended = KilledWhen([this] { return !WaitingOlder(box, "", "linked.dat").empty(); }, [this] { RunJob(); });
        ASSERT_EQ(ended, 3);
        const std::string copy = WaitingOlder(box, "", "linked.dat");
        ASSERT_FALSE(copy.empty());
        std::filesystem::resize_file(box.Path(copy), 3);
        if (row.savedSince) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            box.Write("linked.dat", "the user's save");
        }
        if (row.savedSince) {
            expected["linked.dat"] = expected["game/linked.dat"] = "the user's save";
            expected[copy.substr(0, copy.find('/') + 1)];
            expected[copy] = "old";
        }
        host.Clear();
        EXPECT_GE(zCJobChange::RecoverInterrupted(), 1);
        EXPECT_TRUE(box.Tree() == expected) << FileSandbox::Differences(expected, box.Tree());
        EXPECT_EQ(box.Read("game/linked.dat"), row.savedSince ? "the user's save" : "older linked");
        EXPECT_EQ(HasLine("its older files are unchanged"), !row.savedSince) << ::testing::PrintToString(Texts());
        EXPECT_EQ(HasLine("waits as"), row.savedSince) << ::testing::PrintToString(Texts());
        host.Clear();
        zCJobChange::RecoverInterrupted();
        EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
    }
}

#endif
#endif

// An undo in part kept for another try (b.d, which holds the new bytes, held), then the user
// removes r.d, which the end had removed and the undo brought back, and the hold goes: an older
// file back, a new file gone, r.d gone again never pass for a made end at a later start, which
// would remove the only older file of b.d. So for an end refused whose record is written again
// (what it left over changed, or its copy damaged) and for an end a kill cut short, undone in part
// by a start.
TEST_F(JobRecordDamageTest, AnUndoKeptForAnotherTryIsNeverTakenForAMadeEnd)
{
    enum How { kSecondNameLetGo, kCopyCut, kKilled };
    const struct {
        const char* what;
        How how;
    } cases[] = {
        {"refused, a second name let go", kSecondNameLetGo},
        {"refused, the record's copy cut", kCopyCut},
#ifndef _WIN32
        {"killed in the renames", kKilled},
#endif
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        host.Clear();
        EmptyProject("older a", "older b");
        box.Write("c.d", "older c");
        box.Write("r.d", "older r");
        const auto job = [this] {
            WriteFile("\\a.d", "new a");
            WriteFile("\\b.d", "new b");
            WriteFile("\\c.d", "new c");
            ASSERT_TRUE(HostRemoveFile(Host("r.d")));
        };
        bool refusedC = test.how == kKilled;
        bool holdB = true;
        bool holdSecond = test.how == kSecondNameLetGo;
        zCJobChange::SetEndStepPathHook([&](const std::string& path) {
            errno = EACCES;
            if (path == box.Native("c.d") && !refusedC) {
                refusedC = true;
                return false;
            }
            const bool secondName = std::filesystem::path(path).filename() == "c.d" && path != box.Native("c.d");
            return !(refusedC && ((holdB && path == box.Native("b.d")) || (holdSecond && secondName)));
        });
        if (test.how == kKilled) {
#ifndef _WIN32
            // Killed at c.d's rename, a.d and b.d in their places, r.d set aside.
            ASSERT_EQ(KilledAtRenameOf("c.d", job), 3);
            ASSERT_FALSE(box.Exists("r.d"));
#endif
        } else {
            zCJobChange change;
            job();
            EXPECT_FALSE(change.Finish());
            ASSERT_EQ(box.Read("r.d"), "older r");
        }
        ASSERT_EQ(box.Read("b.d"), "new b");
        ASSERT_EQ(Records().size(), 1u);
        holdSecond = false;
        if (test.how == kCopyCut) {
            for (const std::string& name : records.Names("")) {
                std::string recordName;
                if (zCJobRecord::IsCopyName(name, recordName)) {
                    const std::string bytes = records.Read(name);
                    records.Write(name, bytes.substr(0, bytes.size() - 1));
                }
            }
        }
        // A start while b.d is still held: the undo is tried again and kept.
        host.Clear();
        zCJobChange::RecoverInterrupted();
        ASSERT_EQ(box.Read("b.d"), "new b");
        ASSERT_EQ(box.Read("r.d"), "older r");
        ASSERT_EQ(Records().size(), 1u);
        // Meanwhile the user removes r.d, and the hold goes.
        std::filesystem::remove(box.Path("r.d"));
        holdB = false;
        host.Clear();
        zCJobChange::RecoverInterrupted();
        EXPECT_FALSE(HasLine("has been finished")) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(HasLine("been undone: all of its files are the older ones")) << ::testing::PrintToString(Texts());
        Tree expected = {{"a.d", "older a"}, {"b.d", "older b"}, {"c.d", "older c"}};
        EXPECT_TRUE(box.Tree() == expected) << FileSandbox::Differences(expected, box.Tree());
        EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));
        zCJobChange::SetEndStepPathHook(nullptr);
    }
}

#ifdef __linux__
// An end refused, its undo not whole (b.d held), and c.d's second name in its end's folder kept
// (pinned, as a hold keeps it): each start while both stay meets that name twice, left over from
// the record and again in the undo it retries. The record kept for another try names it once, and
// never grows; once both are let go, the next start brings every older file back.
TEST_F(JobRecordDamageTest, ALeftoverMetAgainIsNamedOnceInTheKeptRecord)
{
    EmptyProject("older a", "older b");
    box.Write("c.d", "older c");
    bool refusedC = false;
    bool holdB = true;
    bool holdSecondC = true;
    zCJobChange::SetEndStepPathHook([&](const std::string& path) {
        errno = EACCES;
        if (path == box.Native("c.d") && !refusedC) {
            refusedC = true;
            return false;
        }
        const bool secondC = std::filesystem::path(path).filename() == "c.d" && path != box.Native("c.d");
        return !(refusedC && ((holdB && path == box.Native("b.d")) || (holdSecondC && secondC)));
    });
    {
        zCJobChange change;
        WriteFile("\\a.d", "new a");
        WriteFile("\\b.d", "new b");
        WriteFile("\\c.d", "new c");
        EXPECT_FALSE(change.Finish());
    }
    ASSERT_EQ(box.Read("b.d"), "new b");
    const std::string secondC = WaitingOlder(box, "", "c.d");
    ASSERT_FALSE(secondC.empty());
    ASSERT_EQ(KeptRecord(records).leftovers.size(), 2u);
    // From here on only the pin keeps it.
    holdSecondC = false;
    std::optional<Pinned> pinned(std::in_place, box.Native(secondC));
    if (!pinned->Held())
        GTEST_SKIP() << "a file cannot be kept from removal here";
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        const std::uintmax_t before = RecordSize();
        zCJobChange::RecoverInterrupted();
        ASSERT_EQ(Records().size(), 1u);
        std::set<std::string> keys;
        const zTJobRecordContents kept = KeptRecord(records);
        for (const std::string& leftover : kept.leftovers)
            EXPECT_TRUE(keys.insert(zJobEnd::PathKey(leftover)).second) << leftover;
        EXPECT_EQ(keys.count(zJobEnd::PathKey(box.Native(secondC))), 1u);
        EXPECT_LE(RecordSize(), before);
    }
    pinned.reset();
    holdB = false;
    host.Clear();
    zCJobChange::RecoverInterrupted();
    EXPECT_TRUE(HasLine("been undone: all of its files are the older ones")) << ::testing::PrintToString(Texts());
    const Tree expected = {{"a.d", "older a"}, {"b.d", "older b"}, {"c.d", "older c"}};
    EXPECT_TRUE(box.Tree() == expected) << FileSandbox::Differences(expected, box.Tree());
    EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));

    // A record kept before that lists one twice is kept listing it once.
    box.Write("end.~12345678.job/held.d", "older held");
    const std::string held = box.Native("end.~12345678.job/held.d");
    pinned.emplace(held);
    ASSERT_TRUE(pinned->Held());
    {
        zCJobRecord twice;
        ASSERT_TRUE(twice.Create(records.Root()));
        ASSERT_TRUE(twice.NoteLeftovers({held, held}));
    }
    zCJobChange::RecoverInterrupted();
    EXPECT_EQ(KeptRecord(records).leftovers, std::vector<std::string>{held});
}

#endif

// An undo not whole (b.d held: it keeps the new bytes, its older file waits in the end's folder),
// of an end refused or of one a kill cut short, undone in part by a start: its record kept for
// another try is then lost (the record and its copy emptied, the file of places kept) and the hold
// let go. The start's look by names never takes that undo in part for a made end: no older file is
// lost (each in its target, or waiting where a line names), and no line says the job's files are
// the new ones or that a file the undo brought back changed.
TEST_F(JobRecordDamageTest, AKeptRecordOfAnUndoInPartLostIsNeverTakenForAMadeEnd)
{
    const struct {
        const char* what;
        bool killed;
    } cases[] = {
        {"refused", false},
#ifndef _WIN32
        {"killed in the renames, undone in part by a start", true},
#endif
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        ClearAll();
        EmptyProject("older a", "older b");
        box.Write("c.d", "older c");
        const auto job = [] {
            WriteFile("\\a.d", "new a");
            WriteFile("\\b.d", "new b");
            WriteFile("\\c.d", "new c");
        };
        bool refusedC = test.killed;
        bool holdB = true;
        zCJobChange::SetEndStepPathHook([&](const std::string& path) {
            errno = EACCES;
            if (path == box.Native("c.d") && !refusedC) {
                refusedC = true;
                return false;
            }
            return !(refusedC && holdB && path == box.Native("b.d"));
        });
        if (test.killed) {
#ifndef _WIN32
            // Killed at c.d's rename, a.d and b.d in their places.
            ASSERT_EQ(KilledAtRenameOf("c.d", job), 3);
            zCJobChange::RecoverInterrupted();
#endif
        } else {
            zCJobChange change;
            job();
            EXPECT_FALSE(change.Finish());
        }
        ASSERT_EQ(box.Read("a.d"), "older a");
        ASSERT_EQ(box.Read("b.d"), "new b");
        ASSERT_FALSE(WaitingOlder(box, "", "b.d").empty());
        ASSERT_EQ(Records().size(), 1u);
        EmptyRecords(records);
        holdB = false;
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            host.Clear();
            zCJobChange::RecoverInterrupted();
            EXPECT_EQ(box.Read("a.d"), "older a");
            EXPECT_EQ(box.Read("c.d"), "older c");
            const std::string waits = WaitingOlder(box, "", "b.d");
            if (box.Read("b.d") != "older b") {
                ASSERT_FALSE(waits.empty()) << "the older b.d is lost: " << ::testing::PrintToString(Texts());
                EXPECT_EQ(box.Read(waits), "older b");
                // Said where it waits: by its name, or by the folder that holds it.
                if (start == 0) {
                    EXPECT_TRUE(HasLine(box.Native(waits)) ||
                                HasLine("'" + std::filesystem::path(box.Native(waits)).parent_path().string() + "' holds"))
                        << ::testing::PrintToString(Texts());
                }
            }
            EXPECT_FALSE(HasLine("its files are the new ones")) << ::testing::PrintToString(Texts());
            // a.d and c.d hold what they held before the job.
            EXPECT_FALSE(HasLine("changed after the job left it")) << ::testing::PrintToString(Texts());
        }
    }
    zCJobChange::SetEndStepPathHook(nullptr);
}

#ifndef _WIN32
// An end a kill cut short, its record then cut where its end begins (its copy alone tells the end),
// a target held through the start's undo: the record kept for another try holds only what the undo
// could not do, so the record files never grow at a start; where they have room for it, it keeps
// its copy, which still tells the end when the record is cut again.
TEST_F(JobRecordDamageTest, ARecordKeptForAnotherTryNeverGrows)
{
    struct Case {
        const char* what;
        std::vector<std::string> files;  // a.d, held through the first start, among them
        bool cutAgain;                   // the kept record cut where its end begins before the next start
    };
    const std::vector<Case> cases = {
        {"one file", {"a.d"}, false},
        {"three files, the kept record cut again", {"a.d", "b.d", "c.d"}, true},
    };
    const auto recordBytes = [this] {
        std::uintmax_t size = 0;
        for (const std::string& name : records.Names(""))
            size += std::filesystem::file_size(records.Path(name));
        return size;
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ClearAll();
        Tree older;
        for (const std::string& file : test.files)
            older[file] = "older " + file;
        box.Restore(older);
        const auto allNew = [&] {
            return std::all_of(test.files.begin(), test.files.end(),
                               [this](const std::string& file) { return box.Read(file) == "new " + file; });
        };
        ASSERT_EQ(KilledWhen(allNew,
                             [&] {
                                 for (const std::string& file : test.files)
                                     WriteFile("\\" + file, "new " + file);
                             }),
                  3);
        CutRecordWhere('E');
        zCJobChange::SetEndStepPathHook([this](const std::string& path) {
            errno = EACCES;
            return path != box.Native("a.d");
        });
        std::uintmax_t before = recordBytes();
        zCJobChange::RecoverInterrupted();
        EXPECT_LE(recordBytes(), before);
        EXPECT_EQ(box.Read("a.d"), "new a.d");
        ASSERT_EQ(Records().size(), 1u);
        if (test.cutAgain)
            CutRecordWhere('E');
        zCJobChange::SetEndStepPathHook(nullptr);
        before = recordBytes();
        host.Clear();
        zCJobChange::RecoverInterrupted();
        EXPECT_LE(recordBytes(), before);
        EXPECT_TRUE(box.Tree() == older) << FileSandbox::Differences(older, box.Tree());
        EXPECT_TRUE(HasLine("all of its files are the older ones")) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));
    }
}

#endif
