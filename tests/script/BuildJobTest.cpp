// The build worker: a job from the settings copy to the summary line, the drivers
// the project name picks, Build/Stop, fatal ends, and the model jobs' dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ArchiverFixture.h"
#include "BuildJob.h"
#include "DecompileFolders.h"
#include "DirectoryTools.h"
#include "EngineStartup.h"
#include "FileLayerRoot.h"
#include "FileSandbox.h"
#include "DiskRoom.h"
#include "FixtureProject.h"
#include "HostFileSystem.h"
#include "JobGlobals.h"
#include "JobGlobalsSnapshot.h"
#include "ModelServices.h"
#include "ReporterCapture.h"
#include "ResString.h"
#include "ResourceIds.h"
#include "zCCSLib.h"
#include "zCCSManager.h"
#include "zCJobChange.h"
#include "zCOption.h"
#include "zCParser.h"
#include "zFILE_VDFS.h"
#include "zFileSystem.h"

namespace {

// A headless host that keeps what was handed to the game, and can hold the worker
// at one message or progress step until the test lets it go on.
class BuildHost : public zCHeadlessIde {
public:
    void AddBuildMessage(int kind, const char* file, const zSTRING& text, int line, bool fatal) override
    {
        zCHeadlessIde::AddBuildMessage(kind, file, text, line, fatal);
        if (fatal)
            openAtFatal = GetOpenFileCount();
        if (static_cast<const std::string&>(text) == holdAt)
            Hold();
    }
    void StepProgress() override
    {
        zCHeadlessIde::StepProgress();
        if (++steps == holdAtStep)
            Hold();
    }
    bool InsertFilesInGame(int kind) override
    {
        for (const zSTRING& file : GetInsertFileList())
            inserted.push_back(std::to_string(kind) + " " + static_cast<const std::string&>(file));
        insertedInJob.push_back(zCJobChange::Active() != nullptr);
        return zCHeadlessIde::InsertFilesInGame(kind);
    }
    void ReportJobDone() override { ++jobsDone; }

    void WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(gate);
        changed.wait(lock, [this] { return held; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(gate);
        released = true;
        changed.notify_all();
    }
    // Holds the worker again at the next message of that text.
    void HoldAt(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(gate);
        holdAt = text;
        held = released = false;
    }

    std::string holdAt;  // set before the job starts
    int holdAtStep = 0;  // counted from 1 over the steps since steps was last set to 0
    int steps = 0;
    std::vector<std::string> inserted;
    std::vector<bool> insertedInJob;  // per kind handed over: whether its copies joined the job's change
    int openAtFatal = -1;  // files open when the last fatal message came
    int jobsDone = 0;      // told that the user's wait is over

private:
    void Hold()
    {
        std::unique_lock<std::mutex> lock(gate);
        held = true;
        changed.notify_all();
        changed.wait(lock, [this] { return released; });
    }

    std::mutex gate;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
};

class BuildJobTest : public ReporterCaptureOn<BuildHost> {
protected:
    void SetUp() override
    {
        ReporterCaptureOn<BuildHost>::SetUp();
        // The tool's own folder, as installed: its System folder beside the program.
        tool.Write("System/RedefinedFunc.dsc", "INT Hlp_IsNpc(INSTANCE,INT#)\n");
        tool.Write("System/RedefinedLocalVariable.dsc", "INT# OtherNpc;\n");
        zCOption::SetStartDirectory(tool.Root());
        EngineStartup();
        g_csManager->GetLibrary()->DeleteAll();
        UseProject(project);
        zTBuildSettings& settings = host.GetSettings();
        settings.Ready = 1;
        settings.BuildMode = zJOB_COMPILE_SCRIPTS;
        settings.ProjectName = "My_Varnok_Mod";
        host.Clear();  // the start-up's own lines
    }
    void TearDown() override
    {
        EngineShutdown();
        // A test that gives its jobs a record folder leaves none behind, whatever failed in it.
        zCJobChange::SetRecordFolder(std::string());
        zCOption::SetStartDirectory("");
        g_csManager->GetLibrary()->DeleteAll();
        ReporterCaptureOn<BuildHost>::TearDown();
    }

    void UseProject(const FileSandbox& folder) { host.projectFolder = folder.Root() + "\\"; }

    // The fixture's files into the project, listed in order by a source list.
    void CopyFixture(const FileSandbox& folder, const std::string& fixture, const std::vector<std::string>& files,
                     const std::string& list = "Varnok.src")
    {
        std::string lines;
        for (const std::string& file : files) {
            std::filesystem::copy_file(FixtureFolder() / fixture / file, folder.Path(file));
            lines += file + "\r\n";
        }
        folder.Write(list, lines);
    }
    void CopyLinkerFixture(const FileSandbox& folder)
    {
        CopyFixture(folder, "LinkerFixture", {"Classes.d", "Functions.d", "Instances.d"});
    }

    // As the application starts it: run marker set, the worker on a thread of its own.
    int RunJobOnThread()
    {
        host.GetSettings().BuildJobThread = 1;
        int result = 99;
        std::thread worker([&result] { result = BuildThread(nullptr); });
        worker.join();
        return result;
    }
    int RunJobHere()
    {
        host.GetSettings().BuildJobThread = 1;
        return BuildThread(nullptr);
    }

    // The job's last line is the summary with that many errors. Warnings are not
    // compared: the tool's System folder holds no name bases.
    bool EndsWithSummary(const std::string& start, int errors) const
    {
        const std::vector<std::string> texts = Texts();
        return !texts.empty() && texts.back().rfind(start + std::to_string(errors) + " error(s), ", 0) == 0;
    }

    int CountLines(const std::string& fragment) const
    {
        int count = 0;
        for (const std::string& text : Texts())
            count += text.find(fragment) != std::string::npos;
        return count;
    }

    FileSandbox tool;
    FileSandbox project;
    FileLayerRoot layer{project.Root()};  // puts back the file layer's root after the test

private:
    JobGlobalsSnapshot savedGlobals;
};

TEST_F(BuildJobTest, CompileOnItsOwnThreadWritesTheDatAndTheOutputUnits)
{
    CopyLinkerFixture(project);
    host.GetSettings().InsertInGame = 1;

    EXPECT_EQ(RunJobOnThread(), 0);
    EXPECT_EQ(host.GetSettings().BuildJobThread, 0u);
    EXPECT_TRUE(project.Exists("Varnok.dat"));
    EXPECT_TRUE(project.Exists("ou.bin"));
    EXPECT_EQ(host.inserted, (std::vector<std::string>{"0 Varnok.dat", "1 ou.bin"}));
    // Inside the job's change: the game's pair takes its places with the project's, or none does.
    EXPECT_EQ(host.insertedInJob, (std::vector<bool>{true, true}));
    EXPECT_EQ(host.GetSettings().Decompilate, 1);
    EXPECT_EQ(g_parser->GetSymbol("C_NPC")->GetContent(), 256);
    // A new project has no library yet, and that is no fault: the build makes it. The
    // system files were read from the tool's System folder, not looked for in the project.
    EXPECT_EQ(g_parser->GetRedefinitions().GetFunctions().GetNum(), 1);
    EXPECT_EQ(g_parser->GetRedefinitions().GetVariables().GetNum(), 1);
    EXPECT_EQ(Texts().back(), "0 error(s), 0 warning(s)") << ::testing::PrintToString(Texts());

    // The second build makes the library again from the scripts.
    host.Clear();
    host.inserted.clear();
    EXPECT_EQ(RunJobOnThread(), 0);
    EXPECT_TRUE(EndsWithSummary("", 0));
    EXPECT_EQ(CountLines("Creating binary version"), 1);
    EXPECT_EQ(host.inserted, (std::vector<std::string>{"0 Varnok.dat", "1 ou.bin"}));
}

// The user does not wait for the older files to go: the summary is said and the host told that
// the job is done before the first of them is removed, the record covering them meanwhile.
TEST_F(BuildJobTest, TheOlderFilesGoAfterTheSummaryAndTheWordThatTheJobIsDone)
{
    CopyLinkerFixture(project);
    ASSERT_EQ(RunJobHere(), 0);
    host.Clear();
    host.jobsDone = 0;
    const std::string olderDat = project.Read("Varnok.dat");
    project.Write("Functions.d", project.Read("Functions.d") + "\r\nFUNC VOID Later ()\r\n{\r\n};\r\n");
    // At each step of the end: whether the summary was said and the job said done.
    std::vector<std::pair<bool, bool>> atSteps;
    zCJobChange::SetEndStepHook([&] {
        atSteps.emplace_back(EndsWithSummary("", 0), host.jobsDone == 1);
        return true;
    });
    const int result = RunJobHere();
    zCJobChange::SetEndStepHook(nullptr);
    ASSERT_EQ(result, 0);
    EXPECT_NE(project.Read("Varnok.dat"), olderDat);
    EXPECT_EQ(host.jobsDone, 1);
    ASSERT_GE(atSteps.size(), 3u);
    // Up to the committed mark neither; the removals and the record's after both.
    EXPECT_EQ(atSteps.front(), std::make_pair(false, false));
    EXPECT_EQ(atSteps.back(), std::make_pair(true, true));
    EXPECT_TRUE(EndsWithSummary("", 0)) << ::testing::PrintToString(Texts());
}

// An older file that cannot go once the summary is said (another program holds it) stays, said
// after the summary and after the word that the job is done: the summary then comes again and
// counts it, so that the last line counts every line above it. The job keeps a record, as the
// program's do, which a later start removes it by.
TEST_F(BuildJobTest, AnOlderFileThatStaysAfterTheSummaryIsCountedByASecondSummary)
{
    FileSandbox records;
    zCJobChange::SetRecordFolder(records.Root());
    CopyLinkerFixture(project);
    ASSERT_EQ(RunJobHere(), 0);
    host.Clear();
    host.jobsDone = 0;
    project.Write("Functions.d", project.Read("Functions.d") + "\r\nFUNC VOID Later ()\r\n{\r\n};\r\n");
    bool summarySaid = false;
    bool doneBeforeRefused = true;
    zCJobChange::SetEndStepHook([&] {
        summarySaid = summarySaid || EndsWithSummary("", 0);
        if (!summarySaid)
            return true;
        doneBeforeRefused = doneBeforeRefused && host.jobsDone == 1;
        errno = EACCES;
        return false;
    });
    const int result = RunJobHere();
    zCJobChange::SetEndStepHook(nullptr);
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(summarySaid);
    EXPECT_TRUE(doneBeforeRefused);
    EXPECT_TRUE(project.Exists("Varnok.dat"));

    const std::vector<std::string> texts = Texts();
    const auto first = std::find_if(texts.begin(), texts.end(),
                                    [](const std::string& text) { return text.rfind("0 error(s), ", 0) == 0; });
    ASSERT_NE(first, texts.end()) << ::testing::PrintToString(texts);
    const int warningsBefore = std::stoi(first->substr(std::string("0 error(s), ").size()));
    // Between the two summaries only the files that stay, one line for them all.
    const std::vector<std::string> after(first + 1, texts.end() - 1);
    ASSERT_EQ(after.size(), 1u) << ::testing::PrintToString(texts);
    EXPECT_NE(after.front().find("It stays"), std::string::npos) << after.front();
    EXPECT_NE(after.front().find("the next start removes"), std::string::npos) << after.front();
    EXPECT_EQ(texts.back(), "0 error(s), " + std::to_string(warningsBefore + static_cast<int>(after.size())) +
                                " warning(s)");
    EXPECT_EQ(host.GetWarningCount(), warningsBefore + static_cast<int>(after.size()));
    EXPECT_EQ(CountLines("error(s)"), 2);
    zCJobChange::SetRecordFolder(std::string());
}

// A project without a dialogue line gets its library too, an empty one, at every build.
TEST_F(BuildJobTest, EveryBuildMakesTheLibraryOfAProjectWithoutDialogueLines)
{
    project.Write("Varnok.src", "Quiet.d\r\n");
    project.Write("Quiet.d", "FUNC VOID Quiet() { };\n");
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build);
        host.Clear();
        EXPECT_EQ(RunJobHere(), 0);
        EXPECT_EQ(Texts().back(), "0 error(s), 0 warning(s)") << ::testing::PrintToString(Texts());
        EXPECT_EQ(CountLines("Creating binary version"), 1);
        EXPECT_TRUE(project.Exists("ou.bin"));
    }
}

// The library is the compile's output: whatever "ou.bin" the project held, whole or damaged, a
// compile that ends well puts in its place the library a new project of the same scripts gets.
TEST_F(BuildJobTest, ACompileMakesTheLibraryAnewWhateverWasThere)
{
    FixedStamp stamp;
    zCArchiveStampSource* const savedStamp = zSetArchiveStampSource(&stamp);
    using Scripts = std::vector<std::pair<std::string, std::string>>;
    const std::string farewell = "FUNC VOID Farewell ()\r\n{\r\n\tAI_Output (self, other, \"DIA_Bye_15_02\"); //Bye.\r\n};\r\n";
    const std::string silent = "FUNC VOID Farewell ()\r\n{\r\n};\r\n";
    // Beside the fixture's one line, Info_Greet_15_01.
    const Scripts twoLines = {{"Farewell.d", farewell}};
    const Scripts oneLine = {{"Farewell.d", silent}};
    const Scripts noLine = {};  // without the fixture: no line at all
    const auto place = [&](const FileSandbox& folder, const Scripts& scripts) {
        std::string list;
        if (&scripts != &noLine) {
            CopyLinkerFixture(folder);
            list = folder.Read("Varnok.src");
        } else {
            folder.Write("Quiet.d", "FUNC VOID Quiet ()\r\n{\r\n};\r\n");
            list = "Quiet.d\r\n";
        }
        for (const auto& [name, text] : scripts) {
            folder.Write(name, text);
            list += name + "\r\n";
        }
        folder.Write("Varnok.src", list);
    };
    // "ou.bin" of the first build of these scripts in a project of their own.
    const auto firstBuild = [&](const Scripts& scripts) {
        FileSandbox folder;
        UseProject(folder);
        place(folder, scripts);
        EXPECT_EQ(RunJobHere(), 0);
        UseProject(project);
        return folder.Read("ou.bin");
    };
    const std::string ofTwo = firstBuild(twoLines);
    const std::string ofOne = firstBuild(oneLine);
    const std::string ofNone = firstBuild(noLine);
    ASSERT_NE(ofTwo.find("DIA_Bye_15_02"), std::string::npos);
    ASSERT_EQ(ofOne.find("DIA_Bye_15_02"), std::string::npos);
    ASSERT_NE(ofOne.find("Info_Greet_15_01"), std::string::npos);
    ASSERT_EQ(ofNone.find("Info_Greet_15_01"), std::string::npos);
    // The library's count raised above its units: read as far as it goes, and said.
    std::string overCounted = ofTwo;
    const std::string twoUnits = std::string("\x12\0\0\0\0\x02\x02\0\0\0", 10);
    ASSERT_NE(overCounted.find(twoUnits), std::string::npos);
    overCounted.replace(overCounted.find(twoUnits), twoUnits.size(), std::string("\x12\0\0\0\0\x02\x05\0\0\0", 10));
    const std::string textLibrary = "Tolvan Archive\nver 1\nzCArchiverGeneric\nASCII\nsaveGame 0\nEND\nobjects 4\nEND\n\n"
                                    "[% zCCSLib 0 0]\n\tNumOfItems=int:1\n\t[% zCCSBlock 0 1]\n\t\tblockName=string:DIA_CSL\n"
                                    "\t\tnumOfBlocks=int:1\n\t\tsubBlock0=float:0\n\t\t[% zCCSAtomicBlock 0 2]\n"
                                    "\t\t\t[% oCMsgConversation:oCNpcMessage:zCEventMessage 0 3]\n\t\t\t\tsubType=enum:0\n"
                                    "\t\t\t\ttext=string:From the text library.\n\t\t\t\tname=string:DIA_CSL.WAV\n"
                                    "\t\t\t[]\n\t\t[]\n\t[]\n[]\n";

    const struct {
        const char* what;
        std::string olderBinary;  // empty: none
        std::string olderText;    // "ou.csl", empty: none
        bool decompiledFirst;     // a decompile read the older library before the compile
        const Scripts& scripts;
        const std::string& library;
    } cases[] = {
        {"a line removed from the scripts", ofTwo, "", false, oneLine, ofOne},
        {"every line removed from the scripts", ofTwo, "", false, noLine, ofNone},
        {"an unchanged build", ofTwo, "", false, twoLines, ofTwo},
        {"an ou.bin that is no archive", "no library\r\n", "", false, twoLines, ofTwo},
        {"an ou.bin cut short", ofTwo.substr(0, ofTwo.size() / 2), "", false, oneLine, ofOne},
        {"an ou.bin counting more units than it holds", overCounted, "", false, oneLine, ofOne},
        {"the same, read by a decompile before", overCounted, "", true, oneLine, ofOne},
        {"an older ou.csl alone", "", textLibrary, false, oneLine, ofOne},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileSandbox folder;
        UseProject(folder);
        place(folder, c.scripts);
        if (c.decompiledFirst) {
            ASSERT_EQ(RunJobHere(), 0);  // the .dat it decompiles
        }
        if (!c.olderBinary.empty())
            folder.Write("ou.bin", c.olderBinary);
        if (!c.olderText.empty())
            folder.Write("ou.csl", c.olderText);
        if (c.decompiledFirst) {
            host.GetSettings().BuildMode = zJOB_DECOMPILE_DAT;
            RunJobHere();
            host.GetSettings().BuildMode = zJOB_COMPILE_SCRIPTS;
            ASSERT_TRUE(HasLine("ou.bin' not found or corrupted")) << ::testing::PrintToString(Texts());
            ASSERT_EQ(folder.Read("ou.bin"), c.olderBinary);
        }
        host.Clear();
        EXPECT_EQ(RunJobHere(), 0);
        EXPECT_TRUE(EndsWithSummary("", 0)) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(folder.Read("ou.bin") == c.library);
        EXPECT_TRUE(folder.Exists("Varnok.dat"));
        if (!c.olderText.empty()) {
            EXPECT_EQ(folder.Read("ou.csl"), c.olderText);
        }
    }
    UseProject(project);
    zSetArchiveStampSource(savedStamp);
}

TEST_F(BuildJobTest, DecompileWritesTheScriptTreeWithTheDialogueTexts)
{
    CopyFixture(project, "DecompileFixture",
                {"Constants.d", "Classes.d", "Functions.d", "Statements.d", "Instances.d"});
    ASSERT_EQ(RunJobHere(), 0) << ::testing::PrintToString(Texts());
    ASSERT_TRUE(project.Exists("Varnok.dat"));

    FileSandbox decompiled;
    std::filesystem::copy_file(project.Path("Varnok.dat"), decompiled.Path("Varnok.dat"));
    std::filesystem::copy_file(project.Path("ou.bin"), decompiled.Path("ou.bin"));
    UseProject(decompiled);
    host.GetSettings().BuildMode = zJOB_DECOMPILE_DAT;
    host.Clear();

    EXPECT_EQ(RunJobOnThread(), 0);
    EXPECT_TRUE(EndsWithSummary("", 0)) << ::testing::PrintToString(Texts());
    EXPECT_TRUE(HasLine("Linking skipped."));
    EXPECT_EQ(CountLines("Creating binary version"), 0);  // loaded, never stored
    // The list comes back under the project's name, the one the IDE reads.
    EXPECT_FALSE(decompiled.Exists("Varnok.src"));
    const std::string list = decompiled.Read("My_Varnok_Mod.src");
    ASSERT_FALSE(list.empty());
    // Every listed script exists, and the dialogue line got its text back from the library.
    std::string scripts;
    std::size_t at = 0;
    int listed = 0;
    while (at < list.size()) {
        std::size_t end = list.find('\n', at);
        end = end == std::string::npos ? list.size() : end;
        std::string name = list.substr(at, end - at);
        at = end + 1;
        if (!name.empty() && name.back() == '\r')
            name.pop_back();
        if (name.size() < 2 || name.compare(name.size() - 2, 2, ".d") != 0)
            continue;
        for (char& c : name) {
            if (c == '\\')
                c = '/';
        }
        ++listed;
        EXPECT_TRUE(decompiled.Exists(name)) << name;
        scripts += decompiled.Read(name);
    }
    EXPECT_GT(listed, 0);
    EXPECT_NE(scripts.find("\t//Spoken # words, #1/2 of them.\n"), std::string::npos) << scripts;
}

// A decompile without its dialogue library, or with one it cannot read, says so as an error and goes
// on: its scripts take their places, only without the dialogue texts.
TEST_F(BuildJobTest, ADecompileWithoutItsDialogueLibraryStillWritesItsScripts)
{
    CopyFixture(project, "DecompileFixture",
                {"Constants.d", "Classes.d", "Functions.d", "Statements.d", "Instances.d"});
    ASSERT_EQ(RunJobHere(), 0) << ::testing::PrintToString(Texts());
    const std::string whole = project.Read("ou.bin");
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "a library cut short" : "no library");
        FileSandbox decompiled;
        std::filesystem::copy_file(project.Path("Varnok.dat"), decompiled.Path("Varnok.dat"));
        if (cut)
            decompiled.Write("ou.bin", whole.substr(0, whole.size() * 3 / 4));
        UseProject(decompiled);
        host.GetSettings().BuildMode = zJOB_DECOMPILE_DAT;
        host.Clear();
        RunJobOnThread();
        EXPECT_TRUE(HasLine(cut ? "not found or corrupted" : "File for output-units not found"))
            << ::testing::PrintToString(Texts());
        // Said once, where the damage is.
        EXPECT_EQ(CountLines("not found or corrupted"), cut ? 1 : 0) << ::testing::PrintToString(Texts());
        EXPECT_FALSE(decompiled.Read("My_Varnok_Mod.src").empty()) << ::testing::PrintToString(Texts());
        EXPECT_FALSE(HasLine("none of its files took their places")) << ::testing::PrintToString(Texts());
        UseProject(project);
        host.GetSettings().BuildMode = zJOB_COMPILE_SCRIPTS;
    }
}

// A decompiled script is named as written only once it took its place: a good decompile names
// each listed script in the list's order, one stopped part way names none.
TEST_F(BuildJobTest, ADecompileNamesItsScriptsOnlyOnceTheyTookTheirPlaces)
{
    CopyFixture(project, "DecompileFixture",
                {"Constants.d", "Classes.d", "Functions.d", "Statements.d", "Instances.d"});
    ASSERT_EQ(RunJobHere(), 0) << ::testing::PrintToString(Texts());
    zTBuildSettings& settings = host.GetSettings();
    settings.BuildMode = zJOB_DECOMPILE_DAT;
    host.Clear();
    ASSERT_EQ(RunJobHere(), 0);
    ASSERT_TRUE(EndsWithSummary("", 0)) << ::testing::PrintToString(Texts());
    std::vector<std::string> listed;
    const std::string list = project.Read("My_Varnok_Mod.src");
    for (std::size_t at = 0, end; at < list.size(); at = end + 1) {
        end = std::min(list.find('\n', at), list.size());
        std::string name = list.substr(at, end - at);
        if (!name.empty() && name.back() == '\r')
            name.pop_back();
        if (name.size() > 2 && name.compare(name.size() - 2, 2, ".d") == 0)
            listed.push_back(name);
    }
    ASSERT_GT(listed.size(), 3u);
    const auto named = [&] {
        std::vector<std::string> names;
        for (const std::string& text : Texts()) {
            if (std::find(listed.begin(), listed.end(), text) != listed.end())
                names.push_back(text);
        }
        return names;
    };
    EXPECT_EQ(named(), listed) << ::testing::PrintToString(Texts());

    // Stopped while the third script is written: two had been written beside their places.
    host.Clear();
    host.steps = 0;
    host.holdAtStep = 3;
    settings.BuildJobThread = 1;
    std::thread worker([] { BuildThread(nullptr); });
    host.WaitUntilHeld();
    const bool writing = HasLine("Decompiling...");
    settings.BuildJobThread = 0;  // Build/Stop Build
    host.Release();
    worker.join();
    host.holdAtStep = 0;
    EXPECT_TRUE(writing) << ::testing::PrintToString(Texts());
    EXPECT_TRUE(HasLine("Break building: ")) << ::testing::PrintToString(Texts());
    EXPECT_TRUE(named().empty()) << ::testing::PrintToString(Texts());
    EXPECT_EQ(project.Read("My_Varnok_Mod.src"), list);
}

TEST_F(BuildJobTest, ADecompileWhoseKindsFileIsMissingSaysWhichFileItNeedsAndWhy)
{
    // A project made from "VarnokDec.dat": its name holds the main scripts' word, so their
    // decompile runs, and it reads "Varnok.dat".
    CopyFixture(project, "DecompileFixture", {"Constants.d", "Classes.d"});
    ASSERT_EQ(RunJobHere(), 0) << ::testing::PrintToString(Texts());
    FileSandbox made;
    std::filesystem::copy_file(project.Path("Varnok.dat"), made.Path("VarnokDec.dat"));
    UseProject(made);
    host.GetSettings().ProjectName = "VarnokDec";
    host.GetSettings().BuildMode = zJOB_DECOMPILE_DAT;
    host.Clear();

    RunJobOnThread();
    // The file by its full path, in the project's folder.
    EXPECT_TRUE(HasLine("Error: The decompile needs '")) << ::testing::PrintToString(Texts());
    EXPECT_TRUE(HasLine("\\Varnok.dat', which is not there: a project whose name holds 'VARNOK' is decompiled from "
                        "the compiled scripts of that name"));
    EXPECT_EQ(CountLines("No such file"), 0) << ::testing::PrintToString(Texts());
    EXPECT_FALSE(made.Exists("VarnokDec.src"));
}

TEST_F(BuildJobTest, TheDumpOptionWritesTheSymbolsOnTheSecondGamesOffsets)
{
    CopyLinkerFixture(project);
    host.GetSettings().DumpOnBuild = 1;
    host.GetSettings().Platform = zPLATFORM_SECOND_GAME;

    EXPECT_EQ(RunJobHere(), 0);
    EXPECT_EQ(g_dumpSymbols, 1);
    EXPECT_TRUE(HasLine("Symbols.txt - Creating..."));
    EXPECT_NE(project.Read("Symbols.txt").find("C_NPC"), std::string::npos);
    EXPECT_EQ(g_parser->GetSymbol("C_NPC")->GetContent(), 288);
}

// The other options each set their one flag, kept for the rest of the run, and the job follows it:
// parse trees dumped beside the scripts, the project's ".dat" saved again in place of a compile,
// the name base written to the tool's System folder.
TEST_F(BuildJobTest, DumpOptionsTwoToFourEachSetTheirFlagForGoodAndTheJobFollowsIt)
{
    const struct {
        int option;
        int flags[4];  // symbols, parse trees, resave ".dat", name base
        const char* written;  // in the project folder, or with "System/" in the tool's
    } rows[] = {
        {2, {0, 1, 0, 0}, "Classes.trt"},
        {3, {0, 0, 1, 0}, "MY_VARNOK_MOD.dat"},
        {4, {0, 0, 0, 1}, "System/NamesVarnok1.dsc"},
    };
    const auto flags = [] { return std::vector<int>{g_dumpSymbols, g_dumpParseTrees, g_resaveDat, g_saveNameBase}; };
    zTBuildSettings& settings = host.GetSettings();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.option);
        g_dumpSymbols = g_dumpParseTrees = g_resaveDat = g_saveNameBase = 0;
        FileSandbox folder;
        UseProject(folder);
        CopyLinkerFixture(folder);
        settings.DumpOnBuild = 0;
        ASSERT_EQ(RunJobHere(), 0);
        // The ".dat" a resave reads is named by the project; no compile is to write one.
        std::filesystem::rename(folder.Path("Varnok.dat"), folder.Path("MY_VARNOK_MOD.dat"));

        settings.DumpOnBuild = row.option;
        host.Clear();
        EXPECT_EQ(RunJobHere(), 0);
        EXPECT_TRUE(EndsWithSummary("", 0)) << ::testing::PrintToString(Texts());
        EXPECT_EQ(flags(), std::vector<int>(row.flags, row.flags + 4));
        const std::string written = row.written;
        EXPECT_TRUE(written.rfind("System/", 0) == 0 ? tool.Exists(written) : folder.Exists(written)) << written;
        EXPECT_EQ(folder.Exists("Varnok.dat"), row.option != 3);

        settings.DumpOnBuild = 0;
        CopyBuildSettings();
        EXPECT_EQ(flags(), std::vector<int>(row.flags, row.flags + 4));
    }
    UseProject(project);
}

TEST_F(BuildJobTest, TheFirstKeywordInTheFixedOrderPicksTheDriver)
{
    const struct {
        const char* projectName;
        const char* keyword;  // null: no driver runs
        const char* sourceList;
    } cases[] = {
        {"MY_SFX_MUSIC", "MUSIC", "Music.src"},
        {"Sfx_VisualFx", "VISUALFX", "VisualFX.src"},
        {"MY_PARTICLEFX", "PARTICLEFX", "ParticleFX.src"},
        {"Sfx", "SFX", "SFX.src"},
        {"Camera", "CAMERA", "Camera.src"},
        {"Varnok_Menu", "MENU", "Menu.src"},
        {"Fight", "FIGHT", "Fight.src"},
        {"Varnok2", "VARNOK", "Varnok.src"},
        {"Tools", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.projectName);
        host.Clear();
        g_decompileFolders = nullptr;
        host.GetSettings().ProjectName = c.projectName;
        const int result = RunJobHere();
        EXPECT_EQ(host.GetSettings().BuildJobThread, 0u);
        if (!c.keyword) {
            // Nothing compiled, and an error row says why: no clean summary.
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(HasLine("Error: The project 'Tools' has no kind in its name")) << ::testing::PrintToString(Texts());
            EXPECT_TRUE(EndsWithSummary("", 1));
            continue;
        }
        // The project holds no source list: the kind's own list is the one missed.
        EXPECT_EQ(result, -1);
        EXPECT_TRUE(HasLine(std::string("Source-File '") + c.sourceList + "' not found."));
        EXPECT_EQ(g_decompileFolders, GetDecompileFolders(c.keyword, 0));
    }
}

// After the link each kind checks its classes against the engine's sizes: a class of the engine's
// size passes, one a word larger is named with both sizes.
TEST_F(BuildJobTest, EachKindChecksItsClassesAgainstTheEnginesSizes)
{
    const struct {
        const char* project;
        const char* list;
        const char* className;
        int engineSize;
    } rows[] = {
        {"Mod_Music", "Music.src", "C_MUSICSYS_CFG", 24}, {"Mod_Music", "Music.src", "C_MUSICTHEME", 44},
        {"Mod_Music", "Music.src", "C_MUSICJINGLE", 32},  {"Mod_Sfx", "SFX.src", "C_SFX", 68},
        {"Mod_Sfx", "SFX.src", "C_SNDSYS_CFG", 40},       {"Mod_Camera", "Camera.src", "CCAMSYS", 92},
    };
    for (const auto& row : rows) {
        for (const int size : {row.engineSize, row.engineSize + 4}) {
            SCOPED_TRACE(std::string(row.className) + " " + std::to_string(size));
            FileSandbox folder;
            UseProject(folder);
            host.GetSettings().ProjectName = row.project;
            folder.Write(row.list, "Classes.d\r\n");
            folder.Write("Classes.d", std::string("CLASS ") + row.className + "\r\n{\r\n\tVAR INT words[" +
                                          std::to_string(size / 4) + "];\r\n};\r\n");
            host.Clear();
            RunJobHere();
            if (size == row.engineSize) {
                EXPECT_TRUE(EndsWithSummary("", 0)) << ::testing::PrintToString(Texts());
            } else {
                EXPECT_TRUE(HasLine(std::string("Error: Class - size not compatible: ") + row.className +
                                    "( CPP - size: " + std::to_string(row.engineSize) +
                                    ", Script - size: " + std::to_string(size) + " )"))
                    << ::testing::PrintToString(Texts());
                EXPECT_EQ(CountLines("1 error(s), "), 1) << ::testing::PrintToString(Texts());
            }
        }
    }
    UseProject(project);
}

// The menu scripts call the engine's menu functions, which their driver knows before anything
// else: a test of one file knows them too.
TEST_F(BuildJobTest, MenuScriptsKnowTheMenuFunctions)
{
    zTBuildSettings& settings = host.GetSettings();
    settings.ProjectName = "Mod_Menu";
    settings.TestFile = "Options.d";
    project.Write("Menu.src", "Options.d\r\n");
    project.Write("Options.d", "FUNC VOID Options ()\r\n{\r\n\tUpdate_ChoiceBox (\"MENUITEM_VIDEO\");\r\n"
                               "\tApply_Options_Video ();\r\n};\r\n");
    for (const int testOfOneFile : {1, 0}) {
        SCOPED_TRACE(testOfOneFile);
        settings.TestScript = testOfOneFile;
        host.Clear();
        EXPECT_EQ(RunJobHere(), 0);
        EXPECT_TRUE(EndsWithSummary("", 0)) << ::testing::PrintToString(Texts());
        EXPECT_EQ(project.Exists("Menu.dat"), testOfOneFile == 0);
    }
}

// The IDE writes "<project>.src": a compile reads it when it is there, else the kind's list;
// the ".dat" keeps the kind's name.
TEST_F(BuildJobTest, TheProjectsOwnListGoesBeforeTheKindsList)
{
    CopyLinkerFixture(project);
    project.Write("Broken.d", "BROKEN;\r\n");
    project.Write("Varnok.src", "Broken.d\r\n");
    project.Write("My_Varnok_Mod.src", "Classes.d\r\nFunctions.d\r\nInstances.d\r\n");

    EXPECT_EQ(RunJobHere(), 0);
    EXPECT_TRUE(EndsWithSummary("", 0)) << ::testing::PrintToString(Texts());
    EXPECT_TRUE(project.Exists("Varnok.dat"));
    EXPECT_FALSE(project.Exists("My_Varnok_Mod.dat"));

    // Without it the kind's list is read, as for a project made outside the IDE.
    std::filesystem::remove(project.Path("My_Varnok_Mod.src"));
    host.Clear();
    EXPECT_EQ(RunJobHere(), -1);
    EXPECT_TRUE(HasLine("Syntax error: BROKEN")) << ::testing::PrintToString(Texts());
}

TEST_F(BuildJobTest, ATestOfOneFileOnlyParsesThatFile)
{
    CopyLinkerFixture(project);
    zTBuildSettings& settings = host.GetSettings();
    settings.TestScript = 1;
    settings.TestFile = "Classes.d";
    settings.InsertInGame = 1;

    EXPECT_EQ(RunJobHere(), 0);
    EXPECT_EQ(g_parser->GetNumFiles(), 1);
    EXPECT_FALSE(project.Exists("Varnok.dat"));
    EXPECT_FALSE(project.Exists("ou.bin"));
    EXPECT_TRUE(host.inserted.empty());
    EXPECT_TRUE(EndsWithSummary("", 0));
}

TEST_F(BuildJobTest, EachJobWritesTheCompilersTextsInTheLanguageTheInterfaceHasWhenItStarts)
{
    // The engine, and with it the parser, started in English.
    project.Write("Unknown.d", "FUNC VOID Broken ()\r\n{\r\n\tnoSuchName = 1;\r\n};\r\n");
    zTBuildSettings& settings = host.GetSettings();
    settings.TestScript = 1;
    settings.TestFile = "Unknown.d";
    const struct {
        int language;
        const char* line;
    } jobs[] = {
        {zLANG_GERMAN, "Fehler: Unbekannter Bezeichner: NOSUCHNAME"},
        {zLANG_ENGLISH, "Error: Unknown identifier: NOSUCHNAME"},
    };
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.line);
        settings.Language = job.language;
        host.Clear();
        RunJobOnThread();
        EXPECT_TRUE(HasLine(job.line)) << ::testing::PrintToString(Texts());
    }
}

TEST_F(BuildJobTest, StopBuildWhileCompilingEndsTheJobWithTheBreakLine)
{
    CopyLinkerFixture(project);
    host.holdAt = "Functions.d";
    host.GetSettings().BuildJobThread = 1;

    int result = 99;
    std::thread worker([&result] { result = BuildThread(nullptr); });
    host.WaitUntilHeld();
    host.GetSettings().BuildJobThread = 0;  // Build/Stop Build
    host.Release();
    worker.join();

    EXPECT_EQ(result, 0);
    EXPECT_EQ(host.GetSettings().BuildJobThread, 0u);
    // The break line, then the note that the older files are unchanged.
    const std::vector<std::string> texts = Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2].rfind("Break building: 0 error(s), ", 0), 0u) << texts[texts.size() - 2];
    EXPECT_NE(texts.back().find("none of its files took their places"), std::string::npos) << texts.back();
    EXPECT_EQ(CountLines("error(s)"), 1);  // no second summary
    EXPECT_FALSE(HasLine("Instances.d"));   // stopped before the next file
    EXPECT_FALSE(project.Exists("Varnok.dat"));
    EXPECT_FALSE(project.Exists("ou.bin"));
}

TEST_F(BuildJobTest, AFatalMessageUnwindsToTheWorkerAndClosesItsFiles)
{
    CopyLinkerFixture(project);
    project.Write("Broken.d", "FUNC VOID Broken ()\r\n{\r\n};\r\nBROKEN;\r\n");
    project.Write("Varnok.src", "Classes.d\r\nBroken.d\r\nFunctions.d\r\n");
    const int openBefore = GetOpenFileCount();

    EXPECT_EQ(RunJobOnThread(), -1);
    EXPECT_EQ(host.GetSettings().BuildJobThread, 0u);
    EXPECT_TRUE(HasLine("Syntax error: BROKEN"));
    EXPECT_FALSE(HasLine("Functions.d"));
    EXPECT_EQ(CountLines("error(s)"), 1);
    EXPECT_GT(host.openAtFatal, openBefore);  // the source list being read
    EXPECT_EQ(GetOpenFileCount(), openBefore);
    EXPECT_FALSE(project.Exists("Varnok.dat"));

    // The same parser serves the next job.
    project.Write("Varnok.src", "Classes.d\r\nFunctions.d\r\nInstances.d\r\n");
    host.Clear();
    EXPECT_EQ(RunJobOnThread(), 0);
    EXPECT_TRUE(project.Exists("Varnok.dat"));
}

TEST_F(BuildJobTest, NotReadyYetTheJobEndsAtOnceAndClearsTheRunMarker)
{
    CopyLinkerFixture(project);
    host.GetSettings().Ready = 0;

    EXPECT_EQ(RunJobOnThread(), 0);
    EXPECT_EQ(host.GetSettings().BuildJobThread, 0u);
    EXPECT_TRUE(Texts().empty());
    EXPECT_FALSE(project.Exists("Varnok.dat"));
}

TEST_F(BuildJobTest, TheSettingsCopy)
{
    zTBuildSettings& settings = host.GetSettings();
    settings.ProjectName = "Mod_Sfx";
    settings.Source = "C:\\Game\\Anims\\Humans.mds";
    settings.Destination = "D:\\Out\\";
    settings.TestScript = 0;
    settings.TestFile = "Ignored.d";
    settings.PartialCompile = 1;
    settings.ModelKind = zMODEL_DYNAMIC;
    settings.LevelMessage = 3;
    settings.InsertSpace = 1;
    settings.DumpOnBuild = 0;
    g_jobTestFile = "Kept.d";
    host.GetInsertFileList().push_back("Old.dat");

    CopyBuildSettings();
    EXPECT_EQ(g_jobProjectName, "MOD_SFX");
    EXPECT_EQ(g_jobSourceDir, "C:\\Game\\Anims\\");
    EXPECT_EQ(g_jobDestDir, "D:\\Out\\");
    EXPECT_EQ(g_jobTestFile, "Kept.d");
    EXPECT_EQ(g_partialCompile, 0);  // only for compiling dynamic models
    EXPECT_EQ(g_errorReporter.GetFilterLevel(), 3);
    EXPECT_EQ(g_insertSpace, 1);
    EXPECT_EQ(g_dumpSymbols + g_dumpParseTrees + g_resaveDat + g_saveNameBase, 0);
    EXPECT_TRUE(host.GetInsertFileList().empty());
    EXPECT_EQ(g_currentDirectory, "\\");

    settings.BuildMode = zJOB_COMPILE_MODELS;
    settings.TestScript = 2;
    CopyBuildSettings();
    EXPECT_EQ(g_partialCompile, 1);
    EXPECT_EQ(g_jobTestFile, "Ignored.d");
    // Model jobs work below the folder that holds ANIMS.
    EXPECT_EQ(g_rootDirectory, "C:\\GAME");
    EXPECT_EQ(g_currentDirectory, "\\ANIMS\\");
    EXPECT_EQ(g_jobSearchDir, "");

    // Outside any folder of that name: the project's folder; with no project the source's own,
    // and the working folder is looked through for what is not beside it.
    struct {
        const char* projectFolder;
        const char* root;
        const char* searched;
    } const cases[] = {{"C:\\Sol\\PrjA\\", "C:\\SOL\\PRJA", ""}, {"", "C:\\ELSEWHERE", "D:\\Out\\"}};
    settings.Source = "C:\\Elsewhere\\Humans.mds";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.projectFolder);
        host.projectFolder = c.projectFolder;
        CopyBuildSettings();
        EXPECT_EQ(g_rootDirectory, c.root);
        EXPECT_EQ(g_currentDirectory, "\\");
        EXPECT_EQ(g_jobSearchDir, c.searched);
    }
    // A script job keeps to its project's folder.
    settings.BuildMode = zJOB_COMPILE_SCRIPTS;
    CopyBuildSettings();
    EXPECT_EQ(g_jobSearchDir, "");
}

// Records the tool entries the worker calls instead of running them.
class RecordingModelServices : public zCModelServices {
public:
    void ConvertMdl(zSTRING& file) override { calls.push_back("ConvertMdl " + file); }
    void ConvertModelScript(zSTRING& file) override { calls.push_back("ConvertModelScript " + file); }
    void ConvertMorphMesh(zSTRING& file) override { calls.push_back("ConvertMorphMesh " + file); }
    void DecompileMdl(zSTRING& file) override { calls.push_back("DecompileMdl " + file); }
    void DecompileModelScript(zSTRING& file) override { calls.push_back("DecompileModelScript " + file); }
    void DecompileMorphMesh(zSTRING& file) override { calls.push_back("DecompileMorphMesh " + file); }
    void CompileMdl(zSTRING& file) override { calls.push_back("CompileMdl " + file); }
    void CompileModelScript(zSTRING& file) override { calls.push_back("CompileModelScript " + file); }
    void CompileMorphMesh(zSTRING& file) override { calls.push_back("CompileMorphMesh " + file); }
    void ForEachFileInDir(int dirIndex, const zSTRING& mask, zTModelToolEntry tool) override
    {
        const struct {
            zTModelToolEntry entry;
            const char* name;
        } names[] = {{&::ConvertMdl, "ConvertMdl"},
                     {&::ConvertModelScript, "ConvertModelScript"},
                     {&::ConvertMorphMesh, "ConvertMorphMesh"},
                     {&::DecompileMdl, "DecompileMdl"}};
        std::string name = "?";
        for (const auto& n : names) {
            if (n.entry == tool)
                name = n.name;
        }
        calls.push_back("each " + std::to_string(dirIndex) + " " + static_cast<const std::string&>(mask) + " " + name);
    }

    std::vector<std::string> calls;
};

TEST_F(BuildJobTest, ModelJobsRunTheirToolWithTheFoldersAndMasks)
{
    const std::string file = "C:\\Game\\Anims\\_compiled\\Hum.MDL";
    const int kKindWithoutTool = zMODEL_MORPH_MESH + 1;
    const struct {
        int mode, kind, platform;
        std::string source;
        const char* call;  // null: the missing file name is reported; "": nothing runs
    } cases[] = {
        {zJOB_CONVERT_MODELS, zMODEL_STATIC, zPLATFORM_FIRST_GAME, file,
         "ConvertMdl C:\\Game\\Anims\\_compiled\\Hum.MDL"},
        {zJOB_CONVERT_MODELS, zMODEL_DYNAMIC, zPLATFORM_SECOND_GAME, file,
         "ConvertModelScript C:\\Game\\Anims\\_compiled\\Hum.MDL"},
        {zJOB_CONVERT_MODELS, zMODEL_MORPH_MESH, zPLATFORM_FIRST_GAME, file,
         "ConvertMorphMesh C:\\Game\\Anims\\_compiled\\Hum.MDL"},
        {zJOB_CONVERT_MODELS, zMODEL_STATIC, zPLATFORM_FIRST_GAME, "", "each 16 *.MDL ConvertMdl"},
        {zJOB_CONVERT_MODELS, zMODEL_DYNAMIC, zPLATFORM_FIRST_GAME, "", "each 4 *.MDS ConvertModelScript"},
        {zJOB_CONVERT_MODELS, zMODEL_DYNAMIC, zPLATFORM_SECOND_GAME, "", "each 16 *.MSB ConvertModelScript"},
        {zJOB_CONVERT_MODELS, zMODEL_MORPH_MESH, zPLATFORM_FIRST_GAME, "", "each 16 *.MMB ConvertMorphMesh"},
        {zJOB_DECOMPILE_MODELS, zMODEL_STATIC, zPLATFORM_FIRST_GAME, file,
         "DecompileMdl C:\\Game\\Anims\\_compiled\\Hum.MDL"},
        {zJOB_DECOMPILE_MODELS, zMODEL_DYNAMIC, zPLATFORM_FIRST_GAME, file,
         "DecompileModelScript C:\\Game\\Anims\\_compiled\\Hum.MDL"},
        {zJOB_DECOMPILE_MODELS, zMODEL_MORPH_MESH, zPLATFORM_FIRST_GAME, file,
         "DecompileMorphMesh C:\\Game\\Anims\\_compiled\\Hum.MDL"},
        {zJOB_DECOMPILE_MODELS, zMODEL_STATIC, zPLATFORM_FIRST_GAME, "", "each 16 *.MDL DecompileMdl"},
        {zJOB_DECOMPILE_MODELS, zMODEL_DYNAMIC, zPLATFORM_FIRST_GAME, "", nullptr},
        {zJOB_DECOMPILE_MODELS, zMODEL_MORPH_MESH, zPLATFORM_FIRST_GAME, "", nullptr},
        {zJOB_COMPILE_MODELS, zMODEL_STATIC, zPLATFORM_FIRST_GAME, file,
         "CompileMdl C:\\Game\\Anims\\_compiled\\Hum.MDL"},
        {zJOB_COMPILE_MODELS, zMODEL_DYNAMIC, zPLATFORM_FIRST_GAME, file,
         "CompileModelScript C:\\Game\\Anims\\_compiled\\Hum.MDL"},
        {zJOB_COMPILE_MODELS, zMODEL_MORPH_MESH, zPLATFORM_FIRST_GAME, file,
         "CompileMorphMesh C:\\Game\\Anims\\_compiled\\Hum.MDL"},
        {zJOB_COMPILE_MODELS, zMODEL_STATIC, zPLATFORM_FIRST_GAME, "", nullptr},
        {zJOB_COMPILE_MODELS, zMODEL_DYNAMIC, zPLATFORM_FIRST_GAME, "", nullptr},
        {zJOB_COMPILE_MODELS, zMODEL_MORPH_MESH, zPLATFORM_SECOND_GAME, "", nullptr},
        // A kind without a tool: nothing runs, a missing name is reported where every kind's is.
        {zJOB_CONVERT_MODELS, kKindWithoutTool, zPLATFORM_FIRST_GAME, file, ""},
        {zJOB_DECOMPILE_MODELS, kKindWithoutTool, zPLATFORM_FIRST_GAME, file, ""},
        {zJOB_COMPILE_MODELS, kKindWithoutTool, zPLATFORM_FIRST_GAME, file, ""},
        {zJOB_CONVERT_MODELS, kKindWithoutTool, zPLATFORM_FIRST_GAME, "", ""},
        {zJOB_DECOMPILE_MODELS, kKindWithoutTool, zPLATFORM_FIRST_GAME, "", nullptr},
        {zJOB_COMPILE_MODELS, kKindWithoutTool, zPLATFORM_FIRST_GAME, "", nullptr},
    };
    RecordingModelServices services;
    zSetModelServices(&services);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.kind) + " " + c.source);
        services.calls.clear();
        host.Clear();
        zTBuildSettings& settings = host.GetSettings();
        settings.BuildMode = c.mode;
        settings.ModelKind = c.kind;
        settings.Platform = c.platform;
        settings.Source = c.source;

        EXPECT_EQ(RunJobHere(), 0);
        EXPECT_EQ(host.GetSettings().BuildJobThread, 0u);
        if (c.call && !*c.call) {
            EXPECT_TRUE(services.calls.empty());
            EXPECT_EQ(Texts(), std::vector<std::string>{"0 error(s), 0 warning(s)"});
        } else if (c.call) {
            EXPECT_EQ(services.calls, std::vector<std::string>{c.call});
            EXPECT_EQ(Texts(), std::vector<std::string>{"0 error(s), 0 warning(s)"});
        } else {
            EXPECT_TRUE(services.calls.empty());
            EXPECT_EQ(Texts(), (std::vector<std::string>{"Error: Name of a file is not set.",
                                                         "1 error(s), 0 warning(s)"}));
        }
    }
    zSetModelServices(nullptr);
}

// A batch tool over two models, as the toolchain runs one: each file of the batch on its own.
// A model's run writes its file and hands it to the game; BAD.MDL's then fails.
class BatchModelServices : public zCModelServices {
public:
    void ConvertMdl(zSTRING& file) override
    {
        const std::string name = static_cast<const std::string&>(file);
        const std::string written = name.substr(0, name.find('.')) + ".MDL";
        zFILE_VDFS output(("\\Out\\" + written).c_str());
        ASSERT_EQ(output.Create(), 0);
        output.Write(zSTRING("new"));
        ASSERT_EQ(output.Close(), 0);
        zCIdeServices& host = *zGetIdeServices();
        host.GetInsertFileList().push_back(zSTRING(("Out\\" + written).c_str()));
        InsertFilesInGameAtCommit(host, 2);
        if (name == "BAD.MDL")
            g_errorReporter.Report(zERR_ERROR, "BAD.MDL is damaged");
    }
    void ForEachFileInDir(int, const zSTRING&, zTModelToolEntry tool) override
    {
        for (const char* name : {"GOOD.MDL", "BAD.MDL"}) {
            const zCJobChange::BatchFile file(name);
            zSTRING passed(name);
            tool(passed);
        }
    }
};

// A batch whose one model failed: the others' files take their places and go into the game, the
// failed one's do neither.
TEST_F(BuildJobTest, ABatchHandsTheGameOnlyTheFilesOfItsModelsThatWentWell)
{
    BatchModelServices services;
    zSetModelServices(&services);
    zTBuildSettings& settings = host.GetSettings();
    settings.BuildMode = zJOB_CONVERT_MODELS;
    settings.ModelKind = zMODEL_STATIC;
    settings.Source = "";
    settings.InsertInGame = 1;
    project.Write("Out/GOOD.MDL", "older good");
    project.Write("Out/BAD.MDL", "older bad");
    host.inserted.clear();
    host.insertedInJob.clear();

    EXPECT_EQ(RunJobHere(), 0);
    EXPECT_EQ(project.Read("Out/GOOD.MDL"), "new");
    EXPECT_EQ(project.Read("Out/BAD.MDL"), "older bad");
    EXPECT_EQ(project.Names("Out"), (std::set<std::string>{"BAD.MDL", "GOOD.MDL"}));
    EXPECT_EQ(host.inserted, std::vector<std::string>{"2 Out\\GOOD.MDL"});
    // Inside the job's change, as the copies of any job that ends well.
    EXPECT_EQ(host.insertedInJob, std::vector<bool>{true});
    const std::vector<std::string> texts = Texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[texts.size() - 3], "1 error(s), 0 warning(s)") << ::testing::PrintToString(texts);
    EXPECT_EQ(texts[texts.size() - 2], FormatResString(IDS_JOB_BATCH_FILE_OUT, zSTRING("BAD.MDL")));
    EXPECT_EQ(texts.back(), LoadResString(IDS_JOB_BATCH_OTHERS_PLACED));
    zSetModelServices(nullptr);
}

// An earlier end in another folder (the game's) refused, one of its files still held so that its
// undo waits: F7 and F8 over the project end well, the compile's files go into the game, and
// neither counts or repeats what the earlier end waits for.
TEST_F(BuildJobTest, F7AndF8EndWellWhileAnEarlierEndWaitsOnAHeldFile)
{
    FileSandbox records;
    FileSandbox game;
    game.Write("b.d", "older b");
    game.Write("c.d", "older c");
    zCJobChange::SetRecordFolder(records.Root());
    bool refusedC = false;
    zCJobChange::SetEndStepPathHook([&](const std::string& path) {
        errno = EACCES;
        if (path == game.Native("c.d") && !refusedC) {
            refusedC = true;
            return false;
        }
        return !(refusedC && path == game.Native("b.d"));
    });
    {
        zCJobChange change;
        for (const char* name : {"b.d", "c.d"}) {
            std::FILE* file = HostOpenFile(game.Native(name), "wb");
            ASSERT_NE(file, nullptr);
            std::fputs("new", file);
            std::fclose(file);
        }
        EXPECT_FALSE(change.Finish());
    }
    ASSERT_EQ(game.Read("b.d"), "new");
    ASSERT_FALSE(records.Names("").empty());

    CopyFixture(project, "DecompileFixture", {"Constants.d", "Classes.d", "Functions.d", "Statements.d", "Instances.d"});
    zTBuildSettings& settings = host.GetSettings();
    settings.InsertInGame = 1;
    for (const int mode : {zJOB_COMPILE_SCRIPTS, zJOB_DECOMPILE_DAT}) {
        SCOPED_TRACE(mode);
        settings.BuildMode = mode;
        host.Clear();
        host.inserted.clear();
        host.insertedInJob.clear();
        EXPECT_EQ(RunJobHere(), 0);
        EXPECT_EQ(host.GetErrorCount(), 0) << ::testing::PrintToString(Texts());
        EXPECT_FALSE(HasLine(game.Native("b.d"))) << ::testing::PrintToString(Texts());
        EXPECT_FALSE(HasLine("none of its files took their places")) << ::testing::PrintToString(Texts());
        if (mode == zJOB_COMPILE_SCRIPTS) {
            EXPECT_EQ(host.inserted, (std::vector<std::string>{"0 Varnok.dat", "1 ou.bin"}));
            // Inside the job's change, as after any compile that ends well.
            EXPECT_EQ(host.insertedInJob, (std::vector<bool>{true, true}));
        }
    }
    EXPECT_TRUE(project.Exists("Varnok.dat"));
    EXPECT_EQ(game.Read("b.d"), "new");
    zCJobChange::SetEndStepPathHook(nullptr);
    zCJobChange::RecoverInterrupted();
    EXPECT_EQ(game.Read("b.d"), "older b");
    zCJobChange::SetRecordFolder(std::string());
}

#ifndef _WIN32
// F7 and F8 change the project only when they end well: stopped part way, missing an input or
// meeting a full disk, they leave every older file as it was, and nothing beside. (A decompile
// goes on without its dialogue library: ADecompileWithoutItsDialogueLibraryStillWritesItsScripts.)
TEST_F(BuildJobTest, AJobThatDoesNotEndWellLeavesTheProjectAsItWas)
{
    enum End { kStopped, kInputMissing, kDiskFull };
    const struct {
        const char* what;
        int mode;
        End end;
        const char* holdAt;  // where Stop Build is chosen
        rlim_t room;         // a full disk: the largest file that still fits
        bool pending;        // the output says none of its files took their places
    } cases[] = {
        {"compile stopped between the .dat and the library", zJOB_COMPILE_SCRIPTS, kStopped,
         "Creating binary version of Cutscene-Library (OutputUnits)...", 0, true},
        // Ended by a fatal report before it wrote anything.
        {"compile missing a script", zJOB_COMPILE_SCRIPTS, kInputMissing, "", 0, true},
        {"compile meeting a full disk at the library", zJOB_COMPILE_SCRIPTS, kDiskFull, "", 4000, true},
        // Its one waiting file dropped as the failure unwinds: nothing is left waiting to say it.
        {"compile meeting a full disk at the .dat", zJOB_COMPILE_SCRIPTS, kDiskFull, "", 100, true},
        {"decompile stopped after its clean-up", zJOB_DECOMPILE_DAT, kStopped, "Decompiling...", 0, true},
        {"decompile meeting a full disk", zJOB_DECOMPILE_DAT, kDiskFull, "", 1000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileSandbox folder;
        UseProject(folder);
        zTBuildSettings& settings = host.GetSettings();
        settings.BuildMode = zJOB_COMPILE_SCRIPTS;
        settings.InsertInGame = 1;
        host.inserted.clear();
        if (c.mode == zJOB_COMPILE_SCRIPTS) {
            CopyLinkerFixture(folder);
            ASSERT_EQ(RunJobHere(), 0);
            // The next build has a new function and a new, long dialogue line.
            folder.Write("Extra.d", "FUNC VOID Extra ()\r\n{\r\n\tAI_Output (self, other, \"Extra_15_00\"); //" +
                                        std::string(3000, 'x') + "\r\n};\r\n");
            folder.Write("Varnok.src", std::string("Classes.d\r\nFunctions.d\r\nInstances.d\r\nExtra.d\r\n") +
                                           (c.end == kInputMissing ? "Missing.d\r\n" : ""));
        } else {
            CopyFixture(folder, "DecompileFixture",
                        {"Constants.d", "Classes.d", "Functions.d", "Statements.d", "Instances.d"});
            ASSERT_EQ(RunJobHere(), 0);
            settings.BuildMode = zJOB_DECOMPILE_DAT;
            ASSERT_EQ(RunJobHere(), 0) << ::testing::PrintToString(Texts());
            folder.Write("Story/Old.d", "// an older script of the mod\r\n");
        }
        const auto before = folder.Tree();
        host.Clear();
        host.inserted.clear();

        if (c.end == kStopped) {
            host.HoldAt(c.holdAt);
            settings.BuildJobThread = 1;
            std::thread worker([] { BuildThread(nullptr); });
            host.WaitUntilHeld();
            settings.BuildJobThread = 0;  // Build/Stop Build
            host.Release();
            worker.join();
            host.HoldAt("");
        } else if (c.end == kDiskFull) {
            DiskRoom room(c.room);
            RunJobHere();
        } else {
            RunJobHere();
        }
        EXPECT_TRUE(folder.Tree() == before)
            << FileSandbox::Differences(before, folder.Tree()) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(host.inserted.empty());
        EXPECT_EQ(HasLine("none of its files took their places"), c.pending) << ::testing::PrintToString(Texts());
        // The note closes the job's lines, after its summary, however the job ended.
        if (c.pending)
            EXPECT_NE(Texts().back().find("none of its files took their places"), std::string::npos)
                << ::testing::PrintToString(Texts());
    }
}
#endif

} // namespace
