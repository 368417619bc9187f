/*
 * Implements conversions between quaternions, matrices, axis-angle and Euler angles, plus length,
 * interpolation and printing. The matrix constructor reads entry[3·row + col] with the same signs
 * BuildMatrix writes, so for a unit quaternion it gives back BuildMatrix's input up to sign. Lerp
 * and Slerp return results renormalised through Normalize.
 */
#include "Library/Math/Quaternion.h"

#include <cmath>

#include "Console/OS.h"
#include "Library/Math/MathUtil.h"

Quaternion::Quaternion(const Matrix3& matrix) : Quaternion() {
    const float* m = matrix.entry;
    const float trace = m[0] + m[4] + m[8];
    // For a unit quaternion trace = 4w² − 1, so sqrt(trace + 1) = 2|w|; a positive trace keeps
    // that root away from zero and w comes out non-negative.
    if (trace > 0.0f) {
        float root = std::sqrt(trace + 1.0f);
        w = 0.5f * root;
        root = 0.5f / root;
        x = (m[5] - m[7]) * root;
        y = (m[6] - m[2]) * root;
        z = (m[1] - m[3]) * root;
        return;
    }
    // Otherwise the largest diagonal entry picks the component with the largest magnitude to
    // divide by; a half turn about y has diagonal (−1, 1, −1), so i = 1, root = 2, y = 1 and the
    // rest come out 0.
    int i = 0;
    if (m[4] > m[0]) {
        i = 1;
    }
    if (m[8] > m[4 * i]) {
        i = 2;
    }
    // j and k follow i cyclically, so one set of index formulas covers all three choices of i.
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    float root = std::sqrt(m[4 * i] - m[4 * j] - m[4 * k] + 1.0f);
    tuple[i] = 0.5f * root;
    root = 0.5f / root;
    w = (m[3 * j + k] - m[3 * k + j]) * root;
    tuple[j] = (m[3 * i + j] + m[3 * j + i]) * root;
    tuple[k] = (m[3 * i + k] + m[3 * k + i]) * root;
}

float Quaternion::GetLength() const { return std::sqrt(GetSquaredLength()); }

void Quaternion::Normalize() {
    const float length = GetLength();
    if (length != 0.0f) {
        *this /= length;
    }
}

// Doubled components are formed once; each matrix entry is then a single sum, and (0,0,0,1) yields
// the identity matrix.
Matrix3 Quaternion::BuildMatrix() const {
    const float tx = 2.0f * x;
    const float ty = 2.0f * y;
    const float tz = 2.0f * z;
    const float twx = tx * w;
    const float twy = ty * w;
    const float twz = tz * w;
    const float txx = tx * x;
    const float txy = ty * x;
    const float txz = tz * x;
    const float tyy = ty * y;
    const float tyz = tz * y;
    const float tzz = tz * z;
    return Matrix3(1.0f - (tyy + tzz), txy + twz, txz - twy,  //
                   txy - twz, 1.0f - (txx + tzz), tyz + twx,  //
                   txz + twy, tyz - twx, 1.0f - (txx + tyy));
}

Quaternion Quaternion::Lerp(const Quaternion& q, float factor) const {
    // A plain weighted sum of the components, renormalised afterwards.
    Quaternion result = *this * (1.0f - factor) + q * factor;
    result.Normalize();
    return result;
}

Quaternion Quaternion::Slerp(const Quaternion& q, float factor) const {
    float dot = DotProduct(q);
    // Tested before the sign flip below, so nearly opposite quaternions take the spherical path.
    if (dot > 0.999f) {
        return Lerp(q, factor);
    }
    // Clamping keeps acos defined when rounding pushes the dot product past ±1.
    dot = Math::Clamp(dot, -1.0f, 1.0f);
    Quaternion other = q;
    // q and −q are the same rotation; negating the copy when the dot is negative takes the shorter
    // arc, and the dot is recomputed for it.
    if (dot < 0.0f) {
        other.Negate();
        dot = DotProduct(other);
    }
    const float theta = std::acos(dot) * factor;
    // For a unit this, v is the unit part of other orthogonal to this, so the result turns theta
    // along the great circle; dot 0 and factor 0.5 weight this and v by cos and sin of π/4.
    Quaternion v = other - *this * dot;
    v.Normalize();
    return *this * std::cos(theta) + v * std::sin(theta);
}

void Quaternion::FromAxisAngle(const Vector3& axis, const float& angle) {
    // Half the angle goes into the quaternion: a turn of π about (0,0,1) gives (0,0,1,0).
    const float h = 0.5f * angle;
    const float s = std::sin(h);
    x = s * axis.x;
    y = s * axis.y;
    z = s * axis.z;
    w = std::cos(h);
}

void Quaternion::ToAxisAngle(Vector3& axis, float& angle) const {
    const float s = x * x + y * y + z * z;
    if (s > 0.0f) {
        // acos(w) assumes a unit quaternion and yields an angle from 0 to 2π.
        angle = 2.0f * std::acos(w);
        const float r = Math::InvSqrt(s);
        axis = Vector3(x * r, y * r, z * r);
    } else {
        angle = 0.0f;
        axis = Vector3::X_AXIS;
    }
}

void Quaternion::ToEulerAngles(float& heading, float& bank, float& attitude) const {
    // The squared components are taken in double precision before the atan2 calls.
    const double sqw = static_cast<double>(w) * w;
    const double sqx = static_cast<double>(x) * x;
    const double sqy = static_cast<double>(y) * y;
    const double sqz = static_cast<double>(z) * z;
    heading = static_cast<float>(std::atan2(2.0 * (x * y + z * w), sqw + sqx - sqy - sqz));
    bank = static_cast<float>(std::atan2(2.0 * (y * z + x * w), sqw - sqx - sqy + sqz));
    attitude = static_cast<float>(std::asin(-2.0 * (x * z - y * w)));
}

void Quaternion::Print(const char* name) const { OSReport("%s: %f %f %f %f\n", name, x, y, z, w); }
