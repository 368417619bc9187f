/*
 * Checks the rig's track samplers against each other and against worked values. It covers which
 * specialised sampler GetTrackSamplerFor picks for each mix of curve kinds and that the
 * specialised samplers agree with SampleTrackUUU. It checks that a bound track's reused curve
 * window never changes a sample, and how local sampling, curve evaluation, track lookup, masks and
 * periodic loops behave. Curves come from the fixture's curves builder and skeleton data from its
 * bones. Every track built through Track is named "T".
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "AnimationRig.h"
#include "FloatsNear.h"

namespace {

class TrackSamplingTest : public AnimationTest {
protected:
    // The aggregate is filled in the order name, 0, orientation, position, scale/shear, not in the
    // order the parameters are written, so callers pass position first and the helper reorders.
    rig::transform_track Track(rig::curve2 position, rig::curve2 orientation, rig::curve2 scaleShear) {
        return {"T", 0, orientation, position, scaleShear};
    }
};

TEST_F(TrackSamplingTest, SamplersFollowTheKindsOfTheCurves) {
    const rig::curve2 identity3 = curves.Identity(3);
    const rig::curve2 identity4 = curves.Identity(4);
    const rig::curve2 identity9 = curves.Identity(9);
    const rig::curve2 constant3 = curves.Constant({1, 2, 3});
    const rig::curve2 constant4 = curves.Constant({0, 0, 0, 1});
    const rig::curve2 animated3 = curves.Float(1, 3, {0, 1}, {0, 0, 0, 1, 1, 1});
    const rig::curve2 animated4 = curves.Float(1, 4, {0, 1}, {0, 0, 0, 1, 0, 1, 0, 0});
    const rig::curve2 constant9 = curves.Constant({2, 0, 0, 0, 2, 0, 0, 0, 2});
    const struct {
        rig::curve2 position, orientation, scaleShear;
        rig::track_sampler* expected;
    } cases[] = {
        {identity3, identity4, identity9, rig::SampleTrackIII},
        {constant3, identity4, identity9, rig::SampleTrackCII},
        {constant3, constant4, identity9, rig::SampleTrackCCI},
        {constant3, animated4, identity9, rig::SampleTrackCAI},
        {animated3, identity4, identity9, rig::SampleTrackAII},
        {animated3, constant4, identity9, rig::SampleTrackACI},
        {animated3, animated4, identity9, rig::SampleTrackAAI},
        {identity3, animated4, identity9, rig::SampleTrackUUU},
        {animated3, animated4, constant9, rig::SampleTrackUUU},
    };
    for (const auto& c : cases) {
        const rig::transform_track track = Track(c.position, c.orientation, c.scaleShear);
        EXPECT_EQ(rig::GetTrackSamplerFor(track), c.expected);
    }
}

TEST_F(TrackSamplingTest, SpecialisedSamplersAgreeWithTheGeneralOne) {
    // Four knots of three-component positions and three knots of quaternions: a rest pose, then
    // 0.8 radians about y, then 0.8 radians about x.
    const rig::curve2 position = curves.Float(3, 3, {0, 0.3f, 0.6f, 1}, {0, 0, 0, 1, 2, 0, 2, 1, 1, 3, 0, 2});
    const float s = std::sin(0.4f);
    const float c = std::cos(0.4f);
    const rig::curve2 orientation = curves.Float(2, 4, {0, 0.5f, 1}, {0, 0, 0, 1, 0, s, 0, c, s, 0, 0, c});
    const rig::transform_track track = Track(position, orientation, curves.Identity(9));
    rig::bound_transform_track bound = {};
    // Both the position and orientation bits say animated, matching the curves given; the
    // scale/shear bits are left at zero.
    bound.Flags = rig::CurveKindAnimated << rig::POSITION_CURVE_SHIFT | rig::CurveKindAnimated << rig::ORIENTATION_CURVE_SHIFT;
    // Seeds LODTransform from the curves at time 0 before any sampling.
    rig::SampleTrackUUULocalAtTime0(&track, bound.LODTransform);
    alignas(16) float parent[16];
    rig::BuildCompositeTransform4x4(MakeTransform(1, 2, 3, 0.2f), parent);
    // Each clock runs with both booleans of the context off and then both on. AAI's world and
    // composite matrices must match UUU's to within 1e-5.
    for (float clock : {0.0f, 0.1f, 0.45f, 0.8f, 0.99f}) {
        for (bool loop : {false, true}) {
            const rig::sample_context context = {clock, 1.0f, loop, loop, 0};
            float world[16], expected[16], composite[16], expectedComposite[16];
            rig::SampleTrackAAI(context, &track, &bound, bones[0].LocalTransform, bones[0].InverseWorld4x4, parent,
                                world, composite);
            rig::SampleTrackUUU(context, &track, &bound, bones[0].LocalTransform, bones[0].InverseWorld4x4, parent,
                                expected, expectedComposite);
            EXPECT_TRUE(FloatsNear(world, expected, 16, 1e-5f)) << clock;
            EXPECT_TRUE(FloatsNear(composite, expectedComposite, 16, 1e-5f)) << clock;
        }
    }
    // All identity: the parent's matrix.
    float world[16];
    // SampleTrackIII ignores the animated curves here; no inverse-world matrix or composite output
    // is passed.
    rig::SampleTrackIII({0, 1, false, false, 0}, &track, &bound, bones[0].LocalTransform, nullptr, parent, world,
                        nullptr);
    EXPECT_TRUE(FloatsNear(world, parent, 16, 0));
}

// A bound track keeps the window it last decoded; whatever came before, each
// sample must equal the one of a track that decodes afresh, to the bit.
TEST_F(TrackSamplingTest, ReusedWindowsGiveTheSamplesOfFreshOnes) {
    // Nine knots at k/8. Positions follow a cosine, a ramp and a falling ramp, and orientations
    // turn about x by an angle that rises and falls, so the curves change direction between knots.
    std::vector<float> knots;
    std::vector<float> positions;
    std::vector<float> orientations;
    for (int k = 0; k < 9; ++k) {
        const float t = static_cast<float>(k) / 8.0f;
        const float half = 0.3f * std::sin(6.0f * t);
        knots.push_back(t);
        positions.insert(positions.end(), {std::cos(5.0f * t), 0.5f * t, -t});
        orientations.insert(orientations.end(), {std::sin(half), 0.0f, 0.0f, std::cos(half)});
    }
    // The same samples are quantised in two formats and also kept as plain floats, so each
    // decoding path built here is compared.
    const struct {
        rig::curve2 position, orientation;
    } pairs[] = {
        {curves.Quantised(rig::D3K16uC16uFormat, 3, 3, knots, positions),
         curves.Quantised(rig::D4nK16uC15uFormat, 3, 4, knots, orientations)},
        {curves.Quantised(rig::D3K8uC8uFormat, 2, 3, knots, positions),
         curves.Quantised(rig::D4nK8uC7uFormat, 2, 4, knots, orientations)},
        {curves.Float(3, 3, knots, positions), curves.Float(3, 4, knots, orientations)},
    };
    // Forward and back across knots, both ends, loop states and durations.
    const rig::sample_context contexts[] = {
        {0.0f, 1.0f, false, false, 0},  {0.01f, 1.0f, false, false, 0}, {0.02f, 1.0f, true, true, 0},
        {0.02f, 1.0f, false, false, 0}, {0.4f, 1.0f, false, false, 0},  {0.41f, 1.0f, false, false, 0},
        {0.41f, 2.0f, true, true, 0},   {0.95f, 1.0f, false, true, 0},  {0.99f, 1.0f, false, true, 0},
        {0.99f, 1.5f, false, true, 0},  {0.99f, 1.5f, false, false, 0}, {0.3f, 1.0f, true, false, 0},
        {0.05f, 1.0f, true, false, 0},  {0.05f, 2.0f, true, false, 0},  {0.05f, 2.0f, true, true, 0},
        {1.0f, 1.0f, false, false, 0},
    };
    alignas(16) float parent[16];
    rig::BuildCompositeTransform4x4(MakeTransform(1, 2, 3, 0.2f), parent);
    for (size_t p = 0; p < std::size(pairs); ++p) {
        const rig::transform_track track = Track(pairs[p].position, pairs[p].orientation, curves.Identity(9));
        rig::bound_transform_track kept = {};
        // kept is seeded once and never cleared, so its window carries over from each context and
        // each sampler to the next.
        rig::SampleTrackUUULocalAtTime0(&track, kept.LODTransform);
        for (size_t c = 0; c < std::size(contexts); ++c) {
            // fresh copies kept's seeded LOD transform, then drops its windows so it decodes from
            // scratch.
            rig::bound_transform_track fresh = kept;
            rig::ClearCurveWindows(fresh);
            float world[16], composite[16], freshWorld[16], freshComposite[16];
            for (auto sampler : {rig::SampleTrackAAI, rig::SampleTrackAII, rig::SampleTrackCAI}) {
                sampler(contexts[c], &track, &kept, bones[0].LocalTransform, bones[0].InverseWorld4x4, parent, world,
                        composite);
                // Cleared before every sampler, since the previous sampler's call on fresh may
                // have left a window in it.
                rig::ClearCurveWindows(fresh);
                sampler(contexts[c], &track, &fresh, bones[0].LocalTransform, bones[0].InverseWorld4x4, parent,
                        freshWorld, freshComposite);
                // memcmp rather than a tolerance: a reused window must give the same bits, not
                // merely close values.
                EXPECT_EQ(std::memcmp(world, freshWorld, sizeof(world)), 0) << p << " " << c;
                EXPECT_EQ(std::memcmp(composite, freshComposite, sizeof(composite)), 0) << p << " " << c;
            }
        }
    }
}

TEST_F(TrackSamplingTest, LocalSamplesWriteOnlyTheFlagsOfWhatTheyHave) {
    const rig::transform_track track =
        Track(curves.Identity(3), curves.Float(1, 4, {0, 1}, {0, 0, 0, 1, 0, 1, 0, 0}), curves.Identity(9));
    rig::bound_transform_track bound = {};
    // Only the orientation is marked animated; the position curve is identity.
    bound.Flags = rig::CurveKindAnimated << rig::ORIENTATION_CURVE_SHIFT;
    rig::transform result;
    rig::MakeIdentity(result);
    // A preset position and flag show what the local sampler leaves and what it overwrites.
    result.Position[0] = 5.0f;
    result.Flags = rig::HasPosition;
    rig::SampleTrackUUULocal({0.5f, 1.0f, false, false, 0}, &track, &bound, result);
    // HasPosition survives from before and HasOrientation is added, while the position values are
    // replaced by the identity curve's zeros.
    EXPECT_EQ(result.Flags, static_cast<uint32_t>(rig::HasPosition | rig::HasOrientation));
    const float zero[3] = {0, 0, 0};
    EXPECT_TRUE(FloatsNear(result.Position, zero, 3, 0));
}

TEST_F(TrackSamplingTest, EvaluationWrapsOnlyWhenTheControlLoops) {
    // Five knots at quarter steps whose first channel reads 0, 4, 8, 4, 3; the other two channels
    // stay 0.
    const rig::curve2 curve = curves.Float(2, 3, {0, 0.25f, 0.5f, 0.75f, 1}, {0, 0, 0, 4, 0, 0, 8, 0, 0, 4, 0, 0, 3, 0, 0});
    float clamped[3], looped[3];
    // At clock 1 without looping, the first channel ends on the last control value, 3.
    rig::EvaluateCurve({1.0f, 1.0f, false, false, 0}, 3, curve, clamped, rig::CurveIdentityPosition, false);
    EXPECT_FLOAT_EQ(clamped[0], 3.0f);
    // The two calls differ only in the fourth context field; with it set, the curve near its end
    // is evaluated as part of a loop.
    rig::EvaluateCurve({0.99f, 1.0f, false, true, 0}, 3, curve, looped, rig::CurveIdentityPosition, false);
    rig::EvaluateCurve({0.99f, 1.0f, false, false, 0}, 3, curve, clamped, rig::CurveIdentityPosition, false);
    // The next period starts at 0 again: the looped value bends toward it.
    EXPECT_LT(looped[0], clamped[0]);
}

TEST_F(TrackSamplingTest, TracksAreFoundByNameAndByRule) {
    std::vector<rig::transform_track> named = {Track(curves.Identity(3), curves.Identity(4), curves.Identity(9)),
                                               Track(curves.Identity(3), curves.Identity(4), curves.Identity(9)),
                                               Track(curves.Identity(3), curves.Identity(4), curves.Identity(9))};
    named[0].Name = "a";
    named[1].Name = "b";
    named[2].Name = "c";
    rig::track_group sorted = {};
    sorted.TransformTrackCount = 3;
    sorted.TransformTracks = named.data();
    // The sorted flag is set over names that are already in order a, b, c.
    sorted.AccumulationFlags = rig::TRACK_GROUP_SORTED_FLAG;
    int32_t index = 0;
    EXPECT_TRUE(rig::FindTrackByName(&sorted, "c", index));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(rig::FindTrackByName(&sorted, "a", index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(rig::FindTrackByName(&sorted, "d", index));
    // A miss returns false and sets index to -1; a null group also returns false.
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(rig::FindTrackByName(nullptr, "a", index));
    named[0].Name = "Left_Hand";
    named[1].Name = "Left_Foot";
    named[2].Name = "Right_Foot";
    // The flag is cleared because the new names are not in sorted order (Left_Foot sorts before
    // Left_Hand).
    sorted.AccumulationFlags = 0;
    // The results fit the star in "Left_*" being replaced by the first argument and compared with
    // whole names. "Left_Foot" is track 1, and no track is named "Left_Foo".
    EXPECT_TRUE(rig::FindTrackByRule(&sorted, "Foot", "Left_*", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(rig::FindTrackByRule(&sorted, "Foo", "Left_*", index));
    EXPECT_EQ(index, -1);
    uint32_t flags = 0, second = 0;
    // For 0x00030005 the low 16 bits, 5, are returned and the high 16 bits, 3, go to second.
    sorted.AccumulationFlags = static_cast<int32_t>(0x00030005u);
    EXPECT_EQ(rig::GetTrackGroupFlags(sorted, flags, second), 5u);
    EXPECT_EQ(second, 3u);
}

TEST_F(TrackSamplingTest, MasksAndPeriodicLoops) {
    float weights[2] = {0.25f, 0.75f};
    const rig::track_mask mask = {0.5f, 2, weights};
    // Index 1 reads the second weight; index 2 lies past the two weights and reads 0.5, the mask's
    // first field.
    EXPECT_FLOAT_EQ(rig::GetTrackMaskBoneWeight(mask, 1), 0.75f);
    EXPECT_FLOAT_EQ(rig::GetTrackMaskBoneWeight(mask, 2), 0.5f);
    rig::periodic_loop loop = {1.0f, 3.14159265f / 2, 0.0f, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    float v[3];
    rig::ComputePeriodicLoopVector(loop, 0.0f, v);
    const float zero[3] = {0, 0, 0};
    EXPECT_TRUE(FloatsNear(v, zero, 3, 0));
    // At time 1 the vector is {-1, 0, 1}. At time 2 the log is pi along y, twice the loop's second
    // field of pi/2.
    rig::ComputePeriodicLoopVector(loop, 1.0f, v);
    const float quarter[3] = {-1, 0, 1};
    EXPECT_TRUE(FloatsNear(v, quarter, 3, 1e-6f));
    rig::ComputePeriodicLoopLog(loop, 2.0f, v);
    const float turn[3] = {0, 3.14159265f, 0};
    EXPECT_TRUE(FloatsNear(v, turn, 3, 1e-6f));
}

}  // namespace
