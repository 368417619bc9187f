// Animation files bound to a model and sampled: a model file's animations
// (its own models too, when it has any) bound track group by track group to
// a skeleton named after the group's tracks, then played through the
// general and direct paths and root motion at clocks before, inside and
// past the animation, in each accumulation mode.
//
// The input: the bytes of a .rig file.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ModelRuntime/Control.h"
#include "ModelRuntime/ControlledAnimation.h"
#include "ModelRuntime/File.h"
#include "ModelRuntime/FileInfo.h"
#include "ModelRuntime/LocalPose.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/ModelInstance.h"
#include "ModelRuntime/WorldPose.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"
#include "tests/support/RigFiles.h"

namespace {

// Caps the skeleton built from one track group: a group with 100 transform tracks gives 64 bones,
// made from tracks 0 to 63.
constexpr int32_t MAX_BONES = 64;
// Caps the animations, the track groups of each animation and the file's own models tried for each
// group at four each, so one input plays at most 4 × 4 × (1 + 4) = 80 times.
constexpr int32_t MAX_GROUPS = 4;

// Instantiates the model, then plays the animation's group groupIndex on it once per accumulation
// mode, sampling at four clocks each time; both poses are sized to the skeleton's bone count.
void Play(const rig::animation& animation, int32_t groupIndex, const rig::model& model) {
    const int32_t bones = model.Skeleton->BoneCount;
    rig::model_instance* instance = rig::InstantiateModel(model);
    rig::local_pose* local = rig::NewLocalPose(bones);
    rig::world_pose* world = rig::NewWorldPose(bones);
    // Playback is skipped when any of the three is missing, but all three free calls below still
    // run.
    if (instance && local && world) {
        // Modes 0, 1 and 2 are cast to accumulation_mode; a missing builder or control ends the
        // loop for the modes left.
        for (int mode = 0; mode < 3; ++mode) {
            rig::controlled_animation_builder* builder = rig::BeginControlledAnimation(0.0f, animation);
            if (!builder) {
                break;
            }
            rig::SetTrackGroupTarget(*builder, groupIndex, *instance);
            rig::SetTrackGroupAccumulation(*builder, groupIndex, static_cast<rig::accumulation_mode>(mode));
            rig::control* control = rig::EndControlledAnimation(builder);
            if (!control) {
                break;
            }
            // Only mode 1 gets a loop count of 1; modes 0 and 2 get 0.
            rig::SetControlLoopCount(*control, mode == 1 ? 1 : 0);
            // The negative clock sits before the start, and 0.0 comes last to return the model to
            // the start.
            for (float clock : {0.3f, 1.7f, -0.4f, 0.0f}) {
                rig::SetModelClock(*instance, clock);
                float translation[3], rotation[3];
                // The last argument is true only in mode 2.
                rig::GetRootMotionVectors(*instance, 0.5f, translation, rotation, mode == 2);
                // The fifth argument grows with the mode: 0, 0.5 and 1.0.
                rig::SampleModelAnimationsAcceleratedLOD(*instance, bones, nullptr, local, *world, 0.5f * mode);
                rig::SampleModelAnimationsLODSparse(*instance, 0, bones, *local, 0.0f, nullptr);
                // Rebuilds the world pose from the sparse local pose, overwriting what the
                // accelerated call wrote.
                rig::BuildWorldPose(*model.Skeleton, 0, bones, *local, nullptr, *world);
            }
            // Each mode's control is freed before the next builder begins.
            rig::FreeControl(control);
        }
    }
    rig::FreeWorldPose(world);
    rig::FreeLocalPose(local);
    rig::FreeModelInstance(instance);
}

}  // namespace

FUZZ_TARGET(AnimationSampling) {
    FuzzHost host;
    rig::ResetLog();
    // LoadRig takes a vector, so the input is copied whole.
    const std::vector<uint8_t> bytes(data, data + size);
    rig::file* file = LoadRig(bytes);
    // When the file fails to load, info stays null and nothing is played.
    rig::file_info* info = file ? rig::GetFileInfo(*file) : nullptr;
    if (info) {
        for (int32_t a = 0; a < info->AnimationCount && a < MAX_GROUPS; ++a) {
            const rig::animation* animation = info->Animations[a];
            // A null animation skips all of its groups.
            for (int32_t g = 0; animation && g < animation->TrackGroupCount && g < MAX_GROUPS; ++g) {
                const rig::track_group* group = animation->TrackGroups[g];
                if (!group) {
                    continue;
                }
                // A skeleton of the group's tracks, each under the one before.
                std::vector<rig::bone> bones;
                for (int32_t t = 0; t < group->TransformTrackCount && t < MAX_BONES; ++t) {
                    rig::bone bone = {};
                    bone.Name = group->TransformTracks[t].Name;
                    // Each bone's parent is the bone before it: bone 0 gets −1, bone 1 gets 0 and
                    // bone 2 gets 1, so the bones form one chain.
                    bone.ParentIndex = t - 1;
                    rig::MakeIdentity(bone.LocalTransform);
                    std::memcpy(bone.InverseWorld4x4, rig::GlobalIdentity4x4, sizeof(bone.InverseWorld4x4));
                    // The LOD error rises with the index: 0, 1, 2 and so on.
                    bone.LODError = static_cast<float>(t);
                    bones.push_back(bone);
                }
                // A group with no transform tracks gives no skeleton and is skipped.
                if (bones.empty()) {
                    continue;
                }
                // The skeleton and its bones are locals of this iteration, so the model points at
                // them only while this Play runs.
                rig::skeleton skeleton = {group->Name, static_cast<int32_t>(bones.size()), bones.data(), 1};
                rig::model model = {};
                model.Name = group->Name;
                model.Skeleton = &skeleton;
                Play(*animation, g, model);
                // The same group is also played on the file's own models that have at least one
                // bone.
                for (int32_t m = 0; m < info->ModelCount && m < MAX_GROUPS; ++m) {
                    const rig::model* own = info->Models[m];
                    if (own && own->Skeleton && own->Skeleton->BoneCount > 0) {
                        Play(*animation, g, *own);
                    }
                }
            }
        }
    }
    // The animations and models played come from this file's file_info, so the file is freed only
    // after all playing ends.
    rig::FreeFile(file);
    rig::ResetAnimationRuntime();
}
