/*
 * Builds a terrain archetype from its rig files in three steps. Prepare picks the model and
 * animation files from candidate paths, and Load either hands them to the preloader or loads them
 * and reads the model's skeleton. ApplyToElement and ApplyToSector then copy the results into each
 * element and sector that uses the archetype. Reading the skeleton gives the shader flags, one
 * instanced mesh per "L<n>" bone with model-space bounds, the level-of-detail distances, collision
 * primitives from "COL_" bones and the ground settings from bone 0. Meshes and primitives are
 * owned here. The model file is unloaded at the end of Load unless an animation file was loaded.
 */
#include "Library/Terrain/TerrainArchetype.h"

#include <cstring>
#include <initializer_list>

#include "Console/OS.h"
#include "Library/Base/StringTokenizer.h"
#include "Library/Collision/CollisionPrimitiveBox.h"
#include "Library/Collision/CollisionPrimitiveSphere.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Graphics/Rig/RigAnimationSampler.h"
#include "Library/Graphics/Rig/RigMeshTemplate.h"
#include "Library/Graphics/Rig/RigModelTemplate.h"
#include "Library/Math/Matrix4.h"
#include "Library/Terrain/TerrainSector.h"

namespace {

// The first of the paths that exists, or the empty text.
String FirstExisting(std::initializer_list<String> paths) {
    // Candidates are tried in the order given, so the first existing one wins even if later ones
    // exist too.
    FileSystem* files = FileSystem::Instance();
    for (const String& path : paths) {
        if (files->FileExists(path.CStr())) {
            return path;
        }
    }
    return String();
}

// The first bone, in bone order, whose name ends in the whole suffix ignoring
// case. Only a two-character suffix ("L0" to "L9") can match.
int FindSuffixBone(const RigSkeleton& skeleton, const String& suffix) {
    // Bones are scanned from index 0. If two bones end in "L1", the lower index is taken, and
    // "TreeL1" and "treel1" both match "L1".
    if (suffix.Length() != 2) {
        return -1;
    }
    for (int bone = 0; bone < skeleton.GetBoneCount(); ++bone) {
        const String boneName(skeleton.GetBoneName(bone));
        if (boneName.Length() >= 2 && boneName.Right(2).CompareNoCase(suffix.CStr()) == 0) {
            return bone;
        }
    }
    return -1;
}

// Case-sensitive, over the prefix's own length.
bool StartsWith(const char* text, const char* prefix) {
    // A null text never matches, and an empty prefix matches any non-null text.
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

TerrainArchetype::TerrainArchetype(const char* name, int uniqueId) : name(name), uniqueId(uniqueId) {}

// Files are unloaded last, after the meshes and primitives made from them are gone.
TerrainArchetype::~TerrainArchetype() {
    for (Mesh* mesh : meshes) {
        delete mesh;
    }
    DeleteCollisionPrimitives();
    UnloadFiles();
}

// For an archetype "Rock", the data-path forms of the model and sector candidates are tried before
// the raw ones. A null sectorPath builds the sector candidate from an empty folder. A missing
// animation file still counts as prepared, while a missing model returns false and leaves the
// state unchanged.
bool TerrainArchetype::Prepare(const char* sectorPath) {
    const Rig* scene = Rig::Instance();
    const String model = String::Create("<CP>\\models\\%s.rig", name.CStr());
    const String sectorModel = String::Create("%s\\%s.rig", sectorPath ? sectorPath : "", name.CStr());
    modelPath = FirstExisting({scene->GetDataPath(model), scene->GetDataPath(sectorModel), model, sectorModel});
    if (modelPath.IsEmpty()) {
        return false;
    }
    const String animation = String::Create("<CP>\\animations\\%s.rig", name.CStr());
    const String namedAnimation = String::Create("<CP>\\animations\\%s_Animation.rig", name.CStr());
    aniPath = FirstExisting(
        {scene->GetDataPath(animation), animation, scene->GetDataPath(namedAnimation), namedAnimation});
    loadState = STATE_PREPARED;
    return true;
}

void TerrainArchetype::Load(bool preload) {
    // Preloading changes neither the paths nor the state, so a later Load(false) still loads the
    // files.
    if (preload) {
        FileSystem* files = FileSystem::Instance();
        if (!modelPath.IsEmpty()) {
            files->Preload(modelPath.CStr(), "rb");
        }
        if (!aniPath.IsEmpty()) {
            files->Preload(aniPath.CStr(), "rb");
        }
        return;
    }
    // A second load would make every mesh and shape twice.
    if (loadState == STATE_LOADED) {
        return;
    }
    OSReport("Loading archetype '%s'...\n", name.CStr());
    Rig* scene = Rig::Instance();
    if (!modelPath.IsEmpty()) {
        modelFile = scene->Load(modelPath.CStr(), RigScene::LOADFLAG_DEFAULT, false);
    }
    if (!aniPath.IsEmpty()) {
        aniFile = scene->Load(aniPath.CStr(), RigScene::LOADFLAG_DEFAULT, true);
    }
    // The paths are cleared once used, so a later preload hands over nothing. A Load without
    // Prepare finds empty paths, loads no file and ends in the missing-model branch.
    modelPath.Clear();
    aniPath.Clear();
    loadState = STATE_LOADED;

    // The template is looked up by the archetype's own name, and only when the model file loaded.
    modelTemplate = modelFile ? scene->GetModelTemplate(name.CStr()) : nullptr;
    // Reset before the early return, so an archetype whose model is missing reports undefined
    // ground.
    groundType[0] = GROUND_UNDEFINED;
    groundType[1] = GROUND_UNDEFINED;
    if (!modelTemplate) {
        // Without its model the piece has nothing to read: it stays empty, so
        // its elements are never drawn and never collide.
        OSReport("!!Warning!! Archetype '%s' not found!\n", name.CStr());
        UnloadFiles();
        return;
    }
    const RigSkeleton& skeleton = *modelTemplate->GetSkeleton();
    CreateShader(skeleton);
    ParseArchetypeMeshes(skeleton);
    // Without a LOD attribute on bone 0 there are two distances, 0 and 1000.
    ParseLodLevels(skeleton.FindBoneAttributeString(0, "LOD", "0,1000"));
    ParseCollisionObjects(skeleton);
    groundType[0] = skeleton.FindBoneAttributeInt(0, "GROUNDTYPE1", GROUND_UNDEFINED);
    groundType[1] = skeleton.FindBoneAttributeInt(0, "GROUNDTYPE2", GROUND_UNDEFINED);
    waterLevel = skeleton.FindBoneAttributeFloat(0, "WATERLEVEL", -1000.0f);
    animType = static_cast<AnimType>(skeleton.FindBoneAttributeInt(0, "ANIMTYPE", ANIMTYPE_NONE));
    isWalkable = skeleton.FindBoneAttributeInt(0, "ISWALKABLE", 1) != 0;

    // Level 0 has no mesh, so there is one distance more than meshes.
    if (!meshes.empty() && lodLevelCount > GetMeshCount() + 1) {
        lodLevelCount = GetMeshCount() + 1;
    }
    // A template without animations is dropped, so HasAnimationSampler is false and
    // CreateAnimationSampler returns null.
    if (modelTemplate->GetAnimationCount() == 0) {
        modelTemplate = nullptr;
    }
    // The meshes and shapes made from the model file stay; the samplers need
    // the file only while an animation file plays on it.
    if (!aniFile) {
        scene->Unload(modelFile);
        modelFile = nullptr;
        modelTemplate = nullptr;
    }
}

// TRANSPARENT 1 means alpha-tested, 2 means alpha-blended, and any other value means neither. Only
// water reads its scroll directions; other shaders keep the member defaults.
void TerrainArchetype::CreateShader(const RigSkeleton& skeleton) {
    shaderType = static_cast<ShaderType>(skeleton.FindBoneAttributeInt(0, "SHADER", SHADER_TEXTURE));
    const int transparency = skeleton.FindBoneAttributeInt(0, "TRANSPARENT", 0);
    isTransparent = transparency == 1;
    isTranslucent = transparency == 2;
    useBackfaceCulling = skeleton.FindBoneAttributeInt(0, "BACKFACECULLING", 1) != 0;
    isStamp = skeleton.FindBoneAttributeInt(0, "ISSTAMP", 0) != 0;
    isAlwaysTransparent = shaderType == SHADER_WATER;
    if (shaderType == SHADER_WATER) {
        uvDir0 = Vector2(skeleton.FindBoneAttributeFloat(0, "U1", 0.1f), skeleton.FindBoneAttributeFloat(0, "V1", 0.0f));
        uvDir1 =
            Vector2(skeleton.FindBoneAttributeFloat(0, "U2", 0.01f), skeleton.FindBoneAttributeFloat(0, "V2", 0.04f));
    }
}

// Levels are taken from L0 upward and stop at the first missing bone or mesh template. With bones
// L0 and L2 but no L1, only one mesh is made. The mesh template is looked up by the bone's full
// name.
void TerrainArchetype::ParseArchetypeMeshes(const RigSkeleton& skeleton) {
    aabb.Reset();
    boundingSphere.Reset();
    const Rig* scene = Rig::Instance();
    for (int level = 0;; ++level) {
        const int bone = FindSuffixBone(skeleton, String::Create("L%d", level));
        if (bone < 0) {
            break;
        }
        const RigMeshTemplate* meshTemplate = scene->GetMeshTemplate(skeleton.GetBoneName(bone));
        if (!meshTemplate) {
            break;
        }
        if (level == 0) {
            primaryBoneIndex = bone;
        }
        Mesh* mesh = meshTemplate->CreateMesh(true, true, true);
        mesh->SetInstanced(true);
        meshes.push_back(mesh);
        // A mesh without bone bindings still counts as a level but adds nothing to the bounds.
        if (meshTemplate->GetBoneBindingCount() == 0) {
            continue;
        }
        // The first bone binding's box, placed by the mesh bone, bounds the mesh.
        AABB bindingBox;
        bindingBox.minVertex = meshTemplate->GetBoneBindingOBBMin(0);
        bindingBox.maxVertex = meshTemplate->GetBoneBindingOBBMax(0);
        // The binding box's eight corners are moved by the bone matrix and boxed again. A rotated
        // box therefore yields the axis-aligned box around it, and the sphere is built from the
        // same corners.
        Vector3 corners[8];
        bindingBox.GetCorners(corners);
        Matrix4 boneMatrix;
        skeleton.GetBoneMatrix(bone, boneMatrix);
        for (Vector3& corner : corners) {
            corner = boneMatrix * corner;
        }
        AABB meshBox;
        meshBox.AddVertices(corners, 8);
        Sphere meshSphere;
        Sphere::FromVertices(corners, 8, meshSphere);
        mesh->SetBoundingVolumes(meshBox, meshSphere);
        aabb.AddAABB(meshBox);
        boundingSphere.Grow(meshSphere);
    }
}

// Tokens are read as floats in order: "0,1000" gives a count of 2 and the distances 0 and 1000.
void TerrainArchetype::ParseLodLevels(const char* text) {
    StringTokenizer tokens(text, ",");
    lodLevelCount = tokens.TokenCount();
    lodLevels.assign(static_cast<size_t>(lodLevelCount), 0.0f);
    for (float& distance : lodLevels) {
        distance = tokens.GetFloat();
    }
}

void TerrainArchetype::ParseCollisionObjects(const RigSkeleton& skeleton) {
    // Cleared first, so parsing again does not duplicate the shapes.
    DeleteCollisionPrimitives();
    for (int bone = 0; bone < skeleton.GetBoneCount(); ++bone) {
        const char* boneName = skeleton.GetBoneName(bone);
        if (!StartsWith(boneName, COLLISON_PRIMITIVE_PREFIX)) {
            continue;
        }
        Matrix4 matrix;
        skeleton.GetBoneMatrix(bone, matrix);
        if (StartsWith(boneName, COLLISON_PRIMITIVE_PREFIX_SPHERE)) {
            // The RADIUS attribute is halved: RADIUS 2 gives a sphere of radius 1 at the bone's
            // position.
            const float radius = skeleton.FindBoneAttributeFloat(bone, "RADIUS", 1.0f);
            collisionPrimitives.push_back(new CollisionPrimitiveSphere(matrix.GetTranslation(), 0.5f * radius));
            continue;
        }
        const bool isBox = StartsWith(boneName, COLLISON_PRIMITIVE_PREFIX_BOX);
        // "COL_" bones that are neither sphere, box nor cylinder are skipped.
        if (!isBox && !StartsWith(boneName, COLLISON_PRIMITIVE_PREFIX_CYLINDER)) {
            continue;
        }
        // Bones stand at the foot of their shape.
        const float height = skeleton.FindBoneAttributeFloat(bone, "HEIGHT", 1.0f);
        const Vector3 foot = matrix.GetTranslation();
        // For example, a foot at y 0 with HEIGHT 2 gives a centre at y 1 and a half height of 1.
        matrix.SetTranslation(foot.x, foot.y + 0.5f * height, foot.z);
        Vector3 extent;
        if (isBox) {
            // The attributes are halved into half extents: WIDTH 4 and LENGTH 2 give 2 on x and 1
            // on z.
            extent = Vector3(0.5f * skeleton.FindBoneAttributeFloat(bone, "WIDTH", 1.0f), 0.5f * height,
                             0.5f * skeleton.FindBoneAttributeFloat(bone, "LENGTH", 1.0f));
        } else {
            // A box whose side is the cylinder's diameter.
            const float radius = skeleton.FindBoneAttributeFloat(bone, "RADIUS", 1.0f);
            // RADIUS 1 gives half extents of 1 on x and z, a box side of 2.
            extent = Vector3(2.0f * 0.5f * radius, 0.5f * height, 2.0f * 0.5f * radius);
        }
        collisionPrimitives.push_back(new CollisionPrimitiveBox(matrix, extent));
    }
}

void TerrainArchetype::DeleteCollisionPrimitives() {
    for (CollisionPrimitive* primitive : collisionPrimitives) {
        delete primitive;
    }
    // Emptied so the destructor, which calls this again, deletes nothing twice.
    collisionPrimitives.clear();
}

void TerrainArchetype::UnloadFiles() {
    modelTemplate = nullptr;
    // When the scene is already gone nothing is unloaded, but the pointers are cleared either way.
    if ((modelFile || aniFile) && Rig::HasInstance()) {
        Rig::Instance()->Unload(modelFile);
        Rig::Instance()->Unload(aniFile);
    }
    modelFile = nullptr;
    aniFile = nullptr;
}

RigAnimationSampler* TerrainArchetype::CreateAnimationSampler() const {
    return modelTemplate ? modelTemplate->InstantiateAnimationSampler() : nullptr;
}

CollisionPrimitive* TerrainArchetype::GetCollisionPrimitive(int index, const Matrix4& matrix,
                                                            const Vector3& scaling) const {
    // Any index outside the list gives null rather than a primitive.
    if (index < 0 || index >= GetCollisionPrimitiveCount()) {
        return nullptr;
    }
    CollisionPrimitive* primitive = collisionPrimitives[static_cast<size_t>(index)];
    // The one stored primitive is moved in place, so every element shares it.
    primitive->SetTransform(matrix, scaling);
    return primitive;
}

void TerrainArchetype::ApplyToElement(TerrainElement& element) const {
    element.hasTransparency = isTransparent;
    element.hasTranslucency = isTranslucent;
    element.animType = animType;
    // An archetype without meshes adds no levels at all.
    if (!meshes.empty()) {
        const int meshCount = GetMeshCount();
        if (!element.lodOverride.IsEmpty()) {
            // Distances beyond the meshes are dropped; level 0 never has a mesh.
            StringTokenizer tokens(element.lodOverride.CStr(), ",");
            const int count = tokens.TokenCount();
            for (int level = 0; level < count; ++level) {
                const float distance = tokens.GetFloat();
                Mesh* mesh = level > 0 && level <= meshCount ? GetMesh(level - 1) : nullptr;
                if (level == 0 || mesh) {
                    element.AddLodLevel(distance, mesh);
                }
            }
        } else {
            // Load has capped lodLevelCount at the mesh count plus one, so only level 0 goes
            // without a mesh here.
            for (int level = 0; level < lodLevelCount; ++level) {
                Mesh* mesh = level > 0 && level <= meshCount ? GetMesh(level - 1) : nullptr;
                element.AddLodLevel(GetLodLevel(level), mesh);
            }
        }
    }
    // The element's previous sampler is deleted first, so applying twice leaves one sampler. The
    // new one is null without a template.
    delete element.animationSampler;
    element.animationSampler = CreateAnimationSampler();
}

void TerrainArchetype::ApplyToSector(TerrainSector& sector) const {
    for (int ground = 0; ground < TerrainSector::GROUND_COUNT; ++ground) {
        // Only slots the sector leaves undefined are filled, so the sector's own ground types win.
        // The water level and walkability are overwritten always.
        if (sector.groundType[ground] == GROUND_UNDEFINED) {
            sector.groundType[ground] = groundType[ground];
        }
    }
    sector.waterLevel = waterLevel;
    sector.isWalkable = isWalkable;
}
