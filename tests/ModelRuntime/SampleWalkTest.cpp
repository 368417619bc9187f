/*
 * Plays the sample disc's walk loop on the shipped figure and checks the result against the data's
 * own loop record. The test loads both files, instantiates the figure's model, builds a controlled
 * animation whose track group (found by the model's name) targets the instance and accumulates
 * root motion with variable deltas, and checks that every bone has a source track. It then steps
 * the clock through 60 frames of 1/60 s, summing the root-motion translation and recording the
 * lowest and highest world height of the two ball bones. Objects are freed in reverse order of
 * creation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "AnimationRig.h"
#include "ModelRuntime/File.h"
#include "RigFiles.h"

namespace {

// The sample disc's figure walking: its files as the program ships them.
class SampleWalkTest : public RuntimeTest {
protected:
    // Resets the animation runtime before the base TearDown runs its check that every tracked
    // block was freed.
    void TearDown() override {
        rig::ResetAnimationRuntime();
        RuntimeTest::TearDown();
    }

    // Each file's bytes are kept for the whole test. std::deque::emplace_back leaves earlier
    // elements in place, so a buffer already passed to LoadRig is not moved by a later Load.
    rig::file* Load(const char* path) {
        const std::string text = ReadTextFile(std::string(ZORVELLO_SAMPLE_DISC) + "/" + path);
        bytes.emplace_back(text.begin(), text.end());
        return LoadRig(bytes.back());
    }
    std::deque<std::vector<uint8_t>> bytes;
};

TEST_F(SampleWalkTest, TheWalkMovesTheRootByItsLoopAndTheFeetUpAndDown) {
    rig::file* figureFile = Load("common/models/MainCharacter_Male_Outdoor.rig");
    rig::file* walkFile = Load("common/animations/MainCharacter_Male_Animation_Walk_Loop.rig");
    ASSERT_NE(figureFile, nullptr);
    ASSERT_NE(walkFile, nullptr);
    const rig::file_info& figureInfo = *rig::GetFileInfo(*figureFile);
    const rig::file_info& walkInfo = *rig::GetFileInfo(*walkFile);
    ASSERT_EQ(figureInfo.ModelCount, 1);
    ASSERT_EQ(walkInfo.AnimationCount, 1);
    const rig::model& figure = *figureInfo.Models[0];
    const rig::animation& walk = *walkInfo.Animations[0];
    const rig::skeleton& skeleton = *figure.Skeleton;
    int32_t leftBall = -1, rightBall = -1;
    ASSERT_TRUE(rig::FindBoneByName(&skeleton, "bjLeftBall", leftBall));
    ASSERT_TRUE(rig::FindBoneByName(&skeleton, "bjRigthBall", rightBall));

    rig::model_instance* instance = rig::InstantiateModel(figure);
    rig::controlled_animation_builder* builder = rig::BeginControlledAnimation(0.0f, walk);
    int32_t group = -1;
    // The track group is chosen by the figure model's name and its index is written to group.
    ASSERT_TRUE(rig::FindTrackGroupForModel(walk, figure.Name, group));
    rig::SetTrackGroupTarget(*builder, group, *instance);
    rig::SetTrackGroupAccumulation(*builder, group, rig::VariableDeltaAccumulation);
    rig::control* control = rig::EndControlledAnimation(builder);
    ASSERT_NE(control, nullptr);
    rig::SetControlLoopCount(*control, 0);
    // Gets the animation binding from the first binding in the control's list, the one after the
    // sentinel.
    const rig::animation_binding* binding =
        rig::GetAnimationBindingFromControlBinding(*control->BindingSentinel.ControlNext);
    ASSERT_NE(binding, nullptr);
    // Every skeleton bone must receive a source track from the walk.
    for (int32_t b = 0; b < skeleton.BoneCount; ++b) {
        const char* name = skeleton.Bones[b].Name;
        EXPECT_NE(binding->TrackBindings[b].SourceTrack, nullptr) << name;
    }

    LocalPoseOf scratch(skeleton.BoneCount);
    WorldPoseOf pose(skeleton.BoneCount);
    float moved[3] = {0, 0, 0};
    float lowest[2] = {1e9f, 1e9f}, highest[2] = {-1e9f, -1e9f};
    // 60 steps of 1/60 s cover one second of clock; frame 60 sets the clock to 1.0.
    for (int frame = 1; frame <= 60; ++frame) {
        const float seconds = 1.0f / 60.0f;
        rig::SetModelClock(*instance, static_cast<float>(frame) * seconds);
        float translation[3], rotation[3];
        // Each call returns the root's motion over the last 1/60 s; summed, these give the total
        // movement.
        rig::GetRootMotionVectors(*instance, seconds, translation, rotation, false);
        for (int k = 0; k < 3; ++k) {
            moved[k] += translation[k];
        }
        rig::SampleModelAnimationsAcceleratedLOD(*instance, skeleton.BoneCount, nullptr, scratch.pose, *pose.pose,
                                                 0.0f);
        const int32_t feet[2] = {leftBall, rightBall};
        for (int f = 0; f < 2; ++f) {
            // Element 13 of the bone's world 4x4 is taken as the foot's height.
            const float height = rig::GetWorldPose4x4(*pose.pose, feet[f])[13];
            lowest[f] = std::min(lowest[f], height);
            highest[f] = std::max(highest[f], height);
        }
    }
    const rig::track_group& walkGroup = *walk.TrackGroups[group];
    // The x and z totals must match the group's LoopTranslation, and the z value must exceed 1, so
    // the walk actually moves the figure forward.
    EXPECT_NEAR(moved[0], walkGroup.LoopTranslation[0], 1e-3f);
    EXPECT_NEAR(moved[2], walkGroup.LoopTranslation[2], 1e-2f);
    EXPECT_GT(walkGroup.LoopTranslation[2], 1.0f);
    for (int f = 0; f < 2; ++f) {
        // Each foot must rise and fall by more than 0.02 over the second.
        EXPECT_GT(highest[f] - lowest[f], 0.02f) << f;
    }
    rig::FreeControl(control);
    rig::FreeModelInstance(instance);
    rig::FreeFile(walkFile);
    rig::FreeFile(figureFile);
}

}  // namespace
