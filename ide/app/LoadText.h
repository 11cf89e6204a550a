// The texts the user is shown: a string id's, as the resource manager loads it for the language
// the user chose, and the system's text of an error code.
#pragma once

#include <windows.h>

#include "CException.h"
#include "CString.h"

// Empty where the id has no text.
CString LoadText(UINT nID);
// The system's text for a GetLastError code, without its closing line break; empty when the
// system has none.
CString SystemErrorText(DWORD error);
// What a writer's file error says, in the words a document's failed save uses: its cause with the
// file's name when a path is given ("The disk is full; 'x' could not be written."), else alone
// ("The disk is full."), then the files a failed write kept beside the file (a file with several
// names left damaged: its older bytes and the whole new file).
CString FileErrorText(const CFileException& error, const char* path = nullptr);
// The message of a file of the program's that could not be written, as a document's failed save
// words it: the file named, and after an empty line why.
CString FileNotWrittenText(const char* path, const CFileException& error);
