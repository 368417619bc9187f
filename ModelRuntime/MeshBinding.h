#pragma once
// Mesh bindings: a mesh's bone names mapped to the bone indices of a
// skeleton, the table through which the skinning routines pick each vertex's
// matrix. The record and its index arrays are one block.

#include <cstdint>

#include "ModelRuntime/FileInfo.h"
#include "ModelRuntime/Skeleton.h"

namespace rig {

struct mesh_binding {
    const mesh* SourceMesh;
    int32_t BoneCount;  // the mesh's bone bindings
    const skeleton* FromSkeleton;
    int32_t* FromBoneIndices;
    const skeleton* ToSkeleton;
    int32_t* ToBoneIndices;  // the from bone indices themselves when both skeletons are one
};

// Bytes of the block; 0 (with an error) beyond the signed 32-bit range.
int32_t GetResultingMeshBindingSize(const mesh& mesh, const skeleton& fromSkeleton, const skeleton& toSkeleton);
// Built in the caller's memory of at least that size, aligned for pointers. A bone
// name missing from a skeleton binds to bone 0 with an error. A vertex whose
// bone index reaches past the mesh's bone bindings gives no binding (null,
// with an error): the skinning routines read the table unchecked.
mesh_binding* NewMeshBindingInPlace(const mesh& mesh, const skeleton& fromSkeleton, const skeleton& toSkeleton,
                                    void* memory);
mesh_binding* NewMeshBinding(const mesh& mesh, const skeleton& fromSkeleton, const skeleton& toSkeleton);
void FreeMeshBinding(mesh_binding* binding);
int32_t* GetMeshBindingFromBoneIndices(const mesh_binding& binding);

// The largest value of the vertex layout's "BoneIndices" member over the
// vertices: -1 when there is none (no such member, no vertices), and false
// when the member is of a kind that holds no index.
bool GetLargestVertexBoneIndex(const data_type_definition* vertexType, int32_t vertexCount, const void* vertices,
                               int32_t& largest);

}  // namespace rig
