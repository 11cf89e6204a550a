// What the tests of a job's end share: a project, a record folder, jobs killed at a step of their
// end in a child process, and what the record and the disk hold after.
#pragma once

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
#include "ImmutableFlag.h"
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
#include <sys/stat.h>
#endif


using Tree = std::map<std::string, std::string>;
using Names = std::set<std::string>;

class JobEndFixture : public JobChangeTest {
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

inline bool Refuse()
{
    errno = EACCES;
    return false;
}

// Empties the record and its copy of every job there, as a power cut or a hand may leave them;
// the file of places stays.
inline void EmptyRecords(const FileSandbox& records)
{
    for (const std::string& name : records.Names("")) {
        std::string recordName;
        if (zCJobRecord::IsRecordName(name) || zCJobRecord::IsCopyName(name, recordName))
            records.Write(name, std::string());
    }
}

#ifdef __linux__
// What the one record there and its copy hold.
inline zTJobRecordContents KeptRecord(const FileSandbox& records)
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
        return SetImmutableFlag(path, on);
    }

    std::string path;
    bool held = false;
};
#endif

// The older file an end left waiting for a target, "end.~X.job/<name>" beside it; empty: none.
inline std::string WaitingOlder(const FileSandbox& box, const std::string& folder, const std::string& name)
{
    for (const std::string& entry : box.Names(folder)) {
        const std::string path = folder.empty() ? entry : folder + "/" + entry;
        if (entry.rfind("end.~", 0) == 0 && box.Exists(path + "/" + name))
            return path + "/" + name;
    }
    return std::string();
}

// The tags a test makes the next draws give, in order; none left: the system's draw.
inline std::vector<std::string> g_drawsToCome;
inline std::string DrawToCome()
{
    if (g_drawsToCome.empty())
        return std::string();
    const std::string tag = g_drawsToCome.front();
    g_drawsToCome.erase(g_drawsToCome.begin());
    return tag;
}
