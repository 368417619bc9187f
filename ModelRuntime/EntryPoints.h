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
struct file;
struct local_pose;
}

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
typedef rig::file_info rig_file_info;
typedef rig::file_reader rig_file_reader;
typedef rig::variant rig_variant;
typedef rig::data_type_definition rig_data_type_definition;
typedef rig::log_callback rig_log_callback;
typedef rig::log_message_type rig_log_message_type;
typedef rig::log_message_origin rig_log_message_origin;

// Transforms and skeleton helpers.
void RigBuildCompositeTransform4x4(const rig_transform* transform, float* result);
void RigBuildSkeletonRelativeTransform(int32_t transformStride, const rig_transform* transforms,
                                       int32_t parentStride, const int32_t* parentIndices, int32_t boneIndex,
                                       rig_transform* result);

// Files.
rig_file* RigReadEntireFile(const char* fileName);
rig_file* RigReadEntireFileFromReader(rig_file_reader* reader);
void RigFreeFile(rig_file* file);
const char* RigGetStandardSectionName(int32_t sectionIndex);
rig_file_info* RigGetFileInfo(rig_file* file);
void RigInitializeFileReader(const char* sourceFile, int32_t sourceLine,
                             rig::close_file_reader_callback* closeCallback,
                             rig::read_at_most_callback* readAtMostCallback, rig_file_reader* reader);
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
int32_t RigGetMeshIndexCount(const rig_mesh* mesh);
int32_t RigGetMeshBytesPerIndex(const rig_mesh* mesh);
void* RigGetMeshIndices(const rig_mesh* mesh);

// Textures.
int32_t RigCopyTextureImage(const rig_texture* texture, int32_t imageIndex, int32_t mipIndex,
                            const rig_pixel_layout* layout, int32_t width, int32_t height, int32_t stride,
                            void* pixels);
int32_t RigTextureHasAlpha(const rig_texture* texture);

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

// Poses and controls.
rig_local_pose* RigNewLocalPose(int32_t boneCount);
void RigFreeLocalPose(rig_local_pose* pose);
void RigRecenterAllControlClocks(float offset);
