/*
 * Checks the conversion between 32-bit and 16-bit IEEE floats: rounding to nearest, overflow to
 * infinity, underflow through subnormals to zero, signed zero and NaN. Every one of the 65536 half
 * patterns must survive a round trip, and a null output pointer is reported under the data-type
 * log origin.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ModelRuntime/Real16.h"
#include "RuntimeTest.h"

namespace {

class Real16Test : public RuntimeTest {};

// Copies the bits with memcpy, not a pointer cast.
uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

TEST_F(Real16Test, SinglesRoundToTheNearestHalf) {
    // 65504 is the largest finite half; 65520 lies halfway to the next step and rounds up to
    // infinity; 2^-24 is the smallest subnormal, and 2^-26 rounds to zero.
    const struct {
        float value;
        uint16_t half;
    } cases[] = {
        {65504.0f, 0x7BFF},       {65520.0f, 0x7C00},         {1.0f, 0x3C00},       {-2.0f, 0xC000},
        {std::ldexp(1.0f, -24), 0x0001}, {std::ldexp(1.0f, -26), 0x0000}, {0.0f, 0x0000}, {-0.0f, 0x8000},
        {std::ldexp(1.0f, -14), 0x0400}, {1e10f, 0x7C00},     {-1e10f, 0xFC00},     {INFINITY, 0x7C00},
        // Half up: 1 + 2^-11 lies between two halves.
        {1.0f + std::ldexp(1.0f, -11), 0x3C01},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rig::Real32ToReal16(c.value), c.half) << c.value;
    }
    // Only the NaN class is pinned: all-ones exponent and a non-zero mantissa.
    const uint16_t nan = rig::Real32ToReal16(NAN);
    EXPECT_EQ(nan & 0x7C00, 0x7C00);
    EXPECT_NE(nan & 0x03FF, 0);
}

TEST_F(Real16Test, EveryHalfConvertsToSingleAndBackUnchanged) {
    // The loop covers every pattern, NaNs and infinities included.
    for (uint32_t half = 0; half <= 0xFFFF; ++half) {
        float single = 0.0f;
        rig::Real16ToReal32(static_cast<uint16_t>(half), &single);
        ASSERT_EQ(rig::Real32ToReal16(single), half) << std::hex << half;
    }
    float value = 0.0f;
    rig::Real16ToReal32(0x0001, &value);
    EXPECT_EQ(value, std::ldexp(1.0f, -24));
    rig::Real16ToReal32(0x7E00, &value);
    EXPECT_TRUE(std::isnan(value));
    // The 10-bit NaN mantissa 0x200 is shifted up 13 bits into the 23-bit single mantissa.
    EXPECT_EQ(Bits(value) & 0x007FFFFFu, 0x200u << 13);
}

TEST_F(Real16Test, ANullOutputIsAnError) {
    rig::Real16ToReal32(0x3C00, nullptr);
    EXPECT_EQ(Errors("Output is not allowed to be 0"), 1);
    EXPECT_EQ(messages[0].origin, rig::DataTypeLogMessage);
}

}  // namespace
