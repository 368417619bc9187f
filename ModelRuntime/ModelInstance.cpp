/*
 * Keeps model instances, drawn from a fixed-size pool, in a global circular list. Each instance is
 * tied to its controls through model control bindings, each sitting on two rings at once: its
 * control's ring and the instance's model ring. Sampling, direct world-pose building and root
 * motion walk an instance's model ring from the head, stop at the first binding whose control has
 * no effect, and forward each step to the binding's optional callbacks. Freeing goes binding by
 * binding: each is unlinked from both rings, its cleanup runs, and its control is let go when
 * unused, before the instance or pool is released.
 */
#include "ModelRuntime/ModelInstance.h"

#include <cmath>
#include <cstring>

#include "ModelRuntime/Control.h"
#include "ModelRuntime/FileInfo.h"
#include "ModelRuntime/FixedAllocator.h"
#include "ModelRuntime/LocalPose.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/RuntimeMath.h"
#include "ModelRuntime/Transform.h"
#include "ModelRuntime/WorldPose.h"

namespace rig {

namespace {

// Each pool hands out blocks of one object size, and ResetModelInstances resets them with the same
// sizes.
fixed_allocator ModelInstancePool = {sizeof(model_instance), 0, {}};
fixed_allocator BindingPool = {sizeof(model_control_binding), 0, {}};

// The list of all instances; its sentinel links to itself on first use.
model_instance InstanceList = {};

// InstanceList is zero-initialized with a null Next, so the first caller links it to itself; every
// access to the list goes through here for that reason.
model_instance* ListSentinel() {
    if (!InstanceList.Next) {
        InstanceList.Next = InstanceList.Previous = &InstanceList;
    }
    return &InstanceList;
}

// Dereferences Control, so every binding on a ring must have one.
bool HasEffect(const model_control_binding& binding) { return ControlHasEffect(*binding.Control); }

void UnlinkModelSide(model_control_binding& binding) {
    binding.ModelPrev->ModelNext = binding.ModelNext;
    binding.ModelNext->ModelPrev = binding.ModelPrev;
}

// toHead inserts right after the sentinel, otherwise right before it at the tail. The last two
// lines splice in the neighbours in either case.
void LinkModelSide(model_control_binding& binding, model_control_binding& sentinel, bool toHead) {
    if (toHead) {
        binding.ModelPrev = &sentinel;
        binding.ModelNext = sentinel.ModelNext;
    } else {
        binding.ModelNext = &sentinel;
        binding.ModelPrev = sentinel.ModelPrev;
    }
    binding.ModelPrev->ModelNext = &binding;
    binding.ModelNext->ModelPrev = &binding;
}

bool IsAligned16(const void* memory) { return reinterpret_cast<uintptr_t>(memory) % 16 == 0; }

}  // namespace

void InitializeSentinel(model_control_binding& sentinel) {
    // Zeroed first, then both rings are pointed at the sentinel itself, so a ring is empty when
    // its next is the sentinel.
    std::memset(&sentinel, 0, sizeof(sentinel));
    sentinel.ControlPrev = sentinel.ControlNext = &sentinel;
    sentinel.ModelPrev = sentinel.ModelNext = &sentinel;
}

model_instance* InstantiateModel(const model& model) {
    // An instance copies its bone data from the skeleton, so a null skeleton is refused before any
    // pool block is taken.
    if (!model.Skeleton) {
        RIG_ERROR(AnimationLogMessage, "Model.Skeleton is not allowed to be 0");
        return nullptr;
    }
    model_instance* instance = static_cast<model_instance*>(AllocateFixed(ModelInstancePool));
    if (!instance) {
        return nullptr;
    }
    // A pool block that is not 16-byte aligned is given back rather than used.
    if (!IsAligned16(instance)) {
        RIG_ERROR(AnimationLogMessage, "IS_ALIGNED_16(ModelInstance) was not true");
        DeallocateFixed(ModelInstancePool, instance);
        return nullptr;
    }
    // Cleared before any field is set, so the list and ring pointers start null until they are set
    // below.
    std::memset(static_cast<void*>(instance), 0, sizeof(model_instance));
    instance->Model = &model;
    instance->Skeleton = model.Skeleton;
    instance->Bones = model.Skeleton->Bones;
    instance->BoneCount = model.Skeleton->BoneCount;
    InitializeSentinel(instance->BindingSentinel);
    // New instances go to the head of the global list.
    model_instance* sentinel = ListSentinel();
    instance->Previous = sentinel;
    instance->Next = sentinel->Next;
    sentinel->Next->Previous = instance;
    sentinel->Next = instance;
    return instance;
}

void FreeModelInstance(model_instance* instance) {
    if (!instance) {
        return;
    }
    // Bindings are freed first while the instance is still whole, because each one also unlinks
    // from its control's ring and may free the control.
    FreeModelRing(instance->BindingSentinel);
    instance->Previous->Next = instance->Next;
    instance->Next->Previous = instance->Previous;
    DeallocateFixed(ModelInstancePool, instance);
}

const model* GetSourceModel(const model_instance& instance) { return instance.Model; }

const skeleton* GetSourceSkeleton(const model_instance& instance) { return instance.Skeleton; }

model_control_binding& GetModelBindingSentinel(model_instance& instance) { return instance.BindingSentinel; }

void SetModelClock(model_instance& instance, float newClock) {
    model_control_binding& sentinel = instance.BindingSentinel;
    for (model_control_binding* binding = sentinel.ModelNext; binding != &sentinel; binding = binding->ModelNext) {
        control& control = *binding->Control;
        // The jump between the old and new clock is added to the pending delta rather than
        // dropped: a clock moving from 2.0 to 2.5 adds 0.5.
        control.dTLocalClockPending += newClock - control.Clock;
        control.Clock = newClock;
    }
}

void SampleModelAnimationsLODSparse(model_instance& instance, int32_t firstBone, int32_t boneCount,
                                    local_pose& result, float allowedError, const int32_t* sparseBoneArray) {
    // The three steps must run in this order: the pose is opened for accumulation, each binding
    // adds into it, and the end step finishes it against the skeleton.
    BeginLocalPoseAccumulation(result, firstBone, boneCount, sparseBoneArray);
    AccumulateModelAnimationsLODSparse(instance, firstBone, boneCount, result, allowedError, sparseBoneArray);
    EndLocalPoseAccumulationLOD(result, firstBone, boneCount, *instance.Skeleton, allowedError, sparseBoneArray);
}

void AccumulateModelAnimationsLODSparse(model_instance& instance, int32_t firstBone, int32_t boneCount,
                                        local_pose& result, float allowedError, const int32_t* sparseBoneArray) {
    model_control_binding& sentinel = instance.BindingSentinel;
    // Bindings behind the first one without effect are not sampled, so ring order, set by
    // LinkModelSide's toHead, decides which bindings count.
    for (model_control_binding* binding = sentinel.ModelNext; binding != &sentinel && HasEffect(*binding);
         binding = binding->ModelNext) {
        SampleModelControlBindingLODSparse(*binding, firstBone, boneCount, result, allowedError, sparseBoneArray);
    }
}

void SampleModelControlBindingLODSparse(model_control_binding& binding, int32_t firstBone, int32_t boneCount,
                                        local_pose& result, float allowedError, const int32_t* sparseBoneArray) {
    // A binding without callbacks, or without this callback, contributes nothing and raises no
    // error; the two forwarders below behave the same way.
    if (binding.Callbacks && binding.Callbacks->AccumulateBindingState) {
        binding.Callbacks->AccumulateBindingState(binding, firstBone, boneCount, result, allowedError,
                                                  sparseBoneArray);
    }
}

void BuildBindingDirect(model_control_binding& binding, int32_t boneCount, const float* offset4x4,
                        world_pose& result, float allowedError) {
    if (binding.Callbacks && binding.Callbacks->BuildBindingDirect) {
        binding.Callbacks->BuildBindingDirect(binding, boneCount, offset4x4, result, allowedError);
    }
}

void AccumulateModelControlBindingLoopTransform(model_control_binding& binding, float secondsElapsed,
                                                float& totalWeight, float* translation, float* rotation,
                                                bool inverse) {
    if (binding.Callbacks && binding.Callbacks->AccumulateLoopTransform) {
        binding.Callbacks->AccumulateLoopTransform(binding, secondsElapsed, totalWeight, translation, rotation,
                                                   inverse);
    }
}

void SampleModelAnimationsAcceleratedLOD(model_instance& instance, int32_t boneCount, const float* offset4x4,
                                         local_pose* scratch, world_pose& result, float allowedError) {
    if (!scratch) {
        RIG_ERROR(AnimationLogMessage, "&Scratch is not allowed to be 0");
        return;
    }
    const skeleton& skeleton = *instance.Skeleton;
    // Clamped to the skeleton: asking for 60 bones of a 50-bone skeleton builds 50.
    boneCount = boneCount > skeleton.BoneCount ? skeleton.BoneCount : boneCount;
    alignas(16) float aligned[16];
    const float* offset = offset4x4;
    if (!offset) {
        offset = GlobalIdentity4x4;
    } else if (!IsAligned16(offset)) {
        std::memcpy(aligned, offset, sizeof(aligned));
        offset = aligned;
    }
    model_control_binding& sentinel = instance.BindingSentinel;
    model_control_binding* first = sentinel.ModelNext;
    // With nothing effective bound, the rest pose is built straight from the skeleton.
    if (first == &sentinel || !HasEffect(*first)) {
        BuildRestWorldPose(skeleton, 0, boneCount, offset, result);
        return;
    }
    const int32_t lodBoneCount = GetBoneCountForLOD(&skeleton, allowedError);
    model_control_binding* second = first->ModelNext;
    // Two effective bindings need blending, and a retargeted control needs a local pose, so both
    // cases go through scratch. Otherwise the lone binding builds the world pose directly through
    // its callback.
    if ((second != &sentinel && HasEffect(*second)) || ControlIsRetargeted(*first->Control)) {
        // Only bones up to the LOD count are sampled: with 50 bones and a LOD count of 30, bones
        // 0–29 are sampled while the world pose is built for all 50.
        const int32_t sampled = lodBoneCount < boneCount ? lodBoneCount : boneCount;
        SampleModelAnimationsLODSparse(instance, 0, sampled, *scratch, allowedError, nullptr);
        BuildWorldPoseLOD(skeleton, 0, boneCount, 0, sampled, *scratch, offset, result);
        return;
    }
    BuildBindingDirect(*first, boneCount, offset, result, allowedError);
}

void GetUnnormalizedRootMotionVectors(model_instance& instance, float secondsElapsed, float& totalWeight,
                                      float* translation, float* rotation, bool inverse) {
    model_control_binding& sentinel = instance.BindingSentinel;
    for (model_control_binding* binding = sentinel.ModelNext; binding != &sentinel && HasEffect(*binding);
         binding = binding->ModelNext) {
        AccumulateModelControlBindingLoopTransform(*binding, secondsElapsed, totalWeight, translation, rotation,
                                                   inverse);
    }
}

void GetRootMotionVectors(model_instance& instance, float secondsElapsed, float* translation, float* rotation,
                          bool inverse) {
    // Zeroed here because the accumulation adds into these arrays.
    for (int k = 0; k < 3; ++k) {
        translation[k] = 0.0f;
        rotation[k] = 0.0f;
    }
    float totalWeight = 0.0f;
    GetUnnormalizedRootMotionVectors(instance, secondsElapsed, totalWeight, translation, rotation, inverse);
    // Sums whose total weight is 0.001 or less stay unnormalized. Otherwise each sum is divided by
    // the total, so a total of 0.25 multiplies the vectors by 4.
    if (totalWeight > 0.001f) {
        for (int k = 0; k < 3; ++k) {
            translation[k] /= totalWeight;
            rotation[k] /= totalWeight;
        }
    }
}

void ApplyRootMotionVectorsToMatrix(const float* modelMatrix4x4, const float* translation, const float* rotation,
                                    float* destination4x4) {
    // The rotation vector's length is the angle in radians, and its direction is the axis.
    const float angle = static_cast<float>(std::sqrt(static_cast<double>(
        rotation[0] * rotation[0] + rotation[1] * rotation[1] + rotation[2] * rotation[2])));
    float m[16];
    std::memcpy(m, GlobalIdentity4x4, sizeof(m));
    m[12] = translation[0];
    m[13] = translation[1];
    m[14] = translation[2];
    // A zero angle keeps the identity rotation and avoids dividing by zero to get the axis.
    if (angle > 0.0f) {
        const float x = rotation[0] / angle, y = rotation[1] / angle, z = rotation[2] / angle;
        const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
        const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
        const float t = 1.0f - c;
        // Axis-angle rotation written column by column, with translation in elements 12–14. For
        // rotation (0, 0, pi/2) the axis is z, and m[0] = 0, m[1] = 1, m[4] = -1, m[5] = 0.
        m[0] = c + x * x * t;
        m[1] = t * x * y + z * s;
        m[2] = t * x * z - y * s;
        m[4] = t * x * y - z * s;
        m[5] = c + y * y * t;
        m[6] = t * y * z + x * s;
        m[8] = t * x * z + y * s;
        m[9] = t * y * z - x * s;
        m[10] = c + z * z * t;
    }
    // The delta applies in the model's own frame, before its placement.
    ColumnMatrixMultiply4x3(destination4x4, m, modelMatrix4x4);
}

void UpdateModelMatrix(model_instance& instance, float secondsElapsed, const float* modelMatrix4x4,
                       float* destination4x4, bool inverse) {
    float translation[3];
    float rotation[3];
    GetRootMotionVectors(instance, secondsElapsed, translation, rotation, inverse);
    ApplyRootMotionVectorsToMatrix(modelMatrix4x4, translation, rotation, destination4x4);
}

model_control_binding* CreateModelControlBinding(const model_control_callbacks& callbacks, control& control,
                                                 model_instance& instance, bool activeControl, void* initData) {
    model_control_binding* binding = static_cast<model_control_binding*>(AllocateFixed(BindingPool));
    if (!binding) {
        return nullptr;
    }
    std::memset(static_cast<void*>(binding), 0, sizeof(model_control_binding));
    binding->Callbacks = &callbacks;
    binding->CallbackStateInitialized = 0;
    // Linked before InitializeBindingState, so the callback already sees Control and ModelInstance
    // set.
    LinkModelControlBinding(*binding, control, instance, activeControl);
    // With no initializer, the binding stays zeroed apart from its callbacks and links.
    if (callbacks.InitializeBindingState) {
        callbacks.InitializeBindingState(*binding, initData);
    }
    return binding;
}

void LinkModelControlBinding(model_control_binding& binding, control& control, model_instance& instance,
                             bool activeControl) {
    model_control_binding& controlSentinel = control.BindingSentinel;
    binding.Control = &control;
    binding.ControlPrev = &controlSentinel;
    // On the control side a binding always goes to the head; only the model side honours
    // activeControl.
    binding.ControlNext = controlSentinel.ControlNext;
    controlSentinel.ControlNext->ControlPrev = &binding;
    controlSentinel.ControlNext = &binding;
    binding.ModelInstance = &instance;
    LinkModelSide(binding, instance.BindingSentinel, activeControl);
}

void UnlinkModelControlBinding(model_control_binding& binding) {
    binding.ControlPrev->ControlNext = binding.ControlNext;
    binding.ControlNext->ControlPrev = binding.ControlPrev;
    UnlinkModelSide(binding);
    // Left pointing at itself, so a second unlink leaves every ring unchanged.
    binding.ControlPrev = binding.ControlNext = &binding;
    binding.ModelPrev = binding.ModelNext = &binding;
}

// Moves a binding within its instance's ring without touching its control's ring.
void RelinkModelSideOfControlBinding(model_control_binding& binding, bool toHead) {
    UnlinkModelSide(binding);
    LinkModelSide(binding, binding.ModelInstance->BindingSentinel, toHead);
}

void FreeModelControlBinding(model_control_binding* binding) {
    if (!binding) {
        return;
    }
    // Saved before unlinking. The control is checked for release only after this binding is off
    // its ring and its cleanup has run.
    control* control = binding->Control;
    UnlinkModelControlBinding(*binding);
    if (binding->Callbacks && binding->Callbacks->CleanupBindingState) {
        binding->Callbacks->CleanupBindingState(*binding);
    }
    FreeControlIfUnused(control);
    DeallocateFixed(BindingPool, binding);
}

void FreeControlRing(model_control_binding& sentinel) {
    // Each free unlinks the current head, so taking the head again walks the ring until only the
    // sentinel is left; FreeModelRing does the same on the model side.
    while (sentinel.ControlNext != &sentinel) {
        FreeModelControlBinding(sentinel.ControlNext);
    }
}

void FreeModelRing(model_control_binding& sentinel) {
    while (sentinel.ModelNext != &sentinel) {
        FreeModelControlBinding(sentinel.ModelNext);
    }
}

int32_t GetModelInstanceCount() {
    model_instance* sentinel = ListSentinel();
    int32_t count = 0;
    // Counted by walking the list, so the cost grows with the number of instances.
    for (model_instance* i = sentinel->Next; i != sentinel; i = i->Next) {
        ++count;
    }
    return count;
}

void ResetModelInstances() {
    model_instance* sentinel = ListSentinel();
    while (sentinel->Next != sentinel) {
        FreeModelInstance(sentinel->Next);
    }
    // The pools are reset only after every instance has been freed through the normal path.
    ResetFixedAllocator(ModelInstancePool, sizeof(model_instance));
    ResetFixedAllocator(BindingPool, sizeof(model_control_binding));
    // Zeroing the sentinel leaves Next null, so the next ListSentinel call relinks it.
    InstanceList = {};
}

}  // namespace rig
