#pragma once
// Animated models made from model templates, their skeletons and the
// trackers through which game code plays their animations.
//
// What is here is what the camera path asks of them. Templates do not make
// instances yet (InstantiateModel gives null); the animated model completes
// these classes, with the model's pose and its deformation.

#include "Library/Graphics/Model.h"
#include "Library/Graphics/Rig/RigModelTemplate.h"

class Matrix4;
class RigModel;

// One animation playing on one model.
class AnimationTracker {
public:
    // Loop index 0, local clock at the time, active.
    void Start(float time);
    void Stop() { active = false; }
    void SetSpeed(float value) { speed = value; }
    void SetLoopCount(int count) { loopCount = count; }
    bool IsActive() const { return active; }

private:
    AnimationTracker() = default;

    bool active = false;
    float localClock = 0.0f;
    int loopIndex = 0;
    float speed = 1.0f;
    int loopCount = 1;
};

class RigModel : public Model {
public:
    ~RigModel() override = default;

    // Advances the animations and the pose.
    void Update(float deltaTime) override;
    // The tracker of the animation of that name, or null.
    AnimationTracker* GetAnimationTracker(const char* name);
    // The bone's world matrix of the current pose (the rest pose before any animation).
    void GetPosedBoneMatrix(int bone, Matrix4& out) const;
    RigSkeleton* GetSkeleton() const { return skeleton; }

private:
    RigModel() = default;

    RigSkeleton* skeleton = nullptr;
};
