/*
 * Exposes the rig namespace through C entry points. Each one turns pointer arguments into
 * references, calls the matching rig function, and converts its result: bools become 1 or 0, and
 * clock, weight, speed and duration values are cast to float. Int flags coming in become bools,
 * any nonzero value counting as true. Some wrappers test pointers first and return null, 0 or
 * nothing for a null. The others dereference their arguments directly, so callers must pass valid
 * objects. The pixel-format constants expose the library's layouts, and the sampling wrappers pass
 * fixed values for the extra arguments of rig's LOD samplers.
 */
#include "ModelRuntime/EntryPoints.h"

#include "ModelRuntime/AnimationBinding.h"
#include "ModelRuntime/Control.h"
#include "ModelRuntime/ControlledAnimation.h"
#include "ModelRuntime/Deformer.h"
#include "ModelRuntime/File.h"
#include "ModelRuntime/FileFormat.h"
#include "ModelRuntime/LocalPose.h"
#include "ModelRuntime/MemberIterator.h"
#include "ModelRuntime/Mesh.h"
#include "ModelRuntime/MeshBinding.h"
#include "ModelRuntime/ModelInstance.h"
#include "ModelRuntime/Texture.h"
#include "ModelRuntime/TrackSampling.h"
#include "ModelRuntime/WorldPose.h"

// All three pointers are dereferenced, so none may be null.
void RigMultiply(rig_transform* result, const rig_transform* a, const rig_transform* b) {
    rig::Multiply(*result, *a, *b);
}

void RigBuildInverse(rig_transform* result, const rig_transform* source) { rig::BuildInverse(*result, *source); }

void RigBuildCompositeTransform4x4(const rig_transform* transform, float* result) {
    rig::BuildCompositeTransform4x4(*transform, result);
}

// Strides and the parent index table pass through unchanged; only the result pointer becomes a
// reference and must be non-null.
void RigBuildSkeletonRelativeTransform(int32_t transformStride, const rig_transform* transforms,
                                       int32_t parentStride, const int32_t* parentIndices, int32_t boneIndex,
                                       rig_transform* result) {
    rig::BuildSkeletonRelativeTransform(transformStride, transforms, parentStride, parentIndices, boneIndex, *result);
}

rig_file* RigReadEntireFile(const char* fileName) { return rig::ReadEntireFile(fileName); }

// A null reader gives null without calling rig.
rig_file* RigReadEntireFileFromReader(rig_file_reader* reader) {
    return reader ? rig::ReadEntireFileFromReader(*reader) : nullptr;
}

void RigFreeFile(rig_file* file) { rig::FreeFile(file); }

const char* RigGetStandardSectionName(int32_t sectionIndex) { return rig::GetStandardSectionName(sectionIndex); }

// A null header gives null; otherwise the section array comes from rig unchanged.
rig::rig_section* RigGetRIGSectionArray(const rig::rig_file_header* header) {
    return header ? rig::GetRIGSectionArray(*header) : nullptr;
}

// A null file gives null.
rig_file_info* RigGetFileInfo(rig_file* file) { return file ? rig::GetFileInfo(*file) : nullptr; }

// The source file and line pass through with both callbacks; the reader pointer is dereferenced
// and must be non-null.
void RigInitializeFileReader(const char* sourceFile, int32_t sourceLine,
                             rig::close_file_reader_callback* closeCallback,
                             rig::read_at_most_callback* readAtMostCallback, rig_file_reader* reader) {
    rig::InitializeFileReader(sourceFile, sourceLine, closeCallback, readAtMostCallback, *reader);
}

void RigSetDefaultFileReaderOpenCallback(rig::open_file_reader_callback* callback) {
    rig::SetDefaultFileReaderOpenCallback(callback);
}

// The definition pointer passes through as it is, so a null definition gives 0.
int32_t RigGetTotalObjectSize(const rig_data_type_definition* definition) {
    return rig::GetTotalObjectSize(definition);
}

int32_t RigFindMatchingMember(const rig_data_type_definition* definition, void* object, const char* name,
                              rig_variant* result) {
    // FindMatchingMember's bool becomes 1 or 0; the result variant pointer is handed on unchanged.
    return rig::FindMatchingMember(definition, object, name, result) ? 1 : 0;
}

// The callback record is passed by reference, so the pointer must be non-null.
void RigSetLogCallback(const rig_log_callback* callback) { rig::SetLogCallback(*callback); }

const char* RigGetLogMessageTypeString(rig_log_message_type type) { return rig::GetLogMessageTypeString(type); }

const char* RigGetLogMessageOriginString(rig_log_message_origin origin) {
    return rig::GetLogMessageOriginString(origin);
}

void RigSetAllocator(rig::allocate_callback* allocate, rig::deallocate_callback* deallocate) {
    rig::SetAllocator(allocate, deallocate);
}

// These mesh queries pass the pointer through unchanged, leaving null handling to rig; only
// MeshIsRigid's bool needs turning into 1 or 0.
const rig_data_type_definition* RigGetMeshVertexType(const rig_mesh* mesh) { return rig::GetMeshVertexType(mesh); }
int32_t RigGetMeshVertexCount(const rig_mesh* mesh) { return rig::GetMeshVertexCount(mesh); }
void* RigGetMeshVertices(const rig_mesh* mesh) { return rig::GetMeshVertices(mesh); }
int32_t RigGetMeshTriangleGroupCount(const rig_mesh* mesh) { return rig::GetMeshTriangleGroupCount(mesh); }
rig_tri_material_group* RigGetMeshTriangleGroups(const rig_mesh* mesh) { return rig::GetMeshTriangleGroups(mesh); }
int32_t RigMeshIsRigid(const rig_mesh* mesh) { return rig::MeshIsRigid(mesh) ? 1 : 0; }
int32_t RigGetMeshIndexCount(const rig_mesh* mesh) { return rig::GetMeshIndexCount(mesh); }
int32_t RigGetMeshBytesPerIndex(const rig_mesh* mesh) { return rig::GetMeshBytesPerIndex(mesh); }
void* RigGetMeshIndices(const rig_mesh* mesh) { return rig::GetMeshIndices(mesh); }

rig_mesh_binding* RigNewMeshBinding(const rig_mesh* mesh, const rig_skeleton* fromSkeleton,
                                    const rig_skeleton* toSkeleton) {
    // All three pointers must be non-null; if any is null, the result is null and no binding is
    // made.
    return mesh && fromSkeleton && toSkeleton ? rig::NewMeshBinding(*mesh, *fromSkeleton, *toSkeleton) : nullptr;
}

void RigFreeMeshBinding(rig_mesh_binding* binding) { rig::FreeMeshBinding(binding); }

int32_t* RigGetMeshBindingFromBoneIndices(const rig_mesh_binding* binding) {
    // The binding is dereferenced, so it must be non-null.
    return rig::GetMeshBindingFromBoneIndices(*binding);
}

rig_mesh_deformer* RigNewMeshDeformer(const rig_data_type_definition* sourceLayout,
                                      const rig_data_type_definition* destLayout, int32_t deformationType,
                                      int32_t tailFlag) {
    // The layouts pass through; null layouts, or no fitting routine, give a null deformer.
    return rig::NewMeshDeformer(sourceLayout, destLayout, deformationType, tailFlag);
}

void RigFreeMeshDeformer(rig_mesh_deformer* deformer) { rig::FreeMeshDeformer(deformer); }

void RigDeformVertices(const rig_mesh_deformer* deformer, const int32_t* matrixIndices, const float* matrices,
                       int32_t vertexCount, const void* sourceVertices, void* destVertices) {
    // The deformer is dereferenced and must be non-null; a null matrixIndices selects the direct
    // routine.
    rig::DeformVertices(*deformer, matrixIndices, matrices, vertexCount, sourceVertices, destVertices);
}

int32_t RigCopyTextureImage(const rig_texture* texture, int32_t imageIndex, int32_t mipIndex,
                            const rig_pixel_layout* layout, int32_t width, int32_t height, int32_t stride,
                            void* pixels) {
    // A null texture or layout gives 0 before any copy is tried.
    if (!texture || !layout) {
        return 0;
    }
    // Otherwise CopyTextureImage's bool becomes 1 or 0.
    return rig::CopyTextureImage(*texture, imageIndex, mipIndex, *layout, width, height, stride, pixels) ? 1 : 0;
}

// A null texture reads as having no alpha.
int32_t RigTextureHasAlpha(const rig_texture* texture) { return texture && rig::TextureHasAlpha(*texture) ? 1 : 0; }

// Each constant holds the address of the matching rig layout and can be passed as the layout
// argument of RigCopyTextureImage.
const rig_pixel_layout* const RigRGB555PixelFormat = &rig::RGB555PixelFormat;
const rig_pixel_layout* const RigRGB565PixelFormat = &rig::RGB565PixelFormat;
const rig_pixel_layout* const RigRGBA5551PixelFormat = &rig::RGBA5551PixelFormat;
const rig_pixel_layout* const RigRGBA4444PixelFormat = &rig::RGBA4444PixelFormat;
const rig_pixel_layout* const RigRGB888PixelFormat = &rig::RGB888PixelFormat;
const rig_pixel_layout* const RigRGBA8888PixelFormat = &rig::RGBA8888PixelFormat;
const rig_pixel_layout* const RigARGB8888PixelFormat = &rig::ARGB8888PixelFormat;
const rig_pixel_layout* const RigBGR555PixelFormat = &rig::BGR555PixelFormat;
const rig_pixel_layout* const RigBGR565PixelFormat = &rig::BGR565PixelFormat;
const rig_pixel_layout* const RigBGRA5551PixelFormat = &rig::BGRA5551PixelFormat;
const rig_pixel_layout* const RigBGRA4444PixelFormat = &rig::BGRA4444PixelFormat;
const rig_pixel_layout* const RigBGR888PixelFormat = &rig::BGR888PixelFormat;
const rig_pixel_layout* const RigBGRA8888PixelFormat = &rig::BGRA8888PixelFormat;

rig_model_instance* RigInstantiateModel(const rig_model* model) {
    // A null model gives null and no instance.
    return model ? rig::InstantiateModel(*model) : nullptr;
}

void RigFreeModelInstance(rig_model_instance* instance) { rig::FreeModelInstance(instance); }

// The instance is dereferenced and must be non-null.
const rig_model* RigGetSourceModel(const rig_model_instance* instance) { return rig::GetSourceModel(*instance); }

void RigSetModelClock(rig_model_instance* instance, float newClock) { rig::SetModelClock(*instance, newClock); }

void RigSampleModelAnimations(rig_model_instance* instance, int32_t firstBone, int32_t boneCount,
                              rig_local_pose* result) {
    // The two extra arguments of the LOD sparse sampler are fixed at 0.0f and null.
    rig::SampleModelAnimationsLODSparse(*instance, firstBone, boneCount, *result, 0.0f, nullptr);
}

void RigSampleModelAnimationsAccelerated(rig_model_instance* instance, int32_t boneCount, const float* offset4x4,
                                         rig_local_pose* scratch, rig_world_pose* result) {
    // The scratch pose passes on as a pointer, while result is dereferenced; the sampler's last
    // argument is fixed at 0.0f.
    rig::SampleModelAnimationsAcceleratedLOD(*instance, boneCount, offset4x4, scratch, *result, 0.0f);
}

void RigUpdateModelMatrix(rig_model_instance* instance, float secondsElapsed, const float* modelMatrix4x4,
                          float* destination4x4, int32_t inverse) {
    // Any nonzero inverse becomes true; 2 acts as 1.
    rig::UpdateModelMatrix(*instance, secondsElapsed, modelMatrix4x4, destination4x4, inverse != 0);
}

void RigFreeControl(rig_control* control) { rig::FreeControl(control); }
// The clock, weight, speed and duration getters cast rig's result to float at this boundary.
float RigGetControlClock(const rig_control* control) { return static_cast<float>(rig::GetControlClock(*control)); }
float RigGetControlWeight(const rig_control* control) {
    return static_cast<float>(rig::GetControlWeight(*control));
}
void RigSetControlWeight(rig_control* control, float weight) { rig::SetControlWeight(*control, weight); }
int32_t RigGetControlLoopCount(const rig_control* control) { return rig::GetControlLoopCount(*control); }
void RigSetControlLoopCount(rig_control* control, int32_t loopCount) {
    rig::SetControlLoopCount(*control, loopCount);
}
// The control is taken as non-const here, unlike the other getters, and passes to rig as a
// reference.
int32_t RigGetControlLoopIndex(rig_control* control) { return rig::GetControlLoopIndex(*control); }
void RigSetControlLoopIndex(rig_control* control, int32_t loopIndex) {
    rig::SetControlLoopIndex(*control, loopIndex);
}
float RigGetControlSpeed(const rig_control* control) { return static_cast<float>(rig::GetControlSpeed(*control)); }
void RigSetControlSpeed(rig_control* control, float speed) { rig::SetControlSpeed(*control, speed); }
float RigGetControlDuration(const rig_control* control) {
    return static_cast<float>(rig::GetControlDuration(*control));
}
float RigGetControlDurationLeft(rig_control* control) {
    return static_cast<float>(rig::GetControlDurationLeft(*control));
}
int32_t RigControlIsActive(const rig_control* control) { return rig::ControlIsActive(*control) ? 1 : 0; }
// Any nonzero value activates the control.
void RigSetControlActive(rig_control* control, int32_t active) { rig::SetControlActive(*control, active != 0); }
float RigGetControlLocalDuration(const rig_control* control) {
    return static_cast<float>(rig::GetControlLocalDuration(*control));
}
float RigGetControlEffectiveWeight(const rig_control* control) {
    return static_cast<float>(rig::GetControlEffectiveWeight(*control));
}
// Ease-in and ease-out flags treat any nonzero value as on.
void RigSetControlEaseIn(rig_control* control, int32_t easeIn) { rig::SetControlEaseIn(*control, easeIn != 0); }
void RigSetControlEaseOut(rig_control* control, int32_t easeOut) {
    rig::SetControlEaseOut(*control, easeOut != 0);
}
void RigSetControlEaseInCurve(rig_control* control, float startSeconds, float endSeconds, float a, float b, float c,
                              float d) {
    // The start and end seconds and the four curve values pass through unchanged.
    rig::SetControlEaseInCurve(*control, startSeconds, endSeconds, a, b, c, d);
}
void RigSetControlEaseOutCurve(rig_control* control, float startSeconds, float endSeconds, float a, float b,
                               float c, float d) {
    rig::SetControlEaseOutCurve(*control, startSeconds, endSeconds, a, b, c, d);
}
float RigGetControlRawLocalClock(rig_control* control) {
    return static_cast<float>(rig::GetControlRawLocalClock(*control));
}
void RigSetControlRawLocalClock(rig_control* control, float localClock) {
    rig::SetControlRawLocalClock(*control, localClock);
}

rig_controlled_animation_builder* RigBeginControlledAnimation(float startTime, const rig_animation* animation) {
    // A null animation gives null, and no builder is begun.
    return animation ? rig::BeginControlledAnimation(startTime, *animation) : nullptr;
}

rig_control* RigEndControlledAnimation(rig_controlled_animation_builder* builder) {
    // The builder passes as a pointer, so rig's EndControlledAnimation decides what a null one
    // yields.
    return rig::EndControlledAnimation(builder);
}

void RigSetTrackGroupTarget(rig_controlled_animation_builder* builder, int32_t trackGroupIndex,
                            rig_model_instance* instance) {
    rig::SetTrackGroupTarget(*builder, trackGroupIndex, *instance);
}

void RigSetTrackGroupAccumulation(rig_controlled_animation_builder* builder, int32_t trackGroupIndex,
                                  int32_t mode) {
    // The int mode is cast straight to accumulation_mode, so callers must pass only that enum's
    // values.
    rig::SetTrackGroupAccumulation(*builder, trackGroupIndex, static_cast<rig::accumulation_mode>(mode));
}

int32_t RigFindTrackGroupForModel(const rig_animation* animation, const char* modelName, int32_t* trackGroupIndex) {
    // The index is written through a reference, so trackGroupIndex must point at storage; the
    // found flag becomes 1 or 0.
    return rig::FindTrackGroupForModel(*animation, modelName, *trackGroupIndex) ? 1 : 0;
}

rig_local_pose* RigNewLocalPose(int32_t boneCount) { return rig::NewLocalPose(boneCount); }

void RigFreeLocalPose(rig_local_pose* pose) { rig::FreeLocalPose(pose); }

rig_transform* RigGetLocalPoseTransform(const rig_local_pose* pose, int32_t boneIndex) {
    return rig::GetLocalPoseTransform(*pose, boneIndex);
}

void RigModulationCompositeLocalPose(rig_local_pose* base, float weightNone, float weightAll,
                                     const rig_track_mask* mask, const rig_local_pose* composite) {
    // The mask passes on as a pointer while both poses are dereferenced; the sparse variant's last
    // argument is fixed at null.
    rig::ModulationCompositeLocalPoseSparse(*base, weightNone, weightAll, mask, *composite, nullptr);
}

rig_world_pose* RigNewWorldPose(int32_t boneCount) { return rig::NewWorldPose(boneCount); }
void RigFreeWorldPose(rig_world_pose* pose) { rig::FreeWorldPose(pose); }

float* RigGetWorldPose4x4(const rig_world_pose* pose, int32_t boneIndex) {
    return rig::GetWorldPose4x4(*pose, boneIndex);
}

float* RigGetWorldPoseComposite4x4(const rig_world_pose* pose, int32_t boneIndex) {
    return rig::GetWorldPoseComposite4x4(*pose, boneIndex);
}

float* RigGetWorldPoseComposite4x4Array(const rig_world_pose* pose) {
    return rig::GetWorldPoseComposite4x4Array(*pose);
}

// The skeleton, local pose and result are dereferenced; offset4x4 passes on as a pointer.
void RigBuildWorldPose(const rig_skeleton* skeleton, int32_t firstBone, int32_t boneCount,
                       const rig_local_pose* localPose, const float* offset4x4, rig_world_pose* result) {
    rig::BuildWorldPose(*skeleton, firstBone, boneCount, *localPose, offset4x4, *result);
}

void RigBuildWorldPoseComposites(const rig_skeleton* skeleton, int32_t firstBone, int32_t boneCount,
                                 rig_world_pose* result) {
    // The bone range passes through unchanged; skeleton and result must be non-null.
    rig::BuildWorldPoseComposites(*skeleton, firstBone, boneCount, *result);
}

void RigFreeTrackMask(rig_track_mask* mask) { rig::FreeTrackMask(mask); }

// Takes no control: the single offset goes to rig's recentering for all control clocks.
void RigRecenterAllControlClocks(float offset) { rig::RecenterAllControlClocks(offset); }
