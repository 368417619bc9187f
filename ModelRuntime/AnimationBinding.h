#pragma once
// Animation bindings: the transform tracks of one track group mapped onto
// the bones of one model's skeleton, once, with per bone the source track,
// how its curves behave, its quaternion mode, LOD error and value and its
// sampler. Bindings are shared through a cache keyed by their identifier and
// counted by their users; one without users is freed at once.

#include <cstdint>

#include "ModelRuntime/TrackSampling.h"

namespace rig {

struct animation;
struct model;
struct retargeter;

struct animation_binding_identifier {
    const animation* Animation;
    int32_t TrackGroupIndex;
    const char* TrackPattern;
    const char* BonePattern;
    const model* OnModel;    // whose skeleton is bound
    const model* FromBasis;  // retargeting, when it differs from ToBasis
    const model* ToBasis;
};

struct animation_binding {
    animation_binding_identifier ID;
    retargeter* Retargeter;  // null when the two basis models are the same
    int32_t TrackBindingCount;              // the bone count of OnModel's skeleton
    bound_transform_track* TrackBindings;   // one per bone, in skeleton order
    int32_t UsedBy;
    animation_binding* PreviousUnused;      // the free list of bindings without users
    animation_binding* NextUnused;
};

struct animation_binding_cache_status {
    int32_t TotalBindingsCreated;
    int32_t TotalBindingsDestroyed;
    int32_t DirectAcquireCount;
    int32_t IndirectAcquireCount;
    int32_t ReleaseCount;
    int32_t CurrentTotalBindingCount;
    int32_t CurrentUsedBindingCount;
    int32_t CacheHits;
    int32_t CacheMisses;
    int32_t OverflowFrees;
};

// The most bindings kept: 0, so a binding is freed when its last user goes.
extern int32_t BindingCacheCountMax;

// The value of an LOD error that no allowed error reaches.
float NeverReachedLODError();

void MakeDefaultAnimationBindingID(animation_binding_identifier& id, const animation* animation,
                                   int32_t trackGroupIndex);
// The cached binding of the identifier (one more user), or a new one; null
// when it cannot be made.
animation_binding* AcquireAnimationBindingFromID(const animation_binding_identifier& id);
animation_binding* AcquireAnimationBinding(animation_binding* binding);
void ReleaseAnimationBinding(animation_binding* binding);

// The root track's motion over one whole loop.
void ComputeTotalDeltasFromBinding(const animation_binding* binding, float* totalPositionDelta,
                                   float* totalOrientationDelta);
void CopyLODErrorValuesFromAnimation(animation_binding& binding, float scale);
// The first track group named like the model, ignoring case.
bool FindTrackGroupForModel(const animation& animation, const char* modelName, int32_t& trackGroupIndex);

const animation_binding_cache_status& GetAnimationBindingCacheStatus();
int32_t GetAnimationBindingCacheCount();
// For tests: frees every binding, empties the cache and clears the status.
void ResetAnimationBindingCache();

}  // namespace rig
