// The host registry and the headless host.
#include "IdeServices.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "ResourceIds.h"
#include "ResString.h"
#include "zCJobChange.h"

namespace {
std::atomic<zCIdeServices*> g_ideServices{nullptr};
}

zCIdeServices* zGetIdeServices()
{
    return g_ideServices.load();
}

void zSetIdeServices(zCIdeServices* services)
{
    g_ideServices = services;
}

namespace {
thread_local zCBuildMessageHold* t_hold = nullptr;
}

void zAddBuildMessage(int kind, const char* file, const zSTRING& text, int line, bool fatal)
{
    // A fatal line passes every hold and goes to the host at once. Any other line goes only into
    // the innermost hold on this thread, never into an outer one.
    if (t_hold && !fatal) {
        zCBuildMessageHold::Line held;
        held.kind = kind;
        // Keeps a null file apart from an empty name, so PassOn can hand null back and the host
        // still sees a line with no file.
        held.hasFile = file != nullptr;
        held.file = file ? file : "";
        held.text = text;
        held.line = line;
        t_hold->lines.push_back(std::move(held));
        return;
    }
    // With no host set, the line is dropped.
    if (zCIdeServices* host = zGetIdeServices())
        host->AddBuildMessage(kind, file, text, line, fatal);
}

// Holds nest as a stack on each thread: the new hold remembers the one it lives in and becomes the
// innermost.
zCBuildMessageHold::zCBuildMessageHold() : outer(t_hold)
{
    t_hold = this;
}

zCBuildMessageHold::~zCBuildMessageHold()
{
    // The outer hold is restored before the held lines go on. PassOn calls zAddBuildMessage, so
    // while t_hold still pointed here each line would be pushed into the vector being walked.
    t_hold = outer;
    for (const Line& line : lines)
        PassOn(line);
}

// Swapping leaves lines empty, so the destructor passes on only what arrives after the Take.
std::vector<zCBuildMessageHold::Line> zCBuildMessageHold::Take()
{
    std::vector<Line> taken;
    taken.swap(lines);
    return taken;
}

void zCBuildMessageHold::PassOn(const Line& line)
{
    // A held line was never fatal, so it goes on as non-fatal.
    zAddBuildMessage(line.kind, line.hasFile ? line.file.c_str() : nullptr, line.text, line.line, false);
}

namespace {
// The files a job handed to the game, by kind in the order first handed.
struct zTWaitingInsert {
    zCIdeServices* host = nullptr;
    zTGameFiles kinds;
};

// Lives as long as the job's change keeps the action that would insert it.
thread_local std::weak_ptr<zTWaitingInsert> t_waiting;

// The kinds are moved out first, so a second call for the same record (InsertWaitingFilesInGame,
// then the commit action) finds nothing and does nothing.
void InsertNow(zTWaitingInsert& waiting)
{
    zTGameFiles kinds;
    kinds.swap(waiting.kinds);
    // Every question before the first copy: a cancel there leaves nothing of the job half in.
    if (kinds.empty() || !waiting.host->ChooseFilesForGame(kinds))
        return;
    // A kind refused leaves the others out too: a ".dat" without its "ou.bin" is no pair.
    for (auto& kind : kinds) {
        // The host takes its files through its own list, and InsertFilesInGame empties that list
        // again.
        waiting.host->GetInsertFileList() = std::move(kind.second);
        if (!waiting.host->InsertFilesInGame(kind.first))
            break;
    }
}
} // namespace

void InsertFilesInGameAtCommit(zCIdeServices& host, int kind)
{
    std::vector<zSTRING> files;
    // The host's list is emptied now, whichever way the files go later.
    files.swap(host.GetInsertFileList());
    std::shared_ptr<zTWaitingInsert> waiting = t_waiting.lock();
    // Outside a job, or when this thread's waiting files belong to another host, these files are
    // not merged: they get a commit action of their own.
    if (!zCJobChange::Active() || (waiting && waiting->host != &host)) {
        zTWaitingInsert now;
        now.host = &host;
        now.kinds.push_back({kind, std::move(files)});
        // The record is captured by copy, and mutable lets InsertNow swap the kinds out of that
        // copy.
        zCJobChange::AtCommit([now]() mutable { InsertNow(now); });
        return;
    }
    // On the first call in a job, the commit action holds the only strong reference. t_waiting
    // stays alive only as long as that action does.
    if (!waiting) {
        waiting = std::make_shared<zTWaitingInsert>();
        waiting->host = &host;
        t_waiting = waiting;
        zCJobChange::AtCommit([waiting] { InsertNow(*waiting); });
    }
    // Files of a kind already waiting join that entry, so the first-handed order of kinds stays.
    // Example: kind 0 {a}, kind 1 {b}, then kind 0 {c} gives [(0,{a,c}), (1,{b})].
    for (auto& waitingKind : waiting->kinds) {
        if (waitingKind.first == kind) {
            waitingKind.second.insert(waitingKind.second.end(), files.begin(), files.end());
            return;
        }
    }
    waiting->kinds.push_back({kind, std::move(files)});
}

void InsertWaitingFilesInGame()
{
    if (const std::shared_ptr<zTWaitingInsert> waiting = t_waiting.lock())
        InsertNow(*waiting);
}

zTInsertSnapshot TakeInsertSnapshot()
{
    zTInsertSnapshot snapshot;
    if (zCIdeServices* host = zGetIdeServices())
        snapshot.list = host->GetInsertFileList();
    if (const std::shared_ptr<zTWaitingInsert> waiting = t_waiting.lock()) {
        // Held weakly, so a snapshot never keeps the action's record alive.
        snapshot.waiting = waiting;
        snapshot.kinds = waiting->kinds;
    }
    return snapshot;
}

void RestoreInsertSnapshot(const zTInsertSnapshot& snapshot)
{
    if (zCIdeServices* host = zGetIdeServices())
        host->GetInsertFileList() = snapshot.list;
    // Made since, the waiting files go with the action that would have inserted them.
    const std::shared_ptr<zTWaitingInsert> waiting = t_waiting.lock();
    // A snapshot taken with no record waiting holds an empty pointer, which never equals a live
    // one.
    if (waiting && waiting == snapshot.waiting.lock())
        waiting->kinds = snapshot.kinds;
}

zSTRING zCHeadlessIde::GetProjectFolder()
{
    return zSTRING(projectFolder.c_str());
}

void zCHeadlessIde::Add(int kind, const std::string& file, const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    AddLocked(kind, file, text);
}

void zCHeadlessIde::AddLocked(int kind, const std::string& file, const std::string& text)
{
    // The file is kept beside the line, so ReplaceFileInLastMessages can match lines by file.
    records.push_back({file, {kind, text}});
    if (kind == zMSG_WARNING)
        ++warnings;
    else if (kind == zMSG_ERROR)
        ++errors;
}

void zCHeadlessIde::AddBuildMessage(int kind, const char* file, const zSTRING& text, int line, bool fatal)
{
    const std::string name = file ? file : "";
    // Only warnings and errors carry a position; a plain message is its text alone.
    if ((kind == zMSG_WARNING || kind == zMSG_ERROR) && line != -1)
        Add(kind, name, name + "(" + std::to_string(line) + "):   " + static_cast<const std::string&>(text));
    else
        Add(kind, name, text);
    // The summary follows the line. Add has already let go of the mutex, which ReportBuildSummary
    // locks again.
    if (fatal)
        ReportBuildSummary(0);
}

void zCHeadlessIde::ReportBuildSummary(int broken)
{
    std::lock_guard<std::mutex> lock(mutex);
    const int summary = broken ? IDS_BUILD_SUMMARY_BROKEN : IDS_BUILD_SUMMARY;
    // The mutex is already held here, and Add would lock it a second time.
    AddLocked(zMSG_PLAIN, "", FormatResString(summary, errors, warnings));
}

void zCHeadlessIde::ReplaceFileInLastMessages(const zSTRING& oldName, const zSTRING& newName)
{
    // Plain lines have an empty file, and an empty prefix matches any text: without this check,
    // every trailing plain line would be renamed.
    if (oldName.empty())
        return;
    std::lock_guard<std::mutex> lock(mutex);
    // Walks back from the newest line and stops at the first line of another file, so only the
    // last run is renamed. Example: with files [B, A, B] and old name B, only the last line
    // changes.
    for (auto it = records.rbegin(); it != records.rend() && it->file == oldName; ++it) {
        it->file = newName;
        // A positioned line starts with its file name.
        if (it->line.text.compare(0, oldName.size(), oldName) == 0)
            it->line.text.replace(0, oldName.size(), newName);
    }
}

bool zCHeadlessIde::InsertFilesInGame(int)
{
    // No game folders without the application: the list is only emptied.
    insertFiles.clear();
    // True, so a job goes on to its next kind.
    return true;
}

void zCHeadlessIde::SetProgressStep(int step)
{
    std::lock_guard<std::mutex> lock(mutex);
    progressStep = step;
    progress = 0;
}

void zCHeadlessIde::StepProgress()
{
    std::lock_guard<std::mutex> lock(mutex);
    // The bar is capped at full. Example: at 99000 with a step of 5000, it stops at 100000.
    progress = std::min(progress + progressStep, 100000);
}

void zCHeadlessIde::SetProgressPos(int pos)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Unlike StepProgress, this sets the position without a cap.
    progress = pos;
}

void zCHeadlessIde::UpdateAfterDecompile()
{
}

std::vector<zCHeadlessIde::Line> zCHeadlessIde::GetLines() const
{
    // Copies are made under the lock, so the caller gets a stable list while a worker keeps adding
    // lines.
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Line> lines;
    lines.reserve(records.size());
    for (const Record& r : records)
        lines.push_back(r.line);
    return lines;
}

int zCHeadlessIde::GetWarningCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return warnings;
}

int zCHeadlessIde::GetErrorCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return errors;
}

int zCHeadlessIde::GetProgress() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return progress;
}

void zCHeadlessIde::Clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    records.clear();
    // Only the output and progress are reset; settings, projectFolder and the insert list stay as
    // they are.
    warnings = errors = progress = progressStep = 0;
}
