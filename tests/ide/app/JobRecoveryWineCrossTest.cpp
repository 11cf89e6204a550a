// The faults of a job's end crossed where Windows makes them real: a target hard-linked into the
// game's folder, files held open without sharing (renames, removals and writes fail as Windows
// fails them), and a second instance's job, a process of its own, held mid-end in the same
// folder. The job runs in a child of this program, killed at a step of its end; its record is
// then whole, emptied or cut, and whatever came after comes; a start and the starts after it are
// checked against the rules the native cross checks (tests/engine/JobCrossRules.h).
// A sample of the cross runs in the test command; TAVRELIN_CROSS_ALL=1 runs all of it, and
// TAVRELIN_CROSS_REPORT=<file> writes every crossing there with the starts' lines, and each fault.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../../engine/JobCrossRules.h"
#include "HostFileSystem.h"
#include "ProgramHandlers.h"
#include "TestChildProcess.h"
#include "zCJobChange.h"
#include "zCJobRecord.h"
#include "zFILE_VDFS.h"

using namespace JobCross;

namespace {

const char kKillChild[] = "TAVRELIN_CROSS_KILL";
const char kInstanceChild[] = "TAVRELIN_CROSS_INSTANCE";
const DWORD kKilled = 3;
const std::string kInstanceBytes = "instance x";

// Where the job's child is killed in its end.
enum class KillAt {
    Writing,       // before its end
    FirstRename,   // once a target it renames onto holds its new bytes
    LinkCopied,    // once the linked target holds its new bytes, copied into it
    AfterMark,     // once its end is marked made
    MidUndo,       // in the undo of an end refused once the linked target held its new bytes
};

struct Kill {
    const char* what;
    const char* name;  // the test's
    KillAt at;
};

const std::vector<Kill> kKills = {
    {"killed while writing", "WhileWriting", KillAt::Writing},
    {"killed after the first rename", "AfterTheFirstRename", KillAt::FirstRename},
    {"killed after the copy into the linked target", "AfterTheCopyIntoTheLink", KillAt::LinkCopied},
    {"killed after the mark", "AfterTheMark", KillAt::AfterMark},
    {"killed mid-undo", "MidUndo", KillAt::MidUndo},
};

// The damages of the record crossed here, by their names in kDamages.
const std::vector<std::string> kWineDamages = {
    "whole",
    "both emptied",
    "the record cut where its end begins",
};

enum class Later { None, Save, Held, Instance };

struct After {
    const char* what;
    Later kind;
    // A save through the game's name of the linked target: at the size there (its time put
    // back), or another.
    bool sameSize = false;
    // Held open without sharing through the first start, let go before the second.
    const char* held = nullptr;
};

const std::vector<After> kAfters = {
    {"nothing", Later::None},
    {"a save into the linked target by its game name, the same size", Later::Save, true},
    {"a save into the linked target by its game name, another size", Later::Save, false},
    {"a target held open", Later::Held, false, "a.d"},
    {"a made file held open", Later::Held, false, "New/c.d"},
    // Started before the kill, its x.d already in place, it ends after the starts.
    {"another instance mid-end over x.d", Later::Instance},
};

// Crossings known to fail under Windows (KnownFault): none today.
const std::vector<KnownFault> kKnownFaults = {};

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Slashed(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The file's bytes through a handle that shares everything; none when it cannot be opened.
std::optional<std::string> ReadShared(const std::string& path)
{
    const HANDLE file =
        ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    ::CloseHandle(file);
    return bytes;
}

bool HoldsBytes(const std::string& path, const std::string& bytes)
{
    const std::optional<std::string> there = ReadShared(path);
    return there && *there == bytes;
}

// Whether two names are one file.
bool OneFile(const std::string& a, const std::string& b)
{
    BY_HANDLE_FILE_INFORMATION info[2] = {};
    const std::string paths[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        const HANDLE file = ::CreateFileA(paths[i].c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        const bool read = ::GetFileInformationByHandle(file, &info[i]);
        ::CloseHandle(file);
        if (!read)
            return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

// Another program's save into the file itself (its other name sees it), its time put back or moved on.
void SaveFromOutside(const std::string& path, const std::string& bytes, bool keepTime)
{
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    FILETIME created = {}, accessed = {}, written = {};
    ::GetFileTime(file, &created, &accessed, &written);
    DWORD count = 0;
    EXPECT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr));
    if (!keepTime) {
        ULARGE_INTEGER at = {};
        at.LowPart = written.dwLowDateTime;
        at.HighPart = written.dwHighDateTime;
        at.QuadPart += 2ull * 10000000;
        written.dwLowDateTime = at.LowPart;
        written.dwHighDateTime = at.HighPart;
    }
    EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &written));
    ::CloseHandle(file);
}

// A file opened without sharing, as a program that has it open holds it, until let go.
class HeldFile {
public:
    explicit HeldFile(const std::string& path)
        : handle(::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~HeldFile()
    {
        if (Held())
            ::CloseHandle(handle);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool Held() const { return handle != INVALID_HANDLE_VALUE; }
    // Its bytes, read through the hold.
    std::string Bytes() const
    {
        std::string bytes;
        ::SetFilePointer(handle, 0, nullptr, FILE_BEGIN);
        char buffer[4096];
        DWORD read = 0;
        while (::ReadFile(handle, buffer, sizeof buffer, &read, nullptr) && read > 0)
            bytes.append(buffer, read);
        return bytes;
    }

private:
    HANDLE handle;
};

void WriteInJob(const std::string& path, const std::string& text)
{
    zFILE_VDFS file(path.c_str());
    if (file.Create() == 0) {
        file.Write(text.c_str());
        file.Close();
    }
}

// The job: writes over two files, makes a folder and a file in it, writes into the file with a
// second name and removes a file.
void RunJob(const std::string& box)
{
    WriteInJob(box + "\\a.d", "new a");
    WriteInJob(box + "\\b.d", "new b");
    HostMakeDir(box + "\\New");
    WriteInJob(box + "\\New\\c.d", "new c");
    WriteInJob(box + "\\linked.dat", kNewLinked);
    HostRemoveFile(box + "\\gone.d");
}

// "<box>|<records>" as the children get them, and back.
std::string BothFolders(const FileSandbox& box, const FileSandbox& records)
{
    return box.Root() + "|" + records.Root();
}

bool SplitFolders(const std::string& both, std::string& box, std::string& records)
{
    const std::size_t bar = both.find('|');
    if (bar == std::string::npos)
        return false;
    box = both.substr(0, bar);
    records = both.substr(bar + 1);
    return true;
}

// The program's list of the places its jobs write in, beside the records as the program keeps it:
// the same for the test and its children.
std::string KnownPlacesFile(const std::string& records)
{
    return records + ".places";
}

// Another instance's job over x.d in a process of its own, held in its end once x.d holds its
// bytes (its record open) until let go.
class OtherInstance {
public:
    OtherInstance(const FileSandbox& box, const FileSandbox& records)
    {
        const std::string id = std::to_string(::GetCurrentProcessId());
        paused = ::CreateEventA(nullptr, TRUE, FALSE, ("TavrelinCrossPaused" + id).c_str());
        go = ::CreateEventA(nullptr, TRUE, FALSE, ("TavrelinCrossGo" + id).c_str());
        ::SetEnvironmentVariableA(kInstanceChild, (id + "|" + BothFolders(box, records)).c_str());
        started = StartTestChild("--gtest_filter=JobRecoveryWineCrossChild.AnotherInstanceHeldMidEnd", &process);
        ::SetEnvironmentVariableA(kInstanceChild, nullptr);
        const HANDLE either[2] = {paused, process.hProcess};
        isPaused = started && ::WaitForMultipleObjects(2, either, FALSE, 60000) == WAIT_OBJECT_0;
    }
    ~OtherInstance()
    {
        Ended();
        ::CloseHandle(paused);
        ::CloseHandle(go);
    }
    OtherInstance(const OtherInstance&) = delete;
    OtherInstance& operator=(const OtherInstance&) = delete;
    bool Paused() const { return isPaused; }
    // Lets it go on; its exit code (0: it ended well).
    DWORD Ended()
    {
        if (!started)
            return static_cast<DWORD>(-1);
        started = false;
        ::SetEvent(go);
        return WaitForExitCode(process);
    }

private:
    HANDLE paused = nullptr;
    HANDLE go = nullptr;
    PROCESS_INFORMATION process = {};
    bool started = false;
    bool isPaused = false;
};

class JobRecoveryWineCrossTest : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override
    {
        zCJobChange::SetEndStepHook(nullptr);
        zCJobChange::SetEndStepPathHook(nullptr);
        zCJobChange::SetRecordFolder(std::string());
        zCJobChange::SetKnownPlacesFile(std::string());
        std::filesystem::remove(KnownPlacesFile(records.Root()));
    }

    std::string Path(const std::string& relative) const { return box.Native(relative); }

    void Clear() const
    {
        for (const FileSandbox* sandbox : {&box, &records}) {
            for (const auto& entry : std::filesystem::directory_iterator(sandbox->Root()))
                std::filesystem::remove_all(entry.path());
        }
        // Each crossing from a program that has run no job yet.
        std::filesystem::remove(KnownPlacesFile(records.Root()));
    }
    void MakeProject() const
    {
        Clear();
        for (const auto& file : BeforeTree()) {
            if (file.first.back() == '/')
                box.MakeDir(file.first);
            else if (file.first != "linked.dat")
                box.Write(file.first, file.second);
        }
        ASSERT_TRUE(::CreateHardLinkA(Path("linked.dat").c_str(), Path("game/linked.dat").c_str(), nullptr));
    }

    // The job run in a child killed where the kill falls: 3 killed, 0 ended well, else lost.
    DWORD KillJob(KillAt at) const
    {
        SetChildStep(kKillChild, static_cast<int>(at), BothFolders(box, records));
        const DWORD code = RunTestChild("--gtest_filter=JobRecoveryWineCrossChild.TheJobKilledInItsEnd");
        ::SetEnvironmentVariableA(kKillChild, nullptr);
        return code;
    }

    // The disk's tree, a held file read through its hold.
    Tree Disk(const HeldFile* held, const char* heldPath) const
    {
        Tree tree = box.Tree();
        if (held && held->Held())
            tree[heldPath] = held->Bytes();
        return tree;
    }

    // A path a line quotes, as the trees name it: below the project relative to it, else whole.
    std::string Relative(const std::string& path) const
    {
        const std::string top = Lower(box.Root());
        const std::string lower = Lower(path);
        if (lower == top)
            return ".";
        if (lower.compare(0, top.size() + 1, top + "\\") == 0)
            return Slashed(path.substr(top.size() + 1));
        return Slashed(lower);
    }

    // Runs one crossing with the first of the damages that has something to damage (none: the kill
    // did not fall, or none had); the faults it shows, and the starts' lines in story.
    std::vector<Fault> Cross(KillAt at, const std::vector<std::size_t>& damages, const After& after,
                             std::optional<std::size_t>& damaged, std::string& story);

    FileSandbox box;
    FileSandbox records;
};

std::vector<Fault> JobRecoveryWineCrossTest::Cross(KillAt at, const std::vector<std::size_t>& damages,
                                                   const After& after, std::optional<std::size_t>& damaged,
                                                   std::string& story)
{
    std::vector<Fault> faults;
    damaged.reset();
    MakeProject();
    std::optional<OtherInstance> other;
    std::set<std::string> otherRecords;
    std::set<std::string> otherFiles;
    if (after.kind == Later::Instance) {
        other.emplace(box, records);
        if (!other->Paused()) {
            ADD_FAILURE() << "the other instance did not come to its end: it ended with " << other->Ended();
            return faults;
        }
        otherRecords = records.Names("");
        for (const auto& file : box.Tree()) {
            if (!BeforeTree().count(file.first))
                otherFiles.insert(file.first);
        }
    }
    const DWORD killed = KillJob(at);
    if (killed != kKilled) {
        EXPECT_EQ(killed, 0u) << "the job's child was lost";
        return faults;
    }
    RecordFiles files;
    std::string stem;
    if (!ReadRecord(records, files, stem, otherRecords) || stem.empty())
        return faults;
    damaged = DamageFirstThatApplies(damages, files);
    if (!damaged)
        return faults;
    Meanwhile meanwhile;
    meanwhile.saved = after.kind == Later::Save;
    meanwhile.instance = after.kind == Later::Instance;
    {
        RecordFiles whole;
        std::string same;
        ReadRecord(records, whole, same, otherRecords);
        if (whole.record != files.record)
            meanwhile.damagedFiles.insert(Relative(records.Native(stem)));
        if (whole.copy != files.copy)
            meanwhile.damagedFiles.insert(Relative(zCJobRecord::CopyPathOf(records.Native(stem))));
    }
    WriteRecord(records, files, stem);

    if (after.kind == Later::Save) {
        const std::string path = "game/linked.dat";
        const std::optional<std::string> there = ReadShared(Path(path));
        const std::string bytes = after.sameSize ? std::string(std::max<std::size_t>(there ? there->size() : 0, 1), 'u')
                                                 : std::string("the user's save of ") + path;
        const bool overOlder = there && *there == "older linked";
        SaveFromOutside(Path(path), bytes, after.sameSize);
        meanwhile.written[path] = {bytes, overOlder};
        if (OneFile(Path("linked.dat"), Path(path)))
            meanwhile.written["linked.dat"] = {bytes, overOlder};
    }
    if (other)
        meanwhile.written["x.d"] = {kInstanceBytes, false};

    ProgramHandlers handlers;
    CapturedOutput output;
    zCJobChange::SetRecordFolder(records.Root());
    zCJobChange::SetKnownPlacesFile(KnownPlacesFile(records.Root()));
    std::optional<HeldFile> held;
    if (after.held)
        held.emplace(Path(after.held));
    std::vector<Start> starts;
    const auto start = [&](const std::string& what) {
        Start one;
        one.what = what;
        one.held = held && held->Held();
        const HeldFile* hold = one.held ? &*held : nullptr;
        one.before = Disk(hold, after.held);
        one.recordBefore = RecordBytes(records);
        const std::size_t seen = output.Texts().size();
        zCJobChange::RecoverInterrupted();
        const std::vector<std::string> texts = output.Texts();
        one.lines.assign(texts.begin() + static_cast<std::ptrdiff_t>(std::min(seen, texts.size())), texts.end());
        one.after = Disk(hold, after.held);
        one.recordAfter = RecordBytes(records);
        starts.push_back(one);
    };
    start("the first start");
    held.reset();
    start("the second start");
    if (after.held)
        start("the third start");
    meanwhile.whileOtherRuns = starts.size();
    meanwhile.otherFiles = otherFiles;
    if (other) {
        if (other->Ended() != 0)
            faults.push_back({kLaterJobFailed, "the other instance's job did not end well"});
        start("the start after the other instance's end");
    }
    zCJobChange::SetRecordFolder(std::string());
    meanwhile.recordBytes = RecordBytes(records);
    const std::vector<Fault> checked =
        CheckStarts(starts, meanwhile, [this](const std::string& path) { return Relative(path); }, story);
    faults.insert(faults.end(), checked.begin(), checked.end());
    return faults;
}

bool WholeCross()
{
    const char* all = std::getenv("TAVRELIN_CROSS_ALL");
    return all && std::string(all) == "1";
}

std::size_t DamageIndex(const std::string& name)
{
    for (std::size_t i = 0; i < kDamages.size(); ++i) {
        if (name == kDamages[i].what)
            return i;
    }
    return kDamages.size();
}

}  // namespace

// Param: the kill. The sample crosses it with every after, the damage turning with both so that
// every pair of rows is crossed; TAVRELIN_CROSS_ALL=1 crosses every damage with every after.
TEST_P(JobRecoveryWineCrossTest, WhatMustAlwaysHoldAfterEveryFaultCrossed)
{
    const Kill& kill = kKills[static_cast<std::size_t>(GetParam())];
    for (const std::string& name : kWineDamages)
        ASSERT_LT(DamageIndex(name), kDamages.size()) << name;
    std::ofstream report;
    if (const char* path = std::getenv("TAVRELIN_CROSS_REPORT"))
        report.open(path, std::ios::app);
    int crossed = 0, known = 0;
    const auto cross = [&](std::size_t first, std::size_t a) {
        // The damage given first, else the next of the rows that has something to damage.
        std::vector<std::size_t> damages;
        for (std::size_t i = 0; i < kWineDamages.size(); ++i)
            damages.push_back(DamageIndex(kWineDamages[(first + i) % kWineDamages.size()]));
        std::optional<std::size_t> d;
        std::string story;
        const std::vector<Fault> faults = Cross(kill.at, damages, kAfters[a], d, story);
        if (!d)
            return;
        ++crossed;
        const std::string what =
            std::string(kill.what) + "; the record: " + kDamages[*d].what + "; then: " + kAfters[a].what;
        if (report.is_open())
            report << "crossed\t\t" << what << "\t\t" << story << "\n";
        known += TellFaults(faults, kKnownFaults, kDamages[*d].what, kAfters[a].what, what, story, report);
    };
    const std::size_t k = static_cast<std::size_t>(GetParam());
    for (std::size_t a = 0; a < kAfters.size(); ++a) {
        if (WholeCross()) {
            for (std::size_t d = 0; d < kWineDamages.size(); ++d)
                cross(d, a);
        } else {
            cross((k + a) % kWineDamages.size(), a);
        }
    }
    EXPECT_GT(crossed, 0) << "the kill never fell";
    std::printf("%d crossing(s), %d known fault(s)\n", crossed, known);
}

INSTANTIATE_TEST_SUITE_P(Kills, JobRecoveryWineCrossTest, ::testing::Range(0, static_cast<int>(kKills.size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(kKills[static_cast<std::size_t>(info.param)].name);
                         });

// The child of the test above: the job, killed where its parent says.
TEST(JobRecoveryWineCrossChild, TheJobKilledInItsEnd)
{
    int at = 0;
    std::string both, box, records;
    if (!GetChildStep(kKillChild, &at, &both) || !SplitFolders(both, box, records))
        GTEST_SKIP() << "run by its parent only";
    ProgramHandlers handlers;
    CapturedOutput output;
    zCJobChange::SetRecordFolder(records);
    zCJobChange::SetKnownPlacesFile(KnownPlacesFile(records));
    const auto kill = [] { ::TerminateProcess(::GetCurrentProcess(), kKilled); };
    const auto renamed = [&box] {
        return HoldsBytes(box + "\\a.d", "new a") || HoldsBytes(box + "\\b.d", "new b");
    };
    const auto copied = [&box] { return HoldsBytes(box + "\\linked.dat", kNewLinked); };
    const auto allNew = [&box] {
        return HoldsBytes(box + "\\a.d", "new a") && HoldsBytes(box + "\\b.d", "new b") &&
               HoldsBytes(box + "\\New\\c.d", "new c") && HoldsBytes(box + "\\linked.dat", kNewLinked) &&
               ::GetFileAttributesA((box + "\\gone.d").c_str()) == INVALID_FILE_ATTRIBUTES;
    };
    std::atomic<int> allNewSteps{0};
    std::atomic<bool> refused{false};
    switch (static_cast<KillAt>(at)) {
    case KillAt::Writing:
        break;
    case KillAt::FirstRename:
        zCJobChange::SetEndStepHook([&] {
            if (renamed())
                kill();
            return true;
        });
        break;
    case KillAt::LinkCopied:
        zCJobChange::SetEndStepHook([&] {
            if (copied())
                kill();
            return true;
        });
        break;
    case KillAt::AfterMark:
        // The mark is the step after which every file is new: the one after it is the tidy's.
        zCJobChange::SetEndStepHook([&] {
            if (allNew() && ++allNewSteps == 2)
                kill();
            return true;
        });
        break;
    case KillAt::MidUndo:
        // Refused once; the undo's steps are asked of the path hook alone.
        zCJobChange::SetEndStepHook([&] {
            if (!refused && copied() && !refused.exchange(true)) {
                errno = EACCES;
                return false;
            }
            return true;
        });
        zCJobChange::SetEndStepPathHook([&](const std::string&) {
            if (refused)
                kill();
            return true;
        });
        break;
    }
    zCJobChange change;
    RunJob(box);
    if (static_cast<KillAt>(at) == KillAt::Writing)
        kill();
    ::ExitProcess(change.Finish() ? 0 : 1);
}

// The other instance: a job over x.d, held once x.d holds its bytes until its parent lets it go.
TEST(JobRecoveryWineCrossChild, AnotherInstanceHeldMidEnd)
{
    char value[MAX_PATH * 3] = {};
    if (!::GetEnvironmentVariableA(kInstanceChild, value, sizeof value))
        GTEST_SKIP() << "run by its parent only";
    const std::string given = value;
    const std::size_t bar = given.find('|');
    std::string box, records;
    ASSERT_NE(bar, std::string::npos);
    ASSERT_TRUE(SplitFolders(given.substr(bar + 1), box, records));
    const std::string id = given.substr(0, bar);
    const HANDLE paused = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, ("TavrelinCrossPaused" + id).c_str());
    const HANDLE go = ::OpenEventA(SYNCHRONIZE, FALSE, ("TavrelinCrossGo" + id).c_str());
    ASSERT_TRUE(paused && go);
    ProgramHandlers handlers;
    CapturedOutput output;
    zCJobChange::SetRecordFolder(records);
    zCJobChange::SetKnownPlacesFile(KnownPlacesFile(records));
    bool waited = false;
    zCJobChange::SetEndStepHook([&] {
        if (!waited && HoldsBytes(box + "\\x.d", kInstanceBytes)) {
            waited = true;
            ::SetEvent(paused);
            if (::WaitForSingleObject(go, 60000) != WAIT_OBJECT_0)
                ::ExitProcess(2);
        }
        return true;
    });
    zCJobChange change;
    WriteInJob(box + "\\x.d", kInstanceBytes);
    ::ExitProcess(change.Finish() ? 0 : 1);
}
