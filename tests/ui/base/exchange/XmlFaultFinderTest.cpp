// The line and cause named for text that is not well-formed XML, where the platform's reader
// names neither.
#include <gtest/gtest.h>

#include <string>

#include "XmlFaultFinder.h"

// The test stops at the first case whose text yields no fault, because ASSERT_TRUE inside the loop
// returns from the whole test function; any later cases then go unchecked.
TEST(XmlFaultFinder, NamesTheLineAndTheCauseOfTheFirstFault)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n";
    const struct {
        const char* what;
        std::string text;
        long line;
        // The reason is compared character for character with EXPECT_STREQ, so any rewording in
        // the finder must be repeated here.
        const char* reason;
    } cases[] = {
        {"cut inside an element", head + "<Config>\r\n\t<Bars Visible=\"0\">\r\n\t\t<Bar/>\r\n", 4,
         "the file ends before the element <Bars> of line 3 is closed; it may have been cut short."},
        {"cut inside a value", head + "<Config>\r\n\t<Bars Visible=\"0", 3,
         "the value of the attribute Visible is not closed; the file may have been cut short."},
        {"cut inside a tag", head + "<Config>\r\n\t<Bars Visible=\"0\"\r\n", 3,
         "the start tag <Bars> is not closed; the file may have been cut short."},
        {"cut after a name", "<Config>\n<A", 2, "the start tag <A> is not closed; the file may have been cut short."},
        {"cut after a slash", "<Config>\n<A Id=\"1\" /", 2,
         "the start tag <A> is not closed; the file may have been cut short."},
        {"cut after a less-than", "<Config>\n<", 2, "the file ends inside a start tag; it may have been cut short."},
        {"cut inside an end tag", "<Config>\n</Con", 2, "the file ends inside an end tag; it may have been cut short."},
        {"cut inside a reference", "<Config>\n<A T=\"&am", 2,
         "the file ends inside a reference; it may have been cut short."},
        {"empty", "", 1, "the file is empty."},
        {"blanks only", "\r\n\r\n", 2, "the file holds no element."},
        {"a control character", "<Config>\r\n<A/>\r\n\x01\x02</Config>", 3,
         "the character 0x01, which XML does not allow."},
        {"no XML at all", "not a layout", 1, "text before the root element."},
        {"an end tag of another element", "<Config>\n<A>\n</B>\n</Config>\n", 3,
         "the end tag </B> does not match the start tag <A> of line 2."},
        {"an end tag too many", "<Config>\n</Config>\n</Config>\n", 3, "the end tag </Config> closes no element."},
        {"a second root", "<Config/>\n<Config/>\n", 2, "a second root element; a file holds one."},
        {"text after the root", "<Config/>\ntrailing\n", 2, "text after the root element's end."},
        {"a value without quotes", "<Config>\n<A Visible=0/>\n</Config>", 2,
         "the value of the attribute Visible is not in quotes."},
        {"an attribute twice", "<Config>\n<A Id=\"1\" Id=\"2\"/>\n</Config>", 2,
         "the attribute Id is given twice in <A>."},
        {"attributes run together", "<Config>\n<A Id=\"1\"Id2=\"2\"/>\n</Config>", 2,
         "blanks must separate the attributes of <A>."},
        {"a bare ampersand", "<Config>\n<A Title=\"Save & Close\"/>\n</Config>", 2,
         "an \"&\" that starts no reference (write \"&amp;\" for the sign itself)."},
        {"a bare less-than in a value", "<Config>\n<A Title=\"a<b\"/>\n</Config>", 2,
         "a \"<\" in the value of the attribute Title (write \"&lt;\")."},
        {"an unclosed comment", "<Config>\n<!-- a note\n</Config>\n", 2, "the comment is not closed with \"-->\"."},
        {"line ends of a carriage return alone", "<Config>\r<A>\r\r</Config>", 4,
         "the end tag </Config> does not match the start tag <A> of line 2."},
    };
    for (const auto& c : cases) {
        // Labels any failure inside this iteration with the case's description, since every case
        // shares the same assertions.
        SCOPED_TRACE(c.what);
        XmlFault fault;
        ASSERT_TRUE(FindXmlFault(c.text, fault));
        EXPECT_EQ(fault.line, c.line);
        EXPECT_STREQ(XmlFaultReason(fault), c.reason);
    }
}

// The sound texts cover a UTF-8 byte order mark, a declaration, a comment, single-quoted values,
// character and entity references, a CDATA section holding "<" and "&", an internal DOCTYPE
// subset, and high bytes in element text.
TEST(XmlFaultFinder, FindsNothingInSoundText)
{
    const char* sound[] = {
        "<Config/>",
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- a note -->\r\n<Config A='1' B=\"&lt;&#65;&#x42;&amp;\">"
        "<![CDATA[ <not a tag> & ]]>text &gt; more<Empty /></Config>\r\n",
        "<!DOCTYPE Config [ <!ELEMENT Config ANY> ]>\n<Config>\xC3\xA4\xE4</Config>\n",
    };
    for (const char* text : sound) {
        XmlFault fault;
        // On a false alarm the message prints the text, then the reported line and reason, so the
        // wrongly flagged construct can be found.
        EXPECT_FALSE(FindXmlFault(text, fault)) << text << "\n"
                                                << fault.line << ": " << static_cast<const char*>(XmlFaultReason(fault));
    }
}
