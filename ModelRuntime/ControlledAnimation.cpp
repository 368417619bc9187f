/*
 * Lets a control drive model instances from an animation. A builder records, for each track group,
 * a target instance, binding ID, accumulation mode and masks. Ending it creates the control and
 * one model-control binding per targeted group, passing that group's entry as init data. Each
 * binding's state holds an acquired animation binding, which is used to accumulate local poses
 * with LOD blending and masks, to build world poses directly, and to sum root motion between two
 * local clock values. Reading the control's local clock applies pending time before any sampling.
 */
#include "ModelRuntime/ControlledAnimation.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "ModelRuntime/AggregateAllocator.h"
#include "ModelRuntime/Control.h"
#include "ModelRuntime/Curve.h"
#include "ModelRuntime/FileInfo.h"
#include "ModelRuntime/LocalPose.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"
#include "ModelRuntime/ModelInstance.h"
#include "ModelRuntime/Retarget.h"
#include "ModelRuntime/RuntimeMath.h"
#include "ModelRuntime/Skeleton.h"
#include "ModelRuntime/WorldPose.h"

namespace rig {

// Positional initialization: the order must match the member order of model_control_callbacks.
const model_control_callbacks ControlledAnimationCallbacks = {
    AnimationGetControlledAnimation,  AnimationGetControlledPose,      AnimationInitializeBindingState,
    AnimationAccumulateBindingState,  AnimationBuildDirect,            AnimationAccumulateLoopTransform,
    AnimationCleanupBindingState,     AnimationControlIsRebased,
};

namespace {

// Weights at or below this are treated as zero and skipped.
constexpr float NO_WEIGHT = 0.001f;

// The callback state is stored inside the binding itself.
controlled_animation& State(model_control_binding& binding) { return binding.CallbackState; }

// trunc(time / duration), one less for a negative quotient.
int64_t LoopOf(float time, float duration) {
    // Example: time -1 with duration 2 gives trunc(-0.5) = 0, minus 1 for loop -1, which leaves a
    // local time of -1 + 2 = 1.
    const float quotient = time / duration;
    float whole = std::trunc(quotient);
    // Clamping keeps the int64 conversion defined for huge or infinite quotients.
    whole = whole > 1073741824.0f ? 1073741824.0f : whole < -1073741824.0f ? -1073741824.0f : whole;
    return static_cast<int64_t>(whole) - (quotient < 0.0f ? 1 : 0);
}

// Returns 0 for a non-positive or NaN step or a negative clock. Otherwise it returns whole steps,
// for example clock 0.25 at step 0.1 gives 2; the upper bound keeps the cast inside int32.
int32_t FrameIndex(float localClock, float timeStep) {
    if (!(timeStep > 0.0f)) {
        return 0;
    }
    const float frame = std::trunc(localClock / timeStep);
    return frame > 0.0f ? (frame < 2147483520.0f ? static_cast<int32_t>(frame) : INT32_MAX) : 0;
}

// Logs and rejects an index outside the entry array, so the setters never write past it.
bool CheckBuilderIndex(const controlled_animation_builder& builder, int32_t trackGroupIndex) {
    if (trackGroupIndex < 0 || trackGroupIndex >= builder.TrackGroupCount) {
        RIG_ERROR(ControlLogMessage, "TrackGroupIndex %d is out of range [0, %d)", static_cast<int>(trackGroupIndex),
                  static_cast<int>(builder.TrackGroupCount));
        return false;
    }
    return true;
}

}  // namespace

// Flag bit value 1 selects constant extraction and takes precedence; otherwise bit value 4 selects
// variable delta.
accumulation_mode AccumulationModeFromTrackGroup(const track_group& group) {
    uint32_t flags;
    uint32_t second;
    GetTrackGroupFlags(group, flags, second);
    if (flags & 1) {
        return ConstantExtractionAccumulation;
    }
    return flags & 4 ? VariableDeltaAccumulation : NoAccumulation;
}

// Allocates the builder and one entry per track group of the animation in a single aggregate
// allocation, which EndControlledAnimation releases with one RIG_DEALLOCATE. Returns null if the
// allocation fails. Each entry starts with no target and no masks, the default binding ID for its
// group, and a mode from the group, or none for a null group.
controlled_animation_builder* BeginControlledAnimation(float startTime, const animation& animation) {
    aggr_allocator allocator;
    InitializeAggregateAllocation(allocator);
    SetAggrAlignment(allocator, 8);
    controlled_animation_builder* builder;
    AggregateAllocate(allocator, builder, sizeof(controlled_animation_builder));
    AggregateAllocateCounted(allocator, builder, offsetof(controlled_animation_builder, TrackGroupCount),
                             offsetof(controlled_animation_builder, TrackGroups), animation.TrackGroupCount,
                             sizeof(controlled_animation_builder_entry));
    if (!EndAggregateAllocation(allocator)) {
        return nullptr;
    }
    builder->Control = nullptr;
    builder->CurrentClock = startTime;
    builder->Animation = &animation;
    for (int32_t i = 0; i < builder->TrackGroupCount; ++i) {
        controlled_animation_builder_entry& entry = builder->TrackGroups[i];
        entry.Binding = nullptr;
        MakeDefaultAnimationBindingID(entry.BindingID, &animation, i);
        entry.TargetModel = nullptr;
        const track_group* group = animation.TrackGroups[i];
        entry.AccumulationMode = group ? AccumulationModeFromTrackGroup(*group) : NoAccumulation;
        // Negative means no LOD error values are copied, because EndControlledAnimation copies
        // only for values of zero or more.
        entry.LODCopyScaler = -1.0f;
        entry.TrackMask = nullptr;
        entry.ModelMask = nullptr;
    }
    return builder;
}

// Also records the instance's source model in the entry's default binding ID.
void SetTrackGroupTarget(controlled_animation_builder& builder, int32_t trackGroupIndex, model_instance& instance) {
    if (CheckBuilderIndex(builder, trackGroupIndex)) {
        builder.TrackGroups[trackGroupIndex].TargetModel = &instance;
        builder.TrackGroups[trackGroupIndex].BindingID.OnModel = GetSourceModel(instance);
    }
}

void SetTrackGroupAccumulation(controlled_animation_builder& builder, int32_t trackGroupIndex,
                               accumulation_mode mode) {
    if (CheckBuilderIndex(builder, trackGroupIndex)) {
        builder.TrackGroups[trackGroupIndex].AccumulationMode = mode;
    }
}

// Creates the control at the builder's clock, with one loop lasting the animation's duration, and
// binds each targeted entry. A failed binding is logged and the others still proceed. The builder
// is freed on every path except a null builder, so the caller must not use it afterwards. Returns
// null when the control could not be made.
control* EndControlledAnimation(controlled_animation_builder* builder) {
    if (!builder) {
        return nullptr;
    }
    control* made = CreateControl(builder->CurrentClock, builder->Animation->Duration);
    if (made) {
        for (int32_t i = 0; i < builder->TrackGroupCount; ++i) {
            controlled_animation_builder_entry& entry = builder->TrackGroups[i];
            if (!entry.TargetModel) {
                continue;
            }
            model_control_binding* binding = CreateModelControlBinding(ControlledAnimationCallbacks, *made,
                                                                       *entry.TargetModel, ControlIsActive(*made),
                                                                       &entry);
            if (!binding) {
                RIG_ERROR(ControlLogMessage, "Unable to bind track group");
            } else if (entry.LODCopyScaler >= 0.0f && binding->CallbackState.Binding) {
                CopyLODErrorValuesFromAnimation(*binding->CallbackState.Binding, entry.LODCopyScaler);
            }
        }
    } else {
        RIG_ERROR(ControlLogMessage, "Unable to create control");
    }
    RIG_DEALLOCATE(builder);
    return made;
}

animation_binding* GetControlledAnimationBinding(const controlled_animation& state) { return state.Binding; }

// Goes through the callback, so a binding without that callback, or one that returns null, gives
// null. The const_cast exists only because the callback takes a mutable binding.
animation_binding* GetAnimationBindingFromControlBinding(const model_control_binding& binding) {
    model_control_binding& mutableBinding = const_cast<model_control_binding&>(binding);
    if (!binding.Callbacks || !binding.Callbacks->GetControlledAnimation) {
        return nullptr;
    }
    const controlled_animation* state =
        static_cast<const controlled_animation*>(binding.Callbacks->GetControlledAnimation(mutableBinding));
    return state ? state->Binding : nullptr;
}

void* AnimationGetControlledAnimation(model_control_binding& binding) { return &State(binding); }

void* AnimationGetControlledPose(model_control_binding&) { return nullptr; }

// initData is the builder entry. An explicit binding in the entry wins over the ID. The state is
// marked initialized even when nothing is acquired, and the false return reports that case.
bool AnimationInitializeBindingState(model_control_binding& binding, void* initData) {
    const controlled_animation_builder_entry& entry = *static_cast<const controlled_animation_builder_entry*>(initData);
    controlled_animation& state = State(binding);
    state.Binding = entry.Binding ? AcquireAnimationBinding(entry.Binding) : AcquireAnimationBindingFromID(entry.BindingID);
    state.AccumulationMode = entry.AccumulationMode;
    state.TrackMask = entry.TrackMask;
    state.ModelMask = entry.ModelMask;
    binding.CallbackStateInitialized = 1;
    return state.Binding != nullptr;
}

// Nulls the pointer after the release, so later callbacks see no binding and return early.
void AnimationCleanupBindingState(model_control_binding& binding) {
    ReleaseAnimationBinding(State(binding).Binding);
    State(binding).Binding = nullptr;
}

// Rebased means the acquired animation binding carries a retargeter; ControlIsRetargeted reaches
// this through the callback table.
bool AnimationControlIsRebased(model_control_binding& binding) {
    const animation_binding* animationBinding = State(binding).Binding;
    return animationBinding && animationBinding->Retargeter;
}

// Skips when no animation binding was acquired or the effective weight, weight times ease, is
// negligible. The clamped clock read applies pending time before the loop state is taken.
void AnimationAccumulateBindingState(model_control_binding& binding, int32_t firstBone, int32_t boneCount,
                                     local_pose& result, float allowedError, const int32_t* sparseBoneArray) {
    const controlled_animation& state = State(binding);
    if (!state.Binding) {
        return;
    }
    control& control = *binding.Control;
    const float weight = GetControlEffectiveWeight(control);
    if (weight <= NO_WEIGHT) {
        return;
    }
    sample_context context;
    context.LocalClock = GetControlClampedLocalClock(control);
    context.LocalDuration = GetControlLocalDuration(control);
    GetControlLoopState(control, context.UnderflowLoop, context.OverflowLoop);
    context.FrameIndex = FrameIndex(context.LocalClock, state.Binding->ID.Animation->TimeStep);
    AccumulateControlledAnimation(state, context, weight, *binding.ModelInstance->Skeleton, firstBone, boneCount,
                                  result, allowedError, sparseBoneArray);
}

// Blends pose slots from firstBone up to firstBone + boneCount, capped at the pose's transform
// count, mapping each slot to a bone through sparseBoneArray when one is given. The bone's weight
// is scaled by the track mask at the source track and the model mask at the bone. An LOD error at
// or below end uses the stored LOD transform; one up to allowedError blends toward it, for example
// scaler 2, allowedError 1 and error 0.6 give 0.8; a larger error samples fully.
void AccumulateControlledAnimation(const controlled_animation& state, const sample_context& context, float weight,
                                   const skeleton& skeleton, int32_t firstBone, int32_t boneCount,
                                   local_pose& result, float allowedError, const int32_t* sparseBoneArray) {
    float end;
    float scaler;
    FindAllowedErrorNumbers(allowedError, end, scaler);
    if (weight <= NO_WEIGHT || !state.Binding) {
        return;
    }
    const animation_binding& binding = *state.Binding;
    const retargeter* retargeter = binding.Retargeter;
    // Slots past the pose and bones past the binding are not sampled.
    const int32_t onePastLast = firstBone + boneCount < result.TransformCount ? firstBone + boneCount
                                                                              : result.TransformCount;
    for (int32_t i = firstBone < 0 ? 0 : firstBone; i < onePastLast; ++i) {
        const int32_t b = sparseBoneArray ? sparseBoneArray[i] : i;
        if (b < 0 || b >= binding.TrackBindingCount || b >= skeleton.BoneCount) {
            continue;
        }
        const bound_transform_track& track = binding.TrackBindings[b];
        if (!track.SourceTrack) {
            continue;
        }
        float trackWeight = weight;
        if (state.TrackMask) {
            trackWeight *= GetTrackMaskBoneWeight(*state.TrackMask, track.SourceTrackIndex);
        }
        if (state.ModelMask) {
            trackWeight *= GetTrackMaskBoneWeight(*state.ModelMask, b);
        }
        if (trackWeight <= NO_WEIGHT) {
            continue;
        }
        transform sample;
        if (end >= track.LODError) {
            sample = track.LODTransform;
        } else if (allowedError >= track.LODError) {
            sample.Flags = 0;
            SampleTrackUUULocal(context, track.SourceTrack, &track, sample);
            LinearBlendTransform(sample, sample, scaler * (allowedError - track.LODError), track.LODTransform);
        } else {
            sample.Flags = 0;
            SampleTrackUUULocal(context, track.SourceTrack, &track, sample);
        }
        if (state.AccumulationMode == VariableDeltaAccumulation && b == 0) {
            // The root's motion is delivered as root motion instead.
            std::memset(sample.Position, 0, sizeof(sample.Position));
            std::memcpy(sample.Orientation, GlobalWAxis, sizeof(sample.Orientation));
        }
        // Only bones the retargeter covers are rebased.
        if (retargeter && b < retargeter->BoneCount) {
            RebasingTransform(sample, sample, retargeter->RebasingTransforms[b]);
        }
        AccumulateLocalTransform(result, i, b, trackWeight, skeleton, static_cast<quaternion_mode>(track.QuaternionMode),
                                 sample);
    }
}

// Writes world matrices straight from track samples without a local pose. A null offset becomes
// the identity, and an unaligned offset is copied to 16-byte aligned storage. parentOf reads a
// parent's matrix from the same buffer filled so far, and root bones use the offset as their
// parent.
void AnimationBuildDirect(model_control_binding& binding, int32_t boneCount, const float* offset4x4,
                          world_pose& result, float allowedError) {
    const controlled_animation& state = State(binding);
    const skeleton& skeleton = *binding.ModelInstance->Skeleton;
    alignas(16) float aligned[16];
    const float* offset = offset4x4 ? offset4x4 : GlobalIdentity4x4;
    if (reinterpret_cast<uintptr_t>(offset) % 16 != 0) {
        std::memcpy(aligned, offset, sizeof(aligned));
        offset = aligned;
    }
    const int32_t poseLimit = skeleton.BoneCount < result.BoneCount ? skeleton.BoneCount : result.BoneCount;
    // No animation binding means there is nothing to sample, so the bones are left at rest.
    if (!state.Binding) {
        // Nothing to sample: the bones stand as they would on the general path.
        BuildRestWorldPose(skeleton, 0, boneCount < poseLimit ? boneCount : poseLimit, offset, result);
        return;
    }
    const animation_binding& animationBinding = *state.Binding;
    float end;
    float scaler;
    FindAllowedErrorNumbers(allowedError, end, scaler);
    control& control = *binding.Control;
    sample_context context;
    // The raw read already applied pending time, so the clock is clamped inline and the loop state
    // is read without an update; the frame index stays 0.
    const float raw = GetControlRawLocalClock(control);
    context.LocalDuration = GetControlLocalDuration(control);
    context.LocalClock = raw < 0.0f ? 0.0f : raw > context.LocalDuration ? context.LocalDuration : raw;
    GetControlLoopStateNoUpdate(control, context.UnderflowLoop, context.OverflowLoop);
    context.FrameIndex = 0;

    // Bones past the binding's tracks or past the pose's capacity are not written.
    int32_t count = boneCount < animationBinding.TrackBindingCount ? boneCount : animationBinding.TrackBindingCount;
    count = count < poseLimit ? count : poseLimit;
    float* worlds = result.WorldTransformBuffer;
    float* composites = result.CompositeTransformBuffer;
    bound_transform_track* tracks = animationBinding.TrackBindings;
    int32_t b = 0;
    auto parentOf = [&](const bone& bone) {
        return bone.ParentIndex < 0 ? offset : worlds + static_cast<int64_t>(bone.ParentIndex) * 16;
    };
    auto compositeOf = [&](int32_t bone) { return composites ? composites + static_cast<int64_t>(bone) * 16 : nullptr; };
    // Under variable delta, the root is sampled by the sampler returned from GetTrackSamplerIIU
    // instead of its track's own, and the loop starts at bone 1.
    if (state.AccumulationMode == VariableDeltaAccumulation && count > 0 && tracks[0].SourceTrack) {
        const bone& root = skeleton.Bones[0];
        GetTrackSamplerIIU()(context, tracks[0].SourceTrack, &tracks[0], root.LocalTransform, root.InverseWorld4x4,
                             parentOf(root), worlds, compositeOf(0));
        b = 1;
    }
    for (; b < count; ++b) {
        const bone& bone = skeleton.Bones[b];
        bound_transform_track& track = tracks[b];
        float* world = worlds + static_cast<int64_t>(b) * 16;
        float* composite = compositeOf(b);
        const float* parent = parentOf(bone);
        // A bone is masked when either mask weighs it below NO_WEIGHT; masked bones use their rest
        // local transform.
        const bool masked = (state.TrackMask && GetTrackMaskBoneWeight(*state.TrackMask, track.SourceTrackIndex) < NO_WEIGHT) ||
                            (state.ModelMask && GetTrackMaskBoneWeight(*state.ModelMask, b) < NO_WEIGHT);
        if (masked) {
            if (composite) {
                BuildFullWorldPoseComposite(bone.LocalTransform, parent, bone.InverseWorld4x4, composite, world);
            } else {
                BuildFullWorldPoseOnly(bone.LocalTransform, parent, world);
            }
        } else if (end >= track.LODError) {
            SampleTrackUUUAtTime0(context, track.SourceTrack, &track, bone.LocalTransform, bone.InverseWorld4x4, parent,
                                  world, composite);
        } else if (allowedError >= track.LODError) {
            SampleTrackUUUBlendWithTime0(context, track.SourceTrack, &track, bone.LocalTransform, bone.InverseWorld4x4,
                                         parent, world, composite, scaler * (allowedError - track.LODError));
        } else {
            track.Sampler(context, track.SourceTrack, &track, bone.LocalTransform, bone.InverseWorld4x4, parent, world,
                          composite);
        }
    }
}

// Adds the root motion of the last secondsElapsed of global time. The updated local clock is the
// end, and the start is secondsElapsed * Speed before it. Example: speed -1, 0.5 s elapsed, clock
// 1.0 give start 1.5, which is swapped to [1.0, 1.5] with the flip toggled. If an end cannot wrap,
// the span is cut at that end, or dropped when it lies wholly beyond it.
void AnimationAccumulateLoopTransform(model_control_binding& binding, float secondsElapsed, float& totalWeight,
                                      float* translation, float* rotation, bool inverse) {
    const controlled_animation& state = State(binding);
    control& control = *binding.Control;
    if (state.AccumulationMode == NoAccumulation || !state.Binding) {
        return;
    }
    const float weight = GetControlEffectiveWeight(control);
    const animation_binding& animationBinding = *state.Binding;
    // Zero or tiny durations are skipped because the loop arithmetic divides by LocalDuration.
    if (weight <= NO_WEIGHT || animationBinding.TrackBindingCount <= 0 || !animationBinding.TrackBindings[0].SourceTrack ||
        control.LocalDuration <= 1e-5f) {
        return;
    }
    float end = GetControlRawLocalClock(control);
    float start = end - secondsElapsed * control.Speed;
    bool flip = inverse;
    if (start > end) {
        const float swap = start;
        start = end;
        end = swap;
        flip = !flip;
    }
    bool underflow;
    bool overflow;
    GetControlLoopState(control, underflow, overflow);
    if (!underflow) {
        if (end < 0.0f) {
            return;
        }
        start = start < 0.0f ? 0.0f : start;
    }
    if (!overflow) {
        if (start > control.LocalDuration) {
            return;
        }
        end = end > control.LocalDuration ? control.LocalDuration : end;
    }
    const bound_transform_track& root = animationBinding.TrackBindings[0];
    AccumulateControlledAnimationMotionVectors(state, start, end, control.LocalDuration, weight, flip, root,
                                               *root.SourceTrack, totalWeight, translation, rotation);
}

// Constant extraction: motion scales with the elapsed local time, either through the group's
// periodic loop or as LoopTranslation per duration. Example: dt 0.5 of a 2 s loop adds a quarter
// of LoopTranslation times the weight. Variable delta: the root is sampled at both ends inside
// their loops, and one whole-loop delta is added per loop crossed. The result is negated when
// flipped and rotated by the first orientation knot. Translation is then put in the start
// orientation's frame.
void AccumulateControlledAnimationMotionVectors(const controlled_animation& state, float start, float end,
                                                float localDuration, float weight, bool flip,
                                                const bound_transform_track& rootTrack,
                                                const transform_track& rootSource, float& totalWeight,
                                                float* translation, float* rotation) {
    const animation_binding& binding = *state.Binding;
    if (state.AccumulationMode == ConstantExtractionAccumulation) {
        const track_group& group = *binding.ID.Animation->TrackGroups[binding.ID.TrackGroupIndex];
        const float dt = end - start;
        if (group.PeriodicLoop) {
            const float s = flip ? -weight : weight;
            float vector[3];
            float log[3];
            ComputePeriodicLoopVector(*group.PeriodicLoop, dt, vector);
            ComputePeriodicLoopLog(*group.PeriodicLoop, dt, log);
            for (int k = 0; k < 3; ++k) {
                translation[k] += s * vector[k];
                rotation[k] += s * log[k];
            }
        } else {
            const float k = (flip ? -weight : weight) * dt / localDuration;
            for (int j = 0; j < 3; ++j) {
                translation[j] += k * group.LoopTranslation[j];
            }
        }
        totalWeight += weight;
        return;
    }
    if (state.AccumulationMode != VariableDeltaAccumulation) {
        return;
    }
    // Example: start 1.5, end 4.5, duration 2 give loops 0 and 2 and local times 1.5 and 0.5, so
    // two whole-loop deltas are added.
    const int64_t startLoop = LoopOf(start, localDuration);
    const int64_t endLoop = LoopOf(end, localDuration);
    const float startLocal = start - static_cast<float>(startLoop) * localDuration;
    const float endLocal = end - static_cast<float>(endLoop) * localDuration;
    const float loops = static_cast<float>(endLoop - startLoop);

    // Both clocks already lie inside one loop, so the sampler is asked for no wrapping.
    sample_context context = {startLocal, localDuration, false, false, 0};
    float p0[3], q0[4], p1[3], q1[4];
    SampleTrackPOLocal(context, &rootSource, &rootTrack, p0, q0);
    context.LocalClock = endLocal;
    SampleTrackPOLocal(context, &rootSource, &rootTrack, p1, q1);
    float dP[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    float dR[3];
    QuaternionDifferenceToAngularVelocity(dR, q0, q1);
    if (loops != 0.0f) {
        float totalPosition[3];
        float totalOrientation[3];
        ComputeTotalDeltasFromBinding(&binding, totalPosition, totalOrientation);
        for (int k = 0; k < 3; ++k) {
            dP[k] += loops * totalPosition[k];
            dR[k] += loops * totalOrientation[k];
        }
    }
    if (flip) {
        for (int k = 0; k < 3; ++k) {
            dP[k] = -dP[k];
            dR[k] = -dR[k];
        }
    }
    if (!CurveIsIdentity(rootSource.OrientationCurve)) {
        float first[4];
        CurveExtractKnotValue(rootSource.OrientationCurve, 0, first, CurveIdentityOrientation, 4);
        NormalQuaternionTransform3(dP, first);
        NormalQuaternionTransform3(dR, first);
    }
    // The conjugate of the unit start quaternion is its inverse.
    const float inverseStart[4] = {-q0[0], -q0[1], -q0[2], q0[3]};
    NormalQuaternionTransform3(dP, inverseStart);
    for (int k = 0; k < 3; ++k) {
        rotation[k] += weight * dR[k];
        translation[k] += weight * dP[k];
    }
    totalWeight += weight;
}

// Controls are freed first, so their binding rings go before the instances and caches those
// bindings refer to are reset.
void ResetAnimationRuntime() {
    ResetControls();
    ResetModelInstances();
    ResetAnimationBindingCache();
    ResetRetargetCache();
    ResetLocalPoseGlobals();
    ResetWorldPoseRoutines();
}

}  // namespace rig
