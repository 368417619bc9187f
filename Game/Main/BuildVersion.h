#pragma once
// The build's identification strings, the game's titles in its two text
// languages and the names of the six console languages; BuildVersionInit
// chooses the system and game languages before anything is loaded.

#include "Library/Platform/Platform.h"

extern const char* const LANGUAGE_STRING[LANGUAGE_COUNT];
extern const char* const LANGUAGE_LOWERCASE_STRING[LANGUAGE_COUNT];
extern const char* const LANGUAGE_PREFIX_STRING[LANGUAGE_COUNT];
extern const char* const LANGUAGE_SHORT_STRING[LANGUAGE_COUNT];

// Titles and comments longer than this draw a warning.
constexpr int RECOMMENDED_TITLE_LENGTH = 20;

void BuildVersionInit();
bool IsSystemLanguageEnabled(Language language);
// English and German only: the game's texts exist in these two.
bool IsGameLanguageEnabled(Language language);

const char* GetBuildVersion();
const char* GetBuildVersionLowercase();
const char* GetBuildPlatform();
const char* GetBuildNumber();
const char* GetBuildDate();
const char* GetBuildChangelist();
const char* GetBuildConfiguration();
const char* GetGameCode();
const char* GetGameComment();
// By the game language; null for a language without a title.
const char* GetGameLongTitle();
const char* GetGameShortTitle();
void CheckLength(const char* text);

// A language outside the six reads as English, as every lookup by language does.
const char* GetLanguageString(Language language);
const char* GetLanguageLowercaseString(Language language);
const char* GetLanguagePrefixString(Language language);
const char* GetLanguageShortString(Language language);
