#pragma once
// The named, serialisable base of settings objects and game elements, and the
// visitor through which every settings object reads (or writes) its keys.

class Serializer;
class String;
class Vector2;
class Vector3;
class Quaternion;
class Matrix3;
class Matrix4;
class Color;

class Object {
public:
    Object() = default;
    Object(const Object& other);
    Object& operator=(const Object& other);
    virtual ~Object();

    // Visits the object's settings; an Object has none.
    virtual void Serialize(Serializer* serializer, const char* name);

    // Stores an owned copy of the name (null leaves the object unnamed).
    void SetName(const char* name);
    const char* GetName() const { return objectName; }
    // Case-insensitive; false for an unnamed object.
    bool HasName(const char* name) const;

private:
    char* objectName = nullptr;
};

class Serializer {
public:
    virtual ~Serializer();
    virtual bool IsWriting() = 0;
    virtual bool IsReading() { return !IsWriting(); }
    virtual void Update(const char* key, Object* object) = 0;
    virtual void Update(const char* key, int* value) = 0;
    virtual void Update(const char* key, float* value) = 0;
    virtual void Update(const char* key, bool* value) = 0;
    virtual void Update(const char* key, String& value) = 0;
    virtual void Update(const char* key, Vector3* value) = 0;
    virtual void Update(const char* key, Vector2* value) = 0;
    virtual void Update(const char* key, Color* value) = 0;
    virtual void Update(const char* key, Quaternion* value) = 0;
    virtual void Update(const char* key, Matrix3* value) = 0;
    virtual void Update(const char* key, Matrix4* value) = 0;
    virtual void Section(const char* type, const char* name) = 0;
    virtual void SectionEnd() = 0;
    // Editor hints (tooltips, choice lists, "popup", "changed", "filename") do nothing at run time.
    virtual void Hint(const char* /*hint*/, const char* /*value*/) {}
};
