// The program ends after the jobs a modder runs: a build with a language switch at once, a
// decompile, a replace in files that reloads the open script, the switch back and the close. Run
// in a process of its own under Wine's heap checking, which fills what is freed: a worker's end
// that touches torn-down data faults there, and the process's exit then waits for ever.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "AppFixture.h"
#include "CSolutionConfig.h"
#include "CSrcManager.h"
#include "FindInFiles.h"
#include "UiTestProbes.h"

namespace {

// The event the child sets once its program has closed, named in this variable.
const char kJobsDoneEvent[] = "TAVRELIN_JOBS_DONE_EVENT";

class ProgramEndTest : public SolutionAppTest {
protected:
    // Serves the frame until the condition holds; false after a minute.
    bool ServeUntil(const std::function<bool()>& condition)
    {
        for (const DWORD start = ::GetTickCount(); ::GetTickCount() - start < 60000;) {
            PumpMessagesThrough(app.get());
            if (condition())
                return true;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return false;
    }
    bool ServeUntilTheBuildEnds()
    {
        return ServeUntil([] { return !g_solutionConfig.IsBuildBusy(); });
    }
};

}  // namespace

TEST(ProgramEnd, AfterTheJobsAModderRunsUnderHeapCheckingTheProcessIsGoneWithinSeconds)
{
    const std::string name = "TavrelinJobsDone" + std::to_string(::GetCurrentProcessId());
    const HANDLE done = ::CreateEventA(nullptr, TRUE, FALSE, name.c_str());
    ASSERT_NE(done, nullptr);
    ::SetEnvironmentVariableA(kJobsDoneEvent, name.c_str());
    char debug[256] = {};
    const bool hadDebug = ::GetEnvironmentVariableA("WINEDEBUG", debug, sizeof debug) > 0;
    ::SetEnvironmentVariableA("WINEDEBUG", "warn+heap");

    PROCESS_INFORMATION process = {};
    const bool started = StartTestChild("--gtest_filter=ProgramEndTest.ChildRunsTheJobsAndCloses", &process);
    ::SetEnvironmentVariableA("WINEDEBUG", hadDebug ? debug : nullptr);
    ::SetEnvironmentVariableA(kJobsDoneEvent, nullptr);
    ASSERT_TRUE(started);

    // The jobs take their time under heap checking; the end after the close may not.
    const HANDLE either[] = {done, process.hProcess};
    const DWORD first = ::WaitForMultipleObjects(2, either, FALSE, 300000);
    ::CloseHandle(done);
    if (first == WAIT_TIMEOUT) {
        WaitForExitCode(process, 0);
        FAIL() << "the jobs did not end within five minutes";
    }
    EXPECT_EQ(first, WAIT_OBJECT_0) << "the child ended before its program closed";
    EXPECT_EQ(WaitForExitCode(process, 10000), 0u) << "STILL_ACTIVE: the process was still there 10 s after the close";
}

// The child of the test above.
TEST_F(ProgramEndTest, ChildRunsTheJobsAndCloses)
{
    char name[64] = {};
    if (!::GetEnvironmentVariableA(kJobsDoneEvent, name, sizeof name))
        GTEST_SKIP() << "run by its parent only";
    StartWithSolution("Fine.d\r\n");

    // A build, and the switch at once, while it runs.
    PressKey(VK_F7);
    ASSERT_TRUE(app->SetLanguage(1049, FALSE));
    ASSERT_TRUE(ServeUntilTheBuildEnds());

    // The decompile of what the build wrote.
    ASSERT_NE(::GetFileAttributesA((folder + "Varnok.dat").c_str()), INVALID_FILE_ATTRIBUTES);
    app->m_nAnswer = IDOK;
    PressKey(VK_F8);
    ASSERT_TRUE(ServeUntilTheBuildEnds());
    EXPECT_EQ(app->m_nLastPrompt, 32880u) << "the decompile's question";

    // A replace in an open script, reloaded on the question that follows.
    const std::string script = folder + "Npc.d";
    WriteFileText(script, "VAR INT Npc;\r\n");
    ASSERT_NE(app->OpenDocumentFile(script.c_str()), nullptr);
    PumpMessagesThrough(app.get());
    const int prompts = app->m_nPrompts;
    app->m_nAnswer = IDYES;
    FindInFilesRequest request;
    request.findText = "Npc";
    request.replaceText = "Hero";
    request.paths.push_back(script.c_str());
    ASSERT_TRUE(StartFindInFiles(request, TRUE));
    ASSERT_TRUE(ServeUntil([&] { return !IsFindInFilesWorkerAlive() && app->m_nPrompts > prompts; }));
    EXPECT_EQ(ReadFileText(script), "VAR INT Hero;\r\n");

    ASSERT_TRUE(app->SetLanguage(1033, FALSE));
    EXPECT_EQ(CloseAndRun(), 0);

    const HANDLE done = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, name);
    ASSERT_NE(done, nullptr);
    ::SetEvent(done);
    ::CloseHandle(done);
}
