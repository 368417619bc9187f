#pragma once
// Animated models made from model templates, their skeletons and the
// trackers through which game code plays their animations.
//
// What is here is what the camera path asks of them. Nothing can make a
// template or a model yet (model files cannot be read), so no instance
// exists; the model layer completes these classes, with the model's pose and
// its deformation.

#include "Library/Graphics/Model.h"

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

class RigSkeleton {
public:
    // Bone index by exact name (n = -1) or by its first n characters; -1 when none.
    int FindBone(const char* name, int n) const;

private:
    RigSkeleton() = default;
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

class RigModelTemplate {
public:
    // A new instance of the template; the caller owns it.
    RigModel* InstantiateModel();

private:
    RigModelTemplate() = default;
};
