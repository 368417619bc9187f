/*
 * Tests how a game model blends its opacity, walks, places its world bounding sphere, turns and
 * plays animations by name, and how the model manager derives base and low-texture names and
 * builds rig models, meshes, birds, sky domes and avatars from loaded templates or files. Most
 * cases use the GameModelTest fixture. Its Figure() loads the female figure's three locomotion
 * animations before it creates the rig model, so their trackers exist on the new model. In cases
 * that count log messages, a bare Reports() call comes before the calls under test, and Count()
 * then counts a phrase in what Reports() returns.
 */
#include "GameModelTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Character/Avatar.h"
#include "Game/Weather/SkyDome.h"
#include "Library/Graphics/Material.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Rig/AnimationTracker.h"
#include "Library/Graphics/Rig/RigMesh.h"
#include "Library/Graphics/Rig/RigMeshTemplate.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "tools/writers/TgaFile.h"

namespace {

// Counts OnBlendingFinished calls.
class CountingModel : public GameModel {
public:
    using GameModel::GameModel;
    // Counts the call, then still runs the base handling so the model ends its blend as usual.
    void OnBlendingFinished() override {
        ++finished;
        GameModel::OnBlendingFinished();
    }
    int finished = 0;
};

// From opacity 0.9 at speed 2, a 0.1 s step adds 0.2 and would reach 1.1. The test expects the
// opacity held at 1, exactly one finish callback and no blend left running.
TEST_F(GameModelTest, BlendingPastFullOpacityClampsAndEndsTheBlend) {
    CountingModel model(Figure());
    model.SetOpacity(0.9f);
    model.SetBlending(1.0f);
    model.SetBlendingSpeed(2.0f);
    ASSERT_TRUE(model.IsBlending());
    model.UpdateBlending(0.1f);
    EXPECT_FLOAT_EQ(model.GetOpacity(), 1.0f);
    EXPECT_EQ(model.finished, 1);
    EXPECT_FALSE(model.IsBlending());
    // Fading out below 0 clamps the same way.
    model.SetBlending(-1.0f);
    // A one-second step at speed 2 would carry the opacity from 1 down to -1. It is expected to
    // stop at 0, and the count reaches 2 because the first blend already reported once.
    model.UpdateBlending(1.0f);
    EXPECT_FLOAT_EQ(model.GetOpacity(), 0.0f);
    EXPECT_EQ(model.finished, 2);
}

// A target equal to the model's translation gives a distance of 0 and no walk. A target at (1, 0,
// 5), 3 units along z from (1, 0, 2), gives a distance of 3.
TEST_F(GameModelTest, WalkingOntoItsOwnPositionIsNotWalking) {
    GameModel model(Figure());
    model.SetMatrix(Matrix4::CreateTranslation(1.0f, 0.0f, 2.0f));
    model.WalkTo(Vector3(1.0f, 0.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(model.distanceToGo, 0.0f);
    EXPECT_FALSE(model.IsWalking());
    model.WalkTo(Vector3(1.0f, 0.0f, 5.0f), 1.0f);
    EXPECT_FLOAT_EQ(model.distanceToGo, 3.0f);
    EXPECT_TRUE(model.IsWalking());
}

// The matrix rotates about Y by 1 radian and then translates by (10, 2, -4). The test expects the
// world centre to be the local centre moved by that translation alone, with the radius unchanged.
TEST_F(GameModelTest, TheWorldSphereFollowsTheTranslationOnly) {
    GameModel model(Figure());
    const Sphere local = model.GetModelBoundingSphere();
    EXPECT_GT(local.radius, 0.5f);  // the 1.8 m figure
    Matrix4 placed = Matrix4::CreateRotationY(1.0f);
    placed.SetTranslation(10.0f, 2.0f, -4.0f);
    model.SetMatrix(placed);
    // The world sphere is read after a zero-length update, which is where the test expects it to
    // be rebuilt from the new matrix.
    model.Update(0.0f);
    const Sphere& world = model.GetWorldBoundingSphere();
    EXPECT_FLOAT_EQ(world.radius, local.radius);
    EXPECT_NEAR(world.position.x, local.position.x + 10.0f, 1e-5f);
    EXPECT_NEAR(world.position.y, local.position.y + 2.0f, 1e-5f);
    EXPECT_NEAR(world.position.z, local.position.z - 4.0f, 1e-5f);
}

// Orient is expected to replace the rotation with a pure Y rotation of the given angle while
// leaving the (1, 2, 3) translation as it was.
TEST_F(GameModelTest, OrientTurnsAboutYAndKeepsTheTranslation) {
    GameModel model(Figure());
    model.SetMatrix(Matrix4::CreateTranslation(1.0f, 2.0f, 3.0f));
    model.Orient(1.5707964f);
    const Matrix4& m = model.GetMatrix();
    EXPECT_EQ(m.GetTranslation(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(m.GetRotation(), Matrix3::CreateRotationY(1.5707964f));
}

// PlayAnimation is expected to set the tracker's weight to 1, store the loop count and speed, and
// activate it. DisableAnimations is expected to zero the weight and deactivate it.
TEST_F(GameModelTest, AnimationsByNamePlayStopAndSkipUnknownNames) {
    GameModel model(Figure());
    AnimationTracker* walk = model.GetModel()->GetAnimationTracker(FEMALE_WALK);
    ASSERT_NE(walk, nullptr);
    model.PlayAnimation(FEMALE_WALK, 2, 1.5f);
    EXPECT_FLOAT_EQ(walk->GetWeight(), 1.0f);
    EXPECT_EQ(walk->GetLoopCount(), 2);
    EXPECT_FLOAT_EQ(walk->GetSpeed(), 1.5f);
    EXPECT_TRUE(walk->IsActive());
    model.DisableAnimations();
    EXPECT_FLOAT_EQ(walk->GetWeight(), 0.0f);
    EXPECT_FALSE(walk->IsActive());

    // Starts the log window for the three calls with an unknown name below.
    Reports();
    // A bool is passed where the loop count goes, so it converts to 1.
    model.PlayAnimation("NoSuchAnimation", true, 1.0f);
    model.StopAnimation("NoSuchAnimation");
    EXPECT_FALSE(model.IsAnimationFinished("NoSuchAnimation"));
    // Each of the three calls reports the missing name once. IsAnimationFinished also answers
    // false for a name it does not know.
    EXPECT_EQ(Count(Reports(), "has no animation NoSuchAnimation"), 3);
}

// Input path and expected result, shared by the base-name and low-path tables.
struct BaseNameCase {
    const char* file;
    const char* name;
};

// Folders end at the last '/' or '\\', in any mix of the two, and only the last extension is
// dropped. So "x.rig/y.rig.rig" gives "y.rig", and a name with neither separator nor dot comes
// back unchanged.
TEST(ModelManagerNames, TheBaseNameDropsFoldersAndTheExtension) {
    const BaseNameCase cases[] = {
        {"<CP>/animations/bird_fly.rig", "bird_fly"},
        {"<CP>\\animations\\Seal.RIG", "Seal"},
        {"a\\b/c\\Boat.rig", "Boat"},
        {"a/b\\c/Engine.rig", "Engine"},
        {"x.rig/y.rig.rig", "y.rig"},
        {"Plain", "Plain"},
    };
    for (const BaseNameCase& c : cases) {
        EXPECT_STREQ(ModelManager::GetBaseName(c.file).CStr(), c.name) << c.file;
    }
}

// "_low" goes before the last dot of the file name only. A dot in a folder such as "skins.v2" is
// ignored, and a file name without a dot comes back unchanged.
TEST(ModelManagerNames, TheLowTextureReplacesTheFileNamesLastDot) {
    const BaseNameCase cases[] = {
        {"common/skins/seal.tga", "common/skins/seal_low.tga"},
        {"common/skins.v2/seal.tga", "common/skins.v2/seal_low.tga"},
        {"common\\skins.v2\\seal.big.tga", "common\\skins.v2\\seal.big_low.tga"},
        {"common/skins.v2/seal", "common/skins.v2/seal"},
    };
    for (const BaseNameCase& c : cases) {
        EXPECT_STREQ(ModelManager::GetLowPath(c.file).CStr(), c.name) << c.file;
    }
}

// With an empty model name, the file's base name "Rock" is used. The first call loads the file,
// which raises the scene's file count by 1. The second call uses the other separator style and
// finds the template already there, so it loads nothing.
TEST_F(GameModelTest, ModelsByFileNameLoadTheFileOnlyWhenTheTemplateIsMissing) {
    PutFlatPiece("Rock");
    const int files = Scene()->GetFileCount();
    RigModel* first = Models()->CreateRigModelFromFileName("<CP>\\models\\Rock.rig", "");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Scene()->GetFileCount(), files + 1);
    RigModel* second = Models()->CreateRigModelFromFileName("<CP>/models/Rock.rig", "Rock");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Scene()->GetFileCount(), files + 1);
    delete first;
    delete second;

    // The bird's animation file holds no model named after it.
    EXPECT_EQ(Models()->CreateRigModelFromFileName("<CP>/animations/bird_fly.rig", ""), nullptr);
    // The load still took place: the file's animation is registered under the base name even
    // though no model came out of it.
    EXPECT_TRUE(Scene()->HasAnimation("bird_fly"));
    // A file that is not on the disc yields no model.
    EXPECT_EQ(Models()->CreateRigModel("Nothing", "<CP>/models/Missing.rig", false), nullptr);
}

// One piece file yields the rig mesh "Rock_L0", a static mesh of the same name with at least one
// batch, and the model "Rock" with exactly one mesh.
TEST_F(GameModelTest, MeshesAndStaticModelsComeFromTheirTemplates) {
    PutFlatPiece("Rock");
    RigMesh* rigMesh = Models()->CreateRigMeshFromFileName("<CP>/models/Rock.rig", "Rock_L0");
    ASSERT_NE(rigMesh, nullptr);
    Mesh* mesh = Models()->CreateMesh("Rock_L0", "<CP>/models/Rock.rig", false);
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->GetBatchCount(), 0);
    Model* model = Models()->CreateModel("Rock", "<CP>/models/Rock.rig", false);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetMeshCount(), 1);
    // An empty mesh name is the file's base name with "Shape": none here.
    EXPECT_EQ(Models()->CreateRigMeshFromFileName("<CP>/models/Rock.rig", ""), nullptr);
    // The test owns every object the manager created and deletes each one.
    delete rigMesh;
    delete mesh;
    delete model;
}

// The returned bird already has a "bird_fly" tracker, so the flight animation is in the scene by
// the time its model is built.
TEST_F(GameModelTest, TheBirdLoadsItsFlightFirst) {
    RigModel* bird = Models()->CreateBird();
    ASSERT_NE(bird, nullptr);
    EXPECT_NE(bird->GetAnimationTracker("bird_fly"), nullptr);
    delete bird;
}

// Every batch material of the model has the texture of that name at stage 0.
void ExpectTexturedWith(const Model& model, const char* name) {
    // Counts batches so that a model without any batch fails the test.
    int batches = 0;
    for (int m = 0; m < model.GetMeshCount(); ++m) {
        const Mesh* mesh = model.GetMesh(m);
        for (int b = 0; b < mesh->GetBatchCount(); ++b, ++batches) {
            const Texture* texture = mesh->GetBatchMaterial(b)->GetTexture(0);
            ASSERT_NE(texture, nullptr);
            // Find gives -1 when the name is absent, and the texture's name is printed on failure.
            EXPECT_NE(texture->GetName().Find(name), -1) << texture->GetName().CStr();
        }
    }
    EXPECT_GT(batches, 0);
}

// The main-area dome has only an outer model, textured with the sky image. Update and Render run
// once on it to check they work.
TEST_F(GameModelTest, SkyDomesHaveALandModelOnlyWhereTheTypeNamesOne) {
    SkyDome* main = Models()->CreateSkyDome(SkyDome::ESkyDomeTypeMainArea);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->GetOuterModel(), nullptr);
    EXPECT_EQ(main->GetInnerModel(), nullptr);
    ExpectTexturedWith(*main->GetOuterModel(), "skybox_sky.tga");
    main->Update(0.1f);
    main->Render();
    delete main;

    // Land models of the two other types are test files.
    rigw::TerrainPieceDescription beach;
    // The beach piece file holds a single bone, named after the piece with "_L0".
    beach.name = "SkyboxBeach";
    beach.bones = {{"SkyboxBeach_L0", {0, 0, 0}, {}}};
    PutPiece(beach);
    // This file's path name differs from the name of the piece written into it.
    Put("common/models/SkyboxFields.rig", [] {
        rigw::TerrainPieceDescription fields;
        fields.name = "SkydomeFields";
        fields.bones = {{"SkydomeFields_L0", {0, 0, 0}, {}}};
        return rigw::TerrainPiece(fields);
    }());
    // Both types are expected to get an inner land model whose textures are the placeholder,
    // because no texture files were written.
    for (SkyDome::TSkyDomeType type : {SkyDome::ESkyDomeTypeBeach, SkyDome::ESkyDomeTypeOpenSea}) {
        SkyDome* dome = Models()->CreateSkyDome(type);
        ASSERT_NE(dome, nullptr) << type;
        ASSERT_NE(dome->GetInnerModel(), nullptr) << type;
        // The textures are missing here: the placeholder stands in.
        ExpectTexturedWith(*dome->GetInnerModel(), "missing");
        delete dome;
    }
}

// The beach dome fails when its land model is not on the disc, and it reports that once. A type
// value of 3 also yields null.
TEST_F(GameModelTest, ASkyDomeWithoutItsModelsIsNull) {
    // No land model on the disc for the beach.
    Reports();
    EXPECT_EQ(Models()->CreateSkyDome(SkyDome::ESkyDomeTypeBeach), nullptr);
    EXPECT_EQ(Count(Reports(), "the land model SkyboxBeach"), 1);
    EXPECT_EQ(Models()->CreateSkyDome(static_cast<SkyDome::TSkyDomeType>(3)), nullptr);
}

// The avatar uses the female model and carries walk, idle and jog trackers.
TEST_F(GameModelTest, TheAvatarIsTheProfilesWithItsLocomotion) {
    Avatar* avatar = Models()->CreateAvatar();
    ASSERT_NE(avatar, nullptr);
    EXPECT_STREQ(avatar->GetModel()->GetModelTemplate()->GetName(), FEMALE_MODEL);
    for (const char* name : {FEMALE_WALK, FEMALE_IDLE, FEMALE_JOG}) {
        EXPECT_NE(avatar->GetModel()->GetAnimationTracker(name), nullptr) << name;
    }
    delete avatar;

    // An outfit outside the table names no model.
    GameData::Instance()->GetAvatarData().outfit = AVATAR_OUTFIT_COUNT;
    Reports();
    EXPECT_EQ(Models()->CreateAvatar(), nullptr);
    // Creation fails and the missing model is reported once.
    EXPECT_EQ(Count(Reports(), "the avatar model"), 1);
}

// The prefix is the name of template material 1. Only batch 1 is expected to take the new texture,
// and batch 0 keeps the texture it had.
TEST_F(GameModelTest, ReplacingATextureTouchesOnlyMaterialsOfThePrefix) {
    RigModel* figure = Figure();
    ASSERT_NE(figure, nullptr);
    RigMesh* body = figure->GetRigMesh(0);
    const RigMeshTemplate& bodyTemplate = body->GetMeshTemplate();
    ASSERT_GE(bodyTemplate.GetMaterialCount(), 2);
    ASSERT_GE(body->GetBatchCount(), 2);
    Texture* skin = TextureManager::Instance()->Load("<CP>/models_textures/skybox_sky.tga", 1);
    const String prefix = String(bodyTemplate.GetMaterial(1)->GetName());
    const Texture* before = body->GetBatchMaterial(0)->GetTexture(0);
    Models()->ReplaceMaterialTexture(*body, prefix, skin);
    EXPECT_EQ(body->GetBatchMaterial(1)->GetTexture(0), skin);
    EXPECT_EQ(body->GetBatchMaterial(0)->GetTexture(0), before);
    // Each load is released once, and the figure is deleted after its materials have been changed.
    skin->Release();
    delete figure;
}

// With only the "_low" file on the disc, asking for the preferred texture yields the low variant.
TEST_F(GameModelTest, APreferredTextureIsTheLoadedOneElseItsLowVariant) {
    const std::vector<uint32_t> pixels(4 * 4, 0xFF808080u);
    disc.Write("common/skins.v2/seal_low.tga", TgaFile::TrueColor(4, 4, pixels, 24, true, false, 0).Build());
    Texture* low = Models()->CreateTexture("<CP>/skins.v2/seal.tga", true);
    ASSERT_NE(low, nullptr);
    EXPECT_NE(low->GetName().Find("seal_low.tga"), -1) << low->GetName().CStr();
    low->Release();

    // Once the full-size file exists and is loaded, asking for the preferred texture is expected
    // to return that same texture object. Both handles are then released.
    disc.Write("common/skins.v2/seal.tga", TgaFile::TrueColor(4, 4, pixels, 24, true, false, 0).Build());
    Texture* full = Models()->CreateTexture("<CP>/skins.v2/seal.tga", false);
    Texture* preferred = Models()->CreateTexture("<CP>/skins.v2/seal.tga", true);
    EXPECT_EQ(preferred, full);
    full->Release();
    preferred->Release();
}

}  // namespace
