#pragma once
// Float constants and scalar helpers shared by the value types: clamping,
// interpolation, angle arithmetic, rounding, powers of two and a fast inverse
// square root. Angles are radians.

#include <bit>
#include <cstdint>

class Math {
public:
    static constexpr float FLOAT_MAX = 3.4028235e+38f;
    // 2^-23: the tolerance of the matrix comparisons and the plane and ray tests.
    static constexpr float FLOAT_EPSILON = 1.1920929e-07f;
    // 4·atan(1) and 2·atan(1) rounded to float.
    static constexpr float PI = static_cast<float>(3.14159265358979323846);
    static constexpr float HALF_PI = static_cast<float>(1.57079632679489661923);
    static constexpr float DEG_TO_RAD = PI / 180.0f;
    static constexpr float RAD_TO_DEG = 180.0f / PI;

    // Min is applied first, so min > max gives max.
    static float Clamp(float value, float min, float max) {
        if (value < min) {
            value = min;
        }
        if (value > max) {
            value = max;
        }
        return value;
    }
    static int Clamp(int value, int min, int max) {
        if (value < min) {
            value = min;
        }
        if (value > max) {
            value = max;
        }
        return value;
    }

    static float InterpolateLinear(float t, float a, float b) { return a + t * (b - a); }
    // Ease in and out: p1 at t = 0, p2 at t = 1.
    static float InterpolateSinus(float t, float p1, float p2);
    // The curve through p1 (t = 0) and p2 (t = 1) with p0 and p3 as neighbours.
    static float InterpolateCatmullRom(float t, float p0, float p1, float p2, float p3);
    static float InterpolateCatmullRomDerivation(float t, float p0, float p1, float p2, float p3);

    // a moved towards b by the fraction t along the shorter arc; not wrapped afterwards.
    static float InterpolateAngle(float a, float b, float t);
    // b − a wrapped into (−π, π].
    static float GetAngleDifference(float a, float b);
    // a − b after each is wrapped into [0, 2π].
    static float GetAngleDifferencePhase(float a, float b);

    // Truncation toward zero through a 32-bit integer.
    static float Trunc(float value);
    // Negative for negative non-integers.
    static float Frac(float value) { return value - Trunc(value); }
    // Halves round upward; negative digits round to tens, hundreds, ...
    static float Round(float value, int digits);

    // About 0.2 % accurate: one Newton step from a bit-level first guess.
    static float InvSqrt(float value) {
        int32_t i = std::bit_cast<int32_t>(value);
        i = 0x5F375A86 - (i >> 1);
        float y = std::bit_cast<float>(i);
        return y * (1.5f - 0.5f * value * y * y);
    }

    // The smallest power of two >= val; 1 for val <= 1.
    static int NextPowerOf2Value(int val);
    static bool IsPowerOf2(int val) { return NextPowerOf2Value(val) == val; }
};
