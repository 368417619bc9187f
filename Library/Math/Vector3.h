#pragma once
// A 3D float vector: positions, directions and scales. Y is up and the ground
// is the XZ plane; coordinates are left-handed (X right, Z forward), and a
// positive rotation angle turns clockwise seen from the positive end of the
// axis. The arithmetic is inline: cameras, collision, particles and animation
// use it every frame.

#include <cmath>

class String;

class Vector3 {
public:
    union {
        struct {
            float x, y, z;
        };
        float tuple[3];
    };

    static const Vector3 ZERO;
    static const Vector3 ONE;
    static const Vector3 X_AXIS;
    static const Vector3 Y_AXIS;
    static const Vector3 Z_AXIS;

    constexpr Vector3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
    constexpr Vector3(const Vector3& other) = default;
    Vector3& operator=(const Vector3& other) = default;

    Vector3 operator-() const { return Vector3(-x, -y, -z); }
    Vector3 operator+(const Vector3& v) const { return Vector3(x + v.x, y + v.y, z + v.z); }
    Vector3 operator-(const Vector3& v) const { return Vector3(x - v.x, y - v.y, z - v.z); }
    Vector3 operator*(float s) const { return Vector3(x * s, y * s, z * s); }
    Vector3 operator/(float s) const { return Vector3(x / s, y / s, z / s); }
    Vector3& operator+=(const Vector3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    // Exact: comparisons with a tolerance use Equals.
    bool operator==(const Vector3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3& v) const { return !(*this == v); }

    float DotProduct(const Vector3& v) const { return x * v.x + y * v.y + z * v.z; }
    Vector3 CrossProduct(const Vector3& v) const {
        return Vector3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }
    float GetLength() const { return std::sqrt(x * x + y * y + z * z); }
    float GetSquaredLength() const { return x * x + y * y + z * z; }
    // A null vector is not an error: it warns "Normalizing null vector" and
    // stays null, and the caller goes on.
    void Normalize() {
        if (x == ZERO.x && y == ZERO.y && z == ZERO.z) {
            WarnNullVector();
            return;
        }
        const float r = 1.0f / std::sqrt(x * x + y * y + z * z);
        x *= r;
        y *= r;
        z *= r;
    }
    // True when every component differs by at most epsilon.
    bool Equals(const Vector3& v, float epsilon) const {
        return std::fabs(x - v.x) <= epsilon && std::fabs(y - v.y) <= epsilon && std::fabs(z - v.z) <= epsilon;
    }
    // (1 − t)·a + t·b; t outside [0, 1] extrapolates.
    void Interpolate(const Vector3& a, const Vector3& b, float t) {
        x = (1.0f - t) * a.x + t * b.x;
        y = (1.0f - t) * a.y + t * b.y;
        z = (1.0f - t) * a.z + t * b.z;
    }

    // In-place rotations by an angle in radians; each returns this vector.
    // RotateY(π/2) turns +X into −Z, RotateZ turns +X into +Y, RotateX turns +Y into +Z.
    Vector3& RotateX(float angle);
    Vector3& RotateY(float angle);
    Vector3& RotateZ(float angle);
    // About any axis (normalised here; a null axis warns and leaves the vector null).
    Vector3& RotateAbout(const Vector3& axis, float angle);

    // Perpendicular to this vector, not normalised: the smallest component is
    // zeroed and the other two are swapped with one sign flipped.
    Vector3 CalcPerpendicularVector() const;
    // 0, 1 or 2: the component with the largest absolute value (ties: the earlier).
    int GetMajorAxis() const;
    // Normalises w and completes u and v to a basis (unit to the accuracy of Math::InvSqrt).
    static void GenerateOrthonormalBasis(Vector3& u, Vector3& v, Vector3& w);

    // "%s: %f %f %f\n" on the debug output.
    void Print(const char* name) const;
    // "(%f,%f,%f)"
    String ToString() const;

private:
    static void WarnNullVector();
};

inline constexpr Vector3 Vector3::ZERO{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::ONE{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::X_AXIS{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::Y_AXIS{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::Z_AXIS{0.0f, 0.0f, 1.0f};
