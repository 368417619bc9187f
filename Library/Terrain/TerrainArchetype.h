#pragma once
// The shared description of one kind of terrain piece, loaded once from a
// model file and used by every terrain element that names it. The file
// carries everything: the render mesh of each level of detail (bones whose
// names end in "L0", "L1", ...), the collision shapes (bones named "COL_..."
// with their own sizes) and the settings, as user properties of the
// skeleton's first bone. An animation file beside it may animate the piece.
//
// Found by Prepare, handed to the preloader or loaded by Load; never unloaded
// back, only deleted as a whole.

#include <cstdint>
#include <vector>

#include "Library/Base/String.h"
#include "Library/Base/Uncopyable.h"
#include "Library/Math/AABB.h"
#include "Library/Math/Sphere.h"
#include "Library/Math/Vector2.h"
#include "Library/Terrain/GroundType.h"

class CollisionPrimitive;
class Matrix4;
class Mesh;
class RigAnimationSampler;
class RigFile;
class RigModelTemplate;
class RigSkeleton;
class TerrainElement;
class TerrainSector;
class Vector3;

class TerrainArchetype : public Uncopyable {
public:
    // Shader and animation type come from model files: a fixed width holds any value they give.
    enum ShaderType : int32_t {
        SHADER_NONE = 0,
        SHADER_TEXTURE = 1,
        SHADER_TEXTUREBLEND = 2,
        SHADER_WATER = 3,
    };

    enum LoadState : int32_t {
        STATE_UNLOADED = 0,
        STATE_PREPARED = 1,  // files found
        STATE_LOADED = 2,
    };

    enum AnimType : int32_t {
        ANIMTYPE_NONE = 1,
        ANIMTYPE_VEGETATION = 2,
        ANIMTYPE_INDIVIDUAL = 3,
    };

    static constexpr const char* COLLISON_PRIMITIVE_PREFIX = "COL_";
    static constexpr const char* COLLISON_PRIMITIVE_PREFIX_SPHERE = "COL_Sphere";
    static constexpr const char* COLLISON_PRIMITIVE_PREFIX_BOX = "COL_Box";
    static constexpr const char* COLLISON_PRIMITIVE_PREFIX_CYLINDER = "COL_Cylinder";

    TerrainArchetype(const char* name, int uniqueId);
    // Deletes the meshes and collision shapes and unloads the files still loaded.
    ~TerrainArchetype() override;

    // Finds the model file (false when there is none) and the animation file, if any.
    bool Prepare(const char* sectorPath);
    // With preload only hands the found files to the preloader; otherwise loads them.
    void Load(bool preload);

    // Gives the element the transparency flags, the animation type, its
    // levels of detail (when there is a mesh) and a new animation sampler.
    void ApplyToElement(TerrainElement& element) const;
    // Ground types the sector still has at 0, the water level and walkability.
    void ApplyToSector(TerrainSector& sector) const;

    int GetMeshCount() const { return static_cast<int>(meshes.size()); }
    Mesh* GetMesh(int index) const { return meshes[static_cast<size_t>(index)]; }
    int GetPrimaryBoneIndex() const { return primaryBoneIndex; }
    int GetUniqueId() const { return uniqueId; }
    const AABB& GetAABB() const { return aabb; }
    const Sphere& GetBoundingSphere() const { return boundingSphere; }

    // Whether a model template with animations is kept to make samplers.
    bool HasAnimationSampler() const { return modelTemplate != nullptr; }
    // A new sampler of the template, or null without one; the caller owns it.
    RigAnimationSampler* CreateAnimationSampler() const;

    int GetCollisionPrimitiveCount() const { return static_cast<int>(collisionPrimitives.size()); }
    // The shared primitive placed for one element; valid until the next call for any element.
    CollisionPrimitive* GetCollisionPrimitive(int index, const Matrix4& matrix, const Vector3& scaling) const;

    const String& GetName() const { return name; }
    ShaderType GetShaderType() const { return shaderType; }
    AnimType GetAnimType() const { return animType; }
    LoadState GetLoadState() const { return loadState; }
    bool IsLoaded() const { return loadState == STATE_LOADED; }
    const String& GetModelPath() const { return modelPath; }
    const String& GetAniPath() const { return aniPath; }
    const RigFile* GetModelFile() const { return modelFile; }
    const RigFile* GetAniFile() const { return aniFile; }
    int GetLodLevelCount() const { return lodLevelCount; }
    float GetLodLevel(int index) const { return lodLevels[static_cast<size_t>(index)]; }
    bool IsTransparent() const { return isTransparent; }
    bool IsTranslucent() const { return isTranslucent; }
    bool IsAlwaysTransparent() const { return isAlwaysTransparent; }
    bool UseBackfaceCulling() const { return useBackfaceCulling; }
    const Vector2& GetUVDir0() const { return uvDir0; }
    const Vector2& GetUVDir1() const { return uvDir1; }
    bool IsStamp() const { return isStamp; }
    int GetGroundType(int index) const { return groundType[index]; }
    float GetWaterLevel() const { return waterLevel; }
    bool IsWalkable() const { return isWalkable; }

private:
    void CreateShader(const RigSkeleton& skeleton);
    void ParseArchetypeMeshes(const RigSkeleton& skeleton);
    void ParseLodLevels(const char* text);
    void ParseCollisionObjects(const RigSkeleton& skeleton);
    void DeleteCollisionPrimitives();
    // Unloads both files that are still loaded; the template goes with the model file.
    void UnloadFiles();

    ShaderType shaderType = SHADER_TEXTURE;
    AnimType animType = ANIMTYPE_NONE;
    String name;
    int uniqueId;
    LoadState loadState = STATE_UNLOADED;
    String modelPath;
    String aniPath;
    const RigFile* modelFile = nullptr;  // loaded while the samplers need it
    const RigFile* aniFile = nullptr;
    RigModelTemplate* modelTemplate = nullptr;  // kept only when it has animations
    std::vector<Mesh*> meshes;                  // owned; mesh i draws level i + 1
    int lodLevelCount = 0;
    std::vector<float> lodLevels;
    bool isTransparent = false;   // alpha-tested
    bool isTranslucent = false;   // alpha-blended
    bool isAlwaysTransparent = false;  // drawn in the transparent list always (water)
    bool useBackfaceCulling = true;
    Vector2 uvDir0{1.0f, 0.0f};  // texture scroll per second of the water layers
    Vector2 uvDir1{0.0f, 1.0f};
    bool isStamp = false;  // decal over the ground
    int groundType[2] = {GROUND_UNDEFINED, GROUND_UNDEFINED};
    int primaryBoneIndex = 0;
    float waterLevel = -1000.0f;
    bool isWalkable = true;
    AABB aabb;      // model space, all meshes
    Sphere boundingSphere;
    std::vector<CollisionPrimitive*> collisionPrimitives;  // owned, model space
};
