/*
 * Checks the retargeter cache: retargeters are shared per ordered pair of models and
 * reference-counted, bones map by name with rebasing from both rest poses, and a thousand entries
 * keep a low tree height. The fixture's second model shares everything with the first except a
 * skeleton in which one bone has no matching name and another has a different rest transform. Each
 * Acquire must be matched by one Release, and the cache count reaches 0 only when every reference
 * is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AnimationRig.h"
#include "FloatsNear.h"

namespace {

class RetargetTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        // Bone 1 is renamed so it has no match, and bone 2 gets a different rest transform.
        otherBones = bones;
        otherBones[1].Name = "Pelvis";  // no such bone in the figure
        otherBones[2].LocalTransform = MakeTransform(0.5f, -0.25f, 0, 0.7f);
        otherSkeleton = {"Other", 4, otherBones.data(), 0};
        other = model;
        other.Skeleton = &otherSkeleton;
    }
    std::vector<rig::bone> otherBones;
    rig::skeleton otherSkeleton;
    rig::model other;
};

TEST_F(RetargetTest, PairsAreSharedByDirection) {
    rig::retargeter* ab = rig::AcquireRetargeter(&model, &other);
    ASSERT_NE(ab, nullptr);
    // The same ordered pair gives back the same retargeter, with one more reference.
    EXPECT_EQ(rig::AcquireRetargeter(&model, &other), ab);
    EXPECT_EQ(ab->ReferenceCount, 2);
    // The reverse direction is its own entry.
    rig::retargeter* ba = rig::AcquireRetargeter(&other, &model);
    EXPECT_NE(ba, ab);
    EXPECT_EQ(rig::GetRetargetCacheCount(), 2);
    rig::ReleaseRetargeter(ab);
    rig::ReleaseRetargeter(ab);
    rig::ReleaseRetargeter(ba);
    EXPECT_EQ(rig::GetRetargetCacheCount(), 0);
    rig::ReleaseRetargeter(nullptr);
}

TEST_F(RetargetTest, BonesMapByNameWithRebasingFromBothRestPoses) {
    rig::retargeter* r = rig::AcquireRetargeter(&model, &other);
    ASSERT_NE(r, nullptr);
    // Indexed by the To skeleton's bones: its renamed bone 1 gets -1, and the others find their
    // source bone.
    EXPECT_EQ(r->SourceBoneIndices[0], 0);
    EXPECT_EQ(r->SourceBoneIndices[1], -1);
    EXPECT_EQ(r->SourceBoneIndices[2], 2);
    // The unmatched bone's rebasing transform holds the To skeleton's rest position.
    EXPECT_TRUE(FloatsNear(r->RebasingTransforms[1].Position, otherBones[1].LocalTransform.Position, 3, 0));
    // Identical rest poses (bone 0) leave a sample as it is; without
    // scale/shear the result has flags 3.
    rig::transform sample = MakeTransform(0.3f, 0.2f, 0.1f, 0.5f);
    sample.Flags = 7;
    rig::transform rebased;
    rig::RebasingTransform(rebased, sample, r->RebasingTransforms[0]);
    EXPECT_TRUE(FloatsNear(rebased.Position, sample.Position, 3, 1e-6f));
    EXPECT_TRUE(FloatsNear(rebased.Orientation, sample.Orientation, 4, 1e-6f));
    EXPECT_EQ(rebased.Flags, 7u);  // the sample carries scale/shear
    sample.Flags = 1;
    // Input and output may be the same transform.
    rig::RebasingTransform(sample, sample, r->RebasingTransforms[0]);
    EXPECT_EQ(sample.Flags, 3u);
    rig::ReleaseRetargeter(r);
}

TEST_F(RetargetTest, ArgumentsAreChecked) {
    rig::model bare = model;
    bare.Skeleton = nullptr;
    rig::skeleton empty = {"Empty", 0, nullptr, 0};
    rig::model hollow = model;
    hollow.Skeleton = &empty;
    // Each null or empty argument gives null and one error with its own message.
    const struct {
        const rig::model* from;
        const rig::model* to;
        const char* message;
    } cases[] = {
        {nullptr, &model, "From is not allowed to be 0"},
        {&model, nullptr, "To is not allowed to be 0"},
        {&bare, &model, "From->Skeleton is not allowed to be 0"},
        {&model, &bare, "To->Skeleton is not allowed to be 0"},
        {&model, &hollow, "To->Skeleton->BoneCount != 0 was not true"},
        {&hollow, &model, "From->Skeleton->BoneCount != 0 was not true"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rig::AcquireRetargeter(c.from, c.to), nullptr);
        EXPECT_EQ(Errors(c.message), 1) << c.message;
    }
}

TEST_F(RetargetTest, AThousandIncreasingPairsStayBalanced) {
    // 1001 copies give distinct addresses, so each consecutive pair is a new, increasing key.
    std::vector<rig::model> models(1001, model);
    std::vector<rig::retargeter*> held;
    for (int i = 0; i < 1000; ++i) {
        held.push_back(rig::AcquireRetargeter(&models[i], &models[i + 1]));
        ASSERT_NE(held.back(), nullptr);
    }
    EXPECT_EQ(rig::GetRetargetCacheCount(), 1000);
    // 1000 increasing keys would make a chain in an unbalanced tree; a height of 14 at most needs
    // rebalancing.
    EXPECT_LE(rig::GetRetargetCacheHeight(), 14);
    // Acquiring again adds a reference, hence the extra release below.
    EXPECT_EQ(rig::AcquireRetargeter(&models[500], &models[501]), held[500]);
    rig::ReleaseRetargeter(held[500]);
    // Released in a scrambled order.
    for (int i = 0; i < 1000; ++i) {
        // 7919 shares no factor with 1000, so i * 7919 % 1000 visits each index exactly once.
        rig::ReleaseRetargeter(held[(i * 7919) % 1000]);
    }
    EXPECT_EQ(rig::GetRetargetCacheCount(), 0);
    EXPECT_EQ(rig::GetRetargetCacheHeight(), 0);
}

}  // namespace
