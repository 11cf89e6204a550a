// Every fault a job's end can meet, crossed: the program killed at a step of the end (or of the
// start after it), its record then whole, damaged, cut or lost, and then whatever came before the
// next start (a save from outside, a later job, a file still held). After a start and a second
// start, what must always hold is checked against the disk and the start's lines:
// - no byte that the user or a later job wrote is lost;
// - every older file is in its target or named where it waits;
// - no mixture of older and new files is left unsaid;
// - each line is true of the disk after it;
// - what waits is said once: a start says nothing again, and the last changes nothing;
// - the record files never grow;
// - nothing of the job is left beside what is named.
// A sample of the cross runs in the test command; TAVRELIN_CROSS_ALL=1 runs all of it (with
// TAVRELIN_CROSS_AFTER=<part of a name>, only the afters so named; with TAVRELIN_CROSS_DAMAGE=<a
// damage's whole name>, only that damage), and TAVRELIN_CROSS_REPORT=<file>
// writes every crossing there, and each fault, one a line.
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
#include "zCJobChange.h"
#include "zCJobRecord.h"

namespace {

using Tree = std::map<std::string, std::string>;

// A file of the job: what it held before, and what the job leaves there (none: no file).
struct Target {
    const char* path;
    std::optional<std::string> older;
    std::optional<std::string> made;
};

const std::string kNewLinked = "new linked, longer than before";

// linked.dat is a second name of game/linked.dat: written in place.
const std::vector<Target> kTargets = {
    {"a.d", std::string("older a"), std::string("new a")},
    {"b.d", std::string("older b"), std::string("new b")},
    {"linked.dat", std::string("older linked"), kNewLinked},
    {"game/linked.dat", std::string("older linked"), kNewLinked},
    {"New/c.d", std::nullopt, std::string("new c")},
    {"gone.d", std::string("gone"), std::nullopt},
};

// Where a kill falls: at a step of the end (-1: while the job wrote, before its end), then, if
// not -1, at a step of the start after it.
struct Kill {
    int end = -1;
    int start = -1;
};

std::string Describe(const Kill& kill)
{
    std::string text =
        kill.end < 0 ? std::string("killed while writing") : "end killed at step " + std::to_string(kill.end);
    if (kill.start >= 0)
        text += ", the start after it killed at step " + std::to_string(kill.start);
    return text;
}

// The record's files as the kill left them: the record, its copy, the file of places.
struct RecordFiles {
    std::optional<std::string> record;
    std::optional<std::string> copy;
    std::optional<std::string> places;
};

// Where each item of a record's bytes starts, after its header, with its tag and its size.
struct Item {
    std::size_t at;
    char tag;
    std::size_t size;
};

std::vector<Item> Items(const std::string& bytes)
{
    std::vector<Item> items;
    for (std::size_t at = 12; at + 9 <= bytes.size();) {
        const std::size_t length = static_cast<unsigned char>(bytes[at + 1]) |
                                   static_cast<unsigned char>(bytes[at + 2]) << 8 |
                                   static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 3])) << 16;
        if (at + 9 + length > bytes.size())
            break;
        items.push_back({at, bytes[at], 9 + length});
        at += 9 + length;
    }
    return items;
}

// What is done to one of the record's files; false when it has nothing of the kind.
using Harm = std::function<bool(std::optional<std::string>& file)>;

bool Whole(std::optional<std::string>&) { return true; }
bool FlipLastItem(std::optional<std::string>& file)
{
    if (!file)
        return false;
    const std::vector<Item> items = Items(*file);
    if (items.empty())
        return false;
    (*file)[items.back().at + 5] = static_cast<char>((*file)[items.back().at + 5] ^ 0x55);
    return true;
}
bool CutBeforeLastItem(std::optional<std::string>& file)
{
    if (!file)
        return false;
    const std::vector<Item> items = Items(*file);
    if (items.empty())
        return false;
    file->resize(items.back().at);
    return true;
}
bool CutInLastItem(std::optional<std::string>& file)
{
    if (!file)
        return false;
    const std::vector<Item> items = Items(*file);
    if (items.empty())
        return false;
    file->resize(items.back().at + items.back().size / 2);
    return true;
}
bool CutBeforeEnd(std::optional<std::string>& file)
{
    if (!file)
        return false;
    for (const Item& item : Items(*file)) {
        if (item.tag == 'E') {
            file->resize(item.at);
            return true;
        }
    }
    return false;
}
// A file that is not there is emptied or lost as it is.
bool Empty(std::optional<std::string>& file)
{
    if (file)
        file->clear();
    return true;
}
bool Lose(std::optional<std::string>& file)
{
    file.reset();
    return true;
}

struct Damage {
    const char* what;
    Harm record;
    Harm copy;
    Harm places;
};

const std::vector<Damage> kDamages = {
    {"whole", Whole, Whole, Whole},
    {"a byte of the record's last item changed", FlipLastItem, Whole, Whole},
    {"the record cut at its last item's start", CutBeforeLastItem, Whole, Whole},
    {"the record cut in its last item", CutInLastItem, Whole, Whole},
    {"the record cut where its end begins", CutBeforeEnd, Whole, Whole},
    {"a byte of the copy's last item changed", Whole, FlipLastItem, Whole},
    {"the copy cut at its last item's start", Whole, CutBeforeLastItem, Whole},
    {"the copy cut in its last item", Whole, CutInLastItem, Whole},
    {"the record cut where its end begins, the copy emptied", CutBeforeEnd, Empty, Whole},
    {"both emptied", Empty, Empty, Whole},
    {"both lost", Lose, Lose, Whole},
    {"both emptied, the file of places lost", Empty, Empty, Lose},
    {"all three lost", Lose, Lose, Lose},
};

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
};

// A crossing's fault: the rule broken and what shows it.
struct Fault {
    std::string rule;
    std::string detail;
};

// The rules' names, as the report and the table of known faults spell them.
const char kUserBytesLost[] = "a byte the user or a later job wrote is lost";
const char kOlderLost[] = "an older file is neither in its target nor named where it waits";
const char kMixtureUnsaid[] = "a mixture is left unsaid";
const char kLineUntrue[] = "a line is not true of the disk after it";
const char kSaidAgain[] = "a start says again what the one before said, or the last start says or changes anything";
const char kRecordGrew[] = "the record files grew";
const char kLeftUnnamed[] = "something of the job is left beside, unnamed";
const char kSilentChange[] = "a start changes the disk and says nothing";
const char kLaterJobFailed[] = "a later job over files no one holds fails";
const char kOthersTouched[] = "a file that is not the job's changed";

// Crossings known to fail today, by the rule they break, the record's damage (as named; "" any) and
// what came after (a part of its name; "" any), whatever the kill: a crossing's fault that matches
// one is reported, not failed. Emptied as the recovery is mended.
struct KnownFault {
    const char* rule;
    const char* damage;
    const char* after;
};

const std::vector<KnownFault> kKnownFaults = {
    // Neither the record nor its places: nothing tells where the job wrote. A look through folders
    // the start was not told of would be a guess over the user's files: whatever the job left
    // there stays, and the start says only that the record was found empty or gone.
    {kOlderLost, "both emptied, the file of places lost", ""},
    {kOlderLost, "all three lost", ""},
    {kMixtureUnsaid, "both emptied, the file of places lost", ""},
    {kMixtureUnsaid, "all three lost", ""},
    {kLeftUnnamed, "both emptied, the file of places lost", ""},
    {kLeftUnnamed, "all three lost", ""},
};

bool IsKnown(const std::string& rule, const Damage& damage, const After& after)
{
    return std::any_of(kKnownFaults.begin(), kKnownFaults.end(), [&](const KnownFault& known) {
        return rule == known.rule && (*known.damage == 0 || std::string(damage.what) == known.damage) &&
               std::string(after.what).find(known.after) != std::string::npos;
    });
}

class JobRecoveryCrossTest : public JobChangeTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        JobChangeTest::SetUp();
        zCJobChange::SetRecordFolder(records.Root());
    }
    void TearDown() override
    {
        zCJobChange::SetEndStepHook(nullptr);
        zCJobChange::SetEndStepPathHook(nullptr);
        zCJobChange::SetRecordFolder(std::string());
        JobChangeTest::TearDown();
    }

    void Clear() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(box.Root()))
            std::filesystem::remove_all(entry.path());
        for (const auto& entry : std::filesystem::directory_iterator(records.Root()))
            std::filesystem::remove_all(entry.path());
    }
    void MakeProject() const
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
    }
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
    static Tree Before()
    {
        return {{"a.d", "older a"},
                {"b.d", "older b"},
                {"gone.d", "gone"},
                {"x.d", "older x"},
                {"keep.d", "not the job's"},
                {"other.d.~0badf00d.tmp", "not the job's either"},
                {"game/", ""},
                {"game/linked.dat", "older linked"},
                {"linked.dat", "older linked"}};
    }
    static Tree Ended()
    {
        Tree tree = Before();
        tree["a.d"] = "new a";
        tree["b.d"] = "new b";
        tree["New/"];
        tree["New/c.d"] = "new c";
        tree["linked.dat"] = tree["game/linked.dat"] = kNewLinked;
        tree.erase("gone.d");
        return tree;
    }

    // Runs the job in a child killed at the given step of its end (-1: before it); how the child
    // ended: 3 killed, 0 ended well, else lost.
    int KillJob(int endStep)
    {
        const pid_t child = fork();
        if (child == 0) {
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

    // The record's files, by their kind, those of another instance's job (skip) left out; false
    // when the record folder holds other than one job's.
    bool ReadRecord(RecordFiles& files, std::string& stem, const std::set<std::string>& skip = {}) const
    {
        for (const std::string& name : records.Names("")) {
            if (skip.count(name))
                continue;
            std::string recordName;
            if (zCJobRecord::IsRecordName(name)) {
                files.record = records.Read(name);
                recordName = name;
            } else if (zCJobRecord::IsCopyName(name, recordName)) {
                files.copy = records.Read(name);
            } else if (zCJobRecord::IsPlacesName(name, recordName)) {
                files.places = records.Read(name);
            } else {
                return false;
            }
            if (!stem.empty() && stem != recordName)
                return false;
            stem = recordName;
        }
        return true;
    }
    void WriteRecord(const RecordFiles& files, const std::string& stem) const
    {
        const std::string recordPath = records.Native(stem);
        const std::pair<const std::optional<std::string>*, std::string> all[] = {
            {&files.record, recordPath},
            {&files.copy, zCJobRecord::CopyPathOf(recordPath)},
            {&files.places, zCJobRecord::PlacesPathOf(recordPath)}};
        for (const auto& file : all) {
            std::filesystem::remove(file.second);
            if (*file.first) {
                std::ofstream out(file.second, std::ios::binary);
                out.write((*file.first)->data(), static_cast<std::streamsize>((*file.first)->size()));
            }
        }
    }
    std::uintmax_t RecordBytes() const
    {
        std::uintmax_t size = 0;
        for (const std::string& name : records.Names(""))
            size += std::filesystem::file_size(records.Path(name));
        return size;
    }

    // Whether two names are one file.
    bool OneFile(const std::string& a, const std::string& b) const
    {
        std::error_code error;
        return std::filesystem::equivalent(box.Path(a), box.Path(b), error) && !error;
    }
    // Writes a file from outside, in place (a second name stays one); its time moves on.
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
                             std::optional<std::size_t>& damaged, std::string& story);

    FileSandbox box;
    FileSandbox records;
    FileLayerRoot root{box.Root()};
};

// A line's paths in quotes.
std::vector<std::string> Quoted(const std::string& line)
{
    std::vector<std::string> paths;
    static const std::regex quoted("['\"](/[^'\"]*)['\"]");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), quoted); it != std::sregex_iterator(); ++it)
        paths.push_back((*it)[1].str());
    return paths;
}

bool IsScratchName(const std::string& path)
{
    static const std::regex scratch(R"(.*\.~[0-9a-fA-F]{8}\.(tmp|new)$)");
    return std::regex_match(path, scratch);
}

const Target* TargetOf(const std::string& path)
{
    for (const Target& target : kTargets) {
        if (path == target.path)
            return &target;
    }
    return nullptr;
}

bool Holds(const Tree& tree, const std::string& path, const std::optional<std::string>& bytes)
{
    const auto found = tree.find(path);
    if (!bytes)
        return found == tree.end();
    return found != tree.end() && found->second == *bytes;
}

std::vector<Fault> JobRecoveryCrossTest::Cross(const Kill& kill, const std::vector<std::size_t>& damages,
                                               const After& after, std::optional<std::size_t>& damaged,
                                               std::string& story)
{
    std::vector<Fault> faults;
    damaged.reset();
    const auto fault = [&faults](const char* rule, const std::string& detail) { faults.push_back({rule, detail}); };
    const auto relative = [this](const std::string& hostPath) {
        return std::filesystem::path(hostPath).lexically_relative(box.Root()).generic_string();
    };

    MakeProject();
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
            if (!Before().count(file.first))
                otherFiles.insert(file.first);
        }
    }
    if (KillJob(kill.end) != 3 || (kill.start >= 0 && KillStart(kill.start) != 3))
        return faults;
    RecordFiles files;
    std::string stem;
    if (!ReadRecord(files, stem, otherRecords) || stem.empty())
        return faults;
    for (const std::size_t d : damages) {
        RecordFiles harmed = files;
        const Damage& damage = kDamages[d];
        if (damage.record(harmed.record) && damage.copy(harmed.copy) && damage.places(harmed.places)) {
            files = harmed;
            damaged = d;
            break;
        }
    }
    if (!damaged)
        return faults;
    std::set<std::string> damagedFiles;
    {
        RecordFiles whole;
        std::string same;
        ReadRecord(whole, same, otherRecords);
        if (whole.record != files.record)
            damagedFiles.insert(records.Native(stem));
        if (whole.copy != files.copy)
            damagedFiles.insert(zCJobRecord::CopyPathOf(records.Native(stem)));
    }
    WriteRecord(files, stem);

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
    // Each start: its lines, and the disk before and after it.
    struct Start {
        std::string what;
        std::vector<std::string> lines;
        Tree before;
        Tree after;
        std::uintmax_t recordBefore;
        std::uintmax_t recordAfter;
        bool held;
    };
    std::vector<Start> starts;
    const auto start = [&](const std::string& what, const std::function<void()>& run) {
        Start one;
        one.what = what;
        one.held = held;
        one.before = box.Tree();
        one.recordBefore = RecordBytes();
        host.Clear();
        run();
        one.lines = Texts();
        one.after = box.Tree();
        one.recordAfter = RecordBytes();
        starts.push_back(one);
    };

    if (after.kind == Later::Save) {
        const std::string there = box.Exists(after.path) ? box.Read(after.path) : std::string();
        const std::string bytes = after.sameSize ? std::string(std::max<std::size_t>(there.size(), 1), 'u')
                                                 : std::string("the user's save of ") + after.path;
        const Target* target = TargetOf(after.path);
        const bool overOlder = target && target->older && box.Exists(after.path) && there == *target->older;
        Save(after.path, bytes);
        written[after.path] = {bytes, overOlder};
        if (std::string(after.path) == "game/linked.dat" && OneFile("linked.dat", "game/linked.dat"))
            written["linked.dat"] = {bytes, overOlder};
    }
    hold(true);
    bool laterEnded = true;
    if (after.kind == Later::Job) {
        // Its own start settles what it can first, as a later job does.
        std::optional<zCJobChange> change;
        start("the later job's start", [&change] { change.emplace(); });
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
    start("the first start", [] { zCJobChange::RecoverInterrupted(); });
    hold(false);
    start("the second start", [] { zCJobChange::RecoverInterrupted(); });
    if (after.held)
        start("the third start", [] { zCJobChange::RecoverInterrupted(); });
    const std::size_t whileOtherRuns = starts.size();
    if (other) {
        if (!other->Ended())
            fault(kLaterJobFailed, "the other instance's job did not end well");
        start("the start after the other instance's end", [] { zCJobChange::RecoverInterrupted(); });
    }

    // What every line said so far, for what waits where: the paths each names, and whether it
    // names folders for the job's files in them.
    struct Said {
        std::vector<std::string> paths;
        bool endFolder = false;
        bool waitingFiles = false;
    };
    std::vector<Said> saidSoFar;
    const Tree before = Before();
    const Tree ended = Ended();
    for (std::size_t s = 0; s < starts.size(); ++s) {
        const Start& one = starts[s];
        const Tree& tree = one.after;
        const std::string at = one.what + ": ";
        for (const std::string& line : one.lines)
            saidSoFar.push_back({Quoted(line), line.find("older file(s) of that job's end") != std::string::npos,
                                 line.find("named as a job's waiting files") != std::string::npos});
        // Written over by the user or a later job: kept, under every name.
        const bool laterJobWrote = (after.kind == Later::Job && s > 0) || after.kind == Later::Instance;
        for (const auto& file : written) {
            if ((after.kind == Later::Save || laterJobWrote) && !Holds(tree, file.first, file.second.first))
                fault(kUserBytesLost, at + "'" + file.first + "' holds " +
                                          (tree.count(file.first) ? "'" + tree.at(file.first) + "'" : "nothing") +
                                          ", not '" + file.second.first + "'");
        }
        const auto isWritten = [&](const std::string& path) {
            return (after.kind == Later::Save || laterJobWrote) && written.count(path) != 0;
        };
        // A file written over while it held its older file is not the job's to speak of: the job
        // left it older.
        const auto savedOverOlder = [&](const std::string& path) {
            return isWritten(path) && written.at(path).second;
        };
        // Files that are not the job's stay as they are.
        for (const char* path : {"keep.d", "other.d.~0badf00d.tmp", "x.d"}) {
            if (!isWritten(path) && !Holds(tree, path, before.at(path)))
                fault(kOthersTouched, at + "'" + path + "'");
        }
        // The job's files: older, new, or neither.
        int older = 0, made = 0;
        std::vector<std::string> holdingNew, neither;
        for (const Target& target : kTargets) {
            if (isWritten(target.path))
                continue;
            if (Holds(tree, target.path, target.older)) {
                ++older;
            } else if (Holds(tree, target.path, target.made)) {
                ++made;
                holdingNew.push_back(target.path);
            } else {
                neither.push_back(target.path);
            }
        }
        const bool allNew = older == 0 && neither.empty() && made > 0;
        const bool allOlder = made == 0 && neither.empty();
        const auto named = [&](const std::string& path) {
            const std::string native = box.Native(path);
            for (const Said& said : saidSoFar) {
                for (const std::string& quoted : said.paths) {
                    if (quoted == native)
                        return true;
                    // A folder said to hold the job's files names them.
                    const bool holdsFiles = said.endFolder || (said.waitingFiles && IsScratchName(path));
                    if (holdsFiles && native.compare(0, quoted.size() + 1, quoted + "/") == 0)
                        return true;
                }
            }
            return false;
        };
        // Every older file in its target or named where it waits.
        if (!allNew) {
            for (const Target& target : kTargets) {
                if (!target.older || Holds(tree, target.path, target.older))
                    continue;
                if (savedOverOlder(target.path))
                    continue;
                bool waits = false;
                for (const auto& file : tree) {
                    if (file.second == *target.older && file.first != target.path && !before.count(file.first) &&
                        named(file.first))
                        waits = true;
                }
                if (!waits)
                    fault(kOlderLost, at + "the older file of '" + target.path + "'");
            }
        }
        // A mixture is said: each file holding new bytes beside older ones is named.
        const bool undecided = std::any_of(one.lines.begin(), one.lines.end(), [](const std::string& line) {
            return line.find("cannot be read from its damaged record") != std::string::npos;
        });
        if (older > 0 && made > 0 && !undecided) {
            for (const std::string& path : holdingNew) {
                if (!named(path))
                    fault(kMixtureUnsaid, at + "'" + path + "' holds the new bytes, unnamed, beside older files");
            }
        }
        // Nothing of the job beside what is named.
        for (const auto& file : tree) {
            const std::string& path = file.first;
            if (isWritten(path) || (!allNew && before.count(path)) || (!allOlder && ended.count(path)) ||
                (s < whileOtherRuns && otherFiles.count(path)))
                continue;
            bool isNamed = named(path.back() == '/' ? path.substr(0, path.size() - 1) : path);
            if (!isNamed && path.back() == '/') {
                for (const auto& inside : tree) {
                    if (inside.first != path && inside.first.compare(0, path.size(), path) == 0 &&
                        named(inside.first))
                        isNamed = true;
                }
            }
            if (!isNamed)
                fault(kLeftUnnamed, at + "'" + path + "'");
        }
        if (one.recordAfter > one.recordBefore)
            fault(kRecordGrew, at + std::to_string(one.recordBefore) + " -> " + std::to_string(one.recordAfter) +
                                   " bytes");
        if (one.lines.empty() && one.after != one.before)
            fault(kSilentChange, at + FileSandbox::Differences(one.before, one.after));
        // A start after another with the same holds says nothing again: what waits is said once.
        if (s > 0 && s + 1 < starts.size() && starts[s - 1].held == one.held) {
            for (const std::string& line : one.lines) {
                const std::vector<std::string>& previous = starts[s - 1].lines;
                if (std::find(previous.begin(), previous.end(), line) != previous.end() &&
                    line.find("cannot be read from its damaged record") == std::string::npos)
                    fault(kSaidAgain, at + "again: " + line);
            }
        }
        // The last start: nothing new, nothing changed.
        if (s + 1 == starts.size() && s > 0 && starts[s - 1].what != "the later job's start") {
            const Start& previous = starts[s - 1];
            for (const std::string& line : one.lines) {
                if (std::find(previous.lines.begin(), previous.lines.end(), line) == previous.lines.end() ||
                    line.find("cannot be read from its damaged record") == std::string::npos)
                    fault(kSaidAgain, at + line);
            }
            if (one.after != one.before)
                fault(kSaidAgain, at + "changed " + FileSandbox::Differences(one.before, one.after));
        }

        // Each line true of the disk after it.
        const auto olderOf = [](const std::string& path) -> std::optional<std::string> {
            const Target* target = TargetOf(path);
            return target ? target->older : std::nullopt;
        };
        const auto madeOf = [](const std::string& path) -> std::optional<std::string> {
            const Target* target = TargetOf(path);
            return target ? target->made : std::nullopt;
        };
        // Whether a file a line is untrue of was written over since the kill, and over what.
        const auto since = [&](const std::string& path) -> std::string {
            if (!isWritten(path))
                return std::string();
            return written.at(path).second ? " (written over its older file since)" : " (written since)";
        };
        for (const std::string& line : one.lines) {
            const auto untrue = [&](const std::string& why) { fault(kLineUntrue, at + "\"" + line + "\": " + why); };
            const std::vector<std::string> paths = Quoted(line);
            std::vector<std::string> rel;
            for (const std::string& path : paths)
                rel.push_back(relative(path));
            if (line.find("has been undone: all of its files are the older ones") != std::string::npos) {
                for (const Target& target : kTargets) {
                    if (!Holds(tree, target.path, target.older) && !savedOverOlder(target.path))
                        untrue("'" + std::string(target.path) + "' is not older" + since(target.path));
                }
            } else if (line.find("has been finished: all of its files are the new ones") != std::string::npos) {
                for (const Target& target : kTargets) {
                    if (!Holds(tree, target.path, target.made))
                        untrue("'" + std::string(target.path) + "' is not new" + since(target.path));
                }
            } else if (line.find("the files it left waiting were removed, and its older files are unchanged") !=
                           std::string::npos ||
                       line.find("had not begun its end, so its files are the older ones") != std::string::npos ||
                       line.find("its older files are unchanged, but") != std::string::npos) {
                for (const Target& target : kTargets) {
                    if (!Holds(tree, target.path, target.older) && !savedOverOlder(target.path))
                        untrue("'" + std::string(target.path) + "' is not older" + since(target.path));
                }
                if (line.find("the files it left waiting were removed") != std::string::npos) {
                    for (const auto& file : tree) {
                        if (IsScratchName(file.first) && !before.count(file.first))
                            untrue("'" + file.first + "' waits still");
                    }
                }
                if (line.find("could not be removed and stays") != std::string::npos && !rel.empty() &&
                    !tree.count(rel.back()) && !tree.count(rel.back() + "/"))
                    untrue("'" + rel.back() + "' is not there");
            } else if (line.find("changed after the job left it: it is left as it is") != std::string::npos) {
                if (rel.empty() || !tree.count(rel[0]) || !one.before.count(rel[0]) ||
                    tree.at(rel[0]) != one.before.at(rel[0]) || Holds(tree, rel[0], olderOf(rel[0])) ||
                    Holds(tree, rel[0], madeOf(rel[0])))
                    untrue("it holds the job's bytes, or was not left as it was");
            } else if (line.find("waits as '") != std::string::npos && rel.size() >= 2) {
                // The older file of a target waits as a file: the target is the path before "waits as"
                // (or the line's first, for a file holding the new bytes), the file the one after.
                static const std::regex waits("'([^']*)' (still )?waits as '([^']*)'");
                std::smatch match;
                std::string target = rel.front();
                std::string where = rel.back();
                if (std::regex_search(line, match, waits)) {
                    target = relative(match[1].str());
                    where = relative(match[3].str());
                } else if (line.find("holds the job's new bytes") != std::string::npos) {
                    static const std::regex older("older file waits as '([^']*)'");
                    if (std::regex_search(line, match, older))
                        where = relative(match[1].str());
                }
                const std::optional<std::string> olderBytes = olderOf(target);
                if (!olderBytes || !Holds(tree, where, olderBytes))
                    untrue("'" + where + "' does not hold the older file of '" + target + "'");
                if (line.find("older than the one there now") != std::string::npos && Holds(tree, target, olderBytes))
                    untrue("'" + target + "' holds that older file itself");
                if (line.find("move it to") != std::string::npos && written.count(target) &&
                    Holds(tree, target, written.at(target).first))
                    untrue("moving it would lose what was written there");
                if (line.find("holds the job's new bytes") != std::string::npos && !Holds(tree, target, madeOf(target)))
                    untrue("'" + target + "' does not hold the new bytes");
            } else if (line.find("holds the job's new bytes") != std::string::npos) {
                if (rel.empty() || !Holds(tree, rel[0], madeOf(rel[0])))
                    untrue("it does not hold the new bytes");
            } else if (line.find("Its older file stays beside it as") != std::string::npos) {
                bool holdsOlder = false;
                for (const Target& target : kTargets) {
                    if (!rel.empty() && target.older && Holds(tree, rel.back(), target.older))
                        holdsOlder = true;
                }
                if (!holdsOlder)
                    untrue("it holds no older file");
            } else if (line.find("has been removed") != std::string::npos) {
                if (rel.empty() || tree.count(rel[0]) || tree.count(rel[0] + "/"))
                    untrue("it is there");
            } else if (line.find("older file(s) of that job's end") != std::string::npos) {
                static const std::regex count("holds ([0-9]+) older");
                std::smatch number;
                std::size_t files = 0;
                for (const auto& file : tree) {
                    if (!rel.empty() && file.first.compare(0, rel[0].size() + 1, rel[0] + "/") == 0 &&
                        file.first.back() != '/')
                        ++files;
                }
                if (!std::regex_search(line, number, count) || std::stoul(number[1].str()) != files)
                    untrue("it holds " + std::to_string(files));
            } else if (line.find("named as a job's waiting files that no record names") != std::string::npos) {
                if (rel.size() < 2 || !tree.count(rel[1]))
                    untrue("its example is not there");
            } else if (line.find("cannot be read from its damaged record") != std::string::npos) {
                if (one.after != one.before)
                    untrue("the start changed " + FileSandbox::Differences(one.before, one.after));
                if (RecordBytes() == 0 && s + 1 == starts.size())
                    untrue("no record is kept");
            } else if (line.find("is damaged: its bytes from") != std::string::npos) {
                if (paths.empty() || !damagedFiles.count(paths[0]))
                    untrue("it was not damaged");
            }
        }
    }
    // Each start's lines, for the report.
    for (const Start& one : starts) {
        story += " [" + one.what + ":";
        for (const std::string& line : one.lines)
            story += " \"" + line + "\"";
        story += "]";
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

} // namespace

// Crossings the turning sample does not reach that once failed, taken with it at their end's step.
struct SampleCrossing {
    int end;
    const char* damage;
    const char* after;
};

const std::vector<SampleCrossing> kSampleCrossings = {
    // What a later job's start said of a held target is not said again by the start after it.
    {8, "whole", "a target held, a later job over other files"},
    // The record kept for another try after a cut record is no larger than what was read.
    {8, "the record cut where its end begins", "a target held"},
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
    const auto cross = [&](const Kill& kill, const std::vector<std::size_t>& damages, std::size_t a) {
        std::optional<std::size_t> d;
        std::string story;
        const std::vector<Fault> faults = Cross(kill, damages, kAfters[a], d, story);
        zCJobChange::SetEndStepPathHook(nullptr);
        if (!d)
            return false;
        ++crossed;
        const std::string what = Describe(kill) + "; the record: " + kDamages[*d].what + "; then: " + kAfters[a].what;
        if (report.is_open())
            report << "crossed\t\t" << what << "\t\t\n";
        // A fault seen at one start is not told again for the next.
        std::set<std::string> told;
        for (const Fault& fault : faults) {
            const std::size_t colon = fault.detail.find(": ");
            if (!told.insert(fault.rule + fault.detail.substr(colon == std::string::npos ? 0 : colon)).second)
                continue;
            const bool isKnown = IsKnown(fault.rule, kDamages[*d], kAfters[a]);
            known += isKnown ? 1 : 0;
            if (report.is_open())
                report << (isKnown ? "known\t" : "new\t") << fault.rule << "\t" << what << "\t" << fault.detail
                       << "\t" << story << "\n";
            if (!isKnown)
                ADD_FAILURE() << what << "\n" << fault.rule << ": " << fault.detail << "\n" << story;
        }
        return true;
    };
    if (all) {
        for (int startStep = -1; endStep >= 0 || startStep < 0; ++startStep) {
            const Kill kill{endStep, startStep};
            // Whether the start is killed at this step at all.
            if (startStep >= 0) {
                MakeProject();
                if (KillJob(endStep) != 3 || KillStart(startStep) != 3)
                    break;
            }
            for (std::size_t d = 0; d < kDamages.size(); ++d) {
                for (std::size_t a = 0; a < kAfters.size(); ++a) {
                    if (AfterWanted(kAfters[a]) && DamageWanted(kDamages[d]))
                        cross(kill, {d}, a);
                }
            }
        }
    } else {
        for (const int startStep : {-1, endStep < 0 ? -1 : endStep % 5}) {
            const std::size_t turn = static_cast<std::size_t>(endStep + 1) * 2 + (startStep < 0 ? 0 : 1);
            std::vector<std::size_t> damages;
            for (std::size_t i = 0; i < kDamages.size(); ++i)
                damages.push_back((turn * 5 + i) % kDamages.size());
            if (!cross({endStep, startStep}, damages, turn * 3 % kAfters.size()) && startStep < 0)
                break;
            if (endStep < 0)
                break;
        }
        for (const SampleCrossing& sample : kSampleCrossings) {
            const std::size_t d = IndexOf(kDamages, sample.damage);
            const std::size_t a = IndexOf(kAfters, sample.after);
            ASSERT_TRUE(d < kDamages.size() && a < kAfters.size()) << sample.damage << "; " << sample.after;
            if (sample.end == endStep)
                EXPECT_TRUE(cross({endStep, -1}, {d}, a)) << sample.damage << "; " << sample.after;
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
