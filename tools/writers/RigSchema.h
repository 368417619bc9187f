#pragma once
// The type family of a model file's root for the .rig writer: file_info and
// every type it reaches, member by member as the runtime names them, the
// curve data types of the 19 curve formats, and an older layout of the same
// family that the runtime converts when it loads such a file.
//
// The older layout differs in four places: file_info's FromFileName was
// called SourceFileName; an animation's Duration, TimeStep and Oversampling
// were Int16, UInt32 and Int8; a material map's Usage was an Int32; and a
// transform track's three curves were inline old curves (Degree, Knots,
// Controls). Every other type is the current one.

#include <cstdint>
#include <cstdlib>
#include <map>

#include "tools/writers/CurveWriter.h"
#include "tools/writers/RigWriter.h"

namespace rigw {

constexpr uint32_t FILE_INFO_TYPE_TAG = 0x8000002Du;
constexpr uint32_t OLD_FILE_INFO_TYPE_TAG = 0x80000026u;

struct FileInfoTypes {
    TypeId fileInfo, artToolInfo, exporterInfo;
    TypeId texture, pixelLayout, textureImage, textureMIPLevel;
    TypeId material, materialMap;
    TypeId skeleton, bone;
    TypeId vertexData, vertexAnnotationSet;
    TypeId triTopology, triMaterialGroup, triAnnotationSet;
    TypeId mesh, morphTarget, materialBinding, boneBinding;
    TypeId model, modelMeshBinding;
    TypeId trackGroup, vectorTrack, transformTrack, curve2, textTrack, textTrackEntry, periodicLoop;
    TypeId animation;
    TypeId string, int32, int16, uint16, uint8, real32;
    TypeId curveDataHeader;
    TypeId oldCurve = NO_TYPE;        // the older layout only
    std::map<int, TypeId> curveData;  // by curve format, added on first use
};

FileInfoTypes AddFileInfoTypes(Graph& graph, bool oldLayout = false);

// The data type of a curve format (added once).
TypeId CurveDataType(Graph& graph, FileInfoTypes& types, int format);
// A curve data record with its arrays; set it as a curve's CurveData variant
// with CurveDataType(format).
Ref AddCurveData(Graph& graph, FileInfoTypes& types, const WrittenCurve& curve);

}  // namespace rigw
