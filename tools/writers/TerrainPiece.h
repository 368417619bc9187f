#pragma once
// Model files of terrain pieces, over the model-file builder: a skeleton
// whose bone 0 is named after the piece and carries its settings, further
// bones below it (level-of-detail mesh bones, collision bones with their
// sizes), and for every bone whose name ends in "L" and a digit a square
// grid mesh of that name around the bone, textured by one embedded layer
// (two for water), whose one bone binding boxes it.

#include <string>
#include <vector>

#include "tools/writers/ModelFileBuilder.h"

namespace rigw {

struct TerrainBone {
    std::string name;
    float position[3] = {0, 0, 0};  // from bone 0
    std::vector<BoneAttribute> attributes;
};

struct TerrainPieceDescription {
    std::string name;
    std::vector<BoneAttribute> properties;  // on bone 0
    std::vector<TerrainBone> bones;
    float size = 10.0f;   // side of the grid meshes
    int cells = 4;        // grid cells per side
    float height = 0.0f;  // of the grid above its bone
    int textureLayers = 1;
};

BoneAttribute IntProperty(const char* name, int value);
BoneAttribute FloatProperty(const char* name, double value);
BoneAttribute TextProperty(const char* name, const char* value);

ModelFileDescription TerrainPiece(const TerrainPieceDescription& piece);

}  // namespace rigw
