/*
 * Converts between 32-bit floats and half floats by moving the sign, exponent and fraction bits
 * directly, rebiasing the exponent by 112 (127 minus 15) in each direction.
 */
#include "ModelRuntime/Real16.h"

#include <cstring>

#include "ModelRuntime/Log.h"

namespace rig {

uint16_t Real32ToReal16(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFFu);
    uint32_t fraction = bits & 0x7FFFFFu;
    // t is the half exponent. Above 30 the value is too large for a finite half, or it is already
    // infinity or NaN.
    int32_t t = exponent - 112;
    if (t > 30) {
        if (exponent == 255 && fraction != 0) {
            uint32_t kept = fraction >> 13;
            return static_cast<uint16_t>(sign | 0x7C00u | (kept ? kept : 1u));
        }
        return static_cast<uint16_t>(sign | 0x7C00u);
    }
    if (t > 0) {
        // Adding 4096, half the unit of the 13 dropped bits, rounds the fraction. From 0x7FF000
        // upward the addition would carry out of the fraction, so the exponent is raised instead.
        if (fraction >= 0x7FF000u) {
            fraction = 0;
            ++t;
        } else {
            fraction += 4096;
        }
        if (t >= 31) {
            return static_cast<uint16_t>(sign | 0x7C00u);
        }
        return static_cast<uint16_t>(sign | static_cast<uint32_t>(t) << 10 | fraction >> 13);
    }
    if (t >= -10) {
        // For half subnormals the implicit bit is restored and shifted down. For 2^-24, t is -9
        // and shift is 10, so 0x800000 >> 10 gives 0x2000; adding 4096 and shifting right by 13
        // gives 1.
        uint32_t shift = static_cast<uint32_t>(1 - t);
        if (shift > 31) {
            shift = 31;
        }
        return static_cast<uint16_t>(sign | (((fraction | 0x800000u) >> shift) + 4096) >> 13);
    }
    return static_cast<uint16_t>(sign);
}

void Real16ToReal32(uint16_t value, float* out) {
    if (!out) {
        RIG_ERROR(DataTypeLogMessage, "Output is not allowed to be 0");
        return;
    }
    const uint32_t sign = static_cast<uint32_t>(value & 0x8000u) << 16;
    int32_t exponent = (value >> 10) & 0x1F;
    uint32_t fraction = value & 0x3FFu;
    uint32_t bits;
    if (exponent == 31) {
        bits = sign | 0x7F800000u | fraction << 13;
    } else if (exponent > 0) {
        bits = sign | static_cast<uint32_t>(exponent + 112) << 23 | fraction << 13;
    } else if (fraction != 0) {
        // A subnormal is normalised by shifting until bit 10 is set. Fraction 1 takes k = 10,
        // which gives exponent 103, that is 2^-24.
        int32_t k = 0;
        while (!(fraction & 0x400u)) {
            fraction <<= 1;
            ++k;
        }
        bits = sign | static_cast<uint32_t>(113 - k) << 23 | (fraction & 0x3FFu) << 13;
    } else {
        bits = sign;
    }
    std::memcpy(out, &bits, sizeof(bits));
}

}  // namespace rig
