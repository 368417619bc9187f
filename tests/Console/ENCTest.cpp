#include <gtest/gtest.h>

#include <string>

#include "Console/ENC.h"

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
    outLength = 0;
    EXPECT_EQ(ENCConvertStringUnicodeToLatin1(nullptr, &outLength, u"abcdef", &sourceLength), ENC_OK);
    EXPECT_EQ(outLength, 2);
    EXPECT_EQ(ENCConvertStringUnicodeToLatin1(out, nullptr, u"a", &sourceLength), ENC_ERR_INVALID_PARAM);
}
