#pragma once
// A circle on the virtual 2D screen: containment tests, random points inside
// and an optional outline for debugging.

#include "Library/Base/Object.h"
#include "Library/Math/Vector2.h"
#include "Library/Util/Color.h"

class FRect;

class Circle : public Object {
public:
    static const Color DEFAULT_COLOR;

    Circle() = default;
    Circle(const Vector2& center, float radius) : position(center), r(radius) {}

    void Set(const Vector2& center, float radius) {
        position = center;
        r = radius;
    }
    void SetVisible(bool visible) { isVisible = visible; }
    const Vector2& GetPosition() const { return position; }
    float GetRadius() const { return r; }

    bool IsInRadius(const Vector2& point, float radius) const;
    bool Contains(const Vector2& point) const { return IsInRadius(point, r); }
    bool Contains(const Circle& other) const;
    // All four corners inside.
    bool Contains(const FRect& rect) const;
    bool IsOutside(const Circle& other) const;
    Vector2 GetRandomPositionInsideRadius(float radius) const;
    Vector2 GetRandomPositionInside() const { return GetRandomPositionInsideRadius(r); }
    // 36 chords round the circle and both diameters, when visible.
    void Render2d(const Color& color, float width) const;
    // A section "Circle".
    void Serialize(Serializer* serializer, const char* name) override;

    bool isVisible = false;
    Vector2 position;
    float r = 10.0f;
};
