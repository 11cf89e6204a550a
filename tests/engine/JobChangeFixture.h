// What the tests of a job's changes share: files written, read and listed through the file
// layer, as a job does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostFileSystem.h"
#include "ReporterCapture.h"
#include "zERROR.h"
#include "zFILE_VDFS.h"
#include "zFileSystem.h"

// Builds on ReporterCapture, whose captured lines the tests read through Texts and HasLine. It
// adds helpers that reach files by engine name, as a job does.
class JobChangeTest : public ReporterCapture {
protected:
    // A file that cannot be opened is reported, and the test goes on.
    void SetUp() override
    {
        ReporterCapture::SetUp();
        savedFatal = g_errorReporter.GetFatalHandler();
        // With no fatal handler, a fatal report does not end the test; SetUp saves the handler
        // first so that TearDown can put it back.
        g_errorReporter.SetFatalHandler(nullptr);
    }
    void TearDown() override
    {
        // The handler is restored before the base teardown, the reverse of the order in SetUp.
        g_errorReporter.SetFatalHandler(savedFatal);
        ReporterCapture::TearDown();
    }
    std::string Host(const std::string& relative) const
    {
        std::string host;
        // The relative path gets a leading backslash, is made full by MakeFullPath and is then
        // resolved to the host spelling. A failed resolution fails the test, but whatever host
        // holds is still returned.
        EXPECT_TRUE(HostResolvePath(MakeFullPath(("\\" + relative).c_str()), host));
        return host;
    }
    static void WriteFile(const std::string& engineName, const std::string& text)
    {
        zFILE_VDFS file(engineName.c_str());
        // ASSERT in a void helper returns only from the helper, so the calling test goes on after
        // a failed Create or Close.
        ASSERT_EQ(file.Create(), 0);
        file.Write(zSTRING(text.c_str()));
        ASSERT_EQ(file.Close(), 0);
    }
    static std::string ReadFile(const std::string& engineName)
    {
        zFILE_VDFS file(engineName.c_str());
        // "(none)" stands for a file that cannot be opened for reading.
        if (file.Open(false) != 0)
            return "(none)";
        // The buffer is sized from Size() before the read fills it.
        std::string text(static_cast<std::size_t>(file.Size()), '\0');
        file.Read(text.data(), static_cast<long>(text.size()));
        file.Close();
        return text;
    }
    std::vector<std::string> Listed(const std::string& relative = std::string()) const
    {
        std::vector<zTHostDirEntry> entries;
        // Names come in listing order, unsorted. The empty default lists the root, since Host("")
        // resolves "\\".
        EXPECT_TRUE(HostListDirectory(Host(relative), entries));
        std::vector<std::string> names;
        for (const zTHostDirEntry& entry : entries)
            names.push_back(entry.name);
        return names;
    }

private:
    zERROR::zTFatalHandler savedFatal = nullptr;
};
