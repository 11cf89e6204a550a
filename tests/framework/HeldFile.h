// A file held open by someone else for a while, as the file watcher or a scanner holds it: opened
// with the sharing given and let go by a thread of its own after some milliseconds, or, with 0,
// when the test lets go.
#pragma once

#include <windows.h>

#include <string>
#include <thread>

class HeldFile {
public:
    HeldFile(const std::string& path, DWORD share, DWORD milliseconds)
        : handle(::CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr))
    {
        if (IsOpen() && milliseconds) {
            release = std::thread([held = handle, milliseconds] {
                ::Sleep(milliseconds);
                ::CloseHandle(held);
            });
        }
    }
    ~HeldFile() { LetGo(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool IsOpen() const { return handle != INVALID_HANDLE_VALUE; }
    // Waits for the timed release, or lets go at once.
    void LetGo()
    {
        if (release.joinable())
            release.join();
        else if (IsOpen())
            ::CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle;
    std::thread release;
};
