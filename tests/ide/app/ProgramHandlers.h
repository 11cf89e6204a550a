// The program's engine file handlers and a headless output, each for as long as its object lives:
// the engine's tests under Windows run without the program's links and renames.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EngineFileReplace.h"
#include "HostFileSystem.h"
#include "IdeServices.h"
#include "zCJobChange.h"
#include "zERROR.h"

class ProgramHandlers {
public:
    ProgramHandlers()
        : replace(HostSetReplaceHandler(nullptr)), links(HostSetLinkResolver(nullptr)),
          targets(HostSetTargetInspector(nullptr)), stamps(HostSetStampReader(nullptr)), manyStamps(HostSetStampsReader(nullptr)),
          linkMaker(HostSetLinkMaker(nullptr)), replacing(HostSetReplacingRename(nullptr)),
          folder(HostSetNameFolder(nullptr)), flushing(HostSetFlushingRename(nullptr)),
          folderIds(HostSetFolderIdReader(nullptr))
    {
        // Called only after all ten setters were cleared in the initializer list, so it starts
        // from an empty set of handlers.
        InstallEngineFileReplace();
    }
    // Hands each setter back the value it returned in the constructor, which puts the earlier
    // handlers in place again.
    ~ProgramHandlers()
    {
        HostSetReplaceHandler(replace);
        HostSetLinkResolver(links);
        HostSetTargetInspector(targets);
        HostSetStampReader(stamps);
        HostSetStampsReader(manyStamps);
        HostSetLinkMaker(linkMaker);
        HostSetReplacingRename(replacing);
        HostSetNameFolder(folder);
        HostSetFlushingRename(flushing);
        HostSetFolderIdReader(folderIds);
        // The speller is cleared rather than restored, since the constructor kept no earlier
        // speller.
        zCJobChange::SetSpeller(nullptr);
    }
    // Copying is deleted because two copies would each hand the same saved handlers back in their
    // destructors.
    ProgramHandlers(const ProgramHandlers&) = delete;
    ProgramHandlers& operator=(const ProgramHandlers&) = delete;

private:
    zTHostReplaceHandler replace;
    zTHostLinkResolver links;
    zTHostTargetInspector targets;
    zTHostStampReader stamps;
    zTHostStampsReader manyStamps;
    zTHostLinkMaker linkMaker;
    zTHostReplacingRename replacing;
    zTHostNameFolder folder;
    zTHostFlushingRename flushing;
    zTHostFolderIdReader folderIds;
};

// The engine's output, its messages included, taken by a headless host.
class CapturedOutput {
public:
    // The current services and filter level are read in the initializer list, before the body
    // replaces them, so the destructor can put both back.
    CapturedOutput() : services(zGetIdeServices()), filter(g_errorReporter.GetFilterLevel())
    {
        zSetIdeServices(&host);
        g_errorReporter.SetFilterLevel(8);
    }
    // Restores in the reverse order of the constructor.
    ~CapturedOutput()
    {
        g_errorReporter.SetFilterLevel(filter);
        zSetIdeServices(services);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const zCHeadlessIde::Line& line : host.GetLines())
            texts.push_back(line.text);
        return texts;
    }
    // Tests the predicate on a copy of the captured texts; with no lines captured the answer is
    // false.
    bool Says(const std::function<bool(const std::string&)>& line) const
    {
        const std::vector<std::string> texts = Texts();
        return std::any_of(texts.begin(), texts.end(), line);
    }

private:
    zCIdeServices* services;
    int filter;
    // Owned here and registered by address, so the destructor swaps the saved services back before
    // this member is destroyed.
    zCHeadlessIde host;
};
