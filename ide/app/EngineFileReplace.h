// How the engine's files take the place of older ones in the Windows program.
#pragma once

// Makes a file the engine wrote beside its target replace the target through the system's
// replacing move, waiting a moment for a reader that holds the target as a document save
// does; the C runtime has no replacing rename of its own. A target that is a link is
// found through the system, so that the file it points to is replaced and the link stays;
// a job asks the system once per file what it stands for and how many names it has.
void InstallEngineFileReplace();
