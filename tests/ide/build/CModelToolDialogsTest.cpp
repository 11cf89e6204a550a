// The model tools' dialogs: the working-folder layout left on OK, the filters by kind and
// game, "Partial compilation" for dynamic models only, and the converter's folder test.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include "CModelToolDialogs.h"
#include "CSolutionConfig.h"
#include "FolderRefusal.h"
#include "SettingsFixture.h"

namespace {

// Reports true for a folder as well as a file, since any path whose attributes can be read counts;
// the tests use it on folders the dialogs should or should not have made.
bool Exists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Clicks the button of a dialog and answers with OK the message box that it brings up; the box's
// text, empty when none came.
std::string ClickAndAnswerTheBox(HWND hWnd, int id)
{
    // Static because the timer callback is a captureless lambda, which must convert to a plain
    // TIMERPROC and so can only reach the text through a static. It is cleared on each call so
    // that a box from an earlier click cannot leak its text into this result.
    static std::string text;
    text.clear();
    // A thread timer with no window, firing every 50 ms. It can only fire while some message loop
    // dispatches WM_TIMER, so it answers the box from inside the loop that the box runs while
    // Click is still waiting.
    const UINT_PTR answer = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR timer, DWORD) {
        ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND box, LPARAM) -> BOOL {
            char name[16] = {};
            ::GetClassNameA(box, name, sizeof name);
            // "#32770" is the window class shared by dialog boxes and message boxes. Requiring an
            // OK button but no item 1047 (the model edit typed into by Fill) excludes the tool
            // dialog itself, so only the box it raised is answered.
            if (std::string(name) == "#32770" && ::GetDlgItem(box, IDOK) && !::GetDlgItem(box, 1047)) {
                // The box's text is read from item 0xFFFF and truncated to 1023 characters.
                char said[1024] = {};
                ::GetDlgItemTextA(box, 0xFFFF, said, sizeof said);
                text = said;
                ::PostMessageA(box, WM_COMMAND, IDOK, 0);
                // FALSE ends the enumeration, so at most one box is answered per tick; the timer
                // is then killed, so exactly one box is answered per call.
                return FALSE;
            }
            return TRUE;
        }, 0);
        ::KillTimer(nullptr, timer);
    });
    // If no box comes, the timer is still alive after the click returns and is killed here. If the
    // callback already killed it, this second kill merely fails, and the text stays empty.
    Click(hWnd, id);
    ::KillTimer(nullptr, answer);
    return text;
}

TEST(ModelToolDialogs, TheWorkingFolderBecomesItsAnimsFolder)
{
    // Each pair maps the folder typed to the Anims folder the dialog should keep. "D:\W" gains
    // "\Anims\", while a path already below Anims, such as "...\Anims\_compiled\x", is cut back to
    // its Anims folder. The upper-case rows expect the name to be matched without regard to case.
    const char* cases[][2] = {
        {"D:\\W", "D:\\W\\Anims\\"},
        {"D:\\W\\", "D:\\W\\Anims\\"},
        {"D:\\W\\Anims", "D:\\W\\Anims\\"},
        {"D:\\W\\Anims\\_compiled\\x", "D:\\W\\Anims\\"},
        // The game's folders in its own spelling are the same folders.
        {"C:\\Game\\_WORK\\DATA\\ANIMS\\", "C:\\Game\\_WORK\\DATA\\ANIMS\\"},
        {"C:\\Game\\_WORK\\DATA\\ANIMS\\_COMPILED\\HERO.MSB", "C:\\Game\\_WORK\\DATA\\ANIMS\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(CModelToolDialog::AnimsFolder(c[0])), c[1]) << c[0];
}

TEST(ModelToolDialogs, TheDecompilerWritesBelowAFolderNamedAfterTheModel)
{
    // A kind is 0 static, 1 dynamic or 2 morph-mesh, as the titles test shows. The expected folder
    // is "asc_" plus the lower-cased file name without its extension, so "Hum_Body.MDS" gives
    // "asc_hum_body". A static model gives "asc_static" whatever its name.
    struct Case {
        int kind;
        const char* model;
        const char* folder;
    } cases[] = {
        {1, "D:\\M\\Hum_Body.MDS", "asc_hum_body\\"},
        {2, "D:\\M.v2\\Face", "asc_face\\"},  // a point in a folder is no extension
        {0, "D:\\M\\Chest.MDL", "asc_static\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(CModelToolDialog::DecompileSubfolder(c.kind, c.model)), c.folder) << c.model;
}

TEST(ModelToolDialogs, AModelIsInTheWorkingFolderOnlyAtAFolderBoundary)
{
    // Containment needs the folder's text to end at a separator. "D:\Work\m.mdl" is not inside
    // "D:\W", the folder is not inside itself, and an empty folder contains nothing. Slashes,
    // case, "..", "." and a trailing separator must not change the answer.
    struct Case {
        const char* model;
        const char* folder;
        bool inside;
    } cases[] = {
        {"D:\\Work\\m.mdl", "D:\\W", false},
        {"D:\\W\\m.mdl", "D:\\W", true},
        {"d:\\w\\Sub\\m.mdl", "D:\\W\\", true},
        {"D:\\W", "D:\\W", false},
        {"D:\\W\\m.mdl", "", false},
        // Other spellings of the same folder.
        {"D:\\W\\m.mdl", "D:/W", true},
        {"D:/W/Sub/m.mdl", "d:\\w", true},
        {"D:\\W\\m.mdl", "D:\\X\\..\\W\\.", true},
        {"D:\\Work\\m.mdl", "D:/W/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CModelToolDialog::IsInFolder(c.model, c.folder), c.inside) << c.model << " in " << c.folder;
}

TEST(ModelToolDialogs, AModelThatIsALinkIsInTheFolderOfTheLinkAndInTheFolderOfItsFile)
{
    // The macro's literal is pasted after "Z:" to form a path, and its forward slashes are turned
    // into backslashes.
    std::string links = "Z:" TAVRELIN_LINKS_DIR;
    std::replace(links.begin(), links.end(), '/', '\\');
    const std::string model = links + "\\models\\Anims\\_compiled\\STATUE.MDL";
    EXPECT_TRUE(CModelToolDialog::IsInFolder(model.c_str(), (links + "\\models").c_str()));
    EXPECT_TRUE(CModelToolDialog::IsInFolder(model.c_str(), (links + "\\gamemodels").c_str()));
    // "game" is a text prefix of "gamemodels" but does not end at a folder boundary, so the model
    // is expected to be outside it.
    EXPECT_FALSE(CModelToolDialog::IsInFolder(model.c_str(), (links + "\\game").c_str()));
}

// Each test gets a temporary root holding a working folder W and a model file M\Hum_Body.MDS. The
// platform is reset to the first game because some tests change it.
class ModelDialogTest : public ::testing::Test {
protected:
    std::string root, work, model;
    void SetUp() override
    {
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        // The process id keeps the folders of runs happening at the same time apart.
        root = std::string(temp) + "tavrelin-models-" + std::to_string(::GetCurrentProcessId()) + "\\";
        work = root + "W";
        model = root + "M\\Hum_Body.MDS";
        ::CreateDirectoryA(root.c_str(), nullptr);
        ::CreateDirectoryA(work.c_str(), nullptr);
        ::CreateDirectoryA((root + "M").c_str(), nullptr);
        // The model must exist and hold something before the dialogs are shown.
        std::ofstream(model) << "model";
        g_solutionConfig.Platform = zPLATFORM_FIRST_GAME;
    }
    void TearDown() override
    {
        // RemoveDirectoryA removes only empty folders, so the deepest are listed first. Folders
        // that a test never made just fail to be removed.
        for (const char* folder : {"W\\Anims\\_compiled", "W\\Anims\\asc_hum_body", "W\\Anims", "W"})
            ::RemoveDirectoryA((root + folder).c_str());
        ::DeleteFileA(model.c_str());
        ::RemoveDirectoryA((root + "M").c_str());
        ::RemoveDirectoryA(root.c_str());
    }
    // Types the model and the folder; OK's state before and after.
    void Fill(HWND hWnd, bool& okBefore, bool& okAfter)
    {
        // OK is expected to be disabled before both the model and the working folder are typed,
        // and enabled after.
        okBefore = ::IsWindowEnabled(::GetDlgItem(hWnd, IDOK)) != FALSE;
        ::SetDlgItemTextA(hWnd, 1047, model.c_str());
        ::SetDlgItemTextA(hWnd, 1048, work.c_str());
        okAfter = ::IsWindowEnabled(::GetDlgItem(hWnd, IDOK)) != FALSE;
    }
};

TEST_F(ModelDialogTest, TheCompilerShowsPartialCompilationForDynamicModelsOnlyAndMakesItsFolders)
{
    for (int kind : {0, 1, 2}) {
        CCompileModels dialog(kind, nullptr);
        bool partialShown = false, okBefore = true, okAfter = false;
        std::string title;
        const INT_PTR result = PlayModal(dialog, [&](HWND hWnd) {
            // Control 1071 is expected to be visible only for kind 1, the dynamic models.
            partialShown = (::GetWindowLongA(::GetDlgItem(hWnd, 1071), GWL_STYLE) & WS_VISIBLE) != 0;
            char text[256] = {};
            ::GetWindowTextA(hWnd, text, sizeof text);
            title = text;
            Fill(hWnd, okBefore, okAfter);
            Click(hWnd, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(partialShown, kind == 1) << kind;
        EXPECT_FALSE(okBefore);
        EXPECT_TRUE(okAfter);
        const char* titles[] = {"Compiler of static models (ASC)", "Compiler of dynamic models (MDS)",
                                "Compiler of morph-mesh models (MMS)"};
        EXPECT_EQ(title, titles[kind]);
        // On OK, the working folder W has been replaced by its Anims folder, and the _compiled
        // folder below it has been created.
        EXPECT_EQ(std::string(dialog.m_strFolder), work + "\\Anims\\");
        EXPECT_TRUE(Exists(work + "\\Anims\\_compiled"));
    }
}

TEST_F(ModelDialogTest, TheConverterSwitchesToBinaryScriptsForTheSecondGameAndRefusesItsOwnFolder)
{
    CConvertModels dialog(1, nullptr);
    std::string before, after, said;
    bool stillOpen = false;
    PlayModal(dialog, [&](HWND hWnd) {
        before = static_cast<const char*>(dialog.m_editModel.m_strFilter);
        ::SendDlgItemMessageA(hWnd, 1051, CB_SETCURSEL, 1, 0);
        ::SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(1051, CBN_SELCHANGE), reinterpret_cast<LPARAM>(::GetDlgItem(hWnd, 1051)));
        after = static_cast<const char*>(dialog.m_editModel.m_strFilter);
        // The model inside the working folder: the refusal comes up and is answered.
        ::SetDlgItemTextA(hWnd, 1047, model.c_str());
        ::SetDlgItemTextA(hWnd, 1048, root.c_str());
        said = ClickAndAnswerTheBox(hWnd, IDOK);
        stillOpen = ::IsWindow(hWnd) != FALSE;
        Click(hWnd, IDCANCEL);
    });
    EXPECT_EQ(before, "Select model file (*.mds)|*.mds||");
    EXPECT_EQ(after, "Select model file (*.msb)|*.msb||");
    EXPECT_EQ(said, "It is impossible to convert a file in itself. Choose other model or other working directory.");
    EXPECT_TRUE(stillOpen);
    // The refusal comes before any folder is made, so no Anims folder appears under the root.
    EXPECT_FALSE(Exists(root + "Anims"));
}

// Each tool's title and model filter by kind and game; OK waits for the working folder too.
TEST_F(ModelDialogTest, EachToolNamesItsModelsByKindAndGame)
{
    struct Case {
        int tool;  // 0 compiler, 1 converter, 2 decompiler
        int kind, game;
        const char* title;
        const char* filter;
    } cases[] = {
        {0, 0, 0, "Compiler of static models (ASC)", "Select source model file (*.asc)|*.asc||"},
        {0, 1, 1, "Compiler of dynamic models (MDS)", "Select model file (*.mds)|*.mds||"},
        {0, 2, 0, "Compiler of morph-mesh models (MMS)", "Select source model file (*.mms)|*.mms||"},
        {1, 0, 0, "Converter of static models (MDL)", "Select model file (*.mdl)|*.mdl||"},
        {1, 1, 1, "Converter of dynamic models (MDS or MSB)", "Select model file (*.msb)|*.msb||"},
        {1, 2, 1, "Converter of morph-mesh models (MMB)", "Select model file (*.mmb)|*.mmb||"},
        {2, 0, 1, "Decompiler of static models (MDL)", "Select model file (*.mdl)|*.mdl||"},
        {2, 1, 0, "Decompiler of dynamic models (MDS or MSB)", "Select model file (*.mds)|*.mds||"},
        {2, 1, 1, "Decompiler of dynamic models (MDS or MSB)", "Select model file (*.msb)|*.msb||"},
        {2, 2, 0, "Decompiler of morph-mesh models (MMB)", "Select model file (*.mmb)|*.mmb||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        g_solutionConfig.Platform = c.game;
        CCompileModels compiler(c.kind, nullptr);
        CConvertModels converter(c.kind, nullptr);
        CDecompileModels decompiler(c.kind, nullptr);
        // All three dialogs are built on every pass, but only the one that the case's tool picks
        // is shown.
        CModelToolDialog* dialogs[] = {&compiler, &converter, &decompiler};
        CModelToolDialog& dialog = *dialogs[c.tool];
        std::string title;
        bool okWithModelOnly = true;
        PlayModal(dialog, [&](HWND hWnd) {
            char text[256] = {};
            ::GetWindowTextA(hWnd, text, sizeof text);
            title = text;
            ::SetDlgItemTextA(hWnd, 1048, (root + "none").c_str());
            ::SetDlgItemTextA(hWnd, 1047, model.c_str());
            okWithModelOnly = ::IsWindowEnabled(::GetDlgItem(hWnd, IDOK)) != FALSE;
            Click(hWnd, IDCANCEL);
        });
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(std::string(dialog.m_editModel.m_strFilter), c.filter);
        EXPECT_FALSE(okWithModelOnly);
    }
}

TEST_F(ModelDialogTest, TheModelIsInTheWorkingFolderNamedByItsShortName)
{
    char shortRoot[MAX_PATH] = {};
    // The long "tavrelin-models-..." name needs an 8.3 alias. The test stops if none is given,
    // because comparing the two spellings would then prove nothing.
    ASSERT_NE(::GetShortPathNameA(root.c_str(), shortRoot, MAX_PATH), 0u);
    ASSERT_NE(std::string(shortRoot), root);
    EXPECT_TRUE(CModelToolDialog::IsInFolder(model.c_str(), shortRoot)) << shortRoot;
    // The root's short name keeps its trailing backslash, so appending "W" spells the working
    // folder. The model lies under M, not W.
    EXPECT_FALSE(CModelToolDialog::IsInFolder(model.c_str(), (std::string(shortRoot) + "W").c_str()));
}

TEST_F(ModelDialogTest, TheDecompilerMakesTheModelsOwnFolder)
{
    CDecompileModels dialog(1, nullptr);
    bool okBefore = true, okAfter = false;
    const INT_PTR result = PlayModal(dialog, [&](HWND hWnd) {
        Fill(hWnd, okBefore, okAfter);
        Click(hWnd, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(std::string(dialog.m_strFolder), work + "\\Anims\\asc_hum_body\\");
    EXPECT_TRUE(Exists(work + "\\Anims\\asc_hum_body"));
    EXPECT_FALSE(Exists(work + "\\Anims\\_compiled"));
}

// A folder the job writes into that cannot be made (a read-only drive, a folder the user may not
// write in) is named with its reason, and nothing starts: the job would only have said that its
// first file's path is not there. Once the folder can be made, OK goes on.
TEST_F(ModelDialogTest, AFolderThatCannotBeMadeIsNamedWithItsReasonAndNothingStarts)
{
    // With Anims already there, the first folder that must be made is the one below it. The
    // message is then expected to name that deeper folder rather than Anims.
    struct Case {
        const char* what;
        int tool;  // 0 compiler, 1 converter, 2 decompiler
        bool animsThere;  // the working folder's Anims folder is there already
        DWORD code;
        const char* folder;  // the folder named, below the working folder
        const char* reason;
    } cases[] = {
        {"read-only drive", 1, false, ERROR_WRITE_PROTECT, "\\Anims\\", "Read-only file system. (EROFS)"},
        {"no right to write", 0, false, ERROR_ACCESS_DENIED, "\\Anims\\", "Permission denied. (EACCES)"},
        {"output folder refused", 1, true, ERROR_ACCESS_DENIED, "\\Anims\\_compiled\\",
         "Permission denied. (EACCES)"},
        {"model's folder refused", 2, true, ERROR_WRITE_PROTECT, "\\Anims\\asc_hum_body\\",
         "Read-only file system. (EROFS)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.animsThere)
            ::CreateDirectoryA((work + "\\Anims").c_str(), nullptr);
        CCompileModels compiler(1, nullptr);
        CConvertModels converter(1, nullptr);
        CDecompileModels decompiler(1, nullptr);
        CModelToolDialog* dialogs[] = {&compiler, &converter, &decompiler};
        CModelToolDialog& dialog = *dialogs[c.tool];
        std::string said;
        bool stillOpen = false;
        const INT_PTR result = PlayModal(dialog, [&](HWND hWnd) {
            bool okBefore = false, okAfter = false;
            Fill(hWnd, okBefore, okAfter);
            {
                // The refusal is built with the working folder and an error code. Its block holds
                // only the first click, so the second click after it is expected to make the
                // folder and close with OK.
                FolderRefusal refusal(work, c.code);
                ASSERT_TRUE(refusal.IsSet());
                said = ClickAndAnswerTheBox(hWnd, IDOK);
            }
            stillOpen = ::IsWindow(hWnd) != FALSE;
            if (stillOpen)
                Click(hWnd, IDOK);
        });
        const std::string folder = work + c.folder;
        // The message must quote the folder in single quotes and give the reason matching the
        // code. It must not contain ENOENT, which is the error the job would have reported
        // instead.
        EXPECT_NE(said.find("'" + folder + "'"), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_EQ(said.find("ENOENT"), std::string::npos) << said;
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(Exists(folder));
        // Each case removes what it made, so the next one starts with only W present.
        for (const char* made : {"W\\Anims\\_compiled", "W\\Anims\\asc_hum_body"})
            ::RemoveDirectoryA((root + made).c_str());
        ::RemoveDirectoryA((work + "\\Anims").c_str());
    }
}

}  // namespace
