// A single pass over XML text that names the first place where it stops being well-formed.
#include "XmlFaultFinder.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

class Scanner {
public:
    explicit Scanner(const std::string& text) : m_text(text) {}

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
                if (!SkipText())
                    break;
                if (m_open.empty() && !IsBlankRun(at, m_pos))
                    Fail(line, rootSeen ? "text after the root element's end." : "text before the root element.");
                continue;
            }
            if (Starts("<?")) {
                SkipUntil("?>", "the processing instruction is not closed with \"?>\".");
            } else if (Starts("<!--")) {
                SkipUntil("-->", "the comment is not closed with \"-->\".");
            } else if (Starts("<![CDATA[")) {
                if (m_open.empty())
                    Fail(m_line, "a CDATA section outside the root element.");
                else
                    SkipUntil("]]>", "the CDATA section is not closed with \"]]>\".");
            } else if (Starts("<!DOCTYPE")) {
                SkipDoctype();
            } else if (Starts("</")) {
                EndTag();
            } else {
                if (m_open.empty() && rootSeen) {
                    Fail(m_line, "a second root element; a file holds one.");
                    break;
                }
                StartTag();
                rootSeen = true;
            }
        }
        // The end of a file that ends with a line end is on its last line, not on the empty one after.
        const long last = m_line > 1 && m_pos > 0 && (m_text.back() == '\n' || m_text.back() == '\r') ? m_line - 1 : m_line;
        if (!m_failed && !m_open.empty()) {
            Fail(last, "the file ends before the element <" + m_open.back().first + "> of line " +
                             std::to_string(m_open.back().second) + " is closed; it may have been cut short.");
        } else if (!m_failed && !rootSeen) {
            Fail(last, m_text.empty() ? "the file is empty." : "the file holds no element.");
        }
        if (m_failed)
            fault = m_fault;
        return m_failed;
    }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    bool Starts(const char* what) const { return m_text.compare(m_pos, std::strlen(what), what) == 0; }

    void Fail(long line, const std::string& reason)
    {
        if (m_failed)
            return;
        m_failed = true;
        m_fault.line = line;
        m_fault.reason = reason;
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
        const auto u = static_cast<unsigned char>(m_text[m_pos]);
        if (u >= 0x20 || u == '\t' || u == '\r' || u == '\n')
            return true;
        char text[64];
        std::snprintf(text, sizeof text, "the character 0x%02X, which XML does not allow.", u);
        Fail(m_line, text);
        return false;
    }

    void SkipBlanks()
    {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
            Step();
    }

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
        if (!sound && end == std::string::npos && m_text.size() - m_pos <= 12) {
            Fail(m_line, "the file ends inside a reference; it may have been cut short.");
            return false;
        }
        if (!sound) {
            Fail(m_line, "an \"&\" that starts no reference (write \"&amp;\" for the sign itself).");
            return false;
        }
        m_pos = end + 1;
        return true;
    }

    // Character data up to the next "<".
    bool SkipText()
    {
        while (m_pos < m_text.size() && m_text[m_pos] != '<') {
            if (!CheckCharacter())
                return false;
            if (m_text[m_pos] == '&') {
                if (!Reference())
                    return false;
                continue;
            }
            if (Starts("]]>")) {
                Fail(m_line, "\"]]>\" outside a CDATA section.");
                return false;
            }
            Step();
        }
        return true;
    }

    void SkipUntil(const char* end, const char* unclosed)
    {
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
        Fail(line, "the document type declaration is not closed.");
    }

    void EndTag()
    {
        const long line = m_line;
        m_pos += 2;
        const std::string name = Name();
        if (AtEnd()) {
            Fail(line, "the file ends inside an end tag; it may have been cut short.");
            return;
        }
        if (name.empty()) {
            Fail(line, "a name must follow \"</\".");
            return;
        }
        SkipBlanks();
        if (AtEnd()) {
            Fail(line, "the end tag </" + name + "> is not closed; the file may have been cut short.");
            return;
        }
        if (m_text[m_pos] != '>') {
            Fail(line, "the end tag </" + name + "> is not closed with \">\".");
            return;
        }
        ++m_pos;
        if (m_open.empty()) {
            Fail(line, "the end tag </" + name + "> closes no element.");
        } else if (m_open.back().first != name) {
            Fail(line, "the end tag </" + name + "> does not match the start tag <" + m_open.back().first +
                           "> of line " + std::to_string(m_open.back().second) + ".");
        } else {
            m_open.pop_back();
        }
    }

    void StartTag()
    {
        const long line = m_line;
        ++m_pos;
        const std::string name = Name();
        if (name.empty() && AtEnd()) {
            Fail(line, "the file ends inside a start tag; it may have been cut short.");
            return;
        }
        if (name.empty()) {
            Fail(line, "a name must follow \"<\" (write \"&lt;\" for the sign itself).");
            return;
        }
        std::set<std::string> attributes;
        for (;;) {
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
            if (attribute.empty() || !separated) {
                Fail(m_line, attribute.empty() ? "an attribute name or the end of the tag <" + name + "> was expected."
                                               : "blanks must separate the attributes of <" + name + ">.");
                return;
            }
            if (!attributes.insert(attribute).second) {
                Fail(attributeLine, "the attribute " + attribute + " is given twice in <" + name + ">.");
                return;
            }
            SkipBlanks();
            if (AtEnd())
                break;
            if (m_text[m_pos] != '=') {
                Fail(m_line, "\"=\" must follow the attribute " + attribute + " of <" + name + ">.");
                return;
            }
            ++m_pos;
            SkipBlanks();
            if (AtEnd())
                break;
            const char quote = m_text[m_pos];
            if (quote != '"' && quote != '\'') {
                Fail(m_line, "the value of the attribute " + attribute + " is not in quotes.");
                return;
            }
            const long valueLine = m_line;
            ++m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] != quote) {
                if (!CheckCharacter())
                    return;
                if (m_text[m_pos] == '<') {
                    Fail(m_line, "a \"<\" in the value of the attribute " + attribute + " (write \"&lt;\").");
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
                Fail(valueLine, "the value of the attribute " + attribute + " is not closed; the file may have been cut short.");
                return;
            }
            ++m_pos;
        }
        Fail(line, "the start tag <" + name + "> is not closed; the file may have been cut short.");
    }

    const std::string& m_text;
    size_t m_pos = 0;
    long m_line = 1;
    bool m_failed = false;
    XmlFault m_fault;
    std::vector<std::pair<std::string, long>> m_open;  // element names and their lines, outermost first
};

}  // namespace

bool FindXmlFault(const std::string& text, XmlFault& fault)
{
    return Scanner(text).Run(fault);
}
