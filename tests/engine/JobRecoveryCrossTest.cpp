// Every fault a job's end can meet, crossed: the program killed at a step of the end (or of the
// start after it), its record then whole, damaged, cut or lost, and then whatever came before the
// next start (a save from outside, a later job, a file still held). After a start and a second
// start, what must always hold is checked against the disk and the start's lines:
// - no byte that the user or a later job wrote is lost;
// - every older file is in its target or named where it waits;
// - no mixture of older and new files is left unsaid;
// - each line is true of the disk after it;
// - what waits is said once: a start says nothing again (but a program's start, of a record that
//   stays as it was), and the last changes nothing;
// - the record files never grow;
// - nothing of the job is left beside what is named.
// Each crossing is made around one state of the program's list of the places its jobs write in
// (as the job left it, cut, capped, absent, or holding the project folder under a second spelling)
// or with the user's files named like a job's beside its targets, or with the project folder out of
// reach for the first start (a drive not mounted); a later job may draw the killed job's tag.
// A sample of the cross runs in the test command; TAVRELIN_CROSS_ALL=1 runs all of it (with
// TAVRELIN_CROSS_AFTER=<part of a name>, only the afters so named; with TAVRELIN_CROSS_DAMAGE=<a
// damage's whole name>, only that damage; with TAVRELIN_CROSS_AROUND=<part of a name>, only the
// states around so named, each with the kills of the start too, which without it only the list as
// the job left it takes; with TAVRELIN_CROSS_START_OVER_DAMAGE=1, the start is killed over the record
// as damaged and the list as harmed, not before they were), and TAVRELIN_CROSS_REPORT=<file> writes
// every crossing there, and each fault, one a line.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "FileLayerRoot.h"
#include "FileSandbox.h"
#include "HostFileSystem.h"
#include "JobChangeFixture.h"
#include "JobCrossRules.h"
#include "KnownPlacesBytes.h"
#include "zCJobChange.h"
#include "zCJobRecord.h"

namespace {

using namespace JobCross;

// A tag a later job is made to draw, given once; then the system's draw.
std::string g_tagToDraw;
std::string DrawTagOnce()
{
    std::string tag;
    tag.swap(g_tagToDraw);
    return tag;
}

// Where a kill falls: at a step of the end (-1: while the job wrote, before its end), then, if
// not -1, at a step of the start after it, which reads the record whole and the list as the job
// left it, or, overDamage, both as damaged.
struct Kill {
    int end = -1;
    int start = -1;
    bool overDamage = false;
};

std::string Describe(const Kill& kill)
{
    std::string text =
        kill.end < 0 ? std::string("killed while writing") : "end killed at step " + std::to_string(kill.end);
    if (kill.start >= 0)
        text += ", the start after it killed at step " + std::to_string(kill.start);
    if (kill.start >= 0 && kill.overDamage)
        text += " over the damaged record";
    return text;
}

// The record's files as the kill left them: the record, its copy, the file of places.
// What came between the kill and the next start.
enum class Later { None, Save, Job, Held, Instance };

struct After {
    const char* what;
    Later kind;
    // A save: the file written (its second name too when linked), and whether of the size there.
    const char* path = nullptr;
    bool sameSize = false;
    // A later job's files, each written with "later " and its name.
    std::vector<const char*> jobFiles;
    // Held until the second start: refused at every step for it.
    const char* held = nullptr;
    // The later job draws the tag the killed job's names carry; it is killed while it writes.
    bool drawsTag = false;
    bool killed = false;
    // The save is the user's own file moved into the target: its time older than the job's.
    bool moved = false;
};

const std::vector<After> kAfters = {
    {"nothing", Later::None, nullptr, false, {}},
    {"a save into a renamed target, the same size", Later::Save, "a.d", true, {}},
    {"a save into a renamed target, another size", Later::Save, "a.d", false, {}},
    {"a save into a linked target, the same size", Later::Save, "game/linked.dat", true, {}},
    {"a save into a linked target, another size", Later::Save, "game/linked.dat", false, {}},
    {"a later job over the same files", Later::Job, nullptr, false, {"a.d", "linked.dat"}},
    {"a later job over other files", Later::Job, nullptr, false, {"x.d"}},
    {"a target held", Later::Held, nullptr, false, {}, "a.d"},
    {"a made file held", Later::Held, nullptr, false, {}, "New/c.d"},
    {"a target held, a later job over other files", Later::Job, nullptr, false, {"x.d"}, "a.d"},
    // Started before the kill, its x.d already in its place, it ends after the starts.
    {"another instance mid-end over other files", Later::Instance, nullptr, false, {"x.d"}},
    // Once the later job's start has settled what it could, its names carry the killed job's tag.
    {"a later job drawing the killed job's tag, over other files", Later::Job, nullptr, false, {"x.d"}, nullptr, true},
    {"a later job drawing the killed job's tag, killed while it wrote other files", Later::Job, nullptr, false,
     {"x.d"}, nullptr, true, true},
    {"a save into a renamed target, then a later job drawing the killed job's tag, killed while it wrote other files",
     Later::Job, "a.d", false, {"x.d"}, nullptr, true, true},
    {"the user's own file moved into a renamed target, its time older than the job's", Later::Save, "a.d", false, {},
     nullptr, false, false, true},
};

// What the program's list of places holds when the starts after the kill read it.
enum class List {
    AsLeft,          // as the job (and the starts killed after it) left it
    Absent,          // deleted
    Cut,             // cut in place, as a kill while it was written in place left it
    CutBeside,       // whole, a newer one cut beside it, as a kill while it is written leaves it
    Capped,          // holding the most places it keeps before the job, the project folder the oldest; a
                     // job there after the starts, and a start after it
    AlsoSpelled,     // holding the project folder under another spelling too, before the job
    JobThroughLink,  // holding the project folder, the job run through a link to it
};

struct Around {
    const char* what;
    List list;
    // A cut list: how many of its bytes are kept.
    std::size_t (*kept)(std::size_t size) = nullptr;
    // The project folder's other spelling: "link" (a link to it beside the list) or a path in it
    // that leads back to it.
    const char* spelling = nullptr;
    // The user's files named like a job's beside its targets.
    bool userFiles = false;
    // The project folder out of reach for the first start (a drive not mounted), back for the next.
    bool away = false;
};

const std::vector<Around> kArounds = {
    {"the list as the job left it", List::AsLeft},
    {"the list absent", List::Absent},
    {"the list cut to its magic", List::Cut, [](std::size_t) -> std::size_t { return 4; }},
    {"the list cut in its places", List::Cut, [](std::size_t size) { return size / 2; }},
    {"the list cut short of its last byte", List::Cut, [](std::size_t size) { return size - 1; }},
    {"the list whole, a newer one cut beside it", List::CutBeside},
    {"the list holding the most places it keeps, the job's the oldest", List::Capped},
    {"the project folder in the list under a link to it too", List::AlsoSpelled, nullptr, "link"},
    {"the project folder in the list as 'game/..' too", List::AlsoSpelled, nullptr, "game/.."},
    {"the job run through a link to the project folder in the list", List::JobThroughLink, nullptr, "link"},
    {"the user's files named like a job's beside its targets", List::AsLeft, nullptr, nullptr, true},
    {"the project folder away for the first start", List::AsLeft, nullptr, nullptr, false, true},
};

// Named like a job's scratch files, kept files and end folder, beside its targets; no job made them.
const Tree kUserFiles = {
    {"a.d.~1234abcd.tmp", "the user's a.d.~1234abcd.tmp"},
    {"b.d.~1234abcd.new", "the user's b.d.~1234abcd.new"},
    {"gone.d.~fedc4321.tmp", "the user's gone.d.~fedc4321.tmp"},
    {"game/linked.dat.~0123beef.tmp", "the user's game/linked.dat.~0123beef.tmp"},
    {"end.~1234abcd.job/", ""},
    {"end.~1234abcd.job/a.d", "the user's a.d in end.~1234abcd.job"},
};

// The most places the program's list keeps: beyond it the oldest that hold nothing said go.
const std::size_t kMostKnownPlaces = 1024;

// Crossings known to fail today (KnownFault).
const std::vector<KnownFault> kKnownFaults = {};

class JobRecoveryCrossTest : public JobChangeTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        JobChangeTest::SetUp();
        zCJobChange::SetRecordFolder(records.Root());
        zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
    }
    void TearDown() override
    {
        zCJobChange::SetEndStepHook(nullptr);
        zCJobChange::SetEndStepPathHook(nullptr);
        zCJobRecord::SetTagDrawer(nullptr);
        zCJobChange::SetRecordFolder(std::string());
        zCJobChange::SetKnownPlacesFile(std::string());
        JobChangeTest::TearDown();
    }

    void Clear() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(box.Root()))
            std::filesystem::remove_all(entry.path());
        for (const auto& entry : std::filesystem::directory_iterator(records.Root()))
            std::filesystem::remove_all(entry.path());
        // Each crossing from a program that has run no job yet.
        std::filesystem::remove(known.Path("places.lst"));
        zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
    }
    void MakeProject(const Around& around) const
    {
        Clear();
        box.Write("a.d", "older a");
        box.Write("b.d", "older b");
        box.Write("gone.d", "gone");
        box.Write("x.d", "older x");
        box.Write("keep.d", "not the job's");
        box.Write("other.d.~0badf00d.tmp", "not the job's either");
        box.Write("game/linked.dat", "older linked");
        std::filesystem::create_hard_link(box.Path("game/linked.dat"), box.Path("linked.dat"));
        if (around.userFiles) {
            for (const auto& file : kUserFiles) {
                if (file.first.back() == '/')
                    box.MakeDir(file.first);
                else
                    box.Write(file.first, file.second);
            }
        }
        // What the list holds from the program's runs before the job.
        std::vector<std::string> places;
        if (around.list == List::Capped) {
            places.push_back(box.Root());
            for (std::size_t i = 1; i < kMostKnownPlaces; ++i) {
                known.MakeDir("more/" + std::to_string(i));
                places.push_back(known.Native("more/" + std::to_string(i)));
            }
        } else if (around.list == List::AlsoSpelled) {
            places.push_back(Spelled(around.spelling));
        } else if (around.list == List::JobThroughLink) {
            places.push_back(box.Root());
        }
        if (!places.empty()) {
            known.Write("places.lst", ListBytes(places, {}));
            zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
        }
    }
    // The project folder under another spelling.
    std::string Spelled(const char* spelling) const
    {
        if (std::string(spelling) != "link")
            return box.Native(spelling);
        if (!known.Exists("link"))
            std::filesystem::create_directory_symlink(box.Root(), known.Path("link"));
        return known.Native("link");
    }
    // The list as the next start reads it, once the kill left it.
    void HarmList(const Around& around) const
    {
        const std::string bytes = known.Exists("places.lst") ? known.Read("places.lst") : std::string();
        if (around.list == List::Absent)
            std::filesystem::remove(known.Path("places.lst"));
        else if (around.list == List::Cut && !bytes.empty())
            known.Write("places.lst", bytes.substr(0, around.kept(bytes.size())));
        else if (around.list == List::CutBeside && !bytes.empty())
            known.Write("places.lst.~0badcafe.lst", bytes.substr(0, bytes.size() / 2));
        zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
    }
    // Whether a start can find where a job wrote with its file of places lost: the list is read.
    static bool ListRead(const Around& around) { return around.list != List::Absent && around.list != List::Cut; }
    // Writes over two files, makes a folder and a file in it, writes into a file with a second
    // name and removes a file.
    void RunJob()
    {
        WriteFile("\\a.d", "new a");
        WriteFile("\\b.d", "new b");
        HostMakeDir(Host("New"));
        WriteFile("\\New\\c.d", "new c");
        WriteFile("\\linked.dat", kNewLinked);
        HostRemoveFile(Host("gone.d"));
    }

    // Runs the job in a child killed at the given step of its end (-1: before it); how the child
    // ended: 3 killed, 0 ended well, else lost.
    int KillJob(int endStep, const Around& around)
    {
        const pid_t child = fork();
        if (child == 0) {
            std::optional<FileLayerRoot> throughLink;
            if (around.list == List::JobThroughLink)
                throughLink.emplace(Spelled(around.spelling));
            int steps = 0;
            zCJobChange::SetEndStepHook([&steps, endStep]() -> bool {
                if (steps++ == endStep)
                    _exit(3);
                return true;
            });
            zCJobChange change;
            RunJob();
            if (endStep < 0)
                _exit(3);
            _exit(change.Finish() ? 0 : 1);
        }
        return Waited(child);
    }
    // A start in a child killed at the given step: 3 killed, 0 ended before it.
    static int KillStart(int startStep)
    {
        const pid_t child = fork();
        if (child == 0) {
            int steps = 0;
            zCJobChange::SetEndStepPathHook([&steps, startStep](const std::string&) -> bool {
                if (steps++ == startStep)
                    _exit(3);
                return true;
            });
            zCJobChange::RecoverInterrupted();
            _exit(0);
        }
        return Waited(child);
    }
    static int Waited(pid_t child)
    {
        int status = 0;
        if (child == -1 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    // Whether two names are one file.
    bool OneFile(const std::string& a, const std::string& b) const
    {
        std::error_code error;
        return std::filesystem::equivalent(box.Path(a), box.Path(b), error) && !error;
    }
    // Writes a file from outside, in place (a second name stays one); its time moves on.
    // The user's own file, written an hour before the job, moved into the path: a move keeps its time.
    void MoveIn(const std::string& path, const std::string& bytes) const
    {
        const std::string own = path + " (the user's own)";
        box.Write(own, bytes);
        std::filesystem::last_write_time(box.Path(own),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        std::filesystem::rename(box.Path(own), box.Path(path));
    }

    void Save(const std::string& path, const std::string& bytes) const
    {
        std::error_code error;
        const bool existed = std::filesystem::exists(box.Path(path), error);
        const auto time =
            existed ? std::filesystem::last_write_time(box.Path(path)) : std::filesystem::file_time_type();
        {
            std::fstream out(box.Path(path), std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
            if (!out.is_open())
                box.Write(path, bytes);
            else
                out << bytes;
        }
        if (existed)
            std::filesystem::last_write_time(box.Path(path), time + std::chrono::seconds(2));
    }

    // Runs one crossing; the faults it shows. Known: what the caller treats as known.
    // A job of another instance over x.d in a child, held in its end as soon as x.d holds its
    // bytes, until let go.
    class OtherInstance {
    public:
        explicit OtherInstance(JobRecoveryCrossTest& test)
        {
            if (pipe(toParent) != 0 || pipe(toChild) != 0)
                return;
            child = fork();
            if (child == 0) {
                bool paused = false;
                zCJobChange::SetEndStepHook([&]() -> bool {
                    if (!paused && test.box.Read("x.d") == "instance x") {
                        paused = true;
                        char c = 'p';
                        if (write(toParent[1], &c, 1) != 1 || read(toChild[0], &c, 1) != 1)
                            _exit(2);
                    }
                    return true;
                });
                zCJobChange change;
                test.WriteFile("\\x.d", "instance x");
                _exit(change.Finish() ? 0 : 1);
            }
            // Its ends only: a child that ends without pausing closes the pipe.
            close(toParent[1]);
            close(toChild[0]);
            toParent[1] = toChild[0] = -1;
            char c = 0;
            paused = child > 0 && read(toParent[0], &c, 1) == 1;
        }
        ~OtherInstance() { Ended(); }
        OtherInstance(const OtherInstance&) = delete;
        OtherInstance& operator=(const OtherInstance&) = delete;
        bool Paused() const { return paused; }
        // Lets it go on; whether it ended well.
        bool Ended()
        {
            if (child <= 0)
                return false;
            char c = 'g';
            const bool letGo = !paused || write(toChild[1], &c, 1) == 1;
            const int code = Waited(child);
            child = -1;
            for (int fd : {toParent[0], toChild[1]})
                close(fd);
            return letGo && code == 0;
        }

    private:
        int toParent[2] = {-1, -1};
        int toChild[2] = {-1, -1};
        pid_t child = -1;
        bool paused = false;
    };

    // Runs one crossing with the first of the damages that has something to damage (none: the
    // kill did not fall there, or none had); the faults it shows, and the start's lines in story.
    std::vector<Fault> Cross(const Kill& kill, const std::vector<std::size_t>& damages, const After& after,
                             const Around& around, std::optional<std::size_t>& damaged, std::string& story);

    // What the last crossing shows beside its faults, for the report.
    std::string note;
    FileSandbox box;
    FileSandbox records;
    // The program's list of the places its jobs write in, beside its records.
    FileSandbox known;
    FileLayerRoot root{box.Root()};
};


std::vector<Fault> JobRecoveryCrossTest::Cross(const Kill& kill, const std::vector<std::size_t>& damages,
                                               const After& after, const Around& around,
                                               std::optional<std::size_t>& damaged, std::string& story)
{
    std::vector<Fault> faults;
    damaged.reset();
    note.clear();
    const auto fault = [&faults](const char* rule, const std::string& detail) { faults.push_back({rule, detail}); };
    // A line may spell a file through a link or a folder and "..": it names the file all the same.
    const std::filesystem::path project = std::filesystem::weakly_canonical(box.Root());
    const auto relative = [&project](const std::string& hostPath) {
        std::error_code error;
        std::filesystem::path path = std::filesystem::weakly_canonical(hostPath, error);
        if (error)
            path = std::filesystem::path(hostPath).lexically_normal();
        return path.lexically_relative(project).generic_string();
    };
    // With the record, its copy, its file of places and the list all lost, nothing tells where the
    // job wrote: no start can find its names, as the README says.
    std::vector<std::size_t> crossed;
    for (const std::size_t d : damages) {
        std::optional<std::string> places = std::string();
        kDamages[d].places(places);
        if (places || ListRead(around))
            crossed.push_back(d);
    }

    MakeProject(around);
    // Another instance's job over x.d, held in its end once x.d holds its bytes (its record held)
    // until let go; its own names while it runs.
    std::optional<OtherInstance> other;
    std::set<std::string> otherRecords;
    std::set<std::string> otherFiles;
    if (after.kind == Later::Instance) {
        other.emplace(*this);
        if (!other->Paused())
            return faults;
        otherRecords = records.Names("");
        for (const auto& file : box.Tree()) {
            if (!BeforeTree().count(file.first))
                otherFiles.insert(file.first);
        }
    }
    const bool killStartFirst = kill.start >= 0 && !kill.overDamage;
    if (KillJob(kill.end, around) != 3)
        return faults;
    const Tree killedTree = box.Tree();
    if (killStartFirst && KillStart(kill.start) != 3)
        return faults;
    RecordFiles files;
    std::string stem;
    if (!ReadRecord(records, files, stem, otherRecords) || stem.empty())
        return faults;
    const std::string killedTag = zCJobRecord::TagOf(records.Native(stem));
    // Whether the kill fell in the end's moves: a target not holding what it held before the job.
    const bool endBegun = std::any_of(kTargets.begin(), kTargets.end(), [&killedTree](const Target& target) {
        return target.older && !Holds(killedTree, target.path, target.older);
    });
    damaged = DamageFirstThatApplies(crossed, files);
    if (!damaged)
        return faults;
    HarmList(around);
    std::set<std::string> damagedFiles;
    {
        RecordFiles whole;
        std::string same;
        ReadRecord(records, whole, same, otherRecords);
        if (whole.record != files.record)
            damagedFiles.insert(records.Native(stem));
        if (whole.copy != files.copy)
            damagedFiles.insert(zCJobRecord::CopyPathOf(records.Native(stem)));
    }
    WriteRecord(records, files, stem);
    if (kill.start >= 0 && kill.overDamage && KillStart(kill.start) != 3) {
        damaged.reset();
        return faults;
    }

    // Path -> bytes written since the kill by the user or a later job, and whether the path held
    // its older file just before.
    std::map<std::string, std::pair<std::string, bool>> written;
    bool held = false;
    const auto hold = [this, &after, &held](bool on) {
        held = on && after.held;
        if (!held) {
            zCJobChange::SetEndStepPathHook(nullptr);
            return;
        }
        const std::string heldPath = box.Native(after.held);
        zCJobChange::SetEndStepPathHook([heldPath](const std::string& path) {
            if (path != heldPath)
                return true;
            errno = EACCES;
            return false;
        });
    };
    std::vector<Start> starts;
    const auto start = [&](const std::string& what, const std::function<void()>& run) {
        Start one;
        one.what = what;
        one.held = held;
        one.before = box.Tree();
        one.recordBefore = RecordBytes(records);
        host.Clear();
        run();
        one.lines = Texts();
        one.after = box.Tree();
        if (OneFile("linked.dat", "game/linked.dat"))
            one.oneFile.push_back({"linked.dat", "game/linked.dat"});
        one.recordAfter = RecordBytes(records);
        starts.push_back(one);
    };

    if (after.path) {
        const std::string there = box.Exists(after.path) ? box.Read(after.path) : std::string();
        const std::string bytes = after.sameSize ? std::string(std::max<std::size_t>(there.size(), 1), 'u')
                                                 : std::string("the user's save of ") + after.path;
        const Target* target = TargetOf(after.path);
        const bool overOlder = target && target->older && box.Exists(after.path) && there == *target->older;
        if (after.moved)
            MoveIn(after.path, bytes);
        else
            Save(after.path, bytes);
        written[after.path] = {bytes, overOlder};
        if (std::string(after.path) == "game/linked.dat" && OneFile("linked.dat", "game/linked.dat"))
            written["linked.dat"] = {bytes, overOlder};
    }
    hold(true);
    bool laterEnded = true;
    // The killed job's tag, drawn once: a draw refused draws again at random. Whether the later job
    // took it, for the report.
    std::optional<bool> drewTag;
    const auto drawKilledTag = [&after, &killedTag] {
        if (after.drawsTag) {
            g_tagToDraw = killedTag;
            zCJobRecord::SetTagDrawer(&DrawTagOnce);
        }
    };
    // A job settles an earlier end as it first reaches a folder the end covers, before it writes
    // there: its start is that first look too.
    const auto startJob = [this, &after](std::optional<zCJobChange>& change) {
        change.emplace();
        HostExists(box.Native(after.jobFiles.front()));
    };
    if (after.kind == Later::Job && after.killed) {
        std::optional<zCJobChange> change;
        start("the later job's start", [&] { startJob(change); });
        const pid_t child = fork();
        if (child == 0) {
            drawKilledTag();
            for (const char* file : after.jobFiles)
                WriteFile(std::string("\\") + file, std::string("later ") + file);
            // Killed: 3 with the killed job's tag, 4 with another.
            _exit(change->NameTag() == killedTag ? 3 : 4);
        }
        const int killed = Waited(child);
        if (killed != 3 && killed != 4)
            fault(kLaterJobFailed, "the later job was not killed while it wrote");
        else if (after.drawsTag)
            drewTag = killed == 3;
        // Killed: nothing of it is this program's to drop.
        change.reset();
    } else if (after.kind == Later::Job) {
        // Its own start settles what it can first, as a later job does.
        std::optional<zCJobChange> change;
        start("the later job's start", [&] { startJob(change); });
        drawKilledTag();
        if (after.drawsTag)
            drewTag = change->NameTag() == killedTag;
        for (const char* file : after.jobFiles) {
            const Tree& before = starts.back().after;
            const Target* target = TargetOf(file);
            const bool overOlder = target && target->older && Holds(before, file, target->older);
            const std::string bytes = std::string("later ") + file;
            written[file] = {bytes, overOlder};
            if (std::string(file) == "linked.dat" && OneFile("linked.dat", "game/linked.dat"))
                written["game/linked.dat"] = {bytes, overOlder};
            WriteFile(std::string("\\") + file, bytes);
        }
        laterEnded = change->Finish();
        change.reset();
        zCJobRecord::SetTagDrawer(nullptr);
        if (!laterEnded) {
            const bool heldOne = after.held && std::any_of(after.jobFiles.begin(), after.jobFiles.end(),
                                                           [&after](const char* file) {
                                                               return std::string(file) == after.held;
                                                           });
            if (!heldOne)
                fault(kLaterJobFailed, ::testing::PrintToString(Texts()));
            // What it wrote never took its place.
            written.clear();
        }
    }
    if (other)
        written["x.d"] = {"instance x", false};
    start("the first start", [this, &around] {
        const std::string away = box.Root() + ".away";
        if (around.away)
            std::filesystem::rename(box.Root(), away);
        zCJobChange::RecoverInterrupted();
        if (around.away)
            std::filesystem::rename(away, box.Root());
    });
    starts.back().away = around.away;
    hold(false);
    start("the second start", [] { zCJobChange::RecoverInterrupted(); });
    if (after.held || around.away)
        start("the third start", [] { zCJobChange::RecoverInterrupted(); });
    const std::size_t whileOtherRuns = starts.size();
    if (other) {
        if (!other->Ended())
            fault(kLaterJobFailed, "the other instance's job did not end well");
        start("the start after the other instance's end", [] { zCJobChange::RecoverInterrupted(); });
    }

    Meanwhile meanwhile;
    meanwhile.endBegun = endBegun;
    meanwhile.saved = after.path != nullptr;
    meanwhile.laterJob = after.kind == Later::Job;
    if (after.killed)
        meanwhile.laterKilled.assign(after.jobFiles.begin(), after.jobFiles.end());
    meanwhile.instance = after.kind == Later::Instance;
    meanwhile.written = written;
    meanwhile.otherFiles = otherFiles;
    meanwhile.whileOtherRuns = whileOtherRuns;
    for (const std::string& path : damagedFiles)
        meanwhile.damagedFiles.insert(relative(path));
    meanwhile.recordBytes = RecordBytes(records);
    if (around.userFiles)
        meanwhile.userFiles = kUserFiles;
    meanwhile.recordGone = damaged && (std::string(kDamages[*damaged].what) == "all three lost" ||
                                       std::string(kDamages[*damaged].what) == "both emptied, the file of places lost");
    const std::vector<Fault> checked = CheckStarts(starts, meanwhile, relative, story);
    note = !drewTag ? std::string() : *drewTag ? "the later job took the killed job's tag" : "the later job drew another tag";
    if (!note.empty())
        story += " [" + note + "]";
    faults.insert(faults.end(), checked.begin(), checked.end());
    // A list that forgot a place where names said still wait learns it again from the next job
    // there: the start after that job would say them again.
    if (around.list == List::Capped) {
        {
            host.Clear();
            zCJobChange change;
            WriteFile("\\x.d", "x after the starts");
            if (!change.Finish())
                fault(kLaterJobFailed, "the job after the starts: " + ::testing::PrintToString(Texts()));
        }
        host.Clear();
        zCJobChange::RecoverInterrupted();
        for (const std::string& line : Texts())
            fault(kSaidAgain, "the start after a job once the starts were done: " + line);
    }
    return faults;
}

bool WholeCross()
{
    const char* all = std::getenv("TAVRELIN_CROSS_ALL");
    return all && std::string(all) == "1";
}

// TAVRELIN_CROSS_AFTER=<part of a name> keeps the whole cross to the afters so named.
bool AfterWanted(const After& after)
{
    const char* wanted = std::getenv("TAVRELIN_CROSS_AFTER");
    return !wanted || std::string(after.what).find(wanted) != std::string::npos;
}

// TAVRELIN_CROSS_DAMAGE=<a damage's name> keeps the whole cross to that damage.
bool DamageWanted(const Damage& damage)
{
    const char* wanted = std::getenv("TAVRELIN_CROSS_DAMAGE");
    return !wanted || std::string(damage.what) == wanted;
}

// TAVRELIN_CROSS_START_OVER_DAMAGE=1: the kills of the start fall over the damaged record.
bool StartOverDamage()
{
    const char* over = std::getenv("TAVRELIN_CROSS_START_OVER_DAMAGE");
    return over && std::string(over) == "1";
}

// TAVRELIN_CROSS_AROUND=<part of a name> keeps the whole cross to the states around so named.
bool AroundWanted(const Around& around)
{
    const char* wanted = std::getenv("TAVRELIN_CROSS_AROUND");
    return !wanted || std::string(around.what).find(wanted) != std::string::npos;
}

} // namespace

// Crossings the turning sample does not reach that once failed or that show a fault of their own,
// taken with it at their end's step.
struct SampleCrossing {
    int end;
    const char* damage;
    const char* after;
    const char* around = "the list as the job left it";
    // The start after it killed at this step (-1: none), over the damaged record.
    int start = -1;
};

const std::vector<SampleCrossing> kSampleCrossings = {
    // What a later job's start said of a held target is not said again by the start after it.
    {8, "whole", "a target held, a later job over other files"},
    // The record kept for another try after a cut record is no larger than what was read.
    {8, "the record cut where its end begins", "a target held"},
    // Killed once a.d is new: a later job that draws the killed job's tag, over an older file said to
    // wait in that job's end folder, and over names said of a job whose record is gone.
    {8, "whole",
     "a save into a renamed target, then a later job drawing the killed job's tag, killed while it wrote other files"},
    {9, "all three lost", "a later job drawing the killed job's tag, killed while it wrote other files"},
    {9, "both emptied", "a later job drawing the killed job's tag, over other files"},
    // Killed once gone.d has gone aside, nothing left of the record but its name: one folder under
    // two spellings.
    {7, "both emptied, the file of places lost", "nothing", "the project folder in the list under a link to it too"},
    {7, "both emptied, the file of places lost", "nothing", "the project folder in the list as 'game/..' too"},
    {7, "both emptied, the file of places lost", "a later job over the same files",
     "the job run through a link to the project folder in the list"},
    // The list cut, capped or absent where the record is lost.
    {9, "both lost", "nothing", "the list cut in its places"},
    {9, "all three lost", "nothing", "the list holding the most places it keeps, the job's the oldest"},
    {10, "both emptied", "a later job over other files", "the list absent"},
    // The user's files named like a job's beside its targets.
    {9, "all three lost", "nothing", "the user's files named like a job's beside its targets"},
    {10, "whole", "a later job over the same files", "the user's files named like a job's beside its targets"},
    // Nothing of the record left but, at most, its name, the look by names alone decides. Past the
    // mark, some older files gone, a target of two names written into in place saved since: its
    // waiting file tells nothing of the end, which is finished, not undone.
    {13, "all three lost", "a save into a linked target, the same size"},
    {13, "both emptied, the file of places lost", "a save into a linked target, another size"},
    // Undone not whole, a renamed target saved since: the folder the job made stays, and is said.
    {8, "all three lost", "a save into a renamed target, the same size"},
    // Undone whole once a new file took its place: not all of its files can be called older.
    {10, "both emptied, the file of places lost", "nothing"},
    // Killed while it wrote: its waiting files, of a wide tag, are said where they are.
    {-1, "all three lost", "a save into a linked target, the same size"},
    // The project folder out of reach for the first start: the record waits for the start that
    // reaches it, and so does the place in the list where nothing but names tell of the job.
    {8, "whole", "nothing", "the project folder away for the first start"},
    {8, "all three lost", "nothing", "the project folder away for the first start"},
    // Killed once a.d and b.d are new, linked.dat's copy into it not begun; the start undoing it by
    // its names, killed once a.d is back, then linked.dat saved: its waiting file tells nothing.
    {10, "both emptied", "a save into a linked target, the same size", "the list as the job left it", 1},
    // Nothing but a file's time could tell a save from the job's new bytes: the user's own file moved
    // in keeps an older time, and a save after a start killed in its undo comes after a put-back
    // that changed the end folder's time. Neither may be taken for the job's. (With its file of
    // places lost, a start touches no target it cannot tell, so there is no such step to kill.)
    {8, "all three lost", "the user's own file moved into a renamed target, its time older than the job's"},
    {8, "both emptied, the file of places lost",
     "the user's own file moved into a renamed target, its time older than the job's"},
    {10, "all three lost", "the user's own file moved into a renamed target, its time older than the job's"},
    {10, "the record cut where its end begins", "a save into a renamed target, another size",
     "the list as the job left it", 2},
};

template <typename Row>
std::size_t IndexOf(const std::vector<Row>& rows, const char* what)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (std::string(rows[i].what) == what)
            return i;
    }
    return rows.size();
}

// Param: the end's step the kill falls at (-1: while the job wrote). The sample takes the kill at
// that step alone and with the start after it killed at one of its steps, each with a damage and
// an after that turn with the step, so that every row of each is crossed by some of them.
TEST_P(JobRecoveryCrossTest, WhatMustAlwaysHoldAfterEveryFaultCrossed)
{
    const int endStep = GetParam();
    const bool all = WholeCross();
    std::ofstream report;
    if (const char* path = std::getenv("TAVRELIN_CROSS_REPORT"))
        report.open(path, std::ios::app);
    int crossed = 0, known = 0;
    const auto cross = [&](const Kill& kill, const std::vector<std::size_t>& damages, std::size_t a,
                           std::size_t r) {
        std::optional<std::size_t> d;
        std::string story;
        const std::vector<Fault> faults = Cross(kill, damages, kAfters[a], kArounds[r], d, story);
        zCJobChange::SetEndStepPathHook(nullptr);
        zCJobRecord::SetTagDrawer(nullptr);
        if (!d)
            return false;
        ++crossed;
        const std::string then = std::string(kAfters[a].what) + "; around: " + kArounds[r].what;
        const std::string what = Describe(kill) + "; the record: " + kDamages[*d].what + "; then: " + then;
        if (report.is_open())
            report << "crossed\t\t" << what << "\t" << note << "\t\n";
        known += TellFaults(faults, kKnownFaults, kDamages[*d].what, then, what, story, report);
        return true;
    };
    if (all) {
        const bool aroundNamed = std::getenv("TAVRELIN_CROSS_AROUND") != nullptr;
        const bool overDamage = StartOverDamage();
        for (std::size_t r = 0; r < kArounds.size(); ++r) {
            if (!AroundWanted(kArounds[r]))
                continue;
            // The kills of the start too for the list as the job left it, or for the states named.
            const bool startKills = r == 0 || aroundNamed;
            for (int startStep = -1; startKills || startStep < 0; ++startStep) {
                const Kill kill{endStep, startStep, overDamage};
                // Whether the start is killed at this step at all: over a damaged record, whether it
                // was for some damage.
                if (startStep >= 0 && !overDamage) {
                    MakeProject(kArounds[r]);
                    if (KillJob(endStep, kArounds[r]) != 3 || KillStart(startStep) != 3)
                        break;
                }
                bool any = false;
                for (std::size_t d = 0; d < kDamages.size(); ++d) {
                    for (std::size_t a = 0; a < kAfters.size(); ++a) {
                        if (AfterWanted(kAfters[a]) && DamageWanted(kDamages[d]))
                            any = cross(kill, {d}, a, r) || any;
                    }
                }
                if (startStep >= 0 && overDamage && !any)
                    break;
            }
        }
    } else {
        for (const int startStep : {-1, endStep < 0 ? -1 : endStep % 5}) {
            const std::size_t turn = static_cast<std::size_t>(endStep + 1) * 2 + (startStep < 0 ? 0 : 1);
            std::vector<std::size_t> damages;
            for (std::size_t i = 0; i < kDamages.size(); ++i)
                damages.push_back((turn * 5 + i) % kDamages.size());
            // By the step alone, so that the kills of the end alone meet every after and state around.
            const std::size_t a = (turn / 2 * 3 + turn % 2) % kAfters.size();
            const std::size_t r = (turn / 2 * 5 + turn % 2) % kArounds.size();
            if (!cross({endStep, startStep}, damages, a, r) && startStep < 0)
                break;
            if (endStep < 0)
                break;
        }
        for (const SampleCrossing& sample : kSampleCrossings) {
            const std::size_t d = IndexOf(kDamages, sample.damage);
            const std::size_t a = IndexOf(kAfters, sample.after);
            const std::size_t r = IndexOf(kArounds, sample.around);
            ASSERT_TRUE(d < kDamages.size() && a < kAfters.size() && r < kArounds.size())
                << sample.damage << "; " << sample.after << "; " << sample.around;
            if (sample.end == endStep) {
                EXPECT_TRUE(cross({endStep, sample.start, true}, {d}, a, r))
                    << sample.damage << "; " << sample.after << "; " << sample.around;
            }
        }
    }
    if (crossed == 0)
        GTEST_SKIP() << "the end has no step " << endStep;
    std::printf("%d crossing(s), %d known fault(s)\n", crossed, known);
}

INSTANTIATE_TEST_SUITE_P(EndSteps, JobRecoveryCrossTest, ::testing::Range(-1, 24),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param < 0 ? std::string("WhileWriting")
                                                   : "AtStep" + std::to_string(info.param);
                         });

#endif
