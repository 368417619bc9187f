// The settings text format: one block read into an object that holds a value
// of every kind the format knows and a nested object.

#include "Library/Base/AsciiSerializer.h"
#include "Library/Base/Object.h"
#include "Library/Base/String.h"
#include "Library/File/FileSystem.h"
#include "Library/File/MemFile.h"
#include "Library/Math/Matrix3.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Quaternion.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"
#include "Library/Util/Color.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

// Reads a "Nested" section under whatever name the caller passes, with an integer and a string
// inside it.
class Nested : public Object {
public:
    void Serialize(Serializer* serializer, const char* name) override {
        serializer->Section("Nested", name);
        serializer->Update("Count", &count);
        serializer->Update("Label", label);
        serializer->SectionEnd();
    }

    int count = 0;
    String label;
};

// Holds one field for each Update overload used here, so a single block reaches every value
// reader. The two Nested members are read as sections inside this one.
class Everything : public Object {
public:
    void Serialize(Serializer* serializer, const char* name) override {
        serializer->Section("Everything", name);
        serializer->Update("Int", &integer);
        serializer->Update("Float", &real);
        serializer->Update("Bool", &flag);
        serializer->Update("String", text);
        serializer->Update("Vector3", &vector3);
        serializer->Update("Vector2", &vector2);
        serializer->Update("Color", &color);
        serializer->Update("Quaternion", &quaternion);
        serializer->Update("Matrix3", &matrix3);
        serializer->Update("Matrix4", &matrix4);
        // Two members of the same class under different keys, so the reader has to match nested
        // sections by name and not only by class.
        serializer->Update("First", &first);
        serializer->Update("Second", &second);
        serializer->SectionEnd();
    }

    int integer = 0;
    float real = 0.0f;
    bool flag = false;
    String text;
    Vector3 vector3;
    Vector2 vector2;
    Color color;
    Quaternion quaternion;
    Matrix3 matrix3;
    Matrix4 matrix4;
    Nested first;
    Nested second;
};

}  // namespace

FUZZ_TARGET(SettingsText) {
    FuzzHost host;
    // The caller owns this file and closes it through FileSystem::Close below.
    MemFile* file = FuzzHost::MemoryFile(data, size);
    {
        Everything object;
        AsciiSerializer reader(file, false);
        object.Serialize(&reader, "Fuzz");
    }
    FileSystem::Close(file);
}
