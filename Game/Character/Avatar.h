#pragma once
// The player character of the walkable outdoor scenes: a game model moved by
// the root motion of its own walk and jog animations. Its speed is the weight
// of the faster animation of its locomotion pair against the slower one; the
// owning scene turns the controller into orientation, speeding up, slowing
// down and running, and then asks it to slide out of the level's walls.

#include <vector>

#include "Game/GameModel.h"
#include "Library/Collision/CollisionPrimitive.h"

class Capsule;
class Serializer;

class Avatar : public GameModel {
public:
    enum AvatarState {
        AVATAR_STATE_WALKING = 0,
        AVATAR_STATE_COUNT = 1,
    };

    // Female and male walk loops, idles and jog loops, in that order; each is
    // the file "<CP>/animations/%s.rig" and the animation it registers.
    static const char* const avatarAnims[6];

    explicit Avatar(RigModel* rigModel);

    // The six files, loaded unconditionally.
    static void LoadAnimations();

    bool AcceptsInput() const { return state == AVATAR_STATE_WALKING; }
    bool CanRun() const { return state == AVATAR_STATE_WALKING; }
    AvatarState GetState() const { return state; }

    float GetOrientation() const { return angle; }
    void SetOrientation(float newAngle);
    const Vector3& GetLookingDirection() const { return lookingDirection; }
    void FacePosition(const Vector3& target, float t);

    void StartWalking();
    void SpeedUp(float seconds);
    void SlowDown(float seconds);
    float GetSpeed() const { return walkAnimationBlend; }
    void SetRunning(float seconds, bool run);
    void StopImmediately();

    void WalkTo(const Vector3& destination, float speed) override;
    virtual void WalkToWithoutResettingAnimations(const Vector3& destination, float speed);

    void UpdateFrustum();
    bool IsInFrustum() const { return isInFrustum; }
    void Update(float seconds) override;
    void UpdateWalking(float seconds);
    void HandleCollisions(float seconds, float radius);
    // True with the correction that moves the shape out of the level's walls.
    bool CollidesWithLevel(const Sphere& sphere, Vector3& correction) const;
    bool CollidesWithLevel(const Capsule& capsule, Vector3& correction) const;
    // The sum of the sphere pushes (normal times penetration) in the ground
    // plane: the vertical part of each normal is dropped, not redistributed.
    static Vector3 GetPush(const std::vector<CollisionPrimitive::IntersectionInfo>& intersections);

    void SetDefaultWalkAnims();
    void SetJogWalkAnims();

    void Render() override;
    // Section "Avatar": the element's keys and "Animation speed".
    void Serialize(Serializer* serializer, const char* name) override;

    float GetWalkAnimationBlend() const { return walkAnimationBlend; }
    float GetRunAnimationBlend() const { return runAnimationBlend; }
    bool IsRunning() const { return isRunning; }
    AnimationTracker* GetIdleAnim() const { return idleAnim; }
    AnimationTracker* GetWalkAnim() const { return walkAnim; }
    float GetAnimationSpeed() const { return animationSpeed; }
    void SetAnimationSpeed(float speed) { animationSpeed = speed; }

private:
    // Weight or loop play of a locomotion tracker; a missing one is skipped.
    static void SetWeight(AnimationTracker* tracker, float weight);
    void PlayLoop(AnimationTracker* tracker, float speed);
    void SetPairWeights(float walkWeight);

    AvatarState state = AVATAR_STATE_WALKING;
    float animationSpeed = 1.5f;
    bool isInFrustum = false;
    float angle = 0.0f;
    Vector3 lookingDirection = Vector3::ZERO;
    float walkAnimationBlend = 0.0f;
    Vector3 oldPosition = Vector3::ZERO;
    float runAnimationBlend = 0.0f;
    bool isRunning = false;
    AnimationTracker* idleAnim = nullptr;
    AnimationTracker* walkAnim = nullptr;
    Vector3 lastWalkToDirection = Vector3::ZERO;
};
