/*
 * Tests playback controls: creation defaults, local clock and loop handling, weights and the order
 * of a model instance's control bindings, ease curves, clock recentring and the
 * controlled-animation builder. The Advance helper moves a control's global clock and its pending
 * local delta by the same amount, then reads the raw local clock back, so tests can drive a
 * control directly. Bits compares durations by their exact bit pattern.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "AnimationRig.h"

namespace {

class ControlTest : public AnimationTest {
protected:
    // Moves the control's global clock by `seconds` and reads its local clock.
    float Advance(rig::control& control, float seconds) {
        // The pending local delta and the global clock move together before the raw local clock is
        // read.
        control.dTLocalClockPending += seconds;
        control.Clock += seconds;
        return rig::GetControlRawLocalClock(control);
    }
    static uint32_t Bits(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }
};

TEST_F(ControlTest, ANewControlPlaysOnceAtFullWeight) {
    // Global clock 2 and duration 1.5.
    rig::control* control = rig::CreateControl(2.0f, 1.5f);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(rig::ControlIsActive(*control));
    EXPECT_TRUE(rig::ControlHasEffect(*control));
    EXPECT_EQ(rig::GetControlWeight(*control), 1.0f);
    EXPECT_EQ(rig::GetControlSpeed(*control), 1.0f);
    EXPECT_EQ(rig::GetControlLoopCount(*control), 1);
    EXPECT_EQ(rig::GetControlClock(*control), 2.0f);
    EXPECT_FLOAT_EQ(rig::GetControlDuration(*control), 1.5f);
    EXPECT_EQ(rig::GetControlEffectiveWeight(*control), 1.0f);
    // Loop count 0 means endless looping. Duration and duration left then both report the same
    // fixed bit pattern, and so does speed 0 with two loops.
    rig::SetControlLoopCount(*control, 0);
    EXPECT_EQ(Bits(rig::GetControlDuration(*control)), 0x7F0FFFFFu);
    EXPECT_EQ(Bits(rig::GetControlDurationLeft(*control)), 0x7F0FFFFFu);
    rig::SetControlLoopCount(*control, 2);
    rig::SetControlSpeed(*control, 0.0f);
    EXPECT_EQ(Bits(rig::GetControlDuration(*control)), 0x7F0FFFFFu);
    rig::FreeControl(control);
    EXPECT_EQ(rig::GetControlCount(), 0);
}

TEST_F(ControlTest, AOneLoopControlRunsOnPastItsEnd) {
    rig::control* control = rig::CreateControl(0.0f, 1.0f);
    // One loop: the raw clock runs on to 1.25 while the clamped clock stops at 1, which leaves
    // -0.25 of duration, and neither loop-state flag is set.
    EXPECT_FLOAT_EQ(Advance(*control, 1.25f), 1.25f);
    EXPECT_EQ(rig::GetControlLoopIndex(*control), 0);
    EXPECT_FLOAT_EQ(rig::GetControlClampedLocalClock(*control), 1.0f);
    EXPECT_FLOAT_EQ(rig::GetControlDurationLeft(*control), -0.25f);
    bool underflow = true, overflow = true;
    rig::GetControlLoopState(*control, underflow, overflow);
    EXPECT_FALSE(underflow);
    EXPECT_FALSE(overflow);
    rig::FreeControl(control);
}

TEST_F(ControlTest, LoopsWrapInBothDirections) {
    rig::control* control = rig::CreateControl(0.0f, 1.0f);
    rig::SetControlLoopCount(*control, 0);
    // With endless loops of one second, 2.25 is loop 2 at 0.25.
    EXPECT_NEAR(Advance(*control, 2.25f), 0.25f, 1e-6f);
    EXPECT_EQ(rig::GetControlLoopIndex(*control), 2);
    // The total is now -1.25, which is loop -2 plus 0.75. Having passed the end and then the
    // start, both flags are set.
    EXPECT_NEAR(Advance(*control, -3.5f), 0.75f, 1e-6f);
    EXPECT_EQ(rig::GetControlLoopIndex(*control), -2);
    bool underflow = false, overflow = false;
    rig::GetControlLoopState(*control, underflow, overflow);
    EXPECT_TRUE(underflow && overflow);
    // Three loops: 2.5 of them leave loop 2 half done; further stays in loop 2.
    rig::SetControlLoopCount(*control, 3);
    rig::SetControlLoopIndex(*control, 0);
    rig::SetControlRawLocalClock(*control, 0.0f);
    // With three loops, 2.5 is loop 2 at 0.5. A further second stays in the last loop, at 1.5.
    EXPECT_NEAR(Advance(*control, 2.5f), 0.5f, 1e-6f);
    EXPECT_EQ(rig::GetControlLoopIndex(*control), 2);
    EXPECT_NEAR(Advance(*control, 1.0f), 1.5f, 1e-6f);
    EXPECT_EQ(rig::GetControlLoopIndex(*control), 2);
    rig::SetControlSpeed(*control, -1.0f);
    // Running backwards, the time left back to the start is two full loops plus 1.5, so 3.5.
    EXPECT_NEAR(rig::GetControlDurationLeft(*control), 3.5f, 1e-6f);
    rig::FreeControl(control);
}

TEST_F(ControlTest, AControlWithoutDurationStaysClamped) {
    rig::control* control = rig::CreateControl(0.0f, 0.0f);
    rig::SetControlLoopCount(*control, 0);
    // A duration of zero keeps the local clock at 0 and the loop index at 0, even when looping
    // endlessly.
    EXPECT_EQ(Advance(*control, 5.0f), 0.0f);
    EXPECT_EQ(rig::GetControlLoopIndex(*control), 0);
    rig::FreeControl(control);
}

TEST_F(ControlTest, ZeroWeightMovesTheBindingsToTheBack) {
    rig::model_instance* instance = rig::InstantiateModel(model);
    rig::control* first = Play(*instance);
    rig::control* second = Play(*instance);
    rig::model_control_binding& sentinel = rig::GetModelBindingSentinel(*instance);
    // The sentinel heads the instance's binding ring, and the newest control's binding sits at
    // ModelNext.
    EXPECT_EQ(sentinel.ModelNext->Control, second);
    rig::SetControlWeight(*second, 0.5f);
    EXPECT_EQ(sentinel.ModelNext->Control, second);
    // Weight 0.5 leaves the order alone. Weight 0 moves the second binding behind the first, to
    // ModelPrev, and weight 1 later brings it back to the front.
    rig::SetControlWeight(*second, 0.0f);
    EXPECT_EQ(sentinel.ModelNext->Control, first);
    EXPECT_EQ(sentinel.ModelPrev->Control, second);
    rig::SetControlActive(*first, false);
    EXPECT_FALSE(rig::ControlHasEffect(*first));
    rig::SetControlWeight(*second, 1.0f);
    EXPECT_EQ(sentinel.ModelNext->Control, second);
    rig::FreeModelInstance(instance);
    // Freeing the instance leaves both controls alive. The first, unused and flagged
    // free-when-unused, is freed by FreeControlIfUnused; the second, without the flag, is not and
    // is freed by hand.
    EXPECT_EQ(rig::GetControlCount(), 2);  // controls outlive their bindings
    EXPECT_TRUE(rig::ControlIsUnused(*first));
    first->Flags |= rig::ControlFreeWhenUnusedFlag;
    EXPECT_TRUE(rig::FreeControlIfUnused(first));
    EXPECT_FALSE(rig::FreeControlIfUnused(second));
    rig::FreeControl(second);
}

TEST_F(ControlTest, EaseCurvesShapeTheEffectiveWeight) {
    rig::control* control = rig::CreateControl(0.0f, 1.0f);
    rig::SetControlEaseIn(*control, true);
    // Ease-in from clock 0 to 1 with curve values 0, 0, 1, 1: the weight is 0 up to the start, 0.5
    // midway and 1 from the end on.
    rig::SetControlEaseInCurve(*control, 0.0f, 1.0f, 0, 0, 1, 1);
    const float expected[][2] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {3.0f, 1.0f}};
    for (const auto& [clock, weight] : expected) {
        control->Clock = clock;
        EXPECT_NEAR(rig::GetControlEffectiveWeight(*control), weight, 1e-6f) << clock;
    }
    // An ease-out then an ease-in: down, a straight line between, up again.
    rig::SetControlEaseOut(*control, true);
    rig::SetControlEaseOutCurve(*control, 0.0f, 1.0f, 1, 1, 0, 0);
    // The ease-out goes from 1 to 0 between clocks 0 and 1, and the ease-in starts at 0.5 between
    // 2 and 3. Between 1 and 2 the multiplier runs straight from 0 to 0.5, giving 0.25 at 1.5;
    // 3e-3 allows for the curve shape.
    rig::SetControlEaseInCurve(*control, 2.0f, 3.0f, 0.5f, 0.5f, 1, 1);
    const float outIn[][2] = {{0.0f, 1.0f}, {1.0f, 0.0f}, {1.5f, 0.25f}, {3.0f, 1.0f}};
    for (const auto& [clock, weight] : outIn) {
        control->Clock = clock;
        EXPECT_NEAR(rig::GetControlEaseCurveMultiplier(*control), weight, 3e-3f) << clock;
    }
    rig::SetControlActive(*control, false);
    // An inactive control has zero effective weight whatever its ease curves say.
    EXPECT_EQ(rig::GetControlEffectiveWeight(*control), 0.0f);
    rig::FreeControl(control);
}

TEST_F(ControlTest, RecentringMovesGlobalClocksOnly) {
    rig::control* control = rig::CreateControl(3600.25f, 1.0f);
    rig::SetControlLoopCount(*control, 0);
    // A pending local delta is set so the check below covers it as well.
    control->dTLocalClockPending = 1.5f;
    const float local = rig::GetControlRawLocalClock(*control);
    const int32_t loop = rig::GetControlLoopIndex(*control);
    rig::SetControlEaseInCurve(*control, 3600.0f, 3601.0f, 0, 0, 1, 1);
    // Shifting by -3600 moves the global clock from 3600.25 to 0.25 and the ease end from 3601 to
    // 1. The raw local clock and loop index keep their values.
    rig::RecenterAllControlClocks(-3600.0f);
    EXPECT_FLOAT_EQ(rig::GetControlClock(*control), 0.25f);
    EXPECT_FLOAT_EQ(control->EaseInEndClock, 1.0f);
    EXPECT_EQ(rig::GetControlRawLocalClock(*control), local);
    EXPECT_EQ(rig::GetControlLoopIndex(*control), loop);
    rig::FreeControl(control);
}

TEST_F(ControlTest, BuilderChecksTrackGroupIndices) {
    rig::model_instance* instance = rig::InstantiateModel(model);
    rig::controlled_animation_builder* builder = rig::BeginControlledAnimation(0.0f, animation);
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->TrackGroups[0].AccumulationMode, rig::NoAccumulation);
    // The animation has one track group, so index 1 and index -1 each log one range error.
    rig::SetTrackGroupTarget(*builder, 1, *instance);
    rig::SetTrackGroupAccumulation(*builder, -1, rig::VariableDeltaAccumulation);
    EXPECT_EQ(Count("TrackGroupIndex 1 is out of range [0, 1)", rig::ErrorLogMessage), 1);
    EXPECT_EQ(Count("TrackGroupIndex -1 is out of range [0, 1)", rig::ErrorLogMessage), 1);
    rig::control* control = rig::EndControlledAnimation(builder);
    ASSERT_NE(control, nullptr);
    // The only target given used an invalid index, so no binding exists and the control is unused.
    EXPECT_TRUE(rig::ControlIsUnused(*control));  // no target, no binding
    // A null builder yields a null control.
    EXPECT_EQ(rig::EndControlledAnimation(nullptr), nullptr);
    group.AccumulationFlags = 4;
    EXPECT_EQ(rig::AccumulationModeFromTrackGroup(group), rig::VariableDeltaAccumulation);
    group.AccumulationFlags = 5;
    EXPECT_EQ(rig::AccumulationModeFromTrackGroup(group), rig::ConstantExtractionAccumulation);
    rig::FreeControl(control);
    rig::FreeModelInstance(instance);
}

}  // namespace
