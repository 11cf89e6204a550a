// The stop poll.
#include "BuildStop.h"

#include "IdeServices.h"
#include "zCJobChange.h"
#include "zERROR.h"

// Returns 0 without a host or while BuildJobThread is nonzero; else records the stop, prints the
// summary, returns 1 or throws.
int CheckBuildStop(int noExit)
{
    zCIdeServices* host = zGetIdeServices();
    if (!host || host->GetSettings().BuildJobThread != 0)
        return 0;
    zCJobChange::NoteStopped();
    host->ReportBuildSummary(1);
    if (noExit)
        return 1;
    throw zTBuildStopped{};
}
