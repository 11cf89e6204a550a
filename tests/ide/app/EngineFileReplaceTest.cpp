// An engine file written beside its target takes the target's place through the system's
// replacing move, which waits a moment for a reader that holds the old file (the file watcher
// reads a changed file's time): the C runtime's rename would have to remove the old file first,
// and a reader holding it refuses that.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "AppFixture.h"
#include "CFile.h"
#include "CSolutionConfig.h"
#include "CSolutionFile.h"
#include "CXTPPropExchangeXMLNode.h"
#include "EngineFileReplace.h"
#include "FolderNames.h"
#include "HeldFile.h"
#include "ProgramHandlers.h"
#include "HostFileSystem.h"
#include "IdeServices.h"
#include "zCJobChange.h"
#include "zCJobRecord.h"
#include "zERROR.h"
#include "zFILE_VDFS.h"

namespace {

// The targets whose new files were flushed, by name, told on the end's threads.
std::mutex g_flushedLock;
std::set<std::string> g_flushed;

void NoteFlushed(const std::string& scratch)
{
    std::string stem;
    const std::size_t slash = scratch.find_last_of("\\/");
    if (!HostNameBesideOf(scratch.substr(slash + 1), ".tmp", stem))
        stem = "?" + scratch;
    std::lock_guard<std::mutex> guard(g_flushedLock);
    g_flushed.insert(stem);
}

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

// One file is one entry of a job, its letter case folded as the file system folds it, beyond
// ASCII too: removed as "café.d" and written as "CAFÉ.d", it ends as one file with the new
// bytes, and an end refused after it went in brings the older bytes back; written and then
// removed under the other spelling, it is gone.
TEST_F(AppTest, AJobFoldsLetterCaseAsTheFileSystemDoes)
{
    // In the ANSI code page (1252): "caf\xE9" is "café", "CAF\xC9" is "CAFÉ".
    const std::string lower = root + "\\caf\xE9.d";
    const std::string upper = root + "\\CAF\xC9.d";
    ProgramHandlers handlers;
    const auto write = [](const std::string& path) {
        zFILE_VDFS file(path.c_str());
        ASSERT_EQ(file.Create(), 0);
        EXPECT_EQ(file.Write("new"), 0);
        EXPECT_EQ(file.Close(), 0);
    };
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused after it went in" : "ended well");
        WriteFileText(lower, "older");
        {
            zCJobChange change;
            ASSERT_TRUE(HostRemoveFile(lower));
            write(upper);
            // The first step after the new file went in.
            if (refused) {
                zCJobChange::SetEndStepHook([&upper] {
                    if (ReadFileText(upper) != "new")
                        return true;
                    errno = EACCES;
                    return false;
                });
            }
            EXPECT_EQ(change.Finish(), !refused);
            zCJobChange::SetEndStepHook(nullptr);
        }
        EXPECT_EQ(NamesIn(root).size(), 2u) << ::testing::PrintToString(NamesIn(root));
        EXPECT_EQ(ReadFileText(lower), refused ? "older" : "new");
        DeleteFileA(lower.c_str());
    }
    WriteFileText(lower, "older");
    {
        zCJobChange change;
        write(upper);
        ASSERT_TRUE(HostRemoveFile(lower));
        EXPECT_TRUE(change.Finish());
    }
    EXPECT_EQ(NamesIn(root), (std::set<std::string>{"Ide"}));
}

// A file another program holds without letting it be removed (nor written, nor read) refuses the
// end where the new file would take its place: the message names the file as the disk spells it
// (a script job's paths come upper-cased) and says that another program uses it, where the
// system refuses the rename as it refuses a right; the older file stays. Its second name in the
// end's folder cannot go while it is held: the next start removes it.
TEST_F(AppTest, AFileHeldByAnotherProgramCouldNotTakeItsPlace)
{
    const std::string path = root + "\\Out.dat";
    const std::string records = root + "\\Records";
    ASSERT_TRUE(::CreateDirectoryA(records.c_str(), nullptr));
    zCJobChange::SetRecordFolder(records);
    ProgramHandlers handlers;
    // Also a program that lets the file be removed: Wine still refuses to replace it.
    for (const DWORD share : {DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}, DWORD{FILE_SHARE_READ}, DWORD{0},
                              DWORD{FILE_SHARE_READ | FILE_SHARE_DELETE},
                              DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}}) {
        SCOPED_TRACE(share);
        WriteFileText(path, "the last build");
        CapturedOutput output;
        {
            HeldFile reader(path, share, 0);
            ASSERT_TRUE(reader.IsOpen());
            zCJobChange change;
            zFILE_VDFS file((root + "\\OUT.DAT").c_str());
            ASSERT_EQ(file.Create(), 0);
            EXPECT_EQ(file.Write("the new build"), 0);
            EXPECT_EQ(file.Close(), 0);
            EXPECT_FALSE(change.Finish());
        }
        EXPECT_TRUE(output.Says([](const std::string& text) {
            return text.find("\\Out.dat' could not take its place: The file is in use by another program.") !=
                       std::string::npos &&
                   text.find("OUT.DAT") == std::string::npos;
        })) << ::testing::PrintToString(output.Texts());
        EXPECT_FALSE(output.Says(
            [](const std::string& text) { return text.find("Permission denied") != std::string::npos; }))
            << ::testing::PrintToString(output.Texts());
        zCJobChange::RecoverInterrupted();
        EXPECT_EQ(ReadFileText(path), "the last build");
        EXPECT_EQ(NamesIn(root), (std::set<std::string>{"Ide", "Out.dat", "Records"}));
        EXPECT_TRUE(NamesIn(records).empty());
    }
    zCJobChange::SetRecordFolder(std::string());
}

// A file with a second name (a hard link) takes its new bytes in place. Held by another program
// so that they cannot be written, or not even read, it refuses the end, and the line says it is
// in use, as for a file that cannot take its place; both names keep the older bytes.
TEST_F(AppTest, AHeldFileWithASecondNameIsInUse)
{
    const std::string path = root + "\\Out.dat";
    const std::string second = root + "\\Game.dat";
    ProgramHandlers handlers;
    for (const DWORD share : {DWORD{FILE_SHARE_READ}, DWORD{0}}) {
        SCOPED_TRACE(share);
        WriteFileText(path, "the last build");
        ASSERT_TRUE(::CreateHardLinkA(second.c_str(), path.c_str(), nullptr));
        CapturedOutput output;
        {
            HeldFile reader(path, share, 0);
            ASSERT_TRUE(reader.IsOpen());
            zCJobChange change;
            zFILE_VDFS file(path.c_str());
            ASSERT_EQ(file.Create(), 0);
            EXPECT_EQ(file.Write("the new build"), 0);
            EXPECT_EQ(file.Close(), 0);
            EXPECT_FALSE(change.Finish());
        }
        EXPECT_TRUE(output.Says([](const std::string& text) {
            return text.find("The file is in use by another program.") != std::string::npos &&
                   text.find("\\Out.dat") != std::string::npos;
        })) << ::testing::PrintToString(output.Texts());
        EXPECT_FALSE(output.Says(
            [](const std::string& text) { return text.find("Permission denied") != std::string::npos; }))
            << ::testing::PrintToString(output.Texts());
        EXPECT_EQ(ReadFileText(path), "the last build");
        EXPECT_EQ(ReadFileText(second), "the last build");
        EXPECT_EQ(NamesIn(root), (std::set<std::string>{"Game.dat", "Ide", "Out.dat"}));
        ASSERT_TRUE(::DeleteFileA(second.c_str()));
    }
}

// A job's end reads the stamps of four or more older files in a folder from one listing of it.
// Beside them lie files whose names the code page (1252) cannot hold, which a narrow listing
// gives as the targets' names (best fit: A with a macron, breve or ogonek as "A", Omega and O with
// a macron as "O"): none of them passes for a target, and the end goes through.
TEST_F(AppTest, ANameTheCodePageCannotHoldIsNoTargetsAtTheEnd)
{
    const std::string folder = root + "\\Anims";
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
    const std::vector<std::string> targets = {"A.MAN", "B.MAN", "O.MAN", "P.MAN"};
    const wchar_t* const neighbours[] = {L"\u0100.MAN", L"\u0102.MAN", L"\u0104.MAN", L"\u03A9.MAN", L"\u014C.MAN"};
    for (const std::string& name : targets)
        WriteFileText(folder + "\\" + name, "older");
    std::size_t length = 10;
    for (const wchar_t* name : neighbours)
        std::ofstream(std::filesystem::path(folder) / name, std::ios::binary) << std::string(length++, 'n');

    // The listing names each file by its own name or not at all.
    std::map<std::string, int> listed;
    ASSERT_TRUE(CFile::IdentitiesIn(folder.c_str(), [&listed](const CString& name, const CFile::DiskIdentity&) {
        ++listed[static_cast<const char*>(name)];
    }));
    EXPECT_EQ(listed, (std::map<std::string, int>{{".", 1}, {"..", 1}, {"A.MAN", 1}, {"B.MAN", 1}, {"O.MAN", 1}, {"P.MAN", 1}}));

    ProgramHandlers handlers;
    CapturedOutput output;
    {
        zCJobChange change;
        for (const std::string& name : targets) {
            zFILE_VDFS file((folder + "\\" + name).c_str());
            ASSERT_EQ(file.Create(), 0);
            EXPECT_EQ(file.Write("new"), 0);
            EXPECT_EQ(file.Close(), 0);
        }
        EXPECT_TRUE(change.Finish()) << ::testing::PrintToString(output.Texts());
    }
    for (const std::string& name : targets)
        EXPECT_EQ(ReadFileText(folder + "\\" + name), "new") << name;
    length = 10;
    for (const wchar_t* name : neighbours) {
        std::ifstream in(std::filesystem::path(folder) / name, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                  std::string(length++, 'n'));
    }
    std::filesystem::remove_all(folder);
}

// The program's end puts each new file's bytes on the disk through the open that puts the file
// in its place: at every step of the end, a file in its place, over an older one or new, was
// flushed before it went in. A file another program put where a new one goes is not replaced:
// the end is refused, and says that it changed while the job ran.
TEST_F(AppTest, EachNewFileIsOnTheDiskBeforeItTakesItsPlace)
{
    ProgramHandlers handlers;
    CapturedOutput output;
    const zTHostFlushObserver observer = HostSetFlushObserver(&NoteFlushed);
    g_flushed.clear();
    const auto write = [this](const std::string& name) {
        zFILE_VDFS file((root + "\\" + name).c_str());
        ASSERT_EQ(file.Create(), 0);
        EXPECT_EQ(file.Write("new"), 0);
        EXPECT_EQ(file.Close(), 0);
    };
    WriteFileText(root + "\\Older.d", "older");
    const std::vector<std::string> names{"Older.d", "New.d"};
    std::vector<std::string> unflushedInPlace;
    {
        zCJobChange change;
        for (const std::string& name : names)
            write(name);
        zCJobChange::SetEndStepHook([&] {
            const std::set<std::string> present = NamesIn(root);
            std::lock_guard<std::mutex> guard(g_flushedLock);
            for (const std::string& name : names) {
                const bool waits = std::any_of(present.begin(), present.end(), [&name](const std::string& entry) {
                    return entry.size() > name.size() && entry.compare(0, name.size() + 2, name + ".~") == 0;
                });
                if (!waits && ReadFileText(root + "\\" + name) == "new" && g_flushed.count(name) == 0)
                    unflushedInPlace.push_back(name);
            }
            return true;
        });
        EXPECT_TRUE(change.Finish());
        zCJobChange::SetEndStepHook(nullptr);
    }
    EXPECT_TRUE(unflushedInPlace.empty()) << ::testing::PrintToString(unflushedInPlace);
    EXPECT_EQ(g_flushed, (std::set<std::string>{"New.d", "Older.d"}));
    for (const std::string& name : names)
        EXPECT_EQ(ReadFileText(root + "\\" + name), "new");

    {
        zCJobChange change;
        write("Late.d");
        WriteFileText(root + "\\Late.d", "another program's");
        EXPECT_FALSE(change.Finish());
    }
    HostSetFlushObserver(observer);
    EXPECT_EQ(ReadFileText(root + "\\Late.d"), "another program's");
    EXPECT_EQ(NamesIn(root), (std::set<std::string>{"Ide", "Late.d", "New.d", "Older.d"}));
    EXPECT_TRUE(output.Says([](const std::string& text) {
        return text.find("Late.d") != std::string::npos && text.find("changed") != std::string::npos;
    })) << ::testing::PrintToString(output.Texts());
}

// A target another program replaced while the job ran by another file of the same size and last
// write time is another file: a copy of a file that kept its time, moved over the target, or a
// second name of such a file in the target's place. The end is refused before anything moves,
// says that the target changed, and every file stays as the other program left it: alone in
// its folder, and among other files of the job, which the end looks at in one listing.
TEST_F(AppTest, ATargetReplacedByAFileOfTheSameSizeAndTimeRefusesTheEnd)
{
    const std::string target = root + "\\Out.d";
    const std::string other = root + "\\Other.d";
    const auto attributes = [](const std::string& path) {
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        EXPECT_TRUE(::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) << path;
        return data;
    };
    const auto setWriteTime = [](const std::string& path, const FILETIME& time) {
        const HANDLE file = ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
        EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &time));
        ::CloseHandle(file);
    };
    struct Case {
        const char* what;
        std::function<void(const FILETIME&)> replace;
    };
    const Case cases[] = {
        {"a copy that kept its time",
         [&](const FILETIME& time) {
             const std::string copy = root + "\\Out.d.copy";
             ASSERT_TRUE(::CopyFileA(other.c_str(), copy.c_str(), TRUE));
             setWriteTime(copy, time);
             ASSERT_TRUE(::MoveFileExA(copy.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING));
         }},
        {"a second name of another file",
         [&](const FILETIME&) {
             ASSERT_TRUE(::DeleteFileA(target.c_str()));
             ASSERT_TRUE(::CreateHardLinkA(target.c_str(), other.c_str(), nullptr));
         }},
    };
    const auto write = [](const std::string& path, const char* text) {
        zFILE_VDFS file(path.c_str());
        ASSERT_EQ(file.Create(), 0);
        EXPECT_EQ(file.Write(text), 0);
        EXPECT_EQ(file.Close(), 0);
    };
    const std::vector<std::string> others = {"N1.d", "N2.d", "N3.d", "N4.d"};
    ProgramHandlers handlers;
    for (const bool amongOthers : {false, true})
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.what) + (amongOthers ? ", among other files" : ", alone"));
        WriteFileText(target, "older a");
        WriteFileText(other, "other a");
        std::set<std::string> names = {"Ide", "Other.d", "Out.d"};
        for (const std::string& name : amongOthers ? others : std::vector<std::string>()) {
            WriteFileText(root + "\\" + name, "older");
            names.insert(name);
        }
        const WIN32_FILE_ATTRIBUTE_DATA seen = attributes(target);
        setWriteTime(other, seen.ftLastWriteTime);
        CapturedOutput output;
        {
            zCJobChange change;
            write(target, "new a");
            for (const std::string& name : amongOthers ? others : std::vector<std::string>())
                write(root + "\\" + name, "new");
            test.replace(seen.ftLastWriteTime);
            // Nothing but the file's number tells it from the one the job saw.
            const WIN32_FILE_ATTRIBUTE_DATA now = attributes(target);
            ASSERT_EQ(now.nFileSizeLow, seen.nFileSizeLow);
            ASSERT_EQ(now.nFileSizeHigh, seen.nFileSizeHigh);
            ASSERT_EQ(::CompareFileTime(&now.ftLastWriteTime, &seen.ftLastWriteTime), 0);
            EXPECT_FALSE(change.Finish());
        }
        EXPECT_EQ(ReadFileText(target), "other a");
        EXPECT_EQ(ReadFileText(other), "other a");
        EXPECT_EQ(NamesIn(root), names);
        EXPECT_TRUE(output.Says([](const std::string& text) {
            return text.find("\\Out.d' changed while the job ran") != std::string::npos;
        })) << ::testing::PrintToString(output.Texts());
        for (const std::string& name : names) {
            if (name != "Ide") {
                EXPECT_EQ(ReadFileText(root + "\\" + name), name == "Out.d" || name == "Other.d" ? "other a" : "older");
                ASSERT_TRUE(::DeleteFileA((root + "\\" + name).c_str()));
            }
        }
    }
}

// A script job spells its paths upper-cased; the next start names what it finds as the disk
// spells it: the job's folder, and a leftover it removes.
TEST_F(AppTest, TheRecoveryLinesSpellThePathsAsTheDiskDoes)
{
    ASSERT_TRUE(::CreateDirectoryA((root + "\\Mods").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryA((root + "\\Mods\\end.~0000abcd.job").c_str(), nullptr));
    WriteFileText(root + "\\Mods\\end.~0000abcd.job\\a.d", "an older file's second name");
    ASSERT_TRUE(::CreateDirectoryA((root + "\\Records").c_str(), nullptr));
    ProgramHandlers handlers;
    CapturedOutput output;
    {
        zCJobRecord interrupted;
        ASSERT_TRUE(interrupted.Create(root + "\\Records"));
        ASSERT_TRUE(interrupted.NoteFile(root + "\\MODS\\A.D.~0000ABCD.TMP"));
        zCJobRecord leftOver;
        ASSERT_TRUE(leftOver.Create(root + "\\Records"));
        ASSERT_TRUE(leftOver.NoteLeftovers({root + "\\MODS\\END.~0000ABCD.JOB\\A.D"}));
    }
    zCJobChange::SetRecordFolder(root + "\\Records");
    EXPECT_EQ(zCJobChange::RecoverInterrupted(), 2);
    zCJobChange::SetRecordFolder(std::string());
    const std::vector<std::string> texts = output.Texts();
    ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);
    EXPECT_TRUE(output.Says([](const std::string& text) { return text.find("\\Mods'") != std::string::npos; }))
        << ::testing::PrintToString(texts);
    EXPECT_TRUE(output.Says([](const std::string& text) {
        return text.find("\\Mods\\end.~0000abcd.job\\a.d'") != std::string::npos;
    })) << ::testing::PrintToString(texts);
    EXPECT_FALSE(output.Says([](const std::string& text) { return text.find("MODS") != std::string::npos; }))
        << ::testing::PrintToString(texts);
    // The end's own folder went with its last file.
    EXPECT_EQ(NamesIn(root + "\\Mods"), std::set<std::string>());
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

// The program's own files replaced through a link (the solution file through its writer, a
// script as a save or a replace in files writes it) are written beside the file the link
// points to and replace that file; the link keeps showing it.
TEST_F(AppTest, TheProgramsOwnFilesAreWrittenThroughALink)
{
    const std::string mod = BuildTreeFile(TAVRELIN_LINKS_DIR "/mod");
    const std::string game = BuildTreeFile(TAVRELIN_LINKS_DIR "/gamemod");
    ASSERT_EQ(ReadFileText(mod + "\\Note.d"), "the game's old script") << "the links are made by the test ide_app_links";

    CSolutionConfig config;
    config.SolutionName = "Mod";
    ASSERT_EQ(WriteExchangeFile((mod + "\\Mod.tvs").c_str(),
                                [&](CXTPPropExchange* px) { ExchangeSolutionFile(px, config); }),
              SolutionFileResult::ok);
    EXPECT_NE(ReadFileText(game + "\\Mod.tvs"), "the game's old solution");
    EXPECT_EQ(ReadFileText(mod + "\\Mod.tvs"), ReadFileText(game + "\\Mod.tvs"));

    CString scratch;
    ASSERT_TRUE(CFile::CreateScratchBeside((mod + "\\Note.d").c_str(), scratch));
    WriteFileText(static_cast<const char*>(scratch), "the script saved");
    ASSERT_TRUE(CFile::ReplaceWithWritten(scratch, (mod + "\\Note.d").c_str(), 0));
    EXPECT_EQ(ReadFileText(game + "\\Note.d"), "the script saved");

    // What the game's files hold, the links show: they are still links.
    WriteFileText(game + "\\Note.d", "changed in the game's folder");
    EXPECT_EQ(ReadFileText(mod + "\\Note.d"), "changed in the game's folder");
    EXPECT_EQ(NamesIn(mod), (std::set<std::string>{"Mod.tvs", "Note.d"}));
    EXPECT_EQ(NamesIn(game), (std::set<std::string>{"Mod.tvs", "Note.d"}));
}

// Links that cannot be followed under Wine, made on the host's side (MakeLinks.cmake): one to a
// file the game has not got yet, one to itself and a loop of two. The engine refuses them at Create and the
// program's writer before it writes, each naming the file and why; nothing is replaced, and the
// links stay. Files that are second names (hard links) of the game's take the new bytes, and so
// does the game's name.
TEST_F(AppTest, EdgesOfLinksHoldForTheEngineAndTheProgram)
{
    const std::string proj = BuildTreeFile(TAVRELIN_LINKS_DIR "/edge/proj");
    const std::string game = BuildTreeFile(TAVRELIN_LINKS_DIR "/edge/game");
    // Wine lists no link that cannot be followed: one replaced by a file would show.
    const std::set<std::string> projNames = NamesIn(proj);
    ASSERT_EQ(ReadFileText(proj + "\\HARD.DAT"), "the game's old file") << "the links are made by the test ide_app_links";
    {
        ProgramHandlers handlers;
        zCIdeServices* const services = zGetIdeServices();
        zCHeadlessIde host;
        zSetIdeServices(&host);
        const std::pair<const char*, const char*> refusals[] = {
            {"NEW.DAT", "link whose target is missing"},
            {"LOOP.DAT", "link that leads back to itself"},
        };
        for (const auto& [name, says] : refusals) {
            SCOPED_TRACE(name);
            zFILE_VDFS file((proj + "\\" + name).c_str());
            try {
                file.Create();
                ADD_FAILURE() << "created";
            } catch (const zTFatalAbort&) {
            }
            EXPECT_FALSE(file.IsOpened());
            const std::vector<zCHeadlessIde::Line> lines = host.GetLines();
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const zCHeadlessIde::Line& line) {
                return line.text.find(says) != std::string::npos &&
                       line.text.find(proj + "\\" + name) != std::string::npos;
            }));
        }
        zFILE_VDFS file((proj + "\\HARD.DAT").c_str());
        ASSERT_EQ(file.Create(), 0);
        EXPECT_EQ(file.Write("the new build"), 0);
        EXPECT_EQ(file.Close(), 0);
        zSetIdeServices(services);
    }
    // The program's writers, the layout's among them, each say what the link is.
    struct Refusal {
        const char* name;
        int cause;
        const char* says;
    };
    const Refusal refusals[] = {
        {"New.src", CFileException::brokenLink, "is a link whose target is missing"},
        {"Loop.src", CFileException::linkLoop, "is a link that leads back to itself"},
        {"LoopA.src", CFileException::linkLoop, "is a link that leads back to itself"},
    };
    CFile file;
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const std::string path = proj + "\\" + r.name;
        CFileException error;
        EXPECT_FALSE(CFile::WriteReplacing(
            file, path.c_str(), CFile::modeCreate | CFile::modeWrite, 0, [](CFile& f) { f.Write("list", 4); },
            &error));
        EXPECT_EQ(error.m_cause, r.cause);
        const std::string text = static_cast<const char*>(error.GetErrorText());
        EXPECT_NE(text.find("'" + path + "' " + r.says), std::string::npos) << text;

        CXTPPropExchangeXMLNode layout(FALSE, nullptr, "Config");
        CFileException saved;
        EXPECT_TRUE(FAILED(layout.SaveToFile(path.c_str(), TRUE, &saved)));
        EXPECT_EQ(saved.m_cause, r.cause);
    }
    EXPECT_TRUE(CFile::WriteReplacing(
        file, (proj + "\\Hard.src").c_str(), CFile::modeCreate | CFile::modeWrite, 0,
        [](CFile& f) { f.Write("the new list", 12); }));

    EXPECT_EQ(ReadFileText(game + "\\HARD.DAT"), "the new build");
    EXPECT_EQ(ReadFileText(proj + "\\HARD.DAT"), "the new build");
    EXPECT_EQ(ReadFileText(game + "\\Hard.src"), "the new list");
    EXPECT_EQ(ReadFileText(proj + "\\Hard.src"), "the new list");
    EXPECT_EQ(NamesIn(proj), projNames);
    EXPECT_EQ(NamesIn(game), (std::set<std::string>{"HARD.DAT", "Hard.src"}));
}
