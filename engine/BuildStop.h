// The poll through which long loops of the toolchains notice Build/Stop Build.
#pragma once

// 0 while the job may go on. After a stop request (the run marker cleared): the
// interrupted summary is printed; then 1 when noExit is set, else the job ends
// (zTBuildStopped unwinds it to its worker's entry, which returns 0). The marker
// is left as it is: only the stop and the job's own thread clear it.
int CheckBuildStop(int noExit);
