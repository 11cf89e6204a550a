// A disk that refuses to take a file's bytes when the program flushes them to it: while the
// object lives, the test program's own calls of FlushFileBuffers go to a stand-in that fails
// with ERROR_DISK_FULL. No real disk fails a flush on request. calls counts the refused flushes.
#pragma once

#include <windows.h>

#include "ImportStandIn.h"

class DiskFlushFault {
public:
    DiskFlushFault() { calls = 0; }

    // False when the program imports no FlushFileBuffers to stand in for.
    bool IsSet() const { return flush.IsSet(); }

    static inline int calls = 0;

private:
    static BOOL WINAPI Refuse(HANDLE)
    {
        ++calls;
        ::SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }

    ImportStandIn flush{"kernel32.dll", "FlushFileBuffers", reinterpret_cast<const void*>(&Refuse)};
};
