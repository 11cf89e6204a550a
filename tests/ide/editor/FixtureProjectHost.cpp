// A fixture project standing in for the application's project data.
#include "FixtureProjectHost.h"

#include <fstream>
#include <sstream>

#include "zCTypedInfo.h"

FixtureProjectHost::FixtureProjectHost(const std::string& folder, const std::string& name, const Files& files,
                                       const std::vector<std::string>& sources)
{
    projectFolder = folder + "\\";
    GetSettings().ProjectName = name;
    GetSettings().Platform = zPLATFORM_SECOND_GAME;
    GetSettings().Language = 1033;
    for (const auto& [file, bytes] : files)
        std::ofstream(projectFolder + file, std::ios::binary) << bytes;
    {
        // The inner scope closes this writer, so the list is flushed to disk before the reader
        // below opens it.
        std::ofstream list(projectFolder + name + ".src", std::ios::binary);
        for (const std::string& source : sources)
            list << source << "\r\n";
    }
    std::ifstream list(projectFolder + name + ".src", std::ios::binary);
    for (std::string line; std::getline(list, line);) {
        // Binary mode leaves the written "\r" on each line, so it is stripped; skipping empty
        // lines means the final "\r\n" adds no blank entry.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            sourceList.push_back(line);
    }
    sourceListEntries = int(sourceList.size());
    zSetIdeServices(this);
}

FixtureProjectHost::~FixtureProjectHost()
{
    // The host unregisters only if it is still the registered services, so a host created later
    // stays in place.
    if (zGetIdeServices() == this)
        zSetIdeServices(nullptr);
    g_typedInfo.Clear();
}

void FixtureProjectHost::BuildModel(const std::string& internalFolder)
{
    zTClassViewProject project;
    project.folder = projectFolder;
    project.name = GetSettings().ProjectName;
    project.secondGame = GetSettings().Platform == zPLATFORM_SECOND_GAME;
    // Keeps the low ten bits of the language, e.g. 1033 (0x409) gives 9.
    project.languageId = GetSettings().Language & 0x3FF;
    // An empty folder argument falls back to the project folder, which ends in a backslash.
    project.internalFolder = internalFolder.empty() ? projectFolder : internalFolder;
    for (const std::string& source : sourceList)
        project.sources.emplace_back(source);
    g_typedInfo.BuildClassView(project);
}
