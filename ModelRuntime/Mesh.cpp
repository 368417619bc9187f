/*
 * Null-tolerant accessors that read a mesh's primary vertex data and primary topology, each
 * answering 0 or null when the mesh, or the part it reads, is absent.
 */
#include "ModelRuntime/Mesh.h"

namespace rig {

const data_type_definition* GetMeshVertexType(const mesh* mesh) {
    return mesh && mesh->PrimaryVertexData ? mesh->PrimaryVertexData->VertexType : nullptr;
}

int32_t GetMeshVertexCount(const mesh* mesh) {
    return mesh && mesh->PrimaryVertexData ? mesh->PrimaryVertexData->VertexCount : 0;
}

void* GetMeshVertices(const mesh* mesh) {
    return mesh && mesh->PrimaryVertexData ? mesh->PrimaryVertexData->Vertices : nullptr;
}

int32_t GetMeshTriangleGroupCount(const mesh* mesh) {
    return mesh && mesh->PrimaryTopology ? mesh->PrimaryTopology->GroupCount : 0;
}

tri_material_group* GetMeshTriangleGroups(const mesh* mesh) {
    return mesh && mesh->PrimaryTopology ? mesh->PrimaryTopology->Groups : nullptr;
}

int32_t GetMeshIndexCount(const mesh* mesh) {
    if (!mesh || !mesh->PrimaryTopology) {
        return 0;
    }
    const tri_topology& topology = *mesh->PrimaryTopology;
    // A nonzero 32-bit count wins, otherwise the 16-bit count is used. GetMeshBytesPerIndex and
    // GetMeshIndices make the same choice, so all three agree.
    return topology.IndexCount != 0 ? topology.IndexCount : topology.Index16Count;
}

int32_t GetMeshBytesPerIndex(const mesh* mesh) {
    if (!mesh || !mesh->PrimaryTopology) {
        return 0;
    }
    const tri_topology& topology = *mesh->PrimaryTopology;
    return topology.IndexCount != 0 ? 4 : topology.Index16Count != 0 ? 2 : 0;
}

void* GetMeshIndices(const mesh* mesh) {
    if (!mesh || !mesh->PrimaryTopology) {
        return nullptr;
    }
    tri_topology& topology = *mesh->PrimaryTopology;
    return topology.IndexCount != 0 ? static_cast<void*>(topology.Indices) : static_cast<void*>(topology.Indices16);
}

// A null mesh is not rigid, while a mesh with zero bone bindings is.
bool MeshIsRigid(const mesh* mesh) { return mesh && mesh->BoneBindingCount <= 1; }

}  // namespace rig
