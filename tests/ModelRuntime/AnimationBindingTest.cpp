/*
 * Checks how animation bindings tie a track group's transform tracks to a model's bones. Covered
 * here: one cached binding shared by every control of the same animation, with its use count. Also
 * matching by bone and track name or wildcard pattern, and LOD errors and loop deltas taken from
 * the group. Finally, bad curve data binds as no track with one logged error, and keyframed tracks
 * sample by frame with a warning. Cases build on the figure from AnimationTest, and each binding
 * acquired is released before the fixture's checks run.
 */
#include <gtest/gtest.h>

#include "AnimationRig.h"
#include "FloatsNear.h"

namespace {

// Adds a helper that acquires a binding for the fixture figure without playing a control.
class AnimationBindingTest : public AnimationTest {
protected:
    // Builds the default identifier for the animation's first track group on the fixture model and
    // acquires it through the cache; the caller must release the binding.
    rig::animation_binding* Acquire() {
        rig::animation_binding_identifier id;
        rig::MakeDefaultAnimationBindingID(id, &animation, 0);
        id.OnModel = &model;
        return rig::AcquireAnimationBindingFromID(id);
    }
};

TEST_F(AnimationBindingTest, ControlsOfOneAnimationShareOneBinding) {
    rig::model_instance* first = rig::InstantiateModel(model);
    rig::model_instance* second = rig::InstantiateModel(model);
    rig::control* a = Play(*first);
    rig::control* b = Play(*second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // A control reaches its binding through the first entry of its binding list.
    rig::animation_binding* binding = rig::GetAnimationBindingFromControlBinding(*a->BindingSentinel.ControlNext);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(rig::GetAnimationBindingFromControlBinding(*b->BindingSentinel.ControlNext), binding);
    EXPECT_EQ(binding->UsedBy, 2);
    // The second control's acquire is the one hit, finding the binding the first had made.
    EXPECT_EQ(rig::GetAnimationBindingCacheStatus().CacheHits, 1);
    rig::FreeControl(a);
    // Freeing one control drops the use to 1, so the cached binding stays.
    EXPECT_EQ(rig::GetAnimationBindingCacheCount(), 1);
    rig::FreeControl(b);
    EXPECT_EQ(rig::GetAnimationBindingCacheCount(), 0);
    EXPECT_EQ(rig::GetAnimationBindingCacheStatus().TotalBindingsDestroyed, 1);
    rig::FreeModelInstance(first);
    rig::FreeModelInstance(second);
}

TEST_F(AnimationBindingTest, BonesBindTheirTracksByName) {
    // Hip's position becomes a constant curve at y = 0.6.
    tracks[1].PositionCurve = curves.Constant({0, 0.6f, 0});
    // Per-track LOD error values of 3 and 1 for the group's two tracks.
    group.TransformLODErrorCount = 2;
    float errors[2] = {3.0f, 1.0f};
    group.TransformLODErrors = errors;
    rig::animation_binding* binding = Acquire();
    ASSERT_NE(binding, nullptr);
    ASSERT_EQ(binding->TrackBindingCount, 4);
    const rig::bound_transform_track* t = binding->TrackBindings;
    EXPECT_EQ(t[0].SourceTrackIndex, 0);
    EXPECT_EQ(t[0].Flags, rig::CurveKindAnimated << rig::POSITION_CURVE_SHIFT |
                              rig::CurveKindAnimated << rig::ORIENTATION_CURVE_SHIFT);
    // Before CopyLODErrorValuesFromAnimation the animated root track carries the never-reached
    // value.
    EXPECT_EQ(t[0].LODError, rig::NeverReachedLODError());
    EXPECT_EQ(t[0].Sampler, rig::SampleTrackAAI);
    // Constant curves only: LOD error 0, taken from the value at time 0.
    EXPECT_EQ(t[1].SourceTrackIndex, 1);
    EXPECT_EQ(t[1].LODError, 0.0f);
    EXPECT_FLOAT_EQ(t[1].LODTransform.Position[1], 0.6f);
    // Foot has no track, so it binds to index -1 and the sampler GetTrackSamplerSSS returns.
    EXPECT_EQ(t[2].SourceTrackIndex, -1);
    EXPECT_EQ(t[2].SourceTrack, nullptr);
    EXPECT_EQ(t[2].Sampler, rig::GetTrackSamplerSSS());
    // Scaling the group's values by 2 gives 3 x 2 = 6 for Root and 1 x 2 = 2 for Hip, replacing
    // the constant track's 0; Tail, with no track, keeps the never-reached value.
    rig::CopyLODErrorValuesFromAnimation(*binding, 2.0f);
    EXPECT_FLOAT_EQ(t[0].LODError, 6.0f);
    EXPECT_FLOAT_EQ(t[1].LODError, 2.0f);
    EXPECT_EQ(t[3].LODError, rig::NeverReachedLODError());
    float position[3], orientation[3];
    // Root's loop translation of one unit along x and its quarter turn about y, pi/2, make up the
    // deltas over one loop.
    rig::ComputeTotalDeltasFromBinding(binding, position, orientation);
    const float loop[3] = {1, 0, 0};
    const float turn[3] = {0, 3.14159265f / 2, 0};
    EXPECT_TRUE(FloatsNear(position, loop, 3, 1e-6f));
    EXPECT_TRUE(FloatsNear(orientation, turn, 3, 1e-5f));
    rig::ReleaseAnimationBinding(binding);
}

TEST_F(AnimationBindingTest, PatternsBindWhatTheirWildcardsTake) {
    rig::animation_binding_identifier id;
    rig::MakeDefaultAnimationBindingID(id, &animation, 0);
    id.OnModel = &model;
    id.BonePattern = "H*";
    id.TrackPattern = "h*";  // matching ignores case
    rig::animation_binding* binding = rig::AcquireAnimationBindingFromID(id);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->TrackBindings[0].SourceTrackIndex, -1);  // "Root" is no "H*"
    // Hip matches both patterns, its track "Hip" matching "h*".
    EXPECT_EQ(binding->TrackBindings[1].SourceTrackIndex, 1);
    rig::ReleaseAnimationBinding(binding);
}

TEST_F(AnimationBindingTest, TrackGroupsAreFoundIgnoringCase) {
    int32_t index = -1;
    EXPECT_TRUE(rig::FindTrackGroupForModel(animation, "FIGURE", index));
    EXPECT_EQ(index, 0);
    // Names must match whole, so a longer name with the same prefix is not found.
    EXPECT_FALSE(rig::FindTrackGroupForModel(animation, "Figures", index));
}

TEST_F(AnimationBindingTest, BadAnimationDataBindsAsNoTrack) {
    struct Case {
        const char* what;
        void (*spoil)(AnimationBindingTest&);
        const char* message;
    };
    // Each case spoils one part of the root track or animation and names the error logged once
    // when that track is rejected.
    const Case cases[] = {
        {"time step 0", [](AnimationBindingTest& t) { t.animation.TimeStep = 0.0f; }, "its tracks are not bound"},
        {"duration 0", [](AnimationBindingTest& t) { t.animation.Duration = 0.0f; }, "its tracks are not bound"},
        {"format byte",
         [](AnimationBindingTest& t) {
             static_cast<rig::curve_data_header*>(t.tracks[0].PositionCurve.CurveData.Object)->Format =
                 rig::D3K16uC16uFormat;
         },
         "its stored format does not match"},
        {"degree",
         [](AnimationBindingTest& t) {
             static_cast<rig::curve_data_header*>(t.tracks[0].OrientationCurve.CurveData.Object)->Degree = 4;
         },
         "its degree is above 3"},
        {"dimension",
         [](AnimationBindingTest& t) { t.tracks[0].PositionCurve = t.curves.Float(1, 4, {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1}); },
         "its dimension or counts do not fit"},
        {"counts",
         [](AnimationBindingTest& t) {
             // Raises the count far beyond the two-knot, degree 1 curve's data, so its counts no
             // longer fit.
             static_cast<rig::curve_data_da_k32f_c32f*>(t.tracks[0].PositionCurve.CurveData.Object)->ControlCount = 600;
         },
         "its dimension or counts do not fit"},
    };
    for (const Case& c : cases) {
        // Rebuilding restores whatever the previous case spoiled.
        BuildFigure();
        c.spoil(*this);
        rig::animation_binding* binding = Acquire();
        ASSERT_NE(binding, nullptr) << c.what;
        EXPECT_EQ(binding->TrackBindings[0].SourceTrack, nullptr) << c.what;
        EXPECT_EQ(binding->TrackBindings[0].Sampler, rig::GetTrackSamplerSSS()) << c.what;
        EXPECT_EQ(Count(c.message, rig::ErrorLogMessage), 1) << c.what;
        // Sampling such a binding reads nothing of the bad track: the root stays at rest.
        rig::model_instance* instance = rig::InstantiateModel(model);
        rig::control* control = Play(*instance);
        LocalPoseOf local(4);
        rig::SampleModelAnimationsLODSparse(*instance, 0, 4, *local.pose, 0.0f, nullptr);
        EXPECT_TRUE(FloatsNear(local.pose->Transforms[0].Transform.Position, bones[0].LocalTransform.Position, 3, 0))
            << c.what;
        rig::FreeControl(control);
        rig::FreeModelInstance(instance);
        rig::ReleaseAnimationBinding(binding);
        // The released binding must leave the cache empty, so the next case binds afresh instead
        // of reusing this one.
        EXPECT_EQ(rig::GetAnimationBindingCacheCount(), 0) << c.what;
        // Clearing the log makes each case's message count start at zero.
        messages.clear();
    }
}

TEST_F(AnimationBindingTest, KeyframedTracksSampleTheirFrameAndWarn) {
    // Three position keyframes of 3 floats each, 9 controls in all, with x at 0, 1 and 2.
    rig::curve_data_da_keyframes32f frames = {{rig::DaKeyframes32fFormat, 0}, 3, 9, nullptr};
    float controls[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    frames.Controls = controls;
    tracks[0].PositionCurve.CurveData = {rig::CurveDataDaKeyframes32fType, &frames};
    rig::animation_binding* binding = Acquire();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(Count("keyframed animation tracks", rig::WarningLogMessage), 1);
    EXPECT_EQ(binding->TrackBindings[0].Sampler, rig::SampleTrackUUU);
    rig::transform sample;
    // Frame 1 gives x = 1, frame 9 past the last frame gives the last value, 2, and frame -2 gives
    // the first, 0.
    for (int32_t frame : {1, 9, -2}) {
        // Flags are cleared before each sample so no earlier result carries over.
        sample.Flags = 0;
        rig::SampleTrackUUULocal({0.5f, 1.0f, false, false, frame}, &tracks[0], &binding->TrackBindings[0], sample);
        EXPECT_FLOAT_EQ(sample.Position[0], frame == 1 ? 1.0f : frame > 1 ? 2.0f : 0.0f) << frame;
    }
    rig::ReleaseAnimationBinding(binding);
}

}  // namespace
