#pragma once
// The program's settings text format, the format of every settings, cast and
// level file:
//
//     [Type] "Name"
//     {
//         "Key" value
//         [Nested] "Key of the nested object"
//         {
//             ...
//         }
//     }
//
// A reader takes exactly one top-level section from a memory file, parsed
// once into a table of lines whose strings point into the file's own block
// (which it modifies in place): the file must outlive the serializer. Keys
// read in file order are found at the cursor; others are searched within the
// current section. A writer prints the same format, for copying one object's
// settings into another.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Library/Base/Object.h"

class File;
class MemFile;

class AsciiSerializer : public Serializer {
public:
    enum LineType {
        LINE_ENTRY = 0,
        LINE_SECTION = 1,
        LINE_END = 2,
    };

    struct Line {
        int type;
        char* nameString;  // an entry's key, a header's name, "" for an end line
        char* dataString;  // an entry's value text, a header's type, "" for an end line
        int depth;         // a header has depth d, the lines inside it d + 1
        uint32_t hash;     // GenerateHash(nameString)
    };

    static constexpr int MAX_LINE_LENGTH = 511;
    // At the cursor, this section name matches a section of the right type whatever its name.
    static constexpr const char* ANY_NAME = "***BADHACK***";

    // Reading needs a memory file: its lines are read from the current
    // position, and the file is left after the block's closing brace.
    AsciiSerializer(File* file, bool writing);
    ~AsciiSerializer() override;

    bool IsWriting() override { return isWriting; }
    // A section was not found since the serializer was made.
    bool MissingItem() const { return couldntFindSomething; }

    bool FindEntry(const char* key);
    bool FindSection(const char* type, const char* name);
    // Writes the current indentation.
    void Indent();
    static uint32_t GenerateHash(const char* text);

    void Update(const char* key, Object* object) override;
    void Update(const char* key, int* value) override;
    void Update(const char* key, float* value) override;
    void Update(const char* key, bool* value) override;
    void Update(const char* key, String& value) override;
    void Update(const char* key, Vector3* value) override;
    void Update(const char* key, Vector2* value) override;
    void Update(const char* key, Color* value) override;
    void Update(const char* key, Quaternion* value) override;
    void Update(const char* key, Matrix3* value) override;
    void Update(const char* key, Matrix4* value) override;
    void Section(const char* type, const char* name) override;
    void SectionEnd() override;

    int GetLineCount() const { return static_cast<int>(lineBuffer.size()); }
    const Line& GetLine(int index) const { return lineBuffer[static_cast<size_t>(index)]; }

private:
    void ReadLines(MemFile* memFile);
    // Reads up to `count` numbers of the found entry into `values`, leaving
    // the ones that are missing; advances the cursor.
    bool ReadFloats(const char* key, float* values, int count);
    void WriteFloats(const char* key, const float* values, int count);
    // Start of the section that holds the cursor's line.
    int FirstLineOfSection(int cursor) const;

    std::vector<Line> lineBuffer;
    File* file;
    bool isWriting;
    int indent = 0;
    int lineNum = 0;
    int lastValidDepth = 0;
    bool sectionValid = true;
    bool couldntFindSomething = false;
};
