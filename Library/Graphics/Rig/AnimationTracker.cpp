/*
 * Wraps one runtime control per tracker. CreateRigControl builds it from the animation and binds
 * the track group matching the source model of the tracker's instance, either to that instance or
 * to the instance of one of the model's layers. Every setter and getter then forwards to that
 * control, or does nothing or returns zero when none was made. Changing the layer rebuilds the
 * control inactive, so one of the Start methods must follow. AnimationLayer owns an extra model
 * instance, a local pose sized to the model's skeleton and an optional track mask, and frees all
 * three when destroyed.
 */
#include "Library/Graphics/Rig/AnimationTracker.h"

#include "Library/Debug/Debug.h"
#include "Library/Graphics/Rig/RigFile.h"
#include "Library/Graphics/Rig/RigModel.h"
#include "Library/Graphics/Rig/RigModelTemplate.h"
#include "ModelRuntime/ControlledAnimation.h"
#include "ModelRuntime/EntryPoints.h"
#include "ModelRuntime/ModelInstance.h"

// The owner must not be null, because its instance is read in the initialiser list before the body
// runs; the control is built at once for layer 0.
AnimationTracker::AnimationTracker(RigModel* owner, RigAnimation* played)
    : animation(played), model(owner), modelInstance(owner->GetModelInstance()) {
    CreateRigControl();
}

AnimationTracker::AnimationTracker(rig::model_instance* instance, RigAnimation* played)
    : animation(played), model(nullptr), modelInstance(instance) {
    CreateRigControl();
}

AnimationTracker::~AnimationTracker() { RigFreeControl(rigControl); }

void AnimationTracker::CreateRigControl() {
    // Frees the control of an earlier call so SetLayer can rebuild. Clearing the pointer means a
    // failed rebuild leaves the tracker with no control rather than a freed one.
    RigFreeControl(rigControl);
    rigControl = nullptr;
    rig::model_instance* target = modelInstance;
    // Layer n uses the model's layer n - 1, so layer 2 targets GetAnimationLayer(1). A missing
    // layer leaves target null and therefore no control, and a tracker without a model always
    // binds its own instance.
    if (layer > 0 && model) {
        AnimationLayer* animationLayer = model->GetAnimationLayer(layer - 1);
        target = animationLayer ? animationLayer->GetModelInstance() : nullptr;
    }
    const rig_animation* rigAnimation = animation ? animation->GetRigAnimation() : nullptr;
    // The source model comes from the tracker's own instance even when a layer is the target, so
    // the track group is always looked up by the base model's name.
    const rig_model* source = modelInstance ? RigGetSourceModel(modelInstance) : nullptr;
    rig_controlled_animation_builder* builder = RigBeginControlledAnimation(0.0f, rigAnimation);
    int32_t trackGroup = 0;
    if (!builder || !source || !target || !RigFindTrackGroupForModel(rigAnimation, source->Name, &trackGroup)) {
        // A builder opened above must still be ended, and the control it yields is freed at once.
        if (builder) {
            RigFreeControl(RigEndControlledAnimation(builder));
        }
        Warning("AnimationTracker: animation '%s' has no track group for model '%s'; the tracker plays nothing\n",
                GetName() ? GetName() : "", source && source->Name ? source->Name : "");
        return;
    }
    RigSetTrackGroupTarget(builder, trackGroup, target);
    RigSetTrackGroupAccumulation(builder, trackGroup, rig::VariableDeltaAccumulation);
    rigControl = RigEndControlledAnimation(builder);
    if (rigControl) {
        // Stays inactive until Start, StartForward or StartReverse runs.
        RigSetControlActive(rigControl, 0);
    }
}

void AnimationTracker::SetLayer(int newLayer) {
    // Rebuilding discards the old control's speed, weight, loop and ease settings, while setting
    // the same layer again keeps them.
    if (newLayer != layer) {
        layer = newLayer;
        CreateRigControl();
    }
}

const char* AnimationTracker::GetName() const { return animation ? animation->GetName() : nullptr; }

void AnimationTracker::SetActive(bool active) {
    if (rigControl) {
        RigSetControlActive(rigControl, active ? 1 : 0);
    }
}

void AnimationTracker::Start(float clock) {
    if (rigControl) {
        RigSetControlLoopIndex(rigControl, 0);
        RigSetControlRawLocalClock(rigControl, clock);
        RigSetControlActive(rigControl, 1);
    }
}

void AnimationTracker::StartForward() {
    // Speed is reset before the clock, so a tracker last started in reverse plays forward again
    // from 0.
    SetSpeed(1.0f);
    Start(0.0f);
}

void AnimationTracker::StartReverse() {
    if (rigControl) {
        const int loops = RigGetControlLoopCount(rigControl);
        RigSetControlLoopIndex(rigControl, loops - 1);
        // With 3 loops of 2 seconds, the loop index becomes 2 and the raw clock 6, which is the
        // end of the last loop.
        RigSetControlRawLocalClock(rigControl, static_cast<float>(loops) * RigGetControlLocalDuration(rigControl));
        RigSetControlSpeed(rigControl, -1.0f);
        RigSetControlActive(rigControl, 1);
    }
}

void AnimationTracker::Stop() { SetActive(false); }

void AnimationTracker::SetLoopCount(int count) {
    if (rigControl) {
        RigSetControlLoopCount(rigControl, count);
    }
}

void AnimationTracker::SetLoopIndex(int index) {
    if (rigControl) {
        RigSetControlLoopIndex(rigControl, index);
    }
}

void AnimationTracker::SetSpeed(float speed) {
    if (rigControl) {
        RigSetControlSpeed(rigControl, speed);
    }
}

void AnimationTracker::SetWeight(float weight) {
    if (rigControl) {
        RigSetControlWeight(rigControl, weight);
    }
}

void AnimationTracker::SetLocalClock(float clock) {
    if (rigControl) {
        RigSetControlRawLocalClock(rigControl, clock);
    }
}

void AnimationTracker::Ease(bool in, float startOffset, float endOffset, float a, float b, float c, float d) {
    if (!rigControl || !model) {
        return;
    }
    // Offsets are relative to the model's clock, not the control's: at model clock 10, offsets 0
    // and 0.5 ease over 10 to 10.5.
    const float clock = model->GetClock();
    if (in) {
        RigSetControlEaseInCurve(rigControl, clock + startOffset, clock + endOffset, a, b, c, d);
        RigSetControlEaseIn(rigControl, 1);
    } else {
        RigSetControlEaseOutCurve(rigControl, clock + startOffset, clock + endOffset, a, b, c, d);
        RigSetControlEaseOut(rigControl, 1);
    }
}

void AnimationTracker::EaseIn(float startOffset, float endOffset, float a, float b, float c, float d) {
    Ease(true, startOffset, endOffset, a, b, c, d);
}

void AnimationTracker::EaseOut(float startOffset, float endOffset, float a, float b, float c, float d) {
    Ease(false, startOffset, endOffset, a, b, c, d);
}

void AnimationTracker::ClearEaseIn() {
    if (rigControl) {
        RigSetControlEaseIn(rigControl, 0);
    }
}

void AnimationTracker::ClearEaseOut() {
    if (rigControl) {
        RigSetControlEaseOut(rigControl, 0);
    }
}

bool AnimationTracker::IsActive() const { return rigControl && RigControlIsActive(rigControl) != 0; }
// Also true for a tracker without a control, since its duration left is then 0.
bool AnimationTracker::IsFinished() const { return GetDurationLeft() <= 0.0f; }
float AnimationTracker::GetDuration() const { return rigControl ? RigGetControlDuration(rigControl) : 0.0f; }
float AnimationTracker::GetLocalDuration() const {
    return rigControl ? RigGetControlLocalDuration(rigControl) : 0.0f;
}
float AnimationTracker::GetDurationLeft() const {
    return rigControl ? RigGetControlDurationLeft(rigControl) : 0.0f;
}
int AnimationTracker::GetLoopCount() const { return rigControl ? RigGetControlLoopCount(rigControl) : 0; }
int AnimationTracker::GetLoopIndex() const { return rigControl ? RigGetControlLoopIndex(rigControl) : 0; }
float AnimationTracker::GetSpeed() const { return rigControl ? RigGetControlSpeed(rigControl) : 0.0f; }
float AnimationTracker::GetWeight() const { return rigControl ? RigGetControlWeight(rigControl) : 0.0f; }
float AnimationTracker::GetEffectiveWeight() const {
    return rigControl ? RigGetControlEffectiveWeight(rigControl) : 0.0f;
}
float AnimationTracker::GetLocalClock() const { return rigControl ? RigGetControlRawLocalClock(rigControl) : 0.0f; }
float AnimationTracker::GetClock() const { return rigControl ? RigGetControlClock(rigControl) : 0.0f; }

// A model without a skeleton gets a pose of 0 bones; the owner must not be null.
AnimationLayer::AnimationLayer(RigModel* owner, rig::model_instance* instance)
    : model(owner),
      modelInstance(instance),
      localPose(RigNewLocalPose(owner->GetSkeleton() ? owner->GetSkeleton()->GetBoneCount() : 0)) {}

AnimationLayer::~AnimationLayer() {
    RigFreeModelInstance(modelInstance);
    RigFreeLocalPose(localPose);
    RigFreeTrackMask(trackMask);
}

void AnimationLayer::SetLayeringWeights(float weightNone, float weightAll) {
    layeringWeightNone = weightNone;
    layeringWeightAll = weightAll;
}

void AnimationLayer::SetTrackMask(rig::track_mask* mask) {
    // Passing the stored mask again keeps it, instead of freeing the mask that is about to be
    // stored.
    if (mask != trackMask) {
        RigFreeTrackMask(trackMask);
        trackMask = mask;
    }
}
