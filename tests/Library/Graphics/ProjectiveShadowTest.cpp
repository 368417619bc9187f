/*
 * Tests for ProjectiveShadow, which keeps a fixed number of caster slots. Each slot holds a caster
 * model, its box, view and projection matrices, a texture stage and a projection technique. The
 * fixture writes a 16 by 16 shadow texture to the test disc before building the shadow, and
 * TearDown deletes the shadow before every model kept through Keep. The tests follow the order of
 * calls the class uses: AddCaster fills slots, Update builds each slot's view and projection from
 * its caster's matrix and box, PreRender numbers the stages of casters over an area, and
 * BeginRender and EndRender bind and unbind the projections.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DiscTest.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Light.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Model.h"
#include "Library/Graphics/ProjectiveShadow.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Math/MathUtil.h"
#include "MathExpect.h"
#include "TestMeshes.h"
#include "tools/writers/TgaFile.h"

namespace {

typedef RenderState RS;

// A model of one or more box-shaped meshes (two triangles over opposite corners suffice for the box).
Model* MakeCaster(const std::vector<std::pair<Vector3, Vector3>>& boxes) {
    Model* model = new Model();
    for (const auto& box : boxes) {
        // The low corner, the high corner and a point at low x and z with high y: their bounds are
        // exactly the box from low to high.
        model->AddMesh(MakeTestMesh({box.first, box.second, Vector3(box.first.x, box.second.y, box.first.z)},
                                    {0, 1, 2}));
    }
    return model;
}

AABB Box(const Vector3& low, const Vector3& high) {
    AABB box;
    // Two vertices grow an empty box to exactly the given corners.
    box.AddVertex(low);
    box.AddVertex(high);
    return box;
}

class ProjectiveShadowTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        Files()->SetShortcut("<CP>", "common");
        std::vector<uint32_t> grey(16 * 16, 0xFF808080u);
        // The shadow's constructor loads this texture; its 16-pixel width is checked below.
        disc.Write("common/misc_textures/shadow.tga", TgaFile::TrueColor(16, 16, grey, 32, true, false).Build());
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
        shadow = new ProjectiveShadow(0, 0, 0.0f);
        Reports();
    }
    void TearDown() override {
        delete shadow;
        for (Model* model : models) {
            delete model;
        }
        DiscTest::TearDown();
    }

    // The fixture takes ownership of the model and deletes it in TearDown, after the shadow.
    Model* Keep(Model* model) {
        models.push_back(model);
        return model;
    }

    // A caster with a unit box around its origin, placed at the position.
    Model* CasterAt(const Vector3& position) {
        Model* model = Keep(new Model());
        model->SetMatrix(Matrix4::CreateTranslation(position));
        // The box is given in the model's own space, so every caster has the same footprint
        // wherever it is placed.
        const AABB box = Box(Vector3(-1, 0, -1), Vector3(1, 2, 1));
        shadow->AddCaster(model, &box);
        return model;
    }

    static const RenderState& Cached(RS::State id, int stage) {
        // Reads the graphics manager's cached state for a stage, which is what the shadow's
        // techniques leave behind.
        return GraphicsManager::Instance()->GetRenderState(id, stage);
    }

    ProjectiveShadow* shadow = nullptr;
    std::vector<Model*> models;
};

TEST_F(ProjectiveShadowTest, EverySlotStartsFreeWithTheShadowTexture) {
    Texture* texture = shadow->GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 16);
    EXPECT_EQ(texture->GetMipLevels(), 1);
    EXPECT_NE(shadow->GetSprite(), nullptr);
    for (int slot = 0; slot < ProjectiveShadow::CASTER_COUNT; ++slot) {
        EXPECT_EQ(shadow->GetCaster(slot), nullptr);
        EXPECT_EQ(shadow->GetTextureStage(slot), -1);
        EXPECT_FALSE(shadow->IsRendered(slot));
        EXPECT_TRUE(shadow->GetProjectionMatrix(slot).IsIdentity());
        EXPECT_TRUE(shadow->GetViewMatrix(slot).IsIdentity());
        EXPECT_EQ(shadow->GetProjectTechnique(slot).GetStage(), 3);
        EXPECT_EQ(shadow->GetProjectTechnique(slot).GetTexture(), texture);
    }
    // The shadow technique's first pass carries a combiner constant at stage 0.
    const RenderState* colour = shadow->GetShadowTechnique().GetPass(0).Find(RS::COMBINER_CONSTANT, 0);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->value, 0xFF000000u);
}

TEST_F(ProjectiveShadowTest, TheTextureGoesBackWithTheShadow) {
    EXPECT_EQ(TextureManager::Instance()->Count(), 1);
    // The shadow texture is the manager's only texture and leaves with the shadow. Nulling the
    // pointer keeps TearDown from deleting it twice.
    delete shadow;
    shadow = nullptr;
    EXPECT_EQ(TextureManager::Instance()->Count(), 0);
}

// Without a box the meshes' boxes are merged in the model's own space.
TEST_F(ProjectiveShadowTest, ACasterWithoutABoxGetsItsMeshesBoxes) {
    // The two mesh boxes merge to (-1,0,-2)..(3,4,1) in model space. The placement's rotation and
    // translation must not change that.
    Model* model = Keep(MakeCaster({{Vector3(-1, 0, -2), Vector3(1, 1, 0)}, {Vector3(0, 0, 0), Vector3(3, 4, 1)}}));
    const Matrix4 placement = Matrix4::CreateRotationY(0.7f) * Matrix4::CreateTranslation(50, 0, -20);
    model->SetMatrix(placement);
    shadow->AddCaster(model, nullptr);
    EXPECT_EQ(shadow->GetCaster(0), model);
    EXPECT_EQ(shadow->GetCasterBox(0).minVertex, Vector3(-1, 0, -2));
    EXPECT_EQ(shadow->GetCasterBox(0).maxVertex, Vector3(3, 4, 1));
    EXPECT_TRUE(MatrixNear(model->GetMatrix(), placement, 0));
}

TEST_F(ProjectiveShadowTest, FiveSlotsTakenInOrderAndFreedForTheNext) {
    Model* casters[6];
    for (int i = 0; i < 6; ++i) {
        // Six casters for five slots: the sixth is refused with a "no free slot" report.
        casters[i] = CasterAt(Vector3(static_cast<float>(i) * 10.0f, 0, 0));
    }
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(shadow->GetCaster(slot), casters[slot]);
    }
    EXPECT_NE(Reports().find("no free slot"), std::string::npos);

    // Update runs first, so slot 2 holds a computed projection before its removal resets it to
    // identity.
    shadow->Update(nullptr);
    shadow->RemoveCaster(casters[2]);
    EXPECT_EQ(shadow->GetCaster(2), nullptr);
    EXPECT_TRUE(shadow->GetProjectionMatrix(2).IsIdentity());
    // A freed slot's box is emptied, with its minimum above its maximum.
    EXPECT_TRUE(shadow->GetCasterBox(2).minVertex.x > shadow->GetCasterBox(2).maxVertex.x);
    // Removing a model that holds no slot, removing null and adding null all leave slot 2 free.
    shadow->RemoveCaster(casters[5]);  // never a caster
    shadow->RemoveCaster(nullptr);
    shadow->AddCaster(nullptr, nullptr);
    EXPECT_EQ(shadow->GetCaster(2), nullptr);
    // The next caster takes the lowest free slot, 2, while slot 4 keeps its caster.
    shadow->AddCaster(casters[5], nullptr);
    EXPECT_EQ(shadow->GetCaster(2), casters[5]);
    EXPECT_EQ(shadow->GetCaster(4), casters[4]);
}

// The projection looks straight down from one unit above the caster, 1.8
// times its footprint, with the caster's forward as up.
TEST_F(ProjectiveShadowTest, UpdateProjectsStraightDownOverTheFootprint) {
    Model* model = Keep(new Model());
    const AABB box = Box(Vector3(-1, 0, -2), Vector3(1, 3, 2));
    shadow->AddCaster(model, &box);
    model->SetMatrix(Matrix4::CreateRotationY(Math::HALF_PI) * Matrix4::CreateTranslation(5, 1, 7));
    Light light;
    shadow->Update(&light);
    // The footprint is the box's x and z extents, 2 and 4, each scaled by 1.8, with near 0 and far
    // 1.
    EXPECT_TRUE(MatrixNear(shadow->GetProjectionMatrix(0), Matrix4::CreateOrthogonal(1.8f * 2, 1.8f * 4, 0, 1), 1e-5f));
    const Vector3 forward = model->GetMatrix().GetRotation() * Vector3::Z_AXIS;
    // A quarter turn about Y turns the caster's forward axis, Z, to +x.
    EXPECT_TRUE(VectorNear(forward, Vector3(1, 0, 0), 1e-6f));
    EXPECT_TRUE(MatrixNear(shadow->GetViewMatrix(0),
                           Matrix4::CreateLookDir(Vector3(5, 2, 7), -Vector3::Y_AXIS, forward), 1e-6f));
    // The caster's centre lands in the middle of the projection.
    const Vector4 clip =
        shadow->GetProjectionMatrix(0) * (shadow->GetViewMatrix(0) * Vector4(5, 0, 7, 1));
    EXPECT_NEAR(clip.x, 0.0f, 1e-5f);
    EXPECT_NEAR(clip.y, 0.0f, 1e-5f);
}

TEST_F(ProjectiveShadowTest, CastersOverTheAreaGetConsecutiveStages) {
    CasterAt(Vector3(0, 0, 0));
    CasterAt(Vector3(100, 0, 0));
    CasterAt(Vector3(3, 0, 3));
    const AABB area = Box(Vector3(-5, -5, -5), Vector3(5, 5, 5));
    // Only casters whose boxes meet the area count. Slots 0 and 2 get stages 0 and 1 in slot
    // order, while slot 1 at x = 100 and the empty slot 3 stay at -1.
    EXPECT_TRUE(shadow->PreRender(area));
    EXPECT_EQ(shadow->GetTextureStage(0), 0);
    EXPECT_EQ(shadow->GetTextureStage(1), -1);
    EXPECT_EQ(shadow->GetTextureStage(2), 1);
    EXPECT_EQ(shadow->GetTextureStage(3), -1);
    // An area that meets no caster returns false and resets the earlier stages to -1.
    EXPECT_FALSE(shadow->PreRender(Box(Vector3(200, 0, 0), Vector3(210, 5, 5))));
    EXPECT_EQ(shadow->GetTextureStage(0), -1);
    EXPECT_EQ(shadow->GetTextureStage(2), -1);
}

TEST_F(ProjectiveShadowTest, BeginRenderBindsEachProjectionAtItsStage) {
    CasterAt(Vector3(0, 0, 0));
    CasterAt(Vector3(100, 0, 0));
    CasterAt(Vector3(3, 0, 3));
    shadow->Update(nullptr);
    ASSERT_TRUE(shadow->PreRender(Box(Vector3(-5, -5, -5), Vector3(5, 5, 5))));
    // The base of 2 is added to the PreRender stages: slot 0 binds at stage 2 and slot 2 at stage
    // 3, each with the shadow texture and a projecting combiner transform.
    shadow->BeginRender(2);
    EXPECT_TRUE(shadow->IsRendered(0));
    EXPECT_FALSE(shadow->IsRendered(1));
    EXPECT_TRUE(shadow->IsRendered(2));
    EXPECT_EQ(shadow->GetProjectTechnique(0).GetStage(), 2);
    EXPECT_EQ(shadow->GetProjectTechnique(2).GetStage(), 3);
    EXPECT_EQ(Cached(RS::TEXTURE, 2).GetTexture(), shadow->GetTexture());
    EXPECT_EQ(Cached(RS::TEXTURE, 3).GetTexture(), shadow->GetTexture());
    EXPECT_EQ(Cached(RS::COMBINER_TRANSFORM, 3).GetInt(), RS::COMBINERTRANSFORM_PROJECT);
    // Maps clip x and y in -1..1 to texture 0..1 with y flipped. For example, clip (1,1) goes to
    // (0.5 + 0.5, -0.5 + 0.5) = (1,0).
    const Matrix4 clipToTexture =
        Matrix4::CreateScale(0.5f, -0.5f, 1.0f) * Matrix4::CreateTranslation(0.5f, 0.5f, 0.0f);
    // The projector matrix applies the view, then the projection, then the clip-to-texture
    // mapping.
    EXPECT_TRUE(MatrixNear(shadow->GetProjectTechnique(2).GetProjectorMatrix(),
                           shadow->GetViewMatrix(2) * shadow->GetProjectionMatrix(2) * clipToTexture, 1e-6f));

    // EndRender clears the rendered flags, unbinds the texture at stage 2 and disables the colour
    // op at stage 3.
    shadow->EndRender();
    EXPECT_FALSE(shadow->IsRendered(0));
    EXPECT_FALSE(shadow->IsRendered(2));
    EXPECT_EQ(Cached(RS::TEXTURE, 2).GetTexture(), nullptr);
    EXPECT_EQ(Cached(RS::COMBINER_COLOROP, 3).GetInt(), RS::COMBINEROP_DISABLE);
}

// Stages past the last texture stage are refused: those casters are not drawn.
TEST_F(ProjectiveShadowTest, StagesBeyondTheTextureStagesAreRefused) {
    CasterAt(Vector3(0, 0, 0));
    CasterAt(Vector3(1, 0, 0));
    CasterAt(Vector3(2, 0, 0));
    shadow->Update(nullptr);
    ASSERT_TRUE(shadow->PreRender(Box(Vector3(-5, -5, -5), Vector3(5, 5, 5))));
    // A base of STAGE_COUNT - 1 leaves room for one caster. Slot 0 takes the last stage, while
    // slots 1 and 2 would need stages 8 and 9, which are reported and not drawn.
    shadow->BeginRender(RenderState::STAGE_COUNT - 1);
    EXPECT_TRUE(shadow->IsRendered(0));
    EXPECT_FALSE(shadow->IsRendered(1));
    EXPECT_FALSE(shadow->IsRendered(2));
    EXPECT_EQ(shadow->GetProjectTechnique(0).GetStage(), RenderState::STAGE_COUNT - 1);
    const std::string reports = Reports();
    EXPECT_NE(reports.find("texture stage 8 out of range"), std::string::npos) << reports;
    EXPECT_NE(reports.find("texture stage 9 out of range"), std::string::npos);
    shadow->EndRender();
    EXPECT_FALSE(shadow->IsRendered(0));

    // With base -1 the stages become -1, 0 and 1: slot 0 at -1 is not drawn, while slot 1 at stage
    // 0 is.
    shadow->BeginRender(-1);
    EXPECT_FALSE(shadow->IsRendered(0));
    EXPECT_TRUE(shadow->IsRendered(1));
    shadow->EndRender();
}

}  // namespace
