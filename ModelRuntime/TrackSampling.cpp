/*
 * Samples the transform tracks that animate bones. EvaluateCurve reduces any curve to a value:
 * identity and constant curves give a stored value, keyframed curves give the keyframe at the
 * frame index, and the rest are B-splines evaluated over a small window of knots around the local
 * clock. GetTrackSamplerFor picks one sampler per track from the character of its three curves.
 * The specialised samplers write world and composite matrices straight from the bound track's
 * time-0 values and animated curves, reusing the B-spline windows memoised in the bound track. The
 * file also has name and pattern lookups in a track group, mask weights and periodic-loop offsets.
 */
#include "ModelRuntime/TrackSampling.h"

#include <cmath>
#include <cstring>

#include "ModelRuntime/BSpline.h"
#include "ModelRuntime/Curve.h"
#include "ModelRuntime/FileInfo.h"
#include "ModelRuntime/Memory.h"
#include "ModelRuntime/RuntimeMath.h"
#include "ModelRuntime/Strings.h"
#include "ModelRuntime/WorldPose.h"

namespace rig {

namespace {

// Knot slots in a stack window.
constexpr int32_t WINDOW_KNOTS = 6;
// Float slots for a window's control values; 6 control points of dimension 9 take 54 of the 64.
constexpr int32_t WINDOW_CONTROLS = 64;

// A curve with no data record reads as degree 0; callers pass Degree + 1 as the control count of a
// window.
int32_t Degree(const curve2& curve) {
    const curve_data_header* header = static_cast<const curve_data_header*>(curve.CurveData.Object);
    return header ? header->Degree : 0;
}

// The keyframe at the frame index, held to the frames the curve has.
void ExtractKeyframe(const curve2& curve, int32_t frameIndex, float* result, const float* identityVector,
                     int32_t dimension) {
    // Clamps the frame into [0, frames - 1]: with 10 frames, index 12 reads frame 9 and index -3
    // reads frame 0; with no frames at all the index also ends at 0.
    const int32_t frames = CurveGetKnotCount(curve);
    const int32_t frame = frameIndex >= frames ? frames - 1 : frameIndex;
    CurveExtractKnotValue(curve, frame < 0 ? 0 : frame, result, identityVector, dimension);
}

// The B-spline window of the local clock, periodic where the control loops.
bool BuildWindow(const sample_context& context, int32_t dimension, const curve2& curve, float* knots,
                 float* controls, float*& knotPointer, float*& controlPointer, const float* identityVector) {
    // The same curve stands in as its own neighbour on a looping side, and its one duration is
    // passed for all three slots, so the window wraps periodically there; callers make quaternions
    // continuous only when this returns true.
    const int32_t knotIndex = CurveFindKnot(curve, context.LocalClock);
    const float duration = context.LocalDuration;
    return ConstructBSplineBuffers(dimension, context.UnderflowLoop ? &curve : nullptr, curve,
                                   context.OverflowLoop ? &curve : nullptr, duration, duration, duration, knotIndex,
                                   knots, controls, knotPointer, controlPointer, identityVector);
}

// The window of the context's knot interval in a track's memo, decoded only
// when the interval, the loop state or the duration moved on since the last
// sample; orientation windows assembled across an end keep their quaternions
// in one hemisphere.
void MemoWindow(const sample_context& context, int32_t dimension, const curve2& curve, const float* identityVector,
                curve_window_memo& memo, const float*& knotPointer, const float*& controlPointer) {
    // The memo key is the curve record, the knot interval, the two loop bits and the duration; a
    // change in any of them forces a rebuild.
    const int32_t knotIndex = CurveFindKnot(curve, context.LocalClock);
    // Loop state packed as bit 0 underflow and bit 1 overflow, matching memo.Loops.
    const uint8_t loops = static_cast<uint8_t>((context.UnderflowLoop ? 1 : 0) | (context.OverflowLoop ? 2 : 0));
    // An empty memo (null Curve) always rebuilds, so ClearCurveWindows is enough to invalidate it.
    if (!memo.Curve || memo.Curve != curve.CurveData.Object || memo.KnotIndex != knotIndex || memo.Loops != loops ||
        !(memo.Duration == context.LocalDuration)) {
        const float duration = context.LocalDuration;
        float* knots;
        float* controls;
        const bool assembled = ConstructBSplineBuffers(dimension, context.UnderflowLoop ? &curve : nullptr, curve,
                                                       context.OverflowLoop ? &curve : nullptr, duration, duration,
                                                       duration, knotIndex, memo.Knots, memo.Controls, knots,
                                                       controls, identityVector);
        // Continuity is applied once, while building, so every later reuse of this window already
        // has its quaternions in one hemisphere.
        if (assembled && dimension == 4) {
            EnsureQuaternionContinuity(Degree(curve) + 1, memo.Controls);
        }
        memo.Curve = curve.CurveData.Object;
        memo.KnotIndex = knotIndex;
        memo.Loops = loops;
        memo.Duration = duration;
        memo.InPlaceKnots = nullptr;
        memo.InPlaceControls = nullptr;
        memo.Middle = 0;
        // The returned window is stored as an offset into the memo buffers or as pointers into the
        // record: with degree 3 and knots returned at memo.Knots + 3, Middle becomes 3 and an
        // orientation reads its controls from memo.Controls + 12.
        if (knots == memo.Knots + Degree(curve)) {
            memo.Middle = static_cast<uint8_t>(Degree(curve));
        } else if (knots != memo.Knots) {
            memo.InPlaceKnots = knots;
            memo.InPlaceControls = controls;
        }
    }
    // The pointers are resolved again on every call, on a reuse as much as on a rebuild.
    if (memo.InPlaceKnots) {
        knotPointer = memo.InPlaceKnots;
        controlPointer = memo.InPlaceControls;
    } else {
        knotPointer = memo.Knots + memo.Middle;
        controlPointer = memo.Controls + memo.Middle * dimension;
    }
}

// The specialised samplers' evaluation: no identity or constant tests. A
// position (dimension 3) or a normalised orientation (dimension 4), from the
// track's memo when there is a track.
template <int32_t DIMENSION>
void SampleAnimated(const sample_context& context, const curve2& curve, bound_transform_track* track, float* result) {
    constexpr bool ORIENTATION = DIMENSION == 4;
    const float* identityVector = ORIENTATION ? CurveIdentityOrientation : CurveIdentityPosition;
    float knots[WINDOW_KNOTS];
    float controls[WINDOW_CONTROLS];
    const float* knotPointer;
    const float* controlPointer;
    // A bound track keeps its window between samples; without one the window is built on the stack
    // and applies to this sample only.
    if (track) {
        curve_window_memo& memo = ORIENTATION ? track->OrientationWindow : track->PositionWindow;
        MemoWindow(context, DIMENSION, curve, identityVector, memo, knotPointer, controlPointer);
    } else {
        float* builtKnots;
        float* builtControls;
        // Continuity is applied only to orientations, and only when the window was built into the
        // local buffers.
        if (BuildWindow(context, DIMENSION, curve, knots, controls, builtKnots, builtControls, identityVector) &&
            ORIENTATION) {
            EnsureQuaternionContinuity(Degree(curve) + 1, controls);
        }
        knotPointer = builtKnots;
        controlPointer = builtControls;
    }
    if constexpr (ORIENTATION) {
        // Orientations go through the N variant of the unchecked sampler and positions through the
        // plain one; neither takes the normalise flag that EvaluateCurve passes.
        UncheckedSampleBSplineN(Degree(curve), DIMENSION, knotPointer, controlPointer, context.LocalClock, result);
    } else {
        UncheckedSampleBSpline(Degree(curve), DIMENSION, knotPointer, controlPointer, context.LocalClock, result);
    }
}

void Identity(const float* parent, const float* inverseWorld, float* world, float* composite) {
    // A null composite output means only the world matrix is wanted; otherwise the composite is
    // built from the inverse world matrix as well.
    if (composite) {
        BuildIdentityWorldPoseComposite(parent, inverseWorld, composite, world);
    } else {
        BuildIdentityWorldPoseOnly(parent, world);
    }
}

void Position(const float* position, const float* parent, const float* inverseWorld, float* world,
              float* composite) {
    if (composite) {
        BuildPositionWorldPoseComposite(position, parent, inverseWorld, composite, world);
    } else {
        BuildPositionWorldPoseOnly(position, parent, world);
    }
}

void PositionOrientation(const float* position, const float* orientation, const float* parent,
                         const float* inverseWorld, float* world, float* composite) {
    if (composite) {
        BuildPositionOrientationWorldPoseComposite(position, orientation, parent, inverseWorld, composite, world);
    } else {
        BuildPositionOrientationWorldPoseOnly(position, orientation, parent, world);
    }
}

// Takes a whole local transform and dispatches on the composite output as the three helpers above
// do.
void Full(const transform& t, const float* parent, const float* inverseWorld, float* world, float* composite) {
    if (composite) {
        BuildFullWorldPoseComposite(t, parent, inverseWorld, composite, world);
    } else {
        BuildFullWorldPoseOnly(t, parent, world);
    }
}

// Two bits per curve: Flags 0x37 gives position 3 (animated), orientation 1 (constant) and
// scale/shear 3.
uint32_t Kind(const bound_transform_track* track, int32_t shift) { return (track->Flags >> shift) & 3u; }

// One part of a local sample by its curve's kind.
void SamplePart(const sample_context& context, const curve2& curve, uint32_t kind, int32_t dimension,
                const float* lodValue, const float* identityVector, bool normalise, uint32_t flag, float* part,
                uint32_t& flags) {
    // Byte count of one part: dimension 9 copies 36 bytes.
    const size_t bytes = sizeof(float) * static_cast<size_t>(dimension);
    switch (kind) {
        // An identity part writes the identity vector and returns without setting its flag, so it
        // stays out of the result's flags.
        case CurveKindIdentity: std::memcpy(part, identityVector, bytes); return;
        // A constant part takes the track's time-0 value rather than reading the curve again.
        case CurveKindConstant: std::memcpy(part, lodValue, bytes); break;
        case CurveKindKeyframed:
            ExtractKeyframe(curve, context.FrameIndex, part, identityVector, dimension);
            break;
        // Animated parts go through EvaluateCurve, which tests the curve's kind again on its own.
        default: EvaluateCurve(context, dimension, curve, part, identityVector, normalise); break;
    }
    flags |= flag;
}

}  // namespace

void EvaluateCurve(const sample_context& context, int32_t dimension, const curve2& curve, float* result,
                   const float* identityVector, bool normalise) {
    // The identity test comes first because the constant test below also accepts identity curves.
    if (CurveIsIdentity(curve)) {
        std::memcpy(result, identityVector, sizeof(float) * static_cast<size_t>(dimension));
        return;
    }
    if (CurveIsConstantOrIdentity(curve)) {
        // A constant curve holds its value at knot 0.
        CurveExtractKnotValue(curve, 0, result, identityVector, dimension);
        return;
    }
    if (CurveIsKeyframed(curve)) {
        // No knot times to search: the keyframe of the frame index stands for the clock.
        ExtractKeyframe(curve, context.FrameIndex, result, identityVector, dimension);
        return;
    }
    float knots[WINDOW_KNOTS];
    float controls[WINDOW_CONTROLS];
    float* knotPointer;
    float* controlPointer;
    // Normalised orientations are made continuous before sampling, so a window that crosses a loop
    // end does not blend opposite quaternions.
    if (BuildWindow(context, dimension, curve, knots, controls, knotPointer, controlPointer, identityVector) &&
        normalise && dimension == 4) {
        EnsureQuaternionContinuity(Degree(curve) + 1, controls);
    }
    SampleBSpline(Degree(curve), dimension, normalise, knotPointer, controlPointer, context.LocalClock, result);
}

void ClearCurveWindows(bound_transform_track& track) {
    // Zeroing nulls each memo's Curve, so the next sample through a memo rebuilds its window.
    std::memset(&track.PositionWindow, 0, sizeof(track.PositionWindow));
    std::memset(&track.OrientationWindow, 0, sizeof(track.OrientationWindow));
}

// The 0, 1, 2 result is used as a base-3 digit in the Samplers index.
int32_t CurveKnotCharacter(const curve2& curve) {
    if (CurveIsIdentity(curve)) {
        return 0;
    }
    return CurveIsConstantOrIdentity(curve) ? 1 : 2;
}

void SampleTrackIII(const sample_context&, const transform_track*, bound_transform_track*, const transform&,
                    const float* inverseWorld4x4, const float* parentMatrix, float* worldResult,
                    float* compositeResult) {
    // All three parts are identity, so the world pose depends only on the parent.
    Identity(parentMatrix, inverseWorld4x4, worldResult, compositeResult);
}

void SampleTrackCII(const sample_context&, const transform_track*, bound_transform_track* track, const transform&,
                    const float* inverseWorld4x4, const float* parentMatrix, float* worldResult,
                    float* compositeResult) {
    // The constant position comes from the track's time-0 value; orientation and scale/shear are
    // identity.
    Position(track->LODTransform.Position, parentMatrix, inverseWorld4x4, worldResult, compositeResult);
}

void SampleTrackCCI(const sample_context&, const transform_track*, bound_transform_track* track, const transform&,
                    const float* inverseWorld4x4, const float* parentMatrix, float* worldResult,
                    float* compositeResult) {
    PositionOrientation(track->LODTransform.Position, track->LODTransform.Orientation, parentMatrix, inverseWorld4x4,
                        worldResult, compositeResult);
}

void SampleTrackCAI(const sample_context& context, const transform_track* sourceTrack, bound_transform_track* track,
                    const transform&, const float* inverseWorld4x4, const float* parentMatrix, float* worldResult,
                    float* compositeResult) {
    float orientation[4];
    // Only the orientation is sampled; the constant position is the time-0 value.
    SampleAnimated<4>(context, sourceTrack->OrientationCurve, track, orientation);
    PositionOrientation(track->LODTransform.Position, orientation, parentMatrix, inverseWorld4x4, worldResult,
                        compositeResult);
}

void SampleTrackAII(const sample_context& context, const transform_track* sourceTrack, bound_transform_track* track,
                    const transform&, const float* inverseWorld4x4, const float* parentMatrix, float* worldResult,
                    float* compositeResult) {
    float position[3];
    // Only the position is sampled; orientation and scale/shear are identity.
    SampleAnimated<3>(context, sourceTrack->PositionCurve, track, position);
    Position(position, parentMatrix, inverseWorld4x4, worldResult, compositeResult);
}

void SampleTrackACI(const sample_context& context, const transform_track* sourceTrack, bound_transform_track* track,
                    const transform&, const float* inverseWorld4x4, const float* parentMatrix, float* worldResult,
                    float* compositeResult) {
    float position[3];
    SampleAnimated<3>(context, sourceTrack->PositionCurve, track, position);
    // Sampled position with the constant time-0 orientation.
    PositionOrientation(position, track->LODTransform.Orientation, parentMatrix, inverseWorld4x4, worldResult,
                        compositeResult);
}

void SampleTrackAAI(const sample_context& context, const transform_track* sourceTrack, bound_transform_track* track,
                    const transform&, const float* inverseWorld4x4, const float* parentMatrix, float* worldResult,
                    float* compositeResult) {
    float position[3];
    float orientation[4];
    SampleAnimated<3>(context, sourceTrack->PositionCurve, track, position);
    // Position and orientation use separate memos of the bound track, so each keeps its own
    // window.
    SampleAnimated<4>(context, sourceTrack->OrientationCurve, track, orientation);
    PositionOrientation(position, orientation, parentMatrix, inverseWorld4x4, worldResult, compositeResult);
}

void SampleTrackUUU(const sample_context& context, const transform_track* sourceTrack, bound_transform_track* track,
                    const transform&, const float* inverseWorld4x4, const float* parentMatrix, float* worldResult,
                    float* compositeResult) {
    transform local;
    // Flags must start at 0 because SampleTrackUUULocal only ORs them in.
    local.Flags = 0;
    SampleTrackUUULocal(context, sourceTrack, track, local);
    Full(local, parentMatrix, inverseWorld4x4, worldResult, compositeResult);
}

void SampleTrackSSS(const sample_context&, const transform_track*, bound_transform_track*,
                    const transform& restTransform, const float* inverseWorld4x4, const float* parentMatrix,
                    float* worldResult, float* compositeResult) {
    // Ignores every curve and poses the bone at the rest transform.
    Full(restTransform, parentMatrix, inverseWorld4x4, worldResult, compositeResult);
}

void SampleTrackIIU(const sample_context& context, const transform_track* sourceTrack, bound_transform_track*,
                    const transform&, const float* inverseWorld4x4, const float* parentMatrix, float* worldResult,
                    float* compositeResult) {
    const curve2& curve = sourceTrack->ScaleShearCurve;
    // An identity scale/shear leaves an identity local transform, so only the parent pose is
    // needed.
    if (CurveIsIdentity(curve)) {
        Identity(parentMatrix, inverseWorld4x4, worldResult, compositeResult);
        return;
    }
    transform local;
    MakeIdentity(local);
    // Position and orientation stay identity from MakeIdentity; only the scale/shear flag is set,
    // also when the curve is constant.
    local.Flags = HasScaleShear;
    if (CurveIsKeyframed(curve)) {
        ExtractKeyframe(curve, context.FrameIndex, &local.ScaleShear[0][0], CurveIdentityScaleShear, 9);
    } else {
        EvaluateCurve(context, 9, curve, &local.ScaleShear[0][0], CurveIdentityScaleShear, false);
    }
    Full(local, parentMatrix, inverseWorld4x4, worldResult, compositeResult);
}

void SampleTrackUUUAtTime0(const sample_context&, const transform_track*, bound_transform_track* track,
                           const transform&, const float* inverseWorld4x4, const float* parentMatrix,
                           float* worldResult, float* compositeResult) {
    // The time-0 transform stands for the whole track, with no curve read.
    Full(track->LODTransform, parentMatrix, inverseWorld4x4, worldResult, compositeResult);
}

void SampleTrackUUUBlendWithTime0(const sample_context& context, const transform_track* sourceTrack,
                                  bound_transform_track* track, const transform&, const float* inverseWorld4x4,
                                  const float* parentMatrix, float* worldResult, float* compositeResult, float blend) {
    transform local;
    local.Flags = 0;
    SampleTrackUUULocal(context, sourceTrack, track, local);
    // result = (1 - blend) x sample + blend x time-0 value, so blend 0 keeps the sample and 1
    // gives the time-0 pose; passing local as both result and input works because the blend is
    // built in a temporary first.
    LinearBlendTransform(local, local, blend, track->LODTransform);
    Full(local, parentMatrix, inverseWorld4x4, worldResult, compositeResult);
}

// Specialised entries sit at 0 (III), 9 (CII), 12 (CCI), 15 (CAI), 18 (AII), 21 (ACI) and 24
// (AAI), all with identity scale/shear; every other index, including any non-identity scale/shear
// or an identity position with a non-identity orientation, falls back to the general UUU sampler.
track_sampler* const Samplers[27] = {
    SampleTrackIII, SampleTrackUUU, SampleTrackUUU, SampleTrackUUU, SampleTrackUUU, SampleTrackUUU, SampleTrackUUU,
    SampleTrackUUU, SampleTrackUUU, SampleTrackCII, SampleTrackUUU, SampleTrackUUU, SampleTrackCCI, SampleTrackUUU,
    SampleTrackUUU, SampleTrackCAI, SampleTrackUUU, SampleTrackUUU, SampleTrackAII, SampleTrackUUU, SampleTrackUUU,
    SampleTrackACI, SampleTrackUUU, SampleTrackUUU, SampleTrackAAI, SampleTrackUUU, SampleTrackUUU,
};

track_sampler* GetTrackSamplerFor(const transform_track& track) {
    if (TransformTrackHasKeyframedCurves(track)) {
        return SampleTrackUUU;  // the specialised samplers read no keyframes
    }
    // Animated position, constant orientation and identity scale/shear give 9 x 2 + 3 x 1 + 0 =
    // 21, which is ACI.
    return Samplers[9 * CurveKnotCharacter(track.PositionCurve) + 3 * CurveKnotCharacter(track.OrientationCurve) +
                    CurveKnotCharacter(track.ScaleShearCurve)];
}

track_sampler* GetTrackSamplerSSS() { return SampleTrackSSS; }

track_sampler* GetTrackSamplerIIU() { return SampleTrackIIU; }

void SampleTrackUUULocal(const sample_context& context, const transform_track* sourceTrack,
                         const bound_transform_track* track, transform& result) {
    const transform& lod = track->LODTransform;
    // Kinds come from the bound track's flags and constants from its time-0 transform, so both
    // must match the source track's curves.
    SamplePart(context, sourceTrack->PositionCurve, Kind(track, POSITION_CURVE_SHIFT), 3, lod.Position,
               CurveIdentityPosition, false, HasPosition, result.Position, result.Flags);
    SamplePart(context, sourceTrack->OrientationCurve, Kind(track, ORIENTATION_CURVE_SHIFT), 4, lod.Orientation,
               CurveIdentityOrientation, true, HasOrientation, result.Orientation, result.Flags);
    SamplePart(context, sourceTrack->ScaleShearCurve, Kind(track, SCALE_SHEAR_CURVE_SHIFT), 9, &lod.ScaleShear[0][0],
               CurveIdentityScaleShear, false, HasScaleShear, &result.ScaleShear[0][0], result.Flags);
}

void SampleTrackUUULocalAtTime0(const transform_track* sourceTrack, transform& result) {
    MakeIdentity(result);
    // Each non-identity curve contributes its value at knot 0 and sets its flag; identity parts
    // keep MakeIdentity's values with no flag.
    if (!CurveIsIdentity(sourceTrack->PositionCurve)) {
        result.Flags |= HasPosition;
        CurveExtractKnotValue(sourceTrack->PositionCurve, 0, result.Position, CurveIdentityPosition, 3);
    }
    if (!CurveIsIdentity(sourceTrack->OrientationCurve)) {
        result.Flags |= HasOrientation;
        float* q = result.Orientation;
        CurveExtractKnotValue(sourceTrack->OrientationCurve, 0, q, CurveIdentityOrientation, 4);
        // The sum of squares is taken in double before the square root; the quaternion is then
        // scaled to unit length.
        const float length = static_cast<float>(std::sqrt(static_cast<double>(q[0] * q[0] + q[1] * q[1] +
                                                                              q[2] * q[2] + q[3] * q[3])));
        const float inverse = 1.0f / length;
        for (int k = 0; k < 4; ++k) {
            q[k] *= inverse;
        }
    }
    if (!CurveIsIdentity(sourceTrack->ScaleShearCurve)) {
        result.Flags |= HasScaleShear;
        CurveExtractKnotValue(sourceTrack->ScaleShearCurve, 0, &result.ScaleShear[0][0], CurveIdentityScaleShear, 9);
    }
}

void SampleTrackPOLocal(const sample_context& context, const transform_track* sourceTrack,
                        const bound_transform_track*, float position[3], float orientation[4]) {
    // The bound track is not read; each curve's kind is tested on the curve itself.
    if (CurveIsIdentity(sourceTrack->PositionCurve)) {
        std::memcpy(position, CurveIdentityPosition, 3 * sizeof(float));
    } else {
        EvaluateCurve(context, 3, sourceTrack->PositionCurve, position, CurveIdentityPosition, false);
    }
    if (CurveIsIdentity(sourceTrack->OrientationCurve)) {
        std::memcpy(orientation, CurveIdentityOrientation, 4 * sizeof(float));
    } else {
        EvaluateCurve(context, 4, sourceTrack->OrientationCurve, orientation, CurveIdentityOrientation, true);
    }
}

bool TransformTrackHasKeyframedCurves(const transform_track& track) {
    return CurveIsKeyframed(track.PositionCurve) || CurveIsKeyframed(track.OrientationCurve) ||
           CurveIsKeyframed(track.ScaleShearCurve);
}

// The index is set to -1 before any test, so every false return leaves -1.
bool FindTrackByName(const track_group* group, const char* name, int32_t& trackIndex) {
    trackIndex = -1;
    if (!group) {
        return false;
    }
    const transform_track* tracks = group->TransformTracks;
    // Unsorted groups are scanned in order and return the first equal name.
    if (!(static_cast<uint32_t>(group->AccumulationFlags) & TRACK_GROUP_SORTED_FLAG)) {
        for (int32_t i = 0; i < group->TransformTrackCount; ++i) {
            if (StringsAreEqualOrCallback(tracks[i].Name, name)) {
                trackIndex = i;
                return true;
            }
        }
        return false;
    }
    int32_t first = 0;
    int32_t count = group->TransformTrackCount;
    // Binary search over [first, first + count): with 5 tracks it tests track 2, then on a greater
    // name track 4, then on a smaller one track 3; among duplicate names it returns whichever it
    // meets first.
    while (count > 0) {
        const int32_t half = count / 2;
        const int32_t difference = StringDifferenceOrCallback(name, tracks[first + half].Name);
        if (difference == 0) {
            trackIndex = first + half;
            return true;
        }
        if (difference < 0) {
            count = half;
        } else {
            first += half + 1;
            count -= half + 1;
        }
    }
    return false;
}

bool FindTrackByRule(const track_group* group, const char* name, const char* trackPattern, int32_t& trackIndex) {
    trackIndex = -1;
    if (!group) {
        return false;
    }
    // A capture one character longer than the name can never equal it, so
    // the name's length bounds the buffer.
    const int32_t capacity = StringLength(name) + 2;
    // Names whose capacity fits in 256 bytes use the stack buffer; longer ones allocate, and a
    // failed allocation returns false with the index at -1.
    char small[256];
    char* captured = capacity <= static_cast<int32_t>(sizeof(small)) ? small
                                                                      : static_cast<char*>(RIG_ALLOCATE(1, capacity));
    if (!captured) {
        return false;
    }
    // Tracks are tried in order, and the first whose pattern capture equals the name wins.
    for (int32_t i = 0; i < group->TransformTrackCount; ++i) {
        if (WildCardMatch(group->TransformTracks[i].Name, trackPattern, captured, capacity) &&
            StringsAreEqual(captured, name)) {
            trackIndex = i;
            break;
        }
    }
    // Only a heap buffer is released.
    if (captured != small) {
        RIG_DEALLOCATE(captured);
    }
    return trackIndex >= 0;
}

uint32_t GetTrackGroupFlags(const track_group& group, uint32_t& flags, uint32_t& secondField) {
    // A flags word of 0x00030002 gives flags 0x2 and second field 0x3.
    flags = static_cast<uint32_t>(group.AccumulationFlags) & 0xFFFFu;
    secondField = static_cast<uint32_t>(group.AccumulationFlags >> 16);
    return flags;
}

float GetTrackMaskBoneWeight(const track_mask& mask, int32_t boneIndex) {
    // Negative or out-of-range indices get the default: with 4 weights, index 4 or -1 reads
    // DefaultWeight.
    return boneIndex >= 0 && boneIndex < mask.BoneWeightCount ? mask.BoneWeights[boneIndex] : mask.DefaultWeight;
}

void FreeTrackMask(track_mask* mask) {
    // A null mask is ignored.
    if (mask) {
        CallDeallocate("rig_track_mask", 164, mask);
    }
}

void ComputePeriodicLoopVector(const periodic_loop& loop, float seconds, float result[3]) {
    // Offset along a helix: Radius x (cos - 1) along BasisX and Radius x sin along BasisY trace a
    // circle that starts at the origin, while the axis term advances linearly; at 0 seconds all
    // three terms are 0.
    const float angle = loop.dAngle * seconds;
    const float cosine = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float sine = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float alongAxis = loop.dZ * seconds;
    const float alongX = loop.Radius * (cosine - 1.0f);
    // At an angle of pi/2 the offset is -Radius along BasisX plus Radius along BasisY, plus the
    // axial advance.
    const float alongY = loop.Radius * sine;
    for (int k = 0; k < 3; ++k) {
        result[k] = loop.Axis[k] * alongAxis + loop.BasisX[k] * alongX + loop.BasisY[k] * alongY;
    }
}

void ComputePeriodicLoopLog(const periodic_loop& loop, float seconds, float result[3]) {
    // The axis scaled by the angle turned after the given seconds: an axis-angle rotation vector
    // with neither the axial advance nor the radius.
    const float angle = loop.dAngle * seconds;
    for (int k = 0; k < 3; ++k) {
        result[k] = loop.Axis[k] * angle;
    }
}

}  // namespace rig
