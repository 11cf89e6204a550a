// Fuzz target of a job's record, as the next start reads what a killed program left: the
// input is the record file, read item by item as far as it is whole.
#include <cstddef>
#include <cstdint>

#include "zCJobRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zTJobRecordContents contents;
    zCJobRecord::Parse(data, size, contents);
    return 0;
}
