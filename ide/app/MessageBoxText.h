// The text of a message box laid out so that the box fits the screen.
#pragma once

#include <windows.h>

#include <string>

// A message box breaks its lines at spaces (Wine's also before a path separator), never inside a
// name: a word longer than a line (a path with a long folder name, above all) widens the box past
// the screen's edges and what follows it is out of view. Every such word is
// broken into lines no wider than nMaxWidth (measured in the font selected into hDC): before a
// path separator ('\\' or '/') where one is within a line's reach, else after the last
// character that fits. Nothing else changes: without the added line breaks the text is as given.
std::string BreakLongWords(const std::string& text, HDC hDC, int nMaxWidth);

// BreakLongWords for a message box on the main screen, in the system's font for message boxes,
// lines at most half as wide as the screen's work area.
std::string FitMessageBoxText(const char* lpszText);
