/*
 * Tests the text manager, which loads numbered text tables from semicolon-separated files into a
 * multimap keyed by number and answers lookups by number and line. The fixture writes an English
 * and a German table under the "<CP>" shortcut before each test. Init and ChangeLanguage load a
 * language's table, AddTextFile merges another file, and Exit empties the map. ParseString, which
 * resolves the text column of a single line, is checked on its own over a table of cases. A failed
 * lookup gives a "(#number)" placeholder and a report, while numbers one to thirteen answer with
 * built-in system messages.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <ostream>
#include <string>

#include "Console/Host/Host.h"
#include "DiscTest.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Platform/wii/ErrorScreen.h"
#include "Library/Text/TextManager.h"

namespace {

// The game's services that the text tables ask for.
class TestHooks : public MainCallbacks {
public:
    // Read at lookup time, so flipping female between GetText calls switches to the variant
    // without reloading the table.
    bool IsAvatarFemale() override { return female; }
    // This count shows up in the low-memory system message, as the "3" checked in the German text
    // below.
    int GetNeededUserBlocks() override { return 3; }
    const char* GetGameLongTitle() override { return "Sea Rescue"; }

    // Public so a test can switch the avatar partway through.
    bool female = false;
};

// Text tables in the file's own bytes: CR LF line ends, Windows-1252 text,
// 0x01 for a ";" and 0xA0 for a no-break space.
const std::string ENGLISH_TABLE =
    "# number;text;note\r\n"
    "100;Hello;note\r\n"
    "101;\"One; two\";quoted, keeps its semicolon\r\n"
    "102;Say \"\"hi\"\" now;doubled quotes\r\n"
    "103;x\x01y;marked semicolon\r\n"
    "104;no\xA0" "break\r\n"
    "105\r\n"
    "200;first\r\n"
    "200;second\r\n"
    "\r\n\r\n"
    "200;third\r\n"
    "201;kept\r\n"
    "5000;the vet (he)\r\n"
    "90005000;the vet (she)\r\n"
    "not a number;skipped\r\n"
    "  -7;negative\r\n";

// Uses the same numbers as the English table, including the variant 90005000, so a language switch
// shows up as a changed result for the same lookup.
const std::string GERMAN_TABLE =
    "100;Gr\xFC\xDF" "e;note\r\n"
    "101;\"F\xFCttere die Pinguine; dann s\xE4ubere das Gehege.\"\r\n"
    "5000;der Tierarzt\r\n"
    "90005000;die Tier\xE4rztin\r\n";

// Each test starts from DiscTest's setup plus the two tables written below.
class TextManagerTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        // Maps "<CP>" to "common", so names like "<CP>\\patch.csv" reach the files written there.
        Files()->SetShortcut("<CP>", "common");
        disc.Write("common/text_english.csv", ENGLISH_TABLE);
        disc.Write("common/text_german.csv", GERMAN_TABLE);
    }

    // Every test reaches the one instance returned by Instance().
    static TextManager* Texts() { return TextManager::Instance(); }
    // Copies the result into a std::string so EXPECT_EQ compares contents, not pointers.
    static std::string Text(int id, int line = 0) { return Texts()->GetText(id, line).CStr(); }

    TestHooks hooks;
};

struct ParseCase {
    const char* name;
    const char* line;
    const char* text;
};

// gtest prints a parameter through PrintTo, so a failure names the case instead of dumping its raw
// bytes.
void PrintTo(const ParseCase& value, std::ostream* out) { *out << value.name; }

class ParseStringTest : public ::testing::TestWithParam<ParseCase> {};

const ParseCase PARSE_CASES[] = {
    {"Plain", "100;Hello;note", "Hello"},
    {"QuotesKeepSemicolons", "1;\"a;b\";note", "a;b"},
    {"DoubledQuoteIsOneQuote", "1;say \"\"x\"\";n", "say \"x\""},
    {"QuotingToggles", "1;ab\"c;d\"e;f", "abc;de"},
    {"MarkByteIsSemicolon", "1;x\x01y", "x;y"},
    {"NoSemicolonIsEmpty", "100", ""},
    {"EmptyText", "1;;note", ""},
    {"UnterminatedQuoteRunsToTheEnd", "1;\"a;b", "a;b"},
    {"AccentedBytesStay", "1;\xC4\xD6\xDC\xE9", "\xC4\xD6\xDC\xE9"},
};

}  // namespace

TEST_P(ParseStringTest, TheTextColumnIsResolved) {
    EXPECT_EQ(std::string(TextManager::ParseString(GetParam().line).CStr()), GetParam().text);
}

// The lambda names each generated test after its case, and gtest needs that name to be a valid
// identifier.
INSTANTIATE_TEST_SUITE_P(Lines, ParseStringTest, ::testing::ValuesIn(PARSE_CASES),
                         [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST_F(TextManagerTest, EntriesAreReadWithTheirSpecialBytes) {
    ASSERT_TRUE(Texts()->Init(LANGUAGE_ENGLISH));
    EXPECT_EQ(Text(100), "Hello");
    EXPECT_EQ(Text(101), "One; two");
    EXPECT_EQ(Text(102), "Say \"hi\" now");
    EXPECT_EQ(Text(103), "x;y");
    EXPECT_EQ(Text(104), "no break");  // the no-break space reads as a plain space
    EXPECT_TRUE(Texts()->HasText(105, 0));
    EXPECT_EQ(Text(105), "");
    EXPECT_EQ(Text(-7), "negative");
    // The 13 entries are 100 to 105, three lines of 200, 201, 5000, 90005000 and -7. The header,
    // the blank lines and "not a number" add nothing.
    EXPECT_EQ(Texts()->text.size(), 13u);  // comments, empty lines and non-entries are skipped
}

TEST_F(TextManagerTest, LinesOfOneNumberKeepFileOrder) {
    ASSERT_TRUE(Texts()->Init(LANGUAGE_ENGLISH));
    EXPECT_EQ(Text(200, 0), "first");
    EXPECT_EQ(Text(200, 1), "second");
    EXPECT_EQ(Text(200, 2), "third");
    EXPECT_TRUE(Texts()->HasText(200, 2));
    EXPECT_FALSE(Texts()->HasText(200, 3));
    // Called only to clear earlier output, so the next check sees just the report from the failed
    // lookup.
    Reports();
    EXPECT_EQ(Text(200, 3), "(#200)");
    EXPECT_EQ(Reports(), "Could not find Text #200, line 3\n");
    EXPECT_EQ(Text(999), "(#999)");
    EXPECT_EQ(Reports(), "Could not find Text #999, line 0\n");
    EXPECT_FALSE(Texts()->HasText(999, 0));
}

TEST_F(TextManagerTest, AnotherFileReplacesWholeTextsAndKeepsTheRest) {
    ASSERT_TRUE(Texts()->Init(LANGUAGE_ENGLISH));
    disc.Write("common/patch.csv", "200;only\r\n300;new\r\n");
    ASSERT_TRUE(Texts()->AddTextFile("<CP>\\patch.csv"));
    EXPECT_EQ(Text(200, 0), "only");
    // Loading a file replaces every line of a number it contains. Here 200 drops from three lines
    // to one, and 201 is untouched because the patch does not mention it.
    EXPECT_FALSE(Texts()->HasText(200, 1));
    EXPECT_EQ(Text(201), "kept");
    EXPECT_EQ(Text(300), "new");
}

TEST_F(TextManagerTest, AMissingOrEmptyFileChangesNothing) {
    ASSERT_TRUE(Texts()->Init(LANGUAGE_ENGLISH));
    disc.Write("common/empty.csv", "");
    EXPECT_FALSE(Texts()->AddTextFile("<CP>\\empty.csv"));
    EXPECT_FALSE(Texts()->AddTextFile("<CP>\\gone.csv"));
    // No French table exists on the disc, so Init fails and the English entries stay loaded.
    EXPECT_FALSE(Texts()->Init(LANGUAGE_FRENCH));
    EXPECT_EQ(Text(100), "Hello");
    EXPECT_EQ(Texts()->text.size(), 13u);
}

TEST_F(TextManagerTest, FemaleVariantsAreUsedForAFemaleAvatar) {
    ASSERT_TRUE(Texts()->Init(LANGUAGE_ENGLISH));
    EXPECT_EQ(Text(5000), "the vet (he)");
    hooks.female = true;
    // The variant is looked up at the number plus 90000000: 5000 becomes 90005000.
    EXPECT_EQ(Text(5000), "the vet (she)");
    EXPECT_EQ(Text(100), "Hello");  // no variant: the text itself
    // The placeholder names the number that was looked up.
    EXPECT_EQ(Text(5000, 1), "(#90005000)");
    // Numbers near the top of the range have no variant to look for.
    EXPECT_EQ(Text(INT_MAX), "(#2147483647)");
}

TEST_F(TextManagerTest, TheGermanTableKeepsItsAccentedBytes) {
    ASSERT_TRUE(Texts()->Init(LANGUAGE_GERMAN));
    EXPECT_EQ(Text(100), "Gr\xFC\xDF" "e");
    EXPECT_EQ(Text(101), "F\xFCttere die Pinguine; dann s\xE4ubere das Gehege.");
    hooks.female = true;
    EXPECT_EQ(Text(5000), "die Tier\xE4rztin");

    // The German entries are dropped before English loads. Otherwise 101 would have a second line,
    // which the check below rules out.
    ASSERT_TRUE(Texts()->ChangeLanguage(LANGUAGE_ENGLISH));
    hooks.female = false;
    EXPECT_EQ(Text(5000), "the vet (he)");
    EXPECT_FALSE(Texts()->HasText(101, 1));  // nothing of the German table is left
    // Exit empties the map, as the next line confirms.
    EXPECT_TRUE(Texts()->Exit());
    EXPECT_TRUE(Texts()->text.empty());
}

TEST_F(TextManagerTest, NumbersOneToThirteenAreTheSystemMessagesInLatin1) {
    // No table is loaded, yet numbers 1 to 13 still answer from the built-in messages.
    EXPECT_EQ(Text(5), "Connect the Nunchuk to the Wii Remote.");
    EXPECT_EQ(Text(7, 1), "Continue without saving");
    EXPECT_EQ(Text(7, 0).substr(0, 93),
              "There is not enough available space in the Wii System Memory. Create 3 block of free space by");
    EXPECT_EQ(Text(1), "Please insert the Sea Rescue Disc.");
    // A part the message does not have is empty, though it counts as present.
    EXPECT_TRUE(Texts()->HasText(3, 1));
    EXPECT_EQ(Text(3, 1), "");
    EXPECT_FALSE(Texts()->HasText(3, 3));
    EXPECT_EQ(Reports().find("Could not find"), std::string::npos);

    // The system messages take their language from CommonSettings at each lookup, not from the
    // table that was loaded.
    CommonSettings::Instance()->gameLanguage = LANGUAGE_GERMAN;
    EXPECT_EQ(Text(5), "Bitte das Nunchuk an die Wii-Fernbedienung anschlie\xDF" "en.");
    EXPECT_EQ(Text(9, 2), "Fehlerhafte Datei l\xF6schen");
    EXPECT_EQ(Text(9), "Die Sea Rescue-Datei ist fehlerhaft und kann daher nicht verwendet werden.");
    EXPECT_NE(Text(7).find("(erforderliche Bl\xF6" "cke: 3)."), std::string::npos);
}

TEST_F(TextManagerTest, SystemMessagesAnswerPartsZeroToTwo) {
    // The extra element leaves room for the terminating zero.
    char16_t text[WIIMSG_MAX_LENGTH + 1];
    EXPECT_FALSE(HasWiiMessage(static_cast<WiiMessage>(14), 0));
    EXPECT_FALSE(HasWiiMessage(static_cast<WiiMessage>(0), 0));
    EXPECT_TRUE(HasWiiMessage(WIIMSG_DISC_01, 2));
    // Part 2 of this message counts as present, but GetWiiMessage still returns false for it,
    // since it has no text to copy.
    EXPECT_FALSE(GetWiiMessage(WIIMSG_DISC_01, 2, text));
    EXPECT_FALSE(GetWiiMessage(WIIMSG_NAND_02, 3, text));
    ASSERT_TRUE(GetWiiMessage(WIIMSG_NAND_03, 2, text));
    EXPECT_EQ(std::u16string(text), u"Go to the Data Management Screen");
}

TEST_F(TextManagerTest, LineEndsAreCarriageReturnsAndLineFeedsAreDropped) {
    // The leading "\r\r\n" gives empty lines that are skipped. In "20;a\nb\r" the LF is dropped,
    // giving "20;ab". "\n\r" is another empty line, and "22;d" ends at the end of the file.
    disc.Write("common/ends.csv", "\r\r\n20;a\nb\r21;c\r\n\n\r22;d");
    ASSERT_TRUE(Texts()->AddTextFile("<CP>\\ends.csv"));
    EXPECT_EQ(Text(20), "ab");
    EXPECT_EQ(Text(21), "c");
    EXPECT_EQ(Text(22), "d");  // the last line needs no line end
    EXPECT_EQ(Texts()->text.size(), 3u);
}

TEST_F(TextManagerTest, OverlongLinesAreCutWithAWarning) {
    const std::string text(TextManager::MAX_LINE_LENGTH + 500, 'x');
    disc.Write("common/long.csv", "20;" + text + "\r\n21;next\r\n");
    ASSERT_TRUE(Texts()->AddTextFile("<CP>\\long.csv"));
    // The line is cut to MAX_LINE_LENGTH bytes, and its "20;" prefix takes 3 of them.
    EXPECT_EQ(Texts()->GetText(20, 0).Length(), TextManager::MAX_LINE_LENGTH - 3);
    EXPECT_EQ(Text(21), "next");
    EXPECT_NE(Reports().find("***WARNING: TextManager: a line of <CP>\\long.csv is longer than 9999 bytes"),
              std::string::npos);
    // A text column alone is capped as well.
    const std::string line = "1;" + text;
    // ParseString applies the same cap to the text it returns.
    EXPECT_EQ(TextManager::ParseString(line.c_str()).Length(), TextManager::MAX_LINE_LENGTH);
}

TEST_F(TextManagerTest, AZeroByteEndsTheLineItStandsIn) {
    const char bytes[] = "40;ab\0cd;x\r\n41;\"open\r\n42;next\r\n";
    // Subtracting one drops the literal's final terminator but keeps the inner zero byte, which
    // std::string(bytes) alone would stop at.
    disc.Write("common/zero.csv", std::string(bytes, sizeof(bytes) - 1));
    ASSERT_TRUE(Texts()->AddTextFile("<CP>\\zero.csv"));
    // The text stops at the zero byte, so "cd;x" is lost, while reading resumes at the next CR.
    EXPECT_EQ(Text(40), "ab");
    EXPECT_EQ(Text(41), "open");  // a quote left open ends with its line
    EXPECT_EQ(Text(42), "next");
}

TEST_F(TextManagerTest, NumbersOutsideTheIntRangeAreNoEntries) {
    disc.Write("common/range.csv", "99999999999;too big\r\n-99999999999;too small\r\n30;fine\r\n");
    ASSERT_TRUE(Texts()->AddTextFile("<CP>\\range.csv"));
    // Numbers that do not fit in an int are rejected rather than wrapped, so only 30 is loaded.
    EXPECT_EQ(Texts()->text.size(), 1u);
    EXPECT_EQ(Text(30), "fine");
}

TEST_F(TextManagerTest, TheSampleDiscTablesRead) {
    // Switches the disc root so the tables are read from the sample disc instead of the written
    // test files.
    HostGetConfig().discRoot = ZORVELLO_SAMPLE_DISC;
    ASSERT_TRUE(Texts()->Init(LANGUAGE_ENGLISH));
    EXPECT_EQ(Texts()->text.count(2000), 3u);
    EXPECT_EQ(Text(3100), "Feed the penguins; then clean the shelter.");
    ASSERT_TRUE(Texts()->ChangeLanguage(LANGUAGE_GERMAN));
    EXPECT_EQ(Texts()->text.count(2000), 3u);
    hooks.female = true;
    EXPECT_EQ(Text(4000), "Du bist die neue Tier\xE4rztin der Station.");
    // The file name is built from the language under the "<CP>" shortcut.
    EXPECT_EQ(Texts()->GetTextFileName(LANGUAGE_GERMAN), "<CP>\\text_german.csv");
}
