/*
 * Tests the flat entry points over the runtime: they read and return booleans as 0 or 1, pass
 * control settings through to the control, sample local poses with an allowed error of 0 and build
 * world poses and transforms. The AnimationTest fixture supplies the model, animation, skeleton,
 * bones and the Play helper. Each test frees the controls, instances and poses it makes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "AnimationRig.h"
#include "FloatsNear.h"
#include "ModelRuntime/EntryPoints.h"

namespace {

class EntryPointsTest : public AnimationTest {};

TEST_F(EntryPointsTest, BooleansComeAndGoAsZeroOrOne) {
    rig_model_instance* instance = RigInstantiateModel(&model);
    ASSERT_NE(instance, nullptr);
    rig_control* control = Play(*instance);
    ASSERT_NE(control, nullptr);
    for (int32_t argument : {7, -1, 0x100, 1}) {
        RigSetControlActive(control, 0);
        EXPECT_EQ(RigControlIsActive(control), 0);
        // Any nonzero argument (7, -1, 0x100) sets the control active, and the query always reads
        // back exactly 1.
        RigSetControlActive(control, argument);
        EXPECT_EQ(RigControlIsActive(control), 1) << argument;
    }
    RigSetControlEaseIn(control, 2);
    EXPECT_TRUE(rig::ControlIsActive(*control));
    int32_t index = -1;
    // The lookup returns 1 when the named track group exists and 0 when it does not.
    EXPECT_EQ(RigFindTrackGroupForModel(&animation, "Figure", &index), 1);
    EXPECT_EQ(RigFindTrackGroupForModel(&animation, "Other", &index), 0);
    EXPECT_EQ(RigGetSourceModel(instance), &model);
    RigFreeControl(control);
    RigFreeModelInstance(instance);
}

TEST_F(EntryPointsTest, ControlSettingsForwardToTheControl) {
    rig_model_instance* instance = RigInstantiateModel(&model);
    rig_control* control = Play(*instance);
    RigSetControlLoopCount(control, 3);
    RigSetControlLoopIndex(control, 2);
    RigSetControlSpeed(control, -1.0f);
    RigSetControlWeight(control, 0.5f);
    RigSetControlRawLocalClock(control, 0.25f);
    // Each setting reads back as written, a negative speed included; the local duration of 1 is
    // the fixture animation's length.
    EXPECT_EQ(RigGetControlLoopCount(control), 3);
    EXPECT_EQ(RigGetControlLoopIndex(control), 2);
    EXPECT_EQ(RigGetControlSpeed(control), -1.0f);
    EXPECT_EQ(RigGetControlWeight(control), 0.5f);
    EXPECT_EQ(RigGetControlRawLocalClock(control), 0.25f);
    EXPECT_EQ(RigGetControlLocalDuration(control), 1.0f);
    EXPECT_EQ(RigGetControlDuration(control), rig::GetControlDuration(*control));
    RigFreeControl(control);
    RigFreeModelInstance(instance);
}

// Sampling through local poses asks for allowed error 0: a bone whose LOD
// error an allowed error reaches would be blended toward its rest.
TEST_F(EntryPointsTest, SamplingThroughLocalPosesNeverFadesForLOD) {
    rig_model_instance* instance = RigInstantiateModel(&model);
    rig_control* control = Play(*instance);
    rig::animation_binding* binding =
        rig::GetAnimationBindingFromControlBinding(*rig::GetControlBindingSentinel(*control).ControlNext);
    ASSERT_NE(binding, nullptr);
    for (int32_t t = 0; t < binding->TrackBindingCount; ++t) {
        // Every track gets LOD error 0.5, so an allowed error of 0.9 reaches it and fades the
        // bones while 0 does not.
        binding->TrackBindings[t].LODError = 0.5f;
    }
    RigSetModelClock(instance, 0.5f);
    rig_local_pose* viaEntry = RigNewLocalPose(skeleton.BoneCount);
    rig_local_pose* exact = RigNewLocalPose(skeleton.BoneCount);
    rig_local_pose* faded = RigNewLocalPose(skeleton.BoneCount);
    RigSampleModelAnimations(instance, 0, skeleton.BoneCount, viaEntry);
    rig::SampleModelAnimationsLODSparse(*instance, 0, skeleton.BoneCount, *exact, 0.0f, nullptr);
    rig::SampleModelAnimationsLODSparse(*instance, 0, skeleton.BoneCount, *faded, 0.9f, nullptr);
    for (int32_t b = 0; b < 2; ++b) {
        const rig_transform* a = RigGetLocalPoseTransform(viaEntry, b);
        const rig_transform* e = RigGetLocalPoseTransform(exact, b);
        // A tolerance of 0 requires the entry point to agree bit for bit with sampling at allowed
        // error 0.
        EXPECT_TRUE(FloatsNear(a->Position, e->Position, 3, 0.0f)) << b;
        EXPECT_TRUE(FloatsNear(a->Orientation, e->Orientation, 4, 0.0f)) << b;
    }
    const rig_transform* a = RigGetLocalPoseTransform(viaEntry, 0);
    const rig_transform* f = RigGetLocalPoseTransform(faded, 0);
    // Checks that the faded pose differs, so the exact match above shows the entry point really
    // used 0 and not some larger error.
    EXPECT_FALSE(FloatsNear(a->Position, f->Position, 3, 1e-6f) && FloatsNear(a->Orientation, f->Orientation, 4, 1e-6f))
        << "the fixture fades at a larger allowed error";
    RigFreeLocalPose(viaEntry);
    RigFreeLocalPose(exact);
    RigFreeLocalPose(faded);
    RigFreeControl(control);
    RigFreeModelInstance(instance);
}

TEST_F(EntryPointsTest, WorldPosesAndTransforms) {
    rig_world_pose* pose = RigNewWorldPose(skeleton.BoneCount);
    ASSERT_NE(pose, nullptr);
    rig_local_pose* local = RigNewLocalPose(skeleton.BoneCount);
    for (int32_t b = 0; b < skeleton.BoneCount; ++b) {
        *RigGetLocalPoseTransform(local, b) = bones[static_cast<size_t>(b)].LocalTransform;
    }
    RigBuildWorldPose(&skeleton, 0, skeleton.BoneCount, local, nullptr, pose);
    // An index outside 0 to BoneCount-1 yields null rather than a matrix.
    EXPECT_EQ(RigGetWorldPose4x4(pose, -1), nullptr);
    EXPECT_EQ(RigGetWorldPose4x4(pose, skeleton.BoneCount), nullptr);
    // At rest every skinning matrix is the identity.
    const float* composites = RigGetWorldPoseComposite4x4Array(pose);
    for (int32_t b = 0; b < skeleton.BoneCount; ++b) {
        EXPECT_TRUE(FloatsNear(composites + 16 * b, &rig::GlobalIdentity4x4[0], 16, 1e-5f)) << b;
    }
    rig_transform inverse, product;
    RigBuildInverse(&inverse, &bones[1].LocalTransform);
    // A transform times its inverse is the identity, so its composite 4x4 matches
    // GlobalIdentity4x4.
    RigMultiply(&product, &bones[1].LocalTransform, &inverse);
    float matrix[16];
    RigBuildCompositeTransform4x4(&product, matrix);
    EXPECT_TRUE(FloatsNear(matrix, &rig::GlobalIdentity4x4[0], 16, 1e-5f));
    RigFreeLocalPose(local);
    RigFreeWorldPose(pose);
}

}  // namespace
