// The compiled script file: its layout byte by byte, loading and writing it back
// unchanged, refusing foreign and damaged files, and the symbol dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "CompiledUnitText.h"
#include "DiskRoom.h"
#include "FixtureProject.h"
#include "JobGlobals.h"
#include "JobGlobalsSnapshot.h"
#include "ParserCodeFixture.h"
#include "zCCSManager.h"

namespace {

// Adds helpers that spell out the expected file bytes by hand, so the saved file is checked
// against the layout rules, not against its own output.
class DatFileTest : public ParserCodeFixture {
protected:
    // A symbol record: has-name and name, the seven words, the content bytes, the parent.
    static std::string Record(const std::string& name, std::int32_t offset, std::int32_t packed,
                              const std::string& content, std::int32_t parent,
                              std::vector<std::int32_t> position = {0, 0, 0, 0})
    {
        // A word of 1 or 0 says whether a name follows; an empty name writes only the 0 word and
        // no newline, as the unnamed int below needs.
        std::string out = Int(name.empty() ? 0 : 1);
        if (!name.empty())
            out += name + "\n";
        // The word after the packed word is always 0 in these records, and the position words
        // follow it.
        out += Int(offset) + Int(packed) + Int(0);
        for (std::int32_t word : position)
            out += Int(word);
        return out + content + Int(parent);
    }

    // Count in the low bits, type from bit 12 and flags from bit 16; shift binds tighter than "|".
    // Example: Packed(3, 2, 1) = 3 | 8192 | 65536 = 73731.
    static std::int32_t Packed(int count, int type, int flags)
    {
        return count | type << 12 | flags << 16;
    }

    // Symbols of every kind and two bodies, linked; the literal "Hi" becomes symbol 9.
    void BuildProgram()
    {
        zCPar_Symbol* npc = DefineClass("C_NPC", {{"ID", zPAR_TYPE_INT, 1}});
        // An unnamed int with value 7 gives a record that has no name.
        Define("", zPAR_TYPE_INT)->SetValue(7);
        zCPar_Symbol* arr = Define("ARR", zPAR_TYPE_INT, 3, nullptr, zPAR_FLAG_CONST);
        for (int i = 0; i < 3; ++i)
            arr->SetValue(i + 1, i);
        zCPar_Symbol* texts = Define("TEXTS", zPAR_TYPE_STRING, 2, nullptr, zPAR_FLAG_CONST);
        texts->SetValue(zSTRING("a"), 0);
        texts->SetValue(zSTRING("bc"), 1);
        zCPar_Symbol* f = DefineFunction("F", zPAR_FLAG_CONST | zPAR_FLAG_RETURN);
        // F's offset holds its return type, which its record shows in the offset word.
        f->SetOffset(zPAR_TYPE_INT);
        f->SetSourcePosition(3, 2, 10, 20);
        Define("HERO", zPAR_TYPE_INSTANCE, 1, npc, zPAR_FLAG_CONST);
        Define("PI", zPAR_TYPE_FLOAT, 1, nullptr, zPAR_FLAG_CONST)->SetValue(1.5f);
        // 256 is written both as C_NPC's content and as C_NPC.ID's offset in the expected file.
        parser.BindClassOffset("C_NPC", 256);

        LinkChain(Chain({
            Node(EXP_FUNC, "F"), Text("Hi"), Name("TEXTS", zPAR_TYPE_STRING), Node(EXP_LET_STRING), Digit(5),
            Node(EXP_END_BLOCK), Node(EXP_END_FUNC),
            Node(EXP_PROTOTYPE, "HERO"), Op(EXP_LET, Name("ID"), Digit(1)), Node(EXP_END_BLOCK),
            Node(EXP_END_PROTOTYPE),
        }));
        // An error during the link stops the test here, before the file is compared.
        ASSERT_FALSE(HasLine("Error"));
    }

    // The program's file, written from the layout rules.
    static std::string ExpectedProgram()
    {
        // PI's content is stored as the raw 32-bit pattern of 1.5, copied with memcpy rather than
        // converted to an integer value.
        std::uint32_t onePointFive = 0;
        const float value = 1.5f;
        std::memcpy(&onePointFive, &value, 4);
        CodeBytes code;
        // The two bodies add up to 30 code bytes, the size the load and damage tests count on.
        code.Op(65, 9).Op(65, 5).Op(70).Op(64, 5).Op(60).Op(60);  // F at 0
        code.Op(64, 1).Op(65, 2).Op(9).Op(60);                      // HERO at 18
        std::string codeBytes;
        for (int byte : code.bytes)
            codeBytes += static_cast<char>(byte);

        // The file starts with the version byte 0x32 and the symbol count 10, then ten
        // sorted-index entries, each in 0..9.
        std::string out = "\x32" + Int(10);
        for (int number : {3, 4, 1, 2, 6, 7, 8, 5, 9, 0})
            out += Int(number);
        // The help instance comes first. HERO's content 18 is where its body starts, and its
        // parent 1 is C_NPC's index.
        out += Record("\xFFINSTANCE_HELP", 0, Packed(1, 7, 0), Int(0), -1);
        out += Record("C_NPC", 4, Packed(1, 4, 0), Int(256), -1);
        out += Record("C_NPC.ID", 256, Packed(1, 2, 4), "", 1);
        out += Record("", 0, Packed(1, 2, 0), Int(7), -1);
        out += Record("ARR", 0, Packed(3, 2, 1), Int(1) + Int(2) + Int(3), -1);
        out += Record("TEXTS", 0, Packed(2, 3, 1), "a\nbc\n", -1);
        out += Record("F", 2, Packed(0, 5, 3), Int(0), -1, {3, 2, 10, 20});
        out += Record("HERO", 0, Packed(1, 7, 1), Int(18), 1);
        out += Record("PI", 0, Packed(1, 1, 1), Int(static_cast<std::int32_t>(onePointFive)), -1);
        // The string is split in two because a hex escape would otherwise swallow the hex digits
        // "10000" that follow "\xFF".
        out += Record("\xFF" "10000", 0, Packed(1, 3, 1), "Hi\n", -1);
        // The code size comes right before the code bytes at the end of the file.
        return out + Int(static_cast<std::int32_t>(codeBytes.size())) + codeBytes;
    }

    int SymbolCount() const { return parser.GetSymbolTable().GetNumInList(); }
};

TEST_F(DatFileTest, LayoutFollowsTheSymbolsAndTheCode)
{
    BuildProgram();
    // SaveDat returns 0 on success and prints the file name.
    ASSERT_EQ(parser.SaveDat("Prog.dat"), 0);
    EXPECT_EQ(box.Read("Prog.dat"), ExpectedProgram());
    EXPECT_TRUE(HasLine("Prog.dat"));
}

#ifndef _WIN32
// With the room limited by DiskRoom the save returns -1, the old file keeps its bytes, no other
// file is left in the folder, and the file name is never printed as written.
TEST_F(DatFileTest, AFullDiskLeavesTheOlderDatAndSaysSo)
{
    BuildProgram();
    box.Write("Prog.dat", "the last build");
    {
        DiskRoom room(40);
        EXPECT_EQ(parser.SaveDat("Prog.dat"), -1);
    }
    EXPECT_EQ(box.Read("Prog.dat"), "the last build");
    EXPECT_EQ(box.Names(""), (std::set<std::string>{"Prog.dat"}));
    EXPECT_TRUE(HasLine("Error: zDISK:"));
    const std::vector<std::string> texts = Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Prog.dat"), 0);
}
#endif

TEST_F(DatFileTest, LoadingAndWritingBackKeepsEveryByte)
{
    box.Write("Prog.dat", ExpectedProgram());
    ASSERT_EQ(parser.LoadDat("Prog.dat"), 0);
    // The first record is the help instance, so its index is 0. HERO's stored parent index 1 must
    // resolve to the C_NPC symbol itself.
    EXPECT_EQ(SymbolCount(), 10);
    EXPECT_EQ(parser.GetHelpInstance(), 0);
    EXPECT_EQ(parser.GetCodeStack().GetDynSize(), 30);
    EXPECT_EQ(parser.GetSymbolTable().GetSymbol("HERO")->GetParent(), parser.GetSymbolTable().GetSymbol("C_NPC"));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Loading data...", "Prog.dat"}));

    ASSERT_EQ(parser.SaveDat("Copy.dat"), 0);
    EXPECT_EQ(box.Read("Copy.dat"), ExpectedProgram());

    // The resave job: the name's file part with ".dat", read and written again.
    zCParser other;
    // ReSaveDat returns 1 on success, unlike LoadDat and SaveDat, which return 0.
    ASSERT_EQ(other.ReSaveDat("Prog.src"), 1);
    EXPECT_EQ(box.Read("Prog.dat"), ExpectedProgram());
}

TEST_F(DatFileTest, AForeignFileIsRefusedAndChangesNothing)
{
    BuildProgram();
    const int symbols = SymbolCount();
    const std::vector<int> code = Code();
    std::string foreign = ExpectedProgram();
    // Only the version byte changes, from 0x32 to 0x31; an empty file is refused with the same
    // message.
    foreign[0] = '\x31';
    box.Write("Foreign.dat", foreign);
    box.Write("Empty.dat", "");
    host.Clear();

    // Even in fatal mode a refused file only counts an error: LoadDat returns -1 without throwing,
    // and the symbols and code stay as they were.
    parser.SetErrorMode(zPAR_ERROR_FATAL);
    EXPECT_EQ(parser.LoadDat("Foreign.dat"), -1);
    EXPECT_EQ(parser.LoadDat("Empty.dat"), -1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Loading data...", "Error: Dat-File is not compatible.",
                                                 "Loading data...", "Error: Dat-File is not compatible."}));
    // Counted, so the link that follows stops the job.
    EXPECT_EQ(parser.GetErrorCount(), 2);
    // Loading does not change the error mode.
    EXPECT_EQ(parser.GetErrorMode(), zPAR_ERROR_FATAL);
    EXPECT_EQ(SymbolCount(), symbols);
    EXPECT_EQ(Code(), code);
    EXPECT_EQ(parser.GetHelpInstance(), 0);
}

TEST_F(DatFileTest, DamagedFilesLeaveTheParserEmpty)
{
    const std::string good = ExpectedProgram();
    // The count follows the one version byte; the code size sits 4 bytes before the 30 code bytes
    // at the end.
    const std::size_t countAt = 1;
    const std::size_t codeSizeAt = good.size() - 30 - 4;
    std::vector<std::pair<std::string, std::string>> damaged;
    // Every cut: no prefix of the file is a whole program.
    for (std::size_t length = 1; length < good.size(); ++length)
        damaged.emplace_back("cut at " + std::to_string(length), good.substr(0, length));
    auto patched = [&](std::size_t at, std::int32_t value) {
        std::string bytes = good;
        bytes.replace(at, 4, Int(value));
        return bytes;
    };
    damaged.emplace_back("huge symbol count", patched(countAt, 0x7FFFFFFF));
    damaged.emplace_back("negative symbol count", patched(countAt, -1));
    // The first sorted-index entry is set to 10, one past the last valid index of the ten symbols.
    damaged.emplace_back("sorted index out of range", patched(countAt + 4, 10));
    damaged.emplace_back("huge code size", patched(codeSizeAt, 0x7FFFFFF0));
    damaged.emplace_back("negative code size", patched(codeSizeAt, -30));
    // 31 claims one byte more than the 30 that remain.
    damaged.emplace_back("code size past the end", patched(codeSizeAt, 31));

    for (const auto& d : damaged) {
        SCOPED_TRACE(d.first);
        // Each case starts from a reset parser with one symbol defined, so a count of 0 afterwards
        // shows that a damaged load empties the parser. A foreign file, by contrast, leaves it as
        // it was.
        parser.Reset();
        parser.SetErrorMode(zPAR_ERROR_FATAL);
        Define("KEPT_BEFORE", zPAR_TYPE_INT);
        host.Clear();
        box.Write("Damaged.dat", d.second);
        EXPECT_EQ(parser.LoadDat("Damaged.dat"), -1);
        EXPECT_EQ(SymbolCount(), 0);
        EXPECT_EQ(parser.GetCodeStack().GetDynSize(), 0);
        // The help instance falls back to -1, and exactly one error is counted.
        EXPECT_EQ(parser.GetHelpInstance(), -1);
        EXPECT_EQ(parser.GetErrorCount(), 1);
        EXPECT_TRUE(HasLine("Error: Dat-File 'Damaged.dat' is damaged: a count or size does not fit the file."));
    }
}

TEST_F(DatFileTest, BindingALoadedProgramOnlyChecksThePlatform)
{
    box.Write("Prog.dat", ExpectedProgram());
    const int savedJobMode = g_jobMode;
    // In this job mode Compile loads the existing Prog.dat and links it. The global is restored at
    // once, so the rest of the test runs in the usual mode.
    g_jobMode = zJOB_DECOMPILE_DAT;
    const int loaded = parser.Compile("Prog.src");
    g_jobMode = savedJobMode;
    ASSERT_EQ(loaded, 0);
    ASSERT_TRUE(parser.IsLinked());
    host.Clear();

    parser.SetErrorMode(zPAR_ERROR_FATAL);
    // The same offset as at build time is silent; a different one prints the platform error, yet
    // C_NPC's content and ID's offset keep 256.
    parser.BindClassOffset("C_NPC", 256);
    EXPECT_TRUE(Texts().empty());
    parser.BindClassOffset("C_NPC", 288);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Error: Dat-File is not compatible! Change platform!"});
    EXPECT_EQ(parser.GetSymbolTable().GetSymbol("C_NPC")->GetContent(), 256);
    EXPECT_EQ(parser.GetSymbolTable().GetSymbol("C_NPC.ID")->GetOffset(), 256);

    // Counted: the link that follows ends the job and writes nothing.
    EXPECT_THROW(parser.Link(), zTFatalAbort);
    // The counted error makes Link throw zTFatalAbort and print this line, and Prog.dat is left
    // untouched.
    EXPECT_TRUE(HasLine("Process stopped..."));
    EXPECT_EQ(box.Read("Prog.dat"), ExpectedProgram());
}

TEST_F(DatFileTest, NothingIsWrittenWhenTheResaveCannotRead)
{
    // The header claims 1000 symbols and has no data, so the read fails, ReSaveDat returns -1 and
    // the file keeps its bytes.
    box.Write("Bad.dat", "\x32" + Int(1000));
    EXPECT_EQ(parser.ReSaveDat("Bad"), -1);
    EXPECT_EQ(box.Read("Bad.dat"), "\x32" + Int(1000));
}

TEST_F(DatFileTest, SymbolDumpPrintsBodiesWithTheirJumpTargets)
{
    Define("X", zPAR_TYPE_INT);
    const int x = Index("X");
    // An external with one parameter; like the literal and AFTER, it gets no "Name = " line in the
    // dump.
    zCPar_Symbol* ext = DefineFunction("EXT", zPAR_FLAG_CONST | zPAR_FLAG_EXTERNAL);
    ext->SetElementCount(1);
    Define("EXT.PAR0", zPAR_TYPE_INT);
    DefineFunction("F");
    // IF X {X = 2;} ELSE {X = 3;}; then a literal.
    LinkChain(Chain({Node(EXP_FUNC, "F"), Name("X"), Node(EXP_IF, "", 0),
                     Op(EXP_LET, Name("X"), Digit(2)), Node(EXP_ELSE, "", 1), Node(EXP_END_IF, "", 0),
                     Op(EXP_LET, Name("X"), Digit(3)), Node(EXP_END_IF, "", 1), Text("T"), Node(EXP_END_FUNC)}),
              2);
    ASSERT_FALSE(HasLine("Error"));
    // X must be symbol 1 for the dump's references to match.
    ASSERT_EQ(x, 1);
    // After the literals: not printed.
    Define("AFTER", zPAR_TYPE_INT);
    host.Clear();

    ASSERT_EQ(parser.DumpSymbols(), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Symbols.txt - Creating..."});
    const std::string dump = box.Read("Symbols.txt");

    std::vector<std::string> names;
    // Takes the text after each "Name = " (7 characters) up to the end of its line.
    for (std::size_t at = dump.find("Name = "); at != std::string::npos; at = dump.find("Name = ", at + 1))
        names.push_back(dump.substr(at + 7, dump.find('\n', at) - at - 7));
    EXPECT_EQ(names, (std::vector<std::string>{"X", "F"}));

    // References are dumped in lower case, as "x" is for X, so symbol 5's name is lowered to
    // match.
    zSTRING literal = parser.GetSymbolTable().GetSymbol(5)->name;
    literal.Lower();
    // Jump targets appear both after E_IF and E_ELSE and as "26:" and "37:" labels before the code
    // they point at.
    const std::string code = "StackPos = 0\n"
                             "E_RF x E_IF 26\n E_DT 2 E_RF x =\n \nE_ELSE 37 \n26:\n"
                             "E_DT 3 E_RF x =\n \n37:\n"
                             "E_RF " + literal + " E_END \n";
    EXPECT_NE(dump.find(code), std::string::npos) << dump;
    // The body must also close the dump, with nothing after it.
    EXPECT_EQ(dump.substr(dump.size() - code.size()), code);
}

// savedGlobals is a member, so it is built before SetUp changes g_jobMode and destroyed after the
// test.
class FixtureProjectTest : public DatFileTest {
protected:
    void SetUp() override
    {
        DatFileTest::SetUp();
        g_jobMode = zJOB_COMPILE_SCRIPTS;
        parser.SetErrorMode(zPAR_ERROR_FATAL);
    }

    // The sources into the sandbox; the expected files stay where they are.
    void CopySources(const std::filesystem::path& folder)
    {
        // Only .d and .src files are copied. copy_file with default options throws if the target
        // exists, so this runs once per test.
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".d" || ext == ".src")
                std::filesystem::copy_file(entry.path(), box.Path(entry.path().filename().string()));
        }
    }

private:
    JobGlobalsSnapshot savedGlobals;
};

// The parent lines print addresses: only whether there is a parent is compared.
std::string WithoutAddresses(const std::string& dump)
{
    // Works line by line, keeping each newline. Any "Parent = " line other than "Parent = 0\n"
    // becomes "Parent = *\n", so a last "Parent = 0" without a newline turns into "Parent = *"
    // too.
    std::string out;
    std::size_t at = 0;
    while (at < dump.size()) {
        std::size_t end = dump.find('\n', at);
        end = end == std::string::npos ? dump.size() : end + 1;
        const std::string line = dump.substr(at, end - at);
        out += line.rfind("Parent = ", 0) == 0 && line != "Parent = 0\n" ? "Parent = *\n" : line;
        at = end;
    }
    return out;
}

std::string ReadFile(const std::filesystem::path& path)
{
    // A missing file gives an empty string, because the failed stream yields no characters.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(FixtureProjectTest, CompilesToTheExpectedDatAndDump)
{
    const std::filesystem::path folder = FixtureFolder() / "LinkerFixture";
    CopySources(folder);
    DefineFixtureExternals(parser);
    parser.SetMergeMode(1);
    // Merge mode 1 is set before compiling; the expected texts include Merged.d between the other
    // sources.
    ASSERT_EQ(parser.Compile("Fixture.src"), 0);
    parser.BindClassOffset("C_NPC", 256);
    parser.Link();
    ASSERT_EQ(parser.DumpSymbols(), 0);

    EXPECT_EQ(Texts(), (std::vector<std::string>{"Compiling...", "Classes.d", "Functions.d", "Instances.d",
                                                 "Merged.d", "Linking...", "Symbols: 52", "Code Size: 429 bytes.",
                                                 "Fixture.dat", "Symbols.txt - Creating..."}));
    // The dat must match the stored file byte for byte; the dump only after its parent lines are
    // masked.
    EXPECT_TRUE(box.Read("Fixture.dat") == ReadFile(folder / "Expected.dat"));
    EXPECT_EQ(WithoutAddresses(box.Read("Symbols.txt")), ReadFile(folder / "ExpectedSymbols.txt"));
    // The dialogue line of the output-unit call, with its comment as the text.
    EXPECT_EQ(CompiledUnitText("Info_Greet_15_01"), "Hello there!");

    // Loaded and written back, the file stays the same.
    zCParser loader;
    // A second parser reads the fixture's dat and writes it again; the bytes must not change.
    ASSERT_EQ(loader.LoadDat("Fixture.dat"), 0);
    ASSERT_EQ(loader.SaveDat("Again.dat"), 0);
    EXPECT_TRUE(box.Read("Again.dat") == ReadFile(folder / "Expected.dat"));
}

TEST_F(FixtureProjectTest, ErrorsNameFileAndLineAndLeaveNoDat)
{
    const struct {
        const char* file;
        const char* message;
        // Fatal errors throw at once. Counted ones throw only from the link, which also prints
        // "Process stopped...".
        bool fatal;  // else counted, and the link stops the job
    } cases[] = {
        {"NoReturn.d", "NoReturn.d(9):   Error: Func does not return - int", true},
        {"OutOfBounds.d", "OutOfBounds.d(7):   Error: Index = 5 out of bounds array 'PAIR'.", false},
        {"LargeIndex.d", "LargeIndex.d(7):   Error: Array-Index too large for the byte code (255 at most): BIG [256]",
         true},
    };
    const std::filesystem::path folder = FixtureFolder() / "LinkerErrors";
    CopySources(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        parser.Reset();
        host.Clear();
        host.GetSettings().BuildJobThread = 1;
        // Either call may throw; the test only needs zTFatalAbort from one of them.
        EXPECT_THROW(
            {
                parser.Compile(c.file);
                parser.Link();
            },
            zTFatalAbort);
        EXPECT_TRUE(HasLine(c.message));
        EXPECT_EQ(HasLine("Process stopped..."), !c.fatal);
        // The dat name is the file name up to its first '.', plus ".dat".
        const std::string dat = std::string(c.file).substr(0, std::string(c.file).find('.')) + ".dat";
        EXPECT_FALSE(box.Exists(dat));
    }
}

TEST_F(FixtureProjectTest, OnlyConditionFunctionsMayEndInAnIfThatReturnsTrue)
{
    CopySources(FixtureFolder() / "LinkerErrors");
    ASSERT_EQ(parser.Compile("Conditions.d"), 0);
    parser.Link();
    // Keeps only the lines that contain "Warning: ".
    const std::vector<std::string> warnings = [this] {
        std::vector<std::string> found;
        for (const std::string& line : Texts()) {
            if (line.find("Warning: ") != std::string::npos)
                found.push_back(line);
        }
        return found;
    }();
    EXPECT_EQ(warnings, std::vector<std::string>{"Conditions.d(18):   Warning: Function should return value"});
    // The warning does not stop the job: the dat is still written.
    EXPECT_TRUE(box.Exists("Conditions.dat"));
}

} // namespace
