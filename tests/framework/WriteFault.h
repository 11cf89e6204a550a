// The two refusals of a write the tests make, each with the cause a failed save names: a
// read-only target, and a disk that refuses the bytes (DiskFlushFault).
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "DiskFlushFault.h"

struct WriteFault {
    const char* what;
    bool readOnly;  // else the disk is full
    const char* cause;

    // Runs write with the fault set on path; the full disk still takes the first passing flushes.
    template <class Write>
    void Around(const std::string& path, Write write, int passing = 0) const
    {
        if (readOnly) {
            ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
            write();
            ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            return;
        }
        DiskFlushFault disk(passing);
        if (disk.IsSet())
            write();
        else
            ADD_FAILURE() << "the program imports no FlushFileBuffers to stand in for";
    }
};

inline const WriteFault kWriteFaults[] = {
    {"read-only", true, "Access to the file was denied."},
    {"disk full", false, "The disk is full."},
};
