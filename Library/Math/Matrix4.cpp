/*
 * Implements Matrix4 arithmetic, the epsilon comparison with its tolerant assignment, the general
 * inverse, and builders for translation, scale, rotation, projection, view and mirror matrices.
 * Builders write all entries through the private Overwrite. The rotation and translation builders
 * reset to the identity first, because SetRotation and SetTranslation touch only their own
 * entries. Inverse and Determinant share the Minors expansion. Slerp combines Matrix3::Slerp of
 * the 3×3 blocks with a linear blend of the translations.
 */
#include "Library/Math/Matrix4.h"

#include <cmath>

#include "Console/OS.h"
#include "Library/Debug/DebugDisplay.h"
#include "Library/Math/MathUtil.h"

void Matrix4::Overwrite(const Matrix4& source) {
    for (int i = 0; i < 16; ++i) {
        entry[i] = source.entry[i];
    }
}

Matrix4& Matrix4::operator=(const Matrix4& other) {
    // Example: a source whose entries all lie within FLOAT_EPSILON of this leaves this unchanged;
    // a source with a NaN entry always compares unequal, so it is copied.
    if (this != &other && !(*this == other)) {
        Overwrite(other);
    }
    return *this;
}

bool Matrix4::operator==(const Matrix4& other) const {
    if (this == &other) {
        return true;
    }
    for (int i = 0; i < 16; ++i) {
        const float a = entry[i];
        const float b = other.entry[i];
        // The tolerance is absolute, so for large entries such as translations near 1000, b ±
        // FLOAT_EPSILON rounds to b and only exact matches count.
        if (!(a >= b - Math::FLOAT_EPSILON && a <= b + Math::FLOAT_EPSILON)) {
            return false;
        }
    }
    return true;
}

Matrix4 Matrix4::operator+(const Matrix4& other) const {
    Matrix4 result;
    for (int i = 0; i < 16; ++i) {
        result.entry[i] = entry[i] + other.entry[i];
    }
    return result;
}

Matrix4 Matrix4::operator-(const Matrix4& other) const {
    Matrix4 result;
    for (int i = 0; i < 16; ++i) {
        result.entry[i] = entry[i] - other.entry[i];
    }
    return result;
}

Matrix4& Matrix4::operator+=(const Matrix4& other) {
    for (int i = 0; i < 16; ++i) {
        entry[i] += other.entry[i];
    }
    return *this;
}

Matrix4& Matrix4::operator-=(const Matrix4& other) {
    for (int i = 0; i < 16; ++i) {
        entry[i] -= other.entry[i];
    }
    return *this;
}

Matrix4 Matrix4::operator*(float s) const {
    Matrix4 result;
    for (int i = 0; i < 16; ++i) {
        result.entry[i] = entry[i] * s;
    }
    return result;
}

Matrix4& Matrix4::operator*=(float s) {
    for (float& value : entry) {
        value *= s;
    }
    return *this;
}

Matrix4 Matrix4::operator/(float s) const { return *this * (1.0f / s); }

Matrix4& Matrix4::operator/=(float s) { return *this *= 1.0f / s; }

Matrix4 Matrix4::Transposed() const {
    Matrix4 result;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            result.entry[4 * c + r] = entry[4 * r + c];
        }
    }
    return result;
}

namespace {

// The 2×2 minors of rows 0 and 1 (a) and of rows 2 and 3 (b), which both the
// determinant and the inverse are built from.
struct Minors {
    // a holds the 2×2 determinants of rows 0 and 1 over the column pairs (0,1), (0,2), (0,3),
    // (1,2), (1,3), (2,3); b holds the same pairs for rows 2 and 3.
    explicit Minors(const float* m)
        : a{m[0] * m[5] - m[1] * m[4], m[0] * m[6] - m[2] * m[4], m[0] * m[7] - m[3] * m[4],
            m[1] * m[6] - m[2] * m[5], m[1] * m[7] - m[3] * m[5], m[2] * m[7] - m[3] * m[6]},
          b{m[8] * m[13] - m[9] * m[12], m[8] * m[14] - m[10] * m[12], m[8] * m[15] - m[11] * m[12],
            m[9] * m[14] - m[10] * m[13], m[9] * m[15] - m[11] * m[13], m[10] * m[15] - m[11] * m[14]} {}

    // Laplace expansion by the first two rows: each minor of rows 0–1 times the complementary
    // minor of rows 2–3, with the expansion's signs. Identity example: a[0] = b[5] = 1 and every
    // other product is 0, so the result is 1.
    float Determinant() const { return a[0] * b[5] - a[1] * b[4] + a[2] * b[3] + a[3] * b[2] - a[4] * b[1] + a[5] * b[0]; }

    float a[6];
    float b[6];
};

}  // namespace

Matrix4 Matrix4::Inverse() const {
    const float* m = entry;
    const Minors minor(m);
    const float a0 = minor.a[0], a1 = minor.a[1], a2 = minor.a[2], a3 = minor.a[3], a4 = minor.a[4], a5 = minor.a[5];
    const float b0 = minor.b[0], b1 = minor.b[1], b2 = minor.b[2], b3 = minor.b[3], b4 = minor.b[4], b5 = minor.b[5];
    // One reciprocal of the determinant scales all sixteen adjugate entries, each a 3×3 cofactor
    // assembled from one row of m and three minors.
    const float r = 1.0f / minor.Determinant();
    return Matrix4((m[5] * b5 - m[6] * b4 + m[7] * b3) * r,      //
                   (-m[1] * b5 + m[2] * b4 - m[3] * b3) * r,     //
                   (m[13] * a5 - m[14] * a4 + m[15] * a3) * r,   //
                   (-m[9] * a5 + m[10] * a4 - m[11] * a3) * r,   //
                   (-m[4] * b5 + m[6] * b2 - m[7] * b1) * r,     //
                   (m[0] * b5 - m[2] * b2 + m[3] * b1) * r,      //
                   (-m[12] * a5 + m[14] * a2 - m[15] * a1) * r,  //
                   (m[8] * a5 - m[10] * a2 + m[11] * a1) * r,    //
                   (m[4] * b4 - m[5] * b2 + m[7] * b0) * r,      //
                   (-m[0] * b4 + m[1] * b2 - m[3] * b0) * r,     //
                   (m[12] * a4 - m[13] * a2 + m[15] * a0) * r,   //
                   (-m[8] * a4 + m[9] * a2 - m[11] * a0) * r,    //
                   (-m[4] * b3 + m[5] * b1 - m[6] * b0) * r,     //
                   (m[0] * b3 - m[1] * b1 + m[2] * b0) * r,      //
                   (-m[12] * a3 + m[13] * a1 - m[14] * a0) * r,  //
                   (m[8] * a3 - m[9] * a1 + m[10] * a0) * r);
}

// Inverse builds the result in a temporary, so no entry is overwritten while still needed;
// Overwrite then copies it past the tolerance.
void Matrix4::Invert() { Overwrite(Inverse()); }

float Matrix4::Determinant() const { return Minors(entry).Determinant(); }

Matrix3 Matrix4::GetRotation() const {
    return Matrix3(entry[0], entry[1], entry[2], entry[4], entry[5], entry[6], entry[8], entry[9], entry[10]);
}

void Matrix4::SetRotation(const Matrix3& rotation) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            entry[4 * r + c] = rotation.entry[3 * r + c];
        }
    }
}

void Matrix4::Scale(float sx, float sy, float sz) {
    for (int r = 0; r < 3; ++r) {
        // Scaling columns right-multiplies the 3×3 block by the scale while row 3 is left out, so
        // a point maps to v·R·S + t: the scale comes after the rotation and before the
        // translation. Example: a translation of (1, 2, 3) stays (1, 2, 3) after Scale(2, 2, 2).
        entry[4 * r] *= sx;
        entry[4 * r + 1] *= sy;
        entry[4 * r + 2] *= sz;
    }
}

void Matrix4::Print(const char* name) const {
    OSReport("\n%s\n", name);
    for (int r = 0; r < 4; ++r) {
        OSReport("%f %f %f %f \n", entry[4 * r], entry[4 * r + 1], entry[4 * r + 2], entry[4 * r + 3]);
    }
}

void Matrix4::DebugOutput() const { DebugDisplay::Instance(); }

void Matrix4::BuildTranslation(const Vector3& translation) {
    BuildTranslation(translation.x, translation.y, translation.z);
}

void Matrix4::BuildTranslation(float x, float y, float z) {
    Overwrite(IDENTITY);
    SetTranslation(x, y, z);
}

void Matrix4::BuildScale(float sx, float sy, float sz) {
    Overwrite(Matrix4(sx, 0.0f, 0.0f, 0.0f, 0.0f, sy, 0.0f, 0.0f, 0.0f, 0.0f, sz, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f));
}

void Matrix4::BuildRotationX(float angle) {
    Overwrite(IDENTITY);
    SetRotation(Matrix3::CreateRotationX(angle));
}

void Matrix4::BuildRotationY(float angle) {
    Overwrite(IDENTITY);
    SetRotation(Matrix3::CreateRotationY(angle));
}

void Matrix4::BuildRotationZ(float angle) {
    Overwrite(IDENTITY);
    SetRotation(Matrix3::CreateRotationZ(angle));
}

void Matrix4::BuildRotation(float yaw, float pitch, float roll) {
    Overwrite(IDENTITY);
    SetRotation(Matrix3::CreateRotation(yaw, pitch, roll));
}

void Matrix4::BuildPerspective(float fieldOfView, float aspectRatio, float nearPlaneZ, float farPlaneZ,
                               bool leftHanded) {
    // f is the cotangent of half the vertical field, e.g. 1 for fieldOfView = π/2; x additionally
    // divides by the aspect ratio.
    const float f = 1.0f / std::tan(fieldOfView * 0.5f);
    const float sign = leftHanded ? 1.0f : -1.0f;
    Overwrite(ZERO);
    entry[0] = f / aspectRatio;
    entry[5] = f;
    // Left-handed example with near 1 and far 101: entry 10 is 1.01 and entry 14 is −1.01. Depth 1
    // then gives (1.01 − 1.01)/1 = 0 and depth 101 gives (102.01 − 1.01)/101 = 1. With sign −1,
    // depths −near to −far map to 0 to 1 instead.
    entry[10] = sign * farPlaneZ / (farPlaneZ - nearPlaneZ);
    entry[11] = sign;
    entry[14] = nearPlaneZ * farPlaneZ / (nearPlaneZ - farPlaneZ);
}

void Matrix4::BuildOrthogonal(float width, float height, float zNear, float zFar) {
    Overwrite(ZERO);
    entry[0] = 2.0f / width;
    entry[5] = 2.0f / height;
    // Depth maps to (z + zFar)/(zNear − zFar). Example: zNear 1 and zFar 11 give entry 10 = −0.1
    // and entry 14 = −1.1, so z = −11 maps to 0 and z = −1 maps to −1.
    entry[10] = 1.0f / (zNear - zFar);
    entry[14] = zFar / (zNear - zFar);
    entry[15] = 1.0f;
}

void Matrix4::BuildLookAt(const Vector3& position, const Vector3& at, const Vector3& up) {
    Vector3 zAxis = at - position;
    zAxis.Normalize();
    // up must not be parallel to at − position, and at must differ from position, since either
    // makes a zero vector here. y = z × x needs no normalising because z and x are orthonormal.
    Vector3 xAxis = up.CrossProduct(zAxis);
    xAxis.Normalize();
    const Vector3 yAxis = zAxis.CrossProduct(xAxis);
    // The axes go into columns, giving the transpose of the camera's orientation, that is its
    // inverse rotation. Row 3 holds −(axis · position), so position maps to the origin. Example:
    // position (0, 0, −5), at the origin and up Y give axes X, Y, Z and row 3 (0, 0, 5), so the
    // origin lies 5 units ahead.
    Overwrite(Matrix4(xAxis.x, yAxis.x, zAxis.x, 0.0f,  //
                      xAxis.y, yAxis.y, zAxis.y, 0.0f,  //
                      xAxis.z, yAxis.z, zAxis.z, 0.0f,  //
                      -xAxis.DotProduct(position), -yAxis.DotProduct(position), -zAxis.DotProduct(position), 1.0f));
}

void Matrix4::BuildLookDir(const Vector3& position, const Vector3& direction, const Vector3& up) {
    Vector3 d = direction;
    d.Normalize();
    Vector3 u = up;
    u.Normalize();
    // −k = u × d and k × d = d × (u × d) are BuildLookAt's x and y axes; the first translation
    // term's sign is flipped to match −k.
    Vector3 k = d.CrossProduct(u);
    k.Normalize();
    Vector3 y = k.CrossProduct(d);
    y.Normalize();
    Overwrite(Matrix4(-k.x, y.x, d.x, 0.0f,  //
                      -k.y, y.y, d.y, 0.0f,  //
                      -k.z, y.z, d.z, 0.0f,  //
                      k.DotProduct(position), -y.DotProduct(position), -d.DotProduct(position), 1.0f));
}

void Matrix4::BuildPlaneMirrorMatrix(const Vector4& planeEquation) {
    const float a = planeEquation.x;
    const float b = planeEquation.y;
    const float c = planeEquation.z;
    const float d = planeEquation.w;
    // This is the reflection I − 2·n·nᵀ with row 3 = −2·d·n, mapping p to p − 2·(n·p + d)·n.
    // Example: the plane (0, 1, 0, −2), i.e. y = 2, gives row 3 (0, 4, 0), so the origin maps to
    // (0, 4, 0).
    Overwrite(Matrix4(1.0f - 2.0f * a * a, -2.0f * a * b, -2.0f * a * c, 0.0f,  //
                      -2.0f * a * b, 1.0f - 2.0f * b * b, -2.0f * b * c, 0.0f,  //
                      -2.0f * a * c, -2.0f * b * c, 1.0f - 2.0f * c * c, 0.0f,  //
                      -2.0f * a * d, -2.0f * b * d, -2.0f * c * d, 1.0f));
}

Matrix4 Matrix4::CreateTranslation(const Vector3& translation) {
    Matrix4 result;
    result.BuildTranslation(translation);
    return result;
}

Matrix4 Matrix4::CreateTranslation(float x, float y, float z) {
    Matrix4 result;
    result.BuildTranslation(x, y, z);
    return result;
}

Matrix4 Matrix4::CreateScale(float sx, float sy, float sz) {
    Matrix4 result;
    result.BuildScale(sx, sy, sz);
    return result;
}

Matrix4 Matrix4::CreateRotationX(float angle) {
    Matrix4 result;
    result.BuildRotationX(angle);
    return result;
}

Matrix4 Matrix4::CreateRotationY(float angle) {
    Matrix4 result;
    result.BuildRotationY(angle);
    return result;
}

Matrix4 Matrix4::CreateRotationZ(float angle) {
    Matrix4 result;
    result.BuildRotationZ(angle);
    return result;
}

Matrix4 Matrix4::CreateRotation(float yaw, float pitch, float roll) {
    Matrix4 result;
    result.BuildRotation(yaw, pitch, roll);
    return result;
}

Matrix4 Matrix4::CreatePerspective(float fieldOfView, float aspectRatio, float nearPlaneZ, float farPlaneZ,
                                   bool leftHanded) {
    Matrix4 result;
    result.BuildPerspective(fieldOfView, aspectRatio, nearPlaneZ, farPlaneZ, leftHanded);
    return result;
}

Matrix4 Matrix4::CreateOrthogonal(float width, float height, float zNear, float zFar) {
    Matrix4 result;
    result.BuildOrthogonal(width, height, zNear, zFar);
    return result;
}

Matrix4 Matrix4::CreateLookAt(const Vector3& position, const Vector3& at, const Vector3& up) {
    Matrix4 result;
    result.BuildLookAt(position, at, up);
    return result;
}

Matrix4 Matrix4::CreateLookDir(const Vector3& position, const Vector3& direction, const Vector3& up) {
    Matrix4 result;
    result.BuildLookDir(position, direction, up);
    return result;
}

Matrix4 Matrix4::CreatePlaneMirrorMatrix(const Vector4& planeEquation) {
    Matrix4 result;
    result.BuildPlaneMirrorMatrix(planeEquation);
    return result;
}

void Matrix4::Slerp(float t, const Matrix4& origin, const Matrix4& target, Matrix4& result) {
    // The identity is stored with the tolerant assignment, but SetRotation and SetTranslation
    // below write directly, so only column 3 comes from it.
    result = IDENTITY;
    Matrix3 rotation;
    Matrix3::Slerp(t, origin.GetRotation(), target.GetRotation(), rotation);
    result.SetRotation(rotation);
    const Vector3 from = origin.GetTranslation();
    // Example: t = 0.25 between (0, 0, 0) and (4, 8, 0) gives (1, 2, 0); a t outside 0..1
    // extrapolates.
    const Vector3 translation = from + (target.GetTranslation() - from) * t;
    result.SetTranslation(translation.x, translation.y, translation.z);
}
