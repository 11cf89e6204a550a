// The range of the Tools menu's model commands and the build's messages, shared by the main frame
// and the panes whose menus carry them.
#pragma once

#include <windows.h>

#include "ResourceIds.h"

enum : UINT {
    ID_TOOLS_MODEL_FIRST = ID_TOOLS_CONVERT_STATIC,  // convert, compile, decompile: static, dynamic, morph
    ID_TOOLS_MODEL_LAST = ID_TOOLS_DECOMPILE_MORPH,
    // Posted by the build worker once a decompile has written the project's scripts.
    WM_DECOMPILE_WRITTEN = WM_APP + 0x106,
    // Posted by the build worker's thread as its last step, after all its other messages; both
    // carry the job's number. Kept next to each other: the close takes them as one range.
    WM_BUILD_JOB_ENDED = WM_APP + 0x107,
    // Posted by the build worker once the job's files are in their places or dropped and its
    // summary said, before its thread removes the older files: the user need not wait for that.
    WM_BUILD_JOB_DONE = WM_APP + 0x108,
};
