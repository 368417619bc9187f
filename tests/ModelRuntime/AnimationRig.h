#pragma once
// A small figure for the animation runtime's tests, built in memory as the
// loader leaves records: a skeleton "Root" -> "Hip" -> "Foot" (plus "Tail"
// under the root), its model "Figure", and an animation whose one track
// group "Figure" animates the root (a translation of one unit along x over
// its second, turning a quarter about y) and the hip (up and down); "Foot"
// and "Tail" have no track. Curves are float curves unless a case swaps one.
// The fixture frees every control, instance and binding a case left.

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "CurveImage.h"
#include "ModelRuntime/AnimationBinding.h"
#include "ModelRuntime/Control.h"
#include "ModelRuntime/ControlledAnimation.h"
#include "ModelRuntime/Curve.h"
#include "ModelRuntime/FileInfo.h"
#include "ModelRuntime/LocalPose.h"
#include "ModelRuntime/ModelInstance.h"
#include "ModelRuntime/Retarget.h"
#include "ModelRuntime/RuntimeMath.h"
#include "ModelRuntime/WorldPose.h"
#include "RuntimeTest.h"

// Float curves over arrays the store keeps alive.
class CurveStore {
public:
    rig::curve2 Float(int degree, int dimension, std::vector<float> knots, std::vector<float> controls) {
        knotArrays.push_back(std::move(knots));
        controlArrays.push_back(std::move(controls));
        records.emplace_back();
        rig::curve2 curve;
        rig::CurveMakeStaticDaK32fC32f(&curve, &records.back(), static_cast<int32_t>(knotArrays.back().size()),
                                       degree, dimension, knotArrays.back().data(), controlArrays.back().data());
        return curve;
    }
    rig::curve2 Identity(int dimension) {
        identities.push_back({{rig::DaIdentityFormat, 0}, static_cast<int16_t>(dimension)});
        rig::curve2 curve;
        curve.CurveData.Type = rig::CurveDataDaIdentityType;
        curve.CurveData.Object = &identities.back();
        return curve;
    }
    rig::curve2 Constant(std::vector<float> value) {
        const int dimension = static_cast<int>(value.size());
        return Float(0, dimension, {0.0f}, std::move(value));
    }
    // A quantised curve through the writers' quantiser.
    rig::curve2 Quantised(int format, int degree, int dimension, const std::vector<float>& knots,
                          const std::vector<float>& controls) {
        WrittenCurve written;
        if (!WriteCurve(format, degree, dimension, static_cast<int>(knots.size()), knots.data(), controls.data(),
                        written)) {
            ADD_FAILURE() << "curve not written";
        }
        images.push_back(std::make_unique<CurveImage>(written));
        return images.back()->Curve();
    }

private:
    std::deque<std::vector<float>> knotArrays;
    std::deque<std::vector<float>> controlArrays;
    std::deque<rig::curve_data_da_k32f_c32f> records;
    std::deque<rig::curve_data_da_identity> identities;
    std::vector<std::unique_ptr<CurveImage>> images;
};

inline rig::transform MakeTransform(float x, float y, float z, float angleAboutY = 0.0f) {
    rig::transform t;
    rig::MakeIdentity(t);
    const float p[3] = {x, y, z};
    const float q[4] = {0.0f, std::sin(angleAboutY / 2), 0.0f, std::cos(angleAboutY / 2)};
    rig::SetTransformWithIdentityCheck(t, p, q, rig::GlobalIdentity3x3);
    return t;
}

// The inverse of every bone's rest world matrix.
inline void FillInverseWorld(std::vector<rig::bone>& bones) {
    for (size_t i = 0; i < bones.size(); ++i) {
        rig::transform world;
        rig::BuildSkeletonRelativeTransform(sizeof(rig::bone), &bones[0].LocalTransform, sizeof(rig::bone),
                                            &bones[0].ParentIndex, static_cast<int32_t>(i), world);
        rig::transform inverse;
        rig::BuildInverse(inverse, world);
        rig::BuildCompositeTransform4x4(inverse, bones[i].InverseWorld4x4);
    }
}

class AnimationTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        BuildFigure();
    }

    void TearDown() override {
        EXPECT_EQ(rig::GetControlCount(), 0) << "controls left";
        EXPECT_EQ(rig::GetModelInstanceCount(), 0) << "instances left";
        EXPECT_EQ(rig::GetAnimationBindingCacheCount(), 0) << "bindings left";
        rig::ResetAnimationRuntime();
        RuntimeTest::TearDown();
    }

public:
    // The figure and its animation as described above, afresh.
    void BuildFigure() {
        const char* names[4] = {"Root", "Hip", "Foot", "Tail"};
        const int32_t parents[4] = {-1, 0, 1, 0};
        const rig::transform rest[4] = {MakeTransform(0, 1, 0), MakeTransform(0, 0.5f, 0, 0.3f),
                                        MakeTransform(0.25f, -0.5f, 0), MakeTransform(0, 0, -0.5f)};
        const float lodErrors[4] = {4.0f, 2.0f, 0.5f, 0.1f};
        bones.resize(4);
        for (int i = 0; i < 4; ++i) {
            bones[i] = rig::bone{};
            bones[i].Name = names[i];
            bones[i].ParentIndex = parents[i];
            bones[i].LocalTransform = rest[i];
            bones[i].LODError = lodErrors[i];
        }
        FillInverseWorld(bones);
        skeleton = {"Figure", 4, bones.data(), 0};
        model = {};
        model.Name = "Figure";
        model.Skeleton = &skeleton;
        rig::MakeIdentity(model.InitialPlacement);

        // Root: x from 0 to 1 over the second, a quarter turn about y.
        const float s = std::sin(0.25f * 3.14159265f);
        const float c = std::cos(0.25f * 3.14159265f);
        tracks.resize(2);
        tracks[0] = {"Root", 0, curves.Float(1, 4, {0, 1}, {0, 0, 0, 1, 0, s, 0, c}),
                     curves.Float(1, 3, {0, 1}, {0, 0, 0, 1, 0, 0}), curves.Identity(9)};
        // Hip: up and down twice a second, degree 2.
        tracks[1] = {"Hip", 0, curves.Identity(4),
                     curves.Float(2, 3, {0, 0.25f, 0.5f, 0.75f, 1}, {0, 0.5f, 0, 0, 0.7f, 0, 0, 0.5f, 0, 0, 0.7f, 0, 0, 0.5f, 0}),
                     curves.Identity(9)};
        group = {};
        group.Name = "Figure";
        group.TransformTrackCount = 2;
        group.TransformTracks = tracks.data();
        rig::MakeIdentity(group.InitialPlacement);
        group.LoopTranslation[0] = 1.0f;
        groups = {&group};
        animation = {"Walk", 1.0f, 1.0f / 30, 1.0f, 1, groups.data()};
    }

    // A control playing the animation on the instance (accumulation by the
    // track group's flags unless given).
    rig::control* Play(rig::model_instance& instance, float clock = 0.0f, int mode = -1,
                       const rig::animation* played = nullptr) {
        const rig::animation& a = played ? *played : animation;
        rig::controlled_animation_builder* builder = rig::BeginControlledAnimation(clock, a);
        int32_t index = 0;
        EXPECT_TRUE(rig::FindTrackGroupForModel(a, instance.Model->Name, index));
        rig::SetTrackGroupTarget(*builder, index, instance);
        if (mode >= 0) {
            rig::SetTrackGroupAccumulation(*builder, index, static_cast<rig::accumulation_mode>(mode));
        }
        return rig::EndControlledAnimation(builder);
    }

    std::vector<rig::bone> bones;
    rig::skeleton skeleton;
    rig::model model;
    CurveStore curves;
    std::vector<rig::transform_track> tracks;
    rig::track_group group;
    std::vector<rig::track_group*> groups;
    rig::animation animation;
};

// Owned poses.
struct LocalPoseOf {
    explicit LocalPoseOf(int32_t bones) : pose(rig::NewLocalPose(bones)) {}
    ~LocalPoseOf() { rig::FreeLocalPose(pose); }
    rig::local_pose* pose;
};
struct WorldPoseOf {
    explicit WorldPoseOf(int32_t bones) : pose(rig::NewWorldPose(bones)) {}
    ~WorldPoseOf() { rig::FreeWorldPose(pose); }
    rig::world_pose* pose;
};
