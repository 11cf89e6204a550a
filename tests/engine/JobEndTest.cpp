// A job's end: all of its files take their places or none does, and a program killed at any
// moment leaves nothing the next start cannot finish or undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "DiskRoom.h"
#include "FileLayerRoot.h"
#include "FileSandbox.h"
#include "HostFileSystem.h"
#include "JobChangeFixture.h"
#include "JobEndFiles.h"
#include "LittleEndian.h"
#include "ResString.h"
#include "ResourceIds.h"
#include "zCCrc.h"
#include "zCJobChange.h"
#include "zCJobKnownPlaces.h"
#include "zCJobRecord.h"
#include "zERROR.h"
#include "zFILE_VDFS.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#endif

namespace {

using Tree = std::map<std::string, std::string>;
using Names = std::set<std::string>;

class JobEndTest : public JobChangeTest {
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
        zCJobChange::SetKnownPlacesFile(std::string());
        JobChangeTest::TearDown();
    }

    // The project of the job below, as it is before.
    void MakeProject() const
    {
        box.Write("a.d", "older a");
        box.Write("b.d", "older b");
        box.Write("gone.d", "gone");
        box.Write("Sub/x.d", "x");
        box.Write("game/linked.dat", "older linked");
#ifndef _WIN32
        std::filesystem::create_hard_link(box.Path("game/linked.dat"), box.Path("linked.dat"));
#else
        box.Write("linked.dat", "older linked");
#endif
    }
    // Leaves only a.d and b.d with the given bytes.
    void EmptyProject(const std::string& a, const std::string& b) const
    {
        for (const auto& entry : std::filesystem::directory_iterator(box.Root()))
            std::filesystem::remove_all(entry.path());
        box.Write("a.d", a);
        box.Write("b.d", b);
    }
    // Puts the project back as it was before.
    void Restore(const Tree& before) const
    {
        for (const auto& entry : std::filesystem::directory_iterator(box.Root()))
            std::filesystem::remove_all(entry.path());
        for (const auto& file : before) {
            if (file.first.back() == '/')
                box.MakeDir(file.first);
            else if (file.first != "linked.dat")
                box.Write(file.first, file.second);
        }
        std::filesystem::create_hard_link(box.Path("game/linked.dat"), box.Path("linked.dat"));
    }
    // What it leaves when it ends well.
    Tree Ended(Tree tree) const
    {
        tree["a.d"] = "new a";
        tree["b.d"] = "new b";
        tree["New/c.d"] = "new c";
        tree["New/"];
        tree["linked.dat"] = tree["game/linked.dat"] = "new linked, longer than before";
        tree.erase("gone.d");
        tree.erase("Sub/x.d");
        tree.erase("Sub/");
        return tree;
    }
    // Writes over two files, makes a folder and a file in it, writes into a file with a second
    // name, removes a file and a folder, and leaves an action to the end.
    void RunJob()
    {
        WriteFile("\\a.d", "new a");
        WriteFile("\\b.d", "new b");
        ASSERT_TRUE(HostMakeDir(Host("New")));
        WriteFile("\\New\\c.d", "new c");
        WriteFile("\\linked.dat", "new linked, longer than before");
        ASSERT_TRUE(HostRemoveFile(Host("gone.d")));
        ASSERT_TRUE(HostRemoveFile(Host("Sub/x.d")));
        ASSERT_TRUE(HostRemoveDir(Host("Sub")));
        zCJobChange::AtCommit([this] { ++actionsRun; });
    }
    // The records there (their copies left out).
    Names Records() const
    {
        Names names;
        for (const std::string& name : records.Names("")) {
            if (zCJobRecord::IsRecordName(name))
                names.insert(name);
        }
        return names;
    }
    // Where each item of a record starts, after its header, and its tag.
    static std::vector<std::pair<std::size_t, char>> Items(const std::string& bytes)
    {
        std::vector<std::pair<std::size_t, char>> items;
        for (std::size_t at = 12; at + 9 <= bytes.size();) {
            const std::size_t length = static_cast<unsigned char>(bytes[at + 1]) |
                                       static_cast<unsigned char>(bytes[at + 2]) << 8 |
                                       static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 3])) << 16;
            items.emplace_back(at, bytes[at]);
            at += 5 + length + 4;
        }
        return items;
    }
    // Flips a byte of the end item of the one record there, if it has one, so that its checksum fails.
    void DamageEndItem() const
    {
        const Names names = Records();
        ASSERT_EQ(names.size(), 1u);
        std::string bytes = records.Read(*names.begin());
        for (const auto& item : Items(bytes)) {
            if (item.second == 'E') {
                bytes[item.first + 5] = static_cast<char>(bytes[item.first + 5] ^ 0x55);
                records.Write(*names.begin(), bytes);
                return;
            }
        }
    }
    // Nothing in the project, no record, nothing said.
    void ClearAll()
    {
        for (const auto& entry : std::filesystem::directory_iterator(box.Root()))
            std::filesystem::remove_all(entry.path());
        for (const std::string& name : records.Names(""))
            std::filesystem::remove(records.Path(name));
        host.Clear();
    }
    // Cuts the one record there where its first item of the tag begins, as a power cut may leave it.
    void CutRecordWhere(char tag) const
    {
        const Names names = Records();
        ASSERT_EQ(names.size(), 1u);
        const std::string bytes = records.Read(*names.begin());
        for (const auto& item : Items(bytes)) {
            if (item.second == tag) {
                records.Write(*names.begin(), bytes.substr(0, item.first));
                return;
            }
        }
        FAIL() << "no item '" << tag << "'";
    }
#ifndef _WIN32
    // Finishes a change that writes into a file with another name, the disk's room running out
    // just before that copy (after the end's folder, the older bytes copied into it, the record).
    bool FinishWithRoomRunningOut(zCJobChange& change)
    {
        std::optional<DiskRoom> room;
        OnStep(3, [&room] {
            room.emplace(1000);
            return true;
        });
        const bool finished = change.Finish();
        room.reset();
        zCJobChange::SetEndStepHook(nullptr);
        return finished;
    }
#endif
#ifndef _WIN32
    // Runs a job in a child process killed at the first step of its end at which `when` holds;
    // how the child ended: 3 killed, 0 ended well, 1 refused, -1 lost.
    static int KilledWhen(const std::function<bool()>& when, const std::function<void()>& job)
    {
        return InChild([&]() -> int {
            zCJobChange::SetEndStepHook([&when]() -> bool {
                if (when())
                    _exit(3);
                return true;
            });
            zCJobChange change;
            job();
            _exit(change.Finish() ? 0 : 1);
        });
    }

    // Runs a job in a child process killed as the file of the name in the project's folder is about
    // to take its place: every second name made, the files before it in their places.
    int KilledAtRenameOf(const std::string& name, const std::function<void()>& job) const
    {
        const std::string target = box.Native(name);
        return InChild([&]() -> int {
            zCJobChange::SetEndStepPathHook([&target](const std::string& path) {
                if (path == target)
                    _exit(3);
                return true;
            });
            zCJobChange change;
            job();
            _exit(change.Finish() ? 0 : 1);
        });
    }

    // Runs a job in a child process killed at the end step counted so (from 0), or while it writes
    // when the count is below 0; how the child ended, as KilledWhen tells it.
    int KilledAtStep(int killedAt, const std::function<void()>& job)
    {
        return InChild([&]() -> int {
            OnStep(killedAt, []() -> bool { _exit(3); });
            zCJobChange change;
            job();
            if (killedAt < 0)
                _exit(3);
            _exit(change.Finish() ? 0 : 1);
        });
    }

    // Runs the body in a child process; how it ended: the code it exited with (the body's
    // result when it returns), 128 + the signal that ended it, -1 when no child ran. A body
    // leaves by _exit where the job change must not tidy up behind it, as a kill would not.
    static int InChild(const std::function<int()>& body)
    {
        const pid_t child = fork();
        if (child == 0)
            _exit(body());
        int status = 0;
        if (child == -1 || waitpid(child, &status, 0) != child)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    }
#endif
    // The step hook: refuses the step counted so (from 0), or calls what is given at it.
    void OnStep(int at, std::function<bool()> what)
    {
        steps = 0;
        zCJobChange::SetEndStepHook([this, at, what] { return steps++ != at || what(); });
    }

    // The bytes of the job's record as they are now (none: empty).
    std::string RecordBytes() const
    {
        const Names names = Records();
        return names.size() == 1 ? records.Read(*names.begin()) : std::string();
    }
    // The larger of the record and its copy.
    std::uintmax_t RecordSize() const
    {
        std::uintmax_t size = 0;
        for (const std::string& name : records.Names(""))
            size = std::max<std::uintmax_t>(size, std::filesystem::file_size(records.Path(name)));
        return size;
    }
    // Whether the record holds the committed mark (the record is held unshared on Windows).
    bool RecordCommitted() const
    {
#ifdef _WIN32
        return false;
#else
        const std::string bytes = RecordBytes();
        zTJobRecordContents contents;
        return zCJobRecord::Parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), contents) &&
               contents.committed;
#endif
    }
    // The files flushed so far, told from the flushing threads.
    static void NoteFlushed(const std::string& hostPath)
    {
        std::lock_guard<std::mutex> guard(flushedLock);
        flushed.insert(hostPath);
    }
    // Host paths in the project, as relative names with forward slashes.
    Names Relative(const Names& hostPaths) const
    {
        Names names;
        for (const std::string& path : hostPaths)
            names.insert(std::filesystem::path(path).lexically_relative(box.Root()).generic_string());
        return names;
    }
    static Names Flushed()
    {
        std::lock_guard<std::mutex> guard(flushedLock);
        return flushed;
    }

    static inline std::mutex flushedLock;
    static inline Names flushed;
    FileSandbox box;
    FileSandbox records;
    FileLayerRoot root{box.Root()};
    int actionsRun = 0;
    int steps = 0;
};

bool Refuse()
{
    errno = EACCES;
    return false;
}

// Empties the record and its copy of every job there, as a power cut or a hand may leave them;
// the file of places stays.
void EmptyRecords(const FileSandbox& records)
{
    for (const std::string& name : records.Names("")) {
        std::string recordName;
        if (zCJobRecord::IsRecordName(name) || zCJobRecord::IsCopyName(name, recordName))
            records.Write(name, std::string());
    }
}

#ifdef __linux__
// What the one record there and its copy hold.
zTJobRecordContents KeptRecord(const FileSandbox& records)
{
    zTJobRecordContents contents;
    for (const std::string& name : records.Names("")) {
        if (!zCJobRecord::IsRecordName(name))
            continue;
        const std::string copyName = std::filesystem::path(zCJobRecord::CopyPathOf(records.Native(name))).filename().string();
        const std::string copy = records.Exists(copyName) ? records.Read(copyName) : std::string();
        zCJobRecord::Parse(records.Read(name), records.Exists(copyName) ? &copy : nullptr, contents);
    }
    return contents;
}

// Keeps a file from being removed while it lives, as another program's hold keeps it under Windows:
// the immutable flag where the process may set it (root), else its folder made read-only.
class Pinned {
public:
    explicit Pinned(std::string hostPath) : path(std::move(hostPath)) { held = Set(true); }
    ~Pinned() { Release(); }
    Pinned(const Pinned&) = delete;
    Pinned& operator=(const Pinned&) = delete;
    bool Held() const { return held; }
    void Release()
    {
        if (held)
            held = !Set(false);
    }

private:
    bool Set(bool on) const
    {
        if (geteuid() != 0)
            return chmod(std::filesystem::path(path).parent_path().c_str(), on ? 0555 : 0755) == 0;
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd == -1)
            return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(fd);
        return done;
    }

    std::string path;
    bool held = false;
};
#endif

// The older file an end left waiting for a target, "end.~X.job/<name>" beside it; empty: none.
std::string WaitingOlder(const FileSandbox& box, const std::string& folder, const std::string& name)
{
    for (const std::string& entry : box.Names(folder)) {
        const std::string path = folder.empty() ? entry : folder + "/" + entry;
        if (entry.rfind("end.~", 0) == 0 && box.Exists(path + "/" + name))
            return path + "/" + name;
    }
    return std::string();
}

// The tags a test makes the next draws give, in order; none left: the system's draw.
std::vector<std::string> g_drawsToCome;
std::string DrawToCome()
{
    if (g_drawsToCome.empty())
        return std::string();
    const std::string tag = g_drawsToCome.front();
    g_drawsToCome.erase(g_drawsToCome.begin());
    return tag;
}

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
#endif

#ifndef _WIN32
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
// The program killed at each step of the end, from the first copy to the record's removal,
// then its record left as it is or damaged in one of its parts, a byte changed or the file cut;
// at the next start every file is all new or all old, none missing and nothing left beside, the
// output says which, naming the job's folder, and a damaged part is named. Killed before its
// end (while writing), only what it left waiting goes: a file of the same pattern it did not
// make stays. With the end unreadable in both the record and its copy, the start cannot tell
// whether the older files had begun to go: it touches nothing, says so, and keeps the record.
TEST_F(JobEndTest, AKillAtAnyStepOfTheEndIsFinishedOrUndoneAtTheNextStart)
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
TEST_F(JobEndTest, AKillDuringTheStartIsFinishedOrUndoneByTheStartAfterIt)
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

// A start that undoes by its names a job whose record was emptied, killed at each of its steps, then
// a save into the target the job writes into in place, whose waiting file then tells nothing: the
// start after them leaves the job's files all older or all new, the save kept. (An older file put
// back over a new one by a replacing rename, or a removed file put back before the new files went
// out, left nothing to tell the undo by, and the job was finished over the files already back.)
TEST_F(JobEndTest, AStartKilledAsItUndoesByNamesLeavesNoMixtureAfterASave)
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

// Wherever the end meets a second failure, the next start leaves every file old or new, takes
// out no file that is the only copy, and says what waits where:
// - the end refused for one file (held by another program) and its undo refused for another
//   (held as soon as it was replaced): the closing line names the file that holds the new bytes
//   and where its older file waits, and says "unchanged" only of the others; a later job first
//   finishes that undo (the hold let go) and removes the second name the hold kept, then writes;
//   the starts after it find nothing to say;
// - a kill as a scratch file is made: nothing is left that the record does not name.
TEST_F(JobEndTest, TheNextStartNeverTakesOutTheOnlyCopyOfAFile)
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
TEST_F(JobEndTest, ALinkedTargetIsPutBackOnlyWhileItHoldsTheJobsBytes)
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
TEST_F(JobEndTest, TheStartNamesEachPlaceTheEndTouched)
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

// A record cut anywhere, without the copy its end makes: the renames had not begun, so only the
// files it lists as made go, and an older file that its cut end names as set aside stays where
// it is. A cut is named as damage unless it falls where the record could have ended (nothing
// made, or just after a whole item).
TEST_F(JobEndTest, ACutRecordRemovesOnlyTheFilesItListsAsMade)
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
TEST_F(JobEndTest, WhatALostNoteNamedIsFoundByItsName)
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
TEST_F(JobEndTest, AFolderIsNotedBeforeItIsMade)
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
TEST_F(JobEndTest, WhereNeitherRecordFileCanBeReadTheEndIsSettledByWhatIsThere)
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

#ifdef __linux__
// The older bytes of a file with another name are copied aside before the end is recorded, and a
// kill inside that copy leaves it cut short. Nothing was written into the file then: the next start
// says its older files are unchanged and leaves nothing beside, unless the user saved the file after
// the kill (the save stays, and the copy of what it held before waits, said once).
TEST_F(JobEndTest, ACopyAsideAKillCutBeforeTheEndWasRecordedWaitsOnlyBesideASave)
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

#ifdef __linux__
// A job writes into a file of several names the bytes it held already, and the file is held before
// the end's mark is refused: the undo cannot write into it, but it holds its older bytes, so it is
// not said to hold the job's new bytes, nothing of it waits and no record is kept for another try.
TEST_F(JobEndTest, AnUndoLeavesAHeldFileThatHoldsItsOlderBytesAlone)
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

// An undo that was not whole (one target held when the end was refused, the other held as soon as
// its new file came), then what comes before the next start: its advice names only what is true
// then, is said once, and the record does not grow or stay to say it again.
TEST_F(JobEndTest, AnUndoNotWholeSaysOnlyWhatIsTrueAndSaysItOnce)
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
TEST_F(JobEndTest, ANewFileTheUndoCouldNotTakeAwayGoesAtTheNextStart)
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
TEST_F(JobEndTest, TheUndoAfterAKillLeavesAFileChangedSinceTheEnd)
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
TEST_F(JobEndTest, AnOlderFileThatCannotBeRemovedAfterTheMarkIsALeftover)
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
TEST_F(JobEndTest, OlderFilesThatCannotBeRemovedAfterTheMarkAreOneWarning)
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
TEST_F(JobEndTest, ASecondNameAnUndoCannotRemoveIsPromisedGoneOnlyWithARecord)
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
TEST_F(JobEndTest, LeftoversOfAnEarlierJobAreSaidInOneLineAndOneThatStaysOnce)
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
// new file of the job) stays held. While it is held, later jobs over other files end well and say
// nothing of it (the earlier job said it); one that writes the held file is refused on it, naming
// it; once it is let go, the next job settles the earlier end first and says so, once.
TEST_F(JobEndTest, AnEarlierEndThatWaitsOnAHeldFileNeverFailsALaterJob)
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

// An undo in part kept for another try (b.d, which holds the new bytes, held), then the user
// removes r.d, which the end had removed and the undo brought back, and the hold goes: an older
// file back, a new file gone, r.d gone again never pass for a made end at a later start, which
// would remove the only older file of b.d. So for an end refused whose record is written again
// (what it left over changed, or its copy damaged) and for an end a kill cut short, undone in part
// by a start.
TEST_F(JobEndTest, AnUndoKeptForAnotherTryIsNeverTakenForAMadeEnd)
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
TEST_F(JobEndTest, ALeftoverMetAgainIsNamedOnceInTheKeptRecord)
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
TEST_F(JobEndTest, AKeptRecordOfAnUndoInPartLostIsNeverTakenForAMadeEnd)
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

// A record held by a job that still runs, of this program or another, is not touched.
TEST_F(JobEndTest, ARecordOfARunningJobIsLeftAlone)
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

// Killed in its end, both record files emptied, then a target saved from outside (or left
// alone): the start puts an older file back only where the target holds nothing or the job's
// own bytes (a target written into in place, while its waiting new file is there to compare
// with; one renamed into, while it holds what the file of places notes the end left there).
// Anything else is the user's: it stays and is named, its older file waiting beside it.
// A second start says nothing.
TEST_F(JobEndTest, WithoutItsRecordAnOlderFileGoesBackOnlyOverTheJobsOwnBytes)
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
TEST_F(JobEndTest, TheLookByNamesTouchesOnlyTheJobsOwnNames)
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
TEST_F(JobEndTest, ATagDrawnAgainNeverMakesAnotherJobsNamesItsOwn)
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
TEST_F(JobEndTest, NamesOfALostRecordThatATagTiesAreSettledAsOneJob)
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
TEST_F(JobEndTest, UsersFilesNamedLikeAJobsWithNoEndFolderOfTheirTagAreKept)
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
TEST_F(JobEndTest, OlderBytesAreNeverRemovedWhileTheirTargetHoldsAnythingElse)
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
TEST_F(JobEndTest, TheStartSaysOnlyWhatItDidAndWhatIsThere)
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
#endif

#ifndef _WIN32
// A kill in an end, then the record and its copy emptied, with the file of places kept or lost too,
// or all three deleted (the program's list tells where to look). The start's line claims the job's new files only where
// it can tell them. A job that wrote the bytes already there (a compile that changed nothing) and
// removed a file: a waiting file holds what its target holds; while one renamed onto stands as before
// its rename, the end was not reached, and the job is undone, the removed file back; past its
// renames, which of the two stands in a target written into in place cannot be told, so neither is
// claimed, nor is that target changed. A target of several names, written into in
// place, saved by the user after a kill before the copy into it: the save is kept and named as
// such, and no line says all of the job's files are new or had taken their places.
TEST_F(JobEndTest, AStartClaimsTheNewFilesOnlyWhereItCanTellThem)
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
TEST_F(JobEndTest, ANewTagIsNeverOneWhoseNamesStandWhereTheJobWrites)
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


#ifndef _WIN32
// An end a kill cut short, its record then cut where its end begins (its copy alone tells the end),
// a target held through the start's undo: the record kept for another try holds only what the undo
// could not do, so the record files never grow at a start; where they have room for it, it keeps
// its copy, which still tells the end when the record is cut again.
TEST_F(JobEndTest, ARecordKeptForAnotherTryNeverGrows)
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

#ifndef _WIN32
// A job killed in its end over a folder then out of reach (a drive not mounted, or the folder moved
// or removed, which no start can tell apart): its record waits, untouched, for a start that reaches
// the folder. The program's start says so once, naming the folder; the starts of the program after
// it, finding it so still, say nothing. Once the folder is back, the start settles the record.
TEST_F(JobEndTest, ARecordWaitingForAFolderOutOfReachIsSaidOnceAndSettledOnceItIsBack)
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
#endif

#ifndef _WIN32
// An earlier job killed in its end over one folder, its record left (as another instance's killed
// job leaves it while this one runs): a later job over another folder ends well, says nothing of it
// and leaves it as it is; a later job that reaches its folder, by its name, through a link to it or
// through a link to a file in it, settles it before it lists or reads anything there (what it adds
// to a file is added to the older bytes), and says so once.
TEST_F(JobEndTest, AJobSettlesOnlyTheEarlierEndsOverTheFoldersItReaches)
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

#ifndef _WIN32
// Killed at each step of an end, its record and its copy emptied or lost, and its file of places
// lost too: the program's list of the places its jobs write in tells where the job's names are.
// With the record's name left, they are the job's own: the end is undone or finished by them, and
// what no name tells is said. With nothing left, they are said once and touched by nobody. No
// older file is lost, none is left unsaid, and the next start says and changes nothing.
TEST_F(JobEndTest, WhereTheRecordAndItsPlacesAreLostTheProgramsListTellsWhereToLook)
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
