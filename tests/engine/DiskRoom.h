// A disk with only so many bytes of room left, for writers that meet a full disk: while
// the object lives no file of the process grows past the limit, and a write beyond it
// fails as on a full disk (EFBIG instead of ENOSPC). Off Windows, through the process's
// file-size limit.
#pragma once

#ifndef _WIN32
#include <csignal>

#include <sys/resource.h>

class DiskRoom {
public:
    explicit DiskRoom(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        // The system would end the process at the first refused write.
        savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~DiskRoom()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedHandler);
    }
    DiskRoom(const DiskRoom&) = delete;
    DiskRoom& operator=(const DiskRoom&) = delete;

private:
    rlimit saved{};
    void (*savedHandler)(int) = SIG_DFL;
};
#endif
