// A disk that refuses to take a file's bytes when the program flushes them to it: while the
// object lives, the test program's own calls of FlushFileBuffers go to a stand-in that fails
// with ERROR_DISK_FULL. No real disk fails a flush on request. calls counts the refused flushes.
// The first passing flushes still reach the disk, as when the disk fills between two files.
#pragma once

#include <windows.h>

#include "ImportStandIn.h"

class DiskFlushFault {
public:
    explicit DiskFlushFault(int passing = 0)
    {
        calls = 0;
        passes = passing;
    }

    // False when the program imports no FlushFileBuffers to stand in for.
    bool IsSet() const { return flush.IsSet(); }

    static inline int calls = 0;

private:
    static inline int passes = 0;

    static BOOL WINAPI Refuse(HANDLE file)
    {
        if (passes > 0) {
            --passes;
            // The system's own function: the program's calls of it come here.
            const auto flush = reinterpret_cast<BOOL(WINAPI*)(HANDLE)>(
                ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "FlushFileBuffers"));
            return flush(file);
        }
        ++calls;
        ::SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }

    ImportStandIn flush{"kernel32.dll", "FlushFileBuffers", reinterpret_cast<const void*>(&Refuse)};
};
