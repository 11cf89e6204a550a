// The model-script text writer: lines, aligned blocks and the forms of cells.
#include "zCMdsTextWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ModelTools.h"
#include "zFILE.h"

int g_mdsIndent = 0;
std::vector<zTMdsRow> g_mdsRows;
std::vector<zSTRING> g_mdsRowLines;

zSTRING MdsIndented(const zSTRING& text)
{
    // A negative g_mdsIndent gives no tabs.
    zSTRING line(std::string(static_cast<std::size_t>(std::max(g_mdsIndent, 0)), '\t'));
    line += text;
    return line;
}

void WriteMdsLine(const zSTRING& text)
{
    if (g_mdsFile)
        g_mdsFile->Write(MdsIndented(text) + "\r\n");
    // Counted even with no file open.
    ++g_mdsLineNumber;
}

int ClassifyMdsRow(const zTMdsRow& row, int& depth)
{
    if (row.size() != 1)
        return depth == 0 ? 1 : 0;
    if (row[0] == "{") {
        ++depth;
        return 0;
    }
    // Any single-cell row other than "{" counts as a closing brace here.
    --depth;
    return depth < 0 ? -1 : 0;
}

int WriteMdsBlock(int firstRow)
{
    const int rowCount = static_cast<int>(g_mdsRows.size());
    std::vector<int> blockRows;
    int depth = 0;
    // First pass: collect the rows at this block's own depth. Nested blocks are aligned by their
    // own recursive call. The scan stops at the brace that closes this block.
    for (int i = firstRow; i < rowCount; ++i) {
        const int kind = ClassifyMdsRow(g_mdsRows[i], depth);
        if (kind < 0)
            break;
        if (kind == 1)
            blockRows.push_back(i);
    }
    std::size_t columns = 0;
    for (int i : blockRows)
        columns = std::max(columns, g_mdsRows[i].size());
    std::vector<std::size_t> widths(columns, 0);
    for (int i : blockRows) {
        // Short rows get empty cells so every block row has the same columns. Each cell is then
        // padded to its column's widest cell.
        g_mdsRows[i].resize(columns);
        for (std::size_t c = 0; c < columns; ++c)
            widths[c] = std::max(widths[c], g_mdsRows[i][c].size());
    }
    for (int i : blockRows)
        for (std::size_t c = 0; c < columns; ++c)
            g_mdsRows[i][c].resize(widths[c], ' ');

    // Only grows, so lines kept for rows outside this block survive.
    if (g_mdsRowLines.size() < g_mdsRows.size())
        g_mdsRowLines.resize(g_mdsRows.size());
    WriteMdsLine("{");
    ++g_mdsIndent;
    for (int i = firstRow; i < rowCount; ++i) {
        const zTMdsRow& row = g_mdsRows[i];
        if (row.size() == 1 && row[0] == "{") {
            // The nested call returns its closing row's index, and the loop's increment resumes
            // after it.
            i = WriteMdsBlock(i + 1);
            continue;
        }
        if (row.size() == 1) {
            --g_mdsIndent;
            WriteMdsLine("}");
            return i;
        }
        zSTRING line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                line += " ";
            line += row[c];
        }
        g_mdsRowLines[i] = MdsIndented(line);
        WriteMdsLine(line);
    }
    --g_mdsIndent;
    WriteMdsLine("}");
    return rowCount;
}

zSTRING MdsQuoted(const zSTRING& text)
{
    return zSTRING("\"") + text + "\"";
}

zSTRING MdsFloatText(float value)
{
    zSTRING text(value, 6);
    // E.g. 1.0000001f prints as "1" with six digits, which reads back as 1.0f, so nine digits are
    // used.
    if (std::strtof(text.c_str(), nullptr) != value)
        text = zSTRING(value, 9);
    return text;
}

zSTRING MdsBlendText(float value)
{
    // -0.0f compares equal to 0 and also gives "0.0".
    return value == 0.0f ? zSTRING("0.0") : MdsFloatText(value);
}
