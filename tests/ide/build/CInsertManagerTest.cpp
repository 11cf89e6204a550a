// Insert in game: which game folder and target the built files go to, the copy itself as part
// of the job's change, the question for a missing game folder (on the user-interface thread)
// and a failed copy.
#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <io.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "AfxResource.h"
#include "CInsertManager.h"
#include "CSolutionConfig.h"
#include "CTavrelinIdeServices.h"
#include "CWinApp.h"
#include "HostFileSystem.h"
#include "IdeServices.h"
#include "ImportStandIn.h"
#include "ResourceIds.h"
#include "TestChildProcess.h"
#include "UiTestProbes.h"
#include "zCJobChange.h"
#include "zERROR.h"

namespace {

bool Exists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Answers the game folder's question on this (the user-interface) thread while work runs on a
// worker, as the build's worker asks it: one answer per question, OK with the folder given or
// Cancel; a question beyond the answers is cancelled. The titles of the questions asked.
struct FolderAnswer {
    bool ok;
    std::string folder;
};
std::vector<std::string> AnswerFolderQuestions(const std::vector<FolderAnswer>& given,
                                               const std::function<void()>& work)
{
    static std::vector<FolderAnswer> answers;
    static std::vector<std::string> titles;
    static DWORD uiThread;
    answers = given;
    titles.clear();
    uiThread = ::GetCurrentThreadId();
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
        ::EnumThreadWindows(uiThread, [](HWND hWnd, LPARAM) -> BOOL {
            if (!::GetDlgItem(hWnd, 1075) || !::IsWindowVisible(hWnd))
                return TRUE;
            char text[256] = {};
            ::GetWindowTextA(hWnd, text, sizeof text);
            const FolderAnswer answer = titles.size() < answers.size() ? answers[titles.size()] : FolderAnswer{false, ""};
            titles.push_back(text);
            ::SetDlgItemTextA(hWnd, 1075, answer.folder.c_str());
            const int id = answer.ok ? IDOK : IDCANCEL;
            ::SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hWnd, id)));
            return FALSE;
        }, 0);
    });
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    // Served until the work ends; a minute at the most (messages that keep coming end no wait).
    for (const DWORD start = ::GetTickCount(); !done && ::GetTickCount() - start < 60000;) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        PumpMessages();
    }
    worker.join();
    ::KillTimer(nullptr, timer);
    return titles;
}

// Answers the questions whether a game file is replaced, on this thread, as the user clicks:
// one answer a question (IDYES, IDC_INSERT_YES_TO_ALL, IDNO, IDCANCEL), Cancel beyond them. Keeps
// each question's text, its buttons' labels from left to right, and what was asked of it before.
class ReplaceAnswers {
public:
    explicit ReplaceAnswers(std::vector<int> given) : answers(std::move(given)), outer(current)
    {
        current = this;
        timer = ::SetTimer(nullptr, 0, 20, &Answer);
    }
    ~ReplaceAnswers()
    {
        ::KillTimer(nullptr, timer);
        current = outer;
    }
    ReplaceAnswers(const ReplaceAnswers&) = delete;
    ReplaceAnswers& operator=(const ReplaceAnswers&) = delete;

    std::vector<std::string> asked;
    std::vector<std::vector<std::string>> buttons;
    // Called as each question comes up.
    std::function<void()> onQuestion;

private:
    static void CALLBACK Answer(HWND, UINT, UINT_PTR, DWORD)
    {
        ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND box, LPARAM) -> BOOL {
            if (!::GetDlgItem(box, IDC_INSERT_YES_TO_ALL) || !::IsWindowVisible(box) || !current)
                return TRUE;
            ReplaceAnswers& self = *current;
            self.asked.push_back(ItemText(box, 0xFFFF));  // a message box's text
            std::map<LONG, std::pair<LONG, std::string>> labels;  // by left: right, label
            for (const int id : {IDYES, IDC_INSERT_YES_TO_ALL, IDNO, IDCANCEL}) {
                RECT rect = {};
                ::GetWindowRect(::GetDlgItem(box, id), &rect);
                labels[rect.left] = {rect.right, ItemText(box, id)};
            }
            // A button partly under the next one is noted: the user would click the other.
            std::vector<std::string> row;
            LONG right = LONG_MIN;
            for (const auto& label : labels) {
                if (label.first < right)
                    row.push_back("(overlapped)");
                row.push_back(label.second.second);
                right = label.second.first;
            }
            self.buttons.push_back(row);
            if (self.onQuestion)
                self.onQuestion();
            const std::size_t index = self.asked.size() - 1;
            const int answer = index < self.answers.size() ? self.answers[index] : IDCANCEL;
            ::SendMessageA(::GetDlgItem(box, answer), BM_CLICK, 0, 0);
            return FALSE;
        }, 0);
    }
    static std::string ItemText(HWND box, int id)
    {
        char text[1024] = {};
        ::GetDlgItemTextA(box, id, text, sizeof text);
        return text;
    }

    std::vector<int> answers;
    ReplaceAnswers* outer;
    UINT_PTR timer = 0;
    static ReplaceAnswers* current;
};
ReplaceAnswers* ReplaceAnswers::current = nullptr;

// The rows the build would show.
struct RowCatcher : CBuildOutputTarget {
    std::vector<std::pair<int, std::string>> rows;
    void AddBuildMessage(int kind, const char*, const zSTRING& text, int, bool) override { rows.push_back({kind, text}); }
    void ReportBuildSummary(int) override {}
    void ReplaceFileInLastMessages(const zSTRING&, const zSTRING&) override {}
};

class InsertManagerTest : public ::testing::Test {
protected:
    std::string root, project, models, game1, game2;
    CInsertManager& manager = GetInsertManager();
    RowCatcher rows;

    void SetUp() override
    {
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        root = std::string(temp) + "tavrelin-insert-" + std::to_string(::GetCurrentProcessId()) + "\\";
        project = root + "SolMod\\PrjMenu\\";
        models = root + "W\\Anims\\";
        game1 = root + "Game1\\";
        game2 = root + "Game2\\";
        RemoveTree();
        for (const std::string& folder : {root, root + "SolMod\\", project, root + "W\\", models, game1, game2})
            ::CreateDirectoryA(folder.c_str(), nullptr);
        g_solutionConfig.ProjectsRoot = root.c_str();
        g_solutionConfig.SolutionName = "Mod";
        g_solutionConfig.ProjectName = "Menu";
        g_solutionConfig.Destination = models;
        g_solutionConfig.PathVarnok = game1.c_str();
        g_solutionConfig.PathVarnok2 = game2.c_str();
        manager.m_arrFiles.RemoveAll();
        GetTavrelinIdeServices().SetOutputTarget(&rows);
    }
    void TearDown() override
    {
        GetTavrelinIdeServices().SetOutputTarget(nullptr);
        manager.m_arrFiles.RemoveAll();
        RemoveTree();
    }
    // Leftovers of an earlier run would stand among the files a test compares.
    void RemoveTree()
    {
        const std::string from = root.substr(0, root.size() - 1) + '\0';
        SHFILEOPSTRUCTA op = {};
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
        ::SHFileOperationA(&op);
    }
    void Write(const std::string& path) { std::ofstream(path) << "data"; }
    std::vector<std::string> Rows(int kind) const
    {
        std::vector<std::string> texts;
        for (const auto& row : rows.rows) {
            if (row.first == kind)
                texts.push_back(row.second);
        }
        return texts;
    }

    // The engine's lines reach the rows, as in the program while a job runs.
    struct HostOutput {
        HostOutput() : previous(zGetIdeServices()), level(g_errorReporter.GetFilterLevel())
        {
            zSetIdeServices(&GetTavrelinIdeServices());
            g_errorReporter.SetFilterLevel(8);
        }
        ~HostOutput()
        {
            g_errorReporter.SetFilterLevel(level);
            zSetIdeServices(previous);
        }
        zCIdeServices* previous;
        int level;
    };
};

// Every file below the folder with its bytes; folders end in a backslash.
using Tree = std::map<std::string, std::string>;
void ReadTree(const std::string& folder, const std::string& below, Tree& tree)
{
    WIN32_FIND_DATAA found = {};
    const HANDLE find = ::FindFirstFileA((folder + below + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            tree[below + name + "\\"];
            ReadTree(folder, below + name + "\\", tree);
        } else {
            std::ifstream in(folder + below + name, std::ios::binary);
            tree[below + name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    } while (::FindNextFileA(find, &found));
    ::FindClose(find);
}
Tree ReadTree(const std::string& folder)
{
    Tree tree;
    ReadTree(folder, "", tree);
    return tree;
}

void WriteThroughHost(const std::string& path, const std::string& bytes)
{
    std::FILE* file = HostOpenFile(path, "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    ASSERT_EQ(std::fclose(file), 0);
}

// F7 of the main scripts with insert in game on: the job writes the ".dat" and "ou.bin",
// hands each to the game, and ends; its records are kept in the folder given.
bool RunCompileJob(const std::string& project, const std::string& records)
{
    zCJobChange::SetRecordFolder(records);
    CTavrelinIdeServices& services = GetTavrelinIdeServices();
    zCJobChange change;
    WriteThroughHost(project + "Varnok.dat", "new dat");
    services.GetInsertFileList().push_back("Varnok.dat");
    InsertFilesInGameAtCommit(services, 0);
    WriteThroughHost(project + "ou.bin", "new ou.bin, longer");
    services.GetInsertFileList().push_back("ou.bin");
    InsertFilesInGameAtCommit(services, 1);
    InsertWaitingFilesInGame();
    return change.Finish();
}

const char kKillChild[] = "TAVRELIN_INSERT_KILL_AT";

// The copies into the game are part of the job's change: all of its files take their places,
// the game's and the project's, or none does.
class InsertInJobTest : public InsertManagerTest {
protected:
    void SetUp() override
    {
        InsertManagerTest::SetUp();
        records = root + "Records\\";
        ::CreateDirectoryA(records.c_str(), nullptr);
        g_solutionConfig.Platform = zPLATFORM_FIRST_GAME;
        g_solutionConfig.BuildMode = zJOB_COMPILE_SCRIPTS;
        std::ofstream(project + "Varnok.dat") << "old dat";
        std::ofstream(project + "ou.bin") << "old ou.bin";
    }
    void TearDown() override
    {
        zCJobChange::SetEndStepHook(nullptr);
        zCJobChange::SetRecordFolder(std::string());
        InsertManagerTest::TearDown();
    }
    // The game as the job finds it: its own older pair.
    void MakeGame()
    {
        for (const char* folder : {"_work\\", "_work\\data\\", "_work\\data\\Scripts\\",
                                   "_work\\data\\Scripts\\_compiled\\", "_work\\data\\Scripts\\Content\\",
                                   "_work\\data\\Scripts\\Content\\Cutscene\\"})
            ::CreateDirectoryA((game1 + folder).c_str(), nullptr);
        std::ofstream(compiled() + "Varnok.dat") << "older game dat";
        std::ofstream(cutscene() + "ou.bin") << "older game ou.bin";
    }
    std::string compiled() const { return game1 + "_work\\data\\Scripts\\_compiled\\"; }
    std::string cutscene() const { return game1 + "_work\\data\\Scripts\\Content\\Cutscene\\"; }
    // The project's pair and the game's, as they are now.
    std::vector<std::string> Pairs() const
    {
        const Tree project = ReadTree(this->project);
        const Tree game = ReadTree(game1);
        const auto at = [](const Tree& tree, const std::string& name) {
            const auto found = tree.find(name);
            return found == tree.end() ? std::string("(none)") : found->second;
        };
        return {at(project, "Varnok.dat"), at(project, "ou.bin"), at(game, "_work\\data\\Scripts\\_compiled\\Varnok.dat"),
                at(game, "_work\\data\\Scripts\\Content\\Cutscene\\ou.bin")};
    }
    // A job whose end was refused: every file of the game and the project as before, no record
    // left, one error counted and shown. Its text.
    std::string ErrorOfARefusedEnd(bool finished, const Tree& gameBefore, const Tree& projectBefore, int errorsBefore)
    {
        EXPECT_FALSE(finished);
        EXPECT_TRUE(ReadTree(game1) == gameBefore) << ::testing::PrintToString(ReadTree(game1));
        EXPECT_TRUE(ReadTree(project) == projectBefore) << ::testing::PrintToString(ReadTree(project));
        EXPECT_TRUE(ReadTree(records).empty());
        EXPECT_EQ(g_errorReporter.GetErrorCount(), errorsBefore + 1);
        const auto errors = Rows(zMSG_ERROR);
        EXPECT_EQ(errors.size(), 1u) << ::testing::PrintToString(rows.rows);
        return errors.size() == 1 ? errors[0] : std::string();
    }

    std::string records;
};

TEST_F(InsertInJobTest, ANormalInsertCopiesBothFilesAndLeavesNothingBeside)
{
    const HostOutput output;
    const ReplaceAnswers replace({IDC_INSERT_YES_TO_ALL});
    for (const bool gameHasFolders : {false, true}) {
        SCOPED_TRACE(gameHasFolders ? "into the game's files" : "into a game without its folders");
        if (gameHasFolders)
            MakeGame();
        EXPECT_TRUE(RunCompileJob(project, records));
        EXPECT_EQ(Pairs(), (std::vector<std::string>{"new dat", "new ou.bin, longer", "new dat", "new ou.bin, longer"}));
        Tree game = ReadTree(game1);
        EXPECT_EQ(game.size(), 8u) << ::testing::PrintToString(game);  // six folders, two files
        EXPECT_EQ(ReadTree(project).size(), 2u) << ::testing::PrintToString(ReadTree(project));
        EXPECT_TRUE(ReadTree(records).empty());
        EXPECT_TRUE(rows.rows.empty()) << ::testing::PrintToString(rows.rows);
    }
}

// Another program holds the game's ".dat" with read sharing only: nothing changes, in the game
// or in the project, and the one error says the file could not take its place, and why: it is in
// use by another program.
TEST_F(InsertInJobTest, AGameFileHeldByAnotherProgramLeavesEveryFileAsItWasAndIsAnError)
{
    const HostOutput output;
    const ReplaceAnswers replace({IDC_INSERT_YES_TO_ALL});
    MakeGame();
    const Tree gameBefore = ReadTree(game1);
    const Tree projectBefore = ReadTree(project);
    const int errorsBefore = g_errorReporter.GetErrorCount();
    const HANDLE held = ::CreateFileA((compiled() + "Varnok.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const bool finished = RunCompileJob(project, records);
    ::CloseHandle(held);
    const std::string error = ErrorOfARefusedEnd(finished, gameBefore, projectBefore, errorsBefore);
    EXPECT_NE(error.find("'" + compiled() + "Varnok.dat' could not take its place"), std::string::npos) << error;
    EXPECT_NE(error.find("The file is in use by another program."), std::string::npos) << error;
}

// The room is checked for each kind, one after the other: the disk without room for either of
// the pair refuses the job's end, and the other file of the pair goes in no more than the
// project's. The file of the game that is missing is the one that needs the room.
TEST_F(InsertInJobTest, ADiskWithoutRoomForEitherFileOfThePairRefusesTheEnd)
{
    static std::string fullFolder;
    struct NoRoomIn {
        static BOOL WINAPI FreeSpace(LPCSTR folder, PULARGE_INTEGER available, PULARGE_INTEGER total,
                                     PULARGE_INTEGER free)
        {
            const bool full = std::string(folder).find(fullFolder) != std::string::npos;
            for (PULARGE_INTEGER room : {available, total, free}) {
                if (room)
                    room->QuadPart = full ? 0 : 1ull << 30;
            }
            return TRUE;
        }
    };
    const HostOutput output;
    const struct {
        const char* file;
        std::string folder;
    } cases[] = {{"Varnok.dat", compiled()}, {"ou.bin", cutscene()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("no room for ") + c.file);
        const ReplaceAnswers replace({IDC_INSERT_YES_TO_ALL});
        rows.rows.clear();
        MakeGame();
        ASSERT_TRUE(::DeleteFileA((c.folder + c.file).c_str()));
        fullFolder = c.folder;
        const Tree gameBefore = ReadTree(game1);
        const Tree projectBefore = ReadTree(project);
        const int errorsBefore = g_errorReporter.GetErrorCount();
        bool finished = true;
        {
            ImportStandIn disk("kernel32.dll", "GetDiskFreeSpaceExA", reinterpret_cast<const void*>(&NoRoomIn::FreeSpace));
            ASSERT_TRUE(disk.IsSet());
            finished = RunCompileJob(project, records);
        }
        const std::string error = ErrorOfARefusedEnd(finished, gameBefore, projectBefore, errorsBefore);
        EXPECT_NE(error.find("The disk is full; '" + c.folder + c.file + "' could not be written."), std::string::npos)
            << error;
    }
}

// The game's disk takes every block of the ".dat" but the last, which the stream still holds
// when the copy ends: Wine's runtime then answers fclose with success, and only a flush says the
// disk is full. The copy is an error naming the game's file, and nothing takes its place.
TEST_F(InsertInJobTest, AGameCopyWhoseLastBlockTheDiskRefusesIsAnErrorAndNothingTakesItsPlace)
{
    struct LastBlockRefused {
        static int __cdecl Flush(std::FILE* stream)
        {
            char path[MAX_PATH * 2] = {};
            const auto handle = stream ? reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))) : INVALID_HANDLE_VALUE;
            if (handle != INVALID_HANDLE_VALUE && ::GetFinalPathNameByHandleA(handle, path, sizeof path, 0) &&
                std::strstr(path, "\\Game1\\_work\\data\\Scripts\\_compiled\\Varnok.dat")) {
                errno = ENOSPC;
                return EOF;
            }
            const auto real = reinterpret_cast<int(__cdecl*)(std::FILE*)>(
                reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("msvcrt.dll"), "fflush")));
            return real(stream);
        }
    };
    const HostOutput output;
    const ReplaceAnswers replace({IDC_INSERT_YES_TO_ALL});
    MakeGame();
    const Tree gameBefore = ReadTree(game1);
    const Tree projectBefore = ReadTree(project);
    const int errorsBefore = g_errorReporter.GetErrorCount();
    bool finished = true;
    {
        ImportStandIn disk("msvcrt.dll", "fflush", reinterpret_cast<const void*>(&LastBlockRefused::Flush));
        ASSERT_TRUE(disk.IsSet());
        finished = RunCompileJob(project, records);
    }
    const std::string error = ErrorOfARefusedEnd(finished, gameBefore, projectBefore, errorsBefore);
    EXPECT_NE(error.find("\"" + compiled() + "Varnok.dat\""), std::string::npos) << error;
    EXPECT_NE(error.find("disk is full"), std::string::npos) << error;
}

// The game's folder is missing: its question cancelled for the ".dat" is not asked again for
// "ou.bin", nothing of the job goes to the game, and the output says so once. The project's
// files take their places.
TEST_F(InsertInJobTest, AGameFolderQuestionCancelledOnceInsertsNothingOfTheJob)
{
    const HostOutput output;
    MakeGame();
    const Tree gameBefore = ReadTree(game1);
    g_solutionConfig.PathVarnok = (root + "Gone\\").c_str();
    bool finished = false;
    const std::vector<std::string> asked =
        AnswerFolderQuestions({{false, ""}, {true, game1}}, [&] { finished = RunCompileJob(project, records); });
    EXPECT_EQ(asked.size(), 1u) << ::testing::PrintToString(asked);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(ReadTree(game1) == gameBefore) << ::testing::PrintToString(ReadTree(game1));
    EXPECT_EQ(Pairs(), (std::vector<std::string>{"new dat", "new ou.bin, longer", "older game dat", "older game ou.bin"}));
    EXPECT_EQ(std::string(g_solutionConfig.PathVarnok), root + "Gone\\");
    EXPECT_TRUE(ReadTree(records).empty());
    EXPECT_EQ(rows.rows, (std::vector<std::pair<int, std::string>>{
                             {zMSG_PLAIN, "Insert in game was cancelled: no file of this job was copied into the game."}}));
}

// A game file the job's copy would replace is asked for, a file at a time, before the job's end
// starts: No keeps that game file and says so, Yes to all asks no more, Cancel copies none of
// the job's files into the game. The project's files take their places whatever the answers. A
// game file with the built file's bytes, or none, is not asked for.
TEST_F(InsertInJobTest, EachGameFileTheCopyWouldReplaceIsAskedForBeforeTheEnd)
{
    const HostOutput output;
    const std::string older = "older game dat", olderOu = "older game ou.bin", built = "new dat",
                      builtOu = "new ou.bin, longer";
    const std::string question = "The game already has the file '" + compiled() +
                                 "Varnok.dat'.\n\nDo you want to replace it with the file this build made?";
    const std::string kept = "'" + compiled() + "Varnok.dat' was kept in the game: the file this build made was "
                                                "not copied over it.";
    const std::string cancelled = "Insert in game was cancelled: no file of this job was copied into the game.";
    const struct {
        const char* what;
        std::vector<int> answers;
        std::size_t asked;
        std::string gameDat, gameOu;
        std::vector<std::string> lines;
        bool gameHasBuiltDat = false;
    } cases[] = {
        {"Yes, Yes", {IDYES, IDYES}, 2, built, builtOu, {}},
        {"No, Yes", {IDNO, IDYES}, 2, older, builtOu, {kept}},
        {"Yes to all", {IDC_INSERT_YES_TO_ALL}, 1, built, builtOu, {}},
        {"Cancel", {IDCANCEL}, 1, older, olderOu, {cancelled}},
        {"Yes, Cancel", {IDYES, IDCANCEL}, 2, older, olderOu, {cancelled}},
        {"the game's .dat is the built one", {IDNO}, 1, built, olderOu, {"'" + cutscene() + "ou.bin' was kept in the game: the file this build made was not copied over it."}, true},
    };
    static std::atomic<int> endSteps;
    zCJobChange::SetEndStepHook([] {
        ++endSteps;
        return true;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rows.rows.clear();
        std::ofstream(project + "Varnok.dat") << "old dat";
        std::ofstream(project + "ou.bin") << "old ou.bin";
        MakeGame();
        if (c.gameHasBuiltDat)
            std::ofstream(compiled() + "Varnok.dat") << built;
        endSteps = 0;
        std::vector<int> stepsAtQuestions;
        ReplaceAnswers replace(c.answers);
        replace.onQuestion = [&] { stepsAtQuestions.push_back(endSteps); };
        bool finished = false;
        // The job on a worker, as the build's: the questions come up on this thread.
        AnswerFolderQuestions({}, [&] { finished = RunCompileJob(project, records); });
        EXPECT_TRUE(finished);
        ASSERT_EQ(replace.asked.size(), c.asked) << ::testing::PrintToString(replace.asked);
        EXPECT_EQ(stepsAtQuestions, std::vector<int>(c.asked, 0));
        if (!c.gameHasBuiltDat)
            EXPECT_EQ(replace.asked[0], question);
        EXPECT_EQ(replace.buttons[0], (std::vector<std::string>{"&Yes", "Yes to &all", "&No", "Cancel"}));
        EXPECT_EQ(Pairs(), (std::vector<std::string>{built, builtOu, c.gameDat, c.gameOu}));
        EXPECT_EQ(Rows(zMSG_PLAIN), c.lines);
        EXPECT_TRUE(Rows(zMSG_ERROR).empty()) << ::testing::PrintToString(rows.rows);
        EXPECT_EQ(ReadTree(game1).size(), 8u) << ::testing::PrintToString(ReadTree(game1));
    }
    // Neither game file there: nothing to ask.
    rows.rows.clear();
    ::DeleteFileA((compiled() + "Varnok.dat").c_str());
    ::DeleteFileA((cutscene() + "ou.bin").c_str());
    ReplaceAnswers replace({});
    AnswerFolderQuestions({}, [&] { EXPECT_TRUE(RunCompileJob(project, records)); });
    EXPECT_TRUE(replace.asked.empty()) << ::testing::PrintToString(replace.asked);
    EXPECT_EQ(Pairs(), (std::vector<std::string>{built, builtOu, built, builtOu}));
    EXPECT_TRUE(rows.rows.empty()) << ::testing::PrintToString(rows.rows);
}

// Killed at each step of the end (a child process of this test): the next start finishes or
// undoes it, with its line, and both pairs are all older or all new.
TEST_F(InsertInJobTest, AKillBetweenTheCopiesIsFinishedOrUndoneAtTheNextStart)
{
    const HostOutput output;
    MakeGame();
    const std::vector<std::string> older = Pairs();
    const std::vector<std::string> newer = {"new dat", "new ou.bin, longer", "new dat", "new ou.bin, longer"};
    for (int killAt = 0;; ++killAt) {
        SCOPED_TRACE("killed at step " + std::to_string(killAt));
        rows.rows.clear();
        SetChildStep(kKillChild, killAt, root);
        const DWORD code = RunTestChild("--gtest_filter=InsertInJobChild.*");
        ::SetEnvironmentVariableA(kKillChild, nullptr);
        if (code == 0) {
            EXPECT_EQ(Pairs(), newer);
            EXPECT_GT(killAt, 2);
            break;
        }
        ASSERT_EQ(code, 3u);
        zCJobChange::SetRecordFolder(records);
        EXPECT_EQ(zCJobChange::RecoverInterrupted(), 1);
        zCJobChange::SetRecordFolder(std::string());
        const std::vector<std::string> pairs = Pairs();
        const bool isNew = pairs == newer;
        EXPECT_TRUE(isNew || pairs == older) << ::testing::PrintToString(pairs);
        EXPECT_EQ(ReadTree(game1).size(), 8u) << ::testing::PrintToString(ReadTree(game1));
        EXPECT_EQ(ReadTree(project).size(), 2u) << ::testing::PrintToString(ReadTree(project));
        EXPECT_TRUE(ReadTree(records).empty());
        ASSERT_EQ(rows.rows.size(), 1u) << ::testing::PrintToString(rows.rows);
        EXPECT_NE(rows.rows[0].second.find(isNew ? "the new ones" : "older"), std::string::npos) << rows.rows[0].second;
        // Back to the older pair for the next kill.
        std::ofstream(project + "Varnok.dat") << "old dat";
        std::ofstream(project + "ou.bin") << "old ou.bin";
        MakeGame();
        ASSERT_EQ(Pairs(), older);
    }
}

// The child of the test above: the job killed at the step its parent gives.
TEST(InsertInJobChild, KilledAtAStepOfTheEnd)
{
    int killAt = 0;
    std::string root;
    if (!GetChildStep(kKillChild, &killAt, &root))
        GTEST_SKIP() << "run by its parent only";
    g_solutionConfig.ProjectsRoot = root.c_str();
    g_solutionConfig.SolutionName = "Mod";
    g_solutionConfig.ProjectName = "Menu";
    g_solutionConfig.PathVarnok = (root + "Game1\\").c_str();
    g_solutionConfig.Platform = zPLATFORM_FIRST_GAME;
    g_solutionConfig.BuildMode = zJOB_COMPILE_SCRIPTS;
    const ReplaceAnswers replace({IDC_INSERT_YES_TO_ALL});
    int steps = 0;
    zCJobChange::SetEndStepHook([&steps, killAt] {
        if (steps++ == killAt)
            ::TerminateProcess(::GetCurrentProcess(), 3);
        return true;
    });
    ::ExitProcess(RunCompileJob(root + "SolMod\\PrjMenu\\", root + "Records\\") ? 0 : 1);
}

TEST_F(InsertManagerTest, CopiesEveryListedFileToTheTargetOfItsKindAndPlatform)
{
    struct Case {
        int platform, buildMode, kind;
        std::vector<std::string> names;
        const char* game;
        const char* target;
    } cases[] = {
        {zPLATFORM_SECOND_GAME, zJOB_COMPILE_SCRIPTS, 0, {"Menu.dat"}, "Game2\\", "_work\\data\\Scripts\\_compiled\\"},
        {zPLATFORM_FIRST_GAME, zJOB_COMPILE_SCRIPTS, 1, {"ou.bin"}, "Game1\\",
         "_work\\data\\Scripts\\Content\\Cutscene\\"},
        // Converting models goes to the other game's folder.
        {zPLATFORM_FIRST_GAME, zJOB_CONVERT_MODELS, 2, {"a.mdl", "b.mdl", "c.mdl"}, "Game2\\", "_work\\data\\Anims\\"},
        {zPLATFORM_SECOND_GAME, zJOB_CONVERT_MODELS, 2, {"a.mdl"}, "Game1\\", "_work\\data\\Anims\\"},
        {zPLATFORM_SECOND_GAME, zJOB_COMPILE_MODELS, 2, {"d.mdl"}, "Game2\\", "_work\\data\\Anims\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + c.target);
        g_solutionConfig.Platform = c.platform;
        g_solutionConfig.BuildMode = c.buildMode;
        const std::string source = c.kind == 2 ? models : project;
        for (const std::string& name : c.names) {
            Write(source + name);
            manager.m_arrFiles.Add(name.c_str());
        }
        manager.InsertFilesInGame(c.kind);
        for (const std::string& name : c.names)
            EXPECT_TRUE(Exists(root + c.game + c.target + name)) << name;
        EXPECT_EQ(manager.m_arrFiles.GetSize(), 0);
    }
    EXPECT_TRUE(rows.rows.empty());
}

// Outside a job the copies make a change of their own: a file that cannot be copied leaves the
// game as it was, the folders made for it included.
TEST_F(InsertManagerTest, AFileThatCannotBeCopiedIsAnErrorNamingItAndTheGameKeepsItsFiles)
{
    const HostOutput output;
    g_solutionConfig.Platform = zPLATFORM_FIRST_GAME;
    g_solutionConfig.BuildMode = zJOB_COMPILE_MODELS;
    Write(models + "A.MDL");
    manager.m_arrFiles.Add("A.MDL");
    manager.m_arrFiles.Add("_compiled\\Missing.MDM");
    manager.InsertFilesInGame(2);
    EXPECT_FALSE(Exists(game1 + "_work"));
    const auto errors = Rows(zMSG_ERROR);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(rows.rows);
    EXPECT_NE(errors[0].find("\"" + models + "_compiled\\Missing.MDM\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("No such file"), std::string::npos) << errors[0];
    EXPECT_EQ(manager.m_arrFiles.GetSize(), 0);
}

TEST_F(InsertManagerTest, TheCopyStartsOnlyWhenTheGameFolderHasRoomForEveryFile)
{
    // The disk's free room, in 4 KB clusters: a new file takes its clusters, one that replaces
    // an older file what it adds to the older file's.
    std::ofstream(models + "small.mdh") << std::string(100, 's');
    std::ofstream(models + "big.mdm") << std::string(9000, 'b');
    std::ofstream(game2 + "small.mdh") << "old";
    std::ofstream(game2 + "big.mdm") << std::string(5000, 'o');
    CStringArray names;
    names.Add("small.mdh");
    names.Add("big.mdm");
    const std::string from = CInsertManager::BuildPathList(models.c_str(), names);
    const std::string old = CInsertManager::BuildPathList(game2.c_str(), names);
    const std::string fresh = CInsertManager::BuildPathList(game1.c_str(), names);
    const struct {
        const char* what;
        const std::string& to;
        ULONGLONG room;
        std::string full;
    } cases[] = {
        {"the older files replaced", old, 4096, ""},
        {"no room for what the big file adds", old, 4095, game2 + "big.mdm"},
        {"new files", fresh, 16384, ""},
        {"new files, one cluster short", fresh, 16383, game1 + "big.mdm"},
        {"no room at all", fresh, 0, game1 + "small.mdh"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(CInsertManager::FirstTargetWithoutRoom(from, c.to, c.room, 4096)), c.full) << c.what;
}

// The shell would write the files in place: a game's older file lost, a cut one left. An error:
// in a job it refuses the end.
TEST_F(InsertManagerTest, ADiskWithoutRoomForTheFilesGetsNoneOfThemAndTheRowSaysWhy)
{
    struct NoRoom {
        static BOOL WINAPI FreeSpace(LPCSTR, PULARGE_INTEGER available, PULARGE_INTEGER total, PULARGE_INTEGER free)
        {
            for (PULARGE_INTEGER room : {available, total, free}) {
                if (room)
                    room->QuadPart = 100;
            }
            return TRUE;
        }
    };
    const HostOutput output;
    const int errorsBefore = g_errorReporter.GetErrorCount();
    const std::string target = game2 + "_work\\data\\Anims\\";
    std::ofstream(models + "big.mdm") << std::string(9000, 'b');
    g_solutionConfig.Platform = zPLATFORM_SECOND_GAME;
    g_solutionConfig.BuildMode = zJOB_COMPILE_MODELS;
    manager.m_arrFiles.Add("big.mdm");
    {
        ImportStandIn disk("kernel32.dll", "GetDiskFreeSpaceExA", reinterpret_cast<const void*>(&NoRoom::FreeSpace));
        ASSERT_TRUE(disk.IsSet());
        EXPECT_FALSE(manager.InsertFilesInGame(2));
    }
    EXPECT_FALSE(Exists(target + "big.mdm"));
    EXPECT_EQ(g_errorReporter.GetErrorCount(), errorsBefore + 1);
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].first, zMSG_ERROR);
    EXPECT_NE(rows.rows[0].second.find("Copying the built files into '" + target + "' failed. The disk is full; '" +
                                       target + "big.mdm' could not be written."),
              std::string::npos)
        << rows.rows[0].second;
    EXPECT_EQ(manager.m_arrFiles.GetSize(), 0);
}

// A worker asks for the missing folder; the dialog must come up on this (the making) thread.
// The folder chosen is the one the next start reads.
TEST_F(InsertManagerTest, AMissingGameFolderIsAskedForOnTheUserInterfaceThread)
{
    const char kKey[] = "Tavrelin insert tests";
    ::RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kKey).c_str());
    CWinApp app("InsertTests");
    app.SetRegistryKey(kKey);
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        g_solutionConfig.Platform = zPLATFORM_SECOND_GAME;
        g_solutionConfig.BuildMode = zJOB_COMPILE_SCRIPTS;
        g_solutionConfig.PathVarnok2 = (root + "Gone\\").c_str();
        Write(project + "Menu.dat");
        ::DeleteFileA((game1 + "_work\\data\\Scripts\\_compiled\\Menu.dat").c_str());
        manager.m_arrFiles.Add("Menu.dat");

        bool inserted = !ok;
        // The answer is cut back to the game root.
        const std::vector<std::string> asked = AnswerFolderQuestions(
            {{ok, game1 + "_work\\data"}}, [&] { inserted = manager.InsertFilesInGame(0); });

        EXPECT_EQ(asked, std::vector<std::string>{"Path to Varnok 2"});
        EXPECT_EQ(inserted, ok);
        EXPECT_EQ(manager.m_arrFiles.GetSize(), 0);
        const bool copied = Exists(game1 + "_work\\data\\Scripts\\_compiled\\Menu.dat");
        EXPECT_EQ(copied, ok);
        EXPECT_EQ(std::string(g_solutionConfig.PathVarnok2), ok ? game1 : root + "Gone\\");
        // Cancel writes nothing: the registry keeps the folder OK stored.
        EXPECT_EQ(std::string(app.GetProfileString("Automatic", "PathVarnok2", "(none)")), game1);
    }
    ::RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kKey).c_str());
}

// The question's buttons all speak the interface language, whatever the system's is.
TEST_F(InsertManagerTest, TheReplaceQuestionLabelsEveryButtonInTheInterfaceLanguage)
{
    const struct {
        WORD language;
        std::vector<std::string> buttons;
    } cases[] = {
        {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), {"&Yes", "Yes to &all", "&No", "Cancel"}},
        {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), {"&Ja", "Ja, &alle", "&Nein", "Abbrechen"}},
    };
    g_solutionConfig.Platform = zPLATFORM_FIRST_GAME;
    g_solutionConfig.BuildMode = zJOB_COMPILE_SCRIPTS;
    const std::string compiled = game1 + "_work\\data\\Scripts\\_compiled\\";
    for (const char* folder : {"_work\\", "_work\\data\\", "_work\\data\\Scripts\\", "_work\\data\\Scripts\\_compiled\\"})
        ::CreateDirectoryA((game1 + folder).c_str(), nullptr);
    std::ofstream(project + "Menu.dat") << "built";
    std::ofstream(compiled + "Menu.dat") << "older";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        AfxSetResourceLanguage(c.language);
        zTGameFiles kinds = {{0, {"Menu.dat"}}};
        const ReplaceAnswers replace({IDNO});
        manager.ChooseFilesForGame(kinds);
        AfxSetResourceLanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
        ASSERT_EQ(replace.buttons.size(), 1u);
        EXPECT_EQ(replace.buttons[0], c.buttons);
    }
}

TEST(InsertManager, FindsTheFirstNameContainingTheText)
{
    CInsertManager& manager = GetInsertManager();
    manager.m_arrFiles.RemoveAll();
    EXPECT_EQ(manager.FindFile("a"), -1);
    for (const char* name : {"Hum_Body.MDL", "_compiled\\hum_body.mdm", "Orc.MDL"})
        manager.m_arrFiles.Add(name);
    EXPECT_EQ(manager.FindFile("body"), 1);  // case counts
    EXPECT_EQ(manager.FindFile(".MDL"), 0);
    EXPECT_EQ(manager.FindFile("Troll"), -1);
    EXPECT_EQ(std::string(manager.GetAt(2)), "Orc.MDL");
    manager.m_arrFiles.RemoveAll();
}

TEST(InsertManager, TypedGameFoldersAreStoredAsTheGameRootWithABackslash)
{
    const char* cases[][2] = {
        {"D:\\Games\\X\\_work\\data", "D:\\Games\\X\\"},
        {"D:\\Games\\X", "D:\\Games\\X\\"},
        {"D:\\Games\\X\\_work", "D:\\Games\\X\\"},
        {"D:\\Games\\My_work\\data", "D:\\Games\\My_work\\data\\"},  // only a whole folder is cut
        {"D:\\Games\\X\\_work\\", "D:\\Games\\X\\"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(CInsertManager::NormaliseGameFolder(c[0])), c[1]) << c[0];
}

TEST(InsertManager, AbbreviatesAMissingFolderToTheLimit)
{
    struct Case {
        const char* path;
        int limit;
        const char* shown;
    } cases[] = {
        {"D:\\Games\\Varnok\\", 40, "D:\\Games\\Varnok\\"},
        {"", 5, ""},
        {"D:\\Games\\Some\\Deep\\Folder\\Varnok", 4, ""},                // not even the last part
        {"D:\\Games\\Some\\Deep\\Folder\\Varnok", 15, "Varnok"},         // no room for the head
        // Shorter than the head, "\...\" and the last part together (19): the last part alone.
        {"D:\\Games\\Some\\Deep\\Folder\\Varnok", 18, "Varnok"},
        {"D:\\Games\\Some\\Deep\\Folder\\Varnok", 19, "D:\\Games\\...\\Varnok"},
        {"D:\\Games\\Some\\Deep\\Folder\\Varnok", 29, "D:\\Games\\...\\Folder\\Varnok"},
        {"\\\\srv\\share\\Games\\Some\\Deep\\Varnok", 33, "\\\\srv\\share\\Games\\...\\Deep\\Varnok"},
        // A game folder as stored, with its trailing backslash: its own name is the last part.
        {"C:\\Program Files (x86)\\Games\\Varnok Gold Edition\\", 36, "Varnok Gold Edition\\"},
        {"C:\\Program Files (x86)\\Steam\\steamapps\\common\\Varnok\\", 36, "C:\\Program Files (x86)\\...\\Varnok\\"},
        {"D:\\Games\\Some\\Deep\\Folder\\Varnok\\", 15, "Varnok\\"},
        {"D:\\Games\\Some\\Deep\\Folder\\Varnok\\", 6, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(CInsertManager::AbbreviatePath(c.path, c.limit)), c.shown) << c.path << " " << c.limit;
}

TEST(InsertManager, PathListsAreSizedByTheirNamesAndEndInTwoZeros)
{
    CStringArray names;
    const std::string longName(300, 'n');  // beyond the 260 characters of a fixed slot
    names.Add("a.dat");
    names.Add(longName.c_str());
    const std::string list = CInsertManager::BuildPathList("C:\\G\\", names);
    EXPECT_EQ(list, std::string("C:\\G\\a.dat") + '\0' + "C:\\G\\" + longName + '\0' + '\0');
}

}  // namespace
