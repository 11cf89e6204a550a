// How far the start has come through a large end it settles, as the host's progress bar is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FileLayerRoot.h"
#include "FileSandbox.h"
#include "JobChangeFixture.h"
#include "zCJobChange.h"
#include "zCJobRecord.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

namespace {

class JobRecoveryProgressTest : public JobChangeTest {
protected:
    void SetUp() override
    {
        JobChangeTest::SetUp();
        zCJobChange::SetRecordFolder(records.Root());
    }
    void TearDown() override
    {
        zCJobChange::SetRecoveryProgressHook(nullptr);
        zCJobChange::SetRecordFolder(std::string());
        JobChangeTest::TearDown();
    }

    // A job over every file, in a child process killed at the first step of its end for which
    // `killAt` holds; whether it was killed.
    bool KilledJob(const std::function<bool(const std::string& hostPath)>& killAt)
    {
        const pid_t child = fork();
        if (child == 0) {
            std::mutex lock;
            zCJobChange::SetEndStepPathHook([&](const std::string& path) {
                const std::lock_guard<std::mutex> guard(lock);
                if (killAt(path))
                    _exit(3);
                return true;
            });
            zCJobChange change;
            for (int i = 0; i < kFiles; ++i)
                WriteFile("\\f" + std::to_string(i) + ".d", "new " + std::to_string(i));
            _exit(change.Finish() ? 0 : 1);
        }
        int status = 0;
        return child != -1 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 3;
    }

    static constexpr int kFiles = 300;
    FileSandbox box;
    FileSandbox records;
    FileLayerRoot root{box.Root()};
};

}  // namespace

// Killed amid the renames (the record then read whole or emptied) or after the mark: the start
// tells the progress of the end it settles file by file, from none to all of its files.
TEST_F(JobRecoveryProgressTest, TheStartTellsItsProgressThroughALargeEndFileByFile)
{
    struct Row {
        const char* what;
        bool afterTheMark;
        bool recordEmptied;
    };
    const Row rows[] = {
        {"undone by its record", false, false},
        {"undone by its names, its record emptied", false, true},
        {"finished by its record", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (int i = 0; i < kFiles; ++i)
            box.Write("f" + std::to_string(i) + ".d", "older " + std::to_string(i));
        const std::string middle = box.Native("f" + std::to_string(kFiles / 2) + ".d");
        std::set<std::string> seen;
        // After the mark, the first file met again is the first older file the end removes.
        ASSERT_TRUE(KilledJob([&](const std::string& path) {
            return row.afterTheMark ? !path.empty() && !seen.insert(path).second : path == middle;
        }));
        if (row.recordEmptied) {
            for (const std::string& name : records.Names("")) {
                std::string recordName;
                if (zCJobRecord::IsRecordName(name) || zCJobRecord::IsCopyName(name, recordName))
                    records.Write(name, std::string());
            }
        }
        std::vector<std::pair<std::size_t, std::size_t>> told;
        zCJobChange::SetRecoveryProgressHook(
            [&told](std::size_t settled, std::size_t files) { told.emplace_back(settled, files); });
        zCJobChange::RecoverInterrupted();
        zCJobChange::SetRecoveryProgressHook(nullptr);

        // The large end's reports: each file in turn, never back, up to all of them.
        std::vector<std::size_t> settled;
        for (const auto& report : told) {
            if (report.second >= static_cast<std::size_t>(kFiles))
                settled.push_back(report.first);
        }
        ASSERT_FALSE(settled.empty());
        EXPECT_TRUE(std::is_sorted(settled.begin(), settled.end()));
        settled.erase(std::unique(settled.begin(), settled.end()), settled.end());
        EXPECT_EQ(settled.front(), 0u);
        EXPECT_EQ(settled.size() - 1, settled.back()) << "a file's step was not told";
        EXPECT_EQ(told.back().first, told.back().second);
        for (const auto& entry : std::filesystem::directory_iterator(box.Root()))
            std::filesystem::remove_all(entry.path());
        for (const std::string& name : records.Names(""))
            std::filesystem::remove(records.Path(name));
    }
}
#endif
