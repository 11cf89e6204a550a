// A disk that refuses to take a file's bytes when the program flushes them to it: while the
// object lives, the test program's own calls of FlushFileBuffers go to a stand-in that fails
// with ERROR_DISK_FULL (its import table entry is pointed there, and set back at the end). No
// real disk fails a flush on request. calls counts the refused flushes.
#pragma once

#include <windows.h>

#include <cstring>

class DiskFlushFault {
public:
    DiskFlushFault() : slot(FindImport("kernel32.dll", "FlushFileBuffers"))
    {
        calls = 0;
        if (slot) {
            saved = *slot;
            Set(reinterpret_cast<ULONG_PTR>(&Refuse));
        }
    }
    ~DiskFlushFault()
    {
        if (slot)
            Set(saved);
    }
    DiskFlushFault(const DiskFlushFault&) = delete;
    DiskFlushFault& operator=(const DiskFlushFault&) = delete;

    // False when the program imports no FlushFileBuffers to stand in for.
    bool IsSet() const { return slot != nullptr; }

    static inline int calls = 0;

private:
    static BOOL WINAPI Refuse(HANDLE)
    {
        ++calls;
        ::SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }

    // The import address table entry of the program for a function of a library.
    static ULONG_PTR* FindImport(const char* library, const char* function)
    {
        auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleA(nullptr));
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (!imports.VirtualAddress)
            return nullptr;
        for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); module->Name;
             ++module) {
            if (_stricmp(reinterpret_cast<const char*>(base + module->Name), library) != 0)
                continue;
            const DWORD namesAt = module->OriginalFirstThunk ? module->OriginalFirstThunk : module->FirstThunk;
            auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + namesAt);
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                    continue;
                const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                    return reinterpret_cast<ULONG_PTR*>(&slots->u1.Function);
            }
        }
        return nullptr;
    }

    void Set(ULONG_PTR value)
    {
        DWORD protection = 0;
        ::VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
        *slot = value;
        ::VirtualProtect(slot, sizeof *slot, protection, &protection);
    }

    ULONG_PTR* slot;
    ULONG_PTR saved = 0;
};
