#pragma once
// A 3×3 float matrix: orientations, and rotation with scale where a caller
// scales. Vectors are row vectors (v' = v·M), so in A·B the transformation A
// is applied first; rows 0, 1 and 2 are the images of the X, Y and Z axes
// (the right, up and look vectors). Storage is row-major: entry[3·r + c].

#include "Library/Math/Vector3.h"

class Matrix3 {
public:
    union {
        float entry[9];
        // Member eij is row i−1, column j−1.
        struct {
            float e11, e12, e13, e21, e22, e23, e31, e32, e33;
        } columnMajor;
        // The transposed reading: member eij is row j−1, column i−1.
        struct {
            float e11, e21, e31, e12, e22, e32, e13, e23, e33;
        } rowMajor;
    };

    static const Matrix3 ZERO;
    static const Matrix3 IDENTITY;

    // The identity.
    constexpr Matrix3() : entry{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}
    // The entries in storage order: m[0][0], m[0][1], m[0][2], m[1][0], ...
    constexpr Matrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
        : entry{m00, m01, m02, m10, m11, m12, m20, m21, m22} {}
    constexpr Matrix3(const Matrix3& other) = default;

    // Leaves the target as it is when the source compares equal (within
    // FLOAT_EPSILON per entry), so a nearly equal source is not copied. Kept on
    // purpose: callers assign every frame and rely on stable values.
    Matrix3& operator=(const Matrix3& other);

    // Same object, or every entry within Math::FLOAT_EPSILON.
    bool operator==(const Matrix3& other) const;
    bool operator!=(const Matrix3& other) const { return !(*this == other); }

    Matrix3 operator+(const Matrix3& other) const;
    Matrix3 operator-(const Matrix3& other) const;
    Matrix3& operator+=(const Matrix3& other);
    Matrix3& operator-=(const Matrix3& other);
    Matrix3 operator*(float s) const;
    Matrix3& operator*=(float s);
    // Times the reciprocal of s.
    Matrix3 operator/(float s) const;
    Matrix3& operator/=(float s);
    // this·other: this is applied first.
    Matrix3 operator*(const Matrix3& other) const;
    // Written M·v, computed as the row-vector product v·M.
    Vector3 operator*(const Vector3& v) const {
        return Vector3(v.x * entry[0] + v.y * entry[3] + v.z * entry[6],
                       v.x * entry[1] + v.y * entry[4] + v.z * entry[7],
                       v.x * entry[2] + v.y * entry[5] + v.z * entry[8]);
    }

    Matrix3 Transposed() const;
    float Determinant() const;
    // The adjugate over the determinant; a singular matrix gives infinite or NaN entries.
    Matrix3 Inverse() const;

    Vector3 GetRightVector() const { return Vector3(entry[0], entry[1], entry[2]); }
    Vector3 GetUpVector() const { return Vector3(entry[3], entry[4], entry[5]); }
    Vector3 GetLookVector() const { return Vector3(entry[6], entry[7], entry[8]); }
    // Columns 0, 1 and 2: the rows of the transpose.
    Vector3 GetRightVectorInverse() const { return Vector3(entry[0], entry[3], entry[6]); }
    Vector3 GetUpVectorInverse() const { return Vector3(entry[1], entry[4], entry[7]); }
    Vector3 GetLookVectorInverse() const { return Vector3(entry[2], entry[5], entry[8]); }

    // The angles that BuildRotation(x, y, z) turns back into this matrix;
    // false when the decomposition is not unique (y = ±π/2, z = 0).
    bool ToEulerAnglesXYZ(float& x, float& y, float& z) const;
    // The inverse of FromAxisAngle; (1, 0, 0) for no rotation.
    void ToAxisAngle(Vector3& axis, float& angle) const;
    // A heading about Y. It is −a for BuildRotationY(a) with |a| < π/2: the
    // wake, the boat, start positions and shadows use the value as it is.
    float GetRotationAngleY() const;

    void Print(const char* name) const;

    void BuildScale(float sx, float sy, float sz);
    // With row vectors these turn as Vector3::RotateX, RotateY and RotateZ.
    void BuildRotationX(float angle);
    void BuildRotationY(float angle);
    void BuildRotationZ(float angle);
    // v·M equals Vector3::RotateAbout(axis, angle) for a unit axis (used unnormalised).
    void FromAxisAngle(const Vector3& axis, float angle);
    // The transpose of FromAxisAngle: it turns by −angle. Not a mistake: the
    // cameras and the surface sets rely on this sense.
    void BuildRotation(const Vector3& axis, float angle);
    // X'(yaw)·Y'(pitch)·Z'(roll), each the transpose of the BuildRotationX/Y/Z
    // matrix: the first angle turns about X, the second about Y, the third about Z.
    void BuildRotation(float yaw, float pitch, float roll);

    static Matrix3 CreateScale(float sx, float sy, float sz);
    static Matrix3 CreateRotationX(float angle);
    static Matrix3 CreateRotationY(float angle);
    static Matrix3 CreateRotationZ(float angle);
    static Matrix3 CreateRotation(const Vector3& axis, float angle);
    static Matrix3 CreateRotation(float yaw, float pitch, float roll);

    // Spherical interpolation of two rotations through quaternions.
    static void Slerp(float t, const Matrix3& origin, const Matrix3& target, Matrix3& result);
};

inline constexpr Matrix3 Matrix3::ZERO{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Matrix3 Matrix3::IDENTITY{};
