/*
 * Manages per-bone local poses as one 16-byte-aligned block: a header padded to 32 bytes, followed
 * by one 80-byte entry per bone. A blending pass starts with BeginLocalPoseAccumulation, which
 * bumps the pose's traversal number. AccumulateLocalTransform then adds weighted transforms and
 * stamps each entry it touches with that number. EndLocalPoseAccumulationLOD finishes the pass:
 * unstamped entries take the rest pose, light ones are topped up, low-importance ones are faded
 * toward rest, and the rest are divided by their weight and normalised. CopyLocalPose and
 * ModulationCompositeLocalPoseSparse work on finished poses.
 */
#include "ModelRuntime/LocalPose.h"

#include <cmath>
#include <cstring>

#include "ModelRuntime/BasicTypes.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"
#include "ModelRuntime/Skeleton.h"
#include "ModelRuntime/TrackSampling.h"

namespace rig {

// Field order and kinds mirror local_pose_transform, so this table describes its memory layout to
// the data type system.
const data_type_definition LocalPoseTransformType[] = {
    {Real32Member, "Weight"},
    {Int32Member, "Count"},
    {TransformMember, "Transform"},
    {Int32Member, "TraversalID"},
    {EndMember},
};

const data_type_definition LocalPoseType[] = {
    {ReferenceToArrayMember, "Transforms", LocalPoseTransformType},
    {Real32Member, "FillThreshold"},
    {Int32Member, "TraversalID"},
    {EmptyReferenceMember, "NextPose"},
    {EndMember},
};

// Read by FindAllowedErrorNumbers on every call, so a change takes effect at the next LOD end;
// ResetLocalPoseGlobals puts it back to 0.8.
float Global_AllowedLODErrorFadingFactor = 0.8f;

namespace {

constexpr float DEFAULT_FILL_THRESHOLD = 0.2f;
// Rounds the 28-byte header up to 32, so Transforms starts on a 16-byte boundary whenever the
// block does.
constexpr int64_t POSE_HEADER_SIZE = (sizeof(local_pose) + 15) / 16 * 16;

float Dot4(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

bool IsAligned16(const void* memory) { return reinterpret_cast<uintptr_t>(memory) % 16 == 0; }

// Called only after accumulation, when the length is usually close to 1, so the cheap branch is
// the common one.
void Normalise(float* q) {
    const float l = Dot4(q, q);
    float factor;
    if (l > 1.1f || l < 0.9f) {
        factor = 1.0f / static_cast<float>(std::sqrt(static_cast<double>(l)));
    } else {
        // 1 / sqrt(l) near l = 1, without a root.
        const float a = 3.0f - l;
        // At l = 1, a = 2 and factor = 2/16 x (12 - 4) = 1. At l = 0.9 it gives 1.05407, against
        // the exact 1.05409.
        factor = a * 0.0625f * (12.0f - l * a * a);
    }
    for (int k = 0; k < 4; ++k) {
        q[k] *= factor;
    }
}

// Copies only the transform; Weight, Count and TraversalID are left as they were.
void SetRest(local_pose_transform& entry, const bone& bone) { entry.Transform = bone.LocalTransform; }

}  // namespace

// Worked example with the default factor: allowedError 1.0 gives end 0.8 and scaler 1 / 0.2 = 5.
void FindAllowedErrorNumbers(float allowedError, float& allowedErrorEnd, float& allowedErrorScaler) {
    allowedErrorEnd = 0.0f;
    allowedErrorScaler = 0.0f;
    if (allowedError > 0.0f) {
        allowedErrorEnd = allowedError * Global_AllowedLODErrorFadingFactor;
        allowedErrorScaler = 1.0f / (allowedError - allowedErrorEnd);
    }
}

// Worked example: 10 bones take 32 + 10 x 80 = 832 bytes. A negative count is rejected too, and a
// zero count still returns the 32-byte header.
int32_t GetResultingLocalPoseSize(int32_t boneCount) {
    const int64_t size = POSE_HEADER_SIZE + static_cast<int64_t>(boneCount) * sizeof(local_pose_transform);
    if (boneCount < 0 || size > INT32_MAX) {
        RIG_ERROR(LocalPoseLogMessage, "EndAggrSize(Allocator) %lld is out of range for an int32 ResultingSize",
                  static_cast<long long>(size));
        return 0;
    }
    return static_cast<int32_t>(size);
}

// The whole block is zeroed, so every entry starts with TraversalID 0, equal to the pose's own,
// until the first Begin call moves the pose on.
local_pose* NewLocalPoseInPlace(int32_t boneCount, void* memory) {
    if (!IsAligned16(memory)) {
        RIG_ERROR(LocalPoseLogMessage, "IS_ALIGNED_16(Memory) was not true");
        return nullptr;
    }
    const int32_t size = GetResultingLocalPoseSize(boneCount);
    if (size == 0) {
        return nullptr;
    }
    std::memset(memory, 0, static_cast<size_t>(size));
    local_pose* pose = static_cast<local_pose*>(memory);
    pose->TransformCount = boneCount;
    pose->Transforms =
        boneCount > 0 ? reinterpret_cast<local_pose_transform*>(static_cast<uint8_t*>(memory) + POSE_HEADER_SIZE)
                      : nullptr;
    pose->FillThreshold = DEFAULT_FILL_THRESHOLD;
    pose->TraversalID = 0;
    pose->NextPose = nullptr;
    return pose;
}

// Allocates with 16-byte alignment, so the in-place alignment check passes.
local_pose* NewLocalPose(int32_t boneCount) {
    const int32_t size = GetResultingLocalPoseSize(boneCount);
    if (size == 0) {
        return nullptr;
    }
    void* memory = RIG_ALLOCATE(16, size);
    if (!memory) {
        return nullptr;
    }
    return NewLocalPoseInPlace(boneCount, memory);
}

void FreeLocalPose(local_pose* pose) {
    if (pose) {
        RIG_DEALLOCATE(pose);
    }
}

int32_t GetLocalPoseBoneCount(const local_pose& pose) { return pose.TransformCount; }

// Bounds-checked here, unlike AccumulateLocalTransform. The returned pointer is writable even
// though the pose is passed as const.
transform* GetLocalPoseTransform(const local_pose& pose, int32_t boneIndex) {
    if (boneIndex < 0 || boneIndex >= pose.TransformCount) {
        RIG_ERROR(LocalPoseLogMessage, "BoneIndex %d is out of range [0, %d)", static_cast<int>(boneIndex),
                  static_cast<int>(pose.TransformCount));
        return nullptr;
    }
    return &pose.Transforms[boneIndex].Transform;
}

// The range and sparse arguments are ignored. Raising the number makes every entry's stamp stale
// at once, so nothing has to be cleared.
void BeginLocalPoseAccumulation(local_pose& pose, int32_t, int32_t, const int32_t*) { ++pose.TraversalID; }

void AccumulateLocalTransform(local_pose& pose, int32_t localPoseBoneIndex, int32_t skeletonBoneIndex, float weight,
                              const skeleton& skeleton, quaternion_mode mode, const transform& t) {
    local_pose_transform& entry = pose.Transforms[localPoseBoneIndex];
    // An entry counts as written only if this pass stamped it; otherwise its old sums are
    // overwritten, not added to.
    const bool written = entry.TraversalID == pose.TraversalID;
    const float* rest = skeleton.Bones[skeletonBoneIndex].LocalTransform.Orientation;
    float orientationWeight = weight;
    switch (mode) {
        case BlendQuaternionInverted: orientationWeight = -weight; break;
        case BlendQuaternionNeighborhooded:
            // The sign is picked so the contribution lies in the same hemisphere as the rest
            // orientation; the dot product is the test.
            orientationWeight = Dot4(rest, t.Orientation) >= 0.0f ? weight : -weight;
            break;
        case BlendQuaternionAccumulNeighborhooded:
            orientationWeight =
                Dot4(written ? entry.Transform.Orientation : rest, t.Orientation) >= 0.0f ? weight : -weight;
            break;
        default: break;
    }
    transform& sum = entry.Transform;
    if (!written) {
        // For a weight of 1, copying the whole transform is enough. Only the orientation must
        // still be re-signed, which the loop after this branch does.
        if (weight != 1.0f) {
            sum.Flags = t.Flags;
            for (int k = 0; k < 3; ++k) {
                sum.Position[k] = t.Position[k] * weight;
            }
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) {
                    sum.ScaleShear[r][c] = t.ScaleShear[r][c] * weight;
                }
            }
        } else {
            sum = t;
        }
        for (int k = 0; k < 4; ++k) {
            sum.Orientation[k] = t.Orientation[k] * orientationWeight;
        }
        entry.Weight = weight;
        entry.Count = 1;
        entry.TraversalID = pose.TraversalID;
        return;
    }
    // Flags are merged, so a component set by any contribution stays set for the sum.
    sum.Flags |= t.Flags;
    for (int k = 0; k < 3; ++k) {
        sum.Position[k] += weight * t.Position[k];
    }
    for (int k = 0; k < 4; ++k) {
        sum.Orientation[k] += orientationWeight * t.Orientation[k];
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            sum.ScaleShear[r][c] += weight * t.ScaleShear[r][c];
        }
    }
    entry.Weight += weight;
    entry.Count += 1;
}

void EndLocalPoseAccumulationLOD(local_pose& pose, int32_t firstBone, int32_t boneCount, const skeleton& skeleton,
                                 float allowedError, const int32_t* sparseBoneArray) {
    const int32_t count = pose.TransformCount;
    if (firstBone < 0 || firstBone >= count) {
        RIG_ERROR(LocalPoseLogMessage, "FirstBone %d is out of range [0, %d)", static_cast<int>(firstBone),
                  static_cast<int>(count));
        return;
    }
    const int64_t onePastLast = static_cast<int64_t>(firstBone) + boneCount;
    // Without a sparse array the slots are skeleton bones too.
    const int32_t limit = !sparseBoneArray && skeleton.BoneCount < count ? skeleton.BoneCount : count;
    if (boneCount < 0 || onePastLast > limit) {
        RIG_ERROR(LocalPoseLogMessage, "FirstBone + BoneCount %lld is out of range [%d, %d]",
                  static_cast<long long>(onePastLast), 0, static_cast<int>(limit));
        return;
    }
    float end = 0.0f;
    float scaler = 0.0f;
    if (skeleton.LODType == 0) {
        // With LOD disabled, scaler stays 0, so f below is always 0 and no bone fades.
        allowedError = 0.0f;
    } else {
        FindAllowedErrorNumbers(allowedError, end, scaler);
    }
    for (int32_t i = firstBone; i < firstBone + boneCount; ++i) {
        const int32_t b = sparseBoneArray ? sparseBoneArray[i] : i;
        const bone& bone = skeleton.Bones[b];
        local_pose_transform& entry = pose.Transforms[i];
        // Untouched bones take the rest transform as is and skip the division and normalisation
        // below.
        if (entry.TraversalID != pose.TraversalID) {
            SetRest(entry, bone);
            continue;
        }
        // Worked example: weight 0.05 with threshold 0.2 adds 0.15 of rest, so rest makes up 75%
        // of the result.
        if (entry.Weight < pose.FillThreshold) {
            AccumulateLocalTransform(pose, i, b, pose.FillThreshold - entry.Weight, skeleton,
                                     BlendQuaternionAccumulNeighborhooded, bone.LocalTransform);
        }
        // Worked example with allowedError 1 and scaler 5: LODError 0.9 gives f = 0.5, LODError
        // 0.8 gives 1 (pure rest), and LODError 1 or more gives f <= 0 (no fade).
        const float f = scaler * (allowedError - bone.LODError);
        if (f >= 0.99f) {
            SetRest(entry, bone);
            entry.Weight = 1.0f;
            entry.Count = 1;
        } else if (f > 0.0f) {
            // The rest pose then makes up the fraction f of the total.
            AccumulateLocalTransform(pose, i, b, f * entry.Weight / (1.0f - f), skeleton,
                                     BlendQuaternionNeighborhooded, bone.LocalTransform);
        }
        transform& t = entry.Transform;
        // A single full-weight contribution is already an exact transform. The orientation is
        // never divided, since it is normalised next.
        if (!(entry.Count == 1 && entry.Weight == 1.0f)) {
            const float inverse = 1.0f / entry.Weight;
            for (int k = 0; k < 3; ++k) {
                t.Position[k] *= inverse;
            }
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) {
                    t.ScaleShear[r][c] *= inverse;
                }
            }
        }
        Normalise(t.Orientation);
    }
}

// memmove is used, so source and destination blocks may overlap.
void CopyLocalPose(const local_pose& source, local_pose& destination) {
    if (destination.TransformCount < source.TransformCount) {
        RIG_ERROR(LocalPoseLogMessage, "Dst.BoneCount >= Src.BoneCount was not true");
        return;
    }
    if (source.TransformCount > 0) {
        std::memmove(destination.Transforms, source.Transforms,
                     sizeof(local_pose_transform) * static_cast<size_t>(source.TransformCount));
    }
    destination.FillThreshold = source.FillThreshold;
    // Every destination entry, including any past the source count, is stamped as written in the
    // copied pass.
    destination.TraversalID = source.TraversalID;
    for (int32_t i = 0; i < destination.TransformCount; ++i) {
        destination.Transforms[i].TraversalID = destination.TraversalID;
    }
}

void ModulationCompositeLocalPoseSparse(local_pose& base, float weightNone, float weightAll, const track_mask* mask,
                                        const local_pose& composite, const int32_t* sparseBoneArray) {
    if (composite.TransformCount != base.TransformCount) {
        RIG_ERROR(LocalPoseLogMessage, "GetLocalPoseBoneCount(CompositePose) %d must be %d",
                  static_cast<int>(composite.TransformCount), static_cast<int>(base.TransformCount));
        return;
    }
    if (!mask) {
        weightNone = weightAll;
    }
    // When both weights agree, the mask is irrelevant. Near 0 nothing changes, and near 1 the
    // composite simply replaces the base.
    if (std::fabs(weightAll - weightNone) < 0.001f) {
        mask = nullptr;
        if (weightAll < 0.001f) {
            return;
        }
        if (weightAll > 0.999f) {
            CopyLocalPose(composite, base);
            return;
        }
    }
    for (int32_t i = 0; i < base.TransformCount; ++i) {
        // Worked example: weightNone 0, weightAll 1 and a mask weight of 0.25 give w = 0.25. The
        // mask is looked up by skeleton bone, through the sparse array when given.
        const float w =
            mask ? weightNone + (weightAll - weightNone) *
                                    GetTrackMaskBoneWeight(*mask, sparseBoneArray ? sparseBoneArray[i] : i)
                 : weightAll;
        transform& to = base.Transforms[i].Transform;
        const transform& from = composite.Transforms[i].Transform;
        to.Flags |= from.Flags;
        if (to.Flags & HasPosition) {
            for (int k = 0; k < 3; ++k) {
                to.Position[k] = (1.0f - w) * to.Position[k] + w * from.Position[k];
            }
        }
        if (to.Flags & HasOrientation) {
            // The composite's sign is flipped when needed, so the blend takes the shorter way
            // around; the result is then renormalised.
            const float signedWeight = Dot4(to.Orientation, from.Orientation) >= 0.0f ? w : -w;
            float* q = to.Orientation;
            for (int k = 0; k < 4; ++k) {
                q[k] = (1.0f - w) * q[k] + signedWeight * from.Orientation[k];
            }
            const float length = static_cast<float>(std::sqrt(static_cast<double>(Dot4(q, q))));
            if (length > 1e-5f) {
                for (int k = 0; k < 4; ++k) {
                    q[k] /= length;
                }
            } else {
                // A sum of nearly zero length has no usable direction, so it is stored as all
                // zeros.
                q[0] = q[1] = q[2] = q[3] = 0.0f;
            }
        }
        if (to.Flags & HasScaleShear) {
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) {
                    to.ScaleShear[r][c] = (1.0f - w) * to.ScaleShear[r][c] + w * from.ScaleShear[r][c];
                }
            }
        }
    }
}

void ResetLocalPoseGlobals() { Global_AllowedLODErrorFadingFactor = 0.8f; }

}  // namespace rig
