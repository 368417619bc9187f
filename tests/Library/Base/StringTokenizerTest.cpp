/*
 * Tests StringTokenizer and the StringUtil helpers. The tokenizer cuts a line at any of a set of
 * delimiter characters and hands out tokens one at a time through typed getters, each of which
 * advances a shared cursor. ParseFloats and ParseInts fill an array up to a given count and return
 * how many values they stored. Match compares text against a pattern with wildcards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HostTest.h"
#include "Library/Base/StringTokenizer.h"

namespace {

class StringTokenizerTest : public HostTest {
protected:
    // Calls GetString until TokensLeft is zero. Each call consumes one token, so the loop runs
    // TokenCount times, and CStr turns each token into a std::string.
    static std::vector<std::string> Cut(const char* text, const char* delimiters) {
        StringTokenizer tokenizer(text, delimiters);
        std::vector<std::string> tokens;
        while (tokenizer.TokensLeft() > 0) {
            tokens.emplace_back(tokenizer.GetString().CStr());
        }
        return tokens;
    }
};

typedef std::vector<std::string> Tokens;

}  // namespace

TEST_F(StringTokenizerTest, RunsOfDelimitersCountAsOne) {
    // Leading, trailing and repeated delimiters produce no empty tokens, so "  a  b " gives only a
    // and b. With an empty delimiter set nothing is cut, and "a b" stays one token.
    EXPECT_EQ(Cut("  a  b ", " \t"), (Tokens{"a", "b"}));
    EXPECT_EQ(Cut("a\t \tb", " \t"), (Tokens{"a", "b"}));
    EXPECT_EQ(Cut("a,,b", ","), (Tokens{"a", "b"}));
    EXPECT_EQ(Cut(",a,", ","), (Tokens{"a"}));
    EXPECT_EQ(Cut("a;b|c||d", ";|"), (Tokens{"a", "b", "c", "d"}));
    EXPECT_EQ(Cut("", " \t"), Tokens{});
    EXPECT_EQ(Cut("a b", ""), (Tokens{"a b"}));
}

// Reading advances through 7 as an int and 2.5 as a float, then reads 1 and 0 as true and false,
// leaving "word" for SkipToken. Reading does not change GetLine or TokenCount.
TEST_F(StringTokenizerTest, TypedGettersAdvance) {
    StringTokenizer tokenizer("7 2.5 1 0 word", " \t");
    EXPECT_STREQ(tokenizer.GetLine(), "7 2.5 1 0 word");
    EXPECT_EQ(tokenizer.TokenCount(), 5);
    EXPECT_EQ(tokenizer.GetInt(), 7);
    EXPECT_FLOAT_EQ(tokenizer.GetFloat(), 2.5f);
    EXPECT_TRUE(tokenizer.GetBool());
    EXPECT_FALSE(tokenizer.GetBool());
    EXPECT_EQ(tokenizer.TokensLeft(), 1);
    tokenizer.SkipToken(1);
    EXPECT_EQ(tokenizer.TokensLeft(), 0);
    // Past the end: empty values, never a read outside the tokens.
    EXPECT_STREQ(tokenizer.GetString(), "");
    EXPECT_EQ(tokenizer.GetInt(), 0);
}

// Create cuts a new text with new delimiters and restarts the cursor, so TokensLeft is 3 again
// after a token of the old text was read. GetLine still returns the text given to the constructor.
TEST_F(StringTokenizerTest, CreateCutsTheGivenTextNotTheLine) {
    StringTokenizer tokenizer("x y", " \t");
    tokenizer.GetString();
    tokenizer.Create("p,q,r", ",");
    EXPECT_EQ(tokenizer.TokenCount(), 3);
    EXPECT_EQ(tokenizer.TokensLeft(), 3);
    EXPECT_STREQ(tokenizer.GetLine(), "x y");
    EXPECT_STREQ(tokenizer.GetToken(), "p");
}

TEST(StringUtilTest, ParseFloats) {
    struct Case {
        const char* text;
        int count;
        std::vector<float> values;
    };
    // Count caps the result: "1 2 3" with count 2 stores 2 values, and "1   2" with count 5 stops
    // at the end of the text after 2. A comma reads as a decimal point, a leading plus is
    // accepted, and the x before 5 is passed over.
    const Case cases[] = {
        {"1 2.5 -3e-1", 3, {1.0f, 2.5f, -0.3f}},
        {"1.5e3", 1, {1500.0f}},
        {"-2,25", 1, {-2.25f}},
        {"", 3, {}},
        {"1   2", 5, {1.0f, 2.0f}},
        {"1 2 3", 2, {1.0f, 2.0f}},
        {"+4 x5", 2, {4.0f, 5.0f}},
        {"0.1", 1, {0.1f}},
        {"1e38", 1, {1e38f}},
    };
    for (const Case& c : cases) {
        float values[8] = {};
        const int stored = StringUtil::ParseFloats(c.text, c.count, values);
        ASSERT_EQ(stored, static_cast<int>(c.values.size())) << c.text;
        for (size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_FLOAT_EQ(values[i], c.values[i]) << c.text << " #" << i;
        }
    }
}

TEST(StringUtilTest, ParseFloatsSurvivesHugeNumbers) {
    float values[2] = {};
    // Exponents of two thousand million must give plus or minus infinity. Negative exponents of
    // that size, or a zero mantissa, must give zero.
    ASSERT_EQ(StringUtil::ParseFloats("1e2000000000 -1e2000000000", 2, values), 2);
    EXPECT_TRUE(std::isinf(values[0]) && values[0] > 0);
    EXPECT_TRUE(std::isinf(values[1]) && values[1] < 0);
    ASSERT_EQ(StringUtil::ParseFloats("1e-2000000000 0e999", 2, values), 2);
    EXPECT_EQ(values[0], 0.0f);
    EXPECT_EQ(values[1], 0.0f);
    // Thirty digits is more than float precision holds, yet the result must round to the nearest
    // float. Likewise, the long run of zeros in the next case must not lose the digits after it.
    ASSERT_EQ(StringUtil::ParseFloats("123456789012345678901234567890", 1, values), 1);
    EXPECT_FLOAT_EQ(values[0], 1.2345679e29f);
    ASSERT_EQ(StringUtil::ParseFloats("0.000000000000000000000000000012345", 1, values), 1);
    EXPECT_NEAR(values[0], 1.2345e-29f, 1e-33f);
}

TEST(StringUtilTest, ParseInts) {
    int values[4] = {};
    ASSERT_EQ(StringUtil::ParseInts("12 -4 +7", 3, values), 3);
    EXPECT_EQ(values[0], 12);
    EXPECT_EQ(values[1], -4);
    EXPECT_EQ(values[2], 7);
    // A trailing minus also negates, so "5-" reads as -5.
    ASSERT_EQ(StringUtil::ParseInts("5-", 1, values), 1);
    EXPECT_EQ(values[0], -5);
    EXPECT_EQ(StringUtil::ParseInts("", 3, values), 0);
    EXPECT_EQ(StringUtil::ParseInts("1 2 3 4 5", 2, values), 2);
    // Overflow wraps as 32-bit arithmetic does, without undefined behaviour.
    ASSERT_EQ(StringUtil::ParseInts("4294967297", 1, values), 1);
    EXPECT_EQ(values[0], 1);
}

TEST(StringUtilTest, Match) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // A star matches any run of characters, including none, and a question mark matches exactly
    // one character. Comparison is case-sensitive, several stars must find their parts in order,
    // and an empty pattern matches only empty text.
    const Case cases[] = {
        {"*", "", true},          {"*", "anything", true},   {"a*c", "abbbc", true},   {"a*c", "abbbd", false},
        {"a?c", "abc", true},     {"a?c", "ac", false},      {"*.tga", "x.tga", true}, {"*.tga", "x.TGA", false},
        {"a*b*c", "aXbYc", true}, {"a*b*c", "aXcYb", false}, {"", "", true},           {"", "a", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringUtil::Match(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
    }
}
