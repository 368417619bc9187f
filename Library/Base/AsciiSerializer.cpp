/*
 * Reads and writes a text format of section headers such as [Light] "Sun", each followed by a
 * brace block of "key" value lines, through one set of calls used both ways. Writing prints
 * straight to the file, indented by four spaces per open section. Reading first cuts a memory file
 * into a line table of headers, entries and end lines, each with its nesting depth and a name
 * hash. A cursor, lineNum, then moves forward as Section, the Update overloads and SectionEnd are
 * called in the order the data was written. When a section is not found, reading stops until a
 * SectionEnd returns to a depth no deeper than the last valid one.
 */
#include "Library/Base/AsciiSerializer.h"

#include <cstring>

#include "Library/Base/ClassName.h"
#include "Library/Base/String.h"
#include "Library/Base/StringTokenizer.h"
#include "Library/Debug/Debug.h"
#include "Library/File/File.h"
#include "Library/File/MemFile.h"
#include "Library/Math/Matrix3.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Quaternion.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"
#include "Library/Util/Color.h"

namespace {

// Only the starting capacity of the line table; a longer file still grows it.
constexpr int RESERVED_LINES = 64;

// The terminator of a line: an empty text inside the file's block.
char* EndOf(char* text) { return text + std::strlen(text); }

}  // namespace

// Writing needs no setup. Reading needs a MemFile: any other file logs an error and leaves the
// line table empty, so every lookup fails and values keep their contents.
AsciiSerializer::AsciiSerializer(File* target, bool writing) : file(target), isWriting(writing) {
    if (writing) {
        return;
    }
    MemFile* memFile = dynamic_cast<MemFile*>(target);
    if (!memFile) {
        Error("AsciiSerializer: settings are read from a memory file only");
        return;
    }
    ReadLines(memFile);
}

AsciiSerializer::~AsciiSerializer() {}

// Rotates the hash left by 7 bits and xors in each character, sign-extended, so a byte above 0x7F
// flips the upper 24 bits too. For "ab" the hash is 0x61, then 0x61 rotated gives 0x3080, and xor
// with 0x62 gives 0x30E2. A null text gives 0.
uint32_t AsciiSerializer::GenerateHash(const char* text) {
    uint32_t hash = 0;
    if (!text) {
        return hash;
    }
    for (const char* p = text; *p; ++p) {
        hash = (hash << 7) | (hash >> 25);
        hash ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
    }
    return hash;
}

// Lines are kept as pointers into the text returned by GetDestructiveMemString, cut in place by
// the terminators written below. Only lines starting with [, } or a double quote are stored. The
// brace that opens a block and the class type lines written for objects are skipped, since a
// header alone opens the depth.
void AsciiSerializer::ReadLines(MemFile* memFile) {
    lineBuffer.reserve(RESERVED_LINES);
    int depth = 0;
    while (!memFile->Eof()) {
        char* text = File::GetDestructiveMemString(memFile, MAX_LINE_LENGTH);
        if (!text) {
            break;
        }
        // Spaces only: a line indented with a tab is not read.
        while (*text == ' ') {
            ++text;
        }
        if (*text == '[') {
            // Every header opens a section, so that the braces stay balanced;
            // a missing part reads as empty. Nothing is looked for past the line.
            char* type = text + 1;
            char* close = std::strchr(type, ']');
            char* rest = close ? close + 1 : EndOf(type);
            char* nameStart = std::strchr(rest, '"');
            char* nameEnd = nameStart ? std::strchr(nameStart + 1, '"') : nullptr;
            if (!close || !nameEnd) {
                Warning("AsciiSerializer: malformed section header: %s", text);
            }
            char* name = rest;
            if (nameEnd) {
                *nameEnd = '\0';
                name = nameStart + 1;
            } else {
                name = EndOf(rest);
            }
            if (close) {
                *close = '\0';
            }
            // For [Light] "Sun" the type is Light and the name is Sun; the header gets the outer
            // depth and its contents get one more.
            lineBuffer.push_back({LINE_SECTION, name, type, depth, GenerateHash(name)});
            ++depth;
        } else if (*text == '}') {
            if (depth == 0) {
                Warning("AsciiSerializer: closing brace outside any section");
                // A stray closing brace is dropped, so depth never goes below 0.
                continue;
            }
            char* empty = EndOf(text);
            // The end line keeps its contents' depth, taken before the decrement, and has empty
            // texts and hash 0.
            lineBuffer.push_back({LINE_END, empty, empty, depth, 0});
            --depth;
            if (depth == 0) {
                // Reading stops once the first top-level section closes; the rest of the file is
                // not read.
                break;
            }
        } else if (*text == '"') {
            char* key = text + 1;
            char* keyEnd = std::strchr(key, '"');
            if (!keyEnd) {
                Warning("AsciiSerializer: key without closing quote: %s", text);
                continue;
            }
            *keyEnd = '\0';
            // The entry's data is everything after the key's closing quote, leading space
            // included.
            lineBuffer.push_back({LINE_ENTRY, key, keyEnd + 1, depth, GenerateHash(key)});
        }
    }
    // The cursor starts at the first line for the calls that follow.
    lineNum = 0;
}

// Walks back over lines at the cursor's depth or deeper, then steps forward off the shallower line
// where it stopped. With [A] at 0, "x" at 1, [B] at 1, "y" at 2, an end at 2 and "z" at 1, a
// cursor on "z" walks back to [A] and returns the index of "x". At index 0 it stays at 0.
int AsciiSerializer::FirstLineOfSection(int cursor) const {
    const int depth = lineBuffer[static_cast<size_t>(cursor)].depth;
    int c = cursor;
    while (c > 0 && lineBuffer[static_cast<size_t>(c)].depth >= depth) {
        --c;
    }
    if (lineBuffer[static_cast<size_t>(c)].depth < depth) {
        ++c;
    }
    return c;
}

// Finds the key in the section around the cursor and moves the cursor to it; the caller reads the
// line at lineNum and steps past it.
bool AsciiSerializer::FindEntry(const char* key) {
    if (!sectionValid) {
        Warning("AsciiSerializer::FindEntry: section not valid\n");
        return false;
    }
    const int count = static_cast<int>(lineBuffer.size());
    if (count == 0 || !key) {
        return false;
    }
    // Keys read in file order stand at the cursor.
    if (lineNum < count) {
        const Line& line = lineBuffer[static_cast<size_t>(lineNum)];
        if (line.type == LINE_ENTRY && std::strcmp(line.nameString, key) == 0) {
            return true;
        }
    }
    // Past the end of the table, the last line stands for the cursor.
    const int cursor = lineNum < count ? lineNum : count - 1;
    const int depth = lineBuffer[static_cast<size_t>(cursor)].depth;
    const uint32_t hash = GenerateHash(key);
    // The scan runs from the first line of the cursor's block up to the first shallower line, so
    // entries of nested sections are covered as well.
    for (int c = FirstLineOfSection(cursor); c < count && lineBuffer[static_cast<size_t>(c)].depth >= depth; ++c) {
        const Line& line = lineBuffer[static_cast<size_t>(c)];
        // The hash rejects most lines before the string comparison.
        if (line.type == LINE_ENTRY && line.hash == hash && std::strcmp(line.nameString, key) == 0) {
            lineNum = c;
            return true;
        }
    }
    return false;
}

bool AsciiSerializer::FindSection(const char* type, const char* name) {
    const int count = static_cast<int>(lineBuffer.size());
    if (count == 0 || !type || !name) {
        return false;
    }
    if (lineNum < count) {
        // At the cursor, the name ANY_NAME accepts a section of the given type whatever its name.
        const Line& line = lineBuffer[static_cast<size_t>(lineNum)];
        if (line.type == LINE_SECTION && std::strcmp(line.dataString, type) == 0 &&
            (std::strcmp(name, ANY_NAME) == 0 || std::strcmp(line.nameString, name) == 0)) {
            return true;
        }
    }
    const int cursor = lineNum < count ? lineNum : count - 1;
    const int depth = lineBuffer[static_cast<size_t>(cursor)].depth;
    const uint32_t hash = GenerateHash(name);
    for (int c = FirstLineOfSection(cursor); c < count && lineBuffer[static_cast<size_t>(c)].depth >= depth; ++c) {
        const Line& line = lineBuffer[static_cast<size_t>(c)];
        if (line.type == LINE_SECTION && line.hash == hash && std::strcmp(line.nameString, name) == 0 &&
            std::strcmp(line.dataString, type) == 0) {
            lineNum = c;
            return true;
        }
    }
    return false;
}

// One space per level; indent grows by four for each open section.
void AsciiSerializer::Indent() {
    for (int i = 0; i < indent; ++i) {
        file->Write(" ", 1);
    }
}

// Writing prints the header and an opening brace on lines of their own, at the current indent.
void AsciiSerializer::Section(const char* type, const char* name) {
    if (isWriting) {
        Indent();
        File::Print(file, "[%s] \"%s\"\n", type, name);
        Indent();
        File::Print(file, "{\n");
        indent += 4;
        return;
    }
    if (!sectionValid) {
        return;
    }
    // Reading moves the cursor onto the first line inside the section and records that line's
    // depth as lastValidDepth; when the header is the last line, its depth plus one is used.
    if (FindSection(type, name)) {
        ++lineNum;
        indent += 4;
        const int count = static_cast<int>(lineBuffer.size());
        lastValidDepth = lineNum < count ? lineBuffer[static_cast<size_t>(lineNum)].depth
                                         : lineBuffer[static_cast<size_t>(lineNum - 1)].depth + 1;
    } else {
        // Later entries fail their lookups and nested sections are ignored until SectionEnd makes
        // reading valid again.
        couldntFindSomething = true;
        sectionValid = false;
    }
}

void AsciiSerializer::SectionEnd() {
    indent -= 4;
    if (isWriting) {
        Indent();
        File::Print(file, "}\n\n");
        return;
    }
    const int count = static_cast<int>(lineBuffer.size());
    if (count == 0) {
        return;
    }
    // Moves the cursor just past the next end line at or after it. Reading becomes valid again
    // when the line after that end line is no deeper than lastValidDepth. Past the table's end,
    // the cursor stays where it was.
    const int saved = lineNum;
    int c = lineNum < count ? lineNum : count - 1;
    while (c < count - 1 && lineBuffer[static_cast<size_t>(c)].type != LINE_END) {
        ++c;
    }
    ++c;
    if (c < count && lineBuffer[static_cast<size_t>(c)].depth <= lastValidDepth) {
        sectionValid = true;
    }
    lineNum = c < count ? c : saved;
}

// ---- Values ----------------------------------------------------------------

void AsciiSerializer::Update(const char* key, Object* object) {
    if (!object) {
        return;
    }
    // Writing prints a class type line, which the reader skips, then lets the object write its own
    // members.
    if (isWriting) {
        Indent();
        File::Print(file, "class type: \"%s\"\n", ClassNameOf(*object).CStr());
        object->Serialize(this, key);
        return;
    }
    // Reading hands over to the object only when a line table was read.
    if (!lineBuffer.empty()) {
        object->Serialize(this, key);
    }
}

void AsciiSerializer::Update(const char* key, int* value) {
    if (!value) {
        return;
    }
    if (isWriting) {
        Indent();
        File::Print(file, "\"%s\" %d\n", key, *value);
        return;
    }
    if (FindEntry(key)) {
        int number;
        if (StringUtil::ParseInts(lineBuffer[static_cast<size_t>(lineNum)].dataString, 1, &number) == 1) {
            *value = number;
        }
        // The line is consumed even when it holds no number, so the next lookup starts after it.
        ++lineNum;
    }
}

void AsciiSerializer::Update(const char* key, bool* value) {
    if (!value) {
        return;
    }
    if (isWriting) {
        Indent();
        File::Print(file, "\"%s\" %d\n", key, *value ? 1 : 0);
        return;
    }
    if (FindEntry(key)) {
        // Without a number (such as the word true) the member keeps its value.
        int number;
        if (StringUtil::ParseInts(lineBuffer[static_cast<size_t>(lineNum)].dataString, 1, &number) == 1) {
            *value = number != 0;
        }
        ++lineNum;
    }
}

void AsciiSerializer::Update(const char* key, float* value) {
    if (!value) {
        return;
    }
    if (isWriting) {
        Indent();
        // %f prints six decimals, so 0.0000004 is written as 0.000000 and read back as 0.
        File::Print(file, "\"%s\" %f\n", key, static_cast<double>(*value));
        return;
    }
    ReadFloats(key, value, 1);
}

void AsciiSerializer::Update(const char* key, String& value) {
    if (isWriting) {
        Indent();
        // The text is written between quotes as it is, without escaping.
        File::Print(file, "\"%s\" \"%s\"\n", key, value.CStr());
        return;
    }
    if (!FindEntry(key)) {
        return;
    }
    // From the value's first double quote to the line's last: inner quotes stay.
    const char* data = lineBuffer[static_cast<size_t>(lineNum)].dataString;
    const char* first = std::strchr(data, '"');
    const char* last = std::strrchr(data, '"');
    // Two quotes are needed, since with only one the first and last coincide. For the data "say
    // "hi"" the value becomes say "hi".
    if (first && last > first) {
        value.Assign(first + 1, last);
    } else {
        Warning("AsciiSerializer: value of \"%s\" is not in double quotes", key);
    }
    ++lineNum;
}

void AsciiSerializer::Update(const char* key, Vector3* value) {
    if (!value) {
        return;
    }
    // The array starts with the current components, so a line with fewer numbers keeps the rest:
    // "pos" 1 2 sets x and y and leaves z.
    float numbers[3] = {value->x, value->y, value->z};
    if (isWriting) {
        WriteFloats(key, numbers, 3);
    } else if (ReadFloats(key, numbers, 3)) {
        *value = Vector3(numbers[0], numbers[1], numbers[2]);
    }
}

void AsciiSerializer::Update(const char* key, Vector2* value) {
    if (!value) {
        return;
    }
    float numbers[2] = {value->x, value->y};
    if (isWriting) {
        WriteFloats(key, numbers, 2);
    } else if (ReadFloats(key, numbers, 2)) {
        *value = Vector2(numbers[0], numbers[1]);
    }
}

void AsciiSerializer::Update(const char* key, Color* value) {
    if (!value) {
        return;
    }
    float numbers[4] = {value->red, value->green, value->blue, value->alpha};
    if (isWriting) {
        WriteFloats(key, numbers, 4);
    } else if (ReadFloats(key, numbers, 4)) {
        // Missing numbers keep the colour's own components.
        value->Set(numbers[0], numbers[1], numbers[2], numbers[3]);
    }
}

void AsciiSerializer::Update(const char* key, Quaternion* value) {
    if (!value) {
        return;
    }
    float numbers[4] = {value->x, value->y, value->z, value->w};
    if (isWriting) {
        WriteFloats(key, numbers, 4);
    } else if (ReadFloats(key, numbers, 4)) {
        *value = Quaternion(numbers[0], numbers[1], numbers[2], numbers[3]);
    }
}

void AsciiSerializer::Update(const char* key, Matrix3* value) {
    if (!value) {
        return;
    }
    if (isWriting) {
        WriteFloats(key, value->entry, 9);
    } else {
        // Parsed straight into the entries; a short line fills only the leading ones.
        ReadFloats(key, value->entry, 9);
    }
}

void AsciiSerializer::Update(const char* key, Matrix4* value) {
    if (!value) {
        return;
    }
    if (isWriting) {
        WriteFloats(key, value->entry, 16);
    } else {
        ReadFloats(key, value->entry, 16);
    }
}

bool AsciiSerializer::ReadFloats(const char* key, float* values, int count) {
    if (!FindEntry(key)) {
        return false;
    }
    // Room for the 16 numbers of a Matrix4, the largest count passed here. Only as many values as
    // ParseFloats reports are copied, and the key counts as found even when none parse.
    float numbers[16];
    const int got = StringUtil::ParseFloats(lineBuffer[static_cast<size_t>(lineNum)].dataString, count, numbers);
    for (int i = 0; i < got; ++i) {
        values[i] = numbers[i];
    }
    ++lineNum;
    return true;
}

void AsciiSerializer::WriteFloats(const char* key, const float* values, int count) {
    Indent();
    // One line holds the key in quotes, then each value after a space.
    File::Print(file, "\"%s\"", key);
    for (int i = 0; i < count; ++i) {
        File::Print(file, " %f", static_cast<double>(values[i]));
    }
    File::Print(file, "\n");
}
