/*
 * Checks how BuildVersionInit turns the console's language code into the system and game
 * languages, the titles and its log lines. It also checks that the language string tables answer
 * English for values outside their range, and that CheckLength warns only above twenty characters.
 * Each case drains the log with Reports() before the init, so the read that follows holds only
 * that init's lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "Console/Host/Host.h"
#include "Game/Main/BuildVersion.h"
#include "GameTest.h"
#include "Library/Main/CommonSettings.h"

namespace {

class BuildVersionTest : public GameTest {};

// One row of the table: the code put into the host config and the languages, long title and short
// title that the code must produce.
struct LanguageCase {
    u8 console;  // the console's language code
    Language system;
    Language game;
    const char* longTitle;
    const char* shortTitle;
};

}  // namespace

TEST_F(BuildVersionTest, TheConsoleLanguageChoosesTheSystemAndGameLanguages) {
    // Only German gets a game language and titles of its own. French, Spanish, Italian and Dutch
    // stay as the system language while the game plays in English, and code 0 falls back to
    // English throughout.
    const LanguageCase cases[] = {
        {1, LANGUAGE_ENGLISH, LANGUAGE_ENGLISH, "Zorvello", "Zorvel"},
        {2, LANGUAGE_GERMAN, LANGUAGE_GERMAN, "Quenbrak", "Quenbra"},
        {3, LANGUAGE_FRENCH, LANGUAGE_ENGLISH, "Zorvello", "Zorvel"},
        {4, LANGUAGE_SPANISH, LANGUAGE_ENGLISH, "Zorvello", "Zorvel"},
        {5, LANGUAGE_ITALIAN, LANGUAGE_ENGLISH, "Zorvello", "Zorvel"},
        {6, LANGUAGE_DUTCH, LANGUAGE_ENGLISH, "Zorvello", "Zorvel"},
        // A language outside the six is English throughout.
        {0, LANGUAGE_ENGLISH, LANGUAGE_ENGLISH, "Zorvello", "Zorvel"},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.console);
        // Written before BuildVersionInit, which reads it from the host config.
        HostGetConfig().systemLanguage = c.console;
        // Empties the log so the later Reports() call sees only what this init wrote.
        Reports();
        BuildVersionInit();
        const CommonSettings* settings = CommonSettings::Instance();
        EXPECT_EQ(settings->systemLanguage, c.system);
        EXPECT_EQ(settings->gameLanguage, c.game);
        EXPECT_STREQ(GetGameLongTitle(), c.longTitle);
        EXPECT_STREQ(GetGameShortTitle(), c.shortTitle);
        const std::string log = Reports();
        // Each search includes the trailing newline, so only a whole log line matches.
        EXPECT_NE(log.find(std::string("System language: ") + GetLanguageString(c.system) + "\n"), std::string::npos);
        EXPECT_NE(log.find(std::string("Game language: ") + GetLanguageString(c.game) + "\n"), std::string::npos);
        EXPECT_NE(log.find(std::string("Long title is \"") + c.longTitle + "\"\n"), std::string::npos);
        EXPECT_NE(log.find("Comment is \"\"\n"), std::string::npos);
    }
}

TEST_F(BuildVersionTest, TheLanguageTablesAndTheirFallback) {
    EXPECT_STREQ(GetLanguageString(LANGUAGE_DUTCH), "Dutch");
    EXPECT_STREQ(GetLanguageLowercaseString(LANGUAGE_GERMAN), "german");
    EXPECT_STREQ(GetLanguagePrefixString(LANGUAGE_FRENCH), "fre_");
    EXPECT_STREQ(GetLanguageShortString(LANGUAGE_ITALIAN), "ita");
    // Values 7 and -1 lie outside the tables, and both lookups answer with the English entry.
    EXPECT_STREQ(GetLanguageString(static_cast<Language>(7)), "English");
    EXPECT_STREQ(GetLanguageShortString(static_cast<Language>(-1)), "eng");
    EXPECT_TRUE(IsSystemLanguageEnabled(LANGUAGE_DUTCH));
    // LANGUAGE_COUNT is not a language, so it is not enabled.
    EXPECT_FALSE(IsSystemLanguageEnabled(LANGUAGE_COUNT));
    // Spanish is a system language but not a game language, which matches the table above.
    EXPECT_FALSE(IsGameLanguageEnabled(LANGUAGE_SPANISH));
    // A game language without a title has none.
    CommonSettings::Instance()->gameLanguage = LANGUAGE_FRENCH;
    // The title getter, unlike the string tables, does not fall back to English and returns null.
    EXPECT_EQ(GetGameLongTitle(), nullptr);
}

TEST_F(BuildVersionTest, ATitleOfTwentyOneCharactersDrawsTheLengthWarning) {
    // The recommended limit is 20 characters. Exactly 20 writes nothing, and 21 writes a warning
    // that gives both lengths.
    CheckLength("exactly twenty chars");
    EXPECT_EQ(Reports(), "");
    CheckLength("twenty-one characters");
    EXPECT_NE(Reports().find("***WARNING: Comment exceeds recommended length: \"twenty-one characters\" (21>20)\n"),
              std::string::npos);
}
