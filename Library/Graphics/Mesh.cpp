/*
 * Keeps each draw call of the mesh in a bag that records whether the mesh owns its batch and its
 * material. AddBatch and ChangeBatch build batches through the graphics manager once
 * CheckBatchRange accepts the range. SetBatch and SetBatchMaterial hand in pieces the mesh does
 * not own, and DestroyOwnedBatch and ClearBatches free only what is owned. Render binds the vertex
 * unit and index stream once, then applies each material's states around its batch; RenderRaw
 * draws the same batches without materials. ComputeBoundingVolumes reads the first position stream
 * as floats to fill the box and sphere.
 */
#include "Library/Graphics/Mesh.h"

#include <algorithm>

#include "Library/Debug/Debug.h"
#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Material.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Graphics/wii/Batch.h"

namespace {

GraphicsManager* Graphics() { return GraphicsManager::Instance(); }

const VertexDescriptor& DescriptorOf(const VertexUnit* unit) {
    // A null unit gets this empty descriptor, which lives for the whole program, so a reference
    // can be returned and batches can still be built.
    static const VertexDescriptor none;
    return unit ? unit->GetDescriptor() : none;
}

}  // namespace

Mesh::Mesh(VertexUnit* vertexUnit, AttributeStream* indexStream) : vu(vertexUnit), is(indexStream) {}

Mesh::~Mesh() {
    ClearBatches();
    delete vu;
    vu = nullptr;
    if (is) {
        is->Release();
        is = nullptr;
    }
}

bool Mesh::CheckBatchRange(const char* caller, int startIndex, int primitiveCount, PrimitiveType type) const {
    if (!is) {
        Error("Mesh::%s: the mesh has no index stream", caller);
        return false;
    }
    const int size = is->GetSize();
    // Checked before the index count: every primitive takes at least one
    // index, so the count cannot overflow.
    const bool counts = startIndex >= 0 && primitiveCount >= 0 && startIndex <= size && primitiveCount <= size;
    // Example: with 30 indices and a start of 24, a count whose type needs 9 indices finds only 6
    // left and is refused; a count of 0 passes for any start up to 30.
    if (!counts || (primitiveCount > 0 && RenderDevice::CalcIndexCount(type, primitiveCount) > size - startIndex)) {
        Error("Mesh::%s: %d primitives from index %d do not fit an index stream of %d", caller, primitiveCount,
              startIndex, size);
        return false;
    }
    return true;
}

void Mesh::DestroyOwnedBatch(BatchBag& bag) {
    if (bag.batch && bag.doDeleteBatch) {
        if (GraphicsManager::HasInstance() && Graphics()->GetRenderDevice()) {
            Graphics()->DestroyBatch(bag.batch);
        } else {
            // The processor went with the device: nothing can still read the list.
            delete bag.batch;
        }
    }
    // Reset even for a batch the bag does not own, so the bag never keeps pointing at it.
    bag.batch = nullptr;
    bag.doDeleteBatch = false;
}

Mesh::BatchBag* Mesh::AddBatch(int baseVertexIndex, int minIndex, int vertexCount, int startIndex, int primitiveCount,
                               Material* material, PrimitiveType type) {
    BatchBag bag;
    bag.material = material;
    // The material is owned even when the range is refused. The bag is still appended, with no
    // batch and a zero count, so the bag numbers keep counting every call.
    bag.doDeleteMaterial = true;
    if (CheckBatchRange("AddBatch", startIndex, primitiveCount, type)) {
        bag.batch = Graphics()->CreateBatch(DescriptorOf(vu), is, baseVertexIndex, minIndex, vertexCount, startIndex,
                                            primitiveCount, type);
        bag.doDeleteBatch = bag.batch != nullptr;
        bag.startIndex = startIndex;
        bag.primitiveCount = primitiveCount;
    }
    batches.push_back(bag);
    return &batches.back();
}

Mesh::BatchBag* Mesh::AddBatch(Batch* batch, Material* material) {
    BatchBag bag;
    bag.batch = batch;
    bag.material = material;
    bag.doDeleteMaterial = true;
    // doDeleteBatch keeps its false default, and that is what marks the batch as not owned.
    batches.push_back(bag);
    return &batches.back();
}

void Mesh::ChangeBatch(int index, int baseVertexIndex, int minIndex, int vertexCount, int startIndex,
                       int primitiveCount, Material* material, PrimitiveType type) {
    BatchBag* bag = GetBatchBag(index);
    if (!bag) {
        Error("Mesh::ChangeBatch: no batch %d of %d", index, GetBatchCount());
        return;
    }
    // The material is swapped before the range check, so even a refused change keeps the new
    // material.
    if (bag->doDeleteMaterial && bag->material != material) {
        delete bag->material;
    }
    bag->material = material;
    bag->doDeleteMaterial = true;
    if (!CheckBatchRange("ChangeBatch", startIndex, primitiveCount, type)) {
        // A refused range leaves the old batch in the bag but zeroes its count, so neither render
        // call draws it.
        bag->startIndex = 0;
        bag->primitiveCount = 0;
        return;
    }
    if (bag->batch && bag->doDeleteBatch) {
        Graphics()->ChangeBatch(bag->batch, DescriptorOf(vu), is, baseVertexIndex, minIndex, vertexCount, startIndex,
                                primitiveCount, type);
    } else {
        // A batch built elsewhere belongs to its builder: it is left as it is.
        bag->batch = Graphics()->CreateBatch(DescriptorOf(vu), is, baseVertexIndex, minIndex, vertexCount, startIndex,
                                             primitiveCount, type);
        bag->doDeleteBatch = bag->batch != nullptr;
    }
    bag->startIndex = startIndex;
    bag->primitiveCount = primitiveCount;
}

void Mesh::SetBatch(int index, Batch* batch) {
    BatchBag* bag = GetBatchBag(index);
    // Without this check, setting the batch the bag already holds would destroy it and then store
    // the freed pointer.
    if (!bag || bag->batch == batch) {
        return;
    }
    DestroyOwnedBatch(*bag);
    bag->batch = batch;
}

void Mesh::SetBatchMaterial(int index, Material* material) {
    BatchBag* bag = GetBatchBag(index);
    // The same guard as in SetBatch: deleting the material and then storing it again would leave a
    // freed pointer.
    if (!bag || bag->material == material) {
        return;
    }
    if (bag->doDeleteMaterial) {
        delete bag->material;
    }
    bag->material = material;
    bag->doDeleteMaterial = false;
}

Material* Mesh::GetBatchMaterial(int index) const {
    return index >= 0 && index < GetBatchCount() ? batches[static_cast<size_t>(index)].material : nullptr;
}

Mesh::BatchBag* Mesh::GetBatchBag(int index) {
    return index >= 0 && index < GetBatchCount() ? &batches[static_cast<size_t>(index)] : nullptr;
}

void Mesh::ClearBatches() {
    for (BatchBag& bag : batches) {
        DestroyOwnedBatch(bag);
        if (bag.doDeleteMaterial) {
            delete bag.material;
        }
    }
    batches.clear();
}

void Mesh::Render() {
    if (isVisible) {
        Render(static_cast<uint32_t>(batches.size()));
    }
}

void Mesh::Render(uint32_t count) {
    GraphicsManager* graphics = Graphics();
    graphics->SetVertexUnit(vu, false);
    graphics->SetIndexStream(is, false);
    // A count past the end of the bag list is cut to it; for example, 5 with 3 bags draws 3.
    const size_t bags = std::min(static_cast<size_t>(count), batches.size());
    for (size_t i = 0; i < bags; ++i) {
        const BatchBag& bag = batches[i];
        if (bag.primitiveCount <= 0 || !bag.render || !bag.batch) {
            continue;
        }
        // A bag without a material is drawn with whatever states were applied last.
        if (bag.material) {
            graphics->ApplyStates(bag.material->GetRenderStates(), false);
        }
        graphics->RenderBatch(bag.batch);
        if (bag.material && !bag.material->GetTidyUp().IsEmpty()) {
            graphics->ApplyStates(bag.material->GetTidyUp(), false);
        }
    }
}

void Mesh::RenderRaw() {
    if (isVisible) {
        RenderRaw(static_cast<uint32_t>(batches.size()));
    }
}

void Mesh::RenderRaw(uint32_t count) {
    GraphicsManager* graphics = Graphics();
    graphics->SetVertexUnit(vu, false);
    graphics->SetIndexStream(is, false);
    const size_t bags = std::min(static_cast<size_t>(count), batches.size());
    for (size_t i = 0; i < bags; ++i) {
        const BatchBag& bag = batches[i];
        if (bag.primitiveCount > 0 && bag.batch) {
            graphics->RenderBatch(bag.batch);
        }
    }
}

void Mesh::ComputeBoundingVolumes() {
    if (!areBoundingVolumesDirty) {
        return;
    }
    aaBoundingBox.Reset();
    boundingSphere.Reset();
    // A mesh without a unit or a position stream ends with reset volumes and is still marked clean
    // below, so a later call does not try again.
    AttributeStream* positions = vu ? vu->GetVertexStream(ATTRIBUTEUSAGE_POSITION, 0) : nullptr;
    const int count = positions ? positions->GetSize() : 0;
    if (count > 0) {
        std::vector<float> values(static_cast<size_t>(count) * 3, 0.0f);
        // Extracted as three floats per vertex, whatever the stream stores, into a buffer sized
        // count times 3.
        positions->Extract(values.data(), AttributeDescription(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0), 0,
                           count);
        std::vector<Vector3> points(static_cast<size_t>(count));
        for (size_t i = 0; i < points.size(); ++i) {
            points[i] = Vector3(values[3 * i], values[3 * i + 1], values[3 * i + 2]);
            aaBoundingBox.AddVertex(points[i]);
        }
        Sphere::FromVertices(points.data(), count, boundingSphere);
    }
    areBoundingVolumesDirty = false;
}

bool Mesh::CalcUseAlpha() const {
    // Stops at the first texture that asks for alpha; bags without a material and empty stages are
    // skipped.
    for (const BatchBag& bag : batches) {
        if (!bag.material) {
            continue;
        }
        for (int stage = 0; stage < bag.material->GetTextureCount(); ++stage) {
            const Texture* texture = bag.material->GetTexture(stage);
            if (texture && texture->GetUseAlpha()) {
                return true;
            }
        }
    }
    return false;
}
