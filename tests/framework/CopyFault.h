// A disk that refuses the copy of a file into another in place (a file with several names):
// the program's writes through the system and its growth of a file.
#pragma once

#include <windows.h>

#include "ImportStandIn.h"

// A disk that refuses the program's writes through the system (WriteFile) from the from-th call
// on (the first while the object lives is 1), each after half its bytes; calls after the until-th
// pass again (0: none does). refuseGrowth refuses the first SetEndOfFile, as a full disk refuses
// a file's growth.
class CopyFault {
public:
    CopyFault(int from, int until, bool refuseGrowth)
    {
        calls = 0;
        first = from;
        last = until;
        growth = refuseGrowth;
        ends = 0;
    }
    bool IsSet() const { return write.IsSet() && end.IsSet(); }

private:
    template <class F>
    static F Real(const char* name)
    {
        return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), name)));
    }
    static BOOL WINAPI Write(HANDLE file, LPCVOID data, DWORD count, LPDWORD put, LPOVERLAPPED overlapped)
    {
        const auto real = Real<BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED)>("WriteFile");
        ++calls;
        if (first == 0 || calls < first || (last > 0 && calls > last))
            return real(file, data, count, put, overlapped);
        real(file, data, count / 2, put, overlapped);
        ::SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    static BOOL WINAPI End(HANDLE file)
    {
        if (growth && ++ends == 1) {
            ::SetLastError(ERROR_DISK_FULL);
            return FALSE;
        }
        return Real<BOOL(WINAPI*)(HANDLE)>("SetEndOfFile")(file);
    }

    static inline int calls = 0;
    static inline int first = 0;
    static inline int last = 0;
    static inline bool growth = false;
    static inline int ends = 0;
    ImportStandIn write{"kernel32.dll", "WriteFile", reinterpret_cast<const void*>(&Write)};
    ImportStandIn end{"kernel32.dll", "SetEndOfFile", reinterpret_cast<const void*>(&End)};
};
