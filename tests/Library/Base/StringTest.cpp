/*
 * Checks String's number conversion, pooled storage for long text, formatting past a fixed buffer,
 * comparison, search, replacement, trimming, ASCII case mapping, number parsing and hashing.
 * Results are read back with EXPECT_STREQ through String's conversion to a C string.
 */
#include <gtest/gtest.h>

#include <string>

#include "HostTest.h"
#include "Library/Base/String.h"
#include "Library/Platform/Heap.h"

namespace {

class StringTest : public HostTest {};

}  // namespace

TEST_F(StringTest, NumbersBecomeText) {
    // Floats print with two decimals, and a null pointer gives an empty string.
    EXPECT_STREQ(String(1.0f), "1.00");
    EXPECT_STREQ(String(1.5f), "1.50");
    EXPECT_STREQ(String(-3), "-3");
    EXPECT_STREQ(String(static_cast<const char*>(nullptr)), "");
}

TEST_F(StringTest, StorageComesFromTheStringPool) {
    int usedBefore = 0, freeBefore = 0, biggest = 0, minBiggest = 0;
    GetStringPool()->GetStatistics(usedBefore, freeBefore, biggest, minBiggest);
    {
        String longText("a text long enough to leave the small-string buffer behind");
        int used = 0, freeBytes = 0;
        GetStringPool()->GetStatistics(used, freeBytes, biggest, minBiggest);
        // A long text takes one block from the pool and Clear gives it back, so the used count
        // rises by one and returns.
        EXPECT_EQ(used, usedBefore + 1);
        EXPECT_TRUE(GetStringPool()->Owns(longText.GetStdString().data()));
        longText.Clear();
        GetStringPool()->GetStatistics(used, freeBytes, biggest, minBiggest);
        EXPECT_EQ(used, usedBefore);
    }
    EXPECT_STREQ(GetStringPool()->GetName(), "StringPool");
    EXPECT_EQ(GetStringPool()->GetAlignment(), 4);
}

TEST_F(StringTest, FormatHandlesTextLongerThanItsBuffer) {
    const std::string longPath(String::FORMAT_BUFFER_SIZE + 100, 'p');
    String text;
    text.Format("<CP>/%s.txt", longPath.c_str());
    // The 9 extra characters are "<CP>/" (5) and ".txt" (4) around the path, so the whole result
    // is kept even though it exceeds FORMAT_BUFFER_SIZE.
    EXPECT_EQ(text.Length(), static_cast<int>(longPath.size()) + 9);
    EXPECT_TRUE(text.StartsWith("<CP>/ppp"));
    EXPECT_EQ(text.Right(4), String(".txt"));
    EXPECT_STREQ(String::Create("%s=%d", "a", 5), "a=5");
}

TEST_F(StringTest, AssignmentAndConcatenation) {
    String a("abc");
    String b;
    // Assign copies the half-open range between the two pointers, offsets 1 to 3 of "abc", giving
    // "bc".
    b.Assign(a.CStr() + 1, a.CStr() + 3);
    EXPECT_STREQ(b, "bc");
    b = a;
    EXPECT_EQ(b, a);
    const char* storage = b.CStr();
    b = String("abc");  // equal text: left untouched
    EXPECT_EQ(b.CStr(), storage);
    b += String("de");
    EXPECT_STREQ(a + b, "abcabcde");
    EXPECT_TRUE("abc" == a);
    EXPECT_TRUE(a != "abd");
}

TEST_F(StringTest, Comparison) {
    // Compare is case-sensitive and returns -1, 0 or 1 with lowercase after uppercase; in
    // CompareNoCase, of two strings equal over the shorter one, the longer is greater.
    EXPECT_EQ(String("abc").Compare("ABC"), 1);
    EXPECT_EQ(String("ABC").Compare("abc"), -1);
    EXPECT_EQ(String("abc").CompareNoCase("ABC"), 0);
    EXPECT_EQ(String("abc").CompareNoCase("ABD"), -1);
    EXPECT_EQ(String("abcd").CompareNoCase("ABC"), 1);
    EXPECT_TRUE(String("textures/a.tga").StartsWith("textures"));
    EXPECT_TRUE(String("x").StartsWith(""));
    EXPECT_FALSE(String("te").StartsWith("tex"));
}

TEST_F(StringTest, Search) {
    const String text("one two one");
    EXPECT_EQ(text.Find(String("one")), 0);
    // A start offset skips earlier matches: from 1 the next "one" is at 8, and a start past the
    // end finds nothing.
    EXPECT_EQ(text.Find(String("one"), 1), 8);
    EXPECT_EQ(text.Find('t'), 4);
    EXPECT_EQ(text.Find(String("three")), -1);
    EXPECT_EQ(text.Find('o', 100), -1);
    EXPECT_EQ(text.FindReverse(String("one")), 8);
    // From 7 the "one" at 8 starts too late, so the search returns 0; a start of -1 finds nothing.
    EXPECT_EQ(text.FindReverse(String("one"), 7), 0);
    EXPECT_EQ(text.FindReverse('o'), 8);
    EXPECT_EQ(text.FindReverse('o', -1), -1);
    EXPECT_EQ(text.FindNoCase(String("TWO")), 4);
    EXPECT_EQ(text.FindNoCase(String("ONE"), 1), 8);
    // An empty pattern is never found, although StartsWith("") is true.
    EXPECT_EQ(text.FindNoCase(String("")), -1);
    EXPECT_EQ(text.FindNoCase('W'), 5);
    EXPECT_EQ(text.Count('o'), 3);
}

TEST_F(StringTest, ReplaceResumesAfterTheInsertedText) {
    struct Case {
        const char* text;
        const char* what;
        const char* with;
        int start;
        bool all;
        const char* result;
        int returned;
    };
    // Each row gives text, pattern, replacement, start, replace-all flag, expected text and
    // return. Replacing "a" with "aa" everywhere gives "aaXaa" instead of looping, as the search
    // resumes after inserted text. A single replacement returns the offset just past it: "b"
    // placed at 2 returns 3. Matching is case-sensitive, so ".txt" leaves "x.TXT" alone.
    const Case cases[] = {
        {"aXa", "a", "aa", 0, true, "aaXaa", -1},
        {"aXa", "a", "b", 0, false, "bXa", 1},
        {"aXa", "a", "b", 1, false, "aXb", 3},
        {"aXa", "q", "b", 0, false, "aXa", -1},
        {"aXa", "", "b", 0, true, "aXa", -1},
        {"x.TXT", ".txt", "_16x9.txt", 0, false, "x.TXT", -1},
    };
    for (const Case& c : cases) {
        String text(c.text);
        EXPECT_EQ(text.Replace(String(c.what), String(c.with), c.start, c.all), c.returned) << c.text;
        EXPECT_STREQ(text, c.result) << c.text;
    }
    String noCase("x.TXT");
    // ReplaceNoCase matches ".TXT" at 1 and returns 10, the offset after the 9 inserted
    // characters.
    EXPECT_EQ(noCase.ReplaceNoCase(String(".txt"), String("_16x9.txt"), 0, false), 10);
    EXPECT_STREQ(noCase, "x_16x9.txt");
}

TEST_F(StringTest, PiecesAndErasing) {
    String text("abcdef");
    EXPECT_STREQ(text.SubString(1, 3), "bcd");
    EXPECT_STREQ(text.Left(2), "ab");
    EXPECT_STREQ(text.Right(2), "ef");
    EXPECT_STREQ(text.SubString(4, 100), "ef");  // clipped, never past the text
    EXPECT_STREQ(text.Right(100), "abcdef");
    text.EraseLeft(1);
    text.EraseRight(1);
    EXPECT_STREQ(text, "bcde");
    text.Erase(1, 2);
    EXPECT_STREQ(text, "be");
    // Erasing from 5 in a 2-character string changes nothing.
    text.Erase(5, 2);
    EXPECT_STREQ(text, "be");
    // Resize pads up to 4 characters with the given one.
    text.Resize(4, '-');
    EXPECT_STREQ(text, "be--");
}

TEST_F(StringTest, TrimKeepsCarriageReturns) {
    String text(" \t a b \n");
    // Trim removes spaces, tabs and newlines at both ends but keeps a carriage return, as the next
    // case shows.
    text.Trim();
    EXPECT_STREQ(text, "a b");
    String withReturn("a\r");
    withReturn.Trim();
    EXPECT_STREQ(withReturn, "a\r");
    String blank(" \t\n ");
    blank.Trim();
    EXPECT_STREQ(blank, "");
    String empty;
    empty.Trim();
    EXPECT_TRUE(empty.IsEmpty());
}

TEST_F(StringTest, CaseMappingTouchesAsciiLettersOnly) {
    // Only ASCII letters change case; the multibyte letters and the control byte stay as they are.
    String text("Grüße\x01z");
    text.ToUpper();
    EXPECT_STREQ(text, "GRüßE\x01Z");
    text.ToLower();
    EXPECT_STREQ(text, "grüße\x01z");
}

TEST_F(StringTest, NumberReaders) {
    EXPECT_EQ(String("42").ParseInt(), 42);
    EXPECT_EQ(String("-7 apples").ParseInt(), -7);
    EXPECT_EQ(String("none").ParseInt(), 0);
    // Too many digits clamp to the int maximum instead of wrapping.
    EXPECT_EQ(String("99999999999").ParseInt(), 2147483647);
    EXPECT_FLOAT_EQ(String("2.5").ParseFloat(), 2.5f);
    EXPECT_FLOAT_EQ(String("x").ParseFloat(), 0.0f);
    // ParseBool accepts only "true", in any case; "1" and "yes" read false.
    EXPECT_TRUE(String("TRUE").ParseBool());
    EXPECT_TRUE(String("true").ParseBool());
    EXPECT_FALSE(String("1").ParseBool());
    EXPECT_FALSE(String("yes").ParseBool());
}

TEST_F(StringTest, HashIsTheProgramsStringHash) {
    // Each byte updates the hash as h * 33 + byte, starting from 5381: "a" gives 5381 * 33 + 97 =
    // 177670.
    EXPECT_EQ(String("").CalcHash(), 5381u);
    EXPECT_EQ(String("a").CalcHash(), 177670u);
    // A byte above 127 counts as negative: 5381 * 33 - 4.
    EXPECT_EQ(String("\xFC").CalcHash(), 5381u * 33u - 4u);
    EXPECT_EQ(String("ab").CalcHash(), (5381u * 33u + 97u) * 33u + 98u);
}
