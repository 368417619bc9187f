#pragma once
// A game element showing one animated model: placed, updated and drawn like
// any element, it orients the model, plays its animations by name, keeps an
// opacity that owners fade, the walk-to bookkeeping that the avatar drives,
// and a bounding sphere for culling. It owns its model.

#include "Game/GameElementProxy.h"
#include "Library/Util/Color.h"
#include "Library/Graphics/Rig/RigModel.h"
#include "Library/Math/Sphere.h"
#include "Library/Math/Vector3.h"
#include "Library/Terrain/GroundType.h"

class AnimationTracker;
class Matrix3;

// The ground under a model as its owner last found it; read by the movement sounds.
struct GroundInfo {
    GroundType ground1 = GROUND_UNDEFINED;
    GroundType ground2 = GROUND_UNDEFINED;
    Color groundColor = Color::WHITE;
    float waterLevel = -1000.0f;
};

class GameModel : public GameElementProxy<RigModel> {
public:
    explicit GameModel(RigModel* rigModel);
    ~GameModel() override;
    GameModel(const GameModel&) = delete;
    GameModel& operator=(const GameModel&) = delete;

    void Update(float seconds) override;
    void Render() override;

    // Only the bookkeeping: the model moves by root motion or by its owner.
    virtual void WalkTo(const Vector3& destination, float speed);
    virtual bool IsWalking() const { return automaticWalk && distanceToGo > 0.0f; }
    // The rotation about Y by the angle in radians; the translation stays.
    virtual void Orient(float angle);
    virtual void Orient(const Matrix3& rotation);
    virtual void OnBlendingFinished() { blendDirection = 0.0f; }

    void SetOpacity(float value) { opacity = value; }
    float GetOpacity() const { return opacity; }
    void SetBlending(float direction) { blendDirection = direction; }
    void SetBlendingSpeed(float speed) { blendSpeed = speed; }
    bool IsBlending() const { return blendDirection != 0.0f; }
    void UpdateBlending(float seconds);

    // By name, through the model's trackers. A name the model has no tracker
    // of is skipped with a warning.
    void PlayAnimation(AnimationTracker* tracker, bool loop, float speed);
    void PlayAnimation(const char* name, bool loop, float speed);
    void PlayAnimation(const char* name, int loopCount, float speed);
    void StopAnimation(AnimationTracker* tracker);
    void StopAnimation(const char* name);
    void DisableAnimations();
    // False for a name without a tracker.
    bool IsAnimationFinished(const char* name) const;

    void UpdateMeshBoundingVolumes();
    void CreateBoundingVolumes();
    void UpdateBoundingVolumes();
    void ComputeBoundingVolumes();
    const Sphere& GetModelBoundingSphere() const { return modelBoundingSphere; }
    const Sphere& GetWorldBoundingSphere() const { return worldBoundingSphere; }

    // Skins the meshes to the current pose, for picking.
    void DeformMeshes();

    RigModel* GetModel() const { return model; }

    Sphere modelBoundingSphere;
    Sphere worldBoundingSphere;
    float opacity = 1.0f;
    float blendDirection = 0.0f;
    float blendSpeed = 0.0f;
    GroundInfo groundInfo;
    Vector3 walkToDestination = Vector3::ZERO;
    bool automaticWalk = false;
    float distanceToGo = 0.0f;

protected:
    AnimationTracker* FindTracker(const char* name) const;
};
