// The file watcher: a low-priority thread that notices when watched files are written from
// outside. It only tells the main window which watch changed; the question and the reload run
// on the user-interface thread.
#pragma once

#include <windows.h>

class CTavrelinDoc;

// Watches a file (a path ending in "\" watches its folder: every change in it asks) for the
// document or, without one, for the window. 0 when the file's time cannot be read: nothing is watched then.
unsigned AddFileWatch(const char* path, HWND window, CTavrelinDoc* document);
// Ends a watch; the last one stops the thread. An unknown id does nothing.
void RemoveFileWatch(unsigned id);
// Around the program's own save of a watched file: the change it makes is not asked about,
// and, when the file was written, the watch goes on with the time the save left.
void PauseFileWatch(unsigned id);
void ResumeFileWatch(unsigned id, BOOL written = TRUE);
// The document has just read its file: a change from outside counts from the file as it is now.
void FileWatchRead(unsigned id);

void StartFileWatchThread();
// Stops the thread and forgets every watch; the main frame calls it when it closes.
void StopFileWatchThread();

// The main window's handler of a changed watch (the message below, wParam the watch id): asks
// about the change (AskAboutFileChange). A watch ended or answered in the meantime, or whose
// question is open already, is passed over.
void OnFileWatchChanged(unsigned id);
// Asks whether to reload the watch's file and, on Yes, sends "FileWatchNotify" to the document's
// first view or to the watch's window; the change then counts as answered, whatever the answer.
// A write made after the question came up is not: after No it is reported anew.
// The answer; 0 when nothing was asked (no such watch, or its question is open already).
int AskAboutFileChange(unsigned id);
// The watched file was changed outside and the user has not answered yet: the change is reported
// or being asked about, or the file's time or size now differs from what the document last read
// or wrote (or the user last answered about). Such a file is never saved over without the user's word.
BOOL IsFileChangedOutside(unsigned id);
// The message the thread posts to the main window.
extern const UINT g_fileWatchChangedMessage;

// For the tests: the thread runs; the folders watched at once.
BOOL IsFileWatchThreadRunning();
int GetFileWatchFolderCount();
