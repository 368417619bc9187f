#pragma once
// The 4×4 float matrix of world transforms, views and projections. It follows
// Matrix3: row vectors (v' = v·M, so in A·B the transformation A is applied
// first), rows 0, 1 and 2 are the right, up and forward (dir) axes, the
// translation is in entries 12, 13 and 14, and an affine matrix has column 3
// equal to (0, 0, 0, 1). Y is up; views and projections are left-handed (the
// camera looks along +Z). Storage is row-major: entry[4·r + c].

#include "Library/Math/Matrix3.h"
#include "Library/Math/Vector3.h"
#include "Library/Math/Vector4.h"

class Matrix4 {
public:
    union {
        float entry[16];
        // Member eij is row i−1, column j−1.
        struct {
            float e11, e12, e13, e14, e21, e22, e23, e24, e31, e32, e33, e34, e41, e42, e43, e44;
        } columnMajor;
        // The transposed reading: member eij is row j−1, column i−1.
        struct {
            float e11, e21, e31, e41, e12, e22, e32, e42, e13, e23, e33, e43, e14, e24, e34, e44;
        } rowMajor;
    };

    static const Matrix4 ZERO;
    static const Matrix4 IDENTITY;

    // The identity.
    constexpr Matrix4()
        : entry{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}
    // The entries in storage order (row by row).
    constexpr Matrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
                      float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : entry{m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33} {}
    constexpr Matrix4(const Matrix4& other) = default;

    // Leaves the target as it is when the source compares equal (within
    // FLOAT_EPSILON per entry): a nearly equal source is not copied, on purpose.
    Matrix4& operator=(const Matrix4& other);

    // Same object, or every entry within Math::FLOAT_EPSILON.
    bool operator==(const Matrix4& other) const;
    bool operator!=(const Matrix4& other) const { return !(*this == other); }
    bool IsIdentity() const { return *this == IDENTITY; }

    Matrix4 operator+(const Matrix4& other) const;
    Matrix4 operator-(const Matrix4& other) const;
    Matrix4& operator+=(const Matrix4& other);
    Matrix4& operator-=(const Matrix4& other);
    Matrix4 operator*(float s) const;
    Matrix4& operator*=(float s);
    // Times the reciprocal of s.
    Matrix4 operator/(float s) const;
    Matrix4& operator/=(float s);
    // this·other: this is applied first.
    Matrix4 operator*(const Matrix4& other) const {
        Matrix4 result;
        Multiply(entry, other.entry, result.entry);
        return result;
    }
    Matrix4& operator*=(const Matrix4& other) { return *this = *this * other; }
    // The point (x, y, z, 1)·M, first three components; no division by w.
    Vector3 operator*(const Vector3& v) const {
        return Vector3(v.x * entry[0] + v.y * entry[4] + v.z * entry[8] + entry[12],
                       v.x * entry[1] + v.y * entry[5] + v.z * entry[9] + entry[13],
                       v.x * entry[2] + v.y * entry[6] + v.z * entry[10] + entry[14]);
    }
    // The row-vector product v·M.
    Vector4 operator*(const Vector4& v) const {
        return Vector4(v.x * entry[0] + v.y * entry[4] + v.z * entry[8] + v.w * entry[12],
                       v.x * entry[1] + v.y * entry[5] + v.z * entry[9] + v.w * entry[13],
                       v.x * entry[2] + v.y * entry[6] + v.z * entry[10] + v.w * entry[14],
                       v.x * entry[3] + v.y * entry[7] + v.z * entry[11] + v.w * entry[15]);
    }

    Matrix4 Transposed() const;
    // The general inverse; a singular matrix gives infinite or NaN entries.
    Matrix4 Inverse() const;
    void Invert();
    float Determinant() const;

    Vector3 GetTranslation() const { return Vector3(entry[12], entry[13], entry[14]); }
    void SetTranslation(float x, float y, float z) {
        entry[12] = x;
        entry[13] = y;
        entry[14] = z;
    }
    void Translate(const Vector3& offset) {
        entry[12] += offset.x;
        entry[13] += offset.y;
        entry[14] += offset.z;
    }
    // The upper-left 3×3 block.
    Matrix3 GetRotation() const;
    void SetRotation(const Matrix3& rotation);
    Vector3 GetRight() const { return Vector3(entry[0], entry[1], entry[2]); }
    Vector3 GetUp() const { return Vector3(entry[4], entry[5], entry[6]); }
    Vector3 GetDir() const { return Vector3(entry[8], entry[9], entry[10]); }
    void SetRight(const Vector3& v) { SetRow(0, v); }
    void SetUp(const Vector3& v) { SetRow(1, v); }
    void SetDir(const Vector3& v) { SetRow(2, v); }
    // Scales columns 0, 1 and 2 of rows 0 to 2; row 3 and column 3 stay.
    void Scale(float sx, float sy, float sz);

    void Print(const char* name) const;
    // Only makes sure that the debug display exists; nothing is shown.
    void DebugOutput() const;

    // Builders overwrite all sixteen entries.
    void BuildTranslation(const Vector3& translation);
    void BuildTranslation(float x, float y, float z);
    void BuildScale(float sx, float sy, float sz);
    // The 3×3 block of the Matrix3 builder of the same name, no translation.
    void BuildRotationX(float angle);
    void BuildRotationY(float angle);
    void BuildRotationZ(float angle);
    void BuildRotation(float yaw, float pitch, float roll);
    // fieldOfView is vertical, in radians. Left-handed maps view depth near..far
    // onto 0..1 after the division by w = z; every caller asks for it.
    void BuildPerspective(float fieldOfView, float aspectRatio, float nearPlaneZ, float farPlaneZ, bool leftHanded);
    // Centred on the origin in x and y; depth −zFar maps to 0 and −zNear to −1.
    void BuildOrthogonal(float width, float height, float zNear, float zFar);
    // Left-handed view from position towards at.
    void BuildLookAt(const Vector3& position, const Vector3& at, const Vector3& up);
    // As BuildLookAt with at = position + direction, with the up vector normalised.
    void BuildLookDir(const Vector3& position, const Vector3& direction, const Vector3& up);
    // The mirror through a·x + b·y + c·z + d = 0 (unit normal).
    void BuildPlaneMirrorMatrix(const Vector4& planeEquation);

    static Matrix4 CreateTranslation(const Vector3& translation);
    static Matrix4 CreateTranslation(float x, float y, float z);
    static Matrix4 CreateScale(float sx, float sy, float sz);
    static Matrix4 CreateRotationX(float angle);
    static Matrix4 CreateRotationY(float angle);
    static Matrix4 CreateRotationZ(float angle);
    static Matrix4 CreateRotation(float yaw, float pitch, float roll);
    static Matrix4 CreatePerspective(float fieldOfView, float aspectRatio, float nearPlaneZ, float farPlaneZ,
                                     bool leftHanded);
    static Matrix4 CreateOrthogonal(float width, float height, float zNear, float zFar);
    static Matrix4 CreateLookAt(const Vector3& position, const Vector3& at, const Vector3& up);
    static Matrix4 CreateLookDir(const Vector3& position, const Vector3& direction, const Vector3& up);
    static Matrix4 CreatePlaneMirrorMatrix(const Vector4& planeEquation);

    // Rotation by Matrix3::Slerp, translation linearly; column 3 is (0, 0, 0, 1).
    static void Slerp(float t, const Matrix4& origin, const Matrix4& target, Matrix4& result);

private:
    // The plain product a·b row by row; result must not alias a or b.
    static void Multiply(const float* a, const float* b, float* result) {
        for (int r = 0; r < 4; ++r) {
            const float a0 = a[4 * r];
            const float a1 = a[4 * r + 1];
            const float a2 = a[4 * r + 2];
            const float a3 = a[4 * r + 3];
            for (int c = 0; c < 4; ++c) {
                result[4 * r + c] = a0 * b[c] + a1 * b[4 + c] + a2 * b[8 + c] + a3 * b[12 + c];
            }
        }
    }
    void SetRow(int row, const Vector3& v) {
        entry[4 * row] = v.x;
        entry[4 * row + 1] = v.y;
        entry[4 * row + 2] = v.z;
    }
    // Copies every entry, bypassing the assignment's tolerance.
    void Overwrite(const Matrix4& source);
};

inline constexpr Matrix4 Matrix4::ZERO{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                       0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Matrix4 Matrix4::IDENTITY{};
