// Splitting delimited texts and reading their tokens as values.
#include <gtest/gtest.h>

#include <vector>

#include "CTokenizer.h"

namespace {

// Reads until HasMoreTokens reports none, keeping any empty tokens along the way.
std::vector<std::string> AllTokens(CTokenizer& tokenizer)
{
    std::vector<std::string> tokens;
    while (tokenizer.HasMoreTokens())
        tokens.push_back(tokenizer.GetNextToken());
    return tokens;
}

}  // namespace

TEST(CTokenizer, SplitsAtEachDelimiter)
{
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    };
    // Side-by-side delimiters give an empty token, a trailing delimiter gives none after it, each
    // character of the delimiter text splits on its own, and an empty text gives no token at all.
    const Case cases[] = {
        {"c|cc|cpp|cxx|cs|h|hh|hpp|hxx|sma|d|src", "|",
         {"c", "cc", "cpp", "cxx", "cs", "h", "hh", "hpp", "hxx", "sma", "d", "src"}},
        {"a||b", "|", {"a", "", "b"}},
        {"a;b,c", ";,", {"a", "b", "c"}},
        {"a|", "|", {"a"}},
        {"", "|", {}},
    };
    for (const Case& c : cases) {
        CTokenizer tokenizer(c.text, c.delimiters);
        EXPECT_EQ(AllTokens(tokenizer), c.tokens) << c.text;
        EXPECT_EQ(tokenizer.HasMoreTokens(), 0);
        // Once the tokens are used up, a read returns the default it is handed.
        EXPECT_EQ(tokenizer.GetNextToken(false, "end"), "end");
    }
}

TEST(CTokenizer, ReadsTypedValuesOrTheirDefaults)
{
    // Each typed read takes one token even when it fails to parse: x5 gives 7, abc as a double
    // gives 4.25, 0 and False read false, 7 and TRUE read true, maybe gives -1, and the read past
    // the end gives 5.
    CTokenizer tokenizer("12|x5|-3|2.5|abc|0|7|False|TRUE|maybe", "|");
    EXPECT_EQ(tokenizer.GetInt(7), 12);
    EXPECT_EQ(tokenizer.GetInt(7), 7);
    EXPECT_EQ(tokenizer.GetLong(9), -3);
    EXPECT_FLOAT_EQ(tokenizer.GetFloat(1.f), 2.5f);
    EXPECT_DOUBLE_EQ(tokenizer.GetDouble(4.25), 4.25);
    EXPECT_EQ(tokenizer.GetBool(1), 0);
    EXPECT_EQ(tokenizer.GetBool(0), 1);
    EXPECT_EQ(tokenizer.GetBool(1), 0);
    EXPECT_EQ(tokenizer.GetBool(0), 1);
    EXPECT_EQ(tokenizer.GetBool(-1), -1);
    EXPECT_EQ(tokenizer.GetInt(5), 5);
}

TEST(CTokenizer, QuotedReads)
{
    // The first quoted read passes over the unquoted x and keeps the comma inside the quotes; a
    // quote never closed runs to the end of the text.
    CTokenizer tokenizer("x \"a,b\" y,\"c\",\"open end", ",");
    EXPECT_EQ(tokenizer.GetNextToken(true, "-"), "a,b");
    EXPECT_EQ(tokenizer.GetNextToken(true, "-"), "c");
    EXPECT_EQ(tokenizer.GetNextToken(true, "-"), "open end");
    EXPECT_EQ(tokenizer.HasMoreTokens(), 0);
    EXPECT_EQ(tokenizer.GetNextToken(true, "-"), "-");

    // A quoted read goes on past the delimiter after its closing quote, where a plain read starts.
    tokenizer.SetText("\"a\" x,b");
    EXPECT_EQ(tokenizer.GetNextToken(true, "-"), "a");
    EXPECT_EQ(tokenizer.GetNextToken(), "b");

    tokenizer.SetText("\"last\"");
    tokenizer.SetDelimiters(";");
    EXPECT_EQ(tokenizer.GetNextToken(true, "-"), "last");
    EXPECT_EQ(tokenizer.HasMoreTokens(), 0);
}
