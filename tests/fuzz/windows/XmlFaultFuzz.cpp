// Fuzz target: the pass that names where a settings file stops being well-formed XML.
#include <cstddef>
#include <cstdint>
#include <string>

#include "XmlFaultFinder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    XmlFault fault;
    if (!FindXmlFault(text, fault))
        return 0;
    // The line shown to the user lies in the file, and a reason is always given, whatever the
    // names it quotes. A carriage return alone ends a line too, as editors show it.
    long lines = 1;
    for (size_t i = 0; i < size; ++i)
        lines += text[i] == '\n' || (text[i] == '\r' && (i + 1 == size || text[i + 1] != '\n'));
    if (fault.line < 1 || fault.line > lines || fault.kind == XmlFaultKind::None || XmlFaultReason(fault).IsEmpty())
        __builtin_trap();
    return 0;
}
