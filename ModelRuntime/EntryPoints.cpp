#include "ModelRuntime/EntryPoints.h"

#include "ModelRuntime/Control.h"
#include "ModelRuntime/File.h"
#include "ModelRuntime/FileFormat.h"
#include "ModelRuntime/LocalPose.h"
#include "ModelRuntime/MemberIterator.h"
#include "ModelRuntime/Mesh.h"
#include "ModelRuntime/Texture.h"

void RigBuildCompositeTransform4x4(const rig_transform* transform, float* result) {
    rig::BuildCompositeTransform4x4(*transform, result);
}

void RigBuildSkeletonRelativeTransform(int32_t transformStride, const rig_transform* transforms,
                                       int32_t parentStride, const int32_t* parentIndices, int32_t boneIndex,
                                       rig_transform* result) {
    rig::BuildSkeletonRelativeTransform(transformStride, transforms, parentStride, parentIndices, boneIndex, *result);
}

rig_file* RigReadEntireFile(const char* fileName) { return rig::ReadEntireFile(fileName); }

rig_file* RigReadEntireFileFromReader(rig_file_reader* reader) {
    return reader ? rig::ReadEntireFileFromReader(*reader) : nullptr;
}

void RigFreeFile(rig_file* file) { rig::FreeFile(file); }

const char* RigGetStandardSectionName(int32_t sectionIndex) { return rig::GetStandardSectionName(sectionIndex); }

rig_file_info* RigGetFileInfo(rig_file* file) { return file ? rig::GetFileInfo(*file) : nullptr; }

void RigInitializeFileReader(const char* sourceFile, int32_t sourceLine,
                             rig::close_file_reader_callback* closeCallback,
                             rig::read_at_most_callback* readAtMostCallback, rig_file_reader* reader) {
    rig::InitializeFileReader(sourceFile, sourceLine, closeCallback, readAtMostCallback, *reader);
}

void RigSetDefaultFileReaderOpenCallback(rig::open_file_reader_callback* callback) {
    rig::SetDefaultFileReaderOpenCallback(callback);
}

int32_t RigGetTotalObjectSize(const rig_data_type_definition* definition) {
    return rig::GetTotalObjectSize(definition);
}

int32_t RigFindMatchingMember(const rig_data_type_definition* definition, void* object, const char* name,
                              rig_variant* result) {
    return rig::FindMatchingMember(definition, object, name, result) ? 1 : 0;
}

void RigSetLogCallback(const rig_log_callback* callback) { rig::SetLogCallback(*callback); }

const char* RigGetLogMessageTypeString(rig_log_message_type type) { return rig::GetLogMessageTypeString(type); }

const char* RigGetLogMessageOriginString(rig_log_message_origin origin) {
    return rig::GetLogMessageOriginString(origin);
}

void RigSetAllocator(rig::allocate_callback* allocate, rig::deallocate_callback* deallocate) {
    rig::SetAllocator(allocate, deallocate);
}

const rig_data_type_definition* RigGetMeshVertexType(const rig_mesh* mesh) { return rig::GetMeshVertexType(mesh); }
int32_t RigGetMeshVertexCount(const rig_mesh* mesh) { return rig::GetMeshVertexCount(mesh); }
void* RigGetMeshVertices(const rig_mesh* mesh) { return rig::GetMeshVertices(mesh); }
int32_t RigGetMeshTriangleGroupCount(const rig_mesh* mesh) { return rig::GetMeshTriangleGroupCount(mesh); }
rig_tri_material_group* RigGetMeshTriangleGroups(const rig_mesh* mesh) { return rig::GetMeshTriangleGroups(mesh); }
int32_t RigMeshIsRigid(const rig_mesh* mesh) { return rig::MeshIsRigid(mesh) ? 1 : 0; }
int32_t RigGetMeshIndexCount(const rig_mesh* mesh) { return rig::GetMeshIndexCount(mesh); }
int32_t RigGetMeshBytesPerIndex(const rig_mesh* mesh) { return rig::GetMeshBytesPerIndex(mesh); }
void* RigGetMeshIndices(const rig_mesh* mesh) { return rig::GetMeshIndices(mesh); }

int32_t RigCopyTextureImage(const rig_texture* texture, int32_t imageIndex, int32_t mipIndex,
                            const rig_pixel_layout* layout, int32_t width, int32_t height, int32_t stride,
                            void* pixels) {
    if (!texture || !layout) {
        return 0;
    }
    return rig::CopyTextureImage(*texture, imageIndex, mipIndex, *layout, width, height, stride, pixels) ? 1 : 0;
}

int32_t RigTextureHasAlpha(const rig_texture* texture) { return texture && rig::TextureHasAlpha(*texture) ? 1 : 0; }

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

rig_local_pose* RigNewLocalPose(int32_t boneCount) { return rig::NewLocalPose(boneCount); }

void RigFreeLocalPose(rig_local_pose* pose) { rig::FreeLocalPose(pose); }

void RigRecenterAllControlClocks(float offset) { rig::RecenterAllControlClocks(offset); }
