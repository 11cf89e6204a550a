// A Windows system error in the words the engine's file errors use.
#pragma once

// The errno of a system error: a read-only drive (EROFS) told from a right refused (EACCES), a file
// another program holds (HOST_ERRNO_IN_USE) from both; EIO for one it has no word for.
int ErrnoOfSystemError(unsigned long error);
