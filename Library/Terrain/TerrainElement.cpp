/*
 * Places an archetype's meshes and collision primitives in the world and answers draw and
 * collision queries for them. Reading settings picks the archetype by its trimmed file name,
 * rebuilds the matrix from position and rotation, and registers with TerrainManager; Register
 * rebuilds the animated matrix and bounds before CorrectLodLevels, because the LOD distances are
 * widened by the bounding radius. Each frame, SetLodDistanceReference picks a level from the
 * camera distance and may start a cross-fade, Update counts the fade down and rewrites the sort
 * key, and RenderWithRenderer blends the outgoing and incoming meshes. sortOrder packs sector,
 * archetype id, stamp, LOD and distance bits into one key, and an archetype obtained from the
 * manager is handed back through ReleaseArchetype on replacement, Reset and destruction.
 */
#include "Library/Terrain/TerrainElement.h"

#include <algorithm>
#include <cmath>

#include "Console/OS.h"
#include "Library/Base/Factory.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Rig/AnimationTracker.h"
#include "Library/Graphics/Rig/RigAnimationSampler.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Math/Box.h"
#include "Library/Math/Capsule.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Quaternion.h"
#include "Library/Math/Random.h"
#include "Library/Math/Ray.h"
#include "Library/Terrain/TerrainManager.h"
#include "Library/Terrain/TerrainRenderer.h"

namespace {

// Registers TerrainElement with the GameElementBase factory under the key "TerrainElement".
const FactoryRegister<GameElementBase, TerrainElement> registerTerrainElement("TerrainElement");

// Where GetRayIntersection starts its search for the nearest hit.
constexpr float FAR_DISTANCE = 1000000.0f;
// The vegetation sway: the time scale and the amplitude of the lean.
constexpr float SWAY_TIME_SCALE = 0.09f;
constexpr float SWAY_AMPLITUDE = 0.005f;
// Upper end of the random start time given to vegetation, in currentTime's units.
constexpr float VEGETATION_PHASE = 1000.0f;

// Anything within FLOAT_EPSILON of zero counts as zero; used for opacity and for the fade
// fraction.
bool NearZero(float value) { return std::fabs(value) <= Math::FLOAT_EPSILON; }

// Sets the blend factor and depth-write choice and applies them before drawing, so each mesh of a
// cross-fade draws with its own factor.
void DrawMesh(TerrainRenderer& renderer, Mesh* mesh, float factor, bool zWrite) {
    renderer.SetBlending(factor, zWrite);
    renderer.Apply();
    mesh->Render();
}

}  // namespace

TerrainElement::TerrainElement() { isIndependent = true; }

TerrainElement::~TerrainElement() {
    // A manager already released at the end of a run has nothing to forget.
    TerrainManager* manager = TerrainManager::HasInstance() ? TerrainManager::Instance() : nullptr;
    if (manager) {
        // The element leaves the manager before its sampler is freed and its archetype released.
        manager->RemoveElement(*this);
    }
    delete animationSampler;
    // The archetype is only released through a live manager.
    if (manager && archetype) {
        manager->ReleaseArchetype(archetype);
    }
    // The element owns pvsData; SetPvsData hands the array over to it.
    delete[] pvsData;
}

// ---- Settings ----------------------------------------------------------------

void TerrainElement::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("TerrainElement", name);
    SerializeAsChild(serializer, name);
    serializer->SectionEnd();
}

void TerrainElement::SerializeAsChild(Serializer* serializer, const char* /*name*/) {
    // Upgrades is always read or written; when the game hooks hide the element for these upgrades,
    // every later key is skipped, so placement and archetype stay as they were and the element is
    // not registered again.
    serializer->Update("Upgrades", &upgrades);
    const char* ownName = GetName();
    if (!GetGameHooks().IsTerrainElementVisible(ownName ? ownName : "", upgrades)) {
        return;
    }
    // Position and rotation are taken from the matrix, so writing stores the current placement.
    Vector3 position = matrix.GetTranslation();
    Quaternion rotation(matrix.GetRotation());
    serializer->Update("Position", &position);
    serializer->Update("Rotation", &rotation);
    serializer->Update("Scaling", &scaling);
    serializer->Hint("filename", "*.rig");
    String archetypeName = archetype ? archetype->GetName() : String();
    serializer->Update("Archetype", archetypeName);
    serializer->Update("LODoverride", lodOverride);
    // The enum travels through an int copy and is assigned back afterwards, which leaves it
    // unchanged when writing.
    int sound = soundType;
    serializer->Update("SoundType", &sound);
    soundType = static_cast<SoundType>(sound);
    // Writing ends here; the rest applies what was read.
    if (!serializer->IsReading()) {
        return;
    }

    TerrainManager* manager = TerrainManager::Instance();
    const String trimmed = TrimArchetypeFilename(archetypeName);
    // The archetype is swapped only when none is set or the names differ ignoring case, so reading
    // the same settings again keeps the loaded archetype and its LOD levels. The old archetype is
    // released only after the new one is set.
    if (!archetype || archetype->GetName().CompareNoCase(trimmed.CStr()) != 0) {
        const TerrainArchetype* replaced = archetype;
        if (replaced) {
            OSReport("Replacing archetype '%s' with '%s'!\n", replaced->GetName().CStr(), trimmed.CStr());
        }
        SetArchetype(manager->GetArchetype(trimmed.CStr()));
        if (replaced) {
            manager->ReleaseArchetype(replaced);
        }
    }
    // Only rotation and translation are rebuilt from the read values; scaling stays separate and
    // enters in UpdateModelMatrix.
    Matrix4 placed;
    placed.SetRotation(rotation.BuildMatrix());
    placed.SetTranslation(position.x, position.y, position.z);
    matrix = placed;
    Register();
}

// Keeps the part after the last '/' and before the last '.'. "rigs/tree_oak.rig" gives "tree_oak",
// but a slash at index 0 is kept, so "/a.rig" gives "/a".
String TerrainElement::TrimArchetypeFilename(const String& filename) {
    String trimmed = filename;
    const int slash = trimmed.FindReverse('/');
    if (slash > 0) {
        trimmed = trimmed.Right(trimmed.Length() - slash - 1);
    }
    const int dot = trimmed.FindReverse('.');
    if (dot >= 0) {
        trimmed = trimmed.Left(dot);
    }
    return trimmed;
}

void TerrainElement::Register() {
    // Forces the matrix and bounds to be rebuilt now, so CorrectLodLevels sees the current
    // bounding radius; wasAddedToManager tells the manager whether this is the first registration.
    isMatrixDirty = true;
    UpdateModelMatrix(0.0f);
    CorrectLodLevels();
    TerrainManager::Instance()->UpdateElement(*this, wasAddedToManager);
    wasAddedToManager = true;
}

void TerrainElement::UpdateArchetype() {
    // Applies the current archetype again, then registers again.
    SetArchetype(archetype);
    Register();
}

// ---- Archetype and levels of detail -------------------------------------------

void TerrainElement::SetArchetype(const TerrainArchetype* newArchetype) {
    // The old levels are cleared first, so an unloaded or null archetype leaves the element with
    // no meshes.
    ClearLodLevels();
    archetype = newArchetype;
    if (!HasLoadedArchetype()) {
        return;
    }
    archetype->ApplyToElement(*this);
    // Sectors sort with key 0; other elements set SORT_NOT_SECTOR and put the archetype's id,
    // shifted and masked, into its field.
    sortOrder = IsSector() ? 0u
                           : SORT_NOT_SECTOR | ((static_cast<uint32_t>(archetype->GetUniqueId()) << SORT_ARCHETYPE_SHIFT) &
                                                SORT_ARCHETYPE_MASK);
    if (animType == TerrainArchetype::ANIMTYPE_VEGETATION) {
        // Plants of one kind sway out of step.
        currentTime = VEGETATION_PHASE * Random::Float();
    } else if (animType == TerrainArchetype::ANIMTYPE_INDIVIDUAL) {
        // Any previous sampler is freed before the archetype's new one is stored; only tracker 0
        // is started, at speed 1 with loop count 0.
        delete animationSampler;
        animationSampler = archetype->CreateAnimationSampler();
        if (animationSampler && animationSampler->GetAnimationTrackerCount() > 0) {
            AnimationTracker* tracker = animationSampler->GetAnimationTracker(0);
            tracker->SetSpeed(1.0f);
            tracker->SetLoopCount(0);
            tracker->Start(0.0f);
        }
    }
}

void TerrainElement::ClearLodLevels() {
    // Also resets lodCorrection, so the next CorrectLodLevels adds the full radius to fresh
    // levels.
    lodLevels.clear();
    lodCorrection = 0.0f;
    currentLodLevel = 0;
    currentMesh = nullptr;
    lastMesh = nullptr;
}

void TerrainElement::AddLodLevel(float distance, Mesh* mesh) {
    // The squared distance is cached for SetLodDistanceReference's comparison. Each add makes the
    // newest level current, but no mesh is picked until a level is set.
    lodLevels.push_back({distance, distance * distance, mesh});
    currentLodLevel = GetLodLevelCount() - 1;
    currentMesh = nullptr;
    lastMesh = nullptr;
}

void TerrainElement::CorrectLodLevels() {
    // Settings read again over a kept archetype keep its levels: the radius
    // added before is taken back first, so that it is counted once.
    for (LodLevel& level : lodLevels) {
        // Levels at distance 0 or below are not widened. Example: distance 50, radius 4 and an
        // earlier correction of 0 give 54; read again with radius 5, it becomes 54 + 5 - 4 = 55.
        if (level.distance > 0.0f) {
            level.distance += boundingSphere.radius - lodCorrection;
            level.distanceSquared = level.distance * level.distance;
        }
    }
    lodCorrection = boundingSphere.radius;
}

Mesh* TerrainElement::LevelMesh(int level) const {
    // Out-of-range levels, including the one past the last that means too far, give no mesh.
    return level >= 0 && level < GetLodLevelCount() ? lodLevels[static_cast<size_t>(level)].mesh : nullptr;
}

Mesh* TerrainElement::GetPickingMesh() const {
    for (const LodLevel& level : lodLevels) {
        if (level.mesh) {
            return level.mesh;
        }
    }
    return nullptr;
}

void TerrainElement::SetLodLevel(int level) {
    // No cross-fade: the old mesh is dropped and the timer is zeroed.
    currentLodLevel = level;
    currentMesh = LevelMesh(level);
    lastMesh = nullptr;
    currentTransitionTime = 0.0f;
}

void TerrainElement::ChangeLodLevel(int from, int to) {
    // The same level keeps any fade in progress; otherwise the old level's mesh fades out over
    // transitionTime.
    if (from == to) {
        return;
    }
    currentLodLevel = to;
    currentMesh = LevelMesh(to);
    lastMesh = LevelMesh(from);
    currentTransitionTime = transitionTime;
}

uint32_t TerrainElement::DistanceBits(float squaredDistance, bool isStamp) {
    const uint32_t distance =
        squaredDistance >= static_cast<float>(SORT_DISTANCE_MASK) ? SORT_DISTANCE_MASK
                                                                   : static_cast<uint32_t>(std::max(squaredDistance, 0.0f));
    return isStamp ? SORT_DISTANCE_MASK - distance : distance;
}

void TerrainElement::SetLodDistanceReference(const Vector3& camera, bool jump) {
    // Distance is measured to the bounding sphere's centre. The level is the first whose squared
    // distance reaches the camera's; beyond all of them it is count, which has no mesh. With
    // levels at 10 and 40, a camera 25 away gives level 1 and one 50 away gives 2.
    distanceSquared = (boundingSphere.position - camera).GetSquaredLength();
    const int count = GetLodLevelCount();
    int level = count;
    for (int i = 0; i < count; ++i) {
        if (lodLevels[static_cast<size_t>(i)].distanceSquared >= distanceSquared) {
            level = i;
            break;
        }
    }
    if (jump) {
        SetLodLevel(level);
    } else {
        ChangeLodLevel(currentLodLevel, level);
    }
    // During a fade the element is never too far, so the outgoing mesh keeps drawing; with levels,
    // too far means past the last one; without levels, MAX_DISTANCE_SQUARED decides.
    if (currentTransitionTime > 0.0f) {
        tooFar = false;
    } else if (count > 0) {
        tooFar = currentLodLevel == count;
    } else {
        tooFar = distanceSquared > MAX_DISTANCE_SQUARED;
    }
    // Only the distance bits are replaced; the stamp bit set in the last Update chooses the
    // reversed order.
    sortOrder = (sortOrder & ~SORT_DISTANCE_MASK) | DistanceBits(distanceSquared, (sortOrder & SORT_STAMP) != 0);
}

// ---- Frame ----------------------------------------------------------------------

void TerrainElement::Update(float seconds) {
    currentTime += seconds;
    UpdateModelMatrix(seconds);
    // The stamp and LOD bits are cleared and then set again below from this frame's state; the
    // sector, archetype and distance bits stay.
    sortOrder &= ~(SORT_STAMP | SORT_LOD_MASK);
    // The fade timer counts down; once it passes zero the outgoing mesh is dropped.
    if (currentTransitionTime > 0.0f) {
        currentTransitionTime -= seconds;
        if (currentTransitionTime < 0.0f) {
            currentTransitionTime = 0.0f;
            lastMesh = nullptr;
        }
    }
    // Any opacity not within epsilon of 1 counts as faded and forces transparency, as does a
    // running cross-fade.
    const bool isFaded = std::fabs(opacity - 1.0f) > Math::FLOAT_EPSILON;
    if (HasLoadedArchetype()) {
        isTransparent = archetype->IsAlwaysTransparent() || currentTransitionTime > 0.0f || isFaded;
        if (archetype->IsStamp()) {
            sortOrder |= SORT_STAMP;
        }
    } else {
        isTransparent = isFaded;
    }
    if (!IsSector()) {
        // The LOD level is shifted into its field and masked, so a level too large for the field
        // loses its high bits.
        sortOrder |= (static_cast<uint32_t>(currentLodLevel) << SORT_LOD_SHIFT) & SORT_LOD_MASK;
    }
}

void TerrainElement::UpdateModelMatrix(float seconds) {
    // Clean elements without a sampler or an animation type skip the rebuild; animated ones
    // rebuild every frame.
    if (!isMatrixDirty && !animationSampler && animType == TerrainArchetype::ANIMTYPE_NONE) {
        return;
    }
    animMatrix = matrix;
    // The primary bone's posed matrix is combined as bone * matrix, only on frames where the
    // sampler reports an update.
    if (archetype && animationSampler && animationSampler->Update(seconds)) {
        Matrix4 bone;
        animationSampler->GetPosedBoneMatrix(archetype->GetPrimaryBoneIndex(), bone);
        animMatrix = bone * animMatrix;
    }
    // Scaling enters only renderMatrix; animMatrix stays unscaled, so bounds and collision
    // primitives receive the scaling separately.
    renderMatrix = Matrix4::CreateScale(scaling.x, scaling.y, scaling.z) * animMatrix;
    if (animType == TerrainArchetype::ANIMTYPE_VEGETATION) {
        // x moves with height.
        const float t = SWAY_TIME_SCALE * currentTime;
        // The value replaces entry 4 of the scaled matrix rather than adding to it, and stays
        // within ±0.005.
        renderMatrix.entry[4] = SWAY_AMPLITUDE * std::sin(0.5f * t * std::cos(t));
    }
    // The bounds follow the animated matrix, so they are recomputed on every rebuild.
    ComputeBoundingVolumes();
    isMatrixDirty = false;
}

bool TerrainElement::HasBounds() const {
    // A box counts as empty when min lies above max on any axis.
    return aabb.minVertex.x <= aabb.maxVertex.x && aabb.minVertex.y <= aabb.maxVertex.y &&
           aabb.minVertex.z <= aabb.maxVertex.z;
}

void TerrainElement::ComputeBoundingVolumes() {
    aabb.Reset();
    if (archetype) {
        // Collision primitives are posed with animMatrix and scaling; the mesh box corners are
        // scaled before the animated matrix is applied, so the box holds both.
        for (int i = 0; i < archetype->GetCollisionPrimitiveCount(); ++i) {
            archetype->GetCollisionPrimitive(i, animMatrix, scaling)->AddToAABB(aabb);
        }
        if (archetype->IsLoaded() && archetype->GetMeshCount() > 0) {
            Vector3 corners[8];
            archetype->GetAABB().GetCorners(corners);
            for (const Vector3& corner : corners) {
                aabb.AddVertex(animMatrix * Vector3(corner.x * scaling.x, corner.y * scaling.y, corner.z * scaling.z));
            }
        }
    }
    // An empty box would give a sphere of the empty box's ±10000 corners.
    if (!HasBounds()) {
        boundingSphere.Reset();
        return;
    }
    Vector3 corners[8];
    aabb.GetCorners(corners);
    Sphere::FromVertices(corners, 8, boundingSphere);
}

void TerrainElement::SetScaling(const Vector3& scale) {
    scaling = scale;
    isMatrixDirty = true;
}

void TerrainElement::SetPvsData(uint8_t* bytes) {
    // Passing the array already held does nothing, so it is not freed under itself; any other
    // pointer, null included, frees the old array and takes the new one.
    if (bytes != pvsData) {
        delete[] pvsData;
        pvsData = bytes;
    }
}

void TerrainElement::Reset() {
    GameElement::Reset();
    // The reference goes with the pointer, and the levels with it, so that no
    // mesh of an archetype the manager may free stays reachable.
    if (archetype && TerrainManager::HasInstance()) {
        TerrainManager::Instance()->ReleaseArchetype(archetype);
    }
    archetype = nullptr;
    hasTransparency = false;
    hasTranslucency = false;
    renderTestNumber = -1;
    collisionTestNumber = -1;
    aabb.Reset();
    ClearLodLevels();
    // The pointer is nulled after the delete because the element lives on after Reset.
    delete animationSampler;
    animationSampler = nullptr;
}

// ---- Drawing ----------------------------------------------------------------------

void TerrainElement::Render() {
    // Builds a renderer in the manager's lighting mode for a one-off draw.
    TerrainRenderer renderer(TerrainManager::Instance()->GetLightingMode(), nullptr);
    RenderWithRenderer(renderer);
}

void TerrainElement::RenderWithRenderer(TerrainRenderer& renderer) {
    // Nothing draws when hidden, without a loaded archetype, with no mesh on either side of a
    // fade, or at zero opacity.
    if (!isVisible || !HasLoadedArchetype() || (!currentMesh && !lastMesh) || NearZero(opacity)) {
        return;
    }
    GraphicsManager::Instance()->SetMatrix(renderMatrix, MATRIXSTACK_WORLD);
    // 1 at the start of a cross-fade, 0 at its end.
    const float t = transitionTime > 0.0f ? currentTransitionTime / transitionTime : 0.0f;
    renderer.SetShader(*archetype);
    renderer.SetOpacity(opacity);
    renderer.SetTime(currentTime);
    const bool ownFlag = hasTransparency || hasTranslucency;
    // Without a fade, or when the renderer cannot blend, only the incoming mesh draws at full
    // weight. While t is above 0.5 the outgoing mesh stays solid and the incoming one fades in
    // with 2(1-t), and below that the roles swap with 2t: t = 0.75 draws last at 1 and current at
    // 0.5, while t = 0.25 draws current at 1 and last at 0.5.
    if (t <= 0.0f || !renderer.CanBlend()) {
        if (currentMesh) {
            DrawMesh(renderer, currentMesh, 1.0f, true);
        }
    } else if (currentMesh && lastMesh) {
        if (t > 0.5f) {
            DrawMesh(renderer, lastMesh, 1.0f, true);
            // The fading mesh writes depth only when the element has its transparency or
            // translucency flag set.
            DrawMesh(renderer, currentMesh, 2.0f * (1.0f - t), ownFlag);
        } else {
            DrawMesh(renderer, currentMesh, 1.0f, true);
            DrawMesh(renderer, lastMesh, 2.0f * t, ownFlag);
        }
    } else if (lastMesh) {
        // Only one side has a mesh: the outgoing one fades out with t, or the incoming one fades
        // in with 1-t.
        DrawMesh(renderer, lastMesh, t, true);
    } else {
        DrawMesh(renderer, currentMesh, 1.0f - t, true);
    }
}

void TerrainElement::RenderZ() {
    const float t = transitionTime > 0.0f ? currentTransitionTime / transitionTime : 0.0f;
    // In the depth-only pass, only opaque sectors at LOD level 1 with no fade running and nonzero
    // opacity draw raw.
    if (!IsSector() || !isVisible || currentLodLevel != 1 || !HasLoadedArchetype() || archetype->IsTransparent() ||
        archetype->IsTranslucent() || !currentMesh || NearZero(opacity) || !NearZero(t)) {
        return;
    }
    GraphicsManager::Instance()->SetMatrix(renderMatrix, MATRIXSTACK_WORLD);
    currentMesh->RenderRaw();
}

void TerrainElement::RenderCollisionObjects(const Color& /*color*/, const char* /*text*/) const {}

void TerrainElement::RenderSectorName() const {}

// ---- Collision queries -------------------------------------------------------------

bool TerrainElement::IntersectsSphere(const Sphere& sphere) const {
    // Each query rejects when there is no archetype or the box is missed, then asks the primitives
    // until one answers true.
    return archetype && sphere.Intersects(aabb) &&
           AnyPrimitive([&](const CollisionPrimitive& primitive) { return primitive.Intersects(sphere); });
}

bool TerrainElement::IntersectsRay(const Ray& ray) const {
    return archetype && aabb.Intersects(ray) &&
           AnyPrimitive([&](const CollisionPrimitive& primitive) { return primitive.Intersects(ray); });
}

bool TerrainElement::IntersectsBox(const Box& box) const {
    return archetype && box.Intersects(aabb) &&
           AnyPrimitive([&](const CollisionPrimitive& primitive) { return primitive.Intersects(box); });
}

bool TerrainElement::IsInside(const Vector3& point) const {
    return archetype && aabb.IsInside(point) &&
           AnyPrimitive([&](const CollisionPrimitive& primitive) { return primitive.IsInside(point); });
}

bool TerrainElement::GetSphereIntersection(const Sphere& sphere,
                                           std::vector<CollisionPrimitive::IntersectionInfo>& result) const {
    return archetype && sphere.Intersects(aabb) &&
           CollectHits(result, [&](const CollisionPrimitive& primitive, CollisionPrimitive::IntersectionInfo& info) {
               return primitive.GetSphereIntersection(sphere, info);
           });
}

bool TerrainElement::GetCapsuleIntersection(const Capsule& capsule,
                                            std::vector<CollisionPrimitive::IntersectionInfo>& result) const {
    // No box test comes before the primitives here.
    return archetype &&
           CollectHits(result, [&](const CollisionPrimitive& primitive, CollisionPrimitive::IntersectionInfo& info) {
               return primitive.GetCapsuleIntersection(capsule, info);
           });
}

bool TerrainElement::GetRayIntersection(const Ray& ray, CollisionPrimitive::IntersectionInfo& result) const {
    if (!archetype) {
        return false;
    }
    // result.distance is set to far even when the box is missed; only a return of true means a
    // hit.
    result.distance = FAR_DISTANCE;
    if (!aabb.Intersects(ray)) {
        return false;
    }
    bool hit = false;
    for (int i = 0; i < archetype->GetCollisionPrimitiveCount(); ++i) {
        CollisionPrimitive::IntersectionInfo info;
        if (archetype->GetCollisionPrimitive(i, animMatrix, scaling)->GetRayIntersection(ray, info) &&
            info.distance < result.distance) {
            result = info;
            hit = true;
        }
    }
    return hit;
}
