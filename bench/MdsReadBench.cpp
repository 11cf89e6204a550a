// Model-script benchmark: generated scripts of 1,000 and 2,000 animations, each
// compiled from a small ASC export with its events, read in a compile job of the
// second game (which writes the binary script too). The smaller script is the
// yardstick of the larger: both read on the bench clock, alternated rounds after one
// untimed read each, medians compared; goal: the time per animation of the larger at
// most 1.2 times the smaller's. Beside them the larger is read without the job change
// (each file in its place as it is closed): goal: with at most 1.1 times without (1.15 for the
// Windows build under Wine, whose end alone is at most a third of the read), the median of
// each round's own ratio (in the race below, of every process's rounds, the native build's in
// processor time). The end of the larger read's
// job alone (the call that puts its files in their places) is printed beside, on the same
// clock, with the number of files it placed.
//   MdsReadBench --windows EXE [ROUNDS]   instead races this native build against the
//       Windows build EXE under Wine (BuildRace.h) on the larger script; goal: the
//       Windows build's time an animation at most twice the native one's. Each build's
//       read with and without the job change, and the end of its job alone, is printed too.
//   MdsReadBench --one ANIS   one side of that race.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BenchSandbox.h"
#include "BenchTiming.h"
#include "BuildRace.h"
#include "IdeServices.h"
#include "JobEndTiming.h"
#include "JobGlobals.h"
#include "MdsText.h"
#include "ModelTools.h"
#include "zCBinChunkFile.h"
#include "zCJobChange.h"
#include "zCModelPrototype.h"
#include "zCOption.h"
#include "zERROR.h"
#include "zFileSystem.h"

#ifdef _WIN32
#include "EngineFileReplace.h"
#endif

namespace {

// Rounds of a run on the bench clock: a shared machine's processors make one round of a
// 2,000-ani read take up to a third longer than the next, and three let one such round set the
// verdict. The race's processes take long enough under Wine that three of them do, each timing
// both sides in four alternated rounds: the job change's goals go by the median of all twelve
// rounds' own ratios, where two rounds a process let one slow read set that process's ratio. An
// even number, so that each side goes first as often: the end of a read with the job change
// removes its older files after it, untimed, and the disk still settles that as the next read runs.
constexpr int kRounds = 9;
constexpr int kRaceRounds = 3;
constexpr int kSideRounds = 4;
// A side's figures (RunOneSide): five summary figures, then five a round.
constexpr std::size_t kSummaryFigures = 5;
constexpr std::size_t kRoundFigures = 5;
constexpr int kRaceAnis = 2000;
// The Windows build's time at most this many times the native build's.
constexpr double kRaceGoal = 2.0;

std::string Object(const std::string& name, const std::string& parent, const std::string& body,
                   const std::string& kind = "*HELPEROBJECT")
{
    std::string s = kind + " {\r\n\t*NODE_NAME \"" + name + "\"\r\n";
    if (!parent.empty())
        s += "\t*NODE_PARENT \"" + parent + "\"\r\n";
    s += "\t*NODE_TM {\r\n\t\t*NODE_NAME \"" + name +
         "\"\r\n\t\t*TM_ROW0 1.0000\t0.0000\t0.0000\r\n\t\t*TM_ROW1 0.0000\t1.0000\t0.0000\r\n"
         "\t\t*TM_ROW2 0.0000\t0.0000\t1.0000\r\n\t\t*TM_ROW3 0.0000\t0.0000\t50.0000\r\n"
         "\t\t*TM_POS 0.0000\t0.0000\t50.0000\r\n\t\t*TM_ROTAXIS 0.0000\t0.0000\t0.0000\r\n"
         "\t\t*TM_ROTANGLE 0.0000\r\n\t\t*TM_SCALE 1.0000\t1.0000\t1.0000\r\n"
         "\t\t*TM_SCALEAXIS 0.0000\t0.0000\t0.0000\r\n\t\t*TM_SCALEAXISANG 0.0000\r\n\t}\r\n";
    return s + body + "}\r\n";
}

// A box of 8 vertices and 12 faces around the spine, of one untextured material.
std::string BoxMesh()
{
    std::string s = "\t*MATERIAL_REF 0\r\n\t*MESH {\r\n\t\t*TIMEVALUE 0\r\n\t\t*MESH_NUMVERTEX 8\r\n"
                    "\t\t*MESH_NUMFACES 12\r\n\t\t*MESH_VERTEX_LIST {\r\n";
    for (int i = 0; i < 8; ++i)
        s += "\t\t\t*MESH_VERTEX " + std::to_string(i) + "\t" + ((i & 1) ? "5.0000" : "-5.0000") + "\t" +
             ((i & 2) ? "5.0000" : "-5.0000") + "\t" + ((i & 4) ? "55.0000" : "45.0000") + "\r\n";
    s += "\t\t}\r\n\t\t*MESH_FACE_LIST {\r\n";
    static const int faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                     {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (int f = 0; f < 12; ++f)
        s += "\t\t\t*MESH_FACE " + std::to_string(f) + ": A: " + std::to_string(faces[f][0]) +
             " B: " + std::to_string(faces[f][1]) + " C: " + std::to_string(faces[f][2]) +
             " AB: 1 BC: 1 CA: 0\t*MESH_SMOOTHING 1\t*MESH_MTLID 0\r\n";
    return s + "\t\t}\r\n\t}\r\n";
}

// The hierarchy and its mesh (frames and tracks 0), or an animation of its two bones.
std::string Export(int frames, bool tracks)
{
    std::string body;
    if (tracks) {
        body = "\t*TM_ANIMATION {\r\n\t\t*NODE_NAME \"x\"\r\n\t\t*CONTROL_POS_TRACK {\r\n";
        for (int k = 0; k < frames; ++k)
            body += "\t\t\t*CONTROL_POS_SAMPLE " + std::to_string(k * 160) + "\t" + std::to_string(k) +
                    ".0000\t0.0000\t50.0000\r\n";
        body += "\t\t}\r\n\t}\r\n";
    }
    return "*3DSMAX_ASCIIEXPORT\t110\r\n*SCENE {\r\n\t*SCENE_FILENAME \"bench.max\"\r\n\t*SCENE_FIRSTFRAME 0\r\n"
           "\t*SCENE_LASTFRAME " +
           std::to_string(frames - 1) + "\r\n\t*SCENE_FRAMESPEED 25\r\n\t*SCENE_TICKSPERFRAME 160\r\n}\r\n" +
           (tracks ? "" : "*MATERIAL_LIST {\r\n\t*MATERIAL_COUNT 1\r\n\t*MATERIAL 0 {\r\n\t\t*MATERIAL_NAME "
                          "\"Plain\"\r\n\t\t*MATERIAL_DIFFUSE 0.1000\t0.2000\t0.3000\r\n\t}\r\n}\r\n") +
           Object("Bip01", "", body) + Object("Bip01 Spine", "Bip01", "") +
           (tracks ? "" : Object("ZM_Body", "Bip01 Spine", BoxMesh(), "*GEOMOBJECT"));
}

std::string Script(int anis)
{
    std::string s = "Model (\"Bench\")\r\n{\r\n\tmeshAndTree (\"BENCH.ASC\")\r\n\taniEnum\r\n\t{\r\n";
    for (int i = 0; i < anis; ++i) {
        const std::string name = "T_ANI" + std::to_string(i);
        s += "\t\tani (\"" + name + "\" 1 \"" + name + "\" 0.1 0.1 M. \"WALK.ASC\" F 0 9)\r\n\t\t{\r\n"
             "\t\t\t*eventSFX (3 \"STEP\" R:1200)\r\n\t\t\t*eventTag (5 \"DEF_HIT\" \"ARG\")\r\n\t\t}\r\n";
        s += "\t\taniAlias (\"S_ALIAS" + std::to_string(i) + "\" 1 \"\" 0.0 0.0 M. \"" + name + "\" R)\r\n";
    }
    return s + "\t}\r\n}\r\n";
}

// Milliseconds on the clock now for reading the script once into a new prototype; errors
// counts the errors reported. As in a job (the default), the files wait beside their places
// until its end; without the job change each takes its place as it is closed. With it, end
// (when given) gets the end alone; counting its files is no part of the read's time.
// processorMs (when given) gets the same read's processor time, on the same terms.
double TimeRead(const std::filesystem::path& folder, int anis, int& errors, zCHeadlessIde& host,
                double (*now)() = &BenchNow, bool jobChange = true, zTTimedJobEnd* end = nullptr,
                double* processorMs = nullptr)
{
    std::ofstream(folder / "ANIMS" / "BENCH.MDS", std::ios::binary) << Script(anis);
    host.Clear();
    auto* proto = new zCModelPrototype();
    proto->SetModelProtoName("BENCH");
    const double processorStart = ProcessorNow();
    const double start = now();
    zTTimedJobEnd ending;
    std::optional<zCJobChange> change;
    if (jobChange)
        change.emplace();
    zRunJobGuarded([&] {
        std::unique_ptr<zFILE> script = zMakeFile("\\ANIMS\\BENCH.MDS");
        if (script->Open(false) != 0)
            return 0;
        g_mdsFile = script.get();
        g_mdsLineNumber = 0;
        zCBinChunkFile binary;
        binary.Create("\\ANIMS\\_compiled\\BENCH.MSB");
        while (ReadMdsLine(g_mdsLine)) {
            if (g_mdsLine.find("//") == std::string::npos && g_mdsLine.find("MODEL") != std::string::npos)
                proto->ReadModelBlock(binary);
        }
        proto->ResolveAnis();
        g_mdsFile = nullptr;
        binary.Close();
        if (change)
            ending = TimeJobEnd(*change, folder, now);
        return 0;
    });
    if (change)
        change->Drop();
    const double stop = now();
    if (processorMs)
        *processorMs = ProcessorNow() - processorStart - ending.countProcessorMs;
    errors = host.GetErrorCount();
    proto->Release();
    if (end)
        *end = ending;
    return stop - start - ending.countMs;
}

// The work on files each ani asks of the platform, alone, through the C library: its
// ASC opened and read whole, its .MAN (of the size the read wrote) written beside its
// name and put in its place, as the file layer keeps an older file whole until the new
// one is. Under Wine a name not yet in a folder costs a look through the whole folder
// (a name in any letter case would be the same file), twice an ani here.
// Milliseconds on the clock now for the anis of the last read.
double TimeFileFloor(const std::filesystem::path& folder, int anis, double (*now)())
{
    const std::filesystem::path compiled = folder / "ANIMS" / "_compiled";
    std::error_code ignored;
    const auto manSize = std::filesystem::file_size(compiled / "BENCH-T_ANI0.MAN", ignored);
    const std::vector<char> man(manSize == static_cast<std::uintmax_t>(-1) ? 0 : manSize, 'm');
    const std::string asc = (folder / "ANIMS" / "WALK.ASC").string();
    std::vector<char> read(1 << 16);
    const double start = now();
    for (int i = 0; i < anis; ++i) {
        if (std::FILE* in = std::fopen(asc.c_str(), "rb")) {
            while (std::fread(read.data(), 1, read.size(), in) == read.size()) {
            }
            std::fclose(in);
        }
        const std::string name = (compiled / ("BENCH-T_ANI" + std::to_string(i) + ".MAN")).string();
        const std::string beside = name + ".new";
        if (std::FILE* out = std::fopen(beside.c_str(), "w+b")) {
            std::fwrite(man.data(), 1, man.size(), out);
            std::fclose(out);
            std::remove(name.c_str());
            std::rename(beside.c_str(), name.c_str());
        }
    }
    return now() - start;
}

// A compile job of the second game in a fresh sandbox, for as long as it lives.
class zCMdsBenchJob {
public:
    zCMdsBenchJob() : sandbox("mds")
    {
        std::filesystem::create_directories(Folder() / "ANIMS" / "_compiled");
        zSetIdeServices(&host);
        host.GetSettings().BuildJobThread = 1;
        g_errorReporter.SetFilterLevel(8);
        zCOption::SetStartDirectory("\\");
        options.Init("", 0);
        g_options = &options;
        g_jobMode = zJOB_COMPILE_MODELS;
        g_platform = zPLATFORM_SECOND_GAME;
        g_jobSourceDir = "\\ANIMS\\";
        g_jobDestDir = "\\ANIMS\\";
        std::ofstream(Folder() / "ANIMS" / "BENCH.ASC", std::ios::binary) << Export(10, false);
        std::ofstream(Folder() / "ANIMS" / "WALK.ASC", std::ios::binary) << Export(10, true);
    }
    ~zCMdsBenchJob()
    {
        g_options = nullptr;
        zSetIdeServices(nullptr);
    }
    zCMdsBenchJob(const zCMdsBenchJob&) = delete;
    zCMdsBenchJob& operator=(const zCMdsBenchJob&) = delete;

    const std::filesystem::path& Folder() const { return sandbox.Folder(); }

    zCBenchSandbox sandbox;
    zCHeadlessIde host;
    zCOption options;
};

// One side of the race: the read's figure with the job change, the floor's, the read's
// without the job change, and the end alone of the reads with it with the files it placed;
// then each round's read with the job change, without it, the end alone, and the two reads in
// processor time. The reads after an untimed one each, alternated.
int RunOneSide(int anis)
{
    zCMdsBenchJob job;
    int errors[2] = {};
    Samples ends;
    Samples processor[2];
    int placed = 0;
    std::vector<std::function<double()>> reads;
    for (int i = 0; i < 2; ++i) {
        reads.push_back([&, i] {
            zTTimedJobEnd end;
            double processorMs = 0;
            const double ms =
                TimeRead(job.Folder(), anis, errors[i], job.host, &WallNow, i == 0, &end, &processorMs);
            processor[i].ms.push_back(processorMs);
            if (i == 0) {
                ends.ms.push_back(end.ms);
                placed = end.placed;
            }
            return ms;
        });
    }
    for (auto& read : reads)
        read();
    ends.ms.clear();
    processor[0].ms.clear();
    processor[1].ms.clear();
    const std::vector<Samples> times = Alternate(kSideRounds, reads);
    TimeFileFloor(job.Folder(), anis, &WallNow);
    const double floorMs = TimeFileFloor(job.Folder(), anis, &WallNow);
    std::vector<double> figures = {times[0].Median(), floorMs, times[1].Median(), ends.Median(),
                                   static_cast<double>(placed)};
    for (int i = 0; i < kSideRounds; ++i)
        figures.insert(figures.end(), {times[0].ms[i], times[1].ms[i], ends.ms[i], processor[0].ms[i], processor[1].ms[i]});
    PrintRaceFigures(figures);
    return errors[0] == 0 && errors[1] == 0 ? 0 : 1;
}

// With the job change (a user's compile) against without it (each file in place as closed).
void PrintJobChangeFigures(const char* what, double withMs, double withoutMs)
{
    std::printf("%s: read with the job change %8.1f ms, without %8.1f ms: with / without %.3f\n", what, withMs,
                withoutMs, withMs / std::max(withoutMs, 1e-9));
}

#ifndef _WIN32
int RaceWindowsBuild(const std::string& program, int rounds)
{
    const std::vector<std::vector<Samples>> sides = RaceBuilds(program, {"--one", std::to_string(kRaceAnis)}, rounds,
                                                               kSummaryFigures + kRoundFigures * kSideRounds);
    if (sides.empty())
        return 1;
    std::printf("%d anis, the native build against the Windows build under Wine: wall clock, each side a process of\n"
                "its own with one untimed read, with and without the job change alternated in it (%d reads each),\n"
                "median of %d alternated rounds; the job change's ratios the median of every round's own, of all\n"
                "processes, the native build's in processor time as its own bench compares it (its wall clock\n"
                "waits on a disk other programs write to as it flushes)\n",
                kRaceAnis, kSideRounds, rounds);
    const char* builds[] = {"native ", "Windows"};
    for (int side = 0; side < 2; ++side) {
        std::printf("%s: read %8.1f ms (%.3f ms an ani); its files alone through the C library %8.1f ms (%.3f ms an ani)\n",
                    builds[side], sides[side][0].Median(), sides[side][0].Median() / kRaceAnis, sides[side][1].Median(),
                    sides[side][1].Median() / kRaceAnis);
        PrintJobChangeFigures(builds[side], sides[side][0].Median(), sides[side][2].Median());
        PrintJobEndFigures(builds[side], sides[side][3].Median(), sides[side][0].Median(), "read",
                           static_cast<int>(sides[side][4].Median()));
        ReportRaceJobChange(builds[side], "native  in processor time", sides[side], side == 1, kSummaryFigures,
                            kRoundFigures, kSideRounds, &PrintJobChangeFigures);
    }
    const double read[2] = {sides[0][0].Median(), sides[1][0].Median()};
    const double files = sides[1][1].Median();
    // The Windows read does at least this work on files, so its ratio cannot fall below this.
    std::printf("Wine's floor: its files alone take the Windows build %.2f times the native build's whole read%s\n",
                files / read[0], files / read[0] > kRaceGoal ? ", above the goal: Wine sets it out of reach" : "");
    std::printf("the Windows build's read takes %.2f times its files alone\n", read[1] / files);
    const double step = ClockStepMilliseconds(&WallNow);
    return ReportRatio("time an ani, Windows / native", read[1], read[0], kRaceGoal, read[1], read[0], step) ? 0 : 1;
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
        return RaceWindowsBuild(argv[2], argc >= 4 ? std::atoi(argv[3]) : kRaceRounds);
#endif
    zCMdsBenchJob job;
    const std::filesystem::path& folder = job.Folder();

    std::printf("compile job of the second game: a mesh and its hierarchy, each ani compiled from a 10-frame ASC,\n"
                "2 events, 1 alias\n");
    // The last side reads the larger script without the job change.
    const int sizes[] = {1000, 2000, 2000};
    int errors[3] = {};
    // The end alone of the larger read with the job change.
    Samples ends;
    int placed = 0;
    std::vector<std::function<double()>> sides;
    for (int i = 0; i < 3; ++i) {
        sides.push_back([&, i] {
            zTTimedJobEnd end;
            const double ms = TimeRead(folder, sizes[i], errors[i], job.host, &BenchNow, i < 2, &end);
            if (i == 1) {
                ends.ms.push_back(end.ms);
                placed = end.placed;
            }
            return ms;
        });
    }
    for (auto& side : sides)
        side();
    ends.ms.clear();
    const std::vector<Samples> times = Alternate(kRounds, sides);
    std::printf("%s, median of %d alternated rounds after one untimed read each\n", BenchClockName(), kRounds);
    for (int i = 0; i < 2; ++i) {
        const double ms = times[i].Median();
        std::printf("%5d anis: %9.1f ms  (%.3f ms an ani)\n", sizes[i], ms, ms / sizes[i]);
    }
    ReportRatio("time an ani, 2000 / 1000", times[1].Median() / sizes[1], times[0].Median() / sizes[0], 1.2,
                times[1].Median(), times[0].Median(), BenchClockStep());
    PrintJobChangeFigures(" 2000 anis", times[1].Median(), times[2].Median());
    PrintJobEndFigures(" 2000 anis", ends.Median(), times[1].Median(), "read", placed);
    ReportJobChangeGoals(" 2000 anis", times[1], times[2], ends, false, "round");
    if (errors[0] + errors[1] + errors[2] != 0) {
        std::printf("THE COMPILE REPORTED ERRORS: %d, %d, %d\n", errors[0], errors[1], errors[2]);
        return 1;
    }
    return 0;
}
