#pragma once
// Every text the player reads, looked up by number in the table of the game
// language: "<CP>\text_<language>.csv", lines of a number, a ";" and the text.
// A text of several lines is several entries with the same number, in file
// order. Numbers 1 to 13 are the console's system messages; a text with a
// female variant has it under its number plus 90,000,000, used when the
// player's avatar is female.
//
// Texts are 8-bit (Windows-1252, the code page of the fonts): accented letters
// are bytes above 127 and pass through unchanged.

#include <map>

#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"
#include "Library/Platform/Platform.h"

class TextManager : public Singleton<TextManager> {
public:
    // Longest line of a text file; longer lines are cut there with a warning.
    static constexpr int MAX_LINE_LENGTH = 9999;
    static constexpr int FEMALE_TEXT_OFFSET = 90000000;
    static constexpr int FIRST_SYSTEM_MESSAGE = 1;
    static constexpr int LAST_SYSTEM_MESSAGE = 13;
    // A system message in Latin-1 holds at most this many characters.
    static constexpr int MAX_SYSTEM_MESSAGE_LENGTH = 1023;

    // Reads the language's table.
    bool Init(Language language);
    // Empties the table and reads the language's table.
    bool ChangeLanguage(Language language);
    bool Exit();

    // Adds a table: every number the file holds replaces all lines of that
    // number; other numbers stay. False (and nothing changes) when the file
    // is missing or empty.
    bool AddTextFile(const char* path);
    // The line (from 0) of the text; "(#<number>)" with a printed message when
    // the table has no such line.
    String GetText(int id, int line) const;
    bool HasText(int id, int line) const;
    // The text column of one line: quotes resolved, 0x01 as ";".
    static String ParseString(const char* line);
    // "<CP>\text_" + the language's lower-case name + ".csv".
    static String GetTextFileName(Language language);

    // Text number to its lines; equal numbers stay in the order they were read.
    std::multimap<int, String> text;

private:
    // Takes one line (without line end) of a file into the read entries.
    static void AddLine(const char* line, std::multimap<int, String>& entries);
};
