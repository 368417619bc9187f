#pragma once
// Cuts a line of text into tokens at runs of delimiter characters.

#include <vector>

#include "Library/Base/String.h"

class StringTokenizer {
public:
    StringTokenizer();
    StringTokenizer(const char* text, const char* delimiters);

    // Cuts the given text (not `line`); runs of delimiters count as one.
    bool Create(const char* text, const char* delimiters);

    int TokenCount() const { return static_cast<int>(tokens.size()); }
    int TokensLeft() const { return TokenCount() - actToken; }
    void SkipToken(int count) { actToken += count; }

    // Getters past the last token give an empty text or 0; callers check TokensLeft.
    String GetString();
    String GetToken();
    int GetInt();
    float GetFloat();
    bool GetBool();  // "%d", true when non-zero: booleans are written 0 and 1

    const String& GetLine() const { return line; }

private:
    const String* Next();

    String line;
    std::vector<String> tokens;
    int actToken = 0;
};

class StringUtil {
public:
    // Space-separated number lists; return how many values were stored (at most count).
    static int ParseInts(const char* text, int count, int* values);
    static int ParseFloats(const char* text, int count, float* values);
    // Whole-text wildcard match: '*' any run, '?' one character, case-sensitive.
    static bool Match(const char* pattern, const char* text);
};
