#pragma once
// Animates a skeleton without meshes (animated scenery): one tracker per
// animation of the model template, sampled into a world pose whose bone
// matrices the caller reads.

#include <vector>

#include "Library/Base/String.h"
#include "Library/Base/Uncopyable.h"

class AnimationTracker;
class Matrix4;
class RigModelTemplate;
class RigSkeleton;

namespace rig {
struct model_instance;
struct world_pose;
}  // namespace rig

class RigAnimationSampler : public Uncopyable {
public:
    // Takes the instance; made by RigModelTemplate::InstantiateAnimationSampler.
    RigAnimationSampler(rig::model_instance* instance, RigModelTemplate* modelTemplate);
    ~RigAnimationSampler() override;

    // A skeleton of another bone count gets a new world pose.
    void BindToSkeleton(RigSkeleton* newSkeleton);
    void CreateAnimationTrackers(const RigModelTemplate& modelTemplate);
    // Advances the clock and samples when some tracker is active: true when it sampled.
    bool Update(float seconds);

    int GetAnimationTrackerCount() const { return static_cast<int>(animationTrackers.size()); }
    AnimationTracker* GetAnimationTracker(int index) const;
    // Exact, case-sensitive name; null when none.
    AnimationTracker* GetAnimationTracker(const String& name) const;
    float GetClock() const { return currentTime; }
    // The sampled matrix once sampled, the rest matrix before; the identity
    // for a bone outside the skeleton.
    void GetPosedBoneMatrix(int bone, Matrix4& result) const;

private:
    rig::model_instance* mainModelInstance;  // owned
    RigSkeleton* skeleton = nullptr;
    rig::world_pose* worldPose = nullptr;    // owned
    std::vector<AnimationTracker*> animationTrackers;  // owned
    float currentTime = 0.0f;
    bool wasAnimated = false;
};
