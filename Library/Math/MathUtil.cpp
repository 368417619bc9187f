#include "Library/Math/MathUtil.h"

#include <cmath>
#include <cstdint>

namespace {

// Wraps into [0, 2π] by whole turns in float, as the angle functions expect
// (exactly 2π stays 2π). Angles many turns away are brought near first so the
// loops stay short; infinities and NaN come back as NaN.
float WrapAngle(float angle) {
    const float twoPi = 2.0f * Math::PI;
    if (!std::isfinite(angle)) {
        return std::nanf("");
    }
    if (std::fabs(angle) > 1024.0f * twoPi) {
        angle = static_cast<float>(std::fmod(static_cast<double>(angle), static_cast<double>(twoPi)));
    }
    while (angle < 0.0f) {
        angle += twoPi;
    }
    while (angle > twoPi) {
        angle -= twoPi;
    }
    return angle;
}

// Brings d = b − a (both wrapped) into (−π, π].
float ShorterArc(float a, float b) {
    float d = b - a;
    if (d < 0.0f) {
        d += 2.0f * Math::PI;
    }
    if (d > Math::PI) {
        d -= 2.0f * Math::PI;
    }
    return d;
}

}  // namespace

float Math::InterpolateSinus(float t, float p1, float p2) {
    return p1 + (p2 - p1) * (0.5f - 0.5f * std::sin(0.5f * PI + PI * t));
}

float Math::InterpolateCatmullRom(float t, float p0, float p1, float p2, float p3) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

float Math::InterpolateCatmullRomDerivation(float t, float p0, float p1, float p2, float p3) {
    return 0.5f * ((p2 - p0) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t +
                   3.0f * (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t * t);
}

float Math::InterpolateAngle(float a, float b, float t) {
    a = WrapAngle(a);
    b = WrapAngle(b);
    return a + ShorterArc(a, b) * t;
}

float Math::GetAngleDifference(float a, float b) {
    a = WrapAngle(a);
    b = WrapAngle(b);
    return ShorterArc(a, b);
}

float Math::GetAngleDifferencePhase(float a, float b) { return WrapAngle(a) - WrapAngle(b); }

float Math::Trunc(float value) {
    // The console's conversion saturates out-of-range values (NaN gives the
    // smallest integer); a plain cast would be undefined here.
    if (std::isnan(value) || value <= -2147483648.0f) {
        return -2147483648.0f;
    }
    if (value >= 2147483648.0f) {
        return 2147483647.0f;
    }
    return static_cast<float>(static_cast<int32_t>(value));
}

float Math::Round(float value, int digits) {
    return static_cast<float>(std::floor(static_cast<double>(value) * std::pow(10.0, digits) + 0.5) *
                              std::pow(10.0, -digits));
}

int Math::NextPowerOf2Value(int val) {
    int count = 0;
    for (int v = val - 1; v > 0; v >>= 1) {
        ++count;
    }
    // Above 2^30 the shift leaves the int range, as on the console.
    return static_cast<int>(1u << count);
}
