// A job's end over a target with a second name (a project file hard-linked into the game's
// folder), cut short by a kill or a full disk, then settled by the next start or the next job,
// with the program's own file layer: stamps from listings and file numbers, links, flushing
// renames. Bytes decide what the target holds, never a stamp that Wine's times and numbers
// cannot be trusted to change.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "COutputPane.h"
#include "FolderNames.h"
#include "HeldFile.h"
#include "OpenDocuments.h"
#include "ProgramHandlers.h"
#include "TestChildProcess.h"
#include "ResString.h"
#include "ResourceIds.h"
#include "zCJobChange.h"
#include "zCJobRecord.h"
#include "zFILE_VDFS.h"

// The program's entries of the runtime's writes in its import table: the streams' (the copies)
// and the descriptors' (the record).
extern "C" std::size_t(__cdecl* __imp_fwrite)(const void*, std::size_t, std::size_t, std::FILE*);
extern "C" int(__cdecl* __imp__write)(int, const void*, unsigned int);

namespace {

const char kKillChild[] = "TAVRELIN_RECOVERY_KILL_IN";
const char kKillStartChild[] = "TAVRELIN_RECOVERY_KILL_START_AT";
const char kKillAmidRenamesChild[] = "TAVRELIN_RECOVERY_KILL_AMID_RENAMES";
const int kManyFiles = 60;
const DWORD kKilled = 3;
const std::string kOlder = "older out";
const std::string kNewer = "new out, longer than the older bytes";

// One disk for the copies and the record alike, with only so many bytes of room left: a write
// past it takes what fits and fails as Wine's runtime fails at a full disk (tests/engine/DiskRoom.h),
// whichever of the two writes it.
class OneDiskRoom {
public:
    explicit OneDiskRoom(std::size_t bytes)
    {
        room = bytes;
        realStream = __imp_fwrite;
        realDescriptor = __imp__write;
        __imp_fwrite = &StreamWrite;
        __imp__write = &DescriptorWrite;
    }
    ~OneDiskRoom()
    {
        __imp_fwrite = realStream;
        __imp__write = realDescriptor;
    }
    OneDiskRoom(const OneDiskRoom&) = delete;
    OneDiskRoom& operator=(const OneDiskRoom&) = delete;

private:
    static std::size_t Take(std::size_t wanted)
    {
        std::size_t left = room.load();
        while (!room.compare_exchange_weak(left, left - std::min(left, wanted))) {
        }
        return std::min(left, wanted);
    }
    static std::size_t __cdecl StreamWrite(const void* data, std::size_t size, std::size_t count, std::FILE* stream)
    {
        const std::size_t wanted = size * count;
        const std::size_t taken = Take(wanted);
        const std::size_t written = taken > 0 ? realStream(data, 1, taken, stream) : 0;
        if (written == wanted)
            return count;
        errno = ENOENT;
        return size > 0 ? written / size : 0;
    }
    static int __cdecl DescriptorWrite(int handle, const void* data, unsigned int count)
    {
        const std::size_t taken = Take(count);
        const int written = taken > 0 ? realDescriptor(handle, data, static_cast<unsigned>(taken)) : 0;
        if (written == static_cast<int>(count))
            return written;
        errno = ENOENT;
        return -1;
    }

    static inline std::atomic<std::size_t> room{0};
    static inline std::size_t(__cdecl* realStream)(const void*, std::size_t, std::size_t, std::FILE*) = nullptr;
    static inline int(__cdecl* realDescriptor)(int, const void*, unsigned int) = nullptr;
};

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The lines that say the text (a warning's with its prefix); they name paths as the disk spells
// them, which may differ in letter case.
int CountLines(const std::vector<std::string>& texts, const std::string& wanted)
{
    return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&wanted](const std::string& text) {
        return text.size() >= wanted.size() && Lower(text.substr(text.size() - wanted.size())) == Lower(wanted);
    }));
}

std::vector<std::string> Since(const std::vector<std::string>& texts, std::size_t first)
{
    return std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(std::min(first, texts.size())),
                                    texts.end());
}

void WriteInJob(const std::string& path, const std::string& text)
{
    zFILE_VDFS file(path.c_str());
    ASSERT_EQ(file.Create(), 0);
    EXPECT_EQ(file.Write(text.c_str()), 0);
    EXPECT_EQ(file.Close(), 0);
}

DWORD LinkCount(const std::string& path)
{
    const HANDLE file = ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION information = {};
    const bool read = file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &information);
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    return read ? information.nNumberOfLinks : 0;
}

FILETIME LastWrite(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

void SetLastWrite(const std::string& path, FILETIME time)
{
    const HANDLE file = ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &time));
    ::CloseHandle(file);
}

// Another program's write into the file itself (its other name keeps seeing it): the bytes at
// its end, or the whole file anew.
void WriteFromOutside(const std::string& path, const std::string& bytes, bool append)
{
    const HANDLE file = ::CreateFileA(path.c_str(), append ? FILE_APPEND_DATA : GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      append ? OPEN_EXISTING : TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    EXPECT_EQ(written, bytes.size());
    ::CloseHandle(file);
}

// Every file below a folder with its bytes, by its path below it; a folder ends in "\".
std::map<std::string, std::string> ReadTree(const std::string& folder, const std::string& below = std::string())
{
    std::map<std::string, std::string> tree;
    for (const std::string& name : NamesIn(folder + below)) {
        const std::string path = below + name;
        if (::GetFileAttributesA((folder + path).c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
            tree[path + "\\"];
            const auto inside = ReadTree(folder, path + "\\");
            tree.insert(inside.begin(), inside.end());
        } else {
            tree[path] = ReadFileText(folder + path);
        }
    }
    return tree;
}

// A project whose OUT.DAT is the game's (one file, two names), and an ordinary file beside it;
// a job writes both.
class JobRecoveryWineTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        project = root + "\\Project\\";
        game = root + "\\Game\\";
        records = root + "\\Records";
    }
    void TearDown() override
    {
        zCJobChange::SetEndStepHook(nullptr);
        zCJobChange::SetRecordFolder(std::string());
        AppTest::TearDown();
    }
    void MakeFiles(const std::string& older = kOlder)
    {
        for (const std::string& folder : {project, game, records})
            RemoveTree(folder);
        for (const std::string& folder : {project, game, records})
            ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr)) << folder;
        WriteFileText(game + "OUT.DAT", older);
        ASSERT_TRUE(::CreateHardLinkA((project + "OUT.DAT").c_str(), (game + "OUT.DAT").c_str(), nullptr));
        WriteFileText(project + "N.d", "older n");
        ASSERT_EQ(LinkCount(project + "OUT.DAT"), 2u);
    }
    // The project and the game's folder together, the game's by "Game\".
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files = ReadTree(project);
        for (const auto& file : ReadTree(game))
            files["Game\\" + file.first] = file.second;
        return files;
    }
    // A job over the linked game copies, G.DAT's held by the caller through its end: the game takes
    // OUT.DAT too (heldOnceChanged) as soon as it holds the job's bytes, so that the end cannot finish.
    void RunJobTheGameHolds(std::optional<HeldFile>& heldOnceChanged)
    {
        zCJobChange change;
        WriteInJob(project + "OUT.DAT", kNewer);
        WriteInJob(project + "G.DAT", "new g");
        zCJobChange::SetEndStepHook([&] {
            if (!heldOnceChanged && ReadFileText(project + "OUT.DAT") == kNewer)
                heldOnceChanged.emplace(game + "OUT.DAT", FILE_SHARE_READ, 0);
            return true;
        });
        EXPECT_FALSE(change.Finish());
        zCJobChange::SetEndStepHook(nullptr);
    }
    std::string EndFolder() const
    {
        for (const std::string& name : NamesIn(project)) {
            if (zCJobChange::IsEndFolderName(name))
                return project + name;
        }
        return std::string();
    }

    // This program again, running only the child below, which runs the job and is killed at the
    // first step of its end at which the linked target holds the new bytes; its exit code.
    DWORD RunKilledJob()
    {
        ::SetEnvironmentVariableA(kKillChild, root.c_str());
        const DWORD code = RunTestChild("--gtest_filter=JobRecoveryWineChild.KilledOnceTheLinkedTargetHoldsTheNewBytes");
        ::SetEnvironmentVariableA(kKillChild, nullptr);
        return code;
    }

    // The same, running a start instead, killed at the given step of what it does to files.
    DWORD RunKilledStart(int step)
    {
        SetChildStep(kKillStartChild, step, root);
        const DWORD code = RunTestChild("--gtest_filter=JobRecoveryWineChild.AStartKilledAtItsStep");
        ::SetEnvironmentVariableA(kKillStartChild, nullptr);
        return code;
    }

    std::string project, game, records;
};

}  // namespace

// Killed as soon as the linked target holds the job's bytes (the record holds the end and the
// copy's note, no mark), then whatever came to the target before the next start. It is put back
// only while it holds the job's bytes or its older ones, whatever its stamp says; anything else is
// the user's save, kept under both names and named, its older bytes waiting in the end's folder.
// Either way no record stays and a second start has nothing to say.
TEST_F(JobRecoveryWineTest, ALinkedTargetIsPutBackOnlyWhileItHoldsTheJobsBytes)
{
    const std::string target = project + "OUT.DAT";
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        bool saved;
    };
    const std::vector<Case> cases = {
        {"left as it was", [] {}, false},
        {"its time changed, not its bytes",
         [&] {
             FILETIME time = LastWrite(target);
             ULARGE_INTEGER at = {};
             at.LowPart = time.dwLowDateTime;
             at.HighPart = time.dwHighDateTime;
             at.QuadPart += 3ull * 10000000;
             time.dwLowDateTime = at.LowPart;
             time.dwHighDateTime = at.HighPart;
             SetLastWrite(target, time);
         },
         false},
        {"38 bytes added from outside", [&] { WriteFromOutside(target, std::string(38, 'u'), true); }, true},
        {"saved at the same size, its time put back",
         [&] {
             const FILETIME time = LastWrite(target);
             WriteFromOutside(target, std::string(kNewer.size(), 'u'), false);
             SetLastWrite(target, time);
             ASSERT_TRUE(SameTime(LastWrite(target), time));
         },
         true},
    };
    ProgramHandlers handlers;
    CapturedOutput output;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        MakeFiles();
        const auto before = Files();
        ASSERT_EQ(RunKilledJob(), kKilled);
        ASSERT_EQ(ReadFileText(target), kNewer);
        ASSERT_EQ(ReadFileText(project + "N.d"), "new n");
        ASSERT_FALSE(NamesIn(records).empty());
        test.meanwhile();
        const std::string there = ReadFileText(target);
        ASSERT_EQ(LinkCount(target), 2u);

        zCJobChange::SetRecordFolder(records);
        std::size_t seen = output.Texts().size();
        zCJobChange::RecoverInterrupted();
        const std::vector<std::string> said = Since(output.Texts(), seen);
        EXPECT_TRUE(NamesIn(records).empty()) << ::testing::PrintToString(NamesIn(records));
        EXPECT_EQ(LinkCount(target), 2u);
        const std::string undone = FormatResString(IDS_JOB_RECOVERED_OLD, "'" + root + "\\Project'");
        if (!test.saved) {
            const auto after = Files();
            EXPECT_TRUE(after == before) << ::testing::PrintToString(after);
            EXPECT_EQ(CountLines(said, undone), 1) << ::testing::PrintToString(said);
        } else {
            EXPECT_EQ(ReadFileText(target), there);
            EXPECT_EQ(ReadFileText(game + "OUT.DAT"), there);
            EXPECT_EQ(ReadFileText(project + "N.d"), "older n");
            EXPECT_EQ(CountLines(said, undone), 0) << ::testing::PrintToString(said);
            EXPECT_EQ(CountLines(said, FormatResString(IDS_JOB_CHANGED_SINCE, target)), 1)
                << ::testing::PrintToString(said);
            // Its older bytes wait in the end's folder, said once to be older than what is there now.
            const std::string endFolder = EndFolder();
            ASSERT_FALSE(endFolder.empty()) << ::testing::PrintToString(NamesIn(project));
            EXPECT_EQ(ReadFileText(endFolder + "\\OUT.DAT"), kOlder);
            EXPECT_EQ(CountLines(said, FormatResString(IDS_JOB_OLDER_WAITS, "'" + root + "\\Project'", target,
                                                       endFolder + "\\OUT.DAT")),
                      1)
                << ::testing::PrintToString(said);
            // Nothing else beside: no scratch file, no other older file.
            auto expected = before;
            expected["OUT.DAT"] = expected["Game\\OUT.DAT"] = there;
            const std::string endName = endFolder.substr(project.size());
            expected[endName + "\\"];
            expected[endName + "\\OUT.DAT"] = kOlder;
            const auto after = Files();
            EXPECT_TRUE(after == expected) << ::testing::PrintToString(after);
        }

        seen = output.Texts().size();
        zCJobChange::RecoverInterrupted();
        EXPECT_TRUE(Since(output.Texts(), seen).empty()) << ::testing::PrintToString(Since(output.Texts(), seen));
        zCJobChange::SetRecordFolder(std::string());
    }
}

// Two game copies, each the project's file under a second name: the game holds one of them through
// the end, so that the copy into it is refused, and the other as soon as it holds the job's bytes,
// so that its way back is refused too. That one holds the whole new file: it is not damaged, and
// nothing but its older file waits beside it, named. Once the game lets go, the next start brings
// both back to their older bytes with nothing left beside, and the start after it says nothing.
TEST_F(JobRecoveryWineTest, AFileHeldAsSoonAsItChangesIsNotDamaged)
{
    ProgramHandlers handlers;
    CapturedOutput output;
    MakeFiles();
    WriteFileText(game + "G.DAT", "older g");
    ASSERT_TRUE(::CreateHardLinkA((project + "G.DAT").c_str(), (game + "G.DAT").c_str(), nullptr));
    const auto before = Files();
    zCJobChange::SetRecordFolder(records);
    std::optional<HeldFile> heldThrough, heldOnceChanged;
    heldThrough.emplace(game + "G.DAT", FILE_SHARE_READ, 0);
    ASSERT_TRUE(heldThrough->IsOpen());
    std::size_t seen = output.Texts().size();
    RunJobTheGameHolds(heldOnceChanged);
    ASSERT_TRUE(heldOnceChanged && heldOnceChanged->IsOpen());
    std::vector<std::string> said = Since(output.Texts(), seen);
    EXPECT_EQ(ReadFileText(project + "OUT.DAT"), kNewer);
    EXPECT_EQ(ReadFileText(project + "G.DAT"), "older g");
    const std::string endFolder = EndFolder();
    ASSERT_FALSE(endFolder.empty()) << ::testing::PrintToString(NamesIn(project));
    EXPECT_EQ(ReadFileText(endFolder + "\\OUT.DAT"), kOlder);
    EXPECT_EQ(CountLines(said, FormatResString(IDS_JOB_NEW_BYTES_KEPT, project + "OUT.DAT", endFolder + "\\OUT.DAT")),
              1)
        << ::testing::PrintToString(said);
    const std::string damaged = LoadResString(IDS_FILE_ERROR_DAMAGED).substr(0, 16);
    EXPECT_FALSE(std::any_of(said.begin(), said.end(), [&damaged](const std::string& line) {
        return line.find(damaged) != std::string::npos;
    })) << ::testing::PrintToString(said);
    const std::string inUse = LoadResString(IDS_FILE_ERR_IN_USE);
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& line) {
        return line.find(inUse) != std::string::npos && Lower(line).find(Lower(project + "G.DAT")) != std::string::npos;
    })) << ::testing::PrintToString(said);
    // Nothing beside but the end's folder with the older file.
    std::set<std::string> expected = {"G.DAT", "N.d", "OUT.DAT", endFolder.substr(project.size())};
    EXPECT_EQ(NamesIn(project), expected);

    heldOnceChanged.reset();
    heldThrough.reset();
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        seen = output.Texts().size();
        zCJobChange::RecoverInterrupted();
        said = Since(output.Texts(), seen);
        const auto after = Files();
        EXPECT_TRUE(after == before) << ::testing::PrintToString(after);
        EXPECT_EQ(LinkCount(project + "OUT.DAT"), 2u);
        EXPECT_EQ(LinkCount(project + "G.DAT"), 2u);
        EXPECT_TRUE(NamesIn(records).empty()) << ::testing::PrintToString(NamesIn(records));
        EXPECT_EQ(said.empty(), start == 1) << ::testing::PrintToString(said);
    }
    zCJobChange::SetRecordFolder(std::string());
}

// A start that has an interrupted job to settle (a big one takes many seconds) shows its window,
// painted, before it settles the job, and opens no document until it has; what the recovery says
// is in the output pane as before.
TEST_F(JobRecoveryWineTest, AStartShowsItsWindowBeforeItSettlesAnInterruptedJob)
{
    std::optional<ProgramHandlers> handlers(std::in_place);
    MakeFiles();
    WriteFileText(game + "G.DAT", "older g");
    ASSERT_TRUE(::CreateHardLinkA((project + "G.DAT").c_str(), (game + "G.DAT").c_str(), nullptr));
    const auto before = Files();
    // Where the program started below keeps its records: beside its files.
    zCJobChange::SetRecordFolder(root + "\\Ide");
    {
        // As in the test above: the end cannot finish, and its copy of OUT.DAT waits for the
        // next start.
        HeldFile heldThrough(game + "G.DAT", FILE_SHARE_READ, 0);
        ASSERT_TRUE(heldThrough.IsOpen());
        std::optional<HeldFile> heldOnceChanged;
        RunJobTheGameHolds(heldOnceChanged);
    }
    zCJobChange::SetRecordFolder(std::string());
    handlers.reset();
    ASSERT_FALSE(EndFolder().empty()) << "the job is left for the next start";

    int steps = 0, hiddenSteps = 0, stepsWithDocuments = 0;
    zCJobChange::SetEndStepPathHook([&](const std::string&) {
        ++steps;
        CWnd* main = AfxGetApp()->m_pMainWnd;
        // Shown, and nothing of it waits to be painted.
        if (!main || !::IsWindowVisible(main->GetSafeHwnd()) || ::GetUpdateRect(main->GetSafeHwnd(), nullptr, FALSE))
            ++hiddenSteps;
        int documents = 0;
        ForEachOpenDocument([&documents](CDocument*) { ++documents; });
        if (documents > 0)
            ++stepsWithDocuments;
        return true;
    });
    Start();
    zCJobChange::SetEndStepPathHook(nullptr);
    EXPECT_GT(steps, 0);
    EXPECT_EQ(hiddenSteps, 0) << "of " << steps << " steps of the recovery the window was not there";
    EXPECT_EQ(stepsWithDocuments, 0);
    EXPECT_TRUE(Files() == before) << ::testing::PrintToString(Files());
    EXPECT_GT(app->Frame()->GetOutputPane()->GetBuildList().GetItemCount(), 0);
}

// The child of the test above: the job, killed once the linked target holds its new bytes.
TEST(JobRecoveryWineChild, KilledOnceTheLinkedTargetHoldsTheNewBytes)
{
    char value[MAX_PATH * 2] = {};
    if (!::GetEnvironmentVariableA(kKillChild, value, sizeof value))
        GTEST_SKIP() << "run by its parent only";
    const std::string root = value;
    const std::string target = root + "\\Project\\OUT.DAT";
    ProgramHandlers handlers;
    CapturedOutput output;
    zCJobChange::SetRecordFolder(root + "\\Records");
    zCJobChange::SetEndStepHook([&target] {
        if (ReadFileText(target) == kNewer)
            ::TerminateProcess(::GetCurrentProcess(), kKilled);
        return true;
    });
    zCJobChange change;
    WriteInJob(target, kNewer);
    WriteInJob(root + "\\Project\\N.d", "new n");
    ::ExitProcess(change.Finish() ? 0 : 1);
}

// A start that settles a large end keeps its window painted while it does, and shows how far it
// is in the status bar's progress bar, which goes once it is done.
TEST_F(JobRecoveryWineTest, AStartKeepsItsWindowPaintedAndShowsItsProgressWhileItSettles)
{
    std::optional<ProgramHandlers> handlers(std::in_place);
    MakeFiles();
    for (int i = 0; i < kManyFiles; ++i)
        WriteFileText(project + "F" + std::to_string(i) + ".D", "older " + std::to_string(i));
    const auto before = Files();
    SetChildStep(kKillAmidRenamesChild, kManyFiles / 2, root);
    ASSERT_EQ(RunTestChild("--gtest_filter=JobRecoveryWineChild.KilledAmidTheRenamesOfManyFiles"), kKilled);
    ::SetEnvironmentVariableA(kKillAmidRenamesChild, nullptr);
    handlers.reset();

    // The frame's progress bar, where there is one.
    const auto progressBar = [this] {
        HWND found = nullptr;
        ::EnumChildWindows(
            app->Frame()->GetSafeHwnd(),
            [](HWND child, LPARAM param) {
                char name[64] = {};
                ::GetClassNameA(child, name, sizeof name);
                if (::lstrcmpiA(name, PROGRESS_CLASSA) != 0 || !::IsWindowVisible(child))
                    return TRUE;
                *reinterpret_cast<HWND*>(param) = child;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    };
    // Asked of the window's thread, as another program would ask.
    const auto position = [](HWND bar) {
        DWORD_PTR pos = 0;
        return ::SendMessageTimeoutA(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 5000, &pos) ? static_cast<int>(pos) : -1;
    };
    bool paintAsked = false, painted = false;
    std::set<int> positions;
    zCJobChange::SetEndStepPathHook([&](const std::string&) {
        const HWND frame = AfxGetApp()->m_pMainWnd ? AfxGetApp()->m_pMainWnd->GetSafeHwnd() : nullptr;
        if (!frame)
            return true;
        if (!paintAsked) {
            // Covered and uncovered, as by another window: painted again within moments.
            paintAsked = true;
            ::InvalidateRect(frame, nullptr, TRUE);
            for (DWORD start = ::GetTickCount(); !painted && ::GetTickCount() - start < 5000; ::Sleep(10))
                painted = !::GetUpdateRect(frame, nullptr, FALSE);
        }
        if (const HWND bar = progressBar())
            positions.insert(position(bar));
        return true;
    });
    Start();
    zCJobChange::SetEndStepPathHook(nullptr);
    EXPECT_TRUE(painted) << "the window was not painted while the start settled the job";
    EXPECT_TRUE(std::any_of(positions.begin(), positions.end(), [](int pos) { return pos > 0 && pos < 100000; }))
        << "no step of the recovery saw the progress bar on its way: " << ::testing::PrintToString(positions);
    EXPECT_EQ(progressBar(), nullptr);
    EXPECT_TRUE(::IsWindowEnabled(app->Frame()->GetSafeHwnd()));
    EXPECT_TRUE(Files() == before);
}

// The child of the test above: the job over every file, killed as the file of the given number is
// about to take its place.
TEST(JobRecoveryWineChild, KilledAmidTheRenamesOfManyFiles)
{
    int killAt = 0;
    std::string root;
    if (!GetChildStep(kKillAmidRenamesChild, &killAt, &root))
        GTEST_SKIP() << "run by its parent only";
    ProgramHandlers handlers;
    CapturedOutput output;
    zCJobChange::SetRecordFolder(root + "\\Ide");
    const std::string killedAt = Lower(root + "\\Project\\F" + std::to_string(killAt) + ".D");
    zCJobChange::SetEndStepPathHook([&killedAt](const std::string& path) {
        if (Lower(path) == killedAt)
            ::TerminateProcess(::GetCurrentProcess(), kKilled);
        return true;
    });
    zCJobChange change;
    for (int i = 0; i < kManyFiles; ++i)
        WriteInJob(root + "\\Project\\F" + std::to_string(i) + ".D", "new " + std::to_string(i));
    ::ExitProcess(change.Finish() ? 0 : 1);
}

// The disk full at a spread of bytes of an end with a linked target (in the older bytes' copy
// aside, in the copy into the target, in the record's notes, all on one disk), then a later job
// over the same files that ends well, then two starts: the later job's files stay as it wrote
// them, under both names, no record stays and the second start has nothing to say.
TEST_F(JobRecoveryWineTest, AnEndOnAFullDiskIsNeverReplayedOverALaterJob)
{
    ProgramHandlers handlers;
    CapturedOutput output;
    // Copies long enough for the spread to fall into each of them several times.
    const std::string older(300, 'o');
    const std::string newer(250, 'n');
    const std::size_t kStride = 37;
    // Where the first job's end failed (its lines tell), and at which rooms.
    const std::string noRecord = LoadResString(IDS_JOB_NO_RECORD);
    std::string damaged = LoadResString(IDS_FILE_ERROR_DAMAGED);
    damaged = damaged.substr(0, damaged.find('%'));
    const auto whereItFailed = [&](const std::vector<std::string>& lines) {
        const auto says = [&lines](const std::string& part) {
            return std::any_of(lines.begin(), lines.end(),
                               [&part](const std::string& line) { return line.find(part) != std::string::npos; });
        };
        return says(noRecord) ? "the record" : says(damaged) ? "the copy into the target" : "the copy aside";
    };
    std::map<std::string, std::vector<std::size_t>> failedIn;
    bool made = false;
    for (std::size_t room = 0; !made; room += kStride) {
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
        MakeFiles(older);
        zCJobChange::SetRecordFolder(records);
        {
            zCJobChange change;
            WriteInJob(project + "N.d", "job 1");
            WriteInJob(project + "OUT.DAT", newer);
            std::optional<OneDiskRoom> limit;
            int steps = 0;
            zCJobChange::SetEndStepHook([&] {
                if (steps++ == 0)
                    limit.emplace(room);
                return true;
            });
            const std::size_t seen = output.Texts().size();
            made = change.Finish();
            limit.reset();
            zCJobChange::SetEndStepHook(nullptr);
            if (!made)
                failedIn[whereItFailed(Since(output.Texts(), seen))].push_back(room);
        }
        {
            zCJobChange change;
            WriteInJob(project + "N.d", "job 2");
            WriteInJob(project + "OUT.DAT", "job 2 out");
            ASSERT_TRUE(change.Finish()) << ::testing::PrintToString(output.Texts());
        }
        const auto later = Files();
        EXPECT_EQ(later.at("N.d"), "job 2");
        EXPECT_EQ(later.at("OUT.DAT"), "job 2 out");
        EXPECT_EQ(later.at("Game\\OUT.DAT"), "job 2 out");
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            const std::size_t seen = output.Texts().size();
            zCJobChange::RecoverInterrupted();
            const auto after = Files();
            EXPECT_TRUE(after == later) << ::testing::PrintToString(after);
            EXPECT_EQ(LinkCount(project + "OUT.DAT"), 2u);
            EXPECT_TRUE(NamesIn(records).empty()) << ::testing::PrintToString(NamesIn(records));
            if (start == 2) {
                EXPECT_TRUE(Since(output.Texts(), seen).empty())
                    << ::testing::PrintToString(Since(output.Texts(), seen));
            }
        }
        zCJobChange::SetRecordFolder(std::string());
        if (HasFailure())
            break;
    }
    // The spread reached the room the end needs, failing in each of the end's writes before.
    EXPECT_TRUE(made);
    for (const char* where : {"the copy aside", "the record", "the copy into the target"})
        EXPECT_FALSE(failedIn[where].empty()) << "no room failed in " << where << ": " << ::testing::PrintToString(failedIn);
}

// The start that undoes an end killed over a linked target is itself killed, at each of its steps
// in turn: the start after it still leaves every file as it was, under both names, with nothing
// beside and no record.
TEST_F(JobRecoveryWineTest, AStartKilledAtAnyStepIsFinishedByTheStartAfterIt)
{
    ProgramHandlers handlers;
    CapturedOutput output;
    bool killed = true;
    int step = 0;
    for (; killed && step < 200; ++step) {
        SCOPED_TRACE("the start killed at step " + std::to_string(step));
        MakeFiles();
        const auto before = Files();
        ASSERT_EQ(RunKilledJob(), kKilled);
        const DWORD started = RunKilledStart(step);
        ASSERT_TRUE(started == kKilled || started == 0) << started;
        killed = started == kKilled;
        zCJobChange::SetRecordFolder(records);
        zCJobChange::RecoverInterrupted();
        const auto after = Files();
        EXPECT_TRUE(after == before) << ::testing::PrintToString(after);
        EXPECT_EQ(LinkCount(project + "OUT.DAT"), 2u);
        EXPECT_TRUE(NamesIn(records).empty()) << ::testing::PrintToString(NamesIn(records));
        zCJobChange::SetRecordFolder(std::string());
        if (HasFailure())
            break;
    }
    EXPECT_FALSE(killed) << "the start still had steps after " << step;
    EXPECT_GT(step, 1) << "the start was killed at none of its steps";
}

// The child of the test above: a start, killed at its step.
TEST(JobRecoveryWineChild, AStartKilledAtItsStep)
{
    int killAt = 0;
    std::string root;
    if (!GetChildStep(kKillStartChild, &killAt, &root))
        GTEST_SKIP() << "run by its parent only";
    ProgramHandlers handlers;
    CapturedOutput output;
    zCJobChange::SetRecordFolder(root + "\\Records");
    int steps = 0;
    zCJobChange::SetEndStepPathHook([&steps, killAt](const std::string&) {
        if (steps++ == killAt)
            ::TerminateProcess(::GetCurrentProcess(), kKilled);
        return true;
    });
    zCJobChange::RecoverInterrupted();
    ::ExitProcess(0);
}
