/*
 * Implements the Matrix3 arithmetic, its epsilon comparison and the assignment that skips nearly
 * equal sources, and conversions between matrices, Euler angles, axis–angle pairs and a Y heading.
 * Every Build* method writes all nine entries through Overwrite, so a builder always takes effect.
 * Each Create* method default-constructs an identity and passes it to the matching builder.
 * BuildRotation(yaw, pitch, roll) multiplies the transposed elementary rotations, and
 * ToEulerAnglesXYZ reads that same product back. Slerp goes through Quaternion and stores its
 * result with the tolerant assignment.
 */
#include "Library/Math/Matrix3.h"

#include <cmath>

#include "Console/OS.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Quaternion.h"

namespace {

// Elementary rotations as the columns of BuildRotationX/Y/Z (their transposes),
// the factors of BuildRotation(yaw, pitch, roll).
Matrix3 TransposedRotationX(float a) {
    // For a = π/2 the rows are (1, 0, 0), (0, 0, −1) and (0, 1, 0), so under v·M the Y axis goes
    // to −Z, the opposite sense of BuildRotationX.
    const float c = std::cos(a);
    const float s = std::sin(a);
    return Matrix3(1.0f, 0.0f, 0.0f, 0.0f, c, -s, 0.0f, s, c);
}

Matrix3 TransposedRotationY(float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    return Matrix3(c, 0.0f, s, 0.0f, 1.0f, 0.0f, -s, 0.0f, c);
}

Matrix3 TransposedRotationZ(float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    return Matrix3(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

// Builders overwrite every entry, even with a nearly equal value, so they
// bypass the assignment's tolerance.
void Overwrite(Matrix3& target, const Matrix3& source) {
    for (int i = 0; i < 9; ++i) {
        target.entry[i] = source.entry[i];
    }
}

}  // namespace

Matrix3& Matrix3::operator=(const Matrix3& other) {
    // Example: a target entry of 1.0 and a source entry of 1.0000001 are within FLOAT_EPSILON, so
    // the target keeps 1.0 until some entry of a later source differs by more than FLOAT_EPSILON.
    if (this != &other && !(*this == other)) {
        for (int i = 0; i < 9; ++i) {
            entry[i] = other.entry[i];
        }
    }
    return *this;
}

bool Matrix3::operator==(const Matrix3& other) const {
    if (this == &other) {
        return true;
    }
    for (int i = 0; i < 9; ++i) {
        const float a = entry[i];
        const float b = other.entry[i];
        // The test is a negated range check, so a NaN on either side fails it and the matrices
        // count as unequal. The tolerance is absolute: for entries near 1000, b ± FLOAT_EPSILON
        // rounds back to b, so only an exact match passes.
        if (!(a >= b - Math::FLOAT_EPSILON && a <= b + Math::FLOAT_EPSILON)) {
            return false;
        }
    }
    return true;
}

Matrix3 Matrix3::operator+(const Matrix3& other) const {
    Matrix3 result;
    for (int i = 0; i < 9; ++i) {
        result.entry[i] = entry[i] + other.entry[i];
    }
    return result;
}

Matrix3 Matrix3::operator-(const Matrix3& other) const {
    Matrix3 result;
    for (int i = 0; i < 9; ++i) {
        result.entry[i] = entry[i] - other.entry[i];
    }
    return result;
}

Matrix3& Matrix3::operator+=(const Matrix3& other) {
    for (int i = 0; i < 9; ++i) {
        entry[i] += other.entry[i];
    }
    return *this;
}

Matrix3& Matrix3::operator-=(const Matrix3& other) {
    for (int i = 0; i < 9; ++i) {
        entry[i] -= other.entry[i];
    }
    return *this;
}

Matrix3 Matrix3::operator*(float s) const {
    Matrix3 result;
    for (int i = 0; i < 9; ++i) {
        result.entry[i] = entry[i] * s;
    }
    return result;
}

Matrix3& Matrix3::operator*=(float s) {
    for (float& value : entry) {
        value *= s;
    }
    return *this;
}

Matrix3 Matrix3::operator/(float s) const { return *this * (1.0f / s); }

Matrix3& Matrix3::operator/=(float s) { return *this *= 1.0f / s; }

Matrix3 Matrix3::operator*(const Matrix3& other) const {
    Matrix3 result;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            result.entry[3 * r + c] = entry[3 * r] * other.entry[c] + entry[3 * r + 1] * other.entry[3 + c] +
                                      entry[3 * r + 2] * other.entry[6 + c];
        }
    }
    return result;
}

Matrix3 Matrix3::Transposed() const {
    return Matrix3(entry[0], entry[3], entry[6], entry[1], entry[4], entry[7], entry[2], entry[5], entry[8]);
}

float Matrix3::Determinant() const {
    const float* m = entry;
    return m[0] * m[4] * m[8] + m[1] * m[5] * m[6] + m[2] * m[3] * m[7] - m[2] * m[4] * m[6] - m[1] * m[3] * m[8] -
           m[0] * m[5] * m[7];
}

Matrix3 Matrix3::Inverse() const {
    const float* m = entry;
    const float d = Determinant();
    // Each entry is a 2×2 cofactor taken from the transposed position and divided by d; for a
    // rotation d is 1 and the result equals Transposed().
    return Matrix3((m[4] * m[8] - m[5] * m[7]) / d, (m[2] * m[7] - m[1] * m[8]) / d, (m[1] * m[5] - m[2] * m[4]) / d,
                   (m[5] * m[6] - m[3] * m[8]) / d, (m[0] * m[8] - m[2] * m[6]) / d, (m[2] * m[3] - m[0] * m[5]) / d,
                   (m[3] * m[7] - m[4] * m[6]) / d, (m[1] * m[6] - m[0] * m[7]) / d, (m[0] * m[4] - m[1] * m[3]) / d);
}

bool Matrix3::ToEulerAnglesXYZ(float& x, float& y, float& z) const {
    const float m02 = entry[2];
    // Row 0 of BuildRotation(x, y, z) is (cos y·cos z, −cos y·sin z, sin y), so entry 2 is sin y.
    // Values at or beyond ±1, including rounding overshoot that asin would turn into NaN, take the
    // gimbal branches.
    if (m02 < 1.0f) {
        if (m02 > -1.0f) {
            // With cos y > 0, entries 5 and 8 are −sin x·cos y and cos x·cos y, so cos y cancels
            // inside each atan2.
            x = std::atan2(-entry[5], entry[8]);
            y = std::asin(m02);
            z = std::atan2(-entry[1], entry[0]);
            return true;
        }
        // At sin y = −1, row 1 is (sin(z − x), cos(z − x), 0), so only z − x is known: z is fixed
        // at 0 and x takes the negated angle.
        x = -std::atan2(entry[3], entry[4]);
        y = -Math::HALF_PI;
        z = 0.0f;
        return false;
    }
    x = std::atan2(entry[3], entry[4]);
    y = Math::HALF_PI;
    z = 0.0f;
    return false;
}

void Matrix3::ToAxisAngle(Vector3& axis, float& angle) const {
    const float* m = entry;
    // The trace of an axis–angle rotation is 1 + 2·cos(angle), so angle lies in [0, π]. Example:
    // FromAxisAngle(Y, π/2) gives rows (0, 0, −1), (0, 1, 0), (1, 0, 0), a trace of 1, and angle
    // π/2.
    angle = std::acos(0.5f * (m[0] + m[4] + m[8] - 1.0f));
    if (angle > 0.0f) {
        if (angle < Math::PI) {
            // The skew part equals 2·sin(angle)·axis, which is (0, 2, 0) in the example and
            // normalises to (0, 1, 0); at angle π it vanishes.
            axis = Vector3(m[5] - m[7], m[6] - m[2], m[1] - m[3]);
            axis.Normalize();
            return;
        }
        // Half a turn: the matrix is symmetric, the axis comes from the diagonal.
        if (m[0] >= m[4] && m[0] >= m[8]) {
            // The matrix is then 2·a·aᵀ − I, so m0 − m4 − m8 + 1 = 4x², and m3 = 2xy and m6 = 2xz
            // give the other components. The largest diagonal entry is chosen to keep h away from
            // zero. Example: diag(1, −1, −1) gives (1, 0, 0).
            axis.x = 0.5f * std::sqrt(m[0] - m[4] - m[8] + 1.0f);
            const float h = 0.5f / axis.x;
            axis.y = h * m[3];
            axis.z = h * m[6];
        } else if (m[4] > m[0] && m[4] >= m[8]) {
            axis.y = 0.5f * std::sqrt(m[4] - m[0] - m[8] + 1.0f);
            const float h = 0.5f / axis.y;
            axis.x = h * m[3];
            axis.z = h * m[7];
        } else {
            axis.z = 0.5f * std::sqrt(m[8] - m[0] - m[4] + 1.0f);
            const float h = 0.5f / axis.z;
            axis.x = h * m[6];
            axis.y = h * m[7];
        }
        return;
    }
    // No rotation, or a trace out of acos's range (angle is then NaN and kept).
    axis = Vector3::X_AXIS;
}

float Matrix3::GetRotationAngleY() const {
    float a = std::asin(entry[2]);
    const float m00 = entry[0];
    const float m22 = entry[8];
    // The sign of the cosine is read from whichever of entries 0 and 8 is larger in magnitude, and
    // from entry 8 on a tie. A negative cosine mirrors the angle to π − a, so results lie in
    // [−π/2, 3π/2]. Example: BuildRotationY(2π/3) gives asin = −π/3 and entry 8 = −0.5, so the
    // result is 4π/3.
    if (std::fabs(m00) > std::fabs(m22)) {
        if (m00 < 0.0f) {
            a = Math::PI - a;
        }
    } else if (m22 < 0.0f) {
        a = Math::PI - a;
    }
    return a;
}

void Matrix3::Print(const char* name) const {
    OSReport("\n%s\n", name);
    for (int r = 0; r < 3; ++r) {
        OSReport("%f %f %f \n", entry[3 * r], entry[3 * r + 1], entry[3 * r + 2]);
    }
}

void Matrix3::BuildScale(float sx, float sy, float sz) {
    Overwrite(*this, Matrix3(sx, 0.0f, 0.0f, 0.0f, sy, 0.0f, 0.0f, 0.0f, sz));
}

void Matrix3::BuildRotationX(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Overwrite(*this, Matrix3(1.0f, 0.0f, 0.0f, 0.0f, c, s, 0.0f, -s, c));
}

void Matrix3::BuildRotationY(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Overwrite(*this, Matrix3(c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c));
}

void Matrix3::BuildRotationZ(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Overwrite(*this, Matrix3(c, s, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 1.0f));
}

void Matrix3::FromAxisAngle(const Vector3& axis, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    // This is Rodrigues' rotation written for row vectors. Example: axis Y with angle π/2 sends X
    // to (0, 0, −1) and Z to (1, 0, 0). A non-unit axis generally yields a matrix that is not a
    // rotation.
    Overwrite(*this, Matrix3(c + t * x * x, t * x * y + s * z, t * x * z - s * y,  //
                             t * x * y - s * z, c + t * y * y, t * y * z + s * x,  //
                             t * x * z + s * y, t * y * z - s * x, c + t * z * z));
}

void Matrix3::BuildRotation(const Vector3& axis, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    Overwrite(*this, Matrix3(c + t * x * x, t * x * y - s * z, t * x * z + s * y,  //
                             t * x * y + s * z, c + t * y * y, t * y * z - s * x,  //
                             t * x * z - s * y, t * y * z + s * x, c + t * z * z));
}

void Matrix3::BuildRotation(float yaw, float pitch, float roll) {
    // The product is X'·Y'·Z', so with row vectors the yaw factor acts first. Its row 0, (cos
    // y·cos z, −cos y·sin z, sin y), is what ToEulerAnglesXYZ reads back.
    const Matrix3 yz = TransposedRotationY(pitch) * TransposedRotationZ(roll);
    Overwrite(*this, TransposedRotationX(yaw) * yz);
}

Matrix3 Matrix3::CreateScale(float sx, float sy, float sz) {
    Matrix3 result;
    result.BuildScale(sx, sy, sz);
    return result;
}

Matrix3 Matrix3::CreateRotationX(float angle) {
    Matrix3 result;
    result.BuildRotationX(angle);
    return result;
}

Matrix3 Matrix3::CreateRotationY(float angle) {
    Matrix3 result;
    result.BuildRotationY(angle);
    return result;
}

Matrix3 Matrix3::CreateRotationZ(float angle) {
    Matrix3 result;
    result.BuildRotationZ(angle);
    return result;
}

Matrix3 Matrix3::CreateRotation(const Vector3& axis, float angle) {
    Matrix3 result;
    result.BuildRotation(axis, angle);
    return result;
}

Matrix3 Matrix3::CreateRotation(float yaw, float pitch, float roll) {
    Matrix3 result;
    result.BuildRotation(yaw, pitch, roll);
    return result;
}

void Matrix3::Slerp(float t, const Matrix3& origin, const Matrix3& target, Matrix3& result) {
    const Quaternion from(origin);
    const Quaternion to(target);
    // The interpolated matrix is stored with the tolerant operator=, so result keeps its old
    // entries when they lie within FLOAT_EPSILON of the new ones.
    result = from.Slerp(to, t).BuildMatrix();
}
