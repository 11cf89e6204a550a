// Times storing and loading the output-unit library ("ou.bin", a BIN_SAFE archive)
// for two library sizes; the smaller is the yardstick of the larger. Both on the bench
// clock, alternated rounds after one untimed run each, medians compared; goal: the
// time per unit of the larger at most 1.2 times the smaller's, writing and reading.
//   OutputUnitBench --windows EXE [ROUNDS]   instead races this native build against
//       the Windows build EXE under Wine (BuildRace.h) on the larger library; goal:
//       the Windows build's time a unit at most twice the native one's, each way.
//   OutputUnitBench --one UNITS   one side of that race.
// Run by hand from a build without sanitizers: build/<folder>/bench/OutputUnitBench
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "BenchSandbox.h"
#include "BenchTiming.h"
#include "BuildRace.h"
#include "zCCSLib.h"
#include "zCCSManager.h"
#include "zERROR.h"
#include "zFileSystem.h"

namespace {

constexpr int kRounds = 3;
constexpr int kRaceUnits = 100000;
// The Windows build's time at most this many times the native build's.
constexpr double kRaceGoal = 2.0;

zCCSManager* NewManager()
{
    return static_cast<zCCSManager*>(zCCSManager::CreateClassInstance());
}

// Stores a library of count units and loads it back in a fresh manager; the write's
// milliseconds on the clock now, the read's in readMs. complete goes false when the
// loaded library is not the stored one.
double Measure(int count, double& readMs, bool& complete, double (*now)() = &BenchNow)
{
    zCCSManager* writer = NewManager();
    char name[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "DIA_BENCH_%06d", i);
        writer->AddOutputUnit(name, "A line of dialogue of ordinary length, said by someone.");
    }
    double start = now();
    writer->LibStore(zCCSManager::zLIB_BINARY);
    const double writeMs = now() - start;
    writer->Release();

    zCCSManager* reader = NewManager();
    start = now();
    reader->LibLoad(zCCSManager::zLIB_BINARY);
    readMs = now() - start;
    complete = complete && reader->GetLibrary()->GetNum() == count &&
               !reader->FindOutputUnit("DIA_BENCH_000000").empty();
    reader->Release();
    return writeMs;
}

// One side of the race: the figures of a timed run after an untimed one.
int RunOneSide(int count)
{
    const zCBenchSandbox sandbox("output-unit");
    return zRunJobGuarded([&] {
        bool complete = true;
        double readMs = 0;
        Measure(count, readMs, complete, &WallNow);
        const double writeMs = Measure(count, readMs, complete, &WallNow);
        PrintRaceFigures({writeMs, readMs});
        return complete ? 0 : 1;
    });
}

#ifndef _WIN32
int RaceWindowsBuild(const std::string& program, int rounds)
{
    const std::vector<std::vector<Samples>> sides =
        RaceBuilds(program, {"--one", std::to_string(kRaceUnits)}, rounds, 2);
    if (sides.empty())
        return 1;
    std::printf("%d units, the native build against the Windows build under Wine: wall clock, each side a process\n"
                "of its own with one untimed run, median of %d alternated rounds\n",
                kRaceUnits, rounds);
    const char* builds[] = {"native ", "Windows"};
    for (int side = 0; side < 2; ++side) {
        std::printf("%s: write %8.1f ms (%6.2f us/unit), read %8.1f ms (%6.2f us/unit)\n", builds[side],
                    sides[side][0].Median(), sides[side][0].Median() * 1e3 / kRaceUnits, sides[side][1].Median(),
                    sides[side][1].Median() * 1e3 / kRaceUnits);
    }
    const double step = ClockStepMilliseconds(&WallNow);
    const bool write = ReportRatio("write time a unit, Windows / native", sides[1][0].Median(), sides[0][0].Median(),
                                   kRaceGoal, sides[1][0].Median(), sides[0][0].Median(), step);
    const bool read = ReportRatio("read time a unit, Windows / native", sides[1][1].Median(), sides[0][1].Median(),
                                  kRaceGoal, sides[1][1].Median(), sides[0][1].Median(), step);
    return write && read ? 0 : 1;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--one") == 0)
        return RunOneSide(std::atoi(argv[2])) == 0 ? 0 : 1;
#ifndef _WIN32
    if (argc >= 3 && std::strcmp(argv[1], "--windows") == 0)
        return RaceWindowsBuild(argv[2], argc >= 4 ? std::atoi(argv[3]) : kRounds);
#endif
    const zCBenchSandbox sandbox("output-unit");
    const std::filesystem::path& folder = sandbox.Folder();

    const int sizes[] = {25000, 100000};
    const int result = zRunJobGuarded([&] {
        bool complete = true;
        Samples reads[2];
        std::vector<std::function<double()>> sides;
        for (int i = 0; i < 2; ++i) {
            sides.push_back([&, i] {
                double readMs = 0;
                const double writeMs = Measure(sizes[i], readMs, complete);
                reads[i].ms.push_back(readMs);
                return writeMs;
            });
        }
        for (auto& side : sides)
            side();
        for (Samples& read : reads)
            read.ms.clear();
        const std::vector<Samples> writes = Alternate(kRounds, sides);
        std::printf("%s, median of %d alternated rounds after one untimed run each\n", BenchClockName(), kRounds);
        for (int i = 0; i < 2; ++i) {
            std::printf("%7d units: write %8.1f ms (%6.2f us/unit), read %8.1f ms (%6.2f us/unit)\n", sizes[i],
                        writes[i].Median(), writes[i].Median() * 1e3 / sizes[i], reads[i].Median(),
                        reads[i].Median() * 1e3 / sizes[i]);
        }
        std::error_code ignored;
        std::printf("library file of the last run: %llu bytes%s\n",
                    static_cast<unsigned long long>(std::filesystem::file_size(folder / "ou.bin", ignored)),
                    complete ? "" : "  LOADED LIBRARY DIFFERS");
        ReportRatio("write time a unit, 100000 / 25000", writes[1].Median() / sizes[1], writes[0].Median() / sizes[0],
                    1.2, writes[1].Median(), writes[0].Median(), BenchClockStep());
        ReportRatio("read time a unit, 100000 / 25000", reads[1].Median() / sizes[1], reads[0].Median() / sizes[0],
                    1.2, reads[1].Median(), reads[0].Median(), BenchClockStep());
        return complete ? 0 : 1;
    });

    return result == 0 ? 0 : 1;
}
