// A file on the runtime library's buffered streams.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "zFILE.h"

class zCBuffer;

class zFILE_FILE : public zFILE {
public:
    zFILE_FILE();
    explicit zFILE_FILE(const zSTRING& path);
    // Closes an open stream.
    ~zFILE_FILE() override;

    void SetMode(long newMode) override;
    // '/' becomes '\'; the drive is the text before ':'.
    int SetPath(const zSTRING& path) override;
    // Not available: ends the process through the "not found" box.
    int SetDrive(const zSTRING& drive) override;
    int SetDir(const zSTRING& newDir) override;
    // "name.ext"; the extension starts after the last dot.
    int SetFile(const zSTRING& newFile) override;
    int SetFilename(const zSTRING& name) override;
    int SetExt(const zSTRING& newExt) override;
    zSTRING GetFullPath() const override;
    // drive ":" directory name "." extension
    zSTRING GetPath() const override;
    // drive ":" directory, the directory ending in '\'
    zSTRING GetDirPath() const override;
    zSTRING GetDrive() const override;
    zSTRING GetDir() const override;
    zSTRING GetFile() const override;
    zSTRING GetFilename() const override;
    zSTRING GetExt() const override;
    // The file's directory becomes the layer's current directory ('\'-paths lie
    // below the root, relative ones below the current directory); the process's
    // own directory stays.
    void SetCurrentDir() override;

    // Looks for name (its file part, any letter case) in the directory and, when
    // recursive, below it: the folder's files first, then its subfolders in order,
    // never through links. Found: 0, and this file names the path found.
    int SearchFile(const zSTRING& name, const zSTRING& directory, bool recursive) override;
    bool DirCreate() override;
    bool DirRemove() override;
    // Changes the process's directory to the file's directory.
    bool ChangeDir() override;
    // Renames the file to the destination, under its own name and extension when the
    // destination names only a folder; this object then names the new path.
    bool FileMove(const zSTRING& destination) override;
    // Closes both; never replaces an existing target.
    bool FileRename(zFILE* target) override;
    // In blocks of 100000 bytes; closes both files at the end. A copy that is not whole does
    // not take the target's place: an older file of that name stays.
    bool FileCopy(zFILE* target) override;
    // A file being created is dropped before it takes its path's place: an older file
    // of that name stays.
    bool FileDelete() override;

    bool IsOpened() const override { return stream != nullptr; }
    // "w+b"; a failure is fatal (level 4). The file is written beside its path (under a
    // new name of its own, HostCreateBeside) and takes the path's place at Close, only when
    // every write went through: a disk that fills or a job that ends half way leaves an
    // older file of that name as it was. A read-only file is not replaced; a link is
    // written through, to the file it points to.
    int Create() override;
    int Create(const zSTRING& path) override;
    // "rb" or "r+b"; a failure is fatal (level 4).
    int Open(bool write) override;
    int Open(const zSTRING& path, bool write) override;
    // Open, or present on disk.
    bool Exists() override;
    // Flushes and checks before it lets go, so a write the disk refused is never taken
    // for a whole file. Non-zero when a write failed or the file could not take its path's
    // place (the older file then stays); a file closed while an exception unwinds (a fatal
    // error, a stopped build) was not finished and is dropped the same way.
    int Close() override;

    int Reset() override;
    long Size() override;
    long Pos() override;
    int Seek(long position) override;
    // True once a read met the end; always without a stream.
    bool Eof() override;
    int GetStats(zTFileStats& stats) override;

    // Text as it stands, no line end added; an empty text writes nothing.
    int Write(const char* text) override;
    int Write(const zSTRING& text) override;
    // 0 bytes: a warning and nothing written.
    int Write(const void* data, long count) override;
    long Read(void* data, long count) override;
    // The next line without its line end, NUL bytes dropped, any length. 1 when
    // nothing was left to read, else 0.
    int ReadLine(zSTRING& line) override;
    // Reads lines up to the first that contains the text and returns it; empty at the end.
    zSTRING ReadLineContaining(const zSTRING& text) override;
    // Up to count bytes into block; the count read.
    long ReadBlock(zSTRING& block, long count) override;
    // Replaces replacedLength bytes at position by the text, going through a copy
    // of the file with the extension "bak", which stays on disk.
    int UpdateThroughBackup(long position, const zSTRING& text, long replacedLength) override;
    // Writes the write buffer out and flushes the stream.
    int Flush() override;

    // The next line, or an empty text at the end.
    virtual zSTRING ReadNextLine();
    // Rebuilds the complete path from the parts; "." and ".." folders are folded away.
    virtual void RebuildPath();

    // Buffered writers collect their writes in one of the six shared write buffers.
    void SetUseBuffer(int on) { useBuffer = on; }

private:
    enum zTLastAccess { zACCESS_NONE, zACCESS_READ, zACCESS_WRITE };

    int RefuseWhileOpen();
    int ReportNotOpen();
    void SplitFile(const zSTRING& text);
    void FlushPending();
    void BeforeRead();
    void BeforeWrite();
    int WriteToStream(const void* data, long count);
    // Closes a file being created without putting it in its path's place.
    void Discard();
    // A file opened for reading only is read through a block of its own: its fields
    // are taken, skipped and positioned there, and the stream is asked only for
    // the next block or a seek outside it (each stream call of a position is a
    // system call on some platforms).
    bool ReadsThroughBlock() const { return stream && !writeMode; }
    // The stream's position is the end of the block; false at the end or on an error.
    bool FillReadBlock();
    void DropReadBlock(long position);
    // Appends the rest of the line, NUL bytes dropped, and takes its '\n'; false
    // when nothing was left.
    bool ReadLineFromBlock(std::string& text);
    void ReportReadError();
    // A file opened for writing without a shared write buffer collects its writes in a
    // block of its own and keeps its position itself: a position asked, or a seek back
    // into what the block holds (a length patched in a header), stays in memory.
    bool WritesThroughBlock() const { return stream && writeMode && !buffer; }
    void StartWriteBlock(long position);
    int WriteThroughBlock(const void* data, long count);
    // Writes what the block holds where it belongs; the code of a failed write.
    int FlushWriteBlock();
    // The block written out and the stream at the file's position, for the stream's own calls.
    int SettleWriteBlock();
    int ReportWriteError(int error);

    bool writeMode = false;
    int useBuffer = 0;
    zCBuffer* buffer = nullptr;
    long mode = 0;
    zSTRING completePath;
    zSTRING drive;
    zSTRING dir;       // ends in '\' unless empty
    zSTRING file;      // name and extension
    zSTRING filename;  // name without extension
    zSTRING ext;
    std::FILE* stream = nullptr;
    // While a created file is open: the host paths of its target and of the file beside it.
    std::string targetHost;
    std::string besideHost;
    // The code of the first write that failed since the file was opened, or 0.
    int writeError = 0;
    zTLastAccess lastAccess = zACCESS_NONE;
    std::vector<char> readBlock;
    long readBlockStart = 0;  // the file position of the block's first byte
    std::size_t readBlockUsed = 0;
    std::size_t readBlockNext = 0;
    bool readAtEnd = false;  // a read met the end (the stream's own flag is the block's)
    std::vector<char> writeBlock;
    long writeBlockStart = 0;  // the file position of the block's first byte
    std::size_t writeBlockUsed = 0;
    std::size_t writeBlockNext = 0;
    // writeBlockStart + writeBlockNext is the file's position; otherwise the stream knows it.
    bool writePosKnown = false;
    long streamPos = -1;  // the stream's own position while the block is kept; -1 unknown
};
