// The editor tests' application and its scratch folder.
#include <gtest/gtest.h>

#include "EditorFixture.h"

#include <fstream>
#include <sstream>

#include <Scintilla.h>

#include "CTavrelinView.h"
#include "EditorTestIds.h"
#include "QueuedAnswers.h"
#include "UiTestProbes.h"

void RegisterEditorClasses()
{
    // The static local registers the window class only on the first call; every later SetUp reuses
    // the stored result and still asserts it.
    static const bool registered = Scintilla_RegisterClasses(::GetModuleHandleA(nullptr)) != 0;
    ASSERT_TRUE(registered);
}

int EditorTestApp::DoMessageBox(const char* lpszPrompt, UINT nType, UINT)
{
    // Each message box is recorded first, then whileOpen runs (as if the modal loop were
    // dispatching), and only then is the next queued answer taken.
    prompts.push_back(lpszPrompt);
    styles.push_back(nType);
    if (whileOpen)
        whileOpen();
    return TakeAnswer(answers);
}

void EditorTest::SetUp()
{
    RegisterEditorClasses();
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    std::ostringstream name;
    // The process id plus the tick count keeps separate test runs and successive tests from
    // sharing a scratch folder.
    name << temp << "tavrelin-editor-" << ::GetCurrentProcessId() << "-" << ::GetTickCount();
    folder = name.str();
    ::CreateDirectoryA(folder.c_str(), nullptr);

    // The first template's view is viewClass, so a test that sets it before calling SetUp changes
    // the view of every document opened by Open.
    scripts = new CMultiDocTemplate(IDR_SCRIPTTYPE, RUNTIME_CLASS(CTavrelinDoc), RUNTIME_CLASS(CMDIChildWnd), viewClass);
    app.AddDocTemplate(scripts);
    frame = new ScriptTestFrame;
    ASSERT_TRUE(frame->LoadFrame(128));
    app.m_pMainWnd = frame;
    // Left hidden: under Wine without a window manager a shown frame takes seconds to go.
    frame->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER);
}

void EditorTest::TearDown()
{
    // Documents are closed before the frame is destroyed, and the pump afterwards lets any posted
    // messages run before the files are deleted.
    app.CloseAllDocuments(TRUE);
    if (app.m_pMainWnd)
        app.m_pMainWnd->DestroyWindow();
    Pump();
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // The attributes are reset first so that files a test made read-only can still be
            // deleted; subfolders are not removed, so RemoveDirectoryA only succeeds on an emptied
            // folder.
            const std::string file = Path(found.cFileName);
            ::SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileA(file.c_str());
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryA(folder.c_str());
}

CTavrelinDoc* EditorTest::Open(const std::string& name, const std::string* bytes)
{
    // With no bytes given, the file already in the folder is opened unchanged.
    if (bytes)
        WriteFile(Path(name), *bytes);
    return static_cast<CTavrelinDoc*>(scripts->OpenDocumentFile(Path(name).c_str()));
}

CScintillaView* EditorTest::ViewOf(CDocument* doc)
{
    return static_cast<CScintillaDoc*>(doc)->GetView();
}

void ScriptViewTest::SetUp()
{
    EditorTest::SetUp();
    views = new CMultiDocTemplate(IDR_SCRIPTTYPE, RUNTIME_CLASS(CTavrelinDoc), RUNTIME_CLASS(CMDIChildWnd),
                                  RUNTIME_CLASS(CTavrelinView));
    app.AddDocTemplate(views);
}

CTavrelinView* ScriptViewTest::OpenScript(const std::string& name, const std::string& bytes)
{
    WriteFile(Path(name), bytes);
    CDocument* doc = views->OpenDocumentFile(Path(name).c_str());
    // A document shown by a view that is not a script view yields null instead of a bad cast.
    auto* view = doc ? dynamic_cast<CTavrelinView*>(ViewOf(doc)) : nullptr;
    if (view)
        view->Sci(SCI_COLOURISE, 0, -1);
    return view;
}

void EditorTest::Pump()
{
    PumpMessages();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // Binary mode with truncation writes the bytes exactly, with no line-ending translation.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

HWND ActiveDialog()
{
    HWND dialog = ::GetLastActivePopup(::GetActiveWindow());
    char className[16] = {};
    // "#32770" is the window class of standard dialog boxes, so any other popup counts as no
    // dialog.
    if (!dialog || !::GetClassNameA(dialog, className, sizeof className) || std::string(className) != "#32770")
        return nullptr;
    return dialog;
}
