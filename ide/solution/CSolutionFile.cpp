// Reading and writing the solution and project files, and the explorer's expansion state.
#include "CSolutionFile.h"

#include <windows.h>

#include "CArchive.h"
#include "CException.h"
#include "CFile.h"
#include "CSolutionConfig.h"
#include "CXTPPropExchange.h"
#include "CXTPPropExchangeArchive.h"

namespace {

// Storing always writes "V1"; loading accepts only exactly "V1", and the caller then stops
// reading.
bool ExchangeVersion(CXTPPropExchange* px)
{
    CString version = "V1";
    PX_String(px, "Version", version);
    return !px->IsLoading() || version == CString("V1");
}

// Walks the tree in the numbering of the expansion state; loading expands an item whose
// number is the pending value and fetches the next one.
void WalkTree(CXTPPropExchange* px, ITreeExpansion* tree, void* item, long& number, long& pending)
{
    // A collapsed item takes one number and an expanded one takes two, and children are walked
    // either way: if A has one child B and a sibling C, then A is 0, B is 1, and C is 3 when A is
    // expanded or 2 when it is not.
    for (; item; item = tree->GetNextSibling(item)) {
        const long own = number;
        bool expanded;
        if (px->IsLoading()) {
            // The stored numbers rise in walk order, so each item compares its number only against
            // the next value read; -1 never matches.
            expanded = pending != -1 && own == pending;
            if (expanded) {
                tree->Expand(item);
                PX_Long(px, "ExpandedNode", pending);
            }
        } else {
            expanded = tree->IsExpanded(item);
            if (expanded) {
                long value = own;
                PX_Long(px, "ExpandedNode", value);
            }
        }
        // The second number of an expanded item, before its children are walked.
        if (expanded)
            ++number;
        WalkTree(px, tree, tree->GetChild(item), number, pending);
        ++number;
    }
}

}  // namespace

void ExchangeTreeState(CXTPPropExchange* px, ITreeExpansion* tree)
{
    long number = 0, pending = 0;
    if (px->IsLoading())
        PX_Long(px, "ExpandedNode", pending);
    // Without a tree, storing writes only the -1 mark and loading skips the stored values up to
    // it.
    if (tree)
        WalkTree(px, tree, tree->GetRoot(), number, pending);
    if (px->IsLoading()) {
        // Values the walk did not reach (a tree that shrank) are read up to the end mark; a cut
        // file throws here rather than looping.
        while (pending != -1)
            PX_Long(px, "ExpandedNode", pending);
    } else {
        long end = -1;
        PX_Long(px, "ExpandedNode", end);
    }
}

bool ExchangeSolutionFile(CXTPPropExchange* px, CSolutionConfig& config)
{
    if (!ExchangeVersion(px))
        return false;
    CXTPPropExchangeSection section(px->GetSection("SolutionInfo"));
    config.ExchangeSolutionSettings(section);
    return true;
}

bool ExchangeProjectFile(CXTPPropExchange* px, CSolutionConfig& config, ITreeExpansion* tree,
                         const std::function<void(CXTPPropExchange*)>& documents)
{
    if (!ExchangeVersion(px))
        return false;
    {
        CXTPPropExchangeSection info(px->GetSection("ProjectInfo"));
        config.ExchangeProjectSettings(info);
    }
    {
        CXTPPropExchangeSection explorer(px->GetSection("SolutionExplorer"));
        CXTPPropExchangeSection state(explorer->GetSection("TreeState"));
        ExchangeTreeState(state, tree);
    }
    // An empty handler means no "Documents" section is stored or read.
    if (documents) {
        CXTPPropExchangeSection section(px->GetSection("Documents"));
        documents(section);
    }
    return true;
}

SolutionFileResult ReadExchangeFile(const char* path, const std::function<bool(CXTPPropExchange*)>& exchange)
{
    CFile file;
    // A file that cannot be opened, missing ones included, is reported as damaged.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return SolutionFileResult::damaged;
    try {
        CArchive archive(&file, CArchive::load);
        CXTPPropExchangeArchive px(archive);
        const bool current = exchange(&px);
        // The close is inside the try, so a fault while closing is also reported as damaged.
        archive.Close();
        return current ? SolutionFileResult::ok : SolutionFileResult::oldVersion;
    } catch (CException* e) {
        // The exception is released with Delete, and Abort closes the file without throwing again.
        e->Delete();
        file.Abort();
        return SolutionFileResult::damaged;
    }
}

SolutionFileResult WriteExchangeFile(const char* path, const std::function<void(CXTPPropExchange*)>& exchange,
                                     CFileException* error)
{
    CFile file;
    const BOOL written = CFile::WriteReplacing(
        file, path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone, MOVEFILE_WRITE_THROUGH,
        [&](CFile& opened) {
            CArchive archive(&opened, CArchive::store);
            CXTPPropExchangeArchive px(archive);
            exchange(&px);
            archive.Close();
        },
        error);
    return written ? SolutionFileResult::ok : SolutionFileResult::writeFailed;
}

SolutionFileResult LoadSolutionInto(const char* path, CSolutionConfig& config)
{
    // The scratch record absorbs a partial load, so the given record is touched only on ok.
    CSolutionConfig scratch;
    const SolutionFileResult result =
        ReadExchangeFile(path, [&](CXTPPropExchange* px) { return ExchangeSolutionFile(px, scratch); });
    if (result == SolutionFileResult::ok)
        CopySolutionInfo(scratch, config);
    return result;
}

void CopySolutionInfo(const CSolutionConfig& from, CSolutionConfig& to)
{
    // Copy replaces the whole project array rather than adding to it.
    to.Projects.Copy(from.Projects);
    to.SolutionName = from.SolutionName;
    to.ProjectName = from.ProjectName;
    to.Platform = from.Platform;
    to.LevelMessage = from.LevelMessage;
    to.InsertSpace = from.InsertSpace;
    to.WarningReturnValue = from.WarningReturnValue;
    to.WarningUpperCase = from.WarningUpperCase;
    to.CorrectUpperCase = from.CorrectUpperCase;
}

CString ProjectsRootFromSolutionPath(const CString& path)
{
    const std::string text = static_cast<const char*>(path);
    // For "X:\Root\SolMod\Mod.tvs", the last backslash precedes "Mod.tvs" and the one before it
    // precedes "SolMod", which leaves "X:\Root\". "Mod.tvs", "\Mod.tvs" and "SolMod\Mod.tvs" all
    // give an empty result.
    const auto file = text.find_last_of('\\');
    if (file == std::string::npos || file == 0)
        return CString();
    const auto folder = text.find_last_of('\\', file - 1);
    if (folder == std::string::npos)
        return CString();
    return CString(text.substr(0, folder + 1).c_str());
}
