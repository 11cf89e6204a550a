// Engine files: path parts, the full-path rules, reading and writing, buffers,
// copies, backups, moves and the disk-error reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#endif

#include "DirectoryTools.h"
#include "DiskRoom.h"
#include "ErrorBoxCatcher.h"
#include "FileSandbox.h"
#include "HostFileSystem.h"
#include "HostListingKeeper.h"
#include "JobEndFiles.h"
#include "ReporterCapture.h"
#include "zERROR.h"
#include "zFILE_VDFS.h"
#include "zFileSystem.h"
#include "zPATH.h"

namespace {

using Strings = std::vector<std::string>;
using Names = std::set<std::string>;

// Root and current directory as a test leaves them for the next one.
class LayerState {
public:
    LayerState() : root(g_rootDirectory), current(g_currentDirectory), filter(g_errorReporter.GetFilterLevel()) {}
    ~LayerState()
    {
        g_rootDirectory = root;
        g_currentDirectory = current;
        g_errorReporter.SetFilterLevel(filter);
        g_errorReporter.SetFatalHandler(&zERROR::DefaultFatalHandler);
    }

private:
    zSTRING root;
    zSTRING current;
    int filter;
};

class FileTest : public ReporterCapture {
protected:
    void SetUp() override
    {
        ReporterCapture::SetUp();
        g_rootDirectory = box.Root();
        g_currentDirectory = "\\";
    }

    std::string Full(const std::string& enginePath) const { return box.Root() + enginePath; }

    LayerState state;
    FileSandbox box;
};

void IgnoreFatal()
{
}

// Bytes that differ from their neighbours, so a byte read from the wrong place shows.
std::string Patterned(std::size_t size)
{
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        content[i] = static_cast<char>(i * 7 % 251);
    return content;
}

// Records the blocks that pass through Read and Write.
class CountingFile : public zFILE_VDFS {
public:
    using zFILE_VDFS::Write;
    explicit CountingFile(const zSTRING& path, long giveOutAfter = -1) : zFILE_VDFS(path), limit(giveOutAfter) {}
    long Read(void* data, long count) override
    {
        if (limit >= 0 && static_cast<long>(reads.size()) >= limit)
            return 0;
        const long got = zFILE_VDFS::Read(data, count);
        reads.push_back(got);
        return got;
    }
    int Write(const void* data, long count) override
    {
        writes.push_back(count);
        return zFILE_VDFS::Write(data, count);
    }
    std::vector<long> reads;
    std::vector<long> writes;

private:
    long limit;
};

// Keeps the one file written beside a target from taking the target's place: held open
// where the system will not move an open file, gone where it would.
class ReplaceRefused {
public:
    ReplaceRefused(const FileSandbox& box, const std::string& target)
    {
        for (const std::string& name : box.Names("")) {
            if (name != target && name.compare(0, target.size(), target) == 0)
                path = box.Native(name);
        }
#ifdef _WIN32
        held = _sopen(path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO);
#else
        std::remove(path.c_str());
#endif
    }
    ~ReplaceRefused()
    {
#ifdef _WIN32
        if (held != -1)
            _close(held);
        std::remove(path.c_str());
#endif
    }
    ReplaceRefused(const ReplaceRefused&) = delete;
    ReplaceRefused& operator=(const ReplaceRefused&) = delete;

private:
    std::string path;
#ifdef _WIN32
    int held = -1;
#endif
};

TEST(FilePath, FullPathFollowsRootAndCurrentDirectory)
{
    LayerState state;
    struct Case {
        const char* root;
        const char* current;
        const char* path;
        const char* full;
    };
    const Case cases[] = {
        {"C:\\GAME", "\\", "\\DATA\\A.TXT", "C:\\GAME\\DATA\\A.TXT"},
        {"C:\\GAME", "\\", "D:X.TXT", "D:X.TXT"},
        {"", "\\", "A.TXT", "\\A.TXT"},
        {"C:\\GAME", "\\ANIMS\\", "X.MDL", "C:\\GAME\\ANIMS\\X.MDL"},
        {"C:\\GAME", "\\", "data/Sub/a.txt", "C:\\GAME\\data\\Sub\\a.txt"},
    };
    for (const Case& c : cases) {
        g_rootDirectory = c.root;
        g_currentDirectory = c.current;
        EXPECT_EQ(zFILE_VDFS(c.path).GetFullPath(), c.full) << c.path;
    }
}

TEST(FilePath, PartsSplitAndRebuild)
{
    struct Case {
        const char* path;
        const char* drive;
        const char* dir;
        const char* file;
        const char* filename;
        const char* ext;
        const char* whole;
        const char* dirPath;
    };
    const Case cases[] = {
        {"C:\\GAME\\DATA\\A.TXT", "C", "\\GAME\\DATA\\", "A.TXT", "A", "TXT", "C:\\GAME\\DATA\\A.TXT", "C:\\GAME\\DATA\\"},
        {"D:X.TXT", "D", "", "X.TXT", "X", "TXT", "D:X.TXT", "D:"},
        {"Scripts/Ai/main.src", "", "Scripts\\Ai\\", "main.src", "main", "src", "Scripts\\Ai\\main.src", "Scripts\\Ai\\"},
        {"\\A\\B\\..\\C.TXT", "", "\\A\\", "C.TXT", "C", "TXT", "\\A\\C.TXT", "\\A\\"},
        {"..\\X\\.\\Y.D", "", "..\\X\\", "Y.D", "Y", "D", "..\\X\\Y.D", "..\\X\\"},
        {"\\ANIMS\\", "", "\\ANIMS\\", "", "", "", "\\ANIMS\\", "\\ANIMS\\"},
        {"ARCHIVE.TAR.GZ", "", "", "ARCHIVE.TAR.GZ", "ARCHIVE.TAR", "GZ", "ARCHIVE.TAR.GZ", ""},
    };
    for (const Case& c : cases) {
        const zFILE_VDFS f(c.path);
        EXPECT_EQ(f.GetDrive(), c.drive) << c.path;
        EXPECT_EQ(f.GetDir(), c.dir) << c.path;
        EXPECT_EQ(f.GetFile(), c.file) << c.path;
        EXPECT_EQ(f.GetFilename(), c.filename) << c.path;
        EXPECT_EQ(f.GetExt(), c.ext) << c.path;
        EXPECT_EQ(f.GetPath(), c.whole) << c.path;
        EXPECT_EQ(f.GetDirPath(), c.dirPath) << c.path;
    }

    zFILE_VDFS f("C:\\GAME\\A.TXT");
    f.SetExt("bak");
    EXPECT_EQ(f.GetPath(), "C:\\GAME\\A.bak");
    f.SetFilename("B");
    EXPECT_EQ(f.GetPath(), "C:\\GAME\\B.bak");
    f.SetDir("\\X");
    EXPECT_EQ(f.GetPath(), "C:\\X\\B.bak");
    f.SetFile("c.d");
    EXPECT_EQ(f.GetPath(), "C:\\X\\c.d");

    const zPATH path("C:\\GAME\\ANIMS\\HUM.MDS");
    EXPECT_EQ(path.GetDrive(), "C");
    EXPECT_EQ(path.GetDir(), "\\GAME\\ANIMS\\");
    EXPECT_EQ(path.GetDirPath(), "C:\\GAME\\ANIMS\\");
    EXPECT_EQ(path.GetFile(), "HUM.MDS");
    EXPECT_EQ(path.GetFilename(), "HUM");
    EXPECT_EQ(path.GetExt(), "MDS");
    EXPECT_EQ(path.GetPath(), "C:\\GAME\\ANIMS\\HUM.MDS");
    EXPECT_EQ(path.GetFullPath(), "C:\\GAME\\ANIMS\\HUM.MDS");
    EXPECT_EQ(zPATH().GetPath(), "");
}

TEST(FilePath, SetDriveIsAStub)
{
    const ErrorBoxCatcher catcher;
    zFILE_VDFS f("C:\\A.TXT");
    try {
        f.SetDrive("D");
        ADD_FAILURE() << "the stub returned";
    } catch (const ErrorBoxShown& e) {
        EXPECT_STREQ(e.what(), "zFILE_FILE::SetDrive not found");
    }
}

TEST_F(FileTest, PathOfAnOpenFileStaysAsItIs)
{
    zFILE_VDFS f("\\A.TXT");
    ASSERT_EQ(f.Create(), 0);
    EXPECT_EQ(f.SetPath("\\B.TXT"), zERR_FILE_OPENED);
    EXPECT_EQ(f.SetExt("bak"), zERR_FILE_OPENED);
    EXPECT_EQ(f.GetPath(), "\\A.TXT");
    EXPECT_EQ(Texts(), (Strings{"Warning: Don't set new filename while file is opened.",
                                "Warning: Don't set new filename while file is opened."}));
    f.Close();
    EXPECT_EQ(f.SetPath("\\B.TXT"), 0);
}

TEST_F(FileTest, WriteThenReadBackWithPositions)
{
    box.MakeDir("DATA");
    const int openBefore = GetOpenFileCount();
    zFILE_VDFS f("\\DATA\\A.BIN");
    ASSERT_EQ(f.Create(), 0);
    EXPECT_TRUE(f.IsOpened());
    EXPECT_EQ(GetOpenFileCount(), openBefore + 1);
    EXPECT_EQ(f.Write("hello"), 0);
    EXPECT_EQ(f.Write(zSTRING(" world")), 0);
    EXPECT_EQ(f.Write("\0\1\2", 3), 0);
    EXPECT_EQ(f.Size(), 14);
    EXPECT_EQ(f.Pos(), 14);
    EXPECT_EQ(f.Close(), 0);
    EXPECT_FALSE(f.IsOpened());
    EXPECT_EQ(GetOpenFileCount(), openBefore);
    EXPECT_EQ(box.Read("DATA/A.BIN"), std::string("hello world\0\1\2", 14));

    ASSERT_EQ(f.Open(false), 0);
    char text[16] = {};
    EXPECT_EQ(f.Read(text, 5), 5);
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(f.Pos(), 5);
    EXPECT_EQ(f.Seek(6), 0);
    EXPECT_FALSE(f.Eof());
    EXPECT_EQ(f.Read(text, 16), 8);
    EXPECT_TRUE(f.Eof());
    EXPECT_TRUE(f.Exists());
    EXPECT_EQ(f.Reset(), 0);
    EXPECT_EQ(f.Pos(), 0);
    // A second Open of an open file warns and changes nothing.
    EXPECT_EQ(f.Open(true), 0);
    EXPECT_EQ(Texts(), (Strings{"Warning: File is still opened"}));
    f.Close();
    EXPECT_TRUE(zFILE_VDFS("\\DATA\\A.BIN").Exists());
    EXPECT_FALSE(zFILE_VDFS("\\DATA\\B.BIN").Exists());
}

TEST_F(FileTest, ReadLineDropsLineEndsAndNulBytesAtAnyLength)
{
    const std::string longLine(3000, 'x');
    box.Write("lines.txt", std::string("one\r\ntwo\n\nth\0ree\r\r\n", 19) + longLine + "\nlast");
    zFILE_VDFS f("\\lines.txt");
    ASSERT_EQ(f.Open(false), 0);
    zSTRING line;
    for (const std::string& expected : Strings{"one", "two", "", "three", longLine}) {
        EXPECT_EQ(f.ReadLine(line), 0);
        EXPECT_EQ(line, expected);
        EXPECT_FALSE(f.Eof());
    }
    // A last line without a line end comes whole, and the end shows at once.
    EXPECT_EQ(f.ReadLine(line), 0);
    EXPECT_EQ(line, "last");
    EXPECT_TRUE(f.Eof());
    EXPECT_EQ(f.ReadLine(line), 1);
    EXPECT_EQ(line, "");

    f.Reset();
    EXPECT_EQ(f.ReadLineContaining("hre"), "three");
    EXPECT_EQ(f.ReadNextLine(), longLine);
    EXPECT_EQ(f.ReadLineContaining("nowhere"), "");
    EXPECT_TRUE(f.Eof());
    f.Close();

    // Opened for writing, the lines come from the stream itself, read the same way.
    ASSERT_EQ(f.Open(true), 0);
    for (const std::string& expected : Strings{"one", "two", "", "three"}) {
        EXPECT_EQ(f.ReadLine(line), 0);
        EXPECT_EQ(line, expected);
    }
    f.Close();
}

// Above filter level 9 the file layer says what it creates, opens and closes.
TEST_F(FileTest, OpeningAndClosingAreSaidAboveLevelNine)
{
    for (const int filter : {9, 10}) {
        host.Clear();
        g_errorReporter.SetFilterLevel(filter);
        zFILE_VDFS f("\\said.txt");
        ASSERT_EQ(f.Create(), 0);
        f.Close();
        ASSERT_EQ(f.Open(false), 0);
        f.Close();
        const Strings said = filter > 9 ? Strings{"Created file said.txt", "Closed file said.txt",
                                                  "Opened file said.txt", "Closed file said.txt"}
                                        : Strings{};
        EXPECT_EQ(Texts(), said) << filter;
    }
}

// Reading goes through blocks of its own: positions, sizes and the end must stay
// those of the file wherever a read or seek falls against a block's bounds.
TEST_F(FileTest, ReadsAndSeeksKeepTheirPlaceAcrossLargeFiles)
{
    const std::string content = Patterned(150000);
    box.Write("big.bin", content);
    zFILE_VDFS f("\\big.bin");
    ASSERT_EQ(f.Open(false), 0);
    struct Step {
        long seek;  // -1: read on from where the last one ended
        long count;
    };
    const Step steps[] = {{-1, 10},     {65530, 12},  {-1, 4},      {65533, 3},   {5, 70000},
                          {-1, 65536},  {149990, 20}, {100, 4},     {149000, 1000}, {-1, 1},
                          {200000, 4},  {0, 150001}};
    long position = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.seek) + ", " + std::to_string(step.count));
        if (step.seek >= 0) {
            ASSERT_EQ(f.Seek(step.seek), 0);
            position = step.seek;
            EXPECT_FALSE(f.Eof());
        }
        std::string read(static_cast<std::size_t>(step.count), '?');
        const long expected =
            std::max(0L, std::min(step.count, static_cast<long>(content.size()) - position));
        ASSERT_EQ(f.Read(&read[0], step.count), expected);
        EXPECT_EQ(read.substr(0, static_cast<std::size_t>(expected)),
                  content.substr(static_cast<std::size_t>(std::min<long>(position, 150000)),
                                 static_cast<std::size_t>(expected)));
        position += expected;
        EXPECT_EQ(f.Pos(), position);
        EXPECT_EQ(f.Eof(), expected < step.count);
        EXPECT_EQ(f.Size(), 150000);
        EXPECT_EQ(f.Pos(), position);
    }
    // A place before the start is refused and the place stays.
    EXPECT_NE(f.Seek(-1), 0);
    EXPECT_EQ(f.Pos(), position);
    f.Close();

    // Lines that run over a block's end come whole.
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += std::string(999, static_cast<char>('a' + i % 26)) + (i % 2 ? "\r\n" : "\n");
    box.Write("lines.txt", text);
    zFILE_VDFS lines("\\lines.txt");
    ASSERT_EQ(lines.Open(false), 0);
    zSTRING line;
    long offset = 0;
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(lines.ReadLine(line), 0);
        EXPECT_EQ(line, std::string(999, static_cast<char>('a' + i % 26)));
        offset += 999 + (i % 2 ? 2 : 1);
        EXPECT_EQ(lines.Pos(), offset);
    }
    EXPECT_FALSE(lines.Eof());
    EXPECT_EQ(lines.ReadLine(line), 1);
    EXPECT_TRUE(lines.Eof());
}

TEST_F(FileTest, FailedOpenIsFatalAndLeavesTheObjectClosed)
{
    const int openBefore = GetOpenFileCount();
    const int buffersBefore = GetWriteBuffersInUse();
    zFILE_VDFS f("\\NOPE.TXT");
    f.SetUseBuffer(1);
    EXPECT_THROW(f.Open(true), zTFatalAbort);
    const Strings lines = Texts();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Error: zDISK: No such file or directory. (ENOENT) in Open \"" + Full("\\NOPE.TXT") + "\"");
    EXPECT_FALSE(f.IsOpened());
    EXPECT_EQ(GetOpenFileCount(), openBefore);
    EXPECT_EQ(GetWriteBuffersInUse(), buffersBefore);

    EXPECT_THROW(zFILE_VDFS("\\NO\\DIR\\X.TXT").Create(), zTFatalAbort);

    // With a handler that lets the job go on, the codes come back.
    g_errorReporter.SetFatalHandler(&IgnoreFatal);
    EXPECT_EQ(f.Open(false), zERR_FILE_NOT_FOUND);
    EXPECT_EQ(zFILE_VDFS("\\NO\\DIR\\X.TXT").Create(), zERR_FILE_NOT_FOUND);
    EXPECT_EQ(GetOpenFileCount(), openBefore);

    host.Clear();
    zFILE_VDFS nameless("\\FOLDER\\");
    EXPECT_EQ(nameless.Open(false), zERR_FILE_NO_NAME);
    EXPECT_EQ(nameless.Create(), zERR_FILE_NO_NAME);
    EXPECT_EQ(Texts(), (Strings{"Warning: There is no file specified to be opened.", "Warning: No Filename specified."}));
}

#ifndef _WIN32
TEST_F(FileTest, DriveLetterPathsAreNotFoundOffWindows)
{
    g_errorReporter.SetFatalHandler(&IgnoreFatal);
    EXPECT_EQ(zFILE_VDFS("C:\\GAME\\A.TXT").Create(), zERR_FILE_NOT_FOUND);
    EXPECT_EQ(Texts()[0], "Error: zDISK: No such file or directory. (ENOENT) in Create \"C:\\GAME\\A.TXT\"");
}
#endif

// A folder the system spells (the start folder: a drive on Windows, '/' first
// elsewhere) stays where it is whatever the root, as the tool's System folder must.
TEST_F(FileTest, AFolderSpelledByTheHostLiesOutsideTheRoot)
{
    FileSandbox tool;
    tool.Write("System/Sys.dsc", "x");
    for (const char* rest : {"\\System\\Sys.dsc", "\\System\\..\\System\\Sys.dsc", "/System/Sys.dsc"}) {
        SCOPED_TRACE(rest);
        zFILE_VDFS file(tool.Root() + rest);
        EXPECT_TRUE(file.Exists());
        ASSERT_EQ(file.Open(false), 0);
        file.Close();
    }
    zFILE_VDFS folder;
    folder.SetDir(tool.Root() + "\\System");
    folder.SetFile("sys.dsc");
    EXPECT_TRUE(folder.Exists());
}

TEST_F(FileTest, ErrorCodesAndReportForm)
{
    struct Case {
        int errorNumber;
        int code;
    };
    const Case cases[] = {
        {EACCES, 5101}, {EEXIST, 5102}, {EINVAL, 5103}, {EBADF, 5104},  {EMFILE, 5105}, {ENOENT, 5106},
        {ENOEXEC, 5107}, {ENOSPC, 5108}, {EXDEV, 5109}, {5110, 5110},   {E2BIG, 5100},  {0, 5100},
        {HOST_ERRNO_BROKEN_LINK, 5111},  {HOST_ERRNO_IN_USE, 5112},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileErrorCode(c.errorNumber), c.code) << c.errorNumber;

    g_errorReporter.SetFilterLevel(7);
    errno = EACCES;
    EXPECT_EQ(ReportFileError(zFILE_OP_WRITE, "", 1), 5101);
    EXPECT_TRUE(Texts().empty());
    g_errorReporter.SetFilterLevel(8);
    errno = EACCES;
    EXPECT_EQ(ReportFileError(zFILE_OP_WRITE, "", 1), 5101);
    errno = EBADF;
    EXPECT_EQ(ReportFileError(zFILE_OP_CLOSE, "x.d", 3), 5104);
    errno = EXDEV;
    ReportFileError(zFILE_OP_REMOVE_FILE, "y", 2);
    EXPECT_EQ(Texts(), (Strings{
                           "zDISK: Permission denied. (EACCES) in Write",
                           "Error: zDISK: Bad file number. Possibly the file handle is not valid. (EBADF) in Close \"x.d\"",
                           "Warning: zDISK: Cross-device link. An attempt was made to move a file to a different "
                           "device. (EXDEV) in Remove file \"y\"",
                       }));
}

// The root is kept upper-cased, so a full path made from it names its folders in capitals: a
// file's line spells them as the disk does (the file's own name as given, when it is not there, or
// is a link the disk would name by its target), and leaves a relative name as it stands.
TEST_F(FileTest, AFileLineSpellsItsFoldersAsTheDiskDoes)
{
#ifdef _WIN32
    const std::string slash = "\\";
#else
    const std::string slash = "/";
#endif
    static std::string s_folder;
    s_folder = box.Root() + slash + "PrjVarnok";
    box.MakeDir("PrjVarnok");
    zJobEnd::SetSpeller([](const std::string& path) {
        if (zJobEnd::FoldedUpper(path) == zJobEnd::FoldedUpper(s_folder))
            return s_folder;
        // A link: the disk names the place it leads to.
        if (zJobEnd::FoldedUpper(path) == zJobEnd::FoldedUpper(s_folder + "/LINK.DAT") ||
            zJobEnd::FoldedUpper(path) == zJobEnd::FoldedUpper(s_folder + "\\LINK.DAT"))
            return std::string("elsewhere");
        return path;
    });
    const std::string upper = std::string(SetRootDirectory(s_folder).c_str());
    ASSERT_NE(upper, s_folder);
    struct Case {
        std::string given;
        std::string named;
    };
    const Case cases[] = {
        {upper + slash + "Varnok.dat", s_folder + slash + "Varnok.dat"},
        {upper, s_folder},
        {upper + slash + "Link.dat", s_folder + slash + "Link.dat"},
        {"Varnok.dat", "Varnok.dat"},
    };
    for (const Case& c : cases) {
        host.Clear();
        errno = ENOSPC;
        ReportFileError(zFILE_OP_WRITE, c.given.c_str(), 3);
        EXPECT_EQ(errno, ENOSPC);
        EXPECT_EQ(Texts(), (Strings{"Error: zDISK: No space left on device. Maybe your disk is full. (ENOSPC) in "
                                    "Write \"" + c.named + "\""}))
            << c.given;
    }
    zJobEnd::SetSpeller(nullptr);
}

// What a failed write reports: a reason no write can have (the runtime's stale one of an
// unrelated call, or none) is the full disk; the write's own reasons are named as they are, with
// a text of their own or, for a rare one, its number.
TEST_F(FileTest, AFailedWriteNamesItsOwnReason)
{
    struct Case {
        int errorNumber;
        std::string text;
    };
    const std::string full = "No space left on device. Maybe your disk is full. (ENOSPC)";
    const Case cases[] = {
        {0, full},
        {ENOENT, full},
        {EEXIST, full},
        {ENOTTY, full},
        {ENOSPC, full},
        {EACCES, "Permission denied. (EACCES)"},
        {EPERM, "Operation not permitted. (EPERM)"},
        {EIO, "Input/output error: the device could not read or write the data. (EIO)"},
        {EROFS, "Read-only file system. (EROFS)"},
        {EFBIG, "File too large: the disk or the system's limit takes no more. (EFBIG)"},
        {HOST_ERRNO_IN_USE, "The file is in use by another program."},
#ifndef _WIN32
        {EINVAL, "Invalid flag or pmode argument. (EINVAL)"},
        {ESTALE, "Unknown file-error! (error number " + std::to_string(ESTALE) + ")"},
#endif
    };
    for (const Case& c : cases) {
        host.Clear();
        errno = WriteFailureErrno(c.errorNumber, Full("\\Out.dat"));
        ReportFileError(zFILE_OP_WRITE, "Out.dat", 3);
        EXPECT_EQ(Texts(), (Strings{"Error: zDISK: " + c.text + " in Write \"Out.dat\""})) << c.errorNumber;
    }
    // A link that leads back to itself is not one whose target is missing.
    host.Clear();
    errno = ELOOP;
    ReportFileError(zFILE_OP_CREATE, "Loop.dat", 3);
    EXPECT_EQ(Texts(), (Strings{"Error: zDISK: A link that leads back to itself; nothing was replaced (ELOOP) in Create "
                                "\"Loop.dat\""}));
}

TEST_F(FileTest, ZeroByteWriteWarnsAndWritesNothing)
{
    zFILE_VDFS f("\\z.bin");
    ASSERT_EQ(f.Create(), 0);
    EXPECT_EQ(f.Write("abc", 0), 0);
    EXPECT_EQ(f.Write(zSTRING()), 0);  // an empty text is nothing to warn about
    EXPECT_EQ(f.Size(), 0);
    f.Close();
    EXPECT_EQ(Texts(), (Strings{"Warning: Write: 0 bytes to be written?!"}));
}

TEST_F(FileTest, UnopenedFileReportsAndLeavesTheDiskAlone)
{
    zFILE_VDFS f("\\never.txt");
    char data[4];
    zSTRING line = "old";
    EXPECT_EQ(f.Size(), 0);
    EXPECT_EQ(f.Read(data, 4), 0);
    EXPECT_EQ(f.ReadLine(line), 1);
    EXPECT_EQ(line, "");
    EXPECT_EQ(f.Write("x"), zERR_FILE_BAD_HANDLE);
    EXPECT_TRUE(f.Eof());
    EXPECT_EQ(f.Close(), 0);
    EXPECT_FALSE(box.Exists("never.txt"));
    ASSERT_EQ(Texts().size(), 4u);
    EXPECT_EQ(Texts()[0], "Error: File not open: " + Full("\\never.txt"));
}

TEST_F(FileTest, SeventhBufferedWriterGoesOnUnbuffered)
{
    ASSERT_EQ(GetWriteBuffersInUse(), 0);
    std::vector<std::unique_ptr<zFILE_VDFS>> files;
    for (int i = 0; i < 7; ++i) {
        files.push_back(std::make_unique<zFILE_VDFS>("\\w" + std::to_string(i) + ".txt"));
        files.back()->SetUseBuffer(1);
        ASSERT_EQ(files.back()->Create(), 0);
        EXPECT_EQ(GetWriteBuffersInUse(), std::min(i + 1, 6));
    }
    Strings tooMany;
    for (const std::string& text : Texts()) {
        if (text.find("Too many") != std::string::npos)
            tooMany.push_back(text);
    }
    EXPECT_EQ(tooMany, (Strings{"Warning: Too many files (6) are open."}));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(files[i]->Write("file " + std::to_string(i)), 0);
    for (auto& file : files)
        EXPECT_EQ(file->Close(), 0);
    EXPECT_EQ(GetWriteBuffersInUse(), 0);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(box.Read("w" + std::to_string(i) + ".txt"), "file " + std::to_string(i));
}

TEST_F(FileTest, BufferedWritesKeepPositionsAndSizesRight)
{
    zFILE_VDFS f("\\b.bin");
    f.SetUseBuffer(1);
    ASSERT_EQ(f.Create(), 0);
    f.Write("0123456789");
    EXPECT_EQ(f.Pos(), 10);
    EXPECT_EQ(f.Seek(2), 0);
    f.Write("AB");
    EXPECT_EQ(f.Size(), 10);
    // More than the buffer holds goes through whole.
    const std::string big(150000, 'q');
    f.Seek(10);
    f.Write(zSTRING(big));
    f.Write("end");
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(box.Read("b.bin"), "01AB456789" + big + "end");
}

// Writes are collected in a block; seeks back into it (a header's length patched),
// out of it, past the end, reads and sizes in between must leave the file as if each
// write had gone out at once. A model of the bytes follows every step.
TEST_F(FileTest, WritesKeepTheirPlaceAcrossTheWriteBlock)
{
    enum Op { kWrite, kSeek, kRead, kSize };
    struct Step {
        Op op;
        long at;  // kSeek: the position (before the start: refused, the place stays); kWrite, kRead: the byte count
    };
    const long block = 64 * 1024;
    const Step steps[] = {
        {kWrite, 6},         {kWrite, 100},       {kSeek, 2},          {kWrite, 4},         {kSeek, -1},
        {kWrite, 3},         {kSeek, 106},
        {kWrite, block - 50}, {kSeek, 50},        {kWrite, 8},         {kWrite, 100},       {kSeek, 60},
        {kWrite, block - 5}, {kSeek, block + 56}, {kWrite, 3},
        {kWrite, block},     {kSeek, 10},         {kWrite, 5},         {kSeek, 12},         {kRead, 20},         {kWrite, 5},         {kSize, 0},
        {kWrite, 7},         {kSeek, 3 * block},  {kWrite, 2},         {kSeek, 1},          {kWrite, block + 9},
    };
    const std::string data = Patterned(3 * block);
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "opened for writing" : "created");
        std::string model = existing ? std::string(1000, 'e') : std::string();
        if (existing)
            box.Write("w.bin", model);
        zFILE_VDFS f("\\w.bin");
        ASSERT_EQ(existing ? f.Open(true) : f.Create(), 0);
        long pos = 0;
        long from = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << "step " << (&step - steps));
            if (step.op == kWrite) {
                const std::string piece = data.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(step.at));
                from = (from + 1) % block;
                ASSERT_EQ(f.Write(piece.data(), step.at), 0);
                if (model.size() < static_cast<std::size_t>(pos + step.at))
                    model.resize(static_cast<std::size_t>(pos + step.at), '\0');
                model.replace(static_cast<std::size_t>(pos), piece.size(), piece);
                pos += step.at;
            } else if (step.op == kSeek && step.at < 0) {
                EXPECT_NE(f.Seek(step.at), 0);
            } else if (step.op == kSeek) {
                ASSERT_EQ(f.Seek(step.at), 0);
                pos = step.at;
            } else if (step.op == kRead) {
                std::string got(static_cast<std::size_t>(step.at), '?');
                ASSERT_EQ(f.Read(&got[0], step.at), step.at);
                EXPECT_EQ(got, model.substr(static_cast<std::size_t>(pos), got.size()));
                pos += step.at;
            } else {
                EXPECT_EQ(f.Size(), static_cast<long>(model.size()));
            }
            ASSERT_EQ(f.Pos(), pos);
        }
        EXPECT_EQ(f.Size(), static_cast<long>(model.size()));
        EXPECT_EQ(f.Close(), 0);
        EXPECT_TRUE(box.Read("w.bin") == model);
        EXPECT_TRUE(Texts().empty());
    }
}

TEST_F(FileTest, ACreatedFileTakesItsNameOnlyWhenWhole)
{
    box.Write("Out.dat", "old file");
    zFILE_VDFS f("\\Out.dat");
    ASSERT_EQ(f.Create(), 0);
    EXPECT_EQ(f.Write(zSTRING(std::string(100000, 'n'))), 0);
    // A program killed now leaves the older file whole.
    EXPECT_EQ(box.Read("Out.dat"), "old file");
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(box.Read("Out.dat"), std::string(100000, 'n'));
    EXPECT_EQ(box.Names(""), (Names{"Out.dat"}));
}

TEST_F(FileTest, AFailedWriteOrReplaceLeavesTheOlderFileAsItWas)
{
    // A full disk refuses at once, only at the flush of the close (the runtime's own buffer),
    // when the layer's write buffer goes out, or again and again in a long run of writes; or
    // the file written cannot take its place.
    struct Case {
        const char* name;
        long bytes;
        long piece;  // written in pieces of this many bytes
        bool buffered;
        bool diskFull;
    };
    const Case cases[] = {
#ifndef _WIN32
        {"at the write", 200000, 200000, false, true},
        {"at the close", 3000, 3000, false, true},
        {"from the write buffer", 3000, 3000, true, true},
        {"in a long run of writes", 400000, 100000, false, true},
        {"in a long run through the write buffer", 400000, 4000, true, true},
#endif
        {"the replace refused", 3000, 3000, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string old(1500, 'o');
        box.Write("Out.dat", old);
        host.Clear();
        int closed = 0;
        {
#ifndef _WIN32
            std::optional<DiskRoom> room;
            if (c.diskFull)
                room.emplace(1000);
#endif
            zFILE_VDFS f("\\Out.dat");
            f.SetUseBuffer(c.buffered ? 1 : 0);
            ASSERT_EQ(f.Create(), 0);
            const std::string piece(static_cast<std::size_t>(c.piece), 'n');
            for (long written = 0; written < c.bytes; written += c.piece)
                f.Write(piece.data(), c.piece);
            std::optional<ReplaceRefused> refused;
            if (!c.diskFull)
                refused.emplace(box, "Out.dat");
            closed = f.Close();
        }
        EXPECT_NE(closed, 0);
        EXPECT_EQ(box.Read("Out.dat"), old);
        EXPECT_EQ(box.Names(""), (Names{"Out.dat"}));
        // Said once: the write that failed, not every step after it again.
        const Strings texts = Texts();
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                [](const std::string& text) { return text.find("Out.dat") != std::string::npos; }),
                  1);
        EXPECT_EQ(GetWriteBuffersInUse(), 0);
    }
}

#ifndef _WIN32
// A reader's failure is its read's: the close has nothing to add, and nothing went
// unwritten that an entry should count as a failed step.
TEST_F(FileTest, AReadErrorIsSaidOnceByTheRead)
{
    box.MakeDir("Folder");
    // The system opens a folder as a stream that refuses every read.
    zFILE_VDFS f("\\Folder");
    ASSERT_EQ(f.Open(false), 0);
    const int errors = g_errorReporter.GetErrorCount();
    char data[16];
    EXPECT_EQ(f.Read(data, sizeof data), 0);
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(g_errorReporter.GetErrorCount(), errors);
    EXPECT_EQ(Texts(), (Strings{"Warning: zDISK: Unknown file-error! (error number " + std::to_string(EISDIR) +
                                ") in Read \"" + Full("\\Folder") + "\""}));
}
#endif

TEST_F(FileTest, AWriterEndedHalfWayLeavesTheOlderFile)
{
    box.Write("Out.dat", "old file");
    try {
        zFILE_VDFS f("\\Out.dat");
        ASSERT_EQ(f.Create(), 0);
        f.Write("half of it");
        throw std::runtime_error("stopped");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(box.Read("Out.dat"), "old file");
    EXPECT_EQ(box.Names(""), (Names{"Out.dat"}));

    // Deleted before it was closed, it never takes the name, and an older file of the
    // name stays.
    zFILE_VDFS f("\\New.dat");
    ASSERT_EQ(f.Create(), 0);
    f.Write("dropped");
    EXPECT_TRUE(f.FileDelete());
    EXPECT_EQ(box.Names(""), (Names{"Out.dat"}));
    zFILE_VDFS again("\\Out.dat");
    ASSERT_EQ(again.Create(), 0);
    again.Write("dropped");
    EXPECT_TRUE(again.FileDelete());
    EXPECT_FALSE(again.IsOpened());
    EXPECT_EQ(box.Read("Out.dat"), "old file");
    EXPECT_EQ(box.Names(""), (Names{"Out.dat"}));
}

TEST_F(FileTest, AReadOnlyFileIsNotReplaced)
{
    box.Write("Locked.dat", "kept");
    box.MakeReadOnly("Locked.dat");
    g_errorReporter.SetFatalHandler(&IgnoreFatal);
    zFILE_VDFS f("\\Locked.dat");
    EXPECT_EQ(f.Create(), zERR_FILE_ACCESS);
    EXPECT_FALSE(f.IsOpened());
    EXPECT_EQ(box.Read("Locked.dat"), "kept");
    EXPECT_EQ(box.Names(""), (Names{"Locked.dat"}));
}

TEST_F(FileTest, TheFileBesideHasANameOfItsOwn)
{
    // What lies beside the target before it is written outside a job: a user's own file is
    // never opened or moved, a killed write's leftover of that target goes (but for a read-only
    // one), whatever else matches the pattern only nearly stays, and so does a job's name (its
    // tag's nineteen digits: its record's to remove). A job removes none of them.
    struct Case {
        const char* name;
        bool readOnly;
        bool folder;
        bool stays;
    };
    const Case cases[] = {
        {"Out.dat.new", false, false, true},
        {"Out.dat.new", true, false, true},
        {"Out.dat.~0123abcd.tmp", false, false, false},
        {"OUT.DAT.~89ABCDEF.TMP", false, false, false},
        {"Out.dat.~0123abcd.tmp", true, false, true},
        {"Out.dat.~0123abcd.tmp", false, true, true},
        {"Other.dat.~0123abcd.tmp", false, false, true},
        {"Out.dat.~0123abc.tmp", false, false, true},
        {"Out.dat.~0123abcg.tmp", false, false, true},
        {"Out.dat.~0123abcd.tmp.bak", false, false, true},
        {"AOut.dat.~0123abcd.tmp", false, false, true},
        {"Out.dat.~0123456789abcdef012.tmp", false, false, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(c.readOnly ? " read-only" : "") + (c.folder ? " folder" : ""));
        const std::string folder = "case" + std::to_string(index++);
        const std::string beside = folder + "/" + c.name;
        box.Write(folder + "/Out.dat", "old file");
        if (c.folder) {
            box.MakeDir(beside);
        } else {
            box.Write(beside, "the user's");
            if (c.readOnly)
                box.MakeReadOnly(beside);
        }
        zFILE_VDFS f(("\\" + folder + "\\Out.dat").c_str());
        ASSERT_EQ(f.Create(), 0);
        EXPECT_EQ(f.Write("new file"), 0);
        EXPECT_EQ(f.Close(), 0);
        EXPECT_EQ(box.Read(folder + "/Out.dat"), "new file");
        EXPECT_EQ(box.Names(folder), c.stays ? (Names{"Out.dat", c.name}) : (Names{"Out.dat"}));
        if (c.stays && !c.folder) {
            EXPECT_EQ(box.Read(beside), "the user's");
        }
    }
}

TEST_F(FileTest, TwoWritersOfOnePathEachReplaceItWhole)
{
    box.Write("Out.dat", "old file");
    zFILE_VDFS first("\\Out.dat");
    zFILE_VDFS second("\\Out.dat");
    ASSERT_EQ(first.Create(), 0);
    EXPECT_EQ(first.Write("first "), 0);
    ASSERT_EQ(second.Create(), 0);
    EXPECT_EQ(second.Write("second writer"), 0);
    EXPECT_EQ(first.Write("writer"), 0);
    EXPECT_EQ(first.Close(), 0);
    EXPECT_EQ(box.Read("Out.dat"), "first writer");
    EXPECT_EQ(second.Close(), 0);
    EXPECT_EQ(box.Read("Out.dat"), "second writer");
    EXPECT_EQ(box.Names(""), (Names{"Out.dat"}));
    EXPECT_TRUE(Texts().empty());
}

#ifndef _WIN32
TEST_F(FileTest, ALinkIsWrittenThroughAndStaysALink)
{
    // Links in "proj" (link text, or "" for the file written) and the file that takes the bytes.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;
        const char* written;
    };
    const std::string absolute = box.Root() + "/case1/game/OUT.DAT";
    const Case cases[] = {
        {"relative", {{"Out.dat", "../game/OUT.DAT"}}, "game/OUT.DAT"},
        {"absolute", {{"Out.dat", absolute}}, "game/OUT.DAT"},
        {"a chain", {{"Out.dat", "Mid.dat"}, {"Mid.dat", "../game/OUT.DAT"}}, "game/OUT.DAT"},
        {"to no file yet", {{"Out.dat", "../game/NEW.DAT"}}, "game/NEW.DAT"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = "case" + std::to_string(index++) + "/";
        box.Write(folder + "game/OUT.DAT", "the game's old file");
        box.MakeDir(folder + "proj");
        for (const auto& link : c.links)
            ASSERT_TRUE(box.Link(folder + "proj/" + link.first, link.second, false));
        const Names game = box.Names(folder + "game");
        const Names proj = box.Names(folder + "proj");

        zFILE_VDFS f(("\\" + folder + "proj\\OUT.DAT").c_str());
        ASSERT_EQ(f.Create(), 0);
        EXPECT_EQ(f.Write("built"), 0);
        EXPECT_EQ(f.Close(), 0);
        EXPECT_EQ(box.Read(folder + c.written), "built");
        for (const auto& link : c.links)
            EXPECT_TRUE(std::filesystem::is_symlink(box.Path(folder + "proj/" + link.first))) << link.first;
        EXPECT_EQ(box.Names(folder + "proj"), proj);
        Names made = game;
        made.insert(box.Path(folder + c.written).filename().string());
        EXPECT_EQ(box.Names(folder + "game"), made);
    }

    // A link that leads back to itself is refused, and stays as it was.
    ASSERT_TRUE(box.Link("Loop.dat", "Loop.dat", false));
    g_errorReporter.SetFatalHandler(&IgnoreFatal);
    zFILE_VDFS f("\\Loop.dat");
    EXPECT_EQ(f.Create(), zERR_FILE_UNKNOWN);
    EXPECT_FALSE(f.IsOpened());
    EXPECT_TRUE(std::filesystem::is_symlink(box.Path("Loop.dat")));
    EXPECT_EQ(box.Names(""), (Names{"Loop.dat", "case0", "case1", "case2", "case3"}));
}

// A game's file with a second name in the project (a hard link): a new file in its place would
// leave the game's name with the old bytes, so the new bytes go into the file itself.
TEST_F(FileTest, AHardLinkedTargetKeepsItsOtherNames)
{
    struct Case {
        const char* name;
        std::string old;
        std::string built;
    };
    const Case cases[] = {
        {"longer", "the game's old file", Patterned(200000)},
        {"shorter", Patterned(200000), "built"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = "case" + std::to_string(index++) + "/";
        box.Write(folder + "game/OUT.DAT", c.old);
        box.MakeDir(folder + "proj");
        std::filesystem::create_hard_link(box.Path(folder + "game/OUT.DAT"), box.Path(folder + "proj/OUT.DAT"));
        zFILE_VDFS f(("\\" + folder + "proj\\OUT.DAT").c_str());
        ASSERT_EQ(f.Create(), 0);
        EXPECT_EQ(f.Write(c.built.data(), static_cast<long>(c.built.size())), 0);
        EXPECT_EQ(f.Close(), 0);
        // Large: compared whole, not printed.
        EXPECT_TRUE(box.Read(folder + "game/OUT.DAT") == c.built);
        EXPECT_TRUE(box.Read(folder + "proj/OUT.DAT") == c.built);
        EXPECT_EQ(std::filesystem::hard_link_count(box.Path(folder + "game/OUT.DAT")), 2u);
        EXPECT_EQ(box.Names(folder + "proj"), (Names{"OUT.DAT"}));
        EXPECT_EQ(box.Names(folder + "game"), (Names{"OUT.DAT"}));
    }

    // The copy into the file finds no room for the new bytes: refused before any byte of the file
    // changes, under both names it keeps its older bytes, and nothing is left beside it.
    box.Write("game/OUT.DAT", "old");
    box.MakeDir("proj");
    std::filesystem::create_hard_link(box.Path("game/OUT.DAT"), box.Path("proj/OUT.DAT"));
    const std::string built = Patterned(5000);
    int closed = 0;
    {
        zFILE_VDFS f("\\proj\\OUT.DAT");
        ASSERT_EQ(f.Create(), 0);
        EXPECT_EQ(f.Write(built.data(), static_cast<long>(built.size())), 0);
        EXPECT_EQ(f.Flush(), 0);
        DiskRoom room(1000);
        closed = f.Close();
    }
    EXPECT_NE(closed, 0);
    EXPECT_EQ(box.Read("game/OUT.DAT"), "old");
    EXPECT_EQ(box.Read("proj/OUT.DAT"), "old");
    EXPECT_EQ(std::filesystem::hard_link_count(box.Path("game/OUT.DAT")), 2u);
    EXPECT_EQ(box.Names("proj"), (Names{"OUT.DAT"}));
    EXPECT_EQ(box.Names("game"), (Names{"OUT.DAT"}));
    const Strings texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(Full("\\proj\\OUT.DAT") + "\""), std::string::npos) << texts[0];
}
#endif

// Off Windows a name of 250 characters, on Windows a path of 255: with the 14 characters that
// the name of a file beside adds, either would pass the system's limit.
TEST_F(FileTest, ALongTargetGetsANameBesideThatFits)
{
#ifdef _WIN32
    const std::string name = "OUTPUT_OF_THE_GAME.DAT";
    const std::size_t folderLength = 255 - name.size() - box.Root().size() - 2;
    const std::string folder(folderLength, 'f');
    const std::size_t cut = 259 - (box.Root().size() + folderLength + 2) - 14;
#else
    const std::string name = std::string(246, 'n') + ".dat";
    const std::string folder = "f";
    const std::size_t cut = 255 - 14;
#endif
    // What a write of the same target killed half way left goes.
    box.Write(folder + "/" + name.substr(0, cut) + ".~0123abcd.tmp", "half a file");
    box.Write(folder + "/" + name, "old file");
    zFILE_VDFS f(("\\" + folder + "\\" + name).c_str());
    ASSERT_EQ(f.Create(), 0);
    EXPECT_EQ(f.Write("new file"), 0);
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(box.Read(folder + "/" + name), "new file");
    EXPECT_EQ(box.Names(folder), (Names{name}));
}

TEST_F(FileTest, CopyGoesInBlocksOf100000Bytes)
{
    const std::string content = Patterned(250000);
    box.Write("src.bin", content);
    CountingFile source("\\src.bin");
    CountingFile target("\\dst.bin");
    EXPECT_TRUE(source.FileCopy(&target));
    EXPECT_EQ(source.reads, (std::vector<long>{100000, 100000, 50000}));
    EXPECT_EQ(target.writes, (std::vector<long>{100000, 100000, 50000}));
    EXPECT_FALSE(source.IsOpened());
    EXPECT_FALSE(target.IsOpened());
    EXPECT_EQ(box.Read("dst.bin"), content);
}

TEST_F(FileTest, CopyOntoItselfKeepsTheFile)
{
    box.Write("SRC.BIN", "content");
    zFILE_VDFS source("\\SRC.BIN");
    zFILE_VDFS target("\\src.bin");
    EXPECT_TRUE(source.FileCopy(&target));
    EXPECT_EQ(box.Read("SRC.BIN"), "content");
}

TEST_F(FileTest, CopyToATargetWithoutANameLeavesTheSourceOpen)
{
    box.Write("src.bin", "content");
    zFILE_VDFS source("\\src.bin");
    zFILE_VDFS target;
    EXPECT_FALSE(source.FileCopy(&target));
    EXPECT_EQ(Texts(), (Strings{"Warning: No Filename specified."}));
    EXPECT_TRUE(source.IsOpened());
    source.Close();
}

TEST_F(FileTest, CopyEndsWhenTheSourceGivesOutEarly)
{
    box.Write("src.bin", std::string(250000, 's'));
    box.Write("dst.bin", "older copy");
    CountingFile source("\\src.bin", 1);
    zFILE_VDFS target("\\dst.bin");
    EXPECT_FALSE(source.FileCopy(&target));
    EXPECT_EQ(source.reads, (std::vector<long>{100000}));
    EXPECT_FALSE(source.IsOpened());
    EXPECT_FALSE(target.IsOpened());
    // Part of the source does not take the older copy's place.
    EXPECT_EQ(box.Read("dst.bin"), "older copy");
    EXPECT_EQ(box.Names(""), (Names{"dst.bin", "src.bin"}));
}

TEST_F(FileTest, UpdateReplacesAPartThroughABackup)
{
    box.Write("src.d", "HELLO WORLD!");
    zFILE_VDFS f("\\src.d");
    g_errorReporter.SetFilterLevel(4);
    EXPECT_EQ(f.UpdateThroughBackup(6, "THERE", 5), 0);
    EXPECT_EQ(box.Read("src.d"), "HELLO THERE!");
    EXPECT_EQ(box.Read("src.bak"), "HELLO WORLD!");
    EXPECT_FALSE(f.IsOpened());
    EXPECT_EQ(Texts(), (Strings{"Updating Source (0.013kb)"}));

    // A position past the end appends; nothing is read beyond the backup.
    EXPECT_EQ(f.UpdateThroughBackup(100, " BYE", 3), 0);
    EXPECT_EQ(box.Read("src.d"), "HELLO THERE! BYE");
    EXPECT_EQ(box.Read("src.bak"), "HELLO THERE!");
}

TEST_F(FileTest, MoveRenameAndDelete)
{
    box.Write("a.txt", "A");
    box.Write("b.txt", "B");
    box.MakeDir("OUT/Story");

    zFILE_VDFS a("\\a.txt");
    EXPECT_TRUE(a.FileMove("\\OUT\\"));  // into the folder, under its own name
    EXPECT_EQ(a.GetPath(), "\\OUT\\a.txt");
    EXPECT_EQ(box.Read("OUT/a.txt"), "A");
    EXPECT_TRUE(a.FileMove("\\OUT\\Story\\Renamed.d"));  // and the file object follows
    EXPECT_EQ(a.GetPath(), "\\OUT\\Story\\Renamed.d");
    EXPECT_EQ(box.Read("OUT/Story/Renamed.d"), "A");
    EXPECT_FALSE(a.FileMove("\\MISSING\\"));
    EXPECT_EQ(a.GetPath(), "\\OUT\\Story\\Renamed.d");

    zFILE_VDFS b("\\b.txt");
    zFILE_VDFS onto("\\OUT\\Story\\Renamed.d");
    EXPECT_FALSE(b.FileRename(&onto));  // never over an existing file
    EXPECT_EQ(box.Read("b.txt"), "B");
    EXPECT_EQ(box.Read("OUT/Story/Renamed.d"), "A");

    ASSERT_EQ(b.Open(false), 0);
    EXPECT_TRUE(b.FileDelete());  // closes first
    EXPECT_FALSE(b.IsOpened());
    EXPECT_FALSE(box.Exists("b.txt"));
    EXPECT_FALSE(b.FileDelete());
}

TEST_F(FileTest, DirectoriesAndSearch)
{
    zFILE_VDFS dir("\\NEW\\");
    EXPECT_TRUE(dir.DirCreate());
    EXPECT_FALSE(dir.DirCreate());
    EXPECT_TRUE(zFILE_VDFS("\\NEW\\SUB\\x.txt").DirCreate());
    EXPECT_TRUE(box.Exists("NEW/SUB"));
    EXPECT_FALSE(dir.DirRemove());  // not empty
    EXPECT_TRUE(zFILE_VDFS("\\NEW\\SUB\\").DirRemove());
    EXPECT_TRUE(dir.DirRemove());
    EXPECT_FALSE(box.Exists("NEW"));

    box.Write("ANIMS/Humans/Deep.ASC", "x");
    box.Write("ANIMS/top.asc", "y");
    zFILE_VDFS found;
    EXPECT_EQ(found.SearchFile("C:\\ELSEWHERE\\deep.asc", "\\ANIMS", true), 0);
    EXPECT_EQ(found.GetPath(), "\\ANIMS\\Humans\\Deep.ASC");
    EXPECT_TRUE(found.Exists());
    EXPECT_EQ(found.SearchFile("TOP.ASC", "\\ANIMS\\", false), 0);
    EXPECT_EQ(found.GetPath(), "\\ANIMS\\top.asc");
    EXPECT_EQ(found.SearchFile("deep.asc", "\\ANIMS\\", false), zERR_FILE_NOT_FOUND);
    EXPECT_EQ(found.SearchFile("none.asc", "\\ANIMS\\", true), zERR_FILE_NOT_FOUND);
    EXPECT_EQ(found.GetPath(), "\\ANIMS\\top.asc");
}

// A job keeps the listings of the folders it searches; whatever the process itself
// then creates, replaces, moves or removes there is found (or missed) at once, in
// the search's order and with the name's own spelling.
TEST_F(FileTest, KeptListingsFollowWhatTheProcessChanges)
{
    box.Write("ANIMS/Humans/Walk.asc", "x");
    box.Write("ANIMS/Other.asc", "y");
#ifndef _WIN32
    // A folder differing only in letter case is another folder here, listed on its own.
    box.Write("ANIMS/HUMANS/Shout.asc", "h");
#endif
    auto search = [](const char* name) {
        zFILE_VDFS found;
        return found.SearchFile(name, "\\ANIMS", true) == 0 ? std::string(found.GetPath()) : std::string("-");
    };
    auto create = [](const char* path) {
        zFILE_VDFS made(path);
        ASSERT_EQ(made.Create(), 0);
        made.Write("z");
        ASSERT_EQ(made.Close(), 0);
    };
    {
        const zCHostListingKeeper kept;
        EXPECT_EQ(search("WALK.ASC"), "\\ANIMS\\Humans\\Walk.asc");
        EXPECT_EQ(search("run.asc"), "-");
#ifndef _WIN32
        EXPECT_EQ(search("shout.asc"), "\\ANIMS\\HUMANS\\Shout.asc");
#else
        // One folder however its letters beyond ASCII are spelled ("\xC0" and "\xE0" are
        // one letter in either case in the Western and Cyrillic code pages).
        EXPECT_TRUE(zFILE_VDFS("\\ANIMS\\\xC0ngst\\").DirCreate());
        create("\\ANIMS\\\xC0ngst\\Fall.asc");
        EXPECT_EQ(search("fall.asc"), "\\ANIMS\\\xC0ngst\\Fall.asc");
        create("\\ANIMS\\\xE0NGST\\Rise.asc");
        EXPECT_EQ(search("rise.asc"), "\\ANIMS\\\xC0ngst\\Rise.asc");
#endif
        // Made by the job: found, and before a file further down the tree.
        create("\\ANIMS\\Humans\\Run.ASC");
        EXPECT_EQ(search("run.asc"), "\\ANIMS\\Humans\\Run.ASC");
        create("\\ANIMS\\walk.ASC");
        EXPECT_EQ(search("WALK.ASC"), "\\ANIMS\\walk.ASC");
        EXPECT_TRUE(zFILE_VDFS("\\ANIMS\\walk.ASC").FileDelete());
        EXPECT_EQ(search("WALK.ASC"), "\\ANIMS\\Humans\\Walk.asc");
        EXPECT_TRUE(zFILE_VDFS("\\ANIMS\\Jump\\").DirCreate());
        create("\\ANIMS\\Jump\\Jump.asc");
        EXPECT_EQ(search("jump.asc"), "\\ANIMS\\Jump\\Jump.asc");
        zFILE_VDFS moved("\\ANIMS\\Other.asc");
        EXPECT_TRUE(moved.FileMove("\\ANIMS\\Humans\\"));
        EXPECT_EQ(search("other.asc"), "\\ANIMS\\Humans\\Other.asc");
        // Another program's file is seen once the job is over.
        box.Write("ANIMS/Sneak.asc", "s");
        EXPECT_EQ(search("sneak.asc"), "-");
    }
    EXPECT_EQ(search("sneak.asc"), "\\ANIMS\\Sneak.asc");
}

TEST_F(FileTest, CurrentDirectoryOfTheLayer)
{
    const std::string processDir = HostGetCurrentDir();
    zFILE_VDFS("\\ANIMS\\X.MDL").SetCurrentDir();
    EXPECT_EQ(g_currentDirectory, "\\ANIMS\\");
    zFILE_VDFS("Humans\\Y.MDL").SetCurrentDir();
    EXPECT_EQ(g_currentDirectory, "\\ANIMS\\Humans\\");
    zFILE_VDFS("C:\\OTHER\\Z.MDL").SetCurrentDir();
    EXPECT_EQ(g_currentDirectory, "\\ANIMS\\Humans\\");
    EXPECT_EQ(HostGetCurrentDir(), processDir);

    box.Write("ANIMS/Humans/Y.MDL", "y");
    zFILE_VDFS y("Y.MDL");
    EXPECT_TRUE(y.Exists());
}

TEST_F(FileTest, StatsGiveSizeAndLocalDate)
{
    box.Write("s.txt", std::string(123, 's'));
    zTFileStats stats;
    ASSERT_EQ(zFILE_VDFS("\\s.txt").GetStats(stats), 0);
    EXPECT_EQ(stats.size, 123);
    std::tm now{};
    ASSERT_TRUE(HostLocalTime(std::time(nullptr), now));
    EXPECT_EQ(stats.modifyDate.year, static_cast<unsigned>(now.tm_year + 1900));
    EXPECT_GE(stats.modifyDate.month, 1);
    EXPECT_LE(stats.modifyDate.month, 12);
    EXPECT_GE(stats.modifyDate.day, 1);
    EXPECT_EQ(zFILE_VDFS("\\none.txt").GetStats(stats), zERR_FILE_NOT_FOUND);
    EXPECT_EQ(Texts(), (Strings{"Warning: zDISK: No such file or directory. (ENOENT) in Read \"" +
                                Full("\\none.txt") + "\""}));
}

TEST_F(FileTest, ShutDownWarnsAboutFilesStillOpen)
{
    g_errorReporter.SetFilterLevel(3);
    EXPECT_TRUE(InitFileSystem());
    EXPECT_TRUE(IsFileSystemInitialised());
    zFILE_VDFS f("\\open.txt");
    ASSERT_EQ(f.Create(), 0);
    DeinitFileSystem();
    EXPECT_FALSE(IsFileSystemInitialised());
    f.Close();
    DeinitFileSystem();
    EXPECT_EQ(Texts(), (Strings{"Initialize file system", "Warning: 1 files are still open!"}));
}

} // namespace
