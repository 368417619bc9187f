#pragma once
// Model instances: the run-time state of one model of a loaded file, with the
// ring of control bindings through which controls animate it. Each frame the
// instance's clock is set, root motion may move the model's placement, and
// the instance is sampled into a world pose: through a local pose (the
// general path) or, when exactly one plain control drives it, straight into
// world matrices (the accelerated path).
//
// A binding joins one control and one instance and sits on two rings: the
// control's and the instance's. On the instance's ring the bindings whose
// control has effect come first, so samplers stop at the first without.

#include <cstdint>

#include "ModelRuntime/ControlledAnimation.h"

namespace rig {

struct model;
struct skeleton;
struct bone;
struct control;
struct model_instance;
struct local_pose;
struct world_pose;

struct model_control_binding {
    control* Control;
    model_control_binding* ControlPrev;  // the control's ring
    model_control_binding* ControlNext;
    model_instance* ModelInstance;
    model_control_binding* ModelPrev;    // the instance's ring
    model_control_binding* ModelNext;
    const model_control_callbacks* Callbacks;
    // The callbacks' own storage, and the word their set-up sets to 1.
    controlled_animation CallbackState;
    int32_t CallbackStateInitialized;
};

struct model_control_callbacks {
    void* (*GetControlledAnimation)(model_control_binding& binding);
    void* (*GetControlledPose)(model_control_binding& binding);
    bool (*InitializeBindingState)(model_control_binding& binding, void* initData);
    void (*AccumulateBindingState)(model_control_binding& binding, int32_t firstBone, int32_t boneCount,
                                   local_pose& result, float allowedError, const int32_t* sparseBoneArray);
    void (*BuildBindingDirect)(model_control_binding& binding, int32_t boneCount, const float* offset4x4,
                               world_pose& result, float allowedError);
    void (*AccumulateLoopTransform)(model_control_binding& binding, float secondsElapsed, float& totalWeight,
                                    float* translation, float* rotation, bool inverse);
    void (*CleanupBindingState)(model_control_binding& binding);
    bool (*ControlIsRebased)(model_control_binding& binding);
};

// Units of the instance pool lie on 16-byte boundaries.
struct alignas(16) model_instance {
    const model* Model;
    const skeleton* Skeleton;
    const bone* Bones;
    int32_t BoneCount;
    model_control_binding BindingSentinel;
    model_instance* Next;  // the list of all instances
    model_instance* Previous;
    uintptr_t UserData[4];
};
static_assert(sizeof(model_instance) % 16 == 0);

model_instance* InstantiateModel(const model& model);
void FreeModelInstance(model_instance* instance);
const model* GetSourceModel(const model_instance& instance);
const skeleton* GetSourceSkeleton(const model_instance& instance);
model_control_binding& GetModelBindingSentinel(model_instance& instance);
void SetModelClock(model_instance& instance, float newClock);

void SampleModelAnimationsLODSparse(model_instance& instance, int32_t firstBone, int32_t boneCount,
                                    local_pose& result, float allowedError, const int32_t* sparseBoneArray);
void AccumulateModelAnimationsLODSparse(model_instance& instance, int32_t firstBone, int32_t boneCount,
                                        local_pose& result, float allowedError, const int32_t* sparseBoneArray);
void SampleModelControlBindingLODSparse(model_control_binding& binding, int32_t firstBone, int32_t boneCount,
                                        local_pose& result, float allowedError, const int32_t* sparseBoneArray);
void BuildBindingDirect(model_control_binding& binding, int32_t boneCount, const float* offset4x4,
                        world_pose& result, float allowedError);
void AccumulateModelControlBindingLoopTransform(model_control_binding& binding, float secondsElapsed,
                                                float& totalWeight, float* translation, float* rotation,
                                                bool inverse);
void SampleModelAnimationsAcceleratedLOD(model_instance& instance, int32_t boneCount, const float* offset4x4,
                                         local_pose* scratch, world_pose& result, float allowedError);

void GetUnnormalizedRootMotionVectors(model_instance& instance, float secondsElapsed, float& totalWeight,
                                      float* translation, float* rotation, bool inverse);
void GetRootMotionVectors(model_instance& instance, float secondsElapsed, float* translation, float* rotation,
                          bool inverse);
void ApplyRootMotionVectorsToMatrix(const float* modelMatrix4x4, const float* translation, const float* rotation,
                                    float* destination4x4);
void UpdateModelMatrix(model_instance& instance, float secondsElapsed, const float* modelMatrix4x4,
                       float* destination4x4, bool inverse);

// Null when the pool is exhausted.
model_control_binding* CreateModelControlBinding(const model_control_callbacks& callbacks, control& control,
                                                 model_instance& instance, bool activeControl, void* initData);
void LinkModelControlBinding(model_control_binding& binding, control& control, model_instance& instance,
                             bool activeControl);
void UnlinkModelControlBinding(model_control_binding& binding);
void RelinkModelSideOfControlBinding(model_control_binding& binding, bool toHead);
void FreeModelControlBinding(model_control_binding* binding);
void FreeControlRing(model_control_binding& sentinel);
void FreeModelRing(model_control_binding& sentinel);
void InitializeSentinel(model_control_binding& sentinel);

// For tests: the live instances, and freeing every one of them with the pools.
int32_t GetModelInstanceCount();
void ResetModelInstances();

}  // namespace rig
