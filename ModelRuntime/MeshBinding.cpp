/*
 * Builds a mesh binding as one block: the record followed by int32 arrays that map each of the
 * mesh's bone binding names to bones of a "to" skeleton and, when the two skeletons differ, of a
 * "from" skeleton. GetResultingMeshBindingSize sizes the block. NewMeshBindingInPlace first scans
 * the vertices' BoneIndices member to reject any index past the mesh's bone bindings, then fills
 * the arrays by name lookup. NewMeshBinding allocates the block, builds into it, and frees it when
 * the build fails.
 */
#include "ModelRuntime/MeshBinding.h"

#include <cstring>

#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"
#include "ModelRuntime/Mesh.h"

namespace rig {

namespace {

constexpr char BONE_INDICES_NAME[] = "BoneIndices";

int64_t BindingBytes(const mesh& mesh, bool separateToIndices) {
    // A negative bone binding count is treated as zero.
    const int64_t count = mesh.BoneBindingCount > 0 ? mesh.BoneBindingCount : 0;
    // One int32 per bone, twice when the skeletons differ: 10 bones with separate skeletons add 80
    // bytes to the record.
    return static_cast<int64_t>(sizeof(mesh_binding)) + count * 4 * (separateToIndices ? 2 : 1);
}

bool HoldsIndex(member_type type) {
    switch (type) {
    case UInt8Member:
    case NormalUInt8Member:
    case UInt16Member:
    case NormalUInt16Member:
    case Int32Member:
    case UInt32Member:
        return true;
    default:
        return false;
    }
}

int32_t ReadIndex(member_type type, const unsigned char* at) {
    switch (type) {
    case UInt8Member:
    case NormalUInt8Member:
        return at[0];
    case UInt16Member:
    case NormalUInt16Member: {
        uint16_t value;
        std::memcpy(&value, at, sizeof(value));
        return value;
    }
    case Int32Member:
    case UInt32Member: {
        int32_t value;
        // Copied through a local because the vertex data may be unaligned.
        std::memcpy(&value, at, sizeof(value));
        // An unsigned index past INT32_MAX reads as negative: report it as the largest.
        return value < 0 ? INT32_MAX : value;
    }
    default:
        return -1;
    }
}

void FindBone(const skeleton& skeleton, const char* name, const char* which, int32_t& index) {
    if (!FindBoneByName(&skeleton, name, index)) {
        RIG_ERROR(MeshBindingLogMessage, "NewMeshBinding: Unable to find bone: '%s' in the %s", name ? name : "",
                  which);
        // Falls back to bone 0, so every slot holds an index even when a name is missing.
        index = 0;
    }
}

}  // namespace

bool GetLargestVertexBoneIndex(const data_type_definition* vertexType, int32_t vertexCount, const void* vertices,
                               int32_t& largest) {
    largest = -1;
    if (!vertexType || !vertices || vertexCount <= 0) {
        return true;
    }
    // offset sums the sizes of the members before BoneIndices, which gives its byte position
    // within each vertex.
    int32_t offset = 0;
    const data_type_definition* member = vertexType;
    for (; member->Type != EndMember; ++member) {
        if (member->Name && std::strcmp(member->Name, BONE_INDICES_NAME) == 0) {
            break;
        }
        offset += GetMemberTypeSize(*member);
    }
    // The loop left member on the terminator, so no member carries the name.
    if (member->Type == EndMember) {
        return true;
    }
    const int32_t unitSize = GetMemberUnitSize(*member);
    const int32_t width = GetMemberArrayWidth(*member);
    // Vertices sit the layout's whole size apart: with a stride of 32, offset 24 and a width of 4
    // UInt8 indices, bytes 24–27 of every vertex are read.
    const int32_t stride = GetTotalObjectSize(vertexType);
    // A member of a non-integer kind fails here, with largest still -1.
    if (!HoldsIndex(member->Type)) {
        return false;
    }
    const unsigned char* vertex = static_cast<const unsigned char*>(vertices) + offset;
    for (int32_t v = 0; v < vertexCount; ++v, vertex += stride) {
        for (int32_t i = 0; i < width; ++i) {
            const int32_t index = ReadIndex(member->Type, vertex + i * unitSize);
            if (index > largest) {
                largest = index;
            }
        }
    }
    return true;
}

int32_t GetResultingMeshBindingSize(const mesh& mesh, const skeleton& fromSkeleton, const skeleton& toSkeleton) {
    const int64_t size = BindingBytes(mesh, &fromSkeleton != &toSkeleton);
    if (size > INT32_MAX) {
        RIG_ERROR(MeshBindingLogMessage, "EndAggrSize(Allocator) %lld is out of range for an int32 ResultingSize",
                  static_cast<long long>(size));
        return 0;
    }
    return static_cast<int32_t>(size);
}

mesh_binding* NewMeshBindingInPlace(const mesh& mesh, const skeleton& fromSkeleton, const skeleton& toSkeleton,
                                    void* memory) {
    const int32_t boneCount = mesh.BoneBindingCount > 0 ? mesh.BoneBindingCount : 0;
    int32_t largest = -1;
    // largest must stay below the bone count because the skinning routines index the table with
    // it. A mesh with no BoneIndices member passes with largest -1, even with zero bones.
    if (!GetLargestVertexBoneIndex(GetMeshVertexType(&mesh), GetMeshVertexCount(&mesh), GetMeshVertices(&mesh),
                                   largest) ||
        largest >= boneCount) {
        RIG_ERROR(MeshBindingLogMessage, "NewMeshBinding: mesh '%s' has vertex bone index %d beyond its %d bones",
                  mesh.Name ? mesh.Name : "", static_cast<int>(largest), static_cast<int>(boneCount));
        return nullptr;
    }
    const bool separate = &fromSkeleton != &toSkeleton;
    mesh_binding* binding = static_cast<mesh_binding*>(memory);
    // The index arrays start right after the record; the record holds pointers, so that address
    // suits int32 values.
    int32_t* fromIndices = reinterpret_cast<int32_t*>(binding + 1);
    binding->SourceMesh = &mesh;
    binding->BoneCount = boneCount;
    binding->FromSkeleton = &fromSkeleton;
    binding->FromBoneIndices = fromIndices;
    binding->ToSkeleton = &toSkeleton;
    // With one skeleton, both pointers share a single array, which matches the size from
    // BindingBytes.
    binding->ToBoneIndices = separate ? fromIndices + boneCount : fromIndices;
    for (int32_t i = 0; i < boneCount; ++i) {
        const char* name = mesh.BoneBindings[i].BoneName;
        FindBone(toSkeleton, name, "ToSkeleton", binding->ToBoneIndices[i]);
        // When the skeletons are one, only the "to" lookup is written, and the same values serve
        // as the "from" indices.
        if (separate) {
            FindBone(fromSkeleton, name, "FromSkeleton", binding->FromBoneIndices[i]);
        }
    }
    return binding;
}

mesh_binding* NewMeshBinding(const mesh& mesh, const skeleton& fromSkeleton, const skeleton& toSkeleton) {
    const int32_t size = GetResultingMeshBindingSize(mesh, fromSkeleton, toSkeleton);
    // Zero comes only from the range check, since the record alone is never empty.
    if (size == 0) {
        return nullptr;
    }
    void* memory = RIG_ALLOCATE(alignof(mesh_binding), size);
    if (!memory) {
        return nullptr;
    }
    mesh_binding* binding = NewMeshBindingInPlace(mesh, fromSkeleton, toSkeleton, memory);
    if (!binding) {
        // The memory is released here only on failure; the in-place build never frees the caller's
        // memory.
        RIG_DEALLOCATE(memory);
    }
    return binding;
}

void FreeMeshBinding(mesh_binding* binding) {
    if (binding) {
        // The record and both arrays are one block, so a single release frees them all.
        RIG_DEALLOCATE(binding);
    }
}

int32_t* GetMeshBindingFromBoneIndices(const mesh_binding& binding) { return binding.FromBoneIndices; }

}  // namespace rig
