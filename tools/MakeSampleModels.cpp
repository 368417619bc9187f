// Writes the sample disc's figure and its animations, in this host's
// format (64-bit pointers, little-endian; the main section stored, vertex and
// index sections Voduz1, the texture section Rezad0), and the external
// texture its head material names:
//
//   common/models/MainCharacter_{Male,Female}_{Outdoor,Wetsuit,Vet}.rig
//     (the figure as "MainCharacter_{Male,Female}_RigRootBone")
//   common/animations/MainCharacter_{Male,Female}_Animation_{Idle,Walk_Loop,Jog_Loop}.rig
//   common/models_textures/maincharacter_male_outdoor.tga
//   common/models/bird.rig, common/animations/bird_fly.rig (the figure as
//     "Bird", flapping its arms in place for 0.5 s)
//   common/models/SkyboxA1.rig (a flat textured piece, model "SkydomeA1")
//   common/models_textures/skybox_sky.tga
//
// and the terrain pieces of the sample levels, in the same folder
// (tools/writers/SampleTerrainPieces.h).
//
// The figure: a 1.8 m tall man standing on the origin, facing +Z, Y up, made
// of 22 bones rooted at "MainCharacter_Male_RigRootBone" (the avatar's
// template name), whose bone 0 carries an "ET_STANDARD" group. Its body is
// one skinned mesh of 14 eight-sided tubes, one per limb segment (336
// vertices of position, four bone weights and indices, normal and texture
// coordinates; each tube's middle ring blends its two bones): the torso and
// legs in a first material run with an embedded raw 64 x 32 texture and its
// full MIP chain, the arms in a second run with an S3TC (DXT1) 32 x 32
// texture; the body's material also maps a 64 x 32 RGBA sheen texture,
// Zere-coded (version 1) with its full MIP chain, the levels of 256 pixels
// or fewer stored raw. A small rigid box on the head bone has a third
// material, whose texture is the external TGA. The legs end in "bjLeftBall" and
// "bjRigthBall", spelled as the footstep code looks them up.
//
// Animations (one track group named after the model, a track per bone):
// Idle, 2 s, breathes (spine and chest sway; head turns); Walk_Loop, 1 s,
// and Jog_Loop, 0.7 s, swing legs and arms and move the root forward by
// their loop translation: 1.4 m/s walking, 3 m/s jogging. Curves mix constant, float-keyed, 16-bit and
// 8-bit formats.
//
// Usage: MakeSampleModels DISC_ROOT

#include <squish.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/writers/ModelFileBuilder.h"
#include "tools/writers/SampleFigureArt.h"
#include "tools/writers/SampleTerrainPieces.h"
#include "tools/writers/SaveFile.h"
#include "tools/writers/TerrainPiece.h"
#include "tools/writers/TgaFile.h"
#include "tools/writers/ZereEncoder.h"

using namespace rigw;

namespace {

// The model (and root bone) the figure is written as: each avatar, and the bird.
const char* modelName = "MainCharacter_Male_RigRootBone";
constexpr double PI = 3.14159265358979323846;

struct BoneSpec {
    const char* name;
    int parent;
    float x, y, z;  // rest offset from the parent
};

// Bone order is parent before child.
const BoneSpec BONES[] = {
    {nullptr, -1, 0.0f, 0.0f, 0.0f},  // the root bone bears the model's name
    {"bjPelvis", 0, 0.0f, 0.95f, 0.0f},
    {"bjSpine", 1, 0.0f, 0.12f, 0.0f},
    {"bjChest", 2, 0.0f, 0.18f, 0.0f},
    {"bjNeck", 3, 0.0f, 0.2f, 0.0f},
    {"bjHead", 4, 0.0f, 0.1f, 0.0f},
    {"bjLeftShoulder", 3, 0.08f, 0.15f, 0.0f},
    {"bjLeftArm", 6, 0.12f, 0.0f, 0.0f},
    {"bjLeftForeArm", 7, 0.0f, -0.28f, 0.0f},
    {"bjLeftHand", 8, 0.0f, -0.26f, 0.0f},
    {"bjRightShoulder", 3, -0.08f, 0.15f, 0.0f},
    {"bjRightArm", 10, -0.12f, 0.0f, 0.0f},
    {"bjRightForeArm", 11, 0.0f, -0.28f, 0.0f},
    {"bjRightHand", 12, 0.0f, -0.26f, 0.0f},
    {"bjLeftThigh", 1, 0.1f, -0.05f, 0.0f},
    {"bjLeftCalf", 14, 0.0f, -0.42f, 0.0f},
    {"bjLeftFoot", 15, 0.0f, -0.42f, 0.0f},
    {"bjLeftBall", 16, 0.0f, -0.06f, 0.12f},
    {"bjRightThigh", 1, -0.1f, -0.05f, 0.0f},
    {"bjRightCalf", 18, 0.0f, -0.42f, 0.0f},
    {"bjRightFoot", 19, 0.0f, -0.42f, 0.0f},
    {"bjRigthBall", 20, 0.0f, -0.06f, 0.12f},
};
constexpr int BONE_COUNT = sizeof(BONES) / sizeof(BONES[0]);
constexpr int HEAD = 5;

// Tubes (from bone, to bone, radius): torso and legs first (material run 0), then the arms (run 1).
struct Segment {
    int from, to;
    float radius;
};
const Segment BODY_SEGMENTS[] = {{1, 2, 0.14f},   {2, 3, 0.15f},   {3, 4, 0.16f},   {4, 5, 0.06f},
                                 {14, 15, 0.08f}, {15, 16, 0.06f}, {16, 17, 0.05f}, {18, 19, 0.08f},
                                 {19, 20, 0.06f}, {20, 21, 0.05f}};
const Segment ARM_SEGMENTS[] = {{7, 8, 0.05f}, {8, 9, 0.04f}, {11, 12, 0.05f}, {12, 13, 0.04f}};
constexpr int SIDES = 8;
constexpr int RINGS = 3;

struct Point {
    double x, y, z;
};

const char* BoneName(int bone) { return bone == 0 ? modelName : BONES[bone].name; }

Point RestPosition(int bone) {
    Point p{0, 0, 0};
    for (int b = bone; b >= 0; b = BONES[b].parent) {
        p.x += BONES[b].x;
        p.y += BONES[b].y;
        p.z += BONES[b].z;
    }
    return p;
}

SkeletonDescription Skeleton() {
    SkeletonDescription skeleton;
    skeleton.name = modelName;
    skeleton.lodType = 1;
    for (int b = 0; b < BONE_COUNT; ++b) {
        BoneDescription bone;
        bone.name = BoneName(b);
        bone.parent = BONES[b].parent;
        bone.transform.flags = b == 0 ? 0 : 1;
        bone.transform.position[0] = BONES[b].x;
        bone.transform.position[1] = BONES[b].y;
        bone.transform.position[2] = BONES[b].z;
        bone.lodError = b == 0 ? 1.0f : 0.05f;
        skeleton.bones.push_back(bone);
    }
    BoneAttributeGroup standard;
    standard.name = "ET_STANDARD";
    BoneAttribute walkable{"ISWALKABLE", Int32, 0, 0.0, ""};
    BoneAttribute height{"HEIGHT", Real32, 0, 1.8, ""};
    BoneAttribute kind{"ANIMTYPE", String, 0, 0.0, "character"};
    standard.attributes = {walkable, height, kind};
    skeleton.bones[0].groups.push_back(standard);
    return skeleton;
}

// A bone binding whose box is a cube of the given half side around the bone.
MeshDescription::BoneBinding Binding(int bone, float half) {
    MeshDescription::BoneBinding binding;
    binding.boneName = BoneName(bone);
    for (int c = 0; c < 3; ++c) {
        binding.obbMin[c] = -half;
        binding.obbMax[c] = half;
    }
    return binding;
}

// The body: tubes along the segments, their vertices weighted to the
// segment's two bones (the mesh's bone bindings are the skeleton's bones in order).
MeshDescription Body() {
    MeshDescription mesh;
    mesh.name = "MainCharacter_Male_Body";
    mesh.vertexType = {{Real32, "Position", 3},
                       {NormalUInt8, "BoneWeights", 4},
                       {UInt8, "BoneIndices", 4},
                       {Real32, "Normal", 3},
                       {Real32, "TextureCoordinates0", 2}};
    std::vector<Segment> segments(std::begin(BODY_SEGMENTS), std::end(BODY_SEGMENTS));
    segments.insert(segments.end(), std::begin(ARM_SEGMENTS), std::end(ARM_SEGMENTS));
    int triangles[2] = {0, 0};
    for (size_t s = 0; s < segments.size(); ++s) {
        const Segment& segment = segments[s];
        const Point a = RestPosition(segment.from), b = RestPosition(segment.to);
        const Point axis{b.x - a.x, b.y - a.y, b.z - a.z};
        const double length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        // Two unit vectors across the axis.
        Point u{1, 0, 0};
        if (std::fabs(axis.x) > 0.5 * length) {
            u = Point{0, 0, 1};
        }
        const Point n{axis.x / length, axis.y / length, axis.z / length};
        const double dot = u.x * n.x + u.y * n.y + u.z * n.z;
        u = Point{u.x - dot * n.x, u.y - dot * n.y, u.z - dot * n.z};
        const Point v{n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x};
        const int first = mesh.vertexCount;
        for (int ring = 0; ring < RINGS; ++ring) {
            const double t = ring / double(RINGS - 1);
            const int weightTo = ring == 0 ? 0 : ring == 1 ? 128 : 255;
            for (int side = 0; side < SIDES; ++side) {
                const double angle = 2.0 * PI * side / SIDES;
                const Point radial{std::cos(angle) * u.x + std::sin(angle) * v.x,
                                   std::cos(angle) * u.y + std::sin(angle) * v.y,
                                   std::cos(angle) * u.z + std::sin(angle) * v.z};
                mesh.vertexValues.insert(
                    mesh.vertexValues.end(),
                    {a.x + axis.x * t + radial.x * segment.radius, a.y + axis.y * t + radial.y * segment.radius,
                     a.z + axis.z * t + radial.z * segment.radius, double(255 - weightTo), double(weightTo), 0.0,
                     0.0, double(segment.from), double(segment.to), 0.0, 0.0, radial.x, radial.y, radial.z,
                     side / double(SIDES), t});
                ++mesh.vertexCount;
            }
        }
        for (int ring = 0; ring + 1 < RINGS; ++ring) {
            for (int side = 0; side < SIDES; ++side) {
                const int next = (side + 1) % SIDES;
                const int i0 = first + ring * SIDES + side, i1 = first + ring * SIDES + next;
                const int i2 = i0 + SIDES, i3 = i1 + SIDES;
                mesh.indices16.insert(mesh.indices16.end(), {i0, i2, i1, i1, i2, i3});
                ++triangles[s < std::size(BODY_SEGMENTS) ? 0 : 1];
            }
        }
    }
    // Two triangles a quad; group i selects material binding i.
    mesh.groups = {{0, 0, triangles[0] * 2}, {1, triangles[0] * 2, triangles[1] * 2}};
    mesh.materialBindings = {0, 1};
    for (int b = 0; b < BONE_COUNT; ++b) {
        mesh.boneBindings.push_back(Binding(b, 0.15f));
    }
    return mesh;
}

// A box around the head, bound to the head bone alone.
MeshDescription Head() {
    MeshDescription mesh;
    mesh.name = "MainCharacter_Male_Head";
    mesh.vertexType = {{Real32, "Position", 3}, {Real32, "Normal", 3}, {Real32, "TextureCoordinates0", 2}};
    const Point centre = RestPosition(HEAD);
    const double half = 0.1;
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            const int first = mesh.vertexCount;
            for (int corner = 0; corner < 4; ++corner) {
                const double s = (corner & 1) ? 1 : -1, t = (corner & 2) ? 1 : -1;
                double p[3], n[3] = {0, 0, 0};
                p[axis] = sign * half;
                p[(axis + 1) % 3] = s * half;
                p[(axis + 2) % 3] = t * half;
                n[axis] = sign;
                mesh.vertexValues.insert(mesh.vertexValues.end(),
                                         {centre.x + p[0], centre.y + 0.05 + p[1], centre.z + p[2], n[0], n[1], n[2],
                                          (s + 1) / 2, (t + 1) / 2});
                ++mesh.vertexCount;
            }
            if (sign > 0) {
                mesh.indices16.insert(mesh.indices16.end(), {first, first + 1, first + 2, first + 2, first + 1, first + 3});
            } else {
                mesh.indices16.insert(mesh.indices16.end(), {first, first + 2, first + 1, first + 1, first + 2, first + 3});
            }
        }
    }
    mesh.groups = {{0, 0, 12}};
    mesh.materialBindings = {2};
    mesh.boneBindings.push_back(Binding(HEAD, 0.12f));
    return mesh;
}

// Cloth of the body texture, RGB888 rows padded to a multiple of 4 bytes.
TextureDescription BodyTexture() {
    TextureDescription texture;
    texture.fromFileName = "art\\maincharacter_male_body.psd";
    texture.width = 64;
    texture.height = 32;
    texture.encoding = 1;
    texture.layout = {3, {0, 8, 16, 0}, {8, 8, 8, 0}};
    std::vector<MipLevelDescription> levels;
    for (int w = 64, h = 32;; w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1) {
        MipLevelDescription level;
        level.stride = (w * 3 + 3) / 4 * 4;
        level.bytes.assign(static_cast<size_t>(level.stride) * h, 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool check = ((x * 8 / w) + (y * 4 / h)) % 2 == 0;
                uint8_t* p = &level.bytes[static_cast<size_t>(y * level.stride + x * 3)];
                p[0] = check ? 40 : 70;    // red
                p[1] = check ? 70 : 110;   // green
                p[2] = check ? 140 : 180;  // blue
            }
        }
        levels.push_back(level);
        if (w == 1 && h == 1) {
            break;
        }
    }
    texture.images.push_back(levels);
    return texture;
}

// Skin of the arms: a gradient compressed to DXT1 blocks, every level.
TextureDescription ArmTexture() {
    TextureDescription texture;
    texture.fromFileName = "art\\maincharacter_male_arms.psd";
    texture.width = 32;
    texture.height = 32;
    texture.encoding = 2;
    texture.subFormat = 0;
    texture.layout = {2, {11, 5, 0, 0}, {5, 6, 5, 0}};
    std::vector<MipLevelDescription> levels;
    for (int side = 32; side >= 1; side /= 2) {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                rgba.insert(rgba.end(), {static_cast<uint8_t>(200 + 40 * y / side), static_cast<uint8_t>(150 + 30 * x / side),
                                         120, 255});
            }
        }
        MipLevelDescription level;
        level.bytes.resize(static_cast<size_t>(squish::GetStorageRequirements(side, side, squish::kDxt1)));
        squish::CompressImage(rgba.data(), side, side, level.bytes.data(), squish::kDxt1);
        levels.push_back(level);
    }
    texture.images.push_back(levels);
    return texture;
}

// The sheen over the body cloth, every level drawn at its size and coded.
TextureDescription SheenTexture() {
    TextureDescription texture;
    texture.fromFileName = "art\\maincharacter_male_sheen.psd";
    texture.width = BODY_SHEEN_WIDTH;
    texture.height = BODY_SHEEN_HEIGHT;
    texture.encoding = 3;
    texture.subFormat = BODY_SHEEN_ZERE_FLAGS;
    texture.layout = {4, {0, 8, 16, 24}, {8, 8, 8, 8}};
    ZereTextureOptions options;
    options.flags = BODY_SHEEN_ZERE_FLAGS;
    std::vector<MipLevelDescription> levels;
    for (int w = BODY_SHEEN_WIDTH, h = BODY_SHEEN_HEIGHT;; w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1) {
        MipLevelDescription level;
        level.bytes = EncodeZereTexture(BodySheenPicture(w, h).data(), w, h, options);
        levels.push_back(level);
        if (w == 1 && h == 1) {
            break;
        }
    }
    texture.images.push_back(levels);
    return texture;
}

// The face, drawn into the external TGA.
std::vector<uint8_t> HeadTga() {
    constexpr int SIDE = 32;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            const bool eye = y > 10 && y < 14 && ((x > 8 && x < 12) || (x > 20 && x < 24));
            const bool mouth = y > 22 && y < 25 && x > 10 && x < 22;
            pixels.push_back(eye || mouth ? 0xFF302020u : 0xFFE8B898u);
        }
    }
    return TgaFile::TrueColor(SIDE, SIDE, pixels, 24, true, false, 0).Build();
}

ModelFileDescription Model() {
    ModelFileDescription file;
    file.fromFileName = "MainCharacter_Male_Outdoor.max";
    file.textures = {BodyTexture(), ArmTexture(), TextureDescription{}, SheenTexture()};
    file.textures[2].fromFileName = "art\\maincharacter_male_outdoor.psd";
    file.materials = {{"MainCharacter_Body", -1, {{"DiffuseColor", 3}, {"SpecularColor", 6}}},
                      {"MainCharacter_Arms", -1, {{"DiffuseColor", 4}}},
                      {"MainCharacter_Head", -1, {{"DiffuseColor", 5}}},
                      {"BodyCloth", 0, {}},
                      {"ArmSkin", 1, {}},
                      {"Face", 2, {}},
                      {"BodySheen", 3, {}}};
    file.skeletons = {Skeleton()};
    file.meshes = {Body(), Head()};
    ModelDescription model;
    model.name = modelName;
    model.skeleton = 0;
    model.meshes = {0, 1};
    file.models = {model};
    return file;
}

// A rotation about the X axis (a swing forward or back) as x, y, z, w.
void XRotation(double angle, std::vector<float>& out) {
    out.insert(out.end(), {static_cast<float>(std::sin(angle / 2)), 0.0f, 0.0f, static_cast<float>(std::cos(angle / 2))});
}

CurveDescription ConstantPosition(int bone) {
    return CurveDescription{4, 0, 3, {}, {BONES[bone].x, BONES[bone].y, BONES[bone].z}};
}

// A cyclic swing about X: amplitude (radians) and phase (turns) over the
// duration, sampled at `keys` knots; the last key repeats the first.
CurveDescription Swing(int format, int keys, float duration, double amplitude, double phase) {
    CurveDescription curve;
    curve.format = format;
    curve.degree = keys > 3 ? 3 : 1;
    curve.dimension = 4;
    for (int k = 0; k < keys; ++k) {
        const double t = k / double(keys - 1);
        curve.knots.push_back(static_cast<float>(t * duration));
        XRotation(amplitude * std::sin(2.0 * PI * (t + phase)), curve.controls);
    }
    return curve;
}

AnimationDescription Animation(const char* name, float duration, float stride, double legSwing, double armSwing,
                               double bounce) {
    AnimationDescription animation;
    animation.name = name;
    animation.duration = duration;
    animation.timeStep = 1.0f / 30.0f;
    TrackGroupDescription group;
    group.name = modelName;
    for (int b = 0; b < BONE_COUNT; ++b) {
        TransformTrackDescription track;
        track.name = BoneName(b);
        track.position = ConstantPosition(b);
        const std::string bone = BoneName(b);
        if (b == 0 && stride > 0.0f) {
            // The root walks forward along +Z, evenly.
            track.position = CurveDescription{10, 1, 3, {0.0f, duration}, {0, 0, 0, 0, 0, stride}};
        } else if (bone == "bjPelvis" && bounce > 0.0) {
            CurveDescription curve{1, 3, 3, {}, {}};
            for (int k = 0; k < 9; ++k) {
                const double t = k / 8.0;
                curve.knots.push_back(static_cast<float>(t * duration));
                curve.controls.insert(curve.controls.end(),
                                      {0.0f, static_cast<float>(BONES[b].y + bounce * std::cos(4.0 * PI * t)), 0.0f});
            }
            track.position = curve;
        }
        if (bone == "bjLeftThigh" || bone == "bjRightThigh") {
            track.orientation = Swing(8, 9, duration, legSwing, bone == "bjLeftThigh" ? 0.0 : 0.5);
        } else if (bone == "bjLeftCalf" || bone == "bjRightCalf") {
            track.orientation = Swing(9, 9, duration, legSwing * 0.6, bone == "bjLeftCalf" ? 0.75 : 0.25);
        } else if (bone == "bjLeftArm" || bone == "bjRightArm") {
            track.orientation = Swing(8, 7, duration, armSwing, bone == "bjLeftArm" ? 0.5 : 0.0);
        } else if (bone == "bjSpine" || bone == "bjChest") {
            track.orientation = Swing(1, 5, duration, 0.04, bone == "bjSpine" ? 0.0 : 0.25);
        } else if (bone == "bjHead") {
            track.orientation = Swing(9, 5, duration, 0.08, 0.1);
        }
        group.transformTracks.push_back(track);
        group.lodErrors.push_back(b == 0 ? 1.0f : 0.02f);
    }
    if (stride > 0.0f) {
        // Bit 2: root motion from the root bone's track. (Bit 1 would claim
        // the tracks sorted by name; they are in bone order.)
        group.accumulationFlags = 4;
        group.loopTranslation[2] = stride;
    }
    animation.trackGroups.push_back(group);
    return animation;
}

bool Save(const std::string& root, const char* path, const std::vector<uint8_t>& bytes) {
    const std::string full = root + "/" + path;
    if (!SaveFile(full.c_str(), bytes)) {
        std::fprintf(stderr, "MakeSampleModels: cannot write %s\n", full.c_str());
        return false;
    }
    return true;
}

// The figure as one model: its file under each name given, and its idle,
// walk and jog under the animation prefix (none for a prefix of null).
bool WriteFigure(const std::string& root, const char* name, const std::vector<std::string>& files,
                 const char* animationPrefix, const Options& options) {
    modelName = name;
    std::vector<uint8_t> model;
    if (!MakeModelFile(Model(), options, model)) {
        return false;
    }
    for (const std::string& file : files) {
        if (!Save(root, file.c_str(), model)) {
            return false;
        }
    }
    if (!animationPrefix) {
        return true;
    }
    std::vector<uint8_t> idle, walk, jog;
    if (!MakeAnimationFile(Animation("Idle", 2.0f, 0.0f, 0.0, 0.05, 0.0), options, idle) ||
        !MakeAnimationFile(Animation("Walk_Loop", 1.0f, 1.4f, 0.45, 0.35, 0.02), options, walk) ||
        !MakeAnimationFile(Animation("Jog_Loop", 0.7f, 2.1f, 0.7, 0.6, 0.04), options, jog)) {
        return false;
    }
    const std::string prefix = std::string("common/animations/") + animationPrefix;
    return Save(root, (prefix + "Idle.rig").c_str(), idle) && Save(root, (prefix + "Walk_Loop.rig").c_str(), walk) &&
           Save(root, (prefix + "Jog_Loop.rig").c_str(), jog);
}

// The bird: the figure as "Bird", flapping its arms in place.
bool WriteBird(const std::string& root, const Options& options) {
    if (!WriteFigure(root, "Bird", {"common/models/bird.rig"}, nullptr, options)) {
        return false;
    }
    std::vector<uint8_t> fly;
    return MakeAnimationFile(Animation("fly", 0.5f, 0.0f, 0.0, 1.2, 0.0), options, fly) &&
           Save(root, "common/animations/bird_fly.rig", fly);
}

// The sky: a flat textured piece as the model "SkydomeA1", and its sky texture.
bool WriteSky(const std::string& root, const Options& options) {
    TerrainPieceDescription sky;
    sky.name = "SkydomeA1";
    sky.bones = {{"SkydomeA1_L0", {0, 0, 0}, {}}};
    sky.size = 200.0f;
    sky.cells = 2;
    sky.height = 50.0f;
    std::vector<uint8_t> bytes;
    constexpr int SIDE = 16;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < SIDE; ++y) {
        // Blue, paler towards the horizon (the lower rows).
        const uint32_t pale = 120u + 8u * static_cast<uint32_t>(y);
        pixels.insert(pixels.end(), SIDE, 0xFF0000FFu | pale << 16 | pale << 8);
    }
    return MakeModelFile(TerrainPiece(sky), options, bytes) && Save(root, "common/models/SkyboxA1.rig", bytes) &&
           Save(root, "common/models_textures/skybox_sky.tga",
                TgaFile::TrueColor(SIDE, SIDE, pixels, 24, true, false, 0).Build());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <disc root>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    const Options options = ModelFileOptions(2, 1);
    const bool written =
        WriteFigure(root, "MainCharacter_Male_RigRootBone",
                    {"common/models/MainCharacter_Male_Outdoor.rig", "common/models/MainCharacter_Male_Wetsuit.rig",
                     "common/models/MainCharacter_Male_Vet.rig"},
                    "MainCharacter_Male_Animation_", options) &&
        WriteFigure(root, "MainCharacter_Female_RigRootBone",
                    {"common/models/MainCharacter_Female_Outdoor.rig", "common/models/MainCharacter_Female_Wetsuit.rig",
                     "common/models/MainCharacter_Female_Vet.rig"},
                    "MainCharacter_Female_Animation_", options) &&
        WriteBird(root, options) && WriteSky(root, options) &&
        Save(root, "common/models_textures/maincharacter_male_outdoor.tga", HeadTga());
    if (!written) {
        std::fprintf(stderr, "MakeSampleModels: a file could not be written\n");
        return 1;
    }
    for (const TerrainPieceDescription& piece : SampleTerrainPieces()) {
        std::vector<uint8_t> bytes;
        const std::string path = "common/models/" + piece.name + ".rig";
        if (!MakeModelFile(TerrainPiece(piece), options, bytes) || !Save(root, path.c_str(), bytes)) {
            return 1;
        }
    }
    return 0;
}
