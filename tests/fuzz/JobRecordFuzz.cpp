// Fuzz target of a job's record, as the next start reads what a killed program left: the
// input is the record file, read item by item as far as it is whole, and then, cut in two,
// a record and the copy of its end beside it, read together; and the whole input as the file
// of places beside them, and as the program's list of the places its jobs write in.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zCJobKnownPlaces.h"
#include "zCJobRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zTJobRecordContents contents;
    zCJobRecord::Parse(data, size, contents);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    const std::string copy = bytes.substr(cut);
    zCJobRecord::Parse(bytes.substr(0, cut), &copy, contents);
    std::vector<std::string> places;
    zCJobRecord::ParsePlaces(bytes, places);
    std::vector<std::string> tags;
    zCJobKnownPlaces::Parse(bytes, places, tags);
    return 0;
}
