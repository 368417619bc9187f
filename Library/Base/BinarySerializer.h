#pragma once
// Settings as a keyless byte stream (little-endian values through a
// ByteStream with byte reversal). Nothing in the system makes one.
// Section and object tags are written and skipped when read. A read that runs
// past the data leaves the member unchanged and marks the serializer failed.

#include "Library/Base/Object.h"

class ByteStream;
class File;

class BinarySerializer : public Serializer {
public:
    static constexpr int WRITE_BUFFER_SIZE = 16384;
    static constexpr unsigned short SECTION_END_TAG = 0xFEED;

    // Writing takes a 16 KB buffer; reading reads the whole file.
    BinarySerializer(File* file, bool writing);
    ~BinarySerializer() override;
    BinarySerializer(const BinarySerializer&) = delete;
    BinarySerializer& operator=(const BinarySerializer&) = delete;

    bool IsWriting() override { return isWriting; }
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

    // Writing: writes the used part of the buffer to the file.
    void Finish();
    // A read ran past the data or a write past the buffer.
    bool HasError() const;

    // The XOR of the name's bytes taken as big-endian 16-bit units (an odd
    // length includes the terminating zero).
    static unsigned short NameTag(const char* name);

private:
    // Reads or writes `count` floats; a read that does not fit changes nothing.
    void UpdateFloats(float* values, int count);

    File* file;
    ByteStream* stream = nullptr;
    unsigned char* buffer = nullptr;
    int bufferLength = 0;
    bool isWriting;
    int lastValidDepth = 0;
    bool sectionValid = true;
    bool failed = false;
};
