// CTavrelinDoc: the script document, marking its title while modified and watching its file.
#pragma once

#include "CScintillaDoc.h"

class CTavrelinDoc : public CScintillaDoc {
    DECLARE_DYNCREATE(CTavrelinDoc)

public:
    ~CTavrelinDoc() override;
    // Watches the new path for changes from outside (the old one no longer).
    void SetPathName(const char* lpszPathName, BOOL bAddToMRU = TRUE) override;
    // Registers the document's path with the file watcher.
    void WatchFile();
    unsigned GetWatchId() const { return m_nWatchId; }

    // Keeps " *" at the end of the title while the document is modified.
    void SetModifiedFlag(BOOL bModified = TRUE) override;
    // Saves, then lets the view take the lexer of the saved name's extension (an unchanged
    // lexer is kept with its folding). The watcher does not count the save as a change. Over a
    // change made outside and not yet answered, the reload question comes first: Yes reloads
    // instead (TRUE when that worked), No saves; FALSE while that question is open elsewhere.
    BOOL OnSaveDocument(const char* lpszPathName) override;
    // The file was changed outside and the user has not answered yet (FileWatcher.h).
    BOOL IsChangedOutside() const;
    // Reads the file again from its path and updates the views; FALSE without a path or when
    // it cannot be read: the text then stays, unsaved until it is saved (the file does not hold it).
    BOOL ReloadFromDisk();
    // The text came back to where it was last read or saved (an undo): no longer modified, unless
    // the file does not hold that text (gone, or not read back after a change): it stays unsaved.
    void SavePointReached();
    // A read replaces the text: what the file holds is the text again.
    void DeleteContents() override;
    // The close's question: also for an unchanged text whose file is gone (removed outside).
    BOOL SaveModified() override;

private:
    // The document has a path and no file is there any more.
    bool IsFileGone() const;
    // Appends " *" to the title when modified and it has none; takes it out when not.
    void MarkTitle(BOOL bModified);

    unsigned m_nWatchId = 0;  // 0: not watched
    bool m_bNotReadBack = false;  // a read-back of the file failed: the text has no copy on the disk
};
