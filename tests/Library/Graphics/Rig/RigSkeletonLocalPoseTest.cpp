/*
 * Checks that a RigSkeleton wrapping a three-bone runtime skeleton allocates exactly one tracked
 * local pose of three bones, that a null skeleton gets no pose, and that destroying the wrapper
 * frees the pose, restoring the tracked allocation count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Library/Graphics/Rig/RigModelTemplate.h"
#include "ModelRuntime/LocalPose.h"
#include "ModelRuntime/Memory.h"
#include "ModelRuntime/Skeleton.h"

TEST(RigSkeletonLocalPoseTest, ASkeletonOwnsALocalPoseOfItsBones) {
    rig::ResetAllocator();
    const int32_t blocks = rig::GetTrackedAllocationCount();
    std::vector<rig::bone> bones(3);
    for (rig::bone& bone : bones) {
        bone = rig::bone{};
        bone.ParentIndex = -1;
        rig::MakeIdentity(bone.LocalTransform);
    }
    rig::skeleton skeleton = {"Figure", 3, bones.data(), 0};
    {
        RigSkeleton wrapper(&skeleton);
        ASSERT_NE(wrapper.GetLocalPose(), nullptr);
        EXPECT_EQ(rig::GetLocalPoseBoneCount(*wrapper.GetLocalPose()), 3);
        EXPECT_EQ(rig::GetTrackedAllocationCount(), blocks + 1);
        RigSkeleton empty(nullptr);
        EXPECT_EQ(empty.GetLocalPose(), nullptr);
    }
    EXPECT_EQ(rig::GetTrackedAllocationCount(), blocks);
}
