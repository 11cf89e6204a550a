// An engine file written beside its target takes the target's place through the system's
// replacing move, which waits a moment for a reader that holds the old file (the file watcher
// reads a changed file's time): the C runtime's rename would have to remove the old file first,
// and a reader holding it refuses that.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

#include "AppFixture.h"
#include "EngineFileReplace.h"
#include "HeldFile.h"
#include "HostFileSystem.h"
#include "zFILE_VDFS.h"

namespace {

std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (std::string(found.cFileName) != "." && std::string(found.cFileName) != "..")
            names.insert(found.cFileName);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return names;
}

}  // namespace

TEST_F(AppTest, AReaderHoldingTheOldFileForAMomentDoesNotFailAnEngineWrite)
{
    const std::string path = root + "\\Out.dat";
    WriteFileText(path, "the last build");
    const zTHostReplaceHandler previous = HostSetReplaceHandler(nullptr);
    InstallEngineFileReplace();
    {
        HeldFile reader(path, FILE_SHARE_READ | FILE_SHARE_WRITE, 150);
        ASSERT_TRUE(reader.IsOpen());
        zFILE_VDFS file(path.c_str());
        ASSERT_EQ(file.Create(), 0);
        EXPECT_EQ(file.Write("the new build"), 0);
        EXPECT_EQ(file.Close(), 0);
    }
    HostSetReplaceHandler(previous);
    EXPECT_EQ(ReadFileText(path), "the new build");
    EXPECT_EQ(NamesIn(root), (std::set<std::string>{"Ide", "Out.dat"}));
}
