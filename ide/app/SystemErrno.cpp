// A Windows system error in the words the engine's file errors use.
#include "SystemErrno.h"

#include <windows.h>

#include <cerrno>

#include "HostFileSystem.h"

// A sharing and a lock violation give the same HOST_ERRNO_IN_USE. ERROR_INVALID_DRIVE counts as
// missing (ENOENT), like a missing file or path. Both disk-full codes give ENOSPC, and both
// "already there" codes give EEXIST.
int ErrnoOfSystemError(unsigned long error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return HOST_ERRNO_IN_USE;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    // ERROR_CANT_RESOLVE_FILENAME, the system's code for a name it could not resolve, becomes
    // ELOOP.
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    default:
        return EIO;
    }
}
