/*
 * Builds the model-file description of a test terrain piece. TerrainPiece makes a flat-coloured
 * texture and a material per layer plus one piece-wide material, then a skeleton whose root bone
 * carries the piece's properties and whose other bones, one per terrain bone, hang from it. Every
 * bone whose name ends in L or l and a digit also gets a grid mesh from Grid, listed in the single
 * model.
 */
#include "tools/writers/TerrainPiece.h"

#include <cctype>

namespace rigw {

namespace {

bool IsMeshBone(const std::string& name) {
    const size_t n = name.size();
    // The cast keeps isdigit defined for chars with the high bit set.
    return n >= 2 && (name[n - 2] == 'L' || name[n - 2] == 'l') && std::isdigit(static_cast<unsigned char>(name[n - 1]));
}

// A small raw texture of one colour per layer.
TextureDescription Layer(const std::string& name, int layer) {
    TextureDescription texture;
    texture.fromFileName = "art\\" + name + "_" + std::to_string(layer) + ".psd";
    texture.width = 4;
    texture.height = 4;
    MipLevelDescription level;
    level.stride = 16;
    for (int i = 0; i < 16; ++i) {
        // Sixteen 4-byte pixels, stride 16 being one row; layer 0 is 60, 140, 90, 200 and layer 1
        // is 100, 140, 150, 200.
        level.bytes.insert(level.bytes.end(), {static_cast<uint8_t>(60 + 40 * layer), 140, static_cast<uint8_t>(90 + 60 * layer), 200});
    }
    texture.images.push_back({level});
    return texture;
}

// Vertices in model space around the bone; the binding's box in the bone's space.
MeshDescription Grid(const TerrainPieceDescription& piece, const TerrainBone& bone) {
    MeshDescription mesh;
    mesh.name = bone.name;
    mesh.vertexType = {{Real32, "Position", 3}, {Real32, "Normal", 3}, {Real32, "TextureCoordinates0", 2}};
    if (piece.textureLayers > 1) {
        mesh.vertexType.push_back({Real32, "TextureCoordinates1", 2});
    }
    // side vertices per row, row by row along z; each carries position, up normal and 0-1
    // coordinates, then doubled coordinates when a second layer exists, matching vertexType's
    // order.
    const int side = piece.cells + 1;
    const double half = piece.size / 2.0;
    for (int z = 0; z < side; ++z) {
        for (int x = 0; x < side; ++x) {
            const double u = x / double(piece.cells), v = z / double(piece.cells);
            mesh.vertexValues.insert(mesh.vertexValues.end(),
                                     {bone.position[0] - half + u * piece.size, bone.position[1] + piece.height,
                                      bone.position[2] - half + v * piece.size, 0, 1, 0, u, v});
            if (piece.textureLayers > 1) {
                mesh.vertexValues.insert(mesh.vertexValues.end(), {2 * u, 2 * v});
            }
            ++mesh.vertexCount;
        }
    }
    int triangles = 0;
    for (int z = 0; z < piece.cells; ++z) {
        for (int x = 0; x < piece.cells; ++x) {
            // With 2 cells, side is 3 and cell (0, 0) has a 0, b 1, c 3, d 4, giving triangles 0 3
            // 1 and 1 3 4; 9 vertices and 8 triangles in all.
            const int a = z * side + x, b = a + 1, c = a + side, d = c + 1;
            // Facing up in the left-handed frame.
            mesh.indices16.insert(mesh.indices16.end(), {a, c, b, b, c, d});
            triangles += 2;
        }
    }
    mesh.groups = {{0, 0, triangles}};
    mesh.materialBindings = {0};
    MeshDescription::BoneBinding binding;
    binding.boneName = bone.name;
    // The box is relative to the bone: the vertices lie half a size either side of it in x and z,
    // and at its height within half a unit.
    const float halfSize = piece.size / 2.0f;
    binding.obbMin[0] = -halfSize;
    binding.obbMin[1] = piece.height - 0.5f;
    binding.obbMin[2] = -halfSize;
    binding.obbMax[0] = halfSize;
    binding.obbMax[1] = piece.height + 0.5f;
    binding.obbMax[2] = halfSize;
    mesh.boneBindings = {binding};
    return mesh;
}

}  // namespace

// Each fills only the slot of its type, leaving the others zero or empty.
BoneAttribute IntProperty(const char* name, int value) { return BoneAttribute{name, Int32, value, 0.0, ""}; }
BoneAttribute FloatProperty(const char* name, double value) { return BoneAttribute{name, Real32, 0, value, ""}; }
BoneAttribute TextProperty(const char* name, const char* value) { return BoneAttribute{name, String, 0, 0.0, value}; }

ModelFileDescription TerrainPiece(const TerrainPieceDescription& piece) {
    ModelFileDescription file;
    file.fromFileName = piece.name + ".max";
    MaterialDescription material{piece.name, -1, {}};
    for (int layer = 0; layer < piece.textureLayers; ++layer) {
        file.textures.push_back(Layer(piece.name, layer));
        material.maps.push_back({layer == 0 ? "DiffuseColor" : "DetailColor", layer + 1});
    }
    file.materials.push_back(material);
    for (int layer = 0; layer < piece.textureLayers; ++layer) {
        file.materials.push_back({piece.name + "_Layer" + std::to_string(layer), layer, {}});
    }

    SkeletonDescription skeleton;
    skeleton.name = piece.name;
    BoneDescription root;
    root.name = piece.name;
    root.groups.push_back({"ET_STANDARD", false, piece.properties});
    skeleton.bones.push_back(root);
    ModelDescription model;
    model.name = piece.name;
    model.skeleton = 0;
    for (const TerrainBone& bone : piece.bones) {
        BoneDescription described;
        described.name = bone.name;
        // Bone 0 is the root, so every terrain bone is its direct child.
        described.parent = 0;
        described.transform.flags = 1;
        for (int c = 0; c < 3; ++c) {
            described.transform.position[c] = bone.position[c];
        }
        described.attributes = bone.attributes;
        skeleton.bones.push_back(described);
        if (IsMeshBone(bone.name)) {
            file.meshes.push_back(Grid(piece, bone));
            // The model lists its meshes by index into file.meshes, in bone order.
            model.meshes.push_back(static_cast<int>(file.meshes.size()) - 1);
        }
    }
    file.skeletons = {skeleton};
    file.models = {model};
    return file;
}

}  // namespace rigw
