// A single pass over XML text that names the first place where it stops being well-formed.
#include "XmlFaultFinder.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "ResourceIds.h"

namespace {

// Walks the text once, keeping a byte position, a line count and a stack of open elements. Each
// step method either moves the position on or calls Fail, and Run's loop ends as soon as a fault
// is set. The text is held by reference, so it must outlive the scanner.
class Scanner {
public:
    explicit Scanner(const std::string& text) : m_text(text) {}

    // Returns true and copies the fault out when one is found; on a clean pass, and on UTF-16
    // text, fault is left as it was.
    bool Run(XmlFault& fault)
    {
        // UTF-16 is read by the platform's reader alone.
        if (m_text.size() >= 2 && ((m_text[0] == '\xFF' && m_text[1] == '\xFE') ||
                                   (m_text[0] == '\xFE' && m_text[1] == '\xFF')))
            return false;
        if (m_text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            m_pos = 3;
        bool rootSeen = false;
        while (!m_failed && m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c != '<') {
                // Outside the root only blanks may stand; a fault is named on the line of its first letter.
                if (m_open.empty()) {
                    SkipBlanks();
                    if (m_pos >= m_text.size() || m_text[m_pos] == '<')
                        continue;
                }
                const size_t at = m_pos;
                const long line = m_line;
                // SkipText checks characters and references before the root test below, so "x\x01"
                // after the root reports ForbiddenCharacter on the control byte rather than
                // TextAfterRoot.
                if (!SkipText())
                    break;
                if (m_open.empty() && !IsBlankRun(at, m_pos))
                    Fail(line, rootSeen ? XmlFaultKind::TextAfterRoot : XmlFaultKind::TextBeforeRoot);
                continue;
            }
            // The order of these tests matters: comment, CDATA and DOCTYPE openings are tried
            // before the plain start tag. Any other "<!" form, such as "<!ELEMENT", falls through
            // to StartTag, where "!" cannot start a name, giving StartTagWithoutName.
            if (Starts("<?")) {
                SkipUntil("?>", XmlFaultKind::ProcessingInstructionNotClosed);
            } else if (Starts("<!--")) {
                SkipUntil("-->", XmlFaultKind::CommentNotClosed);
            } else if (Starts("<![CDATA[")) {
                if (m_open.empty())
                    Fail(m_line, XmlFaultKind::CdataOutsideRoot);
                else
                    SkipUntil("]]>", XmlFaultKind::CdataNotClosed);
            } else if (Starts("<!DOCTYPE")) {
                SkipDoctype();
            } else if (Starts("</")) {
                EndTag();
            } else {
                // Once the root is closed the stack is empty again, so a further start tag is a
                // second root. A self-closing root such as "<a/>" counts too, since rootSeen is
                // set without anything being pushed.
                if (m_open.empty() && rootSeen) {
                    Fail(m_line, XmlFaultKind::SecondRoot);
                    break;
                }
                StartTag();
                rootSeen = true;
            }
        }
        // The end of a file that ends with a line end is on its last line, not on the empty one after.
        const long last = m_line > 1 && m_pos > 0 && (m_text.back() == '\n' || m_text.back() == '\r') ? m_line - 1 : m_line;
        if (!m_failed && !m_open.empty()) {
            XmlFault& open = Fail(last, XmlFaultKind::ElementNotClosedAtEnd);
            open.element = m_open.back().first;
            open.elementLine = m_open.back().second;
        } else if (!m_failed && !rootSeen) {
            Fail(last, m_text.empty() ? XmlFaultKind::Empty : XmlFaultKind::NoElement);
        }
        if (m_failed)
            fault = m_fault;
        return m_failed;
    }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    bool Starts(const char* what) const { return m_text.compare(m_pos, std::strlen(what), what) == 0; }

    // The first fault is kept; the names a later one would be given go to a scrap.
    XmlFault& Fail(long line, XmlFaultKind kind)
    {
        // Callers write names into the returned fault unconditionally, so a later call still needs
        // something writable. The scrap is reset each time and never copied out, leaving the first
        // fault untouched.
        if (m_failed) {
            m_scrap = XmlFault();
            return m_scrap;
        }
        m_failed = true;
        m_fault.line = line;
        m_fault.kind = kind;
        return m_fault;
    }

    // Moves one character on, counting lines (a carriage return with or without a line feed).
    void Step()
    {
        const char c = m_text[m_pos++];
        if (c == '\n' || (c == '\r' && (m_pos >= m_text.size() || m_text[m_pos] != '\n')))
            ++m_line;
    }

    bool IsBlankRun(size_t from, size_t to) const
    {
        for (size_t i = from; i < to; ++i) {
            if (!IsBlank(m_text[i]))
                return false;
        }
        return true;
    }
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool IsNameStart(char c)
    {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == ':' || u >= 0x80;
    }
    static bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

    // The characters XML never allows: the control characters but tab and the line ends.
    bool CheckCharacter()
    {
        // Works byte by byte: bytes 0x80 and above pass, so multibyte UTF-8 is not decoded here. A
        // byte such as 0x0B is stored in the fault and later shown as "0x0B".
        const auto u = static_cast<unsigned char>(m_text[m_pos]);
        if (u >= 0x20 || u == '\t' || u == '\r' || u == '\n')
            return true;
        Fail(m_line, XmlFaultKind::ForbiddenCharacter).character = u;
        return false;
    }

    void SkipBlanks()
    {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
            Step();
    }

    // When the first byte cannot start a name, returns empty without moving; the caller decides
    // what that means.
    std::string Name()
    {
        const size_t start = m_pos;
        if (m_pos < m_text.size() && IsNameStart(m_text[m_pos])) {
            while (m_pos < m_text.size() && IsNameChar(m_text[m_pos]))
                ++m_pos;
        }
        return m_text.substr(start, m_pos - start);
    }

    // "&name;", "&#N;" or "&#xN;", at the ampersand.
    bool Reference()
    {
        // The body is taken only when a ";" lies within 12 bytes of the ampersand, so it holds at
        // most 11 characters; otherwise it stays empty and cannot be sound. Example: "&#x1F600;"
        // has its ";" 8 bytes on, giving the body "#x1F600".
        const size_t end = m_text.find(';', m_pos);
        const size_t limit = m_pos + 12;
        const std::string body = end == std::string::npos || end > limit ? std::string()
                                                                          : m_text.substr(m_pos + 1, end - m_pos - 1);
        static const std::set<std::string> kNamed = {"lt", "gt", "amp", "quot", "apos"};
        bool sound = kNamed.count(body) != 0;
        if (!sound && body.size() > 1 && body[0] == '#') {
            const bool hex = body[1] == 'x';
            const size_t first = hex ? 2 : 1;
            sound = body.size() > first;
            for (size_t i = first; sound && i < body.size(); ++i) {
                const char d = body[i];
                sound = (d >= '0' && d <= '9') || (hex && ((d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F')));
            }
        }
        // An unsound reference with no ";" after it and at most 12 bytes left looks cut off by the
        // end of the file: text ending in "&am" gives ReferenceCut, while "&am" followed by a
        // dozen more bytes without ";" gives BareAmpersand.
        if (!sound && end == std::string::npos && m_text.size() - m_pos <= 12) {
            Fail(m_line, XmlFaultKind::ReferenceCut);
            return false;
        }
        if (!sound) {
            Fail(m_line, XmlFaultKind::BareAmpersand);
            return false;
        }
        m_pos = end + 1;
        return true;
    }

    // Character data up to the next "<".
    bool SkipText()
    {
        // Stops at "<" and leaves it for Run. Each byte is checked first; a reference moves the
        // position itself, hence the continue without Step. "]]>" may only close a CDATA section,
        // which SkipUntil consumes whole, so meeting it here is a fault.
        while (m_pos < m_text.size() && m_text[m_pos] != '<') {
            if (!CheckCharacter())
                return false;
            if (m_text[m_pos] == '&') {
                if (!Reference())
                    return false;
                continue;
            }
            if (Starts("]]>")) {
                Fail(m_line, XmlFaultKind::CdataEndOutsideCdata);
                return false;
            }
            Step();
        }
        return true;
    }

    void SkipUntil(const char* end, XmlFaultKind unclosed)
    {
        // The fault names the line where the construct opened, so an unclosed comment points at
        // its "<!--". The bytes up to the end marker are then stepped through, counting lines and
        // checking characters.
        const long line = m_line;
        const size_t at = m_text.find(end, m_pos);
        if (at == std::string::npos) {
            Fail(line, unclosed);
            return;
        }
        while (m_pos < at + std::strlen(end)) {
            if (!CheckCharacter())
                return;
            Step();
        }
    }

    void SkipDoctype()
    {
        // Quotes and square brackets are tracked so that a ">" inside the internal subset does not
        // end it: in <!DOCTYPE a [<!ENTITY b "x">]> the ">" after "x" is at depth 1 and ignored,
        // and the last one, at depth 0, ends it. Bytes here are not checked for forbidden
        // characters.
        const long line = m_line;
        int depth = 0;
        char quote = 0;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            Step();
            if (quote) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++depth;
            } else if (c == ']') {
                --depth;
            } else if (c == '>' && depth <= 0) {
                return;
            }
        }
        Fail(line, XmlFaultKind::DoctypeNotClosed);
    }

    void EndTag()
    {
        const long line = m_line;
        m_pos += 2;
        const std::string name = Name();
        // Running out of text right after the name is tested before an empty name, so "</" at the
        // very end is EndTagCut, while "</ a>" is EndTagWithoutName.
        if (AtEnd()) {
            Fail(line, XmlFaultKind::EndTagCut);
            return;
        }
        if (name.empty()) {
            Fail(line, XmlFaultKind::EndTagWithoutName);
            return;
        }
        // Blanks may stand before ">": "</a >" closes a, "</a" followed only by blanks is
        // EndTagNotClosed, and "</a b>" is EndTagWithoutGreaterThan.
        SkipBlanks();
        if (AtEnd()) {
            Fail(line, XmlFaultKind::EndTagNotClosed).endTag = name;
            return;
        }
        if (m_text[m_pos] != '>') {
            Fail(line, XmlFaultKind::EndTagWithoutGreaterThan).endTag = name;
            return;
        }
        ++m_pos;
        // On a mismatch the stack is not popped. Names are compared byte for byte, so "</A>" does
        // not close "<a>".
        if (m_open.empty()) {
            Fail(line, XmlFaultKind::EndTagClosesNothing).endTag = name;
        } else if (m_open.back().first != name) {
            XmlFault& mismatch = Fail(line, XmlFaultKind::EndTagMismatch);
            mismatch.endTag = name;
            mismatch.element = m_open.back().first;
            mismatch.elementLine = m_open.back().second;
        } else {
            m_open.pop_back();
        }
    }

    void StartTag()
    {
        const long line = m_line;
        ++m_pos;
        const std::string name = Name();
        // "<" as the last byte is StartTagCut; "<" followed by anything that cannot start a name,
        // as in "< a" or "<1", is StartTagWithoutName.
        if (name.empty() && AtEnd()) {
            Fail(line, XmlFaultKind::StartTagCut);
            return;
        }
        if (name.empty()) {
            Fail(line, XmlFaultKind::StartTagWithoutName);
            return;
        }
        std::set<std::string> attributes;
        for (;;) {
            // separated records whether blanks came before this attribute: in <a b="1"c="2"> the
            // second pass finds none and stops at c with AttributesNotSeparated. Each break in
            // this loop means the text ended inside the tag and leads to StartTagNotClosed below.
            const size_t before = m_pos;
            SkipBlanks();
            const bool separated = m_pos != before;
            if (AtEnd())
                break;
            if (Starts("/>"))
                return void(m_pos += 2);
            if (m_text[m_pos] == '/' && m_pos + 1 == m_text.size())
                break;
            if (m_text[m_pos] == '>') {
                ++m_pos;
                m_open.emplace_back(name, line);
                return;
            }
            const long attributeLine = m_line;
            const std::string attribute = Name();
            if (AtEnd())
                break;
            // An empty name means something other than an attribute followed, as in <a<b>, where
            // Name reads "a", stops at the second "<", and AttributeExpected names a.
            if (attribute.empty() || !separated) {
                Fail(m_line, attribute.empty() ? XmlFaultKind::AttributeExpected : XmlFaultKind::AttributesNotSeparated)
                    .element = name;
                return;
            }
            if (!attributes.insert(attribute).second) {
                XmlFault& twice = Fail(attributeLine, XmlFaultKind::AttributeTwice);
                twice.attribute = attribute;
                twice.element = name;
                return;
            }
            SkipBlanks();
            if (AtEnd())
                break;
            if (m_text[m_pos] != '=') {
                XmlFault& equals = Fail(m_line, XmlFaultKind::EqualsExpected);
                equals.attribute = attribute;
                equals.element = name;
                return;
            }
            ++m_pos;
            SkipBlanks();
            if (AtEnd())
                break;
            const char quote = m_text[m_pos];
            if (quote != '"' && quote != '\'') {
                Fail(m_line, XmlFaultKind::ValueNotQuoted).attribute = attribute;
                return;
            }
            const long valueLine = m_line;
            ++m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] != quote) {
                if (!CheckCharacter())
                    return;
                if (m_text[m_pos] == '<') {
                    Fail(m_line, XmlFaultKind::LessThanInValue).attribute = attribute;
                    return;
                }
                if (m_text[m_pos] == '&') {
                    if (!Reference())
                        return;
                    continue;
                }
                Step();
            }
            if (m_pos >= m_text.size()) {
                Fail(valueLine, XmlFaultKind::ValueNotClosed).attribute = attribute;
                return;
            }
            ++m_pos;
        }
        Fail(line, XmlFaultKind::StartTagNotClosed).element = name;
    }

    const std::string& m_text;
    size_t m_pos = 0;
    long m_line = 1;
    bool m_failed = false;
    XmlFault m_fault;
    XmlFault m_scrap;
    std::vector<std::pair<std::string, long>> m_open;  // element names and their lines, outermost first
};

}  // namespace

bool FindXmlFault(const std::string& text, XmlFault& fault)
{
    return Scanner(text).Run(fault);
}

// Every kind except None has exactly one entry in the table below; None leaves both the format and
// the result empty.
CString XmlFaultReason(const XmlFault& fault)
{
    // The reason's text in the interface language, and the names and lines it gives, by the kind.
    struct Reason {
        XmlFaultKind kind;
        unsigned int id;
    };
    static const Reason kReasons[] = {
        {XmlFaultKind::TextBeforeRoot, IDS_XML_TEXT_BEFORE_ROOT},
        {XmlFaultKind::TextAfterRoot, IDS_XML_TEXT_AFTER_ROOT},
        {XmlFaultKind::ProcessingInstructionNotClosed, IDS_XML_PI_NOT_CLOSED},
        {XmlFaultKind::CommentNotClosed, IDS_XML_COMMENT_NOT_CLOSED},
        {XmlFaultKind::CdataOutsideRoot, IDS_XML_CDATA_OUTSIDE_ROOT},
        {XmlFaultKind::CdataNotClosed, IDS_XML_CDATA_NOT_CLOSED},
        {XmlFaultKind::SecondRoot, IDS_XML_SECOND_ROOT},
        {XmlFaultKind::ElementNotClosedAtEnd, IDS_XML_ELEMENT_NOT_CLOSED_AT_END},
        {XmlFaultKind::Empty, IDS_XML_FILE_EMPTY},
        {XmlFaultKind::NoElement, IDS_XML_NO_ELEMENT},
        {XmlFaultKind::ForbiddenCharacter, IDS_XML_FORBIDDEN_CHARACTER},
        {XmlFaultKind::ReferenceCut, IDS_XML_REFERENCE_CUT},
        {XmlFaultKind::BareAmpersand, IDS_XML_BARE_AMPERSAND},
        {XmlFaultKind::CdataEndOutsideCdata, IDS_XML_CDATA_END_OUTSIDE},
        {XmlFaultKind::DoctypeNotClosed, IDS_XML_DOCTYPE_NOT_CLOSED},
        {XmlFaultKind::EndTagCut, IDS_XML_END_TAG_CUT},
        {XmlFaultKind::EndTagWithoutName, IDS_XML_END_TAG_WITHOUT_NAME},
        {XmlFaultKind::EndTagNotClosed, IDS_XML_END_TAG_NOT_CLOSED},
        {XmlFaultKind::EndTagWithoutGreaterThan, IDS_XML_END_TAG_WITHOUT_GT},
        {XmlFaultKind::EndTagClosesNothing, IDS_XML_END_TAG_CLOSES_NOTHING},
        {XmlFaultKind::EndTagMismatch, IDS_XML_END_TAG_MISMATCH},
        {XmlFaultKind::StartTagCut, IDS_XML_START_TAG_CUT},
        {XmlFaultKind::StartTagWithoutName, IDS_XML_START_TAG_WITHOUT_NAME},
        {XmlFaultKind::AttributeExpected, IDS_XML_ATTRIBUTE_EXPECTED},
        {XmlFaultKind::AttributesNotSeparated, IDS_XML_ATTRIBUTES_NOT_SEPARATED},
        {XmlFaultKind::AttributeTwice, IDS_XML_ATTRIBUTE_TWICE},
        {XmlFaultKind::EqualsExpected, IDS_XML_EQUALS_EXPECTED},
        {XmlFaultKind::ValueNotQuoted, IDS_XML_VALUE_NOT_QUOTED},
        {XmlFaultKind::LessThanInValue, IDS_XML_LESS_THAN_IN_VALUE},
        {XmlFaultKind::ValueNotClosed, IDS_XML_VALUE_NOT_CLOSED},
        {XmlFaultKind::StartTagNotClosed, IDS_XML_START_TAG_NOT_CLOSED},
    };
    CString format;
    for (const Reason& reason : kReasons) {
        if (reason.kind == fault.kind)
            format.LoadString(reason.id);
    }
    const char* element = fault.element.c_str();
    const char* attribute = fault.attribute.c_str();
    CString text;
    // The arguments must match the placeholders of each kind's resource text in order and type:
    // EndTagMismatch passes the end tag, the element and that element's line as a long.
    switch (fault.kind) {
    case XmlFaultKind::None:
        break;
    case XmlFaultKind::ElementNotClosedAtEnd:
        text.Format(format, element, fault.elementLine);
        break;
    case XmlFaultKind::ForbiddenCharacter: {
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(fault.character));
        text.Format(format, code);
        break;
    }
    case XmlFaultKind::EndTagNotClosed:
    case XmlFaultKind::EndTagWithoutGreaterThan:
    case XmlFaultKind::EndTagClosesNothing:
        text.Format(format, fault.endTag.c_str());
        break;
    case XmlFaultKind::EndTagMismatch:
        text.Format(format, fault.endTag.c_str(), element, fault.elementLine);
        break;
    case XmlFaultKind::AttributeExpected:
    case XmlFaultKind::AttributesNotSeparated:
    case XmlFaultKind::StartTagNotClosed:
        text.Format(format, element);
        break;
    case XmlFaultKind::AttributeTwice:
    case XmlFaultKind::EqualsExpected:
        text.Format(format, attribute, element);
        break;
    case XmlFaultKind::ValueNotQuoted:
    case XmlFaultKind::LessThanInValue:
    case XmlFaultKind::ValueNotClosed:
        text.Format(format, attribute);
        break;
    // Kinds whose reason takes no names, CommentNotClosed for one, use the loaded text as it
    // stands.
    default:
        text = format;
        break;
    }
    return text;
}
