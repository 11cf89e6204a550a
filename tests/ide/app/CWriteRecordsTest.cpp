// The program's own writes are known to its next start as a job's files are: a program killed
// while it writes a file leaves a scratch file beside it, which the next start removes, saying
// so in the Build pane; a write that ends leaves no record.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "CException.h"
#include "CSolutionConfig.h"
#include "CSolutionFile.h"
#include "CSrcManager.h"
#include "CWriteRecords.h"
#include "FolderNames.h"
#include "HeldFile.h"
#include "ImportStandIn.h"
#include "ResString.h"
#include "ResourceIds.h"
#include "TestChildProcess.h"
#include "zCJobRecord.h"

// Named outside the unnamed namespace: a test's parameter.
struct KilledWrite {
    const char* kind;
    const char* folder;  // below the projects' root
    const char* name;
};

const KilledWrite kKilledWrites[] = {
    {"source list", "SolMod\\PrjVarnok", "Varnok.src"},
    {"solution file", "SolMod", "Mod.tvs"},
};

namespace {

const DWORD kKilled = 37;
const char kKillFlag[] = "--kill-in-write";

// The kill inside the source list's write: its flush to the disk, after its lines.
BOOL WINAPI KillAtFlush(HANDLE)
{
    ::TerminateProcess(::GetCurrentProcess(), kKilled);
    return FALSE;
}

bool IsScratchName(const std::string& name, const std::string& target)
{
    return name.size() == target.size() + 14 && name.compare(0, target.size(), target) == 0 &&
           name.compare(target.size(), 2, ".~") == 0 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

std::vector<std::string> RecordsIn(const std::string& folder)
{
    std::vector<std::string> records;
    for (const std::string& name : NamesIn(folder)) {
        if (zCJobRecord::IsRecordName(name))
            records.push_back(folder + "\\" + name);
    }
    return records;
}

void UseProject(const std::string& projectsRoot)
{
    g_solutionConfig.ProjectsRoot = projectsRoot.c_str();
    g_solutionConfig.SolutionName = "Mod";
    g_solutionConfig.SetProjectName("Varnok");
}

class WriteRecordsTest : public AppTest {
protected:
    std::string Projects() const { return root + "\\Varnok Projects\\"; }
    std::string Records() const { return root + "\\Ide"; }

    // This test program again, running only the child below, which writes the kind's file
    // with the program's records in Records() and is killed inside the write; its exit code.
    DWORD RunKilledWrite(const KilledWrite& write)
    {
        // Without its last backslash, which would escape the closing quote.
        const std::string projects = Projects().substr(0, Projects().size() - 1);
        return RunTestChild(std::string("--gtest_filter=WriteRecordsChild.DISABLED_KilledInAWrite "
                                        "--gtest_also_run_disabled_tests ") +
                                kKillFlag + " \"" + write.kind + "\" \"" + Records() + "\" \"" + projects + "\"",
                            Records().c_str());
    }

    std::vector<std::string> BuildLines()
    {
        std::vector<std::string> lines;
        CListCtrlForFlatTab& list = app->Frame()->GetOutputPane()->GetBuildList();
        for (int i = 0; i < list.GetItemCount(); ++i)
            lines.push_back(static_cast<const char*>(list.GetItemText(i, 0)));
        return lines;
    }
};

}  // namespace

// Run only by RunKilledWrite: "--kill-in-write <kind> <records folder> <projects root>".
TEST(WriteRecordsChild, DISABLED_KilledInAWrite)
{
    std::string kind, records, projects;
    for (int i = 1; i + 3 < __argc; ++i) {
        if (std::string(__argv[i]) == kKillFlag) {
            kind = __argv[i + 1];
            records = __argv[i + 2];
            projects = std::string(__argv[i + 3]) + "\\";
        }
    }
    if (kind.empty())
        GTEST_SKIP() << "run by WriteRecordsTest";
    CWriteRecords::Installed().SetFolder(records);
    UseProject(projects);
    if (kind == kKilledWrites[0].kind) {
        CSrcManager& list = *GetSrcManager();
        list.ReadSrcList();
        list.InsertAt(list.GetCount(), CString("New.d"));
        ImportStandIn flush("kernel32.dll", "FlushFileBuffers", reinterpret_cast<const void*>(&KillAtFlush));
        ASSERT_TRUE(flush.IsSet());
        list.WriteSrcList();
    } else {
        WriteExchangeFile((projects + "SolMod\\Mod.tvs").c_str(), [](CXTPPropExchange* px) {
            CSolutionConfig config;
            config.SolutionName = "New";
            ExchangeSolutionFile(px, config);
            ::TerminateProcess(::GetCurrentProcess(), kKilled);
        });
    }
    ADD_FAILURE() << "the write ended";
}

class KilledWriteTest : public WriteRecordsTest, public ::testing::WithParamInterface<KilledWrite> {};

TEST_P(KilledWriteTest, IsRemovedAtTheNextStartWithTheLineOfAJob)
{
    const KilledWrite& write = GetParam();
    const std::string folder = Projects() + write.folder;
    const std::string target = folder + "\\" + write.name;
    for (const char* made : {"", "SolMod", "SolMod\\PrjVarnok"})
        ::CreateDirectoryA((Projects() + made).c_str(), nullptr);
    const std::string older = "// the older file\r\nA.d\r\n";
    WriteFileText(target, older);
    const std::set<std::string> before = NamesIn(folder);

    ASSERT_EQ(RunKilledWrite(write), kKilled);
    // What the kill left: a scratch file beside the target, and its record.
    std::set<std::string> left = NamesIn(folder);
    for (const std::string& name : before)
        left.erase(name);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(IsScratchName(*left.begin(), write.name)) << *left.begin();
    EXPECT_EQ(RecordsIn(Records()).size(), 1u);

    Start();
    const std::string said = FormatResString(IDS_JOB_RECOVERED_WAITING, "'" + folder + "'");
    const std::vector<std::string> lines = BuildLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), said), 1) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(NamesIn(folder), before);
    EXPECT_EQ(ReadFileText(target), older);
    EXPECT_TRUE(RecordsIn(Records()).empty());
}

INSTANTIATE_TEST_SUITE_P(Writes, KilledWriteTest, ::testing::ValuesIn(kKilledWrites),
                         [](const ::testing::TestParamInfo<KilledWrite>& info) {
                             return info.index == 0 ? std::string("SourceList") : std::string("SolutionFile");
                         });

// The record is there before the file's bytes are (held by the writer, it is read only by the
// next start: the kills above show it names the scratch file); the write that ends, well or
// not, takes it away. A folder that takes no record lets the write go on as before.
TEST_F(WriteRecordsTest, AWriteIsRecordedWhileItRunsAndLeavesNoRecord)
{
    Start();
    const std::string folder = root + "\\Sol";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    const std::string target = folder + "\\Mod.tvs";
    WriteFileText(target, "the older file");
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "a write whose target is held" : "a write that ends");
        size_t recorded = 0;
        bool scratch = false;
        CFileException error;
        // Held without sharing its removal, the target refuses to be replaced.
        HeldFile holder(fails ? target : std::string(), FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
        const SolutionFileResult result = WriteExchangeFile(
            target.c_str(),
            [&](CXTPPropExchange* px) {
                for (const std::string& name : NamesIn(folder))
                    scratch = scratch || IsScratchName(name, "Mod.tvs");
                recorded = RecordsIn(Records()).size();
                CSolutionConfig config;
                config.SolutionName = "New";
                ExchangeSolutionFile(px, config);
            },
            &error);
        holder.LetGo();
        EXPECT_EQ(result, fails ? SolutionFileResult::writeFailed : SolutionFileResult::ok);
        EXPECT_TRUE(scratch);
        EXPECT_EQ(recorded, 1u);
        EXPECT_TRUE(RecordsIn(Records()).empty());
        EXPECT_EQ(NamesIn(folder), std::set<std::string>{"Mod.tvs"});
    }

    CWriteRecords::Installed().SetFolder(root + "\\missing");
    EXPECT_EQ(WriteExchangeFile(target.c_str(),
                                [](CXTPPropExchange* px) {
                                    CSolutionConfig config;
                                    ExchangeSolutionFile(px, config);
                                }),
              SolutionFileResult::ok);
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"Mod.tvs"});
    EXPECT_FALSE(NamesIn(root).count("missing"));
    CWriteRecords::Installed().SetFolder(Records());
}
