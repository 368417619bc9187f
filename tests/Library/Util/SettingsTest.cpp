/*
 * Tests Settings, a line-based text configuration loaded from the test disc. Each stored line
 * starts with a key, and lookups compare keys without regard to case. A lookup can be limited to a
 * named SECTION, which runs until ENDSECTION, or can address a line by section name and its index
 * within that section. The typed getters parse the words after the key, fall back to empty or zero
 * values, and write a report for a malformed color or vector.
 */
#include <gtest/gtest.h>

#include <string>

#include "DiscTest.h"
#include "Library/Math/Vector3.h"
#include "Library/Util/Color.h"
#include "Library/Util/Settings.h"

namespace {

class SettingsTest : public DiscTest {
protected:
    // Writes the file and loads it.
    Settings LoadText(const std::string& contents) {
        disc.Write("info.txt", contents);
        Settings settings;
        // A failed Load is recorded as a test failure here, but the Settings is still returned so
        // the caller's checks run.
        EXPECT_TRUE(settings.Load("info.txt"));
        return settings;
    }
};

}  // namespace

TEST_F(SettingsTest, KeysAreFoundWithoutRegardToCaseAndCommentsOnlyInTheFirstColumn) {
    // The file holds a blank line, a commented "#spacingX 9" that must not win the lookup,
    // "spacingx 2", and an indented "#hidden 1".
    Settings settings = LoadText("   \r\n#spacingX 9\r\nspacingx 2\r\n  #hidden 1\r\n");
    String line;
    ASSERT_TRUE(settings.GetLine(line, "spacingX", nullptr));
    // GetLine returns the whole line, key included, exactly as written in the file.
    EXPECT_EQ(line, "spacingx 2");
    EXPECT_FLOAT_EQ(settings.GetFloat("SPACINGX", nullptr), 2.0f);
    // Blanks before "#" make an ordinary line whose key begins with "#".
    EXPECT_TRUE(settings.HasLine("#hidden", nullptr));
    EXPECT_EQ(settings.GetLines().size(), 4u);  // the blank line is kept, only skipped by queries
}

TEST_F(SettingsTest, SectionsLimitKeysAndCountLinesByPosition) {
    Settings settings = LoadText("SECTION a\nx 1\nENDSECTION\nx 2\n");
    String line;
    ASSERT_TRUE(settings.GetLine(line, "x", "a"));
    EXPECT_EQ(line, "x 1");
    ASSERT_TRUE(settings.GetLine(line, "x", nullptr));
    EXPECT_EQ(line, "x 1");  // without a section the first match anywhere
    EXPECT_FALSE(settings.GetLine(line, "x", "b"));

    // With an integer, the key names the section and the number picks a line inside it. Index 0 of
    // section a is "x 1", and there is no index 1 because ENDSECTION closes the section.
    ASSERT_TRUE(settings.GetLine(line, "A", 0));
    EXPECT_EQ(line, "x 1");
    EXPECT_FALSE(settings.GetLine(line, "A", 1));
    EXPECT_FALSE(settings.GetLine(line, "b", 0));
    // A null section name finds nothing by index.
    EXPECT_FALSE(settings.GetLine(line, nullptr, 0));
}

TEST_F(SettingsTest, AnotherSectionDoesNotCloseTheAskedOne) {
    Settings settings = LoadText("section Kerning\nAV -1\nSECTION other\nTo -2\nEndSection\nTo 5\n");
    String line;
    // Sections do not nest: only ENDSECTION closes.
    ASSERT_TRUE(settings.GetLine(line, "to", "kerning"));
    EXPECT_EQ(line, "To -2");
    // Counting by position includes the "SECTION other" line itself, so "To -2" is index 2, and
    // index 3, which would lie past ENDSECTION, does not exist.
    ASSERT_TRUE(settings.GetLine(line, "kerning", 0));
    EXPECT_EQ(line, "AV -1");
    ASSERT_TRUE(settings.GetLine(line, "kerning", 1));
    EXPECT_EQ(line, "SECTION other");
    ASSERT_TRUE(settings.GetLine(line, "kerning", 2));
    EXPECT_EQ(line, "To -2");
    EXPECT_FALSE(settings.GetLine(line, "kerning", 3));
}

TEST_F(SettingsTest, ASectionWithoutNameIsReported) {
    Settings settings = LoadText("SECTION\nx 1\n");
    EXPECT_FALSE(settings.HasLine("x", "a"));
    EXPECT_NE(Reports().find("***ERROR: Section defined without name\n"), std::string::npos);
}

TEST_F(SettingsTest, ValuesReadAsTheirTypesAndMissingOnesAreEmpty) {
    Settings settings = LoadText(
        "name debug\tfont\nalone\ncount -12\nflag 1\nword true\nposition 1 2.5 -3\ncolor 1 0.5 0\n"
        "alpha 0 0 1 0.25\nshort 1 0.5\n");
    EXPECT_EQ(settings.GetString("name", nullptr), "debug");
    // A key alone on its line gives an empty value, the same as a missing key.
    EXPECT_EQ(settings.GetString("alone", nullptr), "");
    EXPECT_EQ(settings.GetString("missing", nullptr), "");
    EXPECT_EQ(settings.GetInt("count", nullptr), -12);
    EXPECT_EQ(settings.GetInt("missing", nullptr), 0);
    EXPECT_TRUE(settings.GetBool("flag", nullptr));
    EXPECT_FALSE(settings.GetBool("word", nullptr));  // booleans are written 0 and 1
    EXPECT_FLOAT_EQ(settings.GetFloat("missing", nullptr), 0.0f);
    const Vector3 position = settings.GetVector3("position", nullptr);
    EXPECT_FLOAT_EQ(position.x, 1.0f);
    EXPECT_FLOAT_EQ(position.y, 2.5f);
    EXPECT_FLOAT_EQ(position.z, -3.0f);
    StringTokenizer tokens = settings.GetTokens("name", nullptr);
    // The tab also separates words, so "name debug\tfont" gives three tokens, the key among them.
    EXPECT_EQ(tokens.TokenCount(), 3);
    EXPECT_EQ(settings.GetTokens("missing", nullptr).TokenCount(), 0);
    EXPECT_EQ(Reports().find("***WARNING"), std::string::npos);

    const Color color = settings.GetColor("color", nullptr);
    EXPECT_FLOAT_EQ(color.green, 0.5f);
    // Three components leave alpha at 1, and a fourth sets it, as the "alpha" line shows.
    EXPECT_FLOAT_EQ(color.alpha, 1.0f);
    EXPECT_FLOAT_EQ(settings.GetColor("alpha", nullptr).alpha, 0.25f);

    const Color shortColor = settings.GetColor("short", nullptr);
    // "short 1 0.5" has only two numbers. The given components are still read, the missing one is
    // 0, and a report names the key.
    EXPECT_FLOAT_EQ(shortColor.red, 1.0f);
    EXPECT_FLOAT_EQ(shortColor.green, 0.5f);
    EXPECT_FLOAT_EQ(shortColor.blue, 0.0f);
    EXPECT_NE(Reports().find("Illegal Color for short in \n"), std::string::npos);
    const Vector3 shortVector = settings.GetVector3("short", nullptr);
    EXPECT_FLOAT_EQ(shortVector.z, 0.0f);
    EXPECT_NE(Reports().find("Illegal Vector for short in \n"), std::string::npos);
}

TEST_F(SettingsTest, LongLinesAreSplitAndEveryLineEndCounts) {
    const std::string longValue(300, 'v');
    Settings settings = LoadText("key " + longValue + "\r\nnext 1\n\rlast 2\rend 3");
    ASSERT_EQ(settings.GetLines().size(), 5u);
    // A 300-character value after "key " makes a 304-character line, which is cut at
    // MAX_LINE_LENGTH. The file's \r\n, \n\r, lone \r and end of file each end a line, giving key,
    // its overflow, next, last and end.
    EXPECT_EQ(settings.GetLines()[0].Length(), Settings::MAX_LINE_LENGTH);
    EXPECT_EQ(settings.GetString("key", nullptr).Length(), Settings::MAX_LINE_LENGTH - 4);
    // The overflow line holds the 300 + 4 - MAX_LINE_LENGTH characters that did not fit.
    EXPECT_EQ(settings.GetLines()[1], std::string(300 + 4 - Settings::MAX_LINE_LENGTH, 'v').c_str());
    EXPECT_EQ(settings.GetInt("next", nullptr), 1);
    EXPECT_EQ(settings.GetInt("last", nullptr), 2);
    EXPECT_EQ(settings.GetInt("end", nullptr), 3);
}

TEST_F(SettingsTest, AccentedBytesSurviveInKeysAndValues) {
    // Bytes above 0x7F are kept as they are, both in the value and in the key of the second line.
    Settings settings = LoadText("charset A\xE4\xF6\xFC\xDF\n\xC4V -1.5\n");
    const String charset = settings.GetString("charset", nullptr);
    ASSERT_EQ(charset.Length(), 5);
    EXPECT_EQ(static_cast<unsigned char>(charset[1]), 0xE4);
    EXPECT_EQ(static_cast<unsigned char>(charset[4]), 0xDF);
    EXPECT_FLOAT_EQ(settings.GetFloat("\xC4V", nullptr), -1.5f);
}

TEST_F(SettingsTest, AMissingFileIsReportedAndLeavesNoLines) {
    Settings settings;
    EXPECT_FALSE(settings.Load("gone.txt"));
    // The file name is recorded even when opening the file fails.
    EXPECT_EQ(settings.GetFileName(), "gone.txt");
    EXPECT_TRUE(settings.GetLines().empty());
    EXPECT_FALSE(settings.HasLine("x", nullptr));
    EXPECT_NE(Reports().find("***ERROR: Settings::Load could not open file <gone.txt>\n"), std::string::npos);
    // The disc cannot be written.
    EXPECT_FALSE(settings.Save("out.txt"));
    EXPECT_NE(Reports().find("Settings::SAve could not create file <out.txt>"), std::string::npos);
}
