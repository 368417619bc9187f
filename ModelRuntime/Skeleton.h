#pragma once
// Skeletons of model files: bones with a parent index (-1 for a root) and a
// local rest transform, and the two skeleton helpers of the runtime math.

#include <cstdint>

#include "ModelRuntime/DataType.h"
#include "ModelRuntime/Transform.h"

namespace rig {

#pragma pack(push, 4)

struct bone {
    const char* Name;
    int32_t ParentIndex;  // -1 for a root
    transform LocalTransform;
    float InverseWorld4x4[16];
    float LODError;
    variant ExtendedData;
};

struct skeleton {
    const char* Name;
    int32_t BoneCount;
    bone* Bones;
    int32_t LODType;
};

#pragma pack(pop)

static_assert(sizeof(bone) == 164 && alignof(bone) == 4);
static_assert(__builtin_offsetof(bone, ParentIndex) == 8 && __builtin_offsetof(bone, LocalTransform) == 12);
static_assert(__builtin_offsetof(bone, InverseWorld4x4) == 80 && __builtin_offsetof(bone, LODError) == 144);
static_assert(__builtin_offsetof(bone, ExtendedData) == 148);
static_assert(sizeof(skeleton) == 24 && __builtin_offsetof(skeleton, BoneCount) == 8);
static_assert(__builtin_offsetof(skeleton, Bones) == 12 && __builtin_offsetof(skeleton, LODType) == 20);

extern const data_type_definition BoneType[];
extern const data_type_definition SkeletonType[];

// The first bone whose name equals `name` (exactly, unless the host installed
// a string comparison): true and its index; otherwise false and the bone
// count. A null skeleton gives false.
bool FindBoneByName(const skeleton* skeleton, const char* name, int32_t& boneIndex);

// The bone's transform in the skeleton's root space: its transform composed
// with every ancestor's. Strides are in bytes; the transform and the parent
// index of bone i lie at base + stride * i. The parent chain must end at -1
// (the loader checks that every parent comes before its child).
void BuildSkeletonRelativeTransform(int32_t transformStride, const transform* transforms, int32_t parentStride,
                                    const int32_t* parentIndices, int32_t boneIndex, transform& result);

}  // namespace rig
