/*
 * Checks the scalar helpers in Math, the global Random generator and BitUtility against worked
 * values. The Math tests pin down the constants, the order of clamping, the end points of each
 * interpolation, the ranges of the wrapped angles, truncation and rounding, and the accuracy of
 * InvSqrt. Random keeps one shared state, so each test reseeds it before drawing. The expected
 * values depend on how many raw values earlier calls used up. The death test checks the state of a
 * fresh process that has never been seeded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

#include "Library/Math/BitUtility.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Random.h"

// FLOAT_EPSILON is 2^-23, the gap just above 1.0f. PI and HALF_PI are computed in double and
// rounded to float once, so exact equality holds.
TEST(MathTest, ConstantsHaveTheirFloatValues) {
    EXPECT_EQ(Math::FLOAT_MAX, std::numeric_limits<float>::max());
    EXPECT_EQ(Math::FLOAT_EPSILON, std::ldexp(1.0f, -23));
    EXPECT_EQ(Math::PI, static_cast<float>(4.0 * std::atan(1.0)));
    EXPECT_EQ(Math::HALF_PI, static_cast<float>(2.0 * std::atan(1.0)));
    EXPECT_EQ(Math::DEG_TO_RAD, 0.017453292f);
    EXPECT_EQ(Math::RAD_TO_DEG, 57.295776f);
}

TEST(MathTest, ClampAppliesTheMinimumFirst) {
    struct Case {
        float value, min, max, expected;
    };
    // In the case {5, 10, 0, 0} the minimum 10 exceeds the maximum 0: 5 is first raised to 10 and
    // then lowered to 0, so the maximum wins when the bounds cross. The int overload runs on the
    // same cases after truncation.
    const Case cases[] = {{5, 10, 0, 0}, {-1, 0, 1, 0}, {2, 0, 1, 1}, {0.5f, 0, 1, 0.5f}};
    for (const Case& c : cases) {
        EXPECT_EQ(Math::Clamp(c.value, c.min, c.max), c.expected) << c.value;
        EXPECT_EQ(Math::Clamp(static_cast<int>(c.value), static_cast<int>(c.min), static_cast<int>(c.max)),
                  static_cast<int>(c.expected))
            << c.value;
    }
}

TEST(MathTest, InterpolationsMeetTheirEndPoints) {
    // 2 + 0.25·(6 − 2) = 3.
    EXPECT_FLOAT_EQ(Math::InterpolateLinear(0.25f, 2.0f, 6.0f), 3.0f);
    EXPECT_NEAR(Math::InterpolateSinus(0.0f, 2.0f, 6.0f), 2.0f, 1e-6f);
    EXPECT_NEAR(Math::InterpolateSinus(1.0f, 2.0f, 6.0f), 6.0f, 1e-6f);
    EXPECT_NEAR(Math::InterpolateSinus(0.5f, 2.0f, 6.0f), 4.0f, 1e-6f);
    // Eases in: slower than linear near the start.
    EXPECT_LT(Math::InterpolateSinus(0.1f, 2.0f, 6.0f), Math::InterpolateLinear(0.1f, 2.0f, 6.0f));

    const float p0 = 1.0f, p1 = 3.0f, p2 = 2.0f, p3 = 7.0f;
    // The curve passes through p1 at t = 0 and p2 at t = 1. Its slope at the ends is half the
    // chord between the outer neighbours: 0.5·(2 − 1) = 0.5 and 0.5·(7 − 3) = 2.
    EXPECT_FLOAT_EQ(Math::InterpolateCatmullRom(0.0f, p0, p1, p2, p3), p1);
    EXPECT_FLOAT_EQ(Math::InterpolateCatmullRom(1.0f, p0, p1, p2, p3), p2);
    EXPECT_FLOAT_EQ(Math::InterpolateCatmullRomDerivation(0.0f, p0, p1, p2, p3), 0.5f * (p2 - p0));
    EXPECT_FLOAT_EQ(Math::InterpolateCatmullRomDerivation(1.0f, p0, p1, p2, p3), 0.5f * (p3 - p1));
    // This samples t ≈ 0.1, 0.3, 0.5, 0.7 and 0.9 with a central difference. The tolerance 2e-2
    // absorbs float rounding over a step of only 1e-3.
    for (float t = 0.1f; t < 1.0f; t += 0.2f) {
        const float h = 1e-3f;
        const float numeric =
            (Math::InterpolateCatmullRom(t + h, p0, p1, p2, p3) - Math::InterpolateCatmullRom(t - h, p0, p1, p2, p3)) /
            (2.0f * h);
        EXPECT_NEAR(Math::InterpolateCatmullRomDerivation(t, p0, p1, p2, p3), numeric, 2e-2f) << t;
    }
}

TEST(MathTest, AngleDifferenceTakesTheShorterArc) {
    struct Case {
        float a, b, expected;
    };
    // Each expected value is b − a moved by whole turns into (−π, π]. For example 6.2 − 0.1 = 6.1
    // exceeds π, so 2π is taken off.
    const Case cases[] = {
        {0.1f, 6.2f, 6.2f - 0.1f - 2.0f * Math::PI},
        {6.2f, 0.1f, 0.1f + 2.0f * Math::PI - 6.2f},
        {0.0f, Math::PI, Math::PI},
        // −π is raised by 2π: the result lies in (−π, π].
        {Math::PI, 0.0f, Math::PI},
        {-1.0f, 1.0f, 2.0f},
        {-7.0f, -6.0f, 1.0f},
        {20.0f, 20.5f, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Math::GetAngleDifference(c.a, c.b), c.expected, 2e-5f) << c.a << " " << c.b;
    }
    // The first case as a literal: 6.1 − 2π ≈ −0.1832.
    EXPECT_NEAR(Math::GetAngleDifference(0.1f, 6.2f), -0.1832f, 1e-4f);
}

TEST(MathTest, InterpolateAngleCrossesZeroWithoutWrappingTheResult) {
    // The shorter arc from 6 to 0.5 is 0.5 − 6 + 2π ≈ 0.7832. Adding half of it to 6 gives 6.3916,
    // which is above 2π and is not wrapped back.
    EXPECT_NEAR(Math::InterpolateAngle(6.0f, 0.5f, 0.5f), 6.3916f, 1e-4f);
    EXPECT_NEAR(Math::InterpolateAngle(0.5f, 6.0f, 0.5f), 0.5f - 0.3916f, 1e-4f);
    // The expected value is written as the start −1 taken up by 2π, plus half of the arc 2, which
    // gives exactly 2π.
    EXPECT_NEAR(Math::InterpolateAngle(-1.0f, 1.0f, 0.5f), 2.0f * Math::PI - 1.0f + 1.0f, 1e-4f);
    // GetAngleDifferencePhase puts a − b into [0, 2π]: −0.5 − 0.5 = −1 becomes 2π − 1.
    EXPECT_NEAR(Math::GetAngleDifferencePhase(-0.5f, 0.5f), 2.0f * Math::PI - 1.0f, 1e-5f);
    // Exactly 2π stays 2π.
    EXPECT_EQ(Math::GetAngleDifferencePhase(2.0f * Math::PI, 0.0f), 2.0f * Math::PI);
}

TEST(MathTest, AngleFunctionsTerminateOnAnyInput) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Infinite and NaN inputs come out as NaN rather than never finishing.
    EXPECT_TRUE(std::isnan(Math::GetAngleDifference(inf, 0.0f)));
    EXPECT_TRUE(std::isnan(Math::InterpolateAngle(0.0f, -inf, 0.5f)));
    EXPECT_TRUE(std::isnan(Math::GetAngleDifferencePhase(nan, 0.0f)));
    // Far too many turns for one-by-one steps: still an angle of the circle.
    const float far = Math::GetAngleDifferencePhase(1e30f, 0.0f);
    EXPECT_GE(far, 0.0f);
    EXPECT_LE(far, 2.0f * Math::PI);
    // An angle far outside the int range still lands in (−π, π].
    const float difference = Math::GetAngleDifference(-3e9f, 0.0f);
    EXPECT_GT(difference, -Math::PI);
    EXPECT_LE(difference, Math::PI);
}

TEST(MathTest, TruncFracAndRound) {
    // Trunc rounds toward zero and Frac keeps the sign of its input, so −2.7 splits into −2 and
    // −0.7.
    EXPECT_EQ(Math::Trunc(-2.7f), -2.0f);
    EXPECT_EQ(Math::Trunc(2.7f), 2.0f);
    EXPECT_NEAR(Math::Frac(-2.7f), -0.7f, 1e-6f);
    EXPECT_NEAR(Math::Frac(2.25f), 0.25f, 1e-6f);
    // Out of the int range the conversion saturates as the console's does.
    EXPECT_EQ(Math::Trunc(1e20f), 2147483648.0f);
    EXPECT_EQ(Math::Trunc(-1e20f), -2147483648.0f);

    struct Case {
        float value;
        int digits;
        float expected;
    };
    // digits counts decimal places, and a negative count rounds to tens or hundreds. Halves go
    // upward: 2.5 → 3, −2.5 → −2, and 1250 at −2 → 1300.
    const Case cases[] = {{2.345f, 2, 2.35f},     {-2.5f, 0, -2.0f},      {2.5f, 0, 3.0f},
                          {1234.0f, -2, 1200.0f}, {1250.0f, -2, 1300.0f}, {0.0f, 3, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Math::Round(c.value, c.digits), c.expected) << c.value << " " << c.digits;
    }
}

TEST(MathTest, InvSqrtIsWithinItsAccuracy) {
    EXPECT_NEAR(Math::InvSqrt(4.0f), 0.499154f, 1e-6f);
    // Sweeps from 1e-4 to 1e6 by a factor of 1.7, about 44 samples, keeping the relative error
    // under 0.2%.
    for (float value = 1e-4f; value < 1e6f; value *= 1.7f) {
        const float exact = 1.0f / std::sqrt(value);
        EXPECT_LT(std::fabs(Math::InvSqrt(value) - exact) / exact, 0.002f) << value;
    }
}

TEST(MathTest, PowersOfTwo) {
    struct Case {
        int value, next;
    };
    // Each result is the smallest power of two not below the value. Any value up to 1, negatives
    // included, gives 1.
    const Case cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {1023, 1024}, {1024, 1024}};
    for (const Case& c : cases) {
        EXPECT_EQ(Math::NextPowerOf2Value(c.value), c.next) << c.value;
    }
    EXPECT_FALSE(Math::IsPowerOf2(0));
    EXPECT_TRUE(Math::IsPowerOf2(1));
    EXPECT_FALSE(Math::IsPowerOf2(6));
    EXPECT_TRUE(Math::IsPowerOf2(64));
}

// Reseeding with 1 restarts the reference sequence, whose raw values lie in [0, 32767].
TEST(RandomTest, SeedOneGivesTheReferenceSequence) {
    Random::Seed(1);
    EXPECT_EQ(Random::Int(), 16838);
    EXPECT_EQ(Random::Int(), 5758);
    EXPECT_EQ(Random::Int(), 10113);
    EXPECT_EQ(Random::Int(), 17515);
}

TEST(RandomDeathTest, StartsAsIfSeededWithOne) {
    // A fresh run of the program draws the sequence of seed 1 before any seeding.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The "threadsafe" style runs the child by re-executing the test binary, so earlier tests in
    // this run have not seeded the child's generator. The child exits with 0 only when its first
    // two draws match seed 1.
    EXPECT_EXIT(std::exit(Random::Int() == 16838 && Random::Int() == 5758 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(RandomTest, TheSameSeedRepeatsTheSequence) {
    // The grass placement saves a value, reseeds, draws, and reseeds with the saved value.
    Random::Seed(12345);
    int first[16];
    for (int& value : first) {
        value = Random::Int();
    }
    Random::Seed(12345);
    for (int value : first) {
        EXPECT_EQ(Random::Int(), value);
    }
}

TEST(RandomTest, EveryCallDrawsExactlyOneValue) {
    Random::Seed(77);
    int raw[8];
    for (int& value : raw) {
        value = Random::Int();
    }
    Random::Seed(77);
    // Each helper uses up exactly one raw value, so raw[i] predicts call i. The closing Int()
    // equal to raw[6] shows that no call draws extra values. Int(a, b) is a + raw % (b − a), and
    // the float helpers divide raw by 32767.
    EXPECT_EQ(Random::Int(10), raw[0] % 10);
    EXPECT_EQ(Random::Int(5, 8), 5 + raw[1] % 3);
    EXPECT_EQ(Random::Float(), static_cast<float>(raw[2]) / 32767.0f);
    EXPECT_EQ(Random::FloatSymmetric(), (static_cast<float>(raw[3]) / 32767.0f - 0.5f) * 2.0f);
    EXPECT_EQ(Random::Float(4.0f), static_cast<float>(raw[4]) / 32767.0f * 4.0f);
    EXPECT_EQ(Random::Float(-2.0f, 3.0f), -2.0f + static_cast<float>(raw[5]) / 32767.0f * 5.0f);
    EXPECT_EQ(Random::Int(), raw[6]);
}

TEST(RandomTest, RangesHoldTheirBounds) {
    Random::Seed(3);
    std::set<int> small, offset;
    // 600 rounds of four draws each, so every possible outcome of the small ranges should appear.
    for (int i = 0; i < 600; ++i) {
        const int raw = Random::Int();
        ASSERT_GE(raw, 0);
        ASSERT_LE(raw, 32767);
        small.insert(Random::Int(3));
        offset.insert(Random::Int(5, 8));
        const float symmetric = Random::FloatSymmetric();
        ASSERT_GE(symmetric, -1.0f);
        ASSERT_LE(symmetric, 1.0f);
    }
    EXPECT_EQ(small, (std::set<int>{0, 1, 2}));
    // 8 never appears, so the upper bound of Int(5, 8) is excluded.
    EXPECT_EQ(offset, (std::set<int>{5, 6, 7}));
}

TEST(RandomTest, FloatReachesBothEnds) {
    // Seeds whose first raw value is 0 and 32767 exist among the first few hundred thousand.
    bool sawZero = false;
    bool sawOne = false;
    // Searches up to 2^22 seeds and stops once both ends have been seen. It reseeds so that Float
    // reads the same raw value. 32767/32767 is exactly 1.0, so Float can return both 0 and 1.
    for (int seed = 0; seed < (1 << 22) && !(sawZero && sawOne); ++seed) {
        Random::Seed(seed);
        const int raw = Random::Int();
        if (raw == 0 || raw == 32767) {
            Random::Seed(seed);
            const float value = Random::Float();
            if (raw == 0) {
                EXPECT_EQ(value, 0.0f);
                sawZero = true;
            } else {
                EXPECT_EQ(value, 1.0f);
                sawOne = true;
            }
        }
    }
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawOne);
}

TEST(RandomTest, AnEmptyRangeGivesItsStartInsteadOfTrapping) {
    Random::Seed(9);
    Random::Int();
    const int second = Random::Int();
    Random::Seed(9);
    // Int(0) gives 0 instead of computing raw % 0, and Int(4, 4) gives its start 4.
    EXPECT_EQ(Random::Int(0), 0);
    EXPECT_EQ(Random::Int(4, 4), 4);
    Random::Seed(9);
    // The empty range still uses up one raw value, so the next Int() is seed 9's second value.
    Random::Int(0);
    EXPECT_EQ(Random::Int(), second);
}

TEST(BitUtilityTest, FlagsAreTestedSetAndCleared) {
    // IsEnabled needs every bit of the mask: 6 & 3 = 2 ≠ 3 gives false, and the zero mask counts
    // as enabled. Disable clears the mask bits (7 → 5), and Enable sets them (5 → 7).
    EXPECT_TRUE(BitUtility::IsEnabled(6, 2));
    EXPECT_FALSE(BitUtility::IsEnabled(6, 3));
    EXPECT_TRUE(BitUtility::IsEnabled(6, 0));
    EXPECT_EQ(BitUtility::Disable(7, 2), 5);
    EXPECT_EQ(BitUtility::Enable(5, 2), 7);
}
