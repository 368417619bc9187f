#include "Library/Math/ExtendedMath.h"

#include <cmath>
#include <cstdint>

#include "Library/Base/FreeVector.h"
#include "Library/Math/Matrix3.h"
#include "Library/Math/Quaternion.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"
#include "Library/Util/Rect.h"

namespace {

// Table samples run from −π to π inclusive, 4095 steps apart.
constexpr float TABLE_STEP = 2.0f * Math::PI / 4095.0f;
constexpr float FASTER_SIN_B = 4.0f / Math::PI;
constexpr float FASTER_SIN_C = -4.0f / (Math::PI * Math::PI);

float Sample(int index) { return ExtendedMath::FasterSin(static_cast<float>(index) * TABLE_STEP - Math::PI); }

}  // namespace

void ExtendedMath::Init() {
    sinTable.resize(SIN_TABLE_SIZE);
    for (int i = 0; i < SIN_TABLE_SIZE; ++i) {
        sinTable[static_cast<size_t>(i)] = Sample(i);
    }
    inited = true;
}

void ExtendedMath::Exit() {
    FreeVector(sinTable);
    inited = false;
}

int ExtendedMath::WrappedTableIndex(float scaled) {
    // Values beyond 32 bits are first brought near by whole table turns,
    // which keeps the same low bits without an out-of-range cast; NaN and the
    // infinities (whose remainder is NaN) read entry 0.
    scaled = std::isfinite(scaled) ? std::fmod(scaled, static_cast<float>(SIN_TABLE_SIZE)) : 0.0f;
    return static_cast<int32_t>(scaled) & TABLE_MASK;
}

float ExtendedMath::ComputedTableEntry(int index) {
    // Before Init (or after Exit) the entry is computed as Init would have
    // stored it, instead of reading a table that is not there.
    return Sample(index);
}

float ExtendedMath::FasterSin(float x) { return FASTER_SIN_B * x + FASTER_SIN_C * x * std::fabs(x); }

float ExtendedMath::FastSin(float x) {
    const float y = FasterSin(x);
    return y + 0.225f * (y * std::fabs(y) - y);
}

float ExtendedMath::CrossProduct(const Vector2& u, const Vector2& v) { return u.x * v.y - v.x * u.y; }

bool ExtendedMath::CCW(const Vector2& a, const Vector2& b, const Vector2& c) {
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y) > 0.0f;
}

bool ExtendedMath::LineSegmentsIntersect(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d) {
    if (CCW(c, d, a) == CCW(c, d, b)) {
        return false;
    }
    return CCW(a, b, c) != CCW(a, b, d);
}

void ExtendedMath::RotateAroundOrigin(Vector2& point, float angle) {
    // Both components from the old coordinates: turning y with the new x
    // would shear the vector instead of turning it.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float x = point.x;
    point.x = x * c - point.y * s;
    point.y = x * s + point.y * c;
}

Quaternion ExtendedMath::GetRotation(Vector3 a, Vector3 b) {
    // Rounding can lift the dot product of two unit vectors just past 1,
    // where acos has no value.
    const float cosine = Clamp(a.DotProduct(b), -1.0f, 1.0f);
    return Quaternion(a.CrossProduct(b), std::acos(cosine));
}

Vector3 ExtendedMath::InterpolateLinear(float t, const Vector3& from, const Vector3& to) {
    return from + (to - from) * t;
}

Vector2 ExtendedMath::InterpolateLinear(float t, const Vector2& from, const Vector2& to) {
    return from + (to - from) * t;
}

Vector3 ExtendedMath::InterpolateSinus(float t, const Vector3& from, const Vector3& to) {
    return Vector3(Math::InterpolateSinus(t, from.x, to.x), Math::InterpolateSinus(t, from.y, to.y),
                   Math::InterpolateSinus(t, from.z, to.z));
}

Vector2 ExtendedMath::InterpolateSinus(float t, const Vector2& from, const Vector2& to) {
    return Vector2(Math::InterpolateSinus(t, from.x, to.x), Math::InterpolateSinus(t, from.y, to.y));
}

FRect ExtendedMath::GetBoundingRect(const FRect& a, const FRect& b) {
    const float left = a.x < b.x ? a.x : b.x;
    const float top = a.y < b.y ? a.y : b.y;
    const float aRight = a.x + a.width;
    const float bRight = b.x + b.width;
    const float aBottom = a.y + a.height;
    const float bBottom = b.y + b.height;
    const float right = aRight > bRight ? aRight : bRight;
    const float bottom = aBottom > bBottom ? aBottom : bBottom;
    return FRect(left, top, right - left, bottom - top);
}

Matrix3 ExtendedMath::CreateRightUpMatrix(Vector3 right, Vector3 up) {
    Vector3 look = up.CrossProduct(right);
    look.Normalize();
    return Matrix3(-right.x, -right.y, -right.z, up.x, up.y, up.z, look.x, look.y, look.z);
}
