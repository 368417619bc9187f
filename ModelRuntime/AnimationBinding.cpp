/*
 * Binds an animation's track group to a model's skeleton and caches the result. A binding is one
 * aggregate block holding a bound track for every bone. Each bound track points at the track found
 * for that bone, by name or by wildcard rule, and holds its curve kinds, quaternion blend mode,
 * sampler and level-of-detail values; tracks whose curves cannot be sampled are left unbound.
 * Bindings live in a balanced tree keyed by their identifier and are counted by UsedBy, and one
 * with no user moves to a free list that FreeOverflow trims from the tail while the total exceeds
 * BindingCacheCountMax. CacheStatus counts every acquire, hit, miss, creation and destruction.
 */
#include "ModelRuntime/AnimationBinding.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "ModelRuntime/AggregateAllocator.h"
#include "ModelRuntime/BSpline.h"
#include "ModelRuntime/BalancedTree.h"
#include "ModelRuntime/Curve.h"
#include "ModelRuntime/FileInfo.h"
#include "ModelRuntime/LocalPose.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Retarget.h"
#include "ModelRuntime/RuntimeMath.h"
#include "ModelRuntime/Strings.h"

namespace rig {

// Unused bindings kept beyond this count are freed; at 0, a binding is freed as soon as its last
// user releases it.
int32_t BindingCacheCountMax = 0;

namespace {

struct identifier_less {
    template <typename T>
    static int Compare(T a, T b) {
        return a < b ? -1 : b < a ? 1 : 0;
    }
    static uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

    // Fields are compared in a fixed order and the first difference decides. Pointers compare by
    // address and patterns by content, so identifiers equal in every field share one cache entry.
    bool operator()(const animation_binding_identifier& a, const animation_binding_identifier& b) const {
        int c = Compare(Address(a.Animation), Address(b.Animation));
        c = c ? c : Compare(a.TrackGroupIndex, b.TrackGroupIndex);
        c = c ? c : Compare(Address(a.OnModel), Address(b.OnModel));
        c = c ? c : Compare(Address(a.FromBasis), Address(b.FromBasis));
        c = c ? c : Compare(Address(a.ToBasis), Address(b.ToBasis));
        c = c ? c : StringDifference(a.TrackPattern, b.TrackPattern);
        c = c ? c : StringDifference(a.BonePattern, b.BonePattern);
        return c < 0;
    }
};

typedef balanced_tree<animation_binding_identifier, animation_binding*, identifier_less> binding_tree;

// The tree, the free list and the status are process-wide and shared by every acquire and release.
binding_tree BindingCache = {};
animation_binding* FreeListHead = nullptr;
animation_binding* FreeListTail = nullptr;
animation_binding_cache_status CacheStatus = {};

constexpr uint32_t NEVER_REACHED_LOD_ERROR_BITS = 0x7F0FFFFFu;

// Bindings join the free list at the tail, which is also where FreeOverflow takes them from.
void AppendToFreeList(animation_binding* binding) {
    binding->NextUnused = nullptr;
    binding->PreviousUnused = FreeListTail;
    (FreeListTail ? FreeListTail->NextUnused : FreeListHead) = binding;
    FreeListTail = binding;
}

// A missing neighbour means the binding sits at an end of the list, so the list's head or tail is
// updated instead.
void RemoveFromFreeList(animation_binding* binding) {
    (binding->PreviousUnused ? binding->PreviousUnused->NextUnused : FreeListHead) = binding->NextUnused;
    (binding->NextUnused ? binding->NextUnused->PreviousUnused : FreeListTail) = binding->PreviousUnused;
    binding->PreviousUnused = binding->NextUnused = nullptr;
}

void FreeBinding(animation_binding* binding) {
    // The tree entry is removed first, while binding->ID is still readable.
    BindingCache.Remove(binding->ID);
    if (BindingCache.Count == 0) {
        BindingCache.Free();  // an empty cache holds no memory
    }
    // An unused binding sits on the free list and must leave it; a used one only lowers the used
    // count.
    if (binding->UsedBy == 0) {
        RemoveFromFreeList(binding);
    } else {
        --CacheStatus.CurrentUsedBindingCount;
    }
    ReleaseRetargeter(binding->Retargeter);
    // One deallocation frees both the binding and its TrackBindings, since they share one
    // aggregate block.
    RIG_DEALLOCATE(binding);
    ++CacheStatus.TotalBindingsDestroyed;
    --CacheStatus.CurrentTotalBindingCount;
}

void FreeOverflow() {
    // Only unused bindings are on the free list, so bindings in use are never freed here, even
    // above the limit. For example, with a limit of 2 and five bindings of which three are in use,
    // both unused ones go and the loop stops at three.
    while (CacheStatus.CurrentTotalBindingCount > BindingCacheCountMax && FreeListTail) {
        FreeBinding(FreeListTail);
        ++CacheStatus.OverflowFrees;
    }
}

void AddUser(animation_binding* binding) {
    // The first user takes the binding off the free list, so a binding must be on that list
    // whenever UsedBy is 0.
    if (binding->UsedBy++ == 0) {
        RemoveFromFreeList(binding);
        ++CacheStatus.CurrentUsedBindingCount;
    }
}

// What each count of a curve record must be, by format, for the slot's
// dimension: a record that fails is never sampled.
bool CurveCountsFit(const curve2& curve, int32_t format, int32_t dimension) {
    const void* record = curve.CurveData.Object;
    // A count fits when it is a positive multiple of the group size: with groups of 4, 12 passes
    // while 0 and 10 fail.
    auto quantised = [&](int32_t count, int32_t perKnot) { return count >= perKnot && count % perKnot == 0; };
    switch (format) {
        case DaKeyframes32fFormat: {
            const auto& r = *static_cast<const curve_data_da_keyframes32f*>(record);
            return r.Dimension == dimension && quantised(r.ControlCount, dimension);
        }
        case DaK32fC32fFormat: {
            const auto& r = *static_cast<const curve_data_da_k32f_c32f*>(record);
            // With no knots, the record may hold no controls or whole groups of them. Otherwise
            // there must be exactly one group per knot: 7 knots of dimension 3 need 21 controls,
            // with the product taken in 64 bits.
            if (r.KnotCount == 0) {
                return r.ControlCount == 0 || quantised(r.ControlCount, dimension);
            }
            return r.KnotCount > 0 && static_cast<int64_t>(r.KnotCount) * dimension == r.ControlCount;
        }
        case DaIdentityFormat: return static_cast<const curve_data_da_identity*>(record)->Dimension == dimension;
        case DaConstant32fFormat:
            return static_cast<const curve_data_da_constant32f*>(record)->ControlCount == dimension;
        case D3Constant32fFormat: return dimension == 3;
        case D4Constant32fFormat: return dimension == 4;
        case DaK16uC16uFormat:
        case DaK8uC8uFormat: {
            // Both record layouts agree up to their arrays.
            const auto& r = *static_cast<const curve_data_da_k16u_c16u*>(record);
            // The record needs two scale/offset values per component, and its entries must come in
            // groups of dimension + 1, such as 4 for dimension 3.
            return r.ControlScaleOffsetCount == 2 * dimension && quantised(r.KnotControlCount, dimension + 1);
        }
        case D4nK16uC15uFormat:
        case D4nK8uC7uFormat:
            return dimension == 4 && quantised(static_cast<const curve_data_d4n_k16u_c15u*>(record)->KnotControlCount, 4);
        case D3K16uC16uFormat:
        case D3K8uC8uFormat:
            return dimension == 3 && quantised(static_cast<const curve_data_d3_k16u_c16u*>(record)->KnotControlCount, 4);
        case D9I3K16uC16uFormat:
        case D9I3K8uC8uFormat:
            return dimension == 9 && quantised(static_cast<const curve_data_d3_k16u_c16u*>(record)->KnotControlCount, 4);
        case D3I1K32fC32fFormat:
        case D3I1K16uC16uFormat:
        case D3I1K8uC8uFormat:
            return dimension == 3 && quantised(static_cast<const curve_data_d3_k16u_c16u*>(record)->KnotControlCount, 2);
        case D9I1K16uC16uFormat:
        case D9I1K8uC8uFormat:
            return dimension == 9 &&
                   quantised(static_cast<const curve_data_d9i1_k16u_c16u*>(record)->KnotControlCount, 2);
        default: return false;
    }
}

// Null when the curve can be sampled, else what is wrong with it.
const char* CurveFault(const curve2& curve, int32_t dimension) {
    const curve_data_header* header = static_cast<const curve_data_header*>(curve.CurveData.Object);
    if (!header) {
        return nullptr;  // no record: the identity
    }
    const int32_t format = CurveFindFormatFromDefinition(curve.CurveData.Type);
    // A negative format means the data type names no known curve format.
    if (format < 0 || header->Format != format) {
        return "its stored format does not match its data type";
    }
    if (header->Degree > MAX_BSPLINE_DEGREE) {
        return "its degree is above 3";
    }
    if (!CurveCountsFit(curve, format, dimension)) {
        return "its dimension or counts do not fit the track";
    }
    return nullptr;
}

const char* TrackFault(const transform_track& track) {
    // The dimensions are 3 for position, 4 for orientation and 9 for scale/shear, and the first
    // faulty curve is the one reported.
    const char* fault = CurveFault(track.PositionCurve, 3);
    fault = fault ? fault : CurveFault(track.OrientationCurve, 4);
    return fault ? fault : CurveFault(track.ScaleShearCurve, 9);
}

uint8_t CurveKind(const curve2& curve) {
    // The tests run from narrowest to broadest, so an identity curve is reported as identity
    // before the constant-or-identity test can claim it.
    if (CurveIsIdentity(curve)) {
        return CurveKindIdentity;
    }
    if (CurveIsConstantOrIdentity(curve)) {
        return CurveKindConstant;
    }
    return CurveIsKeyframed(curve) ? CurveKindKeyframed : CurveKindAnimated;
}

float Dot4(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

// The controls of a curve's first and last knots (the identity's for none).
void FirstAndLastKnots(const curve2& curve, int32_t dimension, const float* identityVector, float* first,
                       float* last) {
    // The guard on knots - 1 keeps a knot count of 0 from asking for index -1.
    const int32_t knots = CurveGetKnotCount(curve);
    CurveExtractKnotValue(curve, 0, first, identityVector, dimension);
    CurveExtractKnotValue(curve, knots > 0 ? knots - 1 : 0, last, identityVector, dimension);
}

// A bone without a usable track samples as the identity and keeps the never-reached LOD error.
void BindNoTrack(bound_transform_track& bound) {
    bound.SourceTrackIndex = -1;
    bound.QuaternionMode = BlendQuaternionDirectly;
    bound.Flags = 0;
    bound.SourceTrack = nullptr;
    bound.Sampler = GetTrackSamplerSSS();
    bound.LODError = NeverReachedLODError();
    MakeIdentity(bound.LODTransform);
    ClearCurveWindows(bound);
}

// Binds a found track; true when it has keyframed curves.
bool BindTrack(bound_transform_track& bound, const transform_track& track, int32_t trackIndex, const bone& bone) {
    // SourceTrackIndex holds only int16 values, so a larger index is logged and stored as -1,
    // which CopyLODErrorValuesFromAnimation then skips.
    if (trackIndex > INT16_MAX) {
        RIG_ERROR(AnimationLogMessage, "SourceTrackIndex %lld is out of range for an int16 Track.SourceTrackIndex",
                  static_cast<long long>(trackIndex));
        bound.SourceTrackIndex = -1;
    } else {
        bound.SourceTrackIndex = static_cast<int16_t>(trackIndex);
    }
    bound.SourceTrack = &track;
    bound.LODError = NeverReachedLODError();
    ClearCurveWindows(bound);
    const uint8_t position = CurveKind(track.PositionCurve);
    const uint8_t orientation = CurveKind(track.OrientationCurve);
    const uint8_t scaleShear = CurveKind(track.ScaleShearCurve);
    bound.Flags = static_cast<uint8_t>(position << POSITION_CURVE_SHIFT | orientation << ORIENTATION_CURVE_SHIFT |
                                       scaleShear << SCALE_SHEAR_CURVE_SHIFT);
    SampleTrackUUULocalAtTime0(&track, bound.LODTransform);
    // When no curve is above CurveKindConstant, the track gets LOD error 0 instead of the
    // never-reached value.
    if (position <= CurveKindConstant && orientation <= CurveKindConstant && scaleShear <= CurveKindConstant) {
        bound.LODError = 0.0f;
    }
    bound.Sampler = GetTrackSamplerFor(track);

    // Keyframed tracks keep direct blending and report true without being examined further.
    if (TransformTrackHasKeyframedCurves(track)) {
        bound.QuaternionMode = BlendQuaternionDirectly;
        return true;
    }
    float first[4];
    float last[4];
    FirstAndLastKnots(track.OrientationCurve, 4, CurveIdentityOrientation, first, last);
    // The first matching rule wins. The order is: the lowest bit of the track's Flags; then first
    // and last orientation knots with a negative dot product, such as w of 1 and -1; then a first
    // knot opposed to the bone's rest orientation.
    if (track.Flags & 1) {
        bound.QuaternionMode = BlendQuaternionAccumulNeighborhooded;
    } else if (Dot4(first, last) < 0.0f) {
        bound.QuaternionMode = BlendQuaternionNeighborhooded;
    } else if (Dot4(bone.LocalTransform.Orientation, first) < 0.0f) {
        bound.QuaternionMode = BlendQuaternionInverted;
    } else {
        bound.QuaternionMode = BlendQuaternionDirectly;
    }
    return false;
}

// Null (logged) when the identifier names no track group of a model with a skeleton.
const track_group* CheckIdentifier(const animation_binding_identifier& id) {
    if (!id.Animation) {
        RIG_ERROR(AnimationLogMessage, "ID.Animation is not allowed to be 0");
        return nullptr;
    }
    if (!id.OnModel || !id.OnModel->Skeleton) {
        RIG_ERROR(AnimationLogMessage, "ID.OnModel->Skeleton is not allowed to be 0");
        return nullptr;
    }
    // The index must lie in [0, TrackGroupCount), so with 3 groups an index of 3 is rejected.
    if (id.TrackGroupIndex < 0 || id.TrackGroupIndex >= id.Animation->TrackGroupCount) {
        RIG_ERROR(AnimationLogMessage, "TrackGroupIndex %d is out of range [0, %d)", static_cast<int>(id.TrackGroupIndex),
                  static_cast<int>(id.Animation->TrackGroupCount));
        return nullptr;
    }
    return id.Animation->TrackGroups[id.TrackGroupIndex];
}

animation_binding* NewAnimationBinding(const animation_binding_identifier& id) {
    const track_group* group = CheckIdentifier(id);
    if (!group) {
        return nullptr;
    }
    const skeleton& skeleton = *id.OnModel->Skeleton;
    aggr_allocator builder;
    InitializeAggregateAllocation(builder);
    // The binding and BoneCount bound tracks come from one block aligned to 8, and
    // EndAggregateAllocation writes TrackBindings and TrackBindingCount into the binding.
    SetAggrAlignment(builder, 8);
    animation_binding* binding;
    AggregateAllocate(builder, binding, sizeof(animation_binding));
    AggregateAllocateCounted(builder, binding, offsetof(animation_binding, TrackBindingCount),
                             offsetof(animation_binding, TrackBindings), skeleton.BoneCount,
                             sizeof(bound_transform_track));
    // A failed allocation returns null before anything is counted or cached.
    if (!EndAggregateAllocation(builder)) {
        return nullptr;
    }
    binding->ID = id;
    binding->Retargeter = nullptr;
    binding->UsedBy = 0;
    binding->PreviousUnused = binding->NextUnused = nullptr;

    // Timing the samplers divide by: without it no track is sampled.
    const float duration = id.Animation->Duration;
    const float timeStep = id.Animation->TimeStep;
    // Both values must be positive and finite. Otherwise every bone is bound to no track, but the
    // binding is still made and cached.
    const bool timed = duration > 0.0f && timeStep > 0.0f && std::isfinite(duration) && std::isfinite(timeStep);
    if (!timed) {
        RIG_ERROR(AnimationLogMessage, "Animation \"%s\" has Duration %g and TimeStep %g: its tracks are not bound",
                  id.Animation->Name ? id.Animation->Name : "", static_cast<double>(duration),
                  static_cast<double>(timeStep));
    }
    // Tracks are looked up directly by bone name when a comparison callback is set or both
    // patterns are plain wildcards. Otherwise the bone pattern captures part of the bone name, and
    // that capture is looked up with the track pattern.
    const bool byName = GetStringComparisonCallback() || (IsPlainWildcard(id.TrackPattern) &&
                                                          IsPlainWildcard(id.BonePattern));
    bool keyframed = false;
    for (int32_t b = 0; b < binding->TrackBindingCount; ++b) {
        bound_transform_track& bound = binding->TrackBindings[b];
        const bone& bone = skeleton.Bones[b];
        int32_t trackIndex = -1;
        bool found = false;
        if (timed && byName) {
            found = FindTrackByName(group, bone.Name, trackIndex);
        } else if (timed) {
            // What the wildcards take of the name is never longer than the name.
            const int32_t capacity = StringLength(bone.Name) + 1;
            char small[256];
            // Names up to 255 characters use the stack buffer and longer ones are allocated; if
            // that allocation fails, the bone is left without a track.
            char* captured = capacity <= static_cast<int32_t>(sizeof(small))
                                 ? small
                                 : static_cast<char*>(RIG_ALLOCATE(1, capacity));
            if (captured && WildCardMatch(bone.Name, id.BonePattern, captured, capacity)) {
                found = FindTrackByRule(group, captured, id.TrackPattern, trackIndex);
            }
            if (captured && captured != small) {
                RIG_DEALLOCATE(captured);
            }
        }
        const transform_track* track = found ? &group->TransformTracks[trackIndex] : nullptr;
        const char* fault = track ? TrackFault(*track) : nullptr;
        if (fault) {
            RIG_ERROR(AnimationLogMessage, "Track \"%s\" of track group \"%s\" is not bound: %s",
                      track->Name ? track->Name : "", group->Name ? group->Name : "", fault);
            // A faulty track is logged, and the bone is then treated as having no track.
            track = nullptr;
        }
        if (track) {
            // BindTrack is called first so that it runs for every bone, even after a keyframed
            // track has already been seen.
            keyframed = BindTrack(bound, *track, trackIndex, bone) || keyframed;
        } else {
            BindNoTrack(bound);
        }
    }
    if (keyframed) {
        RIG_WARNING(AnimationLogMessage,
                    "The track group \"%s\" has keyframed animation tracks, which are meant for preprocessing only.  "
                    "They will be ignored during playback.",
                    group->Name ? group->Name : "");
    }
    // A retargeter is needed only when the bases differ. Failing to get one is a warning, and the
    // binding is kept without it.
    if (id.FromBasis != id.ToBasis) {
        binding->Retargeter = AcquireRetargeter(id.FromBasis, id.ToBasis);
        if (!binding->Retargeter) {
            RIG_WARNING(AnimationLogMessage, "Out of memory for rebasing track group \"%s\".",
                        group->Name ? group->Name : "");
        }
    }
    ++CacheStatus.TotalBindingsCreated;
    ++CacheStatus.CurrentTotalBindingCount;
    return binding;
}

}  // namespace

float NeverReachedLODError() {
    float value;
    // The bit pattern is copied into the float with memcpy rather than read through a cast
    // pointer.
    std::memcpy(&value, &NEVER_REACHED_LOD_ERROR_BITS, sizeof(value));
    return value;
}

void MakeDefaultAnimationBindingID(animation_binding_identifier& id, const animation* animation,
                                   int32_t trackGroupIndex) {
    id.Animation = animation;
    id.TrackGroupIndex = trackGroupIndex;
    id.TrackPattern = "*";
    id.BonePattern = "*";
    // OnModel must be set before acquiring, because CheckIdentifier rejects a null model.
    id.OnModel = nullptr;
    id.FromBasis = nullptr;
    id.ToBasis = nullptr;
}

animation_binding* AcquireAnimationBindingFromID(const animation_binding_identifier& id) {
    ++CacheStatus.IndirectAcquireCount;
    // A hit only adds a user, and the cached binding is returned exactly as it was built.
    if (binding_tree::entry* found = BindingCache.Find(id)) {
        ++CacheStatus.CacheHits;
        AddUser(found->EntryData);
        return found->EntryData;
    }
    ++CacheStatus.CacheMisses;
    animation_binding* binding = NewAnimationBinding(id);
    if (!binding) {
        return nullptr;
    }
    // When the tree does not take the binding, the binding is freed at once and counted as
    // destroyed.
    if (!BindingCache.Insert(binding->ID, binding)) {
        ReleaseRetargeter(binding->Retargeter);
        RIG_DEALLOCATE(binding);
        --CacheStatus.CurrentTotalBindingCount;
        ++CacheStatus.TotalBindingsDestroyed;
        return nullptr;
    }
    // Without this step, AddUser's removal of a binding whose links are null would set
    // FreeListHead and FreeListTail to null, dropping every other unused binding.
    AppendToFreeList(binding);
    AddUser(binding);
    // The new binding is in use, so only older unused bindings can be freed here.
    FreeOverflow();
    return binding;
}

animation_binding* AcquireAnimationBinding(animation_binding* binding) {
    ++CacheStatus.DirectAcquireCount;
    // A null binding is counted but otherwise passed straight through.
    if (binding) {
        AddUser(binding);
    }
    return binding;
}

void ReleaseAnimationBinding(animation_binding* binding) {
    ++CacheStatus.ReleaseCount;
    if (!binding) {
        return;
    }
    // At the last release the binding joins the free list and may be freed at once if the cache is
    // over its limit, so it must not be used after this call.
    if (--binding->UsedBy == 0) {
        --CacheStatus.CurrentUsedBindingCount;
        AppendToFreeList(binding);
        FreeOverflow();
    }
}

void ComputeTotalDeltasFromBinding(const animation_binding* binding, float* totalPositionDelta,
                                   float* totalOrientationDelta) {
    if (!binding) {
        RIG_ERROR(AnimationLogMessage, "Binding is not allowed to be 0");
        return;
    }
    if (!totalPositionDelta) {
        RIG_ERROR(AnimationLogMessage, "TotalPositionDelta is not allowed to be 0");
        return;
    }
    if (!totalOrientationDelta) {
        RIG_ERROR(AnimationLogMessage, "TotalOrientationDelta is not allowed to be 0");
        return;
    }
    // The outputs are zeroed first, so a binding without a root track gives zero deltas.
    for (int k = 0; k < 3; ++k) {
        totalPositionDelta[k] = 0.0f;
        totalOrientationDelta[k] = 0.0f;
    }
    // Only bone 0's track is used.
    if (binding->TrackBindingCount <= 0 || !binding->TrackBindings[0].SourceTrack) {
        return;
    }
    const transform_track& track = *binding->TrackBindings[0].SourceTrack;
    if (!CurveIsConstantOrIdentity(track.PositionCurve)) {
        float first[3];
        float last[3];
        FirstAndLastKnots(track.PositionCurve, 3, CurveIdentityPosition, first, last);
        for (int k = 0; k < 3; ++k) {
            // For example, a first knot of (0, 0, 1) and a last knot of (4, 0, 1) give a delta of
            // (4, 0, 0).
            totalPositionDelta[k] = last[k] - first[k];
        }
    }
    if (!CurveIsConstantOrIdentity(track.OrientationCurve)) {
        float first[4];
        float last[4];
        FirstAndLastKnots(track.OrientationCurve, 4, CurveIdentityOrientation, first, last);
        QuaternionDifferenceToAngularVelocity(totalOrientationDelta, first, last);
    }
}

void CopyLODErrorValuesFromAnimation(animation_binding& binding, float scale) {
    // The binding's identifier is used without checks, so it must still name an existing track
    // group.
    const track_group& group = *binding.ID.Animation->TrackGroups[binding.ID.TrackGroupIndex];
    if (group.TransformLODErrorCount <= 0) {
        return;
    }
    for (int32_t b = 0; b < binding.TrackBindingCount; ++b) {
        bound_transform_track& bound = binding.TrackBindings[b];
        // The errors are per track: an index past them keeps the bound value.
        if (bound.SourceTrackIndex < 0 || bound.SourceTrackIndex >= group.TransformLODErrorCount ||
            !bound.SourceTrack) {
            continue;
        }
        // The stored error is scaled, so 0.02 with scale 2 gives 0.04, and LODTransform is sampled
        // again at time 0.
        bound.LODError = scale * group.TransformLODErrors[bound.SourceTrackIndex];
        SampleTrackUUULocalAtTime0(bound.SourceTrack, bound.LODTransform);
    }
}

bool FindTrackGroupForModel(const animation& animation, const char* modelName, int32_t& trackGroupIndex) {
    for (int32_t i = 0; i < animation.TrackGroupCount; ++i) {
        const track_group* group = animation.TrackGroups[i];
        // Null groups are skipped and the first name match wins; trackGroupIndex is left unchanged
        // when no group matches.
        if (group && StringsAreEqualLowercaseOrCallback(group->Name, modelName)) {
            trackGroupIndex = i;
            return true;
        }
    }
    return false;
}

const animation_binding_cache_status& GetAnimationBindingCacheStatus() { return CacheStatus; }

int32_t GetAnimationBindingCacheCount() { return BindingCache.Count; }

void ResetAnimationBindingCache() {
    // FreeBinding removes the root from the tree each time, so the loop ends; bindings still in
    // use are freed too.
    while (BindingCache.Root) {
        FreeBinding(BindingCache.Root->EntryData);
    }
    BindingCache.Free();
    FreeListHead = FreeListTail = nullptr;
    // The status counters and the overflow limit are reset along with the cache.
    CacheStatus = {};
    BindingCacheCountMax = 0;
}

}  // namespace rig
