#pragma once
// A small key/line file: every line a key followed by values separated by
// blanks, lines grouped into sections between "SECTION <name>" and
// "ENDSECTION", "#" in the first column for comments. The whole file is kept
// as its lines and every query walks them from the top: the files are a few
// dozen lines read once (the font descriptions).

#include <vector>

#include "Library/Base/String.h"
#include "Library/Base/StringTokenizer.h"

class Color;
class Vector3;

class Settings {
public:
    // Longest stored line; a longer line of the file is kept as several lines.
    static constexpr int MAX_LINE_LENGTH = 255;

    Settings() = default;

    // Replaces the lines with those of the file; false (with an error) when it
    // cannot be opened.
    bool Load(const char* fileName);
    // Writes every stored line; the disc cannot be written, so this serves
    // only files on other media.
    bool Save(const char* fileName);

    // The whole line of the first matching key (compared without regard to
    // case); with a section, only lines inside that section count.
    bool GetLine(String& line, const char* key, const char* section);
    // The index-th line after the section's "SECTION" line (index 0 is the
    // first line inside the section).
    bool GetLine(String& line, const char* section, int index);
    bool HasLine(const char* key, const char* section);

    // The found line cut at blanks and tabs; empty when the key is missing.
    StringTokenizer GetTokens(const char* key, const char* section);
    // The same with the key itself already passed.
    StringTokenizer GetValueTokens(const char* key, const char* section);
    // The values after the key. Missing keys or values give an empty string,
    // 0, false or zero components.
    String GetString(const char* key, const char* section);
    int GetInt(const char* key, const char* section);
    float GetFloat(const char* key, const char* section);
    // Booleans are written 0 and 1: "true" reads as false.
    bool GetBool(const char* key, const char* section);
    Vector3 GetVector3(const char* key, const char* section);
    // Alpha is 1.0 when the line gives only three values.
    Color GetColor(const char* key, const char* section);

    const String& GetFileName() const { return fileName; }
    const std::vector<String>& GetLines() const { return settings; }

private:
    String fileName;
    std::vector<String> settings;
};
