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
#include "FolderNames.h"
#include "HeldFile.h"
#include "HostFileSystem.h"
#include "zFILE_VDFS.h"

namespace {

// The program's handlers installed for as long as the object lives.
class ProgramHandlers {
public:
    ProgramHandlers() : replace(HostSetReplaceHandler(nullptr)), links(HostSetLinkResolver(nullptr))
    {
        InstallEngineFileReplace();
    }
    ~ProgramHandlers()
    {
        HostSetReplaceHandler(replace);
        HostSetLinkResolver(links);
    }
    ProgramHandlers(const ProgramHandlers&) = delete;
    ProgramHandlers& operator=(const ProgramHandlers&) = delete;

private:
    zTHostReplaceHandler replace;
    zTHostLinkResolver links;
};

}  // namespace

TEST_F(AppTest, AReaderHoldingTheOldFileForAMomentDoesNotFailAnEngineWrite)
{
    const std::string path = root + "\\Out.dat";
    WriteFileText(path, "the last build");
    {
        ProgramHandlers handlers;
        HeldFile reader(path, FILE_SHARE_READ | FILE_SHARE_WRITE, 150);
        ASSERT_TRUE(reader.IsOpen());
        zFILE_VDFS file(path.c_str());
        ASSERT_EQ(file.Create(), 0);
        EXPECT_EQ(file.Write("the new build"), 0);
        EXPECT_EQ(file.Close(), 0);
    }
    EXPECT_EQ(ReadFileText(path), "the new build");
    EXPECT_EQ(NamesIn(root), (std::set<std::string>{"Ide", "Out.dat"}));
}

// A project's compiled file linked into the game's folder (the link made on the host's side,
// tests/ide/app/MakeLinks.cmake): the game's file takes the build, and the link stays a link.
TEST_F(AppTest, AnEngineFileThatIsALinkIsWrittenThrough)
{
    const std::string proj = BuildTreeFile(TAVRELIN_LINKS_DIR "/proj");
    const std::string game = BuildTreeFile(TAVRELIN_LINKS_DIR "/game");
    ASSERT_EQ(ReadFileText(proj + "\\OUT.DAT"), "the game's old file") << "the link is made by the test ide_app_links";
    {
        ProgramHandlers handlers;
        zFILE_VDFS file((proj + "\\OUT.DAT").c_str());
        ASSERT_EQ(file.Create(), 0);
        EXPECT_EQ(file.Write("the new build"), 0);
        EXPECT_EQ(file.Close(), 0);
    }
    EXPECT_EQ(ReadFileText(game + "\\OUT.DAT"), "the new build");
    // What the game's file holds, the link shows.
    WriteFileText(game + "\\OUT.DAT", "changed in the game's folder");
    EXPECT_EQ(ReadFileText(proj + "\\OUT.DAT"), "changed in the game's folder");
    EXPECT_EQ(NamesIn(proj), (std::set<std::string>{"OUT.DAT"}));
    EXPECT_EQ(NamesIn(game), (std::set<std::string>{"OUT.DAT"}));
}
