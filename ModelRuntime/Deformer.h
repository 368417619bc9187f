#pragma once
// Skinning deformers: a table of bone deformers, each a routine for one
// deformation kind from one source vertex layout into one destination layout;
// the lookup that picks one for a mesh's layout and the renderer's; the mesh
// deformer that keeps the choice; and DeformVertices, which skins vertices
// from one matrix per bone.

#include <cstdint>

#include "ModelRuntime/DataType.h"

namespace rig {

enum deformation_type : int32_t {
    RigDeformPosition = 1,
    RigDeformPositionNormal = 2,
    RigDeformPositionNormalTangent = 3,
    RigDeformPositionNormalTangentBinormal = 4,
};

// Counts and strides are signed 32-bit, strides in bytes; matrices are 4x4
// floats row after row, the translation in the fourth row.
typedef void direct_deform_routine(int32_t count, const void* sourceVertices, void* destVertices,
                                   const float* matrices, int32_t tailCount, int32_t sourceStride,
                                   int32_t destStride);
typedef void indexed_deform_routine(int32_t count, const void* sourceVertices, void* destVertices,
                                    const int32_t* matrixIndices, const float* matrices, int32_t tailCount,
                                    int32_t sourceStride, int32_t destStride);
typedef void post_deform_routine(int32_t count, void* destVertices, int32_t destStride);

struct bone_deformer {
    int32_t Type;  // deformation_type
    direct_deform_routine* DirectRoutine;
    indexed_deform_routine* IndexedRoutine;
    post_deform_routine* PostRoutine;  // or null
    const data_type_definition* SourceLayout;
    const data_type_definition* DestLayout;
    uint8_t PrefixMatch;         // the layouts need only begin the caller's; the rest is a copied tail
    uint8_t UnevenTailsAllowed;  // the caller's tails may differ in size when it allows an uncopied tail
};

struct bone_deformer_parameters {
    int32_t TailCount;   // 32-bit words copied after the skinned members
    int32_t SourceSize;  // bytes of the caller's source layout: the source stride
    int32_t DestSize;
};

struct mesh_deformer {
    bone_deformer Deformer;
    bone_deformer_parameters Parameters;
};

constexpr int32_t MAX_BONE_DEFORMERS = 64;

// Appends a copy; a registration past the table's 64 entries is refused with an error.
void AddBoneDeformer(const bone_deformer& deformer);
void AddBoneDeformerTable(int32_t count, const bone_deformer* deformers);
// Routines specialised for the platform: this host has none.
void AddAcceleratedDeformers();
// The generic routines (GenericDeformers.cpp).
void AddGenericDeformers();

// Fills the table on first use; the first fitting entry in table order.
bool FindBoneDeformerFor(const data_type_definition* sourceLayout, const data_type_definition* destLayout,
                         int32_t type, bool allowUncopiedTail, bone_deformer& result,
                         bone_deformer_parameters& parameters);
// Null, without a message, when no routine fits; tail flag 1 allows an uncopied tail.
mesh_deformer* NewMeshDeformer(const data_type_definition* sourceLayout, const data_type_definition* destLayout,
                               int32_t type, int32_t tailFlag);
void FreeMeshDeformer(mesh_deformer* deformer);
// Nothing for a count of 0; the indexed routine with a table, the direct one
// without; then the post routine over the destination.
void DeformVertices(const mesh_deformer& deformer, const int32_t* matrixIndices, const float* matrices,
                    int32_t vertexCount, const void* sourceVertices, void* destVertices);

int32_t GetBoneDeformerCount();
const bone_deformer* GetBoneDeformer(int32_t index);
// Empties the table (it fills again on the next lookup).
void ResetBoneDeformers();

}  // namespace rig
