/*
 * Tests model instances built on the four-bone rig from AnimationTest. SetUp makes one instance,
 * Start plays controls on it, and TearDown frees the instance and then every control kept in
 * controls. Most tests set the model clock and compare the accelerated sampler with the general
 * path, which is sparse local sampling followed by BuildWorldPose. Root-motion tests read the
 * root's movement through GetRootMotionVectors and UpdateModelMatrix. RootAngle gives the expected
 * turn about y.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AnimationRig.h"
#include "FloatsNear.h"

namespace {

// The root's turn about y at t: its orientation curve blends the identity and
// a quarter turn linearly, then normalises.
float RootAngle(float t) {
    // Half the quarter turn, so sin and cos of it are the y and w parts of the quarter-turn
    // quaternion; the lerp and the angle 2·atan2(y, w) ignore normalisation. At t = 1 it gives
    // π/2, and at t = 0.5 it gives 2·atan2(0.354, 0.854) = π/4.
    const float half = 3.14159265f / 4;
    return 2.0f * std::atan2(t * std::sin(half), (1.0f - t) + t * std::cos(half));
}

// Holds one instance and every control a test starts, so TearDown can release them even when an
// assertion ends the test early.
class ModelInstanceTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        // An ASSERT in SetUp stops the test body, so no test runs on a null instance.
        instance = rig::InstantiateModel(model);
        ASSERT_NE(instance, nullptr);
    }
    void TearDown() override {
        rig::FreeModelInstance(instance);
        for (rig::control* control : controls) {
            rig::FreeControl(control);
        }
        AnimationTest::TearDown();
    }
    // Play comes from the base fixture. The control is kept in controls so TearDown frees it, and
    // it is returned for weight, speed and loop settings.
    rig::control* Start(float clock = 0.0f, int mode = -1) {
        controls.push_back(Play(*instance, clock, mode));
        return controls.back();
    }
    // The world pose through the general path, for comparison.
    void General(rig::world_pose& result, const float* offset = nullptr) {
        // Samples bones 0 to 4 at LOD 0 into a local pose, then composes world transforms with the
        // optional offset. Every control's weight takes part in the blend.
        LocalPoseOf local(4);
        rig::SampleModelAnimationsLODSparse(*instance, 0, 4, *local.pose, 0.0f, nullptr);
        rig::BuildWorldPose(skeleton, 0, 4, *local.pose, offset, result);
    }
    void Accelerated(rig::world_pose& result, const float* offset = nullptr) {
        // The scratch local pose is needed even when the direct path never writes to it; a null
        // scratch is reported as an error.
        LocalPoseOf scratch(4);
        rig::SampleModelAnimationsAcceleratedLOD(*instance, 4, offset, scratch.pose, result, 0.0f);
    }

    rig::model_instance* instance = nullptr;
    std::vector<rig::control*> controls;
};

TEST_F(ModelInstanceTest, InstancesLieOn16ByteBoundaries) {
    // Both the record size and each returned address must be multiples of 16. The count of 71 is
    // these 70 plus the fixture's instance.
    EXPECT_EQ(sizeof(rig::model_instance) % 16, 0u);
    std::vector<rig::model_instance*> more;
    for (int i = 0; i < 70; ++i) {
        more.push_back(rig::InstantiateModel(model));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(more.back()) % 16, 0u);
    }
    EXPECT_EQ(rig::GetModelInstanceCount(), 71);
    for (rig::model_instance* m : more) {
        rig::FreeModelInstance(m);
    }
    rig::model bare = model;
    bare.Skeleton = nullptr;
    // A model without a skeleton yields no instance and exactly one error.
    EXPECT_EQ(rig::InstantiateModel(bare), nullptr);
    EXPECT_EQ(Errors("Model.Skeleton is not allowed to be 0"), 1);
    rig::FreeModelInstance(nullptr);
}

// A control with weight 0 has no effect, so the accelerated pose must equal the offset rest pose
// exactly (tolerance 0). offset[14] is the z translation of the column-major matrix.
TEST_F(ModelInstanceTest, WithoutEffectTheRestPoseIsPlacedByTheOffset) {
    WorldPoseOf rest(4), world(4);
    alignas(16) float offset[16];
    std::memcpy(offset, rig::GlobalIdentity4x4, sizeof(offset));
    offset[14] = -3.0f;
    rig::BuildRestWorldPose(skeleton, 0, 4, offset, *rest.pose);
    Accelerated(*world.pose, offset);
    EXPECT_TRUE(FloatsNear(world.pose->WorldTransformBuffer, rest.pose->WorldTransformBuffer, 64, 0));
    rig::control* control = Start();
    rig::SetControlWeight(*control, 0.0f);
    rig::SetModelClock(*instance, 0.5f);
    Accelerated(*world.pose, offset);
    EXPECT_TRUE(FloatsNear(world.pose->WorldTransformBuffer, rest.pose->WorldTransformBuffer, 64, 0));
    LocalPoseOf local(4);
    // A null scratch pointer is rejected with one error.
    rig::SampleModelAnimationsAcceleratedLOD(*instance, 4, nullptr, nullptr, *world.pose, 0.0f);
    EXPECT_EQ(Errors("&Scratch is not allowed to be 0"), 1);
}

// One control alone takes the direct path. Its weight of 0.3 must not change the pose, because the
// general result at weight 1 has to match it.
TEST_F(ModelInstanceTest, OneControlTakesTheDirectPathWithTheSamePose) {
    rig::control* control = Start();
    rig::SetControlWeight(*control, 0.3f);
    WorldPoseOf direct(4), general(4);
    for (float clock : {0.1f, 0.45f, 0.8f}) {
        rig::SetModelClock(*instance, clock);
        Accelerated(*direct.pose);
        // The weight is raised only for the general sample and restored before the next clock, so
        // the direct path always sees 0.3.
        rig::SetControlWeight(*control, 1.0f);
        General(*general.pose);
        rig::SetControlWeight(*control, 0.3f);
        EXPECT_TRUE(FloatsNear(direct.pose->WorldTransformBuffer, general.pose->WorldTransformBuffer, 64, 1e-5f));
        EXPECT_TRUE(FloatsNear(direct.pose->CompositeTransformBuffer, general.pose->CompositeTransformBuffer, 64, 1e-5f));
    }
    // The root moved along x by the clock.
    EXPECT_NEAR(rig::GetWorldPose4x4(*direct.pose, 0)[12], 0.8f, 1e-5f);
    // A second control with effect: the general path, blending both.
    rig::control* other = Start(0.8f);
    // The second control starts at 0.8, so at clock 0.8 its local time is 0 and its root x is 0.
    // Blending 0.3 × 0.8 with 1 × 0 over a total weight of 1.3 gives about 0.185, which implies
    // the new control's weight is 1.
    rig::SetModelClock(*instance, 0.8f);
    Accelerated(*direct.pose);
    General(*general.pose);
    EXPECT_TRUE(FloatsNear(direct.pose->WorldTransformBuffer, general.pose->WorldTransformBuffer, 64, 1e-5f));
    EXPECT_NEAR(rig::GetWorldPose4x4(*direct.pose, 0)[12], 0.8f * 0.3f / 1.3f, 1e-5f);
    (void)other;
}

// In VariableDeltaAccumulation mode both paths hold the root at identity, and the movement is
// reported separately.
TEST_F(ModelInstanceTest, RootMotionModeHoldsTheRootAndReportsItsMovement) {
    Start(0.0f, rig::VariableDeltaAccumulation);
    rig::SetModelClock(*instance, 0.5f);
    WorldPoseOf direct(4), general(4);
    Accelerated(*direct.pose);
    General(*general.pose);
    for (const rig::world_pose* pose : {direct.pose, general.pose}) {
        const float* root = rig::GetWorldPose4x4(*pose, 0);
        EXPECT_TRUE(FloatsNear(root, rig::GlobalIdentity4x4, 16, 1e-6f));
    }
    float translation[3], rotation[3];
    // 0.5 is the time step. The last argument set to true returns the reversed movement, so both
    // vectors are negated.
    rig::GetRootMotionVectors(*instance, 0.5f, translation, rotation, false);
    // Half the loop: half a unit along x in the root's frame at the start,
    // and an eighth of a turn about y.
    EXPECT_NEAR(translation[0], 0.5f, 1e-5f);
    EXPECT_NEAR(rotation[1], RootAngle(0.5f), 1e-5f);
    rig::GetRootMotionVectors(*instance, 0.5f, translation, rotation, true);
    EXPECT_NEAR(translation[0], -0.5f, 1e-5f);
    EXPECT_NEAR(rotation[1], -RootAngle(0.5f), 1e-5f);
}

// With loop count 0 the control keeps looping past its end, and the test expects loop index 1
// after the clock crosses 1.
TEST_F(ModelInstanceTest, RootMotionAcrossAWrapAddsOneLoop) {
    rig::control* control = Start(0.0f, rig::VariableDeltaAccumulation);
    rig::SetControlLoopCount(*control, 0);
    rig::SetModelClock(*instance, 0.9f);
    rig::GetControlRawLocalClock(*control);
    rig::SetModelClock(*instance, 1.1f);
    float translation[3], rotation[3];
    rig::GetRootMotionVectors(*instance, 0.2f, translation, rotation, false);
    EXPECT_EQ(rig::GetControlLoopIndex(*control), 1);
    // x(0.1) - x(0.9) + one loop of 1 along x, seen from the root's turn at 0.9.
    const float turn = RootAngle(0.1f) - RootAngle(0.9f) + 3.14159265f / 2;
    // The x distance is 0.1 − 0.9 + 1 = 0.2, expressed in the root frame turned by RootAngle(0.9).
    EXPECT_NEAR(translation[0], 0.2f * std::cos(RootAngle(0.9f)), 1e-5f);
    EXPECT_NEAR(rotation[1], turn, 1e-5f);
    // A negative speed plays the same frame backwards.
    rig::SetControlSpeed(*control, -1.0f);
    rig::SetModelClock(*instance, 1.3f);
    float back[3];
    rig::GetRootMotionVectors(*instance, 0.2f, back, rotation, false);
    EXPECT_LT(back[0], 0.0f);
    EXPECT_NEAR(rotation[1], -turn, 1e-5f);
}

// Without a loop count the control plays once.
TEST_F(ModelInstanceTest, AOneShotControlStopsMovingAtItsEnd) {
    Start(0.0f, rig::VariableDeltaAccumulation);
    rig::SetModelClock(*instance, 0.9f);
    float translation[3], rotation[3];
    rig::GetRootMotionVectors(*instance, 0.9f, translation, rotation, false);
    rig::SetModelClock(*instance, 1.5f);
    rig::GetRootMotionVectors(*instance, 0.6f, translation, rotation, false);
    // From 0.9 to 1.5 only 0.1 of the animation is left, so x moves 0.1 in the root frame at 0.9.
    EXPECT_NEAR(translation[0], 0.1f * std::cos(RootAngle(0.9f)), 1e-5f);
    rig::SetModelClock(*instance, 2.5f);
    rig::GetRootMotionVectors(*instance, 1.0f, translation, rotation, false);
    const float zero[3] = {0, 0, 0};
    // Once the control is past its end, a later step yields exactly zero movement and zero turn.
    EXPECT_TRUE(FloatsNear(translation, zero, 3, 0));
    EXPECT_TRUE(FloatsNear(rotation, zero, 3, 0));
}

TEST_F(ModelInstanceTest, LoopTranslationModeAndTheModelMatrix) {
    // Loop count 0 lets the control keep playing past the end of its loop.
    rig::control* control = Start(0.0f, rig::ConstantExtractionAccumulation);
    rig::SetControlLoopCount(*control, 0);
    rig::SetModelClock(*instance, 0.25f);
    alignas(16) float matrix[16];
    std::memcpy(matrix, rig::GlobalIdentity4x4, sizeof(matrix));
    matrix[14] = 2.0f;
    float separate[16];
    rig::UpdateModelMatrix(*instance, 0.25f, matrix, separate, false);
    // Writing in place must give the same matrix as writing to separate storage; both calls start
    // from the same input.
    rig::UpdateModelMatrix(*instance, 0.25f, matrix, matrix, false);
    EXPECT_TRUE(FloatsNear(matrix, separate, 16, 0));
    // The root's x of 0.25 at clock 0.25 is added to the placement, and the z of 2 is kept.
    EXPECT_NEAR(matrix[12], 0.25f, 1e-6f);
    EXPECT_NEAR(matrix[14], 2.0f, 1e-6f);
    // A rotation turns the model in its own frame before its placement.
    const float quarter[3] = {0, 3.14159265f / 2, 0};
    const float none[3] = {0, 0, 0};
    float turned[16];
    rig::ApplyRootMotionVectorsToMatrix(rig::GlobalIdentity4x4, none, quarter, turned);
    // A quarter turn about y maps x to −z and z to +x. In column-major order these are elements 2
    // and 8.
    EXPECT_NEAR(turned[2], -1.0f, 1e-6f);
    EXPECT_NEAR(turned[8], 1.0f, 1e-6f);
}

// A second clock set adds its own delta to the control's clock rather than replacing the first.
TEST_F(ModelInstanceTest, SettingTheClockTwiceAccumulatesBothDeltas) {
    rig::control* control = Start();
    rig::SetControlLoopCount(*control, 0);
    rig::SetModelClock(*instance, 0.25f);
    rig::SetModelClock(*instance, 0.5f);
    EXPECT_FLOAT_EQ(rig::GetControlRawLocalClock(*control), 0.5f);
}

// Retargeting from a skeleton whose bone 1 sits at y 0.75 must make the accelerated call give the
// general result exactly, and it must create one retarget cache entry.
TEST_F(ModelInstanceTest, RetargetedControlsTakeTheGeneralPath) {
    std::vector<rig::bone> otherBones = bones;
    otherBones[1].LocalTransform = MakeTransform(0, 0.75f, 0);
    FillInverseWorld(otherBones);
    rig::skeleton otherSkeleton = {"Other", 4, otherBones.data(), 0};
    rig::model other = model;
    other.Skeleton = &otherSkeleton;
    rig::controlled_animation_builder* builder = rig::BeginControlledAnimation(0.0f, animation);
    rig::SetTrackGroupTarget(*builder, 0, *instance);
    // The binding is set by hand after SetTrackGroupTarget and before EndControlledAnimation, so
    // the finished control carries both bases.
    builder->TrackGroups[0].BindingID.FromBasis = &other;
    builder->TrackGroups[0].BindingID.ToBasis = &model;
    controls.push_back(rig::EndControlledAnimation(builder));
    EXPECT_TRUE(rig::ControlIsRetargeted(*controls.back()));
    rig::SetModelClock(*instance, 0.5f);
    WorldPoseOf accelerated(4), general(4);
    Accelerated(*accelerated.pose);
    General(*general.pose);
    EXPECT_TRUE(FloatsNear(accelerated.pose->WorldTransformBuffer, general.pose->WorldTransformBuffer, 64, 0));
    EXPECT_EQ(rig::GetRetargetCacheCount(), 1);
}

}  // namespace
