// The bytes of the program's list of places (zCJobKnownPlaces) as it writes them: for tests that
// hand a start a list of their own making.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LittleEndian.h"
#include "zCCrc.h"

inline std::string ListBytes(const std::vector<std::string>& places, const std::vector<std::string>& tags)
{
    std::string bytes = "TVJK";
    const auto put = [&bytes](std::size_t value) {
        unsigned char le[4];
        zPutLE32(le, static_cast<std::uint32_t>(value));
        bytes.append(reinterpret_cast<const char*>(le), sizeof le);
    };
    for (const std::vector<std::string>* strings : {&places, &tags}) {
        put(strings->size());
        for (const std::string& text : *strings) {
            put(text.size());
            bytes += text;
        }
    }
    put(Crc32Buffer(bytes.data(), bytes.size(), 0));
    return bytes;
}
