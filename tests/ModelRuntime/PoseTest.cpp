/*
 * Exercises the local-pose cycle (begin, weighted accumulation, end with LOD fading), modulation
 * compositing between two local poses, and world poses built from local and rest poses. Argument
 * failures are counted through the Errors helper. The Pass helper runs one full
 * begin/accumulate/end cycle over all four bones but writes only bone 1, so the other bones show
 * what the end step does with bones that got nothing. Several tests reuse one pose across passes,
 * so each expectation also shows that a pass carries no weight over from the one before.
 */
#include <gtest/gtest.h>

#include "AnimationRig.h"
#include "FloatsNear.h"

namespace {

class PoseTest : public AnimationTest {
protected:
    // One pass over every bone with the given contributions to bone 1.
    void Pass(rig::local_pose& pose, const std::vector<std::pair<float, rig::transform>>& contributions,
              float allowedError = 0.0f) {
        // Begin and End cover the same range, first bone 0 and count 4, so every bone of the
        // four-bone pose is reset and then finished in the same pass.
        rig::BeginLocalPoseAccumulation(pose, 0, 4, nullptr);
        for (const auto& [weight, t] : contributions) {
            // Every contribution lands on bone 1 against the same skeleton, so their weights build
            // up on that bone alone.
            rig::AccumulateLocalTransform(pose, 1, 1, weight, skeleton, rig::BlendQuaternionDirectly, t);
        }
        // An allowedError of 0, the default, keeps every bone as written even when the skeleton
        // has an LOD type, as the LOD test shows.
        rig::EndLocalPoseAccumulationLOD(pose, 0, 4, skeleton, allowedError, nullptr);
    }
    // Returns a reference into the pose's own storage, valid only while that pose lives.
    const rig::transform& Entry(const rig::local_pose& pose, int bone) { return pose.Transforms[bone].Transform; }
};

TEST_F(PoseTest, BonesNobodyWroteComeOutAtRest) {
    LocalPoseOf local(4);
    ASSERT_NE(local.pose, nullptr);
    // A fresh pose is expected to have a 16-byte aligned transform array and a FillThreshold of
    // 0.2.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(local.pose->Transforms) % 16, 0u);
    EXPECT_FLOAT_EQ(local.pose->FillThreshold, 0.2f);
    const rig::transform moved = MakeTransform(5, 5, 5);
    Pass(*local.pose, {{1.0f, moved}});
    EXPECT_TRUE(FloatsNear(Entry(*local.pose, 1).Position, moved.Position, 3, 0));
    // An empty pass right after a full-weight one must return every bone, bone 1 included, to the
    // skeleton's rest transform.
    Pass(*local.pose, {});
    for (int b = 0; b < 4; ++b) {
        EXPECT_TRUE(FloatsNear(Entry(*local.pose, b).Position, bones[b].LocalTransform.Position, 3, 0)) << b;
    }
}

TEST_F(PoseTest, WeightBelowTheThresholdIsFilledFromTheRestPose) {
    LocalPoseOf local(4);
    const rig::transform moved = MakeTransform(1, 0.5f, 0, 0.3f);
    // Weight 0.1 is below the 0.2 threshold, so the rest pose makes up the missing 0.1 and the
    // result is an even mix of the moved and rest positions.
    Pass(*local.pose, {{0.1f, moved}});
    const float even[3] = {0.5f, 0.5f, 0.0f};
    EXPECT_TRUE(FloatsNear(Entry(*local.pose, 1).Position, even, 3, 1e-6f));
    // Weight 0.5 is above the threshold, so no rest is mixed in and position and orientation match
    // the written transform.
    Pass(*local.pose, {{0.5f, moved}});
    EXPECT_TRUE(FloatsNear(Entry(*local.pose, 1).Position, moved.Position, 3, 1e-6f));
    EXPECT_TRUE(FloatsNear(Entry(*local.pose, 1).Orientation, moved.Orientation, 4, 1e-5f));
}

TEST_F(PoseTest, BonesBelowTheAllowedErrorFadeToRestOnlyWithALODType) {
    LocalPoseOf local(4);
    const rig::transform moved = MakeTransform(3, 3, 3);
    // Hip's LOD error is 2: at most 0.8 x 2.5 makes it exactly rest.
    skeleton.LODType = 1;
    Pass(*local.pose, {{1.0f, moved}}, 2.5f);
    EXPECT_TRUE(FloatsNear(Entry(*local.pose, 1).Position, bones[1].LocalTransform.Position, 3, 0));
    // The same skeleton and transform with allowedError 0 keep bone 1 exactly where it was
    // written.
    Pass(*local.pose, {{1.0f, moved}}, 0.0f);
    EXPECT_TRUE(FloatsNear(Entry(*local.pose, 1).Position, moved.Position, 3, 0));
    // Between the end and the allowed error: part way.
    Pass(*local.pose, {{1.0f, moved}}, 2.2f);
    // Only the x range is checked: strictly inside (0, 3) means a blend, neither end.
    EXPECT_GT(Entry(*local.pose, 1).Position[0], 0.0f);
    EXPECT_LT(Entry(*local.pose, 1).Position[0], 3.0f);
    // With LODType 0 the 2.5 error that forced rest above has no effect, so the fade depends on
    // the skeleton's LOD type.
    skeleton.LODType = 0;
    Pass(*local.pose, {{1.0f, moved}}, 2.5f);
    EXPECT_TRUE(FloatsNear(Entry(*local.pose, 1).Position, moved.Position, 3, 0));
}

TEST_F(PoseTest, ModulationCopiesAtOneLeavesAtZeroAndRefusesOtherSizes) {
    LocalPoseOf base(4);
    LocalPoseOf other(4);
    LocalPoseOf small(3);
    Pass(*base.pose, {});
    Pass(*other.pose, {{1.0f, MakeTransform(9, 9, 9)}});
    // Weights 0.3 and 0.0 with no mask leave base at rest, so without a mask the second weight
    // decides the mix.
    rig::ModulationCompositeLocalPoseSparse(*base.pose, 0.3f, 0.0f, nullptr, *other.pose, nullptr);
    EXPECT_TRUE(FloatsNear(Entry(*base.pose, 1).Position, bones[1].LocalTransform.Position, 3, 0));
    rig::ModulationCompositeLocalPoseSparse(*base.pose, 0.0f, 0.5f, nullptr, *other.pose, nullptr);
    // Per axis this is (rest + 9) / 2, halfway between bone 1's rest position and the 9, 9, 9
    // written into other.
    const float half[3] = {4.5f, 4.75f, 4.5f};
    EXPECT_TRUE(FloatsNear(Entry(*base.pose, 1).Position, half, 3, 1e-6f));
    rig::ModulationCompositeLocalPoseSparse(*base.pose, 0.0f, 1.0f, nullptr, *other.pose, nullptr);
    EXPECT_TRUE(FloatsNear(Entry(*base.pose, 1).Position, Entry(*other.pose, 1).Position, 3, 0));
    // A mask weighs bone by bone between the two weights.
    float weights[2] = {0.0f, 1.0f};
    rig::track_mask mask = {0.0f, 2, weights};
    // Base goes back to rest first, so the masked result below is compared with rest and not with
    // the earlier copy.
    Pass(*base.pose, {});
    rig::ModulationCompositeLocalPoseSparse(*base.pose, 0.0f, 1.0f, &mask, *other.pose, nullptr);
    EXPECT_TRUE(FloatsNear(Entry(*base.pose, 1).Position, Entry(*other.pose, 1).Position, 3, 0));
    EXPECT_TRUE(FloatsNear(Entry(*base.pose, 0).Position, bones[0].LocalTransform.Position, 3, 0));
    // A three-bone pose cannot be composited into a four-bone one, and the mismatch is reported
    // once.
    rig::ModulationCompositeLocalPoseSparse(*base.pose, 0.0f, 1.0f, nullptr, *small.pose, nullptr);
    EXPECT_EQ(Errors("GetLocalPoseBoneCount(CompositePose) 3 must be 4"), 1);
}

TEST_F(PoseTest, LocalPoseChecksItsArguments) {
    alignas(16) unsigned char memory[512];
    // Four bytes past a 16-byte boundary is refused with null and one alignment error.
    EXPECT_EQ(rig::NewLocalPoseInPlace(2, memory + 4), nullptr);
    EXPECT_EQ(Errors("IS_ALIGNED_16(Memory) was not true"), 1);
    // The size for 100000000 bones does not fit an int32, so 0 comes back with one error.
    EXPECT_EQ(rig::GetResultingLocalPoseSize(100000000), 0);
    EXPECT_EQ(Errors("is out of range for an int32 ResultingSize"), 1);
    // 512 aligned bytes are enough for two bones, as the non-null result requires.
    rig::local_pose* pose = rig::NewLocalPoseInPlace(2, memory);
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(rig::GetLocalPoseTransform(*pose, 2), nullptr);
    EXPECT_EQ(Errors("BoneIndex 2 is out of range [0, 2)"), 1);
    // First bone 1 plus count 2 gives an end of 3, outside the closed range [0, 2].
    rig::EndLocalPoseAccumulationLOD(*pose, 1, 2, skeleton, 0, nullptr);
    EXPECT_EQ(Errors("FirstBone + BoneCount 3 is out of range [0, 2]"), 1);
    // The first bone is checked against the half-open range [0, 2), the end against the closed
    // one.
    rig::EndLocalPoseAccumulationLOD(*pose, -1, 1, skeleton, 0, nullptr);
    EXPECT_EQ(Errors("FirstBone -1 is out of range [0, 2)"), 1);
}

TEST_F(PoseTest, WorldPosesPlaceRootsByTheOffset) {
    WorldPoseOf rest(4);
    WorldPoseOf world(4);
    LocalPoseOf local(4);
    Pass(*local.pose, {});
    rig::BuildRestWorldPose(skeleton, 0, 4, nullptr, *rest.pose);
    rig::BuildWorldPose(skeleton, 0, 4, *local.pose, nullptr, *world.pose);
    // 64 floats are the four 4x4 matrices, so an all-rest local pose must give exactly the rest
    // world pose.
    EXPECT_TRUE(FloatsNear(world.pose->WorldTransformBuffer, rest.pose->WorldTransformBuffer, 64, 1e-6f));
    // At rest each composite is the identity.
    for (int b = 0; b < 4; ++b) {
        EXPECT_TRUE(FloatsNear(rig::GetWorldPoseComposite4x4(*world.pose, b), rig::GlobalIdentity4x4, 16, 1e-5f)) << b;
    }
    alignas(16) float offset[17];
    // Copying to offset + 1 puts the matrix 4 bytes past a 16-byte boundary, so BuildWorldPose
    // must accept an unaligned offset.
    std::memcpy(offset + 1, rig::GlobalIdentity4x4, sizeof(rig::GlobalIdentity4x4));
    offset[13] = 10.0f;  // unaligned on purpose: translation x of 10
    rig::BuildWorldPose(skeleton, 0, 4, *local.pose, offset + 1, *world.pose);
    for (int b = 0; b < 4; ++b) {
        float expected[16];
        std::memcpy(expected, rig::GetWorldPose4x4(*rest.pose, b), sizeof(expected));
        // The offset's rotation is the identity, so each bone's world matrix differs from rest
        // only by 10 in the translation x at index 12.
        expected[12] += 10.0f;
        EXPECT_TRUE(FloatsNear(rig::GetWorldPose4x4(*world.pose, b), expected, 16, 1e-5f)) << b;
    }
}

TEST_F(PoseTest, WorldPoseChecksItsArguments) {
    alignas(16) unsigned char memory[1024];
    // ExcludeComposites leaves CompositeTransformBuffer null, so building composites fails and
    // composite lookups return null.
    rig::world_pose* pose = rig::NewWorldPoseInPlace(4, rig::ExcludeComposites, memory);
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->CompositeTransformBuffer, nullptr);
    rig::BuildWorldPoseComposites(skeleton, 0, 4, *pose);
    EXPECT_EQ(Errors("Result.CompositeTransformBuffer is not allowed to be 0"), 1);
    // World matrices can be looked up only for indices in [0, 4).
    EXPECT_EQ(rig::GetWorldPose4x4(*pose, -1), nullptr);
    EXPECT_EQ(rig::GetWorldPose4x4(*pose, 4), nullptr);
    EXPECT_NE(rig::GetWorldPose4x4(*pose, 3), nullptr);
    EXPECT_EQ(rig::GetWorldPoseComposite4x4(*pose, 0), nullptr);
    // First bone 2 with count 3 ends at 5, past the four bones.
    rig::BuildRestWorldPose(skeleton, 2, 3, nullptr, *pose);
    EXPECT_EQ(Errors("OnePastLastBone 5 is out of range [0, 4]"), 1);
    LocalPoseOf local(2);
    // The local pose holds two bones, so 3 valid local bones is out of range.
    rig::BuildWorldPoseLOD(skeleton, 0, 4, 0, 3, *local.pose, nullptr, *pose);
    EXPECT_EQ(Errors("OnePastLastValidLocalBone 3 is out of range [0, 2]"), 1);
    EXPECT_EQ(rig::GetBoneCountForLOD(nullptr, 1.0f), 0);
    EXPECT_EQ(Errors("Skeleton != NULL is not allowed to be 0"), 1);
    skeleton.LODType = 1;
    EXPECT_EQ(rig::GetBoneCountForLOD(&skeleton, 2.0f), 2);  // 4 and 2 reach 1.6
    // With allowed error 0 every one of the four bones is kept.
    EXPECT_EQ(rig::GetBoneCountForLOD(&skeleton, 0.0f), 4);
}

}  // namespace
