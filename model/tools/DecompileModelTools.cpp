// The decompile entries: a static model's .MDL back into one ASC file, a model
// script into the ASC files of its meshes and animations.
#include "IdeServices.h"
#include "ModelTools.h"
#include "ResourceIds.h"
#include "ResString.h"
#include "zCAscModelSet.h"
#include "zCAscWriter.h"
#include "zCModelPrototype.h"
#include "zCModelToolFrame.h"
#include "zERROR.h"
#include "zPATH.h"

namespace {

const int kFullProgress = 100000;

// The script's registered meshes are forgotten at the end of the entry, also when a
// fatal report unwinds it.
struct RegisteredMeshesGuard {
    ~RegisteredMeshesGuard() { g_registeredMeshNames.DeleteList(); }
};

// Writes the model's ASC files; a model not written says so. A fatal report inside the write (a
// file that cannot be created) has already named the file and closed the job's output with its
// summary, so nothing follows it there: a line after the summary would stand outside its count.
template <class Write>
bool WriteDecompiled(const zSTRING& name, Write write)
{
    const bool written = write();
    if (!written)
        g_errorReporter.Report(zERR_ERROR, FormatResString(IDS_MODEL_FILE_NOT_DECOMPILED, name));
    return written;
}

} // namespace

void zCModelToolServices::DecompileMdl(zSTRING& fileName)
{
    zCModelToolFrame frame;
    zCModelPrototype* proto = frame.GetPrototype();
    const zSTRING display = zPATH(fileName).GetFilename() + ".MDL";
    if (!ReadCompiledMdl(*proto, fileName, IDS_DECOMPILING_MODEL)) {
        frame.End(0);
        return;
    }
    // The reader named the model after the file, upper-cased: hero.mdl gives HERO.ASC.
    zCAscWriter writer;
    if (WriteDecompiled(display, [&] { return writer.WritePrototype(*proto, proto->fileName); })) {
        if (zCIdeServices* ide = zGetIdeServices())
            ide->SetProgressPos(kFullProgress);
        ReportWrittenAtEnd(FormatResString(IDS_MODEL_FILE_DECOMPILED_OK, display));
    }
    frame.End(0);
}

void zCModelToolServices::DecompileModelScript(zSTRING& fileName)
{
    RegisteredMeshesGuard registered;
    zCModelToolFrame frame;
    zCModelPrototype* proto = frame.GetPrototype();
    g_modelLoadError = 0;
    const int loaded = proto->LoadModelScript(fileName);
    if (loaded && !g_modelLoadError) {
        if (WriteDecompiled(proto->fileName, [&] { return WriteModelAscSet(*proto); }))
            ReportWrittenAtEnd(FormatResString(IDS_MODEL_FILE_DECOMPILED_OK, proto->fileName));
    }
    if (g_modelLoadError)
        g_errorReporter.Report(zERR_ERROR, FormatResString(IDS_FILE_NOT_FOUND_OR_CORRUPTED, g_lastModelFile));
    frame.End(zTOOL_END_EMPTY_STAMPS);
}
