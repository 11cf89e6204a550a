// The program's list of the places its jobs write in: read whole or not at all, bounded, shared
// between instances of the program, and nothing of it left behind by a kill.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "DiskRoom.h"
#include "FileLayerRoot.h"
#include "FileSandbox.h"
#include "JobEndFixture.h"
#include "KnownPlacesBytes.h"
#include "LittleEndian.h"
#include "zCCrc.h"
#include "zCJobChange.h"
#include "zCJobKnownPlaces.h"
#include "zCJobRecord.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

class JobKnownPlacesTest : public JobEndFixture {};

// The program's list of the places its jobs write in: read whole or not at all, a byte changed
// or a cut anywhere is no list (and no crash), and what was learned and said is read back.
TEST_F(JobKnownPlacesTest, TheListOfPlacesIsReadWholeOrNotAtAll)
{
    FileSandbox known;
    zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
    zCJobKnownPlaces::Learn(box.Native("_compiled"));
    zCJobKnownPlaces::Learn(box.Native("Sub folder"));
    zCJobKnownPlaces::Learn(box.Native("_compiled"));
    zCJobKnownPlaces::NoteSaid({"0badf"});
    const std::string bytes = known.Read("places.lst");
    zCJobChange::SetKnownPlacesFile(std::string());
    std::vector<std::string> places, tags;
    ASSERT_TRUE(zCJobKnownPlaces::Parse(bytes, places, tags));
    EXPECT_EQ(places, (std::vector<std::string>{box.Native("_compiled"), box.Native("Sub folder")}));
    EXPECT_EQ(tags, std::vector<std::string>{"0badf"});
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        EXPECT_FALSE(zCJobKnownPlaces::Parse(changed, places, tags)) << "byte " << at;
        EXPECT_FALSE(zCJobKnownPlaces::Parse(bytes.substr(0, at), places, tags)) << "cut at " << at;
        EXPECT_TRUE(places.empty() && tags.empty());
    }
    // A count larger than the bytes can hold, its checksum made good.
    std::string counted = bytes.substr(0, bytes.size() - 4);
    counted[4] = static_cast<char>(0xff);
    unsigned char check[4];
    zPutLE32(check, Crc32Buffer(counted.data(), counted.size(), 0));
    counted.append(reinterpret_cast<const char*>(check), sizeof check);
    EXPECT_FALSE(zCJobKnownPlaces::Parse(counted, places, tags));
}

// A place learned while the list cannot be written (the program's disk full) is written with the
// next place a job learns once there is room, in the same run of the program: a job there killed
// later, its record, copy and places lost, is still found by the program's start.
TEST_F(JobKnownPlacesTest, APlaceTheListCouldNotTakeIsWrittenOnceThereIsRoom)
{
    FileSandbox known;
    zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
    box.MakeDir("First");
    box.MakeDir("Project");
    zCJobKnownPlaces::Learn(box.Native("First"));
    const std::string whole = known.Read("places.lst");
    {
        DiskRoom room(static_cast<std::size_t>(whole.size()));
        zCJobKnownPlaces::Learn(box.Native("Project"));
    }
    EXPECT_EQ(known.Read("places.lst"), whole);
    EXPECT_EQ(known.Names(""), Names{"places.lst"});
    zCJobKnownPlaces::Learn(box.Native("Project"));
    std::vector<std::string> places, tags;
    ASSERT_TRUE(zCJobKnownPlaces::Parse(known.Read("places.lst"), places, tags));
    EXPECT_EQ(places, (std::vector<std::string>{box.Native("First"), box.Native("Project")}));
    zCJobChange::SetKnownPlacesFile(std::string());
}

// The program's list of places forgets neither a tag a start said nor a place where its names wait
// while they are there: not when a write of the list is refused (the disk full at the list's size),
// nor past the most places it keeps, nor when the place is out of reach for one start. The end folder
// of a job whose record is gone is said once: neither a later job there nor the starts after it say
// it again.
TEST_F(JobKnownPlacesTest, TheListOfPlacesForgetsNothingThatStillWaits)
{
    FileSandbox known;
    const std::string list = known.Native("places.lst");
    const std::string lostEnd = "_compiled/end.~0badf123.job";
    const auto listed = [&known](std::vector<std::string>& places, std::vector<std::string>& tags) {
        return zCJobKnownPlaces::Parse(known.Read("places.lst"), places, tags);
    };
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
    };
    const Case cases[] = {
        {"a write of the list refused",
         [&] {
             {
                 DiskRoom room(static_cast<std::size_t>(std::filesystem::file_size(known.Path("places.lst"))));
                 zCJobKnownPlaces::Learn(box.Native("Other"));
             }
             EXPECT_EQ(known.Names(""), Names{"places.lst"});
         }},
        {"more newer places than the list keeps",
         [&] {
             std::vector<std::string> places, tags;
             ASSERT_TRUE(listed(places, tags));
             for (int i = 0; i < 1023; ++i) {
                 box.MakeDir("More/" + std::to_string(i));
                 places.push_back(box.Native("More/" + std::to_string(i)));
             }
             known.Write("places.lst", ListBytes(places, tags));
             zCJobChange::SetKnownPlacesFile(list);
             box.MakeDir("Other");
             zCJobKnownPlaces::Learn(box.Native("Other"));
             zCJobChange::RecoverInterrupted();
             ASSERT_TRUE(listed(places, tags));
             EXPECT_EQ(places.size(), 1024u);
         }},
        {"the place out of reach for a start",
         [&] {
             std::filesystem::rename(box.Path("_compiled"), box.Path("_away"));
             zCJobChange::RecoverInterrupted();
             std::filesystem::rename(box.Path("_away"), box.Path("_compiled"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearAll();
        std::filesystem::remove(known.Path("places.lst"));
        zCJobChange::SetKnownPlacesFile(list);
        box.Write(lostEnd + "/A.MAN", "older A");
        box.Write("_compiled/A.MAN", "new A");
        zCJobKnownPlaces::Learn(box.Native("_compiled"));
        zCJobChange::RecoverInterrupted();
        ASSERT_TRUE(HasLine("'" + box.Native("_compiled") + "' holds names of the kind a job gives that no record names: 1 file(s) in 1 folder(s) named as a job's end folders, such as '" +
                            box.Native(lostEnd) + "'"))
            << ::testing::PrintToString(Texts());
        host.Clear();
        c.meanwhile();
        // The program started again, a job there, and the program started again.
        zCJobChange::SetKnownPlacesFile(list);
        {
            zCJobChange change;
            WriteFile("\\_compiled\\B.MAN", "new B");
            EXPECT_TRUE(change.Finish());
        }
        zCJobChange::SetKnownPlacesFile(list);
        zCJobChange::RecoverInterrupted();
        EXPECT_FALSE(HasLine("0badf")) << ::testing::PrintToString(Texts());
        EXPECT_EQ(box.Read(lostEnd + "/A.MAN"), "older A");
        std::vector<std::string> places, tags;
        ASSERT_TRUE(listed(places, tags));
        EXPECT_NE(std::find(places.begin(), places.end(), box.Native("_compiled")), places.end());
        EXPECT_EQ(tags, std::vector<std::string>{"0badf"});
    }
    zCJobChange::SetKnownPlacesFile(std::string());
}

// The list stays within the most places it keeps whatever folders go away, as a folder removed is
// not told from a drive away: at the program's start and as jobs learn more. Beyond the most a
// place stays while a record names it: one that waits for its folder to come back.
TEST_F(JobKnownPlacesTest, TheListStaysWithinItsMostWhateverFoldersGoAway)
{
    FileSandbox known;
    const std::string list = known.Native("places.lst");
    zCJobChange::SetKnownPlacesFile(list);
    box.MakeDir("Away");
    {
        zCJobRecord record;
        ASSERT_TRUE(record.Create(records.Root()));
        ASSERT_TRUE(record.NoteFile(box.Native("Away/a.d")));
        ASSERT_TRUE(record.WritePlacesNoted());
    }
    std::filesystem::rename(box.Path("Away"), box.Path("Elsewhere"));
    // Learned as a list kept over many runs holds them, their folders removed since.
    std::vector<std::string> learned{box.Native("Away")};
    for (int i = 0; i < 1100; ++i)
        learned.push_back(box.Native("Gone/" + std::to_string(i)));
    known.Write("places.lst", ListBytes(learned, {}));
    const auto learnRemoved = [this](int from, int count) {
        for (int i = from; i < from + count; ++i) {
            box.MakeDir("Gone/" + std::to_string(i));
            zCJobKnownPlaces::Learn(box.Native("Gone/" + std::to_string(i)));
        }
        std::filesystem::remove_all(box.Path("Gone"));
    };
    const auto expectWithinMost = [&known, this](int newest) {
        std::vector<std::string> places, tags;
        ASSERT_TRUE(zCJobKnownPlaces::Parse(known.Read("places.lst"), places, tags));
        EXPECT_LE(places.size(), 1024u);
        EXPECT_EQ(places.front(), box.Native("Away"));
        EXPECT_EQ(places.back(), box.Native("Gone/" + std::to_string(newest)));
    };
    zCJobChange::SetKnownPlacesFile(list);
    zCJobChange::RecoverInterrupted();
    expectWithinMost(1099);
    learnRemoved(1100, 200);
    expectWithinMost(1299);
}

// The program's start removes what writes of the list a kill cut short left beside it, and nothing
// else: a file of the user's named nearly so stays, and so does one another instance writes now.
// Killed as the list stepped aside for the new one, a whole one takes its place.
TEST_F(JobKnownPlacesTest, TheStartRemovesWhatWritesOfTheListLeftAndNothingElse)
{
    FileSandbox known;
    zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
    box.MakeDir("Project");
    zCJobKnownPlaces::Learn(box.Native("Project"));
    const std::string list = known.Read("places.lst");
    Names kept{"places.lst",
               "places.lst.~0badf00.lst",
               "places.lst.~0badf00d1.lst",
               "places.lst.~0badf00g.lst",
               "places.lst.~0badf00d.lst.bak",
               "places.lst.~0badf00d.tmp",
               "places.lst.~0badf00d0123456789a.lst",
               "places.lst~0badf00d.lst",
               "other.lst.~0badf00d.lst"};
    for (const std::string& name : kept) {
        if (name != "places.lst")
            known.Write(name, "the user's");
    }
    const auto start = [&known] {
        known.Write("places.lst.~0badf00d.lst", "TVJK cut");
        zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
        zCJobChange::RecoverInterrupted();
    };
    start();
    EXPECT_EQ(known.Names(""), kept);
    EXPECT_EQ(known.Read("places.lst"), list);
    std::filesystem::rename(known.Path("places.lst"), known.Path("places.lst.~12345678.lst"));
    start();
    EXPECT_EQ(known.Names(""), kept);
    EXPECT_EQ(known.Read("places.lst"), list);

    known.Write("places.lst.~0badf00d.lst", "TVJK being written");
    const std::string lock = known.Native("places.lst.lock");
#ifdef _WIN32
    int held = -1;
    ASSERT_EQ(_sopen_s(&held, lock.c_str(), _O_CREAT | _O_RDWR, _SH_DENYRW, _S_IREAD | _S_IWRITE), 0);
#else
    const int held = open(lock.c_str(), O_CREAT | O_RDWR, 0666);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
#endif
    zCJobKnownPlaces::RemoveLeftWrites();
    EXPECT_EQ(known.Read("places.lst.~0badf00d.lst"), "TVJK being written");
#ifdef _WIN32
    _close(held);
#else
    close(held);
#endif
}

#ifndef _WIN32
// Two instances of the program whose jobs learn places at the same moment: every place either
// learned is listed after, however their reads and writes of the list meet.
TEST_F(JobKnownPlacesTest, PlacesTwoInstancesLearnAtOnceAreAllListed)
{
    FileSandbox known;
    const int each = 300;
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::filesystem::remove(known.Path("places.lst"));
        zCJobChange::SetKnownPlacesFile(known.Native("places.lst"));
        // Both begin once the parent closes the pipe.
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        pid_t children[2];
        for (int instance = 0; instance < 2; ++instance) {
            children[instance] = fork();
            if (children[instance] == 0) {
                close(go[1]);
                char byte;
                (void)!read(go[0], &byte, 1);
                for (int i = 0; i < each; ++i)
                    zCJobKnownPlaces::Learn(box.Native(std::to_string(instance) + "/" + std::to_string(i)));
                _exit(0);
            }
        }
        close(go[0]);
        close(go[1]);
        for (const pid_t child : children) {
            int status = -1;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        std::vector<std::string> places, tags;
        ASSERT_TRUE(zCJobKnownPlaces::Parse(known.Read("places.lst"), places, tags));
        const std::set<std::string> listed(places.begin(), places.end());
        std::vector<std::string> missing;
        for (int instance = 0; instance < 2; ++instance) {
            for (int i = 0; i < each; ++i) {
                const std::string place = box.Native(std::to_string(instance) + "/" + std::to_string(i));
                if (listed.count(place) == 0)
                    missing.push_back(place);
            }
        }
        EXPECT_TRUE(missing.empty()) << missing.size() << " missing, such as " << missing.front();
        EXPECT_EQ(places.size(), listed.size());
    }
}
#endif

} // namespace
