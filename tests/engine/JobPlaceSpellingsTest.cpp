// One folder under two spellings (a link to it, "folder/sub/..") is one place: the program's list of
// places learns it once, and a start that has nothing else to go by settles a job's names there once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "FileLayerRoot.h"
#include "FileSandbox.h"
#include "HostFileSystem.h"
#include "HostFileText.h"
#include "JobChangeFixture.h"
#include "JobCrossRules.h"
#include "KnownPlacesBytes.h"
#include "zCCrc.h"
#include "zCJobChange.h"
#include "zCJobKnownPlaces.h"
#include "zCJobRecord.h"
#include "zCJobRecovery.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using Tree = std::map<std::string, std::string>;

#ifndef _WIN32
// A job's file of places with one more place, first or last, as a job that wrote through both
// spellings would have noted it.
std::string WithPlace(const std::string& bytes, const std::string& place, bool first)
{
    const auto get32 = [&bytes](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    const auto le32 = [](std::size_t value) {
        std::string out;
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    };
    std::size_t at = 8;
    const std::uint32_t count = get32(4);
    if (!first) {
        for (std::uint32_t i = 0; i < count; ++i)
            at += 4 + get32(at);
    }
    std::string changed = bytes.substr(0, 4) + le32(count + 1) + bytes.substr(8, at - 8) + le32(place.size()) + place +
                          bytes.substr(at, bytes.size() - 4 - at);
    return changed + le32(Crc32Buffer(changed.data(), changed.size(), 0));
}

#endif

class JobPlaceSpellingsTest : public JobChangeTest {
protected:
    void SetUp() override
    {
        JobChangeTest::SetUp();
        std::filesystem::create_directories(box.Path("Project/sub"));
        zCJobChange::SetRecordFolder(records.Root());
        zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
    }
    void TearDown() override
    {
        zCJobChange::SetEndStepHook(nullptr);
        zCJobChange::SetEndStepPathHook(nullptr);
        zCJobChange::SetRecordFolder(std::string());
        zCJobChange::SetKnownPlacesFile(std::string());
        JobChangeTest::TearDown();
    }
    // A list of places written as it stands, as an earlier build may have left it.
    void WriteList(const std::vector<std::string>& places) const
    {
        known.Write("places.lst", ListBytes(places, {}));
        zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
        ASSERT_EQ(ListedPlaces(), places);
    }
    // The project's files and folders, the digits a job draws anew for the names beside its targets
    // and for its end folders left out.
    Tree ProjectTree() const
    {
        Tree now;
        for (const auto& file : box.Tree()) {
            if (file.first.rfind("Project/", 0) != 0 || file.first == "Project/")
                continue;
            std::string name = file.first.substr(8);
            for (std::size_t mark = name.find(".~"); mark != std::string::npos; mark = name.find(".~", mark + 2)) {
                const std::size_t digits = name.find_first_not_of("0123456789abcdef", mark + 2);
                name.replace(mark + 2, (digits == std::string::npos ? name.size() : digits) - mark - 2, "#");
            }
            now[name] = file.second;
        }
        return now;
    }
    std::vector<std::string> ListedPlaces() const
    {
        std::vector<std::string> places, tags;
        zCJobKnownPlaces::Parse(known.Read("places.lst"), places, tags);
        return places;
    }

    FileSandbox box;
    FileSandbox records;
    FileSandbox known;
};

// Both spellings learned, in either order, are one place of the list.
TEST_F(JobPlaceSpellingsTest, ASecondSpellingOfAKnownFolderIsNoNewPlace)
{
    const std::string project = box.Native("Project");
    std::vector<std::pair<std::string, std::string>> spellings = {
        {"a trailing separator", project + std::string(1, std::filesystem::path::preferred_separator)},
    };
    // The C runtime on Windows cannot tell what a folder is; the program's own reader can (its
    // tests under Wine hold the spellings Windows has).
#ifndef _WIN32
    spellings.push_back({"folder/sub/..", box.Native("Project/sub/..")});
    std::filesystem::create_directory_symlink(box.Path("Project"), box.Path("link"));
    spellings.push_back({"a link to it", box.Native("link")});
#endif
    for (const auto& spelling : spellings) {
        for (const bool aliasFirst : {false, true}) {
            SCOPED_TRACE(spelling.first + (aliasFirst ? ", learned first" : ", learned second"));
            std::filesystem::remove(known.Path("places.lst"));
            zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
            const std::string first = aliasFirst ? spelling.second : project;
            const std::string second = aliasFirst ? project : spelling.second;
            zCJobKnownPlaces::Learn(first);
            zCJobKnownPlaces::Learn(second);
            zCJobKnownPlaces::Learn(box.Native("Project/sub"));
            EXPECT_EQ(ListedPlaces(), (std::vector<std::string>{first, box.Native("Project/sub")}));
            EXPECT_EQ(zCJobKnownPlaces::Places(), ListedPlaces());
        }
    }
}

#ifndef _WIN32
// A spelling the list holds that named the folder once and names another now (a link made to point
// elsewhere) makes the folder no known place: learned by its own spelling, it is a new one.
TEST_F(JobPlaceSpellingsTest, ASpellingThatNamesAnotherFolderSinceKnowsItNoMore)
{
    std::filesystem::create_directories(box.Path("Other"));
    std::filesystem::create_directory_symlink(box.Path("Project"), box.Path("link"));
    zCJobKnownPlaces::Learn(box.Native("link"));
    EXPECT_EQ(zCJobKnownPlaces::Places(), (std::vector<std::string>{box.Native("link")}));
    zCJobKnownPlaces::Learn(box.Native("Project"));
    EXPECT_EQ(ListedPlaces(), (std::vector<std::string>{box.Native("link")}));
    std::filesystem::remove(box.Path("link"));
    std::filesystem::create_directory_symlink(box.Path("Other"), box.Path("link"));
    zCJobKnownPlaces::Learn(box.Native("Project/sub/.."));
    EXPECT_EQ(ListedPlaces(), (std::vector<std::string>{box.Native("link"), box.Native("Project/sub/..")}));
    EXPECT_EQ(zCJobKnownPlaces::Places(), ListedPlaces());
}
#endif

#ifndef _WIN32
// A job over the project that writes a.d and z.d and removes gone.d, killed at each step of its end,
// where the program's list holds the project under two spellings (as a list written before the
// folder was known to be one may): its record files emptied and its file of places lost, or kept
// with the second spelling among its places too, or all three lost. The start leaves what it leaves
// where the folder is spelled once, keeps every older file where a line names it, names no file
// that is not there, names each file once, and the next start says nothing.
TEST_F(JobPlaceSpellingsTest, OneFolderUnderTwoSpellingsIsSettledOnce)
{
    std::filesystem::create_directory_symlink(box.Path("Project"), box.Path("link"));
    const std::string project = box.Native("Project");
    const struct {
        const char* what;
        std::string alias;  // the folder spelled once where it is the project
        bool aliasFirst;    // the list holds the second spelling first
    } cases[] = {
        {"spelled once", project, false},
        {"a link to it", box.Native("link"), false},
        {"a link to it, learned first", box.Native("link"), true},
        {"folder/sub/..", box.Native("Project/sub/.."), false},
    };
    enum Lost { kPlaces, kRecordsOnly, kAll };
    const struct {
        const char* what;
        Lost lost;
    } losses[] = {
        {"record files emptied, file of places lost", kPlaces},
        {"record files emptied", kRecordsOnly},
        {"all three lost", kAll},
    };
    const Tree before = {{"a.d", "older a"}, {"z.d", "older z"}, {"gone.d", "gone"}, {"sub/", ""}};
    const Tree after = {{"a.d", "new a, longer"}, {"z.d", "new z, longer"}};
    for (const auto& loss : losses)
    for (int killedAt = 0;; ++killedAt) {
        Tree once;
        std::size_t linesOnce = 0;
        bool ended = false;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(loss.what) + ", " + c.what + ", killed at step " + std::to_string(killedAt));
            for (const auto& entry : std::filesystem::directory_iterator(box.Path("Project")))
                std::filesystem::remove_all(entry.path());
            for (const auto& file : before) {
                if (file.first.back() == '/')
                    std::filesystem::create_directories(box.Path("Project/" + file.first));
                else
                    box.Write("Project/" + file.first, file.second);
            }
            for (const std::string& name : records.Names(""))
                std::filesystem::remove(records.Path(name));
            host.Clear();
            // The list as a build that told places by their spelling wrote it.
            if (c.alias == project)
                WriteList({project});
            else
                WriteList(c.aliasFirst ? std::vector<std::string>{c.alias, project}
                                       : std::vector<std::string>{project, c.alias});
            FileLayerRoot layer(project);
            const pid_t child = fork();
            if (child == 0) {
                int steps = 0;
                zCJobChange::SetEndStepHook([&steps, killedAt] {
                    if (steps++ == killedAt)
                        _exit(3);
                    return true;
                });
                zCJobChange change;
                WriteFile("\\a.d", "new a, longer");
                WriteFile("\\z.d", "new z, longer");
                if (!HostRemoveFile(Host("gone.d")))
                    _exit(2);
                _exit(change.Finish() ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            if (WEXITSTATUS(status) == 0) {
                ended = true;
                break;
            }
            ASSERT_EQ(WEXITSTATUS(status), 3);
            // Both record files emptied, the file of places lost.
            for (const std::string& name : records.Names("")) {
                std::string recordName;
                if (loss.lost == kAll || (loss.lost == kPlaces && zCJobRecord::IsPlacesName(name, recordName)))
                    std::filesystem::remove(records.Path(name));
                else if (!zCJobRecord::IsPlacesName(name, recordName))
                    records.Write(name, std::string());
                else if (c.alias != project)
                    records.Write(name, WithPlace(records.Read(name), c.alias, c.aliasFirst));
            }
            zCJobChange::RecoverInterrupted();
            const Tree left = ProjectTree();
            const std::vector<std::string> lines = Texts();
            if (c.alias == project) {
                once = left;
                linesOnce = lines.size();
            } else {
                EXPECT_TRUE(left == once) << FileSandbox::Differences(once, left) << ::testing::PrintToString(lines);
                EXPECT_EQ(lines.size(), linesOnce) << ::testing::PrintToString(lines);
            }
            // Every older file in its target, or where a line names it; no line names a file that is
            // not there, nor one another line named (under either spelling).
            std::vector<std::filesystem::path> named, inNamed;
            for (const std::string& path : JobCross::Quoted(lines)) {
                if (path.rfind(box.Root(), 0) != 0)
                    continue;
                std::error_code error;
                EXPECT_TRUE(std::filesystem::exists(path, error)) << path << "\n" << ::testing::PrintToString(lines);
                if (!std::filesystem::is_regular_file(path, error)) {
                    for (const auto& entry : std::filesystem::directory_iterator(path, error))
                        inNamed.push_back(entry.path());
                    continue;
                }
                for (const std::filesystem::path& other : named)
                    EXPECT_FALSE(std::filesystem::equivalent(other, path, error))
                        << other << " and " << path << "\n" << ::testing::PrintToString(lines);
                named.push_back(path);
            }
            // Once every new file took its place, the older ones go.
            const bool allNew = std::all_of(after.begin(), after.end(), [&left](const auto& file) {
                return left.count(file.first) && left.at(file.first) == file.second;
            });
            for (const auto& file : before) {
                if (allNew || file.first.back() == '/' || (left.count(file.first) && left.at(file.first) == file.second))
                    continue;
                inNamed.insert(inNamed.end(), named.begin(), named.end());
                EXPECT_TRUE(std::any_of(inNamed.begin(), inNamed.end(),
                                        [&](const std::filesystem::path& path) {
                                            std::error_code error;
                                            return std::filesystem::is_regular_file(path, error) &&
                                                   box.Read(path.lexically_relative(box.Root()).string()) ==
                                                   file.second;
                                        }))
                    << file.first << "\n" << ::testing::PrintToString(lines) << ::testing::PrintToString(left);
            }
            EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));
            host.Clear();
            zCJobChange::RecoverInterrupted();
            EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
            EXPECT_TRUE(ProjectTree() == left) << FileSandbox::Differences(left, ProjectTree());
        }
        if (ended)
            break;
    }
}
#endif

#ifndef _WIN32
// A job that writes one folder through two spellings (the project, and a link to it) sets the older
// files of both aside in one end folder there, and takes one file under both spellings for one
// target. Killed at each step of its end, its record kept, or its record files emptied and its file
// of places lost, the start leaves the files as it leaves them for the job that spells the folder
// once, says the same lines, names no file that is not there, and the next start says nothing.
TEST_F(JobPlaceSpellingsTest, AJobThatWritesOneFolderUnderTwoSpellingsMakesOneEndFolderThere)
{
    std::filesystem::create_directory_symlink(box.Path("Project"), box.Path("link"));
    const Tree before = {{"a.d", "older a"}, {"z.d", "older z"}, {"gone.d", "gone"}};
    const struct {
        const char* what;
        std::function<void(const std::string& second)> write;
    } jobs[] = {
        {"a.d through the project, z.d and gone.d through the second spelling",
         [this](const std::string& second) {
             WriteFile("\\Project\\a.d", "new a, longer");
             WriteFile("\\" + second + "\\z.d", "new z, longer");
             if (!HostRemoveFile(Host(second + "\\gone.d")))
                 _exit(2);
         }},
        // One file under both spellings is one target: the last written wins.
        {"a.d and a new n.d through the project, then again through the second spelling",
         [](const std::string& second) {
             WriteFile("\\Project\\a.d", "first a");
             WriteFile("\\Project\\n.d", "first n");
             WriteFile("\\" + second + "\\a.d", "new a, longer");
             WriteFile("\\" + second + "\\n.d", "new n");
         }},
        {"gone.d removed through the project, then written through the second spelling",
         [this](const std::string& second) {
             if (!HostRemoveFile(Host("Project\\gone.d")))
                 _exit(2);
             WriteFile("\\" + second + "\\gone.d", "new gone");
         }},
    };
    for (const auto& job : jobs)
    for (const bool lost : {false, true})
    for (int killedAt = 0;; ++killedAt) {
        Tree once;
        std::vector<std::string> linesOnce;
        bool ended = false;
        // The second spelling: the project's own, then the link's.
        for (const std::string second : {"Project", "link"}) {
            SCOPED_TRACE(std::string(job.what) + ", " + second + ", " +
                         (lost ? "record files emptied, file of places lost" : "record kept") + ", killed at step " +
                         std::to_string(killedAt));
            for (const auto& entry : std::filesystem::directory_iterator(box.Path("Project")))
                std::filesystem::remove_all(entry.path());
            for (const auto& file : before)
                box.Write("Project/" + file.first, file.second);
            for (const std::string& name : records.Names(""))
                std::filesystem::remove(records.Path(name));
            std::filesystem::remove(known.Path("places.lst"));
            host.Clear();
            FileLayerRoot layer(box.Root());
            const pid_t child = fork();
            if (child == 0) {
                int steps = 0;
                zCJobChange::SetEndStepHook([&steps, killedAt] {
                    if (steps++ == killedAt)
                        _exit(3);
                    return true;
                });
                zCJobChange change;
                job.write(second);
                _exit(change.Finish() ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            if (WEXITSTATUS(status) == 0) {
                ended = true;
                break;
            }
            ASSERT_EQ(WEXITSTATUS(status), 3);
            const std::set<std::string> names = box.Names("Project");
            EXPECT_LE(std::count_if(names.begin(), names.end(), zCJobChange::IsEndFolderName), 1)
                << ::testing::PrintToString(names);
            if (lost) {
                for (const std::string& name : records.Names("")) {
                    std::string recordName;
                    if (zCJobRecord::IsPlacesName(name, recordName))
                        std::filesystem::remove(records.Path(name));
                    else
                        records.Write(name, std::string());
                }
            }
            zCJobChange::RecoverInterrupted();
            const Tree left = ProjectTree();
            // The lines, the digits drawn anew by each job left out, and the folder by one spelling:
            // it is named once.
            std::vector<std::string> lines = Texts();
            for (std::string& line : lines) {
                line = std::regex_replace(line, std::regex("\\.~[0-9a-f]+"), ".~#");
                for (std::size_t at = line.find(box.Native("link")); at != std::string::npos;
                     at = line.find(box.Native("link")))
                    line.replace(at, box.Native("link").size(), box.Native("Project"));
            }
            if (second == "Project") {
                once = left;
                linesOnce = lines;
            } else {
                EXPECT_TRUE(left == once) << FileSandbox::Differences(once, left) << ::testing::PrintToString(lines);
                EXPECT_EQ(lines, linesOnce);
            }
            for (const std::string& path : JobCross::Quoted(Texts())) {
                std::error_code error;
                if (path.rfind(box.Root(), 0) == 0) {
                    EXPECT_TRUE(std::filesystem::exists(path, error)) << path << "\n"
                                                                     << ::testing::PrintToString(Texts());
                }
            }
            EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));
            host.Clear();
            zCJobChange::RecoverInterrupted();
            EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
        }
        if (ended || HasFailure())
            break;
    }
}
#endif

#ifndef _WIN32
// An earlier job's end refused and its undo not whole (b.d held, so its record is kept for another
// try under a tag of its own, its names keeping the tag they were given), the job spelled through
// a link to the project, the program's list spelling the project itself; then a later job over the
// project killed before its end, its record files emptied and its file of places lost. A job's start
// leaves that record, which tells no folder, to the program's start; the program's start takes none
// of the earlier job's names for the later one's or for nobody's: it leaves the files and says what
// it says as where both jobs spell the folder alike; once the hold goes, the next start brings every
// older file back, and the one after says nothing.
TEST_F(JobPlaceSpellingsTest, AnotherRecordsNamesUnderAnotherSpellingAreThatRecords)
{
    std::filesystem::create_directory_symlink(box.Path("Project"), box.Path("link"));
    const Tree before = {{"a.d", "older a"}, {"b.d", "older b"}, {"c.d", "older c"}};
    Tree once;
    std::vector<std::string> linesOnce;
    for (const std::string earlier : {"Project", "link"}) {
        SCOPED_TRACE("the earlier job through " + earlier);
        for (const auto& entry : std::filesystem::directory_iterator(box.Path("Project")))
            std::filesystem::remove_all(entry.path());
        for (const auto& file : before)
            box.Write("Project/" + file.first, file.second);
        for (const std::string& name : records.Names(""))
            std::filesystem::remove(records.Path(name));
        WriteList({box.Native("Project")});
        FileLayerRoot layer(box.Root());
        bool refusedC = false;
        bool holdB = true;
        zCJobChange::SetEndStepPathHook([&](const std::string& path) {
            errno = EACCES;
            if (path == box.Native(earlier + "/c.d") && !refusedC) {
                refusedC = true;
                return false;
            }
            return !(refusedC && holdB && path == box.Native(earlier + "/b.d"));
        });
        {
            zCJobChange change;
            WriteFile("\\" + earlier + "\\a.d", "earlier a");
            WriteFile("\\" + earlier + "\\b.d", "earlier b");
            WriteFile("\\" + earlier + "\\c.d", "earlier c");
            EXPECT_FALSE(change.Finish());
        }
        ASSERT_EQ(box.Read("Project/b.d"), "earlier b");
        const std::set<std::string> kept = records.Names("");
        ASSERT_FALSE(kept.empty());
        const pid_t child = fork();
        if (child == 0) {
            zCJobChange change;
            WriteFile("\\Project\\a.d", "later a");
            WriteFile("\\Project\\x.d", "later x");
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 3);
        for (const std::string& name : records.Names("")) {
            std::string recordName;
            if (kept.count(name) != 0)
                continue;
            if (zCJobRecord::IsPlacesName(name, recordName))
                std::filesystem::remove(records.Path(name));
            else
                records.Write(name, std::string());
        }
        // A job's start, then the program's: the earlier job's names are said by no line as names no
        // record names, or as a job's whose record is gone. A job leaves the record that tells nothing
        // of where its job wrote to the program's start, and says nothing.
        const std::set<std::string> withEmptied = records.Names("");
        for (const bool jobStart : {true, false}) {
            SCOPED_TRACE(jobStart ? "a job's start" : "the program's start");
            host.Clear();
            if (jobStart) {
                zCJobChange change;
                EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
                EXPECT_EQ(records.Names(""), withEmptied);
                continue;
            }
            zCJobChange::RecoverInterrupted();
            for (const std::string& line : Texts()) {
                EXPECT_EQ(line.find("no record names"), std::string::npos) << line;
                EXPECT_EQ(line.find("record is gone"), std::string::npos) << line;
            }
            const Tree left = ProjectTree();
            if (earlier == "Project") {
                once = left;
                linesOnce = Texts();
            } else {
                EXPECT_TRUE(left == once) << FileSandbox::Differences(once, left) << ::testing::PrintToString(Texts());
                EXPECT_EQ(Texts().size(), linesOnce.size())
                    << ::testing::PrintToString(Texts()) << ::testing::PrintToString(linesOnce);
            }
            EXPECT_EQ(records.Names(""), kept);
        }
        holdB = false;
        host.Clear();
        zCJobChange::RecoverInterrupted();
        const Tree undone = {{"a.d", "older a"}, {"b.d", "older b"}, {"c.d", "older c"}};
        EXPECT_TRUE(ProjectTree() == undone) << FileSandbox::Differences(undone, ProjectTree()) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(records.Names("").empty()) << ::testing::PrintToString(records.Names(""));
        host.Clear();
        zCJobChange::RecoverInterrupted();
        EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
    }
}
#endif

#ifndef _WIN32
// Within one job a folder under two spellings (a link to it, "folder/sub/..") is one folder: what
// the job wrote, made or removed through one spelling it reads, lists and writes again through the
// other as its own, never the older bytes on the disk; its record notes the folder as one place; its
// end leaves the last bytes it wrote.
TEST_F(JobPlaceSpellingsTest, WhatAJobWroteThroughOneSpellingItReadsThroughAnother)
{
    std::filesystem::create_directory_symlink(box.Path("Project"), box.Path("link"));
    const auto write = &WriteThroughHost;
    const auto read = &ReadThroughHost;
    const struct {
        const char* what;
        std::string alias;
    } spellings[] = {{"a link to it", box.Native("link")}, {"folder/sub/..", box.Native("Project/sub/..")}};
    for (const auto& spelling : spellings) {
        for (const bool aliasFirst : {false, true}) {
            SCOPED_TRACE(std::string(spelling.what) + (aliasFirst ? ", written through it" : ", read through it"));
            for (const auto& entry : std::filesystem::directory_iterator(box.Path("Project")))
                std::filesystem::remove_all(entry.path());
            box.Write("Project/a.d", "older a");
            box.Write("Project/gone.d", "gone");
            box.MakeDir("Project/sub");
            const std::string first = aliasFirst ? spelling.alias : box.Native("Project");
            const std::string second = aliasFirst ? box.Native("Project") : spelling.alias;
            {
                zCJobChange change;
                write(first + "/a.d", "new a, longer");
                write(first + "/made.d", "made");
                ASSERT_TRUE(HostRemoveFile(first + "/gone.d"));
                EXPECT_EQ(read(second + "/a.d"), "new a, longer");
                zTHostFileInfo info;
                ASSERT_TRUE(HostGetInfo(second + "/a.d", info));
                EXPECT_EQ(info.size, 13);
                EXPECT_EQ(read(second + "/made.d"), "made");
                EXPECT_FALSE(HostExists(second + "/gone.d"));
                std::vector<zTHostDirEntry> entries;
                ASSERT_TRUE(HostListDirectory(second, entries));
                std::vector<std::string> names;
                for (const zTHostDirEntry& entry : entries)
                    names.push_back(entry.name);
                EXPECT_EQ(names, (std::vector<std::string>{"a.d", "made.d", "sub"}));
                write(second + "/a.d", "last a");
                EXPECT_EQ(read(first + "/a.d"), "last a");
                // A file new to the job through the other spelling: its folder is no second place.
                write(second + "/other.d", "other");
                std::vector<std::string> places;
                for (const std::string& name : records.Names("")) {
                    std::string recordName;
                    if (zCJobRecord::IsPlacesName(name, recordName))
                        EXPECT_TRUE(zCJobRecord::ParsePlaces(records.Read(name), places));
                }
                EXPECT_EQ(places, std::vector<std::string>{first});
                EXPECT_TRUE(change.Finish()) << ::testing::PrintToString(Texts());
            }
            const Tree expected = {{"a.d", "last a"}, {"made.d", "made"}, {"other.d", "other"}, {"sub/", ""}};
            EXPECT_TRUE(ProjectTree() == expected) << FileSandbox::Differences(expected, ProjectTree());
        }
    }
}
#endif

#ifndef _WIN32
// A target whose second name is one an end of the program's own kept (its removal held off), noted
// under one spelling of its folder: a later job that writes the target through any spelling takes it
// for a file of one name and renames its new file in, so that the kept name keeps the older bytes,
// which a copy into the target in place would overwrite.
TEST_F(JobPlaceSpellingsTest, TheProgramsOwnSecondNameOfATargetIsKnownThroughAnySpelling)
{
    std::filesystem::create_directory_symlink(box.Path("Project"), box.Path("link"));
    const std::string kept = "Project/end.~0badf00d.job/b.d";
    const struct {
        const char* what;
        std::string folder;
    } spellings[] = {{"spelled as noted", box.Native("Project")},
                     {"a link to it", box.Native("link")},
                     {"folder/sub/..", box.Native("Project/sub/..")}};
    for (const auto& spelling : spellings) {
        SCOPED_TRACE(spelling.what);
        std::filesystem::remove_all(box.Path("Project/end.~0badf00d.job"));
        std::filesystem::remove(box.Path("Project/b.d"));
        box.Write("Project/b.d", "older b");
        box.MakeDir("Project/end.~0badf00d.job");
        std::filesystem::create_hard_link(box.Path("Project/b.d"), box.Path(kept));
        zCJobRecovery::NoteOwnSecondNames({box.Native(kept)});
        {
            zCJobChange change;
            std::FILE* file = HostOpenFile(spelling.folder + "/b.d", "wb");
            ASSERT_NE(file, nullptr);
            EXPECT_GE(std::fputs("later b", file), 0);
            EXPECT_EQ(std::fclose(file), 0);
            EXPECT_TRUE(change.Finish()) << ::testing::PrintToString(Texts());
        }
        EXPECT_EQ(box.Read("Project/b.d"), "later b");
        EXPECT_EQ(box.Read(kept), "older b");
    }
}
#endif

} // namespace
