// A function of a system library answered by a stand-in of the test's: while the object lives,
// the test program's own calls of it go to the stand-in (its import table entry is pointed
// there, and set back at the end).
#pragma once

#include <windows.h>

#include <cstring>

class ImportStandIn {
public:
    ImportStandIn(const char* library, const char* function, const void* standIn)
        : slot(FindImport(library, function))
    {
        if (slot) {
            saved = *slot;
            Set(reinterpret_cast<ULONG_PTR>(standIn));
        }
    }
    ~ImportStandIn()
    {
        if (slot)
            Set(saved);
    }
    ImportStandIn(const ImportStandIn&) = delete;
    ImportStandIn& operator=(const ImportStandIn&) = delete;

    // False when the program imports no such function to stand in for.
    bool IsSet() const { return slot != nullptr; }

private:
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
