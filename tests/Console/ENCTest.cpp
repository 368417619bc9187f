/*
 * Checks conversions of 16-bit text to Latin-1, UTF-8 and Shift JIS. Each converter takes the
 * source length in code units, with -1 meaning up to the terminator, and the room in bytes. It
 * hands back how many units it read and how many bytes it wrote, and a null destination only
 * counts bytes. Latin-1 and Shift JIS write '?' for characters they cannot map. UTF-8 refuses a
 * lone surrogate but keeps what it converted before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "Console/ENC.h"

// Eight code units in and eight bytes out, with ü and ß mapping to 0xFC and 0xDF.
TEST(ENCTest, SixteenBitTextBecomesLatin1) {
    const char16_t* source = u"Gr\u00fc\u00dfe \u20ac!";
    u8 out[16] = {};
    s32 sourceLength = -1;
    s32 outLength = sizeof(out);
    EXPECT_EQ(ENCConvertStringUnicodeToLatin1(out, &outLength, source, &sourceLength), ENC_OK);
    EXPECT_EQ(sourceLength, 8);
    ASSERT_EQ(outLength, 8);
    // The euro sign has no Latin-1 byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), 8), "Gr\xFC\xDF" "e ?!");
}

// Room for 3 bytes stops "abcdef" after "abc", so both lengths come back as 3 with
// ENC_ERR_NO_BUF_LEFT.
TEST(ENCTest, TheDestinationLimitStopsTheConversion) {
    u8 out[4] = {};
    s32 sourceLength = -1;
    s32 outLength = 3;
    EXPECT_EQ(ENCConvertStringUnicodeToLatin1(out, &outLength, u"abcdef", &sourceLength), ENC_ERR_NO_BUF_LEFT);
    EXPECT_EQ(outLength, 3);
    EXPECT_EQ(sourceLength, 3);
    EXPECT_EQ(out[3], 0);  // nothing written past the room given

    // Without a destination the characters are only counted; a length limits the source.
    sourceLength = 2;
    // A source length of 2 yields 2 bytes counted. A destination given without an out length is an
    // invalid parameter.
    outLength = 0;
    EXPECT_EQ(ENCConvertStringUnicodeToLatin1(nullptr, &outLength, u"abcdef", &sourceLength), ENC_OK);
    EXPECT_EQ(outLength, 2);
    EXPECT_EQ(ENCConvertStringUnicodeToLatin1(out, nullptr, u"a", &sourceLength), ENC_ERR_INVALID_PARAM);
}

namespace {

struct Utf8Case {
    const char* name;
    std::u16string source;
    std::string expected;
};

// Lets gtest print a case by its name rather than its bytes.
void PrintTo(const Utf8Case& value, std::ostream* out) { *out << value.name; }

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

}  // namespace

// The source length returned is the whole string in code units, so a surrogate pair counts as two.
TEST_P(Utf8Test, EachCharacterTakesItsBytes) {
    u8 out[32] = {};
    s32 sourceLength = -1;
    s32 outLength = sizeof(out);
    EXPECT_EQ(ENCConvertStringUtf16ToUtf8(out, &outLength, GetParam().source.c_str(), &sourceLength), ENC_OK);
    EXPECT_EQ(sourceLength, static_cast<s32>(GetParam().source.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(outLength)), GetParam().expected);
}

// UTF-8 widths: ASCII takes 1 byte, ö and ß take 2, € and U+3042 take 3, and the surrogate pair
// for U+1F41F takes 4. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Characters, Utf8Test,
    ::testing::Values(Utf8Case{"Ascii", u"Disc 1.", "Disc 1."},
                      Utf8Case{"TwoBytes", u"l\u00f6schen \u00df", "l\xC3\xB6schen \xC3\x9F"},
                      Utf8Case{"ThreeBytes", u"\u20ac\u3042", "\xE2\x82\xAC\xE3\x81\x82"},
                      Utf8Case{"SurrogatePairIsOneCharacter", u"a\U0001F41Fb", "a\xF0\x9F\x90\x9F" "b"}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

// Conversion stops at the lone 0xD800 after "ok", so 2 units are read and 2 bytes written.
TEST(ENCTest, Utf8RefusesALoneSurrogateAfterWhatCameBefore) {
    const char16_t source[] = {u'o', u'k', 0xD800, u'x', 0};
    u8 out[16] = {};
    s32 sourceLength = -1;
    s32 outLength = sizeof(out);
    EXPECT_EQ(ENCConvertStringUtf16ToUtf8(out, &outLength, source, &sourceLength), ENC_ERR_NO_MAP_RULE);
    EXPECT_EQ(sourceLength, 2);
    EXPECT_EQ(outLength, 2);
    // A high surrogate that the length cuts from its partner is lone too.
    const char16_t pair[] = {0xD83D, 0xDC1F, 0};
    sourceLength = 1;
    outLength = sizeof(out);
    // A length of 1 leaves the high surrogate without its low half, so nothing is written.
    EXPECT_EQ(ENCConvertStringUtf16ToUtf8(out, &outLength, pair, &sourceLength), ENC_ERR_NO_MAP_RULE);
    EXPECT_EQ(outLength, 0);
}

// 'a' takes 1 of the 3 bytes, but € needs 3 and only 2 remain. € is left out whole, and both
// lengths stop at 1.
TEST(ENCTest, ACharacterThatDoesNotFitIsNotWrittenInPart) {
    u8 out[8] = {};
    s32 sourceLength = -1;
    s32 outLength = 3;
    EXPECT_EQ(ENCConvertStringUtf16ToUtf8(out, &outLength, u"a\u20ac", &sourceLength), ENC_ERR_NO_BUF_LEFT);
    EXPECT_EQ(outLength, 1);
    EXPECT_EQ(sourceLength, 1);
    EXPECT_EQ(out[1], 0);
    // Counting alone needs no room.
    sourceLength = -1;
    outLength = 0;
    // Counting 'a', € and ä gives 1 + 3 + 2 = 6 bytes.
    EXPECT_EQ(ENCConvertStringUtf16ToUtf8(nullptr, &outLength, u"a\u20ac\u00e4", &sourceLength), ENC_OK);
    EXPECT_EQ(outLength, 6);
}

// Each non-ASCII character here, ü and U+3042 alike, becomes a single '?'.
TEST(ENCTest, ShiftJisKeepsAsciiAndMarksTheRest) {
    u8 out[16] = {};
    s32 sourceLength = -1;
    s32 outLength = sizeof(out);
    EXPECT_EQ(ENCConvertStringUnicodeToSjis(out, &outLength, u"Wii \u00fc\u3042!", &sourceLength), ENC_OK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(outLength)), "Wii ?" "?!");
}

// The surrogate pair yields one '?' rather than two, and é passes through as 0xE9.
TEST(ENCTest, Latin1TakesASurrogatePairAsOneUnknownCharacter) {
    u8 out[8] = {};
    s32 sourceLength = -1;
    s32 outLength = sizeof(out);
    EXPECT_EQ(ENCConvertStringUnicodeToLatin1(out, &outLength, u"a\U0001F41F\u00e9", &sourceLength), ENC_OK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(outLength)), "a?\xE9");
}
