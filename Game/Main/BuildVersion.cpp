/*
 * Picks the console and game languages at start and reports them with the titles; everything else
 * returns fixed build strings or looks a language up in the four name tables, reading any language
 * outside the tables as English.
 */
#include "Game/Main/BuildVersion.h"

#include <cstring>

#include "Console/OS.h"
#include "Library/Debug/Debug.h"
#include "Library/Main/CommonSettings.h"

const char* const LANGUAGE_STRING[LANGUAGE_COUNT] = {"English", "German", "French", "Spanish", "Italian", "Dutch"};
const char* const LANGUAGE_LOWERCASE_STRING[LANGUAGE_COUNT] = {"english", "german",  "french",
                                                               "spanish", "italian", "dutch"};
const char* const LANGUAGE_PREFIX_STRING[LANGUAGE_COUNT] = {"eng_", "ger_", "fre_", "spa_", "ita_", "dut_"};
const char* const LANGUAGE_SHORT_STRING[LANGUAGE_COUNT] = {"eng", "ger", "fre", "spa", "ita", "dut"};

namespace {

const char* const LONG_TITLE_ENGLISH = "Zorvello";
const char* const LONG_TITLE_GERMAN = "Quenbrak";
const char* const SHORT_TITLE_ENGLISH = "Zorvel";
const char* const SHORT_TITLE_GERMAN = "Quenbra";

// Clamps an out-of-range language to English so the name tables are never indexed past their end:
// a negative value or one equal to LANGUAGE_COUNT reads the English entry.
Language Known(Language language) {
    return language >= 0 && language < LANGUAGE_COUNT ? language : LANGUAGE_ENGLISH;
}

}  // namespace

// The system language is set first because the game language is derived from it, and the titles
// reported afterwards read the game language. A French console keeps French as system language but
// gets English as game language, since only English and German pass IsGameLanguageEnabled.
void BuildVersionInit() {
    CommonSettings* settings = CommonSettings::Instance();
    const Language console = GetSystemLanguage();
    settings->systemLanguage = IsSystemLanguageEnabled(console) ? console : LANGUAGE_ENGLISH;
    OSReport("System language: %s\n", GetLanguageString(settings->systemLanguage));
    settings->gameLanguage = IsGameLanguageEnabled(settings->systemLanguage) ? settings->systemLanguage : LANGUAGE_ENGLISH;
    OSReport("Game language: %s\n", GetLanguageString(settings->gameLanguage));
    const char* longTitle = GetGameLongTitle();
    // GetGameLongTitle is null for a game language without a title, so an empty string is printed
    // instead.
    OSReport("Long title is \"%s\"\n", longTitle ? longTitle : "");
    OSReport("Short title is \"%s\"\n", GetGameShortTitle());
    OSReport("Comment is \"%s\"\n", GetGameComment());
}

bool IsSystemLanguageEnabled(Language language) { return language >= 0 && language < LANGUAGE_COUNT; }

bool IsGameLanguageEnabled(Language language) { return language == LANGUAGE_ENGLISH || language == LANGUAGE_GERMAN; }

const char* GetBuildVersion() { return "SKU1"; }
const char* GetBuildVersionLowercase() { return "sku1"; }
const char* GetBuildPlatform() { return "Wii"; }
const char* GetBuildNumber() { return "v0.11.6"; }
const char* GetBuildDate() { return "May  4 2010 [13:48:34] "; }
const char* GetBuildChangelist() { return "CL11290"; }
const char* GetBuildConfiguration() { return ""; }
const char* GetGameCode() { return "Finvar"; }
const char* GetGameComment() { return ""; }

// Only English and German have a long title; BuildVersionInit sets nothing else as game language.
const char* GetGameLongTitle() {
    switch (CommonSettings::Instance()->gameLanguage) {
        case LANGUAGE_ENGLISH:
            return LONG_TITLE_ENGLISH;
        case LANGUAGE_GERMAN:
            return LONG_TITLE_GERMAN;
        default:
            return nullptr;
    }
}

const char* GetGameShortTitle() {
    const char* title =
        CommonSettings::Instance()->gameLanguage == LANGUAGE_GERMAN ? SHORT_TITLE_GERMAN : SHORT_TITLE_ENGLISH;
    CheckLength(title);
    return title;
}

// A null text counts as length 0 and never warns; a text of 21 characters or more draws a warning
// but is returned unshortened by its caller.
void CheckLength(const char* text) {
    const int length = text ? static_cast<int>(std::strlen(text)) : 0;
    if (length > RECOMMENDED_TITLE_LENGTH) {
        Warning("Comment exceeds recommended length: \"%s\" (%d>%d)\n", text, length, RECOMMENDED_TITLE_LENGTH);
    }
}

const char* GetLanguageString(Language language) { return LANGUAGE_STRING[Known(language)]; }
const char* GetLanguageLowercaseString(Language language) { return LANGUAGE_LOWERCASE_STRING[Known(language)]; }
const char* GetLanguagePrefixString(Language language) { return LANGUAGE_PREFIX_STRING[Known(language)]; }
const char* GetLanguageShortString(Language language) { return LANGUAGE_SHORT_STRING[Known(language)]; }
