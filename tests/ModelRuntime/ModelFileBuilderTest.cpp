#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ModelRuntime/Curve.h"
#include "ModelRuntime/File.h"
#include "ModelRuntime/FileInfo.h"
#include "ModelRuntime/Skeleton.h"
#include "RigFiles.h"
#include "RuntimeTest.h"
#include "tools/writers/ModelFileBuilder.h"

namespace {

using rigw::CurveDescription;

// What the model-file builder writes, read back through the loader.
class ModelFileBuilderTest : public RuntimeTest {
protected:
    void TearDown() override {
        rig::FreeFile(file);
        RuntimeTest::TearDown();
    }

    const rig::file_info* Load(const std::vector<uint8_t>& written) {
        bytes = written;
        file = LoadRig(bytes);
        return file ? rig::GetFileInfo(*file) : nullptr;
    }

    std::vector<uint8_t> bytes;
    rig::file* file = nullptr;
};

// p x m for a row vector p: the runtime's layout, translation in 12 to 14.
std::vector<float> TransformPoint(const float* m, const std::vector<float>& p) {
    std::vector<float> result(3);
    for (int column = 0; column < 3; ++column) {
        result[column] = p[0] * m[column] + p[1] * m[4 + column] + p[2] * m[8 + column] + m[12 + column];
    }
    return result;
}

// Root: a quarter turn about z, lifted to z = 1. Arm: one along the root's x,
// stretched twice along its own x. Hand: one along the arm's (stretched) x.
// Worked by hand, a bone-space point p lies in model space at
//   root: R p + (0, 0, 1), arm: R S p + (0, 1, 1), hand: R S p + (0, 3, 1)
// with R (x, y, z) = (-y, x, z) and S (x, y, z) = (2x, y, z). Each bone's
// inverse placement must take those model-space points back.
TEST_F(ModelFileBuilderTest, EachBoneCarriesTheInverseOfItsRestPlacement) {
    rigw::SkeletonDescription skeleton;
    skeleton.name = "Chain";
    rigw::BoneDescription root, arm, hand;
    root.name = "Root";
    root.transform.flags = 3;
    root.transform.position[2] = 1.0f;
    root.transform.orientation[2] = std::sin(0.25f * 3.14159265f);
    root.transform.orientation[3] = std::cos(0.25f * 3.14159265f);
    arm.name = "Arm";
    arm.parent = 0;
    arm.transform.flags = 5;
    arm.transform.position[0] = 1.0f;
    arm.transform.scaleShear[0] = 2.0f;
    hand.name = "Hand";
    hand.parent = 1;
    hand.transform.flags = 1;
    hand.transform.position[0] = 1.0f;
    skeleton.bones = {root, arm, hand};
    rigw::ModelFileDescription description;
    description.skeletons = {skeleton};
    std::vector<uint8_t> written;
    ASSERT_TRUE(rigw::MakeModelFile(description, rigw::ModelFileOptions(), written));
    const rig::file_info* info = Load(written);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->SkeletonCount, 1);
    ASSERT_EQ(info->Skeletons[0]->BoneCount, 3);

    struct Case {
        int bone;
        std::vector<float> model, local;
    };
    const Case cases[] = {
        {0, {0, 0, 1}, {0, 0, 0}},  {0, {0, 1, 1}, {1, 0, 0}},  {1, {0, 1, 1}, {0, 0, 0}},
        {1, {0, 3, 1}, {1, 0, 0}},  {1, {-1, 1, 1}, {0, 1, 0}}, {2, {0, 3, 1}, {0, 0, 0}},
        {2, {0, 3, 2}, {0, 0, 1}},  {2, {-1, 3, 1}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<float> local = TransformPoint(info->Skeletons[0]->Bones[c.bone].InverseWorld4x4, c.model);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(local[k], c.local[k], 1e-5f) << "bone " << c.bone << ", model point " << c.model[0] << ","
                                                     << c.model[1] << "," << c.model[2] << ", axis " << k;
        }
    }
}

// Constant curves have no knot times: described by their controls alone,
// they keep those controls.
TEST_F(ModelFileBuilderTest, ConstantCurvesKeepTheirValuesWithoutKnotTimes) {
    rigw::AnimationDescription animation;
    animation.name = "Hold";
    rigw::TrackGroupDescription group;
    group.name = "Chain";
    rigw::TransformTrackDescription track;
    track.name = "Arm";
    track.position = CurveDescription{4, 0, 3, {}, {1, 2, 3}};
    track.orientation = CurveDescription{5, 0, 4, {}, {0, 0.6f, 0, 0.8f}};
    track.scaleShear = CurveDescription{3, 0, 9, {}, {2, 0, 0, 0, 3, 0, 0, 0, 4}};
    group.transformTracks = {track};
    animation.trackGroups = {group};
    std::vector<uint8_t> written;
    ASSERT_TRUE(rigw::MakeAnimationFile(animation, rigw::ModelFileOptions(), written));
    const rig::file_info* info = Load(written);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->AnimationCount, 1);
    const rig::transform_track& loaded = info->Animations[0]->TrackGroups[0]->TransformTracks[0];
    struct Case {
        const rig::curve2* curve;
        std::vector<float> values;
    };
    const Case cases[] = {{&loaded.PositionCurve, {1, 2, 3}},
                          {&loaded.OrientationCurve, {0, 0.6f, 0, 0.8f}},
                          {&loaded.ScaleShearCurve, {2, 0, 0, 0, 3, 0, 0, 0, 4}}};
    for (const Case& c : cases) {
        const int dimension = static_cast<int>(c.values.size());
        std::vector<float> identity(c.values.size(), 0.0f), value(c.values.size(), -1.0f);
        EXPECT_TRUE(rig::CurveIsConstantNotIdentity(*c.curve)) << dimension;
        rig::CurveExtractKnotValue(*c.curve, 0, value.data(), identity.data(), dimension);
        EXPECT_EQ(value, c.values) << dimension;
    }

    // Any other curve needs a knot time per control.
    animation.trackGroups[0].transformTracks[0].position = CurveDescription{1, 1, 3, {}, {1, 2, 3}};
    EXPECT_FALSE(rigw::MakeAnimationFile(animation, rigw::ModelFileOptions(), written));
}

}  // namespace
