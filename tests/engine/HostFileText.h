// A file's whole text written and read through the file layer, as a job's own writes and reads go
// (through the job's view of the files while one runs).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "HostFileSystem.h"

inline void WriteThroughHost(const std::string& path, const std::string& text)
{
    std::FILE* file = HostOpenFile(path, "wb");
    ASSERT_NE(file, nullptr) << path;
    EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
    EXPECT_EQ(std::fclose(file), 0);
}

// "(none)" where the file cannot be opened.
inline std::string ReadThroughHost(const std::string& path)
{
    std::FILE* file = HostOpenFile(path, "rb");
    if (!file)
        return "(none)";
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}
