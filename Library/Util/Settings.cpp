/*
 * Holds a settings file as its list of lines and answers each query by scanning them from the top.
 * Load fills the list and Save writes it back. Every lookup cuts each stored line into blank- or
 * tab-separated tokens, skips comment and empty lines, and tracks whether it stands between a
 * matching SECTION line and ENDSECTION. The typed getters all go through GetValueTokens, which
 * finds the line by key and passes the key token, so a missing key reads as an empty token list.
 */
#include "Library/Util/Settings.h"

#include "Library/Debug/Debug.h"
#include "Library/File/File.h"
#include "Library/File/FileSystem.h"
#include "Library/Math/Vector3.h"
#include "Library/Util/Color.h"

namespace {

constexpr const char* DELIMITERS = " \t";

// A comment only when "#" stands in the first column.
bool IsComment(const String& line) { return !line.IsEmpty() && line[0] == '#'; }

String Upper(const char* text) {
    String upper(text);
    upper.ToUpper();
    return upper;
}

// Cuts a stored line; false for comments and lines without tokens. The first
// token comes back upper-cased.
bool CutLine(const String& line, StringTokenizer& tokens, String& firstUpper) {
    if (IsComment(line)) {
        return false;
    }
    tokens.Create(line, DELIMITERS);
    if (tokens.TokenCount() == 0) {
        return false;
    }
    firstUpper = tokens.GetString();
    firstUpper.ToUpper();
    return true;
}

// A "SECTION" line: true when it opens the asked section. Only a matching
// name opens; any other leaves the state as it was (sections do not nest).
bool OpensSection(StringTokenizer& tokens, const String& sectionUpper) {
    if (tokens.TokensLeft() <= 0) {
        Error("Section defined without name\n");
        return false;
    }
    String name = tokens.GetString();
    name.ToUpper();
    return name == sectionUpper;
}

}  // namespace

bool Settings::Load(const char* name) {
    fileName = name;
    // The list is cleared before the file is opened, so a failed load leaves no lines but keeps
    // the new file name.
    settings.clear();
    File* file = FileSystem::Instance()->OpenReadAscii(name, FileSystem::OPEN_STANDARD);
    if (!file) {
        Error("Settings::Load could not open file <%s>\n", name ? name : "");
        return false;
    }
    char buffer[MAX_LINE_LENGTH + 1];
    while (!file->Eof()) {
        const unsigned int before = file->Tell();
        File::GetString(file, buffer, sizeof(buffer));
        // The loop stops when a read does not move the position, so it ends even if Eof never
        // reports the end.
        if (file->Tell() == before) {
            break;  // nothing more could be read
        }
        settings.emplace_back(buffer);
    }
    FileSystem::Close(file);
    return true;
}

bool Settings::Save(const char* name) {
    File* file = FileSystem::Instance()->OpenWriteAscii(name, FileSystem::OPEN_STANDARD);
    if (!file) {
        Error("Settings::SAve could not create file <%s>\n", name ? name : "");
        return false;
    }
    bool complete = true;
    for (const String& line : settings) {
        const unsigned int length = static_cast<unsigned int>(line.Length());
        // The write stands before && complete, so every line is still written after a failed one,
        // and the result is false if any write came up short.
        complete = file->Write(line.CStr(), length) == length && complete;
        complete = file->Write("\n", 1) == 1 && complete;
    }
    FileSystem::Close(file);
    return complete;
}

bool Settings::GetLine(String& line, const char* key, const char* section) {
    const String keyUpper = Upper(key);
    const String sectionUpper = Upper(section);
    bool inside = false;
    StringTokenizer tokens;
    String first;
    for (const String& stored : settings) {
        if (!CutLine(stored, tokens, first)) {
            continue;
        }
        if (first == "SECTION") {
            // OpensSection runs first, so a SECTION line without a name is reported even when no
            // section was asked for. A SECTION line with another name leaves inside as it was.
            if (OpensSection(tokens, sectionUpper) && section) {
                inside = true;
            }
        } else if (first == "ENDSECTION") {
            inside = false;
        }
        // Without a section, every line counts, whatever section it sits in. The first token is
        // compared with the upper-cased key, so key "size" finds the line "Size 12".
        if ((!section || inside) && first == keyUpper) {
            line = stored;
            return true;
        }
    }
    return false;
}

bool Settings::GetLine(String& line, const char* section, int index) {
    const String sectionUpper = Upper(section);
    bool inside = false;
    // With index 1, the SECTION line meets counter -1 and raises it to 0, the first inner line
    // raises it to 1, and the second inner line matches and is returned.
    int counter = -1;
    StringTokenizer tokens;
    String first;
    for (const String& stored : settings) {
        if (!CutLine(stored, tokens, first)) {
            continue;
        }
        if (first == "SECTION") {
            if (section && OpensSection(tokens, sectionUpper)) {
                inside = true;
            }
        } else if (first == "ENDSECTION") {
            // ENDSECTION closes the section without being counted; a later section of the same
            // name continues the count where it stopped.
            inside = false;
            continue;
        }
        if (!inside) {
            continue;
        }
        // The "SECTION" line itself is counted first, so index 0 is the line after it.
        if (counter == index) {
            line = stored;
            return true;
        }
        ++counter;
    }
    return false;
}

bool Settings::HasLine(const char* key, const char* section) {
    String line;
    return GetLine(line, key, section);
}

StringTokenizer Settings::GetTokens(const char* key, const char* section) {
    String line;
    GetLine(line, key, section);
    return StringTokenizer(line, DELIMITERS);
}

StringTokenizer Settings::GetValueTokens(const char* key, const char* section) {
    StringTokenizer tokens = GetTokens(key, section);
    // Skips the first token, which is the key, so the next read gives the first value.
    tokens.SkipToken(1);
    return tokens;
}

String Settings::GetString(const char* key, const char* section) {
    StringTokenizer tokens = GetValueTokens(key, section);
    return tokens.GetString();
}

int Settings::GetInt(const char* key, const char* section) {
    StringTokenizer tokens = GetValueTokens(key, section);
    return tokens.GetInt();
}

float Settings::GetFloat(const char* key, const char* section) {
    StringTokenizer tokens = GetValueTokens(key, section);
    return tokens.GetFloat();
}

bool Settings::GetBool(const char* key, const char* section) {
    StringTokenizer tokens = GetValueTokens(key, section);
    return tokens.GetBool();
}

Vector3 Settings::GetVector3(const char* key, const char* section) {
    StringTokenizer tokens = GetValueTokens(key, section);
    // This is only a warning: the three reads still run, and values the line lacks come back as
    // the tokenizer gives them for missing tokens.
    if (tokens.TokensLeft() < 3) {
        Warning("Illegal Vector for %s in %s\n", key ? key : "", section ? section : "");
    }
    const float x = tokens.GetFloat();
    const float y = tokens.GetFloat();
    const float z = tokens.GetFloat();
    return Vector3(x, y, z);
}

Color Settings::GetColor(const char* key, const char* section) {
    StringTokenizer tokens = GetValueTokens(key, section);
    if (tokens.TokensLeft() < 3) {
        Warning("Illegal Color for %s in %s\n", key ? key : "", section ? section : "");
    }
    const float red = tokens.GetFloat();
    const float green = tokens.GetFloat();
    const float blue = tokens.GetFloat();
    // The fourth value is optional; the Color constructor clamps all four values and marks alpha
    // as given even when it defaulted to 1.
    const float alpha = tokens.TokensLeft() > 0 ? tokens.GetFloat() : 1.0f;
    return Color(red, green, blue, alpha);
}
