/*
 * Two floats readable as x, y or as tuple[0], tuple[1], with component-wise arithmetic, exact
 * comparison, length, normalisation and rotation. Products and quotients of two vectors act per
 * component, while division by a scalar multiplies by one reciprocal. The constants are defined
 * inline in the header.
 */
#pragma once
// A 2D float vector: screen positions, pointer coordinates, 2D directions.

#include <cmath>

class String;

class Vector2 {
public:
    // The anonymous struct and the array share storage, so tuple[i] reads the same floats as x and
    // y.
    union {
        struct {
            float x, y;
        };
        float tuple[2];
    };

    static const Vector2 ZERO;
    static const Vector2 X_AXIS;
    static const Vector2 Y_AXIS;

    constexpr Vector2() : x(0.0f), y(0.0f) {}
    constexpr Vector2(float x, float y) : x(x), y(y) {}
    constexpr Vector2(const Vector2& other) = default;
    Vector2& operator=(const Vector2& other) = default;

    void Set(float newX, float newY) {
        x = newX;
        y = newY;
    }
    void Set(const Vector2& other) { *this = other; }

    Vector2 operator-() const { return Vector2(-x, -y); }
    Vector2 operator+(const Vector2& v) const { return Vector2(x + v.x, y + v.y); }
    Vector2 operator-(const Vector2& v) const { return Vector2(x - v.x, y - v.y); }
    // Per component: (2,3) * (4,5) is (8,15), whereas DotProduct gives 23.
    Vector2 operator*(const Vector2& v) const { return Vector2(x * v.x, y * v.y); }
    Vector2 operator/(const Vector2& v) const { return Vector2(x / v.x, y / v.y); }
    Vector2 operator*(float s) const { return Vector2(x * s, y * s); }
    Vector2 operator/(float s) const {
        // One reciprocal then two multiplies; s = 0 gives infinite or NaN components.
        const float r = 1.0f / s;
        return Vector2(x * r, y * r);
    }
    Vector2& operator+=(const Vector2& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    Vector2& operator*=(const Vector2& v) {
        x *= v.x;
        y *= v.y;
        return *this;
    }
    // Divides each component by the matching one, with no zero test.
    Vector2& operator/=(const Vector2& v) {
        x /= v.x;
        y /= v.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2& operator/=(float s) {
        const float r = 1.0f / s;
        x *= r;
        y *= r;
        return *this;
    }
    // Exact: no tolerance.
    bool operator==(const Vector2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2& v) const { return !(*this == v); }

    float GetLength() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root when only comparing lengths.
    float GetSquaredLength() const { return x * x + y * y; }
    float DotProduct(const Vector2& v) const { return x * v.x + y * v.y; }
    // Unlike Vector3 there is no null test: a zero vector becomes NaN.
    void Normalize() {
        // (3,4) has length 5 and becomes (0.6, 0.8).
        const float r = 1.0f / GetLength();
        x *= r;
        y *= r;
    }
    // A positive angle turns (1, 0) towards (0, 1).
    Vector2 Rotate(float angle) const {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // The standard 2D rotation; (1,0) turned by π/2 gives (0,1) up to rounding.
        return Vector2(x * c - y * s, x * s + y * c);
    }
    // "(%f,%f)"
    String ToString() const;
};

// constexpr definitions make the constants usable at compile time, with one definition across all
// files.
inline constexpr Vector2 Vector2::ZERO{0.0f, 0.0f};
inline constexpr Vector2 Vector2::X_AXIS{1.0f, 0.0f};
inline constexpr Vector2 Vector2::Y_AXIS{0.0f, 1.0f};
