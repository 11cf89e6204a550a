// Binary disk files through the C runtime, with 64-bit positions on every host.
// Faults throw CFileException* carrying the cause, the system error and the path.
#pragma once

#include <cstdio>
#include <functional>

#include "CException.h"
#include "CObject.h"
#include "CString.h"

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)

public:
    // Sharing and inheritance flags are accepted and not enforced: the C runtime has
    // no portable way to ask for them.
    enum OpenFlags {
        modeRead = 0,
        modeWrite = 1,
        modeReadWrite = 2,
        shareCompat = 0,
        shareExclusive = 0x10,
        shareDenyWrite = 0x20,
        shareDenyRead = 0x30,
        shareDenyNone = 0x40,
        modeNoInherit = 0x80,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile();
    // Throws CFileException* when the file cannot be opened.
    CFile(const char* fileName, UINT openFlags);
    // Closes without throwing.
    ~CFile() override;

    // FALSE on failure; error, when given, then receives the cause, the system error
    // and the file name.
    virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);

    // Bytes read; 0 at the end.
    virtual UINT Read(void* buf, UINT count);
    // Writes all or throws (diskFull and the like).
    virtual void Write(const void* buf, UINT count);
    // The new position from the start; a position before the start throws badSeek.
    virtual ULONGLONG Seek(LONGLONG off, UINT from);
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG newLength);
    ULONGLONG SeekToEnd();
    void SeekToBegin();

    // Writes what the runtime holds and has the system put the file's bytes on the disk
    // (FlushFileBuffers, fsync elsewhere), so that a file that is to take another's place is
    // not found empty after a power cut. Slow on a real disk: once a file, not a write.
    virtual void Flush();
    // Throws when buffered data cannot be written; the file is closed either way.
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();

    // The path as opened, and its last component.
    CString GetFilePath() const;
    CString GetFileName() const;
    BOOL IsOpen() const;

#ifdef _WIN32
    // Moves the file written beside path (beside the file it stands for: FinalPathOf) over it, as MoveFileExA with flags (the caller's
    // MOVEFILE_WRITE_THROUGH or MOVEFILE_COPY_ALLOWED; MOVEFILE_REPLACE_EXISTING is implied).
    // A reader that has path open for a moment (the file watcher reading its time, another
    // program, a scanner) makes the rename fail: Wine refuses it over any open handle, whatever
    // that handle shares, and Windows over one that does not share deletion. Such a reader lets
    // go within milliseconds, so the rename is tried again for about a second before it counts
    // as failed: FALSE then, GetLastError() telling why, and written is left for the caller to
    // remove (RemoveScratch, for a file CreateScratchBeside made). A link whose target is missing
    // would be replaced: RefusedTarget tells, before anything is written. A file with other
    // names (hard links) would lose them to the move: written, put on the disk first, is
    // copied into it in place and removed. That copy keeps
    // the file's older bytes until it is whole and puts them back when it fails, so the file is
    // then as it was. Only where even that fails is it left damaged: its older bytes stay beside
    // it as "<path>.old" and the whole new file as "<path>.new" (".<n>.old", ".<n>.new" where
    // those exist), names no clean-up takes; writtenKept is then set, and damage, when given,
    // gets the two names (m_strKeptOlderFileName, m_strKeptFileName).
    static BOOL ReplaceWithWritten(const char* written, const char* path, DWORD flags, BOOL* writtenKept = nullptr,
                                   CFileException* damage = nullptr);
    // Makes a new, empty file beside path (beside the file it stands for) to be written and
    // then put over path, named "<path's name>.~<8 hex digits>.tmp", the name cut where the
    // whole would pass the path limit (alike for every write of that path). It is created
    // exclusively, so nothing that exists is ever written over. The leftovers of writes of the
    // same path killed half way are removed first, but not read-only ones nor those another
    // writer of this process holds. FALSE when none can be made, GetLastError() telling why.
    static BOOL CreateScratchBeside(const char* path, CString& scratch);
    // Removes a scratch file CreateScratchBeside made that is not to take its target's place
    // (a write that failed) and lets it go. FALSE when it is still there.
    static BOOL RemoveScratch(const char* scratch);
    // Told of each scratch file CreateScratchBeside makes, before a byte is written to it, and
    // once it is done with: in its target's place, removed by RemoveScratch, or kept for the
    // user beside a damaged target. A program that keeps a record of them can have its next
    // start remove what a kill left. Called on the writer's thread, with paths as
    // CreateScratchBeside gave them; ScratchDone may also name a file the caller of
    // ReplaceWithWritten made itself, never told as made.
    class ScratchObserver {
    public:
        virtual void ScratchMade(const char* scratch) = 0;
        virtual void ScratchDone(const char* scratch) = 0;

    protected:
        ~ScratchObserver() = default;
    };
    // One observer, installed for the whole process; null for none. The one before.
    static ScratchObserver* SetScratchObserver(ScratchObserver* observer);
    // Removes what writes of path killed half way left beside it, as CreateScratchBeside does
    // before a write: for files written only now and then (the window layout, at exit).
    static void RemoveLeftoversOf(const char* path);
    // Why path may not be written, found before anything is: badPath when its folder is
    // missing, accessDenied when it is read-only or a folder (some systems let the replacing
    // rename pass over a read-only file), brokenLink when it is a link whose target is
    // missing, linkLoop when it is a link that leads back to itself; none when it may.
    static int RefusedTarget(const char* path);
    // Writes path whole or not at all: a target RefusedTarget refuses is not touched; else file
    // is opened with openFlags on a scratch file beside path, write fills (and flushes) it, and
    // only the closed file replaces path (ReplaceWithWritten with moveFlags). FALSE when any step
    // fails, the scratch file gone and path as it was (but for a file with several names left
    // damaged: error then names the files kept beside it, as ReplaceWithWritten says); error,
    // when given, then holds the cause, the system error and path.
    static BOOL WriteReplacing(CFile& file, const char* path, UINT openFlags, DWORD moveFlags,
                               const std::function<void(CFile&)>& write, CFileException* error = nullptr);
    // The file a path stands for once its links are followed: a file written beside it and
    // moved over it then replaces what a link points to, and the link stays a link (under Wine
    // a link looks like a plain file, and a move over it would replace the link). The path as
    // it is when it names no file or a plain one. names, when given, gets the file's number of
    // names (hard links; 0 when it cannot be asked), found by the same look.
    static CString FinalPathOf(const char* path, DWORD* names = nullptr);
    // What one open of a file or folder tells of it, links followed: enough to tell later
    // whether a name still holds that file. Its number on its volume (the file index) is asked
    // alone, without the volume's serial number: under Wine that number is a request to a
    // service process, most of a millisecond a file.
    struct DiskIdentity {
        DWORD attributes = 0;
        ULONGLONG size = 0;
        ULONGLONG lastWrite = 0;  // 100 ns since 1601
        DWORD names = 0;          // hard links; 0 for a folder
        BOOL hasIndex = FALSE;
        ULONGLONG index = 0;
    };
    // As FinalPathOf, with what the same look found in identity; known is FALSE when the path
    // names nothing that can be opened (identity then empty).
    static CString FinalPathOf(const char* path, DiskIdentity& identity, BOOL& known);
    // FALSE with the system's last error when path cannot be opened.
    static BOOL IdentityOf(const char* path, DiskIdentity& identity);
    // What a file or folder is, however it is spelled (a link, a short name, another drive letter
    // for it): its volume's serial number and its number there, from one open, the serial number
    // included (see DiskIdentity). FALSE with the system's last error when it cannot be opened.
    static BOOL VolumeIdentityOf(const char* path, ULONGLONG& volume, ULONGLONG& index, BOOL& isFolder);
    // The identity of each file and folder in a folder, by name as the disk spells it, from one
    // listing (no open a file; the names of each are not counted); one whose name the code page
    // cannot hold whole is left out. FALSE with the system's last error when the folder cannot
    // be listed.
    static BOOL IdentitiesIn(const char* folder, std::function<void(const CString& name, const DiskIdentity&)> each);
    // The path of a file or folder as the disk spells it (letter case included), links
    // followed; the path as it is when it cannot be asked.
    static CString SpelledOnDisk(const char* path);
#endif

protected:
    // Throws CFileException* with the cause matching errno.
    [[noreturn]] void ThrowErrno(int err) const;
    // The same for a write that stopped, whose runtime may give a stale reason (a full disk).
    [[noreturn]] void ThrowWriteErrno(int err) const;
    // The C runtime needs a seek between reading and writing on one stream.
    void PrepareRead();
    void PrepareWrite();

    std::FILE* m_pStream = nullptr;
    BOOL m_bOpen = FALSE;
    CString m_strFileName;

private:
    enum LastOp { opNone, opRead, opWrite };
    LastOp m_lastOp = opNone;
};
