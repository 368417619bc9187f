#pragma once
// The game's own helpers on top of the scalar math: a 4096-entry sine table
// for cheap wave evaluation on the sea surface, two parabolic sine
// approximations, 2D orientation and segment tests (convex hulls, terrain
// areas), vector interpolation, a rotation frame from a right and an up
// vector, and small rectangle and range helpers. Angles are radians.

#include <cmath>
#include <cstdint>
#include <vector>

#include "Library/Math/MathUtil.h"

class FRect;
class Matrix3;
class Quaternion;
class Vector2;
class Vector3;

class ExtendedMath : public Math {
public:
    static constexpr int SIN_TABLE_SIZE = 4096;
    // 8·atan(1).
    static constexpr float DOUBLE_PI = static_cast<float>(6.28318530717958647692);

    // Fills the sine table; the game's start-up calls it once.
    static void Init();
    // Gives the table's storage back; called at shut-down.
    static void Exit();
    static bool IsInited() { return inited; }
    static const std::vector<float>& GetSinTable() { return sinTable; }

    // The table entry at x (no interpolation). The table samples FasterSin
    // from −π to π, so these are as accurate as FasterSin, not as sin. Inline:
    // the waves of the sea call them in their inner loops.
    static float Tabulated12BitSin(float x) { return TableEntry(TableIndex(TABLE_FACTOR * (x + PI))); }
    // Reads the table a quarter turn ahead of x, to within one or two entries.
    static float Tabulated12BitCos(float x) { return TableEntry(TableIndex(TABLE_FACTOR * (x - HALF_PI))); }
    // (4/π)·x − (4/π²)·x·|x|: exact at 0, ±π/2 and ±π; meant for x in [−π, π].
    static float FasterSin(float x);
    // FasterSin corrected towards the sine: y + 0.225·(y·|y| − y).
    static float FastSin(float x);

    // u.x·v.y − v.x·u.y.
    static float CrossProduct(const Vector2& u, const Vector2& v);
    // A strict counter-clockwise turn a → b → c; collinear points give false.
    static bool CCW(const Vector2& a, const Vector2& b, const Vector2& c);
    // Segments a–b and c–d cross. With the strict turn test a point exactly on
    // the other segment's line counts as lying on its clockwise side.
    static bool LineSegmentsIntersect(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d);
    // A length-preserving turn about the origin; a positive angle turns (1, 0)
    // towards (0, 1), as Vector2::Rotate does.
    static void RotateAroundOrigin(Vector2& point, float angle);
    // Axis a × b and angle acos(a·b), neither input normalised.
    static Quaternion GetRotation(Vector3 a, Vector3 b);

    // from + (to − from)·t, t not clamped.
    static Vector3 InterpolateLinear(float t, const Vector3& from, const Vector3& to);
    static Vector2 InterpolateLinear(float t, const Vector2& from, const Vector2& to);
    // Math::InterpolateSinus per component.
    static Vector3 InterpolateSinus(float t, const Vector3& from, const Vector3& to);
    static Vector2 InterpolateSinus(float t, const Vector2& from, const Vector2& to);

    // The smallest rectangle holding both.
    static FRect GetBoundingRect(const FRect& a, const FRect& b);
    // Rows −right, up and unit(up × right); the inputs are used as given,
    // neither normalised nor made orthogonal.
    static Matrix3 CreateRightUpMatrix(Vector3 right, Vector3 up);

    // a ≤ x < b.
    template <class T>
    static bool IsBetween(T x, T a, T b) {
        return a <= x && x < b;
    }

private:
    // Table entries per radian.
    static constexpr float TABLE_FACTOR = 4095.0f / DOUBLE_PI;
    static constexpr int TABLE_MASK = SIN_TABLE_SIZE - 1;

    // Truncation toward zero, then the low 12 bits (two's complement below
    // zero). Angles too large for a 32-bit truncation, NaN and the
    // infinities take the out-of-line path.
    static int TableIndex(float scaled) {
        if (std::fabs(scaled) < 2147483648.0f) [[likely]] {
            return static_cast<int32_t>(scaled) & TABLE_MASK;
        }
        return WrappedTableIndex(scaled);
    }
    static int WrappedTableIndex(float scaled);
    static float TableEntry(int index) {
        if (inited) [[likely]] {
            return sinTable[static_cast<size_t>(index)];
        }
        return ComputedTableEntry(index);
    }
    static float ComputedTableEntry(int index);

    inline static std::vector<float> sinTable;
    inline static bool inited = false;
};
