#pragma once
// The game's view of one mesh of a loaded model file (its primitive groups,
// the materials of their runs, its vertex layout) and of one material (its
// texture maps). Mesh templates make static meshes for scenery and skinned
// meshes for animated models; the scene creates both when a file loads and
// deletes them when it unloads.

#include <cstddef>
#include <vector>

#include "Library/Base/Object.h"
#include "Library/Base/Uncopyable.h"
#include "Library/Graphics/AttributeDescription.h"
#include "Library/Graphics/PrimitiveType.h"

class AttributeStream;
class Mesh;
class RigMesh;
class Texture;
class Vector3;
class VertexDescriptor;
class VertexUnit;

namespace rig {
struct material;
struct mesh;
struct texture;
}  // namespace rig

class RigMaterial : public Uncopyable {
public:
    struct MaterialMap {
        const char* usage;  // the runtime map's usage name, not copied
        Texture* texture;   // one reference; null when textures are ignored or none could be made
    };

    // Collects the maps of the runtime material (its texture too when it has one).
    RigMaterial(const char* modelFileName, rig::material* material, bool ignoreTextures);
    ~RigMaterial() override;

    void ParseMaps(const char* modelFileName, rig::material* material, bool ignoreTextures);
    int GetMaterialMapCount() const { return static_cast<int>(materialMaps.size()); }
    MaterialMap* GetMaterialMap(int index) { return &materialMaps[static_cast<size_t>(index)]; }
    const char* GetName() const { return name; }
    bool IsRedundantUsage(const char* usage) const;

    // An external texture through the texture manager, an embedded one filled
    // level by level; null for a texture of several images.
    static Texture* CreateTexture(const char* modelFileName, rig::texture* texture);
    static void FillTexture(Texture* texture, rig::texture* rigTexture, int mipLevel);
    // Whether any map, at any depth, leads to a material with a texture.
    static bool HasTextures(rig::material* material);
    // The textures of the maps, depth first in map order.
    static void FindTextures(std::vector<rig::texture*>& textures, rig::material* material);

private:
    void ParseMaps(const char* modelFileName, rig::material* material, bool ignoreTextures,
                   std::vector<const rig::material*>& expanded);
    static void FindTextures(std::vector<rig::texture*>& textures, rig::material* material,
                             std::vector<const rig::material*>& expanded);

    std::vector<MaterialMap> materialMaps;
    const char* name;  // the runtime material's, not copied
};

class RigMeshTemplate : public Object, public Uncopyable {
public:
    struct PrimitiveGroup {
        PrimitiveType primitiveType;
        int firstIndex;       // the index counts of all earlier groups
        int indexCount;
        int primitiveCount;
        int materialIndex;    // the run of equal material bindings the group belongs to
        int groupStartIndex;  // -1 for the first group of a run, else that group's index
        bool valid;           // false: dropped (type, index range or vertex index out of bounds)
    };

    // Named after the mesh; builds the primitive groups and checks each once
    // against the mesh's index buffer and vertex count.
    explicit RigMeshTemplate(rig::mesh* mesh);
    ~RigMeshTemplate() override;

    void GetVertexDescriptor(VertexDescriptor& descriptor) const;
    int GetVertexCount() const;
    const void* GetVertices() const;
    int GetIndexCount() const;
    const void* GetIndices() const;
    AttributeType GetIndexFormat() const;
    AttributeStream* CreateIndexBuffer() const;

    // The render layout: attributes of no usage dropped, colours packed into
    // one U32 unless keepColours.
    void StripVertexDescriptor(const VertexDescriptor& source, VertexDescriptor& result, bool keepColours) const;
    void StripVertexDescriptor(VertexDescriptor& descriptor, bool keepColours) const;
    VertexUnit* CreateVertexUnit(const VertexDescriptor& layout) const;
    VertexUnit* CreateVertexUnit() const;
    // A static mesh: its vertices, indices, a batch per valid group, the
    // first group of each run carrying its material's textures.
    Mesh* CreateMesh(const VertexDescriptor& layout, bool withIndexBuffer, bool withBatches,
                     bool withMaterials) const;
    Mesh* CreateMesh(bool withIndexBuffer, bool withBatches, bool withMaterials) const;
    // A batch per valid group, the first group of each run carrying its
    // material's textures when withMaterials (an empty material when the
    // template has none).
    void AddBatches(Mesh& mesh, bool withMaterials) const;
    // A skinned instance of this template; the caller owns it.
    RigMesh* CreateRigMesh() const;
    bool IsRigid() const;

    int GetPrimitiveGroupCount() const { return static_cast<int>(primitiveGroups.size()); }
    PrimitiveGroup* GetPrimitiveGroup(int index) { return &primitiveGroups[static_cast<size_t>(index)]; }
    const PrimitiveGroup* GetPrimitiveGroup(int index) const { return &primitiveGroups[static_cast<size_t>(index)]; }
    int GetMaterialCount() const { return static_cast<int>(materialBindings.size()); }
    RigMaterial* GetMaterial(int index) const;
    // Appended by the scene, one per run; owned.
    void AddMaterial(RigMaterial* material) { materialBindings.push_back(material); }

    int GetBoneBindingCount() const;
    const char* GetBoneBindingBoneName(int index) const;
    Vector3 GetBoneBindingOBBMin(int index) const;
    Vector3 GetBoneBindingOBBMax(int index) const;

    rig::mesh* GetRigMesh() const { return rigMesh; }

private:
    void BuildPrimitiveGroups();

    rig::mesh* rigMesh;
    std::vector<RigMaterial*> materialBindings;
    std::vector<PrimitiveGroup> primitiveGroups;
};
