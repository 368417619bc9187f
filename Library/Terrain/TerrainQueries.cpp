// The terrain manager's world queries: collision candidates, ground and
// element picks, the height probe and the cache of mesh pickers.

#include <limits>

#include "Library/Collision/CollisionUtil.h"
#include "Library/Collision/MeshPicker.h"
#include "Library/Math/Ray.h"
#include "Library/Math/Sphere.h"
#include "Library/Terrain/TerrainElement.h"
#include "Library/Terrain/TerrainManager.h"
#include "Library/Terrain/TerrainSector.h"
#include "Library/Util/Color.h"

namespace {

// The height probe: straight down from this height over twice its length.
constexpr float PROBE_TOP = 1000.0f;
// The probe runs from y 1000 down to y -1000, so only ground between those heights is found.
constexpr float PROBE_LENGTH = 2000.0f;
// Cells of a picked mesh: ground meshes are wide and flat.
constexpr int PARTITION_X = 4;
// That is 4 x 1 x 4, or 16 cells, in a single layer.
constexpr int PARTITION_Y = 1;
constexpr int PARTITION_Z = 4;

}  // namespace

// Fills result with the visible elements whose bounds meet the sphere. Earlier contents are
// cleared.
void TerrainManager::FindCollisions(const Sphere& sphere, std::vector<TerrainElement*>& result) {
    const Quadtree::SphereTester tester(sphere);
    FindInTree(result, tester);
}

// currentList points at result only for the length of the search, and NodeFound writes through it.
// Bumping the test number starts a new search, so an element held by several nodes is added only
// once.
void TerrainManager::FindInTree(std::vector<TerrainElement*>& result, const Quadtree::IIntersectionTester& tester) {
    currentList = &result;
    ++currentCollisionTestNumber;
    result.clear();
    quadtree.FindIntersectingNodes(tester, Quadtree::NodeDelegate(this, &TerrainManager::NodeFound));
    currentList = nullptr;
}

// The stamp is set before the bounds test, so an element rejected in one node is not tested again
// in another. When isInside is true the node lies wholly inside the tester, and the element's own
// bounds are not checked.
bool TerrainManager::TakeCandidate(TerrainElement& element, const Quadtree::IIntersectionTester& tester,
                                   bool isInside) {
    if (element.GetCollisionTestNumber() == currentCollisionTestNumber) {
        return false;
    }
    element.SetCollisionTestNumber(currentCollisionTestNumber);
    return isInside || tester.TestIntersection(element.GetAABB(), element.GetBoundingSphere()) != INTERSECT_OUTSIDE;
}

template <class Accept>
void TerrainManager::TakeCandidates(const Quadtree::Node& node, const Quadtree::IIntersectionTester& tester,
                                    bool isInside, std::vector<TerrainElement*>& list, Accept accept) {
    for (const Quadtree::Entry& entry : *node.entries) {
        TerrainElement& element = *static_cast<TerrainElement*>(entry.object);
        // The filter runs first, so an element it rejects stays unstamped.
        if (accept(element) && TakeCandidate(element, tester, isInside)) {
            list.push_back(&element);
        }
    }
}

void TerrainManager::NodeFound(const Quadtree::IIntersectionTester& tester, const Quadtree::Node* node,
                               bool isInside) {
    TakeCandidates(*node, tester, isInside, *currentList,
                   [](const TerrainElement& element) { return element.IsVisible(); });
}

void TerrainManager::FindPickSectors(const Ray& ray) {
    FindPickCandidates(ray, pickSectorList, &TerrainManager::PickSectorNodeFound);
}

void TerrainManager::PickSectorNodeFound(const Quadtree::IIntersectionTester& tester, const Quadtree::Node* node,
                                         bool isInside) {
    // Walkable sectors, seen or not.
    TakeCandidates(*node, tester, isInside, pickSectorList, [](const TerrainElement& element) {
        // The cast is sound because IsSector has just returned true.
        return element.IsSector() && static_cast<const TerrainSector&>(element).IsWalkable();
    });
}

void TerrainManager::FindPickElements(const Ray& ray) {
    FindPickCandidates(ray, pickElementList, &TerrainManager::PickElementNodeFound);
}

void TerrainManager::PickElementNodeFound(const Quadtree::IIntersectionTester& tester, const Quadtree::Node* node,
                                          bool isInside) {
    TakeCandidates(*node, tester, isInside, pickElementList, [](const TerrainElement& element) {
        return element.IsVisible() && !element.IsTrigger() && !element.IsArea();
    });
}

// The node callbacks fill list directly, so currentList is not used here.
void TerrainManager::FindPickCandidates(const Ray& ray, std::vector<TerrainElement*>& list,
                                        void (TerrainManager::*nodeFound)(const Quadtree::IIntersectionTester&,
                                                                          const Quadtree::Node*, bool)) {
    list.clear();
    ++currentCollisionTestNumber;
    const Quadtree::RayTester tester(ray);
    quadtree.FindIntersectingNodes(tester, Quadtree::NodeDelegate(this, nodeFound));
}

// Sectors are picked with mesh bounds and the logical matrix, not the render matrix.
TerrainSector* TerrainManager::PickGround(const Ray& ray, bool firstHit, Vector3& position, Color* color,
                                          Vector3* normal) {
    FindPickSectors(ray);
    return static_cast<TerrainSector*>(
        PickCandidates(pickSectorList, ray, firstHit, true, false, position, color, normal));
}

TerrainSector* TerrainManager::PickGround(const Vector2& screenPoint, float length, Vector3& position, Color* color,
                                          Vector3* normal) {
    return PickGround(CollisionUtil::CreatePickingRay(screenPoint, length), true, position, color, normal);
}

TerrainElement* TerrainManager::PickElement(const Ray& ray, bool firstHit, Vector3& position, Color* color,
                                            Vector3* normal) {
    FindPickElements(ray);
    return PickCandidates(pickElementList, ray, firstHit, false, true, position, color, normal);
}

// Keeps the hit nearest the ray origin by squared distance. Example: hits at 25 and then 9 keep
// the second. On an equal distance the earlier candidate stays. Position and colour are reset even
// when nothing is hit, but normal is untouched then.
TerrainElement* TerrainManager::PickCandidates(const std::vector<TerrainElement*>& candidates, const Ray& ray,
                                               bool firstHit, bool useMeshBounds, bool useRenderMatrix,
                                               Vector3& position, Color* color, Vector3* normal) {
    if (color) {
        *color = Color::BLACK;
    }
    position = Vector3::ZERO;
    TerrainElement* best = nullptr;
    float bestDistance = -1.0f;
    for (TerrainElement* element : candidates) {
        MeshPicker* picker = GetMeshPicker(*element);
        if (!picker) {
            continue;
        }
        // One cached picker may serve several elements that share a mesh, so the matrix is set
        // anew for each candidate. The same matrix then turns the hit into world space.
        picker->SetTransformation(useRenderMatrix ? element->GetRenderMatrix() : element->GetMatrix());
        Vector3 hit;
        if (!picker->Pick(ray, firstHit, useMeshBounds) || !picker->GetNearestPosition(hit)) {
            continue;
        }
        const Vector3 world = (useRenderMatrix ? element->GetRenderMatrix() : element->GetMatrix()) * hit;
        const float distance = (world - ray.origin).GetSquaredLength();
        if (best && distance >= bestDistance) {
            continue;
        }
        best = element;
        bestDistance = distance;
        position = world;
        if (color) {
            picker->GetNearestColor(*color);
        }
        // When no vertex normal is available, the face normal is used instead.
        if (normal && !picker->GetNearestNormal(*normal)) {
            picker->GetNearestFaceNormal(*normal);
        }
    }
    return best;
}

float TerrainManager::GetHeightAt(float x, float z) {
    float height = NO_GROUND_HEIGHT;
    GetGroundDataAt(x, z, height, nullptr, nullptr);
    return height;
}

TerrainSector* TerrainManager::GetGroundDataAt(float x, float z, float& height, Color* color, Vector3* normal) {
    const Ray probe(Vector3(x, PROBE_TOP, z), Vector3(0.0f, -1.0f, 0.0f), PROBE_LENGTH);
    Vector3 position;
    TerrainSector* sector = PickGround(probe, true, position, color, normal);
    height = sector ? position.y : NO_GROUND_HEIGHT;
    // With no ground under the point, height is NO_GROUND_HEIGHT and the normal points straight
    // up.
    if (!sector && normal) {
        *normal = Vector3::Y_AXIS;
    }
    return sector;
}

// A small cache of pickers, each stamped with the render test number when used. A picker already
// bound to this mesh is reused. Otherwise the entry with the smallest stamp is rebound to the mesh
// and partitioned.
MeshPicker* TerrainManager::GetMeshPicker(const TerrainElement& element) {
    Mesh* mesh = element.GetPickingMesh();
    // An element without a level mesh has nothing to pick; a search for a
    // picker bound to null would find an idle one.
    if (!mesh || meshPickerCache.empty()) {
        return nullptr;
    }
    for (CachedMeshPicker& entry : meshPickerCache) {
        if (entry.meshPicker->IsPicking() && entry.meshPicker->GetCurrentMesh() == mesh) {
            entry.lastNumber = currentRenderTestNumber;
            return entry.meshPicker;
        }
    }
    // Because the test is a strict less-than, the earliest of equally old entries is the one
    // replaced.
    CachedMeshPicker* oldest = &meshPickerCache[0];
    for (CachedMeshPicker& entry : meshPickerCache) {
        if (entry.lastNumber < oldest->lastNumber) {
            oldest = &entry;
        }
    }
    MeshPicker* picker = oldest->meshPicker;
    if (picker->IsPicking()) {
        picker->EndPicking();
    }
    picker->BeginPicking(mesh, element.GetMatrix());
    picker->PartitionMesh(PARTITION_X, PARTITION_Y, PARTITION_Z);
    oldest->lastNumber = currentRenderTestNumber;
    return picker;
}

// The stamps drop to 0 and every mesh is unbound, but the pickers themselves stay in the cache.
void TerrainManager::ClearMeshPickerCache() {
    for (CachedMeshPicker& entry : meshPickerCache) {
        entry.lastNumber = 0;
        if (entry.meshPicker->IsPicking()) {
            entry.meshPicker->EndPicking();
        }
    }
}
