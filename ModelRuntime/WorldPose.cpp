/*
 * Builds per-bone world matrices, and optionally skinning composites, by walking a skeleton's bone
 * range in order and combining each bone's local transform with its parent's world matrix, or with
 * a caller offset for root bones. Each bone's local transform flags pick one of the replaceable
 * routines through BWP_Dispatch or BWPNC_Dispatch. The composite routines call the world-only
 * routine pointers and then the composite pointer, so replacing one routine also changes every
 * routine built on it. A world_pose is a single block: a 16-byte-rounded header, then the world
 * matrices, then the composite matrices if present.
 */
#include "ModelRuntime/WorldPose.h"

#include <cstring>

#include "ModelRuntime/LocalPose.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"
#include "ModelRuntime/RuntimeMath.h"
#include "ModelRuntime/Skeleton.h"
#include "ModelRuntime/Transform.h"

namespace rig {

// Each pointer starts at its _Generic form; ResetWorldPoseRoutines restores this same set.
build_identity_world_pose_only* BuildIdentityWorldPoseOnly = BuildIdentityWorldPoseOnly_Generic;
build_position_world_pose_only* BuildPositionWorldPoseOnly = BuildPositionWorldPoseOnly_Generic;
build_position_orientation_world_pose_only* BuildPositionOrientationWorldPoseOnly =
    BuildPositionOrientationWorldPoseOnly_Generic;
build_full_world_pose_only* BuildFullWorldPoseOnly = BuildFullWorldPoseOnly_Generic;
build_single_composite_from_world_pose* BuildSingleCompositeFromWorldPose = BuildSingleCompositeFromWorldPose_Generic;
build_single_composite_from_world_pose* BuildSingleCompositeFromWorldPoseTranspose =
    BuildSingleCompositeFromWorldPoseTranspose_Generic;
build_identity_world_pose_composite* BuildIdentityWorldPoseComposite = BuildIdentityWorldPoseComposite_Generic;
build_position_world_pose_composite* BuildPositionWorldPoseComposite = BuildPositionWorldPoseComposite_Generic;
build_position_orientation_world_pose_composite* BuildPositionOrientationWorldPoseComposite =
    BuildPositionOrientationWorldPoseComposite_Generic;
build_full_world_pose_composite* BuildFullWorldPoseComposite = BuildFullWorldPoseComposite_Generic;

void BuildIdentityWorldPoseOnly_Generic(const float* parent, float* world) {
    // With no local transform the bone's world matrix is its parent's, all 16 floats.
    std::memcpy(world, parent, 16 * sizeof(float));
}

void BuildPositionWorldPoseOnly_Generic(const float* position, const float* parent, float* world) {
    // Rotation and scale are the identity here, so rows 0 to 2 are copied from the parent and only
    // the translation row changes.
    const float x = position[0], y = position[1], z = position[2];
    float translation[3];
    for (int k = 0; k < 3; ++k) {
        // Row vector (x, y, z, 1) times the parent: for example position (1, 0, 0), parent row 0 =
        // (0, 1, 0, 0) and parent translation (0, 0, 5) give (0, 1, 5).
        translation[k] = parent[12 + k] + x * parent[k] + y * parent[4 + k] + z * parent[8 + k];
    }
    std::memcpy(world, parent, 12 * sizeof(float));
    world[12] = translation[0];
    world[13] = translation[1];
    world[14] = translation[2];
    world[15] = parent[15];
}

void BuildPositionOrientationWorldPoseOnly_Generic(const float* position, const float* orientation,
                                                   const float* parent, float* world) {
    // Goes through the BuildFullWorldPoseOnly pointer with an identity scale/shear, so a replaced
    // full routine also serves this case.
    transform t;
    t.Flags = HasPosition | HasOrientation;
    std::memcpy(t.Position, position, sizeof(t.Position));
    std::memcpy(t.Orientation, orientation, sizeof(t.Orientation));
    std::memcpy(t.ScaleShear, GlobalIdentity3x3, sizeof(t.ScaleShear));
    BuildFullWorldPoseOnly(t, parent, world);
}

void BuildFullWorldPoseOnly_Generic(const transform& t, const float* parent, float* world) {
    float local[16];
    // Expands the transform to a 4x4, then combines it with the parent in the same argument order
    // as the composite product: local first, then parent.
    BuildCompositeTransform4x4(t, local);
    ColumnMatrixMultiply4x3(world, local, parent);
}

void BuildSingleCompositeFromWorldPose_Generic(const float* inverseWorld4x4, const float* world, float* composite) {
    ColumnMatrixMultiply4x3(composite, inverseWorld4x4, world);
}

void BuildSingleCompositeFromWorldPoseTranspose_Generic(const float* inverseWorld4x4, const float* world,
                                                        float* composite) {
    float product[16];
    // The full product is built first, because the transposed layout has to read whole columns of
    // it.
    ColumnMatrixMultiply4x3(product, inverseWorld4x4, world);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Composite row r is column r of the product, and only 12 floats are written: for
            // example composite[1] = product[4].
            composite[4 * r + c] = product[4 * c + r];
        }
    }
}

void BuildIdentityWorldPoseComposite_Generic(const float* parent, const float* inverseWorld4x4, float* composite,
                                             float* world) {
    // The world matrix must be written first, because the composite is computed from it.
    BuildIdentityWorldPoseOnly(parent, world);
    BuildSingleCompositeFromWorldPose(inverseWorld4x4, world, composite);
}

void BuildPositionWorldPoseComposite_Generic(const float* position, const float* parent,
                                             const float* inverseWorld4x4, float* composite, float* world) {
    BuildPositionWorldPoseOnly(position, parent, world);
    BuildSingleCompositeFromWorldPose(inverseWorld4x4, world, composite);
}

void BuildPositionOrientationWorldPoseComposite_Generic(const float* position, const float* orientation,
                                                        const float* parent, const float* inverseWorld4x4,
                                                        float* composite, float* world) {
    BuildPositionOrientationWorldPoseOnly(position, orientation, parent, world);
    BuildSingleCompositeFromWorldPose(inverseWorld4x4, world, composite);
}

void BuildFullWorldPoseComposite_Generic(const transform& t, const float* parent, const float* inverseWorld4x4,
                                         float* composite, float* world) {
    BuildFullWorldPoseOnly(t, parent, world);
    BuildSingleCompositeFromWorldPose(inverseWorld4x4, world, composite);
}

void BWP_Dispatch(const transform& t, const float* parent, const float* inverseWorld4x4, float* composite,
                  float* world) {
    // Bits other than these three are ignored. Scale/shear wins over every other flag;
    // orientation, with or without position, takes the position-orientation path.
    const uint32_t flags = t.Flags & (HasPosition | HasOrientation | HasScaleShear);
    if (flags & HasScaleShear) {
        BuildFullWorldPoseComposite(t, parent, inverseWorld4x4, composite, world);
    } else if (flags == HasPosition) {
        BuildPositionWorldPoseComposite(t.Position, parent, inverseWorld4x4, composite, world);
    } else if (flags == 0) {
        BuildIdentityWorldPoseComposite(parent, inverseWorld4x4, composite, world);
    } else {
        BuildPositionOrientationWorldPoseComposite(t.Position, t.Orientation, parent, inverseWorld4x4, composite,
                                                   world);
    }
}

void BWPNC_Dispatch(const transform& t, const float* parent, float* world) {
    // Uses the same flag choice as BWP_Dispatch, without the composite step.
    const uint32_t flags = t.Flags & (HasPosition | HasOrientation | HasScaleShear);
    if (flags & HasScaleShear) {
        BuildFullWorldPoseOnly(t, parent, world);
    } else if (flags == HasPosition) {
        BuildPositionWorldPoseOnly(t.Position, parent, world);
    } else if (flags == 0) {
        BuildIdentityWorldPoseOnly(parent, world);
    } else {
        BuildPositionOrientationWorldPoseOnly(t.Position, t.Orientation, parent, world);
    }
}

namespace {

// Rounds the header up to 16 bytes. A 24-byte header would become 32, so the matrices that follow
// stay on 16-byte boundaries whenever the block itself is aligned.
constexpr int64_t HEADER_SIZE = (sizeof(world_pose) + 15) / 16 * 16;
constexpr int64_t MATRIX_SIZE = 16 * sizeof(float);

bool IsAligned16(const void* memory) { return reinterpret_cast<uintptr_t>(memory) % 16 == 0; }

// Checks both ranges; false (logged) when one does not fit.
bool CheckBoneRange(const skeleton& skeleton, int32_t firstBone, int32_t boneCount, const world_pose& result) {
    // The sum is taken in 64 bits so a large firstBone plus boneCount cannot wrap. For example,
    // firstBone 10 and count 5 against a limit of 12 gives 15 and fails.
    const int64_t onePastLast = static_cast<int64_t>(firstBone) + boneCount;
    // The range must fit both the skeleton and the pose, so the smaller bone count bounds it.
    const int32_t limit = skeleton.BoneCount < result.BoneCount ? skeleton.BoneCount : result.BoneCount;
    if (firstBone < 0 || boneCount < 0 || onePastLast > limit) {
        RIG_ERROR(WorldPoseLogMessage, "OnePastLastBone %lld is out of range [%d, %d]",
                  static_cast<long long>(onePastLast), 0, static_cast<int>(limit));
        return false;
    }
    return true;
}

// The offset as an aligned matrix: the identity for none, a copy for an unaligned one.
const float* AlignedOffset(const float* offset4x4, float* aligned) {
    if (!offset4x4) {
        return GlobalIdentity4x4;
    }
    if (!IsAligned16(offset4x4)) {
        // The copy goes into the caller's buffer, which must stay alive until BuildBones returns.
        std::memcpy(aligned, offset4x4, 16 * sizeof(float));
        return aligned;
    }
    return offset4x4;
}

// Bones firstBone.. in skeleton order; `local` gives each bone's transform.
template <typename LocalOf>
void BuildBones(const skeleton& skeleton, int32_t firstBone, int32_t boneCount, const float* offset, bool composites,
                world_pose& result, LocalOf local) {
    // Each child reads its parent's world matrix from the result, so the parent must already hold
    // its matrix. A parent outside [firstBone, firstBone + boneCount) supplies whatever the pose
    // already has, which is zeros in a fresh pose.
    for (int32_t b = firstBone; b < firstBone + boneCount; ++b) {
        const bone& bone = skeleton.Bones[b];
        // A negative parent index marks a root, whose parent matrix is the offset.
        const float* parent =
            bone.ParentIndex < 0 ? offset : result.WorldTransformBuffer + static_cast<int64_t>(bone.ParentIndex) * 16;
        float* world = result.WorldTransformBuffer + static_cast<int64_t>(b) * 16;
        if (composites) {
            BWP_Dispatch(local(b), parent, bone.InverseWorld4x4,
                         result.CompositeTransformBuffer + static_cast<int64_t>(b) * 16, world);
        } else {
            BWPNC_Dispatch(local(b), parent, world);
        }
    }
}

void BuildFromLocalPose(const skeleton& skeleton, int32_t firstBone, int32_t boneCount, int32_t firstValidLocalBone,
                        int32_t validLocalBoneCount, const local_pose& localPose, const float* offset4x4,
                        world_pose& result, bool composites) {
    // Computed in 64 bits, as in CheckBoneRange, so the bound check cannot wrap.
    const int64_t onePastLastValid = static_cast<int64_t>(firstValidLocalBone) + validLocalBoneCount;
    if (firstValidLocalBone < 0 || validLocalBoneCount < 0 || onePastLastValid > localPose.TransformCount) {
        RIG_ERROR(WorldPoseLogMessage, "OnePastLastValidLocalBone %lld is out of range [%d, %d]",
                  static_cast<long long>(onePastLastValid), 0, static_cast<int>(localPose.TransformCount));
        return;
    }
    if (!CheckBoneRange(skeleton, firstBone, boneCount, result)) {
        return;
    }
    alignas(16) float aligned[16];
    const float* offset = AlignedOffset(offset4x4, aligned);
    // Bones outside the valid local range fall back to the skeleton's rest transform. For example,
    // with valid bones 0 to 2, bone 5 uses Bones[5].LocalTransform.
    BuildBones(skeleton, firstBone, boneCount, offset, composites, result, [&](int32_t b) -> const transform& {
        return b >= firstValidLocalBone && b < onePastLastValid ? localPose.Transforms[b].Transform
                                                                : skeleton.Bones[b].LocalTransform;
    });
}

}  // namespace

int32_t GetResultingWorldPoseSize(int32_t boneCount, composite_flag flag) {
    // IncludeComposites is 0; any other flag value counts as world matrices only.
    const int64_t matrices = flag == IncludeComposites ? 2 : 1;
    // For example, 10 bones with composites take HEADER_SIZE + 2 x 10 x 64 = HEADER_SIZE + 1280
    // bytes.
    const int64_t size = HEADER_SIZE + matrices * static_cast<int64_t>(boneCount) * MATRIX_SIZE;
    // Zero is never a real size, since even 0 bones need the header, so callers treat 0 as
    // failure.
    if (boneCount < 0 || size > INT32_MAX) {
        RIG_ERROR(WorldPoseLogMessage, "EndAggrSize(Allocator) %lld is out of range for an int32 ResultingSize",
                  static_cast<long long>(size));
        return 0;
    }
    return static_cast<int32_t>(size);
}

world_pose* NewWorldPoseInPlace(int32_t boneCount, composite_flag flag, void* memory) {
    const int32_t size = GetResultingWorldPoseSize(boneCount, flag);
    if (size == 0 || !memory) {
        return nullptr;
    }
    // Zeroing the block makes every matrix that is never built read as all zeros.
    std::memset(memory, 0, static_cast<size_t>(size));
    uint8_t* bytes = static_cast<uint8_t*>(memory);
    world_pose* pose = static_cast<world_pose*>(memory);
    pose->BoneCount = boneCount;
    // World matrices follow the header, and composites follow all BoneCount world matrices.
    pose->WorldTransformBuffer = reinterpret_cast<float*>(bytes + HEADER_SIZE);
    pose->CompositeTransformBuffer =
        flag == IncludeComposites
            ? reinterpret_cast<float*>(bytes + HEADER_SIZE + static_cast<int64_t>(boneCount) * MATRIX_SIZE)
            : nullptr;
    // Both offsets are multiples of 16, so these warnings fire only when memory itself is not
    // 16-byte aligned.
    if (!IsAligned16(pose->WorldTransformBuffer)) {
        RIG_WARNING(WorldPoseLogMessage, "world_pose WorldTransformBuffer is unaligned");
    }
    if (pose->CompositeTransformBuffer && !IsAligned16(pose->CompositeTransformBuffer)) {
        RIG_WARNING(WorldPoseLogMessage, "world_pose CompositeTransformBuffer is unaligned");
    }
    return pose;
}

world_pose* NewWorldPose(int32_t boneCount) {
    const int32_t size = GetResultingWorldPoseSize(boneCount, IncludeComposites);
    if (size == 0) {
        return nullptr;
    }
    void* memory = RIG_ALLOCATE(16, size);
    // The pose sits at the start of the block, so FreeWorldPose releases the whole block through
    // the pose pointer.
    return memory ? NewWorldPoseInPlace(boneCount, IncludeComposites, memory) : nullptr;
}

void FreeWorldPose(world_pose* pose) {
    if (pose) {
        RIG_DEALLOCATE(pose);
    }
}

float* GetWorldPose4x4(const world_pose& pose, int32_t boneIndex) {
    // Returns null for an index outside [0, BoneCount), never a pointer past the buffer.
    return boneIndex >= 0 && boneIndex < pose.BoneCount ? pose.WorldTransformBuffer + 16 * boneIndex : nullptr;
}

float* GetWorldPoseComposite4x4(const world_pose& pose, int32_t boneIndex) {
    // Returns null when the pose was made without composites, whatever the index.
    return pose.CompositeTransformBuffer && boneIndex >= 0 && boneIndex < pose.BoneCount
               ? pose.CompositeTransformBuffer + 16 * boneIndex
               : nullptr;
}

float* GetWorldPose4x4Array(const world_pose& pose) { return pose.WorldTransformBuffer; }

float* GetWorldPoseComposite4x4Array(const world_pose& pose) { return pose.CompositeTransformBuffer; }

void BuildWorldPose(const skeleton& skeleton, int32_t firstBone, int32_t boneCount, const local_pose& localPose,
                    const float* offset4x4, world_pose& result) {
    // Treats every bone in the range as having a valid local transform.
    BuildWorldPoseLOD(skeleton, firstBone, boneCount, firstBone, boneCount, localPose, offset4x4, result);
}

void BuildWorldPoseLOD(const skeleton& skeleton, int32_t firstBone, int32_t boneCount, int32_t firstValidLocalBone,
                       int32_t validLocalBoneCount, const local_pose& localPose, const float* offset4x4,
                       world_pose& result) {
    // Composites are built exactly when the pose has a buffer for them.
    BuildFromLocalPose(skeleton, firstBone, boneCount, firstValidLocalBone, validLocalBoneCount, localPose, offset4x4,
                       result, result.CompositeTransformBuffer != nullptr);
}

void BuildWorldPoseNoCompositeLOD(const skeleton& skeleton, int32_t firstBone, int32_t boneCount,
                                  int32_t firstValidLocalBone, int32_t validLocalBoneCount,
                                  const local_pose& localPose, const float* offset4x4, world_pose& result) {
    BuildFromLocalPose(skeleton, firstBone, boneCount, firstValidLocalBone, validLocalBoneCount, localPose, offset4x4,
                       result, false);
}

void BuildRestWorldPose(const skeleton& skeleton, int32_t firstBone, int32_t boneCount, const float* offset4x4,
                        world_pose& result) {
    if (!CheckBoneRange(skeleton, firstBone, boneCount, result)) {
        return;
    }
    alignas(16) float aligned[16];
    const float* offset = AlignedOffset(offset4x4, aligned);
    // Every bone uses the skeleton's rest local transform; the local pose is not read.
    BuildBones(skeleton, firstBone, boneCount, offset, result.CompositeTransformBuffer != nullptr, result,
               [&](int32_t b) -> const transform& { return skeleton.Bones[b].LocalTransform; });
}

void BuildWorldPoseComposites(const skeleton& skeleton, int32_t firstBone, int32_t boneCount, world_pose& result) {
    // Checked before the range so that a pose without composites fails with its own message.
    if (!result.CompositeTransformBuffer) {
        RIG_ERROR(WorldPoseLogMessage, "Result.CompositeTransformBuffer is not allowed to be 0");
        return;
    }
    if (!CheckBoneRange(skeleton, firstBone, boneCount, result)) {
        return;
    }
    // Only recomputes composites from the world matrices already in the result; the world matrices
    // are left unchanged.
    for (int32_t b = firstBone; b < firstBone + boneCount; ++b) {
        BuildSingleCompositeFromWorldPose(skeleton.Bones[b].InverseWorld4x4, result.WorldTransformBuffer + 16 * b,
                                          result.CompositeTransformBuffer + 16 * b);
    }
}

int32_t GetBoneCountForLOD(const skeleton* skeleton, float allowedError) {
    if (!skeleton) {
        RIG_ERROR(SkeletonLogMessage, "Skeleton != NULL is not allowed to be 0");
        return 0;
    }
    // An allowed error of 0 or a zero LODType keeps every bone.
    if (allowedError == 0.0f || skeleton->LODType == 0) {
        return skeleton->BoneCount;
    }
    const float end = allowedError * Global_AllowedLODErrorFadingFactor;
    int32_t count = 0;
    // Stops at the first bone below the threshold. For example, with errors 5, 3, 1, 0.5, allowed
    // error 2 and a fading factor of 1, the result is 2.
    while (count < skeleton->BoneCount && skeleton->Bones[count].LODError >= end) {
        ++count;
    }
    return count;
}

void ResetWorldPoseRoutines() {
    // Resets all ten pointers, so tests start with the same routines as at load.
    BuildIdentityWorldPoseOnly = BuildIdentityWorldPoseOnly_Generic;
    BuildPositionWorldPoseOnly = BuildPositionWorldPoseOnly_Generic;
    BuildPositionOrientationWorldPoseOnly = BuildPositionOrientationWorldPoseOnly_Generic;
    BuildFullWorldPoseOnly = BuildFullWorldPoseOnly_Generic;
    BuildSingleCompositeFromWorldPose = BuildSingleCompositeFromWorldPose_Generic;
    BuildSingleCompositeFromWorldPoseTranspose = BuildSingleCompositeFromWorldPoseTranspose_Generic;
    BuildIdentityWorldPoseComposite = BuildIdentityWorldPoseComposite_Generic;
    BuildPositionWorldPoseComposite = BuildPositionWorldPoseComposite_Generic;
    BuildPositionOrientationWorldPoseComposite = BuildPositionOrientationWorldPoseComposite_Generic;
    BuildFullWorldPoseComposite = BuildFullWorldPoseComposite_Generic;
}

}  // namespace rig
