// A portable benchmark's native build against its Windows build under Wine, in one
// run. Each side is a program of its own started for every round (this program
// again, and the Windows one through wine), the side that goes first taking turns;
// each does its work once untimed, then times it on the wall clock (the only clock
// that sees what Wine's server does for a process) and prints its figures on one
// line, "figures: A B ...".
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchTiming.h"

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// The line a side prints for the race to read.
inline void PrintRaceFigures(const std::vector<double>& figures)
{
    std::printf("figures:");
    for (double figure : figures)
        std::printf(" %.6f", figure);
    std::printf("\n");
    std::fflush(stdout);
}

#ifndef _WIN32
// Runs a program to its end and returns the numbers of its "figures:" line; empty
// when it could not be started, failed or printed none. The rest of its output is
// passed on.
inline std::vector<double> RunForFigures(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char block[4096];
    ssize_t got;
    while (started == 0 && (got = read(pipeEnds[0], block, sizeof block)) > 0)
        output.append(block, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = -1;
    if (started != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed:\n%s\n", arguments[0].c_str(), output.c_str());
        return {};
    }
    std::vector<double> figures;
    const std::size_t line = output.find("figures:");
    if (line == std::string::npos)
        return figures;
    const std::size_t lineEnd = output.find('\n', line);
    const std::string numbers = output.substr(line + 8, lineEnd == std::string::npos ? std::string::npos : lineEnd - line - 8);
    const char* at = numbers.c_str();
    char* end = nullptr;
    for (double value = std::strtod(at, &end); end != at; value = std::strtod(at, &end)) {
        figures.push_back(value);
        at = end;
    }
    return figures;
}

// Side 0 is the native build, side 1 the Windows build: each side's figures over the
// rounds, count figures each; empty when a side failed.
inline std::vector<std::vector<Samples>> RaceBuilds(const std::string& windowsProgram,
                                                    const std::vector<std::string>& arguments, int rounds,
                                                    std::size_t count)
{
    std::vector<std::vector<std::string>> commands = {{"/proc/self/exe"}, {"wine", windowsProgram}};
    for (auto& command : commands)
        command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<std::vector<Samples>> samples(2, std::vector<Samples>(count));
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const int side = (round + k) % 2;
            const std::vector<double> figures = RunForFigures(commands[side]);
            if (figures.size() < count)
                return {};
            for (std::size_t i = 0; i < count; ++i)
                samples[side][i].ms.push_back(figures[i]);
        }
    }
    return samples;
}
#endif
