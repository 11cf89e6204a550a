/*
 * Checks the redefinition lists: the word-to-code lookup for types, the built-in table of
 * functions with int# parameters, the parameter query by function name, and the loading of the
 * function and variable description files. The fixture writes those files into a sandbox system
 * folder and calls LoadRedefinitions once per test. The tests then read the parsed records back
 * and match the reporter's message lines through HasLine and Texts. The codes seen here are void
 * 0, float 1, int 2, string 3, func 5, instance 7 and int# 9.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SymbolFileFixture.h"
#include "zCParRedefinitions.h"

namespace {

// Collects a record's parameter codes up to the first zero or zPAR_REDEF_MAX_PARAMS entries, so a
// void code ends the list: params {7, 9, 0, ...} gives {7, 9}.
std::vector<int> Params(const zTParRedefinedFunc& record)
{
    std::vector<int> codes;
    for (int i = 0; i < zPAR_REDEF_MAX_PARAMS && record.params[i]; ++i)
        codes.push_back(record.params[i]);
    return codes;
}

class RedefinitionTest : public SymbolFileFixture {
protected:
    // Loads from a sandbox folder; a null text leaves that file out.
    void Load(const char* functions, const char* variables)
    {
        box.MakeDir("system");
        if (functions)
            box.Write("system/RedefinedFunc.dsc", functions);
        if (variables)
            box.Write("system/RedefinedLocalVariable.dsc", variables);
        lists.LoadRedefinitions("\\system\\");
    }
    zCParRedefinitions lists;
};

TEST_F(RedefinitionTest, TypeWords)
{
    // The lookup ignores case but not spacing: " INT#" and "INT " give -1, as do the empty word
    // and CLASS, which has no code.
    const struct {
        const char* word;
        int code;
    } cases[] = {{"void", 0}, {"Float", 1}, {"INT", 2}, {"int#", 9}, {"STRING", 3}, {"func", 5},
                 {"INSTANCE", 7}, {" INT#", -1}, {"INT ", -1}, {"", -1}, {"CLASS", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(zCParRedefinitions::GetTypeCode(c.word), c.code) << '"' << c.word << '"';
}

// Each row as name (return; parameters), in the table's order.
TEST_F(RedefinitionTest, BuiltinTable)
{
    // The loop below splits each row, so its spelling must stay exact: one blank before the
    // parenthesis, "; " after the return type and ", " between parameters.
    const char* const rows[] = {
        "Hlp_IsItem (int; instance, int#)",
        "Hlp_GetNpc (instance; int#)",
        "Wld_InsertNpc (void; int#, string)",
        "Wld_InsertNpcAndRespawn (void; int#, string, float)",
        "AI_UseItem (void; instance, int#)",
        "AI_UseItemToState (void; instance, int#, int)",
        "Wld_InsertItem (void; int#, string)",
        "AI_LookForItem (void; instance, int#)",
        "Npc_GetInvItem (int; instance, int#)",
        "Npc_HasItems (int; instance, int#)",
        "Npc_RemoveInvItem (int; instance, int#)",
        "Npc_RemoveInvItems (int; instance, int#, int)",
        "Mob_CreateItems (void; string, int#, int)",
        "Mob_HasItems (int; string, int#)",
        "Npc_HasOffered (int; instance, instance, int#)",
        "Npc_KnowsInfo (int; instance, int#)",
        "Wld_DetectNpc (int; instance, int#, func, int)",
        "Wld_DetectNpcEx (int; instance, int#, func, int, int)",
        "CreateInvItem (void; instance, int#)",
        "CreateInvItems (void; instance, int#, int)",
        "AI_DropItem (void; instance, int#)",
        "Info_AddChoice (void; int#, string, func)",
        "Info_ClearChoices (void; int#)",
        "Npc_GiveItem (void; instance, int#, instance)",
        "Npc_SetActiveSpellInfo (int; instance, int#)",
        "Npc_SetToFightMode (void; instance, int#)",
        "AI_EquipArmor (void; instance, int#)",
        "Wld_SpawnNpcRange (void; instance, int#, int, float)",
        "EquipItem (void; instance, int#)",
        "Mdl_SetVisualBody (void; instance, string, int, int, string, int, int, int#)",
        "Hlp_GetInstanceID (int#; instance)",
    };
    const std::map<std::string, int> codes = {{"void", 0},   {"float", 1}, {"int", 2},     {"string", 3},
                                              {"func", 5},   {"instance", 7}, {"int#", 9}};
    const zCArray<zTParRedefinedFunc>& table = zCParRedefinitions::GetBuiltinTable();
    // This is asserted rather than expected, so the loop never indexes past either list.
    ASSERT_EQ(table.GetNum(), static_cast<int>(std::size(rows)));
    for (int i = 0; i < table.GetNum(); ++i) {
        const std::string row = rows[i];
        SCOPED_TRACE(row);
        const std::size_t open = row.find(" (");
        const std::size_t semicolon = row.find("; ");
        std::vector<int> params;
        // For "Hlp_GetNpc (instance; int#)", which is 27 characters, open is 10 and semicolon is
        // 20. The list is the 4 characters from 22, "int#", since 27 - 20 - 3 drops the closing
        // parenthesis. The return type is the 8 characters from 12, "instance".
        std::istringstream list(row.substr(semicolon + 2, row.size() - semicolon - 3));
        // std::ws skips the blank after each comma, and codes.at throws on a misspelt word, which
        // fails the test.
        for (std::string word; std::getline(list >> std::ws, word, ',');)
            params.push_back(codes.at(word));
        EXPECT_EQ(table[i].name, row.substr(0, open));
        EXPECT_EQ(table[i].returnType, codes.at(row.substr(open + 2, semicolon - open - 2)));
        EXPECT_EQ(Params(table[i]), params);
    }
}

// A record marks every function whose name holds the record's name.
TEST_F(RedefinitionTest, RedefinedParameters)
{
    // Matching ignores case and accepts any name that contains a table name, as MY_HLP_ISITEM and
    // NPC_GETINVITEMBYSLOT show. The index counts parameters from 0, so Hlp_IsItem's int# is at 1,
    // and 15 or -1 give 0.
    const zCArray<zTParRedefinedFunc>& table = zCParRedefinitions::GetBuiltinTable();
    const struct {
        const char* function;
        int index;
        int expected;
    } cases[] = {{"HLP_ISITEM", 1, 1},           {"hlp_isitem", 1, 1},      {"HLP_ISITEM", 0, 0},
                 {"INFO_ADDCHOICE", 0, 1},       {"MDL_SETVISUALBODY", 7, 1}, {"WLD_DETECTNPCEX", 1, 1},
                 {"NPC_GETINVITEMBYSLOT", 1, 1}, {"MY_HLP_ISITEM", 1, 1},   {"HLP_ISITEM", 15, 0},
                 {"HLP_ISITEM", -1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(zCParRedefinitions::IsRedefinedParameter(c.function, c.index, table), c.expected)
            << c.function << ' ' << c.index;
}

TEST_F(RedefinitionTest, FunctionLines)
{
    // The second line is refused for the blank before INT#, because words are split on commas
    // without trimming. Empty parentheses give the empty word. Fifteen parameters are taken, but a
    // sixteenth is reported as a wrong type. VOID as a parameter and CLASS as a return type are
    // refused.
    Load("INT Hlp_IsItem(INSTANCE,INT#)\n"
         "INT Hlp_IsItem(INSTANCE, INT#)\n"
         "VOID Info_ClearChoices()\n"
         "int# Get_Thing(int,float,string,func,instance,int,int,int,int,int,int,int,int,int,int)\n"
         "VOID Too_Long(INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT#)\n"
         "VOID Void_Param(VOID)\n"
         "CLASS Bad_Return(INT)\n",
         "");
    const zCArray<zTParRedefinedFunc>& functions = lists.GetFunctions();
    ASSERT_EQ(functions.GetNum(), 2);
    EXPECT_EQ(functions[0].name, "Hlp_IsItem");
    EXPECT_EQ(functions[0].returnType, 2);
    EXPECT_EQ(Params(functions[0]), (std::vector<int>{7, 9}));
    EXPECT_EQ(functions[1].name, "Get_Thing");
    EXPECT_EQ(functions[1].returnType, 9);
    EXPECT_EQ(Params(functions[1]).size(), 15u);

    EXPECT_TRUE(HasLine("NBASE: Wrong type ' INT#' (line 2)"));
    EXPECT_TRUE(HasLine("NBASE: Wrong type '' (line 3)"));
    EXPECT_TRUE(HasLine("NBASE: Wrong type 'INT#' (line 5)"));
    EXPECT_TRUE(HasLine("NBASE: Wrong type 'VOID' (line 6)"));
    EXPECT_TRUE(HasLine("NBASE: Wrong type 'CLASS' (line 7)"));
    EXPECT_TRUE(HasLine("NBASE: Loading of the redefined functions..."));
    // Counted are the lines read, not the records taken.
    EXPECT_TRUE(HasLine("NBASE: Number of finctions: 7 loaded"));
    // Loaded records answer the parameter query the same way the built-in table does.
    EXPECT_EQ(zCParRedefinitions::IsRedefinedParameter("HLP_ISITEM", 1, functions), 1);
}

TEST_F(RedefinitionTest, VariableLines)
{
    // Names are upper-cased and lose their semicolon. Only int# is taken, so the second line's INT
    // is refused.
    Load("", "int# OtherNpc;\nINT OtherNpc;\nINT# Victim;\n");
    const zCArray<zSTRING>& variables = lists.GetVariables();
    ASSERT_EQ(variables.GetNum(), 2);
    EXPECT_EQ(variables[0], "OTHERNPC");
    EXPECT_EQ(variables[1], "VICTIM");
    EXPECT_TRUE(HasLine("NBASE: Wrong type 'INT' (line 2)"));
    const std::vector<std::string> tail = {"NBASE: Number of variables: 3 loaded", "NBASE: Loading ok"};
    const std::vector<std::string> texts = Texts();
    ASSERT_GE(texts.size(), 2u);
    // The count of lines read and the success line come last, in that order.
    EXPECT_EQ(std::vector<std::string>(texts.end() - 2, texts.end()), tail);
}

TEST_F(RedefinitionTest, WithoutFunctionFileTheVariableFileIsNotRead)
{
    // The variable file exists but is skipped once the function file is missing, and the not-found
    // message is the only one.
    Load(nullptr, "INT# Victim;\n");
    EXPECT_EQ(lists.GetVariables().GetNum(), 0);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("RedefinedFunc.dsc' not found."), std::string::npos);
}

TEST_F(RedefinitionTest, MessagesWaitForFilterLevelFive)
{
    // At level 4 the loading messages stay hidden, yet the not-found message for the variable file
    // still passes.
    g_errorReporter.SetFilterLevel(4);
    Load("INT Hlp_IsItem(INSTANCE,INT#)\n", nullptr);
    ASSERT_EQ(Texts().size(), 1u);  // only the missing variable file
    EXPECT_NE(Texts()[0].find("RedefinedLocalVariable.dsc' not found."), std::string::npos);
}

} // namespace
