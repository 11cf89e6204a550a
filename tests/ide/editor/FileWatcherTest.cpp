// The file watcher with script documents in the program's frame: an outside write asks and
// Yes reloads, the editor's own save asks nothing, folders share one notification, No asks again
// at the next change, a closed document is passed over, folders past the wait's limit are polled,
// a folder's watch asks at every change (a polled one only when it changed). An outside change
// not yet answered is never saved over without the user's word, a write made after the question
// came up and a copy that keeps the file's time included, and a text whose file is gone or was
// not read back stays unsaved until saved.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <Scintilla.h>

#include "CAutoSaveTimer.h"
#include "CTavrelinView.h"
#include "EditorSettings.h"
#include "EditorFixture.h"
#include "EditorTestIds.h"
#include "FileWatcher.h"
#include "OpenDocuments.h"
#include "ResourceIds.h"

namespace {

// A save that takes its time once the file is in place (a long script, a slow disk): the watch
// looks at the folder while the save still runs.
class SlowSavingDoc : public CTavrelinDoc {
    DECLARE_DYNCREATE(SlowSavingDoc)

public:
    BOOL OnSaveDocument(const char* lpszPathName) override
    {
        saving = true;
        const BOOL saved = CTavrelinDoc::OnSaveDocument(lpszPathName);
        saving = false;
        return saved;
    }
    // The save's own mark of the saved text, once the file is in place; once a save.
    void SetModifiedFlag(BOOL bModified = TRUE) override
    {
        const bool slow = !bModified && std::exchange(saving, false);
        CTavrelinDoc::SetModifiedFlag(bModified);
        if (slow)
            ::Sleep(400);  // past the watch's settling time
    }

private:
    bool saving = false;
};
IMPLEMENT_DYNCREATE(SlowSavingDoc, CTavrelinDoc)

class FileWatcherTest : public EditorTest {
protected:
    void SetUp() override
    {
        viewClass = RUNTIME_CLASS(CTavrelinView);
        EditorTest::SetUp();
    }
    void TearDown() override
    {
        app.whileOpen = nullptr;
        g_editorOptions.autoSave = 0;
        EditorTest::TearDown();
        StopFileWatchThread();
    }
    // Pumps until the count of questions reaches n or the time is up; the count. The watch thread
    // and its polls run late on a loaded machine: a question waited for has 30 s.
    size_t WaitForQuestions(size_t n, DWORD milliseconds = 30000)
    {
        for (const DWORD start = ::GetTickCount(); app.prompts.size() < n && ::GetTickCount() - start < milliseconds;) {
            Pump();
            ::Sleep(10);
        }
        return app.prompts.size();
    }
    // Writes a file from outside with a last-write time of its own.
    void WriteOutside(const std::string& path, const std::string& bytes)
    {
        ::Sleep(20);
        WriteFile(path, bytes);
    }
    // Watches a script in each of the folders f0 ... f<count-1>, made for it; the watches' ids.
    std::vector<unsigned> WatchFolders(int count, HWND target)
    {
        std::vector<unsigned> ids;
        for (int i = 0; i < count; ++i) {
            const std::string sub = Path("f" + std::to_string(i));
            ::CreateDirectoryA(sub.c_str(), nullptr);
            WriteFile(sub + "\\s.d", "x");
            ids.push_back(AddFileWatch((sub + "\\s.d").c_str(), target, nullptr));
        }
        return ids;
    }
    // Ends the watches and removes the folders WatchFolders made.
    void ForgetFolders(const std::vector<unsigned>& ids, int count)
    {
        for (unsigned id : ids)
            RemoveFileWatch(id);
        for (int i = 0; i < count; ++i) {
            const std::string sub = Path("f" + std::to_string(i));
            ::DeleteFileA((sub + "\\s.d").c_str());
            ::RemoveDirectoryA(sub.c_str());
        }
    }
    static std::string Text(CDocument* doc)
    {
        const HWND ctrl = ViewOf(doc)->GetCtrl().m_hWnd;
        std::string text(static_cast<size_t>(::SendMessageA(ctrl, SCI_GETLENGTH, 0, 0)) + 1, '\0');
        ::SendMessageA(ctrl, SCI_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
        text.pop_back();
        return text;
    }
    static void Type(CDocument* doc, const char* text)
    {
        ::SendMessageA(ViewOf(doc)->GetCtrl().m_hWnd, SCI_APPENDTEXT, std::strlen(text), reinterpret_cast<LPARAM>(text));
    }
    // The autosave's tick reaches the frame, as a modal loop dispatches it.
    void AutosaveTick() { ::SendMessageA(frame->m_hWnd, WM_TIMER, CAutoSaveTimer::kTimerId, 0); }
    std::string Question(const std::string& name)
    {
        CString text;
        text.LoadString(IDS_EDITOR_RELOAD_CHANGED);
        return Path(name) + "\n\n" + static_cast<const char*>(text);
    }
};

TEST_F(FileWatcherTest, AnOutsideWriteAsksAndYesReloadsWithoutTheMark)
{
    const std::string bytes = "var int a;\r\n";
    CTavrelinDoc* doc = Open("a.d", &bytes);
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(doc->GetWatchId(), 0u);
    doc->SetModifiedFlag(TRUE);
    EXPECT_EQ(std::string(doc->GetTitle()), "a.d *");

    app.answers = {IDYES};
    WriteOutside(Path("a.d"), "var int b;\r\n");
    ASSERT_EQ(WaitForQuestions(1), 1u);
    EXPECT_EQ(app.prompts[0], Question("a.d"));
    EXPECT_EQ(app.styles[0], UINT(MB_YESNO | MB_ICONQUESTION));
    Pump();
    EXPECT_EQ(Text(doc), "var int b;\r\n");
    EXPECT_EQ(std::string(doc->GetTitle()), "a.d");
    EXPECT_FALSE(doc->IsModified());

    // The file as reloaded is the document's again: a save over it asks nothing.
    Type(doc, "// mine\r\n");
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_EQ(app.prompts.size(), 1u);
    EXPECT_EQ(ReadFile(Path("a.d")), "var int b;\r\n// mine\r\n");
}

// A save slower than the watch's settling time is still the editor's own: nothing is asked.
TEST_F(FileWatcherTest, TheEditorsOwnSaveAsksNothingAndKeepsItsWatch)
{
    auto* slow = new CMultiDocTemplate(IDR_SCRIPTTYPE, RUNTIME_CLASS(SlowSavingDoc), RUNTIME_CLASS(CMDIChildWnd),
                                       RUNTIME_CLASS(CTavrelinView));
    app.AddDocTemplate(slow);
    WriteFile(Path("a.d"), "var int a;\r\n");
    auto* doc = static_cast<CTavrelinDoc*>(slow->OpenDocumentFile(Path("a.d").c_str()));
    ASSERT_NE(doc, nullptr);
    const unsigned id = doc->GetWatchId();
    ::SendMessageA(ViewOf(doc)->GetCtrl().m_hWnd, SCI_APPENDTEXT, 6, reinterpret_cast<LPARAM>("// x\r\n"));
    ASSERT_TRUE(doc->OnSaveDocument(Path("a.d").c_str()));
    EXPECT_EQ(WaitForQuestions(1, 1500), 0u);
    EXPECT_EQ(doc->GetWatchId(), id) << "the same watch goes on";
    EXPECT_TRUE(IsFileWatchThreadRunning());

    // Another file of the folder renamed: the watched file's time stays, nothing is asked.
    WriteFile(Path("other.txt"), "x");
    ::MoveFileA(Path("other.txt").c_str(), Path("moved.txt").c_str());
    EXPECT_EQ(WaitForQuestions(1, 1000), 0u);

    app.answers = {IDNO};
    WriteOutside(Path("a.d"), "changed\r\n");
    EXPECT_EQ(WaitForQuestions(1), 1u) << "the watch saw the save's time, not an old one";
}

TEST_F(FileWatcherTest, AfterNoTheNextChangeAsksAgain)
{
    const std::string bytes = "one\r\n";
    CTavrelinDoc* doc = Open("a.d", &bytes);
    ASSERT_NE(doc, nullptr);
    app.answers = {IDNO, IDNO};
    WriteOutside(Path("a.d"), "two\r\n");
    ASSERT_EQ(WaitForQuestions(1), 1u);
    Pump();
    EXPECT_EQ(Text(doc), "one\r\n") << "No keeps the editor's text";
    WriteOutside(Path("a.d"), "three\r\n");
    EXPECT_EQ(WaitForQuestions(2), 2u);
}

TEST_F(FileWatcherTest, DocumentsOfAFolderShareOneNotificationUntilTheLastCloses)
{
    const std::string bytes = "x\r\n";
    CTavrelinDoc* a = Open("a.d", &bytes);
    CTavrelinDoc* b = Open("b.d", &bytes);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(GetFileWatchFolderCount(), 1);
    const unsigned idA = a->GetWatchId();
    a->OnCloseDocument();
    EXPECT_EQ(GetFileWatchFolderCount(), 1);
    EXPECT_TRUE(IsFileWatchThreadRunning());

    OnFileWatchChanged(idA);
    EXPECT_TRUE(app.prompts.empty()) << "a closed document's change is passed over";

    b->OnCloseDocument();
    EXPECT_EQ(GetFileWatchFolderCount(), 0);
    EXPECT_FALSE(IsFileWatchThreadRunning());
}

TEST_F(FileWatcherTest, TheAutosavesTickWithTheQuestionOpenLeavesTheOutsideChange)
{
    const std::string one = "one\r\n";
    CTavrelinDoc* doc = Open("a.d", &one);
    CTavrelinDoc* other = Open("b.d", &one);
    ASSERT_TRUE(doc && other);
    g_editorOptions.autoSave = 1;
    Type(doc, "mine\r\n");
    Type(other, "two\r\n");

    std::string onDiskMeanwhile;
    app.whileOpen = [&] {
        AutosaveTick();
        onDiskMeanwhile = ReadFile(Path("a.d"));
    };
    app.answers = {IDYES};
    WriteOutside(Path("a.d"), "outside\r\n");
    ASSERT_EQ(WaitForQuestions(1), 1u);
    app.whileOpen = nullptr;
    EXPECT_EQ(ReadFile(Path("b.d")), "one\r\ntwo\r\n") << "the tick ran and saved the other script";
    EXPECT_EQ(onDiskMeanwhile, "outside\r\n") << "the file changed outside is left while its question is open";
    Pump();
    EXPECT_EQ(Text(doc), "outside\r\n") << "Yes reloads what was written outside";
    EXPECT_EQ(ReadFile(Path("a.d")), "outside\r\n");

    // Changed outside and not yet seen by the watch (its time differs): the tick leaves it too.
    Type(doc, "mine again\r\n");
    app.answers = {IDNO};
    WriteOutside(Path("a.d"), "outside again\r\n");
    AutosaveTick();
    EXPECT_EQ(ReadFile(Path("a.d")), "outside again\r\n");
    ASSERT_EQ(WaitForQuestions(2), 2u);
    Pump();
    AutosaveTick();
    EXPECT_EQ(ReadFile(Path("a.d")), "outside\r\nmine again\r\n") << "once answered No, the autosave saves the editor's text";
}

// An autosave that cannot write says so; the ticks that come while its message is open (the
// message box's loop dispatches them) do not each add another message over it.
TEST_F(FileWatcherTest, TicksWhileAFailedAutosavesMessageIsOpenAddNoneOverIt)
{
    const std::string one = "one\r\n";
    CTavrelinDoc* doc = Open("a.d", &one);
    ASSERT_NE(doc, nullptr);
    g_editorOptions.autoSave = 1;
    Type(doc, "mine\r\n");
    ASSERT_TRUE(::SetFileAttributesA(Path("a.d").c_str(), FILE_ATTRIBUTE_READONLY));
    int ticksWhileOpen = 0;
    app.whileOpen = [&] {
        if (ticksWhileOpen < 3) {
            ++ticksWhileOpen;
            AutosaveTick();
        }
    };
    AutosaveTick();
    EXPECT_EQ(ticksWhileOpen, 1);
    EXPECT_EQ(app.prompts.size(), 1u) << "one message for the one failed save";
    EXPECT_EQ(ReadFile(Path("a.d")), one);
    EXPECT_TRUE(doc->IsModified());

    // Answered, the next tick tries again and says so again.
    app.whileOpen = nullptr;
    AutosaveTick();
    EXPECT_EQ(app.prompts.size(), 2u);
    ::SetFileAttributesA(Path("a.d").c_str(), FILE_ATTRIBUTE_NORMAL);
    AutosaveTick();
    EXPECT_EQ(app.prompts.size(), 2u);
    EXPECT_EQ(ReadFile(Path("a.d")), "one\r\nmine\r\n");
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(FileWatcherTest, ASaveTheUserAsksForOverAnOutsideChangeAsksFirst)
{
    const struct {
        const char* name;
        std::function<void(CTavrelinDoc*)> save;
        int answer;
        const char* after;  // the file's and the editor's text
    } cases[] = {
        {"File Save, No saves the editor's text", [](CTavrelinDoc* doc) { EXPECT_TRUE(doc->DoFileSave()); }, IDNO,
         "one\r\nmine\r\n"},
        {"Save All, No", [](CTavrelinDoc*) { SaveModifiedDocuments(); }, IDNO, "one\r\nmine\r\n"},
        {"File Save, Yes reloads instead", [](CTavrelinDoc* doc) { EXPECT_TRUE(doc->DoFileSave()); }, IDYES,
         "outside\r\n"},
        {"Save All, Yes", [](CTavrelinDoc*) { SaveModifiedDocuments(); }, IDYES, "outside\r\n"},
    };
    for (const auto& c : cases) {
        const std::string one = "one\r\n";
        CTavrelinDoc* doc = Open("a.d", &one);
        ASSERT_NE(doc, nullptr) << c.name;
        Type(doc, "mine\r\n");
        app.prompts.clear();
        app.answers = {c.answer};
        WriteOutside(Path("a.d"), "outside\r\n");
        c.save(doc);
        EXPECT_EQ(app.prompts, std::vector<std::string>{Question("a.d")}) << c.name;
        EXPECT_EQ(ReadFile(Path("a.d")), c.after) << c.name;
        EXPECT_EQ(Text(doc), c.after) << c.name;
        EXPECT_FALSE(doc->IsModified()) << c.name;
        EXPECT_EQ(WaitForQuestions(2, 1500), 1u) << c.name << ": the change is answered once";
        doc->OnCloseDocument();
    }
}

// A copy over the file that keeps the time of the one it replaces (a copy keeping times, say)
// differs in size: it is an outside change all the same, asked about before the save.
TEST_F(FileWatcherTest, AnOutsideCopyThatKeepsTheTimeIsAskedAboutBeforeASave)
{
    const std::string one = "one\r\n";
    CTavrelinDoc* doc = Open("a.d", &one);
    ASSERT_NE(doc, nullptr);
    Type(doc, "mine\r\n");
    const auto lastWrite = [&](FILETIME* time, bool set) {
        HANDLE file = ::CreateFileA(Path("a.d").c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(set ? ::SetFileTime(file, nullptr, nullptr, time) : ::GetFileTime(file, nullptr, nullptr, time));
        ::CloseHandle(file);
    };
    FILETIME kept{};
    lastWrite(&kept, false);
    WriteOutside(Path("a.d"), "outside, longer\r\n");
    lastWrite(&kept, true);
    app.answers = {IDNO};
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_EQ(app.prompts, std::vector<std::string>{Question("a.d")});
    EXPECT_EQ(ReadFile(Path("a.d")), "one\r\nmine\r\n");
    EXPECT_EQ(WaitForQuestions(2, 1500), 1u) << "the change is answered once";
}

TEST_F(FileWatcherTest, ATextWhoseFileIsGoneOrNotReadBackStaysUnsavedWhateverTheUndo)
{
    HANDLE held = INVALID_HANDLE_VALUE;
    const struct {
        const char* name;
        bool typed;     // the text was changed in the editor first
        bool reloaded;  // Yes to the reload question, which cannot read the file
        std::function<void(const std::string&)> lose;
    } cases[] = {
        {"deleted while the reload question is open", true, true,
         [](const std::string& path) { ::DeleteFileA(path.c_str()); }},
        {"held by another program while the question is open, text untouched", false, true,
         [&held](const std::string& path) {
             held = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
         }},
        {"deleted, nothing asked", true, false, [](const std::string& path) { ::DeleteFileA(path.c_str()); }},
    };
    for (const auto& c : cases) {
        const std::string one = "one\r\n";
        CTavrelinDoc* doc = Open("a.d", &one);
        ASSERT_NE(doc, nullptr) << c.name;
        const HWND ctrl = ViewOf(doc)->GetCtrl().m_hWnd;
        // Typed as the keyboard does: the characters typed before and after the failed read are
        // one step of the undo, which takes the text back to the last read.
        if (c.typed)
            ::SendMessageA(ctrl, WM_CHAR, 'm', 0);
        app.prompts.clear();
        if (c.reloaded) {
            app.whileOpen = [&] {
                app.whileOpen = nullptr;
                c.lose(Path("a.d"));
            };
            app.answers = {IDYES, IDOK};
            WriteOutside(Path("a.d"), "outside\r\n");
            ASSERT_EQ(WaitForQuestions(2), 2u) << c.name << ": the question, then the failed open";
            Pump();
        } else {
            c.lose(Path("a.d"));
        }
        EXPECT_EQ(Text(doc), c.typed ? "mone\r\n" : "one\r\n") << c.name;
        EXPECT_EQ(std::string(doc->GetTitle()), "a.d *") << c.name;

        ::SendMessageA(ctrl, WM_CHAR, 'z', 0);
        while (::SendMessageA(ctrl, SCI_CANUNDO, 0, 0))
            ::SendMessageA(ctrl, SCI_UNDO, 0, 0);
        EXPECT_EQ(Text(doc), "one\r\n") << c.name;
        EXPECT_TRUE(doc->IsModified()) << c.name << ": the text at the save point is on no disk";
        EXPECT_EQ(std::string(doc->GetTitle()), "a.d *") << c.name;
        const size_t asked = app.prompts.size();
        app.answers = {IDCANCEL};
        EXPECT_FALSE(doc->SaveModified()) << c.name << ": closing asks about the unsaved text";
        EXPECT_EQ(app.prompts.size(), asked + 1) << c.name;

        if (held != INVALID_HANDLE_VALUE)
            ::CloseHandle(std::exchange(held, INVALID_HANDLE_VALUE));
        app.answers = {IDNO};  // held: the file holds "outside", which the save asks about first
        ASSERT_TRUE(doc->DoFileSave()) << c.name;
        EXPECT_EQ(ReadFile(Path("a.d")), "one\r\n") << c.name;
        EXPECT_EQ(std::string(doc->GetTitle()), "a.d") << c.name << ": saved, the text is the file's again";
        ::SendMessageA(ctrl, WM_CHAR, 'z', 0);
        ::SendMessageA(ctrl, SCI_UNDO, 0, 0);
        EXPECT_FALSE(doc->IsModified()) << c.name;
        doc->OnCloseDocument();
    }
}

// A script left untouched in the editor while its file is removed outside (another program,
// the user's file manager): the editor's text is the last copy, and closing it asks.
TEST_F(FileWatcherTest, AnUntouchedTextWhoseFileIsRemovedOutsideIsAskedAboutWhenClosed)
{
    const std::string one = "one\r\n";
    CTavrelinDoc* kept = Open("b.d", &one);
    CTavrelinDoc* doc = Open("a.d", &one);
    ASSERT_TRUE(kept && doc);
    app.prompts.clear();
    EXPECT_TRUE(kept->SaveModified()) << "a file still there: nothing to ask";
    EXPECT_TRUE(app.prompts.empty());

    ASSERT_TRUE(::DeleteFileA(Path("a.d").c_str()));
    app.answers = {IDCANCEL};
    EXPECT_FALSE(doc->SaveModified()) << "Cancel keeps the window";
    EXPECT_EQ(app.prompts.size(), 1u);
    EXPECT_EQ(std::string(doc->GetTitle()), "a.d *") << "the text is on no disk";
    app.answers = {IDYES};
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_EQ(app.prompts.size(), 2u);
    EXPECT_EQ(ReadFile(Path("a.d")), one) << "Yes writes the file again";
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(FileWatcherTest, AWriteAfterTheQuestionCameUpIsNotSavedOverUnasked)
{
    const struct {
        const char* name;
        std::function<void(CTavrelinDoc*)> save;
        std::vector<int> answers;  // the close's question comes first
        bool asks;                 // the autosave asks nothing and leaves the file
    } saves[] = {
        {"File Save", [](CTavrelinDoc* doc) { doc->DoFileSave(); }, {IDNO}, true},
        {"Save All and the build's saves", [](CTavrelinDoc*) { SaveModifiedDocuments(); }, {IDNO}, true},
        {"the close's Yes", [](CTavrelinDoc* doc) { EXPECT_TRUE(doc->SaveModified()); }, {IDYES, IDNO}, true},
        {"the autosave", [](CTavrelinDoc*) { AutoSaveModifiedDocuments(); }, {}, false},
    };
    for (const bool whileAsked : {true, false}) {
        for (const auto& save : saves) {
            const std::string name = std::string(save.name) + (whileAsked ? ", written while asked" : ", written after No");
            const std::string one = "one\r\n";
            CTavrelinDoc* doc = Open("a.d", &one);
            ASSERT_NE(doc, nullptr) << name;
            Type(doc, "mine\r\n");
            app.prompts.clear();
            app.answers = {IDNO};
            app.whileOpen = [&] {
                app.whileOpen = nullptr;
                if (whileAsked)
                    WriteOutside(Path("a.d"), "again\r\n");  // the user's No is still on its way
            };
            WriteOutside(Path("a.d"), "outside\r\n");
            if (whileAsked) {
                // Asked as the main window does on the watch's report, and nothing pumped after:
                // the save comes before the question the watch puts about the second write.
                EXPECT_EQ(AskAboutFileChange(doc->GetWatchId()), IDNO) << name;
            } else {
                ASSERT_EQ(WaitForQuestions(1), 1u) << name;
                WriteOutside(Path("a.d"), "again\r\n");  // the watch has not seen it yet
            }

            std::string onDiskWhenAsked;
            app.whileOpen = [&] { onDiskWhenAsked = ReadFile(Path("a.d")); };
            app.answers.assign(save.answers.begin(), save.answers.end());
            save.save(doc);
            app.whileOpen = nullptr;
            if (save.asks) {
                ASSERT_GE(app.prompts.size(), 2u) << name;
                EXPECT_EQ(app.prompts.back(), Question("a.d")) << name << ": the second write is asked about";
                EXPECT_EQ(onDiskWhenAsked, "again\r\n") << name;
                EXPECT_EQ(ReadFile(Path("a.d")), "one\r\nmine\r\n") << name << ": No saves the editor's text";
            } else {
                EXPECT_EQ(app.prompts.size(), 1u) << name;
                EXPECT_EQ(ReadFile(Path("a.d")), "again\r\n") << name;
            }
            doc->OnCloseDocument();
            Pump();
        }
    }
}

TEST_F(FileWatcherTest, AWriteWhileTheQuestionIsOpenIsAskedAboutWithoutASave)
{
    const std::string one = "one\r\n";
    CTavrelinDoc* doc = Open("a.d", &one);
    ASSERT_NE(doc, nullptr);
    Type(doc, "mine\r\n");
    app.answers = {IDNO, IDNO};
    app.whileOpen = [&] {
        app.whileOpen = nullptr;
        WriteOutside(Path("a.d"), "again\r\n");
    };
    WriteOutside(Path("a.d"), "outside\r\n");
    ASSERT_EQ(WaitForQuestions(2), 2u) << "the write the first No did not see asks on its own";
    EXPECT_EQ(app.prompts[1], Question("a.d"));
    Pump();
    EXPECT_EQ(WaitForQuestions(3, 1500), 2u) << "and once";
    EXPECT_EQ(Text(doc), "one\r\nmine\r\n");
}

// Counts "FileWatchNotify" in a window of its own.
int g_notified = 0;
LRESULT CALLBACK CountingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ::RegisterWindowMessageA("FileWatchNotify"))
        ++g_notified;
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

// A message-only window of a class of its own that counts the watcher's notes.
HWND CountingTarget(const char* className)
{
    WNDCLASSA cls{};
    cls.lpfnWndProc = CountingProc;
    cls.hInstance = ::GetModuleHandleA(nullptr);
    cls.lpszClassName = className;
    ::RegisterClassA(&cls);
    return ::CreateWindowA(className, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, cls.hInstance, nullptr);
}

TEST_F(FileWatcherTest, FoldersPastTheWaitsLimitArePolled)
{
    const HWND target = CountingTarget("FileWatcherTestTarget");
    ASSERT_NE(target, nullptr);

    const std::vector<unsigned> ids = WatchFolders(66, target);
    ASSERT_EQ(std::count(ids.begin(), ids.end(), 0u), 0);
    EXPECT_EQ(GetFileWatchFolderCount(), 66);
    EXPECT_EQ(AddFileWatch(Path("missing.d").c_str(), target, nullptr), 0u);

    app.answers = {IDYES, IDYES};
    WriteOutside(Path("f65") + "\\s.d", "y");
    ASSERT_EQ(WaitForQuestions(1), 1u) << "the last folder is polled";
    WriteOutside(Path("f0") + "\\s.d", "y");
    ASSERT_EQ(WaitForQuestions(2), 2u) << "the first folder is waited on";
    Pump();
    EXPECT_EQ(g_notified, 2);

    ForgetFolders(ids, 66);
    EXPECT_FALSE(IsFileWatchThreadRunning());
    ::DestroyWindow(target);
}

TEST_F(FileWatcherTest, APolledFoldersWatchAsksOnlyWhenTheFolderChanged)
{
    const HWND target = CountingTarget("FileWatcherTestPolledTarget");
    ASSERT_NE(target, nullptr);

    // 63 folders take every place of the wait: the 64th, the folder's own watch, is polled.
    std::vector<unsigned> ids = WatchFolders(63, target);
    ASSERT_EQ(std::count(ids.begin(), ids.end(), 0u), 0);
    const std::string polled = Path("polled") + "\\";
    ::CreateDirectoryA(polled.c_str(), nullptr);
    WriteFile(polled + "s.d", "x");
    ids.push_back(AddFileWatch(polled.c_str(), target, nullptr));
    ASSERT_NE(ids.back(), 0u);
    EXPECT_EQ(GetFileWatchFolderCount(), 64);

    app.answers = {IDNO, IDNO, IDNO, IDNO, IDNO};
    EXPECT_EQ(WaitForQuestions(1, 3500), 0u) << "polls of an unchanged folder ask nothing";
    WriteOutside(polled + "s.d", "y");
    EXPECT_EQ(WaitForQuestions(1), 1u) << "a file written in it";
    EXPECT_EQ(WaitForQuestions(2, 2500), 1u) << "once";

    ForgetFolders(ids, 63);
    ::DestroyWindow(target);
    ::DeleteFileA((polled + "s.d").c_str());
    ::RemoveDirectoryA(polled.c_str());
}

TEST_F(FileWatcherTest, AFoldersWatchAsksAtEveryChangeInIt)
{
    const HWND target = CountingTarget("FileWatcherTestFolderTarget");
    ASSERT_NE(target, nullptr);
    g_notified = 0;

    const std::string watched = Path("");
    const unsigned id = AddFileWatch(watched.c_str(), target, nullptr);
    ASSERT_NE(id, 0u);
    app.answers = {IDYES, IDNO, IDNO, IDNO, IDNO};
    WriteFile(Path("new.txt"), "x");
    ASSERT_GE(WaitForQuestions(1), 1u) << "a new file";
    CString question;
    question.LoadString(IDS_EDITOR_RELOAD_CHANGED);
    EXPECT_EQ(app.prompts[0], watched + "\n\n" + static_cast<const char*>(question));
    Pump();
    EXPECT_EQ(g_notified, 1) << "Yes tells the window";

    ::Sleep(300);
    Pump();
    const size_t asked = app.prompts.size();
    ::MoveFileA(Path("new.txt").c_str(), Path("renamed.txt").c_str());
    EXPECT_GT(WaitForQuestions(asked + 1), asked) << "a rename asks again";

    RemoveFileWatch(id);
    ::DestroyWindow(target);
}

}  // namespace
