#pragma once
// World poses: one 4x4 world matrix per bone and, optionally, one composite
// (skinning) matrix per bone, the bone's inverse rest matrix times its world
// matrix. All matrices are row-vector 4x4 on 16-byte boundaries. The per-bone
// work goes through replaceable routines; each starts as its _Generic form.

#include <cstdint>

namespace rig {

struct skeleton;
struct local_pose;
struct transform;

struct world_pose {
    int32_t BoneCount;
    float* WorldTransformBuffer;      // BoneCount matrices
    float* CompositeTransformBuffer;  // BoneCount matrices, or null
};

enum composite_flag : int32_t {
    IncludeComposites = 0,
    ExcludeComposites = 1,
};

typedef void build_identity_world_pose_only(const float* parent, float* world);
typedef void build_position_world_pose_only(const float* position, const float* parent, float* world);
typedef void build_position_orientation_world_pose_only(const float* position, const float* orientation,
                                                        const float* parent, float* world);
typedef void build_full_world_pose_only(const transform& t, const float* parent, float* world);
typedef void build_single_composite_from_world_pose(const float* inverseWorld4x4, const float* world,
                                                    float* composite);
typedef void build_identity_world_pose_composite(const float* parent, const float* inverseWorld4x4, float* composite,
                                                 float* world);
typedef void build_position_world_pose_composite(const float* position, const float* parent,
                                                 const float* inverseWorld4x4, float* composite, float* world);
typedef void build_position_orientation_world_pose_composite(const float* position, const float* orientation,
                                                             const float* parent, const float* inverseWorld4x4,
                                                             float* composite, float* world);
typedef void build_full_world_pose_composite(const transform& t, const float* parent, const float* inverseWorld4x4,
                                             float* composite, float* world);

extern build_identity_world_pose_only* BuildIdentityWorldPoseOnly;
extern build_position_world_pose_only* BuildPositionWorldPoseOnly;
extern build_position_orientation_world_pose_only* BuildPositionOrientationWorldPoseOnly;
extern build_full_world_pose_only* BuildFullWorldPoseOnly;
extern build_single_composite_from_world_pose* BuildSingleCompositeFromWorldPose;
// The same product written transposed, as 3 rows of 4.
extern build_single_composite_from_world_pose* BuildSingleCompositeFromWorldPoseTranspose;
extern build_identity_world_pose_composite* BuildIdentityWorldPoseComposite;
extern build_position_world_pose_composite* BuildPositionWorldPoseComposite;
extern build_position_orientation_world_pose_composite* BuildPositionOrientationWorldPoseComposite;
extern build_full_world_pose_composite* BuildFullWorldPoseComposite;

void BuildIdentityWorldPoseOnly_Generic(const float* parent, float* world);
void BuildPositionWorldPoseOnly_Generic(const float* position, const float* parent, float* world);
void BuildPositionOrientationWorldPoseOnly_Generic(const float* position, const float* orientation,
                                                   const float* parent, float* world);
void BuildFullWorldPoseOnly_Generic(const transform& t, const float* parent, float* world);
void BuildSingleCompositeFromWorldPose_Generic(const float* inverseWorld4x4, const float* world, float* composite);
void BuildSingleCompositeFromWorldPoseTranspose_Generic(const float* inverseWorld4x4, const float* world,
                                                        float* composite);
void BuildIdentityWorldPoseComposite_Generic(const float* parent, const float* inverseWorld4x4, float* composite,
                                             float* world);
void BuildPositionWorldPoseComposite_Generic(const float* position, const float* parent,
                                             const float* inverseWorld4x4, float* composite, float* world);
void BuildPositionOrientationWorldPoseComposite_Generic(const float* position, const float* orientation,
                                                        const float* parent, const float* inverseWorld4x4,
                                                        float* composite, float* world);
void BuildFullWorldPoseComposite_Generic(const transform& t, const float* parent, const float* inverseWorld4x4,
                                         float* composite, float* world);

// One bone by its local transform's flags.
void BWP_Dispatch(const transform& t, const float* parent, const float* inverseWorld4x4, float* composite,
                  float* world);
void BWPNC_Dispatch(const transform& t, const float* parent, float* world);

// 0 (logged) when the block would not fit in 32 bits.
int32_t GetResultingWorldPoseSize(int32_t boneCount, composite_flag flag);
world_pose* NewWorldPoseInPlace(int32_t boneCount, composite_flag flag, void* memory);
world_pose* NewWorldPose(int32_t boneCount);  // with composites
void FreeWorldPose(world_pose* pose);

// Null for an index outside [0, BoneCount) and for composites of a pose without them.
float* GetWorldPose4x4(const world_pose& pose, int32_t boneIndex);
float* GetWorldPoseComposite4x4(const world_pose& pose, int32_t boneIndex);
float* GetWorldPose4x4Array(const world_pose& pose);
float* GetWorldPoseComposite4x4Array(const world_pose& pose);

// A null offset is the identity. Parents come before children in a skeleton.
void BuildWorldPose(const skeleton& skeleton, int32_t firstBone, int32_t boneCount, const local_pose& localPose,
                    const float* offset4x4, world_pose& result);
void BuildWorldPoseLOD(const skeleton& skeleton, int32_t firstBone, int32_t boneCount, int32_t firstValidLocalBone,
                       int32_t validLocalBoneCount, const local_pose& localPose, const float* offset4x4,
                       world_pose& result);
void BuildWorldPoseNoCompositeLOD(const skeleton& skeleton, int32_t firstBone, int32_t boneCount,
                                  int32_t firstValidLocalBone, int32_t validLocalBoneCount,
                                  const local_pose& localPose, const float* offset4x4, world_pose& result);
void BuildRestWorldPose(const skeleton& skeleton, int32_t firstBone, int32_t boneCount, const float* offset4x4,
                        world_pose& result);
void BuildWorldPoseComposites(const skeleton& skeleton, int32_t firstBone, int32_t boneCount, world_pose& result);

// The leading bones whose LOD error reaches AllowedError x the fading factor
// (all bones for an allowed error of 0 or a skeleton without a LOD type).
int32_t GetBoneCountForLOD(const skeleton* skeleton, float allowedError);

// For tests: every routine back to its _Generic form.
void ResetWorldPoseRoutines();

}  // namespace rig
