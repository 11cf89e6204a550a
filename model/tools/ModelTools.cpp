// The model tools' shared state, the batch driver, the progress step and the insert record.
#include "ModelTools.h"

#include <string>
#include <vector>

#include "BuildStop.h"
#include "HostFileSystem.h"
#include "IdeServices.h"
#include "JobGlobals.h"
#include "zCJobChange.h"
#include "zCModelResourceManager.h"
#include "zCOption.h"
#include "zCRnd_D3D.h"
#include "zCTexture.h"
#include "zERROR.h"
#include "zFILE.h"
#include "zFileSystem.h"
#include "zPATH.h"

std::uint16_t g_meshFileVersion = 3;
int g_modelLoadError = 0;
zSTRING g_lastModelFile;
zCArray<zSTRING> g_registeredMeshNames;
zFILE* g_mdsFile = nullptr;
zSTRING g_mdsLine;
int g_mdsLineNumber = 0;

namespace {

const int kFullProgress = 100000;

zCModelToolServices g_modelToolServices;

// The toolchain installs its services when the program starts.
struct Installer {
    // g_modelToolServices is defined above g_installer in this file, so it is already constructed
    // when its address is installed.
    Installer() { zSetModelServices(&g_modelToolServices); }
} g_installer;

} // namespace

void SetMeshFormatVersion()
{
    // Any platform value other than the first game selects format 9.
    g_meshFileVersion = g_platform == zPLATFORM_FIRST_GAME ? 3 : 9;
}

void StartModelJobAfresh()
{
    // With no resource manager there is nothing to cache out, so the step is skipped.
    if (g_resourceManager)
        g_resourceManager->CacheOutAll(nullptr);
    g_registeredMeshNames.DeleteList();
    zCTexture::s_loadCounter = 0;
}

void SwitchPlatform()
{
    // Any value other than the first game becomes the first game, so two calls restore the
    // platform only when it started as one of the two games, which OtherPlatform relies on.
    g_platform = g_platform == zPLATFORM_FIRST_GAME ? zPLATFORM_SECOND_GAME : zPLATFORM_FIRST_GAME;
    SetMeshFormatVersion();
}

void SetProgressStepFromScript()
{
    if (!g_mdsFile)
        return;
    int count = 0;
    // Ends at the end of the file and at a read error alike: a failing read never
    // reaches the end.
    while (g_mdsFile->ReadLine(g_mdsLine) == 0) {
        // Upper-casing lets ".asc" count too; a line holding "//" anywhere is skipped, even with
        // its ".ASC" before the comment.
        g_mdsLine.Upper();
        if (g_mdsLine.find("//") == std::string::npos && g_mdsLine.find(".ASC") != std::string::npos)
            ++count;
    }
    // Rewinds so that the script's reader starts again at its first line.
    g_mdsFile->Seek(0);
    zCIdeServices* ide = zGetIdeServices();
    if (!ide)
        return;
    // Integer division: three ASC lines give a step of 33333, and three steps end at 99999.
    if (count > 0)
        ide->SetProgressStep(kFullProgress / count);
    else
        ide->SetProgressPos(kFullProgress);
}

int SearchModelSource(zFILE& file, const zSTRING& name, std::vector<zSTRING>& searched)
{
    searched.clear();
    if (!g_jobSearchDir.empty())
        searched.push_back(g_jobSearchDir);
    const zSTRING anims = g_options ? g_options->GetDirString(DIR_ANIMS) : zSTRING();
    // A working folder that is the program's own is looked through once.
    if (!anims.empty() && (searched.empty() || UpperCopy(searched[0]) != UpperCopy(anims)))
        searched.push_back(anims);
    for (const zSTRING& folder : searched) {
        // The first folder that yields the file wins; later ones are not tried.
        if (file.SearchFile(name, folder, true) == 0)
            return 0;
    }
    return zERR_FILE_NOT_FOUND;
}

zSTRING CompiledModelPath(const zSTRING& fileName)
{
    // A backslash, slash or colon anywhere counts as a folder, so "C:HERO.MDL" stays as given.
    if (!g_options || fileName.find_first_of("\\/:") != std::string::npos)
        return fileName;
    return g_options->GetDirString(DIR_COMPILED_ANIMS) + fileName;
}

zSTRING ScriptSourcePath(const zSTRING& fileName)
{
    if (!g_options || fileName.find_first_of("\\/:") != std::string::npos)
        return fileName;
    return g_options->GetDirString(DIR_ANIMS) + fileName;
}

void RecordInsertFile(zSTRING path)
{
    zCIdeServices* ide = zGetIdeServices();
    if (!ide || !ide->GetSettings().InsertInGame)
        return;
    path.Delete("Anims\\", 3);
    ide->GetInsertFileList().push_back(path);
}

void ReportWrittenAtEnd(const zSTRING& text)
{
    // The text is captured by value so that it outlives the caller until the commit.
    zCJobChange::AtCommit([text] { g_errorReporter.Report(zERR_MESSAGE, text); });
}

void FinishFileStep()
{
    // A stop leaves this step uncounted on the progress bar.
    CheckBuildStop(0);
    if (zCIdeServices* ide = zGetIdeServices())
        ide->StepProgress();
}

void zCModelToolServices::ForEachFileInDir(int dirIndex, const zSTRING& mask, zTModelToolEntry tool)
{
    if (!g_options || !tool)
        return;
    zPATH folder(g_options->GetDirString(dirIndex));
    std::vector<zTHostDirEntry> found;
    if (!HostFindFiles(folder.GetFullPath() + mask, found))
        return;
    // Each file's run is its own result: one that fails keeps only its own files out.
    for (const zTHostDirEntry& entry : found) {
        // The batch file's scope is this one iteration, spanning just this file's tool call.
        const zCJobChange::BatchFile file(entry.name);
        // A copy, because the tool takes a non-const reference and must not alter the found entry.
        zSTRING name = entry.name;
        tool(name);
    }
}

zCResourceManager* zCModelToolServices::CreateResourceManager()
{
    return new zCModelResourceManager();
}

zCRenderer* zCModelToolServices::CreateRenderer()
{
    return new zCRnd_D3D();
}
