// XML text written in one of the system's ANSI code pages. The platform's writer swaps a letter
// such a code page lacks for a look-alike ("ä" for "a") or a question mark, so a name given in
// one language came back changed; here such a letter becomes a character reference instead,
// which every reader turns back into the letter.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <string>

// The code page an encoding name of a declaration stands for when it names one of the system's
// ANSI code pages ("windows-1251", in any letter case); 0 for any other name.
UINT XmlCodePageOfEncoding(const std::wstring& name);

// The value of the encoding in the data of an XML declaration ('version="1.0" encoding="x"');
// empty when it names none.
std::wstring XmlDeclaredEncoding(const std::wstring& declaration);

// Whether the code page holds the character as it is, not as a look-alike or a question mark.
bool XmlCodePageHolds(UINT codePage, wchar_t ch);

// The XML text in the code page, every character it lacks in text or an attribute value written
// as "&#N;". FALSE when such a character stands where no reference can (a name, a comment, a
// processing instruction or a CDATA section); lacking then gets that character.
bool XmlEncodeInCodePage(const std::wstring& xml, UINT codePage, std::string& bytes, wchar_t& lacking);

#endif
