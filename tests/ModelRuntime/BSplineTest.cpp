/*
 * Tests the B-spline evaluator and the buffer builder that gathers a window of knots and controls
 * around a time, using curves that the fixture's curve store builds in float and quantised
 * formats. The At helper follows the path a sampler takes: find the knot for the time, assemble
 * the window, then evaluate at the degree stored in the curve's header. When looping, the curve
 * stands in as its own previous and next period. Direct calls to SampleBSpline pass pointers
 * offset into their arrays, as the window builder's pointers are.
 */
#include <gtest/gtest.h>

#include "AnimationRig.h"
#include "FloatsNear.h"
#include "ModelRuntime/BSpline.h"

namespace {

class BSplineTest : public RuntimeTest {
protected:
    // The curve's value at t through the window and the evaluator.
    float At(const rig::curve2& curve, float t, bool loop, float duration, bool* assembled = nullptr) {
        // Local buffers for the window; the builder sets knotPointer and controlPointer, and the
        // evaluator reads through those pointers, not the arrays.
        float knots[6];
        float controls[64];
        float* knotPointer;
        float* controlPointer;
        // Looping passes the curve itself as both neighbouring periods, and an open curve passes
        // null for both. All three durations are the one given, and the knot index comes from
        // CurveFindKnot at t.
        const bool built = rig::ConstructBSplineBuffers(1, loop ? &curve : nullptr, curve, loop ? &curve : nullptr,
                                                        duration, duration, duration, rig::CurveFindKnot(curve, t),
                                                        knots, controls, knotPointer, controlPointer,
                                                        rig::CurveIdentityPosition);
        if (assembled) {
            *assembled = built;
        }
        const auto* header = static_cast<const rig::curve_data_header*>(curve.CurveData.Object);
        // Starting at -1 makes a refused evaluation visible in the returned value.
        float result = -1.0f;
        rig::SampleBSpline(header->Degree, 1, false, knotPointer, controlPointer, t, &result);
        return result;
    }
    CurveStore curves;
};

TEST_F(BSplineTest, DegreeOneBlendsLinearlyAndTheGeneralEvaluatorNormalises) {
    const float knots[2] = {0.0f, 1.0f};
    const float controls[2] = {10.0f, 20.0f};
    float result = 0.0f;
    // Degree 1 at 0.25 between knots 0 and 1 gives 10 + 0.25 * (20 - 10) = 12.5.
    rig::SampleBSpline(1, 1, false, knots + 1, controls + 1, 0.25f, &result);
    EXPECT_FLOAT_EQ(result, 12.5f);
    // With normalising on and dimension 1, the blended 12.5 is scaled to unit length, which gives
    // 1.
    rig::SampleBSpline(1, 1, true, knots + 1, controls + 1, 0.25f, &result);
    EXPECT_FLOAT_EQ(result, 1.0f);
}

TEST_F(BSplineTest, EndsOfAnOpenCurvePassThroughTheirControls) {
    const std::vector<float> knots = {0.0f, 0.2f, 0.5f, 0.7f, 1.0f};
    const std::vector<float> controls = {3.0f, -1.0f, 4.0f, 1.0f, 5.0f};
    // Degree 0 is checked only at the end. From degree 2 up, the builder also reports that it
    // assembled the window at t = 0.
    for (int degree = 0; degree <= 3; ++degree) {
        const rig::curve2 curve = curves.Float(degree, 1, knots, controls);
        if (degree > 0) {
            bool assembled = false;
            EXPECT_FLOAT_EQ(At(curve, 0.0f, false, 1.0f, &assembled), 3.0f) << degree;
            EXPECT_EQ(assembled, degree >= 2) << degree;
        }
        EXPECT_FLOAT_EQ(At(curve, 1.0f, false, 1.0f), 5.0f) << degree;
    }
}

TEST_F(BSplineTest, QuantisedCurvesGiveTheSameEnds) {
    const std::vector<float> knots = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    // Five knots of three components each: the first triple starts at index 0 and the last at
    // index 12.
    const std::vector<float> controls = {0, 0, 0, 1, 2, 3, 2, 2, 2, 4, 0, 1, 6, 6, 6};
    const rig::curve2 curve = curves.Quantised(rig::D3K16uC16uFormat, 3, 3, knots, controls);
    // LocalClock is the first field, moved to 1 below. The 1e-3 tolerance absorbs 16-bit
    // quantisation.
    rig::sample_context context = {0.0f, 1.0f, false, false, 0};
    float value[3];
    rig::EvaluateCurve(context, 3, curve, value, rig::CurveIdentityPosition, false);
    EXPECT_TRUE(FloatsNear(value, controls.data(), 3, 1e-3f));
    context.LocalClock = 1.0f;
    rig::EvaluateCurve(context, 3, curve, value, rig::CurveIdentityPosition, false);
    EXPECT_TRUE(FloatsNear(value, controls.data() + 12, 3, 1e-3f));
}

TEST_F(BSplineTest, ALoopingCurveBlendsItsEndWithTheNextPeriod) {
    const rig::curve2 curve = curves.Float(1, 1, {0.0f, 0.5f, 1.0f}, {0.0f, 10.0f, 20.0f});
    // Clamped: between 10 and 20. Looping: the curve's last knot gives way to
    // the next period's first (time 1, value 0).
    EXPECT_FLOAT_EQ(At(curve, 0.9f, false, 1.0f), 18.0f);
    bool assembled = false;
    EXPECT_FLOAT_EQ(At(curve, 0.9f, true, 1.0f, &assembled), 2.0f);
    EXPECT_TRUE(assembled);
    // Before the start the previous period's knots lie one duration earlier.
    const rig::curve2 cubic = curves.Float(2, 1, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, {1, 2, 3, 2, 1});
    // Compares two float spellings of nearly the same time near the start, where the window
    // borrows from the previous period.
    EXPECT_NEAR(At(cubic, 0.05f, true, 1.0f), At(cubic, 1.05f - 1.0f, true, 1.0f), 1e-6f);
}

TEST_F(BSplineTest, DegreesOutsideTheRangeAreRefused) {
    const float knots[8] = {};
    const float controls[8] = {};
    float result = 7.0f;
    // Degree 4 is refused: the result keeps its 7 and exactly one error is logged.
    rig::SampleBSpline(4, 1, false, knots + 4, controls + 4, 0.0f, &result);
    EXPECT_EQ(result, 7.0f);
    EXPECT_EQ(Count("Degree 4 is out of range [0, 4)", rig::ErrorLogMessage), 1);

    rig::curve2 curve = curves.Float(1, 1, {0, 1}, {0, 1});
    // The degree in the header is overwritten after the curve is built, so only the builder's own
    // check can catch it.
    static_cast<rig::curve_data_header*>(curve.CurveData.Object)->Degree = 9;
    float knotBuffer[6];
    float controlBuffer[6];
    float* knotPointer = nullptr;
    float* controlPointer = nullptr;
    EXPECT_FALSE(rig::ConstructBSplineBuffers(1, &curve, curve, &curve, 1, 1, 1, 1, knotBuffer, controlBuffer,
                                              knotPointer, controlPointer, rig::CurveIdentityPosition));
    // Even when it refuses, the builder leaves the knot pointer at the caller's buffer.
    EXPECT_EQ(knotPointer, knotBuffer);
    EXPECT_EQ(Count("Degree 9 is out of range [0, 4)", rig::ErrorLogMessage), 1);
}

TEST_F(BSplineTest, NormalisedDimensionThreeTakesOneNewtonStep) {
    const float knots[2] = {0.0f, 1.0f};
    const float controls[6] = {0.9f, 0, 0, 0.9f, 0, 0};
    float result[3];
    // Both ends are (0.9, 0, 0), so the midpoint has length 0.9. One Newton step from a guess of 1
    // scales it by 1.5 - 0.5 * 0.81 = 1.095, which gives 0.9855 rather than 1.
    rig::SampleBSpline(1, 3, true, knots + 1, controls + 3, 0.5f, result);
    const float expected[3] = {0.9855f, 0, 0};
    EXPECT_TRUE(FloatsNear(result, expected, 3, 1e-6f));
    const float unit[6] = {0, 1, 0, 0, 1, 0};
    // A unit vector is a fixed point of that step, since 1.5 - 0.5 * 1 = 1.
    rig::SampleBSpline(1, 3, true, knots + 1, unit + 3, 0.5f, result);
    EXPECT_TRUE(FloatsNear(result, unit, 3, 1e-7f));
}

TEST_F(BSplineTest, DegreeZeroReadsTheControlOfItsKnotInEveryFormat) {
    const std::vector<float> knots = {0.0f, 0.5f, 1.0f};
    const std::vector<float> controls = {1, 1, 1, 2, 2, 2, 3, 3, 3};
    for (const rig::curve2& curve : {curves.Float(0, 3, knots, controls),
                                     curves.Quantised(rig::D3K8uC8uFormat, 0, 3, knots, controls)}) {
        // Clock 0.6 lies in the span that starts at knot 0.5, so degree zero returns the third
        // triple, controls 6 to 8. The 2e-2 tolerance covers the 8-bit format.
        rig::sample_context context = {0.6f, 1.0f, false, false, 0};
        float value[3];
        rig::EvaluateCurve(context, 3, curve, value, rig::CurveIdentityPosition, false);
        EXPECT_TRUE(FloatsNear(value, controls.data() + 6, 3, 2e-2f));
    }
}

}  // namespace
