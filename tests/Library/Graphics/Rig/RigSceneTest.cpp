/*
 * Tests the rig scene's loading of model and animation files, taken either from the sample disc's
 * figure or from small descriptions that the fixture writes with the model-file builder, and
 * checks the templates, materials, textures, skeletons, draws and log reports that result. The
 * fixture's static builders build on one another: Level fills one mip level, RawTexture chains
 * levels, Quad makes a four-vertex mesh with one triangle a group, and Rock joins textures,
 * materials, a skeleton, two meshes and a model into one file description. A test edits that
 * description before Put writes it to the disc. Scene()->Load then reads it, and the test queries
 * the scene, reads texture levels through FirstTexel, or inspects the graphics host's recorded
 * calls, with Reports() supplying the log that warnings are searched in.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Console/Host/GXHost.h"
#include "Library/Graphics/Material.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Model.h"
#include "Library/Graphics/Rig/RigFile.h"
#include "Library/Graphics/Rig/RigMeshTemplate.h"
#include "Library/Graphics/Rig/RigModelTemplate.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/VertexDescriptor.h"
#include "Library/Graphics/wii/TextureHandle.h"
#include "Library/Platform/Platform.h"
#include "ModelRuntime/FileInfo.h"
#include "RigTest.h"

using rigw::AnimationDescription;
using rigw::BoneDescription;
using rigw::MeshDescription;
using rigw::MipLevelDescription;
using rigw::ModelFileDescription;
using rigw::SkeletonDescription;
using rigw::TextureDescription;
using rigw::Int16;
using rigw::Int32;
using rigw::Real32;
using rigw::UInt8;
using rigw::UInt32;

namespace {

// Builders of file descriptions shared by the tests; all are static and return fresh values, so
// each test may edit its own copy before writing it.
class RigSceneTest : public RigTest {
protected:
    // A constant-colour raw level of w x h RGBA8888 pixels.
    static MipLevelDescription Level(int w, int h, uint8_t value) {
        // Rows are w * 4 bytes apart and every byte holds value, so a 4 x 2 level has stride 16
        // and 32 bytes, the size the short-level test cuts to 31.
        MipLevelDescription level;
        level.stride = w * 4;
        level.bytes.assign(static_cast<size_t>(w) * h * 4, value);
        return level;
    }

    // Builds a single image whose chain has `levels` levels, each half the size of the one before
    // and filled with 10 + its level number, so every level can be told apart by its bytes.
    static TextureDescription RawTexture(const char* name, int w, int h, int levels) {
        TextureDescription texture;
        texture.fromFileName = name;
        texture.width = w;
        texture.height = h;
        std::vector<MipLevelDescription> chain;
        for (int m = 0; m < levels; ++m) {
            // Each dimension is halved per level and held at 1 once it would reach 0: a 2 x 4
            // texture of three levels gives 2 x 4, 1 x 2 and 1 x 1, filled with 10, 11 and 12.
            chain.push_back(Level(w >> m > 0 ? w >> m : 1, h >> m > 0 ? h >> m : 1, static_cast<uint8_t>(10 + m)));
        }
        // The texture holds a list of images; this one has a single image carrying the whole mip
        // chain.
        texture.images.push_back(chain);
        return texture;
    }

    // A mesh of four vertices (position, normal, colour, tangent) and two triangles a group.
    static MeshDescription Quad(const char* name, std::vector<int32_t> groupIndices, int bindings) {
        MeshDescription mesh;
        mesh.name = name;
        // Thirteen values a vertex (3 + 3 + 4 + 3) and 40 bytes (12 + 12 + 4 + 12); Tangent is the
        // member the render layout later drops.
        mesh.vertexType = {{Real32, "Position", 3}, {Real32, "Normal", 3}, {UInt8, "DiffuseColor0", 4},
                           {Real32, "Tangent", 3}};
        mesh.vertexCount = 4;
        // Vertex v sits at (v & 1, v >> 1, 0), so vertices 0 to 3 are the corners (0,0), (1,0),
        // (0,1), (1,1), each with normal (0,0,1), colour 255, 128, 64, 32 and tangent (1,0,0).
        for (int v = 0; v < 4; ++v) {
            mesh.vertexValues.insert(mesh.vertexValues.end(),
                                     {double(v & 1), double(v >> 1), 0, 0, 0, 1, 255, 128, 64, 32, 1, 0, 0});
        }
        // Group g takes the next three indices 0, 1, 2, so its indices begin at 3 * g; its first
        // member is the caller's value, whose low bits select a material binding and whose bits
        // from 16 up give a primitive type, as the dropped-group test's reports show, and its last
        // member is a triangle count of 1.
        for (size_t g = 0; g < groupIndices.size(); ++g) {
            mesh.groups.push_back({groupIndices[g], static_cast<int32_t>(g), 1});
            mesh.indices16.insert(mesh.indices16.end(), {0, 1, 2});
        }
        // Bindings alternate between materials 0 and 1, so with six bindings binding 5 is material
        // 1.
        for (int b = 0; b < bindings; ++b) {
            mesh.materialBindings.push_back(b % 2);
        }
        return mesh;
    }

    // A rock: two materials (one texture each), a skeleton with attribute
    // groups and collision bones, a mesh with material runs 0, 0, 1, 0 and a model.
    static ModelFileDescription Rock() {
        ModelFileDescription file;
        // A 4 x 2 and a 2 x 2 texture, one level each, both filled with 10.
        file.textures = {RawTexture("art/rock_a.psd", 4, 2, 1), RawTexture("art/rock_b.psd", 2, 2, 1)};
        // RockA and RockB have no texture of their own and reach one through their Diffuse map:
        // RockA through material 2 ("A", texture 0) and RockB through material 3 ("B", texture 1).
        file.materials = {{"RockA", -1, {{"Diffuse", 2}}}, {"RockB", -1, {{"Diffuse", 3}}}, {"A", 0, {}}, {"B", 1, {}}};
        SkeletonDescription skeleton;
        skeleton.name = "rock";
        // Bone 0 is the root and the other three hang from it, each moved 2 up in y, so bone 3
        // lies at y 4 in world space and at 2 locally.
        for (const char* name : {"rock", "LOD_1", "COL_Box", "COL_Sphere01"}) {
            BoneDescription bone;
            bone.name = name;
            bone.parent = skeleton.bones.empty() ? -1 : 0;
            bone.transform.flags = 1;
            bone.transform.position[1] = 2.0f;
            skeleton.bones.push_back(bone);
        }
        // Attributes are listed as name, type, integer value, real value and string; the group's
        // GROUNDTYPE1 of 4 is what lookups on bone 0 return, not the direct member's 7.
        skeleton.bones[0].groups.push_back(
            {"ET_SECTOR", false,
             {{"GROUNDTYPE1", Int32, 4, 0, ""}, {"WATERLEVEL", Real32, 0, 1.5, ""}, {"NAME", rigw::String, 0, 0, "reef"}}});
        // DIRECT exists only outside the group, so while the group is present its lookup yields
        // the default.
        skeleton.bones[0].attributes = {{"GROUNDTYPE1", Int32, 7, 0, ""}, {"DIRECT", Int32, 9, 0, ""}};
        // ISWALKABLE is stored as Int16 here, which the integer lookup rejects with a wrong-type
        // warning; COUNT is a UInt32 whose bits the float lookup reads.
        skeleton.bones[1].attributes = {{"ISWALKABLE", Int16, 1, 0, ""}, {"COUNT", UInt32, 0x3F800000, 0, ""},
                                        {"LABEL", rigw::String, 0, 0, "moss"}};
        // This group's name and flag differ from bone 0's, and lookups through it return the
        // defaults.
        skeleton.bones[2].groups.push_back({"ET_STANDARD", true, {{"ISWALKABLE", Int32, 1, 0, ""}}});
        skeleton.bones[2].attributes = {{"ISWALKABLE", Int32, 1, 0, ""}};
        file.skeletons = {skeleton};
        // Groups 0, 0, 1, 0 make material runs 0, 0, 1, 2, so rock_mesh gets three materials;
        // rock_lod has a single group.
        file.meshes = {Quad("rock_mesh", {0, 0, 1, 0}, 2), Quad("rock_lod", {0}, 1)};
        file.models = {{"rock", 0, {}, {0, 1}}};
        return file;
    }

    // An animation whose one track group is named after a model.
    static AnimationDescription Animation(const char* model) {
        // The track group's name decides which model template the animation attaches to, and the
        // track's name is bone 0's name.
        AnimationDescription animation;
        animation.name = "anim";
        animation.trackGroups.push_back({});
        animation.trackGroups[0].name = model;
        animation.trackGroups[0].transformTracks.push_back({});
        animation.trackGroups[0].transformTracks[0].name = "rock";
        return animation;
    }

    // Names in the model's animation order, so the tests check both which animations are attached
    // and the order they were attached in.
    static std::vector<std::string> AnimationNames(const RigModelTemplate* model) {
        std::vector<std::string> names;
        for (int i = 0; i < model->GetAnimationCount(); ++i) {
            names.push_back(model->GetAnimation(i)->GetName());
        }
        return names;
    }
};

// The first texel (alpha, red, green, blue) of a 32-bit texture level in the processor's tiles.
std::vector<int> FirstTexel(Texture* texture, int level) {
    // Locks the level read-only through the platform handle and returns an empty vector when the
    // lock gives no data, so a comparison with four values then fails.
    int pitch = 0;
    const unsigned char* data =
        static_cast<TextureHandle*>(texture->GetHandle())->Lock(IRect(), level, LOCKFLAG_READONLY, pitch);
    if (!data) {
        return {};
    }
    // A 32-bit tile keeps alpha/red pairs in its first 32 bytes and green/blue pairs in the next
    // 32, so the first texel's four channels sit at offsets 0, 1, 32 and 33.
    return {data[0], data[1], data[32], data[33]};
}

}  // namespace

// ---- The sample disc's figure -------------------------------------------------

TEST_F(RigSceneTest, TheSampleFigureLoadsWithItsMeshesMaterialsAndTextures) {
    CopySampleFigure();
    RigFile* file = Scene()->Load(FIGURE_FILE, RigScene::LOADFLAG_DEFAULT, false);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(progress.steps, 2);  // the model file and the external texture
    EXPECT_STREQ(file->GetFileName().CStr(), FIGURE_FILE);
    ASSERT_EQ(Scene()->GetModelTemplateCount(), 1);
    RigModelTemplate* figure = Scene()->GetModelTemplate(FIGURE_NAME);
    ASSERT_NE(figure, nullptr);
    // The figure binds two meshes, the skinned body first and the rigid head second.
    ASSERT_EQ(figure->GetMeshTemplateCount(), 2);
    EXPECT_STREQ(figure->GetBoundMeshName(1), "MainCharacter_Male_Head");

    const RigMeshTemplate* body = figure->GetBoundMeshTemplate(0);
    EXPECT_FALSE(body->IsRigid());
    EXPECT_GT(body->GetVertexCount(), 300);
    ASSERT_EQ(body->GetMaterialCount(), 2);
    Texture* cloth = body->GetMaterial(0)->GetMaterialMap(0)->texture;
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->GetWidth(), 64);
    // A 64-wide chain halves down to 1 in seven levels: 64, 32, 16, 8, 4, 2, 1.
    EXPECT_EQ(cloth->GetMipLevels(), 7);
    EXPECT_FALSE(cloth->GetUseAlpha());
    // The cloth's top-left texel is (40, 70, 140) at every level, alpha raised to 255.
    EXPECT_EQ(FirstTexel(cloth, 0), (std::vector<int>{255, 40, 70, 140}));
    EXPECT_EQ(FirstTexel(cloth, 6), (std::vector<int>{255, 40, 70, 140}));
    Texture* skin = body->GetMaterial(1)->GetMaterialMap(0)->texture;
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetMipLevels(), 6);
    const std::vector<int> skinTexel = FirstTexel(skin, 0);
    ASSERT_EQ(skinTexel.size(), 4u);
    EXPECT_NEAR(skinTexel[1], 200, 8);  // DXT1 of the arm gradient's first pixel
    EXPECT_NEAR(skinTexel[2], 150, 8);

    const RigMeshTemplate* head = figure->GetBoundMeshTemplate(1);
    EXPECT_TRUE(head->IsRigid());
    // The rigid head is bound to a single bone, looked up by name.
    EXPECT_STREQ(head->GetBoneBindingBoneName(0), "bjHead");
    Texture* face = head->GetMaterial(0)->GetMaterialMap(0)->texture;
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->GetName().CStr(), "common/models_textures/maincharacter_male_outdoor.tga");

    const std::string log = Reports();
    // The body's texture is embedded and reported as loaded from the rig file under its art path,
    // while the face's texture is read from the external texture folder counted in the progress
    // steps.
    EXPECT_TRUE(Has(log, "\nLoad texture from rig file: art\\maincharacter_male_body.psd")) << log;
    EXPECT_FALSE(Has(log, "WARNING")) << log;

    const RigSkeleton* skeleton = figure->GetSkeleton();
    EXPECT_EQ(skeleton->GetBoneCount(), 22);
    // With -1 the whole name must match; the second name is spelled as it is stored in the file.
    EXPECT_EQ(skeleton->FindBone("bjLeftBall", -1), 17);
    EXPECT_EQ(skeleton->FindBone("bjRigthBall", -1), 21);
    EXPECT_EQ(skeleton->FindBoneAttributeString(0, "ANIMTYPE", "none"), std::string("character"));
    Matrix4 ball;
    // GetBoneMatrix gives the world matrix, whose entries 12 to 14 hold the translation.
    skeleton->GetBoneMatrix(21, ball);
    EXPECT_NEAR(ball.entry[12], -0.1f, 1e-5f);
    EXPECT_NEAR(ball.entry[13], 0.0f, 1e-5f);
    EXPECT_NEAR(ball.entry[14], 0.12f, 1e-5f);
}

TEST_F(RigSceneTest, TheFigureDrawsItsBatchesWithTheirTexturesBound) {
    CopySampleFigure();
    ASSERT_NE(Scene()->Load(FIGURE_FILE, RigScene::LOADFLAG_DEFAULT, false), nullptr);
    const RigModelTemplate* figure = Scene()->GetModelTemplate(FIGURE_NAME);
    Model* model = figure->CreateModel(true, true, true);
    ASSERT_EQ(model->GetMeshCount(), 2);
    // The body's two materials give two batches and the head's one material gives one, making
    // three draws.
    EXPECT_EQ(model->GetMesh(0)->GetBatchCount(), 2);
    EXPECT_EQ(model->GetMesh(1)->GetBatchCount(), 1);
    HostGXClearLog();
    HostGXClearDraws();
    model->Render();
    EXPECT_EQ(HostGXGetDraws().size(), 3u);
    std::set<const void*> bound;
    // Every texture object loaded while rendering is recorded with its pointer as the first
    // argument; each body material's object must be among them.
    for (const HostGXRecord& record : HostGXFind(HOST_GX_GXLoadTexObj)) {
        bound.insert(record.Pointer(0));
    }
    const RigMeshTemplate* body = figure->GetBoundMeshTemplate(0);
    for (int m = 0; m < 2; ++m) {
        Texture* texture = body->GetMaterial(m)->GetMaterialMap(0)->texture;
        EXPECT_TRUE(bound.count(&static_cast<TextureHandle*>(texture->GetHandle())->texObj)) << m;
    }
    delete model;
}

TEST_F(RigSceneTest, AnimationsAttachWhicheverFileComesFirst) {
    CopySampleFigure();
    // Runs twice, first with the model loaded before its animations and then after them, so
    // animations loaded ahead of their model must still attach, in load order, once it arrives.
    for (bool modelFirst : {true, false}) {
        if (modelFirst) {
            Scene()->Load(FIGURE_FILE, RigScene::LOADFLAG_DEFAULT, false);
        }
        // Taken after the model's load, so every animation load is compared with the same hint.
        const HeapHint hint = GetCurrentHint();
        for (const char* file : {IDLE_FILE, WALK_FILE, JOG_FILE}) {
            ASSERT_NE(Scene()->Load(file, RigScene::LOADFLAG_DEFAULT, true), nullptr);
            EXPECT_EQ(GetCurrentHint(), hint);  // pushed and popped again
        }
        if (!modelFirst) {
            Scene()->Load(FIGURE_FILE, RigScene::LOADFLAG_DEFAULT, false);
        }
        const RigModelTemplate* figure = Scene()->GetModelTemplate(FIGURE_NAME);
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(AnimationNames(figure),
                  (std::vector<std::string>{"MainCharacter_Male_Animation_Idle", "MainCharacter_Male_Animation_Walk_Loop",
                                            "MainCharacter_Male_Animation_Jog_Loop"}))
            << modelFirst;
        EXPECT_TRUE(Scene()->HasAnimation("MainCharacter_Male_Animation_Idle"));
        const RigAnimation* walk = figure->GetAnimation(1);
        // The walk's runtime data lasts one second and has a loop translation of 1.4 along z in
        // its first track group.
        EXPECT_FLOAT_EQ(walk->GetRigAnimation()->Duration, 1.0f);
        EXPECT_FLOAT_EQ(walk->GetRigAnimation()->TrackGroups[0]->LoopTranslation[2], 1.4f);

        // The unload finds the file though the path's shortcut and folder differ in case from
        // WALK_FILE; the animation then leaves both the model and the scene, and a second unload
        // fails.
        EXPECT_TRUE(Scene()->Unload("<cp>/ANIMATIONS/MainCharacter_Male_Animation_Walk_Loop.rig"));
        EXPECT_EQ(AnimationNames(figure), (std::vector<std::string>{"MainCharacter_Male_Animation_Idle",
                                                                    "MainCharacter_Male_Animation_Jog_Loop"}));
        EXPECT_FALSE(Scene()->HasAnimation("MainCharacter_Male_Animation_Walk_Loop"));
        EXPECT_FALSE(Scene()->Unload(WALK_FILE));
        // Emptying the scene lets the second pass start with nothing loaded.
        Scene()->UnloadAll();
        EXPECT_EQ(Scene()->GetFileCount(), 0);
    }
}

// ---- Load flags and names ------------------------------------------------------

TEST_F(RigSceneTest, FlagsChooseWhatAFileContributes) {
    Put("common/models/rock.rig", Rock());
    const char* ROCK = "<CP>/models/rock.rig";

    // Flag value 27 still registers the file but contributes no model or mesh templates.
    ASSERT_NE(Scene()->Load(ROCK, static_cast<RigScene::RigLoadFlags>(27), false), nullptr);
    EXPECT_EQ(Scene()->GetFileCount(), 1);
    EXPECT_EQ(Scene()->GetModelTemplateCount(), 0);
    EXPECT_EQ(Scene()->GetMeshTemplateCount(), 0);
    Scene()->UnloadAll();

    Scene()->Load(ROCK, RigScene::LOADFLAG_IGNORE_MESHES, false);
    // Without meshes the model template still exists, but the model it creates has no meshes.
    Model* bare = Scene()->GetModelTemplate("rock")->CreateModel(true, true, true);
    EXPECT_EQ(bare->GetMeshCount(), 0);
    delete bare;
    Scene()->UnloadAll();

    Scene()->Load(ROCK, RigScene::LOADFLAG_IGNORE_TEXTURES, false);
    // Materials follow the runs, three for groups 0, 0, 1, 0; their maps keep the usage name but
    // carry no texture.
    ASSERT_EQ(Scene()->GetMeshTemplate("rock_mesh")->GetMaterialCount(), 3);
    EXPECT_EQ(Scene()->GetMeshTemplate("rock_mesh")->GetMaterial(0)->GetMaterialMap(0)->texture, nullptr);
    EXPECT_STREQ(Scene()->GetMeshTemplate("rock_mesh")->GetMaterial(0)->GetMaterialMap(0)->usage, "Diffuse");
    Scene()->UnloadAll();

    Scene()->Load(ROCK, RigScene::LOADFLAG_IGNORE_MATERIALS, false);
    EXPECT_EQ(Scene()->GetMeshTemplate("rock_mesh")->GetMaterialCount(), 0);
    Scene()->UnloadAll();

    // Renamed meshes take the model's name with a two-digit number, are not bound to the model,
    // and are still listed under the file, whose path is given here in different case.
    Scene()->Load(ROCK, RigScene::LOADFLAG_RENAME_MESHES, false);
    EXPECT_TRUE(Scene()->HasMeshTemplate("rock_Mesh00"));
    EXPECT_TRUE(Scene()->HasMeshTemplate("rock_Mesh01"));
    EXPECT_FALSE(Scene()->HasMeshTemplate("rock_mesh"));
    EXPECT_EQ(Scene()->GetModelTemplate("rock")->GetMeshTemplateCount(), 0);
    EXPECT_EQ(Scene()->GetMeshTemplatesFromFile("<cp>/MODELS/rock.rig").size(), 2u);
}

TEST_F(RigSceneTest, AFileWithAnimationsContributesOnlyThem) {
    ModelFileDescription both = Rock();
    // The added animation's track group names the model "rock"; the file then counts as an
    // animation file and is registered under its file name "both".
    both.animations.push_back(Animation("rock"));
    Put("common/models/both.rig", both);
    ASSERT_NE(Scene()->Load("<CP>/models/both.rig", RigScene::LOADFLAG_DEFAULT, false), nullptr);
    EXPECT_EQ(Scene()->GetModelTemplateCount(), 0);
    EXPECT_EQ(Scene()->GetMeshTemplateCount(), 0);
    EXPECT_TRUE(Scene()->HasAnimation("both"));

    // Loaded a second time under another name, duplicates are kept after a warning.
    Put("common/models/rock.rig", Rock());
    // Loading the same file twice adds a second model template; lookup by name returns the first
    // one, at index 0.
    Scene()->Load("<CP>/models/rock.rig", RigScene::LOADFLAG_DEFAULT, false);
    Scene()->Load("<CP>/models/rock.rig", RigScene::LOADFLAG_DEFAULT, false);
    EXPECT_EQ(Scene()->GetModelTemplateCount(), 2);
    EXPECT_EQ(Scene()->GetModelTemplate("rock"), Scene()->GetModelTemplate(0));
    const std::string log = Reports();
    EXPECT_TRUE(Has(log, "Duplicate model template name 'rock'!")) << log;
    EXPECT_TRUE(Has(log, "Duplicate mesh template name 'rock_mesh'!")) << log;
    // The first rock file got the animation of the model-and-animation file.
    EXPECT_EQ(Scene()->GetModelTemplate(0)->GetAnimationCount(), 1);
}

TEST_F(RigSceneTest, DataPathsPreferTheProjectCopy) {
    Put("common/models/rock.rig", Rock());
    // While only the common copy exists the path comes back unchanged; once the wii copy exists it
    // is preferred.
    EXPECT_STREQ(Scene()->GetDataPath("<CP>/models/rock.rig").CStr(), "<CP>/models/rock.rig");
    Put("wii/models/rock.rig", Rock());
    EXPECT_STREQ(Scene()->GetDataPath("<CP>/models/rock.rig").CStr(), "wii/models/rock.rig");
}

TEST_F(RigSceneTest, MissingAndDamagedFilesRegisterNothing) {
    // A missing file returns null, and the heap hint is back to what it was before the load.
    const HeapHint hint = GetCurrentHint();
    EXPECT_EQ(Scene()->Load("<CP>/models/none.rig", RigScene::LOADFLAG_DEFAULT, true), nullptr);
    EXPECT_EQ(GetCurrentHint(), hint);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(rigw::MakeModelFile(Rock(), rigw::ModelFileOptions(), bytes));
    // Cuts at 10 bytes, 200 bytes, half the file and all but its last byte; each must fail and
    // register nothing.
    for (size_t cut : {size_t(10), size_t(200), bytes.size() / 2, bytes.size() - 1}) {
        disc.Write("common/models/cut.rig", std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        EXPECT_EQ(Scene()->Load("<CP>/models/cut.rig", RigScene::LOADFLAG_DEFAULT, false), nullptr) << cut;
    }
    EXPECT_EQ(Scene()->GetFileCount(), 0);
    EXPECT_EQ(Scene()->GetModelTemplateCount(), 0);
    EXPECT_TRUE(Has(Reports(), "Rig ")) << "the runtime says why";
}

// ---- Mesh templates and materials ----------------------------------------------

TEST_F(RigSceneTest, GroupsNumberTheirMaterialRuns) {
    ModelFileDescription file = Rock();
    // The fifth group packs primitive type 2 with binding 5, and with six bindings binding 5 is
    // material 1, RockB.
    file.meshes[0] = Quad("rock_mesh", {0, 0, 1, 0, 2 << 16 | 5}, 6);
    file.meshes[0].indices16.push_back(3);  // the strip of one triangle takes four indices
    Put("common/models/rock.rig", file);
    Scene()->Load("<CP>/models/rock.rig", RigScene::LOADFLAG_DEFAULT, false);
    RigMeshTemplate* mesh = Scene()->GetMeshTemplate("rock_mesh");
    ASSERT_EQ(mesh->GetPrimitiveGroupCount(), 5);
    // Groups 0 and 1 share binding 0 and so run 0, group 2 starts run 1, group 3 returns to
    // binding 0 but opens run 2, and group 4 is run 3; only group 1 continues a run, so only it
    // has a start group (0), and each group's indices start 3 after the previous group's.
    const int runs[] = {0, 0, 1, 2, 3};
    const int starts[] = {-1, 0, -1, -1, -1};
    const int firsts[] = {0, 3, 6, 9, 12};
    for (int g = 0; g < 5; ++g) {
        EXPECT_EQ(mesh->GetPrimitiveGroup(g)->materialIndex, runs[g]) << g;
        EXPECT_EQ(mesh->GetPrimitiveGroup(g)->groupStartIndex, starts[g]) << g;
        EXPECT_EQ(mesh->GetPrimitiveGroup(g)->firstIndex, firsts[g]) << g;
    }
    EXPECT_EQ(mesh->GetPrimitiveGroup(4)->primitiveType, PRIMITIVETYPE_TRIANGLESTRIP);
    EXPECT_EQ(mesh->GetPrimitiveGroup(4)->indexCount, 3);
    // Four runs give four materials: run 2 comes from binding 0 (RockA) and run 3 from binding 5
    // (RockB).
    ASSERT_EQ(mesh->GetMaterialCount(), 4);
    EXPECT_STREQ(mesh->GetMaterial(2)->GetName(), "RockA");
    EXPECT_STREQ(mesh->GetMaterial(3)->GetName(), "RockB");  // binding 5 of 0, 1, 0, 1, 0, 1

    Mesh* drawn = mesh->CreateMesh(true, true, true);
    ASSERT_EQ(drawn->GetBatchCount(), 5);
    // Batch 1 is the group that continues run 0 and carries no material of its own.
    const bool hasMaterial[] = {true, false, true, true, true};
    for (int b = 0; b < 5; ++b) {
        EXPECT_EQ(drawn->GetBatchMaterial(b) != nullptr, hasMaterial[b]) << b;
    }
    EXPECT_EQ(drawn->GetBatchMaterial(0)->GetTexture(0), mesh->GetMaterial(0)->GetMaterialMap(0)->texture);
    delete drawn;
    // With the third argument false no batch has a material; with the second false no batch is
    // made at all.
    Mesh* plain = mesh->CreateMesh(true, true, false);
    for (int b = 0; b < plain->GetBatchCount(); ++b) {
        EXPECT_EQ(plain->GetBatchMaterial(b), nullptr);
    }
    delete plain;
    Mesh* bare = mesh->CreateMesh(true, false, true);
    EXPECT_EQ(bare->GetBatchCount(), 0);
    delete bare;
}

TEST_F(RigSceneTest, GroupsThatWouldDrawFromOutsideTheDataAreDropped) {
    ModelFileDescription file = Rock();
    // Group 1 selects binding 9 of 2; group 2 has primitive type 7 (and takes no
    // indices); group 3 uses vertex 4 of 4; group 4 runs past the indices.
    file.meshes[0] = Quad("rock_mesh", {0, 9, 7 << 16, 1, 0}, 2);
    // Group 2 takes no indices, so group 3 uses indices 6 to 8, and index 7 set to 4 points past
    // the four vertices.
    file.meshes[0].indices16[7] = 4;
    // Five triangles need 15 indices from 9, that is 9 to 24, of the 15 the mesh holds.
    file.meshes[0].groups[4].triCount = 5;
    Put("common/models/rock.rig", file);
    Scene()->Load("<CP>/models/rock.rig", RigScene::LOADFLAG_DEFAULT, false);
    const std::string log = Reports();
    EXPECT_TRUE(Has(log, "group 1 selects material binding 9 of 2")) << log;
    EXPECT_TRUE(Has(log, "group 2 has primitive type 7")) << log;
    EXPECT_TRUE(Has(log, "group 3 uses vertex 4 of 4")) << log;
    EXPECT_TRUE(Has(log, "group 4 needs indices 9 to 24 of 15")) << log;
    RigMeshTemplate* mesh = Scene()->GetMeshTemplate("rock_mesh");
    // Every group value differs from the one before, so each group opens a run: five materials,
    // with run 1's slot empty because binding 9 has no material.
    EXPECT_EQ(mesh->GetMaterialCount(), 5);  // the runs keep their numbering
    EXPECT_EQ(mesh->GetMaterial(1), nullptr);
    // Groups 0 and 1 stay valid, group 1 drawing without a material; groups 2 to 4 are dropped.
    const bool valid[] = {true, true, false, false, false};
    for (int g = 0; g < 5; ++g) {
        EXPECT_EQ(mesh->GetPrimitiveGroup(g)->valid, valid[g]) << g;
    }
    Mesh* drawn = mesh->CreateMesh(true, true, true);
    // Only the two valid groups make batches; batch 1 gets a material with no textures.
    EXPECT_EQ(drawn->GetBatchCount(), 2);
    EXPECT_EQ(drawn->GetBatchMaterial(1)->GetTextureCount(), 0);  // no material for binding 9
    delete drawn;
}

TEST_F(RigSceneTest, AVertexTypeTheRendererCannotReadLeavesTheVerticesUnfilled) {
    ModelFileDescription file = Rock();
    // A half-float member reads as one byte a component: the layout is shorter than the vertex.
    file.meshes[0].vertexType.push_back({rigw::Real16, "Weight", 1});
    file.meshes[0].vertexValues.clear();
    // The extra member brings the values to 14 a vertex and the stored size to 40 + 2 = 42 bytes,
    // against 41 read by the layout.
    file.meshes[0].vertexValues.assign(4 * 14, 0.0);
    Put("common/models/rock.rig", file);
    ASSERT_NE(Scene()->Load("<CP>/models/rock.rig", RigScene::LOADFLAG_DEFAULT, false), nullptr);
    Mesh* mesh = Scene()->GetMeshTemplate("rock_mesh")->CreateMesh(true, true, true);
    // The mesh is still made with its four batches; only its vertex data stays unfilled.
    EXPECT_EQ(mesh->GetBatchCount(), 4);
    EXPECT_TRUE(Has(Reports(), "stores 42 bytes a vertex, its layout reads 41; vertices not filled"));
    delete mesh;
}

TEST_F(RigSceneTest, RenderLayoutsDropUnknownAttributesAndPackColours) {
    Put("common/models/rock.rig", Rock());
    Scene()->Load("<CP>/models/rock.rig", RigScene::LOADFLAG_DEFAULT, false);
    const RigMeshTemplate* mesh = Scene()->GetMeshTemplate("rock_mesh");
    VertexDescriptor own;
    mesh->GetVertexDescriptor(own);
    // Position, normal, colour and tangent.
    ASSERT_EQ(own.GetAttributeCount(), 4);
    for (bool keep : {false, true}) {
        VertexDescriptor layout = own;
        // Stripping drops the tangent either way; keep decides whether the colour stays as four U8
        // components or is packed into one U32.
        mesh->StripVertexDescriptor(layout, keep);
        ASSERT_EQ(layout.GetAttributeCount(), 3) << keep;
        EXPECT_EQ(layout.GetAttribute(0).usage, ATTRIBUTEUSAGE_POSITION);
        EXPECT_EQ(layout.GetAttribute(1).usage, ATTRIBUTEUSAGE_NORMAL);
        EXPECT_EQ(layout.GetAttribute(2).type, keep ? ATTRIBUTETYPE_U8 : ATTRIBUTETYPE_U32);
        EXPECT_EQ(layout.GetAttribute(2).components, keep ? 4 : 1);
    }
    // The mesh was written with 16-bit indices and no bone bindings.
    EXPECT_EQ(mesh->GetIndexFormat(), ATTRIBUTETYPE_U16);
    EXPECT_EQ(mesh->GetBoneBindingCount(), 0);
}

TEST_F(RigSceneTest, MaterialsCollectEachUsageOnce) {
    ModelFileDescription file = Rock();
    // RockA: maps u1, u2, u1, u3, each through a material with a texture.
    file.materials[0].maps = {{"u1", 2}, {"u2", 3}, {"u1", 3}, {"u3", 2}};
    // RockB reaches its texture two materials deep, and through a ring back to itself.
    file.materials.push_back({"Nested", -1, {{"Ring", 1}, {"Deep", 3}}});
    // Inner leads to the Nested material, which rings back through material 1 and reaches texture
    // 1 (2 x 2) through material 3.
    file.materials[1].maps = {{"Inner", 4}};
    Put("common/models/rock.rig", file);
    Scene()->Load("<CP>/models/rock.rig", RigScene::LOADFLAG_DEFAULT, false);
    const RigMeshTemplate* mesh = Scene()->GetMeshTemplate("rock_mesh");
    RigMaterial* first = mesh->GetMaterial(0);
    // The repeated u1 is kept only once, and u3 is not collected either, leaving two maps.
    ASSERT_EQ(first->GetMaterialMapCount(), 2);
    EXPECT_STREQ(first->GetMaterialMap(0)->usage, "u1");
    EXPECT_STREQ(first->GetMaterialMap(1)->usage, "u2");
    RigMaterial* nested = mesh->GetMaterial(1);
    // Only Deep reaches a texture; the ring back to RockB adds no map.
    ASSERT_EQ(nested->GetMaterialMapCount(), 1);
    EXPECT_STREQ(nested->GetMaterialMap(0)->usage, "Deep");
    EXPECT_EQ(nested->GetMaterialMap(0)->texture->GetWidth(), 2);
}

TEST_F(RigSceneTest, EmbeddedTexturesFillEveryLevel) {
    ModelFileDescription file = Rock();
    // 256 x 128 halves down to 1 x 1 in nine levels; the height reaches 1 at level 7 and stays
    // there.
    file.textures[0] = RawTexture("art/wide.psd", 256, 128, 9);
    file.textures[1] = RawTexture("art/tall.psd", 2, 4, 3);
    Put("common/models/rock.rig", file);
    Scene()->Load("<CP>/models/rock.rig", RigScene::LOADFLAG_DEFAULT, false);
    Texture* wide = Scene()->GetMeshTemplate("rock_mesh")->GetMaterial(0)->GetMaterialMap(0)->texture;
    ASSERT_EQ(wide->GetMipLevels(), 9);
    for (int level = 0; level < 9; ++level) {
        // RGBA8888 bytes 10 + level: alpha 10 + level, as the layout has alpha.
        const int v = 10 + level;
        EXPECT_EQ(FirstTexel(wide, level), (std::vector<int>{v, v, v, v})) << level;
    }
    // A texture that is not square reaches 1 in one direction first: its last level is 1 x 1 too.
    Texture* tall = Scene()->GetMeshTemplate("rock_mesh")->GetMaterial(1)->GetMaterialMap(0)->texture;
    // Level 2 of the 2 x 4 texture is 1 x 1, filled with 10 + 2.
    EXPECT_EQ(FirstTexel(tall, 2), (std::vector<int>{12, 12, 12, 12}));
    EXPECT_FALSE(Has(Reports(), "rescaling"));
}

TEST_F(RigSceneTest, ALevelShortOfItsBytesIsLeftUnfilled) {
    ModelFileDescription file = Rock();
    file.textures[0].images[0][0].bytes.resize(31);  // 4 x 2 x 4 needs 32
    Put("common/models/rock.rig", file);
    ASSERT_NE(Scene()->Load("<CP>/models/rock.rig", RigScene::LOADFLAG_DEFAULT, false), nullptr);
    Texture* texture = Scene()->GetMeshTemplate("rock_mesh")->GetMaterial(0)->GetMaterialMap(0)->texture;
    ASSERT_NE(texture, nullptr);
    // The texture is still created, with its first level left as zeros.
    EXPECT_EQ(FirstTexel(texture, 0), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_TRUE(Has(Reports(), "does not fit its 31 bytes"));
}

// ---- Skeletons ---------------------------------------------------------------

TEST_F(RigSceneTest, BonesAreFoundByNameOrPrefix) {
    Put("common/models/rock.rig", Rock());
    Scene()->Load("<CP>/models/rock.rig", RigScene::LOADFLAG_DEFAULT, false);
    const RigSkeleton* skeleton = Scene()->GetModelTemplate("rock")->GetSkeleton();
    // A length of 4 compares only the first four characters, "COL_", so bone 2 matches before bone
    // 3.
    EXPECT_EQ(skeleton->FindBone("COL_Sphere", 4), 2);  // the first "COL_" bone
    EXPECT_EQ(skeleton->FindBone("COL_Sphere", -1), -1);
    EXPECT_EQ(skeleton->FindBone("COL_Sphere01", -1), 3);
    EXPECT_EQ(skeleton->GetBoneParent(3), 0);
    EXPECT_STREQ(skeleton->GetBoneName(1), "LOD_1");
    Matrix4 world, local;
    // World y is 4: bone 3's own 2 on top of its parent bone 0's 2.
    skeleton->GetBoneMatrix(3, world);
    skeleton->GetBoneMatrixLocal(3, local);
    EXPECT_FLOAT_EQ(world.entry[13], 4.0f);
    EXPECT_FLOAT_EQ(local.entry[13], 2.0f);
}

TEST_F(RigSceneTest, BoneAttributesComeFromTheirGroupAndType) {
    Put("common/models/rock.rig", Rock());
    Scene()->Load("<CP>/models/rock.rig", RigScene::LOADFLAG_DEFAULT, false);
    const RigSkeleton* skeleton = Scene()->GetModelTemplate("rock")->GetSkeleton();
    // Bone 0: an "ET_SECTOR" group hides the direct members.
    EXPECT_EQ(skeleton->FindBoneAttributeInt(0, "GROUNDTYPE1", -1), 4);
    EXPECT_EQ(skeleton->FindBoneAttributeInt(0, "DIRECT", -1), -1);
    EXPECT_FLOAT_EQ(skeleton->FindBoneAttributeFloat(0, "WATERLEVEL", 0.0f), 1.5f);
    EXPECT_STREQ(skeleton->FindBoneAttributeString(0, "NAME", "none"), "reef");
    // Bone 1: direct members; wrong types give the defaults.
    EXPECT_EQ(skeleton->FindBoneAttributeInt(1, "ISWALKABLE", 5), 5);
    // The integer lookup does not accept an Int16 member; it returns the default and logs this
    // warning.
    EXPECT_TRUE(Has(Reports(), "!!Warning!! FindBoneAttributeInt(1, 'ISWALKABLE', 5): Wrong DataType!\n"));
    EXPECT_FLOAT_EQ(skeleton->FindBoneAttributeFloat(1, "COUNT", 0.0f), 1.0f);  // 32-bit bits read as float
    // Float lookups on Int16 or string members give the default, and so does a string lookup on a
    // UInt32 member.
    EXPECT_FLOAT_EQ(skeleton->FindBoneAttributeFloat(1, "ISWALKABLE", 2.5f), 2.5f);
    EXPECT_FLOAT_EQ(skeleton->FindBoneAttributeFloat(1, "LABEL", 2.5f), 2.5f);
    EXPECT_STREQ(skeleton->FindBoneAttributeString(1, "LABEL", "none"), "moss");
    EXPECT_STREQ(skeleton->FindBoneAttributeString(1, "COUNT", "none"), "none");
    // Bone 2: its "ET_STANDARD" group refers to nothing; bone 3 has no data; bone 9 does not exist.
    EXPECT_EQ(skeleton->FindBoneAttributeInt(2, "ISWALKABLE", 0), 0);
    EXPECT_EQ(skeleton->FindBoneAttributeInt(3, "ISWALKABLE", 0), 0);
    EXPECT_EQ(skeleton->FindBoneAttributeInt(9, "ISWALKABLE", 0), 0);
}
