/*
 * Builds retargeters and shares them through one global balanced tree keyed by the (from, to)
 * model pair. AcquireRetargeter returns the cached entry with its count raised, or builds one with
 * NewRetargeter and inserts it. ReleaseRetargeter removes and frees the entry when its count
 * reaches zero. Each retargeter is one allocation holding its per-bone index and rebasing arrays,
 * computed once from the two skeletons' rest poses. RebasingTransform then combines a sampled
 * transform with a bone's rebasing transform.
 */
#include "ModelRuntime/Retarget.h"

#include <cstddef>

#include "ModelRuntime/AggregateAllocator.h"
#include "ModelRuntime/BalancedTree.h"
#include "ModelRuntime/FileInfo.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/RuntimeMath.h"

namespace rig {

namespace {

struct retarget_identifier {
    const model* FromBasis;
    const model* ToBasis;
};

// By address as unsigned values: an order that holds for 64-bit addresses.
struct retarget_less {
    // Pairs are ordered by the from model's address first and then by the to model's, so (a, b)
    // and (b, a) are separate entries.
    bool operator()(const retarget_identifier& a, const retarget_identifier& b) const {
        const uintptr_t aFrom = reinterpret_cast<uintptr_t>(a.FromBasis);
        const uintptr_t bFrom = reinterpret_cast<uintptr_t>(b.FromBasis);
        if (aFrom != bFrom) {
            return aFrom < bFrom;
        }
        return reinterpret_cast<uintptr_t>(a.ToBasis) < reinterpret_cast<uintptr_t>(b.ToBasis);
    }
};

typedef balanced_tree<retarget_identifier, retargeter*, retarget_less> retarget_cache;

retarget_cache RetargetCache = {};

retargeter* NewRetargeter(const model& from, const model& to) {
    const skeleton& source = *from.Skeleton;
    const skeleton& target = *to.Skeleton;
    const int32_t boneCount = target.BoneCount;
    // One 16-aligned block holds the retargeter and its two per-bone arrays, sized by the target
    // skeleton's bone count, so a single deallocation frees all of it.
    aggr_allocator builder;
    InitializeAggregateAllocation(builder);
    SetAggrAlignment(builder, 16);
    retargeter* result;
    AggregateAllocate(builder, result, sizeof(retargeter));
    AggregateAllocate_(builder, result, offsetof(retargeter, RebasingTransforms),
                       static_cast<int64_t>(boneCount) * sizeof(transform));
    AggregateAllocate_(builder, result, offsetof(retargeter, SourceBoneIndices),
                       static_cast<int64_t>(boneCount) * sizeof(int32_t));
    if (!EndAggregateAllocation(builder)) {
        return nullptr;
    }
    result->FromBasis = &from;
    result->ToBasis = &to;
    result->BoneCount = boneCount;
    result->ReferenceCount = 1;
    for (int32_t i = 0; i < boneCount; ++i) {
        const bone& targetBone = target.Bones[i];
        int32_t j;
        // For a matched bone, the rebasing transform is the inverse of the source bone's rest
        // local transform, post-multiplied by the target bone's. An unmatched bone keeps -1 and
        // the target's rest transform unchanged.
        if (FindBoneByName(&source, targetBone.Name, j)) {
            result->SourceBoneIndices[i] = j;
            BuildInverse(result->RebasingTransforms[i], source.Bones[j].LocalTransform);
            PostMultiplyBy(result->RebasingTransforms[i], targetBone.LocalTransform);
        } else {
            result->SourceBoneIndices[i] = -1;
            result->RebasingTransforms[i] = targetBone.LocalTransform;
        }
    }
    return result;
}

}  // namespace

retargeter* AcquireRetargeter(const model* from, const model* to) {
    if (!from) {
        RIG_ERROR(ModelLogMessage, "From is not allowed to be 0");
        return nullptr;
    }
    if (!to) {
        RIG_ERROR(ModelLogMessage, "To is not allowed to be 0");
        return nullptr;
    }
    if (!from->Skeleton) {
        RIG_ERROR(ModelLogMessage, "From->Skeleton is not allowed to be 0");
        return nullptr;
    }
    if (!to->Skeleton) {
        RIG_ERROR(ModelLogMessage, "To->Skeleton is not allowed to be 0");
        return nullptr;
    }
    if (to->Skeleton->BoneCount <= 0) {
        RIG_ERROR(ModelLogMessage, "To->Skeleton->BoneCount != 0 was not true");
        return nullptr;
    }
    if (from->Skeleton->BoneCount <= 0) {
        RIG_ERROR(ModelLogMessage, "From->Skeleton->BoneCount != 0 was not true");
        return nullptr;
    }
    const retarget_identifier key = {from, to};
    // A hit only raises the count. A new retargeter starts at 1, and that count belongs to this
    // caller.
    if (retarget_cache::entry* found = RetargetCache.Find(key)) {
        ++found->EntryData->ReferenceCount;
        return found->EntryData;
    }
    retargeter* made = NewRetargeter(*from, *to);
    if (!made) {
        return nullptr;
    }
    // If the cache cannot take the entry, the new block is freed so that nothing lives outside the
    // cache.
    if (!RetargetCache.Insert(key, made)) {
        RIG_DEALLOCATE(made);
        return nullptr;
    }
    return made;
}

void ReleaseRetargeter(retargeter* retargeter) {
    // Only the release that drops the count to zero removes the entry, which is found by the pair
    // stored in the retargeter.
    if (!retargeter || --retargeter->ReferenceCount > 0) {
        return;
    }
    RetargetCache.Remove({retargeter->FromBasis, retargeter->ToBasis});
    if (RetargetCache.Count == 0) {
        RetargetCache.Free();  // an empty cache holds no memory
    }
    RIG_DEALLOCATE(retargeter);
}

void OrientationPreMultiply(transform& result, const float q[4], const transform& source) {
    float rotation[9];
    MatrixEqualsQuaternion3x3(rotation, q);
    // Position and orientation are copied before anything is written, which lets result alias
    // source.
    const float x = source.Position[0], y = source.Position[1], z = source.Position[2];
    const float orientation[4] = {source.Orientation[0], source.Orientation[1], source.Orientation[2],
                                  source.Orientation[3]};
    result.Position[0] = rotation[0] * x + rotation[1] * y + rotation[2] * z;
    result.Position[1] = rotation[3] * x + rotation[4] * y + rotation[5] * z;
    result.Position[2] = rotation[6] * x + rotation[7] * y + rotation[8] * z;
    QuaternionMultiply4(result.Orientation, q, orientation);
    result.Flags = source.Flags | HasOrientation;
}

void RebasingTransform(transform& result, const transform& sample, const transform& rebase) {
    float position[3];
    for (int i = 0; i < 3; ++i) {
        position[i] = sample.Position[i] + rebase.Position[i];
    }
    float orientation[4];
    QuaternionMultiply4(orientation, sample.Orientation, rebase.Orientation);
    // When either side has scale/shear, t starts as identity holding only the sample's
    // scale/shear. It is given the inverse rotation of rebase (the conjugate, for a unit
    // quaternion) and then pre-multiplied by rebase. Only t's scale/shear goes into the result.
    if ((sample.Flags | rebase.Flags) & HasScaleShear) {
        transform t;
        MakeIdentity(t);
        t.Flags = HasScaleShear;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                t.ScaleShear[r][c] = sample.ScaleShear[r][c];
            }
        }
        const float conjugate[4] = {-rebase.Orientation[0], -rebase.Orientation[1], -rebase.Orientation[2],
                                    rebase.Orientation[3]};
        OrientationPreMultiply(t, conjugate, t);
        PreMultiplyBy(t, rebase);
        SetTransform(result, position, orientation, &t.ScaleShear[0][0]);
        return;
    }
    SetTransform(result, position, orientation, GlobalIdentity3x3);
    // Without scale/shear the identity matrix is written and the flag is cleared.
    result.Flags &= ~static_cast<uint32_t>(HasScaleShear);
}

int32_t GetRetargetCacheCount() { return RetargetCache.Count; }

int32_t GetRetargetCacheHeight() { return RetargetCache.Height(); }

void ResetRetargetCache() {
    // Each pass takes the retargeter from the current root before calling Remove, because removal
    // can change the root. Every entry is freed regardless of its reference count.
    while (RetargetCache.Root) {
        retargeter* held = RetargetCache.Root->EntryData;
        RetargetCache.Remove({held->FromBasis, held->ToBasis});
        RIG_DEALLOCATE(held);
    }
    RetargetCache.Free();
}

}  // namespace rig
