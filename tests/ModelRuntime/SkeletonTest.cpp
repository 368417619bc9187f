/*
 * Checks bone lookup by name and the building of a bone's transform relative to the skeleton root.
 * SetUp builds four bones: Root, Spine under Root, Head under Spine, and Tail under Root. Each
 * bone gets a different position, rotation and scale so that wrong composition order shows up.
 * Expected results come from chains of rig::Multiply, applied parent first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FloatsNear.h"
#include "ModelRuntime/Skeleton.h"
#include "RuntimeTest.h"

namespace {

class SkeletonTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        const char* names[4] = {"Root", "Spine", "Head", "Tail"};
        const int32_t parents[4] = {-1, 0, 1, 0};
        bones.resize(4);
        for (int i = 0; i < 4; ++i) {
            bones[i] = rig::bone{};
            bones[i].Name = names[i];
            bones[i].ParentIndex = parents[i];
            rig::transform& t = bones[i].LocalTransform;
            rig::MakeIdentity(t);
            // For bone i, the x position is i + 1, the z-rotation components are the sine and
            // cosine of 0.25 i (their squares sum to one), and the y scale is 1 + 0.5 i; for
            // example bone 3 has a y scale of 2.5.
            t.Position[0] = static_cast<float>(i + 1);
            t.Orientation[2] = std::sin(0.25f * static_cast<float>(i));
            t.Orientation[3] = std::cos(0.25f * static_cast<float>(i));
            t.ScaleShear[1][1] = 1.0f + 0.5f * static_cast<float>(i);
            t.Flags = rig::HasPosition | rig::HasOrientation | rig::HasScaleShear;
        }
        // The skeleton points into bones.data(), so bones must not be resized while the skeleton
        // is in use.
        skeleton = {"Seal", 4, bones.data(), 0};
    }

    // Passes pointers to the first bone's transform and parent-index fields with a stride of
    // sizeof(rig::bone), so the call steps through the bone array to read both fields of each
    // bone.
    void Relative(int32_t bone, rig::transform& result) {
        rig::BuildSkeletonRelativeTransform(sizeof(rig::bone), &bones[0].LocalTransform, sizeof(rig::bone),
                                            &bones[0].ParentIndex, bone, result);
    }

    std::vector<rig::bone> bones;
    rig::skeleton skeleton;
};

::testing::AssertionResult SameTransform(const rig::transform& a, const rig::transform& b) {
    ::testing::AssertionResult result = FloatsNear(a.Position, b.Position, 3, 1e-6f);
    if (result) {
        result = FloatsNear(a.Orientation, b.Orientation, 4, 1e-6f);
    }
    if (result) {
        result = FloatsNear(&a.ScaleShear[0][0], &b.ScaleShear[0][0], 9, 1e-6f);
    }
    return result;
}

TEST_F(SkeletonTest, BonesAreFoundByExactName) {
    int32_t index = -5;
    EXPECT_TRUE(rig::FindBoneByName(&skeleton, "Head", index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(rig::FindBoneByName(&skeleton, "head", index));
    // After a failed lookup, index holds 4, the bone count.
    EXPECT_EQ(index, 4);
    EXPECT_FALSE(rig::FindBoneByName(nullptr, "Head", index));
}

TEST_F(SkeletonTest, RelativeTransformsComposeEveryAncestor) {
    rig::transform result;
    // For the root, which has no parent, the result is its own local transform.
    Relative(0, result);
    EXPECT_TRUE(SameTransform(result, bones[0].LocalTransform));
    rig::transform expected;
    // Tail's parent is Root, so the expected result is Root times Tail.
    rig::Multiply(expected, bones[0].LocalTransform, bones[3].LocalTransform);
    Relative(3, result);
    EXPECT_TRUE(SameTransform(result, expected));
    rig::transform parentAndBone;
    // Head lies under Spine, which lies under Root: the expected result is Root times (Spine times
    // Head).
    rig::Multiply(parentAndBone, bones[1].LocalTransform, bones[2].LocalTransform);
    rig::Multiply(expected, bones[0].LocalTransform, parentAndBone);
    Relative(2, result);
    EXPECT_TRUE(SameTransform(result, expected));
}

}  // namespace
