// The text of a dialogue line a compile added to the library. A compile appends its units in the
// order it meets them; the library is searchable by name only once it is read back sorted.
#pragma once

#include "zCCSBlock.h"
#include "zCCSLib.h"
#include "zCCSManager.h"
#include "zCEventMessage.h"

// The first unit of that name, or "(none)".
inline zSTRING CompiledUnitText(const char* name)
{
    zCCSLib& library = *g_csManager->GetLibrary();
    for (int i = 0; i < library.GetNum(); ++i) {
        if (library.GetItem(i)->GetName() == name) {
            const auto* atomic = dynamic_cast<zCCSAtomicBlock*>(library.GetItem(i)->GetChild(0));
            return atomic && atomic->GetMessage() ? atomic->GetMessage()->GetInfoText() : zSTRING();
        }
    }
    return zSTRING("(none)");
}
