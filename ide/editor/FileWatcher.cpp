// The file watcher's thread, its watches and the question on the user-interface thread.
#include "FileWatcher.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "CString.h"
#include "CTavrelinDoc.h"
#include "CView.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "ResourceIds.h"

namespace {

// The wait takes the wake event and at most 63 folders; other folders, and those whose
// notification could not be made, are looked at once a second instead.
constexpr int kMaxWaitedFolders = MAXIMUM_WAIT_OBJECTS - 1;
constexpr DWORD kPollMilliseconds = 1000;
// A write from outside often reaches the folder as several changes (truncate, write, close):
// they settle before the times are compared, so that one write asks once.
constexpr DWORD kSettleMilliseconds = 100;

// A file as the watch knows it: its last-write time and its size. A copy that keeps the time of
// the file it replaces still differs in size. Of a folder, its listing (FolderListing) and 0.
struct FileStamp {
    unsigned long long time = 0;
    unsigned long long size = 0;
    bool operator==(const FileStamp& other) const { return time == other.time && size == other.size; }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

struct FileWatchRecord {
    CString path;
    CString folder;
    FileStamp time;  // as the watch last saw it
    // The file as the document last read or wrote it, or as the user last answered about it: a
    // save over any other asks first.
    FileStamp known;
    HWND window = nullptr;
    CTavrelinDoc* document = nullptr;
    bool paused = false;  // the program itself is writing the file
    bool asking = false;  // reported and not yet answered: further writes join that question
    bool questionOpen = false;  // its question is on screen now
};

struct WatchedFolder {
    CString folder;
    HANDLE change = INVALID_HANDLE_VALUE;  // invalid: polled
    unsigned long long polledTick = 0;
};

struct Watcher {
    std::mutex lock;
    HANDLE wake = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    bool stop = false;
    HANDLE thread = nullptr;
    unsigned nextId = 1;
    HWND mainWindow = nullptr;
    std::map<unsigned, FileWatchRecord> watches;
    std::vector<WatchedFolder> folders;
    // Notifications of folders no longer watched, closed by the thread once they are out of its wait.
    std::vector<HANDLE> retired;
};

Watcher& State()
{
    static Watcher* watcher = new Watcher;  // lives to the end: the thread may outlast statics
    return *watcher;
}

const UINT g_fileWatchNotify = ::RegisterWindowMessageA("FileWatchNotify");

CString FolderOf(const char* path)
{
    const CString full(path);
    return full.Left(full.ReverseFind('\\') + 1);
}

// The file's last-write time (high part shifted by 32 plus the low part) and size; false when it
// cannot be read.
bool GetFileStamp(const char* path, FileStamp& stamp)
{
    const HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL ok = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    if (!ok)
        return false;
    stamp.time = (static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                 info.ftLastWriteTime.dwLowDateTime;
    stamp.size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return true;
}

bool EndsWithBackslash(const CString& path) { return !path.IsEmpty() && path[path.GetLength() - 1] == '\\'; }

// What a folder holds in one number: the names, sizes and last-write times of its entries, in
// whatever order the folder lists them.
unsigned long long FolderListing(const CString& folder)
{
    unsigned long long listing = 0;
    WIN32_FIND_DATAA entry{};
    const HANDLE find = ::FindFirstFileA(folder + "*", &entry);
    if (find == INVALID_HANDLE_VALUE)
        return listing;
    do {
        unsigned long long hash = 14695981039346656037ull;
        auto mix = [&hash](const void* bytes, size_t size) {
            for (size_t i = 0; i < size; ++i)
                hash = (hash ^ static_cast<const unsigned char*>(bytes)[i]) * 1099511628211ull;
        };
        mix(entry.cFileName, std::strlen(entry.cFileName));
        mix(&entry.nFileSizeHigh, sizeof entry.nFileSizeHigh);
        mix(&entry.nFileSizeLow, sizeof entry.nFileSizeLow);
        mix(&entry.ftLastWriteTime, sizeof entry.ftLastWriteTime);
        listing += hash;
    } while (::FindNextFileA(find, &entry));
    ::FindClose(find);
    return listing;
}

// Under the lock: every file of the folder whose time or size moved is reported to the main
// window by its id; a watch of the folder itself is reported at every change the folder reports. A poll is no change of its own: there only what the folder lists now counts.
void CheckFolder(Watcher& w, const CString& folder, bool polled)
{
    for (auto& [id, record] : w.watches) {
        if (record.folder != folder || record.paused)
            continue;
        if (!EndsWithBackslash(record.path)) {
            FileStamp stamp;
            if (!GetFileStamp(record.path, stamp) || stamp == record.time)
                continue;
            record.time = stamp;
        } else {
            const FileStamp listing{FolderListing(record.path), 0};
            const bool same = listing == record.time;
            record.time = listing;
            if (polled && same)
                continue;
        }
        if (w.mainWindow && !record.asking) {
            record.asking = true;
            ::PostMessageA(w.mainWindow, g_fileWatchChangedMessage, id, 0);
        }
    }
}

DWORD WINAPI FileWatchThread(void*)
{
    Watcher& w = State();
    std::vector<HANDLE> waits{w.wake};
    std::vector<int> waitedFolder;  // the folder index of each wait entry after the wake event
    bool polling = false;
    for (;;) {
        DWORD result = ::WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE,
                                                polling ? kPollMilliseconds : INFINITE);
        if (result == WAIT_FAILED)
            ::Sleep(100);  // never a loop without a wait
        std::unique_lock<std::mutex> hold(w.lock);
        // Lists changed while this thread waited for the lock: the indices of this wait are old.
        if (::WaitForSingleObject(w.wake, 0) == WAIT_OBJECT_0)
            result = WAIT_OBJECT_0;
        if (w.stop) {
            for (const WatchedFolder& folder : w.folders)
                if (folder.change != INVALID_HANDLE_VALUE)
                    ::FindCloseChangeNotification(folder.change);
            for (HANDLE change : w.retired)
                ::FindCloseChangeNotification(change);
            w.retired.clear();
            w.folders.clear();
            w.watches.clear();
            return 0;
        }
        if (result == WAIT_OBJECT_0 || result == WAIT_FAILED) {
            // The lists changed (or a wait failed): the wait is made again from valid handles only.
            ::ResetEvent(w.wake);
            for (HANDLE change : w.retired)
                ::FindCloseChangeNotification(change);
            w.retired.clear();
            waits.assign(1, w.wake);
            waitedFolder.clear();
            polling = false;
            for (int i = 0; i < static_cast<int>(w.folders.size()); ++i) {
                if (w.folders[i].change != INVALID_HANDLE_VALUE && static_cast<int>(waitedFolder.size()) < kMaxWaitedFolders) {
                    waits.push_back(w.folders[i].change);
                    waitedFolder.push_back(i);
                } else {
                    polling = true;
                }
            }
            continue;
        }
        if (result > WAIT_OBJECT_0 && result < WAIT_OBJECT_0 + waits.size()) {
            WatchedFolder& folder = w.folders[waitedFolder[result - WAIT_OBJECT_0 - 1]];
            if (!::FindNextChangeNotification(folder.change)) {
                // It cannot be armed again: the folder is polled from now on.
                w.retired.push_back(folder.change);
                folder.change = INVALID_HANDLE_VALUE;
                ::SetEvent(w.wake);
            }
            const CString changed = folder.folder;
            hold.unlock();
            ::WaitForSingleObject(w.wake, kSettleMilliseconds);  // a stop or new lists end the pause
            hold.lock();
            if (!w.stop)
                CheckFolder(w, changed, false);
        }
        if (polling) {
            const unsigned long long now = ::GetTickCount64();
            for (int i = 0; i < static_cast<int>(w.folders.size()); ++i) {
                WatchedFolder& folder = w.folders[i];
                bool waited = false;
                for (int index : waitedFolder)
                    waited = waited || index == i;
                if (waited || now - folder.polledTick < kPollMilliseconds)
                    continue;
                folder.polledTick = now;
                CheckFolder(w, folder.folder, true);
            }
        }
    }
}

}  // namespace

const UINT g_fileWatchChangedMessage = ::RegisterWindowMessageA("TavrelinFileWatchChanged");

unsigned AddFileWatch(const char* path, HWND window, CTavrelinDoc* document)
{
    if (!path || !*path)
        return 0;
    Watcher& w = State();
    {
        std::lock_guard<std::mutex> hold(w.lock);
        FileWatchRecord record;
        record.path = path;
        record.folder = FolderOf(path);
        if (EndsWithBackslash(record.path))
            record.time = FileStamp{FolderListing(record.path), 0};
        else if (!GetFileStamp(path, record.time))
            return 0;
        record.known = record.time;
        record.window = window;
        record.document = document;
        if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd)
            w.mainWindow = app->m_pMainWnd->GetSafeHwnd();
        const unsigned id = w.nextId++;
        bool known = false;
        for (const WatchedFolder& folder : w.folders)
            known = known || folder.folder == record.folder;
        if (!known) {
            WatchedFolder folder;
            folder.folder = record.folder;
            folder.change = ::FindFirstChangeNotificationA(
                record.folder.IsEmpty() ? "." : static_cast<const char*>(record.folder), FALSE,
                FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
            w.folders.push_back(folder);
            ::SetEvent(w.wake);
        }
        w.watches.emplace(id, std::move(record));
        StartFileWatchThread();
        return id;
    }
}

void RemoveFileWatch(unsigned id)
{
    Watcher& w = State();
    bool none;
    {
        std::lock_guard<std::mutex> hold(w.lock);
        const auto found = w.watches.find(id);
        if (found != w.watches.end()) {
            const CString folder = found->second.folder;
            w.watches.erase(found);
            bool shared = false;
            for (const auto& [other, record] : w.watches)
                shared = shared || record.folder == folder;
            for (auto at = w.folders.begin(); !shared && at != w.folders.end(); ++at) {
                if (at->folder != folder)
                    continue;
                if (at->change != INVALID_HANDLE_VALUE)
                    (w.thread ? w.retired.push_back(at->change) : (void)::FindCloseChangeNotification(at->change));
                w.folders.erase(at);
                ::SetEvent(w.wake);
                break;
            }
        }
        none = w.watches.empty();
    }
    if (none)
        StopFileWatchThread();
}

void PauseFileWatch(unsigned id)
{
    Watcher& w = State();
    std::lock_guard<std::mutex> hold(w.lock);
    const auto found = w.watches.find(id);
    if (found != w.watches.end())
        found->second.paused = true;
}

void ResumeFileWatch(unsigned id, BOOL written)
{
    Watcher& w = State();
    std::lock_guard<std::mutex> hold(w.lock);
    const auto found = w.watches.find(id);
    if (found == w.watches.end())
        return;
    FileWatchRecord& record = found->second;
    record.paused = false;
    // Nothing written, the stamps stay: a write from outside meanwhile is still a change.
    FileStamp stamp;
    if (written && !EndsWithBackslash(record.path) && GetFileStamp(record.path, stamp))
        record.time = record.known = stamp;
}

void FileWatchRead(unsigned id)
{
    Watcher& w = State();
    std::lock_guard<std::mutex> hold(w.lock);
    const auto found = w.watches.find(id);
    if (found == w.watches.end() || EndsWithBackslash(found->second.path))
        return;
    FileWatchRecord& record = found->second;
    FileStamp stamp;
    if (GetFileStamp(record.path, stamp))
        record.time = record.known = stamp;
}

// Called with the lock held or from the user-interface thread alone.
void StartFileWatchThread()
{
    Watcher& w = State();
    if (w.thread)
        return;
    w.stop = false;
    ::SetEvent(w.wake);
    w.thread = ::CreateThread(nullptr, 0, FileWatchThread, nullptr, 0, nullptr);
    if (w.thread)
        ::SetThreadPriority(w.thread, THREAD_PRIORITY_LOWEST);
}

void StopFileWatchThread()
{
    Watcher& w = State();
    HANDLE thread;
    {
        std::lock_guard<std::mutex> hold(w.lock);
        thread = w.thread;
        if (!thread)
            return;
        w.stop = true;
        ::SetEvent(w.wake);
    }
    // The thread never waits for this one, so waiting for its end cannot hang.
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
    std::lock_guard<std::mutex> hold(w.lock);
    if (w.thread == thread)
        w.thread = nullptr;
}

int AskAboutFileChange(unsigned id)
{
    Watcher& w = State();
    CString path;
    HWND window = nullptr;
    CTavrelinDoc* document = nullptr;
    FileStamp asked;  // the file as the question is about it
    {
        std::lock_guard<std::mutex> hold(w.lock);
        const auto found = w.watches.find(id);
        if (found == w.watches.end() || found->second.questionOpen)
            return 0;
        FileWatchRecord& record = found->second;
        record.questionOpen = true;
        path = record.path;
        window = record.window;
        document = record.document;
        asked = record.time;
        if (!EndsWithBackslash(path))
            GetFileStamp(path, asked);
    }
    CString question;
    question.LoadString(IDS_EDITOR_RELOAD_CHANGED);
    const int answer = AfxMessageBox(path + "\n\n" + question, MB_YESNO | MB_ICONQUESTION);
    {
        std::lock_guard<std::mutex> hold(w.lock);
        const auto found = w.watches.find(id);
        if (found == w.watches.end())
            return answer;  // closed while the question was open
        FileWatchRecord& record = found->second;
        record.questionOpen = false;
        record.asking = false;  // the next write asks again
        if (!EndsWithBackslash(record.path)) {
            FileStamp now = asked;
            const bool readable = GetFileStamp(record.path, now);
            record.time = now;
            // No covers the file the user was asked about, not a write made after the question
            // came up: that one is asked about anew (Yes reads the file as it is by then).
            if (answer != IDYES) {
                record.known = asked;
                if (readable && now != asked && w.mainWindow) {
                    record.asking = true;
                    ::PostMessageA(w.mainWindow, g_fileWatchChangedMessage, id, 0);
                }
            }
        }
    }
    if (answer != IDYES)
        return answer;
    HWND target = window;
    if (document) {
        POSITION at = document->GetFirstViewPosition();
        CView* view = at ? document->GetNextView(at) : nullptr;
        target = view ? view->GetSafeHwnd() : nullptr;
    }
    if (target)
        ::SendMessageA(target, g_fileWatchNotify, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(path)));
    return answer;
}

void OnFileWatchChanged(unsigned id)
{
    Watcher& w = State();
    {
        std::lock_guard<std::mutex> hold(w.lock);
        const auto found = w.watches.find(id);
        // Gone (the document closed), answered meanwhile (a save asked), or on screen already.
        if (found == w.watches.end() || !found->second.asking || found->second.questionOpen)
            return;
    }
    AskAboutFileChange(id);
}

BOOL IsFileChangedOutside(unsigned id)
{
    Watcher& w = State();
    std::lock_guard<std::mutex> hold(w.lock);
    const auto found = w.watches.find(id);
    if (found == w.watches.end() || found->second.paused || EndsWithBackslash(found->second.path))
        return FALSE;
    const FileWatchRecord& record = found->second;
    if (record.asking || record.questionOpen)
        return TRUE;
    // Against what the document last read or wrote, not what the thread has seen so far: a write
    // it has not looked at yet counts. A file that is gone holds nothing to lose.
    FileStamp stamp;
    return GetFileStamp(record.path, stamp) && stamp != record.known;
}

BOOL IsFileWatchThreadRunning()
{
    Watcher& w = State();
    std::lock_guard<std::mutex> hold(w.lock);
    return w.thread != nullptr;
}

int GetFileWatchFolderCount()
{
    Watcher& w = State();
    std::lock_guard<std::mutex> hold(w.lock);
    return static_cast<int>(w.folders.size());
}
