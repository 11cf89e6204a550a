// Decompile benchmark: a generated script project compiled once, then its ".dat"
// decompiled into the project's folder again and again as a job does (the older scripts
// removed, the scripts and their list written), with the job change (the files taking
// their places together at the job's end, as a user's decompile does) and without it
// (each file in its place as it is closed): alternated rounds after one untimed decompile
// each, both medians printed; goal: with at most 1.1 times without (1.15 for the Windows build
// under Wine, whose end alone is at most a third of the job), the median of each round's own
// ratio. Beside them the end of the job alone (the call that puts its files in their places
// and makes its removals), on the same clock, with the number of files it placed.
//   DecompileBench [UNITS]   on the bench clock
//   DecompileBench --windows EXE [ROUNDS] [UNITS]   instead races this native build
//       against the Windows build EXE under Wine (BuildRace.h), on the wall clock; there the
//       ratios are of every process's rounds, the native build's in processor time.
//   DecompileBench --one UNITS   one side of that race.
// Run by hand from a build without sanitizers: tools/bench.sh DecompileBench [--windows]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BenchSandbox.h"
#include "BenchTiming.h"
#include "BuildRace.h"
#include "IdeServices.h"
#include "JobEndTiming.h"
#include "JobGlobals.h"
#include "ScriptProjectGenerator.h"
#include "zCJobChange.h"
#include "zCParser.h"
#include "zERROR.h"

#ifdef _WIN32
#include "EngineFileReplace.h"
#endif

namespace {

// Processes of the race, each a round there.
constexpr int kRounds = 7;
// Rounds of the bench run natively: a decompile takes a tenth of a second of processor time, which
// a shared machine's other work makes half as long again in one round as in the next; seven let
// two such rounds set the verdict (1.03 met, then 1.19 MISSED, of the same build). An even number,
// so that each side goes first as often.
constexpr int kNativeRounds = 30;
constexpr int kUnits = 5000;
// Rounds of each side within one process of the race: an even number, so that each side goes
// first as often (what one leaves to the disk, the next one meets).
constexpr int kSideRounds = 4;
// A side's figures (RunOneSide): five summary figures, then five a round.
constexpr std::size_t kSummaryFigures = 5;
constexpr std::size_t kRoundFigures = 5;

// The project compiled once in a sandbox, for as long as it lives.
class zCDecompileBench {
public:
    explicit zCDecompileBench(int units) : sandbox("decompile"), parser(1000), decompiler(1000)
    {
        zSetIdeServices(&host);
        host.GetSettings().BuildJobThread = 1;
        g_errorReporter.SetFilterLevel(0);
        project = bench::WriteProject(sandbox.Folder(), "Bench.src", units * bench::kLinesPerUnit);
        g_jobMode = zJOB_COMPILE_SCRIPTS;
        parser.Reset();
        parser.DefineExternalTable1();
        ok = parser.Compile("Bench.src") == 0;
        parser.Link();
        ok = ok && std::filesystem::exists(sandbox.Folder() / "Bench.dat") && host.GetErrorCount() == 0;
    }
    ~zCDecompileBench() { zSetIdeServices(nullptr); }
    zCDecompileBench(const zCDecompileBench&) = delete;
    zCDecompileBench& operator=(const zCDecompileBench&) = delete;

    // Milliseconds on the clock now for one decompile job; ok goes false when it fails. With
    // the job change, its end alone is added to ends; counting its files is no part of the job.
    // Its processor time, on the same terms, goes to processor[0] with the job change, else [1].
    double TimeDecompile(bool jobChange, double (*now)())
    {
        g_jobMode = zJOB_DECOMPILE_DAT;
        const double processorStart = ProcessorNow();
        const double start = now();
        std::optional<zCJobChange> change;
        if (jobChange)
            change.emplace();
        decompiler.Reset();
        decompiler.DefineExternalTable1();
        bool done = decompiler.LoadDat("Bench.dat") == 0 && decompiler.Decompile("Bench.src") == 0;
        zTTimedJobEnd end;
        if (change && done) {
            end = TimeJobEnd(*change, sandbox.Folder(), now);
            done = end.finished;
            ends.ms.push_back(end.ms);
            placed = end.placed;
        }
        ok = done && host.GetErrorCount() == 0 && ok;
        const double ms = now() - start - end.countMs;
        processor[jobChange ? 0 : 1].ms.push_back(ProcessorNow() - processorStart - end.countProcessorMs);
        return ms;
    }

    // The scripts the decompile wrote (its list not counted).
    int ScriptsWritten() const
    {
        int count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox.Folder()))
            count += entry.path().extension() == ".d" ? 1 : 0;
        return count;
    }

    // Both sides alternated after one untimed decompile each: with the job change, without.
    std::vector<Samples> Race(int rounds, double (*now)())
    {
        const std::vector<std::function<double()>> sides = {[&] { return TimeDecompile(true, now); },
                                                            [&] { return TimeDecompile(false, now); }};
        for (const auto& side : sides)
            side();
        ends.ms.clear();
        processor[0].ms.clear();
        processor[1].ms.clear();
        return Alternate(rounds, sides);
    }

    zCBenchSandbox sandbox;
    zCHeadlessIde host;
    zCParser parser;
    zCParser decompiler;
    bench::GeneratedProject project;
    bool ok = false;
    Samples ends;    // the end alone of the timed decompiles with the job change
    Samples processor[2];  // the timed decompiles in processor time, with the job change and without
    int placed = 0;  // the files the last of them placed
};

void PrintProject(int units, int scripts)
{
    std::printf("script project: %d units, %d lines in %d files; each decompile writes %d scripts and their list\n",
                units, units * bench::kLinesPerUnit, (units + bench::kUnitsPerFile - 1) / bench::kUnitsPerFile,
                scripts);
}

void PrintJobChangeFigures(const char* what, double withMs, double withoutMs)
{
    std::printf("%s: with the job change %8.1f ms, without %8.1f ms: with / without %.3f\n", what, withMs,
                withoutMs, withMs / std::max(withoutMs, 1e-9));
}

// One side of the race: the decompile's figure with the job change and without, the scripts
// written, the end alone and the files it placed; then each round's decompile with the job change,
// without it, the end alone, and the two decompiles in processor time.
int RunOneSide(int units)
{
    zCDecompileBench bench(units);
    const std::vector<Samples> times = bench.Race(kSideRounds, &WallNow);
    std::vector<double> figures = {times[0].Median(), times[1].Median(), static_cast<double>(bench.ScriptsWritten()),
                                   bench.ends.Median(), static_cast<double>(bench.placed)};
    for (int i = 0; i < kSideRounds; ++i)
        figures.insert(figures.end(), {times[0].ms[i], times[1].ms[i], bench.ends.ms[i], bench.processor[0].ms[i],
                                       bench.processor[1].ms[i]});
    PrintRaceFigures(figures);
    return bench.ok ? 0 : 1;
}

#ifndef _WIN32
int RaceWindowsBuild(const std::string& program, int rounds, int units)
{
    const std::vector<std::vector<Samples>> sides = RaceBuilds(program, {"--one", std::to_string(units)}, rounds,
                                                               kSummaryFigures + kRoundFigures * kSideRounds);
    if (sides.empty())
        return 1;
    PrintProject(units, static_cast<int>(sides[1][2].Median()));
    std::printf("the native build against the Windows build under Wine: wall clock, each side a process of its own\n"
                "with one untimed decompile each way, then %d of each alternated; median of %d alternated rounds,\n"
                "the goals' ratios the median of every round's own, of all processes, the native build's in\n"
                "processor time as its own bench compares it (its wall clock waits on a disk other programs\n"
                "write to as it flushes)\n",
                kSideRounds, rounds);
    const char* builds[] = {"native  decompile", "Windows decompile"};
    for (int side = 0; side < 2; ++side) {
        PrintJobChangeFigures(builds[side], sides[side][0].Median(), sides[side][1].Median());
        PrintJobEndFigures(builds[side], sides[side][3].Median(), sides[side][0].Median(), "job",
                           static_cast<int>(sides[side][4].Median()));
        ReportRaceJobChange(builds[side], "native  decompile in processor time", sides[side], side == 1, kSummaryFigures,
                            kRoundFigures, kSideRounds, &PrintJobChangeFigures);
    }
    return 0;
}
#endif

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    InstallEngineFileReplace();
#endif
    if (argc >= 3 && std::strcmp(argv[1], "--one") == 0)
        return RunOneSide(std::atoi(argv[2]));
#ifndef _WIN32
    if (argc >= 3 && std::strcmp(argv[1], "--windows") == 0)
        return RaceWindowsBuild(argv[2], argc >= 4 ? std::atoi(argv[3]) : kRounds,
                                argc >= 5 ? std::max(1, std::atoi(argv[4])) : kUnits);
#endif
    zCDecompileBench bench(argc > 1 ? std::max(1, std::atoi(argv[1])) : kUnits);
    const std::vector<Samples> times = bench.Race(kNativeRounds, &BenchNow);
    PrintProject(bench.project.units, bench.ScriptsWritten());
    std::printf("%s, median of %d alternated rounds after one untimed decompile each\n", BenchClockName(), kNativeRounds);
    PrintJobChangeFigures("decompile", times[0].Median(), times[1].Median());
    PrintJobEndFigures("decompile", bench.ends.Median(), times[0].Median(), "job", bench.placed);
    ReportJobChangeGoals("decompile", times[0], times[1], bench.ends, false, "round");
    if (!bench.ok)
        std::printf("THE COMPILE OR A DECOMPILE FAILED\n");
    return bench.ok ? 0 : 1;
}
