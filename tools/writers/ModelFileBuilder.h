#pragma once
// Model and animation files from a plain description, over the .rig writer:
// textures (raw, S3TC or external), materials with nested maps, skeletons
// whose bones carry typed attributes (directly and in named groups), meshes
// with vertex data of any layout, topologies and bone bindings, models, and
// animations of transform tracks quantised into any curve format.
//
// Items refer to each other by index in their lists (-1 for none). Sections
// follow the runtime's standard layout: rigid vertices and indices in 1 and
// 2, those of meshes with more than one bone binding in 3 and 4, texture
// pixels in 5, everything else in 0.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/writers/RigWriter.h"

namespace rigw {

struct PixelLayoutDescription {
    int32_t bytesPerPixel = 4;
    int32_t shifts[4] = {0, 8, 16, 24};  // red, green, blue, alpha
    int32_t bits[4] = {8, 8, 8, 8};
};

struct MipLevelDescription {
    int32_t stride = 0;
    std::vector<uint8_t> bytes;
};

// No images: a texture that names an external file.
struct TextureDescription {
    std::string fromFileName;
    int32_t textureType = 0;
    int32_t width = 0, height = 0;
    int32_t encoding = 1;  // 1 raw, 2 S3TC, 3 Zere
    int32_t subFormat = 0;
    PixelLayoutDescription layout;
    std::vector<std::vector<MipLevelDescription>> images;
};

struct MaterialDescription {
    std::string name;
    int texture = -1;
    struct Map {
        std::string usage;
        int material = -1;
    };
    std::vector<Map> maps;
};

// A typed value of a bone's extended data.
struct BoneAttribute {
    std::string name;
    Kind kind = Int32;  // Int32, UInt32, Real32, String or Int16
    int64_t intValue = 0;
    double realValue = 0.0;
    std::string text;
};

struct BoneAttributeGroup {
    std::string name;  // "ET_STANDARD", "ET_SECTOR", "ET_WATER", ...
    bool nullObject = false;  // the group member refers to nothing
    std::vector<BoneAttribute> attributes;
};

struct BoneDescription {
    std::string name;
    int32_t parent = -1;
    WriterTransform transform;
    float lodError = 0.0f;
    std::vector<BoneAttributeGroup> groups;  // first in the extended data
    std::vector<BoneAttribute> attributes;   // direct members after them
};

struct SkeletonDescription {
    std::string name;
    int32_t lodType = 0;
    std::vector<BoneDescription> bones;
};

struct VertexMemberDescription {
    Kind kind = Real32;
    std::string name;
    int32_t width = 1;
};

struct MeshDescription {
    std::string name;
    std::vector<VertexMemberDescription> vertexType;
    int32_t vertexCount = 0;
    // vertexCount x (sum of widths) values, vertex by vertex, member by member.
    std::vector<double> vertexValues;
    struct Group {
        int32_t materialIndex = 0;  // primitive type << 16 | material binding
        int32_t triFirst = 0;
        int32_t triCount = 0;
    };
    std::vector<Group> groups;
    std::vector<int64_t> indices32;
    std::vector<int64_t> indices16;
    std::vector<int> materialBindings;  // material indices
    struct BoneBinding {
        std::string boneName;
        float obbMin[3] = {0, 0, 0};
        float obbMax[3] = {0, 0, 0};
    };
    std::vector<BoneBinding> boneBindings;
    bool hasVertexData = true;
    bool hasTopology = true;
};

struct ModelDescription {
    std::string name;
    int skeleton = -1;
    WriterTransform placement;
    std::vector<int> meshes;
};

struct CurveDescription {
    int format = 2;  // the identity-capable constant curve by default
    int degree = 0;
    int dimension = 3;
    std::vector<float> knots;
    std::vector<float> controls;  // knots x dimension
};

struct TransformTrackDescription {
    std::string name;
    int32_t flags = 0;
    CurveDescription orientation{2, 0, 4, {}, {}};
    CurveDescription position{2, 0, 3, {}, {}};
    CurveDescription scaleShear{2, 0, 9, {}, {}};
};

struct TrackGroupDescription {
    std::string name;
    std::vector<TransformTrackDescription> transformTracks;
    std::vector<float> lodErrors;
    WriterTransform initialPlacement;
    int32_t accumulationFlags = 0;
    float loopTranslation[3] = {0, 0, 0};
    struct PeriodicLoop {
        float radius = 0, dAngle = 0, dZ = 0;
        float basisX[3] = {1, 0, 0}, basisY[3] = {0, 1, 0}, axis[3] = {0, 0, 1};
    };
    std::optional<PeriodicLoop> periodicLoop;
};

struct AnimationDescription {
    std::string name;
    float duration = 1.0f;
    float timeStep = 1.0f / 30.0f;
    float oversampling = 1.0f;
    std::vector<TrackGroupDescription> trackGroups;
};

struct ModelFileDescription {
    std::string fromFileName;
    std::vector<TextureDescription> textures;
    std::vector<MaterialDescription> materials;
    std::vector<SkeletonDescription> skeletons;
    std::vector<MeshDescription> meshes;
    std::vector<ModelDescription> models;
    std::vector<AnimationDescription> animations;
};

// The standard eight sections; formats by section (0 stored, 1 Rezad0, 2 Voduz1).
Options ModelFileOptions(uint32_t vertexAndIndexFormat = 0, uint32_t textureFormat = 0);

// False (with a message on standard error) when a curve cannot be quantised
// or the writer fails.
bool MakeModelFile(const ModelFileDescription& description, const Options& options, std::vector<uint8_t>& out);
// One animation in a file of its own.
bool MakeAnimationFile(const AnimationDescription& animation, const Options& options, std::vector<uint8_t>& out);

}  // namespace rigw
