// What the engine and the toolchains need of the application that hosts them:
// its build settings, its output pane, its main frame and its managers. The IDE
// implements the interface; without a window a headless host keeps the output.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "JobGlobals.h"
#include "zSTRING.h"

// The part of the application's settings record that the engine side reads and
// writes. Field names follow the application's record; the build worker copies
// most of them into the job globals when a job starts.
struct zTBuildSettings {
    int LevelMessage = 8;  // 0..10, the reporter's filter level
    int BuildMode = zJOB_DECOMPILE_DAT;  // a zTJobMode
    int DumpOnBuild = 0;
    int InsertSpace = 0;
    int ModelKind = zMODEL_STATIC;  // a zTModelKind
    std::string Destination;
    std::string Source;
    int PartialCompile = 0;
    int Language = 1033;  // interface language id
    std::string ProjectName;
    int Platform = zPLATFORM_FIRST_GAME;  // a zTPlatform
    int TestScript = 0;
    std::string TestFile;
    int InsertInGame = 0;
    int WarningReturnValue = 0;
    int WarningUpperCase = 0;
    int CorrectUpperCase = 0;
    int Decompilate = 0;
    std::atomic<int> Ready{0};
    // The run marker: non-zero while a build job runs; Build/Stop Build clears it.
    std::atomic<std::uintptr_t> BuildJobThread{0};
    // Non-zero from the start of a job's thread to its last step, also once a stop has
    // cleared the marker: the thread may still be dropping the job's files.
    std::atomic<int> BuildThreadLive{0};

    // Whether a job holds the build: the next one starts only when none does.
    bool IsBuildBusy() const { return BuildJobThread != 0 || BuildThreadLive != 0; }
};

// The names of a job's files for the game, by kind (as InsertFilesInGame takes them), in the
// order handed.
using zTGameFiles = std::vector<std::pair<int, std::vector<zSTRING>>>;

// Kinds of output lines, as the output pane counts and colours them.
enum zTBuildMessageKind { zMSG_PLAIN = 0, zMSG_WARNING = 1, zMSG_ERROR = 2 };

class zCIdeServices {
public:
    virtual ~zCIdeServices() = default;

    virtual zTBuildSettings& GetSettings() = 0;
    // The active project's folder, ending in "\"; empty while no project is active.
    virtual zSTRING GetProjectFolder() = 0;

    // Output pane. file may be null; line -1 means no source position.
    virtual void AddBuildMessage(int kind, const char* file, const zSTRING& text, int line, bool fatal) = 0;
    // broken 0: "%d error(s), %d warning(s)"; otherwise the "Break building" form.
    virtual void ReportBuildSummary(int broken) = 0;
    virtual void ReplaceFileInLastMessages(const zSTRING& oldName, const zSTRING& newName) = 0;

    // Insert-in-game manager: built files waiting to be copied into the game.
    virtual std::vector<zSTRING>& GetInsertFileList() = 0;
    // kind 0 compiled scripts, 1 output-unit library, 2 models; empties the list. False when
    // nothing more of the job is to go to the game: the question for its folder was cancelled,
    // or a file could not go in (said in the output).
    virtual bool InsertFilesInGame(int kind) = 0;
    // Before the first of them is copied, what the user decides of a job's files for the game:
    // the names kept out are dropped. False when none is to go (said in the output). A host that
    // asks nothing keeps them all.
    virtual bool ChooseFilesForGame(zTGameFiles&) { return true; }

    // Source-list manager: the number of entries of the active project's list.
    virtual int GetSourceListEntryCount() = 0;
    // Main frame: the build-progress bar (range 0..100000) and the refresh after a decompile.
    virtual void SetProgressStep(int step) = 0;
    virtual void StepProgress() = 0;
    // Sets the bar's position (100000 is the full bar). A host without a bar ignores it.
    virtual void SetProgressPos(int) {}
    virtual void UpdateAfterDecompile() = 0;
    // The job's files are in their places or dropped, and its summary said: what is left of
    // it (the older files' removal) is not waited for. A host without a bar ignores it.
    virtual void ReportJobDone() {}
};

// Hands the listed files to the game, as InsertFilesInGame does; the list is emptied now. In a
// job they wait for InsertWaitingFilesInGame, so that their copies join the job's change and take
// their places with its files or not at all; never when the job is dropped. Those it did not
// take go in once the job's files are in place. Outside a job at once.
void InsertFilesInGameAtCommit(zCIdeServices& host, int kind);
// Called in a job that ends well, just before its change is finished: the waiting files are
// copied into the game inside that change, each kind once.
void InsertWaitingFilesInGame();

// What the thread's job has handed to the game so far: the host's list and the files waiting for
// the job's end. A batch's file that fails takes back what it added.
struct zTInsertSnapshot {
    std::vector<zSTRING> list;
    std::weak_ptr<void> waiting;
    std::vector<std::pair<int, std::vector<zSTRING>>> kinds;
};
zTInsertSnapshot TakeInsertSnapshot();
void RestoreInsertSnapshot(const zTInsertSnapshot& snapshot);

// The host, or null while there is none (messages are then dropped).
zCIdeServices* zGetIdeServices();
void zSetIdeServices(zCIdeServices* services);

// A line for the host's output pane, or for the thread's hold while one lives.
void zAddBuildMessage(int kind, const char* file, const zSTRING& text, int line, bool fatal);

// Holds back this thread's output lines while it lives (a fatal one goes on at once), so that its
// owner says only those worth saying. Lines not taken go on when it ends.
class zCBuildMessageHold {
public:
    struct Line {
        int kind = 0;
        bool hasFile = false;
        std::string file;
        zSTRING text;
        int line = -1;
    };

    zCBuildMessageHold();
    ~zCBuildMessageHold();
    zCBuildMessageHold(const zCBuildMessageHold&) = delete;
    zCBuildMessageHold& operator=(const zCBuildMessageHold&) = delete;

    // The lines held so far, now the owner's.
    std::vector<Line> Take();
    // To the host, or to the hold this one lives in.
    static void PassOn(const Line& line);

private:
    friend void zAddBuildMessage(int, const char*, const zSTRING&, int, bool);
    std::vector<Line> lines;
    zCBuildMessageHold* outer = nullptr;
};

// A host without windows: keeps the output lines in the pane's forms and counts
// warnings and errors, for tests and runs without the application.
class zCHeadlessIde : public zCIdeServices {
public:
    struct Line {
        int kind;
        std::string text;
    };

    zTBuildSettings& GetSettings() override { return settings; }
    zSTRING GetProjectFolder() override;
    void AddBuildMessage(int kind, const char* file, const zSTRING& text, int line, bool fatal) override;
    void ReportBuildSummary(int broken) override;
    void ReplaceFileInLastMessages(const zSTRING& oldName, const zSTRING& newName) override;
    std::vector<zSTRING>& GetInsertFileList() override { return insertFiles; }
    bool InsertFilesInGame(int kind) override;
    int GetSourceListEntryCount() override { return sourceListEntries; }
    void SetProgressStep(int step) override;
    void StepProgress() override;
    void SetProgressPos(int pos) override;
    void UpdateAfterDecompile() override;

    std::vector<Line> GetLines() const;
    int GetWarningCount() const;
    int GetErrorCount() const;
    int GetProgress() const;
    void Clear();

    std::string projectFolder;  // returned by GetProjectFolder
    int sourceListEntries = 0;  // returned by GetSourceListEntryCount

private:
    struct Record {
        std::string file;
        Line line;
    };
    void Add(int kind, const std::string& file, const std::string& text);
    void AddLocked(int kind, const std::string& file, const std::string& text);

    zTBuildSettings settings;
    std::vector<zSTRING> insertFiles;
    mutable std::mutex mutex;  // the worker writes while the caller may read
    std::vector<Record> records;
    int warnings = 0;
    int errors = 0;
    int progressStep = 0;
    int progress = 0;
};
