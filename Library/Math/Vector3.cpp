/*
 * Implements Vector3's rotations about the coordinate axes and an arbitrary axis, a perpendicular
 * vector, the dominant axis, an orthonormal basis, printing and formatting. WarnNullVector issues
 * the warning for normalising a null vector.
 */
#include "Library/Math/Vector3.h"

#include "Console/OS.h"
#include "Library/Base/String.h"
#include "Library/Debug/Debug.h"
#include "Library/Math/MathUtil.h"

void Vector3::WarnNullVector() { Warning("Normalizing null vector\n"); }

Vector3& Vector3::RotateX(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The old y is kept because z's new value still needs it; a positive angle turns y towards z.
    const float oldY = y;
    y = c * oldY - s * z;
    z = s * oldY + c * z;
    return *this;
}

Vector3& Vector3::RotateY(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // A positive angle turns z towards x: (0,0,1) by π/2 gives (1,0,0).
    const float oldX = x;
    x = c * oldX + s * z;
    z = c * z - s * oldX;
    return *this;
}

Vector3& Vector3::RotateZ(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // A positive angle turns x towards y, as in the 2D rotation.
    const float oldX = x;
    x = c * oldX - s * y;
    y = s * oldX + c * y;
    return *this;
}

Vector3& Vector3::RotateAbout(const Vector3& axis, float angle) {
    // The axis is normalised on a copy, so any length works; the rows are Rodrigues' rotation
    // matrix, which with axis (0,0,1) reduces to RotateZ.
    Vector3 n = axis;
    n.Normalize();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    // Each new component reads all three old ones, so they are copied first.
    const Vector3 p = *this;
    x = p.x * (c + t * n.x * n.x) + p.y * (t * n.x * n.y - s * n.z) + p.z * (t * n.x * n.z + s * n.y);
    y = p.x * (t * n.x * n.y + s * n.z) + p.y * (c + t * n.y * n.y) + p.z * (t * n.y * n.z - s * n.x);
    z = p.x * (t * n.x * n.z - s * n.y) + p.y * (t * n.y * n.z + s * n.x) + p.z * (c + t * n.z * n.z);
    return *this;
}

Vector3 Vector3::CalcPerpendicularVector() const {
    // Zeroes the smallest-magnitude component and swaps the other two with one negated, making the
    // dot product with this zero: (1,2,3) gives (0,3,−2), not normalised.
    int min = 0;
    int ok1 = 1;
    int ok2 = 2;
    float m = std::fabs(x);
    if (std::fabs(y) < m) {
        ok1 = 0;
        min = 1;
        m = std::fabs(y);
    }
    if (std::fabs(z) < m) {
        ok2 = min;
        min = 2;
    }
    Vector3 result;
    result.tuple[min] = 0.0f;
    result.tuple[ok1] = tuple[ok2];
    result.tuple[ok2] = -tuple[ok1];
    return result;
}

int Vector3::GetMajorAxis() const {
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    const float az = std::fabs(z);
    // Ties go to the lower index: (1,1,0) gives 0.
    if (ax >= ay) {
        return ax >= az ? 0 : 2;
    }
    return ay >= az ? 1 : 2;
}

void Vector3::GenerateOrthonormalBasis(Vector3& u, Vector3& v, Vector3& w) {
    // w is normalised in place, changing the caller's vector; u is unit and perpendicular to w,
    // and v = w × u completes the basis, e.g. w = (0,0,1) gives u = (−1,0,0), v = (0,−1,0).
    w.Normalize();
    if (std::fabs(w.x) >= std::fabs(w.y)) {
        const float r = Math::InvSqrt(w.x * w.x + w.z * w.z);
        u = Vector3(-w.z * r, 0.0f, w.x * r);
    } else {
        const float r = Math::InvSqrt(w.y * w.y + w.z * w.z);
        u = Vector3(0.0f, w.z * r, -w.y * r);
    }
    v = w.CrossProduct(u);
}

void Vector3::Print(const char* name) const { OSReport("%s: %f %f %f\n", name, x, y, z); }

String Vector3::ToString() const { return String::Create("(%f,%f,%f)", x, y, z); }
