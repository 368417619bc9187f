#pragma once
// A rectangle read from settings, with an optional debug box.

#include "Library/Base/Object.h"
#include "Library/Util/Color.h"
#include "Library/Util/Rect.h"

class Vector2;

class SerializableFRect : public FRect, public Object {
public:
    static const Color DEBUG_COLOR;

    SerializableFRect() : FRect(0.0f, 0.0f, 10.0f, 10.0f) {}
    SerializableFRect(float left, float top, float w, float h) : FRect(left, top, w, h) {}
    SerializableFRect(const Vector2& position, const Vector2& size);

    // A box in DEBUG_COLOR, when visible.
    void Render2d() const;
    // A section "SerializableFRect".
    void Serialize(Serializer* serializer, const char* name) override;

    bool isVisible = false;
};
