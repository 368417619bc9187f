#pragma once
// What the game's mesh code reads of a mesh of a model file: its vertex data
// and its topology. Each accessor answers 0 or null when the mesh has no
// vertex data or no topology.

#include <cstdint>

#include "ModelRuntime/FileInfo.h"

namespace rig {

const data_type_definition* GetMeshVertexType(const mesh* mesh);
int32_t GetMeshVertexCount(const mesh* mesh);
void* GetMeshVertices(const mesh* mesh);
int32_t GetMeshTriangleGroupCount(const mesh* mesh);
tri_material_group* GetMeshTriangleGroups(const mesh* mesh);
// The 32-bit indices when there are any, else the 16-bit ones.
int32_t GetMeshIndexCount(const mesh* mesh);
int32_t GetMeshBytesPerIndex(const mesh* mesh);  // 4, 2 or 0
void* GetMeshIndices(const mesh* mesh);
// At most one bone binding.
bool MeshIsRigid(const mesh* mesh);

}  // namespace rig
