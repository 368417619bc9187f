/*
 * Describes the bone and skeleton records as member tables, finds a bone by name, and composes a
 * bone's local transform with those of its ancestors. The composer reads transforms and parent
 * indices through byte strides, so one walk serves the bone array or any array that interleaves
 * them.
 */
#include "ModelRuntime/Skeleton.h"

#include <cstring>

#include "ModelRuntime/BasicTypes.h"
#include "ModelRuntime/Strings.h"

namespace rig {

// One entry per field of bone, in the struct's order; the 16-real entry covers InverseWorld4x4 and
// EndMember closes the list.
const data_type_definition BoneType[] = {
    {StringMember, "Name"},
    {Int32Member, "ParentIndex"},
    {TransformMember, "Transform"},
    {Real32Member, "InverseWorldTransform", nullptr, 16},
    {Real32Member, "LODError"},
    {VariantReferenceMember, "ExtendedData"},
    {EndMember},
};

const data_type_definition SkeletonType[] = {
    {StringMember, "Name"},
    {ReferenceToArrayMember, "Bones", BoneType},
    {Int32Member, "LODType"},
    {EndMember},
};

bool FindBoneByName(const skeleton* skeleton, const char* name, int32_t& boneIndex) {
    // A null skeleton leaves boneIndex as it was.
    if (!skeleton) {
        return false;
    }
    const bone* bones = skeleton->Bones;
    for (boneIndex = 0; boneIndex < skeleton->BoneCount; ++boneIndex) {
        if (StringsAreEqualOrCallback(bones[boneIndex].Name, name)) {
            return true;
        }
    }
    return false;
}

namespace {

const transform& TransformAt(int32_t stride, const transform* transforms, int32_t index) {
    // The byte offset is formed in 64 bits so a large stride times index cannot overflow 32-bit
    // arithmetic.
    return *reinterpret_cast<const transform*>(reinterpret_cast<const unsigned char*>(transforms) +
                                               static_cast<int64_t>(stride) * index);
}

int32_t ParentAt(int32_t stride, const int32_t* parents, int32_t index) {
    int32_t parent;
    // Copied out byte-wise because a byte stride may leave the index unaligned.
    std::memcpy(&parent, reinterpret_cast<const unsigned char*>(parents) + static_cast<int64_t>(stride) * index,
                sizeof(parent));
    return parent;
}

}  // namespace

void BuildSkeletonRelativeTransform(int32_t transformStride, const transform* transforms, int32_t parentStride,
                                    const int32_t* parentIndices, int32_t boneIndex, transform& result) {
    int32_t parent = ParentAt(parentStride, parentIndices, boneIndex);
    if (parent == -1) {
        result = TransformAt(transformStride, transforms, boneIndex);
        return;
    }
    // For the chain 3 -> 1 -> 0 -> -1 this forms Multiply of T1 and T3, then premultiplies by T0;
    // a root bone is only copied.
    Multiply(result, TransformAt(transformStride, transforms, parent),
             TransformAt(transformStride, transforms, boneIndex));
    for (parent = ParentAt(parentStride, parentIndices, parent); parent != -1;
         parent = ParentAt(parentStride, parentIndices, parent)) {
        PreMultiplyBy(result, TransformAt(transformStride, transforms, parent));
    }
}

}  // namespace rig
