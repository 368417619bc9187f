/*
 * Declares the records of a loaded model or animation file as plain structs whose member order and
 * offsets must match the file exactly; the static_asserts below pin every size and key offset.
 * file_info is the entry point: it holds counted arrays of pointers to textures, materials,
 * skeletons, vertex data, topologies, meshes, models, track groups and animations. Those records
 * point at one another: a model binds meshes, a mesh points at its vertex data, topology and
 * materials, and an animation lists track groups. Many records end in a variant of extended data.
 * The extern type definitions at the end describe each struct so generic code can walk or convert
 * the records without knowing them.
 */
#pragma once
// The root of model and animation files: file_info and every record it
// reaches, in this host's layout (64-bit pointers, packed to 4 bytes; a
// counted array is a 32-bit count followed by the pointer), each with its
// static type definition. A file whose header carries the current type tag
// is in this layout once loaded; older layouts are converted into it.

#include <cstdint>

#include "ModelRuntime/Curve.h"
#include "ModelRuntime/DataType.h"
#include "ModelRuntime/Skeleton.h"
#include "ModelRuntime/Transform.h"

namespace rig {

// These forward declarations let a member point at a record declared further down, as
// material_map::Map does with material.
struct material;
struct texture;
struct vertex_data;
struct tri_topology;
struct mesh;
struct model;
struct track_group;
struct transform_track;
struct animation;

#pragma pack(push, 4)

// The name pointer takes 8 bytes and three ints follow, so UnitsPerMeter lands at 20. Origin and
// the three axis vectors take 12 bytes each, which puts BackVector at 60 and the 16-byte variant
// at 72, for 88 bytes in all.
struct art_tool_info {
    const char* FromArtToolName;
    int32_t ArtToolMajorRevision;
    int32_t ArtToolMinorRevision;
    int32_t ArtToolPointerSize;
    float UnitsPerMeter;
    float Origin[3];
    float RightVector[3];
    float UpVector[3];
    float BackVector[3];
    variant ExtendedData;
};

struct exporter_info {
    const char* ExporterName;
    int32_t ExporterMajorRevision;
    int32_t ExporterMinorRevision;
    int32_t ExporterCustomization;
    int32_t ExporterBuildNumber;
    variant ExtendedData;
};

// Both arrays are indexed alike, so component i is described by ShiftForComponent[i] and
// BitsForComponent[i]; one int and two arrays of four ints make its 36 bytes.
struct pixel_layout {
    int32_t BytesPerPixel;
    int32_t ShiftForComponent[4];  // red, green, blue, alpha
    int32_t BitsForComponent[4];
};

// PixelByteCount counts the bytes at PixelBytes. With 4-byte packing, the pointer sits at 8, right
// after the two ints.
struct texture_mip_level {
    int32_t Stride;
    int32_t PixelByteCount;
    uint8_t* PixelBytes;
};

// With 4-byte packing, the pointer directly follows the count at offset 4, so the record is 12
// bytes rather than 16.
struct texture_image {
    int32_t MIPLevelCount;
    texture_mip_level* MIPLevels;
};

// Layout is embedded by value at offset 28, and Images holds ImageCount images, each with its own
// mip chain.
struct texture {
    const char* FromFileName;
    int32_t TextureType;
    int32_t Width;
    int32_t Height;
    int32_t Encoding;
    int32_t SubFormat;
    pixel_layout Layout;
    int32_t ImageCount;
    texture_image* Images;
    variant ExtendedData;
};

// Map points at a material, not a texture, so materials can nest through their maps; Usage is the
// map's name for that role.
struct material_map {
    const char* Usage;
    material* Map;
};

// A material can carry both a list of sub-material maps and a direct Texture pointer.
struct material {
    const char* Name;
    int32_t MapCount;
    material_map* Maps;
    texture* Texture;
    variant ExtendedData;
};

// VertexAnnotationType plays the same part for the records at VertexAnnotations as VertexType does
// for vertices. The optional index list has its own count, separate from the annotation count.
struct vertex_annotation_set {
    const char* Name;
    const data_type_definition* VertexAnnotationType;
    int32_t VertexAnnotationCount;
    void* VertexAnnotations;
    int32_t IndicesMapFromVertexToAnnotation;
    int32_t VertexAnnotationIndexCount;
    int32_t* VertexAnnotationIndices;
};

// Vertices is untyped; its VertexCount records are laid out as VertexType describes, with a member
// list ending in an end entry like the vertex layouts in GenericDeformers.cpp.
struct vertex_data {
    const data_type_definition* VertexType;
    int32_t VertexCount;
    void* Vertices;
    int32_t VertexComponentNameCount;
    const char** VertexComponentNames;
    int32_t VertexAnnotationSetCount;
    vertex_annotation_set* VertexAnnotationSets;
};

// A run of triangles: TriFirst 10 with TriCount 5 covers triangles 10 to 14, all of which use
// MaterialIndex.
struct tri_material_group {
    int32_t MaterialIndex;
    int32_t TriFirst;
    int32_t TriCount;
};

struct tri_annotation_set {
    const char* Name;
    const data_type_definition* TriAnnotationType;
    int32_t TriAnnotationCount;
    void* TriAnnotations;
    int32_t IndicesMapFromTriToAnnotation;
    int32_t TriAnnotationIndexCount;
    int32_t* TriAnnotationIndices;
};

// Nine count-then-pointer pairs of 12 bytes each make its 108 bytes. Indices and Indices16 are
// separate arrays, each with its own count.
struct tri_topology {
    int32_t GroupCount;
    tri_material_group* Groups;
    int32_t IndexCount;
    int32_t* Indices;
    int32_t Index16Count;
    int16_t* Indices16;
    int32_t VertexToVertexCount;
    int32_t* VertexToVertexMap;
    int32_t VertexToTriangleCount;
    int32_t* VertexToTriangleMap;
    int32_t SideToNeighborCount;
    int32_t* SideToNeighborMap;
    int32_t BonesForTriangleCount;
    int32_t* BonesForTriangle;
    int32_t TriangleToBoneCount;
    int32_t* TriangleToBoneIndices;
    int32_t TriAnnotationSetCount;
    tri_annotation_set* TriAnnotationSets;
};

// VertexData points at a whole vertex_data record of its own, and DataIsDeltas is an int flag
// rather than a bool, so the record keeps its 20-byte size.
struct morph_target {
    const char* ScalarName;
    vertex_data* VertexData;
    int32_t DataIsDeltas;
};

struct material_binding {
    material* Material;
};

// Names its bone by string. OBBMin and OBBMax are three floats each, at 8 and 20, and the triangle
// list follows at 32 and 36.
struct bone_binding {
    const char* BoneName;
    float OBBMin[3];
    float OBBMax[3];
    int32_t TriangleCount;
    int32_t* TriangleIndices;
};

// Every array is a count followed by its pointer. The two single pointers, PrimaryVertexData and
// PrimaryTopology, are not counted.
struct mesh {
    const char* Name;
    vertex_data* PrimaryVertexData;
    int32_t MorphTargetCount;
    morph_target* MorphTargets;
    tri_topology* PrimaryTopology;
    int32_t MaterialBindingCount;
    material_binding* MaterialBindings;
    int32_t BoneBindingCount;
    bone_binding* BoneBindings;
    variant ExtendedData;
};

struct model_mesh_binding {
    mesh* Mesh;
};

// InitialPlacement is embedded by value and spans offsets 16 to 83, so the transform is 68 bytes;
// the mesh binding count follows at 84.
struct model {
    const char* Name;
    skeleton* Skeleton;
    transform InitialPlacement;
    int32_t MeshBindingCount;
    model_mesh_binding* MeshBindings;
};

// ValueCurve is an embedded 16-byte curve2 at offset 16, after the name, the key and Dimension.
struct vector_track {
    const char* Name;
    uint32_t TrackKey;
    int32_t Dimension;
    curve2 ValueCurve;
};

// The three curves lie back to back at 12, 28 and 44.
struct transform_track {
    const char* Name;
    int32_t Flags;
    curve2 OrientationCurve;
    curve2 PositionCurve;
    curve2 ScaleShearCurve;
};

// TimeStamp comes first, so with 4-byte packing the text pointer sits at 4 and the entry is 12
// bytes.
struct text_track_entry {
    float TimeStamp;
    const char* Text;
};

struct text_track {
    const char* Name;
    int32_t EntryCount;
    text_track_entry* Entries;
};

// Twelve floats with no padding make its 48 bytes.
struct periodic_loop {
    float Radius;
    float dAngle;
    float dZ;
    float BasisX[3];
    float BasisY[3];
    float Axis[3];
};

// InitialPlacement is embedded at 56 and takes 68 bytes, which puts AccumulationFlags at 124 and
// LoopTranslation at 128. PeriodicLoop and RootMotion are pointers to separate records, not
// embedded ones.
struct track_group {
    const char* Name;
    int32_t VectorTrackCount;
    vector_track* VectorTracks;
    int32_t TransformTrackCount;
    transform_track* TransformTracks;
    int32_t TransformLODErrorCount;
    float* TransformLODErrors;
    int32_t TextTrackCount;
    text_track* TextTracks;
    transform InitialPlacement;
    int32_t AccumulationFlags;
    float LoopTranslation[3];
    periodic_loop* PeriodicLoop;
    transform_track* RootMotion;
    variant ExtendedData;
};

// TrackGroups points at track_group records rather than holding them, as file_info::TrackGroups
// does.
struct animation {
    const char* Name;
    float Duration;
    float TimeStep;
    float Oversampling;
    int32_t TrackGroupCount;
    track_group** TrackGroups;
};

// After three pointers, eight count/pointer pairs of 12 bytes start at offset 24, which puts
// Animations at 124 and the variant at 132.
struct file_info {
    art_tool_info* ArtToolInfo;
    exporter_info* ExporterInfo;
    const char* FromFileName;
    int32_t TextureCount;
    texture** Textures;
    int32_t MaterialCount;
    material** Materials;
    int32_t SkeletonCount;
    skeleton** Skeletons;
    int32_t VertexDataCount;
    vertex_data** VertexDatas;
    int32_t TriTopologyCount;
    tri_topology** TriTopologies;
    int32_t MeshCount;
    mesh** Meshes;
    int32_t ModelCount;
    model** Models;
    int32_t TrackGroupCount;
    track_group** TrackGroups;
    int32_t AnimationCount;
    animation** Animations;
    variant ExtendedData;
};

#pragma pack(pop)

// These asserts fail the build if a member's type, order or packing changes, since loaded files
// are used in exactly this layout.
static_assert(sizeof(art_tool_info) == 88 && __builtin_offsetof(art_tool_info, UnitsPerMeter) == 20);
static_assert(__builtin_offsetof(art_tool_info, BackVector) == 60 &&
              __builtin_offsetof(art_tool_info, ExtendedData) == 72);
static_assert(sizeof(exporter_info) == 40 && __builtin_offsetof(exporter_info, ExtendedData) == 24);
static_assert(sizeof(pixel_layout) == 36 && __builtin_offsetof(pixel_layout, BitsForComponent) == 20);
static_assert(sizeof(texture_mip_level) == 16 && __builtin_offsetof(texture_mip_level, PixelBytes) == 8);
static_assert(sizeof(texture_image) == 12 && __builtin_offsetof(texture_image, MIPLevels) == 4);
static_assert(sizeof(texture) == 92 && __builtin_offsetof(texture, Layout) == 28);
static_assert(__builtin_offsetof(texture, ImageCount) == 64 && __builtin_offsetof(texture, Images) == 68 &&
              __builtin_offsetof(texture, ExtendedData) == 76);
static_assert(sizeof(material_map) == 16 && __builtin_offsetof(material_map, Map) == 8);
static_assert(sizeof(material) == 44 && __builtin_offsetof(material, MapCount) == 8);
static_assert(__builtin_offsetof(material, Maps) == 12 && __builtin_offsetof(material, Texture) == 20 &&
              __builtin_offsetof(material, ExtendedData) == 28);
static_assert(sizeof(vertex_annotation_set) == 44 &&
              __builtin_offsetof(vertex_annotation_set, VertexAnnotationCount) == 16);
static_assert(__builtin_offsetof(vertex_annotation_set, VertexAnnotations) == 20 &&
              __builtin_offsetof(vertex_annotation_set, IndicesMapFromVertexToAnnotation) == 28 &&
              __builtin_offsetof(vertex_annotation_set, VertexAnnotationIndices) == 36);
static_assert(sizeof(vertex_data) == 44 && __builtin_offsetof(vertex_data, VertexCount) == 8);
static_assert(__builtin_offsetof(vertex_data, Vertices) == 12 &&
              __builtin_offsetof(vertex_data, VertexComponentNameCount) == 20 &&
              __builtin_offsetof(vertex_data, VertexAnnotationSets) == 36);
static_assert(sizeof(tri_material_group) == 12);
static_assert(sizeof(tri_annotation_set) == 44 && __builtin_offsetof(tri_annotation_set, TriAnnotations) == 20 &&
              __builtin_offsetof(tri_annotation_set, TriAnnotationIndices) == 36);
static_assert(sizeof(tri_topology) == 108 && __builtin_offsetof(tri_topology, Indices16) == 28);
static_assert(__builtin_offsetof(tri_topology, TriangleToBoneIndices) == 88 &&
              __builtin_offsetof(tri_topology, TriAnnotationSets) == 100);
static_assert(sizeof(morph_target) == 20 && __builtin_offsetof(morph_target, DataIsDeltas) == 16);
static_assert(sizeof(material_binding) == 8);
static_assert(sizeof(bone_binding) == 44 && __builtin_offsetof(bone_binding, OBBMax) == 20 &&
              __builtin_offsetof(bone_binding, TriangleIndices) == 36);
static_assert(sizeof(mesh) == 76 && __builtin_offsetof(mesh, MorphTargetCount) == 16);
static_assert(__builtin_offsetof(mesh, PrimaryTopology) == 28 && __builtin_offsetof(mesh, MaterialBindings) == 40 &&
              __builtin_offsetof(mesh, BoneBindings) == 52 && __builtin_offsetof(mesh, ExtendedData) == 60);
static_assert(sizeof(model_mesh_binding) == 8);
static_assert(sizeof(model) == 96 && __builtin_offsetof(model, InitialPlacement) == 16 &&
              __builtin_offsetof(model, MeshBindings) == 88);
static_assert(sizeof(vector_track) == 32 && __builtin_offsetof(vector_track, ValueCurve) == 16);
static_assert(sizeof(transform_track) == 60 && __builtin_offsetof(transform_track, OrientationCurve) == 12 &&
              __builtin_offsetof(transform_track, ScaleShearCurve) == 44);
static_assert(sizeof(text_track_entry) == 12 && __builtin_offsetof(text_track_entry, Text) == 4);
static_assert(sizeof(text_track) == 20 && __builtin_offsetof(text_track, Entries) == 12);
static_assert(sizeof(periodic_loop) == 48 && __builtin_offsetof(periodic_loop, Axis) == 36);
static_assert(sizeof(track_group) == 172 && __builtin_offsetof(track_group, TransformTracks) == 24);
static_assert(__builtin_offsetof(track_group, TextTracks) == 48 &&
              __builtin_offsetof(track_group, InitialPlacement) == 56 &&
              __builtin_offsetof(track_group, AccumulationFlags) == 124);
static_assert(__builtin_offsetof(track_group, PeriodicLoop) == 140 &&
              __builtin_offsetof(track_group, RootMotion) == 148 &&
              __builtin_offsetof(track_group, ExtendedData) == 156);
static_assert(sizeof(animation) == 32 && __builtin_offsetof(animation, TrackGroupCount) == 20 &&
              __builtin_offsetof(animation, TrackGroups) == 24);
static_assert(sizeof(file_info) == 148 && __builtin_offsetof(file_info, TextureCount) == 24);
static_assert(__builtin_offsetof(file_info, Textures) == 28 && __builtin_offsetof(file_info, Animations) == 124 &&
              __builtin_offsetof(file_info, ExtendedData) == 132);

// FileInfoType describes file_info, and each of the others describes the struct it is named after.
extern const data_type_definition FileInfoType[];
extern const data_type_definition ArtToolInfoType[];
extern const data_type_definition ExporterInfoType[];
extern const data_type_definition TextureType[];
extern const data_type_definition PixelLayoutType[];
extern const data_type_definition TextureImageType[];
extern const data_type_definition TextureMIPLevelType[];
extern const data_type_definition MaterialType[];
extern const data_type_definition MaterialMapType[];
extern const data_type_definition VertexDataType[];
extern const data_type_definition VertexAnnotationSetType[];
extern const data_type_definition TriTopologyType[];
extern const data_type_definition TriMaterialGroupType[];
extern const data_type_definition TriAnnotationSetType[];
extern const data_type_definition MeshType[];
extern const data_type_definition MorphTargetType[];
extern const data_type_definition MaterialBindingType[];
extern const data_type_definition BoneBindingType[];
extern const data_type_definition ModelType[];
extern const data_type_definition ModelMeshBindingType[];
extern const data_type_definition TrackGroupType[];
extern const data_type_definition VectorTrackType[];
extern const data_type_definition TransformTrackType[];
extern const data_type_definition TextTrackType[];
extern const data_type_definition TextTrackEntryType[];
extern const data_type_definition PeriodicLoopType[];
extern const data_type_definition AnimationType[];

}  // namespace rig
