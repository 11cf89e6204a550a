// One folder under the spellings Windows and Wine give it (another letter case, its short name,
// "sub\..", and under Wine the Z: drive beside C:) is one folder to the program, and one place of
// its list of the places its jobs write in.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../../engine/HostFileText.h"
#include "../../engine/JobCrossRules.h"
#include "../../engine/KnownPlacesBytes.h"
#include "AppFixture.h"
#include "FolderNames.h"
#include "ProgramHandlers.h"
#include "HostFileSystem.h"
#include "TestChildProcess.h"
#include "zCJobChange.h"
#include "zCJobKnownPlaces.h"
#include "zCJobRecord.h"
#include "zFILE_VDFS.h"

namespace {

const char kKillAt[] = "TAVRELIN_SPELLINGS_KILL_AT";
const DWORD kKilled = 3;

// The folder as Wine's Z: drive (the host's root) spells it; empty off Wine.
std::string OnDriveZ(const std::string& path)
{
    using ToUnix = char*(__cdecl*)(const wchar_t*);
    const auto toUnix =
        reinterpret_cast<ToUnix>(reinterpret_cast<void (*)()>(
            ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        return std::string();
    const std::wstring wide(path.begin(), path.end());
    char* unix = toUnix(wide.c_str());
    if (!unix)
        return std::string();
    std::string z = std::string("Z:") + unix;
    ::HeapFree(::GetProcessHeap(), 0, unix);
    std::replace(z.begin(), z.end(), '/', '\\');
    return z;
}

}  // namespace

TEST(FolderSpellingsTest, OneFolderUnderEverySpellingIsOnePlace)
{
    ProgramHandlers handlers;
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("tavrelin-spellings-" + std::to_string(::GetCurrentProcessId()));
    std::filesystem::create_directories(base / "Project Folder" / "sub");
    std::filesystem::create_directories(base / "Other");
    const std::string project = (base / "Project Folder").string();
    const std::string other = (base / "Other").string();
    char shortName[MAX_PATH] = {};
    ASSERT_NE(::GetShortPathNameA(project.c_str(), shortName, MAX_PATH), 0u);
    std::string upper = project;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    std::vector<std::pair<std::string, std::string>> spellings = {
        {"another letter case", upper},
        {"its short name", shortName},
        {"sub\\..", project + "\\sub\\.."},
    };
    const std::string z = OnDriveZ(project);
    if (!z.empty())
        spellings.push_back({"the Z: drive", z});
    else
        std::printf("not under Wine: no Z: spelling\n");
    for (const auto& spelling : spellings) {
        SCOPED_TRACE(spelling.first + ": " + spelling.second);
        EXPECT_NE(spelling.second, project);
        EXPECT_TRUE(HostSameFolder(spelling.second, project));
        EXPECT_FALSE(HostSameFolder(spelling.second, other));
    }
    // Learned under each spelling, the folder is one place of the list.
    const std::string list = (base / "places.lst").string();
    zCJobChange::SetKnownPlacesFile(list);
    zCJobKnownPlaces::Learn(project);
    for (const auto& spelling : spellings)
        zCJobKnownPlaces::Learn(spelling.second);
    zCJobKnownPlaces::Learn(other);
    EXPECT_EQ(zCJobKnownPlaces::Places(), (std::vector<std::string>{project, other}));
    zCJobChange::SetKnownPlacesFile(std::string());
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}

// Within one job the project under every spelling Windows and Wine give it is one folder: a file
// written through one spelling is read back with its new bytes through each other, a file removed
// through one is gone through the others, and the end leaves what the job wrote.
TEST(FolderSpellingsTest, WhatAJobWroteThroughOneSpellingItReadsThroughEveryOther)
{
    ProgramHandlers handlers;
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("tavrelin-job-spellings-" + std::to_string(::GetCurrentProcessId()));
    std::filesystem::create_directories(base / "Project Folder" / "sub");
    const std::string project = (base / "Project Folder").string();
    char shortName[MAX_PATH] = {};
    ASSERT_NE(::GetShortPathNameA(project.c_str(), shortName, MAX_PATH), 0u);
    std::vector<std::pair<std::string, std::string>> spellings = {
        {"its short name", shortName},
        {"sub\\..", project + "\\sub\\.."},
    };
    const std::string z = OnDriveZ(project);
    if (!z.empty())
        spellings.push_back({"the Z: drive", z});
    const auto write = &WriteThroughHost;
    const auto read = &ReadThroughHost;
    for (const auto& spelling : spellings) {
        SCOPED_TRACE(spelling.first + ": " + spelling.second);
        write(project + "\\a.d", "older a");
        write(project + "\\gone.d", "gone");
        {
            zCJobChange change;
            write(project + "\\a.d", "new a, longer");
            ASSERT_TRUE(HostRemoveFile(project + "\\gone.d"));
            EXPECT_EQ(read(spelling.second + "\\a.d"), "new a, longer");
            EXPECT_FALSE(HostExists(spelling.second + "\\gone.d"));
            write(spelling.second + "\\a.d", "last a");
            EXPECT_EQ(read(project + "\\a.d"), "last a");
            EXPECT_TRUE(change.Finish());
        }
        EXPECT_EQ(read(project + "\\a.d"), "last a");
        EXPECT_FALSE(HostExists(project + "\\gone.d"));
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}

namespace {

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A list of places as a build that told places by their spelling wrote it.
std::string ListOf(const std::vector<std::string>& places)
{
    return ListBytes(places, {});
}

// Which file a path names, by its volume and number; empty for none.
std::string FileId(const std::string& path)
{
    const HANDLE file = ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION information = {};
    const bool read = file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &information);
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    if (!read || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::string();
    return std::to_string(information.dwVolumeSerialNumber) + ":" + std::to_string(information.nFileIndexHigh) + ":" +
           std::to_string(information.nFileIndexLow);
}

}  // namespace

// A job over a project that writes a.d and z.d and removes gone.d, killed at each step of its end,
// both record files emptied and the file of places lost, where the program's list holds the
// project as C: and as Wine's Z: drive spell it: the start names no file that is not there, names
// each file once, keeps every older file where a line names it (unless the end was made), and the
// next start says nothing.
TEST_F(AppTest, AProjectUnderADriveLetterAndZIsSettledOnce)
{
    const std::string project = root + "\\Project";
    const std::string z = OnDriveZ(project);
    if (z.empty())
        GTEST_SKIP() << "not under Wine";
    const std::string records = root + "\\Records";
    const std::string list = root + "\\places.lst";
    ProgramHandlers handlers;
    CapturedOutput output;
    const std::map<std::string, std::string> before = {{"a.d", "older a"}, {"z.d", "older z"}, {"gone.d", "gone"}};
    const std::map<std::string, std::string> after = {{"a.d", "new a, longer"}, {"z.d", "new z, longer"}};
    bool ended = false;
    for (int step = 0; !ended && step < 100; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        RemoveTree(project);
        RemoveTree(records);
        ASSERT_TRUE(::CreateDirectoryA(project.c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryA(records.c_str(), nullptr));
        for (const auto& file : before)
            WriteFileText(project + "\\" + file.first, file.second);
        WriteFileText(list, ListOf({project, z}));
        SetChildStep(kKillAt, step, root);
        const DWORD code = RunTestChild("--gtest_filter=FolderSpellingsChild.AJobKilledAtItsStep");
        ::SetEnvironmentVariableA(kKillAt, nullptr);
        ASSERT_TRUE(code == kKilled || code == 0) << code;
        ended = code == 0;
        if (ended)
            break;
        for (const std::string& name : NamesIn(records)) {
            std::string recordName;
            if (zCJobRecord::IsPlacesName(name, recordName))
                ::DeleteFileA((records + "\\" + name).c_str());
            else
                WriteFileText(records + "\\" + name, std::string());
        }
        const std::size_t seen = output.Texts().size();
        zCJobChange::SetRecordFolder(records);
        zCJobChange::SetKnownPlacesFile(list);
        zCJobChange::RecoverInterrupted();
        const std::vector<std::string> all = output.Texts();
        const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
        std::map<std::string, std::string> left;
        for (const std::string& name : NamesIn(project)) {
            if (!(::GetFileAttributesA((project + "\\" + name).c_str()) & FILE_ATTRIBUTE_DIRECTORY))
                left[name] = ReadFileText(project + "\\" + name);
        }
        std::vector<std::string> ids;
        std::vector<std::string> olderNamed;
        for (const std::string& path : JobCross::Quoted(lines)) {
            if (path.rfind(project, 0) != 0 && path.rfind(z, 0) != 0 && Lower(path).rfind(Lower(project), 0) != 0)
                continue;
            EXPECT_NE(::GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path << "\n"
                                                                                  << ::testing::PrintToString(lines);
            const std::string id = FileId(path);
            if (id.empty()) {
                for (const std::string& name : NamesIn(path))
                    olderNamed.push_back(ReadFileText(path + "\\" + name));
                continue;
            }
            EXPECT_TRUE(std::find(ids.begin(), ids.end(), id) == ids.end())
                << path << " named twice\n" << ::testing::PrintToString(lines);
            ids.push_back(id);
            olderNamed.push_back(ReadFileText(path));
        }
        const bool allNew = std::all_of(after.begin(), after.end(), [&left](const auto& file) {
            return left.count(file.first) && left.at(file.first) == file.second;
        });
        for (const auto& file : before) {
            if (allNew || (left.count(file.first) && left.at(file.first) == file.second))
                continue;
            EXPECT_TRUE(std::find(olderNamed.begin(), olderNamed.end(), file.second) != olderNamed.end())
                << file.first << "\n" << ::testing::PrintToString(lines);
        }
        EXPECT_TRUE(NamesIn(records).empty()) << ::testing::PrintToString(NamesIn(records));
        const std::size_t settled = output.Texts().size();
        zCJobChange::RecoverInterrupted();
        EXPECT_EQ(output.Texts().size(), settled) << ::testing::PrintToString(output.Texts());
        zCJobChange::SetRecordFolder(std::string());
        zCJobChange::SetKnownPlacesFile(std::string());
        if (HasFailure())
            break;
    }
    EXPECT_TRUE(ended);
}

// A job that writes one project through two spellings of its folder (its short name, and under Wine
// the Z: drive), a.d through the first, gone.d removed through the second, and the new n.d through
// both: its end sets the older files aside in one end folder there, takes n.d for one target (the
// last written wins), and leaves every file new, gone.d gone, and nothing beside.
TEST_F(AppTest, AJobThroughTwoSpellingsOfItsFolderMakesOneEndFolderThere)
{
    const std::string project = root + "\\Project Folder";
    const std::string records = root + "\\Records";
    ProgramHandlers handlers;
    CapturedOutput output;
    ASSERT_TRUE(::CreateDirectoryA(project.c_str(), nullptr));
    char shortName[MAX_PATH] = {};
    ASSERT_NE(::GetShortPathNameA(project.c_str(), shortName, MAX_PATH), 0u);
    std::vector<std::pair<std::string, std::string>> spellings = {{"its short name", shortName}};
    const std::string z = OnDriveZ(project);
    if (!z.empty())
        spellings.push_back({"the Z: drive", z});
    for (const auto& spelling : spellings) {
        SCOPED_TRACE(spelling.first + ": " + spelling.second);
        ASSERT_NE(Lower(spelling.second), Lower(project));
        RemoveTree(project);
        RemoveTree(records);
        ASSERT_TRUE(::CreateDirectoryA(project.c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryA(records.c_str(), nullptr));
        WriteFileText(project + "\\a.d", "older a");
        WriteFileText(project + "\\gone.d", "gone");
        zCJobChange::SetRecordFolder(records);
        std::size_t endFolders = 0;
        zCJobChange::SetEndStepHook([&] {
            const std::set<std::string> names = NamesIn(project);
            endFolders = std::max<std::size_t>(
                endFolders, static_cast<std::size_t>(std::count_if(names.begin(), names.end(), zCJobChange::IsEndFolderName)));
            return true;
        });
        {
            zCJobChange change;
            for (const auto& file : {std::make_pair(project + "\\a.d", "new a"),
                                     std::make_pair(project + "\\n.d", "first n"),
                                     std::make_pair(spelling.second + "\\n.d", "new n")}) {
                zFILE_VDFS written(file.first.c_str());
                ASSERT_EQ(written.Create(), 0);
                written.Write(file.second);
                written.Close();
            }
            EXPECT_TRUE(HostRemoveFile(spelling.second + "\\gone.d"));
            EXPECT_TRUE(change.Finish()) << ::testing::PrintToString(output.Texts());
        }
        zCJobChange::SetEndStepHook(nullptr);
        zCJobChange::SetRecordFolder(std::string());
        EXPECT_EQ(endFolders, 1u);
        EXPECT_EQ(NamesIn(project), (std::set<std::string>{"a.d", "n.d"}));
        EXPECT_EQ(ReadFileText(project + "\\a.d"), "new a");
        EXPECT_EQ(ReadFileText(project + "\\n.d"), "new n");
        EXPECT_TRUE(NamesIn(records).empty()) << ::testing::PrintToString(NamesIn(records));
    }
}

// The child of the test above: the job, killed at its step.
TEST(FolderSpellingsChild, AJobKilledAtItsStep)
{
    int killAt = 0;
    std::string root;
    if (!GetChildStep(kKillAt, &killAt, &root))
        GTEST_SKIP() << "run by its parent only";
    ProgramHandlers handlers;
    CapturedOutput output;
    zCJobChange::SetRecordFolder(root + "\\Records");
    int steps = 0;
    zCJobChange::SetEndStepHook([&steps, killAt] {
        if (steps++ == killAt)
            ::TerminateProcess(::GetCurrentProcess(), kKilled);
        return true;
    });
    zCJobChange change;
    for (const char* name : {"a.d", "z.d"}) {
        zFILE_VDFS file((root + "\\Project\\" + name).c_str());
        if (file.Create() != 0)
            ::ExitProcess(2);
        file.Write(name[0] == 'a' ? "new a, longer" : "new z, longer");
        file.Close();
    }
    if (!HostRemoveFile(root + "\\Project\\gone.d"))
        ::ExitProcess(2);
    ::ExitProcess(change.Finish() ? 0 : 1);
}
