// A job's changes to the disk: what the job sees while it runs, and what its end leaves.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "FileLayerRoot.h"
#include "FileSandbox.h"
#include "HostFileSystem.h"
#include "JobChangeFixture.h"
#include "zCJobChange.h"
#include "zERROR.h"
#include "zFILE_VDFS.h"
#include "zFileSystem.h"

#ifdef _WIN32
#include <windows.h>

#include <io.h>

#include <cstring>
#endif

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

// Every end that keeps the older files says so after the job's last lines, whether or not the
// job had written anything yet; one that only counted errors on its way to the end does not,
// unless the job is one that writes files.
TEST_F(JobChangeTest, AnEndCutShortSaysTheOlderFilesAreUnchanged)
{
    enum End { kCountedError, kWritingJobError, kFatal, kException, kStopped };
    const struct {
        const char* what;
        End end;
        bool noted;
    } cases[] = {
        {"errors counted", kCountedError, false},
        {"errors counted by a job that writes", kWritingJobError, true},
        {"a fatal report", kFatal, true},
        {"an exception", kException, true},
        {"stopped", kStopped, true},
    };
    FileSandbox box;
    FileLayerRoot root(box.Root());
    g_errorReporter.SetFatalHandler(&zERROR::DefaultFatalHandler);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.Clear();
        zCJobChange change;
        zRunJobGuarded([&] {
            switch (c.end) {
            case kCountedError:
                g_errorReporter.Report(zERR_ERROR, "counted");
                break;
            case kWritingJobError:
                zCJobChange::NoteWritingJob();
                g_errorReporter.Report(zERR_ERROR, "counted");
                break;
            case kFatal:
                g_errorReporter.Report(zERR_FATAL, "fatal");
                break;
            case kException:
                throw std::runtime_error("broken");
            case kStopped:
                zCJobChange::NoteStopped();
                break;
            }
            change.Finish();
            return 0;
        });
        host.ReportBuildSummary(0);
        change.Drop();
        const std::vector<std::string> texts = Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back().find("none of its files took their places") != std::string::npos, c.noted)
            << ::testing::PrintToString(texts);
    }
}

// Inside a job a read-only file is refused as it is without one, whatever the job opened
// before: its older bytes and its attribute stay, and the job sees it unchanged.
TEST_F(JobChangeTest, AReadOnlyFileIsRefusedInsideAJob)
{
    const struct {
        const char* what;
        const char* mode;  // null: written beside and put in its place
    } cases[] = {
        {"opened for appending", "ab"},
        {"opened for update", "r+b"},
        {"created anew", "wb"},
        {"written beside", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileSandbox box;
        FileLayerRoot root(box.Root());
        box.Write("List.src", "older");
        box.MakeReadOnly("List.src");
        const auto before = box.Tree();
        zCJobChange change;
        // What the decompile does before it writes its list: a read, then a probe for writing.
        std::FILE* read = HostOpenFile(Host("List.src"), "rb");
        ASSERT_NE(read, nullptr);
        std::fclose(read);
        if (c.mode) {
            errno = 0;
            EXPECT_EQ(HostOpenFile(Host("List.src"), c.mode), nullptr);
            EXPECT_EQ(errno, EACCES);
        }
        // Whatever came before, the list is still read-only for the job and cannot be created.
        zTHostFileInfo info;
        ASSERT_TRUE(HostGetInfo(Host("List.src"), info));
        EXPECT_TRUE(info.isReadOnly);
        zFILE_VDFS list("\\List.src");
        EXPECT_NE(list.Create(), 0);
        EXPECT_EQ(ReadFile("\\List.src"), "older");
        host.Clear();
        change.Finish();
        change.Drop();
        EXPECT_TRUE(box.Tree() == before) << FileSandbox::Differences(before, box.Tree());
        ASSERT_TRUE(HostGetInfo(Host("List.src"), info));
        EXPECT_TRUE(info.isReadOnly);
        // The refused probe: the job, which ran to its end with the error, says that the older
        // files are unchanged (a refused create ends a job by its fatal error, which says so too).
        if (c.mode) {
            ASSERT_FALSE(Texts().empty());
            EXPECT_NE(Texts().back().find("none of its files took their places"), std::string::npos) << Texts().back();
        }
    }

    // Made writable by the job first, it is replaced at the end, as it would be without the job.
    FileSandbox box;
    FileLayerRoot root(box.Root());
    box.Write("List.src", "older");
    box.MakeReadOnly("List.src");
    zCJobChange change;
    ASSERT_TRUE(HostMakeWritable(Host("List.src")));
    WriteFile("\\List.src", "newer");
    EXPECT_EQ(box.Read("List.src"), "older");
    EXPECT_TRUE(change.Finish());
    EXPECT_EQ(box.Read("List.src"), "newer");
    EXPECT_EQ(box.Names(""), (std::set<std::string>{"List.src"}));
}

// Only a file the job wrote moves inside it; another file would move on the disk at once and
// stay moved after a failed job, so that is refused as a move across devices is.
TEST_F(JobChangeTest, ARenameOfAFileTheJobDidNotWriteIsRefused)
{
    FileSandbox box;
    FileLayerRoot root(box.Root());
    box.Write("a.d", "a");
    {
        zCJobChange change;
        errno = 0;
        EXPECT_FALSE(HostRename(Host("a.d"), Host("b.d")));
        EXPECT_EQ(errno, EXDEV);
        EXPECT_EQ(ReadFile("\\a.d"), "a");
        EXPECT_EQ(ReadFile("\\b.d"), "(none)");
        g_errorReporter.Report(zERR_ERROR, "the job fails");
        EXPECT_FALSE(change.Finish());
    }
    EXPECT_EQ(box.Names(""), (std::set<std::string>{"a.d"}));
}

#ifdef _WIN32
// "café.d" removed and "CAFÉ.d" written: letters beyond ASCII that the file system takes as
// the same. Everything older is set aside before anything new goes in, so the removal can never
// reach the new file, whatever the job's own comparison of names says.
TEST_F(JobChangeTest, ARemovalNeverReachesAFileWrittenInAnotherLetterCase)
{
    FileSandbox box;
    FileLayerRoot root(box.Root());
    WriteFile("\\caf\xE9.d", "old");
    zCJobChange change;
    zFILE_VDFS gone("\\caf\xE9.d");
    ASSERT_TRUE(gone.FileDelete());
    WriteFile("\\CAF\xC9.d", "new");
    EXPECT_TRUE(change.Finish());
    EXPECT_EQ(ReadFile("\\CAF\xC9.d"), "new");
    EXPECT_EQ(box.Names("").size(), 1u);
}

// The program's entry of the runtime's fflush in its import table.
extern "C" int(__cdecl* __imp_fflush)(std::FILE*);

namespace {
// A disk that takes every block of a copy of "Big.dat" but the last, which the stream still
// holds when it is closed: Wine's runtime then answers fclose with success, and only a flush
// says the disk is full. Other files flush as ever.
class LastBlockRefused {
public:
    LastBlockRefused()
    {
        real = __imp_fflush;
        __imp_fflush = &Flush;
    }
    ~LastBlockRefused() { __imp_fflush = real; }
    LastBlockRefused(const LastBlockRefused&) = delete;
    LastBlockRefused& operator=(const LastBlockRefused&) = delete;

private:
    static int __cdecl Flush(std::FILE* stream)
    {
        char path[MAX_PATH * 2] = {};
        const auto handle = stream ? reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))) : INVALID_HANDLE_VALUE;
        if (handle != INVALID_HANDLE_VALUE && ::GetFinalPathNameByHandleA(handle, path, sizeof path, 0) &&
            std::strstr(path, "\\Big.dat.")) {
            errno = ENOSPC;
            return EOF;
        }
        return real(stream);
    }
    static inline int(__cdecl* real)(std::FILE*) = nullptr;
};
}  // namespace

// A file opened for update in a job is written in a copy of its older bytes beside it. A disk
// that cannot finish that copy refuses the opening: the job never goes on from a cut copy, and
// the file stays as it was.
TEST_F(JobChangeTest, AFileOpenedForUpdateWhoseCopyTheDiskCannotFinishIsNotOpened)
{
    FileSandbox box;
    FileLayerRoot root(box.Root());
    box.Write("Big.dat", std::string(10000, 'o'));
    const auto before = box.Tree();
    zCJobChange change;
    std::FILE* opened = nullptr;
    int error = 0;
    {
        const LastBlockRefused disk;
        errno = 0;
        opened = HostOpenFile(Host("Big.dat"), "r+b");
        error = errno;
    }
    EXPECT_EQ(opened, nullptr);
    if (opened)
        std::fclose(opened);
    EXPECT_EQ(error, ENOSPC);
    change.Finish();
    change.Drop();
    EXPECT_TRUE(box.Tree() == before) << FileSandbox::Differences(before, box.Tree());
}
#else
// Letter case: the job's view gives what the same steps give without a job. A name the job
// removed is no longer found for another spelling, and the file that spelling finds on the
// disk is. (On Windows the file system itself takes every spelling as the same file.)
TEST_F(JobChangeTest, NamesThatDifferInLetterCaseEndAsWithoutAJob)
{
    struct Step {
        enum { kRemove, kWrite, kRead } what;
        const char* name;
        const char* text;
    };
    const struct {
        const char* what;
        std::map<std::string, std::string> files;
        std::vector<Step> steps;
    } cases[] = {
        {"removed and written in another spelling",
         {{"Foo.d", "old"}},
         {{Step::kRemove, "\\Foo.d", ""}, {Step::kWrite, "\\foo.d", "new"}, {Step::kRead, "\\FOO.D", ""}}},
        {"a removed name hides no other spelling",
         {{"Foo.d", "a"}, {"foo.D", "b"}},
         {{Step::kRemove, "\\Foo.d", ""}, {Step::kRead, "\\Foo.d", ""}, {Step::kRead, "\\foo.d", ""}}},
        {"removed, then written in its own spelling",
         {{"Foo.d", "old"}, {"foo.D", "b"}},
         {{Step::kRemove, "\\Foo.d", ""}, {Step::kWrite, "\\FOO.d", "new"}, {Step::kRead, "\\Foo.d", ""}}},
        {"written over in another spelling", {{"foo.d", "old"}}, {{Step::kWrite, "\\FOO.D", "new"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> trees[2];
        std::vector<std::string> reads[2];
        for (int inJob = 0; inJob < 2; ++inJob) {
            FileSandbox box;
            FileLayerRoot root(box.Root());
            for (const auto& file : c.files)
                box.Write(file.first, file.second);
            std::optional<zCJobChange> change;
            if (inJob)
                change.emplace();
            for (const Step& step : c.steps) {
                if (step.what == Step::kRemove) {
                    zFILE_VDFS file(step.name);
                    EXPECT_TRUE(file.FileDelete());
                } else if (step.what == Step::kWrite) {
                    WriteFile(step.name, step.text);
                } else {
                    reads[inJob].push_back(ReadFile(step.name));
                }
            }
            if (change)
                EXPECT_TRUE(change->Finish());
            trees[inJob] = box.Tree();
        }
        EXPECT_EQ(trees[1], trees[0]);
        EXPECT_EQ(reads[1], reads[0]);
    }
}
#endif
