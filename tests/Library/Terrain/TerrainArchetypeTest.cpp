/*
 * Tests of TerrainArchetype, the shared description of one terrain piece built from its model
 * file. Prepare finds the model and animation paths. Load either hands those paths to the
 * preloader or reads the file into meshes, level-of-detail distances, collision primitives and
 * render properties. PutPiece writes pieces to the test disc from a description of bones and
 * properties, and Load and Make keep the archetypes in the fixture's archetypes list, whose
 * clearing deletes them. The cases check how bone names and property values are read, which
 * defaults apply, when the model file stays open, and that a bad file gives an empty but loaded
 * archetype.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Library/Collision/CollisionPrimitiveBox.h"
#include "Library/Collision/CollisionPrimitiveSphere.h"
#include "Library/File/FilePreloader.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Rig/RigFile.h"
#include "MathExpect.h"
#include "TerrainTest.h"

using rigw::FloatProperty;
using rigw::IntProperty;
using rigw::TerrainPieceDescription;
using rigw::TextProperty;

namespace {

class TerrainArchetypeTest : public TerrainTest {
protected:
    // A tree: meshes for levels 1 and 2, a trunk and a bone that only looks like a level.
    static TerrainPieceDescription Tree(const char* lod) {
        TerrainPieceDescription piece;
        piece.name = "Tree";
        piece.properties = {TextProperty("LOD", lod)};
        // Tree_L0 and Tree_l1 become the two meshes, so the level suffix is matched regardless of
        // case, while Tree_L10 is not a level.
        piece.bones = {{"Tree_Trunk", {0, 0, 0}, {}},
                       {"Tree_L0", {0, 2, 0}, {}},
                       {"Tree_l1", {0, 2, 0}, {}},
                       {"Tree_L10", {0, 2, 0}, {}},
                       {"COL_Cylinder", {1, 0, 2}, {FloatProperty("RADIUS", 4), FloatProperty("HEIGHT", 6)}}};
        return piece;
    }

    static TerrainPieceDescription WithProperties(const char* name, std::vector<rigw::BoneAttribute> properties) {
        TerrainPieceDescription piece;
        piece.name = name;
        piece.properties = properties;
        // Each such piece has one level-0 bone, so it loads with one mesh.
        piece.bones = {{std::string(name) + "_L0", {0, 0, 0}, {}}};
        return piece;
    }
};

}  // namespace

TEST_F(TerrainArchetypeTest, BonesEndingInL0AndL1GiveTwoInstancedMeshesAndTheDistancesAreCut) {
    // Four distances with two meshes are cut to mesh count + 1, which leaves 0, 30 and 60.
    PutPiece(Tree("0,30,60,1000"));
    TerrainArchetype* tree = Load("Tree");
    EXPECT_NE(Reports().find("Loading archetype 'Tree'..."), std::string::npos);
    EXPECT_EQ(tree->GetLoadState(), TerrainArchetype::STATE_LOADED);
    ASSERT_EQ(tree->GetMeshCount(), 2);
    EXPECT_TRUE(tree->GetMesh(0)->IsInstanced());
    EXPECT_TRUE(tree->GetMesh(1)->IsInstanced());
    EXPECT_EQ(tree->GetMesh(0)->GetBatchCount(), 1);
    // Index 2 is Tree_L0, the first level bone.
    EXPECT_EQ(tree->GetPrimaryBoneIndex(), 2);  // bone 0 is the piece, 1 the trunk
    ASSERT_EQ(tree->GetLodLevelCount(), 3);
    EXPECT_FLOAT_EQ(tree->GetLodLevel(0), 0.0f);
    EXPECT_FLOAT_EQ(tree->GetLodLevel(1), 30.0f);
    EXPECT_FLOAT_EQ(tree->GetLodLevel(2), 60.0f);
    EXPECT_TRUE(tree->GetModelPath().IsEmpty());
    // Without an animation file the model file is gone at the end of the load; what it made stays.
    EXPECT_EQ(Scene()->GetFileCount(), 0);
    EXPECT_EQ(tree->GetModelFile(), nullptr);
    EXPECT_FALSE(tree->HasAnimationSampler());
    EXPECT_EQ(tree->CreateAnimationSampler(), nullptr);
}

TEST_F(TerrainArchetypeTest, TheFirstBindingBoxPlacedByTheMeshBoneBoundsTheMeshAndThePiece) {
    // Here the three distances already match two meshes + 1.
    PutPiece(Tree("0,30,1000"));
    TerrainArchetype* tree = Load("Tree");
    ASSERT_EQ(tree->GetMeshCount(), 2);
    const Mesh* mesh = tree->GetMesh(0);
    EXPECT_FALSE(mesh->AreBoundingVolumesDirty());
    // The box lies around the Tree_L0 bone at (0, 2, 0) with half-sizes (5, 0.5, 5), and the
    // piece's own box and sphere equal the mesh's; the radius is the length of that half-size,
    // √50.25 ≈ 7.09.
    EXPECT_TRUE(VectorNear(mesh->GetAABB().minVertex, Vector3(-5, 1.5f, -5), 1e-5f));
    EXPECT_TRUE(VectorNear(mesh->GetAABB().maxVertex, Vector3(5, 2.5f, 5), 1e-5f));
    EXPECT_TRUE(VectorNear(mesh->GetBoundingSphere().position, Vector3(0, 2, 0), 1e-5f));
    EXPECT_TRUE(VectorNear(tree->GetAABB().minVertex, Vector3(-5, 1.5f, -5), 1e-5f));
    EXPECT_TRUE(VectorNear(tree->GetAABB().maxVertex, Vector3(5, 2.5f, 5), 1e-5f));
    EXPECT_NEAR(tree->GetBoundingSphere().radius, Vector3(5, 0.5f, 5).GetLength(), 1e-4f);
}

TEST_F(TerrainArchetypeTest, CollisionBonesGiveSpheresAndBoxesOfHalfTheirSizes) {
    TerrainPieceDescription piece = WithProperties("Rock", {});
    // Sizes are halved: radius 4 gives a sphere of radius 2 at the bone's position.
    piece.bones.push_back({"COL_Sphere", {1, 2, 3}, {FloatProperty("RADIUS", 4)}});
    // A cylinder becomes a box: radius 4 gives half-widths of 4 in x and z, and height 6 gives a
    // half-height of 3, by which the centre is raised from y 1 to 4.
    piece.bones.push_back({"COL_Cylinder", {0, 1, 0}, {FloatProperty("RADIUS", 4), FloatProperty("HEIGHT", 6)}});
    // Width 2, height 4 and length 6 give half-sizes 1, 2 and 3, centred 2 above the bone at (0,
    // 0, 5).
    piece.bones.push_back({"COL_Box01", {0, 0, 5},
                           {FloatProperty("WIDTH", 2), FloatProperty("HEIGHT", 4), FloatProperty("LENGTH", 6)}});
    // Missing sizes default to 1, so the extent is 0.5 and the centre sits 0.5 above the bone.
    piece.bones.push_back({"COL_BoxDefault", {0, 0, 0}, {}});
    // COL_Other and the lower-case col_Box give no primitive, which leaves four.
    piece.bones.push_back({"COL_Other", {0, 0, 0}, {FloatProperty("RADIUS", 4)}});
    piece.bones.push_back({"col_Box", {0, 0, 0}, {}});
    PutPiece(piece);
    TerrainArchetype* rock = Load("Rock");
    ASSERT_EQ(rock->GetCollisionPrimitiveCount(), 4);

    const Matrix4 identity;
    const Vector3 unit(1, 1, 1);
    auto* sphere = dynamic_cast<CollisionPrimitiveSphere*>(rock->GetCollisionPrimitive(0, identity, unit));
    ASSERT_NE(sphere, nullptr);
    EXPECT_FLOAT_EQ(sphere->radius, 2.0f);
    EXPECT_TRUE(VectorNear(sphere->position, Vector3(1, 2, 3), 1e-6f));

    struct Expected {
        Vector3 extent;
        Vector3 centre;
    };
    const Expected boxes[] = {
        {Vector3(4, 3, 4), Vector3(0, 4, 0)},      // the cylinder: 8 wide, raised by half its height
        {Vector3(1, 2, 3), Vector3(0, 2, 5)},
        {Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 0.5f, 0)},  // every size 1 by default
    };
    for (int i = 0; i < 3; ++i) {
        auto* box = dynamic_cast<CollisionPrimitiveBox*>(rock->GetCollisionPrimitive(i + 1, identity, unit));
        ASSERT_NE(box, nullptr) << i;
        EXPECT_TRUE(VectorNear(box->extent, boxes[i].extent, 1e-6f)) << i;
        EXPECT_TRUE(VectorNear(box->offset.GetTranslation(), boxes[i].centre, 1e-6f)) << i;
    }
    // Placed for an element: the shared primitive follows the matrix it is given.
    const Matrix4 moved = Matrix4::CreateTranslation(100, 0, 0);
    EXPECT_TRUE(rock->GetCollisionPrimitive(0, moved, unit)->IsInside(Vector3(101, 2, 3)));
    EXPECT_FALSE(rock->GetCollisionPrimitive(0, identity, unit)->IsInside(Vector3(101, 2, 3)));
    // Indexes past the last primitive or below 0 give null.
    EXPECT_EQ(rock->GetCollisionPrimitive(4, identity, unit), nullptr);
    EXPECT_EQ(rock->GetCollisionPrimitive(-1, identity, unit), nullptr);
}

TEST_F(TerrainArchetypeTest, TransparencyValuesChooseAlphaTestOrBlending) {
    struct Case {
        int value;
        bool transparent, translucent;
    };
    // TRANSPARENT 1 selects alpha testing, 2 selects blending, and 0 or any other value selects
    // neither; none of them makes the piece always transparent.
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, false, false}};
    for (const Case& c : cases) {
        const std::string name = "Glass" + std::to_string(c.value);
        PutPiece(WithProperties(name.c_str(), {IntProperty("TRANSPARENT", c.value)}));
        const TerrainArchetype* glass = Load(name.c_str());
        EXPECT_EQ(glass->IsTransparent(), c.transparent) << c.value;
        EXPECT_EQ(glass->IsTranslucent(), c.translucent) << c.value;
        EXPECT_FALSE(glass->IsAlwaysTransparent()) << c.value;
    }
}

TEST_F(TerrainArchetypeTest, WaterIsAlwaysTransparentAndScrollsByDefaultOrByItsProperties) {
    // SHADER 3 is water, which is always transparent; without U1..V2 it scrolls by (0.1, 0) and
    // (0.01, 0.04).
    PutPiece(WithProperties("Water", {IntProperty("SHADER", 3), FloatProperty("WATERLEVEL", 1.25)}));
    // U1 and V1 give the first direction, and U2 and V2 give the second.
    PutPiece(WithProperties("Stream", {IntProperty("SHADER", 3), FloatProperty("U1", 0.5), FloatProperty("V1", 0.25),
                                       FloatProperty("U2", -1), FloatProperty("V2", 2)}));
    PutPiece(WithProperties("Ground", {FloatProperty("U1", 0.5)}));
    const TerrainArchetype* water = Load("Water");
    EXPECT_EQ(water->GetShaderType(), TerrainArchetype::SHADER_WATER);
    EXPECT_TRUE(water->IsAlwaysTransparent());
    EXPECT_EQ(water->GetUVDir0(), Vector2(0.1f, 0.0f));
    EXPECT_EQ(water->GetUVDir1(), Vector2(0.01f, 0.04f));
    EXPECT_FLOAT_EQ(water->GetWaterLevel(), 1.25f);
    const TerrainArchetype* stream = Load("Stream");
    EXPECT_EQ(stream->GetUVDir0(), Vector2(0.5f, 0.25f));
    EXPECT_EQ(stream->GetUVDir1(), Vector2(-1.0f, 2.0f));
    // Only water reads the scroll directions.
    const TerrainArchetype* ground = Load("Ground");
    // A piece that is not water keeps the unit directions and ignores its U1.
    EXPECT_EQ(ground->GetUVDir0(), Vector2(1.0f, 0.0f));
    EXPECT_EQ(ground->GetUVDir1(), Vector2(0.0f, 1.0f));
    EXPECT_FALSE(ground->IsAlwaysTransparent());
}

TEST_F(TerrainArchetypeTest, MissingPropertiesTakeTheDefaultsAndPresentOnesAreRead) {
    PutPiece(WithProperties("Plain", {}));
    const TerrainArchetype* plain = Load("Plain");
    EXPECT_EQ(plain->GetShaderType(), TerrainArchetype::SHADER_TEXTURE);
    EXPECT_FALSE(plain->IsTransparent());
    EXPECT_FALSE(plain->IsTranslucent());
    EXPECT_TRUE(plain->UseBackfaceCulling());
    EXPECT_FALSE(plain->IsStamp());
    // The default distance list "0,1000" suits the one mesh.
    ASSERT_EQ(plain->GetLodLevelCount(), 2);  // "0,1000"
    EXPECT_FLOAT_EQ(plain->GetLodLevel(1), 1000.0f);
    // When not given, both ground types are undefined and the water level is −1000.
    EXPECT_EQ(plain->GetGroundType(0), GROUND_UNDEFINED);
    EXPECT_EQ(plain->GetGroundType(1), GROUND_UNDEFINED);
    EXPECT_FLOAT_EQ(plain->GetWaterLevel(), -1000.0f);
    EXPECT_EQ(plain->GetAnimType(), TerrainArchetype::ANIMTYPE_NONE);
    EXPECT_TRUE(plain->IsWalkable());

    // SHADER 2 is texture blending, GROUNDTYPE1 and GROUNDTYPE2 fill ground types 0 and 1,
    // ANIMTYPE 2 is vegetation, and 0 turns culling and walkability off.
    PutPiece(WithProperties("Jetty", {IntProperty("SHADER", 2), IntProperty("BACKFACECULLING", 0),
                                      IntProperty("ISSTAMP", 1), IntProperty("GROUNDTYPE1", GROUND_WOOD),
                                      IntProperty("GROUNDTYPE2", GROUND_WATER), IntProperty("ANIMTYPE", 2),
                                      IntProperty("ISWALKABLE", 0), TextProperty("LOD", "0,5,10,20")}));
    const TerrainArchetype* jetty = Load("Jetty");
    EXPECT_EQ(jetty->GetShaderType(), TerrainArchetype::SHADER_TEXTUREBLEND);
    EXPECT_FALSE(jetty->UseBackfaceCulling());
    EXPECT_TRUE(jetty->IsStamp());
    EXPECT_EQ(jetty->GetGroundType(0), GROUND_WOOD);
    EXPECT_EQ(jetty->GetGroundType(1), GROUND_WATER);
    EXPECT_EQ(jetty->GetAnimType(), TerrainArchetype::ANIMTYPE_VEGETATION);
    EXPECT_FALSE(jetty->IsWalkable());
    // "0,5,10,20" is cut to two distances because there is one mesh.
    EXPECT_EQ(jetty->GetLodLevelCount(), 2);  // one mesh
}

TEST_F(TerrainArchetypeTest, AModelWithoutLevelBonesHasNoMeshButKeepsItsDistancesAndShapes) {
    TerrainPieceDescription piece;
    piece.name = "Trigger";
    piece.properties = {TextProperty("LOD", "0,10,20,30")};
    // The sphere is the only collision bone and X is not a level bone, so there is no mesh.
    piece.bones = {{"COL_Sphere", {0, 0, 0}, {FloatProperty("RADIUS", 0.5)}}, {"X", {0, 0, 0}, {}}};
    PutPiece(piece);
    const TerrainArchetype* trigger = Load("Trigger");
    EXPECT_EQ(trigger->GetMeshCount(), 0);
    // With no mesh, all four distances are kept.
    EXPECT_EQ(trigger->GetLodLevelCount(), 4);  // cut only when there is a mesh
    EXPECT_EQ(trigger->GetCollisionPrimitiveCount(), 1);
}

TEST_F(TerrainArchetypeTest, AnAnimationFileKeepsTheModelFileUntilTheArchetypeIsDeleted) {
    PutPiece(WithProperties("Flag", {}));
    PutAnimation("common/animations/Flag_Animation.rig", "Flag", "Flag");

    TerrainArchetype* flag = Make("Flag");
    // Prepare finds Flag_Animation.rig in the common animations folder and gives its path in the
    // "<CP>\" form.
    ASSERT_TRUE(flag->Prepare("<CP>/levels/test"));
    EXPECT_STREQ(flag->GetAniPath().CStr(), "<CP>\\animations\\Flag_Animation.rig");
    // With an animation file, both files stay open after the load and an animation sampler can be
    // made.
    flag->Load(false);
    EXPECT_NE(flag->GetModelFile(), nullptr);
    EXPECT_NE(flag->GetAniFile(), nullptr);
    EXPECT_TRUE(flag->HasAnimationSampler());
    EXPECT_EQ(Scene()->GetFileCount(), 2);
    EXPECT_EQ(flag->GetMeshCount(), 1);
    // Clearing the list deletes the archetype, which releases both files and the model template.
    archetypes.clear();
    EXPECT_EQ(Scene()->GetFileCount(), 0);
    EXPECT_EQ(Scene()->GetModelTemplateCount(), 0);
}

TEST_F(TerrainArchetypeTest, PrepareTakesTheFirstExistingOfTheFourModelPathsAndTheFourAnimationPaths) {
    const std::vector<uint8_t> anything = {1};
    struct Case {
        std::vector<std::string> files;  // on the disc
        const char* model;                // expected, "" for none
        const char* animation;
    };
    // The model paths are tried in the order wii/models, <CP>\models, the level folder under wii,
    // then the level folder as given. For animations, P.rig comes before P_Animation.rig, each
    // looked for in wii before <CP>.
    const Case cases[] = {
        {{"wii/models/P.rig", "wii/levels/test/P.rig", "common/models/P.rig", "common/levels/test/P.rig"},
         "wii/models/P.rig", ""},
        // The data-path rule gives back the plain path when no converted copy exists.
        {{"wii/levels/test/P.rig", "common/models/P.rig", "common/levels/test/P.rig"}, "<CP>\\models\\P.rig", ""},
        {{"wii/levels/test/P.rig", "common/levels/test/P.rig"}, "wii/levels/test/P.rig", ""},
        {{"common/models/P.rig", "common/levels/test/P.rig"}, "<CP>\\models\\P.rig", ""},
        {{"common/levels/test/P.rig"}, "<CP>/levels/test\\P.rig", ""},
        {{"common/models/P.rig", "wii/animations/P.rig", "common/animations/P.rig", "wii/animations/P_Animation.rig"},
         "<CP>\\models\\P.rig", "wii/animations/P.rig"},
        {{"common/models/P.rig", "common/animations/P.rig", "wii/animations/P_Animation.rig"}, "<CP>\\models\\P.rig",
         "<CP>\\animations\\P.rig"},
        {{"common/models/P.rig", "wii/animations/P_Animation.rig", "common/animations/P_Animation.rig"},
         "<CP>\\models\\P.rig", "wii/animations/P_Animation.rig"},
        {{"common/models/P.rig", "common/animations/P_Animation.rig"}, "<CP>\\models\\P.rig",
         "<CP>\\animations\\P_Animation.rig"},
        {{"common/animations/P.rig", "common/levels/P.rig"}, "", ""},
    };
    int round = 0;
    for (const Case& c : cases) {
        std::error_code error;
        // Each round starts from an empty disc, and the error_code form keeps a missing folder
        // from throwing.
        std::filesystem::remove_all(disc.HostPath("common"), error);
        std::filesystem::remove_all(disc.HostPath("wii"), error);
        for (const std::string& file : c.files) {
            disc.Write(file, anything);
        }
        TerrainArchetype* piece = Make("P");
        const bool found = piece->Prepare("<CP>/levels/test");
        // Prepare succeeds exactly when a model path is found, and that moves the state to
        // prepared; otherwise it stays unloaded, and no animation path is kept even when one
        // exists.
        EXPECT_EQ(found, c.model[0] != '\0') << round;
        EXPECT_STREQ(piece->GetModelPath().CStr(), c.model) << round;
        EXPECT_STREQ(piece->GetAniPath().CStr(), c.animation) << round;
        EXPECT_EQ(piece->GetLoadState(), found ? TerrainArchetype::STATE_PREPARED : TerrainArchetype::STATE_UNLOADED)
            << round;
        ++round;
    }
}

TEST_F(TerrainArchetypeTest, APreloadOnlyHandsTheFilesToThePreloader) {
    PutPiece(WithProperties("Flag", {}));
    disc.Write("common/animations/Flag.rig", std::vector<uint8_t>{1, 2, 3});
    TerrainArchetype* flag = Make("Flag");
    // An empty level path still finds the model in the models folder.
    ASSERT_TRUE(flag->Prepare(""));
    // A preload only registers both paths with the preloader: nothing is opened and the state
    // stays prepared.
    flag->Load(true);
    FilePreloader* preloader = FilePreloader::Instance();
    EXPECT_TRUE(preloader->Contains(Files()->DecodePath("<CP>\\models\\Flag.rig")));
    EXPECT_TRUE(preloader->Contains(Files()->DecodePath("<CP>\\animations\\Flag.rig")));
    EXPECT_EQ(flag->GetLoadState(), TerrainArchetype::STATE_PREPARED);
    EXPECT_EQ(Scene()->GetFileCount(), 0);
    EXPECT_FALSE(flag->GetModelPath().IsEmpty());
    // Clearing the preloader keeps its entries from reaching later tests.
    preloader->Clear();
}

TEST_F(TerrainArchetypeTest, BadModelFilesGiveAWarningAndAnEmptyLoadedArchetype) {
    // "Other" is on the disc under its own name, with water shading and blending.
    PutPiece(WithProperties("Other", {IntProperty("SHADER", 3), IntProperty("TRANSPARENT", 2)}));
    std::vector<uint8_t> good;
    ASSERT_TRUE(rigw::MakeModelFile(rigw::TerrainPiece(WithProperties("Rock", {IntProperty("SHADER", 3)})),
                                    rigw::ModelFileOptions(), good));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;  // empty: the file of "Other" under this name
    };
    // The cases are a valid file naming another piece, the first half of a valid file, 300
    // repeated bytes, and a single zero byte.
    const Case cases[] = {
        {"Renamed", {}},
        {"Truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"Garbage", std::vector<uint8_t>(300, 0xA5)},
        {"Empty", std::vector<uint8_t>{0}},
    };
    for (const Case& c : cases) {
        const std::string path = std::string("common/models/") + c.name + ".rig";
        if (c.bytes.empty()) {
            // The file describes the piece "Other", so looking up the name asked for fails.
            Put(path, rigw::TerrainPiece(WithProperties("Other", {IntProperty("SHADER", 3)})));
        } else {
            disc.Write(path, c.bytes);
        }
        // Drops earlier reports, so the search sees only this load's.
        Reports();
        // Each bad file still leaves a loaded archetype that holds nothing, keeps the defaults,
        // and has its file closed.
        const TerrainArchetype* piece = Load(c.name);
        EXPECT_NE(Reports().find(std::string("!!Warning!! Archetype '") + c.name + "' not found!"), std::string::npos)
            << c.name;
        EXPECT_EQ(piece->GetLoadState(), TerrainArchetype::STATE_LOADED) << c.name;
        EXPECT_EQ(piece->GetMeshCount(), 0) << c.name;
        EXPECT_EQ(piece->GetCollisionPrimitiveCount(), 0) << c.name;
        EXPECT_EQ(piece->GetLodLevelCount(), 0) << c.name;
        // The texture shader, rather than the file's water shader, shows that no property of the
        // file was taken.
        EXPECT_EQ(piece->GetShaderType(), TerrainArchetype::SHADER_TEXTURE) << c.name;
        EXPECT_FALSE(piece->IsTranslucent()) << c.name;
        EXPECT_EQ(piece->GetModelFile(), nullptr) << c.name;
        EXPECT_EQ(Scene()->GetFileCount(), 0) << c.name;
    }
}

TEST_F(TerrainArchetypeTest, OnlyOneLoadMakesMeshes) {
    PutPiece(Tree("0,30,1000"));
    TerrainArchetype* tree = Load("Tree");
    // A second Load of an already loaded tree makes no more meshes.
    tree->Load(false);
    EXPECT_EQ(tree->GetMeshCount(), 2);
}

TEST_F(TerrainArchetypeTest, TheSampleDiscsTerrainPiecesLoad) {
    // The real pieces of the sample disc.
    CopySampleDiscFolder(disc, "common/models");
    struct Case {
        const char* name;
        int meshes, primitives, lodLevels;
        TerrainArchetype::ShaderType shader;
        bool stamp, alwaysTransparent;
        int ground;
    };
    const Case cases[] = {
        {"Ground_Flat", 1, 0, 2, TerrainArchetype::SHADER_TEXTURE, false, false, GROUND_GRASS},
        {"Ground_High", 1, 0, 2, TerrainArchetype::SHADER_TEXTURE, false, false, GROUND_STONE},
        {"Tree", 2, 1, 3, TerrainArchetype::SHADER_TEXTURE, false, false, GROUND_UNDEFINED},
        {"Stamp_Path", 1, 0, 2, TerrainArchetype::SHADER_TEXTURE, true, false, GROUND_UNDEFINED},
        {"Water_Plane", 1, 0, 2, TerrainArchetype::SHADER_WATER, false, true, GROUND_WATER},
        {"Trigger_Sphere", 0, 1, 2, TerrainArchetype::SHADER_TEXTURE, false, false, GROUND_UNDEFINED},
    };
    for (const Case& c : cases) {
        const TerrainArchetype* piece = Load(c.name);
        EXPECT_EQ(piece->GetMeshCount(), c.meshes) << c.name;
        EXPECT_EQ(piece->GetCollisionPrimitiveCount(), c.primitives) << c.name;
        EXPECT_EQ(piece->GetLodLevelCount(), c.lodLevels) << c.name;
        EXPECT_EQ(piece->GetShaderType(), c.shader) << c.name;
        EXPECT_EQ(piece->IsStamp(), c.stamp) << c.name;
        EXPECT_EQ(piece->IsAlwaysTransparent(), c.alwaysTransparent) << c.name;
        EXPECT_EQ(piece->GetGroundType(0), c.ground) << c.name;
    }
    // No piece reported a missing archetype.
    EXPECT_EQ(Reports().find("not found"), std::string::npos);
    // The archetypes list holds the pieces in load order, so 4 is Water_Plane, 1 is Ground_High, 2
    // is Tree and 5 is Trigger_Sphere.
    EXPECT_FLOAT_EQ(archetypes[4]->GetWaterLevel(), 0.5f);
    EXPECT_FALSE(archetypes[4]->IsWalkable());
    EXPECT_NEAR(archetypes[1]->GetAABB().minVertex.y, 1.5f, 1e-5f);
    EXPECT_EQ(archetypes[2]->GetLodLevel(1), 30.0f);
    auto* trigger = dynamic_cast<CollisionPrimitiveSphere*>(
        archetypes[5]->GetCollisionPrimitive(0, Matrix4::IDENTITY, Vector3(1, 1, 1)));
    ASSERT_NE(trigger, nullptr);
    EXPECT_FLOAT_EQ(trigger->radius, 0.25f);
}
