// The active project's source list: the ordered script files of "<project>.src", read,
// written and looked up. One process-wide instance, GetSrcManager.
#pragma once

#include <vector>

#include "CArray.h"
#include "CObject.h"
#include "CString.h"

class CFileException;
class CStdioFile;

class CSrcManager : public CObject {
public:
    CSrcManager();
    ~CSrcManager() override;
    CSrcManager(const CSrcManager&) = delete;
    CSrcManager& operator=(const CSrcManager&) = delete;

    // Reads the project folder's "<project>.src": every line but empty ones and those starting
    // with "//", taken as they stand. A missing or unreadable list reads as empty, silently.
    // An unreadable one (not a missing one) is then not written over until it is read again.
    void ReadSrcList();
    // Writes the header and the entries to the list last read. The old list is replaced only
    // once the new one is complete; FALSE (and the old list kept) when it cannot be written, was
    // there but not read, or was changed on the disk since it was last read or written here
    // (changedOnDisk) into other entries than these, error (when given) then telling why.
    BOOL WriteSrcList(CFileException* error = nullptr);

    // The list file is the user's too: an editor or another program may change it while the
    // project holds its own entries. What the file holds now, against what was last read from it
    // or written to it here:
    enum OutsideChange {
        kNoOutsideChange,  // the same entries, the file missing or unreadable: nothing to take
        kTaken,            // changed, and these entries had not: the file has been read again
        kBothChanged       // changed, and these entries too: the caller chooses (TakeDiskList,
                           // KeepOwnList)
    };
    OutsideChange TakeOutsideChange();
    // After kBothChanged: the file's entries replace these; or these are to be written over the
    // file's, WriteSrcList then no longer refusing them.
    void TakeDiskList() { ReadSrcList(); }
    void KeepOwnList();
    // The two header lines and the empty line that open every list.
    static void WriteSrcListHeader(CStdioFile* file);

    // Entries name files by their path relative to the project folder. An entry stands for a
    // path that is the entry itself or ends in "\" + the entry, in any case: "A.d" is not "BA.d".
    int FindFile(const CString& path) const;
    BOOL IsAbsent(const CString& path) const;
    // Remove, or replace in place, the first entry that is the given relative path (any case).
    void RemoveFile(const CString& entry);
    void ReplaceFile(const CString& oldEntry, const CString& newEntry);
    // Asks where the name goes (CSrcDialog) and inserts it there.
    void InsertWithDialog(const CString& name);

    int GetCount() const { return m_arrFiles.GetSize(); }
    const CString& GetAt(int index) const { return m_arrFiles.GetAt(index); }
    void InsertAt(int index, CString entry) { m_arrFiles.InsertAt(index, entry); }
    void RemoveAll() { m_arrFiles.RemoveAll(); }
    // The list file of the last reading; empty before any.
    const CString& GetPath() const { return m_strPath; }

private:
    int IndexOfEntry(const CString& entry) const;
    // The entries the file at m_strPath holds now; FALSE when it is missing or cannot be read.
    bool ReadDiskEntries(std::vector<CString>& entries);
    bool EntriesAre(const std::vector<CString>& entries) const;

    CStdioFile* m_pFile;
    CArray<CString, CString&> m_arrFiles;
    CString m_strPath;
    // Why the list at m_strPath, though there, was not read whole; none when it was or is missing.
    int m_nReadFault = 0;
    // The entries of the file as last read from it or written to it here.
    std::vector<CString> m_onDisk;
};

CSrcManager* GetSrcManager();
