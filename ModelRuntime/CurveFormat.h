#pragma once
// The 19 curve storage formats and the constants their records are decoded
// with. Plain constants only, so writers can share them without the runtime.

#include <cstdint>

namespace rig {

enum curve_format : uint8_t {
    DaKeyframes32fFormat = 0,  // one control per frame, no knot times
    DaK32fC32fFormat = 1,      // float knots and controls
    DaIdentityFormat = 2,
    DaConstant32fFormat = 3,
    D3Constant32fFormat = 4,
    D4Constant32fFormat = 5,
    DaK16uC16uFormat = 6,   // per-component scale and offset, 16-bit values
    DaK8uC8uFormat = 7,
    D4nK16uC15uFormat = 8,  // unit quaternions as three table-scaled values
    D4nK8uC7uFormat = 9,
    D3K16uC16uFormat = 10,
    D3K8uC8uFormat = 11,
    D9I1K16uC16uFormat = 12,  // uniform scale: one value on the diagonal
    D9I3K16uC16uFormat = 13,  // three diagonal values
    D9I1K8uC8uFormat = 14,
    D9I3K8uC8uFormat = 15,
    D3I1K32fC32fFormat = 16,  // a point on a line: offset + value * per-axis scale
    D3I1K16uC16uFormat = 17,
    D3I1K8uC8uFormat = 18,
    CurveFormatCount = 19,
    UnknownCurveFormat = 255,
};

inline constexpr const char* CurveFormatNames[CurveFormatCount] = {
    "DaKeyframes32f", "DaK32fC32f",   "DaIdentity",   "DaConstant32f", "D3Constant32f",
    "D4Constant32f",  "DaK16uC16u",   "DaK8uC8u",     "D4nK16uC15u",   "D4nK8uC7u",
    "D3K16uC16u",     "D3K8uC8u",     "D9I1K16uC16u", "D9I3K16uC16u",  "D9I1K8uC8u",
    "D9I3K8uC8u",     "D3I1K32fC32f", "D3I1K16uC16u", "D3I1K8uC8u"};

namespace curve_constants {
constexpr double ROOT2 = 1.41421356237309504880;
}

// Sixteen (scale, offset) rows selected per quaternion component by a 4-bit
// index; rows 8 to 15 are rows 0 to 7 negated.
inline constexpr float QuaternionCurveScaleOffsetTable[32] = {
    static_cast<float>(curve_constants::ROOT2),         static_cast<float>(-curve_constants::ROOT2 / 2),
    static_cast<float>(curve_constants::ROOT2 / 2),     static_cast<float>(-curve_constants::ROOT2 / 4),
    static_cast<float>(curve_constants::ROOT2 / 4),     static_cast<float>(-3 * curve_constants::ROOT2 / 8),
    static_cast<float>(curve_constants::ROOT2 / 4),     static_cast<float>(-curve_constants::ROOT2 / 8),
    static_cast<float>(curve_constants::ROOT2 / 4),     static_cast<float>(curve_constants::ROOT2 / 8),
    static_cast<float>(curve_constants::ROOT2 / 8),     static_cast<float>(-curve_constants::ROOT2 / 8),
    static_cast<float>(curve_constants::ROOT2 / 8),     static_cast<float>(-curve_constants::ROOT2 / 16),
    static_cast<float>(curve_constants::ROOT2 / 8),     0.0f,
    static_cast<float>(-curve_constants::ROOT2),        static_cast<float>(curve_constants::ROOT2 / 2),
    static_cast<float>(-curve_constants::ROOT2 / 2),    static_cast<float>(curve_constants::ROOT2 / 4),
    static_cast<float>(-curve_constants::ROOT2 / 4),    static_cast<float>(3 * curve_constants::ROOT2 / 8),
    static_cast<float>(-curve_constants::ROOT2 / 4),    static_cast<float>(curve_constants::ROOT2 / 8),
    static_cast<float>(-curve_constants::ROOT2 / 4),    static_cast<float>(-curve_constants::ROOT2 / 8),
    static_cast<float>(-curve_constants::ROOT2 / 8),    static_cast<float>(curve_constants::ROOT2 / 8),
    static_cast<float>(-curve_constants::ROOT2 / 8),    static_cast<float>(curve_constants::ROOT2 / 16),
    static_cast<float>(-curve_constants::ROOT2 / 8),    0.0f,
};

// The step of a quaternion component's payload: 15 bits and 7 bits.
inline constexpr float D4N_K16_STEP = static_cast<float>(1.0 / 32767.0);
inline constexpr float D4N_K8_STEP = static_cast<float>(1.0 / 127.0);

}  // namespace rig
