/*
 * Arithmetic on four floats is inline and componentwise, so w is scaled, added and divided along
 * with x, y and z. Only ToVector3 treats w as a divisor. Print is the only member defined out of
 * line.
 */
#pragma once
// A homogeneous 4D float vector: points times projection matrices, plane equations.

#include <cmath>

#include "Library/Math/Vector3.h"

class Vector4 {
public:
    // tuple[0] to tuple[3] alias x, y, z and w in that order, so the same storage can be read by
    // name or by index.
    union {
        struct {
            float x, y, z, w;
        };
        float tuple[4];
    };

    static const Vector4 ZERO;
    static const Vector4 X_AXIS;
    static const Vector4 Y_AXIS;
    static const Vector4 Z_AXIS;
    static const Vector4 W_AXIS;

    constexpr Vector4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    constexpr Vector4(const Vector4& other) = default;
    Vector4& operator=(const Vector4& other) = default;

    Vector4 operator-() const { return Vector4(-x, -y, -z, -w); }
    Vector4 operator+(const Vector4& v) const { return Vector4(x + v.x, y + v.y, z + v.z, w + v.w); }
    Vector4 operator-(const Vector4& v) const { return Vector4(x - v.x, y - v.y, z - v.z, w - v.w); }
    // This is the componentwise product, not a dot product: (1, 2, 3, 4) * (2, 2, 2, 2) gives (2,
    // 4, 6, 8).
    Vector4 operator*(const Vector4& v) const { return Vector4(x * v.x, y * v.y, z * v.z, w * v.w); }
    Vector4 operator/(const Vector4& v) const { return Vector4(x / v.x, y / v.y, z / v.z, w / v.w); }
    Vector4 operator*(float s) const { return Vector4(x * s, y * s, z * s, w * s); }
    // It takes one reciprocal and four multiplies, so the result can differ in the last bit from
    // dividing each component.
    Vector4 operator/(float s) const {
        const float r = 1.0f / s;
        return Vector4(x * r, y * r, z * r, w * r);
    }
    // Each compound operator is the binary operator followed by assignment, returning this vector.
    Vector4& operator+=(const Vector4& v) { return *this = *this + v; }
    Vector4& operator-=(const Vector4& v) { return *this = *this - v; }
    Vector4& operator*=(const Vector4& v) { return *this = *this * v; }
    Vector4& operator/=(const Vector4& v) { return *this = *this / v; }
    Vector4& operator*=(float s) { return *this = *this * s; }
    Vector4& operator/=(float s) { return *this = *this / s; }
    // Exact: no tolerance.
    bool operator==(const Vector4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const Vector4& v) const { return !(*this == v); }

    float Length() const { return std::sqrt(SquaredLength()); }
    float SquaredLength() const { return x * x + y * y + z * z + w * w; }
    float DotProduct(const Vector4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
    // Divides by the length; a zero vector stays zero, silently.
    void Normalize() {
        const float length = Length();
        if (length != 0.0f) {
            *this *= 1.0f / length;
        }
    }
    // The projected point: (x, y, z)/w, or (x, y, z) when w is exactly 0.
    Vector3 ToVector3() const {
        // A w of exactly 0 marks a direction, which is returned unchanged; otherwise (2, 4, 6, 2)
        // gives (1, 2, 3).
        if (w == 0.0f) {
            return Vector3(x, y, z);
        }
        return Vector3(x / w, y / w, z / w);
    }
    // "%s: %f %f %f %f\n" on the debug output.
    void Print(const char* name) const;
};

inline constexpr Vector4 Vector4::ZERO{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::X_AXIS{1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::Y_AXIS{0.0f, 1.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::Z_AXIS{0.0f, 0.0f, 1.0f, 0.0f};
inline constexpr Vector4 Vector4::W_AXIS{0.0f, 0.0f, 0.0f, 1.0f};
