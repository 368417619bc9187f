/*
 * Gives each object an optional name held in its own heap buffer, which copies duplicate and the
 * destructor frees. Names are compared ignoring ASCII case, and Serialize has nothing to visit at
 * this level.
 */
#include "Library/Base/Object.h"

#include <cstring>

namespace {

// Only A to Z are lowered, so bytes above 127 must match exactly; the loop ends at the first
// difference or when both strings end together.
bool EqualNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char ca = *a;
        char cb = *b;
        if (ca >= 'A' && ca <= 'Z') {
            ca = static_cast<char>(ca - 'A' + 'a');
        }
        if (cb >= 'A' && cb <= 'Z') {
            cb = static_cast<char>(cb - 'A' + 'a');
        }
        if (ca != cb) {
            return false;
        }
        if (ca == '\0') {
            return true;
        }
    }
}

}  // namespace

Object::Object(const Object& other) { SetName(other.objectName); }

Object& Object::operator=(const Object& other) {
    if (this != &other) {
        SetName(other.objectName);
    }
    return *this;
}

Object::~Object() { delete[] objectName; }

void Object::Serialize(Serializer* /*serializer*/, const char* /*name*/) {}

void Object::SetName(const char* name) {
    // Passing back the pointer GetName returns would otherwise free the text before it is copied.
    if (name == objectName) {
        return;
    }
    delete[] objectName;
    objectName = nullptr;
    if (name) {
        const size_t length = std::strlen(name);
        objectName = new char[length + 1];
        std::memcpy(objectName, name, length + 1);
    }
}

bool Object::HasName(const char* name) const {
    if (!objectName || !name) {
        return false;
    }
    return EqualNoCase(objectName, name);
}

Serializer::~Serializer() {}
