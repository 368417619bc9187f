/*
 * Defines vertex layouts and the skinning routines that map one layout to another. The source
 * vertices are rigid, carry one bone as a 32-bit index, or carry two or four bones as byte weights
 * and byte indices, and each vertex has one to three vectors after its position. Each routine has
 * a direct form, where the bone index picks the matrix, and an indexed form, where the bone index
 * is first mapped through matrixIndices. AddGenericDeformers registers every pair with its source
 * and destination layouts. It then adds entries that take the three texture-coordinate layouts to
 * PNTG3323 through a post routine that reorders members in place. The weighted routines leave
 * their last blend in file-level scratch.
 */
#include "ModelRuntime/GenericDeformers.h"

#include <cstring>

#include "ModelRuntime/Deformer.h"
#include "ModelRuntime/Log.h"

namespace rig {

// Three 32-bit floats, 12 bytes.
#define RIG_VEC3(name) {Real32Member, name, nullptr, 3}
#define RIG_END {EndMember, nullptr, nullptr, 0}

const data_type_definition PN33VertexType[] = {RIG_VEC3("Position"), RIG_VEC3("Normal"), RIG_END};
const data_type_definition PNG333VertexType[] = {RIG_VEC3("Position"), RIG_VEC3("Normal"), RIG_VEC3("Tangent"),
                                                 RIG_END};
const data_type_definition PNGB3333VertexType[] = {RIG_VEC3("Position"), RIG_VEC3("Normal"), RIG_VEC3("Tangent"),
                                                   RIG_VEC3("Binormal"), RIG_END};
const data_type_definition PNGT3332VertexType[] = {RIG_VEC3("Position"), RIG_VEC3("Normal"), RIG_VEC3("Tangent"),
                                                   {Real32Member, "TextureCoordinates0", nullptr, 2}, RIG_END};
const data_type_definition PNTG3323VertexType[] = {RIG_VEC3("Position"), RIG_VEC3("Normal"),
                                                   {Real32Member, "TextureCoordinates0", nullptr, 2},
                                                   RIG_VEC3("Tangent"), RIG_END};

#define RIG_ONE_BONE {UInt32Member, "BoneIndices", nullptr, 1}
// All the weights come before all the indices, which is the order Blend reads them in: weights at
// bones and indices at bones + BONES.
#define RIG_WEIGHTS(n) {NormalUInt8Member, "BoneWeights", nullptr, n}, {UInt8Member, "BoneIndices", nullptr, n}

// The one-bone layouts put a single 32-bit index between the position and the normal.
const data_type_definition PWN313VertexType[] = {RIG_VEC3("Position"), RIG_ONE_BONE, RIG_VEC3("Normal"), RIG_END};
const data_type_definition PWNG3133VertexType[] = {RIG_VEC3("Position"), RIG_ONE_BONE, RIG_VEC3("Normal"),
                                                   RIG_VEC3("Tangent"), RIG_END};
const data_type_definition PWNGB31333VertexType[] = {RIG_VEC3("Position"), RIG_ONE_BONE,        RIG_VEC3("Normal"),
                                                     RIG_VEC3("Tangent"),  RIG_VEC3("Binormal"), RIG_END};
const data_type_definition PWN323VertexType[] = {RIG_VEC3("Position"), RIG_WEIGHTS(2), RIG_VEC3("Normal"), RIG_END};
const data_type_definition PWNG3233VertexType[] = {RIG_VEC3("Position"), RIG_WEIGHTS(2), RIG_VEC3("Normal"),
                                                   RIG_VEC3("Tangent"), RIG_END};
const data_type_definition PWNGB32333VertexType[] = {RIG_VEC3("Position"), RIG_WEIGHTS(2), RIG_VEC3("Normal"),
                                                     RIG_VEC3("Tangent"),  RIG_VEC3("Binormal"), RIG_END};
const data_type_definition PWN343VertexType[] = {RIG_VEC3("Position"), RIG_WEIGHTS(4), RIG_VEC3("Normal"), RIG_END};
const data_type_definition PWNG3433VertexType[] = {RIG_VEC3("Position"), RIG_WEIGHTS(4), RIG_VEC3("Normal"),
                                                   RIG_VEC3("Tangent"), RIG_END};
const data_type_definition PWNGB34333VertexType[] = {RIG_VEC3("Position"), RIG_WEIGHTS(4), RIG_VEC3("Normal"),
                                                     RIG_VEC3("Tangent"),  RIG_VEC3("Binormal"), RIG_END};
// These three are used only as lookup sources in AddGenericDeformers.
const data_type_definition PWNGT31332VertexType[] = {RIG_VEC3("Position"), RIG_ONE_BONE, RIG_VEC3("Normal"),
                                                     RIG_VEC3("Tangent"),
                                                     {Real32Member, "TextureCoordinates0", nullptr, 3}, RIG_END};
const data_type_definition PWNGT32332VertexType[] = {RIG_VEC3("Position"), RIG_WEIGHTS(2), RIG_VEC3("Normal"),
                                                     RIG_VEC3("Tangent"),
                                                     {Real32Member, "TextureCoordinates0", nullptr, 2}, RIG_END};
const data_type_definition PWNGT34332VertexType[] = {RIG_VEC3("Position"), RIG_WEIGHTS(4), RIG_VEC3("Normal"),
                                                     RIG_VEC3("Tangent"),
                                                     {Real32Member, "TextureCoordinates0", nullptr, 2}, RIG_END};

#undef RIG_VEC3
#undef RIG_END
#undef RIG_ONE_BONE
#undef RIG_WEIGHTS

namespace {

// Shared scratch of the weighted routines: the blended matrix, the bone's
// matrix and weight last used.
float SummedMatrix[16];
// Written only by the 2- and 4-bone routines, and only when they processed at least one vertex.
// Transform points into the caller's matrices array.
const float* Transform = nullptr;
float W = 0.0f;

// Bone data: 0 rigid, 1 one bone (a 32-bit index), 2 or 4 weighted bones
// (weights, then 8-bit indices). Vectors: 1 normal, 2 and tangent, 3 and binormal.
template <int BONES, int VECTORS>
struct Layout {
    // Example: two bones and two vectors give 12 + 4 + 24 = 40 source bytes and 12 + 24 = 36
    // destination bytes, which matches PWNG3233 and PNG333.
    static constexpr int32_t BONE_DATA = BONES == 0 ? 0 : BONES == 1 ? 4 : 2 * BONES;
    static constexpr int32_t SOURCE_SIZE = 12 + BONE_DATA + 12 * VECTORS;
    static constexpr int32_t DEST_SIZE = 12 + 12 * VECTORS;
};

inline void Load3(const unsigned char* at, float* v) { std::memcpy(v, at, 3 * sizeof(float)); }
inline void Store3(unsigned char* at, const float* v) { std::memcpy(at, v, 3 * sizeof(float)); }

// Vertex members: (x, y, z, 1) x M for the position, (x, y, z) x the
// upper-left 3x3 for the vectors; row vectors, nothing renormalised.
template <int BONES, int VECTORS>
inline void TransformVertex(const float* m, const unsigned char* source, unsigned char* dest, int32_t tailCount) {
    float v[3];
    float r[3];
    Load3(source, v);
    r[0] = v[0] * m[0] + v[1] * m[4] + v[2] * m[8] + m[12];
    r[1] = v[0] * m[1] + v[1] * m[5] + v[2] * m[9] + m[13];
    r[2] = v[0] * m[2] + v[1] * m[6] + v[2] * m[10] + m[14];
    Store3(dest, r);
    // The vectors start after the bone data in the source, but directly after the position in the
    // destination, since the bone data is dropped.
    const unsigned char* vectors = source + 12 + Layout<BONES, VECTORS>::BONE_DATA;
    for (int i = 0; i < VECTORS; ++i) {
        Load3(vectors + 12 * i, v);
        r[0] = v[0] * m[0] + v[1] * m[4] + v[2] * m[8];
        r[1] = v[0] * m[1] + v[1] * m[5] + v[2] * m[9];
        r[2] = v[0] * m[2] + v[1] * m[6] + v[2] * m[10];
        Store3(dest + 12 + 12 * i, r);
    }
    // tailCount 32-bit words after the known members are copied unchanged. For example, tailCount
    // 2 on a two-bone, two-vector vertex moves source bytes 40–47 to destination bytes 36–43.
    const unsigned char* tail = source + Layout<BONES, VECTORS>::SOURCE_SIZE;
    unsigned char* tailDest = dest + Layout<BONES, VECTORS>::DEST_SIZE;
    for (int32_t w = 0; w < tailCount; ++w) {
        std::memcpy(tailDest + 4 * w, tail + 4 * w, 4);
    }
}

template <bool INDEXED>
inline const float* Matrix(const float* matrices, const int32_t* matrixIndices, uint32_t boneIndex) {
    // Each matrix is 16 floats, so bone index 3 in the direct form starts at matrices + 48.
    return matrices + 16 * static_cast<int64_t>(INDEXED ? matrixIndices[boneIndex] : static_cast<int32_t>(boneIndex));
}

// Blends the vertex's weighted bones in bone order. The blend runs in a
// local matrix, which the caller leaves in the shared scratch after its last
// vertex: through the scratch itself every store would have to reach memory,
// since the destination vertices might overlap it.
template <int BONES, bool INDEXED>
inline void Blend(const unsigned char* bones, const int32_t* matrixIndices, const float* matrices, float* summed,
                  const float*& transform, float& weight) {
    const unsigned char* weights = bones;
    const unsigned char* indices = bones + BONES;
    transform = Matrix<INDEXED>(matrices, matrixIndices, indices[0]);
    // Each weight byte is divided by 255 and the weights are never renormalised. Bytes 200 and 55
    // give 0.784 and 0.216, while 100 and 100 sum to only 0.784, which scales the whole blended
    // matrix, translation included.
    weight = static_cast<float>(weights[0]) / 255.0f;
    for (int e = 0; e < 16; ++e) {
        summed[e] = weight * transform[e];
    }
    for (int b = 1; b < BONES; ++b) {
        transform = Matrix<INDEXED>(matrices, matrixIndices, indices[b]);
        weight = static_cast<float>(weights[b]) / 255.0f;
        for (int e = 0; e < 16; ++e) {
            summed[e] += weight * transform[e];
        }
    }
}

template <int BONES, int VECTORS, bool INDEXED>
void Skin(int32_t count, const void* sourceVertices, void* destVertices, const int32_t* matrixIndices,
          const float* matrices, int32_t tailCount, int32_t sourceStride, int32_t destStride) {
    const unsigned char* source = static_cast<const unsigned char*>(sourceVertices);
    unsigned char* dest = static_cast<unsigned char*>(destVertices);
    const float* rigid = nullptr;
    float summed[16];
    const float* transform = nullptr;
    float weight = 0.0f;
    if constexpr (BONES == 0) {
        // A rigid routine uses one matrix for every vertex: matrices itself in the direct form, or
        // the matrix at matrixIndices[0] in the indexed form.
        rigid = INDEXED ? matrices + 16 * static_cast<int64_t>(matrixIndices[0]) : matrices;
    }
    for (int32_t i = 0; i < count; ++i, source += sourceStride, dest += destStride) {
        if constexpr (BONES == 0) {
            TransformVertex<BONES, VECTORS>(rigid, source, dest, tailCount);
        } else if constexpr (BONES == 1) {
            uint32_t bone;
            // memcpy reads the index whatever the source stride's alignment.
            std::memcpy(&bone, source + 12, sizeof(bone));
            TransformVertex<BONES, VECTORS>(Matrix<INDEXED>(matrices, matrixIndices, bone), source, dest, tailCount);
        } else {
            Blend<BONES, INDEXED>(source + 12, matrixIndices, matrices, summed, transform, weight);
            TransformVertex<BONES, VECTORS>(summed, source, dest, tailCount);
        }
    }
    if constexpr (BONES > 1) {
        // A call with no vertices leaves the scratch from the previous call.
        if (count > 0) {
            std::memcpy(SummedMatrix, summed, sizeof(summed));
            Transform = transform;
            W = weight;
        }
    }
}

}  // namespace

// The direct form passes a null index array, which Matrix<false> never reads.
#define RIG_ROUTINES(direct, indexed, bones, vectors)                                                        \
    void direct(int32_t count, const void* sourceVertices, void* destVertices, const float* matrices,        \
                int32_t tailCount, int32_t sourceStride, int32_t destStride) {                               \
        Skin<bones, vectors, false>(count, sourceVertices, destVertices, nullptr, matrices, tailCount,        \
                                    sourceStride, destStride);                                               \
    }                                                                                                        \
    void indexed(int32_t count, const void* sourceVertices, void* destVertices, const int32_t* matrixIndices, \
                 const float* matrices, int32_t tailCount, int32_t sourceStride, int32_t destStride) {       \
        Skin<bones, vectors, true>(count, sourceVertices, destVertices, matrixIndices, matrices, tailCount,   \
                                   sourceStride, destStride);                                                \
    }

// The last two arguments are the bone kind (0 rigid, 1 one index, 2 or 4 weights) and the vector
// count.
RIG_ROUTINES(DeformPWN313D, DeformPWN313I, 1, 1)
RIG_ROUTINES(GeneratedDeformPWNG3133D, GeneratedDeformPWNG3133I, 1, 2)
RIG_ROUTINES(DeformPWNGB31333D, DeformPWNGB31333I, 1, 3)
RIG_ROUTINES(GeneratedDeformPWN323D, GeneratedDeformPWN323I, 2, 1)
RIG_ROUTINES(GeneratedDeformPWNG3233D, GeneratedDeformPWNG3233I, 2, 2)
RIG_ROUTINES(GeneratedDeformPWNGB32333D, GeneratedDeformPWNGB32333I, 2, 3)
RIG_ROUTINES(GeneratedDeformPWN343D, GeneratedDeformPWN343I, 4, 1)
RIG_ROUTINES(GeneratedDeformPWNG3433D, GeneratedDeformPWNG3433I, 4, 2)
RIG_ROUTINES(GeneratedDeformPWNGB34333D, GeneratedDeformPWNGB34333I, 4, 3)
RIG_ROUTINES(DeformPN33D, DeformPN33I, 0, 1)
RIG_ROUTINES(GeneratedDeformPNG333D, GeneratedDeformPNG333I, 0, 2)
RIG_ROUTINES(DeformPNGB3333D, DeformPNGB3333I, 0, 3)

#undef RIG_ROUTINES

void Convert_PNGT3332_PNTG3323(int32_t count, void* destVertices, int32_t destStride) {
    // A null destination is logged and nothing is converted; a count of 0 or less does nothing.
    if (!destVertices) {
        RIG_ERROR(DeformerLogMessage, "DeformedVerts is not allowed to be 0");
        return;
    }
    unsigned char* vertex = static_cast<unsigned char*>(destVertices);
    for (int32_t i = 0; i < count; ++i, vertex += destStride) {
        float old[5];
        // The five floats after the position and normal are the tangent and then the two texture
        // coordinates. They become T0 T1 G0 G1 G2, in place in each vertex.
        std::memcpy(old, vertex + 24, sizeof(old));
        const float moved[5] = {old[3], old[4], old[0], old[1], old[2]};
        std::memcpy(vertex + 24, moved, sizeof(moved));
    }
}

void AddGenericDeformers() {
    // Each skinned layout maps to the rigid layout with the same vectors, and each rigid layout
    // maps to itself.
    static const bone_deformer table[] = {
        {2, DeformPWN313D, DeformPWN313I, nullptr, PWN313VertexType, PN33VertexType, 1, 1},
        {3, GeneratedDeformPWNG3133D, GeneratedDeformPWNG3133I, nullptr, PWNG3133VertexType, PNG333VertexType, 1, 1},
        {4, DeformPWNGB31333D, DeformPWNGB31333I, nullptr, PWNGB31333VertexType, PNGB3333VertexType, 1, 1},
        {2, GeneratedDeformPWN323D, GeneratedDeformPWN323I, nullptr, PWN323VertexType, PN33VertexType, 1, 1},
        {3, GeneratedDeformPWNG3233D, GeneratedDeformPWNG3233I, nullptr, PWNG3233VertexType, PNG333VertexType, 1, 1},
        {4, GeneratedDeformPWNGB32333D, GeneratedDeformPWNGB32333I, nullptr, PWNGB32333VertexType,
         PNGB3333VertexType, 1, 1},
        {2, GeneratedDeformPWN343D, GeneratedDeformPWN343I, nullptr, PWN343VertexType, PN33VertexType, 1, 1},
        {3, GeneratedDeformPWNG3433D, GeneratedDeformPWNG3433I, nullptr, PWNG3433VertexType, PNG333VertexType, 1, 1},
        {4, GeneratedDeformPWNGB34333D, GeneratedDeformPWNGB34333I, nullptr, PWNGB34333VertexType,
         PNGB3333VertexType, 1, 1},
        {2, DeformPN33D, DeformPN33I, nullptr, PN33VertexType, PN33VertexType, 1, 1},
        {3, GeneratedDeformPNG333D, GeneratedDeformPNG333I, nullptr, PNG333VertexType, PNG333VertexType, 1, 1},
        {4, DeformPNGB3333D, DeformPNGB3333I, nullptr, PNGB3333VertexType, PNGB3333VertexType, 1, 1},
    };
    AddBoneDeformerTable(static_cast<int32_t>(sizeof(table) / sizeof(table[0])), table);

    // Tangent entries whose texture coordinates end up ahead of the tangent.
    const data_type_definition* const withTextureCoordinates[] = {PWNGT31332VertexType, PWNGT32332VertexType,
                                                                  PWNGT34332VertexType};
    for (const data_type_definition* source : withTextureCoordinates) {
        bone_deformer found;
        bone_deformer_parameters parameters;
        // When no deformer is found for a source, that layout simply gets no PNTG3323 entry.
        if (FindBoneDeformerFor(source, PNGT3332VertexType, RigDeformPositionNormalTangent, false, found,
                                parameters)) {
            // found is a local copy, so this changes only the new entry. It keeps the routines
            // found for PNGT3332 but records PNTG3323 as the result, and the post routine does the
            // reordering.
            found.DestLayout = PNTG3323VertexType;
            found.PostRoutine = Convert_PNGT3332_PNTG3323;
            found.PrefixMatch = 0;
            found.UnevenTailsAllowed = 0;
            AddBoneDeformer(found);
        }
    }
}

}  // namespace rig
