// The archiver factory: the archive header written and read, and the archiver it names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>

#include "ArchiverFixture.h"
#include "zCArchiverBinSafe.h"

namespace {

using Strings = std::vector<std::string>;

const char* const kEnd = "END\n";

// Every header test here writes or reads through a real archiver, so the test name is the only way
// to tell the cases apart: WrittenHeader yields the exact bytes WriteHeader put into a sandbox
// file, and ReadBack yields what ReadHeader made of given bytes.
class ArchiverHeaderTest : public ArchiverFixture {
protected:
    // The header WriteHeader gives for a BIN_SAFE archiver.
    std::string WrittenHeader(int mode, int saveGame, int flags)
    {
        // The class line in every expected header is zCArchiverBinSafe and comes from this
        // archiver, while the mode line follows the mode argument; a BINARY mode given to this
        // BIN_SAFE archiver is written as BINARY.
        ArchiverHold archiver(zCArchiverFactory::CreateArchiverByMode(zARC_MODE_BIN_SAFE));
        {
            // The inner scope ends the file object before box.Read, and the leading backslash puts
            // head.txt at the sandbox root the fixture maps.
            zFILE_VDFS file("\\head.txt");
            EXPECT_EQ(file.Create(), 0);
            zCArchiverFactory::WriteHeader(archiver.get(), mode, saveGame, flags, nullptr, &file);
            // Closing before the read makes sure the header bytes are in the sandbox file when
            // box.Read looks at it.
            file.Close();
        }
        return box.Read("head.txt");
    }

    // Collects every output of one ReadHeader call so a case can check them all at once.
    struct ReadResult {
        bool completed = false;
        std::string archiverClass;  // empty without an archiver
        // Starts at -1 so an unset output shows; the fault cases expect 0, so ReadHeader sets mode
        // and saveGame even when it fails.
        int mode = -1;
        int saveGame = -1;
        std::string rest;  // the line the header left in place
    };

    // Writes content to the sandbox, runs ReadHeader as a job, then reads one more line to show
    // where the header left the file position.
    ReadResult ReadBack(const std::string& content)
    {
        box.Write("read.txt", content);
        auto file = OpenForReading("read.txt");
        ReadResult result;
        zCArchiver* archiver = nullptr;
        // completed is false when the job ends through a reported error, as in every fault case
        // below.
        result.completed = RunJob([&] {
            zCArchiverFactory::ReadHeader(0, nullptr, file.get(), archiver, result.mode, result.saveGame);
        });
        // archiver stays null when the read fails; otherwise its class name is taken and the
        // reference released so no archiver outlives the call.
        if (archiver) {
            result.archiverClass = archiver->GetClassDef()->GetClassName();
            archiver->Release();
        }
        zSTRING line;
        // Read after the header so result.rest is the first line the header did not consume, or
        // empty when nothing is left.
        file->ReadLine(line);
        result.rest = line;
        return result;
    }
};

TEST_F(ArchiverHeaderTest, NoDateFlagGivesExactlyMagicVersionClassModeSaveGameEnd)
{
    struct Case {
        int mode;
        int saveGame;
        const char* modeLine;
        const char* saveGameLine;
    };
    // The BIN_SAFE case passes saveGame -5 and expects "saveGame 1": a nonzero save-game value is
    // written as 1.
    const Case cases[] = {
        {zARC_MODE_BINARY, 0, "BINARY", "saveGame 0"},
        {zARC_MODE_ASCII, 1, "ASCII", "saveGame 1"},
        {zARC_MODE_ASCII_PROPS, 0, "ASCII_PROPS", "saveGame 0"},
        {zARC_MODE_BIN_SAFE, -5, "BIN_SAFE", "saveGame 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modeLine);
        // With zARC_FLAG_NO_DATE the header has no date and no user line, so the whole file is
        // compared.
        EXPECT_EQ(WrittenHeader(c.mode, c.saveGame, zARC_FLAG_NO_DATE),
                  std::string("Tolvan Archive\nver 1\nzCArchiverBinSafe\n") + c.modeLine + "\n" + c.saveGameLine +
                      "\n" + kEnd);
    }
    // The writer reports nothing.
    EXPECT_EQ(Texts(), Strings{});
}

TEST_F(ArchiverHeaderTest, DateLineHasNoLeadingZerosAndUserFollows)
{
    // Flags 2 lets the date and user lines in; both come from the fixture's stamp source, which
    // gives day 3, month 2, year 2006, 9:07:05 and the user tester.
    EXPECT_EQ(WrittenHeader(zARC_MODE_BINARY, 0, 2),
              "Tolvan Archive\nver 1\nzCArchiverBinSafe\nBINARY\nsaveGame 0\n"
              "date 3.2.2006 9:7:5\nuser tester\nEND\n");
}

TEST_F(ArchiverHeaderTest, UserLineOnlyForANameTheSystemCouldGive)
{
    struct Case {
        bool hasUser;
        std::string user;
        bool written;
    };
    // A user line is expected only for a non-empty name shorter than 200 characters with no line
    // feed, and only when the stamp says there is a user.
    const Case cases[] = {
        {true, "Anna Berg", true},
        {true, std::string(199, 'u'), true},
        {false, "tester", false},
        {true, "", false},
        {true, std::string(200, 'u'), false},  // does not fit the 200-character buffer
        {true, "eve\nEND", false},             // would end the header early
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // The fixture's stamp object is changed per case before the header is written.
        stamp.hasUser = c.hasUser;
        stamp.user = c.user;
        const std::string expected = "saveGame 0\ndate 3.2.2006 9:7:5\n" + (c.written ? "user " + c.user + "\n" : "") +
                                     kEnd;
        const std::string header = WrittenHeader(zARC_MODE_BINARY, 0, 0);
        // Comparing from "saveGame" on skips the fixed front and checks only date, user and END.
        EXPECT_EQ(header.substr(header.find("saveGame")), expected);
    }
}

TEST_F(ArchiverHeaderTest, DefaultSourceGivesTheLocalTimeAndTheEnvironmentsUser)
{
    // A null source makes WriteHeader take the real local clock and the environment's user name.
    zSetArchiveStampSource(nullptr);
    const std::string header = WrittenHeader(zARC_MODE_BINARY, 0, 0);
#ifdef _WIN32
    const char* user = std::getenv("USERNAME");
#else
    const char* user = std::getenv("USER");
#endif
    // An unset or empty variable gives no user line, matching the rule of the previous test.
    const std::string userLine = user && *user ? std::string("user ") + user + "\n" : "";
    const std::string front = "Tolvan Archive\nver 1\nzCArchiverBinSafe\nBINARY\nsaveGame 0\ndate ";
    ASSERT_EQ(header.substr(0, front.size()), front);
    const std::size_t dateEnd = header.find('\n', front.size());
    ASSERT_NE(dateEnd, std::string::npos);
    EXPECT_EQ(header.substr(dateEnd + 1), userLine + kEnd);
    int d = 0, m = 0, y = 0, h = 0, min = 0, s = 0;
    const std::string date = header.substr(front.size(), dateEnd - front.size());
    // All six fields have to parse, or the date line has the wrong shape.
    ASSERT_EQ(std::sscanf(date.c_str(), "%d.%d.%d %d:%d:%d", &d, &m, &y, &h, &min, &s), 6) << date;
    const std::string again = std::to_string(d) + "." + std::to_string(m) + "." + std::to_string(y) + " " +
                              std::to_string(h) + ":" + std::to_string(min) + ":" + std::to_string(s);
    // Rebuilding from the parsed numbers gives the same text only without padding: "03.02.2006"
    // would parse to 3, 2, 2006 and rebuild as "3.2.2006".
    EXPECT_EQ(date, again);  // no leading zeros
    // s may be 60 to allow a leap second.
    EXPECT_TRUE(d >= 1 && d <= 31 && m >= 1 && m <= 12 && y >= 2000 && h < 24 && min < 60 && s <= 60) << date;
}

TEST_F(ArchiverHeaderTest, ReadingTakesModeAndSaveGameAndIgnoresOtherKeys)
{
    struct Case {
        const char* content;
        const char* archiverClass;
        int mode;
        int saveGame;
    };
    // Mode numbers follow from the cases: BINARY 0, ASCII 1, ASCII_PROPS 2, BIN_SAFE 3; an unknown
    // key like "foo bar" and a bare "date" are skipped, and CRLF endings and "version 1" are
    // accepted too.
    const Case cases[] = {
        {"Tolvan Archive\nver 1\nzCArchiverBinSafe\nBIN_SAFE\nsaveGame 1\ndate 3.2.2006 9:7:5\nuser x\nEND\nrest",
         "zCArchiverBinSafe", 3, 1},
        {"Tolvan Archive\nver 1\nzCArchiverBinSafe\nASCII_PROPS\nfoo bar\nsaveGame 17\ndate\nEND\nrest",
         "zCArchiverBinSafe", 2, 17},
        {"Tolvan Archive\r\nversion 1\r\nzCArchiverBinSafe\r\nASCII\r\nsaveGame -3\r\nEND\r\nrest",
         "zCArchiverBinSafe", 1, -3},
        // A header cut short ends at the end of the file.
        {"Tolvan Archive\nver 1\nzCArchiverBinSafe\nBINARY\nsaveGame 1\n", "zCArchiverBinSafe", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const ReadResult result = ReadBack(c.content);
        EXPECT_TRUE(result.completed);
        EXPECT_EQ(result.archiverClass, c.archiverClass);
        EXPECT_EQ(result.mode, c.mode);
        EXPECT_EQ(result.saveGame, c.saveGame);
        // Only cases with text after END check that this text is left in place.
        if (std::string(c.content).find("rest") != std::string::npos) {
            EXPECT_EQ(result.rest, "rest");
        }
    }
    // Fewer than 3 bytes after a line end the header; 3 are still read as a key line.
    const std::string cut = "Tolvan Archive\nver 1\nzCArchiverBinSafe\nBINARY\nsaveGame 1\n";
    // Two bytes after the last line end the header and stay for the next read; three bytes are
    // consumed as one more key line, so nothing remains.
    EXPECT_EQ(ReadBack(cut + "re").rest, "re");
    EXPECT_EQ(ReadBack(cut + "res").rest, "");
    EXPECT_EQ(Texts(), Strings{});
}

TEST_F(ArchiverHeaderTest, FaultsEndTheJobWithoutAnArchiver)
{
    struct Case {
        std::string content;
        const char* message;
    };
    // The first two contents fail the magic line check; the next three name classes that give no
    // archiver; the last two have a mode line that is not a known mode name, so mode names are
    // matched with their exact case.
    const Case cases[] = {
        {"", "Error: zARC: File ist not a Tolvan Archive"},
        {"Tolvan archive\nver 1\n", "Error: zARC: File ist not a Tolvan Archive"},
        {"Tolvan Archive\nver 1\nzCNoSuchArchiver\nBINARY\nEND\n", "Error: zARC: Could not create specified archiver"},
        // Registered, but no archiver: never used as one.
        {"Tolvan Archive\nver 1\nzCObjectFactory\nBINARY\nEND\n", "Error: zARC: Could not create specified archiver"},
        {"Tolvan Archive\nver 1\nzCArchiver\nBINARY\nEND\n", "Error: zARC: Could not create specified archiver"},
        {"Tolvan Archive\nver 1\nzCArchiverBinSafe\nbinary\nEND\n", "Error: zARC: Unknown arcMode"},
        {"Tolvan Archive\nver 1\nzCArchiverBinSafe\n\nEND\n", "Error: zARC: Unknown arcMode"},
    };
    // Object counts before and after show that a failed read destroys any factory or BIN_SAFE
    // object it created.
    const int factoriesBefore = zCObjectFactory::classDef.GetNumLivingObjects();
    const int binSafeBefore = zCArchiverBinSafe::classDef.GetNumLivingObjects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // Clearing the host makes Texts().front() this case's own message.
        host.Clear();
        const ReadResult result = ReadBack(c.content);
        EXPECT_FALSE(result.completed);
        EXPECT_EQ(result.archiverClass, "");
        EXPECT_EQ(result.mode, 0);
        EXPECT_EQ(result.saveGame, 0);
        ASSERT_FALSE(Texts().empty());
        EXPECT_EQ(Texts().front(), c.message);
    }
    EXPECT_EQ(zCObjectFactory::classDef.GetNumLivingObjects(), factoriesBefore);
    EXPECT_EQ(zCArchiverBinSafe::classDef.GetNumLivingObjects(), binSafeBefore);
}

TEST_F(ArchiverHeaderTest, VersionZeroHasNoClassLineAndLeavesTheObjectsLine)
{
    // In version 0 the mode line follows the version line directly, and the objects line stays for
    // the archiver to read.
    const ReadResult result = ReadBack("Tolvan Archive\nver 0\nBINARY\nsaveGame 1\nobjects 3        \nEND\n");
    // Version 0 asks the class registry for zCArchiverGeneric; without it the read fails like an
    // unknown class.
    if (!zCClassDef::GetClassDef("zCArchiverGeneric")) {
        // The factory asked the registry for the generic archiver, which is not built in yet.
        EXPECT_FALSE(result.completed);
        EXPECT_EQ(Texts().front(), "Error: zARC: Could not create specified archiver");
        GTEST_SKIP() << "zCArchiverGeneric is not registered";
    }
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.archiverClass, "zCArchiverGeneric");
    EXPECT_EQ(result.mode, 0);
    EXPECT_EQ(result.saveGame, 1);
    // The trailing spaces of the objects line are kept as they were.
    EXPECT_EQ(result.rest, "objects 3        ");
}

TEST_F(ArchiverHeaderTest, ModeWithoutANameIsRefusedWhenWriting)
{
    // -1 and 4 lie outside the four named modes 0 to 3 and are refused before any file is written.
    for (const int mode : {-1, 4}) {
        host.Clear();
        zCArchiver* archiver = nullptr;
        EXPECT_FALSE(RunJob([&] { archiver = g_archiverFactory.CreateArchiverWriteByName("\\bad.bin", mode, 0, 3); }));
        EXPECT_EQ(archiver, nullptr);
        EXPECT_EQ(Texts().front(), "Error: zARC: Unknown arcMode");
    }
}

TEST_F(ArchiverHeaderTest, FileThatCannotBeCreatedGivesNoArchiver)
{
    // A no-op fatal handler lets the failed create come back as nullptr instead of ending the
    // test.
    g_errorReporter.SetFatalHandler([] {});
    EXPECT_EQ(g_archiverFactory.CreateArchiverWriteByName("\\NO\\DIR\\X.BIN", zARC_MODE_BIN_SAFE, 0, 2), nullptr);
}

TEST_F(ArchiverHeaderTest, WrittenArchiveReadsBackWithItsModeAndSaveGame)
{
    {
        // The inner scope releases the writing archiver so the file is complete before it is read.
        ArchiverHold archiver(g_archiverFactory.CreateArchiverWriteByName("\\a.bin", zARC_MODE_BIN_SAFE, 1, 2));
        ASSERT_NE(archiver.get(), nullptr);
        EXPECT_EQ(archiver->GetClassDef(), &zCArchiverBinSafe::classDef);
    }
    auto file = OpenForReading("a.bin");
    ArchiverHold archiver(g_archiverFactory.CreateArchiverRead(file.get(), 2));
    ASSERT_NE(archiver.get(), nullptr);
    EXPECT_EQ(archiver->GetClassDef(), &zCArchiverBinSafe::classDef);
    // The save-game value 1 written comes back, and BIN_SAFE is not a properties mode.
    EXPECT_EQ(archiver->InSaveGame(), 1);
    EXPECT_EQ(archiver->GetIsProperties(), 0);
}

} // namespace
