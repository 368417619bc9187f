/*
 * Reads or writes settings as a keyless byte stream through a ByteStream that wraps one buffer.
 * For writing, the constructor allocates a fixed WRITE_BUFFER_SIZE buffer, and nothing reaches the
 * file until Finish is called. For reading, it loads the whole file at once. Each Update writes
 * the value or reads it into place, and after any read error a read leaves its target unchanged.
 * Section and object tags are written as 16-bit name tags. On reading they are consumed without
 * being checked, so a reader must call Section, SectionEnd and Update in exactly the writer's
 * order.
 */
#include "Library/Base/BinarySerializer.h"

#include <cstring>
#include <new>
#include <vector>

#include "Library/Base/ClassName.h"
#include "Library/Base/String.h"
#include "Library/Debug/Debug.h"
#include "Library/File/File.h"
#include "Library/Math/Matrix3.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Quaternion.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"
#include "Library/Util/ByteStream.h"
#include "Library/Util/Color.h"

BinarySerializer::BinarySerializer(File* target, bool writing) : file(target), isWriting(writing) {
    if (writing) {
        bufferLength = WRITE_BUFFER_SIZE;
        buffer = new unsigned char[WRITE_BUFFER_SIZE];
    } else if (target) {
        const unsigned int length = target->Length();
        // The cap keeps the length within the int bufferLength. A zero-length file still gets a
        // one-byte block. The nothrow form turns a failed allocation into null, which is reported
        // below.
        buffer = length <= 0x7FFFFFFFu ? new (std::nothrow) unsigned char[length > 0 ? length : 1] : nullptr;
        if (!buffer) {
            Error("BinarySerializer: no memory for %u bytes", length);
            failed = true;
        } else {
            // After a short read, bufferLength keeps the count actually read, so the stream covers
            // only the bytes that arrived.
            bufferLength = static_cast<int>(target->Read(buffer, length));
            if (bufferLength != static_cast<int>(length)) {
                Error("BinarySerializer: read only %d of %u bytes", bufferLength, length);
                failed = true;
            }
        }
    }
    // The stream is made even after a failure, with a null buffer and length 0, so every method
    // can use it without a null check.
    stream = new ByteStream(buffer, bufferLength, true);
}

// The stream views the buffer, so it is deleted first.
BinarySerializer::~BinarySerializer() {
    delete stream;
    delete[] buffer;
}

// failed covers construction errors, and the stream's flag covers overruns after that.
bool BinarySerializer::HasError() const { return failed || stream->HasError(); }

// Example: "abc" gives 0x6162 from "ab" and 0x6300 from "c" plus its terminator, so the tag is
// 0x0262. A null or empty name gives 0.
unsigned short BinarySerializer::NameTag(const char* name) {
    if (!name) {
        return 0;
    }
    const size_t length = std::strlen(name);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(name);
    unsigned short tag = 0;
    // The terminator completes the last unit of an odd length.
    for (size_t i = 0; i < length; i += 2) {
        tag ^= static_cast<unsigned short>((bytes[i] << 8) | bytes[i + 1]);
    }
    return tag;
}

// The type is ignored, and a read takes the two tag bytes without comparing them with the name.
void BinarySerializer::Section(const char* /*type*/, const char* name) {
    if (isWriting) {
        stream->Write(static_cast<uint16_t>(NameTag(name)));
    } else {
        stream->ReadU16();
    }
}

void BinarySerializer::SectionEnd() {
    if (isWriting) {
        stream->Write(static_cast<uint16_t>(SECTION_END_TAG));
    } else {
        stream->ReadU16();
    }
}

// A null object writes nothing, so the reader must skip the same object or every later value is
// misaligned. The tag comes from the object's class name; the object then serializes its own
// members through this serializer.
void BinarySerializer::Update(const char* key, Object* object) {
    if (!object) {
        return;
    }
    if (isWriting) {
        stream->Write(static_cast<uint16_t>(NameTag(ClassNameOf(*object))));
    } else {
        stream->ReadU16();
    }
    object->Serialize(this, key);
}

void BinarySerializer::Update(const char* /*key*/, int* value) {
    if (!value) {
        return;
    }
    if (isWriting) {
        stream->Write(static_cast<int32_t>(*value));
        return;
    }
    // Once failed, reads stop, so members keep their defaults rather than taking values from a
    // shifted stream.
    if (HasError()) {
        return;
    }
    const int32_t read = stream->ReadInt();
    if (!stream->HasError()) {
        *value = read;
    }
}

void BinarySerializer::Update(const char* /*key*/, float* value) {
    if (value) {
        UpdateFloats(value, 1);
    }
}

void BinarySerializer::Update(const char* /*key*/, bool* value) {
    if (!value) {
        return;
    }
    if (isWriting) {
        stream->Write(*value);
        return;
    }
    if (HasError()) {
        return;
    }
    const bool read = stream->ReadBool();
    if (!stream->HasError()) {
        *value = read;
    }
}

// The string is stored as a 32-bit length followed by the bytes, with no terminator.
void BinarySerializer::Update(const char* /*key*/, String& value) {
    if (isWriting) {
        stream->Write(static_cast<int32_t>(value.Length()));
        stream->Write(value.CStr(), value.Length());
        return;
    }
    if (HasError()) {
        return;
    }
    const int32_t length = stream->ReadInt();
    if (stream->HasError()) {
        return;
    }
    // Example: a length of 5 with 3 bytes remaining fails here and leaves the string unchanged.
    if (length < 0 || length > stream->GetRemaining()) {
        // A count larger than the data: refuse it without reading on.
        stream->Advance(stream->GetRemaining() + 1);
        return;
    }
    // One extra zeroed byte gives the copy a terminator.
    std::vector<char> characters(static_cast<size_t>(length) + 1, '\0');
    stream->ReadString(characters.data(), length);
    value.Assign(characters.data(), characters.data() + length);
}

void BinarySerializer::Update(const char* /*key*/, Vector3* value) {
    if (value) {
        // The numbers start as the current values, so a write sends them and a failed read leaves
        // them as they were when they are copied back.
        float numbers[3] = {value->x, value->y, value->z};
        UpdateFloats(numbers, 3);
        *value = Vector3(numbers[0], numbers[1], numbers[2]);
    }
}

void BinarySerializer::Update(const char* /*key*/, Vector2* value) {
    if (value) {
        float numbers[2] = {value->x, value->y};
        UpdateFloats(numbers, 2);
        *value = Vector2(numbers[0], numbers[1]);
    }
}

void BinarySerializer::Update(const char* /*key*/, Color* value) {
    if (!value) {
        return;
    }
    float numbers[4] = {value->red, value->green, value->blue, value->alpha};
    UpdateFloats(numbers, 4);
    if (!isWriting && !HasError()) {
        value->Set(numbers[0], numbers[1], numbers[2], numbers[3]);
    }
}

void BinarySerializer::Update(const char* /*key*/, Quaternion* value) {
    if (value) {
        float numbers[4] = {value->x, value->y, value->z, value->w};
        UpdateFloats(numbers, 4);
        *value = Quaternion(numbers[0], numbers[1], numbers[2], numbers[3]);
    }
}

void BinarySerializer::Update(const char* /*key*/, Matrix3* value) {
    if (value) {
        // The matrix entries are read in place, and UpdateFloats changes none of them when the
        // data runs short.
        UpdateFloats(value->entry, 9);
    }
}

void BinarySerializer::Update(const char* /*key*/, Matrix4* value) {
    if (value) {
        UpdateFloats(value->entry, 16);
    }
}

void BinarySerializer::UpdateFloats(float* values, int count) {
    if (isWriting) {
        for (int i = 0; i < count; ++i) {
            stream->Write(values[i]);
        }
        return;
    }
    if (HasError()) {
        return;
    }
    // Checking the whole size before reading makes a read all or nothing. For example, a
    // quaternion needs 16 bytes, and with 12 left none of its four values change.
    if (stream->GetRemaining() < count * 4) {
        stream->Advance(stream->GetRemaining() + 1);  // marks the error, reads nothing
        return;
    }
    for (int i = 0; i < count; ++i) {
        values[i] = stream->ReadFloat();
    }
}

// Reading, or having no file, makes this do nothing.
void BinarySerializer::Finish() {
    if (!isWriting || !file) {
        return;
    }
    if (stream->HasError()) {
        Error("BinarySerializer: the settings do not fit into %d bytes", WRITE_BUFFER_SIZE);
    }
    // After an overflow, the part of the settings that fit is still written.
    file->Write(buffer, static_cast<unsigned int>(stream->GetPosition()));
}
