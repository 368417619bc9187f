#pragma once
// A rotation as a quaternion (x, y, z vector part, w scalar part): the type of
// orientation interpolation and of the rotations stored in settings. Under the
// row-vector convention v·q.BuildMatrix() rotates v, and the quaternion of an
// axis and an angle gives exactly Matrix3::FromAxisAngle of them.

#include "Library/Math/Matrix3.h"
#include "Library/Math/Vector3.h"

class Quaternion {
public:
    union {
        struct {
            float x, y, z, w;
        };
        float tuple[4];
    };

    static const Quaternion ZERO;
    static const Quaternion IDENTITY;

    // (0, 0, 0, 0), not the identity rotation.
    constexpr Quaternion() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    constexpr Quaternion(const Quaternion& other) = default;
    explicit Quaternion(const Matrix3& matrix);
    Quaternion(const Vector3& axis, float angle) : Quaternion() { FromAxisAngle(axis, angle); }

    // Copies unless the source is this object or compares equal (so +0 and −0
    // are not copied over each other).
    Quaternion& operator=(const Quaternion& other) {
        if (this != &other && !(*this == other)) {
            x = other.x;
            y = other.y;
            z = other.z;
            w = other.w;
        }
        return *this;
    }
    // Exact: no tolerance.
    bool operator==(const Quaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternion& q) const { return !(*this == q); }

    Quaternion operator-() const { return Quaternion(-x, -y, -z, -w); }
    Quaternion operator+(const Quaternion& q) const { return Quaternion(x + q.x, y + q.y, z + q.z, w + q.w); }
    Quaternion operator-(const Quaternion& q) const { return Quaternion(x - q.x, y - q.y, z - q.z, w - q.w); }
    Quaternion& operator+=(const Quaternion& q) {
        x += q.x;
        y += q.y;
        z += q.z;
        w += q.w;
        return *this;
    }
    Quaternion& operator-=(const Quaternion& q) {
        x -= q.x;
        y -= q.y;
        z -= q.z;
        w -= q.w;
        return *this;
    }
    // The Hamilton product this·q. As rotations it applies q first, then this.
    Quaternion operator*(const Quaternion& q) const {
        return Quaternion(w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                          w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z);
    }
    Quaternion operator*(float s) const { return Quaternion(x * s, y * s, z * s, w * s); }
    Quaternion& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    // Times the reciprocal of s.
    Quaternion operator/(float s) const { return *this * (1.0f / s); }
    Quaternion& operator/=(float s) { return *this *= 1.0f / s; }
    // The same as Rotate.
    Vector3 operator*(const Vector3& v) const { return Rotate(v); }

    float GetLength() const;
    float GetSquaredLength() const { return x * x + y * y + z * z + w * w; }
    float DotProduct(const Quaternion& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
    // Divides by the length; a zero quaternion stays zero, silently.
    void Normalize();
    void Negate() {
        x = -x;
        y = -y;
        z = -z;
        w = -w;
    }
    // The conjugate: the inverse of a unit quaternion only (no division by the length).
    Quaternion Inverse() const { return Quaternion(-x, -y, -z, w); }
    // v·BuildMatrix().
    Vector3 Rotate(const Vector3& v) const { return BuildMatrix() * v; }
    Matrix3 BuildMatrix() const;

    // Normalised linear interpolation towards q.
    Quaternion Lerp(const Quaternion& q, float factor) const;
    // Spherical interpolation towards q along the shorter way; nearly equal
    // quaternions (dot product above 0.999) fall back to Lerp.
    Quaternion Slerp(const Quaternion& q, float factor) const;

    // The axis is used as it is, not normalised.
    void FromAxisAngle(const Vector3& axis, const float& angle);
    // (1, 0, 0) and 0 when there is no rotation; the axis is unit only to the
    // accuracy of Math::InvSqrt.
    void ToAxisAngle(Vector3& axis, float& angle) const;
    void ToEulerAngles(float& heading, float& bank, float& attitude) const;

    // "%s: %f %f %f %f\n" with x, y, z, w.
    void Print(const char* name) const;
};

inline constexpr Quaternion Quaternion::ZERO{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Quaternion Quaternion::IDENTITY{0.0f, 0.0f, 0.0f, 1.0f};
