// The message reporter.
#include "zERROR.h"

#include <exception>

#include "IdeServices.h"
#include "ResourceIds.h"
#include "ResString.h"
#include "zCBuildMark.h"

zERROR g_errorReporter;

zERROR::zERROR() : fatalHandler(&zERROR::DefaultFatalHandler), filterLevel(-1)
{
}

namespace {
thread_local int t_uncounted = 0;
} // namespace

zCUncountedReports::zCUncountedReports()
{
    ++t_uncounted;
}

zCUncountedReports::~zCUncountedReports()
{
    --t_uncounted;
}

void zERROR::Report(int level, zSTRING text, const char* file, int line)
{
    if (t_uncounted == 0 && level >= zERR_ERROR)
        ++errorCount;
    else if (t_uncounted == 0 && level == zERR_WARNING)
        ++warningCount;
    if (filterLevel < 0 && level != zERR_FATAL)
        return;

    int kind = zMSG_PLAIN;
    zSTRING shown;
    if (level == zERR_WARNING) {
        kind = zMSG_WARNING;
        shown = LoadResString(IDS_WARNING_PREFIX);
    } else if (level == zERR_ERROR || level == zERR_FATAL) {
        kind = zMSG_ERROR;
        shown = LoadResString(IDS_ERROR_PREFIX);
    }
    shown += text;
    shown = shown.TabsToSpaces();

    zAddBuildMessage(kind, file, shown, line, level == zERR_FATAL);

    if (level == zERR_FATAL && fatalHandler)
        fatalHandler();
}

void zERROR::DefaultFatalHandler()
{
    // Only a job's own marker: a fatal message on another thread (the start-up's, say) must
    // not stop the job that runs meanwhile.
    zCBuildMark::ClearOwn();
    throw zTFatalAbort{};
}

void SetFilterFromSettings()
{
    if (zCIdeServices* host = zGetIdeServices())
        g_errorReporter.SetFilterLevel(host->GetSettings().LevelMessage);
}

int zRunJobGuarded(const std::function<int()>& job)
{
    try {
        return job();
    } catch (const zTFatalAbort&) {
        return -1;
    } catch (const zTBuildStopped&) {
        return 0;
    } catch (const std::exception& e) {
        // A broken invariant (an index out of range, memory exhausted) ends this job, not the program.
        try {
            g_errorReporter.Fatal(e.what());
        } catch (const zTFatalAbort&) {
        }
        return -1;
    }
}
