// An engine file written beside its target takes the target's place through the system's
// replacing move, which waits a moment for a reader that holds the old file (the file watcher
// reads a changed file's time): the C runtime's rename would have to remove the old file first,
// and a reader holding it refuses that.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "AppFixture.h"
#include "EngineFileReplace.h"
#include "HeldFile.h"
#include "HostFileSystem.h"
#include "zFILE_VDFS.h"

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
    EXPECT_EQ(::GetFileAttributesA((path + ".new").c_str()), INVALID_FILE_ATTRIBUTES);
}
