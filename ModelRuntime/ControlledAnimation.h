#pragma once
// Controlled animations: one track group of an animation bound to one model
// instance and driven by a control. Built with BeginControlledAnimation,
// SetTrackGroupTarget, SetTrackGroupAccumulation and EndControlledAnimation;
// sampled through ControlledAnimationCallbacks into local poses, straight
// into world matrices, and into root motion.

#include <cstdint>

#include "ModelRuntime/AnimationBinding.h"

namespace rig {

struct animation;
struct track_group;
struct track_mask;
struct control;
struct model_instance;
struct model_control_binding;
struct model_control_callbacks;
struct local_pose;
struct world_pose;
struct skeleton;

enum accumulation_mode : int32_t {
    NoAccumulation = 0,
    ConstantExtractionAccumulation = 1,  // from the track group's loop translation or periodic loop
    VariableDeltaAccumulation = 2,       // from the root bone's track; the root held at the origin
};

// The callbacks' state inside each binding of a control to a model instance.
struct controlled_animation {
    animation_binding* Binding;
    accumulation_mode AccumulationMode;
    const track_mask* TrackMask;  // a weight per source track, or null
    const track_mask* ModelMask;  // a weight per skeleton bone, or null
};

struct controlled_animation_builder_entry {
    animation_binding* Binding;  // an explicit binding to use, or null
    animation_binding_identifier BindingID;
    model_instance* TargetModel;
    accumulation_mode AccumulationMode;
    float LODCopyScaler;  // below 0: no copy of the track group's LOD errors
    const track_mask* TrackMask;
    const track_mask* ModelMask;
};

struct controlled_animation_builder {
    control* Control;
    float CurrentClock;
    const animation* Animation;
    int32_t TrackGroupCount;
    controlled_animation_builder_entry* TrackGroups;
};

extern const model_control_callbacks ControlledAnimationCallbacks;

accumulation_mode AccumulationModeFromTrackGroup(const track_group& group);

controlled_animation_builder* BeginControlledAnimation(float startTime, const animation& animation);
void SetTrackGroupTarget(controlled_animation_builder& builder, int32_t trackGroupIndex, model_instance& instance);
void SetTrackGroupAccumulation(controlled_animation_builder& builder, int32_t trackGroupIndex,
                               accumulation_mode mode);
// Creates the control and its bindings and frees the builder; the control or null.
control* EndControlledAnimation(controlled_animation_builder* builder);

animation_binding* GetControlledAnimationBinding(const controlled_animation& state);
animation_binding* GetAnimationBindingFromControlBinding(const model_control_binding& binding);

// The callbacks' routines.
void* AnimationGetControlledAnimation(model_control_binding& binding);
void* AnimationGetControlledPose(model_control_binding& binding);
bool AnimationInitializeBindingState(model_control_binding& binding, void* initData);
void AnimationAccumulateBindingState(model_control_binding& binding, int32_t firstBone, int32_t boneCount,
                                     local_pose& result, float allowedError, const int32_t* sparseBoneArray);
void AnimationBuildDirect(model_control_binding& binding, int32_t boneCount, const float* offset4x4,
                          world_pose& result, float allowedError);
void AnimationAccumulateLoopTransform(model_control_binding& binding, float secondsElapsed, float& totalWeight,
                                      float* translation, float* rotation, bool inverse);
void AnimationCleanupBindingState(model_control_binding& binding);
bool AnimationControlIsRebased(model_control_binding& binding);

void AccumulateControlledAnimation(const controlled_animation& state, const sample_context& context, float weight,
                                   const skeleton& skeleton, int32_t firstBone, int32_t boneCount,
                                   local_pose& result, float allowedError, const int32_t* sparseBoneArray);
void AccumulateControlledAnimationMotionVectors(const controlled_animation& state, float start, float end,
                                                float localDuration, float weight, bool flip,
                                                const bound_transform_track& rootTrack,
                                                const transform_track& rootSource, float& totalWeight,
                                                float* translation, float* rotation);

}  // namespace rig

namespace rig {
// For tests: frees every control, instance, binding and retargeter and puts
// the runtime's animation globals back to their start values.
void ResetAnimationRuntime();
}  // namespace rig
