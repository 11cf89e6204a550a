// The end of a job alone: the call that puts the job's files in their places, timed on
// the clock the bench times the whole job with, and the number of files it placed.
// The files are counted by a look through the job's folder just before the end and one
// after it; the caller takes their time off the whole job's figure, so that figure stays
// comparable with runs that did not count.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "BenchTiming.h"
#include "HostFileSystem.h"
#include "zCJobChange.h"

struct zTTimedJobEnd {
    double ms = 0;          // the end alone
    int placed = 0;         // files waiting beside their targets before it that took their places
    double countMs = 0;     // the looks for them, not part of the job
    double countProcessorMs = 0;  // the same in processor time (natively; see TimeJobEnd)
    bool finished = false;  // what FinishBeforeTidy returned
};

// Whether the name is that of a file waiting beside its target, "<name>.~<digits>.tmp" (a job's
// names carry its tag: nineteen digits), and the target's path then.
inline bool IsWaitingFile(const std::filesystem::path& file, std::filesystem::path& target)
{
    std::string stem;
    if (!HostNameBesideOf(file.filename().string(), ".tmp", stem))
        return false;
    target = file.parent_path() / stem;
    return true;
}

inline std::vector<std::filesystem::path> WaitingFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::filesystem::path target;
        if (IsWaitingFile(it->path(), target))
            found.push_back(it->path());
    }
    return found;
}

// Makes the end as the job would, timed alone on the clock now: up to the job's summary, not
// the older files' removal after it. The looks that count its files are taken in processor time
// too, for a caller that times the job on both clocks (the native side of a race).
inline zTTimedJobEnd TimeJobEnd(zCJobChange& change, const std::filesystem::path& folder, double (*now)())
{
    zTTimedJobEnd end;
    const double lookStart = now();
    const double lookProcessorStart = ProcessorNow();
    const std::vector<std::filesystem::path> waiting = WaitingFiles(folder);
    const double lookProcessor = ProcessorNow() - lookProcessorStart;
    const double start = now();
    end.finished = change.FinishBeforeTidy();
    const double finished = now();
    end.ms = finished - start;
    const double countProcessorStart = ProcessorNow();
    std::error_code error;
    for (const std::filesystem::path& file : waiting) {
        std::filesystem::path target;
        IsWaitingFile(file, target);
        end.placed += !std::filesystem::exists(file, error) && std::filesystem::exists(target, error) ? 1 : 0;
    }
    end.countProcessorMs = lookProcessor + (ProcessorNow() - countProcessorStart);
    end.countMs = (start - lookStart) + (now() - finished);
    return end;
}

// One side's figures over the processes of a race, a round's at a time: figure first + stride * i
// of round i of each process, in the order the processes ran. The rounds of all processes then pair
// up by their place, as the two sides of one round ran within a second or two of each other.
inline Samples RoundsOfRace(const std::vector<Samples>& figures, std::size_t first, std::size_t stride, int rounds)
{
    Samples all;
    for (std::size_t process = 0; process < figures[first].ms.size(); ++process) {
        for (int i = 0; i < rounds; ++i)
            all.ms.push_back(figures[first + stride * static_cast<std::size_t>(i)].ms[process]);
    }
    return all;
}

// "what: the job's end alone ... ms, its share of the whole (named so), N files placed".
inline void PrintJobEndFigures(const char* what, double endMs, double wholeMs, const char* whole, int placed)
{
    std::printf("%s: the job's end alone (its files put in their places) %8.1f ms, %.1f%% of the %s; "
                "%d files placed\n",
                what, endMs, 100.0 * endMs / std::max(wholeMs, 1e-9), whole, placed);
}

// The median of the ratios of ours to the yardstick, pair by pair: the two sides of one round,
// or of one race process (BuildRace.h), timed alternated within a second or two. The disk and
// processors of a shared machine can be half as fast for one round or process as for the next:
// a pair sees both sides alike, where a ratio of medians can set one's slow side against
// another's quick one.
inline double MedianOfPairedRatios(const Samples& ours, const Samples& yardstick)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.ms.size() && i < yardstick.ms.size(); ++i)
        ratios.push_back(ours.ms[i] / std::max(yardstick.ms[i], 1e-9));
    return Median(ratios);
}

// The goals of a job's change, against the same job without it in the same run: at most 1.1
// times natively and 1.15 times in the Windows build under Wine, where the end alone is also at
// most a third of the job. with, without and ends are paired by round or process (pairs names
// them); each ratio is the median of the pairs' own, printed pair by pair, then with "met" or
// "MISSED".
inline bool ReportJobChangeGoals(const char* what, const Samples& with, const Samples& without, const Samples& ends,
                                 bool underWine, const char* pairs)
{
    std::printf("%s: with / without in each %s:", what, pairs);
    for (std::size_t i = 0; i < with.ms.size() && i < without.ms.size(); ++i)
        std::printf(" %.2f", with.ms[i] / std::max(without.ms[i], 1e-9));
    std::printf("\n");
    const double step = BenchClockStep();
    const std::string whole = std::string(what) + ": the job with the change / without";
    bool met = ReportRatio(whole.c_str(), MedianOfPairedRatios(with, without), 1.0, underWine ? 1.15 : 1.1,
                           with.Median(), without.Median(), step);
    if (underWine) {
        const std::string end = std::string(what) + ": the end alone / the job";
        met = ReportRatio(end.c_str(), MedianOfPairedRatios(ends, with), 1.0, 1.0 / 3, ends.Median(), with.Median(),
                          step) &&
              met;
    }
    return met;
}

// One side of a race, its job change's goals by round: each round's figures hold the time with the
// change and without it on the wall clock (figures 0 and 1 of the round) and in processor time (3
// and 4), and the end alone (2). The native side goes by processor time, as its own bench does, and
// prints it with the bench's own words (print).
inline void ReportRaceJobChange(const char* build, const char* inProcessorTime, const std::vector<Samples>& side,
                                bool underWine, std::size_t summaryFigures, std::size_t roundFigures, int rounds,
                                void (*print)(const char* what, double withMs, double withoutMs))
{
    const std::size_t with = summaryFigures + (underWine ? 0 : 3);
    const std::size_t without = summaryFigures + (underWine ? 1 : 4);
    const Samples withRounds = RoundsOfRace(side, with, roundFigures, rounds);
    const Samples withoutRounds = RoundsOfRace(side, without, roundFigures, rounds);
    if (!underWine)
        print(inProcessorTime, withRounds.Median(), withoutRounds.Median());
    ReportJobChangeGoals(build, withRounds, withoutRounds, RoundsOfRace(side, summaryFigures + 2, roundFigures, rounds),
                         underWine, "round");
}
