#pragma once
// Retargeting: an animation made for one skeleton (the from-basis model)
// drives another (the to-basis model). Each target bone maps to the source
// bone of the same name, with a rebasing transform made from the two rest
// poses. Retargeters are shared: one cache holds at most one per (from, to)
// pair, reference-counted.

#include <cstdint>

#include "ModelRuntime/Transform.h"

namespace rig {

struct model;

struct retargeter {
    const model* FromBasis;
    const model* ToBasis;
    int32_t BoneCount;  // of the to-basis skeleton
    int32_t ReferenceCount;
    int32_t* SourceBoneIndices;       // per target bone: the from-basis bone, or -1
    transform* RebasingTransforms;    // per target bone
};

// The pair's retargeter (its reference count raised), or a new one; null
// (logged) for a missing model or skeleton, an empty skeleton, or when the
// block cannot be allocated.
retargeter* AcquireRetargeter(const model* from, const model* to);
// At the last release the retargeter leaves the cache and is freed. Null is ignored.
void ReleaseRetargeter(retargeter* retargeter);

// The sample rebased for its target bone. result may be sample.
void RebasingTransform(transform& result, const transform& sample, const transform& rebase);
// Position rotated by q and orientation q (x) source's; the scale/shear is
// not written. result may be source.
void OrientationPreMultiply(transform& result, const float q[4], const transform& source);

// For tests: the retargeters held and the height of the cache's tree.
int32_t GetRetargetCacheCount();
int32_t GetRetargetCacheHeight();
// For tests: frees every retargeter still held and empties the cache.
void ResetRetargetCache();

}  // namespace rig
