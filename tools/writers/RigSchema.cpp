/*
 * Describes the record types of a rig file in a Graph and builds curve records from them.
 * AddFileInfoTypes hands out an id to every type of the family in a fixed order before defining
 * any of them, so member lists can name types defined later; oldLayout changes a few member names
 * and kinds and adds a separate curve type for transform tracks. CurveDataType adds one record
 * type per curve format, shaped by that format's CurveLayout and cached in
 * FileInfoTypes::curveData, and AddCurveData creates such a record and fills it from a
 * WrittenCurve. Member names given to M are the same strings the later SetInt, SetReals and
 * SetArray calls use to address fields, so the two must match.
 */
#include "tools/writers/RigSchema.h"

#include <string>
#include <vector>

#include "ModelRuntime/CurveFormat.h"

namespace rigw {

namespace {

// Every type of the family refers to types added later as well (materials
// and their maps refer to each other), so ids are handed out first, in order.
class Family {
public:
    // Ids begin at the graph's current type count, the id the next AddType is expected to return;
    // Define checks that expectation for every type.
    explicit Family(Graph& graph) : graph(graph), next(static_cast<TypeId>(graph.Types().size())) {}
    // Post-increment returns the current id and moves on, so consecutive calls give consecutive
    // ids.
    TypeId Reserve() { return next++; }
    // Types must be defined in the order their ids were reserved.
    void Define(TypeId id, const std::vector<Member>& members) {
        // Define must be called in reservation order, with no other AddType in between, or the
        // returned id differs from the reserved one.
        const TypeId added = graph.AddType(members);
        if (added != id) {
            // Stops the program rather than leave members pointing at types whose ids no longer
            // match.
            std::abort();
        }
    }

private:
    Graph& graph;
    TypeId next;
};

// Width 0 marks a single value; callers pass 3, 4, 6 or 16 for fixed-size float and integer
// arrays. NO_TYPE is used for members that refer to no type.
Member M(Kind kind, const char* name, TypeId type = NO_TYPE, int32_t width = 0) {
    Member member;
    member.kind = kind;
    member.name = std::string(name);
    member.type = type;
    member.width = width;
    return member;
}

}  // namespace

FileInfoTypes AddFileInfoTypes(Graph& graph, bool oldLayout) {
    FileInfoTypes t;
    Family family(graph);
    // This list fixes every type's id: the first gets the graph's current type count and each next
    // one is one higher, so reordering it renumbers every later type.
    TypeId* order[] = {&t.string,
                       &t.int32,
                       &t.int16,
                       &t.uint16,
                       &t.uint8,
                       &t.real32,
                       &t.curveDataHeader,
                       &t.curve2,
                       &t.fileInfo,
                       &t.artToolInfo,
                       &t.exporterInfo,
                       &t.texture,
                       &t.pixelLayout,
                       &t.textureImage,
                       &t.textureMIPLevel,
                       &t.material,
                       &t.materialMap,
                       &t.skeleton,
                       &t.bone,
                       &t.vertexData,
                       &t.vertexAnnotationSet,
                       &t.triTopology,
                       &t.triMaterialGroup,
                       &t.triAnnotationSet,
                       &t.mesh,
                       &t.morphTarget,
                       &t.materialBinding,
                       &t.boneBinding,
                       &t.model,
                       &t.modelMeshBinding,
                       &t.trackGroup,
                       &t.vectorTrack,
                       &t.transformTrack,
                       &t.textTrack,
                       &t.textTrackEntry,
                       &t.periodicLoop,
                       &t.animation};
    // All ids are taken before any Define, so a member may name a type further down the list, as
    // fileInfo's Textures names texture.
    for (TypeId* id : order) {
        *id = family.Reserve();
    }
    if (oldLayout) {
        // oldCurve takes the id after animation, and so it must be defined after animation as
        // well.
        t.oldCurve = family.Reserve();
    }

    // The definitions follow the reservation order exactly, as Define requires.
    family.Define(t.string, {M(String, "String")});
    family.Define(t.int32, {M(Int32, "Int32")});
    family.Define(t.int16, {M(Int16, "Int16")});
    family.Define(t.uint16, {M(UInt16, "UInt16")});
    family.Define(t.uint8, {M(UInt8, "UInt8")});
    family.Define(t.real32, {M(Real32, "Real32")});
    family.Define(t.curveDataHeader, {M(UInt8, "Format"), M(UInt8, "Degree")});
    family.Define(t.curve2, {M(VariantReference, "CurveData")});
    // The only member whose name depends on oldLayout is the source file name.
    family.Define(t.fileInfo,
                  {M(Reference, "ArtToolInfo", t.artToolInfo), M(Reference, "ExporterInfo", t.exporterInfo),
                   M(String, oldLayout ? "SourceFileName" : "FromFileName"),
                   M(ArrayOfReferences, "Textures", t.texture), M(ArrayOfReferences, "Materials", t.material),
                   M(ArrayOfReferences, "Skeletons", t.skeleton), M(ArrayOfReferences, "VertexDatas", t.vertexData),
                   M(ArrayOfReferences, "TriTopologies", t.triTopology), M(ArrayOfReferences, "Meshes", t.mesh),
                   M(ArrayOfReferences, "Models", t.model), M(ArrayOfReferences, "TrackGroups", t.trackGroup),
                   M(ArrayOfReferences, "Animations", t.animation), M(VariantReference, "ExtendedData")});
    family.Define(t.artToolInfo,
                  {M(String, "FromArtToolName"), M(Int32, "ArtToolMajorRevision"), M(Int32, "ArtToolMinorRevision"),
                   M(Int32, "ArtToolPointerSize"), M(Real32, "UnitsPerMeter"), M(Real32, "Origin", NO_TYPE, 3),
                   M(Real32, "RightVector", NO_TYPE, 3), M(Real32, "UpVector", NO_TYPE, 3),
                   M(Real32, "BackVector", NO_TYPE, 3), M(VariantReference, "ExtendedData")});
    family.Define(t.exporterInfo, {M(String, "ExporterName"), M(Int32, "ExporterMajorRevision"),
                                   M(Int32, "ExporterMinorRevision"), M(Int32, "ExporterCustomization"),
                                   M(Int32, "ExporterBuildNumber"), M(VariantReference, "ExtendedData")});
    // Layout is an Inline member, stored inside the texture record rather than referenced.
    family.Define(t.texture, {M(String, "FromFileName"), M(Int32, "TextureType"), M(Int32, "Width"), M(Int32, "Height"),
                              M(Int32, "Encoding"), M(Int32, "SubFormat"), M(Inline, "Layout", t.pixelLayout),
                              M(ReferenceToArray, "Images", t.textureImage), M(VariantReference, "ExtendedData")});
    family.Define(t.pixelLayout, {M(Int32, "BytesPerPixel"), M(Int32, "ShiftForComponent", NO_TYPE, 4),
                                  M(Int32, "BitsForComponent", NO_TYPE, 4)});
    family.Define(t.textureImage, {M(ReferenceToArray, "MIPLevels", t.textureMIPLevel)});
    family.Define(t.textureMIPLevel, {M(Int32, "Stride"), M(ReferenceToArray, "PixelBytes", t.uint8)});
    // A material refers to a list of maps, and each map's Map member refers back to a material:
    // the cycle that makes reserving ids first necessary.
    family.Define(t.material, {M(String, "Name"), M(ReferenceToArray, "Maps", t.materialMap),
                               M(Reference, "Texture", t.texture), M(VariantReference, "ExtendedData")});
    // The old layout stores Usage as an Int32 instead of a String.
    family.Define(t.materialMap, {M(oldLayout ? Int32 : String, "Usage"), M(Reference, "Map", t.material)});
    family.Define(t.skeleton, {M(String, "Name"), M(ReferenceToArray, "Bones", t.bone), M(Int32, "LODType")});
    family.Define(t.bone, {M(String, "Name"), M(Int32, "ParentIndex"), M(Transform, "Transform"),
                           M(Real32, "InverseWorldTransform", NO_TYPE, 16), M(Real32, "LODError"),
                           M(VariantReference, "ExtendedData")});
    family.Define(t.vertexData,
                  {M(ReferenceToVariantArray, "Vertices"), M(ReferenceToArray, "VertexComponentNames", t.string),
                   M(ReferenceToArray, "VertexAnnotationSets", t.vertexAnnotationSet)});
    family.Define(t.vertexAnnotationSet, {M(String, "Name"), M(ReferenceToVariantArray, "VertexAnnotations"),
                                          M(Int32, "IndicesMapFromVertexToAnnotation"),
                                          M(ReferenceToArray, "VertexAnnotationIndices", t.int32)});
    family.Define(
        t.triTopology,
        {M(ReferenceToArray, "Groups", t.triMaterialGroup), M(ReferenceToArray, "Indices", t.int32),
         M(ReferenceToArray, "Indices16", t.int16), M(ReferenceToArray, "VertexToVertexMap", t.int32),
         M(ReferenceToArray, "VertexToTriangleMap", t.int32), M(ReferenceToArray, "SideToNeighborMap", t.int32),
         M(ReferenceToArray, "BonesForTriangle", t.int32), M(ReferenceToArray, "TriangleToBoneIndices", t.int32),
         M(ReferenceToArray, "TriAnnotationSets", t.triAnnotationSet)});
    family.Define(t.triMaterialGroup, {M(Int32, "MaterialIndex"), M(Int32, "TriFirst"), M(Int32, "TriCount")});
    family.Define(t.triAnnotationSet,
                  {M(String, "Name"), M(ReferenceToVariantArray, "TriAnnotations"),
                   M(Int32, "IndicesMapFromTriToAnnotation"), M(ReferenceToArray, "TriAnnotationIndices", t.int32)});
    family.Define(t.mesh,
                  {M(String, "Name"), M(Reference, "PrimaryVertexData", t.vertexData),
                   M(ReferenceToArray, "MorphTargets", t.morphTarget), M(Reference, "PrimaryTopology", t.triTopology),
                   M(ReferenceToArray, "MaterialBindings", t.materialBinding),
                   M(ReferenceToArray, "BoneBindings", t.boneBinding), M(VariantReference, "ExtendedData")});
    family.Define(t.morphTarget,
                  {M(String, "ScalarName"), M(Reference, "VertexData", t.vertexData), M(Int32, "DataIsDeltas")});
    family.Define(t.materialBinding, {M(Reference, "Material", t.material)});
    family.Define(t.boneBinding, {M(String, "BoneName"), M(Real32, "OBBMin", NO_TYPE, 3),
                                  M(Real32, "OBBMax", NO_TYPE, 3), M(ReferenceToArray, "TriangleIndices", t.int32)});
    family.Define(t.model, {M(String, "Name"), M(Reference, "Skeleton", t.skeleton), M(Transform, "InitialPlacement"),
                            M(ReferenceToArray, "MeshBindings", t.modelMeshBinding)});
    family.Define(t.modelMeshBinding, {M(Reference, "Mesh", t.mesh)});
    family.Define(t.trackGroup,
                  {M(String, "Name"), M(ReferenceToArray, "VectorTracks", t.vectorTrack),
                   M(ReferenceToArray, "TransformTracks", t.transformTrack),
                   M(ReferenceToArray, "TransformLODErrors", t.real32), M(ReferenceToArray, "TextTracks", t.textTrack),
                   M(Transform, "InitialPlacement"), M(Int32, "AccumulationFlags"),
                   M(Real32, "LoopTranslation", NO_TYPE, 3), M(Reference, "PeriodicLoop", t.periodicLoop),
                   M(Reference, "RootMotion", t.transformTrack), M(VariantReference, "ExtendedData")});
    family.Define(t.vectorTrack,
                  {M(String, "Name"), M(UInt32, "TrackKey"), M(Int32, "Dimension"), M(Inline, "ValueCurve", t.curve2)});
    // Transform tracks in the old layout use oldCurve; vector tracks use curve2 in both layouts.
    const TypeId curve = oldLayout ? t.oldCurve : t.curve2;
    family.Define(t.transformTrack, {M(String, "Name"), M(Int32, "Flags"), M(Inline, "OrientationCurve", curve),
                                     M(Inline, "PositionCurve", curve), M(Inline, "ScaleShearCurve", curve)});
    family.Define(t.textTrack, {M(String, "Name"), M(ReferenceToArray, "Entries", t.textTrackEntry)});
    family.Define(t.textTrackEntry, {M(Real32, "TimeStamp"), M(String, "Text")});
    family.Define(t.periodicLoop,
                  {M(Real32, "Radius"), M(Real32, "dAngle"), M(Real32, "dZ"), M(Real32, "BasisX", NO_TYPE, 3),
                   M(Real32, "BasisY", NO_TYPE, 3), M(Real32, "Axis", NO_TYPE, 3)});
    // The old animation keeps Duration as Int16, TimeStep as UInt32 and Oversampling as Int8 where
    // the new one uses three Real32 members; oldCurve is defined last because its id was reserved
    // last.
    if (oldLayout) {
        family.Define(t.animation, {M(String, "Name"), M(Int16, "Duration"), M(UInt32, "TimeStep"),
                                    M(Int8, "Oversampling"), M(ArrayOfReferences, "TrackGroups", t.trackGroup)});
        family.Define(t.oldCurve, {M(Int32, "Degree"), M(ReferenceToArray, "Knots", t.real32),
                                   M(ReferenceToArray, "Controls", t.real32)});
    } else {
        family.Define(t.animation, {M(String, "Name"), M(Real32, "Duration"), M(Real32, "TimeStep"),
                                    M(Real32, "Oversampling"), M(ArrayOfReferences, "TrackGroups", t.trackGroup)});
    }
    return t;
}

namespace {

// The name and kind of the 16-bit word after a curve record's header.
Member HeaderWord(int format) {
    // Any format not named here falls to the default member name.
    switch (format) {
        case rig::DaKeyframes32fFormat:
        case rig::DaIdentityFormat: return M(Int16, "Dimension");
        case rig::DaK32fC32fFormat:
        case rig::DaConstant32fFormat:
        case rig::D3Constant32fFormat:
        case rig::D4Constant32fFormat:
        case rig::D3I1K32fC32fFormat: return M(Int16, "Padding");
        case rig::D4nK16uC15uFormat:
        case rig::D4nK8uC7uFormat: return M(UInt16, "ScaleOffsetTableEntries");
        default: return M(UInt16, "OneOverKnotScaleTrunc");
    }
}

// The inline floats of a format, as members.
std::vector<Member> InlineFloats(int format) {
    // Counts 3 and 4 become one array member whose width is that count; a count not handled here
    // adds no members.
    switch (GetCurveLayout(format).inlineFloats) {
        case 1: return {M(Real32, "OneOverKnotScale")};
        case 2: return {M(Real32, "ControlScale"), M(Real32, "ControlOffset")};
        case 3:
        case 4: return {M(Real32, "Controls", NO_TYPE, GetCurveLayout(format).inlineFloats)};
        case 6: return {M(Real32, "ControlScales", NO_TYPE, 3), M(Real32, "ControlOffsets", NO_TYPE, 3)};
        default: return {};
    }
}

// The member name of a format's float array; most formats use "Controls".
const char* FloatArrayName(int format) {
    switch (format) {
        case rig::DaK16uC16uFormat:
        case rig::DaK8uC8uFormat: return "ControlScaleOffsets";
        case rig::D3I1K32fC32fFormat: return "KnotsControls";
        default: return "Controls";
    }
}

}  // namespace

// The result is cached per format, so a second call for the same format returns the same id and
// adds no type.
TypeId CurveDataType(Graph& graph, FileInfoTypes& types, int format) {
    auto found = types.curveData.find(format);
    if (found != types.curveData.end()) {
        return found->second;
    }
    const CurveLayout layout = GetCurveLayout(format);
    // The header member's name includes the format's name; AddCurveData rebuilds that same name to
    // address the header's Format and Degree.
    std::vector<Member> members = {
        M(Inline, (std::string("CurveDataHeader_") + rig::CurveFormatNames[format]).c_str(), types.curveDataHeader),
        HeaderWord(format)};
    for (const Member& member : InlineFloats(format)) {
        members.push_back(member);
    }
    // Members always come in this order: header, header word, inline floats, knots, the float
    // array, then the packed value array.
    if (layout.knots) {
        members.push_back(M(ReferenceToArray, "Knots", types.real32));
    }
    if (layout.floats) {
        members.push_back(M(ReferenceToArray, FloatArrayName(format), types.real32));
    }
    if (layout.valueBits != 0) {
        // valueBits of 16 selects UInt16 elements; any other nonzero value selects UInt8 elements.
        members.push_back(M(ReferenceToArray, "KnotsControls", layout.valueBits == 16 ? types.uint16 : types.uint8));
    }
    const TypeId type = graph.AddType(members);
    types.curveData[format] = type;
    return type;
}

Ref AddCurveData(Graph& graph, FileInfoTypes& types, const WrittenCurve& curve) {
    const int format = curve.format;
    // Creates the record type for this format on the first call.
    const TypeId type = CurveDataType(graph, types, format);
    const Ref record = graph.AddObject(type);
    const std::string header = std::string("CurveDataHeader_") + rig::CurveFormatNames[format];
    // A dotted path addresses a member inside the inline header.
    graph.SetInt(record, header + ".Format", format);
    graph.SetInt(record, header + ".Degree", curve.degree);
    // The field is found by the same name that HeaderWord gave the type.
    graph.SetInt(record, *HeaderWord(format).name, static_cast<int16_t>(curve.headerWord));
    // curve.inlineFloats must hold at least as many values as the format's inline members use in
    // total, since they are taken from it in order.
    std::vector<double> inlineFloats(curve.inlineFloats.begin(), curve.inlineFloats.end());
    size_t used = 0;
    // Each member takes width values from where the last stopped; with six inline floats,
    // ControlScales gets values 0 to 2 and ControlOffsets 3 to 5.
    for (const Member& member : InlineFloats(format)) {
        const size_t width = static_cast<size_t>(member.width == 0 ? 1 : member.width);
        graph.SetReals(record, *member.name,
                       std::vector<double>(inlineFloats.begin() + used, inlineFloats.begin() + used + width));
        used += width;
    }
    auto floatArray = [&](const char* name, const std::vector<float>& values) {
        // An array holds one element per value, and every element is reached through
        // Graph::Element.
        const Ref array = graph.AddArray(types.real32, static_cast<int>(values.size()));
        for (size_t i = 0; i < values.size(); ++i) {
            // "Real32" is the single member name of the real32 type defined in AddFileInfoTypes.
            graph.SetReal(Graph::Element(array, static_cast<int>(i)), "Real32", values[i]);
        }
        graph.SetArray(record, name, array);
    };
    const CurveLayout layout = GetCurveLayout(format);
    if (layout.knots) {
        floatArray("Knots", curve.knots);
    }
    if (layout.floats) {
        floatArray(FloatArrayName(format), curve.floats);
    }
    if (layout.valueBits != 0) {
        const bool wide = layout.valueBits == 16;
        const Ref array = graph.AddArray(wide ? types.uint16 : types.uint8, static_cast<int>(curve.values.size()));
        for (size_t i = 0; i < curve.values.size(); ++i) {
            // The element member name must match the single member of the uint16 or uint8 type
            // defined in AddFileInfoTypes.
            graph.SetInt(Graph::Element(array, static_cast<int>(i)), wide ? "UInt16" : "UInt8", curve.values[i]);
        }
        graph.SetArray(record, "KnotsControls", array);
    }
    return record;
}

}  // namespace rigw
