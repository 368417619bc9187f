/*
 * Moves a rigged character by blending two looping locomotion animations, turns it by an angle,
 * walks it to a destination on its own and slides it out of terrain it runs into. The pair is walk
 * against idle, or jog against walk while running; walkAnimationBlend and runAnimationBlend, each
 * kept in [0, 1], are the weight of the faster loop and SetPairWeights gives the slower one the
 * rest. Update records the position before GameModel::Update moves the model, so UpdateWalking and
 * HandleCollisions measure that frame's movement from oldPosition. The tracker pointers start null
 * until StartWalking or a Set...WalkAnims method fills them.
 */
#include "Game/Character/Avatar.h"

#include <cmath>

#include "Game/GameData/GameData.h"
#include "Library/Base/Object.h"
#include "Library/Base/String.h"
#include "Library/Collision/CollisionPrimitive.h"
#include "Library/Debug/Debug.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Rig/AnimationTracker.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Math/Capsule.h"
#include "Library/Math/Frustum.h"
#include "Library/Math/MathUtil.h"
#include "Library/Terrain/TerrainElement.h"
#include "Library/Terrain/TerrainManager.h"

namespace {

// Indexes avatarAnims; female and male entries alternate, so the male flag only picks within each
// pair.
enum AnimIndex { FEMALE_WALK = 0, MALE_WALK, FEMALE_IDLE, MALE_IDLE, FEMALE_JOG, MALE_JOG };

// Push passes per collision test; each pass tests the shape again where the earlier pushes left
// it, so a shape wedged between two walls gets more than one chance to settle.
constexpr int RELAXATION_PASSES = 3;

bool IsMale() { return GameData::Instance()->GetAvatarData().GetGender() == GENDER_MALE; }

// Terrain elements that can push: everything but sectors and triggers.
std::vector<TerrainElement*> CollisionCandidates(const Sphere& search) {
    std::vector<TerrainElement*> found;
    TerrainManager::Instance()->FindCollisions(search, found);
    std::vector<TerrainElement*> candidates;
    for (TerrainElement* element : found) {
        if (!element->IsSector() && !element->IsTrigger()) {
            candidates.push_back(element);
        }
    }
    return candidates;
}

}  // namespace

const char* const Avatar::avatarAnims[6] = {
    "MainCharacter_Female_Animation_Walk_Loop", "MainCharacter_Male_Animation_Walk_Loop",
    "MainCharacter_Female_Animation_Idle",      "MainCharacter_Male_Animation_Idle",
    "MainCharacter_Female_Animation_Jog_Loop",  "MainCharacter_Male_Animation_Jog_Loop",
};

Avatar::Avatar(RigModel* rigModel) : GameModel(rigModel) {}

void Avatar::LoadAnimations() {
    for (const char* name : avatarAnims) {
        Rig::Instance()->Load(String::Create("<CP>/animations/%s.rig", name), RigScene::LOADFLAG_DEFAULT, true);
    }
}

// Angle 0 looks along +z and grows toward +x: for angle pi/2 the looking direction is (1, 0, 0).
// Only x and z are written, so y keeps what it held.
void Avatar::SetOrientation(float newAngle) {
    angle = newAngle;
    lookingDirection.x = std::sin(angle);
    lookingDirection.z = std::cos(angle);
    Orient(angle);
}

// atan2(d.x, d.z) follows the convention of SetOrientation, so a target straight along +x gives
// pi/2; t lets Math::InterpolateAngle move only part of the way from the current angle.
void Avatar::FacePosition(const Vector3& target, float t) {
    const Vector3 d = target - model->GetMatrix().GetTranslation();
    SetOrientation(Math::InterpolateAngle(angle, std::atan2(d.x, d.z), t));
}

void Avatar::SetWeight(AnimationTracker* tracker, float weight) {
    if (tracker) {
        tracker->SetWeight(weight);
    }
}

void Avatar::PlayLoop(AnimationTracker* tracker, float speed) { PlayAnimation(tracker, true, speed); }

void Avatar::SetPairWeights(float walkWeight) {
    SetWeight(walkAnim, walkWeight);
    SetWeight(idleAnim, 1.0f - walkWeight);
}

// The default pair is looked up only when a tracker is missing, so a pair set earlier stays. The
// blend restarts at 0, putting all the weight on the slower loop.
void Avatar::StartWalking() {
    if (!walkAnim || !idleAnim) {
        SetDefaultWalkAnims();
    }
    state = AVATAR_STATE_WALKING;
    DisableAnimations();
    walkAnimationBlend = 0.0f;
    PlayLoop(walkAnim, animationSpeed);
    PlayLoop(idleAnim, animationSpeed);
    SetPairWeights(walkAnimationBlend);
}

void Avatar::SpeedUp(float seconds) {
    walkAnimationBlend = Math::Clamp(walkAnimationBlend + seconds * animationSpeed, 0.0f, 1.0f);
}

// Ignored while running, so the walk blend stays at 1 and leaving the jog lands back at full
// walking speed.
void Avatar::SlowDown(float seconds) {
    if (!isRunning) {
        walkAnimationBlend = Math::Clamp(walkAnimationBlend - seconds * animationSpeed, 0.0f, 1.0f);
    }
}

// The run blend moves three times as fast as the walk blend: at speed 1.5 and 1/60 s a step is
// 0.075. Entering the jog needs full walking speed; the pair then becomes jog against walk with
// the run blend at 0, so the jog fades in from pure walking and the walk tracker, now in the idle
// slot, is not played again.
void Avatar::SetRunning(float seconds, bool run) {
    const float step = 3.0f * seconds * animationSpeed;
    runAnimationBlend = Math::Clamp(runAnimationBlend + (run ? step : -step), 0.0f, 1.0f);
    if (walkAnimationBlend >= 1.0f && run && !isRunning) {
        isRunning = true;
        runAnimationBlend = 0.0f;
        StopAnimation(idleAnim);
        SetJogWalkAnims();
        PlayLoop(walkAnim, animationSpeed);
        SetPairWeights(0.0f);
    } else if (runAnimationBlend <= 0.0f && !run && isRunning) {
        isRunning = false;
        StopAnimation(walkAnim);
        SetDefaultWalkAnims();
        PlayLoop(idleAnim, animationSpeed);
        SetPairWeights(walkAnimationBlend);
    }
}

// The run blend is zeroed first so that, when running, SetRunning with a zero step takes the
// leaving branch at once; UpdateWalking then applies the zero weights in this same call.
void Avatar::StopImmediately() {
    runAnimationBlend = 0.0f;
    SetRunning(0.0f, false);
    walkAnimationBlend = 0.0f;
    UpdateWalking(0.0f);
}

void Avatar::WalkTo(const Vector3& destination, float speed) {
    lastWalkToDirection = destination - model->GetMatrix().GetTranslation();
    GameModel::WalkTo(destination, speed);
    PlayLoop(walkAnim, speed);
    PlayLoop(idleAnim, speed);
}

// While already walking only the speed of the current trackers changes and neither loop is played
// again.
void Avatar::WalkToWithoutResettingAnimations(const Vector3& destination, float speed) {
    if (!IsWalking()) {
        WalkTo(destination, speed);
        return;
    }
    lastWalkToDirection = destination - model->GetMatrix().GetTranslation();
    GameModel::WalkTo(destination, speed);
    for (AnimationTracker* tracker : {walkAnim, idleAnim}) {
        if (tracker) {
            tracker->SetSpeed(speed);
        }
    }
}

void Avatar::UpdateFrustum() {
    isInFrustum = GraphicsManager::Instance()->CalcFrustum().Intersects(worldBoundingSphere) != INTERSECT_OUTSIDE;
}

void Avatar::Update(float seconds) {
    // Must be read before GameModel::Update moves the model: UpdateWalking and HandleCollisions
    // measure this frame's movement from it.
    oldPosition = model->GetMatrix().GetTranslation();
    GameModel::Update(seconds);
    UpdateWalking(seconds);
}

void Avatar::UpdateWalking(float seconds) {
    if (automaticWalk) {
        const Vector3 position = model->GetMatrix().GetTranslation();
        // The distance covered this frame counts down the walk; once it reaches 0 the model is put
        // exactly on the destination and any overshoot is dropped: with 0.5 to go and 0.6 moved it
        // ends at -0.1 and snaps.
        distanceToGo -= (position - oldPosition).GetLength();
        if (distanceToGo <= 0.0f) {
            automaticWalk = false;
            Matrix4 matrix = model->GetMatrix();
            matrix.SetTranslation(walkToDestination.x, walkToDestination.y, walkToDestination.z);
            model->SetMatrix(matrix);
            walkAnimationBlend = 0.0f;
        } else {
            const Vector3 d = walkToDestination - position;
            Orient(std::atan2(d.x, d.z));
            walkAnimationBlend = Math::Clamp(walkAnimationBlend + seconds * animationSpeed, 0.0f, 1.0f);
        }
    }
    SetPairWeights(isRunning ? runAnimationBlend : walkAnimationBlend);
}

void Avatar::HandleCollisions(float /*seconds*/, float radius) {
    const Vector3 d = model->GetMatrix().GetTranslation() - oldPosition;
    // Samples no farther apart than 0.9 radius keep a thin wall from being stepped over: moving
    // 1.0 with radius 0.5 gives int(2.22) + 1 = 3 samples, at 1/3, 2/3 and the end. Without
    // movement the single sample is the current position.
    const int steps = static_cast<int>(d.GetLength() / (0.9f * radius)) + 1;
    for (int i = 1; i <= steps; ++i) {
        const Vector3 q = oldPosition + d * (static_cast<float>(i) / static_cast<float>(steps));
        Vector3 correction;
        // The first colliding sample wins: the model stops there plus the correction and the rest
        // of the move is dropped.
        if (CollidesWithLevel(Sphere(q, radius), correction)) {
            const Vector3 moved = q + correction;
            Matrix4 matrix = model->GetMatrix();
            matrix.SetTranslation(moved.x, moved.y, moved.z);
            model->SetMatrix(matrix);
            return;
        }
    }
}

Vector3 Avatar::GetPush(const std::vector<CollisionPrimitive::IntersectionInfo>& intersections) {
    Vector3 push = Vector3::ZERO;
    for (const CollisionPrimitive::IntersectionInfo& hit : intersections) {
        push += Vector3(hit.normal.x, 0.0f, hit.normal.z) * hit.distance;
    }
    return push;
}

// The candidates are gathered once, within 1.5 times the radius, and reused by every pass while
// the working sphere moves. The result is true when any pass hit something, and the correction is
// the sum of all pushes.
bool Avatar::CollidesWithLevel(const Sphere& sphere, Vector3& correction) const {
    const std::vector<TerrainElement*> candidates = CollisionCandidates(Sphere(sphere.position, 1.5f * sphere.radius));
    Sphere working = sphere;
    bool collided = false;
    std::vector<CollisionPrimitive::IntersectionInfo> intersections;
    for (int pass = 0; pass < RELAXATION_PASSES; ++pass) {
        intersections.clear();
        for (const TerrainElement* element : candidates) {
            element->GetSphereIntersection(working, intersections);
        }
        working.position += GetPush(intersections);
        collided = collided || !intersections.empty();
    }
    correction = working.position - sphere.position;
    return collided;
}

bool Avatar::CollidesWithLevel(const Capsule& capsule, Vector3& correction) const {
    // A capsule origin is a ground-plane point whose y is world z, so the search sphere sits at
    // height 0 with a radius covering the extent and 1.5 radii.
    const std::vector<TerrainElement*> candidates = CollisionCandidates(
        Sphere(Vector3(capsule.origin.x, 0.0f, capsule.origin.y), capsule.extent + 1.5f * capsule.radius));
    Capsule working = capsule;
    bool collided = false;
    std::vector<CollisionPrimitive::IntersectionInfo> intersections;
    for (int pass = 0; pass < RELAXATION_PASSES; ++pass) {
        intersections.clear();
        for (const TerrainElement* element : candidates) {
            element->GetCapsuleIntersection(working, intersections);
        }
        // Each hit moves the capsule by its raw normal, without the penetration distance that the
        // sphere test multiplies in; the correction's y is always 0.
        for (const CollisionPrimitive::IntersectionInfo& hit : intersections) {
            working.origin.x += hit.normal.x;
            working.origin.y += hit.normal.z;
        }
        collided = collided || !intersections.empty();
    }
    correction = Vector3(working.origin.x - capsule.origin.x, 0.0f, working.origin.y - capsule.origin.y);
    return collided;
}

void Avatar::SetDefaultWalkAnims() {
    const bool male = IsMale();
    walkAnim = model->GetAnimationTracker(avatarAnims[male ? MALE_WALK : FEMALE_WALK]);
    idleAnim = model->GetAnimationTracker(avatarAnims[male ? MALE_IDLE : FEMALE_IDLE]);
    if (!walkAnim || !idleAnim) {
        Warning("Avatar: a locomotion animation is missing; the avatar stands still");
    }
}

// Jog in the faster slot and walk in the slower, so a blend of 0 is full walking and 1 full
// jogging.
void Avatar::SetJogWalkAnims() {
    const bool male = IsMale();
    walkAnim = model->GetAnimationTracker(avatarAnims[male ? MALE_JOG : FEMALE_JOG]);
    idleAnim = model->GetAnimationTracker(avatarAnims[male ? MALE_WALK : FEMALE_WALK]);
    if (!walkAnim || !idleAnim) {
        Warning("Avatar: a locomotion animation is missing; the avatar stands still");
    }
}

void Avatar::Render() { GameModel::Render(); }

void Avatar::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("Avatar", name);
    GameElementBase::Serialize(serializer, name);
    serializer->Update("Animation speed", &animationSpeed);
    serializer->SectionEnd();
}
