// The run marker as the thread of one job holds it.
#pragma once

#include <atomic>
#include <cstdint>

// A job's thread takes the marker's value at its start; its end, and a fatal message on it,
// clear the marker only while it still holds that value. Build/Stop Build clears the marker
// at once, so the thread may run on after it: its last step must not clear the marker of a
// job started meanwhile.
class zCBuildMark {
public:
    explicit zCBuildMark(std::atomic<std::uintptr_t>& marker);
    // Clears the marker as ClearOwn does.
    ~zCBuildMark();
    zCBuildMark(const zCBuildMark&) = delete;
    zCBuildMark& operator=(const zCBuildMark&) = delete;

    // Clears the calling thread's marker if it still holds the value its job took; a thread
    // that holds none clears nothing.
    static void ClearOwn();

private:
    std::atomic<std::uintptr_t>* outerMarker;
    std::uintptr_t outerValue;
};
