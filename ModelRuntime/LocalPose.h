#pragma once
// Local poses: one transform per bone relative to its parent, the weighted
// sum of every control of a model instance. A pass begins (its traversal
// number goes up, so every entry counts as unwritten), controls accumulate
// weighted transforms, and the end fills missing weight from the rest pose,
// fades bones of little importance toward it and normalises.

#include <cstdint>

#include "ModelRuntime/DataType.h"
#include "ModelRuntime/Transform.h"

namespace rig {

struct skeleton;
struct track_mask;

#pragma pack(push, 4)

struct local_pose_transform {
    float Weight;   // summed in the current pass
    int32_t Count;  // contributions in the current pass
    transform Transform;
    int32_t TraversalID;  // the pass that last wrote the entry
};

struct local_pose {
    int32_t TransformCount;  // the bone count
    local_pose_transform* Transforms;  // on a 16-byte boundary
    float FillThreshold;
    int32_t TraversalID;
    local_pose* NextPose;
};

#pragma pack(pop)

static_assert(sizeof(local_pose_transform) == 80 && __builtin_offsetof(local_pose_transform, Transform) == 8 &&
              __builtin_offsetof(local_pose_transform, TraversalID) == 76);
static_assert(sizeof(local_pose) == 28 && __builtin_offsetof(local_pose, Transforms) == 4 &&
              __builtin_offsetof(local_pose, FillThreshold) == 12 && __builtin_offsetof(local_pose, NextPose) == 20);

extern const data_type_definition LocalPoseType[];
extern const data_type_definition LocalPoseTransformType[];

// How the sign of an accumulated orientation is chosen.
enum quaternion_mode : int8_t {
    BlendQuaternionDirectly = 0,
    BlendQuaternionInverted = 1,
    BlendQuaternionNeighborhooded = 2,     // against the bone's rest orientation
    BlendQuaternionAccumulNeighborhooded = 3,  // against what the pass has so far
};

// Levels of detail: a bone or track whose LOD error is at least the allowed
// error is sampled in full, one at or below AllowedError x the fading factor
// takes its stored value alone, and one between is blended toward it with
// scaler x (AllowedError - error). Both are 0 for an allowed error of 0 or less.
extern float Global_AllowedLODErrorFadingFactor;
void FindAllowedErrorNumbers(float allowedError, float& allowedErrorEnd, float& allowedErrorScaler);

// 0 (logged) when the block would not fit in 32 bits.
int32_t GetResultingLocalPoseSize(int32_t boneCount);
local_pose* NewLocalPoseInPlace(int32_t boneCount, void* memory);
local_pose* NewLocalPose(int32_t boneCount);
void FreeLocalPose(local_pose* pose);
int32_t GetLocalPoseBoneCount(const local_pose& pose);
transform* GetLocalPoseTransform(const local_pose& pose, int32_t boneIndex);

void BeginLocalPoseAccumulation(local_pose& pose, int32_t firstBone, int32_t boneCount, const int32_t* sparseBoneArray);
// Adds weight x transform to entry `localPoseBoneIndex`, with the orientation's
// sign chosen by the mode against skeleton bone `skeletonBoneIndex`.
void AccumulateLocalTransform(local_pose& pose, int32_t localPoseBoneIndex, int32_t skeletonBoneIndex, float weight,
                              const skeleton& skeleton, quaternion_mode mode, const transform& t);
void EndLocalPoseAccumulationLOD(local_pose& pose, int32_t firstBone, int32_t boneCount, const skeleton& skeleton,
                                 float allowedError, const int32_t* sparseBoneArray);

// Blends `composite` into `base` by a weight between weightNone and weightAll
// chosen per bone by the mask (weightAll everywhere without one).
void ModulationCompositeLocalPoseSparse(local_pose& base, float weightNone, float weightAll, const track_mask* mask,
                                        const local_pose& composite, const int32_t* sparseBoneArray);
void CopyLocalPose(const local_pose& source, local_pose& destination);

// For tests: the fading factor back to 0.8.
void ResetLocalPoseGlobals();

}  // namespace rig
