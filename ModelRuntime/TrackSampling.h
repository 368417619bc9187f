#pragma once
// Track sampling: a transform track animates one bone with a position
// (dimension 3), an orientation (4, a unit quaternion) and a scale/shear (9)
// curve. It is sampled at a control's local time either into a local
// transform or straight into the bone's world and composite matrices through
// one of 27 samplers, chosen once per bound track from the kinds of its
// curves. Also the track lookups of a track group, track masks and the
// periodic-loop motion of root motion.

#include <cstdint>

#include "ModelRuntime/Transform.h"

namespace rig {

struct curve2;
struct transform_track;
struct track_group;
struct periodic_loop;

struct sample_context {
    float LocalClock;     // seconds within the animation
    float LocalDuration;
    bool UnderflowLoop;   // the control loops before the start
    bool OverflowLoop;    // the control loops after the end
    int32_t FrameIndex;   // the keyframe of keyframed curves
};

struct bound_transform_track;

typedef void track_sampler(const sample_context& context, const transform_track* sourceTrack,
                           bound_transform_track* track, const transform& restTransform,
                           const float* inverseWorld4x4, const float* parentMatrix, float* worldResult,
                           float* compositeResult);

// How each curve of a bound track behaves: two bits per curve.
enum bound_curve_kind : uint8_t {
    CurveKindIdentity = 0,
    CurveKindConstant = 1,
    CurveKindKeyframed = 2,
    CurveKindAnimated = 3,
};
constexpr int32_t POSITION_CURVE_SHIFT = 0;
constexpr int32_t ORIENTATION_CURVE_SHIFT = 2;
constexpr int32_t SCALE_SHEAR_CURVE_SHIFT = 4;

// The B-spline window a direct-path sampler last decoded for one animated
// curve of a bound track. Consecutive frames mostly fall in the same knot
// interval, whose window stays the same while the curve, the interval, the
// loop state and the duration do: it is then reused instead of decoded again.
// Empty (null curve) when bound; a fixed size, part of the bound track.
struct curve_window_memo {
    const void* Curve;             // the curve's record; null when empty
    const float* InPlaceKnots;     // the window lies in the record itself,
    const float* InPlaceControls;  // or, when null, in the buffers below
    int32_t KnotIndex;
    float Duration;
    uint8_t Loops;                 // bit 0 underflow, bit 1 overflow
    uint8_t Middle;                // the slot of the found knot in the buffers
    float Knots[6];                // 2 x the highest degree
    float Controls[24];            // as many orientations
};

// One bone's share of an animation binding.
struct bound_transform_track {
    int16_t SourceTrackIndex;  // -1 without a source track
    int8_t QuaternionMode;     // quaternion_mode
    uint8_t Flags;             // bound_curve_kind per curve
    const transform_track* SourceTrack;
    track_sampler* Sampler;    // for the direct path
    float LODError;
    transform LODTransform;    // the track's value at time 0
    curve_window_memo PositionWindow;
    curve_window_memo OrientationWindow;
};

// Empties both window memos of a bound track.
void ClearCurveWindows(bound_transform_track& track);

struct track_mask {
    float DefaultWeight;
    int32_t BoneWeightCount;
    float* BoneWeights;
};

// Curve evaluation: identity and constant curves give their value, a
// keyframed one its keyframe at the context's frame index, any other the
// B-spline at the local clock, periodic across the ends the control loops over.
void EvaluateCurve(const sample_context& context, int32_t dimension, const curve2& curve, float* result,
                   const float* identityVector, bool normalise);
// 0 identity, 1 constant, 2 animated.
int32_t CurveKnotCharacter(const curve2& curve);

track_sampler* GetTrackSamplerFor(const transform_track& track);
track_sampler* GetTrackSamplerSSS();
track_sampler* GetTrackSamplerIIU();

// Indexed 9 x kind(position) + 3 x kind(orientation) + kind(scale/shear).
extern track_sampler* const Samplers[27];

track_sampler SampleTrackIII, SampleTrackCII, SampleTrackCCI, SampleTrackCAI, SampleTrackAII, SampleTrackACI,
    SampleTrackAAI, SampleTrackUUU, SampleTrackSSS, SampleTrackIIU, SampleTrackUUUAtTime0;
void SampleTrackUUUBlendWithTime0(const sample_context& context, const transform_track* sourceTrack,
                                  bound_transform_track* track, const transform& restTransform,
                                  const float* inverseWorld4x4, const float* parentMatrix, float* worldResult,
                                  float* compositeResult, float blend);

// ORs the flags of the parts it writes into result: pass a transform whose flags are 0.
void SampleTrackUUULocal(const sample_context& context, const transform_track* sourceTrack,
                         const bound_transform_track* track, transform& result);
void SampleTrackUUULocalAtTime0(const transform_track* sourceTrack, transform& result);
void SampleTrackPOLocal(const sample_context& context, const transform_track* sourceTrack,
                        const bound_transform_track* track, float position[3], float orientation[4]);

bool TransformTrackHasKeyframedCurves(const transform_track& track);
// -1 and false when absent (or for a null group).
bool FindTrackByName(const track_group* group, const char* name, int32_t& trackIndex);
// The first track whose name, matched against the pattern, captures exactly `name`.
bool FindTrackByRule(const track_group* group, const char* name, const char* trackPattern, int32_t& trackIndex);
// The low 16 bits of the flags word; the second field is the word shifted right by 16.
uint32_t GetTrackGroupFlags(const track_group& group, uint32_t& flags, uint32_t& secondField);
// Bit 1 of a track group's flags: its transform tracks are sorted by name.
constexpr uint32_t TRACK_GROUP_SORTED_FLAG = 2;

float GetTrackMaskBoneWeight(const track_mask& mask, int32_t boneIndex);
void FreeTrackMask(track_mask* mask);

void ComputePeriodicLoopVector(const periodic_loop& loop, float seconds, float result[3]);
void ComputePeriodicLoopLog(const periodic_loop& loop, float seconds, float result[3]);

}  // namespace rig
