#pragma once
// One placed piece of the static world: an instance of a shared terrain
// archetype with its own placement, scale, visibility, opacity and level of
// detail. It reads its placement and archetype name from the level's
// settings, registers itself with the terrain manager, chooses one of the
// archetype's meshes by its distance to the camera and cross-fades between
// levels, sways or plays its animation, keeps its world bounds, and answers
// collision queries through the archetype's collision shapes.
//
// The terrain manager updates and draws it; the scene's element container
// leaves it alone. It is the base of every terrain kind (sectors, triggers,
// ...), each of which overrides what it does differently.

#include <cstdint>
#include <vector>

#include "Library/Base/IScalable.h"
#include "Library/Base/String.h"
#include "Library/Collision/CollisionPrimitive.h"
#include "Library/GameElements/GameElement.h"
#include "Library/Math/AABB.h"
#include "Library/Math/Sphere.h"
#include "Library/Math/Vector3.h"
#include "Library/Terrain/TerrainArchetype.h"

class Box;
class Capsule;
class Color;
class Mesh;
class Ray;
class RigAnimationSampler;
class TerrainRenderer;

class TerrainElement : public GameElement, public IScalable {
public:
    typedef TerrainArchetype::AnimType AnimType;

    enum SoundType : int32_t {
        SOUND_TYPE_NONE = 1,
        SOUND_TYPE_1 = 2,
        SOUND_TYPE_2 = 3,
        SOUND_TYPE_3 = 5,
        SOUND_TYPE_4 = 6,
    };

    struct LodLevel {
        float distance;
        float distanceSquared;
        Mesh* mesh;  // the archetype's; null for level 0
    };

    // The layout of sortOrder, most significant first.
    static constexpr uint32_t SORT_NOT_SECTOR = 0x80000000u;
    static constexpr uint32_t SORT_STAMP = 0x40000000u;
    static constexpr int SORT_LOD_SHIFT = 28;
    static constexpr uint32_t SORT_LOD_MASK = 0x30000000u;
    static constexpr int SORT_ARCHETYPE_SHIFT = 16;
    static constexpr uint32_t SORT_ARCHETYPE_MASK = 0x0FFF0000u;
    static constexpr uint32_t SORT_DISTANCE_MASK = 0x0000FFFFu;

    // Without levels an element is too far beyond this squared distance.
    static constexpr float MAX_DISTANCE_SQUARED = 1000000.0f;
    static constexpr float DEFAULT_TRANSITION_TIME = 0.5f;

    TerrainElement();
    // Leaves the manager, deletes the sampler, releases the archetype and deletes the visibility bits.
    ~TerrainElement() override;
    TerrainElement(const TerrainElement&) = delete;
    TerrainElement& operator=(const TerrainElement&) = delete;

    // Section "TerrainElement" around SerializeAsChild.
    void Serialize(Serializer* serializer, const char* name) override;
    // The element's own keys; after reading, takes the archetype, builds the
    // matrix and registers with the manager.
    void SerializeAsChild(Serializer* serializer, const char* name);
    // Draws alone, outside the manager's lists, with no shadow.
    void Render() override;
    void Update(float seconds) override;
    // Drops the archetype (and its reference in the manager), the levels,
    // the stamps, the bounds and the sampler.
    void Reset() override;

    void SetScaling(const Vector3& scale) override;
    const Vector3& GetScaling() const override { return scaling; }

    virtual void RenderWithRenderer(TerrainRenderer& renderer);
    // Depth only, for a visible, opaque sector at its first mesh.
    virtual void RenderZ();

    virtual bool IntersectsSphere(const Sphere& sphere) const;
    virtual bool IntersectsRay(const Ray& ray) const;
    virtual bool IntersectsBox(const Box& box) const;
    // Append every hit's record to the caller's vector.
    virtual bool GetSphereIntersection(const Sphere& sphere,
                                       std::vector<CollisionPrimitive::IntersectionInfo>& result) const;
    virtual bool GetCapsuleIntersection(const Capsule& capsule,
                                        std::vector<CollisionPrimitive::IntersectionInfo>& result) const;
    // The nearest hit, searched from a distance of 1,000,000.
    virtual bool GetRayIntersection(const Ray& ray, CollisionPrimitive::IntersectionInfo& result) const;
    virtual bool IsInside(const Vector3& point) const;

    virtual bool IsObstacle() const { return false; }
    virtual bool IsTrigger() const { return false; }
    virtual bool IsSector() const { return false; }
    virtual bool IsArea() const { return false; }

    // Clears the levels and stores the archetype; a loaded one applies itself.
    virtual void SetArchetype(const TerrainArchetype* newArchetype);
    virtual void ComputeBoundingVolumes();

    // Re-applies the held archetype and registers or re-registers.
    void UpdateArchetype();

    // The manager's choice of level before each Update: with jump no cross-fade.
    void SetLodDistanceReference(const Vector3& camera, bool jump);
    // Counts level distances from the element's surface.
    void CorrectLodLevels();
    // Used by the archetype while it applies itself.
    void AddLodLevel(float distance, Mesh* mesh);
    void ClearLodLevels();
    int GetLodLevelCount() const { return static_cast<int>(lodLevels.size()); }
    const LodLevel& GetLodLevel(int index) const { return lodLevels[static_cast<size_t>(index)]; }
    int GetCurrentLodLevel() const { return currentLodLevel; }
    Mesh* GetCurrentMesh() const { return currentMesh; }
    Mesh* GetLastMesh() const { return lastMesh; }
    float GetCurrentTransitionTime() const { return currentTransitionTime; }

    const TerrainArchetype* GetArchetype() const { return archetype; }
    bool HasLoadedArchetype() const { return archetype && archetype->IsLoaded(); }
    void SetVisible(bool visible) { isVisible = visible; }
    bool IsVisible() const { return isVisible; }
    void SetOpacity(float value) { opacity = value; }
    float GetOpacity() const { return opacity; }
    bool IsTransparent() const { return isTransparent; }
    bool IsTranslucent() const { return hasTranslucency; }
    bool IsTooFar() const { return tooFar; }

    // Takes ownership of the bits: one per visibility cell, set = hidden.
    void SetPvsData(uint8_t* bytes);
    const uint8_t* GetPvsData() const { return pvsData; }
    void SetRenderTestNumber(int number) { renderTestNumber = number; }
    int GetRenderTestNumber() const { return renderTestNumber; }
    void SetCollisionTestNumber(int number) { collisionTestNumber = number; }
    int GetCollisionTestNumber() const { return collisionTestNumber; }

    RigAnimationSampler* GetAnimationSampler() const { return animationSampler; }
    // The mesh of the first level that has one, or null: what picking picks.
    Mesh* GetPickingMesh() const;

    const AABB& GetAABB() const { return aabb; }
    const Sphere& GetBoundingSphere() const { return boundingSphere; }
    // False while the box is empty (no archetype, or not loaded yet).
    bool HasBounds() const;
    const Matrix4& GetAnimMatrix() const { return animMatrix; }
    const Matrix4& GetRenderMatrix() const { return renderMatrix; }
    uint32_t GetSortOrder() const { return sortOrder; }
    float GetDistanceSquared() const { return distanceSquared; }
    float GetCurrentTime() const { return currentTime; }
    AnimType GetAnimType() const { return animType; }
    int GetUpgrades() const { return upgrades; }
    SoundType GetSoundType() const { return soundType; }
    const String& GetLodOverride() const { return lodOverride; }
    bool WasAddedToManager() const { return wasAddedToManager; }

    // Debug drawing; nothing is drawn in this build.
    void RenderCollisionObjects(const Color& color, const char* text) const;
    void RenderSectorName() const;

    // Drops a path and an extension: the text after the last "/" (when it
    // stands after the first character), then the text before the last ".".
    // A backslash is no delimiter here.
    static String TrimArchetypeFilename(const String& filename);

protected:
    void UpdateModelMatrix(float seconds);
    // The matrix, bounds and levels after a settings read or an archetype
    // change, then the registration.
    void Register();
    // Exact distance bits of the sort key.
    static uint32_t DistanceBits(float squaredDistance, bool isStamp);

    uint32_t sortOrder = 0;
    const TerrainArchetype* archetype = nullptr;  // one reference counted in the manager
    AnimType animType = TerrainArchetype::ANIMTYPE_NONE;
    RigAnimationSampler* animationSampler = nullptr;  // owned
    AABB aabb;
    Sphere boundingSphere;
    uint8_t* pvsData = nullptr;  // owned
    bool wasAddedToManager = false;
    int renderTestNumber = -1;
    int collisionTestNumber = -1;
    Vector3 scaling{1.0f, 1.0f, 1.0f};
    Matrix4 animMatrix;    // placement with the animated primary bone: collision and bounds
    Matrix4 renderMatrix;  // with scale and sway: drawing and picking
    bool isTransparent = false;
    bool isVisible = true;
    float opacity = 1.0f;
    float currentTime = 0.0f;
    float distanceSquared = 0.0f;
    String lodOverride;
    bool tooFar = true;
    int upgrades = 0;
    SoundType soundType = SOUND_TYPE_NONE;
    std::vector<LodLevel> lodLevels;
    int currentLodLevel = 0;  // the level count stands for beyond the last level
    Mesh* currentMesh = nullptr;  // not owned
    float transitionTime = DEFAULT_TRANSITION_TIME;
    float currentTransitionTime = 0.0f;
    Mesh* lastMesh = nullptr;  // fading out; not owned
    float lodCorrection = 0.0f;  // the radius CorrectLodLevels has added to the levels

private:
    // The archetype applies itself: flags, animation type, levels, sampler.
    friend class TerrainArchetype;

    // True at the first of the archetype's shapes, placed for this element, that passes.
    template <class Test>
    bool AnyPrimitive(Test test) const {
        for (int i = 0; i < archetype->GetCollisionPrimitiveCount(); ++i) {
            if (test(*archetype->GetCollisionPrimitive(i, animMatrix, scaling))) {
                return true;
            }
        }
        return false;
    }
    // Appends the record of every shape the query hits; true when any.
    template <class Query>
    bool CollectHits(std::vector<CollisionPrimitive::IntersectionInfo>& result, Query query) const {
        bool hit = false;
        for (int i = 0; i < archetype->GetCollisionPrimitiveCount(); ++i) {
            CollisionPrimitive::IntersectionInfo info;
            if (query(*archetype->GetCollisionPrimitive(i, animMatrix, scaling), info)) {
                result.push_back(info);
                hit = true;
            }
        }
        return hit;
    }

    void SetLodLevel(int level);
    void ChangeLodLevel(int from, int to);
    Mesh* LevelMesh(int level) const;
};
