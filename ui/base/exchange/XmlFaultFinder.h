// Where and why a text is not well-formed XML. Some platforms' readers reject such a file
// without a line or a reason ("error", line 0); the user is then told where to look from here.
// A cheap single pass: the nesting of tags, names, quoted attribute values, references,
// comments, CDATA sections, processing instructions and the characters XML forbids. It does not
// check encodings or a document type's rules.
#pragma once

#include <string>

#include "CString.h"

// What is wrong; the names and lines a kind's reason gives are in the fault's other fields.
enum class XmlFaultKind {
    None,
    TextBeforeRoot,
    TextAfterRoot,
    ProcessingInstructionNotClosed,
    CommentNotClosed,
    CdataOutsideRoot,
    CdataNotClosed,
    SecondRoot,
    ElementNotClosedAtEnd,  // element, elementLine
    Empty,
    NoElement,
    ForbiddenCharacter,  // character
    ReferenceCut,
    BareAmpersand,
    CdataEndOutsideCdata,
    DoctypeNotClosed,
    EndTagCut,
    EndTagWithoutName,
    EndTagNotClosed,          // endTag
    EndTagWithoutGreaterThan,  // endTag
    EndTagClosesNothing,       // endTag
    EndTagMismatch,            // endTag, element, elementLine
    StartTagCut,
    StartTagWithoutName,
    AttributeExpected,       // element
    AttributesNotSeparated,  // element
    AttributeTwice,          // attribute, element
    EqualsExpected,          // attribute, element
    ValueNotQuoted,          // attribute
    LessThanInValue,         // attribute
    ValueNotClosed,          // attribute
    StartTagNotClosed,       // element
};

struct XmlFault {
    long line = 0;  // 1 for the first line
    XmlFaultKind kind = XmlFaultKind::None;
    std::string element;          // a start tag's name, or the open element an end tag meets
    long elementLine = 0;         // the line of that element's start tag
    std::string endTag;           // an end tag's name
    std::string attribute;        // an attribute's name
    unsigned char character = 0;  // a character XML does not allow
};

// FALSE when the pass finds nothing wrong; otherwise the first fault, by its line. Text in UTF-16
// (a byte-order mark) is not looked into: FALSE.
bool FindXmlFault(const std::string& text, XmlFault& fault);

// The fault's reason in the interface language, the sentence that follows "line N: ". Made where
// it is shown, so it is in the language of that moment.
CString XmlFaultReason(const XmlFault& fault);
