/*
 * Covers the runtime's string helpers: null-aware comparison and length, copying, parsing numbers,
 * case-insensitive wildcard matching that captures what the wildcards took, and the host
 * comparison callback. The callback is global state; only the OrCallback forms consult it, and the
 * base fixture resets it between tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ModelRuntime/Strings.h"
#include "RuntimeTest.h"

namespace {

class StringsTest : public RuntimeTest {};

TEST_F(StringsTest, ComparisonsFollowTheNullRules) {
    // A null string sorts before the empty string, and two nulls are equal.
    EXPECT_EQ(rig::StringDifference(nullptr, ""), -1);
    EXPECT_EQ(rig::StringDifference("", nullptr), 1);
    EXPECT_EQ(rig::StringDifference(nullptr, nullptr), 0);
    EXPECT_EQ(rig::StringDifference("abc", "abc"), 0);
    EXPECT_EQ(rig::StringDifference("abd", "abc"), 1);
    // The result is the difference at the first differing byte: the terminator 0 minus 'c' (99),
    // that is -99.
    EXPECT_EQ(rig::StringDifference("ab", "abc"), -'c');
    // Bytes compare as signed: an accented letter sorts before ASCII.
    EXPECT_LT(rig::StringDifference("\xE9", "a"), 0);
    EXPECT_TRUE(rig::StringsAreEqual(nullptr, nullptr));
    EXPECT_FALSE(rig::StringsAreEqual(nullptr, ""));
    EXPECT_FALSE(rig::StringsAreEqual("Arm", "arm"));
    EXPECT_TRUE(rig::StringsAreEqualLowercase("Arm_L", "aRM_l"));
    // Lowering changes A to Z only.
    EXPECT_FALSE(rig::StringsAreEqualLowercase("\xC9", "\xE9"));
    EXPECT_FALSE(rig::StringsAreEqualLowercase("[", "{"));
    EXPECT_EQ(rig::StringLength(nullptr), 0);
    EXPECT_EQ(rig::StringLength("Bone"), 4);
}

// Reports every pair as equal, so any result that follows it shows the callback was used.
int32_t AlwaysEqual(const char*, const char*) { return 0; }

TEST_F(StringsTest, TheHostComparisonReplacesOnlyTheOrCallbackForms) {
    EXPECT_FALSE(rig::StringsAreEqualOrCallback("a", "b"));
    rig::SetStringComparisonCallback(AlwaysEqual);
    EXPECT_TRUE(rig::StringsAreEqualOrCallback("a", "b"));
    EXPECT_TRUE(rig::StringsAreEqualLowercaseOrCallback("a", "b"));
    EXPECT_EQ(rig::StringDifferenceOrCallback("a", "b"), 0);
    // The plain form still compares the bytes.
    EXPECT_FALSE(rig::StringsAreEqual("a", "b"));
}

TEST_F(StringsTest, CopyStringCountsTheTerminator) {
    char buffer[8];
    // 4 counts the three characters plus the terminator; an empty source still copies one byte.
    EXPECT_EQ(rig::CopyString("Hip", buffer), 4);
    EXPECT_STREQ(buffer, "Hip");
    EXPECT_EQ(rig::CopyString("", buffer), 1);
}

TEST_F(StringsTest, NumbersParseUpToTheFirstOtherCharacter) {
    // Parsing stops at '.', so "2.7" gives 2. Out-of-range input clamps to the type's limits.
    EXPECT_EQ(rig::ConvertToInt32("2.7"), 2);
    EXPECT_EQ(rig::ConvertToInt32("-2"), -2);
    EXPECT_EQ(rig::ConvertToInt32("+17x"), 17);
    EXPECT_EQ(rig::ConvertToInt32("x"), 0);
    EXPECT_EQ(rig::ConvertToInt32("99999999999"), INT32_MAX);
    EXPECT_EQ(rig::ConvertToInt32("-99999999999"), INT32_MIN);
    EXPECT_EQ(rig::ConvertToUInt32("3000000000"), 3000000000u);
    // A negative value gives 0 for the unsigned type.
    EXPECT_EQ(rig::ConvertToUInt32("-3"), 0u);
    EXPECT_EQ(rig::ConvertToUInt32("99999999999"), UINT32_MAX);
    EXPECT_EQ(rig::ConvertToReal32("-2.5", true), -2.5f);
    // With the second argument false, parsing stops at the '.', so "-2.5" gives -2.
    EXPECT_EQ(rig::ConvertToReal32("-2.5", false), -2.0f);
    // Parsing stops at the second '.'.
    EXPECT_EQ(rig::ConvertToReal32("1.2.3", true), 1.2f);
    EXPECT_DOUBLE_EQ(rig::ConvertToReal64("0.125", true), 0.125);
    EXPECT_EQ(rig::ConvertToReal64(nullptr, true), 0.0);
    EXPECT_TRUE(rig::IsDecimal('0'));
    EXPECT_FALSE(rig::IsDecimal('a'));
    EXPECT_EQ(rig::ConvertToUInt8('7'), 7);
    // A character that is not a digit gives 0.
    EXPECT_EQ(rig::ConvertToUInt8('z'), 0);
    EXPECT_EQ(rig::ConvertToLowercase('Q'), 'q');
}

struct WildcardCase {
    const char* name;
    const char* pattern;
    bool matches;
    // With several wildcards, the captures are joined: "*L*" on "Bip01 L Hand" gives "Bip01 " plus
    // " Hand".
    const char* captured;  // checked when the match succeeds
};

TEST_F(StringsTest, WildcardsMatchCaseInsensitivelyAndCaptureWhatTheyTook) {
    // These cases show that a null pattern and "*" capture the whole name, a trailing '?' may
    // match nothing, and a trailing ';' in the pattern is accepted.
    const WildcardCase cases[] = {
        {"Arm Left", "arm*", true, " Left"},
        {"bag", "b?g", true, "a"},
        {"Spine2", nullptr, true, "Spine2"},
        {"Spine2", "*", true, "Spine2"},
        {"Spine2", "spine", false, ""},
        {"Spine", "spine2", false, ""},
        {"LeftHand", "*hand", true, "Left"},
        {"Bip01 L Hand", "bip01 ? hand", true, "L"},
        {"Bip01 L Hand", "*L*", true, "Bip01  Hand"},
        {"Bip01 R Hand", "*L*", false, ""},
        {"ab", "ab?", true, ""},
        {"Tail", "*x", false, ""},
        {"Tail3", "tail*;", true, "3"},
    };
    for (const WildcardCase& c : cases) {
        char out[64];
        // Filling the buffer with '#' makes a missing terminator or a stray write visible.
        std::memset(out, '#', sizeof(out));
        EXPECT_EQ(rig::WildCardMatch(c.name, c.pattern, out, sizeof(out)), c.matches) << c.name << " / " << c.pattern;
        if (c.matches) {
            EXPECT_STREQ(out, c.captured) << c.name << " / " << c.pattern;
        }
    }
}

TEST_F(StringsTest, TheCaptureIsCutToItsCapacityAndAlwaysTerminated) {
    char out[4];
    EXPECT_TRUE(rig::WildCardMatch("Arm Left", "arm*", out, sizeof(out)));
    // Capacity 4 keeps three characters and the terminator.
    EXPECT_STREQ(out, " Le");
    char one[1] = {'#'};
    // With capacity 1, only the terminator is written.
    EXPECT_TRUE(rig::WildCardMatch("Arm Left", "arm*", one, 1));
    EXPECT_EQ(one[0], '\0');
    // With no buffer and capacity 0, the match still succeeds.
    EXPECT_TRUE(rig::WildCardMatch("Arm Left", "arm*", nullptr, 0));
}

TEST_F(StringsTest, OnlyNullAndAStarArePlainWildcards) {
    EXPECT_TRUE(rig::IsPlainWildcard(nullptr));
    EXPECT_TRUE(rig::IsPlainWildcard("*"));
    EXPECT_FALSE(rig::IsPlainWildcard("**"));
    // The empty pattern does not count as a plain wildcard.
    EXPECT_FALSE(rig::IsPlainWildcard(""));
}

}  // namespace
