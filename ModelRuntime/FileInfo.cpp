/*
 * Describes, as member tables, the objects a file's root reaches: file info, tool and exporter
 * info, textures, materials, meshes with their vertex data and topology, models, and animations
 * with their track groups. Each table holds one record per member, in order, and ends with an
 * EndMember record. A record gives a kind and a name, plus the described type for references and
 * inline members. FileInfoType, last in the file, is the root: every other table here is reached
 * from it through reference members.
 */
#include "ModelRuntime/FileInfo.h"

#include "ModelRuntime/BasicTypes.h"

namespace rig {

// Origin and the three axis vectors each hold three Real32 values. ExtendedData is a variant
// reference, so no type is named here.
const data_type_definition ArtToolInfoType[] = {
    {StringMember, "FromArtToolName"},
    {Int32Member, "ArtToolMajorRevision"},
    {Int32Member, "ArtToolMinorRevision"},
    {Int32Member, "ArtToolPointerSize"},
    {Real32Member, "UnitsPerMeter"},
    {Real32Member, "Origin", nullptr, 3},
    {Real32Member, "RightVector", nullptr, 3},
    {Real32Member, "UpVector", nullptr, 3},
    {Real32Member, "BackVector", nullptr, 3},
    {VariantReferenceMember, "ExtendedData"},
    {EndMember},
};

const data_type_definition ExporterInfoType[] = {
    {StringMember, "ExporterName"},
    {Int32Member, "ExporterMajorRevision"},
    {Int32Member, "ExporterMinorRevision"},
    {Int32Member, "ExporterCustomization"},
    {Int32Member, "ExporterBuildNumber"},
    {VariantReferenceMember, "ExtendedData"},
    {EndMember},
};

// Has no pointer members, so as an inline member it adds only plain data to its holder.
const data_type_definition PixelLayoutType[] = {
    {Int32Member, "BytesPerPixel"},
    {Int32Member, "ShiftForComponent", nullptr, 4},
    {Int32Member, "BitsForComponent", nullptr, 4},
    {EndMember},
};

const data_type_definition TextureMIPLevelType[] = {
    {Int32Member, "Stride"},
    {ReferenceToArrayMember, "PixelBytes", UInt8Type},
    {EndMember},
};

const data_type_definition TextureImageType[] = {
    {ReferenceToArrayMember, "MIPLevels", TextureMIPLevelType},
    {EndMember},
};

// Layout is inline, so PixelLayoutType's members are embedded in each texture rather than pointed
// to, and its size adds to TextureType's.
const data_type_definition TextureType[] = {
    {StringMember, "FromFileName"},
    {Int32Member, "TextureType"},
    {Int32Member, "Width"},
    {Int32Member, "Height"},
    {Int32Member, "Encoding"},
    {Int32Member, "SubFormat"},
    {InlineMember, "Layout", PixelLayoutType},
    {ReferenceToArrayMember, "Images", TextureImageType},
    {VariantReferenceMember, "ExtendedData"},
    {EndMember},
};

// Map refers to MaterialType, which refers back here through Maps. The cycle passes only through
// reference members, and FileCheck.h requires only Inline nesting to be acyclic.
const data_type_definition MaterialMapType[] = {
    {StringMember, "Usage"},
    {ReferenceMember, "Map", MaterialType},
    {EndMember},
};

const data_type_definition MaterialType[] = {
    {StringMember, "Name"},
    {ReferenceToArrayMember, "Maps", MaterialMapType},
    {ReferenceMember, "Texture", TextureType},
    {VariantReferenceMember, "ExtendedData"},
    {EndMember},
};

// VertexAnnotations is a variant array with no type named here, while VertexAnnotationIndices
// holds Int32Type elements.
const data_type_definition VertexAnnotationSetType[] = {
    {StringMember, "Name"},
    {ReferenceToVariantArrayMember, "VertexAnnotations"},
    {Int32Member, "IndicesMapFromVertexToAnnotation"},
    {ReferenceToArrayMember, "VertexAnnotationIndices", Int32Type},
    {EndMember},
};

// Vertices is a variant array, so the table fixes no vertex layout. Component names come as an
// array of StringType elements.
const data_type_definition VertexDataType[] = {
    {ReferenceToVariantArrayMember, "Vertices"},
    {ReferenceToArrayMember, "VertexComponentNames", StringType},
    {ReferenceToArrayMember, "VertexAnnotationSets", VertexAnnotationSetType},
    {EndMember},
};

const data_type_definition TriMaterialGroupType[] = {
    {Int32Member, "MaterialIndex"},
    {Int32Member, "TriFirst"},
    {Int32Member, "TriCount"},
    {EndMember},
};

const data_type_definition TriAnnotationSetType[] = {
    {StringMember, "Name"},
    {ReferenceToVariantArrayMember, "TriAnnotations"},
    {Int32Member, "IndicesMapFromTriToAnnotation"},
    {ReferenceToArrayMember, "TriAnnotationIndices", Int32Type},
    {EndMember},
};

// Every member references an array. Indices and Indices16 are separate members, with Int32Type and
// Int16Type elements.
const data_type_definition TriTopologyType[] = {
    {ReferenceToArrayMember, "Groups", TriMaterialGroupType},
    {ReferenceToArrayMember, "Indices", Int32Type},
    {ReferenceToArrayMember, "Indices16", Int16Type},
    {ReferenceToArrayMember, "VertexToVertexMap", Int32Type},
    {ReferenceToArrayMember, "VertexToTriangleMap", Int32Type},
    {ReferenceToArrayMember, "SideToNeighborMap", Int32Type},
    {ReferenceToArrayMember, "BonesForTriangle", Int32Type},
    {ReferenceToArrayMember, "TriangleToBoneIndices", Int32Type},
    {ReferenceToArrayMember, "TriAnnotationSets", TriAnnotationSetType},
    {EndMember},
};

const data_type_definition MorphTargetType[] = {
    {StringMember, "ScalarName"},
    {ReferenceMember, "VertexData", VertexDataType},
    {Int32Member, "DataIsDeltas"},
    {EndMember},
};

const data_type_definition MaterialBindingType[] = {
    {ReferenceMember, "Material", MaterialType},
    {EndMember},
};

const data_type_definition BoneBindingType[] = {
    {StringMember, "BoneName"},
    {Real32Member, "OBBMin", nullptr, 3},
    {Real32Member, "OBBMax", nullptr, 3},
    {ReferenceToArrayMember, "TriangleIndices", Int32Type},
    {EndMember},
};

// Vertex data and topology are single references, while morph targets, material bindings and bone
// bindings are arrays of entries.
const data_type_definition MeshType[] = {
    {StringMember, "Name"},
    {ReferenceMember, "PrimaryVertexData", VertexDataType},
    {ReferenceToArrayMember, "MorphTargets", MorphTargetType},
    {ReferenceMember, "PrimaryTopology", TriTopologyType},
    {ReferenceToArrayMember, "MaterialBindings", MaterialBindingType},
    {ReferenceToArrayMember, "BoneBindings", BoneBindingType},
    {VariantReferenceMember, "ExtendedData"},
    {EndMember},
};

const data_type_definition ModelMeshBindingType[] = {
    {ReferenceMember, "Mesh", MeshType},
    {EndMember},
};

// SkeletonType is not defined in this file. InitialPlacement uses the TransformMember kind, with
// no referenced type.
const data_type_definition ModelType[] = {
    {StringMember, "Name"},
    {ReferenceMember, "Skeleton", SkeletonType},
    {TransformMember, "InitialPlacement"},
    {ReferenceToArrayMember, "MeshBindings", ModelMeshBindingType},
    {EndMember},
};

// ValueCurve is an inline Curve2Type, whose Format byte FileCheck.h checks against its data type.
const data_type_definition VectorTrackType[] = {
    {StringMember, "Name"},
    {UInt32Member, "TrackKey"},
    {Int32Member, "Dimension"},
    {InlineMember, "ValueCurve", Curve2Type},
    {EndMember},
};

// Three inline Curve2Type members follow the name and flags, and each is checked like
// VectorTrackType's curve.
const data_type_definition TransformTrackType[] = {
    {StringMember, "Name"},
    {Int32Member, "Flags"},
    {InlineMember, "OrientationCurve", Curve2Type},
    {InlineMember, "PositionCurve", Curve2Type},
    {InlineMember, "ScaleShearCurve", Curve2Type},
    {EndMember},
};

const data_type_definition TextTrackEntryType[] = {
    {Real32Member, "TimeStamp"},
    {StringMember, "Text"},
    {EndMember},
};

const data_type_definition TextTrackType[] = {
    {StringMember, "Name"},
    {ReferenceToArrayMember, "Entries", TextTrackEntryType},
    {EndMember},
};

const data_type_definition PeriodicLoopType[] = {
    {Real32Member, "Radius"},
    {Real32Member, "dAngle"},
    {Real32Member, "dZ"},
    {Real32Member, "BasisX", nullptr, 3},
    {Real32Member, "BasisY", nullptr, 3},
    {Real32Member, "Axis", nullptr, 3},
    {EndMember},
};

// PeriodicLoop and RootMotion are single references, while the track and error lists are
// referenced arrays.
const data_type_definition TrackGroupType[] = {
    {StringMember, "Name"},
    {ReferenceToArrayMember, "VectorTracks", VectorTrackType},
    {ReferenceToArrayMember, "TransformTracks", TransformTrackType},
    {ReferenceToArrayMember, "TransformLODErrors", Real32Type},
    {ReferenceToArrayMember, "TextTracks", TextTrackType},
    {TransformMember, "InitialPlacement"},
    {Int32Member, "AccumulationFlags"},
    {Real32Member, "LoopTranslation", nullptr, 3},
    {ReferenceMember, "PeriodicLoop", PeriodicLoopType},
    {ReferenceMember, "RootMotion", TransformTrackType},
    {VariantReferenceMember, "ExtendedData"},
    {EndMember},
};

// TrackGroups uses the ArrayOfReferencesMember kind, unlike the ReferenceToArrayMember used by
// most lists.
const data_type_definition AnimationType[] = {
    {StringMember, "Name"},
    {Real32Member, "Duration"},
    {Real32Member, "TimeStep"},
    {Real32Member, "Oversampling"},
    {ArrayOfReferencesMember, "TrackGroups", TrackGroupType},
    {EndMember},
};

// CURRENT_FILE_INFO_TYPE_TAG in FileFormat.h names this layout, so reordering or adding members
// here changes what that tag stands for.
const data_type_definition FileInfoType[] = {
    {ReferenceMember, "ArtToolInfo", ArtToolInfoType},
    {ReferenceMember, "ExporterInfo", ExporterInfoType},
    {StringMember, "FromFileName"},
    {ArrayOfReferencesMember, "Textures", TextureType},
    {ArrayOfReferencesMember, "Materials", MaterialType},
    {ArrayOfReferencesMember, "Skeletons", SkeletonType},
    {ArrayOfReferencesMember, "VertexDatas", VertexDataType},
    {ArrayOfReferencesMember, "TriTopologies", TriTopologyType},
    {ArrayOfReferencesMember, "Meshes", MeshType},
    {ArrayOfReferencesMember, "Models", ModelType},
    {ArrayOfReferencesMember, "TrackGroups", TrackGroupType},
    {ArrayOfReferencesMember, "Animations", AnimationType},
    {VariantReferenceMember, "ExtendedData"},
    {EndMember},
};

}  // namespace rig
