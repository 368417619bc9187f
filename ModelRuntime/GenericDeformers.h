#pragma once
// The generic skinning routines: one per deformation kind (position and
// normal; plus tangent; plus binormal), bone data (rigid, one bone, two or
// four weighted bones) and matrix addressing (direct: a vertex's bone index
// selects the matrix; indexed: through a table), the vertex layouts they
// read and write, and the post routine that moves texture coordinates ahead
// of the tangent. AddGenericDeformers (Deformer.h) registers them.
//
// The weighted routines blend in shared static scratch: no two skinning
// calls may run at once (the runtime runs on the game thread only).

#include <cstdint>

#include "ModelRuntime/DataType.h"

namespace rig {

extern const data_type_definition PN33VertexType[];
extern const data_type_definition PNG333VertexType[];
extern const data_type_definition PNGB3333VertexType[];
extern const data_type_definition PNGT3332VertexType[];
extern const data_type_definition PNTG3323VertexType[];
extern const data_type_definition PWN313VertexType[];
extern const data_type_definition PWNG3133VertexType[];
extern const data_type_definition PWNGB31333VertexType[];
extern const data_type_definition PWN323VertexType[];
extern const data_type_definition PWNG3233VertexType[];
extern const data_type_definition PWNGB32333VertexType[];
extern const data_type_definition PWN343VertexType[];
extern const data_type_definition PWNG3433VertexType[];
extern const data_type_definition PWNGB34333VertexType[];
extern const data_type_definition PWNGT31332VertexType[];
extern const data_type_definition PWNGT32332VertexType[];
extern const data_type_definition PWNGT34332VertexType[];

#define RIG_DIRECT_ROUTINE(name)                                                                           \
    void name(int32_t count, const void* sourceVertices, void* destVertices, const float* matrices,        \
              int32_t tailCount, int32_t sourceStride, int32_t destStride)
#define RIG_INDEXED_ROUTINE(name)                                                                          \
    void name(int32_t count, const void* sourceVertices, void* destVertices, const int32_t* matrixIndices, \
              const float* matrices, int32_t tailCount, int32_t sourceStride, int32_t destStride)

RIG_DIRECT_ROUTINE(DeformPWN313D);
RIG_INDEXED_ROUTINE(DeformPWN313I);
RIG_DIRECT_ROUTINE(GeneratedDeformPWNG3133D);
RIG_INDEXED_ROUTINE(GeneratedDeformPWNG3133I);
RIG_DIRECT_ROUTINE(DeformPWNGB31333D);
RIG_INDEXED_ROUTINE(DeformPWNGB31333I);
RIG_DIRECT_ROUTINE(GeneratedDeformPWN323D);
RIG_INDEXED_ROUTINE(GeneratedDeformPWN323I);
RIG_DIRECT_ROUTINE(GeneratedDeformPWNG3233D);
RIG_INDEXED_ROUTINE(GeneratedDeformPWNG3233I);
RIG_DIRECT_ROUTINE(GeneratedDeformPWNGB32333D);
RIG_INDEXED_ROUTINE(GeneratedDeformPWNGB32333I);
RIG_DIRECT_ROUTINE(GeneratedDeformPWN343D);
RIG_INDEXED_ROUTINE(GeneratedDeformPWN343I);
RIG_DIRECT_ROUTINE(GeneratedDeformPWNG3433D);
RIG_INDEXED_ROUTINE(GeneratedDeformPWNG3433I);
RIG_DIRECT_ROUTINE(GeneratedDeformPWNGB34333D);
RIG_INDEXED_ROUTINE(GeneratedDeformPWNGB34333I);
RIG_DIRECT_ROUTINE(DeformPN33D);
RIG_INDEXED_ROUTINE(DeformPN33I);
RIG_DIRECT_ROUTINE(GeneratedDeformPNG333D);
RIG_INDEXED_ROUTINE(GeneratedDeformPNG333I);
RIG_DIRECT_ROUTINE(DeformPNGB3333D);
RIG_INDEXED_ROUTINE(DeformPNGB3333I);

#undef RIG_DIRECT_ROUTINE
#undef RIG_INDEXED_ROUTINE

// Floats 6 to 10 of each vertex (tangent, then two texture coordinates)
// become texture coordinates, then tangent.
void Convert_PNGT3332_PNTG3323(int32_t count, void* destVertices, int32_t destStride);

}  // namespace rig
