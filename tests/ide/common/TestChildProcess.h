// A test that runs part of itself in a process of its own (one to kill at a chosen step, say):
// this test program again, with the arguments given.
#pragma once

#include <windows.h>

#include <string>

// Waits for the process (a minute by default) and closes its handles: its exit code, or
// STILL_ACTIVE when it had to be ended.
inline DWORD WaitForExitCode(PROCESS_INFORMATION& process, DWORD milliseconds = 60000)
{
    DWORD code = STILL_ACTIVE;
    if (::WaitForSingleObject(process.hProcess, milliseconds) == WAIT_OBJECT_0)
        ::GetExitCodeProcess(process.hProcess, &code);
    else
        ::TerminateProcess(process.hProcess, 99);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return code;
}

// Starts this program with the arguments (a --gtest_filter naming the child's test, and whatever it
// reads), in the folder given (null: this one's); false when it could not start. The child runs its
// one test whatever shard this one is.
inline bool StartTestChild(const std::string& arguments, PROCESS_INFORMATION* process, const char* folder = nullptr)
{
    char self[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string commandLine = std::string("\"") + self + "\" " + arguments;
    char total[32] = {}, index[32] = {};
    const bool sharded = ::GetEnvironmentVariableA("GTEST_TOTAL_SHARDS", total, sizeof total) > 0 &&
                         ::GetEnvironmentVariableA("GTEST_SHARD_INDEX", index, sizeof index) > 0;
    ::SetEnvironmentVariableA("GTEST_TOTAL_SHARDS", nullptr);
    ::SetEnvironmentVariableA("GTEST_SHARD_INDEX", nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    *process = {};
    const BOOL started =
        ::CreateProcessA(self, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, process);
    if (sharded) {
        ::SetEnvironmentVariableA("GTEST_TOTAL_SHARDS", total);
        ::SetEnvironmentVariableA("GTEST_SHARD_INDEX", index);
    }
    return started != FALSE;
}

// The same, waiting for the child: its exit code, -1 when it could not start.
inline DWORD RunTestChild(const std::string& arguments, const char* folder = nullptr, DWORD milliseconds = 60000)
{
    PROCESS_INFORMATION process = {};
    if (!StartTestChild(arguments, &process, folder))
        return static_cast<DWORD>(-1);
    return WaitForExitCode(process, milliseconds);
}

// A step to be killed at and the scratch folder parent and child share, handed to the child in an
// environment variable as "step|folder".
inline void SetChildStep(const char* variable, int step, const std::string& folder)
{
    ::SetEnvironmentVariableA(variable, (std::to_string(step) + "|" + folder).c_str());
}

// The child's side: false when the variable holds none, as when the test runs in its parent.
inline bool GetChildStep(const char* variable, int* step, std::string* folder)
{
    char value[MAX_PATH * 2] = {};
    if (!::GetEnvironmentVariableA(variable, value, sizeof value))
        return false;
    const std::string given = value;
    const size_t bar = given.find('|');
    if (bar == std::string::npos)
        return false;
    *step = std::stoi(given.substr(0, bar));
    *folder = given.substr(bar + 1);
    return true;
}
