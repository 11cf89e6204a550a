// The engine functions' descriptions the build puts into System beside the program, read
// by the class-view model as a project named after the game or "Menu" reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zCPar_ExternalTables.h"
#include "zCPar_Symbol.h"
#include "zCTypedInfo.h"

namespace {

// Codes outside the switch give "?", which matches no type word in a file, so an unmapped code
// fails its comparison instead of passing.
const char* TypeName(int code)
{
    switch (code) {
    case zPAR_TYPE_VOID: return "void";
    case zPAR_TYPE_FLOAT: return "float";
    case zPAR_TYPE_INT: return "int";
    case zPAR_TYPE_STRING: return "string";
    case zPAR_TYPE_FUNC: return "func";
    case zPAR_TYPE_INSTANCE: return "instance";
    default: return "?";
    }
}

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "int value1, string text2" as its items.
std::vector<std::string> SplitParameters(const std::string& text)
{
    // An empty text gives no items rather than one empty item, so a function without parameters
    // matches a row with no parameter types; only the exact ", " separates items.
    std::vector<std::string> items;
    if (text.empty())
        return items;
    std::size_t start = 0;
    for (std::size_t comma; (comma = text.find(", ", start)) != std::string::npos; start = comma + 2)
        items.push_back(text.substr(start, comma - start));
    items.push_back(text.substr(start));
    return items;
}

zTClassViewProject EngineProject(const char* name, bool secondGame, int language)
{
    // Both the project's folder and its internal-function folder point at TAVRELIN_SYSTEM_FOLDER.
    zTClassViewProject project;
    project.folder = TAVRELIN_SYSTEM_FOLDER;
    project.name = name;
    project.secondGame = secondGame;
    project.languageId = language;
    project.internalFolder = TAVRELIN_SYSTEM_FOLDER;
    return project;
}

std::string FileBytes(const char* name)
{
    // A file that cannot be opened reads as an empty string rather than throwing.
    std::ifstream in(std::filesystem::path(TAVRELIN_SYSTEM_FOLDER) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each row pairs a project name, the second-game flag and a file stem with the accessor of its
// expected rows; the names differ in case, so the model's choice of table must not depend on case.
const struct {
    const char* project;
    bool secondGame;
    const char* base;
    const std::vector<zCPar_ExternalDef>& (*table)();
} kTables[] = {
    {"Varnok", false, "IntFuncVarnok", &zCPar_ExternalTables::GetFirstGame},
    {"VARNOK", true, "IntFuncVarnok2", &zCPar_ExternalTables::GetSecondGame},
    {"menu", false, "IntFuncMenu", &zCPar_ExternalTables::GetMenu},
};

// Language ids, each paired with the suffix of its language's file.
const struct {
    int id;
    const char* suffix;
} kLanguages[] = {{0x09, "_en"}, {0x07, "_de"}, {0x19, "_ru"}};

}  // namespace

TEST(InternalFunctionFiles, HoldEveryRowOfTheirTableInOrder)
{
    for (const auto& table : kTables) {
        const std::vector<zCPar_ExternalDef>& rows = table.table();
        const std::string english = FileBytes((std::string(table.base) + "_en.d").c_str());
        for (const auto& language : kLanguages) {
            SCOPED_TRACE(std::string(table.base) + language.suffix);
            // Every language file is byte for byte the English one, so one set of expectations
            // serves all languages.
            EXPECT_EQ(FileBytes((std::string(table.base) + language.suffix + ".d").c_str()), english);

            zCTypedInfo model;
            model.BuildClassView(EngineProject(table.project, table.secondGame, language.id));
            ASSERT_EQ(model.GetFunctions().size(), rows.size());
            // Indexed by name so each table row is found whatever order the model lists its
            // functions in.
            std::map<std::string, const zCTypedFunc*> byName;
            for (const auto& function : model.GetFunctions()) {
                EXPECT_EQ(function->internal, 1) << function->name;
                byName[function->name] = function.get();
            }
            // Lines must rise strictly along the table, which shows the file keeps the table's
            // order.
            int previousLine = -1;
            for (const zCPar_ExternalDef& row : rows) {
                SCOPED_TRACE(row.name);
                const auto found = byName.find(row.name);
                ASSERT_NE(found, byName.end());
                const zCTypedFunc& function = *found->second;
                // The model's return type is compared lower-cased, so its capitalisation may
                // differ from TypeName's.
                EXPECT_EQ(Lower(function.returnType), TypeName(row.returnType));
                const std::vector<std::string> parameters = SplitParameters(function.parameters);
                ASSERT_EQ(parameters.size(), row.parameterTypes.size()) << function.parameters;
                auto type = row.parameterTypes.begin();
                for (const std::string& parameter : parameters) {
                    // A type and a name.
                    const std::size_t blank = parameter.find(' ');
                    ASSERT_NE(blank, std::string::npos) << parameter;
                    EXPECT_EQ(parameter.substr(0, blank), TypeName(*type++));
                    EXPECT_GT(parameter.size(), blank + 1) << parameter;
                    // No second blank, so the name after the type is a single word.
                    EXPECT_EQ(parameter.find(' ', blank + 1), std::string::npos) << parameter;
                }
                EXPECT_GT(function.line, previousLine);
                previousLine = function.line;
            }
        }
    }
}

TEST(InternalFunctionFiles, CompleteAndTipTheGamesEngineFunctions)
{
    zCTypedInfo model;
    model.BuildClassView(EngineProject("Varnok", false, 0x09));

    // Every first-game "Npc_" function is in the list as an internal function, and nothing else so named.
    std::vector<std::string> expected;
    // Rows are picked by exact prefix while listed entries are matched lower-cased, so an entry
    // cased differently would land in listed and break the equality.
    for (const zCPar_ExternalDef& row : zCPar_ExternalTables::GetFirstGame()) {
        if (std::string(row.name).rfind("Npc_", 0) == 0)
            expected.push_back(std::string(row.name) + "?7");
    }
    std::vector<std::string> listed;
    std::istringstream entries(model.GetAutoCompletionText());
    for (std::string entry; std::getline(entries, entry);) {
        if (Lower(entry).rfind("npc_", 0) == 0)
            listed.push_back(entry);
    }
    // Both are sorted because only which entries appear is under test, not their order in the
    // list.
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Npc_IsDead?7"), listed.end());

    // The lower-case query finds Print, so the tip lookup ignores case; the tip opens with the
    // return type, the name and the first parameter's type.
    const std::string tip = model.GetCallTip("print");
    ASSERT_EQ(tip.rfind("void Print(string ", 0), 0u) << tip;
    EXPECT_EQ(tip.back(), ')') << tip;
    // This name gets an empty tip from the first-game model.
    EXPECT_EQ(model.GetCallTip("Apply_Options_Video"), "");
}
