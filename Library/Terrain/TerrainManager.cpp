/*
 * Shares archetypes and auxiliary meshes among terrain elements through reference counts, keeps
 * the registered elements and triggers, and each frame culls the elements through a quadtree, the
 * frustum and an optional visibility set into opaque and transparent draw lists. Elements register
 * through UpdateElement, which only marks the tree dirty; the next Update rebuilds the tree, lets
 * every visible element choose its level and update, then sorts the lists that the Render calls
 * draw. Init and Exit are counted, and only the first Init and the final Exit set up or tear down
 * the caches. Reset drops every registration between levels. UpdateTriggers must run before
 * CheckTrigger in a frame, because CheckTrigger reads the active list that it fills.
 */
#include "Library/Terrain/TerrainManager.h"

#include <algorithm>
#include <cstring>

#include "Console/OS.h"
#include "Library/Base/IPositionable.h"
#include "Library/Collision/MeshPicker.h"
#include "Library/Debug/Debug.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/ProjectiveShadow.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Graphics/Rig/RigMeshTemplate.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Terrain/TerrainArchetype.h"
#include "Library/Terrain/TerrainElement.h"
#include "Library/Terrain/TerrainPvSet.h"
#include "Library/Terrain/TerrainRenderer.h"
#include "Library/Terrain/TerrainTrigger.h"

namespace {

// Swapping with an empty temporary also gives back the capacity, which clear() would keep.
template <class T>
void FreeList(std::vector<T>& list) {
    std::vector<T>().swap(list);
}

// Compares addresses only and erases the first match; returns whether one was found.
template <class T>
bool EraseElement(std::vector<T*>& list, const TerrainElement* element) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (static_cast<const TerrainElement*>(*it) == element) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

// Quadtree entries hold untyped object pointers; RebuildTree adds elements, so the cast back is to
// the type that went in.
TerrainElement* ElementOf(const Quadtree::Entry& entry) { return static_cast<TerrainElement*>(entry.object); }

// Triggers without a name never match.
TerrainTrigger* FindNamed(const std::vector<TerrainTrigger*>& list, const char* name) {
    // Returns the first match in list order, so a later trigger with the same name is never found.
    for (TerrainTrigger* trigger : list) {
        const char* own = trigger->GetName();
        if (own && name && std::strcmp(own, name) == 0) {
            return trigger;
        }
    }
    return nullptr;
}

}  // namespace

TerrainManager::TerrainManager() = default;

// Deletes every archetype whatever its count, as well as each auxiliary mesh, the pickers and the
// visibility set.
TerrainManager::~TerrainManager() {
    quadtree.Destroy();
    quadtree.RemoveAllObjects();
    DeleteArchetypes(false);
    for (MeshMapping* mapping : auxiliaryMeshes) {
        delete mapping->mesh;
        delete mapping;
    }
    DeleteMeshPickers();
    delete pvSet;
}

// ---- Lifecycle ----------------------------------------------------------------------

void TerrainManager::Init() {
    // The shadow flag is reset on every call, the rest only on the first; for example, a second
    // Init raises the count to 2 and returns right after the flag.
    ++initCount;
    isNonSectionShadowRenderingEnabled = false;
    if (initCount != 1) {
        return;
    }
    isDelayedLoadingEnabled = false;
    isArchetypeCachingEnabled = true;
    isTreeDirty = false;
    uniqueArchetypeId = 0;
    // Emptying the cache first means the resize makes MESH_PICKER_CACHE_SIZE fresh entries, each
    // with a new picker and lastNumber -1 as unused.
    DeleteMeshPickers();
    meshPickerCache.resize(MESH_PICKER_CACHE_SIZE);
    for (CachedMeshPicker& entry : meshPickerCache) {
        entry.lastNumber = -1;
        entry.meshPicker = new MeshPicker();
    }
}

// On the final Exit caching is switched off before Reset, so Reset deletes all archetypes; with
// Init called twice and Exit once, the count is 1 and cached archetypes survive the Reset.
void TerrainManager::Exit() {
    --initCount;
    if (initCount == 0) {
        isArchetypeCachingEnabled = false;
    }
    Reset();
    if (initCount != 0) {
        return;
    }
    OSReport("TerrainManager::Exit - Final\n");
    DeleteArchetypes(false);
    for (MeshMapping* mapping : auxiliaryMeshes) {
        delete mapping->mesh;
        delete mapping;
    }
    // The pointers were deleted above; freeing the list keeps none of them around.
    FreeList(auxiliaryMeshes);
    DeleteMeshPickers();
    FreeList(elements);
    FreeList(activeTriggers);
    FreeList(triggers);
    FreeList(renderListOpaque);
    FreeList(renderListTransparent);
}

// Forgets the tree and all registrations without touching the elements themselves, warning when
// any are still registered; archetypes survive while caching is on.
void TerrainManager::Reset() {
    quadtree.Destroy();
    quadtree.RemoveAllObjects();
    boundingBox.Reset();
    shadow = nullptr;
    if (!isArchetypeCachingEnabled) {
        DeleteArchetypes(false);
    }
    if (!auxiliaryMeshes.empty()) {
        OSReport("!!Warning!! There are %d Auxiliary Meshes remaining:\n", GetAuxiliaryMeshCount());
        for (MeshMapping* mapping : auxiliaryMeshes) {
            OSReport("     %s (%d)\n", mapping->name.CStr(), mapping->refCount);
            delete mapping->mesh;
            delete mapping;
        }
        auxiliaryMeshes.clear();
    }
    ClearMeshPickerCache();
    delete pvSet;
    pvSet = nullptr;
    if (!elements.empty()) {
        Warning("There are still %d TerrainElements registered in TerrainManager", GetElementCount());
        elements.clear();
    }
    activeTriggers.clear();
    if (!triggers.empty()) {
        Warning("There are still %d TerrainTriggers registered in TerrainManager", GetTriggerCount());
        triggers.clear();
    }
    // What was drawn from the lists may be gone.
    renderListOpaque.clear();
    renderListTransparent.clear();
    pickSectorList.clear();
    pickElementList.clear();
}

// With unusedOnly, mappings whose count is above zero move to a new list and the rest are deleted;
// without it all are deleted. The new list then replaces the old.
void TerrainManager::DeleteArchetypes(bool unusedOnly) {
    std::vector<ArchetypeMapping> kept;
    for (const ArchetypeMapping& mapping : archetypes) {
        if (unusedOnly && mapping.refCount > 0) {
            kept.push_back(mapping);
        } else {
            delete mapping.archetype;
        }
    }
    archetypes.swap(kept);
}

void TerrainManager::DeleteMeshPickers() {
    for (CachedMeshPicker& entry : meshPickerCache) {
        delete entry.meshPicker;
    }
    FreeList(meshPickerCache);
}

// Archetypes are prepared relative to the sector path, so a different directory (compared without
// case) drops the unreferenced cached ones; referenced ones stay.
void TerrainManager::SetSectorPath(const char* path) {
    const String decoded = FileSystem::Instance()->DecodePath(path);
    if (decoded.CompareNoCase(sectorPath.CStr()) != 0) {
        ClearArchetypeCache();
    }
    sectorPath = decoded;
}

// When the hooks disallow shadows the call is ignored and any earlier shadow is kept.
void TerrainManager::SetShadow(ProjectiveShadow* newShadow) {
    if (GetGameHooks().UseShadows()) {
        shadow = newShadow;
    }
}

// ---- Elements ------------------------------------------------------------------------

void TerrainManager::UpdateElement(TerrainElement& element, bool registered) {
    if (element.IsTrigger()) {
        if (!registered) {
            triggers.push_back(static_cast<TerrainTrigger*>(&element));
        }
        return;
    }
    if (!registered) {
        elements.push_back(&element);
    }
    isTreeDirty = true;
}

void TerrainManager::RemoveElement(TerrainElement& element) {
    // Called from the element's destructor, where it no longer answers as the
    // kind it was: the lists are searched by address alone.
    if (EraseElement(triggers, &element)) {
        // A deleted trigger must not be touched by the next UpdateTriggers.
        EraseElement(activeTriggers, &element);
        return;
    }
    // The tree is destroyed at once so no node keeps the element's address until the rebuild.
    if (EraseElement(elements, &element)) {
        quadtree.Destroy();
        isTreeDirty = true;
    }
    // Reached for every element that is not a trigger, found or not.
    renderListOpaque.clear();
    renderListTransparent.clear();
}

// ---- Visibility set ------------------------------------------------------------------------

namespace {

String PvsPath(const String& sectorPath) {
    String path;
    path.Format("%s\\visibility.pvs", sectorPath.CStr());
    return path;
}

}  // namespace

// The set is created with gridSize on first use only; an existing set keeps the grid size it was
// made with.
void TerrainManager::BuildPvs(int gridSize, int samples, float eyeHeight) {
    if (!pvSet) {
        pvSet = new TerrainPvSet(gridSize);
    }
    pvSet->Build(elements, samples, eyeHeight);
    const String path = PvsPath(sectorPath);
    if (pvSet->Save(elements, path.CStr())) {
        OSReport("Pvs successfully saved to %s!\n", path.CStr());
    } else {
        OSReport("Failed to save Pvs to %s!\n", path.CStr());
    }
}

void TerrainManager::LoadPvs(int gridSize) {
    if (!pvSet) {
        pvSet = new TerrainPvSet(gridSize);
    }
    const String path = PvsPath(sectorPath);
    // Without a file the set stays as it is, possibly newly created and empty.
    if (!FileSystem::Instance()->FileExists(path.CStr())) {
        OSReport("Pvs file %s does not exist.\n", path.CStr());
        return;
    }
    if (pvSet->Load(elements, path.CStr())) {
        OSReport("Pvs successfully loaded from %s!\n", path.CStr());
    } else {
        OSReport("Failed to load Pvs from %s!\n", path.CStr());
    }
}

// ---- Archetypes and auxiliary meshes ------------------------------------------------------

TerrainManager::ArchetypeMapping* TerrainManager::FindArchetype(const char* name) {
    // A case-sensitive name match; the count is left unchanged.
    for (ArchetypeMapping& mapping : archetypes) {
        if (mapping.archetype->GetName().Compare(name) == 0) {
            return &mapping;
        }
    }
    return nullptr;
}

TerrainManager::ArchetypeMapping* TerrainManager::FindArchetype(const TerrainArchetype* archetype) {
    for (ArchetypeMapping& mapping : archetypes) {
        if (mapping.archetype == archetype) {
            return &mapping;
        }
    }
    return nullptr;
}

// A known name only gains a reference. A new archetype is prepared from the sector path; when that
// fails it is deleted and null returned without using up an id, so successful ids stay
// consecutive, e.g. 0 and 1 with a failed name between them.
TerrainArchetype* TerrainManager::GetArchetype(const char* name) {
    if (ArchetypeMapping* mapping = FindArchetype(name)) {
        ++mapping->refCount;
        return mapping->archetype;
    }
    TerrainArchetype* archetype = new TerrainArchetype(name, uniqueArchetypeId);
    if (!archetype->Prepare(sectorPath.CStr())) {
        OSReport("!!Warning!! Archetype '%s' not found!\n", name);
        delete archetype;
        return nullptr;
    }
    if (!isDelayedLoadingEnabled) {
        // With delayed loading on, the archetype waits for LoadDelayedData.
        archetype->Load(false);
    }
    ++uniqueArchetypeId;
    archetypes.push_back({archetype, 1});
    return archetype;
}

// Unknown pointers are ignored. At zero references the archetype is deleted when caching is off,
// or always when it has an animation sampler, so animated archetypes are never kept in the cache.
void TerrainManager::ReleaseArchetype(const TerrainArchetype* archetype) {
    for (auto it = archetypes.begin(); it != archetypes.end(); ++it) {
        if (it->archetype != archetype) {
            continue;
        }
        --it->refCount;
        if (it->refCount <= 0 && (!isArchetypeCachingEnabled || archetype->HasAnimationSampler())) {
            delete it->archetype;
            archetypes.erase(it);
        }
        return;
    }
}

void TerrainManager::ClearArchetypeCache() { DeleteArchetypes(true); }

TerrainManager::MeshMapping* TerrainManager::FindAuxiliaryMesh(const char* name) {
    for (MeshMapping* mapping : auxiliaryMeshes) {
        if (mapping->name.Compare(name) == 0) {
            return mapping;
        }
    }
    return nullptr;
}

// Four paths are tried in order: the data path of the common models file, the data path of the
// sector file, then both as given; the first that exists wins. A new mapping starts with one
// reference and no mesh.
TerrainManager::MeshMapping* TerrainManager::GetAuxiliaryMesh(const char* name) {
    if (MeshMapping* mapping = FindAuxiliaryMesh(name)) {
        ++mapping->refCount;
        return mapping;
    }
    const Rig* scene = Rig::Instance();
    const String common = String::Create("<CP>\\models\\%s.rig", name);
    const String sector = String::Create("%s\\%s.rig", sectorPath.CStr(), name);
    String found;
    for (const String& path : {scene->GetDataPath(common), scene->GetDataPath(sector), common, sector}) {
        if (FileSystem::Instance()->FileExists(path.CStr())) {
            found = path;
            break;
        }
    }
    if (found.IsEmpty()) {
        OSReport("!!Warning!! Auxiliary mesh '%s' not found!\n", name);
        return nullptr;
    }
    MeshMapping* mapping = new MeshMapping{String(name), found, nullptr, 1};
    auxiliaryMeshes.push_back(mapping);
    if (!isDelayedLoadingEnabled) {
        LoadAuxiliaryMesh(*mapping, false);
    }
    return mapping;
}

// An empty filePath marks a mapping already loaded, since a real load clears it, so repeated calls
// do nothing. A preload only warms the file system and keeps the path for the real load.
void TerrainManager::LoadAuxiliaryMesh(MeshMapping& mapping, bool preload) {
    if (mapping.filePath.IsEmpty()) {
        return;
    }
    if (preload) {
        FileSystem::Instance()->Preload(mapping.filePath.CStr(), "rb");
        return;
    }
    Rig* scene = Rig::Instance();
    const RigFile* file = scene->Load(mapping.filePath.CStr(), RigScene::LOADFLAG_DEFAULT, false);
    const RigMeshTemplate* meshTemplate = file ? scene->GetMeshTemplate(mapping.name.CStr(), file) : nullptr;
    // A file without the mesh leaves the mapping without one; the sector then goes without it.
    mapping.mesh = meshTemplate ? meshTemplate->CreateMesh(true, true, true) : nullptr;
    if (!meshTemplate) {
        OSReport("!!Warning!! Auxiliary mesh '%s' not found!\n", mapping.name.CStr());
    }
    scene->Unload(file);
    // Clearing the path keeps LoadDelayedData from loading this mapping again.
    mapping.filePath.Clear();
}

// Null and unknown mappings are ignored; the mesh and the mapping are deleted when the count
// reaches zero.
void TerrainManager::ReleaseAuxiliaryMesh(MeshMapping* mapping) {
    if (!mapping) {
        return;
    }
    const auto found = std::find(auxiliaryMeshes.begin(), auxiliaryMeshes.end(), mapping);
    if (found == auxiliaryMeshes.end()) {
        return;
    }
    --mapping->refCount;
    if (mapping->refCount <= 0) {
        delete mapping->mesh;
        delete mapping;
        auxiliaryMeshes.erase(found);
    }
}

// Unreferenced archetypes are dropped first so none are loaded for nothing. Textures are held back
// while archetypes and meshes load, then loaded in one batch, and the earlier texture setting is
// restored.
void TerrainManager::LoadDelayedData() {
    ClearArchetypeCache();
    TextureManager* textures = TextureManager::Instance();
    const bool wasDelayed = textures->IsDelayedLoadingEnabled();
    textures->EnableDelayedLoading(true);
    bool loadedAny = false;
    // Two passes: every pending archetype is preloaded, then loaded; only the loading pass sets
    // loadedAny.
    for (bool preload : {true, false}) {
        for (const ArchetypeMapping& mapping : archetypes) {
            if (!mapping.archetype->IsLoaded()) {
                mapping.archetype->Load(preload);
                loadedAny = loadedAny || !preload;
            }
        }
    }
    for (bool preload : {true, false}) {
        for (MeshMapping* mapping : auxiliaryMeshes) {
            LoadAuxiliaryMesh(*mapping, preload);
        }
    }
    textures->LoadDelayedData(true);
    textures->EnableDelayedLoading(wasDelayed);
    // Without a new archetype load the elements keep their levels and bounds; otherwise each
    // re-applies its archetype to take the loaded meshes.
    if (!loadedAny) {
        return;
    }
    // Each re-registration may only mark the tree dirty: the lists stay as they are.
    for (size_t i = 0; i < elements.size(); ++i) {
        elements[i]->UpdateArchetype();
    }
    for (size_t i = 0; i < triggers.size(); ++i) {
        triggers[i]->UpdateArchetype();
    }
}

// ---- Frame --------------------------------------------------------------------------------

void TerrainManager::RebuildTree(bool force) {
    if (!isTreeDirty && !force) {
        return;
    }
    quadtree.RemoveAllObjects();
    for (TerrainElement* element : elements) {
        // Without geometry an element can be neither drawn nor hit; its empty
        // box would widen every node up to the root.
        if (element->HasBounds()) {
            quadtree.AddObject(element, &element->GetAABB(), &element->GetBoundingSphere());
        }
    }
    int depth = 1;
    for (int count = GetElementCount(); count > 0; count >>= 2) {
        ++depth;
    }
    OSReport("Quadtree Objects: %d Depth: %d\n", GetElementCount(), depth);
    quadtree.Build(depth, QUADTREE_MIN_OBJECTS);
    boundingBox.Reset();
    // The scene bounds are the root's box, or stay reset when the tree has no root.
    if (const Quadtree::Node* root = quadtree.GetRootNode()) {
        boundingBox = root->aabb;
    }
    isTreeDirty = false;
}

// The render test number rises once per frame, so an element found in several nodes is processed
// once.
void TerrainManager::Update(float seconds) {
    RebuildTree(false);
    GraphicsManager* gm = GraphicsManager::Instance();
    frustum = gm->CalcFrustum();
    cameraPosition = gm->GetMatrix(MATRIXSTACK_VIEW).Inverse().GetTranslation();
    renderListOpaque.clear();
    renderListTransparent.clear();
    ++currentRenderTestNumber;
    currentDeltaTime = seconds;
    visibleElementCount = 0;
    // The visibility cell is the one under the camera's x and z.
    if (pvSet && isPvsEnabled) {
        pvsGridX = pvSet->GetGridX(cameraPosition.x);
        pvsGridZ = pvSet->GetGridZ(cameraPosition.z);
    }
    const Quadtree::FrustumTester tester(frustum);
    quadtree.FindIntersectingNodes(tester, Quadtree::NodeDelegate(this, &TerrainManager::RenderNodeFound));
    // Opaque elements sort ascending by the whole key: sectors first, since others carry the top
    // bit, then by stamp, level, archetype and distance. Transparent ones sort by distance bits
    // alone, largest first.
    std::sort(renderListOpaque.begin(), renderListOpaque.end(),
              [](const TerrainElement* a, const TerrainElement* b) { return a->GetSortOrder() < b->GetSortOrder(); });
    std::sort(renderListTransparent.begin(), renderListTransparent.end(),
              [](const TerrainElement* a, const TerrainElement* b) {
                  return (a->GetSortOrder() & TerrainElement::SORT_DISTANCE_MASK) >
                         (b->GetSortOrder() & TerrainElement::SORT_DISTANCE_MASK);
              });
}

// isInside means the node lies wholly in the frustum, so each element's own test can be skipped.
void TerrainManager::RenderNodeFound(const Quadtree::IIntersectionTester& tester, const Quadtree::Node* node,
                                     bool isInside) {
    for (const Quadtree::Entry& entry : *node->entries) {
        ProcessElement(*ElementOf(entry), tester, isInside);
    }
}

// Cheap rejections run first: already handled this frame or hidden, then the visibility set, then
// the frustum test; only survivors choose a level and update.
void TerrainManager::ProcessElement(TerrainElement& element, const Quadtree::IIntersectionTester& tester,
                                    bool isInside) {
    if (element.GetRenderTestNumber() == currentRenderTestNumber || !element.IsVisible()) {
        return;
    }
    if (pvSet && isPvsEnabled && !pvSet->IsElementVisible(element, pvsGridX, pvsGridZ)) {
        return;
    }
    if (!isInside && tester.TestIntersection(element.GetAABB(), element.GetBoundingSphere()) == INTERSECT_OUTSIDE) {
        return;
    }
    // An element coming into view takes its level at once instead of cross-fading.
    const bool jump = element.GetRenderTestNumber() + 1 != currentRenderTestNumber;
    element.SetLodDistanceReference(cameraPosition, jump);
    element.SetRenderTestNumber(currentRenderTestNumber);
    element.Update(currentDeltaTime);
    // A too-far element has still been updated but goes into neither list.
    if (element.IsTooFar()) {
        return;
    }
    ++visibleElementCount;
    // Sectors always go into the opaque list, even when transparent or translucent.
    if (!element.IsSector() && (element.IsTransparent() || element.IsTranslucent())) {
        renderListTransparent.push_back(&element);
    } else {
        renderListOpaque.push_back(&element);
    }
}

void TerrainManager::RenderOpaque() { RenderLists(&renderListOpaque, nullptr); }

void TerrainManager::RenderTransparent() { RenderLists(&renderListTransparent, nullptr); }

void TerrainManager::Render() { RenderLists(&renderListOpaque, &renderListTransparent); }

// The world matrix is identity for both lists and restored after the second.
void TerrainManager::RenderLists(const std::vector<TerrainElement*>* first, const std::vector<TerrainElement*>* second) {
    GraphicsManager* gm = GraphicsManager::Instance();
    gm->PushMatrix(MATRIXSTACK_WORLD);
    gm->SetMatrix(Matrix4::IDENTITY, MATRIXSTACK_WORLD);
    RenderList(*first);
    if (second) {
        RenderList(*second);
    }
    gm->PopMatrix(MATRIXSTACK_WORLD);
}

// The renderer lives in its own scope so it is gone before the saved states are restored.
void TerrainManager::RenderList(const std::vector<TerrainElement*>& list) {
    BackupRenderStates();
    {
        TerrainRenderer renderer(lightingMode, shadow);
        for (TerrainElement* element : list) {
            // Only sectors take the shadow unless non-sector shadow rendering is on; the shadow's
            // PreRender answer for the element's box decides whether it is enabled.
            if (shadow && (isNonSectionShadowRenderingEnabled || element->IsSector())) {
                renderer.EnableShadow(shadow->PreRender(element->GetAABB()));
            } else {
                renderer.EnableShadow(false);
            }
            element->RenderWithRenderer(renderer);
        }
    }
    RestoreRenderStates();
}

void TerrainManager::BackupRenderStates() {
    const GraphicsManager* gm = GraphicsManager::Instance();
    backupRenderStates.Clear();
    // Saves each supported state for each stage, so RestoreRenderStates undoes whatever the
    // elements changed.
    for (int state = 0; state < RenderState::COUNT; ++state) {
        for (int index = 0; index < RenderState::STAGE_COUNT; ++index) {
            const RenderState& current = gm->GetRenderState(static_cast<RenderState::State>(state), index);
            if (gm->SupportsState(current)) {
                backupRenderStates.Set(current);
            }
        }
    }
}

void TerrainManager::RestoreRenderStates() { GraphicsManager::Instance()->ApplyStates(backupRenderStates, false); }

// ---- Triggers -----------------------------------------------------------------------------

void TerrainManager::UpdateTriggers(float seconds, IPositionable* object) {
    const Vector3 position = object->GetMatrix().GetTranslation();
    for (TerrainTrigger* trigger : triggers) {
        trigger->wasActive = false;
    }
    for (TerrainTrigger* trigger : activeTriggers) {
        trigger->wasActive = true;
    }
    activeTriggers.clear();
    for (TerrainTrigger* trigger : triggers) {
        // An invisible trigger keeps its own flag but is not active this frame.
        if (!trigger->IsVisible() || !trigger->IsTrigger()) {
            continue;
        }
        if (trigger->IsInside(position)) {
            trigger->triggerObject = object;
            trigger->isActive = true;
            activeTriggers.push_back(trigger);
        } else {
            trigger->isActive = false;
        }
    }
    for (size_t i = 0; i < triggers.size(); ++i) {
        triggers[i]->Update(seconds);
    }
}

TerrainTrigger* TerrainManager::FindActiveTrigger(const char* name) const { return FindNamed(activeTriggers, name); }

TerrainTrigger* TerrainManager::FindTrigger(const char* name) const { return FindNamed(triggers, name); }

// onActive runs only for an active trigger with that name; the result tells whether one was found.
bool TerrainManager::CheckTrigger(float seconds, const char* name, const TriggerDelegate& onActive, void* userData) {
    TerrainTrigger* trigger = FindActiveTrigger(name);
    if (trigger) {
        onActive(seconds, trigger, userData);
    }
    return trigger != nullptr;
}

bool TerrainManager::CheckTrigger(float seconds, const char* name, const TriggerDelegate& onActive,
                                  const TriggerDelegate& onInactive, void* userData) {
    if (CheckTrigger(seconds, name, onActive, userData)) {
        return true;
    }
    // The inactive callback gets the named trigger, or null when no trigger has that name.
    onInactive(seconds, FindTrigger(name), userData);
    return false;
}
