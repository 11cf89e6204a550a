// The decompiler's statement writer: the text of each construct, and that the text
// compiles back to the same byte code.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DecompileTestAccess.h"
#include "FixtureProject.h"
#include "IdeServices.h"
#include "JobGlobals.h"
#include "JobGlobalsSnapshot.h"
#include "SymbolFileFixture.h"
#include "zCCSLib.h"
#include "zCCSManager.h"
#include "zCParOpcodes.h"
#include "zCParser.h"
#include "zERROR.h"
#include "zFILE_VDFS.h"

namespace {

// The prelude comes before every snippet's source, so its symbols keep the same indexes across
// both compiles of a round trip. Te is a bodyless instance whose name is the start of Test.
const char* const kPrelude = R"(
CLASS C_NPC
{
	VAR INT id;
	VAR STRING name[2];
	VAR INT attribute[4];
	VAR INT level;
	VAR FUNC daily_routine;
};
CLASS C_INFO
{
	VAR INT npc;
	VAR STRING description;
};
CLASS C_SVM
{
	VAR STRING Hello;
};
CONST INT TRUE = 1;
CONST INT ATR_HITPOINTS = 0;
CONST INT ATR_HITPOINTS_MAX = 1;
CONST INT ATR_MANA = 2;
VAR INT counter;
VAR FLOAT speed;
VAR INT table[3];
VAR STRING text;
VAR FUNC callback;
VAR C_NPC self;
VAR C_NPC other;
VAR C_NPC hero;
FUNC INT Add(VAR INT a, VAR INT b)
{
	return a + b;
};
FUNC VOID Rtn_Start()
{
};
PROTOTYPE Npc_Default(C_NPC)
{
	level = 1;
};
INSTANCE PC_Hero(Npc_Default)
{
	id = 1;
};
INSTANCE Te(C_NPC);
)";

// One body: its declaration head and locals, its statements and their expected text
// (one tab deep, as in a declaration).
struct Snippet {
    // Name shown by SCOPED_TRACE when a snippet fails.
    const char* title;
    // Declaration line of the body, such as a FUNC or INSTANCE head.
    const char* head;
    // Local declarations placed before the statements; they are not part of the written text.
    const char* locals;
    // Statements as compiled the first time.
    const char* body;
    // Text the statement writer must produce, which is also compiled the second time.
    const char* expected;
};

std::string Source(const Snippet& snippet, const std::string& body)
{
    // For example, head "FUNC VOID Test()", no locals and body "\tx = 1;\n" give "FUNC VOID
    // Test()\n{\n\tx = 1;\n};\n".
    return std::string(snippet.head) + "\n{\n" + snippet.locals + body + "};\n";
}

class DecompileCodeTest : public SymbolFileFixture {
protected:
    void SetUp() override
    {
        SymbolFileFixture::SetUp();
        host.GetSettings().BuildJobThread = 1;
        // The name base learns the sources' spellings, as a real decompile has them.
        g_saveNameBase = 1;
        // With insert space on, a call gets a blank before its bracket and after each argument
        // comma, as the expected texts show.
        g_insertSpace = 1;
        // The platform global selects which index names apply; see the array size test.
        g_platform = zPLATFORM_FIRST_GAME;
    }

    // Externals must be defined on each parser before it parses, or the snippets' calls to them
    // would not compile.
    static void DefineExternals(zCParser& parser)
    {
        DefineFixtureExternals(parser);
        parser.DefineExternal("Npc_HasItems", 0x65D300, zPAR_TYPE_INT, {zPAR_TYPE_INSTANCE, zPAR_TYPE_INT});
        parser.DefineExternal("Npc_SetSpeed", 0x65D340, zPAR_TYPE_VOID, {zPAR_TYPE_INSTANCE, zPAR_TYPE_FLOAT});
        parser.DefineExternal("AI_StartState", 0x65D380, zPAR_TYPE_VOID,
                              {zPAR_TYPE_INSTANCE, zPAR_TYPE_FUNC, zPAR_TYPE_INT, zPAR_TYPE_STRING});
    }

    // The prelude and the source compiled and linked by a parser of their own.
    std::unique_ptr<zCParser> Compile(const std::string& source)
    {
        // Each compile gets a parser of its own, so the first and second compile of a round trip
        // share no symbols.
        auto parser = std::make_unique<zCParser>();
        DefineExternals(*parser);
        box.Write("T.D", kPrelude + source);
        parser->ParseFile("\\T.D");
        parser->Link();
        return parser;
    }

    static std::vector<int> Code(const zCParser& parser)
    {
        const zCPar_Stack& stack = parser.GetCodeStack();
        // The whole code stack is copied, prelude included, from its start up to its current size.
        return std::vector<int>(stack.GetData(), stack.GetData() + stack.GetDynSize());
    }

    // Where the statements of a body begin: after a function's parameter pops
    // (a push and an assignment each) and an instance's call of its prototype.
    static int StatementStart(zCParser& parser, zCPar_Symbol* owner)
    {
        // GetContent is the body's first code address. Each parameter pop takes 6 bytes, so two
        // INT parameters start the statements at content + 12. A prototype call is one opcode with
        // a 4-byte operand, 5 bytes; an instance made directly from a class skips nothing.
        int start = owner->GetContent();
        if (owner->GetType() == zPAR_TYPE_FUNC)
            start += 6 * owner->GetElementCount();
        else if (owner->GetType() == zPAR_TYPE_INSTANCE && owner->GetParent() &&
                 owner->GetParent()->GetType() == zPAR_TYPE_PROTOTYPE)
            start += 5;
        (void)parser;
        return start;
    }

    // The statement writer over the body of the named symbol, as file text.
    std::string Write(zCParser& parser, const char* name, int start = -2)
    {
        zCPar_Symbol* owner = parser.GetSymbolTable().GetSymbol(zSTRING(name));
        EXPECT_NE(owner, nullptr) << name;
        // A missing symbol has already failed the expectation above; it yields empty text.
        if (!owner)
            return std::string();
        DecompileTestAccess::Body(parser, owner);
        zFILE_VDFS out("\\OUT.D");
        EXPECT_EQ(out.Create(), 0);
        // -2 is the default meaning "compute StatementStart"; any other start is passed through
        // unchanged.
        parser.GetDecompiler().DoStack(out, start == -2 ? StatementStart(parser, owner) : start, -1);
        out.Close();
        return box.Read("OUT.D");
    }

    // Golden text, then the text compiled in place of the body gives the same code.
    void ExpectRoundTrip(const Snippet& snippet)
    {
        SCOPED_TRACE(snippet.title);
        // The written text is compiled again in place of the body; equal code shows that the text
        // means the same program. On a mismatch the text is printed.
        std::unique_ptr<zCParser> first = Compile(Source(snippet, snippet.body));
        const std::string text = Write(*first, "TEST");
        EXPECT_EQ(text, snippet.expected);
        std::unique_ptr<zCParser> second = Compile(Source(snippet, text));
        EXPECT_EQ(Code(*first), Code(*second)) << text;
    }

    // The snapshot is constructed with the fixture, before SetUp changes the job globals.
    JobGlobalsSnapshot savedGlobals;
};

TEST_F(DecompileCodeTest, ExpressionsComeBackAsTheyCompile)
{
    // A left-to-right run like a + b + counter needs no brackets, while the right-nested
    // subtraction keeps its own, and a product inside a sum gains them. - -a comes back as -(-a).
    const Snippet snippets[] = {
        {"assignments and operator runs", "FUNC INT Test(VAR INT a, VAR INT b)", "\tVAR INT x;\n",
         "\tx = a + b + counter;\n"
         "\tx = a - (b - counter);\n"
         "\tx = a * b + counter;\n"
         "\tx = 1 << 10;\n"
         "\tx += 2;\n"
         "\tx -= a;\n"
         "\tx *= 3;\n"
         "\tx /= b % 4;\n"
         "\treturn x;\n",
         "\tx = a + b + counter;\n"
         "\tx = a - (b - counter);\n"
         "\tx = (a * b) + counter;\n"
         "\tx = 1 << 10;\n"
         "\tx += 2;\n"
         "\tx -= a;\n"
         "\tx *= 3;\n"
         "\tx /= b % 4;\n"
         "\treturn x;\n"},
        {"unary operators, also before brackets", "FUNC VOID Test(VAR INT a, VAR INT b)", "\tVAR INT x;\n",
         "\tx = -a;\n"
         "\tx = ~a;\n"
         "\tx = +a;\n"
         "\tx = -(a + b);\n"
         "\tx = ~(a | b) & 7;\n"
         "\tx = - -a;\n"
         "\tx = 4294967295;\n",
         "\tx = -a;\n"
         "\tx = ~a;\n"
         "\tx = +a;\n"
         "\tx = -(a + b);\n"
         "\tx = ~(a | b) & 7;\n"
         "\tx = -(-a);\n"
         "\tx = 4294967295;\n"},
        {"variables, members and element 0 by its index name", "FUNC VOID Test()", "",
         "\ttable[2] = table[1] + table;\n"
         "\tself.attribute[ATR_MANA] = self.attribute[ATR_HITPOINTS];\n"
         "\tself.level = other.attribute[1];\n",
         "\ttable[2] = table[1] + table[0];\n"
         "\tself.attribute[ATR_MANA] = self.attribute[ATR_HITPOINTS];\n"
         "\tself.level = other.attribute[ATR_HITPOINTS_MAX];\n"},
        {"values of every type", "FUNC VOID Test()", "",
         "\tspeed = 0.1;\n"
         "\tspeed = -2.5;\n"
         "\tspeed = 16777217;\n"
         "\ttext = \"Hello\";\n"
         "\ttext = text;\n"
         "\tcallback = Rtn_Start;\n",
         "\tspeed = 0.1;\n"
         "\tspeed = -2.5;\n"
         "\tspeed = 16777216.0;\n"
         "\ttext = \"Hello\";\n"
         "\ttext = text;\n"
         "\tcallback = Rtn_Start;\n"},
        {"calls and their arguments", "FUNC VOID Test()", "\tVAR INT x;\n",
         "\tPrint(IntToString(Add(counter, 2)));\n"
         "\tAI_StartState(self, Rtn_Start, 1, \"Start\");\n"
         "\tAI_StartState(hero, NOFUNC, 0, \"\");\n"
         "\tNpc_SetSpeed(hero, 1.25);\n"
         "\tNpc_SetSpeed(other, speed);\n"
         "\tNpc_SetSpeed(NULL, 0.5);\n"
         "\tx = Hlp_Random(10) + Npc_HasItems(self, PC_Hero);\n"
         "\ttext = IntToString(x);\n"
         "\ttext = IntToString(table);\n",
         "\tPrint (IntToString (Add (counter, 2)));\n"
         "\tAI_StartState (self, Rtn_Start, 1, \"Start\");\n"
         "\tAI_StartState (hero, NOFUNC, 0, \"\");\n"
         "\tNpc_SetSpeed (hero, 1.25);\n"
         "\tNpc_SetSpeed (other, speed);\n"
         "\tNpc_SetSpeed (NULL, 0.5);\n"
         "\tx = Hlp_Random (10) + Npc_HasItems (self, PC_Hero);\n"
         "\ttext = IntToString (x);\n"
         // An argument is the array itself, not its element 0.
         "\ttext = IntToString (table);\n"},
    };
    // Every snippet gets its own two compiles.
    for (const Snippet& snippet : snippets)
        ExpectRoundTrip(snippet);
}

TEST_F(DecompileCodeTest, IfChainsComeBackInTheirLayout)
{
    // Each brace goes on its own line one tab deeper, else-if links stay at the if's depth, and
    // the closing brace of the whole chain takes the semicolon. Comparisons joined by && are
    // bracketed one by one.
    const Snippet snippets[] = {
        {"if, if-else, else-if and nested ifs", "FUNC VOID Test(VAR INT a, VAR INT b)", "",
         "\tif (a < b) { counter = 1; };\n"
         "\tif (a == b) { counter = 2; } else { counter = 3; };\n"
         "\tif (a > b) { counter = 4; } else if (a == 0) { counter = 5; } else if (b == 0) { counter = 6; }"
         " else { counter = 7; };\n"
         "\tif (a != b) { if (b > 0) { return; }; counter = 8; };\n"
         "\tif (a <= b) { } else if (b >= a) { counter = 9; };\n"
         "\tif (a) { counter = 1; } else { if (b) { counter = 2; }; counter = 3; };\n",
         "\tif (a < b)\n\t{\n\t\tcounter = 1;\n\t};\n"
         "\tif (a == b)\n\t{\n\t\tcounter = 2;\n\t}\n\telse\n\t{\n\t\tcounter = 3;\n\t};\n"
         "\tif (a > b)\n\t{\n\t\tcounter = 4;\n\t}\n"
         "\telse if (a == 0)\n\t{\n\t\tcounter = 5;\n\t}\n"
         "\telse if (b == 0)\n\t{\n\t\tcounter = 6;\n\t}\n"
         "\telse\n\t{\n\t\tcounter = 7;\n\t};\n"
         "\tif (a != b)\n\t{\n\t\tif (b > 0)\n\t\t{\n\t\t\treturn;\n\t\t};\n\t\tcounter = 8;\n\t};\n"
         "\tif (a <= b)\n\t{\n\t}\n\telse if (b >= a)\n\t{\n\t\tcounter = 9;\n\t};\n"
         "\tif (a)\n\t{\n\t\tcounter = 1;\n\t}\n\telse\n\t{\n\t\tif (b)\n\t\t{\n\t\t\tcounter = 2;\n\t\t};\n"
         "\t\tcounter = 3;\n\t};\n"},
        // An empty else part leaves the jump over it as the last instruction of a block.
        {"empty blocks", "FUNC VOID Test(VAR INT a, VAR INT b)", "",
         "\tif (a) { if (b) { counter = 1; } else { }; };\n"
         "\tif (a) { if (b) { counter = 2; }; } else { };\n"
         "\tif (a) { } else { };\n",
         "\tif (a)\n\t{\n\t\tif (b)\n\t\t{\n\t\t\tcounter = 1;\n\t\t}\n\t\telse\n\t\t{\n\t\t};\n\t};\n"
         "\tif (a)\n\t{\n\t\tif (b)\n\t\t{\n\t\t\tcounter = 2;\n\t\t};\n\t}\n\telse\n\t{\n\t};\n"
         "\tif (a)\n\t{\n\t}\n\telse\n\t{\n\t};\n"},
        {"conditions and returns of a value", "FUNC INT Test(VAR INT a)", "",
         "\tif (!(a < 1) || (a >= 2 && a != 3)) { return Hlp_Random(a); };\n"
         "\tif (Npc_HasItems(self, PC_Hero) > 0) { return 1; } else if (hero == other) { return 2; };\n"
         "\tHlp_Random(3);\n",
         "\tif (!(a < 1) || ((a >= 2) && (a != 3)))\n\t{\n\t\treturn Hlp_Random (a);\n\t};\n"
         "\tif (Npc_HasItems (self, PC_Hero) > 0)\n\t{\n\t\treturn 1;\n\t}\n"
         "\telse if (hero == other)\n\t{\n\t\treturn 2;\n\t};\n"
         "\tHlp_Random (3);\n"},
        {"a returned float", "FUNC FLOAT Test()", "", "\treturn 2.75;\n", "\treturn 2.75;\n"},
        {"a returned string", "FUNC STRING Test()", "", "\tif (counter) { return \"one\"; };\n\treturn text;\n",
         "\tif (counter)\n\t{\n\t\treturn \"one\";\n\t};\n\treturn text;\n"},
        {"a void return before the end", "FUNC VOID Test()", "", "\tcounter = 1;\n\treturn;\n\tcounter = 2;\n",
         "\tcounter = 1;\n\treturn;\n\tcounter = 2;\n"},
    };
    // Every snippet gets its own round trip.
    for (const Snippet& snippet : snippets)
        ExpectRoundTrip(snippet);
}

TEST_F(DecompileCodeTest, NumbersAreInstanceNamesOnlyWhereAnInstanceFits)
{
    // Compiling the prelude alone gives the indexes of SELF and HERO, which are the same after the
    // body is added, since the prelude comes first.
    const std::string self = std::to_string(Compile("")->GetSymbolTable().GetIndex(zSTRING("SELF")));
    const std::string hero = std::to_string(Compile("")->GetSymbolTable().GetIndex(zSTRING("HERO")));
    // A number assigned to or compared with the int x stays a number, and so does hero + 1. A
    // comparison of two such numbers comes back as self == hero, and a number passed as
    // Npc_HasItems's instance argument comes back as hero.
    const std::string body = "\tx = " + self + ";\n\tif (x == " + self + ") { x = " + hero + " + 1; };\n\tif (" + self +
                             " == " + hero + ") { x = Npc_HasItems(other, " + hero + "); };\n";
    const std::string expected = "\tx = " + self + ";\n\tif (x == " + self + ")\n\t{\n\t\tx = " + hero +
                                 " + 1;\n\t};\n\tif (self == hero)\n\t{\n\t\tx = Npc_HasItems (other, hero);\n\t};\n";
    const Snippet snippet{"numbers of instances", "FUNC VOID Test()", "\tVAR INT x;\n", body.c_str(), expected.c_str()};
    ExpectRoundTrip(snippet);
}

TEST_F(DecompileCodeTest, NumbersAreQuestionedOnlyAtAChattyFilterLevel)
{
    // Five literals are assigned to an int: 5, 0, 999, 1000 and 9999.
    std::unique_ptr<zCParser> parser =
        Compile("FUNC VOID Test()\n{\n\tcounter = 5;\n\tcounter = 0;\n\tcounter = 999;\n\tcounter = 1000;\n"
                "\tcounter = 9999;\n};\n");
    // At the default filter level no value is questioned.
    Write(*parser, "TEST");
    EXPECT_FALSE(HasLine("Probably INT"));
    g_errorReporter.SetFilterLevel(9);
    Write(*parser, "TEST");
    // At level 9 exactly one of the five is questioned, and the check below shows it is 5.
    const std::vector<std::string> questioned = Texts();
    EXPECT_EQ(std::count_if(questioned.begin(), questioned.end(),
                            [](const std::string& text) { return text.find("Probably INT") != std::string::npos; }),
              1)
        << ::testing::PrintToString(questioned);
    EXPECT_TRUE(HasLine("Warning: Probably INT - 5?"));
}

TEST_F(DecompileCodeTest, LongElseIfChainsStayAtOneLevel)
{
    // Far more links than blocks may nest.
    std::string body = "\tif (a == 0) { counter = 0; }";
    // The first link is written as an if; every later one is written as an else if at the same
    // depth.
    std::string expected = "\tif (a == 0)\n\t{\n\t\tcounter = 0;\n\t}\n";
    // Numbers past the symbols', which a comparison might take for instances.
    for (int i = 1001; i < 1300; ++i) {
        // i runs from 1001 to 1299, giving 299 else-if links and 300 conditions in all.
        const std::string n = std::to_string(i);
        body += " else if (a == " + n + ") { counter = " + n + "; }";
        expected += "\telse if (a == " + n + ")\n\t{\n\t\tcounter = " + n + ";\n\t}\n";
    }
    body += ";\n";
    // The last "}\n" becomes "};\n", since only the chain's final brace takes the semicolon:
    // "\t}\n" turns into "\t};\n".
    expected.replace(expected.size() - 2, 2, "};\n");
    const Snippet snippet{"a chain of 300", "FUNC VOID Test(VAR INT a)", "", body.c_str(), expected.c_str()};
    ExpectRoundTrip(snippet);
    // A flat chain of 300 raises no error, unlike the deeply nested blocks in the damaged code
    // test.
    EXPECT_EQ(host.GetErrorCount(), 0);
}

TEST_F(DecompileCodeTest, InsertSpaceOffWritesNoBlanks)
{
    // With insert space off, no blank goes before a bracket or after a comma, but the blanks
    // around a binary operator such as a + 1 remain.
    g_insertSpace = 0;
    const Snippet snippet{"insert space off", "FUNC VOID Test(VAR INT a)", "",
                          "\tif (a) { AI_StartState(self, Rtn_Start, a + 1, \"Start\"); };\n",
                          "\tif(a)\n\t{\n\t\tAI_StartState(self,Rtn_Start,a + 1,\"Start\");\n\t};\n"};
    ExpectRoundTrip(snippet);
}

TEST_F(DecompileCodeTest, InstanceBodiesAndDialogueLines)
{
    // The prototype call at the start of the instance body is skipped by StatementStart. The
    // spoken text after // comes back as a comment after a tab.
    const Snippet snippets[] = {
        {"an instance of a prototype", "INSTANCE Test(Npc_Default)", "",
         "\tid = 2;\n"
         "\tname[0] = \"Wolf\";\n"
         "\tname[1] = \"Dog\";\n"
         "\tattribute[ATR_HITPOINTS] = 40;\n"
         "\tdaily_routine = Rtn_Start;\n"
         "\tAI_Output(self, other, \"Test_Greet_15_01\"); //Hello there!\n"
         "\tAI_Output(Te, self, \"Test_Greet_15_02\"); //Who?\n",
         "\tid = 2;\n"
         "\tname[0] = \"Wolf\";\n"
         "\tname[1] = \"Dog\";\n"
         "\tattribute[ATR_HITPOINTS] = 40;\n"
         "\tdaily_routine = Rtn_Start;\n"
         "\tAI_Output (self, other, \"Test_Greet_15_01\");\t//Hello there!\n"
         // An instance whose name begins the body's own is not the body's.
         "\tAI_Output (Te, self, \"Test_Greet_15_02\");\t//Who?\n"},
        // Both names share one body: the second prototype call is the declaration's.
        {"instances sharing one body", "INSTANCE Test, Test_Twin(Npc_Default)", "", "\tid = 3;\n", "\tid = 3;\n"},
    };
    for (const Snippet& snippet : snippets)
        ExpectRoundTrip(snippet);
}

TEST_F(DecompileCodeTest, DialogueKeyAndSvmComments)
{
    // C_INFO's npc member names the dialogue's speaker.
    std::unique_ptr<zCParser> parser = Compile("INSTANCE Test(C_INFO)\n{\n\tnpc = PC_Hero;\n\tdescription = \"Hi\";\n};\n"
                                               "INSTANCE Svm_Test(C_SVM)\n{\n\tHello = \"SVM_Test_Hello\";\n};\n");
    // The two flag values are passed as they stand; the output below shows the plain statements.
    DecompileTestAccess::Flags(*parser, 0, 1);
    EXPECT_EQ(Write(*parser, "TEST"), "\tnpc = PC_Hero;\n\tdescription = \"Hi\";\n");
    // The key is built from the instance assigned to npc: PC_Hero gives "dia_pc_hero".
    EXPECT_EQ(DecompileTestAccess::FileKey(*parser), "dia_pc_hero");

    // The unit alone, not the empty one of the same name the compile added.
    g_csManager->GetLibrary()->DeleteAll();
    // The library holds just this one unit with its text, so the comment must come from it.
    g_csManager->AddOutputUnit("SVM_Test_Hello", "Hello, stranger.");
    const int linesBefore = DecompileTestAccess::LineCount(*parser);
    zCPar_Symbol* svm = parser->GetSymbolTable().GetSymbol(zSTRING("SVM_TEST"));
    ASSERT_NE(svm, nullptr);
    // The SVM instance has no prototype, so its statements start at its content address, which is
    // passed directly below.
    DecompileTestAccess::Body(*parser, svm);
    DecompileTestAccess::Flags(*parser, 1, 0);
    zFILE_VDFS out("\\OUT.D");
    ASSERT_EQ(out.Create(), 0);
    parser->GetDecompiler().DoStack(out, svm->GetContent(), -1);
    out.Close();
    // A string naming a unit in the library is followed by that unit's text as a comment, and the
    // written line count rises by exactly 1.
    EXPECT_EQ(box.Read("OUT.D"), "\tHello = \"SVM_Test_Hello\";\t//Hello, stranger.\n");
    EXPECT_EQ(DecompileTestAccess::LineCount(*parser) - linesBefore, 1);

    // A spoken line the library does not hold: an empty comment, and the unit named.
    std::unique_ptr<zCParser> spoken =
        Compile("FUNC VOID Test()\n{\n\tAI_Output(self, other, \"Test_Gone_15_01\"); //Gone\n};\n");
    // The library is emptied after this compile, so the unit named in AI_Output cannot be found.
    g_csManager->GetLibrary()->DeleteAll();
    host.Clear();
    // The missing unit gives an empty comment and a warning that names it.
    EXPECT_EQ(Write(*spoken, "TEST"), "\tAI_Output (self, other, \"Test_Gone_15_01\");\t//\n");
    EXPECT_TRUE(HasLine("Warning: In Cutscene-Library (OutputUnits) not found module - Test_Gone_15_01"));
}

TEST_F(DecompileCodeTest, ArrayIndexesAndSizesByTheirConstants)
{
    // A 67-element array and guild constants for the index-name cases below.
    std::unique_ptr<zCParser> parser =
        Compile("CLASS C_GILVALUES { VAR INT SWIM_TIME[67]; };\n"
                "CONST INT GIL_NONE = 0;\nCONST INT GIL_HUMAN = 1;\nCONST INT GIL_MIL = 2;\nCONST INT GIL_GRD = 7;\n");
    const struct {
        // Platform set before the lookup.
        int platform;
        // Name of the array symbol, including its class prefix if it is a member.
        const char* symbol;
        // Element number whose text is wanted.
        int n;
        // Name written for that element, or the number itself.
        const char* expected;
    } cases[] = {
        {zPLATFORM_FIRST_GAME, "C_NPC.ATTRIBUTE", 1, "ATR_HITPOINTS_MAX"},
        {zPLATFORM_FIRST_GAME, "C_NPC.ATTRIBUTE", 2, "ATR_MANA"},
        {zPLATFORM_FIRST_GAME, "C_NPC.ATTRIBUTE", 4, "4"},               // no name known
        {zPLATFORM_FIRST_GAME, "PC_HERO", 0, "0"},                       // an instance's class has no row of its own
        {zPLATFORM_FIRST_GAME, "TABLE", 1, "1"},                         // no row
        {zPLATFORM_FIRST_GAME, "C_GILVALUES.SWIM_TIME", 1, "GIL_HUMAN"},
        {zPLATFORM_FIRST_GAME, "C_GILVALUES.SWIM_TIME", 2, "2"},         // GIL_GRD says 7
        {zPLATFORM_SECOND_GAME, "C_GILVALUES.SWIM_TIME", 2, "GIL_MIL"},  // the second game's guilds
        {zPLATFORM_FIRST_GAME, "C_GILVALUES.SWIM_TIME", 43, "43"},       // past the first game's guilds
    };
    for (const auto& c : cases) {
        // The platform global is read at each call, so element 2 of SWIM_TIME gives "2" on the
        // first game and GIL_MIL on the second.
        g_platform = c.platform;
        EXPECT_EQ(parser->GetDecompiler().ArraySizeText(parser->GetSymbolTable().GetSymbol(zSTRING(c.symbol)), c.n), c.expected)
            << c.symbol << " " << c.n;
    }
}

TEST_F(DecompileCodeTest, EveryRunStartsWithAFreshAddressTable)
{
    // The same code size, but another symbol at the first function's number; the
    // second also has as many symbols as the first, so that nothing remembered by a
    // symbol's number (its name as written) may outlive the run.
    const char* const programs[] = {
        "FUNC VOID Alpha() { counter = 1; };\nFUNC VOID Beta() { counter = 2; };\n"
        "FUNC VOID Test() { Alpha(); Beta(); };\n",
        "FUNC VOID Beta() { counter = 2; };\nFUNC VOID Alpha() { counter = 1; };\n"
        "FUNC VOID Test() { Alpha(); Beta(); };\n",
        "VAR INT pad;\nFUNC VOID Beta() { counter = 2; };\nFUNC VOID Alpha() { counter = 1; };\n"
        "FUNC VOID Test() { Alpha(); Beta(); };\n",
    };
    // One parser is reused across runs: Reset clears it, and the externals are defined again
    // before each parse.
    zCParser parser;
    for (const char* program : programs) {
        parser.Reset();
        DefineExternals(parser);
        box.Write("T.D", std::string(kPrelude) + program);
        parser.ParseFile("\\T.D");
        parser.Link();
        // All three programs must write Alpha and Beta by their own names, whatever number each
        // symbol had in an earlier run.
        EXPECT_EQ(Write(parser, "TEST"), "\tAlpha ();\n\tBeta ();\n") << program;
    }
}

// Hand-made code that our compiler never makes.
class DecompileDamagedCodeTest : public DecompileCodeTest {
protected:
    // Counted mode reports each fault and lets the writer go on; the fatal-mode case below
    // switches it off.
    void SetUp() override
    {
        DecompileCodeTest::SetUp();
        parser.SetErrorMode(zPAR_ERROR_COUNTED);
    }
    std::string WriteCode(const std::vector<int>& bytes)
    {
        // The code stack is replaced with the given bytes, one per entry, and is written from
        // address 0 with no owning symbol.
        zCPar_Stack& stack = parser.GetCodeStack();
        stack.Clear();
        for (const int byte : bytes)
            stack.PushByte(static_cast<unsigned char>(byte));
        DecompileTestAccess::Body(parser, nullptr);
        zFILE_VDFS out("\\OUT.D");
        EXPECT_EQ(out.Create(), 0);
        parser.GetDecompiler().DoStack(out, 0, -1);
        out.Close();
        return box.Read("OUT.D");
    }
    static void Int(std::vector<int>& bytes, int op, std::int32_t value)
    {
        // The opcode byte is followed by the operand's four bytes, lowest first: value 1 gives op,
        // 1, 0, 0, 0.
        bytes.push_back(op);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back((static_cast<std::uint32_t>(value) >> shift) & 0xFF);
    }
    int Damaged() const
    {
        // Counts logged lines that report damaged code.
        int count = 0;
        for (const std::string& line : Texts())
            count += line.find("Found error in dat file") != std::string::npos ? 1 : 0;
        return count;
    }

    // This parser only ever holds hand-made code; it never parses a source.
    zCParser parser;
};

TEST_F(DecompileDamagedCodeTest, ReportsInsteadOfReadingPastTheCode)
{
    struct Case {
        const char* title;
        std::vector<int> bytes;
    };
    std::vector<Case> cases;
    // A PUSHINT carrying 2 of its 4 operand bytes.
    cases.push_back({"operand cut short", {zPAR_OP_PUSHINT, 1, 0}});
    {
        std::vector<int> bytes;
        Int(bytes, zPAR_OP_PUSHINT, 1);
        // The code is 11 bytes long, so address 100000 lies far outside it.
        Int(bytes, zPAR_OP_JUMPF, 100000);  // past the code
        bytes.push_back(zPAR_OP_END);
        cases.push_back({"jump past the code", bytes});
    }
    {
        std::vector<int> bytes;
        Int(bytes, zPAR_OP_PUSHINT, 1);
        // Address 0 is before the jump itself.
        Int(bytes, zPAR_OP_JUMPF, 0);  // backwards
        bytes.push_back(zPAR_OP_END);
        cases.push_back({"jump backwards", bytes});
    }
    {
        // Blocks nested deeper than any script: each if jumps to the end.
        const int depth = 300;
        std::vector<int> bytes;
        // Each if is a 5-byte push and a 5-byte jump, so 300 of them take bytes 0 to 2999. end - 1
        // = 3000, the address of the END byte, so every jump lands on it.
        const int end = depth * 10 + 1;
        for (int i = 0; i < depth; ++i) {
            Int(bytes, zPAR_OP_PUSHINT, 1);
            Int(bytes, zPAR_OP_JUMPF, end - 1);
        }
        bytes.push_back(zPAR_OP_END);
        cases.push_back({"blocks nested too deep", bytes});
    }
    {
        // An operator run far deeper than the compiler makes.
        const int count = 20000;
        std::vector<int> bytes;
        // 20000 pushes followed by 19999 additions leave a single value, but the additions nest
        // 19999 deep.
        for (int i = 0; i < count; ++i)
            Int(bytes, zPAR_OP_PUSHINT, 1);
        for (int i = 1; i < count; ++i)
            bytes.push_back(EXP_PLUS);
        bytes.push_back(zPAR_OP_END);
        cases.push_back({"expression nested too deep", bytes});
    }
    // Both operators find no values to take.
    cases.push_back({"operator without operands", {EXP_PLUS, EXP_MULT, zPAR_OP_END}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        host.Clear();
        WriteCode(c.bytes);
        // Each case must be reported at least once.
        EXPECT_GE(Damaged(), 1);
    }
}

TEST_F(DecompileDamagedCodeTest, UnknownInstructionsAreErrors)
{
    // 200 is no instruction the writer knows, and no symbol's body is at address 12345.
    std::vector<int> bytes{200};
    Int(bytes, zPAR_OP_CALL, 12345);  // no body there
    bytes.push_back(zPAR_OP_END);
    WriteCode(bytes);
    EXPECT_TRUE(HasLine("Error: DoStack (unknown type - 200)."));
    EXPECT_TRUE(HasLine("Error: Instance with offset = 12345 not found"));
    // Statements without operands, and the instruction no compiler makes.
    host.Clear();
    // An assignment with nothing pushed, followed by opcode 71.
    std::vector<int> unhandled{EXP_LET};
    Int(unhandled, zPAR_OP_71, 0);
    unhandled.push_back(zPAR_OP_END);
    WriteCode(unhandled);
    EXPECT_TRUE(HasLine("Error: Potential error, it is necessary to correct! 'Attempt pack empty queue'"));
    EXPECT_TRUE(HasLine("Error: Found unhandled type = 71;"));
    // In the decompile run's fatal mode the first one ends the job.
    parser.SetErrorMode(zPAR_ERROR_FATAL);
    // In fatal mode the unknown byte alone throws zTFatalAbort out of the write.
    EXPECT_THROW(WriteCode({200}), zTFatalAbort);
}

} // namespace
