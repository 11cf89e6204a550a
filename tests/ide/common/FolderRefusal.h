// A drive that refuses new folders, for the tests of what the program says of them.
#pragma once

#include <windows.h>

#include <string>

#include "ImportStandIn.h"

// A drive that takes no new folder below a place (read-only, or one whose folder the user may not
// write in): while the object lives, the program's folders made there fail with the code given.
// No drive of the test machine can be made read-only on request.
class FolderRefusal {
public:
    FolderRefusal(const std::string& below, DWORD code)
    {
        place = below;
        error = code;
    }
    bool IsSet() const { return create.IsSet(); }

private:
    static BOOL WINAPI Refuse(LPCSTR path, LPSECURITY_ATTRIBUTES attributes)
    {
        // A folder whose parent is missing is refused by the system itself, as not found.
        // The parent of "a\b\" is "a", as of "a\b".
        std::string parent(path);
        parent = parent.substr(0, parent.find_last_not_of('\\') + 1);
        parent = parent.substr(0, parent.find_last_of('\\'));
        if (std::string(path).compare(0, place.size(), place) == 0 &&
            ::GetFileAttributesA(parent.c_str()) != INVALID_FILE_ATTRIBUTES) {
            ::SetLastError(error);
            return FALSE;
        }
        const auto real = reinterpret_cast<BOOL(WINAPI*)(LPCSTR, LPSECURITY_ATTRIBUTES)>(
            reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "CreateDirectoryA")));
        return real(path, attributes);
    }

    static inline std::string place;
    static inline DWORD error = 0;
    ImportStandIn create{"kernel32.dll", "CreateDirectoryA", reinterpret_cast<const void*>(&Refuse)};
};
