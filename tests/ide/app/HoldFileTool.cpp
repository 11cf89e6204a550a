// A small program that holds a file open as another program would (an archiver, a scanner, an
// editor of the user's): with the sharing given, until its standard input ends or the seconds
// given have passed. For trying the program by hand over files it cannot write or remove:
//   hold_file <path> [none|read|write|delete|all] [seconds]
// "none" lets no one else read, write or remove the file; "read" lets others read only.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: hold_file <path> [none|read|write|delete|all] [seconds]\n");
        return 2;
    }
    const char* sharing = argc > 2 ? argv[2] : "none";
    DWORD share = 0;
    if (std::strcmp(sharing, "read") == 0)
        share = FILE_SHARE_READ;
    else if (std::strcmp(sharing, "write") == 0)
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    else if (std::strcmp(sharing, "delete") == 0)
        share = FILE_SHARE_READ | FILE_SHARE_DELETE;
    else if (std::strcmp(sharing, "all") == 0)
        share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE file = ::CreateFileA(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_file: cannot open %s (error %lu)\n", argv[1], ::GetLastError());
        return 1;
    }
    std::printf("holding %s (sharing: %s)\n", argv[1], sharing);
    std::fflush(stdout);
    if (argc > 3)
        ::Sleep(static_cast<DWORD>(std::atoi(argv[3])) * 1000);
    else
        while (std::getchar() != EOF) {
        }
    ::CloseHandle(file);
    return 0;
}
