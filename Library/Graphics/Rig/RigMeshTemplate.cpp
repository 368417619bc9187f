/*
 * Adapts one runtime mesh to the renderer. The constructor checks the mesh's triangle groups once,
 * turning each into a PrimitiveGroup with a primitive type, a place in the index buffer, a
 * material run number and a validity flag. Vertex units, index streams and meshes are built from
 * the runtime's vertex and index data, with the vertex layout stripped to what the renderer draws.
 * AddBatches turns each valid group into a batch and hangs the run's material, built from the
 * RigMaterials the scene appended, on the first drawn group of each run.
 */
#include "Library/Graphics/Rig/RigMeshTemplate.h"

#include <cstdint>

#include "Library/Debug/Debug.h"
#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Material.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Graphics/Rig/RigMesh.h"
#include "Library/Graphics/VertexDescriptor.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Math/Vector3.h"
#include "ModelRuntime/EntryPoints.h"

RigMeshTemplate::RigMeshTemplate(rig::mesh* mesh) : rigMesh(mesh) {
    SetName(mesh->Name);
    BuildPrimitiveGroups();
}

RigMeshTemplate::~RigMeshTemplate() {
    for (RigMaterial* material : materialBindings) {
        delete material;
    }
}

// Groups lie back to back in the index buffer. The type, the counts and the
// index values come from the file: a group that would draw from outside the
// index buffer or the vertices is kept for the numbering but never drawn.
void RigMeshTemplate::BuildPrimitiveGroups() {
    const int groupCount = RigGetMeshTriangleGroupCount(rigMesh);
    const rig_tri_material_group* groups = RigGetMeshTriangleGroups(rigMesh);
    // Counts are widened to 64 bits so that sums of group sizes cannot wrap while they are
    // checked.
    const int64_t totalIndices = GetIndexCount();
    const int bytesPerIndex = RigGetMeshBytesPerIndex(rigMesh);
    const void* indices = GetIndices();
    const int64_t vertexCount = GetVertexCount();
    int64_t runningSum = 0;
    int previousLow = -1, run = -1, runStart = 0;
    for (int g = 0; g < groupCount; ++g) {
        const rig_tri_material_group& source = groups[g];
        PrimitiveGroup group;
        // The high 16 bits of MaterialIndex hold the primitive type; the low 16 bits, read further
        // down, hold the material binding.
        const int type = static_cast<int>(static_cast<uint32_t>(source.MaterialIndex) >> 16);
        group.primitiveType = static_cast<PrimitiveType>(type);
        group.primitiveCount = source.TriCount;
        // The running sum is 64-bit and firstIndex is an int, so it is clamped.
        group.firstIndex = static_cast<int>(runningSum < INT32_MAX ? runningSum : INT32_MAX);
        // TriCount is bounded by the index total before CalcIndexCount sees it; a type outside the
        // triangle-list to point-list range makes the group invalid with an index count of 0.
        group.valid = type >= PRIMITIVETYPE_TRIANGLELIST && type <= PRIMITIVETYPE_POINTLIST &&
                      source.TriCount >= 0 && source.TriCount <= totalIndices;
        group.indexCount = group.valid ? RenderDevice::CalcIndexCount(group.primitiveType, source.TriCount) : 0;
        if (!group.valid) {
            Warning("RigMeshTemplate: mesh '%s' group %d has primitive type %d and %d primitives; not drawn\n",
                    GetName() ? GetName() : "", g, type, source.TriCount);
        } else if (runningSum + group.indexCount > totalIndices) {
            Warning("RigMeshTemplate: mesh '%s' group %d needs indices %lld to %lld of %lld; not drawn\n",
                    GetName() ? GetName() : "", g, static_cast<long long>(runningSum),
                    static_cast<long long>(runningSum + group.indexCount), static_cast<long long>(totalIndices));
            group.valid = false;
        } else {
            // Indices are read as signed 32-bit when 4 bytes wide and as 16-bit otherwise, so a
            // negative value can come only from the 32-bit read.
            for (int64_t i = runningSum; i < runningSum + group.indexCount; ++i) {
                const int64_t value = bytesPerIndex == 4 ? static_cast<const int32_t*>(indices)[i]
                                                         : static_cast<const uint16_t*>(indices)[i];
                if (value < 0 || value >= vertexCount) {
                    Warning("RigMeshTemplate: mesh '%s' group %d uses vertex %lld of %lld; not drawn\n",
                            GetName() ? GetName() : "", g, static_cast<long long>(value),
                            static_cast<long long>(vertexCount));
                    group.valid = false;
                    break;
                }
            }
        }
        // Consecutive groups with equal low halves form a run: low values 3,3,5,3 give runs
        // 0,0,1,2 and groupStartIndex -1,0,-1,-1.
        const int low = source.MaterialIndex & 0xFFFF;
        if (low != previousLow) {
            ++run;
            runStart = g;
            group.groupStartIndex = -1;
            previousLow = low;
        } else {
            group.groupStartIndex = runStart;
        }
        group.materialIndex = run;
        primitiveGroups.push_back(group);
        // Only a group dropped for its type adds 0; every other group advances the sum by its
        // index count.
        runningSum += group.indexCount;
    }
}

void RigMeshTemplate::GetVertexDescriptor(VertexDescriptor& descriptor) const {
    Rig::Instance()->GetVertexDescriptor(RigGetMeshVertexType(rigMesh), descriptor);
}

int RigMeshTemplate::GetVertexCount() const { return RigGetMeshVertexCount(rigMesh); }

const void* RigMeshTemplate::GetVertices() const { return RigGetMeshVertices(rigMesh); }

int RigMeshTemplate::GetIndexCount() const { return RigGetMeshIndexCount(rigMesh); }

const void* RigMeshTemplate::GetIndices() const { return RigGetMeshIndices(rigMesh); }

AttributeType RigMeshTemplate::GetIndexFormat() const {
    // Any width but 1 or 4 is taken as 16-bit.
    switch (RigGetMeshBytesPerIndex(rigMesh)) {
        case 1: return ATTRIBUTETYPE_U8;
        case 4: return ATTRIBUTETYPE_U32;
        default: return ATTRIBUTETYPE_U16;
    }
}

AttributeStream* RigMeshTemplate::CreateIndexBuffer() const {
    const AttributeType format = GetIndexFormat();
    const int count = GetIndexCount();
    GraphicsManager* graphics = GraphicsManager::Instance();
    AttributeStream* stream = graphics->CreateIndexStream(format, count);
    // A stream that was not made, or one with no indices, is returned unfilled.
    if (stream && count > 0) {
        stream->Fill(GetIndices(), graphics->CreateIndexStreamDescription(format), 0, count, LOCKFLAG_SAFE);
    }
    return stream;
}

void RigMeshTemplate::StripVertexDescriptor(const VertexDescriptor& source, VertexDescriptor& result,
                                            bool keepColours) const {
    result.Reset();
    for (int i = 0; i < source.GetAttributeCount(); ++i) {
        const AttributeDescription& attribute = source.GetAttribute(i);
        if (attribute.usage == ATTRIBUTEUSAGE_NONE) {
            continue;
        }
        // Colours stored in any type but U32 become one U32 with the same frac and buffer index,
        // unless keepColours.
        if (attribute.usage == ATTRIBUTEUSAGE_COLOR && attribute.type != ATTRIBUTETYPE_U32 && !keepColours) {
            result.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, attribute.frac, attribute.bufferIndex);
        } else {
            result.Add(attribute);
        }
    }
}

void RigMeshTemplate::StripVertexDescriptor(VertexDescriptor& descriptor, bool keepColours) const {
    // A copy is needed because result is reset before source is read, and here both would be the
    // same object.
    const VertexDescriptor source = descriptor;
    StripVertexDescriptor(source, descriptor, keepColours);
}

VertexUnit* RigMeshTemplate::CreateVertexUnit(const VertexDescriptor& layout) const {
    const int count = GetVertexCount();
    VertexUnit* unit = GraphicsManager::Instance()->CreateVertexUnit(layout, count);
    // A null unit or a mesh with no vertices is returned as it is.
    if (!unit || count <= 0) {
        return unit;
    }
    VertexDescriptor own;
    GetVertexDescriptor(own);
    // Members the renderer has no type for (texts, references, inline
    // records) would be read with a size that is not theirs.
    const int stored = RigGetTotalObjectSize(RigGetMeshVertexType(rigMesh));
    // Mismatched sizes, such as 36 bytes stored against a 32-byte layout, leave the unit allocated
    // but unfilled.
    if (own.GetVertexSize(0) != stored) {
        Warning("RigMeshTemplate: mesh '%s' stores %d bytes a vertex, its layout reads %d; vertices not filled\n",
                GetName() ? GetName() : "", stored, own.GetVertexSize(0));
        return unit;
    }
    // The source is described by the template's own layout, not by the stripped layout the unit
    // was made with.
    unit->Fill(GetVertices(), own, 0, count, LOCKFLAG_SAFE);
    return unit;
}

VertexUnit* RigMeshTemplate::CreateVertexUnit() const {
    VertexDescriptor layout;
    GetVertexDescriptor(layout);
    StripVertexDescriptor(layout, false);
    return CreateVertexUnit(layout);
}

Mesh* RigMeshTemplate::CreateMesh(const VertexDescriptor& layout, bool withIndexBuffer, bool withBatches,
                                  bool withMaterials) const {
    VertexUnit* unit = CreateVertexUnit(layout);
    AttributeStream* indices = withIndexBuffer ? CreateIndexBuffer() : nullptr;
    Mesh* mesh = new Mesh(unit, indices);
    if (withBatches) {
        AddBatches(*mesh, withMaterials);
    }
    return mesh;
}

void RigMeshTemplate::AddBatches(Mesh& mesh, bool withMaterials) const {
    // A batch without material draws with the states of the batch before it,
    // so the first drawn group of each run carries the run's material.
    int materialRun = -1;
    // materialRun follows drawn groups only, so a run whose first group is invalid hangs its
    // material on its first valid group.
    for (const PrimitiveGroup& group : primitiveGroups) {
        if (!group.valid) {
            continue;
        }
        Material* material = nullptr;
        if (withMaterials && group.materialIndex != materialRun) {
            materialRun = group.materialIndex;
            material = new Material();
            // A run with no appended material gets an empty Material.
            if (RigMaterial* source = GetMaterial(group.materialIndex)) {
                for (int m = 0; m < source->GetMaterialMapCount(); ++m) {
                    material->AddTexture(source->GetMaterialMap(m)->texture);
                }
            }
        }
        // Every batch spans all vertices, and its indices start at the group's firstIndex.
        mesh.AddBatch(0, 0, GetVertexCount(), group.firstIndex, group.primitiveCount, material, group.primitiveType);
    }
}

Mesh* RigMeshTemplate::CreateMesh(bool withIndexBuffer, bool withBatches, bool withMaterials) const {
    VertexDescriptor layout;
    GetVertexDescriptor(layout);
    StripVertexDescriptor(layout, false);
    return CreateMesh(layout, withIndexBuffer, withBatches, withMaterials);
}

RigMesh* RigMeshTemplate::CreateRigMesh() const { return new RigMesh(*this); }

bool RigMeshTemplate::IsRigid() const { return RigMeshIsRigid(rigMesh) != 0; }

RigMaterial* RigMeshTemplate::GetMaterial(int index) const {
    return index >= 0 && index < GetMaterialCount() ? materialBindings[static_cast<size_t>(index)] : nullptr;
}

int RigMeshTemplate::GetBoneBindingCount() const { return rigMesh->BoneBindingCount; }

const char* RigMeshTemplate::GetBoneBindingBoneName(int index) const {
    return index >= 0 && index < rigMesh->BoneBindingCount ? rigMesh->BoneBindings[index].BoneName : nullptr;
}

Vector3 RigMeshTemplate::GetBoneBindingOBBMin(int index) const {
    // An out-of-range index gives the zero vector instead of reading the binding array.
    if (index < 0 || index >= rigMesh->BoneBindingCount) {
        return Vector3(0.0f, 0.0f, 0.0f);
    }
    const float* corner = rigMesh->BoneBindings[index].OBBMin;
    return Vector3(corner[0], corner[1], corner[2]);
}

Vector3 RigMeshTemplate::GetBoneBindingOBBMax(int index) const {
    if (index < 0 || index >= rigMesh->BoneBindingCount) {
        return Vector3(0.0f, 0.0f, 0.0f);
    }
    const float* corner = rigMesh->BoneBindings[index].OBBMax;
    return Vector3(corner[0], corner[1], corner[2]);
}
