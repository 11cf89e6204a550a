// The run marker a job's thread holds: its end and a fatal message on it clear the marker only
// while it still holds the value the job took.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "BuildStop.h"
#include "ReporterCapture.h"
#include "zCBuildMark.h"
#include "zERROR.h"

namespace {

using BuildMark = ReporterCapture;

void FatalInJob()
{
    zRunJobGuarded([] {
        g_errorReporter.Fatal("cannot go on");
        return 0;
    });
}

TEST_F(BuildMark, AThreadClearsOnlyTheMarkerItsJobTook)
{
    const std::uintptr_t kOwn = 11, kNext = 22;
    const struct {
        const char* what;
        bool restarted;  // stopped, and the next job set its marker, while the thread ran on
        bool fatal;
        std::uintptr_t after;
    } cases[] = {
        {"ends", false, false, 0},
        {"fatal message", false, true, 0},
        {"ends after the next job started", true, false, kNext},
        {"fatal message after the next job started", true, true, kNext},
    };
    std::atomic<std::uintptr_t>& marker = host.GetSettings().BuildJobThread;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        marker = kOwn;
        std::thread worker([&] {
            const zCBuildMark mark(marker);
            if (c.restarted) {
                marker = 0;
                marker = kNext;
            }
            if (c.fatal)
                FatalInJob();
        });
        worker.join();
        EXPECT_EQ(marker.load(), c.after);
    }
    marker = 0;
}

// The start-up reports on the window's thread while a job may run on its own.
TEST_F(BuildMark, AFatalMessageOnAThreadWithoutAJobLeavesTheMarker)
{
    std::atomic<std::uintptr_t>& marker = host.GetSettings().BuildJobThread;
    marker = 33;
    FatalInJob();
    EXPECT_EQ(marker.load(), 33u);
    marker = 0;
}

// The stop poll: silent while the marker is set; once the stop cleared it, the interrupted
// summary, then a return when asked for, else the end of the job.
TEST_F(BuildMark, TheStopPollReturnsOrEndsTheJobOnceTheMarkerIsCleared)
{
    std::atomic<std::uintptr_t>& marker = host.GetSettings().BuildJobThread;
    g_errorReporter.Report(zERR_WARNING, "w");
    marker = 44;
    EXPECT_EQ(CheckBuildStop(0), 0);
    EXPECT_EQ(CheckBuildStop(1), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Warning: w"});

    marker = 0;
    EXPECT_EQ(CheckBuildStop(1), 1);
    EXPECT_EQ(Texts().back(), "Break building: 0 error(s), 1 warning(s)");
    EXPECT_THROW(CheckBuildStop(0), zTBuildStopped);
    EXPECT_EQ(Texts().size(), 3u);
    EXPECT_EQ(marker.load(), 0u);
}

} // namespace
