/*
 * Declares the flat, C-callable surface of the model runtime: every type is either
 * forward-declared or brought in by header and given a global rig_ alias, so callers pass opaque
 * pointers and never rely on layouts. Objects come in New/Free or Read/Free pairs, and the caller
 * owns whatever a New, Read, Instantiate or End call returns until the matching Free call. Files
 * are read first, then models are instantiated from them, animations are bound to instances
 * through controls, and poses are sampled and turned into world matrices. Booleans cross this
 * boundary as int32_t.
 */
#pragma once
// The flat entry points through which the game's model layer reaches the
// runtime: Rig<Operation> forwards to the runtime's operation, returning a
// boolean as exactly 0 or 1 and passing a boolean argument on as 0 or 1.

#include <cstdint>

#include "ModelRuntime/DataType.h"
#include "ModelRuntime/FileInfo.h"
#include "ModelRuntime/FileReader.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"
#include "ModelRuntime/Skeleton.h"
#include "ModelRuntime/Transform.h"

namespace rig {
// These types are only named here, so callers can hold and pass pointers to them but cannot
// create, copy or inspect them except through the entry points below.
struct control;
struct controlled_animation_builder;
struct file;
struct local_pose;
struct mesh_binding;
struct mesh_deformer;
struct model_instance;
struct rig_file_header;
struct rig_section;
struct track_mask;
struct world_pose;
}  // namespace rig

// Each alias names exactly the same type as its rig counterpart, so a pointer obtained under one
// name can be passed where the other is expected without a cast.
typedef rig::transform rig_transform;
typedef rig::skeleton rig_skeleton;
typedef rig::model rig_model;
typedef rig::mesh rig_mesh;
typedef rig::material rig_material;
typedef rig::texture rig_texture;
typedef rig::pixel_layout rig_pixel_layout;
typedef rig::animation rig_animation;
typedef rig::track_group rig_track_group;
typedef rig::tri_material_group rig_tri_material_group;
typedef rig::file rig_file;
typedef rig::local_pose rig_local_pose;
typedef rig::world_pose rig_world_pose;
typedef rig::model_instance rig_model_instance;
typedef rig::control rig_control;
typedef rig::controlled_animation_builder rig_controlled_animation_builder;
typedef rig::track_mask rig_track_mask;
typedef rig::mesh_binding rig_mesh_binding;
typedef rig::mesh_deformer rig_mesh_deformer;
typedef rig::file_info rig_file_info;
typedef rig::file_reader rig_file_reader;
typedef rig::variant rig_variant;
typedef rig::data_type_definition rig_data_type_definition;
typedef rig::log_callback rig_log_callback;
typedef rig::log_message_type rig_log_message_type;
typedef rig::log_message_origin rig_log_message_origin;

// Transforms and skeleton helpers.
void RigMultiply(rig_transform* result, const rig_transform* a, const rig_transform* b);
void RigBuildInverse(rig_transform* result, const rig_transform* source);
void RigBuildCompositeTransform4x4(const rig_transform* transform, float* result);
// Transforms and parent indices are read at their own strides, which lets both arrays sit inside
// larger per-bone records. boneIndex picks the single bone whose transform is written to result.
void RigBuildSkeletonRelativeTransform(int32_t transformStride, const rig_transform* transforms,
                                       int32_t parentStride, const int32_t* parentIndices, int32_t boneIndex,
                                       rig_transform* result);

// Files.
rig_file* RigReadEntireFile(const char* fileName);
rig_file* RigReadEntireFileFromReader(rig_file_reader* reader);
// Releases a file from RigReadEntireFile or RigReadEntireFileFromReader. Anything obtained from
// that file, such as its file info, must not be used afterwards.
void RigFreeFile(rig_file* file);
const char* RigGetStandardSectionName(int32_t sectionIndex);
rig::rig_section* RigGetRIGSectionArray(const rig::rig_file_header* header);
// The result points into the file's own memory or into a conversion buffer that the file keeps. It
// may be null when the file has no root object or its root type cannot be accepted.
rig_file_info* RigGetFileInfo(rig_file* file);
void RigInitializeFileReader(const char* sourceFile, int32_t sourceLine,
                             rig::close_file_reader_callback* closeCallback,
                             rig::read_at_most_callback* readAtMostCallback, rig_file_reader* reader);
// RigReadEntireFile opens its reader only through this callback. While none is set, reading by
// file name fails with an error instead of opening anything.
void RigSetDefaultFileReaderOpenCallback(rig::open_file_reader_callback* callback);

// Data types, log and memory.
int32_t RigGetTotalObjectSize(const rig_data_type_definition* definition);
int32_t RigFindMatchingMember(const rig_data_type_definition* definition, void* object, const char* name,
                              rig_variant* result);
void RigSetLogCallback(const rig_log_callback* callback);
const char* RigGetLogMessageTypeString(rig_log_message_type type);
const char* RigGetLogMessageOriginString(rig_log_message_origin origin);
void RigSetAllocator(rig::allocate_callback* allocate, rig::deallocate_callback* deallocate);

// Meshes.
const rig_data_type_definition* RigGetMeshVertexType(const rig_mesh* mesh);
int32_t RigGetMeshVertexCount(const rig_mesh* mesh);
void* RigGetMeshVertices(const rig_mesh* mesh);
int32_t RigGetMeshTriangleGroupCount(const rig_mesh* mesh);
rig_tri_material_group* RigGetMeshTriangleGroups(const rig_mesh* mesh);
int32_t RigMeshIsRigid(const rig_mesh* mesh);
// Together with RigGetMeshBytesPerIndex, this describes the buffer returned by RigGetMeshIndices.
int32_t RigGetMeshIndexCount(const rig_mesh* mesh);
int32_t RigGetMeshBytesPerIndex(const rig_mesh* mesh);
void* RigGetMeshIndices(const rig_mesh* mesh);

// Mesh bindings and deformers.
rig_mesh_binding* RigNewMeshBinding(const rig_mesh* mesh, const rig_skeleton* fromSkeleton,
                                    const rig_skeleton* toSkeleton);
void RigFreeMeshBinding(rig_mesh_binding* binding);
int32_t* RigGetMeshBindingFromBoneIndices(const rig_mesh_binding* binding);
rig_mesh_deformer* RigNewMeshDeformer(const rig_data_type_definition* sourceLayout,
                                      const rig_data_type_definition* destLayout, int32_t deformationType,
                                      int32_t tailFlag);
void RigFreeMeshDeformer(rig_mesh_deformer* deformer);
void RigDeformVertices(const rig_mesh_deformer* deformer, const int32_t* matrixIndices, const float* matrices,
                       int32_t vertexCount, const void* sourceVertices, void* destVertices);

// Textures.
int32_t RigCopyTextureImage(const rig_texture* texture, int32_t imageIndex, int32_t mipIndex,
                            const rig_pixel_layout* layout, int32_t width, int32_t height, int32_t stride,
                            void* pixels);
int32_t RigTextureHasAlpha(const rig_texture* texture);

// Ready-made layouts to pass as the layout argument of RigCopyTextureImage. Each is a const
// pointer to a const layout, so neither the pointer nor what it points to can be changed.
extern const rig_pixel_layout* const RigRGB555PixelFormat;
extern const rig_pixel_layout* const RigRGB565PixelFormat;
extern const rig_pixel_layout* const RigRGBA5551PixelFormat;
extern const rig_pixel_layout* const RigRGBA4444PixelFormat;
extern const rig_pixel_layout* const RigRGB888PixelFormat;
extern const rig_pixel_layout* const RigRGBA8888PixelFormat;
extern const rig_pixel_layout* const RigARGB8888PixelFormat;
extern const rig_pixel_layout* const RigBGR555PixelFormat;
extern const rig_pixel_layout* const RigBGR565PixelFormat;
extern const rig_pixel_layout* const RigBGRA5551PixelFormat;
extern const rig_pixel_layout* const RigBGRA4444PixelFormat;
extern const rig_pixel_layout* const RigBGR888PixelFormat;
extern const rig_pixel_layout* const RigBGRA8888PixelFormat;

// Model instances and sampling.
rig_model_instance* RigInstantiateModel(const rig_model* model);
void RigFreeModelInstance(rig_model_instance* instance);
const rig_model* RigGetSourceModel(const rig_model_instance* instance);
void RigSetModelClock(rig_model_instance* instance, float newClock);
// Never blends toward the rest pose for LOD (allowed error 0).
void RigSampleModelAnimations(rig_model_instance* instance, int32_t firstBone, int32_t boneCount,
                              rig_local_pose* result);
// offset4x4 points to a 4x4 matrix of 16 floats. scratch is a local pose the call may overwrite,
// and result receives the world pose.
void RigSampleModelAnimationsAccelerated(rig_model_instance* instance, int32_t boneCount, const float* offset4x4,
                                         rig_local_pose* scratch, rig_world_pose* result);
// modelMatrix4x4 and destination4x4 each cover 16 floats, and inverse is a flag passed as 0 or 1.
void RigUpdateModelMatrix(rig_model_instance* instance, float secondsElapsed, const float* modelMatrix4x4,
                          float* destination4x4, int32_t inverse);

// Controls and controlled animations.
void RigFreeControl(rig_control* control);
float RigGetControlClock(const rig_control* control);
float RigGetControlWeight(const rig_control* control);
void RigSetControlWeight(rig_control* control, float weight);
int32_t RigGetControlLoopCount(const rig_control* control);
void RigSetControlLoopCount(rig_control* control, int32_t loopCount);
int32_t RigGetControlLoopIndex(rig_control* control);
void RigSetControlLoopIndex(rig_control* control, int32_t loopIndex);
float RigGetControlSpeed(const rig_control* control);
void RigSetControlSpeed(rig_control* control, float speed);
float RigGetControlDuration(const rig_control* control);
float RigGetControlDurationLeft(rig_control* control);
int32_t RigControlIsActive(const rig_control* control);
void RigSetControlActive(rig_control* control, int32_t active);
float RigGetControlLocalDuration(const rig_control* control);
float RigGetControlEffectiveWeight(const rig_control* control);
void RigSetControlEaseIn(rig_control* control, int32_t easeIn);
void RigSetControlEaseOut(rig_control* control, int32_t easeOut);
void RigSetControlEaseInCurve(rig_control* control, float startSeconds, float endSeconds, float a, float b, float c,
                              float d);
void RigSetControlEaseOutCurve(rig_control* control, float startSeconds, float endSeconds, float a, float b,
                               float c, float d);
float RigGetControlRawLocalClock(rig_control* control);
void RigSetControlRawLocalClock(rig_control* control, float localClock);
void RigRecenterAllControlClocks(float offset);
// Builder protocol: Begin creates a builder for one animation starting at startTime, the
// SetTrackGroup calls configure it, and End consumes it and returns the control, which is later
// released with RigFreeControl.
rig_controlled_animation_builder* RigBeginControlledAnimation(float startTime, const rig_animation* animation);
rig_control* RigEndControlledAnimation(rig_controlled_animation_builder* builder);
void RigSetTrackGroupTarget(rig_controlled_animation_builder* builder, int32_t trackGroupIndex,
                            rig_model_instance* instance);
void RigSetTrackGroupAccumulation(rig_controlled_animation_builder* builder, int32_t trackGroupIndex,
                                  int32_t mode);

// Animation bindings.
int32_t RigFindTrackGroupForModel(const rig_animation* animation, const char* modelName, int32_t* trackGroupIndex);

// Poses.
rig_local_pose* RigNewLocalPose(int32_t boneCount);
void RigFreeLocalPose(rig_local_pose* pose);
rig_transform* RigGetLocalPoseTransform(const rig_local_pose* pose, int32_t boneIndex);
void RigModulationCompositeLocalPose(rig_local_pose* base, float weightNone, float weightAll,
                                     const rig_track_mask* mask, const rig_local_pose* composite);
rig_world_pose* RigNewWorldPose(int32_t boneCount);
void RigFreeWorldPose(rig_world_pose* pose);
// Each returned pointer addresses a 4x4 matrix of 16 floats stored inside the pose, so it stays
// valid only as long as the pose does.
float* RigGetWorldPose4x4(const rig_world_pose* pose, int32_t boneIndex);
float* RigGetWorldPoseComposite4x4(const rig_world_pose* pose, int32_t boneIndex);
float* RigGetWorldPoseComposite4x4Array(const rig_world_pose* pose);
// Only the bones from firstBone for boneCount bones are built. offset4x4 is a 16-float matrix
// applied on top of the local pose.
void RigBuildWorldPose(const rig_skeleton* skeleton, int32_t firstBone, int32_t boneCount,
                       const rig_local_pose* localPose, const float* offset4x4, rig_world_pose* result);
void RigBuildWorldPoseComposites(const rig_skeleton* skeleton, int32_t firstBone, int32_t boneCount,
                                 rig_world_pose* result);

// Track masks.
void RigFreeTrackMask(rig_track_mask* mask);
