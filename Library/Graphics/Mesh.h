#pragma once
// Drawable geometry: one vertex unit, one index stream and a list of batches,
// each a pre-built draw call (a display list) over a range of the indices
// with the material to draw it with; plus the bounding box and sphere of the
// vertices, computed once.
//
// A bag draws only while its primitive count is positive. Batch ranges come
// from model files, so a range that does not fit the index stream is refused
// with an error and leaves a bag that is never drawn.

#include <cstdint>
#include <vector>

#include "Library/Graphics/PrimitiveType.h"
#include "Library/Math/AABB.h"
#include "Library/Math/Sphere.h"

class AttributeStream;
class Batch;
class Material;
class VertexUnit;

class Mesh {
public:
    // One draw call of the mesh and what it is drawn with.
    struct BatchBag {
        Batch* batch = nullptr;
        bool doDeleteBatch = false;
        int startIndex = 0;
        int primitiveCount = 0;
        Material* material = nullptr;
        bool doDeleteMaterial = false;
        bool render = true;  // false: skipped by Render, still drawn by RenderRaw
    };

    // Takes the unit and the caller's reference to the index stream (either may be null).
    Mesh(VertexUnit* vertexUnit, AttributeStream* indexStream);
    // Clears the batches, deletes the unit and releases the index stream.
    virtual ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Builds a batch over the index range and appends a bag that owns it and
    // the material. The returned bag lives until the next batch is added.
    BatchBag* AddBatch(int baseVertexIndex, int minIndex, int vertexCount, int startIndex, int primitiveCount,
                       Material* material, PrimitiveType type);
    // A batch built elsewhere (not owned) with an owned material; its start
    // index and primitive count are 0 until the caller sets them in the bag.
    BatchBag* AddBatch(Batch* batch, Material* material);
    // Rebuilds the bag's batch for the new range; a material the bag owns is
    // deleted unless it is the new one. The bag owns both afterwards.
    void ChangeBatch(int bag, int baseVertexIndex, int minIndex, int vertexCount, int startIndex, int primitiveCount,
                     Material* material, PrimitiveType type);
    // Destroys an owned batch; the new one is not owned.
    void SetBatch(int bag, Batch* batch);
    // Deletes an owned material; the new one is not owned.
    void SetBatchMaterial(int bag, Material* material);
    Material* GetBatchMaterial(int bag) const;
    // Null for a bag that does not exist.
    BatchBag* GetBatchBag(int bag);
    BatchBag* GetBatchBag2(int bag) { return GetBatchBag(bag); }
    int GetBatchCount() const { return static_cast<int>(batches.size()); }
    // Destroys owned batches and deletes owned materials.
    void ClearBatches();

    // Every bag, with its material, unless the mesh is hidden.
    void Render();
    // The first `count` bags with a positive primitive count and rendering on:
    // the material's states, the batch, then the material's tidy-up states
    // when it has any.
    void Render(uint32_t count);
    // The geometry alone: no materials, and the render flag is not asked.
    void RenderRaw();
    void RenderRaw(uint32_t count);

    // Once: the box and sphere of the first position stream.
    void ComputeBoundingVolumes();
    // Volumes known without the vertices (a model file's bone box); no longer dirty.
    void SetBoundingVolumes(const AABB& box, const Sphere& sphere) {
        aaBoundingBox = box;
        boundingSphere = sphere;
        areBoundingVolumesDirty = false;
    }
    // Some texture of some batch material is meant to be drawn with its alpha.
    bool CalcUseAlpha() const;

    VertexUnit* GetVertexUnit() const { return vu; }
    AttributeStream* GetIndexStream() const { return is; }
    const AABB& GetAABB() const { return aaBoundingBox; }
    const Sphere& GetBoundingSphere() const { return boundingSphere; }
    bool AreBoundingVolumesDirty() const { return areBoundingVolumesDirty; }
    bool IsInstanced() const { return isInstanced; }
    void SetInstanced(bool instanced) { isInstanced = instanced; }
    bool IsVisible() const { return isVisible; }
    void SetVisible(bool visible) { isVisible = visible; }

protected:
    // The range fits the index stream; otherwise an error naming the caller.
    bool CheckBatchRange(const char* caller, int startIndex, int primitiveCount, PrimitiveType type) const;
    void DestroyOwnedBatch(BatchBag& bag);

    bool isInstanced = false;  // shared: a model holding it does not delete it
    bool isVisible = true;
    VertexUnit* vu;        // owned
    AttributeStream* is;   // one reference held
    std::vector<BatchBag> batches;
    AABB aaBoundingBox;
    Sphere boundingSphere;
    bool areBoundingVolumesDirty = true;
};
