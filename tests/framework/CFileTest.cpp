// Disk files, memory files and CR LF text files.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "CFile.h"
#include "CMemFile.h"
#include "CStdioFile.h"
#ifdef _WIN32
#include "HeldFile.h"
#include "CopyFault.h"
#include "ImportStandIn.h"
#endif

namespace {

// A path in the test's temporary directory, removed afterwards.
class TempPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = ::testing::TempDir() + "tavrelin_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin";
        std::remove(m_path.c_str());
    }
    void TearDown() override { std::remove(m_path.c_str()); }

    std::string Contents() const
    {
        std::string data;
        if (std::FILE* f = std::fopen(m_path.c_str(), "rb")) {
            int ch;
            while ((ch = std::fgetc(f)) != EOF)
                data.push_back(static_cast<char>(ch));
            std::fclose(f);
        }
        return data;
    }

    void SetContents(const std::string& data) const
    {
        std::FILE* f = std::fopen(m_path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }

    std::string m_path;
};

std::string ReadAll(CFile& file, UINT chunk = 4096)
{
    std::string data;
    std::vector<char> buf(chunk);
    UINT n;
    while ((n = file.Read(buf.data(), chunk)) > 0)
        data.append(buf.data(), n);
    return data;
}

using CFileDisk = TempPath;
using CStdioFileText = TempPath;

} // namespace

TEST_F(CFileDisk, ReadWriteSeekAndLength)
{
    CFile file;
    ASSERT_TRUE(file.Open(m_path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetFilePath(), m_path.c_str());
    EXPECT_EQ(file.GetFileName(), "tavrelin_ReadWriteSeekAndLength.bin");
    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_EQ(file.Seek(2, CFile::begin), 2u);
    char buf[4] = {};
    EXPECT_EQ(file.Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "234");
    // Writing straight after reading needs the stream repositioned underneath.
    file.Write("ab", 2);
    EXPECT_EQ(file.GetPosition(), 7u);
    EXPECT_EQ(file.Seek(-1, CFile::end), 9u);
    EXPECT_EQ(file.Read(buf, 4), 1u);
    EXPECT_EQ(file.Read(buf, 4), 0u);
    file.SetLength(4);
    EXPECT_EQ(file.GetLength(), 4u);
    file.SeekToBegin();
    EXPECT_EQ(ReadAll(file), "0123");
    EXPECT_EQ(file.SeekToEnd(), 4u);
    try {
        file.Seek(-5, CFile::end);
        ADD_FAILURE() << "seek before the start";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::badSeek);
        e->Delete();
    }
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(Contents(), "0123");
}

TEST_F(CFileDisk, CreateTruncatesUnlessNoTruncate)
{
    SetContents("old data");
    {
        CFile file(m_path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        EXPECT_EQ(file.GetLength(), 8u);
        file.Write("new", 3);
    }
    EXPECT_EQ(Contents(), "new data");
    {
        CFile file(m_path.c_str(), CFile::modeRead);
        EXPECT_EQ(ReadAll(file, 3), "new data");
    }
    {
        CFile file(m_path.c_str(), CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(file.GetLength(), 0u);
    }
    EXPECT_EQ(Contents(), "");
    std::remove(m_path.c_str());
    {
        CFile file(m_path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
        file.Write("x", 1);
    }
    EXPECT_EQ(Contents(), "x");
}

namespace {

// A device that is always full, and that the system cannot flush to a disk.
const char* FullDevice()
{
#ifdef _WIN32
    return "Z:\\dev\\full";
#else
    return "/dev/full";
#endif
}

} // namespace

// What the runtime still holds in its buffer is refused only when the file is closed, and a
// close that said nothing would pass a cut-off file for a whole one.
TEST(CFileFullDisk, TheCloseReportsWhatTheDiskRefused)
{
    const char* full = FullDevice();
    for (const bool seekFirst : {false, true}) {
        SCOPED_TRACE(seekFirst ? "written out by a seek" : "written out by the close");
        CFile file;
        ASSERT_TRUE(file.Open(full, CFile::modeWrite));
        file.Write("a few bytes", 11);
        if (seekFirst) {
            try {
                file.Seek(0, CFile::begin);
            } catch (CFileException* e) {
                e->Delete();
            }
        }
        int cause = CFileException::none;
        try {
            file.Close();
        } catch (CFileException* e) {
            cause = e->m_cause;
            e->Delete();
        }
        EXPECT_NE(cause, CFileException::none);
        EXPECT_FALSE(file.IsOpen());
    }
}

// A flush puts the file on the disk, and says so when the system cannot, though the runtime
// held nothing to write.
TEST(CFileFullDisk, AFlushTheSystemCannotMakeThrows)
{
    CFile file;
    ASSERT_TRUE(file.Open(FullDevice(), CFile::modeWrite));
    CString name;
    try {
        file.Flush();
    } catch (CFileException* e) {
        name = e->m_strFileName;
        e->Delete();
    }
    EXPECT_EQ(name, FullDevice());
    file.Abort();
}

TEST_F(CFileDisk, OpenFailureNamesCauseAndFile)
{
    std::string missing = m_path + ".missing";
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(missing.c_str(), CFile::modeRead, &error));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_strFileName, missing.c_str());
    EXPECT_NE(error.GetErrorText().Find(missing.c_str()), -1) << static_cast<const char*>(error.GetErrorText());
    // The message is cut to the buffer and always terminated.
    char small[8];
    UINT help = 99;
    EXPECT_TRUE(error.GetErrorMessage(small, sizeof small, &help));
    EXPECT_EQ(std::strlen(small), 7u);
    EXPECT_EQ(help, 0u);
    EXPECT_EQ(CString(small), error.GetErrorText().Left(7));

    try {
        CFile thrown(missing.c_str(), CFile::modeRead);
        ADD_FAILURE() << "opened a missing file";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e->m_strFileName, missing.c_str());
        e->Delete();
    }

    // A closed file reports itself rather than touching a null stream.
    char buf[1];
    try {
        file.Read(buf, 1);
        ADD_FAILURE() << "read from a closed file";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::invalidFile);
        e->Delete();
    }
}

TEST(CMemFileGrowth, CapacityGrowsInWholeSteps)
{
    CMemFile file(100);
    EXPECT_EQ(file.GetBufferSize(), 0u);
    file.Write("a", 1);
    EXPECT_EQ(file.GetBufferSize(), 100u);
    std::vector<BYTE> block(150, 0x55);
    file.Write(block.data(), 150);
    EXPECT_EQ(file.GetBufferSize(), 200u);
    block.assign(1000, 0x66);
    file.Write(block.data(), 1000);
    EXPECT_EQ(file.GetBufferSize(), 1200u);
    EXPECT_EQ(file.GetLength(), 1151u);

    // A write past the end fills the gap with zeros.
    file.Seek(1160, CFile::begin);
    file.Write("z", 1);
    EXPECT_EQ(file.GetLength(), 1161u);
    BYTE tail[10];
    file.Seek(1151, CFile::begin);
    EXPECT_EQ(file.Read(tail, 10), 10u);
    EXPECT_EQ(std::vector<BYTE>(tail, tail + 10), (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0, 0, 0, 'z'}));
    file.SetLength(3);
    EXPECT_EQ(file.GetLength(), 3u);
    EXPECT_EQ(file.GetPosition(), 1161u);
    EXPECT_EQ(file.Read(tail, 10), 0u);
}

TEST(CMemFileGrowth, SizesNeverWrap)
{
    CMemFile file;
    EXPECT_EQ(file.Seek(0xFFFFFFF0u, CFile::begin), 0xFFFFFFF0u);
    try {
        file.Write("0123456789abcdefXYZ", 19);
        ADD_FAILURE() << "a write past 4 GiB was taken";
    } catch (CMemoryException* e) {
        e->Delete();
    }
    EXPECT_EQ(file.GetLength(), 0u);
    for (LONGLONG off : {-1LL, 0x100000000LL, LLONG_MIN, LLONG_MAX}) {
        try {
            file.Seek(off, CFile::begin);
            ADD_FAILURE() << off;
        } catch (CFileException* e) {
            EXPECT_EQ(e->m_cause, CFileException::badSeek);
            e->Delete();
        }
    }
    EXPECT_EQ(file.Seek(-0x10, CFile::current), 0xFFFFFFE0u);
}

TEST(CMemFileBuffer, DetachHandsOverTheMallocBlock)
{
    CMemFile file(16);
    file.Write("abc", 3);
    ASSERT_EQ(file.GetLength(), 3u);
    BYTE* data = file.Detach();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::memcmp(data, "abc", 3), 0);
    std::free(data);  // the sanitizer checks it was malloc'ed
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_EQ(file.GetPosition(), 0u);
    // The file goes on with a block of its own, freed with it.
    file.Write("de", 2);
    file.SeekToBegin();
    EXPECT_EQ(ReadAll(file), "de");
}

TEST(CMemFileBuffer, FixedBufferTakesNoMoreThanItHolds)
{
    BYTE buffer[6] = {'h', 'e', 'l', 'l', 'o', '!'};
    CMemFile file(buffer, 6);
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(ReadAll(file, 4), "hello!");
    file.Seek(1, CFile::begin);
    file.Write("EL", 2);
    EXPECT_EQ(buffer[1], 'E');
    file.Seek(4, CFile::begin);
    try {
        file.Write("xyz", 3);
        ADD_FAILURE() << "the fixed buffer grew";
    } catch (CMemoryException* e) {
        e->Delete();
    }
    // The failed write changed nothing.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 6), "hELlo!");
    EXPECT_EQ(file.GetLength(), 6u);
    try {
        file.SetLength(7);
        ADD_FAILURE() << "the fixed buffer grew";
    } catch (CMemoryException* e) {
        e->Delete();
    }
    EXPECT_EQ(file.Detach(), buffer);
}

TEST(CMemFileBuffer, GrowableAttachedBufferMovesToOwnBlock)
{
    BYTE buffer[4] = {'a', 'b', 'c', 'd'};
    CMemFile file(buffer, 4, 8);
    file.SeekToEnd();
    file.Write("ef", 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "abcd");
    file.SeekToBegin();
    EXPECT_EQ(ReadAll(file), "abcdef");
    EXPECT_EQ(file.GetBufferSize(), 8u);
    BYTE* data = file.Detach();
    EXPECT_NE(data, buffer);
    std::free(data);
}

TEST_F(CStdioFileText, WritesCrLfAndReadsEitherLineEnd)
{
    {
        CStdioFile file(m_path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        file.WriteString("one\ntwo\n\nlast");
    }
    EXPECT_EQ(Contents(), "one\r\ntwo\r\n\r\nlast");

    SetContents("a\r\nb\nc\rd\r\n\nend");
    CStdioFile file(m_path.c_str(), CFile::modeRead | CFile::typeText);
    std::vector<std::string> lines;
    CString line;
    while (file.ReadString(line))
        lines.push_back(static_cast<const char*>(line));
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c\rd", "", "end"}));
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
}

TEST_F(CStdioFileText, EmptyFileAndFinalLineEnd)
{
    SetContents("");
    CString line = "stale";
    {
        CStdioFile file(m_path.c_str(), CFile::modeRead);
        EXPECT_FALSE(file.ReadString(line));
        EXPECT_TRUE(line.IsEmpty());
    }
    SetContents("only\r\n");
    CStdioFile file(m_path.c_str(), CFile::modeRead);
    EXPECT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "only");
    EXPECT_FALSE(file.ReadString(line));
}

#ifdef _WIN32
namespace {

// A new folder of the test's own in the temporary directory, removed with what it holds.
class ScratchFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char full[MAX_PATH] = {};
        const std::string base = ::testing::TempDir() + "tavrelin_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_GT(::GetFullPathNameA(base.c_str(), MAX_PATH, full, nullptr), 0u);
        folder = std::string(full) + "\\";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            ::SetFileAttributesA(entry.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
        std::filesystem::remove_all(folder);
    }

    static void Put(const std::string& path, const std::string& data)
    {
        std::ofstream(path, std::ios::binary) << data;
    }
    static std::string Get(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::set<std::string> Names(const std::string& in) const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(in))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Writes text over path as the program's writers do.
    static BOOL Write(const std::string& path, const std::string& text, CFileException* error = nullptr)
    {
        CFile file;
        return CFile::WriteReplacing(
            file, path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, MOVEFILE_WRITE_THROUGH,
            [&](CFile& f) { f.Write(text.data(), static_cast<UINT>(text.size())); }, error);
    }

    std::string folder;
};

}  // namespace

// What lies beside a file before it is written: the program's own leftovers of that file (a
// write killed half way) go; a user's file, a read-only one, another file's leftover, a name
// that only looks alike and one that a writer of this process still holds stay.
TEST_F(ScratchFiles, OnlyTheProgramsOwnLeftoversOfTheFileAreRemoved)
{
    const std::string target = folder + "Mod.src";
    Put(target, "old");
    struct Case {
        const char* name;
        bool readOnly;
        bool stays;
    };
    const Case cases[] = {
        {"tav1A2B.tmp", false, true},
        {"Mod.src.~0123abcd.tmp", false, false},
        {"MOD.SRC.~89ABCDEF.TMP", false, false},
        {"Mod.src.~11112222.tmp", true, true},
        {"Other.src.~0123abcd.tmp", false, true},
        {"Mod.src.~0123abc.tmp", false, true},
        {"Mod.src.~0123abcg.tmp", false, true},
        {"AMod.src.~0123abcd.tmp", false, true},
    };
    std::set<std::string> staying = {"Mod.src"};
    for (const Case& c : cases) {
        Put(folder + c.name, "the user's");
        if (c.readOnly)
            ::SetFileAttributesA((folder + c.name).c_str(), FILE_ATTRIBUTE_READONLY);
        if (c.stays)
            staying.insert(c.name);
    }
    CString held;
    ASSERT_TRUE(CFile::CreateScratchBeside(target.c_str(), held));
    staying.insert(std::filesystem::path(static_cast<const char*>(held)).filename().string());

    ASSERT_TRUE(Write(target, "new"));
    EXPECT_EQ(Get(target), "new");
    EXPECT_EQ(Names(folder), staying);
    for (const Case& c : cases) {
        if (c.stays) {
            EXPECT_EQ(Get(folder + c.name), "the user's") << c.name;
        }
    }
    ::DeleteFileA(held);
}

// A file whose path is within 14 characters of the limit: its scratch name still fits.
TEST_F(ScratchFiles, ALongTargetIsWritten)
{
    const std::string name = "OUTPUT_OF_THE_GAME.SRC";
    const std::string deep = folder + std::string(255 - folder.size() - name.size() - 1, 'f') + "\\";
    std::filesystem::create_directories(deep);
    const std::string target = deep + name;
    ASSERT_EQ(target.size(), 255u);
    const std::string prefix = name.substr(0, MAX_PATH - 1 - deep.size() - 14);
    Put(deep + prefix + ".~0123abcd.tmp", "half a file");
    Put(target, "old");
    ASSERT_TRUE(Write(target, "new"));
    EXPECT_EQ(Get(target), "new");
    EXPECT_EQ(Names(deep), (std::set<std::string>{name}));
}

// A file in a folder whose name the code page lacks, named by the folder's short form (as the
// program names its own folder then): written over again and again, not only made.
TEST_F(ScratchFiles, AFileInAFolderWhoseNameTheCodePageLacksIsWrittenOverByItsShortName)
{
    const std::wstring wideFolder = std::filesystem::path(folder).wstring() + L"\u0422\u0435\u0441\u0442";
    ASSERT_TRUE(::CreateDirectoryW(wideFolder.c_str(), nullptr));
    wchar_t shortForm[MAX_PATH] = {};
    ASSERT_GT(::GetShortPathNameW(wideFolder.c_str(), shortForm, MAX_PATH), 0u);
    const std::filesystem::path wideTarget = std::filesystem::path(wideFolder) / L"Mod.src";
    const std::string target = std::filesystem::path(shortForm).string() + "\\Mod.src";
    ASSERT_EQ(target.find('?'), std::string::npos) << target;
    for (const char* text : {"first", "second", "third"}) {
        SCOPED_TRACE(text);
        CFileException error;
        EXPECT_TRUE(Write(target, text, &error)) << static_cast<const char*>(error.GetErrorText());
        std::ifstream in(wideTarget, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), text);
        // Where a writer puts its scratch file: a path that names this file.
        const CString final = CFile::FinalPathOf(target.c_str());
        EXPECT_NE(::GetFileAttributesA(final), INVALID_FILE_ATTRIBUTES) << static_cast<const char*>(final);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(wideFolder), std::filesystem::directory_iterator()), 1);
}

// A file with a second name (a hard link): the new bytes go into the file, so both names show
// them. Where that copy fails the file is named with the cause, and the whole new file stays
// beside it under the name the message gives.
TEST_F(ScratchFiles, AHardLinkedFileKeepsItsOtherName)
{
    const std::string target = folder + "Mod.src";
    const std::string other = folder + "Game.src";
    Put(target, "the game's old script, longer than the new");
    ASSERT_TRUE(::CreateHardLinkA(other.c_str(), target.c_str(), nullptr));
    ASSERT_TRUE(Write(target, "new"));
    EXPECT_EQ(Get(target), "new");
    EXPECT_EQ(Get(other), "new");
    EXPECT_EQ(Names(folder), (std::set<std::string>{"Game.src", "Mod.src"}));

    // A reader that shares no writing keeps the copy from starting: the file stays as it was.
    HeldFile reader(other, FILE_SHARE_READ, 0);
    ASSERT_TRUE(reader.IsOpen());
    CFileException error;
    EXPECT_FALSE(Write(target, "newer", &error));
    reader.LetGo();
    EXPECT_EQ(Get(target), "new");
    EXPECT_TRUE(error.m_strKeptFileName.IsEmpty());
    EXPECT_EQ(Names(folder), (std::set<std::string>{"Game.src", "Mod.src"}));
    const CString text = error.GetErrorText();
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    EXPECT_NE(text.Find(target.c_str()), -1) << static_cast<const char*>(text);
}

// A file with a second name whose copy in place fails: the disk refuses its growth, the copy of
// its older bytes beside it, the new part past them, or the copy over them. The file is then as
// it was under both names, and nothing stays beside it. Only where its older bytes cannot be put
// back either is it damaged: they and the whole new file stay beside it under names of their own
// (a user's file of such a name stays as it is), which the message gives and the next write of
// the file leaves.
TEST_F(ScratchFiles, AFailedCopyIntoAHardLinkedFileLeavesItAsItWasOrSaysWhereItsBytesAre)
{
    const std::string older = "the game's old script";
    const std::string newer = "the new script, longer than the old one";
    struct Case {
        const char* what;
        int from;
        int until;
        bool growth;
        bool damaged;
    };
    const Case cases[] = {
        {"the growth", 0, 0, true, false},
        {"the older bytes set aside", 1, 0, false, false},
        {"the part past the older bytes", 2, 0, false, false},
        {"the copy over the older bytes", 3, 3, false, false},
        {"the copy and the putting back", 3, 0, false, true},
    };
    const std::string target = folder + "Mod.src";
    const std::string other = folder + "Game.src";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : Names(folder))
            ::DeleteFileA((folder + name).c_str());
        Put(target, older);
        ASSERT_TRUE(::CreateHardLinkA(other.c_str(), target.c_str(), nullptr));
        Put(target + ".old", "the user's");
        CFileException error;
        {
            CopyFault fault(c.from, c.until, c.growth);
            ASSERT_TRUE(fault.IsSet());
            EXPECT_FALSE(Write(target, newer, &error));
        }
        EXPECT_EQ(error.m_cause, CFileException::diskFull);
        EXPECT_EQ(Get(target + ".old"), "the user's");
        const std::string text = static_cast<const char*>(error.GetErrorText());
        if (!c.damaged) {
            EXPECT_EQ(Get(target), older);
            EXPECT_EQ(Get(other), older);
            EXPECT_EQ(Names(folder), (std::set<std::string>{"Game.src", "Mod.src", "Mod.src.old"}));
            EXPECT_TRUE(error.m_strKeptFileName.IsEmpty() && error.m_strKeptOlderFileName.IsEmpty()) << text;
            continue;
        }
        EXPECT_EQ(std::string(error.m_strKeptOlderFileName), target + ".2.old");
        EXPECT_EQ(std::string(error.m_strKeptFileName), target + ".new");
        EXPECT_EQ(Get(target + ".2.old"), older);
        EXPECT_EQ(Get(target + ".new"), newer);
        EXPECT_EQ(text, "The disk is full; '" + target + "' could not be written. The file is damaged: its older bytes "
                        "stay beside it as '" + target + ".2.old', and the whole new file as '" + target + ".new'.");

        ASSERT_TRUE(Write(target, newer));
        EXPECT_EQ(Get(other), newer);
        EXPECT_EQ(Names(folder), (std::set<std::string>{"Game.src", "Mod.src", "Mod.src.old", "Mod.src.2.old",
                                                        "Mod.src.new"}));
    }
}

// The C runtime's write of the test program refused at once with the given reason, while the
// object lives.
class RefusedWrite {
public:
    explicit RefusedWrite(int given) { reason = given; }
    bool IsSet() const { return write.IsSet(); }

private:
    static std::size_t __cdecl Refuse(const void*, std::size_t, std::size_t, std::FILE*)
    {
        errno = reason;
        return 0;
    }

    static inline int reason = 0;
    ImportStandIn write{"msvcrt.dll", "fwrite", reinterpret_cast<const void*>(&Refuse)};
};

// The reason a write that stopped gives: the runtime's stale reason of an unrelated call (Wine's
// at a full disk), or none, reads as the full disk it is; on a disk with room the write's own
// reasons are named as they are.
TEST_F(ScratchFiles, AWriteThatStoppedNamesItsOwnReason)
{
    struct Case {
        int reason;
        int cause;
    };
    const Case cases[] = {
        {0, CFileException::diskFull},
        {ENOENT, CFileException::diskFull},
        {EEXIST, CFileException::diskFull},
        {ENOSPC, CFileException::diskFull},
        {EACCES, CFileException::accessDenied},
        {EPERM, CFileException::accessDenied},
        {EIO, CFileException::hardIO},
        {EBADF, CFileException::invalidFile},
        {EINVAL, CFileException::genericException},
    };
    const std::string path = folder + "Out.bin";
    const std::string data(100, 'x');
    for (const Case& c : cases) {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        int cause = CFileException::none;
        {
            RefusedWrite refused(c.reason);
            ASSERT_TRUE(refused.IsSet());
            try {
                file.Write(data.data(), static_cast<UINT>(data.size()));
            } catch (CFileException* e) {
                cause = e->m_cause;
                e->Delete();
            }
        }
        file.Abort();
        EXPECT_EQ(cause, c.cause) << "errno " << c.reason;
    }
}
#endif
