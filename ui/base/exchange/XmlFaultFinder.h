// Where and why a text is not well-formed XML. Some platforms' readers reject such a file
// without a line or a reason ("error", line 0); the user is then told where to look from here.
// A cheap single pass: the nesting of tags, names, quoted attribute values, references,
// comments, CDATA sections, processing instructions and the characters XML forbids. It does not
// check encodings or a document type's rules.
#pragma once

#include <string>

struct XmlFault {
    long line = 0;        // 1 for the first line
    std::string reason;  // a lower-case sentence ending with a full stop
};

// FALSE when the pass finds nothing wrong; otherwise the first fault, by its line. Text in UTF-16
// (a byte-order mark) is not looked into: FALSE.
bool FindXmlFault(const std::string& text, XmlFault& fault);
