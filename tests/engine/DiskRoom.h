// A disk with only so many bytes of room left, for writers that meet a full disk: while
// the object lives no file of the process grows past the limit, and a write beyond it
// fails as on a full disk. Off Windows, through the process's file-size limit (EFBIG
// instead of ENOSPC). On Windows, through the C runtime's write (fwrite; _write apart, with
// DescriptorRoom), which takes the bytes of the room it has left and then gives up as Wine's
// runtime does at a full disk: with the reason of the thread's last failed system call, here
// a look for a missing file.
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
#else
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>

// The program's entry of the runtime's fwrite in its import table (a writable section).
extern "C" std::size_t(__cdecl* __imp_fwrite)(const void*, std::size_t, std::size_t, std::FILE*);

class DiskRoom {
public:
    explicit DiskRoom(std::size_t bytes)
    {
        room = bytes;
        real = __imp_fwrite;
        __imp_fwrite = &CutShort;
    }
    ~DiskRoom() { __imp_fwrite = real; }
    DiskRoom(const DiskRoom&) = delete;
    DiskRoom& operator=(const DiskRoom&) = delete;

private:
    static std::size_t __cdecl CutShort(const void* data, std::size_t size, std::size_t count, std::FILE* stream)
    {
        const std::size_t wanted = size * count;
        const std::size_t taken = std::min(wanted, room);
        room -= taken;
        const std::size_t written = taken > 0 ? real(data, 1, taken, stream) : 0;
        if (written == wanted)
            return count;
        errno = ENOENT;
        return size > 0 ? written / size : 0;
    }

    static inline std::size_t room = 0;
    static inline std::size_t(__cdecl* real)(const void*, std::size_t, std::size_t, std::FILE*) = nullptr;
};

// The program's entry of the runtime's _write, which the job's record writes through.
extern "C" int(__cdecl* __imp__write)(int, const void*, unsigned int);

// The same for the runtime's unbuffered writes (_write), apart from the streams': a job's
// record on a full disk while its files fit. A write cut short fails whole, as Wine's does
// (-1), with the thread's stale reason.
class DescriptorRoom {
public:
    explicit DescriptorRoom(unsigned bytes)
    {
        room = bytes;
        real = __imp__write;
        __imp__write = &CutShort;
    }
    ~DescriptorRoom() { __imp__write = real; }
    DescriptorRoom(const DescriptorRoom&) = delete;
    DescriptorRoom& operator=(const DescriptorRoom&) = delete;

private:
    static int __cdecl CutShort(int handle, const void* data, unsigned int count)
    {
        const unsigned int taken = std::min(count, room);
        room -= taken;
        const int written = taken > 0 ? real(handle, data, taken) : 0;
        if (written == static_cast<int>(count))
            return written;
        errno = ENOENT;
        return -1;
    }

    static inline unsigned int room = 0;
    static inline int(__cdecl* real)(int, const void*, unsigned int) = nullptr;
};
#endif
