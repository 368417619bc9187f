#pragma once
// The owner of the current scene's static world: every registered terrain
// element and trigger, the shared archetypes and auxiliary meshes they use,
// the quadtree over the elements and the render lists of the frame. Each
// frame it culls the elements through the quadtree, lets each visible one
// choose its level of detail and update, and sorts what is seen into an
// opaque and a transparent list that the scene draws. It also keeps the
// triggers' bookkeeping around one watched object and answers the world
// queries of the rest of the game (collisions, ground picks and heights,
// element picks).
//
// Init and Exit are counted: the program initialises the manager once for
// its whole run and every scene with a level once more, so that archetypes
// can stay cached from scene to scene.
//
// Game thread only. The queries are not re-entrant: the frame update, the
// collision search and the picks share the test stamps, the result list and
// the pick lists, so no query may start from inside another (for example
// from a callback of a quadtree walk).

#include <cstdint>
#include <vector>

#include "Library/Base/Delegate.h"
#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"
#include "Library/Collision/CollisionPrimitive.h"
#include "Library/Graphics/3d/Quadtree.h"
#include "Library/Graphics/RenderState.h"
#include "Library/Math/AABB.h"
#include "Library/Math/Frustum.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"

class Color;
class IPositionable;
class Mesh;
class MeshPicker;
class ProjectiveShadow;
class Ray;
class Sphere;
class TerrainArchetype;
class TerrainElement;
class TerrainPvSet;
class TerrainSector;
class TerrainTrigger;

class TerrainManager : public Singleton<TerrainManager> {
public:
    enum LightingMode {
        LIGHTING_MODE_NORMAL = 0,
        LIGHTING_MODE_2X = 1,
        LIGHTING_MODE_COUNT = 2,
    };

    struct ArchetypeMapping {
        TerrainArchetype* archetype;  // owned
        int refCount;                 // elements holding it
    };

    struct MeshMapping {
        String name;      // the name asked for
        String filePath;  // the file found; emptied once loaded
        Mesh* mesh;       // owned; null until loaded
        int refCount;
    };

    struct CachedMeshPicker {
        int lastNumber;           // frame stamp of its last use
        MeshPicker* meshPicker;   // owned
    };

    typedef Delegate<void, float, TerrainTrigger*, void*> TriggerDelegate;

    // What the height probe answers where no walkable ground lies.
    static constexpr float NO_GROUND_HEIGHT = -1000.0f;
    static constexpr int MESH_PICKER_CACHE_SIZE = 12;
    // Objects a quadtree node must hold before it is split.
    static constexpr int QUADTREE_MIN_OBJECTS = 5;

    TerrainManager();
    // Whatever the counted Exit has not freed yet.
    ~TerrainManager();
    TerrainManager(const TerrainManager&) = delete;
    TerrainManager& operator=(const TerrainManager&) = delete;

    // ---- Lifecycle and settings ----
    void Init();
    void Exit();
    bool IsInitialised() const { return initCount != 0; }
    // Drops the scene's data: tree, shadow, uncached archetypes, auxiliary
    // meshes, picker bindings; reports what is left registered.
    void Reset();
    // Decoded; another folder (ignoring case) clears the archetype cache first.
    void SetSectorPath(const char* path);
    const String& GetSectorPath() const { return sectorPath; }
    void SetLightingMode(LightingMode mode) { lightingMode = mode; }
    LightingMode GetLightingMode() const { return lightingMode; }
    void EnableDelayedLoading(bool enable) { isDelayedLoadingEnabled = enable; }
    bool IsDelayedLoadingEnabled() const { return isDelayedLoadingEnabled; }
    void EnableArchetypeCaching(bool enable) { isArchetypeCachingEnabled = enable; }
    bool IsArchetypeCachingEnabled() const { return isArchetypeCachingEnabled; }
    void EnableNonSectionShadowRendering(bool enable) { isNonSectionShadowRenderingEnabled = enable; }
    // Kept only when the game allows shadows; otherwise the stored one stays.
    void SetShadow(ProjectiveShadow* newShadow);
    ProjectiveShadow* GetShadow() const { return shadow; }

    // ---- Elements ----
    // The first call (registered false) appends the element to its list.
    void UpdateElement(TerrainElement& element, bool registered);
    void RemoveElement(TerrainElement& element);
    int GetElementCount() const { return static_cast<int>(elements.size()); }
    TerrainElement* GetElement(int index) const { return elements[static_cast<size_t>(index)]; }
    int GetTriggerCount() const { return static_cast<int>(triggers.size()); }
    TerrainTrigger* GetTrigger(int index) const { return triggers[static_cast<size_t>(index)]; }
    int GetVisibleElementCount() const { return visibleElementCount; }

    // ---- Archetypes and auxiliary meshes ----
    ArchetypeMapping* FindArchetype(const char* name);
    ArchetypeMapping* FindArchetype(const TerrainArchetype* archetype);
    // Counted; null (with a warning) when no model file has the name.
    TerrainArchetype* GetArchetype(const char* name);
    void ReleaseArchetype(const TerrainArchetype* archetype);
    // Deletes every archetype no element holds.
    void ClearArchetypeCache();
    int GetArchetypeCount() const { return static_cast<int>(archetypes.size()); }
    const ArchetypeMapping& GetArchetypeMapping(int index) const { return archetypes[static_cast<size_t>(index)]; }
    MeshMapping* FindAuxiliaryMesh(const char* name);
    // Counted; null (with a warning) when no file has the name.
    MeshMapping* GetAuxiliaryMesh(const char* name);
    void LoadAuxiliaryMesh(MeshMapping& mapping, bool preload);
    void ReleaseAuxiliaryMesh(MeshMapping* mapping);
    int GetAuxiliaryMeshCount() const { return static_cast<int>(auxiliaryMeshes.size()); }
    // Everything registered while delayed loading was on, preloaded then loaded.
    void LoadDelayedData();

    // ---- Visibility set ----
    // Creates the set when there is none, builds it over the elements and
    // saves it as "visibility.pvs" in the sector folder.
    void BuildPvs(int gridSize, int samples, float eyeHeight);
    // Creates the set when there is none and loads that file; does not enable it.
    void LoadPvs(int gridSize);
    void EnablePvs(bool enable) { isPvsEnabled = enable; }
    bool IsPvsEnabled() const { return isPvsEnabled; }
    const TerrainPvSet* GetPvSet() const { return pvSet; }
    int GetPvsGridX() const { return pvsGridX; }
    int GetPvsGridZ() const { return pvsGridZ; }

    // ---- Frame ----
    void RebuildTree(bool force);
    void Update(float seconds);
    void RenderOpaque();
    void RenderTransparent();
    void Render();
    void BackupRenderStates();
    void RestoreRenderStates();
    const std::vector<TerrainElement*>& GetOpaqueList() const { return renderListOpaque; }
    const std::vector<TerrainElement*>& GetTransparentList() const { return renderListTransparent; }
    const RenderStates& GetBackupRenderStates() const { return backupRenderStates; }
    const Quadtree& GetQuadtree() const { return quadtree; }
    const AABB& GetBoundingBox() const { return boundingBox; }
    const Vector3& GetCameraPosition() const { return cameraPosition; }
    int GetRenderTestNumber() const { return currentRenderTestNumber; }

    // ---- Triggers ----
    void UpdateTriggers(float seconds, IPositionable* object);
    bool IsTriggerActive(const char* name) const { return FindActiveTrigger(name) != nullptr; }
    TerrainTrigger* FindActiveTrigger(const char* name) const;
    TerrainTrigger* FindTrigger(const char* name) const;
    int GetActiveTriggerCount() const { return static_cast<int>(activeTriggers.size()); }
    bool CheckTrigger(float seconds, const char* name, const TriggerDelegate& onActive, void* userData);
    bool CheckTrigger(float seconds, const char* name, const TriggerDelegate& onActive,
                      const TriggerDelegate& onInactive, void* userData);

    // ---- Queries ----
    // The visible elements whose bounds may meet the sphere; `result` is emptied first.
    void FindCollisions(const Sphere& sphere, std::vector<TerrainElement*>& result);
    void FindInTree(std::vector<TerrainElement*>& result, const Quadtree::IIntersectionTester& tester);
    // The walkable ground height under (x, z), or NO_GROUND_HEIGHT.
    float GetHeightAt(float x, float z);
    // The same probe with the ground's colour and normal (each may be null).
    TerrainSector* GetGroundDataAt(float x, float z, float& height, Color* color, Vector3* normal);
    TerrainSector* PickGround(const Ray& ray, bool firstHit, Vector3& position, Color* color, Vector3* normal);
    TerrainSector* PickGround(const Ray& ray, Vector3& position, Color* color, Vector3* normal) {
        return PickGround(ray, false, position, color, normal);
    }
    TerrainSector* PickGround(const Vector2& screenPoint, float length, Vector3& position, Color* color,
                              Vector3* normal);
    // The nearest visible element hit that is neither a trigger nor an area.
    TerrainElement* PickElement(const Ray& ray, bool firstHit, Vector3& position, Color* color, Vector3* normal);
    void FindPickSectors(const Ray& ray);
    void FindPickElements(const Ray& ray);
    const std::vector<TerrainElement*>& GetPickSectorList() const { return pickSectorList; }
    const std::vector<TerrainElement*>& GetPickElementList() const { return pickElementList; }
    // A picker bound to the element's picking mesh; null when it has none.
    MeshPicker* GetMeshPicker(const TerrainElement& element);
    void ClearMeshPickerCache();
    int GetMeshPickerCacheSize() const { return static_cast<int>(meshPickerCache.size()); }
    const CachedMeshPicker& GetCachedMeshPicker(int index) const { return meshPickerCache[static_cast<size_t>(index)]; }

private:
    void DeleteArchetypes(bool unusedOnly);
    void DeleteMeshPickers();
    // Processes one element reached by the frame's walk.
    void ProcessElement(TerrainElement& element, const Quadtree::IIntersectionTester& tester, bool isInside);
    void RenderNodeFound(const Quadtree::IIntersectionTester& tester, const Quadtree::Node* node, bool isInside);
    void NodeFound(const Quadtree::IIntersectionTester& tester, const Quadtree::Node* node, bool isInside);
    void PickSectorNodeFound(const Quadtree::IIntersectionTester& tester, const Quadtree::Node* node, bool isInside);
    void PickElementNodeFound(const Quadtree::IIntersectionTester& tester, const Quadtree::Node* node, bool isInside);
    // Stamps the element for the current query; true when it was not stamped
    // yet and passes the tester.
    bool TakeCandidate(TerrainElement& element, const Quadtree::IIntersectionTester& tester, bool isInside);
    // Appends the node's entries that the kind accepts and that are taken as candidates.
    template <class Accept>
    void TakeCandidates(const Quadtree::Node& node, const Quadtree::IIntersectionTester& tester, bool isInside,
                        std::vector<TerrainElement*>& list, Accept accept);
    // A new stamp and a ray walk that fills `list` through `nodeFound`.
    void FindPickCandidates(const Ray& ray, std::vector<TerrainElement*>& list,
                            void (TerrainManager::*nodeFound)(const Quadtree::IIntersectionTester&,
                                                              const Quadtree::Node*, bool));
    // One push of the world matrix around one or two lists.
    void RenderLists(const std::vector<TerrainElement*>* first, const std::vector<TerrainElement*>* second);
    void RenderList(const std::vector<TerrainElement*>& list);
    // The nearest hit over the candidates; `world` chooses the element's
    // placement (the matrix for the ground, the render matrix for elements).
    TerrainElement* PickCandidates(const std::vector<TerrainElement*>& candidates, const Ray& ray, bool firstHit,
                                   bool useMeshBounds, bool useRenderMatrix, Vector3& position, Color* color,
                                   Vector3* normal);

    RenderStates backupRenderStates;
    LightingMode lightingMode = LIGHTING_MODE_NORMAL;
    std::vector<TerrainElement*> elements;          // not owned
    std::vector<TerrainTrigger*> triggers;          // not owned
    std::vector<ArchetypeMapping> archetypes;
    int uniqueArchetypeId = 0;
    std::vector<MeshMapping*> auxiliaryMeshes;      // owned
    std::vector<TerrainTrigger*> activeTriggers;
    bool isDelayedLoadingEnabled = false;
    bool isArchetypeCachingEnabled = false;
    bool isNonSectionShadowRenderingEnabled = false;
    int currentCollisionTestNumber = 0;
    int currentRenderTestNumber = 0;
    int visibleElementCount = 0;
    int initCount = 0;
    bool isTreeDirty = false;
    String sectorPath;
    Quadtree quadtree;
    AABB boundingBox;
    Frustum frustum;
    Vector3 cameraPosition;
    ProjectiveShadow* shadow = nullptr;  // not owned
    std::vector<CachedMeshPicker> meshPickerCache;
    std::vector<TerrainElement*>* currentList = nullptr;
    std::vector<TerrainElement*> renderListTransparent;
    std::vector<TerrainElement*> renderListOpaque;
    std::vector<TerrainElement*> pickSectorList;
    std::vector<TerrainElement*> pickElementList;
    TerrainPvSet* pvSet = nullptr;  // owned
    bool isPvsEnabled = false;
    int pvsGridX = 0;  // the camera's cell of this frame
    int pvsGridZ = 0;
    float currentDeltaTime = 1.0f;
};
