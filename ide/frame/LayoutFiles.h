// The window layout's files beside the program: one for each interface language, and what a
// save killed half way leaves beside them.
#pragma once

#include <windows.h>

#include "CString.h"

// The program's path without its ending ("C:\\Tools\\Tavrelin" of "C:\\Tools\\Tavrelin.exe"), whole
// however long, in the code page the program's file calls use. A folder path with a letter that
// code page lacks, or one that leaves a layout file's name no room within the system's path limit,
// is given in its short form, which names the same folder in letters every code page holds.
CString ProgramBase(const wchar_t* modulePath);

// The layout file of a language: the program's path without its ending, then "_en.xml",
// "_ru.xml" or "_de.xml" ("<base>.xml" for another language).
CString LayoutPath(const CString& exeBase, LANGID language);

// Removes what layout saves killed half way left beside the program, for every language: the
// scratch files of its layout files, and the whole or partial copies ("txl<hex>.tmp") that
// earlier versions wrote beside it, those only where they begin as a layout file does. Nothing
// read-only, and no other file, is touched.
void RemoveLayoutLeftovers(const CString& exeBase);

// A copy of a layout file that could not be read whole, made before the next save replaces it:
// "<name>.unread.xml" beside it, or the first free of "<name>.unread-2.xml" and on. The copy's
// path, or an empty one when no copy could be made (the file held, the folder full).
CString KeepUnreadLayout(const CString& path);
