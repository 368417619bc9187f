/*
 * Animates a skeleton that has no meshes. The constructor sizes a world pose to the template's
 * skeleton and wraps each template animation in a tracker on the one model instance. Update
 * advances a single clock and, while any tracker is active, samples the instance into that pose;
 * GetPosedBoneMatrix reads the pose back one bone at a time. The sampler owns the instance, the
 * pose and the trackers, and wasAnimated keeps readers on rest matrices until the first sample
 * after each bind.
 */
#include "Library/Graphics/Rig/RigAnimationSampler.h"

#include <cstring>

#include "Library/Graphics/Rig/AnimationTracker.h"
#include "Library/Graphics/Rig/RigModelTemplate.h"
#include "Library/Math/Matrix4.h"
#include "ModelRuntime/EntryPoints.h"

RigAnimationSampler::RigAnimationSampler(rig::model_instance* instance, RigModelTemplate* modelTemplate)
    : mainModelInstance(instance) {
    BindToSkeleton(modelTemplate->GetSkeleton());
    CreateAnimationTrackers(*modelTemplate);
}

RigAnimationSampler::~RigAnimationSampler() {
    RigFreeWorldPose(worldPose);
    // Freeing the instance unbinds the trackers' controls from it.
    RigFreeModelInstance(mainModelInstance);
    for (AnimationTracker* tracker : animationTrackers) {
        delete tracker;
    }
}

void RigAnimationSampler::BindToSkeleton(RigSkeleton* newSkeleton) {
    // Binding drops the old sample, so bone matrices fall back to rest until Update samples again.
    wasAnimated = false;
    const int boneCount = newSkeleton ? newSkeleton->GetBoneCount() : 0;
    // The pose is kept only when its bone count already matches. Moving from 20 bones to another
    // 20-bone skeleton keeps it, while 30 bones gets a new 30-bone pose; the constructor's call,
    // with no skeleton yet, allocates, and a null skeleton gets a 0-bone pose.
    if (!skeleton || !worldPose || skeleton->GetBoneCount() != boneCount) {
        RigFreeWorldPose(worldPose);
        worldPose = RigNewWorldPose(boneCount);
    }
    skeleton = newSkeleton;
}

void RigAnimationSampler::CreateAnimationTrackers(const RigModelTemplate& modelTemplate) {
    for (int i = 0; i < modelTemplate.GetAnimationCount(); ++i) {
        animationTrackers.push_back(new AnimationTracker(mainModelInstance, modelTemplate.GetAnimation(i)));
    }
}

bool RigAnimationSampler::Update(float seconds) {
    // The clock moves even when nothing gets sampled, so time spent inactive still counts.
    currentTime += seconds;
    if (animationTrackers.empty()) {
        return false;
    }
    RigSetModelClock(mainModelInstance, currentTime);
    bool active = false;
    for (const AnimationTracker* tracker : animationTrackers) {
        // Once one tracker is active, the rest are not asked.
        active = active || tracker->IsActive();
    }
    if (!active || !skeleton || !worldPose) {
        return false;
    }
    wasAnimated = true;
    RigSampleModelAnimationsAccelerated(mainModelInstance, skeleton->GetBoneCount(), nullptr,
                                        skeleton->GetLocalPose(), worldPose);
    return true;
}

AnimationTracker* RigAnimationSampler::GetAnimationTracker(int index) const {
    return index >= 0 && index < GetAnimationTrackerCount() ? animationTrackers[static_cast<size_t>(index)]
                                                            : nullptr;
}

AnimationTracker* RigAnimationSampler::GetAnimationTracker(const String& name) const {
    for (AnimationTracker* tracker : animationTrackers) {
        const char* trackerName = tracker->GetName();
        if (trackerName && std::strcmp(trackerName, name.CStr()) == 0) {
            return tracker;
        }
    }
    return nullptr;
}

void RigAnimationSampler::GetPosedBoneMatrix(int bone, Matrix4& result) const {
    if (!skeleton || bone < 0 || bone >= skeleton->GetBoneCount()) {
        result = Matrix4::IDENTITY;
        return;
    }
    // A null matrix from the pose falls back to the skeleton's rest matrix below.
    const float* posed = wasAnimated && worldPose ? RigGetWorldPose4x4(worldPose, bone) : nullptr;
    if (posed) {
        std::memcpy(result.entry, posed, sizeof(result.entry));
    } else {
        skeleton->GetBoneMatrix(bone, result);
    }
}
