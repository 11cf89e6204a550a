// A job's changes to the disk: what the job sees while it runs, and what its end leaves.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "FileLayerRoot.h"
#include "FileSandbox.h"
#include "HostFileSystem.h"
#include "ReporterCapture.h"
#include "zCJobChange.h"
#include "zERROR.h"
#include "zFILE_VDFS.h"
#include "zFileSystem.h"

namespace {

class JobChangeTest : public ReporterCapture {
protected:
    std::string Host(const std::string& relative) const
    {
        std::string host;
        EXPECT_TRUE(HostResolvePath(MakeFullPath(("\\" + relative).c_str()), host));
        return host;
    }
    static void WriteFile(const std::string& engineName, const std::string& text)
    {
        zFILE_VDFS file(engineName.c_str());
        ASSERT_EQ(file.Create(), 0);
        file.Write(zSTRING(text.c_str()));
        ASSERT_EQ(file.Close(), 0);
    }
    static std::string ReadFile(const std::string& engineName)
    {
        zFILE_VDFS file(engineName.c_str());
        if (file.Open(false) != 0)
            return "(none)";
        std::string text(static_cast<std::size_t>(file.Size()), '\0');
        file.Read(text.data(), static_cast<long>(text.size()));
        file.Close();
        return text;
    }
    std::vector<std::string> Listed(const std::string& relative = std::string()) const
    {
        std::vector<zTHostDirEntry> entries;
        EXPECT_TRUE(HostListDirectory(Host(relative), entries));
        std::vector<std::string> names;
        for (const zTHostDirEntry& entry : entries)
            names.push_back(entry.name);
        return names;
    }
};

} // namespace

TEST_F(JobChangeTest, TheJobSeesItsOwnChangesAndTheDiskGetsThemOnlyAtAGoodEnd)
{
    enum End { kGood, kErrorCounted, kStopped, kException };
    const struct {
        const char* what;
        End end;
    } cases[] = {
        {"good end", kGood}, {"an error counted", kErrorCounted}, {"stopped", kStopped}, {"an exception", kException}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileSandbox box;
        FileLayerRoot root(box.Root());
        box.Write("Old.txt", "older");
        box.Write("Keep/gone.d", "gone");
        box.Write("Keep/x.txt", "x");
        box.Write("Sub/a.d", "a");
        const std::map<std::string, std::string> before = box.Tree();
        host.Clear();

        std::string seenAtCommit;
        bool finished = false;
        zCJobChange change;
        const auto job = [&] {
            WriteFile("\\Old.txt", "new");
            WriteFile("\\Old.txt", "newer");  // the second write's file is the one kept
            ASSERT_TRUE(HostMakeDir(Host("Added")));
            WriteFile("\\Added\\New.txt", "made");
            // The job reads what it wrote, by any spelling; the disk still holds the older file.
            EXPECT_EQ(ReadFile("\\OLD.TXT"), "newer");
            EXPECT_EQ(ReadFile("\\added\\new.txt"), "made");
            EXPECT_EQ(box.Read("Old.txt"), "older");
            EXPECT_FALSE(box.Exists("Added/New.txt"));

            // Removed files and folders are gone for the job alone.
            ASSERT_TRUE(HostRemoveFile(Host("Keep/gone.d")));
            EXPECT_FALSE(HostExists(Host("Keep/gone.d")));
            EXPECT_TRUE(box.Exists("Keep/gone.d"));
            ASSERT_TRUE(HostRemoveFile(Host("Sub/a.d")));
            ASSERT_TRUE(HostRemoveDir(Host("Sub")));
            EXPECT_FALSE(HostRemoveDir(Host("Keep")));  // not empty: x.txt is left
            EXPECT_EQ(Listed(), (std::vector<std::string>{"Added", "Keep", "Old.txt"}));
            EXPECT_EQ(Listed("Added"), (std::vector<std::string>{"New.txt"}));

            // A pending file moves to a free name, a removed file's among them, never over another.
            WriteFile("\\0.d", "placed");
            errno = 0;
            EXPECT_FALSE(HostRename(Host("0.d"), Host("Keep/x.txt")));
            EXPECT_EQ(errno, EEXIST);
            ASSERT_TRUE(HostRename(Host("0.d"), Host("Keep/gone.d")));
            EXPECT_FALSE(HostExists(Host("0.d")));
            EXPECT_EQ(ReadFile("\\Keep\\gone.d"), "placed");
            EXPECT_EQ(Listed("Keep"), (std::vector<std::string>{"gone.d", "x.txt"}));
            // Nothing goes into a folder the job removed.
            WriteFile("\\1.d", "one");
            EXPECT_FALSE(HostRename(Host("1.d"), Host("Sub/1.d")));
            EXPECT_FALSE(HostRename(Host("1.d"), Host("Nowhere/1.d")));
            EXPECT_EQ(HostOpenFile(Host("Sub/b.d"), "wb"), nullptr);

            zCJobChange::AtCommit([&] { seenAtCommit = box.Read("Old.txt") + "," + box.Read("Keep/gone.d"); });
            EXPECT_EQ(seenAtCommit, "");
            switch (c.end) {
            case kErrorCounted:
                g_errorReporter.Report(zERR_ERROR, "refused");
                break;
            case kStopped:
                zCJobChange::NoteStopped();
                break;
            case kException:
                throw std::runtime_error("broken");
            case kGood:
                break;
            }
            finished = change.Finish();
        };
        zRunJobGuarded([&] {
            job();
            return 0;
        });
        change.Drop();

        const std::string note = "none of its files took their places";
        if (c.end == kGood) {
            EXPECT_TRUE(finished);
            EXPECT_EQ(seenAtCommit, "newer,placed");
            std::map<std::string, std::string> after = before;
            after["Old.txt"] = "newer";
            after["Added/"];
            after["Added/New.txt"] = "made";
            after["Keep/gone.d"] = "placed";
            after["1.d"] = "one";
            after.erase("Sub/");
            after.erase("Sub/a.d");
            EXPECT_EQ(box.Tree(), after);
            EXPECT_FALSE(HasLine(note));
        } else {
            EXPECT_FALSE(finished);
            EXPECT_EQ(seenAtCommit, "");
            EXPECT_EQ(box.Tree(), before);
            EXPECT_TRUE(HasLine(note)) << ::testing::PrintToString(Texts());
        }
        // After the job the thread sees the disk itself.
        EXPECT_EQ(zCJobChange::Active(), nullptr);
        EXPECT_EQ(ReadFile("\\Old.txt"), c.end == kGood ? "newer" : "older");
    }
}

TEST_F(JobChangeTest, WithoutAChangeEveryWriteTakesItsPlaceAtOnceAndNothingIsSaid)
{
    FileSandbox box;
    FileLayerRoot root(box.Root());
    int ran = 0;
    zCJobChange::AtCommit([&ran] { ++ran; });
    EXPECT_EQ(ran, 1);
    WriteFile("\\a.txt", "a");
    EXPECT_EQ(box.Read("a.txt"), "a");

    // A job that changed nothing says nothing when it fails.
    {
        zCJobChange change;
        EXPECT_EQ(ReadFile("\\a.txt"), "a");
        g_errorReporter.Report(zERR_ERROR, "refused");
        EXPECT_FALSE(change.Finish());
    }
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Error: refused"}));
}
