// The run marker of a job's thread.
#include "zCBuildMark.h"

namespace {

// Null on a thread that runs no job.
thread_local std::atomic<std::uintptr_t>* t_marker = nullptr;
thread_local std::uintptr_t t_value = 0;

} // namespace

zCBuildMark::zCBuildMark(std::atomic<std::uintptr_t>& marker) : outerMarker(t_marker), outerValue(t_value)
{
    t_marker = &marker;
    t_value = marker.load();
}

zCBuildMark::~zCBuildMark()
{
    ClearOwn();
    t_marker = outerMarker;
    t_value = outerValue;
}

void zCBuildMark::ClearOwn()
{
    // A job stopped before its thread looked took 0: there is nothing of its own to clear.
    if (!t_marker || t_value == 0)
        return;
    std::uintptr_t expected = t_value;
    t_marker->compare_exchange_strong(expected, 0);
    t_value = 0;
}
